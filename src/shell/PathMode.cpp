// The vector path mode of the main window: a path of points drawn and edited over the
// active image (TPathControl), its Tools submenu and toolbar button, its popup, the path
// files and the path memorised for the next time.
#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QMenu>
#include <memory>

#include "controls/CommandDialog.h"
#include "controls/DlgEx.h"
#include "controls/FoncUtils.h"
#include "controls/LibLang.h"
#include "controls/MyMsgDlg.h"
#include "dialogs/geometry/RotPath.h"
#include "dialogs/selection/CRPath.h"
#include "document/PathData.h"
#include "extensions/LoadDLLTranslation.h"
#include "texts/TextStore.h"
#include "files/BmpOE2.h"
#include "shell/PathMode.h"

#include "shell/CommandOpening.h"
#include "shell/Main.h"
#include "shell/MainKeyboard.h"
#include "shell/Popups.h"
#include "shell/SelectionMenu.h"
#include "shell/ShellParts.h"
#include "tools/PathEditorLink.h"
#include "view/MyImageLayeredView.h"
#include "view/PathControl.h"
#include "view/SelectionControl.h"

namespace {

// Runs the editing of a vector path over the active image, from the menu entries to the return to
// normal work. CreatePathCommands builds the popup from two tables and must run before
// StartPathMode, which finds that popup by name. StartPathMode creates the path control, stores it
// in the window's Path, fills it from a file, the selection or the memorised path, and hands the
// keyboard to it. The popup handlers then act on whatever Path holds and do nothing when it is
// null. FreePath undoes the setup: it memorises the path, clears the window's pointers before
// their objects go, and gives the view its grid settings back.
TCRPathForm*& CRPathForm() { return CommandDialogForm<TCRPathForm>(); }

// The keyboard of the path mode: keys to the path, Esc closes it as "Fermer" does.
class TPathKeys : public IVerticesEditor {
 public:
  explicit TPathKeys(TMainForm* F) : FMain(F) {}
  void KeyDown(int& Key, Qt::KeyboardModifiers Shift) override {
    // The window's Path is read again at each key, so a key that arrives after the path has gone
    // is ignored.
    if (FMain->Path) FMain->Path->KeyDown(Key, Shift);
  }
  void KeyUp(int& Key, Qt::KeyboardModifiers Shift) override {
    if (FMain->Path) FMain->Path->KeyUp(Key, Shift);
  }
  bool Dragging() const override { return FMain->Path && FMain->Path->DraggingVertices(); }
  void Validate() override {}
  // PopPathFermerClick can reach FreePath, which destroys this object through FKeys, so nothing
  // here may use a member after that call.
  void Cancel() override {
    // A path dialog still works on the path: it stays.
    if (FMain->Path && !FMain->DialogueForm()) FMain->PathMode().PopPathFermerClick();
  }

 private:
  TMainForm* FMain;
};

// The popup's items: name, designed caption, Tag. A language pack's captions replace
// the designed ones with the other popups' (MainMenus.cpp).
struct TPathItem {
  // Becomes the action's object name, by which PathItem finds it again; an empty name makes a
  // separator.
  const char* Name;
  const char* Caption;
  // For the first five popup items this is the number cast to TPathMode; in the transformation
  // submenu it is the number given to BasicTransform.
  int Tag;
};

// The order here is the order on screen. A new row needs an entry in the Handlers table of
// CreatePathCommands or a branch of its own there, otherwise its click does nothing. A row with a
// Tag above 0 is taken for an editing mode unless CreatePathCommands excludes it by name, as it
// does for the two rows that reuse 1 and 2.
const TPathItem PopPathItems[] = {
    {"PopPathAjouter", "Ajouter", 1},
    {"PopPathSupprimer", "Supprimer", 2},
    {"PopPathModif", "Modifier", 3},
    {"PopPathReset", "Réinitialiser", 4},
    {"PopPathDeplacer", "Déplacer tous les points", 5},
    {"", "", 0},
    {"PopPathClosed", "Fermer la boucle", 0},
    {"PopPathBezier", "Mode Bézier", 0},
    {"PopPathSymetric", "Points de contrôle symétriques", 0},
    {"", "", 0},
    {"PopPathGrid", "Grille de repérage", 0},
    {"PopPathGridMagnet", "Magnétisme de la grille", 0},
    {"", "", 0},
    {"PopPathResetAll", "Réinitialiser tous les points", 0},
    {"PopPathAntialias", "Lisser tous les points", 0},
    {"PopPathTransform", "Transformation", 0},
    {"", "", 0},
    {"PopPathContourRemplir", "Contour et remplissage...", 2},
    {"PopPathToSel", "Transformer en sélection", 1},
    {"", "", 0},
    {"PopPathClear", "Nouveau", 0},
    {"PopPathOpen", "Ouvrir...", 0},
    {"PopPathSave", "Enregistrer sous...", 0},
    {"", "", 0},
    {"PopPathFermer", "Fermer", 0},
};

// A click passes the Tag on unchanged: "PopPathRotate90" ends as BasicTransform(2).
// "PopPathTransformFree" shares Tag 0 with the horizontal flip but is told apart by its name, so
// its Tag is not used.
const TPathItem PopPathTransformItems[] = {
    {"PopPathFlipH", "Symétrie horizontale", 0},
    {"PopPathFlipV", "Symétrie verticale", 1},
    {"PopPathRotate90", "Rotation 90° horaire", 2},
    {"PopPathRotate90a", "Rotation 90° antihoraire", 3},
    {"PopPathRotate180", "Rotation 180°", 4},
    {"", "", 0},
    {"PopPathTransformFree", "Transformation paramétrée...", 0},
};

// The captions hold accented letters and are read as UTF-8, while the object names are plain ASCII
// and go through fromLatin1.
QString ItemCaption(const TPathItem& I) { return QString::fromUtf8(I.Caption); }

// The search goes through nested menus too, so the transformation items are found from the top
// popup. The result is nullptr when the popup has not been made or the name is unknown, and Check
// and Enable then do nothing.
QAction* PathItem(TMainForm* F, const char* Name) {
  QMenu* Pop = F->findChild<QMenu*>(QStringLiteral("PopPath"));
  if (!Pop) return nullptr;
  if (auto* A = Pop->findChild<QAction*>(QString::fromLatin1(Name))) return A;
  if (auto* M = Pop->findChild<QMenu*>(QString::fromLatin1(Name))) return M->menuAction();
  return nullptr;
}

void Check(TMainForm* F, const char* Name, bool Checked, bool Enabled = true) {
  if (QAction* A = PathItem(F, Name)) {
    // setChecked emits toggled but not triggered, and the click handlers are connected to
    // triggered, so refreshing the ticks does not run the commands.
    A->setChecked(Checked);
    A->setEnabled(Enabled);
  }
}

void Enable(TMainForm* F, const char* Name, bool Enabled) {
  if (QAction* A = PathItem(F, Name)) A->setEnabled(Enabled);
}

// The cleaned caption of a popup item, the title of its dialogs and undo steps.
QString PathTitle(TMainForm* F, const char* Name) {
  QAction* A = PathItem(F, Name);
  return A ? TMainServices::TitreMenu(A) : QString();
}

// The rectangle of the background, where opened paths are fitted.
TRect BackgroundRect(TMainForm* F) {
  // Without a background the rectangle is empty; a background of 800 by 600 gives (0, 0, 800,
  // 600).
  const TBitmap* B = F->LeFond();
  return B ? TRect(0, 0, B->Width(), B->Height()) : TRect();
}

// Path files are read by the previews of the file dialogs: no message box from them.
class TPathMessagesOff {
 public:
  // The former value is kept rather than assumed to be true, so nested guards each restore what
  // they found, also when an exception leaves the block.
  TPathMessagesOff() : FSaved(PathStreamMessages) { PathStreamMessages = false; }
  ~TPathMessagesOff() { PathStreamMessages = FSaved; }

 private:
  bool FSaved;
};

// The path file, read through the control; a file that cannot even be opened is told.
void LoadPathFile(TMainForm* F, const QString& FileName) {
  bool Ok = false;
  try {
    // Works on the window's Path, which the caller must have set. When the load returns false or
    // throws, the editing mode stays as it was, for instance pmAdd at the start of StartPathMode.
    Ok = F->Path->LoadFromFile(FileName, BackgroundRect(F));
  } catch (const std::exception&) {
    Ok = false;
    ShowMsgDlg(LibShpMsgStreamError, mtError, mbOK, QString());
  }
  if (Ok) F->Path->SetPathMode(TPathMode::pmMoveAll);
}

}  // namespace

TMainPathMode::TMainPathMode(TMainForm& Main) : FMain(Main) {}

TMainPathMode::~TMainPathMode() = default;

// Asks the window each time instead of keeping a copy, so every handler sees nullptr as soon as
// FreePath has cleared the pointer.
TPathControl* TMainPathMode::Path() const { return FMain.Path; }

void TMainPathMode::CreatePathCommands() {
  TMainForm* F = &FMain;
  auto* Pop = new QMenu(F);
  // StartPathMode and PathItem look the popup up by this name; with another name the path would
  // get no popup and its items would no longer be updated.
  Pop->setObjectName(QStringLiteral("PopPath"));
  auto Add = [](QMenu* Menu, const TPathItem& I) -> QAction* {
    if (!*I.Name) {
      Menu->addSeparator();
      return nullptr;
    }
    QAction* A = Menu->addAction(ItemCaption(I));
    A->setObjectName(QString::fromLatin1(I.Name));
    A->setData(I.Tag);
    return A;
  };
  // An action group is exclusive by default, so ticking one editing mode unticks the one before.
  auto* Modes = new QActionGroup(Pop);
  for (const TPathItem& I : PopPathItems) {
    // This row needs a menu instead of an action, so it is handled before Add is called for it.
    if (qstrcmp(I.Name, "PopPathTransform") == 0) {
      QMenu* T = Pop->addMenu(ItemCaption(I));
      T->setObjectName(QString::fromLatin1(I.Name));
      T->menuAction()->setObjectName(QString::fromLatin1(I.Name));
      for (const TPathItem& J : PopPathTransformItems) {
        QAction* A = Add(T, J);
        // Add returns nullptr for a separator, which has nothing to connect.
        if (!A) continue;
        if (qstrcmp(J.Name, "PopPathTransformFree") == 0)
          QObject::connect(A, &QAction::triggered, F, [F, A] { OpenCommand(F, QStringLiteral("PopPathTransformFree"), A); });
        else
          QObject::connect(A, &QAction::triggered, F, [this, Tag = J.Tag] { PopPathFlipClick(Tag); });
      }
      continue;
    }
    QAction* A = Add(Pop, I);
    if (!A) continue;
    const QByteArray Name(I.Name);
    // The two excluded names carry a Tag above 0 but are ordinary commands; without the test they
    // would join the exclusive group and switch the editing mode when clicked.
    if (I.Tag > 0 && Name != "PopPathContourRemplir" && Name != "PopPathToSel") {
      A->setCheckable(true);
      Modes->addAction(A);
      QObject::connect(A, &QAction::triggered, F, [this, Tag = I.Tag] { PopPathModeClick(Tag); });
      continue;
    }
    using H = void (TMainPathMode::*)();
    // The table can be static because it holds member function pointers only; the object they run
    // on is captured by each connection below.
    static const std::pair<const char*, H> Handlers[] = {
        {"PopPathClosed", &TMainPathMode::PopPathClosedClick},
        {"PopPathBezier", &TMainPathMode::PopPathBezierClick},
        {"PopPathSymetric", &TMainPathMode::PopPathSymetricClick},
        {"PopPathGrid", &TMainPathMode::PopPathGridClick},
        {"PopPathGridMagnet", &TMainPathMode::PopPathGridMagnetClick},
        {"PopPathResetAll", &TMainPathMode::PopPathResetAllClick},
        {"PopPathAntialias", &TMainPathMode::PopPathAntialiasClick},
        {"PopPathToSel", &TMainPathMode::PopPathToSelClick},
        {"PopPathClear", &TMainPathMode::PopPathClearClick},
        {"PopPathOpen", &TMainPathMode::PopPathOpenClick},
        {"PopPathSave", &TMainPathMode::PopPathSaveClick},
        {"PopPathFermer", &TMainPathMode::PopPathFermerClick},
    };
    if (Name == "PopPathContourRemplir")
      QObject::connect(A, &QAction::triggered, F, [F, A] { OpenCommand(F, QStringLiteral("PopPathContourRemplir"), A); });
    for (const auto& [HName, Handler] : Handlers)
      if (Name == HName) {
        // Handler is a structured binding, so it is copied into a variable of the lambda's own,
        // which outlives the loop.
        QObject::connect(A, &QAction::triggered, F, [this, Handler = Handler] { (this->*Handler)(); });
        break;
      }
    // A click flips the tick by itself, but the state that counts is in the path or the view;
    // PopPathPopup sets the ticks from there each time the popup opens.
    for (const char* Ticked : {"PopPathClosed", "PopPathBezier", "PopPathSymetric", "PopPathGrid", "PopPathGridMagnet"})
      if (Name == Ticked) A->setCheckable(true);
  }
  QObject::connect(Pop, &QMenu::aboutToShow, F, [this] { PopPathPopup(); });

  F->BindCommand("MenuOutilsPathNew", [this] { StartPathMode(QString(), 0); });
  F->BindCommand("MenuOutilsPathRevert", [this] { StartPathMode(QString(), 1); });
  F->BindCommand("MenuOutilsPathConvertSel", [this] { StartPathMode(QString(), 2); });
  F->BindCommand("MenuOutilsPathOpen", [this] { MenuOutilsPathOpenClick(); });
  F->BindCommand("BtnVectorialPath", [this] { BtnVectorialPathClick(); });
  if (QMenu* M = F->SubMenu("MenuOutilsPath"))
    QObject::connect(M, &QMenu::aboutToShow, F, [this] { MenuOutilsPathClick(); });
}

// --- Entry commands.

void TMainPathMode::BtnVectorialPathClick() {
  // Picks the most useful start in a fixed order: a visible selection that is not a bitmap shape
  // is converted, else a path memorised for this background size is brought back, else a path file
  // is asked for. With no selection and an 800 by 600 background, MemPathAvailable(800, 600)
  // decides between the last two.
  if (!FMain.UneImage() || !FMain.ActionPossible(FMain.MenuItem("BtnVectorialPath"))) return;
  TSelectionControl* S = FMain.Sel();
  const TBitmap* Fond = FMain.LeFond();
  if (S && S->Visible() && S->Shape() != TMyShape::ssBitmap)
    StartPathMode(QString(), 2);
  else if (Fond && MemPathAvailable(Fond->Width(), Fond->Height()))
    StartPathMode(QString(), 1);
  else
    MenuOutilsPathOpenClick();
}

void TMainPathMode::MenuOutilsPathClick() {
  // Without an image B is null, which disables the command that brings the memorised path back.
  const TBitmap* B = FMain.UneImage() ? FMain.LeFond() : nullptr;
  const bool Free = FMain.VerticesMode() == 0;
  if (QAction* R = FMain.MenuItem("MenuOutilsPathRevert"))
    R->setEnabled(Free && B && MemPathAvailable(B->Width(), B->Height()));
  TSelectionControl* S = FMain.Sel();
  if (QAction* C = FMain.MenuItem("MenuOutilsPathConvertSel"))
    C->setEnabled(Free && S && S->Visible() && S->Shape() != TMyShape::ssBitmap);
}

QString TMainPathMode::PathOpenDialog() {
  // The guard lives until the function returns, so it covers the whole time the dialog is open.
  TPathMessagesOff Off;
  return OpenTypeDialog(QStringLiteral(".gwv"), LibPathFileDesc, FMain.PathDir(), PathTitle(&FMain, "PopPathOpen"));
}

void TMainPathMode::MenuOutilsPathOpenClick() {
  if (!FMain.UneImage()) return;
  const QString Name = PathOpenDialog();
  if (!Name.isEmpty()) StartPathMode(Name, 0);
}

// --- The mode.

void TMainPathMode::StartPathMode(const QString& FileName, int Source) {
  // One path at a time: a second start while a path exists changes nothing, so its source and file
  // name are ignored.
  if (!ActiveImageForm() || Path()) return;
  TMainForm* F = &FMain;
  TNewImgForm* Doc = ActiveImageForm();
  TMyImageLayeredView* View = Doc->View;
  auto* P = new TPathControl(View);
  // Set this early because LoadPathFile reaches the control through the window's Path.
  F->Path = P;
  P->hide();
  P->ImageMouseEvent = true;
  P->SetPathMode(TPathMode::pmAdd);
  QObject::connect(P, &TPathControl::OnUpdating, F, [this](TSelOption O) { PathUpdating(O); });
  P->PopupMenu = F->findChild<QMenu*>(QStringLiteral("PopPath"));
  P->MoveCursor = F->ToolCursor(15);
  P->DragCursor = F->ToolCursor(13);
  P->AddCursor = F->ToolCursor(23);
  P->DelCursor = F->ToolCursor(24);
  P->ResetCursor = F->ToolCursor(15);
  // The path follows the view's scrolling.
  QObject::connect(View, &TMyCustomImage::OnScroll, P, [P](TImageScrollStage) { P->ReAlign(); });
  FLink = std::make_unique<TPathEditorLink>(P);

  TSelectionControl* S = Doc->Sel;
  // Must come before MasquerSelection below, since the conversion needs a selection that is still
  // visible. When there is none, the path starts empty in pmAdd.
  if (Source == 2 && S && S->Visible()) {
    P->ConvertFromSelection(S, 33);
    P->SetPathMode(TPathMode::pmEdit);
  }
  F->MasquerSelection();
  ShellPart<IToolsPalettePart>().SelectTool(0);
  if (!FileName.isEmpty()) LoadPathFile(F, FileName);
  // Only Source 1 without a file name brings the memorised path back; a file name wins over
  // Source, and every other start discards what was memorised.
  if (!FileName.isEmpty() || Source != 1) {
    FreeMemPath();
  } else {
    P->RestoreMemorized();
    // A path restored without points stays in pmAdd, as there is nothing to edit yet.
    if (P->PointsCount() > 0) P->SetPathMode(TPathMode::pmEdit);
  }
  // Read before the popup can change them, because its grid commands act on the view itself;
  // FreePath writes both values back.
  FPathGrid = View->ShowGrid();
  FPathGridAlign = View->GridAlign;

  P->ReAlign();
  P->show();
  F->FVerticesMode = 2;
  FKeys = std::make_unique<TPathKeys>(F);
  // The window gets a plain pointer and FKeys stays the owner, so FreePath has to clear this
  // pointer before it resets FKeys.
  F->VerticesEditor = FKeys.get();
  F->AfficherInfosSelection(P->BmpBounds(0));
  EnableHint(F, false, true, true);
  F->EdiZoom->setEnabled(true);
  F->UpdateMenuStates();
}

void TMainPathMode::FreePath() {
  if (!Path()) return;
  TMainForm* F = &FMain;
  // The dialogs that work on the path let it go first.
  if (CRPathForm() && CRPathForm()->isVisible()) CRPathForm()->reject();
  // The form object can outlast the mode, so its pointer is cleared even when it was not visible.
  if (CRPathForm()) CRPathForm()->Path = nullptr;
  if (RotPathForm() && RotPathForm()->isVisible()) RotPathForm()->reject();
  if (RotPathForm()) RotPathForm()->Path = nullptr;
  TPathControl* P = Path();
  P->hide();
  // Has to happen while the control still holds its points; a later start with Source 1 restores
  // them.
  P->Memorize();
  // From here on Path() gives nullptr, so a handler or a second FreePath reached by the calls
  // below returns at once.
  F->Path = nullptr;
  F->FVerticesMode = 0;
  F->VerticesEditor = nullptr;
  FKeys.reset();
  // The link was built on the control and is dropped before the control is deleted.
  FLink.reset();
  // Cuts the update signal towards the window, so a control waiting for deletion no longer reaches
  // PathUpdating.
  P->disconnect(F);
  // The control may be the one whose popup runs this.
  P->deleteLater();
  if (ActiveImageForm()) {
    TMyImageLayeredView* View = ActiveImageForm()->View;
    // P can still be read because deleteLater waits for the event loop. The grid is restored only
    // if the active view is the one the path was drawn on; another view keeps its own settings.
    if (View == P->View()) {
      View->SetShowGrid(FPathGrid);
      View->GridAlign = FPathGridAlign;
    }
  }
  F->AfficherInfos();
  EnableHint(F, true, true, true);
  ShellPart<IToolsPalettePart>().MajCurseurImage();
  F->UpdateMenuStates();
}

void TMainPathMode::PathUpdating(TSelOption Option) {
  if (!Path()) return;
  // Other options leave the status bar as it is.
  if (Option == TSelOption::soChanging || Option == TSelOption::soChanged)
    FMain.AfficherInfosSelection(Path()->BmpBounds(0));
}

bool TMainPathMode::SavePath() {
  if (!Path()) return false;
  QString Name;
  {
    // The inner block ends the guard before SaveToFile runs, so the messages are switched off for
    // the dialog alone.
    TPathMessagesOff Off;
    Name = SaveTypeDialog(QStringLiteral(".gwv"), LibPathFileDesc, FMain.PathDir(), PathTitle(&FMain, "PopPathSave"));
  }
  if (Name.isEmpty()) return false;
  try {
    Path()->SaveToFile(Name);
  } catch (const std::exception&) {
    ShowMsgDlg(LibShpMsgStreamError, mtError, mbOK, QString());
  }
  return true;
}

bool TMainPathMode::AskSavePath() {
  // With no path or no change there is nothing to lose, so the caller may go on without a
  // question.
  if (!Path() || !Path()->PathChanged()) return true;
  switch (ShowMsgDlg(GetTrDlgPath2, mtConfirmation, mbYes | mbNo | mbCancel, QString())) {
    case mrYes:
      return SavePath();
    case mrNo:
      return true;
    default:
      return false;
  }
}

// --- The popup.

void TMainPathMode::PopPathPopup() {
  TPathControl* P = Path();
  if (!P) return;
  TMainForm* F = &FMain;
  // The number of points decides what is offered: with 2 points the path can be transformed,
  // filled or saved, but closing it or turning it into a selection needs at least 3. The items
  // that work on control points also need Bézier mode.
  const int N = P->PointsCount();
  const TPathMode M = P->PathMode();
  const bool Bezier = P->BezierMode();
  Check(F, "PopPathAjouter", M == TPathMode::pmAdd);
  Check(F, "PopPathSupprimer", M == TPathMode::pmDelete, N > 0);
  Check(F, "PopPathModif", M == TPathMode::pmEdit, N > 0);
  Check(F, "PopPathReset", M == TPathMode::pmReset, Bezier && N > 1);
  Check(F, "PopPathDeplacer", M == TPathMode::pmMoveAll, N > 0);
  // A mode outside the items (none) leaves every one unticked.
  if (M == TPathMode::pmNone)
    for (const char* Name : {"PopPathAjouter", "PopPathSupprimer", "PopPathModif", "PopPathReset", "PopPathDeplacer"})
      if (QAction* A = PathItem(F, Name); A && A->actionGroup()) {
        // The group stops being exclusive only while the tick is removed, then becomes exclusive
        // again so that the next click ticks a single item.
        A->actionGroup()->setExclusive(false);
        A->setChecked(false);
        A->actionGroup()->setExclusive(true);
      }
  Check(F, "PopPathClosed", P->Closed(), N > 2);
  Check(F, "PopPathBezier", Bezier);
  Check(F, "PopPathSymetric", P->SymetricBesierPoints(), Bezier);
  // The grid and its magnetism belong to the view, not to the path, so their ticks are read there.
  const TMyImage* View = P->View();
  Check(F, "PopPathGrid", View->ShowGrid());
  Check(F, "PopPathGridMagnet", View->GridAlign);
  Enable(F, "PopPathResetAll", Bezier && N > 1);
  Enable(F, "PopPathAntialias", Bezier && N > 2);
  Enable(F, "PopPathTransform", N > 1);
  Enable(F, "PopPathContourRemplir", N > 1);
  Enable(F, "PopPathToSel", N > 2);
  Enable(F, "PopPathClear", N > 1);
  Enable(F, "PopPathOpen", true);
  Enable(F, "PopPathSave", N > 1);
  Enable(F, "PopPathFermer", true);
}

void TMainPathMode::PopPathModeClick(int Tag) {
  // The number is cast straight to TPathMode, so the Tags of the first five popup items must agree
  // with the values of that enumeration; the range test keeps other numbers out.
  if (Path() && Tag >= 1 && Tag <= 5) Path()->SetPathMode(static_cast<TPathMode>(Tag));
}

void TMainPathMode::PopPathClosedClick() {
  if (TPathControl* P = Path()) P->SetClosed(!P->Closed());
}

void TMainPathMode::PopPathBezierClick() {
  TPathControl* P = Path();
  if (!P) return;
  P->SetBezierMode(!P->BezierMode());
  // With 0 or 1 point the current mode is kept, so drawing can go on. From 2 points on this also
  // leaves pmReset, which the popup offers only in Bézier mode.
  if (P->PointsCount() > 1) P->SetPathMode(TPathMode::pmEdit);
}

void TMainPathMode::PopPathSymetricClick() {
  if (TPathControl* P = Path()) P->SetSymetricBesierPoints(!P->SymetricBesierPoints());
}

void TMainPathMode::PopPathGridClick() {
  if (!Path()) return;
  TMyImage* View = Path()->View();
  // Changes the view's own setting; it lasts until FreePath restores the value found at the start.
  View->SetShowGrid(!View->ShowGrid());
}

void TMainPathMode::PopPathGridMagnetClick() {
  if (TPathControl* P = Path()) P->View()->GridAlign = !P->View()->GridAlign;
}

void TMainPathMode::PopPathResetAllClick() {
  TPathControl* P = Path();
  if (!P) return;
  P->ResetControlPoints();
  if (P->PointsCount() > 1) P->SetPathMode(TPathMode::pmEdit);
}

void TMainPathMode::PopPathAntialiasClick() {
  TPathControl* P = Path();
  if (!P) return;
  P->DefaultControlPoints();
  if (P->PointsCount() > 1) P->SetPathMode(TPathMode::pmEdit);
}

void TMainPathMode::PopPathFlipClick(int Tag) {
  if (TPathControl* P = Path()) P->BasicTransform(Tag);
}

// The caller gets a pointer it does not own, which is valid only until FreePath resets FLink.
ITransformablePath* TMainPathMode::TransformablePath() const { return Path() ? FLink.get() : nullptr; }

IVectorPath* TMainPathMode::DrawnPath() const { return Path() ? FLink.get() : nullptr; }

void TMainPathMode::ShowPath() {
  if (ActiveImageForm()) ActiveImageForm()->View->repaint();
}

bool TMainPathMode::TranslatedTitles() const { return LanguageLoaded; }

void TMainPathMode::PopPathToSelClick() {
  // The question comes last in the test, so it is asked only when the conversion can go ahead;
  // Cancel leaves the path and the mode untouched.
  if (!Path() || !ActiveImageForm() || !AskSavePath()) return;
  TSelectionControl* S = ActiveImageForm()->Sel;
  Path()->ConvertToSelection(S);
  // The path is closed after the conversion, which needs its points, and before the selection is
  // shown again, since StartPathMode had hidden it.
  ClosePath();
  AfficherSelection(&FMain);
}

void TMainPathMode::PopPathClearClick() {
  // Only the points go; the mode stays active for a new path.
  if (Path() && AskSavePath()) Path()->Clear();
}

void TMainPathMode::PopPathOpenClick() {
  if (!Path()) return;
  const QString Name = PathOpenDialog();
  // The path is tested again because the mode may have ended while the dialog was open.
  if (Name.isEmpty() || !Path()) return;
  LoadPathFile(&FMain, Name);
  FreeMemPath();
}

void TMainPathMode::PopPathSaveClick() { SavePath(); }

void TMainPathMode::PopPathFermerClick() {
  if (!Path()) return;
  // A path of 0 or 1 point closes without a question, just as the popup does not offer to save
  // one.
  if (Path()->PointsCount() > 1 && !AskSavePath()) return;
  ClosePath();
}

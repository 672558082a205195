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
#include "extensions/TextStore.h"
#include "files/BmpOE2.h"
#include "platform/ProgramState.h"
#include "shell/Main.h"
#include "shell/MainKeyboard.h"
#include "shell/MainOutlineDialogs.h"
#include "shell/Popups.h"
#include "shell/SelectionMenu.h"
#include "shell/ShellParts.h"
#include "tools/PathEditorLink.h"
#include "view/MyImageLayeredView.h"
#include "view/PathControl.h"
#include "view/SelectionControl.h"

namespace {

TCRPathForm*& CRPathForm() { return CommandDialogForm<TCRPathForm>(); }
// The path being edited as the path dialogs see it; lives as long as the path.
std::unique_ptr<TPathEditorLink> PathLink;

// The keyboard of the path mode: keys to the path, Esc closes it as "Fermer" does.
class TPathKeys : public IVerticesEditor {
 public:
  explicit TPathKeys(TMainForm* F) : FMain(F) {}
  void KeyDown(int& Key, Qt::KeyboardModifiers Shift) override {
    if (FMain->Path) FMain->Path->KeyDown(Key, Shift);
  }
  void KeyUp(int& Key, Qt::KeyboardModifiers Shift) override {
    if (FMain->Path) FMain->Path->KeyUp(Key, Shift);
  }
  bool Dragging() const override { return FMain->Path && FMain->Path->DraggingVertices(); }
  void Validate() override {}
  void Cancel() override {
    // A path dialog still works on the path: it stays.
    if (FMain->Path && !FMain->DialogueForm()) FMain->PopPathFermerClick();
  }

 private:
  TMainForm* FMain;
};

// The popup's items: name, designed caption, Tag. A language pack's captions replace
// the designed ones with the other popups' (MainMenus.cpp).
struct TPathItem {
  const char* Name;
  const char* Caption;
  int Tag;
};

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

const TPathItem PopPathTransformItems[] = {
    {"PopPathFlipH", "Symétrie horizontale", 0},
    {"PopPathFlipV", "Symétrie verticale", 1},
    {"PopPathRotate90", "Rotation 90° horaire", 2},
    {"PopPathRotate90a", "Rotation 90° antihoraire", 3},
    {"PopPathRotate180", "Rotation 180°", 4},
    {"", "", 0},
    {"PopPathTransformFree", "Transformation paramétrée...", 0},
};

QString ItemCaption(const TPathItem& I) { return QString::fromUtf8(I.Caption); }

QAction* PathItem(TMainForm* F, const char* Name) {
  QMenu* Pop = F->findChild<QMenu*>(QStringLiteral("PopPath"));
  if (!Pop) return nullptr;
  if (auto* A = Pop->findChild<QAction*>(QString::fromLatin1(Name))) return A;
  if (auto* M = Pop->findChild<QMenu*>(QString::fromLatin1(Name))) return M->menuAction();
  return nullptr;
}

void Check(TMainForm* F, const char* Name, bool Checked, bool Enabled = true) {
  if (QAction* A = PathItem(F, Name)) {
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
  const TBitmap* B = F->LeFond();
  return B ? TRect(0, 0, B->Width(), B->Height()) : TRect();
}

// Path files are read by the previews of the file dialogs: no message box from them.
class TPathMessagesOff {
 public:
  TPathMessagesOff() : FSaved(PathStreamMessages) { PathStreamMessages = false; }
  ~TPathMessagesOff() { PathStreamMessages = FSaved; }

 private:
  bool FSaved;
};

// The path file, read through the control; a file that cannot even be opened is told.
void LoadPathFile(TMainForm* F, const QString& FileName) {
  bool Ok = false;
  try {
    Ok = F->Path->LoadFromFile(FileName, BackgroundRect(F));
  } catch (const std::exception&) {
    Ok = false;
    ShowMsgDlg(LibShpMsgStreamError, mtError, mbOK, QString());
  }
  if (Ok) F->Path->SetPathMode(TPathMode::pmMoveAll);
}

std::unique_ptr<TPathKeys> PathKeys;

// The links go with the program's state (a window closed in the path mode).
const bool StateResetRegistered = RegisterStateReset([] {
  PathLink.reset();
  PathKeys.reset();
});

}  // namespace

void TMainForm::CreatePathCommands() {
  auto* Pop = new QMenu(this);
  Pop->setObjectName(QStringLiteral("PopPath"));
  auto Add = [this](QMenu* Menu, const TPathItem& I) -> QAction* {
    if (!*I.Name) {
      Menu->addSeparator();
      return nullptr;
    }
    QAction* A = Menu->addAction(ItemCaption(I));
    A->setObjectName(QString::fromLatin1(I.Name));
    A->setData(I.Tag);
    return A;
  };
  auto* Modes = new QActionGroup(Pop);
  for (const TPathItem& I : PopPathItems) {
    if (qstrcmp(I.Name, "PopPathTransform") == 0) {
      QMenu* T = Pop->addMenu(ItemCaption(I));
      T->setObjectName(QString::fromLatin1(I.Name));
      T->menuAction()->setObjectName(QString::fromLatin1(I.Name));
      for (const TPathItem& J : PopPathTransformItems) {
        QAction* A = Add(T, J);
        if (!A) continue;
        if (qstrcmp(J.Name, "PopPathTransformFree") == 0)
          connect(A, &QAction::triggered, this, [this] { PopPathTransformFreeClick(); });
        else
          connect(A, &QAction::triggered, this, [this, Tag = J.Tag] { PopPathFlipClick(Tag); });
      }
      continue;
    }
    QAction* A = Add(Pop, I);
    if (!A) continue;
    const QByteArray Name(I.Name);
    if (I.Tag > 0 && Name != "PopPathContourRemplir" && Name != "PopPathToSel") {
      A->setCheckable(true);
      Modes->addAction(A);
      connect(A, &QAction::triggered, this, [this, Tag = I.Tag] { PopPathModeClick(Tag); });
      continue;
    }
    using H = void (TMainForm::*)();
    static const std::pair<const char*, H> Handlers[] = {
        {"PopPathClosed", &TMainForm::PopPathClosedClick},
        {"PopPathBezier", &TMainForm::PopPathBezierClick},
        {"PopPathSymetric", &TMainForm::PopPathSymetricClick},
        {"PopPathGrid", &TMainForm::PopPathGridClick},
        {"PopPathGridMagnet", &TMainForm::PopPathGridMagnetClick},
        {"PopPathResetAll", &TMainForm::PopPathResetAllClick},
        {"PopPathAntialias", &TMainForm::PopPathAntialiasClick},
        {"PopPathContourRemplir", &TMainForm::PopPathContourRemplirClick},
        {"PopPathToSel", &TMainForm::PopPathToSelClick},
        {"PopPathClear", &TMainForm::PopPathClearClick},
        {"PopPathOpen", &TMainForm::PopPathOpenClick},
        {"PopPathSave", &TMainForm::PopPathSaveClick},
        {"PopPathFermer", &TMainForm::PopPathFermerClick},
    };
    for (const auto& [HName, Handler] : Handlers)
      if (Name == HName) {
        connect(A, &QAction::triggered, this, [this, Handler = Handler] { (this->*Handler)(); });
        break;
      }
    for (const char* Ticked : {"PopPathClosed", "PopPathBezier", "PopPathSymetric", "PopPathGrid", "PopPathGridMagnet"})
      if (Name == Ticked) A->setCheckable(true);
  }
  connect(Pop, &QMenu::aboutToShow, this, [this] { PopPathPopup(); });

  BindCommand("MenuOutilsPathNew", [this] { StartPathMode(QString(), 0); });
  BindCommand("MenuOutilsPathRevert", [this] { StartPathMode(QString(), 1); });
  BindCommand("MenuOutilsPathConvertSel", [this] { StartPathMode(QString(), 2); });
  BindCommand("MenuOutilsPathOpen", [this] { MenuOutilsPathOpenClick(); });
  BindCommand("BtnVectorialPath", [this] { BtnVectorialPathClick(); });
  if (QMenu* M = SubMenu("MenuOutilsPath")) connect(M, &QMenu::aboutToShow, this, [this] { MenuOutilsPathClick(); });
}

// --- Entry commands.

void TMainForm::BtnVectorialPathClick() {
  if (!UneImage() || !ActionPossible(MenuItem("BtnVectorialPath"))) return;
  TSelectionControl* S = Sel();
  if (S && S->Visible() && S->Shape() != TMyShape::ssBitmap)
    StartPathMode(QString(), 2);
  else if (LeFond() && MemPathAvailable(LeFond()->Width(), LeFond()->Height()))
    StartPathMode(QString(), 1);
  else
    MenuOutilsPathOpenClick();
}

void TMainForm::MenuOutilsPathClick() {
  const TBitmap* B = UneImage() ? LeFond() : nullptr;
  const bool Free = FVerticesMode == 0;
  if (QAction* R = MenuItem("MenuOutilsPathRevert"))
    R->setEnabled(Free && B && MemPathAvailable(B->Width(), B->Height()));
  TSelectionControl* S = Sel();
  if (QAction* C = MenuItem("MenuOutilsPathConvertSel"))
    C->setEnabled(Free && S && S->Visible() && S->Shape() != TMyShape::ssBitmap);
}

QString TMainForm::PathOpenDialog() {
  TPathMessagesOff Off;
  return OpenTypeDialog(QStringLiteral(".gwv"), LibPathFileDesc, PathDir(), PathTitle(this, "PopPathOpen"));
}

void TMainForm::MenuOutilsPathOpenClick() {
  if (!UneImage()) return;
  const QString Name = PathOpenDialog();
  if (!Name.isEmpty()) StartPathMode(Name, 0);
}

// --- The mode.

void TMainForm::StartPathMode(const QString& FileName, int Source) {
  if (!ActiveImageForm || Path) return;
  TNewImgForm* Doc = ActiveImageForm;
  TMyImageLayeredView* View = Doc->View;
  Path = new TPathControl(View);
  Path->hide();
  Path->ImageMouseEvent = true;
  Path->SetPathMode(TPathMode::pmAdd);
  connect(Path, &TPathControl::OnUpdating, this, [this](TSelOption O) { PathUpdating(O); });
  Path->PopupMenu = findChild<QMenu*>(QStringLiteral("PopPath"));
  Path->MoveCursor = ToolCursor(15);
  Path->DragCursor = ToolCursor(13);
  Path->AddCursor = ToolCursor(23);
  Path->DelCursor = ToolCursor(24);
  Path->ResetCursor = ToolCursor(15);
  // The path follows the view's scrolling.
  TPathControl* P = Path;
  connect(View, &TMyCustomImage::OnScroll, Path, [P](TImageScrollStage) { P->ReAlign(); });
  PathLink = std::make_unique<TPathEditorLink>(Path);

  TSelectionControl* S = Doc->Sel;
  if (Source == 2 && S && S->Visible()) {
    Path->ConvertFromSelection(S, 33);
    Path->SetPathMode(TPathMode::pmEdit);
  }
  MasquerSelection();
  ShellPart<IToolsPalettePart>().SelectTool(0);
  if (!FileName.isEmpty()) LoadPathFile(this, FileName);
  if (!FileName.isEmpty() || Source != 1) {
    FreeMemPath();
  } else {
    Path->RestoreMemorized();
    if (Path->PointsCount() > 0) Path->SetPathMode(TPathMode::pmEdit);
  }
  FPathGrid = View->ShowGrid();
  FPathGridAlign = View->GridAlign;

  Path->ReAlign();
  Path->show();
  FVerticesMode = 2;
  PathKeys = std::make_unique<TPathKeys>(this);
  VerticesEditor = PathKeys.get();
  AfficherInfosSelection(Path->BmpBounds(0));
  EnableHint(this, false, true, true);
  EdiZoom->setEnabled(true);
  UpdateMenuStates();
}

void TMainForm::FreePath() {
  if (!Path) return;
  // The dialogs that work on the path let it go first.
  if (CRPathForm() && CRPathForm()->isVisible()) CRPathForm()->reject();
  if (CRPathForm()) CRPathForm()->Path = nullptr;
  if (RotPathForm() && RotPathForm()->isVisible()) RotPathForm()->reject();
  if (RotPathForm()) RotPathForm()->Path = nullptr;
  TPathControl* P = Path;
  P->hide();
  P->Memorize();
  Path = nullptr;
  FVerticesMode = 0;
  VerticesEditor = nullptr;
  PathKeys.reset();
  PathLink.reset();
  P->disconnect(this);
  // The control may be the one whose popup runs this.
  P->deleteLater();
  if (ActiveImageForm) {
    TMyImageLayeredView* View = ActiveImageForm->View;
    if (View == P->View()) {
      View->SetShowGrid(FPathGrid);
      View->GridAlign = FPathGridAlign;
    }
  }
  AfficherInfos();
  EnableHint(this, true, true, true);
  ShellPart<IToolsPalettePart>().MajCurseurImage();
  UpdateMenuStates();
}

void TMainForm::PathUpdating(TSelOption Option) {
  if (!Path) return;
  if (Option == TSelOption::soChanging || Option == TSelOption::soChanged) AfficherInfosSelection(Path->BmpBounds(0));
}

bool TMainForm::SavePath() {
  if (!Path) return false;
  QString Name;
  {
    TPathMessagesOff Off;
    Name = SaveTypeDialog(QStringLiteral(".gwv"), LibPathFileDesc, PathDir(), PathTitle(this, "PopPathSave"));
  }
  if (Name.isEmpty()) return false;
  try {
    Path->SaveToFile(Name);
  } catch (const std::exception&) {
    ShowMsgDlg(LibShpMsgStreamError, mtError, mbOK, QString());
  }
  return true;
}

bool TMainForm::AskSavePath() {
  if (!Path || !Path->PathChanged()) return true;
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

void TMainForm::PopPathPopup() {
  if (!Path) return;
  const int N = Path->PointsCount();
  const TPathMode M = Path->PathMode();
  const bool Bezier = Path->BezierMode();
  Check(this, "PopPathAjouter", M == TPathMode::pmAdd);
  Check(this, "PopPathSupprimer", M == TPathMode::pmDelete, N > 0);
  Check(this, "PopPathModif", M == TPathMode::pmEdit, N > 0);
  Check(this, "PopPathReset", M == TPathMode::pmReset, Bezier && N > 1);
  Check(this, "PopPathDeplacer", M == TPathMode::pmMoveAll, N > 0);
  // A mode outside the items (none) leaves every one unticked.
  if (M == TPathMode::pmNone)
    for (const char* Name : {"PopPathAjouter", "PopPathSupprimer", "PopPathModif", "PopPathReset", "PopPathDeplacer"})
      if (QAction* A = PathItem(this, Name); A && A->actionGroup()) {
        A->actionGroup()->setExclusive(false);
        A->setChecked(false);
        A->actionGroup()->setExclusive(true);
      }
  Check(this, "PopPathClosed", Path->Closed(), N > 2);
  Check(this, "PopPathBezier", Bezier);
  Check(this, "PopPathSymetric", Path->SymetricBesierPoints(), Bezier);
  const TMyImage* View = Path->View();
  Check(this, "PopPathGrid", View->ShowGrid());
  Check(this, "PopPathGridMagnet", View->GridAlign);
  Enable(this, "PopPathResetAll", Bezier && N > 1);
  Enable(this, "PopPathAntialias", Bezier && N > 2);
  Enable(this, "PopPathTransform", N > 1);
  Enable(this, "PopPathContourRemplir", N > 1);
  Enable(this, "PopPathToSel", N > 2);
  Enable(this, "PopPathClear", N > 1);
  Enable(this, "PopPathOpen", true);
  Enable(this, "PopPathSave", N > 1);
  Enable(this, "PopPathFermer", true);
}

void TMainForm::PopPathModeClick(int Tag) {
  if (Path && Tag >= 1 && Tag <= 5) Path->SetPathMode(static_cast<TPathMode>(Tag));
}

void TMainForm::PopPathClosedClick() {
  if (Path) Path->SetClosed(!Path->Closed());
}

void TMainForm::PopPathBezierClick() {
  if (!Path) return;
  Path->SetBezierMode(!Path->BezierMode());
  if (Path->PointsCount() > 1) Path->SetPathMode(TPathMode::pmEdit);
}

void TMainForm::PopPathSymetricClick() {
  if (Path) Path->SetSymetricBesierPoints(!Path->SymetricBesierPoints());
}

void TMainForm::PopPathGridClick() {
  if (!Path) return;
  TMyImage* View = Path->View();
  View->SetShowGrid(!View->ShowGrid());
}

void TMainForm::PopPathGridMagnetClick() {
  if (Path) Path->View()->GridAlign = !Path->View()->GridAlign;
}

void TMainForm::PopPathResetAllClick() {
  if (!Path) return;
  Path->ResetControlPoints();
  if (Path->PointsCount() > 1) Path->SetPathMode(TPathMode::pmEdit);
}

void TMainForm::PopPathAntialiasClick() {
  if (!Path) return;
  Path->DefaultControlPoints();
  if (Path->PointsCount() > 1) Path->SetPathMode(TPathMode::pmEdit);
}

void TMainForm::PopPathFlipClick(int Tag) {
  if (Path) Path->BasicTransform(Tag);
}

void TMainForm::PopPathTransformFreeClick() {
  if (!Path || !PathLink) return;
  CreateFormOnce(RotPathForm());
  const QString Titre = PathTitle(this, "PopPathTransformFree");
  if (!Titre.isEmpty() && LanguageLoaded) RotPathForm()->setWindowTitle(Titre);
  if (ActiveImageForm) ActiveImageForm->View->repaint();
  RotPathForm()->Path = PathLink.get();
  RotPathForm()->show();
}

void TMainForm::PopPathContourRemplirClick() {
  if (!Path || !PathLink || !LeBitmap()) return;
  CreateFormOnce(CRPathForm());
  const QString Titre = PathTitle(this, "PopPathContourRemplir");
  TranslateOutlineDialog(CRPathForm(), Titre);
  PreparerUndo(TModifInfo::miDrawBM, Titre);
  CRPathForm()->Path = PathLink.get();
  CRPathForm()->show();
}

void TMainForm::PopPathToSelClick() {
  if (!Path || !ActiveImageForm || !AskSavePath()) return;
  TSelectionControl* S = ActiveImageForm->Sel;
  Path->ConvertToSelection(S);
  ClosePath();
  AfficherSelection(this);
}

void TMainForm::PopPathClearClick() {
  if (Path && AskSavePath()) Path->Clear();
}

void TMainForm::PopPathOpenClick() {
  if (!Path) return;
  const QString Name = PathOpenDialog();
  if (Name.isEmpty() || !Path) return;
  LoadPathFile(this, Name);
  FreeMemPath();
}

void TMainForm::PopPathSaveClick() { SavePath(); }

void TMainForm::PopPathFermerClick() {
  if (!Path) return;
  if (Path->PointsCount() > 1 && !AskSavePath()) return;
  ClosePath();
}

// The Edit menu's clipboard and pattern commands: copy, merged copy, cut, the pastes
// (as a layer, into the selection, as a new image, the special pastes), the pattern's
// definition and fill, the purges of the clipboard and the pattern, their toolbar
// buttons and their drop-down state. Items that the menus already hold (found by their
// object name) are bound; missing ones are added.
#include <QAction>
#include <QMenu>
#include <QToolBar>

#include "commands/CommandRunner.h"
#include "controls/MyMsgDlg.h"
#include "dialogs/geometry/Assembl.h"
#include "document/LayerStack.h"
#include "document/Undo.h"
#include "texts/TextStore.h"
#include "files/Pattern.h"
#include "pixel/RectUtils.h"
#include "shell/CommandOpening.h"
#include "shell/Main.h"
#include "shell/Past.h"
#include "shell/ShellParts.h"

namespace {

// The lookup is by object name over the whole form, so an item that already exists is returned as
// it stands, and Menu, Before and Caption then have no effect. A new item is owned by Menu, and a
// null Before puts it at the end.
QAction* FindOrAddItem(TMainForm* F, QMenu* Menu, QAction* Before, const char* Name, const QString& Caption) {
  if (auto* A = F->findChild<QAction*>(QString::fromLatin1(Name))) return A;
  auto* A = new QAction(Caption, Menu);
  A->setObjectName(QString::fromLatin1(Name));
  Menu->insertAction(Before, A);
  return A;
}

// Same rule as FindOrAddItem, for a submenu. insertMenu does not take ownership, so the parent
// given to the constructor is what keeps and later frees the new menu.
QMenu* FindOrAddMenu(TMainForm* F, QMenu* Menu, QAction* Before, const char* Name, const QString& Caption) {
  if (auto* M = F->findChild<QMenu*>(QString::fromLatin1(Name))) return M;
  auto* M = new QMenu(Caption, Menu);
  M->setObjectName(QString::fromLatin1(Name));
  Menu->insertMenu(Before, M);
  return M;
}

// A missing button goes to the end of the toolbar, so the order of the calls is the order of the
// new buttons.
QAction* FindOrAddButton(TMainForm* F, const char* Name, const QString& Caption) {
  if (auto* A = F->findChild<QAction*>(QString::fromLatin1(Name))) return A;
  QAction* A = F->ToolBar1->addAction(Caption);
  A->setObjectName(QString::fromLatin1(Name));
  return A;
}

// Gives null when no action bears the name. A submenu's own name is not found this way, since it
// belongs to the QMenu and not to an action.
QAction* Item(const TMainForm* F, const char* Name) { return F->findChild<QAction*>(QString::fromLatin1(Name)); }

// The test on Sender matters because Item can return null: without it, a null sender would match
// the first name that has no item.
bool Is(const QObject* Sender, const TMainForm* F, std::initializer_list<const char*> Names) {
  for (const char* N : Names)
    if (Sender && Sender == Item(F, N)) return true;
  return false;
}

// The shown selection lies outside the current layer: the warning, and the command stops.
bool WarnEmptySelection(TMainForm* F) {
  // With no selection shown or no layer bitmap this returns false without a message, so false does
  // not promise a bitmap. Example: on a 100 by 100 layer, a selection from x 120 to 150 clips to
  // nothing and gives the warning.
  const TBitmap* B = F->LeBitmap();
  if (!F->SelVisible() || !B) return false;
  TRect R = F->LaSelection();
  ClipRectToBitmap(R, B);
  if (!R.IsEmpty()) return false;
  ShowMsgDlg(GetTrDlgGlb5, mtWarning, mbOK, QString());
  return true;
}

// The clipboard holds something to paste; else the warning.
bool CheckPastePossible() {
  if (CollagePossible(false)) return true;
  ShowMsgDlg(GetTrDlgGlb7, mtWarning, mbOK, QString());
  return false;
}

// A paste that read nothing, or an image too large: the message; true when it did.
bool ReportRead(TClipboardRead R, const QSize& Size = QSize()) {
  if (R == TClipboardRead::crImage) return false;
  QSize S = Size;
  // A default QSize is invalid, so a caller that has no size gets a second read here, with null
  // targets, made only to learn the dimensions for the message.
  if (R == TClipboardRead::crTooLarge && !S.isValid()) CurrentClipboardData->ReadClipboardBitmap(nullptr, nullptr, nullptr, &S);
  ShowMsgDlg(ClipboardReadMessage(R, S), mtWarning, mbOK, QString());
  return true;
}

// The clipboard can be read: a check before any change, so that an image that cannot be
// pasted leaves the document (and its undo list) as it was.
bool ClipboardReadable() {
  // The image is read into a local bitmap that is dropped on return. The paste that follows still
  // has its own result checked by ReportRead.
  TBitmap Probe;
  QSize Size;
  const TClipboardRead R = CurrentClipboardData->ReadClipboardBitmap(&Probe, nullptr, nullptr, &Size);
  return !ReportRead(R, Size);
}

// The layer's pixels may be changed: it exists, is unlocked, visible and of bitmap type. Copying
// asks for less, as a locked layer can still be read.
bool UsableLayer(const TMainForm* F) {
  const TLayerItem* L = F->CurrentLayer();
  return L && !L->Locked && L->Visible && L->LayerType == TLayerType::ltBitmap;
}

bool KeyedBackground(const TMainForm* F) {
  const TBitmap* Bkg = F->LeFond();
  return Bkg && Bkg->Transparent;
}

void SelectTool(int Tool) {
  ShellPart<IToolsPalettePart>().SelectTool(Tool);
}

// One handler for copy, merged copy and cut, told apart by the sender's name. A sender in neither
// list, such as the toolbar's BtnCopier, makes a plain copy of the layer.
void CopyClick(TMainForm* F, QObject* Sender) {
  if (!F->UneImage() || !F->ActionPossible(Sender)) return;
  const bool Merged = Is(Sender, F, {"MenuEditionCopierFusion", "PopImgCopierFusion", "PopSelCopierFusion"});
  const bool Cut = Is(Sender, F, {"MenuEditionCouper", "PopSelCouper"});
  // A merged copy skips this check because its rectangle comes from the whole image, not from the
  // current layer.
  if (!Merged && WarnEmptySelection(F)) return;
  // Tested before anything is copied, so a cut that is refused leaves the clipboard as it was.
  if (Cut && (!F->SelVisible() || !UsableLayer(F) || !F->Mode16M())) return;
  TActionGuard Busy(F);
  TPoint Corner;
  if (Merged) {
    const TBitmap* Bkg = F->LeFond();
    const TRect Whole(0, 0, Bkg->Width(), Bkg->Height());
    // An inverted selection counts as the whole image here. Otherwise the rectangle is cut to the
    // image: one that starts at (-10, 20) gives the corner (0, 20).
    TRect R = F->SelVisible() && !F->SelInvert() ? ActiveImageForm()->SelRect() : Whole;
    IntersectRect(R, R, Whole);
    if (!CurrentClipboardData->AssignMerge()) return;
    Corner = TPoint(R.Left, R.Top);
  } else {
    TRect R = F->LaSelection();
    ClipRectToBitmap(R, F->LeBitmap());
    if (!CurrentClipboardData->AssignLayer()) return;
    // The selection is clipped in the layer's coordinates, then its corner is converted to the
    // image's, so both branches hand SetCopyPosition a point in the same system.
    Corner = F->Image()->LayerToBmp(TPoint(R.Left, R.Top));
  }
  CurrentClipboardData->SetCopyPosition(Corner);
  if (Cut) {
    const bool Alpha = F->HasAlpha();
    TRect R = F->LaSelection();
    ClipRectToBitmap(R, F->LeBitmap());
    // The undo step must be prepared before the erase below, while the layer still holds its old
    // pixels. Its kind depends on whether the alpha mask or the bitmap is drawn on.
    TCommandRunner().PrepareStep(Alpha ? TModifInfo::miDrawMask : TModifInfo::miDrawBmp, TMainServices::TitreMenu(Item(F, "MenuEditionCouper")));
    // The new step is narrowed to the clipped rectangle R, with BmpUndo passed as the mask in
    // alpha mode and as the bitmap otherwise. A step of another class is left as it is.
    if (auto* Step = dynamic_cast<TUndoBmpItem*>(F->ListeUndo()->CurrentUndo()))
      Step->ResetData(Alpha ? nullptr : F->BmpUndo(), Alpha ? F->BmpUndo() : nullptr, R);
    // The erase comes before the selection is hidden, as it works on that selection.
    F->EffacerSelection();
    F->MasquerSelection();
    F->RefreshBitmap();
    F->LayerChanged();
  }
  F->MajMenus();
}

void PasteLayerClick(TMainForm* F, QObject* Sender) {
  if (!F->ActionPossible(Sender)) return;
  // EditMenuState greys the menu item but not this button, so the button makes its own check and
  // gives the warning.
  if (Sender == Item(F, "BtnCollerSel") && !CheckPastePossible()) return;
  if (!F->UneImage() || !F->Mode16M() || !ClipboardReadable()) return;
  F->MasquerSelection();
  UpdateAllImageWindows();
  if (ReportRead(PasteAsLayer(F))) return;
  // The tool changes only once the paste has succeeded; after a failed read the user keeps the
  // current one.
  SelectTool(13);
  F->MajMenus();
}

// Unlike the layer pastes, this one leaves the selection shown, since it is the target. Fit is
// false for the centred paste and true for the one adjusted to size.
void PasteIntoClick(TMainForm* F, bool Fit) {
  if (!F->UneImage() || !F->LeBitmap() || F->DisableMenu()) return;
  if (WarnEmptySelection(F) || !ClipboardReadable()) return;
  if (ReportRead(PasteIntoSelection(F, Fit))) return;
  F->MajMenus();
}

// No open image is required, since the paste makes a new one. The result of ReportRead is ignored
// on purpose of flow: the menus are refreshed after a failure too.
void PasteImageClick(TMainForm* F, QObject* Sender) {
  if (!F->ActionPossible(Sender)) return;
  TActionGuard Busy(F);
  if (Sender == Item(F, "BtnCollerImg") && !CheckPastePossible()) return;
  SelectTool(0);
  UpdateAllImageWindows();
  ReportRead(PasteAsNewImage(F));
  F->MajMenus();
}

void PasteSpecialClick(TMainForm* F, bool MaskOnly) {
  if (!F->UneImage() || F->DisableMenu() || !ClipboardReadable()) return;
  F->MasquerSelection();
  UpdateAllImageWindows();
  // Read for both variants, but only the mask paste uses the colour.
  const TColor Fore = ShellPart<IToolsPalettePart>().PaletteColor(false);
  if (ReportRead(MaskOnly ? PasteMaskAsLayer(F, Fore) : PasteImageAndMaskAsLayer(F))) return;
  SelectTool(13);
  F->MajMenus();
}

void PasteAlphaClick(TMainForm* F) {
  if (!F->UneImage() || F->DisableMenu() || !F->CurrentLayer() || !ClipboardReadable()) return;
  if (ReportRead(PasteAsAlpha(F))) return;
  F->MajMenus();
}

void DefinePatternClick(TMainForm* F) {
  if (!F->UneImage() || F->DisableMenu() || !F->LeBitmap()) return;
  if (WarnEmptySelection(F)) return;
  TActionGuard Busy(F);
  DefinePatternFromSelection(F);
}

void FillPatternClick(TMainForm* F, QObject* Sender) {
  // These conditions are tested at each run because the command can also be repeated through
  // DernierFiltre, when the layer may since have been locked or the pattern purged.
  if (!F->UneImage() || F->DisableMenu() || !F->LeBitmap() || CurrentPattern->BmpEmpty()) return;
  if (!F->Mode16M() || !UsableLayer(F) || KeyedBackground(F)) return;
  // The title comes from the menu item whatever the sender, so the undo step and the repeat entry
  // carry the same text.
  QAction* Menu = Item(F, "MenuEditionRemplirMotif");
  const QString Title = TMainServices::TitreMenu(Menu);
  TActionGuard Busy(F);
  TCommandRunner().PrepareStep(TModifInfo::miFiltreBM_D, Title);
  if (F->DessinerSurAlpha())
    CurrentPattern->FillBmpMask(F->LeBitmap(), F->LeMasque(), F->LaSelection());
  else
    CurrentPattern->FillBmp(F->LeBitmap(), F->LaSelection());
  // The fill was given only a rectangle, so the selection's mask is applied after it and before
  // the refresh.
  F->AppliquerMasqueSel(1);
  F->RefreshBitmap();
  // Registers the fill for repetition. The stored function calls this handler again, which goes
  // through all the checks and prepares a new undo step.
  F->DernierFiltre(Title, Sender ? Sender : Menu, [F](QObject* S) { FillPatternClick(F, S); }, 5);
}

// The drop-down state of the items of this file (the rest of the Edit menu has its own).
void EditMenuState(TMainForm* F) {
  // Runs each time the Edit menu is about to open, so between two openings the items keep the
  // state of the last one. The handlers therefore repeat the conditions that matter to them.
  const bool Locked = F->DisableMenu();
  const bool Image = F->UneImage();
  const bool Clip = ClipboardHasImage();
  const bool Pattern = !CurrentPattern->BmpEmpty();
  const TLayerItem* L = F->CurrentLayer();
  // Enough for copying and for defining a pattern. With a locked but visible bitmap layer, Copy is
  // enabled while Cut, which needs Usable, is not.
  const bool BitmapVisible = Image && L && L->LayerType == TLayerType::ltBitmap && L->Visible;
  const bool Usable = Image && UsableLayer(F);
  const bool Keyed = KeyedBackground(F);
  const bool TrueColor = Image && F->Mode16M();
  // A name without an item is skipped, and locked menus disable the item whatever its own
  // condition says.
  auto Set = [&](const char* Name, bool On) {
    if (QAction* A = Item(F, Name)) A->setEnabled(!Locked && On);
  };
  auto SetMenu = [&](const char* Name, bool On) {
    if (auto* M = F->findChild<QMenu*>(QString::fromLatin1(Name))) M->menuAction()->setEnabled(!Locked && On);
  };
  Set("MenuEditionCollerImg", Clip);
  Set("MenuPurgerClipboard", Clip);
  Set("MenuPurgerMotif", Pattern);
  // The history item's state is only read here. The Purge menu opens if at least one of its three
  // entries has something to clear.
  const QAction* History = Item(F, "MenuPurgerHistorique");
  SetMenu("MenuEditionPurger", Clip || Pattern || (History && History->isEnabled()));
  Set("MenuEditionCouper", Image && TrueColor && Usable && F->SelVisible());
  Set("MenuEditionCopier", BitmapVisible);
  // The test on Image comes first, as F->Image() is dereferenced after it. With a single layer
  // there is nothing to merge.
  Set("MenuEditionCopierFusion", Image && F->Image()->Layers()->Count() > 1);
  const bool PasteHere = Clip && TrueColor && !Keyed;
  Set("MenuEditionCollerSel", PasteHere);
  SetMenu("MenuEditionCollageSpecial", PasteHere);
  SetMenu("MenuEditionCollerIn", PasteHere && Usable && F->SelVisible());
  Set("MenuEditionCollerIn1", PasteHere && Usable && F->SelVisible());
  Set("MenuEditionCollerIn2", PasteHere && Usable && F->SelVisible());
  Set("MenuEditionCollageMasque", PasteHere);
  Set("MenuEditionCollageMasque2", PasteHere);
  Set("MenuEditionCollageAlpha", PasteHere && L && L->LayerType == TLayerType::ltBitmap);
  Set("MenuEditionRemplirMotif", TrueColor && Pattern && Usable && !Keyed);
  Set("MenuEditionMotif", BitmapVisible);
}

// The program's clipboard image for the assemble command; a read that finds nothing, or
// an image too large, is told to the user.
bool ReadClipboardForAssemble(TBitmap* Bitmap, TBitmap* Mask) {
  if (!CurrentClipboardData) return false;
  // Emptied first, so that a mask from an earlier read cannot be taken for this image's.
  Mask->SetSize(0, 0);
  const TClipboardRead R = CurrentClipboardData->GetImage(Bitmap, Mask);
  if (R == TClipboardRead::crImage && !Bitmap->Empty()) return true;
  QSize Size;
  if (R == TClipboardRead::crTooLarge) CurrentClipboardData->ReadClipboardBitmap(nullptr, nullptr, nullptr, &Size);
  // A read that reports an image but leaves the bitmap empty is told to the user as finding
  // nothing.
  ShowMsgDlg(ClipboardReadMessage(R == TClipboardRead::crImage ? TClipboardRead::crNone : R, Size), mtWarning, mbOK,
             QString());
  return false;
}

}  // namespace

void CreateClipboardCommands(TMainForm* F) {
  AssembleClipboardReader = ReadClipboardForAssemble;
  QMenu* Edit = F->MenuEdition;
  // Before Clear: cut, copy, paste and the special pastes.
  QAction* Clear = Item(F, "MenuEditionEffacer");
  // New items are inserted before this separator, so they appear in the order of the calls below;
  // items found in the menu keep their place.
  QAction* Sep = Edit->insertSeparator(Clear);
  QAction* Cut = FindOrAddItem(F, Edit, Sep, "MenuEditionCouper", QStringLiteral("Co&uper"));
  Cut->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
  QAction* Copy = FindOrAddItem(F, Edit, Sep, "MenuEditionCopier", QStringLiteral("&Copier"));
  Copy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
  QAction* CopyMerged = FindOrAddItem(F, Edit, Sep, "MenuEditionCopierFusion", QStringLiteral("Copier avec fusion"));
  CopyMerged->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
  QAction* Paste = FindOrAddItem(F, Edit, Sep, "MenuEditionCollerSel", QStringLiteral("C&oller"));
  Paste->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
  QMenu* Special = FindOrAddMenu(F, Edit, Sep, "MenuEditionCollageSpecial", QStringLiteral("Collage spécial"));
  QMenu* Into = FindOrAddMenu(F, Special, nullptr, "MenuEditionCollerIn", QStringLiteral("Coller dedans"));
  QAction* Into1 = FindOrAddItem(F, Into, nullptr, "MenuEditionCollerIn1", QStringLiteral("Centrer"));
  QAction* Into2 = FindOrAddItem(F, Into, nullptr, "MenuEditionCollerIn2", QStringLiteral("Ajuster la taille"));
  QAction* WithMask =
      FindOrAddItem(F, Special, nullptr, "MenuEditionCollageMasque", QStringLiteral("Image et masque associés"));
  QAction* MaskOnly = FindOrAddItem(F, Special, nullptr, "MenuEditionCollageMasque2", QStringLiteral("Masque"));
  QAction* Alpha =
      FindOrAddItem(F, Special, nullptr, "MenuEditionCollageAlpha", QStringLiteral("Coller en tant que couche Alpha"));
  QAction* PasteImg =
      FindOrAddItem(F, Edit, Sep, "MenuEditionCollerImg", QStringLiteral("Coller en tant qu'image"));
  PasteImg->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V));
  // After Clear and Fade: the pattern.
  QMenu* Purge = F->findChild<QMenu*>(QStringLiteral("MenuEditionPurger"));
  // If the Purge menu is missing, this is null and the pattern items go to the end. The menu is
  // created only after them, so they stand before it in both cases.
  QAction* PurgeAt = Purge ? Purge->menuAction() : nullptr;
  QAction* UsePattern = FindOrAddItem(F, Edit, PurgeAt, "MenuEditionMotif", QStringLiteral("Utiliser comme motif"));
  QAction* FillPattern =
      FindOrAddItem(F, Edit, PurgeAt, "MenuEditionRemplirMotif", QStringLiteral("Remplir avec le motif"));
  if (!Purge) Purge = FindOrAddMenu(F, Edit, nullptr, "MenuEditionPurger", QStringLiteral("Purger"));
  QAction* PurgeClip = FindOrAddItem(F, Purge, nullptr, "MenuPurgerClipboard", QStringLiteral("Presse-papiers"));
  QAction* PurgePattern = FindOrAddItem(F, Purge, nullptr, "MenuPurgerMotif", QStringLiteral("Motif"));
  // The toolbar's copy and paste buttons.
  QAction* BtnCopier = FindOrAddButton(F, "BtnCopier", QStringLiteral("Copier"));
  QAction* BtnCollerSel = FindOrAddButton(F, "BtnCollerSel", QStringLiteral("Coller"));
  QAction* BtnCollerImg = FindOrAddButton(F, "BtnCollerImg", QStringLiteral("Coller en tant qu'image"));

  // Through the catalogue: the item runs only while its rule allows.
  auto Bind = [F](QAction* A, auto Handler) {
    // The handler receives the bound action A as its sender, not the object passed by BindCommand,
    // because the handlers compare the sender with named items.
    F->BindCommand(A, [F, A, Handler](QObject*) { Handler(F, A); });
  };
  // A menu item counts on its menu's drop-down state; a shortcut while the menus are
  // locked does nothing.
  auto BindMenu = [F](QAction* A, auto Handler) {
    // The lock is tested at the moment of the call, since a shortcut can fire without the menu
    // having been opened.
    F->BindCommand(A, [F, A, Handler](QObject*) {
      if (!F->DisableMenu()) Handler(F, A);
    });
  };
  BindMenu(Cut, CopyClick);
  BindMenu(Copy, CopyClick);
  BindMenu(CopyMerged, CopyClick);
  Bind(BtnCopier, CopyClick);
  BindMenu(Paste, PasteLayerClick);
  Bind(BtnCollerSel, PasteLayerClick);
  BindMenu(PasteImg, PasteImageClick);
  Bind(BtnCollerImg, PasteImageClick);
  // The two items share one handler, and the flag carries the choice, so the sender is not needed.
  Bind(Into1, [](TMainForm* M, QObject*) { PasteIntoClick(M, false); });
  Bind(Into2, [](TMainForm* M, QObject*) { PasteIntoClick(M, true); });
  Bind(WithMask, [](TMainForm* M, QObject*) { PasteSpecialClick(M, false); });
  Bind(MaskOnly, [](TMainForm* M, QObject*) { PasteSpecialClick(M, true); });
  Bind(Alpha, [](TMainForm* M, QObject*) { PasteAlphaClick(M); });
  // The pastes' records are run by these handlers, whichever way their items are opened.
  SetItemOpener("MenuEditionCollerSel", [](TMainForm* M, QObject* S) {
    // The lock is tested here because PasteLayerClick does not do it directly; the handlers opened
    // below test DisableMenu themselves.
    if (!M->DisableMenu()) PasteLayerClick(M, S);
  });
  SetItemOpener("MenuEditionCollerIn1", [](TMainForm* M, QObject*) { PasteIntoClick(M, false); });
  SetItemOpener("MenuEditionCollerIn2", [](TMainForm* M, QObject*) { PasteIntoClick(M, true); });
  SetItemOpener("MenuEditionCollageMasque", [](TMainForm* M, QObject*) { PasteSpecialClick(M, false); });
  SetItemOpener("MenuEditionCollageMasque2", [](TMainForm* M, QObject*) { PasteSpecialClick(M, true); });
  SetItemOpener("MenuEditionCollageAlpha", [](TMainForm* M, QObject*) { PasteAlphaClick(M); });
  Bind(UsePattern, [](TMainForm* M, QObject*) { DefinePatternClick(M); });
  Bind(FillPattern, FillPatternClick);
  Bind(PurgeClip, [](TMainForm* M, QObject*) {
    // Cleared first, so that the menu refresh sees the empty clipboard.
    CurrentClipboardData->Clear();
    M->MajMenus();
  });
  Bind(PurgePattern, [](TMainForm* M, QObject*) {
    CurrentPattern->Clear();
    M->MajMenus();
  });
  // With F as the context object, the connection ends when the form is destroyed, so the lambda
  // cannot run on a dead F.
  QObject::connect(Edit, &QMenu::aboutToShow, F, [F] { EditMenuState(F); });
}

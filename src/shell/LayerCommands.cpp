/*
 * Answers questions about the active document's current layer, works out where new layers go, and
 * ties the Layer menu and the layer popup to the code that changes layers. The routines keep no
 * document of their own and look up the active window when called. Simple additions, copies and
 * deletions go to that window's layer navigator, while opening a picture or duplicating a
 * selection runs a command record through TCommandRunner. CreateLayerCommands does the wiring, and
 * the popup works out its enabled items afresh whenever it opens.
 */
#include "shell/LayerCommands.h"

#include <QAction>
#include <QMenu>
#include <algorithm>
#include <iterator>

#include "commands/CommandRunner.h"
#include "commands/LayerStackCommands.h"
#include "commands/PasteCommands.h"
#include "commands/RunOnDocument.h"
#include "controls/MyMsgDlg.h"
#include "document/LayerStack.h"
#include "document/LayerUtils.h"
#include "document/MyGraphic.h"
#include "document/TxtData.h"
#include "document/Undo.h"
#include "texts/TextStore.h"
#include "files/BmpOE2.h"
#include "pixel/Filtres24.h"
#include "pixel/ImgUtils.h"
#include "pixel/ImgUtils24.h"
#include "pixel/Mask24.h"
#include "pixel/RectUtils.h"
#include "shell/CommandOpening.h"
#include "shell/Main.h"
#include "shell/Past.h"
#include "shell/Popups.h"
#include "document/SelectionMask.h"
#include "shell/ShellParts.h"
#include "view/MyImageLayeredView.h"
#include "view/SelectionControl.h"

namespace {

constexpr int LayerTool = 13;

// These four accessors look the document up at each call and give nullptr when no image window is
// active.
TNewImgForm* Doc() { return ActiveImageForm(); }
TMyImageLayered* Img() { return ActiveImageForm() ? ActiveImageForm()->Image() : nullptr; }
TLayerItem* Cur() { return Img() ? Img()->CurrentLayer() : nullptr; }
TLayerList* List() { return Img() ? Img()->Layers() : nullptr; }

void SelectLayerTool() {
  ShellPart<IToolsPalettePart>().SelectTool(LayerTool);
}

// Digits only, as a number; -1 otherwise.
qint64 AutoNumber(const QString& Caption) {
  // At most 19 characters means '#' and 18 digits, which fits a qint64, so the conversion below
  // cannot overflow. "#12" gives 12, while "#" and "#1a" give -1.
  if (!Caption.startsWith(u'#') || Caption.size() < 2 || Caption.size() > 19) return -1;
  for (int I = 1; I < Caption.size(); ++I)
    if (Caption[I] < u'0' || Caption[I] > u'9') return -1;
  return Caption.mid(1).toLongLong();
}

}  // namespace

// --- Questions.

bool CurrentLayerIsText() {
  const TLayerItem* L = Cur();
  // The type alone is not enough: an ltData layer whose data is missing or of another class fails
  // the cast and is not text.
  return L && L->LayerType == TLayerType::ltData && dynamic_cast<const TTextData*>(L->Data());
}
bool CurrentLayerIsBackground() { return Img() && Img()->LayerIndex() == 0; }
bool CurrentLayerLockedOrHidden() {
  const TLayerItem* L = Cur();
  return L && (L->Locked || !L->Visible);
}
bool CurrentLayerLocked() { return Cur() && Cur()->Locked; }
bool CurrentLayerVisible() { return Cur() && Cur()->Visible; }
// With no current layer this is false too, so a false answer does not prove that there is a bitmap
// layer.
bool CurrentLayerNotBitmap() { return Cur() && Cur()->LayerType != TLayerType::ltBitmap; }
bool CurrentLayerEditable() { return ::CurrentLayerEditable(Img()); }

namespace {
template <class P>
int CountLayers(P Pred) {
  const TLayerList* Ls = List();
  int N = 0;
  for (int I = 0; Ls && I < Ls->Count(); ++I)
    if (Pred(Ls->GetItem(I))) ++N;
  return N;
}
}  // namespace

bool AnyLayerVisible() { return CountLayers([](const TLayerItem* L) { return L->Visible; }) > 0; }
bool AnyTextLayer() { return CountLayers([](const TLayerItem* L) { return L->LayerType == TLayerType::ltData; }) > 0; }
bool MixedLayerVisibility() {
  // With 5 layers, 3 visible ones give true; 0 or 5 visible ones give false.
  const int Visible = CountLayers([](const TLayerItem* L) { return L->Visible; });
  return Visible > 0 && List() && Visible < List()->Count();
}
bool AllLayersBitmapOrData() {
  // List() is tested first so that having no document gives false; without it the count of 0 would
  // be compared through a null pointer.
  return List() && CountLayers([](const TLayerItem* L) {
           return L->LayerType == TLayerType::ltBitmap || L->LayerType == TLayerType::ltData;
         }) == List()->Count();
}
QString NextLayerName() { return NextLayerName(Img()); }

void ImageGetLayerCaption(TLayerItem*, QString& Caption) {
  const qint64 N = AutoNumber(Caption);
  if (N == 0)
    Caption = GetTrLblLayerBkg;
  else if (N > 0)
    Caption = FormatStoreText(GetTrFmtLayerName, {N});
}

// --- The current layer.

void SelectLayerIndex(int Index) {
  if (!Img()) return;
  // The image is changed first because the navigator copies its index from the image: called
  // earlier, ResetLayerIndex would find nothing new. The scrolling comes last since it works from
  // that copied index.
  Img()->SetLayerIndex(Index);
  if (TLayerNavigator* Nav = Doc()->LayerNav()) {
    Nav->ResetLayerIndex();
    Nav->MakeCurrentLayerVisible();
  }
}

void SelectNextLayer() {
  if (!Img() || !List()->Count()) return;
  const int I = Img()->LayerIndex();
  // With 4 layers, index 3 goes on to 0 and index 1 to 2.
  SelectLayerIndex(I + 1 >= List()->Count() ? 0 : I + 1);
}

void SelectPreviousLayer() {
  if (!Img() || !List()->Count()) return;
  const int I = Img()->LayerIndex();
  SelectLayerIndex(I <= 0 ? List()->Count() - 1 : I - 1);
}

// --- Placement.

namespace {
TRect ImageRect() {
  const TBitmap* B = MainForm ? MainForm->LeFond() : nullptr;
  return B ? TRect(0, 0, B->Width(), B->Height()) : TRect();
}
// R moved inside the image without clipping: right and bottom first, then left and top.
TRect MoveInsideImage(TRect R) {
  const TRect I = ImageRect();
  // Left and top are corrected last, so they win when R is larger than the image. In an image 100
  // wide, an R from 20 to 170 first moves to -50..100, then to 0..150, and overhangs at the right.
  if (R.Right > I.Right) OffsetRect(R, I.Right - R.Right, 0);
  if (R.Bottom > I.Bottom) OffsetRect(R, 0, I.Bottom - R.Bottom);
  if (R.Left < 0) OffsetRect(R, -R.Left, 0);
  if (R.Top < 0) OffsetRect(R, 0, -R.Top);
  return R;
}
}  // namespace

TRect CenterInVisibleArea(const TRect& R) {
  if (!Doc()) return R;
  TMyImageLayeredView* V = Doc()->View;
  // The visible rectangle is in view pixels and is converted first, so the centring is done in
  // image pixels at any zoom. If 100..500 is visible, a width of 100 starts at 100 + (400 - 100) /
  // 2 = 250.
  const TRect Vis = V->ClientToBmp(V->ImgVisibleRect());
  const int W = R.Width(), H = R.Height();
  const int L = Vis.Left + (Vis.Width() - W) / 2;
  const int T = Vis.Top + (Vis.Height() - H) / 2;
  return MoveInsideImage(TRect(L, T, L + W, T + H));
}

TRect PlaceAtSelection(const TRect& R, bool Clamp) {
  if (!Doc()) return R;
  const TRect S = Doc()->Sel->BmpSelRect();
  const TRect At(S.Left, S.Top, S.Left + R.Width(), S.Top + R.Height());
  return Clamp ? MoveInsideImage(At) : At;
}

bool RectInVisibleArea(const TRect& R) {
  if (!Doc()) return false;
  TMyImageLayeredView* V = Doc()->View;
  TRect C = V->ImgVisibleRect();
  // The margin is in view pixels, so it is taken off before the conversion to image pixels. The
  // comparisons below are strict: a rectangle that just touches the edge does not count as
  // visible.
  const int M = V->Marge();
  C = TRect(C.Left + M, C.Top + M, C.Right - M, C.Bottom - M);
  const TRect Vis = V->ClientToBmp(C);
  return R.Left < Vis.Right && R.Right > Vis.Left && R.Top < Vis.Bottom && R.Bottom > Vis.Top;
}

// --- Adding and removing.

void AddLayerFromBitmap(const QString& Caption, const TBitmap* Bitmap, const TBitmap* Mask, TPoint Pos) {
  if (!Doc() || !Bitmap) return;
  TLayerNavigator* Nav = Doc()->LayerNav();
  if (Mask)
    Nav->AddLayer(Bitmap, Mask, Pos, 100, Caption);
  else
    Nav->AddBitmapAsLayer(Bitmap, Pos, 100, Caption);
}

void AddColorLayer(const QString& Caption, TColor Color, int Opacity, bool Invert) {
  if (Doc()) Doc()->LayerNav()->AddLayerColor(Color, Opacity, Invert, Caption);
}

void DeleteCurrentLayer() {
  if (Img()) Doc()->LayerNav()->DeleteLayer(Img()->LayerIndex());
}

void DuplicateCurrentLayer() {
  if (Img()) Doc()->LayerNav()->DuplicateLayer(Img()->LayerIndex(), NextLayerName());
}

void SelectionToNewLayer(const QString& Caption, int Kind) {
  TMainForm* F = MainForm;
  if (!F || !Img()) return;
  // The selection is hidden only when the document routine reports success; otherwise it stays for
  // another try.
  if (::SelectionToNewLayer(Img(), ActiveSelMaskTarget(F), Caption, Kind, !SelectionNoSmoothing()))
    F->MasquerSelection();
}

void EditAlphaAsImage() {
  TMainForm* F = MainForm;
  TLayerItem* L = Cur();
  if (!F || !L || !L->Mask() || L->Mask()->Empty()) return;
  TBitmap Alpha;
  // Works on a copy, so the inversion leaves the layer's own mask as it is.
  Alpha.Assign(L->Mask());
  Alpha.SetPixelFormat(TPixelFormat::pf24bit);
  Negative(&Alpha, TRect(0, 0, Alpha.Width(), Alpha.Height()));
  const QString Title = QStringLiteral("%1 (%2)").arg(L->DisplayCaption(), QString(GetTrLblMask));
  F->NouvelleImage(&Alpha, Title, TImageSourceType::srcNew, 16777216);
}

// --- Handlers.

void MenuCalqueEditAlphaClick(TMainForm* F) {
  if (F->UneImage()) EditAlphaAsImage();
}

void OuvrirCalque(TMainForm* F, const QString& FileName) {
  if (!F->UneImage()) return;
  F->MasquerSelection();
  TBitmap Bmp;
  {
    // The guard has a block of its own, so the opening state ends before the command below runs. A
    // failed load or an empty picture returns from here with no layer added.
    TActionGuard Busy(F, GetTrStaOpening);
    QString Name = FileName;
    if (!LoadBitmapFile(Name, &Bmp, F->OuvrirDir()) || Bmp.Empty()) return;
  }
  const TRect R = CenterInVisibleArea(TRect(0, 0, Bmp.Width(), Bmp.Height()));
  TDocumentRun Run;
  // Run holds just a pointer to the picture, which is why Bmp is declared outside the guard's
  // block and lives until the command is done.
  Run.Pattern = &Bmp;
  if (TCommandRunner().RunDocument(OpenLayerRecord, PasteValuesAt(OpenLayerRecord, R.TopLeft()), nullptr, Run))
    SelectLayerTool();
}

void PopSelDupliquerClick(TMainForm* F) {
  if (!F->UneImage()) return;
  TCommandValues V(DuplicateSelectionRecord.Params);
  V.Set("Smooth", !SelectionNoSmoothing());
  // When the command fails, the selection and the current tool are left as they were.
  if (!TCommandRunner().RunDocument(DuplicateSelectionRecord, V, F->MenuItem(DuplicateSelectionRecord.Item))) return;
  F->MasquerSelection();
  SelectLayerTool();
}

bool SelectionToTransformLayer(TMainForm* F) {
  F->FlagTransformNewLayer = false;
  // SelectionToNewLayer returns nothing, so success is read from the layer count: 3 layers before
  // and still 3 after means nothing was copied. A document must be active, as List() is used
  // directly.
  const int Count = List()->Count();
  SelectionToNewLayer(NextLayerName(), 0);
  if (List()->Count() == Count) return false;
  F->FlagTransformNewLayer = true;
  return true;
}

bool BeginLayerTransform(TMainForm* F, bool FromSelection, const QString& Caption) {
  F->FlagTransformNewLayer = false;
  if (FromSelection) {
    if (!SelectionToTransformLayer(F)) return false;
    // The step is prepared after the copy has succeeded, so a selection without pixels of the
    // layer leaves no undo step and returns before the tool is changed.
    TCommandRunner().PrepareStep(TModifInfo::miCreateLayer, Caption);
    F->MajMenus();
  } else {
    F->MasquerSelection();
  }
  SelectLayerTool();
  return true;
}

// --- The order submenu and the layer popup.

void MenuCalqueOrdreState(QMenu* Menu) {
  if (!Menu || !Img()) return;
  const int Index = Img()->LayerIndex();
  const int Top = List()->Count() - 1;
  int Pos = 0;
  for (QAction* A : Menu->actions()) {
    if (A->isSeparator()) continue;
    // Goes by position, separators not counted: the first two items need a layer above, the others
    // a layer between this one and the background. With 4 layers, index 3 enables just the last
    // two and index 1 just the first two. New items must respect this order.
    A->setEnabled(Pos < 2 ? Index < Top : Index > 1);
    ++Pos;
  }
}

namespace {

// The layer popup's items and the Layer menu items whose commands they run (nullptr:
// its own).
const TPopItem PopCalqueItems[] = {
    {"PopCalqueVisible", "Visible", nullptr},
    {"PopCalqueVerrou", "Verrou", nullptr},
    {"", "", nullptr},
    {"PopCalqueRenommer", nullptr, "MenuCalqueRenommer"},
    {"PopCalqueOptions", nullptr, "MenuCalqueOptions"},
    {"PopCalqueParams", nullptr, "MenuCalqueParams"},
    {"PopCalqueRedim", nullptr, "MenuCalqueTransformEchelle"},
    {"PopCalqueDistort", nullptr, "MenuCalqueTransformDistort"},
    {"PopCalqueTransformParams", nullptr, "MenuCalqueTransformParams"},
    {"", "", nullptr},
    {"PopCalqueDupliquer", nullptr, "MenuCalqueDupliquer"},
    {"PopCalqueSupprimer", nullptr, "MenuCalqueSupprimer"},
    {"PopCalqueTxtToCalque", nullptr, "MenuCalqueTxtToCalque"},
    {"PopCalqueEditAlpha", nullptr, "MenuCalqueEditAlpha"},
    {"PopEditionCollageAlpha", nullptr, "MenuEditionCollageAlpha"},
    {"", "", nullptr},
    {"PopCalqueFusionOmbre", nullptr, "MenuCalqueFusionOmbre"},
    {"PopCalqueFusionPrev", nullptr, "MenuCalqueFusionPrev"},
};

// The order submenu's items and the Layer menu's items they mirror.
const char* const OrderItems[][2] = {{"PopCalqueOrdre1", "MenuCalqueOrdre1"},
                                     {"PopCalqueOrdre2", "MenuCalqueOrdre2"},
                                     {"PopCalqueOrdre3", "MenuCalqueOrdre3"},
                                     {"PopCalqueOrdre4", "MenuCalqueOrdre4"}};

void SetPop(QMenu* Popup, const char* Name, bool Enabled) {
  if (auto* A = Popup->findChild<QAction*>(QString::fromLatin1(Name))) A->setEnabled(Enabled);
}

}  // namespace

void PopCalquePopup(TMainForm* F, QMenu* Popup) {
  SelectLayerTool();
  const TLayerItem* L = Cur();
  if (!L || !Popup) {
    for (QAction* A : Popup ? Popup->actions() : QList<QAction*>()) A->setEnabled(false);
    return;
  }
  const bool B = CurrentLayerIsBackground();
  const bool Lk = CurrentLayerLockedOrHidden();
  const bool N = CurrentLayerNotBitmap();
  const bool T = CurrentLayerIsText();
  const bool A = F->HasAlpha();
  const TBitmap* Bkg = F->LeFond();
  const TLayerItem* Below = List()->GetItem(Img()->LayerIndex() - 1);
  // Merging down needs a visible, unlocked bitmap directly below.
  const bool BelowOk = Below && Below->LayerType == TLayerType::ltBitmap && Below->Visible && !Below->Locked;
  // setChecked emits toggled, not triggered, so showing the state here does not run the commands
  // connected to triggered in CreateLayerPopup.
  if (auto* V = Popup->findChild<QAction*>(QStringLiteral("PopCalqueVisible"))) V->setChecked(L->Visible);
  if (auto* V = Popup->findChild<QAction*>(QStringLiteral("PopCalqueVerrou"))) V->setChecked(L->Locked);
  // Both stay enabled on a hidden or locked layer, since they are the way to show or unlock it
  // again.
  SetPop(Popup, "PopCalqueVisible", true);
  SetPop(Popup, "PopCalqueVerrou", true);
  SetPop(Popup, "PopCalqueRenommer", !B);
  SetPop(Popup, "PopCalqueOptions", !Lk && (!B || A));
  SetPop(Popup, "PopCalqueSupprimer", !B && !L->Locked);
  SetPop(Popup, "PopCalqueParams", !B && !Lk && (!N || T));
  SetPop(Popup, "PopCalqueRedim", !B && !Lk && (!N || T));
  SetPop(Popup, "PopCalqueDupliquer", Bkg && !Bkg->Transparent && F->Mode16M());
  SetPop(Popup, "PopCalqueDistort", !B && !Lk && !N);
  SetPop(Popup, "PopCalqueTransformParams", !B && !Lk && !N);
  SetPop(Popup, "PopCalqueTxtToCalque", T && !Lk);
  SetPop(Popup, "PopCalqueFusionOmbre", !B && !Lk && !N && L->ShadowInfos.DrawShadow);
  SetPop(Popup, "PopCalqueFusionPrev", !B && !Lk && BelowOk);
  SetPop(Popup, "PopCalqueEditAlpha", !Lk && !N && A);
  SetPop(Popup, "PopEditionCollageAlpha", !Lk && !N && A && ::CollagePossible(true));
  // Reordering takes the background and at least two layers above it.
  if (auto* Ordre = Popup->findChild<QMenu*>(QStringLiteral("PopCalqueOrdre")))
    Ordre->menuAction()->setEnabled(List()->Count() >= 3 && !B);
  // Comes after the SetPop calls, which would otherwise enable again what it disables.
  DisableUnbound(F, Popup, PopCalqueItems, std::size(PopCalqueItems));
}

QMenu* CreateLayerPopup(TMainForm* F) {
  QMenu* Pop = MakePopup(F, "PopCalque", PopCalqueItems, std::size(PopCalqueItems));
  // Visible and locked are ticks of the layer's own.
  for (const bool Visible : {true, false}) {
    QAction* A =
        Pop->findChild<QAction*>(Visible ? QStringLiteral("PopCalqueVisible") : QStringLiteral("PopCalqueVerrou"));
    A->setCheckable(true);
    // These two have no twin in the Layer menu, so the popup's action itself is handed over as the
    // command's item.
    QObject::connect(A, &QAction::triggered, F, [F, A] { OpenCommand(F, A->objectName(), A); });
  }
  QMenu* Ordre = Pop->addMenu(QString());
  Ordre->setObjectName(QStringLiteral("PopCalqueOrdre"));
  ShowCaptionOf(Ordre->menuAction(), "MenuCalqueOrdre");
  for (int I = 0; I < 4; ++I) {
    QAction* A = Ordre->addAction(QString());
    // The items are added in the table's order, on which the position test of MenuCalqueOrdreState
    // depends.
    A->setObjectName(QString::fromLatin1(OrderItems[I][0]));
    ShowCaptionOf(A, OrderItems[I][1]);
    // Run as the Layer menu's item would be.
    QObject::connect(A, &QAction::triggered, F, [F, I] {
      OpenCommand(F, QString::fromLatin1(OrderItems[I][1]), F->MenuItem(OrderItems[I][1]));
    });
  }
  QObject::connect(Ordre, &QMenu::aboutToShow, F, [Ordre] { MenuCalqueOrdreState(Ordre); });
  QObject::connect(Pop, &QMenu::aboutToShow, F, [F, Pop] { PopCalquePopup(F, Pop); });
  return Pop;
}

void CreateLayerCommands(TMainForm* F) {
  F->BindCommand("MenuCalqueEditAlpha", [F] { MenuCalqueEditAlphaClick(F); });
  F->BindCommand("MenuCalqueOuvrir", [F] { OuvrirCalque(F, QString()); });
  // The record is handed the file's picture: opening it by its name asks for the file too.
  SetItemOpener(OpenLayerRecord.Item, [](TMainForm* M, QObject*) { OuvrirCalque(M, QString()); });

  // Only while a main window lives: without one, captions show as stored.
  if (!OnGetLayerCaption)
    OnGetLayerCaption = [](TLayerItem* Item, QString& Caption) {
      if (MainForm) ImageGetLayerCaption(Item, Caption);
    };
  // The returned pointer is not kept: the image window finds the popup among the main window's
  // children by its object name.
  CreateLayerPopup(F);
}

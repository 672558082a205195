/*
 * Carries out the Selection menu's commands on the active image's selection frame, which Frame()
 * fetches and which is null when no image is open. Commands that rebuild the frame hide it with
 * MasquerSelection, set its shape and rectangle, then call AfficherSelection, so whatever depends
 * on the old visible state has to be read first. The combine keys take another path: AppKeyDown
 * sets CombineSelMode, CombineSelecting copies it to CurrentCombineSel when a band starts and
 * merges the drawn shape when it ends, and EndCombineSelMode clears both.
 * CreateSelectionMenuCommands ties the handlers to the menu items.
 */
#include "shell/SelectionMenu.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <cmath>

#include "commands/CommandRunner.h"
#include "controls/FoncUtils.h"
#include "controls/LibLang.h"
#include "controls/MyMsgDlg.h"
#include "dialogs/selection/OptSel.h"
#include "document/MyGraphic.h"
#include "texts/TextStore.h"
#include "files/BmpOE2.h"
#include "pixel/ImgUtils24.h"
#include "pixel/IntGeometry.h"
#include "pixel/Mask24.h"
#include "pixel/Polygon24.h"
#include "pixel/RectUtils.h"
#include "platform/Arith.h"
#include "platform/Exceptions.h"
#include "shell/Commun.h"
#include "shell/LayerCommands.h"
#include "shell/Popups.h"
#include "shell/Main.h"
#include "document/SelectionMask.h"
#include "shell/ShellParts.h"
#include "shell/StatusPanel.h"
#include "tools/Outils.h"
#include "view/MyImageLayeredView.h"
#include "view/SelectionControl.h"

// Filled by MenuSelCopierClick and read by MenuSelCollerClick. It belongs to no image, so a shape
// copied in one can be pasted in another.
TMemSel MemorizedSelection;
int SelFileCounter = 1;
int CombineSelMode = 0;
int CurrentCombineSel = 0;

void ResetSelectionMenuState() {
  MemorizedSelection = TMemSel();
  SelFileCounter = 1;
  CombineSelMode = 0;
  CurrentCombineSel = 0;
}

namespace {

TRect ImageRect(TMainForm* F) {
  const TBitmap* B = F->LeFond();
  return B ? TRect(0, 0, B->Width(), B->Height()) : TRect();
}

// Callers must test for null, or be reached only from code that has already done so, as
// PlaceStoredRect is.
TSelectionControl* Frame(TMainForm* F) { return F->UneImage() ? ActiveImageForm()->Sel : nullptr; }

// Whether to keep the shown selection's rectangle; without a shown selection, no.
bool KeepCurrentSize(TMainForm* F) {
  if (!F->SelVisible()) return false;
  return ShowMsgDlg(GetTrDlgSel1, mtConfirmation, mbYes | mbNo, QString()) == mrYes;
}

// The frame takes the stored rectangle R: where it was when it fits and Stored allows,
// else centred in the visible area, scaled down to fit the image first when too large.
void PlaceStoredRect(TMainForm* F, TRect R, bool Stored) {
  TSelectionControl* S = Frame(F);
  const TRect I = ImageRect(F);
  const int W = I.Width(), H = I.Height();
  // In an 800 x 600 image, a copied rectangle from 700 to 900 across fails this test but is only
  // 200 wide, so it is centred at its own size instead.
  if (Stored && R.Right <= W && R.Bottom <= H && R.Left >= 0 && R.Top >= 0) {
    S->SetBmpSelRect(R);
    return;
  }
  if (R.Width() <= W && R.Height() <= H) {
    CentrerSel(F, R);
    return;
  }
  int NW = R.Width(), NH = R.Height();
  FitSizeInto(NW, NH, W, H);
  // A traced shape has its outline rescaled before the frame takes the smaller size. The rectangle
  // returned in Traced is not used, since the frame is placed from NW and NH.
  if (S->Shape() == TMyShape::ssBitmap) {
    TRect Traced;
    S->ShapeManager()->ScaleEx(NW, NH, Traced);
  }
  CentrerSel(F, TRect(0, 0, NW, NH));
}

// The selection file messages are off while a file dialog (whose preview reads shape
// files) is shown.
struct TShapeMessagesOff {
  // Initialised before the constructor's body runs, so it holds the value found on entry. The
  // destructor puts that value back when the scope ends, also when an exception ends it.
  bool Old = ShapeSettings.ShowShapeErrors;
  TShapeMessagesOff() { ShapeSettings.ShowShapeErrors = false; }
  ~TShapeMessagesOff() { ShapeSettings.ShowShapeErrors = Old; }
};

}  // namespace

// --- Frame services.

void AfficherSelection(TMainForm* F) {
  TSelectionControl* S = Frame(F);
  if (!S) return;
  if (ShellPartInstalled<IToolsPalettePart>())
    ShellPart<IToolsPalettePart>().SelectTool(0);
  else
    ShellPart<IToolsPalettePart>().MajCurseurImage();
  S->SetTransparent(false);
  S->SetShowBorder(true);
  ActiveImageForm()->View->SetSelectionMode(TSelMode::smShape);
  SetSelectionButtonHint(F, true);
  // Worked out from the shape at each showing. ChangerForme relies on this and shows the frame
  // again when it leaves a traced shape.
  S->CanResizeSel = S->Shape() != TMyShape::ssBitmap;
  S->setVisible(true);
  ActiveImageForm()->UneSelection = true;
  ShellPart<IMainToolbarPart>().EnableSelectionButton(true);
  F->AfficherInfosSelection(S->BmpSelRect());
  F->FlagBtnSelUndo = false;
  F->MajMenus();
}

void SetSelectionButtonHint(TMainForm* F, bool Shown) {
  QAction* Button = F->MenuItem("BtnSelection");
  if (!Button) return;
  QString Hint = Shown ? GetTrMnuSelHide : GetTrMnuSelShow;
  // An empty caption from the text store falls back to the built-in French one, so the button is
  // not left with an empty hint.
  if (Hint.isEmpty()) Hint = Shown ? QStringLiteral("Masquer la sélection") : QStringLiteral("Afficher la sélection");
  Button->setToolTip(CleanMenuCaption(Hint));
  if (F->AddShortcut) AppendShortcutHint(Button, F->MenuItem("MenuSelSelection"), QString());
}

TRect SelectionDefaut(TMainForm* F) {
  if (!F->UneImage()) return TRect();
  TMyImageLayeredView* V = ActiveImageForm()->View;
  TRect C = V->ImgVisibleRect();
  // A tenth of the smaller side comes off each edge: a visible area of 500 x 300 gives D = 30 and
  // leaves 440 x 240. The inset is made in window pixels, before the conversion to image pixels.
  const int D = std::min(C.Width(), C.Height()) / 10;
  InflateRect(C, -D, -D);
  TRect R = V->ClientToBmp(C);
  // R is both input and output here: it is cut to the image, and the fallback replaces it when the
  // two do not meet.
  if (!IntersectRect(R, R, ImageRect(F))) {
    // Nothing on the screen: the whole image inset the same way.
    const TRect I = ImageRect(F);
    const int E = std::min(I.Width(), I.Height()) / 10;
    R = TRect(E, E, I.Right - E, I.Bottom - E);
  }
  return R;
}

void CentrerSel(TMainForm* F, const TRect& R) {
  if (TSelectionControl* S = Frame(F)) S->SetBmpSelRect(CenterInVisibleArea(R));
}

// The longer side is kept and the other computed from it, with Ratio read as long side to short
// side. An upright rectangle therefore stays upright: 100 x 300 with 1.5 becomes 200 x 300. A
// square takes the upright branch. A ratio of zero or less returns R as it came, which also keeps
// zero out of the divisions.
TRect CalcRatioSelRect(double Ratio, TRect R, int W, int H) {
  if (Ratio <= 0) return R;
  const int w = R.Width(), h = R.Height();
  int w2, h2;
  if (h < w) {
    h2 = Round(w / Ratio);
    // When the computed side exceeds the background it takes the limit, and the kept side is
    // worked out again from it. A width of 400 at ratio 2 asks for a height of 200; with H = 150
    // the result is 300 x 150.
    if (h2 > H) {
      h2 = H;
      w2 = Round(H * Ratio);
    } else {
      w2 = w;
    }
  } else {
    w2 = Round(h / Ratio);
    if (w2 > W) {
      w2 = W;
      h2 = Round(W * Ratio);
    } else {
      h2 = h;
    }
  }
  TRect Result(R.Left, R.Top, R.Left + w2, R.Top + h2);
  // The branches above check only the computed side against the background. The other side, or the
  // position, may still reach outside, and this step settles both.
  MoveRectInside(Result, TRect(0, 0, W, H), true);
  return Result;
}

void ChangerForme(TMainForm* F, TMyShape Shape, bool MultiLine, int Target) {
  if (!F->UneImage()) return;
  // Target 2 stops after the rubber band's settings, 1 skips straight to the frame, and 0 goes
  // through both halves.
  if (Target == 0 || Target == 2) {
    ActiveImageForm()->View->SetSelShape(Shape);
    ActiveImageForm()->View->MultiLine = MultiLine;
    ShellPart<IToolsPalettePart>().MajCurseurImage();
    if (Target == 2) return;
  }
  TSelectionControl* S = Frame(F);
  // Read before SetShape, because the test needs the old shape. Only a visible traced frame has to
  // be shown again, to become resizable.
  const bool ShowAgain = S->Visible() && S->Shape() == TMyShape::ssBitmap;
  S->SetShape(Shape);
  // The points belonged to the former shape and would not describe the new one.
  S->ShapeManager()->Clear();
  if (ShowAgain) AfficherSelection(F);
}

// --- Menu commands.

void MenuSelAdapterClick(TMainForm* F, int Kind) {
  TSelectionControl* S = Frame(F);
  // Traced shapes are left alone: changing the ratio would distort their outline.
  if (!S || S->Shape() == TMyShape::ssBitmap) return;
  const TRect I = ImageRect(F);
  TRect R = S->BmpSelRect();
  MoveRectInside(R, I, true);
  F->MasquerSelection();
  if (Kind < 0) {
    R = SquareRect(R, true, true);
  } else {
    static const double Ratios[] = {2.0, 1.5, 4.0 / 3.0, 16.0 / 9.0};
    // Remains 1, giving a square, if Kind asks for the screen's ratio and no primary screen is
    // found.
    double Ratio = 1;
    if (Kind <= 3) {
      Ratio = Ratios[Kind];
    } else if (const QScreen* Sc = QGuiApplication::primaryScreen()) {
      // The cast avoids integer division, and the lower bound of 1 avoids dividing by zero. A 1920
      // x 1080 screen gives about 1.78.
      Ratio = double(Sc->size().width()) / std::max(1, Sc->size().height());
    }
    R = CalcRatioSelRect(Ratio, R, I.Width(), I.Height());
  }
  S->SetBmpSelRect(R);
  S->AspectRatio = true;
  AfficherSelection(F);
}

void MenuSelCentreClick(TMainForm* F, int Tag) {
  TSelectionControl* S = Frame(F);
  if (!S) return;
  TRect R = S->BmpSelRect();
  // A Tag other than 2 or 3 centres both ways. Only the position changes, so the frame need not be
  // hidden first.
  AlignRectInRect(R, ImageRect(F), Tag == 2 ? TPosition::poCenterHorz : Tag == 3 ? TPosition::poCenterVert : TPosition::poCenter);
  S->SetBmpSelRect(R);
  F->AfficherInfosSelection(R);
}

// Turns the current layer's mask into a selection. With no mask, an empty one or an entirely black
// one, the layer's whole rectangle is selected. Otherwise the mask's outline is traced straight
// into the frame's own shape manager and the shape becomes ssBitmap.
void MenuSelCalqueClick(TMainForm* F) {
  TSelectionControl* S = Frame(F);
  TLayerItem* L = F->CurrentLayer();
  if (!S || !L) return;
  F->MasquerSelection();
  TBitmap* Mask = L->Mask();
  bool Opaque = !Mask || Mask->Empty();
  if (!Opaque) {
    const TRect Any = GetAutoCropRect(Mask, 0, clBlack);
    Opaque = Any.IsEmpty();  // nothing but black: fully opaque
  }
  if (Opaque) {
    S->SetShape(TMyShape::ssRect);
    S->SetBmpSelRect(L->BoundsRect());
  } else {
    TRect B = S->ShapeManager()->MaskToPoints(Mask, 254);
    // When the trace finds nothing, the command ends here with the frame hidden.
    if (B.IsEmpty()) return;
    S->SetShape(TMyShape::ssBitmap);
    // The trace is measured in the layer's own pixels, while the frame works in image pixels.
    S->SetBmpSelRect(F->Image()->LayerToBmp(B));
  }
  S->SetInvert(false);
  AfficherSelection(F);
}

void MenuSelReperesClick(TMainForm* F) {
  if (TSelectionControl* S = Frame(F)) S->SetShowBounds(!S->ShowBounds());
}

void MenuSelAnimerClick(TMainForm* F) {
  if (TSelectionControl* S = Frame(F)) S->SetAnimated(!S->Animated());
}

void PopSelRatioClick(TMainForm* F) {
  if (TSelectionControl* S = Frame(F)) S->AspectRatio = !S->AspectRatio;
}

void MenuSelNouvelleFormeClick(TMainForm* F, TMyShape Shape, bool FromImagePopup) {
  if (!FromImagePopup && F->SelVisible())
    ChangerForme(F, Shape, false, 1);
  else
    ChangerForme(F, Shape, true, 2);
}

void MenuSelLissageClick(TMainForm* F, int Tag) {
  SelectionSmoothing = std::clamp(Tag, 0, 2);
  static const char* const Names[] = {"MenuSelAucunLissage", "MenuSelLisser", "MenuSelContourProgressif",
                                      "PopSelAucunLissage",  "PopSelLisser",  "PopSelContourProgressif"};
  // The table holds the same three choices twice, once for each menu, so I % 3 is the choice:
  // smoothing 1 checks entries 1 and 4 and unchecks the others. Names that are not found are
  // skipped.
  for (int I = 0; I < 6; ++I)
    if (auto* A = F->findChild<QAction*>(QString::fromLatin1(Names[I]))) {
      A->setCheckable(true);
      A->setChecked(I % 3 == SelectionSmoothing);
    }
}

void MenuTransformClick(TMainForm* F, int Tag, bool FromPopup, const QString& Caption) {
  TSelectionControl* S = Frame(F);
  if (!S || Tag < 0 || Tag > 4) return;
  if (FromPopup) {
    TMyImageLayered* Img = F->Image();
    // The layer count is kept to tell whether SelectionToNewLayer added a layer. If it did not, no
    // tool is selected and no undo step is prepared.
    const int Count = Img->Layers()->Count();
    // This call takes the transformation counted from 1, so Tag 0 to 4 is passed as 1 to 5.
    SelectionToNewLayer(NextLayerName(), Tag + 1);
    if (Img->Layers()->Count() > Count) {
      // The new layer can be moved at once.
      ShellPart<IToolsPalettePart>().SelectTool(13);
      TCommandRunner().PrepareStep(TModifInfo::miCreateLayer, Caption);
      F->RefreshBitmap();
      F->MajMenus();
    }
  }
  // Runs for the menu and the popup alike. From the popup it turns the frame in step with the new
  // layer.
  S->Transform(Tag);
  if (S->Visible()) F->AfficherInfosSelection(S->BmpSelRect());
}

void MenuSelModeClick(TMainForm* F) {
  const bool FromCentre = F->UneImage() && ActiveImageForm()->View->OriginCenter;
  for (int Item = 1; Item <= 2; ++Item)
    if (QAction* A = F->MenuItem(QStringLiteral("MenuSelMode%1").arg(Item))) {
      A->setCheckable(true);
      // Compares two booleans: item 2 is checked when drawing starts from the centre, and item 1
      // otherwise, including when no image is open.
      A->setChecked((Item == 2) == FromCentre);
    }
}

void MenuSelMode1Click(TMainForm* F, bool FromCentre) {
  if (!F->UneImage()) return;
  ActiveImageForm()->View->OriginCenter = FromCentre;
  MenuSelModeClick(F);
}

// --- Selection shapes apart from the image.

void MenuSelCopierClick(TMainForm* F) {
  TSelectionControl* S = Frame(F);
  if (!S || !S->Visible()) return;
  // Paste and ShapeCopiedTest take a value of 0 or more to mean that a shape has been copied.
  MemorizedSelection.Flag = static_cast<int>(S->Shape());
  MemorizedSelection.SelBounds = S->BmpSelRect();
  // For other shapes PointsData may still hold points from an earlier copy. That does no harm,
  // because paste reads them only for these same two shapes.
  if (S->Shape() == TMyShape::ssPolygon || S->Shape() == TMyShape::ssBitmap) S->ShapeManager()->GetPoints(MemorizedSelection.PointsData, true);
  F->MajMenus();
}

void MenuSelCollerClick(TMainForm* F) {
  TSelectionControl* S = Frame(F);
  if (!S || MemorizedSelection.Flag < 0) return;
  // The question and the current rectangle come before MasquerSelection: with the frame hidden,
  // KeepCurrentSize would return false without asking.
  const bool Keep = KeepCurrentSize(F);
  const TRect Current = S->BmpSelRect();
  F->MasquerSelection();
  const TMyShape Shape = static_cast<TMyShape>(MemorizedSelection.Flag);
  S->SetShape(Shape);
  if (Shape == TMyShape::ssPolygon || Shape == TMyShape::ssBitmap) S->ShapeManager()->SetPoints(MemorizedSelection.PointsData);
  if (Keep)
    S->SetBmpSelRect(Current);
  else
    PlaceStoredRect(F, MemorizedSelection.SelBounds, true);
  AfficherSelection(F);
}

void MenuSelEnregistrerClick(TMainForm* F) {
  TSelectionControl* S = Frame(F);
  if (!S || !S->Visible()) return;
  // The number has at least two digits: 1 gives 01, and 100 stays 100.
  const QString Default = QString(GetTrLblSelFileName) + QString::asprintf("%02d", SelFileCounter) + QStringLiteral(".gws");
  QString Name;
  {
    // The inner block ends this guard as soon as the dialog closes, so the message setting is
    // restored before the file is written.
    TShapeMessagesOff Off;
    Name = SaveTypeDialog(Default, LibSelectionFileDesc, F->SelDir(), TMainServices::TitreMenu(F->MenuItem("MenuSelEnregistrer")));
  }
  if (Name.isEmpty()) return;
  // Counted once a name is chosen, even if writing then fails. Cancelling the dialog leaves the
  // number as it was.
  ++SelFileCounter;
  try {
    S->ShapeManager()->SaveToFile(Name, S->Shape(), S->BmpSelRect());
  } catch (const std::exception& E) {
    ShowMsgDlg(WithCause(LibShpMsgStreamError, E), mtError, mbOK, QString());
  }
}

void ChargerForme(TMainForm* F, const QString& FileNameOrExt) {
  TSelectionControl* S = Frame(F);
  if (!S) return;
  QString Name = FileNameOrExt;
  if (Name.startsWith(u'.')) {
    TShapeMessagesOff Off;
    Name = OpenTypeDialog(Name, LibSelectionFileDesc, F->SelDir(), TMainServices::TitreMenu(F->MenuItem("MenuSelCharger")));
  }
  if (Name.isEmpty()) return;
  const bool Keep = KeepCurrentSize(F);
  const TRect Current = S->BmpSelRect();
  // The file is read apart: a damaged one leaves the selection as it was.
  TShapeManager Loaded;
  TMyShape Shape = TMyShape::ssRect;
  TRect Bounds;
  bool Ok = false;
  {
    TActionGuard Busy(F);
    try {
      // Only locals are filled here. The frame has not been touched yet, so both the exception and
      // a false result can simply return.
      Ok = Loaded.LoadFromFile(Name, Shape, Bounds);
    } catch (const std::exception&) {
      ShowMsgDlg(LibShpMsgStreamError, mtError, mbOK, QString());
      return;
    }
  }
  if (!Ok) return;
  // The file may hold a shape of any extent up to the readers' limit, the image sets
  // what it can need: a larger bitmap shape is traced again at the image's size first.
  if (Shape == TMyShape::ssBitmap) {
    const TRect I = ImageRect(F);
    TActionGuard Busy(F);
    Loaded.FitBitmapShape(I.Width(), I.Height());
  }
  // The shape is now known to be readable, so the old frame can be given up. The points are copied
  // from Loaded, which ends with this function.
  F->MasquerSelection();
  S->SetShape(Shape);
  S->ShapeManager()->Assign(&Loaded);
  // Unlike a paste, a loaded shape does not return to its stored position: PlaceStoredRect
  // receives false and centres it.
  if (Keep)
    S->SetBmpSelRect(Current);
  else
    PlaceStoredRect(F, Bounds, false);
  S->SetInvert(false);
  S->AspectRatio = true;
  AfficherSelection(F);
}

// --- The shape submenus.

namespace {
// The Selection menu's shape items and the shape each stands for.
const struct {
  const char* Name;
  // The numbers in the names do not always match: MenuSelTriangle3 stands for ssTriangle2, and
  // MenuSelTriangle2 for ssTriangle3.
  TMyShape Shape;
} ShapeMenuItems[] = {{"MenuSelRect", TMyShape::ssRect},           {"MenuSelEllipse", TMyShape::ssEllipse},
                      {"MenuSelRoundRect", TMyShape::ssRoundRect}, {"MenuSelLosange", TMyShape::ssLosange},
                      {"MenuSelTriangle1", TMyShape::ssTriangle1}, {"MenuSelTriangle3", TMyShape::ssTriangle2},
                      {"MenuSelTriangle2", TMyShape::ssTriangle3}, {"MenuSelTriangle4", TMyShape::ssTriangle4},
                      {"MenuSelPolygone", TMyShape::ssPolygon}};
}  // namespace

void MenuSelRoundRectDivisorClick(TMainForm* F) {
  for (int Item = 1; Item <= 3; ++Item)
    if (QAction* A = F->MenuItem(QStringLiteral("MenuSelRoundRectDivisor%1").arg(Item))) {
      A->setCheckable(true);
      // Items 1, 2 and 3 stand for divisors 4, 3 and 2. CreateSelectionMenuCommands binds them by
      // the same 5 - Item rule, so the two must change together.
      A->setChecked(ShapeSettings.CornerDivisor == 5 - Item);
    }
}

void MenuSelRoundRectDivisor1Click(TMainForm* F, int Divisor) {
  // The shown frame is built again with the new corners.
  const bool Shown = F->SelVisible();
  if (Shown) F->MasquerSelection();
  // Both copies: the selection outlines' and the drawing's.
  ShapeSettings.CornerDivisor = Divisor;
  SetRoundRectDivisor(Divisor);
  if (Shown) AfficherSelection(F);
}

void UpdateShapeMenu(TMainForm* F, QMenu* Menu, bool FromImagePopup) {
  if (!Menu) return;
  TMyShape Reference = TMyShape::ssRect;
  bool PolygonAllowed = true;
  if (!FromImagePopup && F->SelVisible()) {
    const TSelectionControl* S = Frame(F);
    Reference = S->Shape();
    // With a frame shown, the polygon is offered only if the frame has points and is not a traced
    // shape.
    PolygonAllowed = S->ShapeManager()->PointsCount() > 0 && Reference != TMyShape::ssBitmap;
  } else if (F->UneImage()) {
    Reference = ActiveImageForm()->View->SelShape();
  }
  QAction* Last = nullptr;
  for (QAction* A : Menu->actions()) {
    // Shape items are recognised by the data that CreateSelectionMenuCommands gives them;
    // separators and other entries keep their state.
    if (A->isSeparator() || !A->data().isValid()) continue;
    const bool Current = A->data().toInt() == static_cast<int>(Reference);
    A->setCheckable(true);
    A->setChecked(Current);
    A->setEnabled(!Current);
    Last = A;
  }
  // The polygon is found by position, as the last item with data. A shape item added after it in
  // the menu would be disabled in its place.
  if (Last && !PolygonAllowed) Last->setEnabled(false);
}

// --- The combine keys.

void SetCombineSelMode(TMainForm* F, int Key) {
  const char* Suffix = nullptr;
  switch (Key) {
    case Qt::Key_Control: CombineSelMode = 1; Suffix = " (+)"; break;
    case Qt::Key_Alt: CombineSelMode = 2; Suffix = " (-)"; break;
    default: return;
  }
  // The Selection menu's caption, cleaned, then the mode's sign.
  const QMenu* Menu = F->SubMenu("MenuSelection");
  const QString Caption = Menu ? TMainForm::TitreMenu(Menu->menuAction()) : QStringLiteral("Sélection");
  F->StatusPanels[0]->SetText(Caption + QString::fromLatin1(Suffix));
  ShellPart<IToolsPalettePart>().VerifierSelModeEtPopup();
}

void EndCombineSelMode(TMainForm* F) {
  // Releasing a key with no mode on must not overwrite the status text, so nothing happens then.
  if (CombineSelMode == 0 && CurrentCombineSel == 0) return;
  CombineSelMode = 0;
  CurrentCombineSel = 0;
  F->StatusPanels[0]->SetText(GetTrStaReady);
  ShellPart<IToolsPalettePart>().VerifierSelModeEtPopup();
}

namespace {
bool SelectionToolCurrent() {
  // The selection tool or the magic wand; without a palette the image's drag always
  // draws a selection.
  return !OutilsForm || OutilsForm->IsAllSelectTool();
}
bool IsCombineKey(int Key) { return Key == Qt::Key_Control || Key == Qt::Key_Alt; }
}  // namespace

void AppKeyDown(TMainForm* F, int Key) {
  if (!F->UneImage()) return;
  TMyImageLayeredView* V = ActiveImageForm()->View;
  if (V->Selecting()) {
    // While a rubber band is drawn only Space acts: it pauses the band, so that the view
    // can be scrolled with a drag meanwhile.
    if (Key != Qt::Key_Space) return;
    V->SetPaused(true);
    ShellPart<IToolsPalettePart>().MajCurseurImage();
    return;
  }
  // Outside a rubber band, keys count only while the mouse is over the active image.
  if (!F->MouseOverActiveImage()) return;
  if (Key == Qt::Key_Space) {
    ShellPart<IToolsPalettePart>().MajCurseurImage();
    return;
  }
  if (!IsCombineKey(Key)) return;
  // Adding and subtracting need a shown selection to start from, and a tool whose drag draws a
  // selection.
  if (F->SelVisible() && SelectionToolCurrent()) {
    SetCombineSelMode(F, Key);
    if (Key == Qt::Key_Control) ShellPart<IToolsPalettePart>().MajCurseurImage();
  }
}

void AppKeyUp(TMainForm* F, int Key) {
  if (!F->UneImage()) return;
  TMyImageLayeredView* V = ActiveImageForm()->View;
  if (V->Selecting()) {
    if (Key != Qt::Key_Space) return;
    // The drag that scrolled the paused band ends here; the band follows the mouse again.
    if (OutilsForm && OutilsForm->Scrolling()) OutilsForm->FinScroll(0, 0);
    V->SetPaused(false);
    ShellPart<IToolsPalettePart>().MajCurseurImage();
    return;
  }
  // There is no test of the mouse position, unlike in AppKeyDown: a mode begun over the image must
  // end even after the mouse has left it. This line is not reached while a band is being drawn, so
  // releasing the key early does not cancel that band's mode.
  if (IsCombineKey(Key)) EndCombineSelMode(F);
  if (Key == Qt::Key_Control || Key == Qt::Key_Space) ShellPart<IToolsPalettePart>().MajCurseurImage();
}

bool CombineSelecting(TMainForm* F, TNewImgForm* Doc, const TRect& R, int Option) {
  if (Doc != ActiveImageForm()) return false;
  TMyImageLayeredView* V = Doc->View;
  if (Option == static_cast<int>(TSelOption::soStart)) {
    // The mode is fixed for the whole band here, and only if the view is in shape selection mode;
    // otherwise the band is an ordinary one.
    CurrentCombineSel = V->SelectionMode() == TSelMode::smShape ? CombineSelMode : 0;
    // The comma expression calls EnableHint and then yields true. When no mode is on, && skips it,
    // so the hints are left alone and the result is false.
    return CurrentCombineSel != 0 && (EnableHint(F, false, true, false), true);
  }
  if (CurrentCombineSel == 0) return false;
  // Movement is reported as not handled, and the mode is kept for the end of the band.
  if (Option == static_cast<int>(TSelOption::soChanging)) return false;
  if (Option == static_cast<int>(TSelOption::soNoValid)) {
    EndCombineSelMode(F);
    EnableHint(F, true, true, false);
    return true;
  }
  if (Option != static_cast<int>(TSelOption::soEnd)) return false;
  const TRect NewRect = V->ClientToBmp(R);
  // Taken before MasquerSelection, so that it describes the selection while it is still shown.
  TSelMaskTarget T = ActiveSelMaskTarget(F);
  // Only a polygon band passes points of its own. For other shapes this is null, and the shape
  // kind and NewRect describe what was drawn.
  TShapeManager* Drawn = (V->SelShape() == TMyShape::ssPolygon) ? V->ShapeManager() : nullptr;
  F->MasquerSelection();
  // Mode 1 adds the drawn shape to the selection, mode 2 takes it away.
  const TRect Result = CombineSelectionShape(T, Drawn, V->SelShape(), NewRect, CurrentCombineSel == 2);
  // An empty result, such as a selection taken away entirely, leaves the frame hidden.
  if (!Result.IsEmpty() && Result.Right > Result.Left) {
    Doc->Sel->SetBmpSelRect(Result);
    AfficherSelection(F);
  }
  EndCombineSelMode(F);
  EnableHint(F, true, true, false);
  return true;
}

void CreateSelectionMenuCommands(TMainForm* F) {
  // Gives the form a way to ask whether there is a shape to paste.
  F->ShapeCopiedTest = [] { return MemorizedSelection.Flag >= 0; };
  F->BindCommand("MenuSelCalque", [F] { MenuSelCalqueClick(F); });
  F->BindCommand("MenuSelCopier", [F] { MenuSelCopierClick(F); });
  F->BindCommand("MenuSelColler", [F] { MenuSelCollerClick(F); });
  F->BindCommand("MenuSelEnregistrer", [F] { MenuSelEnregistrerClick(F); });
  F->BindCommand("MenuSelCharger", [F] { ChargerForme(F, QStringLiteral(".gws")); });
  F->BindCommand("MenuSelReperes", [F] { MenuSelReperesClick(F); });
  F->BindCommand("MenuSelAnimer", [F] { MenuSelAnimerClick(F); });
  F->BindCommand("MenuSelRatio", [F] { PopSelRatioClick(F); });
  // Grow and shrink: a dialog over a shown selection, titled by its item.
  for (const bool Shrink : {false, true}) {
    // Name points to a string literal, which lasts as long as the program, so the command can keep
    // the bare pointer.
    const char* Name = Shrink ? "MenuSelContracter" : "MenuSelDilater";
    F->BindCommand(Name, [F, Name, Shrink](QObject* Sender) {
      if (!F->UneImage() || !F->SelVisible() || !F->ActionPossible(Sender)) return;
      ::MenuSelModifClick(ServicesContext(F), Shrink, TMainForm::TitreMenu(F->MenuItem(Name)));
    });
  }
  // The ratio items: the square, four formats and the screen's.
  const char* const Adapt[][2] = {{"MenuSelAdapter0", "Carré"},        {"MenuSelAdapter1", "Format 2:1"},
                                  {"MenuSelAdapter2", "Format 3:2"},   {"MenuSelAdapter3", "Format 4:3"},
                                  {"MenuSelAdapter4", "Format 16:9"},  {"MenuSelAdapterEcran", "Adapter à l'écran"}};
  for (int I = 0; I < 6; ++I) {
    if (QAction* A = F->MenuItem(Adapt[I][0])) A->setText(QString::fromUtf8(Adapt[I][1]));
    // I - 1 turns the table's order into Kind: entry 0 gives -1 for the square, and entry 5 gives
    // 4 for the screen.
    F->BindCommand(Adapt[I][0], [F, I] { MenuSelAdapterClick(F, I - 1); });
  }
  // The Latin-1 name is a temporary that lives only until the BindCommand call ends.
  for (int Tag = 1; Tag <= 3; ++Tag)
    F->BindCommand(QStringLiteral("MenuSelCentre%1").arg(Tag).toLatin1().constData(),
                   [F, Tag] { MenuSelCentreClick(F, Tag); });
  for (const auto& S : ShapeMenuItems) {
    const TMyShape Shape = S.Shape;
    F->BindCommand(S.Name, [F, Shape] { MenuSelNouvelleFormeClick(F, Shape, false); });
    // UpdateShapeMenu compares this number with the current shape to check and disable the
    // matching item.
    if (QAction* A = F->MenuItem(S.Name)) A->setData(static_cast<int>(Shape));
  }
  // "Faible", "Moyen" and the strongest rounding: divisors 4, 3 and 2.
  for (int Item = 1; Item <= 3; ++Item)
    F->BindCommand(QStringLiteral("MenuSelRoundRectDivisor%1").arg(Item).toLatin1().constData(),
                   [F, Item] { MenuSelRoundRectDivisor1Click(F, 5 - Item); });
  // The check marks are brought up to date each time the submenu opens. Passing F as the context
  // ends the connection when F is destroyed.
  if (QMenu* Corners = F->SubMenu("MenuSelRoundRectDivisor"))
    QObject::connect(Corners, &QMenu::aboutToShow, F, [F] { MenuSelRoundRectDivisorClick(F); });
  if (QMenu* Forme = F->SubMenu("MenuSelForme"))
    QObject::connect(Forme, &QMenu::aboutToShow, F, [F, Forme] { UpdateShapeMenu(F, Forme, false); });
  // Selection > Transformation: the frame's shape flips or turns.
  const char* const Transforms[] = {"MenuTransformSymHoriz", "MenuTransformSymVerti", "MenuTransform90h",
                                    "MenuTransform90a", "MenuTransform180"};
  // The table's order is the Tag order of MenuTransformClick, so entries cannot be moved freely:
  // entry 4 is the half turn.
  for (int Tag = 0; Tag < 5; ++Tag) {
    QAction* Item = F->MenuItem(Transforms[Tag]);
    F->BindCommand(Transforms[Tag], [F, Tag, Item] { MenuTransformClick(F, Tag, false, TMainForm::TitreMenu(Item)); });
  }
  F->BindCommand("MenuSelMode1", [F] { MenuSelMode1Click(F, false); });
  F->BindCommand("MenuSelMode2", [F] { MenuSelMode1Click(F, true); });
  if (QMenu* Mode = F->SubMenu("MenuSelMode"))
    QObject::connect(Mode, &QMenu::aboutToShow, F, [F] { MenuSelModeClick(F); });
  const char* const Smooth[] = {"MenuSelAucunLissage", "MenuSelLisser", "MenuSelContourProgressif"};
  for (int Tag = 0; Tag < 3; ++Tag) F->BindCommand(Smooth[Tag], [F, Tag] { MenuSelLissageClick(F, Tag); });
  // Sets the initial check marks from the current smoothing value.
  MenuSelLissageClick(F, SelectionSmoothing);
}

/*
 * Sets by hand the place and size of a selection, of the current layer or of a new blank layer,
 * Flag choosing between the three. Each showing reads the starting rectangle and the picture's
 * size from the document and fills the fields, which then follow the unit, the ratio lock and the
 * placement mode. OK turns them into one pixel rectangle, checks the memory where a layer is
 * created or resized, closes the dialog and passes the rectangle to the apply method for Flag.
 * Unit changes and the ratio lock go through whole pixels, with FSizing keeping the two size
 * fields from answering each other's updates.
 */
#include "dialogs/selection/SelParams.h"

#include <unistd.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QStandardItemModel>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <cmath>

#include "commands/CommandRunner.h"
#include "controls/ColorEditor.h"
#include "controls/DesignedText.h"
#include "controls/MainServices.h"
#include "controls/MyMsgDlg.h"
#include "controls/SelectionCommands.h"
#include "controls/Spin2.h"
#include "dialogs/selection/SelDialogUtils.h"
#include "document/LayerStack.h"
#include "document/MyGraphic.h"
#include "document/Undo.h"
#include "platform/Arith.h"
#include "controls/CommandDialog.h"
#include "texts/CommonTexts.h"
#include "texts/SelectionTexts.h"

// Byte limit for a layer; zero or less makes CheckLayerMemory derive one from the physical memory.
int64_t MaxNewLayerBytes = 0;

namespace {

// The largest side ComputeRect returns, and the farthest manual position on either side of zero.
constexpr int MaxSide = 60000;
// The resolution of images that do not tell theirs.
constexpr double DefaultResolution = 96;

// The shape of each entry of the shape list.
constexpr TMyShape EntryShapes[10] = {TMyShape::ssRect,      TMyShape::ssEllipse,   TMyShape::ssRoundRect, TMyShape::ssLosange, TMyShape::ssTriangle1,
                                      TMyShape::ssTriangle2, TMyShape::ssTriangle3, TMyShape::ssTriangle4, TMyShape::ssPolygon, TMyShape::ssBitmap};

// Gives the list index of a shape, or -1 for one the list does not offer, in which case showEvent
// leaves the list as it stands. The table and the items put into EdiForme must keep the same
// order, since 8 (polygon) and 9 (bitmap) are also used as plain numbers below.
int EntryOfShape(TMyShape Shape) {
  for (int I = 0; I < 10; ++I)
    if (EntryShapes[I] == Shape) return I;
  return -1;
}

// Refuses, with a message, a bitmap of that many bytes when the memory cannot hold it.
bool CheckLayerMemory(int Width, int Height, int Planes) {
  int64_t Limit = MaxNewLayerBytes;
  // With no limit set, half the physical memory is allowed, so 8 GiB gives 4 GiB. When sysconf
  // cannot tell, the limit is 2 GiB (1 << 31 bytes).
  if (Limit <= 0) {
    const long Pages = sysconf(_SC_PHYS_PAGES);
    const long PageSize = sysconf(_SC_PAGESIZE);
    Limit = Pages > 0 && PageSize > 0 ? int64_t(Pages) * PageSize / 2 : int64_t(1) << 31;
  }
  // Three bytes per pixel and plane. The first factor is widened so that the whole product is
  // 64-bit: 60000 x 60000 in two planes is 21,600,000,000 bytes, far beyond an int.
  const int64_t Bytes = int64_t(Width) * Height * 3 * Planes;
  if (Bytes <= Limit) return true;
  ShowMsgDlg(TxtSelNoMemoryForLayer.Text().arg(Width).arg(Height),
             mtError, mbOK, QString());
  return false;
}

// The caption of the main window's menu item Name, else Fallback.
QString MenuTitle(const TSelectionCommands* C, const QString& Name, const TDesignedText& Fallback) {
  return C ? C->MenuTitle(Name, Fallback.Text()) : Fallback.Text();
}

}  // namespace

TSelParamsForm::TSelParamsForm(QWidget* Parent) : TPipetteForm(Parent) {
  setObjectName(QStringLiteral("SelParamsForm"));
  setWindowTitle(TxtSelManualSettings.Text());
  const auto Label = [](const TDesignedText& Text, const char* Name, QWidget* P, int X, int Y) {
    auto* L = TextId(new QLabel(P), Text);
    L->setObjectName(QLatin1String(Name));
    L->move(X, Y);
    L->adjustSize();
    return L;
  };
  // " Position "
  GroupBox1 = TextId(new QGroupBox(this), TxtPositionGroup);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  GroupBox1->setGeometry(Rescale(8), Rescale(8), Rescale(290), Rescale(120));
  RBPos1 = TextId(new QRadioButton(GroupBox1), TxtSelManualPlace);
  RBPos1->setObjectName(QStringLiteral("RBPos1"));
  RBPos1->setGeometry(Rescale(12), Rescale(20), Rescale(120), Rescale(17));
  RBPos1->setChecked(true);
  LblX = Label(TxtSelXLabel, "LblX", GroupBox1, Rescale(28), Rescale(46));
  EdiX = new TSpinEdit2(GroupBox1);
  EdiX->setObjectName(QStringLiteral("EdiX"));
  EdiX->setGeometry(Rescale(52), Rescale(42), Rescale(72), Rescale(22));
  EdiX->SetMinValue(-MaxSide);
  EdiX->SetMaxValue(MaxSide);
  LblY = Label(TxtSelYLabel, "LblY", GroupBox1, Rescale(28), Rescale(76));
  EdiY = new TSpinEdit2(GroupBox1);
  EdiY->setObjectName(QStringLiteral("EdiY"));
  EdiY->setGeometry(Rescale(52), Rescale(72), Rescale(72), Rescale(22));
  EdiY->SetMinValue(-MaxSide);
  EdiY->SetMaxValue(MaxSide);
  RBPos2 = TextId(new QRadioButton(GroupBox1), TxtAutomatic);
  RBPos2->setObjectName(QStringLiteral("RBPos2"));
  RBPos2->setGeometry(Rescale(150), Rescale(20), Rescale(130), Rescale(17));
  ToolBar = new QToolBar(GroupBox1);
  ToolBar->setObjectName(QStringLiteral("ToolBar"));
  ToolBar->setGeometry(RBPos2->x(), EdiX->y(), Rescale(3 * 24), Rescale(3 * 22));
  ToolBar->setOrientation(Qt::Horizontal);
  static const char* const Arrows[9] = {"↖", "↑", "↗", "←", "•", "→", "↙", "↓", "↘"};
  for (int I = 0; I < 9; ++I) {
    TB[I] = new QToolButton(ToolBar);
    TB[I]->setObjectName(QStringLiteral("TB%1").arg(I));
    TB[I]->setProperty("Tag", I);
    TB[I]->setCheckable(true);
    TB[I]->setText(QString::fromUtf8(Arrows[I]));
    TB[I]->setGeometry((I % 3) * Rescale(24), (I / 3) * Rescale(22), Rescale(24), Rescale(22));
    connect(TB[I], &QToolButton::clicked, this, [this, I] { TBClick(I); });
  }
  // " Taille "
  GroupBox2 = TextId(new QGroupBox(this), TxtSelSizeGroup);
  GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
  GroupBox2->setGeometry(Rescale(8), Rescale(136), Rescale(290), Rescale(110));
  LblL = Label(TxtWidthLabel, "LblL", GroupBox2, Rescale(12), Rescale(24));
  EdiL = new TFloatSpinEdit(GroupBox2);
  EdiL->setObjectName(QStringLiteral("EdiL"));
  EdiL->setGeometry(Rescale(80), Rescale(20), Rescale(80), Rescale(22));
  LblH = Label(TxtHeightLabel, "LblH", GroupBox2, Rescale(12), Rescale(54));
  EdiH = new TFloatSpinEdit(GroupBox2);
  EdiH->setObjectName(QStringLiteral("EdiH"));
  EdiH->setGeometry(Rescale(80), Rescale(50), Rescale(80), Rescale(22));
  for (TFloatSpinEdit* E : {EdiL, EdiH}) {
    // One range serves all four units. As 10000 percent is a hundred times the picture's side,
    // ComputeRect limits the resulting pixels separately.
    E->SetMinValue(0);
    E->SetMaxValue(10000);
    E->SetFormat(QStringLiteral("0"));
  }
  CmbUnit = new QComboBox(GroupBox2);
  CmbUnit->setObjectName(QStringLiteral("CmbUnit"));
  CmbUnit->setGeometry(Rescale(170), Rescale(20), Rescale(108), Rescale(22));
  // "% / image" has no text of its own.
  SetItemTexts(CmbUnit, {TxtPixels, TxtSelUnitPercent, TxtCm, TxtInches});
  CBProportions = TextId(new QCheckBox(GroupBox2), TxtKeepProportions);
  CBProportions->setObjectName(QStringLiteral("CBProportions"));
  CBProportions->setGeometry(Rescale(12), Rescale(82), Rescale(260), Rescale(17));
  // " Forme "
  GroupBox3 = TextId(new QGroupBox(this), TxtSelShapeGroup);
  GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
  GroupBox3->setGeometry(Rescale(8), Rescale(254), Rescale(290), Rescale(56));
  EdiForme = new QComboBox(GroupBox3);
  EdiForme->setObjectName(QStringLiteral("EdiForme"));
  EdiForme->setGeometry(Rescale(12), Rescale(22), Rescale(170), Rescale(22));
  // The bitmap keeps its name.
  SetItemTexts(EdiForme, {TxtSelShapeRect, TxtSelShapeEllipse, TxtSelShapeRoundRect, TxtSelShapeRhombus,
                          TxtSelShapeTriangle1, TxtSelShapeTriangle2, TxtSelShapeTriangle3, TxtSelShapeTriangle4,
                          TxtSelShapePolygon, TxtSelShapeBitmap});
  CBInverser = TextId(new QCheckBox(GroupBox3), TxtInvert);
  CBInverser->setObjectName(QStringLiteral("CBInverser"));
  CBInverser->setGeometry(Rescale(194), Rescale(24), Rescale(90), Rescale(17));
  // " Calque ", where the shape group is.
  GroupBox4 = TextId(new QGroupBox(this), TxtSelLayerGroup);
  GroupBox4->setObjectName(QStringLiteral("GroupBox4"));
  GroupBox4->setGeometry(GroupBox3->x(), GroupBox3->y(), Rescale(290), Rescale(100));
  LblCouleur = Label(TxtColourLabel, "LblCouleur", GroupBox4, Rescale(12), Rescale(24));
  ColorEdit = new TColorEdit(GroupBox4);
  ColorEdit->setObjectName(QStringLiteral("ColorEdit"));
  ColorEdit->setGeometry(Rescale(80), Rescale(20), Rescale(100), Rescale(22));
  ColorEdit->SetColor(clWhite);
  CBTransp = TextId(new QCheckBox(GroupBox4), TxtAutoTransparency);
  CBTransp->setObjectName(QStringLiteral("CBTransp"));
  CBTransp->setGeometry(Rescale(12), Rescale(52), Rescale(260), Rescale(17));
  CBOptions = TextId(new QCheckBox(GroupBox4), TxtSelApplyLayerOptions);
  CBOptions->setObjectName(QStringLiteral("CBOptions"));
  CBOptions->setGeometry(Rescale(12), Rescale(74), Rescale(260), Rescale(17));
  CBOptions->setChecked(true);
  BOk = TextId(new QPushButton(this), TxtOk);
  BOk->setObjectName(QStringLiteral("BOk"));
  BOk->setAutoDefault(false);
  BAnnuler = TextId(new QPushButton(this), TxtCancel);
  BAnnuler->setObjectName(QStringLiteral("BAnnuler"));
  BAnnuler->setAutoDefault(false);

  // The two radio buttons share a parent and so exclude each other; the toggled signal of this one
  // reports both choices.
  connect(RBPos1, &QRadioButton::toggled, this, [this] { RBPosClick(); });
  // The activated signal comes only from a choice by the user, so setting the index in code does
  // not start a conversion.
  connect(CmbUnit, &QComboBox::activated, this, [this] { CmbUnitChange(); });
  connect(EdiL, &TCustomSpinEdit::OnChange, this, [this] { EdiLChange(); });
  connect(EdiH, &TCustomSpinEdit::OnChange, this, [this] { EdiHChange(); });
  connect(CBTransp, &QCheckBox::toggled, this, [this] { CBTranspClick(); });
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
  connect(BAnnuler, &QPushButton::clicked, this, [this] { close(); });
  OkButton = BOk;
  CancelButton = BAnnuler;
  TBClick(static_cast<int>(TPosition::poCenter));
  FIndexUnit = 0;
  CmbUnit->setCurrentIndex(FIndexUnit);
  // The radio button was checked before its signal was connected and the transparency box has not
  // changed yet, so both handlers are called directly to bring the dependent controls into step.
  RBPosClick();
  CBTranspClick();
  DialogMode = TMainDialogMode::dmDialog;
}

// Pixels per inch, used for widths and heights alike. Without a document, an image or a positive
// ResolutionX, it is DefaultResolution.
double TSelParamsForm::Resolution() const {
  const TMyImageLayered* Img = Doc() ? Doc()->Image() : nullptr;
  return Img && Img->ResolutionX > 0 ? Img->ResolutionX : DefaultResolution;
}

// Converts a size from the current unit to whole pixels; Height picks the picture side a
// percentage refers to. With an 800 pixel wide picture, 50 percent gives 400; at 96 pixels per
// inch, 2.54 cm and 1 inch both give 96.
int TSelParamsForm::ToPixels(double Value, bool Height) const {
  const double R = Resolution();
  const int Ref = Height ? FH : FL;
  double P = Value;
  switch (FIndexUnit) {
    case 1: P = Value * Ref / 100.0; break;
    case 2: P = Value * R / 2.54; break;
    case 3: P = Value * R; break;
    default: break;
  }
  // An infinite or NaN size counts as the largest side, as it has no integer value.
  if (!std::isfinite(P)) return MaxSide;
  // The clamp comes before the cast because converting a double outside the range of int is
  // undefined.
  return int(std::clamp(std::nearbyint(P), -1e9, 1e9));
}

// The inverse of ToPixels, left unrounded: 400 pixels of an 800 pixel side give 50 percent.
// Without a picture the percentage is 0 instead of a division by zero.
double TSelParamsForm::FromPixels(int Pixels, bool Height) const {
  const double R = Resolution();
  const int Ref = Height ? FH : FL;
  switch (FIndexUnit) {
    case 1: return Ref > 0 ? Pixels * 100.0 / Ref : 0;
    case 2: return Pixels / R * 2.54;
    case 3: return Pixels / R;
    default: return Pixels;
  }
}

// Shows a pixel size in the current unit, whole for pixels and with two decimals for the others.
// FSizing is set meanwhile so that EdiLChange and EdiHChange return at once and do not recompute a
// field that is being written.
void TSelParamsForm::SetSizeFields(int W, int H) {
  FSizing = true;
  EdiL->SetFormat(FIndexUnit == 0 ? QStringLiteral("0") : QStringLiteral("0.00"));
  EdiH->SetFormat(EdiL->Format());
  EdiL->SetValue2(FromPixels(W, false));
  EdiH->SetValue2(FromPixels(H, true));
  FSizing = false;
}

void TSelParamsForm::CmbUnitChange() {
  // The fields still hold figures in the old unit, so they must be read before FIndexUnit changes.
  // At 96 pixels per inch, 2.54 cm is read as 96 pixels and then written back as 1.00 inch.
  const int W = ToPixels(EdiL->Value(), false), H = ToPixels(EdiH->Value(), true);
  FIndexUnit = std::max(0, CmbUnit->currentIndex());
  SetSizeFields(W, H);
}

// With proportions kept, derives the height from a changed width: at a ratio of 1.5, 300 pixels
// wide gives 200 high. A ratio of 0, from a start rectangle without width, is left out because it
// is the divisor here.
void TSelParamsForm::EdiLChange() {
  if (FSizing || !CBProportions->isChecked() || EdiL->IsEmptyText() || FRatio <= 0) return;
  FSizing = true;
  EdiH->SetValue2(FromPixels(int(std::nearbyint(ToPixels(EdiL->Value(), false) / FRatio)), true));
  FSizing = false;
}

// The counterpart of EdiLChange, multiplying instead: at a ratio of 1.5, 200 pixels high gives 300
// wide.
void TSelParamsForm::EdiHChange() {
  if (FSizing || !CBProportions->isChecked() || EdiH->IsEmptyText()) return;
  FSizing = true;
  EdiL->SetValue2(FromPixels(int(std::nearbyint(ToPixels(EdiH->Value(), true) * FRatio)), false));
  FSizing = false;
}

void TSelParamsForm::TBClick(int Tag) {
  FSelPos = TPosition(std::clamp(Tag, 0, 8));
  // Rewriting all nine states makes the buttons exclusive, and puts a button back down when
  // clicking it while it was down has released it.
  for (int I = 0; I < 9; ++I) TB[I]->setChecked(I == Tag);
}

void TSelParamsForm::RBPosClick() {
  const bool Manual = RBPos1->isChecked();
  ToolBar->setEnabled(!Manual);
  for (QWidget* W : {static_cast<QWidget*>(EdiX), static_cast<QWidget*>(EdiY), static_cast<QWidget*>(LblX),
                     static_cast<QWidget*>(LblY)})
    W->setEnabled(Manual);
}

// With automatic transparency the colour is not used, so its controls are disabled. Disabling
// CBOptions also has an effect: ApplyNewLayer applies the layer options only when the box is both
// enabled and checked.
void TSelParamsForm::CBTranspClick() {
  const bool ColourOn = !CBTransp->isChecked();
  ColorEdit->setEnabled(ColourOn);
  LblCouleur->setEnabled(ColourOn);
  CBOptions->setEnabled(RememberDialogSettings() && ColourOn);
}

// Disables the polygon and bitmap entries when the selection cannot take those shapes. This needs
// the item model a combo box has by default; with another model the entries stay as they are.
void TSelParamsForm::PopFormePopup() {
  auto* Model = qobject_cast<QStandardItemModel*>(EdiForme->model());
  if (!Model) return;
  if (QStandardItem* P = Model->item(8)) P->setEnabled(FPolygonePossible);
  if (QStandardItem* B = Model->item(9)) B->setEnabled(FBitmapPossible);
}

void TSelParamsForm::ChangerCouleur(TColor Couleur) { ColorEdit->SetColor(Couleur); }

void TSelParamsForm::AcceptIniControl(QWidget* Control, bool& Accept) {
  // Only the new layer's group is accepted, and only when the dialog makes a layer. Position and
  // size stay out, as each showing sets them from the document.
  Accept = Flag == 2 && Control && GroupBox4->isAncestorOf(Control);
}

// The buttons go below the lowest group in use: the shape for a selection, the size for an
// existing layer, the layer group for a new one. Shape and layer groups share a top but differ in
// height, so the window's height follows Flag too.
void TSelParamsForm::LayoutGroups() {
  const QWidget* Last = Flag == 0 ? GroupBox3 : Flag == 2 ? GroupBox4 : GroupBox2;
  const int Top = Last->y() + Last->height() + Rescale(12);
  BOk->setGeometry(Rescale(142), Top, Rescale(75), Rescale(25));
  BAnnuler->setGeometry(Rescale(223), Top, Rescale(75), Rescale(25));
  setFixedSize(Rescale(306), Top + BOk->height() + Rescale(16));
}

void TSelParamsForm::showEvent(QShowEvent* Event) {
  // A spontaneous event comes from the window system, for example when a minimised window is
  // restored; filling the fields again would discard what the user typed.
  if (!Event->spontaneous()) {
    const IActiveDocument* S = Context().Active;
    const TSelectionCommands* C = Context().Selection;
    if (!FChoicesRead) {
      // The window's choices, once: painting on alpha and the default unit.
      FChoicesRead = true;
      if (C) CBTransp->setChecked(C->DessinAlpha());
      if (const IFolders* Units = Context().Folders) {
        const int U = Units->UniteDefaut();
        // Default unit 1 selects centimetres (entry 2), 2 selects inches (entry 3), and other
        // values select pixels.
        FIndexUnit = U == 1 ? 2 : U == 2 ? 3 : 0;
      }
      CmbUnit->setCurrentIndex(FIndexUnit);
      // A box whose state did not change sends no signal, so the dependent controls are refreshed
      // directly.
      CBTranspClick();
    }
    // Titled as the menu item that opened it: the selection's and the layer's settings are
    // worded alike in French but not in every language.
    setWindowTitle(Flag == 2   ? MenuTitle(C, QStringLiteral("MenuCalqueNouveau"), TxtNew)
                   : Flag == 1 ? MenuTitle(C, QStringLiteral("MenuCalqueParams"), TxtSelManualSettings)
                               : MenuTitle(C, QStringLiteral("MenuSelParams"), TxtSelManualSettings));
    // Manual placement is the start when a selection is shown or is being set; the layer uses
    // otherwise start on automatic.
    const bool SelShown = S && S->SelVisible();
    (SelShown || Flag == 0 ? RBPos1 : RBPos2)->setChecked(true);
    RBPosClick();
    const TDocument* D = S ? Doc() : nullptr;
    const TBitmap* Fond = D ? D->Background() : nullptr;
    // The background gives the picture's size, the base for percentages and the area for automatic
    // placement. Both sides are 0 without one.
    FL = Fond ? Fond->Width() : 0;
    FH = Fond ? Fond->Height() : 0;
    TRect Start(0, 0, FL, FH);
    GroupBox3->setVisible(Flag == 0);
    GroupBox4->setVisible(Flag == 2);
    if (Flag == 0) {
      GroupBox2->setEnabled(true);
      CBProportions->setChecked(SelShown);
      // Starts from the visible selection, else from the default one, else from the whole picture
      // when there are no selection commands.
      Start = SelShown && C ? C->SelectionRect() : C ? C->SelectionDefaut() : Start;
      CBInverser->setChecked(S && S->SelInvert());
      const TMyShape Shape = C ? C->SelectionShape() : TMyShape::ssRect;
      FPolygonePossible = C && C->SelectionHasPoints() && Shape != TMyShape::ssBitmap;
      FBitmapPossible = SelShown && Shape == TMyShape::ssBitmap;
      const int Entry = EntryOfShape(Shape);
      if (Entry >= 0) {
        // An entry that cannot be chosen is replaced by the rectangle, while FOldIndex keeps the
        // real shape. A bitmap shape with no selection shown thus displays entry 0 with FOldIndex
        // 9, and ApplySelection sees a change and switches to the rectangle.
        const bool Shown = (Shape != TMyShape::ssPolygon || FPolygonePossible) && (Shape != TMyShape::ssBitmap || FBitmapPossible);
        EdiForme->setCurrentIndex(Shown ? Entry : 0);
        FOldIndex = Entry;
      } else {
        // For a shape not in the list, OK changes the shape only if the user picks another entry.
        FOldIndex = EdiForme->currentIndex();
      }
      PopFormePopup();
    } else if (Flag == 1) {
      const TLayerItem* L = S && Doc() ? Doc()->CurrentLayer() : nullptr;
      // A text layer keeps the size its text gives it.
      GroupBox2->setEnabled(!(L && L->LayerType == TLayerType::ltData));
      CBProportions->setChecked(true);
      if (L) Start = L->BoundsRect();
    } else {
      GroupBox2->setEnabled(true);
      CBProportions->setChecked(false);
      if (SelShown && C) Start = C->SelectionRect();
    }
    // Width over height, so 300 x 200 gives 1.5, and 1 stands in when there is no height. The
    // typed values do not alter it, so rounding in the fields cannot make it drift.
    FRatio = Start.Height() > 0 ? double(Start.Width()) / Start.Height() : 1;
    EdiX->SetValue2(Start.Left);
    EdiY->SetValue2(Start.Top);
    // The starting size lets OK tell a mere move of a layer from a resize.
    FOldL = Start.Width();
    FOldH = Start.Height();
    SetSizeFields(FOldL, FOldH);
    LayoutGroups();
    DialogMode = Flag == 2 ? TMainDialogMode::dmPipette : TMainDialogMode::dmDialog;
  }
  TPipetteForm::showEvent(Event);
}

void TSelParamsForm::InitDialog() {
  if (Flag == 2) {
    // When settings are not remembered, the box does not keep the checked state the constructor
    // gave it.
    if (!RememberDialogSettings()) CBOptions->setChecked(false);
    CBTranspClick();
  }
}

// Gives the rectangle in image pixels. Each side is at least 1, so a width of 0 becomes 1 pixel,
// and at most MaxSide. Manual placement takes the position fields as they are, even negative;
// automatic placement aligns the size within the picture by the chosen button.
TRect TSelParamsForm::ComputeRect() const {
  const int W = std::clamp(ToPixels(EdiL->Value(), false), 1, MaxSide);
  const int H = std::clamp(ToPixels(EdiH->Value(), true), 1, MaxSide);
  if (RBPos1->isChecked()) return Bounds(EdiX->Value(), EdiY->Value(), W, H);
  TRect R = Bounds(0, 0, W, H);
  AlignRectInRect(R, TRect(0, 0, FL, FH), FSelPos);
  return R;
}

// Every refusal comes before CloseOk, so the dialog stays open with its entries; the apply methods
// run after it and still read the controls.
void TSelParamsForm::BOkClick() {
  if (EdiX->IsEmptyText() || EdiY->IsEmptyText() || EdiL->IsEmptyText() || EdiH->IsEmptyText()) {
    WarnEmptyField();
    return;
  }
  const TRect R = ComputeRect();
  // A layer the memory cannot hold is refused here, the dialog staying open.
  if (Flag == 2 && !CheckLayerMemory(R.Width(), R.Height(), CBTransp->isChecked() ? 2 : 1)) return;
  // A mere move needs no memory check. A resize is counted with two planes, whether or not the
  // layer has a mask.
  if (Flag == 1 && (R.Width() != FOldL || R.Height() != FOldH) && !CheckLayerMemory(R.Width(), R.Height(), 2))
    return;
  CloseOk();
  if (Flag == 0) ApplySelection(R);
  else if (Flag == 1) ApplyLayerPlace(R);
  else ApplyNewLayer(R);
}

void TSelParamsForm::ApplySelection(const TRect& R) {
  IActiveDocument* S = Context().Active;
  TSelectionCommands* C = Context().Selection;
  if (!S || !C || !S->UneImage()) return;
  const int Entry = EdiForme->currentIndex();
  // The selection stays hidden while its rectangle, inversion and shape change, and is shown once
  // in its final state.
  S->MasquerSelection();
  C->SetSelectionRect(R, Entry == 9);
  // The call flips the current state, so it is made only when the box differs from it.
  if (CBInverser->isChecked() != S->SelInvert()) C->InverserSelection();
  // The bitmap entry is skipped because it can be chosen only when the selection already is a
  // bitmap.
  if (Entry != FOldIndex && Entry >= 0 && Entry < 9) C->ChangerForme(EntryShapes[Entry]);
  C->AfficherSelection();
}

// Moves the current layer and scales it if the size differs. The undo step is prepared before the
// layer is touched, so that it can hold the old state: the position for a move, the whole layer
// for a resize.
void TSelParamsForm::ApplyLayerPlace(const TRect& R) {
  ICommandHost* S = Host();
  TLayerItem* L = S && Doc() ? Doc()->CurrentLayer() : nullptr;
  if (!L) return;
  TActionGuard Busy(S);
  TSelectionCommands* C = Context().Selection;
  const QString Titre = MenuTitle(C, QStringLiteral("MenuCalqueParams"), TxtSelManualSettings);
  const bool SameSize = R.Width() == FOldL && R.Height() == FOldH;
  if (SameSize) {
    if (C) C->PrepareLayerPosUndo(Titre);
  } else {
    TCommandRunner(S).PrepareStep(TModifInfo::miLayerAll, Titre);
  }
  L->Pos = R.TopLeft();
  if (!SameSize) L->Scale(R.Width(), R.Height());
  S->RefreshBitmap();
  S->LayerChanged();
  if (IChrome* Frame = Context().Chrome) Frame->AfficherInfosCalque();
}

// Creates a layer of R's size, filled with the chosen colour, or white with an equally large white
// mask for automatic transparency. Both bitmaps are locals and end with this method.
void TSelParamsForm::ApplyNewLayer(const TRect& R) {
  IActiveDocument* S = Context().Active;
  TSelectionCommands* C = Context().Selection;
  if (!S || !C || !S->UneImage()) return;
  const bool Transp = CBTransp->isChecked();
  TBitmap Bmp(R.Width(), R.Height(), TPixelFormat::pf24bit);
  Bmp.Canvas()->Brush.Color = Transp ? clWhite : ColorEdit->Color();
  Bmp.Canvas()->FillRect(TRect(0, 0, R.Width(), R.Height()));
  TBitmap Mask;
  if (Transp) {
    Mask.SetSize(R.Width(), R.Height());
    Mask.Canvas()->Brush.Color = clWhite;
    Mask.Canvas()->FillRect(TRect(0, 0, R.Width(), R.Height()));
  }
  C->AddLayerFromBitmap(NextLayerName(S->Image()), &Bmp, Transp ? &Mask : nullptr, R);
  if (CBOptions->isEnabled() && CBOptions->isChecked()) C->ApplyNewLayerOptions();
  C->SetTool(13);
  ICommandHost* Runs = Host();
  // The step is prepared once the layer exists and has its options, whereas ApplyLayerPlace
  // prepares its step first. Its title joins the menu and the item with " > ".
  TCommandRunner(Runs).PrepareStep(TModifInfo::miCreateLayer,
                                MenuTitle(C, QStringLiteral("MenuCalqueNouveau"), TxtNew) +
                                    QStringLiteral(" > ") +
                                    MenuTitle(C, QStringLiteral("MenuCalqueVierge"), TxtSelBlankLayer));
  if (Runs) Runs->MajMenus();
}

namespace {

// The row of the manual parameters dialog for Flag (see TSelParamsForm).
TCommandDialog SelParamsRow(const char* Item, int Flag) {
  TCommandDialog Row = RunRow(Item);
  Row.Step = TDialogStep::dsOwn;
  // Flag is captured by value, as the function is called long after this one has returned.
  Row.Open = [Flag](const TDialogContext& Context) -> QWidget* {
    // A reference to the stored pointer, so that the form OpenForm provides is available through
    // it below.
    TSelParamsForm*& Form = CommandDialogForm<TSelParamsForm>();
    OpenForm(Form, Context);
    // Must be set before the form is shown, since showEvent chooses the title, groups and start
    // values by it.
    Form->Flag = Flag;
    return Form;
  };
  return Row;
}

}  // namespace

const std::vector<TCommandDialog>& SelParamsDialogs() {
  static const std::vector<TCommandDialog> List = [] {
    TCommandDialog LayerParams = SelParamsRow("MenuCalqueParams", 1).On(TDialogPlace::dpLayer);
    LayerParams.Allows = [](const TDialogContext& C) {
      // The item is refused without an image and while the current layer is item 0 of the layer
      // stack.
      return C.Active && C.Active->Image() && C.Active->CurrentLayer() != C.Active->Image()->Layers()->GetItem(0);
    };
    return std::vector<TCommandDialog>{SelParamsRow("MenuSelParams", 0), LayerParams,
                                       SelParamsRow("MenuCalqueVierge", 2)};
  }();
  return List;
}

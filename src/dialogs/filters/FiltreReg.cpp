/*
 * Builds the adjustment, blur, relief, noise and sharpening dialogs and lists them for the command
 * table. A constructor selects a record, creates controls for its values and arranges the buttons,
 * while InitDialog overrides set label looks or show options according to the document. Dialogs
 * that differ little share code by inheritance: the derived constructor runs after the base has
 * built its controls, then switches the record and changes what differs. The simplest ones hand
 * their record to TRecordFilterForm and add no controls themselves.
 */
#include "dialogs/filters/FiltreReg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include "controls/DesignedText.h"
#include "controls/FoncUtils.h"
#include "controls/MyDirection.h"
#include "controls/RadioGroup.h"
#include "controls/SmpPanel.h"
#include "controls/Spin2.h"
#include "texts/CommonTexts.h"
#include "texts/FilterTexts.h"

namespace {

// Gives a label its text colour and weight, then fits its size to the new font. A null label is
// ignored, clNone keeps the present colour, and Bold false removes bold as well as leaving it off.
void SetLabelLook(QLabel* Label, TColor Color, bool Bold) {
  if (!Label) return;
  QPalette P = Label->palette();
  if (Color != clNone) P.setColor(QPalette::WindowText, QColor(GetRValue(Color), GetGValue(Color), GetBValue(Color)));
  Label->setPalette(P);
  QFont F = Label->font();
  F.setBold(Bold);
  Label->setFont(F);
  Label->adjustSize();
}

// The red, green and blue labels in their channel colours.
void ChannelLabelColors(QLabel* R, QLabel* G, QLabel* B) {
  SetLabelLook(R, clMaroon, false);
  SetLabelLook(G, clGreen, false);
  SetLabelLook(B, clNavy, false);
}

// L, named LabelName.
QLabel* NamedLabel(QLabel* L, const char* LabelName) {
  L->setObjectName(QLatin1String(LabelName));
  return L;
}

}  // namespace

// ---- Custom adjustment

TCustomRegForm::TCustomRegForm(QWidget* Parent) : TFilterNForm(Parent) {
  setObjectName(QStringLiteral("CustomRegForm"));
  // Titled by its menu, as its undo step is.
  setWindowTitle(RecordTitle(CustomRegRecord));
  UseRecord(CustomRegRecord, true);
  SetMainBar("Brightness");
  TBCtr = NewLabelledBar("Contrast", LblCtr, "LblCtr", 8, 2);
  TBSat = NewLabelledBar("Saturation", LblSat, "LblSat", 8, 2);
  TBHue = NewLabelledBar("Hue", LblHue, "LblHue", 8, 2);
  TBGam = NewLabelledBar("Gamma", LblGam, "LblGam", 8, 2);
  LblChannel = NamedLabel(NewLabel(CaptionOf(Binder(), "Channel"), 8), "LblChannel");
  CmbChannel = NewComboBox("Channel", 2);
  BReset = NewResetButton();
  // The reset button goes 16 units below the bottom reported by ControlsBottom, so controls meant
  // to stand above it have to be created and placed before this line.
  BReset->move(BReset->x(), ControlsBottom(BReset) + Rescale(16));
  ArrangeButtons();
}

// ---- Colour balance

TRGBForm::TRGBForm(QWidget* Parent) : TFilterNForm(Parent) {
  setObjectName(QStringLiteral("RGBForm"));
  setWindowTitle(DialogTitle(RGBRecord));
  UseRecord(RGBRecord, true);
  SetMainBar("Red");
  // Frees 24 pixels at each end for the swatches: a bar at x 10 and 200 wide becomes x 34 and 152
  // wide, ending at 186 instead of 210. This must come before AddSwatch, which reads the bar's
  // geometry once.
  TBN->setGeometry(TBN->x() + 24, TBN->y(), TBN->width() - 48, TBN->height());
  LblN->move(TBN->x() + 6, LblN->y());
  AddSwatch(TBN, clAqua, false);
  AddSwatch(TBN, clRed, true);
  // Makes a bar with a swatch at each end. NewLabelledBar fills Lbl through the reference, so the
  // label can be moved right after it. The end colours are complements, as for red: fuchsia to
  // lime for green, yellow to blue for blue.
  const auto Adjuster = [this](QLabel*& Lbl, const char* LabelName, const char* Value, TColor Min, TColor Max) {
    QSlider* Bar = NewLabelledBar(Value, Lbl, LabelName, 8, 4);
    Lbl->move(Bar->x() + 6, Lbl->y());
    AddSwatch(Bar, Min, false);
    AddSwatch(Bar, Max, true);
    return Bar;
  };
  TBG = Adjuster(LblG, "LblG", "Green", clFuchsia, clLime);
  TBB = Adjuster(LblB, "LblB", "Blue", clYellow, clBlue);
  // The buttons are taken by position, so the order of the choices in the record matters. With
  // fewer than four, at() throws instead of reading past the end.
  const std::vector<QRadioButton*> Tones = NewRadioButtons("Tones", 12, 4);
  CBLum = Tones.at(0);
  CBShadows = Tones.at(1);
  CBMidtones = Tones.at(2);
  CBHightlights = Tones.at(3);
  BReset = NewResetButton();
  BReset->move(BReset->x(), ControlsBottom(BReset) + Rescale(16));
  ArrangeButtons();
}

// Puts a small colour panel level with one end of Bar. The counter keeps the object names
// distinct, even for the two swatches of one bar.
void TRGBForm::AddSwatch(QSlider* Bar, TColor Color, bool MaxEnd) {
  ++CI;
  auto* P = new TSimplePanel(this);
  P->setObjectName(QStringLiteral("_%1_Cl%2").arg(Bar->objectName()).arg(CI));
  // Each swatch is 21 wide and overlaps the bar by 3. Unscaled, for a bar from 34 to 186, the left
  // one spans 16 to 37 and the right one 183 to 204.
  const int Left = MaxEnd ? Bar->x() + Bar->width() - Rescale(3) : Bar->x() - Rescale(18);
  P->setGeometry(Left, Bar->y() - Rescale(2), Rescale(21), Rescale(21));
  P->SetBevelColor(clBtnShadow);
  P->SetColor(Color);
  P->show();
}

void TRGBForm::InitDialog() {
  // Red is on the main bar in this dialog, so LblN is the red label.
  ChannelLabelColors(LblN, LblG, LblB);
  QFont F = CBLum->font();
  F.setBold(true);
  CBLum->setFont(F);
}

// ---- Brightness, contrast, hue and saturation, gamma

TChannelBarsForm::TChannelBarsForm(QWidget* Parent) : TFilterNForm(Parent) {}

// Adds the three channel bars and the reset button, then arranges the buttons, so a constructor
// calls it after making its other controls. Spacing applies to the red bar alone; the next two use
// 8.
void TChannelBarsForm::NewChannelBars(int Spacing) {
  TBR = NewLabelledBarCl("Red", LblR, "LblR", clAqua, clRed, Spacing);
  TBG = NewLabelledBarCl("Green", LblG, "LblG", clFuchsia, clLime, 8);
  TBB = NewLabelledBarCl("Blue", LblB, "LblB", clYellow, clBlue, 8);
  BReset = NewResetButton();
  BReset->move(BReset->x(), ControlsBottom(BReset) + Rescale(16));
  ArrangeButtons();
}

void TChannelBarsForm::InitDialog() {
  // clNone keeps the main label's colour, so bold alone sets it apart from the coloured channel
  // labels.
  SetLabelLook(LblN, clNone, true);
  ChannelLabelColors(LblR, LblG, LblB);
}

// Shared by the brightness and gamma dialogs. The hue dialog repeats these steps itself because
// its saturation bar has to come between the main bar and the separator.
void TChannelBarsForm::NewMainAndChannelBars(const TCommandRecord& Record, const char* Main) {
  UseRecord(Record, true);
  SetMainBar(Main);
  NewSeparator(12);
  NewChannelBars(12);
}

TLumForm::TLumForm(QWidget* Parent) : TChannelBarsForm(Parent) {
  setObjectName(QStringLiteral("TLumForm"));
  setWindowTitle(DialogTitle(LumRecord));
  NewMainAndChannelBars(LumRecord, "Brightness");
}

// The TLumForm constructor has already built the whole brightness dialog. The name, title, record
// and main bar are then replaced, while the channel bars, separator and reset button stay as made
// there, so a layout change in TLumForm shows up here too.
TCtrForm::TCtrForm(QWidget* Parent) : TLumForm(Parent) {
  setObjectName(QStringLiteral("TCtrForm"));
  setWindowTitle(DialogTitle(CtrRecord));
  UseRecord(CtrRecord, true);
  SetMainBar("Contrast");
}

THueSatForm::THueSatForm(QWidget* Parent) : TChannelBarsForm(Parent) {
  setObjectName(QStringLiteral("HueSatForm"));
  setWindowTitle(DialogTitle(HueSatRecord));
  UseRecord(HueSatRecord, true);
  SetMainBar("Hue");
  TBSat = NewLabelledBar("Saturation", LblSat, "LblSat", 4, 4);
  NewSeparator(12);
  NewChannelBars(8);
}

void THueSatForm::InitDialog() {
  TChannelBarsForm::InitDialog();
  // Saturation is a main value beside hue, so its label gets the same bold look.
  SetLabelLook(LblSat, clNone, true);
}

TGammaForm::TGammaForm(QWidget* Parent) : TChannelBarsForm(Parent) {
  setObjectName(QStringLiteral("GammaForm"));
  setWindowTitle(DialogTitle(GammaRecord));
  NewMainAndChannelBars(GammaRecord, "Gamma");
}

// ---- Box and Gaussian blurs

TBoxBlurForm::TBoxBlurForm(QWidget* Parent) : TFilterNForm(Parent) {
  setObjectName(QStringLiteral("BoxBlurForm"));
  setWindowTitle(DialogTitle(BoxBlurRecord));
  UseRecord(BoxBlurRecord);
  SetMainBar("Radius");
  CBAlpha = NewCheckBox("Alpha", 8);
  CBAlpha->resize(200, CBAlpha->height());
  RGInflate = NewRadioGroup(CaptionOf(Binder(), "Inflate"), 8);
  // The group was created from a caption rather than a value name, so it is tied to its value
  // here.
  Binder().Bind("Inflate", RGInflate);
  // The box's own change handler (a preview at once) comes from the builder; the mask is
  // blurred only when the box is offered and checked, the contraction only when its
  // choice is offered and enabled.
  connect(CBAlpha, &QCheckBox::toggled, this, [this](bool On) { RGInflate->setEnabled(On); });
}

// Decides what to offer from the document: the mask box needs an alpha channel, and the
// contraction choice also needs either no shown selection or a rectangular one. The constructor
// leaves the buttons unarranged because the height depends on this.
void TBoxBlurForm::InitDialog() {
  const TDocument* D = Doc();
  CBAlpha->setVisible(D && D->HasAlpha());
  // The order protects against a null document: the box is then hidden, and the test stops before
  // D is used. isHidden is asked because isVisible stays false for every control until the dialog
  // itself is on screen.
  RGInflate->setVisible(!CBAlpha->isHidden() && (!D->Selection.Visible || D->Selection.Shape == TMyShape::ssRect));
  RGInflate->setEnabled(!RGInflate->isHidden() && CBAlpha->isChecked());
  // A hidden group is reduced to height 0. A shown one gets six check box heights, for example 6 *
  // 17 = 102.
  RGInflate->resize(RGInflate->width(), RGInflate->isHidden() ? 0 : 6 * CBRealTime->height());
  ArrangeButtons();
}

TGaussBlurForm::TGaussBlurForm(QWidget* Parent) : TBoxBlurForm(Parent) {
  setObjectName(QStringLiteral("GaussBlurForm"));
  setWindowTitle(DialogTitle(GaussBlurRecord));
  // The controls, the link between mask box and contraction, and InitDialog all come from the box
  // blur; only the name, title and record change.
  UseRecord(GaussBlurRecord);
}

// ---- Radial and circular blurs

TRadialBlurForm::TRadialBlurForm(QWidget* Parent) : TRecordFilterForm(RadialBlurRecord, "RadialBlurForm", Parent) {}

// The record and the object name are all this dialog supplies.
TCircularBlurForm::TCircularBlurForm(QWidget* Parent)
    : TRecordFilterForm(CircularBlurRecord, "CircularBlurForm", Parent) {}

namespace {

// The main bar and its label move to the right of a direction picker at the top.
void MainBarBesidePicker(TFilterNForm* F, TDirectionEdit* DirEdit) {
  // Both the picker and the main bar must exist by now, so callers run this after SetMainBar and
  // NewDirectionEdit.
  DirEdit->move(DirEdit->x(), F->Rescale(16));
  F->LblN->move(F->Rescale(77), F->Rescale(17));
  const int Left = F->LblN->x() - 6;
  // The bar starts 6 pixels left of its label and ends 6 pixels beyond the right margin, which
  // equals the x of BApercu. Unscaled, with a width of 300 and that x at 10, Left is 71, the bar
  // is 300 - 71 - 10 + 6 = 225 wide and ends at 296.
  F->TBN->setGeometry(Left, F->Rescale(33), F->width() - Left - F->BApercu->x() + 6, F->TBN->height());
}

}  // namespace

TDirectionBlurForm::TDirectionBlurForm(QWidget* Parent) : TFilterNForm(Parent) {
  setObjectName(QStringLiteral("DirectionBlurForm"));
  setWindowTitle(DialogTitle(DirectionBlurRecord));
  UseRecord(DirectionBlurRecord);
  SetMainBar("Level");
  DirEdit = NewDirectionEdit("Angle", 0);
  DirEdit->SetSymmetry(true);
  MainBarBesidePicker(this, DirEdit);
  ArrangeButtons();
}

// ---- Emboss and relief

TEstampForm::TEstampForm(QWidget* Parent) : TFilterNForm(Parent) {
  setObjectName(QStringLiteral("EstampForm"));
  setWindowTitle(DialogTitle(EstampRecord));
  UseRecord(EstampRecord);
  DeleteMainBar();
  DirEdit = NewDirectionEdit("Direction", 16);
  LblWidth = NamedLabel(NewLabel(CaptionOf(Binder(), "Width"), 0), "LblWidth");
  // Created with no spacing because it is moved beside the picker at once; the spin box then goes
  // 4 pixels under it.
  LblWidth->move(DirEdit->x() + DirEdit->width() + 16, Rescale(21));
  EdiWidth = NewSpinEdit("Width", 0);
  EdiWidth->move(LblWidth->x(), LblWidth->y() + LblWidth->height() + 4);
  ArrangeButtons();
}

TReliefForm::TReliefForm(QWidget* Parent) : TFilterNForm(Parent) {
  setObjectName(QStringLiteral("ReliefForm"));
  setWindowTitle(DialogTitle(ReliefRecord));
  UseRecord(ReliefRecord);
  SetMainBar("Opacity");
  DirEdit = NewDirectionEdit("Direction", 0);
  MainBarBesidePicker(this, DirEdit);
  RB_Soft = NewRadioBtn(CaptionOf(Binder(), "Soft"), true, 12);
  RB_Hard = TextId(NewRadioBtn(TxtHigh.Designed(), false, 2), TxtHigh);
  // The list order, not the order on screen, ties the buttons to the value: hard comes first here
  // although soft is drawn first and starts checked.
  Binder().Bind("Soft", {RB_Hard, RB_Soft});
  ArrangeButtons();
}

// ---- Noise and rank filters

TNoizeForm::TNoizeForm(QWidget* Parent) : TRecordFilterForm(NoizeRecord, "NoizeForm", Parent) {
  // The base has already made the controls, so this one is looked up by its value name. The cast
  // gives null if it is not a check box.
  CBUniform = qobject_cast<QCheckBox*>(Control("Uniform"));
}

TMinForm::TMinForm(QWidget* Parent) : TRecordFilterForm(MinRecord, "MinForm", Parent) {}

TMaxForm::TMaxForm(QWidget* Parent) : TRecordFilterForm(MaxRecord, "MaxForm", Parent) {}

// ---- Sharpening

TSharpMoreForm::TSharpMoreForm(QWidget* Parent) : TFilterNForm(Parent) {
  setObjectName(QStringLiteral("SharpMoreForm"));
  setWindowTitle(DialogTitle(SharpMoreRecord));
  UseRecord(SharpMoreRecord);
  SetMainBar("Level");
  TBPct = NewLabelledBar("Gain", LblPct, "LblPct", 8, 4);
  ArrangeButtons();
}

TUnsharpMaskForm::TUnsharpMaskForm(QWidget* Parent) : TFilterNForm(Parent) {
  setObjectName(QStringLiteral("TUnsharpMaskForm"));
  setWindowTitle(DialogTitle(UnsharpMaskRecord));
  UseRecord(UnsharpMaskRecord);
  SetMainBar("Gain");
  TBRadius = NewLabelledBar("Radius", LblRadius, "LblRadius", 8, 4);
  TBSeuil = NewLabelledBar("Threshold", LblSeuil, "LblSeuil", 8, 4);
  CBSoft = NewCheckBox(CaptionOf(Binder(), "Soft"), true, 8);
  Binder().Bind("Soft", CBSoft);
  ArrangeButtons();
}

// Starts from a complete unsharp mask dialog, keeps its three bars and replaces the soften box
// with a choice between brightness and colour.
TDeNoiseForm::TDeNoiseForm(QWidget* Parent) : TUnsharpMaskForm(Parent) {
  setObjectName(QStringLiteral("TDeNoiseForm"));
  setWindowTitle(DialogTitle(DeNoiseRecord));
  // The unsharp mask's bars stay bound; its soften box goes.
  UseRecord(DeNoiseRecord);
  SetMainBar("Gain");
  delete CBSoft;
  // The inherited pointer would otherwise still point at the deleted box. Code in the base class
  // that uses CBSoft has to allow for null here.
  CBSoft = nullptr;
  RB_Lum = TextId(NewRadioBtn(TxtBrightness.Designed(), true, 8), TxtBrightness);
  RB_RGB = TextId(NewRadioBtn(TxtColourWord.Designed(), false, 2), TxtColourWord);
  Binder().Bind("Color", {RB_Lum, RB_RGB});
  // The base constructor arranged the buttons for its own controls, so this is done again for the
  // changed set.
  ArrangeButtons();
}

TMicroContrastForm::TMicroContrastForm(QWidget* Parent) : TFilterNForm(Parent) {
  setObjectName(QStringLiteral("MicroContrastForm"));
  setWindowTitle(DialogTitle(MicroContrastRecord));
  UseRecord(MicroContrastRecord);
  SetMainBar("Gain");
  TBRadius = NewLabelledBar("Radius", LblRadius, "LblRadius", 8, 4);
  ArrangeButtons();
}

THighPassForm::THighPassForm(QWidget* Parent) : TRecordFilterForm(HighPassRecord, "HighPassForm", Parent) {}

// Each row pairs a dialog class with the menu item of its record, without the step and outline
// settings that the shadow dialogs give. The list is built once, on the first call, and the
// reference stays valid afterwards.
const std::vector<TCommandDialog>& FiltreRegDialogs() {
  static const std::vector<TCommandDialog> List = {
      DialogRow<TBoxBlurForm>(BoxBlurRecord.Item),
      DialogRow<TRadialBlurForm>(RadialBlurRecord.Item),
      DialogRow<TCircularBlurForm>(CircularBlurRecord.Item),
      DialogRow<TDirectionBlurForm>(DirectionBlurRecord.Item),
      DialogRow<TGaussBlurForm>(GaussBlurRecord.Item),
      DialogRow<TSharpMoreForm>(SharpMoreRecord.Item),
      DialogRow<TUnsharpMaskForm>(UnsharpMaskRecord.Item),
      DialogRow<TMicroContrastForm>(MicroContrastRecord.Item),
      DialogRow<THighPassForm>(HighPassRecord.Item),
      DialogRow<TDeNoiseForm>(DeNoiseRecord.Item),
      DialogRow<TNoizeForm>(NoizeRecord.Item),
      DialogRow<TReliefForm>(ReliefRecord.Item),
      DialogRow<TEstampForm>(EstampRecord.Item),
      DialogRow<TMinForm>(MinRecord.Item),
      DialogRow<TMaxForm>(MaxRecord.Item),
      DialogRow<TCustomRegForm>(CustomRegRecord.Item),
      DialogRow<TLumForm>(LumRecord.Item),
      DialogRow<TCtrForm>(CtrRecord.Item),
      DialogRow<THueSatForm>(HueSatRecord.Item),
      DialogRow<TRGBForm>(RGBRecord.Item),
      DialogRow<TGammaForm>(GammaRecord.Item),
  };
  return List;
}

/*
 * Holds what the filter dialogs share: titles, preview passes, the thumbnail, and the base form
 * that builds controls from a record and draws on the document. Two flags steer the passes:
 * Preview says that the image shows a pass, Changed that the controls have moved on since. A new
 * pass puts the snapshot back before it draws if one is already shown, so passes do not pile up.
 * OK keeps the pass shown or runs a last one and then offers Repeat; hiding without OK cancels the
 * step. TPreviewState and TLivePreview give the same scheme to dialogs with a layout of their own.
 */
#include "dialogs/filters/FiltreN.h"
#include "dialogs/filters/FinalPassCheck.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QColorDialog>
#include <QHideEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSlider>
#include <QToolButton>
#include <algorithm>
#include <cmath>

#include "commands/CommandRunner.h"
#include "controls/ColorEditor.h"
#include "controls/DesignedText.h"
#include "controls/DrawnGlyphs.h"
#include "controls/FoncUtils.h"
#include "controls/LastFilter.h"
#include "controls/MyBevel.h"
#include "controls/MyDirection.h"
#include "controls/MyMsgDlg.h"
#include "controls/Preferences.h"
#include "controls/RadioGroup.h"
#include "controls/SmpPanel.h"
#include "controls/Spin2.h"
#include "pixel/BmpData24.h"
#include "pixel/Gradient.h"
#include "document/SelectionMask.h"
#include "pixel/ImgUtils24.h"
#include "platform/Arith.h"
#include "platform/Graphics.h"
#include "texts/CommonTexts.h"
#include "texts/FilterTexts.h"
#include "texts/TextStore.h"

// Finds the menu action by object name under the main form and takes the title from it. Default
// comes back when there is no host, no main form or no such action.
QString MenuTitle(const char* MenuName, const QString& Default) {
  QWidget* Main = DialogHost() ? DialogHost()->MainForm() : nullptr;
  const QAction* Item = Main ? Main->findChild<QAction*>(QLatin1String(MenuName)) : nullptr;
  return Item ? ICommandHost::TitreMenu(Item) : Default;
}

// Asking the other overload with an empty default makes a missing item and an item without a title
// look alike, so both end in the designed text.
QString MenuTitle(const char* MenuName, const TDesignedText& Default) {
  const QString Title = MenuTitle(MenuName, QString());
  return Title.isEmpty() ? Default.Text() : Title;
}

QString FormatBarText(const TDesignedText& Format, double Value) { return FormatBarText(BarCaption(Format), Value); }

TFilterImage::TFilterImage(QWidget* Parent) : QWidget(Parent), FPicture(std::make_unique<TBitmap>()) {}

TFilterImage::~TFilterImage() = default;

// The picture is drawn unscaled from the top left corner, so whoever fills it sizes it to the
// widget.
void TFilterImage::paintEvent(QPaintEvent*) {
  if (FPicture->Empty()) return;
  QPainter P(this);
  P.drawImage(0, 0, FPicture->ToImage());
}

// Any mouse button reports, in the widget's own pixels, which is the X that HueAtStrip expects for
// a strip drawn by DrawHueStrip.
void TFilterImage::mousePressEvent(QMouseEvent* Event) {
  const QPoint Pt = Event->position().toPoint();
  emit MouseDown(Pt.x(), Pt.y());
}

// The picture gets the widget's size, so a pressed X is also an X on the strip. The frame comes
// after the hues because it overwrites the outermost pixels.
void DrawHueStrip(TFilterImage* Image) {
  TBitmap* B = Image->Picture();
  B->SetPixelFormat(TPixelFormat::pf24bit);
  B->SetSize(Image->width(), Image->height());
  HueSpectrum(B, 0);
  B->Canvas()->Brush.Color = clBtnShadow;
  B->Canvas()->Brush.Style = TBrushStyle::bsSolid;
  B->Canvas()->FrameRect(TRect(0, 0, B->Width(), B->Height()));
  Image->update();
}

int HueAtStrip(int X, int Width) {
  // X over the strip's pixels per degree (Width / 360), kept in integers so that the
  // middle of the strip gives exactly 180.
  if (Width <= 0) return 0;
  // Multiplying before dividing keeps the precision: 140 on a strip of 280 gives 50400 / 280 =
  // 180. The clamp serves presses outside the hues: X = 280 would give 360 and becomes 359, a
  // negative X becomes 0.
  return std::clamp(X * 360 / Width, 0, 359);
}

void RunPreviewPass(const TDialogContext& Context, TPreviewState& State,
                    const std::function<void(TDocument* Doc)>& Apply, int MaskFlag) {
  // Nothing to draw when the image shows a pass and no value has changed since. The flags are set
  // only at the end, so an Apply that throws leaves the change pending.
  if (State.Preview && !State.Changed) return;
  TDocument* Doc = Context.Document;
  ICommandHost* Host = Context.Host;
  if (!Doc || !Doc->Bitmap() || !Host) return;
  TActionGuard Busy(Host);
  // Only a shown pass needs undoing; the first pass starts from the picture as it is. Without this
  // a second pass would filter the result of the first.
  if (State.Preview) Host->RestaureBitmap();
  if (Apply) Apply(Doc);
  // A negative MaskFlag leaves the selection mask out, for passes that should not be cut to the
  // selection here.
  if (MaskFlag >= 0) Host->AppliquerMasqueSel(MaskFlag);
  Host->RefreshBitmap();
  State.Changed = false;
  State.Preview = true;
}

// The runner learns from State.Preview whether a pass is already on the image. When it reports
// failure the flags stay as they were, so the next request tries again.
void RunPreviewPass(const TDialogContext& Context, TPreviewState& State, const TCommandRecord& Record,
                    const TCommandValues& Values) {
  if (State.Preview && !State.Changed) return;
  if (!TCommandRunner(Context.Host).Preview(Record, Values, State.Preview)) return;
  State.Changed = false;
  State.Preview = true;
}

// Changed is raised because the image no longer shows the values: turning the live preview on
// again then draws them. The flags are set even without a host, when there is no image to put
// back.
void StopPreview(const TDialogContext& Context, TPreviewState& State) {
  if (!State.Preview) return;
  State.Changed = true;
  State.Preview = false;
  if (ICommandHost* S = Context.Host) {
    S->RestaureBitmap();
    S->RefreshBitmap();
  }
}

// A spontaneous show comes from the window system, such as a minimised window coming back; the
// image then still holds the pass and the state has to survive. Any other show starts afresh.
void PreviewOnShow(TPreviewState& State, const QShowEvent* Event) {
  if (!Event->spontaneous()) State = TPreviewState{false, true};
}

// The preview button serves only while the live box is off. With the box on, the first pass runs
// at once and the active image is updated.
void PreviewOnInit(QCheckBox* CBPreview, QPushButton* BApercu, const std::function<void()>& Apercu) {
  BApercu->setEnabled(!CBPreview->isChecked());
  if (CBPreview->isChecked()) {
    Apercu();
    UpdateActiveImage();
  }
}

// Switching on draws only if something is pending; switching off puts the snapshot back through
// StopPreview, which also leaves a change pending for the next time.
void PreviewBoxClick(const TDialogContext& Context, TPreviewState& State, QCheckBox* CBPreview,
                     QPushButton* BApercu, const std::function<void()>& Apercu) {
  const bool Live = CBPreview->isChecked();
  BApercu->setEnabled(!Live);
  if (Live) {
    if (State.Changed) Apercu();
  } else {
    StopPreview(Context, State);
  }
}

// False means a spontaneous hide, after which the caller must keep its state. On a real hide
// without OK the host cancels the step and is told whether a pass is on the image.
bool PreviewOnHide(const TDialogContext& Context, const TPreviewState& State, const QHideEvent* Event,
                   bool DialogOk) {
  if (Event->spontaneous()) return false;
  if (!DialogOk)
    if (ICommandHost* S = Context.Host) S->AnnulerFiltre(State.Preview);
  return true;
}

// Box may be null, for a dialog without live preview; Button may not. The handlers capture this
// object and use Owner, so both have to stay in place as long as the two widgets can emit.
void TLivePreview::Attach(TDialogFormEx* Owner, QCheckBox* Box, QPushButton* Button,
                          std::function<void()> Apercu) {
  FOwner = Owner;
  FBox = Box;
  FButton = Button;
  FApercu = std::move(Apercu);
  if (Box)
    QObject::connect(Box, &QCheckBox::toggled, Box,
                     [this] { PreviewBoxClick(FOwner->Context(), State, FBox, FButton, FApercu); });
  QObject::connect(Button, &QPushButton::clicked, Button, [this] { FApercu(); });
}

void TLivePreview::Init() {
  if (FBox) PreviewOnInit(FBox, FButton, FApercu);
}

// While Updating is set, values arrive in bulk and a pass for each would be wasted, so nothing
// runs. Without a live box this never draws.
void TLivePreview::IfLive(bool Updating) {
  if (!Updating && FBox && FBox->isChecked()) FApercu();
}

void TLivePreview::Repeat(const QString& Title) {
  // Repeat works on the document the host works on now.
  FOwner->SetDocument(RunDocumentOf(FOwner->Host()));
  const TDialogContext& Context = FOwner->Context();
  if (!Context.Document || !Context.Document->Bitmap() || !Context.Host) return;
  if (!TCommandRunner(Context.Host).PrepareStep(TModifInfo::miFiltre, Title)) return;
  // PrepareStep has just begun a new step, so no pass of this dialog is on the image. A false
  // Preview also gets the pass past the check for unchanged values, whatever Changed says.
  State.Preview = false;
  FApercu();
}

TThumbnailPreview::TThumbnailPreview() = default;

TThumbnailPreview::~TThumbnailPreview() = default;

void TThumbnailPreview::Attach(const TDialogFormEx* Owner, TFilterImage* Image,
                               std::function<void(TBitmap*, TRect)> Apply) {
  FOwner = Owner;
  FImage = Image;
  FApply = std::move(Apply);
}

void TThumbnailPreview::Clear() {
  BmpOrigin.reset();
  Mask.reset();
  MaskSel.reset();
  RApercu = TRect();
}

// Prepares once what Update reuses: the untouched thumbnail, the layer mask and the selection
// mask. Clear comes first so that each early return leaves BmpOrigin null, and Update then does
// nothing.
void TThumbnailPreview::Init() {
  Clear();
  if (!FImage) return;
  TDocument* Doc = FOwner->Doc();
  TBitmap* Pic = FImage->Picture();
  Pic->SetPixelFormat(TPixelFormat::pf24bit);
  Pic->SetSize(FImage->width(), FImage->height());
  Pic->Canvas()->Brush.Style = TBrushStyle::bsSolid;
  Pic->Canvas()->Brush.Color = clWhite;
  Pic->Canvas()->FillRect(TRect(0, 0, Pic->Width(), Pic->Height()));
  TBitmap* Source = Doc ? Doc->Bitmap() : nullptr;
  if (!Source || Source->Empty()) {
    FImage->update();
    return;
  }
  RApercu = DrawThumbnail24(Source, Pic, clWhite, 2, 4, ColorToRGB(clBtnFace));
  if (RApercu.IsEmpty()) {
    FImage->update();
    return;
  }
  // RApercu is the part of the picture that the thumbnail covers. Its pixels are copied to
  // BmpOrigin, and both masks are scaled to the same W by H, so one point has the same coordinates
  // in all three.
  const int W = RApercu.Right - RApercu.Left, H = RApercu.Bottom - RApercu.Top;
  BmpOrigin = std::make_unique<TBitmap>(W, H, TPixelFormat::pf24bit);
  CopyRect24(Pic, RApercu, BmpOrigin.get(), 0, 0, TRect(0, 0, W, H));
  if (Doc->HasAlpha()) {
    Mask = std::make_unique<TBitmap>();
    StretchBitmap24(W, H, static_cast<uint8_t>(TStretchMode::smBilinear), Doc->Mask(), Mask.get());
  }
  if (Doc->Selection.Visible) {
    // Selected parts white, the rest black.
    MaskSel = WholeLayerSelectionMask(Doc->SelectionTarget(false), !Doc->Selection.Inverted, false);
    if (MaskSel) ResizeBitmap24(W, H, static_cast<uint8_t>(TStretchMode::smBilinear), MaskSel.get());
  }
  Update();
}

// Starts from the untouched pixels each time, so effects do not add up. The order matters: the
// effect may touch the whole rectangle, the selection then takes back what lies outside it, and
// the transparent parts are painted last over either.
void TThumbnailPreview::Update() {
  if (!BmpOrigin || !FImage) return;
  TBitmap* Pic = FImage->Picture();
  const TRect Whole(0, 0, BmpOrigin->Width(), BmpOrigin->Height());
  CopyRect24(BmpOrigin.get(), Whole, Pic, RApercu.Left, RApercu.Top, RApercu);
  if (FApply) FApply(Pic, RApercu);
  // Outside the selection (black in the selection's shape) the untouched pixels come back.
  if (MaskSel) CopyRect24Mask(BmpOrigin.get(), Whole, Pic, RApercu.Left, RApercu.Top, RApercu, MaskSel.get());
  // Transparent parts of the layer show white.
  if (Mask) PaintColorAlphaMask24(Mask.get(), Whole, Pic, RApercu.Left, RApercu.Top, RApercu, clWhite, 100);
  FImage->update();
}

// Frees the thumbnail and masks on a real hide. A spontaneous one returns false and keeps them,
// since the dialog comes back without a new Init.
bool TThumbnailPreview::Hide(const QHideEvent* Event) {
  if (Event->spontaneous()) return false;
  Clear();
  if (FImage) FImage->Picture()->SetSize(0, 0);
  return true;
}

void TFilterComboBox::hidePopup() {
  // The combo box also hides its list while it is destroyed: only a list that was open
  // closes up.
  const bool Open = view() && view()->isVisible();
  QComboBox::hidePopup();
  if (Open) emit CloseUp();
}

TFilterNForm::TFilterNForm(QWidget* Parent) : TPipetteForm(Parent) {
  setObjectName(QStringLiteral("FilterNForm"));
  setWindowTitle(TxtFilter.Designed());
  SetTextId(this, TxtFilter.Id);
  const int ClientWidth = Rescale(298);
  setFixedSize(ClientWidth, Rescale(152));

  LblN = new QLabel(this);
  LblN->setObjectName(QStringLiteral("LblN"));
  LblN->move(Rescale(16), Rescale(16));

  TBN = new QSlider(Qt::Horizontal, this);
  TBN->setObjectName(QStringLiteral("TBN"));
  TBN->setGeometry(Rescale(10), Rescale(32), Rescale(279), Rescale(28));
  TBN->setTickPosition(QSlider::TicksBelow);
  TBN->setRange(1, 100);
  TBN->setPageStep(5);
  TBN->setTickInterval(5);
  TBN->setValue(20);
  // Connected after the range and value are set, so building the bar does not run TBNChange.
  connect(TBN, &QSlider::valueChanged, this, [this] { TBNChange(); });

  CBRealTime = TextId(new QCheckBox(TxtDirectPreview.Designed(), this), TxtDirectPreview);
  CBRealTime->setObjectName(QStringLiteral("CBRealTime"));
  CBRealTime->setGeometry(Rescale(16), Rescale(68), Rescale(113), Rescale(17));
  connect(CBRealTime, &QCheckBox::toggled, this, [this] { CBRealTimeClick(); });

  const auto MakeButton = [this](const char* Name, const QString& Caption, int Left) {
    auto* B = new QPushButton(Caption, this);
    B->setObjectName(QLatin1String(Name));
    B->setAutoDefault(false);
    B->setGeometry(Rescale(Left), Rescale(112), Rescale(75), Rescale(25));
    return B;
  };
  BApercu = TextId(MakeButton("BApercu", TxtPreview.Designed(), 16), TxtPreview);
  BOk = TextId(MakeButton("BOk", TxtOk.Designed(), 128), TxtOk);
  BAnnuler = TextId(MakeButton("BAnnuler", TxtCancel.Designed(), 208), TxtCancel);
  connect(BApercu, &QPushButton::clicked, this, [this] { BApercuClick(); });
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });

  // Evens out the margins: unscaled, 298 - 2 * 10 = 278 wide, which leaves 10 on both sides.
  TBN->setGeometry(TBN->x(), TBN->y(), ClientWidth - 2 * TBN->x(), TBN->height());
  PrepareTrackBar(TBN);

  // Starting values for a dialog without a record; UseRecord replaces the kind of step and the
  // mask flag. FormatStr has to be set before the label below is written with it.
  SetLastFilter = true;
  LastFilterInfo = TModifInfo::miFiltre;
  FlagSelMask = 1;
  FormatStr = QStringLiteral("%d");
  LblN->setText(FormatBarText(FormatStr, TBN->value()));
  LblN->adjustSize();

  CBRealTime->resize(Rescale(200), CBRealTime->height());
  OkButton = BOk;
  CancelButton = BAnnuler;
  UpdateTabChain();
}

// Setting the range and value can run TBNChange with the old format, so the label is written again
// at the end. An empty BarFormat keeps the present format. The label shows the value divided by
// FormatScale: 20 with a scale of 10 reads as 2.
void TFilterNForm::SetMainBar(int Min, int Max, int Frequency, int PgSize, int Pos, const TCaption& BarFormat) {
  if (!TBN) return;
  TBN->setMinimum(Min);
  TBN->setMaximum(Max);
  TBN->setTickInterval(Frequency);
  TBN->setPageStep(PgSize);
  TBN->setValue(Pos);
  SetControlTag(TBN, Pos);
  if (!BarFormat.isEmpty()) FormatStr = BarFormat;
  LblN->setText(FormatBarText(FormatStr, TBN->value() / FormatScale));
  LblN->adjustSize();
}

void TFilterNForm::DeleteMainBar() {
  delete LblN;
  delete TBN;
  // Cleared because other methods test these pointers: TBNChange returns, RecordValues skips the
  // bar and NewBar works out its own width. UpdateTabChain must come after, as it reads TBN.
  LblN = nullptr;
  TBN = nullptr;
  UpdateTabChain();
}

// For dialogs that draw after every change. ArrangeButtons closes the gap left by the hidden box;
// BApercu stays in use while hidden, since the layout takes its left margin from it.
void TFilterNForm::SetDirectPreview() {
  BApercu->hide();
  CBRealTime->hide();
  DirectPreview = true;
  ArrangeButtons();
}

// ---- Builders

void TFilterNForm::Place(QWidget* Control, int Spacing, int Left) {
  // The control is already a child of the form, so it is left out of the measurement. A negative
  // Left means the margin of BApercu. Unscaled, under the main bar, which ends at 32 + 28 = 60, a
  // spacing of 8 gives 68.
  Control->move(Left < 0 ? BApercu->x() : Left, ControlsBottom(Control) + Rescale(Spacing));
}

// Labels get no numbered name and no place in the tab order, so adding one does not shift the
// numbers of the other controls.
QLabel* TFilterNForm::NewLabel(const QString& Caption, int Spacing) {
  auto* L = new QLabel(Caption, this);
  L->adjustSize();
  Place(L, Spacing);
  L->show();
  return L;
}

// The state is set before the signal is connected, so building the box does not count as a change.
// The other builders that connect ControlChange keep this order too.
QCheckBox* TFilterNForm::NewCheckBox(const QString& Caption, bool Checked, int Spacing) {
  auto* B = new QCheckBox(this);
  B->resize(Rescale(150), Rescale(17));
  B->setChecked(Checked);
  B->setText(Caption);
  Place(B, Spacing);
  NameControl(B, QStringLiteral("CheckBox"));
  connect(B, &QCheckBox::toggled, this, [this] { ControlChange(); });
  PlaceInTabOrder(B);
  B->show();
  return B;
}

QRadioButton* TFilterNForm::NewRadioBtn(const QString& Caption, bool Checked, int Spacing) {
  auto* B = new QRadioButton(this);
  B->resize(Rescale(150), Rescale(17));
  B->setChecked(Checked);
  B->setText(Caption);
  Place(B, Spacing);
  NameControl(B, QStringLiteral("RadioButton"));
  // One change per choice: the button that becomes checked reports it.
  connect(B, &QRadioButton::toggled, this, [this](bool On) {
    if (On) ControlChange();
  });
  PlaceInTabOrder(B);
  B->show();
  return B;
}

// A new bar copies the margins and size of the main bar or, once that is deleted, works out the
// same from the form: unscaled, 298 - 20 = 278. No change handler is connected here; BindBar or
// BindBarLabel makes its moves count.
QSlider* TFilterNForm::NewBar(int Min, int Max, int Frequency, int PgSize, int Pos, int Spacing) {
  auto* T = new QSlider(Qt::Horizontal, this);
  if (TBN) T->setGeometry(TBN->x(), 0, TBN->width(), TBN->height());
  else T->setGeometry(Rescale(10), 0, width() - 2 * Rescale(10), Rescale(28));
  T->setTickPosition(QSlider::TicksBelow);
  T->setMaximum(Max);
  T->setMinimum(Min);
  T->setTickInterval(Frequency);
  T->setPageStep(PgSize);
  T->setValue(Pos);
  Place(T, Spacing, T->x());
  NameControl(T, QStringLiteral("TrackBar"));
  PrepareTrackBar(T);
  PlaceInTabOrder(T);
  T->show();
  return T;
}

// The bar gives up 24 on each side for the swatches. Unscaled, it goes from x 10 and width 278 to
// 34 and 230; the left swatch starts at 34 - 18 = 16, the right one at 34 + 230 - 3 = 261 and ends
// at 282, so both keep a margin of 16.
QSlider* TFilterNForm::NewBarCl(int Min, int Max, int Frequency, int PgSize, int Pos, TColor Color1, TColor Color2,
                                int Spacing) {
  QSlider* T = NewBar(Min, Max, Frequency, PgSize, Pos, Spacing);
  const int Shift = Rescale(24);
  T->setGeometry(T->x() + Shift, T->y(), T->width() - 2 * Shift, T->height());
  const auto Swatch = [this, T](TColor Color, int Left, const char* Suffix) {
    auto* P = new TSimplePanel(this);
    P->setObjectName(QStringLiteral("_") + T->objectName() + QLatin1String(Suffix));
    P->setGeometry(Left, T->y() - Rescale(1), Rescale(21), Rescale(21));
    P->SetBevelColor(clBtnShadow);
    P->SetColor(Color);
    P->show();
  };
  Swatch(Color1, T->x() - Rescale(18), "_Cl1");
  Swatch(Color2, T->x() + T->width() - Rescale(3), "_Cl2");
  return T;
}

TColorEdit* TFilterNForm::NewColorEdit(TColor Color, int Spacing) {
  auto* E = new TColorEdit(this);
  E->resize(Rescale(81), E->height());
  E->SetColor(Color);
  if (QWidget* Main = DialogHost() ? DialogHost()->MainForm() : nullptr)
    E->SetColorDialog(Main->findChild<QColorDialog*>(QStringLiteral("GlobalColorDialog")));
  // These make the dialog accept colours picked in the image. With several editors the one built
  // last receives them. showEvent reads the flag to choose the dialog mode, so the editor has to
  // exist before the form is shown.
  IsPipetteForm = true;
  DefaultColorEdit = E;
  Place(E, Spacing);
  NameControl(E, QStringLiteral("ColorEdit"));
  connect(E, &TColorEdit::OnChange, this, [this] { ControlChange(); });
  PlaceInTabOrder(E);
  E->show();
  return E;
}

TDirectionEdit* TFilterNForm::NewDirectionEdit(int Direction, int Spacing) {
  auto* E = new TDirectionEdit(this);
  E->resize(Rescale(49), Rescale(49));
  E->SetActiveColor(39423);
  E->SetDirection(Direction);
  PrepareDirectionEdit(E);
  Place(E, Spacing);
  NameControl(E, QStringLiteral("DirectionEdit"));
  connect(E, &TDirectionEdit::Change, this, [this] { ControlChange(); });
  PlaceInTabOrder(E);
  E->show();
  return E;
}

TSpinEdit2* TFilterNForm::NewSpinEdit(int Min, int Max, int Value, int Spacing) {
  auto* E = new TSpinEdit2(this);
  E->resize(Rescale(81), E->height());
  E->SetMinValue(Min);
  E->SetMaxValue(Max);
  E->SetValue(Value);
  // Room for the digits of Max and for a minus sign if Min is negative: -100 to 100 allows 3 + 1 =
  // 4 characters.
  E->setMaxLength(int(QString::number(Max).size()) + (Min < 0 ? 1 : 0));
  Place(E, Spacing);
  NameControl(E, QStringLiteral("SpinEdit"));
  connect(E, &TSpinEdit2::OnChange, this, [this] { ControlChange(); });
  PlaceInTabOrder(E);
  E->show();
  return E;
}

TFloatSpinEdit* TFilterNForm::NewFloatSpinEdit(double Min, double Max, double Value, int Spacing) {
  auto* E = new TFloatSpinEdit(this);
  E->resize(Rescale(81), E->height());
  E->SetMinValue(Min);
  E->SetMaxValue(Max);
  E->SetValue(Value);
  // Max is measured as the field would write it, decimal separator included, so a Max of 10 shown
  // with two decimals takes 5 characters.
  E->setMaxLength(int(FormatFloat(E->Format(), Max, LocaleDecimalSeparator()).size()) + (Min < 0 ? 1 : 0));
  Place(E, Spacing);
  NameControl(E, QStringLiteral("SpinEdit"));
  connect(E, &TFloatSpinEdit::OnChange, this, [this] { ControlChange(); });
  PlaceInTabOrder(E);
  E->show();
  return E;
}

TFilterComboBox* TFilterNForm::NewComboBox(bool Editable, int Spacing) {
  auto* C = new TFilterComboBox(this);
  C->resize(Rescale(107), C->sizeHint().height());
  C->setEditable(Editable);
  Place(C, Spacing);
  NameControl(C, QStringLiteral("ComboBox"));
  connect(C, &QComboBox::currentIndexChanged, this, [this] { ControlChange(); });
  // Typing in an editable list changes the text without choosing an item, so the text needs a
  // connection of its own.
  if (Editable) connect(C, &QComboBox::editTextChanged, this, [this] { ControlChange(); });
  connect(C, &TFilterComboBox::CloseUp, this, [this] { ComboCloseUp(); });
  PlaceInTabOrder(C);
  C->show();
  return C;
}

TRadioGroup* TFilterNForm::NewRadioGroup(const QString& Caption, int Spacing) {
  auto* G = new TRadioGroup(this);
  const int Left = BApercu->x();
  G->resize(width() - 2 * Left, Rescale(65));
  // The caption stands between two blanks, its first letter in upper case.
  QString Text = CleanMenuCaption(Caption);
  if (!Text.isEmpty()) {
    // Only a to z is raised: "type" becomes " Type ", while an accented first letter stays as it
    // is.
    if (Text[0] >= u'a' && Text[0] <= u'z') Text[0] = Text[0].toUpper();
    Text = u' ' + Text + u' ';
  }
  G->setTitle(Text);
  Place(G, Spacing);
  NameControl(G, QStringLiteral("RadioGroup"));
  connect(G, &TRadioGroup::Clicked, this, [this] { ControlChange(); });
  PlaceInTabOrder(G);
  G->show();
  return G;
}

TMyBevel* TFilterNForm::NewSeparator(int Spacing) {
  auto* B = new TMyBevel(this);
  B->SetStyle(TMyBevelStyle::bsSeparator);
  B->resize(width() - 2 * BApercu->x(), 2);
  Place(B, Spacing);
  B->show();
  return B;
}

// Only builds the button: the caller connects it, and it is not in the tab chain. Without a
// ColorEdit it gets no geometry either.
QToolButton* TFilterNForm::NewColorPickerBtn(TColorEdit* ColorEdit, bool Down) {
  auto* B = new QToolButton(this);
  B->setAutoRaise(true);
  B->setCheckable(true);
  B->setChecked(Down);
  B->setIcon(DrawnGlyph(QStringLiteral("gw-tool-pipette")));
  if (ColorEdit) B->setGeometry(ColorEdit->x() + ColorEdit->width() + 1, ColorEdit->y(), ColorEdit->height(),
                                ColorEdit->height());
  B->show();
  return B;
}

// Each extra button starts exactly over BApercu, so the caller has to move it. ControlsBottom
// counts it, unlike the standard buttons, so a later Place or ArrangeButtons goes below it.
QPushButton* TFilterNForm::NewButton(const QString& Caption) {
  auto* B = new QPushButton(Caption, this);
  B->setAutoDefault(false);
  B->setGeometry(BApercu->geometry());
  FExtraButtons << B;
  UpdateTabChain();
  B->show();
  return B;
}

QPushButton* TFilterNForm::NewResetButton() {
  QPushButton* B = TextId(NewButton(TxtReset.Designed()), TxtReset);
  B->setObjectName(QStringLiteral("BReset"));
  B->resize(Rescale(88), B->height());
  connect(B, &QPushButton::clicked, this, [this] { ResetClick(); });
  return B;
}

// ---- Layout

int TFilterNForm::ControlsBottom(const QWidget* Except) const {
  // Only direct children count, and hidden ones do too. The live box and the three buttons are
  // left out because their own place is computed from this result; counting them would push them
  // further down at every call. With no controls the result is 0.
  int Bottom = 0;
  for (QWidget* W : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (W == Except || W == CBRealTime || W == BOk || W == BAnnuler || W == BApercu || W->isWindow()) continue;
    Bottom = std::max(Bottom, W->y() + W->height());
  }
  return Bottom;
}

// Unscaled, with the controls ending at 60 and a margin of 16, the live box goes to 76 and ends at
// 93, the buttons to 93 + 8 = 101, and the form is 101 + 25 + 16 = 142 high. With the box hidden
// the buttons go to 60 + 8 + 8 = 76. Call it after the last control is placed.
void TFilterNForm::ArrangeButtons() {
  const int M = BApercu->x();
  int B = ControlsBottom();
  // Before the form is shown isVisible is false for all its children; isHidden tells whether this
  // box was hidden on purpose.
  if (!CBRealTime->isHidden()) {
    CBRealTime->move(CBRealTime->x(), B + M);
    B = CBRealTime->y() + CBRealTime->height();
  } else {
    B += M / 2;
  }
  const int Top = B + M / 2;
  BApercu->move(BApercu->x(), Top);
  BOk->move(BOk->x(), Top);
  BAnnuler->move(BAnnuler->x(), Top);
  setFixedSize(width(), Top + BApercu->height() + M);
}

void TFilterNForm::PlaceInTabOrder(QWidget* Control) {
  ++CompOrder;
  FTabControls << Control;

  UpdateTabChain();
}

// The whole chain is set again at each call, because a new control goes in before the buttons, not
// at the end. Extra buttons stand between BApercu and BOk.
void TFilterNForm::UpdateTabChain() {
  QList<QWidget*> Chain;
  if (TBN) Chain << TBN;
  // A control that a descendant freed has left the chain.
  for (const QPointer<QWidget>& W : FTabControls)
    if (W) Chain << W.data();
  Chain << CBRealTime << BApercu << FExtraButtons << BOk << BAnnuler;
  for (qsizetype I = 1; I < Chain.size(); ++I) setTabOrder(Chain[I - 1], Chain[I]);
}

// One counter serves every kind of control, giving CheckBox1 and then SpinEdit2. A control built
// in between changes the names of all that follow, unless their dialog names them itself.
void TFilterNForm::NameControl(QWidget* Control, const QString& Prefix) {
  ++NameCpt;
  Control->setObjectName(QStringLiteral("%1%2").arg(Prefix).arg(NameCpt));
}

// ---- Events

void TFilterNForm::ParamChanged(bool PreviewNow) {
  // The change is noted even while values are set in bulk; only the pass is held back. Bars come
  // with PreviewNow false, as their pass waits for TrackBarKeyUp.
  Changed = true;
  if (!Updating && PreviewNow && (DirectPreview || CBRealTime->isChecked())) BApercuClick();
}

void TFilterNForm::TrackBarKeyUp(QSlider*) {
  // Letting go of a bar that did not move costs nothing, since BApercuClick skips a pass whose
  // values are already shown.
  if (DirectPreview || CBRealTime->isChecked()) BApercuClick();
}

void TFilterNForm::ComboCloseUp() { BOk->setFocus(); }

void TFilterNForm::TBNChange() {
  // Both pointers are null once DeleteMainBar has run.
  if (!TBN || !LblN) return;
  LblN->setText(FormatBarText(FormatStr, TBN->value() / FormatScale));
  LblN->adjustSize();
  Changed = true;
}

// Writes the label once for the present value and then at each move, before the change is noted.
// Bar and Label are kept as plain pointers, so the label has to live as long as the bar.
void TFilterNForm::BindBarLabel(QSlider* Bar, QLabel* Label, const TCaption& Format, double Divisor) {
  const auto Write = [Bar, Label, Format, Divisor] {
    Label->setText(FormatBarText(Format, Bar->value() / Divisor));
    Label->adjustSize();
  };
  Write();
  connect(Bar, &QSlider::valueChanged, this, [this, Write] {
    Write();
    ParamChanged(false);
  });
}

// Switching on draws only if a change is pending. Switching off puts the snapshot back, after
// which the values count as pending again if they have an effect, so the next switch on draws
// them.
void TFilterNForm::CBRealTimeClick() {
  if (Updating) return;
  const bool Live = CBRealTime->isChecked();
  BApercu->setEnabled(!Live);
  if (Live) {
    if (Changed) BApercuClick();
  } else if (Preview) {
    Preview = false;
    if (ICommandHost* S = Host()) {
      S->RestaureBitmap();
      S->RefreshBitmap();
    }
    Changed = HasEffect();
  }
}

void TFilterNForm::ResetClick() {
  ICommandHost* S = Host();
  if (Preview && S) {
    S->RestaureBitmap();
    S->RefreshBitmap();
    Preview = false;
  }
  // The flag keeps the control handlers from drawing for each value put back. One pass follows,
  // and only if the defaults do something; otherwise the restored picture is already right.
  Updating = true;
  ResetParams();
  Updating = false;
  Changed = HasEffect();
  if (Changed && (DirectPreview || CBRealTime->isChecked())) BApercuClick();
}

void TFilterNForm::ChangerCouleur(TColor Couleur) {
  if (IsPipetteForm && DefaultColorEdit) DefaultColorEdit->SetColor(Couleur);
}

void TFilterNForm::AcceptIniControl(QWidget* Control, bool& Accept) {
  if (Control == CBRealTime && DirectPreview) Accept = false;
}

// ---- Passes

void TFilterNForm::BApercuClick() {
  // Each early return below leaves Preview and Changed alone. CheckedFinalPass relies on this:
  // Changed still set after the call means that no pass was made.
  if (Preview && !Changed) return;
  if (HasEmptySpinEdit()) {
    // While the image follows every change, an emptied field only stops the passes.
    if (!DirectPreview && !CBRealTime->isChecked()) ShowMsgDlg(GetTrDldGlb1, mtWarning, mbOK, QString());
    return;
  }
  if (!CheckParams()) return;
  ICommandHost* H = Host();
  if (!Doc() || !Doc()->Bitmap() || !H) return;
  // A record with an effect goes through the runner, which also gets the pass cache. The other
  // branch serves dialogs without a record, and values without effect, where putting the snapshot
  // back is the whole pass.
  if (FRecord && HasEffect()) {
    // A pass that could not run leaves the flags as they were.
    if (!TCommandRunner(H).Preview(*FRecord, RecordValues(), Preview, &FPassCache)) return;
  } else {
    TActionGuard Busy(H);
    if (Preview) H->RestaureBitmap();
    if (HasEffect()) {
      // Raised before each call so that ApplyFilter can lower it when the selection mask should
      // not be applied to its result.
      ApplySelMask = true;
      ApplyFilter();
      if (ApplySelMask) H->AppliquerMasqueSel(FlagSelMask);
    }
    H->RefreshBitmap();
  }
  Changed = false;
  Preview = true;
}

// Values without effect close the dialog like Cancel, with no step and nothing for Repeat.
// Otherwise the image shows the final values once Changed is false, and only then is Repeat
// offered.
void TFilterNForm::BOkClick() {
  if (HasEmptySpinEdit()) {
    ShowMsgDlg(GetTrDldGlb1, mtWarning, mbOK, QString());
    return;
  }
  if (!HasEffect()) {
    // Whatever a stale preview shows goes back to the snapshot when the dialog hides.
    if (Changed) Preview = true;
    close();
    return;
  }
  // With the check the pass runs while the dialog is open, so a refusal can leave it open for
  // another try. Without it the dialog closes first, and a pass that does not run shows only in
  // Changed staying true.
  if (CheckFinalPass) {
    if (!CheckedFinalPass()) return;
    CloseOk();
  } else {
    CloseOk();
    if (Changed) BApercuClick();
  }
  ICommandHost* S = Host();
  if (!S) return;
  if (SetLastFilter && !Changed) {
    if (FRecord) {
      // Repeat needs no window: the record runs again with the values of this OK.
      const TCommandValues Values = RecordValues();
      FinishRecord(S, *FRecord, Values, this, windowTitle());
      return;
    }
    // The host may keep the callback longer than this form lives. The guarded pointer turns null
    // when the form is destroyed, and Repeat then does nothing.
    QPointer<TFilterNForm> Self(this);
    const TNotifyEvent Repeat = [Self](QObject*) {
      if (Self) Self->RepeatLastFilter();
    };
    S->DernierFiltre(windowTitle(), this, Repeat, LastFilterFlag);
  } else {
    ResetLastFilter();
    S->LayerChanged();
  }
}

// BApercuClick returns nothing, so success is read from Changed, which a finished pass clears. An
// exception counts as a failed pass. When the image already shows the values there is nothing to
// run.
bool TFilterNForm::CheckedFinalPass() {
  if (!Changed) return true;
  // A refusal of the parameters keeps the dialog open; the dialog has said why.
  if (!CheckParams()) return false;
  bool Done = false;
  try {
    BApercuClick();
    Done = !Changed;
  } catch (...) {
    Done = false;
  }
  if (Done) return true;
  // Whatever the pass left goes: the image back to the snapshot and the step removed, as
  // Cancel does.
  Preview = true;
  close();
  // The message comes after close, when hideEvent has already cancelled the step.
  ShowMsgDlg(FinalPassFailedText(), mtError, mbOK, QString());
  return false;
}

// Draws with the values still held by the controls of the hidden form, so the form itself is
// needed here, unlike in RecordRepeat.
void TFilterNForm::RepeatLastFilter() {
  // Repeat works on the document its host works on now.
  SetDocument(RunDocumentOf(Host()));
  if (!Doc() || !Doc()->Bitmap()) return;
  // A dialog without a record makes the step of its own kind.
  TCommandRunner Runner(Host());
  if (!(FRecord ? Runner.Prepare(*FRecord, windowTitle()) : Runner.PrepareStep(LastFilterInfo, windowTitle()))) return;
  // A new snapshot: nothing derived from the last one holds.
  FPassCache.Clear();
  // With Preview false the pass runs even though Changed is still false from the last OK, and it
  // does not try to put an old snapshot back.
  Preview = false;
  BApercuClick();
}

void TFilterNForm::FinishRecord(ICommandHost* Host, const TCommandRecord& Record, const TCommandValues& Values,
                                QObject* Sender, const QString& Title) {
  TCommandRunner(Host).Finish(Record, Values, Sender, Title, RecordRepeat(Host, Record, Values, Title));
}

TNotifyEvent TFilterNForm::RecordRepeat(ICommandHost* Host, const TCommandRecord& Record, const TCommandValues& Values,
                                        const QString& Title) {
  // Values and Title are copied into the callback, but the record and the host are held by
  // pointer, so both must outlive it. Records therefore have to be lasting objects, not locals.
  const TCommandRecord* R = &Record;
  return [Host, R, Values, Title](QObject*) {
    TCommandRunner Runner(Host);
    // A record that finds nothing to do on the picture as it is now (a selection grown
    // too small for its cells) makes no step.
    if (R->Ready) {
      const TCommandPass P = Runner.MakePass(Values);
      if (!P.Bitmap || !R->Ready(P)) return;
    }
    // Prepare has just begun the step, so no earlier pass is on the image: hence the false.
    if (Runner.Prepare(*R, Title)) Runner.Preview(*R, Values, false);
  };
}

// Call this before any builder that takes a value's name or index, as they search FBinder.
// Adjustment marks a dialog whose neutral values leave the picture alone; it decides HasEffect and
// ResetParams.
void TFilterNForm::UseRecord(const TCommandRecord& Record, bool Adjustment) {
  FRecord = &Record;
  FBinder.SetRecord(Record);
  // The values with a key are stored through the record.
  StoredValues = &FBinder;
  FAdjustment = Adjustment;
  LastFilterInfo = Record.UndoKind;
  LastFilterFlag = Record.RepeatFlag;
  FlagSelMask = Record.MaskKind;
}

// Without the adjustment mark the filter always counts as doing something, even at its defaults,
// and ResetParams leaves the values as they are.
bool TFilterNForm::HasEffect() { return !FAdjustment || FBinder.HasEffect(); }

void TFilterNForm::ResetParams() {
  if (FAdjustment) FBinder.Reset();
}

TCommandValues TFilterNForm::RecordValues() const {
  if (!FRecord) return {};
  TCommandValues Values = FBinder.Values();
  // The main bar stands in for the first value when no control is bound to it, as in a dialog that
  // sets up its bar with numbers instead of a name.
  if (TBN && !FRecord->Params.empty() && !FBinder.ControlAt(0)) Values.Set(0, TBN->value());
  return Values;
}

// ---- Builders of the record's values

void TFilterNForm::BindBar(int Index, QSlider* Bar, QLabel* Label) {
  FBinder.BindAt(Index, Bar, Label);
  connect(Bar, &QSlider::valueChanged, this, [this] { ParamChanged(false); });
}

void TFilterNForm::SetMainBar(const char* Name) { SetMainBarAt(FBinder.IndexOf(Name)); }

void TFilterNForm::SetMainBarAt(int Index) {
  const TCommandParam* P = FBinder.ParamAt(Index);
  if (!P || !TBN) return;
  // Set before the numeric SetMainBar, which writes the label with it. A scale of 0 becomes 1
  // because the value is divided by it.
  FormatScale = P->Scale != 0 ? P->Scale : 1;
  SetMainBar(int(std::lround(P->Min)), int(std::lround(P->Max)), P->Tick, P->Page, int(std::lround(P->Default)),
             P->Caption);
  FBinder.BindAt(Index, TBN);
}

namespace {

int Whole(double V) { return int(std::lround(V)); }

// The control Make builds for the value at Index of Binder's record, bound to it; nullptr
// when the record has no such value.
template <class TMake>
auto BuiltFor(TParamBinder& Binder, int Index, TMake Make) -> decltype(Make(TCommandParam())) {
  const TCommandParam* P = Binder.ParamAt(Index);
  if (!P) return nullptr;
  auto* C = Make(*P);
  Binder.BindAt(Index, C);
  return C;
}

}  // namespace

QSlider* TFilterNForm::NewBar(const char* Name, int Spacing, QLabel* Label) {
  return NewBarAt(FBinder.IndexOf(Name), Spacing, Label);
}

QSlider* TFilterNForm::NewBarAt(int Index, int Spacing, QLabel* Label) {
  QSlider* T = BuiltFor(FBinder, Index, [&](const TCommandParam& P) {
    return NewBar(Whole(P.Min), Whole(P.Max), P.Tick, P.Page, Whole(P.Default), Spacing);
  });
  // BuiltFor has bound the bar alone; BindBar binds it again with its label and makes its moves
  // count as changes.
  if (T) BindBar(Index, T, Label);
  return T;
}

QSlider* TFilterNForm::NewBarCl(const char* Name, TColor Color1, TColor Color2, int Spacing, QLabel* Label) {
  const int Index = FBinder.IndexOf(Name);
  QSlider* T = BuiltFor(FBinder, Index, [&](const TCommandParam& P) {
    return NewBarCl(Whole(P.Min), Whole(P.Max), P.Tick, P.Page, Whole(P.Default), Color1, Color2, Spacing);
  });
  if (T) BindBar(Index, T, Label);
  return T;
}

QCheckBox* TFilterNForm::NewCheckBox(const char* Name, int Spacing) {
  return NewCheckBoxAt(FBinder.IndexOf(Name), Spacing);
}

QCheckBox* TFilterNForm::NewCheckBoxAt(int Index, int Spacing) {
  return BuiltFor(FBinder, Index,
                  [&](const TCommandParam& P) { return NewCheckBox(P.Caption.Shown(), P.Default != 0, Spacing); });
}

TSpinEdit2* TFilterNForm::NewSpinEdit(const char* Name, int Spacing) {
  return BuiltFor(FBinder, FBinder.IndexOf(Name), [&](const TCommandParam& P) {
    return NewSpinEdit(Whole(P.Min), Whole(P.Max), Whole(P.Default), Spacing);
  });
}

TDirectionEdit* TFilterNForm::NewDirectionEdit(const char* Name, int Spacing) {
  return NewDirectionEditAt(FBinder.IndexOf(Name), Spacing);
}

TDirectionEdit* TFilterNForm::NewDirectionEditAt(int Index, int Spacing) {
  return BuiltFor(FBinder, Index, [&](const TCommandParam&) { return NewDirectionEdit(0, Spacing); });
}

TFilterComboBox* TFilterNForm::NewComboBox(const char* Name, int Spacing) {
  return BuiltFor(FBinder, FBinder.IndexOf(Name), [&](const TCommandParam&) { return NewComboBox(false, Spacing); });
}

TRadioGroup* TFilterNForm::NewRadioGroup(const char* Name, int Spacing) {
  return NewRadioGroupAt(FBinder.IndexOf(Name), Spacing);
}

TRadioGroup* TFilterNForm::NewRadioGroupAt(int Index, int Spacing) {
  TRadioGroup* G = BuiltFor(FBinder, Index, [&](const TCommandParam& P) { return NewRadioGroup(P.Caption.Shown(), Spacing); });
  // Tall enough for the items the record gave it, so the last one is not cut off; the
  // controls placed after it go below.
  if (G) G->resize(G->width(), std::max(G->height(), G->sizeHint().height()));
  return G;
}

std::vector<QRadioButton*> TFilterNForm::NewRadioButtons(const char* Name, int Spacing, int Between) {
  const int Index = FBinder.IndexOf(Name);
  const TCommandParam* P = FBinder.ParamAt(Index);
  if (!P) return {};
  std::vector<QRadioButton*> Buttons;
  // The first button starts checked and takes Spacing; the others follow at Between. They are
  // children of the form itself, and Qt makes such buttons exclusive, so a second set needs a
  // button group to keep its own choice.
  for (const QString& Item : ShownCaptions(P->Items))
    Buttons.push_back(NewRadioBtn(Item, Buttons.empty(), Buttons.empty() ? Spacing : Between));
  FBinder.BindAt(Index, Buttons);
  return Buttons;
}

QSlider* TFilterNForm::NewLabelledBar(const char* Name, QLabel*& Label, const char* LabelName, int LabelSpacing,
                                      int BarSpacing) {
  // Checked before the label is built, so an unknown name leaves no stray label and does not touch
  // the caller's pointer.
  if (!FBinder.Param(Name)) return nullptr;
  Label = NewLabel(QString(), LabelSpacing);
  Label->setObjectName(QLatin1String(LabelName));
  return NewBar(Name, BarSpacing, Label);
}

QSlider* TFilterNForm::NewLabelledBarCl(const char* Name, QLabel*& Label, const char* LabelName, TColor Color1,
                                        TColor Color2, int LabelSpacing) {
  if (!FBinder.Param(Name)) return nullptr;
  Label = NewLabel(QString(), LabelSpacing);
  Label->setObjectName(QLatin1String(LabelName));
  QSlider* T = NewBarCl(Name, Color1, Color2, 4, Label);
  // NewBarCl has moved the bar right to make room for the swatch, so the label follows it.
  Label->move(T->x() + 6, Label->y());
  return T;
}

TRecordFilterForm::TRecordFilterForm(const TCommandRecord& Record, const char* ObjectName, QWidget* Parent)
    : TFilterNForm(Parent) {
  setObjectName(QLatin1String(ObjectName));
  setWindowTitle(DialogTitle(Record));
  UseRecord(Record);
  // One entry per value of the record, at the same index, and null where the control is not a bar.
  // Values of kind number, flag and number give the main bar, null and a new bar.
  FBars.assign(Record.Params.size(), nullptr);
  bool OnlyMainBar = true;
  for (int I = 0; I < int(Record.Params.size()); ++I) {
    const TCommandParam& P = Record.Params[size_t(I)];
    if (I == 0 && P.Kind == TParamKind::Number) {
      SetMainBarAt(I);
      FBars[size_t(I)] = TBN;
      continue;
    }
    // The first value is not a number, so the main bar goes before any control is built; the first
    // one then starts at the top instead of below an unused bar.
    if (I == 0) DeleteMainBar();
    OnlyMainBar = false;
    switch (P.Kind) {
      case TParamKind::Number:
        // The label is an argument, so it is built and placed before NewBarAt runs, and the bar
        // lands below it.
        FBars[size_t(I)] = NewBarAt(I, 0, NewLabel(QString(), 6));
        break;
      case TParamKind::Flag:
        NewCheckBoxAt(I, 8);
        break;
      case TParamKind::Choice:
        NewRadioGroupAt(I, 8);
        break;
      case TParamKind::Direction:
      case TParamKind::Angle:
        NewDirectionEditAt(I, 8);
        break;
      case TParamKind::Text:
        // Texts come from designed dialogs; a dialog made from its record shows none.
        break;
    }
  }
  if (Record.Params.empty()) DeleteMainBar();
  // A lone main bar keeps the designed layout of the base.
  if (!OnlyMainBar || Record.Params.empty()) ArrangeButtons();
}

QSlider* TRecordFilterForm::Bar(int Index) const {
  return Index >= 0 && Index < int(FBars.size()) ? FBars[size_t(Index)] : nullptr;
}

// ---- Show and hide

void TFilterNForm::showEvent(QShowEvent* Event) {
  if (InheritedOnly || Event->spontaneous()) {
    TPipetteForm::showEvent(Event);
    return;
  }
  // Set before the base's show handler runs, so that it finds the mode in place.
  DialogMode = IsPipetteForm ? TMainDialogMode::dmPipette : TMainDialogMode::dmDialog;
  Preview = false;
  FPassCache.Clear();
  // Preview is already false here, so the box's own handler finds no pass to undo. The base's
  // handler below may check the box again, hence the later tests of it.
  CBRealTime->setChecked(false);
  TPipetteForm::showEvent(Event);
  if (MainSettings.AutoReset) {
    // The defaults come in one go; the pass below shows them once.
    Updating = true;
    ResetParams();
    Updating = false;
  }
  // Decided after the values have settled, and it overrides whatever the handlers noted on the
  // way. Without live preview a true value just waits for the preview button or OK.
  Changed = HasEffect();
  BApercu->setEnabled(!CBRealTime->isChecked());
  if (Changed && (DirectPreview || CBRealTime->isChecked())) {
    BApercuClick();
    UpdateActiveImage();
  }
}

void TFilterNForm::hideEvent(QHideEvent* Event) {
  TPipetteForm::hideEvent(Event);
  if (InheritedOnly || Event->spontaneous()) return;
  // The cached pass belongs to this opening's snapshot. Without OK the host then cancels the step,
  // with Preview telling it whether a pass is on the image; after OK the step stays.
  FPassCache.Clear();
  if (!DialogOk)
    if (ICommandHost* S = Host()) S->AnnulerFiltre(Preview);
}

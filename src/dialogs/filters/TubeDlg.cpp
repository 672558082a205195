/*
 * Lets the user pick a picture with an alpha channel, shows it as a thumbnail and lays it over the
 * current layer with the chosen mode, opacity, scale, anchor and turn. LoadTube stores the picture
 * in FTube, and changes then go through SettingChanged, which either previews or only marks the
 * state as changed. OK runs the final command and hands over a Repeat handler that keeps the file
 * name, not the picture. SetAsPanel turns the form into an embedded panel: FPanel then closes the
 * paths that use the buttons, which no longer exist.
 */
#include "dialogs/filters/TubeDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHideEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <exception>

#include "commands/CommandRunner.h"
#include "controls/DesignedText.h"
#include "controls/DlgEx.h"
#include "controls/Folders.h"
#include "controls/IniControl.h"
#include "controls/LibLang.h"
#include "controls/SpecialEdit.h"
#include "dialogs/filters/FinalPassCheck.h"
#include "dialogs/filters/PictureSlot.h"
#include "files/BmpConvert.h"
#include "files/BmpOE2.h"
#include "pixel/ImgUtils24.h"
#include "pixel/IntGeometry.h"
#include "pixel/StretchData24.h"
#include "platform/Graphics.h"
#include "texts/CommonTexts.h"
#include "texts/FilterTexts.h"

namespace {

template <class W>
W* Named(W* Widget, const char* Name) {
  Widget->setObjectName(QLatin1String(Name));
  return Widget;
}

// The tube folder: "PngData" where the program keeps its data, else the program's folder.
QString TubeFolder(const IFolders* F) { return F ? F->TubeDir() : QString(); }

// Row by row from the top left. The index is also the button's tag and, through TBClick, the
// TPosition value, so the order must follow that enumeration.
const char* const AnchorNames[9] = {"TB0", "TB1", "TB2", "TB3", "TB4", "TB5", "TB6", "TB7", "TB8"};
const char* const AnchorArrows[9] = {"↖", "↑", "↗", "←", "•", "→", "↙", "↓", "↘"};

QString OpeningFailed(const QString& FileName) { return QString(LibOeMsgErrorOpening).replace(QStringLiteral("%s"), FileName); }

}  // namespace

std::shared_ptr<TTubePicture> LoadTubePicture(QString& FileName, const QString& Folder, QString* Error) {
  // With Error, the dispatch tells no one: the caller reports.
  const auto Fail = [&](const QString& Name) -> std::shared_ptr<TTubePicture> {
    if (Error) *Error = OpeningFailed(Name);
    else if (FileErrorMessage) FileErrorMessage(OpeningFailed(Name));
    return nullptr;
  };
  // A caller that passes Error cannot be asked for a file: an empty name returns nullptr and
  // leaves Error empty, so it can be told apart from a failed load.
  if (Error) {
    Error->clear();
    if (FileName.isEmpty()) return nullptr;
    // OptionsOE is shared, so the flag has to be cleared on both ways out of the load, the normal
    // one and the exception, or later loads would stay silent too.
    OptionsOE.DisableErrorMsg = true;
  }
  TBitmap Loaded;
  try {
    const bool Ok = LoadBitmapFile(FileName, &Loaded, Folder);
    OptionsOE.DisableErrorMsg = false;
    // A name that is still empty means no file was chosen, which is not an error. Without Error
    // nothing more is reported here either.
    if (!Ok) return FileName.isEmpty() || !Error ? nullptr : Fail(FileName);
  } catch (const std::exception&) {
    OptionsOE.DisableErrorMsg = false;
    if (Error) return Fail(FileName);
    ReportLoadError(FileName, oeFailed);
    return nullptr;
  }
  // A tube draws through its alpha channel; a picture too large to lay over an image is
  // refused before anything is made of it.
  if (Loaded.Empty() || Loaded.PixelFormat() != TPixelFormat::pf32bit ||
      int64_t(Loaded.Width()) * Loaded.Height() > MaxTubePixels)
    return Fail(FileName);
  auto Tube = std::make_shared<TTubePicture>();
  // The tube keeps colours and mask as two bitmaps, which is how StretchRect24Mask takes them when
  // the thumbnail is drawn.
  SplitBitmap32(&Loaded, &Tube->Colours, &Tube->Mask);
  if (Tube->Empty()) return Fail(FileName);
  return Tube;
}

TTubeForm::TTubeForm(QWidget* Parent) : TMainDialogForm(Parent) {
  setObjectName(QStringLiteral("TubeForm"));
  setWindowTitle(MenuTitleText());
  setFixedSize(Rescale(458), Rescale(340));
  const auto Place = [this](QWidget* W, int X, int Y, int Width, int Height) {
    W->setGeometry(Rescale(X), Rescale(Y), Rescale(Width), Rescale(Height));
  };

  GroupBox2 = TextId(Named(new QGroupBox(TxtPictureGroup.Designed(), this), "GroupBox2"), TxtPictureGroup);
  Place(GroupBox2, 8, 8, 212, 278);
  EdiTube = Named(new TSpecialEdit(GroupBox2), "EdiTube");
  EdiTube->SetMinimizeText(true);
  EdiTube->SetShowButton(false);
  SetControlTag(EdiTube, TagFileName);
  Place(EdiTube, 14, 24, 156, 22);
  BtnParcourir = NewOpenFileButton(GroupBox2, "BtnParcourir");
  // Beside the file edit.
  Place(BtnParcourir, 174, 24, 23, 22);
  ImgTube = Named(new TFilterImage(GroupBox2), "ImgTube");
  Place(ImgTube, 16, 56, 180, 170);
  BtnRotation = NewRotationButton(GroupBox2, "BtnRotation");
  Place(BtnRotation, 69, 238, 73, 25);

  GroupBox1 = TextId(Named(new QGroupBox(TxtSettingsGroup.Designed(), this), "GroupBox1"), TxtSettingsGroup);
  Place(GroupBox1, 228, 8, 222, 278);
  LblMode = TextId(Named(new QLabel(TxtModeLabel.Designed(), GroupBox1), "LblMode"), TxtModeLabel);
  Place(LblMode, 12, 24, 200, 17);
  CmbMode = Named(new QComboBox(GroupBox1), "CmbMode");
  Place(CmbMode, 12, 42, 198, 22);
  // Makes a caption with its slider 18 units below it. The slider is returned and the caption
  // comes back through the reference: Y = 74 puts the caption at 74 and the slider at 92.
  const auto Bar = [&](const char* LabelName, const char* Name, int Y, QLabel*& Label) {
    Label = Named(new QLabel(GroupBox1), LabelName);
    Place(Label, 12, Y, 200, 17);
    auto* T = Named(new QSlider(Qt::Horizontal, GroupBox1), Name);
    Place(T, 6, Y + 18, 210, 28);
    T->setTickPosition(QSlider::TicksBelow);
    return T;
  };
  TBOpacite = Bar("LblOpacite", "TBOpacite", 74, LblOpacite);
  TBEchelle = Bar("LblEchelle", "TBEchelle", 126, LblEchelle);
  // The anchors: a 3 x 3 bar at the scale label's left edge, at the bottom of the box.
  ToolBar = Named(new QToolBar(GroupBox1), "ToolBar");
  // Three buttons of 26 make 78, plus one unit of margin on each side: 80.
  Place(ToolBar, 12, 184, 3 * 26 + 2, 3 * 26 + 2);
  auto* Grid = new QWidget(ToolBar);
  Grid->setGeometry(1, 1, Rescale(3 * 26), Rescale(3 * 26));
  for (int I = 0; I < 9; ++I) {
    TB[I] = Named(new QToolButton(Grid), AnchorNames[I]);
    TB[I]->setText(QString::fromUtf8(AnchorArrows[I]));
    TB[I]->setCheckable(true);
    // The column is I % 3 and the row I / 3: button 5 lands in column 2, row 1, at (52, 26) before
    // rescaling.
    TB[I]->setGeometry(Rescale((I % 3) * 26), Rescale((I / 3) * 26), Rescale(26), Rescale(26));
    SetControlTag(TB[I], I);
    QToolButton* B = TB[I];
    connect(B, &QToolButton::clicked, this, [this, B] { TBClick(B); });
  }

  CBPreview = TextId(Named(new QCheckBox(TxtDirectPreview.Designed(), this), "CBPreview"), TxtDirectPreview);
  Place(CBPreview, 12, 302, 150, 19);
  const auto Button = [&](const char* Name, const QString& Text, int X) {
    auto* B = Named(new QPushButton(Text, this), Name);
    B->setAutoDefault(false);
    Place(B, X, 300, 75, 25);
    return B;
  };
  BApercu = TextId(Button("BApercu", TxtPreview.Designed(), 205), TxtPreview);
  BOk = TextId(Button("BOk", TxtOk.Designed(), 290), TxtOk);
  BAnnuler = TextId(Button("BAnnuler", TxtCancel.Designed(), 375), TxtCancel);
  BOk->setDefault(true);

  FBinder.Bind("Mode", CmbMode);
  FBinder.Bind("Opacity", TBOpacite, LblOpacite);
  // Bound without its caption, unlike the opacity bar, because ScaleLabel writes a value ten times
  // that of the bar.
  FBinder.Bind("Scale", TBEchelle);
  // The scale bar shows only in the position mode, the one mode that reads it.
  FBinder.Always("Scale");
  // The turn and the anchor are the dialog's own, stored with the values under the keys
  // they always had.
  FBinder.Hold("Angle", [this] { return double(Angle); }, [this](double V) { Angle = int(std::lround(V)); });
  // Setting the value goes through TBClick, so that TubePos and the pressed button stay in step. A
  // stored number is rounded and held within 0 to 8, so 11 selects the last anchor rather than
  // reading past TB.
  FBinder.Hold("Position", [this] { return double(int(TubePos)); },
               [this](double V) { TBClick(TB[std::clamp(int(std::lround(V)), 0, 8)]); });
  FBinder.Reset();
  StoredValues = &FBinder;
  ScaleLabel();
  connect(TBEchelle, &QSlider::valueChanged, this, [this] { ScaleLabel(); });
  for (QSlider* T : {TBOpacite, TBEchelle}) {
    // A bar previews on its release (TrackBarKeyUp), not at each step.
    connect(T, &QSlider::valueChanged, this, [this] { FLive.State.Changed = true; });
    PrepareTrackBar(T);
  }
  connect(CmbMode, &QComboBox::currentIndexChanged, this, [this] { CmbModeChanged(); });

  // The empty name makes LoadTube ask for a file, and false starts the new picture at angle 0.
  const auto Open = [this] { LoadTube(QString(), false); };
  connect(BtnParcourir, &QToolButton::clicked, this, Open);
  connect(EdiTube, &TSpecialEdit::OnClick, this, Open);
  connect(ImgTube, &TFilterImage::MouseDown, this, Open);
  connect(BtnRotation, &QToolButton::clicked, this, [this] { BtnRotationClick(); });
  FLive.Attach(this, CBPreview, BApercu, [this] { BApercuClick(); });
  // Ticking the box turns the preview button off and unticking it turns the button on again,
  // through MajBoutons.
  connect(CBPreview, &QCheckBox::toggled, this, [this] { MajBoutons(); });
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });

  TBClick(TB[int(TPosition::poCenter)]);
  OkButton = BOk;
  CancelButton = BAnnuler;
  DialogMode = TMainDialogMode::dmDialog;
  CmbModeChanged();
  MajBoutons();
  DrawThumbnail();
}

TTubeForm::~TTubeForm() {
  // Takes back the registration made by TubeChanged, which would otherwise outlive the panel.
  if (FPanel && FTube) RegisterTube(nullptr);
}

QString TTubeForm::MenuTitleText() const { return DialogTitle(TubeRecord); }

void TTubeForm::ScaleLabel() {
  // The bar counts in tens: position 10 is written as 100.
  LblEchelle->setText(FormatBarText(TxtScaleFormat, TBEchelle->value() * 10));
}

bool TTubeForm::LoadTube(const QString& FileName, bool KeepAngle) {
  // A copy, because LoadTubePicture writes the chosen file into it. That name goes to EdiTube,
  // from which InitDialog and Repeat load the picture again.
  QString Name = FileName;
  auto Loaded = LoadTubePicture(Name, TubeFolder(Context().Folders));
  if (!Loaded) return false;
  FTube = std::move(Loaded);
  EdiTube->SetText(Name);
  if (!KeepAngle) Angle = 0;
  MajBoutons();
  TubeChanged();
  return true;
}

void TTubeForm::FreeTube() {
  // Noted before the reset, so that a panel that held no tube does not clear a registration. The
  // text of EdiTube stays, which lets InitDialog bring the same tube back.
  const bool Had = FTube != nullptr;
  FTube.reset();
  if (FPanel && Had) RegisterTube(nullptr);
  DrawThumbnail();
}

void TTubeForm::TubeChanged() {
  // The panel's tube is the one a run with no window finds by the item's name.
  if (FPanel) RegisterTube(FTube);
  DrawThumbnail();
  SettingChanged();
}

void TTubeForm::SettingChanged() {
  // Changes made in a panel, while values are being loaded or before the window shows are only
  // marked. The constructor itself gets here through TBClick and CmbModeChanged.
  if (FPanel || Updating || !isVisible()) {
    FLive.State.Changed = true;
    return;
  }
  FLive.Changed();
}

void TTubeForm::DrawThumbnail() {
  TBitmap* Pic = ImgTube->Picture();
  Pic->SetPixelFormat(TPixelFormat::pf24bit);
  Pic->SetSize(ImgTube->width(), ImgTube->height());
  const TColor Back = ColorToRGB(clBtnFace);
  Pic->Canvas()->Brush.Style = TBrushStyle::bsSolid;
  Pic->Canvas()->Brush.Color = Back;
  Pic->Canvas()->FillRect(TRect(0, 0, Pic->Width(), Pic->Height()));
  if (TubeLoaded()) {
    // Fitted into twice the box, never enlarged, drawn through its mask on white, then
    // turned as the tube is.
    const bool Across = Angle == 90 || Angle == 270;
    // The fit is done before the turn, so at 90 or 270 degrees the sides of the box change places.
    // With a box of 180 x 170 and an angle of 90, the limits are 340 wide and 360 high, which
    // after the turn become 360 wide and 340 high, twice the box.
    const int MaxW = 2 * (Across ? ImgTube->height() : ImgTube->width());
    const int MaxH = 2 * (Across ? ImgTube->width() : ImgTube->height());
    int W = FTube->Colours.Width(), H = FTube->Colours.Height();
    if (W > MaxW || H > MaxH) FitSizeInto(W, H, MaxW, MaxH);
    // Fitting a very long, thin picture can bring its short side down to 0, and a bitmap needs at
    // least one pixel each way.
    W = std::max(1, W);
    H = std::max(1, H);
    TBitmap Small(W, H);
    Small.Canvas()->Brush.Color = clWhite;
    Small.Canvas()->FillRect(TRect(0, 0, W, H));
    StretchRect24Mask(&FTube->Colours, TRect(0, 0, FTube->Colours.Width(), FTube->Colours.Height()), &Small,
                      TRect(0, 0, W, H), TRect(0, 0, W, H), &FTube->Mask);
    // No mask is passed: the picture has already been blended onto white, so only the colours are
    // left to turn.
    TurnTube(&Small, nullptr, Angle);
    DrawThumbnail24(&Small, Pic, clWhite, 2, 4, Back);
  }
  ImgTube->update();
}

void TTubeForm::MajBoutons() {
  const bool Has = TubeLoaded();
  BtnRotation->setEnabled(Has);
  CBPreview->setEnabled(Has);
  // Must come before the lines below, since SetAsPanel deletes BOk and BApercu and leaves null
  // pointers.
  if (FPanel) return;
  BOk->setEnabled(Has);
  // While the direct preview is ticked, changes preview by themselves and the button has nothing
  // to add.
  BApercu->setEnabled(Has && !CBPreview->isChecked());
  if (Has && isVisible()) BOk->setFocus();
}

void TTubeForm::BtnRotationClick() {
  if (!TubeLoaded()) return;
  // Goes 0, 90, 180, 270 and back to 0. Only the number changes: FTube stays unturned, and the
  // turn is applied when drawing.
  Angle = (Angle + 90) % 360;
  TubeChanged();
}

void TTubeForm::TBClick(QToolButton* Button) {
  TubePos = TPosition(std::clamp(ControlTag(Button), 0, 8));
  // Keeps exactly one anchor pressed. The button clicked is set as well, because a click on a
  // checked button has just unchecked it.
  for (QToolButton* B : TB) B->setChecked(B == Button);
  SettingChanged();
}

void TTubeForm::CmbModeChanged() {
  // The index of the list is compared directly with the mode constant, so the entries must stand
  // in the order of the modes.
  const bool Placed = CmbMode->currentIndex() == tmPosition;
  LblEchelle->setVisible(Placed);
  TBEchelle->setVisible(Placed);
  ToolBar->setVisible(Placed);
  SettingChanged();
}

void TTubeForm::TrackBarKeyUp(QSlider*) {
  if (!FPanel) FLive.IfLive(Updating);
}

TCommandValues TTubeForm::RecordValues() const { return FBinder.Values(); }

TCommandRecord TTubeForm::CurrentRecord() const { return TubeRecordWith(FTube); }

void TTubeForm::BApercuClick() {
  if (FPanel || !CBPreview->isEnabled() || !TubeLoaded()) return;
  RunPreviewPass(Context(), FLive.State, CurrentRecord(), RecordValues());
}

void TTubeForm::BOkClick() {
  if (FPanel || !TubeLoaded()) return;
  // Values and record are taken once, so that the checking pass and the final run work from the
  // same settings.
  const TCommandValues Values = RecordValues();
  const TCommandRecord Record = CurrentRecord();
  if (!CheckedFinalPass(this, FLive.State, [&] { RunPreviewPass(Context(), FLive.State, Record, Values); })) return;
  CloseOk();
  const QString Title = MenuTitleText();
  // The Repeat handler gets the file name and a copy of the values, so it needs nothing from the
  // form once FreeTube has dropped the picture.
  TCommandRunner(Host()).Finish(Record, Values, this, Title, RepeatTube(Host(), EdiTube->Text(), Values, Title));
  FreeTube();
}

TNotifyEvent TTubeForm::RepeatTube(ICommandHost* Host, const QString& TubeFile, const TCommandValues& Values,
                                   const QString& Title) {
  // Everything is captured by value, so the handler can run after the dialog is gone. Host is
  // copied as a pointer only and has to outlive the handler.
  return [=](QObject* Sender) {
    // Outside input: a tube that no longer loads is reported and leaves the image alone,
    // without an empty undo step.
    QString Name = TubeFile;
    // An empty name would make LoadTubePicture open its file dialog in the middle of a Repeat.
    if (Name.isEmpty()) return;
    auto Loaded = LoadTubePicture(Name, QString());
    if (!Loaded) return;
    // The run is given a fresh handler with the same arguments, so that it can be repeated in
    // turn.
    TCommandRunner(Host).Run(TubeRecordWith(std::move(Loaded)), Values, Sender, Title,
                             RepeatTube(Host, TubeFile, Values, Title));
  };
}

void TTubeForm::showEvent(QShowEvent* Event) {
  if (!FPanel) FLive.Show(Event);
  TMainDialogForm::showEvent(Event);
}

void TTubeForm::InitDialog() {
  // The angle is kept because it was remembered for this very file. If the load fails, FTube stays
  // as it was and MajBoutons sets the buttons accordingly.
  if (!EdiTube->Text().isEmpty()) LoadTube(EdiTube->Text(), true);
  MajBoutons();
  CmbModeChanged();
  if (FPanel) return;
  // With no tube BOk is disabled and cannot take the focus, so Cancel gets it.
  if (!BOk->isEnabled()) BAnnuler->setFocus();
  if (CBPreview->isEnabled()) FLive.Init();
  else BApercu->setEnabled(false);
}

void TTubeForm::hideEvent(QHideEvent* Event) {
  TMainDialogForm::hideEvent(Event);
  if (FPanel) return;
  if (FLive.Hide(Event, DialogOk)) FreeTube();
}

void TTubeForm::AcceptIniControl(QWidget* Control, bool& Accept) {
  if (FPanel && Control == CBPreview) Accept = false;
}

void TTubeForm::SetAsPanel(QWidget* ParentControl, int X, int Y) {
  FPanel = true;
  // The host shows, loads and stores the panel.
  EmbedAsPanel(ParentControl, X, Y);
  // Loops over the addresses of the members, so that each one can be set to nullptr after its
  // button is deleted. FPanel is already true here, which keeps the other methods away from them.
  for (QPushButton** B : {&BOk, &BAnnuler, &BApercu}) {
    delete *B;
    *B = nullptr;
  }
  // No preview in the panel: the box stays unchecked and hidden, and talks to nothing.
  CBPreview->disconnect();
  CBPreview->setChecked(false);
  CBPreview->hide();
  GroupBox1->move(GroupBox1->x(), Rescale(8));
  GroupBox2->move(GroupBox2->x(), Rescale(8));
  // QRect::bottom() is the last row inside the box, hence the 1, and the top margin is repeated
  // below. Unscaled: 285 + 1 + 8 = 294.
  resize(width(), GroupBox2->geometry().bottom() + 1 + GroupBox2->y());
  show();
}

void TTubeForm::SaveToIni(const QString& FileName) {
  IniFileName = FileName;
  // The options are narrowed to the values for this one write, then put back for the form's other
  // uses.
  const TIniOptions Kept = IniOptions;
  IniOptions = TIniOption::ioValue;
  SaveIniValues();
  IniOptions = Kept;
}

void TTubeForm::LoadFromIni(const QString& FileName) {
  IniFileName = FileName;
  const TIniOptions Kept = IniOptions;
  IniOptions = TIniOption::ioValue | TIniOption::ioNoEvent;
  const bool WasUpdating = Updating;
  // InitDialog reloads the tube and goes through SettingChanged. With Updating set that only marks
  // a change, and the earlier value is restored afterwards in case the call was nested.
  Updating = true;
  LoadIniValues();
  ScaleLabel();
  InitDialog();
  Updating = WasUpdating;
  IniOptions = Kept;
}

bool TTubeForm::DoAsPanel(TBitmap* Bitmap, TBitmap* Mask, const TCommandContext& Context) const {
  // The parameter Context hides the form's method of the same name: the drawing uses the caller's
  // context.
  if (!TubeLoaded()) return false;
  return DrawTubeOnBitmap(*FTube, RecordValues(), Bitmap, Mask, Context);
}

const std::vector<TCommandDialog>& TubeDialogs() {
  static const std::vector<TCommandDialog> List = {
      DialogRow<TTubeForm>(TubeRecord.Item, TDialogStep::dsPrepare, true),
  };
  return List;
}

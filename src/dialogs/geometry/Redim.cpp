/*
 * Runs the image size dialog: new width and height, resolution, resampling and the choice of
 * layers, passed to the image size command on OK. FormShow takes the picture's size, Ratio and
 * resolution; after that an edit of one dimension recomputes the other while proportions are kept.
 * FResolution is held in pixels per inch whatever unit CmbRes shows, and the conversions between
 * pixels and the chosen size unit use it.
 */
#include "dialogs/geometry/Redim.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <algorithm>
#include <cmath>

#include "commands/GeometryCommands.h"
#include "controls/ActiveDocument.h"
#include "controls/CommandDialog.h"
#include "controls/CommandHost.h"
#include "controls/Folders.h"
#include "commands/CommandRunner.h"
#include "controls/Spin2.h"
#include "dialogs/geometry/GeomControls.h"
#include "dialogs/geometry/GeomUtils.h"
#include "document/MyGraphic.h"
#include "platform/Arith.h"
#include "texts/CommonTexts.h"
#include "texts/GeometryTexts.h"

using namespace geomui;

TRedimForm*& RedimForm() { return CommandDialogForm<TRedimForm>(); }

TRedimForm::TRedimForm(QWidget* Parent) : TSizeForm(ImageSizeCommand, Parent) {
  setObjectName(QStringLiteral("RedimForm"));
  setWindowTitle(DialogTitle(ImageSizeCommand));

  static const char* const SizeLabels[4] = {"Label3", "Label4", "Label1", "Label2"};
  MakeSizes(TxtGeomSizeMemoryBox, "GroupBox1", 156, SizeLabels, GroupBox1, Label3, Label4,
            Label1, Label2);
  CBProportions = TextId(Named(GroupBox1, "CBProportions", new QCheckBox), TxtKeepProportions);
  CBProportions->setGeometry(12, 74, 270, 20);
  CBProportions->setChecked(true);
  LblRes = MakeLabel(GroupBox1, "LblRes", TxtResolutionLabel, 12, 102);
  EdiRes = Named(GroupBox1, "EdiRes", new TFloatSpinEdit);
  EdiRes->SetFormat(QStringLiteral("0.00"));
  // BOkClick tests the typed number against these same limits, 10 and 20000; the two places have
  // to change together.
  EdiRes->SetMinValue(10);
  EdiRes->SetMaxValue(20000);
  // The resolution's unit list holds "pixels/pouces" whole: the number box gives it room.
  EdiRes->setGeometry(110, 98, 64, 22);
  EdiRes->SetValue2(96);
  CmbRes = Named(GroupBox1, "CmbRes", new QComboBox);
  SetItemTexts(CmbRes, {TxtGeomPixelsPerInch, TxtGeomPixelsPerCm});
  CmbRes->setGeometry(178, 98, 108, 22);
  LblResample = MakeLabel(GroupBox1, "LblResample", CaptionOf(FBinder, "Resample"), 12, 128);
  CmbFiltres = Named(GroupBox1, "CmbFiltres", new QComboBox);
  CmbFiltres->setGeometry(140, 124, 142, 22);

  CBTous = Named(this, "CBTous", new QCheckBox);
  CBTous->setGeometry(16, 274, 270, 20);
  CBTous->setChecked(true);
  MakeOkCancel(306);

  ConnectSizes();
  connect(CmbRes, &QComboBox::currentIndexChanged, this, [this] { CmbResChange(); });
  connect(EdiRes, &TFloatSpinEdit::OnChange, this, [this] { EdiResChange(); });
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });

  InitUnit();
  // The size, the resampling (its items from the record), the resolution typed, and all
  // layers (its caption from the record), off for a picture of one.
  BindSize();
  FBinder.Bind("Resample", CmbFiltres);
  // A stored resolution that is zero or negative is ignored, and the one in use stays.
  FBinder.Hold("Resolution", [this] { return FResolution; }, [this](double V) {
    if (V > 0) FResolution = V;
  });
  FBinder.Bind("AllLayers", CBTous);
  FBinder.Off("AllLayers", 0);
  OkButton = BOk;
  CancelButton = BAnnuler;
  IniOptions = TIniOption::ioPosition;
  DialogMode = TMainDialogMode::dmModal;
  setFixedSize(306, 348);
}

void TRedimForm::showEvent(QShowEvent* Event) {
  if (!Event->spontaneous() && !InheritedOnly) FormShow();
  TMainDialogForm::showEvent(Event);
}

void TRedimForm::FormShow() {
  TDocument* S = Doc();
  const TBitmap* Fond = S ? S->Background() : nullptr;
  const TMyImageLayered* Img = S ? S->Image() : nullptr;
  TakeBackgroundSize();
  // A height of zero gives a ratio of 1, which avoids the division.
  Ratio = H > 0 ? double(L) / H : 1;
  TakeUnit();

  const bool Transparent = Fond && Fond->Transparent;
  CmbFiltres->setEnabled(!Transparent);
  // With a transparent background the list is disabled, so its first item is forced rather than
  // leaving an earlier choice in force.
  if (Transparent) CmbFiltres->setCurrentIndex(0);
  CBProportions->setChecked(true);
  // With a single layer the box is hidden and also unticked, so that no hidden tick remains.
  const bool Several = Img && Img->Layers()->Count() > 1;
  CBTous->setVisible(Several);
  CBTous->setChecked(Several);

  ShowOldSize();

  FResolution = Img && Img->ResolutionX > 0 ? Img->ResolutionX : 96;
  // FResUnit is set before the box is filled, because EdiResChange reads the number according to
  // it. A resolution of 96 shows as 37.80 per centimetre.
  FResUnit = CmbRes->currentIndex();
  EdiRes->SetValue2(FResUnit == 1 ? FResolution / 2.54 : FResolution);

  ShowNewSize();

  // The buttons go 12 pixels under the last visible control, and the window shrinks or grows to
  // fit. QRect::bottom() is the last row inside the rectangle, hence the + 1: the layers box at
  // 274, 20 high, has its bottom at 293 and puts the buttons at 306.
  const QWidget* Above = Several ? static_cast<QWidget*>(CBTous) : static_cast<QWidget*>(GroupBox1);
  const int Top = Above->geometry().bottom() + 1 + 12;
  BOk->move(BOk->x(), Top);
  BAnnuler->move(BAnnuler->x(), Top);
  setFixedSize(width(), BOk->geometry().bottom() + 1 + 16);
}

void TRedimForm::EdiLChange() {
  if (EdiL->text().isEmpty()) return;
  const int W = WidthPixels();
  EdiLargeur->setText(QString::number(W));
  if (CBProportions->isChecked() && Ratio > 0) {
    // The height is worked out in whole pixels, then converted to the unit shown. For a picture of
    // 800 x 600, a width of 400 pixels gives Round(400 / 1.333), so 300. The pixel field is then
    // read back from the box, so it shows what the box really stands for.
    EdiH->SetValue2(PixelsToUnit(Round(W / Ratio), IndexUnit, H, FResolution));
    EdiHauteur->setText(QString::number(HeightPixels()));
  }
  ShowMemory(W, HeightPixels());
}

void TRedimForm::EdiHChange() {
  if (EdiH->text().isEmpty()) return;
  const int Hh = HeightPixels();
  EdiHauteur->setText(QString::number(Hh));
  if (CBProportions->isChecked()) {
    // The same rule the other way round: with a ratio of 1.333, a height of 300 gives a width of
    // 400.
    EdiL->SetValue2(PixelsToUnit(Round(Hh * Ratio), IndexUnit, L, FResolution));
    EdiLargeur->setText(QString::number(WidthPixels()));
  }
  ShowMemory(WidthPixels(), Hh);
}

void TRedimForm::CmbResChange() {
  // Only the way the resolution is shown changes, never the resolution itself.
  FResUnit = CmbRes->currentIndex();
  EdiRes->SetValue2(FResUnit == 1 ? FResolution / 2.54 : FResolution);
}

void TRedimForm::EdiResChange() {
  const double Typed = TypedValue(EdiRes);
  // A number that is zero or negative, as may occur while typing, leaves the resolution alone.
  if (Typed <= 0) return;
  // Brought back to pixels per inch: 40 per centimetre becomes 101.6.
  FResolution = FResUnit == 1 ? Typed * 2.54 : Typed;
  // Only sizes in centimetres or inches depend on the resolution; in the other units the boxes
  // stay as they are.
  if (IndexUnit != TSizeUnit::suCentimetres && IndexUnit != TSizeUnit::suInches) return;
  // The boxes are refilled from the picture's own size, L, and its ratio: 300 pixels at 150 per
  // inch show as 2 inches.
  EdiL->SetValue2(PixelsToUnit(L, IndexUnit, L, FResolution));
  EdiH->SetValue2(PixelsToUnit(Ratio > 0 ? Round(L / Ratio) : H, IndexUnit, H, FResolution));
  EdiLargeur->setText(QString::number(WidthPixels()));
  EdiHauteur->setText(QString::number(HeightPixels()));
  ShowMemory(WidthPixels(), HeightPixels());
}

void TRedimForm::BOkClick() {
  const double Typed = TypedValue(EdiRes);
  // The limits apply to the number as typed, in the unit chosen in CmbRes.
  if (EdiL->text().isEmpty() || EdiH->text().isEmpty() || EdiRes->text().isEmpty() || Typed < 10 ||
      Typed > 20000) {
    WarnEmptyFields();
    return;
  }
  if (!TakeNewSize()) return;
  // The values are read from the controls before the dialog closes, and the command then works
  // from this copy.
  const TCommandValues V = Values();
  CloseOk();
  TCommandRunner(Host()).RunDocument(ImageSizeCommand, V, this, GeomDocumentRun(Host(), Context().Chrome), windowTitle());
}

const std::vector<TCommandDialog>& RedimDialogs() {
  // Built on the first call and kept, so the reference returned stays valid.
  static const std::vector<TCommandDialog> List = {
      FormRow(RedimForm(), ImageSizeCommand.Item, TDialogStep::dsOwn, true).On(TDialogPlace::dpImage),
  };
  return List;
}

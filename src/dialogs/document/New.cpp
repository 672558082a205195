/*
 * Asks for the size, resolution and background of a new image and creates it on OK. The size
 * fields hold numbers in the unit IndexUnit names; they are turned into pixels with Resolution()
 * for the read-only box and for the final bitmap. A preset fills unit, resolution and sizes
 * together, while editing a size puts the list back on its custom entry. The menu command must
 * hand over the context before the form is shown, because both the showing and the OK step take
 * their roles from it.
 */
#include "dialogs/document/New.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QToolButton>
#include <algorithm>

#include "controls/SpeedButton.h"
#include "controls/GlyphButtons.h"
#include "controls/ColorEditor.h"
#include "controls/CommandDialog.h"
#include "controls/IniControl.h"
#include "controls/ActiveDocument.h"
#include "controls/CommandHost.h"
#include "controls/Chrome.h"
#include "controls/Folders.h"
#include "controls/SpecialEdit.h"
#include "dialogs/geometry/GeomControls.h"
#include "dialogs/geometry/GeomUtils.h"
#include "document/MyGraphic.h"
#include "files/FreeMetadata.h"
#include "pixel/BmpData24.h"
#include "platform/Arith.h"
#include "texts/CommonTexts.h"
#include "texts/GeometryTexts.h"
#include "texts/DocumentTexts.h"

using namespace geomui;

TNewForm*& NewForm() { return CommandDialogForm<TNewForm>(); }

namespace {

// Limit in pixels for either side. BOkClick also checks the memory, since this limit alone would
// let through 60000 x 60000, about 10.8 GB at three bytes a pixel.
constexpr int MaxSize = 60000;
// The word the pixel presets end with.
QString PixelsWord() { return TxtPixels.Text(); }

// The presets after entry 0 "<Personnalisé>": caption, size (in centimetres for the
// print sizes) and resolution (0: the screen's).
struct TNewPreset {
  // A caption without an Id is shown as written in the table; one with an Id is attached through
  // TextId.
  TDesignedText Caption;
  double W, H;
  // Applied for the print presets; the pixel ones take ScreenPixelsPerInch() instead.
  int Res;
  // Decides how LstTailleChange reads W and H: centimetres when set, pixels otherwise.
  bool Print;
  bool GroupStart;
};
// The order matters: entry n of the size list stands for Presets[n - 1], entry 0 being the custom
// size. Entry 6, for example, is A4 portrait.
const TNewPreset Presets[] = {
    {{nullptr, "640 x 480"}, 640, 480, 0, false, true},
    {{nullptr, "800 x 600"}, 800, 600, 0, false, false},
    {{nullptr, "1024 x 768"}, 1024, 768, 0, false, false},
    {{nullptr, "1280 x 1024"}, 1280, 1024, 0, false, false},
    {{nullptr, "1600 x 1200"}, 1600, 1200, 0, false, false},
    {TxtDocA4Portrait, 21, 29.7, 200, true, true},
    {TxtDocA4Landscape, 29.7, 21, 200, true, false},
    {TxtDocB5Portrait, 18.2, 25.7, 200, true, false},
    {TxtDocB5Landscape, 25.7, 18.2, 200, true, false},
    {TxtDocPhoto, 15, 10, 300, true, true},
    {TxtDocDigitalPhoto, 15, 11, 300, true, false},
    {TxtDocPostcard, 14.8, 10.9, 300, true, false},
    {TxtDocCdFront, 12, 12, 200, true, true},
    {TxtDocCdBack, 13.8, 11.8, 200, true, false},
    {TxtDocDvdJacket, 27.3, 18.3, 200, true, false},
    {{nullptr, "DVD - NTSC (720x480)"}, 720, 480, 0, false, true},
    {{nullptr, "DVD - PAL/SECAM (720x576)"}, 720, 576, 0, false, false},
};

// The three units of this dialog in the list of the size units.
TSizeUnit UnitOf(int Index) {
  // Any other index, -1 for an empty choice included, counts as pixels.
  if (Index == 1) return TSizeUnit::suCentimetres;
  if (Index == 2) return TSizeUnit::suInches;
  return TSizeUnit::suPixels;
}

}  // namespace

// The first sizes are set before the connections are made, because the handlers use controls built
// further down: EdiLChange, for one, needs LstTaille.
TNewForm::TNewForm(QWidget* Parent) : TMainDialogForm(Parent) {
  setObjectName(QStringLiteral("NewForm"));
  TextId(this, TxtNew);

  _GBOld = TextId(Named(this, "_GBOld", new QGroupBox), TxtDocSizeMemoryBox);
  _GBOld->setGeometry(8, 8, 300, 96);
  _GBOld->setEnabled(false);
  Label5 = MakeLabel(_GBOld, "Label5", TxtWidthLabel, 12, 24);
  EdiLargeur = MakeReadOnly(_GBOld, "EdiLargeur", 110, 20, 90);
  Label6 = MakeLabel(_GBOld, "Label6", TxtHeightLabel, 12, 48);
  EdiHauteur = MakeReadOnly(_GBOld, "EdiHauteur", 110, 44, 90);
  Label7 = MakeLabel(_GBOld, "Label7", TxtGeomMemoryLabel, 12, 72);
  EdiMem = MakeReadOnly(_GBOld, "EdiMem", 110, 68, 150);

  GroupBox1 = TextId(Named(this, "GroupBox1", new QGroupBox), TxtGeomNewSizeBox);
  GroupBox1->setGeometry(8, 110, 300, 106);
  Label1 = MakeLabel(GroupBox1, "Label1", TxtWidthLabel, 12, 24);
  EdiL = MakeSizeEdit(GroupBox1, "EdiL", 110, 20);
  EdiL->SetValue2(800);
  Label2 = MakeLabel(GroupBox1, "Label2", TxtHeightLabel, 12, 50);
  EdiH = MakeSizeEdit(GroupBox1, "EdiH", 110, 46);
  EdiH->SetValue2(600);
  Image1 = Named(GroupBox1, "Image1", new QLabel(QStringLiteral("]")));
  Image1->setGeometry(194, 20, 10, 48);
  CmbUnit = Named(GroupBox1, "CmbUnit", new QComboBox);
  SetItemTexts(CmbUnit, {TxtPixels, TxtCm, TxtInches});
  CmbUnit->setGeometry(208, 33, 84, 22);
  LblRes = MakeLabel(GroupBox1, "LblRes", TxtResolutionLabel, 12, 78);
  EdiRes = Named(GroupBox1, "EdiRes", new TFloatSpinEdit);
  EdiRes->SetFormat(QStringLiteral("0.00"));
  EdiRes->SetMinValue(10);
  EdiRes->SetMaxValue(20000);
  // The resolution's unit list holds "pixels/pouces" whole: the number box gives it room.
  EdiRes->setGeometry(110, 74, 74, 22);
  CmbRes = Named(GroupBox1, "CmbRes", new QComboBox);
  SetItemTexts(CmbRes, {TxtGeomPixelsPerInch, TxtGeomPixelsPerCm});
  CmbRes->setGeometry(188, 74, 108, 22);

  Label3 = MakeLabel(this, "Label3", TxtBackgroundLabel, 12, 228);
  ColorEdit = Named(this, "ColorEdit", new TColorEdit);
  ColorEdit->setGeometry(110, 224, 120, 22);
  ColorEdit->SetColor(clWhite);
  ColorEdit->SetCustomText(TxtOtherColours.Designed());
  CBMotif = TextId(Named(this, "CBMotif", new QCheckBox), TxtBackgroundPattern);
  CBMotif->setGeometry(12, 254, 200, 20);
  EdiMotif = Named(this, "EdiMotif", new TSpecialEdit);
  EdiMotif->SetMinimizeText(true);
  EdiMotif->SetShowButton(false);
  SetControlTag(EdiMotif, TagFileName);
  EdiMotif->setGeometry(12, 278, 270, 22);
  auto* MotifButton = Named(this, "SBMotif", new TSpeedButton);
  SBMotif = MotifButton;
  SetOpenFileButton(MotifButton, EdiMotif);
  Label4 = MakeLabel(this, "Label4", TxtDocSizeListLabel, 12, 312);
  PopTaille = Named(this, "PopTaille", new QMenu);
  TextId(PopTaille->addAction(QString()), TxtGeomCustomSize);
  // Adds the entries in table order, which LstTailleChange relies on to find the row again.
  for (const TNewPreset& P : Presets) {
    if (P.GroupStart) PopTaille->addSeparator();
    // Captions come in three kinds: those with an Id, the screen sizes with the pixel word added
    // ("640 x 480 pixels"), and the DVD sizes as they stand. LstTailleChange searches the text for
    // that same word, so the two places must agree.
    if (P.Caption.Id)
      TextId(PopTaille->addAction(QString()), P.Caption);
    else if (!P.Print && P.Res == 0 && !P.Caption.Designed().startsWith(QLatin1String("DVD")))
      PopTaille->addAction(P.Caption.Designed() + u' ' + PixelsWord());
    else
      PopTaille->addAction(P.Caption.Designed());
  }
  LstTaille = Named(this, "LstTaille", new TSpecialEdit);
  LstTaille->SetDropDownMenu(PopTaille);
  LstTaille->SetItemIndex(0);
  LstTaille->setGeometry(12, 332, 296, 22);
  CBTransp = TextId(Named(this, "CBTransp", new QCheckBox), TxtAutoTransparency);
  CBTransp->setGeometry(12, 362, 296, 20);
  BOk = TextId(Named(this, "BOk", new QPushButton), TxtOk);
  BAnnuler = TextId(Named(this, "BAnnuler", new QPushButton), TxtCancel);
  BOk->setGeometry(140, 394, 80, 26);
  BAnnuler->setGeometry(228, 394, 80, 26);

  connect(CmbUnit, &QComboBox::currentIndexChanged, this, [this] { CmbUnitChange(); });
  connect(CmbRes, &QComboBox::currentIndexChanged, this, [this] { CmbResChange(); });
  connect(EdiL, &TFloatSpinEdit::OnChange, this, [this] { EdiLChange(); });
  connect(EdiH, &TFloatSpinEdit::OnChange, this, [this] { EdiHChange(); });
  connect(EdiRes, &TFloatSpinEdit::OnChange, this, [this] { EdiResChange(); });
  connect(LstTaille, &TSpecialEdit::OnChange, this, [this] { LstTailleChange(); });
  connect(CBMotif, &QCheckBox::clicked, this, [this] { CBMotifClick(); });
  connect(SBMotif, &QToolButton::clicked, this, [this] { SBMotifClick(); });
  connect(EdiMotif, &TSpecialEdit::OnClick, this, [this] { SBMotifClick(); });
  connect(CBTransp, &QCheckBox::clicked, this, [this] { CBTranspClick(); });
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });

  // CBMotif is still unticked here, so this disables the pattern field and its button without
  // opening the pattern dialog.
  CBMotifClick();
  EdiRes->SetValue2(ScreenPixelsPerInch());
  SetUnitQuiet(0);
  CmbUnitChange();
  CBTranspClick();
  OkButton = BOk;
  CancelButton = BAnnuler;
  DefaultControl = BOk;
  DialogMode = TMainDialogMode::dmModal;
  setFixedSize(316, 432);
}

int TNewForm::ScreenPixelsPerInch() const { return std::max(1, logicalDpiX()); }

// 100 pixels per centimetre, for example, gives 254 per inch.
double TNewForm::Resolution() const {
  const double V = EdiRes->Value();
  return CmbRes->currentIndex() == 1 ? V * 2.54 : V;
}

TSizeUnit TNewForm::SizeUnit() const { return UnitOf(IndexUnit); }
// IndexUnit, not the unit list, tells how the field is read, so during a unit change the old unit
// still applies. 12 cm at 200 per inch is 12 / 2.54 * 200, about 945 pixels.
int TNewForm::WidthPixels() const { return UnitToPixels(EdiL->Value(), SizeUnit(), 0, Resolution()); }
int TNewForm::HeightPixels() const { return UnitToPixels(EdiH->Value(), SizeUnit(), 0, Resolution()); }

void TNewForm::SetUnitQuiet(int Unit) {
  {
    // Without the blocker the list would signal its change and CmbUnitChange would convert the
    // fields.
    const QSignalBlocker Block(CmbUnit);
    CmbUnit->setCurrentIndex(Unit);
  }
  IndexUnit = Unit;
  const QString Format = Unit == 0 ? QStringLiteral("0") : QStringLiteral("0.00");
  EdiL->SetFormat(Format);
  EdiH->SetFormat(Format);
}

void TNewForm::ShowPixels() {
  EdiLargeur->setText(QString::number(WidthPixels()));
  EdiHauteur->setText(QString::number(HeightPixels()));
  EdiMem->setText(BitmapMemoryText(WidthPixels(), HeightPixels()));
}

void TNewForm::showEvent(QShowEvent* Event) {
  // Spontaneous shows come from the window system, as when a minimised window is restored, and
  // must leave the typed values alone.
  if (!Event->spontaneous() && !InheritedOnly) {
    if (!FUnitRead) {
      // The window's default unit, once for the life of the form.
      FUnitRead = true;
      const IFolders* S = Context().Folders;
      const int Setting = S ? S->UniteDefaut() : 0;
      SetUnitQuiet(Setting >= 0 && Setting <= 2 ? Setting : 0);
      CmbUnitChange();
    }
    // Stored sizes load with their decimals.
    EdiL->SetFormat(QStringLiteral("0.00"));
    EdiH->SetFormat(QStringLiteral("0.00"));
  }
  TMainDialogForm::showEvent(Event);
}

void TNewForm::InitDialog() {
  // The stored sizes are already in the stored unit: only their format follows it (a
  // round trip through pixels would lose what was typed, 2.5 cm coming back as 2.49).
  SetUnitQuiet(std::max(0, CmbUnit->currentIndex()));
  ShowPixels();
  // A chosen preset wins over the stored sizes, since LstTailleChange writes its unit, resolution
  // and sizes again. With the custom entry the stored sizes stay.
  if (LstTaille->ItemIndex() <= 0) {
    EdiLChange();
    EdiHChange();
  } else {
    LstTailleChange();
  }
  // A ticked pattern without a file name would leave BOkClick nothing to load. The tick is
  // corrected before CBTranspClick, which derives the enabled states from it.
  if (EdiMotif->Text().isEmpty()) CBMotif->setChecked(false);
  CBTranspClick();
}

// The pixel sizes are read first, while IndexUnit still holds the old unit; SetUnitQuiet then
// switches it and the same pixels are written in the new one. 300 pixels at 300 per inch become 1
// inch.
void TNewForm::CmbUnitChange() {
  const int W = WidthPixels();
  const int H = HeightPixels();
  SetUnitQuiet(std::max(0, CmbUnit->currentIndex()));
  EdiL->SetValue2(PixelsToUnit(W, SizeUnit(), 0, Resolution()));
  EdiH->SetValue2(PixelsToUnit(H, SizeUnit(), 0, Resolution()));
  ShowPixels();
}

// CmbRes already shows the new unit while the number is still in the other one: 254 per inch
// becomes 100 per centimetre, and 100 per centimetre becomes 254 per inch.
void TNewForm::CmbResChange() {
  const double V = EdiRes->Value();
  EdiRes->SetValue2(CmbRes->currentIndex() == 1 ? V / 2.54 : V * 2.54);
}

void TNewForm::EdiLChange() {
  // An emptied field is taken as one being retyped: the preset and the shown figures wait for a
  // number.
  if (EdiL->text().isEmpty()) return;
  // A size changed by hand no longer stands for the preset, so the list goes back to the custom
  // entry.
  if (!Updating) LstTaille->SetItemIndex(0);
  ShowPixels();
}

void TNewForm::EdiHChange() {
  if (EdiH->text().isEmpty()) return;
  if (!Updating) LstTaille->SetItemIndex(0);
  ShowPixels();
}

void TNewForm::EdiResChange() {
  // A size in pixels does not depend on the resolution, so the figures already shown still hold.
  if (IndexUnit == 0 || EdiRes->text().isEmpty()) return;
  ShowPixels();
}

// A4 portrait, for example, sets 21 x 29.7 cm at 200 per inch, about 1654 x 2339 pixels. With
// inches as the print unit the fields get about 8.27 x 11.69 instead, for the same pixels.
void TNewForm::LstTailleChange() {
  const int Entry = LstTaille->ItemIndex();
  if (Entry <= 0 || Entry > int(std::size(Presets))) return;
  const TNewPreset& P = Presets[Entry - 1];
  {
    // Preset resolutions are per inch. The blocker keeps CmbResChange from converting the number
    // left in the field.
    const QSignalBlocker Block(CmbRes);
    CmbRes->setCurrentIndex(0);
  }
  const IFolders* S = Context().Folders;
  if (P.Print) {
    // This setting counts differently from the unit list: 1 means inches here, but centimetres as
    // an index of CmbUnit.
    const bool Inches = S && S->UniteDefautPrn() == 1;
    SetUnitQuiet(Inches ? 2 : 1);
    EdiRes->SetValue2(P.Res);
    EdiL->SetValue2(Inches ? P.W / 2.54 : P.W);
    EdiH->SetValue2(Inches ? P.H / 2.54 : P.H);
  } else {
    SetUnitQuiet(0);
    EdiRes->SetValue2(ScreenPixelsPerInch());
    const QString Text = LstTaille->Text();
    // In "640 x 480 pixels" the word starts at 10, Size becomes "640 x 480" and its x is at 4,
    // which leaves 640 and 480 after trimming. A caption without the word, such as the DVD ones,
    // takes W and H from the table.
    const qsizetype Word = Text.indexOf(PixelsWord());
    if (Word > 0) {
      // "640 x 480 pixels": the text before the word, less its last character.
      const QString Size = Text.left(Word - 1);
      const qsizetype X = Size.indexOf(u'x');
      EdiL->SetValue2(Size.left(X - 1).trimmed().toInt());
      EdiH->SetValue2(Size.mid(X + 1).trimmed().toInt());
    } else {
      EdiL->SetValue2(P.W);
      EdiH->SetValue2(P.H);
    }
  }
  ShowPixels();
}

void TNewForm::CBMotifClick() {
  // Ticking the box with no file named asks for one at once. If none is chosen the tick is taken
  // back.
  if (CBMotif->isChecked() && EdiMotif->Text().isEmpty()) {
    SBMotifClick();
    if (EdiMotif->Text().isEmpty()) {
      const QSignalBlocker Block(CBMotif);
      CBMotif->setChecked(false);
    }
  }
  const bool On = CBMotif->isEnabled() && CBMotif->isChecked();
  EdiMotif->setEnabled(On);
  SBMotif->setEnabled(On);
}

void TNewForm::SBMotifClick() {
  // Without a hook the name stays empty and counts as a cancelled choice: the file named before is
  // kept.
  const QString Name = GeomDialogHooks.OpenPatternDialog ? GeomDialogHooks.OpenPatternDialog(this) : QString();
  if (!Name.isEmpty()) EdiMotif->SetText(Name);
}

// A transparent background uses neither colour nor pattern. The pattern box is disabled but keeps
// its tick, so it comes back when transparency is unticked; code that reads the tick must
// therefore test isEnabled too.
void TNewForm::CBTranspClick() {
  const bool Opaque = !CBTransp->isChecked();
  ColorEdit->setEnabled(Opaque);
  Label3->setEnabled(Opaque);
  CBMotif->setEnabled(Opaque);
  const bool On = CBMotif->isEnabled() && CBMotif->isChecked();
  EdiMotif->setEnabled(On);
  SBMotif->setEnabled(On);
}

void TNewForm::BOkClick() {
  if (EdiL->text().isEmpty() || EdiH->text().isEmpty() || EdiRes->text().isEmpty()) {
    WarnEmptyFields();
    return;
  }
  NewL = std::clamp(WidthPixels(), 1, MaxSize);
  NewH = std::clamp(HeightPixels(), 1, MaxSize);
  // A refusal returns before CloseOk, so the dialog stays open with what was typed.
  if (!CheckBitmapMemory(NewL, NewH)) return;
  const double R = Resolution();
  const bool Transparent = CBTransp->isChecked();
  const bool UsePattern = CBMotif->isEnabled() && CBMotif->isChecked();
  CloseOk();
  IActiveDocument* Doc = Context().Active;
  ICommandHost* Host = this->Host();
  IChrome* Ui = Context().Chrome;
  if (!Doc) return;
  TBitmap Bmp;
  // A 24-bit bitmap has no alpha, so a transparent image starts white here and its bottom layer
  // gets a mask once the image exists.
  SetBitmap24(&Bmp, NewL, NewH, Transparent ? clWhite : ColorEdit->Color());
  if (UsePattern) {
    TBitmap Pattern, Mask;
    // If the hook is unset or loading fails, the plain colour fill remains.
    if (GeomDialogHooks.LoadPattern && GeomDialogHooks.LoadPattern(EdiMotif->Text(), &Pattern, &Mask))
      TileRect24MaskOpacity(&Pattern, &Bmp, 0, 0, BitmapRect(&Bmp), 100, Mask.Empty() ? nullptr : &Mask);
  }
  TMyImageLayered* Img = Doc->NouvelleImage(&Bmp, 16777216);
  if (!Img) return;
  if (Transparent) {
    if (TLayerItem* Bkg = Img->Layers()->GetItem(0)) Bkg->CheckCreateMask(true);
    Host->MajMenus();
    Ui->AfficherInfos();
  }
  Img->ResolutionX = R;
  // R is in pixels per inch whatever unit the dialog showed, and serves for both directions.
  AddDefaultExif(Img->Metadata, Bmp.Width(), Bmp.Height(), R, R);
}

void MenuFichierNouveauClick(const TDialogContext& Context, QObject* Sender) {
  IActiveDocument* Doc = Context.Active;
  ICommandHost* Host = Context.Host;
  if (!Doc || !Host || !Host->ActionPossible(Sender)) return;
  CreateFormOnce(NewForm());
  // Has to come before show(), as showEvent looks up the default unit through the context.
  NewForm()->SetContext(Context);
  Doc->MasquerSelection();
  NewForm()->show();
}

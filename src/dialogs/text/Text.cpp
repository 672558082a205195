/*
 * Edits the text and effects of a text layer, and either creates a layer, rewrites the current one
 * or turns the text into a selection. On showing, showEvent fills the controls from the layer or
 * prepares a new text; on OK, ControlsToData carries them back and BOkClick chooses among the
 * three results by FSelection and Nouveau, which must be set before the dialog is shown or
 * confirmed. The handlers keep effects that exclude each other apart and decide where a picked
 * colour goes. The preview panel's font is also state: the text style is read back from it.
 */
#include "dialogs/text/Text.h"

#include <algorithm>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSlider>
#include <QProcess>
#include <QStandardPaths>
#include <QTabWidget>
#include <QToolButton>

#include "controls/SpeedButton.h"
#include "controls/GlyphButtons.h"
#include "controls/DesignedText.h"
#include "controls/DrawnGlyphs.h"
#include "controls/ColorEditor.h"
#include "controls/CompUtils.h"
#include "controls/FoncUtils.h"
#include "controls/FontUtils.h"
#include "controls/IniControl.h"
#include "controls/ActiveDocument.h"
#include "controls/CommandHost.h"
#include "controls/Folders.h"
#include "controls/MyMsgDlg.h"
#include "controls/SmpPanel.h"
#include "controls/Spin2.h"
#include "document/MyGraphic.h"
#include "document/ProgramDirToken.h"
#include "dialogs/text/AlignGlyph.h"
#include "document/Document.h"
#include "document/TxtData.h"
#include "texts/CommonTexts.h"
#include "texts/TextDialogTexts.h"
#include "texts/TextStore.h"

namespace {

// Without a folder service the program folder is an empty string, and the two helpers below still
// work on the path they are given.
QString ProgramDir(const IFolders* S) { return S ? S->ProgramDir() : QString(); }

QString DecodeDir(const IFolders* S, const QString& Path) { return DecodeProgramDir(Path, ProgramDir(S)); }

// The counterpart of DecodeDir: paths are encoded on their way into the layer's data and decoded
// on their way to the pattern field, so the two must be used as a pair.
QString EncodeDir(const IFolders* S, const QString& Path) { return EncodeProgramDir(Path, ProgramDir(S)); }

}  // namespace

// Starting values are set before the signals are connected, so the handlers do not run while
// controls are missing. The states that depend on options are settled later by InitDialog.
TTextForm::TTextForm(QWidget* Parent) : TPipetteForm(Parent) {
  setObjectName(QStringLiteral("TextForm"));
  TextId(this, TxtTextTitle);
  setFixedSize(Rescale(420), Rescale(372));

  Pages = new QTabWidget(this);
  Pages->setObjectName(QStringLiteral("Pages"));
  Pages->setGeometry(Rescale(8), Rescale(8), Rescale(404), Rescale(318));
  PageTexte = new QWidget;
  PageTexte->setObjectName(QStringLiteral("PageTexte"));
  PageEffets = new QWidget;
  PageEffets->setObjectName(QStringLiteral("PageEffets"));
  Pages->addTab(PageTexte, QString());
  Pages->addTab(PageEffets, QString());
  SetItemTexts(Pages, {TxtTextTitle, TxtTextEffectsPage});

  // Names a captioned widget, puts it at (X, Y) and sizes it to its caption.
  const auto Captioned = [this](auto* W, const char* Name, int X, int Y) {
    W->setObjectName(QLatin1String(Name));
    W->move(Rescale(X), Rescale(Y));
    W->adjustSize();
    return W;
  };
  const auto Label = [&Captioned](QWidget* Page, const char* Name, const TDesignedText* Text, int X, int Y) {
    auto* L = new QLabel(Page);
    // A null text is for a label whose words are made at run time; here that is the opacity
    // read-out, filled by TBOpaciteChange.
    if (Text) TextId(L, *Text);
    return Captioned(L, Name, X, Y);
  };
  const auto Check = [&Captioned](QWidget* Page, const char* Name, const TDesignedText& Text, int X, int Y) {
    return Captioned(TextId(new QCheckBox(Page), Text), Name, X, Y);
  };
  const auto Spin = [this](QWidget* Page, const char* Name, int Min, int Max, int Value, int X, int Y, int W) {
    auto* S = new TSpinEdit2(Page);
    S->setObjectName(QLatin1String(Name));
    S->SetMinValue(Min);
    S->SetMaxValue(Max);
    S->SetValue(Value);
    S->setGeometry(Rescale(X), Rescale(Y), Rescale(W), S->height());
    return S;
  };
  const auto Color = [this](QWidget* Page, const char* Name, TColor Value, int X, int Y) {
    auto* C = new TColorEdit(Page);
    C->setObjectName(QLatin1String(Name));
    C->setGeometry(Rescale(X), Rescale(Y), Rescale(89), Rescale(22));
    C->SetColor(Value);
    return C;
  };
  const auto Speed = [this](QWidget* Page, const char* Name, const QIcon& Glyph, int X, int Y) {
    auto* B = new QToolButton(Page);
    B->setObjectName(QLatin1String(Name));
    B->setIcon(Glyph);
    B->setCheckable(true);
    B->setGeometry(Rescale(X), Rescale(Y), Rescale(23), Rescale(22));
    return B;
  };

  // Page "Texte".
  LblPolice = Label(PageTexte, "LblPolice", &TxtTextFontLabel, 8, 8);
  CmbPolices = new QComboBox(PageTexte);
  CmbPolices->setObjectName(QStringLiteral("CmbPolices"));
  CmbPolices->setGeometry(Rescale(8), Rescale(24), Rescale(200), Rescale(22));
  LblTaille = Label(PageTexte, "LblTaille", &TxtTextSizeLabel, 216, 8);
  SETaille = Spin(PageTexte, "SETaille", 6, 999, 12, 216, 24, 60);
  // Three digits hold the upper limit of 999.
  SETaille->setMaxLength(3);
  MenuTailles = new QMenu(this);
  MenuTailles->setObjectName(QStringLiteral("MenuTailles"));
  for (int Size : {8, 10, 12, 14, 18, 24, 30, 36, 48, 60, 72, 100, 150, 200, 300})
    MenuTailles->addAction(QString::number(Size));
  SETaille->SetDropDownMenu(MenuTailles);
  SETaille->SetShowDropButton(true);
  LblCouleur = Label(PageTexte, "LblCouleur", &TxtColourLabel, 288, 8);
  ColorText = Color(PageTexte, "ColorText", clBlack, 288, 24);
  ColorText->SetCustomText(TxtOtherColours.Designed());
  CBGras = Check(PageTexte, "CBGras", TxtTextBold, 8, 54);
  CBItalique = Check(PageTexte, "CBItalique", TxtTextItalic, 80, 54);
  CBSouligne = Check(PageTexte, "CBSouligne", TxtTextUnderline, 160, 54);
  CBBarre = Check(PageTexte, "CBBarre", TxtTextStrikeOut, 248, 54);
  LblAlign = Label(PageTexte, "LblAlign", &TxtTextAlignment, 8, 80);
  SBGauche = Speed(PageTexte, "SBGauche", AlignGlyph(0), 8, 96);
  SBCentre = Speed(PageTexte, "SBCentre", AlignGlyph(1), 32, 96);
  SBDroite = Speed(PageTexte, "SBDroite", AlignGlyph(2), 56, 96);
  // Each set of buttons is a group of its own: siblings on one page would otherwise
  // share one exclusive set across kinds.
  auto* AlignGroup = new QButtonGroup(this);
  for (QAbstractButton* B : {SBGauche, SBCentre, SBDroite}) AlignGroup->addButton(B);
  SetControlTag(SBGauche, 0);
  SetControlTag(SBCentre, 1);
  SetControlTag(SBDroite, 2);
  SBGauche->setChecked(true);
  LblAngle = Label(PageTexte, "LblAngle", &TxtTextAngle, 96, 80);
  SEAngle = Spin(PageTexte, "SEAngle", -180, 180, 0, 96, 96, 60);
  // Four characters, because the lowest angle, -180, needs one for its sign.
  SEAngle->setMaxLength(4);
  CBLisser = Check(PageTexte, "CBLisser", TxtSmooth, 168, 98);
  CBLisser->setChecked(true);
  LblSaisie = Label(PageTexte, "LblSaisie", &TxtTextInput, 8, 126);
  Memo = new QPlainTextEdit(PageTexte);
  Memo->setObjectName(QStringLiteral("Memo"));
  Memo->setGeometry(Rescale(8), Rescale(142), Rescale(382), Rescale(100));
  // Without wrapping, a line on the screen is a line of the text: ControlsToData splits only at
  // real line breaks.
  Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  LblApercu = Label(PageTexte, "LblApercu", &TxtTextPreviewLabel, 8, 248);
  PnlApercu = new TSimplePanel(PageTexte);
  PnlApercu->setObjectName(QStringLiteral("PnlApercu"));
  PnlApercu->setGeometry(Rescale(8), Rescale(264), Rescale(260), Rescale(22));
  PnlApercu->SetCaption(QStringLiteral("AbYz"));
  PnlApercu->setEnabled(false);
  BReset = TextId(new QPushButton(PageTexte), TxtReset);
  BReset->setObjectName(QStringLiteral("BReset"));
  BReset->setAutoDefault(false);
  BReset->setGeometry(Rescale(290), Rescale(262), Rescale(100), Rescale(25));

  // Page "Effets".
  CBOmbre = Check(PageEffets, "CBOmbre", TxtDropShadow, 8, 8);
  LblDX = Label(PageEffets, "LblDX", &TxtDeltaXLabel, 24, 32);
  SEDX = Spin(PageEffets, "SEDX", -50, 50, 7, 24, 48, 56);
  LblDY = Label(PageEffets, "LblDY", &TxtDeltaYLabel, 88, 32);
  SEDY = Spin(PageEffets, "SEDY", -50, 50, 7, 88, 48, 56);
  LblCouleurOmbre = Label(PageEffets, "LblCouleurOmbre", &TxtColourLabel, 152, 32);
  ColorOmbre = Color(PageEffets, "ColorOmbre", clBlack, 152, 48);
  SB1 = Speed(PageEffets, "SB1", DrawnGlyph(QStringLiteral("gw-tool-pipette")), 244, 48);
  LblAlphaShadow = Label(PageEffets, "LblAlphaShadow", &TxtOpacityLabel, 24, 76);
  SEAlphaShadow = Spin(PageEffets, "SEAlphaShadow", 10, 100, 80, 24, 92, 56);
  LblStyle = Label(PageEffets, "LblStyle", &TxtStyleLabel, 88, 76);
  CmbStyle = new QComboBox(PageEffets);
  CmbStyle->setObjectName(QStringLiteral("CmbStyle"));
  SetItemTexts(CmbStyle, {TxtFlat, TxtSmoothed, TxtDiffusion});
  // Index 1, smoothed, is the one style that uses the radius field. The order of the three items
  // matters: ControlsToData, DataToControls and CmbStyleChange go by the index.
  CmbStyle->setCurrentIndex(1);
  CmbStyle->setGeometry(Rescale(88), Rescale(92), Rescale(100), Rescale(22));
  LblShadowBlur = Label(PageEffets, "LblShadowBlur", &TxtRadiusLabel, 196, 76);
  SEShadowBlur = Spin(PageEffets, "SEShadowBlur", 1, 50, 6, 196, 92, 56);
  CBContour = Check(PageEffets, "CBContour", TxtStroke, 8, 124);
  // On the colour box's row, before it: the row above holds the style and radius boxes.
  LblCouleurContour = Label(PageEffets, "LblCouleurContour", &TxtColourLabel, 96, 128);
  ColorContour = Color(PageEffets, "ColorContour", clWhite, 152, 124);
  SB2 = Speed(PageEffets, "SB2", DrawnGlyph(QStringLiteral("gw-tool-pipette")), 244, 124);
  CBFlou = Check(PageEffets, "CBFlou", TxtBlur, 8, 156);
  RBFlouLeger = TextId(new QRadioButton(PageEffets), TxtLow);
  RBFlouLeger->setObjectName(QStringLiteral("RBFlouLeger"));
  RBFlouLeger->move(Rescale(88), Rescale(156));
  RBFlouLeger->setChecked(true);
  RBFlouFort = TextId(new QRadioButton(PageEffets), TxtHigh);
  RBFlouFort->setObjectName(QStringLiteral("RBFlouFort"));
  RBFlouFort->move(Rescale(160), Rescale(156));
  auto* BlurGroup = new QButtonGroup(this);
  BlurGroup->addButton(RBFlouLeger);
  BlurGroup->addButton(RBFlouFort);
  // One pick button at a time can be pressed, so a colour taken with the pipette has a single
  // target on this page.
  auto* PickGroup = new QButtonGroup(this);
  PickGroup->addButton(SB1);
  PickGroup->addButton(SB2);
  CB3D = Check(PageEffets, "CB3D", TxtTextOuterBevel, 8, 180);
  CBInverser = Check(PageEffets, "CBInverser", TxtTextNegative, 160, 180);
  CBMotif = Check(PageEffets, "CBMotif", TxtFillPattern, 8, 204);
  EdiMotif = new QLineEdit(PageEffets);
  EdiMotif->setObjectName(QStringLiteral("EdiMotif"));
  EdiMotif->setGeometry(Rescale(24), Rescale(224), Rescale(330), Rescale(22));
  EdiMotif->setReadOnly(true);
  auto* MotifButton = new TSpeedButton(PageEffets);
  MotifButton->setObjectName(QStringLiteral("SBMotif"));
  SBMotif = MotifButton;
  SetOpenFileButton(MotifButton, EdiMotif);
  LblOpacite = Label(PageEffets, "LblOpacite", nullptr, 8, 254);
  TBOpacite = new QSlider(Qt::Horizontal, PageEffets);
  TBOpacite->setObjectName(QStringLiteral("TBOpacite"));
  TBOpacite->setGeometry(Rescale(8), Rescale(268), Rescale(180), Rescale(24));
  TBOpacite->setRange(10, 100);
  TBOpacite->setPageStep(5);
  TBOpacite->setTickInterval(5);
  TBOpacite->setValue(100);
  LblSpacingX = Label(PageEffets, "LblSpacingX", &TxtTextCharSpacing, 200, 254);
  SESpacingX = Spin(PageEffets, "SESpacingX", -50, 50, 0, 200, 270, 56);
  LblSpacingY = Label(PageEffets, "LblSpacingY", &TxtTextLineSpacing, 296, 254);
  SESpacingY = Spin(PageEffets, "SESpacingY", -50, 50, 0, 296, 270, 56);

  const auto Button = [this](const char* Name, const TDesignedText& Text, int X, int W) {
    auto* B = TextId(new QPushButton(this), Text);
    B->setObjectName(QLatin1String(Name));
    // Kept from becoming the default when focused, so Enter still goes to OK, which is made the
    // default below.
    B->setAutoDefault(false);
    B->setGeometry(Rescale(X), Rescale(336), Rescale(W), Rescale(25));
    return B;
  };
  BCharmap = Button("BCharmap", TxtTextCharmapButton, 8, 110);
  BSel = Button("BSel", TxtTextToSelection, 122, 128);
  BOk = Button("BOk", TxtOk, 254, 75);
  BAnnuler = Button("BAnnuler", TxtCancel, 337, 75);
  BOk->setDefault(true);

  FillFontCombo(CmbPolices);
  StyleTrackBar(TBOpacite);
  PrepareTrackBar(TBOpacite);
  // The slider's value was set before its signal was connected, so the label is filled by hand
  // this once.
  TBOpaciteChange();
  InitCharmapButton();

  connect(TBOpacite, &QSlider::valueChanged, this, [this] { TBOpaciteChange(); });
  // These boxes report toggled, so the handlers also run when DataToControls or BResetClick
  // changes a box, and the preview font follows.
  for (QCheckBox* B : {CBGras, CBItalique, CBSouligne, CBBarre})
    connect(B, &QCheckBox::toggled, this, [this] { StyleClick(); });
  connect(CmbPolices, &QComboBox::currentIndexChanged, this, [this] { CmbPolicesChange(); });
  connect(SETaille, &TCustomSpinEdit::OnChange, this, [this] { SETailleChange(); });
  connect(CBInverser, &QCheckBox::toggled, this, [this] { CBInverserClick(); });
  connect(CBContour, &QCheckBox::toggled, this, [this] { CBContourClick(); });
  connect(CBFlou, &QCheckBox::toggled, this, [this] { CBFlouClick(); });
  connect(CB3D, &QCheckBox::toggled, this, [this] { CB3DClick(); });
  connect(CBOmbre, &QCheckBox::toggled, this, [this] { CBOmbreClick(); });
  connect(CmbStyle, &QComboBox::currentIndexChanged, this, [this] { CmbStyleChange(); });
  // The pattern box reports clicked instead, because its handler may open a file dialog; loading a
  // layer or resetting the form by code must not do that.
  connect(CBMotif, &QCheckBox::clicked, this, [this] { CBMotifClick(); });
  connect(SBMotif, &QToolButton::clicked, this, [this] { SBMotifClick(); });
  connect(BReset, &QPushButton::clicked, this, [this] { BResetClick(); });
  connect(BCharmap, &QPushButton::clicked, this, [this] { BCharmapClick(); });
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
  connect(BSel, &QPushButton::clicked, this, [this] { BSelClick(); });
  connect(BAnnuler, &QPushButton::clicked, this, [this] { reject(); });

  OkButton = BOk;
  CancelButton = BAnnuler;
  SetControlTag(CmbPolices, TagComboText);
  SetControlTag(EdiMotif, TagFileName);
  DialogMode = TMainDialogMode::dmPipette;
  // The file dialog is held in a replaceable function. It returns an empty string when the user
  // cancels, and starts without a given folder when there is no folder service.
  OpenPatternDialog = [this] {
    IFolders* S = Context().Folders;
    return QFileDialog::getOpenFileName(this, TxtTextPatternTitle.Text(), S ? S->MotifDir() : QString());
  };
}

TTextForm::~TTextForm() = default;

// The character map of the desktop, when one is installed.
void TTextForm::InitCharmapButton() {
  // Hidden until a program is found, so that FitBottomButtons gives its place to the next button
  // when there is none.
  BCharmap->hide();
  FCharmap.clear();
  // Tried in this order; the first one found on the search path is used.
  for (const char* Name : {"gucharmap", "kcharselect"}) {
    const QString Path = QStandardPaths::findExecutable(QLatin1String(Name));
    if (Path.isEmpty()) continue;
    FCharmap = Path;
    TextId(BCharmap, TxtTextCharacterMap);
    BCharmap->show();
    break;
  }
}

// The program itself is started, with no argument: handing its path to the desktop's
// opener would open the program file as a document.
void TTextForm::BCharmapClick() {
  // Started detached, so it goes on running when this program ends.
  if (!FCharmap.isEmpty()) QProcess::startDetached(FCharmap, {});
}

void TTextForm::AcceptIniControl(QWidget* Control, bool& Accept) {
  // The pattern button must be tested before the cast below, since it is a tool button too and
  // would otherwise be accepted. The other tool buttons are stored because their pressed state is
  // a setting; the typed text is not.
  if (Control == SBMotif) Accept = false;
  else if (qobject_cast<QToolButton*>(Control)) Accept = true;
  else if (Control == Memo) Accept = false;
}

void TTextForm::showEvent(QShowEvent* Event) {
  // Spontaneous events come from the window system, for example when a minimised window is
  // restored. Reloading then would throw away what the user has typed.
  if (!Event->spontaneous()) {
    FSelection = false;
    // The input box keeps one readable size whatever the size of the text; CmbPolicesChange
    // changes only its family.
    Memo->setFont([this] {
      QFont F = Memo->font();
      F.setPointSize(12);
      return F;
    }());
    Pages->setCurrentWidget(PageTexte);
    if (Nouveau) {
      FTextData = nullptr;
      // A new text starts with the lines of the last new text that was accepted, while its options
      // are marked to come from the settings file.
      Memo->setPlainText(FSaveLines.join(u'\n'));
      LoadFromIniFile = true;
    } else {
      TLayerItem* L = Doc() ? Doc()->CurrentLayer() : nullptr;
      // The cast gives null when the current layer holds no text. The controls are then left
      // alone, and BOkClick closes without writing.
      FTextData = L ? dynamic_cast<TTextData*>(L->Data()) : nullptr;
      LoadFromIniFile = false;
      if (FTextData) {
        const bool Was = Updating;
        // While Updating is set, CmbPolicesChange does not switch smoothing to suit the font, so
        // the layer's own choice survives the loading.
        Updating = true;
        DataToControls(FTextData);
        Updating = Was;
      }
    }
  }
  FitPages();
  FitBottomButtons();
  // Called after the data and the load flag are set, so that the base class meets them ready. The
  // focus is given afterwards.
  TPipetteForm::showEvent(Event);
  if (!Event->spontaneous()) Memo->setFocus();
}

void TTextForm::FitPages() {
  // The pages' controls have fixed places; the tab bar and frame of the style in use take
  // what they need from the tab widget's height. When the lowest control of a page would
  // pass the page's bottom, the pages, the buttons below them and the window grow by the
  // lack. The tab widget is shown here, so its page area is laid out.
  QWidget* Stack = Pages->widget(0)->parentWidget();
  int Needed = 0;
  for (int I = 0; I < Pages->count(); ++I)
    for (const QWidget* W : Pages->widget(I)->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      // Controls on a page that has never been shown also count as hidden. The second attribute
      // tells them from those hidden on purpose, which alone are left out of the measure.
      if (W->isHidden() && W->testAttribute(Qt::WA_WState_ExplicitShowHide)) continue;
      // In Qt, bottom() is the last row inside the widget, hence the 1. At scale 1 the slider, at
      // 268 and 24 high, has its bottom at 291 and so needs 292 + 4 = 296.
      Needed = std::max(Needed, W->geometry().bottom() + 1 + Rescale(4));
    }
  const int Lack = Needed - Stack->height();
  // A page that needs 296 in an area of 280 lacks 16, and everything grows by that much. At the
  // next showing the lack is zero, so the window does not grow again.
  if (Lack <= 0) return;
  Pages->resize(Pages->width(), Pages->height() + Lack);
  for (QPushButton* B : {BCharmap, BSel, BOk, BAnnuler}) B->move(B->x(), B->y() + Lack);
  // The window has a fixed size, so it is given a new one.
  setFixedSize(width(), height() + Lack);
}

// Lays the lower row out from left to right. At scale 1, with captions that fit, the first two
// buttons end at 8 + 110 + 4 + 128 + 4 = 254, just where OK begins. If the first is hidden, the
// second moves to 8 and OK still stays at 254.
void TTextForm::FitBottomButtons() {
  const int Gap = Rescale(4), Margin = Rescale(8);
  int X = Margin;
  for (QPushButton* B : {BCharmap, BSel}) {
    if (B->isHidden()) continue;
    // The caption is measured as well as the style's hint, and the larger wins; the button is
    // never made narrower than it is.
    const int Needed = std::max(B->sizeHint().width(), B->fontMetrics().horizontalAdvance(B->text()) + Rescale(16));
    B->setGeometry(X, B->y(), std::max(B->width(), Needed), B->height());
    X += B->width() + Gap;
  }
  // Ok and Cancel keep their place at the right unless the captions need it.
  X = std::max(X, Rescale(254));
  BOk->move(X, BOk->y());
  BAnnuler->move(X + BOk->width() + Rescale(8), BAnnuler->y());
  // In the plain case Cancel starts at 254 + 75 + 8 = 337 and ends at 412, and the margin makes
  // 420, the width of the window. Only longer captions widen it.
  const int Right = BAnnuler->x() + BAnnuler->width() + Margin;
  if (Right > width()) setFixedSize(Right, height());
}

// Brings the preview and the enabled states in line with the controls by running the handlers
// directly, since a control whose loaded value equals its former one sends no signal.
void TTextForm::InitDialog() {
  SelectDefaultFontItem(CmbPolices);
  // A pattern without a file is not kept switched on.
  if (EdiMotif->text().isEmpty()) CBMotif->setChecked(false);
  CmbPolicesChange();
  SETailleChange();
  StyleClick();
  CBInverserClick();
  CBContourClick();
  // Run after the outline's handler, so when both effects are on, the shadow's pick button ends up
  // pressed.
  CBOmbreClick();
  CBFlouClick();
  CB3DClick();
  EdiMotif->setEnabled(CBMotif->isChecked());
  SBMotif->setEnabled(CBMotif->isChecked());
}

// The decision is made before the base class handles the event. Options are saved only after an
// accepted dialog, and a window hidden by the system decides nothing.
void TTextForm::hideEvent(QHideEvent* Event) {
  if (!Event->spontaneous()) {
    // Closed through "Transformer en sélection": the values are not stored.
    AutoSaveIni = !FSelection;
    SaveToIniFile = DialogOk && !FSelection;
  }
  TPipetteForm::hideEvent(Event);
}

// Called with Updating set. Most setters here fire their handlers, which rebuild the preview font
// and the enabled states along the way.
void TTextForm::DataToControls(const TTextData* D) {
  Memo->setPlainText(D->Lines.join(u'\n'));
  // The search ignores case and gives -1 for a font that is not installed, which leaves the box
  // without a choice before the default is looked for.
  CmbPolices->setCurrentIndex(CmbPolices->findText(D->TextFont, Qt::MatchFixedString));
  SelectDefaultFontItem(CmbPolices);
  SETaille->SetValue(D->TextSize);
  ColorText->SetColor(D->TextColor);
  SEAngle->SetValue(D->TextAngle);
  TBOpacite->setValue(D->Opacity);
  SESpacingX->SetValue(D->SpacingX);
  SESpacingY->SetValue(D->SpacingY);
  CBOmbre->setChecked(D->Shadow);
  ColorOmbre->SetColor(D->ShadowColor);
  SEDX->SetValue(D->ShadowDX);
  SEDY->SetValue(D->ShadowDY);
  SEAlphaShadow->SetValue(D->ShadowOpacity);
  CBContour->setChecked(D->Border);
  ColorContour->SetColor(D->BorderColor);
  CB3D->setChecked(D->Txt3D);
  CBInverser->setChecked(D->Invert);
  CBMotif->setChecked(D->UseBrush);
  (D->TextAlign == 1 ? SBCentre : D->TextAlign == 2 ? SBDroite : SBGauche)->setChecked(true);
  CBGras->setChecked(HasFlag(D->TextStyle, TFontStyle::fsBold));
  CBItalique->setChecked(HasFlag(D->TextStyle, TFontStyle::fsItalic));
  CBSouligne->setChecked(HasFlag(D->TextStyle, TFontStyle::fsUnderline));
  CBBarre->setChecked(HasFlag(D->TextStyle, TFontStyle::fsStrikeOut));
  CBLisser->setChecked(D->AntialiasFont);
  // A blur of 0 means the flat style and is tested first, whatever ShadowStyle says. The radius
  // field is filled only for the smoothed style; for the two others it keeps its value.
  if (D->ShadowBlur == 0) {
    CmbStyle->setCurrentIndex(0);
  } else if (D->ShadowStyle == TLayerShadowStyle::lstDiffuse) {
    CmbStyle->setCurrentIndex(2);
  } else {
    CmbStyle->setCurrentIndex(1);
    SEShadowBlur->SetValue(D->ShadowBlur);
  }
  // Blur is 0 for none, 1 for light and 2 for strong. With 0 the light button is still chosen,
  // ready for when the box is checked.
  CBFlou->setChecked(D->Blur > 0);
  (D->Blur == 2 ? RBFlouFort : RBFlouLeger)->setChecked(true);
  EdiMotif->setText(DecodeDir(Context().Folders, D->Brush));
}

void TTextForm::ControlsToData(TTextData* D) const {
  D->Lines = Memo->toPlainText().split(u'\n');
  // Splitting an empty text gives one empty line, not none, so the list is cleared explicitly.
  if (Memo->toPlainText().isEmpty()) D->Lines.clear();
  D->TextFont = CmbPolices->currentText();
  D->FontType = uint16_t(ComboItemData(CmbPolices));
  // The narrowing casts here and below lose nothing within the limits of the fields: 6 to 999 for
  // the size, -180 to 180 for the angle, -50 to 50 for the spacings.
  D->TextSize = uint16_t(SETaille->Value());
  D->TextColor = ColorText->Color();
  D->TextAngle = int16_t(SEAngle->Value());
  D->Opacity = TBOpacite->value();
  D->SpacingX = int16_t(SESpacingX->Value());
  D->SpacingY = int16_t(SESpacingY->Value());
  D->Shadow = CBOmbre->isChecked();
  D->ShadowColor = ColorOmbre->Color();
  D->ShadowDX = SEDX->Value();
  D->ShadowDY = SEDY->Value();
  D->ShadowOpacity = SEAlphaShadow->Value();
  D->Border = CBContour->isChecked();
  D->BorderColor = ColorContour->Color();
  D->Txt3D = CB3D->isChecked();
  D->Invert = CBInverser->isChecked();
  D->UseBrush = CBMotif->isChecked();
  D->TextAlign = SBCentre->isChecked() ? 1 : SBDroite->isChecked() ? 2 : 0;
  // Taken from the preview's font and not from the four boxes, so it depends on StyleClick having
  // run after their last change.
  D->TextStyle = PreviewStyle();
  D->AntialiasFont = CBLisser->isChecked();
  switch (CmbStyle->currentIndex()) {
    case 0:
      D->ShadowBlur = 0;
      break;
    case 2:
      // Diffusion has no radius of its own in the dialog and gets this fixed one. It must not be
      // 0, or DataToControls would show the shadow as flat.
      D->ShadowBlur = 4;
      break;
    default:
      D->ShadowBlur = SEShadowBlur->Value();
  }
  // A flat shadow is stored with the blur style too; the zero above is what marks it as flat.
  D->ShadowStyle = CmbStyle->currentIndex() == 2 ? TLayerShadowStyle::lstDiffuse : TLayerShadowStyle::lstBlur;
  D->Blur = !CBFlou->isChecked() ? 0 : RBFlouFort->isChecked() ? 2 : 1;
  D->Brush = EncodeDir(Context().Folders, EdiMotif->text());
}

// Reads back the four flags that StyleClick wrote into the preview panel's font.
TFontStyles TTextForm::PreviewStyle() const {
  const QFont F = PnlApercu->font();
  TFontStyles S{};
  if (F.bold()) S |= TFontStyle::fsBold;
  if (F.italic()) S |= TFontStyle::fsItalic;
  if (F.underline()) S |= TFontStyle::fsUnderline;
  if (F.strikeOut()) S |= TFontStyle::fsStrikeOut;
  return S;
}

// Removes blank lines at the end only: "A", "", "B", " " becomes "A", "", "B". A text made only of
// blanks becomes empty, which BOkClick takes as nothing to write.
void TTextForm::TrimMemoLines() {
  QStringList Lines = Memo->toPlainText().split(u'\n');
  while (!Lines.isEmpty() && Lines.last().trimmed().isEmpty()) Lines.removeLast();
  Memo->setPlainText(Lines.join(u'\n'));
}

// The order matters: the fields are tested while the dialog is still open, the text is trimmed
// before it is tested for being empty, and the document is changed only after the dialog has
// closed.
void TTextForm::BOkClick() {
  if (SEAngle->text().isEmpty() || SEDX->text().isEmpty() || SEDY->text().isEmpty() || SETaille->text().isEmpty()) {
    ShowMsgDlg(GetTrDldGlb1, mtWarning, mbOK, QString());
    return;
  }
  TrimMemoLines();
  if (Memo->toPlainText().isEmpty()) {
    // An empty text closes the window without CloseOk, so no layer is made or changed.
    hide();
    return;
  }
  IActiveDocument* Doc = Context().Active;
  ICommandHost* Host = this->Host();
  if (!Nouveau && !FTextData) {
    // The layer being edited is gone: nothing to write into.
    hide();
    return;
  }
  CloseOk();
  if (!Doc || !Doc->UneImage()) return;
  TActionGuard Guard(Host);
  if (FSelection) {
    // The outline of the text, without blur or bevel, becomes the selection.
    TTextData Data;
    ControlsToData(&Data);
    // Both effects are switched off in a local copy, so the controls and the edited layer keep
    // theirs.
    Data.Blur = 0;
    Data.Txt3D = false;
    // Data lives on the stack, so its address is good only for the length of this call.
    Doc->TextToSelection(&Data, Nouveau);
    return;
  }
  if (Nouveau) {
    // Remembered for the next new text, which showEvent puts into the input box.
    FSaveLines = Memo->toPlainText().split(u'\n');
    auto Data = std::make_unique<TTextData>();
    ControlsToData(Data.get());
    // The pointer is released into the call, so this method no longer owns the data and must not
    // use it afterwards.
    Doc->CreateTextLayer(Data.release(), OldSel, TxtTextNewLayer.Text() + QStringLiteral(" > ") + TxtTextTitle.Text());
  } else {
    // The undo step has to be prepared before ControlsToData overwrites the layer's data in place;
    // afterwards the former values would be gone.
    Host->PrepareTextDataUndo(TxtTextTitle.Text() + QStringLiteral(" > ") + TxtTextLayerOptions.Text());
    ControlsToData(FTextData);
    // The layer's picture is redrawn from the new data before the host is told of the change and
    // refreshes the view.
    if (TLayerItem* L = Doc->CurrentLayer()) RenderTextLayer(L);
    Host->LayerChanged();
    Host->RefreshBitmap();
  }
  Host->MajMenus();
}

void TTextForm::BSelClick() {
  // Set before the OK path runs, because both BOkClick and hideEvent read it: the first to choose
  // the result, the second to leave the settings unsaved.
  FSelection = true;
  BOkClick();
  // Refused (an empty field): the next OK makes a text again.
  if (isVisible()) FSelection = false;
}

void TTextForm::ChangerCouleur(TColor Couleur) {
  // One click can be swallowed: it only gives the focus back to the text and clears the flag, so
  // the next one picks a colour.
  if (IgnoreFirstClick) {
    IgnoreFirstClick = false;
    Memo->setFocus();
    return;
  }
  // On the text page the colour goes to the text. On the effects page it goes to the pressed pick
  // button, which must be enabled as well, since a disabled button can remain pressed. If neither
  // qualifies, the colour is dropped.
  if (Pages->currentWidget() == PageTexte) {
    ColorText->SetColor(Couleur);
  } else if (SB1->isEnabled() && SB1->isChecked()) {
    ColorOmbre->SetColor(Couleur);
  } else if (SB2->isEnabled() && SB2->isChecked()) {
    ColorContour->SetColor(Couleur);
  }
}

void TTextForm::TBOpaciteChange() {
  // The read-out in the loaded language: its format, with the number in place of "%d".
  QString Format = TxtOpacityFormat.Text();
  // A format such as "Opacity: %d%%" becomes "Opacity: %d%" here, and "Opacity: 80%" once the
  // number is put in.
  Format.replace(QLatin1String("%%"), QLatin1String("%"));
  LblOpacite->setText(Format.replace(QLatin1String("%d"), QString::number(TBOpacite->value())));
  // The label has no layout, so it is resized by hand when the number gets longer or shorter.
  LblOpacite->adjustSize();
}

// Changes a copy of the panel's font and sets it back, leaving family and size alone. PreviewStyle
// relies on the result.
void TTextForm::StyleClick() {
  QFont F = PnlApercu->font();
  F.setBold(CBGras->isChecked());
  F.setItalic(CBItalique->isChecked());
  F.setUnderline(CBSouligne->isChecked());
  F.setStrikeOut(CBBarre->isChecked());
  PnlApercu->setFont(F);
}

void TTextForm::CmbPolicesChange() {
  const QString Family = CmbPolices->currentText();
  QFont F = PnlApercu->font();
  F.setFamily(Family);
  PnlApercu->setFont(F);
  QFont M = Memo->font();
  M.setFamily(Family);
  Memo->setFont(M);
  const bool Scalable = IsScalableFontType(uint16_t(ComboItemData(CmbPolices)));
  CBLisser->setEnabled(Scalable);
  // When the user picks a font, smoothing follows what that font allows; during loading only the
  // enabled state changes.
  if (!Updating) CBLisser->setChecked(Scalable);
}

void TTextForm::SETailleChange() {
  QFont F = PnlApercu->font();
  // Qt accepts only point sizes above zero, so while the field holds none the preview keeps its
  // last size.
  if (SETaille->Value() > 0) F.setPointSize(SETaille->Value());
  PnlApercu->setFont(F);
}

// Negative text excludes bevel, shadow and outline. Clearing their boxes runs their own handlers,
// which switch off the controls that belong to them.
void TTextForm::CBInverserClick() {
  const bool On = CBInverser->isChecked();
  if (On) {
    CB3D->setChecked(false);
    CBOmbre->setChecked(false);
    CBContour->setChecked(false);
  }
  CB3D->setEnabled(!On);
  CBOmbre->setEnabled(!On);
  // The outline also waits for the bevel to be off. CB3DClick applies the same two conditions, so
  // that both handlers agree whichever runs last; a change to this rule belongs in both places.
  CBContour->setEnabled(!On && !CB3D->isChecked());
}

void TTextForm::CB3DClick() {
  // Bevel and outline exclude each other, and the bevel wins. Switching it off later makes the
  // outline available again but does not check it.
  if (CB3D->isChecked()) CBContour->setChecked(false);
  CBContour->setEnabled(!CB3D->isChecked() && !CBInverser->isChecked());
}

void TTextForm::CBContourClick() {
  const bool On = CBContour->isChecked();
  LblCouleurContour->setEnabled(On);
  ColorContour->setEnabled(On);
  SB2->setEnabled(On);
  // The pipette's target follows the effect just switched on. When the outline goes off, the
  // target passes to the shadow if that is on; if not, the pressed button stays as it was.
  if (SB2->isEnabled()) SB2->setChecked(true);
  else if (SB1->isEnabled()) SB1->setChecked(true);
}

void TTextForm::CBOmbreClick() {
  const bool On = CBOmbre->isChecked();
  for (QWidget* W : std::initializer_list<QWidget*>{LblDX, SEDX, LblDY, SEDY, LblCouleurOmbre, ColorOmbre,
                                                    LblAlphaShadow, SEAlphaShadow, LblStyle, CmbStyle})
    W->setEnabled(On);
  // The radius controls are not in the list above because they depend on the style as well as on
  // the shadow.
  CmbStyleChange();
  SB1->setEnabled(On);
  if (SB1->isEnabled()) SB1->setChecked(true);
  else if (SB2->isEnabled()) SB2->setChecked(true);
}

void TTextForm::CmbStyleChange() {
  // With the shadow on, only the smoothed style enables the radius; flat and diffusion leave it
  // disabled.
  const bool On = CBOmbre->isChecked() && CmbStyle->currentIndex() == 1;
  SEShadowBlur->setEnabled(On);
  LblShadowBlur->setEnabled(On);
}

void TTextForm::CBFlouClick() {
  RBFlouLeger->setEnabled(CBFlou->isChecked());
  RBFlouFort->setEnabled(CBFlou->isChecked());
}

void TTextForm::SBMotifClick() {
  const QString File = OpenPatternDialog ? OpenPatternDialog() : QString();
  // A cancelled file dialog keeps the pattern chosen before.
  if (!File.isEmpty()) EdiMotif->setText(File);
}

void TTextForm::CBMotifClick() {
  // Checking the box without a pattern asks for one at once, and a cancel unchecks it again. A
  // path that is already there is used without asking.
  if (CBMotif->isChecked() && EdiMotif->text().isEmpty()) {
    SBMotifClick();
    if (EdiMotif->text().isEmpty()) {
      CBMotif->setChecked(false);
      return;
    }
  }
  // Unchecking leaves the path in the field, so checking the box again brings the same pattern
  // back.
  EdiMotif->setEnabled(CBMotif->isChecked());
  SBMotif->setEnabled(CBMotif->isChecked());
}

// Changes the controls only; an edited layer keeps its data until OK. The values repeat the
// starting ones of the constructor, so a new default has to be entered in both places.
void TTextForm::BResetClick() {
  Memo->clear();
  // The choice is emptied first, so that the former font is not left selected when the default is
  // looked for.
  CmbPolices->setCurrentIndex(-1);
  SelectDefaultFontItem(CmbPolices);
  SETaille->SetValue(12);
  for (QCheckBox* B : {CBGras, CBItalique, CBSouligne, CBBarre}) B->setChecked(false);
  ColorText->SetColor(clBlack);
  SBGauche->setChecked(true);
  SEAngle->SetValue(0);
  TBOpacite->setValue(100);
  SESpacingX->SetValue(0);
  SESpacingY->SetValue(0);
  CBOmbre->setChecked(false);
  SEDX->SetValue(7);
  SEDY->SetValue(7);
  ColorOmbre->SetColor(clBlack);
  SEAlphaShadow->SetValue(80);
  CmbStyle->setCurrentIndex(1);
  SEShadowBlur->SetValue(6);
  CBContour->setChecked(false);
  ColorContour->SetColor(clWhite);
  CBFlou->setChecked(false);
  RBFlouLeger->setChecked(true);
  CB3D->setChecked(false);
  CBInverser->setChecked(false);
  CBMotif->setChecked(false);
  EdiMotif->clear();
  // Called directly because a control that already had its reset value sends no signal. The first
  // call also restores smoothing, which has no line of its own above.
  CmbPolicesChange();
  StyleClick();
  CBInverserClick();
  CBContourClick();
  CBOmbreClick();
  CBFlouClick();
  CB3DClick();
  // With the box cleared this only disables the pattern controls and opens no file dialog.
  CBMotifClick();
}

const std::vector<TCommandDialog>& TextDialogs() {
  static const std::vector<TCommandDialog> List = [] {
    TCommandDialog D = DialogRow<TTextForm>("MenuTexte", TDialogStep::dsOwn).On(TDialogPlace::dpImage);
    // Prepares the form for a new layer each time it is opened from this row. With neither a
    // selection nor a background, OldSel keeps its former value.
    D.Open = [](const TDialogContext& Context) -> QWidget* {
      TTextForm* Form = OpenForm(CommandDialogForm<TTextForm>(), Context);
      // The new layer goes in the selection shown, else in the whole image.
      const TDocument* Document = Context.Document;
      const TBitmap* Bkg = Document ? Document->Background() : nullptr;
      if (Document && Document->Selection.Visible) Form->OldSel = Document->Selection.Rect;
      else if (Bkg) Form->OldSel = TRect(0, 0, Bkg->Width(), Bkg->Height());
      // Set before the form is returned for showing, since showEvent decides by it whether to read
      // the current layer or to start a new text.
      Form->Nouveau = true;
      return Form;
    };
    return std::vector<TCommandDialog>{D};
  }();
  return List;
}

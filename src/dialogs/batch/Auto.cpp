/*
 * Builds and runs the dialog that puts a list of picture files through chosen steps and writes the
 * results to an export folder. The constructor builds eight pages of controls, and BindSteps ties
 * the step controls to command records. Settings gathers their state into one TBatchSettings,
 * which ShowSummary prints and BtnActionClick hands to RunBatch on another thread. During a run
 * the dialog is hidden, a local event loop keeps the program alive, and EnCours makes the page,
 * show, hide and close handlers stand aside, so that the dialog comes back afterwards as the same
 * showing.
 */
#include "dialogs/batch/Auto.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <mutex>
#include <thread>

#include "commands/BatchStepCommands.h"
#include "commands/CommandRegistry.h"
#include "commands/Noise.h"
#include "commands/ParamBinder.h"
#include "controls/SpeedButton.h"
#include "controls/GlyphButtons.h"
#include "controls/ActiveDocument.h"
#include "controls/CommandDialog.h"
#include "dialogs/filters/TubeDlg.h"
#include "dialogs/text/Copyright.h"
#include "document/MyGraphic.h"
#include "controls/Chrome.h"
#include "controls/ColorEditor.h"
#include "controls/CommandHost.h"
#include "controls/DesignedText.h"
#include "controls/DialogHost.h"
#include "controls/LibLang.h"
#include "controls/MainServices.h"
#include "texts/BatchTexts.h"
#include "texts/CommonTexts.h"
#include "texts/TextStore.h"
#include "controls/MyMsgDlg.h"
#include "controls/IniControl.h"
#include "controls/NamedControl.h"
#include "controls/SelDir.h"
#include "controls/SpecialEdit.h"
#include "controls/Spin2.h"
#include "files/BmpExtOE.h"
#include "files/BmpOE2.h"
#include "files/FileFormats.h"
#include "files/Pattern.h"

TAutoForm*& AutoForm() { return CommandDialogForm<TAutoForm>(); }

// The form pointer is tested first, so the answer is false when there is no form.
bool IsBatchRunning() { return AutoForm() && AutoForm()->EnCours; }

namespace {

QString T(const char* Text) { return QString::fromUtf8(Text); }

// A control with its caption and the name of the caption's text of the store.
QCheckBox* Check(QWidget* Parent, const char* Name, const TDesignedText& Caption) {
  return TextId(Named(Parent, Name, new QCheckBox), Caption);
}
QLabel* Label(QWidget* Parent, const char* Name, const TDesignedText& Caption) {
  return TextId(Named(Parent, Name, new QLabel), Caption);
}
QSlider* Slider(QWidget* Parent, const char* Name, int Min, int Max, int Value) {
  auto* S = Named(Parent, Name, new QSlider(Qt::Horizontal));
  // The range has to come before the value: a new QSlider runs from 0 to 99, so a value of 100 set
  // first would be cut to 99 and one of -50 to 0.
  S->setRange(Min, Max);
  S->setValue(Value);
  return S;
}
TSpinEdit2* Spin(QWidget* Parent, const char* Name, int Min, int Max, int Value) {
  auto* S = Named(Parent, Name, new TSpinEdit2);
  S->SetMinValue(Min);
  S->SetMaxValue(Max);
  S->SetValue(Value);
  S->setMaximumWidth(90);
  return S;
}
TFloatSpinEdit* FloatSpin(QWidget* Parent, const char* Name, double Min, double Max, double Value,
                          const char* Format) {
  auto* S = Named(Parent, Name, new TFloatSpinEdit);
  S->SetFormat(T(Format));
  S->SetMinValue(Min);
  S->SetMaxValue(Max);
  S->SetValue(Value);
  S->setMaximumWidth(90);
  return S;
}
TColorEdit* Colour(QWidget* Parent, const char* Name, TColor Value) {
  auto* C = Named(Parent, Name, new TColorEdit);
  C->SetColor(Value);
  C->setMinimumWidth(120);
  return C;
}
QComboBox* Channels(QWidget* Parent, const char* Name) {
  auto* C = Named(Parent, Name, new QComboBox);
  // The order is the channel number that the steps store. Entry 0 must stay the one for all
  // channels, because ShowSummary names a channel only when the index is above 0.
  SetItemTexts(C, {TxtBatchAllChannels, TxtRed, TxtGreen, TxtBlue, TxtBatchCyan, TxtBatchMagenta,
                   TxtBatchYellow});
  return C;
}
// A heading line of the report: the text and " :".
QString Heading(const QString& Text) { return Text + QStringLiteral(" :"); }
// A line of the summary.
QString Line(const QString& Text) { return QStringLiteral("- ") + Text; }
QString ColourText(TColor C) {
  // The lowest byte of the colour is written first: 0x123456 gives "#563412". Each part is padded
  // to two digits, so a byte of 5 gives "05".
  return QStringLiteral("#%1%2%3")
      .arg(C & 0xFF, 2, 16, QLatin1Char('0'))
      .arg((C >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
      .arg((C >> 16) & 0xFF, 2, 16, QLatin1Char('0'))
      .toUpper();
}
// The masks of a filter entry "Description (*.a;*.b)": what is between the last
// parentheses, split at ";" and blanks.
QStringList MasksOf(const QString& Entry) {
  // "Pictures (*.jpg;*.png)" gives "*.jpg" and "*.png". An entry without a closed pair of
  // parentheses is split as a whole, which lets callers pass a bare "*.jpg;*.png" too.
  const qsizetype Open = Entry.lastIndexOf(u'('), Close = Entry.lastIndexOf(u')');
  const QString Inner = Open >= 0 && Close > Open ? Entry.mid(Open + 1, Close - Open - 1) : Entry;
  return Inner.split(QRegularExpression(QStringLiteral("[;\\s]+")), Qt::SkipEmptyParts);
}

}  // namespace

// The order of the steps matters. UpdateEnabled reads controls of all the pages and of both
// embedded panels, so these are built first. BindSteps needs the controls it binds, and
// UpdateToneLabels takes its captions from the bound records, so it comes after BindSteps.
TAutoForm::TAutoForm(QWidget* Parent) : TMainDialogForm(Parent) {
  setObjectName(QStringLiteral("AutoForm"));
  TextId(this, TxtBatchTitle);
  auto* Main = new QVBoxLayout(this);
  PageControl = Named(this, "PageControl", new QTabWidget);
  Main->addWidget(PageControl);
  // The positions are used as plain numbers elsewhere: PageChanged, showEvent and BtnActionClick
  // count on 0 for the files and 7 for the action page, and ShowSummary takes its headings from
  // tabs 2 to 6. The tab texts below follow the same order.
  const char* const Pages[] = {"TshFichiers",  "TshImage", "TshReglages",  "TshFiltres",
                               "TshTransform", "TshTube",  "TshCopyright", "TshActions"};
  QWidget* Page[8];
  for (int i = 0; i < 8; ++i) {
    Page[i] = Named(this, Pages[i], new QWidget);
    // The first tab added to an empty QTabWidget becomes current and emits currentChanged.
    // PageChanged is therefore connected only near the end of the constructor, when the controls
    // it reads exist.
    PageControl->addTab(Page[i], QString());
  }
  SetItemTexts(PageControl, {TxtBatchFilesTab, TxtBatchImageTab, TxtBatchTonesTab, TxtFilter,
                             TxtTransform, TxtBatchClearsheet, TxtCopyright, TxtBatchActionTab});
  BuildFilesPage(Page[0]);
  BuildImagePage(Page[1]);
  BuildTonesPage(Page[2]);
  BuildFiltersPage(Page[3]);
  BuildTurnsPage(Page[4]);

  // The tube and watermark dialogs themselves, embedded just under their boxes.
  auto* TubeLayout = new QVBoxLayout(Page[5]);
  ChkTube = Check(Page[5], "ChkTube", TxtBatchClearsheet);
  TubeLayout->addWidget(ChkTube);
  TubePanel = new TTubeForm(this);
  TubePanel->SetAsPanel(Page[5], Rescale(8), ChkTube->geometry().bottom() + 1);
  // Fixes the size the panel has now as its minimum, so that the layout cannot squeeze it when the
  // dialog is small.
  TubePanel->setMinimumSize(TubePanel->size());
  TubeLayout->addWidget(TubePanel);
  TubeLayout->addStretch();
  auto* CopyLayout = new QVBoxLayout(Page[6]);
  ChkCopyright = Check(Page[6], "ChkCopyright", TxtCopyright);
  CopyLayout->addWidget(ChkCopyright);
  CopyrightPanel = new TCopyrightForm(this);
  CopyrightPanel->SetAsPanel(Page[6], Rescale(8), ChkCopyright->geometry().bottom() + 1);
  CopyrightPanel->setMinimumSize(CopyrightPanel->size());
  CopyLayout->addWidget(CopyrightPanel);
  CopyLayout->addStretch();
  connect(ChkTube, &QCheckBox::toggled, this, [this](bool On) {
    UpdateEnabled();
    if (On) TubePanel->MajBoutons();
  });
  // The preview text is refreshed on ticking and on unticking, after UpdateEnabled has set the
  // panel's enabled state.
  connect(ChkCopyright, &QCheckBox::toggled, this, [this] {
    UpdateEnabled();
    CopyrightPanel->MajApercuTxt();
  });

  auto* Act = new QVBoxLayout(Page[7]);
  MemRapport = Named(Page[7], "MemRapport", new QPlainTextEdit);
  MemRapport->setReadOnly(true);
  MemRapport->setLineWrapMode(QPlainTextEdit::NoWrap);
  Act->addWidget(MemRapport);
  auto* Buttons = new QHBoxLayout;
  BtnParams = TextId(Named(Page[7], "BtnParams", new QPushButton), TxtBatchSaveSettings);
  BtnAction = TextId(Named(Page[7], "BtnAction", new QPushButton), TxtOk);
  BtnFermer = TextId(Named(Page[7], "BtnFermer", new QPushButton), TxtBatchClose);
  Buttons->addWidget(BtnParams);
  Buttons->addStretch();
  Buttons->addWidget(BtnAction);
  Buttons->addWidget(BtnFermer);
  Act->addLayout(Buttons);
  // Offered only once the Action page shows the summary.
  BtnAction->setEnabled(false);
  connect(BtnAction, &QPushButton::clicked, this, [this] { BtnActionClick(); });
  connect(BtnFermer, &QPushButton::clicked, this, [this] { close(); });
  connect(BtnParams, &QPushButton::clicked, this, [this] { BtnParamsClick(); });
  CancelButton = BtnFermer;
  // Enter on the Action page starts the run; Esc closes.
  OkButton = BtnAction;
  UseDefaultKeyPress = true;

  // A page is left only with files and an export folder.
  connect(PageControl, &QTabWidget::currentChanged, this, [this](int Index) { PageChanged(Index); });
  // findChildren goes through all descendants, so the boxes inside the two embedded panels are
  // connected as well. A box created after this point would not call UpdateEnabled.
  for (QCheckBox* B : findChildren<QCheckBox*>())
    connect(B, &QCheckBox::toggled, this, [this] { UpdateEnabled(); });
  for (QRadioButton* B : findChildren<QRadioButton*>())
    connect(B, &QRadioButton::toggled, this, [this] { UpdateEnabled(); });
  // Two values have no control that could store them: 0 is the anchor position, 1 the mask of a
  // custom filter. GetIniCustomVar and SetIniCustomVar must handle the same two.
  IniCustomVarCount = 2;
  // Saving is done on request: hideEvent switches SaveToIniFile on around its base call, and
  // BtnParamsClick calls SaveIniValues itself.
  AutoSaveIni = false;
  SaveToIniFile = false;
  // This is the resting set of options. hideEvent and BtnParamsClick narrow it for their own save
  // and must put back this same set.
  IniOptions = TIniOption::ioPosition | TIniOption::ioValue | TIniOption::ioNoEvent;
  BindSteps();
  // Position 4 is the centre of the 3 x 3 anchor grid (row 4 / 3 = 1, column 4 % 3 = 1).
  TBClick(4);
  UpdateEnabled();
  UpdateToneLabels();
  UpdateSequenceExample();
  setMinimumSize(560, 470);
}

// The document may outlive the form, so the listener is taken off before the form goes; otherwise
// the document would keep a pointer to it.
TAutoForm::~TAutoForm() { ForgetBatchDocument(); }

// Row is advanced by the last widget of a line (Row++), so the widgets before it on that line must
// use plain Row.
void TAutoForm::BuildFilesPage(QWidget* P) {
  auto* G = new QGridLayout(P);
  int Row = 0;
  G->addWidget(Label(P, "LblDirSrc", TxtBatchSourceDir), Row, 0);
  EdiDirSrc = Named(P, "EdiDirSrc", new QLineEdit);
  SetControlTag(EdiDirSrc, TagFolderName);
  auto* SrcButton = Named(P, "SBSrc", new TSpeedButton);
  SBSrc = SrcButton;
  SetFolderButton(SrcButton, nullptr);
  G->addWidget(EdiDirSrc, Row, 1);
  G->addWidget(SBSrc, Row++, 2);
  G->addWidget(Label(P, "Label6", TxtBatchPictures), Row, 0, Qt::AlignTop);
  FileListBox = Named(P, "FileListBox", new QListWidget);
  FileListBox->setMinimumHeight(120);
  G->addWidget(FileListBox, Row++, 1, 1, 2);
  CBSelPerso = Check(P, "CBSelPerso", TxtBatchCustomSelection);
  G->addWidget(CBSelPerso, Row++, 1);
  G->addWidget(Label(P, "LblFormatSrc", TxtBatchSourceFormat), Row, 0);
  CmbFilter = Named(P, "CmbFilter", new QComboBox);
  SBFiltre = Named(P, "SBFiltre", new QToolButton);
  SBFiltre->setText(QStringLiteral("..."));
  G->addWidget(CmbFilter, Row, 1);
  G->addWidget(SBFiltre, Row++, 2);
  G->addWidget(Label(P, "LblDirExport", TxtBatchExportDir), Row, 0);
  EdiDossierExport = Named(P, "EdiDossierExport", new QLineEdit);
  SetControlTag(EdiDossierExport, TagFolderName);
  auto* ExportButton = Named(P, "SBExport", new TSpeedButton);
  SBExport = ExportButton;
  SetFolderButton(ExportButton, nullptr);
  G->addWidget(EdiDossierExport, Row, 1);
  G->addWidget(SBExport, Row++, 2);
  G->addWidget(Label(P, "LblFormatExport", TxtBatchExportFormat), Row, 0);
  CmbExportFormat = Named(P, "CmbExportFormat", new QComboBox);
  // The output kinds by their place, those available now ("JPEG (*.jpg)").
  const std::vector<const TFileFormat*> Outputs = BatchOutputFormats();
  // Formats that are not available are left out, so a row of the box is not the format's number;
  // that number travels as the item's data. With formats 0, 1 and 2 and 1 unavailable, the second
  // row carries 2. ExportFormat reads it back.
  for (size_t i = 0; i < Outputs.size(); ++i)
    if (Outputs[i]->Available())
      CmbExportFormat->addItem(QStringLiteral("%1 (*.%2)").arg(Outputs[i]->DescriptionText(), Outputs[i]->Extensions.value(0)),
                               static_cast<int>(i));
  G->addWidget(CmbExportFormat, Row++, 1);
  auto* Q = new QHBoxLayout;
  Q->addWidget(Label(P, "LblQual1", TxtBatchLowerQuality));
  TrbCompress = Slider(P, "TrbCompress", 10, 100, 90);
  TrbCompress->setPageStep(10);
  Q->addWidget(TrbCompress);
  Q->addWidget(Label(P, "LblQual2", TxtBatchHigherQuality));
  LblCompress = Named(P, "LblCompress", new QLabel(QStringLiteral("90")));
  Q->addWidget(LblCompress);
  G->addLayout(Q, Row++, 1);
  LblNbCouleurs = Label(P, "LblNbCouleurs", TxtBatchColourCount);
  G->addWidget(LblNbCouleurs, Row, 0);
  CmbNbCouleurs = Named(P, "CmbNbCouleurs", new QComboBox);
  SetItemTexts(CmbNbCouleurs,
               {TxtBatchMaxColours, TxtBatch256Colours, TxtBatch16Colours, TxtBatchMonoDuotone, TxtBatchMonoDithering});
  G->addWidget(CmbNbCouleurs, Row++, 1);
  ChkSequence = Check(P, "ChkSequence", TxtBatchSequence);
  EdiSequence = Named(P, "EdiSequence", new QLineEdit(QStringLiteral("Image")));
  LblExemple = Named(P, "LblExemple", new QLabel);
  G->addWidget(ChkSequence, Row, 0);
  G->addWidget(EdiSequence, Row++, 1);
  G->addWidget(LblExemple, Row++, 1);
  G->setRowStretch(Row, 1);
  // Fills the filter box and then the file list, so it needs EdiDirSrc, FileListBox and CmbFilter
  // to exist. The source folder is still empty here, so the list stays empty.
  SetCustomFilter(false);

  connect(SBSrc, &QToolButton::clicked, this, [this] {
    const QString D = BrowseForFolderEx(this, TxtBatchSourceDir.Text(), EdiDirSrc->text());
    if (D.isEmpty()) return;
    EdiDirSrc->setText(D);
    // Another folder has been chosen, so PageChanged may warn again if source and export are the
    // same. Typing a path does not reset this.
    FSameFolderWarned = false;
  });
  connect(SBExport, &QToolButton::clicked, this, [this] {
    const QString D = BrowseForFolderEx(this, TxtBatchExportDir.Text(), EdiDossierExport->text());
    if (D.isEmpty()) return;
    EdiDossierExport->setText(D);
    FSameFolderWarned = false;
  });
  // Runs at each change of the text, also while a path is being typed; as long as the text is no
  // existing folder the list is empty.
  connect(EdiDirSrc, &QLineEdit::textChanged, this, [this] { RefreshFileList(); });
  connect(CmbFilter, &QComboBox::currentIndexChanged, this, [this] { RefreshFileList(); });
  connect(SBFiltre, &QToolButton::clicked, this, [this] { SetCustomFilter(true); });
  // Without the box all the listed files are run and nothing can be selected. With it RunFiles
  // takes the selected names, so the old selection is cleared on unticking to leave no marks that
  // have no effect.
  connect(CBSelPerso, &QCheckBox::toggled, this, [this](bool On) {
    FileListBox->setSelectionMode(On ? QAbstractItemView::ExtendedSelection : QAbstractItemView::NoSelection);
    if (!On) FileListBox->clearSelection();
  });
  FileListBox->setSelectionMode(QAbstractItemView::NoSelection);
  // Connected after the box is filled: adding the first item changes the current index, and
  // UpdateEnabled would then reach for controls of pages that are not built yet.
  connect(CmbExportFormat, &QComboBox::currentIndexChanged, this, [this] {
    UpdateEnabled();
    UpdateSequenceExample();
  });
  connect(EdiSequence, &QLineEdit::textChanged, this, [this] { UpdateSequenceExample(); });
  connect(TrbCompress, &QSlider::valueChanged, this, [this](int V) { LblCompress->setText(QString::number(V)); });
}

void TAutoForm::BuildImagePage(QWidget* P) {
  auto* V = new QVBoxLayout(P);
  auto* Size = new QGridLayout;
  ChkRedim = Check(P, "ChkRedim", TxtImageSize);
  Size->addWidget(ChkRedim, 0, 0, 1, 2);
  Size->addWidget(Label(P, "LblLargeurImage", TxtWidthLabel), 1, 0);
  SELargeurImage = FloatSpin(P, "SELargeurImage", FitSideMin, FitSideMax, FitWidth, "0");
  Size->addWidget(SELargeurImage, 1, 1);
  Size->addWidget(Label(P, "LblHauteurImage", TxtHeightLabel), 2, 0);
  SEHauteurImage = FloatSpin(P, "SEHauteurImage", FitSideMin, FitSideMax, FitHeight, "0");
  Size->addWidget(SEHauteurImage, 2, 1);
  Size->addWidget(Label(P, "LblUnite", TxtBatchUnit), 1, 2);
  CmbUnite = Named(P, "CmbUnite", new QComboBox);
  SetItemTexts(CmbUnite, {TxtPixels, TxtBatchPercent});
  Size->addWidget(CmbUnite, 1, 3);
  ChkRedimProportions = Check(P, "ChkRedimProportions", TxtKeepProportions);
  ChkRedimProportions->setChecked(true);
  ChkRedimOptimiser = Check(P, "ChkRedimOptimiser", TxtOptimise);
  ChkRedimOptimiser->setChecked(true);
  Size->addWidget(ChkRedimProportions, 2, 2, 1, 2);
  Size->addWidget(ChkRedimOptimiser, 3, 2, 1, 2);
  V->addLayout(Size);
  connect(CmbUnite, &QComboBox::currentIndexChanged, this, [this] { CmbUniteChange(); });
  // In percent with proportions kept, both sides carry the same figure: typing 50 as the width
  // puts 50 in the height. In pixels the two stay independent. textEdited is emitted for typing
  // and not for setText, which keeps the two handlers from answering each other.
  connect(SELargeurImage, &QLineEdit::textEdited, this, [this] {
    if (CmbUnite->currentIndex() == 1 && ChkRedimProportions->isChecked()) SEHauteurImage->SetValue2(SELargeurImage->Value());
  });
  connect(SEHauteurImage, &QLineEdit::textEdited, this, [this] {
    if (CmbUnite->currentIndex() == 1 && ChkRedimProportions->isChecked()) SELargeurImage->SetValue2(SEHauteurImage->Value());
  });

  auto* Frame = new QHBoxLayout;
  ChkCadre = Check(P, "ChkCadre", TxtBatchFrame);
  Frame->addWidget(ChkCadre);
  Frame->addWidget(Label(P, "LblLargeurCadre", TxtWidthLabel));
  SELargeurCadre = Spin(P, "SELargeurCadre", 1, 500, 15);
  Frame->addWidget(SELargeurCadre);
  Frame->addWidget(Label(P, "LblCouleurCadre", TxtColourLabel));
  ColorEditCadre = Colour(P, "ColorEditCadre", clWhite);
  Frame->addWidget(ColorEditCadre);
  ChkExterieur = Check(P, "ChkExterieur", TxtOutside);
  Frame->addWidget(ChkExterieur);
  V->addLayout(Frame);

  auto* Zone = new QGridLayout;
  ChkZoneTravail = Check(P, "ChkZoneTravail", TxtBatchCanvasSize);
  Zone->addWidget(ChkZoneTravail, 0, 0, 1, 3);
  Zone->addWidget(Label(P, "LblLargeurZone", TxtWidthLabel), 1, 0);
  SELargeurZone = Spin(P, "SELargeurZone", 0, 10000, 0);
  Zone->addWidget(SELargeurZone, 1, 1);
  Zone->addWidget(Label(P, "LblHauteurZone", TxtHeightLabel), 2, 0);
  SEHauteurZone = Spin(P, "SEHauteurZone", 0, 10000, 0);
  Zone->addWidget(SEHauteurZone, 2, 1);
  Zone->addWidget(Label(P, "LblFond", TxtBackgroundLabel), 3, 0);
  ColorEditFond = Colour(P, "ColorEditFond", clWhite);
  Zone->addWidget(ColorEditFond, 3, 1);
  Zone->addWidget(Label(P, "LblMotif", TxtBackgroundPattern), 4, 0);
  EdiMotif = Named(P, "EdiMotif", new QLineEdit);
  SetControlTag(EdiMotif, TagFileName);
  Zone->addWidget(EdiMotif, 4, 1);
  auto* MotifButton = Named(P, "SBMotif", new TSpeedButton);
  SBMotif = MotifButton;
  SetOpenFileButton(MotifButton, nullptr);
  SBMotif2 = Named(P, "SBMotif2", new QToolButton);
  SBMotif2->setText(QStringLiteral("x"));
  auto* MotifButtons = new QHBoxLayout;
  MotifButtons->addWidget(SBMotif);
  MotifButtons->addWidget(SBMotif2);
  Zone->addLayout(MotifButtons, 4, 2);
  Zone->addWidget(Label(P, "LblPosition", TxtPositionLabel), 1, 3);
  auto* Anchors = new QGridLayout;
  // The buttons run row by row: number 5 sits in row 5 / 3 = 1, column 5 % 3 = 2, the middle
  // right. The lambda copies i, since the loop variable is gone when the click comes.
  for (int i = 0; i < 9; ++i) {
    TB[i] = Named(P, QStringLiteral("TB%1").arg(i).toLatin1().constData(), new QToolButton);
    TB[i]->setCheckable(true);
    TB[i]->setFixedSize(22, 22);
    Anchors->addWidget(TB[i], i / 3, i % 3);
    connect(TB[i], &QToolButton::clicked, this, [this, i] { TBClick(i); });
  }
  Zone->addLayout(Anchors, 2, 3, 3, 1);
  ChkOmbre = Check(P, "ChkOmbre", TxtDropShadow);
  Zone->addWidget(ChkOmbre, 5, 0);
  SELargeurOmbre = Spin(P, "SELargeurOmbre", 5, 50, 7);
  Zone->addWidget(SELargeurOmbre, 5, 1);
  V->addLayout(Zone);
  connect(SBMotif, &QToolButton::clicked, this, [this] {
    const QString F = OpenImageDialog(QFileInfo(EdiMotif->text()).absolutePath());
    if (!F.isEmpty()) EdiMotif->setText(F);
  });
  connect(SBMotif2, &QToolButton::clicked, this, [this] { EdiMotif->clear(); });

  auto* Dpi = new QHBoxLayout;
  ChkDpi = Check(P, "ChkDpi", TxtBatchForceDpi);
  Dpi->addWidget(ChkDpi);
  SEDpi = FloatSpin(P, "SEDpi", 10, 20000, 96, "0.00");
  Dpi->addWidget(SEDpi);
  Dpi->addStretch();
  V->addLayout(Dpi);
  V->addStretch();
}

void TAutoForm::BuildTonesPage(QWidget* P) {
  auto* G = new QGridLayout(P);
  // The first three fields are references to the form's own pointers, so filling a row in the loop
  // sets the members that Settings, BindSteps and ShowSummary use.
  struct TRow {
    QSlider*& Bar;
    QLabel*& Lbl;
    QComboBox*& Channel;
    const char *BarName, *LabelName, *ChannelName;
    int Min, Max, Value;
  } Rows[] = {
      {TrbLuminosite, LblLuminosite, CmbCoucheLum, "TrbLuminosite", "LblLuminosite", "CmbCoucheLum", -100, 100, 0},
      {TrbContraste, LblContraste, CmbCoucheCtr, "TrbContraste", "LblContraste", "CmbCoucheCtr", -100, 100, 0},
      {TrbSaturation, LblSaturation, CmbCoucheSat, "TrbSaturation", "LblSaturation", "CmbCoucheSat", -100, 100, 0},
      {TrbGamma, LblGamma, CmbCoucheGam, "TrbGamma", "LblGamma", "CmbCoucheGam", 1, 30, 10},
  };
  int Row = 0;
  for (TRow& R : Rows) {
    R.Lbl = Named(P, R.LabelName, new QLabel);
    R.Bar = Slider(P, R.BarName, R.Min, R.Max, R.Value);
    R.Channel = Channels(P, R.ChannelName);
    G->addWidget(R.Lbl, Row, 0, 1, 2);
    G->addWidget(R.Bar, Row + 1, 0);
    // Each tone takes two grid rows, the read-out above and the bar with its channel below. Row
    // therefore goes 0, 2, 4, 6, and Row / 2 numbers the channel labels 0 to 3.
    G->addWidget(Label(P, QStringLiteral("LblCouche%1").arg(Row / 2).toLatin1().constData(), TxtBatchChannel), Row + 1, 1);
    G->addWidget(R.Channel, Row + 1, 2);
    connect(R.Bar, &QSlider::valueChanged, this, [this] { UpdateToneLabels(); });
    Row += 2;
  }
  G->setRowStretch(Row, 1);
}

void TAutoForm::BuildFiltersPage(QWidget* P) {
  auto* G = new QGridLayout(P);
  // Holds the addresses of the members, so that the loop can store each new box in its field. The
  // order here is the order on the page; the order in which the filters are added to a run is set
  // in Settings.
  const std::pair<QCheckBox**, std::pair<const char*, TDesignedText>> Boxes[] = {
      {&ChkDurcir, {"ChkDurcir", TxtSharpen}},
      {&ChkAdoucir, {"ChkAdoucir", TxtBatchSoften}},
      {&ChkFlou, {"ChkFlou", TxtBlur}},
      {&ChkBruit, {"ChkBruit", TxtBatchAddNoise}},
      {&ChkScanlines, {"ChkScanlines", TxtBatchScanlines}},
      {&ChkRelief, {"ChkRelief", TxtRelief}},
      {&ChkNegatif, {"ChkNegatif", TxtNegative}},
      {&ChkContoursNet, {"ChkContoursNet", TxtBatchSharpenEdges}},
      {&ChkFlouInt, {"ChkFlouInt", TxtBatchInnerBlur}},
      {&ChkAutoLevels, {"ChkAutoLevels", TxtBatchAutoLevels}},
      {&ChkAutoCtr, {"ChkAutoCtr", TxtBatchAutoContrast}},
      {&ChkSepia, {"ChkSepia", TxtBatchSepia}},
  };
  int i = 0;
  for (const auto& [Box, Names] : Boxes) {
    *Box = Check(P, Names.first, Names.second);
    // Two boxes to a line: the twelve fill rows 0 to 5, which is why the colour filter group is
    // placed at row 6. A thirteenth box would land in that same row.
    G->addWidget(*Box, i / 2, i % 2);
    ++i;
  }
  auto* Filter = Named(P, "GBFiltre", new QGroupBox);
  auto* F = new QGridLayout(Filter);
  ChkFiltre = Check(Filter, "ChkFiltre", TxtBatchColourFilter);
  F->addWidget(ChkFiltre, 0, 0);
  F->addWidget(Label(Filter, "LblCouleurFiltre", TxtColourLabel), 1, 0);
  ColorEditFiltre = Colour(Filter, "ColorEditFiltre", clMaroon);
  F->addWidget(ColorEditFiltre, 1, 1);
  LblOpaciteFiltre = Named(Filter, "LblOpaciteFiltre", new QLabel);
  F->addWidget(LblOpaciteFiltre, 2, 0);
  TrbOpaciteFiltre = Slider(Filter, "TrbOpaciteFiltre", 0, 100, 30);
  F->addWidget(TrbOpaciteFiltre, 2, 1);
  ChkInverser = Check(Filter, "ChkInverser", TxtInvert);
  F->addWidget(ChkInverser, 3, 0);
  G->addWidget(Filter, 6, 0, 1, 2);
  G->setRowStretch(7, 1);
  connect(TrbOpaciteFiltre, &QSlider::valueChanged, this, [this] { UpdateToneLabels(); });
}

void TAutoForm::BuildTurnsPage(QWidget* P) {
  auto* V = new QVBoxLayout(P);
  ChkRotation = Check(P, "ChkRotation", TxtBatchRotation);
  V->addWidget(ChkRotation);
  // Radio buttons with one parent exclude each other by default. The separate groups keep the
  // choice of a rotation apart from the choice of a flip on the same page.
  auto* RotGroup = new QButtonGroup(P);
  RdbRotation1 = TextId(Named(P, "RdbRotation1", new QRadioButton), TxtRotate90);
  RdbRotation2 = TextId(Named(P, "RdbRotation2", new QRadioButton), TxtBatchRotate90Ccw);
  RdbRotation3 = TextId(Named(P, "RdbRotation3", new QRadioButton), TxtBatchRotate180);
  for (QRadioButton* R : {RdbRotation1, RdbRotation2, RdbRotation3}) {
    RotGroup->addButton(R);
    V->addWidget(R);
  }
  // One button is checked from the start, so a ticked rotation has a direction even if the user
  // never picks one.
  RdbRotation1->setChecked(true);
  ChkSymetrie = Check(P, "ChkSymetrie", TxtBatchSymmetry);
  V->addWidget(ChkSymetrie);
  auto* FlipGroup = new QButtonGroup(P);
  RdbSymetrie1 = TextId(Named(P, "RdbSymetrie1", new QRadioButton), TxtBatchVerticalFlip);
  RdbSymetrie2 = TextId(Named(P, "RdbSymetrie2", new QRadioButton), TxtBatchHorizontalFlip);
  for (QRadioButton* R : {RdbSymetrie1, RdbSymetrie2}) {
    FlipGroup->addButton(R);
    V->addWidget(R);
  }
  RdbSymetrie1->setChecked(true);
  V->addStretch();
}

// Gives bare file names in the list's order, without the folder. With a custom selection and
// nothing selected the result is empty, and BtnActionClick then refuses to start.
QStringList TAutoForm::RunFiles() const {
  QStringList L;
  const bool Custom = CBSelPerso->isChecked();
  for (int i = 0; i < FileListBox->count(); ++i)
    if (!Custom || FileListBox->item(i)->isSelected()) L << FileListBox->item(i)->text();
  return L;
}

// Reads the folder anew with the masks of the current filter. The old items go first, and a custom
// selection of files goes with them; a missing folder leaves the list empty.
void TAutoForm::RefreshFileList() {
  FileListBox->clear();
  const QString Folder = EdiDirSrc->text();
  if (Folder.isEmpty() || !QFileInfo(Folder).isDir()) return;
  // The item's data holds the masks when it has any; otherwise they are picked out of the visible
  // text. MasksOf copes with both forms.
  QStringList Masks = MasksOf(CmbFilter->currentData().toString().isEmpty() ? CmbFilter->currentText()
                                                                             : CmbFilter->currentData().toString());
  if (Masks.isEmpty()) Masks << QStringLiteral("*");
  const QStringList Files = QDir(Folder).entryList(Masks, QDir::Files | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
  for (const QString& F : Files)
    if (!F.startsWith(u'.')) FileListBox->addItem(F);
}

// With Ask, a mask typed by the user replaces the whole list of filters by a single entry. Without
// Ask, or when the answer is blank, the standard filters are put back, so a blank answer is also
// the way out of a custom filter.
void TAutoForm::SetCustomFilter(bool Ask) {
  if (Ask) {
    // A custom filter is recognised by its form: a single entry whose text starts with the custom
    // filter's label. GetIniCustomVar uses the same test, so the two must change together.
    const bool IsCustom = CmbFilter->count() == 1 && CmbFilter->currentText().startsWith(GetTrLblFilter1);
    QString Answer = IsCustom ? CmbFilter->currentData().toString() : QString();
    if (!(Answer = InputDlgText(GetTrLblFilter1, GetTrLblFilter2, Answer)).trimmed().isEmpty()) {
      const QString Mask = Answer.trimmed();
      // Clearing and filling would each change the current index and reread the folder. The
      // signals are held back and RefreshFileList is called once, when the entry is complete.
      const QSignalBlocker Block(CmbFilter);
      CmbFilter->clear();
      CmbFilter->addItem(QStringLiteral("%1 (%2)").arg(GetTrLblFilter1, Mask), Mask);
      RefreshFileList();
      return;
    }
  }
  const QSignalBlocker Block(CmbFilter);
  CmbFilter->clear();
  const QStringList Parts = GetOpenFilter().split(u'|');
  // The filter string alternates descriptions and masks, "A|*.a|B|*.b", so four parts make two
  // entries. A last part without a partner is dropped by the i + 1 test.
  for (int i = 0; i + 1 < Parts.size(); i += 2) CmbFilter->addItem(Parts[i], Parts[i + 1]);
  RefreshFileList();
}

// The names must be those of the records' parameters. UpdateToneLabels and CmbUniteChange look up
// some of them again and use the result without a test, so a renamed parameter has to be changed
// there too.
void TAutoForm::BindSteps() {
  // Each control takes its value's range and default from the record; the stored
  // settings stay under the controls' names.
  FSize = TParamBinder(AutoSizeCommand);
  FSize.Bind("Width", SELargeurImage);
  FSize.Bind("Height", SEHauteurImage);
  FSize.Bind("Unit", CmbUnite);
  FSize.Bind("Proportions", ChkRedimProportions);
  FSize.Bind("Optimise", ChkRedimOptimiser);
  FTones = TParamBinder(AutoTonesCommand);
  FTones.Bind("Brightness", TrbLuminosite);
  FTones.Bind("Contrast", TrbContraste);
  FTones.Bind("Saturation", TrbSaturation);
  FTones.Bind("Gamma", TrbGamma);
  FTones.Bind("BrightnessChannel", CmbCoucheLum);
  FTones.Bind("ContrastChannel", CmbCoucheCtr);
  FTones.Bind("SaturationChannel", CmbCoucheSat);
  FTones.Bind("GammaChannel", CmbCoucheGam);
  FColourFilter = TParamBinder(AutoColourFilterCommand());
  FColourFilter.Bind("Opacity", TrbOpaciteFiltre);
  FColourFilter.Bind("Color", ColorEditFiltre);
  FColourFilter.Bind("Invert", ChkInverser);
  FFrame = TParamBinder(AutoFrameCommand);
  FFrame.Bind("Width", SELargeurCadre);
  FFrame.Bind("Colour", ColorEditCadre);
  FFrame.Bind("Outside", ChkExterieur);
  // The anchor buttons and the pattern's file name are set on the values of each run.
  FCanvas = TParamBinder(AutoCanvasCommand);
  FCanvas.Bind("Width", SELargeurZone);
  FCanvas.Bind("Height", SEHauteurZone);
  FCanvas.Bind("Colour", ColorEditFond);
  FCanvas.Bind("Shadow", ChkOmbre);
  FCanvas.Bind("ShadowWidth", SELargeurOmbre);
  FResolution = TParamBinder(AutoResolutionCommand);
  FResolution.Bind("Resolution", SEDpi);
}

// Takes a snapshot of the dialog. The order in which steps are pushed is the order of the list:
// size, tones, colour filter, filter boxes, tube, frame, canvas, rotation, flip, resolution,
// watermark. Moving a block moves its step in that list.
TBatchSettings TAutoForm::Settings() const {
  TBatchSettings S;
  S.SourceFolder = EdiDirSrc->text();
  S.Files = RunFiles();
  S.ExportFolder = EdiDossierExport->text();
  S.Format = ExportFormat();
  S.JpegQuality = TrbCompress->value();
  // A box with no current item gives -1, which becomes 0 here, so the cast gets a number from 0 to
  // 4.
  S.Colors = static_cast<TBatchColors>(std::clamp(CmbNbCouleurs->currentIndex(), 0, 4));
  S.Sequence = ChkSequence->isChecked();
  S.SequencePrefix = EdiSequence->text();
  // Appends the record's item with the values its bound controls have now. Extra values can then
  // be set on S.Steps.back(), as the canvas step does.
  const auto Add = [&S](const TParamBinder& B) {
    S.Steps.push_back(TBatchStep{QString::fromLatin1(B.Record()->Item), B.Values()});
  };
  if (ChkRedim->isChecked()) Add(FSize);
  // The tones have no box to switch them on; they take part when a bound value has an effect.
  if (FTones.HasEffect()) Add(FTones);
  if (ChkFiltre->isChecked()) Add(FColourFilter);
  // The filter boxes run the menu's own records ("Relief" the menu's second relief, the noise
  // at 15 % uniform), but the two automatic corrections, which measure the central part of
  // the picture (commands/BatchStepCommands.h).
  const std::pair<QCheckBox*, const char*> Filters[] = {
      {ChkAdoucir, "MenuFiltreAdoucir"},    {ChkDurcir, "MenuFiltreDurcir"},
      {ChkFlou, "MenuFiltreFlou"},          {ChkRelief, "MenuFiltreRelief2"},
      {ChkBruit, NoizeRecord.Item},         {ChkScanlines, "MenuLignes1"},
      {ChkFlouInt, "MenuFiltreFlouInt"},    {ChkContoursNet, "MenuFiltreContoursNet"},
      {ChkNegatif, "MenuReglageNegatif"},   {ChkAutoLevels, AutoLevelsItem},
      {ChkAutoCtr, AutoContrastItem},       {ChkSepia, "MenuFiltreTeinteSepia"}};
  // The order of this table is the order of the filter steps. It differs from the order of the
  // boxes on the page and in the summary.
  for (const auto& [Box, Item] : Filters) {
    if (!Box->isChecked()) continue;
    S.Steps.push_back(BatchStep(Item));
    if (Box == ChkBruit) {
      S.Steps.back().Values.Set("Amount", 15);
      S.Steps.back().Values.Set("Uniform", 1);
    }
  }
  // The tube step needs a tube, the watermark a text.
  if (ChkTube->isChecked() && TubePanel->TubeLoaded())
    S.Steps.push_back(TBatchStep{QString::fromLatin1(BatchTubeItem), TubePanel->RecordValues()});
  if (ChkCadre->isChecked()) Add(FFrame);
  if (ChkZoneTravail->isChecked()) {
    Add(FCanvas);
    // back() is the canvas step just added. The position comes from ImgPos and the pattern from
    // the edit field, because neither is bound in BindSteps.
    S.Steps.back().Values.Set("Position", ImgPos);
    S.Steps.back().Values.SetText("Pattern", EdiMotif->text());
  }
  // The first radio button is the fallback: 1 for the second button, 2 for the third, else 0. The
  // flip works likewise with two buttons.
  if (ChkRotation->isChecked()) S.Steps.push_back(BatchRotationStep(RdbRotation2->isChecked() ? 1 : RdbRotation3->isChecked() ? 2 : 0));
  if (ChkSymetrie->isChecked()) S.Steps.push_back(BatchFlipStep(RdbSymetrie2->isChecked() ? 1 : 0));
  if (ChkDpi->isChecked()) Add(FResolution);
  // The batch names each output file in the watermark's macros.
  if (ChkCopyright->isChecked() && !CopyrightPanel->Text().isEmpty())
    S.Steps.push_back(TBatchStep{QString::fromLatin1(BatchWatermarkItem), CopyrightPanel->Values()});
  // Without a host the context keeps what TBatchSettings starts with.
  if (ICommandHost* H = Context().Host) S.Context = H->CommandContext();
  return S;
}

// The item's data is the format's place in BatchOutputFormats. A box without a current item has no
// data, toInt gives 0, and the first format is returned.
TBatchFormat TAutoForm::ExportFormat() const {
  return static_cast<TBatchFormat>(std::max(CmbExportFormat->currentData().toInt(), 0));
}

// Works out all enabled and visible states again from the current boxes and the format, without
// using the earlier states. It can therefore be called after any change and in any order with
// other updates, but not before all pages are built.
void TAutoForm::UpdateEnabled() {
  const TFileFormat* Out = BatchOutputFormat(ExportFormat());
  const bool Quality = Out && Out->HasQuality();
  const bool FewColors = Out && Out->Has(fcFewColors);
  // The two quality labels are not kept as members and are found by object name, hence the null
  // test; renaming them in BuildFilesPage would leave them visible for formats without a quality.
  for (QWidget* W : {static_cast<QWidget*>(TrbCompress), static_cast<QWidget*>(LblCompress),
                     findChild<QWidget*>(QStringLiteral("LblQual1")), findChild<QWidget*>(QStringLiteral("LblQual2"))})
    if (W) W->setVisible(Quality);
  LblNbCouleurs->setVisible(FewColors);
  CmbNbCouleurs->setVisible(FewColors);
  EdiSequence->setEnabled(ChkSequence->isChecked());
  LblExemple->setEnabled(ChkSequence->isChecked());
  const bool Redim = ChkRedim->isChecked();
  for (QWidget* W : {static_cast<QWidget*>(SELargeurImage), static_cast<QWidget*>(SEHauteurImage),
                     static_cast<QWidget*>(CmbUnite), static_cast<QWidget*>(ChkRedimProportions),
                     static_cast<QWidget*>(ChkRedimOptimiser)})
    W->setEnabled(Redim);
  for (QWidget* W : {static_cast<QWidget*>(SELargeurCadre), static_cast<QWidget*>(ColorEditCadre),
                     static_cast<QWidget*>(ChkExterieur)})
    W->setEnabled(ChkCadre->isChecked());
  const bool Zone = ChkZoneTravail->isChecked();
  for (QWidget* W : {static_cast<QWidget*>(SELargeurZone), static_cast<QWidget*>(SEHauteurZone),
                     static_cast<QWidget*>(ColorEditFond), static_cast<QWidget*>(EdiMotif),
                     static_cast<QWidget*>(SBMotif), static_cast<QWidget*>(SBMotif2),
                     static_cast<QWidget*>(ChkOmbre)})
    W->setEnabled(Zone);
  for (QToolButton* B : TB) B->setEnabled(Zone);
  // The shadow's width needs two boxes: the canvas step and the shadow within it.
  SELargeurOmbre->setEnabled(Zone && ChkOmbre->isChecked());
  SEDpi->setEnabled(ChkDpi->isChecked());
  for (QWidget* W : {static_cast<QWidget*>(ColorEditFiltre), static_cast<QWidget*>(TrbOpaciteFiltre),
                     static_cast<QWidget*>(ChkInverser)})
    W->setEnabled(ChkFiltre->isChecked());
  for (QRadioButton* R : {RdbRotation1, RdbRotation2, RdbRotation3}) R->setEnabled(ChkRotation->isChecked());
  for (QRadioButton* R : {RdbSymetrie1, RdbSymetrie2}) R->setEnabled(ChkSymetrie->isChecked());
  TubePanel->setEnabled(ChkTube->isChecked());
  CopyrightPanel->setEnabled(ChkCopyright->isChecked());
}

// Shows the name that the first picture of a sequence would get. It depends on the prefix and on
// the format, so both of their change signals lead here.
void TAutoForm::UpdateSequenceExample() {
  LblExemple->setText(FormatStoreText(GetTrFmtSequenceExample, {BatchSequenceName(EdiSequence->text(), 1, ExportFormat())}));
}

void TAutoForm::UpdateToneLabels() {
  // Each read-out is its value's caption in the record.
  const auto ReadOut = [](const TParamBinder& B, const char* Name, double Value) {
    const TCommandParam* P = B.Param(Name);
    // The bar works in whole steps and the record's Scale turns them into the shown value: with a
    // Scale of 10, position 15 is passed on as 1.5. Value is a double, so the division keeps its
    // fraction.
    return FormatBarText(P->Caption, Value / P->Scale);
  };
  LblLuminosite->setText(ReadOut(FTones, "Brightness", TrbLuminosite->value()));
  LblContraste->setText(ReadOut(FTones, "Contrast", TrbContraste->value()));
  LblSaturation->setText(ReadOut(FTones, "Saturation", TrbSaturation->value()));
  LblGamma->setText(ReadOut(FTones, "Gamma", TrbGamma->value()));
  LblOpaciteFiltre->setText(ReadOut(FColourFilter, "Opacity", TrbOpaciteFiltre->value()));
}

// Switching the unit drops both figures, since a number of pixels makes no sense as a percentage:
// percent starts at 100 x 100, pixels at the record's defaults. The format and the limit are set
// first so that the new figures are taken under them.
void TAutoForm::CmbUniteChange() {
  // In pixels, the limits and defaults of the record's values.
  const bool Percent = CmbUnite->currentIndex() == 1;
  const TCommandParam* Width = FSize.Param("Width");
  const TCommandParam* Height = FSize.Param("Height");
  for (TFloatSpinEdit* E : {SELargeurImage, SEHauteurImage}) {
    E->SetFormat(Percent ? QStringLiteral("0.00") : QStringLiteral("0"));
    E->SetMaxValue(Percent ? 500 : Width->Max);
  }
  SELargeurImage->SetValue2(Percent ? 100 : Width->Default);
  SEHauteurImage->SetValue2(Percent ? 100 : Height->Default);
}

// Keeps exactly one anchor checked. Clicking the button that is already checked would uncheck it,
// since the buttons are checkable, so all nine are set again from ImgPos. A Tag outside 0 to 8 is
// pulled to the nearer end.
void TAutoForm::TBClick(int Tag) {
  ImgPos = std::clamp(Tag, 0, 8);
  for (int i = 0; i < 9; ++i) TB[i]->setChecked(i == ImgPos);
}

// PageChanged runs inside setCurrentIndex and may put the old page back, so the index is read
// again to tell whether the page was accepted.
bool TAutoForm::GoToPage(int Index) {
  PageControl->setCurrentIndex(Index);
  return PageControl->currentIndex() == Index;
}

// Called when the tab has already changed, so a refusal means switching back to FCurrentPage, the
// last page accepted. FCurrentPage moves on only after all checks have passed.
void TAutoForm::PageChanged(int Index) {
  if (FChanging) return;
  // Going back emits currentChanged again. FChanging makes that inner call return at once, so the
  // checks do not run on the way back.
  const auto Back = [&] {
    FChanging = true;
    PageControl->setCurrentIndex(FCurrentPage);
    FChanging = false;
  };
  if (EnCours) return Back();
  if (EdiDossierExport->text().isEmpty() || FileCount() == 0) {
    Back();
    // Files without an export folder get one message, a missing list of files the other. The page
    // is already back at this point, so the message appears over the page where the user can mend
    // it.
    ShowMsgDlg(FileCount() > 0 ? GetTrDlgBatch2 : GetTrDlgBatch1, mtWarning, mbOK, QString());
    return;
  }
  // Checked when leaving the files page, and once until a folder is browsed again. The comparison
  // ignores case and redundant separators, so "/Photos/In/" equals "/photos/in". It only warns;
  // the page change goes on.
  if (FCurrentPage == 0 && !FSameFolderWarned &&
      QDir::cleanPath(EdiDirSrc->text()).toLower() == QDir::cleanPath(EdiDossierExport->text()).toLower()) {
    FSameFolderWarned = true;
    ShowMsgDlg(GetTrDlgBatch4, mtWarning, mbOK, QString());
  }
  FCurrentPage = Index;
  // The button is off on all pages but the action page, so a run starts from a summary that has
  // just been written.
  BtnAction->setEnabled(false);
  if (Index == 7) {
    BtnAction->setEnabled(true);
    ShowSummary();
    BtnAction->setFocus();
  }
}

// Describes the settings as text for the report. The file list, format, sequence, tube and
// watermark come from Settings, the remaining lines from the controls, whose visible texts serve
// as wording.
void TAutoForm::ShowSummary() {
  const TBatchSettings S = Settings();
  QStringList L;
  L << TxtBatchSourceDir.Text() + u' ' + S.SourceFolder;
  L << Line(QStringLiteral("%1 %2").arg(S.Files.size()).arg(PictureWord(int(S.Files.size()))));
  L << QString() << TxtBatchExportDir.Text() + u' ' + S.ExportFolder;
  L << Line(TxtBatchExportFormat.Text() + u' ' + CmbExportFormat->currentText());
  if (const TFileFormat* Out = BatchOutputFormat(S.Format); Out && Out->HasQuality())
    L << Line(FormatBarText(TCaption(TxtCompressionFormat.Id, TxtCompressionFormat.French), S.JpegQuality));
  else L << Line(CmbNbCouleurs->currentText());
  if (S.Sequence) {
    L << QString() << Heading(ChkSequence->text());
    L << Line(BatchSequenceName(S.SequencePrefix, 1, S.Format) + QStringLiteral(", ") +
              BatchSequenceName(S.SequencePrefix, 2, S.Format) + QStringLiteral(", ..."));
  }
  if (ChkRedim->isChecked()) {
    L << QString() << Heading(ChkRedim->text());
    L << Line(CmbUnite->currentIndex() == 1
                  ? QStringLiteral("%1% x %2%").arg(SELargeurImage->text(), SEHauteurImage->text())
                  : QStringLiteral("%1 x %2 %3").arg(SELargeurImage->text(), SEHauteurImage->text(), PixelWord(2)));
    if (ChkRedimProportions->isChecked()) L << Line(ChkRedimProportions->text());
    if (ChkRedimOptimiser->isChecked()) L << Line(ChkRedimOptimiser->text());
  }
  if (ChkCadre->isChecked()) {
    const int Width = SELargeurCadre->Value();
    L << QString() << Heading(ChkCadre->text());
    L << Line(TxtColourLabel.Text() + u' ' + ColourText(ColorEditCadre->Color()));
    L << Line(TxtWidthLabel.Text() + QStringLiteral(" %1 %2").arg(Width).arg(PixelWord(Width)));
    if (ChkExterieur->isChecked()) L << Line(ChkExterieur->text());
  }
  if (ChkZoneTravail->isChecked()) {
    L << QString() << Heading(ChkZoneTravail->text());
    L << Line(QStringLiteral("%1 x %2 %3").arg(SELargeurZone->Value()).arg(SEHauteurZone->Value()).arg(PixelWord(SELargeurZone->Value())));
    L << Line(TxtBackgroundLabel.Text() + u' ' + ColourText(ColorEditFond->Color()));
    if (!EdiMotif->text().isEmpty()) L << Line(TxtBackgroundPattern.Text() + u' ' + EdiMotif->text());
    if (ChkOmbre->isChecked())
      L << Line(Heading(ChkOmbre->text()) + QStringLiteral(" %1 %2").arg(SELargeurOmbre->Value()).arg(PixelWord(2)));
  }
  if (ChkDpi->isChecked()) L << QString() << Heading(ChkDpi->text()) << Line(SEDpi->text());
  if (FTones.HasEffect()) {
    L << QString() << Heading(PageControl->tabText(2));
    // Each entry has the bar's value and the value at which it does nothing: 0 for three of them,
    // 10 for gamma. A tone at its neutral value gets no line; the channel is added only when it is
    // not the one for all channels.
    const std::tuple<int, int, QLabel*, QComboBox*> Tones[] = {{TrbLuminosite->value(), 0, LblLuminosite, CmbCoucheLum},
                                                               {TrbContraste->value(), 0, LblContraste, CmbCoucheCtr},
                                                               {TrbSaturation->value(), 0, LblSaturation, CmbCoucheSat},
                                                               {TrbGamma->value(), 10, LblGamma, CmbCoucheGam}};
    for (const auto& [Value, Neutral, Lbl, Channel] : Tones) {
      if (Value == Neutral) continue;
      QString Text = Line(Lbl->text());
      if (Channel->currentIndex() > 0) Text = QStringLiteral("%1 (%2)").arg(Text, Channel->currentText());
      L << Text;
    }
  }
  QStringList Filters;
  // This is a reading order, apart from the order of steps in Settings. A new filter box has to be
  // added both here and in the table there.
  for (QCheckBox* B : {ChkAdoucir, ChkFlouInt, ChkFlou, ChkContoursNet, ChkDurcir, ChkRelief, ChkNegatif, ChkBruit,
                       ChkScanlines, ChkAutoLevels, ChkAutoCtr, ChkSepia})
    if (B->isChecked()) Filters << Line(B->text());
  if (!Filters.isEmpty()) L << QString() << Heading(PageControl->tabText(3)) << Filters;
  if (ChkFiltre->isChecked()) {
    L << QString() << Heading(ChkFiltre->text());
    L << Line(TxtColourLabel.Text() + u' ' + ColourText(ColorEditFiltre->Color())) << Line(LblOpaciteFiltre->text());
    if (ChkInverser->isChecked()) L << Line(ChkInverser->text());
  }
  if (ChkRotation->isChecked() || ChkSymetrie->isChecked()) {
    L << QString() << Heading(PageControl->tabText(4));
    if (ChkRotation->isChecked())
      for (QRadioButton* R : {RdbRotation1, RdbRotation2, RdbRotation3})
        if (R->isChecked()) L << Line(R->text());
    if (ChkSymetrie->isChecked())
      for (QRadioButton* R : {RdbSymetrie1, RdbSymetrie2})
        if (R->isChecked()) L << Line(R->text());
  }
  // Looks at the steps instead of the boxes: a ticked tube without a loaded tube, or a watermark
  // without text, makes no step and must not be announced.
  const auto HasStep = [&S](const char* Item) {
    return std::any_of(S.Steps.begin(), S.Steps.end(), [Item](const TBatchStep& Step) { return Step.Item == QLatin1String(Item); });
  };
  if (HasStep(BatchWatermarkItem)) {
    L << QString() << Heading(PageControl->tabText(6)) << Line(CopyrightPanel->Text());
    for (QRadioButton* R : {CopyrightPanel->RBTop, CopyrightPanel->RBCenter, CopyrightPanel->RBBottom})
      if (R->isChecked()) L << Line(R->text());
    if (CopyrightPanel->CBTxtExt->isChecked()) L << Line(CopyrightPanel->CBTxtExt->text());
    // The opacity is mentioned only when its field is enabled.
    if (CopyrightPanel->SEOpacite->isEnabled())
      L << Line(FormatBarText(QString(GetTrFmtOpacity), CopyrightPanel->SEOpacite->Value()));
  }
  if (HasStep(BatchTubeItem)) {
    L << QString() << Heading(PageControl->tabText(5)) << Line(QFileInfo(TubePanel->EdiTube->Text()).fileName())
      << Line(TubePanel->CmbMode->currentText()) << Line(TubePanel->LblOpacite->text());
  }
  MemRapport->setPlainText(L.join(u'\n'));
}

// Asks whether to stop the run. Pause holds during the question and also marks it as open, so a
// second call meanwhile returns at once. On yes, Stop is set before Pause is lifted, so the
// request is already there when the pause ends; on any other answer the run goes on.
void TAutoForm::CheckCancel() {
  if (!EnCours || !FControl || FControl->Stop || FControl->Pause) return;
  FControl->Pause = true;
  const int Answer = ShowMsgDlg(GetTrDlgBatch5, mtConfirmation, mbYes | mbNo, QString());
  if (Answer == mrYes) FControl->Stop = true;
  FControl->Pause = false;
}

// Runs the whole batch and returns when it is over. The dialog is hidden meanwhile, and the user's
// input is served by the local event loop. The summary stays in the report, and the results are
// added below it.
void TAutoForm::BtnActionClick() {
  if (EnCours) return;
  const TBatchSettings S = Settings();
  if (S.Files.isEmpty() || S.ExportFolder.isEmpty()) return;
  // Must be set before hide(): hideEvent returns early while it is true, so the run neither saves
  // the window's place, frees the tube nor ends the action begun in showEvent.
  EnCours = true;
  Annuler = false;
  InheritedOnly = true;
  // Stays off after the run. Going to another page and back writes a new summary and switches it
  // on again, so a finished run is not repeated by one more press.
  BtnAction->setEnabled(false);
  hide();
  QWidget* Main = Context().Dialogs ? Context().Dialogs->MainForm() : nullptr;
  // Kept to be put back after the run, since the timer writes its progress over the title.
  const QString MainTitle = Main ? Main->windowTitle() : QString();
  TBatchControl Control;
  // Lets CheckCancel reach the run. Control is a local variable, so the pointer is cleared before
  // this method ends.
  FControl = &Control;
  // The run goes on worker threads; this thread shows the count and answers the keys.
  std::atomic<int> Finished{0};
  TBatchReport Report;
  QEventLoop Loop;
  QPointer<QEventLoop> LoopRef(&Loop);
  // The picture waiting to be shown in the batch's window: the written file latest in the
  // list, so that the window ends on the list's last file.
  TBatchLastWritten Written;
  // Take gives no picture when none is waiting, and then nothing is shown. This is called on the
  // dialog's thread alone, since ShowWritten works on documents and windows.
  const auto ShowLastWritten = [&] {
    QString Name;
    if (const std::unique_ptr<TBitmap> Picture = Written.Take(Name)) ShowWritten(*Picture, Name);
  };
  std::thread Runner([&] {
    // Both callbacks only store something, a count in an atomic and a picture in Written. Widgets
    // must not be touched from them, because they are not called on the user interface's thread.
    Report = RunBatch(
        S, Control, [&](int Done, int) { Finished = Done; },
        [&](int Index, const QString& Output, const TBitmap& Picture) { Written.Offer(Index, Output, Picture); });
    // The quit is queued to the application's thread. If the batch ends before Loop.exec() has
    // started, the call waits in the queue and is handled once the loop runs, so it is not lost.
    // The QPointer copy covers a loop that no longer exists.
    QMetaObject::invokeMethod(qApp, [LoopRef] {
      if (LoopRef) LoopRef->quit();
    }, Qt::QueuedConnection);
  });
  QTimer Tick;
  const int Total = int(S.Files.size());
  connect(&Tick, &QTimer::timeout, this, [&] {
    if (Main) {
      // Shows the picture being worked on, not the number finished: with 3 of 8 done it reads 4/8
      // and 4 x 100 / 8 = 50 %. min keeps it at 8/8 at the end. Total is not 0, as an empty list
      // was refused above.
      const int I = std::min(Finished.load() + 1, Total);
      Main->setWindowTitle(QStringLiteral("Glimmerwork 11 - %1/%2 (%3%)").arg(I).arg(Total).arg(I * 100 / Total));
    }
    ShowLastWritten();
  });
  // Ten times a second is enough for the eye; pictures written between two ticks are skipped
  // except for the one that Written holds.
  Tick.start(100);
  Loop.exec();
  // Report is filled on the other thread. Only after the join is it complete and free to be read
  // here.
  Runner.join();
  Tick.stop();
  // Picks up a picture offered after the last tick; without this the window could end on an
  // earlier file.
  ShowLastWritten();
  FControl = nullptr;
  if (Main) Main->setWindowTitle(MainTitle);

  QStringList L;
  L << QString() << Heading(GetTrLblFilesOk);
  for (const QString& N : Report.DoneNames()) L << QStringLiteral("  - ") + N;
  const QStringList Failed = Report.FailedNames();
  if (!Failed.isEmpty()) {
    L << QString() << Heading(GetTrLblFilesError);
    // At most ten names are listed: with 12 failures the first ten appear, followed by "...".
    for (int i = 0; i < std::min<int>(10, Failed.size()); ++i) L << QStringLiteral("  - ") + Failed[i];
    if (Failed.size() > 10) L << QStringLiteral("  ...");
  }
  L << QString() << (Report.Interrupted ? QString(GetTrLblBatchInterrupted) : QString(GetTrLblbatchSuccess));
  MemRapport->appendPlainText(L.join(u'\n'));
  // Shown while EnCours is still true, so showEvent returns early: the page is not set back to 0,
  // and the batch's document is not forgotten. EnCours is cleared at the very end for this reason.
  show();
  // The page is set without the checks of PageChanged, which would otherwise refuse the change or
  // write a new summary over the results. FCurrentPage is brought in line by hand.
  FChanging = true;
  PageControl->setCurrentIndex(7);
  FChanging = false;
  FCurrentPage = 7;
  InheritedOnly = false;
  EnCours = false;
}

// Writes the values as the settings for later showings, after a confirmation. The two panels store
// their own, because AcceptIniControl keeps their controls out of the form's.
void TAutoForm::BtnParamsClick() {
  if (ShowMsgDlg(GetTrDlgBatch6, mtConfirmation, mbYes | mbNo, QString()) != mrYes) return;
  // The window's place is left out of this save; hideEvent takes care of it.
  IniOptions = TIniOption::ioValue | TIniOption::ioNoEvent;
  SaveIniValues();
  TubePanel->SaveToIni(QString());
  CopyrightPanel->SaveToIni(QString());
  IniOptions = TIniOption::ioPosition | TIniOption::ioValue | TIniOption::ioNoEvent;
}

// Shows a finished picture in one document window that the whole showing shares. The first picture
// opens it, and later ones replace its content as long as it is still the active document.
void TAutoForm::ShowWritten(const TBitmap& Picture, const QString& Output) {
  IActiveDocument* Doc = Context().Active;
  if (!Doc) return;
  if (!FBatchDoc || Doc->Document() != FBatchDoc) {
    // The first picture of this showing opens the window; so does one after the user
    // closed it or made another window active.
    ForgetBatchDocument();
    // If no window could be opened, FBatchDoc stays null and the next picture tries again.
    if (!Doc->NouvelleImage(&Picture, 16777216)) return;
    // The document is watched from here on, so that its closing clears the pointer before the next
    // picture looks at it.
    FBatchDoc = Doc->Document();
    if (FBatchDoc) FBatchDoc->AddStateListener(&FBatchWatch);
  } else if (TBitmap* Background = FBatchDoc->Background()) {
    // The pictures replace each other in the window's background, with no undo step.
    Background->Assign(&Picture);
    // The pixels were replaced behind the image's back, so it is told that layer 0 changed. The
    // next call covers the size, which can differ from picture to picture.
    if (TMyImageLayered* Image = Doc->Image()) Image->NotifyLayerChanged(0);
    Doc->TailleChangee();
  }
  Doc->SetNomFichier(Output);
  // It shows what was written to that file: a picture of the disk like any opened one
  // (the explorer follows it, its properties read the file), with nothing to save.
  if (FBatchDoc) FBatchDoc->MarkSaved(Output);
  if (IChrome* C = Context().Chrome) C->AfficherInfos();
  if (ICommandHost* H = Context().Host) H->RefreshBitmap();
}

// Takes the listener off and drops the pointer. It may be called with no document, and again after
// a first call, without effect.
void TAutoForm::ForgetBatchDocument() {
  if (FBatchDoc) FBatchDoc->RemoveStateListener(&FBatchWatch);
  FBatchDoc = nullptr;
}

// A closed document must not be used again, so the pointer is dropped here and ShowWritten opens a
// new window for the next picture. Other documents and other kinds of change are ignored.
void TAutoForm::DocumentStateChanged(TDocument* Document, TDocumentStateChange Change) {
  if (Document == FBatchDoc && Change == TDocumentStateChange::Closed) FBatchDoc = nullptr;
}

// Brings all that is derived from the controls up to date with their present values, without
// counting on their change signals: the file list, number formats, enabled states, read-outs and
// example.
void TAutoForm::InitDialog() {
  RefreshFileList();
  // Sets the format alone. CmbUniteChange would also put both sides back to 100 and so lose the
  // present values.
  if (CmbUnite->currentIndex() == 1) {
    SELargeurImage->SetFormat(QStringLiteral("0.00"));
    SEHauteurImage->SetFormat(QStringLiteral("0.00"));
  }
  UpdateEnabled();
  UpdateToneLabels();
  UpdateSequenceExample();
  // The panels' stored values, at every showing.
  CopyrightPanel->LoadFromIni(QString());
  CopyrightPanel->MajApercuTxt();
  TubePanel->LoadFromIni(QString());
  if (ChkTube->isChecked()) TubePanel->MajBoutons();
}

// Refuses what must not be stored as a control's value: the file list, the report and the current
// page are made anew. For other controls Accept is left as the caller set it.
void TAutoForm::AcceptIniControl(QWidget* Control, bool& Accept) {
  if (Control == FileListBox || Control == MemRapport || Control == PageControl) Accept = false;
  // The panels keep their values in sections of their own.
  for (QWidget* Panel : {static_cast<QWidget*>(TubePanel), static_cast<QWidget*>(CopyrightPanel)})
    if (Panel && (Control == Panel || Panel->isAncestorOf(Control))) Accept = false;
  // The nine buttons show a single value, ImgPos, which is stored as custom value 0.
  for (QToolButton* B : TB)
    if (Control == B) Accept = false;
}

// An empty text for value 1 means that one of the standard filters is in use; SetIniCustomVar then
// leaves the filter box alone.
QString TAutoForm::GetIniCustomVar(int Index) {
  if (Index == 0) return QString::number(ImgPos);
  if (Index == 1 && CmbFilter->count() == 1 && CmbFilter->currentText().startsWith(GetTrLblFilter1))
    return CmbFilter->currentData().toString();
  return QString();
}

// Takes back what GetIniCustomVar gave. The file list is not reread here, since the signals are
// blocked; InitDialog does that.
void TAutoForm::SetIniCustomVar(int Index, const QString& Value) {
  if (Index == 0) {
    bool Ok = false;
    const int N = Value.toInt(&Ok);
    // A text that is no number, or one outside 0 to 8 such as "9", falls back to the centre
    // instead of the nearest corner that TBClick would choose.
    TBClick(Ok && N >= 0 && N <= 8 ? N : 4);
  } else if (Index == 1 && !Value.isEmpty()) {
    const QSignalBlocker Block(CmbFilter);
    CmbFilter->clear();
    CmbFilter->addItem(QStringLiteral("%1 (%2)").arg(GetTrLblFilter1, Value), Value);
  }
}

// Starts a new showing: the panel gets its context, the action is announced to the host, and the
// dialog opens on the files page.
void TAutoForm::showEvent(QShowEvent* Event) {
  // The dialog coming back after a run is not a new showing, so its page and report are kept.
  if (EnCours) return;
  // Its tube pictures are looked for in the window's folders.
  TubePanel->SetContext(Context());
  // A new showing opens a window of its own for the pictures of its runs.
  ForgetBatchDocument();
  // FBusy pairs the begin of the action with its end in hideEvent, so a repeated show event does
  // not begin it twice.
  if (!FBusy) {
    FBusy = true;
    if (ICommandHost* H = Context().Host) H->DebutAction(GetTrStaAutomation, false);
    if (IChrome* C = Context().Chrome) C->PreparerModule(this);
  }
  // Keeps PageChanged from refusing the first page or warning about folders while the dialog
  // opens.
  FChanging = true;
  PageControl->setCurrentIndex(0);
  FChanging = false;
  FCurrentPage = 0;
  TMainDialogForm::showEvent(Event);
  EdiDirSrc->setFocus();
}

// Ends the showing: saves the window's place, frees the tube and closes the action. The options
// are narrowed before the base call, which must see them, and put back after it.
void TAutoForm::hideEvent(QHideEvent* Event) {
  // hide() at the start of a run is no closing: the tube and the action are still needed.
  if (EnCours) return;
  // Closing keeps the window's place only; the values are written by "Enregistrer les
  // paramètres" alone.
  IniOptions = TIniOption::ioPosition;
  SaveToIniFile = true;
  TMainDialogForm::hideEvent(Event);
  SaveToIniFile = false;
  IniOptions = TIniOption::ioPosition | TIniOption::ioValue | TIniOption::ioNoEvent;
  TubePanel->FreeTube();
  // Undoes what showEvent did, and only if it did it. The module is released before the action
  // ends, and the menus are refreshed last, when no action is open any more.
  if (FBusy) {
    FBusy = false;
    if (IChrome* C = Context().Chrome) C->PreparerModule(nullptr);
    if (ICommandHost* H = Context().Host) {
      H->FinAction();
      H->MajMenus();
    }
  }
}

void TAutoForm::closeEvent(QCloseEvent* Event) {
  // The batch window stays while its run goes on.
  if (EnCours) {
    Event->ignore();
    return;
  }
  TMainDialogForm::closeEvent(Event);
}

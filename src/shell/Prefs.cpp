/*
 * Builds a ten-page settings dialog in code and carries a settings record through its controls and
 * back. The constructor runs FormCreate, which makes the pages and connects the signals; Load then
 * fills the controls from a record and a context, and Values returns that record with the
 * controls' contents put in. Load has to come before Values, because Values starts from the copy
 * in FValues and finds plug-in file names through FPlugins, both set by Load. Accepting the dialog
 * stores nothing by itself: the caller reads Values. The page list and the page stack are tied
 * together by index alone, so their orders must match.
 */
#include "shell/Prefs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <cmath>

#include "controls/GlyphButtons.h"
#include "controls/ColorEditor.h"
#include "controls/CommandDialog.h"
#include "controls/DesignedText.h"
#include "controls/DlgMain.h"
#include "controls/MyMsgDlg.h"
#include "controls/RadioGroup.h"
#include "controls/SelDir.h"
#include "controls/SpeedButton.h"
#include "controls/Spin2.h"
#include "texts/CommonTexts.h"
#include "texts/ShellTexts.h"
#include "texts/TextStore.h"
#include "shell/Commun.h"

// The pointer is returned by reference, so a caller can set the dialog through it as well as read
// it.
TPrefForm*& PrefForm() { return CommandDialogForm<TPrefForm>(); }

namespace {

QString U(const char* Text) { return QString::fromUtf8(Text); }

// The note of the pages whose settings act at the next start.
QString RestartNote() { return TxtPrefsNeedRestart.Text(); }

// The splash box's designed caption says the box turns the splash screen off. A language
// pack's text for it names the splash screen shown ("Show the splash screen"), so under a
// pack the box is ticked while the splash screen shows. Either way the box means what its
// caption says; the setting stored keeps its own meaning.
bool SplashBoxMeansShown() { return TxtPrefsNoSplash.Text() != TxtPrefsNoSplash.Designed(); }

// The style list's first entry, the desktop's own style: "<Système>" in the user's words.
QString SystemStyleCaption() {
  // This caption is for display only. Values writes SystemStyleEntry for the entry instead, so the
  // stored style name does not depend on the language.
  return u'<' + TxtPrefsSystemStyle.Text() + u'>';
}

// Underlines a copy of the label's own font, so family and size stay as they were. The undo
// history page takes such a label and then gives it another text.
QLabel* Note(QWidget* Page) {
  auto* L = TextId(new QLabel(Page), TxtPrefsNeedRestart);
  QFont F = L->font();
  F.setUnderline(true);
  L->setFont(F);
  return L;
}

// Sets the object name and hands back the same pointer with its own type, so that a control can be
// made, given its text, named and assigned in one expression.
template <class W>
W* Named(W* Widget, const char* Name) {
  Widget->setObjectName(QString::fromLatin1(Name));
  return Widget;
}

// Page becomes the parent and Into the layout that receives the box. The parent may also be a
// group box inside a page, as for CBAutoReset.
QCheckBox* Check(const char* Name, const TDesignedText& Caption, QWidget* Page, QBoxLayout* Into) {
  auto* B = Named(TextId(new QCheckBox(Page), Caption), Name);
  Into->addWidget(B);
  return B;
}

// A folder line: its label, the edit and its browse button.
void FolderRow(QVBoxLayout* Into, QWidget* Page, QLabel* Label, QLineEdit* Edit, TSpeedButton* Button) {
  Into->addWidget(Label);
  auto* Row = new QHBoxLayout;
  Row->addWidget(Edit, 1);
  Row->addWidget(Button);
  SetFolderButton(Button, nullptr);
  Into->addLayout(Row);
  (void)Page;
}

// The order of Items matters: the settings record keeps the chosen index, not the unit's name, so
// reordering a list would change the meaning of stored values.
QComboBox* Units(const char* Name, std::initializer_list<TDesignedText> Items, QWidget* Page) {
  auto* C = Named(new QComboBox(Page), Name);
  SetItemTexts(C, Items);
  return C;
}

}  // namespace

TPrefForm::TPrefForm(QWidget* Parent) : TDialogFormEx(Parent) {
  setObjectName(QStringLiteral("PrefForm"));
  TextId(this, TxtPrefsTitle);
  FormCreate();
}

void TPrefForm::FormCreate() {
  auto* Main = new QVBoxLayout(this);
  auto* Top = new QHBoxLayout;
  CmbPrefs = Named(new QComboBox(this), "CmbPrefs");
  // The entries stand in the order in which the pages are created below, since ShowPage uses one
  // index for both. A page added or moved needs the same change here.
  CmbPrefs->addItems({GetTrLblFolders, GetTrMnuFile, GetTrLblHistory, GetTrLblToolsGrid, GetTrLblDefaultValues,
                      GetTrPlgBar, GetTrLbl8bf, GetTrMnuOther, GetTrLblStartup, GetTrMnuStylize});
  BtnPrev = Named(new QToolButton(this), "BtnPrev");
  BtnNext = Named(new QToolButton(this), "BtnNext");
  BtnPrev->setArrowType(Qt::LeftArrow);
  BtnNext->setArrowType(Qt::RightArrow);
  Top->addWidget(CmbPrefs, 1);
  Top->addWidget(BtnPrev);
  Top->addWidget(BtnNext);
  Main->addLayout(Top);
  Pages = Named(new QStackedWidget(this), "PageControl");
  Main->addWidget(Pages, 1);
  // Adds an empty page to the stack and returns it with its layout. The order of the calls gives
  // the page numbers, and Load relies on them when it reaches the 8BF page as widget 6.
  auto Page = [this](const char* Name) {
    auto* P = Named(new QWidget(Pages), Name);
    Pages->addWidget(P);
    auto* L = new QVBoxLayout(P);
    return std::pair<QWidget*, QVBoxLayout*>(P, L);
  };

  // 0 Folders.
  {
    auto [P, L] = Page("TshDir");
    EdiDirOuvrir = Named(new QLineEdit(P), "EdiDirOuvrir");
    SBOuvrir = Named(new TSpeedButton(P), "SBOuvrir");
    FolderRow(L, P, TextId(new QLabel(P), TxtPrefsOpenDirLabel), EdiDirOuvrir, SBOuvrir);
    LblDirEnregistrer = Named(TextId(new QLabel(P), TxtPrefsSaveDirLabel), "LblDirEnregistrer");
    EdiDirEnregistrer = Named(new QLineEdit(P), "EdiDirEnregistrer");
    SBEnregistrer = Named(new TSpeedButton(P), "SBEnregistrer");
    FolderRow(L, P, LblDirEnregistrer, EdiDirEnregistrer, SBEnregistrer);
    CBVerrouiller = Check("CBVerrouiller", TxtPrefsLockDirs, P, L);
    CBUniqueDir = Check("CBUniqueDir", TxtPrefsUniqueDir, P, L);
    L->addStretch();
  }
  // 1 Files.
  {
    auto [P, L] = Page("TshFichier");
    CB16M = Check("CB16M", TxtPrefsOpen16M, P, L);
    CBAutoToneMap = Check("CBAutoToneMap", TxtPrefsAutoToneMap, P, L);
    CBExif = Check("CBExif", TxtPrefsKeepExif, P, L);
    CBSaveAsDefault = Check("CBSaveAsDefault", TxtPrefsSaveAsDefault, P, L);
    auto* Row = new QHBoxLayout;
    CBSaveFormat = Named(TextId(new QCheckBox(P), TxtPrefsDefaultFormat), "CBSaveFormat");
    CmbFormat = Named(new QComboBox(P), "CmbFormat");
    Row->addWidget(CBSaveFormat);
    Row->addWidget(CmbFormat, 1);
    L->addLayout(Row);
    L->addStretch();
  }
  // 2 Undo history.
  {
    auto [P, L] = Page("TshHisto");
    LblHisto = Named(new QLabel(P), "LblHisto");
    TBHisto = Named(new QSlider(Qt::Horizontal, P), "TBHisto");
    // The slider counts in pairs of undo steps: 1 to 24 here stands for 2 to 48 steps in the
    // label.
    TBHisto->setRange(1, 24);
    StyleTrackBar(TBHisto);
    L->addWidget(LblHisto);
    L->addWidget(TBHisto);
    // The arrows stand apart from the caption, which follows the language.
    auto* Memory = new QHBoxLayout;
    Memory->addStretch();
    Memory->addWidget(new QLabel(QStringLiteral("<--"), P));
    Memory->addWidget(Named(TextId(new QLabel(P), TxtPrefsAdvisedMemory), "Label8"));
    Memory->addWidget(new QLabel(QStringLiteral("-->"), P));
    Memory->addStretch();
    L->addLayout(Memory);
    auto* Row = new QHBoxLayout;
    // Fixed labels that serve as a scale under the slider; no handler reads or changes them.
    for (const char* M : {"1024", "2048", "3072", "4096"}) {
      auto* Mem = new QLabel(QString::fromLatin1(M), P);
      Mem->setAlignment(Qt::AlignCenter);
      Mem->setFrameShape(QFrame::Panel);
      Row->addWidget(Mem);
    }
    L->addLayout(Row);
    auto* L10 = Note(P);
    L10->setObjectName(QStringLiteral("Label10"));
    // Replaces the restart note that Note put on the label, while the underline stays.
    TextId(L10, TxtPrefsNextImage);
    L->addWidget(L10);
    L->addStretch();
  }
  // 3 Tools palette and grid.
  {
    auto [P, L] = Page("TshOutils");
    RGPosOutils = Named(new TRadioGroup(P), "RGPosOutils");
    TextId(RGPosOutils, TxtPrefsToolsAlign);
    SetItemTexts(RGPosOutils, {TxtPrefsFloating, TxtLeft, TxtRight});
    L->addWidget(RGPosOutils);
    auto* Grid = Named(TextId(new QGroupBox(P), TxtPrefsGrid), "GBGrille");
    auto* F = new QFormLayout(Grid);
    LstUnitGrid = Units("LstUnitGrid", {TxtPixels, TxtCm, TxtInches}, Grid);
    ColorEditGrid = Named(new TColorEdit(Grid), "ColorEditGrid");
    SETailleGrille = Named(new TSpinEdit2(Grid), "SETailleGrille");
    // One to 500, which also fits the three characters allowed in the field.
    SETailleGrille->SetMinValue(1);
    SETailleGrille->SetMaxValue(500);
    SETailleGrille->setMaxLength(3);
    LblTailleGrille = Named(TextId(new QLabel(Grid), TxtPrefsCellSize), "LblTailleGrille");
    F->addRow(TextId(new QLabel(Grid), TxtPrefsUnitsLabel), LstUnitGrid);
    F->addRow(TextId(new QLabel(Grid), TxtColourLabel), ColorEditGrid);
    F->addRow(LblTailleGrille, SETailleGrille);
    L->addWidget(Grid);
    L->addStretch();
  }
  // 4 Units and dialogs.
  {
    auto [P, L] = Page("TshDefaut");
    auto* G = Named(TextId(new QGroupBox(P), TxtPrefsUnits), "GBUnits");
    auto* F = new QFormLayout(G);
    LstUnit = Units("LstUnit", {TxtPixels, TxtCm, TxtInches}, G);
    // There are no pixels in this list, so its indexes are shifted against LstUnit: centimetres
    // are 0 here and 1 there. An index from one list must not be used for the other.
    LstUnitPrn = Units("LstUnitPrn", {TxtCm, TxtInches}, G);
    F->addRow(TextId(new QLabel(G), TxtPrefsImageLabel), LstUnit);
    F->addRow(TextId(new QLabel(G), TxtPrefsPrintLabel), LstUnitPrn);
    L->addWidget(G);
    auto* D = Named(TextId(new QGroupBox(P), TxtPrefsDialogs), "GBDialogs");
    auto* DL = new QVBoxLayout(D);
    auto* Row = new QHBoxLayout;
    CBMemDialogParams = Named(TextId(new QCheckBox(D), TxtPrefsMemDialogs), "CBMemDialogParams");
    BResetDialog = Named(TextId(new QPushButton(D), TxtReset), "BResetDialog");
    Row->addWidget(CBMemDialogParams, 1);
    Row->addWidget(BResetDialog);
    DL->addLayout(Row);
    CBAutoReset = Check("CBAutoReset", TxtAutomatic, D, DL);
    L->addWidget(D);
    L->addStretch();
  }
  // 5 Plug-in buttons.
  {
    auto [P, L] = Page("TshPlugins");
    L->addWidget(TextId(new QLabel(P), TxtPrefsPluginButtons));
    LstPlgPerso = Named(new QListWidget(P), "LstPlgPerso");
    L->addWidget(LstPlgPerso, 1);
    L->addWidget(Note(P));
  }
  // 6 8BF.
  {
    auto [P, L] = Page("Tsh8bf");
    Edi8bfDir = Named(new QLineEdit(P), "Edi8bfDir");
    SB8bfDir = Named(new TSpeedButton(P), "SB8bfDir");
    FolderRow(L, P, TextId(new QLabel(P), TxtPrefs8bfDirLabel), Edi8bfDir, SB8bfDir);
    L->addWidget(Note(P));
    auto* G = Named(TextId(new QGroupBox(P), TxtPrefsMode), "GB8bfMode");
    auto* GL = new QVBoxLayout(G);
    RB8bfRGB = Named(TextId(new QRadioButton(G), TxtPrefsRGB), "RB8bfRGB");
    RB8bfRGBA = Named(TextId(new QRadioButton(G), TxtPrefsRGBA), "RB8bfRGBA");
    GL->addWidget(RB8bfRGB);
    GL->addWidget(RB8bfRGBA);
    L->addWidget(G);
    L->addStretch();
  }
  // 7 Drawing.
  {
    auto [P, L] = Page("tshOther");
    CBLayerBounds = Check("CBLayerBounds", TxtPrefsLayerBounds, P, L);
    CBCursorBig = Check("CBCursorBig", TxtPrefsCursorBig, P, L);
    CBDessinAlpha = Check("CBDessinAlpha", TxtPrefsDrawAlpha, P, L);
    CBZoomMolette = Check("CBZoomMolette", TxtPrefsNoWheelZoom, P, L);
    CBAutoSelLayer = Check("CBAutoSelLayer", TxtPrefsAutoSelLayer, P, L);
    CBNumCalque = Check("CBNumCalque", TxtPrefsNumberLayers, P, L);
    CBExpandLayer = Check("CBExpandLayer", TxtPrefsExpandLayer, P, L);
    L->addStretch();
  }
  // 8 Start-up.
  {
    auto [P, L] = Page("TshDemarrage");
    CBRunMulti = Check("CBRunMulti", TxtPrefsRunMulti, P, L);
    CBPlugins = Check("CBPlugins", TxtPrefsLoadPlugins, P, L);
    CBViderListe = Check("CBViderListe", TxtPrefsClearRecent, P, L);
    CBSplashScreen = Check("CBSplashScreen", TxtPrefsNoSplash, P, L);
    L->addWidget(Note(P));
    L->addStretch();
  }
  // 9 Visual style.
  {
    auto [P, L] = Page("TshSkin");
    auto* F = new QFormLayout;
    CBSkins = Named(new QComboBox(P), "CBSkins");
    SEButtonSize = Named(new TSpinEdit2(P), "SEButtonSize");
    // Only the upper limit is fixed here. The lower one comes with the context, so Load sets it
    // before it sets the value.
    SEButtonSize->SetMaxValue(55);
    LblDPI = Named(new QLabel(P), "LblDPI");
    QFont Bold = LblDPI->font();
    Bold.setBold(true);
    LblDPI->setFont(Bold);
    F->addRow(TextId(new QLabel(P), TxtStyleLabel), CBSkins);
    F->addRow(TextId(new QLabel(P), TxtPrefsButtonSize), SEButtonSize);
    F->addRow(Named(TextId(new QLabel(P), TxtResolutionLabel), "LblScreenRes"), LblDPI);
    L->addLayout(F);
    L->addWidget(Note(P));
    L->addStretch();
  }

  auto* Buttons = new QHBoxLayout;
  Buttons->addStretch();
  BOk = Named(TextId(new QPushButton(this), TxtOk), "BOk");
  BAnnuler = Named(TextId(new QPushButton(this), TxtCancel), "BAnnuler");
  BOk->setDefault(true);
  Buttons->addWidget(BOk);
  Buttons->addWidget(BAnnuler);
  Main->addLayout(Buttons);

  BrowseFolder = [this](const QString& Title, const QString& Start) { return BrowseForFolderEx(this, Title, Start); };

  connect(CmbPrefs, &QComboBox::currentIndexChanged, this, [this](int I) { ShowPage(I); });
  // Steps back with wrap-around: from page 0 it goes to the last entry, 9. Changing the list's
  // index is enough, as its signal calls ShowPage.
  connect(BtnPrev, &QToolButton::clicked, this, [this] {
    const int I = CmbPrefs->currentIndex();
    CmbPrefs->setCurrentIndex(I <= 0 ? CmbPrefs->count() - 1 : I - 1);
  });
  // The same forwards: from entry 9 it returns to 0.
  connect(BtnNext, &QToolButton::clicked, this, [this] {
    const int I = CmbPrefs->currentIndex();
    CmbPrefs->setCurrentIndex(I >= CmbPrefs->count() - 1 ? 0 : I + 1);
  });
  // The title is fetched at the click, so it follows the language in use then. The last argument
  // tells BrowseInto whether the edit is one of the two document folders.
  connect(SBOuvrir, &QToolButton::clicked, this, [this] { BrowseInto(EdiDirOuvrir, TxtPrefsOpenDir.Text(), true); });
  connect(SBEnregistrer, &QToolButton::clicked, this,
          [this] { BrowseInto(EdiDirEnregistrer, TxtPrefsSaveDir.Text(), true); });
  connect(SB8bfDir, &QToolButton::clicked, this, [this] { BrowseInto(Edi8bfDir, TxtPrefs8bfDir.Text(), false); });
  connect(CBUniqueDir, &QCheckBox::toggled, this, [this] { UniqueDirChanged(); });
  connect(CBSaveFormat, &QCheckBox::toggled, CmbFormat, &QWidget::setEnabled);
  connect(LstUnitGrid, &QComboBox::currentIndexChanged, this, [this] { GridUnitChanged(); });
  // The activated signal comes from a choice by the user and not from setCurrentIndex, so filling
  // the list in Load does not raise the flag. The same holds for the print unit. Choosing the
  // entry already shown raises it too.
  connect(LstUnit, &QComboBox::activated, this, [this] { FlagUnitImage = true; });
  connect(LstUnitPrn, &QComboBox::activated, this, [this] { FlagUnitPrn = true; });
  connect(CBMemDialogParams, &QCheckBox::toggled, BResetDialog, &QWidget::setEnabled);
  connect(BResetDialog, &QPushButton::clicked, this, [this] { BResetDialogClick(); });
  connect(TBHisto, &QSlider::valueChanged, this, [this] { HistoryChanged(); });
  connect(BOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(BAnnuler, &QPushButton::clicked, this, &QDialog::reject);
  ShowPage(0);
}

// Called by the list's signal and directly. Setting the list's index emits that signal and enters
// this method again, but the nested call finds the index already equal and goes no deeper. An
// index outside the stack, such as the -1 of a list without a selection, is ignored.
void TPrefForm::ShowPage(int Index) {
  if (Index < 0 || Index >= Pages->count()) return;
  if (CmbPrefs->currentIndex() != Index) CmbPrefs->setCurrentIndex(Index);
  // The focus stays in the list, so that the keys go on stepping through the pages.
  Pages->setCurrentIndex(Index);
}

// Offers the edit's present text as the start folder. An empty answer means nothing was chosen and
// leaves the edit and the lock as they were. With Folders false, as for the 8BF folder, only the
// edit changes.
void TPrefForm::BrowseInto(QLineEdit* Edit, const QString& Title, bool Folders) {
  const QString Chosen = BrowseFolder ? BrowseFolder(Title, Edit->text()) : QString();
  if (Chosen.isEmpty()) return;
  Edit->setText(Chosen);
  if (!Folders) return;
  // A folder chosen here is meant to stay: the folders get locked, and with one folder
  // for both the other follows.
  CBVerrouiller->setChecked(true);
  if (CBUniqueDir->isChecked()) EdiDirEnregistrer->setText(Chosen);
}

// While one folder serves for both, the save line is disabled and shows a copy of the open folder.
// Unticking the box only enables the line again; the copied text stays in it.
void TPrefForm::UniqueDirChanged() {
  const bool Unique = CBUniqueDir->isChecked();
  for (QWidget* W : {static_cast<QWidget*>(LblDirEnregistrer), static_cast<QWidget*>(EdiDirEnregistrer),
                     static_cast<QWidget*>(SBEnregistrer)})
    W->setEnabled(!Unique);
  if (Unique) EdiDirEnregistrer->setText(EdiDirOuvrir->text());
}

// Index 0 is pixels in the list made by Units. The cell size can be edited only for that unit, but
// its value is kept and still returned by Values for the others.
void TPrefForm::GridUnitChanged() {
  const bool Pixels = LstUnitGrid->currentIndex() == 0;
  SETailleGrille->setEnabled(Pixels);
  LblTailleGrille->setEnabled(Pixels);
}

// Shows double the slider's value, while Values stores it undoubled: at 12 the label says 24 and
// the record gets 12.
void TPrefForm::HistoryChanged() {
  // A new image window keeps twice this many undo steps.
  LblHisto->setText(FormatStoreText(GetTrFmtHistory, {TBHisto->value() * 2}));
}

// The restart note is added in brackets on a second line of the question. On a yes the file is
// removed at once, so leaving the dialog with Cancel does not bring it back. With an empty file
// name nothing is removed.
void TPrefForm::BResetDialogClick() {
  const QString Question = GetTrDlgBoxParams + u'\r' + u'(' + RestartNote() + u')';
  if (ShowMsgDlg(Question, mtConfirmation, mbYes | mbNo, QString()) != mrYes) return;
  if (!DialogsIniFile.isEmpty()) QFile::remove(DialogsIniFile);
}

void TPrefForm::Load(const TMainSettings& V, const TPrefContext& C) {
  // The whole record is kept, so that Values can return the keys without a control unchanged.
  FValues = V;
  FPlugins = C.Plugins;
  EdiDirOuvrir->setText(V.Open);
  EdiDirEnregistrer->setText(V.Save);
  CBVerrouiller->setChecked(V.LockDir);
  CBUniqueDir->setChecked(V.UniqueDir);
  // Called directly because setChecked emits toggled only when the state changes; a box already in
  // the right state would leave the save line as the last showing left it. Both folder texts must
  // be set before this.
  UniqueDirChanged();

  CB16M->setChecked(V.Force16M);
  CBAutoToneMap->setChecked(V.AutoToneMap);
  CBExif->setChecked(V.PreserveExif);
  // Without the image library the two boxes are greyed but keep their ticks, so Values returns the
  // stored settings as they were.
  CBAutoToneMap->setEnabled(C.ImageLibrary);
  CBExif->setEnabled(C.ImageLibrary);
  CBSaveAsDefault->setChecked(V.SaveDefault);
  // The list must be filled before the next test, which compares the stored format with its count.
  FillExportFormats(CmbFormat);
  // The stored number is used as the row of CmbFormat. A negative number, a format that is not
  // available or one past the end of the list leaves the box unticked and the list disabled on row
  // 0.
  const bool Format = V.SaveFormat >= 0 && ExportFormatAvailable(V.SaveFormat) && V.SaveFormat < CmbFormat->count();
  CBSaveFormat->setChecked(Format);
  CmbFormat->setCurrentIndex(Format ? V.SaveFormat : 0);
  CmbFormat->setEnabled(Format);

  // The slider holds the value within its range, so a stored 30 is shown, and later returned, as
  // 24.
  TBHisto->setValue(V.History);
  // Needed for the case where the stored value equals the slider's present one: no valueChanged
  // comes then, and the label would not be written.
  HistoryChanged();

  // An index outside the three choices is brought to the nearest one, so a stored 7 selects entry
  // 2, and Values then returns 2.
  RGPosOutils->SetItemIndex(std::clamp(V.ToolsAlignment, 0, 2));
  LstUnitGrid->setCurrentIndex(std::clamp(V.GridUnit, 0, 2));
  ColorEditGrid->SetColor(V.ColorGrid);
  SETailleGrille->SetValue2(V.GridCellSize);
  GridUnitChanged();

  LstUnit->setCurrentIndex(std::clamp(V.ImageUnit, 0, 2));
  // A record without a print unit shows centimetres. Values always writes an index, so the setting
  // is present from then on.
  LstUnitPrn->setCurrentIndex(std::clamp(V.PrintUnit.value_or(0), 0, 1));
  CBMemDialogParams->setChecked(V.DialogParams);
  BResetDialog->setEnabled(V.DialogParams);
  CBAutoReset->setChecked(V.AutoReset);

  // Every plug-in by its menu text; with no list of buttons none is ticked (all get one).
  LstPlgPerso->clear();
  // Rows are added in the order of FPlugins and must stay so, since Values takes row i for
  // FPlugins[i]. Sorting the list widget would tick one plug-in and store another.
  for (const TPluginEntry& P : FPlugins) {
    QString Description, MenuText;
    SplitCaptionPair(P.Caption, Description, MenuText);
    // A plug-in whose caption yields no menu text is listed by its file name.
    auto* Item = new QListWidgetItem(MenuText.isEmpty() ? P.FileName : MenuText, LstPlgPerso);
    Item->setFlags(Item->flags() | Qt::ItemIsUserCheckable);
    // File names are compared without regard to case, so an entry stored as "Blur.dll" ticks a
    // plug-in found as "BLUR.DLL".
    Item->setCheckState(V.Plugins.contains(P.FileName, Qt::CaseInsensitive) ? Qt::Checked : Qt::Unchecked);
  }

  Edi8bfDir->setText(V.PS8bfDir);
  (V.PS8bfMode ? RB8bfRGBA : RB8bfRGB)->setChecked(true);
  // Page 6 is the 8BF page. Without the host all of it is greyed, yet its controls hold the stored
  // values and Values returns them.
  Pages->widget(6)->setEnabled(C.Host8bf);

  CBLayerBounds->setChecked(V.LayerBounds);
  CBCursorBig->setChecked(V.CursorEx);
  CBDessinAlpha->setChecked(V.AlphaDraw);
  // The box's caption is the negative of the setting, so it is inverted here and again in Values.
  CBZoomMolette->setChecked(!V.TrackBallZoom);
  CBAutoSelLayer->setChecked(V.AutoSelectLayer);
  CBNumCalque->setChecked(V.LayerNumber);
  CBExpandLayer->setChecked(V.AutoExpandLayer);

  CBRunMulti->setChecked(V.RunMulti);
  CBPlugins->setChecked(V.LoadPlugins);
  CBViderListe->setChecked(V.ClearFileList);
  // With the designed caption, a stored "show" leaves the box unticked; with a language pack's own
  // text it ticks it. Values makes the same test, so an untouched box returns the setting it was
  // given.
  CBSplashScreen->setChecked(SplashBoxMeansShown() ? V.SplashScreen : !V.SplashScreen);

  // The styles by name, the system's first.
  QStringList Styles = C.Styles;
  // The name "Windows" gets no row of its own. If it is the active style, the search below does
  // not find it and the system's entry is selected.
  Styles.removeAll(QStringLiteral("Windows"));
  Styles.sort(Qt::CaseInsensitive);
  CBSkins->clear();
  CBSkins->addItem(SystemStyleCaption());
  CBSkins->addItems(Styles);
  // Adding 1 skips the system's entry in row 0. With the styles Dark and Light, an active Light is
  // found at 1 and selects row 2; an unknown name gives -1 + 1 = 0, the system's entry.
  const int Active = C.ActiveStyle.isEmpty() ? 0 : int(Styles.indexOf(C.ActiveStyle)) + 1;
  CBSkins->setCurrentIndex(Active < 0 ? 0 : Active);
  // The minimum is set before the value. A record without a button size takes the minimum, and a
  // stored one is held between it and 55; the minimum must therefore not exceed 55.
  SEButtonSize->SetMinValue(C.MinButtonSize);
  SEButtonSize->SetValue2(std::clamp(V.ToolBarButtonSize.value_or(C.MinButtonSize), C.MinButtonSize, 55));
  // The percentage is relative to 96 dpi: at 120 it is 120 / 96 * 100 = 125, shown as "120 Dpi
  // (125%)".
  LblDPI->setText(QStringLiteral("%1 Dpi (%2%)").arg(C.ScreenPpi).arg(std::lround(C.ScreenPpi / 96.0 * 100)));
  // Goes into the kept copy and not into a control, so Values returns the resolution of this
  // showing instead of the stored one.
  FValues.ScreenDpi = QString::number(C.ScreenPpi);

  // Cleared on each filling, so that the flags speak of the present showing only.
  FlagUnitImage = FlagUnitPrn = false;
  BOk->setFocus();
}

// Changes neither the dialog nor the kept copy, so it can be called repeatedly. Disabled controls
// are read like the others.
TMainSettings TPrefForm::Values() const {
  TMainSettings V = FValues;
  V.Open = EdiDirOuvrir->text();
  // With one folder for both, the open edit is read directly: text typed there after the box was
  // ticked is not copied to the save edit.
  V.Save = CBUniqueDir->isChecked() ? EdiDirOuvrir->text() : EdiDirEnregistrer->text();
  V.LockDir = CBVerrouiller->isChecked();
  V.UniqueDir = CBUniqueDir->isChecked();
  V.Force16M = CB16M->isChecked();
  V.AutoToneMap = CBAutoToneMap->isChecked();
  V.PreserveExif = CBExif->isChecked();
  V.SaveDefault = CBSaveAsDefault->isChecked();
  // -1 stands for no default format, which Load shows as an unticked box. The row chosen in the
  // disabled list is not kept.
  V.SaveFormat = CBSaveFormat->isChecked() ? CmbFormat->currentIndex() : -1;
  // A negative index from the group is stored as 0, the floating palette.
  V.ToolsAlignment = std::max(0, RGPosOutils->ItemIndex());
  V.ImageUnit = LstUnit->currentIndex();
  V.PrintUnit = LstUnitPrn->currentIndex();
  V.DialogParams = CBMemDialogParams->isChecked();
  V.AutoReset = CBAutoReset->isChecked();
  V.GridCellSize = SETailleGrille->Value();
  V.ColorGrid = ColorEditGrid->Color();
  V.GridUnit = LstUnitGrid->currentIndex();
  V.History = TBHisto->value();
  V.LoadPlugins = CBPlugins->isChecked();
  // The ticked plug-ins in the list's order, twenty at most.
  V.Plugins.clear();
  // The loop stops at the twentieth ticked plug-in; later ticks are dropped. With none ticked the
  // stored list is empty.
  for (int i = 0; i < LstPlgPerso->count() && V.Plugins.size() < 20; ++i)
    if (LstPlgPerso->item(i)->checkState() == Qt::Checked) V.Plugins << FPlugins[size_t(i)].FileName;
  V.ClearFileList = CBViderListe->isChecked();
  V.RunMulti = CBRunMulti->isChecked();
  V.SplashScreen = SplashBoxMeansShown() ? CBSplashScreen->isChecked() : !CBSplashScreen->isChecked();
  V.PS8bfDir = Edi8bfDir->text();
  V.PS8bfMode = RB8bfRGBA->isChecked();
  V.LayerBounds = CBLayerBounds->isChecked();
  V.CursorEx = CBCursorBig->isChecked();
  V.AlphaDraw = CBDessinAlpha->isChecked();
  V.TrackBallZoom = !CBZoomMolette->isChecked();
  V.AutoSelectLayer = CBAutoSelLayer->isChecked();
  V.LayerNumber = CBNumCalque->isChecked();
  V.AutoExpandLayer = CBExpandLayer->isChecked();
  // The system's entry is written as the settings file has always named it.
  V.Skin = CBSkins->currentIndex() <= 0 ? U(SystemStyleEntry) : CBSkins->currentText();
  // Stored even if the record had no size before, so after a confirmed dialog the size no longer
  // follows the context's minimum.
  V.ToolBarButtonSize = SEButtonSize->Value();
  return V;
}

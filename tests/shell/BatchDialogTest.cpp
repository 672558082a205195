// The batch dialog on the real main window: opened from the Tools menu, its pages
// refused without files, the run on a real folder with its report, and the window that
// cannot be closed while a run is under way.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QSet>
#include <QTimer>
#include <QLabel>

#include "controls/GlyphButtons.h"
#include "controls/SpeedButton.h"
#include "commands/CommandRegistry.h"
#include "commands/GeometryCommands.h"
#include "commands/WatermarkCommands.h"
#include "controls/ActiveDocument.h"
#include "controls/DesignedText.h"
#include "controls/DlgMain.h"
#include "controls/SpecialEdit.h"
#include "dialogs/filters/TubeDlg.h"
#include "dialogs/text/Copyright.h"
#include "document/Document.h"
#include "dialogs/batch/Auto.h"
#include "platform/IniFiles.h"
#include "texts/TextStore.h"
#include "files/BmpOE2.h"
#include "shell/BatchCommands.h"
#include "shell/Commun.h"
#include "shell/ShellFixture.h"
#include "shell/StatusPanel.h"
#include "controls/Spin2.h"

namespace {

using namespace gwtest;

// Runs the batch dialog on real folders of generated pictures and checks its pages, its steps, its
// report and the files it writes. A typical test opens the dialog, fills the folders, chooses the
// PNG filter and the export folder, goes to page 7, where the summary is shown, and clicks
// BtnAction. That click returns only when the run is over, so the report and the output can be
// read on the next line. Settings travel through DialogsIniFile, which the dialog reads when it is
// shown. Message boxes are caught in Messages and answered with Answer, so CatchMessageBoxes has
// to come before any action that may ask.
class BatchDialogTest : public DialogShellTest {
 protected:
  // Both stay empty until MakeFolders, or the test itself, sets them.
  QString Source, Export;
  // Writes p00.png, p01.png and so on, each from its own seed (i + 1), so that a test can rebuild
  // any source picture. The fatal assertion needs a void function, and its failure leaves only
  // this helper, not the calling test.
  void MakeFolders(int Count, int W = 120, int H = 90) {
    Source = Dir.filePath(QStringLiteral("src"));
    Export = Dir.filePath(QStringLiteral("out"));
    QDir().mkpath(Source);
    QDir().mkpath(Export);
    for (int i = 0; i < Count; ++i) {
      auto B = TestPicture(W, H, i + 1);
      OptionsOE.DisableErrorMsg = true;
      ASSERT_TRUE(SaveBitmapFile(Source + QStringLiteral("/p%1.png").arg(i, 2, 10, QChar('0')), B.get()));
    }
  }
  // The batch part is installed before the main window is built, then the dialog is opened through
  // its menu item as a user would. The result may be null, so callers assert it before use.
  TAutoForm* OpenDialog() {
    InstallBatchPart();
    MakeShownForm();
    QAction* A = Item("MenuAutomatisation");
    EXPECT_TRUE(A && A->isEnabled());
    if (A) A->trigger();
    return AutoForm();
  }
  // Looks for the pattern in the item data rather than in the caption, which depends on the
  // language. With no match the filter stays as it was.
  void ChoosePngFilter(TAutoForm* D) {
    for (int i = 0; i < D->CmbFilter->count(); ++i)
      if (D->CmbFilter->itemData(i).toString().contains(QStringLiteral("*.png"))) {
        D->CmbFilter->setCurrentIndex(i);
        return;
      }
  }
};

// The folder buttons show the folder glyph, the pattern's button the open-file glyph.
TEST_F(BatchDialogTest, BrowseButtonsShowTheirGlyphs) {
  TAutoForm* D = OpenDialog();
  ASSERT_NE(D, nullptr);
  // Two loose buttons are given their glyphs by the shared helpers and serve as the reference
  // images.
  TSpeedButton Folder, Open;
  SetFolderButton(&Folder, nullptr);
  SetOpenFileButton(&Open, nullptr);
  // Were the two glyphs equal, the comparisons below could not tell a folder button from an
  // open-file button.
  ASSERT_NE(Folder.GlyphImage(0), Open.GlyphImage(0));
  const std::pair<QToolButton*, const TSpeedButton*> Cases[] = {{D->SBSrc, &Folder}, {D->SBExport, &Folder}, {D->SBMotif, &Open}};
  for (const auto& [Button, Expected] : Cases) {
    // The dialog's members are compared as QToolButton, which has no glyph access, so each is cast
    // to its real class first.
    auto* B = qobject_cast<TSpeedButton*>(Button);
    ASSERT_NE(B, nullptr) << Button->objectName().toStdString();
    EXPECT_TRUE(B->text().isEmpty()) << Button->objectName().toStdString();
    EXPECT_EQ(B->NumGlyphs(), 2);
    EXPECT_EQ(B->GlyphImage(0), Expected->GlyphImage(0)) << Button->objectName().toStdString();
  }
}

TEST_F(BatchDialogTest, APageIsLeftOnlyWithFilesAndAnExportFolder) {
  TAutoForm* D = OpenDialog();
  ASSERT_NE(D, nullptr);
  CatchMessageBoxes();
  EXPECT_TRUE(D->isVisible());
  EXPECT_FALSE(D->GoToPage(1));
  ASSERT_EQ(Messages.size(), 1);
  // Only the first line of the store's text is expected; carriage returns are turned into line
  // feeds so that either one ends it.
  EXPECT_EQ(Messages.last(), QString(GetTrDlgBatch1).replace(u'\r', u'\n').split(u'\n').first());
  MakeFolders(3);
  D->EdiDirSrc->setText(Source);
  ChoosePngFilter(D);
  EXPECT_EQ(D->FileListBox->count(), 3);
  // There are files now but still no export folder, so the page is refused with the second
  // message.
  EXPECT_FALSE(D->GoToPage(1));
  EXPECT_EQ(Messages.last(), GetTrDlgBatch2);
  // The same folder warns once, and the page changes all the same.
  D->EdiDossierExport->setText(Source.toUpper() == Source ? Source : Source);
  // The warning is counted relative to this point, since the refusals above have already left
  // messages.
  const int Before = int(Messages.size());
  EXPECT_TRUE(D->GoToPage(1));
  EXPECT_EQ(Messages.size(), Before + 1);
  EXPECT_TRUE(D->GoToPage(0));
  // Leaving page 0 a second time with the same folders must add no message.
  EXPECT_TRUE(D->GoToPage(2));
  EXPECT_EQ(Messages.size(), Before + 1) << "once";
  // The custom selection with nothing selected has no file.
  D->GoToPage(0);
  D->CBSelPerso->setChecked(true);
  EXPECT_FALSE(D->GoToPage(1));
  // Row 1 of the sorted list is p01.png, and RunFiles gives it without its folder.
  D->FileListBox->item(1)->setSelected(true);
  EXPECT_EQ(D->RunFiles(), QStringList{QStringLiteral("p01.png")});
}

TEST_F(BatchDialogTest, TheUnitSetsItsValues) {
  TAutoForm* D = OpenDialog();
  ASSERT_NE(D, nullptr);
  D->ChkRedim->setChecked(true);
  // A value that is no unit's default, so the change of unit visibly overwrites it.
  D->SELargeurImage->SetValue(321);
  // Index 1 is per cent and sets both sizes to 100; index 0 is pixels and sets 800 x 600. What was
  // typed before is lost either way.
  D->CmbUnite->setCurrentIndex(1);
  EXPECT_EQ(D->SELargeurImage->Value(), 100);
  EXPECT_EQ(D->SEHauteurImage->Value(), 100);
  D->CmbUnite->setCurrentIndex(0);
  EXPECT_EQ(D->SELargeurImage->Value(), 800);
  EXPECT_EQ(D->SEHauteurImage->Value(), 600);
  // The export format shows the quality for JPEG, the colour count for the others.
  D->CmbExportFormat->setCurrentIndex(1);
  EXPECT_FALSE(D->CmbNbCouleurs->isHidden());
  EXPECT_TRUE(D->TrbCompress->isHidden());
  D->CmbExportFormat->setCurrentIndex(0);
  EXPECT_TRUE(D->CmbNbCouleurs->isHidden());
}

TEST_F(BatchDialogTest, ARunWritesTheFilesAndReportsThem) {
  TAutoForm* D = OpenDialog();
  ASSERT_NE(D, nullptr);
  CatchMessageBoxes();
  MakeFolders(3);
  // It has a PNG name but no PNG content, so it passes the filter and fails only on loading. Its
  // name sorts after p02.png, which leaves the numbers 0001 to 0003 to the good files.
  QFile Broken(Source + QStringLiteral("/zz.png"));
  ASSERT_TRUE(Broken.open(QIODevice::WriteOnly));
  Broken.write("not a picture");
  Broken.close();
  D->EdiDirSrc->setText(Source);
  ChoosePngFilter(D);
  D->EdiDossierExport->setText(Export);
  D->CmbExportFormat->setCurrentIndex(2);  // BMP
  D->ChkSequence->setChecked(true);
  D->EdiSequence->setText(QStringLiteral("Out"));
  D->ChkRedim->setChecked(true);
  D->CmbUnite->setCurrentIndex(1);
  // At 50 per cent, 120 x 90 becomes 60 x 45, the size checked on the written files.
  D->SELargeurImage->SetValue(50);
  D->SEHauteurImage->SetValue(50);
  D->ChkNegatif->setChecked(true);
  // The last page builds its summary from the current controls on entry, so everything must be set
  // before this call.
  ASSERT_TRUE(D->GoToPage(7));
  EXPECT_TRUE(D->MemRapport->toPlainText().contains(Source)) << "the summary names the source";
  // The summary already announces the output names: the sequence text followed by a four-digit
  // number that starts at 1.
  EXPECT_TRUE(D->MemRapport->toPlainText().contains(QStringLiteral("Out0001.bmp, Out0002.bmp")));
  ASSERT_TRUE(D->BtnAction->isEnabled());
  D->BtnAction->click();
  EXPECT_FALSE(D->EnCours);
  EXPECT_TRUE(D->isVisible());
  const QString Report = D->MemRapport->toPlainText();
  // The exact block is compared, heading and order included, so a file reported twice or out of
  // order would fail.
  EXPECT_TRUE(Report.contains(GetTrLblFilesOk + QStringLiteral(" :\n  - p00.png\n  - p01.png\n  - p02.png")))
      << Report.toStdString();
  EXPECT_TRUE(Report.contains(GetTrLblFilesError + QStringLiteral(" :\n  - zz.png")));
  EXPECT_TRUE(Report.endsWith(GetTrLblbatchSuccess));
  EXPECT_FALSE(D->BtnAction->isEnabled()) << "until the page is entered again";
  // The loop counts from 1, like the sequence, and pads to four digits: Out0001.bmp to
  // Out0003.bmp.
  for (int i = 1; i <= 3; ++i) {
    TBitmap B;
    QString Name = Export + QStringLiteral("/Out%1.bmp").arg(i, 4, 10, QChar('0'));
    OptionsOE.DisableErrorMsg = true;
    ASSERT_TRUE(LoadBitmapFile(Name, &B, QString())) << Name.toStdString();
    EXPECT_EQ(B.Width(), 60);
    EXPECT_EQ(B.Height(), 45);
  }
}

TEST_F(BatchDialogTest, ElevenFailuresListTenNamesAndAnEllipsis) {
  TAutoForm* D = OpenDialog();
  ASSERT_NE(D, nullptr);
  CatchMessageBoxes();
  MakeFolders(1);
  // The eleven names run from x00 to x10. The report may show ten of them, x00 to x09, so x10 is
  // the one replaced by the ellipsis.
  for (int i = 0; i < 11; ++i) {
    QFile Broken(Source + QStringLiteral("/x%1.png").arg(i, 2, 10, QChar('0')));
    ASSERT_TRUE(Broken.open(QIODevice::WriteOnly));
    Broken.write("broken");
  }
  D->EdiDirSrc->setText(Source);
  ChoosePngFilter(D);
  D->EdiDossierExport->setText(Export);
  ASSERT_TRUE(D->GoToPage(7));
  D->BtnAction->click();
  const QString Report = D->MemRapport->toPlainText();
  // The report is cut from the error heading on, so that names listed as successful cannot satisfy
  // the checks below.
  const QString Errors = Report.mid(Report.indexOf(GetTrLblFilesError));
  EXPECT_TRUE(Errors.contains(QStringLiteral("  - x09.png\n  ...\n"))) << Errors.toStdString();
  EXPECT_FALSE(Errors.contains(QStringLiteral("x10.png")));
  EXPECT_TRUE(Report.contains(QStringLiteral("  - p00.png")));
  EXPECT_TRUE(Report.endsWith(GetTrLblbatchSuccess)) << "failed files do not interrupt the run";
}

TEST_F(BatchDialogTest, WhileARunGoesOnTheWindowsStayAndAKeyAsksToStop) {
  TAutoForm* D = OpenDialog();
  ASSERT_NE(D, nullptr);
  CatchMessageBoxes();
  // Every caught question gets Yes, which here means that the run is to stop.
  Answer = mrYes;
  // Forty larger pictures and five filters keep the run going long enough for the timer to act and
  // for the stop to leave files unwritten.
  MakeFolders(40, 400, 300);
  D->EdiDirSrc->setText(Source);
  ChoosePngFilter(D);
  D->EdiDossierExport->setText(Export);
  D->CmbExportFormat->setCurrentIndex(1);
  for (QCheckBox* B : {D->ChkFlou, D->ChkAdoucir, D->ChkContoursNet, D->ChkFlouInt, D->ChkRelief}) B->setChecked(true);
  ASSERT_TRUE(D->GoToPage(7));
  bool Checked = false, MainRefused = false, DialogRefused = false, Running = false;
  // A zero timer fires only when events are processed. Nothing does that between here and the
  // click, so the lambda runs inside the batch. It writes to locals of this test, which are still
  // alive because the click has not returned.
  QTimer::singleShot(0, D, [&] {
    Checked = true;
    Running = IsBatchRunning();
    MainRefused = !Form->FormCloseQuery();
    // The dialog is shown just for the attempt to close it and hidden again before the key goes to
    // the main window.
    D->show();
    DialogRefused = !D->close();
    D->hide();
    // A key on the main window asks the question; Yes stops the run.
    QTest::keyClick(Form.get(), Qt::Key_A);
  });
  D->BtnAction->click();
  // If the run never processed events, the three flags would still hold their initial false and
  // say nothing about closing.
  ASSERT_TRUE(Checked);
  EXPECT_TRUE(Running);
  EXPECT_TRUE(MainRefused);
  EXPECT_TRUE(DialogRefused);
  EXPECT_TRUE(Messages.contains(GetTrDlgBatch5)) << Messages.join(u'|').toStdString();
  EXPECT_TRUE(D->MemRapport->toPlainText().endsWith(GetTrLblBatchInterrupted));
  // Fewer outputs than sources shows that the run really ended early, not just that the report
  // says so.
  EXPECT_LT(QDir(Export).entryList(QDir::Files).size(), 40);
  EXPECT_TRUE(Form->FormCloseQuery()) << "the run is over";
}

TEST_F(BatchDialogTest, ThePicturesShowInOneWindowNamedAfterTheirOutput) {
  TAutoForm* D = OpenDialog();
  ASSERT_NE(D, nullptr);
  CatchMessageBoxes();
  MakeFolders(3);
  D->EdiDirSrc->setText(Source);
  ChoosePngFilter(D);
  D->EdiDossierExport->setText(Export);
  D->CmbExportFormat->setCurrentIndex(2);  // BMP
  D->ChkNegatif->setChecked(true);
  // Windows are counted relative to this number, so documents already open do not matter.
  const size_t Windows = Form->Documents().size();
  TDocument* First = nullptr;
  // The first pass opens the batch window and the second must find the same document again.
  for (int Run = 0; Run < 2; ++Run) {
    SCOPED_TRACE(Run);
    // A finished run leaves BtnAction disabled; going away from page 7 and back enables it for the
    // next pass.
    ASSERT_TRUE(D->GoToPage(0));
    ASSERT_TRUE(D->GoToPage(7));
    ASSERT_TRUE(D->BtnAction->isEnabled());
    D->BtnAction->click();
    TDocument* Doc = D->BatchDocument();
    ASSERT_NE(Doc, nullptr);
    if (Run == 0) First = Doc;
    EXPECT_EQ(Doc, First) << "later runs of a showing reuse its window";
    EXPECT_EQ(Form->Documents().size(), Windows + 1);
    ASSERT_EQ(ActiveDoc()->Document(), Doc);
    // The window shows the last picture written, named after its file, with no undo step.
    const QString Shown = ActiveDoc()->NomFichier();
    EXPECT_TRUE(QFileInfo(Shown).path() == QDir::cleanPath(Export) && Shown.endsWith(QStringLiteral(".bmp")))
        << Shown.toStdString();
    TBitmap Written;
    QString Name = Shown;
    OptionsOE.DisableErrorMsg = true;
    ASSERT_TRUE(LoadBitmapFile(Name, &Written, QString()));
    // Both bitmaps are brought to 24 bits per pixel, since the comparison is with the document's
    // background and not with the file's own format.
    Written.SetPixelFormat(TPixelFormat::pf24bit);
    EXPECT_TRUE(SameBitmaps(Written, *ActiveDoc()->Document()->Background()));
    // The batch replaces the picture without recording it, so undo has nothing to walk and closing
    // has no change to ask about.
    EXPECT_EQ(Doc->UndoList().Count(), 0);
    EXPECT_FALSE(Doc->Modified());
    // A picture of the disk as any opened one: the explorer follows it, Save writes it
    // in place, and the properties read the folder and size of the file.
    EXPECT_TRUE(Doc->IsFileSource());
    const QString Info = ImageInfoText().remove(u'\r');
    EXPECT_FALSE(Info.contains(GetTrLblNoSaved)) << Info.toStdString();
    EXPECT_TRUE(Info.contains(QDir::cleanPath(Export))) << Info.toStdString();
    EXPECT_TRUE(Form->StatusPanels[3]->Text().contains(QFileInfo(Shown).fileName()))
        << Form->StatusPanels[3]->Text().toStdString();
  }
  // Closed by the user, the window is forgotten; the next run opens another.
  ASSERT_TRUE(Form->FermerImage(Form->EnfantActif(), true));
  EXPECT_EQ(D->BatchDocument(), nullptr);
  ASSERT_TRUE(D->GoToPage(0));
  ASSERT_TRUE(D->GoToPage(7));
  D->BtnAction->click();
  EXPECT_NE(D->BatchDocument(), nullptr) << D->MemRapport->toPlainText().toStdString();
  // The closed window is gone and the new one has taken its place, so the count is again one above
  // the start.
  EXPECT_EQ(Form->Documents().size(), Windows + 1);
}

TEST_F(BatchDialogTest, TheTubeAndWatermarkPagesHoldTheirDialogs) {
  TAutoForm* D = OpenDialog();
  ASSERT_NE(D, nullptr);
  CatchMessageBoxes();
  Answer = mrYes;
  ASSERT_NE(D->TubePanel, nullptr);
  ASSERT_NE(D->CopyrightPanel, nullptr);
  EXPECT_EQ(D->TubePanel->objectName(), QStringLiteral("AutoTubeForm"));
  EXPECT_EQ(D->TubePanel->parentWidget()->objectName(), QStringLiteral("TshTube"));
  EXPECT_EQ(D->CopyrightPanel->objectName(), QStringLiteral("AutoCopyrightForm"));
  EXPECT_EQ(D->CopyrightPanel->parentWidget()->objectName(), QStringLiteral("TshCopyright"));
  EXPECT_FALSE(D->CopyrightPanel->isEnabled()) << "until its box is checked";

  MakeFolders(1, 200, 60);
  D->EdiDirSrc->setText(Source);
  ChoosePngFilter(D);
  D->EdiDossierExport->setText(Export);
  D->CmbExportFormat->setCurrentIndex(2);  // BMP
  D->ChkCopyright->setChecked(true);
  EXPECT_TRUE(D->CopyrightPanel->isEnabled());
  // The text is a field, not a literal: the summary shows it as typed, while the run replaces it
  // with the name of the file being written.
  D->CopyrightPanel->EdiCopyright->setText(QStringLiteral("<#ne>"));
  D->CopyrightPanel->CBTxtExt->setChecked(false);
  // Checked with no tube loaded, the tube step does nothing.
  D->ChkTube->setChecked(true);
  ASSERT_TRUE(D->GoToPage(7));
  const QString Summary = D->MemRapport->toPlainText();
  EXPECT_TRUE(Summary.contains(QStringLiteral("- <#ne>"))) << Summary.toStdString();
  // Tab 5 carries the tube page's title, which would head its step in the summary if there were
  // one.
  EXPECT_FALSE(Summary.contains(D->PageControl->tabText(5) + QStringLiteral(" :"))) << "no tube, no tube step";
  // The values and the date are taken before the run and given to the reference drawing, so both
  // sides work from the same input.
  const TCommandValues Values = D->CopyrightPanel->Values();
  const QString Date = WatermarkToday();
  D->BtnAction->click();
  const QString Out = QDir::cleanPath(Export + QStringLiteral("/p00.bmp"));
  TBitmap Written;
  QString Name = Out;
  OptionsOE.DisableErrorMsg = true;
  ASSERT_TRUE(LoadBitmapFile(Name, &Written, QString()));
  // Seed 1 is the one MakeFolders used for p00.png, so this is the source picture before the
  // watermark.
  auto Expected = TestPicture(200, 60, 1);
  // The output path is passed, not the source path, because the field names the written p00.bmp.
  DrawWatermark(Expected.get(), nullptr, WatermarkSettingsOf(Values), Out, Date);
  EXPECT_TRUE(SameBitmaps(*Expected, Written)) << "the band names the file written";

  // Saving the settings gives each panel its own section; the batch's own leaves theirs out.
  D->BtnParams->click();
  // The file is opened after the save click, so it reads what that click has stored.
  const TIniFile Ini(DialogsIniFile);
  EXPECT_EQ(Ini.ReadString(QStringLiteral("AutoCopyrightForm"), QStringLiteral("EdiCopyright"), QString()),
            QStringLiteral("<#ne>"));
  EXPECT_TRUE(Ini.SectionExists(QStringLiteral("AutoTubeForm")));
  // The default is an empty string, so an empty answer means that the batch's section holds no
  // value for the panel's control.
  EXPECT_TRUE(Ini.ReadString(QStringLiteral("AutoForm"), QStringLiteral("EdiCopyright"), QString()).isEmpty());
  EXPECT_TRUE(Ini.ReadString(QStringLiteral("AutoForm"), QStringLiteral("CmbMode"), QString()).isEmpty());
  EXPECT_EQ(Ini.ReadString(QStringLiteral("AutoForm"), QStringLiteral("ChkCopyright"), QString()), QStringLiteral("1"));
}

TEST_F(BatchDialogTest, StoredFoldersAndPatternComeBackOnlyWhenTheyExist) {
  TAutoForm* D = OpenDialog();
  ASSERT_NE(D, nullptr);
  // Stored settings are read when the dialog is shown. It is hidden first, so that the later
  // show() reads the file written below.
  D->hide();
  MakeFolders(1);
  {
    TIniFile Ini(DialogsIniFile);
    // Neither this folder nor the pattern file gone.png is ever created; only the export folder
    // exists.
    Ini.WriteString(QStringLiteral("AutoForm"), QStringLiteral("EdiDirSrc"), Dir.filePath(QStringLiteral("gone")));
    Ini.WriteString(QStringLiteral("AutoForm"), QStringLiteral("EdiDossierExport"), Export);
    Ini.WriteString(QStringLiteral("AutoForm"), QStringLiteral("EdiMotif"), Dir.filePath(QStringLiteral("gone.png")));
    // The values must be on disk before show(), as the dialog reads the file through an object of
    // its own.
    Ini.UpdateFile();
  }
  D->EdiDirSrc->setText(Source);
  D->show();
  EXPECT_EQ(D->EdiDirSrc->text(), Source) << "a folder that is gone leaves the edit as it was";
  EXPECT_EQ(D->EdiDossierExport->text(), Export);
  EXPECT_TRUE(D->EdiMotif->text().isEmpty());
}

// A settings file as the dialog has always written it: its keys come back into the
// controls, and the run's steps are the records those controls are bound to, in the
// chain's order, with the stored values.
TEST_F(BatchDialogTest, StoredSettingsGiveEachStepItsRecordAndValues) {
  TAutoForm* D = OpenDialog();
  ASSERT_NE(D, nullptr);
  D->hide();
  // Gamma and brightness have no check box among these keys, yet they give the AutoReglage step.
  // The radio buttons come in pairs, the chosen one set to 1 and the default one to 0.
  const std::pair<const char*, const char*> Keys[] = {
      {"ChkRedim", "1"},          {"CmbUnite", "1"},          {"SELargeurImage", "50"},  {"SEHauteurImage", "40"},
      {"ChkRedimProportions", "0"}, {"TrbGamma", "14"},       {"CmbCoucheGam", "2"},     {"TrbLuminosite", "-20"},
      {"ChkFiltre", "1"},         {"TrbOpaciteFiltre", "5"},  {"ColorEditFiltre", "#0000FF"}, {"ChkBruit", "1"},
      {"ChkAutoLevels", "1"},     {"ChkCadre", "1"},          {"SELargeurCadre", "9"},   {"ChkExterieur", "1"},
      {"ChkZoneTravail", "1"},    {"SELargeurZone", "300"},   {"ChkOmbre", "1"},         {"SELargeurOmbre", "12"},
      {"$Var0", "2"},             {"ChkRotation", "1"},       {"RdbRotation3", "1"},     {"RdbRotation1", "0"},
      {"ChkSymetrie", "1"},       {"RdbSymetrie2", "1"},      {"RdbSymetrie1", "0"},     {"ChkDpi", "1"},
      {"SEDpi", "300"}};
  {
    TIniFile Ini(DialogsIniFile);
    for (const auto& [Key, Value] : Keys)
      Ini.WriteString(QStringLiteral("AutoForm"), QString::fromLatin1(Key), QString::fromLatin1(Value));
    Ini.UpdateFile();
  }
  D->show();
  // The settings are taken from the controls after loading, so this covers both the reading of the
  // file and the building of the steps.
  const TBatchSettings S = D->Settings();
  const auto Item = [](const TBatchStep& Step) { return Step.Item.toStdString(); };
  std::vector<std::string> Items;
  for (const TBatchStep& Step : S.Steps) Items.push_back(Item(Step));
  const std::vector<std::string> Expected = {"AutoRedim",     "AutoReglage", "AutoFiltreColore",   "MenuFiltreBruit",
                                             "AutoNiveaux",   "AutoCadre",   "AutoZoneTravail",    "MenuImageRot180_1",
                                             "MenuImageSymVerti1", "AutoDpi"};
  // Order matters as much as content, and the checks below index the steps by their place in this
  // list.
  ASSERT_EQ(Items, Expected);
  const auto Value = [&](int Step, const char* Name) { return S.Steps[size_t(Step)].Values.Get(Name); };
  EXPECT_EQ(Value(0, "Unit"), 1);
  EXPECT_EQ(Value(0, "Width"), 50);
  EXPECT_EQ(Value(0, "Height"), 40);
  EXPECT_EQ(Value(0, "Proportions"), 0);
  // Optimise and, further down, Contrast are not in the stored keys, so they show the controls'
  // own defaults.
  EXPECT_EQ(Value(0, "Optimise"), 1);
  EXPECT_EQ(Value(1, "Gamma"), 14);
  EXPECT_EQ(Value(1, "GammaChannel"), 2);
  EXPECT_EQ(Value(1, "Brightness"), -20);
  EXPECT_EQ(Value(1, "Contrast"), 0);
  EXPECT_EQ(Value(2, "Opacity"), 5) << "the batch's filter goes below the menu's least";
  // The stored #0000FF is in web order, red first, and so means pure blue. A TColor keeps red in
  // its lowest byte, where the same digits read as a plain number would be red.
  EXPECT_EQ(TColor(Value(2, "Color")), RGB(0, 0, 255));
  EXPECT_EQ(Value(3, "Amount"), 15);
  EXPECT_EQ(Value(3, "Uniform"), 1);
  EXPECT_EQ(Value(5, "Width"), 9);
  EXPECT_EQ(Value(5, "Outside"), 1);
  EXPECT_EQ(Value(6, "Width"), 300);
  EXPECT_EQ(Value(6, "Shadow"), 1);
  EXPECT_EQ(Value(6, "ShadowWidth"), 12);
  // The value comes from the key $Var0, which belongs to no named control.
  EXPECT_EQ(Value(6, "Position"), 2) << "the anchor of the custom value";
  EXPECT_EQ(Value(9, "Resolution"), 300);

  // The bars keep the ranges the file's numbers mean.
  EXPECT_EQ(D->TrbGamma->minimum(), 1);
  EXPECT_EQ(D->TrbGamma->maximum(), 30);
  EXPECT_EQ(D->TrbOpaciteFiltre->minimum(), 0);
  // Back in pixels, the size takes the fit's defaults.
  D->CmbUnite->setCurrentIndex(0);
  // The change from per cent to pixels discards the stored 50 x 40.
  EXPECT_EQ(D->SELargeurImage->Value(), FitWidth);
  EXPECT_EQ(D->SEHauteurImage->Value(), FitHeight);
}

// Each box of the filter page, checked alone, makes one step: the menu's own record (the
// noise at 15 % uniform), or the batch's automatic corrections.
TEST_F(BatchDialogTest, EachFilterBoxMakesTheStepOfItsRecord) {
  TAutoForm* D = OpenDialog();
  ASSERT_NE(D, nullptr);
  D->hide();
  // The search is recursive and also clears boxes that are checked by default, so that each box
  // tested below is the only source of a step.
  for (QCheckBox* B : D->findChildren<QCheckBox*>()) B->setChecked(false);
  const struct {
    QCheckBox* Box;
    const char* Item;
  } Boxes[] = {{D->ChkAdoucir, "MenuFiltreAdoucir"},         {D->ChkDurcir, "MenuFiltreDurcir"},
               {D->ChkFlou, "MenuFiltreFlou"},               {D->ChkRelief, "MenuFiltreRelief2"},
               {D->ChkBruit, "MenuFiltreBruit"},             {D->ChkScanlines, "MenuLignes1"},
               {D->ChkFlouInt, "MenuFiltreFlouInt"},         {D->ChkContoursNet, "MenuFiltreContoursNet"},
               {D->ChkNegatif, "MenuReglageNegatif"},        {D->ChkAutoLevels, "AutoNiveaux"},
               {D->ChkAutoCtr, "AutoContraste"},             {D->ChkSepia, "MenuFiltreTeinteSepia"}};
  for (const auto& B : Boxes) {
    SCOPED_TRACE(B.Item);
    B.Box->setChecked(true);
    const TBatchSettings S = D->Settings();
    // Unchecked before the assertions, so the next row again starts with no box set.
    B.Box->setChecked(false);
    ASSERT_EQ(S.Steps.size(), 1u);
    EXPECT_EQ(S.Steps[0].Item, QLatin1String(B.Item));
    const TCommandRecord* R = FindCommand(S.Steps[0].Item);
    ASSERT_NE(R, nullptr) << "a registered record";
    // The step must carry one value for each parameter of its record, with none left out.
    EXPECT_EQ(S.Steps[0].Values.Count(), int(R->Params.size()));
  }
  D->ChkBruit->setChecked(true);
  const TBatchSettings Noise = D->Settings();
  ASSERT_EQ(Noise.Steps.size(), 1u);
  EXPECT_EQ(Noise.Steps[0].Values.GetInt("Amount"), 15);
  EXPECT_EQ(Noise.Steps[0].Values.GetInt("Uniform"), 1);
}

}  // namespace

namespace {

// Adds nothing to the fixture; the new name only puts the tests below in a suite of their own.
class BatchDialogMore : public BatchDialogTest {};

TEST_F(BatchDialogMore, TheWindowEndsOnTheLastFileOfTheList) {
  TAutoForm* D = OpenDialog();
  ASSERT_NE(D, nullptr);
  CatchMessageBoxes();
  // Large pictures first, a small one last: the workers finish the last file of the list
  // well before the others.
  Source = Dir.filePath(QStringLiteral("src"));
  Export = Dir.filePath(QStringLiteral("out"));
  QDir().mkpath(Source);
  QDir().mkpath(Export);
  OptionsOE.DisableErrorMsg = true;
  // Five pictures of 700 x 500 precede one of 30 x 20, and the names p0 to p4 and p9 keep the
  // small one last in the list.
  for (int i = 0; i < 5; ++i)
    ASSERT_TRUE(SaveBitmapFile(Source + QStringLiteral("/p%1.png").arg(i), TestPicture(700, 500, i + 1).get()));
  ASSERT_TRUE(SaveBitmapFile(Source + QStringLiteral("/p9.png"), TestPicture(30, 20, 9).get()));
  D->EdiDirSrc->setText(Source);
  ChoosePngFilter(D);
  D->EdiDossierExport->setText(Export);
  D->CmbExportFormat->setCurrentIndex(2);  // BMP
  // The filters lengthen the work on the large pictures and so widen the gap to the small one.
  for (QCheckBox* B : {D->ChkFlouInt, D->ChkContoursNet, D->ChkAdoucir}) B->setChecked(true);
  ASSERT_TRUE(D->GoToPage(7));
  D->BtnAction->click();
  ASSERT_TRUE(D->MemRapport->toPlainText().endsWith(GetTrLblbatchSuccess)) << D->MemRapport->toPlainText().toStdString();
  ASSERT_NE(D->BatchDocument(), nullptr);
  ASSERT_EQ(ActiveDoc()->Document(), D->BatchDocument());
  // The window follows the order of the list, not the order in which the workers finish, so p9 has
  // to be the picture left showing.
  EXPECT_EQ(ActiveDoc()->NomFichier(), QDir::cleanPath(Export + QStringLiteral("/p9.bmp")));
  TBitmap Written;
  QString Name = Export + QStringLiteral("/p9.bmp");
  ASSERT_TRUE(LoadBitmapFile(Name, &Written, QString()));
  Written.SetPixelFormat(TPixelFormat::pf24bit);
  EXPECT_TRUE(SameBitmaps(Written, *ActiveDoc()->Document()->Background()));
}

TEST_F(BatchDialogMore, TheSummaryNamesThePixelsOfWidthsAndSizes) {
  TAutoForm* D = OpenDialog();
  ASSERT_NE(D, nullptr);
  CatchMessageBoxes();
  MakeFolders(2);
  D->EdiDirSrc->setText(Source);
  ChoosePngFilter(D);
  D->EdiDossierExport->setText(Export);
  D->ChkRedim->setChecked(true);
  // No unit is chosen in this test, so the sizes are in pixels and appear as 640 x 480 in the
  // summary.
  D->SELargeurImage->SetValue(640);
  D->SEHauteurImage->SetValue(480);
  D->ChkCadre->setChecked(true);
  D->ChkZoneTravail->setChecked(true);
  D->SELargeurZone->SetValue(700);
  D->SEHauteurZone->SetValue(500);
  D->ChkOmbre->setChecked(true);
  D->SELargeurOmbre->SetValue(5);
  // One pixel takes the singular and fifteen the plural, which covers both wordings of the unit.
  const struct {
    int Frame;
    const char* Line;
  } Frames[] = {{1, "- Largeur : 1 pixel"}, {15, "- Largeur : 15 pixels"}};
  for (const auto& F : Frames) {
    SCOPED_TRACE(F.Frame);
    D->SELargeurCadre->SetValue(F.Frame);
    // Page 7 has to be left and entered again for the summary to take up the new frame width.
    ASSERT_TRUE(D->GoToPage(0));
    ASSERT_TRUE(D->GoToPage(7));
    // Split into lines so that a whole line must match; as a mere substring, "1 pixel" would also
    // be found in "1 pixels".
    const QStringList Lines = D->MemRapport->toPlainText().split(u'\n');
    EXPECT_TRUE(Lines.contains(QStringLiteral("- 640 x 480 pixels"))) << Lines.join(u'|').toStdString();
    EXPECT_TRUE(Lines.contains(QString::fromUtf8(F.Line))) << Lines.join(u'|').toStdString();
    EXPECT_TRUE(Lines.contains(QStringLiteral("- 700 x 500 pixels"))) << Lines.join(u'|').toStdString();
    EXPECT_TRUE(Lines.contains(QStringLiteral("- ") + D->ChkOmbre->text() + QStringLiteral(" : 5 pixels")))
        << Lines.join(u'|').toStdString();
  }
}

TEST_F(BatchDialogMore, ClosingKeepsThePositionButNotTheValues) {
  TAutoForm* D = OpenDialog();
  ASSERT_NE(D, nullptr);
  D->move(123, 77);
  ASSERT_EQ(D->pos(), QPoint(123, 77));
  // A changed value that is not saved, to show that closing does not store it.
  D->ChkNegatif->setChecked(true);
  D->BtnFermer->click();
  ASSERT_TRUE(D->isHidden());
  {
    // Opened after the dialog has closed, and in its own block so that it is gone before the
    // dialog is shown again.
    const TIniFile Ini(DialogsIniFile);
    EXPECT_EQ(Ini.ReadString(QStringLiteral("AutoForm"), QStringLiteral("$Left"), QString()), QStringLiteral("123"));
    EXPECT_EQ(Ini.ReadString(QStringLiteral("AutoForm"), QStringLiteral("$Top"), QString()), QStringLiteral("77"));
    EXPECT_TRUE(Ini.ReadString(QStringLiteral("AutoForm"), QStringLiteral("ChkNegatif"), QString()).isEmpty())
        << "values only by the save button";
  }
  // Moved meanwhile, the dialog comes back where it was closed.
  D->move(10, 10);
  Item("MenuAutomatisation")->trigger();
  ASSERT_TRUE(D->isVisible());
  EXPECT_EQ(D->pos(), QPoint(123, 77));
}

// Every caption of the batch dialog's own controls is found by the name of its text of the
// store (a finder that answers each name with a marker shows them all), none by its French
// wording; read-outs and the file lists show values.
TEST_F(BatchDialogMore, EveryCaptionIsNamedInTheTextStore) {
  TAutoForm* D = OpenDialog();
  ASSERT_NE(D, nullptr);
  // Turns a name into a visible tag: GetTrLblPct becomes <<GetTrLblPct>>.
  const auto Marker = [](const QString& Id) { return QStringLiteral("<<%1>>").arg(Id); };
  // The finder is shared by the whole program and holds a reference to the local Marker, so it has
  // to be removed before this test returns.
  SetStoreTextFinder([&Marker](const char* Id, const QString&) { return Marker(QString::fromUtf8(Id)); });
  // The captions were set when the dialog was built, so they are translated once more to pass
  // through the finder.
  TranslateDesignedTexts(D);
  // Controls whose text is a value, a list filled at run time or a sample; they would never show a
  // marker.
  const QSet<QString> Values{QStringLiteral("LblLuminosite"), QStringLiteral("LblContraste"),
                             QStringLiteral("LblSaturation"), QStringLiteral("LblGamma"),
                             QStringLiteral("LblOpaciteFiltre"), QStringLiteral("LblCompress"),
                             QStringLiteral("LblExemple"), QStringLiteral("CmbFilter"),
                             QStringLiteral("CmbExportFormat"), QStringLiteral("SBFiltre"),
                             QStringLiteral("SBMotif2")};
  QStringList Own;
  // Collects each text that is not a marker beginning with Get, together with its control's name.
  // Empty texts are skipped, as they have no caption to translate.
  const auto Check = [&](const QWidget* W, const QString& Text) {
    if (!Text.isEmpty() && !(Text.startsWith(QStringLiteral("<<Get")) && Text.endsWith(QStringLiteral(">>"))))
      Own << W->objectName() + QStringLiteral(": ") + Text;
  };
  Check(D, D->windowTitle());
  for (QWidget* W : D->findChildren<QWidget*>()) {
    // The embedded panels are dialogs of their own.
    if (Values.contains(W->objectName()) || D->TubePanel->isAncestorOf(W) || D->CopyrightPanel->isAncestorOf(W) ||
        W == D->TubePanel || W == D->CopyrightPanel)
      continue;
    if (auto* L = qobject_cast<QLabel*>(W))
      Check(W, L->text());
    else if (auto* B = qobject_cast<QAbstractButton*>(W))
      Check(W, B->text());
    else if (auto* C = qobject_cast<QComboBox*>(W); C && !C->isEditable())
      for (int I = 0; I < C->count(); ++I) Check(W, C->itemText(I));
    else if (auto* T = qobject_cast<QTabWidget*>(W))
      for (int I = 0; I < T->count(); ++I) Check(W, T->tabText(I));
  }
  SetStoreTextFinder({});
  // Comparing with an empty list, rather than testing isEmpty(), makes a failure print the
  // captions at fault.
  EXPECT_EQ(Own, QStringList());
  // A few by name: the window, a channel list, the colour counts and the closing button.
  EXPECT_EQ(D->windowTitle(), Marker(QStringLiteral("GetTrMnuBatch")));
  // Resetting the finder does not translate the dialog again, so the controls still show their
  // markers here.
  EXPECT_EQ(D->CmbCoucheGam->itemText(6), Marker(QStringLiteral("GetTrLblChannelYellow")));
  EXPECT_EQ(D->CmbNbCouleurs->itemText(4), Marker(QStringLiteral("GetTrLblMonoDithering")));
  EXPECT_EQ(D->CmbUnite->itemText(1), Marker(QStringLiteral("GetTrLblPct")));
  EXPECT_EQ(D->BtnFermer->text(), Marker(QStringLiteral("GetTrBtnCancel")));
  EXPECT_EQ(D->ChkSymetrie->text(), Marker(QStringLiteral("GetTrLblSymmetry")));
}

}  // namespace

// The animated GIF dialog: entries and delays per layer, the exclusive combining modes,
// the export (written, cancelled, failing) and the preview in a private folder.
#include "dialogs/document/GifAnim.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "../geometry/GeomFixture.h"
#include "controls/LibLang.h"
#include "controls/Spin2.h"
#include "files/BmpExtOE.h"
#include "files/BmpOE2.h"
#include "platform/GifImage.h"
#include "support/FileFaults.h"

namespace {

using geomtest::GeomFixture;

// Fixture with an 8 x 6 background and two layers, so the dialog shows three entries: 0 for all
// layers, 1 for "a" and 2 for "b", each number matching its layer index. The form's two ways out,
// opening a page and asking for a file name, are replaced by recorders, so a click on a button
// runs to its end without a browser or a file dialog.
class GifAnimTest : public GeomFixture {
 protected:
  // Borrowed pointer: CreateFormOnce makes the form and DestroyOwnedForms ends it, so a test must
  // not delete it.
  TGifAnimForm* Form = nullptr;
  // Pages handed to OpenPage, in order; an empty list shows that no preview was opened.
  QStringList Opened;
  QString Proposed;
  // What the replaced file dialog returns; empty stands for a cancel. It is read at the moment of
  // the question, so a test may set it before or after Open.
  QString Answer;

  void SetUp() override {
    GeomFixture::SetUp();
    MakeBackground(8, 6);
    Doc.AddLayer(4, 4, RGB(255, 0, 0), TPoint(1, 1), 100, QStringLiteral("a"));
    Doc.AddLayer(4, 3, RGB(0, 0, 255), TPoint(2, 2), 100, QStringLiteral("b"));
  }
  void TearDown() override {
    // Pointer is still null when a test ended before creating the form. The form goes before the
    // base fixture, whose objects it was handed.
    if (Form) Form->hide();
    DestroyOwnedForms();
    GeomFixture::TearDown();
  }
  // May be called twice in one test: the form is created only once, so a second call shows the
  // same object with the state it kept. The callbacks are set before the showing.
  void Open() {
    CreateFormOnce(GifAnimForm());
    Form = GifAnimForm();
    Form->OpenPage = [this](const QString& F) {
      Opened << F;
      return true;
    };
    Form->AskFileName = [this](const QString& P, const QString&, const QString&) {
      Proposed = P;
      return Answer;
    };
    Hand(Form);
    Form->show();
  }
  // Calls the handler itself, so the choice takes effect whichever of the combo box's signals the
  // form listens to.
  void Select(int Entry) {
    Form->CmbImages->setCurrentIndex(Entry);
    Form->CmbImagesChange();
  }
  std::vector<int> Delays() const { return Form->EntryDelays(); }
};

TEST_F(GifAnimTest, ShowListsTheLayersWithTheirDelays) {
  Open();
  ASSERT_EQ(Form->CmbImages->count(), 3);
  EXPECT_EQ(Form->CmbImages->itemText(0), OeAll);
  EXPECT_EQ(Form->CmbImages->itemText(1), QStringLiteral("1 : a"));
  EXPECT_EQ(Form->CmbImages->itemText(2), QStringLiteral("2 : b"));
  EXPECT_EQ(Delays(), (std::vector<int>{100, 100, 100}));
  EXPECT_EQ(Form->SEDelai->Value(), 100);
  EXPECT_FALSE(Form->LblDelai->isVisible());
  EXPECT_TRUE(Form->CBTransp->isEnabled());
  EXPECT_EQ(Form->DialogMode, TMainDialogMode::dmModal);
}

TEST_F(GifAnimTest, AColourLayerTurnsTransparencyOff) {
  Doc.AddLayerColor(clLime, 50, false, QStringLiteral("c"));
  CreateFormOnce(GifAnimForm());
  // Ticked on the still hidden form, so the showing has to clear the box as well as disable it; a
  // box that was never ticked would prove nothing.
  GifAnimForm()->CBTransp->setChecked(true);
  Open();
  EXPECT_FALSE(Form->CBTransp->isEnabled());
  EXPECT_FALSE(Form->CBTransp->isChecked());
}

TEST_F(GifAnimTest, DelayGoesToAllEntriesOrToTheSelectedOne) {
  Open();
  Form->SEDelai->SetValue(40);
  // With entry 0 selected one value goes to the whole list; with entry 2 selected, further down,
  // only the third number changes and {40, 40, 40} becomes {40, 40, 0}.
  EXPECT_EQ(Delays(), (std::vector<int>{40, 40, 40}));
  Select(2);
  EXPECT_EQ(Doc.LayerIndex(), 2) << "the entry's layer becomes current";
  EXPECT_TRUE(Form->LblDelai->isVisible());
  Form->SEDelai->SetValue(0);
  EXPECT_EQ(Delays(), (std::vector<int>{40, 40, 0}));
  // The field goes from 0 to 40 here because the entry's own delay is loaded, not because somebody
  // typed it; the list must come through unchanged.
  Select(1);
  EXPECT_EQ(Form->SEDelai->Value(), 40);
  EXPECT_EQ(Delays(), (std::vector<int>{40, 40, 0})) << "showing an entry's delay changes nothing";
  Select(0);
  EXPECT_EQ(Doc.LayerIndex(), 0);
  EXPECT_FALSE(Form->LblDelai->isVisible());
}

TEST_F(GifAnimTest, DelaysAreRememberedByPositionAcrossOpenings) {
  Open();
  Select(1);
  Form->SEDelai->SetValue(15);
  Form->hide();
  // Same form object shown again: the 15 is still at position 1, while the field reads 100 because
  // entry 0 is selected anew.
  Open();
  EXPECT_EQ(Delays(), (std::vector<int>{100, 15, 100}));
  EXPECT_EQ(Form->SEDelai->Value(), 100);
}

TEST_F(GifAnimTest, TransparencyAndRestoreBackgroundExcludeEachOther) {
  Open();
  // A click toggles, so the first expectation also shows that the box started unticked. The
  // exclusion is then tried in both directions.
  Form->CBrestoreBkg->click();
  EXPECT_TRUE(Form->CBrestoreBkg->isChecked());
  Form->CBTransp->click();
  EXPECT_TRUE(Form->CBTransp->isChecked());
  EXPECT_FALSE(Form->CBrestoreBkg->isChecked());
  Form->CBrestoreBkg->click();
  EXPECT_FALSE(Form->CBTransp->isChecked());
}

TEST_F(GifAnimTest, ExportWritesTheFramesWithTheirDelays) {
  Fake->Document()->SetFileName(QStringLiteral("/photos/vacances.png"));
  Answer = Dir.filePath(QStringLiteral("out.gif"));
  Open();
  // All entries get 35, then entry 2 gets 0, which leaves {35, 35, 0}. Entry 0 makes no frame and
  // a zero delay makes none either, so a single frame remains, that of layer "a".
  Form->SEDelai->SetValue(35);
  Select(2);
  Form->SEDelai->SetValue(0);
  Form->BOk->click();
  EXPECT_EQ(Proposed, QStringLiteral("vacances.gif"));
  EXPECT_FALSE(Form->isVisible());
  EXPECT_EQ(Fake->Busy, 0);
  TGIFImage Gif;
  Gif.LoadFromFile(Answer);
  ASSERT_EQ(Gif.Images.size(), 1u);
  const TGIFExtension* G = Gif.Images[0].GraphicControl();
  ASSERT_NE(G, nullptr);
  // In a GIF graphic control block the delay follows the flags byte, low byte first, in hundredths
  // of a second; 35 fits in that low byte.
  EXPECT_EQ(static_cast<uint8_t>(G->Blocks[0][1]), 35);
  // Cumulative: the blue layer (no frame of its own) is not in the red layer's frame.
  TBitmap Frame;
  Gif.FrameToBitmap(0, Frame);
  // The red layer covers (1..4, 1..4) and the blue one (2..5, 2..4). Point (2, 2) lies in both and
  // would be blue if the upper layer had been drawn; (5, 4) belongs to the blue layer alone.
  EXPECT_EQ(GetBitmapPixel(Frame, 2, 2), RGB(255, 0, 0));
  EXPECT_NE(GetBitmapPixel(Frame, 5, 4), RGB(0, 0, 255));
  EXPECT_FALSE(HasUndoCall()) << "the image does not change";
}

TEST_F(GifAnimTest, AllDelaysZeroGiveTheFirstLayerOneFrame) {
  Answer = Dir.filePath(QStringLiteral("one.gif"));
  Open();
  // No entry is left with a delay that earns a frame, yet the file must hold one; it is written
  // with 100 instead of the 0 in the field.
  Form->SEDelai->SetValue(0);
  Form->BOk->click();
  EXPECT_TRUE(Proposed.isEmpty()) << "an untitled image proposes no name";
  TGIFImage Gif;
  Gif.LoadFromFile(Answer);
  ASSERT_EQ(Gif.Images.size(), 1u);
  EXPECT_EQ(static_cast<uint8_t>(Gif.Images[0].GraphicControl()->Blocks[0][1]), 100);
}

TEST_F(GifAnimTest, TheSaveDialogOffersGifFilesUnderTheProposedName) {
  struct TCase {
    QString Document, Selected;
  } Cases[] = {{QStringLiteral("/photos/vacances.png"), QStringLiteral("vacances.gif")}, {QString(), QString()}};
  // Open is not used here, because it replaces AskFileName and the form's own save dialog would
  // never be reached.
  for (const TCase& C : Cases) {
    Fake->Document()->SetFileName(C.Document);
    CreateFormOnce(GifAnimForm());
    Form = GifAnimForm();
    QStringList Filters;
    QString Selected = QStringLiteral("?");
    // Runs in place of the real dialog: it notes what the user would have seen, then returns false
    // for a cancel.
    FileDialogRunner = [&](QFileDialog& D) {
      Filters = D.nameFilters();
      Selected = D.selectedFiles().isEmpty() ? QString() : QFileInfo(D.selectedFiles()[0]).fileName();
      return false;
    };
    Hand(Form);
    Form->show();
    Form->BOk->click();
    // The runner refers to locals of this loop, so it is taken out before they end, and before the
    // ASSERT below can leave the function.
    ResetFileDialogRunner();
    ASSERT_FALSE(Filters.isEmpty());
    EXPECT_TRUE(Filters[0].contains(QStringLiteral("*.gif"))) << Filters[0].toStdString();
    // For the untitled image only the filter is checked, not the selection.
    if (!C.Selected.isEmpty()) {
      EXPECT_EQ(Selected, C.Selected);
    }
    EXPECT_TRUE(Form->isVisible()) << "cancelled: the dialog stays";
    Form->hide();
  }
}

TEST_F(GifAnimTest, CancelledSaveDialogKeepsTheDialogOpen) {
  Answer.clear();
  Open();
  Form->BOk->click();
  EXPECT_TRUE(Form->isVisible());
  EXPECT_EQ(QDir(Dir.path()).entryList({QStringLiteral("*.gif")}, QDir::Files).size(), 0);
}

TEST_F(GifAnimTest, AFailedExportSaysSoAndLeavesTheBusyState) {
  // The folder is never created, so the file cannot be opened for writing. The busy count must
  // return to 0 on this path too.
  Answer = Dir.filePath(QStringLiteral("missing-folder/out.gif"));
  Open();
  Form->BOk->click();
  EXPECT_EQ(Fake->Busy, 0);
  QString Expected = LibOeMsgErrorSaving;
  Expected.replace(QStringLiteral("%s"), Answer);
  EXPECT_EQ(Messages, QStringList{Expected});
}

TEST_F(GifAnimTest, AnEmptyDelayFieldIsRefused) {
  // A usable name, so that an export which ignored the empty field would really leave a file for
  // the check below to find.
  Answer = Dir.filePath(QStringLiteral("never.gif"));
  Open();
  Form->SEDelai->setText(QString());
  Form->BApercu->click();
  Form->BOk->click();
  // One message for each button: preview and export both check the field.
  EXPECT_EQ(Messages.size(), 2);
  EXPECT_TRUE(Opened.isEmpty());
  EXPECT_FALSE(QFile::exists(Answer));
  EXPECT_TRUE(Form->isVisible());
}

TEST_F(GifAnimTest, PreviewLivesInAPrivateFolderGoneWhenTheDialogHides) {
  Open();
  // Holds the characters HTML reserves and an accented letter, so the page shows both its escaping
  // and its UTF-8 encoding.
  Form->setWindowTitle(QStringLiteral("Gif <animé> & co"));
  Form->CBTransp->click();
  Form->BApercu->click();
  EXPECT_EQ(Fake->Busy, 0);
  ASSERT_EQ(Opened.size(), 1);
  const QFileInfo Page(Opened[0]);
  const QString Folder = Page.absolutePath();
  EXPECT_EQ(Folder, QFileInfo(Form->PreviewFolder()).absoluteFilePath());
  EXPECT_EQ(QFileInfo(Folder).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther), 0)
      << "only the user reads the folder";
  QFile F(Opened[0]);
  ASSERT_TRUE(F.open(QIODevice::ReadOnly));
  const QString Html = QString::fromUtf8(F.readAll());
  EXPECT_TRUE(Html.contains(QStringLiteral("<title>Gif &lt;animé&gt; &amp; co</title>")));
  EXPECT_TRUE(Html.contains(QStringLiteral("<img src=\"GIFTest-Glimmerwork.gif\" width=\"8\" height=\"6\">")));
  EXPECT_TRUE(Html.contains(QStringLiteral("background=\"BrushTest-Glimmerwork.gif\""))) << "transparent frames";
  EXPECT_TRUE(Html.contains(QStringLiteral("Web 216 couleurs / Diffusion / Boucler / Transparence")));
  EXPECT_TRUE(QFile::exists(QDir(Folder).filePath(QStringLiteral("GIFTest-Glimmerwork.gif"))));
  EXPECT_TRUE(QFile::exists(QDir(Folder).filePath(QStringLiteral("BrushTest-Glimmerwork.gif"))));
  // A second preview of the same opening reuses the folder; hiding removes it.
  Form->BApercu->click();
  EXPECT_EQ(QFileInfo(Opened[1]).absolutePath(), Folder);
  Form->hide();
  EXPECT_FALSE(QFileInfo::exists(Folder));
}

TEST_F(GifAnimTest, APreviewThatCannotBeWrittenSaysSoAndOpensNothing) {
  Open();
  {
    // The fault lasts for this block only, so nothing outside the preview is disturbed.
    gwtest::TFileFaults Faults(gwtest::TFileFault::WriteError);
    Form->BApercu->click();
  }
  EXPECT_EQ(Fake->Busy, 0);
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_TRUE(Messages[0].contains(QStringLiteral("GIFTest-Glimmerwork.gif")));
  EXPECT_TRUE(Opened.isEmpty());
  EXPECT_TRUE(Form->isVisible());
}

TEST_F(GifAnimTest, AnExportOverAFileThatFailsHalfWayKeepsTheOldFile) {
  Answer = Dir.filePath(QStringLiteral("old.gif"));
  {
    // Closed at the end of the block, so the old content is on disk before the export begins.
    QFile F(Answer);
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    F.write("old picture");
  }
  Open();
  {
    gwtest::TFileFaults Faults(gwtest::TFileFault::DiskFull, 100);
    Form->BOk->click();
  }
  EXPECT_EQ(Messages.size(), 1);
  QFile F(Answer);
  ASSERT_TRUE(F.open(QIODevice::ReadOnly));
  // The whole content is compared: a file emptied or partly overwritten before the failure would
  // differ.
  EXPECT_EQ(F.readAll(), QByteArray("old picture"));
}

}  // namespace

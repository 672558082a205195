// The image properties box: real Exif lines from a JPEG written with metadata, the
// comment tab and its editing, and the exported text.
#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include "dialogs/files/FilesFixture.h"
#include "dialogs/files/Prop.h"
#include "files/FreeMetadata.h"

using namespace filestest;

namespace {

// Three paragraphs parted by an empty line, with \r as the line end. The ampersand in the name is
// there on purpose, because Qt labels may take it as a shortcut mark.
const QString Infos = QStringLiteral(
    "Nom de l'image : R&D.jpg\rDossier : /pictures\rDimensions : 32 x 24 pixels\rNombre de couleurs : 5\r\r"
    "Taille du fichier : 2 Ko\rDate : today\r\rTaille en mémoire : 3 Ko\r");

// Works on the form returned by PropForm(), which the fixture doesn't own. What a test hangs on it
// must be taken off in TearDown.
class PropTest : public FilesFixture {
 protected:
  TPropForm* Form = nullptr;
  void SetUp() override {
    FilesFixture::SetUp();
    CreateFormOnce(PropForm());
    Form = PropForm();
    // As the File menu opens it: over the window's roles.
    Form->SetContext(ServicesRoles(Fake.get()));
  }
  void TearDown() override {
    Form->hide();
    // The handler set by a test captures that test's local variables by reference, so it must not
    // outlive the test.
    Form->OnCommentSaved = nullptr;
    ResetFileDialogRunner();
    FilesFixture::TearDown();
  }
};

}  // namespace

TEST_F(PropTest, JpegWithExifShowsItsTagsFromTheFile) {
  ASSERT_TRUE(BindFreeImage());
  // This global supplies the Software line looked for further down.
  ExifSoftware = QStringLiteral("Glimmerwork 11");
  auto Picture = gwtest::TestPicture(32, 24);
  // OptionsOE.XMetadata is the record that the writer puts into the file. It starts empty so that
  // the tags made by the next line are the ones saved.
  OptionsOE.XMetadata.clear();
  AddDefaultExif(OptionsOE.XMetadata, 32, 24, 300, 300);
  OptionsOE.XDpi = 300;
  ASSERT_TRUE(SaveBitmapFile(Path("exif.jpg"), Picture.get()));
  Form->ReadDataFromFile(Path("exif.jpg"), Infos, true);
  const QStringList Lines = Form->MemMetadata->toPlainText().split(u'\n');
  EXPECT_EQ(Lines.value(0), QStringLiteral("--- EXIF ---"));
  EXPECT_TRUE(Lines.contains(QStringLiteral("Software=Glimmerwork 11"))) << Lines.join(u'|').toStdString();
  EXPECT_TRUE(Lines.contains(QStringLiteral("PixelXDimension=32"))) << Lines.join(u'|').toStdString();
  EXPECT_TRUE(Form->MetadataTabVisible());
  // From the explorer the comment is read-only; without one its tab is hidden.
  EXPECT_FALSE(Form->CommentTabVisible());
  // The record was filled above in order to write the file. If it stayed filled, tags could leak
  // into a later save.
  EXPECT_TRUE(OptionsOE.XMetadata.empty()) << "the last-file record is cleared again";
}

TEST_F(PropTest, CommentTabFollowsTheCaller) {
  TMetadata M;
  SetMetadataComment(M, QStringLiteral("holiday"));
  // The last argument tells whether the comment belongs to the active image. False gives a
  // read-only text, true an editable one.
  Form->ReadData(Path("a.png"), Infos, M, false);
  EXPECT_TRUE(Form->CommentTabVisible());
  EXPECT_TRUE(Form->MemComment->isReadOnly());
  EXPECT_FALSE(Form->MetadataTabVisible()) << "a comment alone is no Exif or IPTC";
  Form->ReadData(Path("a.png"), Infos, TMetadata{}, true);
  EXPECT_TRUE(Form->CommentTabVisible()) << "the active image's comment can be written even when empty";
  EXPECT_FALSE(Form->MemComment->isReadOnly());
  // Nothing has been changed yet, so there is nothing to save. The button wakes when the text is
  // edited.
  EXPECT_FALSE(Form->BSaveComment->isEnabled());
  // "&" shows once.
  EXPECT_TRUE(Form->LblImage->text().contains(QStringLiteral("R&D.jpg")));
}

TEST_F(PropTest, SavedCommentBecomesOneLineOfTheDocument) {
  MakeBackground(8, 8);
  AddDefaultExif(Doc.Metadata, 8, 8, 96, 96);
  int Told = 0;
  Form->OnCommentSaved = [&] { ++Told; };
  Form->ReadData(Path("a.jpg"), Infos, Doc.Metadata, true);
  // The text mixes outer spaces, a line break and a tab. Saving trims the ends and turns each
  // inner break into one space, giving the single line in Want.
  Form->MemComment->setPlainText(QStringLiteral("  first line\nsecond\tline  "));
  EXPECT_TRUE(Form->BSaveComment->isEnabled());
  Form->BSaveComment->click();
  const QString Want = QStringLiteral("first line second line");
  EXPECT_EQ(Form->MemComment->toPlainText(), Want);
  // The comment is stored twice, as the document's plain text and as a tag in its metadata. Both
  // must agree after a save.
  EXPECT_EQ(Doc.Comment, Want);
  EXPECT_EQ(GetMetadataComment(Doc.Metadata), Want) << "the tag that the writers use carries it too";
  EXPECT_EQ(DocumentComment(&Doc), Want);
  EXPECT_EQ(Told, 1);
  EXPECT_FALSE(Form->BSaveComment->isEnabled());
}

TEST(DocumentCommentTest, CommentLivesInTheTagsWhenTheDocumentHasTagsElseAsPlainText) {
  TMyImageLayered Plain;
  SetDocumentComment(&Plain, QStringLiteral("plain"));
  EXPECT_EQ(DocumentComment(&Plain), QStringLiteral("plain"));
  EXPECT_TRUE(Plain.Metadata.empty()) << "no tags are made for a comment";

  TMyImageLayered Tagged;
  AddDefaultExif(Tagged.Metadata, 4, 4, 96, 96);
  // A plain comment that differs from the tags shows which of the two wins: the tags hold none, so
  // the result is empty instead of this text.
  Tagged.Comment = QStringLiteral("stale");
  EXPECT_TRUE(DocumentComment(&Tagged).isEmpty()) << "with tags, the tag is the comment";
  SetDocumentComment(&Tagged, QStringLiteral("in the tags"));
  EXPECT_EQ(GetMetadataComment(Tagged.Metadata), QStringLiteral("in the tags"));
  EXPECT_EQ(DocumentComment(&Tagged), QStringLiteral("in the tags"));
  // Setting the comment on a tagged document refreshes the plain copy too, replacing the stale
  // text.
  EXPECT_EQ(Tagged.Comment, QStringLiteral("in the tags"));
}

TEST_F(PropTest, ExportWritesCaptionTwoParagraphsAndTheComment) {
  TMetadata M;
  SetMetadataComment(M, QStringLiteral("a note"));
  Form->ReadData(QStringLiteral("/pictures/R&D.jpg"), Infos, M, false);
  QString Proposed;
  // Takes the place of the file dialog: it notes the proposed name, picks a file in the temporary
  // folder and accepts.
  FileDialogRunner = [&](QFileDialog& D) {
    Proposed = D.selectedFiles().value(0);
    D.selectFile(Path("props.txt"));
    return true;
  };
  ASSERT_TRUE(Form->BExportClick());
  EXPECT_TRUE(Proposed.endsWith(QStringLiteral("R&D.txt"))) << Proposed.toStdString();
  QFile F(Path("props.txt"));
  ASSERT_TRUE(F.open(QIODevice::ReadOnly));
  const QString Text = QString::fromUtf8(F.readAll());
  // Each \r becomes \r\n. The empty line between the first two paragraphs is dropped and the third
  // paragraph, the size in memory, is left out. An empty line then sets off the comment.
  EXPECT_EQ(Text, QStringLiteral("Propriétés de l'image\r\nNom de l'image : R&D.jpg\r\nDossier : /pictures\r\n"
                                 "Dimensions : 32 x 24 pixels\r\nNombre de couleurs : 5\r\nTaille du fichier : 2 Ko\r\n"
                                 "Date : today\r\n\r\nCommentaire\r\na note\r\n"));
}

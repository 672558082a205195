// The skew and assemble dialogs: OK gives what a windowless run of the record with the
// same values gives, in one undo step; the skew's thumbnail preview follows the amount
// and axis, a text layer blocks a skew of every layer, an amount of 0 or Cancel changes
// nothing, and the values come back at the next opening.
#include "dialogs/geometry/Assembl.h"
#include "dialogs/geometry/Inclin.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>

#include "GeomFixture.h"
#include "commands/OuterGeometryCommands.h"
#include "commands/RunOnDocument.h"
#include "controls/ColorEditor.h"
#include "controls/RadioGroup.h"
#include "document/TxtData.h"

namespace {

using namespace gwtest;
using geomtest::GeomFixture;

// Runs the skew and assemble dialogs and compares the document with a second image, Other, built
// alike and changed by RunOnDocument with the matching command. Form->Values() carries the
// settings from the dialog to that run, so it is read after the controls are set and before OK.
// The assemble tests also replace AssembleClipboardReader, so the picture to join comes from the
// fixture and not from the system clipboard. In both fixtures Open keeps an existing form, and
// only a reset makes the next opening start from stored values.
class SkewDialogTest : public GeomFixture {
 protected:
  std::unique_ptr<TInclinerForm> Form;
  void Open() {
    if (!Form) Form = std::make_unique<TInclinerForm>();
    Hand(Form.get());
    Form->show();
  }
  void TearDown() override {
    Form.reset();
    GeomFixture::TearDown();
  }
};

TEST_F(SkewDialogTest, OkIsTheWindowlessRunInOneStep) {
  MakeBackground(40, 30);
  auto L = SolidBitmap(4, 3, 0x0000FF);
  Doc.AddLayer(L.get(), nullptr, TPoint(10, 20), 100, QStringLiteral("#1"));
  // Other has to match the document layer for layer, with the same picture, small layer and
  // position, or the comparisons after OK would mean nothing.
  TMyImageLayered Other;
  auto B = TestPicture(40, 30);
  Other.AddBackground(B.get(), nullptr, QStringLiteral("#0"));
  Other.AddLayer(L.get(), nullptr, TPoint(10, 20), 100, QStringLiteral("#1"));
  Open();
  Form->RBVert->click();
  Form->TB->setValue(-30);
  Form->ColorEdit->SetColor(0x00FF00);
  // Read while the dialog is still open, so the windowless run gets just what OK is about to use.
  const TCommandValues V = Form->Values();
  Form->BOk->click();
  ASSERT_TRUE(RunOnDocument(SkewCommand, V, Other));
  // The amount is a percentage of the side across the skew: 30 % of the width 40 is 12 extra rows.
  // The sign does not alter the size.
  EXPECT_EQ(Background()->Height(), 30 + 12);
  EXPECT_TRUE(SameBitmaps(*Other.Layers()->GetItem(0)->Bitmap(), *Background()));
  EXPECT_TRUE(SameBitmaps(*Other.Layers()->GetItem(1)->Bitmap(), *Layer(1)->Bitmap()));
  // The layer is skewed along with the background and also moves, so its position is compared as
  // well as its pixels.
  EXPECT_EQ(Layer(1)->Pos, Other.Layers()->GetItem(1)->Pos);
  EXPECT_EQ(Fake->Steps().size(), 1);
  EXPECT_EQ(Fake->LastStepKind(), TModifInfo::miBkgAll);
  EXPECT_EQ(Fake->LastStepTitle(), QStringLiteral("Incliner"));
}

TEST_F(SkewDialogTest, ZeroAmountAndCancelChangeNothing) {
  MakeBackground(20, 10);
  const uint64_t Before = BitmapDigest(*Background());
  Open();
  Form->TB->setValue(0);
  Form->BOk->click();
  EXPECT_TRUE(Form->isHidden());
  Open();
  Form->TB->setValue(25);
  Form->BAnnuler->click();
  // Covers both the OK with an amount of 0 and the Cancel.
  EXPECT_FALSE(HasUndoCall());
  EXPECT_EQ(BitmapDigest(*Background()), Before);
}

TEST_F(SkewDialogTest, TextLayerBlocksASkewOfEveryLayer) {
  MakeBackground(20, 10);
  auto L = SolidBitmap(4, 3, 0x0000FF);
  const int I = Doc.AddLayer(L.get(), nullptr, TPoint(1, 1), 100, QStringLiteral("#1"));
  // The layer is added as an ordinary one, and this type turns it into the text layer that stops a
  // skew of every layer.
  Doc.Layers()->GetItem(I)->LayerType = TLayerType::ltData;
  Open();
  Form->TB->setValue(20);
  Form->BOk->click();
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_TRUE(Messages[0].contains(QStringLiteral("transformation globale"))) << Messages[0].toStdString();
  // After the refusal the dialog stays open, which lets the test clear the box and press OK again
  // on the same form.
  EXPECT_TRUE(Form->isVisible());
  EXPECT_FALSE(HasUndoCall());
  // The box is ticked at opening, so one click limits the skew to the current layer.
  Form->CBTous->click();
  Form->BOk->click();
  EXPECT_TRUE(HasUndoCall()) << "without every layer a text layer does not block";
  // 20 % of the height 10 is 2 extra columns, so the width goes from 20 to 22.
  EXPECT_EQ(Background()->Width(), 22);
}

TEST_F(SkewDialogTest, PreviewFollowsAmountAndAxisOnRelease) {
  MakeBackground(300, 200);
  Open();
  ASSERT_NE(Form->ThumbSource(), nullptr);
  EXPECT_EQ(Form->Preview().Width(), Form->ImgApercu->width());
  const uint64_t Straight = BitmapDigest(Form->Preview());
  Form->TB->setValue(40);
  // The label follows the slider at once, before any key or mouse release.
  EXPECT_TRUE(Form->Lbl->text().contains(QStringLiteral("40"))) << Form->Lbl->text().toStdString();
  EXPECT_TRUE(Form->Lbl->text().startsWith(QStringLiteral("Inclinaison haut/bas")));
  // setValue sends no release event, so one is sent by hand: the preview is brought up to date
  // when the slider is let go.
  QTest::keyRelease(Form->TB, Qt::Key_Right);
  const uint64_t Skewed = BitmapDigest(Form->Preview());
  EXPECT_NE(Skewed, Straight);
  // Changing the axis redraws the preview by itself, with no release needed.
  Form->RBVert->click();
  EXPECT_TRUE(Form->Lbl->text().startsWith(QStringLiteral("Inclinaison gauche/droite")));
  EXPECT_NE(BitmapDigest(Form->Preview()), Skewed);
  Form->BAnnuler->click();
  EXPECT_EQ(Form->ThumbSource(), nullptr);
}

TEST_F(SkewDialogTest, ValuesComeBackAtTheNextOpening) {
  MakeBackground(20, 10);
  Open();
  Form->RBVert->click();
  // A negative amount shows that the sign is stored along with the value.
  Form->TB->setValue(-15);
  Form->CBLisser->setChecked(false);
  Form->ColorEdit->SetColor(0x336699);
  Form->BOk->click();
  Form.reset();
  Open();
  EXPECT_TRUE(Form->RBVert->isChecked());
  EXPECT_EQ(Form->TB->value(), -15);
  EXPECT_FALSE(Form->CBLisser->isChecked());
  EXPECT_EQ(Form->ColorEdit->Color(), TColor(0x336699));
}

class AssembleDialogTest : public GeomFixture {
 protected:
  std::unique_ptr<TAssemblerForm> Form;
  // Clip differs from the 10 x 8 background in both sides, so the size of the result tells which
  // way the two were joined.
  std::unique_ptr<TBitmap> Clip = TestPicture(6, 9, 5);
  int Reads = 0;
  void SetUp() override {
    GeomFixture::SetUp();
    // Stands in for the clipboard: it copies Clip into B, leaves M at 0 x 0 to say there is no
    // mask, and returns true to say that an image was found.
    AssembleClipboardReader = [this](TBitmap* B, TBitmap* M) {
      ++Reads;
      B->Assign(Clip.get());
      M->SetSize(0, 0);
      return true;
    };
  }
  void TearDown() override {
    Form.reset();
    // The function captures this fixture, so it must be removed before the fixture is destroyed.
    AssembleClipboardReader = nullptr;
    GeomFixture::TearDown();
  }
  void Open() {
    if (!Form) Form = std::make_unique<TAssemblerForm>();
    Hand(Form.get());
    Form->show();
  }
};

TEST_F(AssembleDialogTest, OkIsTheWindowlessRunWithTheClipboardImage) {
  MakeBackground(10, 8);
  TMyImageLayered Other;
  auto B = TestPicture(10, 8);
  Other.AddBackground(B.get(), nullptr, QStringLiteral("#0"));
  Open();
  ASSERT_EQ(Form->RGPos->Items().size(), 4);
  Form->RGPos->SetItemIndex(2);
  const TCommandValues V = Form->Values();
  Form->BOk->click();
  // The clipboard is read once in the whole run from opening to OK.
  EXPECT_EQ(Reads, 1);
  TDocumentRun Run;
  // The windowless run has no clipboard, so it is given the same picture here. Clip remains the
  // fixture's own and must outlive the run.
  Run.Pattern = Clip.get();
  ASSERT_TRUE(RunOnDocument(AssembleCommand, V, Other, Run));
  // Index 2 puts the pictures side by side: 10 + 6 = 16 wide, and as high as the taller one, 9.
  EXPECT_EQ(Background()->Width(), 16);
  EXPECT_EQ(Background()->Height(), 9);
  EXPECT_TRUE(SameBitmaps(*Other.Layers()->GetItem(0)->Bitmap(), *Background()));
  EXPECT_EQ(Fake->LastStepTitle(), QStringLiteral("Assembler le collage"));
  EXPECT_EQ(Fake->Steps().size(), 1);
}

TEST_F(AssembleDialogTest, NoClipboardImageOrCancelChangesNothing) {
  MakeBackground(10, 8);
  const uint64_t Before = BitmapDigest(*Background());
  Open();
  Form->BAnnuler->click();
  // From here on the reader reports that no image is available, and OK must then leave the
  // document alone.
  AssembleClipboardReader = [](TBitmap*, TBitmap*) { return false; };
  Open();
  Form->BOk->click();
  EXPECT_FALSE(HasUndoCall());
  EXPECT_EQ(BitmapDigest(*Background()), Before);
}

TEST_F(AssembleDialogTest, TheSideComesBackAtTheNextOpening) {
  MakeBackground(10, 8);
  Open();
  Form->RGPos->SetItemIndex(3);
  Form->BOk->click();
  // Index 3 puts one picture above the other, so the heights add up: 8 + 9 = 17.
  EXPECT_EQ(Background()->Height(), 17);
  Form.reset();
  Open();
  EXPECT_EQ(Form->RGPos->ItemIndex(), 3);
}

}  // namespace

// The new background dialog: an opaque background of the chosen colour under all
// layers, the old background kept above it under the next free name.
#include "dialogs/geometry/NewBkg.h"

#include <QPushButton>

#include "GeomFixture.h"
#include "controls/ColorEditor.h"
#include "document/LayerStack.h"

namespace {

using namespace gwtest;
using geomtest::GeomFixture;

// Opens the dialog through its command row, drives it through the shared NewBkgForm(), and checks
// the layers of Doc and the step the fake recorded. The form outlives the body of a test, so
// TearDown destroys it before the base class drops the fake it was handed. The naming rule for
// layers is tested apart, on a document of its own.
class NewBkgTest : public GeomFixture {
 protected:
  void TearDown() override {
    DestroyOwnedForms();
    GeomFixture::TearDown();
  }
};

// The next name is one above the highest number in use, not the first gap or the layer count: #0
// and #7 give #8. Captions that are not # and a number are passed over, and a document without
// layers gives #0.
TEST(LayerNames, NextFreeNumber) {
  TMyImageLayered Doc;
  EXPECT_EQ(NextLayerName(&Doc), QStringLiteral("#0"));
  Doc.AddBackground(4, 4, clWhite, QStringLiteral("#0"));
  Doc.AddLayer(2, 2, clBlack, TPoint(0, 0), 100, QStringLiteral("#7"));
  Doc.AddLayer(2, 2, clBlack, TPoint(0, 0), 100, QStringLiteral("Texte"));
  Doc.AddLayer(2, 2, clBlack, TPoint(0, 0), 100, QStringLiteral("#x"));
  EXPECT_EQ(NextLayerName(&Doc), QStringLiteral("#8"));
}

TEST_F(NewBkgTest, InsertsAnOpaqueBackgroundUnderTheOldOne) {
  MakeBackground(6, 4);
  Layer(0)->CheckCreateMask(true);  // a fully transparent background
  Doc.AddLayer(2, 2, clBlack, TPoint(1, 1), 100, QStringLiteral("#3"));
  // Copied before OK, because Background() returns whatever is layer 0 and that will be the new
  // background.
  const auto OldBkg = Copy(*Background());
  OpenRow(NewBackgroundDialogs(), NewBackgroundCommand.Item);
  ASSERT_NE(NewBkgForm(), nullptr);
  EXPECT_EQ(NewBkgForm()->DialogMode, TMainDialogMode::dmPipette);
  NewBkgForm()->ChangerCouleur(0x00A0FF);
  EXPECT_EQ(NewBkgForm()->ColorEdit->Color(), TColor(0x00A0FF)) << "a colour picked on the image";
  NewBkgForm()->BOk->click();
  ASSERT_EQ(Doc.Layers()->Count(), 3);
  EXPECT_EQ(Layer(0)->Caption, QStringLiteral("#0"));
  EXPECT_TRUE(SameBitmaps(*SolidBitmap(6, 4, 0x00A0FF), *Background()));
  EXPECT_TRUE(Layer(0)->Mask() == nullptr || Layer(0)->Mask()->Empty()) << "the new background is opaque";
  // The new background takes over #0, and #3 is the highest number in use, so the old one becomes
  // #4.
  EXPECT_EQ(Layer(1)->Caption, QStringLiteral("#4"));
  EXPECT_TRUE(SameBitmaps(*OldBkg, *Layer(1)->Bitmap()));
  EXPECT_EQ(Fake->LastStepKind(), TModifInfo::miInsertBkg);
  EXPECT_EQ(Fake->LastStepTitle(), QStringLiteral("Insérer un nouveau fond"));
  EXPECT_FALSE(Fake->ModeRGBA(true));
}

TEST_F(NewBkgTest, CancelChangesNothing) {
  MakeBackground(6, 4);
  OpenRow(NewBackgroundDialogs(), NewBackgroundCommand.Item);
  NewBkgForm()->BAnnuler->click();
  EXPECT_EQ(Doc.Layers()->Count(), 1);
  EXPECT_FALSE(HasUndoCall());
}

TEST_F(NewBkgTest, ColourIsRestoredAtTheNextOpening) {
  MakeBackground(6, 4);
  OpenRow(NewBackgroundDialogs(), NewBackgroundCommand.Item);
  NewBkgForm()->ColorEdit->SetColor(0x445566);
  NewBkgForm()->BOk->click();
  // Destroying the form makes the next opening build a new one, so the colour can come back just
  // from what was stored outside it.
  DestroyOwnedForms();
  OpenRow(NewBackgroundDialogs(), NewBackgroundCommand.Item);
  EXPECT_EQ(NewBkgForm()->ColorEdit->Color(), TColor(0x445566));
  NewBkgForm()->BAnnuler->click();
}

}  // namespace

// The outer frame and outer shadow dialogs: OK gives what a windowless run of the record
// with the same values gives, in one undo step; Repeat runs it again, but only while the
// image allows it; the pattern file, the shadow's radius rules, the eyedropper's target,
// the empty-field warning and the values stored for the next opening.
#include "dialogs/geometry/CadreExt.h"
#include "dialogs/geometry/OmbrExt.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "GeomFixture.h"
#include "commands/OuterGeometryCommands.h"
#include "commands/RunOnDocument.h"
#include "controls/ColorEditor.h"
#include "controls/LastFilter.h"
#include "controls/RadioGroup.h"
#include "controls/SpecialEdit.h"
#include "controls/Spin2.h"
#include "pixel/BmpData24.h"
#include "texts/TextStore.h"

namespace {

using namespace gwtest;
using geomtest::GeomFixture;

// Drives the two dialogs to OK and compares Doc with a second document on which Windowless runs
// the same record with the same values. Repeat is tested by calling LastFilter.Event, which the OK
// left behind. Pattern files are not read from disk: the LoadPattern hook serves Pattern and notes
// each name it was asked for in Loaded, so tests can count the loads.
class OuterDecorationTest : public GeomFixture {
 protected:
  std::unique_ptr<TCadreExtForm> Frame;
  std::unique_ptr<TOmbreExtForm> Shadow;
  std::unique_ptr<TBitmap> Pattern;
  QStringList Loaded;

  void SetUp() override {
    GeomFixture::SetUp();
    Pattern = TestPicture(5, 3, 4);
    GeomDialogHooks.LoadPattern = [this](const QString& Name, TBitmap* B, TBitmap* M) {
      // Noted before the name is judged, so a load that fails is counted too. Only names ending in
      // good.png succeed, and those come with an empty mask when the caller asked for one.
      Loaded << Name;
      if (!Name.endsWith(QLatin1String("good.png"))) return false;
      B->Assign(Pattern.get());
      if (M) M->SetSize(0, 0);
      return true;
    };
  }
  // The forms and the Repeat work through the context built on Fake, so they go before the base
  // class destroys it.
  void TearDown() override {
    Frame.reset();
    Shadow.reset();
    ResetLastFilter();
    GeomFixture::TearDown();
  }
  // The form is made once and then shown again with its controls as they were left; a test that
  // wants a new one resets the pointer first. The context is handed over at each opening.
  void OpenFrame() {
    if (!Frame) Frame = std::make_unique<TCadreExtForm>();
    Hand(Frame.get());
    Frame->show();
  }
  void OpenShadow() {
    if (!Shadow) Shadow = std::make_unique<TOmbreExtForm>();
    Hand(Shadow.get());
    Shadow->show();
  }
  // The same document run without a window.
  std::unique_ptr<TMyImageLayered> Windowless(const TCommandRecord& R, const TCommandValues& V, int W, int H) {
    // Built from nothing, since OK has already changed Doc by the time this runs. TestPicture is
    // repeatable, so W and H must be those the test gave MakeBackground.
    auto Img = std::make_unique<TMyImageLayered>();
    auto B = TestPicture(W, H);
    Img->AddBackground(B.get(), nullptr, QStringLiteral("#0"));
    auto L = SolidBitmap(3, 2, 0x0000FF);
    // This must stay the same layer as the one AddLayer puts in Doc, or the pictures and positions
    // no longer compare.
    if (Doc.Layers()->Count() > 1) Img->AddLayer(L.get(), nullptr, TPoint(4, 3), 100, QStringLiteral("#1"));
    EXPECT_TRUE(RunOnDocument(R, V, *Img));
    return Img;
  }
  void AddLayer() {
    auto L = SolidBitmap(3, 2, 0x0000FF);
    Doc.AddLayer(L.get(), nullptr, TPoint(4, 3), 100, QStringLiteral("#1"));
  }
};

TEST_F(OuterDecorationTest, FrameOkIsTheWindowlessRunInOneStep) {
  MakeBackground(16, 12);
  AddLayer();
  OpenFrame();
  EXPECT_NE(Frame->findChild<QWidget*>(QStringLiteral("SELargeur")), nullptr);
  Frame->SELargeur->SetValue(7);
  Frame->ColorEdit->SetColor(0x112233);
  const TCommandValues V = Frame->Values();
  Frame->BOk->click();
  const auto Want = Windowless(OuterFrameCommand, V, 16, 12);
  EXPECT_TRUE(SameBitmaps(*Want->Layers()->GetItem(0)->Bitmap(), *Background()));
  EXPECT_EQ(Layer(1)->Pos, Want->Layers()->GetItem(1)->Pos);
  // The fixed position guards against the dialog and the windowless run being wrong together: a
  // frame of 7 moves the layer from (4, 3) to (11, 10).
  EXPECT_EQ(Layer(1)->Pos, TPoint(11, 10));
  EXPECT_EQ(Fake->Steps().size(), 1);
  EXPECT_EQ(Fake->LastStepKind(), TModifInfo::miBkgAll);
  EXPECT_EQ(Fake->LastStepTitle(), QStringLiteral("Encadrement extérieur"));
  EXPECT_TRUE(Fake->Calls.contains(QStringLiteral("TailleChangee")));
}

TEST_F(OuterDecorationTest, RepeatFramesAgainOnlyWhileTheBackgroundIsOpaque) {
  MakeBackground(10, 8);
  OpenFrame();
  Frame->SELargeur->SetValue(3);
  Frame->BOk->click();
  ASSERT_TRUE(bool(LastFilter.Event));
  EXPECT_EQ(LastFilter.Flag, 6);
  LastFilter.Event(nullptr);
  // OK takes the width from 10 to 16 and Repeat from 16 to 22, 3 on each side both times.
  EXPECT_EQ(Background()->Width(), 22);
  EXPECT_EQ(Fake->Steps().size(), 2);
  // An alpha mask appeared since: the command is no longer offered, and Repeat refuses.
  Layer(0)->CheckCreateMask(false);
  const TNotifyEvent Again = LastFilter.Event;
  Again(nullptr);
  EXPECT_EQ(Background()->Width(), 22);
  EXPECT_EQ(Fake->Steps().size(), 2);
}

TEST_F(OuterDecorationTest, FramePatternIsLoadedForOkAndForRepeat) {
  MakeBackground(10, 8);
  QDir().mkpath(Dir.path());
  OpenFrame();
  Frame->EdiMotif->SetText(Dir.filePath(QStringLiteral("good.png")));
  // setChecked does not emit clicked, so the box is ticked with the name already in the field.
  Frame->CBMotif->setChecked(true);
  Frame->SELargeur->SetValue(4);
  Frame->BOk->click();
  EXPECT_EQ(Loaded.size(), 1);
  EXPECT_EQ(PixelAt(*Background(), 0, 0), PixelAt(*Pattern, 0, 0));
  // The 5 x 3 pattern repeats from the corner of the new image: x 7 falls on pattern column 2 and
  // y 1 on row 1. With a frame of 4, the old picture starts at (4, 4).
  EXPECT_EQ(PixelAt(*Background(), 7, 1), PixelAt(*Pattern, 2, 1));
  EXPECT_EQ(PixelAt(*Background(), 4, 4), PixelAt(*TestPicture(10, 8), 0, 0)) << "the picture inside";
  LastFilter.Event(nullptr);
  // Repeat loads the file again instead of keeping the picture from OK, so the file has to be
  // readable at that moment too.
  EXPECT_EQ(Loaded.size(), 2);
  EXPECT_EQ(Background()->Width(), 26);
  EXPECT_EQ(PixelAt(*Background(), 1, 2), PixelAt(*Pattern, 1, 2));
}

// The load is tried once and fails, yet the frame is still made, in the chosen colour. The canvas
// size dialog differs: there a failed load drops the whole change.
TEST_F(OuterDecorationTest, AnUnreadablePatternLeavesTheColour) {
  MakeBackground(10, 8);
  OpenFrame();
  Frame->EdiMotif->SetText(Dir.filePath(QStringLiteral("bad.png")));
  Frame->CBMotif->setChecked(true);
  Frame->ColorEdit->SetColor(0x445566);
  Frame->BOk->click();
  EXPECT_EQ(Loaded.size(), 1);
  EXPECT_EQ(PixelAt(*Background(), 0, 0), TColor(0x445566));
}

TEST_F(OuterDecorationTest, CancelAndEmptyWidthChangeNothing) {
  MakeBackground(10, 8);
  const uint64_t Before = BitmapDigest(*Background());
  OpenFrame();
  Frame->BAnnuler->click();
  OpenFrame();
  // An empty field stops OK before the document is touched: the warning is caught by the fixture,
  // and the dialog stays open for a correction.
  Frame->SELargeur->setText(QString());
  Frame->BOk->click();
  EXPECT_EQ(Messages, QStringList{GetTrDldGlb1});
  EXPECT_TRUE(Frame->isVisible());
  EXPECT_FALSE(HasUndoCall());
  EXPECT_EQ(BitmapDigest(*Background()), Before);
}

TEST_F(OuterDecorationTest, FrameOfAPaletteImageTakesTheTopLeftColourWithoutPattern) {
  MakeBackground(10, 8);
  // The colour count and the corner pixel are set before opening, because the dialog takes its
  // colour and locks its fields as it opens.
  Doc.ColorCount = 16;
  SetBitmapPixel(*Background(), 0, 0, 0x203040);
  OpenFrame();
  EXPECT_EQ(Frame->ColorEdit->Color(), TColor(0x203040));
  EXPECT_TRUE(Frame->ColorEdit->ReadOnly());
  EXPECT_FALSE(Frame->CBMotif->isEnabled());
  EXPECT_TRUE(Frame->PatternFile().isEmpty());
}

TEST_F(OuterDecorationTest, ShadowOkIsTheWindowlessRunAndRepeats) {
  MakeBackground(20, 14);
  AddLayer();
  OpenShadow();
  Shadow->SE1->SetValue(8);
  Shadow->SE3->SetValue(2);
  Shadow->RGPos->SetItemIndex(1);
  Shadow->SE2->SetValue(60);
  Shadow->ColorEdit1->SetColor(0x00FFFF);
  const TCommandValues V = Shadow->Values();
  // Nothing above touches this value and the temporary folder holds no settings yet, so 1 is its
  // default.
  EXPECT_EQ(V.GetInt("Soft"), 1);
  Shadow->BOk->click();
  const auto Want = Windowless(OuterShadowCommand, V, 20, 14);
  EXPECT_TRUE(SameBitmaps(*Want->Layers()->GetItem(0)->Bitmap(), *Background()));
  EXPECT_EQ(Layer(1)->Pos, Want->Layers()->GetItem(1)->Pos);
  EXPECT_EQ(Fake->LastStepTitle(), QStringLiteral("Ombre extérieure"));
  LastFilter.Event(nullptr);
  // OK and Repeat together widen the image by 24, from 20 to 44. The refused run further down must
  // leave it at 44.
  EXPECT_EQ(Background()->Width(), 20 + 2 * (8 + 4));
  // A paletted image cannot take the shadow: Repeat refuses.
  Doc.ColorCount = 256;
  LastFilter.Event(nullptr);
  EXPECT_EQ(Background()->Width(), 20 + 2 * (8 + 4));
}

// With a soft shadow the radius may be at most half the width, and the field set last wins: the
// other one gives way. A flat shadow disables the radius and lets the width go down to 1, while a
// soft one needs at least 2.
TEST_F(OuterDecorationTest, ShadowRadiusAndWidthHoldEachOther) {
  MakeBackground(10, 8);
  OpenShadow();
  Shadow->RBProgressif->click();
  Shadow->SE1->SetValue(12);
  Shadow->SE4->SetValue(10);
  EXPECT_EQ(Shadow->SE1->Value(), 20) << "a radius of 10 raises the width to 20";
  Shadow->SE1->SetValue(12);
  EXPECT_EQ(Shadow->SE4->Value(), 6) << "a width of 12 holds the radius to 6";
  Shadow->RBPlat->click();
  EXPECT_FALSE(Shadow->SE4->isEnabled());
  EXPECT_EQ(Shadow->SE1->MinValue(), 1);
  Shadow->RBProgressif->click();
  EXPECT_TRUE(Shadow->SE4->isEnabled());
  EXPECT_EQ(Shadow->SE1->MinValue(), 2);
}

// SB1 and SB2 exclude each other, and the one that is down decides which colour field a picked
// colour goes to: SB2, down at the opening, feeds ColorEdit2. The other field keeps its colour.
TEST_F(OuterDecorationTest, PickedColoursGoToTheButtonThatIsDown) {
  MakeBackground(10, 8);
  OpenShadow();
  EXPECT_TRUE(Shadow->SB2->isChecked());
  Shadow->ChangerCouleur(0x010203);
  EXPECT_EQ(Shadow->ColorEdit2->Color(), TColor(0x010203));
  Shadow->SB1->click();
  EXPECT_FALSE(Shadow->SB2->isChecked());
  Shadow->ChangerCouleur(0x0A0B0C);
  EXPECT_EQ(Shadow->ColorEdit1->Color(), TColor(0x0A0B0C));
  EXPECT_EQ(Shadow->ColorEdit2->Color(), TColor(0x010203));
}

TEST_F(OuterDecorationTest, ValuesComeBackAtTheNextOpening) {
  MakeBackground(10, 8);
  OpenShadow();
  Shadow->RBPlat->click();
  Shadow->SE1->SetValue(9);
  Shadow->SE3->SetValue(4);
  Shadow->RGPos->SetItemIndex(0);
  Shadow->ColorEdit2->SetColor(0x00AA00);
  Shadow->BOk->click();
  // Without this reset OpenShadow would show the same form, whose controls still hold the values,
  // and the test would prove nothing about storing.
  Shadow.reset();
  OpenShadow();
  EXPECT_TRUE(Shadow->RBPlat->isChecked());
  EXPECT_EQ(Shadow->SE1->Value(), 9);
  EXPECT_EQ(Shadow->SE3->Value(), 4);
  EXPECT_EQ(Shadow->RGPos->ItemIndex(), 0);
  EXPECT_EQ(Shadow->ColorEdit2->Color(), TColor(0x00AA00));
  EXPECT_TRUE(Shadow->SB2->isChecked());
}

}  // namespace

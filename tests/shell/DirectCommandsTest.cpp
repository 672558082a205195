// The Filter menu's direct commands run through the command runner in the real main
// window: on a picture with an elliptic selection the change lands only inside the
// selection, mixed at its edge by the selection's edge weights; Undo gives back the very
// same pixels; Redo and Repeat give the very same result again.
#include <QAction>
#include <QMenu>
#include <cmath>
#include <functional>

#include "ShellFixture.h"
#include "controls/LastFilter.h"
#include "pixel/Blur24.h"
#include "pixel/Filtres24.h"
#include "pixel/MatrixConst.h"
#include "support/BitmapTest.h"

namespace {

using namespace gwtest;

struct TDirectCase {
  const char* Item;
  const char* Button;
  const char* Title;
  // The routine as the command is documented, on a plain bitmap.
  std::function<void(TBitmap*, TRect)> Expected;
  // The selection's edge: 1 "Lisser" (antialiased), 2 "Contour progressif" (soft).
  int Smoothing;
};

const TDirectCase DirectCases[] = {
    {"MenuFiltreAdoucir", "BtnAdoucir", "Adoucir",
     [](TBitmap* B, TRect R) { ApplyMatrix3x3(B, TConstMatrix3x3{{1, 2, 1, 2, 20, 2, 1, 2, 1}, 32, 0}, 100, R); }, 2},
    {"MenuFiltreFlou", "BtnFlou", "Flou", [](TBitmap* B, TRect R) { BoxBlur3x3(B, R); }, 2},
    {"MenuFiltreTeinteSepia", "BtnSepia", "Sépia",
     [](TBitmap* B, TRect R) {
       GrayScale(B, R);
       GammaRGB(B, 1.2, 1.0, 0.5, R);
     },
     2},
    {"MenuFiltreTeinteSepia", "BtnSepia", "Sépia",
     [](TBitmap* B, TRect R) {
       GrayScale(B, R);
       GammaRGB(B, 1.2, 1.0, 0.5, R);
     },
     1},
};

class DirectCommands : public ShellTest, public ::testing::WithParamInterface<TDirectCase> {};

const TRect SelRect(5, 5, 75, 65);

uint8_t Byte(const TBitmap& B, int X, int Y, int C) { return B.ScanLine(Y)[X * 3 + C]; }

TEST_P(DirectCommands, ChangeStaysInsideTheSelectionAndUndoRedoRepeatAgree) {
  const TDirectCase& C = GetParam();
  MakeForm();
  TNewImgForm* D = OpenImage(80, 70);
  auto Original = TestPicture(80, 70, 7);
  Form->LeBitmap()->Assign(Original.get());
  SelectionSmoothing = C.Smoothing;
  D->Sel->SetShape(TMyShape::ssEllipse);
  D->Sel->SetBmpSelRect(SelRect);
  D->Sel->setVisible(true);
  D->UneSelection = true;
  auto Filtered = Copy(*Original);
  C.Expected(Filtered.get(), SelRect);

  auto* Item = Form->findChild<QAction*>(QString::fromLatin1(C.Item));
  ASSERT_NE(Item, nullptr);
  Item->trigger();
  ASSERT_EQ(Form->ListeUndo()->Count(), 1);
  EXPECT_EQ(Form->ListeUndo()->CurrentUndo()->Caption(), QString::fromUtf8(C.Title));
  const TBitmap& After = *Form->LeBitmap();

  // Outside the selection's rectangle nothing changed; its corners lie outside the
  // ellipse and are kept too; the middle of the ellipse is the filter's result.
  EXPECT_TRUE(SameOutside(*Original, After, SelRect));
  for (const TPoint P : {TPoint(5, 5), TPoint(74, 5), TPoint(5, 64), TPoint(74, 64)})
    EXPECT_EQ(PixelAt(After, P.X, P.Y), PixelAt(*Original, P.X, P.Y)) << P.X << "," << P.Y;
  for (int Y = 30; Y < 40; ++Y)
    for (int X = 32; X < 48; ++X) ASSERT_EQ(PixelAt(After, X, Y), PixelAt(*Filtered, X, Y)) << X << "," << Y;

  // Everywhere else each pixel is the kept one mixed with the filtered one by a single
  // weight for its three channels (the selection's edge weight).
  int Mixed = 0;
  for (int Y = SelRect.Top; Y < SelRect.Bottom; ++Y)
    for (int X = SelRect.Left; X < SelRect.Right; ++X) {
      int Widest = 0, Span = 0;
      for (int Ch = 0; Ch < 3; ++Ch) {
        const int O = Byte(*Original, X, Y, Ch), F = Byte(*Filtered, X, Y, Ch), V = Byte(After, X, Y, Ch);
        ASSERT_GE(V, std::min(O, F)) << X << "," << Y;
        ASSERT_LE(V, std::max(O, F)) << X << "," << Y;
        if (std::abs(F - O) > Span) Span = std::abs(F - O), Widest = Ch;
      }
      if (Span < 6) continue;
      const int O = Byte(*Original, X, Y, Widest), F = Byte(*Filtered, X, Y, Widest);
      const double W = double(Byte(After, X, Y, Widest) - O) / (F - O);
      for (int Ch = 0; Ch < 3; ++Ch) {
        const int Oc = Byte(*Original, X, Y, Ch), Fc = Byte(*Filtered, X, Y, Ch);
        EXPECT_NEAR(Byte(After, X, Y, Ch), Oc + W * (Fc - Oc), 1.5) << X << "," << Y << " channel " << Ch;
      }
      if (W > 0.05 && W < 0.95) ++Mixed;
    }
  // A soft edge mixes a band of pixels, an antialiased one only the outline's pixels.
  EXPECT_GT(Mixed, C.Smoothing == 2 ? 150 : 10);
  auto Result = Copy(After);

  Form->Undo();
  EXPECT_TRUE(SameBitmaps(*Original, *Form->LeBitmap()));
  Form->Redo();
  EXPECT_TRUE(SameBitmaps(*Result, *Form->LeBitmap()));
  Form->Undo();
  EXPECT_TRUE(SameBitmaps(*Original, *Form->LeBitmap()));

  // Edit > Repeat runs the same item again, as a new step with the same title.
  EXPECT_EQ(LastFilter.Caption, QString::fromUtf8(C.Title));
  Form->MenuEditionRepeter->trigger();
  EXPECT_TRUE(SameBitmaps(*Result, *Form->LeBitmap()));
  EXPECT_EQ(Form->ListeUndo()->CurrentUndo()->Caption(), QString::fromUtf8(C.Title));
  Form->Undo();
  EXPECT_TRUE(SameBitmaps(*Original, *Form->LeBitmap()));

  // The toolbar button runs the same command.
  auto* Button = Form->findChild<QAction*>(QString::fromLatin1(C.Button));
  ASSERT_NE(Button, nullptr);
  Button->trigger();
  EXPECT_TRUE(SameBitmaps(*Result, *Form->LeBitmap()));
}

INSTANTIATE_TEST_SUITE_P(Filters, DirectCommands, ::testing::ValuesIn(DirectCases),
                         [](const ::testing::TestParamInfo<TDirectCase>& I) {
                           return std::string(I.param.Button) + "Edge" + std::to_string(I.param.Smoothing);
                         });

class DirectCommandRoad : public ShellTest {};

TEST_F(DirectCommandRoad, TheBlurButtonStandsForItsMenuItemAndRepeatTakesTheItem) {
  MakeForm();
  OpenImage(20, 10);
  auto Pic = TestPicture(20, 10);
  Form->LeBitmap()->Assign(Pic.get());
  auto* Button = Form->findChild<QAction*>(QStringLiteral("BtnFlou"));
  auto* Item = Form->findChild<QAction*>(QStringLiteral("MenuFiltreFlou"));
  ASSERT_TRUE(Button && Item);
  Button->trigger();
  EXPECT_EQ(LastFilter.Sender.data(), Item);
  EXPECT_EQ(LastFilter.Caption, QStringLiteral("Flou"));
  EXPECT_EQ(LastFilter.Flag, 0);
  // Without a selection the whole layer is blurred.
  auto Expected = Copy(*Pic);
  BoxBlur3x3(Expected.get(), TRect(0, 0, 20, 10));
  EXPECT_TRUE(SameBitmaps(*Expected, *Form->LeBitmap()));
  // The snapshots are released once the command is done.
  EXPECT_TRUE(Form->BmpUndo()->Empty());
}

// The blur and soft relief buttons hand Repeat their item; the other filter buttons
// hand themselves, as any button does.
TEST_F(DirectCommandRoad, OnlyTheButtonsThatStandForTheirItemHandItToRepeat) {
  const struct {
    const char* Button;
    const char* Item;
    bool AsItem;
  } Cases[] = {{"BtnFlou", "MenuFiltreFlou", true},
               {"BtnRelief", "MenuFiltreRelief1", true},
               {"BtnSepia", "MenuFiltreTeinteSepia", false},
               {"BtnAdoucir", "MenuFiltreAdoucir", false},
               {"BtnDurcir", "MenuFiltreDurcir", false}};
  MakeForm();
  OpenImage(20, 10);
  Form->LeBitmap()->Assign(TestPicture(20, 10).get());
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Button);
    auto* Button = Form->findChild<QAction*>(QString::fromLatin1(C.Button));
    auto* Item = Form->findChild<QAction*>(QString::fromLatin1(C.Item));
    ASSERT_TRUE(Button && Item);
    ResetLastFilter();
    Form->UpdateMenuStates();
    Button->trigger();
    EXPECT_EQ(LastFilter.Sender.data(), C.AsItem ? static_cast<QObject*>(Item) : static_cast<QObject*>(Button));
  }
}

TEST_F(DirectCommandRoad, AFilterSnapshotAskedForLateIsTheLayerAsItWas) {
  MakeForm();
  TNewImgForm* D = OpenImage(40, 30);
  auto Pic = TestPicture(40, 30, 9);
  Form->LeBitmap()->Assign(Pic.get());
  D->Sel->SetBmpSelRect(TRect(5, 4, 25, 20));
  D->Sel->setVisible(true);
  for (TModifInfo Kind : {TModifInfo::miFiltre, TModifInfo::miFiltreBM, TModifInfo::miFiltreBM_D}) {
    Form->PreparerUndo(Kind, QStringLiteral("Filtre"));
    // The filter changes its rectangle, then reads its untouched source.
    Negative(Form->LeBitmap(), Form->LaSelection());
    EXPECT_TRUE(SameBitmaps(*Pic, *Form->BmpUndo())) << int(Kind);
    Form->AnnulerFiltre(true);
    EXPECT_TRUE(Form->BmpUndo()->Empty());
    EXPECT_TRUE(SameBitmaps(*Pic, *Form->LeBitmap()));
  }
  // An undo ends the change: the snapshot is gone, the layer as it was.
  Form->PreparerUndo(TModifInfo::miFiltre, QStringLiteral("Filtre"));
  Negative(Form->LeBitmap(), Form->LaSelection());
  auto Changed = Copy(*Form->LeBitmap());
  Form->Undo();
  EXPECT_TRUE(Form->BmpUndo()->Empty());
  EXPECT_TRUE(SameBitmaps(*Pic, *Form->LeBitmap()));
  Form->Redo();
  EXPECT_TRUE(SameBitmaps(*Changed, *Form->LeBitmap()));
}

TEST_F(DirectCommandRoad, AButtonWhileADialogIsRegisteredIsRefusedAndChangesNothing) {
  MakeForm();
  OpenImage(20, 10);
  auto Pic = TestPicture(20, 10);
  Form->LeBitmap()->Assign(Pic.get());
  QDialog Dlg;
  Form->SetDialogueForm(&Dlg);
  Form->findChild<QAction*>(QStringLiteral("BtnSepia"))->trigger();
  Form->SetDialogueForm(nullptr);
  EXPECT_EQ(Form->ListeUndo()->Count(), 0);
  EXPECT_TRUE(SameBitmaps(*Pic, *Form->LeBitmap()));
  EXPECT_FALSE(LastFilter.Event);
}

TEST_F(DirectCommandRoad, ItemsSitInTheirFilterSubmenus) {
  MakeForm();
  struct TPlace {
    const char* Item;
    const char* Menu;
  };
  for (const TPlace P : {TPlace{"MenuFiltreAdoucir", "MenuAttenuation"}, TPlace{"MenuFiltreFlou", "MenuAttenuation"},
                         TPlace{"MenuFiltreTeinteSepia", "MenuCouleur"}}) {
    auto* M = Form->findChild<QMenu*>(QString::fromLatin1(P.Menu));
    auto* A = Form->findChild<QAction*>(QString::fromLatin1(P.Item));
    ASSERT_TRUE(M && A) << P.Item;
    EXPECT_TRUE(M->actions().contains(A)) << P.Item;
  }
}

}  // namespace

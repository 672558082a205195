// The Selection menu's shape commands, the selection shape files and the combine keys,
// on a real main window.
#include <QAction>
#include <QFileDialog>
#include <QMenu>

#include "ShellFixture.h"
#include "files/BmpOE2.h"
#include "pixel/Polygon24.h"
#include "shell/SelectionMenu.h"
#include "shell/StatusPanel.h"
#include "support/BitmapTest.h"

namespace {

using namespace gwtest;

// The tests call the menu handlers directly and read the outcome from the selection control, the
// caught message boxes and the names offered by file dialogs. Rectangles and shape kinds are
// checked on the control, while SelectionDigest compares what is really selected. The copied
// shape, the combine mode and the save counter live outside the form, so they are reset around
// each test.
class SelectionMenuTest : public ShellTest {
 protected:
  TMainForm* F = nullptr;
  // File names the dialogs offered, in order, without their folder.
  QStringList Proposed;
  // The path the next dialog returns; while it is empty, the dialog counts as cancelled.
  QString Pick;

  void SetUp() override {
    ShellTest::SetUp();
    ResetSelectionMenuState();
    // Stands in for the modal dialog, which would otherwise wait for a user. The proposed name is
    // recorded before the answer is chosen, so cancelled dialogs are listed too.
    FileDialogRunner = [this](QFileDialog& D) {
      Proposed << D.selectedFiles().value(0).section(u'/', -1);
      if (Pick.isEmpty()) return false;
      D.selectFile(Pick);
      return true;
    };
    F = MakeShownForm();
    CatchMessageBoxes();
  }
  void TearDown() override {
    // The runner captures this fixture, so it must be gone before the fixture is destroyed.
    ResetFileDialogRunner();
    ResetSelectionMenuState();
    ShellTest::TearDown();
  }
  TSelectionControl* Sel() { return ActiveImageForm()->Sel; }
  void Show(TMyShape Shape, const TRect& R) {
    Sel()->SetShape(Shape);
    Sel()->SetBmpSelRect(R);
    AfficherSelection(F);
  }
  // The selection as a mask of the whole image: what it selects, pixel by pixel.
  uint64_t SelectionDigest() {
    // The target's own inversion is passed on, so an inverted frame gives the digest of what it
    // really selects. 0 stands for no mask at all.
    TSelMaskTarget T = ActiveSelMaskTarget(F);
    auto M = WholeImageSelectionMask(T, T.Invert, false);
    return M ? BitmapDigest(*M) : 0;
  }
};

TEST_F(SelectionMenuTest, RatioTable) {
  // The longer side is kept and the shorter becomes longer / ratio: 300 x 100 at 2 gives 300 x
  // 150. In the third case the width grows to 50, which from x = 980 would end at 1030, so the
  // frame moves left to 950. In the last, 900 / 0.5 = 1800 is over 1000, so the height stops at
  // 1000 and the width becomes 1000 * 0.5 = 500.
  struct {
    double Ratio;
    TRect In;
    TRect Out;
  } Cases[] = {
      {2, TRect(0, 0, 300, 100), TRect(0, 0, 300, 150)},
      {2, TRect(0, 0, 100, 300), TRect(0, 0, 150, 300)},
      {2, TRect(980, 0, 1000, 100), TRect(950, 0, 1000, 100)},
      // Too tall for the background: the height is cut and the width follows.
      {0.5, TRect(0, 0, 900, 100), TRect(0, 0, 500, 1000)},
  };
  for (const auto& C : Cases) EXPECT_EQ(CalcRatioSelRect(C.Ratio, C.In, 1000, 1000), C.Out);
}

TEST_F(SelectionMenuTest, SavedShapesLoadBackIdentical) {
  OpenImage(200, 150);
  struct {
    const char* Name;
    std::function<void()> Make;
  } Cases[] = {
      {"ellipse", [this] { Show(TMyShape::ssEllipse, TRect(20, 30, 120, 90)); }},
      {"triangle", [this] { Show(TMyShape::ssTriangle2, TRect(10, 10, 70, 50)); }},
      {"traced", [this] {
         // A ring traced from a mask: the free-form shape with a hole.
         auto M = MakeBitmap(200, 150, [](int x, int y) {
           // Squared distances from (100, 75) avoid a root: pixels more than 15 and less than 40
           // away are black, which leaves a white hole in the middle.
           const int dx = x - 100, dy = y - 75, d = dx * dx + dy * dy;
           return d < 40 * 40 && d > 15 * 15 ? clBlack : clWhite;
         });
         TSelMaskTarget T = ActiveSelMaskTarget(F);
         T.WriteFrame = SelectionFrameWriter(Sel());
         MaskToSelection(T, M.get(), 0);
         AfficherSelection(F);
       }},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    C.Make();
    ASSERT_TRUE(Sel()->Visible());
    const TMyShape Shape = Sel()->Shape();
    const TRect Rect = Sel()->BmpSelRect();
    const uint64_t Before = SelectionDigest();
    // A path in Pick makes the dialog runner accept, so the save goes through to this file.
    Pick = Dir.filePath(QString::fromLatin1(C.Name) + QStringLiteral(".gws"));
    MenuSelEnregistrerClick(F);
    ASSERT_TRUE(QFile::exists(Pick));
    // Something else is selected before the file is read back.
    Show(TMyShape::ssRect, TRect(0, 0, 5, 5));
    Sel()->SetShape(TMyShape::ssRect);
    // Loading over a shown selection asks a question first, as the damaged files below show.
    // Hiding the frame keeps Messages empty, so that any message here is a failure.
    F->MasquerSelection();
    ChargerForme(F, Pick);
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'|').toStdString();
    EXPECT_EQ(Sel()->Shape(), Shape);
    EXPECT_EQ(Sel()->BmpSelRect().Width(), Rect.Width());
    EXPECT_EQ(Sel()->BmpSelRect().Height(), Rect.Height());
    // Loading a shape also switches on the frame's fixed proportions.
    EXPECT_TRUE(Sel()->AspectRatio);
    // A loaded shape is centred in the visible area: put it back where it was to compare.
    Sel()->SetBmpSelRect(Rect);
    EXPECT_EQ(SelectionDigest(), Before);
  }
}

TEST_F(SelectionMenuTest, DamagedFilesAreRefusedAndTheSelectionStays) {
  OpenImage(200, 150);
  // The cases run from files that start with the selection header but have bad contents to plain
  // text and an empty file.
  const QByteArray Bad[] = {
      QByteArray("Glimmerwork Selection\nBinary\n\xff\xff\xff\x7f", 30),
      QByteArray("Glimmerwork Selection\nVectorial\n5\n1;1\n2;2\n"),
      QByteArray("Glimmerwork Selection\nVectorial\n-2\n99999999\n5\n"),
      QByteArray("not a shape"),
      QByteArray(),
  };
  int N = 0;
  for (const QByteArray& B : Bad) {
    SCOPED_TRACE(N);
    const QString Name = Dir.filePath(QStringLiteral("bad%1.gws").arg(N++));
    QFile File(Name);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(B);
    File.close();
    Show(TMyShape::ssEllipse, TRect(20, 30, 120, 90));
    const uint64_t Before = SelectionDigest();
    // The two messages expected below need both an empty list and the shown ellipse: without a
    // selection on screen there would be no size question, and the refusal would not be at index
    // 1.
    Messages.clear();
    ChargerForme(F, Name);
    // The size question, then the refusal.
    ASSERT_EQ(Messages.size(), 2);
    EXPECT_EQ(Messages[1], QStringLiteral("Fichier de données invalide !"));
    EXPECT_TRUE(Sel()->Visible());
    EXPECT_EQ(Sel()->Shape(), TMyShape::ssEllipse);
    EXPECT_EQ(Sel()->BmpSelRect(), TRect(20, 30, 120, 90));
    // The shape and rectangle could match while the selected pixels differ, so the mask is
    // compared as well.
    EXPECT_EQ(SelectionDigest(), Before);
  }
}

// A bitmap shape file of 16001 x 16001 pixels (two single pixels at opposite corners,
// written by the program), loaded onto a small image: the shape is traced again within
// the image, so that its quarter turns make bitmaps of the image's size, not two of
// 768 MB each. The file found with this fault, larger still, is refused.
TEST_F(SelectionMenuTest, AHugeShapeFileIsFittedToTheImageBeforeItTurns) {
  OpenImage(200, 150);
  TPointsDataEx Data;
  Data.Points = {{0, 0}, {16000, 16000}};
  {
    TShapeManager One;
    // Tracing a single pixel gives one point with its flag. Both far corners reuse that flag, so
    // the test need not know its value.
    One.MaskToPoints(BitmapFromPattern({"#"}).get(), 128);
    ASSERT_EQ(One.RefData().Flags.size(), 1u);
    Data.Flags = {One.RefData().Flags[0], One.RefData().Flags[0]};
  }
  // These bounds are inclusive: 0 to 16000 is 16001 pixels. The TRect given to SaveToFile excludes
  // its right and bottom, hence 16001 there, and Extent adds 1 for the same reason.
  Data.Bounds = {0, 0, 16000, 16000};
  TShapeManager Far;
  Far.SetPoints(Data);
  const QString Name = Dir.filePath(QStringLiteral("corners.gws"));
  Far.SaveToFile(Name, TMyShape::ssBitmap, TRect(0, 0, 16001, 16001));

  ChargerForme(F, Name);
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'|').toStdString();
  ASSERT_TRUE(Sel()->Visible());
  ASSERT_EQ(Sel()->Shape(), TMyShape::ssBitmap);
  const auto Extent = [this] {
    const TRect B = Sel()->ShapeManager()->RefData().Bounds;
    return std::pair{B.Right + 1, B.Bottom + 1};
  };
  // A square shape fitted into 200 x 150 gets the shorter side, 150. Centred, it starts at (200 -
  // 150) / 2 = 25 and ends at 175.
  EXPECT_EQ(Extent(), (std::pair{150, 150}));
  EXPECT_EQ(Sel()->BmpSelRect(), TRect(25, 0, 175, 150));
  EXPECT_NE(SelectionDigest(), 0u);
  for (int Turn : {2, 3, 4}) {
    SCOPED_TRACE(Turn);
    MenuTransformClick(F, Turn, false, QString());
    // A square keeps its extent through a quarter turn, so a different size means the shape was
    // traced at another scale. The two points show that neither corner pixel was lost on the way.
    EXPECT_EQ(Extent(), (std::pair{150, 150}));
    EXPECT_EQ(Sel()->ShapeManager()->RefData().Points.size(), 2u);
  }

  Messages.clear();
  ChargerForme(F, QStringLiteral(GW_HOSTILE_INPUTS "/quarter-turn-570MB.gws"));
  // A selection is on screen by now, so a question may come before the refusal; that is why the
  // last message is checked and not the first.
  ASSERT_FALSE(Messages.isEmpty());
  EXPECT_EQ(Messages.back(), QStringLiteral("Fichier de données invalide !"));
  EXPECT_EQ(Sel()->ShapeManager()->RefData().Points.size(), 2u);
}

TEST_F(SelectionMenuTest, DefaultNamesCountEverySave) {
  OpenImage(100, 100);
  Show(TMyShape::ssRect, TRect(1, 1, 50, 50));
  MenuSelEnregistrerClick(F);  // cancelled: the counter stays
  // The missing folder lets the dialog accept the name and makes the write itself fail.
  Pick = QStringLiteral("/nonexistent-folder/x.gws");
  MenuSelEnregistrerClick(F);  // a name chosen, the write fails
  Pick = Dir.filePath(QStringLiteral("y.gws"));
  MenuSelEnregistrerClick(F);
  // The cancelled save leaves the counter alone, so 01 is offered again. The failed write does
  // count, so the third dialog offers 02.
  EXPECT_EQ(Proposed, QStringList({"Selection01.gws", "Selection01.gws", "Selection02.gws"}));
  EXPECT_TRUE(QFile::exists(Pick));
}

TEST_F(SelectionMenuTest, CopiedShapeGoesBackOrFitsASmallerImage) {
  OpenImage(300, 300);
  // -1 means that no shape has been copied yet; after a copy the field holds the shape's number.
  EXPECT_EQ(MemorizedSelection.Flag, -1);
  Show(TMyShape::ssEllipse, TRect(50, 50, 150, 150));
  MenuSelCopierClick(F);
  EXPECT_EQ(MemorizedSelection.Flag, int(TMyShape::ssEllipse));

  // The copied ellipse is 100 x 100 at (50, 50). On 120 x 120 its size fits but its place would
  // end at 150, so it moves without shrinking. On 60 x 40 it is scaled to the shorter side, 40 x
  // 40, which keeps its proportions.
  struct {
    int W, H;
    int SelW, SelH;
  } Cases[] = {{300, 300, 100, 100}, {120, 120, 100, 100}, {60, 40, 40, 40}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.W);
    OpenImage(C.W, C.H);
    MenuSelCollerClick(F);
    EXPECT_TRUE(Messages.isEmpty()) << "no question without a shown selection";
    const TRect R = Sel()->BmpSelRect();
    EXPECT_EQ(Sel()->Shape(), TMyShape::ssEllipse);
    EXPECT_EQ(R.Width(), C.SelW);
    EXPECT_EQ(R.Height(), C.SelH);
    EXPECT_GE(R.Left, 0);
    EXPECT_GE(R.Top, 0);
    EXPECT_LE(R.Right, C.W);
    EXPECT_LE(R.Bottom, C.H);
    if (C.W == 300) {
      EXPECT_EQ(R, TRect(50, 50, 150, 150)) << "a shape that fits returns to its place";
    }
  }
  // Yes keeps the shown rectangle and only changes the shape.
  OpenImage(300, 300);
  Show(TMyShape::ssRect, TRect(10, 20, 40, 60));
  // With a rectangle shown, pasting asks a question. The shown frame is 30 x 40, unlike the copied
  // 100 x 100, so keeping it can't be confused with pasting the copied size.
  Answer = mrYes;
  MenuSelCollerClick(F);
  EXPECT_EQ(Messages.size(), 1);
  EXPECT_EQ(Sel()->BmpSelRect(), TRect(10, 20, 40, 60));
  EXPECT_EQ(Sel()->Shape(), TMyShape::ssEllipse);
}

TEST_F(SelectionMenuTest, SelectLayerTakesItsOpaquePart) {
  TNewImgForm* D = OpenImage(60, 40);
  auto P = SolidBitmap(20, 10, clBlue);
  // White in a layer mask is transparent, black opaque. The first 5 columns drop out, so with the
  // layer at (7, 9) the selection runs from x = 7 + 5 = 12 to 7 + 20 = 27, and from y = 9 to 19.
  auto M = MakeBitmap(20, 10, [](int x, int) { return x < 5 ? clWhite : clBlack; });
  D->LayerNav()->AddLayer(P.get(), M.get(), TPoint(7, 9), 100, QStringLiteral("#1"));
  MenuSelCalqueClick(F);
  EXPECT_TRUE(Sel()->Visible());
  EXPECT_EQ(Sel()->Shape(), TMyShape::ssBitmap);
  EXPECT_EQ(Sel()->BmpSelRect(), TRect(12, 9, 27, 19));
  // Fully opaque: the layer's bounds as a rectangle.
  M = SolidBitmap(20, 10, clBlack);
  D->Image()->CurrentLayer()->Mask()->Assign(M.get());
  MenuSelCalqueClick(F);
  EXPECT_EQ(Sel()->Shape(), TMyShape::ssRect);
  EXPECT_EQ(Sel()->BmpSelRect(), TRect(7, 9, 27, 19));
  // Fully transparent: nothing is selected.
  M = SolidBitmap(20, 10, clWhite);
  D->Image()->CurrentLayer()->Mask()->Assign(M.get());
  MenuSelCalqueClick(F);
  // The rectangle from the step before is hidden too, not left standing.
  EXPECT_FALSE(Sel()->Visible());
}

TEST_F(SelectionMenuTest, CentreAndSquare) {
  OpenImage(100, 80);
  Show(TMyShape::ssRect, TRect(0, 0, 40, 20));
  // 1 centres both ways: (100 - 40) / 2 = 30 and (80 - 20) / 2 = 30. The 3 that follows finds the
  // frame already centred and moves nothing.
  MenuSelCentreClick(F, 1);
  EXPECT_EQ(Sel()->BmpSelRect(), TRect(30, 30, 70, 50));
  MenuSelCentreClick(F, 3);
  EXPECT_EQ(Sel()->BmpSelRect(), TRect(30, 30, 70, 50));
  Sel()->SetBmpSelRect(TRect(0, 0, 40, 20));
  // 2 centres across only: the left side goes to 30 while the top stays at 0.
  MenuSelCentreClick(F, 2);
  EXPECT_EQ(Sel()->BmpSelRect(), TRect(30, 0, 70, 20));
  // -1 makes a square of the shorter side: 40 x 20 becomes 20 x 20 with the top left corner kept.
  MenuSelAdapterClick(F, -1);
  EXPECT_EQ(Sel()->BmpSelRect(), TRect(30, 0, 50, 20));
  EXPECT_TRUE(Sel()->AspectRatio);
  MenuSelAdapterClick(F, 0);  // 2:1 from a square: portrait rule, width = height / 2
  EXPECT_EQ(Sel()->BmpSelRect(), TRect(30, 0, 40, 20));
}

TEST_F(SelectionMenuTest, CombineKeysCtrlAddsAltSubtracts) {
  TNewImgForm* D = OpenImage(100, 100);
  TMyImageLayeredView* V = D->View;
  // Counts the selected pixels. It reads the mask without a null check, so a selection must exist
  // when it is called.
  auto Count = [this] {
    TSelMaskTarget T = ActiveSelMaskTarget(F);
    auto M = WholeImageSelectionMask(T, T.Invert, false);
    int N = 0;
    for (int y = 0; y < M->Height(); ++y)
      for (int x = 0; x < M->Width(); ++x) N += GetBitmapPixel(*M, x, y) == clBlack;
    return N;
  };
  // Two squares of 20 x 20 overlap in 10 x 10. Adding gives 400 + 400 - 100 = 700 pixels,
  // subtracting 400 - 100 = 300.
  struct {
    int Key;
    const char* Status;
    int Selected;
  } Cases[] = {{Qt::Key_Control, "Sélection (+)", 20 * 20 + 20 * 20 - 10 * 10},
               {Qt::Key_Alt, "Sélection (-)", 20 * 20 - 10 * 10}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Status);
    Show(TMyShape::ssRect, TRect(10, 10, 30, 30));
    // The keys choose a mode only while the pointer is over the image, so it is placed there
    // before the key goes down.
    QCursor::setPos(V->viewport()->mapToGlobal(QPoint(20, 20)));
    AppKeyDown(F, C.Key);
    EXPECT_EQ(CombineSelMode, C.Key == Qt::Key_Control ? 1 : 2);
    EXPECT_EQ(F->StatusPanels[0]->Text(), QString::fromUtf8(C.Status));
    // The rubber band from (20, 20) to (40, 40) in image pixels.
    const TRect Client = V->BmpToClient(TRect(20, 20, 40, 40));
    // The start call must come before the end call: the end is where the band is combined with the
    // old selection and the mode is cleared.
    F->ImageSelecting(D, Client, static_cast<int>(TSelOption::soStart));
    F->ImageSelecting(D, Client, static_cast<int>(TSelOption::soEnd));
    EXPECT_EQ(Count(), C.Selected);
    EXPECT_EQ(CombineSelMode, 0) << "the mode ends with the rubber band";
    AppKeyUp(F, C.Key);
    EXPECT_EQ(F->StatusPanels[0]->Text(), QStringLiteral("Prêt"));
  }
  // Shift is no combine key: the next rubber band replaces the selection.
  Show(TMyShape::ssRect, TRect(10, 10, 30, 30));
  QCursor::setPos(V->viewport()->mapToGlobal(QPoint(20, 20)));
  AppKeyDown(F, Qt::Key_Shift);
  EXPECT_EQ(CombineSelMode, 0);
  EXPECT_NE(F->StatusPanels[0]->Text().right(4), QStringLiteral(" (+)"));
  // Away from the image, or without a shown selection, the keys choose nothing.
  QCursor::setPos(V->viewport()->mapToGlobal(QPoint(-50, -50)));
  AppKeyDown(F, Qt::Key_Control);
  EXPECT_EQ(CombineSelMode, 0);
  QCursor::setPos(V->viewport()->mapToGlobal(QPoint(20, 20)));
  // The pointer is back over the image, so the hidden selection is the one reason left for Alt to
  // do nothing.
  F->MasquerSelection();
  AppKeyDown(F, Qt::Key_Alt);
  EXPECT_EQ(CombineSelMode, 0);
}

TEST_F(SelectionMenuTest, RoundedCornersItemsSetTheDivisorAndRebuildTheFrame) {
  OpenImage(100, 100);
  Show(TMyShape::ssRoundRect, TRect(10, 10, 90, 90));
  auto Selected = [this](int X, int Y) {
    TSelMaskTarget T = ActiveSelMaskTarget(F);
    auto M = WholeImageSelectionMask(T, T.Invert, false);
    return GetBitmapPixel(*M, X, Y) == clBlack;
  };
  QMenu* Corners = F->SubMenu("MenuSelRoundRectDivisor");
  ASSERT_NE(Corners, nullptr);
  // A corner of 80 / 4 = 20 pixels keeps (20, 20); one of 80 / 2 = 40 cuts it off.
  EXPECT_TRUE(Selected(20, 20));
  EXPECT_TRUE(Selected(50, 50));
  // (20, 20) is 10 pixels in from both sides of the frame. With divisor 2 the corner's arc has
  // radius 40 around (50, 50), about 42 away, so the point is cut off. With 3 the radius is about
  // 27 and the distance about 24, so it stays.
  struct {
    const char* Item;
    int Divisor;
    bool CornerKept;
  } const Cases[] = {{"MenuSelRoundRectDivisor3", 2, false},
                     {"MenuSelRoundRectDivisor2", 3, true},
                     {"MenuSelRoundRectDivisor1", 4, true}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Item);
    F->MenuItem(C.Item)->trigger();
    EXPECT_EQ(RoundRectDivisor, C.Divisor);
    // The divisor is held in two places, the menu's variable and the shape settings, and both must
    // follow the item.
    EXPECT_EQ(ShapeSettings.CornerDivisor, C.Divisor);
    EXPECT_TRUE(F->SelVisible()) << "a shown frame stays shown";
    EXPECT_EQ(Selected(20, 20), C.CornerKept);
    // The check marks are brought up to date when the menu is about to open. The test never opens
    // it, so it sends the signal itself.
    emit Corners->aboutToShow();
    for (const char* Name : {"MenuSelRoundRectDivisor1", "MenuSelRoundRectDivisor2", "MenuSelRoundRectDivisor3"})
      EXPECT_EQ(F->MenuItem(Name)->isChecked(), QByteArray(Name) == C.Item) << Name;
  }
}

}  // namespace

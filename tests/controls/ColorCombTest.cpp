#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <memory>

#include "controls/PopupColorPicker.h"
#include "controls/UtilsDPI.h"
#include "platform/Graphics.h"

namespace {

class CombTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetScreenPixelsPerInch(96);
    Form = std::make_unique<QWidget>();
    Form->setGeometry(50, 50, 300, 100);
    Picker = new TColorPicker(Form.get());
    Picker->setGeometry(10, 10, 45, 22);
    Picker->SetCustomText(QStringLiteral("Autre couleur"));
    Form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    P = Picker->Popup();
  }
  void TearDown() override {
    Picker->OnChange = nullptr;
    if (Picker->DroppedDown()) Picker->SetDroppedDown(false);
    Form.reset();
    SetScreenPixelsPerInch(0);
  }
  // Opens the drop-down with the custom area showing.
  void OpenCombs() {
    Picker->SetDroppedDown(true);
    P->SelectCell(-2);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(P));  // the first paint builds the combs
    ASSERT_EQ(P->ColorCombs().size(), 127u);
    ASSERT_EQ(P->height(), 2 * 2 + P->BWCombRect().Bottom);
  }
  QPoint ColorCell(int I) {
    const TCombEntry& E = P->ColorCombs()[I];
    return QPoint(P->ColorCombRect().Left + P->Radius() + E.Position.X,
                  P->ColorCombRect().Top + P->Radius() + E.Position.Y);
  }
  QPoint GreyCell(int I) {
    const TCombEntry& E = P->BWCombs()[I];
    return QPoint(P->BWCombRect().Left + E.Position.X, P->BWCombRect().Top + E.Position.Y);
  }
  void Mouse(QEvent::Type Type, const QPoint& Pt, Qt::MouseButtons Buttons) {
    QMouseEvent E(Type, Pt, P->mapToGlobal(Pt), Type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, Buttons,
                  Qt::NoModifier);
    QApplication::sendEvent(P, &E);
  }
  void Drag(const QPoint& From, const QPoint& To) {
    Mouse(QEvent::MouseButtonPress, From, Qt::LeftButton);
    Mouse(QEvent::MouseMove, To, Qt::LeftButton);
  }
  void Release(const QPoint& At) { Mouse(QEvent::MouseButtonRelease, At, Qt::NoButton); }
  TBitmap* Paint() {
    Shot = std::make_unique<TBitmap>(P->width(), P->height());
    P->PaintTo(Shot->Canvas());
    return Shot.get();
  }

  std::unique_ptr<QWidget> Form;
  TColorPicker* Picker = nullptr;
  TColorPopup* P = nullptr;
  std::unique_ptr<TBitmap> Shot;
};

TEST_F(CombTest, GeometryAtDesignResolution) {
  P->AdjustWindow();
  EXPECT_EQ(P->Radius(), 66);
  EXPECT_EQ(P->CombSize(), 12);
  const TRect C = P->ColorCombRect();
  EXPECT_EQ(C.Left, 6);
  EXPECT_EQ(C.Width(), 132);
  EXPECT_EQ(C.Height(), 132);
  EXPECT_EQ(C.Top, P->WindowRect().Bottom);
  EXPECT_EQ(P->BWCombRect(), Rect(6, C.Bottom - 4, 160, C.Bottom + 24));
  EXPECT_EQ(P->SliderRect(), Rect(138, C.Top + 12, 158, C.Bottom - 12));
}

TEST_F(CombTest, CellsOfBothCombs) {
  P->BuildCombs();
  ASSERT_EQ(P->ColorCombs().size(), 127u);
  ASSERT_EQ(P->BWCombs().size(), 17u);
  const struct {
    bool Grey;
    int Index, X, Y;
    TColor Color;
  } Cases[] = {
      {false, 0, 0, 0, RGB(0xFF, 0xFF, 0xFF)},   {false, 1, 10, 0, RGB(0xFF, 0xD4, 0xFF)},
      {false, 2, 19, 0, RGB(0xFF, 0xAA, 0xFF)},  {false, 7, 38, 0, RGB(0xFF, 0x55, 0xFF)},
      {false, 21, 33, 41, RGB(0xFF, 0x00, 0x2A)}, {false, 22, 5, 8, RGB(0xFF, 0xD4, 0xD4)},
      {false, 126, 52, -8, RGB(0xD4, 0x00, 0xFF)}, {true, 0, 12, 12, clWhite},
      {true, 1, 36, 9, RGB(0xE1, 0xE1, 0xE1)},   {true, 2, 41, 18, RGB(0xD2, 0xD2, 0xD2)},
      {true, 15, 106, 9, RGB(0x0F, 0x0F, 0x0F)}, {true, 16, 128, 12, clBlack},
  };
  for (const auto& C : Cases) {
    const TCombEntry& E = C.Grey ? P->BWCombs()[C.Index] : P->ColorCombs()[C.Index];
    EXPECT_EQ(E.Position, Point(C.X, C.Y)) << (C.Grey ? "grey " : "colour ") << C.Index;
    EXPECT_EQ(E.Color, C.Color) << (C.Grey ? "grey " : "colour ") << C.Index;
  }
  // Every cell lies inside its comb and is found by the hit test at its centre.
  for (int I = 0; I < 127; ++I) {
    const QPoint Pt = ColorCell(I);
    EXPECT_EQ(P->ColorCombAt(Pt.x(), Pt.y()), I);
  }
  for (int I = 0; I < 17; ++I) {
    const QPoint Pt = GreyCell(I);
    EXPECT_EQ(P->BWCombAt(Pt.x(), Pt.y()), I);
  }
}

TEST_F(CombTest, PickingACombCellClosesWithItsColour) {
  int Changes = 0;
  Picker->OnChange = [&](QObject*) { ++Changes; };
  OpenCombs();
  Mouse(QEvent::MouseButtonPress, ColorCell(21), Qt::LeftButton);
  EXPECT_EQ(P->CustomIndex(), 22);
  EXPECT_EQ(P->SelectionMode(), TSelectionMode::smColor);
  Release(ColorCell(21));
  EXPECT_FALSE(Picker->DroppedDown());
  EXPECT_EQ(Picker->SelectionColor(), RGB(0xFF, 0x00, 0x2A));
  EXPECT_EQ(Changes, 1);
  // Reopening finds the colour in the comb again, with the custom area shown.
  Picker->SetDroppedDown(true);
  EXPECT_EQ(P->SelectedIndex(), -2);
  EXPECT_EQ(P->CustomIndex(), 22);
  EXPECT_EQ(P->height(), 2 * 2 + P->BWCombRect().Bottom);
  // A drag stays in the comb where it started: moving into the grey comb picks nothing there.
  Drag(GreyCell(3), GreyCell(5));
  EXPECT_EQ(P->CustomIndex(), -6);
  Mouse(QEvent::MouseMove, ColorCell(0), Qt::LeftButton);
  EXPECT_EQ(P->CustomIndex(), 0);
  Mouse(QEvent::MouseMove, GreyCell(2), Qt::LeftButton);
  EXPECT_EQ(P->CustomIndex(), -3);
  Release(GreyCell(2));
  EXPECT_FALSE(Picker->DroppedDown());
  EXPECT_EQ(Picker->SelectionColor(), RGB(0xD2, 0xD2, 0xD2));
}

TEST_F(CombTest, PressBetweenGreyCellsClearsTheCustomColour) {
  OpenCombs();
  Mouse(QEvent::MouseButtonPress, GreyCell(1), Qt::LeftButton);
  ASSERT_EQ(P->CustomIndex(), -2);
  Release(GreyCell(1));
  Picker->SetDroppedDown(true);
  ASSERT_EQ(P->CustomIndex(), -2);
  // Below the zig-zag, between cells 1 and 2.
  const QPoint Gap(P->BWCombRect().Left + 38, P->BWCombRect().Top + 27);
  ASSERT_EQ(P->BWCombAt(Gap.x(), Gap.y()), -1);
  Mouse(QEvent::MouseButtonPress, Gap, Qt::LeftButton);
  EXPECT_EQ(P->CustomIndex(), 0);
  EXPECT_EQ(P->CustomColor(), clNone);
  Release(Gap);
  EXPECT_TRUE(Picker->DroppedDown());
  // The custom swatch is an empty frame: its inside shows the background.
  TBitmap* B = Paint();
  const TRect S = P->CustomColorRect();
  EXPECT_EQ(GetBitmapPixel(*B, S.Left, S.Top), ColorToRGB(PopupPenColor));
  EXPECT_EQ(GetBitmapPixel(*B, (S.Left + S.Right) / 2, (S.Top + S.Bottom) / 2), ColorToRGB(PopupBackColor));
}

TEST_F(CombTest, RampDarkensTheCentreAndKeepsTheDropDownOpen) {
  OpenCombs();
  const TRect S = P->SliderRect();
  QString Text;
  TRect Cursor;
  TPoint At;
  // Halfway down.
  const QPoint Mid(S.Left + 4, S.Top + S.Height() / 4);
  Mouse(QEvent::MouseButtonPress, Mid, Qt::LeftButton);
  EXPECT_EQ(P->SelectionMode(), TSelectionMode::smRamp);
  EXPECT_FLOAT_EQ(P->CenterIntensity(), 0.75f);
  EXPECT_EQ(P->ColorCombs()[0].Color, RGB(191, 191, 191));
  ASSERT_TRUE(P->HintInfo({Mid.x(), Mid.y()}, true, Text, Cursor, At));
  EXPECT_EQ(Text, QStringLiteral("75%"));
  EXPECT_EQ(Cursor, Rect(S.Left, Mid.y(), S.Right + 1, Mid.y() + 1));
  EXPECT_EQ(At, Point(S.Right, Mid.y() - 8));
  // Dragged past the bottom, beside the ramp's column: still the ramp, clamped to 0.
  Mouse(QEvent::MouseMove, QPoint(S.Right, S.Bottom + 30), Qt::LeftButton);
  EXPECT_EQ(P->CenterIntensity(), 0.0f);
  EXPECT_EQ(P->ColorCombs()[0].Color, clBlack);
  // The corners keep their colours; the inner rings darken.
  EXPECT_EQ(P->ColorCombs()[1].Color, RGB(0x2B, 0x00, 0x2B));
  EXPECT_EQ(P->ColorCombs()[16].Color, RGB(0xFF, 0x00, 0xFF));  // sector 0's outer corner
  EXPECT_EQ(P->ColorCombs()[16].Position, Point(57, 0));
  ASSERT_TRUE(P->HintInfo({S.Left + 2, S.Bottom - 1}, false, Text, Cursor, At));
  EXPECT_EQ(Text, QStringLiteral("0%"));
  Release(QPoint(S.Right, S.Bottom + 30));
  EXPECT_TRUE(Picker->DroppedDown());
  EXPECT_EQ(P->SelectionMode(), TSelectionMode::smNone);
  // The painted ramp: white on top to black at the bottom inside its red frame, and the
  // marker at the bottom.
  TBitmap* B = Paint();
  EXPECT_EQ(GetBitmapPixel(*B, S.Left + 5, S.Top), clRed);
  EXPECT_EQ(GetBitmapPixel(*B, S.Left + 5, S.Top + 1), RGB(253, 253, 253));
  EXPECT_EQ(GetBitmapPixel(*B, S.Left + 5, S.Bottom - 2), RGB(2, 2, 2));
  EXPECT_EQ(GetBitmapPixel(*B, S.Left + 15, S.Bottom - 2), clBlack);
  EXPECT_EQ(GetBitmapPixel(*B, S.Left + 15, S.Top + 5), ColorToRGB(clMenu));
  // The comb's centre cell is painted black now.
  const QPoint Centre = ColorCell(0);
  EXPECT_EQ(GetBitmapPixel(*B, Centre.x(), Centre.y()), clBlack);
}

TEST_F(CombTest, CombHintsAndPaintedCells) {
  OpenCombs();
  QString Text;
  TRect Cursor;
  TPoint At;
  const QPoint G = GreyCell(15);
  ASSERT_TRUE(P->HintInfo({G.x(), G.y()}, false, Text, Cursor, At));
  EXPECT_EQ(Text, QStringLiteral("#0F0F0F"));
  EXPECT_EQ(Cursor, Rect(G.x(), G.y(), G.x() + 1, G.y() + 1));
  const QPoint C = ColorCell(126);
  ASSERT_TRUE(P->HintInfo({C.x(), C.y()}, false, Text, Cursor, At));
  EXPECT_EQ(Text, QStringLiteral("#D400FF"));
  // With the button held the hint follows the chosen cell, not the point.
  Mouse(QEvent::MouseButtonPress, ColorCell(7), Qt::LeftButton);
  ASSERT_TRUE(P->HintInfo({C.x(), C.y()}, true, Text, Cursor, At));
  EXPECT_EQ(Text, QStringLiteral("#FF55FF"));
  // Each hexagon is painted in its colour; the chosen one carries an inverted outline.
  TBitmap* B = Paint();
  EXPECT_EQ(GetBitmapPixel(*B, C.x(), C.y()), RGB(0xD4, 0x00, 0xFF));
  EXPECT_EQ(GetBitmapPixel(*B, G.x(), G.y()), RGB(0x0F, 0x0F, 0x0F));
  const QPoint Chosen = ColorCell(7);
  EXPECT_EQ(GetBitmapPixel(*B, Chosen.x(), Chosen.y()), RGB(0xFF, 0x55, 0xFF));
  const TColor Vertex = GetBitmapPixel(*B, Chosen.x(), Chosen.y() - 6);
  // The custom swatch shows the chosen colour.
  const TRect S = P->CustomColorRect();
  EXPECT_EQ(GetBitmapPixel(*B, (S.Left + S.Right) / 2, (S.Top + S.Bottom) / 2), RGB(0xFF, 0x55, 0xFF));
  // Without a chosen cell the outline's pixels show their colour again.
  const QPoint Gap(P->BWCombRect().Left + 38, P->BWCombRect().Top + 27);
  ASSERT_EQ(P->BWCombAt(Gap.x(), Gap.y()), -1);
  Mouse(QEvent::MouseButtonPress, Gap, Qt::LeftButton);
  ASSERT_EQ(P->CustomIndex(), 0);
  B = Paint();
  EXPECT_EQ(GetBitmapPixel(*B, Chosen.x(), Chosen.y() - 6), Vertex ^ 0xFFFFFF);
}

}  // namespace

/*
 * Renders TMyBevel and TSimplePanel into images and compares single pixels with the expected
 * colours. The bevel pixel tests put the control on a TSurface, whose known background shows
 * wherever the bevel paints nothing; the panel's edge test grabs the panel alone. Other tests
 * cover colour inheritance, the margins a bevel takes from a layout, and clicks. Controls are
 * created with new and belong to a parent on the stack, which deletes them when the test or the
 * loop pass ends.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "controls/MyBevel.h"
#include "controls/SmpPanel.h"

namespace {

// Pixels that a bevel leaves alone read back as this colour, which is how the probes tell
// unpainted from painted.
constexpr TColor kParentColor = RGB(10, 20, 30);

// Rebuilds the colour channel by channel and drops the alpha, so a grabbed pixel compares directly
// with RGB() values.
TColor Rgb(QRgb P) { return RGB(qRed(P), qGreen(P), qBlue(P)); }

// A parent with a plain known background, where a control is placed at (5, 5).
struct TSurface {
  QWidget Parent;
  TSurface() {
    QPalette P = Parent.palette();
    P.setColor(QPalette::Window, QColor(GetRValue(kParentColor), GetGValue(kParentColor), GetBValue(kParentColor)));
    Parent.setPalette(P);
    Parent.setAutoFillBackground(true);
    Parent.resize(200, 200);
  }
  // Renders the parent with its children without showing a window. The image is a snapshot, so a
  // test must take a new one after changing a control. Reading it by widget coordinates relies on
  // one image pixel per widget unit.
  QImage Shot() { return Parent.grab().toImage(); }
  // The colour at (X, Y) of the control placed at (5, 5).
  static TColor At(const QImage& Img, int X, int Y) { return Rgb(Img.pixel(5 + X, 5 + Y)); }
};

TEST(MyBevel, SeparatorFollowsTheLongSide) {
  const TColor Shadow = ColorToRGB(clBtnShadow), Light = ColorToRGB(clBtnHighlight);
  // If both system colours were equal, swapped shadow and light lines would pass unnoticed.
  ASSERT_NE(Shadow, Light);
  TSurface S;
  auto* Bevel = new TMyBevel(&S.Parent);
  EXPECT_EQ(Bevel->size(), QSize(50, 3));
  EXPECT_EQ(Bevel->Style(), TMyBevelStyle::bsSeparator);
  Bevel->SetDrawColor(clRed);  // not used by a separator
  Bevel->setGeometry(5, 5, 100, 2);
  QImage Img = S.Shot();
  for (const int X : {0, 50, 99}) {
    EXPECT_EQ(TSurface::At(Img, X, 0), Shadow) << X;
    EXPECT_EQ(TSurface::At(Img, X, 1), Light) << X;
  }
  // Column 100 is the first one right of the bevel, whose own columns are 0 to 99.
  EXPECT_EQ(TSurface::At(Img, 100, 0), kParentColor);
  Bevel->setGeometry(5, 5, 2, 100);
  Img = S.Shot();
  for (const int Y : {0, 50, 99}) {
    EXPECT_EQ(TSurface::At(Img, 0, Y), Shadow) << Y;
    EXPECT_EQ(TSurface::At(Img, 1, Y), Light) << Y;
  }
}

// Runs a table of styles, each with its size, border and probes. The probes sit on corners, edges
// and the first pixels inside a border, so a line that is one pixel too thick or too thin shows. A
// lowered bevel with border 3 on a width of 20, for example, has shadow in column 2, light in
// column 17 and the parent's colour in columns 3 and 16.
TEST(MyBevel, StylesPaintTheirPixelsAndLeaveTheRestToTheParent) {
  const TColor Shadow = ColorToRGB(clBtnShadow), Light = ColorToRGB(clBtnHighlight);
  const TColor Color = RGB(200, 100, 50), Draw = RGB(0, 0, 255);
  struct Probe {
    int X, Y;
    TColor Expected;
  };
  struct Case {
    TMyBevelStyle Style;
    int W, H, Border;
    std::vector<Probe> Probes;
  };
  // The gradients start at the draw colour and move toward the other one, truncating: halfway,
  // blue is 255 - 205 * 5 / 10 = 255 - 102 = 153. The plain bsGradient runs down the long side, so
  // its row 10 of 20 has the same colour. The shadow keeps 20 % of each channel: 200, 100, 50
  // become 40, 20, 10.
  const std::vector<Case> Cases = {
      {TMyBevelStyle::bsFill, 20, 10, 1, {{0, 0, Color}, {19, 9, Color}}},
      {TMyBevelStyle::bsLine, 20, 10, 1, {{0, 0, Draw}, {19, 0, Draw}, {0, 1, kParentColor}, {10, 5, kParentColor}}},
      {TMyBevelStyle::bsLine, 10, 20, 1, {{0, 0, Draw}, {0, 19, Draw}, {1, 0, kParentColor}}},
      {TMyBevelStyle::bsBox, 20, 10, 1,
       {{0, 0, Draw}, {19, 0, Draw}, {19, 9, Draw}, {0, 9, Draw}, {10, 9, Draw}, {0, 5, Draw}, {1, 1, kParentColor},
        {18, 8, kParentColor}}},
      {TMyBevelStyle::bsFrame, 20, 10, 1,
       {{0, 0, Shadow}, {0, 8, Shadow}, {19, 5, Light}, {10, 9, Light}, {1, 1, Light}, {18, 5, Shadow},
        {2, 2, kParentColor}}},
      {TMyBevelStyle::bsLowered, 20, 12, 3,
       {{0, 0, Shadow}, {2, 5, Shadow}, {10, 2, Shadow}, {19, 5, Light}, {17, 5, Light}, {10, 11, Light},
        {3, 3, kParentColor}, {16, 8, kParentColor}}},
      {TMyBevelStyle::bsRaised, 20, 12, 2, {{0, 0, Light}, {1, 5, Light}, {19, 5, Shadow}, {10, 10, Shadow}, {2, 2, kParentColor}}},
      // The box is 16 x 8; its shadow, offset by 4, is 80 % darker than the colour.
      {TMyBevelStyle::bsShadowBox, 20, 12, 4,
       {{0, 0, kParentColor}, {10, 5, kParentColor}, {15, 7, kParentColor}, {16, 4, RGB(40, 20, 10)},
        {19, 11, RGB(40, 20, 10)}, {4, 8, RGB(40, 20, 10)}, {3, 8, kParentColor}, {17, 3, kParentColor}}},
      {TMyBevelStyle::bsGradientH, 10, 20, 1, {{0, 0, Draw}, {0, 19, Draw}, {5, 10, RGB(100, 50, 153)}}},
      {TMyBevelStyle::bsGradientV, 20, 10, 1, {{0, 0, Draw}, {19, 0, Draw}, {10, 5, RGB(100, 50, 153)}}},
      {TMyBevelStyle::bsGradient, 10, 20, 1, {{9, 0, Draw}, {0, 10, RGB(100, 50, 153)}}},
  };
  for (const Case& C : Cases) {
    // A new parent and bevel for each case keep one style's settings from reaching the next.
    TSurface S;
    auto* Bevel = new TMyBevel(&S.Parent);
    Bevel->SetStyle(C.Style);
    Bevel->SetBorderWidth(C.Border);
    Bevel->SetColor(Color);
    Bevel->SetDrawColor(Draw);
    Bevel->setGeometry(5, 5, C.W, C.H);
    const QImage Img = S.Shot();
    for (const Probe& P : C.Probes)
      EXPECT_EQ(TSurface::At(Img, P.X, P.Y), P.Expected) << "style " << static_cast<int>(C.Style) << " at " << P.X << "," << P.Y;
  }
}

TEST(MyBevel, DoubleGradientFadesInAndOutAroundADrawColourMiddle) {
  TSurface S;
  auto* Bevel = new TMyBevel(&S.Parent);
  Bevel->SetStyle(TMyBevelStyle::bsDoubleGradient);
  Bevel->SetColor(clBlack);
  Bevel->SetDrawColor(clWhite);
  Bevel->setGeometry(5, 5, 90, 6);
  const QImage Img = S.Shot();
  // Between black and white the three channels are expected to be equal, so red alone gives the
  // grey level.
  auto Grey = [&](int X, int Y) { return GetRValue(TSurface::At(Img, X, Y)); };
  struct Column {
    int X, Grey;
  };
  // Band 0..30 over 31 stripes from black, the middle from 30 to 59, then 30 stripes back.
  const Column Columns[] = {{0, 0},    {15, 255 * 15 / 31}, {29, 255 * 29 / 31}, {30, 255}, {45, 255},
                            {59, 255}, {60, 255},           {75, 255 - 255 * 15 / 30}, {89, 255 - 255 * 29 / 30}};
  // The divisions truncate: column 15 expects 3825 / 31 = 123 and column 75 expects 255 - 127 =
  // 128. The last column is 9, not 0, because the fade back stops one stripe before black. Rows 0
  // and 5 show that a stripe fills the full height.
  for (const Column& C : Columns) {
    EXPECT_EQ(Grey(C.X, 0), C.Grey) << C.X;
    EXPECT_EQ(Grey(C.X, 5), C.Grey) << C.X;
  }
  // Upright, the bands run down the long side.
  Bevel->setGeometry(5, 5, 6, 90);
  const QImage Up = S.Shot();
  EXPECT_EQ(GetRValue(TSurface::At(Up, 3, 15)), 255 * 15 / 31);
  EXPECT_EQ(GetRValue(TSurface::At(Up, 3, 45)), 255);
}

// Setting a colour switches ParentColor off by itself; switching it on again gives up the set
// colour for the parent's.
TEST(MyBevel, ColourFollowsTheParentUntilSet) {
  TSurface S;
  auto* Bevel = new TMyBevel(&S.Parent);
  EXPECT_TRUE(Bevel->ParentColor());
  EXPECT_EQ(Bevel->Color(), kParentColor);
  Bevel->SetColor(clLime);
  EXPECT_FALSE(Bevel->ParentColor());
  EXPECT_EQ(Bevel->Color(), clLime);
  Bevel->SetParentColor(true);
  EXPECT_EQ(Bevel->Color(), kParentColor);
}

TEST(SmpPanel, BevelOnChosenEdges) {
  const TColor Color = RGB(240, 240, 240), Bevel = RGB(0, 128, 0);
  // Margins are in QMargins order: left, top, right, bottom. The clNone case keeps its margins of
  // 2 although nothing is painted, while the case without edges has none whatever the width.
  struct Case {
    TBevelEdges Edges;
    int Width;
    TColor BevelColor;
    QMargins Margins;
    // Colours at the top-left, top-middle, left-middle, right-middle, bottom-middle and centre.
    TColor TL, TM, LM, RM, BM, Centre;
  };
  const Case Cases[] = {
      {TBevelEdge::beTop, 1, Bevel, QMargins(0, 1, 0, 0), Bevel, Bevel, Color, Color, Color, Color},
      {AllBevelEdges, 1, Bevel, QMargins(1, 1, 1, 1), Bevel, Bevel, Bevel, Bevel, Bevel, Color},
      {AllBevelEdges, 3, Bevel, QMargins(3, 3, 3, 3), Bevel, Bevel, Bevel, Bevel, Bevel, Color},
      {TBevelEdge::beLeft | TBevelEdge::beBottom, 2, Bevel, QMargins(2, 0, 0, 2), Bevel, Color, Bevel, Color, Bevel, Color},
      {AllBevelEdges, 2, clNone, QMargins(2, 2, 2, 2), Color, Color, Color, Color, Color, Color},
      {{}, 2, Bevel, QMargins(0, 0, 0, 0), Color, Color, Color, Color, Color, Color},
  };
  for (const Case& C : Cases) {
    QWidget Parent;
    auto* Panel = new TSimplePanel(&Parent);
    Panel->setGeometry(0, 0, 40, 30);
    Panel->SetColor(Color);
    Panel->SetBevelEdges(C.Edges);
    Panel->SetBevelWidth(C.Width);
    Panel->SetBevelColor(C.BevelColor);
    EXPECT_EQ(Panel->contentsMargins(), C.Margins) << int(C.Edges);
    const QImage Img = Panel->grab().toImage();
    auto At = [&](int X, int Y) { return Rgb(Img.pixel(X, Y)); };
    EXPECT_EQ(At(0, 0), C.TL) << int(C.Edges);
    // The edge probes read the bevel's innermost line, so a bevel that is too thin fails: with
    // width 3 on the 40 x 30 panel these are row 2, column 2, column 37 and row 27.
    EXPECT_EQ(At(20, C.Width - 1), C.TM) << int(C.Edges);
    EXPECT_EQ(At(C.Width - 1, 15), C.LM) << int(C.Edges);
    EXPECT_EQ(At(40 - C.Width, 15), C.RM) << int(C.Edges);
    EXPECT_EQ(At(20, 30 - C.Width), C.BM) << int(C.Edges);
    EXPECT_EQ(At(20, 15), C.Centre) << int(C.Edges);
    EXPECT_EQ(At(C.Width, C.Width), Color) << int(C.Edges);  // just inside the bevel
  }
}

TEST(SmpPanel, LaidOutChildrenStartInsideTheBevel) {
  QWidget Parent;
  auto* Panel = new TSimplePanel(&Parent);
  EXPECT_EQ(Panel->size(), QSize(70, 70));
  auto* Layout = new QVBoxLayout(Panel);
  // The layout's own margins are zero, so only the panel's bevel margin can move the child.
  Layout->setContentsMargins(0, 0, 0, 0);
  auto* Child = new QWidget;
  Layout->addWidget(Child);
  Panel->SetBevelEdges(TBevelEdge::beTop);
  Parent.show();
  // Applies the new margin at once instead of waiting for the event loop to deliver the layout
  // request.
  Layout->activate();
  EXPECT_EQ(Child->geometry(), QRect(0, 1, 70, 69));
  Panel->SetBevelWidth(-5);  // counts as 0
  EXPECT_EQ(Panel->BevelWidth(), 0);
  Layout->activate();
  EXPECT_EQ(Child->geometry(), QRect(0, 0, 70, 70));
}

TEST(SmpPanel, ClickOnThePanel) {
  QWidget Parent;
  auto* Panel = new TSimplePanel(&Parent);
  Parent.show();
  // The spy counts only what is emitted after it is connected, so it has to exist before the
  // click.
  QSignalSpy Clicks(Panel, &TSimplePanel::OnClick);
  QTest::mouseClick(Panel, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(Clicks.count(), 1);
}

}  // namespace

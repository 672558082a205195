/*
 * Checks the helpers that size edits, fill combo boxes, turn combo rows into values, and paint
 * combo items and tool buttons. Painting tests draw on a grey bitmap and then read single pixels
 * or count a colour in a rectangle, so an area that was not painted stays visible as grey. Other
 * tests grab a real widget to show that the same drawing reaches the screen. The resolution, the
 * dialog host and the line renderer are program-wide, so a test that sets one puts it back before
 * it ends.
 */
#include "controls/CompUtils.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QToolButton>

#include "controls/DialogHost.h"
#include "controls/DlgColors.h"
#include "controls/UtilsDPI.h"
#include "pixel/ColorUtils.h"
#include "support/BitmapTest.h"

namespace {

// The height is that of the text plus 8 pixels with a frame or 6 without, so a text 15 pixels high
// gives 23 or 21. Comparing with the previous size also shows that a larger font gives a higher
// edit.
TEST(CompUtils, FontEditHeightIsTextHeightPlusBorders) {
  int Previous = 0;
  for (int Pixels : {9, 11, 12, 16, 24, 40}) {
    QFont F(QStringLiteral("DejaVu Sans"));
    F.setPixelSize(Pixels);
    const int TextHeight = QFontMetrics(F).height();
    EXPECT_EQ(FontEditHeight(F, true), TextHeight + 8) << Pixels;
    EXPECT_EQ(FontEditHeight(F, false), TextHeight + 6) << Pixels;
    EXPECT_GT(FontEditHeight(F, true), Previous) << Pixels;
    Previous = FontEditHeight(F, true);
  }
}

TEST(CompUtils, ControlEditHeightFollowsFontAndFrame) {
  QLineEdit Edit;
  QFont F(QStringLiteral("DejaVu Sans"));
  F.setPixelSize(20);
  Edit.setFont(F);
  EXPECT_EQ(ControlEditHeight(&Edit), FontEditHeight(F, true));
  // The frame is read from a dynamic property of the widget. Without that property the edit counts
  // as framed, as the check before this line shows.
  Edit.setProperty("Ctl3D", false);
  EXPECT_EQ(ControlEditHeight(&Edit), FontEditHeight(F, false));
  // A null control gives height 0 and is not an error.
  EXPECT_EQ(ControlEditHeight(nullptr), 0);
}

// Gathers the item texts in row order, so one comparison checks the number, the order and the
// wording of the items.
QStringList ComboTexts(const QComboBox& Combo) {
  QStringList Texts;
  for (int i = 0; i < Combo.count(); ++i) Texts << Combo.itemText(i);
  return Texts;
}

// Each filler runs twice on a combo that already holds an item, because filling must replace the
// contents and not add to them.
TEST(CompUtils, FillingTheCombos) {
  struct Case {
    void (*Fill)(QComboBox*);
    QStringList Items;
  };
  const Case Cases[] = {
      {&FillBrushStyleCombo,
       {"bsSolid", "bsHorizontal", "bsVertical", "bsFDiagonal", "bsBDiagonal", "bsCross", "bsDiagCross"}},
      {[](QComboBox* C) { FillPenStyleCombo(C, false); },
       {"psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot", "psClear"}},
      {[](QComboBox* C) { FillPenStyleCombo(C, true); },
       {"psLine1", "psLine2", "psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot", "psClear"}},
      {&FillColorCombo, {"Red", "Green", "Blue", "Yellow", "Fuchsia", "Aqua"}},
  };
  // An item is 6 pixels lower than a framed edit of the same font, which leaves the text height
  // plus 2. No dialog host is set here, so the application font counts.
  const int ItemHeight = FontEditHeight(QApplication::font(), true) - 6;
  for (const Case& C : Cases) {
    QComboBox Combo;
    Combo.addItem(QStringLiteral("left over"));
    C.Fill(&Combo);
    EXPECT_EQ(ComboTexts(Combo), C.Items);
    EXPECT_EQ(Combo.currentIndex(), 0);
    EXPECT_EQ(Combo.view()->sizeHintForRow(0), ItemHeight);
    C.Fill(&Combo);  // a second filling replaces the first
    EXPECT_EQ(ComboTexts(Combo), C.Items);
  }
  QComboBox Fonts;
  FillFontCombo(&Fonts);
  EXPECT_GT(Fonts.count(), 0);
  // The font list starts with nothing selected, unlike the other combos, which start on row 0.
  EXPECT_EQ(Fonts.currentIndex(), -1);
  EXPECT_EQ(Fonts.view()->sizeHintForRow(0), ItemHeight);
}

// A main window and nothing else.
class TMainOnlyHost : public TDialogHost {
 public:
  explicit TMainOnlyHost(QWidget* Main) : FMain(Main) {}
  QWidget* MainForm() const override { return FMain; }
  QWidget* DialogueForm() const override { return nullptr; }
  QWidget* PipetteForm() const override { return nullptr; }
  void SetDialogueForm(QWidget*) override {}
  void SetPipetteForm(QWidget*) override {}
  void SetModalForm(QWidget*) override {}
  void UpdateActiveImage() override {}

 private:
  QWidget* FMain;
};

TEST(CompUtils, ComboItemsFollowTheMainWindowFont) {
  QWidget Main;
  QFont F(QStringLiteral("DejaVu Sans"));
  F.setPixelSize(30);
  Main.setFont(F);
  TMainOnlyHost Host(&Main);
  // The host and its window are local objects, so the program-wide pointer is cleared again before
  // they go out of scope. The check after that shows that the item height was fixed during the
  // filling.
  SetDialogHost(&Host);
  QComboBox Combo;
  FillBrushStyleCombo(&Combo);
  SetDialogHost(nullptr);
  EXPECT_EQ(Combo.view()->sizeHintForRow(0), FontEditHeight(F, true) - 6);
}

TEST(CompUtils, ValuesOfTheComboItems) {
  QComboBox Brushes;
  FillBrushStyleCombo(&Brushes);
  const TBrushStyle Styles[] = {TBrushStyle::bsSolid, TBrushStyle::bsHorizontal, TBrushStyle::bsVertical, TBrushStyle::bsFDiagonal, TBrushStyle::bsBDiagonal, TBrushStyle::bsCross, TBrushStyle::bsDiagCross};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(BrushStyleFromCombo(&Brushes, i), Styles[i]) << i;
  // A row past the end gives bsClear, and so does a combo with nothing selected. Leaving out the
  // index means the current row.
  EXPECT_EQ(BrushStyleFromCombo(&Brushes, 7), TBrushStyle::bsClear);
  Brushes.setCurrentIndex(4);
  EXPECT_EQ(BrushStyleFromCombo(&Brushes), TBrushStyle::bsBDiagonal);
  Brushes.setCurrentIndex(-1);
  EXPECT_EQ(BrushStyleFromCombo(&Brushes), TBrushStyle::bsClear);

  struct PenCase {
    bool WithLines;
    int Index;
    int Selected;
    int Expected;
  };
  // With the two extra rows the style is the row less 2, so row 7 gives 5, and rows 0 and 1 both
  // give 7. Index -1 means the selected row: row 3 gives 3 - 2 = 1. If nothing is selected either,
  // the result is 0 with or without the extra rows.
  const PenCase PenCases[] = {{false, 0, 0, 0}, {false, 5, 0, 5},  {true, 2, 0, 0},  {true, 7, 0, 5},
                              {true, 0, 0, 7},  {true, 1, 0, 7},   {true, -1, 3, 1}, {false, -1, 4, 4},
                              {true, -1, -1, 0}, {false, -1, -1, 0}};
  for (const PenCase& C : PenCases) {
    QComboBox Pens;
    FillPenStyleCombo(&Pens, C.WithLines);
    Pens.setCurrentIndex(C.Selected);
    EXPECT_EQ(PenStyleFromCombo(&Pens, C.Index), C.Expected) << C.WithLines << " " << C.Index << " " << C.Selected;
  }

  QComboBox Data;
  Data.addItem(QStringLiteral("a"), QVariant(qlonglong(7)));
  // This value needs more than 32 bits, so it would be cut off if the item data passed through an
  // int.
  Data.addItem(QStringLiteral("b"), QVariant(qlonglong(0x123456789)));
  EXPECT_EQ(ComboItemData(&Data, 1), 0x123456789);
  Data.setCurrentIndex(0);
  EXPECT_EQ(ComboItemData(&Data), 7);
  Data.setCurrentIndex(-1);
  EXPECT_EQ(ComboItemData(&Data), 0);  // nothing selected
  // A row that does not exist gives 0, the same as nothing selected, so a stored 0 cannot be told
  // apart from a missing row.
  EXPECT_EQ(ComboItemData(&Data, 9), 0);
}

// A bitmap of the given size painted grey, so that every painted pixel shows.
std::unique_ptr<TBitmap> GreyCanvas(int W, int H) {
  auto B = std::make_unique<TBitmap>(W, H, TPixelFormat::pf24bit);
  B->Canvas()->Brush.Color = RGB(128, 128, 128);
  B->Canvas()->FillRect(Rect(0, 0, W, H));
  return B;
}

// Right and Bottom are not part of the rectangle, so Rect(1, 1, 39, 2) covers 38 pixels in one
// row. Each comparison adds 1 or 0 to the count.
int CountColor(TBitmap& B, const TRect& R, TColor Color) {
  int N = 0;
  for (int Y = R.Top; Y < R.Bottom; ++Y)
    for (int X = R.Left; X < R.Right; ++X) N += GetBitmapPixel(B, X, Y) == Color;
  return N;
}

TEST(CompUtils, BrushStyleSamples) {
  QComboBox Combo;
  FillBrushStyleCombo(&Combo);
  struct Case {
    int Index;
    TOwnerDrawState State;
    TColor Corner;  // pixel (0, 0)
    TColor Back;    // the item's background
    bool Hatched;
  };
  // A selected item takes the highlight as its background in the list but stays white in the edit
  // part, so State decides both the corner and the gaps.
  const Case Cases[] = {{0, {}, clWhite, clWhite, false},
                        {0, TOwnerDrawStateFlag::odSelected, HighlightColor, HighlightColor, false},
                        {0, TOwnerDrawStateFlag::odSelected | TOwnerDrawStateFlag::odComboBoxEdit, clBlack, clWhite, false},  // the sample fills the edit
                        {1, {}, clWhite, clWhite, true},
                        {1, TOwnerDrawStateFlag::odSelected | TOwnerDrawStateFlag::odComboBoxEdit, clBlack, clWhite, true},
                        {6, TOwnerDrawStateFlag::odSelected, HighlightColor, HighlightColor, true}};
  for (const Case& C : Cases) {
    auto B = GreyCanvas(40, 16);
    DrawBrushStyleItem(&Combo, B->Canvas(), C.Index, Rect(0, 0, 40, 16), C.State);
    // The black frame lies one pixel in, on the edge of the edit part.
    const bool Edit = HasFlag(C.State, TOwnerDrawStateFlag::odComboBoxEdit);
    EXPECT_EQ(GetBitmapPixel(*B, 0, 0), C.Corner) << C.Index;
    EXPECT_EQ(CountColor(*B, Edit ? Rect(0, 0, 40, 1) : Rect(1, 1, 39, 2), clBlack), Edit ? 40 : 38) << C.Index;
    EXPECT_EQ(CountColor(*B, Edit ? Rect(0, 15, 40, 16) : Rect(1, 14, 39, 15), clBlack), Edit ? 40 : 38) << C.Index;
    // Hatches leave the background visible between their lines.
    const TRect Inside = Rect(3, 3, 37, 13);
    const int Black = CountColor(*B, Inside, clBlack), Gaps = CountColor(*B, Inside, C.Back);
    // Every inner pixel must be either black or the background, which rules out grey left from the
    // canvas and blended edges. The inside is 34 by 10, so the two counts add up to 340. A solid
    // sample has no gaps.
    EXPECT_EQ(Black + Gaps, 34 * 10) << C.Index;
    EXPECT_EQ(Gaps > 0, C.Hatched) << C.Index;
    EXPECT_GT(Black, 0) << C.Index;
  }
  // A disabled combo shows only its own colour.
  Combo.setEnabled(false);
  auto B = GreyCanvas(40, 16);
  DrawBrushStyleItem(&Combo, B->Canvas(), 0, Rect(0, 0, 40, 16), {});
  const QColor Own = Combo.palette().color(QPalette::Disabled, QPalette::Base);
  EXPECT_EQ(CountColor(*B, Rect(0, 0, 40, 16), RGB(Own.red(), Own.green(), Own.blue())), 40 * 16);
}

TEST(CompUtils, LineStyleSamples) {
  // The margins of the sample grow with the resolution, so the numbers below need 96 dpi.
  SetScreenPixelsPerInch(96);
  QComboBox Combo;
  FillPenStyleCombo(&Combo, true);
  const TRect Item = Rect(0, 0, 60, 20);
  const TRect Sample = Rect(4, 5, 56, 15);  // shrunk by 4 and 5 at 96 dpi

  // Row 0 is a filled black block. The sample is 52 by 10, which makes 520 black pixels and leaves
  // 1200 - 520 = 680 white ones around it.
  auto Line1 = GreyCanvas(60, 20);
  DrawPenStyleItem(&Combo, Line1->Canvas(), 0, Item, {});
  EXPECT_EQ(CountColor(*Line1, Sample, clBlack), Sample.Width() * Sample.Height());
  EXPECT_EQ(CountColor(*Line1, Item, clWhite), 60 * 20 - Sample.Width() * Sample.Height());

  // Row 1 has a black outline with light grey inside. Two opposite corners and the middle are
  // enough to tell it from the solid block of row 0.
  auto Line2 = GreyCanvas(60, 20);
  DrawPenStyleItem(&Combo, Line2->Canvas(), 1, Item, {});
  EXPECT_EQ(GetBitmapPixel(*Line2, 4, 5), clBlack);
  EXPECT_EQ(GetBitmapPixel(*Line2, 55, 14), clBlack);
  EXPECT_EQ(GetBitmapPixel(*Line2, 30, 10), static_cast<TColor>(0xDCDCDC));
  EXPECT_EQ(GetBitmapPixel(*Line2, 3, 10), clWhite);

  // The line styles go to the line renderer: the entry's line type, a line across the
  // sample at its middle, clipped to it, with a pen 4 pixels wide.
  struct TCall {
    int Type;
    double X1, Y1, X2, Y2;
    TRect Clip;
    int Width;
  };
  std::vector<TCall> Calls;
  // The renderer keeps a reference to Calls, so it has to be removed before the vector is gone. It
  // draws nothing and only records what it is given.
  SetStyleLineRenderer([&](TCanvas* C, int Type, double X1, double Y1, double X2, double Y2, const TRect& Clip) {
    Calls.push_back({Type, X1, Y1, X2, Y2, Clip, C->Pen.Width});
  });
  auto B = GreyCanvas(60, 20);
  // Rows 2, 4 and 7 lose the two extra rows in front and arrive as types 0, 2 and 5. The line runs
  // from x = 4 to 56 at y = (5 + 15) / 2 = 10.
  for (int Index : {2, 4, 7}) DrawPenStyleItem(&Combo, B->Canvas(), Index, Item, {});
  SetStyleLineRenderer(nullptr);
  ASSERT_EQ(Calls.size(), 3u);
  const int Types[] = {0, 2, 5};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(Calls[i].Type, Types[i]);
    EXPECT_EQ(Calls[i].X1, 4.0);
    EXPECT_EQ(Calls[i].X2, 56.0);
    EXPECT_EQ(Calls[i].Y1, 10.0);
    EXPECT_EQ(Calls[i].Y2, 10.0);
    EXPECT_EQ(Calls[i].Clip, Sample);
    EXPECT_EQ(Calls[i].Width, 4);
  }

  // Without a renderer of the tool palette the canvas draws the solid line itself.
  auto Solid = GreyCanvas(60, 20);
  // A pen 4 pixels wide around y = 10 fills rows 8 to 11, so 52 * 4 = 208 pixels are black and the
  // areas above, below and to the left stay white.
  DrawPenStyleItem(&Combo, Solid->Canvas(), 2, Item, {});
  EXPECT_EQ(CountColor(*Solid, Rect(4, 8, 56, 12), clBlack), 52 * 4);
  EXPECT_EQ(CountColor(*Solid, Rect(0, 0, 60, 8), clWhite), 60 * 8);
  EXPECT_EQ(CountColor(*Solid, Rect(0, 12, 60, 20), clWhite), 60 * 8);
  EXPECT_EQ(CountColor(*Solid, Rect(0, 8, 4, 12), clWhite), 4 * 4);
  SetScreenPixelsPerInch(0);
}

// Pixels of the text as the item should show it: black, at x = 2, centred.
std::unique_ptr<TBitmap> ExpectedFontItem(const QString& FontName, int Pixels, const QString& Text, int W, int H) {
  auto B = std::make_unique<TBitmap>(W, H, TPixelFormat::pf24bit);
  TCanvas* C = B->Canvas();
  C->Brush.Color = clWhite;
  C->FillRect(Rect(0, 0, W, H));
  C->Font.Name = FontName;
  // A negative height asks for the size of the characters themselves, as in GDI, which matches the
  // pixel size of the combo's font.
  C->Font.Height = -Pixels;
  C->Font.Color = clBlack;
  // With a clear brush the text is drawn without filling a box behind it. The text height must be
  // read after the font is set, since it decides the centring: a text 16 pixels high in 22 starts
  // at y = 3.
  C->Brush.Style = TBrushStyle::bsClear;
  C->TextOut(2, (H - C->TextHeight(Text)) / 2, Text);
  return B;
}

TEST(CompUtils, FontItemsShowTheirOwnFontOrTheComboFont) {
  QComboBox Combo;
  QFont F(QStringLiteral("DejaVu Sans"));
  F.setPixelSize(13);
  Combo.setFont(F);
  // The first name is shown in its own font. The second is shown in the font of the combo and put
  // in angle brackets. Both use the combo's 13-pixel size.
  Combo.addItems({"DejaVu Serif", "Wingdings 2"});
  const int W = 160, H = 22;

  auto Own = GreyCanvas(W, H);
  DrawFontItem(&Combo, Own->Canvas(), 0, Rect(0, 0, W, H), {});
  auto Expected = ExpectedFontItem("DejaVu Serif", 13, "DejaVu Serif", W, H);
  EXPECT_TRUE(gwtest::SameBitmaps(*Expected, *Own));

  auto Symbol = GreyCanvas(W, H);
  DrawFontItem(&Combo, Symbol->Canvas(), 1, Rect(0, 0, W, H), {});
  auto Bracketed = ExpectedFontItem("DejaVu Sans", 13, "<Wingdings 2>", W, H);
  EXPECT_TRUE(gwtest::SameBitmaps(*Bracketed, *Symbol));

  // Nothing for the empty edit part.
  auto None = GreyCanvas(W, H);
  // Index -1 means that there is no item to show, and even the background is left alone, so all
  // 160 * 22 pixels stay grey.
  DrawFontItem(&Combo, None->Canvas(), -1, Rect(0, 0, W, H), TOwnerDrawStateFlag::odComboBoxEdit);
  EXPECT_EQ(CountColor(*None, Rect(0, 0, W, H), RGB(128, 128, 128)), W * H);
}

// The selected state alone is not enough for the highlight: the list must also be open. The last
// drawing, without that state while the list is open, must paint over the highlight left by the
// one before.
TEST(CompUtils, FontItemsAreHighlightedOnlyInTheOpenList) {
  QComboBox Combo;
  Combo.addItems({"DejaVu Serif", "DejaVu Sans"});
  auto B = GreyCanvas(60, 14);
  DrawFontItem(&Combo, B->Canvas(), 1, Rect(0, 0, 60, 14), TOwnerDrawStateFlag::odSelected);  // the list is closed
  EXPECT_EQ(GetBitmapPixel(*B, 0, 0), clWhite);
  Combo.show();
  Combo.showPopup();
  ASSERT_TRUE(Combo.view()->isVisible());
  DrawFontItem(&Combo, B->Canvas(), 1, Rect(0, 0, 60, 14), TOwnerDrawStateFlag::odSelected);
  EXPECT_EQ(GetBitmapPixel(*B, 0, 0), HighlightColor);
  DrawFontItem(&Combo, B->Canvas(), 1, Rect(0, 0, 60, 14), {});
  EXPECT_EQ(GetBitmapPixel(*B, 0, 0), clWhite);
  Combo.hidePopup();
}

TEST(CompUtils, ColourItemsKeepTheirColours) {
  QComboBox Colors;
  FillColorCombo(&Colors);
  // TColor keeps red in the lowest byte, so 0x0000FF is red and 0xFF0000 is blue. The item named
  // Green has the darker 0x008000 and not full green.
  const TColor Expected[] = {0x0000FF, 0x008000, 0xFF0000, 0x00FFFF, 0xFF00FF, 0xFFFF00};
  ASSERT_EQ(ColorComboColors().size(), 6u);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(ColorFromCombo(&Colors, i), Expected[i]) << i;
    EXPECT_EQ(ComboItemData(&Colors, i), Expected[i]) << i;
    EXPECT_EQ(ColorComboColors()[size_t(i)], Expected[i]) << i;
  }
  Colors.setCurrentIndex(3);
  EXPECT_EQ(ColorFromCombo(&Colors), clYellow);
  Colors.setCurrentIndex(-1);
  // The two readers differ when nothing is selected: ColorFromCombo gives the first colour, while
  // ComboItemData gives 0, which would be black if taken as a colour.
  EXPECT_EQ(ColorFromCombo(&Colors), clRed) << "nothing selected: the first colour";
  EXPECT_EQ(ComboItemData(&Colors), 0);
}

TEST(CompUtils, ColourItemsAreSwatchesHighlightedOnlyInTheOpenList) {
  QComboBox Combo;
  FillColorCombo(&Combo);
  auto B = GreyCanvas(30, 14);
  DrawColorItem(&Combo, B->Canvas(), 2, Rect(0, 0, 30, 14), TOwnerDrawStateFlag::odSelected);  // the list is closed
  // The swatch lies 2 pixels inside the item, so 26 * 10 = 260 pixels are blue and the other 420 -
  // 260 = 160 are white, though the item is selected, because the list is closed.
  EXPECT_EQ(CountColor(*B, Rect(2, 2, 28, 12), clBlue), 26 * 10);
  EXPECT_EQ(CountColor(*B, Rect(0, 0, 30, 14), clWhite), 30 * 14 - 26 * 10);
  Combo.show();
  Combo.showPopup();
  ASSERT_TRUE(Combo.view()->isVisible());
  DrawColorItem(&Combo, B->Canvas(), 4, Rect(0, 0, 30, 14), TOwnerDrawStateFlag::odSelected);
  // Pixel (1, 1) is in the margin and shows the highlight, while (2, 2) is the first pixel of the
  // swatch and keeps its colour.
  EXPECT_EQ(GetBitmapPixel(*B, 1, 1), HighlightColor);
  EXPECT_EQ(GetBitmapPixel(*B, 2, 2), clFuchsia);
  DrawColorItem(&Combo, B->Canvas(), 4, Rect(0, 0, 30, 14), {});
  EXPECT_EQ(GetBitmapPixel(*B, 1, 1), clWhite);
  Combo.hidePopup();
}

// Turns a pixel of a grabbed widget into a TColor, so that it can be compared with the same
// constants as the bitmap tests use. The alpha value is dropped.
TColor PixelOf(const QImage& Image, int X, int Y) {
  const QColor C = Image.pixelColor(X, Y);
  return RGB(C.red(), C.green(), C.blue());
}

TEST(CompUtils, ComboShowsTheSelectedItemInItsEditPart) {
  QComboBox Combo;
  FillPenStyleCombo(&Combo, true);
  Combo.resize(120, 26);
  Combo.setCurrentIndex(0);
  Combo.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Combo));
  QStyleOptionComboBox Option;
  // The style works out where the edit field lies from the size and state copied here, so this
  // must follow the resize and the showing of the combo.
  Option.initFrom(&Combo);
  const QRect Edit = Combo.style()->subControlRect(QStyle::CC_ComboBox, &Option, QStyle::SC_ComboBoxEditField, &Combo);
  const QImage Shot = Combo.grab().toImage();
  EXPECT_EQ(PixelOf(Shot, Edit.center().x(), Edit.center().y()), clBlack);  // the first line's black sample
  // A new selection must show in the edit part at once, with no further call to the drawing helper
  // from here.
  Combo.setCurrentIndex(1);
  EXPECT_EQ(PixelOf(Combo.grab().toImage(), Edit.center().x(), Edit.center().y()), static_cast<TColor>(0xDCDCDC));
}

// The image is a plain 8 by 8 square, so a fully drawn icon counts as exactly 64 red pixels.
QIcon RedIcon() {
  QPixmap P(8, 8);
  P.fill(Qt::red);
  return QIcon(P);
}

TEST(CompUtils, FramedToolButtons) {
  struct Case {
    TCustomDrawState State;
    bool Down;
    TColor Band;  // pixel (2, 2); white without a band
  };
  // The highlight band belongs to a button that is down and wins over the black band of the hot
  // state. Pressing a button that is not down removes the band, even if it is checked or hot.
  const Case Cases[] = {{{}, false, clWhite},
                        {TCustomDrawStateFlag::cdsChecked, true, HighlightColor},
                        {TCustomDrawStateFlag::cdsHot, false, clBlack},
                        {TCustomDrawStateFlag::cdsChecked | TCustomDrawStateFlag::cdsHot, true, HighlightColor},
                        {TCustomDrawStateFlag::cdsChecked | TCustomDrawStateFlag::cdsSelected, false, clWhite},  // pressed but not down
                        {TCustomDrawStateFlag::cdsChecked | TCustomDrawStateFlag::cdsSelected, true, HighlightColor},
                        {TCustomDrawStateFlag::cdsHot | TCustomDrawStateFlag::cdsSelected, false, clWhite}};
  for (const Case& C : Cases) {
    TToolButtonLook Look;
    Look.Bounds = Rect(0, 0, 24, 22);
    Look.Down = C.Down;
    Look.Icon = RedIcon();
    Look.IconSize = QSize(8, 8);
    auto B = GreyCanvas(24, 22);
    DrawToolBarButton(B->Canvas(), Look, C.State);
    // The outermost pixel is left untouched, so the grey of the canvas still shows there.
    EXPECT_EQ(GetBitmapPixel(*B, 0, 0), RGB(128, 128, 128)) << static_cast<unsigned>(C.State);
    EXPECT_EQ(GetBitmapPixel(*B, 2, 2), C.Band) << static_cast<unsigned>(C.State);
    EXPECT_EQ(GetBitmapPixel(*B, 3, 3), clWhite) << static_cast<unsigned>(C.State);
    if (C.Band == clWhite) {
      EXPECT_EQ(GetBitmapPixel(*B, 1, 1), ColorToRGB(UILineColor)) << static_cast<unsigned>(C.State);
    }
    // The image is centred in the box (1, 1, 23, 21).
    EXPECT_EQ(CountColor(*B, Rect(8, 7, 16, 15), clRed), 64) << static_cast<unsigned>(C.State);
    EXPECT_EQ(CountColor(*B, Rect(0, 0, 24, 22), clRed), 64) << static_cast<unsigned>(C.State);
  }
  // A disabled button shows the disabled form of its image.
  TToolButtonLook Look;
  Look.Bounds = Rect(0, 0, 24, 22);
  Look.Enabled = false;
  Look.Icon = RedIcon();
  Look.IconSize = QSize(8, 8);
  auto B = GreyCanvas(24, 22);
  DrawToolBarButton(B->Canvas(), Look, {});
  // No pure red may remain, and the pixel near the middle must not be white, so the image is
  // changed but still drawn.
  EXPECT_EQ(CountColor(*B, Rect(0, 0, 24, 22), clRed), 0);
  EXPECT_NE(GetBitmapPixel(*B, 11, 10), clWhite);
}

TEST(CompUtils, ShadowedToolButtons) {
  const TColor Back = RGB(200, 200, 200);
  // The expected shadow is mixed from the same background that is passed to the drawing, so the
  // two must stay the same colour.
  const TColor Shadow = MixColors(Back, clBlack, 60);
  struct Case {
    TCustomDrawState State;
    bool Down;
    bool Boxed;
  };
  // The box appears for a checked or hot button. While the button is pressed, Down decides: hot
  // and pressed gives a box only if it is down.
  const Case Cases[] = {{{}, false, false},          {TCustomDrawStateFlag::cdsChecked, true, true},        {TCustomDrawStateFlag::cdsHot, false, true},
                        {TCustomDrawStateFlag::cdsHot | TCustomDrawStateFlag::cdsSelected, false, false}, {TCustomDrawStateFlag::cdsHot | TCustomDrawStateFlag::cdsSelected, true, true}};
  for (const Case& C : Cases) {
    TToolButtonLook Look;
    Look.Bounds = Rect(0, 0, 24, 22);
    Look.Down = C.Down;
    auto B = GreyCanvas(24, 22);
    DrawToolBarButtonShadow(B->Canvas(), Look, C.State, Back);
    if (C.Boxed) {
      EXPECT_EQ(GetBitmapPixel(*B, 0, 0), static_cast<TColor>(0x474747)) << static_cast<unsigned>(C.State);
      EXPECT_EQ(GetBitmapPixel(*B, 21, 19), static_cast<TColor>(0x474747)) << static_cast<unsigned>(C.State);
      EXPECT_EQ(GetBitmapPixel(*B, 10, 10), clWhite) << static_cast<unsigned>(C.State);
      // The box covers 22 by 20 pixels and its shadow is moved 2 pixels right and down. The right
      // strip has 2 * 20 = 40 pixels and the bottom one 22 * 2 = 44, and they share the 2 by 2
      // corner. The top right and bottom left corners stay free of shadow.
      EXPECT_EQ(CountColor(*B, Rect(22, 2, 24, 22), Shadow), 2 * 20) << static_cast<unsigned>(C.State);
      EXPECT_EQ(CountColor(*B, Rect(2, 20, 24, 22), Shadow), 22 * 2) << static_cast<unsigned>(C.State);
      EXPECT_EQ(GetBitmapPixel(*B, 23, 0), Back) << static_cast<unsigned>(C.State);
      EXPECT_EQ(GetBitmapPixel(*B, 0, 21), Back) << static_cast<unsigned>(C.State);
    } else {
      // Without a box the whole button is still filled with the background, so none of the grey
      // canvas remains.
      EXPECT_EQ(CountColor(*B, Rect(0, 0, 24, 22), Back), 24 * 22) << static_cast<unsigned>(C.State);
    }
  }
}

TEST(CompUtils, ToolButtonWithTheFramedDrawing) {
  QToolButton Button;
  Button.setObjectName(QStringLiteral("BtnSel"));
  Button.setCheckable(true);
  Button.setIcon(RedIcon());
  Button.setIconSize(QSize(8, 8));
  Button.resize(24, 22);
  SetToolButtonDrawing(&Button, TToolButtonDrawing::tdFramed);
  Button.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Button));
  // The real pointer may happen to be over the window, so the hot state is set by hand before each
  // grab to make the result independent of it.
  Button.setAttribute(Qt::WA_UnderMouse, false);
  EXPECT_EQ(PixelOf(Button.grab().toImage(), 2, 2), clWhite);
  Button.setAttribute(Qt::WA_UnderMouse, true);
  EXPECT_EQ(PixelOf(Button.grab().toImage(), 2, 2), clBlack);
  Button.setAttribute(Qt::WA_UnderMouse, false);
  Button.setChecked(true);
  QImage Shot = Button.grab().toImage();
  // The checked button takes the highlight band, and the red at (11, 10) shows that its icon is
  // drawn inside the frame.
  EXPECT_EQ(PixelOf(Shot, 2, 2), ColorToRGB(HighlightColor));
  EXPECT_EQ(PixelOf(Shot, 11, 10), clRed);
  // Going back to tdNone must take effect on a button that is already shown and still checked, so
  // the highlight band has to disappear.
  SetToolButtonDrawing(&Button, TToolButtonDrawing::tdNone);
  EXPECT_NE(PixelOf(Button.grab().toImage(), 2, 2), ColorToRGB(HighlightColor));
}

}  // namespace

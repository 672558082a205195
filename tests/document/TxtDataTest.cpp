/*
 * Tests of the text payload of a layer, from its byte record to the bitmap and mask rendered from
 * it. The record tests build a filled payload, write it to a byte array through a buffer and read
 * it back whole, edited or cut short. The rendering tests start from a small red text layer,
 * change a few payload values, render, and then measure the layer's bitmap and mask by size, exact
 * colour counts and mask ranges. Throughout, a mask value of 0 means opaque and 255 fully
 * transparent. The text hooks are global state, so the fixture resets them around each test.
 */
#include "document/TxtData.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>

#include "document/LayerStream.h"
#include "document/ShapeManager.h"
#include "pixel/BmpData24.h"
#include "pixel/ColorUtils.h"
#include "pixel/Rotation24.h"
#include "platform/Exceptions.h"
#include "support/BitmapTest.h"

namespace {

class TextLayerTest : public ::testing::Test {
 protected:
  // Reset on both sides, so a test that sets a hook, as the pattern test does with the program
  // folder, neither inherits a value nor leaves one behind.
  void SetUp() override { ResetTextDataHooks(); }
  void TearDown() override { ResetTextDataHooks(); }

  // A layer holding a plain text payload in an installed scalable font.
  static std::unique_ptr<TLayerItem> TextLayer(const QStringList& Lines = {"Glim", "work"}) {
    auto Item = std::make_unique<TLayerItem>();
    Item->LayerType = TLayerType::ltData;
    auto* D = new TTextData;
    D->TextFont = "DejaVu Sans";
    D->TextSize = 24;
    // FontType 4 selects the scalable path, where the font itself is turned. The turning test
    // switches to 1 to get the raster path.
    D->FontType = 4;
    D->TextColor = clRed;
    D->BorderColor = clBlue;
    D->Opacity = 100;
    D->AntialiasFont = true;
    D->Lines = Lines;
    Item->SetData(D);
    return Item;
  }
  // The cast is unchecked, so it may be used only on layers whose payload is a TTextData, such as
  // those from TextLayer.
  static TTextData& Data(TLayerItem& Item) { return *static_cast<TTextData*>(Item.Data()); }
};

int MaskValue(const TLayerItem& L, int X, int Y) { return RGBRow(L.Mask(), Y)[X].Blue; }

// Bounds of the mask pixels below 255 (not fully transparent).
TRect OpaqueBounds(const TBitmap* Mask) {
  // Starts inverted, with the left and top at the far edge and the right and bottom at -1, so the
  // first opaque pixel sets all four sides. A mask without such a pixel returns this inverted
  // rectangle unchanged.
  TRect R{Mask->Width(), Mask->Height(), -1, -1};
  for (int y = 0; y < Mask->Height(); ++y)
    for (int x = 0; x < Mask->Width(); ++x)
      if (RGBRow(const_cast<TBitmap*>(Mask), y)[x].Blue < 255) {
        R.Left = std::min(R.Left, x);
        R.Top = std::min(R.Top, y);
        // Right and bottom are exclusive, hence the + 1: a single pixel at x = 5 gives Left 5 and
        // Right 6, a width of 1.
        R.Right = std::max(R.Right, x + 1);
        R.Bottom = std::max(R.Bottom, y + 1);
      }
  return R;
}

// Counts exact matches only. Blended shades do not count, so a result of 0 rules out the pure
// colour but not tints of it.
int CountColor(const TBitmap* B, TColor C) {
  int N = 0;
  for (int y = 0; y < B->Height(); ++y)
    for (int x = 0; x < B->Width(); ++x) N += GetBitmapPixel(*B, x, y) == C;
  return N;
}

// Both ends are included: 1 to 254 counts the partly transparent pixels, 0 to 0 the opaque ones
// and 255 to 255 the empty ones.
int CountMask(const TBitmap* M, int Lo, int Hi) {
  int N = 0;
  for (int y = 0; y < M->Height(); ++y)
    for (int x = 0; x < M->Width(); ++x) {
      const int V = GetBValue(GetBitmapPixel(*M, x, y));
      N += V >= Lo && V <= Hi;
    }
  return N;
}

// ---------------------------------------------------------------------------
// The record

TTextData FullData() {
  // The values are chosen to differ from one another where possible and to include negative
  // numbers, so that swapped fields or a lost sign show up in the round trip.
  TTextData D;
  D.Initialized = true;
  D.TextFont = QString::fromUtf8("Liberation Serif");
  D.TextSize = 300;
  D.FontType = 4;
  D.TextColor = 0x123456;
  D.TextAlign = 2;
  D.SpacingX = -40;
  D.TextStyle = TFontStyle::fsBold | TFontStyle::fsUnderline;
  D.TextAngle = -135;
  D.SpacingY = 25;
  D.AntialiasFont = true;
  D.Border = true;
  D.Opacity = 77;
  D.Shadow = true;
  D.ShadowColor = 0x0A0B0C;
  D.ShadowDX = -3;
  D.ShadowDY = 9;
  D.ShadowOpacity = 55;
  D.ShadowBlur = 6;
  D.ShadowStyle = TLayerShadowStyle::lstDiffuse;
  D.BorderColor = 0x00FF00;
  D.Blur = 2;
  D.Invert = true;
  D.Txt3D = true;
  D.UseBrush = true;
  D.Brush = "%gwsdir%\\Patterns\\wood.png";
  // The three lines cover characters that fit Windows-1252, an empty line, and a character that
  // has no place in that code page.
  D.Lines = {QString::fromUtf8("Première €"), "", QString::fromUtf8("line 中")};
  D.Reserved1 = -1;
  D.Reserved2 = 123456;
  D.SaveWidth = 40;
  D.SaveHeight = 50;
  return D;
}

QByteArray Saved(TTextData& D) {
  QByteArray B;
  QBuffer Buf(&B);
  Buf.open(QIODevice::WriteOnly);
  D.SaveToStream(Buf);
  return B;
}

void LoadFrom(TTextData& D, const QByteArray& Bytes) {
  // QBuffer needs a pointer to a modifiable array, so the const input is copied first. The copy
  // has to outlive the buffer that reads from it.
  QByteArray Copy = Bytes;
  QBuffer Buf(&Copy);
  Buf.open(QIODevice::ReadOnly);
  D.LoadFromStream(Buf);
}

TEST_F(TextLayerTest, RecordRoundTripsEveryField) {
  TTextData D = FullData();
  const QByteArray Bytes = Saved(D);
  // 69 bytes of fixed fields, then the strings with their 4-byte lengths.
  EXPECT_EQ(Bytes.size(), 69 + (4 + 16) + (4 + 26) + (4 + 10) + 4 + (4 + 6));
  // The font name follows the first byte, as a length and Windows-1252 bytes.
  EXPECT_EQ(Bytes.mid(1, 4), QByteArray("\x10\x00\x00\x00", 4));
  EXPECT_EQ(Bytes.mid(5, 16), QByteArray("Liberation Serif"));
  EXPECT_TRUE(Bytes.contains(QByteArray("Premi\xe8re \x80")));
  TTextData L;
  // Values set before loading show what the load touches: the sizes must survive, while the old
  // line must be replaced rather than kept in front of the new ones.
  L.SaveWidth = 7;
  L.SaveHeight = 8;
  L.Lines = {"old"};
  LoadFrom(L, Bytes);
  EXPECT_EQ(L.Initialized, D.Initialized);
  EXPECT_EQ(L.TextFont, D.TextFont);
  EXPECT_EQ(L.TextSize, D.TextSize);
  EXPECT_EQ(L.FontType, D.FontType);
  EXPECT_EQ(L.TextColor, D.TextColor);
  EXPECT_EQ(L.TextAlign, D.TextAlign);
  EXPECT_EQ(L.SpacingX, D.SpacingX);
  EXPECT_EQ(L.TextStyle, D.TextStyle);
  EXPECT_EQ(L.TextAngle, D.TextAngle);
  EXPECT_EQ(L.SpacingY, D.SpacingY);
  EXPECT_EQ(L.AntialiasFont, D.AntialiasFont);
  EXPECT_EQ(L.Border, D.Border);
  EXPECT_EQ(L.Opacity, D.Opacity);
  EXPECT_EQ(L.Shadow, D.Shadow);
  EXPECT_EQ(L.ShadowColor, D.ShadowColor);
  EXPECT_EQ(L.ShadowDX, D.ShadowDX);
  EXPECT_EQ(L.ShadowDY, D.ShadowDY);
  EXPECT_EQ(L.ShadowOpacity, D.ShadowOpacity);
  EXPECT_EQ(L.ShadowBlur, D.ShadowBlur);
  EXPECT_EQ(L.ShadowStyle, D.ShadowStyle);
  EXPECT_EQ(L.BorderColor, D.BorderColor);
  EXPECT_EQ(L.Blur, D.Blur);
  EXPECT_EQ(L.Invert, D.Invert);
  EXPECT_EQ(L.Txt3D, D.Txt3D);
  EXPECT_EQ(L.UseBrush, D.UseBrush);
  EXPECT_EQ(L.Brush, D.Brush);
  // Saving loses what the code page cannot hold, so the Chinese character returns as a question
  // mark while the accented letter and the euro sign survive.
  EXPECT_EQ(L.Lines, (QStringList{QString::fromUtf8("Première €"), "", "line ?"}));
  EXPECT_EQ(L.Reserved1, D.Reserved1);
  EXPECT_EQ(L.Reserved2, D.Reserved2);
  // Not part of the record.
  EXPECT_EQ(L.SaveWidth, 7);
  EXPECT_EQ(L.SaveHeight, 8);
}

TEST_F(TextLayerTest, StringsInTheWindows1252CodePage) {
  struct Case {
    QString Text;
    QByteArray Bytes;
    QString Back;
  } Cases[] = {
      {"plain", "plain", "plain"},
      {QString::fromUtf8("€ü…Ÿ"), QByteArray("\x80\xfc\x85\x9f"), QString::fromUtf8("€ü…Ÿ")},
      {QString::fromUtf8("a中b"), "a?b", "a?b"},
      {QString::fromUtf8("x😀y"), "x?y", "x?y"},
  };
  // Bytes are checked in both directions. The emoji takes two UTF-16 units yet must become a
  // single question mark, so the conversion has to work by character and not by unit.
  for (const Case& C : Cases) {
    EXPECT_EQ(StringToAnsi(C.Text), C.Bytes) << C.Text.toStdString();
    EXPECT_EQ(AnsiToString(C.Bytes), C.Back) << C.Text.toStdString();
  }
}

TEST_F(TextLayerTest, LineCountsOfZeroOrLessGiveNoLines) {
  TTextData D = FullData();
  D.Lines.clear();
  QByteArray Bytes = Saved(D);
  TTextData L;
  L.Lines = {"old"};
  LoadFrom(L, Bytes);
  EXPECT_TRUE(L.Lines.isEmpty());
  // Reading the value behind the line count proves that the reader stopped at the right place and
  // did not take later bytes for lines.
  EXPECT_EQ(L.Reserved2, 123456);
  // The count sits 12 bytes before the end; -5 reads as no line.
  Bytes.replace(Bytes.size() - 12, 4, QByteArray("\xfb\xff\xff\xff", 4));
  L.Lines = {"old"};
  LoadFrom(L, Bytes);
  EXPECT_TRUE(L.Lines.isEmpty());
  // With a count of -5 the fields that follow must still be read from their normal position.
  EXPECT_EQ(L.Reserved1, -1);
}

TEST_F(TextLayerTest, DamagedRecordsRaiseReadErrors) {
  TTextData D = FullData();
  const QByteArray Good = Saved(D);
  // The cuts fall in different parts of the record. Ten bytes hold the first byte, the 4-byte
  // length and only 5 of the 16 letters of the font name; forty bytes end 19 bytes after the name.
  struct Case {
    const char* Name;
    QByteArray Bytes;
  } Cases[] = {
      {"empty", QByteArray()},
      {"one byte", Good.left(1)},
      {"font name cut", Good.left(10)},
      {"fixed fields cut", Good.left(40)},
      {"last value cut", Good.left(Good.size() - 1)},
      {"negative string length", Good.left(1) + QByteArray("\xff\xff\xff\xff", 4) + Good.mid(5)},
      {"string length beyond the end", Good.left(1) + QByteArray("\x00\x00\x00\x70", 4) + Good.mid(5)},
      {"line count beyond the end",
       Good.left(Good.size() - 12 - 14 - 4 - 30) + QByteArray("\xff\xff\xff\x7f", 4)},
  };
  for (const Case& C : Cases) {
    TTextData L;
    // Each case loads into a new payload, so a partly filled one from an earlier failure cannot
    // influence the next.
    EXPECT_THROW(LoadFrom(L, C.Bytes), EReadError) << C.Name;
  }
}

TEST_F(TextLayerTest, AssignCopiesTextPayloadsOnly) {
  TTextData Src = FullData();
  TTextData Dst;
  Dst.Assign(&Src);
  // Comparing the saved bytes covers all the fields of the record at once. The two sizes are not
  // in the record and need their own checks.
  EXPECT_EQ(Saved(Dst), Saved(Src));
  EXPECT_EQ(Dst.SaveWidth, 40);
  EXPECT_EQ(Dst.SaveHeight, 50);
  // A minimal payload of another type. Assigning from it, or from null, must leave a text payload
  // as it was.
  struct TOther : TLayerData {
    void Assign(const TLayerData*) override {}
    void SaveToStream(QIODevice&) override {}
    void LoadFromStream(QIODevice&) override {}
    void PrepareBitmaps(TLayerItem*) override {}
  } Other;
  TTextData Kept = FullData();
  Kept.Assign(&Other);
  Kept.Assign(nullptr);
  EXPECT_EQ(Saved(Kept), Saved(Src));
}

// ---------------------------------------------------------------------------
// Rendering

TEST_F(TextLayerTest, ShadowValuesOfARecordAreBroughtWithinTheProgramsRange) {
  struct Case {
    int32_t DX, DY, Opacity, Blur;
    int32_t WantDX, WantDY, WantOpacity;
    uint32_t WantBlur;
  } Cases[] = {
      {INT32_MIN, INT32_MAX, 1000, 10000, -1000000, 1000000, 100, 50},
      {5, -5, -7, -1, 5, -5, 0, 50},  // a negative blur read as unsigned is huge
      {-50, 50, 0, 50, -50, 50, 0, 50},
  };
  // Offsets are held to plus or minus 1000000, opacity to 0 to 100 and blur to at most 50. The
  // last row sits on the limits for blur and opacity and must pass through unchanged.
  for (const Case& C : Cases) {
    auto L = TextLayer();
    Data(*L).Shadow = true;
    Data(*L).ShadowDX = C.DX;
    Data(*L).ShadowDY = C.DY;
    Data(*L).ShadowOpacity = C.Opacity;
    Data(*L).ShadowBlur = C.Blur;
    RenderTextLayer(L.get());
    EXPECT_EQ(L->ShadowInfos.DX, C.WantDX) << C.DX;
    EXPECT_EQ(L->ShadowInfos.DY, C.WantDY) << C.DY;
    EXPECT_EQ(L->ShadowInfos.Opacity, C.WantOpacity) << C.Opacity;
    EXPECT_EQ(L->ShadowInfos.Blur, C.WantBlur) << C.Blur;
  }
}

TEST_F(TextLayerTest, PlainTextIsCroppedToItsLetters) {
  auto L = TextLayer();
  // The layer keeps only the low byte of the opacity: 300 is 256 + 44, so 44 arrives.
  Data(*L).Opacity = 300;
  Data(*L).Shadow = true;
  Data(*L).ShadowColor = clGreen;
  Data(*L).ShadowDX = 4;
  Data(*L).ShadowDY = -2;
  Data(*L).ShadowOpacity = 40;
  Data(*L).ShadowBlur = 3;
  Data(*L).ShadowStyle = TLayerShadowStyle::lstDiffuse;
  L->Pos = {11, 12};
  // Rendering writes the shadow values one by one into the layer. This marker, and the position
  // set above, must come through untouched.
  L->ShadowInfos.Reserved = 99;
  RenderTextLayer(L.get());
  const TBitmap* B = L->Bitmap();
  // An assertion, because the pixel checks below make no sense on an empty bitmap.
  ASSERT_FALSE(B->Empty());
  EXPECT_EQ(B->Width(), L->Mask()->Width());
  EXPECT_EQ(B->Height(), L->Mask()->Height());
  // No margin: the letters touch all four sides.
  EXPECT_EQ(OpaqueBounds(L->Mask()), (TRect{0, 0, B->Width(), B->Height()}));
  // The uncropped block is larger.
  EXPECT_GT(Data(*L).SaveWidth, B->Width());
  EXPECT_GT(Data(*L).SaveHeight, B->Height());
  // Fully transparent pixels are white; the opaque ones carry the text colour.
  for (int y = 0; y < B->Height(); ++y)
    for (int x = 0; x < B->Width(); ++x) {
      const int M = MaskValue(*L, x, y);
      // Values between 1 and 254 are the smoothed edges, whose colour is not checked here. The
      // ASSERT forms stop at the first wrong pixel instead of reporting thousands.
      if (M == 255) {
        ASSERT_EQ(GetBitmapPixel(*B, x, y), clWhite);
      } else if (M == 0) {
        ASSERT_EQ(GetBitmapPixel(*B, x, y), clRed);
      }
    }
  EXPECT_EQ(L->Color, clRed);
  EXPECT_EQ(L->Opacity, 300 & 0xFF);
  EXPECT_TRUE(L->ShadowInfos.DrawShadow);
  EXPECT_EQ(L->ShadowInfos.Color, clGreen);
  EXPECT_EQ(L->ShadowInfos.DX, 4);
  EXPECT_EQ(L->ShadowInfos.DY, -2);
  EXPECT_EQ(L->ShadowInfos.Opacity, 40);
  EXPECT_EQ(L->ShadowInfos.Blur, 3u);
  EXPECT_EQ(L->ShadowInfos.Style, TLayerShadowStyle::lstDiffuse);
  EXPECT_EQ(L->ShadowInfos.Reserved, 99);
  EXPECT_EQ(L->Pos, (TPoint{11, 12}));
  // Without a shadow the other shadow values stay.
  Data(*L).Shadow = false;
  Data(*L).ShadowDX = 50;
  RenderTextLayer(L.get());
  EXPECT_FALSE(L->ShadowInfos.DrawShadow);
  // The new offset of 50 is not copied while the shadow is off, so the 4 from the first rendering
  // is still there.
  EXPECT_EQ(L->ShadowInfos.DX, 4);
}

TEST_F(TextLayerTest, EffectsChangeSizeAndColours) {
  auto Plain = TextLayer();
  RenderTextLayer(Plain.get());
  const int W = Plain->Bitmap()->Width(), H = Plain->Bitmap()->Height();
  // The smoothed edge pixels of plain text, kept as the yardstick for the blur case.
  const int PlainGrey = CountMask(Plain->Mask(), 1, 254);
  struct Case {
    const char* Name;
    bool Border, Txt3D, Invert;
    int Blur;
    // Pixels added on each side, so 2 makes the bitmap 4 wider and 4 higher. A value of -1 means
    // that only some growth is expected, with no exact figure.
    int Grow;
  } Cases[] = {{"border", true, false, false, 0, 2},
               {"bevel", false, true, false, 0, 2},
               {"negative", false, false, true, 0, 2},
               {"blur", false, false, false, 1, -1}};
  for (const Case& C : Cases) {
    auto L = TextLayer();
    TTextData& D = Data(*L);
    D.Border = C.Border;
    D.Txt3D = C.Txt3D;
    D.Invert = C.Invert;
    D.Blur = C.Blur;
    RenderTextLayer(L.get());
    const TBitmap* B = L->Bitmap();
    if (C.Txt3D) {
      // The bevel softens the letters' edges first, which may trim a pixel of ink.
      EXPECT_NEAR(B->Width(), W + 2 * C.Grow, 2) << C.Name;
      EXPECT_NEAR(B->Height(), H + 2 * C.Grow, 2) << C.Name;
      EXPECT_GT(B->Width(), W) << C.Name;
    } else if (C.Grow >= 0) {
      EXPECT_EQ(B->Width(), W + 2 * C.Grow) << C.Name;
      EXPECT_EQ(B->Height(), H + 2 * C.Grow) << C.Name;
    } else {
      EXPECT_GT(B->Width(), W) << C.Name;  // the blur spreads the ink
    }
    if (C.Border) {
      // With a border the layer reports the border colour as its own, not the text colour,
      // although both colours appear in the bitmap.
      EXPECT_EQ(L->Color, clBlue);
      EXPECT_GT(CountColor(B, clBlue), 0);
      EXPECT_GT(CountColor(B, clRed), 0);
    }
    if (C.Txt3D) {
      EXPECT_GT(CountColor(B, MixColors(clRed, clBlack, 70)), 0);
      EXPECT_GT(CountColor(B, MixColors(clRed, clWhite, 70)), 0);
    }
    if (C.Invert) {
      // An opaque block with the letters cut out.
      EXPECT_EQ(MaskValue(*L, 0, 0), 0);
      EXPECT_EQ(MaskValue(*L, B->Width() - 1, B->Height() - 1), 0);
      EXPECT_GT(CountMask(L->Mask(), 255, 255), 0);
    }
    if (C.Blur) {
      // Blurring turns sharp edges into wide soft ones, so partly transparent pixels must more
      // than double against plain text.
      EXPECT_GT(CountMask(L->Mask(), 1, 254), 2 * PlainGrey) << C.Name;
    }
  }
}

TEST_F(TextLayerTest, PatternFillsTheLetters) {
  QTemporaryDir Dir;
  // A 2 x 2 pattern of green and yellow, its right column half transparent.
  QImage P(2, 2, QImage::Format_ARGB32);
  P.setPixel(0, 0, qRgba(0, 255, 0, 255));
  P.setPixel(1, 0, qRgba(255, 255, 0, 128));
  P.setPixel(0, 1, qRgba(255, 255, 0, 255));
  P.setPixel(1, 1, qRgba(0, 255, 0, 128));
  const QString File = Dir.filePath("pat.png");
  ASSERT_TRUE(P.save(File));
  // The %gwsdir% in a brush path stands for this folder. The fixture clears the setting after the
  // test.
  TextDataHooks.ProgramFolder = Dir.path() + u'/';

  // The last three brushes name no usable image file: one is missing, one is a folder and one is a
  // device that can be read without end. The letters must then keep the text colour.
  struct Case {
    const char* Name;
    QString Brush;
    bool Border;
    bool Patterned;
  } Cases[] = {{"tiled", "%gwsdir%/pat.png", false, true},
               {"through the letters", "%gwsdir%/pat.png", true, true},
               {"missing file", "%gwsdir%/none.png", false, false},
               {"folder", "%gwsdir%", false, false},
               {"device", "/dev/zero", false, false}};
  for (const Case& C : Cases) {
    auto L = TextLayer();
    Data(*L).UseBrush = true;
    Data(*L).Brush = C.Brush;
    Data(*L).Border = C.Border;
    RenderTextLayer(L.get());
    const TBitmap* B = L->Bitmap();
    const int Green = CountColor(B, clLime), Yellow = CountColor(B, clYellow);
    if (C.Patterned) {
      EXPECT_GT(Green, 0) << C.Name;
      EXPECT_GT(Yellow, 0) << C.Name;
      EXPECT_EQ(CountColor(B, clRed), 0) << C.Name;
      // The half-transparent column of the pattern makes the letters there half transparent.
      EXPECT_EQ(CountMask(L->Mask(), 0, 0) > 0 && CountMask(L->Mask(), 127, 127) > 0, true) << C.Name;
    } else {
      EXPECT_EQ(Green + Yellow, 0) << C.Name;
      EXPECT_GT(CountColor(B, clRed), 0) << C.Name;
    }
  }
  // A file that fails to load gives plain letters.
  const QString Bad = Dir.filePath("bad.png");
  QFile F(Bad);
  ASSERT_TRUE(F.open(QIODevice::WriteOnly));
  F.write("not an image");
  // Closing flushes the text to disk, so the renderer finds a file that exists but cannot be
  // decoded as an image.
  F.close();
  auto L = TextLayer();
  Data(*L).UseBrush = true;
  Data(*L).Brush = Bad;
  RenderTextLayer(L.get());
  EXPECT_GT(CountColor(L->Bitmap(), clRed), 0);
  EXPECT_EQ(CountMask(L->Mask(), 1, 254) > 0, true);
}

TEST_F(TextLayerTest, TurnedText) {
  // A scalable font turns with the font; a raster font is drawn level and the bitmap is
  // turned, enlarged, afterwards.
  auto Level = TextLayer({"Glimmerwork"});
  RenderTextLayer(Level.get());
  auto Turned = TextLayer({"Glimmerwork"});
  Data(*Turned).TextAngle = 90;
  RenderTextLayer(Turned.get());
  EXPECT_GT(Level->Bitmap()->Width(), 3 * Level->Bitmap()->Height());
  EXPECT_GT(Turned->Bitmap()->Height(), 3 * Turned->Bitmap()->Width());
  // Small differences are allowed because the turned letters are drawn afresh and not copied pixel
  // by pixel.
  EXPECT_NEAR(Turned->Bitmap()->Height(), Level->Bitmap()->Width(), 3);

  auto Raster = TextLayer({"Glimmerwork"});
  Data(*Raster).FontType = 1;
  Data(*Raster).TextAngle = 30;
  const std::unique_ptr<TBitmap> T = Data(*Raster).CreateTextBitmap();
  Data(*Raster).TextAngle = 0;
  // The same payload at angle 0 gives the level block from which the expected size of the turned
  // one is worked out.
  const std::unique_ptr<TBitmap> T0 = Data(*Raster).CreateTextBitmap();
  int W = 0, H = 0;
  RotatedSize(T0->Width(), T0->Height(), 30, W, H);
  EXPECT_EQ(T->Width(), W);
  EXPECT_EQ(T->Height(), H);
  // The corners are white: turned, not drawn turned.
  EXPECT_EQ(GetBitmapPixel(*T, 0, 0), clWhite);
  EXPECT_EQ(GetBitmapPixel(*T, W - 1, H - 1), clWhite);
}

TEST_F(TextLayerTest, RotateFourQuartersReturns) {
  auto L = TextLayer({"Glimmerwork"});
  Data(*L).TextAngle = 10;
  RenderTextLayer(L.get());
  const int W0 = L->Bitmap()->Width();
  std::vector<int> Widths;
  for (int i = 0; i < 4; ++i) {
    // Each turn is rounded to whole degrees before it is added: 89.6 counts as 90, so 10 + 4 * 90
    // = 370. Dropping the fraction would give 366. The sum is not brought back below 360.
    RotateTextLayer(L.get(), 89.6);
    Widths.push_back(L->Bitmap()->Width());
  }
  EXPECT_EQ(Data(*L).TextAngle, 370);
  // After the first turn the angle is 100 and the word stands nearly upright, hence narrow. After
  // the second it is 190 and the word lies nearly flat again.
  EXPECT_LT(Widths[0], W0 / 2);  // rendered anew after each turn
  EXPECT_GT(Widths[1], 2 * Widths[0]);
  RotateTextLayer(L.get(), -32767.0 * 2);
  // The angle is stored in 16 bits and wraps: 370 - 65534 = -65164, and adding 65536 gives 372.
  EXPECT_EQ(Data(*L).TextAngle, static_cast<int16_t>(370 - 65534));
}

TEST_F(TextLayerTest, FitToRectangle) {
  auto L = TextLayer();
  RenderTextLayer(L.get());
  const int W = L->Bitmap()->Width(), H = L->Bitmap()->Height();
  // The layer's own size changes nothing and renders nothing.
  L->Bitmap()->Canvas()->Pixel(0, 0);
  // A pixel in a colour that the text does not use serves as a marker. Any new rendering would
  // replace it, so finding it again proves that none took place.
  SetBitmapPixel(*L->Bitmap(), 0, 0, clAqua);
  FitTextLayerToRect(L.get(), {0, 0, W, H});
  EXPECT_EQ(Data(*L).TextSize, 24);
  EXPECT_EQ(GetBitmapPixel(*L->Bitmap(), 0, 0), clAqua);
  // Twice the size: a larger font whose letters come close to the rectangle.
  FitTextLayerToRect(L.get(), {0, 0, 2 * W, 2 * H});
  // Doubling 24 would give 48. The bounds are loose because letter shapes do not grow exactly in
  // step with the font size.
  EXPECT_GT(Data(*L).TextSize, 40);
  EXPECT_LE(L->Bitmap()->Width(), 2 * W + 6);
  EXPECT_GT(L->Bitmap()->Width(), 3 * W / 2);
  // A text without ink has nothing to fit.
  auto Blank = TextLayer({"   "});
  RenderTextLayer(Blank.get());
  EXPECT_TRUE(Blank->Bitmap()->Empty());
  FitTextLayerToRect(Blank.get(), {0, 0, 100, 100});
  EXPECT_EQ(Data(*Blank).TextSize, 24);
  // The empty braces pass an empty list and do not select the default lines, so this layer has no
  // text at all.
  auto None = TextLayer({});
  RenderTextLayer(None.get());
  EXPECT_TRUE(None->Bitmap()->Empty());
  EXPECT_EQ(Data(*None).SaveWidth, 0);
}

TEST_F(TextLayerTest, PrepareBitmapsRendersOnce) {
  auto L = TextLayer();
  EXPECT_EQ(Data(*L).SaveWidth, 0);
  L->Data()->PrepareBitmaps(L.get());
  ASSERT_FALSE(L->Bitmap()->Empty());
  EXPECT_GT(Data(*L).SaveWidth, 0);
  // Marks the finished bitmap. The mark survives the second call only if that call leaves an
  // existing bitmap alone.
  SetBitmapPixel(*L->Bitmap(), 0, 0, clAqua);
  L->Data()->PrepareBitmaps(L.get());
  EXPECT_EQ(GetBitmapPixel(*L->Bitmap(), 0, 0), clAqua);
}

TEST_F(TextLayerTest, TextBitmapTracesIntoASelection) {
  auto L = TextLayer({"I"});
  const std::unique_ptr<TBitmap> T = Data(*L).CreateTextBitmap();
  TShapeManager M;
  // The uncropped block is traced at a threshold of 128, midway in the 0 to 255 range.
  const TRect R = M.MaskToPoints(T.get(), 128);
  ASSERT_GT(M.PointsCount(), 0);
  // The traced letter lies inside the block, clear of the margin.
  EXPECT_GE(R.Left, 3);
  EXPECT_LE(R.Right, T->Width() - 3);
  EXPECT_GT(R.Height(), 2 * R.Width());
}

// Without the main window's payload hook a text layer still copies its text (the copy an
// undo step or a duplicate keeps), instead of coming out as an empty data layer.
TEST_F(TextLayerTest, TextLayersCopyTheirTextWithoutTheHook) {
  // Puts the layer hooks in their reset state, so that copying has to work without one that makes
  // payloads.
  ResetLayerHooks();
  TLayerItem Src;
  Src.LayerType = TLayerType::ltData;
  auto* D = new TTextData();
  D->Lines = QStringList{QStringLiteral("abc"), QStringLiteral("de")};
  D->TextSize = 31;
  Src.SetData(D);
  TLayerItem Dst;
  Dst.Assign(&Src);
  const auto* Copy = dynamic_cast<const TTextData*>(Dst.Data());
  ASSERT_NE(Copy, nullptr);
  // The copy must be an object of its own. If both layers shared one payload, editing one would
  // change the other.
  EXPECT_NE(Copy, D);
  EXPECT_EQ(Copy->Lines, D->Lines);
  EXPECT_EQ(Copy->TextSize, 31);
  TLayerItem Fresh;
  // A layer that has no payload yet must be given a text payload here, again with the hooks reset.
  NeedLayerData(&Fresh);
  EXPECT_NE(dynamic_cast<const TTextData*>(Fresh.Data()), nullptr);
}

}  // namespace

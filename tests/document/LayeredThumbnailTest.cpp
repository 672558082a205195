// The picture of a layered file drawn small from its records, a few rows at a time: the
// rows of a stored bitmap or mask read in any order (back to the marks kept on the way),
// damaged records refused; the small picture against the whole composite scaled down
// (layers, opacity, blend modes, masks, a transparent colour, colour and adjustment
// layers, a shadow, a layer off the picture, a hidden one, a text), the same composite
// at full size when the size asked is no smaller, and a damaged layer ending the picture
// where opening the file ends the layer list.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <numeric>
#include <zlib.h>

#include "LayerFixtures.h"
#include "document/LayerStream.h"
#include "document/LayeredThumbnail.h"
#include "document/MyGraphic.h"
#include "pixel/BlendData24.h"
#include "support/BitmapTest.h"

namespace {

using gwtest::MakeBitmap;

// Restores the program-wide compression switch.
struct TCompressionScope {
  bool Was = StreamCompression();
  explicit TCompressionScope(bool On) { SetStreamCompression(On); }
  ~TCompressionScope() { SetStreamCompression(Was); }
};

// ---- The rows of a record ----

// A bitmap or mask record written by the program's writer, with where its pixels lie.
struct TWrittenRecord {
  QByteArray Bytes;
  TPixelRecordPlace Place;
};

TWrittenRecord WriteRecord(const TBitmap& B, bool Mask, bool Compressed) {
  TCompressionScope Mode(Compressed);
  TWrittenRecord R;
  QBuffer Out(&R.Bytes);
  Out.open(QIODevice::WriteOnly);
  if (Mask)
    WriteMaskRecord(Out, &B);
  else
    WriteBitmapRecord(Out, &B);
  Out.close();
  QBuffer In(&R.Bytes);
  In.open(QIODevice::ReadOnly);
  R.Place = Mask ? PlaceMaskRecord(In) : PlaceBitmapRecord(In);
  EXPECT_EQ(In.pos(), R.Bytes.size()) << "the stream is left after the record";
  return R;
}

TEST(PixelRecordRows, EveryRowInAnyOrderAsTheWriterStoredIt) {
  const int W = 37, H = 29;
  const auto Picture = gwtest::TestPicture(W, H, 7);
  const auto Mask = MakeBitmap(W, H, [](int X, int Y) {
    const int V = (X * 7 + Y * 13) % 256;
    return RGB(V, V, V);
  });
  std::vector<int> Down(H), Up(H), Scattered(H);
  std::iota(Down.begin(), Down.end(), 0);
  std::reverse_copy(Down.begin(), Down.end(), Up.begin());
  for (int k = 0; k < H; ++k) Scattered[size_t(k)] = (k * 11 + 5) % H;
  const struct {
    const char* Name;
    const std::vector<int>* Order;
  } Orders[] = {{"top down", &Down}, {"bottom up", &Up}, {"scattered", &Scattered}};
  for (bool Compressed : {true, false})
    for (bool IsMask : {false, true})
      for (int MarkRows : {0, 1, 4, 64})
        for (const auto& O : Orders) {
          SCOPED_TRACE(testing::Message() << (Compressed ? "compressed " : "raw ") << (IsMask ? "mask" : "bitmap")
                                          << ", marks every " << MarkRows << ", " << O.Name);
          TWrittenRecord R = WriteRecord(IsMask ? *Mask : *Picture, IsMask, Compressed);
          EXPECT_EQ(R.Place.Compressed, Compressed);
          EXPECT_EQ(R.Place.Width, W);
          EXPECT_EQ(R.Place.Height, H);
          QBuffer In(&R.Bytes);
          In.open(QIODevice::ReadOnly);
          TPixelRecordRows Rows(In, R.Place, MarkRows);
          for (int Y : *O.Order) {
            const uint8_t* Row = Rows.Row(Y);
            const uint8_t* Expected = (IsMask ? *Mask : *Picture).ScanLine(Y);
            for (int X = 0; X < W; ++X) {
              if (IsMask) {
                ASSERT_EQ(Row[X], Expected[X * 3]) << X << ", " << Y;
              } else {
                ASSERT_EQ(std::vector<uint8_t>(Row + X * 3, Row + X * 3 + 3),
                          std::vector<uint8_t>(Expected + X * 3, Expected + X * 3 + 3))
                    << X << ", " << Y;
              }
            }
          }
          EXPECT_NO_THROW(Rows.CheckEnd());
        }
}

// A record whose zlib stream holds Bytes (which need not be what its size asks for).
QByteArray MaskRecordOf(int W, int H, const QByteArray& Bytes) {
  uLongf Size = compressBound(uLong(Bytes.size()));
  QByteArray Z(int(Size), '\0');
  EXPECT_EQ(compress(reinterpret_cast<Bytef*>(Z.data()), &Size, reinterpret_cast<const Bytef*>(Bytes.constData()),
                     uLong(Bytes.size())),
            Z_OK);
  Z.resize(int(Size));
  QByteArray R;
  QBuffer Out(&R);
  Out.open(QIODevice::WriteOnly);
  WriteUInt8(Out, 1);
  WriteInt32(Out, W);
  WriteInt32(Out, H);
  WriteInt32(Out, int32_t(Z.size() + 4));
  WriteBytes(Out, Z.constData(), Z.size());
  return R;
}

TEST(PixelRecordRows, DamagedOrMisfittingDataIsRefused) {
  const int W = 16, H = 12;
  const QByteArray Exact(W * H, '\x40');
  const TWrittenRecord Good = WriteRecord(*gwtest::TestPicture(W, H, 3), false, true);
  QByteArray Flipped = Good.Bytes;
  for (int64_t i = Good.Place.Offset + 6; i < Good.Place.Offset + Good.Place.Size - 2; i += 5) Flipped[int(i)] = char(Flipped[int(i)] ^ 0x55);
  const struct {
    const char* Name;
    QByteArray Bytes;
    bool Mask;
  } Cases[] = {{"flipped bytes", Flipped, false},
               {"rows short of the height", MaskRecordOf(W, H, Exact.left(W * (H - 1))), true},
               {"more than the rows", MaskRecordOf(W, H, Exact + QByteArray(9, 'x')), true}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    QByteArray Bytes = C.Bytes;
    QBuffer In(&Bytes);
    In.open(QIODevice::ReadOnly);
    const TPixelRecordPlace P = C.Mask ? PlaceMaskRecord(In) : PlaceBitmapRecord(In);
    TPixelRecordRows Rows(In, P, 4);
    EXPECT_THROW(
        {
          for (int Y = 0; Y < H; ++Y) Rows.Row(Y);
          Rows.CheckEnd();
        },
        EReadError);
  }
  // The exact stream reads whole.
  QByteArray Bytes = MaskRecordOf(W, H, Exact);
  QBuffer In(&Bytes);
  In.open(QIODevice::ReadOnly);
  TPixelRecordRows Rows(In, PlaceMaskRecord(In), 4);
  for (int Y = H - 1; Y >= 0; --Y) EXPECT_EQ(Rows.Row(Y)[W - 1], 0x40);
  EXPECT_NO_THROW(Rows.CheckEnd());
  // A record announcing more compressed bytes than the stream holds is refused before
  // anything is read.
  QByteArray Cut = Bytes.left(Bytes.size() - 3);
  QBuffer Short(&Cut);
  Short.open(QIODevice::ReadOnly);
  EXPECT_THROW(PlaceMaskRecord(Short), EReadError);
}

// ---- The small picture ----

// Opaque inside an ellipse, fading to transparent over Soft pixels at its edge.
std::unique_ptr<TBitmap> EllipseMask(int W, int H, double Soft) {
  return MakeBitmap(W, H, [=](int X, int Y) {
    const double D = std::hypot((X - W / 2.0) / (W * 0.4), (Y - H / 2.0) / (H * 0.4)) - 1;
    const int V = std::clamp(int(D * W * 0.4 * 255 / std::max(Soft, 1.0)), 0, 255);
    return RGB(V, V, V);
  });
}

// A document of W x H with what a composite is made of.
void MakeDocument(TMyImageLayered& Image, int W, int H) {
  auto Bkg = MakeBitmap(W, H, [W, H](int X, int Y) { return RGB(X * 255 / W, Y * 255 / H, 128 + (X + Y) % 64); });
  Image.AddBackground(Bkg.get(), nullptr, QStringLiteral("#0"));
  // Multiplied at 70 % through a soft mask.
  {
    const int LW = W / 2, LH = H / 2;
    auto B = MakeBitmap(LW, LH, [](int X, int Y) { return RGB(255 - X % 200, 200, 60 + Y % 150); });
    const int I = Image.AddLayer(B.get(), EllipseMask(LW, LH, 40).get(), TPoint{W / 5, H / 6}, 70, QStringLiteral("soft"));
    Image.Layers()->GetItem(I)->BlendMode = int(TBlendMode::bmProduit);
  }
  // Screened through a hard mask, half off the picture's left edge, with a shadow.
  {
    const int LW = W / 3, LH = H;
    auto B = MakeBitmap(LW, LH, [](int X, int Y) { return RGB(30, 90 + X % 120, 200 - Y % 100); });
    const int I = Image.AddLayer(B.get(), EllipseMask(LW, LH, 1).get(), TPoint{-W / 8, H / 2}, 100, QStringLiteral("hard"));
    TLayerItem* L = Image.Layers()->GetItem(I);
    L->BlendMode = int(TBlendMode::bmEcran);
    L->ShadowInfos.DrawShadow = true;
    L->ShadowInfos.DX = 24;
    L->ShadowInfos.DY = 16;
    L->ShadowInfos.Blur = 12;
  }
  // No mask, white left out: blue squares.
  {
    auto B = MakeBitmap(W / 4, H / 4, [](int X, int Y) { return ((X / 40 + Y / 40) % 2) ? clBlue : clWhite; });
    const int I = Image.AddLayer(B.get(), nullptr, TPoint{W / 2, H / 10}, 100, QStringLiteral("keyed"));
    TLayerItem* L = Image.Layers()->GetItem(I);
    L->Mask()->Clear();
    L->Bitmap()->Transparent = true;
    L->Bitmap()->SetTransparentColor(clWhite);
  }
  // A text (the fake payload draws a small block), a colour layer, an adjustment layer,
  // and a hidden layer that covers everything.
  auto* Text = new TFakeText;
  Text->Text = QStringLiteral("text");
  const int T = Image.AddLayerData(Text, QStringLiteral("text"));
  Image.Layers()->GetItem(T)->Pos = TPoint{W / 3, H / 3};
  // Shown, as a text layer that has been drawn once.
  Image.Layers()->GetItem(T)->Opacity = 100;
  Image.AddLayerColor(clRed, 25, false, QStringLiteral("tint"));
  TAdjustLayerInfos A;
  A.Contrast = 30;
  A.Saturation = -40;
  Image.AddLayerAdjust(A, 80, QStringLiteral("adjust"));
  const int Hidden = Image.AddLayer(W, H, clLime, TPoint{0, 0}, 100, QStringLiteral("hidden"));
  Image.Layers()->GetItem(Hidden)->Visible = false;
}

// The whole composite as the program opens the file.
std::unique_ptr<TBitmap> OpenedComposite(const QString& File) {
  TMyImageLayered Opened;
  Opened.LoadFromFile(File);
  auto C = std::make_unique<TBitmap>();
  C->Assign(Opened.ComposedBitmap());
  return C;
}

struct TDifference {
  double Mean = 0;        // per channel
  double Over16 = 0;      // share of the pixels with a channel off by more than 16
};

TDifference Compare(const QImage& A, const QImage& B) {
  TDifference D;
  int64_t Sum = 0, Far = 0;
  for (int y = 0; y < A.height(); ++y)
    for (int x = 0; x < A.width(); ++x) {
      const QRgb P = A.pixel(x, y), Q = B.pixel(x, y);
      const int Dr = std::abs(qRed(P) - qRed(Q)), Dg = std::abs(qGreen(P) - qGreen(Q)), Db = std::abs(qBlue(P) - qBlue(Q));
      Sum += Dr + Dg + Db;
      Far += std::max({Dr, Dg, Db}) > 16;
    }
  const double N = double(A.width()) * A.height();
  D.Mean = Sum / (3 * N);
  D.Over16 = Far / N;
  return D;
}

class LayeredThumbnailTest : public ::testing::Test {
 protected:
  QTemporaryDir Dir;
  TFakeTextHook Hook;
  QString Save(TMyImageLayered& Image, const QString& Name, bool Compressed = true) {
    TCompressionScope Mode(Compressed);
    const QString File = Dir.filePath(Name);
    Image.SaveToFile(File);
    return File;
  }
};

// Wide enough that a layer's mask is read ahead in several bands (a megabyte of rows
// each), so that the inflater goes back to its marks.
TEST_F(LayeredThumbnailTest, TheSmallPictureIsTheCompositeScaledDown) {
  const int W = 2400, H = 1100;
  TMyImageLayered Image;
  MakeDocument(Image, W, H);
  const QString Compressed = Save(Image, QStringLiteral("zlib.gwi"));
  const QString Raw = Save(Image, QStringLiteral("raw.gwi"), false);
  const QImage Whole = OpenedComposite(Compressed)->ToImage(false).convertToFormat(QImage::Format_RGB32);
  const struct {
    int Size;
    QSize Expected;
  } Cases[] = {{256, {256, 117}}, {100, {100, 46}}, {1000, {1000, 458}}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Size);
    const std::unique_ptr<TBitmap> Small = ComposeLayeredFileSmall(Compressed, C.Size);
    ASSERT_EQ(QSize(Small->Width(), Small->Height()), C.Expected);
    const QImage Got = Small->ToImage(false).convertToFormat(QImage::Format_RGB32);
    const QImage Expected = Whole.scaled(C.Expected, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const TDifference D = Compare(Got, Expected);
    // Against Qt's own reduction of the whole: under a level and a half off on average,
    // and hardly a pixel far off (a layer drawn without its mask gives 2.6 and 6 %).
    EXPECT_LT(D.Mean, 1.5);
    EXPECT_LT(D.Over16, 0.015);
    // The raw file's records, read row by row from the file, give the same picture; so
    // do the layers read one after the other from one device.
    EXPECT_TRUE(gwtest::SameBitmaps(*Small, *ComposeLayeredFileSmall(Raw, C.Size)));
    QFile Device(Compressed);
    ASSERT_TRUE(Device.open(QIODevice::ReadOnly));
    EXPECT_TRUE(gwtest::SameBitmaps(*Small, *ComposeLayeredFileSmall(Device, C.Size)));
  }
}

// The size asked holds the whole picture: the composite itself, byte for byte.
TEST_F(LayeredThumbnailTest, AtTheFullSizeItIsTheCompositeItself) {
  TMyImageLayered Image;
  MakeDocument(Image, 300, 200);
  for (bool Compressed : {true, false}) {
    SCOPED_TRACE(Compressed);
    const QString File = Save(Image, QStringLiteral("full.gwi"), Compressed);
    const auto Whole = OpenedComposite(File);
    for (int Size : {300, 1024}) EXPECT_TRUE(gwtest::SameBitmaps(*Whole, *ComposeLayeredFileSmall(File, Size))) << Size;
  }
}

// Where the records of a file lie.
struct TFilePlaces : ILayerPixelRecords {
  std::vector<TPixelRecordPlace> Bitmaps;
  void Bitmap(QIODevice& S, TLayerItem&) override { Bitmaps.push_back(PlaceBitmapRecord(S)); }
  void Mask(QIODevice& S, TLayerItem&) override { PlaceMaskRecord(S); }
  void SecondMask(QIODevice& S) override { PlaceMaskRecord(S); }
};

std::vector<TPixelRecordPlace> BitmapPlaces(const QString& File) {
  QFile F(File);
  EXPECT_TRUE(F.open(QIODevice::ReadOnly));
  const TGWProperties P = ReadLayeredFileHeader(F);
  SkipThumbnailBlock(F);
  const int N = ReadLayerCount(F);
  TFilePlaces Places;
  for (int I = 0; I < N + (LayeredFileHasPreviewRecord(P.Version, N) ? 1 : 0); ++I) {
    TLayerItem L;
    L.LoadFromStream(F, Places);
  }
  return Places.Bitmaps;
}

QString Damaged(const QString& File, const TPixelRecordPlace& At) {
  QFile F(File);
  EXPECT_TRUE(F.open(QIODevice::ReadWrite));
  for (int64_t i = At.Offset + At.Size / 3; i < At.Offset + At.Size / 2; i += 7) {
    F.seek(i);
    char C = 0;
    F.getChar(&C);
    F.seek(i);
    F.putChar(char(C ^ 0x5A));
  }
  return File;
}

TEST_F(LayeredThumbnailTest, ADamagedLayerEndsThePictureAsOpeningEndsTheList) {
  const int W = 320, H = 240;
  TMyImageLayered Image;
  auto Bkg = gwtest::TestPicture(W, H, 5);
  Image.AddBackground(Bkg.get(), nullptr, QStringLiteral("#0"));
  auto One = gwtest::TestPicture(W / 2, H / 2, 6);
  Image.AddLayer(One.get(), nullptr, TPoint{20, 30}, 60, QStringLiteral("one"));
  auto Two = gwtest::TestPicture(W / 3, H / 3, 8);
  Image.AddLayer(Two.get(), nullptr, TPoint{150, 100}, 100, QStringLiteral("two"));
  const QString File = Save(Image, QStringLiteral("damaged.gwi"));
  // The preview's bitmap, then the layers'.
  const std::vector<TPixelRecordPlace> Places = BitmapPlaces(File);
  ASSERT_EQ(Places.size(), 4u);
  // The second layer's pixels damaged: the background and the first layer remain.
  Damaged(File, Places[3]);
  const auto Opened = OpenedComposite(File);
  TMyImageLayered Kept;
  Kept.AddBackground(Bkg.get(), nullptr, QStringLiteral("#0"));
  Kept.AddLayer(One.get(), nullptr, TPoint{20, 30}, 60, QStringLiteral("one"));
  EXPECT_TRUE(gwtest::SameBitmaps(*Kept.ComposedBitmap(), *Opened));
  EXPECT_TRUE(gwtest::SameBitmaps(*Opened, *ComposeLayeredFileSmall(File, 1024)));
  // The background's damaged: no picture at all.
  Damaged(File, Places[1]);
  EXPECT_THROW(ComposeLayeredFileSmall(File, 128), EReadError);
  // Cut short inside the header, and not a layered file.
  for (const QByteArray& Bytes : {QByteArray("Glimmerwork Image\x03\x10"), QByteArray("PNG file")}) {
    QFile F(Dir.filePath(QStringLiteral("short.gwi")));
    ASSERT_TRUE(F.open(QIODevice::WriteOnly | QIODevice::Truncate));
    F.write(Bytes);
    F.close();
    EXPECT_THROW(ComposeLayeredFileSmall(F.fileName(), 128), EReadError);
  }
  EXPECT_THROW(ComposeLayeredFileSmall(Dir.filePath(QStringLiteral("missing.gwi")), 128), EFOpenError);
}

// A budget passed gives no picture at all, before a pixel is read (the layers' pixels,
// known from their records) or as soon as the time is up; within it, the same picture.
TEST_F(LayeredThumbnailTest, ABudgetPassedGivesNoPicture) {
  TMyImageLayered Image;
  auto Bkg = gwtest::TestPicture(320, 240, 5);
  Image.AddBackground(Bkg.get(), nullptr, QStringLiteral("#0"));
  auto One = gwtest::TestPicture(160, 120, 6);
  Image.AddLayer(One.get(), nullptr, TPoint{20, 30}, 60, QStringLiteral("one"));
  auto Two = gwtest::TestPicture(106, 80, 8);
  auto TwoMask = MakeBitmap(106, 80, [](int X, int) { return X < 50 ? clBlack : clGray; });
  Image.AddLayer(Two.get(), TwoMask.get(), TPoint{150, 100}, 100, QStringLiteral("two"));
  const QString File = Save(Image, QStringLiteral("budget.gwi"));
  // Every layer's bitmap (the preview's left out) and the mask of the last one.
  const std::vector<TPixelRecordPlace> Places = BitmapPlaces(File);
  ASSERT_EQ(Places.size(), 4u);
  int64_t Pixels = int64_t{106} * 80;
  for (size_t I = 1; I < Places.size(); ++I) Pixels += int64_t{Places[I].Width} * Places[I].Height;
  const auto Unbounded = ComposeLayeredFileSmall(File, 128);
  ASSERT_TRUE(Unbounded);
  struct TCase {
    const char* Name;
    int64_t MaxLayerPixels;
    bool TimeUp;
    bool Drawn;
  } const Cases[] = {{"no bound", 0, false, true},
                     {"exactly the layers' pixels", Pixels, false, true},
                     {"one pixel fewer", Pixels - 1, false, false},
                     {"the time up", 0, true, false},
                     {"the time up, the pixels within", Pixels, true, false}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TComposeBudget Budget;
    Budget.MaxLayerPixels = C.MaxLayerPixels;
    if (C.TimeUp) Budget.Deadline = QDeadlineTimer(0);
    const auto Small = ComposeLayeredFileSmall(File, 128, Budget);
    ASSERT_EQ(Small != nullptr, C.Drawn);
    if (Small) {
      EXPECT_TRUE(gwtest::SameBitmaps(*Unbounded, *Small));
    }
  }
}

}  // namespace

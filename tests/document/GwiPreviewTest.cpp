/*
 * Checks the reader that takes only part of a layered file: its header, its thumbnail, or its
 * first picture record. ReadPreview picks the part through the two flags of TMyImageLayeredReg,
 * and the results are compared with what the saved document itself composes. The damage tests
 * reuse a reader that already holds a picture, since a refused file must leave it empty rather
 * than showing the previous one. Offsets into the saved bytes follow the header layout and have to
 * change with it.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QTemporaryDir>

#include "GwiBytes.h"
#include "LayerFixtures.h"

using namespace gwtest;

namespace {

// Resets the shared stream state when the test ends, early exits included.
struct CompressionReset {
  ~CompressionReset() { LayerStreamState::Reset(); }
};

// The header mode sets neither flag of the reader; the other two set one each.
enum TReadMode { rmHeader, rmThumb, rmLayer };

// Sets both flags on each call, because the same reader goes through several modes in a row. Data
// is taken by value since QBuffer needs an array it may write to.
void ReadPreview(TMyImageLayeredReg& Reg, TReadMode Mode, QByteArray Data) {
  Reg.ThumbMode = Mode == rmThumb;
  Reg.LoadLayer = Mode == rmLayer;
  QBuffer B(&Data);
  B.open(QIODevice::ReadOnly);
  Reg.LoadFromStream(B);
}

// A two-layer document with a masked background, a comment and a resolution.
void BuildTwoLayers(TMyImageLayered& Image) {
  auto Bkg = TestPicture(40, 25, 7);
  auto Mask = MakeBitmap(40, 25, [](int X, int) { return X < 30 ? clBlack : clWhite; });
  Image.AddBackground(Bkg.get(), Mask.get(), QStringLiteral("#0"));
  Image.AddLayer(10, 10, clRed, TPoint{5, 5}, 60, QStringLiteral("Red"));
  Image.Comment = QStringLiteral("Preview comment");
  Image.ResolutionX = 150.25;
  Image.ResolutionY = 75;
}

TEST(GwiPreview, HeaderThumbnailAndFirstLayer) {
  CompressionReset Reset;
  for (bool Compressed : {true, false}) {
    SCOPED_TRACE(Compressed);
    SetStreamCompression(Compressed);
    struct Case {
      const char* Name;
      bool TwoLayers;
    } Cases[] = {{"one layer", false}, {"two layers", true}};
    for (const Case& C : Cases) {
      SCOPED_TRACE(C.Name);
      TMyImageLayered Image;
      if (C.TwoLayers) {
        BuildTwoLayers(Image);
      } else {
        auto Bkg = TestPicture(200, 90, 3);
        Image.AddBackground(Bkg.get(), nullptr, QString());
        Image.ColorCount = 16;
      }
      const QByteArray File = SaveDocument(Image);
      // What the writer composed: the first record of a many-layer file, and the source
      // of the thumbnail (a background alone is its own composite).
      TBitmap Composite;
      // Copied after the save, as the reference for both the layer read and the thumbnail.
      Composite.Assign(Image.ComposedBitmap());
      const auto Thumb = MakeThumbnail(&Composite, 150);

      TMyImageLayeredReg Reg;
      ReadPreview(Reg, rmHeader, File);
      const TGWProperties& P = Reg.Properties();
      EXPECT_EQ(P.Version, 3);
      EXPECT_EQ(P.Width, Composite.Width());
      EXPECT_EQ(P.Height, Composite.Height());
      EXPECT_DOUBLE_EQ(P.DPI, C.TwoLayers ? 150.25 : 0);
      EXPECT_EQ(P.Comment, C.TwoLayers ? QStringLiteral("Preview comment") : QString());
      // The colour count set on the single-layer document comes back as 16; the other document
      // sets none and reads as -1.
      EXPECT_EQ(P.ColorCount, C.TwoLayers ? -1 : 16);
      // Reading the header alone fills the properties and leaves the bitmap empty.
      EXPECT_TRUE(Reg.Empty());

      ReadPreview(Reg, rmThumb, File);
      EXPECT_EQ(Reg.Properties().Comment, P.Comment);
      EXPECT_TRUE(SameBitmaps(*Thumb, Reg));
      // The longer side becomes 150 in both cases: the 200 x 90 picture is reduced and the 40 x 25
      // one enlarged.
      EXPECT_EQ(std::max(Reg.Width(), Reg.Height()), 150);

      ReadPreview(Reg, rmLayer, File);
      EXPECT_EQ(Reg.Properties().ColorCount, P.ColorCount);
      // With several layers the first record is the composed preview; with one layer it is that
      // layer's own bitmap.
      EXPECT_TRUE(SameBitmaps(C.TwoLayers ? Composite : *Image.Layers()->GetItem(0)->Bitmap(), Reg));
    }
  }
}

TEST(GwiPreview, ThumbModeWinsOverLoadLayer) {
  TMyImageLayered Image;
  BuildTwoLayers(Image);
  const QByteArray File = SaveDocument(Image);
  TMyImageLayeredReg Reg;
  Reg.ThumbMode = true;
  Reg.LoadLayer = true;
  QByteArray Data = File;
  QBuffer B(&Data);
  B.open(QIODevice::ReadOnly);
  Reg.LoadFromStream(B);
  EXPECT_EQ(Reg.Width(), 150);
  // The thumbnail's height, 25 * 150 / 40 = 93.75 rounded up. The layer itself would have given 40
  // x 25.
  EXPECT_EQ(Reg.Height(), 94);
}

TEST(GwiPreview, FromAFile) {
  QTemporaryDir Dir;
  const QString Name = Dir.filePath(QStringLiteral("p.gwi"));
  TMyImageLayered Image;
  BuildTwoLayers(Image);
  Image.SaveToFile(Name);
  TMyImageLayeredReg Reg;
  Reg.LoadLayer = true;
  Reg.LoadFromFile(Name);
  EXPECT_EQ(Reg.Width(), 40);
  EXPECT_EQ(Reg.Properties().Comment, QStringLiteral("Preview comment"));
  // A file that cannot be opened raises a different exception from one with damaged content.
  EXPECT_THROW(Reg.LoadFromFile(Dir.filePath(QStringLiteral("none.gwi"))), EFOpenError);
}

TEST(GwiPreview, DamagedFilesAreRefusedCleanly) {
  CompressionReset Reset;
  TMyImageLayered Image;
  BuildTwoLayers(Image);
  const QByteArray Good = SaveDocument(Image);
  SetStreamCompression(false);
  const QByteArray GoodRaw = SaveDocument(Image);
  // The header before it takes 17 + 1 + 16 + 256 + 4 bytes. From here come the size field (4), the
  // tag (9) and, at +13, the compression mode.
  const int ThumbAt = 294;

  struct Case {
    const char* Name;
    QByteArray File;
    TReadMode Mode;
    QString Message;
  } Cases[] = {
      {"wrong magic", QByteArray("glimmerwork Image") + Good.mid(17), rmHeader, InvalidDataText()},
      {"version 0", Good.left(17) + QByteArray("\0", 1) + Good.mid(18), rmHeader, InvalidDataText()},
      {"version 4", Good.left(17) + QByteArray("\x04", 1) + Good.mid(18), rmThumb, InvalidDataText()},
      {"thumbnail tag", Good.left(ThumbAt + 4) + "Thumbnial" + Good.mid(ThumbAt + 13), rmThumb, QString()},
      {"thumbnail mode 2", Good.left(ThumbAt + 13) + QByteArray("\x02", 1) + Good.mid(ThumbAt + 14), rmThumb,
       InvalidCompressionText()},
      {"thumbnail size beyond the end", Good.left(ThumbAt) + QByteArray("\xff\xff\xff\x7f", 4) + Good.mid(ThumbAt + 4),
       rmLayer, InvalidDataText()},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TMyImageLayeredReg Reg;
    // Loads a good file first, so that the checks after the refusal prove that the picture,
    // version and comment were cleared and not merely never set.
    ReadPreview(Reg, rmLayer, Good);
    ASSERT_FALSE(Reg.Empty());
    try {
      ReadPreview(Reg, C.Mode, C.File);
      ADD_FAILURE() << "read";
    } catch (const EReadError& E) {
      EXPECT_EQ(E.Message(), C.Message);
    }
    EXPECT_TRUE(Reg.Empty());
    EXPECT_EQ(Reg.Properties().Version, 0);
    EXPECT_TRUE(Reg.Properties().Comment.isEmpty());
  }

  // Any truncation in any mode: a clean refusal, or a complete header read.
  for (const QByteArray& File : {Good, GoodRaw}) {
    for (TReadMode Mode : {rmHeader, rmThumb, rmLayer}) {
      int Refused = 0;
      for (int Cut = 0; Cut < File.size(); Cut += std::max<qsizetype>(1, File.size() / 400)) {
        TMyImageLayeredReg Reg;
        try {
          ReadPreview(Reg, Mode, File.left(Cut));
          // A cut that falls behind the part asked for does no harm, so the read may succeed, but
          // then the header must be complete.
          EXPECT_EQ(Reg.Properties().Version, 3) << Cut;
        } catch (const EReadError&) {
          ++Refused;
          EXPECT_TRUE(Reg.Empty()) << Cut;
        }
      }
      EXPECT_GT(Refused, 0);
    }
  }
  // Corrupted bytes past the header: refused or read, never a crash.
  for (int At = ThumbAt; At < Good.size(); At += std::max<qsizetype>(1, (Good.size() - ThumbAt) / 300)) {
    QByteArray Bad = Good;
    // Flipping bits with a non-zero mask always changes the byte, so no round tests an undamaged
    // file.
    Bad[At] = static_cast<char>(Bad[At] ^ 0xA5);
    // The header mode is left out, as the damage starts behind the header.
    for (TReadMode Mode : {rmThumb, rmLayer}) {
      TMyImageLayeredReg Reg;
      try {
        // A read that succeeds is accepted as it is, since a changed raw byte may go unnoticed;
        // only a refusal has a state to check.
        ReadPreview(Reg, Mode, Bad);
      } catch (const EReadError&) {
        EXPECT_TRUE(Reg.Empty());
      }
    }
  }
}

}  // namespace

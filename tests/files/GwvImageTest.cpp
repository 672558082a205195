/*
 * Checks how a stored vector path becomes a bitmap: its size, its strokes, its thumbnail and the
 * error for files that can't be shown. Polyline and FileOf build the file bytes in memory and Load
 * reads them into the image. The last test goes through LoadImageFile instead, with files on disk,
 * to check what the caller gets on success and on failure.
 */
#include "files/GwvImage.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>

#include "FileMessagesFixture.h"
#include "controls/LibLang.h"
#include "document/PathData.h"
#include "files/BmpOE2.h"
#include "platform/Exceptions.h"
#include "support/BitmapTest.h"

using gwtest::PixelAt;

namespace {

// Sets only the vertex positions. The other vertex fields keep their defaults, which draw as
// straight lines.
TPathData Polyline(std::initializer_list<TPoint> Points, bool Closed) {
  TPathData P;
  for (const TPoint& Q : Points) {
    TPathVertexData V;
    V.PP = Q;
    P.Vertices.push_back(V);
  }
  P.Closed = Closed;
  return P;
}

QByteArray FileOf(const TPathData& P) {
  QBuffer B;
  B.open(QIODevice::WriteOnly);
  EXPECT_TRUE(WritePathStream(P, B));
  return B.data();
}

void Load(TGwvImage& I, QByteArray Data) {
  QBuffer B(&Data);
  B.open(QIODevice::ReadOnly);
  I.LoadFromStream(B);
}

// Takes anything not pure white as ink, so a pixel need not be fully black to count.
bool Ink(const TBitmap& B, int X, int Y) { return PixelAt(B, X, Y) != clWhite; }

}  // namespace

TEST(GwvImage, PolylineDrawnBlackOnWhiteAtItsOwnSize) {
  TGwvImage I;
  // Both end pixels count: x from 100 to 109 is 10 wide and y from 50 to 54 is 5 high. The drawing
  // is moved to the origin, so the first vertex lands on (0, 0).
  Load(I, FileOf(Polyline({{100, 50}, {109, 50}, {109, 54}}, false)));
  EXPECT_EQ(I.PixelFormat(), TPixelFormat::pf24bit);
  EXPECT_EQ(I.Width(), 10);
  EXPECT_EQ(I.Height(), 5);
  EXPECT_EQ(I.PathWidth(), 10);
  EXPECT_EQ(I.PathHeight(), 5);
  EXPECT_EQ(PixelAt(I, 5, 0), clBlack);
  EXPECT_EQ(PixelAt(I, 9, 2), clBlack);
  for (int Y = 1; Y < 5; ++Y)
    for (int X = 0; X < 8; ++X) EXPECT_EQ(PixelAt(I, X, Y), clWhite) << X << "," << Y;
}

// The same three vertices are drawn open and closed. Only the left edge, from (0, 20) back to (0,
// 0), may differ, and the inside stays unfilled in both.
TEST(GwvImage, ClosedPolylineEndsAtItsFirstVertex) {
  for (bool Closed : {false, true}) {
    SCOPED_TRACE(Closed);
    TGwvImage I;
    Load(I, FileOf(Polyline({{0, 0}, {20, 0}, {0, 20}}, Closed)));
    EXPECT_TRUE(Ink(I, 10, 0));
    EXPECT_TRUE(Ink(I, 10, 10));                // the diagonal
    EXPECT_EQ(Ink(I, 0, 10), Closed);           // back to the first vertex
    EXPECT_EQ(PixelAt(I, 5, 5), clWhite);
  }
}

TEST(GwvImage, CurvedPathDrawsItsCurves) {
  TPathData Ellipse;
  Ellipse.CreateBasicShape(TMyShape::ssEllipse, {0, 0, 60, 40});
  TGwvImage I;
  Load(I, FileOf(Ellipse));
  EXPECT_EQ(I.Width(), 60);
  EXPECT_EQ(I.Height(), 40);
  EXPECT_TRUE(Ink(I, 30, 0));
  EXPECT_TRUE(Ink(I, 59, 20));
  EXPECT_TRUE(Ink(I, 0, 20));
  EXPECT_EQ(PixelAt(I, 30, 20), clWhite);
  EXPECT_EQ(PixelAt(I, 1, 1), clWhite);  // the corners stay outside the curve
}

// The longer side is limited to 200 and the other follows: 400 x 100 is halved to 200 x 50, while
// 31 x 13 stays as it is. A 1000 x 1 path would scale to a height of 0.2, so a side never drops
// below one pixel. PathWidth and PathHeight report the unscaled size.
TEST(GwvImage, ThumbnailsFitTheSquareAndNeverGrow) {
  struct TCase {
    const char* Name;
    TPathData Path;
    int Width, Height, PathWidth, PathHeight;
  } const Cases[] = {
      {"wide", Polyline({{0, 0}, {399, 99}}, false), 200, 50, 400, 100},
      {"tall", Polyline({{0, 0}, {99, 399}}, false), 50, 200, 100, 400},
      {"small", Polyline({{0, 0}, {30, 12}}, false), 31, 13, 31, 13},
      {"flat, short", Polyline({{4, 5}, {54, 5}}, false), 51, 1, 51, 1},
      {"flat, long", Polyline({{0, 7}, {999, 7}, {500, 7}}, true), 200, 1, 1000, 1},
      {"upright line", Polyline({{3, 0}, {3, 999}}, false), 1, 200, 1, 1000},
      {"one point twice", Polyline({{8, 8}, {8, 8}}, true), 1, 1, 1, 1},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TGwvImage I;
    I.ThumbMode = true;
    Load(I, FileOf(C.Path));
    EXPECT_EQ(I.Width(), C.Width);
    EXPECT_EQ(I.Height(), C.Height);
    EXPECT_EQ(I.PathWidth(), C.PathWidth);
    EXPECT_EQ(I.PathHeight(), C.PathHeight);
    // A path that is a single point is checked for its size only.
    if (C.PathWidth > 1 || C.PathHeight > 1) {
      EXPECT_TRUE(Ink(I, 0, 0));
    }
  }
  // At full size a flat path is one row of ink.
  TGwvImage Full;
  Load(Full, FileOf(Polyline({{0, 7}, {999, 7}}, false)));
  EXPECT_EQ(Full.Width(), 1000);
  EXPECT_EQ(Full.Height(), 1);
  EXPECT_EQ(PixelAt(Full, 998, 0), clBlack);
}

TEST(GwvImage, FilesThatCannotBePreviewedRaiseAReadError) {
  QByteArray BadMagic = FileOf(Polyline({{0, 0}, {5, 5}}, false));
  // One changed byte near the start is enough to have the file refused.
  BadMagic[3] = 'X';
  // Only the last byte is missing, so the reader has to notice the end of the data at the very
  // last value.
  const QByteArray Truncated = FileOf(Polyline({{0, 0}, {5, 5}}, false)).chopped(1);
  struct TCase {
    const char* Name;
    QByteArray Bytes;
    bool Thumb;
  } const Cases[] = {
      {"empty", QByteArray(), false},
      {"bad magic", BadMagic, false},
      {"truncated", Truncated, false},
      {"one vertex", FileOf(Polyline({{3, 3}}, false)), true},
      {"no vertex", FileOf(TPathData()), true},
      {"larger than any picture", FileOf(Polyline({{0, 0}, {900000, 900000}}, false)), false},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TGwvImage I;
    I.ThumbMode = C.Thumb;
    // Caught by hand because the message is compared as well as the type. Every case must give the
    // same text.
    try {
      Load(I, C.Bytes);
      ADD_FAILURE() << "read";
    } catch (const EReadError& E) {
      EXPECT_EQ(E.Message(), LibShpMsgStreamError);
    }
  }
  // The same huge path makes a thumbnail.
  TGwvImage Thumb;
  Thumb.ThumbMode = true;
  Load(Thumb, FileOf(Polyline({{0, 0}, {900000, 900000}}, false)));
  EXPECT_EQ(Thumb.Width(), 200);
  // 0 to 900000 inclusive. The path keeps its true width although only 200 pixels are made.
  EXPECT_EQ(Thumb.PathWidth(), 900001);
}

class GwvDispatch : public FileMessagesTest {};

TEST_F(GwvDispatch, OpeningAPathFileGivesItsPictureAndADamagedOneTheOpenMessage) {
  const QString Good = Dir.filePath(QStringLiteral("path.gwv"));
  {
    QFile F(Good);
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    F.write(FileOf(Polyline({{10, 10}, {29, 10}, {29, 40}}, true)));
  }
  TBitmap Picture;
  QString Name = Good;
  ASSERT_EQ(LoadImageFile(Name, &Picture, QString()), oeDone);
  // x from 10 to 29 gives 20 and y from 10 to 40 gives 31. The same size must reach OptionsOE.
  EXPECT_EQ(Picture.Width(), 20);
  EXPECT_EQ(Picture.Height(), 31);
  EXPECT_EQ(OptionsOE.GraphicWidth, 20);
  EXPECT_EQ(OptionsOE.GraphicHeight, 31);
  EXPECT_EQ(PixelAt(Picture, 10, 0), clBlack);
  EXPECT_TRUE(Messages.isEmpty());

  const QString Bad = Dir.filePath(QStringLiteral("one.gwv"));
  {
    QFile F(Bad);
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    // A well-formed file with a single vertex: it can be parsed but not drawn, so the failure
    // comes from the path and not from damaged bytes.
    F.write(FileOf(Polyline({{1, 1}}, false)));
  }
  // A copy taken before the failing load, to show that the picture from the first load is left
  // untouched.
  auto Before = gwtest::Copy(Picture);
  Name = Bad;
  EXPECT_EQ(LoadImageFile(Name, &Picture, QString()), oeFailed);
  EXPECT_EQ(Messages, QStringList{QString(LibOeMsgErrorOpening).replace(QStringLiteral("%s"), Bad)});
  EXPECT_TRUE(gwtest::SameBitmaps(*Before, Picture));
}

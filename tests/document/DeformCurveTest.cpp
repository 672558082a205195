// The curve of the deformation along a curve: its offsets traced into a rectangle, and
// its ".gwd" file: the bytes written, the round trip between editing pictures of
// different sizes, damaged files refused whole, long curves and trailing bytes read, and
// saving through a temporary file.
#include <gtest/gtest.h>

#include <cstring>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "document/DeformCurve.h"
#include "support/BitmapTest.h"
#include "support/FileFaults.h"

using namespace gwtest;

namespace {

std::vector<TPathVertexData> Vertices(const std::vector<TPoint>& Points) {
  std::vector<TPathVertexData> L;
  for (const TPoint& P : Points) {
    TPathVertexData V;
    V.PP = P;
    L.push_back(V);
  }
  return L;
}

QByteArray Bytes(const TDeformCurveFile& F) {
  QBuffer B;
  B.open(QIODevice::WriteOnly);
  WriteDeformCurveStream(B, F);
  return B.data();
}

int Int16(const QByteArray& B, int At) { return int(int16_t(uint16_t(uint8_t(B[At]) | uint8_t(B[At + 1]) << 8))); }

bool Read(const QByteArray& Data, TDeformCurveFile& Out) {
  QBuffer B;
  B.setData(Data);
  B.open(QIODevice::ReadOnly);
  return ReadDeformCurveStream(B, Out);
}

TEST(DeformCurveTrace, StraightCurveTracesNoOffset) {
  for (const bool H : {true, false}) {
    TDeformCurve C{H, true, 400, 300, DefaultDeformVertices(400, 300, H)};
    for (const int Off : TraceCurveOffsets(C, 800, 600)) ASSERT_EQ(Off, 0);
    EXPECT_EQ(TraceCurveOffsets(C, 800, 600).size(), H ? 800u : 600u);
  }
}

TEST(DeformCurveTrace, OffsetsFollowTheCurveScaledToTheRectangle) {
  // Straight segments: the middle vertex 50 editing pixels below the axis, the rectangle
  // twice the editing picture: the middle column is 100 pixels below, the ends on it.
  TDeformCurve C{true, false, 200, 100, {{0, 50}, {100, 100}, {199, 50}}};
  const std::vector<int> O = TraceCurveOffsets(C, 400, 200);
  ASSERT_EQ(O.size(), 400u);
  EXPECT_EQ(O[0], 0);
  EXPECT_EQ(O[200], 100);
  EXPECT_NEAR(O[100], 50, 1);
  EXPECT_NEAR(O[399], 0, 1);
  // Vertical axis: rows move by the curve's distance from the vertical middle line.
  TDeformCurve V{false, false, 100, 200, {{50, 0}, {20, 100}, {50, 199}}};
  const std::vector<int> R = TraceCurveOffsets(V, 100, 200);
  EXPECT_EQ(R[100], -30);
  // A one-pixel editing picture puts the axis at 0 rather than dividing by zero.
  TDeformCurve Thin{true, false, 30, 1, {{0, 0}, {15, 0}, {29, 0}}};
  for (const int Off : TraceCurveOffsets(Thin, 30, 1)) ASSERT_EQ(Off, 0);
}

TEST(DeformCurveTrace, FitsOnlyTwelvePixelsAlongTheAxis) {
  EXPECT_FALSE(DeformCurveFits(true, 11, 500));
  EXPECT_TRUE(DeformCurveFits(true, 12, 1));
  EXPECT_FALSE(DeformCurveFits(false, 500, 11));
  EXPECT_TRUE(DeformCurveFits(false, 1, 12));
}

TEST(DeformCurveFile, WritesTheDefaultCurveRelativeToTheAxis) {
  const TDeformCurveFile F = StoredDeformCurve(Vertices(DefaultDeformVertices(400, 300, true)), true, true, 400, 300);
  const QByteArray B = Bytes(F);
  ASSERT_EQ(B.size(), DeformCurveHeaderSize + 3 * DeformCurveRecordSize);
  EXPECT_EQ(B.left(24), QByteArray("Glimmerwork Deform Curve"));
  EXPECT_EQ(B.mid(24, 4), QByteArray(4, '\0'));
  EXPECT_EQ(B[28], 1);
  EXPECT_EQ(B[29], 1);
  EXPECT_EQ(Int16(B, 30), 3);
  const int Want[3][2] = {{0, 0}, {388, 0}, {775, 0}};
  for (int I = 0; I < 3; ++I) {
    EXPECT_EQ(Int16(B, 32 + 14 * I), Want[I][0]) << I;
    EXPECT_EQ(Int16(B, 34 + 14 * I), Want[I][1]) << I;
  }
}

TEST(DeformCurveFile, ReadsBackWithinOnePixelOnAnyEditingPicture) {
  const std::vector<TPoint> Points{{0, 150}, {97, 201}, {230, 40}, {399, 150}};
  const TDeformCurveFile F = StoredDeformCurve(Vertices(Points), true, false, 400, 300);
  TDeformCurveFile Back;
  ASSERT_TRUE(Read(Bytes(F), Back));
  EXPECT_EQ(Back, F);
  const std::vector<TPathVertexData> Same = EditorDeformVertices(Back, 400, 300);
  ASSERT_EQ(Same.size(), Points.size());
  for (size_t I = 0; I < Points.size(); ++I) {
    EXPECT_NEAR(Same[I].PP.X, Points[I].X, 1);
    EXPECT_NEAR(Same[I].PP.Y, Points[I].Y, 1);
  }
  // On a picture twice as large the curve lies in the same relative place.
  const std::vector<TPathVertexData> Double = EditorDeformVertices(Back, 800, 600);
  EXPECT_NEAR(Double[1].PP.X, 194, 2);
  EXPECT_NEAR(Double[1].PP.Y, 402, 2);
}

TEST(DeformCurveFile, AxisByteAndCountsBelowOneReadAsTheyShould) {
  TDeformCurveFile F = StoredDeformCurve(Vertices({{50, 0}, {50, 40}, {50, 99}}), false, true, 100, 100);
  QByteArray B = Bytes(F);
  TDeformCurveFile Back;
  ASSERT_TRUE(Read(B, Back));
  EXPECT_FALSE(Back.Horizontal);
  EXPECT_EQ(Back.Vertices[1].PP, TPoint(0, 311));
  // Any non-zero byte reads as horizontal and smooth; a count of 0 or below: no vertex.
  for (const int Count : {0, -5}) {
    QByteArray Empty = B.left(DeformCurveHeaderSize);
    Empty[28] = char(7);
    Empty[29] = char(0);
    Empty[30] = char(uint16_t(Count) & 0xFF);
    Empty[31] = char(uint16_t(Count) >> 8);
    ASSERT_TRUE(Read(Empty, Back)) << Count;
    EXPECT_TRUE(Back.Horizontal);
    EXPECT_FALSE(Back.Bezier);
    EXPECT_TRUE(Back.Vertices.empty());
  }
}

TEST(DeformCurveFile, DamagedFilesLeaveTheCurveAsItWas) {
  const TDeformCurveFile Good = StoredDeformCurve(Vertices({{0, 50}, {60, 80}, {99, 50}}), true, true, 100, 100);
  const QByteArray B = Bytes(Good);
  QByteArray WrongName = B;
  WrongName[11] = 'X';
  // The largest count a file can announce, with its records missing.
  QByteArray Announced = B;
  Announced[30] = char(0xFF);
  Announced[31] = char(0x7F);
  const struct {
    const char* Name;
    QByteArray Data;
  } Cases[] = {
      {"empty", QByteArray()},
      {"name one character off", WrongName},
      {"shorter than the header", B.left(31)},
      {"a record short", B.left(B.size() - 1)},
      {"a record missing", B.left(B.size() - DeformCurveRecordSize)},
      {"the largest count over three records", Announced},
  };
  const TDeformCurveFile Current = StoredDeformCurve(Vertices({{1, 2}, {3, 4}}), false, false, 10, 10);
  for (const auto& C : Cases) {
    TDeformCurveFile Out = Current;
    EXPECT_FALSE(Read(C.Data, Out)) << C.Name;
    EXPECT_EQ(Out, Current) << C.Name;
  }
}

// A file read through its own stream, as the dialog reads it: the count is checked
// against the file's size.
bool ReadFile(const QByteArray& Data, TDeformCurveFile& Out) {
  QTemporaryDir Dir;
  const QString Name = Dir.filePath(QStringLiteral("curve.gwd"));
  QFile F(Name);
  if (!F.open(QIODevice::WriteOnly) || F.write(Data) != Data.size()) return false;
  F.close();
  return LoadDeformCurveFile(Name, Out);
}

TEST(DeformCurveFile, TrailingBytesAndLongCurvesLoad) {
  std::vector<TPoint> Long;
  for (int I = 0; I < 100; ++I) Long.push_back({I * 4, 150 + (I % 7) * 10});
  const TDeformCurveFile Many = StoredDeformCurve(Vertices(Long), true, false, 400, 300);
  const TDeformCurveFile Few = StoredDeformCurve(Vertices({{0, 50}, {60, 80}, {99, 50}}), true, true, 100, 100);
  const struct {
    const char* Name;
    QByteArray Data;
    const TDeformCurveFile& Want;
  } Cases[] = {
      {"a hundred vertices", Bytes(Many), Many},
      {"a hundred vertices and bytes after them", Bytes(Many) + QByteArray(40, 'z'), Many},
      {"bytes after the records", Bytes(Few) + QByteArray(3, 'x'), Few},
      {"a whole record after the last", Bytes(Few) + QByteArray(DeformCurveRecordSize, '\1'), Few},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TDeformCurveFile Out;
    ASSERT_TRUE(Read(C.Data, Out));
    EXPECT_EQ(Out, C.Want);
    TDeformCurveFile FromDisk;
    ASSERT_TRUE(ReadFile(C.Data, FromDisk));
    EXPECT_EQ(FromDisk, C.Want);
  }
  // A count beyond the file's bytes is refused from the file too, before anything is read.
  QByteArray Short = Bytes(Many);
  Short.chop(1);
  TDeformCurveFile Out = Few;
  EXPECT_FALSE(ReadFile(Short, Out));
  EXPECT_EQ(Out, Few);
}

TEST(DeformCurveFile, SavesThroughATemporaryFile) {
  QTemporaryDir Dir;
  const QString Name = Dir.filePath(QStringLiteral("wave.gwd"));
  const TDeformCurveFile First = StoredDeformCurve(Vertices({{0, 50}, {60, 80}, {99, 50}}), true, true, 100, 100);
  const TDeformCurveFile Second = StoredDeformCurve(Vertices({{0, 50}, {30, 10}, {99, 50}}), true, false, 100, 100);
  ASSERT_TRUE(SaveDeformCurveFile(Name, First));
  TDeformCurveFile Loaded;
  ASSERT_TRUE(LoadDeformCurveFile(Name, Loaded));
  EXPECT_EQ(Loaded, First);
  for (const TFileFault Fault : AllFileFaults) {
    if (!FileFaultFails(Fault)) continue;
    QString Error;
    {
      TFileFaults Faults(Fault);
      EXPECT_FALSE(SaveDeformCurveFile(Name, Second, &Error)) << FileFaultName(Fault);
    }
    // The system's reason, given once.
    EXPECT_EQ(Error.count(QString::fromLocal8Bit(std::strerror(FileFaultErrno(Fault)))), 1)
        << FileFaultName(Fault) << ": " << Error.toStdString();
    ASSERT_TRUE(LoadDeformCurveFile(Name, Loaded)) << FileFaultName(Fault);
    EXPECT_EQ(Loaded, First) << FileFaultName(Fault);
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("wave.gwd")}) << FileFaultName(Fault);
  }
  QString Error;
  EXPECT_FALSE(LoadDeformCurveFile(Dir.filePath(QStringLiteral("none.gwd")), Loaded, &Error));
  EXPECT_FALSE(Error.isEmpty());
}

TEST(DeformCurveBitmap, SmoothCurveBendsTheMiddleDown) {
  auto Src = TestPicture(120, 80);
  TBitmap Dest;
  Dest.Assign(Src.get());
  TDeformCurve C{true, true, 120, 80, {{0, 40}, {60, 60}, {119, 40}}};
  DeformCurveBitmap(C, Src.get(), &Dest, TRect(10, 0, 110, 80), clRed, TAntialiasMode::amBicubic, false,
                    DeformSmoothBezier);
  // The top of the middle columns is uncovered; outside the rectangle nothing moves.
  EXPECT_EQ(PixelAt(Dest, 60, 2), TColor(clRed));
  EXPECT_TRUE(SameOutside(*Src, Dest, TRect(10, 0, 110, 80)));
  // In layer mode the picture grows by the curve's range.
  TBitmap Grown;
  DeformCurveBitmap(C, Src.get(), &Grown, TRect(0, 0, 120, 80), clRed, TAntialiasMode::amBicubic, true,
                    DeformSmoothBezier);
  EXPECT_EQ(Grown.Width(), 120);
  EXPECT_GT(Grown.Height(), 90);
  EXPECT_LT(Grown.Height(), 105);
}

}  // namespace

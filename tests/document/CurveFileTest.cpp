/*
 * Pins down the byte layout of a curve set and how reading and saving behave when something goes
 * wrong. Written and ReadBack pass sets through memory buffers, so most tests can compare, cut or
 * patch the raw bytes; the last test goes through real files. EditedSet supplies values far from
 * the defaults, so that a field lost or swapped on the way shows up as an inequality. The damage
 * cases cut its bytes at offsets that follow from the layout, so a layout change means recomputing
 * them.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "document/CurveFile.h"
#include "platform/Exceptions.h"
#include "platform/StreamUtils.h"
#include "support/FileFaults.h"

namespace {

QByteArray Written(const TCurveSet& Set) {
  QBuffer B;
  B.open(QIODevice::WriteOnly);
  WriteCurvesStream(B, Set);
  return B.data();
}

TCurveSet ReadBack(const QByteArray& Bytes) {
  // QBuffer takes a non-const pointer and works on that array directly, so the copy must outlive
  // the buffer.
  QByteArray Copy = Bytes;
  QBuffer B(&Copy);
  B.open(QIODevice::ReadOnly);
  return ReadCurvesStream(B);
}

TPathVertexData Vertex(int X, int Y) {
  TPathVertexData V;
  V.PP = {X, Y};
  return V;
}

// Three edited curves in polyline mode, one of them with explicit control points beyond
// the plot and a vertex count the dialog would not allow.
TCurveSet EditedSet() {
  TCurveSet S = TCurveSet::Defaults();
  S.BezierMode = false;
  S.Changed = {true, false, true, true};
  S.Lists[0] = {Vertex(0, 250), Vertex(60, 200), Vertex(255, 3)};
  S.Lists[0][1].B1 = {40, -20};
  S.Lists[0][1].B1Initialized = true;
  S.Lists[0][1].B2 = {300, 210};
  S.Lists[0][1].B2Initialized = true;
  // Appended to the three default vertices, which gives 12: after (255, 0) the list restarts at
  // (0, 255) and runs to (240, 55), so X is not ascending.
  for (int i = 0; i < 9; ++i) S.Lists[2].push_back(Vertex(i * 30, 255 - i * 25));
  // The extremes of a signed 16-bit coordinate.
  S.Lists[3] = {Vertex(-32768, 32767), Vertex(255, 0)};
  return S;
}

TEST(CurveFile, FourUntouchedCurvesMakeA199ByteFile) {
  const QByteArray B = Written(TCurveSet::Defaults());
  ASSERT_EQ(B.size(), DefaultCurvesFileSize);
  EXPECT_EQ(B.left(18), QByteArrayLiteral("Glimmerwork Curves"));
  EXPECT_EQ(B.at(18), 1) << "Bezier mode";
  // Each block: not edited, 3 vertices, (0, 255), (128, 127), (255, 0), control points
  // zero and implicit.
  const QByteArray Block = QByteArray::fromHex(
      "00" "0300"
      "0000ff00" "00000000" "00" "00000000" "00"
      "80007f00" "00000000" "00" "00000000" "00"
      "ff000000" "00000000" "00" "00000000" "00");
  // The blocks start after 18 magic bytes and the mode byte. Each takes 1 + 2 + 3 * 14 = 45 bytes,
  // so the total is 19 + 4 * 45 = 199.
  for (int k = 0; k < 4; ++k) EXPECT_EQ(B.mid(19 + k * 45, 45), Block) << "block " << k;
  const TCurveSet R = ReadBack(B);
  EXPECT_EQ(R, TCurveSet::Defaults());
  EXPECT_FALSE(R.AnyChanged());
}

TEST(CurveFile, WhatIsWrittenReadsBackIdentical) {
  const TCurveSet S = EditedSet();
  const QByteArray B = Written(S);
  EXPECT_EQ(ReadBack(B), S);
  // Bytes after the blue block are ignored.
  EXPECT_EQ(ReadBack(B + QByteArrayLiteral("trailing bytes")), S);
}

TEST(CurveFile, AZeroOrNegativeCountGivesAnEmptyCurve) {
  // Little-endian signed 16-bit counts: 0, -1 and -32768.
  for (const char* Count : {"0000", "ffff", "0080"}) {
    SCOPED_TRACE(Count);
    QByteArray B = CurvesFileMagic() + QByteArray::fromHex("00");
    B += QByteArray::fromHex("01") + QByteArray::fromHex(Count);  // master: edited, no vertex
    TCurveSet Rest = TCurveSet::Defaults();
    QBuffer Tail;
    Tail.open(QIODevice::WriteOnly);
    for (int k = 1; k < 4; ++k) {
      StreamWriteBoolean(Tail, false);
      StreamWriteVertexList(Tail, Rest.Lists[size_t(k)]);
    }
    const TCurveSet R = ReadBack(B + Tail.data());
    EXPECT_TRUE(R.Lists[0].empty());
    EXPECT_TRUE(R.Changed[0]);
    EXPECT_FALSE(R.BezierMode);
    EXPECT_EQ(R.Lists[3], DefaultCurveList()) << "the following blocks are read on";
  }
}

TEST(CurveFile, DamagedFilesAreRefusedWhole) {
  const QByteArray Good = Written(EditedSet());
  QByteArray WrongMagic = Good;
  // Index 11 is the space between the two words; the length stays right, so only the comparison
  // can fail.
  WrongMagic[11] = '_';
  struct Case {
    const char* Name;
    QByteArray Bytes;
    bool EmptyMessage;
  };
  // Offsets for a three-vertex master curve: its flag is byte 19, its count bytes 20 and 21, its
  // vertices start at 22, and the block ends at 19 + 3 + 42 = 64. The last case announces 32767
  // vertices but holds five.
  const std::vector<Case> Cases = {
      {"empty file", QByteArray(), false},
      {"shorter than the magic", Good.left(10), false},
      {"other magic", WrongMagic, true},
      {"lower-case magic", QByteArrayLiteral("glimmerwork curves") + Good.mid(18), true},
      {"ends after the magic", Good.left(18), false},
      {"ends after the Bezier byte", Good.left(19), false},
      {"ends inside the master count", Good.left(21), false},
      {"ends inside a master vertex", Good.left(30), false},
      {"ends after the master block", Good.left(19 + 3 + 3 * 14), false},
      {"ends inside the blue block", Good.left(Good.size() - 1), false},
      {"a count beyond the bytes", Good.left(19) + QByteArray::fromHex("01ff7f") + QByteArray(14 * 5, '\0'), false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    try {
      ReadBack(C.Bytes);
      ADD_FAILURE() << "read";
    } catch (const EReadError& E) {
      // A full-length magic that differs gives an empty message, while data that runs out gives a
      // text, so callers can tell the two apart.
      EXPECT_EQ(E.Message().isEmpty(), C.EmptyMessage) << E.Message().toStdString();
    }
  }
}

TEST(CurveFile, SavedThroughATemporaryFileThatReplacesTheOldOneOnlyWhenComplete) {
  QTemporaryDir Dir;
  const QString Name = Dir.filePath(QStringLiteral("tone.gwc"));
  SaveCurvesFile(Name, TCurveSet::Defaults());
  EXPECT_EQ(LoadCurvesFile(Name), TCurveSet::Defaults());
  {
    // Scoped so that the fault object is gone before the old file is loaded again below.
    gwtest::TFileFaults Faults(gwtest::TFileFault::DiskFull, 50);
    EXPECT_THROW(SaveCurvesFile(Name, EditedSet()), EWriteError);
  }
  EXPECT_EQ(LoadCurvesFile(Name), TCurveSet::Defaults()) << "the old file stays as it was";
  EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("tone.gwc")})
      << "no temporary file is left";
  SaveCurvesFile(Name, EditedSet());
  EXPECT_EQ(LoadCurvesFile(Name), EditedSet());
  EXPECT_THROW(LoadCurvesFile(Dir.filePath(QStringLiteral("missing.gwc"))), EFOpenError);
}

}  // namespace

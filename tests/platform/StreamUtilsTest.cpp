/*
 * Checks the byte layout of the stream helpers and their errors, using buffers in memory. Written
 * collects what a group of writing calls produces, and TReader feeds given bytes to the reading
 * calls, which move on through one shared position. Reads past the end must raise EReadError and
 * refused writes EWriteError.
 */
#include <gtest/gtest.h>

#include <QBuffer>

#include "platform/Exceptions.h"
#include "platform/StreamUtils.h"

namespace {

// The bytes are returned by value, so they outlive the local buffer.
QByteArray Written(const std::function<void(QIODevice&)>& Write) {
  QBuffer B;
  B.open(QIODevice::WriteOnly);
  Write(B);
  return B.data();
}

// Keeps its own copy of the bytes, so a temporary may be passed in. FBytes must be declared before
// FBuffer, which is given its address in the constructor.
class TReader {
 public:
  explicit TReader(const QByteArray& Bytes) : FBytes(Bytes), FBuffer(&FBytes) { FBuffer.open(QIODevice::ReadOnly); }
  QIODevice& Device() { return FBuffer; }

 private:
  QByteArray FBytes;
  QBuffer FBuffer;
};

TEST(StreamUtils, ValuesAreLittleEndianAndReadBackAsWritten) {
  const QByteArray B = Written([](QIODevice& S) {
    StreamWriteByte(S, 0xA5);
    StreamWriteWord(S, 0x12345);  // only the low 16 bits
    StreamWriteBoolean(S, true);
    StreamWriteBoolean(S, false);
    StreamWritePoint(S, TPoint{-1, 300});
    StreamWriteInteger(S, -2);
    StreamWriteInteger(S, 0x12345678);
    StreamWriteBuffer(S, "xyz", 3);
    StreamWriteBuffer(S, "nothing", 0);
  });
  // In order: A5; 2345 with its low byte first; the two booleans; -1 and 300 (012C) as 16-bit
  // values; -2 and 12345678 as 32-bit values; the text. The last write, of length 0, adds nothing.
  EXPECT_EQ(B, QByteArray::fromHex("a5" "4523" "01" "00" "ffff" "2c01" "feffffff" "78563412" "78797a"));
  TReader R(B);
  EXPECT_EQ(StreamReadByte(R.Device()), 0xA5);
  EXPECT_EQ(StreamReadWord(R.Device()), 0x2345);
  EXPECT_TRUE(StreamReadBoolean(R.Device()));
  EXPECT_FALSE(StreamReadBoolean(R.Device()));
  EXPECT_EQ(StreamReadPoint(R.Device()), (TPoint{-1, 300}));
  EXPECT_EQ(StreamReadInteger(R.Device()), -2);
  EXPECT_EQ(StreamReadInteger(R.Device()), 0x12345678);
  char Three[3] = {};
  StreamReadBuffer(R.Device(), Three, 3);
  EXPECT_EQ(QByteArray(Three, 3), QByteArrayLiteral("xyz"));
  // The calls must take exactly the 20 bytes written; a read of the wrong width would leave some
  // over or run out.
  EXPECT_TRUE(R.Device().atEnd());
}

TEST(StreamUtils, PointsAreSignExtendedAndAnyNonZeroByteIsTrue) {
  // The second coordinate is 00 80, that is 8000 in hexadecimal, which gives -32768 as a signed
  // 16-bit value and would give 32768 without the sign. The byte 07 is a boolean that is neither 0
  // nor 1.
  TReader R(QByteArray::fromHex("ffff0080" "07" "ff7f0000"));
  EXPECT_EQ(StreamReadPoint(R.Device()), (TPoint{-1, -32768}));
  EXPECT_TRUE(StreamReadBoolean(R.Device()));
  EXPECT_EQ(StreamReadPoint(R.Device()), (TPoint{32767, 0}));
}

TEST(StreamUtils, AnsiStringsWriteTheirFirstCountBytes) {
  struct Case {
    int Count;
    const char* Expected;
  };
  // For the eight letters, 5 cuts the text, 20 is held to the length, 0 writes nothing, and -1
  // stands for the whole string.
  for (const Case& C : {Case{5, "abcde"}, Case{20, "abcdefgh"}, Case{0, ""}, Case{-1, "abcdefgh"}, Case{8, "abcdefgh"}}) {
    SCOPED_TRACE(C.Count);
    EXPECT_EQ(Written([&](QIODevice& S) { StreamWriteAnsiString(S, QByteArrayLiteral("abcdefgh"), C.Count); }),
              QByteArray(C.Expected));
  }
}

TEST(StreamUtils, AnsiStringsReadExactlyTheirLength) {
  // The length 12 has to be given, as the text holds a zero byte and would otherwise end after 7.
  // Reading 9 bytes passes over that zero and leaves the 3 that the last read takes.
  TReader R(QByteArray("Glimmer\0work", 12));
  EXPECT_EQ(StreamReadAnsiString(R.Device(), 0), QByteArray());
  EXPECT_EQ(StreamReadAnsiString(R.Device(), -4), QByteArray());
  EXPECT_EQ(R.Device().pos(), 0) << "nothing is read for an empty string";
  EXPECT_EQ(StreamReadAnsiString(R.Device(), 9), QByteArray("Glimmer\0w", 9));
  EXPECT_EQ(StreamReadAnsiString(R.Device(), 3), QByteArrayLiteral("ork"));
}

TEST(StreamUtils, ReadsPastTheEndRaiseTheStreamReadError) {
  // The names also steer the loop below, which skips by name the reads that succeed; a renamed
  // entry has to be renamed there too.
  const std::vector<std::pair<const char*, std::function<void(QIODevice&)>>> Reads = {
      {"byte", [](QIODevice& S) { StreamReadByte(S); }},
      {"word", [](QIODevice& S) { StreamReadWord(S); }},
      {"boolean", [](QIODevice& S) { StreamReadBoolean(S); }},
      {"point", [](QIODevice& S) { StreamReadPoint(S); }},
      {"integer", [](QIODevice& S) { StreamReadInteger(S); }},
      {"buffer", [](QIODevice& S) {
         char B[8];
         StreamReadBuffer(S, B, 8);
       }},
      {"string", [](QIODevice& S) { StreamReadAnsiString(S, 4); }},
      // Far more than the stream holds: refused before anything is allocated.
      {"huge string", [](QIODevice& S) { StreamReadAnsiString(S, 0x7FFFFFF0); }},
  };
  for (const auto& [Name, Read] : Reads) {
    SCOPED_TRACE(Name);
    // Up to 3 bytes are offered because the point, the integer and the string need 4. The word is
    // left out from 2 bytes on, as it is complete then.
    for (int Have = 0; Have <= 3; ++Have) {
      const QByteArray Bytes(Have, '\x01');
      TReader R(Bytes);
      // A byte and a boolean are read whole from one byte.
      if (Have >= 1 && (std::string(Name) == "byte" || std::string(Name) == "boolean")) continue;
      if (Have >= 2 && std::string(Name) == "word") continue;
      try {
        Read(R.Device());
        ADD_FAILURE() << "read past the end of " << Have << " bytes";
      } catch (const EReadError& E) {
        EXPECT_EQ(E.Message(), StreamReadErrorText());
      }
    }
  }
}

TEST(StreamUtils, AWriteTheDeviceRefusesRaisesTheWriteError) {
  QByteArray Bytes;
  QBuffer B(&Bytes);
  // A buffer opened for reading refuses each write, which stands in for a device that fails.
  B.open(QIODevice::ReadOnly);
  EXPECT_THROW(StreamWriteByte(B, 1), EWriteError);
  EXPECT_THROW(StreamWriteAnsiString(B, QByteArrayLiteral("abc"), -1), EWriteError);
  EXPECT_NO_THROW(StreamWriteAnsiString(B, QByteArrayLiteral("abc"), 0)) << "nothing to write";
}

}  // namespace

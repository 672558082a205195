#include "platform/AnsiStrings.h"

namespace {

// Bytes 0x80..0x9F; 0 where the code page leaves the byte undefined (read as the C1
// control character of the same value).
constexpr char16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

}  // namespace

QByteArray StringToAnsi(const QString& S) {
  QByteArray Out;
  Out.reserve(S.size());
  for (qsizetype i = 0; i < S.size(); ++i) {
    const char16_t C = S.at(i).unicode();
    if (C < 0x80 || (C >= 0xA0 && C <= 0xFF)) {
      Out.append(static_cast<char>(C));
      continue;
    }
    char B = '?';
    for (int k = 0; k < 32; ++k)
      if (kHigh[k] != 0 && kHigh[k] == C) {
        B = static_cast<char>(0x80 + k);
        break;
      }
    // A character outside the basic plane is one "?", not two.
    if (QChar::isHighSurrogate(C) && i + 1 < S.size() && S.at(i + 1).isLowSurrogate()) ++i;
    Out.append(B);
  }
  return Out;
}

QString AnsiToString(const QByteArray& Bytes) {
  QString Out;
  Out.reserve(Bytes.size());
  for (char Ch : Bytes) {
    const auto B = static_cast<unsigned char>(Ch);
    if (B >= 0x80 && B < 0xA0 && kHigh[B - 0x80] != 0) Out.append(QChar(kHigh[B - 0x80]));
    else Out.append(QChar(static_cast<char16_t>(B)));
  }
  return Out;
}

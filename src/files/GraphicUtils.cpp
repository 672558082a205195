/*
 * Reads and patches the resolution fields of a BMP directly in the file, and finds or adds the
 * comment of a GIF held in memory. Both BMP functions open the file themselves and pass the same
 * header check before seeking to a field. The GIF functions work only on the extension lists of
 * the image they are given.
 */
#include "files/GraphicUtils.h"

#include <QFile>
#include <algorithm>
#include <cmath>

namespace {

// True when the file starts as a BMP whose information header has resolution fields.
bool BmpWithResolution(QFile& F) {
  // 14 bytes of file header, then the 4-byte size of the information header; a header below 40
  // bytes has no resolution fields.
  const QByteArray H = F.read(18);
  if (H.size() < 18 || H[0] != 'B' || H[1] != 'M') return false;
  const auto* P = reinterpret_cast<const uint8_t*>(H.constData());
  const uint32_t HeaderSize = P[14] | (P[15] << 8) | (P[16] << 16) | (static_cast<uint32_t>(P[17]) << 24);
  return HeaderSize >= 40 && F.size() >= 14 + 40;
}

QString CommentOf(const std::vector<TGIFExtension>& List, bool& Found) {
  for (auto It = List.rbegin(); It != List.rend(); ++It)
    if (It->Function == GifCommentExt) {
      // The blocks are joined before the cut because a line can run across a block boundary. Found
      // tells an empty comment from no comment.
      QByteArray All;
      for (const QByteArray& B : It->Blocks) All += B;
      qsizetype End = All.size();
      for (qsizetype i = 0; i < All.size(); ++i)
        if (All[i] == '\r' || All[i] == '\n' || All[i] == '\0') {
          End = i;
          break;
        }
      Found = true;
      return QString::fromLatin1(All.left(End));
    }
  return {};
}

}  // namespace

double ReadBmpDpi(const QString& FileName) {
  QFile F(FileName);
  if (!F.open(QIODevice::ReadOnly) || !BmpWithResolution(F) || !F.seek(38)) return 0;
  const QByteArray V = F.read(4);
  if (V.size() < 4) return 0;
  const auto* P = reinterpret_cast<const uint8_t*>(V.constData());
  const auto Value = static_cast<int32_t>(P[0] | (P[1] << 8) | (P[2] << 16) | (static_cast<uint32_t>(P[3]) << 24));
  // 2835 pixels per metre give 28.35 * 2.54 = 72.009 dpi.
  return Value <= 0 ? 0 : Value / 100.0 * 2.54;
}

bool WriteBmpDpi(const QString& FileName, double Dpi) {
  QFile F(FileName);
  // Opening for ReadWrite would create a missing file, so existence is tested first.
  if (!F.exists() || !F.open(QIODevice::ReadWrite) || !BmpWithResolution(F)) return false;
  // 96 dpi gives 9600 / 2.54 = 3779.5, stored as 3779.
  const double V = std::trunc(std::clamp(Dpi, 0.0, 1e9) * 100 / 2.54);
  const auto U = static_cast<uint32_t>(std::clamp(V, 0.0, 2147483647.0));
  const char Bytes[4] = {static_cast<char>(U & 255), static_cast<char>((U >> 8) & 255),
                         static_cast<char>((U >> 16) & 255), static_cast<char>(U >> 24)};
  return F.seek(38) && F.write(Bytes, 4) == 4 && F.seek(42) && F.write(Bytes, 4) == 4 && F.flush();
}

QString GetGifComment(const TGIFImage& Gif) {
  if (Gif.Images.empty()) return {};
  bool Found = false;
  QString C = CommentOf(Gif.Images.back().Extensions, Found);
  if (Found) return C;
  C = CommentOf(Gif.TrailingExtensions, Found);
  if (Found) return C;
  for (auto It = Gif.Images.rbegin() + 1; It != Gif.Images.rend(); ++It) {
    C = CommentOf(It->Extensions, Found);
    if (Found) return C;
  }
  return {};
}

void SetGifComment(TGIFImage& Gif, const QString& Text) {
  if (Text.isEmpty() || Gif.Images.empty()) return;
  TGIFExtension E;
  E.Function = GifCommentExt;
  const QByteArray Bytes = Text.toLatin1();
  // A GIF sub-block holds at most 255 bytes: 600 characters make blocks of 255, 255 and 90.
  for (qsizetype Pos = 0; Pos < Bytes.size(); Pos += 255) E.Blocks.push_back(Bytes.mid(Pos, 255));
  Gif.Images.front().Extensions.push_back(std::move(E));
}

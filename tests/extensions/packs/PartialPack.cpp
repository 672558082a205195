// A compatible pack with a handful of texts, some of them awkward: a text far longer than
// the loader's buffer, a getter that fills the buffer without a terminating zero, one
// that returns no text, and empty texts. It lacks most getters, among them GetTrMnuPath
// and GetShpMsgStreamError.
#include <array>

#include "langpack/LangPackGetter.h"

namespace {

// 1500 code units: "0123456789" repeated.
constexpr std::array<char16_t, 1501> LongText = [] {
  std::array<char16_t, 1501> T{};
  for (std::size_t I = 0; I < 1500; ++I) T[I] = char16_t(u'0' + I % 10);
  return T;
}();

}  // namespace

GW_LANGPACK_EXPORT char16_t* GetCompatibility(char16_t* Dest, int32_t MaxLen) {
  return CopyLanguageText(u"2.0", Dest, MaxLen);
}
GW_LANGPACK_EXPORT char16_t* GetTrCode(char16_t* Dest, int32_t MaxLen) { return CopyLanguageText(u"DE", Dest, MaxLen); }
GW_LANGPACK_EXPORT char16_t* GetTrDlgBatch5(char16_t* Dest, int32_t MaxLen) {
  return CopyLanguageText(u"Stapel abbrechen ?", Dest, MaxLen);
}
GW_LANGPACK_EXPORT char16_t* GetTrBtnOk(char16_t* Dest, int32_t MaxLen) { return CopyLanguageText(u"OK", Dest, MaxLen); }
GW_LANGPACK_EXPORT char16_t* GetTrMnuImage(char16_t* Dest, int32_t MaxLen) { return CopyLanguageText(u"Bild", Dest, MaxLen); }
GW_LANGPACK_EXPORT char16_t* GetTrMnuSelection(char16_t* Dest, int32_t MaxLen) { return CopyLanguageText(u"", Dest, MaxLen); }
GW_LANGPACK_EXPORT char16_t* GetTrStaReady(char16_t* Dest, int32_t MaxLen) { return CopyLanguageText(u"", Dest, MaxLen); }
GW_LANGPACK_EXPORT char16_t* GetDlgYes(char16_t* Dest, int32_t MaxLen) { return CopyLanguageText(u"&Ja", Dest, MaxLen); }
GW_LANGPACK_EXPORT char16_t* GetOeAll(char16_t* Dest, int32_t MaxLen) { return CopyLanguageText(u"Alle Bilder", Dest, MaxLen); }
GW_LANGPACK_EXPORT char16_t* GetTrFmtFileDate(char16_t* Dest, int32_t MaxLen) {
  return CopyLanguageText(u"dd.MM.yyyy HH:mm", Dest, MaxLen);
}
GW_LANGPACK_EXPORT char16_t* GetTrPrnUnit(char16_t* Dest, int32_t MaxLen) { return CopyLanguageText(u"abc", Dest, MaxLen); }
GW_LANGPACK_EXPORT char16_t* GetTrDlgMain1(char16_t* Dest, int32_t MaxLen) {
  return CopyLanguageText(LongText.data(), LongText.size() - 1, Dest, MaxLen);
}
// Fills all MaxLen code units with "x" and writes no zero.
GW_LANGPACK_EXPORT char16_t* GetTrDlgMain2(char16_t* Dest, int32_t MaxLen) {
  for (int32_t I = 0; I < MaxLen; ++I) Dest[I] = u'x';
  return Dest;
}
GW_LANGPACK_EXPORT char16_t* GetTrDlgMain3(char16_t*, int32_t) { return nullptr; }

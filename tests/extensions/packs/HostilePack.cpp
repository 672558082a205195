// A compatible pack whose texts would misuse the places that take them: format texts
// whose placeholders differ from the program's (more, fewer, other kinds, a stray "%"),
// an over-long format text, and a file name that climbs out of its folder.
#include <array>

#include "langpack/LangPackGetter.h"

#define HOSTILE_TEXT(Name, Text) \
  GW_LANGPACK_EXPORT char16_t* Name(char16_t* Dest, int32_t MaxLen) { return CopyLanguageText(Text, Dest, MaxLen); }

namespace {

// 1200 code units: "%s" repeated, far more placeholders than any caller fills.
constexpr std::array<char16_t, 1201> ManyPlaceholders = [] {
  std::array<char16_t, 1201> T{};
  for (std::size_t I = 0; I < 1200; ++I) T[I] = I % 2 ? u's' : u'%';
  return T;
}();

}  // namespace

HOSTILE_TEXT(GetCompatibility, u"2.0")
HOSTILE_TEXT(GetTrCode, u"XX")
// One more placeholder than the program fills.
HOSTILE_TEXT(GetTrFmtLayerName, u"Layer %d of %s")
// A text where a number is given.
HOSTILE_TEXT(GetTrFmtUntitled, u"Untitled %s")
// The two names swapped for numbers.
HOSTILE_TEXT(GetTrDlgImage7, u"Rename %d to %d ?")
// No placeholder at all: the value would go missing.
HOSTILE_TEXT(GetTrFmtSequenceExample, u"Example")
// A "%" that starts no placeholder.
HOSTILE_TEXT(GetTrFmtOpacity, u"Opacity : %d %")
// A floating-point value where an integer is given.
HOSTILE_TEXT(GetTrFmtWidth, u"Width : %.2f")
// The same placeholders in the same order, other words: taken.
HOSTILE_TEXT(GetTrFmtTolerance, u"Tolerance = %d")
HOSTILE_TEXT(GetTrWallpaperFileName, u"../../.config/autostart/evil.desktop")

GW_LANGPACK_EXPORT char16_t* GetTrStaFmtExploring(char16_t* Dest, int32_t MaxLen) {
  return CopyLanguageText(ManyPlaceholders.data(), ManyPlaceholders.size() - 1, Dest, MaxLen);
}

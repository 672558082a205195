// The shape of every language-pack export and the copy rule that the packs follow.
//
// A pack is a shared library named "<name>.plg" in the program's folder. It exports
// "GetCompatibility" (the interface version, "2.0") and one getter per text, each under
// the program's name for that text, undecorated (extern "C"). A getter copies its text,
// UTF-16 code units, into the caller's buffer:
//
//   Dest    buffer of the caller with room for MaxLen + 1 code units
//   MaxLen  the largest number of code units to copy, the terminating zero not counted
//   result  Dest itself
//
// The text is cut after MaxLen code units when it is longer, and a zero always follows
// what was copied. A getter never writes past Dest[MaxLen]; with no buffer (Dest null)
// or a negative MaxLen, which leave no room at all, it writes nothing.
//
// This header is shared by the packs and by the program's loader and holds no state.
#pragma once

#include <cstddef>
#include <cstdint>

using TLanguageTextGetter = char16_t* (*)(char16_t* Dest, int32_t MaxLen);

// Marks a getter for export from a pack built with hidden visibility.
#define GW_LANGPACK_EXPORT extern "C" __attribute__((visibility("default")))

// The interface version a pack answers and the loader accepts.
inline constexpr char16_t LanguagePackVersion[] = u"2.0";

// Copies the first Count code units of Text, at most MaxLen of them, and a zero.
inline char16_t* CopyLanguageText(const char16_t* Text, std::size_t Count, char16_t* Dest, int32_t MaxLen) {
  if (!Dest || MaxLen < 0) return Dest;
  const std::size_t N = Count < std::size_t(MaxLen) ? Count : std::size_t(MaxLen);
  for (std::size_t I = 0; I < N; ++I) Dest[I] = Text[I];
  Dest[N] = 0;
  return Dest;
}

// A text literal: its length is known without counting.
template <std::size_t Size>
inline char16_t* CopyLanguageText(const char16_t (&Text)[Size], char16_t* Dest, int32_t MaxLen) {
  return CopyLanguageText(Text, Size - 1, Dest, MaxLen);
}

// A zero-terminated text held in a variable.
inline char16_t* CopyLanguageString(const char16_t* Text, char16_t* Dest, int32_t MaxLen) {
  std::size_t Count = 0;
  while (Text[Count] != 0) ++Count;
  return CopyLanguageText(Text, Count, Dest, MaxLen);
}

// A pack whose version text is "2.0" followed by a blank, which the loader refuses.
#include "langpack/LangPackGetter.h"

GW_LANGPACK_EXPORT char16_t* GetCompatibility(char16_t* Dest, int32_t MaxLen) {
  return CopyLanguageText(u"2.0 ", Dest, MaxLen);
}
GW_LANGPACK_EXPORT char16_t* GetTrCode(char16_t* Dest, int32_t MaxLen) { return CopyLanguageText(u"BL", Dest, MaxLen); }

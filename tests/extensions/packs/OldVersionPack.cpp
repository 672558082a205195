// A pack of an older interface version, which the loader refuses.
#include "langpack/LangPackGetter.h"

GW_LANGPACK_EXPORT char16_t* GetCompatibility(char16_t* Dest, int32_t MaxLen) {
  return CopyLanguageText(u"1.0", Dest, MaxLen);
}
GW_LANGPACK_EXPORT char16_t* GetTrCode(char16_t* Dest, int32_t MaxLen) { return CopyLanguageText(u"OL", Dest, MaxLen); }

// A library with texts but without the version getter, which the loader refuses.
#include "langpack/LangPackGetter.h"

GW_LANGPACK_EXPORT char16_t* GetTrCode(char16_t* Dest, int32_t MaxLen) { return CopyLanguageText(u"NV", Dest, MaxLen); }

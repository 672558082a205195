// The designed texts of the document's windows (dialogs/document): see texts/DesignedTexts.h.
#pragma once

#include "texts/DesignedTexts.h"

// clang-format off
#define GW_DOCUMENT_TEXTS(X) \
  /* the list ends here */
// clang-format on

GW_DESIGNED_CONSTANTS(GW_DOCUMENT_TEXTS)

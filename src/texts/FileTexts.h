// The designed texts of the file dialogs (dialogs/files): see texts/DesignedTexts.h.
#pragma once

#include "texts/DesignedTexts.h"

// clang-format off
#define GW_FILE_TEXTS(X) \
  /* the list ends here */
// clang-format on

GW_DESIGNED_CONSTANTS(GW_FILE_TEXTS)

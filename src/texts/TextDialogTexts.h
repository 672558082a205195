// The designed texts of the text dialogs (dialogs/text): see texts/DesignedTexts.h.
#pragma once

#include "texts/DesignedTexts.h"

// clang-format off
#define GW_TEXT_DIALOG_TEXTS(X) \
  /* the list ends here */
// clang-format on

GW_DESIGNED_CONSTANTS(GW_TEXT_DIALOG_TEXTS)

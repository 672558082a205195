// The designed texts of the filter dialogs (dialogs/filters): see texts/DesignedTexts.h.
#pragma once

#include "texts/DesignedTexts.h"

// clang-format off
#define GW_FILTER_TEXTS(X) \
  /* the list ends here */
// clang-format on

GW_DESIGNED_CONSTANTS(GW_FILTER_TEXTS)

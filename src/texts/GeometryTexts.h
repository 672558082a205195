// The designed texts of the geometry dialogs (dialogs/geometry): see texts/DesignedTexts.h.
#pragma once

#include "texts/DesignedTexts.h"

// clang-format off
#define GW_GEOMETRY_TEXTS(X) \
  /* the list ends here */
// clang-format on

GW_DESIGNED_CONSTANTS(GW_GEOMETRY_TEXTS)

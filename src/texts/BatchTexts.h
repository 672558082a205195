// The designed texts of the batch dialog (dialogs/batch): see texts/DesignedTexts.h.
#pragma once

#include "texts/DesignedTexts.h"

// clang-format off
#define GW_BATCH_TEXTS(X) \
  /* the list ends here */
// clang-format on

GW_DESIGNED_CONSTANTS(GW_BATCH_TEXTS)

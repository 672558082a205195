/*
 * Expands the list macros a second time, now into one table that callers share by reference.
 */
#include "texts/DesignedTexts.h"

#include "texts/BatchTexts.h"
#include "texts/CommonTexts.h"
#include "texts/DocumentTexts.h"
#include "texts/FileTexts.h"
#include "texts/FilterTexts.h"
#include "texts/GeometryTexts.h"
#include "texts/SelectionTexts.h"
#include "texts/ShellTexts.h"
#include "texts/TextDialogTexts.h"

const std::vector<TDesignedText>& AllDesignedTexts() {
// Keeps just the constant's name, so the table is filled from the constants the list headers
// define.
#define GW_DESIGNED_ENTRY(Name, Id, French) Name,
  // Built once, on the first call; a new list must be added here to appear in the table.
  static const std::vector<TDesignedText> All{
      GW_COMMON_TEXTS(GW_DESIGNED_ENTRY) GW_FILTER_TEXTS(GW_DESIGNED_ENTRY) GW_GEOMETRY_TEXTS(GW_DESIGNED_ENTRY)
          GW_SELECTION_TEXTS(GW_DESIGNED_ENTRY) GW_TEXT_DIALOG_TEXTS(GW_DESIGNED_ENTRY) GW_FILE_TEXTS(GW_DESIGNED_ENTRY)
              GW_DOCUMENT_TEXTS(GW_DESIGNED_ENTRY) GW_BATCH_TEXTS(GW_DESIGNED_ENTRY)
                  GW_SHELL_TEXTS(GW_DESIGNED_ENTRY)};
#undef GW_DESIGNED_ENTRY
  return All;
}

// The font lists of the font combo boxes. The measuring and drawing of text blocks, and
// the font tests that need no window, are in platform/FontUtils.h.
#pragma once

#include <vector>

#include "platform/FontUtils.h"

class QComboBox;

// Adds the screen's font families to Combo, each with its font-type flags as the item's
// data (Qt::UserRole), then sorts the list without regard to case. A name equal (in any
// case) to the one added just before, and the vertical variants whose names begin with
// "@", are skipped. The selected name stays selected.
void FillFontNames(QComboBox* Combo);
// The same from a given list of families.
void FillFontNames(QComboBox* Combo, const std::vector<TFontFamily>& Families);
// When nothing is selected, selects "Arial", else the first item.
void SelectDefaultFontItem(QComboBox* Combo);

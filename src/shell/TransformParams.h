// The openers of the numeric transform of the current layer: the Layer menu's and the
// layer popup's "Transformation paramétrée..." and its twin in the selection popup's
// transform submenu.
#pragma once

#include <QString>

class TMainForm;

// FromSelection (the selection popup's item): the selected pixels first become a new
// layer, in the undo step the transform joins; otherwise the selection is hidden and an
// undo step of the whole layer is made. Caption titles the step. Then the dialog shows
// (its first transformation built at once for a layer that draws a drop shadow).
void MenuCalqueTransformParamsClick(TMainForm* F, bool FromSelection, const QString& Caption);
// Binds the Layer menu's item (the layer popup's runs it).
void CreateTransformParamsCommands(TMainForm* F);

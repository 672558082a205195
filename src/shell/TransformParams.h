// The numeric transform of the current layer: the Layer menu's "Transformation
// paramétrée..." (the layer popup's runs it) and its twin in the selection popup's
// transform submenu, two rows of the table of command dialogs.
#pragma once

class TMainForm;

// Puts both rows in the table. The menu's works on the whole current layer (the selection
// hidden) in an undo step of the whole layer. The selection popup's copies the selected
// pixels to a new layer first, in an undo step of kind "create layer" that the transform
// joins. Each is titled by its item.
void CreateTransformParamsCommands(TMainForm* F);

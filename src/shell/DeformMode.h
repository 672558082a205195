// The deformation mode's popup and the Layer menu's scale and distortion commands.
#pragma once

class TMainForm;

// Makes the box's popup "PopTortion" and binds "MenuCalqueTransformEchelle" and
// "MenuCalqueTransformDistort".
void CreateDeformCommands(TMainForm* F);

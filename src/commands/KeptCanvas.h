// The commands' scratch pictures are the pixel engine's kept canvases.
#pragma once

#include "pixel/KeptCanvas.h"

// The kept scratch pictures live with the pixel engine (the selection masks use them too).
#pragma once

#include "pixel/KeptCanvas.h"

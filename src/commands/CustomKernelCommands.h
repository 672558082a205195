// The custom convolution: a 5 x 5 kernel typed cell by cell with a divisor and an offset,
// applied at full strength inside the selection's shape with a soft edge.
#pragma once

#include <memory>
#include <vector>

#include "commands/CommandRecord.h"

class TFilterMatrix;

// The cells "Cell00" .. "Cell24" of the kernel row by row (the centre "Cell12" 1, the
// others 0), the "Divisor" (1; 0 counts as 1) and the "Offset" (0), each -999..999.
extern const TCommandRecord PersoRecord;

// The name of the kernel cell Index (0..24), row by row.
const char* KernelCellName(int Index);
// The kernel of a run of PersoRecord with Values.
std::unique_ptr<TFilterMatrix> CustomKernelOf(const TCommandValues& Values);

// The records of this file, for the registry.
const std::vector<const TCommandRecord*>& CustomKernelCommands();

// The program's decoding helper as built beside the tests (test programs that read files
// through FreeImage define GW_DECODE_HELPER and link the files library).
#pragma once

#include <QString>

#include "files/FreeImageHelper.h"

namespace gwtest {

inline QString DecodeHelperProgram() { return QStringLiteral(GW_DECODE_HELPER); }
// Installs the helper as the start of the program does.
inline void InstallDecodeHelper() { InstallImageHelper(DecodeHelperProgram()); }

}  // namespace gwtest

// The check a library of the program's folders passes before the loader maps it (the
// language pack, plug-ins, the 8bf host, the shell extension, the image-format library).
// Besides the sanitizers' faults, an input the check accepts although a part the loader
// maps lies past the end of the file is a fault: the harness reads the program headers
// again on its own and stops on such an input.
#include <elf.h>

#include <cstring>

#include "FuzzSupport.h"
#include "platform/LibraryFile.h"

GW_FUZZ_INIT

namespace {

// Every loadable part of the file (and the dynamic part) inside its Size bytes.
bool PartsInside(const uint8_t* Data, size_t Size) {
  Elf64_Ehdr H;
  if (Size < sizeof H) return false;
  std::memcpy(&H, Data, sizeof H);
  if (H.e_phentsize != sizeof(Elf64_Phdr)) return false;
  for (size_t I = 0; I < H.e_phnum; ++I) {
    const unsigned __int128 At = (unsigned __int128)H.e_phoff + (unsigned __int128)I * sizeof(Elf64_Phdr);
    if (At + sizeof(Elf64_Phdr) > Size) return false;
    Elf64_Phdr P;
    std::memcpy(&P, Data + size_t(At), sizeof P);
    if (P.p_type != PT_LOAD && P.p_type != PT_DYNAMIC) continue;
    if ((unsigned __int128)P.p_offset + P.p_filesz > Size) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TFuzzDevice In(Data, Size);
  QString Why;
  const bool Accepted = PlausibleLibraryData(In.Device(), &Why);
  if (Accepted && !PartsInside(Data, Size)) __builtin_trap();
  if (!Accepted && Why.isEmpty()) __builtin_trap();
  return 0;
}

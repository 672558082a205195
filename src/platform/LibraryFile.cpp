/*
 * Vets a shared library by its ELF headers before handing it to dlopen. Control runs from the path
 * checks to opening the file, then to the header and segment checks, and reaches the loader only
 * if all of them pass. The first failed check ends the work and leaves its reason in the caller's
 * optional string.
 */
#include "platform/LibraryFile.h"

#include <dlfcn.h>
#include <elf.h>

#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <cstring>

namespace {

#if defined(__x86_64__)
constexpr int OwnMachine = EM_X86_64;
#elif defined(__aarch64__)
constexpr int OwnMachine = EM_AARCH64;
#else
// A negative value turns off the processor comparison on other architectures.
constexpr int OwnMachine = -1;
#endif

// The constant false lets a check store its reason and fail in one return statement; Why may be
// null.
bool Refuse(QString* Why, const char* Reason) {
  if (Why) *Why = QString::fromLatin1(Reason);
  return false;
}

}  // namespace

bool PlausibleLibraryData(QIODevice& F, QString* Why) {
  const qint64 Size = F.size();
  Elf64_Ehdr H;
  if (!F.seek(0) || Size < qint64(sizeof H) || F.read(reinterpret_cast<char*>(&H), sizeof H) != qint64(sizeof H))
    return Refuse(Why, "too short for a library");
  if (std::memcmp(H.e_ident, ELFMAG, SELFMAG) != 0) return Refuse(Why, "not a library");
  // The header is read raw into a 64-bit struct, so its later fields make sense only once class
  // and byte order match.
  if (H.e_ident[EI_CLASS] != ELFCLASS64 || H.e_ident[EI_DATA] != ELFDATA2LSB) return Refuse(Why, "not a 64-bit library");
  if (H.e_type != ET_DYN) return Refuse(Why, "not a shared library");
  if (OwnMachine >= 0 && H.e_machine != OwnMachine) return Refuse(Why, "built for another processor");
  if (H.e_phentsize != sizeof(Elf64_Phdr) || H.e_phnum == 0 || H.e_phnum > 512)
    return Refuse(Why, "damaged program headers");
  const quint64 UnsignedSize = quint64(Size);
  // Testing the offset first keeps the subtraction from wrapping. With 1000 bytes and the table at
  // 64, 936 remain: 17 entries of 56 bytes need 952 and are refused.
  if (H.e_phoff > UnsignedSize || quint64(H.e_phnum) * sizeof(Elf64_Phdr) > UnsignedSize - H.e_phoff)
    return Refuse(Why, "cut short");
  if (H.e_shnum != 0 &&
      (H.e_shoff > UnsignedSize || quint64(H.e_shnum) * H.e_shentsize > UnsignedSize - H.e_shoff))
    return Refuse(Why, "cut short");
  if (!F.seek(qint64(H.e_phoff))) return Refuse(Why, "cut short");
  // Entries are read back to back, which relies on the entry size checked above.
  for (int I = 0; I < H.e_phnum; ++I) {
    Elf64_Phdr P;
    if (F.read(reinterpret_cast<char*>(&P), sizeof P) != qint64(sizeof P)) return Refuse(Why, "cut short");
    // Every part the loader maps from the file, or reads through its mapping, must lie
    // in it (a mapped page past the end brings the process down when touched).
    const bool Mapped = P.p_type == PT_LOAD || P.p_type == PT_DYNAMIC || P.p_type == PT_NOTE ||
                        P.p_type == PT_GNU_PROPERTY || P.p_type == PT_INTERP;
    if (Mapped && (P.p_offset > UnsignedSize || P.p_filesz > UnsignedSize - P.p_offset))
      return Refuse(Why, "cut short");
    if ((P.p_type == PT_LOAD || P.p_type == PT_DYNAMIC) && P.p_filesz > P.p_memsz) return Refuse(Why, "cut short");
  }
  return true;
}

bool PlausibleLibraryFile(const QString& Path, QString* Why) {
  // Only a plain file: a pipe or a device has no end to check against (and opening a
  // pipe would wait for a writer).
  if (!QFileInfo(Path).isFile()) return Refuse(Why, "not a file");
  QFile F(Path);
  if (!F.open(QIODevice::ReadOnly)) return Refuse(Why, "cannot be read");
  return PlausibleLibraryData(F, Why);
}

void* OpenLibraryFile(const QString& Path, QString* Why) {
  if (Path.isEmpty() || !QFileInfo(Path).isAbsolute()) {
    Refuse(Why, "not an absolute path");
    return nullptr;
  }
  if (!PlausibleLibraryFile(Path, Why)) return nullptr;
  void* Handle = dlopen(QFile::encodeName(Path).constData(), RTLD_NOW | RTLD_LOCAL);
  if (!Handle) {
    // dlerror clears its message on return, so it is called once and the result kept.
    const char* E = dlerror();
    if (Why) *Why = E ? QString::fromLocal8Bit(E) : QStringLiteral("not a library");
  }
  return Handle;
}

// A settings file as the program reads it at start: every section, every key, and each
// value read as text, integer, boolean and number.
#include <QDir>
#include <QFile>
#include <unistd.h>

#include "FuzzSupport.h"
#include "platform/IniFiles.h"

GW_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  // One file per process, rewritten for each input (the reader only takes files).
  static const QString Path = QDir::temp().filePath(QStringLiteral("gw-fuzz-ini-%1.ini").arg(::getpid()));
  QFile File(Path);
  if (!File.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
  File.write(reinterpret_cast<const char*>(Data), static_cast<qint64>(Size));
  File.close();
  try {
    TIniFile Ini(Path);
    for (const QString& Section : Ini.ReadSections())
      for (const QString& Key : Ini.ReadSection(Section)) {
        (void)Ini.ReadString(Section, Key, QString());
        (void)Ini.ReadInteger(Section, Key, 0);
        (void)Ini.ReadBool(Section, Key, false);
        (void)Ini.ReadFloat(Section, Key, 0);
      }
  } catch (const std::exception&) {
  }
  return 0;
}

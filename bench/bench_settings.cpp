// The settings file: reading a file of N keys in one section and looking every key up,
// and one save of it. Goal: work proportional to the number of keys (20,000 keys read in
// a few milliseconds, not seconds).
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/IniFiles.h"

namespace {

QString MakeFile(const QTemporaryDir& Dir, int Keys) {
  const QString Path = Dir.filePath(QStringLiteral("bench.ini"));
  QByteArray Text = "[Section]\n";
  for (int i = 0; i < Keys; ++i) Text += "Key" + QByteArray::number(i) + "=value " + QByteArray::number(i) + "\n";
  QFile F(Path);
  if (F.open(QIODevice::WriteOnly)) F.write(Text);
  return Path;
}

void BM_IniLoadAndReadEveryKey(benchmark::State& State) {
  QTemporaryDir Dir;
  const int Keys = static_cast<int>(State.range(0));
  const QString Path = MakeFile(Dir, Keys);
  for (auto _ : State) {
    const TIniFile Ini(Path);
    int Found = 0;
    for (int i = 0; i < Keys; ++i) Found += Ini.ValueExists(QStringLiteral("section"), QStringLiteral("KEY%1").arg(i));
    benchmark::DoNotOptimize(Found);
  }
  State.SetComplexityN(Keys);
}
BENCHMARK(BM_IniLoadAndReadEveryKey)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_IniSave(benchmark::State& State) {
  QTemporaryDir Dir;
  const int Keys = static_cast<int>(State.range(0));
  const QString Path = MakeFile(Dir, Keys);
  TIniFile Ini(Path);
  int Round = 0;
  for (auto _ : State) {
    Ini.WriteInteger(QStringLiteral("Section"), QStringLiteral("Key0"), ++Round);
    Ini.UpdateFile();
  }
}
BENCHMARK(BM_IniSave)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace

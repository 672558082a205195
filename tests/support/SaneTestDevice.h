// SANE's "test" backend as the scanner of a test: a private configuration folder (dll.conf
// naming only "test", and test.conf with the device's settings) that SANE_CONFIG_DIR
// points at, so the system's configuration is never read. SANE looks the folder up once
// per process, so one folder serves the whole test program; each object writes its
// files anew, and SANE reads them again at its next start.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <dlfcn.h>

class TSaneTestDevice {
 public:
  // Lines of test.conf, e.g. "mode Color"; WithDevice false lists no backend at all.
  explicit TSaneTestDevice(const QStringList& TestConf = {}, bool WithDevice = true) {
    const QString Dir = Folder();
    Write(Dir + QStringLiteral("/dll.conf"), WithDevice ? QStringLiteral("test\n") : QString());
    Write(Dir + QStringLiteral("/test.conf"), QStringLiteral("number_of_devices 2\n") + TestConf.join(QLatin1Char('\n')) +
                                                  QLatin1Char('\n'));
  }
  static QString Folder() {
    static QTemporaryDir Dir;
    static const bool Set = [] {
      // Without a trailing ":" SANE looks in this folder only.
      qputenv("SANE_CONFIG_DIR", Dir.path().toUtf8());
#ifdef GW_SANE_TEST_BACKEND
      // The test backend stays mapped after SANE lets it go, so that what it leaks when a
      // scan is cancelled can be told by its name (tests/lsan.supp).
      dlopen(GW_SANE_TEST_BACKEND, RTLD_NOW | RTLD_NODELETE);
#endif
      return true;
    }();
    (void)Set;
    return Dir.path();
  }

 private:
  static void Write(const QString& Path, const QString& Text) {
    QFile F(Path);
    if (F.open(QIODevice::WriteOnly | QIODevice::Truncate)) F.write(Text.toUtf8());
  }
};

/*
 * Runs ImageMagick's command line tools as child processes, so that tests can check the program's
 * bitmaps against an independent decoder. ReadWithImageMagick asks Identify for the size, then has
 * convert write raw pixels to its standard output; SameAsExternal compares the result with a
 * bitmap. FindSystemFile is separate and only walks folders. Calls block until the tool ends or
 * its time limit passes, and failures come back as false or an empty string.
 */
#include "support/ExternalReader.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

namespace gwtest {

namespace {

const char* const Convert = "/usr/bin/convert";
const char* const IdentifyTool = "/usr/bin/identify";

QStringList Expand(const QStringList& Roots, const QString& Part) {
  QStringList Out;
  for (const QString& R : Roots) {
    // A part without wild cards needs only an existence check; a root that lacks it drops out.
    if (!Part.contains('*') && !Part.contains('?')) {
      const QString P = R + "/" + Part;
      if (QFileInfo::exists(P)) Out << P;
      continue;
    }
    // Sorting by name makes the order of matches, and so the file finally chosen, repeatable
    // within a folder.
    const QStringList Names = QDir(R).entryList({Part}, QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& N : Names) Out << R + "/" + N;
  }
  return Out;
}

}  // namespace

QString FindSystemFile(const QString& Pattern) {
  // The empty root makes the first part absolute: "" becomes "/usr", then "/usr/lib", and
  // "python3*" may then branch into several roots.
  QStringList Roots{""};
  const QStringList Parts = Pattern.split('/', Qt::SkipEmptyParts);
  for (const QString& P : Parts) Roots = Expand(Roots, P);
  return Roots.isEmpty() ? QString() : Roots.first();
}

bool RunConvert(const QStringList& Arguments, QString& Error) {
  QProcess P;
  P.start(Convert, Arguments);
  // A tool that cannot start also ends here, as waitForFinished then returns false; the limit is
  // two minutes.
  if (!P.waitForFinished(120000) || P.exitStatus() != QProcess::NormalExit || P.exitCode() != 0) {
    Error = QString::fromLocal8Bit(P.readAllStandardError()) + " (convert " + Arguments.join(' ') + ")";
    return false;
  }
  return true;
}

QString Identify(const QString& File, const QString& Format, const QStringList& Extra) {
  QProcess P;
  P.start(IdentifyTool, QStringList(Extra) << "-format" << Format << File + "[0]");
  // An empty result can mean failure or a property without text; callers cannot tell them apart.
  if (!P.waitForFinished(60000) || P.exitCode() != 0) return {};
  // Text chunks come out as their raw Latin-1 bytes.
  return QString::fromLatin1(P.readAllStandardOutput()).trimmed();
}

bool ReadWithImageMagick(const QString& File, TExternalImage& Out, QString& Error) {
  const QString Size = Identify(File, "%w %h");
  const QStringList WH = Size.split(' ');
  if (WH.size() != 2) {
    Error = "identify failed for " + File;
    return false;
  }
  Out.Width = WH[0].toInt();
  Out.Height = WH[1].toInt();
  QProcess P;
  // The rgba output has no header, which is why the size had to be found first.
  P.start(Convert, {File + "[0]", "-depth", "8", "rgba:-"});
  if (!P.waitForFinished(120000) || P.exitCode() != 0) {
    Error = QString::fromLocal8Bit(P.readAllStandardError());
    return false;
  }
  const QByteArray Data = P.readAllStandardOutput();
  // Guards the indexing in At: a 2 x 3 picture must give exactly 24 bytes. Widening before the
  // product avoids int overflow.
  if (Data.size() != static_cast<qsizetype>(Out.Width) * Out.Height * 4) {
    Error = QString("unexpected size %1 for %2").arg(Data.size()).arg(File);
    return false;
  }
  Out.Rgba.assign(Data.begin(), Data.end());
  return true;
}

::testing::AssertionResult SameAsExternal(const TExternalImage& Expected, const TBitmap& Actual, bool WithAlpha) {
  if (Expected.Width != Actual.Width() || Expected.Height != Actual.Height())
    return ::testing::AssertionFailure() << "size " << Actual.Width() << "x" << Actual.Height() << ", expected "
                                         << Expected.Width << "x" << Expected.Height;
  for (int y = 0; y < Expected.Height; ++y)
    for (int x = 0; x < Expected.Width; ++x) {
      const uint8_t* E = Expected.At(x, y);
      const TColor C = GetBitmapPixel(Actual, x, y);
      // Bitmaps that are not 32-bit count as opaque, so WithAlpha then requires 255 from the
      // external picture.
      int A = 255;
      if (Actual.PixelFormat() == TPixelFormat::pf32bit) A = Actual.ScanLine(y)[x * 4 + 3];
      const bool ColourDiffers = GetRValue(C) != E[0] || GetGValue(C) != E[1] || GetBValue(C) != E[2];
      if (ColourDiffers || (WithAlpha && A != E[3]))
        return ::testing::AssertionFailure()
               << "pixel (" << x << ", " << y << "): got RGBA " << GetRValue(C) << "," << GetGValue(C) << ","
               << GetBValue(C) << "," << A << " expected " << int(E[0]) << "," << int(E[1]) << "," << int(E[2])
               << "," << int(E[3]);
    }
  return ::testing::AssertionSuccess();
}

}  // namespace gwtest

/*
 * Lays out a temporary folder for the bridge, makes test pictures, and plays the program over two
 * pipes. Block packs a picture into the bytes that TFakeProgram sends when the bridge asks for its
 * image. The asking arrives on the fake program's own thread, whose handler logs each message
 * under FLock before answering. Stop ends that thread, so a log read after it is final.
 */
#include "BridgeFixture.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "files/ExData.h"

namespace BridgeTest {

namespace {
void CopyFixture(const QString& Name, const QString& Into) {
  QDir().mkpath(Into);
  QFile::copy(QStringLiteral(GW_PLUGIN_FIXTURES "/") + Name, QDir(Into).filePath(Name));
}
}  // namespace

TBridgeFolder::TBridgeFolder() {
  Own = QDir(Root.path()).filePath(QStringLiteral("Plugins_64"));
  Folder8bf = QDir(Root.path()).filePath(QStringLiteral("8bf"));
  Ini = QDir(Root.path()).filePath(QStringLiteral("Glimmerwork.ini"));
  Lng = QDir(Own).filePath(QStringLiteral("Tandem64.lng"));
  for (const char* P : {"FilterInvert.gwl", "FilterNoChange.gwl", "FilterThrows.gwl", "ImageWiden.gwl",
                        "ImportMaker.gwl", "ToolProbe.gwl", "ToolWindow.gwl", "WrongVersion.gwl", "NotAPlugin.gwl"})
    CopyFixture(QString::fromLatin1(P), Own);
  QDir().mkpath(QDir(Own).filePath(QStringLiteral("sub")));
  QFile::copy(QStringLiteral(GW_PLUGIN_FIXTURES "/sub/ExportWriter.gwl"),
              QDir(Own).filePath(QStringLiteral("sub/ExportWriter.gwl")));
  // The same library file as the test's own loading of it, so its record is shared.
  QFile::link(QStringLiteral(GW_FAKE_BRIDGE8BF), QDir(Own).filePath(QStringLiteral("8bf.gwl")));
  QDir().mkpath(Folder8bf);
  QFile F(Ini);
  // A key of the program's own, by which a test can tell that the bridge keeps what it did not
  // write.
  if (F.open(QIODevice::WriteOnly)) F.write("[Params]\nRunMulti=0\n");
}

void TBridgeFolder::AddFilter(const QString& BaseName, const QByteArray& CategoryAndName) {
  QFile F(QDir(Folder8bf).filePath(BaseName + QStringLiteral(".8bf")));
  if (F.open(QIODevice::WriteOnly)) F.write(CategoryAndName + "\n");
}

std::unique_ptr<TBitmap> Picture(int W, int H) {
  auto B = std::make_unique<TBitmap>(W, H, TPixelFormat::pf24bit);
  for (int Y = 0; Y < H; ++Y) {
    uint8_t* R = B->ScanLine(Y);
    for (int X = 0; X < W; ++X) {
      // The casts wrap at 256: at X = 43 the first byte is 258 - 256 = 2.
      R[3 * X] = uint8_t(X * 6);
      R[3 * X + 1] = uint8_t(Y * 8);
      R[3 * X + 2] = uint8_t(100 + X + Y);
    }
  }
  return B;
}

std::unique_ptr<TBitmap> PictureMask(int W, int H) {
  auto M = std::make_unique<TBitmap>(W, H, TPixelFormat::pf24bit);
  for (int Y = 0; Y < H; ++Y) {
    uint8_t* R = M->ScanLine(Y);
    for (int X = 0; X < W; ++X) {
      // For W = 16, columns 0 to 7 are 0, column 8 is 128 and 9 to 15 are 255.
      const uint8_t V = X == W / 2 ? 128 : X < W / 2 ? 0 : 255;
      R[3 * X] = R[3 * X + 1] = R[3 * X + 2] = V;
    }
  }
  return M;
}

QByteArray Block(const TBitmap& Bmp, const TBitmap* Mask) {
  TXDataImage X;
  X.Assign(&Bmp, Mask);
  // QByteArray copies the bytes, so the block outlives X.
  return QByteArray(reinterpret_cast<const char*>(X.XData()), X.XSize());
}

TFakeProgram::TFakeProgram(QByteArray Image, int64_t Answer, QByteArray Second)
    : FImage(std::move(Image)), FSecond(std::move(Second)), FAnswer(Answer) {
  // One pipe for each direction; index 0 is the reading end and 1 the writing end.
  int ToFar[2], ToNear[2];
  if (::pipe(ToFar) != 0 || ::pipe(ToNear) != 0) return;
  FNear = std::make_unique<TFdChannel>(ToNear[0], ToFar[1]);
  FFar = std::make_unique<TFdChannel>(ToFar[0], ToNear[1]);
  FFar->SetHandler([this](const TChannelMessage& M) -> int64_t {
    {
      // The lock covers the logging only. Send below waits for the bridge's answer, and Received
      // must not be held up meanwhile.
      std::lock_guard<std::mutex> G(FLock);
      FGot.push_back(M);
    }
    if (M.Msg != WM_HELPERREQUEST) return 1;
    if (FImage.isEmpty() && FSecond.isEmpty()) return FAnswer;
    TChannelMessage Copy;
    Copy.Msg = WM_COPYDATA;
    Copy.Kind = 0;
    Copy.Data = FImage;
    FImageAnswer = FFar->Send(Copy);
    if (!FSecond.isEmpty()) {
      Copy.Data = FSecond;
      FSecondAnswer = FFar->Send(Copy);
    }
    // An image the bridge did not accept turns the answer to its request into 0, whatever FAnswer
    // says. The second block has no say in it.
    return FImageAnswer > 0 ? FAnswer : 0;
  });
  // Started last, when the channels and the handler are in place.
  FThread = std::thread([this] {
    while (FFar->IsOpen()) {
      FFar->Pump();
      ::usleep(500);
    }
  });
}

TFakeProgram::~TFakeProgram() { Stop(); }

void TFakeProgram::Stop() {
  if (FNear) FNear->Close();
  // The check lets the destructor call Stop again after a test has done so.
  if (FThread.joinable()) FThread.join();
}

std::vector<TChannelMessage> TFakeProgram::Received() {
  std::lock_guard<std::mutex> G(FLock);
  return FGot;
}

}  // namespace BridgeTest

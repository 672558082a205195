// What the bridge's tests share: a folder laid out as the bridge finds its own (fixture
// plug-ins, the stand-in 8bf host library, an 8bf folder beside it, a settings file), a
// test picture, and the program's end of the companion line played on a thread of its
// own over a pair of pipes.
#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/CompanionChannel.h"
#include "platform/Graphics.h"

namespace BridgeTest {

// Parent/Plugins_64 with the fixture plug-ins and "8bf.gwl"; Parent/8bf with the filter
// files named in Filters (each "base name" -> "category|name").
struct TBridgeFolder {
  QTemporaryDir Root;
  QString Own;       // the bridge's folder
  QString Folder8bf; // the default 8bf folder beside it
  QString Ini;       // the settings file
  QString Lng;       // the language file (not written unless asked)
  TBridgeFolder();
  void AddFilter(const QString& BaseName, const QByteArray& CategoryAndName);
};

// A picture of W x H with every pixel different, and a mask: 0 on the left half, 255 on
// the right, 128 on the middle column.
std::unique_ptr<TBitmap> Picture(int W, int H);
std::unique_ptr<TBitmap> PictureMask(int W, int H);
// The exchange block of a bitmap (and mask).
QByteArray Block(const TBitmap& Bmp, const TBitmap* Mask = nullptr);

// The program's end of the line: answers the bridge's request by sending Image (unless
// empty: then nothing is sent) and answering Answer; records every message that arrives.
class TFakeProgram {
 public:
  explicit TFakeProgram(QByteArray Image, int64_t Answer = 1, QByteArray Second = QByteArray());
  ~TFakeProgram();
  TChannelEndpoint* Line() { return FNear.get(); }
  // Closes the bridge's end and waits for the thread; what arrived stays.
  void Stop();
  std::vector<TChannelMessage> Received();
  // What the bridge answered to the image (and to a second block sent after it).
  int64_t ImageAnswer() const { return FImageAnswer; }
  int64_t SecondAnswer() const { return FSecondAnswer; }

 private:
  std::unique_ptr<TFdChannel> FNear, FFar;
  std::thread FThread;
  std::mutex FLock;
  std::vector<TChannelMessage> FGot;
  QByteArray FImage, FSecond;
  int64_t FAnswer;
  int64_t FImageAnswer = -1, FSecondAnswer = -1;
};

}  // namespace BridgeTest

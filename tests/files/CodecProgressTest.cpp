/*
 * Runs PNG decoding, JPEG decoding and PNG encoding with a progress hook attached and checks the
 * reports they send. A recorder replaces the global clock and hook for one run at a time, so two
 * recorders must not be alive together.
 */
#include <gtest/gtest.h>

#include <vector>

#include "pixel/FilterEvent.h"
#include "platform/BmpCodec.h"
#include "platform/JpegImage.h"
#include "platform/PngImage.h"
#include "support/BitmapTest.h"

using namespace gwtest;

namespace {

struct TReport {
  uint8_t Kind;
  int Value;
};

// A clock that moves one second at every reading, so that every report is shown.
class ProgressRecorder {
 public:
  ProgressRecorder() {
    ResetProgressState();
    // The clock counts in days, hence the division by 86400 for one second. Both functions hold a
    // pointer to this recorder, so they must not be called after it is gone.
    Progress::Clock = [this] { return (FTicks++) / 86400.0; };
    Progress::ProgressHook = [this](uint8_t Kind, int Value, int) { Reports.push_back({Kind, Value}); };
  }
  ~ProgressRecorder() { ResetProgressState(); }
  std::vector<TReport> Reports;

 private:
  double FTicks = 0;
};

}  // namespace

TEST(CodecProgress, DecodersAndEncodersReportThroughTheProtocol) {
  const auto Picture = TestPicture(40, 300);
  TPngImage Png;
  Png.Assign(Picture.get());
  // Encoded before a recorder exists, so these runs do not show up in the reports.
  const QByteArray PngData = Png.SaveToMemory();
  TJPEGImage Jpeg;
  Jpeg.Assign(Picture.get());
  const QByteArray JpegData = Jpeg.SaveToMemory();

  for (int Codec = 0; Codec < 3; ++Codec) {
    ProgressRecorder R;
    if (Codec == 0) {
      TPngImage P;
      HookGraphicProgress(&P);
      P.LoadFromMemory(reinterpret_cast<const uint8_t*>(PngData.constData()), static_cast<size_t>(PngData.size()));
    } else if (Codec == 1) {
      TJPEGImage J;
      HookGraphicProgress(&J);
      J.LoadFromMemory(reinterpret_cast<const uint8_t*>(JpegData.constData()), static_cast<size_t>(JpegData.size()));
    } else {
      TPngImage P;
      // Assigned before hooking, so that the reports come from saving.
      P.Assign(Picture.get());
      HookGraphicProgress(&P);
      (void)P.SaveToMemory();
    }
    ASSERT_FALSE(R.Reports.empty()) << Codec;
    EXPECT_EQ(R.Reports.front().Kind, 0) << Codec;
    // Starting at -1 lets a first percentage of 0 pass the check that values never fall.
    int Last = -1, Percents = 0;
    for (const TReport& T : R.Reports)
      if (T.Kind == 1) {
        EXPECT_GE(T.Value, Last) << Codec;
        Last = T.Value;
        ++Percents;
      }
    EXPECT_GT(Percents, 3) << Codec;
    EXPECT_EQ(Last, 100) << Codec;
    EXPECT_FALSE(ProgressIsBusy()) << Codec;
  }
}

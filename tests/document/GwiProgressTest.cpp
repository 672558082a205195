#include <gtest/gtest.h>

#include <QBuffer>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "GwiBytes.h"
#include "LayerFixtures.h"
#include "pixel/FilterEvent.h"

using namespace gwtest;

namespace {

struct TEvent {
  uint8_t Kind;
  int Value;
  int PassCount;
  int Pass;
};

// Records every report of the progress protocol; the clock moves two seconds at each
// reading, so that every position passes the protocol's delays.
struct ProgressRecorder {
  std::vector<TEvent> Events;
  double Now = 45000;
  ProgressRecorder() {
    ResetProgressState();
    Progress::Clock = [this] { return Now += 2.0 / 86400; };
    Progress::ProgressHook = [this](uint8_t Kind, int Value, int) {
      Events.push_back({Kind, Value, Progress::State.PassCount, Progress::State.Pass});
    };
  }
  ~ProgressRecorder() {
    ResetProgressState();
    LayerStreamState::Reset();
  }
  // The totals announced at each begin of a command of PassCount passes.
  std::vector<int> Totals(int PassCount) const {
    std::vector<int> T;
    for (const TEvent& E : Events)
      if (E.Kind == 0 && E.PassCount == PassCount) T.push_back(E.Value);
    return T;
  }
  // The command's reports: one begin per pass in order, positions that never go back,
  // and one end, after the full bar, at the very end.
  void ExpectWellFormed(int PassCount) const {
    int Begins = 0, Ends = 0, Last = -1;
    size_t EndAt = 0;
    for (size_t I = 0; I < Events.size(); ++I) {
      const TEvent& E = Events[I];
      if (E.PassCount != PassCount) continue;
      if (E.Kind == 0) {
        EXPECT_EQ(E.Pass, Begins) << "begin " << Begins;
        ++Begins;
      } else if (E.Kind == 1) {
        EXPECT_GE(E.Value, Last) << I;
        EXPECT_LE(E.Value, 100) << I;
        Last = E.Value;
      } else {
        ++Ends;
        EndAt = I;
      }
    }
    EXPECT_EQ(Begins, PassCount);
    ASSERT_EQ(Ends, 1);
    EXPECT_EQ(EndAt, Events.size() - 1);
    EXPECT_EQ(Last, 100);
    EXPECT_EQ(Progress::State.PassCount, 1);
    EXPECT_FALSE(ProgressIsBusy());
  }
  // Position reports made while pass P of the command was running.
  int PositionsInPass(int PassCount, int P) const {
    int N = 0;
    for (const TEvent& E : Events)
      if (E.Kind == 1 && E.PassCount == PassCount && E.Pass == P && E.Value < 100) ++N;
    return N;
  }
};

// Background 30 x 20 without mask; a 9 x 7 bitmap layer with a grey mask (nothing to
// crop); a colour layer; a text layer.
void BuildProgressDocument(TMyImageLayered& Image) {
  auto Bkg = TestPicture(30, 20, 4);
  Image.AddBackground(Bkg.get(), nullptr, QString());
  auto Pic = TestPicture(9, 7, 5);
  auto Mask = SolidBitmap(9, 7, RGB(100, 100, 100));
  Image.AddLayer(Pic.get(), Mask.get(), TPoint{2, 3}, 80, QString());
  Image.AddLayerColor(clBlue, 30, false, QString());
  auto* T = new TFakeText;
  T->Text = QStringLiteral("xy");
  const int I = Image.AddLayerData(T, QString());
  T->PrepareBitmaps(Image.Layers()->GetItem(I));
}

TEST(GwiProgress, TwoPassesPerLayerAndTwoForThePreview) {
  TFakeTextHook Hook;
  struct Case {
    bool Compressed;
    // Totals of the passes: preview bitmap and mask, then bitmap and mask of each layer;
    // a raw record counts its rows, a compressed one percents, a skipped pass 1.
    std::vector<int> Totals;
  } Cases[] = {
      {false, {20, 1, 20, 1, 7, 7, 1, 1, 1, 1}},
      {true, {100, 1, 100, 1, 100, 100, 1, 1, 1, 1}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Compressed);
    QByteArray File;
    {
      ProgressRecorder Rec;
      SetStreamCompression(C.Compressed);
      TMyImageLayered Image;
      BuildProgressDocument(Image);
      Rec.Events.clear();
      File = SaveDocument(Image);
      EXPECT_EQ(Rec.Totals(10), C.Totals);
      Rec.ExpectWellFormed(10);
      // Raw records report row by row: the background's 20 rows move the bar in many
      // steps.
      if (!C.Compressed) {
        EXPECT_GE(Rec.PositionsInPass(10, 2), 8);
      }
    }
    {
      ProgressRecorder Rec;
      TMyImageLayered Back;
      LoadDocument(Back, File);
      ASSERT_EQ(Back.Layers()->Count(), 4);
      EXPECT_EQ(Rec.Totals(10), C.Totals);
      Rec.ExpectWellFormed(10);
      if (!C.Compressed) {
        EXPECT_GE(Rec.PositionsInPass(10, 2), 8);
      } else {
        // A compressed record's stream tells of its progress while it is inflated.
        EXPECT_GE(Rec.PositionsInPass(10, 2), 1);
      }
    }
  }
}

// The kind and value of every report, in order.
std::vector<std::pair<int, int>> Reports(const ProgressRecorder& Rec) {
  std::vector<std::pair<int, int>> R;
  for (const TEvent& E : Rec.Events) R.emplace_back(E.Kind, E.Value);
  return R;
}

int32_t Int32At(const QByteArray& Data, int At) {
  int32_t V = 0;
  std::memcpy(&V, Data.constData() + At, sizeof(V));
  return V;
}

// A compressed record moves the bar within its pass, through its zlib stream: written, to
// the record's compression rate; read, to half the pass; then comes the full bar.
TEST(GwiProgress, ACompressedRecordMovesTheBarWithinItsPass) {
  ProgressRecorder Rec;
  SetStreamCompression(true);
  struct Case {
    bool Mask;
    std::unique_ptr<TBitmap> Picture;
    int64_t Raw;  // the bytes the record deflates
  };
  Case Cases[] = {{false, SolidBitmap(64, 48, RGB(10, 20, 30)), BytesPerScanLine(64, 24) * 48},
                  {true, SolidBitmap(50, 40, RGB(90, 90, 90)), 50 * 40}};
  for (Case& C : Cases) {
    SCOPED_TRACE(C.Mask);
    QByteArray Data;
    QBuffer B(&Data);
    B.open(QIODevice::ReadWrite);
    Rec.Events.clear();
    if (C.Mask)
      WriteMaskRecord(B, C.Picture.get());
    else
      WriteBitmapRecord(B, C.Picture.get());
    // Mode byte, width, height, then the size field: 4 + the compressed length.
    const int64_t Compressed = Int32At(Data, 9) - 4;
    const int Rate = static_cast<int>((1.0 - double(Compressed) / double(C.Raw)) * 100);
    EXPECT_GT(Rate, 80) << "a flat picture deflates to a small part of itself";
    // Begin, the stream's report, the record's full bar, the command's full bar, the end.
    EXPECT_EQ(Reports(Rec), (std::vector<std::pair<int, int>>{{0, 100}, {1, Rate}, {1, 100}, {1, 100}, {2, 0}}));

    B.seek(0);
    Rec.Events.clear();
    TBitmap Back;
    if (C.Mask)
      ReadMaskRecord(B, &Back);
    else
      ReadBitmapRecord(B, &Back);
    EXPECT_TRUE(SameBitmaps(*C.Picture, Back));
    EXPECT_EQ(Reports(Rec), (std::vector<std::pair<int, int>>{{0, 100}, {1, 50}, {1, 100}, {1, 100}, {2, 0}}));
  }
}

TEST(GwiProgress, SingleLayerHasNoPreviewPasses) {
  ProgressRecorder Rec;
  SetStreamCompression(false);
  TMyImageLayered Image;
  auto Bkg = TestPicture(12, 9, 4);
  auto Mask = SolidBitmap(12, 9, clBlack);
  Image.AddBackground(Bkg.get(), Mask.get(), QString());
  Rec.Events.clear();
  const QByteArray File = SaveDocument(Image);
  EXPECT_EQ(Rec.Totals(2), (std::vector<int>{9, 9}));
  Rec.ExpectWellFormed(2);
  Rec.Events.clear();
  TMyImageLayered Back;
  LoadDocument(Back, File);
  EXPECT_EQ(Rec.Totals(2), (std::vector<int>{9, 9}));
  Rec.ExpectWellFormed(2);
}

TEST(GwiProgress, TheThumbnailIsNoPass) {
  ProgressRecorder Rec;
  for (bool Compressed : {false, true}) {
    SCOPED_TRACE(Compressed);
    SetStreamCompression(Compressed);
    auto Thumb = TestPicture(15, 10, 2);
    QByteArray Data;
    QBuffer B(&Data);
    B.open(QIODevice::ReadWrite);
    ProgressSetPasses(3);
    WriteThumbnailBlock(B, Thumb.get());
    B.seek(0);
    TBitmap Back;
    ReadThumbnailBlock(B, &Back);
    EXPECT_EQ(Back.Width(), 15);
    EXPECT_EQ(Progress::State.Pass, 0);
    EXPECT_EQ(Progress::State.PassCount, 3);
    EXPECT_TRUE(Rec.Events.empty());
    ProgressSetPasses(1);
  }
}

// A payload whose writer fails half-way.
class TFailingText : public TFakeText {
 public:
  void SaveToStream(QIODevice& S) override {
    WriteInt32(S, 1);
    throw EWriteError(QStringLiteral("disk full"));
  }
};

TEST(GwiProgress, OnePassAgainAfterAFailure) {
  TFakeTextHook Hook;
  ProgressRecorder Rec;
  TMyImageLayered Image;
  BuildProgressDocument(Image);
  const QByteArray Good = SaveDocument(Image);
  // A damaged layer record while reading: the document opens with the layers before it.
  LayerUtilsHooks.ShowInvalidDataMessage = [] { return 1; };
  int Partial = 0;
  for (int Cut = int(Good.size()) - 1; Cut > 300; Cut -= 97) {
    SCOPED_TRACE(Cut);
    TMyImageLayered Back;
    try {
      LoadDocument(Back, Good.left(Cut));
      ++Partial;
      EXPECT_GT(Back.Layers()->Count(), 0);
    } catch (const EReadError&) {
      EXPECT_EQ(Back.Layers()->Count(), 0);
    }
    EXPECT_EQ(Progress::State.PassCount, 1);
    EXPECT_FALSE(ProgressIsBusy());
  }
  EXPECT_GT(Partial, 0);
  ResetLayerUtilsHooks();
  // A failing writer.
  Image.AddLayerData(new TFailingText, QString());
  EXPECT_THROW(SaveDocument(Image), EWriteError);
  EXPECT_EQ(Progress::State.PassCount, 1);
  EXPECT_FALSE(ProgressIsBusy());
}

}  // namespace

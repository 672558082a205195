// The 8bf host binding against a stand-in host library (fake8bf/Fake8bfHost.h) loaded
// through the real binding: the filter list and its order, the libraries refused, what a
// run hands the library (in place or a buffer of the selection, with or without alpha),
// what comes back, progress and the colour request.
#include "extensions/Plg8bf.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdlib>
#include <vector>

#include "extensions/fake8bf/Fake8bfHost.h"
#include "pixel/FilterEvent.h"
#include "platform/Graphics.h"
#include "platform/ProgramState.h"
#include "support/BitmapTest.h"

namespace {

using namespace gwtest;

const QString FakeHost = QString::fromLocal8Bit(GW_FAKE8BF_HOST);
const QString IncompleteHost = QString::fromLocal8Bit(GW_FAKE8BF_INCOMPLETE);
const QString HostFolder = QFileInfo(FakeHost).absolutePath();

QString Text(const char16_t* T) { return QString::fromUtf16(T); }

class Host8bf : public ::testing::Test {
 protected:
  void* Handle = nullptr;
  TFake8bfRecord* Record = nullptr;

  void SetUp() override {
    ResetProgramState();
    unsetenv("FAKE8BF_LIST");
    // Kept loaded by the test, so that what the binding's calls left stays readable.
    Handle = dlopen(QFile::encodeName(FakeHost).constData(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(Handle, nullptr) << dlerror();
    auto Getter = reinterpret_cast<TFake8bfRecordGetter>(dlsym(Handle, "fake8bfRecord"));
    ASSERT_NE(Getter, nullptr);
    Record = Getter();
    *Record = TFake8bfRecord{};
  }
  void TearDown() override {
    unsetenv("FAKE8BF_LIST");
    ResetProgramState();
    if (Handle) dlclose(Handle);
  }

  int IndexOf(const QString& Name) const {
    const auto& F = Filters8bf();
    for (size_t I = 0; I < F.size(); ++I)
      if (F[I].Name == Name) return int(I);
    return -1;
  }
};

std::vector<std::string> Listed() {
  std::vector<std::string> L;
  for (const TPlg8bfItem& I : Filters8bf()) L.push_back((I.Category + u'/' + I.Name).toStdString());
  return L;
}

TEST_F(Host8bf, ListsTheFiltersByCategoryThenName) {
  ASSERT_EQ(Init8bfHost(HostFolder, QStringLiteral("/filters/8bf")), 5);
  EXPECT_EQ(Host8bfPath(), HostFolder + QStringLiteral("/8bf_64.gwl"));
  EXPECT_EQ(Listed(), (std::vector<std::string>{"Colour/Invert", "Colour/No blue", "Test/Broken", "Test/Pick",
                                                "Test/Refuse"}));
  EXPECT_EQ(Filters8bf()[0].FullPath, QStringLiteral("/fake/invert.8bf"));
  EXPECT_EQ(Filter8bfName(1), QStringLiteral("No blue"));
  EXPECT_EQ(Filter8bfName(5), QString());
  EXPECT_EQ(Filter8bfName(-1), QString());
  EXPECT_EQ(Record->PathCalls, 1);
  EXPECT_EQ(Text(Record->Path), QStringLiteral("/filters/8bf"));
  EXPECT_EQ(Record->EnumerateCalls, 1);
  EXPECT_EQ(Record->EnumerateFlag, 1);
}

TEST_F(Host8bf, BlankCategoryAndNameAreFilledIn) {
  setenv("FAKE8BF_LIST", "edge", 1);
  ASSERT_EQ(Init8bfHost(HostFolder, HostFolder), 3);
  EXPECT_EQ(Listed(), (std::vector<std::string>{"Colour/Invert", "Test/Test", "Unknown/Lost"}));
}

TEST_F(Host8bf, AtMostAHundredFiltersAreListed) {
  setenv("FAKE8BF_LIST", "120", 1);
  ASSERT_EQ(Init8bfHost(HostFolder, HostFolder), 100);
  EXPECT_EQ(Filter8bfName(0), QStringLiteral("Filter 000"));
  EXPECT_EQ(Filter8bfName(99), QStringLiteral("Filter 099"));
}

TEST_F(Host8bf, NoLibraryOrAnIncompleteOneListsNothing) {
  QTemporaryDir Empty;
  ASSERT_TRUE(Empty.isValid());
  ASSERT_EQ(Init8bfHost(HostFolder, HostFolder), 5);
  // A later start without the file forgets the filters.
  EXPECT_EQ(Init8bfHost(Empty.path(), Empty.path()), 0);
  EXPECT_TRUE(Filters8bf().empty());
  EXPECT_TRUE(Host8bfPath().isEmpty());
  EXPECT_EQ(Init8bfHost(QString(), QString()), 0);

  // pspiPlugInExecute is missing from this one.
  EXPECT_EQ(Init8bfHost(QFileInfo(IncompleteHost).absolutePath(), HostFolder), 0);
  EXPECT_TRUE(Filters8bf().empty());
  // Nothing to run then, and no crash.
  auto B = SolidBitmap(4, 4, clRed);
  EXPECT_FALSE(Run8bfFilter(0, B.get(), nullptr, TRect{0, 0, 4, 4}, false, false));
}

TEST_F(Host8bf, WholeLayerRunsOnTheBitmapsOwnRows) {
  ASSERT_EQ(Init8bfHost(HostFolder, HostFolder), 5);
  // Five pixels a row: 15 bytes, padded to 16.
  auto B = TestPicture(5, 3);
  const auto Before = Copy(*B);
  ASSERT_TRUE(Run8bfFilter(IndexOf(QStringLiteral("Invert")), B.get(), nullptr, TRect{0, 0, 5, 3}, false, false));
  EXPECT_EQ(Record->Kind, 0);
  EXPECT_EQ(Record->Width, 5);
  EXPECT_EQ(Record->Height, 3);
  EXPECT_EQ(Record->Stride, 16);
  EXPECT_EQ(Record->Orientation, 0);
  EXPECT_EQ(Record->Reserved1, 0);
  EXPECT_EQ(Record->Reserved2, 0);
  EXPECT_EQ(Text(Record->Filter), QStringLiteral("/fake/invert.8bf"));
  for (int Y = 0; Y < 3; ++Y)
    for (int X = 0; X < 5; ++X) EXPECT_EQ(PixelAt(*B, X, Y), PixelAt(*Before, X, Y) ^ 0xFFFFFF) << X << ',' << Y;

  // A 32-bit bitmap goes as kind 1.
  TBitmap B32(3, 2, TPixelFormat::pf32bit);
  ASSERT_TRUE(Run8bfFilter(IndexOf(QStringLiteral("No blue")), &B32, nullptr, TRect{0, 0, 3, 2}, false, false));
  EXPECT_EQ(Record->Kind, 1);
  EXPECT_EQ(Record->Stride, 12);
  // Other pixel formats are refused before the library is called.
  TBitmap B8(3, 2, TPixelFormat::pf8bit);
  const int Loads = Record->Loads;
  EXPECT_FALSE(Run8bfFilter(0, &B8, nullptr, TRect{0, 0, 3, 2}, false, false));
  EXPECT_EQ(Record->Loads, Loads);
}

TEST_F(Host8bf, SelectionRunsOnABufferOfItsRectangle) {
  ASSERT_EQ(Init8bfHost(HostFolder, HostFolder), 5);
  auto B = TestPicture(6, 5);
  const auto Before = Copy(*B);
  const TRect R{1, 2, 4, 4};
  ASSERT_TRUE(Run8bfFilter(IndexOf(QStringLiteral("Invert")), B.get(), nullptr, R, true, false));
  EXPECT_EQ(Record->Kind, 0);
  EXPECT_EQ(Record->Width, 3);
  EXPECT_EQ(Record->Height, 2);
  EXPECT_EQ(Record->Stride, 9) << "rows without padding";
  EXPECT_EQ(Record->Orientation, 0);
  for (int Y = 0; Y < 5; ++Y)
    for (int X = 0; X < 6; ++X) {
      const bool Inside = X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom;
      EXPECT_EQ(PixelAt(*B, X, Y), Inside ? PixelAt(*Before, X, Y) ^ 0xFFFFFF : PixelAt(*Before, X, Y))
          << X << ',' << Y;
    }
  // A rectangle off the bitmap gives nothing to run on.
  EXPECT_FALSE(Run8bfFilter(0, B.get(), nullptr, TRect{10, 10, 20, 20}, true, false));
}

TEST_F(Host8bf, RgbaModeSendsTheMaskAsAlphaAndKeepsIt) {
  ASSERT_EQ(Init8bfHost(HostFolder, HostFolder), 5);
  auto B = TestPicture(4, 3);
  const auto Before = Copy(*B);
  // Mask byte 200 at the first pixel of the rectangle, 0 elsewhere.
  auto Mask = SolidBitmap(4, 3, clBlack);
  Mask->ScanLine(1)[1 * 3] = 200;
  const auto MaskBefore = Copy(*Mask);
  ASSERT_TRUE(Run8bfFilter(IndexOf(QStringLiteral("Invert")), B.get(), Mask.get(), TRect{1, 1, 3, 3}, false, true));
  EXPECT_EQ(Record->Kind, 1);
  EXPECT_EQ(Record->Stride, 8);
  EXPECT_EQ(Record->FirstAlpha, 55);
  EXPECT_EQ(PixelAt(*B, 1, 1), PixelAt(*Before, 1, 1) ^ 0xFFFFFF);
  EXPECT_EQ(PixelAt(*B, 0, 0), PixelAt(*Before, 0, 0));
  EXPECT_EQ(BitmapDigest(*Mask), BitmapDigest(*MaskBefore)) << "the alpha the filter wrote is dropped";

  // Opaque mask byte 0 arrives as 255.
  ASSERT_TRUE(Run8bfFilter(0, B.get(), Mask.get(), TRect{0, 0, 4, 3}, false, true));
  EXPECT_EQ(Record->FirstAlpha, 255);
  // Without an alpha mask the RGBA mode still sends three bytes a pixel (on a buffer).
  TBitmap NoMask;
  ASSERT_TRUE(Run8bfFilter(0, B.get(), &NoMask, TRect{0, 0, 4, 3}, false, true));
  EXPECT_EQ(Record->Kind, 0);
  EXPECT_EQ(Record->Stride, 12);
}

TEST_F(Host8bf, FailuresLeaveTheBufferedPixelsAlone) {
  ASSERT_EQ(Init8bfHost(HostFolder, HostFolder), 5);
  auto B = TestPicture(4, 4);
  const uint64_t Before = BitmapDigest(*B);
  // Refuse changes the buffer, then answers failure: nothing comes back.
  EXPECT_FALSE(Run8bfFilter(IndexOf(QStringLiteral("Refuse")), B.get(), nullptr, TRect{0, 0, 4, 4}, true, false));
  EXPECT_EQ(Record->Executes, 1);
  EXPECT_EQ(BitmapDigest(*B), Before);
  // Broken cannot be loaded: it never runs.
  EXPECT_FALSE(Run8bfFilter(IndexOf(QStringLiteral("Broken")), B.get(), nullptr, TRect{0, 0, 4, 4}, true, false));
  EXPECT_EQ(Record->Loads, 2);
  EXPECT_EQ(Record->Executes, 1);
  EXPECT_FALSE(Run8bfFilter(5, B.get(), nullptr, TRect{0, 0, 4, 4}, true, false)) << "no such filter";
  EXPECT_EQ(BitmapDigest(*B), Before);
}

TEST(Host8bfProgress, PercentOfDone) {
  struct Case {
    uint32_t Done, Total;
    int Percent;
  };
  for (const Case& C : {Case{5, 20, 25}, Case{0, 0, 0}, Case{7, 0, 0}, Case{20, 20, 100}, Case{1, 3, 33},
                        Case{1, 8, 12}, Case{3, 8, 38}, Case{4000000000u, 4000000000u, 100}})
    EXPECT_EQ(Progress8bfPercent(C.Done, C.Total), C.Percent) << C.Done << '/' << C.Total;
}

TEST_F(Host8bf, RunReportsProgressAndHearsTheCancel) {
  ASSERT_EQ(Init8bfHost(HostFolder, HostFolder), 5);
  // A clock that moves two seconds at every reading: every change is worth a report.
  double Now = 0;
  Progress::Clock = [&Now] { return Now += 2.0 / 86400; };
  std::vector<std::pair<int, int>> Reports;
  Progress::ProgressHook = [&Reports](uint8_t Kind, int Value, int) { Reports.emplace_back(Kind, Value); };
  auto B = TestPicture(4, 4);
  ASSERT_TRUE(Run8bfFilter(0, B.get(), nullptr, TRect{0, 0, 4, 4}, false, false));
  EXPECT_TRUE(Record->HasProgress);
  EXPECT_EQ(Record->ProgressAnswers[0], 1);
  EXPECT_EQ(Record->ProgressAnswers[1], 1);
  EXPECT_EQ(Record->ProgressAnswers[2], 1);
  std::vector<int> Percents;
  for (const auto& [Kind, Value] : Reports)
    if (Kind == 1) Percents.push_back(Value);
  // 0 of 0 is 0 %, 5 of 20 is 25 %, 20 of 20 is 100 % (the end may report 100 % again).
  ASSERT_GE(Percents.size(), 3u);
  EXPECT_EQ(std::vector<int>(Percents.begin(), Percents.begin() + 3), (std::vector<int>{0, 25, 100}));
  EXPECT_FALSE(ProgressIsBusy()) << "the run ends its progress";

  Progress::State.Aborted = true;
  ASSERT_TRUE(Run8bfFilter(0, B.get(), nullptr, TRect{0, 0, 4, 4}, false, false));
  EXPECT_EQ(Record->ProgressAnswers[1], 0) << "the library hears the cancel";
}

TEST_F(Host8bf, ColourRequestGoesThroughTheHookWithRedAndBlueSwapped) {
  ASSERT_EQ(Init8bfHost(HostFolder, HostFolder), 5);
  const int Pick = IndexOf(QStringLiteral("Pick"));
  TColor Offered = -1;
  Host8bfHooks.PickColour = [&Offered](TColor& C) {
    Offered = C;
    C = RGB(250, 128, 10);
    return true;
  };
  auto B = TestPicture(3, 2);
  ASSERT_TRUE(Run8bfFilter(Pick, B.get(), nullptr, TRect{0, 0, 3, 2}, false, false));
  EXPECT_TRUE(Record->HasPicker);
  EXPECT_EQ(Offered, RGB(0x11, 0x22, 0x33)) << "the request masked to 24 bits";
  EXPECT_EQ(Record->PickerAnswer, -1);
  EXPECT_EQ(Record->PickedColour, 0xFA800Au);
  EXPECT_EQ(PixelAt(*B, 2, 1), RGB(250, 128, 10));

  Host8bfHooks.PickColour = [](TColor& C) {
    C = clWhite;
    return false;
  };
  ASSERT_TRUE(Run8bfFilter(Pick, B.get(), nullptr, TRect{0, 0, 3, 2}, false, false));
  EXPECT_EQ(Record->PickerAnswer, 0);
  EXPECT_EQ(Record->PickedColour, 0xFF112233u) << "left as it was asked";
}

}  // namespace

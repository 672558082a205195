// The bridge's 8bf filters through the stand-in of its host library.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <cfenv>
#include <csignal>

#include "BridgeFixture.h"
#include "companions/bridge/Bridge8bf.h"
#include "fake8bf/FakeBridge8bf.h"

using namespace Bridge;
using namespace BridgeTest;

namespace {

// The stand-in, kept loaded by the test so that what the bridge gave it stays readable.
class Bridge8bf : public ::testing::Test {
 protected:
  void SetUp() override {
    FHandle = dlopen(GW_FAKE_BRIDGE8BF, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(FHandle, nullptr);
    auto Get = reinterpret_cast<TFakeBridge8bfRecord* (*)()>(dlsym(FHandle, "fakeBridge8bfRecord"));
    ASSERT_NE(Get, nullptr);
    Record = Get();
    *Record = TFakeBridge8bfRecord{};
  }
  void TearDown() override {
    if (FHandle) dlclose(FHandle);
  }
  TBridgeFolder Folder;
  TFakeBridge8bfRecord* Record = nullptr;
  TBridge8bf Filters;

  void Load() {
    ASSERT_TRUE(Filters.Load(QStringLiteral(GW_FAKE_BRIDGE8BF), Folder.Folder8bf, QStringLiteral("<none>")));
  }
  int Index(const char* Name) const {
    for (size_t I = 0; I < Filters.Items().size(); ++I)
      if (Filters.Items()[I].Name == QLatin1String(Name)) return int(I);
    return -1;
  }

 private:
  void* FHandle = nullptr;
};

// A mask whose first bytes are 255, 254, 0 and 77, the rest 0.
std::unique_ptr<TBitmap> MaskOf(int W, int H) {
  auto M = std::make_unique<TBitmap>(W, H, TPixelFormat::pf24bit);
  for (int Y = 0; Y < H; ++Y) std::memset(M->ScanLine(Y), 0, size_t(W) * 3);
  const uint8_t First[] = {255, 254, 0, 77};
  for (int X = 0; X < 4 && X < W; ++X) std::memset(M->ScanLine(0) + 3 * X, First[X], 3);
  return M;
}

}  // namespace

TEST_F(Bridge8bf, ListsByCategoryThenNameWithTheNoCategoryText) {
  Folder.AddFilter(QStringLiteral("b"), "Zeta|&Second...");
  Folder.AddFilter(QStringLiteral("a"), "alpha|first:");
  Folder.AddFilter(QStringLiteral("c"), "|Lost");
  Folder.AddFilter(QStringLiteral("d"), "Named|");
  QDir().mkpath(QDir(Folder.Folder8bf).filePath(QStringLiteral("deep")));
  QFile F(QDir(Folder.Folder8bf).filePath(QStringLiteral("deep/e.8bf")));
  ASSERT_TRUE(F.open(QIODevice::WriteOnly));
  F.write("Zeta|Deeper\n");
  F.close();
  Load();
  QStringList Got;
  for (const auto& It : Filters.Items()) Got << It.Category + u'/' + It.Name;
  EXPECT_EQ(Got, (QStringList{"<none>/Lost", "alpha/first", "Named/Named", "Zeta/Deeper", "Zeta/Second"}));
  EXPECT_EQ(Filters.Find(QStringLiteral("Zeta"), QStringLiteral("Deeper")), 3);
  EXPECT_EQ(Filters.Find(QStringLiteral("Zeta"), QStringLiteral("Nothing")), -1);
}

TEST_F(Bridge8bf, AFolderOf350FiltersLists300) {
  for (int I = 0; I < 350; ++I)
    Folder.AddFilter(QStringLiteral("f%1").arg(I, 3, 10, QLatin1Char('0')),
                     QByteArray("Many|Filter ") + QByteArray::number(I));
  Load();
  EXPECT_EQ(Filters.Items().size(), 300u);
  // The first 300 files, in the order of their paths.
  EXPECT_GE(Filters.Find(QStringLiteral("Many"), QStringLiteral("Filter 299")), 0);
  EXPECT_EQ(Filters.Find(QStringLiteral("Many"), QStringLiteral("Filter 300")), -1);
  EXPECT_EQ(Record->Enumerates, 300);
}

TEST_F(Bridge8bf, NothingIsListedWithoutTheLibraryOrTheFolder) {
  Folder.AddFilter(QStringLiteral("invert"), "Colour|Invert");
  EXPECT_FALSE(Filters.Load(QDir(Folder.Root.path()).filePath(QStringLiteral("none.gwl")), Folder.Folder8bf, {}));
  EXPECT_TRUE(Filters.Items().empty());
  EXPECT_FALSE(Filters.Load(QStringLiteral(GW_FAKE_BRIDGE8BF), Folder.Root.filePath(QStringLiteral("missing")), {}));
  // A library without the two exports: a fixture plug-in.
  EXPECT_FALSE(Filters.Load(QStringLiteral(GW_PLUGIN_FIXTURES "/FilterInvert.gwl"), Folder.Folder8bf, {}));
  EXPECT_EQ(Record->Enumerates, 0);
}

TEST_F(Bridge8bf, TheMaskTravelsAsAlphaWith255As254AndComesBack) {
  struct Case {
    const char* Filter;
    bool RGBA;
    bool Mask;
    int Alpha0;     // the first alpha byte the filter read
    int MaskAfter;  // the first mask byte afterwards, -1 without mask
  };
  const Case Cases[] = {
      {"alpha254", true, true, 254, 255},  // 255 reaches the filter as 254; 254 comes back as 255
      {"alpha0", true, true, 254, 0},
      {"invert", true, true, 254, 255},   // the alpha byte read stays
      {"alpha254", false, true, 0, 255},  // without RGBA nothing of the mask goes or comes
      {"alpha254", true, false, 0, -1},   // RGBA asked, no mask: A 0, no mask made
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::string(C.Filter) + (C.RGBA ? " rgba" : "") + (C.Mask ? " mask" : ""));
    Folder.AddFilter(QString::fromLatin1(C.Filter), QByteArray("T|") + C.Filter);
    Load();
    auto Bmp = Picture(6, 3);
    auto Before = Picture(6, 3);
    auto Mask = C.Mask ? MaskOf(6, 3) : std::make_unique<TBitmap>();
    ASSERT_TRUE(Filters.Run(Index(C.Filter), Bmp.get(), Mask.get(), C.RGBA, {}));
    EXPECT_EQ(Record->Rgba, C.RGBA && C.Mask ? 1 : 0);
    EXPECT_EQ(Record->FirstIn[3], C.Alpha0);
    EXPECT_EQ(Record->FirstIn[0], Before->ScanLine(0)[0]);
    if (C.MaskAfter >= 0) {
      const uint8_t* M = Mask->ScanLine(0);
      EXPECT_EQ(M[0], C.MaskAfter);
      EXPECT_EQ(M[1], C.MaskAfter);
      EXPECT_EQ(M[2], C.MaskAfter);
      if (C.RGBA && std::string(C.Filter) == "invert") {
        // 254 and 77 went and came back as they were.
        EXPECT_EQ(M[3], 255);
        EXPECT_EQ(M[9], 77);
      }
    } else {
      EXPECT_TRUE(Mask->Empty());
    }
    const bool Inverts = std::string(C.Filter) == "invert";
    EXPECT_EQ(Bmp->ScanLine(2)[5], Inverts ? 255 - Before->ScanLine(2)[5] : Before->ScanLine(2)[5]);
  }
}

TEST_F(Bridge8bf, TheCallCarriesItsFixedArgumentsAndBuffersOfTheImageSize) {
  Folder.AddFilter(QStringLiteral("invert"), "Colour|Invert");
  Load();
  auto Bmp = Picture(7, 5);
  TBridge8bfHooks Hooks;
  Hooks.Window = 0x4242;
  std::vector<bool> Progress;
  Hooks.Progress = [&](bool Busy) { Progress.push_back(Busy); };
  ASSERT_TRUE(Filters.Run(0, Bmp.get(), nullptr, false, Hooks));
  EXPECT_EQ(Record->Width, 7);
  EXPECT_EQ(Record->Height, 5);
  EXPECT_EQ(Record->RowPixels, 7);
  EXPECT_EQ(Record->OutWidth, 7);
  EXPECT_EQ(Record->OutHeight, 5);
  EXPECT_EQ(Record->Colour1, 0x00FFFFFFu);
  EXPECT_EQ(Record->Colour2, 0u);
  EXPECT_EQ(Record->ZeroArguments, 0);
  EXPECT_EQ(Record->Window, uintptr_t(0x4242));
  EXPECT_TRUE(Record->HasAbort);
  EXPECT_TRUE(Record->HasPicker);
  EXPECT_EQ(QString::fromLocal8Bit(Record->Filter), QDir(Folder.Folder8bf).filePath(QStringLiteral("invert.8bf")));
  // Run inside the filter's folder; back where it was afterwards.
  EXPECT_EQ(QDir(QString::fromLocal8Bit(Record->Folder)).canonicalPath(), QDir(Folder.Folder8bf).canonicalPath());
  EXPECT_NE(QDir::currentPath(), QDir(Folder.Folder8bf).canonicalPath());
  // Busy at 0, not busy at the end; the middle step changes nothing.
  EXPECT_EQ(Progress, (std::vector<bool>{true, false}));
}

TEST_F(Bridge8bf, AFilterThatFailsLeavesImageAndMaskAsTheyWere) {
  Folder.AddFilter(QStringLiteral("refuse"), "Test|Refuse");
  Load();
  auto Bmp = Picture(5, 5);
  auto Before = Picture(5, 5);
  auto Mask = MaskOf(5, 5);
  EXPECT_FALSE(Filters.Run(0, Bmp.get(), Mask.get(), true, {}));
  for (int Y = 0; Y < 5; ++Y) EXPECT_EQ(std::memcmp(Bmp->ScanLine(Y), Before->ScanLine(Y), 15), 0);
  EXPECT_EQ(Mask->ScanLine(0)[0], 255);
  EXPECT_EQ(Mask->ScanLine(0)[9], 77);
  // An index outside the list runs nothing.
  EXPECT_FALSE(Filters.Run(1, Bmp.get(), nullptr, false, {}));
  EXPECT_FALSE(Filters.Run(-1, Bmp.get(), nullptr, false, {}));
  EXPECT_EQ(Record->Executes, 1);
}

TEST_F(Bridge8bf, FloatingPointExceptionsAreMaskedForTheRunOnly) {
  Folder.AddFilter(QStringLiteral("divide"), "Test|Divide");
  Load();
  auto Bmp = Picture(4, 4);
  // A division by zero traps while the exception is enabled; the run masks it.
  feenableexcept(FE_DIVBYZERO);
  const bool Ran = Filters.Run(0, Bmp.get(), nullptr, false, {});
  const int After = fegetexcept();
  fedisableexcept(FE_ALL_EXCEPT);
  feclearexcept(FE_ALL_EXCEPT);
  EXPECT_TRUE(Ran);
  EXPECT_EQ(Record->TrapsDuring, 0);
  EXPECT_EQ(After, FE_DIVBYZERO);
}

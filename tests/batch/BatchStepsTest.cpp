// Every step the batch dialog can make, run by the batch over a small folder of generated
// pictures, against the same record with the same values run the menu's way (RunOnBitmap
// for a command on a layer, RunOnDocument for one on the whole document): the pictures
// written must be byte for byte those the record makes.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>

#include "batch/BatchRun.h"
#include "commands/BatchStepCommands.h"
#include "commands/CommandRegistry.h"
#include "commands/RunOnBitmap.h"
#include "commands/RunOnDocument.h"
#include "commands/TubeCommands.h"
#include "commands/WatermarkCommands.h"
#include "document/MyGraphic.h"
#include "files/BmpCouleurs.h"
#include "files/BmpOE2.h"
#include "files/Pattern.h"
#include "pixel/Filtres24.h"
#include "platform/Arith.h"
#include "platform/ColorReduction.h"
#include "platform/Graphics.h"
#include "support/BitmapTest.h"

namespace {

using namespace gwtest;

constexpr uint32_t Seed = 777;

struct TRow {
  const char* Name;
  std::function<TBatchStep()> Make;
  TBatchColors Colors = TBatchColors::bcMax;
  // The step's pixels may stay as they were (the resolution).
  bool KeepsPixels = false;
};

TBatchStep With(const char* Item, std::initializer_list<std::pair<const char*, double>> Values) {
  TBatchStep S = BatchStep(Item);
  for (const auto& [Name, Value] : Values) EXPECT_TRUE(S.Values.Set(Name, Value)) << Item << " " << Name;
  return S;
}

std::vector<TRow> Rows(const QString& PatternFile) {
  std::vector<TRow> L = {
      {"size in per cent", [] { return With(AutoSizeItem, {{"Unit", 1}, {"Width", 150}, {"Height", 60}}); }},
      {"size fitted", [] { return With(AutoSizeItem, {{"Width", 30}, {"Height", 20}}); }},
      {"size exact, nearest", [] { return With(AutoSizeItem, {{"Width", 33}, {"Height", 17}, {"Proportions", 0}, {"Optimise", 0}}); }},
      {"tones",
       [] {
         return With(AutoTonesItem, {{"Brightness", 20}, {"BrightnessChannel", 1}, {"Contrast", -15}, {"Saturation", 30},
                                     {"SaturationChannel", 5}, {"Gamma", 14}, {"GammaChannel", 2}});
       }},
      {"coloured filter below the menu's least", [] { return With(AutoColourFilterItem, {{"Opacity", 5}, {"Color", clBlue}, {"Invert", 1}}); }},
      {"coloured filter", [] { return With(AutoColourFilterItem, {{"Opacity", 45}, {"Color", clTeal}}); }},
      {"tube", [] { return BatchStep(BatchTubeItem); }},
      {"frame inside", [] { return With(AutoFrameItem, {{"Width", 3}, {"Colour", clRed}}); }},
      {"frame outside", [] { return With(AutoFrameItem, {{"Width", 4}, {"Colour", clLime}, {"Outside", 1}}); }},
      {"canvas", [] { return With(AutoCanvasItem, {{"Width", 60}, {"Height", 50}, {"Position", 2}, {"Colour", clYellow}}); }},
      {"canvas smaller, with a shadow", [] { return With(AutoCanvasItem, {{"Width", 20}, {"Height", 0}, {"Shadow", 1}, {"ShadowWidth", 9}}); }},
      {"canvas's own size and a shadow", [] { return With(AutoCanvasItem, {{"Shadow", 1}}); }},
      {"canvas on a pattern",
       [PatternFile] {
         TBatchStep S = With(AutoCanvasItem, {{"Width", 64}, {"Height", 40}, {"Position", 6}});
         S.Values.SetText("Pattern", PatternFile);
         return S;
       }},
      {"turn clockwise", [] { return BatchRotationStep(0); }},
      {"turn counter-clockwise", [] { return BatchRotationStep(1); }},
      {"half turn", [] { return BatchRotationStep(2); }},
      {"flip top and bottom", [] { return BatchFlipStep(0); }},
      {"flip left and right", [] { return BatchFlipStep(1); }},
      {"resolution", [] { return With(AutoResolutionItem, {{"Resolution", 150}}); }, TBatchColors::bcMax, true},
      {"watermark",
       [] {
         TBatchStep S = BatchStep(BatchWatermarkItem);
         TWatermarkSettings W;
         W.Text = QStringLiteral("Gw <#ne>");
         W.Size = 9;
         W.Outside = false;
         W.Opacity = 70;
         SetWatermarkValues(S.Values, W);
         return S;
       }},
  };
  const std::pair<const char*, TBatchFilter> Filters[] = {
      {"soften", TBatchFilter::Soften},           {"sharpen", TBatchFilter::Sharpen},
      {"blur", TBatchFilter::Blur},               {"relief", TBatchFilter::Relief},
      {"noise", TBatchFilter::Noise},             {"scan lines", TBatchFilter::ScanLines},
      {"inner blur", TBatchFilter::InnerBlur},    {"sharpen edges", TBatchFilter::SharpenEdges},
      {"negative", TBatchFilter::Negative},       {"automatic levels", TBatchFilter::AutoLevels},
      {"automatic contrast", TBatchFilter::AutoContrast}, {"sepia", TBatchFilter::Sepia},
  };
  for (const auto& [Name, F] : Filters) L.push_back({Name, [F = F] { return BatchFilterStep(F); }});
  // The colour counts: no step of the list, the reduction after the last one.
  const std::pair<const char*, TBatchColors> Counts[] = {{"256 colours", TBatchColors::bc256},
                                                         {"16 colours", TBatchColors::bc16},
                                                         {"black and white", TBatchColors::bcMonoDuotone},
                                                         {"black and white dithered", TBatchColors::bcMonoDither}};
  for (const auto& [Name, C] : Counts) L.push_back({Name, {}, C});
  return L;
}

std::unique_ptr<TBitmap> Load(const QString& File, TMyImageLayered* Doc = nullptr) {
  auto B = std::make_unique<TBitmap>();
  OptionsOE.DisableErrorMsg = true;
  QString Name = File;
  if (!LoadBitmapFile(Name, B.get(), QString())) return nullptr;
  if (Doc) ApplyLoadInfo(Doc);
  B->Transparent = false;
  B->SetPixelFormat(TPixelFormat::pf24bit);
  return B;
}

// The record of Step run the menu's way on the picture of Source: on the layer, or on the
// whole document with the picture as its background. Resolution receives the document's.
std::unique_ptr<TBitmap> RunTheMenusWay(const TBatchStep& Step, const QString& Source, const QString& Output,
                                        const TPattern32& Pattern, double& Resolution) {
  const TCommandRecord* R = FindCommand(Step.Item);
  if (!R) return nullptr;
  TMyImageLayered Doc;
  auto B = Load(Source, &Doc);
  if (!B) return nullptr;
  TCommandContext Context;
  Context.FileName = Output;
  Rng::RandSeed = Seed;
  if (R->DocumentRoutine) {
    Doc.AddBackground(B.get(), nullptr, QStringLiteral("#0"));
    TDocumentRun Run;
    Run.Context = Context;
    Run.ReduceColours = [](TBitmap* Bitmap, int Count, int Flags) { ReduceBitmapColors(Bitmap, Count, Flags, nullptr); };
    // The canvas tiles the pattern its step names.
    if (!Step.Values.Text("Pattern").isEmpty()) {
      Run.Pattern = Pattern.Bmp();
      Run.PatternMask = Pattern.Mask()->Empty() ? nullptr : Pattern.Mask();
    }
    RunOnDocument(*R, Step.Values, Doc, Run);
    B->Assign(Doc.Layers()->GetItem(0)->Bitmap());
  } else {
    TBitmapRun Run;
    Run.Context = Context;
    RunOnBitmap(*R, Step.Values, B.get(), nullptr, Run);
  }
  Resolution = Doc.ResolutionX;
  return B;
}

TEST(BatchStepsTest, EveryStepWritesWhatItsRecordMakesFromTheMenu) {
  QTemporaryDir Dir;
  const QString Source = Dir.path() + "/src", Export = Dir.path() + "/out";
  QDir().mkpath(Source);
  QDir().mkpath(Export);
  // Three small pictures of different shapes, and a pattern for the canvas.
  const std::pair<const char*, std::unique_ptr<TBitmap>> Pictures[] = {
      {"a.bmp", TestPicture(37, 23, 1)}, {"b.bmp", TestPicture(24, 30, 2)}, {"c.bmp", TestPicture(45, 16, 3)}};
  QStringList Files;
  OptionsOE.DisableErrorMsg = true;
  for (const auto& [Name, B] : Pictures) {
    TBitmap Copy;
    Copy.Assign(B.get());
    ASSERT_TRUE(SaveBitmapFile(Source + "/" + Name, &Copy));
    Files << Name;
  }
  const QString PatternFile = Dir.path() + "/pattern.bmp";
  {
    auto P = MakeBitmap(7, 5, [](int x, int y) { return RGB(30 * x, 200 - 30 * y, 90); });
    ASSERT_TRUE(SaveBitmapFile(PatternFile, P.get()));
  }
  TPattern32 Pattern;
  ASSERT_TRUE(Pattern.LoadFromFile(PatternFile));

  // The tube step finds the tube registered under its item, as the batch dialog's panel
  // registers the one it loaded.
  auto Tube = std::make_shared<TTubePicture>();
  Tube->Colours.Assign(MakeBitmap(9, 7, [](int x, int y) { return RGB(x * 28, 200 - y * 25, 90); }).get());
  Tube->Mask.Assign(MakeBitmap(9, 7, [](int x, int y) {
                      const int V = (x + y) % 3 == 0 ? 255 : (x + y) % 3 == 1 ? 128 : 0;
                      return RGB(V, V, V);
                    }).get());
  RegisterTube(Tube);
  FreezeRandomize(true);
  const uint32_t OldSeed = Rng::RandSeed;

  for (const TRow& Row : Rows(PatternFile)) {
    SCOPED_TRACE(Row.Name);
    TBatchSettings S;
    S.SourceFolder = Source;
    S.ExportFolder = Export;
    S.Files = Files;
    S.Format = TBatchFormat::bfBmp;
    S.Colors = Row.Colors;
    S.Workers = 1;
    TBatchStep Step;
    if (Row.Make) {
      Step = Row.Make();
      S.Steps = {Step};
    } else {
      ASSERT_TRUE(BatchColorStep(S.Format, S.Colors, Step));
      TBatchStep None;
      EXPECT_FALSE(BatchColorStep(TBatchFormat::bfJpeg, S.Colors, None)) << "a JPEG keeps its colours";
    }
    ASSERT_NE(FindCommand(Step.Item), nullptr) << "a registered record: " << Step.Item.toStdString();
    QDir(Export).removeRecursively();
    QDir().mkpath(Export);

    Rng::RandSeed = Seed;
    TBatchControl Control;
    const TBatchReport Report = RunBatch(S, Control);
    ASSERT_EQ(Report.DoneNames(), Files);

    for (const QString& Name : Files) {
      SCOPED_TRACE(Name.toStdString());
      const QString Output = QDir::cleanPath(Export + "/" + Name);
      TMyImageLayered WrittenDoc;
      auto Written = Load(Output, &WrittenDoc);
      ASSERT_TRUE(Written);
      double Resolution = 0;
      auto Expected = RunTheMenusWay(Step, Source + "/" + Name, Output, Pattern, Resolution);
      ASSERT_TRUE(Expected);
      EXPECT_TRUE(SameBitmaps(*Expected, *Written));
      auto Original = Load(Source + "/" + Name);
      if (Row.KeepsPixels) {
        EXPECT_TRUE(SameBitmaps(*Original, *Written));
        EXPECT_NEAR(WrittenDoc.ResolutionX, Resolution, 0.05) << "the resolution the record gave is saved";
        EXPECT_NEAR(Resolution, 150, 0.05);
      } else {
        EXPECT_FALSE(SameBitmaps(*Original, *Written)) << "the step changed the picture";
      }
    }
  }
  Rng::RandSeed = OldSeed;
  UnregisterCommand(QString::fromLatin1(BatchTubeItem));
}

// A chain of several steps runs them in the list's order: a frame painted before the size
// changes is resampled with the picture, one painted after is whole.
TEST(BatchStepsTest, TheStepsRunInTheListsOrder) {
  auto Picture = TestPicture(30, 12, 4);
  const TBatchStep Frame = [] {
    TBatchStep S = BatchStep(AutoFrameItem);
    S.Values.Set("Width", 2);
    S.Values.Set("Colour", clRed);
    return S;
  }();
  const TBatchStep Size = [] {
    TBatchStep S = BatchStep(AutoSizeItem);
    S.Values.Set("Width", 20);
    S.Values.Set("Height", 20);
    S.Values.Set("Proportions", 0);
    return S;
  }();
  TBatchSettings A, B;
  A.Steps = {Frame, Size};
  B.Steps = {Size, Frame};
  auto PA = Copy(*Picture), PB = Copy(*Picture);
  ASSERT_TRUE(RunBatchSteps(A, PA.get(), nullptr, QString(), {}));
  ASSERT_TRUE(RunBatchSteps(B, PB.get(), nullptr, QString(), {}));
  EXPECT_EQ(PA->Width(), 20);
  EXPECT_EQ(PB->Width(), 20);
  EXPECT_FALSE(SameBitmaps(*PA, *PB));
  // The frame painted last lies whole along the edges.
  for (int i = 0; i < 20; ++i)
    for (const TPoint P : {TPoint(i, 0), TPoint(i, 19), TPoint(0, i), TPoint(19, i), TPoint(i, 1), TPoint(1, i)})
      ASSERT_EQ(PixelAt(*PB, P.X, P.Y), clRed) << P.X << "," << P.Y;
  EXPECT_NE(PixelAt(*PB, 2, 2), clRed);
  EXPECT_NE(PixelAt(*PA, 2, 9), PixelAt(*PB, 2, 9));
}

// A new step is a record registered by its name: the batch runs it as the menu's way does,
// byte for byte, with the values the step holds.
TEST(BatchStepsTest, ANewStepIsARecordRegisteredByName) {
  TCommandRecord Record{"MenuTestBatchEclaircir", QStringLiteral("Eclaircir"), TModifInfo::miFiltre,
                        {Param("Amount", 1, 100, 30, QStringLiteral("Quantité : %d"))},
                        [](const TCommandPass& P) {
                          const int A = P.IntValue("Amount");
                          BrightnessRGB(P.Bitmap, A, A / 2, 0, P.Rect);
                        }};
  const QString Item = QString::fromLatin1(Record.Item);
  QTemporaryDir Dir;
  const QString Source = Dir.path() + "/src", Export = Dir.path() + "/out";
  QDir().mkpath(Source);
  QDir().mkpath(Export);
  OptionsOE.DisableErrorMsg = true;
  ASSERT_TRUE(SaveBitmapFile(Source + "/a.bmp", TestPicture(21, 13, 5).get()));
  TBatchSettings S;
  S.SourceFolder = Source;
  S.ExportFolder = Export;
  S.Files = {QStringLiteral("a.bmp")};
  S.Format = TBatchFormat::bfBmp;
  S.Workers = 1;
  ASSERT_EQ(FindCommand(Item), nullptr);
  RegisterCommand(std::shared_ptr<const TCommandRecord>(&Record, [](const TCommandRecord*) {}));
  TBatchStep Step = BatchStep(Record.Item);
  EXPECT_EQ(Step.Values.GetInt("Amount"), 30) << "the step starts from the record's defaults";
  ASSERT_TRUE(Step.Values.Set("Amount", 45));
  S.Steps = {Step};
  TBatchControl Control;
  const TBatchReport Report = RunBatch(S, Control);
  EXPECT_EQ(Report.DoneNames(), S.Files);
  auto Written = Load(Export + "/a.bmp");
  double Resolution = 0;
  auto Expected = RunTheMenusWay(Step, Source + "/a.bmp", Export + "/a.bmp", TPattern32(), Resolution);
  UnregisterCommand(Item);
  ASSERT_TRUE(Written && Expected);
  EXPECT_TRUE(SameBitmaps(*Expected, *Written));
  EXPECT_FALSE(SameBitmaps(*Load(Source + "/a.bmp"), *Written)) << "the step changed the picture";
}

// A step whose record is not registered is a failure of the file, not a silent skip.
TEST(BatchStepsTest, AStepOfNoRecordFailsTheFile) {
  TBatchSettings S;
  S.Steps = {TBatchStep{QStringLiteral("NoSuchCommand"), {}}};
  auto Picture = TestPicture(10, 10, 1);
  EXPECT_THROW(RunBatchSteps(S, Picture.get(), nullptr, QString(), {}), std::runtime_error);
}

}  // namespace

// Every step the batch dialog can make, run by the batch over a small folder of generated
// pictures, against the same record with the same values run the menu's way (RunOnBitmap
// for a command on a layer, RunOnDocument for one on the whole document): the pictures
// written must be byte for byte those the record makes.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <atomic>
#include <functional>

#include "batch/BatchRun.h"
#include "commands/BatchStepCommands.h"
#include "commands/CommandRegistry.h"
#include "commands/Noise.h"
#include "commands/ParamBinder.h"
#include "commands/RunOnBitmap.h"
#include "commands/RunOnDocument.h"
#include "commands/TubeCommands.h"
#include "commands/WatermarkCommands.h"
#include "controls/Spin2.h"
#include "document/MyGraphic.h"
#include "files/BmpCouleurs.h"
#include "files/BmpOE2.h"
#include "files/Pattern.h"
#include "pixel/Filtres24.h"
#include "pixel/ImgUtils24.h"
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
  // The filter page's boxes: the menu's own records, the noise at 15 % uniform.
  const std::pair<const char*, const char*> Filters[] = {
      {"soften", "MenuFiltreAdoucir"},          {"sharpen", "MenuFiltreDurcir"},
      {"blur", "MenuFiltreFlou"},               {"relief", "MenuFiltreRelief2"},
      {"scan lines", "MenuLignes1"},            {"inner blur", "MenuFiltreFlouInt"},
      {"sharpen edges", "MenuFiltreContoursNet"}, {"negative", "MenuReglageNegatif"},
      {"automatic levels", AutoLevelsItem},     {"automatic contrast", AutoContrastItem},
      {"sepia", "MenuFiltreTeinteSepia"},
  };
  for (const auto& [Name, Item] : Filters) L.push_back({Name, [Item = Item] { return BatchStep(Item); }});
  L.push_back({"noise", [] { return With(NoizeRecord.Item, {{"Amount", 15}, {"Uniform", 1}}); }});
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

// Records a test registers at run time, as new steps: a filter, a whole-document step that
// widens the picture (declaring the size it makes) and a filter that draws random numbers
// (declaring so). Each records whether its routine ran.
struct TNewRecords {
  std::atomic<int> Runs{0};
  TCommandRecord Brighten{"MenuTestBatchEclaircir", QStringLiteral("Eclaircir"), TModifInfo::miFiltre,
                          {Param("Amount", 1, 100, 30, QStringLiteral("Quantité : %d"))},
                          [this](const TCommandPass& P) {
                            ++Runs;
                            const int A = P.IntValue("Amount");
                            BrightnessRGB(P.Bitmap, A, A / 2, 0, P.Rect);
                          }};
  TCommandRecord Widen{"MenuTestBatchElargir", QStringLiteral("Elargir"), TModifInfo::miBkgAll,
                       {Param("Scale", 10, 1000000, 200, QStringLiteral("Largeur : %d %%"))}};
  TCommandRecord Grain{"MenuTestBatchGrain", QStringLiteral("Grain"), TModifInfo::miFiltre,
                       {Param("Amount", 1, 150, 40, QStringLiteral("Quantité : %d"))},
                       [this](const TCommandPass& P) {
                         ++Runs;
                         AddNoise(P.Bitmap, P.IntValue("Amount"), P.Rect);
                       }};
  TNewRecords() {
    Widen.MaskKind = -1;
    Widen.DocumentRoutine = [this](const TDocumentPass& P) {
      ++Runs;
      TBitmap* B = P.Background();
      ResizeBitmap24(int(int64_t(B->Width()) * P.IntValue("Scale") / 100), B->Height(),
                     uint8_t(TStretchMode::smNearest), B);
    };
    Widen.SizeFor = [](const TCommandValues& V, int W, int H, int& NewW, int& NewH) {
      NewW = int(int64_t(W) * V.GetInt("Scale") / 100);
      NewH = H;
    };
    Grain.DrawsRandom = true;
    for (const TCommandRecord* R : {&Brighten, &Widen, &Grain})
      RegisterCommand(std::shared_ptr<const TCommandRecord>(R, [](const TCommandRecord*) {}));
  }
  ~TNewRecords() {
    for (const TCommandRecord* R : {&Brighten, &Widen, &Grain}) UnregisterCommand(QString::fromLatin1(R->Item));
  }
};

// The page of a step, built from its record as the batch dialog binds its pages: a spin box
// for each of its values, showing the record's default, set to the values typed.
TBatchStep StepFromPage(const TCommandRecord& Record, const std::vector<std::pair<const char*, int>>& Typed) {
  QWidget Page;
  TParamBinder Binder(Record);
  for (int i = 0; i < int(Record.Params.size()); ++i) {
    auto* Spin = new TSpinEdit2(&Page);
    EXPECT_TRUE(Binder.BindAt(i, Spin));
    EXPECT_EQ(Spin->Value(), int(Record.Params[size_t(i)].Default)) << "the page shows the record's default";
  }
  for (const auto& [Name, Value] : Typed) {
    auto* Spin = static_cast<TSpinEdit2*>(Binder.Control(Name));
    EXPECT_NE(Spin, nullptr) << Name;
    if (Spin) Spin->SetValue(Value);
  }
  return TBatchStep{QString::fromLatin1(Record.Item), Binder.Values()};
}

// A folder of pictures to run steps over: two alike and one other, in bitmaps.
struct TNewStepFolder {
  QTemporaryDir Dir;
  QString Source = Dir.path() + "/src", Export = Dir.path() + "/out";
  QStringList Files = {QStringLiteral("a.bmp"), QStringLiteral("b.bmp"), QStringLiteral("c.bmp")};
  TNewStepFolder() {
    QDir().mkpath(Source);
    QDir().mkpath(Export);
    OptionsOE.DisableErrorMsg = true;
    EXPECT_TRUE(SaveBitmapFile(Source + "/a.bmp", TestPicture(21, 13, 5).get()));
    EXPECT_TRUE(SaveBitmapFile(Source + "/b.bmp", TestPicture(21, 13, 5).get()));
    EXPECT_TRUE(SaveBitmapFile(Source + "/c.bmp", TestPicture(17, 19, 6).get()));
  }
  TBatchReport Run(const TBatchStep& Step, int Workers) {
    QDir(Export).removeRecursively();
    QDir().mkpath(Export);
    TBatchSettings S;
    S.SourceFolder = Source;
    S.ExportFolder = Export;
    S.Files = Files;
    S.Format = TBatchFormat::bfBmp;
    S.Workers = Workers;
    S.Steps = {Step};
    Rng::RandSeed = Seed;
    TBatchControl Control;
    return RunBatch(S, Control);
  }
};

// A new step is a record registered by its name, its page built from the record: the batch
// runs it as the menu's way does, byte for byte, with the values its page gives, on one
// worker or several. A step that resizes gives the size it declares; one that draws random
// numbers draws the same for every file from the same seed, and leaves the seed as it was.
TEST(BatchStepsTest, ANewStepIsARecordRegisteredByName) {
  FreezeRandomize(true);
  const uint32_t OldSeed = Rng::RandSeed;
  TNewRecords New;
  struct TCase {
    const char* Name;
    const TCommandRecord& Record;
    std::vector<std::pair<const char*, int>> Typed;
    const char* Value;
    int Expected;
    // The picture's width after the step, of a width of 21.
    int Width;
  } Cases[] = {
      {"a filter", New.Brighten, {{"Amount", 45}}, "Amount", 45, 21},
      {"a step that resizes", New.Widen, {{"Scale", 300}}, "Scale", 300, 63},
      {"a step that draws random numbers", New.Grain, {{"Amount", 90}}, "Amount", 90, 21},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const TBatchStep Step = StepFromPage(C.Record, C.Typed);
    EXPECT_EQ(Step.Values.GetInt(C.Value), C.Expected) << "the page's value reaches the step";
    for (const int Workers : {1, 3}) {
      SCOPED_TRACE(Workers);
      TNewStepFolder F;
      New.Runs = 0;
      const TBatchReport Report = F.Run(Step, Workers);
      EXPECT_EQ(Report.DoneNames(), F.Files);
      EXPECT_EQ(New.Runs.load(), 3);
      EXPECT_EQ(Rng::RandSeed, Seed) << "the seed is as the run found it";
      for (const QString& Name : F.Files) {
        SCOPED_TRACE(Name.toStdString());
        auto Written = Load(F.Export + "/" + Name);
        double Resolution = 0;
        auto Expected = RunTheMenusWay(Step, F.Source + "/" + Name, F.Export + "/" + Name, TPattern32(), Resolution);
        ASSERT_TRUE(Written && Expected);
        EXPECT_TRUE(SameBitmaps(*Expected, *Written));
        EXPECT_FALSE(SameBitmaps(*Load(F.Source + "/" + Name), *Written)) << "the step changed the picture";
      }
      auto A = Load(F.Export + "/a.bmp"), B = Load(F.Export + "/b.bmp");
      ASSERT_TRUE(A && B);
      EXPECT_EQ(A->Width(), C.Width);
      EXPECT_EQ(A->Height(), 13);
      EXPECT_TRUE(SameBitmaps(*A, *B)) << "the same picture comes out the same";
    }
  }
  Rng::RandSeed = OldSeed;
}

// The size a step declares is checked before the step makes it: a picture too large fails
// its file, the step never run; up to the largest side, the picture is made.
TEST(BatchStepsTest, ANewStepsDeclaredSizeIsCheckedBeforeItRuns) {
  TNewRecords New;
  const struct {
    int Scale;
    int Width;  // 0: the file fails
  } Cases[] = {{300, 63}, {476191, 100000}, {476196, 0}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Scale);
    TNewStepFolder F;
    F.Files = {QStringLiteral("a.bmp")};
    New.Runs = 0;
    const TBatchReport Report = F.Run(StepFromPage(New.Widen, {{"Scale", C.Scale}}), 1);
    if (C.Width == 0) {
      ASSERT_EQ(Report.FailedNames(), F.Files);
      EXPECT_EQ(New.Runs.load(), 0) << "nothing was made";
      EXPECT_TRUE(Report.Files[0].Reason.contains(QStringLiteral("out of range"))) << Report.Files[0].Reason.toStdString();
      EXPECT_FALSE(QFile::exists(F.Export + "/a.bmp"));
    } else {
      ASSERT_EQ(Report.DoneNames(), F.Files);
      auto Written = Load(F.Export + "/a.bmp");
      ASSERT_TRUE(Written);
      EXPECT_EQ(Written->Width(), C.Width);
    }
  }
}

// What the declaration of random draws guards: the same record undeclared draws on from
// where the file before it stopped, so two alike pictures come out different.
TEST(BatchStepsTest, AStepThatDrawsUndeclaredGivesAlikeFilesDifferentDraws) {
  FreezeRandomize(true);
  const uint32_t OldSeed = Rng::RandSeed;
  TNewRecords New;
  const TBatchStep Step = StepFromPage(New.Grain, {});
  for (const bool Declared : {true, false}) {
    SCOPED_TRACE(Declared);
    New.Grain.DrawsRandom = Declared;
    TNewStepFolder F;
    ASSERT_EQ(F.Run(Step, 1).DoneNames(), F.Files);
    auto A = Load(F.Export + "/a.bmp"), B = Load(F.Export + "/b.bmp");
    ASSERT_TRUE(A && B);
    EXPECT_EQ(bool(SameBitmaps(*A, *B)), Declared);
  }
  Rng::RandSeed = OldSeed;
}

// A step whose record is not registered is a failure of the file, not a silent skip.
TEST(BatchStepsTest, AStepOfNoRecordFailsTheFile) {
  TBatchSettings S;
  S.Steps = {TBatchStep{QStringLiteral("NoSuchCommand"), {}}};
  auto Picture = TestPicture(10, 10, 1);
  EXPECT_THROW(RunBatchSteps(S, Picture.get(), nullptr, QString(), {}), std::runtime_error);
}

}  // namespace

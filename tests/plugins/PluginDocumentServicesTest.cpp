// The plug-in services on a document with no window: a workspace of the test's own, no
// main services installed. Each call is made through the host record as a plug-in gets
// it, and its effect read on the document: its layers, its selection, its undo step, its
// name and saved state, the workspace's documents. A call with no document, or on a
// rectangle off the current layer, refuses and changes nothing. A filter plug-in runs
// through the command runner on the workspace with undo and redo, on the document the
// run's pass works on.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "RecordingPluginHost.h"
#include "commands/CommandRunner.h"
#include "controls/MainServices.h"
#include "document/Document.h"
#include "document/MyGraphic.h"
#include "document/Undo.h"
#include "document/Workspace.h"
#include "plugins/PluginHost.h"
#include "plugins/PluginRecord.h"
#include "plugins/PluginServices.h"
#include "support/BitmapTest.h"

using namespace gwtest;

namespace {

const QString Fixtures = QStringLiteral(GW_PLUGIN_FIXTURES);

TPluginItem ItemOf(const char* Name) {
  QString Why;
  auto L = TPluginLibrary::Bind(Fixtures + u'/' + QString::fromLatin1(Name) + QStringLiteral(".gwl"),
                                QStringLiteral("EN"), QStringLiteral("English"), &Why);
  EXPECT_TRUE(L) << Name << ": " << Why.toStdString();
  // A failed EXPECT_TRUE does not end the function, so a null library is caught again here and
  // gives an empty item.
  return L ? L->Describe() : TPluginItem{};
}

// Pixel (x, y) has red 10 x, green 20 y, blue 7.
TColor Was(int X, int Y) { return RGB(10 * X, 20 * Y, 7); }
std::unique_ptr<TBitmap> Picture(int W, int H) { return MakeBitmap(W, H, Was); }

// Points into the text of S and is valid as long as S lives. A temporary passed in a call lasts
// until that call is over, but the pointer must not be kept.
const GwChar* Text(const QString& S) { return reinterpret_cast<const GwChar*>(S.utf16()); }

// A workspace with one document (a picture of Width x Height, 8 x 6 unless told, as its
// background, active) and the record of a level-4 plug-in filled for it; nothing shows it.
struct TWindowless {
  const int Width, Height;
  TWorkspace Work;
  // Members are set up in the order they are declared: the document needs Work, and Img needs the
  // document. Moving these lines would bind a reference to something not yet made.
  TDocument& D = *Work.NewDocument(10);
  TMyImageLayered& Img = *D.Image();
  TRecordingPluginHost Shown;
  TPluginEnvironment Env;
  GwPluginHostRecord R{};
  // Room for a bitmap of 64 x 64 at three bytes a pixel, 12288 bytes. Bmp does not check its size
  // against this.
  std::vector<uint8_t> Pixels = std::vector<uint8_t>(64 * 64 * 3);

  // Leaves the record unfilled: a test first brings the document into the state it wants and then
  // calls Fill.
  explicit TWindowless(int W = 8, int H = 6) : Width(W), Height(H) {
    Img.AddBackground(Picture(W, H).get(), nullptr, QStringLiteral("#0"));
    Work.SetActive(&D);
    Env.Workspace = &Work;
    Env.DocumentHost = &Shown;
  }
  void Fill() { FillHostRecord(&R, 4, Env); }
  // A plug-in's bitmap of W x H, every byte Value.
  GwBitmap Bmp(int W, int H, uint8_t Value) {
    // The bitmaps share one block of memory, so a second call overwrites the pixels of the first.
    // Tests that need a pattern write it into Pixels after this call.
    std::fill(Pixels.begin(), Pixels.end(), Value);
    // Rows follow each other without padding: a width of 4 gives 12 bytes a row.
    return GwBitmap{W, H, 24, W * 3, Pixels.data()};
  }
  // A green layer of 4 x 3 at (2, 1) with a mask of grey 128, made current.
  TLayerItem* AddMaskedLayer() {
    auto Green = SolidBitmap(4, 3, RGB(0, 200, 0));
    auto Mask = SolidBitmap(4, 3, RGB(128, 128, 128));
    // AddLayer gives the index of the new layer, which is then made current, so that the services
    // work on it and not on the background.
    Img.SetLayerIndex(Img.AddLayer(Green.get(), Mask.get(), TPoint{2, 1}, 100, QStringLiteral("#1")));
    return Img.CurrentLayer();
  }
  // Sets the fields directly and tells the host nothing, so the calls recorded in Shown come from
  // the services alone.
  void Select(TMyShape Shape, const TRect& Rect) {
    D.Selection.Visible = true;
    D.Selection.Shape = Shape;
    D.Selection.Rect = Rect;
  }
  // The step keeps the picture as it is at this moment, so it has to come before the change that
  // undo should take back.
  void Step() { D.PrepareUndo(TModifInfo::miFiltre, QStringLiteral("Plug-in"), {}); }
  void Blacken() {
    TDocument::BackgroundOf(&Img)->Canvas()->Brush.Color = clBlack;
    TDocument::BackgroundOf(&Img)->Canvas()->FillRect(TRect{0, 0, Width, Height});
  }
  // Compares with a picture made anew, so it holds for the background the constructor put in and
  // at its first size.
  bool BackgroundAsItWas() const { return BitmapDigest(*TDocument::BackgroundOf(&Img)) == BitmapDigest(*Picture(Width, Height)); }
};

// The answers are turned into text so that one table can hold calls that return numbers,
// rectangles or nothing.
QString Answer(int64_t V) { return QString::number(V); }
QString Answer(const GwRect& V) {
  return QStringLiteral("%1,%2,%3,%4").arg(V.Left).arg(V.Top).arg(V.Right).arg(V.Bottom);
}

struct TServiceCase {
  const char* What;
  // Runs before the record is filled and may be null when the new document will do as it is.
  std::function<void(TWindowless&)> Before;
  std::function<QString(TWindowless&)> Call;
  QString Answer;
  // Runs after the call, on the same workspace, and checks what the call changed and what it had
  // to leave alone.
  std::function<void(TWindowless&)> Effect;
};

}  // namespace

TEST(PluginDocumentServices, EachCallChangesTheWorkspacesActiveDocument) {
  const TServiceCase Cases[] = {
      {"SetLayerBitmap paints the current layer only",
       [](TWindowless& W) { W.AddMaskedLayer(); },
       [](TWindowless& W) {
         GwBitmap B = W.Bmp(4, 3, 0x40);
         return Answer(W.R.SetLayerBitmap(&B));
       },
       Answer(GW_TRUE),
       [](TWindowless& W) {
         // Coordinates are those of the layer: (3, 2) is the last pixel of its 4 x 3, so the
         // bitmap must have been copied to the end.
         EXPECT_EQ(GetBitmapPixel(*W.Img.CurrentLayer()->Bitmap(), 3, 2), RGB(0x40, 0x40, 0x40));
         EXPECT_TRUE(W.BackgroundAsItWas());
         EXPECT_TRUE(W.Shown.Calls.contains(QStringLiteral("Refresh")));
       }},
      {"SetLayerMask takes the mask in alpha form",
       [](TWindowless& W) { W.AddMaskedLayer(); },
       [](TWindowless& W) {
         // The document's mask counts the other way round: 255 from the plug-in is stored as 0, so
         // the pixel expected below is black.
         GwBitmap B = W.Bmp(4, 3, 255);  // opaque
         return Answer(W.R.SetLayerMask(&B));
       },
       Answer(GW_TRUE),
       [](TWindowless& W) { EXPECT_EQ(GetBitmapPixel(*W.Img.CurrentLayer()->Mask(), 1, 1), RGB(0, 0, 0)); }},
      {"GetLayerRect and GetLayerPos tell the current layer's place",
       [](TWindowless& W) { W.AddMaskedLayer(); },
       [](TWindowless& W) { return Answer(W.R.GetLayerRect()) + u' ' + Answer(W.R.GetLayerPos().Y); },
       QStringLiteral("2,1,6,4 1"),
       [](TWindowless& W) { EXPECT_EQ(W.Img.LayerIndex(), 1); }},
      {"SetSelBitmap keeps its change inside an elliptic selection through the undo step",
       [](TWindowless& W) {
         W.Select(TMyShape::ssEllipse, TRect{0, 0, 8, 6});
         W.Step();
       },
       [](TWindowless& W) {
         GwBitmap B = W.Bmp(8, 6, 0);
         return Answer(W.R.SetSelBitmap(&B, 1));  // a sharp edge
       },
       Answer(GW_TRUE),
       [](TWindowless& W) {
         EXPECT_EQ(GetBitmapPixel(*TDocument::BackgroundOf(&W.Img), 4, 3), clBlack) << "the centre lies inside";
         EXPECT_EQ(GetBitmapPixel(*TDocument::BackgroundOf(&W.Img), 7, 5), Was(7, 5)) << "a corner lies outside";
         // The call has to work with the step prepared beforehand; a step of its own would make
         // the count 2.
         EXPECT_EQ(W.D.UndoList().Count(), 1);
       }},
      {"SetSelMask traces a selection of its own and shows it",
       [](TWindowless& W) { W.Select(TMyShape::ssEllipse, TRect{0, 0, 2, 2}); },
       [](TWindowless& W) {
         GwBitmap B = W.Bmp(8, 6, 0);
         // Paints a white block over columns 2 to 5 and rows 1 to 3 of the black mask; the first
         // pixel lies at byte (1 x 8 + 2) x 3 = 30. Right and bottom edges are exclusive, so the
         // selection expected is 2, 1, 6, 4.
         for (int Y = 1; Y < 4; ++Y)
           for (int X = 2; X < 6; ++X) std::fill_n(W.Pixels.data() + (Y * 8 + X) * 3, 3, uint8_t(255));
         return Answer(W.R.SetSelMask(&B, 0));
       },
       Answer(GW_TRUE),
       [](TWindowless& W) {
         EXPECT_TRUE(W.D.Selection.Visible);
         EXPECT_FALSE(W.D.Selection.Inverted);
         EXPECT_EQ(W.D.Selection.Shape, TMyShape::ssBitmap);
         EXPECT_EQ(W.D.Selection.Rect, (TRect{2, 1, 6, 4}));
         // Index 0 means that hiding came before any other notice: the old outline has to go from
         // the screen before the selection is replaced.
         EXPECT_EQ(W.Shown.Calls.indexOf(QStringLiteral("HideSelection")), 0);
         EXPECT_TRUE(W.BackgroundAsItWas());
       }},
      {"GetSelShape tells the shown selection's shape",
       [](TWindowless& W) { W.Select(TMyShape::ssEllipse, TRect{1, 1, 5, 4}); },
       [](TWindowless& W) { return Answer(W.R.GetSelShape(nullptr, 0)); }, QStringLiteral("-2"),
       [](TWindowless& W) { EXPECT_TRUE(W.BackgroundAsItWas()); }},
      {"ResetUnodArea leaves a step that no run of the plug-in prepared",
       [](TWindowless& W) {
         // The step is taken from the whole picture and the blackening comes after it, so that the
         // undo below shows how much of the layer the step kept.
         W.Step();
         W.Blacken();
       },
       [](TWindowless& W) { return Answer(W.R.ResetUnodArea(GwRect{-5, -5, 2, 2})); }, QStringLiteral("0,0,0,0"),
       [](TWindowless& W) {
         ASSERT_NE(W.D.Undo(), nullptr);
         EXPECT_TRUE(W.BackgroundAsItWas()) << "the step kept the whole layer";
       }},
      {"FadeImage mixes the layer with the undo step's snapshot",
       [](TWindowless& W) {
         W.Step();
         // The layer is black and the snapshot has (50, 60, 7) at (5, 3), so a fade of 50 gives
         // half of each: 25, 30 and 3.5, which is expected rounded up to 4.
         W.Blacken();
       },
       [](TWindowless& W) { return Answer(W.R.FadeImage(50)); }, Answer(GW_TRUE),
       [](TWindowless& W) { EXPECT_EQ(GetBitmapPixel(*TDocument::BackgroundOf(&W.Img), 5, 3), RGB(25, 30, 4)); }},
      {"SetImage on one layer gives the background the plug-in's size",
       nullptr,
       [](TWindowless& W) {
         GwBitmap B = W.Bmp(10, 7, 0x10);
         return Answer(W.R.SetImage(&B));
       },
       Answer(GW_TRUE),
       [](TWindowless& W) {
         // An ASSERT, because the pixel read below at (9, 6) lies outside the old picture of 8 x 6
         // if the size did not change.
         ASSERT_EQ(TDocument::BackgroundOf(&W.Img)->Width(), 10);
         EXPECT_EQ(TDocument::BackgroundOf(&W.Img)->Height(), 7);
         EXPECT_EQ(GetBitmapPixel(*TDocument::BackgroundOf(&W.Img), 9, 6), RGB(0x10, 0x10, 0x10));
       }},
      {"SetColorCount sets the document's colours",
       nullptr, [](TWindowless& W) { return Answer(W.R.SetColorCount(16)); }, QStringLiteral("16"),
       [](TWindowless& W) {
         EXPECT_EQ(W.D.ColorCount(), 16);
         EXPECT_EQ(W.R.GetImageType(), 1);
       }},
      {"SetImageDPI sets the horizontal resolution",
       nullptr, [](TWindowless& W) { return Answer(W.R.SetImageDPI(300000)); }, QStringLiteral("300000"),
       [](TWindowless& W) { EXPECT_DOUBLE_EQ(W.Img.ResolutionX, 300.0); }},
      {"DrawOutline strokes the layer's border without a selection",
       nullptr, [](TWindowless& W) { return Answer(W.R.DrawOutline(1, 0x0000FF, GW_FALSE)); }, Answer(GW_TRUE),
       [](TWindowless& W) {
         // The colour 0x0000FF has red in its lowest byte. Two opposite corners show that the line
         // runs along the outer edge, and (3, 3) that the inside is not filled.
         EXPECT_EQ(GetBitmapPixel(*TDocument::BackgroundOf(&W.Img), 0, 0), RGB(255, 0, 0));
         EXPECT_EQ(GetBitmapPixel(*TDocument::BackgroundOf(&W.Img), 7, 5), RGB(255, 0, 0));
         EXPECT_EQ(GetBitmapPixel(*TDocument::BackgroundOf(&W.Img), 3, 3), Was(3, 3));
       }},
      {"DisableLayersPainting sets the image's flag",
       nullptr,
       [](TWindowless& W) {
         W.R.DisableLayersPainting(GW_TRUE);
         return QString();
       },
       QString(), [](TWindowless& W) { EXPECT_TRUE(W.Img.DisableLayersPainting); }},
      {"ResetSaveMenu counts the document as saved",
       nullptr,
       [](TWindowless& W) {
         // A new document counts as changed. Without this check the one after the call could pass
         // even if the call did nothing.
         EXPECT_TRUE(W.D.Modified());
         W.R.ResetSaveMenu();
         return QString();
       },
       QString(),
       [](TWindowless& W) {
         EXPECT_FALSE(W.D.Modified());
         // The whole list is compared, so an extra notice to the host would fail as well as a
         // missing one.
         EXPECT_EQ(W.Shown.Calls, QStringList{QStringLiteral("StepsChanged")});
       }},
      {"SetImgFileName renames the document",
       nullptr, [](TWindowless& W) { return Answer(W.R.SetImgFileName(Text(QStringLiteral("/pictures/new.png")))); },
       Answer(GW_TRUE),
       [](TWindowless& W) {
         EXPECT_EQ(W.D.FileName(), QStringLiteral("/pictures/new.png"));
         EXPECT_EQ(W.Shown.Calls,
                   (QStringList{QStringLiteral("Rename /pictures/new.png"), QStringLiteral("InfoChanged")}));
         // One place more than the 31 told to the call, which leaves room for the closing zero.
         GwChar Buf[32];
         W.R.GetImgFileName(Buf, 31);
         EXPECT_EQ(PluginText(Buf, 32), QStringLiteral("/pictures/new.png"));
       }},
      {"NewImage adds an active document to the workspace",
       nullptr,
       [](TWindowless& W) {
         GwBitmap B = W.Bmp(5, 4, 0x80);
         return Answer(W.R.NewImage(&B, Text(QStringLiteral("made.png")), 0, 16, GW_COLOR_NONE));
       },
       Answer(GW_TRUE),
       [](TWindowless& W) {
         ASSERT_EQ(W.Work.Count(), 2);
         TDocument* New = W.Work.Active();
         // The new document has to become the active one; otherwise the checks below would read
         // the first document.
         ASSERT_NE(New, &W.D);
         EXPECT_EQ(New->Background()->Width(), 5);
         EXPECT_EQ(GetBitmapPixel(*New->Background(), 4, 3), RGB(0x80, 0x80, 0x80));
         EXPECT_EQ(New->ColorCount(), 16);
         EXPECT_EQ(New->FileName(), QStringLiteral("made.png"));
         EXPECT_EQ(New->SourceType, TImageSourceType::srcImport);
         EXPECT_TRUE(W.BackgroundAsItWas());
         // The services follow the active document.
         EXPECT_EQ(W.R.GetColorCount(), 16);
       }},
      {"BeginAction and EndAction enter and leave the busy state",
       nullptr,
       [](TWindowless& W) {
         W.R.BeginAction(Text(QStringLiteral("Working")), 1);
         // Read between the two calls, since after EndAction the count is back at 0 and would not
         // show that the busy state was entered.
         const int Busy = W.Shown.Busy;
         W.R.EndAction();
         return Answer(Busy);
       },
       QStringLiteral("1"),
       [](TWindowless& W) {
         EXPECT_EQ(W.Shown.Busy, 0);
         EXPECT_EQ(W.Shown.Calls, (QStringList{QStringLiteral("BeginBusy Working 1"), QStringLiteral("EndBusy")}));
       }},
  };
  ASSERT_EQ(MainServices(), nullptr) << "no window: the services reach nothing but the workspace";
  for (const TServiceCase& C : Cases) {
    SCOPED_TRACE(C.What);
    // Made anew for each case, so that no layer, selection, undo step or recorded call carries
    // over to the next.
    TWindowless W;
    if (C.Before) C.Before(W);
    // Comes after Before, so the record is filled for the document as the case has set it up.
    W.Fill();
    EXPECT_EQ(W.R.ImageAvailable, GW_TRUE);
    EXPECT_EQ(C.Call(W), C.Answer);
    C.Effect(W);
  }
}

TEST(PluginDocumentServices, WithoutADocumentEveryDocumentServiceRefuses) {
  for (const bool NoWorkspace : {false, true}) {
    SCOPED_TRACE(NoWorkspace ? "no workspace" : "an empty workspace");
    TWorkspace Empty;
    TRecordingPluginHost Shown;
    TPluginEnvironment Env;
    // Both ways of having no document are tried: a null workspace, which must not be followed, and
    // one that holds none.
    Env.Workspace = NoWorkspace ? nullptr : &Empty;
    Env.DocumentHost = &Shown;
    GwPluginHostRecord R{};
    FillHostRecord(&R, 4, Env);
    EXPECT_EQ(R.ImageAvailable, GW_FALSE);
    std::vector<uint8_t> Pixels(8 * 6 * 3, 0x55);
    GwBitmap B{8, 6, 24, 8 * 3, Pixels.data()};
    EXPECT_EQ(R.GetImage(&B), GW_FALSE);
    EXPECT_EQ(R.SetImage(&B), GW_FALSE);
    EXPECT_EQ(R.SetSelBitmap(&B, 0), GW_FALSE);
    EXPECT_EQ(R.SetLayerBitmap(&B), GW_FALSE);
    EXPECT_EQ(R.SetSelMask(&B, 0), GW_FALSE);
    // The refusal differs from call to call: -1 here, 0 for the setter below, GW_FALSE for the
    // calls on bitmaps and an empty rectangle for the undo area.
    EXPECT_EQ(R.GetColorCount(), -1);
    EXPECT_EQ(R.SetColorCount(16), 0);
    EXPECT_EQ(R.SetImgFileName(Text(QStringLiteral("x.png"))), GW_FALSE);
    EXPECT_EQ(R.DrawOutline(1, 0, GW_FALSE), GW_FALSE);
    EXPECT_EQ(R.FadeImage(50), GW_FALSE);
    EXPECT_EQ(R.GetImageType(), 0);
    EXPECT_EQ(R.GetSelShape(nullptr, 0), 0);
    EXPECT_EQ(Answer(R.ResetUnodArea(GwRect{0, 0, 4, 4})), QStringLiteral("0,0,0,0"));
    // Returns nothing, so its refusal shows in the empty list of host calls below.
    R.ResetSaveMenu();
    // GetImage was given this buffer to fill; the first byte still being 0x55 shows that it wrote
    // nothing there.
    EXPECT_EQ(Pixels[0], 0x55) << "the bitmap as it was given";
    // Checked before NewImage, which may succeed and then has reason to tell the host.
    EXPECT_TRUE(Shown.Calls.isEmpty()) << Shown.Calls.join(u'|').toStdString();
    // A new image needs no open one, only a workspace to join.
    EXPECT_EQ(R.NewImage(&B, nullptr, 1, 0, GW_COLOR_NONE), NoWorkspace ? GW_FALSE : GW_TRUE);
    EXPECT_EQ(Empty.Count(), NoWorkspace ? 0 : 1);
  }
}

TEST(PluginDocumentServices, ARectangleOffTheCurrentLayerIsRefused) {
  TWindowless W;
  TLayerItem* Layer = W.AddMaskedLayer();
  // The layer covers (2, 1) to (6, 4) of the image; the selection lies beside it.
  W.Select(TMyShape::ssRect, TRect{6, 4, 8, 6});
  // The selection starts at (6, 4), where the layer's exclusive right and bottom edges meet, so
  // the two touch without sharing a pixel. A step is prepared so that the undo area below has
  // something it could wrongly narrow.
  W.Step();
  const uint64_t Before = BitmapDigest(*Layer->Bitmap());
  W.Fill();
  GwBitmap B = W.Bmp(2, 2, 0);
  EXPECT_EQ(W.R.GetSelBitmap(&B), GW_FALSE);
  EXPECT_EQ(W.R.SetSelBitmap(&B, 0), GW_FALSE);
  EXPECT_EQ(W.R.SetSelLayerMask(&B), GW_FALSE);
  // A rectangle of the undo step that misses the layer leaves the step as it was.
  auto* Step = dynamic_cast<TUndoBmpItem*>(W.D.UndoList().CurrentUndo());
  // The cast gives null both when there is no step and when it is of another kind, so this one
  // check covers the two.
  ASSERT_NE(Step, nullptr);
  // A copy, not a reference; with a reference the comparison after the call would compare the
  // region with itself.
  const TRect Kept = Step->Region();
  EXPECT_EQ(Answer(W.R.ResetUnodArea(GwRect{10, 10, 20, 20})), QStringLiteral("0,0,0,0"));
  EXPECT_EQ(Step->Region(), Kept);
  EXPECT_EQ(BitmapDigest(*Layer->Bitmap()), Before);
  EXPECT_TRUE(W.BackgroundAsItWas());
  // A refused call must not ask for a repaint either.
  EXPECT_FALSE(W.Shown.Calls.contains(QStringLiteral("Refresh")));
}

// --- A filter plug-in through the runner on the workspace, with no window.

TEST(PluginDocumentServices, AFilterRunsThroughTheRunnerWithUndoAndRedo) {
  TWindowless W(20, 12);
  W.Select(TMyShape::ssEllipse, TRect{0, 0, 20, 12});
  TPluginHost Host;
  // The host gets the workspace before the run, as the plug-in's services have no other way to the
  // document here.
  Host.Environment() = W.Env;
  // The record is given the address of Host, which is declared first and so outlives it.
  auto Record = PluginRecord(ItemOf("FilterInvert"), "MenuPluginItemTest", QStringLiteral("Invert colours"), &Host);
  TCommandRunner Runner(W.Work);
  ASSERT_TRUE(Runner.Run(*Record));
  // The picture has (100, 120, 7) at (10, 6), near the middle of the ellipse, so inverting gives
  // (155, 135, 248). The corner (0, 0) lies outside the ellipse and must keep its colour.
  const TColor Inverted = RGB(255 - 100, 255 - 120, 248);
  EXPECT_EQ(GetBitmapPixel(*TDocument::BackgroundOf(&W.Img), 10, 6), Inverted);
  EXPECT_EQ(GetBitmapPixel(*TDocument::BackgroundOf(&W.Img), 0, 0), Was(0, 0)) << "kept inside the ellipse";
  // The whole run counts as a single step, named by the caption given to the record, so one undo
  // takes it back.
  ASSERT_EQ(W.D.UndoList().Count(), 1);
  EXPECT_EQ(W.D.UndoList().CurrentUndo()->Caption(), QStringLiteral("Invert colours"));
  EXPECT_EQ(W.Shown.Busy, 0);
  ASSERT_NE(W.D.Undo(), nullptr);
  EXPECT_TRUE(W.BackgroundAsItWas());
  // Redo must bring back the result as it was kept within the ellipse, so the corner is checked
  // again after it.
  ASSERT_NE(W.D.Redo(), nullptr);
  EXPECT_EQ(GetBitmapPixel(*TDocument::BackgroundOf(&W.Img), 10, 6), Inverted);
  EXPECT_EQ(GetBitmapPixel(*TDocument::BackgroundOf(&W.Img), 0, 0), Was(0, 0));
}

TEST(PluginDocumentServices, TheRunsPassNamesTheDocumentNotTheActiveOne) {
  TWindowless W;
  // A second document, active; the runner works on the first.
  TDocument* Other = W.Work.NewDocument(10);
  Other->Image()->AddBackground(Picture(8, 6).get(), nullptr, QStringLiteral("#0"));
  // The host's workspace now points at Other, so a service that followed the active document would
  // change the wrong picture.
  W.Work.SetActive(Other);
  TPluginHost Host;
  Host.Environment() = W.Env;
  auto Record = PluginRecord(ItemOf("FilterInvert"), "MenuPluginItemTest", QStringLiteral("Invert colours"), &Host);
  // Built on the document and not on the workspace, which is what fixes the run to the first one.
  TCommandRunner Runner(W.D);
  ASSERT_TRUE(Runner.Run(*Record));
  // The last pixel of the first picture was (70, 100, 7), so it becomes (185, 155, 248). The
  // second picture and its empty undo list show that the run did not touch it.
  EXPECT_EQ(GetBitmapPixel(*TDocument::BackgroundOf(&W.Img), 7, 5), RGB(255 - 70, 255 - 100, 248));
  EXPECT_EQ(BitmapDigest(*Other->Background()), BitmapDigest(*Picture(8, 6)));
  EXPECT_EQ(Other->UndoList().Count(), 0);
}

TEST(PluginDocumentServices, APluginNarrowsTheUndoStepOfItsRun) {
  TWindowless W;
  TPluginHost Host;
  Host.Environment() = W.Env;
  auto Record = PluginRecord(ItemOf("FilterNarrowStep"), "MenuPluginItemTest", QStringLiteral("Narrow"), &Host);
  TCommandRunner Runner(W.Work);
  ASSERT_TRUE(Runner.Run(*Record)) << "the plug-in found its step narrowed to 0,0,2,2";
  const auto Inverted = [](int X, int Y) { return RGB(255 - 10 * X, 255 - 20 * Y, 248); };
  // Both pixels are inverted: narrowing the step limits what undo keeps, not what the filter may
  // change. (1, 1) lies within the kept rectangle and (5, 3) outside it.
  EXPECT_EQ(GetBitmapPixel(*TDocument::BackgroundOf(&W.Img), 1, 1), Inverted(1, 1));
  EXPECT_EQ(GetBitmapPixel(*TDocument::BackgroundOf(&W.Img), 5, 3), Inverted(5, 3));
  auto* Step = dynamic_cast<TUndoBmpItem*>(W.D.UndoList().CurrentUndo());
  ASSERT_NE(Step, nullptr);
  // Right and bottom are exclusive, so the step holds the four pixels from (0, 0) to (1, 1).
  EXPECT_EQ(Step->Region(), TRect(0, 0, 2, 2));
  // Undo gives back what the step kept, and only that.
  ASSERT_NE(W.D.Undo(), nullptr);
  EXPECT_EQ(GetBitmapPixel(*TDocument::BackgroundOf(&W.Img), 1, 1), Was(1, 1));
  // Was (50, 60, 7) and stays (205, 195, 248) after the undo, because the step no longer holds its
  // old colour.
  EXPECT_EQ(GetBitmapPixel(*TDocument::BackgroundOf(&W.Img), 5, 3), Inverted(5, 3));
}

// What the layered image announces: for each change, the events its listeners hear, in
// order; the grouping of BeginUpdate .. EndUpdate; the image going away.
#include <gtest/gtest.h>

#include <QBuffer>
#include <functional>
#include <ostream>
#include <vector>

#include "LayerFixtures.h"
#include "document/DocumentEvents.h"
#include "document/MyGraphic.h"

using namespace gwtest;

namespace {

using E = TDocumentEvent;
using C = TDocumentChange;

// No default label, so a compiler that checks enum switches can point at a new kind left out here.
// The "?" is reached just for a value that matches none of the cases.
const char* Name(C Change) {
  switch (Change) {
    case C::LayerInserted: return "inserted";
    case C::LayerRemoved: return "removed";
    case C::LayerMoved: return "moved";
    case C::LayerChanged: return "changed";
    case C::LayersReset: return "reset";
    case C::CurrentLayer: return "current";
    case C::Size: return "size";
    case C::Mode: return "mode";
    case C::Destroyed: return "destroyed";
  }
  return "?";
}

}  // namespace

// Readable failures.
inline void PrintTo(const TDocumentEvent& Ev, std::ostream* Os) {
  *Os << Name(Ev.Change) << '(' << Ev.Index << ',' << Ev.NewIndex << ')';
}

namespace {

// Keeps a copy of each event in the order told, so a test compares the whole history at once. The
// image holds a plain pointer to it, so it must be removed before it dies, or outlive the image.
struct TRecorder : IDocumentListener {
  std::vector<TDocumentEvent> Events;
  void DocumentChanged(const TDocumentEvent& Ev) override { Events.push_back(Ev); }
};

// The one-index builders leave NewIndex at its default, which the comparison with a recorded event
// relies on. Mov is the one that fills both.
E Ins(int I) { return {C::LayerInserted, I}; }
E Rem(int I) { return {C::LayerRemoved, I}; }
E Mov(int I, int J) { return {C::LayerMoved, I, J}; }
E Chg(int I) { return {C::LayerChanged, I}; }
E Cur(int I) { return {C::CurrentLayer, I}; }
const E Reset{C::LayersReset};
const E Size{C::Size};
const E Mode{C::Mode};

// A background of 20 x 10 without a mask, layer 1 of 8 x 6 at (3, 2), layer 2 of
// 20 x 10; the current layer is 1.
void ThreeLayers(TMyImageLayered& Img) {
  Img.AddBackground(20, 10, clRed, QStringLiteral("#0"));
  auto Small = SolidBitmap(8, 6, clBlue);
  Img.AddLayer(Small.get(), nullptr, TPoint{3, 2}, 100, QStringLiteral("#1"));
  auto Whole = SolidBitmap(20, 10, clGreen);
  Img.AddLayer(Whole.get(), nullptr, TPoint{0, 0}, 100, QStringLiteral("#2"));
  // Adding a layer makes it current, so after the two calls above the current layer is 2. This
  // step brings it back to 1, the start that the expected lists count from.
  Img.SetLayerIndex(1);
}

// Change runs against the image ThreeLayers builds. Expected is the full list, so an extra event
// or a swapped pair fails just as a missing one does.
struct AnnounceCase {
  const char* Name;
  std::function<void(TMyImageLayered&)> Change;
  std::vector<TDocumentEvent> Expected;
};

class Announcements : public ::testing::TestWithParam<AnnounceCase> {};

TEST_P(Announcements, EachChangeAnnouncesItsEventsInOrder) {
  const AnnounceCase& Case = GetParam();
  // Declared before the image, so it is destroyed after it and stays in place for the image's
  // whole life.
  TFakeTextHook Hook;
  TMyImageLayered Img;
  ThreeLayers(Img);
  TRecorder Rec;
  // The recorder joins after ThreeLayers, so the events of the setup stay out of the comparison.
  Img.AddListener(&Rec);
  Case.Change(Img);
  EXPECT_EQ(Rec.Events, Case.Expected);
  // Rec is declared after Img and dies first, while the image announces Destroyed from its own
  // end. Without this removal that last event would reach a dead recorder.
  Img.RemoveListener(&Rec);
}

// In the cases below the returned bitmap is a temporary that lives to the end of the call's
// statement, so the pointer from get() is good for that call alone.
std::unique_ptr<TBitmap> Bmp(int W, int H) { return SolidBitmap(W, H, clYellow); }

// Each row starts with layers 0, 1 and 2 and with 1 current. An event for the current layer is
// expected where that index changes, which is why deleting layer 1 gives Rem(1) alone: the index
// stays 1 though another layer now holds it.
const AnnounceCase Cases[] = {
    {"a layer added on top becomes current",
     [](TMyImageLayered& I) { I.AddLayer(Bmp(4, 4).get(), nullptr, TPoint{}, 50, QStringLiteral("n")); },
     {Ins(3), Cur(3)}},
    {"a layer command's layer goes above the current one",
     [](TMyImageLayered& I) { I.InsertLayer(Bmp(4, 4).get(), nullptr, TPoint{}, 50, QStringLiteral("n")); },
     {Ins(2), Cur(2)}},
    {"a colour layer too",
     [](TMyImageLayered& I) { I.InsertLayerColor(clBlue, 40, false, QStringLiteral("c")); },
     {Ins(2), Cur(2)}},
    {"a duplicate too", [](TMyImageLayered& I) { I.InsertDuplicateLayer(2, QStringLiteral("d")); }, {Ins(2), Cur(2)}},
    {"a ready layer at its index",
     [](TMyImageLayered& I) { I.InsertLayerAt(3, new TLayerItem); },
     {Ins(3), Cur(3)}},
    {"deleting a layer below the top keeps the current index",
     [](TMyImageLayered& I) { I.DeleteLayer(1); },
     {Rem(1)}},
    {"deleting the current top layer moves the current index down",
     [](TMyImageLayered& I) {
       // Makes the top layer current first, which accounts for the leading Cur(2). After the
       // deletion two layers remain, index 2 no longer exists, and the current index falls to 1.
       I.SetLayerIndex(2);
       I.DeleteLayer(2);
     },
     {Cur(2), Rem(2), Cur(1)}},
    {"a move to the current index", [](TMyImageLayered& I) { I.MoveLayer(2, 1); }, {Mov(2, 1)}},
    {"a move elsewhere makes the moved layer current", [](TMyImageLayered& I) { I.MoveLayer(1, 2); },
     {Mov(1, 2), Cur(2)}},
    {"the background never moves",
     [](TMyImageLayered& I) {
       // Three refused moves: onto the background's place, of the background itself, and to index
       // 3, one past the last layer.
       I.MoveLayer(1, 0);
       I.MoveLayer(0, 2);
       I.MoveLayer(2, 3);
     },
     {}},
    {"the current layer, only when it changes",
     [](TMyImageLayered& I) {
       I.SetLayerIndex(2);
       I.SetLayerIndex(2);
       // Index 7 has no layer, so the call is ignored and the current index stays 2. The following
       // change to 0 is therefore still a real one.
       I.SetLayerIndex(7);
       I.SetLayerIndex(0);
     },
     {Cur(2), Cur(0)}},
    {"a changed layer, when there is one",
     [](TMyImageLayered& I) {
       I.NotifyLayerChanged(2);
       I.NotifyLayerChanged(9);
     },
     {Chg(2)}},
    {"a replaced list entry", [](TMyImageLayered& I) { (void)I.Layers()->SetItem(1, new TLayerItem); }, {Chg(1)}},
    {"an exchange changes both", [](TMyImageLayered& I) { I.Layers()->Exchange(1, 2); }, {Chg(1), Chg(2)}},
    {"a layer grown to the image", [](TMyImageLayered& I) { I.ExpandLayer(I.Layers()->GetItem(1), TRect(0, 0, 20, 10)); },
     {Chg(1)}},
    {"a new background of the same size",
     [](TMyImageLayered& I) { I.AddBackground(20, 10, clBlue, QStringLiteral("#0")); },
     {Reset, Cur(0)}},
    {"a new background of another size",
     [](TMyImageLayered& I) { I.AddBackground(30, 12, clBlue, QStringLiteral("#0")); },
     {Reset, Size, Cur(0)}},
    {"a background inserted under the others: the old one gets its opaque mask first",
     [](TMyImageLayered& I) { I.InsertNewBackground(Bmp(20, 10).get(), nullptr, false, QStringLiteral("#0")); },
     {Chg(0), Ins(0), Cur(0)}},
    {"a larger background inserted",
     [](TMyImageLayered& I) { I.InsertNewBackground(Bmp(30, 12).get(), nullptr, true, QStringLiteral("#0")); },
     {Chg(0), Ins(0), Cur(0), Size}},
    {"the background deleted: the 8 x 6 layer takes its place",
     [](TMyImageLayered& I) { I.DeleteBackground(true); },
     {Rem(0), Cur(0), Size}},
    {"merged down into the background",
     [](TMyImageLayered& I) { I.MergeWithPrevious(false); },
     {Chg(0), Rem(1), Cur(0)}},
    {"merged with the background: one reset", [](TMyImageLayered& I) { I.MergeLayersWithBkg(false); },
     {Reset, Cur(0)}},
    {"flattened: one reset", [](TMyImageLayered& I) { I.FlattenImage(); }, {Reset, Cur(0)}},
    {"the colour mode, only when it changes",
     [](TMyImageLayered& I) {
       I.SetColorCount(256);
       // The repeated 256 is silent. The two Mode events come from the change to 256 and the
       // change away from it to 0.
       I.SetColorCount(256);
       I.SetColorCount(0);
     },
     {Mode, Mode}},
    {"a copy of another image",
     [](TMyImageLayered& I) {
       TMyImageLayered Other;
       Other.AddBackground(5, 7, clWhite, QStringLiteral("#0"));
       Other.ColorCount = 16;
       I.Assign(&Other);
     },
     {Reset, Size, Mode, Cur(0)}},
    {"the layers of another image taken over",
     [](TMyImageLayered& I) {
       TMyImageLayered Other;
       // The same 20 x 10 size as the receiving image, so no Size event is expected.
       Other.AddBackground(20, 10, clWhite, QStringLiteral("#0"));
       I.GetImageLayers(&Other);
     },
     {Reset, Cur(0)}},
    {"a layered file read",
     [](TMyImageLayered& I) {
       TMyImageLayered Other;
       Other.AddBackground(6, 4, clWhite, QStringLiteral("#0"));
       Other.AddLayerColor(clRed, 50, false, QStringLiteral("#1"));
       Other.ColorCount = -1;
       QBuffer B;
       B.open(QIODevice::ReadWrite);
       Other.SaveToStream(B);
       // Writing leaves the buffer's position at its end. Without going back to 0 the load would
       // find nothing to read.
       B.seek(0);
       I.LoadFromStream(B);
     },
     {Reset, Size, Mode, Cur(0)}},
    {"the list emptied", [](TMyImageLayered& I) { I.Layers()->Clear(); }, {Cur(-1), Reset}},
    {"nothing for an index out of range",
     [](TMyImageLayered& I) {
       I.DeleteLayer(5);
       I.DeleteLayer(-1);
       I.InsertDuplicateLayer(9, QStringLiteral("x"));
     },
     {}},
};

INSTANTIATE_TEST_SUITE_P(Table, Announcements, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<AnnounceCase>& Info) {
                           // The test name carries the row's position, so a row put in the middle
                           // renames the tests after it.
                           return "Case" + std::to_string(Info.index);
                         });

TEST(DocumentEvents, AnUpdateGroupAnnouncesOnceAtItsOuterEnd) {
  TMyImageLayered Img;
  ThreeLayers(Img);
  TRecorder Rec;
  Img.AddListener(&Rec);
  Img.BeginUpdate();
  Img.BeginUpdate();
  // Outside a group these calls would give Rem(2), Mode and Cur(0). Inside one the layer change is
  // reported as a single Reset, followed by what differs from the group's start: the mode, and the
  // current index gone from 1 to 0.
  Img.DeleteLayer(2);
  Img.SetColorCount(2);
  Img.EndUpdate();
  EXPECT_TRUE(Rec.Events.empty()) << "the inner end announces nothing";
  Img.SetLayerIndex(0);
  Img.EndUpdate();
  EXPECT_EQ(Rec.Events, (std::vector<E>{Reset, Mode, Cur(0)}));
  Rec.Events.clear();
  // A group that ends where it started announces nothing but the layers it changed.
  Img.BeginUpdate();
  // The current index goes 0, 1, 0 and the colour count 2, 5, 2. Start and end are compared, not
  // the steps between, so the group stays silent.
  Img.SetLayerIndex(1);
  Img.SetLayerIndex(0);
  Img.SetColorCount(5);
  Img.SetColorCount(2);
  Img.EndUpdate();
  EXPECT_TRUE(Rec.Events.empty());
  Img.EndUpdate();  // unmatched: nothing
  EXPECT_TRUE(Rec.Events.empty());
  Img.RemoveListener(&Rec);
}

TEST(DocumentEvents, EveryListenerHearsOnceAndARemovedOneNoMore) {
  TMyImageLayered Img;
  ThreeLayers(Img);
  TRecorder A, B;
  Img.AddListener(&A);
  // Adding the same listener again has no effect: A hears the first change once, and a single
  // RemoveListener is enough to silence it.
  Img.AddListener(&A);
  Img.AddListener(&B);
  Img.NotifyLayerChanged(1);
  Img.RemoveListener(&A);
  Img.NotifyLayerChanged(2);
  EXPECT_EQ(A.Events, (std::vector<E>{Chg(1)}));
  EXPECT_EQ(B.Events, (std::vector<E>{Chg(1), Chg(2)}));
  Img.RemoveListener(&B);
}

TEST(DocumentEvents, AListenerThatLeavesWhileToldStopsThere) {
  TMyImageLayered Img;
  ThreeLayers(Img);
  TRecorder Second;
  // Changes the listener list from inside a callback, taking out both itself and a listener whose
  // turn has not come yet.
  struct TLeaver : IDocumentListener {
    TMyImageLayered* Image;
    TRecorder* Other;
    int Heard = 0;
    void DocumentChanged(const TDocumentEvent&) override {
      ++Heard;
      Image->RemoveListener(this);
      Image->RemoveListener(Other);
    }
  } Leaver;
  Leaver.Image = &Img;
  Leaver.Other = &Second;
  // The order matters: Leaver has to be told before Second, or Second would have recorded the
  // event before being removed.
  Img.AddListener(&Leaver);
  Img.AddListener(&Second);
  Img.NotifyLayerChanged(0);
  // By now neither listener is registered, so Heard stays at 1. It also means both are gone from
  // the list before they are destroyed, ahead of the image.
  Img.NotifyLayerChanged(0);
  EXPECT_EQ(Leaver.Heard, 1);
  EXPECT_TRUE(Second.Events.empty()) << "removed before its turn: not told";
}

TEST(DocumentEvents, TheImageSaysWhenItGoesAway) {
  // Declared outside the inner block so that it outlives the image and can stay registered through
  // its destruction.
  TRecorder Rec;
  {
    TMyImageLayered Img;
    ThreeLayers(Img);
    Img.AddListener(&Rec);
  }
  // Destroyed is the sole event: the layers that go with the image are not announced one by one.
  EXPECT_EQ(Rec.Events, (std::vector<E>{E{C::Destroyed}}));
}

}  // namespace

// The Layer menu's commands on a real document: what each does to the stack, and that
// Undo gives back and Redo gives again exactly the stack it changed.
#include <QAction>
#include <QLineEdit>
#include <QImage>
#include <QMenu>
#include <QTemporaryDir>

#include "ShellFixture.h"
#include "controls/MyMsgDlg.h"
#include "document/TxtData.h"
#include "extensions/LoadDLLTranslation.h"
#include "texts/TextStore.h"
#include "document/Undo.h"
#include "shell/ImgForm.h"
#include "shell/LayerCommands.h"
#include "support/BitmapTest.h"

namespace {

using namespace gwtest;

// Everything a layer command may change, one line per layer from the background up,
// caption, kind, visibility, lock, position, opacity and the
// digests of bitmap and mask.
QStringList StackState(const TMyImageLayered* Img) {
  // One string per layer makes two stacks comparable with a plain ==, and a failure prints the
  // layer and the field that differ. The index of the current layer and the shadow settings are
  // left out, so a test that cares about those compares them itself.
  QStringList S;
  const TLayerList* L = Img->Layers();
  for (int I = 0; I < L->Count(); ++I) {
    const TLayerItem* It = L->GetItem(I);
    const TBitmap* M = It->Mask();
    // A missing bitmap counts as digest 0, and so does a mask that is null or empty: a layer whose
    // Undo leaves an empty mask where there was none still compares equal. The digests stand for
    // the pixels, so the lines stay short whatever the size of the layer.
    S << QStringLiteral("%1|%2|%3|%4|%5,%6|%7|%8|%9")
             .arg(It->Caption)
             .arg(int(It->LayerType))
             .arg(It->Visible)
             .arg(It->Locked)
             .arg(It->Pos.X)
             .arg(It->Pos.Y)
             .arg(It->Opacity)
             .arg(It->Bitmap() ? BitmapDigest(*It->Bitmap()) : 0)
             .arg(M && !M->Empty() ? BitmapDigest(*M) : 0);
  }
  return S;
}

// Captions from the background up, as stored in the layers ("#0", "#1"), not as the panel words
// them.
QStringList Captions(const TMyImageLayered* Img) {
  QStringList C;
  for (int I = 0; I < Img->Layers()->Count(); ++I) C << Img->Layers()->GetItem(I)->Caption;
  return C;
}

// Holds the picture that the tests below work on. The table tests call TearDown and SetUp again
// for each of their cases, so a case starts from a fresh window and stack and can't be disturbed
// by the one before it.
class LayerCommandsTest : public ShellTest {
 protected:
  // Both pointers are set anew by SetUp. After a TearDown and SetUp inside a test, any pointer to
  // a window, layer or menu item taken earlier must be fetched again.
  TMainForm* F = nullptr;
  TNewImgForm* D = nullptr;

  // A 40 x 30 picture with three layers above it: #1 (10 x 8 at (2, 3), with a mask that
  // is transparent on its left column), #2 (6 x 6 at (20, 10)) and #3 (4 x 4 at (5, 5)),
  // #2 current.
  // The window starts with the English pack.
  bool English = false;
  // When set, every box the window shows is answered with OK, an input box with this
  // text (the new name a rename asks for).
  QString NewName;

  // The test framework runs this once before the test's body, when English and NewName still have
  // their defaults. A test that sets either one has to call TearDown and SetUp itself for it to
  // take effect.
  void SetUp() override {
    ShellTest::SetUp();
    // The finder has to be in place before MakeShownForm, because the window takes its language
    // while it starts. The lambda also stores the result in LanguageLoaded, which a test can read
    // to learn whether the pack was really loaded.
    if (English)
      FakeParts.FindTranslation = [] { return LanguageLoaded = LoadTranslationLibrary(QStringLiteral(GW_LANGPACK_FILE)); };
    F = MakeShownForm();
    auto Bkg = TestPicture(40, 30, 1);
    D = F->NouvelleImage(Bkg.get(), QStringLiteral("/p/stack.png"), TImageSourceType::srcFile, 0);
    auto P1 = TestPicture(10, 8, 2);
    // In a mask white is transparent and black is opaque. This one is white at x = 0 and black
    // from x = 1 to 9, so after a flip or a turn the white line tells which way the layer went.
    auto M1 = MakeBitmap(10, 8, [](int x, int) { return x == 0 ? clWhite : clBlack; });
    auto P2 = TestPicture(6, 6, 3);
    auto P3 = TestPicture(4, 4, 4);
    TLayerNavigator* Nav = D->LayerNav();
    // AddLayer copies the pixels it is given, so P1 to P3 and M1 may go at the end of SetUp. With
    // the background at index 0, the number in each caption equals the layer's index until a
    // command reorders the stack.
    Nav->AddLayer(P1.get(), M1.get(), TPoint(2, 3), 100, QStringLiteral("#1"));
    Nav->AddLayer(P2.get(), nullptr, TPoint(20, 10), 100, QStringLiteral("#2"));
    Nav->AddLayer(P3.get(), nullptr, TPoint(5, 5), 100, QStringLiteral("#3"));
    // Adding layers moves the current index, so #2 is chosen explicitly. It has a neighbour on
    // both sides, which lets the move and merge commands work without further preparation.
    SelectLayerIndex(2);
    // Lets the events still waiting from opening the window run now, and not in the middle of a
    // test's measurements.
    QCoreApplication::processEvents();
    if (!NewName.isEmpty()) {
      // The text is captured by value, so a later change of NewName does not reach a hook already
      // installed. Boxes that are not a TMsgDlgForm fail the cast and are left as they are.
      OnMessageBox = [Name = NewName](QDialog* Box) {
        if (auto* M = dynamic_cast<TMsgDlgForm*>(Box)) M->EdiInput->setText(Name);
      };
      CatchMessageBoxes();
    }
  }
  TMyImageLayered* Img() { return D->Image(); }
};

// The main window's item Name chosen, its state brought up to date first.
std::function<void(TMainForm*)> Item(const char* Name) {
  // The ASSERT macros return from this lambda alone, not from the test that calls it. The caller
  // therefore has to notice a command that did not run, which the tables do by counting undo
  // steps. Name is kept as a bare pointer, so pass a string literal.
  return [Name](TMainForm* M) {
    M->UpdateMenuStates();
    QAction* A = M->MenuItem(Name);
    ASSERT_NE(A, nullptr) << Name;
    ASSERT_TRUE(A->isEnabled()) << Name;
    A->trigger();
  };
}

// The main window's item Name chosen as the user chooses it (its own state decides).
std::function<void(TMainForm*)> Choose(const char* Name) {
  // No refresh here and no check that the item is enabled: triggering a disabled QAction does
  // nothing, so an item wrongly disabled shows up later as a missing undo step.
  return [Name](TMainForm* M) {
    QAction* A = M->MenuItem(Name);
    ASSERT_NE(A, nullptr) << Name;
    A->trigger();
  };
}

// The layers panel's popup item Name chosen, the popup's state brought up to date first.
std::function<void(TMainForm*)> PopupItem(const char* Name) {
  // The popup is never really opened. Emitting aboutToShow by hand runs the handlers that enable
  // and check its items, as opening it would; without that the items would keep the state of an
  // earlier layer.
  return [Name](TMainForm* M) {
    QMenu* Pop = M->findChild<QMenu*>(QStringLiteral("PopCalque"));
    ASSERT_NE(Pop, nullptr);
    emit Pop->aboutToShow();
    QAction* A = Pop->findChild<QAction*>(QString::fromLatin1(Name));
    ASSERT_NE(A, nullptr) << Name;
    ASSERT_TRUE(A->isEnabled()) << Name;
    A->trigger();
  };
}

// One command of the table: what to prepare, what to run, and what the stack must look
// like afterwards.
struct TCommandCase {
  // Name only labels failures. Prepare and Check may be null, and Prepare runs before the stack is
  // recorded. Count, Captions and Current describe the stack after the command, background
  // included, with Current as an index from 0.
  const char* Name;
  std::function<void(TMyImageLayered*)> Prepare;
  std::function<void(TMainForm*)> Run;
  int Count;
  QStringList Captions;
  int Current;
  std::function<void(TMyImageLayered*)> Check;
};

TEST_F(LayerCommandsTest, EveryCommandUndoesAndRedoesExactly) {
  // Set before the loop because SetUp reads it. From then on every case has its boxes answered,
  // not just the rename.
  NewName = QStringLiteral("Ciel");
  // Unless a case prepares otherwise, the command works on #2 at index 2. Positions follow from
  // the sizes: centring the 6 x 6 layer in the 40 x 30 picture gives (40 - 6) / 2 = 17 and (30 -
  // 6) / 2 = 12, and centring horizontally keeps y at 10. A new layer takes the next free number,
  // #4, wherever it lands in the stack.
  const TCommandCase Cases[] = {
      {"duplicate", nullptr, Item("MenuCalqueDupliquer"), 5, {"#0", "#1", "#2", "#4", "#3"}, 3,
       [](TMyImageLayered* I) {
         // The copy sits at index 3, just above its original at index 2, and has the same pixels.
         EXPECT_EQ(BitmapDigest(*I->Layers()->GetItem(3)->Bitmap()), BitmapDigest(*I->Layers()->GetItem(2)->Bitmap()));
       }},
      {"delete", nullptr, Item("MenuCalqueSupprimer"), 3, {"#0", "#1", "#3"}, 2, nullptr},
      {"delete the top", [](TMyImageLayered*) { SelectLayerIndex(3); }, Item("MenuCalqueSupprimer"), 3,
       {"#0", "#1", "#2"}, 2, nullptr},
      {"to the top", nullptr, Choose("MenuCalqueOrdre1"), 4, {"#0", "#1", "#3", "#2"}, 3,
       nullptr},
      {"one up", [](TMyImageLayered*) { SelectLayerIndex(1); }, Choose("MenuCalqueOrdre2"), 4,
       {"#0", "#2", "#1", "#3"}, 2, nullptr},
      {"one down", nullptr, Choose("MenuCalqueOrdre3"), 4, {"#0", "#2", "#1", "#3"}, 1, nullptr},
      {"to the back", [](TMyImageLayered*) { SelectLayerIndex(3); }, Choose("MenuCalqueOrdre4"),
       4, {"#0", "#3", "#1", "#2"}, 1, nullptr},
      {"merge with the one below", [](TMyImageLayered*) { SelectLayerIndex(2); }, Item("MenuCalqueFusionPrev"), 3,
       {"#0", "#1", "#3"}, 1, nullptr},
      {"merge all", [](TMyImageLayered* I) { I->Layers()->GetItem(2)->Visible = false; },
       Item("MenuCalqueFusionAll"), 1, {"#0"}, 0, nullptr},
      {"merge the visible ones", [](TMyImageLayered* I) { I->Layers()->GetItem(2)->Visible = false; },
       Item("MenuCalqueFusionAllVisible"), 2, {"#0", "#2"}, 0,
       [](TMyImageLayered* I) { EXPECT_FALSE(I->Layers()->GetItem(1)->Visible); }},
      {"hide all", nullptr, Item("MenuCalqueMasquerTout"), 4,
       {"#0", "#1", "#2", "#3"}, 0,
       [](TMyImageLayered* I) {
         // The background is spared, and the case expects it to become the current layer, since
         // the former current one is now hidden.
         EXPECT_TRUE(I->Layers()->GetItem(0)->Visible);
         for (int k = 1; k < 4; ++k) EXPECT_FALSE(I->Layers()->GetItem(k)->Visible);
       }},
      {"show all",
       [](TMyImageLayered* I) {
         // Something must be hidden first, or the command would leave the stack as it was and the
         // check that After differs from Before would fail. Hiding the background as well shows
         // that this command does reach it, unlike hiding all.
         I->Layers()->GetItem(0)->Visible = false;
         I->Layers()->GetItem(3)->Visible = false;
       },
       Item("MenuCalqueAfficherTout"), 4,
       {"#0", "#1", "#2", "#3"}, 0,
       [](TMyImageLayered* I) {
         for (int k = 0; k < 4; ++k) EXPECT_TRUE(I->Layers()->GetItem(k)->Visible);
       }},
      {"rename", nullptr, Item("MenuCalqueRenommer"), 4, {"#0", "#1", "Ciel", "#3"}, 2, nullptr},
      {"centre", nullptr, Item("MenuCalqueCentre1"), 4, {"#0", "#1", "#2", "#3"}, 2,
       [](TMyImageLayered* I) { EXPECT_EQ(I->Layers()->GetItem(2)->Pos, TPoint(17, 12)); }},
      {"centre horizontally", nullptr, Item("MenuCalqueCentre2"), 4, {"#0", "#1", "#2", "#3"},
       2, [](TMyImageLayered* I) { EXPECT_EQ(I->Layers()->GetItem(2)->Pos, TPoint(17, 10)); }},
      {"quarter turn", [](TMyImageLayered*) { SelectLayerIndex(1); },
       Item("MenuCalque90h"), 4,
       {"#0", "#1", "#2", "#3"}, 1,
       [](TMyImageLayered* I) {
         // Turning clockwise sends the old pixel (x, y) to (7 - y, x), so the 10 x 8 layer becomes
         // 8 x 10. The new mask pixel (3, 0) comes from (0, 4), in the transparent column, and (3,
         // 1) from (1, 4), which is opaque. The top left corner stays where it was.
         const TLayerItem* L = I->Layers()->GetItem(1);
         EXPECT_EQ(L->Bitmap()->Width(), 8);
         EXPECT_EQ(L->Mask()->Width(), 8);
         EXPECT_EQ(L->Pos, TPoint(2, 3));
         // The transparent left column is now the top row.
         EXPECT_EQ(GetBitmapPixel(*L->Mask(), 3, 0), clWhite);
         EXPECT_EQ(GetBitmapPixel(*L->Mask(), 3, 1), clBlack);
       }},
      {"alpha off", [](TMyImageLayered*) { SelectLayerIndex(1); }, Item("MenuCalqueDelTrans"), 4,
       {"#0", "#1", "#2", "#3"}, 1,
       [](TMyImageLayered* I) { EXPECT_EQ(GetBitmapPixel(*I->Layers()->GetItem(1)->Mask(), 0, 0), clBlack); }},
      {"crop the transparent border", [](TMyImageLayered*) { SelectLayerIndex(1); }, Item("MenuCalqueCropTrans"), 4,
       {"#0", "#1", "#2", "#3"}, 1,
       [](TMyImageLayered* I) {
         // One column goes, so the width falls from 10 to 9, and x rises from 2 to 3 to keep the
         // remaining pixels in the same place on the picture.
         EXPECT_EQ(I->Layers()->GetItem(1)->Bitmap()->Width(), 9);
         EXPECT_EQ(I->Layers()->GetItem(1)->Pos, TPoint(3, 3));
       }},
      {"hide one", nullptr, PopupItem("PopCalqueVisible"), 4, {"#0", "#1", "#2", "#3"}, 2,
       [](TMyImageLayered* I) { EXPECT_FALSE(I->Layers()->GetItem(2)->Visible); }},
      {"lock one", nullptr, PopupItem("PopCalqueVerrou"), 4, {"#0", "#1", "#2", "#3"}, 2,
       [](TMyImageLayered* I) { EXPECT_TRUE(I->Layers()->GetItem(2)->Locked); }},
      {"new transparent background", nullptr, Item("MenuCalqueFond2"), 5, {"#0", "#4", "#1", "#2", "#3"}, 0,
       [](TMyImageLayered* I) { EXPECT_EQ(GetBitmapPixel(*I->Layers()->GetItem(0)->Mask(), 5, 5), clWhite); }},
  };
  for (const TCommandCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // The framework has already called SetUp once and will call TearDown once at the end. Tearing
    // down first and setting up after keeps these calls in pairs.
    TearDown();
    SetUp();
    if (C.Prepare) C.Prepare(Img());
    // Recorded after Prepare, so Undo must return to the prepared stack and not to the one SetUp
    // made. The step count is taken at the same point, which keeps anything Prepare adds out of
    // it.
    const QStringList Before = StackState(Img());
    const int Steps = D->ListeUndo().Count();
    C.Run(F);
    EXPECT_EQ(D->ListeUndo().Count(), Steps + 1) << "one undo step";
    EXPECT_EQ(Img()->Layers()->Count(), C.Count);
    EXPECT_EQ(Captions(Img()), C.Captions);
    EXPECT_EQ(Img()->LayerIndex(), C.Current);
    EXPECT_EQ(D->LayerNav()->ThumbCount(), C.Count) << "the panel follows";
    if (C.Check) C.Check(Img());
    const QStringList After = StackState(Img());
    // Without this a command that records a step but changes nothing would pass both comparisons
    // below.
    EXPECT_NE(After, Before);
    F->Undo();
    EXPECT_EQ(StackState(Img()), Before) << "undo";
    F->Redo();
    EXPECT_EQ(StackState(Img()), After) << "redo";
  }
  NewName.clear();
}

// The items themselves, opened as the user opens them: each is enabled in the state the
// case prepares, runs its command as one undo step, and Undo and Redo give the stack back
// and again.
TEST_F(LayerCommandsTest, MenuAndPopupItemsRunTheirCommandsUndoably) {
  // Pixels of the layer at I, for the checks below.
  auto Pixel = [](const TMyImageLayered* I, int Index, int X, int Y) {
    // Index is the place in the stack, and X and Y count from the layer's own top left corner, not
    // the picture's. The same holds for MaskPixel, which needs a layer that has a mask.
    return GetBitmapPixel(*I->Layers()->GetItem(Index)->Bitmap(), X, Y);
  };
  auto MaskPixel = [](const TMyImageLayered* I, int Index, int X, int Y) {
    return GetBitmapPixel(*I->Layers()->GetItem(Index)->Mask(), X, Y);
  };
  struct TItemCase {
    const char* Item;  // a Layer menu item, or an item of the layers panel's popup
    std::function<void(TMyImageLayered*)> Prepare;
    int Count;
    QStringList Captions;
    int Current;
    // The copy lets a check compare new pixels with the old ones they should have come from, which
    // digests can't show. It may be null when the stack itself says enough.
    std::function<void(TMyImageLayered*, const TMyImageLayered*)> Check;  // image, and a copy from before
  };
  // #1 is 10 x 8 at (2, 3), transparent on its left column.
  const TItemCase Cases[] = {
      {"MenuCalqueSymHoriz", [](TMyImageLayered*) { SelectLayerIndex(1); }, 4, {"#0", "#1", "#2", "#3"}, 1,
       [&](TMyImageLayered* I, const TMyImageLayered* Old) {
         // Top and bottom swap; the transparent column stays on the left.
         EXPECT_EQ(Pixel(I, 1, 4, 0), Pixel(Old, 1, 4, 7));
         EXPECT_EQ(MaskPixel(I, 1, 0, 2), clWhite);
         EXPECT_EQ(I->Layers()->GetItem(1)->Pos, TPoint(2, 3));
       }},
      {"MenuCalqueSymVert", [](TMyImageLayered*) { SelectLayerIndex(1); }, 4, {"#0", "#1", "#2", "#3"}, 1,
       [&](TMyImageLayered* I, const TMyImageLayered* Old) {
         // Left and right swap: in a layer 10 wide, x goes to 9 - x. Column 0 now shows what
         // column 9 showed, and the transparent column moves from 0 to 9.
         EXPECT_EQ(Pixel(I, 1, 0, 5), Pixel(Old, 1, 9, 5));
         EXPECT_EQ(MaskPixel(I, 1, 9, 2), clWhite);
         EXPECT_EQ(MaskPixel(I, 1, 0, 2), clBlack);
       }},
      {"MenuCalque90a", [](TMyImageLayered*) { SelectLayerIndex(1); }, 4, {"#0", "#1", "#2", "#3"}, 1,
       [&](TMyImageLayered* I, const TMyImageLayered*) {
         // Turning this way sends (x, y) to (y, 9 - x). The mask pixel (3, 9) comes from (0, 3),
         // which is transparent, and (3, 0) from (9, 3), which is opaque.
         EXPECT_EQ(I->Layers()->GetItem(1)->Bitmap()->Width(), 8);
         EXPECT_EQ(I->Layers()->GetItem(1)->Bitmap()->Height(), 10);
         // Counter-clockwise: the left column is now the bottom row.
         EXPECT_EQ(MaskPixel(I, 1, 3, 9), clWhite);
         EXPECT_EQ(MaskPixel(I, 1, 3, 0), clBlack);
       }},
      {"MenuCalque180", [](TMyImageLayered*) { SelectLayerIndex(1); }, 4, {"#0", "#1", "#2", "#3"}, 1,
       [&](TMyImageLayered* I, const TMyImageLayered* Old) {
         // Half a turn sends (x, y) to (9 - x, 7 - y), so (0, 0) shows the old (9, 7), and the
         // transparent column ends up at x = 9.
         EXPECT_EQ(Pixel(I, 1, 0, 0), Pixel(Old, 1, 9, 7));
         EXPECT_EQ(MaskPixel(I, 1, 9, 4), clWhite);
       }},
      {"MenuCalqueCentre3", nullptr, 4, {"#0", "#1", "#2", "#3"}, 2,
       [](TMyImageLayered* I, const TMyImageLayered*) { EXPECT_EQ(I->Layers()->GetItem(2)->Pos, TPoint(20, 12)); }},
      {"MenuCalqueTxtToCalque",
       [](TMyImageLayered* I) {
         // The fixture has no text layer, so one is built here. The data object is handed to
         // AddLayerData and not freed by the test.
         auto* T = new TTextData;
         T->Initialized = true;
         T->TextFont = QStringLiteral("DejaVu Sans");
         T->TextSize = 12;
         T->TextColor = clRed;
         T->Lines = QStringList{QStringLiteral("Ab")};
         const int Index = I->AddLayerData(T, QStringLiteral("#4"));
         // Draws the text into the layer's bitmap. The command turns the layer into a plain bitmap
         // layer and must keep these pixels, so they have to exist before it runs.
         RenderTextLayer(I->Layers()->GetItem(Index));
         SelectLayerIndex(Index);
       },
       5, {"#0", "#1", "#2", "#3", "#4"}, 4,
       [](TMyImageLayered* I, const TMyImageLayered*) {
         EXPECT_EQ(I->Layers()->GetItem(4)->LayerType, TLayerType::ltBitmap);
         EXPECT_FALSE(I->Layers()->GetItem(4)->Bitmap()->Empty()) << "the rendered pixels stay";
       }},
      {"MenuCalqueFusionOmbre", [](TMyImageLayered* I) { I->Layers()->GetItem(2)->ShadowInfos.DrawShadow = true; },
       4, {"#0", "#1", "#2", "#3"}, 2,
       [](TMyImageLayered* I, const TMyImageLayered*) {
         // The flag has to go off once the shadow is in the pixels, or it would be drawn a second
         // time. The layer was 6 wide, and the shadow makes it grow beyond that.
         EXPECT_FALSE(I->Layers()->GetItem(2)->ShadowInfos.DrawShadow);
         EXPECT_GT(I->Layers()->GetItem(2)->Bitmap()->Width(), 6) << "the shadow is part of the layer";
       }},
      {"PopCalqueDupliquer", nullptr, 5, {"#0", "#1", "#2", "#4", "#3"}, 3, nullptr},
      {"PopCalqueSupprimer", nullptr, 3, {"#0", "#1", "#3"}, 2, nullptr},
      {"PopCalqueFusionPrev", nullptr, 3, {"#0", "#1", "#3"}, 1, nullptr},
      {"PopCalqueVisible", nullptr, 4, {"#0", "#1", "#2", "#3"}, 2,
       [](TMyImageLayered* I, const TMyImageLayered*) { EXPECT_FALSE(I->Layers()->GetItem(2)->Visible); }},
      {"PopCalqueVerrou", nullptr, 4, {"#0", "#1", "#2", "#3"}, 2,
       [](TMyImageLayered* I, const TMyImageLayered*) { EXPECT_TRUE(I->Layers()->GetItem(2)->Locked); }},
  };
  for (const TItemCase& C : Cases) {
    SCOPED_TRACE(C.Item);
    TearDown();
    SetUp();
    if (C.Prepare) C.Prepare(Img());
    // The prefix of the name decides both where the item is looked up and how its state is
    // refreshed: through the popup's own signal, or through UpdateMenuStates for the Layer menu.
    const bool Popup = QByteArray(C.Item).startsWith("Pop");
    QMenu* Pop = Form->findChild<QMenu*>(QStringLiteral("PopCalque"));
    ASSERT_NE(Pop, nullptr);
    if (Popup)
      emit Pop->aboutToShow();
    else
      F->UpdateMenuStates();
    QAction* A = Popup ? Pop->findChild<QAction*>(QString::fromLatin1(C.Item)) : F->MenuItem(C.Item);
    ASSERT_NE(A, nullptr);
    ASSERT_TRUE(A->isEnabled());
    // StackState does not hold the shadow flag, so a step that failed to restore it would go
    // unseen. It is kept here, with the layer's kind, and compared after Undo.
    const bool Shadow = Img()->CurrentLayer()->ShadowInfos.DrawShadow;
    const TLayerType Kind = Img()->CurrentLayer()->LayerType;
    TMyImageLayered Old;
    // Old needs pixels of its own, because the command is about to change those of the live image.
    // It is filled after Prepare and before the trigger.
    Old.Assign(Img());
    const QStringList Before = StackState(Img());
    const int Steps = D->ListeUndo().Count();
    A->trigger();
    EXPECT_EQ(D->ListeUndo().Count(), Steps + 1) << "one undo step";
    EXPECT_EQ(Img()->Layers()->Count(), C.Count);
    EXPECT_EQ(Captions(Img()), C.Captions);
    EXPECT_EQ(Img()->LayerIndex(), C.Current);
    if (C.Check) C.Check(Img(), &Old);
    const QStringList After = StackState(Img());
    EXPECT_NE(After, Before);
    F->Undo();
    EXPECT_EQ(StackState(Img()), Before) << "undo";
    EXPECT_EQ(Img()->CurrentLayer()->ShadowInfos.DrawShadow, Shadow) << "undo";
    EXPECT_EQ(Img()->CurrentLayer()->LayerType, Kind) << "undo";
    F->Redo();
    EXPECT_EQ(StackState(Img()), After) << "redo";
  }
}

TEST_F(LayerCommandsTest, NextAndPreviousWrapAround) {
  // The stack has indexes 0 to 3. Going on from 3 leads to 0, going back from 0 leads to 3, and
  // the panel's shown index must move along with the image's.
  SelectLayerIndex(3);
  SelectNextLayer();
  EXPECT_EQ(Img()->LayerIndex(), 0);
  EXPECT_EQ(D->LayerNav()->LayerIndexShown(), 0);
  SelectPreviousLayer();
  EXPECT_EQ(Img()->LayerIndex(), 3);
  SelectPreviousLayer();
  EXPECT_EQ(Img()->LayerIndex(), 2);
  SelectLayerIndex(9);
  EXPECT_EQ(Img()->LayerIndex(), 2) << "an index outside the stack is ignored";
}

TEST_F(LayerCommandsTest, CaptionsShowTheBackgroundAndNumberedLayers) {
  // Only "#" followed by a plain number is worded: 0 gives the background's name, a higher number
  // gives "Calque" and that number. A minus sign, a letter or a name typed by the user leaves the
  // caption untouched.
  const char* const Cases[][2] = {{"#0", "Fond"}, {"#12", "Calque 12"}, {"#1000", "Calque 1000"},
                                  {"#-3", "#-3"},  {"#x", "#x"},         {"Ciel", "Ciel"}};
  for (const auto& C : Cases) {
    QString S = QString::fromUtf8(C[0]);
    // Replaces S in place. The layer may be null for these captions, as the text alone decides the
    // result.
    ImageGetLayerCaption(nullptr, S);
    EXPECT_EQ(S, QString::fromUtf8(C[1])) << C[0];
  }
  EXPECT_EQ(D->LayerNav()->RowCaption(0), QStringLiteral("Fond")) << "the main window installs the hook";
  EXPECT_EQ(D->LayerNav()->RowCaption(2), QStringLiteral("Calque 2"));
}

TEST_F(LayerCommandsTest, SelectionToNewLayerTurnsAtTheSelectionCorner) {
  SelectLayerIndex(0);
  TSelectionControl* S = D->Sel;
  S->SetShape(TMyShape::ssRect);
  // The right and bottom edges are not part of the selection, so it is 23 - 3 = 20 wide and 12 - 4
  // = 8 high.
  S->SetBmpSelRect(TRect(3, 4, 23, 12));
  S->setVisible(true);
  // Taken before the command, to show that the selection is copied and not cut. LeFond still gives
  // the background's bitmap afterwards, although the new layer is then current.
  const uint64_t Bkg = BitmapDigest(*F->LeFond());
  SelectionToNewLayer(QStringLiteral("#9"), 3);
  const TLayerItem* L = Img()->CurrentLayer();
  ASSERT_EQ(L->Caption, QStringLiteral("#9"));
  EXPECT_EQ(Img()->LayerIndex(), 1) << "just above the layer it came from";
  // The turn swaps 20 x 8 into 8 x 20. The layer's pixel (0, 0) comes from column 3 and row 12 - 1
  // = 11 of the picture, the last row inside the selection.
  EXPECT_EQ(L->Bitmap()->Width(), 8);
  EXPECT_EQ(L->Bitmap()->Height(), 20);
  EXPECT_EQ(L->Pos, TPoint(3, 4));
  // Clockwise: the selection's bottom-left pixel is the new top-left one.
  EXPECT_EQ(GetBitmapPixel(*L->Bitmap(), 0, 0), GetBitmapPixel(*F->LeFond(), 3, 11));
  EXPECT_EQ(BitmapDigest(*F->LeFond()), Bkg) << "the source stays";
  EXPECT_FALSE(D->SelVisible());
}

TEST_F(LayerCommandsTest, SelectionToNewLayerOfAnEllipseMasksItsCorners) {
  SelectLayerIndex(0);
  D->Sel->SetShape(TMyShape::ssEllipse);
  D->Sel->SetBmpSelRect(TRect(0, 0, 20, 20));
  D->Sel->setVisible(true);
  PopSelDupliquerClick(F);
  const TLayerItem* L = Img()->CurrentLayer();
  ASSERT_EQ(Img()->Layers()->Count(), 5);
  ASSERT_TRUE(L->Mask() && !L->Mask()->Empty());
  // The layer's bitmap is a full rectangle, so the mask has to carry the shape: (0, 0) lies
  // outside the ellipse and is transparent, while (10, 10) is at its middle and opaque.
  EXPECT_EQ(GetBitmapPixel(*L->Mask(), 0, 0), clWhite);
  EXPECT_EQ(GetBitmapPixel(*L->Mask(), 10, 10), clBlack);
  F->Undo();
  EXPECT_EQ(Img()->Layers()->Count(), 4);
}

// A picture file opened as a layer: a new layer above the current one, made current and
// centred in what the window shows, its transparency kept; one step titled as the item,
// which Undo takes back and Redo gives again.
TEST_F(LayerCommandsTest, AFileOpenedAsALayerIsOneStep) {
  // Hides the Dir of the shell fixture inside this test. The folder and the picture in it are
  // removed when the test ends.
  QTemporaryDir Dir;
  ASSERT_TRUE(Dir.isValid());
  QImage Pic(8, 6, QImage::Format_ARGB32);
  // The colours stay within range, at most 30 * 7 = 210 and 40 * 5 = 200, and differ from pixel to
  // pixel. Column 0 is fully transparent, which must come back as the white part of the mask.
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x) Pic.setPixel(x, y, x == 0 ? qRgba(0, 0, 0, 0) : qRgba(30 * x, 40 * y, 200, 255));
  const QString File = Dir.filePath(QStringLiteral("leaf.png"));
  ASSERT_TRUE(Pic.save(File));
  const QStringList Before = StackState(Img());
  const int Steps = F->ListeUndo()->Count();
  OuvrirCalque(F, File);
  ASSERT_EQ(Img()->Layers()->Count(), 5);
  EXPECT_EQ(Img()->LayerIndex(), 3) << "just above the current layer, made current";
  const TLayerItem* L = Img()->CurrentLayer();
  EXPECT_EQ(L->Caption, QStringLiteral("#4"));
  // The layer is 8 x 6, which puts it at (40 - 8) / 2 = 16 and (30 - 6) / 2 = 12.
  EXPECT_EQ(L->Bitmap()->Width(), 8);
  // The whole 40 x 30 picture is in sight: the layer is centred in it.
  EXPECT_EQ(L->Pos, TPoint(16, 12));
  ASSERT_TRUE(L->Mask() && !L->Mask()->Empty());
  EXPECT_EQ(GetBitmapPixel(*L->Mask(), 0, 0), clWhite) << "the file's transparent column";
  EXPECT_EQ(GetBitmapPixel(*L->Mask(), 1, 0), clBlack);
  ASSERT_EQ(F->ListeUndo()->Count(), Steps + 1);
  EXPECT_EQ(F->ListeUndo()->CurrentUndo()->Caption(), QStringLiteral("Ouvrir en tant que calque"));
  const QStringList After = StackState(Img());
  F->Undo();
  EXPECT_EQ(StackState(Img()), Before);
  F->Redo();
  EXPECT_EQ(StackState(Img()), After);
}

TEST_F(LayerCommandsTest, EditAlphaOpensTheInvertedMaskAsAnImage) {
  // #1 is the layer with a mask, white in column 0 and black elsewhere. The new window shows the
  // opposite, so (0, 0) is black and (1, 0) is white.
  SelectLayerIndex(1);
  const size_t Windows = ImageWindowList.size();
  EditAlphaAsImage();
  ASSERT_EQ(ImageWindowList.size(), Windows + 1);
  TNewImgForm* A = ActiveImageForm();
  EXPECT_EQ(A->Caption(), QStringLiteral("Calque 1 (Masque)"));
  EXPECT_EQ(GetBitmapPixel(*A->Image()->Layers()->GetItem(0)->Bitmap(), 0, 0), clBlack) << "transparent shows black";
  EXPECT_EQ(GetBitmapPixel(*A->Image()->Layers()->GetItem(0)->Bitmap(), 1, 0), clWhite);
}

// The undo step of each command on the stack is titled as it always was, without a pack
// and with the English one: by the item's caption, or by the step's own words where the
// item reads otherwise (the automatic transparency, the merge of the visible layers).
TEST_F(LayerCommandsTest, StackCommandsTitleTheirStepsInEitherLanguage) {
  struct TTitleCase {
    const char* Item;
    // The layer made current before the item is chosen. The mask commands need #1, the one layer
    // with a transparent column, and moving to the top needs a layer that is not there yet.
    int Layer;
    const char* French;
    const char* English;
  };
  const TTitleCase Cases[] = {
      {"MenuCalqueSupprimer", 2, "Supprimer", "Delete"},
      {"MenuCalqueFond2", 2, "Insérer un nouveau fond", "Insert a new background"},
      {"MenuCalqueFusionAll", 2, "Fusionner tous les calques", "Merge all"},
      {"MenuCalqueFusionAllVisible", 2, "Fusionner tous les calques", "Merge all"},
      {"MenuCalqueFusionPrev", 2, "Fusionner avec le calque inférieur", "Merge down"},
      {"MenuCalqueMasquerTout", 2, "Masquer tous les calques", "Hide all layers"},
      {"MenuCalqueAfficherTout", 2, "Afficher tous les calques", "Show all layers"},
      {"MenuCalque90h", 1, "Rotation 90° horaire", "Rotate 90° CW"},
      {"MenuCalqueSymHoriz", 1, "Symétrie verticale", "Flip vertical"},
      {"MenuCalqueDelTrans", 1, "Désactiver la transparence Alpha", "Delete transparency"},
      {"MenuCalqueCropTrans", 1, "Rogner les bords transparents", "Crop transparent edges"},
      {"MenuCalqueDupliquer", 2, "Dupliquer", "Duplicate"},
      {"MenuCalqueCentre1", 2, "Centrer le calque", "Center layer"},
      {"MenuCalqueRenommer", 2, "Renommer le calque", "Rename layer"},
      {"MenuCalqueOrdre1", 1, "Déplacer calque", "Move layer"},
  };
  // The pack goes again at the end, whatever happens.
  struct TFrenchAgain {
    // A destructor does this because a failed ASSERT leaves the test at once. The language is
    // shared by the whole program and would outlive the fixture, so later tests would otherwise
    // meet English captions.
    bool& English;
    ~TFrenchAgain() {
      English = false;
      FakeParts.FindTranslation = nullptr;
      ResetLanguageState();
      ResetTextStore();
    }
  } FrenchAgain{English};
  NewName = QStringLiteral("Ciel");
  // French comes first, while no pack has been loaded. The member English is then set for SetUp to
  // read when it makes the next window.
  for (const bool InEnglish : {false, true}) {
    English = InEnglish;
    for (const TTitleCase& C : Cases) {
      SCOPED_TRACE(std::string(C.Item) + (English ? " in English" : " in French"));
      TearDown();
      SetUp();
      // Stops here if the pack could not be loaded, or is still loaded when it should not be;
      // otherwise each title below would fail for a reason that has nothing to do with it.
      ASSERT_EQ(LanguageLoaded, English);
      // Some layers hidden, for the merge of the visible ones.
      Img()->Layers()->GetItem(3)->Visible = false;
      SelectLayerIndex(C.Layer);
      const int Steps = D->ListeUndo().Count();
      Item(C.Item)(F);
      ASSERT_EQ(D->ListeUndo().Count(), Steps + 1);
      EXPECT_EQ(D->ListeUndo().CurrentUndo()->Caption(), QString::fromUtf8(English ? C.English : C.French));
    }
  }
}

TEST_F(LayerCommandsTest, CropWithoutTransparentBorderOnlyTellsSo) {
  // SetUp installs the catcher only when NewName is set, so this test asks for it itself. The text
  // of the box then ends up in Messages.
  CatchMessageBoxes();
  SelectLayerIndex(2);  // no mask at all: nothing to crop
  const int Steps = D->ListeUndo().Count();
  Item("MenuCalqueCropTrans")(F);
  EXPECT_EQ(Messages, QStringList({QStringLiteral("Détection des bords impossible !")}));
  // A command that could do nothing must not leave a step that Undo would take back without any
  // visible change.
  EXPECT_EQ(D->ListeUndo().Count(), Steps);
}

TEST_F(LayerCommandsTest, OrderSubmenuFollowsTheIndex) {
  QMenu* Pop = Form->findChild<QMenu*>(QStringLiteral("PopCalque"));
  ASSERT_NE(Pop, nullptr);
  EXPECT_EQ(D->LayerNav()->PopupMenu, Pop);
  QMenu* Ordre = Pop->findChild<QMenu*>(QStringLiteral("PopCalqueOrdre"));
  ASSERT_NE(Ordre, nullptr);
  struct {
    int Index;
    // Up covers the first two items of the submenu and Down the last two. Layer 1 can't go down
    // because the background keeps index 0, and layer 3 is already at the top.
    bool Up, Down;
  } Cases[] = {{1, true, false}, {2, true, true}, {3, false, true}};
  for (const auto& C : Cases) {
    SelectLayerIndex(C.Index);
    MenuCalqueOrdreState(Ordre);
    // The items are read by position, so reordering the submenu means changing the four checks
    // below.
    const QList<QAction*> A = Ordre->actions();
    EXPECT_EQ(A[0]->isEnabled(), C.Up) << C.Index;
    EXPECT_EQ(A[1]->isEnabled(), C.Up) << C.Index;
    EXPECT_EQ(A[2]->isEnabled(), C.Down) << C.Index;
    EXPECT_EQ(A[3]->isEnabled(), C.Down) << C.Index;
  }
}

TEST_F(LayerCommandsTest, LayerPopupStateFollowsTheLayer) {
  QMenu* Pop = Form->findChild<QMenu*>(QStringLiteral("PopCalque"));
  // Hides the file's Item function in this test: it looks an item up in the popup and triggers
  // nothing.
  auto Item = [Pop](const char* N) { return Pop->findChild<QAction*>(QString::fromLatin1(N)); };
  // The background can't be deleted, renamed or moved. A submenu is greyed through its menuAction,
  // which is why the order entry is asked that way.
  SelectLayerIndex(0);
  PopCalquePopup(F, Pop);
  EXPECT_FALSE(Item("PopCalqueSupprimer")->isEnabled());
  EXPECT_FALSE(Item("PopCalqueRenommer")->isEnabled());
  EXPECT_FALSE(Pop->findChild<QMenu*>(QStringLiteral("PopCalqueOrdre"))->menuAction()->isEnabled());
  EXPECT_TRUE(Item("PopCalqueVisible")->isChecked());

  SelectLayerIndex(2);
  // Set directly on the layer, so no command refreshes the popup and PopCalquePopup has to be
  // called again before the items are read.
  Img()->CurrentLayer()->Locked = true;
  PopCalquePopup(F, Pop);
  EXPECT_TRUE(Item("PopCalqueVerrou")->isChecked());
  EXPECT_FALSE(Item("PopCalqueSupprimer")->isEnabled()) << "a locked layer cannot be deleted";
  EXPECT_FALSE(Item("PopCalqueFusionPrev")->isEnabled());

  // Unlocked first, so that the hidden layer below is the one reason left for the merge to be
  // refused.
  Img()->CurrentLayer()->Locked = false;
  Img()->Layers()->GetItem(1)->Visible = false;
  PopCalquePopup(F, Pop);
  EXPECT_FALSE(Item("PopCalqueFusionPrev")->isEnabled()) << "the layer below is hidden";

  // Clicking "Visible" hides the layer as one undoable step.
  Item("PopCalqueVisible")->trigger();
  EXPECT_FALSE(Img()->CurrentLayer()->Visible);
  F->Undo();
  EXPECT_TRUE(Img()->CurrentLayer()->Visible);
}

// The questions about the stack that decide which commands are offered, over the four
// layers of the fixture (#2 current): each case changes the stack, asks, and puts it back.
TEST_F(LayerCommandsTest, StackQuestionsFollowTheLayers) {
  struct TCase {
    const char* Name;
    std::function<void(TMyImageLayered*)> Change;
    // The expected answers. Editable is about the current layer, which must be visible, unlocked
    // and above the background; an adjustment layer is refused, a colour layer accepted. AnyText
    // looks for an ltData layer anywhere. Mixed needs both visible and hidden layers, so it is
    // false when all are hidden. BitmapOrData fails as soon as one layer is of another kind.
    bool Editable, AnyText, Mixed, BitmapOrData;
  };
  auto Item = [](TMyImageLayered* I, int N) { return I->Layers()->GetItem(N); };
  const TCase Cases[] = {
      {"as made", [](TMyImageLayered*) {}, true, false, false, true},
      {"current locked", [&](TMyImageLayered* I) { Item(I, 2)->Locked = true; }, false, false, false, true},
      {"current hidden", [&](TMyImageLayered* I) { Item(I, 2)->Visible = false; }, false, false, true, true},
      {"another hidden", [&](TMyImageLayered* I) { Item(I, 0)->Visible = false; }, true, false, true, true},
      {"background current", [](TMyImageLayered* I) { I->SetLayerIndex(0); }, false, false, false, true},
      {"current an adjustment layer", [&](TMyImageLayered* I) { Item(I, 2)->LayerType = TLayerType::ltAdjust; },
       false, false, false, false},
      {"current a colour layer", [&](TMyImageLayered* I) { Item(I, 2)->LayerType = TLayerType::ltColor; },
       true, false, false, false},
      {"a text layer above", [&](TMyImageLayered* I) { Item(I, 3)->LayerType = TLayerType::ltData; },
       true, true, false, true},
      {"every layer hidden",
       [&](TMyImageLayered* I) {
         for (int N = 0; N < 4; ++N) Item(I, N)->Visible = false;
       },
       false, false, false, true},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    C.Change(Img());
    EXPECT_EQ(CurrentLayerEditable(), C.Editable);
    // Asked with the image and without it: the short form must find the same picture by itself.
    EXPECT_EQ(CurrentLayerEditable(Img()), C.Editable);
    EXPECT_EQ(AnyTextLayer(), C.AnyText);
    EXPECT_EQ(MixedLayerVisibility(), C.Mixed);
    EXPECT_EQ(AllLayersBitmapOrData(), C.BitmapOrData);
    // The Layer menu's "merge all visible" follows the mixed visibility.
    EXPECT_EQ(F->ComputeMenuState().MixedVisibility, C.Mixed);
    // Puts back whatever a case may have touched, since this loop does not rebuild the window. A
    // new case that changes another field of a layer needs that field reset here too.
    for (int N = 0; N < 4; ++N) {
      Item(Img(), N)->Visible = true;
      Item(Img(), N)->Locked = false;
      Item(Img(), N)->LayerType = TLayerType::ltBitmap;
    }
    Img()->SetLayerIndex(2);
  }
  EXPECT_FALSE(CurrentLayerEditable(nullptr));
}

// A new rectangle at the selection frame's corner, kept inside the 40 x 30 picture on
// request.
TEST_F(LayerCommandsTest, PlaceAtSelectionTakesTheFramesCorner) {
  struct TCase {
    TRect Sel, R;
    bool Clamp;
    // Clamping moves the rectangle and never shrinks it. A 20 x 10 one at (30, 25) would end at
    // (50, 35), so it moves back to 40 - 20 = 20 and 30 - 10 = 20. At 50 wide the same sum gives
    // -10, and the corner stops at 0.
    TRect Expected;
  };
  const TCase Cases[] = {
      {{5, 6, 15, 16}, {0, 0, 8, 4}, true, {5, 6, 13, 10}},
      {{5, 6, 15, 16}, {100, 100, 108, 104}, false, {5, 6, 13, 10}},  // only its size counts
      {{30, 25, 35, 28}, {0, 0, 20, 10}, false, {30, 25, 50, 35}},
      {{30, 25, 35, 28}, {0, 0, 20, 10}, true, {20, 20, 40, 30}},
      {{30, 25, 35, 28}, {0, 0, 50, 40}, true, {0, 0, 50, 40}},  // larger than the picture: at 0, 0
  };
  for (const TCase& C : Cases) {
    D->Sel->SetBmpSelRect(C.Sel);
    EXPECT_EQ(PlaceAtSelection(C.R, C.Clamp), C.Expected) << C.Sel.Left << "," << C.Sel.Top << " clamp " << C.Clamp;
  }
}

// The index of the layer owning a bitmap, in whichever open picture holds it.
TEST_F(LayerCommandsTest, LayerIndexOfBitmapSearchesEveryOpenPicture) {
  auto Other = TestPicture(12, 12, 9);
  // Opened after the fixture's picture, so the layers of the first window must be found while
  // another one has been added.
  TNewImgForm* D2 = F->NouvelleImage(Other.get(), QString(), TImageSourceType::srcNew, 0);
  ASSERT_NE(D2, nullptr);
  auto P = TestPicture(3, 3, 5);
  D2->LayerNav()->AddLayer(P.get(), nullptr, TPoint(1, 1), 100, QStringLiteral("#1"));
  for (int N = 0; N < 4; ++N) EXPECT_EQ(LayerIndexOfBitmap(Img()->Layers()->GetItem(N)->Bitmap()), N) << N;
  EXPECT_EQ(LayerIndexOfBitmap(D2->Image()->Layers()->GetItem(1)->Bitmap()), 1);
  // Both backgrounds answer 0: the result counts within the owning picture and does not tell which
  // picture that is.
  EXPECT_EQ(LayerIndexOfBitmap(D2->Image()->Layers()->GetItem(0)->Bitmap()), 0);
  EXPECT_EQ(LayerIndexOfBitmap(P.get()), -1) << "a copy is not the layer's bitmap";
  EXPECT_EQ(LayerIndexOfBitmap(nullptr), -1);
}

}  // namespace

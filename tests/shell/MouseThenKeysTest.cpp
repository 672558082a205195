// The mouse, then the keyboard, as people work: after each tool of the palette has been
// used on the image with the mouse, every menu item and toolbar button is as a fresh look
// at the document gives it, and the shortcuts act at once (copy, select all, undo, show
// the selection again) with no menu opened in between. While the deformation box holds
// the menus, a shortcut answers as the item's toolbar button does.
#include <QAction>
#include <QClipboard>
#include <QMimeData>
#include <QTest>
#include <cctype>
#include <functional>
#include <iterator>
#include <map>
#include <string>

#include "PaletteFixture.h"
#include "document/Undo.h"
#include "texts/TextStore.h"
#include "shell/LayerCommands.h"
#include "shell/LayerNavigator.h"
#include "shell/MenuCatalogue.h"

using namespace gwtest;

namespace {

class MouseThenKeysTest : public PaletteShellTest {
 public:
  TMainForm* Main() const { return Form.get(); }
  TOutilsForm* Palette() const { return P; }
  // A click at the layer point Pt with the keys Keys held.
  void ClickAt(TPoint Pt, Qt::KeyboardModifiers Keys = {}) {
    Press(Pt, Qt::LeftButton, Keys);
    Release(Pt, Qt::LeftButton, Keys);
  }
  // A drag through the layer points, or a click when there is one point only.
  void Gesture(const std::vector<TPoint>& Pts) {
    if (Pts.size() == 1)
      ClickAt(Pts[0]);
    else
      Stroke(Pts);
    QCoreApplication::processEvents();
  }

 protected:
  void SetUp() override {
    PaletteShellTest::SetUp();
    if (HasFatalFailure()) return;
    CatchMessageBoxes();
    Form->activateWindow();
    QCoreApplication::processEvents();
  }

  // The enabled state of every item and button of the catalogue, by name.
  std::map<std::string, bool> States() const {
    std::map<std::string, bool> S;
    int Count = 0;
    const TMenuEntry* Items = MenuCatalogue(Count);
    for (int i = 0; i < Count; ++i)
      if (Items[i].Kind != TMenuKind::mkSeparator)
        if (QAction* A = Form->MenuItem(Items[i].Name)) S[Items[i].Name] = A->isEnabled();
    const TButtonEntry* Buttons = ButtonCatalogue(Count);
    for (int i = 0; i < Count; ++i)
      if (Buttons[i].ToolBar && *Buttons[i].Name)
        if (QAction* A = Form->MenuItem(Buttons[i].Name)) S[Buttons[i].Name] = A->isEnabled();
    return S;
  }
  // The items and buttons whose shown state differs from what a fresh computation gives.
  std::string StaleStates() {
    const std::map<std::string, bool> Shown = States();
    Form->UpdateMenuStates();
    const std::map<std::string, bool> Fresh = States();
    std::string Stale;
    for (const auto& [Name, On] : Fresh)
      if (Shown.at(Name) != On) Stale += Name + (On ? " (shown disabled) " : " (shown enabled) ");
    return Stale;
  }

  // A shortcut typed as the keyboard does, into the document's view.
  void Shortcut(Qt::Key Key, Qt::KeyboardModifiers Mods = Qt::ControlModifier) {
    QTest::keyClick(Doc->View->viewport(), Key, Mods);
    QCoreApplication::processEvents();
  }
  static void ClipboardText() {
    QGuiApplication::clipboard()->setText(QStringLiteral("not a picture"));
    QCoreApplication::processEvents();
  }
  static bool ClipboardPicture() {
    const QMimeData* M = QGuiApplication::clipboard()->mimeData();
    return M && M->hasImage();
  }
  int Steps() const { return Form->ListeUndo()->Count(); }
  QAction* Item(const char* Name) const {
    QAction* A = Form->MenuItem(Name);
    EXPECT_NE(A, nullptr) << Name;
    return A;
  }
};

// One use of a tool with the mouse.
struct TToolUse {
  const char* What;
  int Tool;
  // Made ready before the gesture (a shape letter, a clone source); may be empty.
  std::function<void(MouseThenKeysTest&)> Before;
  // A drag through these layer points, or a click at the only one.
  std::vector<TPoint> Points;
};

const std::vector<TPoint> Drag = {{30, 20}, {60, 40}, {90, 60}, {120, 80}};

const TToolUse ToolUses[] = {
    {"rectangle selection", toolSel, nullptr, Drag},
    {"ellipse selection", toolSel, [](MouseThenKeysTest& T) { T.Main()->FormKeyPress(QChar(u'b'), {}); }, Drag},
    {"lasso", toolSel, [](MouseThenKeysTest& T) { T.Main()->FormKeyPress(QChar(u'i'), {}); }, Drag},
    {"line", toolLigne, nullptr, Drag},
    {"magic wand", toolMagic, nullptr, {{50, 50}}},
    {"fill", toolRemplir, nullptr, {{50, 50}}},
    {"eyedropper", toolPipette, nullptr, Drag},
    {"brush", toolPinceau1, nullptr, Drag},
    {"second brush", toolPinceau2, nullptr, Drag},
    {"airbrush", toolAero, nullptr, Drag},
    {"eraser", toolGomme, nullptr, Drag},
    {"drop", toolGoutte, nullptr, Drag},
    {"finger", toolDoigt, nullptr, Drag},
    {"clone stamp", toolTampon, [](MouseThenKeysTest& T) { T.ClickAt({10, 10}, Qt::ControlModifier); }, Drag},
    {"retouching brush", toolRetouche, nullptr, Drag},
    {"deformation", toolDeform, nullptr, Drag},
    {"artistic brush", toolArt, nullptr, Drag},
    {"nozzle", toolNozzle, nullptr, Drag},
    {"move (the hand)", toolScroll, nullptr, Drag},
    {"layer", toolLayer, nullptr, Drag},
};

class MouseThenKeysTools : public MouseThenKeysTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(MouseThenKeysTools, AfterTheMouseEveryStateIsFreshAndTheShortcutsAct) {
  const TToolUse& U = ToolUses[GetParam()];
  SCOPED_TRACE(U.What);
  P->SetTool(U.Tool);
  if (P->CurrentTool() != U.Tool) GTEST_SKIP() << U.What << ": its button is not offered";
  if (U.Before) U.Before(*this);
  ASSERT_EQ(P->CurrentTool(), U.Tool);
  Gesture(U.Points);
  // The gesture is over: nothing holds the menus, and what they and the buttons show is
  // what a fresh look gives.
  EXPECT_FALSE(Form->DisableMenu());
  EXPECT_EQ(StaleStates(), "");
  // The layer is whole and visible: Copy, Select all and Open are offered by their rules.
  for (const char* Name : {"MenuEditionCopier", "MenuSelTout", "MenuFichierOuvrir", "BtnCopier"})
    EXPECT_TRUE(Item(Name)->isEnabled()) << Name;
  // Ctrl+C puts the layer (or the selection) on the clipboard; Ctrl+A selects all of it.
  ClipboardText();
  Shortcut(Qt::Key_C);
  EXPECT_TRUE(ClipboardPicture()) << "Ctrl+C copied nothing";
  Shortcut(Qt::Key_A);
  EXPECT_TRUE(Doc->Sel->Visible()) << "Ctrl+A selected nothing";
  EXPECT_EQ(Doc->Sel->BmpSelRect(), (TRect{0, 0, 200, 120}));
  // The toolbar's Copy copies too.
  ClipboardText();
  Item("BtnCopier")->trigger();
  QCoreApplication::processEvents();
  EXPECT_TRUE(ClipboardPicture()) << "the toolbar's Copy copied nothing";
  EXPECT_EQ(StaleStates(), "");
}

INSTANTIATE_TEST_SUITE_P(EveryTool, MouseThenKeysTools, ::testing::Range(size_t(0), std::size(ToolUses)),
                         [](const ::testing::TestParamInfo<size_t>& I) {
                           std::string N;
                           for (const char* C = ToolUses[I.param].What; *C; ++C)
                             if (std::isalnum(static_cast<unsigned char>(*C))) N += *C;
                           return N;
                         });

TEST_F(MouseThenKeysTest, AfterALineCtrlZUndoesItAndTheUndoItemAndButtonAgree) {
  std::unique_ptr<TBitmap> Before = Copy(*Layer());
  const int StepsBefore = Steps();
  P->SetTool(toolLigne);
  Gesture(Drag);
  ASSERT_EQ(Steps(), StepsBefore + 1) << "the line is a step";
  ASSERT_FALSE(SameBitmaps(*Before, *Layer())) << "the line is drawn";
  EXPECT_TRUE(Item("MenuEditionUndo")->isEnabled());
  EXPECT_TRUE(Item("BtnUndo")->isEnabled());
  Shortcut(Qt::Key_Z);
  EXPECT_TRUE(SameBitmaps(*Before, *Layer())) << "Ctrl+Z did not take the line back";
  EXPECT_FALSE(Item("MenuEditionUndo")->isEnabled());
  EXPECT_EQ(Item("BtnUndo")->isEnabled(), Item("MenuEditionUndo")->isEnabled());
  EXPECT_EQ(StaleStates(), "");
}

TEST_F(MouseThenKeysTest, AMagicWandSelectionOffersCutAndCopyOnTheMenuAndTheToolbar) {
  P->SetTool(toolMagic);
  Gesture({{50, 50}});
  ASSERT_TRUE(Doc->Sel->Visible()) << "the wand selected nothing";
  EXPECT_EQ(StaleStates(), "");
  for (const char* Name : {"MenuEditionCouper", "MenuEditionCopier", "MenuEditionEffacer", "BtnCopier"})
    EXPECT_TRUE(Item(Name)->isEnabled()) << Name;
  const int StepsBefore = Steps();
  Shortcut(Qt::Key_X);
  EXPECT_EQ(Steps(), StepsBefore + 1) << "Ctrl+X cut nothing";
}

TEST_F(MouseThenKeysTest, EscapeHidesADrawnSelectionAndCtrlDBringsItBack) {
  P->SetTool(toolSel);
  Gesture(Drag);
  ASSERT_TRUE(Doc->Sel->Visible());
  const TRect Drawn = Doc->Sel->BmpSelRect();
  EXPECT_EQ(Drawn, (TRect{30, 20, 120, 80}));
  Shortcut(Qt::Key_Escape, {});
  ASSERT_FALSE(Doc->Sel->Visible());
  EXPECT_EQ(StaleStates(), "");
  Shortcut(Qt::Key_D);
  EXPECT_TRUE(Doc->Sel->Visible()) << "Ctrl+D did not show the selection again";
  EXPECT_EQ(Doc->Sel->BmpSelRect(), Drawn);
}

// A band too small to be a selection is dropped; the menus are given back all the same.
TEST_F(MouseThenKeysTest, ABandTooSmallGivesTheMenusBackToo) {
  P->SetTool(toolSel);
  Gesture({{40, 40}, {41, 40}});
  EXPECT_FALSE(Doc->Sel->Visible());
  EXPECT_FALSE(Form->DisableMenu());
  EXPECT_EQ(StaleStates(), "");
  Shortcut(Qt::Key_A);
  EXPECT_TRUE(Doc->Sel->Visible());
}

// In the layer's resize mode the buttons keep their rules and answer, when clicked, that the
// box must be closed first; the shortcuts of the items they stand for answer the same, and
// nothing runs. Once the box is closed, the shortcuts act again.
TEST_F(MouseThenKeysTest, InResizeLayerModeShortcutsAnswerAsTheToolbarButtons) {
  // A layer over the background, current, with a brush stroke on it.
  auto Pic = TestPicture(60, 40, 2);
  Doc->LayerNav()->AddLayer(Pic.get(), nullptr, TPoint(20, 30), 100, QStringLiteral("#1"));
  SelectLayerIndex(1);
  P->SetTool(toolPinceau1);
  Gesture({{30, 40}, {50, 50}, {70, 60}});
  const int StepsBefore = Steps();
  const TUndoItem* Stroke = Form->ListeUndo()->CurrentUndo();
  ASSERT_NE(Stroke, nullptr) << "the stroke is a step";
  Form->UpdateMenuStates();
  QAction* Resize = Item("MenuCalqueTransformEchelle");
  ASSERT_TRUE(Resize->isEnabled());
  Resize->trigger();
  ASSERT_EQ(Form->VerticesMode(), 1);
  // As a menu opened meanwhile leaves them: every item locked.
  Form->UpdateMenuStates();
  EXPECT_FALSE(Item("MenuEditionUndo")->isEnabled());
  const QString Warning = GetTrDlgGlb6;
  struct TKey {
    const char* Button;
    Qt::Key Key;
  };
  for (const TKey& K : {TKey{"BtnUndo", Qt::Key_Z}, TKey{"BtnOuvrir", Qt::Key_O}, TKey{"BtnCopier", Qt::Key_C}}) {
    SCOPED_TRACE(K.Button);
    EXPECT_TRUE(Item(K.Button)->isEnabled()) << "a button keeps its own rule";
    Messages.clear();
    Item(K.Button)->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(Messages, QStringList{Warning}) << "the button";
    Messages.clear();
    ClipboardText();
    Shortcut(K.Key);
    EXPECT_EQ(Messages, QStringList{Warning}) << "the shortcut";
    EXPECT_EQ(Steps(), StepsBefore);
    EXPECT_FALSE(ClipboardPicture());
    EXPECT_EQ(Form->VerticesMode(), 1);
  }
  // The box's own keys stay its own: an arrow moves it and says nothing.
  Messages.clear();
  Shortcut(Qt::Key_Right, {});
  EXPECT_TRUE(Messages.isEmpty());
  // Escape closes the box; the menus are given back and Ctrl+Z undoes the stroke.
  Shortcut(Qt::Key_Escape, {});
  ASSERT_EQ(Form->VerticesMode(), 0);
  EXPECT_EQ(StaleStates(), "");
  Messages.clear();
  Form->activateWindow();
  QCoreApplication::processEvents();
  Shortcut(Qt::Key_Z);
  EXPECT_TRUE(Messages.isEmpty());
  EXPECT_NE(Form->ListeUndo()->CurrentUndo(), Stroke) << "Ctrl+Z did not undo the stroke";
}

// A dialog registered locks the menus; once it goes, they are as a fresh look gives them.
TEST_F(MouseThenKeysTest, ADialogGivesTheMenusBackWhenItGoes) {
  QWidget Dialog;
  Form->SetDialogueForm(&Dialog);
  EXPECT_TRUE(Form->DisableMenu());
  // As a menu opened meanwhile leaves them.
  Form->UpdateMenuStates();
  EXPECT_FALSE(Item("MenuEditionCopier")->isEnabled());
  Form->SetDialogueForm(nullptr);
  EXPECT_EQ(StaleStates(), "");
  EXPECT_TRUE(Item("MenuEditionCopier")->isEnabled());
}

// The clipboard's buttons: Copy follows the current layer, the two pastes the clipboard
// and the image, each worked out by UpdateClipboardButtons alone.
TEST_F(MouseThenKeysTest, TheClipboardButtonsFollowTheLayerTheClipboardAndTheImage) {
  struct TCase {
    const char* What;
    bool Picture;
    bool LayerVisible;
    bool Indexed;
    bool Copy, PasteIn, PasteNew;
  };
  const TCase Cases[] = {
      {"text on the clipboard", false, true, false, true, false, false},
      {"a picture on the clipboard", true, true, false, true, true, true},
      {"a hidden layer", true, false, false, false, true, true},
      {"an indexed image", true, true, true, true, false, true},
  };
  QImage Picture(4, 4, QImage::Format_RGB32);
  Picture.fill(Qt::green);
  const int TrueColours = Doc->Image()->ColorCount;
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    if (C.Picture)
      QGuiApplication::clipboard()->setImage(Picture);
    else
      QGuiApplication::clipboard()->setText(QStringLiteral("text"));
    Doc->Image()->CurrentLayer()->Visible = C.LayerVisible;
    Doc->Image()->SetColorCount(C.Indexed ? 256 : TrueColours);
    ASSERT_EQ(Form->Mode16M(), !C.Indexed);
    QCoreApplication::processEvents();
    // The opposite of what is expected, so that only the call under test sets them.
    Item("BtnCopier")->setEnabled(!C.Copy);
    Item("BtnCollerSel")->setEnabled(!C.PasteIn);
    Item("BtnCollerImg")->setEnabled(!C.PasteNew);
    Form->UpdateClipboardButtons(Form->ComputeMenuState());
    EXPECT_EQ(Item("BtnCopier")->isEnabled(), C.Copy);
    EXPECT_EQ(Item("BtnCollerSel")->isEnabled(), C.PasteIn);
    EXPECT_EQ(Item("BtnCollerImg")->isEnabled(), C.PasteNew);
  }
}

// The other buttons: an indexed image offers RGB and no filter; a locked background no
// size command; each worked out by UpdateToolButtonStates, which also sets the clipboard's.
TEST_F(MouseThenKeysTest, TheToolButtonsFollowTheImage) {
  struct TCase {
    const char* What;
    bool Indexed;
    bool BkgLocked;
    bool RGB, Filter, Size;
  };
  const TCase Cases[] = {
      {"true colour", false, false, false, true, true},
      {"indexed colours", true, false, true, false, true},
      {"a locked background", false, true, false, false, false},
  };
  const int TrueColours = Doc->Image()->ColorCount;
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    Doc->Image()->SetColorCount(C.Indexed ? 256 : TrueColours);
    ASSERT_EQ(Form->Mode16M(), !C.Indexed);
    Doc->Image()->Layers()->GetItem(0)->Locked = C.BkgLocked;
    QCoreApplication::processEvents();
    // The opposite of what is expected, so that only the call under test sets them.
    Item("BtnRVB")->setEnabled(!C.RGB);
    Item("BtnFlou")->setEnabled(!C.Filter);
    Item("BtnRedim")->setEnabled(!C.Size);
    Item("BtnZone")->setEnabled(!C.Size);
    Item("BtnCopier")->setEnabled(false);
    Form->UpdateToolButtonStates(Form->ComputeMenuState());
    EXPECT_EQ(Item("BtnRVB")->isEnabled(), C.RGB);
    EXPECT_EQ(Item("BtnFlou")->isEnabled(), C.Filter);
    EXPECT_EQ(Item("BtnRedim")->isEnabled(), C.Size);
    EXPECT_EQ(Item("BtnZone")->isEnabled(), C.Size);
    EXPECT_TRUE(Item("BtnCopier")->isEnabled()) << "the clipboard's buttons follow";
  }
}

// The image explorer's key shows beside its item, and the key stays the explorer's own:
// pressed twice it shows the explorer (and reloads it) twice, never hiding it.
TEST_F(MouseThenKeysTest, TheToolsMenuShowsF5BesideTheImageExplorerAndF5ShowsIt) {
  EXPECT_EQ(Item("MenuExplore")->shortcut(), QKeySequence(Qt::Key_F5));
  int Shown = 0;
  FakeParts.ShowImageExplorer = [&] { ++Shown; };
  Item("MenuExplore")->setChecked(false);
  for (int Press = 1; Press <= 2; ++Press) {
    Shortcut(Qt::Key_F5, {});
    EXPECT_EQ(Shown, Press);
    EXPECT_TRUE(Item("MenuExplore")->isChecked()) << "press " << Press;
  }
}

}  // namespace

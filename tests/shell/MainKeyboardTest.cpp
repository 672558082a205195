// The keyboard of the main window, typed into the real window's document view (and the
// tools palette) under QTest: the tool and shape letters, the layer keys, Esc, the arrows
// on the selection frame, and the deformation and path editors while they are open.
#include <QAction>
#include <QLineEdit>
#include <QKeyEvent>
#include <QTest>
#include <QToolButton>

#include "PaletteFixture.h"
#include "shell/LayerCommands.h"
#include "shell/MainKeyboard.h"
#include "shell/SelectionMenu.h"

using namespace gwtest;

namespace {

class MainKeyboardTest : public PaletteShellTest {
 protected:
  QWidget* View() const { return Doc->View; }
  // A key typed in the view: the event a keyboard sends, with its text and the modifier
  // keys held (Caps Lock gives an upper-case text without Shift).
  void Type(int Key, const QString& Text, Qt::KeyboardModifiers Mods = {}, QWidget* To = nullptr) {
    QWidget* W = To ? To : View();
    QKeyEvent Down(QEvent::KeyPress, Key, Mods, Text);
    QCoreApplication::sendEvent(W, &Down);
    QKeyEvent Up(QEvent::KeyRelease, Key, Mods, Text);
    QCoreApplication::sendEvent(W, &Up);
  }
  void TypeChar(char C, Qt::KeyboardModifiers Mods = {}, QWidget* To = nullptr) {
    const QChar Q = QChar::fromLatin1(C);
    const int Key = Q.isLetter() ? Qt::Key_A + (Q.toUpper().unicode() - u'A') : Q.unicode();
    Type(Key, QString(Q), Mods, To);
  }
  void ShowSelection(const TRect& R) {
    Doc->Sel->SetBmpSelRect(R);
    Doc->Sel->setVisible(true);
  }
  // Two layers above the background; the top one current.
  void AddTwoLayers() {
    auto A = TestPicture(20, 20, 2);
    auto B = TestPicture(10, 10, 3);
    Doc->LayerNav()->AddLayer(A.get(), nullptr, TPoint(5, 5), 100, QStringLiteral("#1"));
    Doc->LayerNav()->AddLayer(B.get(), nullptr, TPoint(30, 30), 100, QStringLiteral("#2"));
    SelectLayerIndex(2);
    ASSERT_EQ(Doc->Image()->LayerIndex(), 2);
  }
};

// The editor of deformation or path mode, as the keyboard sees it.
class FakeVerticesEditor : public IVerticesEditor {
 public:
  QList<int> Down, Up;
  int Validated = 0, Cancelled = 0;
  bool Drag = false;
  void KeyDown(int& Key, Qt::KeyboardModifiers) override { Down << Key; }
  void KeyUp(int& Key, Qt::KeyboardModifiers) override { Up << Key; }
  bool Dragging() const override { return Drag; }
  void Validate() override { ++Validated; }
  void Cancel() override { ++Cancelled; }
};

// A command's usual keys come first whatever key scheme the platform gives its standard
// action (the X11 scheme has no Ctrl+Y for Redo), and each key once.
TEST(CommandKeys, TheUsualKeysComeFirstWhateverThePlatformGives) {
  const QKeySequence Z(Qt::CTRL | Qt::Key_Z), Y(Qt::CTRL | Qt::Key_Y), ShiftZ(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
      AltShiftBack(Qt::ALT | Qt::SHIFT | Qt::Key_Backspace), F14(Qt::Key_F14);
  struct {
    const char* Scheme;
    QList<QKeySequence> Own, Platform, Expected;
  } Cases[] = {
      {"X11 redo", {Y, ShiftZ}, {ShiftZ}, {Y, ShiftZ}},
      {"Windows redo", {Y, ShiftZ}, {Y, AltShiftBack, ShiftZ}, {Y, ShiftZ, AltShiftBack}},
      {"X11 undo", {Z}, {Z, F14}, {Z, F14}},
      {"no platform keys", {Z}, {}, {Z}},
      {"an empty key left out", {Z, QKeySequence()}, {QKeySequence()}, {Z}},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(KeysWithPlatformKeys(C.Own, C.Platform), C.Expected) << C.Scheme;
}

// In the real window Ctrl+Z undoes, Ctrl+Y and Ctrl+Shift+Z both redo, through the
// window's shortcuts; no other action of the window claims one of their keys (a key two
// actions claim is ambiguous and acts on neither).
TEST_F(MainKeyboardTest, CtrlYAndCtrlShiftZRedoAndNoOtherActionTakesTheirKeys) {
  const QKeySequence Z(Qt::CTRL | Qt::Key_Z), Y(Qt::CTRL | Qt::Key_Y), ShiftZ(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
  ASSERT_GE(Form->MenuEditionRedo->shortcuts().size(), 2);
  EXPECT_EQ(Form->MenuEditionRedo->shortcuts().mid(0, 2), (QList<QKeySequence>{Y, ShiftZ}));
  EXPECT_EQ(Form->MenuEditionUndo->shortcuts().value(0), Z);
  QList<QKeySequence> Keys = Form->MenuEditionUndo->shortcuts() + Form->MenuEditionRedo->shortcuts();
  for (QAction* A : Form->findChildren<QAction*>()) {
    if (A == Form->MenuEditionUndo || A == Form->MenuEditionRedo) continue;
    for (const QKeySequence& K : A->shortcuts())
      EXPECT_FALSE(Keys.contains(K)) << A->objectName().toStdString() << " " << K.toString().toStdString();
  }
  QAction* Soften = Form->findChild<QAction*>(QStringLiteral("MenuFiltreAdoucir"));
  ASSERT_NE(Soften, nullptr);
  Soften->trigger();
  ASSERT_TRUE(Form->ListeUndo()->CurrentUndo());
  Form->activateWindow();
  for (Qt::KeyboardModifiers Redo : {Qt::KeyboardModifiers(Qt::ControlModifier), Qt::ControlModifier | Qt::ShiftModifier}) {
    const int RedoKey = Redo & Qt::ShiftModifier ? Qt::Key_Z : Qt::Key_Y;
    SCOPED_TRACE(RedoKey == Qt::Key_Y ? "Ctrl+Y" : "Ctrl+Shift+Z");
    QTest::keyClick(Form.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(Form->ListeUndo()->CurrentUndo()) << "undone";
    QTest::keyClick(Form.get(), Qt::Key(RedoKey), Redo);
    EXPECT_TRUE(Form->ListeUndo()->CurrentUndo()) << "redone";
  }
}

TEST_F(MainKeyboardTest, ToolLettersChooseTheirToolInEitherCase) {
  struct Case {
    char Key;
    int Tool;
  };
  const Case Cases[] = {{'k', toolPipette}, {'L', toolMagic},    {'m', toolLigne},    {'n', toolRemplir},
                        {'o', toolAero},    {'p', toolPinceau1}, {'q', toolPinceau2}, {'r', toolGoutte},
                        {'s', toolDoigt},   {'t', toolTampon},   {'u', toolScroll},   {'v', toolGomme},
                        {'w', toolLayer},   {'x', toolRetouche}, {'y', toolDeform},   {'z', toolArt},
                        {'0', toolNozzle}};
  int Chosen = 0;
  for (const Case& C : Cases) {
    P->SetTool(toolSel);
    ASSERT_EQ(P->CurrentTool(), toolSel);
    // An upper-case letter without Shift is what Caps Lock types.
    TypeChar(C.Key);
    // The palette leaves a tool whose button is disabled as it is.
    const int Expected = P->ToolButton(C.Tool)->isEnabled() ? C.Tool : toolSel;
    EXPECT_EQ(P->CurrentTool(), Expected) << C.Key;
    Chosen += Expected == C.Tool;
  }
  EXPECT_GE(Chosen, 12) << "most tools are there to be chosen";
}

TEST_F(MainKeyboardTest, ShiftWithALetterChoosesNothing) {
  P->SetTool(toolPinceau1);
  TypeChar('K', Qt::ShiftModifier);
  EXPECT_EQ(P->CurrentTool(), toolPinceau1);
  TypeChar('B', Qt::ShiftModifier);
  EXPECT_EQ(P->CurrentTool(), toolPinceau1);
  EXPECT_EQ(Doc->View->SelShape(), TMyShape::ssRect);
  // Characters beyond Latin-1 are not examined.
  Type(Qt::Key_unknown, QString(QChar(0x4B0)));
  EXPECT_EQ(P->CurrentTool(), toolPinceau1);
}

// A letter typed with Alt, Ctrl or Meta held is a menu's key or the desktop's: neither a
// tool nor a shape letter, whatever text the keyboard gives with it.
TEST_F(MainKeyboardTest, ALetterWithAltCtrlOrMetaChoosesNothing) {
  const struct {
    const char* What;
    Qt::KeyboardModifiers Mods;
  } Held[] = {{"Alt", Qt::AltModifier}, {"Ctrl", Qt::ControlModifier}, {"Meta", Qt::MetaModifier},
              {"Alt and Ctrl", Qt::AltModifier | Qt::ControlModifier}};
  for (const auto& H : Held)
    for (const char C : {'w', 'k', 'e'}) {
      SCOPED_TRACE(std::string(H.What) + " " + C);
      P->SetTool(toolPinceau1);
      Doc->View->SetSelShape(TMyShape::ssRect);
      TypeChar(C, H.Mods);
      EXPECT_EQ(P->CurrentTool(), toolPinceau1);
      EXPECT_EQ(Doc->View->SelShape(), TMyShape::ssRect);
    }
  // The same letters alone choose their tool and shape.
  TypeChar('w');
  EXPECT_EQ(P->CurrentTool(), toolLayer);
  TypeChar('e');
  EXPECT_EQ(P->CurrentTool(), toolSel);
  EXPECT_EQ(Doc->View->SelShape(), TMyShape::ssTriangle1);
}

TEST_F(MainKeyboardTest, ShapeLettersSetTheNextRubberBandAndTheSelectionTool) {
  struct Case {
    char Key;
    TMyShape Shape;
    bool MultiLine;
  };
  const Case Cases[] = {{'b', TMyShape::ssEllipse, false},   {'C', TMyShape::ssRoundRect, false}, {'d', TMyShape::ssLosange, false},
                        {'e', TMyShape::ssTriangle1, false}, {'f', TMyShape::ssTriangle2, false}, {'g', TMyShape::ssTriangle3, false},
                        {'h', TMyShape::ssTriangle4, false}, {'i', TMyShape::ssPolygon, false},   {'j', TMyShape::ssPolygon, true},
                        {'a', TMyShape::ssRect, false}};
  ShowSelection(TRect(10, 10, 60, 40));
  for (const Case& C : Cases) {
    P->SetTool(toolPinceau1);
    TypeChar(C.Key);
    EXPECT_EQ(Doc->View->SelShape(), C.Shape) << C.Key;
    EXPECT_EQ(Doc->View->MultiLine, C.MultiLine) << C.Key;
    EXPECT_EQ(P->CurrentTool(), toolSel) << C.Key;
    // Only the next rubber band changes: the shown frame keeps its shape.
    EXPECT_EQ(Doc->Sel->Shape(), TMyShape::ssRect) << C.Key;
  }
}

TEST_F(MainKeyboardTest, F6AndF7StepThroughTheLayersAndWrapAround) {
  // With one layer they do nothing.
  Type(Qt::Key_F6, QString());
  EXPECT_EQ(Doc->Image()->LayerIndex(), 0);
  AddTwoLayers();
  const struct {
    int Key;
    int Index;
  } Steps[] = {{Qt::Key_F6, 0}, {Qt::Key_F6, 1}, {Qt::Key_F7, 0}, {Qt::Key_F7, 2}, {Qt::Key_F7, 1}};
  for (const auto& S : Steps) {
    Type(S.Key, QString());
    EXPECT_EQ(Doc->Image()->LayerIndex(), S.Index);
  }
}

TEST_F(MainKeyboardTest, EscapeHidesTheSelectionExceptDuringAnAddOrSubtractBand) {
  ShowSelection(TRect(10, 10, 60, 40));
  CurrentCombineSel = 1;
  Type(Qt::Key_Escape, QString());
  EXPECT_TRUE(Doc->Sel->Visible()) << "Esc cancels the band being added, not the selection";
  CurrentCombineSel = 0;
  Type(Qt::Key_Escape, QString());
  EXPECT_FALSE(Doc->Sel->Visible());
}

TEST_F(MainKeyboardTest, ArrowsMoveTheShownSelectionByOneOrEightWithShift) {
  ShowSelection(TRect(10, 10, 60, 40));
  Type(Qt::Key_Right, QString());
  EXPECT_EQ(Doc->Sel->BmpSelRect(), TRect(11, 10, 61, 40));
  Type(Qt::Key_Down, QString(), Qt::ShiftModifier);
  EXPECT_EQ(Doc->Sel->BmpSelRect(), TRect(11, 18, 61, 48));
}

TEST_F(MainKeyboardTest, NothingActsWhileADialogIsRegistered) {
  AddTwoLayers();
  ShowSelection(TRect(10, 10, 60, 40));
  P->SetTool(toolPinceau1);
  QWidget Dialog;
  Form->SetDialogueForm(&Dialog);
  const double Zoom = Doc->View->Zoom();
  for (char C : {'k', 'b', '+', '0'}) TypeChar(C);
  Type(Qt::Key_F6, QString());
  Type(Qt::Key_Escape, QString());
  Type(Qt::Key_Left, QString());
  EXPECT_EQ(P->CurrentTool(), toolPinceau1);
  EXPECT_EQ(Doc->View->SelShape(), TMyShape::ssRect);
  EXPECT_DOUBLE_EQ(Doc->View->Zoom(), Zoom);
  EXPECT_EQ(Doc->Image()->LayerIndex(), 2);
  EXPECT_TRUE(Doc->Sel->Visible());
  EXPECT_EQ(Doc->Sel->BmpSelRect(), TRect(10, 10, 60, 40));
  Form->SetDialogueForm(nullptr);
  TypeChar('k');
  EXPECT_EQ(P->CurrentTool(), toolPipette) << "the keys act again once the dialog is gone";
}

TEST_F(MainKeyboardTest, PathModeSendsTheKeysToThePathEditor) {
  FakeVerticesEditor Editor;
  Form->VerticesEditor = &Editor;
  Form->FVerticesMode = 2;
  P->SetTool(toolPinceau1);
  TypeChar('k');
  TypeChar('a');
  EXPECT_EQ(P->CurrentTool(), toolPinceau1) << "letters do not change the tool in path mode";
  Type(Qt::Key_Left, QString());
  Type(Qt::Key_Return, QString());
  EXPECT_EQ(Editor.Validated, 0) << "Enter validates only a deformation";
  Type(Qt::Key_Escape, QString());
  EXPECT_EQ(Editor.Cancelled, 1);
  Editor.Drag = true;
  Type(Qt::Key_Escape, QString());
  EXPECT_EQ(Editor.Cancelled, 1) << "Esc during a drag goes to the editor";
  EXPECT_EQ(Editor.Down, (QList<int>{Qt::Key_K, Qt::Key_A, Qt::Key_Left, Qt::Key_Return, Qt::Key_Escape}));
  EXPECT_EQ(Editor.Up.size(), 6);
  Form->FVerticesMode = 0;
  Form->VerticesEditor = nullptr;
}

TEST_F(MainKeyboardTest, DeformationModeValidatesWithEnterAndCancelsWithEscape) {
  FakeVerticesEditor Editor;
  Form->VerticesEditor = &Editor;
  Form->FVerticesMode = 1;
  ShowSelection(TRect(10, 10, 60, 40));
  Type(Qt::Key_Enter, QString());
  EXPECT_EQ(Editor.Validated, 1);
  Type(Qt::Key_Right, QString(), Qt::ShiftModifier);
  EXPECT_EQ(Doc->Sel->BmpSelRect(), TRect(10, 10, 60, 40)) << "the arrows move the box, not the selection";
  Editor.Drag = true;
  Type(Qt::Key_Escape, QString());
  EXPECT_EQ(Editor.Cancelled, 0);
  Editor.Drag = false;
  Type(Qt::Key_Escape, QString());
  EXPECT_EQ(Editor.Cancelled, 1);
  EXPECT_TRUE(Doc->Sel->Visible()) << "Esc cancels the deformation, not the selection";
  EXPECT_EQ(Editor.Down, (QList<int>{Qt::Key_Right, Qt::Key_Escape}));
  Form->FVerticesMode = 0;
  Form->VerticesEditor = nullptr;
}

TEST_F(MainKeyboardTest, KeysTypedInThePaletteActOnTheImageUnlessAnEditHasThem) {
  QToolButton* Button = P->ToolButton(toolPinceau1);
  P->SetTool(toolPinceau1);
  TypeChar('k', {}, Button);
  EXPECT_EQ(P->CurrentTool(), toolPipette) << "a key on a palette button reaches the image's keyboard";
  ShowSelection(TRect(10, 10, 60, 40));
  Type(Qt::Key_Escape, QString(), {}, Button);
  EXPECT_FALSE(Doc->Sel->Visible());

  // A palette edit with the focus keeps the keys it does not take itself.
  auto* Spin = P->findChild<QLineEdit*>();
  ASSERT_NE(Spin, nullptr);
  Form->activateWindow();
  QApplication::setActiveWindow(Form.get());
  P->SetTool(toolPinceau1);
  Spin->setFocus();
  QCoreApplication::processEvents();
  if (QApplication::focusWidget() != Spin) GTEST_SKIP() << "the platform gives no focus";
  ShowSelection(TRect(10, 10, 60, 40));
  Type(Qt::Key_Escape, QString(), {}, Spin);
  EXPECT_TRUE(Doc->Sel->Visible());
}

TEST_F(MainKeyboardTest, TheMainWindowTakesTheKeysNoControlTookOnlyWithAnImage) {
  P->SetTool(toolPinceau1);
  QKeyEvent Down(QEvent::KeyPress, Qt::Key_K, {}, QStringLiteral("k"));
  EXPECT_TRUE(Form->RouteKeyEvent(Form.get(), &Down));
  EXPECT_EQ(P->CurrentTool(), toolPipette);
  // Tab keeps moving the focus.
  QKeyEvent Tab(QEvent::KeyPress, Qt::Key_Tab, {}, QStringLiteral("\t"));
  EXPECT_FALSE(Form->RouteKeyEvent(Form.get(), &Tab));
  Form->FermerImage(Doc, true);
  Doc = nullptr;
  ASSERT_EQ(ActiveImageForm(), nullptr);
  QKeyEvent Again(QEvent::KeyPress, Qt::Key_K, {}, QStringLiteral("k"));
  EXPECT_FALSE(Form->RouteKeyEvent(Form.get(), &Again)) << "without an image the key goes its usual way";
}

}  // namespace

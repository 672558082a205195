// The outer frame, outer shadow, skew, assemble and selection grow and shrink dialogs
// opened from the real main window's menu items: the frame's OK changes the document as
// its record does in one undo step, Repeat frames again while the background stays
// opaque, the items follow their enabling rules, and the English pack speaks in them.
#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QLayout>
#include <QMimeData>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QToolButton>

#include "ShellFixture.h"
#include "commands/OuterGeometryCommands.h"
#include "commands/RunOnDocument.h"
#include "controls/ColorEditor.h"
#include "controls/DlgEx.h"
#include "controls/DrawnGlyphs.h"
#include "controls/LastFilter.h"
#include "controls/RadioGroup.h"
#include "controls/Spin2.h"
#include "dialogs/geometry/Assembl.h"
#include "dialogs/geometry/CadreExt.h"
#include "dialogs/geometry/Inclin.h"
#include "dialogs/geometry/OmbrExt.h"
#include "dialogs/selection/OptSel.h"
#include "document/Undo.h"
#include "extensions/LoadDLLTranslation.h"
#include "texts/TextStore.h"
#include "support/BitmapTest.h"
#include "shell/SelectionMenu.h"
#include "view/SelectionControl.h"

namespace {

using namespace gwtest;

// Each test builds the main window, puts a known picture in the document, triggers a real menu
// item, sets the dialog's controls directly and then reads back pixels, sizes, captions or the
// undo count. Triggering returns with the dialog still open, so the test itself presses OK or
// Cancel. Menu states are recomputed only on request, so every change made behind the menus is
// followed by a refresh before an item is used. The last filter, the language and the texts
// outlive a window and are reset between tests.
class OuterFrameShell : public DialogShellTest {
 protected:
  // Without these resets a Repeat command or English captions left by one test would reach the
  // next.
  void TearDown() override {
    ResetLastFilter();
    DialogShellTest::TearDown();
    ResetLanguageState();
    ResetTextStore();
  }
  // Hands back the picture as the caller's own reference for later comparisons. The pixels are
  // assigned straight into the background, which adds no undo step, so the tests count from zero.
  std::unique_ptr<TBitmap> OpenPicture(int W, int H) {
    OpenImage(W, H);
    auto Pic = TestPicture(W, H);
    Form->LeFond()->Assign(Pic.get());
    Form->UpdateMenuStates();
    return Pic;
  }
};

TEST_F(OuterFrameShell, FrameOpensFromItsMenuItemAndRepeats) {
  MakeForm();
  const auto Pic = OpenPicture(30, 20);
  QAction* A = Item("MenuImageEncadrerExt");
  ASSERT_TRUE(A->isEnabled());
  A->trigger();
  // The cast gives null both when no dialog is registered and when a different one is.
  auto* Frame = dynamic_cast<TCadreExtForm*>(Form->DialogueForm());
  ASSERT_NE(Frame, nullptr) << "the dialog registers itself";
  Frame->SELargeur->SetValue(5);
  Frame->ColorEdit->SetColor(0x0000FF);
  // Read before the click, because OK closes the dialog. The same record then runs on a separate
  // one-layer document, so the expected pixels come from the command itself and not from numbers
  // kept here.
  const TCommandValues V = Frame->Values();
  Frame->BOk->click();
  EXPECT_EQ(Form->DialogueForm(), nullptr);
  ASSERT_EQ(Steps(), 1);
  TMyImageLayered Want;
  Want.AddBackground(Pic.get(), nullptr, QStringLiteral("#0"));
  ASSERT_TRUE(RunOnDocument(OuterFrameCommand, V, Want));
  EXPECT_TRUE(SameBitmaps(*Want.Layers()->GetItem(0)->Bitmap(), *Form->LeFond()));
  // Repeat: another frame around the result.
  Form->MajMenus();
  ASSERT_TRUE(Form->MenuEditionRepeter->isEnabled());
  Form->MenuEditionRepeter->trigger();
  EXPECT_EQ(Steps(), 2);
  // A frame 5 wide adds 10 columns: 30 becomes 40 with OK and 50 with Repeat. A Repeat that
  // started from the original picture would stop at 40.
  EXPECT_EQ(Form->LeFond()->Width(), 50);
  Form->MenuEditionUndo->trigger();
  Form->MenuEditionUndo->trigger();
  EXPECT_TRUE(SameBitmaps(*Pic, *Form->LeFond()));
  // A background with an alpha mask turns both the item and Repeat off.
  Form->Image()->Layers()->GetItem(0)->CheckCreateMask(false);
  // The mask was added directly on the layer, so the states must be recomputed before they are
  // read.
  Form->UpdateMenuStates();
  Form->MajMenus();
  EXPECT_FALSE(A->isEnabled());
  EXPECT_FALSE(Item("MenuImageOmbrageExt")->isEnabled());
  EXPECT_FALSE(Form->MenuEditionRepeter->isEnabled());
}

TEST_F(OuterFrameShell, ShadowSkewAndSelectionItemsOpenTheirDialogs) {
  MakeForm();
  OpenPicture(30, 20);
  Item("MenuImageOmbrageExt")->trigger();
  auto* Shadow = dynamic_cast<TOmbreExtForm*>(Form->DialogueForm());
  ASSERT_NE(Shadow, nullptr);
  Shadow->BOk->click();
  EXPECT_EQ(Steps(), 1);
  // The dialog is confirmed with its opening values, which widen the picture by 12.
  EXPECT_EQ(Form->LeFond()->Width(), 42);
  Form->UpdateMenuStates();
  Item("MenuImageIncliner")->trigger();
  auto* Skew = dynamic_cast<TInclinerForm*>(Form->DialogueForm());
  ASSERT_NE(Skew, nullptr);
  Skew->TB->setValue(50);
  Skew->BOk->click();
  EXPECT_EQ(Steps(), 2);
  // The skew starts from the shadow's result: its 16 new columns come on top of 42, not of 30.
  EXPECT_EQ(Form->LeFond()->Width(), 42 + 16);
  // Grow the selection from the Selection menu.
  Form->Sel()->SetShape(TMyShape::ssRect);
  // Right and bottom lie one past the last pixel. Growing by 3 moves every side outwards: 10 - 3 =
  // 7 at the left and top, 20 + 3 = 23 at the right, 15 + 3 = 18 at the bottom.
  Form->Sel()->SetBmpSelRect(TRect(10, 10, 20, 15));
  AfficherSelection(Form.get());
  Form->UpdateMenuStates();
  QAction* Grow = Item("MenuSelDilater");
  ASSERT_TRUE(Grow->isEnabled());
  Grow->trigger();
  ASSERT_NE(OptionSelForm(), nullptr);
  EXPECT_EQ(OptionSelForm()->windowTitle(), QStringLiteral("Dilater"));
  OptionSelForm()->TBN->setValue(3);
  OptionSelForm()->BOk->click();
  EXPECT_EQ(Form->Sel()->BmpSelRect(), TRect(7, 7, 23, 18));
  EXPECT_EQ(Steps(), 2) << "no undo step for the selection";
}

TEST_F(OuterFrameShell, ASelectionGrownOverTheEdgesStopsAtThePicture) {
  MakeForm();
  OpenPicture(30, 20);
  // Each side is moved by N and then held to the 30 x 20 picture. In the first case the left and
  // top go to 15 and 7, while the right would be 33 and the bottom 23, so they stop at 30 and 20.
  // The second case is cut at the left and top, the third on all four sides.
  const struct {
    TMyShape Shape;
    TRect Selection;
    int N;
    TRect Placed;
  } Cases[] = {
      {TMyShape::ssRect, TRect(20, 12, 28, 18), 5, TRect(15, 7, 30, 20)},
      {TMyShape::ssEllipse, TRect(2, 1, 12, 9), 4, TRect(0, 0, 16, 13)},
      {TMyShape::ssRect, TRect(1, 1, 29, 19), 10, TRect(0, 0, 30, 20)},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(int(C.N));
    Form->Sel()->SetShape(C.Shape);
    Form->Sel()->SetBmpSelRect(C.Selection);
    AfficherSelection(Form.get());
    Form->UpdateMenuStates();
    Item("MenuSelDilater")->trigger();
    ASSERT_NE(OptionSelForm(), nullptr);
    OptionSelForm()->TBN->setValue(C.N);
    // The dialog's live result is the rectangle the frame will take.
    const TRect& R = C.Placed;
    // The text names the last pixel inside, hence the - 1, while the size uses the plain edges.
    // The first case reads "15:7 => 29:19 (L=15  H=13)".
    EXPECT_EQ(OptionSelForm()->LblInfos->text(), QStringLiteral("%1:%2 => %3:%4 (L=%5  H=%6)")
                                                     .arg(R.Left)
                                                     .arg(R.Top)
                                                     .arg(R.Right - 1)
                                                     .arg(R.Bottom - 1)
                                                     .arg(R.Width())
                                                     .arg(R.Height()));
    OptionSelForm()->BOk->click();
    EXPECT_EQ(Form->Sel()->BmpSelRect(), C.Placed);
    EXPECT_FALSE(Form->Sel()->isHidden());
  }
}

TEST_F(OuterFrameShell, AssembleTakesAnotherProgramsClipboardImage) {
  MakeForm();
  const auto Pic = OpenPicture(30, 20);
  QImage Img(8, 12, QImage::Format_RGB32);
  Img.fill(qRgb(255, 0, 0));
  QByteArray Data;
  QBuffer Buf(&Data);
  Buf.open(QIODevice::WriteOnly);
  ASSERT_TRUE(Img.save(&Buf, "PNG"));
  auto* M = new QMimeData();
  // Only encoded PNG bytes are offered, so the item must accept this format without Qt's own image
  // type, which setImage would supply.
  M->setData(QStringLiteral("image/png"), Data);
  // The clipboard takes ownership of the mime data, so the test must not delete it.
  QGuiApplication::clipboard()->setMimeData(M);
  Form->UpdateMenuStates();
  QAction* A = Item("MenuEditionAssembler");
  ASSERT_TRUE(A->isEnabled());
  A->trigger();
  TAssemblerForm* Assemble = AssemblerForm();
  ASSERT_NE(Assemble, nullptr);
  EXPECT_TRUE(Assemble->isVisible());
  // Index 1 puts the pasted picture underneath: the height becomes 20 + 12 = 32, and the width
  // stays at the larger of 30 and 8.
  Assemble->RGPos->SetItemIndex(1);
  Assemble->BOk->click();
  ASSERT_EQ(Steps(), 1);
  EXPECT_EQ(Form->LeFond()->Width(), 30);
  EXPECT_EQ(Form->LeFond()->Height(), 32);
  // Row 25 lies in the 12 added rows. Column 3 falls within the 8 pasted columns and column 20
  // beyond them.
  EXPECT_EQ(PixelAt(*Form->LeFond(), 3, 25), TColor(0x0000FF)) << "the red picture below the background";
  EXPECT_EQ(PixelAt(*Form->LeFond(), 20, 25), clWhite) << "the palette's background colour beside it";
  EXPECT_EQ(PixelAt(*Form->LeFond(), 5, 5), PixelAt(*Pic, 5, 5));
  Form->MenuEditionUndo->trigger();
  EXPECT_TRUE(SameBitmaps(*Pic, *Form->LeFond()));
  QGuiApplication::clipboard()->clear();
}

TEST_F(OuterFrameShell, WithTheEnglishPackTheDialogsSpeakIt) {
  ResetLanguageState();
  ResetTextStore();
  // Set before MakeForm, during which the pack is looked for; a later change would come too late
  // for this window.
  FakeParts.FindTranslation = [] { return LanguageLoaded = LoadTranslationLibrary(QStringLiteral(GW_LANGPACK_FILE)); };
  MakeForm();
  ASSERT_TRUE(LanguageLoaded);
  OpenPicture(30, 20);
  Item("MenuImageOmbrageExt")->trigger();
  auto* Shadow = dynamic_cast<TOmbreExtForm*>(Form->DialogueForm());
  ASSERT_NE(Shadow, nullptr);
  EXPECT_EQ(Shadow->windowTitle(), QStringLiteral("Outer shadow"));
  EXPECT_EQ(Shadow->RGPos->Items().value(0), QStringLiteral("Top / Left"));
  EXPECT_EQ(Shadow->BAnnuler->text(), GetTrBtnCancel);
  Shadow->BAnnuler->click();
  Form->UpdateMenuStates();
  Item("MenuImageIncliner")->trigger();
  auto* Skew = dynamic_cast<TInclinerForm*>(Form->DialogueForm());
  ASSERT_NE(Skew, nullptr);
  Skew->TB->setValue(12);
  EXPECT_EQ(Skew->Lbl->text(), QStringLiteral("Skew top/bottom : 12%"));
  Skew->BAnnuler->click();
  // Both dialogs were cancelled, so neither may leave a step behind.
  EXPECT_EQ(Steps(), 0);
}

// The shadow's two eyedropper buttons show the eyedropper of the palette's tool, drawn,
// and no character that a font may lack.
TEST_F(OuterFrameShell, TheShadowsEyedroppersShowTheEyedropperGlyph) {
  MakeForm();
  OpenPicture(30, 20);
  Item("MenuImageOmbrageExt")->trigger();
  auto* Shadow = dynamic_cast<TOmbreExtForm*>(Form->DialogueForm());
  ASSERT_NE(Shadow, nullptr);
  const QImage Expected = DrawnGlyph(QStringLiteral("gw-tool-pipette")).pixmap(16, 16).toImage();
  // Two null images compare equal, so a missing glyph would let the checks below pass.
  ASSERT_FALSE(Expected.isNull());
  for (QToolButton* B : {Shadow->SB1, Shadow->SB2}) {
    SCOPED_TRACE(B->objectName().toStdString());
    EXPECT_TRUE(B->text().isEmpty()) << B->text().toStdString();
    EXPECT_EQ(B->icon().pixmap(16, 16).toImage(), Expected);
  }
  // The shadow colour takes picked colours first.
  EXPECT_TRUE(Shadow->SB2->isChecked());
  EXPECT_FALSE(Shadow->SB1->isChecked());
  Shadow->BAnnuler->click();
}

// A choice in Columns columns, filled down the first column, then the next: every
// caption whole, no button over another, all inside the group's frame.
void ExpectColumnsWholeAndApart(TRadioGroup* G, int Columns) {
  // A failed ASSERT leaves only this helper; the calling test goes on.
  ASSERT_NE(G, nullptr);
  EXPECT_EQ(G->Columns(), Columns);
  // Layouts are normally worked out when events are processed; this forces the geometry to be
  // current before it is measured.
  G->layout()->activate();
  const QRect Inside = G->contentsRect();
  const int Count = int(G->Items().size());
  // Rounded up so that an incomplete last column still counts: 5 buttons in 2 columns give (5 + 1)
  // / 2 = 3 rows.
  const int Rows = (Count + Columns - 1) / Columns;
  for (int I = 0; I < Count; ++I) {
    const QRect R = G->Button(I)->geometry();
    SCOPED_TRACE(G->Button(I)->text().toStdString());
    EXPECT_TRUE(Inside.contains(R)) << "outside the frame";
    EXPECT_GE(R.width(), G->Button(I)->sizeHint().width()) << "caption cut";
    EXPECT_GE(R.height(), G->Button(I)->sizeHint().height());
    for (int J = I + 1; J < Count; ++J) EXPECT_FALSE(R.intersects(G->Button(J)->geometry())) << J;
    // Same column as the button above it, same row as the one Rows before it.
    if (I % Rows > 0) {
      // With 2 rows, button 1 stands under button 0, and button 2 starts the next column beside
      // button 0.
      EXPECT_EQ(R.x(), G->Button(I - 1)->x());
      EXPECT_GT(R.y(), G->Button(I - 1)->y());
    }
    if (I >= Rows) {
      EXPECT_EQ(R.y(), G->Button(I - Rows)->y());
      EXPECT_GT(R.x(), G->Button(I - Rows)->x());
    }
  }
}

TEST_F(OuterFrameShell, TheCornerAndSideChoicesStandInTwoColumnsWhole) {
  for (const bool English : {false, true}) {
    SCOPED_TRACE(English ? "English" : "French");
    ResetLanguageState();
    ResetTextStore();
    FakeParts.FindTranslation = [English] {
      // The French pass stops at the false flag and never loads the pack.
      return LanguageLoaded = English && LoadTranslationLibrary(QStringLiteral(GW_LANGPACK_FILE));
    };
    MakeForm();
    ASSERT_EQ(LanguageLoaded, English);
    OpenPicture(30, 20);
    Item("MenuImageOmbrageExt")->trigger();
    auto* Shadow = dynamic_cast<TOmbreExtForm*>(Form->DialogueForm());
    ASSERT_NE(Shadow, nullptr);
    ExpectColumnsWholeAndApart(Shadow->RGPos, 2);
    Shadow->BAnnuler->click();
    // The side choice of Edit > Assemble.
    QImage Img(8, 12, QImage::Format_RGB32);
    Img.fill(qRgb(255, 0, 0));
    QGuiApplication::clipboard()->setImage(Img);
    Form->UpdateMenuStates();
    QAction* A = Item("MenuEditionAssembler");
    ASSERT_TRUE(A->isEnabled());
    A->trigger();
    ASSERT_NE(AssemblerForm(), nullptr);
    EXPECT_TRUE(AssemblerForm()->isVisible());
    ExpectColumnsWholeAndApart(AssemblerForm()->RGPos, 2);
    AssemblerForm()->BAnnuler->click();
    QGuiApplication::clipboard()->clear();
    // The dialogs and the window go before the next pass, which must build them anew with its own
    // language.
    DestroyOwnedForms();
    Form.reset();
  }
}

}  // namespace

// The document window: titles, the saved state, the save question and the refusals on
// closing, activation and the selection frames of the other windows, the source image,
// the Window menu and placement in the document area.
#include <algorithm>
#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTimer>

#include "ShellFixture.h"
#include "controls/MyMsgDlg.h"
#include "platform/Exceptions.h"
#include "shell/StatusPanel.h"
#include "controls/UtilsDPI.h"
#include "support/BitmapTest.h"

namespace {

using gwtest::SolidBitmap;

// ShellTest supplies Form, Answer, Messages and FakeParts; this layer adds the message catcher, so
// a test that closes a modified window gets its reply from Answer instead of waiting on a modal
// box.
class ImgFormTest : public ShellTest {
 protected:
  // The main window, whose message boxes are answered with Answer and recorded.
  TMainForm* MakeForm() {
    // The base version is named explicitly because this method hides it. The returned pointer is
    // borrowed: Form keeps ownership, and resetting Form ends its life.
    ShellTest::MakeForm();
    CatchMessageBoxes();
    return Form.get();
  }

  // Goes through NouvelleImage directly, so a test can choose the title and source type. The
  // bitmap B is released when this returns, so the new window must not depend on it afterwards.
  TNewImgForm* NewImage(const QString& Title, TImageSourceType Type, int W = 20, int H = 10) {
    auto B = SolidBitmap(W, H, clRed);
    return Form->NouvelleImage(B.get(), Title, Type, 0);
  }
};

TEST_F(ImgFormTest, TitlesOfUntitledAndImportedImages) {
  MakeForm();
  struct Case {
    QString Title;
    TImageSourceType Type;
    QString Expected;
  };
  // The order of the rows matters, because one counter runs through all of them. Untitled images
  // take 1 and 2, the imported title takes 3 and has its first $(cpt) replaced, and the next two
  // rows use no number: one is not an import, the other spells the marker in capitals. The last
  // row therefore gets 4, not 6.
  const Case Cases[] = {
      {QString(), TImageSourceType::srcNew, QStringLiteral("Sans titre 1")},
      {QString(), TImageSourceType::srcClipboard, QStringLiteral("Sans titre 2")},
      {QStringLiteral("Scan $(cpt) de $(cpt)"), TImageSourceType::srcImport, QStringLiteral("Scan 3 de $(cpt)")},
      {QStringLiteral("Scan $(cpt)"), TImageSourceType::srcNew, QStringLiteral("Scan $(cpt)")},
      {QStringLiteral("Scan $(CPT)"), TImageSourceType::srcImport, QStringLiteral("Scan $(CPT)")},
      {QString(), TImageSourceType::srcNew, QStringLiteral("Sans titre 4")},
  };
  for (const Case& C : Cases) {
    TNewImgForm* W = NewImage(C.Title, C.Type);
    EXPECT_EQ(W->NomFichier(), C.Expected);
    EXPECT_EQ(W->Caption(), C.Expected);
  }
  // For a file the two names differ: NomFichier keeps the whole path, while the caption and the
  // frame title show the last part of it.
  TNewImgForm* File = NewImage(QStringLiteral("/images/dossier/photo.png"), TImageSourceType::srcFile);
  EXPECT_EQ(File->NomFichier(), QStringLiteral("/images/dossier/photo.png"));
  EXPECT_EQ(File->Caption(), QStringLiteral("photo.png")) << "the caption is the file-name part";
  EXPECT_EQ(File->SubWindow()->windowTitle(), QStringLiteral("photo.png"));
}

TEST_F(ImgFormTest, SavedStateFollowsTheUndoList) {
  TMainForm* F = MakeForm();
  // This window stays open but is no longer active once the file below is opened, so the undo
  // calls that follow act on D.
  TNewImgForm* Fresh = NewImage(QString(), TImageSourceType::srcNew);
  EXPECT_TRUE(Fresh->Modified()) << "a never saved image is modified from the start";

  TNewImgForm* D = OpenImage(20, 10);
  EXPECT_FALSE(D->Modified()) << "a file just opened";
  // Preparing an undo step is enough to count as a change; no pixel is altered in this test.
  F->PreparerUndo(TModifInfo::miFiltre, QStringLiteral("Flou"));
  EXPECT_TRUE(D->Modified());
  F->Undo();
  EXPECT_FALSE(D->Modified()) << "undone back to the saved state";
  F->Redo();
  EXPECT_TRUE(D->Modified());
  // Moves the saved mark to the current place in the undo list. From here the state after the
  // filter step is the clean one, and the state before it, clean until now, counts as modified.
  D->ResetModified();
  EXPECT_FALSE(D->Modified()) << "saved";
  // Modified compares the place in the list with the saved mark in both directions, so going back
  // before the save is a change just as a new step is.
  F->Undo();
  EXPECT_TRUE(D->Modified()) << "undone past the save";
  F->Redo();
  EXPECT_FALSE(D->Modified());

  // A full list drops its oldest step: modified whatever is undone, until saved.
  D->ListeUndo().SetRecycled(true);
  // No step was added since the last check, which was clean, so the recycled mark alone makes the
  // image modified.
  EXPECT_TRUE(D->Modified());
  D->ResetModified();
  EXPECT_FALSE(D->Modified());
  // Each flag is raised alone on a clean image, so a flag that Modified ignored would show up. The
  // array holds pointers so that the same loop can set the field and then read back that
  // ResetModified cleared it.
  for (bool* Flag : {&D->Document()->FlagUndoAttenuer, &D->Document()->FlagUndoModified, &D->Document()->FlagUndoPurge}) {
    *Flag = true;
    EXPECT_TRUE(D->Modified());
    D->ResetModified();
    EXPECT_FALSE(*Flag);
  }
}

TEST_F(ImgFormTest, SaveQuestionOnClosing) {
  TMainForm* F = MakeForm();
  // Created before the file, so that the file is the active window and receives the undo step
  // prepared below.
  TNewImgForm* New = NewImage(QString(), TImageSourceType::srcNew);
  TNewImgForm* File = OpenImage(20, 10);
  // The ampersand is there for the message check: the question must show it doubled, a&b.png
  // becoming a&&b.png, since a single one would be taken as a shortcut mark in displayed text.
  File->SetCaption(QStringLiteral("a&b.png"));
  F->PreparerUndo(TModifInfo::miFiltre, QStringLiteral("Flou"));

  Answer = mrCancel;
  // Calls the query alone, without closing the frame, so the refusal can be read directly as a
  // false result.
  EXPECT_FALSE(File->FormCloseQuery());
  // Stops the test here if the count is wrong, since Messages[0] is read next.
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_EQ(Messages[0], QStringLiteral("L'image \"a&&b.png\" a été modifiée.\rEnregistrer les modifications avant de "
                                        "continuer ?"));
  EXPECT_TRUE(File->CanCloseFlag) << "the question was asked, whatever the answer";
  EXPECT_EQ(F->Documents().size(), 2u);

  // The same modified image is now closed through its frame. The question comes a second time,
  // which shows that the earlier Cancel did not settle it.
  Answer = mrNo;
  File->SubWindow()->close();
  QCoreApplication::processEvents();
  EXPECT_EQ(Messages.size(), 2);
  EXPECT_EQ(F->Documents(), std::vector<TNewImgForm*>{New}) << "No closes without saving";
  EXPECT_EQ(F->EnfantActif(), New);

  // False as the second argument lets the save question be asked; other tests here pass true to
  // close without it. Answer is still mrNo, so the window closes.
  EXPECT_TRUE(F->FermerImage(New, false));
  ASSERT_EQ(Messages.size(), 3);
  EXPECT_EQ(Messages[2], QStringLiteral("Enregistrer les modifications avant de continuer ?"))
      << "an image without a file gets the short question";
  EXPECT_FALSE(F->UneImage());
}

TEST_F(ImgFormTest, ClosingIsRefusedWhileAShapeIsEdited) {
  TMainForm* F = MakeForm();
  TNewImgForm* D = OpenImage(20, 10);
  // Pairs each editing mode with the message that must refuse the close. The mode number is set by
  // hand below, so no shape has to be drawn.
  const struct {
    int Mode;
    QString Text;
  } Cases[] = {{2, GetTrDlgPath1}, {1, GetTrDlgGlb6}};
  for (const auto& C : Cases) {
    // Cleared on each round so that the comparison with a one-item list also proves that the
    // message appears exactly once.
    Messages.clear();
    F->FVerticesMode = C.Mode;
    D->SubWindow()->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(Messages, QStringList{C.Text});
    ASSERT_EQ(F->Documents().size(), 1u);
    EXPECT_EQ(F->FVerticesMode, C.Mode) << "the mode stays";
  }
  // With the mode back at 0 the very same window closes, so the refusals above came from the mode
  // and from nothing else in the window.
  F->FVerticesMode = 0;
  Messages.clear();
  D->SubWindow()->close();
  QCoreApplication::processEvents();
  EXPECT_TRUE(Messages.isEmpty()) << "an unmodified image closes without a question";
  EXPECT_TRUE(F->Documents().empty());
}

TEST_F(ImgFormTest, ActivationHidesAndRestoresTheSelectionFrames) {
  MakeForm();
  // -1 stands for "no tool chosen": it is not a value the test expects from SelectTool, so a
  // missing call can be told from a call with 0.
  int Tool = -1;
  bool LayerTool = true;
  // The fakes capture local variables by reference, so they are valid for the body of this test.
  // LayerTool stays true throughout; the later check that no tool changes thus depends on the
  // hidden frame, not on another tool being current.
  FakeParts.LayerToolSelected = [&] { return LayerTool; };
  FakeParts.SelectTool = [&](int T) { Tool = T; };
  TNewImgForm* A = OpenImage(40, 30);
  A->Sel->SetBmpSelRect(TRect(2, 2, 12, 12));
  A->Sel->setVisible(true);
  // Opening a second image activates it, and that takes the activation away from A.
  TNewImgForm* B = OpenImage(40, 30);
  EXPECT_EQ(ActiveImageForm(), B);
  EXPECT_FALSE(A->SelVisible()) << "an inactive window's frame is hidden";

  A->BringMDIToFront();
  EXPECT_EQ(ActiveImageForm(), A);
  EXPECT_TRUE(A->SelVisible()) << "and shown again when it is activated";
  EXPECT_EQ(Tool, 0) << "the layer tool gives way to the selection tool";

  // A hidden frame stays hidden; no tool change.
  Tool = -1;
  // Hidden by hand while A is active. Leaving and coming back must tell this from a frame hidden
  // by deactivation, which would be shown again.
  A->Sel->setVisible(false);
  B->BringMDIToFront();
  A->BringMDIToFront();
  EXPECT_FALSE(A->SelVisible());
  EXPECT_EQ(Tool, -1);

  // A disabled window (a modeless dialog is open) is not activated.
  DisableImageWindows(A, true);
  // A is the window left enabled; B is held. Bringing B forward must then leave A active until
  // EnableImageWindows lifts the hold.
  B->BringMDIToFront();
  EXPECT_EQ(ActiveImageForm(), A);
  EXPECT_FALSE(B->SubWindow()->isEnabled()) << "its frame is held too";
  EXPECT_TRUE(A->SubWindow()->isEnabled());
  EnableImageWindows();
  EXPECT_TRUE(B->SubWindow()->isEnabled());
  B->BringMDIToFront();
  EXPECT_EQ(ActiveImageForm(), B);
}

TEST_F(ImgFormTest, FourCornersBecomeThePolygonSelection) {
  MakeForm();
  bool Button = false;
  FakeParts.EnableSelectionButton = [&](bool E) { Button = E; };
  TNewImgForm* D = OpenImage(40, 30);
  // Both values of the flag run on the same window, and the corners are rebuilt each time because
  // SetSelVertices may change the array it is given.
  for (bool BottomRight : {false, true}) {
    TRectVertices P{TPoint(5, 3), TPoint(20, 4), TPoint(21, 15), TPoint(4, 14)};
    D->SetSelVertices(P, BottomRight);
    // The flag pulls the third corner in by one pixel on both axes: (21, 15) becomes (20, 14). The
    // selection rectangle has exclusive right and bottom edges, so it ends one past the furthest
    // corner: 22 and 16 without the flag, 21 and 15 with it.
    const int In = BottomRight ? 1 : 0;
    EXPECT_EQ(P[2], TPoint(21 - In, 15 - In));
    EXPECT_EQ(D->SelRect(), TRect(4, 3, 22 - In, 16 - In)) << BottomRight;
    EXPECT_EQ(D->SelShape(), TMyShape::ssPolygon);
    EXPECT_TRUE(D->UneSelection);
    EXPECT_TRUE(Button);
  }
}

TEST_F(ImgFormTest, LayeredSourceIsTakenOverOrCopiedForADuplicate) {
  MakeForm();
  TMyImageLayered Source;
  auto B = SolidBitmap(30, 20, clBlue);
  Source.AddBackground(B.get(), nullptr, QStringLiteral("#0"));
  Source.AddLayer(B.get(), nullptr, TPoint(2, 2), 50, QStringLiteral("#1"));
  // The duplicate has to come first: the call with srcFile below empties Source, and nothing would
  // be left to copy.
  TNewImgForm* Dup = Form->NouvelleImage(&Source, QStringLiteral("copie"), TImageSourceType::srcDuplicate, 0);
  EXPECT_EQ(Dup->Image()->Layers()->Count(), 2);
  EXPECT_EQ(Source.Layers()->Count(), 2) << "a duplicate copies";
  TNewImgForm* Taken = Form->NouvelleImage(&Source, QStringLiteral("/a.gwi"), TImageSourceType::srcFile, 0);
  EXPECT_EQ(Taken->Image()->Layers()->Count(), 2);
  // The layers are moved, not copied, so a caller must not expect to find them in its own image
  // after such a call.
  EXPECT_EQ(Source.Layers()->Count(), 0) << "other sources hand their layers over";
  EXPECT_EQ(Taken->Image()->LayerIndex(), 0);
  EXPECT_EQ(Taken->View->Image(), Taken->Image()) << "the view shows the document";
}

TEST_F(ImgFormTest, TheWindowEmbedsItsLayersPanel) {
  TMainForm* F = MakeForm();
  TNewImgForm* D = OpenImage(10, 10);
  TLayerNavigator* Nav = D->LayerNav();
  ASSERT_NE(Nav, nullptr);
  EXPECT_EQ(Nav->parentWidget(), D);
  // The cast gives both sides the interface type, so the same object is compared through the same
  // kind of pointer.
  EXPECT_EQ(F->LayerNav(), static_cast<ILayersPanel*>(Nav)) << "the services reach the active window's panel";
  EXPECT_EQ(Nav->Image(), D->Image());
  EXPECT_EQ(Nav->ThumbCount(), 1) << "built from the image's layers at once";
  EXPECT_TRUE(Nav->UseFilmBorder());
  EXPECT_EQ(Nav->Color(), TColor(0x121212));

  struct Case {
    int Item;
    bool Hidden;
    bool Thumbs;
    int Width;
  };
  // Each row names an entry of the thumbnail menu and what the panel must become. The hiding entry
  // is last and has no width to check; the rows before it must each leave the panel visible.
  const Case Cases[] = {{1, false, true, 80}, {2, false, true, 120}, {3, false, false, 88}, {0, true, false, 0}};
  for (const Case& C : Cases) {
    // Checking an action from code does not trigger it, so ApplyThumbSize is called by hand to
    // read the menu's choice.
    F->MenuAffichageMiniature->actions()[C.Item]->setChecked(true);
    D->ApplyThumbSize();
    EXPECT_EQ(Nav->isHidden(), C.Hidden) << C.Item;
    if (C.Hidden) continue;
    EXPECT_EQ(Nav->ShowThumb(), C.Thumbs) << C.Item;
    // The base width is scaled to the screen, while the 36 pixels and the two margins are added
    // unscaled. Where scaling leaves 80 as it is, the panel is 116 pixels plus twice Margin.
    EXPECT_EQ(Nav->width(), ScaleToScreenDpi(C.Width) + 2 * Nav->Margin + 36) << C.Item;
  }
}

TEST_F(ImgFormTest, BuildFailureLeavesNothingBehind) {
  MakeForm();
  // Opened before the fake is replaced, so it is built normally and serves as the window that must
  // survive.
  TNewImgForm* Kept = OpenImage(10, 10);
  // Makes the failure happen inside the opening of an image, which asks this question of the tools
  // palette along the way.
  FakeParts.LayerToolSelected = []() -> bool { throw Exception(QStringLiteral("palette")); };
  EXPECT_THROW(OpenImage(10, 10), Exception);
  // The failed window must be gone from three places: the global list, the activation, which
  // returns to Kept, and the document area's own list of frames.
  EXPECT_EQ(ImageWindowList, std::vector<TNewImgForm*>{Kept});
  EXPECT_EQ(ActiveImageForm(), Kept);
  EXPECT_EQ(Form->ClientArea->subWindowList().size(), 1);
}

TEST_F(ImgFormTest, WindowMenuEntries) {
  TMainForm* F = MakeForm();
  // Window entries carry a non-zero number in their data, and the menu's own commands do not,
  // which is how the two are told apart. A leading star in the result marks a checked entry.
  auto Entries = [F] {
    QStringList R;
    for (QAction* A : F->MenuFenetre->actions())
      if (A->data().value<quintptr>() != 0) R << (A->isChecked() ? u'*' + A->text() : A->text());
    return R;
  };
  TNewImgForm* A = NewImage(QStringLiteral("/x/court.png"), TImageSourceType::srcFile);
  TNewImgForm* B = NewImage(QStringLiteral("/x/un nom de fichier vraiment beaucoup trop long.png"), TImageSourceType::srcFile);
  const QStringList Two = Entries();
  ASSERT_EQ(Two.size(), 2);
  EXPECT_EQ(Two[0], QStringLiteral("court.png"));
  EXPECT_TRUE(Two[1].startsWith(u'*')) << "the active window's entry is checked";
  // The limit is 31 because the star added by Entries takes one place before the 30 characters of
  // the title.
  EXPECT_LE(Two[1].size(), 31) << "shortened to 30 characters";
  EXPECT_TRUE(Two[1].endsWith(QStringLiteral(".png")));

  // The window entries follow the menu's own commands.
  const QList<QAction*> Items = F->MenuFenetre->actions();
  // Picks the first window entry wherever the menu's commands end, so the test does not rely on
  // their number. It belongs to A, the first image made.
  const auto FirstEntry = std::find_if(Items.begin(), Items.end(),
                                       [](const QAction* I) { return I->data().value<quintptr>() != 0; });
  ASSERT_NE(FirstEntry, Items.end());
  (*FirstEntry)->trigger();
  EXPECT_EQ(ActiveImageForm(), A);
  EXPECT_EQ(Entries()[0], QStringLiteral("*court.png"));
  // Changes the text of the menu entry alone: the search by path further down still finds A under
  // its file name.
  SetWindowMenuCaption(A, QStringLiteral("autre.png"));
  EXPECT_TRUE(F->FermerImage(B, true));
  EXPECT_EQ(Entries(), QStringList{QStringLiteral("*autre.png")});
  EXPECT_EQ(FindImageForm(QStringLiteral("/x/court.png")), A);
  EXPECT_EQ(FindImageForm(QStringLiteral("/X/court.png")), nullptr) << "names compare exactly";
}

TEST_F(ImgFormTest, NewWindowFitsItsImage) {
  TMainForm* F = MakeForm();
  // The size is set and the window shown before any image is made, because placement and zoom are
  // worked out from the real size of the document area.
  F->resize(1200, 900);
  F->show();
  QCoreApplication::processEvents();
  TNewImgForm* Small = NewImage(QStringLiteral("/p/petit.png"), TImageSourceType::srcFile, 400, 200);
  EXPECT_EQ(Small->View->Zoom(), 1.0) << "never enlarged";
  const QRect Frame = Small->SubWindow()->geometry();
  // The image is 400 pixels wide and the main window 1200, so a frame fitted to the image stays
  // under half of the area, while one left at full size would not.
  EXPECT_LT(Frame.width(), F->ClientArea->viewport()->width() / 2) << "the window shrinks to its image";
  EXPECT_LT(Frame.height(), F->ClientArea->viewport()->height() / 2);
  EXPECT_EQ(Frame.topLeft(), QPoint(3, 3)) << "the first cascade position";

  // At 5000 by 4000 the image cannot fit in the area at full size, so the zoom has to go below 1.
  TNewImgForm* Large = NewImage(QStringLiteral("/p/grand.png"), TImageSourceType::srcFile, 5000, 4000);
  EXPECT_LT(Large->View->Zoom(), 1.0);
  EXPECT_GT(Large->SubWindow()->geometry().left(), Frame.left()) << "the next cascade position";
  EXPECT_GT(Large->SubWindow()->geometry().top(), Frame.top());
  EXPECT_LE(Large->SubWindow()->geometry().right(), F->ClientArea->viewport()->width());
  F->hide();
}

}  // namespace

namespace {

// Windows w0 .. w3 made in that order, some brought forward, then closed one by one:
// after each close the active document is the window in front, and the status bar and
// the document area follow it.
TEST_F(ImgFormTest, ClosingLeavesTheWindowInFrontActive) {
  // Active is the index of the window expected in front once this close is done.
  struct Step {
    int Close;
    bool ByFrame;  // closed with the frame's close box rather than by the main window
    int Active;
  };
  // Raise lists the windows brought forward, in order. For {1, 0} the stack from front to back
  // goes from 3 2 1 0 to 1 3 2 0, then 0 1 3 2; closing 0 leaves 1 in front, and closing 1 leaves
  // 3, not its neighbour by number.
  struct Case {
    const char* Name;
    std::vector<int> Raise;
    std::vector<Step> Steps;
  } Cases[] = {
      {"two raised, the front two closed", {1, 0}, {{0, false, 1}, {1, false, 3}}},
      {"the same with the close boxes", {1, 0}, {{0, true, 1}, {1, true, 3}}},
      {"one behind closed first", {2}, {{3, false, 2}, {2, true, 1}, {1, false, 0}}},
      {"the first made raised", {0}, {{0, true, 3}, {3, false, 2}}},
      {"none raised", {}, {{3, false, 2}, {1, true, 2}, {2, false, 0}}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Each case needs a shown window, so the fixture's own MakeForm is not used and the message
    // catcher is added by hand.
    TMainForm* F = MakeShownForm();
    CatchMessageBoxes();
    // A QPointer turns null when its window is destroyed, so closed windows can be asked about
    // without touching freed memory.
    std::vector<QPointer<TNewImgForm>> W;
    for (int i = 0; i < 4; ++i) {
      auto B = SolidBitmap(40 + 10 * i, 30, clRed);
      W.emplace_back(F->NouvelleImage(B.get(), QStringLiteral("/p/w%1.png").arg(i), TImageSourceType::srcFile, 0));
      QCoreApplication::processEvents();
    }
    for (int R : C.Raise) W[size_t(R)]->BringMDIToFront();
    for (const Step& S : C.Steps) {
      SCOPED_TRACE(S.Close);
      TNewImgForm* Closing = W[size_t(S.Close)];
      // The two ways of closing must agree: the frame's close goes through the window's own close
      // handling, the other through the main window.
      if (S.ByFrame)
        Closing->SubWindow()->close();
      else
        ASSERT_TRUE(F->FermerImage(Closing, true));
      QCoreApplication::processEvents();
      // Accepts a window that is already destroyed as well as one that still exists but has left
      // the list.
      EXPECT_TRUE(W[size_t(S.Close)].isNull() || std::find(ImageWindowList.begin(), ImageWindowList.end(),
                                                            W[size_t(S.Close)].data()) == ImageWindowList.end());
      TNewImgForm* Expected = W[size_t(S.Active)];
      ASSERT_NE(Expected, nullptr);
      // The same answer is asked of the main window, the front-window search, the document area,
      // the status bar and the current document, since each could fall behind the others.
      EXPECT_EQ(F->EnfantActif(), Expected)
          << (F->EnfantActif() ? F->EnfantActif()->NomFichier().toStdString() : std::string("none"));
      EXPECT_EQ(FrontImageWindow(), Expected);
      EXPECT_EQ(F->ClientArea->activeSubWindow(), Expected->SubWindow());
      EXPECT_EQ(F->StatusPanels[3]->Text(), Expected->NomFichier());
      EXPECT_EQ(F->Document(), Expected->Document());
    }
    // Destroys the main window with its remaining images, so the next case starts with an empty
    // stack.
    Form.reset();
  }
}

}  // namespace

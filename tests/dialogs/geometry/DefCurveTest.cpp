// The deformation along a curve: the dialog's controls, the curve editor's rules, the
// preview, OK as the command's windowless run gives it (inside the selection, on a layer
// that grows, on the background with the other layers moving), Cancel, Repeat, the stored
// values and the curve file read and written from the dialog.
#include "dialogs/geometry/DefCurve.h"

#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "GeomFixture.h"
#include "commands/CurveDeformCommands.h"
#include "commands/RunOnBitmap.h"
#include "commands/RunOnDocument.h"
#include "controls/ColorEditor.h"
#include "controls/LastFilter.h"
#include "controls/LibLang.h"
#include "files/BmpOE2.h"
#include "support/FileFaults.h"
#include "view/MyImage.h"
#include "view/PathControl.h"

namespace {

using namespace gwtest;
using geomtest::GeomFixture;

// Drives the curve dialog with real clicks and mouse events, then compares what OK writes with a
// windowless run of the same command. Open shows the form, the mouse helpers and Points() work in
// the coordinates of the editing picture, and BendMiddle gives the default curve a known bend.
// Tests that compare take the command values from Form->Curve() before pressing OK and apply them
// to a copy of the unbent pixels or of the whole document. Some tests question the editor's change
// handler directly to check its rules without a mouse.
class DefCurveTest : public GeomFixture {
 protected:
  // Survives repeated Open calls. A test that wants the stored values read into a new dialog must
  // reset it first.
  std::unique_ptr<TDefCurveForm> Form;

  // LayerMode and Record are set before show() so that the dialog starts with the right command.
  // The form keeps the address of Record, so a record passed in has to live as long as the form
  // uses it.
  void Open(bool LayerMode = false, const TCommandRecord& Record = CurveDeformFilterCommand) {
    if (!Form) Form = std::make_unique<TDefCurveForm>();
    Form->LayerMode = LayerMode;
    Form->Record = &Record;
    Hand(Form.get());
    Form->show();
    QApplication::processEvents();
  }
  // The form goes before the base fixture is torn down. The last filter is cleared because a
  // successful OK leaves a Repeat event, which would otherwise reach the next test.
  void TearDown() override {
    Form.reset();
    ResetLastFilter();
    GeomFixture::TearDown();
  }
  TPathControl* Path() const { return Form->Path(); }
  // Returns the vertices alone, without their Bezier control points.
  std::vector<TPoint> Points() const {
    std::vector<TPoint> R;
    for (const TPathVertexData& V : Path()->GetVerticesList()) R.push_back(V.PP);
    return R;
  }
  // Bmp is a position in the editing picture, converted to the control's client coordinates. B is
  // the button that caused the event and Held the buttons down after it: a move has no B but a
  // held left button, a release has the left button as B and nothing held. sendEvent delivers at
  // once, so results can be checked right after the call.
  void Mouse(QEvent::Type Type, const TPoint& Bmp, Qt::MouseButton B, Qt::MouseButtons Held) {
    const TPoint C = Path()->BmpToClient(Bmp);
    const QPoint Q(C.X, C.Y);
    QMouseEvent E(Type, QPointF(Q), QPointF(Path()->mapToGlobal(Q)), B, Held, Qt::NoModifier);
    QApplication::sendEvent(Path(), &E);
  }
  // Drags the vertex at From to To with the mouse, as the user does.
  void Drag(const TPoint& From, const TPoint& To) {
    Mouse(QEvent::MouseButtonPress, From, Qt::LeftButton, Qt::LeftButton);
    // A stop halfway makes the drag arrive in steps: from (100, 60) to (100, 100) it passes
    // through (100, 80).
    Mouse(QEvent::MouseMove, {(From.X + To.X) / 2, (From.Y + To.Y) / 2}, Qt::NoButton, Qt::LeftButton);
    Mouse(QEvent::MouseMove, To, Qt::NoButton, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, To, Qt::LeftButton, Qt::NoButton);
  }
  void Click(const TPoint& At) {
    Mouse(QEvent::MouseButtonPress, At, Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, At, Qt::LeftButton, Qt::NoButton);
  }
  // The middle vertex of the default curve of the editing picture, dragged Down pixels.
  void BendMiddle(int Down) {
    const std::vector<TPoint> P = Points();
    // A failed ASSERT leaves only this helper; the calling test carries on.
    ASSERT_EQ(P.size(), 3u);
    Drag(P[1], {P[1].X, P[1].Y + Down});
    ASSERT_EQ(Points()[1].Y, P[1].Y + Down);
  }
  // What the command's windowless run gives on a copy of the current layer.
  std::pair<std::unique_ptr<TBitmap>, std::unique_ptr<TBitmap>> Windowless(const TCommandValues& V,
                                                                           const TBitmap& Bmp, const TBitmap* Mask,
                                                                           const TRect& R) {
    // Works on copies, so the caller's bitmaps stay as references. Without a mask the run receives
    // an empty bitmap in its place, and the second item of the result has no use.
    auto B = Copy(Bmp);
    auto M = Mask ? Copy(*Mask) : std::make_unique<TBitmap>();
    TBitmapRun Run;
    Run.Rect = R;
    EXPECT_TRUE(RunOnBitmap(CurveDeformFilterCommand, V, B.get(), M.get(), Run));
    return {std::move(B), std::move(M)};
  }
};

TEST_F(DefCurveTest, ControlsCarryTheirNamesAndDefaults) {
  MakeBackground(200, 120);
  Open();
  // The widgets are looked up by object name, so renaming one in the form fails here with the
  // missing name in the message.
  for (const char* Name : {"PnlFond", "PnlOptions", "ImgApercu", "CBGrille", "LblColor", "CEGrille", "lblFond",
                           "CEFond", "RBHorz", "RBVert", "SBMove", "SBAdd", "SBDel", "SBBezier", "SBLine", "SBReset",
                           "SBOpen", "SBSave", "BOk", "BAnnuler", "ImgThumb"})
    EXPECT_NE(Form->findChild<QWidget*>(QString::fromLatin1(Name)), nullptr) << Name;
  EXPECT_TRUE(Form->CBGrille->isChecked());
  EXPECT_EQ(Form->CEGrille->Color(), TColor(clRed));
  EXPECT_EQ(Form->CEFond->Color(), TColor(clWhite));
  EXPECT_TRUE(Form->RBHorz->isChecked());
  EXPECT_TRUE(Form->SBMove->isChecked());
  EXPECT_TRUE(Form->SBBezier->isChecked());
  EXPECT_EQ(Form->windowTitle(), QStringLiteral("Courbe"));
  // The editing picture is the selection, never enlarged; the default curve lies on its axis.
  ASSERT_NE(Form->ImgThumb(), nullptr);
  EXPECT_EQ(Form->ImgThumb()->Bitmap()->Width(), 200);
  EXPECT_EQ(Form->ImgThumb()->Bitmap()->Height(), 120);
  // The axis runs at half the height, 120 / 2 = 60. The ends sit on the first and last columns, 0
  // and 199, with the middle vertex at 200 / 2 = 100.
  EXPECT_EQ(Points(), (std::vector<TPoint>{{0, 60}, {100, 60}, {199, 60}}));
  EXPECT_TRUE(Path()->BezierMode());
  EXPECT_EQ(Path()->JoinBorder(), 1);
}

TEST_F(DefCurveTest, DefaultCurveChangesNothingButMakesTheStep) {
  MakeBackground(200, 120);
  const auto Before = Copy(*Background());
  Open();
  // A straight curve still goes through the whole OK path: the pixels stay equal, yet an undo step
  // is recorded.
  Form->BOk->click();
  EXPECT_TRUE(Form->isHidden());
  EXPECT_TRUE(SameBitmaps(*Before, *Background()));
  // The bitmap-and-mask kind keeps the bitmap alone on a layer without alpha.
  EXPECT_EQ(Fake->LastStepKind(), TModifInfo::miFiltre);
  EXPECT_EQ(Fake->LastStepTitle(), QStringLiteral("Courbe"));
}

TEST_F(DefCurveTest, BentCurveInsideTheSelectionGivesTheWindowlessRunsPixels) {
  MakeBackground(240, 160);
  Fake->SelectionVisible = true;
  // The selection is 200 by 120 with its corner at (20, 10), so a point of the editing picture
  // lies 20 columns and 10 rows further on in the image: preview pixel (100, 2) is image pixel
  // (120, 12).
  Fake->Selection = TRect(20, 10, 220, 130);
  const auto Before = Copy(*Background());
  Open();
  Form->CEFond->SetColor(clLime);
  // Taken while the curve is still straight, to show that bending changes the preview but not its
  // size.
  const auto Flat = Copy(Form->PreviewPicture());
  BendMiddle(40);
  // The preview follows the curve; the image is untouched before OK.
  EXPECT_FALSE(SameBitmaps(*Flat, Form->PreviewPicture()));
  EXPECT_EQ(Form->PreviewPicture().Width(), Flat->Width());
  EXPECT_EQ(PixelAt(Form->PreviewPicture(), 100, 2), TColor(clLime));
  EXPECT_TRUE(SameBitmaps(*Before, *Background()));
  // Read from the form before OK closes it, then used for both the first run and the repeated one.
  const TCommandValues V = CurveDeformValues(CurveDeformFilterCommand, Form->Curve(), clLime);
  const auto Want = Windowless(V, *Before, nullptr, Fake->Selection);
  Form->BOk->click();
  EXPECT_TRUE(SameBitmaps(*Want.first, *Background()));
  EXPECT_TRUE(SameOutside(*Before, *Background(), Fake->Selection));
  // The middle columns moved down: their top strip shows the background colour.
  EXPECT_EQ(PixelAt(*Background(), 120, 12), TColor(clLime));
  EXPECT_NE(PixelAt(*Background(), 120, 80), PixelAt(*Before, 120, 80));
  EXPECT_EQ(Fake->Steps().size(), 1);
  // Repeat bends again with the same values.
  ASSERT_TRUE(LastFilter.Event);
  const auto Once = Copy(*Background());
  // Repeat works on the image as it is now, so the expected result is a second run over the bent
  // copy, not over the original.
  LastFilter.Event(nullptr);
  const auto Twice = Windowless(V, *Once, nullptr, Fake->Selection);
  EXPECT_TRUE(SameBitmaps(*Twice.first, *Background()));
}

TEST_F(DefCurveTest, CancelLeavesTheDocumentAsItWas) {
  MakeBackground(200, 120);
  const auto Before = Copy(*Background());
  Open();
  // Bends the curve first so that Cancel has a pending change to throw away.
  BendMiddle(30);
  Form->BAnnuler->click();
  EXPECT_TRUE(Form->isHidden());
  EXPECT_TRUE(SameBitmaps(*Before, *Background()));
  EXPECT_FALSE(HasUndoCall());
}

TEST_F(DefCurveTest, AlphaMaskUncoveredStripBecomesTransparentWhite) {
  auto Picture = TestPicture(200, 120);
  // A black mask is fully opaque and white is transparent, so the strip uncovered by the bend must
  // turn white in the mask while the covered pixels stay black.
  auto Mask = SolidBitmap(200, 120, clBlack);
  Doc.AddBackground(Picture.get(), Mask.get(), QStringLiteral("#0"));
  const auto Before = Copy(*Background());
  Open();
  // With a mask the uncovered strip becomes transparent, so there is no background colour to
  // choose and both the label and the editor are disabled.
  EXPECT_FALSE(Form->CEFond->isEnabled());
  EXPECT_FALSE(Form->lblFond->isEnabled());
  BendMiddle(30);
  // Asks the form for the colour it will really use instead of reading the disabled colour editor.
  const TCommandValues V = CurveDeformValues(CurveDeformFilterCommand, Form->Curve(), Form->BackgroundColor());
  const auto Want = Windowless(V, *Before, Mask.get(), TRect(0, 0, 200, 120));
  Form->BOk->click();
  EXPECT_TRUE(SameBitmaps(*Want.first, *Background()));
  EXPECT_TRUE(SameBitmaps(*Want.second, *Layer(0)->Mask()));
  EXPECT_EQ(PixelAt(*Layer(0)->Mask(), 100, 2), TColor(clWhite));
  EXPECT_EQ(PixelAt(*Background(), 100, 2), TColor(clWhite));
  EXPECT_EQ(PixelAt(*Layer(0)->Mask(), 100, 100), TColor(clBlack));
}

TEST_F(DefCurveTest, TooNarrowSelectionIsRefusedBeforeAnyStep) {
  MakeBackground(200, 120);
  Fake->SelectionVisible = true;
  Fake->Selection = TRect(10, 10, 21, 100);  // 11 columns along the horizontal axis
  Open();
  // The refusal comes as one message before any undo call, and the dialog stays open so that the
  // user can change the axis.
  Form->BOk->click();
  EXPECT_EQ(Messages.size(), 1);
  EXPECT_FALSE(HasUndoCall());
  EXPECT_TRUE(Form->isVisible());
  // Along the vertical axis the same selection is long enough.
  Form->RBVert->click();
  // Along the vertical axis the length is 100 - 10 = 90 rows, which is accepted.
  Form->BOk->click();
  EXPECT_TRUE(HasUndoCall());
}

TEST_F(DefCurveTest, EditingRulesKeepThreeToSevenOrderedVertices) {
  MakeBackground(300, 120);
  Open();
  // Puts a question straight to the editor's handler. Accept starts as true, so false means the
  // handler refused; X and Y come back as the handler left them, which shows where a move was
  // stopped. Data is 0 for a vertex and 1 for a control point.
  auto Ask = [&](TPathChangeInfo Info, int Index, int X, int Y, int Data = 0) {
    bool Accept = true;
    Path()->OnPathChangeInfo(Info, Index, X, Y, Data, Accept);
    return std::tuple{Accept, X, Y};
  };
  // Deleting one of three vertices, or an end vertex; selecting an end; adding past the
  // end: refused, and the editor goes back to editing.
  Form->SBDel->click();
  // The curve has exactly three vertices here, so even the middle one may not go. The refusal also
  // switches the tool back to moving.
  EXPECT_FALSE(std::get<0>(Ask(TPathChangeInfo::piDelete, 1, 0, 0)));
  EXPECT_TRUE(Form->SBMove->isChecked());
  EXPECT_EQ(Path()->PathMode(), TPathMode::pmEdit);
  EXPECT_FALSE(std::get<0>(Ask(TPathChangeInfo::piSelect, 0, 0, 0)));
  EXPECT_FALSE(std::get<0>(Ask(TPathChangeInfo::piSelect, 2, 0, 0)));
  EXPECT_TRUE(std::get<0>(Ask(TPathChangeInfo::piSelect, 1, 0, 0)));
  // Index 3 is one past the last of the three vertices, so this would lengthen the curve beyond
  // its end.
  EXPECT_FALSE(std::get<0>(Ask(TPathChangeInfo::piAdd, 3, 10, 10)));
  // Inserting by a click on the curve: 12 pixels from both neighbours at least.
  Form->SBAdd->click();
  EXPECT_EQ(Path()->PathMode(), TPathMode::pmAdd);
  // The default vertices lie at 0, 150 and 299, so this click falls on the straight curve between
  // the first two and becomes index 1.
  Click({60, 60});
  EXPECT_EQ(Points().size(), 4u);
  // The editor asks with its own client coordinates.
  Form->SBAdd->click();
  const TPoint Near = Path()->BmpToClient(TPoint{68, 60});
  // 68 is only 8 pixels from the vertex at 60, while 72 further down is exactly 12 away and
  // passes: the limit itself is allowed.
  EXPECT_FALSE(std::get<0>(Ask(TPathChangeInfo::piInsert, 2, Near.X, Near.Y)));
  EXPECT_EQ(Path()->PathMode(), TPathMode::pmEdit);
  const TPoint Far = Path()->BmpToClient(TPoint{72, 60});
  EXPECT_TRUE(std::get<0>(Ask(TPathChangeInfo::piInsert, 2, Far.X, Far.Y)));
  // Starting from four vertices, the clicks at 30, 90 and 200 bring the count to seven, so the one
  // at 250 is already turned down.
  for (const int X : {30, 90, 200, 250}) {
    Form->SBAdd->click();
    Click({X, 60});
  }
  ASSERT_EQ(Points().size(), 7u);
  // An eighth vertex is refused.
  Form->SBAdd->click();
  Click({175, 60});
  EXPECT_EQ(Points().size(), 7u);
  // Dragging a vertex past its neighbour stops 12 pixels before it.
  const std::vector<TPoint> P = Points();
  // The vertex near 60 is pulled 20 pixels beyond its neighbour near 90 and stops at about 78.
  // Only the position along the axis is limited; the 10 pixels across it are kept.
  Drag(P[2], {P[3].X + 20, P[2].Y + 10});
  EXPECT_EQ(Points()[2].X, P[3].X - 12);
  EXPECT_EQ(Points()[2].Y, P[2].Y + 10);
  // The first vertex cannot pass the second either.
  EXPECT_EQ(std::get<1>(Ask(TPathChangeInfo::piMove, 0, 290, 60)), Points()[1].X - 12);
  // Control points move freely (and are never shown to the user).
  EXPECT_EQ(std::get<1>(Ask(TPathChangeInfo::piMove, 3, 290, 60, 1)), 290);
  // Deleting a middle vertex of more than three is accepted.
  EXPECT_TRUE(std::get<0>(Ask(TPathChangeInfo::piDelete, 3, 0, 0)));
}

TEST_F(DefCurveTest, AxisSwitchAndResetBringTheStraightCurveBack) {
  MakeBackground(200, 120);
  Open();
  BendMiddle(30);
  Form->RBVert->click();
  // Switching the axis drops the bend and lays a new straight curve at half the width, x = 100,
  // from row 0 to row 119.
  EXPECT_EQ(Points(), (std::vector<TPoint>{{100, 0}, {100, 60}, {100, 119}}));
  EXPECT_EQ(Path()->JoinBorder(), 2);
  // Moves the middle vertex across the vertical axis, so that there is a change for Reset to undo.
  // Reset keeps the vertical axis and straightens only the curve.
  Drag({100, 60}, {130, 60});
  EXPECT_TRUE(Form->FlagChanged());
  Form->SBReset->click();
  EXPECT_EQ(Points(), (std::vector<TPoint>{{100, 0}, {100, 60}, {100, 119}}));
  // Straight segments.
  Form->SBLine->click();
  EXPECT_FALSE(Path()->BezierMode());
  // The segment type has to reach the curve handed to the command as well as the editor.
  EXPECT_FALSE(Form->Curve().Bezier);
}

TEST_F(DefCurveTest, StoredValuesAndCurveFileComeBack) {
  MakeBackground(200, 120);
  Open();
  BendMiddle(30);
  const QString File = Dir.filePath(QStringLiteral("wave.gwd"));
  // Saving makes this the dialog's current curve file, shown in the title without folder or
  // extension.
  ASSERT_TRUE(Form->SaveCurveFile(File));
  EXPECT_EQ(Form->windowTitle(), QStringLiteral("Courbe - wave"));
  const std::vector<TPoint> Saved = Points();
  Form->CBGrille->setChecked(false);
  Form->CEFond->SetColor(clYellow);
  // The grid and colour are changed before OK, so the reopened dialog has to show these values and
  // not its defaults.
  Form->BOk->click();
  // Without this Open would reuse the same form, and its controls would prove nothing about stored
  // values.
  Form.reset();
  Open();
  EXPECT_FALSE(Form->CBGrille->isChecked());
  EXPECT_EQ(Form->CEFond->Color(), TColor(clYellow));
  EXPECT_EQ(Form->FichierCourbe(), File);
  // Reading the file back when the dialog opens does not count as a change by the user.
  EXPECT_FALSE(Form->FlagChanged());
  const std::vector<TPoint> Loaded = Points();
  ASSERT_EQ(Loaded.size(), Saved.size());
  for (size_t I = 0; I < Saved.size(); ++I) {
    // One pixel of tolerance covers rounding on the way through the file.
    EXPECT_NEAR(Loaded[I].X, Saved[I].X, 1);
    EXPECT_NEAR(Loaded[I].Y, Saved[I].Y, 1);
  }
  // A change marks the title.
  Drag(Loaded[1], {Loaded[1].X, Loaded[1].Y - 20});
  EXPECT_EQ(Form->windowTitle(), QStringLiteral("Courbe - wave(*)"));
}

TEST_F(DefCurveTest, DamagedCurveFileLeavesTheCurveAndNamesTheFile) {
  MakeBackground(200, 120);
  Open();
  BendMiddle(25);
  const std::vector<TPoint> Current = Points();
  const QString Good = Dir.filePath(QStringLiteral("good.gwd"));
  ASSERT_TRUE(Form->SaveCurveFile(Good));
  // Each damaged file is made from these good bytes, so every case differs from a loadable file in
  // a known way.
  const QByteArray Bytes = FileBytes(Good);
  QByteArray Name = Bytes;
  Name[0] = 'g';
  QByteArray Vertical = Bytes;
  // A zero in this byte marks a vertical curve, as the last part of the test shows. Dropping the
  // final byte as well makes the file fail after its axis is known, so the horizontal button must
  // still be checked: nothing may be applied until the whole file has been read.
  Vertical[28] = 0;
  Vertical.chop(1);
  const struct {
    const char* File;
    QByteArray Data;
  } Cases[] = {{"name.gwd", Name}, {"short.gwd", Bytes.left(40)}, {"vertical-short.gwd", Vertical}};
  for (const auto& C : Cases) {
    const QString F = Dir.filePath(QString::fromLatin1(C.File));
    PutFile(F, C.Data);
    Messages.clear();
    EXPECT_FALSE(Form->LoadCurveFile(F)) << C.File;
    ASSERT_EQ(Messages.size(), 1) << C.File;
    EXPECT_TRUE(Messages[0].contains(F)) << C.File;
    EXPECT_TRUE(Messages[0].contains(LibShpMsgStreamError)) << C.File;
    // A failed load must leave the vertices, the axis and the current file name together as they
    // were.
    EXPECT_EQ(Points(), Current) << C.File;
    EXPECT_TRUE(Form->RBHorz->isChecked()) << C.File;
    EXPECT_EQ(Form->FichierCourbe(), Good) << C.File;
  }
  // A vertical file switches the axis before its vertices are set.
  QByteArray Axis = Bytes;
  Axis[28] = 0;
  const QString F = Dir.filePath(QStringLiteral("axis.gwd"));
  PutFile(F, Axis);
  EXPECT_TRUE(Form->LoadCurveFile(F));
  EXPECT_TRUE(Form->RBVert->isChecked());
  EXPECT_EQ(Path()->JoinBorder(), 2);
  EXPECT_EQ(Points().size(), 3u);
}

TEST_F(DefCurveTest, LongCurvesAndTrailingBytesLoadAndTheWholeCurveReachesTheCommand) {
  MakeBackground(200, 120);
  Open();
  const TBitmap& Edit = *Path()->View()->Bitmap();
  const int W = Edit.Width(), H = Edit.Height();
  // A hundred vertices along the picture, a wave around the axis.
  std::vector<TPathVertexData> Long(100);
  // X runs evenly from 0 to W - 1, as 99 * (W - 1) / 99 is the last column. Y alternates a fifth
  // of the height above and below the middle: for H = 120, even vertices lie at 36 and odd ones at
  // 84.
  for (int I = 0; I < 100; ++I) Long[size_t(I)].PP = {I * (W - 1) / 99, H / 2 + (I % 2 ? H / 5 : -H / 5)};
  const QString Many = Dir.filePath(QStringLiteral("many.gwd"));
  ASSERT_TRUE(SaveDeformCurveFile(Many, StoredDeformCurve(Long, true, false, W, H)));
  // Bytes after the end of the curve must be ignored, not reported as damage.
  PutFile(Many, FileBytes(Many) + QByteArray("trailing bytes"));
  Messages.clear();
  ASSERT_TRUE(Form->LoadCurveFile(Many));
  EXPECT_TRUE(Messages.isEmpty());
  const std::vector<TPoint> Loaded = Points();
  // The limit of seven vertices belongs to editing by hand; a file may bring in more, and none may
  // be cut off.
  ASSERT_EQ(Loaded.size(), 100u);
  for (size_t I = 0; I < Loaded.size(); ++I) {
    EXPECT_NEAR(Loaded[I].X, Long[I].PP.X, 1) << I;
    EXPECT_NEAR(Loaded[I].Y, Long[I].PP.Y, 1) << I;
  }
  // The command's values carry every vertex, the last ones too.
  const TDeformCurve C = Form->Curve();
  // Turns the curve into command values and back, which would lose vertices if the values had room
  // for only a few.
  EXPECT_EQ(CurveOfValues(CurveDeformValues(CurveDeformFilterCommand, C, clWhite)).Vertices, C.Vertices);
  // OK bends the layer as the windowless run of those values does.
  const auto Before = Copy(*Background());
  const auto Want = Windowless(CurveDeformValues(CurveDeformFilterCommand, C, Form->BackgroundColor()), *Before,
                               nullptr, TRect(0, 0, 200, 120));
  Form->BOk->click();
  EXPECT_TRUE(SameBitmaps(*Want.first, *Background()));
  // Makes sure the match above is not just two unchanged images.
  EXPECT_FALSE(SameBitmaps(*Before, *Background()));
}

TEST_F(DefCurveTest, OpenAndSaveGoThroughTheFileDialogsInTheDataFolder) {
  MakeBackground(200, 120);
  Open();
  BendMiddle(20);
  QString Folder;
  // Stands in for the modal file dialog, and returning true acts as accepting it. The lambda
  // captures locals by reference, so the runner has to be reset before they go out of scope.
  FileDialogRunner = [&](QFileDialog& D) {
    Folder = D.directory().absolutePath();
    D.selectFile(Dir.filePath(QStringLiteral("picked")));
    return true;
  };
  Form->SBSave->click();
  ResetFileDialogRunner();
  // The name was picked without an extension, and saving added it.
  EXPECT_EQ(Form->FichierCourbe(), Dir.filePath(QStringLiteral("picked.gwd")));
  EXPECT_TRUE(QFileInfo::exists(Dir.filePath(QStringLiteral("picked.gwd"))));
  Form->SBReset->click();
  // After a reset the curve no longer belongs to the saved file.
  EXPECT_TRUE(Form->FichierCourbe().isEmpty());
  FileDialogRunner = [&](QFileDialog& D) {
    D.selectFile(Dir.filePath(QStringLiteral("picked.gwd")));
    return true;
  };
  Form->SBOpen->click();
  ResetFileDialogRunner();
  EXPECT_EQ(Form->FichierCourbe(), Dir.filePath(QStringLiteral("picked.gwd")));
  // The middle vertex is back at 60 + 20 = 80, which shows the saved bend was loaded over the
  // straight curve left by Reset.
  EXPECT_NEAR(Points()[1].Y, 80, 1);
}

TEST_F(DefCurveTest, LayerModeGrowsTheLayerAndKeepsItCentred) {
  MakeBackground(240, 160);
  auto Top = TestPicture(160, 100, 7);
  Doc.AddLayer(Top.get(), nullptr, TPoint(30, 20), 100, QStringLiteral("#1"));
  Doc.SetLayerIndex(1);
  // A copy of the document taken before the dialog touches it, so that the document command can
  // run on the same starting point.
  TMyImageLayered Twin;
  Twin.Assign(&Doc);
  Open(true, CurveDeformLayerCommand);
  BendMiddle(30);
  // The preview grows as the layer will.
  EXPECT_GT(Form->PreviewPicture().Height(), Form->ImgThumb()->Bitmap()->Height());
  const TCommandValues V = CurveDeformValues(CurveDeformLayerCommand, Form->Curve(), Form->BackgroundColor());
  Form->BOk->click();
  EXPECT_EQ(Fake->LastStepKind(), TModifInfo::miLayerAll);
  // The uncovered space is added to the layer instead of being cut off. Half of the growth goes
  // above, so Pos moves up by Grow / 2: a growth of 30 would move the layer from y = 20 to y = 5.
  const int Grow = Layer(1)->Bitmap()->Height() - 100;
  EXPECT_GT(Grow, 20);
  EXPECT_EQ(Layer(1)->Bitmap()->Width(), 160);
  EXPECT_EQ(Layer(1)->Pos, TPoint(30, 20 - Grow / 2));
  EXPECT_EQ(Background()->Height(), 160);
  // The windowless run on the same document gives the same layer.
  Twin.SetLayerIndex(1);
  ASSERT_TRUE(RunOnDocument(CurveDeformLayerCommand, V, Twin));
  EXPECT_EQ(Twin.LayerIndex(), 1);
  EXPECT_TRUE(SameBitmaps(*Twin.Layers()->GetItem(1)->Bitmap(), *Layer(1)->Bitmap()));
  EXPECT_EQ(Twin.Layers()->GetItem(1)->Pos, Layer(1)->Pos);
}

TEST_F(DefCurveTest, ImageModeGrowsTheBackgroundAndMovesTheOtherLayers) {
  MakeBackground(240, 160);
  auto Top = TestPicture(50, 40, 7);
  Doc.AddLayer(Top.get(), nullptr, TPoint(30, 20), 100, QStringLiteral("#1"));
  Doc.SetLayerIndex(0);
  TMyImageLayered Twin;
  Twin.Assign(&Doc);
  Open(true, CurveDeformImageCommand);
  Form->RBVert->click();
  const std::vector<TPoint> P = Points();
  // With a vertical axis the bend goes sideways, so the image gains width and keeps its height.
  Drag(P[1], {P[1].X + 40, P[1].Y});
  const TCommandValues V = CurveDeformValues(CurveDeformImageCommand, Form->Curve(), Form->BackgroundColor());
  Form->BOk->click();
  EXPECT_EQ(Fake->LastStepKind(), TModifInfo::miBkgAll);
  const int Grow = Background()->Width() - 240;
  EXPECT_GT(Grow, 30);
  EXPECT_EQ(Background()->Height(), 160);
  // The background has no position to shift, so the other layer moves instead to stay over the
  // same content: a growth of 40 would take it from x = 30 to x = 50.
  EXPECT_EQ(Layer(1)->Pos, TPoint(30 + Grow / 2, 20));
  // A new image size has to be announced, not only written to the background.
  EXPECT_TRUE(Fake->Calls.contains(QStringLiteral("TailleChangee")));
  ASSERT_TRUE(RunOnDocument(CurveDeformImageCommand, V, Twin));
  EXPECT_TRUE(SameBitmaps(*Twin.Layers()->GetItem(0)->Bitmap(), *Background()));
  EXPECT_EQ(Twin.Layers()->GetItem(1)->Pos, Layer(1)->Pos);
}

TEST_F(DefCurveTest, FailedFinalPassPutsTheImageBackAndSaysSo) {
  MakeBackground(200, 120);
  const auto Before = Copy(*Background());
  // A pass that changes the layer, then fails.
  TCommandRecord Failing = CurveDeformFilterCommand;
  // Replaces the routine in a local copy of the record. It writes a red pixel before throwing, so
  // restoring the image is real work and not a check on untouched pixels.
  Failing.Routine = [](const TCommandPass& P) {
    SetBitmapPixel(*P.Bitmap, 3, 3, clRed);
    throw std::runtime_error("out of memory");
  };
  Open(false, Failing);
  BendMiddle(20);
  Form->BOk->click();
  EXPECT_TRUE(Form->isHidden());
  // The dialog closes although the pass failed, so DialogOk is what tells the caller that nothing
  // was applied.
  EXPECT_FALSE(Form->DialogOk);
  EXPECT_TRUE(SameBitmaps(*Before, *Background()));
  EXPECT_TRUE(Fake->Calls.contains(QStringLiteral("AnnulerFiltre 1")));
  // The step opened for the pass is taken off again, leaving nothing to undo.
  EXPECT_EQ(Fake->Document()->UndoList().Count(), 0);
  EXPECT_EQ(Messages.size(), 1);
  EXPECT_EQ(Fake->Busy, 0);
  // A failed pass must not be offered to Repeat.
  EXPECT_FALSE(LastFilter.Event);
}

TEST_F(DefCurveTest, FileWithoutVerticesOrWithControlPointsLoadsAsTheEditorWantsIt) {
  MakeBackground(200, 120);
  Open();
  // No vertex: the editor is empty and the preview shows the picture unbent.
  TDeformCurveFile Empty;
  const QString None = Dir.filePath(QStringLiteral("none.gwd"));
  ASSERT_TRUE(SaveDeformCurveFile(None, Empty));
  // Taken with the straight default curve, which bends nothing, so an empty curve has to give this
  // same preview.
  const auto Flat = Copy(Form->PreviewPicture());
  ASSERT_TRUE(Form->LoadCurveFile(None));
  EXPECT_EQ(Path()->PointsCount(), 0);
  EXPECT_TRUE(SameBitmaps(*Flat, Form->PreviewPicture()));
  // Stored control points give way to the default ones.
  std::vector<TPathVertexData> L(3);
  L[0].PP = {0, 60};
  L[1].PP = {100, 90};
  L[2].PP = {199, 60};
  L[1].B1 = {5, 5};
  // Marks the odd control points as set, so that the file really carries them and the loader has
  // something to replace.
  L[1].B1Initialized = true;
  L[1].B2 = {150, 0};
  L[1].B2Initialized = true;
  const QString Odd = Dir.filePath(QStringLiteral("odd.gwd"));
  ASSERT_TRUE(SaveDeformCurveFile(Odd, StoredDeformCurve(L, true, true, 200, 120)));
  ASSERT_TRUE(Form->LoadCurveFile(Odd));
  ASSERT_EQ(Points().size(), 3u);
  // Builds the path anew from the dialog's curve; comparing whole vertices also covers the control
  // points, which Points() leaves out.
  TPathData Want = DeformCurvePath(Form->Curve());
  EXPECT_EQ(Path()->GetVerticesList(), Want.Vertices);
  EXPECT_NE(Path()->GetVerticesList()[1].B1, TPoint(5, 5));
}

}  // namespace

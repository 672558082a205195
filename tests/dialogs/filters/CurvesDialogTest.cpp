// The curves dialog: its designed controls, the curves edited with the path editor under
// the dialog's rules, the previews, OK inside the selection's shape (the same pixels as the
// record run with no window) with Repeat, Cancel, the resets, the stored values and the
// curve file written, read back and refused when damaged.
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "FilterFixture.h"
#include "commands/CommandRunner.h"
#include "commands/CurvesCommands.h"
#include "controls/LastFilter.h"
#include "controls/LibLang.h"
#include "controls/SmpPanel.h"
#include "dialogs/filters/Courbes.h"
#include "dialogs/filters/FinalPassCheck.h"
#include "files/BmpOE2.h"
#include "view/MyImage.h"
#include "view/PathControl.h"

namespace {

using gwtest::PixelAt;
using gwtest::SameBitmaps;

// Edits curves by sending mouse events to the path editor, then holds three things against each
// other: the vertices the editor shows, the curve set the dialog keeps and the pixels of the
// layer. Points are given in plot coordinates, where y runs downwards, so a vertex at (x, y) maps
// the input x to 255 - y. ThroughCurves works out the expected picture from the curves the dialog
// holds. OpenCurves has to come first, and after DestroyOwnedForms the pointer below is cleared
// before the dialog is made again.
TCourbesForm* Curves = nullptr;

// Only the point is set; the other members of the vertex keep their initial values.
TPathVertexData Vertex(int X, int Y) {
  TPathVertexData V;
  V.PP = {X, Y};
  return V;
}

// PathPoints reads the editor and Curves() the dialog's own set. The tests look at both, because
// an edit has to reach the set as well as the screen.
class CurvesDialog : public FilterDialogTest {
 protected:
  void OpenCurves() { Open(Curves); }
  int Steps() const { return int(Fake->Steps().size()); }

  // Mouse events on the path editor at a point of the plot.
  void Mouse(QEvent::Type Type, TPoint Plot, Qt::MouseButtons Held) {
    // The tests speak of plot points, and the editor converts them, so they do not depend on where
    // it lies or how it is scaled.
    const TPoint C = Curves->Path->BmpToClient(Plot);
    const QPoint P(C.X, C.Y);
    // In Qt a move event names no button as its cause; the button being dragged with appears only
    // among those held.
    QMouseEvent E(Type, QPointF(P), QPointF(Curves->Path->mapToGlobal(P)),
                  Type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, Held, Qt::NoModifier);
    // sendEvent returns after the event has been handled, so a test can check the outcome on its
    // next line.
    QApplication::sendEvent(Curves->Path, &E);
  }
  void ClickAt(TPoint P) {
    Mouse(QEvent::MouseButtonPress, P, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, P, Qt::NoButton);
  }
  void Drag(TPoint From, TPoint To) {
    Mouse(QEvent::MouseButtonPress, From, Qt::LeftButton);
    // A stop halfway makes the editor follow a movement instead of one jump.
    Mouse(QEvent::MouseMove, TPoint{(From.X + To.X) / 2, (From.Y + To.Y) / 2}, Qt::LeftButton);
    Mouse(QEvent::MouseMove, To, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, To, Qt::NoButton);
  }
  std::vector<TPoint> PathPoints() const {
    std::vector<TPoint> R;
    for (const TPathVertexData& V : Curves->Path->GetVerticesList()) R.push_back(V.PP);
    return R;
  }
  // The original picture through the curves the dialog holds, within R.
  std::unique_ptr<TBitmap> ThroughCurves(const TRect& R) const {
    TCurveTables T = BuildCurveTables(Curves->Curves());
    // The master curve is combined with the channel tables before these are applied, so the
    // picture goes through a single set of tables.
    CombineMasterCurve(T);
    auto B = gwtest::Copy(*Original);
    ApplyCurveTables(B.get(), T, R);
    return B;
  }
  TRect Whole() const { return TRect{0, 0, Original->Width(), Original->Height()}; }
};

TEST_F(CurvesDialog, DesignedControlsAndTheDefaultCurves) {
  OpenCurves();
  for (const char* Name : {"PnlImage", "CmbCouche", "SBMove", "SBAdd", "SBDel", "SBBezier", "SBLine", "SBReset", "SBOpen",
                           "SBSave", "BReset", "CBRealTime", "BApercu", "BOk", "BAnnuler"})
    EXPECT_NE(Curves->findChild<QWidget*>(QLatin1String(Name)), nullptr) << Name;
  EXPECT_EQ(Curves->objectName(), QStringLiteral("CourbesForm"));
  EXPECT_EQ(Curves->windowTitle(), QStringLiteral("Courbes"));
  EXPECT_EQ(Curves->CmbCouche->count(), 4);
  EXPECT_EQ(Curves->CmbCouche->itemText(0), QStringLiteral("Luminosité"));
  EXPECT_EQ(Curves->CmbCouche->itemText(3), QStringLiteral("Bleu"));
  EXPECT_EQ(Curves->PnlImage->width(), 258);
  EXPECT_EQ(Curves->ImgDraw->Bitmap()->Width(), 256);
  EXPECT_EQ(Curves->Curves(), TCurveSet::Defaults());
  // The diagonal from bottom left to top right. Its middle vertex maps 128 to 255 - 127 = 128, so
  // these curves change nothing.
  EXPECT_EQ(PathPoints(), (std::vector<TPoint>{{0, 255}, {128, 127}, {255, 0}}));
  EXPECT_TRUE(Curves->Path->isVisibleTo(Curves));
  EXPECT_TRUE(Curves->Path->BezierMode());
  EXPECT_EQ(Curves->Path->JoinBorder(), 1);
  EXPECT_TRUE(Curves->SBMove->isChecked());
  EXPECT_TRUE(Curves->SBBezier->isChecked());
  // The plot: white with its grid and diagonal.
  EXPECT_EQ(PixelAt(*Curves->ImgDraw->Bitmap(), 10, 20), clWhite);
  EXPECT_NE(PixelAt(*Curves->ImgDraw->Bitmap(), 32, 20), clWhite);
  // On the diagonal, since 255 - 100 = 155.
  EXPECT_NE(PixelAt(*Curves->ImgDraw->Bitmap(), 100, 155), clWhite);
  Curves->BAnnuler->click();
}

TEST_F(CurvesDialog, DraggingAVertexStoresTheCurveAndPreviewsWhenLive) {
  OpenCurves();
  Curves->CBRealTime->setChecked(true);
  EXPECT_EQ(Passes(), 0) << "nothing changed yet";
  // Moving the vertex up brightens: input 128 now gives 255 - 70 = 185.
  Drag({128, 127}, {128, 70});
  EXPECT_EQ(Curves->Curves().Lists[0][1].PP, (TPoint{128, 70}));
  EXPECT_TRUE(Curves->Curves().Changed[0]);
  EXPECT_FALSE(Curves->Curves().Changed[1]);
  // The drag sends two moves before the release, and neither may start a pass.
  EXPECT_EQ(Passes(), 1) << "one preview, on the release";
  EXPECT_TRUE(Curves->IsPreview());
  EXPECT_FALSE(SameBitmaps(*Original, *Layer()));
  EXPECT_TRUE(SameBitmaps(*ThroughCurves(Whole()), *Layer()));
  // Unchecked: the picture as it was; the Preview button shows the curves again.
  Curves->CBRealTime->setChecked(false);
  EXPECT_TRUE(SameBitmaps(*Original, *Layer()));
  EXPECT_TRUE(Curves->BApercu->isEnabled());
  Curves->BApercu->click();
  EXPECT_TRUE(SameBitmaps(*ThroughCurves(Whole()), *Layer()));
  Curves->BAnnuler->click();
  EXPECT_TRUE(SameBitmaps(*Original, *Layer())) << "Cancel leaves the picture as it was";
  EXPECT_TRUE(Called(QStringLiteral("AnnulerFiltre 1")));
}

// Walks the path the editor shows and expects the same table from the sampled curve and from the
// record's values, in both modes. The picture therefore follows the line the user sees.
TEST_F(CurvesDialog, TheTablesFollowTheCurveTheEditorShows) {
  OpenCurves();
  Curves->SBAdd->click();
  // On the diagonal, as 255 - 60 = 195, so the click meets the curve and inserts a vertex.
  ClickAt({60, 195});
  Drag({128, 127}, {150, 60});
  Drag({255, 0}, {230, 30});
  ASSERT_EQ(Curves->Curves().Lists[0].size(), 4u);
  for (const bool Bezier : {true, false}) {
    SCOPED_TRACE(Bezier);
    (Bezier ? Curves->SBBezier : Curves->SBLine)->click();
    // The path as the editor holds it, walked pixel by pixel.
    TPathData Shown = Curves->Path->Data();
    Shown.ImageWidth = Shown.ImageHeight = 256;
    // Starts as the identity because the last vertex now stands at x = 230: columns the path never
    // crosses keep their own value.
    TCurveTable Walked = IdentityCurveTable();
    // The bitmap is only there to satisfy the call; the result is gathered by the callback.
    TBitmap Scratch(1, 1);
    TracePath(&Scratch, TRect{0, 0, 256, 256}, Shown, clBlack, 100, 7,
              [&Walked](int X, int Y) {
                // Turns the downward y into an output level. Where the path crosses a column
                // several times, the last point visited wins.
                if (X >= 0 && X <= 255) Walked[size_t(X)] = uint8_t(std::clamp(255 - Y, 0, 255));
              },
              TRect{0, 0, 1, 1});
    EXPECT_EQ(SampleCurveTable(Curves->Curves().Lists[0], Curves->Curves().BezierMode), Walked);
    EXPECT_EQ(CurveTablesOf(Curves->RecordValues())[0], Walked);
  }
  Curves->BAnnuler->click();
}

TEST_F(CurvesDialog, TheEditingRulesKeepTheCurveOrdered) {
  OpenCurves();
  // Straight segments keep inserted vertices on the diagonal.
  Curves->SBLine->click();
  EXPECT_FALSE(Curves->Path->BezierMode());
  EXPECT_TRUE(Curves->Curves().Changed[0]) << "switching the mode marks the curve changed";
  EXPECT_FALSE(Curves->Curves().BezierMode);
  // A steep first segment: points on it 11 pixels in x from either end are refused, and
  // the editor goes back to moving.
  Drag({128, 127}, {40, 20});
  // The segment runs from (0, 255) to (40, 20). At x = 11 it is at 255 - 11 * 235 / 40, about 190,
  // and at x = 29, which is 40 - 11, at about 85. Both clicks therefore meet the line, and their
  // distance from an end is what gets them refused.
  for (const TPoint P : {TPoint{11, 190}, TPoint{29, 85}}) {
    Curves->SBAdd->click();
    ClickAt(P);
    EXPECT_EQ(PathPoints().size(), 3u) << P.X;
    EXPECT_TRUE(Curves->SBMove->isChecked()) << P.X;
    EXPECT_EQ(Curves->Path->PathMode(), TPathMode::pmEdit) << P.X;
  }
  // 12 pixels away: accepted.
  Curves->SBAdd->click();
  ClickAt({12, 184});
  EXPECT_EQ(PathPoints().size(), 4u);
  Curves->SBReset->click();
  EXPECT_EQ(PathPoints(), (std::vector<TPoint>{{0, 255}, {128, 127}, {255, 0}}));
  // Four more vertices on the curve, up to seven.
  for (int X : {40, 80, 170, 210}) {
    // Pressed again before each click, so a round does not depend on the mode the last one left.
    Curves->SBAdd->click();
    ClickAt({X, 255 - X});
    EXPECT_TRUE(Curves->SBAdd->isChecked()) << X;
  }
  EXPECT_EQ(PathPoints().size(), 7u);
  EXPECT_EQ(Curves->Curves().Lists[0].size(), 7u);
  // An eighth: refused.
  ClickAt({104, 151});
  EXPECT_EQ(PathPoints().size(), 7u);
  EXPECT_TRUE(Curves->SBMove->isChecked());
  // The ends cannot be deleted; an inner vertex can.
  Curves->SBDel->click();
  ClickAt({0, 255});
  EXPECT_EQ(PathPoints().size(), 7u);
  Curves->SBDel->click();
  ClickAt({255, 0});
  EXPECT_EQ(PathPoints().size(), 7u);
  Curves->SBDel->click();
  ClickAt({80, 175});
  EXPECT_EQ(PathPoints().size(), 6u);
  EXPECT_EQ(Curves->Curves().Lists[0].size(), 6u);
  // A vertex point stops 12 pixels before its neighbour; the first one too.
  Curves->SBMove->click();
  Drag({128, 127}, {240, 100});
  // The next vertex is at 170, so the dragged one stops at 170 - 12 = 158. Its y is free and
  // follows the mouse.
  EXPECT_EQ(PathPoints()[2], (TPoint{158, 100}));
  Drag({0, 255}, {60, 250});
  // The neighbour stands at 40, so the first vertex stops at 40 - 12 = 28.
  EXPECT_EQ(PathPoints()[0], (TPoint{28, 250}));
  Curves->BAnnuler->click();
}

TEST_F(CurvesDialog, OkInsideTheShapeMatchesTheRecordAndRepeatRunsIt) {
  Fake->SelectionVisible = true;
  Fake->SelectionShaped = true;
  Fake->Selection = TRect(1, 1, 12, 10);
  OpenCurves();
  Drag({128, 127}, {128, 90});
  // The two drags go to different curves, so the expected picture depends on the master and the
  // red curve together.
  Curves->CmbCouche->setCurrentIndex(1);
  EXPECT_EQ(Curves->ActiveCouche(), 1);
  EXPECT_EQ(PathPoints(), (std::vector<TPoint>{{0, 255}, {128, 127}, {255, 0}})) << "the red curve is edited now";
  Drag({255, 0}, {255, 60});
  EXPECT_TRUE(Curves->Curves().Changed[1]);
  EXPECT_EQ(Curves->Curves().Lists[0][1].PP, (TPoint{128, 90})) << "the master curve stays";
  const TCommandValues Values = Curves->RecordValues();
  Curves->BOk->click();
  EXPECT_FALSE(Curves->isVisible());
  EXPECT_EQ(Steps(), 1);
  EXPECT_TRUE(Called(QStringLiteral("DernierFiltre Courbes 0")));
  const auto ByDialog = gwtest::Copy(*Layer());
  // The corner lies inside the selection's rectangle but outside its shape, so it tells the two
  // apart.
  EXPECT_EQ(PixelAt(*ByDialog, 1, 1), PixelAt(*Original, 1, 1)) << "outside the selection's shape";
  EXPECT_FALSE(SameBitmaps(*Original, *ByDialog));
  // The engine routine on the shape: the tables on the rectangle, kept inside the shape
  // with the soft edge.
  auto Want = ThroughCurves(Fake->Selection);
  EXPECT_TRUE(SameBitmaps(*Fake->KeptInSelection(*Original, *Want, 1), *ByDialog));
  // The record with no window and the same values.
  Layer()->Assign(Original.get());
  // The runner gets the values read before OK and no dialog; the layer was put back first so that
  // both runs start alike.
  ASSERT_TRUE(TCommandRunner(Fake.get()).Run(CurvesRecord, Values, nullptr));
  EXPECT_TRUE(SameBitmaps(*ByDialog, *Layer()));
  // Repeat: a new step, the same curves, even once the dialog is gone.
  ASSERT_TRUE(LastFilter.Event);
  DestroyOwnedForms();
  // The form is gone, and a pointer left in place would keep OpenCurves or a later test working on
  // a destroyed object.
  Curves = nullptr;
  Layer()->Assign(Original.get());
  Fake->Calls.clear();
  Fake->MarkSteps();
  const int StepsBefore = Steps();
  // With no sender and no dialog, Repeat has to rely on values it keeps itself.
  LastFilter.Event(nullptr);
  EXPECT_EQ(Fake->LastStep(), QStringLiteral("%1 Courbes").arg(int(TModifInfo::miFiltre)));
  EXPECT_EQ(Steps(), StepsBefore + 1);
  EXPECT_TRUE(SameBitmaps(*ByDialog, *Layer()));
}

// A preview pass has run although no curve was changed, so OK has something to take back: the call
// carries 1, and nothing is left to repeat.
TEST_F(CurvesDialog, OkWithNoCurveChangedActsAsCancel) {
  OpenCurves();
  Curves->BApercu->click();
  Curves->BOk->click();
  EXPECT_FALSE(Curves->isVisible());
  EXPECT_TRUE(SameBitmaps(*Original, *Layer()));
  EXPECT_TRUE(Called(QStringLiteral("AnnulerFiltre 1")));
  EXPECT_FALSE(LastFilter.Event);
}

TEST_F(CurvesDialog, ResettingTheActiveCurveAndEverything) {
  OpenCurves();
  Curves->CBRealTime->setChecked(true);
  Drag({128, 127}, {128, 60});
  Curves->CmbCouche->setCurrentIndex(2);
  Drag({128, 127}, {128, 200});
  ASSERT_TRUE(Curves->Curves().Changed[2]);
  // Resets the curve being edited and no other: the master keeps its change, and the live picture
  // now shows that one alone.
  Curves->SBReset->click();
  EXPECT_FALSE(Curves->Curves().Changed[2]);
  EXPECT_EQ(Curves->Curves().Lists[2], DefaultCurveList());
  EXPECT_EQ(PathPoints()[1], (TPoint{128, 127}));
  EXPECT_TRUE(Curves->Curves().Changed[0]);
  EXPECT_TRUE(SameBitmaps(*ThroughCurves(Whole()), *Layer())) << "the live preview follows";
  Curves->BReset->click();
  EXPECT_EQ(Curves->Curves(), TCurveSet::Defaults());
  EXPECT_EQ(Curves->ActiveCouche(), 0);
  EXPECT_EQ(Curves->CmbCouche->currentIndex(), 0);
  EXPECT_TRUE(SameBitmaps(*Original, *Layer()));
  // With all the curves at their defaults there is nothing to show, so the preview is off and the
  // original is back, although the live box was ticked.
  EXPECT_FALSE(Curves->IsPreview());
  Curves->BAnnuler->click();
}

TEST_F(CurvesDialog, ACurveFileIsWrittenAndReadBackIdentical) {
  // The folder the save dialog is expected to open in.
  Fake->Folder = Dir.path();
  OpenCurves();
  // Switches to straight segments before the edits, so the file has to carry a mode other than the
  // default.
  Curves->SBLine->click();
  Drag({128, 127}, {100, 80});
  Curves->CmbCouche->setCurrentIndex(3);
  Drag({0, 255}, {0, 220});
  const TCurveSet Held = Curves->Curves();
  const QString Name = Dir.filePath(QStringLiteral("warm.gwc"));
  // Through the save dialog, in the data folder.
  FileDialogRunner = [&](QFileDialog& D) {
    EXPECT_EQ(D.directory().absolutePath(), QDir(Dir.path()).absolutePath());
    D.selectFile(Name);
    return true;
  };
  Curves->SBSave->click();
  // The function refers to local variables, so it is removed as soon as the save is done.
  FileDialogRunner = nullptr;
  ASSERT_TRUE(QFile::exists(Name));
  EXPECT_EQ(LoadCurvesFile(Name), Held);
  EXPECT_EQ(Curves->FichierCourbes(), Name);
  EXPECT_EQ(Curves->windowTitle(), QStringLiteral("Courbes - warm"));
  // An edit after the save marks the title with (*); reading the file again takes the mark away.
  Drag({0, 220}, {0, 200});
  EXPECT_EQ(Curves->windowTitle(), QStringLiteral("Courbes - warm(*)"));
  // Opened again: every curve, its flags and the mode as saved.
  Curves->BReset->click();
  EXPECT_EQ(Curves->windowTitle(), QStringLiteral("Courbes"));
  ASSERT_TRUE(Curves->OpenCurvesFile(Name));
  EXPECT_EQ(Curves->Curves(), Held);
  EXPECT_FALSE(Curves->Path->BezierMode());
  EXPECT_TRUE(Curves->SBLine->isChecked());
  EXPECT_EQ(Curves->windowTitle(), QStringLiteral("Courbes - warm"));
  EXPECT_TRUE(Curves->IsChanged()) << "edited curves were read";
  Curves->BAnnuler->click();
}

TEST_F(CurvesDialog, OpeningUntouchedCurvesTakesTheLivePreviewBack) {
  OpenCurves();
  const QString Plain = Dir.filePath(QStringLiteral("plain.gwc"));
  // Saved before any edit, so the file holds the default curves with no change flag set.
  ASSERT_TRUE(Curves->SaveCurvesFile(Plain));
  Curves->CBRealTime->setChecked(true);
  Drag({128, 127}, {128, 60});
  ASSERT_FALSE(SameBitmaps(*Original, *Layer()));
  ASSERT_TRUE(Curves->OpenCurvesFile(Plain));
  EXPECT_EQ(Curves->Curves(), TCurveSet::Defaults());
  EXPECT_TRUE(SameBitmaps(*Original, *Layer())) << "the image shows the curves held, not the ones before";
  Curves->BAnnuler->click();
}

TEST_F(CurvesDialog, AMadeUpEndlessCurveIsBroughtNearThePlotWhenOpened) {
  OpenCurves();
  TCurveSet Wild = TCurveSet::Defaults();
  Wild.Changed[2] = true;
  Wild.Lists[2].clear();
  // The heights jump between the extremes of a 16-bit number, odd vertices to 32767 and even ones
  // to -32768, which would make the path enormously long to trace.
  for (int i = 0; i < 20000; ++i) Wild.Lists[2].push_back(Vertex(i % 256, (i & 1) ? 32767 : -32768));
  const QString Name = Dir.filePath(QStringLiteral("wild.gwc"));
  SaveCurvesFile(Name, Wild);
  ASSERT_TRUE(Curves->OpenCurvesFile(Name));
  const TCurveList& L = Curves->Curves().Lists[2];
  ASSERT_EQ(L.size(), 20000u);
  // Heights are held between -256 and 511, one plot height above and below the plot, while the
  // number of vertices and their x stay as read.
  EXPECT_EQ(L[1].PP, (TPoint{1, 511}));
  EXPECT_EQ(L[2].PP, (TPoint{2, -256}));
  EXPECT_EQ(Curves->Curves().Lists[0], DefaultCurveList()) << "the other curves as read";
  Curves->BAnnuler->click();
}

TEST_F(CurvesDialog, DamagedCurveFilesAreRefusedWithoutTouchingTheCurves) {
  OpenCurves();
  Drag({128, 127}, {128, 40});
  const QString Good = Dir.filePath(QStringLiteral("good.gwc"));
  ASSERT_TRUE(Curves->SaveCurvesFile(Good));
  // The curves now differ from the good file, so a refused file that had been partly taken over
  // would show in the comparison with Held.
  Drag({128, 40}, {128, 30});
  const TCurveSet Held = Curves->Curves();
  const QString Title = Curves->windowTitle();
  QFile F(Good);
  ASSERT_TRUE(F.open(QIODevice::ReadOnly));
  const QByteArray Bytes = F.readAll();
  F.close();
  QByteArray OtherMagic = Bytes;
  // Alters the first byte and leaves the length and the rest intact, so the start of the file
  // alone has to give it away.
  OtherMagic[0] = 'g';
  struct Case {
    const char* Name;
    QByteArray Bytes;
  };
  // The cuts fall at different depths: before the end of the 19 bytes that precede the curves,
  // right after them, 20 bytes into the second block (the first takes 45) and 3 bytes before the
  // end. In the last two, whole curves have already been read when the data runs out.
  for (const Case& C : {Case{"empty", {}}, Case{"short", Bytes.left(12)}, Case{"other magic", OtherMagic},
                        Case{"no curve", Bytes.left(19)}, Case{"inside the red block", Bytes.left(19 + 45 + 20)},
                        Case{"inside the blue block", Bytes.left(Bytes.size() - 3)}}) {
    SCOPED_TRACE(C.Name);
    const QString Name = Dir.filePath(QStringLiteral("bad-%1.gwc").arg(QLatin1String(C.Name)));
    QFile Out(Name);
    ASSERT_TRUE(Out.open(QIODevice::WriteOnly));
    Out.write(C.Bytes);
    Out.close();
    Messages.clear();
    EXPECT_FALSE(Curves->OpenCurvesFile(Name));
    EXPECT_EQ(Curves->Curves(), Held);
    EXPECT_EQ(Curves->windowTitle(), Title);
    EXPECT_EQ(Curves->FichierCourbes(), Good);
    // One message per file, and the next line needs it to be there.
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages[0].startsWith(LibShpMsgStreamError)) << Messages[0].toStdString();
    EXPECT_TRUE(Messages[0].contains(Name)) << "the message names the file";
  }
  EXPECT_FALSE(Curves->OpenCurvesFile(Dir.filePath(QStringLiteral("missing.gwc"))));
  EXPECT_EQ(Curves->Curves(), Held);
  // A save that cannot be made leaves the file it was to replace.
  EXPECT_FALSE(Curves->SaveCurvesFile(Dir.filePath(QStringLiteral("no-such-folder/x.gwc"))));
  // The failed save must not become the remembered file.
  EXPECT_EQ(Curves->FichierCourbes(), Good);
  Curves->BAnnuler->click();
}

TEST_F(CurvesDialog, StoredValuesAndTheRememberedFileComeBack) {
  OpenCurves();
  Drag({128, 127}, {128, 50});
  const QString Name = Dir.filePath(QStringLiteral("kept.gwc"));
  ASSERT_TRUE(Curves->SaveCurvesFile(Name));
  const TCurveSet Saved = Curves->Curves();
  // The chosen curve and the live box are changed after the file was written, so they have to come
  // back from the dialog's stored values.
  Curves->CmbCouche->setCurrentIndex(2);
  Curves->CBRealTime->setChecked(true);
  Curves->BOk->click();
  // Destroying the form makes the next opening rely on what was stored and on the file, not on
  // what the object still held.
  DestroyOwnedForms();
  Curves = nullptr;
  Layer()->Assign(Original.get());
  Fake->Calls.clear();
  Fake->MarkSteps();
  // Made again: the file is read again, the live preview runs on it.
  OpenCurves();
  EXPECT_EQ(Curves->FichierCourbes(), Name);
  EXPECT_EQ(Curves->Curves(), Saved);
  EXPECT_EQ(Curves->CmbCouche->currentIndex(), 2);
  EXPECT_EQ(Curves->ActiveCouche(), 2);
  EXPECT_TRUE(Curves->CBRealTime->isChecked());
  EXPECT_EQ(Curves->windowTitle(), QStringLiteral("Courbes - kept"));
  // The live box came back ticked, so the picture shows the curves without a control being
  // touched.
  EXPECT_TRUE(SameBitmaps(*ThroughCurves(Whole()), *Layer()));
  Curves->BAnnuler->click();
  // Within one life of the dialog the curves survive hiding; a file that has gone is
  // forgotten when the stored values are read.
  ASSERT_TRUE(QFile::remove(Name));
  DestroyOwnedForms();
  Curves = nullptr;
  OpenCurves();
  EXPECT_TRUE(Curves->FichierCourbes().isEmpty());
  // The curves themselves come from the file, so without it the dialog starts from the defaults.
  EXPECT_EQ(Curves->Curves(), TCurveSet::Defaults());
  EXPECT_EQ(Curves->windowTitle(), QStringLiteral("Courbes"));
  Curves->BAnnuler->click();
}

TEST_F(CurvesDialog, CurvesSurviveHidingAndShowAgain) {
  OpenCurves();
  Curves->CmbCouche->setCurrentIndex(1);
  Drag({128, 127}, {128, 100});
  const TCurveSet Held = Curves->Curves();
  Curves->BAnnuler->click();
  // The dialog is shown directly here and not through OpenCurves, so the test prepares the undo
  // step itself.
  Fake->PreparerUndo(TModifInfo::miFiltre, Curves->windowTitle());
  Curves->show();
  EXPECT_EQ(Curves->Curves(), Held);
  EXPECT_EQ(PathPoints()[1], (TPoint{128, 100})) << "the red curve is in the editor again";
  EXPECT_TRUE(Curves->IsChanged());
  Curves->BAnnuler->click();
}

TEST_F(CurvesDialog, AFailedLastPassPutsTheImageBackAndTellsTheUser) {
  Fake.reset();
  auto* Host = new TFailingMainServices(&Doc);
  // Fake owns the host; the plain pointer stays valid as long as Fake keeps it and gives access to
  // Fail.
  Fake.reset(Host);
  ResetLastFilter();
  OpenCurves();
  Drag({128, 127}, {128, 60});
  // Set after the drag, so it is the pass OK runs that fails.
  Host->Fail = true;
  Curves->BOk->click();
  EXPECT_FALSE(Curves->isVisible());
  EXPECT_TRUE(SameBitmaps(*Original, *Layer()));
  EXPECT_TRUE(Called(QStringLiteral("AnnulerFiltre 1")));
  EXPECT_FALSE(LastFilter.Event) << "nothing to repeat";
  EXPECT_EQ(Messages, QStringList{FinalPassFailedText()});
  // The busy state must end even when the pass was broken off by a failure.
  EXPECT_EQ(Host->Busy, 0);
}

}  // namespace

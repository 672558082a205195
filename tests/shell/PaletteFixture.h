// A shown main window with the tools palette docked and one 200 x 120 document open, and
// the mouse on the document's image in layer coordinates.
#pragma once

#include <QMouseEvent>
#include <vector>

#include "ShellFixture.h"
#include "shell/ImgForm.h"
#include "shell/MainTools.h"
#include "shell/ShellParts.h"
#include "tools/Outils.h"

// In each test file a fixture of its own, as the shell fixture it builds on.
namespace {

using namespace gwtest;

// Shows Main as the program starts it: the tools palette installed after the window, both
// shown. The palette, nullptr when none was made.
inline TOutilsForm* ShowWithToolsPalette(TMainForm* Main) {
  InstallToolsPalette(Main);
  Main->resize(1200, 900);
  Main->show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(Main));
  QCoreApplication::processEvents();
  if (OutilsForm && !OutilsForm->isVisible()) ShellPart<IToolsPalettePart>().ShowToolsPalette();
  return OutilsForm;
}

class PaletteShellTest : public ShellTest {
 protected:
  TNewImgForm* Doc = nullptr;
  TOutilsForm* P = nullptr;

  // The test picture's seed.
  virtual int PictureSeed() const { return 7; }

  void SetUp() override {
    ShellTest::SetUp();
    P = ShowWithToolsPalette(MakeForm());
    ASSERT_NE(P, nullptr);
    auto Pic = TestPicture(200, 120, PictureSeed());
    Doc = Form->NouvelleImage(Pic.get(), QStringLiteral("/p/picture.png"), TImageSourceType::srcFile, 0);
    QCoreApplication::processEvents();
    P->MajBoutons();
  }
  void TearDown() override {
    RemoveToolsPalette();
    ShellTest::TearDown();
  }

  TBitmap* Layer() const { return Doc->Image()->CurrentLayer()->Bitmap(); }
  QPoint Client(int X, int Y) const {
    const TPoint C = Doc->View->LayerToClient(TPoint{X, Y});
    EXPECT_EQ(Doc->View->ClientToLayer(C), (TPoint{X, Y}));
    return QPoint(C.X, C.Y);
  }
  void Press(TPoint Pt, Qt::MouseButton B = Qt::LeftButton, Qt::KeyboardModifiers Keys = {}) {
    QTest::mousePress(Doc->View->viewport(), B, Keys, Client(Pt.X, Pt.Y));
  }
  void Move(TPoint Pt, Qt::MouseButton B = Qt::LeftButton, Qt::KeyboardModifiers Keys = {}) {
    QWidget* V = Doc->View->viewport();
    const QPoint C = Client(Pt.X, Pt.Y);
    QMouseEvent E(QEvent::MouseMove, C, V->mapToGlobal(C), B, B, Keys);
    QCoreApplication::sendEvent(V, &E);
  }
  void Release(TPoint Pt, Qt::MouseButton B = Qt::LeftButton, Qt::KeyboardModifiers Keys = {}) {
    QTest::mouseRelease(Doc->View->viewport(), B, Keys, Client(Pt.X, Pt.Y));
  }
  // A stroke with the mouse through the given layer points.
  void Stroke(const std::vector<TPoint>& Pts, Qt::KeyboardModifiers Keys = {}, Qt::MouseButton B = Qt::LeftButton) {
    Press(Pts[0], B, Keys);
    for (size_t i = 1; i < Pts.size(); ++i) Move(Pts[i], B, Keys);
    Release(Pts.back(), B, Keys);
  }
};

}  // namespace

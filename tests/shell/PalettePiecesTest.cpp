// The palette's layer page writing back into the layer, the brush-set menu, the pattern
// buttons of the fill and the stamp, and Space turning the painting tools into the move
// tool, in the main window with a document open.
#include <set>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QStyle>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include "PaletteFixture.h"
#include "controls/MainServices.h"
#include "controls/Spin2.h"
#include "extensions/LoadDLLTranslation.h"
#include "texts/TextStore.h"
#include "files/BmpOE2.h"
#include "files/Pattern.h"
#include "platform/PngImage.h"
#include "shell/ImgForm.h"
#include "shell/LayerNavigator.h"
#include "shell/MainTools.h"
#include "shell/ToolRows.h"
#include "tools/Outils.h"
#include "tools/StrokeEngine.h"

using namespace gwtest;

namespace {

class PalettePiecesTest : public PaletteShellTest {
 protected:
  TLayerItem* Current() const { return Doc->Image()->CurrentLayer(); }
  void Choose(int Tool) {
    P->SetTool(Tool);
    ASSERT_EQ(P->CurrentTool(), Tool);
  }
  static bool SavePng(const QString& File, const TBitmap* B) {
    TPngImage Png;
    Png.Assign(B);
    QFile F(File);
    return F.open(QIODevice::WriteOnly) && F.write(Png.SaveToMemory()) > 0;
  }
  void TearDown() override {
    FileDialogRunner = nullptr;
    if (CurrentPattern) CurrentPattern->Clear();
    PaletteShellTest::TearDown();
  }
};

TEST_F(PalettePiecesTest, LayerPageWritesBackIntoTheLayerInOneUndoStep) {
  auto Pic = TestPicture(50, 30, 4);
  Doc->LayerNav()->AddLayer(Pic.get(), nullptr, TPoint(10, 10), 100, QStringLiteral("#1"));
  TLayerItem* L = Current();
  L->BlendMode = 3;
  Choose(toolLayer);
  auto* Alpha = P->Control<TSpinEdit2>("SELayerAlpha");
  auto* Mode = P->Control<QComboBox>("EdiLayerMode");
  auto* Visible = P->Control<QCheckBox>("CBVisible");
  // Filling the page writes nothing and makes no step.
  const int Steps = Doc->ListeUndo().Count();
  P->MajOptionsCalques();
  EXPECT_EQ(Alpha->Value(), 100);
  EXPECT_EQ(Mode->currentData().toInt(), 3);
  EXPECT_EQ(Mode->currentText(), QStringLiteral("Maximum"));
  EXPECT_TRUE(Mode->isEnabled());
  EXPECT_EQ(Doc->ListeUndo().Count(), Steps);
  // The blend mode it has already: nothing.
  P->EdiLayerModeChange();
  EXPECT_EQ(L->BlendMode, 3);
  EXPECT_EQ(Doc->ListeUndo().Count(), Steps);
  // Opacity twice, then the mode and the visibility: one step for the run.
  Alpha->SetValue(40);
  Alpha->SetValue(30);
  EXPECT_EQ(L->Opacity, 30);
  Mode->setCurrentIndex(Mode->findText(QStringLiteral("Lumière dure")));
  EXPECT_EQ(L->BlendMode, 17);
  Visible->click();
  EXPECT_FALSE(L->Visible);
  EXPECT_EQ(Doc->ListeUndo().Count(), Steps + 1);
  // A hidden layer's opacity cannot be changed.
  EXPECT_FALSE(Alpha->isEnabled());
  EXPECT_FALSE(P->Control<QLabel>("Label15")->isEnabled());
  Form->Undo();
  EXPECT_EQ(L->Opacity, 100);
  EXPECT_EQ(L->BlendMode, 3);
  EXPECT_TRUE(L->Visible);
  // Locking from the page disables the painting tools.
  P->MajOptionsCalques();
  P->Control<QCheckBox>("CBLocked")->click();
  EXPECT_TRUE(L->Locked);
  EXPECT_FALSE(P->ToolButton(toolPinceau1)->isEnabled());
  EXPECT_FALSE(Mode->isEnabled());
  EXPECT_FALSE(P->Control<QLabel>("Label20")->isEnabled());
}

TEST_F(PalettePiecesTest, BlendModeListNamesEveryOfferedModeOnceAndShowsNoneForTheOthers) {
  auto Pic = TestPicture(20, 20, 4);
  Doc->LayerNav()->AddLayer(Pic.get(), nullptr, TPoint(0, 0), 100, QStringLiteral("#1"));
  Choose(toolLayer);
  auto* Mode = P->Control<QComboBox>("EdiLayerMode");
  std::set<int> Offered;
  for (int i = 0; i < Mode->count(); ++i) {
    if (Mode->itemText(i).isEmpty()) continue;  // separator
    const int N = Mode->itemData(i).toInt();
    EXPECT_TRUE(Offered.insert(N).second) << "mode " << N << " listed twice";
    EXPECT_NE(Mode->itemText(i), QString::number(N)) << "mode " << N << " has no name";
  }
  std::set<int> Expected;
  for (int N = 0; N < 26; ++N)
    if (N != 7 && N != 18) Expected.insert(N);
  EXPECT_EQ(Offered, Expected);
  struct Case {
    int Stored;
    QString Shown;
  };
  for (const Case& C : {Case{0, "Normal"}, Case{4, "Superposition"}, Case{24, "Gamma -"},
                        Case{7, ""}, Case{200, "Normal"}}) {
    Current()->BlendMode = C.Stored;
    P->MajOptionsCalques();
    EXPECT_EQ(Mode->currentText(), C.Shown) << C.Stored;
    EXPECT_EQ(Current()->BlendMode, C.Stored) << "showing the page keeps the stored mode";
  }
}

// The line tool's style list shows each style as a drawn sample across the field, never
// its internal name: the two lines of the tool (a black bar, a framed light box), the
// solid line and the broken lines, each its own picture.
TEST_F(PalettePiecesTest, TheLineStylesShowAsDrawnSamples) {
  Choose(toolLigne);
  auto* Styles = P->Control<QComboBox>("CBLineStyle");
  ASSERT_NE(Styles, nullptr);
  ASSERT_EQ(Styles->count(), 8);
  EXPECT_EQ(Styles->currentIndex(), 0);
  QCoreApplication::processEvents();
  // Per row of the field: how much of it is dark, light grey or not white, and how far
  // apart its first and last dark pixels lie, as shares of the field's width.
  struct TRow {
    double Dark = 0, Light = 0, Ink = 0, DarkSpan = 0;
  };
  std::vector<QImage> Pictures;
  std::vector<TRow> Best;  // the row of each sample with the most ink
  for (int i = 0; i < Styles->count(); ++i) {
    Styles->setCurrentIndex(i);
    QImage Img = Styles->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The field beside the arrow, inside the frame.
    const int Arrow = Styles->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, Styles);
    Img = Img.copy(4, 3, Img.width() - 8 - Arrow, Img.height() - 6);
    TRow Top;
    for (int y = 0; y < Img.height(); ++y) {
      TRow R;
      int First = -1, Last = -1;
      for (int x = 0; x < Img.width(); ++x) {
        const QRgb Px = Img.pixel(x, y);
        const bool Dark = qGray(Px) < 100;
        R.Dark += Dark;
        R.Light += qRed(Px) == 0xDC && qGreen(Px) == 0xDC && qBlue(Px) == 0xDC;
        R.Ink += Px != qRgb(255, 255, 255);
        if (Dark) {
          if (First < 0) First = x;
          Last = x;
        }
      }
      const double W = Img.width();
      R.Dark /= W;
      R.Light /= W;
      R.Ink /= W;
      R.DarkSpan = First < 0 ? 0 : (Last - First + 1) / W;
      if (R.Ink > Top.Ink) Top = R;
    }
    Pictures.push_back(Img);
    Best.push_back(Top);
  }
  // A line across the field: the bar, the box's light inside, the solid line.
  EXPECT_GT(Best[0].Dark, 0.8);
  EXPECT_GT(Best[1].Ink, 0.8);
  EXPECT_GT(Best[2].Dark, 0.8);
  // The broken lines reach across the field with gaps; a name would fill a part of it.
  for (int i = 3; i <= 6; ++i) {
    EXPECT_GT(Best[i].DarkSpan, 0.8) << i;
    EXPECT_LT(Best[i].Dark, 0.9) << i;
  }
  for (int i = 0; i < 8; ++i)
    for (int j = i + 1; j < 8; ++j) EXPECT_NE(Pictures[i], Pictures[j]) << i << " and " << j;
}

TEST_F(PalettePiecesTest, BackgroundOpacityNeedsATransparencyMask) {
  Choose(toolLayer);
  auto* Alpha = P->Control<TSpinEdit2>("SELayerAlpha");
  P->MajOptionsCalques();
  EXPECT_FALSE(Alpha->isEnabled());
  EXPECT_FALSE(P->Control<QComboBox>("EdiLayerMode")->isEnabled()) << "the background has no blend mode";
  Current()->CheckCreateMask(false);
  P->MajOptionsCalques();
  EXPECT_TRUE(Alpha->isEnabled());
}

TEST_F(PalettePiecesTest, BrushSetMenuOffersTheSetsOfTheFolderAndLoadsTheChosenOne) {
  CatchMessageBoxes();
  QDir(Dir.path()).mkpath(QStringLiteral("Brushes"));
  Form->BrushDir = Dir.filePath(QStringLiteral("Brushes"));
  const QDir Folder(Form->BrushDir);
  // Two sets of 3 and 2 square brushes (a dark disc in each 20 x 20 cell), the "Default"
  // set (and one of that name in capitals: neither is offered) and a damaged one.
  auto Strip = [](int Cells) {
    return MakeBitmap(20 * Cells, 20, [](int X, int Y) {
      const int DX = X % 20 - 10, DY = Y - 10;
      return DX * DX + DY * DY < 36 ? RGB(0, 0, 0) : RGB(255, 255, 255);
    });
  };
  ASSERT_TRUE(SavePng(Folder.filePath("Trois.png"), Strip(3).get()));
  ASSERT_TRUE(SavePng(Folder.filePath("Deux & co.png"), Strip(2).get()));
  ASSERT_TRUE(SavePng(Folder.filePath("DEFAULT.png"), Strip(1).get()));
  ASSERT_TRUE(SavePng(Folder.filePath("Default.png"), Strip(1).get()));
  QFile Bad(Folder.filePath("Abime.png"));
  ASSERT_TRUE(Bad.open(QIODevice::WriteOnly));
  Bad.write("\x89PNG\r\n\x1a\nnot a picture");
  Bad.close();
  Choose(toolPinceau2);
  P->TBBrushOpenClick();
  QMenu* Menu = P->PopFileBrush;
  ASSERT_TRUE(Menu->isVisible());
  QStringList Offered;
  for (QAction* A : Menu->actions())
    if (A->data().isValid()) Offered << A->data().toString();
  EXPECT_EQ(Offered, (QStringList{"Abime", "Deux & co", "Trois"}));
  EXPECT_EQ(Menu->actions().value(0)->objectName(), QStringLiteral("PopBrushReset"));
  Menu->hide();
  auto Pick = [&](const QString& Name) {
    P->TBBrushOpenClick();
    for (QAction* A : P->PopFileBrush->actions())
      if (A->data().toString() == Name) {
        A->trigger();
        break;
      }
    P->PopFileBrush->hide();
  };
  Pick(QStringLiteral("Trois"));
  EXPECT_EQ(P->Brushes.Count(), 3);
  EXPECT_EQ(P->Brushes.CurrentFileBrush, QStringLiteral("Trois"));
  EXPECT_EQ(P->Control<QComboBox>("CBBrush")->count(), 3);
  // The set in use is ticked the next time.
  P->TBBrushOpenClick();
  for (QAction* A : P->PopFileBrush->actions())
    if (A->data().isValid()) {
      EXPECT_EQ(A->isChecked(), A->data().toString() == QStringLiteral("Trois"));
    }
  P->PopFileBrush->hide();
  Pick(QStringLiteral("Deux & co"));
  EXPECT_EQ(P->Brushes.Count(), 2);
  // A damaged set is refused with a message and the brushes in use stay.
  Pick(QStringLiteral("Abime"));
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_TRUE(Messages[0].contains(QStringLiteral("Abime")));
  EXPECT_EQ(P->Brushes.Count(), 2);
  EXPECT_EQ(P->Brushes.CurrentFileBrush, QStringLiteral("Deux & co"));
  // "Réinitialiser": the "Default" set.
  P->TBBrushOpenClick();
  P->PopFileBrush->actions().value(0)->trigger();
  P->PopFileBrush->hide();
  EXPECT_EQ(P->Brushes.Count(), 1);
}

TEST_F(PalettePiecesTest, MotifAsksForAPatternAndItsButtonsOpenAndMirrorIt) {
  auto Pic = MakeBitmap(6, 4, [](int X, int Y) { return RGB(X * 40, Y * 60, 90); });
  const QString File = Dir.filePath(QStringLiteral("motif.png"));
  ASSERT_TRUE(SavePng(File, Pic.get()));
  if (CurrentPattern) CurrentPattern->Clear();
  struct Box {
    const char* Page;
    int Tool;
    const char* Check;
    const char* Bar;
    int Number;
  };
  for (const Box B : {Box{"pgRemplir", toolRemplir, "CBMotifRemplir", "ToolBarPattern2", 1},
                      Box{"pgTampon", toolTampon, "CBTamponMotif", "ToolBarPattern", 2}}) {
    SCOPED_TRACE(B.Check);
    if (CurrentPattern) CurrentPattern->Clear();
    Choose(B.Tool);
    auto* Motif = P->Control<QCheckBox>(B.Check);
    QWidget* Bar = P->Control<QWidget>(B.Bar);
    // Cancelled: the box stays unticked, the bar hidden.
    int Asked = 0;
    FileDialogRunner = [&](QFileDialog&) {
      ++Asked;
      return false;
    };
    Motif->click();
    EXPECT_EQ(Asked, 1);
    EXPECT_FALSE(Motif->isChecked());
    EXPECT_FALSE(Bar->isVisibleTo(P));
    // Chosen: ticked with the bar shown.
    FileDialogRunner = [&](QFileDialog& D) {
      D.selectFile(File);
      return true;
    };
    Motif->click();
    ASSERT_TRUE(Motif->isChecked());
    ASSERT_TRUE(CurrentPattern && !CurrentPattern->BmpEmpty());
    EXPECT_TRUE(Bar->isVisibleTo(P));
    EXPECT_TRUE(SameBitmaps(*Pic, *CurrentPattern->Bmp()));
    // Mirror left to right, then top to bottom.
    const QString N = QString::number(B.Number);
    P->findChild<QToolButton*>("TBSymHorzPattern" + N)->click();
    EXPECT_EQ(PixelAt(*CurrentPattern->Bmp(), 0, 0), PixelAt(*Pic, 5, 0));
    P->findChild<QToolButton*>("TBSymVertPattern" + N)->click();
    EXPECT_EQ(PixelAt(*CurrentPattern->Bmp(), 0, 0), PixelAt(*Pic, 5, 3));
    // Opening again and cancelling with the pattern kept leaves the box ticked.
    FileDialogRunner = [](QFileDialog&) { return false; };
    P->findChild<QToolButton*>("TBOpenPattern" + N)->click();
    EXPECT_TRUE(Motif->isChecked());
    // Without a pattern after the open button, both boxes lose their tick.
    CurrentPattern->Clear();
    P->findChild<QToolButton*>("TBOpenPattern" + N)->click();
    EXPECT_FALSE(Motif->isChecked());
    EXPECT_FALSE(Bar->isVisibleTo(P));
  }
}

TEST_F(PalettePiecesTest, SpaceHeldBeforeThePressMovesTheViewInsteadOfPainting) {
  Choose(toolPinceau1);
  P->Control<QToolButton>("ToolButton9")->click();
  P->SetColor(RGB(0, 250, 0), false);
  auto Before = Copy(*Layer());
  QWidget* V = Doc->View->viewport();
  QTest::keyPress(V, Qt::Key_Space);
  ASSERT_TRUE(P->SpaceHeld());
  Press({50, 50});
  EXPECT_TRUE(P->Scrolling());
  Move({80, 60});
  Release({80, 60});
  EXPECT_FALSE(P->Scrolling());
  EXPECT_TRUE(SameBitmaps(*Before, *Layer()));
  QTest::keyRelease(V, Qt::Key_Space);
  EXPECT_FALSE(P->SpaceHeld());
  // Space pressed during a stroke: the stroke goes on.
  Press({50, 50});
  QTest::keyPress(V, Qt::Key_Space);
  Move({80, 60});
  EXPECT_FALSE(P->Scrolling());
  Release({80, 60});
  QTest::keyRelease(V, Qt::Key_Space);
  EXPECT_EQ(PixelAt(*Layer(), 80, 60), RGB(0, 250, 0));
  EXPECT_EQ(PixelAt(*Layer(), 65, 55), RGB(0, 250, 0));
}

}  // namespace

namespace {

class PaletteMadeTest : public ShellTest {
 protected:
  QDockWidget* Dock = nullptr;
  void Make() {
    MakeForm();
    InstallToolsPalette(Form.get());
    Form->resize(1200, 900);
    Form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    QCoreApplication::processEvents();
    ASSERT_NE(OutilsForm, nullptr);
    Dock = Form->findChild<QDockWidget*>(QStringLiteral("ToolsDock"));
    ASSERT_NE(Dock, nullptr);
  }
  void Unmake() {
    RemoveToolsPalette();
    Form.reset();
  }
  void TearDown() override {
    RemoveToolsPalette();
    LanguageLoaded = false;
    ResetTextStore();
    ShellTest::TearDown();
  }
};

TEST_F(PaletteMadeTest, TheStoredAlignmentPlacesThePaletteWhenItIsMade) {
  struct Case {
    const char* Stored;
    int Alignment;
    Qt::DockWidgetArea Area;
  };
  for (const Case C : {Case{"0", 0, Qt::NoDockWidgetArea}, Case{"1", 1, Qt::LeftDockWidgetArea},
                       Case{"2", 2, Qt::RightDockWidgetArea}, Case{"7", 2, Qt::RightDockWidgetArea},
                       Case{"", 2, Qt::RightDockWidgetArea}}) {
    SCOPED_TRACE(C.Stored);
    WriteIni({QStringLiteral("[Tools]"), QStringLiteral("ToolsPalette=1"),
              QStringLiteral("ToolsAlignment=%1").arg(QString::fromLatin1(C.Stored))});
    Make();
    EXPECT_EQ(OutilsForm->Alignment(), C.Alignment);
    EXPECT_EQ(Dock->isFloating(), C.Alignment == 0);
    if (C.Alignment != 0) {
      EXPECT_EQ(Form->dockWidgetArea(Dock), C.Area);
    } else {
      // A tool window of the floating height, as wide as the content needs there.
      const int H = OutilsForm->VHeight();
      EXPECT_LE(H, OutilsForm->DefHeight());
      EXPECT_EQ(Dock->widget()->height(), H);
      EXPECT_EQ(Dock->widget()->width(), OutilsForm->WidthNeeded(H));
    }
    Unmake();
  }
}

TEST_F(PaletteMadeTest, WidthNeededFollowsTheSideAndTheScrollBar) {
  Make();
  const int W = OutilsForm->DefWidth(), H = OutilsForm->DefHeight();
  const int Bar = OutilsForm->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  ASSERT_GT(Bar, 0);
  OutilsForm->SetAlignment(1);
  EXPECT_EQ(OutilsForm->WidthNeeded(H), W + 1);
  EXPECT_EQ(OutilsForm->WidthNeeded(H - 1), W + 1 + Bar);
  OutilsForm->SetAlignment(2);
  EXPECT_EQ(OutilsForm->WidthNeeded(H + 50), W - 1);
  OutilsForm->SetAlignment(0);
  EXPECT_EQ(OutilsForm->WidthNeeded(H), W);
}

TEST_F(PaletteMadeTest, ToolHintsComeFromTheLanguagePackAndOptionButtonsFromTheMenus) {
  Make();
  auto Tip = [](const char* Name) { return OutilsForm->findChild<QToolButton*>(QString::fromLatin1(Name))->toolTip(); };
  // Without a pack the designed hints stay, with the tool's key.
  EXPECT_EQ(Tip("BtnPinceau1"), QStringLiteral("Outil Pinceau [P]"));
  const QString Open = TMainServices::TitreMenu(Form->findChild<QAction*>(QStringLiteral("MenuFichierOuvrir")));
  ASSERT_FALSE(Open.isEmpty());
  EXPECT_EQ(Tip("TBBrushOpen"), Open);
  EXPECT_EQ(Tip("TBOpenPattern2"), Open);
  EXPECT_EQ(Tip("TBSymHorz"),
            TMainServices::TitreMenu(Form->findChild<QAction*>(QStringLiteral("MenuImageSymVerti"))));
  Unmake();
  LanguageLoaded = true;
  GetTrHntPaintbrushTool = QStringLiteral("Paintbrush");
  GetTrHntCloneStampTool = QStringLiteral("Clone stamp");
  Make();
  EXPECT_EQ(Tip("BtnPinceau1"), QStringLiteral("Paintbrush [P]"));
  EXPECT_EQ(Tip("BtnTampon"), QStringLiteral("Clone stamp [T]"));
  // A text the pack lacks leaves the name empty; the key stays.
  GetTrHntSelTool.clear();
  Unmake();
  Make();
  EXPECT_EQ(Tip("BtnSel"), QStringLiteral(" [A..J]"));
}

// The keys that choose the tools and the selection shapes end their hints in brackets;
// the other option buttons have none.
TEST_F(PaletteMadeTest, ToolAndShapeHintsNameTheirKeys) {
  Make();
  auto Tip = [](const char* Name) {
    const auto* B = OutilsForm->findChild<QToolButton*>(QString::fromLatin1(Name));
    return B ? B->toolTip() : QStringLiteral("<missing>");
  };
  auto Menu = [this](const char* Item) {
    return TMainServices::TitreMenu(Form->findChild<QAction*>(QString::fromLatin1(Item)));
  };
  const std::pair<const char*, QString> Cases[] = {
      {"BtnSel", QString::fromUtf8("Outil Sélection [A..J]")},
      {"BtnPipette", QStringLiteral("Outil Pipette [K]")},
      {"BtnScroll", QString::fromUtf8("Outil Déplacement [U]")},
      {"BtnMagic", QStringLiteral("Outil Baguette magique [L]")},
      {"BtnGomme", QStringLiteral("Outil Gomme [V]")},
      {"BtnNozzle", QStringLiteral("Outil Nozzle [0]")},
      {"TB0", Menu("MenuSelRect") + QStringLiteral(" [A]")},
      {"TB10", Menu("MenuSelTriangle3") + QStringLiteral(" [F]")},
      {"TB5", QStringLiteral("Lasso [I]")},
      {"TB6", Menu("MenuSelPolygone") + QStringLiteral(" [J]")},
      {"TB7", Menu("MenuSelCharger")},
      {"TB12", Menu("MenuSelInverser")},
  };
  for (const auto& [Button, Expected] : Cases) EXPECT_EQ(Tip(Button), Expected) << Button;
  // Each of the eighteen tools has exactly one key.
  for (int Tool = 0; Tool < ToolCount; ++Tool) {
    const QString T = OutilsForm->ToolButton(Tool)->toolTip();
    EXPECT_TRUE(T.endsWith(u']')) << T.toStdString();
    EXPECT_EQ(T.count(QStringLiteral(" [")), 1) << T.toStdString();
  }
}

// The palette dragged to the other side, or out of the window, stays there at the next
// start: the settings keep the side it was left on.
TEST_F(PaletteMadeTest, ThePaletteMovedByTheUserIsPlacedThereAtTheNextStart) {
  struct Case {
    Qt::DockWidgetArea MovedTo;  // NoDockWidgetArea: floating
    int Alignment;
  };
  for (const Case C :
       {Case{Qt::LeftDockWidgetArea, 1}, Case{Qt::NoDockWidgetArea, 0}, Case{Qt::RightDockWidgetArea, 2}}) {
    SCOPED_TRACE(C.Alignment);
    // Started on the other side than where it goes.
    WriteIni({QStringLiteral("[Tools]"), QStringLiteral("ToolsPalette=1"),
              QStringLiteral("ToolsAlignment=%1").arg(C.Alignment == 1 ? 2 : 1)});
    Make();
    ShellPart<IToolsPalettePart>().ShowToolsPalette();
    // As the user's drag leaves it.
    if (C.MovedTo == Qt::NoDockWidgetArea)
      Dock->setFloating(true);
    else
      Form->addDockWidget(C.MovedTo, Dock);
    QCoreApplication::processEvents();
    EXPECT_EQ(OutilsForm->Alignment(), C.Alignment);
    EXPECT_EQ(MainSettings.ToolsAlignment, C.Alignment);
    EXPECT_EQ(TIniFile(StartupContext.IniFileName).ReadString(QStringLiteral("Tools"), QStringLiteral("ToolsAlignment"), QString()),
              QString::number(C.Alignment));
    Unmake();
    Make();
    EXPECT_EQ(OutilsForm->Alignment(), C.Alignment);
    EXPECT_EQ(Dock->isFloating(), C.Alignment == 0);
    if (C.Alignment != 0) {
      EXPECT_EQ(Form->dockWidgetArea(Dock), C.MovedTo);
    }
    Unmake();
  }
}

}  // namespace

namespace {

// The main window's toolbar rows beside the docked palette: at the usual width of 1120
// pixels they do not fit beside it and take the whole width above it, every button whole
// and inside the window; a wide window keeps the palette along the full height beside them.
TEST_F(PaletteMadeTest, EveryToolbarButtonShowsWholeInANarrowWindowWithThePaletteDocked) {
  for (const int Alignment : {2, 1}) {
    SCOPED_TRACE(Alignment);
    WriteIni({QStringLiteral("[Tools]"), QStringLiteral("ToolsPalette=1"),
              QStringLiteral("ToolsAlignment=%1").arg(Alignment)});
    Make();
    ShellPart<IToolsPalettePart>().ShowToolsPalette();
    auto Settle = [] {
      for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
    };
    auto InWindow = [this](QWidget* W) { return QRect(W->mapTo(Form.get(), QPoint(0, 0)), W->size()); };
    // Every button of the three bars and the zoom box: shown, inside the window and clear
    // of the palette; no bar folds buttons behind an overflow arrow.
    auto AllWhole = [&](int Width) {
      SCOPED_TRACE(Width);
      const QRect Palette = Dock->geometry();
      int Seen = 0;
      for (QToolBar* Bar : {Form->ToolBar1, Form->ToolBar2, Form->ToolBar3}) {
        for (QAction* A : Bar->actions()) {
          if (!A->isVisible() || A->isSeparator()) continue;
          auto* B = qobject_cast<QToolButton*>(Bar->widgetForAction(A));
          if (!B) continue;
          ++Seen;
          // What the panel shows of it: the whole width; the panel's rows are a pixel lower
          // than a bar with its margins, which may take the last pixel row of a button.
          const QRect Shown = InWindow(B) & InWindow(Form->PnlOutils);
          EXPECT_TRUE(B->isVisible()) << A->objectName().toStdString();
          EXPECT_EQ(Shown.width(), B->width()) << A->objectName().toStdString();
          EXPECT_GE(Shown.height(), B->height() - 1) << A->objectName().toStdString();
          EXPECT_TRUE(Form->rect().contains(Shown)) << A->objectName().toStdString();
          EXPECT_FALSE(Palette.intersects(Shown)) << A->objectName().toStdString();
        }
        for (auto* More : Bar->findChildren<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
          EXPECT_FALSE(More->isVisible()) << Bar->objectName().toStdString();
      }
      EXPECT_GT(Seen, 40);
      EXPECT_TRUE(Form->EdiZoom->isVisible());
      EXPECT_TRUE(Form->rect().contains(InWindow(Form->EdiZoom)));
      EXPECT_FALSE(Palette.intersects(InWindow(Form->EdiZoom)));
    };
    ASSERT_TRUE(Dock->isVisible());
    ASSERT_FALSE(Dock->isFloating());
    ASSERT_GT(ToolRowsWidth(Form.get()) + Dock->width(), 1120) << "the rows and the palette do not fit side by side";

    Form->resize(1120, 800);
    Settle();
    EXPECT_TRUE(ToolRowsAbove(Form.get()));
    AllWhole(1120);
    EXPECT_GE(Dock->geometry().top(), InWindow(Form->PnlOutils).bottom()) << "the palette starts below the rows";
    EXPECT_EQ(Form->PnlOutils->width(), Form->width()) << "the rows take the whole width";

    // Wide enough for both: the palette along the full height, the rows beside it.
    Form->resize(ToolRowsWidth(Form.get()) + Dock->width() + 60, 900);
    Settle();
    EXPECT_FALSE(ToolRowsAbove(Form.get()));
    EXPECT_EQ(Form->PnlOutils->parentWidget(), Form->centralWidget());
    AllWhole(Form->width());
    EXPECT_LE(Dock->geometry().top(), InWindow(Form->PnlOutils).top()) << "the palette runs the full height";

    // Narrow again; then the palette hidden: the rows go back to the work space's column.
    Form->resize(1120, 800);
    Settle();
    EXPECT_TRUE(ToolRowsAbove(Form.get()));
    ShellPart<IToolsPalettePart>().HideToolsPalette();
    Settle();
    EXPECT_FALSE(ToolRowsAbove(Form.get()));
    EXPECT_TRUE(Form->PnlOutils->isVisible());
    Unmake();
  }
}

}  // namespace

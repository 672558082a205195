// The tools palette's option pages on the real main window: the selection bar, the colour
// panels, the layer tool's outline, the preset menus of the fields, the move tool's
// choices, the brush button kept over a restart, the line width of the line being
// dragged, the eraser's page and typing into a field after Ctrl+A.
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QPalette>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QSlider>
#include <QStackedWidget>
#include <QToolButton>

#include "PaletteFixture.h"
#include "controls/ColorEditor.h"
#include "controls/DlgMain.h"
#include "controls/PopupColorPicker.h"
#include "controls/PopupTest.h"
#include "controls/Preferences.h"
#include "controls/Spin2.h"
#include "dialogs/selection/SelParams.h"
#include "files/BmpOE2.h"
#include "shell/MainTools.h"
#include "shell/SelectionMenu.h"
#include "tools/Outils.h"
#include "view/CurEx.h"
#include "view/MyCustomImage.h"

using namespace gwtest;

namespace {

class PaletteOptionsTest : public PaletteShellTest {
 protected:
  TSelectionControl* Frame() const { return Doc->Sel; }
  void ShowSelection(const TRect& R) {
    Frame()->SetBmpSelRect(R);
    AfficherSelection(Form.get());
    ASSERT_TRUE(Form->SelVisible());
  }
  void ClickSel(const char* Name) {
    auto* B = P->Control<QToolButton>(Name);
    ASSERT_NE(B, nullptr) << Name;
    ASSERT_TRUE(B->isEnabled()) << Name;
    B->click();
    QCoreApplication::processEvents();
  }
  // The palette made again as at the next start of the program, from the stored values.
  void Restart() {
    ShellPart<IToolsPalettePart>().HideToolsPalette();
    RemoveToolsPalette();
    InstallToolsPalette(Form.get());
    ShellPart<IToolsPalettePart>().CreateToolsPalette();
    ShellPart<IToolsPalettePart>().ShowToolsPalette();
    QCoreApplication::processEvents();
    P = OutilsForm;
    ASSERT_NE(P, nullptr);
    P->MajBoutons();
  }
};

// --- The selection bar.

TEST_F(PaletteOptionsTest, SelectionBarHasItsFifteenButtonsInOrder) {
  auto* Bar = P->Control<QWidget>("TlbSel");
  ASSERT_NE(Bar, nullptr);
  const char* Names[] = {"TB0", "TB1", "TB2",  "TB3",  "TB4",  "TB10", "TB5", "TB6",
                         "TB7", "TB8", "TB11", "TB9", "TB12", "TB13", "TB14"};
  for (int i = 0; i < SelBarCount; ++i) {
    EXPECT_EQ(P->SelButton(i)->objectName(), QString::fromLatin1(Names[i]));
    EXPECT_TRUE(Bar->isAncestorOf(P->SelButton(i)));
    EXPECT_FALSE(P->SelButton(i)->icon().isNull()) << Names[i];
  }
  // Without an image the bar does nothing.
  Doc->close();
  QCoreApplication::processEvents();
  P->MajBoutons();
  EXPECT_FALSE(P->Control<QToolButton>("TB0")->isEnabled());
}

// The shapes and ratios of the bar are drawn in the palette's button text: on a dark
// theme they show light on the dark buttons.
TEST_F(PaletteOptionsTest, SelectionBarGlyphsFollowThePalette) {
  const QPalette Saved = QApplication::palette();
  QPalette Dark = Saved;
  Dark.setColor(QPalette::Button, QColor(0x33, 0x33, 0x38));
  Dark.setColor(QPalette::ButtonText, QColor(0xf0, 0xf0, 0xf0));
  Dark.setColor(QPalette::Window, QColor(0x2a, 0x2a, 0x2e));
  Dark.setColor(QPalette::WindowText, QColor(0xf0, 0xf0, 0xf0));
  const std::pair<const char*, QPalette> Palettes[] = {{"light", Saved}, {"dark", Dark}};
  for (const auto& [Kind, Pal] : Palettes) {
    QApplication::setPalette(Pal);
    Restart();
    const QColor Back = Pal.color(QPalette::Button);
    for (const char* Name : {"TB0", "TB1", "TB3", "TB6", "TB8", "TB11", "TB9", "TB12"}) {
      auto* B = P->Control<QToolButton>(Name);
      ASSERT_NE(B, nullptr) << Name;
      const QImage Img = B->icon().pixmap(QSize(20, 20)).toImage().convertToFormat(QImage::Format_ARGB32);
      int Seen = 0;
      for (int y = 0; y < Img.height(); ++y)
        for (int x = 0; x < Img.width(); ++x) {
          const QRgb Px = Img.pixel(x, y);
          Seen += qAlpha(Px) >= 128 && std::abs(QColor(Px).lightness() - Back.lightness()) >= 100;
        }
      EXPECT_GT(Seen, 8) << Name << " on the " << Kind << " palette";
    }
  }
  QApplication::setPalette(Saved);
  Restart();
}

TEST_F(PaletteOptionsTest, ShapeButtonsSetTheNextSelectionLeavingAShownOneAlone) {
  ShowSelection(TRect(10, 10, 60, 50));
  struct Case {
    const char* Button;
    TMyShape Shape;
    bool MultiLine;
  };
  for (const Case& C : {Case{"TB1", TMyShape::ssEllipse, false}, Case{"TB2", TMyShape::ssRoundRect, false},
                        Case{"TB3", TMyShape::ssLosange, false}, Case{"TB4", TMyShape::ssTriangle1, false},
                        Case{"TB10", TMyShape::ssTriangle2, false}, Case{"TB5", TMyShape::ssPolygon, false},
                        Case{"TB6", TMyShape::ssPolygon, true}, Case{"TB0", TMyShape::ssRect, false}}) {
    SCOPED_TRACE(C.Button);
    ClickSel(C.Button);
    EXPECT_EQ(Doc->View->SelShape(), C.Shape);
    EXPECT_EQ(Doc->View->MultiLine, C.MultiLine);
    EXPECT_EQ(Frame()->Shape(), TMyShape::ssRect);
    EXPECT_TRUE(Form->SelVisible());
    EXPECT_EQ(Frame()->BmpSelRect(), TRect(10, 10, 60, 50));
  }
}

TEST_F(PaletteOptionsTest, RatioButtonsProposeACentredSelectionOrFitTheShownOne) {
  struct Case {
    const char* Button;
    TRect Proposed;  // on the 200 x 120 picture without a selection
  };
  for (const Case& C : {Case{"TB8", TRect(40, 0, 160, 120)}, Case{"TB11", TRect(20, 0, 180, 120)},
                        Case{"TB9", TRect(10, 0, 190, 120)}}) {
    SCOPED_TRACE(C.Button);
    Form->MasquerSelection();
    ASSERT_FALSE(Form->SelVisible());
    ClickSel(C.Button);
    EXPECT_TRUE(Form->SelVisible());
    EXPECT_EQ(Frame()->BmpSelRect(), C.Proposed);
    EXPECT_TRUE(Frame()->AspectRatio);
  }
  // A shown selection is fitted to the ratio by the Selection menu's command.
  Form->MasquerSelection();
  ShowSelection(TRect(10, 10, 90, 50));
  ClickSel("TB11");
  const TRect FourThirds = Frame()->BmpSelRect();
  EXPECT_EQ(FourThirds.Width() * 3, FourThirds.Height() * 4);
  EXPECT_NE(FourThirds, TRect(10, 10, 90, 50));
  Form->MasquerSelection();
  ShowSelection(TRect(10, 10, 90, 50));
  ClickSel("TB8");
  const TRect Square = Frame()->BmpSelRect();
  EXPECT_EQ(Square.Width(), Square.Height());
}

TEST_F(PaletteOptionsTest, InvertAndCentreButtons) {
  // No selection shown: invert only flips the flag, centre proposes the default one.
  Form->MasquerSelection();
  const bool Was = Frame()->Invert();
  ClickSel("TB12");
  EXPECT_EQ(Frame()->Invert(), !Was);
  EXPECT_FALSE(Form->SelVisible());
  ClickSel("TB12");
  EXPECT_EQ(Frame()->Invert(), Was);
  ClickSel("TB13");
  EXPECT_TRUE(Form->SelVisible());
  EXPECT_EQ(Frame()->BmpSelRect(), TRect(12, 12, 188, 108));
  // Shown: centred in the image, and inverted by the menu's command.
  Form->MasquerSelection();
  ShowSelection(TRect(0, 0, 40, 20));
  ClickSel("TB13");
  EXPECT_EQ(Frame()->BmpSelRect(), TRect(80, 50, 120, 70));
  ClickSel("TB12");
  EXPECT_TRUE(Frame()->Invert());
  EXPECT_TRUE(Form->SelVisible());
}

TEST_F(PaletteOptionsTest, LoadAndParameterButtonsRunTheirMenuCommands) {
  int Asked = 0;
  FileDialogRunner = [&Asked](QFileDialog&) {
    ++Asked;
    return false;
  };
  ClickSel("TB7");
  ResetFileDialogRunner();
  EXPECT_EQ(Asked, 1);
  ClickSel("TB14");
  TSelParamsForm* Params = nullptr;
  for (QWidget* W : QApplication::topLevelWidgets())
    if (auto* F = dynamic_cast<TSelParamsForm*>(W); F && F->isVisible()) Params = F;
  ASSERT_NE(Params, nullptr);
  Params->hide();
}

// --- Colour panels.

TEST_F(PaletteOptionsTest, ColourPanelsOpenTheColourDialogAndTakeTheChosenColour) {
  struct Case {
    const char* Panel;
    bool Back;
    QColor Chosen;
    bool Accept;
  };
  for (const Case& C : {Case{"PnlCouleur", false, QColor(10, 200, 30), true}, Case{"PnlFond", true, QColor(250, 5, 99), true},
                        Case{"PnlCouleur", false, QColor(1, 2, 3), false}}) {
    SCOPED_TRACE(C.Panel);
    const TColor Before = P->GetColor(C.Back), Other = P->GetColor(!C.Back);
    QColor Shown;
    bool Opened = false;
    QTimer::singleShot(0, [&] {
      auto* D = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
      if (!D) return;
      Opened = true;
      Shown = D->currentColor();
      D->setCurrentColor(C.Chosen);
      if (C.Accept)
        D->accept();
      else
        D->reject();
    });
    QTest::mouseClick(P->Control<QLabel>(C.Panel), Qt::LeftButton);
    EXPECT_TRUE(Opened);
    EXPECT_EQ(Shown, QColor(GetRValue(Before), GetGValue(Before), GetBValue(Before)));
    const TColor Expected = C.Accept ? RGB(C.Chosen.red(), C.Chosen.green(), C.Chosen.blue()) : Before;
    EXPECT_EQ(P->GetColor(C.Back), Expected);
    EXPECT_EQ(P->GetColor(!C.Back), Other);
  }
}

// Each road that changes the foreground colour makes it the colour that the default entry
// of every colour picker offers; the background colour leaves that entry alone.
TEST_F(PaletteOptionsTest, ColourPickersOfferTheForegroundAsTheirDefault) {
  TColorEdit Edit(Form.get());
  auto DefaultEntry = [&Edit] {
    Edit.SetColor(RGB(1, 2, 3));
    Edit.Picker()->SetDroppedDown(true);
    EXPECT_TRUE(Edit.Picker()->DroppedDown());
    Edit.Picker()->Popup()->SetHover(-3);
    QTest::keyClick(Edit.Picker()->Popup(), Qt::Key_Return);
    return Edit.Color();
  };
  EXPECT_EQ(DefaultEntry(), P->GetColor(false));
  const struct {
    const char* Road;
    std::function<void()> Change;
  } Roads[] = {
      {"pipette", [this] { P->SetColor(RGB(200, 30, 40), false); }},
      {"background only", [this] { P->SetColor(RGB(5, 250, 5), true); }},
      {"web field", [this] {
         P->Control<QLineEdit>("EdiHTML")->setText(QStringLiteral("#1080F0"));
         P->ValidateEdiHTML();
       }},
      {"swap", [this] { P->ImgSwapClick(); }},
      {"black and white", [this] { P->ImgNBClick(); }},
  };
  for (const auto& R : Roads) {
    SCOPED_TRACE(R.Road);
    R.Change();
    EXPECT_EQ(DefaultEntry(), P->GetColor(false));
  }
  EXPECT_EQ(P->GetColor(false), clBlack);
}

// --- The layer tool's outline.

TEST_F(PaletteOptionsTest, LayerToolOutlinesTheCurrentLayerWhenThePreferencesSaySo) {
  auto L = SolidBitmap(40, 30, clBlue);
  Doc->Image()->AddLayer(L.get(), nullptr, TPoint(20, 10), 100, QStringLiteral("#1"));
  QCoreApplication::processEvents();
  ASSERT_TRUE(MainSettings.LayerBounds);
  P->SetTool(toolLayer);
  ASSERT_EQ(P->CurrentTool(), toolLayer);
  EXPECT_TRUE(Doc->Image()->DrawLayerActiveBounds());
  EXPECT_FALSE(Doc->Image()->CheckLayerTranspOnSelect);
  // The outline is drawn on the view around the layer (a dotted XOR frame).
  Doc->View->viewport()->repaint();
  const QImage Shot = Doc->View->viewport()->grab().toImage();
  const QPoint Corner = Client(20, 10);
  int Marked = 0;
  for (int x = Corner.x(); x < Client(60, 10).x(); ++x)
    Marked += Shot.pixelColor(x, Corner.y()) != QColor(Qt::blue);
  EXPECT_GT(Marked, 5);
  P->SetTool(toolSel);
  EXPECT_FALSE(Doc->Image()->DrawLayerActiveBounds());
  // Switched off in the preferences: the layer tool draws no outline.
  MainSettings.LayerBounds = false;
  P->SetTool(toolLayer);
  EXPECT_FALSE(Doc->Image()->DrawLayerActiveBounds());
}

// --- Preset menus.

TEST_F(PaletteOptionsTest, PresetMenusOfferOnlyValuesTheFieldTakesAndSetThem) {
  struct Case {
    const char* Field;
    const char* Menu;
    QStringList Hidden;
    const char* Choice;
    int Value;
  };
  const QStringList Small = {"3", "5", "7", "10", "15"}, Large = {"300", "400", "600", "800"};
  QStringList DeformHidden = Small;
  DeformHidden << "600" << "800";
  for (const Case& C : {Case{"SERDeform", "PopRadius", DeformHidden, "30", 30},
                        Case{"SERGoutte", "PopRadius", Large, "150", 150},
                        Case{"SELineWidth", "PopRadius", Large, "7", 7},
                        Case{"SERAero", "PopRadius", {"600", "800"}, "400", 400},
                        Case{"SERBrush", "PopRadius", {}, "800", 800},
                        Case{"SEFillOpacite", "PopAlpha", {}, "40%", 40},
                        Case{"EdiMagicTolerance", "PopTolerance", {}, "12", 12},
                        Case{"SENozTaille", "PopTaille", {}, "66% (2:3)", 66}}) {
    SCOPED_TRACE(C.Field);
    auto* S = P->Control<TSpinEdit2>(C.Field);
    ASSERT_NE(S, nullptr);
    QMenu* Menu = S->DropDownMenu();
    ASSERT_NE(Menu, nullptr);
    EXPECT_EQ(Menu->objectName(), QString::fromLatin1(C.Menu));
    EXPECT_TRUE(S->ShowDropButton());
    QStringList Offered, Missing;
    QTest::qWait(TCustomSpinEdit::CloseUpPause + 20);
    QTimer::singleShot(0, [&] {
      for (QAction* A : Menu->actions()) (A->isVisible() ? Offered : Missing) << A->text();
    });
    ActOnPopup(QString::fromLatin1(C.Choice));
    S->DropDown();
    EXPECT_EQ(Missing, C.Hidden);
    EXPECT_TRUE(Offered.contains(QString::fromLatin1(C.Choice)));
    EXPECT_EQ(S->Value(), C.Value);
  }
  EXPECT_EQ(P->PopAlpha->defaultAction()->text(), "100%");
  EXPECT_EQ(P->PopTolerance->defaultAction()->text(), "30");
  EXPECT_EQ(P->PopTaille->defaultAction()->text(), "100%  (1:1)");
}

// --- The move tool.

TEST_F(PaletteOptionsTest, MoveToolOffersThreeExclusiveStepsMediumFirst) {
  P->SetTool(toolScroll);
  struct Case {
    const char* Name;
    const char* Caption;
  };
  const Case Cases[] = {{"RBScrollFluide", "Précis"}, {"RBScrollMoyen", "Moyen"}, {"RBScrollSacade", "Saccadé"}};
  for (const Case& C : Cases) {
    auto* RB = P->Control<QRadioButton>(C.Name);
    ASSERT_NE(RB, nullptr) << C.Name;
    EXPECT_EQ(RB->text(), QString::fromUtf8(C.Caption));
    EXPECT_EQ(RB->isChecked(), QByteArray(C.Name) == "RBScrollMoyen");
  }
  // "Moyen" moves the view by steps of 8: one step does nothing, two do.
  Doc->View->SetZoom(8);
  QCoreApplication::processEvents();
  Doc->View->ScrollBy(400, 300);
  const int H0 = Doc->View->HorzPosition();
  P->DebutScroll(Doc->View, 80, 80);
  P->ScrollVers(95, 80);
  EXPECT_EQ(Doc->View->HorzPosition(), H0);
  P->ScrollVers(96, 80);
  EXPECT_EQ(Doc->View->HorzPosition(), H0 - 16);
  P->FinScroll(96, 80);
  // Choosing another unchecks the first.
  P->Control<QRadioButton>("RBScrollSacade")->click();
  EXPECT_FALSE(P->Control<QRadioButton>("RBScrollMoyen")->isChecked());
}

// --- Brush buttons over a restart, and the line width.

TEST_F(PaletteOptionsTest, EachBrushButtonComesBackAfterARestart) {
  MainSettings.DialogParams = true;
  for (int Button : {13, 14, 11, 12, 7}) {
    SCOPED_TRACE(Button);
    P->SetTool(toolPinceau1);
    P->BtnBrushClick(Button);
    ASSERT_EQ(P->DownBrushButton(), Button);
    ASSERT_NO_FATAL_FAILURE(Restart());
    EXPECT_EQ(P->DownBrushButton(), Button);
  }
}

TEST_F(PaletteOptionsTest, LineWidthIsTheWidthOfTheLineBeingDragged) {
  P->SetTool(toolLigne);
  auto* W = P->Control<TSpinEdit2>("SELineWidth");
  for (int Width : {7, 1, 30}) {
    W->SetValue(Width);
    EXPECT_EQ(SelLineWidth, Width);
  }
}

// "Lisser" smooths only the two lines of the line tool: a style the user picks offers it
// for those alone, ticks it, and the tool cursor takes the style's shape.
TEST_F(PaletteOptionsTest, SmoothIsOfferedOnlyForTheLinesOfTheLineTool) {
  P->SetTool(toolLigne);
  auto* Styles = P->Control<QComboBox>("CBLineStyle");
  auto* Smooth = P->Control<QCheckBox>("CBLisserLigne");
  ASSERT_EQ(Styles->count(), 8);
  for (int Style : {3, 0, 4, 1, 5, 2, 6, 7, 0}) {
    SCOPED_TRACE(Style);
    Smooth->setChecked(false);
    Styles->setCurrentIndex(Style);
    emit Styles->activated(Style);
    EXPECT_EQ(Smooth->isEnabled(), Style <= 1);
    EXPECT_TRUE(Smooth->isChecked());
    EXPECT_EQ(CursorExShape.Style, Style <= 1 ? TCursorExStyle::csRectangle : TCursorExStyle::csCircle);
  }
}

// The stored style and box come back as they were left: an unticked box stays unticked for a
// line of the line tool; a dashed style finds the box dimmed.
TEST_F(PaletteOptionsTest, TheStoredLineStyleOffersSmoothOrNotAfterARestart) {
  MainSettings.DialogParams = true;
  const struct {
    int Style;
    bool Ticked;
    bool Enabled;
    bool TickedAfter;
  } Cases[] = {{1, false, true, false}, {0, true, true, true}, {3, false, false, true}, {6, true, false, true}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Style);
    P->Control<QComboBox>("CBLineStyle")->setCurrentIndex(C.Style);
    P->Control<QCheckBox>("CBLisserLigne")->setChecked(C.Ticked);
    ASSERT_NO_FATAL_FAILURE(Restart());
    EXPECT_EQ(P->Control<QComboBox>("CBLineStyle")->currentIndex(), C.Style);
    EXPECT_EQ(P->Control<QCheckBox>("CBLisserLigne")->isEnabled(), C.Enabled);
    EXPECT_EQ(P->Control<QCheckBox>("CBLisserLigne")->isChecked(), C.TickedAfter);
  }
}

// --- The eraser's page.

TEST_F(PaletteOptionsTest, EraserShowsNoSpacingFieldButTheBrushDoes) {
  auto StepShown = [this] {
    QStringList Shown;
    QWidget* Page = P->NbkOptions->currentWidget();
    for (QWidget* W : Page->findChildren<QWidget*>())
      if (W->isVisibleTo(P) && (W->objectName().contains(QLatin1String("BrushStep"))))
        Shown << W->objectName();
    Shown.sort();
    return Shown;
  };
  P->SetTool(toolGomme);
  EXPECT_EQ(StepShown(), QStringList());
  P->GommePageIndex = 0;
  P->Control<QToolButton>("BtnGommePlus")->click();
  EXPECT_EQ(P->NbkOptions->currentIndex(), 5);
  EXPECT_EQ(StepShown(), QStringList());
  P->SetTool(toolPinceau2);
  EXPECT_EQ(StepShown(), (QStringList{"LblTBBrushStep", "TBBrushStep"}));
  EXPECT_EQ(P->Control<QLabel>("LblTBBrushStep")->text(), "Pas");
  P->SetTool(toolPinceau1);
  EXPECT_EQ(StepShown(), (QStringList{"LblTBBrushStep2", "TBBrushStep2"}));
}

// --- Typing into a field.

TEST_F(PaletteOptionsTest, CtrlAInAFieldSelectsItsTextSoTypingReplacesIt) {
  P->SetTool(toolPinceau1);
  auto* R = P->Control<TSpinEdit2>("SERBrush");
  R->SetValue(10);
  // The field has the keyboard, as after a click into it.
  Form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
  R->setFocus(Qt::MouseFocusReason);
  QCoreApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), R);
  R->deselect();
  R->setCursorPosition(2);
  const int Steps = Doc->ListeUndo().ItemIndex();
  QTest::keyClick(R, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(R->selectedText(), "10");
  QTest::keyClicks(R, "30");
  EXPECT_EQ(R->text(), "30");
  EXPECT_EQ(R->Value(), 30);
  // The key chose nothing in the image: no selection of everything, no undo step.
  EXPECT_FALSE(Form->SelVisible());
  EXPECT_EQ(Doc->ListeUndo().ItemIndex(), Steps);
}

}  // namespace

// The sizes of the main window's frame: the toolbar buttons and glyphs, the rows of the
// toolbar panel, the zoom box between the first row's bars, the plug-in bar's width and
// the status panels.
#include <QAbstractItemView>
#include <QComboBox>
#include <QDockWidget>
#include <QFrame>
#include <QLayout>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "controls/CompUtils.h"
#include "controls/DlgColors.h"
#include "shell/Main.h"
#include "shell/StatusPanel.h"
#include "shell/ToolRows.h"

namespace {

// Every button of a bar gets the same size.
void SizeButtons(QToolBar* Bar, int Width, int Height, int Glyph) {
  Bar->setIconSize(QSize(Glyph, Glyph));
  for (QAction* A : Bar->actions())
    if (auto* B = qobject_cast<QToolButton*>(Bar->widgetForAction(A))) B->setFixedSize(Width, Height);
}

// The width a bar needs for its visible buttons and separators.
int BarWidth(QToolBar* Bar) {
  if (QLayout* L = Bar->layout()) L->activate();
  return Bar->sizeHint().width();
}

}  // namespace

void TMainForm::LayoutToolBars() {
  const int H = ToolButtonHeight;
  const int W = ToolButtonWidthFor(H);
  for (QToolBar* Bar : {ToolBar1, ToolBar2, ToolBar3, ToolBar4}) SizeButtons(Bar, W, H, GlyphSize());
  // The plug-in bar holds one column of buttons.
  const int Margin = PnlPlugins->layout() ? PnlPlugins->layout()->contentsMargins().left() : 0;
  PnlPlugins->setFixedWidth(2 * Margin + W + 1);
  // One or two rows, as the filter bar is shown.
  ShowFilterBar();
  PlaceZoomBox();
  StatusPanels[0]->SetBaseWidth(StatusPanelWidth(32));
  StatusPanels[1]->SetBaseWidth(StatusPanelWidth(20));
  StatusPanels[2]->SetBaseWidth(StatusPanelWidth(20));
  PlaceToolRows(this);
}

void TMainForm::PlaceZoomBox() {
  // Without a border, in the light panel colour, the height of a one-line edit of its
  // font; it fills the first row from after the main bar to before the zoom bar, which
  // ends where the filter bar ends.
  EdiZoom->setFrame(false);
  QPalette Pal = EdiZoom->palette();
  const TColor C = ColorToRGB(UILightPanelColor);
  Pal.setColor(QPalette::Base, QColor(GetRValue(C), GetGValue(C), GetBValue(C)));
  Pal.setColor(QPalette::Button, QColor(GetRValue(C), GetGValue(C), GetBValue(C)));
  EdiZoom->setPalette(Pal);
  EdiZoom->setFixedHeight(ControlEditHeight(EdiZoom));
  const int Bar1 = BarWidth(ToolBar1);
  const int Bar2 = BarWidth(ToolBar2);
  const int Bar3 = BarWidth(ToolBar3);
  const int Room = Bar3 - Bar1 - 4 - Bar2 - 2;
  EdiZoom->setFixedWidth(std::max(Room, ZoomBoxMinWidth()));
  // The box is narrow; its list opens wide enough for whole items ("1600%   (16:1)").
  QAbstractItemView* List = EdiZoom->view();
  int Widest = 0;
  for (int i = 0; i < EdiZoom->count(); ++i)
    Widest = std::max(Widest, List->fontMetrics().horizontalAdvance(EdiZoom->itemText(i)));
  List->setMinimumWidth(Widest + List->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 16);
  if (QLayout* Row = PnlOutils->layout())
    if (auto* Rows = qobject_cast<QBoxLayout*>(Row))
      if (auto* First = qobject_cast<QBoxLayout*>(Rows->itemAt(0)->layout())) {
        First->setSpacing(0);
        First->setAlignment(EdiZoom, Qt::AlignVCenter);
        // 4 pixels after the main bar, 2 before the zoom bar.
        First->setContentsMargins(0, 0, 0, 0);
        const int I = First->indexOf(EdiZoom);
        if (I > 0 && First->itemAt(I - 1)->spacerItem() == nullptr) First->insertSpacing(I, 4);
        const int J = First->indexOf(ToolBar2);
        if (J > 0 && First->itemAt(J - 1)->widget() == EdiZoom) First->insertSpacing(J, 2);
      }
}

int TMainForm::ZoomBoxMinWidth() const { return EdiZoom->fontMetrics().horizontalAdvance(QStringLiteral("1600%  ")) + 24; }

void CreateToolRowsBar(TMainForm* Main) {
  auto* Bar = new QToolBar(Main);
  Bar->setObjectName(QStringLiteral("ToolRowsBar"));
  Bar->setMovable(false);
  Bar->setFloatable(false);
  Bar->toggleViewAction()->setVisible(false);
  Bar->setContextMenuPolicy(Qt::PreventContextMenu);
  Bar->layout()->setContentsMargins(0, 0, 0, 0);
  Bar->layout()->setSpacing(0);
  auto* Box = new QWidget(Bar);
  Box->setObjectName(QStringLiteral("ToolRowsBox"));
  Box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  auto* Column = new QVBoxLayout(Box);
  Column->setContentsMargins(0, 0, 0, 0);
  Column->setSpacing(0);
  Bar->addWidget(Box);
  Main->addToolBar(Qt::TopToolBarArea, Bar);
  Bar->hide();
}

QToolBar* ToolRowsBar(const TMainForm* Main) {
  return Main->findChild<QToolBar*>(QStringLiteral("ToolRowsBar"), Qt::FindDirectChildrenOnly);
}

int ToolRowsWidth(const TMainForm* Main) {
  if (QLayout* L = Main->PnlOutils->layout()) L->activate();
  return Main->PnlOutils->sizeHint().width();
}

bool ToolRowsAbove(const TMainForm* Main) {
  return Main->centralWidget() && Main->PnlOutils->parentWidget() != Main->centralWidget();
}

void PlaceToolRows(TMainForm* Main) {
  QToolBar* Bar = ToolRowsBar(Main);
  if (!Bar || !Main->centralWidget()) return;
  const auto* Dock = Main->findChild<QDockWidget*>(QStringLiteral("ToolsDock"), Qt::FindDirectChildrenOnly);
  const bool Docked = Dock && !Dock->isHidden() && !Dock->isFloating();
  // The palette's width as it stands once shown; before, the width it asks for.
  const int PaletteWidth = !Docked ? 0 : Dock->isVisible() ? Dock->width() : Dock->sizeHint().width();
  const bool Above = Docked && Main->width() < ToolRowsWidth(Main) + PaletteWidth;
  if (Above == ToolRowsAbove(Main)) return;
  auto* Column = qobject_cast<QBoxLayout*>(Main->centralWidget()->layout());
  auto* Box = Bar->findChild<QWidget*>(QStringLiteral("ToolRowsBox"));
  auto* BoxColumn = Box ? qobject_cast<QBoxLayout*>(Box->layout()) : nullptr;
  if (!Column || !BoxColumn) return;
  if (Above) {
    Column->removeWidget(Main->PnlOutils);
    BoxColumn->addWidget(Main->PnlOutils);
  } else {
    BoxColumn->removeWidget(Main->PnlOutils);
    Column->insertWidget(0, Main->PnlOutils);
  }
  Bar->setVisible(Above);
  Main->PnlOutils->show();
}

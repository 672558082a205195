// A box that looks like a one-line edit but is not typed into: it shows a text set by
// the program (a folder or file path, shortened to fit) or the caption of the chosen item
// of a popup menu, which opens from a small arrow button on its right, from a click on
// the box or from the Right and Down keys.
#pragma once

#include <QFontMetrics>
#include <QMenu>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>

#include "controls/IniControl.h"
#include "controls/PrevNextBtn.h"
#include "controls/XPParams.h"
#include "platform/Types.h"

class QAction;

// Text shortened to MaxWidth pixels: a path (a drive path such as "C:\...", or an
// absolute path beginning with "/") loses folders from its middle first, keeping its
// root and file name; any other text keeps its longest beginning that fits followed by
// "..." (at least one character).
QString MinimizeDisplayText(const QString& Text, const QFontMetrics& Metrics, int MaxWidth);

class TSpecialEdit : public TThemedCustomControl, public TIniValueControl {
  Q_OBJECT
 public:
  explicit TSpecialEdit(QWidget* Parent = nullptr);

  // With a menu: the chosen item's caption without its first "&" (empty when none);
  // without: the text set by the program.
  QString Text() const;
  // Ignored while a menu is set.
  void SetText(const QString& Value);
  int ItemIndex() const { return FItemIndex; }
  // Negative values count as -1.
  void SetItemIndex(int Value);
  QMenu* DropDownMenu() const { return FDropDownMenu; }
  void SetDropDownMenu(QMenu* Value);
  bool IndexByTag() const { return FIndexByTag; }
  void SetIndexByTag(bool Value) { FIndexByTag = Value; }
  bool MinimizeText() const { return FMinimize; }
  void SetMinimizeText(bool Value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  bool ShowButton() const;
  void SetShowButton(bool Value);
  TPNStyle ButtonStyle() const;
  void SetButtonStyle(TPNStyle Value);
  TPrevNextButton* Button() const { return FButton; }
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);

  // The text as shown: shortened when MinimizeText is on, then OnDisplayText.
  QString DisplayText() const;
  // Where the text is drawn.
  QRect TextRect() const;
  // Opens the menu under the box (ignored shortly after it closed).
  void DropDown();
  static constexpr int CloseUpPause = 300;
  // The menu item that an index designates (nullptr when none).
  QAction* ItemOfIndex(int Index) const;
  // The index that a menu item stands for: its place among the menu's top-level items
  // that are not separators, or its Tag with IndexByTag; -1 for an item not in the menu.
  int IndexOfItem(QAction* Item) const;

  // May replace the text about to be shown.
  std::function<void(TSpecialEdit* Sender, QString& Text)> OnDisplayText;

  QString IniValueText() const override;
  void SetIniValueText(const QString& Text, bool NoEvent) override;

 signals:
  void OnChange();
  void OnClick();
  // After a button click has opened and closed the menu (also without a menu).
  void OnBtnClick();
  // After a menu item was chosen; Changed tells whether the index changed.
  void OnSelectItem(bool Changed);

 protected:
  void paintEvent(QPaintEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void changeEvent(QEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;

 private:
  TPrevNextButton* FButton = nullptr;
  QPointer<QMenu> FDropDownMenu;
  int FItemIndex = -1;
  bool FMinimize = false;
  bool FReadOnly = false;
  QString FText;
  bool FIndexByTag = false;
  int64_t FDateCloseUp = 0;  // milliseconds since the epoch, 0 before the first close
  TColor FColor = clWindow;
  int FChangeDetached = 0;

  void Changed();
  void LayoutButton();
  void UpdateButtonEnabled();
  void ButtonClick();
  void Click();
  void ItemClick(QAction* Item);
};

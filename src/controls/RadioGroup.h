// A framed group of radio buttons chosen by index, with one click notification. The
// buttons stand in Columns columns, filled top to bottom and then left to right (the
// first column takes the extra one when the count does not divide), spread evenly over
// the group's height and width.
#pragma once

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QGridLayout;
class QRadioButton;

class TRadioGroup : public QGroupBox {
  Q_OBJECT
 public:
  explicit TRadioGroup(QWidget* Parent = nullptr);

  void SetItems(const QStringList& Items);
  QStringList Items() const;
  int ItemIndex() const;
  // Checks the item (-1: none); Clicked follows when the index changes.
  void SetItemIndex(int Index);
  QRadioButton* Button(int Index) const;

  // The number of columns (1 at creation; values below 1 count as 1).
  int Columns() const { return FColumns; }
  void SetColumns(int Columns);

 signals:
  void Clicked();

 private:
  // Places the buttons in the grid by the number of columns.
  void ArrangeButtons();

  QButtonGroup* FGroup;
  QGridLayout* FGrid;
  int FColumns = 1;
};

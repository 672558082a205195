#include "controls/RadioGroup.h"

#include <QButtonGroup>
#include <algorithm>
#include <QGridLayout>
#include <QRadioButton>

TRadioGroup::TRadioGroup(QWidget* Parent)
    : QGroupBox(Parent), FGroup(new QButtonGroup(this)), FGrid(new QGridLayout(this)) {
  // The rows share the group's height under its title: a narrow margin above and below
  // and no gap of their own, so that two rows fit a box of 80 pixels.
  const QMargins M = FGrid->contentsMargins();
  FGrid->setContentsMargins(M.left(), 2, M.right(), 2);
  FGrid->setVerticalSpacing(0);
  connect(FGroup, &QButtonGroup::idToggled, this, [this](int, bool Checked) {
    if (Checked) emit Clicked();
  });
}

void TRadioGroup::SetItems(const QStringList& Items) {
  for (QAbstractButton* B : FGroup->buttons()) {
    FGroup->removeButton(B);
    delete B;
  }
  for (int I = 0; I < Items.size(); ++I) FGroup->addButton(new QRadioButton(Items[I], this), I);
  ArrangeButtons();
}

void TRadioGroup::SetColumns(int Columns) {
  Columns = std::max(1, Columns);
  if (Columns == FColumns) return;
  FColumns = Columns;
  ArrangeButtons();
}

void TRadioGroup::ArrangeButtons() {
  // The grid forgets its old rows and columns: their stretch goes back to none.
  for (int R = 0; R < FGrid->rowCount(); ++R) FGrid->setRowStretch(R, 0);
  for (int C = 0; C < FGrid->columnCount(); ++C) FGrid->setColumnStretch(C, 0);
  const QList<QAbstractButton*> Buttons = FGroup->buttons();
  for (QAbstractButton* B : Buttons) FGrid->removeWidget(B);
  const int Count = int(Buttons.size());
  if (Count == 0) return;
  const int Columns = std::min(FColumns, Count);
  const int Rows = (Count + Columns - 1) / Columns;
  for (int I = 0; I < Count; ++I) FGrid->addWidget(FGroup->button(I), I % Rows, I / Rows);
  for (int R = 0; R < Rows; ++R) FGrid->setRowStretch(R, 1);
  for (int C = 0; C < Columns; ++C) FGrid->setColumnStretch(C, 1);
}

QStringList TRadioGroup::Items() const {
  QStringList Result;
  for (QAbstractButton* B : FGroup->buttons()) Result << B->text();
  return Result;
}

int TRadioGroup::ItemIndex() const { return FGroup->checkedId(); }

void TRadioGroup::SetItemIndex(int Index) {
  if (Index == ItemIndex()) return;
  if (QAbstractButton* B = FGroup->button(Index)) {
    B->setChecked(true);
    return;
  }
  if (QAbstractButton* Checked = FGroup->checkedButton()) {
    FGroup->setExclusive(false);
    Checked->setChecked(false);
    FGroup->setExclusive(true);
    emit Clicked();
  }
}

QRadioButton* TRadioGroup::Button(int Index) const { return qobject_cast<QRadioButton*>(FGroup->button(Index)); }

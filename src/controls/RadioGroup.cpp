#include "controls/RadioGroup.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

TRadioGroup::TRadioGroup(QWidget* Parent) : QGroupBox(Parent), FGroup(new QButtonGroup(this)) {
  new QVBoxLayout(this);
  connect(FGroup, &QButtonGroup::idToggled, this, [this](int, bool Checked) {
    if (Checked) emit Clicked();
  });
}

void TRadioGroup::SetItems(const QStringList& Items) {
  for (QAbstractButton* B : FGroup->buttons()) {
    FGroup->removeButton(B);
    delete B;
  }
  for (int I = 0; I < Items.size(); ++I) {
    auto* B = new QRadioButton(Items[I], this);
    FGroup->addButton(B, I);
    layout()->addWidget(B);
  }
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

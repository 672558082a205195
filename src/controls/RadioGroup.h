// A framed group of radio buttons chosen by index, with one click notification.
#pragma once

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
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

 signals:
  void Clicked();

 private:
  QButtonGroup* FGroup;
};

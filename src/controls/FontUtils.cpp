#include "controls/FontUtils.h"

#include <QComboBox>
#include <algorithm>

void FillFontNames(QComboBox* Combo) { FillFontNames(Combo, ScreenFontFamilies()); }

void FillFontNames(QComboBox* Combo, const std::vector<TFontFamily>& Families) {
  if (!Combo) return;
  struct TItem {
    QString Text;
    QVariant Data;
  };
  std::vector<TItem> Items;
  for (int i = 0; i < Combo->count(); ++i) Items.push_back({Combo->itemText(i), Combo->itemData(i)});
  QString Last;
  bool HasLast = false;
  for (const TFontFamily& F : Families) {
    if (F.Name.startsWith(u'@')) continue;
    if (HasLast && F.Name.compare(Last, Qt::CaseInsensitive) == 0) continue;
    Items.push_back({F.Name, QVariant(static_cast<int>(F.FontType))});
    Last = F.Name;
    HasLast = true;
  }
  std::stable_sort(Items.begin(), Items.end(), [](const TItem& A, const TItem& B) {
    return A.Text.compare(B.Text, Qt::CaseInsensitive) < 0;
  });
  const QString Selected = Combo->currentIndex() >= 0 ? Combo->currentText() : QString();
  const bool HadSelection = Combo->currentIndex() >= 0;
  const QSignalBlocker Block(Combo);
  Combo->clear();
  for (const TItem& I : Items) Combo->addItem(I.Text, I.Data);
  Combo->setCurrentIndex(HadSelection ? Combo->findText(Selected, Qt::MatchFixedString | Qt::MatchCaseSensitive) : -1);
}

void SelectDefaultFontItem(QComboBox* Combo) {
  if (!Combo || Combo->currentIndex() >= 0 || Combo->count() == 0) return;
  const int Arial = Combo->findText(QStringLiteral("Arial"), Qt::MatchFixedString);
  Combo->setCurrentIndex(Arial >= 0 ? Arial : 0);
}

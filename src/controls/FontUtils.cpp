#include "controls/FontUtils.h"

#include <QComboBox>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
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

namespace {

// A family that sets ordinary text: no symbol font and no mathematical one (its letters
// are signs, or brackets of a few sizes). A family the database does not know is taken on
// its name alone.
bool PlainTextFamily(const QString& Name) {
  if (!IsTextFontName(Name) || Name.contains(QLatin1String("math"), Qt::CaseInsensitive)) return false;
  const QList<QFontDatabase::WritingSystem> Systems = QFontDatabase::writingSystems(Name);
  return Systems.isEmpty() || (Systems.contains(QFontDatabase::Latin) && !Systems.contains(QFontDatabase::Symbol));
}

// The family the system shows for a requested one.
QString ShownFamily(const QString& Family) {
  QFont F(Family);
  F.setStyleHint(QFont::SansSerif);
  return QFontInfo(F).family();
}

}  // namespace

void SelectDefaultFontItem(QComboBox* Combo) {
  if (!Combo || Combo->currentIndex() >= 0 || Combo->count() == 0) return;
  // "Arial"; where it is missing, the family the system shows in its place, or its
  // sans-serif family; else the first family that sets ordinary text.
  const QString Wanted[] = {QStringLiteral("Arial"), ShownFamily(QStringLiteral("Arial")),
                            ShownFamily(QStringLiteral("sans-serif")),
                            QFontDatabase::systemFont(QFontDatabase::GeneralFont).family()};
  for (const QString& Name : Wanted) {
    const int I = Name.isEmpty() ? -1 : Combo->findText(Name, Qt::MatchFixedString);
    if (I >= 0 && PlainTextFamily(Combo->itemText(I))) {
      Combo->setCurrentIndex(I);
      return;
    }
  }
  for (int I = 0; I < Combo->count(); ++I)
    if (PlainTextFamily(Combo->itemText(I))) {
      Combo->setCurrentIndex(I);
      return;
    }
  Combo->setCurrentIndex(0);
}

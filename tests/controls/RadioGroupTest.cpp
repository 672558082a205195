#include "controls/RadioGroup.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLayout>
#include <QRadioButton>
#include <QSignalSpy>
#include <algorithm>
#include <set>

namespace {

// The column and row of each button as the group shows it: buttons sharing a left edge
// share a column, buttons sharing a top edge a row.
struct TPlaces {
  std::vector<int> Column, Row;
};
TPlaces Places(const TRadioGroup& G, int Count) {
  std::set<int> Lefts, Tops;
  for (int I = 0; I < Count; ++I) {
    Lefts.insert(G.Button(I)->x());
    Tops.insert(G.Button(I)->y());
  }
  TPlaces P;
  for (int I = 0; I < Count; ++I) {
    P.Column.push_back(int(std::distance(Lefts.begin(), Lefts.find(G.Button(I)->x()))));
    P.Row.push_back(int(std::distance(Tops.begin(), Tops.find(G.Button(I)->y()))));
  }
  return P;
}

TEST(RadioGroup, ButtonsFillTheColumnsTopToBottomThenLeftToRight) {
  const struct {
    int Count, Columns;
    std::vector<int> Column, Row;
  } Cases[] = {
      {4, 1, {0, 0, 0, 0}, {0, 1, 2, 3}},
      {4, 2, {0, 0, 1, 1}, {0, 1, 0, 1}},
      {6, 2, {0, 0, 0, 1, 1, 1}, {0, 1, 2, 0, 1, 2}},
      // The first column takes the extra button.
      {5, 2, {0, 0, 0, 1, 1}, {0, 1, 2, 0, 1}},
      {5, 3, {0, 0, 1, 1, 2}, {0, 1, 0, 1, 0}},
      // More columns than buttons: one row.
      {2, 4, {0, 1}, {0, 0}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Count << " buttons in " << C.Columns << " columns");
    TRadioGroup G;
    QStringList Items;
    for (int I = 0; I < C.Count; ++I) Items << QStringLiteral("Item %1").arg(I);
    G.SetItems(Items);
    G.SetColumns(C.Columns);
    EXPECT_EQ(G.Columns(), C.Columns);
    G.resize(400, 200);
    G.show();
    G.layout()->activate();
    const TPlaces P = Places(G, C.Count);
    EXPECT_EQ(P.Column, C.Column);
    EXPECT_EQ(P.Row, C.Row);
    // The items keep their order and indexes.
    EXPECT_EQ(G.Items(), Items);
    G.SetItemIndex(C.Count - 1);
    EXPECT_TRUE(G.Button(C.Count - 1)->isChecked());
  }
}

TEST(RadioGroup, NewItemsAndColumnsKeepEveryButtonWholeAndApart) {
  TRadioGroup G;
  G.SetColumns(2);
  G.SetItems({QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")});
  // Items replaced after the columns were set: the new ones take the columns, the old
  // ones are gone.
  G.SetItems({QStringLiteral("Haut / Gauche"), QStringLiteral("Bas / Gauche"), QStringLiteral("Haut / Droite"),
              QStringLiteral("Bas / Droite")});
  ASSERT_EQ(G.findChildren<QRadioButton*>().size(), 4);
  G.resize(G.sizeHint().expandedTo(QSize(220, 80)));
  G.show();
  G.layout()->activate();
  EXPECT_EQ(Places(G, 4).Column, (std::vector<int>{0, 0, 1, 1}));
  const QRect Inside = G.contentsRect();
  for (int I = 0; I < 4; ++I) {
    const QRect R = G.Button(I)->geometry();
    EXPECT_TRUE(Inside.contains(R)) << I;
    EXPECT_GE(R.width(), G.Button(I)->sizeHint().width()) << "caption cut: " << I;
    EXPECT_GE(R.height(), G.Button(I)->sizeHint().height()) << I;
    for (int J = I + 1; J < 4; ++J) EXPECT_FALSE(R.intersects(G.Button(J)->geometry())) << I << " and " << J;
  }
  // Back to one column: one below the other.
  G.SetColumns(0);
  EXPECT_EQ(G.Columns(), 1);
  G.layout()->activate();
  EXPECT_EQ(Places(G, 4).Row, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(Places(G, 4).Column, (std::vector<int>{0, 0, 0, 0}));
  // A click reports once.
  QSignalSpy Clicked(&G, &TRadioGroup::Clicked);
  G.Button(2)->click();
  EXPECT_EQ(Clicked.count(), 1);
  EXPECT_EQ(G.ItemIndex(), 2);
}

}  // namespace

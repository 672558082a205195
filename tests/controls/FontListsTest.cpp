#include <gtest/gtest.h>

#include <QComboBox>
#include <QFont>
#include <QFontInfo>
#include <vector>

#include "controls/FontUtils.h"

namespace {

QStringList ComboTexts(const QComboBox& Combo) {
  QStringList Texts;
  for (int i = 0; i < Combo.count(); ++i) Texts << Combo.itemText(i);
  return Texts;
}

TEST(FontLists, TextFontNames) {
  struct Case {
    const char* Name;
    bool Text;
  };
  const Case Cases[] = {{"Marlett", false},      {"marlett2", true},        {"Amiri Quran", false},
                        {"WINGDINGS 3", false},  {"Webdings", false},       {"Arial", true},
                        {"My Wingdings", true},  {"", true},                {"DejaVu Sans", true}};
  for (const Case& C : Cases) EXPECT_EQ(IsTextFontName(QString::fromUtf8(C.Name)), C.Text) << C.Name;
}

TEST(FontLists, FillSkipsVerticalAndRepeatedNamesAndSorts) {
  QComboBox Combo;
  const std::vector<TFontFamily> Families = {
      {"Verdana", TRUETYPE_FONTTYPE}, {"VERDANA", TRUETYPE_FONTTYPE}, {"@MS Gothic", TRUETYPE_FONTTYPE},
      {"courier", RASTER_FONTTYPE},   {"Arial", TRUETYPE_FONTTYPE},   {"MS Gothic", TRUETYPE_FONTTYPE},
      {"Verdana", TRUETYPE_FONTTYPE},  // not next to the first one: listed again
  };
  FillFontNames(&Combo, Families);
  EXPECT_EQ(ComboTexts(Combo), QStringList({"Arial", "courier", "MS Gothic", "Verdana", "Verdana"}));
  EXPECT_EQ(Combo.itemData(1).toInt(), RASTER_FONTTYPE);
  EXPECT_EQ(Combo.itemData(0).toInt(), TRUETYPE_FONTTYPE);
  EXPECT_EQ(Combo.currentIndex(), -1);

  // A second filling sorts the new names among the old ones and keeps the selection.
  Combo.setCurrentIndex(2);
  FillFontNames(&Combo, {{"Bitstream", RASTER_FONTTYPE}, {"@Bitstream", RASTER_FONTTYPE}});
  EXPECT_EQ(ComboTexts(Combo), QStringList({"Arial", "Bitstream", "courier", "MS Gothic", "Verdana", "Verdana"}));
  EXPECT_EQ(Combo.currentText(), QStringLiteral("MS Gothic"));
}

TEST(FontLists, FillFromTheScreenFonts) {
  QComboBox Combo;
  FillFontNames(&Combo);
  ASSERT_GT(Combo.count(), 0);
  const QStringList Texts = ComboTexts(Combo);
  for (int i = 0; i < Texts.size(); ++i) {
    EXPECT_FALSE(Texts[i].startsWith(u'@')) << Texts[i].toStdString();
    if (i > 0) {
      EXPECT_LE(Texts[i - 1].compare(Texts[i], Qt::CaseInsensitive), 0) << Texts[i].toStdString();
    }
  }
  const int DejaVu = Combo.findText(QStringLiteral("DejaVu Sans"));
  ASSERT_GE(DejaVu, 0);
  EXPECT_TRUE(IsScalableFontType(static_cast<uint16_t>(Combo.itemData(DejaVu).toInt())));
}

TEST(FontLists, DefaultItem) {
  struct Case {
    QStringList Items;
    int Selected;
    int Expected;
  };
  const Case Cases[] = {{{"Courier", "Arial", "Tahoma"}, -1, 1},
                        {{"Courier", "ARIAL"}, -1, 1},
                        {{"Courier", "Tahoma"}, -1, 0},
                        {{"Courier", "Arial", "Tahoma"}, 2, 2},
                        {{}, -1, -1}};
  for (const Case& C : Cases) {
    QComboBox Combo;
    Combo.addItems(C.Items);
    Combo.setCurrentIndex(C.Selected);
    SelectDefaultFontItem(&Combo);
    EXPECT_EQ(Combo.currentIndex(), C.Expected) << C.Items.join(u',').toStdString();
  }
}

// Where "Arial" is missing the default is never a symbol or mathematical family: the
// family the system shows in Arial's place when the list has it, else the first family that
// sets ordinary text.
TEST(FontLists, DefaultItemWithoutArialIsAPlainTextFamily) {
  const QString Substitute = QFontInfo(QFont(QStringLiteral("Arial"))).family();
  struct Case {
    QStringList Items;
    int Expected;
  };
  std::vector<Case> Cases = {
      {{"DejaVu Math TeX Gyre", "MathJax_Main", "Webdings", "Zebra Sans"}, 3},
      {{"Latin Modern Math", "Amiri Quran", "Quill Text"}, 2},
      {{"Cambria Math", "Wingdings"}, 0},
  };
  if (!Substitute.isEmpty() && Substitute.compare(QStringLiteral("Arial"), Qt::CaseInsensitive) != 0)
    Cases.push_back({{"Aaa Text", "DejaVu Math TeX Gyre", Substitute}, 2});
  for (const Case& C : Cases) {
    QComboBox Combo;
    Combo.addItems(C.Items);
    Combo.setCurrentIndex(-1);
    SelectDefaultFontItem(&Combo);
    EXPECT_EQ(Combo.currentIndex(), C.Expected) << C.Items.join(u',').toStdString();
  }
  // The installed families: whatever comes first in the list, the choice sets text.
  QComboBox Installed;
  FillFontNames(&Installed);
  const int Arial = Installed.findText(QStringLiteral("Arial"), Qt::MatchFixedString);
  if (Arial >= 0) Installed.removeItem(Arial);
  ASSERT_GT(Installed.count(), 0);
  Installed.setCurrentIndex(-1);
  SelectDefaultFontItem(&Installed);
  const QString Chosen = Installed.currentText();
  EXPECT_FALSE(Chosen.contains(QStringLiteral("math"), Qt::CaseInsensitive)) << Chosen.toStdString();
  EXPECT_TRUE(IsTextFontName(Chosen)) << Chosen.toStdString();
}

}  // namespace

#include "controls/CompUtils.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QLineEdit>

namespace {

TEST(CompUtils, FontEditHeightIsTextHeightPlusBorders) {
  int Previous = 0;
  for (int Pixels : {9, 11, 12, 16, 24, 40}) {
    QFont F(QStringLiteral("DejaVu Sans"));
    F.setPixelSize(Pixels);
    const int TextHeight = QFontMetrics(F).height();
    EXPECT_EQ(FontEditHeight(F, true), TextHeight + 8) << Pixels;
    EXPECT_EQ(FontEditHeight(F, false), TextHeight + 6) << Pixels;
    EXPECT_GT(FontEditHeight(F, true), Previous) << Pixels;
    Previous = FontEditHeight(F, true);
  }
}

TEST(CompUtils, ControlEditHeightFollowsFontAndFrame) {
  QLineEdit Edit;
  QFont F(QStringLiteral("DejaVu Sans"));
  F.setPixelSize(20);
  Edit.setFont(F);
  EXPECT_EQ(ControlEditHeight(&Edit), FontEditHeight(F, true));
  Edit.setProperty("Ctl3D", false);
  EXPECT_EQ(ControlEditHeight(&Edit), FontEditHeight(F, false));
  EXPECT_EQ(ControlEditHeight(nullptr), 0);
}

}  // namespace

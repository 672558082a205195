#include "controls/MyDirection.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "controls/DlgColors.h"

namespace {

constexpr TColor kBack = 0x00D0C0B0;

TColor PixelOf(const QImage& Image, int X, int Y) {
  const QRgb P = Image.pixel(X, Y);
  return RGB(qRed(P), qGreen(P), qBlue(P));
}

TPoint Centre(const TRect& R) { return {(R.Left + R.Right - 1) / 2, (R.Top + R.Bottom - 1) / 2}; }

class DirectionTest : public ::testing::Test {
 protected:
  std::unique_ptr<QWidget> Host;
  TDirectionEdit* Edit = nullptr;
  int Changes = 0;

  void SetUp() override {
    Host = std::make_unique<QWidget>();
    QPalette P = Host->palette();
    P.setColor(QPalette::Window, QColor(0xB0, 0xC0, 0xD0));
    Host->setPalette(P);
    auto* E = new TDirectionEdit(Host.get());
    E->setObjectName(QStringLiteral("DEDirection"));
    Host->show();
    Edit = Host->findChild<TDirectionEdit*>(QStringLiteral("DEDirection"));
    ASSERT_NE(Edit, nullptr);
    QObject::connect(Edit, &TDirectionEdit::Change, [this] { ++Changes; });
  }

  QPoint DiscCentre(int Index) const {
    const TPoint C = Centre(Edit->ItemRect(Index));
    return QPoint(C.X, C.Y);
  }
  std::vector<int> Lit() const {
    std::vector<int> Result;
    for (int I = 0; I < Edit->ItemCount(); ++I)
      if (Edit->IsActiveItem(I)) Result.push_back(I);
    return Result;
  }
};

TEST_F(DirectionTest, StartsAsDesigned) {
  EXPECT_EQ(Edit->size(), QSize(54, 54));
  EXPECT_EQ(Edit->ItemCount(), 8);
  EXPECT_EQ(Edit->Direction(), 0);
  EXPECT_EQ(Edit->ItemRadius(), 6);
  EXPECT_EQ(Edit->ActiveColor(), clRed);
  EXPECT_FALSE(Edit->Symmetry());
  EXPECT_EQ(Edit->focusPolicy(), Qt::StrongFocus);
}

TEST_F(DirectionTest, DiscsLieClockwiseFromTheTop) {
  struct TDiscCase {
    int Index;
    TPoint Centre;
  };
  // Ring radius 20 about (26, 26).
  const TDiscCase Cases[] = {{0, {26, 6}}, {1, {40, 12}}, {2, {46, 26}}, {4, {26, 46}}, {6, {6, 26}}, {7, {12, 12}}};
  for (const TDiscCase& C : Cases) {
    const TRect R = Edit->ItemRect(C.Index);
    EXPECT_EQ(R, Rect(C.Centre.X - 6, C.Centre.Y - 6, C.Centre.X + 7, C.Centre.Y + 7)) << C.Index;
    EXPECT_EQ(Edit->ItemAt(C.Centre.X, C.Centre.Y), C.Index);
  }
  // A wider control keeps the ring in its top-left square.
  Edit->resize(80, 54);
  EXPECT_EQ(Edit->ItemRect(2), Rect(40, 20, 53, 33));
  Edit->SetItemRadius(10);
  Edit->resize(54, 54);
  // Radius (53 div 2) - 10 = 16 about (26, 26).
  EXPECT_EQ(Edit->ItemRect(0), Rect(16, 0, 37, 21));
}

TEST_F(DirectionTest, AnglesFollowTheDirection) {
  Edit->SetDirection(6);
  EXPECT_DOUBLE_EQ(Edit->AngleDegree(), 270);
  EXPECT_DOUBLE_EQ(Edit->AngleRadian(), 1.5 * std::numbers::pi);
  Edit->SetItemCount(12);
  Edit->SetDirection(5);
  EXPECT_DOUBLE_EQ(Edit->AngleDegree(), 150);
}

TEST_F(DirectionTest, WritersRefuseValuesOutOfRange) {
  Edit->SetDirection(8);
  Edit->SetDirection(-1);
  EXPECT_EQ(Edit->Direction(), 0);
  Edit->SetDirection(0);
  EXPECT_EQ(Changes, 0);
  Edit->SetDirection(7);
  EXPECT_EQ(Changes, 1);

  for (int Count : {2, 34}) {
    Edit->SetItemCount(Count);
    EXPECT_EQ(Edit->ItemCount(), 8) << Count;
  }
  for (int Radius : {2, 21}) {
    Edit->SetItemRadius(Radius);
    EXPECT_EQ(Edit->ItemRadius(), 6) << Radius;
  }
  Edit->SetItemRadius(20);
  EXPECT_EQ(Edit->ItemRadius(), 20);
  EXPECT_EQ(Edit->Direction(), 7);
  EXPECT_EQ(Changes, 1);
}

TEST_F(DirectionTest, SymmetryLightsTheOppositeDiscOnlyForMultiplesOfFour) {
  Edit->SetDirection(1);
  Edit->SetSymmetry(true);
  EXPECT_TRUE(Edit->Symmetry());
  EXPECT_EQ(Lit(), (std::vector<int>{1, 5}));

  // A new count goes back to direction 0 (one change) and drops the symmetry.
  Changes = 0;
  Edit->SetItemCount(6);
  EXPECT_EQ(Edit->Direction(), 0);
  EXPECT_EQ(Changes, 1);
  EXPECT_FALSE(Edit->Symmetry());
  Edit->SetSymmetry(true);
  EXPECT_FALSE(Edit->Symmetry());
  EXPECT_EQ(Lit(), (std::vector<int>{0}));

  Edit->SetItemCount(12);
  EXPECT_EQ(Changes, 1);  // already at 0
  Edit->SetSymmetry(true);
  Edit->SetDirection(10);
  EXPECT_EQ(Lit(), (std::vector<int>{4, 10}));
}

TEST_F(DirectionTest, ArrowKeysTurnAndWrapAround) {
  struct TKeyCase {
    int From;
    Qt::Key Key;
    int To;
  };
  const TKeyCase Cases[] = {{0, Qt::Key_Left, 7}, {0, Qt::Key_Up, 7},  {7, Qt::Key_Right, 0},
                            {7, Qt::Key_Down, 0}, {3, Qt::Key_Left, 2}, {3, Qt::Key_Down, 4},
                            {3, Qt::Key_Home, 3}};
  for (const TKeyCase& C : Cases) {
    Edit->SetDirection(C.From);
    Changes = 0;
    QTest::keyClick(Edit, C.Key);
    EXPECT_EQ(Edit->Direction(), C.To) << C.From << ' ' << C.Key;
    EXPECT_EQ(Changes, C.To != C.From ? 1 : 0);
  }
}

TEST_F(DirectionTest, ClickChoosesTheDiscUnderTheMouse) {
  QTest::mouseClick(Edit, Qt::LeftButton, Qt::NoModifier, DiscCentre(2));
  EXPECT_EQ(Edit->Direction(), 2);
  EXPECT_EQ(Changes, 1);
  // Between discs 0 and 1, and in the middle of the ring: nothing.
  for (QPoint Miss : {QPoint(33, 3), QPoint(26, 26)}) {
    QTest::mouseClick(Edit, Qt::LeftButton, Qt::NoModifier, Miss);
    EXPECT_EQ(Edit->Direction(), 2);
  }
  EXPECT_EQ(Changes, 1);
}

TEST_F(DirectionTest, ChosenDiscsAreFilledWithTheActiveColour) {
  Edit->SetItemCount(8);
  Edit->SetDirection(3);
  Edit->SetSymmetry(true);
  Edit->SetActiveColor(clLime);
  QImage Image = Edit->grab().toImage();
  for (int I = 0; I < 8; ++I) {
    const QPoint C = DiscCentre(I);
    EXPECT_EQ(PixelOf(Image, C.x(), C.y()), I == 3 || I == 7 ? clLime : ColorToRGB(UIWindowColor)) << I;
  }
  EXPECT_EQ(PixelOf(Image, 26, 26), kBack);
  // The antialiased outline at the disc's top blends the text colour into the background.
  const TRect R = Edit->ItemRect(0);
  const TColor Edge = PixelOf(Image, (R.Left + R.Right - 1) / 2, R.Top);
  const TColor Text = ColorToRGB(UIFontColor);
  auto Between = [](int V, int A, int B) { return V > std::min(A, B) && V < std::max(A, B); };
  EXPECT_TRUE(Between(GetRValue(Edge), GetRValue(Text), GetRValue(kBack)) &&
              Between(GetGValue(Edge), GetGValue(Text), GetGValue(kBack)) &&
              Between(GetBValue(Edge), GetBValue(Text), GetBValue(kBack)))
      << std::hex << Edge;

  // Disabled: outlines only.
  Edit->setEnabled(false);
  Image = Edit->grab().toImage();
  const QPoint C = DiscCentre(3);
  EXPECT_EQ(PixelOf(Image, C.x(), C.y()), kBack);
  EXPECT_NE(PixelOf(Image, (R.Left + R.Right - 1) / 2, R.Top), kBack);
}

TEST_F(DirectionTest, StoredTextIsTheDirection) {
  Edit->SetDirection(5);
  EXPECT_EQ(Edit->IniValueText(), QStringLiteral("5"));
  Changes = 0;
  Edit->SetIniValueText(QStringLiteral("3"), true);
  EXPECT_EQ(Edit->Direction(), 3);
  EXPECT_EQ(Changes, 0);
  Edit->SetIniValueText(QStringLiteral("6"), false);
  EXPECT_EQ(Edit->Direction(), 6);
  EXPECT_EQ(Changes, 1);
  Edit->SetIniValueText(QStringLiteral("12"), false);  // no such disc
  EXPECT_EQ(Edit->Direction(), 6);
  Edit->SetIniValueText(QStringLiteral("abc"), false);
  EXPECT_EQ(Edit->Direction(), 0);
  EXPECT_EQ(Changes, 2);
}

}  // namespace

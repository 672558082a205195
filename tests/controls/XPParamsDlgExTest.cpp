/*
 * Checks the operating system flags, the frame a themed control draws in each state, and the
 * dialog layer: forms made once into a global variable, the shared dialog font and the window that
 * owns a dialog. Much of this lives in globals (gPlainForm, UIFontName, the screen resolution, the
 * dialog host), so a test that changes one has to set it back. Forms made under a local window are
 * destroyed before that window goes.
 */
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QTest>

#include "controls/DlgEx.h"
#include "controls/UtilsDPI.h"
#include "controls/XPParams.h"

namespace {

TEST(XPParams, VersionFlags) {
  struct Case {
    int Major, Minor;
    bool W2000, XP, Vista, W8, W10;
  };
  // The major number counts before the minor: 5.1 adds XP to 5.0, and 10.0 has every flag in spite
  // of its minor 0.
  const Case Cases[] = {{4, 0, false, false, false, false, false}, {5, 0, true, false, false, false, false},
                        {5, 1, true, true, false, false, false},   {6, 1, true, true, true, false, false},
                        {6, 2, true, true, true, true, false},     {6, 3, true, true, true, true, false},
                        {10, 0, true, true, true, true, true}};
  for (const Case& C : Cases) {
    const TOSVersionFlags F = OSVersionFlags(C.Major, C.Minor);
    EXPECT_EQ(F.Win2000OrLater, C.W2000);
    EXPECT_EQ(F.WinXPOrLater, C.XP);
    EXPECT_EQ(F.WinVistaOrLater, C.Vista);
    EXPECT_EQ(F.Win8OrLater, C.W8) << C.Major << "." << C.Minor;
    EXPECT_EQ(F.Win10OrLater, C.W10);
  }
  EXPECT_TRUE(WinVistaOrLater && Win8OrLater && Win10OrLater);
}

TEST(XPParams, ThemedFrameFollowsHotAndEnabledState) {
  QWidget Parent;
  auto* C = new TThemedCustomControl(&Parent);
  C->setGeometry(10, 10, 80, 22);
  Parent.show();
  EXPECT_EQ(C->FrameElement(), TThemedFrame::tfNone);  // the base has no border
  C->SetBorderStyle(TBorderStyle::bsSingle);
  // The single border takes 2 pixels from each side: 80 - 4 = 76 and 22 - 4 = 18.
  EXPECT_EQ(C->contentsRect(), QRect(2, 2, 76, 18));
  EXPECT_EQ(C->FrameElement(), TThemedFrame::tfEditBorderNoScrollNormal);
  QEnterEvent Enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QApplication::sendEvent(C, &Enter);
  EXPECT_TRUE(C->MouseInControl());
  EXPECT_EQ(C->FrameElement(), TThemedFrame::tfEditBorderNoScrollHot);
  // The mouse is still inside, so this shows that disabled wins over hot.
  C->setEnabled(false);
  EXPECT_EQ(C->FrameElement(), TThemedFrame::tfEditBorderNoScrollDisabled);
  C->setEnabled(true);
  QEvent Leave(QEvent::Leave);
  QApplication::sendEvent(C, &Leave);
  EXPECT_EQ(C->FrameElement(), TThemedFrame::tfEditBorderNoScrollNormal);
  C->SetBorderStyle(TBorderStyle::bsNone);
  QApplication::sendEvent(C, &Enter);
  EXPECT_EQ(C->FrameElement(), TThemedFrame::tfNone);
  EXPECT_EQ(C->contentsRect(), C->rect());
}

class TPlainForm : public TDialogFormEx {
 public:
  using TDialogFormEx::TDialogFormEx;
};

TPlainForm* gPlainForm = nullptr;

TEST(DlgEx, CreateFormOnceMakesOneForm) {
  CreateFormOnce(gPlainForm);
  TPlainForm* First = gPlainForm;
  ASSERT_NE(First, nullptr);
  CreateFormOnce(gPlainForm);
  EXPECT_EQ(gPlainForm, First);
  EXPECT_FALSE(First->isVisible());  // never shown by its creation
  delete gPlainForm;                 // a form that goes sets its variable back
  EXPECT_EQ(gPlainForm, nullptr);
  CreateFormOnce(gPlainForm);
  EXPECT_NE(gPlainForm, nullptr);
  DestroyOwnedForms();
  EXPECT_EQ(gPlainForm, nullptr);
}

TEST(DlgEx, DialogFont) {
  const QStringList Families = QFontDatabase::families();
  // Two families are needed to tell the first name of a list from the second.
  ASSERT_GE(Families.size(), 2);
  InitUIFont();
  const QString Default = UIFontName;
  EXPECT_TRUE(Families.contains(Default) || Default == QApplication::font().family());
  EXPECT_EQ(UIFontSize, 9);

  SetUIFontName(QStringLiteral(" ") + Families[1] + QStringLiteral(" , ") + Families[0]);
  EXPECT_EQ(UIFontName, Families[1]);
  SetUIFontName(QStringLiteral("No Such Font, ") + Families[0]);
  EXPECT_EQ(UIFontName, Families[1]);  // the first name only counts
  SetUIFontName(Families[0]);
  EXPECT_EQ(UIFontName, Families[0]);

  SetScreenPixelsPerInch(96);
  QFont F;
  ApplyUIFont(F, TDpiSource::dsScreen);
  EXPECT_EQ(F.family(), Families[0]);
  // 9 points at 96 pixels per inch are 9 * 96 / 72 = 12 pixels.
  EXPECT_EQ(F.pixelSize(), 12);
  SetScreenPixelsPerInch(0);
  UIFontName = Default;
}

class TOwnerHost : public TDialogHost {
 public:
  QWidget* Main = nullptr;
  QWidget* MainForm() const override { return Main; }
  QWidget* DialogueForm() const override { return nullptr; }
  QWidget* PipetteForm() const override { return nullptr; }
  void SetDialogueForm(QWidget*) override {}
  void SetPipetteForm(QWidget*) override {}
  void SetModalForm(QWidget*) override {}
  void UpdateActiveImage() override {}
};

TEST(DlgEx, OwnerWindow) {
  EXPECT_EQ(GetDialogOwnerWindow(nullptr), nullptr);
  QWidget Main;
  TOwnerHost Host;
  Host.Main = &Main;
  SetDialogHost(&Host);
  EXPECT_EQ(GetDialogOwnerWindow(nullptr), &Main);
  QWidget Other;
  auto* Holder = new QWidget(&Other);
  // Declared after Other, Embedded is destroyed first and leaves its parent; otherwise Other would
  // delete an object on the stack.
  QWidget Embedded(Holder);
  EXPECT_EQ(GetDialogOwnerWindow(&Embedded), &Other);
  CreateFormOnce(gPlainForm);
  EXPECT_EQ(gPlainForm->parentWidget(), &Main);
  // Main is its parent, yet the form stays a window of its own and is not embedded in it.
  EXPECT_TRUE(gPlainForm->isWindow());
  // Host and Main are locals, so the registration and the form made under Main have to end before
  // they do.
  SetDialogHost(nullptr);
  DestroyOwnedForms();
}

}  // namespace

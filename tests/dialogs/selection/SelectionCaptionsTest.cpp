// The selection dialogs find every caption they show by the name of its text of the store,
// none by its French wording.
#include <QLabel>

#include "SelFixture.h"
#include "dialogs/selection/CR.h"
#include "dialogs/selection/CRPath.h"
#include "dialogs/selection/Detour.h"
#include "dialogs/selection/MaskCoul.h"
#include "dialogs/selection/OptSel.h"
#include "dialogs/selection/SelFrange.h"
#include "dialogs/selection/SelParams.h"
#include "support/CaptionsByName.h"

namespace {

using gwtest::CaptionsNotByName;

TCRForm* Outline = nullptr;
TCRPathForm* PathOutline = nullptr;
TDetourForm* CutOut = nullptr;
TMaskCoulForm* KeyMask = nullptr;
TOptionSelForm* Grow = nullptr;
TFrangeForm* Fringe = nullptr;
TSelParamsForm* Settings = nullptr;

class SelectionCaptions : public SelDialogTest {
 protected:
  // The lists drawn by their own painters, and the position pad's arrows.
  const QSet<QString> DataLists{QStringLiteral("CmbBrush"), QStringLiteral("CmbPen")};
  const QStringList Arrows = QString::fromUtf8("↖ ↑ ↗ ← • → ↙ ↓ ↘").split(u' ');

  template <class T>
  QStringList Shown(T*& Form) {
    Open(Form);
    QStringList Left = CaptionsNotByName(Form, DataLists, Arrows);
    Form->close();
    return Left;
  }
};

TEST_F(SelectionCaptions, AreFoundByTheNamesOfTheirTexts) {
  // The check itself: a French caption found by its wording only is reported.
  {
    QWidget W;
    auto* L = new QLabel(QStringLiteral("Rayon :"), &W);
    L->setObjectName(QStringLiteral("LblRayon"));
    EXPECT_EQ(CaptionsNotByName(&W, {}), QStringList{QStringLiteral("LblRayon: Rayon :")});
  }
  const gwtest::TNamesAsTexts Names;
  Fake->SelectionVisible = true;
  Fake->Selection = TRect(2, 2, 10, 8);
  EXPECT_EQ(Shown(Outline), QStringList());
  EXPECT_EQ(Shown(PathOutline), QStringList());
  EXPECT_EQ(Shown(CutOut), QStringList());
  EXPECT_EQ(Shown(KeyMask), QStringList());
  EXPECT_EQ(Shown(Grow), QStringList());
  EXPECT_EQ(Shown(Fringe), QStringList());
  for (int Flag : {0, 2}) {
    CreateFormOnce(Settings);
    Settings->Flag = Flag;
    EXPECT_EQ(Shown(Settings), QStringList()) << Flag;
  }
  // The read-outs are filled from formats of the store too.
  EXPECT_EQ(Grow->LblEpaisseur->text(), QStringLiteral("[GetTrFmtWidth] 10"));
  EXPECT_EQ(KeyMask->LblN->text(), QStringLiteral("[GetTrFmtTolerance] 30"));
}

}  // namespace

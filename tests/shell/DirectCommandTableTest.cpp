// Every direct command of the Filter, Adjust and texture menus on a small picture with an
// elliptic selection: the change stays inside the shape, Undo gives back identical
// pixels, Redo and Repeat identical results.
#include <QAction>
#include <QMenu>

#include "ShellFixture.h"
#include "document/Undo.h"
#include "platform/Arith.h"
#include "commands/CommandRegistry.h"
#include "commands/CommandRunner.h"
#include "commands/DirectCommands.h"
#include "view/SelectionControl.h"

namespace {

using namespace gwtest;
using DirectCommandTableTest = ShellTest;

constexpr TRect SelRect{8, 6, 40, 30};

struct TRun {
  TMainForm* F;
  TNewImgForm* D;
};

// A 48 x 36 picture with an elliptic selection shown over SelRect.
TRun Prepare(ShellTest& T, TMainForm* F, TNewImgForm* D, uint32_t Seed) {
  auto Pic = TestPicture(48, 36, Seed);
  F->LeBitmap()->Assign(Pic.get());
  D->Sel->SetShape(TMyShape::ssEllipse);
  D->Sel->SetBmpSelRect(SelRect);
  D->Sel->setVisible(true);
  D->UneSelection = true;
  (void)T;
  return {F, D};
}

// Runs C with the random generator fixed, so that two runs are comparable.
bool RunFixed(const TCommandRecord& C) {
  Rng::RandSeed = 12345;
  return TCommandRunner().Run(C, nullptr);
}

// The direct command of Item through the runner, as its menu item runs it.
bool RunItem(const char* Item) {
  const TCommandRecord* R = FindCommand(QString::fromLatin1(Item));
  return R && TCommandRunner().Run(*R, nullptr);
}

void RepeatFixed(TMainForm* F) {
  Rng::RandSeed = 12345;
  F->MenuEditionRepeterClick();
}

TEST_F(DirectCommandTableTest, EveryCommandStaysInsideTheShapeAndUndoesExactly) {
  TMainForm* F = MakeForm();
  const uint32_t Seed = Rng::RandSeed;
  FakeParts.PaletteColor = [](bool) { return clWhite; };
  TNewImgForm* D = OpenImage(48, 36);
  for (const TCommandRecord* R : DirectCommands()) {
    const TCommandRecord& C = *R;
    SCOPED_TRACE(C.Item);
    D->ListeUndo().Clear();
    Prepare(*this, F, D, 5);
    const auto Before = Copy(*F->LeBitmap());
    const int Steps = D->ListeUndo().Count();
    ASSERT_TRUE(RunFixed(C));
    EXPECT_EQ(D->ListeUndo().Count(), Steps + 1) << "one undo step";
    EXPECT_EQ(D->ListeUndo().CurrentUndo()->Caption(), CommandTitle(C));
    EXPECT_EQ(LastFilter.Caption, CommandTitle(C));
    const auto After = Copy(*F->LeBitmap());
    // Outside the selection's rectangle and at its corners (outside the ellipse and its
    // soft edge) nothing changed; inside something did.
    int Changed = 0;
    for (int y = 0; y < 36; ++y)
      for (int x = 0; x < 48; ++x) {
        const bool InRect = x >= SelRect.Left && x < SelRect.Right && y >= SelRect.Top && y < SelRect.Bottom;
        const bool Corner = InRect && (x - SelRect.Left < 3 || SelRect.Right - x <= 3) &&
                            (y - SelRect.Top < 3 || SelRect.Bottom - y <= 3);
        const bool Same = PixelAt(*Before, x, y) == PixelAt(*After, x, y);
        if (!InRect || Corner) {
          ASSERT_TRUE(Same) << "changed outside the shape at " << x << ", " << y;
        } else {
          Changed += !Same;
        }
      }
    EXPECT_GT(Changed, 0) << "the command changed the selected part";
    // Undo, Redo, then Repeat from the undone state.
    F->Undo();
    EXPECT_EQ(BitmapDigest(*F->LeBitmap()), BitmapDigest(*Before)) << "undo gives back identical pixels";
    F->Redo();
    EXPECT_EQ(BitmapDigest(*F->LeBitmap()), BitmapDigest(*After)) << "redo gives the same result";
    F->Undo();
    RepeatFixed(F);
    EXPECT_EQ(BitmapDigest(*F->LeBitmap()), BitmapDigest(*After)) << "repeat gives the same result";
  }
  Rng::RandSeed = Seed;
}

TEST_F(DirectCommandTableTest, TitlesJoinParentAndItemWhereTheMenusSaySo) {
  MakeForm();
  struct Case {
    const char* Item;
    QString Title;
  } Cases[] = {
      {"MenuFiltreTeinteBleu", QStringLiteral("Coloriser Bleu")},
      {"MenuFiltreVieillir2", QString::fromUtf8("Vieillir Sépia")},
      {"MenuFiltreBrume1", QStringLiteral("Brume")},
      {"MenuLignes2", QStringLiteral("Lignes de balayage")},
      {"MenuTexturePapier", QString::fromUtf8("Papier à grain")},
      {"MenuFiltreRelief1", QStringLiteral("Relief adouci")},
  };
  for (const Case& C : Cases) {
    const TCommandRecord* Row = FindCommand(QString::fromLatin1(C.Item));
    ASSERT_NE(Row, nullptr) << C.Item;
    EXPECT_EQ(CommandTitle(*Row), C.Title) << C.Item;
  }
  EXPECT_EQ(FindCommand(u"MenuNothing"), nullptr);
}

TEST_F(DirectCommandTableTest, AutomaticToneCommandsWithNothingToDoChangeNoPixel) {
  TMainForm* F = MakeForm();
  TNewImgForm* D = OpenImage(30, 20);
  // A uniform dark picture: no channel value in the middle range for the levels.
  F->LeBitmap()->Canvas()->Brush.Color = RGB(20, 20, 20);
  F->LeBitmap()->Canvas()->FillRect(TRect(0, 0, 30, 20));
  ASSERT_TRUE(RunItem("MenuFiltreFlou"));
  int Steps = D->ListeUndo().Count();
  const QString Repeat = LastFilter.Caption;
  // The levels make their step before they measure: it stays, the pixels unchanged, and
  // undoing it gives the same picture back.
  const auto Dark = Copy(*F->LeBitmap());
  EXPECT_FALSE(RunItem("MenuReglageNivAuto"));
  ASSERT_EQ(D->ListeUndo().Count(), Steps + 1);
  EXPECT_EQ(D->ListeUndo().CurrentUndo()->Caption(), QStringLiteral("Niveaux automatiques"));
  EXPECT_EQ(BitmapDigest(*F->LeBitmap()), BitmapDigest(*Dark));
  EXPECT_EQ(LastFilter.Caption, Repeat) << "Repeat keeps the previous command";
  EXPECT_TRUE(F->BmpUndo()->Empty()) << "the snapshots of the step are let go";
  F->Undo();
  EXPECT_EQ(D->ListeUndo().CurrentUndo()->Caption(), Repeat);
  EXPECT_EQ(BitmapDigest(*F->LeBitmap()), BitmapDigest(*Dark));
  F->Redo();
  Steps = D->ListeUndo().Count();
  // The contrast with a selection that holds no pixel of the layer: no shares to divide.
  D->Sel->SetBmpSelRect(TRect(100, 100, 120, 120));
  D->Sel->setVisible(true);
  EXPECT_FALSE(RunItem("MenuReglageCtrAuto"));
  EXPECT_EQ(D->ListeUndo().Count(), Steps);
  D->Sel->setVisible(false);
  // Equalisation on a picture whose middle already spans 0 to 255 changes nothing.
  auto Full = MakeBitmap(30, 20, [](int x, int) { return x % 2 ? clWhite : clBlack; });
  F->LeBitmap()->Assign(Full.get());
  EXPECT_FALSE(RunItem("MenuReglageEgalisation"));
  EXPECT_EQ(D->ListeUndo().Count(), Steps);
  EXPECT_EQ(BitmapDigest(*F->LeBitmap()), BitmapDigest(*Full));
}

// Each direct command sits in the submenu its record names (the title of the kinds that
// join the two reads it), and the filters where the menus put them.
TEST_F(DirectCommandTableTest, EachCommandSitsInTheSubmenuItsRecordNames) {
  TMainForm* F = MakeForm();
  auto MenuOf = [F](const char* Item) {
    const QAction* A = F->MenuItem(Item);
    if (!A) return QString();
    for (QObject* O : A->associatedObjects())
      if (auto* M = qobject_cast<QMenu*>(O)) return M->objectName();
    return QString();
  };
  for (const TCommandRecord* R : DirectCommands()) {
    SCOPED_TRACE(R->Item);
    if (R->Parent && *R->Parent) {
      EXPECT_EQ(MenuOf(R->Item), QString::fromLatin1(R->Parent));
    }
  }
  const std::pair<const char*, const char*> Places[] = {
      {"MenuFiltreAdoucir", "MenuAttenuation"},   {"MenuFiltreLisser", "MenuAttenuation"},
      {"MenuFiltreFlouInt", "MenuBruit"},         {"MenuFiltreContoursNet", "MenuRenforcement"},
      {"MenuFiltreRelief2", "MenuRelief"},        {"MenuFiltreDiffusion", "MenuEsthetique"},
      {"MenuFiltreContoursEncres", "MenuDessin"}, {"MenuFiltrePlatre", "MenuAplatir"},
      {"MenuFiltreCraie", "MenuTrace"},           {"MenuReglageNegatif", "MenuReglage"}};
  for (const auto& [Item, Menu] : Places) EXPECT_EQ(MenuOf(Item), QString::fromLatin1(Menu)) << Item;
}

TEST_F(DirectCommandTableTest, EllipseStepCannotBeFadedAndMistFollowsDrawOnAlpha) {
  MakeForm();
  FakeParts.PaletteColor = [](bool) { return clWhite; };
  TNewImgForm* D = OpenImage(30, 20);
  ASSERT_TRUE(RunItem("MenuFiltreEllipse"));
  EXPECT_EQ(D->ListeUndo().CurrentUndo()->NoFade(), true);
  ASSERT_TRUE(RunItem("MenuFiltreBrume1"));
  EXPECT_EQ(D->ListeUndo().CurrentUndo()->ModifKind(), static_cast<int>(TModifInfo::miFiltre)) << "no mask: a bitmap step";
  EXPECT_EQ(D->ListeUndo().CurrentUndo()->NoFade(), false);
}

}  // namespace

namespace {

using DirectCommandMenuTest = ShellTest;

TEST_F(DirectCommandMenuTest, MenuItemsAndButtonsRunTheirRowAndRepeatTheSameVariant) {
  TMainForm* F = MakeShownForm();
  TNewImgForm* D = OpenImage(40, 30);
  auto Pic = TestPicture(40, 30, 2);
  F->LeBitmap()->Assign(Pic.get());
  F->UpdateMenuStates();
  // Every row's item is bound and enabled with an image open.
  for (const TCommandRecord* C : DirectCommands()) {
    EXPECT_TRUE(F->CommandBound(C->Item)) << C->Item;
    ASSERT_NE(F->MenuItem(C->Item), nullptr) << C->Item;
    EXPECT_TRUE(F->MenuItem(C->Item)->isEnabled()) << C->Item;
  }
  // The relief button applies the soft relief, titled by its item, and Repeat takes the item.
  F->MenuItem("BtnRelief")->trigger();
  ASSERT_NE(D->ListeUndo().CurrentUndo(), nullptr);
  EXPECT_EQ(D->ListeUndo().CurrentUndo()->Caption(), QStringLiteral("Relief adouci"));
  EXPECT_EQ(LastFilter.Sender.data(), F->MenuItem("MenuFiltreRelief1"));
  // A colourise item titles its step with the submenu and the item.
  F->MenuItem("MenuFiltreTeinteBleu")->trigger();
  EXPECT_EQ(D->ListeUndo().CurrentUndo()->Caption(), QStringLiteral("Coloriser Bleu"));
  const auto Once = Copy(*F->LeBitmap());
  // Repeat after "Ternir les couleurs" applies -70 % saturation again: the same as
  // running the item twice.
  F->MenuItem("MenuFiltreDesaturer")->trigger();
  const auto After1 = Copy(*F->LeBitmap());
  F->MenuEditionRepeterClick();
  const auto After2 = Copy(*F->LeBitmap());
  EXPECT_NE(BitmapDigest(*After1), BitmapDigest(*After2));
  F->Undo();
  F->Undo();
  EXPECT_EQ(BitmapDigest(*F->LeBitmap()), BitmapDigest(*Once));
  F->MenuItem("MenuFiltreDesaturer")->trigger();
  F->MenuItem("MenuFiltreDesaturer")->trigger();
  EXPECT_EQ(BitmapDigest(*F->LeBitmap()), BitmapDigest(*After2));
}

}  // namespace

// The menu catalogue: its table holds together, every item's enabled state follows its
// rule over the document states, a command whose rule refuses never runs (a shortcut
// included), and the clipboard watch follows the clipboard.
#include <QClipboard>
#include <QImage>
#include <QMenuBar>
#include <QMimeData>
#include <functional>
#include <set>
#include <string>

#include "document/TxtData.h"
#include "document/Undo.h"
#include "shell/ImgForm.h"
#include "shell/MenuCatalogue.h"
#include "shell/ShellFixture.h"

namespace {

class MenuStateTest : public ShellTest {};

TEST(MenuCatalogueTable, NamesAreUniqueParentsComeFirstAndElevenMenusTopTheBar) {
  int Count = 0;
  const TMenuEntry* E = MenuCatalogue(Count);
  std::set<std::string> Seen, Menus;
  std::vector<std::string> Top;
  for (int i = 0; i < Count; ++i) {
    if (E[i].Kind == TMenuKind::mkSeparator) {
      EXPECT_TRUE(Menus.count(E[i].Parent)) << "separator in " << E[i].Parent;
      continue;
    }
    EXPECT_TRUE(Seen.insert(E[i].Name).second) << E[i].Name << " twice";
    if (*E[i].Parent)
      EXPECT_TRUE(Menus.count(E[i].Parent)) << E[i].Name << ": parent " << E[i].Parent << " not declared before";
    else
      Top.push_back(E[i].Name);
    if (E[i].Kind == TMenuKind::mkMenu) Menus.insert(E[i].Name);
    if (!std::string(E[i].Name).starts_with("MenuFichierRecent") || std::string(E[i].Name) == "MenuFichierRecents") {
      EXPECT_STRNE(E[i].Caption, "") << E[i].Name;
    }
  }
  const std::vector<std::string> Expected = {"MenuFichier", "MenuEdition",   "MenuImage",   "MenuCalque",
                                             "MenuSelection", "MenuReglage", "MenuFiltre",  "MenuAffichage",
                                             "MenuOutils",  "MenuFenetre",   "MenuAide"};
  EXPECT_EQ(Top, Expected);
  // Every button that stands for an item names one of the catalogue.
  const TButtonEntry* B = ButtonCatalogue(Count);
  for (int i = 0; i < Count; ++i)
    if (B[i].Item) {
      EXPECT_TRUE(Seen.count(B[i].Item)) << B[i].Name << " -> " << B[i].Item;
    }
}

// The pure rules on hand-made states: the cases where two rules of the same menu part.
TEST(MenuRules, RulesReadOnlyTheirState) {
  TMenuState S;
  S.Image = true;
  S.TrueColour = true;
  S.LayerCount = 3;
  S.LayerIndex = 2;
  S.LayerVisible = true;
  S.BitmapLayer = true;
  S.AnyLayerVisible = S.BkgVisible = true;
  struct TCase {
    const char* What;
    std::function<void(TMenuState&)> Change;
    TMenuRule Rule;
    bool Before, After;
  };
  const TCase Cases[] = {
      {"keyed background stops filters", [](TMenuState& X) { X.Keyed = true; }, TMenuRule::Filterable, true, false},
      {"hidden layer stops filters", [](TMenuState& X) { X.LayerVisible = false; }, TMenuRule::Filterable, true, false},
      {"indexed colours stop filters", [](TMenuState& X) { X.TrueColour = false; }, TMenuRule::Filterable, true, false},
      {"a dialog stops filters", [](TMenuState& X) { X.Dialog = true; }, TMenuRule::Filterable, true, false},
      {"inverted selection stops the frame", [](TMenuState& X) { X.SelShown = X.SelInverted = true; },
       TMenuRule::Frame, true, false},
      {"shaped selection stops the frame", [](TMenuState& X) { X.SelShown = true; X.SelShape = 1; },
       TMenuRule::Frame, true, false},
      {"drop shadow needs a selection", [](TMenuState& X) { X.SelShown = true; }, TMenuRule::SelNotInverted, false,
       true},
      {"the background cannot be deleted", [](TMenuState& X) { X.LayerIndex = 0; }, TMenuRule::LayerDelete, true,
       false},
      {"the top layer cannot go up", [](TMenuState& X) { X.LayerIndex = 1; }, TMenuRule::OrderUp, false, true},
      {"the layer above the background cannot go down", [](TMenuState& X) { X.LayerIndex = 1; },
       TMenuRule::OrderDown, true, false},
      {"order needs three layers", [](TMenuState& X) { X.LayerCount = 2; X.LayerIndex = 1; }, TMenuRule::LayerOrder,
       true, false},
      {"every layer hidden leaves only the size commands", [](TMenuState& X) { X.AnyLayerVisible = false; },
       TMenuRule::ImageBase, true, false},
      {"every layer hidden keeps the size commands", [](TMenuState& X) { X.AnyLayerVisible = false; },
       TMenuRule::ImageAny, true, true},
      {"RGBA makes the RGBA mode item ticked, not offered", [](TMenuState& X) { X.RGBA = true; },
       TMenuRule::ModeRGBA, true, false},
      {"indexed colours offer RGB", [](TMenuState& X) { X.TrueColour = false; }, TMenuRule::ModeRGB, false, true},
      {"a clipboard picture offers paste as image without an image", [](TMenuState& X) {
         X.Image = false;
         X.ClipboardImage = true;
       },
       TMenuRule::ClipImage, false, true},
      {"a modified image from a file can be reverted", [](TMenuState& X) { X.Modified = X.FileSource = true; },
       TMenuRule::Revert, false, true},
      {"the window menu needs a window", [](TMenuState& X) { X.ImageWindows = 1; }, TMenuRule::Windows, false, true},
  };
  for (const TCase& C : Cases) {
    TMenuState X = S;
    EXPECT_EQ(MenuRuleEnabled(C.Rule, X), C.Before) << C.What << " (before)";
    C.Change(X);
    EXPECT_EQ(MenuRuleEnabled(C.Rule, X), C.After) << C.What << " (after)";
  }
}

// The real window's items over document states.
enum TDocState { NoImage, BackgroundOnly, TextLayerCurrent, LockedLayer, SelectionPresent, DialogRegistered };

struct TItemExpect {
  const char* Name;
  // Enabled in the states, in the order of TDocState.
  bool Enabled[6];
};

const TItemExpect ItemExpects[] = {
    //                                 none   bkg    text   lock   sel    dialog
    {"MenuFichierEnregistrerSous", {false, true, true, true, true, false}},
    {"MenuEditionEffacer", {false, false, false, false, true, false}},
    {"MenuFiltreFlouGauss", {false, true, false, false, true, false}},
    {"MenuReglageLum", {false, true, false, false, true, false}},
    {"MenuImageRedim", {false, true, true, false, true, false}},
    {"MenuTexte", {false, true, true, true, true, false}},
    {"MenuSelInverser", {false, false, false, false, true, false}},
    {"MenuSelTout", {false, true, true, true, true, false}},
    {"MenuFenetreCascade", {false, true, true, true, true, false}},
    {"MenuZoomAuto", {false, true, true, true, true, false}},
    {"MenuAideInfos", {true, true, true, true, true, false}},
    {"MenuFiltreNuit", {false, true, false, false, true, false}},
    {"MenuFiltreDegrade", {false, true, false, false, true, false}},
    {"MenuReglageHistog", {false, true, false, false, true, false}},
    {"MenuFiltrePuzzle", {false, true, false, false, true, false}},
    // Not built yet: never offered.
    // Only a layer with a transparency mask is exported; none of these states has one.
    {"MenuCalqueExporter", {false, false, false, false, false, false}},
    // More than one layer: only the text state has two.
    {"MenuCalqueFusionAll", {false, false, true, false, false, false}},
    // Buttons keep their own rules and ignore the menu lock.
    {"BtnReinforce", {false, true, false, false, true, true}},
    {"BtnRedim", {false, true, true, false, true, true}},
    {"BtnText", {false, true, true, true, true, true}},
};

TEST_F(MenuStateTest, EveryItemFollowsItsRuleOverDocumentStates) {
  TMainForm* F = MakeShownForm();
  QWidget DialogForm;
  for (int State = NoImage; State <= DialogRegistered; ++State) {
    while (!F->Documents().empty()) F->FermerImage(F->Documents().back(), true);
    F->SetDialogueForm(nullptr);
    if (State != NoImage) {
      TNewImgForm* D = Open(64, 48);
      ASSERT_NE(D, nullptr);
      TMyImageLayered* Img = F->Image();
      if (State == TextLayerCurrent) {
        auto* L = new TLayerItem;
        L->LayerType = TLayerType::ltData;
        L->SetData(new TTextData);
        Img->Layers()->Add(L);
        Img->SetLayerIndex(1);
      }
      if (State == LockedLayer) Img->Layers()->GetItem(0)->Locked = true;
      if (State == SelectionPresent) {
        D->Sel->SetBmpSelRect(TRect(4, 4, 20, 20));
        D->Sel->setVisible(true);
        D->UneSelection = true;
      }
      if (State == DialogRegistered) F->SetDialogueForm(&DialogForm);
    }
    F->UpdateMenuStates();
    for (const TItemExpect& E : ItemExpects) {
      QAction* A = F->MenuItem(E.Name);
      ASSERT_NE(A, nullptr) << E.Name;
      EXPECT_EQ(A->isEnabled(), E.Enabled[State]) << E.Name << " in state " << State;
    }
  }
  F->SetDialogueForm(nullptr);
}

TEST_F(MenuStateTest, AShortcutOrATriggerNeverRunsACommandItsRuleRefuses) {
  TMainForm* F = MakeShownForm();
  TNewImgForm* D = Open(64, 48);
  ASSERT_NE(D, nullptr);
  QAction* Clear = F->MenuItem("MenuEditionEffacer");
  ASSERT_FALSE(Clear->shortcut().isEmpty());
  const auto Steps = [&] { return F->ListeUndo()->Count(); };
  const int Before = Steps();
  // No selection: the item is disabled, its key does nothing, and even the signal itself
  // (a stale state) is refused.
  F->UpdateMenuStates();
  EXPECT_FALSE(Clear->isEnabled());
  QTest::keyClick(D->View->viewport(), Qt::Key_Delete);
  emit Clear->triggered();
  EXPECT_EQ(Steps(), Before);
  // A locked background: the selection is there but the layer cannot be edited.
  D->Sel->SetBmpSelRect(TRect(4, 4, 20, 20));
  D->Sel->setVisible(true);
  D->UneSelection = true;
  F->Image()->Layers()->GetItem(0)->Locked = true;
  emit Clear->triggered();
  EXPECT_EQ(Steps(), Before);
  // Unlocked: the same signal runs the command, which leaves its undo step.
  F->Image()->Layers()->GetItem(0)->Locked = false;
  F->UpdateMenuStates();
  EXPECT_TRUE(Clear->isEnabled());
  emit Clear->triggered();
  EXPECT_EQ(Steps(), Before + 1);
}

TEST_F(MenuStateTest, BindCommandOffersAnItemAndItsButtons) {
  TMainForm* F = MakeShownForm();
  Open(32, 32);
  // A bound item stays disabled with its button while its rule refuses (no program to
  // scan with), and neither runs; once the rule allows, both run the command bound to the
  // item, each with itself as Sender.
  QAction* Scan = F->MenuItem("MenuTwainNumeriser");
  QAction* ScanButton = F->MenuItem("BtnTwain");
  QObject* RunBy = nullptr;
  F->BindCommand("MenuTwainNumeriser", [&](QObject* Sender) { RunBy = Sender; });
  EXPECT_TRUE(F->CommandBound("MenuTwainNumeriser"));
  ASSERT_TRUE(MainSettings.TwainSoft.isEmpty());
  EXPECT_FALSE(Scan->isEnabled()) << "no scan program";
  EXPECT_FALSE(ScanButton->isEnabled());
  emit ScanButton->triggered();
  EXPECT_EQ(RunBy, nullptr);
  const QString Scanner = Dir.filePath(QStringLiteral("scanner"));
  ASSERT_TRUE(PutProgram(Scanner, "#!/bin/sh\n"));
  F->SetScanProgram(Scanner);
  EXPECT_TRUE(Scan->isEnabled());
  EXPECT_TRUE(ScanButton->isEnabled());
  ScanButton->trigger();
  EXPECT_EQ(RunBy, ScanButton);
  Scan->trigger();
  EXPECT_EQ(RunBy, Scan);
  // An item bound again runs the new command, from the item and its button.
  QAction* Item = F->MenuItem("MenuVeilcraft");
  QAction* Button = F->MenuItem("BtnVeilcraft");
  F->BindCommand("MenuVeilcraft", [&](QObject* Sender) { RunBy = Sender; });
  EXPECT_TRUE(F->CommandBound("MenuVeilcraft"));
  EXPECT_TRUE(Item->isEnabled());
  EXPECT_TRUE(Button->isEnabled());
  Button->trigger();
  EXPECT_EQ(RunBy, Button);
  Item->trigger();
  EXPECT_EQ(RunBy, Item);
  // The rule still rules: on a hidden layer neither runs.
  RunBy = nullptr;
  F->Image()->Layers()->GetItem(0)->Visible = false;
  F->UpdateMenuStates();
  EXPECT_FALSE(Item->isEnabled());
  emit Button->triggered();
  EXPECT_EQ(RunBy, nullptr);
}

TEST_F(MenuStateTest, UndoCaptionsAndClipboardWatch) {
  TMainForm* F = MakeShownForm();
  Open(32, 32);
  QAction* Undo = F->MenuItem("MenuEditionUndo");
  EXPECT_FALSE(Undo->isEnabled());
  EXPECT_EQ(Undo->text(), GetTrMnuUndo);
  F->PreparerUndo(TModifInfo::miFiltre, QStringLiteral("Flou"));
  F->MajMenus();
  EXPECT_TRUE(Undo->isEnabled());
  EXPECT_EQ(Undo->text(), GetTrMnuUndo + QStringLiteral(" Flou"));
  EXPECT_TRUE(F->MenuItem("BtnUndo")->isEnabled());

  QClipboard* Clip = QGuiApplication::clipboard();
  Clip->clear();
  QCoreApplication::processEvents();
  EXPECT_FALSE(F->ComputeMenuState().ClipboardImage);
  EXPECT_FALSE(F->CollagePossible(false));
  QImage Picture(4, 4, QImage::Format_RGB32);
  Picture.fill(Qt::blue);
  Clip->setImage(Picture);
  QCoreApplication::processEvents();
  EXPECT_TRUE(F->ComputeMenuState().ClipboardImage);
  EXPECT_TRUE(F->CollagePossible(true));
  Clip->clear();
  QCoreApplication::processEvents();
  EXPECT_FALSE(F->CollagePossible(false));
}

// The three options of the selection frame tick as the frame says when the Selection
// menu opens, whichever way the frame changed; with no image they read unticked.
TEST_F(MenuStateTest, TheSelectionFrameOptionsTickWithTheFrame) {
  TMainForm* F = MakeShownForm();
  struct TOption {
    const char* Item;
    std::function<bool(const TSelectionControl*)> State;
    std::function<void(TSelectionControl*, bool)> Set;
  };
  const TOption Options[] = {
      {"MenuSelReperes", [](const TSelectionControl* S) { return S->ShowBounds(); },
       [](TSelectionControl* S, bool V) { S->SetShowBounds(V); }},
      {"MenuSelAnimer", [](const TSelectionControl* S) { return S->Animated(); },
       [](TSelectionControl* S, bool V) { S->SetAnimated(V); }},
      {"MenuSelRatio", [](const TSelectionControl* S) { return S->AspectRatio; },
       [](TSelectionControl* S, bool V) { S->AspectRatio = V; }}};
  F->UpdateMenuStates();
  for (const TOption& O : Options) {
    QAction* A = F->MenuItem(O.Item);
    ASSERT_NE(A, nullptr) << O.Item;
    EXPECT_TRUE(A->isCheckable()) << O.Item;
    EXPECT_FALSE(A->isChecked()) << O.Item << " with no image";
  }
  Open(40, 30);
  TSelectionControl* S = F->Sel();
  ASSERT_NE(S, nullptr);
  for (const TOption& O : Options) {
    SCOPED_TRACE(O.Item);
    QAction* A = F->MenuItem(O.Item);
    for (const bool V : {true, false, true}) {
      O.Set(S, V);
      F->UpdateMenuStates();
      EXPECT_EQ(A->isChecked(), V);
    }
    // The item itself turns the option over, and its tick follows.
    ASSERT_TRUE(A->isEnabled());
    A->trigger();
    EXPECT_FALSE(O.State(S));
    F->UpdateMenuStates();
    EXPECT_FALSE(A->isChecked());
    A->trigger();
    EXPECT_TRUE(O.State(S));
    F->UpdateMenuStates();
    EXPECT_TRUE(A->isChecked());
    O.Set(S, false);
  }
}

}  // namespace

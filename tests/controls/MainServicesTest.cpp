// The main window's narrow service interface: menu titles, the busy and nested-dialog
// guards, the Repeat record, and the fake that tests of commands and dialogs use.
#include <gtest/gtest.h>

#include <QAction>
#include <stdexcept>

#include "support/FakeMainServices.h"
#include "support/BitmapTest.h"

namespace {

using namespace gwtest;

TEST(MainServices, TitreMenuCleansTheCaption) {
  struct Case {
    const char* Caption;
    const char* Title;
  } Cases[] = {
      {"&Flou...", "Flou"},
      {"Options :", "Options"},
      {"  &Netteté  ", "Netteté"},
      {"Rouge && vert", "Rouge & vert"},
      {"Texte...:", "Texte..."},
  };
  for (const Case& C : Cases) {
    QAction A(QString::fromUtf8(C.Caption));
    EXPECT_EQ(TMainServices::TitreMenu(&A), QString::fromUtf8(C.Title)) << C.Caption;
  }
  EXPECT_EQ(TMainServices::TitreMenu(nullptr), QString());
}

TEST(MainServices, GuardsCloseTheirBracketsOnFailure) {
  TFakeMainServices Fake;
  try {
    TActionGuard Busy(MainServices());
    TDialogueGuard Nested(MainServices());
    EXPECT_EQ(Fake.Busy, 1);
    EXPECT_EQ(Fake.DialogueEnCours(), 1);
    throw std::runtime_error("command failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(Fake.Busy, 0);
  EXPECT_EQ(Fake.DialogueEnCours(), 0);
  EXPECT_EQ(Fake.StatusText, QStringLiteral("Prêt"));
  // Without services the guards do nothing.
  SetMainServices(nullptr);
  { TActionGuard Busy(MainServices()); }
  EXPECT_EQ(Fake.Busy, 0);
}

TEST(MainServices, FakeInstallsAndRemovesItself) {
  EXPECT_EQ(MainServices(), nullptr);
  {
    TFakeMainServices Fake;
    EXPECT_EQ(MainServices(), &Fake);
    TFakeMainServices Second(nullptr, false);
    EXPECT_EQ(MainServices(), &Fake);
  }
  EXPECT_EQ(MainServices(), nullptr);
}

TEST(MainServices, FakeWithoutImageServesNothing) {
  TFakeMainServices Fake;
  EXPECT_FALSE(Fake.UneImage());
  EXPECT_EQ(Fake.Document(), nullptr);
  EXPECT_EQ(Fake.NomFichier(), QString());
  EXPECT_TRUE(Fake.LaSelection().IsEmpty());
}

// A 6 x 4 background and a 3 x 2 layer at (2, 1), the layer current.
struct TwoLayers {
  TMyImageLayered Doc;
  TwoLayers() {
    auto Bkg = SolidBitmap(6, 4, 0x102030);
    Doc.AddBackground(Bkg.get(), nullptr, QStringLiteral("#0"));
    auto L = SolidBitmap(3, 2, 0x405060);
    Doc.AddLayer(L.get(), nullptr, TPoint(2, 1), 100, QStringLiteral("#1"));
  }
};

TEST(MainServices, FakeSelectionIsInLayerCoordinates) {
  TwoLayers T;
  TFakeMainServices Fake(&T.Doc);
  EXPECT_EQ(Fake.LaSelection(), TRect(0, 0, 3, 2));
  Fake.SelectionVisible = true;
  Fake.Selection = TRect(3, 2, 5, 4);
  EXPECT_EQ(Fake.LaSelection(), TRect(1, 1, 3, 3));
  Fake.SelectionInverted = true;
  EXPECT_EQ(Fake.LaSelection(), TRect(-2, -1, 4, 3));
}

TEST(MainServices, FakeSnapshotsAndRestores) {
  TwoLayers T;
  TFakeMainServices Fake(&T.Doc);
  const auto Before = Copy(*Fake.Document()->Bitmap());
  Fake.PreparerUndo(TModifInfo::miFiltreBM, QStringLiteral("Flou"));
  EXPECT_TRUE(SameBitmaps(*Before, *Fake.BmpUndo()));
  EXPECT_TRUE(Fake.MaskUndo()->Empty()) << "a layer without alpha keeps no mask snapshot";
  SetBitmapPixel(*Fake.Document()->Bitmap(), 1, 1, 0xFFFFFF);
  Fake.RestaureBitmap();
  EXPECT_TRUE(SameBitmaps(*Before, *Fake.Document()->Bitmap()));

  LastFilter.Event = [](QObject*) {};
  SetBitmapPixel(*Fake.Document()->Bitmap(), 0, 0, 0xFFFFFF);
  Fake.AnnulerFiltre(true);
  EXPECT_TRUE(SameBitmaps(*Before, *Fake.Document()->Bitmap()));
  EXPECT_FALSE(LastFilter.Event);
  EXPECT_TRUE(Fake.BmpUndo()->Empty());
  EXPECT_TRUE(Fake.Steps().isEmpty()) << "the cancelled step is gone";
  EXPECT_EQ(Fake.Calls, (QStringList{"PreparerUndo 9 Flou", "RestaureBitmap", "AnnulerFiltre 1"}));
}

TEST(MainServices, DernierFiltreRemembersTheCommand) {
  TwoLayers T;
  TFakeMainServices Fake(&T.Doc);
  QAction Item(QStringLiteral("&Flou..."));
  int Runs = 0;
  QObject* Seen = nullptr;
  Fake.DernierFiltre(TMainServices::TitreMenu(&Item), &Item,
                     [&](QObject* Sender) {
                       ++Runs;
                       Seen = Sender;
                     },
                     1);
  EXPECT_EQ(LastFilter.Caption, QStringLiteral("Flou"));
  EXPECT_EQ(LastFilter.Flag, 1);
  ASSERT_TRUE(LastFilter.Event);
  LastFilter.Event(LastFilter.Sender);
  EXPECT_EQ(Runs, 1);
  EXPECT_EQ(Seen, &Item);
  ResetLastFilter();
  EXPECT_FALSE(LastFilter.Event);
  EXPECT_EQ(LastFilter.Sender, nullptr);
}

}  // namespace

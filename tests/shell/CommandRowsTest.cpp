// The commands the table opens with a check or a place of their own, in the real main
// window from their items: the Layer menu's alpha-mask dialogs, the tint variation, the
// Image menu's transparent colour, the colour modes and the flips and turns. Each opens
// its dialog (or runs its record) over an undo step of its record's kind titled as its
// menu titles it, or is refused with the warning it always gave: a mask command when
// the selection holds no pixel of the layer, a flip of every layer over a text layer,
// the indexed colours on several layers or with a key colour the user keeps.
#include <QAction>
#include <QApplication>

#include "ShellFixture.h"
#include "commands/CommandRegistry.h"
#include "commands/GeometryCommands.h"
#include "commands/LayerMaskCommands.h"
#include "commands/RunOnDocument.h"
#include "controls/DlgEx.h"
#include "controls/DlgMain.h"
#include "document/MyGraphic.h"
#include "document/TxtData.h"
#include "document/Undo.h"
#include "dialogs/selection/SelParams.h"
#include "texts/TextStore.h"
#include "shell/CommandOpening.h"
#include "support/BitmapTest.h"

namespace {

using namespace gwtest;

// What the image holds besides its 40 x 30 background.
enum class TSetup { Background, MaskedLayer, TextLayer };

class CommandRows : public DialogShellTest {
 protected:
  std::unique_ptr<TBitmap> LayerPic, LayerMask;

  // The image of Setup: a 30 x 20 layer at (5, 5) with a half-transparent mask, current,
  // or a text layer above it (the background current).
  void MakePicture(TSetup Setup) {
    MakeForm();
    CatchMessageBoxes();
    OpenImage(40, 30);
    Form->LeFond()->Assign(TestPicture(40, 30, 4).get());
    if (Setup == TSetup::Background) return;
    LayerPic = TestPicture(30, 20, 6);
    LayerMask = MakeBitmap(30, 20, [](int x, int) { return x < 15 ? clBlack : TColor(RGB(128, 128, 128)); });
    Form->Image()->AddLayer(LayerPic.get(), LayerMask.get(), TPoint(5, 5), 100, QStringLiteral("#1"));
    Form->Image()->SetLayerIndex(1);
    if (Setup != TSetup::TextLayer) return;
    auto* T = new TTextData;
    T->Initialized = true;
    T->TextFont = QStringLiteral("DejaVu Sans");
    T->TextSize = 10;
    T->Lines = QStringList{QStringLiteral("Ab")};
    const int Index = Form->Image()->AddLayerData(T, QStringLiteral("#2"));
    RenderTextLayer(Form->Image()->Layers()->GetItem(Index));
    Form->Image()->SetLayerIndex(0);
  }
  void ShowSelection(const TRect& R) {
    TNewImgForm* D = Form->EnfantActif();
    D->Sel->SetBmpSelRect(R);
    D->Sel->setVisible(true);
    D->UneSelection = true;
  }
  // The item triggered as the user would: enabled by its rule, then run.
  void Trigger(const char* Name) {
    Form->MajMenus();
    QAction* A = Item(Name);
    ASSERT_NE(A, nullptr);
    ASSERT_TRUE(A->isEnabled()) << Name;
    A->trigger();
  }
  // The dialog shown: the one working on the image, else a modal one.
  QString DialogClass() const {
    QWidget* D = Form->DialogueForm();
    for (QWidget* W : QApplication::topLevelWidgets())
      if (!D && W->isVisible() && qobject_cast<TMainDialogForm*>(W)) D = W;
    return D ? QString::fromLatin1(D->metaObject()->className()) : QString();
  }
};

struct TOpenCase {
  const char* Item;
  TSetup Setup;
  // The class of the dialog that shows; nullptr for a command that runs at once.
  const char* Dialog;
  // The undo step made as it opens or runs (none for a dialog that makes its own on OK).
  bool Step;
  TModifInfo Kind;
  const char* Title;
  // A selection shown over the layer stays shown (a dialog inside the selection; a step
  // of the whole image hides it).
  bool SelectionKept;
};

const TOpenCase OpenCases[] = {
    {"MenuCalqueBordProgressif", TSetup::MaskedLayer, "TAlphaProgContour", true, TModifInfo::miFiltreMask, "Effet de bord", false},
    {"MenuCalqueBordDispersion", TSetup::MaskedLayer, "TAlphaDispContour", true, TModifInfo::miFiltreMask, "Effet de bord", false},
    {"MenuCalqueCouleurTrans", TSetup::MaskedLayer, "TAlphaColorForm", true, TModifInfo::miFiltreMask, "Couleur de transparence", false},
    {"MenuCalqueOpacite", TSetup::MaskedLayer, "TAlphaOpacity", true, TModifInfo::miFiltreMask, "Opacité", true},
    {"MenuCalqueDegrade1", TSetup::MaskedLayer, "TAlphaGradientForm", true, TModifInfo::miFiltreMask, "Dégradé transparent", true},
    {"MenuFiltreVariante", TSetup::Background, "TVarianteForm", false, TModifInfo::miFiltre, "", true},
    {"MenuImageCouleurTrans", TSetup::Background, "TCouleurTransForm", true, TModifInfo::miBkgAll, "Couleur de transparence", false},
    {"MenuModeIndex", TSetup::Background, "TIndexForm", true, TModifInfo::miBkgAll, "Couleurs indexées", false},
    {"MenuImageRedim", TSetup::Background, "TRedimForm", false, TModifInfo::miBkgAll, "", false},
    {"MenuModeRGBA", TSetup::Background, nullptr, true, TModifInfo::miBkgAll, "RVBA (couche Alpha)", true},
    {"MenuImageSymHoriz1", TSetup::Background, nullptr, true, TModifInfo::miBkgAll, "Symétrie verticale", true},
    {"MenuImageSymVerti2", TSetup::MaskedLayer, nullptr, true, TModifInfo::miBkgAll, "Symétrie horizontale", true},
    // Turning every layer keeps text layers as they are turned: no warning.
    {"MenuImageRot90_2", TSetup::TextLayer, nullptr, true, TModifInfo::miBkgAll, "Rotation 90° horaire", true},
    // The window's own dialogs, which run no record.
    {"MenuSelParams", TSetup::Background, "TSelParamsForm", false, TModifInfo::miFiltre, "", true},
    {"MenuCalqueParams", TSetup::MaskedLayer, "TSelParamsForm", false, TModifInfo::miFiltre, "", false},
    {"MenuCalqueVierge", TSetup::Background, "TSelParamsForm", false, TModifInfo::miFiltre, "", true},
    {"MenuSelFrange", TSetup::Background, "TFrangeForm", false, TModifInfo::miFiltre, "", true},
    {"MenuImageMaskTransp", TSetup::Background, "TMaskCoulForm", true, TModifInfo::miBkgAll, "Masque de transparence", false},
    {"MenuEditionContourRempl", TSetup::MaskedLayer, "TCRForm", true, TModifInfo::miFiltreBM_D, "Contour et remplissage", true},
    {"MenuCalqueExporter", TSetup::MaskedLayer, "TExportLayerForm", false, TModifInfo::miFiltre, "", false},
    {"MenuCalqueTransformParams", TSetup::MaskedLayer, "TRotSelForm", true, TModifInfo::miLayerAll, "Transformation paramétrée", false},
    // A new layer's options make its step when confirmed.
    {"MenuCalqueCouleur", TSetup::Background, "TOpCalqueForm", false, TModifInfo::miFiltre, "", true},
    {"MenuCalqueReglage", TSetup::MaskedLayer, "TOpCalqueForm", false, TModifInfo::miFiltre, "", true},
};

class OpenedRows : public CommandRows, public ::testing::WithParamInterface<TOpenCase> {};

TEST_P(OpenedRows, OpenOverAStepOfTheRecordsKindTitledByTheMenu) {
  const TOpenCase& C = GetParam();
  MakePicture(C.Setup);
  ShowSelection(TRect(8, 8, 20, 20));
  Trigger(C.Item);
  EXPECT_TRUE(Messages.isEmpty()) << Messages.value(0).toStdString();
  EXPECT_EQ(DialogClass(), QString::fromLatin1(C.Dialog ? C.Dialog : ""));
  ASSERT_EQ(Steps(), C.Step ? 1 : 0);
  if (C.Step) {
    EXPECT_EQ(Form->ListeUndo()->CurrentUndo()->ModifKind(), int(C.Kind));
    EXPECT_EQ(Form->ListeUndo()->CurrentUndo()->Caption(), QString::fromUtf8(C.Title));
  }
  if (C.Dialog) {
    EXPECT_EQ(Form->SelVisible(), C.SelectionKept);
  }
  // The manual parameters dialog serves three items, told apart by its flag.
  if (auto* Params = qobject_cast<TSelParamsForm*>(Form->DialogueForm())) {
    EXPECT_EQ(Params->Flag, qstrcmp(C.Item, "MenuSelParams") == 0 ? 0 : qstrcmp(C.Item, "MenuCalqueParams") == 0 ? 1 : 2);
  }
}

INSTANTIATE_TEST_SUITE_P(Items, OpenedRows, ::testing::ValuesIn(OpenCases),
                         [](const auto& Info) { return std::string(Info.param.Item); });

struct TRefusalCase {
  const char* Item;
  TSetup Setup;
  TRect Selection;
  // The warning shown; nullptr for a command refused without one.
  const QString* Warning;
};

const TRefusalCase RefusalCases[] = {
    // A selection beside the layer holds none of its pixels.
    {"MenuCalqueOpacite", TSetup::MaskedLayer, TRect(36, 26, 39, 29), &GetTrDlgGlb5},
    {"MenuCalqueDegrade1", TSetup::MaskedLayer, TRect(36, 26, 39, 29), &GetTrDlgGlb5},
    {"MenuImageSymHoriz2", TSetup::TextLayer, TRect(), &GetTrDlgLayer2},
    {"MenuImageSymVerti2", TSetup::TextLayer, TRect(), &GetTrDlgLayer2},
    {"MenuModeIndex", TSetup::MaskedLayer, TRect(), &GetTrDlgLayer1},
    {"MenuImageMaskTransp", TSetup::MaskedLayer, TRect(), &GetTrDlgLayer1},
    {"MenuEditionContourRempl", TSetup::MaskedLayer, TRect(36, 26, 39, 29), &GetTrDlgGlb5},
    // The layer's parameters are not the background's; a fringe needs a selection.
    {"MenuCalqueParams", TSetup::Background, TRect(), nullptr},
    {"MenuSelFrange", TSetup::Background, TRect(), nullptr},
};

class RefusedRows : public CommandRows, public ::testing::WithParamInterface<TRefusalCase> {};

TEST_P(RefusedRows, WarnAndMakeNothing) {
  const TRefusalCase& C = GetParam();
  MakePicture(C.Setup);
  if (!C.Selection.IsEmpty()) ShowSelection(C.Selection);
  const auto Before = Copy(*Form->LeFond());
  const QAction* A = Item(C.Item);
  ASSERT_NE(A, nullptr);
  Form->MajMenus();
  // A command its rule already refuses is refused by its road too.
  if (A->isEnabled()) Trigger(C.Item);
  else OpenCommand(Form.get(), QString::fromLatin1(C.Item), nullptr);
  ASSERT_EQ(Messages.size(), C.Warning ? 1 : 0);
  if (C.Warning) {
    EXPECT_EQ(Messages[0], *C.Warning);
  }
  EXPECT_EQ(Form->DialogueForm(), nullptr);
  EXPECT_EQ(Steps(), 0);
  EXPECT_TRUE(SameBitmaps(*Before, *Form->LeFond()));
}

INSTANTIATE_TEST_SUITE_P(Items, RefusedRows, ::testing::ValuesIn(RefusalCases),
                         [](const auto& Info) { return std::string(Info.param.Item); });

// "Couleurs indexées..." over a background with a key colour asks first: kept, nothing
// opens; given up, the dialog opens and the key colour goes after the step is made.
TEST_F(CommandRows, IndexedColoursAskBeforeDroppingTheKeyColour) {
  MakePicture(TSetup::Background);
  Form->LeFond()->SetTransparentColor(PixelAt(*Form->LeFond(), 0, 0));
  Form->LeFond()->Transparent = true;
  Answer = mrNo;
  Trigger("MenuModeIndex");
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_EQ(Messages[0], GetTrDlgMain13);
  EXPECT_EQ(Form->DialogueForm(), nullptr);
  EXPECT_EQ(Steps(), 0);
  EXPECT_TRUE(Form->LeFond()->Transparent);
  Answer = mrYes;
  Trigger("MenuModeIndex");
  EXPECT_EQ(DialogClass(), QStringLiteral("TIndexForm"));
  EXPECT_EQ(Steps(), 1);
  EXPECT_FALSE(Form->LeFond()->Transparent);
}

// The Image menu's transparent colour from its item works on the background, made
// current; its name finds that command, not the Layer menu's of the same caption.
TEST_F(CommandRows, ImageTransparentColourIsTheImagesCommand) {
  EXPECT_EQ(FindCommand(u"MenuImageCouleurTrans"), &KeyColourCommand);
  EXPECT_EQ(FindCommand(u"MenuCalqueCouleurTrans"), &AlphaColorRecord);
  // Without a window, the record keys the background's pixels near the colour.
  TMyImageLayered Img;
  auto Pic = MakeBitmap(6, 4, [](int x, int) { return x < 2 ? TColor(RGB(200, 10, 10)) : TColor(RGB(10, 10, 200)); });
  Img.AddBackground(Pic.get(), nullptr, QStringLiteral("#0"));
  TCommandValues V(KeyColourCommand.Params);
  V.Set("Color", int(RGB(202, 12, 12)));
  V.Set("Tolerance", 5);
  ASSERT_TRUE(RunOnDocument(KeyColourCommand, V, Img));
  const TBitmap* B = Img.Layers()->GetItem(0)->Bitmap();
  EXPECT_TRUE(B->Transparent);
  EXPECT_EQ(B->TransparentColor(), TColor(RGB(202, 12, 12)));
  EXPECT_EQ(PixelAt(*B, 0, 0), TColor(RGB(202, 12, 12)));
  EXPECT_EQ(PixelAt(*B, 5, 3), TColor(RGB(10, 10, 200)));
}

}  // namespace

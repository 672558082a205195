// The text dialog: its controls against a text's description, new and edited text layers
// through the main window's services, Cancel, empty texts, the effect boxes' coupling and
// the stored values.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include "controls/GlyphButtons.h"
#include "controls/SpeedButton.h"
#include "controls/ColorEditor.h"
#include "controls/CompUtils.h"
#include "controls/DlgMain.h"
#include "controls/MyMsgDlg.h"
#include "controls/Preferences.h"
#include "controls/SmpPanel.h"
#include "controls/Spin2.h"
#include "dialogs/text/Text.h"
#include "platform/FontUtils.h"
#include "document/TxtData.h"
#include "support/BitmapTest.h"
#include "support/FakeDialogContext.h"
#include "support/FakeMainServices.h"

namespace {

using gwtest::SameBitmaps;

// Checks a text dialog by comparing three forms of the same text: its description, the controls,
// and the layer rendered from it. DataToControls and ControlsToData carry values between the first
// two, and Rendered makes a separate layer whose pixels serve as the expected picture. OpenNew and
// OpenEdit choose between adding a layer and changing one. OK then works through the fake main
// window, whose recorded calls and last undo step are examined. One dialog is made in SetUp and
// reopened within a test, so stored values can be told from values merely left in the controls.
// The tests need this font to be installed.
const QString kFont = QStringLiteral("DejaVu Sans");

// A text description with every field the dialog edits set to something apart from the
// dialog's defaults.
TTextData SampleData() {
  TTextData D;
  D.TextFont = kFont;
  D.TextSize = 30;
  D.TextColor = 0x123456;
  D.TextAlign = 1;
  D.SpacingX = -7;
  D.TextStyle = TFontStyle::fsBold | TFontStyle::fsUnderline;
  D.TextAngle = -45;
  D.SpacingY = 12;
  D.AntialiasFont = false;
  D.Border = true;
  D.Opacity = 65;
  D.Shadow = true;
  D.ShadowColor = 0x00FF00;
  D.ShadowDX = -3;
  D.ShadowDY = 11;
  D.ShadowOpacity = 40;
  // This radius survives a round trip only with the lstBlur style, since the dialog always stores
  // 4 for diffusion. A case that changes the style must change the radius with it.
  D.ShadowBlur = 9;
  D.ShadowStyle = TLayerShadowStyle::lstBlur;
  D.BorderColor = 0x0000FF;
  D.Blur = 2;
  // Inversion and bevel stay off here because the dialog clears the border for either of them, and
  // the shadow too for inversion. With one of them on, the fields above could not come back
  // unchanged.
  D.Invert = false;
  D.Txt3D = false;
  D.UseBrush = true;
  D.Brush = QStringLiteral("/tmp/motif.png");
  D.Lines = {QStringLiteral("Glim"), QStringLiteral("mer work")};
  return D;
}

// The fields the dialog edits (not the ones it leaves alone).
void ExpectSameEdited(const TTextData& E, const TTextData& A) {
  // A field that the dialog learns to edit has to be added here and in SampleData, or the round
  // trip would not notice its loss. FontType is absent because it depends on the installed font
  // list, so the round trip test compares it separately.
  EXPECT_EQ(A.TextFont, E.TextFont);
  EXPECT_EQ(A.TextSize, E.TextSize);
  EXPECT_EQ(A.TextColor, E.TextColor);
  EXPECT_EQ(A.TextAlign, E.TextAlign);
  EXPECT_EQ(A.SpacingX, E.SpacingX);
  EXPECT_EQ(A.TextStyle, E.TextStyle);
  EXPECT_EQ(A.TextAngle, E.TextAngle);
  EXPECT_EQ(A.SpacingY, E.SpacingY);
  EXPECT_EQ(A.AntialiasFont, E.AntialiasFont);
  EXPECT_EQ(A.Border, E.Border);
  EXPECT_EQ(A.Opacity, E.Opacity);
  EXPECT_EQ(A.Shadow, E.Shadow);
  EXPECT_EQ(A.ShadowColor, E.ShadowColor);
  EXPECT_EQ(A.ShadowDX, E.ShadowDX);
  EXPECT_EQ(A.ShadowDY, E.ShadowDY);
  EXPECT_EQ(A.ShadowOpacity, E.ShadowOpacity);
  EXPECT_EQ(A.ShadowBlur, E.ShadowBlur);
  EXPECT_EQ(A.ShadowStyle, E.ShadowStyle);
  EXPECT_EQ(A.BorderColor, E.BorderColor);
  EXPECT_EQ(A.Blur, E.Blur);
  EXPECT_EQ(A.Invert, E.Invert);
  EXPECT_EQ(A.Txt3D, E.Txt3D);
  EXPECT_EQ(A.UseBrush, E.UseBrush);
  EXPECT_EQ(A.Brush, E.Brush);
  EXPECT_EQ(A.Lines, E.Lines);
}

// What the renderer makes of D on a layer of its own.
std::unique_ptr<TLayerItem> Rendered(const TTextData& D) {
  auto Item = std::make_unique<TLayerItem>();
  Item->LayerType = TLayerType::ltData;
  // The item gets a description of its own, filled from D, so rendering cannot alter the caller's
  // values.
  auto* Copy = new TTextData;
  Copy->Assign(&D);
  Item->SetData(Copy);
  RenderTextLayer(Item.get());
  return Item;
}

TTextForm* Form = nullptr;

class TextDialog : public ::testing::Test {
 protected:
  QTemporaryDir Dir;
  TMyImageLayered Doc;
  std::unique_ptr<TFakeMainServices> Fake;
  QStringList Messages;

  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    // The hooks are reset before and after each test, so that neither an earlier test nor this one
    // leaves its own behind.
    ResetTextDataHooks();
    // The settings file is named before the dialog is created and lies in a temporary folder.
    // Stored values therefore start empty in each test and never touch the user's own.
    SetDialogsIniName(Dir.filePath(QStringLiteral("Glimmerwork.ini")));
    MainSettings.DialogParams = true;
    auto Bkg = gwtest::SolidBitmap(160, 120, clWhite);
    Doc.AddBackground(Bkg.get(), nullptr, QStringLiteral("#0"));
    Fake = std::make_unique<TFakeMainServices>(&Doc);
    MsgDlgBeforeShow = [this](QDialog* Box) {
      // Boxes of another type are closed as well but add nothing to Messages.
      if (auto* M = dynamic_cast<TMsgDlgForm*>(Box)) Messages << M->LblMsg->text();
      // The zero timer fires once the box's event loop runs. A box is thus answered with OK by
      // itself, and a test that triggers one does not hang.
      QTimer::singleShot(0, Box, [Box] { Box->done(mrOk); });
    };
    CreateFormOnce(Form);
    // findText gives -1 for a missing family. Stopping here names the cause, where the tests would
    // otherwise fail one by one on wrong fonts.
    ASSERT_GE(Form->CmbPolices->findText(kFont), 0) << "the tests need the font " << kFont.toStdString();
  }

  void TearDown() override {
    // The dialog goes before the fake main window, because the context it was given was made from
    // that fake.
    DestroyOwnedForms();
    Fake.reset();
    // The hook captures this fixture, so it must not stay set once the fixture is gone.
    MsgDlgBeforeShow = nullptr;
    ResetMainSettings();
    DialogsIniFile.clear();
    ResetTextDataHooks();
  }

  // As the text command: a new text going to the whole image.
  void OpenNew() {
    Form->Nouveau = true;
    // A selection equal to the whole image counts as no selection, so the new text is centred and
    // not put at a corner.
    Form->OldSel = TRect(0, 0, 160, 120);
    Form->SetContext(FakeDialogContext(*Fake));
    Form->show();
  }
  // As the layer options command on a text layer made from D.
  TLayerItem* OpenEdit(const TTextData& D) {
    auto* Data = new TTextData;
    Data->Assign(&D);
    Doc.AddLayerData(Data, QStringLiteral("Texte"));
    TLayerItem* L = Doc.CurrentLayer();
    // The layer is rendered before the dialog opens, so it already has a picture that a cancelled
    // edit must leave unchanged.
    RenderTextLayer(L);
    Form->Nouveau = false;
    Form->SetContext(FakeDialogContext(*Fake));
    Form->show();
    return L;
  }
  void Type(const QString& Text) { Form->Memo->setPlainText(Text); }
  uint16_t FontTypeOf(const QString& Family) const {
    // The type is the data stored with the family's entry in the font list, narrowed to the 16
    // bits of the FontType field.
    return uint16_t(ComboItemData(Form->CmbPolices, Form->CmbPolices->findText(Family)));
  }
};

struct TRoundTripCase {
  const char* Name;
  // Applied to a fresh SampleData, so a case states only the fields in which it differs from the
  // sample.
  std::function<void(TTextData&)> Change;
};

class TextDialogRoundTrip : public TextDialog, public ::testing::WithParamInterface<TRoundTripCase> {};

}  // namespace

TEST_P(TextDialogRoundTrip, ControlsGiveBackTheFields) {
  TTextData D = SampleData();
  // Set before Change, so that a case could still override it.
  D.FontType = FontTypeOf(kFont);
  GetParam().Change(D);
  OpenEdit(D);
  TTextData Back;
  // Back starts as a new description. A field that the controls fail to write keeps its default
  // and shows up as a difference from D.
  Form->ControlsToData(&Back);
  ExpectSameEdited(D, Back);
  EXPECT_EQ(Back.FontType, D.FontType);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, TextDialogRoundTrip,
    ::testing::Values(
        TRoundTripCase{"Sample", [](TTextData&) {}},
        TRoundTripCase{"LeftFlatShadowLightBlur",
                       [](TTextData& D) {
                         D.TextAlign = 0;
                         // A radius of 0 means the flat shadow, which the dialog gives back with
                         // lstBlur. That is the style SampleData already has, so it needs no
                         // change here.
                         D.ShadowBlur = 0;
                         D.Blur = 1;
                         D.TextStyle = TFontStyle::fsItalic | TFontStyle::fsStrikeOut;
                         D.AntialiasFont = true;
                       }},
        TRoundTripCase{"RightDiffusionNoBlur",
                       [](TTextData& D) {
                         D.TextAlign = 2;
                         // Diffusion comes back from the dialog with a radius of 4 whatever went
                         // in, so any other number here would fail the comparison.
                         D.ShadowBlur = 4;
                         D.ShadowStyle = TLayerShadowStyle::lstDiffuse;
                         D.Blur = 0;
                         D.UseBrush = false;
                         D.Brush.clear();
                       }},
        TRoundTripCase{"NegativeWithoutEffects",
                       [](TTextData& D) {
                         // The three effects must be off together with inversion, because ticking
                         // it clears and locks their boxes.
                         D.Invert = true;
                         D.Shadow = false;
                         D.Border = false;
                         D.Txt3D = false;
                         D.TextStyle = TFontStyle::fsBold | TFontStyle::fsItalic | TFontStyle::fsUnderline | TFontStyle::fsStrikeOut;
                       }},
        TRoundTripCase{"BevelWithoutBorder",
                       [](TTextData& D) {
                         // The bevel takes the border's place, so both being on could not survive
                         // the trip through the controls.
                         D.Txt3D = true;
                         D.Border = false;
                         D.TextSize = 150;
                         D.TextAngle = 180;
                       }},
        TRoundTripCase{"ProgramFolderToken",
                       [](TTextData& D) { D.Brush = QStringLiteral("%gwsdir%/Motifs/bois.png"); }}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(TextDialog, EveryPageHoldsItsControlsWhole) {
  // The pages are laid out by fixed places: the tab bar and the page frame of the style in
  // use must leave room for the lowest row (the opacity and spacings of the effects page),
  // and the buttons below the pages cover none of them.
  OpenNew();
  for (int I = 0; I < Form->Pages->count(); ++I) {
    Form->Pages->setCurrentIndex(I);
    QWidget* Page = Form->Pages->widget(I);
    // Only direct children are taken, since geometry() is relative to the parent. A nested widget
    // would be measured against the wrong origin.
    for (QWidget* W : Page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      // isHidden is true for a widget hidden itself, not for one that is unseen because its parent
      // is. Controls switched off on purpose are left out.
      if (W->isHidden()) continue;
      EXPECT_TRUE(Page->rect().contains(W->geometry()))
          << Page->objectName().toStdString() << ": " << W->objectName().toStdString() << " ends at "
          << W->geometry().bottom() << ", the page at " << Page->rect().bottom();
    }
  }
  for (QPushButton* B : {Form->BCharmap, Form->BSel, Form->BOk, Form->BAnnuler}) {
    // The character map button can be hidden, as it is when no such program is found, and then its
    // place does not matter.
    if (B->isHidden()) continue;
    EXPECT_FALSE(B->geometry().intersects(Form->Pages->geometry())) << B->objectName().toStdString();
    EXPECT_TRUE(Form->rect().contains(B->geometry())) << B->objectName().toStdString();
  }
}

TEST_F(TextDialog, StyleListFollowsTheShadowFields) {
  // The first three columns are the radius and style given and the list entry expected, the last
  // two what comes back. With radius 0 the given style is lost: diffusion goes in and lstBlur
  // comes out. A diffusion radius of 7 returns as 4.
  struct {
    int32_t Blur;
    TLayerShadowStyle Style;
    int Item;
    int32_t BlurBack;
    TLayerShadowStyle StyleBack;
  } const Cases[] = {
      {0, TLayerShadowStyle::lstDiffuse, 0, 0, TLayerShadowStyle::lstBlur},   // "Plat"
      {7, TLayerShadowStyle::lstDiffuse, 2, 4, TLayerShadowStyle::lstDiffuse},  // "Diffusion" always stores 4
      {13, TLayerShadowStyle::lstBlur, 1, 13, TLayerShadowStyle::lstBlur},    // "Lissé" with its radius
  };
  for (const auto& C : Cases) {
    TTextData D = SampleData();
    D.ShadowBlur = C.Blur;
    D.ShadowStyle = C.Style;
    // The controls are filled and read directly, without showing the dialog, so stored values have
    // no part in the result.
    Form->DataToControls(&D);
    EXPECT_EQ(Form->CmbStyle->currentIndex(), C.Item) << C.Blur;
    TTextData Back;
    Form->ControlsToData(&Back);
    EXPECT_EQ(Back.ShadowBlur, C.BlurBack) << C.Blur;
    EXPECT_EQ(Back.ShadowStyle, C.StyleBack) << C.Blur;
  }
}

// The pattern file's button: the open-file glyph beside the pattern's name, no "..." text.
TEST_F(TextDialog, PatternButtonShowsTheOpenFileGlyph) {
  auto* B = qobject_cast<TSpeedButton*>(Form->SBMotif);
  ASSERT_NE(B, nullptr);
  EXPECT_TRUE(B->text().isEmpty());
  EXPECT_EQ(B->NumGlyphs(), 2);
  // A second button set up by the same helper supplies the expected picture, so the test needs no
  // image of its own.
  TSpeedButton Reference;
  SetOpenFileButton(&Reference, nullptr);
  EXPECT_EQ(B->GlyphImage(0), Reference.GlyphImage(0));
  EXPECT_EQ(B->x(), Form->EdiMotif->x() + Form->EdiMotif->width() + 1);
  EXPECT_EQ(B->y(), Form->EdiMotif->y());
}

TEST_F(TextDialog, MissingFontSelectsTheDefaultAndIsWrittenBack) {
  TTextData D = SampleData();
  D.TextFont = QStringLiteral("No Such Family 123");
  TLayerItem* L = OpenEdit(D);
  const int Arial = Form->CmbPolices->findText(QStringLiteral("Arial"));
  // Read before OK, because this is the family that OK must write into the layer in place of the
  // missing one.
  const QString Chosen = Form->CmbPolices->currentText();
  // The result depends on the fonts of the machine: Arial where it is installed, otherwise a
  // family that passes the check for ordinary text.
  if (Arial >= 0) {
    EXPECT_EQ(Form->CmbPolices->currentIndex(), Arial);
  } else {
    // Never a mathematical or symbol family, whichever comes first in the list.
    ASSERT_GE(Form->CmbPolices->currentIndex(), 0);
    EXPECT_FALSE(Chosen.contains(QStringLiteral("math"), Qt::CaseInsensitive)) << Chosen.toStdString();
    EXPECT_TRUE(IsTextFontName(Chosen)) << Chosen.toStdString();
  }
  Type(QStringLiteral("abc"));
  Form->BOk->click();
  EXPECT_EQ(static_cast<TTextData*>(L->Data())->TextFont, Chosen);
}

// A first text, with nothing stored, starts in "Arial" or, where it is missing, in a
// family that sets ordinary text, as the reset gives it again.
TEST_F(TextDialog, ANewTextStartsInAPlainTextFamily) {
  OpenNew();
  const int Arial = Form->CmbPolices->findText(QStringLiteral("Arial"));
  const QString First = Form->CmbPolices->currentText();
  ASSERT_FALSE(First.isEmpty());
  if (Arial >= 0) {
    EXPECT_EQ(First, QStringLiteral("Arial"));
  }
  EXPECT_FALSE(First.contains(QStringLiteral("math"), Qt::CaseInsensitive)) << First.toStdString();
  // Moves the list away from the starting family so that the reset has something to undo. Where
  // the starting family is this very font, the step changes nothing and the check still holds.
  Form->CmbPolices->setCurrentIndex(Form->CmbPolices->findText(kFont));
  Form->BResetClick();
  EXPECT_EQ(Form->CmbPolices->currentText(), First);
  Form->close();
}

TEST_F(TextDialog, OkOnNewTextAddsTheRenderedLayerWithItsUndoStep) {
  OpenNew();
  // The reset brings the style boxes to their starting state. The later check that the style is
  // bold and nothing else relies on it.
  Form->BResetClick();
  Form->CmbPolices->setCurrentIndex(Form->CmbPolices->findText(kFont));
  Type(QStringLiteral("Glim\nwork"));
  Form->SETaille->SetValue(20);
  Form->ColorText->SetColor(clRed);
  Form->CBGras->setChecked(true);
  // The expected fields are read from the controls just before OK, so the comparison also covers
  // those the test did not set.
  TTextData Expected;
  Form->ControlsToData(&Expected);
  Form->BOk->click();

  EXPECT_FALSE(Form->isVisible());
  // The background and the new text. The test stops here if the layer is missing, because the
  // lines below would otherwise examine the background.
  ASSERT_EQ(Doc.Layers()->Count(), 2);
  TLayerItem* L = Doc.CurrentLayer();
  auto* Data = dynamic_cast<TTextData*>(L->Data());
  ASSERT_NE(Data, nullptr);
  ExpectSameEdited(Expected, *Data);
  EXPECT_EQ(Data->TextStyle, TFontStyle::fsBold);
  auto Want = Rendered(Expected);
  EXPECT_TRUE(SameBitmaps(*Want->Bitmap(), *L->Bitmap()));
  EXPECT_TRUE(SameBitmaps(*Want->Mask(), *L->Mask()));
  // Centred in the image.
  EXPECT_EQ(L->Pos.X, (160 - L->Bitmap()->Width()) / 2);
  EXPECT_EQ(L->Pos.Y, (120 - L->Bitmap()->Height()) / 2);
  EXPECT_EQ(Fake->LastStepKind(), TModifInfo::miCreateLayer);
  EXPECT_EQ(Fake->LastStepTitle(), QStringLiteral("Nouveau calque > Texte"));
  // Back at 0, so each start of a busy action was matched by its end.
  EXPECT_EQ(Fake->Busy, 0);
  EXPECT_EQ(Fake->Calls.front(), QStringLiteral("DebutAction"));
  // The menus are refreshed while the action is still open, and its end is the very last call.
  EXPECT_EQ(Fake->Calls.mid(Fake->Calls.size() - 2), (QStringList{"MajMenus", "FinAction"}));
  EXPECT_EQ(Form->SaveLines(), (QStringList{QStringLiteral("Glim"), QStringLiteral("work")}));
}

TEST_F(TextDialog, NewTextGoesToTheSelectionCornerInsideTheImage) {
  struct {
    TRect Sel;
    // The point -1, -1 marks a position that has to be worked out from the layer's size, which
    // depends on the font. At 150, 110 a text larger than 10 pixels either way would leave the 160
    // x 120 image, so it is moved to 160 - W, 120 - H.
    TPoint Want;
  } const Cases[] = {{TRect(10, 20, 60, 50), {10, 20}}, {TRect(150, 110, 158, 118), {-1, -1}}};
  for (const auto& C : Cases) {
    OpenNew();
    // Set after OpenNew, which puts the whole image there. The new place is still respected
    // because it is read when OK is pressed.
    Form->OldSel = C.Sel;
    Form->CmbPolices->setCurrentIndex(Form->CmbPolices->findText(kFont));
    Type(QStringLiteral("Ab"));
    Form->BOk->click();
    TLayerItem* L = Doc.CurrentLayer();
    const int W = L->Bitmap()->Width(), H = L->Bitmap()->Height();
    const TPoint Want = C.Want.X >= 0 ? C.Want : TPoint{160 - W, 120 - H};
    EXPECT_EQ(L->Pos, Want) << C.Sel.Left;
  }
}

TEST_F(TextDialog, OkOnEditRendersTheLayerAgainAsOneStep) {
  TTextData D = SampleData();
  D.Brush.clear();
  // Without the pattern the rendering does not depend on whether a file exists at the sample's
  // path.
  D.UseBrush = false;
  TLayerItem* L = OpenEdit(D);
  auto* Data = static_cast<TTextData*>(L->Data());
  // The dialog refers to the layer's own description and not to a copy. The checks after OK read
  // through the same pointer, so they see what OK wrote into it.
  EXPECT_EQ(Form->TextData(), Data);
  Type(QStringLiteral("Autre\ntexte"));
  Form->CBOmbre->setChecked(false);
  Form->TBOpacite->setValue(50);
  Fake->Calls.clear();
  Form->BOk->click();

  // Still the background and the one text, so the edit added no layer.
  EXPECT_EQ(Doc.Layers()->Count(), 2);
  EXPECT_EQ(Fake->LastStepKind(), TModifInfo::miTextData);
  EXPECT_EQ(Fake->LastStepTitle(), QStringLiteral("Texte > Options du calque"));
  EXPECT_EQ(Data->Lines, (QStringList{QStringLiteral("Autre"), QStringLiteral("texte")}));
  EXPECT_FALSE(Data->Shadow);
  EXPECT_EQ(Data->Opacity, 50);
  // The layer's new description is rendered afresh on a separate item. Equal pixels show that OK
  // drew the layer again after all fields had been written.
  auto Want = Rendered(*Data);
  EXPECT_TRUE(SameBitmaps(*Want->Bitmap(), *L->Bitmap()));
  EXPECT_TRUE(SameBitmaps(*Want->Mask(), *L->Mask()));
  EXPECT_EQ(L->Opacity, Want->Opacity);
  EXPECT_TRUE(Fake->Calls.contains(QStringLiteral("RefreshBitmap")));
  EXPECT_EQ(Fake->Busy, 0);
}

TEST_F(TextDialog, CancelLeavesTheDocumentAndTheLayerAlone) {
  TTextData D = SampleData();
  D.UseBrush = false;
  D.Brush.clear();
  TLayerItem* L = OpenEdit(D);
  // A copy is needed because a rendering would replace the pixels of the layer itself.
  auto Before = gwtest::Copy(*L->Bitmap());
  Type(QStringLiteral("changé"));
  Form->SETaille->SetValue(50);
  Fake->Calls.clear();
  Form->BAnnuler->click();
  EXPECT_FALSE(Form->isVisible());
  EXPECT_EQ(Doc.Layers()->Count(), 2);
  ExpectSameEdited(D, *static_cast<TTextData*>(L->Data()));
  EXPECT_TRUE(SameBitmaps(*Before, *L->Bitmap()));
  // Cancel must not even begin an action on the main window, so the list is expected to be empty
  // and not just free of undo steps.
  EXPECT_TRUE(Fake->Calls.isEmpty()) << Fake->Calls.join(u',').toStdString();

  // The same for a new text: the count stays at 2, the background and the text of the first part.
  OpenNew();
  Type(QStringLiteral("nouveau"));
  Form->BAnnuler->click();
  EXPECT_EQ(Doc.Layers()->Count(), 2);
}

TEST_F(TextDialog, BlankTextClosesWithoutLayerAndWithoutStoring) {
  OpenNew();
  Form->SETaille->SetValue(48);
  // Lines holding nothing but spaces or tabs count as blank, so this text is empty after trimming
  // and OK only closes the dialog.
  Type(QStringLiteral("\n   \n\t\n"));
  Form->BOk->click();
  EXPECT_FALSE(Form->isVisible());
  EXPECT_EQ(Doc.Layers()->Count(), 1);
  EXPECT_TRUE(Fake->Calls.isEmpty()) << Fake->Calls.join(u',').toStdString();
  // Tells storing from not storing. Had the blank text stored 48, the next opening would bring it
  // back over this 12.
  Form->SETaille->SetValue(12);
  OpenNew();
  EXPECT_EQ(Form->SETaille->Value(), 12);
}

TEST_F(TextDialog, TrailingBlankLinesAreDropped) {
  struct {
    const char* Text;
    // Only blank lines at the end go. A blank first line, an empty line in the middle and leading
    // spaces stay, and a text of blank lines alone becomes empty.
    const char* Kept;
  } const Cases[] = {{"abc\n\n  ", "abc"}, {"\n a\n\nb\n \n", "\n a\n\nb"}, {"x", "x"}, {" \n ", ""}};
  for (const auto& C : Cases) {
    Type(QString::fromUtf8(C.Text));
    Form->TrimMemoLines();
    EXPECT_EQ(Form->Memo->toPlainText(), QString::fromUtf8(C.Kept)) << C.Text;
  }
}

TEST_F(TextDialog, EmptyNumberIsReportedAndKeepsTheDialogOpen) {
  // Each field is emptied alone in its own opening, so each one must trigger the refusal by
  // itself. That makes four equal messages in the end.
  for (TSpinEdit2* Spin : {Form->SEAngle, Form->SEDX, Form->SEDY, Form->SETaille}) {
    OpenNew();
    Type(QStringLiteral("abc"));
    Spin->clear();
    Form->BOk->click();
    EXPECT_TRUE(Form->isVisible()) << Spin->objectName().toStdString();
    EXPECT_EQ(Doc.Layers()->Count(), 1);
    // Closes the dialog that the refusal left open, so the next field starts from a new opening.
    Form->BAnnuler->click();
  }
  EXPECT_EQ(Messages, QStringList(4, QStringLiteral("Renseignez tous les champs avant de continuer !")));
}

// "Transformer en sélection": the text's outline becomes the selection; no layer, no undo
// step, no stored values; blur and bevel play no part.
TEST_F(TextDialog, SelectionButtonMakesNoLayerAndStoresNothing) {
  OpenNew();
  Form->SETaille->SetValue(36);
  Form->CBFlou->setChecked(true);
  Type(QStringLiteral("Sel"));
  Fake->Calls.clear();
  Form->BSel->click();
  EXPECT_FALSE(Form->isVisible());
  EXPECT_TRUE(Form->Selection());
  EXPECT_EQ(Doc.Layers()->Count(), 1);
  EXPECT_EQ(Fake->Calls.filter(QStringLiteral("TextToSelection")), QStringList{QStringLiteral("TextToSelection 1")});
  EXPECT_TRUE(Fake->Calls.filter(QStringLiteral("PreparerUndo")).isEmpty());
  EXPECT_TRUE(Fake->Calls.filter(QStringLiteral("CreateTextLayer")).isEmpty());
  EXPECT_EQ(Fake->Busy, 0);
  // The reset puts the size to 12. If the button had stored 36, the opening that follows would
  // show 36 again.
  Form->BResetClick();
  OpenNew();
  // The flag of the previous opening must be cleared, or a later OK would be taken for a request
  // to select.
  EXPECT_FALSE(Form->Selection());
  EXPECT_EQ(Form->SETaille->Value(), 12) << "the values were not stored";
  // With an empty field the button is refused and the next OK makes a text again.
  Form->SEAngle->clear();
  Type(QStringLiteral("Sel"));
  Form->BSel->click();
  EXPECT_TRUE(Form->isVisible());
  // The flag stays off after the refusal, which lets the next OK add a layer as usual.
  EXPECT_FALSE(Form->Selection());
}

// Editing the same text layer again goes through the merging undo preparation.
TEST_F(TextDialog, EditsAskForTheMergingTextStep) {
  TTextData D = SampleData();
  D.Brush.clear();
  D.UseBrush = false;
  OpenEdit(D);
  Type(QStringLiteral("Encore"));
  Fake->Calls.clear();
  Form->BOk->click();
  // The filter keeps every call with that name, so the comparison demands exactly one, with the
  // step's title.
  EXPECT_EQ(Fake->Calls.filter(QStringLiteral("PrepareTextDataUndo")),
            QStringList{QStringLiteral("PrepareTextDataUndo Texte > Options du calque")});
}

TEST_F(TextDialog, StoredValuesAndLinesComeBackOnTheNextNewText) {
  OpenNew();
  Form->CmbPolices->setCurrentIndex(Form->CmbPolices->findText(kFont));
  Form->SETaille->SetValue(36);
  Form->CBItalique->setChecked(true);
  Form->SBDroite->setChecked(true);
  Form->ColorText->SetColor(0x336699);
  Form->CmbStyle->setCurrentIndex(2);
  Form->TBOpacite->setValue(70);
  Type(QStringLiteral("un\ndeux"));
  Form->BOk->click();

  // Clears the typed values out of the controls. Whatever shows after the next opening must then
  // come from the stored ones.
  Form->BResetClick();
  OpenNew();
  EXPECT_EQ(Form->CmbPolices->currentText(), kFont);
  EXPECT_EQ(Form->SETaille->Value(), 36);
  EXPECT_TRUE(Form->CBItalique->isChecked());
  EXPECT_TRUE(Form->SBDroite->isChecked());
  EXPECT_FALSE(Form->SBGauche->isChecked());
  EXPECT_EQ(Form->ColorText->Color(), TColor(0x336699));
  EXPECT_EQ(Form->CmbStyle->currentIndex(), 2);
  EXPECT_EQ(Form->TBOpacite->value(), 70);
  EXPECT_EQ(Form->LblOpacite->text(), QStringLiteral("Opacité : 70%"));
  EXPECT_EQ(Form->Memo->toPlainText(), QStringLiteral("un\ndeux"));
  EXPECT_TRUE(Form->PnlApercu->font().italic());
  // The preview follows the values loaded at opening, not only changes made by hand.
  EXPECT_EQ(Form->PnlApercu->font().pointSize(), 36);

  // After Cancel nothing new is stored.
  Form->SETaille->SetValue(72);
  // The cancelled 72 must vanish: the next opening shows the 36 of the last OK.
  Form->BAnnuler->click();
  OpenNew();
  EXPECT_EQ(Form->SETaille->Value(), 36);
}

TEST_F(TextDialog, NegativeModeClearsAndLocksTheOtherEffects) {
  OpenNew();
  // Both boxes are ticked first so that the clearing by the negative mode can be seen.
  Form->CBOmbre->setChecked(true);
  Form->CBContour->setChecked(true);
  Form->CBInverser->setChecked(true);
  for (QCheckBox* B : {Form->CBOmbre, Form->CBContour, Form->CB3D}) {
    EXPECT_FALSE(B->isChecked()) << B->objectName().toStdString();
    EXPECT_FALSE(B->isEnabled()) << B->objectName().toStdString();
  }
  Form->CBInverser->setChecked(false);
  for (QCheckBox* B : {Form->CBOmbre, Form->CBContour, Form->CB3D}) {
    // Leaving the negative mode frees the boxes but does not bring back their earlier ticks.
    EXPECT_FALSE(B->isChecked()) << B->objectName().toStdString();
    EXPECT_TRUE(B->isEnabled()) << B->objectName().toStdString();
  }
  // The bevel takes the border's place.
  Form->CBContour->setChecked(true);
  Form->CB3D->setChecked(true);
  EXPECT_FALSE(Form->CBContour->isChecked());
  EXPECT_FALSE(Form->CBContour->isEnabled());
  // The colour of the border is locked along with its box, since it has no use while the bevel is
  // on.
  EXPECT_FALSE(Form->ColorContour->isEnabled());
}

TEST_F(TextDialog, PickedColourGoesToTheControlOfThePageAndButton) {
  OpenNew();
  // With this flag set, the first colour sent is swallowed and the flag turns itself off. The
  // second call with the same colour is the one that takes effect.
  Form->IgnoreFirstClick = true;
  Form->ChangerCouleur(clRed);
  EXPECT_EQ(Form->ColorText->Color(), clBlack);
  EXPECT_FALSE(Form->IgnoreFirstClick);
  Form->ChangerCouleur(clRed);
  EXPECT_EQ(Form->ColorText->Color(), clRed);

  Form->Pages->setCurrentWidget(Form->PageEffets);
  Form->CBOmbre->setChecked(true);
  Form->CBContour->setChecked(true);
  // Ticking the border after the shadow makes the border's button the active one, so the next
  // colour goes to the border.
  EXPECT_TRUE(Form->SB2->isChecked());
  Form->ChangerCouleur(clBlue);
  EXPECT_EQ(Form->ColorContour->Color(), clBlue);
  // Switching the button sends the colour to the shadow and leaves the border's blue untouched.
  Form->SB1->click();
  Form->ChangerCouleur(clLime);
  EXPECT_EQ(Form->ColorOmbre->Color(), clLime);
  EXPECT_EQ(Form->ColorContour->Color(), clBlue);
  // Neither effect on: nothing changes.
  Form->CBOmbre->setChecked(false);
  Form->CBContour->setChecked(false);
  // The effects page is still the current one, so the colour has no target and must not fall
  // through to another control.
  Form->ChangerCouleur(clYellow);
  EXPECT_EQ(Form->ColorOmbre->Color(), clLime);
  EXPECT_EQ(Form->ColorContour->Color(), clBlue);
}

TEST_F(TextDialog, PatternBoxAsksForAFileAndStaysOffWithout) {
  OpenNew();
  QString Answer;
  // Replaces the file dialog. Answer is captured by reference, so the second click receives the
  // name set after the first one.
  Form->OpenPatternDialog = [&Answer] { return Answer; };
  Form->CBMotif->click();
  // The click ticks the box before a file is asked for, so with no name given the tick has to be
  // taken back.
  EXPECT_FALSE(Form->CBMotif->isChecked());
  EXPECT_FALSE(Form->EdiMotif->isEnabled());
  Answer = QStringLiteral("/tmp/bois.png");
  Form->CBMotif->click();
  EXPECT_TRUE(Form->CBMotif->isChecked());
  EXPECT_EQ(Form->EdiMotif->text(), Answer);
  EXPECT_TRUE(Form->EdiMotif->isEnabled());
}

// The rule behind the dialog's placement, tested alone on a 200 x 100 image with no form or fake.
// When OldSel is the whole image, the layer is centred in the visible part, otherwise it goes to
// the selection's corner. Third case: the centre at 175 minus half of 80 gives 135, and since 135
// + 80 passes 200 it is moved back to 120. Last case: 200 - 300 is negative, so 0 wins and the
// layer's top left corner stays in the image.
TEST(NewTextLayerPlace, CentredOnScreenOrAtTheSelectionAndKeptInside) {
  const TRect Whole(0, 0, 200, 100);
  struct {
    TRect OldSel, Visible;
    int W, H;
    TPoint Want;
  } const Cases[] = {
      {Whole, Whole, 40, 20, {80, 40}},                          // centred in the image
      {Whole, TRect(100, 50, 200, 100), 40, 20, {130, 65}},      // centred in the part on screen
      {Whole, TRect(150, 0, 200, 100), 80, 20, {120, 40}},       // ... pulled back inside
      {TRect(30, 10, 90, 60), Whole, 40, 20, {30, 10}},          // at the selection's corner
      {TRect(190, 95, 199, 99), Whole, 40, 20, {160, 80}},       // ... moved inside
      {TRect(30, 10, 90, 60), Whole, 300, 150, {0, 0}},          // larger than the image
  };
  for (const auto& C : Cases)
    EXPECT_EQ(NewTextLayerPos(C.W, C.H, C.OldSel, C.Visible, 200, 100), C.Want) << C.OldSel.Left << "," << C.W;
}

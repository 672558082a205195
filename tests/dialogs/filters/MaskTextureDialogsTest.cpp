// The mask image effect and texture dialogs: their designed controls, the picture loaded
// from a file (a file that does not load is reported and changes nothing), the previews,
// OK inside the selection's shape giving the pixels of the record run with no window,
// Repeat loading the remembered file again, Cancel, the remembered inversion and turns,
// the explorer's hand-over and the checked last pass.
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include "FilterFixture.h"
#include "commands/CommandRunner.h"
#include "commands/RunnerHost.h"
#include "commands/MaskTextureCommands.h"
#include "controls/ColorEditor.h"
#include "controls/LastFilter.h"
#include "controls/SpecialEdit.h"
#include "controls/Spin2.h"
#include "dialogs/filters/FinalPassCheck.h"
#include "dialogs/filters/TextureDlg.h"
#include "dialogs/filters/VC.h"
#include "files/BmpOE2.h"
#include "platform/Graphics.h"
#include "support/CraftedFiles.h"

namespace {

using gwtest::PixelAt;
using gwtest::SameBitmaps;

// The tests load small picture files into the mask and texture dialogs, through this pointer and
// the next, and compare the layer with what ByRecord gives for the same record and values. A
// dialog's record carries its loaded picture, while Repeat keeps only what it needs to read the
// file again, so deleting the file makes Repeat fail but not ByRecord. Passes and undo steps are
// counted through Fake. After DestroyOwnedForms a test must set the pointer to null before it
// opens the dialog again.
TVCForm* VC = nullptr;
TTextureForm* Texture = nullptr;

class MaskTextureDialog : public FilterDialogTest {
 protected:
  // Opened with miFiltreBM, although the step Repeat makes for this effect is of kind miFiltre.
  void OpenVC() { Open(VC, TModifInfo::miFiltreBM); }
  void OpenTexture() { Open(Texture, TModifInfo::miFiltre); }
  int Steps() const { return int(Fake->Steps().size()); }

  // A picture file in the test folder.
  QString Picture(const QString& Name, const TBitmap& B) {
    const QString Path = Dir.filePath(Name);
    // The given bitmap is const while SaveBitmapFile takes a pointer it could change, so a copy is
    // saved.
    TBitmap Copy;
    Copy.Assign(&B);
    // EXPECT and not ASSERT, because an ASSERT returns without a value and cannot be used in a
    // function that answers one.
    EXPECT_TRUE(SaveBitmapFile(Path, &Copy));
    return Path;
  }
  // Dark on the left, white on the right, grey between: 8 x 6.
  QString MaskFile() {
    return Picture(QStringLiteral("mask.png"), *gwtest::MakeBitmap(8, 6, [](int x, int y) {
      // The grey runs from 0 at the top left to 252 at the top right. The bottom right would be 7
      // * 36 + 5 * 3 = 267, hence the cap. With no symmetry and unequal sides, a turn or an
      // inversion always shows.
      const int V = std::min(255, x * 36 + y * 3);
      return RGB(V, V, V);
    }));
  }
  QString BrokenFile() {
    const QString Path = Dir.filePath(QStringLiteral("broken.png"));
    QFile F(Path);
    EXPECT_TRUE(F.open(QIODevice::WriteOnly));
    // The bytes begin as a PNG file does, so the failure comes from the content and not from an
    // unknown kind of file. The file closes on return, before anyone loads it.
    F.write("\x89PNG\r\n\x1a\n not a picture at all");
    return Path;
  }
  // What the record with these pictures and values gives on the original picture, run
  // through the runner with no window on a document of its own with the same selection
  // (and undo, whose step keeps the change inside it); the fake's document, the calls seen
  // and the Repeat record are left alone.
  std::unique_ptr<TBitmap> ByRecord(const TCommandRecord& Record, const TCommandValues& Values) const {
    TMyImageLayered Img;
    Img.AddBackground(Original.get(), nullptr, QStringLiteral("#0"));
    TDocument D(Img, 4);
    // The selection is copied before the run, so that the change is cut to the same area as in the
    // dialog.
    D.Selection = Fake->Document()->Selection;
    TContextRunnerHost Host(Fake->CommandContext());
    EXPECT_TRUE(TCommandRunner(D, &Host).Run(Record, Values, nullptr));
    return gwtest::Copy(*D.Bitmap());
  }
};

TEST_F(MaskTextureDialog, MaskDialogWithoutAMaskOffersNothingToApply) {
  OpenVC();
  for (const char* Name : {"EdiMasque", "SBMasque", "ImgMasque", "BtnNegatif", "BtnRotation", "SEOpacite", "ColorEdit",
                           "LstFormat", "PopMode", "CBFlou", "CBBichromie", "RBAjuster", "RBRepeter", "LblMotif",
                           "EdiMotif", "SBMotif", "CBPreview", "BApercu", "BOk", "BAnnuler"})
    EXPECT_NE(VC->findChild<QObject*>(QLatin1String(Name)), nullptr) << Name;
  EXPECT_EQ(VC->objectName(), QStringLiteral("VCForm"));
  for (QWidget* W : {static_cast<QWidget*>(VC->BOk), static_cast<QWidget*>(VC->CBPreview),
                     static_cast<QWidget*>(VC->BtnNegatif), static_cast<QWidget*>(VC->BtnRotation),
                     static_cast<QWidget*>(VC->BApercu)})
    EXPECT_FALSE(W->isEnabled()) << W->objectName().toStdString();
  EXPECT_TRUE(VC->RecordValues() == TCommandValues(VeilcraftRecord.Params));
  EXPECT_TRUE(VC->ColorEdit->isEnabled());
  EXPECT_FALSE(VC->EdiMotif->isVisible());
  // A colour picked in the image goes to the colour of the colour mode.
  VC->ChangerCouleur(clLime);
  EXPECT_EQ(VC->ColorEdit->Color(), clLime);
  // Called directly because the button is disabled and a click on it would do nothing: the handler
  // itself must refuse to run without a mask.
  VC->BApercuClick();
  EXPECT_EQ(Passes(), 0);
  VC->BAnnuler->click();
  EXPECT_TRUE(SameBitmaps(*Original, *Layer()));
}

TEST_F(MaskTextureDialog, AMaskFileThatDoesNotLoadIsReportedAndChangesNothing) {
  const QString Good = MaskFile();
  OpenVC();
  // Live preview is on, so a broken file that was taken all the same would show on the layer.
  VC->CBPreview->setChecked(true);
  VC->LoadMask(BrokenFile(), false);
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_TRUE(Messages[0].contains(QStringLiteral("broken.png"))) << Messages[0].toStdString();
  EXPECT_TRUE(VC->Mask().Empty());
  EXPECT_FALSE(VC->BOk->isEnabled());
  EXPECT_TRUE(SameBitmaps(*Original, *Layer()));
  // A mask in place stays, with its file name, when the next one fails.
  VC->LoadMask(Good, false);
  ASSERT_FALSE(VC->Mask().Empty());
  // The layer now carries the first mask's preview, so the comparison is with this copy and not
  // with the original.
  const auto Shown = gwtest::Copy(*Layer());
  VC->LoadMask(Dir.filePath(QStringLiteral("missing.png")), false);
  EXPECT_EQ(Messages.size(), 2);
  EXPECT_FALSE(VC->Mask().Empty());
  EXPECT_EQ(VC->EdiMasque->Text(), Good);
  EXPECT_TRUE(SameBitmaps(*Shown, *Layer()));
}

TEST_F(MaskTextureDialog, MaskPreviewsLiveAndOkInsideTheShapeIsTheRecordWithRepeat) {
  const QString File = MaskFile();
  Fake->SelectionVisible = true;
  Fake->SelectionShaped = true;
  Fake->Selection = TRect(1, 1, 11, 9);
  OpenVC();
  VC->CBPreview->setChecked(true);
  VC->LoadMask(File, false);
  EXPECT_TRUE(VC->BOk->isEnabled());
  EXPECT_FALSE(VC->BApercu->isEnabled());
  EXPECT_EQ(Passes(), 1) << "the loaded mask previews at once";
  EXPECT_FALSE(SameBitmaps(*Original, *Layer()));
  // The grey mode through a turned, inverted and repeated mask at 70 percent.
  VC->LstFormat->SetItemIndex(vmGray);
  // The signal is sent by hand after the index is set, as if the user had picked the entry; the
  // dialog reacts to it by disabling the colour.
  emit VC->LstFormat->OnSelectItem(true);
  EXPECT_FALSE(VC->ColorEdit->isEnabled());
  const TColor Kept = VC->ColorEdit->Color();
  VC->ChangerCouleur(clNavy);
  EXPECT_EQ(VC->ColorEdit->Color(), Kept) << "only the colour mode takes picked colours";
  VC->BtnRotationClick();
  VC->BtnNegatifClick();
  VC->RBRepeter->setChecked(true);
  VC->SEOpacite->SetValue(70);
  const int Before = Passes();
  // A lower bound only: one pass for the load, then the mode, turn, inversion, repeat and opacity
  // changes. The exact number is left open.
  EXPECT_GE(Before, 5);
  const TCommandValues Values = VC->RecordValues();
  EXPECT_EQ(Values.GetInt("Mode"), vmGray);
  EXPECT_EQ(Values.GetInt("Tile"), 1);
  EXPECT_EQ(Values.GetInt("Opacity"), 70);
  // Record and values are taken while the dialog is open, and the record is run after it has
  // closed, so it must hold on to its picture by itself.
  const TCommandRecord Record = VC->CurrentRecord();
  VC->BOk->click();
  EXPECT_FALSE(VC->isVisible());
  EXPECT_EQ(Steps(), 1);
  EXPECT_TRUE(Called(QStringLiteral("DernierFiltre Veilcraft 0")));
  const auto ByDialog = gwtest::Copy(*Layer());
  EXPECT_EQ(PixelAt(*ByDialog, 0, 0), PixelAt(*Original, 0, 0)) << "outside the selection";
  EXPECT_TRUE(SameBitmaps(*ByDialog, *ByRecord(Record, Values)));
  // Repeat loads the file again, even once the dialog is gone.
  ASSERT_TRUE(LastFilter.Event);
  // Without the form, Repeat can rely only on the file's name and the values it kept.
  DestroyOwnedForms();
  VC = nullptr;
  Layer()->Assign(Original.get());
  Fake->Calls.clear();
  Fake->MarkSteps();
  const int StepsBefore = Steps();
  LastFilter.Event(nullptr);
  EXPECT_EQ(Fake->LastStep(), QStringLiteral("%1 Veilcraft").arg(int(TModifInfo::miFiltre)));
  EXPECT_EQ(Steps(), StepsBefore + 1);
  EXPECT_TRUE(SameBitmaps(*ByDialog, *Layer()));
  // A file gone since: the user is told, the image and the undo list stay.
  ASSERT_TRUE(QFile::remove(File));
  Layer()->Assign(Original.get());
  Fake->Calls.clear();
  Fake->MarkSteps();
  Messages.clear();
  LastFilter.Event(nullptr);
  // No new step: the file has to load before the undo list is touched, or a useless step would be
  // left behind.
  EXPECT_EQ(Fake->NewSteps(), QStringList()) << Fake->Calls.join(QStringLiteral(" | ")).toStdString();
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_TRUE(Messages[0].contains(QStringLiteral("mask.png")));
  EXPECT_TRUE(SameBitmaps(*Original, *Layer()));
}

TEST_F(MaskTextureDialog, MaskCancelPutsTheImageBack) {
  const QString File = MaskFile();
  OpenVC();
  VC->LoadMask(File, false);
  // A real click works here because a mask is loaded and live preview is off; either condition
  // missing leaves the button disabled.
  VC->BApercu->click();
  EXPECT_EQ(Passes(), 1);
  EXPECT_FALSE(SameBitmaps(*Original, *Layer()));
  VC->BAnnuler->click();
  EXPECT_TRUE(SameBitmaps(*Original, *Layer()));
  EXPECT_TRUE(Called(QStringLiteral("AnnulerFiltre 1")));
  EXPECT_TRUE(VC->Mask().Empty()) << "the picture is freed";
}

TEST_F(MaskTextureDialog, MaskTurnsAndInversionComeBackOnTheNextOpening) {
  const QString File = MaskFile();
  OpenVC();
  VC->LoadMask(File, false);
  // Three quarter turns make 270 degrees.
  for (int I = 0; I < 3; ++I) VC->BtnRotationClick();
  VC->BtnNegatifClick();
  EXPECT_EQ(VC->Mask().Angle, 270);
  VC->BOk->click();
  DestroyOwnedForms();
  VC = nullptr;
  // Nothing is loaded by hand after this opening: the mask must come from the stored file name,
  // then be inverted and turned as stored.
  OpenVC();
  EXPECT_EQ(VC->EdiMasque->Text(), File);
  EXPECT_EQ(VC->Mask().Angle, 270);
  EXPECT_TRUE(VC->Mask().EstNegatif);
  ASSERT_FALSE(VC->Mask().Empty());
  // An odd number of quarter turns swaps the sides, so the 8 x 6 file becomes 6 wide.
  EXPECT_EQ(VC->Mask().Picture()->Width(), 6) << "turned";
  auto Want = std::make_unique<TBitmap>();
  QString Name = File;
  ASSERT_TRUE(LoadBitmapFile(Name, Want.get(), QString()));
  PrepareMaskPicture(Want.get(), true, 270);
  EXPECT_TRUE(SameBitmaps(*Want, *VC->Mask().Picture()));
  EXPECT_TRUE(VC->BOk->isEnabled());
  VC->BAnnuler->click();
}

TEST_F(MaskTextureDialog, MaskExplorerHandOverIgnoresTheStoredTurnsAndPreviewsOnce) {
  const QString File = MaskFile();
  OpenVC();
  VC->LoadMask(File, false);
  // The inversion and the live box are stored by OK, so the hand-over below has a stored inversion
  // to ignore and a reason to preview.
  VC->BtnNegatifClick();
  VC->CBPreview->setChecked(true);
  VC->BOk->click();
  Fake->Calls.clear();
  Fake->MarkSteps();
  Fake->PreparerUndo(TModifInfo::miFiltreBM, VC->windowTitle());
  // The file is handed over before the form is shown. The pass must wait for show() and then run
  // once, not once for the file and again for the opening.
  VC->ExploreMasque(File);
  EXPECT_EQ(Passes(), 0) << "no pass while hidden";
  VC->show();
  EXPECT_EQ(Passes(), 1);
  EXPECT_FALSE(VC->Mask().EstNegatif);
  VC->BAnnuler->click();
}

TEST_F(MaskTextureDialog, MaskOkWithAnEmptyOpacityWarnsAndStays) {
  const QString File = MaskFile();
  OpenVC();
  VC->LoadMask(File, false);
  // An empty field has no number to apply, so OK has to stop before any pass and leave the dialog
  // open for a correction.
  VC->SEOpacite->setText(QString());
  VC->BOk->click();
  EXPECT_EQ(Messages, QStringList{QStringLiteral("Renseignez tous les champs avant de continuer !")});
  EXPECT_TRUE(VC->isVisible());
  EXPECT_TRUE(SameBitmaps(*Original, *Layer()));
  VC->BAnnuler->click();
}

TEST_F(MaskTextureDialog, MaskPatternModeAsksForAPatternAndFallsBackWithoutOne) {
  const QString File = MaskFile();
  OpenVC();
  VC->LoadMask(File, false);
  // The hook takes the place of the file dialog, so no modal window blocks the test; here it
  // answers that nothing was chosen, and the list must go back to the colour mode.
  VC->OpenPatternDialog = [] { return QString(); };
  VC->LstFormat->SetItemIndex(vmPattern);
  emit VC->LstFormat->OnSelectItem(true);
  EXPECT_EQ(VC->LstFormat->ItemIndex(), vmColor) << "no pattern chosen";
  const QString Pattern = Picture(QStringLiteral("pattern.bmp"), *gwtest::SolidBitmap(3, 3, clRed));
  VC->OpenPatternDialog = [Pattern] { return Pattern; };
  VC->LstFormat->SetItemIndex(vmPattern);
  emit VC->LstFormat->OnSelectItem(true);
  EXPECT_EQ(VC->LstFormat->ItemIndex(), vmPattern);
  EXPECT_EQ(VC->EdiMotif->Text(), Pattern);
  EXPECT_FALSE(VC->EdiMotif->isHidden());
  const TCommandValues Values = VC->RecordValues();
  const TCommandRecord Record = VC->CurrentRecord();
  VC->BOk->click();
  // The mask is 0 at this corner and the pattern is one solid red, so the pixel is pure red
  // wherever the tiling begins.
  EXPECT_EQ(PixelAt(*Layer(), 0, 0), clRed) << "the dark corner of the mask";
  EXPECT_TRUE(SameBitmaps(*Layer(), *ByRecord(Record, Values)));
}

TEST_F(MaskTextureDialog, MaskFailedLastPassPutsTheImageBack) {
  const QString File = MaskFile();
  Fake.reset();
  auto* Host = new TFailingMainServices(&Doc);
  Fake.reset(Host);
  ResetLastFilter();
  OpenVC();
  VC->LoadMask(File, false);
  // Set after the mask is loaded and with live preview off, so OK's pass is the first to run and
  // the one that fails.
  Host->Fail = true;
  VC->BOk->click();
  EXPECT_FALSE(VC->isVisible());
  EXPECT_TRUE(SameBitmaps(*Original, *Layer()));
  EXPECT_FALSE(LastFilter.Event);
  EXPECT_EQ(Messages, QStringList{FinalPassFailedText()});
}

TEST_F(MaskTextureDialog, TextureBarsPreviewOnReleaseAndOkIsTheRecordWithRepeat) {
  const QString File = MaskFile();
  OpenTexture();
  for (const char* Name : {"EdiTexture", "BtnParcourir", "ImgMasque", "BtnNegatif", "BtnRotation", "TBOpacite",
                           "LblOpacite", "TBEchelle", "LblEchelle", "TBRelief", "LblRelief", "CBPreview", "BApercu",
                           "BOk", "BAnnuler"})
    EXPECT_NE(Texture->findChild<QObject*>(QLatin1String(Name)), nullptr) << Name;
  EXPECT_EQ(Texture->LblOpacite->text(), QStringLiteral("Opacité : 50%"));
  EXPECT_EQ(Texture->LblEchelle->text(), QStringLiteral("Echelle : 100%"));
  EXPECT_EQ(Texture->LblRelief->text(), QStringLiteral("Relief : 0%"));
  EXPECT_EQ(Texture->TBEchelle->minimum(), 30);
  EXPECT_EQ(Texture->TBEchelle->maximum(), 300);
  EXPECT_FALSE(Texture->BOk->isEnabled());
  // The box is checked with no texture loaded, which must not run a pass: the single pass counted
  // next belongs to the load.
  Texture->CBPreview->setChecked(true);
  Texture->LoadTexture(File, false);
  EXPECT_EQ(Passes(), 1);
  // Moving a bar changes only its label; the release previews.
  Texture->TBRelief->setValue(40);
  EXPECT_EQ(Texture->LblRelief->text(), QStringLiteral("Relief : 40%"));
  EXPECT_EQ(Passes(), 1);
  Texture->TBEchelle->setFocus();
  // One page takes the scale from 100 to 110. The pass made on release also picks up the relief of
  // 40, which had only changed its label until now.
  QTest::keyClick(Texture->TBEchelle, Qt::Key_PageUp);
  EXPECT_EQ(Texture->TBEchelle->value(), 110);
  EXPECT_EQ(Passes(), 2);
  const TCommandValues Values = Texture->RecordValues();
  EXPECT_EQ(Values.GetInt("Relief"), 40);
  const TCommandRecord Record = Texture->CurrentRecord();
  // Checked before OK as well, so that a wrong preview is told apart from a wrong last pass.
  EXPECT_TRUE(SameBitmaps(*Layer(), *ByRecord(Record, Values)));
  Texture->BOk->click();
  EXPECT_EQ(Steps(), 1);
  EXPECT_TRUE(Called(QStringLiteral("DernierFiltre Texture 0")));
  const auto ByDialog = gwtest::Copy(*Layer());
  EXPECT_FALSE(SameBitmaps(*Original, *ByDialog));
  ASSERT_TRUE(LastFilter.Event);
  DestroyOwnedForms();
  Texture = nullptr;
  Layer()->Assign(Original.get());
  Fake->Calls.clear();
  Fake->MarkSteps();
  const int StepsBefore = Steps();
  LastFilter.Event(nullptr);
  EXPECT_EQ(Steps(), StepsBefore + 1) << Fake->Calls.join(QStringLiteral(" | ")).toStdString();
  EXPECT_TRUE(SameBitmaps(*ByDialog, *Layer()));
}

TEST_F(MaskTextureDialog, TextureCancelAndStoredTurns) {
  const QString File = MaskFile();
  OpenTexture();
  Texture->LoadTexture(File, false);
  Texture->BtnRotationClick();
  Texture->TBOpacite->setValue(80);
  Texture->BApercu->click();
  EXPECT_FALSE(SameBitmaps(*Original, *Layer()));
  Texture->BAnnuler->click();
  EXPECT_TRUE(SameBitmaps(*Original, *Layer()));
  EXPECT_TRUE(Called(QStringLiteral("AnnulerFiltre 1")));
  // OK keeps the values.
  Fake->PreparerUndo(TModifInfo::miFiltre, Texture->windowTitle());
  // The same form is shown again by hand with a new undo step, as Cancel ended the first one.
  Texture->show();
  Texture->LoadTexture(File, false);
  Texture->BtnRotationClick();
  Texture->TBOpacite->setValue(80);
  Texture->BOk->click();
  DestroyOwnedForms();
  Texture = nullptr;
  OpenTexture();
  EXPECT_EQ(Texture->TBOpacite->value(), 80);
  // The texture was turned once before Cancel and once after the new load. An angle of 90 and not
  // 180 shows that loading starts again from no turn.
  EXPECT_EQ(Texture->Texture().Angle, 90);
  ASSERT_FALSE(Texture->Texture().Empty());
  EXPECT_EQ(Texture->Texture().Picture()->Width(), 6);
  // A broken texture file is reported and the texture stays.
  Texture->LoadTexture(BrokenFile(), false);
  EXPECT_EQ(Messages.size(), 1);
  // The failed load must not reset the turns either, although a successful one does.
  EXPECT_EQ(Texture->Texture().Angle, 90);
  EXPECT_EQ(Texture->EdiTexture->Text(), File);
  Texture->BAnnuler->click();
}

TEST_F(MaskTextureDialog, HostilePictureFilesAreRefusedBeforeAnyAllocation) {
  using namespace gwtest::crafted;
  struct TCase {
    const char* Name;
    QByteArray Bytes;
    qint64 Size;
  };
  // The headers of the first and third claim sizes far beyond their few bytes: 200000 x 200000 is
  // 40 billion pixels. The second claims a single pixel but is given a huge file size, and the
  // last has no bytes at all.
  const TCase Cases[] = {
      {"wide.png", PngHead(200000, 200000), 0},
      {"sparse.png", PngHead(1, 1), HugeSize},
      {"tall.gif", GifHead(1, 65535), 0},
      {"empty.bmp", QByteArray(), 0},
  };
  const QString Good = MaskFile();
  OpenVC();
  VC->LoadMask(Good, false);
  OpenTexture();
  Texture->LoadTexture(Good, false);
  // One copy serves both dialogs, because the same file with no turn or inversion must give them
  // the same picture.
  const auto Mask = gwtest::Copy(*VC->Mask().Picture());
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const QString Path = Dir.filePath(QLatin1String(C.Name));
    WriteCrafted(Path, C.Bytes, C.Size);
    Messages.clear();
    VC->LoadMask(Path, false);
    Texture->LoadTexture(Path, false);
    // One message from each dialog. The list is emptied for each case, so a message from an
    // earlier file cannot make up for a missing one.
    ASSERT_EQ(Messages.size(), 2);
    for (const QString& M : Messages) EXPECT_TRUE(M.contains(QLatin1String(C.Name))) << M.toStdString();
    EXPECT_TRUE(SameBitmaps(*Mask, *VC->Mask().Picture()));
    EXPECT_TRUE(SameBitmaps(*Mask, *Texture->Texture().Picture()));
    EXPECT_EQ(VC->EdiMasque->Text(), Good);
    EXPECT_EQ(Texture->EdiTexture->Text(), Good);
    EXPECT_TRUE(SameBitmaps(*Original, *Layer()));
  }
  Texture->BAnnuler->click();
  VC->BAnnuler->click();
}

}  // namespace

// The tube dialog opened from the real main window's Filter menu: its own undo step, OK
// giving the bytes of the record run with no window (also when found by its item's name),
// undo and Repeat, the tube file as outside input (a picture without alpha channel or a
// damaged file is reported and changes nothing), the remembered turn, Cancel after a live
// preview, a frame kept inside an elliptic selection, and the batch's panel.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>

#include "ShellFixture.h"
#include "commands/CommandRegistry.h"
#include "commands/RunOnBitmap.h"
#include "commands/TubeCommands.h"
#include "controls/SpecialEdit.h"
#include "dialogs/filters/TubeDlg.h"
#include "document/SelectionMask.h"
#include "document/Undo.h"
#include "platform/IniFiles.h"
#include "shell/SelMask.h"
#include "support/BitmapTest.h"

namespace {

using namespace gwtest;

class TubeDialogTest : public DialogShellTest {
 protected:
  void SetUp() override {
    DialogShellTest::SetUp();
    MakeForm();
    CatchMessageBoxes();
  }
  void TearDown() override {
    Tube = nullptr;
    DialogShellTest::TearDown();
  }

  TTubeForm* Tube = nullptr;

  std::unique_ptr<TBitmap> OpenPicture(int W, int H) {
    OpenImage(W, H);
    auto Pic = TestPicture(W, H, 5);
    Form->LeFond()->Assign(Pic.get());
    Form->UpdateMenuStates();
    return Pic;
  }
  // A picture file written by Qt: with an alpha channel (a ring of opaque colours around a
  // half-transparent centre) or without.
  QString PictureFile(const QString& Name, bool Alpha, int W = 12, int H = 8) {
    QImage I(W, H, Alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const bool Ring = x < 2 || y < 2 || x >= W - 2 || y >= H - 2;
        I.setPixel(x, y, qRgba(20 * x, 30 * y, 200, Alpha ? (Ring ? 255 : 90) : 255));
      }
    const QString Path = Dir.filePath(Name);
    EXPECT_TRUE(I.save(Path, "PNG"));
    return Path;
  }
  QString TubeFile() { return PictureFile(QStringLiteral("tube.png"), true); }
  QString BrokenFile() {
    const QString Path = Dir.filePath(QStringLiteral("broken.png"));
    QFile F(Path);
    EXPECT_TRUE(F.open(QIODevice::WriteOnly));
    F.write("\x89PNG\r\n\x1a\n not a picture");
    return Path;
  }
  void OpenDialog() {
    Item("MenuClearsheet")->trigger();
    Tube = dynamic_cast<TTubeForm*>(Form->DialogueForm());
    ASSERT_NE(Tube, nullptr) << "the dialog registers itself";
  }
  // The tube of File as the dialog reads it.
  std::shared_ptr<const TTubePicture> Loaded(const QString& File) {
    QString Name = File;
    QString Error;
    auto T = LoadTubePicture(Name, QString(), &Error);
    EXPECT_NE(T, nullptr) << Error.toStdString();
    return T;
  }
};

TEST_F(TubeDialogTest, OpensFromTheFilterMenuOverItsOwnStepAndCancelLeavesNoTrace) {
  const auto Pic = OpenPicture(40, 30);
  QAction* A = Item("MenuClearsheet");
  ASSERT_TRUE(A->isEnabled());
  OpenDialog();
  ASSERT_EQ(Steps(), 1);
  EXPECT_EQ(Form->ListeUndo()->CurrentUndo()->Caption(), QStringLiteral("Clearsheet"));
  EXPECT_EQ(Tube->objectName(), QStringLiteral("TubeForm"));
  for (const char* Name : {"GroupBox1", "GroupBox2", "CmbMode", "TBOpacite", "TBEchelle", "TB0", "TB4", "TB8",
                           "EdiTube", "BtnParcourir", "BtnRotation", "ImgTube", "CBPreview", "BApercu", "BOk",
                           "BAnnuler"})
    EXPECT_NE(Tube->findChild<QObject*>(QLatin1String(Name)), nullptr) << Name;
  // No tube yet: nothing to apply.
  for (QWidget* W : {static_cast<QWidget*>(Tube->BOk), static_cast<QWidget*>(Tube->CBPreview),
                     static_cast<QWidget*>(Tube->BtnRotation), static_cast<QWidget*>(Tube->BApercu)})
    EXPECT_FALSE(W->isEnabled()) << W->objectName().toStdString();
  EXPECT_EQ(Tube->CmbMode->count(), 3);
  EXPECT_FALSE(Tube->TBEchelle->isVisibleTo(Tube)) << "the scale belongs to the position mode";
  Tube->CmbMode->setCurrentIndex(tmPosition);
  EXPECT_TRUE(Tube->TBEchelle->isVisibleTo(Tube));
  EXPECT_TRUE(Tube->TB[4]->isChecked());
  Tube->BAnnuler->click();
  EXPECT_EQ(Steps(), 0);
  EXPECT_TRUE(SameBitmaps(*Pic, *Form->LeFond()));
}

TEST_F(TubeDialogTest, OkIsTheRecordRunWithNoWindowWithUndoAndRepeat) {
  const auto Pic = OpenPicture(60, 40);
  const QString File = TubeFile();
  OpenDialog();
  ASSERT_TRUE(Tube->LoadTube(File, false));
  EXPECT_TRUE(Tube->BOk->isEnabled());
  EXPECT_EQ(Tube->EdiTube->Text(), File);
  Tube->CmbMode->setCurrentIndex(tmPosition);
  Tube->TBOpacite->setValue(60);
  Tube->TBEchelle->setValue(25);
  Tube->TB[8]->click();
  Tube->BtnRotationClick();
  const TCommandValues Values = Tube->RecordValues();
  EXPECT_EQ(Values.GetInt("Mode"), tmPosition);
  EXPECT_EQ(Values.GetInt("Opacity"), 60);
  EXPECT_EQ(Values.GetInt("Scale"), 25);
  EXPECT_EQ(Values.GetInt("Position"), 8);
  EXPECT_EQ(Values.GetInt("Angle"), 90);
  Tube->BOk->click();
  EXPECT_EQ(Form->DialogueForm(), nullptr);
  ASSERT_EQ(Steps(), 1);
  EXPECT_FALSE(Tube->TubeLoaded()) << "the tube is freed";
  const auto ByDialog = Copy(*Form->LeFond());
  EXPECT_FALSE(SameBitmaps(*Pic, *ByDialog));

  // With no window: the record carrying the file's tube, and the record the registry finds
  // by the item's name once that tube is registered (what the batch runs).
  auto Plain = Copy(*Pic);
  ASSERT_TRUE(RunOnBitmap(TubeRecordWith(Loaded(File)), Values, Plain.get(), nullptr));
  EXPECT_TRUE(SameBitmaps(*ByDialog, *Plain));
  RegisterTube(Loaded(File));
  const TCommandRecord* ByName = FindCommand(u"MenuClearsheet");
  ASSERT_NE(ByName, nullptr);
  auto Named = Copy(*Pic);
  ASSERT_TRUE(RunOnBitmap(*ByName, Values, Named.get(), nullptr));
  EXPECT_TRUE(SameBitmaps(*ByDialog, *Named));
  RegisterTube(nullptr);

  Form->MenuEditionUndo->trigger();
  EXPECT_TRUE(SameBitmaps(*Pic, *Form->LeFond()));
  Form->MenuEditionRedo->trigger();
  EXPECT_TRUE(SameBitmaps(*ByDialog, *Form->LeFond()));
  // Repeat loads the tube file again and makes a step of its own.
  Form->MajMenus();
  ASSERT_TRUE(Form->MenuEditionRepeter->isEnabled());
  Form->MenuEditionRepeter->trigger();
  EXPECT_EQ(Steps(), 2);
  ASSERT_TRUE(RunOnBitmap(TubeRecordWith(Loaded(File)), Values, Plain.get(), nullptr));
  EXPECT_TRUE(SameBitmaps(*Plain, *Form->LeFond())) << "drawn twice";
  const auto Twice = Copy(*Form->LeFond());
  // A tube file gone since: the user is told, the image and the undo list stay.
  ASSERT_TRUE(QFile::remove(File));
  Messages.clear();
  Form->MenuEditionRepeter->trigger();
  EXPECT_EQ(Steps(), 2);
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_TRUE(Messages[0].contains(QStringLiteral("tube.png"))) << Messages[0].toStdString();
  EXPECT_TRUE(SameBitmaps(*Twice, *Form->LeFond()));
}

TEST_F(TubeDialogTest, APictureWithoutAlphaOrADamagedFileIsReportedAndChangesNothing) {
  const auto Pic = OpenPicture(30, 20);
  const QString Flat = PictureFile(QStringLiteral("flat.png"), false);
  const QString Good = TubeFile();
  OpenDialog();
  Tube->CBPreview->setChecked(false);
  struct TCase {
    QString File;
    QString Shown;
  } Cases[] = {{Flat, QStringLiteral("flat.png")}, {BrokenFile(), QStringLiteral("broken.png")}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Shown.toStdString());
    Messages.clear();
    EXPECT_FALSE(Tube->LoadTube(C.File, false));
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages[0].contains(C.Shown)) << Messages[0].toStdString();
    EXPECT_FALSE(Tube->TubeLoaded());
    EXPECT_FALSE(Tube->BOk->isEnabled());
    EXPECT_TRUE(Tube->EdiTube->Text().isEmpty());
  }
  // A tube in place stays, with its file name, when the next one is refused.
  ASSERT_TRUE(Tube->LoadTube(Good, false));
  const auto Before = Tube->Tube();
  for (const TCase& C : Cases) {
    Messages.clear();
    EXPECT_FALSE(Tube->LoadTube(C.File, false));
    EXPECT_EQ(Messages.size(), 1);
    EXPECT_EQ(Tube->Tube(), Before);
    EXPECT_EQ(Tube->EdiTube->Text(), Good);
  }
  EXPECT_TRUE(SameBitmaps(*Pic, *Form->LeFond()));
  // With no window the failure comes back as a text, with no box.
  Messages.clear();
  QString Name = Flat, Error;
  EXPECT_EQ(LoadTubePicture(Name, QString(), &Error), nullptr);
  EXPECT_TRUE(Error.contains(QStringLiteral("flat.png"))) << Error.toStdString();
  Name = BrokenFile();
  EXPECT_EQ(LoadTubePicture(Name, QString(), &Error), nullptr);
  EXPECT_TRUE(Error.contains(QStringLiteral("broken.png"))) << Error.toStdString();
  EXPECT_TRUE(Messages.isEmpty());
  Tube->BAnnuler->click();
}

TEST_F(TubeDialogTest, TheTubeSplitsIntoColoursAndInverseAlpha) {
  const auto T = Loaded(TubeFile());
  ASSERT_NE(T, nullptr);
  ASSERT_EQ(T->Colours.Width(), 12);
  ASSERT_EQ(T->Colours.Height(), 8);
  EXPECT_EQ(PixelAt(T->Colours, 0, 0), RGB(0, 0, 200));
  EXPECT_EQ(PixelAt(T->Colours, 11, 7), RGB(220, 210, 200));
  EXPECT_EQ(PixelAt(T->Mask, 0, 0), RGB(0, 0, 0)) << "opaque";
  EXPECT_EQ(PixelAt(T->Mask, 5, 4), RGB(165, 165, 165)) << "255 - alpha";
}

TEST_F(TubeDialogTest, TwoTurnsAreRememberedAndTheNextOpeningTurnsTheTubeAgain) {
  OpenPicture(40, 30);
  const QString File = TubeFile();
  OpenDialog();
  ASSERT_TRUE(Tube->LoadTube(File, false));
  Tube->CmbMode->setCurrentIndex(tmPattern);
  Tube->BtnRotation->click();
  Tube->BtnRotation->click();
  EXPECT_EQ(Tube->Angle, 180);
  Tube->BOk->click();
  const auto Result = Copy(*Form->LeFond());
  Form->MenuEditionUndo->trigger();

  OpenDialog();
  EXPECT_TRUE(Tube->TubeLoaded()) << "the stored file is loaded again";
  EXPECT_EQ(Tube->Angle, 180);
  EXPECT_EQ(Tube->CmbMode->currentIndex(), tmPattern);
  EXPECT_EQ(Tube->RecordValues().GetInt("Angle"), 180);
  Tube->BOk->click();
  EXPECT_TRUE(SameBitmaps(*Result, *Form->LeFond()));

  // A new tube chosen starts unturned.
  OpenDialog();
  ASSERT_TRUE(Tube->LoadTube(File, false));
  EXPECT_EQ(Tube->Angle, 0);
  Tube->BAnnuler->click();
}

TEST_F(TubeDialogTest, ClosingWithDirectPreviewOnLeavesTheImageUnchanged) {
  const auto Pic = OpenPicture(30, 20);
  OpenDialog();
  Tube->CBPreview->setChecked(true);
  ASSERT_TRUE(Tube->LoadTube(TubeFile(), false));
  EXPECT_TRUE(Tube->IsPreview()) << "the loaded tube previews at once";
  EXPECT_FALSE(Tube->BApercu->isEnabled());
  EXPECT_FALSE(SameBitmaps(*Pic, *Form->LeFond()));
  Tube->TBOpacite->setValue(40);
  Tube->TB[0]->click();
  EXPECT_FALSE(Tube->IsChanged());
  Tube->BAnnuler->click();
  EXPECT_EQ(Steps(), 0);
  EXPECT_TRUE(SameBitmaps(*Pic, *Form->LeFond()));
  EXPECT_FALSE(Tube->TubeLoaded());
}

TEST_F(TubeDialogTest, FrameModeOnAnEllipseIsStretchedToItsRectangleAndKeptInsideItsShape) {
  const auto Pic = OpenPicture(50, 40);
  const TRect SelRect(6, 5, 44, 33);
  TNewImgForm* D = Form->EnfantActif();
  D->Sel->SetShape(TMyShape::ssEllipse);
  D->Sel->SetBmpSelRect(SelRect);
  D->Sel->setVisible(true);
  D->UneSelection = true;
  const QString File = TubeFile();
  OpenDialog();
  ASSERT_TRUE(Tube->LoadTube(File, false));
  Tube->CmbMode->setCurrentIndex(tmFrame);
  const TCommandValues Values = Tube->RecordValues();
  Tube->BOk->click();
  ASSERT_EQ(Steps(), 1);
  const auto ByDialog = Copy(*Form->LeFond());
  EXPECT_TRUE(SameOutside(*Pic, *ByDialog, SelRect));
  EXPECT_EQ(PixelAt(*ByDialog, SelRect.Left, SelRect.Top), PixelAt(*Pic, SelRect.Left, SelRect.Top))
      << "the rectangle's corner lies outside the ellipse";

  // The same with no window: the rectangle, then the change kept inside the shape.
  auto Plain = Copy(*Pic);
  TBitmapRun Run;
  Run.Rect = SelRect;
  Run.KeepInside = [&](const TBitmap* Before, const TBitmap* BeforeMask, const TRect& Region, int Kind) {
    TSelMaskTarget T = ActiveSelMaskTarget(Form.get(), false);
    T.Bitmap = Plain.get();
    T.Mask = nullptr;
    T.Undo = nullptr;
    ASSERT_TRUE(KeepChangeInsideSelection(T, Kind, Before, BeforeMask, Region));
  };
  ASSERT_TRUE(RunOnBitmap(TubeRecordWith(Loaded(File)), Values, Plain.get(), nullptr, Run));
  EXPECT_TRUE(SameBitmaps(*ByDialog, *Plain));
}

TEST_F(TubeDialogTest, ThePanelKeepsItsOwnSectionAndLendsItsTubeToRunsWithNoWindow) {
  const QString File = TubeFile();
  QWidget Page;
  // The page owns its panel.
  auto* Panel = new TTubeForm;
  Panel->SetAsPanel(&Page, 8, 30);
  EXPECT_EQ(Panel->objectName(), QStringLiteral("AutoTubeForm"));
  EXPECT_EQ(Panel->parentWidget(), &Page);
  EXPECT_EQ(Panel->BOk, nullptr);
  EXPECT_EQ(Panel->findChild<QPushButton*>(QStringLiteral("BApercu")), nullptr);
  EXPECT_TRUE(Panel->CBPreview->isHidden());
  EXPECT_EQ(Panel->GroupBox1->y(), Panel->GroupBox2->y());

  // Stored values in the panel's section of the dialogs settings file.
  {
    TIniFile Ini(DialogsIniFile);
    Ini.WriteString(QStringLiteral("AutoTubeForm"), QStringLiteral("EdiTube"), File);
    Ini.WriteString(QStringLiteral("AutoTubeForm"), QStringLiteral("CmbMode"), QStringLiteral("2"));
    Ini.WriteString(QStringLiteral("AutoTubeForm"), QStringLiteral("TBOpacite"), QStringLiteral("70"));
    Ini.WriteString(QStringLiteral("AutoTubeForm"), QStringLiteral("TBEchelle"), QStringLiteral("20"));
    Ini.WriteString(QStringLiteral("AutoTubeForm"), QStringLiteral("$Var0"), QStringLiteral("90"));
    Ini.WriteString(QStringLiteral("AutoTubeForm"), QStringLiteral("$Var1"), QStringLiteral("2"));
    Ini.UpdateFile();
  }
  Panel->LoadFromIni(QString());
  ASSERT_TRUE(Panel->TubeLoaded());
  EXPECT_EQ(Panel->Angle, 90);
  EXPECT_EQ(Panel->TubePos, TPosition::poTopRight);
  EXPECT_TRUE(Panel->TB[2]->isChecked());
  EXPECT_EQ(Panel->CmbMode->currentIndex(), tmPosition);

  // The record the registry finds by the item's name carries the panel's tube; read with
  // the panel's stored values it draws what the panel draws.
  const TCommandRecord* Found = FindCommand(u"MenuClearsheet");
  ASSERT_NE(Found, nullptr);
  ASSERT_NE(Found, &TubeRecord);
  TCommandValues V(Found->Params);
  ReadCommandValues(*Found, TIniFile(DialogsIniFile), QStringLiteral("AutoTubeForm"), V);
  EXPECT_TRUE(V == Panel->RecordValues());
  const auto Pic = TestPicture(64, 48, 8);
  auto ByName = Copy(*Pic), ByPanel = Copy(*Pic);
  ASSERT_TRUE(RunOnBitmap(*Found, V, ByName.get(), nullptr));
  ASSERT_TRUE(Panel->DoAsPanel(ByPanel.get(), nullptr));
  EXPECT_TRUE(SameBitmaps(*ByPanel, *ByName));
  EXPECT_FALSE(SameBitmaps(*Pic, *ByName));

  // Saved values go to the panel's section; freeing the tube withdraws it.
  Panel->TBOpacite->setValue(35);
  Panel->SaveToIni(QString());
  EXPECT_EQ(TIniFile(DialogsIniFile).ReadString(QStringLiteral("AutoTubeForm"), QStringLiteral("TBOpacite"), QString()),
            QStringLiteral("35"));
  Panel->FreeTube();
  EXPECT_FALSE(Panel->DoAsPanel(ByPanel.get(), nullptr));
  EXPECT_EQ(FindCommand(u"MenuClearsheet"), &TubeRecord);
}

}  // namespace

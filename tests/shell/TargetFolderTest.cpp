// The target folder dialog: what it proposes, what it returns and what it remembers.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "ShellFixture.h"
#include "controls/DlgEx.h"
#include "extensions/LoadDLLTranslation.h"
#include "controls/SpeedButton.h"
#include "shell/Dir.h"

namespace {

// Runs the target folder dialog through SelectTargetFolder and checks three things: the folder it
// proposes, the folder it returns and the CopyTo entry left in the settings file. That call comes
// back only when the dialog has closed, so Run queues its work on a timer first, and the work
// given to it has to end the dialog. Each test writes its own settings file, and the open, save
// and kept folders really exist on disk, so a proposal can only be turned down for the reason
// under test. The dialog object outlives a run, which lets a test prepare it before it shows.
class TargetFolderTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    MakeForm();
    Open = MakeDir("open");
    Save = MakeDir("save");
    Kept = MakeDir("kept");
  }
  void TearDown() override {
    DestroyOwnedForms();
    ShellTest::TearDown();
    ResetLanguageState();
    ResetTextStore();
  }
  QString MakeDir(const char* Name) {
    const QString Path = Dir.filePath(QString::fromLatin1(Name));
    EXPECT_TRUE(QDir().mkpath(Path));
    return Path;
  }
  QString CopyTo() const {
    // Read afresh from the file, so it shows what was really written. The ERR default tells a
    // missing entry from an empty one.
    return TIniFile(StartupContext.IniFileName).ReadString(QStringLiteral("Params"), QStringLiteral("CopyTo"), QStringLiteral("ERR"));
  }
  // Runs the dialog; Act works on it while it shows. Proposed receives the folder field
  // as the dialog opened.
  QString Run(const std::function<void(TDirForm*)>& Act, QString* Proposed = nullptr) {
    // Has to be queued before SelectTargetFolder, which blocks: the dialog's own event loop fires
    // the timer. Capturing by reference is fine because Run is still on the stack at that moment.
    QTimer::singleShot(0, [&] {
      ASSERT_NE(DirForm(), nullptr);
      ASSERT_TRUE(DirForm()->isVisible());
      // Taken before Act, which may type over the field or close the dialog.
      if (Proposed) *Proposed = DirForm()->EdiDir->text();
      Act(DirForm());
    });
    return SelectTargetFolder(Form.get(), QStringLiteral("Confirmation"), QStringLiteral("Copier :"));
  }
  static void Ok(TDirForm* F) { QTest::mouseClick(F->BOk, Qt::LeftButton); }
  QString Open, Save, Kept;
};

TEST_F(TargetFolderTest, ProposesTheKeptFolderElseTheSaveFolderElseTheOpenFolder) {
  struct Case {
    QStringList Ini;
    bool SaveEmpty;
    QString Expected;
  } Cases[] = {
      {{"[Params]", "CopyTo=" + Kept}, false, Kept},
      {{"[Params]"}, false, Save},
      {{"[Params]"}, true, Open},
      // A kept folder deleted meanwhile, or an empty value, is not proposed.
      {{"[Params]", "CopyTo=" + Dir.filePath("gone")}, false, Save},
      {{"[Params]", "CopyTo="}, true, Open},
  };
  for (const Case& C : Cases) {
    WriteIni(C.Ini);
    MainSettings.Open = Open;
    // With the save folder set, the open folder would not be reached; the two cases that expect
    // Open therefore empty it.
    MainSettings.Save = C.SaveEmpty ? QString() : Save;
    QString Proposed;
    // Rejected, so that looking at the proposal stores nothing and returns an empty string.
    const QString Result = Run([](TDirForm* F) { F->reject(); }, &Proposed);
    EXPECT_EQ(Proposed, C.Expected) << C.Ini.join(' ').toStdString();
    EXPECT_TRUE(Result.isEmpty());
  }
}

TEST_F(TargetFolderTest, OkReturnsTheFolderAsTypedAndRemembersIt) {
  WriteIni({"[Params]", "CopyTo=" + Kept});
  // Neither of the two levels exists yet: the dialog has to hand back the text without requiring
  // or creating the folder.
  const QString Typed = Dir.filePath("not yet/made");
  QString Title, Prompt;
  const QString Result = Run([&](TDirForm* F) {
    Title = F->LblCaption->text();
    Prompt = F->LblMsg->text();
    EXPECT_TRUE(F->LblCaption->font().bold());
    // The field opens holding the kept folder; without the selection the keys would be added to
    // that path instead of replacing it.
    F->EdiDir->selectAll();
    QTest::keyClicks(F->EdiDir, Typed);
    Ok(F);
  });
  EXPECT_EQ(Result, Typed);
  EXPECT_EQ(CopyTo(), Typed);
  EXPECT_EQ(Title, QStringLiteral("Confirmation"));
  EXPECT_EQ(Prompt, QStringLiteral("Copier :"));
  EXPECT_EQ(Form->DialogueEnCours(), 0);
  // The next time the kept folder (now existing) is proposed.
  ASSERT_TRUE(QDir().mkpath(Typed));
  QString Proposed;
  Run(Ok, &Proposed);
  EXPECT_EQ(Proposed, Typed);
}

TEST_F(TargetFolderTest, CancelReturnsNothingAndKeepsTheStoredFolder) {
  WriteIni({"[Params]", "CopyTo=" + Kept});
  const QString Result = Run([&](TDirForm* F) {
    // An edit that differs from the stored folder, so a Cancel that let it through would show in
    // the result or in the file.
    F->EdiDir->setText(Open);
    QTest::mouseClick(F->BAnnuler, Qt::LeftButton);
  });
  EXPECT_TRUE(Result.isEmpty());
  EXPECT_EQ(CopyTo(), Kept);
}

TEST_F(TargetFolderTest, BrowseButtonReplacesTheFolderOnlyWithAnAnswer) {
  WriteIni({"[Params]", "CopyTo=" + Kept});
  QStringList Asked;
  QString Answer = Save;
  // Created ahead of the run so that the browse hook is in place when the dialog shows; Run then
  // works on this same object.
  CreateFormOnce(DirForm());
  DirForm()->BrowseFolder = [&](const QString& Title, const QString& Start) {
    Asked << Title << Start;
    return Answer;
  };
  QString AfterFirst, AfterEmpty;
  const QString Result = Run([&](TDirForm* F) {
    QTest::mouseClick(F->SBDir, Qt::LeftButton);
    AfterFirst = F->EdiDir->text();
    // The hook holds Answer by reference, so the second click gets an empty string, which stands
    // for a browse without a choice and must leave the field alone.
    Answer.clear();
    QTest::mouseClick(F->SBDir, Qt::LeftButton);
    AfterEmpty = F->EdiDir->text();
    Ok(F);
  });
  // The dialog's prompt serves as the browse title, and browsing starts from the field's current
  // text: Kept the first time, Save the second, although the file still holds Kept then.
  EXPECT_EQ(Asked, (QStringList{"Copier :", Kept, "Copier :", Save}));
  EXPECT_EQ(AfterFirst, Save);
  EXPECT_EQ(AfterEmpty, Save);
  EXPECT_EQ(Result, Save);
  EXPECT_EQ(CopyTo(), Save);
}

TEST_F(TargetFolderTest, AnUnwritableSettingsFileStillReturnsTheFolder) {
  WriteIni({"[Params]", "CopyTo=" + Kept});
  // The settings file's folder goes away: the write fails and is ignored.
  const QString Good = StartupContext.IniFileName;
  // The missing folder is never created, so the kept entry cannot be read here either, and the
  // proposal falls back to the save folder.
  StartupContext.IniFileName = Dir.filePath("missing/Glimmerwork.ini");
  MainSettings.Save = Save;
  QString Proposed;
  const QString Result = Run(Ok, &Proposed);
  EXPECT_FALSE(QFile::exists(StartupContext.IniFileName));
  // The main window saves its own settings to a file it can write.
  StartupContext.IniFileName = Good;
  EXPECT_EQ(Proposed, Save);
  EXPECT_EQ(Result, Save);
}

TEST_F(TargetFolderTest, ControlsFollowTheLanguageTexts) {
  struct Case {
    bool Loaded;
    const char* Ok;
    const char* Cancel;
  } Cases[] = {{false, "Ok", "Annuler"}, {true, "Go", "Stop"}};
  for (const Case& C : Cases) {
    // The form of the previous pass would otherwise be kept, with the texts it was built with.
    DestroyOwnedForms();
    LanguageLoaded = C.Loaded;
    // Set in both passes: without a loaded language these texts must be ignored in favour of the
    // built-in ones.
    GetTrBtnOk = QStringLiteral("Go");
    GetTrBtnCancel = QStringLiteral("Stop");
    CreateFormOnce(DirForm());
    EXPECT_EQ(DirForm()->BOk->text(), QString::fromUtf8(C.Ok));
    EXPECT_EQ(DirForm()->BAnnuler->text(), QString::fromUtf8(C.Cancel));
    EXPECT_TRUE(DirForm()->BOk->isDefault());
    EXPECT_EQ(DirForm()->windowTitle(), QGuiApplication::applicationDisplayName());
  }
}

}  // namespace

// The explorer strip on a stand-in main window: a host that records what the strip asks
// of the main window, data folders in a temporary folder, and pictures written there.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPoint>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "controls/DlgEx.h"
#include "controls/ExplorerHost.h"
#include "controls/MyMsgDlg.h"
#include "explorer/Explore.h"
#include "texts/TextStore.h"
#include "platform/ProgramState.h"
#include "support/FakeMainServices.h"

namespace gwexplorer {

// The main window as the strip sees it: answers set by the test, calls recorded.
class TRecordingHost : public IExplorerHost {
 public:
  bool Open = false, FromFile = false, Editable = false;
  QString ActiveFile;
  QStringList InEditor;
  int Target = 0;
  QString Settings;
  // One text per recorded call, in call order, each starting with a short word for the kind of
  // call, so a test can compare the whole list at once.
  QStringList Calls;
  QStringList Statuses;
  // Depth of open busy sections: back at 0 once each BeginBusy has had its EndBusy.
  int Busy = 0;

  bool ImageOpen() const override { return Open; }
  bool ImageFromFile() const override { return FromFile; }
  QString ImageFileName() const override { return ActiveFile; }
  bool ImageEditable() const override { return Editable; }
  bool FileInEditor(const QString& FileName) const override { return InEditor.contains(FileName); }
  void FileOperation(const QString& Title, const QString& FileName, int Operation) override {
    // The two texts go in through one arg call, so a percent sequence inside a file name stays as
    // it is: operation 3 on "/t/a%3.png" titled "Copy" gives "op3 /t/a%3.png [Copy]".
    Calls << QStringLiteral("op%1 %2 [%3]").arg(Operation).arg(FileName, Title);
  }
  void OpenAsImage(const QString& F) override { Calls << QStringLiteral("image ") + F; }
  void OpenAsLayer(const QString& F) override { Calls << QStringLiteral("layer ") + F; }
  void LoadSelectionShape(const QString& F) override { Calls << QStringLiteral("shape ") + F; }
  void UseAsMask(const QString& F) override { Calls << QStringLiteral("mask ") + F; }
  void UseAsTexture(const QString& F) override { Calls << QStringLiteral("texture ") + F; }
  bool UseAsPattern(const QString& F) override {
    Calls << QStringLiteral("pattern ") + F;
    return true;
  }
  void BeginBusy(const QString& Status) override {
    ++Busy;
    Statuses << Status;
  }
  void SetBusyStatus(const QString& Status) override { Statuses << Status; }
  void EndBusy() override { --Busy; }
  void ShowFileProperties(const QString& F, const QString& Text, bool HasMetadata) override {
    Calls << QStringLiteral("properties %1 %2").arg(F).arg(HasMetadata);
    // Overwritten by each call, so only the latest text can be checked.
    LastProperties = Text;
  }
  QString LastProperties;
  int DropTarget(const QPoint&) const override { return Target; }
  QString SettingsFile() const override { return Settings; }
  void DockStrip(QWidget*) override {}
  void RefitImageWindows() override { Calls << QStringLiteral("refit"); }
  int ToolButtonHeight() const override { return 27; }
  QIcon Glyph(int) const override { return QIcon(); }
  void PreparePopupMenu(QMenu*) override {}
  void BeginNestedDialog() override {}
  void EndNestedDialog() override {}
};

// Every data folder in a folder of its own.
class TFolderServices : public TFakeMainServices {
 public:
  // Must be set before a folder is asked for: while it is empty, Sub("open") gives "/open", at the
  // root of the disk.
  QString Root;
  QString Sub(const char* Name) const { return Root + u'/' + QString::fromLatin1(Name); }
  // Ends with a slash, unlike the other folders.
  QString ProgramDir() const override { return Root + QStringLiteral("/program/"); }
  QString OuvrirDir() const override { return Sub("open"); }
  QString EnregistrerDir() const override { return Sub("save"); }
  QString MasqueDir() const override { return Sub("Masks"); }
  QString TextureDir() const override { return Sub("Textures"); }
  QString MotifDir() const override { return Sub("Patterns"); }
  QString SelDir() const override { return Sub("Selections"); }
};

// SetUp builds no form, so a test can first set the host's answers and fill the folders, then call
// MakeForm. The form keeps a pointer to Host, which is declared before it and therefore outlives
// it.
class ExplorerTest : public ::testing::Test {
 protected:
  QTemporaryDir Dir;
  TRecordingHost Host;
  std::unique_ptr<TFolderServices> Services;
  std::unique_ptr<TExplorForm> Form;
  QStringList Messages;
  // Read when a message box is being closed, so a test may change it at any time before the box
  // appears.
  int Answer = mrOk;

  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    ResetProgramState();
    Services = std::make_unique<TFolderServices>();
    Services->Root = Dir.path();
    // These names must match the ones TFolderServices returns.
    for (const char* F : {"program", "open", "save", "Masks", "Textures", "Patterns", "Selections"})
      QDir(Dir.path()).mkpath(QString::fromLatin1(F));
    // Only the path is set; the file itself is not created here.
    Host.Settings = Dir.filePath(QStringLiteral("Glimmerwork.ini"));
    // Thumbnails cached in the test's own folder.
    SavedCache = qgetenv("XDG_CACHE_HOME");
    // qgetenv returns an empty value both for an unset variable and for an empty one, so this flag
    // tells TearDown whether to restore or to unset.
    CacheWasSet = qEnvironmentVariableIsSet("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", QFile::encodeName(Dir.filePath(QStringLiteral("cache"))));
    // Answers message boxes without a user. The zero timer lets done() run only once the box's own
    // event loop is turning; called directly here, it would come before the box is executed and
    // not end it. With Box as context, the timer is dropped if the box is destroyed first.
    MsgDlgBeforeShow = [this](QDialog* Box) {
      if (auto* M = dynamic_cast<TMsgDlgForm*>(Box)) Messages << M->LblMsg->text();
      QTimer::singleShot(0, Box, [this, Box] { Box->done(Answer); });
    };
  }
  void TearDown() override {
    // The form goes first, while Host, the services and the message hook still exist. The hook
    // captures this fixture, so it must be cleared before the fixture is gone.
    Form.reset();
    DestroyOwnedForms();
    MsgDlgBeforeShow = nullptr;
    Services.reset();
    ResetProgramState();
    if (CacheWasSet) qputenv("XDG_CACHE_HOME", SavedCache);
    else qunsetenv("XDG_CACHE_HOME");
  }
  QByteArray SavedCache;
  bool CacheWasSet = false;

  TExplorForm* MakeForm() {
    // A second call builds the new form before the old one is deleted, and pointers returned
    // earlier then dangle.
    Form = std::make_unique<TExplorForm>(&Host);
    return Form.get();
  }
  // A W x H picture of one colour written as FileName in Folder (made when missing).
  QString WritePicture(const QString& Folder, const QString& Name, QColor Color, int W = 40, int H = 30) {
    QDir().mkpath(Folder);
    QImage I(W, H, QImage::Format_RGB32);
    I.fill(Color);
    const QString Path = Folder + u'/' + Name;
    // A name whose extension is no picture format gets PNG bytes.
    const QString Ext = QFileInfo(Name).suffix().toLower();
    const bool Known = Ext == u"png" || Ext == u"jpg" || Ext == u"jpeg" || Ext == u"bmp";
    // A null format makes Qt choose by the extension: "a.bmp" is written as BMP, while "a.xyz"
    // gets PNG bytes. EXPECT is used because ASSERT needs a function returning void; the path is
    // returned even when saving failed.
    EXPECT_TRUE(I.save(Path, Known ? nullptr : "PNG")) << Path.toStdString();
    return Path;
  }
  QString WriteBytes(const QString& Folder, const QString& Name, const QByteArray& Bytes) {
    QDir().mkpath(Folder);
    const QString Path = Folder + u'/' + Name;
    QFile F(Path);
    EXPECT_TRUE(F.open(QIODevice::WriteOnly));
    F.write(Bytes);
    // F is closed by its destructor on return, so the bytes are on file before the caller uses the
    // path.
    return Path;
  }
  // Waits until the running scan has ended (false after the time limit).
  bool WaitScan(int Ms = 60000) {
    // Needs a form from MakeForm. qWait keeps the event loop running between the checks, so queued
    // work of the scan can proceed. When no scan is running, the result is true at once.
    QElapsedTimer T;
    T.start();
    while (Form->Processing && T.elapsed() < Ms) QTest::qWait(5);
    return !Form->Processing;
  }
  // The files of the list, in the list's order.
  QStringList Names() const {
    QStringList L;
    // Folders are cut off, so files of the same name in different folders look alike here.
    for (int i = 0; i < Form->ListView->count(); ++i)
      L << QFileInfo(TExplorForm::Data(Form->ListView->item(i))->FullName).fileName();
    return L;
  }
  void Select(const QString& FileName) {
    QListWidgetItem* I = Form->FindImage(FileName);
    // A failure leaves only this helper; the calling test goes on unless it checks
    // HasFatalFailure.
    ASSERT_NE(I, nullptr) << FileName.toStdString();
    Form->ListView->setCurrentItem(I);
  }
};

}  // namespace gwexplorer

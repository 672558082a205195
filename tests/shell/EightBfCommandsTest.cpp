// Filter > 8BF in the real main window, with the stand-in host library
// (extensions/fake8bf/Fake8bfHost.h) in the plug-ins folder: the submenu lists the
// filters by category, a filter runs on the layer or inside the selection's shape as one
// undo step with progress and Repeat; a refusal or a selection off the layer leaves no
// step; without the library, or with one that lacks an export, the submenu stays hidden.
#include <dlfcn.h>

#include <QAction>
#include <QFile>
#include <QMenu>

#include "ShellFixture.h"
#include "extensions/Plg8bf.h"
#include "extensions/fake8bf/Fake8bfHost.h"
#include "shell/EightBfCommands.h"
#include "shell/ImgForm.h"
#include "support/BitmapTest.h"

namespace {

using namespace gwtest;

class EightBfMenu : public ShellTest {
 protected:
  void* Handle = nullptr;
  TFake8bfRecord* Record = nullptr;

  void SetUp() override {
    ShellTest::SetUp();
    Install8bfHostPart();
  }
  void TearDown() override {
    ShellTest::TearDown();
    if (Handle) dlclose(Handle);
    Handle = nullptr;
    Record = nullptr;
  }

  // The host library (or the one lacking an export) put in the user's plug-ins folder.
  void PutHost(const char* Library) {
    const QString Folder = UserDataFolder() + QStringLiteral("Plugins_64");
    ASSERT_TRUE(QDir().mkpath(Folder));
    const QString Target = Folder + QStringLiteral("/8bf_64.gwl");
    QFile::remove(Target);
    ASSERT_TRUE(QFile::copy(QString::fromLocal8Bit(Library), Target));
    // Kept loaded by the test, so that what the window's calls left stays readable.
    Handle = dlopen(QFile::encodeName(Target).constData(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(Handle, nullptr) << dlerror();
    if (auto Getter = reinterpret_cast<TFake8bfRecordGetter>(dlsym(Handle, "fake8bfRecord"))) {
      Record = Getter();
      *Record = TFake8bfRecord{};
    }
  }

  // The window as a start leaves it once painted: the 8bf filters listed.
  TMainForm* MakeForm() {
    TMainForm* F = ShellTest::MakeForm();
    F->FinishStartup();
    return F;
  }

  QMenu* Menu8bf() const { return Form->SubMenu("MenuFiltre8bf"); }
  QAction* FilterItem(const QString& Name) const {
    for (QAction* Category : Menu8bf()->actions())
      if (Category->menu())
        for (QAction* A : Category->menu()->actions())
          if (A->text() == Name) return A;
    return nullptr;
  }
  QAction* HostAbout() const {
    for (QAction* A : Form->MenuPluginAPropos->actions())
      if (A->data().toInt() == 2) return A;
    return nullptr;
  }
};

TEST_F(EightBfMenu, FiltersAreListedByCategory) {
  PutHost(GW_FAKE8BF_HOST);
  MakeForm();
  EXPECT_TRUE(Menu8bf()->menuAction()->isVisible());
  QStringList Listed;
  for (QAction* Category : Menu8bf()->actions()) {
    ASSERT_NE(Category->menu(), nullptr) << Category->text().toStdString();
    QStringList Names;
    for (QAction* A : Category->menu()->actions()) Names << A->text();
    Listed << Category->text() + u':' + Names.join(u',');
  }
  EXPECT_EQ(Listed, (QStringList{QStringLiteral("Colour:Invert,No blue"), QStringLiteral("Test:Broken,Pick,Refuse")}));
  // The filters' folder: "8bf_64" beside the program missing, the plug-ins folder.
  EXPECT_EQ(QString::fromUtf16(Record->Path), QDir::toNativeSeparators(UserDataFolder() + QStringLiteral("Plugins_64")));

  // "?" > the plug-in about menu announces the host.
  ASSERT_NE(HostAbout(), nullptr);
  EXPECT_EQ(HostAbout()->text(), QStringLiteral("8bf Host"));
  EXPECT_TRUE(Form->MenuPluginAPropos->menuAction()->isVisible());
  CatchMessageBoxes();
  HostAbout()->trigger();
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_TRUE(Messages[0].startsWith(QStringLiteral("Plugin host for 8bf filters.")));

  // The submenu is offered with an image open, not without.
  Form->UpdateMenuStates();
  EXPECT_FALSE(Menu8bf()->menuAction()->isEnabled());
  OpenImage(20, 10);
  Form->UpdateMenuStates();
  EXPECT_TRUE(Menu8bf()->menuAction()->isEnabled());
}

TEST_F(EightBfMenu, TheFoldersSettingNamesWhereTheFiltersAre) {
  PutHost(GW_FAKE8BF_HOST);
  const QString Folder = Dir.filePath(QStringLiteral("my8bf"));
  ASSERT_TRUE(QDir().mkpath(Folder));
  WriteIni({QStringLiteral("[Plugins64]"), QStringLiteral("8bfDir64=") + Folder});
  MakeForm();
  EXPECT_EQ(QString::fromUtf16(Record->Path), QDir::toNativeSeparators(Folder));
}

TEST_F(EightBfMenu, WithoutAWholeLibraryTheSubmenuStaysHidden) {
  struct Case {
    const char* Library;
    bool NoPlugins;
    const char* Why;
  };
  for (const Case& C : {Case{nullptr, false, "no library"}, Case{GW_FAKE8BF_INCOMPLETE, false, "an export missing"},
                        Case{GW_FAKE8BF_HOST, true, "the noplugins switch"}}) {
    SCOPED_TRACE(C.Why);
    TearDown();
    SetUp();
    if (C.Library) PutHost(C.Library);
    StartupContext.NoPluginsSwitch = C.NoPlugins;
    MakeForm();
    OpenImage(20, 10);
    Form->UpdateMenuStates();
    EXPECT_FALSE(Menu8bf()->menuAction()->isVisible());
    EXPECT_TRUE(Menu8bf()->actions().isEmpty());
    EXPECT_EQ(HostAbout(), nullptr);
    EXPECT_TRUE(Filters8bf().empty());
  }
}

TEST_F(EightBfMenu, FilterRunsInsideTheSelectionAsOneUndoStep) {
  PutHost(GW_FAKE8BF_HOST);
  MakeForm();
  TNewImgForm* D = OpenImage(60, 40);
  auto Original = TestPicture(60, 40, 3);
  Form->LeBitmap()->Assign(Original.get());
  const TRect SelRect(10, 5, 50, 35);
  D->Sel->SetShape(TMyShape::ssEllipse);
  D->Sel->SetBmpSelRect(SelRect);
  D->Sel->setVisible(true);
  D->UneSelection = true;
  // A clock that moves two seconds at every reading: every change is worth a report.
  double Now = 0;
  Progress::Clock = [&Now] { return Now += 2.0 / 86400; };
  std::vector<int> Percents;
  Progress::ProgressHook = [&Percents](uint8_t Kind, int Value, int) {
    if (Kind == 1) Percents.push_back(Value);
  };

  QAction* Invert = FilterItem(QStringLiteral("Invert"));
  ASSERT_NE(Invert, nullptr);
  const int Steps = Form->ListeUndo()->Count();
  Invert->trigger();
  ASSERT_EQ(Form->ListeUndo()->Count(), Steps + 1);
  EXPECT_EQ(Form->ListeUndo()->CurrentUndo()->Caption(), QStringLiteral("Invert"));
  EXPECT_EQ(Record->Executes, 1);
  EXPECT_EQ(Record->Width, SelRect.Width()) << "the selection's rectangle went to the filter";
  EXPECT_EQ(Record->Stride, SelRect.Width() * 3);
  EXPECT_NE(std::find(Percents.begin(), Percents.end(), 25), Percents.end()) << "5 of 20 is 25 %";

  // Inverted in the middle of the ellipse; the corners of its rectangle and everything
  // outside kept.
  const TBitmap& After = *Form->LeBitmap();
  EXPECT_TRUE(SameOutside(*Original, After, SelRect));
  for (const TPoint P : {TPoint(10, 5), TPoint(49, 5), TPoint(10, 34), TPoint(49, 34)})
    EXPECT_EQ(PixelAt(After, P.X, P.Y), PixelAt(*Original, P.X, P.Y)) << P.X << ',' << P.Y;
  for (int Y = 15; Y < 25; ++Y)
    for (int X = 25; X < 35; ++X) EXPECT_EQ(PixelAt(After, X, Y), PixelAt(*Original, X, Y) ^ 0xFFFFFF);
  const auto Result = Copy(After);

  Form->Undo();
  EXPECT_TRUE(SameBitmaps(*Original, *Form->LeBitmap()));
  // Edit > Repeat runs the filter again.
  Form->MenuEditionRepeter->trigger();
  EXPECT_EQ(Record->Executes, 2);
  EXPECT_TRUE(SameBitmaps(*Result, *Form->LeBitmap()));
  EXPECT_EQ(Form->ListeUndo()->CurrentUndo()->Caption(), QStringLiteral("Invert"));
}

TEST_F(EightBfMenu, WithoutASelectionTheWholeLayerChangesInPlace) {
  PutHost(GW_FAKE8BF_HOST);
  MakeForm();
  OpenImage(30, 20);
  auto Original = TestPicture(30, 20, 5);
  Form->LeBitmap()->Assign(Original.get());
  FilterItem(QStringLiteral("No blue"))->trigger();
  EXPECT_EQ(Record->Width, 30);
  EXPECT_EQ(Record->Stride, 92) << "the layer's own padded rows";
  for (int Y = 0; Y < 20; ++Y)
    for (int X = 0; X < 30; ++X) EXPECT_EQ(PixelAt(*Form->LeBitmap(), X, Y), PixelAt(*Original, X, Y) & 0x00FFFF);
  EXPECT_EQ(Form->ListeUndo()->CurrentUndo()->Caption(), QStringLiteral("No blue"));
}

TEST_F(EightBfMenu, RefusalsAndAnEmptySelectionLeaveNoStep) {
  PutHost(GW_FAKE8BF_HOST);
  MakeForm();
  TNewImgForm* D = OpenImage(30, 20);
  auto Original = TestPicture(30, 20, 9);
  Form->LeBitmap()->Assign(Original.get());
  CatchMessageBoxes();
  const int Steps = Form->ListeUndo()->Count();
  // "Refuse" changes the pixels and then reports failure, on the whole layer in place:
  // the step puts them back and goes.
  FilterItem(QStringLiteral("Refuse"))->trigger();
  EXPECT_EQ(Record->Executes, 1);
  EXPECT_EQ(Form->ListeUndo()->Count(), Steps);
  EXPECT_TRUE(SameBitmaps(*Original, *Form->LeBitmap()));
  FilterItem(QStringLiteral("Broken"))->trigger();
  EXPECT_EQ(Form->ListeUndo()->Count(), Steps);
  EXPECT_TRUE(SameBitmaps(*Original, *Form->LeBitmap()));
  EXPECT_TRUE(Messages.isEmpty()) << "a failing filter says nothing itself";

  // A selection wholly off the layer: the warning, nothing runs.
  D->Sel->SetShape(TMyShape::ssRect);
  D->Sel->SetBmpSelRect(TRect(100, 100, 140, 130));
  D->Sel->setVisible(true);
  D->UneSelection = true;
  FilterItem(QStringLiteral("Invert"))->trigger();
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_EQ(Messages[0], QStringLiteral("Aucun pixel à traiter !"));
  EXPECT_EQ(Record->Executes, 1);
  EXPECT_EQ(Form->ListeUndo()->Count(), Steps);
}

TEST_F(EightBfMenu, RgbaModeSendsTheLayersAlpha) {
  PutHost(GW_FAKE8BF_HOST);
  WriteIni({QStringLiteral("[Plugins64]"), QStringLiteral("8bfMode=1")});
  MakeForm();
  OpenImage(12, 8);
  TBitmap* Mask = Form->LeMasque();
  ASSERT_NE(Mask, nullptr);
  Mask->SetSize(12, 8);
  for (int Y = 0; Y < 8; ++Y) std::memset(Mask->ScanLine(Y), 200, size_t(Mask->RowStride()));
  const uint64_t MaskBefore = BitmapDigest(*Mask);
  FilterItem(QStringLiteral("Invert"))->trigger();
  EXPECT_EQ(Record->Kind, 1);
  EXPECT_EQ(Record->FirstAlpha, 55);
  EXPECT_EQ(BitmapDigest(*Form->LeMasque()), MaskBefore);
  EXPECT_EQ(Form->ListeUndo()->CurrentUndo()->ModifKind(), int(TModifInfo::miFiltreBM));
}

}  // namespace

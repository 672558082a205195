// The shared helpers of the save and export dialogs and of the glyph buttons, through the
// real main window: the export format table, the name a save proposes for each kind of
// image, the colour under a point of the view, and the glyph button beside an edit box.
#include <QComboBox>
#include <QLineEdit>

#include "ShellFixture.h"
#include "controls/GlyphButtons.h"
#include "controls/MyMenu.h"
#include "platform/ImageList.h"
#include "controls/CompUtils.h"
#include "controls/SpeedButton.h"
#include "document/MyGraphic.h"
#include "files/FreeImageLib.h"
#include "shell/Commun.h"
#include "shell/ImgForm.h"
#include "support/BitmapTest.h"
#include "view/MyImageLayeredView.h"

namespace {

using namespace gwtest;

struct TExportCase {
  int Index;
  const char* Name;  // nullptr: FreeImage's description (empty without it)
  const char* Ext;
  bool NeedsFreeImage;
};
const TExportCase ExportCases[] = {
    {0, "PNG", ".png", false},        {1, "JPEG", ".jpg", false}, {2, "Bitmap", ".bmp", false},
    {3, "Glimmerwork Image", ".gwi", false}, {4, nullptr, ".tif", true}, {5, nullptr, ".webp", true},
};

TEST(ExportFormats, TableOfNamesExtensionsAndAvailability) {
  for (const TExportCase& C : ExportCases) {
    SCOPED_TRACE(C.Index);
    EXPECT_EQ(ExportFormatExt(C.Index), QString::fromLatin1(C.Ext));
    if (C.Name) {
      EXPECT_EQ(ExportFormatName(C.Index), QString::fromUtf8(C.Name));
      EXPECT_EQ(ExportFormatCaption(C.Index), QStringLiteral("%1 (%2)").arg(QString::fromUtf8(C.Name), C.Ext));
    }
    EXPECT_EQ(ExportFormatAvailable(C.Index), !C.NeedsFreeImage || FreeImageLoaded());
  }
  for (int Outside : {-1, 6, 100}) {
    EXPECT_TRUE(ExportFormatName(Outside).isEmpty()) << Outside;
    EXPECT_TRUE(ExportFormatExt(Outside).isEmpty()) << Outside;
    EXPECT_FALSE(ExportFormatAvailable(Outside)) << Outside;
  }
  QComboBox Combo;
  FillExportFormats(&Combo);
  ASSERT_EQ(Combo.count(), FreeImageLoaded() ? 6 : 4);
  EXPECT_EQ(Combo.currentIndex(), 0);
  EXPECT_EQ(Combo.itemText(0), QStringLiteral("PNG (.png)"));
  EXPECT_EQ(Combo.itemText(3), QStringLiteral("Glimmerwork Image (.gwi)"));
}

class CommunSaveHelpers : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    MakeForm();
    OpenImage(10, 8);
  }
  QString Proposed(const QString& Name) {
    QString N = Name;
    DefaultSaveExt(N);
    return N;
  }
  void AddLayer() {
    auto L = SolidBitmap(3, 3, clBlue);
    Form->Image()->AddLayer(L.get(), nullptr, TPoint(1, 1), 100, QStringLiteral("#1"));
  }
  void KeyBackground() {
    Form->LeFond()->SetTransparentColor(clRed);
    Form->LeFond()->Transparent = true;
  }
  void MakeRgba() { Form->Image()->Layers()->GetItem(0)->CheckCreateMask(false); }
};

// A name without a folder goes into the save folder; one with a folder keeps it.
TEST_F(CommunSaveHelpers, NameWithoutFolderGoesToTheSaveFolder) {
  QString Dir = Form->EnregistrerDir();
  if (!Dir.endsWith(u'/')) Dir += u'/';
  EXPECT_EQ(Proposed(QStringLiteral("photo.bmp")), Dir + QStringLiteral("photo.bmp"));
  EXPECT_EQ(Proposed(QStringLiteral("/data/pics/photo.bmp")), QStringLiteral("/data/pics/photo.bmp"));
}

struct TSaveCase {
  const char* Name;
  int Format;    // the default save format
  int Kind;      // 0 plain, 1 two layers, 2 keyed background, 3 alpha background
  const char* In;
  const char* Out;
};
const TSaveCase SaveCases[] = {
    {"ChosenFormatWins", 1, 1, "/d/a.png", "/d/a.jpg"},
    {"ChosenGwiFormat", 3, 0, "/d/a.bmp", "/d/a.gwi"},
    {"UnavailableFormatFallsBack", 7, 0, "/d/a.bmp", "/d/a.bmp"},
    {"LayersGoToTheLayeredFormat", -1, 1, "/d/a.png", "/d/a.gwi"},
    {"KeyedIntoJpegBecomesPng", -1, 2, "/d/a.jpg", "/d/a.png"},
    {"KeyedIntoGifIsKept", -1, 2, "/d/a.gif", "/d/a.gif"},
    {"SingleLayerGwiBecomesPng", -1, 0, "/d/a.gwi", "/d/a.png"},
    {"UnsavableExtensionBecomesPng", -1, 0, "/d/a.xyz", "/d/a.png"},
    {"PlainJpegIsKept", -1, 0, "/d/a.jpg", "/d/a.jpg"},
    {"AlphaIntoJpegBecomesPng", -1, 3, "/d/a.jpg", "/d/a.png"},
    {"AlphaIntoPngIsKept", -1, 3, "/d/a.png", "/d/a.png"},
};

class DefaultSaveExtCases : public CommunSaveHelpers, public ::testing::WithParamInterface<TSaveCase> {};

TEST_P(DefaultSaveExtCases, ProposesTheExtensionThatKeepsTheImage) {
  const TSaveCase& C = GetParam();
  MainSettings.SaveFormat = C.Format;
  if (C.Kind == 1) AddLayer();
  if (C.Kind == 2) KeyBackground();
  if (C.Kind == 3) MakeRgba();
  EXPECT_EQ(Proposed(QString::fromLatin1(C.In)), QString::fromLatin1(C.Out));
}

INSTANTIATE_TEST_SUITE_P(Cases, DefaultSaveExtCases, ::testing::ValuesIn(SaveCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// TIFF as the default format counts only while FreeImage is loaded.
TEST_F(CommunSaveHelpers, FreeImageFormatWithoutFreeImageFallsBack) {
  if (FreeImageLoaded()) GTEST_SKIP() << "FreeImage is loaded here";
  MainSettings.SaveFormat = 4;
  EXPECT_EQ(Proposed(QStringLiteral("/d/a.bmp")), QStringLiteral("/d/a.bmp"));
  AddLayer();
  EXPECT_EQ(Proposed(QStringLiteral("/d/a.bmp")), QStringLiteral("/d/a.gwi"));
}

// The glyph button beside an edit box: the edit height square (at least as high as the
// box), just right of the box, with a normal and a disabled picture.
TEST_F(CommunSaveHelpers, GlyphButtonSitsBesideItsEditBox) {
  QWidget Parent;
  auto* Edit = new QLineEdit(&Parent);
  auto* Tall = new QLineEdit(&Parent);
  auto* Button = new TSpeedButton(&Parent);
  const int Size = GlyphButtonSize();
  EXPECT_EQ(Size, ControlEditHeight(Form.get()));
  // The glyph is at least the size of the menus' pictures (the main window's glyph size).
  const int Side = std::max(Size - 6, MenuImageList ? MenuImageList->Width() : 16);
  Edit->setGeometry(10, 20, 100, Size - 2);
  SetupGlyphButton(1, Button, Edit);
  EXPECT_EQ(Button->geometry(), QRect(111, 20, Size, Size));
  EXPECT_EQ(Button->NumGlyphs(), 2);
  EXPECT_EQ(Button->Glyph()->Width(), 2 * Side);
  EXPECT_EQ(Button->Glyph()->Height(), Side);
  Tall->setGeometry(40, 60, 80, Size + 9);
  SetFolderButton(Button, Tall);
  EXPECT_EQ(Button->geometry(), QRect(121, 60, Size, Size + 9));
  auto* Alone = new TSpeedButton(&Parent);
  Alone->setGeometry(3, 4, 50, 50);
  SetupGlyphButton(52, Alone, nullptr);
  EXPECT_EQ(Alone->geometry(), QRect(3, 4, Size, Size));
}

}  // namespace

/*
 * Runs the icon export form against a fixture that fakes its surroundings: a host with a layered
 * image and two colour-mode flags, and a save dialog that records what it is given. A test sets
 * the host's mode and colour count, picks a row of the size list, and calls UpdateColorOption so
 * that the form settles the icon format. ExportIcon, FillIcon or MakeAlphaIcon then produce the
 * icon, which is checked pixel by pixel or read back from disk through TIconImage. The host and
 * the dialog hook are global, so SetUp installs them before building the form and TearDown
 * destroys the form before releasing them.
 */
#include "files/Icon.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

#include "document/MyGraphic.h"
#include "support/BitmapTest.h"

using namespace gwtest;

namespace {

// The colour that transparent pixels carry when an icon without alpha is read back into a 24-bit
// bitmap.
constexpr TColor Key = 0xDCEDCE;

// Answers the form from plain fields, so a test switches mode by assigning a field before it calls
// the form.
class TFakeIconHost : public TIconExportHost {
 public:
  TMyImageLayered Image;
  QString FileName = QStringLiteral("/pictures/holiday.png");
  bool RGBA = false, M16 = false;
  // The interface method is const but hands out a writable image, hence the cast. The fixture's
  // Host is not const, so writing through the pointer is well defined.
  TMyImageLayered* ActiveImage() const override { return const_cast<TMyImageLayered*>(&Image); }
  QString ActiveFileName() const override { return FileName; }
  bool ModeRGBA() const override { return RGBA; }
  bool Mode16M() const override { return M16; }
  QString EnregistrerDir() const override { return QStringLiteral("/exports"); }
};

// What the fake save dialog was given, and what it answers.
struct TSaveCall {
  int Calls = 0;
  QString Proposed, Description, Folder, Title;
  // Copied into the dialog's file name even when Accept is false, so a cancelled dialog still
  // returns a path.
  QString Answer;
  bool Accept = true;
};

class IconFormTest : public ::testing::Test {
 protected:
  TFakeIconHost Host;
  TSaveCall Save;
  // Held by pointer because the form must be built after the host is installed, which a plain
  // member could not wait for.
  std::unique_ptr<TIconForm> Form;
  QTemporaryDir Dir;

  void SetUp() override {
    SetIconExportHost(&Host);
    // FileName carries the proposal in and the answer out, so the proposal has to be recorded
    // before it is overwritten.
    IconSaveDialog = [this](QWidget*, QString& FileName, const QString& Description, const QString& Folder,
                            const QString& Title) {
      ++Save.Calls;
      Save.Proposed = FileName;
      Save.Description = Description;
      Save.Folder = Folder;
      Save.Title = Title;
      FileName = Save.Answer;
      return Save.Accept;
    };
    // Twice as wide as high: fitted into a square of 32 it becomes 32 x 16, and into 256 it
    // becomes 256 x 128. The expected sizes below rest on this ratio.
    SetBackground(*SolidBitmap(20, 10, RGB(10, 200, 30)));
    Form = std::make_unique<TIconForm>();
  }
  // Both hooks refer to this fixture, which is destroyed after each test, so neither may stay
  // installed.
  void TearDown() override {
    Form.reset();
    SetIconExportHost(nullptr);
    ResetIconSaveDialog();
  }
  void SetBackground(const TBitmap& B, const TBitmap* Mask = nullptr) {
    Host.Image.AddBackground(&B, Mask, QStringLiteral("Fond"));
  }
  TBitmap* Layer() { return Host.Image.Layers()->GetItem(0)->Bitmap(); }
  QString Path(const char* Name) { return Dir.filePath(QLatin1String(Name)); }
};

// Reads the fourth byte of a 4-byte pixel, so the bitmap must be pf32bit; callers check the format
// first.
uint8_t AlphaAt(const TBitmap& B, int X, int Y) { return B.ScanLine(Y)[4 * X + 3]; }

TEST_F(IconFormTest, ControlsCarryTheirNamesAndFrenchTexts) {
  // The names are Qt object names; findChild returns null when no child widget carries the name.
  for (const char* Name : {"LstSize", "PnlImage", "PreviewImage", "cb16M", "BSauver", "BAnnuler"})
    EXPECT_NE(Form->findChild<QWidget*>(QLatin1String(Name)), nullptr) << Name;
  EXPECT_EQ(Form->windowTitle(), QString::fromUtf8("Exportation en icône"));
  EXPECT_EQ(Form->BSauver->text(), QStringLiteral("Exporter"));
  EXPECT_EQ(Form->BAnnuler->text(), QStringLiteral("Fermer"));
  EXPECT_EQ(Form->LstSize->count(), 7);
  EXPECT_EQ(Form->LstSize->item(6)->text(), QStringLiteral("256 x 256"));
}

TEST_F(IconFormTest, SelectedSizeFollowsTheListAndIs32WithoutSelection) {
  const int Sizes[] = {16, 32, 48, 64, 96, 128, 256};
  for (int Row = 0; Row < 7; ++Row) {
    Form->LstSize->setCurrentRow(Row);
    EXPECT_EQ(Form->SelectedSize(), Sizes[Row]) << Row;
  }
  // Row -1 clears the selection in a QListWidget, and the form must then fall back to 32.
  Form->LstSize->setCurrentRow(-1);
  EXPECT_EQ(Form->SelectedSize(), 32);
}

// The first five fields are the situation before UpdateColorOption, the other four what must hold
// after it. CbChecked is thus the tick going in and Checked the tick coming out.
struct TColorOptionCase {
  bool RGBA, M16, Size256, CbChecked;
  int ColorCount;
  const char* Text;
  bool Enabled, Checked;
  TIconFormat Format;
};

TEST_F(IconFormTest, ColorOptionAndFormatFollowTheImageModeAndSize) {
  const char* RGB = "Couleurs RVB";
  const char* RGBA = "RVBA (couche Alpha)";
  // Alpha wins first, through RGBA mode or the 256 size. Next come true colours, through 16M mode
  // or the user's tick. Only then does the colour count matter: 16 colours still fit if16Colors,
  // 17 need if256Colors. The check box stays enabled just where the user has a choice.
  const TColorOptionCase Cases[] = {
      {false, false, false, false, 256, RGB, true, false, TIconFormat::if256Colors},
      {false, false, false, false, 17, RGB, true, false, TIconFormat::if256Colors},
      {false, false, false, false, 16, RGB, true, false, TIconFormat::if16Colors},
      {false, false, false, true, 16, RGB, true, true, TIconFormat::ifTrueColors},
      {false, true, false, false, 256, RGB, false, true, TIconFormat::ifTrueColors},
      {false, true, false, false, 2, RGB, false, true, TIconFormat::ifTrueColors},
      {true, false, false, false, 256, RGBA, false, true, TIconFormat::ifTrueColorsAlpha},
      {true, true, false, true, 16, RGBA, false, true, TIconFormat::ifTrueColorsAlpha},
      {false, false, true, false, 16, RGBA, false, true, TIconFormat::ifTrueColorsAlpha},
      {false, true, true, false, 256, RGBA, false, true, TIconFormat::ifTrueColorsAlpha},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.RGBA << C.M16 << C.Size256 << C.CbChecked << " " << C.ColorCount);
    Host.RGBA = C.RGBA;
    Host.M16 = C.M16;
    Host.Image.ColorCount = C.ColorCount;
    // Row 6 is 256 x 256, row 2 is 48 x 48.
    Form->LstSize->setCurrentRow(C.Size256 ? 6 : 2);
    // The previous case may have left the box disabled and ticked. It is set after the row because
    // picking a row can refresh the option by itself, as the next test expects for row 6.
    Form->cb16M->setEnabled(true);
    Form->cb16M->setChecked(C.CbChecked);
    Form->UpdateColorOption();
    EXPECT_EQ(Form->cb16M->text(), QString::fromUtf8(C.Text));
    EXPECT_EQ(Form->cb16M->isEnabled(), C.Enabled);
    EXPECT_EQ(Form->cb16M->isChecked(), C.Checked);
    EXPECT_EQ(Form->SelectedIconFormat(), C.Format);
  }
}

TEST_F(IconFormTest, ShowingSelects32AndPreviewsTheFittedImage) {
  // Row 5 is chosen first to prove that showing the form moves the selection back to row 1, which
  // is 32 x 32.
  Form->LstSize->setCurrentRow(5);
  Form->show();
  EXPECT_EQ(Form->LstSize->currentRow(), 1);
  EXPECT_EQ(Form->PreviewImage->pixmap().size(), QSize(32, 16));
  // Selecting a row while the form is visible must redraw the preview and lock the colour option,
  // with no further call.
  Form->LstSize->setCurrentRow(6);
  EXPECT_EQ(Form->PreviewImage->pixmap().size(), QSize(256, 128));
  EXPECT_FALSE(Form->cb16M->isEnabled());
  // The document's background colour goes back to white after the preview.
  EXPECT_EQ(Host.Image.BackColor, clWhite);
  Form->hide();
  EXPECT_TRUE(Form->PreviewImage->pixmap().isNull());
}

// Bits is the depth the file must declare, Read the format found on loading. They can differ,
// because loading judges an icon without alpha by its colours.
struct TExportCase {
  bool RGBA, M16;
  int Row;
  bool CbChecked;
  int ColorCount;
  TColor Fill;
  int Bits, Side;
  TIconFormat Read;
};

TEST_F(IconFormTest, ExportWritesAnIconOfTheSelectedSizeAndDepth) {
  const TColor Green = RGB(10, 200, 30);
  // A single green that is not one of the sixteen standard colours reads back as if256Colors, even
  // from a 24-bit file. The last case uses clRed, a standard colour, so it reads back as
  // if16Colors.
  const TExportCase Cases[] = {
      // 256 pixels: 32 bits with alpha whatever the check box says.
      {false, false, 6, false, 256, Green, 32, 256, TIconFormat::ifTrueColorsAlpha},
      {false, false, 6, true, 16, Green, 32, 256, TIconFormat::ifTrueColorsAlpha},
      {true, false, 0, false, 256, Green, 32, 16, TIconFormat::ifTrueColorsAlpha},
      {false, false, 1, false, 256, Green, 8, 32, TIconFormat::if256Colors},
      {false, false, 2, true, 256, Green, 24, 48, TIconFormat::if256Colors},
      {false, true, 1, false, 256, Green, 24, 32, TIconFormat::if256Colors},
      {false, false, 0, false, 16, clRed, 4, 16, TIconFormat::if16Colors},
  };
  int N = 0;
  for (const auto& C : Cases) {
    SCOPED_TRACE(N);
    Host.RGBA = C.RGBA;
    Host.M16 = C.M16;
    Host.Image.ColorCount = C.ColorCount;
    SetBackground(*SolidBitmap(20, 10, C.Fill));
    Form->LstSize->setCurrentRow(C.Row);
    Form->cb16M->setEnabled(true);
    Form->cb16M->setChecked(C.CbChecked);
    Form->UpdateColorOption();
    // The counter gives each case its own file, so no case can pass by reading an earlier result.
    const QString File = Dir.filePath(QStringLiteral("icon%1.ico").arg(N++));
    Form->ExportIcon(File);
    QFile Written(File);
    ASSERT_TRUE(Written.open(QIODevice::ReadOnly));
    const QByteArray Data = Written.readAll();
    // 62 bytes are the 6-byte icon header, one 16-byte directory entry and the 40-byte bitmap
    // header. The check also keeps the indexing below in range.
    ASSERT_GT(Data.size(), 62);
    // The side is stored in one byte, so 256 & 0xFF is expected as 0 while 48 stays 48.
    EXPECT_EQ(static_cast<uint8_t>(Data[6]), C.Side & 0xFF);
    EXPECT_EQ(static_cast<uint8_t>(Data[8]) | (static_cast<uint8_t>(Data[9]) << 8), C.Bits);
    TIconImage Icon;
    Icon.LoadFromFile(File);
    EXPECT_EQ(Icon.Width(), C.Side);
    EXPECT_EQ(Icon.Height(), C.Side);
    EXPECT_EQ(Icon.IconFormat, C.Read);
    EXPECT_EQ(Icon.PixelFormat(), C.Read == TIconFormat::ifTrueColorsAlpha ? TPixelFormat::pf32bit : TPixelFormat::pf24bit);
  }
}

TEST_F(IconFormTest, WideOpaqueImageIsCentredWithTransparentBands) {
  const TColor Green = RGB(10, 200, 30);
  Host.Image.ColorCount = 256;
  Form->LstSize->setCurrentRow(1);
  // With the box clear and 256 colours, the form must settle on if256Colors, which keeps no alpha
  // and so shows the bands as the key colour.
  Form->cb16M->setChecked(false);
  Form->UpdateColorOption();
  ASSERT_EQ(Form->SelectedIconFormat(), TIconFormat::if256Colors);
  Form->ExportIcon(Path("wide.ico"));
  TIconImage Icon;
  Icon.LoadFromFile(Path("wide.ico"));
  ASSERT_EQ(Icon.Width(), 32);
  ASSERT_EQ(Icon.PixelFormat(), TPixelFormat::pf24bit);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; x += 7) {
      // 20 x 10 fits as 32 x 16, which leaves (32 - 16) / 2 = 8 rows above and below. The picture
      // fills rows 8 to 23.
      const bool Inside = y >= 8 && y < 24;
      ASSERT_EQ(PixelAt(Icon, x, y), Inside ? Green : Key) << x << "," << y;
    }
}

TEST_F(IconFormTest, SaveButtonProposesTheIconNameAndWritesTheChosenFile) {
  // Showing the form selects the 32 size, which the width check at the end depends on.
  Form->show();
  Save.Answer = Path("chosen.ico");
  Form->BSauverClick();
  EXPECT_EQ(Save.Calls, 1);
  // The proposal keeps the folder and base name of the active file and changes only the extension,
  // from .png to .ico.
  EXPECT_EQ(Save.Proposed, QStringLiteral("/pictures/holiday.ico"));
  EXPECT_EQ(Save.Description, QString::fromUtf8("Icône"));
  EXPECT_EQ(Save.Folder, QStringLiteral("/exports"));
  EXPECT_EQ(Save.Title, QString::fromUtf8("Exportation en icône"));
  EXPECT_FALSE(Form->isVisible());
  EXPECT_TRUE(Form->DialogOk);
  TIconImage Icon;
  Icon.LoadFromFile(Save.Answer);
  EXPECT_EQ(Icon.Width(), 32);
}

TEST_F(IconFormTest, CancelledSaveDialogKeepsTheDialogOpenAndWritesNothing) {
  Form->show();
  // A usable path is supplied on purpose: only the refusal may stop the file from being written.
  Save.Answer = Path("never.ico");
  Save.Accept = false;
  Form->BSauverClick();
  EXPECT_EQ(Save.Calls, 1);
  EXPECT_TRUE(Form->isVisible());
  EXPECT_FALSE(Form->DialogOk);
  EXPECT_FALSE(QFile::exists(Save.Answer));
  Form->hide();
}

TEST_F(IconFormTest, FillIconKeepsTheTransparentColourOrScalesAnOpaqueLayer) {
  struct {
    bool Transparent;
    int Size, W, H;
  } Cases[] = {{true, 32, 32, 16}, {false, 32, 32, 16}, {true, 16, 16, 8}, {false, 64, 64, 32}};
  for (const auto& C : Cases) {
    // The colours meet at column 10 of 20. Scaled to width 32 the border falls at column 16, so
    // pixel 15 must be fuchsia and pixel 16 blue.
    SetBackground(*MakeBitmap(20, 10, [](int x, int) { return x < 10 ? clFuchsia : clBlue; }));
    Layer()->Transparent = C.Transparent;
    if (C.Transparent) Layer()->SetTransparentColor(clFuchsia);
    TIconImage Icon;
    // With this format FillIcon keeps the fitted shape, 32 x 16. With the alpha format it returns
    // a full square, as the last test shows.
    Icon.IconFormat = TIconFormat::if256Colors;
    Form->FillIcon(&Icon, C.Size);
    ASSERT_EQ(Icon.Width(), C.W);
    ASSERT_EQ(Icon.Height(), C.H);
    EXPECT_EQ(Icon.Transparent, C.Transparent);
    if (C.Transparent) {
      EXPECT_EQ(Icon.TransparentColor(), clFuchsia);
      // Nearest neighbour keeps the two colours apart.
      EXPECT_EQ(PixelAt(Icon, C.W / 2 - 1, 0), clFuchsia);
      EXPECT_EQ(PixelAt(Icon, C.W / 2, 0), clBlue);
    }
  }
}

TEST_F(IconFormTest, AlphaIconFromATransparentColour) {
  // An 8 x 4 layer on an 8 x 8 icon: two transparent bands of 2 rows.
  auto L = BitmapFromPattern({"rrbbrrbb", "rbbbbbbr", "bbbbrrrr", "rrrrbbbb"}, {{'r', clFuchsia}, {'b', clNavy}});
  L->Transparent = true;
  L->SetTransparentColor(clFuchsia);
  TBitmap Icon;
  TIconForm::MakeAlphaIcon(8, 4, 8, L.get(), nullptr, &Icon);
  ASSERT_EQ(Icon.PixelFormat(), TPixelFormat::pf32bit);
  ASSERT_EQ(Icon.Width(), 8);
  ASSERT_EQ(Icon.Height(), 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      // Rows 2 to 5 hold the layer. The test on the left of && also guards PixelAt, since y - 2
      // would lie outside the layer in the bands.
      const bool InLayer = y >= 2 && y < 6;
      const bool Opaque = InLayer && PixelAt(*L, x, y - 2) == clNavy;
      ASSERT_EQ(AlphaAt(Icon, x, y), Opaque ? 255 : 0) << x << "," << y;
      // Transparent pixels must come out white, so the fuchsia key does not survive under an alpha
      // of 0.
      ASSERT_EQ(PixelAt(Icon, x, y), Opaque ? clNavy : clWhite) << x << "," << y;
    }
}

TEST_F(IconFormTest, AlphaIconFromAnOpaqueLayerAndItsMask) {
  auto L = SolidBitmap(4, 8, clTeal);
  // Mask: top half opaque (black), bottom half transparent (white).
  auto M = MakeBitmap(4, 8, [](int, int y) { return y < 4 ? clBlack : clWhite; });
  // Without a mask the whole layer counts as opaque; only the bands beside it stay clear.
  struct {
    const TBitmap* Mask;
  } Cases[] = {{M.get()}, {nullptr}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Mask ? "mask" : "no mask");
    TBitmap Icon;
    TIconForm::MakeAlphaIcon(4, 8, 8, L.get(), const_cast<TBitmap*>(C.Mask), &Icon);
    ASSERT_EQ(Icon.PixelFormat(), TPixelFormat::pf32bit);
    ASSERT_EQ(Icon.Width(), 8);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        // A layer 4 wide on an icon 8 wide leaves (8 - 4) / 2 = 2 empty columns on each side.
        const bool InLayer = x >= 2 && x < 6;
        const bool Opaque = InLayer && (!C.Mask || y < 4);
        // Rows 3 and 4 straddle the mask's edge after bilinear scaling; skip them.
        if (C.Mask && InLayer && (y == 3 || y == 4)) continue;
        ASSERT_EQ(AlphaAt(Icon, x, y), Opaque ? 255 : 0) << x << "," << y;
        ASSERT_EQ(PixelAt(Icon, x, y), Opaque ? clTeal : clWhite) << x << "," << y;
      }
  }
}

TEST_F(IconFormTest, AlphaIconScalesTheLayerToTheFittedSize) {
  SetBackground(*SolidBitmap(20, 10, clMaroon));
  Host.RGBA = true;
  TIconImage Icon;
  Icon.IconFormat = TIconFormat::ifTrueColorsAlpha;
  Form->FillIcon(&Icon, 32);
  ASSERT_EQ(Icon.PixelFormat(), TPixelFormat::pf32bit);
  ASSERT_EQ(Icon.Width(), 32);
  ASSERT_EQ(Icon.Height(), 32);
  // Column 16 crosses the picture. Steps of 3 take rows 9 to 21 inside it, and rows up to 6 and
  // from 24 in the clear bands.
  for (int y = 0; y < 32; y += 3) EXPECT_EQ(AlphaAt(Icon, 16, y), y >= 8 && y < 24 ? 255 : 0) << y;
}

}  // namespace

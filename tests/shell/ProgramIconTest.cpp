// The program's icon on its main window and on each document window, in every size the
// desktop asks for, the same pictures as the installed ones.
#include <QFile>
#include <QMdiSubWindow>

#include "ShellFixture.h"
#include "shell/ImgForm.h"
#include "shell/ProgramIcon.h"

namespace {

QImage Picture(const QIcon& Icon, int Size) {
  // Pixmaps keep their pixels premultiplied: so are those compared.
  return Icon.pixmap(QSize(Size, Size)).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

TEST(ProgramIconPictures, EverySizeIsTheInstalledPicture) {
  const QIcon Icon = ProgramIcon();
  ASSERT_FALSE(Icon.isNull());
  const QList<QSize> Sizes = Icon.availableSizes();
  for (int Size : ProgramIconSizes()) {
    SCOPED_TRACE(Size);
    EXPECT_TRUE(Sizes.contains(QSize(Size, Size)));
    const QImage Installed(QStringLiteral(GW_DATA_DIR "/icons/hicolor/%1x%1/glimmerwork.png").arg(Size));
    ASSERT_EQ(Installed.size(), QSize(Size, Size));
    EXPECT_EQ(Picture(Icon, Size), Installed.convertToFormat(QImage::Format_ARGB32_Premultiplied));
  }
}

class ProgramIconWindows : public ShellTest {};

TEST_F(ProgramIconWindows, MainAndDocumentWindowsCarryTheProgramsIcon) {
  TMainForm* F = MakeShownForm();
  const QImage Expected = Picture(ProgramIcon(), 32);
  ASSERT_FALSE(Expected.isNull());
  EXPECT_EQ(Picture(F->windowIcon(), 32), Expected);
  // Boxes and windows without an icon of their own take the program's.
  EXPECT_EQ(Picture(QGuiApplication::windowIcon(), 32), Expected);
  TNewImgForm* D = Open(40, 30);
  ASSERT_NE(D->SubWindow(), nullptr);
  EXPECT_EQ(Picture(D->SubWindow()->windowIcon(), 16), Picture(ProgramIcon(), 16));
  EXPECT_EQ(Picture(D->SubWindow()->windowIcon(), 32), Expected);
}

}  // namespace

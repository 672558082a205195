// The program's icon on its main window and on each document window, in every size the
// desktop asks for, the same pictures as the installed ones.
#include <QFile>
#include <QImage>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPixmap>

#include "ShellFixture.h"
#include "shell/ImgForm.h"
#include "shell/ProgramIcon.h"

namespace {

QImage Picture(const QPixmap& Pixmap) {
  // Pixmaps keep their pixels premultiplied: so are those compared.
  return Pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage Picture(const QIcon& Icon, int Size) { return Picture(Icon.pixmap(QSize(Size, Size))); }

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

// The icon reads its pictures only when one is drawn: it must answer every question as an
// icon holding the pictures from the start does, whatever was asked first.
TEST(ProgramIconPictures, AnswersAsTheIconOfThePicturesAddedOneByOne) {
  QIcon Reference;
  for (int Size : ProgramIconSizes())
    Reference.addPixmap(QPixmap(QStringLiteral(":/icons/hicolor/%1x%1/glimmerwork.png").arg(Size)));
  ASSERT_EQ(Reference.availableSizes().size(), ProgramIconSizes().size());
  const QIcon::Mode Modes[] = {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected};
  // Fresh icons each time: the sizes asked before any picture, then a picture first.
  const QIcon SizesFirst = ProgramIcon();
  for (QIcon::Mode Mode : Modes)
    for (QIcon::State State : {QIcon::Off, QIcon::On})
      EXPECT_EQ(SizesFirst.availableSizes(Mode, State), Reference.availableSizes(Mode, State)) << Mode << State;
  EXPECT_FALSE(SizesFirst.isNull());
  const QIcon Icon = ProgramIcon();
  for (int Size : {20, 16, 22, 24, 30, 32, 48, 50, 64, 100, 128, 256, 300})
    for (QIcon::Mode Mode : Modes) {
      SCOPED_TRACE(testing::Message() << Size << " mode " << Mode);
      const QSize S(Size, Size);
      EXPECT_EQ(Icon.actualSize(S, Mode), Reference.actualSize(S, Mode));
      EXPECT_EQ(Picture(Icon.pixmap(S, 1.0, Mode)), Picture(Reference.pixmap(S, 1.0, Mode)));
      EXPECT_EQ(Picture(Icon.pixmap(S, 2.0, Mode)), Picture(Reference.pixmap(S, 2.0, Mode)));
      // Drawn into a larger square, centred as a button draws it.
      QImage A(Size + 10, Size + 6, QImage::Format_ARGB32_Premultiplied), B = A;
      A.fill(Qt::transparent);
      B.fill(Qt::transparent);
      QPainter PA(&A), PB(&B);
      Icon.paint(&PA, A.rect(), Qt::AlignCenter, Mode);
      Reference.paint(&PB, B.rect(), Qt::AlignCenter, Mode);
      PA.end();
      PB.end();
      EXPECT_EQ(A, B);
    }
  EXPECT_EQ(Icon.availableSizes(), Reference.availableSizes());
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

// The desktop thumbnailer's picture of a layered file: drawn from the layers at a size above
// the stored preview's, and the stored preview scaled when drawing them would pass the
// budget (the layers' pixels, or the time), so that a file too large to compose still gets
// a thumbnail; below the preview's size the preview serves whatever the budget.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "document/LayeredThumbnail.h"
#include "document/MyGraphic.h"
#include "files/DesktopThumbnail.h"
#include "support/BitmapTest.h"

namespace {

TEST(DesktopThumbnail, ALayeredFileBeyondTheBudgetGetsItsPreview) {
  QTemporaryDir Dir;
  TMyImageLayered Image;
  auto Bkg = gwtest::TestPicture(600, 400, 3);
  Image.AddBackground(Bkg.get(), nullptr, QStringLiteral("#0"));
  auto Layer = gwtest::TestPicture(200, 100, 4);
  Image.AddLayer(Layer.get(), nullptr, TPoint{50, 60}, 70, QStringLiteral("#1"));
  const QString File = Dir.filePath(QStringLiteral("large.gwi"));
  Image.SaveToFile(File);
  const int64_t Pixels = 600 * 400 + 200 * 100;

  // The two pictures the thumbnail can be: the layers composed, the stored preview.
  const QImage Composed = ComposeLayeredFileSmall(File, 256)->ToImage(false).convertToFormat(QImage::Format_RGB32);
  TMyImageLayeredReg Stored;
  Stored.ThumbMode = true;
  Stored.LoadFromFile(File);
  const QImage Preview = Stored.ToImage(false).convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(Composed.size(), QSize(256, 171));
  ASSERT_EQ(Preview.size(), QSize(150, 100));

  struct TCase {
    const char* Name;
    int Size;
    int64_t MaxLayerPixels;
    int MaxMilliseconds;
    const QImage* Expected;  // nullptr: the preview scaled to Size
  } const Cases[] = {{"within the budget", 256, Pixels, 8000, &Composed},
                     {"the program's own budget", 256, TDesktopThumbnailBudget{}.MaxLayerPixels,
                      TDesktopThumbnailBudget{}.MaxMilliseconds, &Composed},
                     {"one pixel beyond", 256, Pixels - 1, 8000, &Preview},
                     {"no time", 256, Pixels, 0, &Preview},
                     {"below the preview's size", 100, 1, 0, nullptr}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const QImage Got = DesktopThumbnail(File, C.Size, TDesktopThumbnailBudget{C.MaxLayerPixels, C.MaxMilliseconds})
                           .convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(Got.isNull());
    if (C.Expected) {
      EXPECT_EQ(Got, *C.Expected);
    } else {
      EXPECT_EQ(Got.size(), QSize(100, 66));
    }
  }
}

// Every kind by its signature; anything else, or nothing, gives no picture.
TEST(DesktopThumbnail, KindsAndFilesOfNoKind) {
  QTemporaryDir Dir;
  TMyImageLayered Image;
  auto Bkg = gwtest::TestPicture(40, 30, 2);
  Image.AddBackground(Bkg.get(), nullptr, QStringLiteral("#0"));
  Image.SaveToFile(Dir.filePath(QStringLiteral("renamed.txt")));
  QFile Other(Dir.filePath(QStringLiteral("other.gwi")));
  ASSERT_TRUE(Other.open(QIODevice::WriteOnly));
  Other.write("not a picture at all");
  Other.close();
  struct TCase {
    const char* Name;
    TOwnFileKind Kind;
    bool Drawn;
  } const Cases[] = {{"renamed.txt", TOwnFileKind::Layered, true},
                     {"other.gwi", TOwnFileKind::Layered, false},
                     {"missing.gws", TOwnFileKind::None, false}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const QString F = Dir.filePath(QLatin1String(C.Name));
    EXPECT_EQ(OwnFileKindOf(F), C.Kind);
    EXPECT_EQ(!DesktopThumbnail(F, 64).isNull(), C.Drawn);
  }
}

}  // namespace

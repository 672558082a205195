// The glyphs drawn in code: every one is a real picture at every size, no two alike, the
// 2x form is drawn at full resolution, and the disabled form is the same shape in grey.
#include "controls/DrawnGlyphs.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPalette>
#include <QPainter>
#include <QPixmap>
#include <QSet>
#include <cstdlib>
#include <vector>

namespace {

QImage Picture(const QIcon& Icon, int Side, QIcon::Mode Mode = QIcon::Normal, qreal Dpr = 1.0) {
  return Icon.pixmap(QSize(Side, Side), Dpr, Mode).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Pixels at least half opaque.
int Opaque(const QImage& Img) {
  int N = 0;
  for (int y = 0; y < Img.height(); ++y)
    for (int x = 0; x < Img.width(); ++x) N += qAlpha(Img.pixel(x, y)) >= 128;
  return N;
}

// Pixels that differ clearly (a channel or the alpha by more than 64).
int Differing(const QImage& A, const QImage& B) {
  int N = 0;
  for (int y = 0; y < A.height(); ++y)
    for (int x = 0; x < A.width(); ++x) {
      const QRgb P = A.pixel(x, y), Q = B.pixel(x, y);
      N += std::abs(qRed(P) - qRed(Q)) > 64 || std::abs(qGreen(P) - qGreen(Q)) > 64 ||
           std::abs(qBlue(P) - qBlue(Q)) > 64 || std::abs(qAlpha(P) - qAlpha(Q)) > 64;
    }
  return N;
}

TEST(DrawnGlyphs, EveryGlyphIsAPictureAtEverySize) {
  const QStringList Names = DrawnGlyphNames();
  ASSERT_FALSE(Names.isEmpty());
  EXPECT_EQ(QSet<QString>(Names.begin(), Names.end()).size(), Names.size()) << "a name is declared twice";
  for (const QString& Name : Names) {
    const QIcon Icon = DrawnGlyph(Name);
    ASSERT_FALSE(Icon.isNull()) << Name.toStdString();
    for (const int Side : {16, 19, 24, 32}) {
      const QImage Img = Picture(Icon, Side);
      ASSERT_EQ(Img.size(), QSize(Side, Side)) << Name.toStdString();
      // Drawn, but not a filled tile: between a tenth and nine tenths of the square.
      const int Area = Side * Side;
      const int Drawn = Opaque(Img);
      EXPECT_GT(Drawn, Area / 10) << Name.toStdString() << " at " << Side;
      EXPECT_LT(Drawn, Area * 9 / 10) << Name.toStdString() << " at " << Side;
      // At least one corner is left clear: the glyph is a shape, not a square.
      const int Corners = qAlpha(Img.pixel(0, 0)) + qAlpha(Img.pixel(Side - 1, 0)) +
                          qAlpha(Img.pixel(0, Side - 1)) + qAlpha(Img.pixel(Side - 1, Side - 1));
      EXPECT_LT(Corners, 4 * 255) << Name.toStdString();
    }
  }
}

TEST(DrawnGlyphs, NamesThatAreNotOursGiveANullIcon) {
  for (const char* Name : {"", "gw-", "gw-unknown", "gw-tool-", "GW-BLUR", "gw-blur ", "document-open", "edit-undo"})
    EXPECT_TRUE(DrawnGlyph(QString::fromLatin1(Name)).isNull()) << Name;
  EXPECT_FALSE(DrawnGlyph(QStringLiteral("gw-blur")).isNull());
}

TEST(DrawnGlyphs, NoTwoGlyphsLookAlikeAtSixteenPixels) {
  const QStringList Names = DrawnGlyphNames();
  std::vector<QImage> Pictures;
  for (const QString& Name : Names) Pictures.push_back(Picture(DrawnGlyph(Name), 16));
  // The closest pair still differs in a clear patch (a plus and a minus badge included).
  for (size_t i = 0; i < Pictures.size(); ++i)
    for (size_t j = i + 1; j < Pictures.size(); ++j)
      EXPECT_GE(Differing(Pictures[i], Pictures[j]), 20)
          << Names[int(i)].toStdString() << " and " << Names[int(j)].toStdString();
}

TEST(DrawnGlyphs, HighDensityFormIsDrawnAtFullResolution) {
  for (const char* Name : {"gw-brightness-plus", "gw-tool-pipette", "gw-path"}) {
    const QIcon Icon = DrawnGlyph(QString::fromLatin1(Name));
    const QPixmap Double = Icon.pixmap(QSize(16, 16), 2.0);
    EXPECT_EQ(Double.size(), QSize(32, 32)) << Name;
    EXPECT_DOUBLE_EQ(Double.devicePixelRatio(), 2.0) << Name;
    // The same pixels as the glyph drawn at 32, and not the 16 one blown up.
    const QImage Full = Picture(Icon, 32);
    EXPECT_EQ(Double.toImage().convertToFormat(QImage::Format_ARGB32), Full) << Name;
    const QImage BlownUp = Picture(Icon, 16).scaled(32, 32);
    EXPECT_GT(Differing(Full, BlownUp), 0) << Name;
  }
}

TEST(DrawnGlyphs, PaintingTheIconDrawsTheGlyph) {
  const QIcon Icon = DrawnGlyph(QStringLiteral("gw-tool-magic"));
  QImage Canvas(40, 24, QImage::Format_ARGB32);
  Canvas.fill(Qt::transparent);
  QPainter G(&Canvas);
  Icon.paint(&G, QRect(0, 0, 40, 24));
  G.end();
  // A square glyph centred in the wider rectangle.
  EXPECT_EQ(Canvas.copy(8, 0, 24, 24), Picture(Icon, 24));
  EXPECT_EQ(Opaque(Canvas.copy(0, 0, 8, 24)), 0);
  EXPECT_EQ(Opaque(Canvas.copy(32, 0, 8, 24)), 0);
}

TEST(DrawnGlyphs, DisabledFormIsTheSameShapeInFadedGrey) {
  for (const char* Name : {"gw-saturation-plus", "gw-tool-art", "gw-mode-rgb"}) {
    const QIcon Icon = DrawnGlyph(QString::fromLatin1(Name));
    const QImage Normal = Picture(Icon, 24);
    const QImage Off = Picture(Icon, 24, QIcon::Disabled);
    ASSERT_EQ(Off.size(), Normal.size());
    int Coloured = 0;
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 24; ++x) {
        const QRgb N = Normal.pixel(x, y), D = Off.pixel(x, y);
        Coloured += qRed(N) != qGreen(N) || qGreen(N) != qBlue(N);
        EXPECT_LE(std::abs(qRed(D) - qGreen(D)), 1) << Name << " " << x << "," << y;
        EXPECT_LE(std::abs(qGreen(D) - qBlue(D)), 1) << Name << " " << x << "," << y;
        EXPECT_LE(qAlpha(D), qAlpha(N) * 2 / 5 + 1) << Name;
        if (qAlpha(N) >= 8) {
          EXPECT_GT(qAlpha(D), 0) << Name << " " << x << "," << y;
        }
        if (qAlpha(N) == 0) {
          EXPECT_EQ(qAlpha(D), 0) << Name;
        }
      }
    EXPECT_GT(Coloured, 20) << Name;
  }
}

// Pixels of the glyph that stand out from the window behind it: at least half opaque and
// clearly lighter or darker.
int StandingOut(const QImage& Img, const QColor& Window) {
  int N = 0;
  for (int y = 0; y < Img.height(); ++y)
    for (int x = 0; x < Img.width(); ++x) {
      const QRgb P = Img.pixel(x, y);
      if (qAlpha(P) >= 128 && std::abs(QColor(P).lightness() - Window.lightness()) >= 80) ++N;
    }
  return N;
}

// The lines of the glyphs follow the palette: on a dark window the outlines of the
// contrast half-discs, the histogram and the selection tool show as well as on a light one.
TEST(DrawnGlyphs, TheGlyphsShowOnADarkPaletteAsOnALightOne) {
  const QPalette Saved = QGuiApplication::palette();
  QPalette Light(QColor(0xef, 0xef, 0xef));
  Light.setColor(QPalette::Window, QColor(0xef, 0xef, 0xef));
  Light.setColor(QPalette::WindowText, Qt::black);
  Light.setColor(QPalette::Base, Qt::white);
  QPalette Dark = Light;
  Dark.setColor(QPalette::Window, QColor(0x2a, 0x2a, 0x2e));
  Dark.setColor(QPalette::WindowText, QColor(0xe8, 0xe8, 0xe8));
  Dark.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x22));
  for (const char* Name : {"gw-contrast-plus", "gw-contrast-minus", "gw-auto-contrast", "gw-auto-levels",
                           "gw-histogram", "gw-white-balance", "gw-tool-sel", "gw-path"}) {
    SCOPED_TRACE(Name);
    QGuiApplication::setPalette(Light);
    const QImage OnLight = Picture(DrawnGlyph(QString::fromLatin1(Name)), 32);
    QGuiApplication::setPalette(Dark);
    const QImage OnDark = Picture(DrawnGlyph(QString::fromLatin1(Name)), 32);
    const int Seen = StandingOut(OnLight, Light.color(QPalette::Window));
    EXPECT_GT(Seen, 30);
    EXPECT_GE(StandingOut(OnDark, Dark.color(QPalette::Window)) * 10, Seen * 8)
        << "on dark " << StandingOut(OnDark, Dark.color(QPalette::Window)) << ", on light " << Seen;
  }
  // The contrast disc keeps a light half and a dark half on both.
  for (const QPalette& P : {Light, Dark}) {
    QGuiApplication::setPalette(P);
    const QImage Disc = Picture(DrawnGlyph(QStringLiteral("gw-contrast-plus")), 32);
    const int Left = QColor(Disc.pixel(8, 13)).lightness(), Right = QColor(Disc.pixel(17, 13)).lightness();
    EXPECT_GE(std::abs(Left - Right), 128) << Left << " " << Right;
  }
  QGuiApplication::setPalette(Saved);
}

}  // namespace

// The program's own glyphs where they are used: the toolbar buttons and menu items whose
// glyph no icon theme names, and the tool buttons of the palette.
#include <QAction>
#include <QMenu>
#include <QScopeGuard>
#include <QSet>
#include <QToolButton>

#include "PaletteFixture.h"
#include "controls/DrawnGlyphs.h"
#include "shell/MenuCatalogue.h"

using namespace gwtest;

namespace {

QImage Picture(const QIcon& Icon, int Side) {
  return Icon.pixmap(QSize(Side, Side), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
}

bool OurName(const char* Icon) { return Icon && QByteArray(Icon).startsWith("gw-"); }

using DrawnGlyphUseTest = ShellTest;

TEST_F(DrawnGlyphUseTest, EveryOwnGlyphNameOfTheCatalogueIsDrawn) {
  struct TUse {
    const char* Name;
    const char* Icon;
  };
  std::vector<TUse> Uses;
  int Count = 0;
  const TMenuEntry* M = MenuCatalogue(Count);
  for (int i = 0; i < Count; ++i)
    if (OurName(M[i].Icon)) Uses.push_back({M[i].Name, M[i].Icon});
  const TButtonEntry* B = ButtonCatalogue(Count);
  for (int i = 0; i < Count; ++i)
    if (B[i].ToolBar && OurName(B[i].Icon)) Uses.push_back({B[i].Name, B[i].Icon});
  ASSERT_FALSE(Uses.empty());

  TMainForm* F = MakeForm();
  for (const TUse& U : Uses) {
    const QIcon Drawn = DrawnGlyph(QString::fromLatin1(U.Icon));
    ASSERT_FALSE(Drawn.isNull()) << U.Icon << " has no drawn glyph";
    // The window's item or button carries that very glyph, not the lettered tile.
    auto* A = F->findChild<QAction*>(QString::fromLatin1(U.Name));
    ASSERT_NE(A, nullptr) << U.Name;
    for (const int Side : {16, 24})
      EXPECT_EQ(Picture(A->icon(), Side), Picture(Drawn, Side)) << U.Name << " " << U.Icon << " at " << Side;
  }
}

TEST_F(DrawnGlyphUseTest, ButtonsOfDifferentCommandsShowDifferentGlyphs) {
  TMainForm* F = MakeForm();
  int Count = 0;
  const TButtonEntry* B = ButtonCatalogue(Count);
  QHash<QString, QString> IconOf;  // picture bytes -> glyph name
  for (int i = 0; i < Count; ++i) {
    if (!B[i].ToolBar || !OurName(B[i].Icon)) continue;
    auto* A = F->findChild<QAction*>(QString::fromLatin1(B[i].Name));
    ASSERT_NE(A, nullptr) << B[i].Name;
    const QImage Img = Picture(A->icon(), 16);
    const QString Key = QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(Img.constBits()), Img.sizeInBytes()).toBase64());
    const QString Glyph = QString::fromLatin1(B[i].Icon);
    if (IconOf.contains(Key)) {
      EXPECT_EQ(IconOf.value(Key), Glyph) << B[i].Name << " looks like another command";
    }
    IconOf.insert(Key, Glyph);
  }
  EXPECT_GE(IconOf.size(), 20);
}

// Where the desktop's icon theme carries action icons, every item and button named after
// one shows a picture of the theme, never the lettered tile kept for a name the theme
// lacks (File > Close showed an "F": the theme names its picture otherwise).
TEST_F(DrawnGlyphUseTest, ItemsNamedAfterThemeIconsShowTheThemesPictures) {
  // The desktop's own theme, or the Adwaita theme where it is installed (a session
  // without a desktop has none).
  const QStringList Paths = QIcon::themeSearchPaths();
  const QString Theme = QIcon::themeName();
  if (!QIcon::hasThemeIcon(QStringLiteral("document-open"))) {
    QIcon::setThemeSearchPaths(Paths + QStringList{QStringLiteral("/usr/share/icons")});
    QIcon::setThemeName(QStringLiteral("Adwaita"));
  }
  const auto Restore = qScopeGuard([&] {
    QIcon::setThemeSearchPaths(Paths);
    QIcon::setThemeName(Theme);
  });
  if (!QIcon::hasThemeIcon(QStringLiteral("document-open"))) GTEST_SKIP() << "no icon theme with action icons";
  TMainForm* F = MakeForm();
  std::vector<std::pair<const char*, const char*>> Uses;
  int Count = 0;
  const TMenuEntry* M = MenuCatalogue(Count);
  for (int i = 0; i < Count; ++i)
    if (M[i].Icon && *M[i].Icon && !OurName(M[i].Icon)) Uses.emplace_back(M[i].Name, M[i].Icon);
  const TButtonEntry* B = ButtonCatalogue(Count);
  for (int i = 0; i < Count; ++i)
    if (B[i].ToolBar && B[i].Icon && *B[i].Icon && !OurName(B[i].Icon)) Uses.emplace_back(B[i].Name, B[i].Icon);
  ASSERT_GT(Uses.size(), 20u);
  for (const auto& [Name, Icon] : Uses) {
    auto* A = F->findChild<QAction*>(QString::fromLatin1(Name));
    if (!A)
      if (auto* Menu = F->findChild<QMenu*>(QString::fromLatin1(Name))) A = Menu->menuAction();
    ASSERT_NE(A, nullptr) << Name;
    EXPECT_FALSE(A->icon().name().isEmpty()) << Name << " (" << Icon << ") shows a lettered tile";
  }
  const QAction* Close = F->findChild<QAction*>(QStringLiteral("MenuFichierFermer"));
  ASSERT_NE(Close, nullptr);
  EXPECT_TRUE(QIcon::hasThemeIcon(Close->icon().name())) << Close->icon().name().toStdString();
}

class PaletteGlyphTest : public PaletteShellTest {};

TEST_F(PaletteGlyphTest, ToolButtonsShowGlyphsAndKeepTheirHints) {
  QWidget* Bar = P->findChild<QWidget*>(QStringLiteral("TlbBtn"));
  ASSERT_NE(Bar, nullptr);
  const QList<QToolButton*> Buttons = Bar->findChildren<QToolButton*>();
  ASSERT_EQ(Buttons.size(), ToolCount);
  QSet<QString> Seen;
  for (QToolButton* T : Buttons) {
    const std::string Name = T->objectName().toStdString();
    EXPECT_TRUE(T->text().isEmpty()) << Name;
    EXPECT_TRUE(T->toolTip().startsWith(QStringLiteral("Outil "))) << Name;
    ASSERT_FALSE(T->icon().isNull()) << Name;
    const QImage Img = Picture(T->icon(), 16);
    ASSERT_EQ(Img.size(), QSize(16, 16)) << Name;
    int Drawn = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) Drawn += qAlpha(Img.pixel(x, y)) >= 128;
    EXPECT_GT(Drawn, 25) << Name;
    // The glyph is one of the library's tool glyphs, and no other button has it.
    const QString Glyph = T->icon().name();
    EXPECT_TRUE(Glyph.startsWith(QStringLiteral("gw-tool-"))) << Name;
    EXPECT_EQ(Img, Picture(DrawnGlyph(Glyph), 16)) << Name;
    EXPECT_FALSE(Seen.contains(Glyph)) << Name << " shares its glyph";
    Seen.insert(Glyph);
  }
  // A disabled tool shows its glyph faded.
  QToolButton* Nozzle = P->Control<QToolButton>("BtnNozzle");
  Nozzle->setEnabled(false);
  const QImage Off = Nozzle->icon().pixmap(QSize(16, 16), 1.0, QIcon::Disabled).toImage();
  EXPECT_NE(Off.convertToFormat(QImage::Format_ARGB32), Picture(Nozzle->icon(), 16));
}

}  // namespace

// The tools palette with the English pack read at start: its title, the labels, boxes and
// radio buttons of its pages and its lists take the pack's texts; only captions that are
// the same word in both languages stay as they were.
#include <QAbstractButton>
#include <QComboBox>
#include <QDockWidget>
#include <QLabel>
#include <QMenu>
#include <map>
#include <set>

#include "PaletteFixture.h"
#include "extensions/LoadDLLTranslation.h"
#include "shell/MainTools.h"
#include "shell/ShellParts.h"
#include "tools/Outils.h"

namespace {

class PaletteEnglishTest : public ShellTest {
 protected:
  void TearDown() override {
    RemoveToolsPalette();
    ShellTest::TearDown();
  }

  // The main window and its palette as the program starts them, with or without the pack.
  TOutilsForm* Start(bool Pack) {
    if (Pack)
      FakeParts.FindTranslation = [] {
        return LanguageLoaded = LoadTranslationLibrary(QStringLiteral(GW_LANGPACK_FILE));
      };
    return ShowWithToolsPalette(MakeForm());
  }

  // Every caption the palette shows, keyed by where it is shown.
  static std::map<QString, QString> Captions(TOutilsForm* P) {
    std::map<QString, QString> C;
    C["title"] = P->windowTitle();
    if (auto* Dock = qobject_cast<QDockWidget*>(P->window()->findChild<QDockWidget*>(QStringLiteral("ToolsDock"))))
      C["dock"] = Dock->windowTitle();
    int Unnamed = 0;
    for (QLabel* L : P->findChildren<QLabel*>())
      C[L->objectName().isEmpty() ? QStringLiteral("label %1").arg(Unnamed++) : L->objectName()] = L->text();
    for (QAbstractButton* B : P->findChildren<QAbstractButton*>())
      if (!B->objectName().isEmpty()) C[B->objectName()] = B->text();
    for (QComboBox* Combo : P->findChildren<QComboBox*>())
      // The line styles are pictures, the brush and nozzle lists sizes in pixels.
      if (!QStringList{"CBLineStyle", "CBBrush", "CBNozzle"}.contains(Combo->objectName()))
        for (int i = 0; i < Combo->count(); ++i) C[Combo->objectName() + QStringLiteral(" %1").arg(i)] = Combo->itemText(i);
    // The brush-set menu (the preset menus hold numbers only).
    for (QAction* A : P->PopFileBrush->actions())
      if (!A->isSeparator()) C[QStringLiteral("PopFileBrush ") + A->objectName()] = A->text();
    return C;
  }
};

TEST_F(PaletteEnglishTest, EveryCaptionTakesThePackText) {
  TOutilsForm* P = Start(false);
  ASSERT_NE(P, nullptr);
  const auto French = Captions(P);
  EXPECT_EQ(French.at("title"), "Outils");
  EXPECT_EQ(French.at("LblSERBrush"), "Rayon");
  RemoveToolsPalette();
  Form.reset();

  P = Start(true);
  ASSERT_TRUE(LanguageLoaded);
  ASSERT_NE(P, nullptr);
  const auto English = Captions(P);
  // Words both languages write alike, and the signs of buttons.
  const std::set<QString> Alike = {"Minimum", "Maximum", "Radial",   "Normal",  "Zoom",    "Diffusion", "Visible",
                                   "3D",      "Dispersion", "Pastel", "Pastels", "Web",    "Addition",  "Saturation",
                                   "Gamma -", "Gamma +", "R = 0",    "B = 0",   "+",       "⇄",         "◩",
                                   "↔",       "↕",       "#000000", "(-) Gamma", "(+) Gamma", "Horizontal",
                                   "Vertical"};
  QStringList StillFrench;
  for (const auto& [Where, Text] : French) {
    const auto E = English.find(Where);
    ASSERT_NE(E, English.end()) << Where.toStdString();
    if (!Text.isEmpty() && E->second == Text && !Alike.count(Text)) StillFrench << Where + QStringLiteral(": ") + Text;
  }
  EXPECT_TRUE(StillFrench.isEmpty()) << StillFrench.join(QStringLiteral("\n")).toStdString();

  // A few of them word for word.
  const std::pair<const char*, const char*> Expected[] = {
      {"title", "Tools"},
      {"dock", "Tools"},
      {"LblSERBrush", "Radius"},
      {"LblTBDessin", "Pressure"},
      {"LblTBBrushStep2", "Step"},
      {"LblSEBrushTaille", "Scale (%)"},
      {"LblSELineWidth", "Width"},
      {"LblSEFillTolerance", "Tolerance"},
      {"Label20", "Blend mode"},
      {"CBContour", "Stroke"},
      {"CBRemplir", "Fill"},
      {"CBTamponMotif", "Pattern"},
      {"RBScrollMoyen", "Medium"},
      {"RBDeform4", "Contract"},
      {"LblV", "G = 0"},
      {"LblBrushMode", "Color"},
      {"EdiDessinMode 3", "Charcoal"},
      {"EdiRetouche 0", "(-) Gamma"},
      {"EdiRetouche 7", "Magic eraser"},
      {"EdiArtMode 5", "Watercolor"},
      {"EdiArtMode 8", "Hue"},
  };
  for (const auto& [Where, Text] : Expected) {
    const auto E = English.find(QString::fromLatin1(Where));
    ASSERT_NE(E, English.end()) << Where;
    EXPECT_EQ(E->second, QString::fromUtf8(Text)) << Where;
  }
  // The blend modes by their numbers.
  auto* Modes = P->Control<QComboBox>("EdiLayerMode");
  EXPECT_EQ(Modes->itemText(Modes->findData(6)), "Multiply");
  EXPECT_EQ(Modes->itemText(Modes->findData(16)), "Overlay");
  EXPECT_EQ(Modes->itemText(Modes->findData(4)), "Screen");
}

}  // namespace

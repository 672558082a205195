// The main menu and the toolbars built from the menu catalogue, the one way commands
// attach to their items and buttons, and the enabled state of every item and button,
// kept current whenever the document, the window, the layer, the selection, the undo list
// or the clipboard changes.
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <utility>
#include <QHash>
#include <QSet>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QIconEngine>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolBar>
#include <functional>

#include "controls/DrawnGlyphs.h"
#include "controls/FoncUtils.h"
#include "document/Undo.h"
#include "commands/CommandRecord.h"
#include "extensions/DerivedTexts.h"
#include "extensions/StoreTextFinder.h"
#include "extensions/LoadDLLTranslation.h"
#include "texts/TextStore.h"
#include "shell/Main.h"
#include "shell/Commun.h"
#include "shell/LayerCommands.h"
#include "shell/MenuCatalogue.h"
#include "shell/MenuRows.h"
#include "shell/Popups.h"
#include "shell/Past.h"
#include "files/Pattern.h"
#include "shell/ShellParts.h"
#include "view/SelectionControl.h"

namespace {

// Our own glyph for a name the desktop's icon theme does not have: a rounded tile in a
// colour of its own with a mark drawn for the kind of command.
QIcon DrawTile(const QString& Name, const QString& Caption) {
  QIcon Icon;
  for (int Size : {16, 24, 32}) {
    QPixmap P(Size, Size);
    P.fill(Qt::transparent);
    QPainter G(&P);
    G.setRenderHint(QPainter::Antialiasing);
    const uint Hash = qHash(Name);
    const QColor Fill = QColor::fromHsv(int(Hash % 360), 110, 200);
    G.setPen(QPen(Fill.darker(160), 1));
    G.setBrush(Fill);
    const QRectF Tile(0.5, 0.5, Size - 1, Size - 1);
    G.drawRoundedRect(Tile, Size / 6.0, Size / 6.0);
    G.setPen(QPen(Qt::white, Size / 12.0 + 0.5));
    const double M = Size / 4.0, E = Size - Size / 4.0;
    if (Name.endsWith(QLatin1String("-plus")) || Name.endsWith(QLatin1String("-minus"))) {
      G.drawLine(QPointF(M, Size / 2.0), QPointF(E, Size / 2.0));
      if (Name.endsWith(QLatin1String("-plus"))) G.drawLine(QPointF(Size / 2.0, M), QPointF(Size / 2.0, E));
    } else {
      // The first letter of the caption, centred.
      QFont F = G.font();
      F.setPixelSize(Size * 5 / 8);
      F.setBold(true);
      G.setFont(F);
      const QString Clean = CleanMenuCaption(Caption);
      G.drawText(Tile, Qt::AlignCenter, Clean.isEmpty() ? QStringLiteral("?") : Clean.left(1).toUpper());
    }
    G.end();
    Icon.addPixmap(P);
  }
  return Icon;
}

// The tile is drawn when first shown (most items sit in menus not opened yet), then the
// icon answers as the drawn one does.
class TTileEngine : public QIconEngine {
 public:
  TTileEngine(const QString& Name, const QString& Caption) : FName(Name), FCaption(Caption) {}
  void paint(QPainter* Painter, const QRect& Rect, QIcon::Mode Mode, QIcon::State State) override {
    Drawn().paint(Painter, Rect, Qt::AlignCenter, Mode, State);
  }
  QPixmap pixmap(const QSize& Size, QIcon::Mode Mode, QIcon::State State) override {
    return Drawn().pixmap(Size, Mode, State);
  }
  QSize actualSize(const QSize& Size, QIcon::Mode Mode, QIcon::State State) override {
    return Drawn().actualSize(Size, Mode, State);
  }
  QList<QSize> availableSizes(QIcon::Mode Mode, QIcon::State State) override {
    return Drawn().availableSizes(Mode, State);
  }
  QString key() const override { return QStringLiteral("gw-tile"); }
  bool isNull() override { return false; }
  QIconEngine* clone() const override { return new TTileEngine(*this); }

 private:
  QString FName, FCaption;
  QIcon FDrawn;
  const QIcon& Drawn() {
    if (FDrawn.isNull()) FDrawn = DrawTile(FName, FCaption);
    return FDrawn;
  }
};

QIcon DrawnGlyph(const QString& Name, const QString& Caption) { return QIcon(new TTileEngine(Name, Caption)); }

// A session without a desktop (a bare X server, a window manager alone) leaves Qt on the
// "hicolor" theme, which holds application icons only: every button would show its drawn
// letter. When the desktop's theme has no action icons, the Adwaita theme is used if it is
// installed; a desktop that names a complete theme keeps it.
void ChooseIconTheme() {
  static const bool Chosen = [] {
    if (QIcon::hasThemeIcon(QStringLiteral("document-open"))) return true;
    const QString Before = QIcon::themeName();
    QIcon::setThemeName(QStringLiteral("Adwaita"));
    if (!QIcon::hasThemeIcon(QStringLiteral("document-open"))) QIcon::setThemeName(Before);
    return true;
  }();
  (void)Chosen;
}

// Names of the desktop's icon naming that some themes no longer carry (Adwaita keeps only
// the window's close button and the plain browser), each with the other name the same
// picture goes by; the catalogue's name is tried first.
constexpr std::pair<const char*, const char*> ThemeNameAlternatives[] = {
    {"document-close", "window-close"},
    {"internet-web-browser", "web-browser"},
};

QIcon Glyph(const char* Name, const QString& Caption) {
  if (!Name || !*Name) return QIcon();
  ChooseIconTheme();
  const QString N = QString::fromLatin1(Name);
  if (!N.startsWith(QLatin1String("gw-")) && QIcon::hasThemeIcon(N)) return QIcon::fromTheme(N);
  for (const auto& [Named, Other] : ThemeNameAlternatives)
    if (N == QLatin1String(Named) && QIcon::hasThemeIcon(QLatin1String(Other))) return QIcon::fromTheme(QLatin1String(Other));
  if (QIcon Drawn = ::DrawnGlyph(N); !Drawn.isNull()) return Drawn;
  return DrawnGlyph(N, Caption);
}

// Items whose caption a language pack gives through the text store: the text replaces the
// designed caption when the pack has one, and keeps the designed caption's closing "..."
// (the mark of an item that opens a dialog). The items of command records are not listed:
// their records name their texts (RecordCaptionedItems).
// A few captions are put together from several texts of the store (Compose); they are
// empty while a part is missing.
struct TStoreCaption {
  const char* Item;
  const QString* Text;
  QString (*Compose)() = nullptr;
};

// The name of a value read-out ("Brightness : %d%%" gives "Brightness").
QString ReadOutName(const QString& Format) { return TextBeforeColon(Format).trimmed(); }

// Two texts joined by " / ", or nothing when either is missing.
QString Pair(const QString& A, const QString& B) {
  return A.isEmpty() || B.isEmpty() ? QString() : A + QStringLiteral(" / ") + B;
}

QString BrightnessCaption() { return ReadOutName(GetTrFmtBrightness); }
QString ContrastCaption() { return ReadOutName(GetTrFmtContrast); }
QString FullScreenCaption() { return Pair(GetTrMnuFullScreen, GetTrLblDiaporama); }
QString Bf8Caption() { return QStringLiteral("8BF"); }
// A caption named after its subject ("Selection settings", "Image plug-ins") said of
// another subject: Text with its leading Subject word replaced by Other; empty when Text
// does not begin with Subject.
QString OtherSubject(const QString& Text, const QString& Subject, const QString& Other) {
  if (Subject.isEmpty() || Other.isEmpty() || !Text.startsWith(Subject, Qt::CaseInsensitive)) return QString();
  return Other + Text.mid(Subject.size());
}
// The layer's settings by numbers, as the selection's are named.
QString LayerSettingsCaption() { return OtherSubject(GetTrMnuSelParams, GetTrMnuSelection, GetTrMnuLayer); }
// The filter plug-ins, as the image plug-ins are named.
QString FilterPluginCaption() { return OtherSubject(GetTrMnuImagePlugin, GetTrMnuImage, GetTrMnuFilter); }

// The hints of the buttons that have no menu item of their own, in the pack's language:
// the value's name before " (-)" or " (+)". Empty without a pack or a text.
QString StoreHint(const QString& Button) {
  if (!LanguageLoaded) return QString();
  if (Button == QLatin1String("BtnSelection")) return GetTrMnuSelection;
  const bool Minus = Button.endsWith(QLatin1String("Moins"));
  if (!Minus && !Button.endsWith(QLatin1String("Plus"))) return QString();
  const QString Kind = Button.mid(3, 3);
  QString Name;
  if (Kind == QLatin1String("Lum")) Name = BrightnessCaption();
  else if (Kind == QLatin1String("Ctr")) Name = ContrastCaption();
  else if (Kind == QLatin1String("Col")) Name = DerivedSaturationLabel;
  else if (Kind == QLatin1String("Gam")) Name = GetTrLblGamma;
  return Name.isEmpty() ? QString() : Name + (Minus ? QStringLiteral(" (-)") : QStringLiteral(" (+)"));
}
const TStoreCaption StoreCaptions[] = {
    {"MenuFichier", &GetTrMnuFile},
    {"MenuFichierNouveau", &GetTrMnuNew},
    {"MenuFichierOuvrir", &GetTrMnuOpen},
    {"MenuFichierRecents", &GetTrMnuRecentFiles},
    {"MenuFichierRetablir", &GetTrMnuRevert},
    {"MenuFichierEnregistrer", &GetTrMnuSave},
    {"MenuFichierEnregistrerSous", &GetTrMnuSaveAs},
    {"MenuFichierEnregistrerDans", &GetTrMnuSaveIn},
    {"MenuEnregistrerDansImage", &GetTrMnuExpCurrentDir},
    {"MenuEnregistrerDansMasques", &GetTrMnuExpMaskDir},
    {"MenuEnregistrerDansMotifs", &GetTrMnuExpPatternDir},
    {"MenuEnregistrerDansTextures", &GetTrMnuExpTxtDir},
    {"MenuEnregistrerDansPNG", &GetTrMnuFolderPNG},
    {"MenuFichierFermer", &GetTrMnuClose},
    {"MenuFichierFermerTout", &GetTrMnuCloseAll},
    {"MenuFichierImprimer", &GetTrMnuPrint},
    {"MenuTwain", &GetTrMnuTwain},
    {"MenuTwainNumeriser", &GetTrMnuTwainAcquire},
    {"MenuTwainExternal", &GetTrMnuTwainAcquireWith},
    {"MenuPluginImport", &GetTrMnuImport},
    {"MenuPluginExport", &GetTrMnuExport},
    {"MenuFichierInfos", &GetTrMnuImageProperties},
    {"MenuFichierQuitter", &GetTrMnuExit},
    {"MenuEdition", &GetTrMnuEdit},
    {"MenuAttenuer", &GetTrMnuFade},
    {"MenuEditionRepeter", &GetTrMnuRepeat},
    {"MenuEditionHistoriques", &GetTrMnuPurgeHistory},
    {"MenuEditionCouper", &GetTrMnuCut},
    {"MenuEditionCopier", &GetTrMnuCopy},
    {"MenuEditionCopierFusion", &GetTrMnuCopyMerged},
    {"MenuEditionCollerSel", &GetTrMnuPaste},
    {"MenuEditionCollerImg", &GetTrMnuPasteImage},
    {"MenuEditionCollageSpecial", &GetTrMnuPastSpecial},
    {"MenuEditionCollerIn", &GetTrMnuPasteInto},
    {"MenuEditionCollerIn1", &GetTrMnuWallpaperCenter},
    {"MenuEditionCollerIn2", &GetTrLblAdjustSize},
    {"MenuEditionCollageMasque", &GetTrMnuPasteMask},
    {"MenuEditionCollageMasque2", &GetTrLblMask},
    {"MenuEditionEffacer", &GetTrMnuClear},
    {"MenuEditionContourRempl", &GetTrMnuStrokeFill},
    {"MenuEditionDetourage", &GetTrMnuClipping},
    {"MenuEditionMotif", &GetTrMnuDefinePattern},
    {"MenuEditionRemplirMotif", &GetTrMnuFillPattern},
    {"MenuEditionPurger", &GetTrMnuPurge},
    {"MenuPurgerHistorique", &GetTrMnuPurgeHistory},
    {"MenuPurgerClipboard", &GetTrMnuPurgeClipboard},
    {"MenuPurgerMotif", &GetTrMnuPurgePattern},
    {"MenuImage", &GetTrMnuImage},
    {"MenuDupliquer", &GetTrMnuDuplicate},
    {"MenuImageMode", &GetTrMnuMode},
    {"MenuImageTransform", &GetTrMnuTransform},
    {"MenuImageSymHoriz", &GetTrMnuSymVert},
    {"MenuImageSymVerti", &GetTrMnuSymHorz},
    {"MenuImageRot90", &GetTrMnuRotate90cw},
    {"MenuImageRot270", &GetTrMnuRotate90ccw},
    {"MenuImageRot180", &GetTrMnuRotate180},
    {"MenuImageRotLibre", &GetTrMnuRotateFree},
    {"MenuImageRecadrer", &GetTrMnuCrop},
    {"MenuImageRecadrerAuto", &GetTrMnuAutoCrop},
    {"MenuImageTransAuto", &GetTrMnuAutoTransparency},
    {"MenuImageTransAutoExt", &GetTrMnuOutsideSelTransp},
    {"MenuImageTransAutoIn", &GetTrMnuInsideSelTransp},
    {"MenuImageMaskTransp", &GetTrMnuTransparentMask},
    {"MenuPluginImage", &GetTrMnuImagePlugin},
    {"MenuCalque", &GetTrMnuLayer},
    {"MenuCalqueNouveau", &GetTrMnuNew},
    {"MenuCalqueCouleur", &GetTrLblColor},
    {"MenuCalqueReglage", &GetTrMnuAdjust},
    {"MenuCalqueOptions", &GetTrMnuOptions},
    {"MenuCalqueParams", nullptr, &LayerSettingsCaption},
    {"MenuCalqueTransp", &GetTrLblModeTransparent},
    {"MenuCalqueVierge", &GetTrMnuBlankLayer},
    {"MenuCalqueOuvrir", &GetTrMnuOpenAsLayer},
    {"MenuTexte", &GetTrMnuText},
    {"MenuCalqueTransformEchelle", &GetTrMnuRedimLayer},
    {"MenuCalqueTransform", &GetTrMnuTransform},
    {"MenuCalqueTransformDistort", &GetTrMnuDistort},
    {"MenuCalqueTransformParams", &GetTrMnuTransformFree},
    {"MenuCalqueDegrade1", &GetTrLblDirection},
    {"MenuCalqueDegradeRadial1", &GetTrMnuGradientRadial1},
    {"MenuCalqueDegradeRadial2", &GetTrMnuGradientRadial2},
    {"MenuCalqueEffetBord", &GetTrMnuBorderEffect},
    {"MenuCalqueEditAlpha", &GetTrMnuEditAlpha},
    {"MenuEditionCollageAlpha", &GetTrMnuPasteAsAlpha},
    {"MenuCalqueCentre", &GetTrMnuLayerCenter},
    {"MenuCalqueOrdre", &GetTrMnuOrder},
    {"MenuCalqueFusionAllVisible", &GetTrMnuMergeAllVisible},
    {"MenuCalqueFond", &GetTrMnuInsertBkg},
    {"MenuCalqueFond1", &GetTrMnuBlankLayer},
    {"MenuCalqueFond2", &GetTrMnuAutoTransparency},
    {"MenuCalqueExporter", &GetTrMnuLayerExport},
    {"MenuSelection", &GetTrMnuSelection},
    {"MenuSelSelection", &GetTrMnuSelShow},
    {"MenuSelTout", &GetTrMnuSelAll},
    {"MenuSelCalque", &GetTrMnuSelLayer},
    {"MenuSelInverser", &GetTrMnuSelInvert},
    {"MenuSelParams", &GetTrMnuSelParams},
    {"MenuSelDilater", &GetTrMnuSelExpand},
    {"MenuSelContracter", &GetTrMnuSelContract},
    {"MenuSelFrange", &GetTrMnuSelFringe},
    {"MenuSelAdapter", &GetTrMnuSelRatio},
    {"MenuSelAdapter0", &GetTrMnuSelRatio1},
    {"MenuSelAdapter1", &GetTrMnuSelRatio2},
    {"MenuSelAdapter2", &GetTrMnuSelRatio3},
    {"MenuSelAdapter3", &GetTrMnuSelRatio4},
    {"MenuSelAdapter4", &GetTrMnuSelRatio5},
    {"MenuSelAdapterEcran", &GetTrLblRatioScreen},
    {"MenuSelCentre", &GetTrMnuSelCenter},
    {"MenuSelCentre1", &GetTrMnuSelCenterImg},
    {"MenuSelCentre2", &GetTrMnuSelCenterHorz},
    {"MenuSelCentre3", &GetTrMnuSelCenterVert},
    {"MenuSelTransform", &GetTrMnuTransform},
    {"MenuTransformSymHoriz", &GetTrMnuSymVert},
    {"MenuTransformSymVerti", &GetTrMnuSymHorz},
    {"MenuTransform90h", &GetTrMnuRotate90cw},
    {"MenuTransform90a", &GetTrMnuRotate90ccw},
    {"MenuTransform180", &GetTrMnuRotate180},
    {"MenuSelForme", &GetTrMnuSelShape2},
    {"MenuSelRect", &GetTrMnuSelRect},
    {"MenuSelEllipse", &GetTrMnuSelEllipse},
    {"MenuSelRoundRect", &GetTrMnuSelRoundRect},
    {"MenuSelLosange", &GetTrMnuSelRhombus},
    {"MenuSelTriangle1", &GetTrMnuSelTriangle1},
    {"MenuSelTriangle2", &GetTrMnuSelTriangle3},
    {"MenuSelTriangle3", &GetTrMnuSelTriangle2},
    {"MenuSelTriangle4", &GetTrMnuSelTriangle4},
    {"MenuSelPolygone", &GetTrMnuSelPolygon},
    {"MenuSelLissage", &GetTrMnuSelSmooth},
    {"MenuSelAucunLissage", &GetTrLblNone},
    {"MenuSelLisser", &GetTrMnuAntialias},
    {"MenuSelContourProgressif", &GetTrMnuProgressiveContour},
    {"MenuSelOptions", &GetTrMnuOptions},
    {"MenuSelMode", &GetTrMnuMode},
    {"MenuSelMode1", &GetTrLblMergeNormal},
    {"MenuSelMode2", &GetTrMnuSelExpand},
    {"MenuSelRoundRectDivisor", &GetTrLblRounded},
    {"MenuSelRoundRectDivisor1", &GetTrLblLow},
    {"MenuSelRoundRectDivisor2", &GetTrLblMedium},
    {"MenuSelRoundRectDivisor3", &GetTrLblHigh},
    {"MenuSelRatio", &GetTrLblAspectRation},
    {"MenuSelReperes", &GetTrMnuSelBounds},
    {"MenuSelAnimer", &GetTrMnuAnimateSel},
    {"MenuSelCopier", &GetTrMnuSelCopy},
    {"MenuSelColler", &GetTrMnuSelPaste},
    {"MenuSelEnregistrer", &GetTrMnuSelSave},
    {"MenuSelCharger", &GetTrMnuSelLoad},
    {"MenuReglage", &GetTrMnuAdjust},
    {"MenuFiltre", &GetTrMnuFilter},
    {"MenuAttenuation", &GetTrMnuSoften},
    {"MenuBruit", &GetTrMnuNoise},
    {"MenuRenforcement", &GetTrMnuSharpen},
    {"MenuRelief", &GetTrMnuRelief},
    {"MenuFiltreVieillir", &GetTrMnuAged},
    {"MenuAplatir", &GetTrMnuFlatten},
    {"MenuTrace", &GetTrMnuEdges},
    {"MenuTexture", &GetTrMnuTexture},
    {"MenuEncadrement", &GetTrMnuFrame},
    {"MenuOptique", &GetTrMnuVisualEffect},
    {"MenuFiltreBrume", &GetTrMnuFog},
    {"MenuDessin", &GetTrMnuArtistic},
    {"MenuCouleur", &GetTrMnuColor},
    {"MenuColoriser", &GetTrMnuColorize},
    {"MenuDeformation", &GetTrMnuDeform},
    {"MenuEsthetique", &GetTrMnuStylize},
    {"MenuFiltreLignes", &GetTrMnuScanlines},
    {"MenuAutre", &GetTrMnuOther},
    {"MenuFiltre8bf", nullptr, &Bf8Caption},
    {"MenuPluginFiltre", nullptr, &FilterPluginCaption},
    {"MenuTandem", &GetTrMnuTandem},
    {"MenuAffichage", &GetTrMnuView},
    {"MenuAffichageBarreFiltres", &GetTrMnuFiltersBar},
    {"MenuAffichageBarrePlugins", &GetTrPlgBar},
    {"MenuAffichageOutils", &GetTrMnuToolsPalette},
    {"MenuAffichageMaximiser", &GetTrMnuMaximizeWindow},
    {"MenuCadreOmbre", &GetTrMnuBoundsShadow},
    {"MenuAfficherGrille", &GetTrMnuGrid},
    {"MenuAfficherMagnGrille", &GetTrMnuSnapGrid},
    {"MenuAfficherLisser", &GetTrMnuAntialias},
    {"MenuAffichageMiniature", &GetTrLblLayerThumb0},
    {"MenuAffichageMiniature1", &GetTrLblLayerThumb1},
    {"MenuAffichageMiniature2", &GetTrLblLayerThumb2},
    {"MenuAffichageMiniature3", &GetTrLblLayerThumb3},
    {"MenuAffichageMiniature4", &GetTrMnuText},
    {"MenuZoomAvant", &GetTrMnuZoomIn},
    {"MenuZoomArriere", &GetTrMnuZoomOut},
    {"MenuZoom100", &GetTrMnuOriginalSize},
    {"MenuZoomAuto", &GetTrMnuAutoZoom},
    {"MenuZoomPe", nullptr, &FullScreenCaption},
    {"MenuOutils", &GetTrMnuTools},
    {"MenuExplore", &GetTrMnuExplorer},
    {"MenuAutomatisation", &GetTrMnuBatch},
    {"MenuGifAnim", &GetTrMnuAnimatedGif},
    {"MenuPapierPeint", &GetTrMnuWallpaper},
    {"MenuPapierPeintCentrer", &GetTrMnuWallpaperCenter},
    {"MenuPapierPeintMosaique", &GetTrMnuWallpaperTile},
    {"MenuPapierPeintAjuster", &GetTrMnuWallpaperFit},
    {"MenuExportIcone", &GetTrMnuExportIcon},
    {"MenuGestionImage", &GetTrMnuImageManager},
    {"MenuRenommerImage", &GetTrMnuRename},
    {"MenuDeplacerImage", &GetTrMnuMoveTo},
    {"MenuCopierImage", &GetTrMnuCopyTo},
    {"MenuSupprimerImage", &GetTrMnuDelete},
    {"MenuNaviguer", &GetTrMnuNavigate},
    {"MenuNaviguerPremier", &GetTrMnuFirstImage},
    {"MenuNaviguerPrecedent", &GetTrMnuPreviousImage},
    {"MenuNaviguerSuivant", &GetTrMnuNextImage},
    {"MenuNaviguerDernier", &GetTrMnuLastImage},
    {"MenuShell", &GetTrMnuShellOpen},
    {"MenuOuvrirCalque", &GetTrMnuOpenLayer},
    {"MenuOuvrirCalqueAvec1", &GetTrMnuOpenLayer},
    {"MenuOuvrirCalqueAvec2", &GetTrMnuOpenLayerWith},
    {"MenuOutilsPath", &GetTrMnuPath},
    {"MenuOutilsPathNew", &GetTrMnuNew},
    {"MenuOutilsPathOpen", &GetTrMnuOpen},
    {"MenuOutilsPathRevert", &GetTrMnuRevert},
    {"MenuOutilsPathConvertSel", &GetTrMnuSelToPath},
    {"MenuPluginOutil", &GetTrMnuToolsPlugin},
    {"MenuParams", &GetTrMnuPreferences},
    {"MenuExtensionShell", &GetTrMnuShellExt},
    {"MenuFenetre", &GetTrMnuWindow},
    {"MenuFenetreCascade", &GetTrMnuArrangeAll},
    {"MenuFenetreMosaiqueH", &GetTrMnuTileHorz},
    {"MenuFenetreMosaiqueV", &GetTrMnuTileVert},
    {"MenuFenetreReduire", &GetTrMnuIconizeAll},
    {"MenuFenetreRestaure", &GetTrMnuRestoreAll},
    {"MenuAide", &GetTrMnuHelp},
    {"MenuAideInfos", &GetTrMnuInformations},
    {"MenuAideWeb", &GetTrMnuWeb},
    {"MenuAideForum", &GetTrMnuForum},
    {"MenuPluginAPropos", &GetTrMnuAboutPlugins},
    {"MenuAproposGlimmerwork", &GetTrMnuAboutGlimmerwork},
};

// The popup items of their own (those that show a menu twin's caption take its text, see
// ApplyPopupCaptions): the layer panel's ticks, the distortion box's, the image popup's
// undo and redo (which read as their buttons' hints once a step is made), the selection
// frame's, and the vector path's.
const TStoreCaption PopupCaptions[] = {
    {"PopCalqueVisible", &GetTrLblVisible},
    {"PopCalqueVerrou", &GetTrLblLocked},
    {"PopDistorsionValider", &GetTrMnuValidate},
    {"PopDistorsionRatio", &GetTrLblAspectRation},
    {"PopDistorsionAnnuler", &GetTrBtnCancel},
    {"PopImgUndo", &GetTrMnuUndo},
    {"PopImgRedo", &GetTrMnuRedo},
    {"PopSelMasquer", &GetTrMnuSelHide},
    {"PopSelInvert", &GetTrMnuSelInvert2},
    {"PopSelDupliquer", &GetTrMnuDuplicate},
    {"PopPathAjouter", &GetTrMnuPathAdd},
    {"PopPathSupprimer", &GetTrMnuDelete},
    {"PopPathModif", &GetTrMnuEdit},
    {"PopPathReset", &GetTrBtnReset},
    {"PopPathDeplacer", &GetTrMnuPathMove},
    {"PopPathClosed", &GetTrMnuPathClosed},
    {"PopPathBezier", &GetTrMnuPathBezier},
    {"PopPathSymetric", &GetTrMnuPathSymetric},
    {"PopPathGrid", &GetTrMnuGrid},
    {"PopPathGridMagnet", &GetTrMnuSnapGrid},
    {"PopPathResetAll", &GetTrMnuPathResetAll},
    {"PopPathAntialias", &GetTrMnuPathAntialiasAll},
    {"PopPathTransform", &GetTrMnuTransform},
    {"PopPathFlipH", &GetTrMnuSymHorz},
    {"PopPathFlipV", &GetTrMnuSymVert},
    {"PopPathRotate90", &GetTrMnuRotate90cw},
    {"PopPathRotate90a", &GetTrMnuRotate90ccw},
    {"PopPathRotate180", &GetTrMnuRotate180},
    {"PopPathTransformFree", &GetTrMnuTransformFree},
    {"PopPathContourRemplir", &GetTrMnuStrokeFill},
    {"PopPathToSel", &GetTrMnuPathToSel},
    {"PopPathClear", &GetTrMnuNew},
    {"PopPathOpen", &GetTrMnuOpen},
    {"PopPathSave", &GetTrMnuSaveAs},
    {"PopPathFermer", &GetTrMnuPathClose},
};

// The zoom buttons name the keys of the view that do the same (the zoom items have none).
QString FixedKeyHint(const QString& Button) {
  static const QHash<QString, QString> Keys = {{QStringLiteral("BtnZoomPlus"), QStringLiteral("+")},
                                               {QStringLiteral("BtnZoomMoins"), QStringLiteral("-")},
                                               {QStringLiteral("BtnZoomAuto"), QStringLiteral("*")},
                                               {QStringLiteral("BtnZoom100"), QStringLiteral("=")}};
  return Keys.value(Button);
}

// Appends the key of a button's item, or the fixed key of a zoom button, to its hint.
void AppendButtonKey(QAction* Button, const QAction* Item) {
  if (Item && !Item->shortcut().isEmpty()) AppendShortcutHint(Button, Item, QString());
  else if (const QString Key = FixedKeyHint(Button->objectName()); !Key.isEmpty()) AppendShortcutHint(Button, nullptr, Key);
}

// The store's caption for a catalogue entry, or an empty text when the store has none.
QString StoreCaption(const QString& Text, const char* Designed) {
  if (Text.isEmpty()) return QString();
  const QString D = QString::fromUtf8(Designed);
  QString T = CleanMenuCaption(Text);
  if (D.endsWith(QLatin1String("...")) && !T.endsWith(QLatin1String("..."))) T = FormatCaption(T, 1);
  // The designed accelerator letter stays when the text has it, so Alt and the letter
  // still open the menu.
  const qsizetype Amp = D.indexOf(u'&');
  if (Amp >= 0 && Amp + 1 < D.size()) {
    const qsizetype At = T.indexOf(D[Amp + 1], 0, Qt::CaseInsensitive);
    if (At >= 0) T.insert(At, u'&');
  }
  return T;
}

// The index of the accelerator letter of Text (the character after a single "&"), -1
// when it has none.
qsizetype AcceleratorAt(const QString& Text) {
  for (qsizetype I = 0; I + 1 < Text.size(); ++I) {
    if (Text[I] != u'&') continue;
    if (Text[I + 1] != u'&') return I + 1;
    ++I;
  }
  return -1;
}

// The menus of the bar each get a letter of their own, so that Alt and it open one menu:
// the letter a text kept from its designed caption, unless a menu left of it has it, else
// the first letter of its text no menu has.
void GiveMenuBarAccelerators(QMenuBar* Bar) {
  QList<QAction*> Menus;
  for (QAction* A : Bar->actions())
    if (A->menu() && !A->text().isEmpty()) Menus << A;
  QSet<QChar> Used;
  QList<QAction*> Without;
  for (QAction* A : Menus) {
    QString T = A->text();
    const qsizetype At = AcceleratorAt(T);
    if (At >= 0 && !Used.contains(T[At].toLower())) {
      Used.insert(T[At].toLower());
      continue;
    }
    if (At >= 0) A->setText(T.remove(At - 1, 1));
    Without << A;
  }
  for (QAction* A : Without) {
    QString T = A->text();
    for (qsizetype I = 0; I < T.size(); ++I) {
      if (!T[I].isLetterOrNumber() || Used.contains(T[I].toLower())) continue;
      Used.insert(T[I].toLower());
      A->setText(T.insert(I, u'&'));
      break;
    }
  }
}

// The pack's text of a record's caption, by the text of the store it names (empty
// without one).
QString RecordStoreText(const TCommandRecord& Record) {
  return StoreTextById(Record.Caption.Id, CleanMenuCaption(Record.Caption));
}

// The pack's text of the main menu item named Item: its row's, or its record's; empty
// without one.
QString MenuItemStoreText(const QByteArray& Item) {
  for (const TStoreCaption& T : StoreCaptions)
    if (Item == T.Item) return T.Compose ? T.Compose() : *T.Text;
  for (const TRecordItem& R : RecordCaptionedItems())
    if (Item == R.Name) return RecordStoreText(*R.Record);
  return QString();
}

}  // namespace

QString ShownRecordItemCaption(const TCommandRecord& Record, bool Dialog) {
  const QString Designed = RecordItemCaption(Record, Dialog);
  const QString Text = LanguageLoaded ? StoreCaption(RecordStoreText(Record), Designed.toUtf8().constData()) : QString();
  return Text.isEmpty() ? Designed : Text;
}

void TMainForm::CreateCatalogueMenus() {
  QMenuBar* Bar = menuBar();
  int Count = 0;
  const TMenuEntry* Entries = MenuCatalogue(Count);
  QHash<QString, QMenu*> Menus;
  QHash<QString, QActionGroup*> Groups;
  for (int i = 0; i < Count; ++i) {
    const TMenuEntry& E = Entries[i];
    const QString Name = QString::fromLatin1(E.Name);
    const QString Caption = QString::fromUtf8(E.Caption);
    QMenu* Parent = *E.Parent ? Menus.value(QString::fromLatin1(E.Parent)) : nullptr;
    QAction* A = nullptr;
    if (E.Kind == TMenuKind::mkSeparator) {
      if (!Parent) continue;
      A = Parent->addSeparator();
      if (!Name.isEmpty()) A->setObjectName(Name);
      continue;
    }
    if (E.Kind == TMenuKind::mkMenu) {
      QMenu* M = Parent ? Parent->addMenu(Caption) : Bar->addMenu(Caption);
      M->setObjectName(Name);
      Menus.insert(Name, M);
      A = M->menuAction();
      A->setObjectName(Name);
    } else {
      A = new QAction(Caption, Parent ? static_cast<QObject*>(Parent) : this);
      A->setObjectName(Name);
      if (Parent) Parent->addAction(A);
      if (E.Kind == TMenuKind::mkCheck || E.Kind == TMenuKind::mkRadio) A->setCheckable(true);
      if (E.Kind == TMenuKind::mkRadio) {
        QActionGroup*& G = Groups[QString::fromLatin1(E.Parent)];
        if (!G) G = new QActionGroup(Parent);
        G->addAction(A);
      }
    }
    if (*E.Shortcut) A->setShortcut(QKeySequence(QString::fromLatin1(E.Shortcut), QKeySequence::PortableText));
    if (*E.Icon) A->setIcon(Glyph(E.Icon, Caption));
    TCatalogueItem Item;
    Item.Action = A;
    Item.Menu = E.Kind == TMenuKind::mkMenu ? Menus.value(Name) : nullptr;
    Item.Rule = E.Rule;
    Item.Parent = Parent;
    FCatalogueIndex.insert(Name, int(FCatalogue.size()));
    FCatalogue.push_back(Item);
  }
  // The designed entries the commands reach by field.
  MenuFichier = Menus.value(QStringLiteral("MenuFichier"));
  MenuEdition = Menus.value(QStringLiteral("MenuEdition"));
  MenuImage = Menus.value(QStringLiteral("MenuImage"));
  MenuCalque = Menus.value(QStringLiteral("MenuCalque"));
  MenuSelection = Menus.value(QStringLiteral("MenuSelection"));
  MenuReglage = Menus.value(QStringLiteral("MenuReglage"));
  MenuFiltre = Menus.value(QStringLiteral("MenuFiltre"));
  MenuAffichage = Menus.value(QStringLiteral("MenuAffichage"));
  MenuOutils = Menus.value(QStringLiteral("MenuOutils"));
  MenuFenetre = Menus.value(QStringLiteral("MenuFenetre"));
  MenuAide = Menus.value(QStringLiteral("MenuAide"));
  // Every top-level menu sets its items from the active document when it opens.
  for (QMenu* M : {MenuFichier, MenuEdition, MenuImage, MenuCalque, MenuSelection, MenuReglage, MenuFiltre,
                   MenuAffichage, MenuOutils, MenuFenetre, MenuAide})
    connect(M, &QMenu::aboutToShow, this, [this] {
      // A menu opened before the work left after the first paint is done draws its glyphs.
      FinishStartup();
      UpdateMenuStates();
    });
  // The toolbar buttons take their hints from these captions: a pack's texts come first.
  ApplyStoreCaptions();
}

void TMainForm::ApplyStoreCaptions() {
  static const QHash<QString, const char*> Designed = [] {
    QHash<QString, const char*> H;
    int Count = 0;
    const TMenuEntry* Entries = MenuCatalogue(Count);
    for (int i = 0; i < Count; ++i) H.insert(QString::fromLatin1(Entries[i].Name), Entries[i].Caption);
    return H;
  }();
  // Items whose caption the program builds while it runs (Repeat and Fade with the step's
  // title, the layer editor's name): the store's text replaces only the designed caption,
  // so a refresh of the menus never takes the built part away.
  static const QStringList BuiltAtRunTime = {QStringLiteral("MenuEditionRepeter"), QStringLiteral("MenuAttenuer"),
                                             QStringLiteral("MenuOuvrirCalqueAvec1")};
  // Without a pack the menus keep their designed captions.
  if (!LanguageLoaded) return;
  const auto Apply = [&](const char* Item, const QString& StoreText) {
    const QString Name = QString::fromLatin1(Item);
    const char* DesignedCaption = Designed.value(Name, "");
    const QString Text = StoreCaption(StoreText, DesignedCaption);
    if (Text.isEmpty()) return;
    QAction* A = MenuItem(Item);
    if (!A) return;
    if (BuiltAtRunTime.contains(Name) && A->text() != QString::fromUtf8(DesignedCaption)) return;
    // A menu keeps the letter the bar gave it: the menus are refreshed often, and a bar
    // whose texts change drops its letters until it lays itself out again.
    if (A->menu() && QString(A->text()).remove(u'&') == QString(Text).remove(u'&')) return;
    A->setText(Text);
  };
  for (const TStoreCaption& T : StoreCaptions) Apply(T.Item, T.Compose ? T.Compose() : *T.Text);
  for (const TRecordItem& R : RecordCaptionedItems()) Apply(R.Name, RecordStoreText(*R.Record));
  GiveMenuBarAccelerators(menuBar());
  ApplyPopupCaptions();
}

void TMainForm::ApplyPopupCaptions() {
  if (!LanguageLoaded) return;
  // Popup items are made by their commands; their own caption tells whether they open a
  // dialog. The window's actions and menus by name, each the one findChild would give
  // (one walk of the tree in its order, instead of one walk per caption).
  QHash<QString, QAction*> Actions;
  QHash<QString, QMenu*> Menus;
  const std::function<void(const QObject*)> Walk = [&](const QObject* Node) {
    for (QObject* C : Node->children()) {
      const QString Name = C->objectName();
      if (Name.isEmpty()) continue;
      // The first met keeps the name, as findChild gives it.
      if (auto* A = qobject_cast<QAction*>(C)) {
        if (!Actions.contains(Name)) Actions.insert(Name, A);
      } else if (auto* M = qobject_cast<QMenu*>(C)) {
        if (!Menus.contains(Name)) Menus.insert(Name, M);
      }
    }
    for (QObject* C : Node->children()) Walk(C);
  };
  Walk(this);
  for (const TStoreCaption& T : PopupCaptions) {
    const QString Name = QString::fromLatin1(T.Item);
    QAction* A = Actions.value(Name);
    if (!A)
      if (QMenu* M = Menus.value(Name)) A = M->menuAction();
    if (!A) continue;
    const QString Text = StoreCaption(T.Text ? *T.Text : T.Compose(), A->text().toUtf8().constData());
    if (!Text.isEmpty()) A->setText(Text);
  }  // An item that shows its menu twin's caption takes the twin's text.
  QSet<QAction*> Twins;
  for (QAction* A : std::as_const(Actions))
    if (!CaptionTwin(A).isEmpty()) Twins.insert(A);
  for (QMenu* M : std::as_const(Menus))
    if (!CaptionTwin(M->menuAction()).isEmpty()) Twins.insert(M->menuAction());
  for (QAction* A : std::as_const(Twins)) {
    const QString Text = StoreCaption(MenuItemStoreText(CaptionTwin(A)), A->text().toUtf8().constData());
    if (!Text.isEmpty()) A->setText(Text);
  }
}

void TMainForm::RefreshButtonHints() {
  // A button standing for a menu item shows the item's caption as its hint; one of its
  // own takes the pack's words when there are some.
  for (TCatalogueItem& C : FCatalogue) {
    if (!C.Button) continue;
    const QString Hint = C.Item ? CleanMenuCaption(C.Item->text()) : StoreHint(C.Action->objectName());
    if (Hint.isEmpty()) continue;
    C.Action->setText(Hint);
    C.Action->setToolTip(Hint);
    if (AddShortcut) AppendButtonKey(C.Action, C.Item);
  }
}

void TMainForm::CreateCatalogueButtons() {
  int Count = 0;
  const TButtonEntry* Buttons = ButtonCatalogue(Count);
  QToolBar* Bars[] = {nullptr, ToolBar1, ToolBar2, ToolBar3};
  int LastBar = 1;
  for (int i = 0; i < Count; ++i) {
    const TButtonEntry& E = Buttons[i];
    if (E.ToolBar == 0) {
      // A separator goes on the bar of the next button.
      int Next = LastBar;
      for (int j = i + 1; j < Count; ++j)
        if (Buttons[j].ToolBar) {
          Next = Buttons[j].ToolBar;
          break;
        }
      if (Next != LastBar && !*E.Name) continue;
      QAction* S = Bars[LastBar]->addSeparator();
      if (*E.Name) S->setObjectName(QString::fromLatin1(E.Name));
      continue;
    }
    LastBar = E.ToolBar;
    QAction* Item = E.Item ? MenuItem(E.Item) : nullptr;
    QString Hint = Item ? CleanMenuCaption(Item->text()) : StoreHint(QString::fromLatin1(E.Name));
    if (Hint.isEmpty() && !Item) Hint = QString::fromUtf8(E.Hint);
    QAction* B = Bars[E.ToolBar]->addAction(Glyph(E.Icon, Hint), Hint);
    B->setObjectName(QString::fromLatin1(E.Name));
    B->setToolTip(Hint);
    // The item's key follows the hint: "Ouvrir [Ctrl+O]".
    if (AddShortcut) AppendButtonKey(B, Item);
    TCatalogueItem C;
    C.Action = B;
    C.Rule = E.Rule;
    C.Button = true;
    C.Item = Item;
    FCatalogueIndex.insert(B->objectName(), int(FCatalogue.size()));
    FCatalogue.push_back(C);
    // An item bound before its buttons were made lends them its command.
    if (Item)
      if (TCatalogueItem* I = CatalogueItem(Item); I && I->Bound) LinkButton(FCatalogue.back(), I->Run);
  }
  // Each toolbar's buttons have the same size.
  for (QToolBar* T : {ToolBar1, ToolBar2, ToolBar3}) T->setIconSize(QSize(GlyphSize(), GlyphSize()));
}

int TMainForm::GlyphSize() const { return std::max(19, ToolButtonHeight - 8); }

int ToolButtonWidthFor(int Height) { return Height + (Height - 20) / 5; }

QAction* TMainForm::MenuItem(const QString& Name) const {
  const int I = FCatalogueIndex.value(Name, -1);
  return I < 0 ? nullptr : FCatalogue[size_t(I)].Action;
}

QMenu* TMainForm::SubMenu(const char* Name) const {
  const int I = FCatalogueIndex.value(QString::fromLatin1(Name), -1);
  return I < 0 ? nullptr : FCatalogue[size_t(I)].Menu;
}

TMainForm::TCatalogueItem* TMainForm::CatalogueItem(const QAction* A) {
  for (TCatalogueItem& C : FCatalogue)
    if (C.Action == A) return &C;
  return nullptr;
}

void TMainForm::BindAction(QAction* A, std::function<void(QObject*)> Run) {
  TCatalogueItem* C = CatalogueItem(A);
  if (!C) {
    // An action outside the catalogue (a run-time entry) runs as it is.
    connect(A, &QAction::triggered, this, [A, Run] { Run(A); });
    return;
  }
  // A second binding replaces the first.
  if (C->Bound) disconnect(A, &QAction::triggered, this, nullptr);
  C->Bound = true;
  C->Run = Run;
  connect(A, &QAction::triggered, this, [this, A] {
    // The rule is checked again: a shortcut or a stale state never runs a command the
    // rule refuses now.
    if (!CommandAllowed(A) || !ButtonGate(A)) return;
    if (TCatalogueItem* Item = CatalogueItem(A)) {
      auto Command = Item->Run;
      Command(A);
    }
  });
  // The buttons that stand for this item run the same command, with themselves as sender.
  if (!C->Button)
    for (TCatalogueItem& B : FCatalogue)
      if (B.Button && B.Item == A && !B.OwnBinding) LinkButton(B, Run);
  if (C->Button) C->OwnBinding = true;
  UpdateMenuStates();
}

void TMainForm::LinkButton(TCatalogueItem& B, std::function<void(QObject*)> Run) {
  if (B.Bound) disconnect(B.Action, &QAction::triggered, this, nullptr);
  B.Bound = true;
  B.Run = std::move(Run);
  QAction* Btn = B.Action;
  connect(Btn, &QAction::triggered, this, [this, Btn] {
    if (!CommandAllowed(Btn) || !ButtonGate(Btn)) return;
    if (TCatalogueItem* Item = CatalogueItem(Btn)) {
      auto Command = Item->Run;
      Command(Btn);
    }
  });
}

bool TMainForm::CommandBound(const char* Name) const {
  const int I = FCatalogueIndex.value(QString::fromLatin1(Name), -1);
  return I >= 0 && FCatalogue[size_t(I)].Bound;
}

bool TMainForm::CommandAllowed(const QAction* A) const {
  for (const TCatalogueItem& C : FCatalogue)
    if (C.Action == A) {
      const TMenuState S = ComputeMenuState();
      // Buttons answer the busy and dialog tests themselves (ActionPossible).
      return C.Bound && (C.Button || !S.Locked) && MenuRuleEnabled(C.Rule, S);
    }
  return true;
}

QAction* TMainForm::ShortcutHeldByLock(const QKeyEvent* Key) const {
  // Only the deformation box and the path hold the menus while keys are still typed on the
  // image; their own keys (arrows, Enter, Escape, Delete) carry no Ctrl.
  if (FVerticesMode == 0 || FDialogueForm || FDialogueEnCours > 0 || QApplication::activeModalWidget() || !Key ||
      !(Key->modifiers() & Qt::ControlModifier))
    return nullptr;
  const QKeySequence Typed(Key->keyCombination());
  const TMenuState S = ComputeMenuState();
  for (const TCatalogueItem& C : FCatalogue)
    if (!C.Button && !C.Menu && C.Bound && C.Action->shortcut() == Typed && MenuRuleEnabled(C.Rule, S)) return C.Action;
  return nullptr;
}

bool TMainForm::ButtonGate(QAction* A) {
  // A button stays enabled while a dialog is open or a selection is drawn (the menus are
  // locked then): it asks whether an action is possible now, which refuses with a beep or
  // a message as its menu item's locked state would.
  const TCatalogueItem* C = CatalogueItem(A);
  return !C || !C->Button || ActionPossible(A);
}

TMenuState TMainForm::ComputeMenuState() const {
  TMenuState S;
  S.Dialog = FDialogueForm != nullptr;
  S.Locked = DisableMenu();
  S.Printer = ImpressionPossible;
  S.MasksFolder = !FMasqueDir.isEmpty();
  S.FlagPlugins = FlagPlugins;
  S.ClipboardImage = ClipboardHasImage();
  S.Pattern = CurrentPattern && !CurrentPattern->BmpEmpty();
  S.ShapeCopied = ShapeCopiedTest && ShapeCopiedTest();
  S.ImageWindows = int(ImageWindowList.size());
  S.ScanProgram = !MainSettings.TwainSoft.isEmpty();
  S.AnyUndoSteps = AnyUndoSteps();
  TMyImageLayered* Img = Image();
  if (!ActiveImageForm() || !Img || Img->Layers()->Count() == 0) return S;
  S.Image = true;
  S.TrueColour = Mode16M();
  S.RGBA = ModeRGBA(true);
  S.BkgAlpha = ModeRGBA(false);
  const TLayerList* Layers = Img->Layers();
  const TLayerItem* Bkg = Layers->GetItem(0);
  S.Keyed = Bkg->Bitmap() && Bkg->Bitmap()->Transparent;
  S.NeedsBkgTransparency = Img->NeedBkgTransparency();
  S.BkgLocked = Bkg->Locked;
  S.BkgVisible = Bkg->Visible;
  S.LayerCount = Layers->Count();
  S.LayerIndex = Img->LayerIndex();
  S.AnyLayerVisible = AnyLayerVisible();
  S.MixedVisibility = MixedLayerVisibility();
  if (const TLayerItem* L = CurrentLayer()) {
    S.LayerLocked = L->Locked;
    S.LayerVisible = L->Visible;
    S.BitmapLayer = L->LayerType == TLayerType::ltBitmap;
    S.TextLayer = L->LayerType == TLayerType::ltData;
    S.LayerAlpha = L->Mask() && !L->Mask()->Empty();
    S.LayerShadow = L->ShadowInfos.DrawShadow;
  }
  if (S.LayerIndex > 0) {
    const TLayerItem* Below = Layers->GetItem(S.LayerIndex - 1);
    S.BelowMergeable = Below && Below->LayerType == TLayerType::ltBitmap && Below->Visible && !Below->Locked;
  }
  S.SelShown = ActiveImageForm()->SelVisible();
  S.SelInverted = S.SelShown && ActiveImageForm()->SelInvert();
  S.SelShape = S.SelShown ? int(ActiveImageForm()->SelShape()) : 0;
  S.FileSource = ActiveImageForm()->SourceType() == TImageSourceType::srcFile;
  S.Modified = ActiveImageForm()->Modified();
  const TUndoList* U = ListeUndo();
  const TUndoItem* Step = U ? U->CurrentUndo() : nullptr;
  S.UndoCurrent = Step != nullptr;
  S.UndoNext = U && U->NextUndo();
  if (Step && S.TrueColour && !S.Keyed && !Step->NoFade()) {
    const int Kind = Step->ModifKind();
    S.Fadable = Kind >= 0 && Kind < 32 && ((0x8007F0u >> Kind) & 1u);
  }
  S.RepeatAllowed = RepeatPossible();
  // Flags 0 and 2 of ZoomAvantArriere only ask; nothing changes.
  TMainForm* Self = const_cast<TMainForm*>(this);
  S.CanZoomIn = Self->ZoomAvantArriere(0);
  S.CanZoomOut = Self->ZoomAvantArriere(2);
  S.ZoomIs100 = EdiZoom && EdiZoom->currentIndex() == ZoomBox100Index;
  return S;
}

namespace {
// The buttons whose state the undo list gives (MajUndoRedo's) and those the clipboard
// gives (UpdateClipboardButtons'); every other button is UpdateToolButtonStates'.
bool UndoListButton(const QString& Name) {
  return Name == QLatin1String("BtnUndo") || Name == QLatin1String("BtnRedo") || Name == QLatin1String("BtnEnregistrer");
}
bool ClipboardButton(const QString& Name) {
  return Name == QLatin1String("BtnCopier") || Name == QLatin1String("BtnCollerSel") ||
         Name == QLatin1String("BtnCollerImg");
}
}  // namespace

bool TMainForm::ButtonEnabled(const TCatalogueItem& C, const TMenuState& S) {
  // A button keeps its own rule while the menus are locked: clicked then, it asks whether
  // an action is possible and says why not (ButtonGate).
  return C.Bound && MenuRuleEnabled(C.Rule, S);
}

void TMainForm::UpdateMenuStates() {
  if (FCatalogue.empty() || FMenuStatesHeld) return;
  const TMenuState S = ComputeMenuState();
  // Items first, then the menus that hold them: a menu is offered when its rule allows
  // and at least one item below it can run.
  std::vector<bool> Enabled(FCatalogue.size(), false);
  for (size_t i = 0; i < FCatalogue.size(); ++i) {
    const TCatalogueItem& C = FCatalogue[i];
    if (C.Menu || C.Button) continue;
    Enabled[i] = C.Bound && !S.Locked && MenuRuleEnabled(C.Rule, S);
  }
  for (size_t i = FCatalogue.size(); i-- > 0;) {
    const TCatalogueItem& C = FCatalogue[i];
    if (!C.Menu) continue;
    bool Any = false;
    for (QAction* A : C.Menu->actions()) {
      if (A->isSeparator() || !A->isVisible()) continue;
      const int J = FCatalogueIndex.value(A->menu() ? A->menu()->objectName() : A->objectName(), -1);
      // Run-time entries (recent files, window list, plug-ins) count as offered.
      Any = Any || J < 0 || Enabled[size_t(J)];
    }
    Enabled[i] = Any && !S.Locked && MenuRuleEnabled(C.Rule, S);
  }
  for (size_t i = 0; i < FCatalogue.size(); ++i) {
    TCatalogueItem& C = FCatalogue[i];
    // The top-level menus stay open to look at; their items tell what can run. The
    // buttons follow below.
    if ((C.Menu && !C.Parent) || C.Button) continue;
    C.Action->setEnabled(Enabled[i]);
  }
  // The buttons of the undo list (MajUndoRedo's captions go with them).
  for (TCatalogueItem& C : FCatalogue)
    if (C.Button && UndoListButton(C.Action->objectName())) C.Action->setEnabled(ButtonEnabled(C, S));
  ApplyStoreCaptions();
  // Checks and captions that follow the document.
  if (QAction* Sel = MenuItem("MenuSelSelection"))
    Sel->setText(S.SelShown ? GetTrMnuSelHide.isEmpty() ? QStringLiteral("Masquer la sélection") : GetTrMnuSelHide
                            : GetTrMnuSelShow.isEmpty() ? QStringLiteral("Afficher la sélection") : GetTrMnuSelShow);
  if (QAction* M = MenuItem("MenuModeIndex")) M->setChecked(S.Image && !S.TrueColour);
  if (QAction* M = MenuItem("MenuModeRGB")) M->setChecked(S.Image && S.TrueColour && !S.RGBA);
  if (QAction* M = MenuItem("MenuModeRGBA")) M->setChecked(S.Image && S.RGBA);
  // The selection frame's options show its state; with no image, or a dialog open, the
  // bounding box and the animation read unticked.
  const TSelectionControl* Frame = S.Image ? Sel() : nullptr;
  if (QAction* M = MenuItem("MenuSelReperes")) M->setChecked(Frame && !S.Dialog && Frame->ShowBounds());
  if (QAction* M = MenuItem("MenuSelAnimer")) M->setChecked(Frame && !S.Dialog && Frame->Animated());
  if (QAction* M = MenuItem("MenuSelRatio")) M->setChecked(Frame && Frame->AspectRatio);
  if (QAction* ImgSep = MenuFenetre->findChild<QAction*>(QStringLiteral("ImgSep"))) ImgSep->setVisible(S.ImageWindows > 0);
  UpdateToolButtonStates(S);
  ShowReadyStatus(S);
}

void TMainForm::UpdateToolButtonStates(const TMenuState& S) {
  for (TCatalogueItem& C : FCatalogue) {
    if (!C.Button) continue;
    const QString Name = C.Action->objectName();
    if (UndoListButton(Name) || ClipboardButton(Name)) continue;
    C.Action->setEnabled(ButtonEnabled(C, S));
  }
  // The palette's own buttons, and the plug-in buttons as their plug-ins' flags ask.
  ShellPart<IToolsPalettePart>().UpdateToolButtons();
  if (FlagPlugins) ShellPart<IPluginHostPart>().UpdatePluginButtons();
  UpdateClipboardButtons(S);
}

void TMainForm::UpdateClipboardButtons(const TMenuState& S) {
  // Copy: a visible bitmap layer; paste into the image: a picture on the clipboard and a
  // true-colour image without a transparent colour; paste as a new image: a picture.
  for (TCatalogueItem& C : FCatalogue)
    if (C.Button && ClipboardButton(C.Action->objectName())) C.Action->setEnabled(ButtonEnabled(C, S));
}

bool TMainForm::ItemEnabledByRule(const char* Name) const {
  const int I = FCatalogueIndex.value(QString::fromLatin1(Name), -1);
  if (I < 0) return false;
  const TCatalogueItem& C = FCatalogue[size_t(I)];
  const TMenuState S = ComputeMenuState();
  return (C.Button || !S.Locked) && MenuRuleEnabled(C.Rule, S);
}

void TMainForm::WatchClipboard() {
  QClipboard* Clip = QGuiApplication::clipboard();
  connect(Clip, &QClipboard::dataChanged, this, &TMainForm::UpdateMenuStates);
  UpdateMenuStates();
}

bool TMainForm::CollagePossible(bool DansImage) const {
  if (!ClipboardHasImage()) return false;
  return !DansImage || (UneImage() && Mode16M());
}

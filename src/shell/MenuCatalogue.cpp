// The menu catalogue's table, its toolbar buttons and the enabling rules.
#include "shell/MenuCatalogue.h"

#include <iterator>

namespace {

// Selection shapes the rules tell apart.
constexpr int ShapeRect = 0;
constexpr int ShapeBitmap = 12;

// The frame test: a true-colour image, and either no selection or a plain rectangle.
bool PlainSelection(const TMenuState& S) {
  return S.Image && S.TrueColour && (!S.SelShown || (!S.SelInverted && S.SelShape == ShapeRect));
}

// A paste into the image is possible.
bool PasteInImage(const TMenuState& S) { return S.Image && S.ClipboardImage && S.TrueColour && !S.Keyed; }

// The current layer takes pixel work: usable and a plain bitmap layer.
bool LayerWork(const TMenuState& S) { return LayerUsable(S) && S.BitmapLayer; }

bool Filterable(const TMenuState& S) { return S.Image && S.TrueColour && !S.Dialog && LayerWork(S) && !S.Keyed; }

bool ImageAny(const TMenuState& S) { return S.Image && !S.Dialog && !S.BkgLocked; }
bool ImageBase(const TMenuState& S) { return ImageAny(S) && S.AnyLayerVisible; }

bool LayerBase(const TMenuState& S) { return S.Image && S.TrueColour && !S.Dialog && !S.Keyed; }
bool IsBackground(const TMenuState& S) { return S.LayerIndex == 0; }
// Locked or hidden.
bool LayerLockedOrHidden(const TMenuState& S) { return !LayerUsable(S); }

bool SelBase(const TMenuState& S) { return S.Image && !S.Dialog; }
bool ViewImage(const TMenuState& S) { return S.Image && !S.Dialog; }

}  // namespace

bool MenuRuleEnabled(TMenuRule Rule, const TMenuState& S) {
  using R = TMenuRule;
  const bool B = IsBackground(S), L = LayerLockedOrHidden(S), N = !S.BitmapLayer, A = S.LayerAlpha;
  switch (Rule) {
    case R::Always: return true;
    case R::Image: return S.Image;
    case R::Print: return S.Image && S.Printer && S.AnyLayerVisible;
    case R::Save: return S.Image && S.Modified;
    case R::Revert: return S.Image && S.Modified && S.FileSource;
    case R::FileSource: return S.Image && S.FileSource;

    case R::Undo: return S.Image && S.UndoCurrent;
    case R::Redo: return S.Image && S.UndoNext;
    case R::History: return S.Image && (S.UndoCurrent || S.UndoNext);
    case R::Repeat: return S.Image && S.TrueColour && S.RepeatAllowed && LayerWork(S) && !S.Keyed;
    case R::Fade: return S.Image && S.Fadable;
    case R::CutClear: return S.Image && S.TrueColour && LayerWork(S) && S.SelShown;
    case R::Copy: return S.Image && S.BitmapLayer && S.LayerVisible;
    case R::CopyMerged: return S.Image && S.LayerCount > 1;
    case R::PasteSel: return PasteInImage(S);
    case R::ClipImage: return S.ClipboardImage;
    case R::Assembler: return PasteInImage(S) && B && LayerUsable(S);
    case R::CollerIn: return PasteInImage(S) && LayerWork(S) && S.SelShown;
    case R::ContourRempl: return S.Image && LayerWork(S) && !S.Keyed;
    case R::Detourage: return S.Image && S.TrueColour && S.SelShown && LayerWork(S) && !S.Keyed;
    case R::RemplirMotif: return S.Image && S.TrueColour && S.Pattern && LayerWork(S) && !S.Keyed;
    case R::PurgeHistory: return S.Image && S.AnyUndoSteps;
    case R::Pattern: return S.Pattern;
    case R::Purge: return (S.Image && S.AnyUndoSteps) || S.ClipboardImage || S.Pattern;

    case R::Duplicate: return S.Image && !S.Dialog;
    case R::ImageAny: return ImageAny(S);
    case R::ImageBase: return ImageBase(S);
    case R::ModeIndex: return ImageAny(S) && !S.RGBA;
    // Enabled exactly when not already the mode.
    case R::ModeRGB: return ImageAny(S) && !(S.TrueColour && !S.RGBA);
    case R::ModeRGBA: return ImageAny(S) && !S.RGBA;
    case R::BkgVisible: return ImageBase(S) && S.BkgVisible;
    case R::MultiLayer: return ImageBase(S) && S.LayerCount > 1;
    case R::Recadrer:
      return ImageBase(S) && (!S.SelShown || (!S.SelInverted && (S.TrueColour || S.SelShape == ShapeRect)));
    case R::EncadrerExt: return ImageBase(S) && !S.NeedsBkgTransparency;
    case R::TrueColourNoBkgTransp: return ImageBase(S) && S.TrueColour && !S.NeedsBkgTransparency;
    case R::CouleurTrans: return ImageBase(S) && S.BkgVisible && (S.LayerCount == 1 || S.BkgAlpha);
    case R::TransAuto: return ImageBase(S) && !S.RGBA && S.SelShown;
    case R::MaskTransp: return ImageBase(S) && !S.RGBA;
    case R::PluginImage: return ImageBase(S) && S.LayerCount == 1 && !S.RGBA;

    case R::LayerBase: return LayerBase(S);
    case R::LayerDelete: return LayerBase(S) && !B && !S.LayerLocked;
    case R::LayerRename: return LayerBase(S) && !B;
    case R::LayerOptions: return LayerBase(S) && !L && (!B || A);
    case R::LayerText: return LayerBase(S) && S.TextLayer && !L;
    case R::LayerScale: return LayerBase(S) && !B && !L && (!N || S.TextLayer);
    case R::LayerTransform: return LayerBase(S) && !B && !L && !N;
    case R::LayerAlphaEdit: return LayerBase(S) && !L && A && !N;
    case R::CollageAlpha: return LayerBase(S) && S.ClipboardImage;
    case R::LayerCentre: return LayerBase(S) && !B && !L;
    case R::LayerShadow: return LayerBase(S) && !B && !L && !N && S.LayerShadow;
    case R::LayerMergePrev: return LayerBase(S) && !B && !L && S.BelowMergeable;
    case R::MultiLayers: return LayerBase(S) && S.LayerCount > 1;
    case R::MixedLayers: return LayerBase(S) && S.LayerCount > 1 && S.MixedVisibility;
    case R::LayerExport: return LayerBase(S) && !N && A && S.LayerVisible;
    case R::LayerCrop: return LayerBase(S) && !B && !L && !N && S.SelShown && !S.SelInverted;
    case R::LayerOrder: return LayerBase(S) && S.LayerCount > 2 && !B;
    case R::OrderUp: return LayerBase(S) && S.LayerIndex < S.LayerCount - 1;
    case R::OrderDown: return LayerBase(S) && S.LayerIndex > 1;

    case R::SelBase: return SelBase(S);
    case R::SelLayer: return SelBase(S) && (S.BkgAlpha || (S.LayerIndex > 0 && S.BitmapLayer && S.LayerVisible));
    case R::SelShown: return SelBase(S) && S.SelShown;
    case R::SelAdapter: return SelBase(S) && S.SelShown && S.SelShape != ShapeBitmap;
    case R::SelPaste: return SelBase(S) && S.ShapeCopied;
    case R::TrueColourSel: return SelBase(S) && S.TrueColour;
    case R::SelBounds: return SelBase(S) && !(S.SelShown && S.SelShape == ShapeBitmap);

    case R::Filterable: return Filterable(S);
    case R::Frame: return Filterable(S) && PlainSelection(S);
    case R::NoInvertedSel: return Filterable(S) && !(S.SelShown && S.SelInverted);
    case R::SelNotInverted: return Filterable(S) && S.SelShown && !S.SelInverted;
    case R::Veilcraft: return Filterable(S) && S.MasksFolder;

    case R::ViewAlways: return !S.Dialog;
    case R::ViewImage: return ViewImage(S);
    case R::Plugins: return !S.Dialog && S.FlagPlugins;
    case R::Lisser: return ViewImage(S) && !S.RGBA && !S.Keyed;
    case R::ZoomIn: return ViewImage(S) && S.CanZoomIn;
    case R::ZoomOut: return ViewImage(S) && S.CanZoomOut;
    case R::Zoom100: return ViewImage(S) && !S.ZoomIs100;

    case R::ToolsAlways: return !S.Dialog;
    case R::ToolsImage: return S.Image && !S.Dialog;
    case R::AnyLayerVisible: return S.Image && !S.Dialog && S.AnyLayerVisible;
    case R::FileSourceTools: return S.Image && !S.Dialog && S.FileSource;
    case R::OuvrirCalque: return S.Image && !S.Dialog && S.TrueColour && LayerWork(S) && !S.Keyed;

    case R::Windows: return S.ImageWindows > 0 && !S.Dialog;

    case R::BtnRVB: return S.Image && (S.BkgAlpha || !S.TrueColour);
    case R::BtnIndex: return S.Image && !S.BkgAlpha && !S.BkgLocked;
    case R::BtnTransparent: return S.Image && LayerWork(S) && (S.LayerAlpha || S.LayerCount == 1);
    case R::BkgUnlocked: return S.Image && !S.BkgLocked;
    case R::BtnText: return S.Image && S.TrueColour && !S.Keyed;
    case R::BtnSym: return S.Image && LayerWork(S);
    case R::BtnFilterable: return S.Image && S.TrueColour && LayerWork(S) && !S.Keyed;
    case R::BtnCopy: return S.Image && S.BitmapLayer && S.LayerVisible;
    case R::BtnPasteSel: return PasteInImage(S);
    case R::BtnSave: return S.Image && S.Modified;
    case R::Count: break;
  }
  return false;
}

const TMenuEntry* MenuCatalogue(int& Count) {
  static const TMenuEntry Entries[] = {
      {"MenuFichier", "", "&Fichier", "", "", TMenuRule::Always, mkMenu},
      {"MenuFichierNouveau", "MenuFichier", "&Nouveau...", "Ctrl+N", "document-new", TMenuRule::Always, mkItem},
      {"MenuFichierOuvrir", "MenuFichier", "&Ouvrir...", "Ctrl+O", "document-open", TMenuRule::Always, mkItem},
      {"MenuFichierRecents", "MenuFichier", "Fichiers récents", "", "document-open-recent", TMenuRule::Always, mkMenu},
      {"MenuFichierRecent1", "MenuFichierRecents", "", "", "", TMenuRule::Always, mkItem},
      {"MenuFichierRecent2", "MenuFichierRecents", "", "", "", TMenuRule::Always, mkItem},
      {"MenuFichierRecent3", "MenuFichierRecents", "", "", "", TMenuRule::Always, mkItem},
      {"MenuFichierRecent4", "MenuFichierRecents", "", "", "", TMenuRule::Always, mkItem},
      {"MenuFichierRecent5", "MenuFichierRecents", "", "", "", TMenuRule::Always, mkItem},
      {"MenuFichierRecent6", "MenuFichierRecents", "", "", "", TMenuRule::Always, mkItem},
      {"MenuFichierRecent7", "MenuFichierRecents", "", "", "", TMenuRule::Always, mkItem},
      {"MenuFichierRecent8", "MenuFichierRecents", "", "", "", TMenuRule::Always, mkItem},
      {"MenuFichierRecent9", "MenuFichierRecents", "", "", "", TMenuRule::Always, mkItem},
      {"MenuFichierRecent10", "MenuFichierRecents", "", "", "", TMenuRule::Always, mkItem},
      {"MenuFichierRecent11", "MenuFichierRecents", "", "", "", TMenuRule::Always, mkItem},
      {"MenuFichierRecent12", "MenuFichierRecents", "", "", "", TMenuRule::Always, mkItem},
      {"MenuFichierRetablir", "MenuFichier", "Rétablir", "", "document-revert", TMenuRule::Revert, mkItem},
      {"", "MenuFichier", "", "", "", TMenuRule::Always, mkSeparator},
      {"MenuFichierEnregistrer", "MenuFichier", "&Enregistrer", "Ctrl+S", "document-save", TMenuRule::Save, mkItem},
      {"MenuFichierEnregistrerSous", "MenuFichier", "Enregistrer &sous...", "Ctrl+Shift+S", "document-save-as", TMenuRule::Image, mkItem},
      {"MenuFichierEnregistrerDans", "MenuFichier", "Enregistrer dans", "", "", TMenuRule::Image, mkMenu},
      {"MenuEnregistrerDansImage", "MenuFichierEnregistrerDans", "Le dossier de l'image en cours...", "", "", TMenuRule::FileSource, mkItem},
      {"MenuEnregistrerDansMasques", "MenuFichierEnregistrerDans", "Le dossier des masques...", "", "", TMenuRule::Image, mkItem},
      {"MenuEnregistrerDansMotifs", "MenuFichierEnregistrerDans", "Le dossier des motifs...", "", "", TMenuRule::Image, mkItem},
      {"MenuEnregistrerDansTextures", "MenuFichierEnregistrerDans", "Le dossier des textures...", "", "", TMenuRule::Image, mkItem},
      {"MenuEnregistrerDansPNG", "MenuFichierEnregistrerDans", "Le dossier data des PNG...", "", "", TMenuRule::Image, mkItem},
      {"", "MenuFichier", "", "", "", TMenuRule::Always, mkSeparator},
      {"MenuFichierFermer", "MenuFichier", "&Fermer", "Ctrl+W", "document-close", TMenuRule::Image, mkItem},
      {"MenuFichierFermerTout", "MenuFichier", "Fermer tout", "", "", TMenuRule::Image, mkItem},
      {"", "MenuFichier", "", "", "", TMenuRule::Always, mkSeparator},
      {"MenuFichierImprimer", "MenuFichier", "Imprimer...", "Ctrl+P", "document-print", TMenuRule::Print, mkItem},
      {"", "MenuFichier", "", "", "", TMenuRule::Always, mkSeparator},
      {"MenuTwain", "MenuFichier", "Importation Twain", "", "scanner", TMenuRule::Always, mkMenu},
      {"MenuTwainNumeriser", "MenuTwain", "Numériser", "", "", TMenuRule::Always, mkItem},
      {"MenuTwainExternal", "MenuTwain", "Numériser avec", "", "", TMenuRule::Always, mkItem},
      {"MenuPluginImport", "MenuFichier", "Importation", "", "", TMenuRule::Always, mkMenu},
      {"MenuPluginExport", "MenuFichier", "Exportation", "", "", TMenuRule::Image, mkMenu},
      {"", "MenuFichier", "", "", "", TMenuRule::Always, mkSeparator},
      {"MenuFichierInfos", "MenuFichier", "Propriétés de l'image", "", "", TMenuRule::Image, mkItem},
      {"", "MenuFichier", "", "", "", TMenuRule::Always, mkSeparator},
      {"MenuFichierQuitter", "MenuFichier", "&Quitter", "Ctrl+Q", "application-exit", TMenuRule::Always, mkItem},
      {"MenuEdition", "", "&Edition", "", "", TMenuRule::Always, mkMenu},
      {"MenuEditionUndo", "MenuEdition", "Défaire", "Ctrl+Z", "edit-undo", TMenuRule::Undo, mkItem},
      {"MenuEditionRedo", "MenuEdition", "Refaire", "Ctrl+Y", "edit-redo", TMenuRule::Redo, mkItem},
      {"MenuEditionHistoriques", "MenuEdition", "Historiques...", "", "", TMenuRule::History, mkItem},
      {"", "MenuEdition", "", "", "", TMenuRule::Always, mkSeparator},
      {"MenuEditionRepeter", "MenuEdition", "Répéter", "Ctrl+F", "view-refresh", TMenuRule::Repeat, mkItem},
      {"MenuAttenuer", "MenuEdition", "Atténuer", "", "", TMenuRule::Fade, mkItem},
      {"", "MenuEdition", "", "", "", TMenuRule::Always, mkSeparator},
      {"MenuEditionCouper", "MenuEdition", "Couper", "Ctrl+X", "edit-cut", TMenuRule::CutClear, mkItem},
      {"MenuEditionCopier", "MenuEdition", "Copier", "Ctrl+C", "edit-copy", TMenuRule::Copy, mkItem},
      {"MenuEditionCopierFusion", "MenuEdition", "Copier avec fusion", "Ctrl+Shift+C", "", TMenuRule::CopyMerged, mkItem},
      {"MenuEditionCollerSel", "MenuEdition", "Coller", "Ctrl+V", "edit-paste", TMenuRule::PasteSel, mkItem},
      {"MenuEditionCollerImg", "MenuEdition", "Coller en tant qu'image", "Ctrl+Shift+V", "", TMenuRule::ClipImage, mkItem},
      {"MenuEditionCollageSpecial", "MenuEdition", "Collage spécial", "", "", TMenuRule::PasteSel, mkMenu},
      {"MenuEditionAssembler", "MenuEditionCollageSpecial", "Assembler le collage...", "", "", TMenuRule::Assembler, mkItem},
      {"MenuEditionCollerIn", "MenuEditionCollageSpecial", "Coller dedans", "", "", TMenuRule::CollerIn, mkMenu},
      {"MenuEditionCollerIn1", "MenuEditionCollerIn", "Centrer", "", "", TMenuRule::CollerIn, mkItem},
      {"MenuEditionCollerIn2", "MenuEditionCollerIn", "Ajuster la taille", "", "", TMenuRule::CollerIn, mkItem},
      {"MenuEditionCollageMasque", "MenuEditionCollageSpecial", "Image et masque associés", "", "", TMenuRule::PasteSel, mkItem},
      {"MenuEditionCollageMasque2", "MenuEditionCollageSpecial", "Masque", "", "", TMenuRule::PasteSel, mkItem},
      {"MenuEditionEffacer", "MenuEdition", "&Effacer", "Del", "edit-delete", TMenuRule::CutClear, mkItem},
      {"", "MenuEdition", "", "", "", TMenuRule::Always, mkSeparator},
      {"MenuEditionContourRempl", "MenuEdition", "Contour et remplissage...", "", "", TMenuRule::ContourRempl, mkItem},
      {"MenuEditionDetourage", "MenuEdition", "Détourage optimisé...", "", "", TMenuRule::Detourage, mkItem},
      {"", "MenuEdition", "", "", "", TMenuRule::Always, mkSeparator},
      {"MenuEditionMotif", "MenuEdition", "Utiliser comme motif", "", "", TMenuRule::Copy, mkItem},
      {"MenuEditionRemplirMotif", "MenuEdition", "Remplir avec le motif", "", "", TMenuRule::RemplirMotif, mkItem},
      {"", "MenuEdition", "", "", "", TMenuRule::Always, mkSeparator},
      {"MenuEditionPurger", "MenuEdition", "Purger", "", "", TMenuRule::Purge, mkMenu},
      {"MenuPurgerHistorique", "MenuEditionPurger", "Historiques", "", "", TMenuRule::PurgeHistory, mkItem},
      {"MenuPurgerClipboard", "MenuEditionPurger", "Presse-papiers", "", "", TMenuRule::ClipImage, mkItem},
      {"MenuPurgerMotif", "MenuEditionPurger", "Motif", "", "", TMenuRule::Pattern, mkItem},
      {"MenuImage", "", "&Image", "", "", TMenuRule::Always, mkMenu},
      {"MenuDupliquer", "MenuImage", "Dupliquer", "", "", TMenuRule::Duplicate, mkItem},
      {"MenuImageMode", "MenuImage", "Mode", "", "", TMenuRule::ImageAny, mkMenu},
      {"MenuModeIndex", "MenuImageMode", "Couleurs indexées...", "", "", TMenuRule::ModeIndex, mkItem},
      {"MenuModeRGB", "MenuImageMode", "Couleurs RVB", "", "", TMenuRule::ModeRGB, mkItem},
      {"MenuModeRGBA", "MenuImageMode", "RVBA (couche Alpha)", "", "", TMenuRule::ModeRGBA, mkItem},
      {"", "MenuImage", "", "", "", TMenuRule::Always, mkSeparator},
      {"MenuImageTransform", "MenuImage", "Transformation", "", "", TMenuRule::ImageBase, mkMenu},
      {"MenuImageSymHoriz", "MenuImageTransform", "Symétrie verticale", "", "object-flip-vertical", TMenuRule::ImageBase, mkMenu},
      {"MenuImageSymHoriz1", "MenuImageSymHoriz", "Fond", "", "", TMenuRule::BkgVisible, mkItem},
      {"MenuImageSymHoriz2", "MenuImageSymHoriz", "Tous les calques", "", "", TMenuRule::MultiLayer, mkItem},
      {"MenuImageSymVerti", "MenuImageTransform", "Symétrie horizontale", "", "object-flip-horizontal", TMenuRule::ImageBase, mkMenu},
      {"MenuImageSymVerti1", "MenuImageSymVerti", "Fond", "", "", TMenuRule::BkgVisible, mkItem},
      {"MenuImageSymVerti2", "MenuImageSymVerti", "Tous les calques", "", "", TMenuRule::MultiLayer, mkItem},
      {"MenuImageRot90", "MenuImageTransform", "Rotation 90° horaire", "", "object-rotate-right", TMenuRule::ImageBase, mkMenu},
      {"MenuImageRot90_1", "MenuImageRot90", "Fond", "", "", TMenuRule::BkgVisible, mkItem},
      {"MenuImageRot90_2", "MenuImageRot90", "Tous les calques", "", "", TMenuRule::MultiLayer, mkItem},
      {"MenuImageRot270", "MenuImageTransform", "Rotation 90° antihoraire", "", "object-rotate-left", TMenuRule::ImageBase, mkMenu},
      {"MenuImageRot270_1", "MenuImageRot270", "Fond", "", "", TMenuRule::BkgVisible, mkItem},
      {"MenuImageRot270_2", "MenuImageRot270", "Tous les calques", "", "", TMenuRule::MultiLayer, mkItem},
      {"MenuImageRot180", "MenuImageTransform", "Rotation 180°", "", "", TMenuRule::ImageBase, mkMenu},
      {"MenuImageRot180_1", "MenuImageRot180", "Fond", "", "", TMenuRule::BkgVisible, mkItem},
      {"MenuImageRot180_2", "MenuImageRot180", "Tous les calques", "", "", TMenuRule::MultiLayer, mkItem},
      {"", "MenuImageTransform", "", "", "", TMenuRule::Always, mkSeparator},
      {"MenuImageRotLibre", "MenuImageTransform", "Rotation paramétrée...", "", "", TMenuRule::ImageBase, mkItem},
      {"MenuImageIncliner", "MenuImageTransform", "Incliner...", "", "", TMenuRule::ImageBase, mkItem},
      {"MenuImageTrapeze", "MenuImageTransform", "Trapèze / Perspective...", "", "", TMenuRule::ImageBase, mkItem},
      {"MenuImageSpirale", "MenuImageTransform", "Spirale...", "", "", TMenuRule::ImageBase, mkItem},
      {"MenuImageCourbe", "MenuImageTransform", "Courbe...", "", "", TMenuRule::ImageBase, mkItem},
      {"MenuImageDecaler", "MenuImageTransform", "Décaler...", "", "", TMenuRule::ImageBase, mkItem},
      {"", "MenuImage", "", "", "", TMenuRule::Always, mkSeparator},
      {"MenuImageRedim", "MenuImage", "Taille de l'image...", "", "", TMenuRule::ImageAny, mkItem},
      {"MenuImageZone", "MenuImage", "Taille de la zone de travail...", "", "", TMenuRule::ImageAny, mkItem},
      {"MenuImageAdapter", "MenuImage", "Adapter l'image...", "", "", TMenuRule::ImageAny, mkItem},
      {"", "MenuImage", "", "", "", TMenuRule::Always, mkSeparator},
      {"MenuImageRecadrer", "MenuImage", "Recadrer", "", "", TMenuRule::Recadrer, mkItem},
      {"MenuImageRecadrerAuto", "MenuImage", "Recadrage automatique", "", "", TMenuRule::BkgVisible, mkItem},
      {"", "MenuImage", "", "", "", TMenuRule::Always, mkSeparator},
      {"MenuImageEncadrerExt", "MenuImage", "Encadrement extérieur...", "", "", TMenuRule::EncadrerExt, mkItem},
      {"MenuImageOmbrageExt", "MenuImage", "Ombre extérieure...", "", "", TMenuRule::TrueColourNoBkgTransp, mkItem},
      {"", "MenuImage", "", "", "", TMenuRule::Always, mkSeparator},
      {"MenuImageCouleurTrans", "MenuImage", "Couleur de transparence...", "", "", TMenuRule::CouleurTrans, mkItem},
      {"MenuImageTransAuto", "MenuImage", "Transparence automatique", "", "", TMenuRule::TransAuto, mkMenu},
      {"MenuImageTransAutoExt", "MenuImageTransAuto", "Région extérieure à la sélection", "", "", TMenuRule::TransAuto, mkItem},
      {"MenuImageTransAutoIn", "MenuImageTransAuto", "Région intérieure à la sélection", "", "", TMenuRule::TransAuto, mkItem},
      {"MenuImageMaskTransp", "MenuImage", "Masque de transparence...", "", "", TMenuRule::MaskTransp, mkItem},
      {"", "MenuImage", "", "", "", TMenuRule::Always, mkSeparator},
      {"MenuImagePerspective", "MenuImage", "Correction de perspective...", "", "", TMenuRule::TrueColourNoBkgTransp, mkItem},
      {"MenuImageHorizon", "MenuImage", "Correction de ligne d'horizon...", "", "", TMenuRule::TrueColourNoBkgTransp, mkItem},
      {"MenuImageFisheye", "MenuImage", "Correction de l'effet grand angle...", "", "", TMenuRule::TrueColourNoBkgTransp, mkItem},
      {"MenuImageCopyright", "MenuImage", "Copyright...", "", "", TMenuRule::TrueColourNoBkgTransp, mkItem},
      {"", "MenuImage", "", "", "", TMenuRule::Always, mkSeparator},
      {"MenuPluginImage", "MenuImage", "Module externe", "", "", TMenuRule::PluginImage, mkMenu},
      {"MenuCalque", "", "&Calque", "", "", TMenuRule::Always, mkMenu},
      {"MenuCalqueNouveau", "MenuCalque", "Nouveau calque", "", "", TMenuRule::LayerBase, mkMenu},
      {"MenuCalqueVierge", "MenuCalqueNouveau", "Vierge...", "", "", TMenuRule::LayerBase, mkItem},
      {"MenuCalqueCouleur", "MenuCalqueNouveau", "Couleur...", "", "", TMenuRule::LayerBase, mkItem},
      {"MenuCalqueReglage", "MenuCalqueNouveau", "Réglage...", "", "", TMenuRule::LayerBase, mkItem},
      {"MenuCalqueOuvrir", "MenuCalqueNouveau", "Ouvrir en tant que calque...", "", "", TMenuRule::LayerBase, mkItem},
      {"MenuTexte", "MenuCalque", "Texte...", "Ctrl+T", "insert-text", TMenuRule::LayerBase, mkItem},
      {"MenuCalqueDupliquer", "MenuCalque", "Dupliquer", "", "", TMenuRule::LayerBase, mkItem},
      {"MenuCalqueSupprimer", "MenuCalque", "Supprimer", "Ctrl+Del", "", TMenuRule::LayerDelete, mkItem},
      {"", "MenuCalque", "", "", "", TMenuRule::Always, mkSeparator},
      {"MenuCalqueRenommer", "MenuCalque", "Renommer le calque...", "", "", TMenuRule::LayerRename, mkItem},
      {"MenuCalqueOptions", "MenuCalque", "Options...", "", "", TMenuRule::LayerOptions, mkItem},
      {"MenuCalqueParams", "MenuCalque", "Paramétrage manuel...", "Ctrl+Shift+G", "", TMenuRule::LayerScale, mkItem},
      {"MenuCalqueTxtToCalque", "MenuCalque", "Convertir le texte en calque image", "", "", TMenuRule::LayerText, mkItem},
      {"", "MenuCalque", "", "", "", TMenuRule::Always, mkSeparator},
      {"MenuCalqueTransformEchelle", "MenuCalque", "Redimensionner le calque", "", "", TMenuRule::LayerScale, mkItem},
      {"MenuCalqueTransform", "MenuCalque", "Transformation", "", "", TMenuRule::LayerTransform, mkMenu},
      {"MenuCalqueSymHoriz", "MenuCalqueTransform", "Symétrie verticale", "", "", TMenuRule::LayerBase, mkItem},
      {"MenuCalqueSymVert", "MenuCalqueTransform", "Symétrie horizontale", "", "", TMenuRule::LayerBase, mkItem},
      {"MenuCalque90h", "MenuCalqueTransform", "Rotation 90° horaire", "", "", TMenuRule::LayerBase, mkItem},
      {"MenuCalque90a", "MenuCalqueTransform", "Rotation 90° antihoraire", "", "", TMenuRule::LayerBase, mkItem},
      {"MenuCalque180", "MenuCalqueTransform", "Rotation 180°", "", "", TMenuRule::LayerBase, mkItem},
      {"", "MenuCalqueTransform", "", "", "", TMenuRule::Always, mkSeparator},
      {"MenuCalqueTransformDistort", "MenuCalqueTransform", "Distorsion", "", "", TMenuRule::LayerBase, mkItem},
      {"MenuCalqueTransformParams", "MenuCalqueTransform", "Transformation paramétrée...", "", "", TMenuRule::LayerBase, mkItem},
      {"MenuCalqueTransformTrapeze", "MenuCalqueTransform", "Trapèze / Perspective...", "", "", TMenuRule::LayerBase, mkItem},
      {"MenuCalqueTransformSpirale", "MenuCalqueTransform", "Spirale...", "", "", TMenuRule::LayerBase, mkItem},
      {"MenuCalqueTransformCourbe", "MenuCalqueTransform", "Courbe...", "", "", TMenuRule::LayerBase, mkItem},
      {"", "MenuCalque", "", "", "", TMenuRule::Always, mkSeparator},
      {"MenuCalqueTransp", "MenuCalque", "Transparence", "", "", TMenuRule::LayerAlphaEdit, mkMenu},
      {"MenuCalqueDegrade", "MenuCalqueTransp", "Dégradé transparent", "", "", TMenuRule::LayerBase, mkMenu},
      {"MenuCalqueDegrade1", "MenuCalqueDegrade", "Direction...", "", "", TMenuRule::LayerBase, mkItem},
      {"MenuCalqueDegradeRadial1", "MenuCalqueDegrade", "Radial", "", "", TMenuRule::LayerBase, mkItem},
      {"MenuCalqueDegradeRadial2", "MenuCalqueDegrade", "Radial inversé", "", "", TMenuRule::LayerBase, mkItem},
      {"MenuCalqueCouleurTrans", "MenuCalqueTransp", "Couleur de transparence...", "", "", TMenuRule::LayerBase, mkItem},
      {"MenuCalqueOpacite", "MenuCalqueTransp", "Opacité...", "", "", TMenuRule::LayerBase, mkItem},
      {"MenuCalqueDelTrans", "MenuCalqueTransp", "Désactiver la transparence Alpha", "", "", TMenuRule::LayerBase, mkItem},
      {"MenuCalqueCropTrans", "MenuCalqueTransp", "Rogner les bords transparents", "", "", TMenuRule::LayerBase, mkItem},
      {"MenuCalqueEffetBord", "MenuCalque", "Effet de bord", "", "", TMenuRule::LayerAlphaEdit, mkMenu},
      {"MenuCalqueBordLisser", "MenuCalqueEffetBord", "Lisser", "", "", TMenuRule::LayerBase, mkItem},
      {"MenuCalqueBordOptimise", "MenuCalqueEffetBord", "Optimisé", "", "", TMenuRule::LayerBase, mkItem},
      {"MenuCalqueBordFlou", "MenuCalqueEffetBord", "Flou", "", "", TMenuRule::LayerBase, mkItem},
      {"MenuCalqueBordDechire", "MenuCalqueEffetBord", "Déchiré", "", "", TMenuRule::LayerBase, mkItem},
      {"MenuCalqueBordProgressif", "MenuCalqueEffetBord", "Contour progressif...", "", "", TMenuRule::LayerBase, mkItem},
      {"MenuCalqueBordDispersion", "MenuCalqueEffetBord", "Dispersion...", "", "", TMenuRule::LayerBase, mkItem},
      {"MenuCalqueEditAlpha", "MenuCalque", "Editer la couche Alpha", "", "", TMenuRule::LayerBase, mkItem},
      {"MenuEditionCollageAlpha", "MenuCalque", "Coller en tant que couche Alpha", "", "", TMenuRule::CollageAlpha, mkItem},
      {"", "MenuCalque", "", "", "", TMenuRule::Always, mkSeparator},
      {"MenuCalqueCentre", "MenuCalque", "Centrer le calque", "", "", TMenuRule::LayerCentre, mkMenu},
      {"MenuCalqueCentre1", "MenuCalqueCentre", "Dans l'image", "", "", TMenuRule::LayerBase, mkItem},
      {"MenuCalqueCentre2", "MenuCalqueCentre", "Horizontalement", "", "", TMenuRule::LayerBase, mkItem},
      {"MenuCalqueCentre3", "MenuCalqueCentre", "Verticalement", "", "", TMenuRule::LayerBase, mkItem},
      {"MenuCalqueRecadrer", "MenuCalque", "Recadrer le calque", "", "", TMenuRule::LayerCrop, mkItem},
      {"MenuCalqueOrdre", "MenuCalque", "Ordre", "", "", TMenuRule::LayerOrder, mkMenu},
      {"MenuCalqueOrdre1", "MenuCalqueOrdre", "Mettre en premier plan", "", "", TMenuRule::OrderUp, mkItem},
      {"MenuCalqueOrdre2", "MenuCalqueOrdre", "Monter", "", "", TMenuRule::OrderUp, mkItem},
      {"MenuCalqueOrdre3", "MenuCalqueOrdre", "Descendre", "", "", TMenuRule::OrderDown, mkItem},
      {"MenuCalqueOrdre4", "MenuCalqueOrdre", "Mettre en arrière plan", "", "", TMenuRule::OrderDown, mkItem},
      {"", "MenuCalque", "", "", "", TMenuRule::Always, mkSeparator},
      {"MenuCalqueFusionOmbre", "MenuCalque", "Fusionner l'ombre", "", "", TMenuRule::LayerShadow, mkItem},
      {"MenuCalqueFusionPrev", "MenuCalque", "Fusionner avec le calque inférieur", "Ctrl+Return", "", TMenuRule::LayerMergePrev, mkItem},
      {"MenuCalqueFusionAll", "MenuCalque", "Fusionner tous les calques", "Shift+Return", "", TMenuRule::MultiLayers, mkItem},
      {"MenuCalqueFusionAllVisible", "MenuCalque", "Fusionner tous les calques visibles", "", "", TMenuRule::MixedLayers, mkItem},
      {"", "MenuCalque", "", "", "", TMenuRule::Always, mkSeparator},
      {"MenuCalqueMasquerTout", "MenuCalque", "Masquer tous les calques", "", "", TMenuRule::MultiLayers, mkItem},
      {"MenuCalqueAfficherTout", "MenuCalque", "Afficher tous les calques", "", "", TMenuRule::MultiLayers, mkItem},
      {"", "MenuCalque", "", "", "", TMenuRule::Always, mkSeparator},
      {"MenuCalqueFond", "MenuCalque", "Insérer un nouveau fond", "", "", TMenuRule::LayerBase, mkMenu},
      {"MenuCalqueFond1", "MenuCalqueFond", "Vierge...", "", "", TMenuRule::LayerBase, mkItem},
      {"MenuCalqueFond2", "MenuCalqueFond", "Transparence automatique", "", "", TMenuRule::LayerBase, mkItem},
      {"", "MenuCalque", "", "", "", TMenuRule::Always, mkSeparator},
      {"MenuCalqueExporter", "MenuCalque", "Exporter le calque...", "", "", TMenuRule::LayerExport, mkItem},
      {"MenuSelection", "", "&Sélection", "", "", TMenuRule::Always, mkMenu},
      {"MenuSelSelection", "MenuSelection", "Afficher la sélection", "Ctrl+D", "", TMenuRule::SelBase, mkItem},
      {"MenuSelTout", "MenuSelection", "Tout sélectionner", "Ctrl+A", "edit-select-all", TMenuRule::SelBase, mkItem},
      {"MenuSelCalque", "MenuSelection", "Sélectionner le calque", "", "", TMenuRule::SelLayer, mkItem},
      {"MenuSelInverser", "MenuSelection", "Inverser", "Ctrl+I", "", TMenuRule::SelShown, mkItem},
      {"", "MenuSelection", "", "", "", TMenuRule::Always, mkSeparator},
      {"MenuSelParams", "MenuSelection", "Paramétrage manuel...", "", "", TMenuRule::SelBase, mkItem},
      {"MenuSelDilater", "MenuSelection", "Dilater...", "", "", TMenuRule::SelShown, mkItem},
      {"MenuSelContracter", "MenuSelection", "Contracter...", "", "", TMenuRule::SelShown, mkItem},
      {"MenuSelFrange", "MenuSelection", "Frange...", "", "", TMenuRule::SelShown, mkItem},
      {"MenuSelAdapter", "MenuSelection", "Adapter le rapport", "", "", TMenuRule::SelAdapter, mkMenu},
      {"MenuSelAdapter0", "MenuSelAdapter", "1:1", "", "", TMenuRule::SelBase, mkItem},
      {"MenuSelAdapter1", "MenuSelAdapter", "4:3", "", "", TMenuRule::SelBase, mkItem},
      {"MenuSelAdapter2", "MenuSelAdapter", "3:4", "", "", TMenuRule::SelBase, mkItem},
      {"MenuSelAdapter3", "MenuSelAdapter", "16:9", "", "", TMenuRule::SelBase, mkItem},
      {"MenuSelAdapter4", "MenuSelAdapter", "9:16", "", "", TMenuRule::SelBase, mkItem},
      {"MenuSelAdapterEcran", "MenuSelAdapter", "Ecran", "", "", TMenuRule::SelBase, mkItem},
      {"MenuSelCentre", "MenuSelection", "Centrer la sélection", "", "", TMenuRule::SelShown, mkMenu},
      {"MenuSelCentre1", "MenuSelCentre", "Dans l'image", "", "", TMenuRule::SelBase, mkItem},
      {"MenuSelCentre2", "MenuSelCentre", "Horizontalement", "", "", TMenuRule::SelBase, mkItem},
      {"MenuSelCentre3", "MenuSelCentre", "Verticalement", "", "", TMenuRule::SelBase, mkItem},
      {"MenuSelTransform", "MenuSelection", "Transformation", "", "", TMenuRule::SelShown, mkMenu},
      {"MenuTransformSymHoriz", "MenuSelTransform", "Symétrie verticale", "", "", TMenuRule::SelBase, mkItem},
      {"MenuTransformSymVerti", "MenuSelTransform", "Symétrie horizontale", "", "", TMenuRule::SelBase, mkItem},
      {"MenuTransform90h", "MenuSelTransform", "Rotation 90° horaire", "", "", TMenuRule::SelBase, mkItem},
      {"MenuTransform90a", "MenuSelTransform", "Rotation 90° antihoraire", "", "", TMenuRule::SelBase, mkItem},
      {"MenuTransform180", "MenuSelTransform", "Rotation 180°", "", "", TMenuRule::SelBase, mkItem},
      {"MenuSelForme", "MenuSelection", "Changer la forme", "", "", TMenuRule::SelBase, mkMenu},
      {"MenuSelRect", "MenuSelForme", "Rectangle", "", "", TMenuRule::SelBase, mkItem},
      {"MenuSelEllipse", "MenuSelForme", "Ellipse", "", "", TMenuRule::SelBase, mkItem},
      {"MenuSelRoundRect", "MenuSelForme", "Coins arrondis", "", "", TMenuRule::SelBase, mkItem},
      {"MenuSelLosange", "MenuSelForme", "Losange", "", "", TMenuRule::SelBase, mkItem},
      {"MenuSelTriangle1", "MenuSelForme", "Triangle base en bas", "", "", TMenuRule::SelBase, mkItem},
      {"MenuSelTriangle2", "MenuSelForme", "Triangle base en haut", "", "", TMenuRule::SelBase, mkItem},
      {"MenuSelTriangle3", "MenuSelForme", "Triangle base à gauche", "", "", TMenuRule::SelBase, mkItem},
      {"MenuSelTriangle4", "MenuSelForme", "Triangle base à droite", "", "", TMenuRule::SelBase, mkItem},
      {"MenuSelPolygone", "MenuSelForme", "Polygone", "", "", TMenuRule::SelBase, mkItem},
      {"", "MenuSelection", "", "", "", TMenuRule::Always, mkSeparator},
      {"MenuSelLissage", "MenuSelection", "Lissage", "", "", TMenuRule::TrueColourSel, mkMenu},
      {"MenuSelAucunLissage", "MenuSelLissage", "Aucun", "", "", TMenuRule::SelBase, mkItem},
      {"MenuSelLisser", "MenuSelLissage", "Lisser", "", "", TMenuRule::SelBase, mkItem},
      {"MenuSelContourProgressif", "MenuSelLissage", "Contour progressif", "", "", TMenuRule::SelBase, mkItem},
      {"MenuSelOptions", "MenuSelection", "Options", "", "", TMenuRule::SelBase, mkMenu},
      {"MenuSelMode", "MenuSelOptions", "Mode", "", "", TMenuRule::SelBase, mkMenu},
      {"MenuSelMode1", "MenuSelMode", "Normal", "", "", TMenuRule::SelBase, mkItem},
      {"MenuSelMode2", "MenuSelMode", "Dilater", "", "", TMenuRule::SelBase, mkItem},
      {"MenuSelRoundRectDivisor", "MenuSelOptions", "Coins arrondis", "", "", TMenuRule::SelBase, mkMenu},
      {"MenuSelRoundRectDivisor1", "MenuSelRoundRectDivisor", "Faible", "", "", TMenuRule::SelBase, mkItem},
      {"MenuSelRoundRectDivisor2", "MenuSelRoundRectDivisor", "Moyen", "", "", TMenuRule::SelBase, mkItem},
      {"MenuSelRoundRectDivisor3", "MenuSelRoundRectDivisor", "Elevé", "", "", TMenuRule::SelBase, mkItem},
      {"MenuSelRatio", "MenuSelOptions", "Conserver les proportions", "", "", TMenuRule::SelBase, mkItem},
      {"MenuSelReperes", "MenuSelOptions", "Cadre de délimitation", "", "", TMenuRule::SelBounds, mkItem},
      {"MenuSelAnimer", "MenuSelOptions", "Animer la sélection", "", "", TMenuRule::SelBase, mkItem},
      {"", "MenuSelection", "", "", "", TMenuRule::Always, mkSeparator},
      {"MenuSelCopier", "MenuSelection", "Copier la forme", "", "", TMenuRule::SelShown, mkItem},
      {"MenuSelColler", "MenuSelection", "Coller la forme", "", "", TMenuRule::SelPaste, mkItem},
      {"MenuSelEnregistrer", "MenuSelection", "Enregistrer la forme...", "", "", TMenuRule::SelShown, mkItem},
      {"MenuSelCharger", "MenuSelection", "Charger une forme...", "", "", TMenuRule::SelBase, mkItem},
      {"MenuReglage", "", "&Réglage", "", "", TMenuRule::Always, mkMenu},
      {"MenuReglageNivAuto", "MenuReglage", "Niveaux automatiques", "", "", TMenuRule::Filterable, mkItem},
      {"MenuReglageCtrAuto", "MenuReglage", "Contraste automatique", "", "", TMenuRule::Filterable, mkItem},
      {"MenuReglageEgalisation", "MenuReglage", "Egalisation automatique", "", "", TMenuRule::Filterable, mkItem},
      {"", "MenuReglage", "", "", "", TMenuRule::Always, mkSeparator},
      {"MenuReglageLum", "MenuReglage", "Luminosité", "", "", TMenuRule::Filterable, mkItem},
      {"MenuReglageCtr", "MenuReglage", "Contraste", "", "", TMenuRule::Filterable, mkItem},
      {"MenuReglageTS", "MenuReglage", "Teinte / Saturation...", "", "", TMenuRule::Filterable, mkItem},
      {"MenuReglageRGB", "MenuReglage", "Balance des couleurs...", "", "", TMenuRule::Filterable, mkItem},
      {"MenuReglageGamma", "MenuReglage", "Correction gamma...", "", "", TMenuRule::Filterable, mkItem},
      {"MenuReglagePerso", "MenuReglage", "Personnalisé...", "", "", TMenuRule::Filterable, mkItem},
      {"MenuReglageTons", "MenuReglage", "Tons sombres / Tons clairs", "", "", TMenuRule::Filterable, mkMenu},
      {"MenuReglageTonsSombres", "MenuReglageTons", "Renforcer les tons sombres", "", "", TMenuRule::Filterable, mkItem},
      {"MenuReglageTonsClairs", "MenuReglageTons", "Renforcer les tons clairs", "", "", TMenuRule::Filterable, mkItem},
      {"", "MenuReglage", "", "", "", TMenuRule::Always, mkSeparator},
      {"MenuReglageNiveaux", "MenuReglage", "Niveaux...", "", "", TMenuRule::Filterable, mkItem},
      {"MenuReglageCourbes", "MenuReglage", "Courbes...", "", "", TMenuRule::Filterable, mkItem},
      {"MenuReglageHistog", "MenuReglage", "Histogramme...", "", "", TMenuRule::Filterable, mkItem},
      {"MenuReglageBlancs", "MenuReglage", "Balance des blancs...", "", "", TMenuRule::Filterable, mkItem},
      {"", "MenuReglage", "", "", "", TMenuRule::Always, mkSeparator},
      {"MenuReglageInversionRVB", "MenuReglage", "Inversion RVB...", "", "", TMenuRule::Filterable, mkItem},
      {"MenuReglageRemplacer", "MenuReglage", "Remplacer une couleur...", "", "", TMenuRule::Filterable, mkItem},
      {"MenuReglageRemplacer2", "MenuReglage", "Remplacer une gamme...", "", "", TMenuRule::Filterable, mkItem},
      {"MenuReglageBichromie", "MenuReglage", "Bichromie...", "", "", TMenuRule::Filterable, mkItem},
      {"MenuReglageGris", "MenuReglage", "Niveaux de gris...", "", "", TMenuRule::Filterable, mkItem},
      {"MenuReglagePosteriser", "MenuReglage", "Postériser...", "", "", TMenuRule::Filterable, mkItem},
      {"MenuReglageTramage", "MenuReglage", "Tramage", "", "", TMenuRule::Filterable, mkItem},
      {"MenuReglageNegatif", "MenuReglage", "Négatif", "", "", TMenuRule::Filterable, mkItem},
      {"MenuFiltre", "", "F&iltre", "", "", TMenuRule::Always, mkMenu},
      {"MenuAttenuation", "MenuFiltre", "Atténuation", "", "", TMenuRule::Filterable, mkMenu},
      {"MenuFiltreAdoucir", "MenuAttenuation", "Adoucir", "", "", TMenuRule::Filterable, mkItem},
      {"MenuFiltreFlou", "MenuAttenuation", "Flou", "", "", TMenuRule::Filterable, mkItem},
      {"MenuFiltreFlouPlus", "MenuAttenuation", "Plus flou...", "", "", TMenuRule::Filterable, mkItem},
      {"MenuFiltreLisser", "MenuAttenuation", "Lisser", "", "", TMenuRule::Filterable, mkItem},
      {"MenuFiltreFlouInt", "MenuAttenuation", "Flou intérieur", "", "", TMenuRule::Filterable, mkItem},
      {"MenuBruit", "MenuFiltre", "Bruit", "", "", TMenuRule::Filterable, mkMenu},
      {"MenuFiltreBruit", "MenuBruit", "Ajouter du bruit...", "", "", TMenuRule::Filterable, mkItem},
      {"MenuFiltreAntipoussiere", "MenuBruit", "Antipoussière...", "", "", TMenuRule::Filterable, mkItem},
      {"MenuRenforcement", "MenuFiltre", "Netteté", "", "", TMenuRule::Filterable, mkMenu},
      {"MenuFiltreContoursNet", "MenuRenforcement", "Contours plus nets", "", "", TMenuRule::Filterable, mkItem},
      {"MenuFiltreDurcir", "MenuRenforcement", "Plus net", "", "", TMenuRule::Filterable, mkItem},
      {"MenuFiltreDurcirPlus", "MenuRenforcement", "Encore plus net...", "", "", TMenuRule::Filterable, mkItem},
      {"MenuFiltreRenforcement", "MenuRenforcement", "Renforcement...", "", "", TMenuRule::Filterable, mkItem},
      {"MenuFiltreMicroCtr", "MenuRenforcement", "Micro contraste...", "", "", TMenuRule::Filterable, mkItem},
      {"MenuFiltrePassHaut", "MenuRenforcement", "Passe-haut...", "", "", TMenuRule::Filterable, mkItem},
      {"MenuRelief", "MenuFiltre", "Relief", "", "", TMenuRule::Filterable, mkMenu},
      {"MenuFiltreRelief1", "MenuRelief", "Relief adouci", "", "", TMenuRule::Filterable, mkItem},
      {"MenuFiltreRelief2", "MenuRelief", "Relief", "", "", TMenuRule::Filterable, mkItem},
      {"MenuFiltreRelief3", "MenuRelief", "Plus de relief...", "", "", TMenuRule::Filterable, mkItem},
      {"MenuFiltreEstampage", "MenuRelief", "Estampage...", "", "", TMenuRule::Filterable, mkItem},
      {"MenuFiltreVieillir", "MenuFiltre", "Vieillir", "", "", TMenuRule::Filterable, mkMenu},
      {"MenuFiltreVieillir1", "MenuFiltreVieillir", "Noir et blanc", "", "", TMenuRule::Filterable, mkItem},
      {"MenuFiltreVieillir2", "MenuFiltreVieillir", "Sépia", "", "", TMenuRule::Filterable, mkItem},
      {"MenuFiltreVieillir3", "MenuFiltreVieillir", "Photo ancienne", "", "", TMenuRule::Filterable, mkItem},
      {"MenuAplatir", "MenuFiltre", "Aplatir", "", "", TMenuRule::Filterable, mkMenu},
      {"MenuFiltrePapier", "MenuAplatir", "Papier gaufré", "", "", TMenuRule::Filterable, mkItem},
      {"MenuFiltrePhotocopie", "MenuAplatir", "Photocopie", "", "", TMenuRule::Filterable, mkItem},
      {"MenuFiltrePlatre", "MenuAplatir", "Plâtre", "", "", TMenuRule::Filterable, mkItem},
      {"MenuTrace", "MenuFiltre", "Contours", "", "", TMenuRule::Filterable, mkMenu},
      {"MenuFiltreContoursCouleurs", "MenuTrace", "Contours en couleur", "", "", TMenuRule::Filterable, mkItem},
      {"MenuFiltreContours", "MenuTrace", "Contours noirs", "", "", TMenuRule::Filterable, mkItem},
      {"MenuFiltreCraie", "MenuTrace", "Craie blanche", "", "", TMenuRule::Filterable, mkItem},
      {"MenuFiltreCrayonNoir", "MenuTrace", "Crayon noir...", "", "", TMenuRule::Filterable, mkItem},
      {"MenuTexture", "MenuFiltre", "Texture", "", "", TMenuRule::Filterable, mkMenu},
      {"MenuTextureCraquelure", "MenuTexture", "Craquelure", "", "", TMenuRule::Filterable, mkItem},
      {"MenuTextureMaillageFin", "MenuTexture", "Maillage fin", "", "", TMenuRule::Filterable, mkItem},
      {"MenuTextureMailleLarge", "MenuTexture", "Maillage large", "", "", TMenuRule::Filterable, mkItem},
      {"MenuTexturePapier", "MenuTexture", "Papier à grain", "", "", TMenuRule::Filterable, mkItem},
      {"MenuTextureToile", "MenuTexture", "Vieille toile", "", "", TMenuRule::Filterable, mkItem},
      {"MenuTextureGres", "MenuTexture", "Grès", "", "", TMenuRule::Filterable, mkItem},
      {"MenuTextureGrille", "MenuTexture", "Grille", "", "", TMenuRule::Filterable, mkItem},
      {"MenuTextureZigzag", "MenuTexture", "Zigzag", "", "", TMenuRule::Filterable, mkItem},
      {"MenuTexture12", "MenuTexture", "1 pixel sur 2", "", "", TMenuRule::Filterable, mkItem},
      {"MenuTextureZebre", "MenuTexture", "Peau de zèbre", "", "", TMenuRule::Filterable, mkItem},
      {"", "MenuTexture", "", "", "", TMenuRule::Always, mkSeparator},
      {"MenuTextureAutre", "MenuTexture", "Autre...", "", "", TMenuRule::Filterable, mkItem},
      {"MenuEncadrement", "MenuFiltre", "Encadrement", "", "", TMenuRule::Frame, mkMenu},
      {"MenuEncadrementEncadrer", "MenuEncadrement", "Cadre simple...", "", "", TMenuRule::Filterable, mkItem},
      {"MenuEncadrementDiapositive", "MenuEncadrement", "Diapositive...", "", "", TMenuRule::Filterable, mkItem},
      {"MenuEncadrementBouton3D", "MenuEncadrement", "Bouton 3D...", "", "", TMenuRule::Filterable, mkItem},
      {"MenuEncadrementRelief", "MenuEncadrement", "Bords en relief...", "", "", TMenuRule::Filterable, mkItem},
      {"MenuOptique", "MenuFiltre", "Effet optique", "", "", TMenuRule::Filterable, mkMenu},
      {"MenuFiltreFlouGauss", "MenuOptique", "Flou gaussien...", "", "", TMenuRule::Filterable, mkItem},
      {"MenuFiltreBrume", "MenuOptique", "Brume", "", "", TMenuRule::Filterable, mkMenu},
      {"MenuFiltreBrume1", "MenuFiltreBrume", "Noire", "", "", TMenuRule::Filterable, mkItem},
      {"MenuFiltreBrume2", "MenuFiltreBrume", "Blanche", "", "", TMenuRule::Filterable, mkItem},
      {"MenuFiltreMouvement", "MenuOptique", "Flou de mouvement...", "", "", TMenuRule::Filterable, mkItem},
      {"MenuFiltreFlouRadial", "MenuOptique", "Flou radial...", "", "", TMenuRule::Filterable, mkItem},
      {"MenuFiltreFlouCirculaire", "MenuOptique", "Flou circulaire...", "", "", TMenuRule::Filterable, mkItem},
      {"MenuFiltreFlouArt", "MenuOptique", "Flou artistique", "", "", TMenuRule::Filterable, mkItem},
      {"MenuFiltreFragmenter", "MenuOptique", "Fragmentation", "", "", TMenuRule::Filterable, mkItem},
      {"MenuDessin", "MenuFiltre", "Artistique", "", "", TMenuRule::Filterable, mkMenu},
      {"MenuFiltreArographe", "MenuDessin", "Aérographe...", "", "", TMenuRule::Filterable, mkItem},
      {"MenuFiltreAquarelle", "MenuDessin", "Aquarelle...", "", "", TMenuRule::Filterable, mkItem},
      {"MenuFiltreBD", "MenuDessin", "Bande dessinée...", "", "", TMenuRule::Filterable, mkItem},
      {"MenuFiltreContoursEncres", "MenuDessin", "Contours encrés", "", "", TMenuRule::Filterable, mkItem},
      {"MenuFiltreSpatule", "MenuDessin", "Couteau à palette...", "", "", TMenuRule::Filterable, mkItem},
      {"MenuFiltreCrayons", "MenuDessin", "Crayons de couleur...", "", "", TMenuRule::Filterable, mkItem},
      {"MenuFiltreCristalliser", "MenuDessin", "Cristallisation...", "", "", TMenuRule::Filterable, mkItem},
      {"MenuFiltreEncre", "MenuDessin", "Encre de Chine...", "", "", TMenuRule::Filterable, mkItem},
      {"MenuFiltreEtaler", "MenuDessin", "Etalement...", "", "", TMenuRule::Filterable, mkItem},
      {"MenuFiltreFusain", "MenuDessin", "Fusain / Sanguine...", "", "", TMenuRule::Filterable, mkItem},
      {"MenuFiltrePastel", "MenuDessin", "Pastels...", "", "", TMenuRule::Filterable, mkItem},
      {"MenuFiltreHuile", "MenuDessin", "Peinture à l'huile...", "", "", TMenuRule::Filterable, mkItem},
      {"MenuFiltrePointillisme", "MenuDessin", "Pointillisme...", "", "", TMenuRule::Filterable, mkItem},
      {"MenuCouleur", "MenuFiltre", "Couleur", "", "", TMenuRule::Filterable, mkMenu},
      {"MenuFiltreSaturer", "MenuCouleur", "Raviver les couleurs", "", "", TMenuRule::Filterable, mkItem},
      {"MenuFiltreDesaturer", "MenuCouleur", "Ternir les couleurs", "", "", TMenuRule::Filterable, mkItem},
      {"MenuFiltreDesaturation", "MenuCouleur", "Désaturation partielle...", "", "", TMenuRule::Filterable, mkItem},
      {"MenuFiltreTeinteSepia", "MenuCouleur", "Sépia", "", "", TMenuRule::Filterable, mkItem},
      {"MenuColoriser", "MenuCouleur", "Coloriser", "", "", TMenuRule::Filterable, mkMenu},
      {"MenuFiltreTeinteBleu", "MenuColoriser", "Bleu", "", "", TMenuRule::Filterable, mkItem},
      {"MenuFiltreTeinteVert", "MenuColoriser", "Vert", "", "", TMenuRule::Filterable, mkItem},
      {"MenuFiltreTeinteRouge", "MenuColoriser", "Rouge", "", "", TMenuRule::Filterable, mkItem},
      {"MenuFiltreTeinteViolet", "MenuColoriser", "Violet", "", "", TMenuRule::Filterable, mkItem},
      {"MenuFiltreTeinteJaune", "MenuColoriser", "Jaune", "", "", TMenuRule::Filterable, mkItem},
      {"MenuFiltreFiltre", "MenuCouleur", "Filtre coloré...", "", "", TMenuRule::Filterable, mkItem},
      {"MenuFiltreDegrade", "MenuCouleur", "Dégradé...", "", "", TMenuRule::Filterable, mkItem},
      {"MenuFiltreVariante", "MenuCouleur", "Variation de teinte...", "", "", TMenuRule::Filterable, mkItem},
      {"MenuFiltreNuit", "MenuCouleur", "Effet nuit", "", "", TMenuRule::Filterable, mkItem},
      {"MenuFiltreSoleil", "MenuCouleur", "Effet coucher de soleil", "", "", TMenuRule::Filterable, mkItem},
      {"MenuDeformation", "MenuFiltre", "Déformation", "", "", TMenuRule::Filterable, mkMenu},
      {"MenuFiltreOnde", "MenuDeformation", "Ondulation...", "", "", TMenuRule::Filterable, mkItem},
      {"MenuFiltreVerre", "MenuDeformation", "Verre", "", "", TMenuRule::Filterable, mkItem},
      {"MenuFiltreSphere", "MenuDeformation", "Sphérisation / Lentille...", "", "", TMenuRule::Filterable, mkItem},
      {"MenuFiltreSpirale", "MenuDeformation", "Spirale...", "", "", TMenuRule::Filterable, mkItem},
      {"MenuFiltreReflet", "MenuDeformation", "Reflet dans l'eau", "", "", TMenuRule::Filterable, mkItem},
      {"MenuFiltreTrapeze", "MenuDeformation", "Trapèze...", "", "", TMenuRule::Filterable, mkItem},
      {"MenuFiltreCourbe", "MenuDeformation", "Courbe...", "", "", TMenuRule::Filterable, mkItem},
      {"MenuFiltreEllipse", "MenuDeformation", "Ellipse", "", "", TMenuRule::Filterable, mkItem},
      {"MenuEsthetique", "MenuFiltre", "Esthétique", "", "", TMenuRule::Filterable, mkMenu},
      {"MenuFiltreCarreaux", "MenuEsthetique", "Carreaux...", "", "", TMenuRule::Filterable, mkItem},
      {"MenuFiltrePuzzle", "MenuEsthetique", "Puzzle...", "", "", TMenuRule::Filterable, mkItem},
      {"MenuFiltreMosaique", "MenuEsthetique", "Mosaïque...", "", "", TMenuRule::Filterable, mkItem},
      {"MenuFiltreCroix", "MenuEsthetique", "Point de croix...", "", "", TMenuRule::Filterable, mkItem},
      {"MenuFiltreDiffusion", "MenuEsthetique", "Diffusion", "", "", TMenuRule::Filterable, mkItem},
      {"MenuFiltreLignes", "MenuEsthetique", "Lignes de balayage", "", "", TMenuRule::Filterable, mkMenu},
      {"MenuLignes1", "MenuFiltreLignes", "Lignes noires", "", "", TMenuRule::Filterable, mkItem},
      {"MenuLignes2", "MenuFiltreLignes", "Lignes blanches", "", "", TMenuRule::Filterable, mkItem},
      {"MenuAutre", "MenuFiltre", "Autre", "", "", TMenuRule::Filterable, mkMenu},
      {"MenuFiltrePerso", "MenuAutre", "Personnalisé...", "", "", TMenuRule::Filterable, mkItem},
      {"MenuFiltreMinimum", "MenuAutre", "Minimum...", "", "", TMenuRule::Filterable, mkItem},
      {"MenuFiltreMaximum", "MenuAutre", "Maximum...", "", "", TMenuRule::Filterable, mkItem},
      {"MenuFiltreQuadrillage", "MenuAutre", "Quadrillage...", "", "", TMenuRule::Filterable, mkItem},
      {"MenuFiltreMasqueRadial", "MenuAutre", "Masque radial...", "", "", TMenuRule::Filterable, mkItem},
      {"", "MenuFiltre", "", "", "", TMenuRule::Always, mkSeparator},
      {"MenuFiltreProgressif", "MenuFiltre", "Contour progressif...", "", "", TMenuRule::NoInvertedSel, mkItem},
      {"MenuFiltreCtr3D", "MenuFiltre", "Contour 3D...", "", "", TMenuRule::NoInvertedSel, mkItem},
      {"MenuFiltreOmbre", "MenuFiltre", "Ombre portée...", "", "", TMenuRule::SelNotInverted, mkItem},
      {"", "MenuFiltre", "", "", "", TMenuRule::Always, mkSeparator},
      {"MenuVeilcraft", "MenuFiltre", "Veilcraft...", "", "", TMenuRule::Veilcraft, mkItem},
      {"MenuClearsheet", "MenuFiltre", "Clearsheet...", "", "", TMenuRule::Filterable, mkItem},
      {"MenuTandem", "MenuFiltre", "Tandem...", "", "", TMenuRule::Filterable, mkItem},
      {"", "MenuFiltre", "", "", "", TMenuRule::Always, mkSeparator},
      {"MenuFiltre8bf", "MenuFiltre", "8BF", "", "", TMenuRule::Filterable, mkMenu},
      {"MenuPluginFiltre", "MenuFiltre", "Module externe", "", "", TMenuRule::Filterable, mkMenu},
      {"MenuAffichage", "", "&Affichage", "", "", TMenuRule::Always, mkMenu},
      {"MenuAffichageBarreFiltres", "MenuAffichage", "Barre des filtres", "", "", TMenuRule::ViewAlways, mkCheck},
      {"MenuAffichageBarrePlugins", "MenuAffichage", "Barre des modules", "", "", TMenuRule::Plugins, mkCheck},
      {"MenuAffichageOutils", "MenuAffichage", "Palette d'outils", "Ctrl+L", "", TMenuRule::ViewAlways, mkCheck},
      {"", "MenuAffichage", "", "", "", TMenuRule::Always, mkSeparator},
      {"MenuAffichageMaximiser", "MenuAffichage", "Maximiser les images à l'ouverture", "", "", TMenuRule::ViewAlways, mkCheck},
      {"MenuCadreOmbre", "MenuAffichage", "Limites et ombrage des images", "", "", TMenuRule::ViewImage, mkCheck},
      {"MenuAfficherLisser", "MenuAffichage", "Lisser", "", "", TMenuRule::Lisser, mkCheck},
      {"MenuAffichageMiniature", "MenuAffichage", "Miniature des calques", "", "", TMenuRule::ViewAlways, mkMenu},
      {"MenuAffichageMiniature1", "MenuAffichageMiniature", "Masquer", "", "", TMenuRule::ViewAlways, mkRadio},
      {"MenuAffichageMiniature2", "MenuAffichageMiniature", "Taille standard", "", "", TMenuRule::ViewAlways, mkRadio},
      {"MenuAffichageMiniature3", "MenuAffichageMiniature", "Taille large", "", "", TMenuRule::ViewAlways, mkRadio},
      {"MenuAffichageMiniature4", "MenuAffichageMiniature", "Texte", "", "", TMenuRule::ViewAlways, mkRadio},
      {"", "MenuAffichage", "", "", "", TMenuRule::Always, mkSeparator},
      {"MenuAfficherGrille", "MenuAffichage", "Grille de repérage", "", "", TMenuRule::ViewImage, mkCheck},
      {"MenuAfficherMagnGrille", "MenuAffichage", "Magnétisme de la grille", "", "", TMenuRule::ViewImage, mkCheck},
      {"", "MenuAffichage", "", "", "", TMenuRule::Always, mkSeparator},
      {"MenuZoomAvant", "MenuAffichage", "Zoom avant", "", "zoom-in", TMenuRule::ZoomIn, mkItem},
      {"MenuZoomArriere", "MenuAffichage", "Zoom arrière", "", "zoom-out", TMenuRule::ZoomOut, mkItem},
      {"MenuZoom100", "MenuAffichage", "Taille réelle", "", "zoom-original", TMenuRule::Zoom100, mkItem},
      {"MenuZoomAuto", "MenuAffichage", "Zoom automatique", "", "zoom-fit-best", TMenuRule::ViewImage, mkItem},
      {"", "MenuAffichage", "", "", "", TMenuRule::Always, mkSeparator},
      {"MenuZoomPe", "MenuAffichage", "Plein écran / Diaporama", "", "view-fullscreen", TMenuRule::ViewImage, mkItem},
      {"MenuOutils", "", "&Outils", "", "", TMenuRule::Always, mkMenu},
      {"MenuExplore", "MenuOutils", "Explorateur d'images", "", "folder-pictures", TMenuRule::ToolsAlways, mkCheck},
      {"MenuAutomatisation", "MenuOutils", "Automatisation...", "", "", TMenuRule::ToolsAlways, mkItem},
      {"MenuGifAnim", "MenuOutils", "Gif animé...", "", "", TMenuRule::ToolsImage, mkItem},
      {"", "MenuOutils", "", "", "", TMenuRule::Always, mkSeparator},
      {"MenuPapierPeint", "MenuOutils", "Définir comme papier peint", "", "", TMenuRule::AnyLayerVisible, mkMenu},
      {"MenuPapierPeintCentrer", "MenuPapierPeint", "Centrer", "", "", TMenuRule::ToolsImage, mkItem},
      {"MenuPapierPeintMosaique", "MenuPapierPeint", "Mosaïque", "", "", TMenuRule::ToolsImage, mkItem},
      {"MenuPapierPeintAjuster", "MenuPapierPeint", "Ajuster à l'écran", "", "", TMenuRule::ToolsImage, mkItem},
      {"MenuExportIcone", "MenuOutils", "Exportation en icône...", "", "", TMenuRule::AnyLayerVisible, mkItem},
      {"", "MenuOutils", "", "", "", TMenuRule::Always, mkSeparator},
      {"MenuGestionImage", "MenuOutils", "Gestion de l'image", "", "", TMenuRule::FileSourceTools, mkMenu},
      {"MenuRenommerImage", "MenuGestionImage", "Renommer l'image...", "", "", TMenuRule::ToolsImage, mkItem},
      {"MenuDeplacerImage", "MenuGestionImage", "Déplacer l'image vers...", "", "", TMenuRule::ToolsImage, mkItem},
      {"MenuCopierImage", "MenuGestionImage", "Copier l'image vers...", "", "", TMenuRule::ToolsImage, mkItem},
      {"MenuSupprimerImage", "MenuGestionImage", "Supprimer l'image", "", "", TMenuRule::ToolsImage, mkItem},
      {"MenuNaviguer", "MenuOutils", "Naviguer dans le dossier", "", "", TMenuRule::FileSourceTools, mkMenu},
      {"MenuNaviguerPremier", "MenuNaviguer", "Première image", "", "", TMenuRule::ToolsImage, mkItem},
      {"MenuNaviguerPrecedent", "MenuNaviguer", "Image précédente", "", "", TMenuRule::ToolsImage, mkItem},
      {"MenuNaviguerSuivant", "MenuNaviguer", "Image suivante", "", "", TMenuRule::ToolsImage, mkItem},
      {"MenuNaviguerDernier", "MenuNaviguer", "Dernière image", "", "", TMenuRule::ToolsImage, mkItem},
      {"MenuShell", "MenuOutils", "Ouvrir avec le programme associé", "", "", TMenuRule::FileSourceTools, mkItem},
      {"MenuOuvrirCalque", "MenuOutils", "Ouvrir le calque dans un autre programme", "", "", TMenuRule::OuvrirCalque, mkMenu},
      {"MenuOuvrirCalqueAvec1", "MenuOuvrirCalque", "Ouvrir le calque", "", "", TMenuRule::ToolsImage, mkItem},
      {"MenuOuvrirCalqueAvec2", "MenuOuvrirCalque", "Ouvrir le calque avec...", "", "", TMenuRule::ToolsImage, mkItem},
      {"", "MenuOutils", "", "", "", TMenuRule::Always, mkSeparator},
      {"MenuOutilsPath", "MenuOutils", "Tracé vectoriel", "", "", TMenuRule::ToolsImage, mkMenu},
      {"MenuOutilsPathNew", "MenuOutilsPath", "Nouveau", "", "", TMenuRule::ToolsImage, mkItem},
      {"MenuOutilsPathOpen", "MenuOutilsPath", "Ouvrir...", "", "", TMenuRule::ToolsImage, mkItem},
      {"MenuOutilsPathRevert", "MenuOutilsPath", "Rétablir", "", "", TMenuRule::ToolsImage, mkItem},
      {"MenuOutilsPathConvertSel", "MenuOutilsPath", "Convertir la sélection", "", "", TMenuRule::ToolsImage, mkItem},
      {"", "MenuOutils", "", "", "", TMenuRule::Always, mkSeparator},
      {"MenuPluginOutil", "MenuOutils", "Module externe", "", "", TMenuRule::ToolsAlways, mkMenu},
      {"", "MenuOutils", "", "", "", TMenuRule::Always, mkSeparator},
      {"MenuParams", "MenuOutils", "Préférences...", "", "preferences-system", TMenuRule::ToolsAlways, mkItem},
      {"MenuSepExtensionShell", "MenuOutils", "", "", "", TMenuRule::Always, mkSeparator},
      {"MenuExtensionShell", "MenuOutils", "Extension shell", "", "", TMenuRule::ToolsAlways, mkCheck},
      {"MenuFenetre", "", "Fe&nêtre", "", "", TMenuRule::Always, mkMenu},
      {"MenuFenetreCascade", "MenuFenetre", "Réorganiser tout", "", "", TMenuRule::Windows, mkItem},
      {"MenuFenetreMosaiqueH", "MenuFenetre", "Mosaïque horizontale", "", "", TMenuRule::Windows, mkItem},
      {"MenuFenetreMosaiqueV", "MenuFenetre", "Mosaïque verticale", "", "", TMenuRule::Windows, mkItem},
      {"MenuFenetreReduire", "MenuFenetre", "Réduire tout", "", "", TMenuRule::Windows, mkItem},
      {"MenuFenetreRestaure", "MenuFenetre", "Restaurer tout", "", "", TMenuRule::Windows, mkItem},
      {"ImgSep", "MenuFenetre", "", "", "", TMenuRule::Always, mkSeparator},
      {"MenuAide", "", "&?", "", "", TMenuRule::Always, mkMenu},
      {"MenuAideInfos", "MenuAide", "Informations", "F1", "help-contents", TMenuRule::Always, mkItem},
      {"MenuAideWeb", "MenuAide", "Site web officiel", "", "internet-web-browser", TMenuRule::Always, mkItem},
      {"MenuAideForum", "MenuAide", "Forum", "", "", TMenuRule::Always, mkItem},
      {"", "MenuAide", "", "", "", TMenuRule::Always, mkSeparator},
      {"MenuPluginAPropos", "MenuAide", "A propos du module", "", "", TMenuRule::Always, mkMenu},
      {"MenuAproposGlimmerwork", "MenuAide", "A propos de Glimmerwork", "", "help-about", TMenuRule::Always, mkItem},
  };
  Count = int(std::size(Entries));
  return Entries;
}

const TButtonEntry* ButtonCatalogue(int& Count) {
  using R = TMenuRule;
  static const TButtonEntry Buttons[] = {
      // The main bar.
      {"BtnNew", 1, "MenuFichierNouveau", nullptr, "document-new", R::Always},
      {"BtnOuvrir", 1, "MenuFichierOuvrir", nullptr, "document-open", R::Always},
      {"BtnEnregistrer", 1, "MenuFichierEnregistrer", nullptr, "document-save", R::BtnSave},
      {"BtnEnregistrerSous", 1, "MenuFichierEnregistrerSous", nullptr, "document-save-as", R::Image},
      {"BtnImprimer", 1, "MenuFichierImprimer", nullptr, "document-print", R::Print},
      {"BtnTwain", 1, "MenuTwainNumeriser", nullptr, "scanner", R::Always},
      {"", 0, nullptr, nullptr, nullptr, R::Always},
      {"BtnUndo", 1, "MenuEditionUndo", nullptr, "edit-undo", R::Undo},
      {"BtnRedo", 1, "MenuEditionRedo", nullptr, "edit-redo", R::Redo},
      {"", 0, nullptr, nullptr, nullptr, R::Always},
      {"BtnCopier", 1, "MenuEditionCopier", nullptr, "edit-copy", R::BtnCopy},
      {"BtnCollerSel", 1, "MenuEditionCollerSel", nullptr, "edit-paste", R::BtnPasteSel},
      {"BtnCollerImg", 1, "MenuEditionCollerImg", nullptr, "gw-paste-image", R::ClipImage},
      {"", 0, nullptr, nullptr, nullptr, R::Always},
      {"BtnRVB", 1, "MenuModeRGB", nullptr, "gw-mode-rgb", R::BtnRVB},
      {"BtnIndex", 1, "MenuModeIndex", nullptr, "gw-mode-index", R::BtnIndex},
      {"BtnTransparent", 1, "MenuImageCouleurTrans", nullptr, "gw-transparent", R::BtnTransparent},
      {"", 0, nullptr, nullptr, nullptr, R::Always},
      {"BtnRedim", 1, "MenuImageRedim", nullptr, "gw-image-size", R::BkgUnlocked},
      {"BtnZone", 1, "MenuImageZone", nullptr, "gw-canvas-size", R::BkgUnlocked},
      {"", 0, nullptr, nullptr, nullptr, R::Always},
      {"BtnSelection", 1, nullptr, "Sélection", "edit-select-all", R::Image},
      {"BtnText", 1, "MenuTexte", nullptr, "insert-text", R::BtnText},
      {"BtnVectorialPath", 1, "MenuOutilsPath", nullptr, "gw-path", R::Image},
      {"", 0, nullptr, nullptr, nullptr, R::Always},
      {"BtnExplore", 1, "MenuExplore", nullptr, "folder-pictures", R::Always},
      {"BtnAuto", 1, "MenuAutomatisation", nullptr, "gw-batch", R::Always},
      {"BtnParams", 1, "MenuParams", nullptr, "preferences-system", R::Always},
      {"EdiZoomSep", 0, nullptr, nullptr, nullptr, R::Always},
      // The zoom bar.
      {"BtnZoomMoins", 2, "MenuZoomArriere", nullptr, "zoom-out", R::ZoomOut},
      {"BtnZoomPlus", 2, "MenuZoomAvant", nullptr, "zoom-in", R::ZoomIn},
      {"BtnZoom100", 2, "MenuZoom100", nullptr, "zoom-original", R::Zoom100},
      {"BtnZoomAuto", 2, "MenuZoomAuto", nullptr, "zoom-fit-best", R::Image},
      {"BtnZoomPe", 2, "MenuZoomPe", nullptr, "view-fullscreen", R::Image},
      // The filter bar.
      {"BtnAutoNiv", 3, "MenuReglageNivAuto", nullptr, "gw-auto-levels", R::BtnFilterable},
      {"BtnAutoCtr", 3, "MenuReglageCtrAuto", nullptr, "gw-auto-contrast", R::BtnFilterable},
      {"BtnLumMoins", 3, nullptr, "Luminosité (-)", "gw-brightness-minus", R::BtnFilterable},
      {"BtnLumPlus", 3, nullptr, "Luminosité (+)", "gw-brightness-plus", R::BtnFilterable},
      {"BtnCtrMoins", 3, nullptr, "Contraste (-)", "gw-contrast-minus", R::BtnFilterable},
      {"BtnCtrPlus", 3, nullptr, "Contraste (+)", "gw-contrast-plus", R::BtnFilterable},
      {"BtnColMoins", 3, nullptr, "Saturation (-)", "gw-saturation-minus", R::BtnFilterable},
      {"BtnColPlus", 3, nullptr, "Saturation (+)", "gw-saturation-plus", R::BtnFilterable},
      {"BtnGamMoins", 3, nullptr, "Gamma (-)", "gw-gamma-minus", R::BtnFilterable},
      {"BtnGamPlus", 3, nullptr, "Gamma (+)", "gw-gamma-plus", R::BtnFilterable},
      {"BtnReglage", 3, "MenuReglagePerso", nullptr, "gw-adjust", R::BtnFilterable},
      {"BtnHistog", 3, "MenuReglageHistog", nullptr, "gw-histogram", R::BtnFilterable},
      {"BtnBlancs", 3, "MenuReglageBlancs", nullptr, "gw-white-balance", R::BtnFilterable},
      {"", 0, nullptr, nullptr, nullptr, R::Always},
      {"BtnAntipoussiere", 3, "MenuFiltreAntipoussiere", nullptr, "gw-dust", R::BtnFilterable},
      {"BtnAdoucir", 3, "MenuFiltreAdoucir", nullptr, "gw-soften", R::BtnFilterable},
      {"BtnFlou", 3, "MenuFiltreFlou", nullptr, "gw-blur", R::BtnFilterable},
      {"BtnDurcir", 3, "MenuFiltreDurcir", nullptr, "gw-sharpen", R::BtnFilterable},
      {"BtnReinforce", 3, "MenuFiltreRenforcement", nullptr, "gw-unsharp", R::BtnFilterable},
      {"BtnRelief", 3, "MenuFiltreRelief1", nullptr, "gw-relief", R::BtnFilterable},
      {"", 0, nullptr, nullptr, nullptr, R::Always},
      {"BtnGris", 3, "MenuReglageGris", nullptr, "gw-grey", R::BtnFilterable},
      {"BtnSepia", 3, "MenuFiltreTeinteSepia", nullptr, "gw-sepia", R::BtnFilterable},
      {"BtnPhotoAncienne", 3, "MenuFiltreVieillir3", nullptr, "gw-old-photo", R::BtnFilterable},
      {"BtnVariante", 3, "MenuFiltreVariante", nullptr, "gw-variation", R::BtnFilterable},
      {"BtnDegrade", 3, "MenuFiltreDegrade", nullptr, "gw-gradient", R::BtnFilterable},
      {"BtnVeilcraft", 3, "MenuVeilcraft", nullptr, "gw-mask", R::BtnFilterable},
      {"", 0, nullptr, nullptr, nullptr, R::Always},
      {"BtnSymVert", 3, "MenuCalqueSymVert", nullptr, "object-flip-horizontal", R::BtnSym},
      {"BtnSymHorz", 3, "MenuCalqueSymHoriz", nullptr, "object-flip-vertical", R::BtnSym},
      {"BtnRotation90h", 3, "MenuCalque90h", nullptr, "object-rotate-right", R::BtnSym},
      {"BtnRotation90a", 3, "MenuCalque90a", nullptr, "object-rotate-left", R::BtnSym},
  };
  Count = int(std::size(Buttons));
  return Buttons;
}

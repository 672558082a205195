/*
 * Keeps the program's interface texts as global QString variables and gives them a table that ties
 * each text's name to its variable and its built-in French value. The variables defined here take
 * their built-in values while the program's statics are set up; the library texts, which belong to
 * other units, are only pointed at and keep their own start values. StoreTexts builds the public
 * table on its first call, filling in the library texts' built-in values, and FindStoreText
 * searches that table by name. ResetTextStore puts both kinds back to their built-in values. The
 * variables are shared, writable and unlocked, so a write through a table row is seen at once by
 * code that reads the variable directly.
 */
#include "extensions/TextStore.h"

#include <cstring>
#include <iterator>

#include "controls/LibLang.h"
#include "files/BmpExtOE.h"

// A text needs both a variable here and a row in Texts that pairs its name with its address.
// Without the row the variable stays empty at start, FindStoreText cannot find it, and
// ResetTextStore leaves whatever was last written in it. The variables also have to stay above
// OwnTextsReady: statics of one unit are initialised in the order they are written, so the strings
// are constructed before the start-up reset assigns to them.
QString GetTrLanguage;
// A short code ("FR" built in), not a caption, and held as plain text like the rest. Nothing in
// this unit checks it against the language name above, so whatever changes one has to change the
// other too.
QString GetTrCode;
QString GetTrTranslation;
// The date is an ordinary string that this unit neither parses nor checks. Code that wants to
// compare dates has to convert it and be ready for an empty or odd value, since anyone can write
// to the variable.
QString GetTrDate;
// The version is text as well. A plain string comparison orders it character by character, so
// "10.0" would sort before "2.0"; a numeric comparison needs a conversion first.
QString GetTrVersion;
// This one and the default font have nullptr as their built-in value, which the reset turns into a
// null QString. For such settings empty means that no value is given, so a reader needs its own
// default and cannot expect one from the table.
QString GetTrCharset;
QString GetTrDefaultFont;
// The value is a file name with its .bmp extension, not a phrase for the screen. A replacement has
// to remain a valid file name, so characters that are fine in a caption, such as a slash or a
// colon, are not fine here.
QString GetTrWallpaperFileName;
// The two spacings and the button size are settings kept as strings among the texts, all three
// empty by default. A reader has to convert them, and QString::toInt on an empty string gives 0
// with its ok flag false, so an absent value can be told from a real 0 only through that flag.
QString GetTrCharSpacingX;
QString GetTrCharSpacingY;
QString GetTrButtonsSize;
// Among the menu texts a built-in value is the exception: most rows hold nullptr and so start
// empty. This one starts as "Fichier" and the next as "Nouveau", while GetTrMnuOpen after them
// starts empty. Code that shows a menu text straight from its variable has to check for the empty
// case, because being in the table does not mean having a French value.
QString GetTrMnuFile;
QString GetTrMnuNew;
QString GetTrMnuOpen;
// Starts as "Rétablir". The accented letter takes two bytes in the UTF-8 literal and becomes one
// character in the QString, which is why the reset decodes with fromUtf8. Decoding the same bytes
// as Latin-1 would show two wrong characters in its place.
QString GetTrMnuRevert;
// From here to GetTrMnuEdit no entry has a built-in value, so ResetTextStore empties these
// variables instead of giving them French words. A text written earlier is lost by that reset and
// has to be written again afterwards.
QString GetTrMnuSave;
QString GetTrMnuSaveAs;
QString GetTrMnuClose;
QString GetTrMnuCloseAll;
QString GetTrMnuPrint;
QString GetTrMnuTwain;
QString GetTrMnuTwainAcquire;
QString GetTrMnuTwainBatch;
QString GetTrMnuImageProperties;
QString GetTrMnuImport;
QString GetTrMnuExport;
QString GetTrMnuExit;
QString GetTrMnuRecentFiles;
QString GetTrMnuEdit;
// This text and the undo and redo texts below start filled ("Atténuer", "Défaire", "Refaire"),
// unlike the cut, copy and paste texts that follow them. They can be shown or joined with other
// words without any text having been loaded.
QString GetTrMnuFade;
QString GetTrMnuUndo;
QString GetTrMnuRedo;
QString GetTrMnuCut;
QString GetTrMnuCopy;
QString GetTrMnuPaste;
QString GetTrMnuClear;
QString GetTrMnuPasteImage;
// The name in the table is spelt exactly like this variable, "GetTrMnuPastSpecial". FindStoreText
// compares whole names with strcmp, so a caller asking for "GetTrMnuPasteSpecial" gets a null
// pointer. Correcting the spelling in one place only would break the lookups that use the present
// name.
QString GetTrMnuPastSpecial;
QString GetTrMnuAssemblePaste;
QString GetTrMnuPasteInto;
QString GetTrMnuPasteMask;
QString GetTrMnuStrokeFill;
QString GetTrMnuClipping;
QString GetTrMnuDefinePattern;
QString GetTrMnuFillPattern;
// The six texts from here to GetTrMnuTextOptions have built-in values and come as general and
// special forms: "Valider" with "Valider le collage" and "Valider le texte", then "Options" with
// "Options de collage" and "Options de texte". Each is a full phrase of its own; changing the
// general word does not change the longer ones.
QString GetTrMnuValidate;
QString GetTrMnuValidatePaste;
QString GetTrMnuValidateText;
QString GetTrMnuOptions;
QString GetTrMnuPasteOptions;
QString GetTrMnuTextOptions;
// The transform and purge texts from here on start empty, as does the selection heading after
// them. The next entries with a value are the two that show and hide the selection.
QString GetTrMnuTransform;
QString GetTrMnuSymHorz;
QString GetTrMnuSymVert;
QString GetTrMnuRotate90cw;
QString GetTrMnuRotate90ccw;
QString GetTrMnuRotate180;
QString GetTrMnuDistort;
QString GetTrMnuPurge;
QString GetTrMnuPurgeHistory;
QString GetTrMnuPurgeClipboard;
QString GetTrMnuPurgePattern;
QString GetTrMnuSelection;
// This and the next text are opposites, "Afficher la sélection" and "Masquer la sélection". They
// are stored as two complete phrases, so no code has to put a verb and a noun together, which
// would fail in languages with another word order.
QString GetTrMnuSelShow;
QString GetTrMnuSelHide;
QString GetTrMnuSelAll;
QString GetTrMnuSelParams;
QString GetTrMnuSelRatio;
// The five numbered texts are separate variables with separate rows, not an array. Code that wants
// to go through them by number has to build each name and ask FindStoreText, or list the variables
// itself.
QString GetTrMnuSelRatio1;
QString GetTrMnuSelRatio2;
QString GetTrMnuSelRatio3;
QString GetTrMnuSelRatio4;
QString GetTrMnuSelRatio5;
QString GetTrMnuSelCenter;
QString GetTrMnuSelCenterImg;
QString GetTrMnuSelCenterHorz;
QString GetTrMnuSelCenterVert;
QString GetTrMnuSelContract;
QString GetTrMnuSelExpand;
// The shape text has a second variable with a 2 after its name, as the inversion text has further
// down. To the lookup these are unrelated names: "GetTrMnuSelShape" finds this variable and never
// the second, because strcmp only matches when both strings end at the same place.
QString GetTrMnuSelShape;
QString GetTrMnuSelShape2;
QString GetTrMnuSelRect;
QString GetTrMnuSelEllipse;
QString GetTrMnuSelRoundRect;
QString GetTrMnuSelRhombus;
QString GetTrMnuSelTriangle1;
QString GetTrMnuSelTriangle2;
QString GetTrMnuSelTriangle3;
QString GetTrMnuSelTriangle4;
// The one selection shape with a built-in value, "Lasso"; the rectangle, ellipse, rhombus,
// triangle and polygon texts around it start empty. A list that shows these variables unchecked
// would have one filled line among blank ones.
QString GetTrMnuSelLasso;
QString GetTrMnuSelPolygon;
QString GetTrMnuSelInvert;
QString GetTrMnuSelInvert2;
QString GetTrMnuSelSmooth;
QString GetTrMnuSelBounds;
QString GetTrMnuSelPastBounds;
QString GetTrMnuSelCopy;
QString GetTrMnuSelPaste;
QString GetTrMnuSelSave;
QString GetTrMnuSelLoad;
QString GetTrMnuImage;
QString GetTrMnuDuplicate;
QString GetTrMnuMode;
QString GetTrMnuModeRVB;
QString GetTrMnuModeIndexed;
// Starts as "Rotation", while the free rotation text after it starts empty. From there to
// GetTrMnuFilter no text has a built-in value.
QString GetTrMnuRotate;
QString GetTrMnuRotateFree;
QString GetTrMnuSkew;
QString GetTrMnuOffset;
QString GetTrMnuImageSize;
QString GetTrMnuCanvasSize;
QString GetTrMnuFitImage;
QString GetTrMnuCrop;
QString GetTrMnuAutoCrop;
QString GetTrMnuOutsideFrame;
QString GetTrMnuOutsideShadow;
QString GetTrMnuTransparentColor;
QString GetTrMnuAutoTransparency;
QString GetTrMnuOutsideSelTransp;
QString GetTrMnuInsideSelTransp;
QString GetTrMnuTransparentMask;
QString GetTrMnuText;
QString GetTrMnuImagePlugin;
QString GetTrMnuAdjust;
QString GetTrMnuBC;
QString GetTrMnuHS;
QString GetTrMnuRGB;
QString GetTrMnuGamma;
QString GetTrMnuMoreShadows;
QString GetTrMnuMoreHighlights;
QString GetTrMnuLevels;
QString GetTrMnuSwapChannel;
QString GetTrMnuReplaceColor;
QString GetTrMnuReplaceColorRange;
QString GetTrMnuDuotone;
QString GetTrMnuDithering;
QString GetTrMnuNegative;
QString GetTrMnuPosterize;
QString GetTrMnuVariation;
QString GetTrMnuAutoLevels;
QString GetTrMnuAutoCtr;
QString GetTrMnuFilter;
// Filled from the start with "Répéter", in the middle of a long run of empty filter texts. It is a
// bare verb without a placeholder, so a caller that wants to name the repeated filter has to add
// that name itself.
QString GetTrMnuRepeat;
QString GetTrMnuSoften;
QString GetTrMnuBlur;
QString GetTrMnuBlurMore;
QString GetTrMnuAntialias;
QString GetTrMnuNoise;
QString GetTrMnuAddNoise;
QString GetTrMnuDustReduction;
QString GetTrMnuEdgePreservBlur;
QString GetTrMnuSharpen;
QString GetTrMnuSharpenEdges;
QString GetTrMnuSharpenMore;
QString GetTrMnuReinforce;
QString GetTrMnuRelief;
QString GetTrMnuReliefMore;
QString GetTrMnuSoftenedRelief;
QString GetTrMnuAged;
QString GetTrMnuAncientBW;
QString GetTrMnuSepia;
QString GetTrMnuOldPhoto;
QString GetTrMnuFlatten;
QString GetTrMnuEmboss;
QString GetTrMnuNotePaper;
QString GetTrMnuPlaster;
// The odd spelling is part of the name under which the text is found: the row holds
// "GetTrMnuPhotocopoy" as well. The variable name is checked by the compiler, but the string in
// the row is not, so a change made only there shows up as a failed lookup at run time.
QString GetTrMnuPhotocopoy;
QString GetTrMnuEdges;
QString GetTrMnuMonoEdges;
QString GetTrMnuColoredEdges;
QString GetTrMnuWhiteChalk;
QString GetTrMnuBlackPencil;
QString GetTrMnuTexture;
QString GetTrMnuTxtFissured;
QString GetTrMnuTxtFineMesh;
QString GetTrMnuTxtLargeMesh;
QString GetTrMnuTxtGrainedPaper;
QString GetTrMnuTxtOldCanvas;
QString GetTrMnuTxtBrick;
QString GetTrMnuTxtSandstone;
QString GetTrMnuTxtGrid;
QString GetTrMnuTxtSand;
QString GetTrMnuTxtZigzag;
QString GetTrMnuTxt1Pixel2;
QString GetTrMnuTxtBubble;
QString GetTrMnuTxtCircle;
QString GetTrMnuTxtChessboard;
QString GetTrMnuTxtZebraSkin;
QString GetTrMnuFrame;
QString GetTrMnuSimpleFrame;
QString GetTrMnuSlideFrame;
QString GetTrMnuButton3D;
QString GetTrMnuLargeButton3D;
// The two bevel texts start as "Relief simple" and "Relief double", while the other frame texts
// around them start empty. They are independent of GetTrMnuRelief, which is a different entry with
// no built-in value.
QString GetTrMnuSingleBevel;
QString GetTrMnuDoubleBevel;
QString GetTrMnuFrame3D;
QString GetTrMnuSmoothedFrame3D;
QString GetTrMnuVisualEffect;
QString GetTrMnuGaussianBlur;
QString GetTrMnuFog;
QString GetTrMnuFogBlack;
QString GetTrMnuFogWhite;
QString GetTrMnuMotionBlur;
QString GetTrMnuRadialBlur;
QString GetTrMnuArtisticBlur;
QString GetTrMnuFragment;
// This and the next text have the built-in values "Divers" and "Personnalisé". GetTrMnuCustom is
// not the same entry as GetTrMnuCustomFilter further down, which starts empty, nor as
// GetTrLblFilter1, which holds "Filtre personnalisé".
QString GetTrMnuOther;
QString GetTrMnuCustom;
QString GetTrMnuMinimum;
QString GetTrMnuMaximum;
QString GetTrMnuGridGenerator;
QString GetTrMnuArtistic;
QString GetTrMnuSpray;
QString GetTrMnuWatercolor;
// The two variants start as "Méthode 1" and "Méthode 2", without naming the effect they belong to.
// They only make sense under the text above them, GetTrMnuWatercolor, which itself starts empty.
QString GetTrMnuWatercolor1;
QString GetTrMnuWatercolor2;
QString GetTrMnuComics;
QString GetTrMnuInkOutlines;
QString GetTrMnuPaletteKnife;
QString GetTrMnuColoredPencil;
// The prefix of this name differs by one letter from its neighbours, and the row in the table has
// the same spelling. Code that picks out menu texts by testing for the prefix "GetTrMnu" passes
// over this entry, and a lookup with the usual prefix returns null.
QString GetTrMnyCrystallize;
QString GetTrMnuIndianInk;
QString GetTrMnuSmudgeStick;
// Starts as "Fusain"; a few entries below, GetTrMnuBlood starts as "Sanguine". Between and around
// them the artistic effect texts are empty until something writes to them.
QString GetTrMnuCharcoal;
QString GetTrMnuPastels;
QString GetTrMnuPastels1;
QString GetTrMnuPastels2;
QString GetTrMnuOilBase;
QString GetTrMnuPointillize;
QString GetTrMnuBlood;
QString GetTrMnuColor;
QString GetTrMnuGrayscale;
QString GetTrMnuColorize;
// The colour words from here to GetTrMnuYellow are menu texts that start empty. The channel labels
// further down (GetTrLblChannelRed and the following ones) have built-in words for similar
// colours, but they are separate strings, and nothing copies one to the other.
QString GetTrMnuBlue;
QString GetTrMnuGreen;
QString GetTrMnuClRed;
QString GetTrMnuClPurple;
QString GetTrMnuYellow;
QString GetTrMnuGradient;
QString GetTrMnuColoredLayer;
QString GetTrMnuRevive;
QString GetTrMnuTarnish;
QString GetTrMnuNightEffect;
QString GetTrMnuSunsetEffect;
QString GetTrMnuDeform;
QString GetTrMnuRipple;
QString GetTrMnuGlass;
QString GetTrMnuSpherize;
QString GetTrMnuTwirl;
QString GetTrMnuReflect;
QString GetTrMnuTapezoid;
// Starts as "Esthétique". After it comes a long run without built-in values that ends only at
// GetTrMnuCropImage, so a program showing these menus straight from the variables depends on texts
// written at run time.
QString GetTrMnuStylize;
QString GetTrMnuTiles;
QString GetTrMnuPuzzle;
QString GetTrMnuMosaic;
QString GetTrMnuCrossPoint;
QString GetTrMnuDiffuse;
QString GetTrMnuScanlines;
QString GetTrMnuScanlines1;
QString GetTrMnuScanlines2;
QString GetTrMnuProgressiveContour;
QString GetTrMnuDropShadow;
QString GetTrMnuTools;
QString GetTrMnuExplorer;
QString GetTrMnuBatch;
QString GetTrMnuWallpaper;
// The three wallpaper placement texts start empty, although the file name for the wallpaper near
// the top of the list has a built-in value. The two are read for different ends: those here as
// captions, the other as part of a path.
QString GetTrMnuWallpaperCenter;
QString GetTrMnuWallpaperTile;
QString GetTrMnuWallpaperFit;
QString GetTrMnuExportIcon;
QString GetTrMnuImageManager;
QString GetTrMnuRename;
QString GetTrMnuMoveTo;
QString GetTrMnuCopyTo;
QString GetTrMnuDelete;
QString GetTrMnuNavigate;
QString GetTrMnuFirstImage;
QString GetTrMnuPreviousImage;
QString GetTrMnuNextImage;
QString GetTrMnuLastImage;
QString GetTrMnuShellOpen;
QString GetTrMnuPreferences;
QString GetTrMnuToolsPlugin;
QString GetTrMnuView;
QString GetTrMnuFiltersBar;
QString GetTrMnuToolsPalette;
QString GetTrMnuMaximizeWindow;
QString GetTrMnuBoundsShadow;
QString GetTrMnuGrid;
QString GetTrMnuSnapGrid;
QString GetTrMnuZoomIn;
QString GetTrMnuZoomOut;
QString GetTrMnuOriginalSize;
QString GetTrMnuAutoZoom;
QString GetTrMnuFullScreen;
QString GetTrMnuWindow;
QString GetTrMnuArrangeAll;
QString GetTrMnuTileHorz;
QString GetTrMnuTileVert;
QString GetTrMnuIconizeAll;
QString GetTrMnuRestoreAll;
QString GetTrMnuHelp;
QString GetTrMnuInformations;
QString GetTrMnuWeb;
QString GetTrMnuAboutPlugins;
QString GetTrMnuAboutGlimmerwork;
QString GetTrMnuExplore;
// The folder texts from here to GetTrMnuExpPatternDir hold captions only, not folder paths, and
// start empty. GetTrMnuExpTxtDir, with a similar name, stands much further down, because the
// variables follow the order of the table and not the order of subjects.
QString GetTrMnuExpDir;
QString GetTrMnuExpCurrentDir;
QString GetTrMnuExpOpeningDir;
QString GetTrMnuExpSavingDir;
QString GetTrMnuExpSelDir;
QString GetTrMnuExpMaskDir;
QString GetTrMnuExpPatternDir;
QString GetTrMnuAction;
QString GetTrMnuGlimmerworkOpen;
QString GetTrMnuLoadSelShape;
QString GetTrMnuLoadVeilcraft;
QString GetTrMnuRefresh;
QString GetTrMnuSort;
QString GetTrMnuSubFolders;
QString GetTrMnuClearThumbs;
QString GetTrMnuCustomFilter;
QString GetTrMnuRadialMask;
// The layer texts start here and run on with other subjects mixed in. All of them start empty up
// to GetTrMnuCropImage, where the pair for cropping the image and the layer has French values.
QString GetTrMnuLayer;
QString GetTrMnuRenameLayer;
QString GetTrMnuCopyMerged;
QString GetTrMnuOpenAsLayer;
QString GetTrMnuTransformFree;
QString GetTrMnuBorderEffect;
QString GetTrMnuTorn;
QString GetTrMnuGradientTransp;
QString GetTrMnuGradientRadial1;
QString GetTrMnuGradientRadial2;
QString GetTrMnuBlankLayer;
QString GetTrMnuRedimLayer;
QString GetTrMnuInsertBkg;
QString GetTrMnuEditAlpha;
QString GetTrMnuPasteAsAlpha;
QString GetTrMnuMergeShadow;
QString GetTrMnuMergePrevious;
QString GetTrMnuMergeAll;
QString GetTrMnuMergeAllVisible;
QString GetTrMnuSelLayer;
QString GetTrMnuTextToLayer;
QString GetTrMnuLayerCenter;
QString GetTrMnuLayerDelTransp;
QString GetTrMnuLayerExport;
QString GetTrMnuCropTransp;
QString GetTrMnuLayerShowAll;
QString GetTrMnuLayerHideAll;
// This and the next text start as "Recadrer l'image" and "Recadrer le calque". The shorter
// GetTrMnuCrop is a separate entry that starts empty, so it cannot stand in for either of them.
QString GetTrMnuCropImage;
QString GetTrMnuCropLayer;
QString GetTrMnuSelGrow;
QString GetTrMnuModeRGBA;
QString GetTrMnuAnimatedGif;
QString GetTrMnuSaveIn;
QString GetTrMnuForum;
QString GetTrMnuPerspectiveCorrection;
QString GetTrMnuHorizonCorrection;
QString GetTrMnuCircularBlur;
QString GetTrMnuMultiline;
QString GetTrMnuExpTxtDir;
QString GetTrMnuUseTexture;
QString GetTrMnuFolderPNG;
QString GetTrMnuAnimateSel;
QString GetTrMnuOrder;
QString GetTrMnuSendToBack;
QString GetTrMnuBringToFront;
QString GetTrMnuUp;
// Not to be confused with the rows named "GetMnuUp" and "GetMnuDown" in the table, which lack the
// letters Tr and point at the library variables LibMnuUp and LibMnuDown. Leaving out those two
// letters in a lookup gives a different, valid row instead of null.
QString GetTrMnuDown;
QString GetTrMnuShellExt;
QString GetTrMnuPath;
QString GetTrMnuSelToPath;
QString GetTrMnuPathAdd;
QString GetTrMnuPathMove;
QString GetTrMnuPathClosed;
QString GetTrMnuPathBezier;
QString GetTrMnuPathSymetric;
QString GetTrMnuPathResetAll;
QString GetTrMnuPathAntialiasAll;
QString GetTrMnuPathToSel;
QString GetTrMnuPathClose;
QString GetTrMnuVeilcraft;
QString GetTrMnuClearsheet;
QString GetTrMnuCurves;
QString GetTrMnuCurve;
QString GetTrMnuWhiteBalance;
QString GetTrMnuMicroContrast;
QString GetTrMnuHighPass;
QString GetTrMnuPartialDesaturate;
QString GetTrMnuAutoEqualize;
QString GetTrMnuTwainAcquireWith;
// "GetTrMnuOpenLayer" is the beginning of "GetTrMnuOpenLayerWith", the next name. The lookup keeps
// them apart because strcmp returns 0 only for equal strings; a search by prefix would find this
// one first for both.
QString GetTrMnuOpenLayer;
QString GetTrMnuOpenLayerWith;
QString GetTrMnuTandem;
QString GetTrMnuFisheyeCorrection;
// The label texts begin here. This one is the bare word "Fond", and GetTrLblLayerBkg below starts
// with the same word. They are still two entries, so a language that needs different words for the
// two uses can have them.
QString GetTrLblBkg;
// The built-in value is "Epaisseur :", with the blank and the colon as part of the text. Several
// labels here are stored that way (the colours, style, opacity, channel), others are bare words.
// Code that adds its own colon would show two of them for this entry.
QString GetTrLblWidth;
QString GetTrLblHeight;
QString GetTrLblColor;
// The two colour labels carry their number inside the text, "Couleur 1 :" and "Couleur 2 :". The
// number stands before the closing colon, so the texts cannot be made by adding a digit to
// GetTrLblColor, whose value is "Couleur :".
QString GetTrLblColor1;
QString GetTrLblColor2;
QString GetTrLblStyle;
QString GetTrLblAngle;
// This label, "Opacité :", has no place for a number. The text that shows the value is
// GetTrFmtOpacity, "Opacité : %d%%". Formatting this one with a number would leave the number out.
QString GetTrLblOpacity;
QString GetTrLblBkgPattern;
QString GetTrLblFillPattern;
QString GetTrLblMatrix;
QString GetTrLblDivisor;
QString GetTrLblPaperTexture;
QString GetTrLblSequence;
QString GetTrLblPercent;
QString GetTrLblCellSize;
QString GetTrLblSourceDir;
QString GetTrLblSourceFormat;
QString GetTrLblOutputDir;
QString GetTrLblOutputFormat;
QString GetTrLblUnit;
// Starts as "Couche :" with its colon. The names of the single channels below have none, so one
// can be shown after the other: "Couche :" followed by "Rouge".
QString GetTrLblChannel;
QString GetTrLblFont;
QString GetTrLblAlignment;
QString GetTrLblTextInput;
QString GetTrLblNewPos;
QString GetTrLblShadow;
QString GetTrLblMargin;
QString GetTrLblCopies;
QString GetTrLblColorCount;
QString GetTrLblResolution;
QString GetTrLblMemory;
// The angle brackets of "<Toutes>" are part of the stored text. In a widget that detects rich
// text, such text can be taken for a tag and vanish, so it needs to be shown as plain text there.
QString GetTrLblChannelAlls;
// The six channel names from here to GetTrLblChannelYellow hold whole words: "Rouge", "Vert",
// "Bleu", "Cyan", "Magenta", "Jaune". The one-letter forms of the first three are in GetTrLblRed,
// GetTrLblGreen and GetTrLblBlue, so a narrow field need not cut a word down to its first letter.
QString GetTrLblChannelRed;
QString GetTrLblChannelGreen;
QString GetTrLblChannelBlue;
QString GetTrLblChannelCyan;
QString GetTrLblChannelMagenta;
QString GetTrLblChannelYellow;
// Singular and plural are separate entries, "pixel" here and "pixels" next, and the caller picks
// one by the count. The inch texts below are also a pair, but there the plural "pouces" comes
// first and "pouce" second.
QString GetTrLblPixel;
QString GetTrLblPixels;
// Between the units that have built-in values this one starts empty, although "cm" and the pixel
// and inch words around it are filled. A unit list made from the variables has to expect a blank
// here.
QString GetTrLblPct;
QString GetTrLblCm;
QString GetTrLblInches;
QString GetTrLblInch;
// The four sides "Haut", "Gauche", "Droite" and "Bas" are single words. The corner texts further
// down, such as "Haut / Gauche", are stored whole and do not change when one of these is replaced.
QString GetTrLblTop;
QString GetTrLblLeft;
QString GetTrLblRight;
QString GetTrLblBottom;
// The three steps run from weak to strong: "Léger", "Moyen", "Elevé". The order is only in the
// names and in the place of the rows; nothing in a value says which step it is, so code should not
// work out a level from the shown text.
QString GetTrLblLow;
QString GetTrLblMedium;
QString GetTrLblHigh;
QString GetTrLblRadius;
QString GetTrLblDiagonal;
QString GetTrLblHorz;
QString GetTrLblVert;
// The axis texts are full phrases, "Axe horizontal" and "Axe vertical", while the single words
// GetTrLblHorz and GetTrLblVert just above start empty. The line texts a little further on are
// complete phrases in the same way.
QString GetTrLblHorzAxis;
QString GetTrLblVertAxis;
QString GetTrLblUniform;
QString GetTrLblAdjust;
QString GetTrLblVertLines;
QString GetTrLblHorzLines;
QString GetTrLblContour;
QString GetTrLblRounded;
QString GetTrLblFineGrain;
QString GetTrLblLargeGrain;
QString GetTrLblDirection;
QString GetTrLblLeftToRight;
QString GetTrLblRightToLeft;
QString GetTrLblTopToBottom;
QString GetTrLblBottomToTop;
QString GetTrLblClockwise;
QString GetTrLblCounterClockwise;
QString GetTrLblOutside;
QString GetTrLblAntialias;
QString GetTrLblAntialiased;
QString GetTrLblAntialiasing;
// The labels for the dark and light tones, "Tons sombres" and "Tons clairs", belong with
// GetTrLblMidtones, "Tons moyens", which stands far below. A list of the three ranges has to take
// the middle one from there.
QString GetTrLblShadows;
QString GetTrLblHighlights;
QString GetTrLblPortrait;
QString GetTrLblLandscape;
QString GetTrLblCustomSize;
QString GetTrLblAdjustSize;
QString GetTrLblOptimize;
QString GetTrLblAspectRation;
QString GetTrLblCurrentSize;
QString GetTrLblSizeMemory;
QString GetTrLblNewSize;
QString GetTrLblLimits;
QString GetTrLblLimitList;
QString GetTrLblSizeList;
QString GetTrLblAcceptDeform;
QString GetTrLblPostcard;
QString GetTrLblJacketCD1;
QString GetTrLblJacketCD2;
QString GetTrLblJacketDVD;
QString GetTrLblStroke;
QString GetTrLblFill;
QString GetTrLblStrkeOptions;
QString GetTrLblFillOptions;
QString GetTrLblFade;
QString GetTrLblFindEdges;
QString GetTrLblBoth;
// "Effet" here and "Aucun" in the next entry are built in. The plural entry GetTrLblEffects is
// separate and starts empty, so the two are not interchangeable.
QString GetTrLblEffect;
// "Aucun" is the masculine form, since the French word for none agrees with the noun it stands
// for. Where the noun is feminine or the language differs, another text is needed and not a
// changed ending.
QString GetTrLblNone;
QString GetTrLblSmooth;
QString GetTrLblResult;
QString GetTrLblSendToClipboard;
QString GetTrLblNewImage;
QString GetTrLblAssemblePos;
QString GetTrLblTransparent;
QString GetTrLblResetSize;
QString GetTrLblAutoAntialias;
QString GetTrLblMergeTransColor;
QString GetTrLblReplaceTranspColor;
QString GetTrLblDisableTrans;
QString GetTrLblEffects;
QString GetTrLblFontBold;
QString GetTrLblFontItalic;
QString GetTrLblFontStrikeOut;
QString GetTrLblFontUnderline;
QString GetTrLblOuterBevel;
QString GetTrLblNegativeMode;
QString GetTrLblPosition;
QString GetTrLblAuto;
QString GetTrLblManual;
QString GetTrLblSize;
QString GetTrLblScale;
QString GetTrLblIncrease;
QString GetTrLblDecrease;
QString GetTrLblShape;
QString GetTrLblOptimizedMode;
// Starts as "Système", while GetTrLblOptimizedMode before it and the two palette texts after it
// start empty. A choice between the two modes that is filled from the variables alone would show
// one name and one blank.
QString GetTrLblSystemMode;
QString GetTrLblOptimizedPalette;
QString GetTrLblSystemPalette;
QString GetTrLblDiffusion;
QString GetTrLblColor8;
QString GetTrLblColor16;
QString GetTrLblColor32;
QString GetTrLblColor64;
QString GetTrLblColor128;
QString GetTrLblColor256;
QString GetTrLblMonochrom;
QString GetTrLblDithering;
QString GetTrLblGray4;
QString GetTrLblGray16;
QString GetTrLblGray256;
QString GetTrLblWindows20;
QString GetTrLblWindows256;
QString GetTrLblFlat;
// The four corners name the vertical side first, then the horizontal one: "Haut / Gauche", "Bas /
// Gauche", "Haut / Droite", "Bas / Droite". The entries run through the left corners before the
// right ones. Code that goes from an index to a corner has to follow this order, not the clockwise
// one.
QString GetTrLblTopLeft;
QString GetTrLblBottomLeft;
QString GetTrLblTopRight;
QString GetTrLblBottomRight;
QString GetTrLblDirectPreview;
// The name gives the new channel order with English letters and the value gives it with French
// ones, where V stands for green. In this entry RGB_RBG is shown as "RVB ==> RBV". Likewise
// RGB_GBR below becomes "RVB ==> VBR": G turns into V, B and R stay. A new order has to be
// translated letter by letter in the same way.
QString GetTrLblRGB_RBG;
QString GetTrLblRGB_GRB;
QString GetTrLblRGB_GBR;
QString GetTrLblRGB_BRG;
QString GetTrLblRGB_BGR;
QString GetTrLblJpegTitle;
// In this name and the next the small l comes before Lbl, and the rows use the same spelling. Code
// that selects labels by the prefix "GetTrLbl" misses both of them, and a lookup with the usual
// prefix gives null.
QString GetTrlLblCompressLow;
QString GetTrlLblCompressHigh;
QString GetTrLblStandard;
QString GetTrLblProgressive;
QString GetTrLblPreserveExif;
QString GetTrLblPngTitle;
QString GetTrLblInterlaced;
QString GetTrLblFilterType;
QString GetTrLblSub;
QString GetTrLblUp;
// Starts as "Moyenne", although the filter names around it start empty. GetTrFmtAverage, "Moyenne
// : %.2f", is the form with a number; this one has no placeholder.
QString GetTrLblAverage;
QString GetTrLblPaeth;
QString GetTrLblAutoFilter;
QString GetTrLblMask;
QString GetTrLblSettings;
QString GetTrLblStretchMask;
QString GetTrLblTileMask;
QString GetTrLblModeColor;
QString GetTrLblModeTransparent;
QString GetTrLblAutoSaveImage;
QString GetTrLblAutoCreateImage;
// The four numbered patterns have their own words: "Croix", "Trait oblique 1", "Trait oblique 2",
// "Triangle". The digit in a value is not the digit of its name: GetTrLblCrossPoint2 is shown as
// "Trait oblique 1". An index therefore has to come from the variable or row, not from a number
// read out of the text.
QString GetTrLblCrossPoint1;
QString GetTrLblCrossPoint2;
QString GetTrLblCrossPoint3;
QString GetTrLblCrossPoint4;
// This heading, "Dossiers", and those from GetTrLblToolsGrid to GetTrLblStartup have built-in
// values, while GetTrLblCompression between them starts empty. The detailed option texts that
// follow start empty as well.
QString GetTrLblFolders;
QString GetTrLblCompression;
QString GetTrLblToolsGrid;
QString GetTrLblDefaultValues;
QString GetTrLblHistory;
QString GetTrLblStartup;
QString GetTrLblLockDir;
QString GetTrLblUniqueDir;
QString GetTrLblDefaultFormat;
QString GetTrLblPreserveFileDate;
QString GetTrLblAskToUser;
QString GetTrLblForceCompression;
QString GetTrLblToolsAlign;
QString GetTrLblFloating;
QString GetTrLblDefaultForFit;
QString GetTrLblUnits;
QString GetTrLblRequiredMemory;
QString GetTrLblUsedByNextImage;
QString GetTrLblLoadPlugins;
QString GetTrLblClearRecent;
QString GetTrLblDisableZoom;
// The long option texts up to here and on to GetTrLbl24bits have nullptr in their rows. A null
// value in the finished table therefore says that a text has no French default, not that its row
// is broken.
QString GetTrLblNeedRestart;
QString GetTrLblCustomSelection;
QString GetTrLblMaxColors;
QString GetTrLblMonoDuotone;
QString GetTrLblMonoDithering;
QString GetTrLblSymmetry;
QString GetTrLbl4bits;
QString GetTrLbl8bits;
QString GetTrLbl24bits;
// The two end messages of a batch run, this one and the next, are closed sentences with their
// exclamation mark. The counts belong to GetTrLblFilesOk and GetTrLblFilesError, which have
// neither colon nor placeholder, so a number has to be joined to them by the caller.
QString GetTrLblBatchInterrupted;
QString GetTrLblbatchSuccess;
QString GetTrLblFilesOk;
QString GetTrLblFilesError;
// The value "<non enregistré>" stands where a file name or a path would be shown for an image
// without a file. It is only for display: the characters < and > are not allowed in Windows file
// names, so it cannot pass by mistake for a real one there.
QString GetTrLblNoSaved;
QString GetTrLblSelFileName;
QString GetTrLblFilter1;
// The example in the text, "*.jpg;*.bmp", shows the user that patterns are separated by a
// semicolon. Whoever changes how the entered filter is split has to change this text and its
// translations as well. It holds no printf placeholder and can be shown as it is.
QString GetTrLblFilter2;
QString GetTrLblMenu;
// Singular "Image" and plural "Images" in the next entry are two texts, as for the pixels. Adding
// an s in code would work for this French pair but not for other languages.
QString GetTrLblPicture;
QString GetTrLblPictures;
QString GetTrLblFileName;
// One-letter channel marks. Green is "V" in French, so the letter cannot be used to recognise a
// channel: a test for "G" would fail with the built-in texts.
QString GetTrLblRed;
QString GetTrLblGreen;
QString GetTrLblBlue;
QString GetTrLblWeb;
QString GetTrLblArrow;
QString GetTrLblTolerance;
QString GetTrLblPattern;
QString GetTrLblPrecise;
QString GetTrLblLarge;
QString GetTrLblFast;
QString GetTrLblFixed;
QString GetTrLblPressure;
QString GetTrLblDispersion;
// Despite its short name this is a whole prompt, "Entrez un nouveau nom :", and not the word for a
// name. Used as a column title or a field label it would read wrongly.
QString GetTrLblName;
QString GetTrLblVisible;
QString GetTrLblLocked;
QString GetTrLblMoveLayer;
// The built-in value is the same "Fond" as that of GetTrLblBkg. Comparing a layer's shown name
// with this text does not prove which layer it is, because a user may give the same name and the
// text changes with the language.
QString GetTrLblLayerBkg;
QString GetTrLblAllLayers;
QString GetTrLblRainbow;
QString GetTrLblVeryLarge;
QString GetTrLblStart;
QString GetTrLblEnd;
QString GetTrLblLoop;
QString GetTrLblDelay;
// A second delay text beside GetTrLblDelay. Both start empty, so their built-in values give no
// hint as to which goes where; the difference lies only in which variable the caller reads.
QString GetTrLblDelay2;
QString GetTrLblRestoreBkg;
QString GetTrLblExtension;
QString GetTrLblDescription;
QString GetTrLblFormat;
QString GetTrLblHelp;
// These numbered texts begin at 0, while numbered texts such as GetTrLblCrossPoint1 begin at 1. A
// loop that builds the names has to start from the right number, or it misses the first text and
// asks for a last one that gives null.
QString GetTrLblLayerThumb0;
QString GetTrLblLayerThumb1;
QString GetTrLblLayerThumb2;
QString GetTrLblLayerThumb3;
QString GetTrLblRunMulti;
QString GetTrLblAlphaBlendForm;
QString GetTrLblRedEye;
QString GetTrLblLanguage;
QString GetTrLblPhoto;
QString GetTrLblDigitalPhoto;
QString GetTrLblForceDPI;
QString GetTrLblResampling;
QString GetTrLblNearest;
QString GetTrLblBilinear;
QString GetTrLbl8bfDir;
QString GetTrLblComment;
QString GetTrLblStep;
QString GetTrLblStepAuto;
QString GetTrLblMergeMode;
QString GetTrLblMergeNormal;
QString GetTrLblMergeMultiply;
QString GetTrLblMergeScreen;
QString GetTrLblMergeOverlay;
QString GetTrLblMergeDifference;
// "Luminosité" is the one merge mode text with a built-in value; the other entries named
// GetTrLblMerge... start empty. GetTrFmtBrightness begins with the same word but goes on with a
// placeholder, so the two are not exchangeable.
QString GetTrLblMergeLuminosity;
QString GetTrLblSplashScreen;
// Begins a short mix of built-in and empty texts. This one is "Images les plus courantes"; the
// next filled ones are "Delta X" and "Delta Y", with empty ones between them.
QString GetTrLblCommonImages;
QString GetTrLblPastel;
QString GetTrLblDiaporama;
QString GetTrLblHistogramm;
QString GetTrLblExifRotation;
QString GetTrLblTransition;
QString GetTrLblMagicErase;
QString GetTrLblForce16M;
QString GetTrLblSymmetry2;
QString GetTrLblDeltaX;
QString GetTrLblDeltaY;
QString GetTrLblCursorBig;
QString GetTrLblLayerBounds;
QString GetTrLblDrawAlpha;
QString GetTrLblAutoSelLayer;
QString GetTrLblNumLayer;
// The plus sign in "Vista +" belongs to the text. GetTrLblDialogXP, which follows it, starts
// empty, so a choice between the two has only one caption until the other is written.
QString GetTrLblVistaW7;
QString GetTrLblDialogXP;
QString GetTrLblApplyToAlpha;
QString GetTrLblAutoExpandLayer;
QString GetTrLblDialogBox;
QString GetTrLblMemDlgParams;
QString GetTrLblLayerOptions;
QString GetTrLblGamma;
QString GetTrLbl3D;
QString GetTrLblCopyright;
// "Tons moyens" is the middle range that goes with the dark and light tones of GetTrLblShadows and
// GetTrLblHighlights. It stands apart from them, and the texts around it have no built-in value.
QString GetTrLblMidtones;
QString GetTrLblFilterHermite;
QString GetTrLblFilterBell;
QString GetTrLblFilterBSpline;
QString GetTrLblFilterLanczos;
QString GetTrLblFilterMitchell;
QString GetTrLblDivide;
QString GetTrLblLighten;
QString GetTrLblDarken;
QString GetTrLblMergeHLight;
QString GetTrLblMergeSLight;
QString GetTrLblMergeAddition;
QString GetTrLblMergeSubstract;
QString GetTrLblMergeGExtract;
QString GetTrLblMergeGMerge;
QString GetTrLblMergeGDarken;
QString GetTrLblMergeGLighten;
QString GetTrLblMergeGHLight;
QString GetTrLblRatioScreen;
QString GetTrLblZoom;
QString GetTrLblMetadata;
// "EXIF", "IPTC" and, in the next but one entry, "8BF" are fixed abbreviations that start filled,
// while GetTrLblMetadata before them starts empty. They are labels for the screen; code should not
// test them to find out a kind of data.
QString GetTrLblExif;
QString GetTrLblIptc;
QString GetTrLbl8bf;
QString GetTrLblAutoToneMap;
QString GetTrLblSaveAsDefault;
// The message texts begin here. This one has a single %s for the image name, inside quotation
// marks that are part of the text. Called with "a.bmp", it gives: L'image "a.bmp" a été modifiée.
// It states only the fact; the question that goes with it is the next entry, so the caller joins
// the two.
QString GetTrDlgMain1;
QString GetTrDlgMain2;
QString GetTrDlgMain3;
// Line breaks inside the messages are written as a lone \r, here between the statement and the
// question. A Qt text does not treat that as the usual \n, so code that shows, splits or measures
// these messages has to allow for \r. The same holds for the many messages below that contain one.
QString GetTrDlgMain4;
QString GetTrDlgMain5;
// The text promises that the number of colours is reduced only at the end of the work. If the
// conversion is moved to another point, this sentence and its translations have to follow, since
// nothing else ties the message to that behaviour.
QString GetTrDlgMain6;
// The message tells the user to call the function "Dupliquer" by name. That word is written into
// the text and is not taken from GetTrMnuDuplicate, which starts empty. When the menu text
// changes, this message has to be changed by hand to match.
QString GetTrDlgMain7;
// Two %f placeholders, the lower limit first and then the upper one. By printf rules each takes a
// double, and %f without a precision writes six decimals, so 2.5 comes out as 2.500000. Passing
// integers or swapping the limits is not noticed by the compiler, because the format is only known
// at run time.
QString GetTrDlgPrint1;
QString GetTrDlgPrint2;
// Only an upper limit is named here and in the next entry, so each takes one %f, not two as in the
// width and height messages. A shared helper has to pass a matching number of values for each
// text.
QString GetTrDlgPrint3;
QString GetTrDlgPrint4;
QString GetTrDlgPrint5;
QString GetTrDlgBatch1;
QString GetTrDlgBatch2;
QString GetTrDlgBatch3;
QString GetTrDlgBatch4;
// A warning and not a refusal: the message says that images may be overwritten because source and
// destination are the same folder. It contains no question, so the buttons shown with it have to
// offer the way out.
QString GetTrDlgBatch5;
QString GetTrDlgBatch6;
QString GetTrDlgExplore1;
QString GetTrDlgExplore2;
QString GetTrDlgImage1;
QString GetTrDlgImage2;
QString GetTrDlgImage3;
QString GetTrDlgImage4;
// The words "extension conservée" tell the user to type a name without its extension. The code
// that renames the file has to add the old extension again, or the prompt would be untrue.
QString GetTrDlgImage5;
QString GetTrDlgImage6;
// The first %s is the present name and the second the new one, on either side of a \r. Both are
// strings, so swapping the arguments gives no error but asks about the reverse of what will
// happen. A translation has to keep the two in this order too.
QString GetTrDlgImage7;
QString GetTrDlgImage8;
// The first %s is the image and the second its target folder, as in the copy question
// GetTrDlgImage11. Each question is placed next to the message for its failure, which has no
// placeholder: GetTrDlgImage8 for moving, GetTrDlgImage10 for copying.
QString GetTrDlgImage9;
QString GetTrDlgImage10;
QString GetTrDlgImage11;
QString GetTrDlgImage12;
QString GetTrDlgTwain1;
QString GetTrDlgTwain2;
QString GetTrDlgSel1;
// Names the key and the gesture in words: hold CTRL and click. If the tool is bound to another
// key, this text has to change along with it, since it takes nothing from the key names of the
// library such as LibMnuCtrl.
QString GetTrDlgTool1;
QString GetTrDlgTool2;
QString GetTrDlgLayer1;
QString GetTrDlgLayer2;
QString GetTrDlgLayer3;
QString GetTrDlgLayer4;
// The general messages are split between two prefixes. Numbers 5, 6 and 7 are spelt GetTrDlgGlb,
// while 1, 2 and 4 further down are spelt GetTrDldGlb. There is no row for a number 3. A name put
// together from one prefix and a number fails for part of the set, and FindStoreText then returns
// null.
QString GetTrDlgGlb5;
// Lists the ways to end a running transformation: the context menu, Enter and Escape. They are
// written out in the text, so a change to those keys has to be repeated here and in each
// translation.
QString GetTrDlgGlb6;
QString GetTrDlgGlb7;
QString GetTrDlgMain8;
QString GetTrDlgMain9;
QString GetTrDlgMain10;
// The numbering goes from this entry straight to GetTrDlgMain13; no variable or row exists for 12.
// A loop over the numbers has to accept a null result from FindStoreText for the gap.
QString GetTrDlgMain11;
QString GetTrDlgMain13;
QString GetTrDlgPath1;
QString GetTrDlgPath2;
QString GetTrDlgBoxParams;
// The d in place of g in this prefix is also in the row's name. The texts with this prefix are
// found only under that spelling, so "GetTrDlgGlb1" gives null although "GetTrDlgGlb5" is found.
QString GetTrDldGlb1;
QString GetTrDldGlb2;
QString GetTrDldGlb4;
// The format texts begin here, and they are used as printf formats. The doubled %% writes one
// percent sign, so 50 gives "Opacité : 50%". A replacement text that loses one of the two signs
// leaves an unfinished placeholder at its end. The type also matters: %d takes an int, and a
// double passed to it is undefined behaviour in printf.
QString GetTrFmtOpacity;
QString GetTrFmtIntensity;
QString GetTrFmtThreshold;
QString GetTrFmtTolerance;
// Takes a double with two decimals, so 1.5 gives "Niveau : 1.50". The next entry has the same
// words with %d for an int. Choosing the wrong one of the pair passes a value of the wrong type,
// which the compiler cannot report for a format held in a variable.
QString GetTrFmtLevel;
QString GetTrFmtLevel2;
// Like the first level format this takes a double and writes two decimals, unlike the %d formats
// around it. A gamma of 1 has to be passed as 1.0, since no conversion to double happens for an
// int passed through variable arguments.
QString GetTrFmtGamma;
QString GetTrFmtBrightness;
// The degree sign follows the number directly, so 90 gives "Teinte : 90°". The sign is outside
// ASCII and arrives correctly only because the built-in value is decoded from UTF-8; a formatter
// that works on bytes needs the same encoding on both sides.
QString GetTrFmtHue;
QString GetTrFmtSaturation;
QString GetTrFmtContrast;
QString GetTrFmtAmount;
QString GetTrFmtWidth;
// The unit "pixels" is a fixed plural in this and the other size formats, so a value of 1 gives "1
// pixels". GetTrLblPixel and GetTrLblPixels are not used by these formats.
QString GetTrFmtCellSize;
QString GetTrFmtRadius;
QString GetTrFmtPointLength;
QString GetTrFmtPiecesSize;
QString GetTrFmtPeriod;
QString GetTrFmtAmplitude;
QString GetTrFmtTopDistort;
QString GetTrFmtBottomDistort;
QString GetTrFmtLeftDistort;
QString GetTrFmtRightDistort;
QString GetTrFmtScale;
QString GetTrFmtCompress;
// The size comes in as a finished string (%s), not as a number. The caller therefore has to do the
// rounding and add the unit first; passing a byte count here would be read as a pointer by printf.
QString GetTrFmtFileSize;
QString GetTrFmtSkewLeftRight;
QString GetTrFmtSkewTopBootom;
QString GetTrFmtHistory;
QString GetTrFmtResolution;
// The same "%.2f dpi" as in the entry before, with words in front. Both take one double, so they
// can be exchanged without changing the arguments.
QString GetTrFmtResolution2;
// Six ints and then one string: four for the two positions, two for L and H, and the finished
// ratio as %s. With 10, 20, 110, 70, 100, 50 and "2.00" it gives "10:20 => 110:70 (L=100  H=50
// L/H=2.00)". The next entry is the form without a ratio, for six ints only; the seventh argument
// goes with this one alone.
QString GetTrFmtInfoSel;
QString GetTrFmtInfoSel2;
// The %d is the number that tells new images apart, so 3 gives "Sans titre 3". The name depends on
// the language in use, so a name made earlier does not change when this text does.
QString GetTrFmtUntitled;
QString GetTrFmtDuplicate;
QString GetTrFmtSequenceExample;
// Six placeholders, one kind of value for each line: name, folder, dimensions, file size and date
// as strings, then the number of images as an int. The doubled \r makes the blank lines between
// the groups. Dimensions, size and date have to be turned into strings before the call.
QString GetTrFmtExploreProperties;
// Eight placeholders, all strings except the fourth, the number of colours, which is an int. Seen
// from the shorter format above, the int has moved from the last place to the fourth, so an
// argument list copied from there does not fit: printf would take an int for a string pointer.
QString GetTrFmtImageProperties;
// The only one of the GetTrFmt texts without a built-in value. Formatting with it while it is
// empty gives an empty result and not a date in some standard form, so the caller needs a pattern
// of its own for that case.
QString GetTrFmtFileDate;
QString GetTrFmtLayerName;
QString GetTrFmtAverage;
QString GetTrFmtMediane;
// The expected format name goes between angle brackets that belong to the text, so "PNG" gives
// "<PNG>" on the second line. A control that detects rich text may hide it as a tag; it needs
// plain text display.
QString GetTrFmtBadFormat;
// The tool hints from here to GetTrHntNozzlesTool all start empty. An empty tool tip shows nothing
// in Qt, so a missing text is not visible as an error on the screen.
QString GetTrHntSelTool;
QString GetTrHntPaintbrushTool;
QString GetTrHntPaintbrush2Tool;
QString GetTrHntBlurTool;
QString GetTrHntPipetteTool;
QString GetTrHntCloneStampTool;
QString GetTrHntScrollTool;
QString GetTrHntLineTool;
QString GetTrHntFillTool;
QString GetTrHntSprayTool;
QString GetTrHntWandTool;
QString GetTrHntFingerTool;
QString GetTrHntLayerTool;
QString GetTrHntEraseTool;
QString GetTrHntRetouchTool;
QString GetTrHntDeformTool;
QString GetTrHntArtTool;
QString GetTrHntNozzlesTool;
// The button texts start empty, apart from GetTrBtnReset at their end. The library keeps its own
// words for OK and cancel under the rows "GetDlgOk" and "GetDlgCancel"; writing to one set does
// not change the other.
QString GetTrBtnOk;
QString GetTrBtnCancel;
QString GetTrBtnPreview;
QString GetTrBtnPrint;
QString GetTrBtnSetup;
QString GetTrBtnDel;
QString GetTrBtnNewText;
QString GetTrBtnEraseText;
QString GetTrBtnSaveSettings;
QString GetTrBtnExport;
QString GetTrBtnTxtSel;
QString GetTrBtnRestore;
// "Réinitialiser" is the one button text with a built-in value. GetTrBtnRestore just before it is
// a separate entry and starts empty.
QString GetTrBtnReset;
// The twelve months follow the calendar, each with a built-in French name beginning with a
// capital. They are separate variables, so code that has a month number has to map it itself; a
// number counted from 0, as in tm_mon, means January for 0, while QDate counts from 1.
QString GetTrMonJanuary;
QString GetTrMonFebruary;
QString GetTrMonMarch;
QString GetTrMonApril;
QString GetTrMonMay;
QString GetTrMonJune;
QString GetTrMonJuly;
QString GetTrMonAugust;
QString GetTrMonSeptember;
QString GetTrMonOctober;
QString GetTrMonNovember;
QString GetTrMonDecember;
// The status texts from here to GetTrStaFlagRVB all have built-in values, so a status line has
// something to show before any other text is written. They have no closing dots, and a caller that
// wants them has to add them.
QString GetTrStaReady;
QString GetTrStaProcessing;
QString GetTrStaSaving;
QString GetTrStaPreparingColor;
QString GetTrStaOpening;
QString GetTrStaTwain;
QString GetTrStaAutomation;
QString GetTrStaExploring;
// The form with a count, so 12 gives "Exploration : 12 image(s)". The "(s)" covers singular and
// plural in one text. GetTrStaExploring above is the same state without a number and must not be
// given one.
QString GetTrStaFmtExploring;
QString GetTrStaFlagRVB;
// The print option texts start empty. GetTrPrnOriginalSize is not the same entry as
// GetTrMnuOriginalSize of the menus, though the ends of their names match; each has to be written
// separately.
QString GetTrPrnPageCenter;
QString GetTrPrnFitPage;
QString GetTrPrnOriginalSize;
QString GetTrPrnBox;
QString GetTrPrnCropMarks;
QString GetTrPrnSpool;
// Starts as "Barre des modules", while the two entries after it start empty.
QString GetTrPlgBar;
QString GetTrPlgButton;
QString GetTrPlgAlls;
// The name lacks the Tr of the other variables here, and its row stands among the library rows,
// between "GetDlgInput" and "GetDlgByte". It is still an own text: its row holds the value "Autre
// couleur" and not the LibraryText mark, so ResetOwnTexts sets it at start and at every reset.
QString GetDlgOtherColors;

namespace {

// Marks a library text, whose built-in value is kept by its own unit.
const char LibraryText[] = "";

// The texts in the order of the getter list, with their built-in values.
const TStoreText Texts[] = {
    {"GetTrLanguage", &GetTrLanguage, "French/Français"},
    {"GetTrCode", &GetTrCode, "FR"},
    {"GetTrTranslation", &GetTrTranslation, "Textes d'origine de Glimmerwork"},
    {"GetTrDate", &GetTrDate, "01/02/2021"},
    {"GetTrVersion", &GetTrVersion, "2.0"},
    {"GetTrCharset", &GetTrCharset, nullptr},
    {"GetTrDefaultFont", &GetTrDefaultFont, nullptr},
    {"GetTrWallpaperFileName", &GetTrWallpaperFileName, "Papier-peint-Glimmerwork.bmp"},
    {"GetTrCharSpacingX", &GetTrCharSpacingX, nullptr},
    {"GetTrCharSpacingY", &GetTrCharSpacingY, nullptr},
    {"GetTrButtonsSize", &GetTrButtonsSize, nullptr},
    {"GetTrMnuFile", &GetTrMnuFile, "Fichier"},
    {"GetTrMnuNew", &GetTrMnuNew, "Nouveau"},
    {"GetTrMnuOpen", &GetTrMnuOpen, nullptr},
    {"GetTrMnuRevert", &GetTrMnuRevert, "Rétablir"},
    {"GetTrMnuSave", &GetTrMnuSave, nullptr},
    {"GetTrMnuSaveAs", &GetTrMnuSaveAs, nullptr},
    {"GetTrMnuClose", &GetTrMnuClose, nullptr},
    {"GetTrMnuCloseAll", &GetTrMnuCloseAll, nullptr},
    {"GetTrMnuPrint", &GetTrMnuPrint, nullptr},
    {"GetTrMnuTwain", &GetTrMnuTwain, nullptr},
    {"GetTrMnuTwainAcquire", &GetTrMnuTwainAcquire, nullptr},
    {"GetTrMnuTwainBatch", &GetTrMnuTwainBatch, nullptr},
    {"GetTrMnuImageProperties", &GetTrMnuImageProperties, nullptr},
    {"GetTrMnuImport", &GetTrMnuImport, nullptr},
    {"GetTrMnuExport", &GetTrMnuExport, nullptr},
    {"GetTrMnuExit", &GetTrMnuExit, nullptr},
    {"GetTrMnuRecentFiles", &GetTrMnuRecentFiles, nullptr},
    {"GetTrMnuEdit", &GetTrMnuEdit, nullptr},
    {"GetTrMnuFade", &GetTrMnuFade, "Atténuer"},
    {"GetTrMnuUndo", &GetTrMnuUndo, "Défaire"},
    {"GetTrMnuRedo", &GetTrMnuRedo, "Refaire"},
    {"GetTrMnuCut", &GetTrMnuCut, nullptr},
    {"GetTrMnuCopy", &GetTrMnuCopy, nullptr},
    {"GetTrMnuPaste", &GetTrMnuPaste, nullptr},
    {"GetTrMnuClear", &GetTrMnuClear, nullptr},
    {"GetTrMnuPasteImage", &GetTrMnuPasteImage, nullptr},
    {"GetTrMnuPastSpecial", &GetTrMnuPastSpecial, nullptr},
    {"GetTrMnuAssemblePaste", &GetTrMnuAssemblePaste, nullptr},
    {"GetTrMnuPasteInto", &GetTrMnuPasteInto, nullptr},
    {"GetTrMnuPasteMask", &GetTrMnuPasteMask, nullptr},
    {"GetTrMnuStrokeFill", &GetTrMnuStrokeFill, nullptr},
    {"GetTrMnuClipping", &GetTrMnuClipping, nullptr},
    {"GetTrMnuDefinePattern", &GetTrMnuDefinePattern, nullptr},
    {"GetTrMnuFillPattern", &GetTrMnuFillPattern, nullptr},
    {"GetTrMnuValidate", &GetTrMnuValidate, "Valider"},
    {"GetTrMnuValidatePaste", &GetTrMnuValidatePaste, "Valider le collage"},
    {"GetTrMnuValidateText", &GetTrMnuValidateText, "Valider le texte"},
    {"GetTrMnuOptions", &GetTrMnuOptions, "Options"},
    {"GetTrMnuPasteOptions", &GetTrMnuPasteOptions, "Options de collage"},
    {"GetTrMnuTextOptions", &GetTrMnuTextOptions, "Options de texte"},
    {"GetTrMnuTransform", &GetTrMnuTransform, nullptr},
    {"GetTrMnuSymHorz", &GetTrMnuSymHorz, nullptr},
    {"GetTrMnuSymVert", &GetTrMnuSymVert, nullptr},
    {"GetTrMnuRotate90cw", &GetTrMnuRotate90cw, nullptr},
    {"GetTrMnuRotate90ccw", &GetTrMnuRotate90ccw, nullptr},
    {"GetTrMnuRotate180", &GetTrMnuRotate180, nullptr},
    {"GetTrMnuDistort", &GetTrMnuDistort, nullptr},
    {"GetTrMnuPurge", &GetTrMnuPurge, nullptr},
    {"GetTrMnuPurgeHistory", &GetTrMnuPurgeHistory, nullptr},
    {"GetTrMnuPurgeClipboard", &GetTrMnuPurgeClipboard, nullptr},
    {"GetTrMnuPurgePattern", &GetTrMnuPurgePattern, nullptr},
    {"GetTrMnuSelection", &GetTrMnuSelection, nullptr},
    {"GetTrMnuSelShow", &GetTrMnuSelShow, "Afficher la sélection"},
    {"GetTrMnuSelHide", &GetTrMnuSelHide, "Masquer la sélection"},
    {"GetTrMnuSelAll", &GetTrMnuSelAll, nullptr},
    {"GetTrMnuSelParams", &GetTrMnuSelParams, nullptr},
    {"GetTrMnuSelRatio", &GetTrMnuSelRatio, nullptr},
    {"GetTrMnuSelRatio1", &GetTrMnuSelRatio1, nullptr},
    {"GetTrMnuSelRatio2", &GetTrMnuSelRatio2, nullptr},
    {"GetTrMnuSelRatio3", &GetTrMnuSelRatio3, nullptr},
    {"GetTrMnuSelRatio4", &GetTrMnuSelRatio4, nullptr},
    {"GetTrMnuSelRatio5", &GetTrMnuSelRatio5, nullptr},
    {"GetTrMnuSelCenter", &GetTrMnuSelCenter, nullptr},
    {"GetTrMnuSelCenterImg", &GetTrMnuSelCenterImg, nullptr},
    {"GetTrMnuSelCenterHorz", &GetTrMnuSelCenterHorz, nullptr},
    {"GetTrMnuSelCenterVert", &GetTrMnuSelCenterVert, nullptr},
    {"GetTrMnuSelContract", &GetTrMnuSelContract, nullptr},
    {"GetTrMnuSelExpand", &GetTrMnuSelExpand, nullptr},
    {"GetTrMnuSelShape", &GetTrMnuSelShape, nullptr},
    {"GetTrMnuSelShape2", &GetTrMnuSelShape2, nullptr},
    {"GetTrMnuSelRect", &GetTrMnuSelRect, nullptr},
    {"GetTrMnuSelEllipse", &GetTrMnuSelEllipse, nullptr},
    {"GetTrMnuSelRoundRect", &GetTrMnuSelRoundRect, nullptr},
    {"GetTrMnuSelRhombus", &GetTrMnuSelRhombus, nullptr},
    {"GetTrMnuSelTriangle1", &GetTrMnuSelTriangle1, nullptr},
    {"GetTrMnuSelTriangle2", &GetTrMnuSelTriangle2, nullptr},
    {"GetTrMnuSelTriangle3", &GetTrMnuSelTriangle3, nullptr},
    {"GetTrMnuSelTriangle4", &GetTrMnuSelTriangle4, nullptr},
    {"GetTrMnuSelLasso", &GetTrMnuSelLasso, "Lasso"},
    {"GetTrMnuSelPolygon", &GetTrMnuSelPolygon, nullptr},
    {"GetTrMnuSelInvert", &GetTrMnuSelInvert, nullptr},
    {"GetTrMnuSelInvert2", &GetTrMnuSelInvert2, nullptr},
    {"GetTrMnuSelSmooth", &GetTrMnuSelSmooth, nullptr},
    {"GetTrMnuSelBounds", &GetTrMnuSelBounds, nullptr},
    {"GetTrMnuSelPastBounds", &GetTrMnuSelPastBounds, nullptr},
    {"GetTrMnuSelCopy", &GetTrMnuSelCopy, nullptr},
    {"GetTrMnuSelPaste", &GetTrMnuSelPaste, nullptr},
    {"GetTrMnuSelSave", &GetTrMnuSelSave, nullptr},
    {"GetTrMnuSelLoad", &GetTrMnuSelLoad, nullptr},
    {"GetTrMnuImage", &GetTrMnuImage, nullptr},
    {"GetTrMnuDuplicate", &GetTrMnuDuplicate, nullptr},
    {"GetTrMnuMode", &GetTrMnuMode, nullptr},
    {"GetTrMnuModeRVB", &GetTrMnuModeRVB, nullptr},
    {"GetTrMnuModeIndexed", &GetTrMnuModeIndexed, nullptr},
    {"GetTrMnuRotate", &GetTrMnuRotate, "Rotation"},
    {"GetTrMnuRotateFree", &GetTrMnuRotateFree, nullptr},
    {"GetTrMnuSkew", &GetTrMnuSkew, nullptr},
    {"GetTrMnuOffset", &GetTrMnuOffset, nullptr},
    {"GetTrMnuImageSize", &GetTrMnuImageSize, nullptr},
    {"GetTrMnuCanvasSize", &GetTrMnuCanvasSize, nullptr},
    {"GetTrMnuFitImage", &GetTrMnuFitImage, nullptr},
    {"GetTrMnuCrop", &GetTrMnuCrop, nullptr},
    {"GetTrMnuAutoCrop", &GetTrMnuAutoCrop, nullptr},
    {"GetTrMnuOutsideFrame", &GetTrMnuOutsideFrame, nullptr},
    {"GetTrMnuOutsideShadow", &GetTrMnuOutsideShadow, nullptr},
    {"GetTrMnuTransparentColor", &GetTrMnuTransparentColor, nullptr},
    {"GetTrMnuAutoTransparency", &GetTrMnuAutoTransparency, nullptr},
    {"GetTrMnuOutsideSelTransp", &GetTrMnuOutsideSelTransp, nullptr},
    {"GetTrMnuInsideSelTransp", &GetTrMnuInsideSelTransp, nullptr},
    {"GetTrMnuTransparentMask", &GetTrMnuTransparentMask, nullptr},
    {"GetTrMnuText", &GetTrMnuText, nullptr},
    {"GetTrMnuImagePlugin", &GetTrMnuImagePlugin, nullptr},
    {"GetTrMnuAdjust", &GetTrMnuAdjust, nullptr},
    {"GetTrMnuBC", &GetTrMnuBC, nullptr},
    {"GetTrMnuHS", &GetTrMnuHS, nullptr},
    {"GetTrMnuRGB", &GetTrMnuRGB, nullptr},
    {"GetTrMnuGamma", &GetTrMnuGamma, nullptr},
    {"GetTrMnuMoreShadows", &GetTrMnuMoreShadows, nullptr},
    {"GetTrMnuMoreHighlights", &GetTrMnuMoreHighlights, nullptr},
    {"GetTrMnuLevels", &GetTrMnuLevels, nullptr},
    {"GetTrMnuSwapChannel", &GetTrMnuSwapChannel, nullptr},
    {"GetTrMnuReplaceColor", &GetTrMnuReplaceColor, nullptr},
    {"GetTrMnuReplaceColorRange", &GetTrMnuReplaceColorRange, nullptr},
    {"GetTrMnuDuotone", &GetTrMnuDuotone, nullptr},
    {"GetTrMnuDithering", &GetTrMnuDithering, nullptr},
    {"GetTrMnuNegative", &GetTrMnuNegative, nullptr},
    {"GetTrMnuPosterize", &GetTrMnuPosterize, nullptr},
    {"GetTrMnuVariation", &GetTrMnuVariation, nullptr},
    {"GetTrMnuAutoLevels", &GetTrMnuAutoLevels, nullptr},
    {"GetTrMnuAutoCtr", &GetTrMnuAutoCtr, nullptr},
    {"GetTrMnuFilter", &GetTrMnuFilter, nullptr},
    {"GetTrMnuRepeat", &GetTrMnuRepeat, "Répéter"},
    {"GetTrMnuSoften", &GetTrMnuSoften, nullptr},
    {"GetTrMnuBlur", &GetTrMnuBlur, nullptr},
    {"GetTrMnuBlurMore", &GetTrMnuBlurMore, nullptr},
    {"GetTrMnuAntialias", &GetTrMnuAntialias, nullptr},
    {"GetTrMnuNoise", &GetTrMnuNoise, nullptr},
    {"GetTrMnuAddNoise", &GetTrMnuAddNoise, nullptr},
    {"GetTrMnuDustReduction", &GetTrMnuDustReduction, nullptr},
    {"GetTrMnuEdgePreservBlur", &GetTrMnuEdgePreservBlur, nullptr},
    {"GetTrMnuSharpen", &GetTrMnuSharpen, nullptr},
    {"GetTrMnuSharpenEdges", &GetTrMnuSharpenEdges, nullptr},
    {"GetTrMnuSharpenMore", &GetTrMnuSharpenMore, nullptr},
    {"GetTrMnuReinforce", &GetTrMnuReinforce, nullptr},
    {"GetTrMnuRelief", &GetTrMnuRelief, nullptr},
    {"GetTrMnuReliefMore", &GetTrMnuReliefMore, nullptr},
    {"GetTrMnuSoftenedRelief", &GetTrMnuSoftenedRelief, nullptr},
    {"GetTrMnuAged", &GetTrMnuAged, nullptr},
    {"GetTrMnuAncientBW", &GetTrMnuAncientBW, nullptr},
    {"GetTrMnuSepia", &GetTrMnuSepia, nullptr},
    {"GetTrMnuOldPhoto", &GetTrMnuOldPhoto, nullptr},
    {"GetTrMnuFlatten", &GetTrMnuFlatten, nullptr},
    {"GetTrMnuEmboss", &GetTrMnuEmboss, nullptr},
    {"GetTrMnuNotePaper", &GetTrMnuNotePaper, nullptr},
    {"GetTrMnuPlaster", &GetTrMnuPlaster, nullptr},
    {"GetTrMnuPhotocopoy", &GetTrMnuPhotocopoy, nullptr},
    {"GetTrMnuEdges", &GetTrMnuEdges, nullptr},
    {"GetTrMnuMonoEdges", &GetTrMnuMonoEdges, nullptr},
    {"GetTrMnuColoredEdges", &GetTrMnuColoredEdges, nullptr},
    {"GetTrMnuWhiteChalk", &GetTrMnuWhiteChalk, nullptr},
    {"GetTrMnuBlackPencil", &GetTrMnuBlackPencil, nullptr},
    {"GetTrMnuTexture", &GetTrMnuTexture, nullptr},
    {"GetTrMnuTxtFissured", &GetTrMnuTxtFissured, nullptr},
    {"GetTrMnuTxtFineMesh", &GetTrMnuTxtFineMesh, nullptr},
    {"GetTrMnuTxtLargeMesh", &GetTrMnuTxtLargeMesh, nullptr},
    {"GetTrMnuTxtGrainedPaper", &GetTrMnuTxtGrainedPaper, nullptr},
    {"GetTrMnuTxtOldCanvas", &GetTrMnuTxtOldCanvas, nullptr},
    {"GetTrMnuTxtBrick", &GetTrMnuTxtBrick, nullptr},
    {"GetTrMnuTxtSandstone", &GetTrMnuTxtSandstone, nullptr},
    {"GetTrMnuTxtGrid", &GetTrMnuTxtGrid, nullptr},
    {"GetTrMnuTxtSand", &GetTrMnuTxtSand, nullptr},
    {"GetTrMnuTxtZigzag", &GetTrMnuTxtZigzag, nullptr},
    {"GetTrMnuTxt1Pixel2", &GetTrMnuTxt1Pixel2, nullptr},
    {"GetTrMnuTxtBubble", &GetTrMnuTxtBubble, nullptr},
    {"GetTrMnuTxtCircle", &GetTrMnuTxtCircle, nullptr},
    {"GetTrMnuTxtChessboard", &GetTrMnuTxtChessboard, nullptr},
    {"GetTrMnuTxtZebraSkin", &GetTrMnuTxtZebraSkin, nullptr},
    {"GetTrMnuFrame", &GetTrMnuFrame, nullptr},
    {"GetTrMnuSimpleFrame", &GetTrMnuSimpleFrame, nullptr},
    {"GetTrMnuSlideFrame", &GetTrMnuSlideFrame, nullptr},
    {"GetTrMnuButton3D", &GetTrMnuButton3D, nullptr},
    {"GetTrMnuLargeButton3D", &GetTrMnuLargeButton3D, nullptr},
    {"GetTrMnuSingleBevel", &GetTrMnuSingleBevel, "Relief simple"},
    {"GetTrMnuDoubleBevel", &GetTrMnuDoubleBevel, "Relief double"},
    {"GetTrMnuFrame3D", &GetTrMnuFrame3D, nullptr},
    {"GetTrMnuSmoothedFrame3D", &GetTrMnuSmoothedFrame3D, nullptr},
    {"GetTrMnuVisualEffect", &GetTrMnuVisualEffect, nullptr},
    {"GetTrMnuGaussianBlur", &GetTrMnuGaussianBlur, nullptr},
    {"GetTrMnuFog", &GetTrMnuFog, nullptr},
    {"GetTrMnuFogBlack", &GetTrMnuFogBlack, nullptr},
    {"GetTrMnuFogWhite", &GetTrMnuFogWhite, nullptr},
    {"GetTrMnuMotionBlur", &GetTrMnuMotionBlur, nullptr},
    {"GetTrMnuRadialBlur", &GetTrMnuRadialBlur, nullptr},
    {"GetTrMnuArtisticBlur", &GetTrMnuArtisticBlur, nullptr},
    {"GetTrMnuFragment", &GetTrMnuFragment, nullptr},
    {"GetTrMnuOther", &GetTrMnuOther, "Divers"},
    {"GetTrMnuCustom", &GetTrMnuCustom, "Personnalisé"},
    {"GetTrMnuMinimum", &GetTrMnuMinimum, nullptr},
    {"GetTrMnuMaximum", &GetTrMnuMaximum, nullptr},
    {"GetTrMnuGridGenerator", &GetTrMnuGridGenerator, nullptr},
    {"GetTrMnuArtistic", &GetTrMnuArtistic, nullptr},
    {"GetTrMnuSpray", &GetTrMnuSpray, nullptr},
    {"GetTrMnuWatercolor", &GetTrMnuWatercolor, nullptr},
    {"GetTrMnuWatercolor1", &GetTrMnuWatercolor1, "Méthode 1"},
    {"GetTrMnuWatercolor2", &GetTrMnuWatercolor2, "Méthode 2"},
    {"GetTrMnuComics", &GetTrMnuComics, nullptr},
    {"GetTrMnuInkOutlines", &GetTrMnuInkOutlines, nullptr},
    {"GetTrMnuPaletteKnife", &GetTrMnuPaletteKnife, nullptr},
    {"GetTrMnuColoredPencil", &GetTrMnuColoredPencil, nullptr},
    {"GetTrMnyCrystallize", &GetTrMnyCrystallize, nullptr},
    {"GetTrMnuIndianInk", &GetTrMnuIndianInk, nullptr},
    {"GetTrMnuSmudgeStick", &GetTrMnuSmudgeStick, nullptr},
    {"GetTrMnuCharcoal", &GetTrMnuCharcoal, "Fusain"},
    {"GetTrMnuPastels", &GetTrMnuPastels, nullptr},
    {"GetTrMnuPastels1", &GetTrMnuPastels1, nullptr},
    {"GetTrMnuPastels2", &GetTrMnuPastels2, nullptr},
    {"GetTrMnuOilBase", &GetTrMnuOilBase, nullptr},
    {"GetTrMnuPointillize", &GetTrMnuPointillize, nullptr},
    {"GetTrMnuBlood", &GetTrMnuBlood, "Sanguine"},
    {"GetTrMnuColor", &GetTrMnuColor, nullptr},
    {"GetTrMnuGrayscale", &GetTrMnuGrayscale, nullptr},
    {"GetTrMnuColorize", &GetTrMnuColorize, nullptr},
    {"GetTrMnuBlue", &GetTrMnuBlue, nullptr},
    {"GetTrMnuGreen", &GetTrMnuGreen, nullptr},
    {"GetTrMnuClRed", &GetTrMnuClRed, nullptr},
    {"GetTrMnuClPurple", &GetTrMnuClPurple, nullptr},
    {"GetTrMnuYellow", &GetTrMnuYellow, nullptr},
    {"GetTrMnuGradient", &GetTrMnuGradient, nullptr},
    {"GetTrMnuColoredLayer", &GetTrMnuColoredLayer, nullptr},
    {"GetTrMnuRevive", &GetTrMnuRevive, nullptr},
    {"GetTrMnuTarnish", &GetTrMnuTarnish, nullptr},
    {"GetTrMnuNightEffect", &GetTrMnuNightEffect, nullptr},
    {"GetTrMnuSunsetEffect", &GetTrMnuSunsetEffect, nullptr},
    {"GetTrMnuDeform", &GetTrMnuDeform, nullptr},
    {"GetTrMnuRipple", &GetTrMnuRipple, nullptr},
    {"GetTrMnuGlass", &GetTrMnuGlass, nullptr},
    {"GetTrMnuSpherize", &GetTrMnuSpherize, nullptr},
    {"GetTrMnuTwirl", &GetTrMnuTwirl, nullptr},
    {"GetTrMnuReflect", &GetTrMnuReflect, nullptr},
    {"GetTrMnuTapezoid", &GetTrMnuTapezoid, nullptr},
    {"GetTrMnuStylize", &GetTrMnuStylize, "Esthétique"},
    {"GetTrMnuTiles", &GetTrMnuTiles, nullptr},
    {"GetTrMnuPuzzle", &GetTrMnuPuzzle, nullptr},
    {"GetTrMnuMosaic", &GetTrMnuMosaic, nullptr},
    {"GetTrMnuCrossPoint", &GetTrMnuCrossPoint, nullptr},
    {"GetTrMnuDiffuse", &GetTrMnuDiffuse, nullptr},
    {"GetTrMnuScanlines", &GetTrMnuScanlines, nullptr},
    {"GetTrMnuScanlines1", &GetTrMnuScanlines1, nullptr},
    {"GetTrMnuScanlines2", &GetTrMnuScanlines2, nullptr},
    {"GetTrMnuProgressiveContour", &GetTrMnuProgressiveContour, nullptr},
    {"GetTrMnuDropShadow", &GetTrMnuDropShadow, nullptr},
    {"GetTrMnuTools", &GetTrMnuTools, nullptr},
    {"GetTrMnuExplorer", &GetTrMnuExplorer, nullptr},
    {"GetTrMnuBatch", &GetTrMnuBatch, nullptr},
    {"GetTrMnuWallpaper", &GetTrMnuWallpaper, nullptr},
    {"GetTrMnuWallpaperCenter", &GetTrMnuWallpaperCenter, nullptr},
    {"GetTrMnuWallpaperTile", &GetTrMnuWallpaperTile, nullptr},
    {"GetTrMnuWallpaperFit", &GetTrMnuWallpaperFit, nullptr},
    {"GetTrMnuExportIcon", &GetTrMnuExportIcon, nullptr},
    {"GetTrMnuImageManager", &GetTrMnuImageManager, nullptr},
    {"GetTrMnuRename", &GetTrMnuRename, nullptr},
    {"GetTrMnuMoveTo", &GetTrMnuMoveTo, nullptr},
    {"GetTrMnuCopyTo", &GetTrMnuCopyTo, nullptr},
    {"GetTrMnuDelete", &GetTrMnuDelete, nullptr},
    {"GetTrMnuNavigate", &GetTrMnuNavigate, nullptr},
    {"GetTrMnuFirstImage", &GetTrMnuFirstImage, nullptr},
    {"GetTrMnuPreviousImage", &GetTrMnuPreviousImage, nullptr},
    {"GetTrMnuNextImage", &GetTrMnuNextImage, nullptr},
    {"GetTrMnuLastImage", &GetTrMnuLastImage, nullptr},
    {"GetTrMnuShellOpen", &GetTrMnuShellOpen, nullptr},
    {"GetTrMnuPreferences", &GetTrMnuPreferences, nullptr},
    {"GetTrMnuToolsPlugin", &GetTrMnuToolsPlugin, nullptr},
    {"GetTrMnuView", &GetTrMnuView, nullptr},
    {"GetTrMnuFiltersBar", &GetTrMnuFiltersBar, nullptr},
    {"GetTrMnuToolsPalette", &GetTrMnuToolsPalette, nullptr},
    {"GetTrMnuMaximizeWindow", &GetTrMnuMaximizeWindow, nullptr},
    {"GetTrMnuBoundsShadow", &GetTrMnuBoundsShadow, nullptr},
    {"GetTrMnuGrid", &GetTrMnuGrid, nullptr},
    {"GetTrMnuSnapGrid", &GetTrMnuSnapGrid, nullptr},
    {"GetTrMnuZoomIn", &GetTrMnuZoomIn, nullptr},
    {"GetTrMnuZoomOut", &GetTrMnuZoomOut, nullptr},
    {"GetTrMnuOriginalSize", &GetTrMnuOriginalSize, nullptr},
    {"GetTrMnuAutoZoom", &GetTrMnuAutoZoom, nullptr},
    {"GetTrMnuFullScreen", &GetTrMnuFullScreen, nullptr},
    {"GetTrMnuWindow", &GetTrMnuWindow, nullptr},
    {"GetTrMnuArrangeAll", &GetTrMnuArrangeAll, nullptr},
    {"GetTrMnuTileHorz", &GetTrMnuTileHorz, nullptr},
    {"GetTrMnuTileVert", &GetTrMnuTileVert, nullptr},
    {"GetTrMnuIconizeAll", &GetTrMnuIconizeAll, nullptr},
    {"GetTrMnuRestoreAll", &GetTrMnuRestoreAll, nullptr},
    {"GetTrMnuHelp", &GetTrMnuHelp, nullptr},
    {"GetTrMnuInformations", &GetTrMnuInformations, nullptr},
    {"GetTrMnuWeb", &GetTrMnuWeb, nullptr},
    {"GetTrMnuAboutPlugins", &GetTrMnuAboutPlugins, nullptr},
    {"GetTrMnuAboutGlimmerwork", &GetTrMnuAboutGlimmerwork, nullptr},
    {"GetTrMnuExplore", &GetTrMnuExplore, nullptr},
    {"GetTrMnuExpDir", &GetTrMnuExpDir, nullptr},
    {"GetTrMnuExpCurrentDir", &GetTrMnuExpCurrentDir, nullptr},
    {"GetTrMnuExpOpeningDir", &GetTrMnuExpOpeningDir, nullptr},
    {"GetTrMnuExpSavingDir", &GetTrMnuExpSavingDir, nullptr},
    {"GetTrMnuExpSelDir", &GetTrMnuExpSelDir, nullptr},
    {"GetTrMnuExpMaskDir", &GetTrMnuExpMaskDir, nullptr},
    {"GetTrMnuExpPatternDir", &GetTrMnuExpPatternDir, nullptr},
    {"GetTrMnuAction", &GetTrMnuAction, nullptr},
    {"GetTrMnuGlimmerworkOpen", &GetTrMnuGlimmerworkOpen, nullptr},
    {"GetTrMnuLoadSelShape", &GetTrMnuLoadSelShape, nullptr},
    {"GetTrMnuLoadVeilcraft", &GetTrMnuLoadVeilcraft, nullptr},
    {"GetTrMnuRefresh", &GetTrMnuRefresh, nullptr},
    {"GetTrMnuSort", &GetTrMnuSort, nullptr},
    {"GetTrMnuSubFolders", &GetTrMnuSubFolders, nullptr},
    {"GetTrMnuClearThumbs", &GetTrMnuClearThumbs, nullptr},
    {"GetTrMnuCustomFilter", &GetTrMnuCustomFilter, nullptr},
    {"GetTrMnuRadialMask", &GetTrMnuRadialMask, nullptr},
    {"GetTrMnuLayer", &GetTrMnuLayer, nullptr},
    {"GetTrMnuRenameLayer", &GetTrMnuRenameLayer, nullptr},
    {"GetTrMnuCopyMerged", &GetTrMnuCopyMerged, nullptr},
    {"GetTrMnuOpenAsLayer", &GetTrMnuOpenAsLayer, nullptr},
    {"GetTrMnuTransformFree", &GetTrMnuTransformFree, nullptr},
    {"GetTrMnuBorderEffect", &GetTrMnuBorderEffect, nullptr},
    {"GetTrMnuTorn", &GetTrMnuTorn, nullptr},
    {"GetTrMnuGradientTransp", &GetTrMnuGradientTransp, nullptr},
    {"GetTrMnuGradientRadial1", &GetTrMnuGradientRadial1, nullptr},
    {"GetTrMnuGradientRadial2", &GetTrMnuGradientRadial2, nullptr},
    {"GetTrMnuBlankLayer", &GetTrMnuBlankLayer, nullptr},
    {"GetTrMnuRedimLayer", &GetTrMnuRedimLayer, nullptr},
    {"GetTrMnuInsertBkg", &GetTrMnuInsertBkg, nullptr},
    {"GetTrMnuEditAlpha", &GetTrMnuEditAlpha, nullptr},
    {"GetTrMnuPasteAsAlpha", &GetTrMnuPasteAsAlpha, nullptr},
    {"GetTrMnuMergeShadow", &GetTrMnuMergeShadow, nullptr},
    {"GetTrMnuMergePrevious", &GetTrMnuMergePrevious, nullptr},
    {"GetTrMnuMergeAll", &GetTrMnuMergeAll, nullptr},
    {"GetTrMnuMergeAllVisible", &GetTrMnuMergeAllVisible, nullptr},
    {"GetTrMnuSelLayer", &GetTrMnuSelLayer, nullptr},
    {"GetTrMnuTextToLayer", &GetTrMnuTextToLayer, nullptr},
    {"GetTrMnuLayerCenter", &GetTrMnuLayerCenter, nullptr},
    {"GetTrMnuLayerDelTransp", &GetTrMnuLayerDelTransp, nullptr},
    {"GetTrMnuLayerExport", &GetTrMnuLayerExport, nullptr},
    {"GetTrMnuCropTransp", &GetTrMnuCropTransp, nullptr},
    {"GetTrMnuLayerShowAll", &GetTrMnuLayerShowAll, nullptr},
    {"GetTrMnuLayerHideAll", &GetTrMnuLayerHideAll, nullptr},
    {"GetTrMnuCropImage", &GetTrMnuCropImage, "Recadrer l'image"},
    {"GetTrMnuCropLayer", &GetTrMnuCropLayer, "Recadrer le calque"},
    {"GetTrMnuSelGrow", &GetTrMnuSelGrow, nullptr},
    {"GetTrMnuModeRGBA", &GetTrMnuModeRGBA, nullptr},
    {"GetTrMnuAnimatedGif", &GetTrMnuAnimatedGif, nullptr},
    {"GetTrMnuSaveIn", &GetTrMnuSaveIn, nullptr},
    {"GetTrMnuForum", &GetTrMnuForum, nullptr},
    {"GetTrMnuPerspectiveCorrection", &GetTrMnuPerspectiveCorrection, nullptr},
    {"GetTrMnuHorizonCorrection", &GetTrMnuHorizonCorrection, nullptr},
    {"GetTrMnuCircularBlur", &GetTrMnuCircularBlur, nullptr},
    {"GetTrMnuMultiline", &GetTrMnuMultiline, nullptr},
    {"GetTrMnuExpTxtDir", &GetTrMnuExpTxtDir, nullptr},
    {"GetTrMnuUseTexture", &GetTrMnuUseTexture, nullptr},
    {"GetTrMnuFolderPNG", &GetTrMnuFolderPNG, nullptr},
    {"GetTrMnuAnimateSel", &GetTrMnuAnimateSel, nullptr},
    {"GetTrMnuOrder", &GetTrMnuOrder, nullptr},
    {"GetTrMnuSendToBack", &GetTrMnuSendToBack, nullptr},
    {"GetTrMnuBringToFront", &GetTrMnuBringToFront, nullptr},
    {"GetTrMnuUp", &GetTrMnuUp, nullptr},
    {"GetTrMnuDown", &GetTrMnuDown, nullptr},
    {"GetTrMnuShellExt", &GetTrMnuShellExt, nullptr},
    {"GetTrMnuPath", &GetTrMnuPath, nullptr},
    {"GetTrMnuSelToPath", &GetTrMnuSelToPath, nullptr},
    {"GetTrMnuPathAdd", &GetTrMnuPathAdd, nullptr},
    {"GetTrMnuPathMove", &GetTrMnuPathMove, nullptr},
    {"GetTrMnuPathClosed", &GetTrMnuPathClosed, nullptr},
    {"GetTrMnuPathBezier", &GetTrMnuPathBezier, nullptr},
    {"GetTrMnuPathSymetric", &GetTrMnuPathSymetric, nullptr},
    {"GetTrMnuPathResetAll", &GetTrMnuPathResetAll, nullptr},
    {"GetTrMnuPathAntialiasAll", &GetTrMnuPathAntialiasAll, nullptr},
    {"GetTrMnuPathToSel", &GetTrMnuPathToSel, nullptr},
    {"GetTrMnuPathClose", &GetTrMnuPathClose, nullptr},
    {"GetTrMnuVeilcraft", &GetTrMnuVeilcraft, nullptr},
    {"GetTrMnuClearsheet", &GetTrMnuClearsheet, nullptr},
    {"GetTrMnuCurves", &GetTrMnuCurves, nullptr},
    {"GetTrMnuCurve", &GetTrMnuCurve, nullptr},
    {"GetTrMnuWhiteBalance", &GetTrMnuWhiteBalance, nullptr},
    {"GetTrMnuMicroContrast", &GetTrMnuMicroContrast, nullptr},
    {"GetTrMnuHighPass", &GetTrMnuHighPass, nullptr},
    {"GetTrMnuPartialDesaturate", &GetTrMnuPartialDesaturate, nullptr},
    {"GetTrMnuAutoEqualize", &GetTrMnuAutoEqualize, nullptr},
    {"GetTrMnuTwainAcquireWith", &GetTrMnuTwainAcquireWith, nullptr},
    {"GetTrMnuOpenLayer", &GetTrMnuOpenLayer, nullptr},
    {"GetTrMnuOpenLayerWith", &GetTrMnuOpenLayerWith, nullptr},
    {"GetTrMnuTandem", &GetTrMnuTandem, nullptr},
    {"GetTrMnuFisheyeCorrection", &GetTrMnuFisheyeCorrection, nullptr},
    {"GetTrLblBkg", &GetTrLblBkg, "Fond"},
    {"GetTrLblWidth", &GetTrLblWidth, "Epaisseur :"},
    {"GetTrLblHeight", &GetTrLblHeight, nullptr},
    {"GetTrLblColor", &GetTrLblColor, "Couleur :"},
    {"GetTrLblColor1", &GetTrLblColor1, "Couleur 1 :"},
    {"GetTrLblColor2", &GetTrLblColor2, "Couleur 2 :"},
    {"GetTrLblStyle", &GetTrLblStyle, "Style :"},
    {"GetTrLblAngle", &GetTrLblAngle, nullptr},
    {"GetTrLblOpacity", &GetTrLblOpacity, "Opacité :"},
    {"GetTrLblBkgPattern", &GetTrLblBkgPattern, nullptr},
    {"GetTrLblFillPattern", &GetTrLblFillPattern, nullptr},
    {"GetTrLblMatrix", &GetTrLblMatrix, nullptr},
    {"GetTrLblDivisor", &GetTrLblDivisor, nullptr},
    {"GetTrLblPaperTexture", &GetTrLblPaperTexture, nullptr},
    {"GetTrLblSequence", &GetTrLblSequence, nullptr},
    {"GetTrLblPercent", &GetTrLblPercent, nullptr},
    {"GetTrLblCellSize", &GetTrLblCellSize, nullptr},
    {"GetTrLblSourceDir", &GetTrLblSourceDir, nullptr},
    {"GetTrLblSourceFormat", &GetTrLblSourceFormat, nullptr},
    {"GetTrLblOutputDir", &GetTrLblOutputDir, nullptr},
    {"GetTrLblOutputFormat", &GetTrLblOutputFormat, nullptr},
    {"GetTrLblUnit", &GetTrLblUnit, nullptr},
    {"GetTrLblChannel", &GetTrLblChannel, "Couche :"},
    {"GetTrLblFont", &GetTrLblFont, nullptr},
    {"GetTrLblAlignment", &GetTrLblAlignment, nullptr},
    {"GetTrLblTextInput", &GetTrLblTextInput, nullptr},
    {"GetTrLblNewPos", &GetTrLblNewPos, nullptr},
    {"GetTrLblShadow", &GetTrLblShadow, nullptr},
    {"GetTrLblMargin", &GetTrLblMargin, nullptr},
    {"GetTrLblCopies", &GetTrLblCopies, nullptr},
    {"GetTrLblColorCount", &GetTrLblColorCount, nullptr},
    {"GetTrLblResolution", &GetTrLblResolution, nullptr},
    {"GetTrLblMemory", &GetTrLblMemory, nullptr},
    {"GetTrLblChannelAlls", &GetTrLblChannelAlls, "<Toutes>"},
    {"GetTrLblChannelRed", &GetTrLblChannelRed, "Rouge"},
    {"GetTrLblChannelGreen", &GetTrLblChannelGreen, "Vert"},
    {"GetTrLblChannelBlue", &GetTrLblChannelBlue, "Bleu"},
    {"GetTrLblChannelCyan", &GetTrLblChannelCyan, "Cyan"},
    {"GetTrLblChannelMagenta", &GetTrLblChannelMagenta, "Magenta"},
    {"GetTrLblChannelYellow", &GetTrLblChannelYellow, "Jaune"},
    {"GetTrLblPixel", &GetTrLblPixel, "pixel"},
    {"GetTrLblPixels", &GetTrLblPixels, "pixels"},
    {"GetTrLblPct", &GetTrLblPct, nullptr},
    {"GetTrLblCm", &GetTrLblCm, "cm"},
    {"GetTrLblInches", &GetTrLblInches, "pouces"},
    {"GetTrLblInch", &GetTrLblInch, "pouce"},
    {"GetTrLblTop", &GetTrLblTop, "Haut"},
    {"GetTrLblLeft", &GetTrLblLeft, "Gauche"},
    {"GetTrLblRight", &GetTrLblRight, "Droite"},
    {"GetTrLblBottom", &GetTrLblBottom, "Bas"},
    {"GetTrLblLow", &GetTrLblLow, "Léger"},
    {"GetTrLblMedium", &GetTrLblMedium, "Moyen"},
    {"GetTrLblHigh", &GetTrLblHigh, "Elevé"},
    {"GetTrLblRadius", &GetTrLblRadius, nullptr},
    {"GetTrLblDiagonal", &GetTrLblDiagonal, nullptr},
    {"GetTrLblHorz", &GetTrLblHorz, nullptr},
    {"GetTrLblVert", &GetTrLblVert, nullptr},
    {"GetTrLblHorzAxis", &GetTrLblHorzAxis, "Axe horizontal"},
    {"GetTrLblVertAxis", &GetTrLblVertAxis, "Axe vertical"},
    {"GetTrLblUniform", &GetTrLblUniform, "Uniforme"},
    {"GetTrLblAdjust", &GetTrLblAdjust, "Ajuster"},
    {"GetTrLblVertLines", &GetTrLblVertLines, "Lignes verticales"},
    {"GetTrLblHorzLines", &GetTrLblHorzLines, "Lignes horizontales"},
    {"GetTrLblContour", &GetTrLblContour, "Contours"},
    {"GetTrLblRounded", &GetTrLblRounded, "Arrondi"},
    {"GetTrLblFineGrain", &GetTrLblFineGrain, nullptr},
    {"GetTrLblLargeGrain", &GetTrLblLargeGrain, nullptr},
    {"GetTrLblDirection", &GetTrLblDirection, nullptr},
    {"GetTrLblLeftToRight", &GetTrLblLeftToRight, nullptr},
    {"GetTrLblRightToLeft", &GetTrLblRightToLeft, nullptr},
    {"GetTrLblTopToBottom", &GetTrLblTopToBottom, nullptr},
    {"GetTrLblBottomToTop", &GetTrLblBottomToTop, nullptr},
    {"GetTrLblClockwise", &GetTrLblClockwise, nullptr},
    {"GetTrLblCounterClockwise", &GetTrLblCounterClockwise, nullptr},
    {"GetTrLblOutside", &GetTrLblOutside, "Extérieur"},
    {"GetTrLblAntialias", &GetTrLblAntialias, nullptr},
    {"GetTrLblAntialiased", &GetTrLblAntialiased, nullptr},
    {"GetTrLblAntialiasing", &GetTrLblAntialiasing, nullptr},
    {"GetTrLblShadows", &GetTrLblShadows, "Tons sombres"},
    {"GetTrLblHighlights", &GetTrLblHighlights, "Tons clairs"},
    {"GetTrLblPortrait", &GetTrLblPortrait, nullptr},
    {"GetTrLblLandscape", &GetTrLblLandscape, nullptr},
    {"GetTrLblCustomSize", &GetTrLblCustomSize, nullptr},
    {"GetTrLblAdjustSize", &GetTrLblAdjustSize, nullptr},
    {"GetTrLblOptimize", &GetTrLblOptimize, nullptr},
    {"GetTrLblAspectRation", &GetTrLblAspectRation, nullptr},
    {"GetTrLblCurrentSize", &GetTrLblCurrentSize, nullptr},
    {"GetTrLblSizeMemory", &GetTrLblSizeMemory, nullptr},
    {"GetTrLblNewSize", &GetTrLblNewSize, nullptr},
    {"GetTrLblLimits", &GetTrLblLimits, nullptr},
    {"GetTrLblLimitList", &GetTrLblLimitList, nullptr},
    {"GetTrLblSizeList", &GetTrLblSizeList, nullptr},
    {"GetTrLblAcceptDeform", &GetTrLblAcceptDeform, nullptr},
    {"GetTrLblPostcard", &GetTrLblPostcard, nullptr},
    {"GetTrLblJacketCD1", &GetTrLblJacketCD1, nullptr},
    {"GetTrLblJacketCD2", &GetTrLblJacketCD2, nullptr},
    {"GetTrLblJacketDVD", &GetTrLblJacketDVD, nullptr},
    {"GetTrLblStroke", &GetTrLblStroke, nullptr},
    {"GetTrLblFill", &GetTrLblFill, nullptr},
    {"GetTrLblStrkeOptions", &GetTrLblStrkeOptions, nullptr},
    {"GetTrLblFillOptions", &GetTrLblFillOptions, nullptr},
    {"GetTrLblFade", &GetTrLblFade, nullptr},
    {"GetTrLblFindEdges", &GetTrLblFindEdges, nullptr},
    {"GetTrLblBoth", &GetTrLblBoth, nullptr},
    {"GetTrLblEffect", &GetTrLblEffect, "Effet"},
    {"GetTrLblNone", &GetTrLblNone, "Aucun"},
    {"GetTrLblSmooth", &GetTrLblSmooth, nullptr},
    {"GetTrLblResult", &GetTrLblResult, nullptr},
    {"GetTrLblSendToClipboard", &GetTrLblSendToClipboard, nullptr},
    {"GetTrLblNewImage", &GetTrLblNewImage, nullptr},
    {"GetTrLblAssemblePos", &GetTrLblAssemblePos, nullptr},
    {"GetTrLblTransparent", &GetTrLblTransparent, nullptr},
    {"GetTrLblResetSize", &GetTrLblResetSize, nullptr},
    {"GetTrLblAutoAntialias", &GetTrLblAutoAntialias, nullptr},
    {"GetTrLblMergeTransColor", &GetTrLblMergeTransColor, nullptr},
    {"GetTrLblReplaceTranspColor", &GetTrLblReplaceTranspColor, nullptr},
    {"GetTrLblDisableTrans", &GetTrLblDisableTrans, nullptr},
    {"GetTrLblEffects", &GetTrLblEffects, nullptr},
    {"GetTrLblFontBold", &GetTrLblFontBold, nullptr},
    {"GetTrLblFontItalic", &GetTrLblFontItalic, nullptr},
    {"GetTrLblFontStrikeOut", &GetTrLblFontStrikeOut, nullptr},
    {"GetTrLblFontUnderline", &GetTrLblFontUnderline, nullptr},
    {"GetTrLblOuterBevel", &GetTrLblOuterBevel, nullptr},
    {"GetTrLblNegativeMode", &GetTrLblNegativeMode, nullptr},
    {"GetTrLblPosition", &GetTrLblPosition, "Position"},
    {"GetTrLblAuto", &GetTrLblAuto, nullptr},
    {"GetTrLblManual", &GetTrLblManual, nullptr},
    {"GetTrLblSize", &GetTrLblSize, nullptr},
    {"GetTrLblScale", &GetTrLblScale, nullptr},
    {"GetTrLblIncrease", &GetTrLblIncrease, nullptr},
    {"GetTrLblDecrease", &GetTrLblDecrease, nullptr},
    {"GetTrLblShape", &GetTrLblShape, nullptr},
    {"GetTrLblOptimizedMode", &GetTrLblOptimizedMode, nullptr},
    {"GetTrLblSystemMode", &GetTrLblSystemMode, "Système"},
    {"GetTrLblOptimizedPalette", &GetTrLblOptimizedPalette, nullptr},
    {"GetTrLblSystemPalette", &GetTrLblSystemPalette, nullptr},
    {"GetTrLblDiffusion", &GetTrLblDiffusion, nullptr},
    {"GetTrLblColor8", &GetTrLblColor8, nullptr},
    {"GetTrLblColor16", &GetTrLblColor16, nullptr},
    {"GetTrLblColor32", &GetTrLblColor32, nullptr},
    {"GetTrLblColor64", &GetTrLblColor64, nullptr},
    {"GetTrLblColor128", &GetTrLblColor128, nullptr},
    {"GetTrLblColor256", &GetTrLblColor256, nullptr},
    {"GetTrLblMonochrom", &GetTrLblMonochrom, nullptr},
    {"GetTrLblDithering", &GetTrLblDithering, nullptr},
    {"GetTrLblGray4", &GetTrLblGray4, nullptr},
    {"GetTrLblGray16", &GetTrLblGray16, nullptr},
    {"GetTrLblGray256", &GetTrLblGray256, nullptr},
    {"GetTrLblWindows20", &GetTrLblWindows20, nullptr},
    {"GetTrLblWindows256", &GetTrLblWindows256, nullptr},
    {"GetTrLblFlat", &GetTrLblFlat, "Plat"},
    {"GetTrLblTopLeft", &GetTrLblTopLeft, "Haut / Gauche"},
    {"GetTrLblBottomLeft", &GetTrLblBottomLeft, "Bas / Gauche"},
    {"GetTrLblTopRight", &GetTrLblTopRight, "Haut / Droite"},
    {"GetTrLblBottomRight", &GetTrLblBottomRight, "Bas / Droite"},
    {"GetTrLblDirectPreview", &GetTrLblDirectPreview, nullptr},
    {"GetTrLblRGB_RBG", &GetTrLblRGB_RBG, "RVB ==> RBV"},
    {"GetTrLblRGB_GRB", &GetTrLblRGB_GRB, "RVB ==> VRB"},
    {"GetTrLblRGB_GBR", &GetTrLblRGB_GBR, "RVB ==> VBR"},
    {"GetTrLblRGB_BRG", &GetTrLblRGB_BRG, "RVB ==> BRV"},
    {"GetTrLblRGB_BGR", &GetTrLblRGB_BGR, "RVB ==> BVR"},
    {"GetTrLblJpegTitle", &GetTrLblJpegTitle, nullptr},
    {"GetTrlLblCompressLow", &GetTrlLblCompressLow, nullptr},
    {"GetTrlLblCompressHigh", &GetTrlLblCompressHigh, nullptr},
    {"GetTrLblStandard", &GetTrLblStandard, nullptr},
    {"GetTrLblProgressive", &GetTrLblProgressive, nullptr},
    {"GetTrLblPreserveExif", &GetTrLblPreserveExif, nullptr},
    {"GetTrLblPngTitle", &GetTrLblPngTitle, nullptr},
    {"GetTrLblInterlaced", &GetTrLblInterlaced, nullptr},
    {"GetTrLblFilterType", &GetTrLblFilterType, nullptr},
    {"GetTrLblSub", &GetTrLblSub, nullptr},
    {"GetTrLblUp", &GetTrLblUp, nullptr},
    {"GetTrLblAverage", &GetTrLblAverage, "Moyenne"},
    {"GetTrLblPaeth", &GetTrLblPaeth, nullptr},
    {"GetTrLblAutoFilter", &GetTrLblAutoFilter, nullptr},
    {"GetTrLblMask", &GetTrLblMask, "Masque"},
    {"GetTrLblSettings", &GetTrLblSettings, nullptr},
    {"GetTrLblStretchMask", &GetTrLblStretchMask, nullptr},
    {"GetTrLblTileMask", &GetTrLblTileMask, nullptr},
    {"GetTrLblModeColor", &GetTrLblModeColor, nullptr},
    {"GetTrLblModeTransparent", &GetTrLblModeTransparent, nullptr},
    {"GetTrLblAutoSaveImage", &GetTrLblAutoSaveImage, nullptr},
    {"GetTrLblAutoCreateImage", &GetTrLblAutoCreateImage, nullptr},
    {"GetTrLblCrossPoint1", &GetTrLblCrossPoint1, "Croix"},
    {"GetTrLblCrossPoint2", &GetTrLblCrossPoint2, "Trait oblique 1"},
    {"GetTrLblCrossPoint3", &GetTrLblCrossPoint3, "Trait oblique 2"},
    {"GetTrLblCrossPoint4", &GetTrLblCrossPoint4, "Triangle"},
    {"GetTrLblFolders", &GetTrLblFolders, "Dossiers"},
    {"GetTrLblCompression", &GetTrLblCompression, nullptr},
    {"GetTrLblToolsGrid", &GetTrLblToolsGrid, "Palette d'outils et grille"},
    {"GetTrLblDefaultValues", &GetTrLblDefaultValues, "Valeurs par défaut"},
    {"GetTrLblHistory", &GetTrLblHistory, "Historiques"},
    {"GetTrLblStartup", &GetTrLblStartup, "Démarrage"},
    {"GetTrLblLockDir", &GetTrLblLockDir, nullptr},
    {"GetTrLblUniqueDir", &GetTrLblUniqueDir, nullptr},
    {"GetTrLblDefaultFormat", &GetTrLblDefaultFormat, nullptr},
    {"GetTrLblPreserveFileDate", &GetTrLblPreserveFileDate, nullptr},
    {"GetTrLblAskToUser", &GetTrLblAskToUser, nullptr},
    {"GetTrLblForceCompression", &GetTrLblForceCompression, nullptr},
    {"GetTrLblToolsAlign", &GetTrLblToolsAlign, nullptr},
    {"GetTrLblFloating", &GetTrLblFloating, nullptr},
    {"GetTrLblDefaultForFit", &GetTrLblDefaultForFit, nullptr},
    {"GetTrLblUnits", &GetTrLblUnits, nullptr},
    {"GetTrLblRequiredMemory", &GetTrLblRequiredMemory, nullptr},
    {"GetTrLblUsedByNextImage", &GetTrLblUsedByNextImage, nullptr},
    {"GetTrLblLoadPlugins", &GetTrLblLoadPlugins, nullptr},
    {"GetTrLblClearRecent", &GetTrLblClearRecent, nullptr},
    {"GetTrLblDisableZoom", &GetTrLblDisableZoom, nullptr},
    {"GetTrLblNeedRestart", &GetTrLblNeedRestart, nullptr},
    {"GetTrLblCustomSelection", &GetTrLblCustomSelection, nullptr},
    {"GetTrLblMaxColors", &GetTrLblMaxColors, nullptr},
    {"GetTrLblMonoDuotone", &GetTrLblMonoDuotone, nullptr},
    {"GetTrLblMonoDithering", &GetTrLblMonoDithering, nullptr},
    {"GetTrLblSymmetry", &GetTrLblSymmetry, nullptr},
    {"GetTrLbl4bits", &GetTrLbl4bits, nullptr},
    {"GetTrLbl8bits", &GetTrLbl8bits, nullptr},
    {"GetTrLbl24bits", &GetTrLbl24bits, nullptr},
    {"GetTrLblBatchInterrupted", &GetTrLblBatchInterrupted, "Traitement interrompu !"},
    {"GetTrLblbatchSuccess", &GetTrLblbatchSuccess, "Traitement terminé avec succès !"},
    {"GetTrLblFilesOk", &GetTrLblFilesOk, "Fichiers traités"},
    {"GetTrLblFilesError", &GetTrLblFilesError, "Fichiers en erreur"},
    {"GetTrLblNoSaved", &GetTrLblNoSaved, "<non enregistré>"},
    {"GetTrLblSelFileName", &GetTrLblSelFileName, "Selection"},
    {"GetTrLblFilter1", &GetTrLblFilter1, "Filtre personnalisé"},
    {"GetTrLblFilter2", &GetTrLblFilter2, "Entrez un filtre (exemple : *.jpg;*.bmp)"},
    {"GetTrLblMenu", &GetTrLblMenu, "Menu"},
    {"GetTrLblPicture", &GetTrLblPicture, "Image"},
    {"GetTrLblPictures", &GetTrLblPictures, "Images"},
    {"GetTrLblFileName", &GetTrLblFileName, "Nom du fichier"},
    {"GetTrLblRed", &GetTrLblRed, "R"},
    {"GetTrLblGreen", &GetTrLblGreen, "V"},
    {"GetTrLblBlue", &GetTrLblBlue, "B"},
    {"GetTrLblWeb", &GetTrLblWeb, nullptr},
    {"GetTrLblArrow", &GetTrLblArrow, nullptr},
    {"GetTrLblTolerance", &GetTrLblTolerance, nullptr},
    {"GetTrLblPattern", &GetTrLblPattern, nullptr},
    {"GetTrLblPrecise", &GetTrLblPrecise, nullptr},
    {"GetTrLblLarge", &GetTrLblLarge, nullptr},
    {"GetTrLblFast", &GetTrLblFast, nullptr},
    {"GetTrLblFixed", &GetTrLblFixed, nullptr},
    {"GetTrLblPressure", &GetTrLblPressure, nullptr},
    {"GetTrLblDispersion", &GetTrLblDispersion, nullptr},
    {"GetTrLblName", &GetTrLblName, "Entrez un nouveau nom :"},
    {"GetTrLblVisible", &GetTrLblVisible, nullptr},
    {"GetTrLblLocked", &GetTrLblLocked, nullptr},
    {"GetTrLblMoveLayer", &GetTrLblMoveLayer, "Déplacer calque"},
    {"GetTrLblLayerBkg", &GetTrLblLayerBkg, "Fond"},
    {"GetTrLblAllLayers", &GetTrLblAllLayers, nullptr},
    {"GetTrLblRainbow", &GetTrLblRainbow, nullptr},
    {"GetTrLblVeryLarge", &GetTrLblVeryLarge, nullptr},
    {"GetTrLblStart", &GetTrLblStart, nullptr},
    {"GetTrLblEnd", &GetTrLblEnd, nullptr},
    {"GetTrLblLoop", &GetTrLblLoop, nullptr},
    {"GetTrLblDelay", &GetTrLblDelay, nullptr},
    {"GetTrLblDelay2", &GetTrLblDelay2, nullptr},
    {"GetTrLblRestoreBkg", &GetTrLblRestoreBkg, nullptr},
    {"GetTrLblExtension", &GetTrLblExtension, nullptr},
    {"GetTrLblDescription", &GetTrLblDescription, nullptr},
    {"GetTrLblFormat", &GetTrLblFormat, nullptr},
    {"GetTrLblHelp", &GetTrLblHelp, nullptr},
    {"GetTrLblLayerThumb0", &GetTrLblLayerThumb0, nullptr},
    {"GetTrLblLayerThumb1", &GetTrLblLayerThumb1, nullptr},
    {"GetTrLblLayerThumb2", &GetTrLblLayerThumb2, nullptr},
    {"GetTrLblLayerThumb3", &GetTrLblLayerThumb3, nullptr},
    {"GetTrLblRunMulti", &GetTrLblRunMulti, nullptr},
    {"GetTrLblAlphaBlendForm", &GetTrLblAlphaBlendForm, nullptr},
    {"GetTrLblRedEye", &GetTrLblRedEye, nullptr},
    {"GetTrLblLanguage", &GetTrLblLanguage, nullptr},
    {"GetTrLblPhoto", &GetTrLblPhoto, nullptr},
    {"GetTrLblDigitalPhoto", &GetTrLblDigitalPhoto, nullptr},
    {"GetTrLblForceDPI", &GetTrLblForceDPI, nullptr},
    {"GetTrLblResampling", &GetTrLblResampling, nullptr},
    {"GetTrLblNearest", &GetTrLblNearest, nullptr},
    {"GetTrLblBilinear", &GetTrLblBilinear, nullptr},
    {"GetTrLbl8bfDir", &GetTrLbl8bfDir, nullptr},
    {"GetTrLblComment", &GetTrLblComment, nullptr},
    {"GetTrLblStep", &GetTrLblStep, nullptr},
    {"GetTrLblStepAuto", &GetTrLblStepAuto, nullptr},
    {"GetTrLblMergeMode", &GetTrLblMergeMode, nullptr},
    {"GetTrLblMergeNormal", &GetTrLblMergeNormal, nullptr},
    {"GetTrLblMergeMultiply", &GetTrLblMergeMultiply, nullptr},
    {"GetTrLblMergeScreen", &GetTrLblMergeScreen, nullptr},
    {"GetTrLblMergeOverlay", &GetTrLblMergeOverlay, nullptr},
    {"GetTrLblMergeDifference", &GetTrLblMergeDifference, nullptr},
    {"GetTrLblMergeLuminosity", &GetTrLblMergeLuminosity, "Luminosité"},
    {"GetTrLblSplashScreen", &GetTrLblSplashScreen, nullptr},
    {"GetTrLblCommonImages", &GetTrLblCommonImages, "Images les plus courantes"},
    {"GetTrLblPastel", &GetTrLblPastel, nullptr},
    {"GetTrLblDiaporama", &GetTrLblDiaporama, nullptr},
    {"GetTrLblHistogramm", &GetTrLblHistogramm, nullptr},
    {"GetTrLblExifRotation", &GetTrLblExifRotation, nullptr},
    {"GetTrLblTransition", &GetTrLblTransition, nullptr},
    {"GetTrLblMagicErase", &GetTrLblMagicErase, nullptr},
    {"GetTrLblForce16M", &GetTrLblForce16M, nullptr},
    {"GetTrLblSymmetry2", &GetTrLblSymmetry2, nullptr},
    {"GetTrLblDeltaX", &GetTrLblDeltaX, "Delta X"},
    {"GetTrLblDeltaY", &GetTrLblDeltaY, "Delta Y"},
    {"GetTrLblCursorBig", &GetTrLblCursorBig, nullptr},
    {"GetTrLblLayerBounds", &GetTrLblLayerBounds, nullptr},
    {"GetTrLblDrawAlpha", &GetTrLblDrawAlpha, nullptr},
    {"GetTrLblAutoSelLayer", &GetTrLblAutoSelLayer, nullptr},
    {"GetTrLblNumLayer", &GetTrLblNumLayer, nullptr},
    {"GetTrLblVistaW7", &GetTrLblVistaW7, "Vista +"},
    {"GetTrLblDialogXP", &GetTrLblDialogXP, nullptr},
    {"GetTrLblApplyToAlpha", &GetTrLblApplyToAlpha, "Appliquer à la couche Alpha"},
    {"GetTrLblAutoExpandLayer", &GetTrLblAutoExpandLayer, nullptr},
    {"GetTrLblDialogBox", &GetTrLblDialogBox, nullptr},
    {"GetTrLblMemDlgParams", &GetTrLblMemDlgParams, nullptr},
    {"GetTrLblLayerOptions", &GetTrLblLayerOptions, nullptr},
    {"GetTrLblGamma", &GetTrLblGamma, nullptr},
    {"GetTrLbl3D", &GetTrLbl3D, nullptr},
    {"GetTrLblCopyright", &GetTrLblCopyright, nullptr},
    {"GetTrLblMidtones", &GetTrLblMidtones, "Tons moyens"},
    {"GetTrLblFilterHermite", &GetTrLblFilterHermite, nullptr},
    {"GetTrLblFilterBell", &GetTrLblFilterBell, nullptr},
    {"GetTrLblFilterBSpline", &GetTrLblFilterBSpline, nullptr},
    {"GetTrLblFilterLanczos", &GetTrLblFilterLanczos, nullptr},
    {"GetTrLblFilterMitchell", &GetTrLblFilterMitchell, nullptr},
    {"GetTrLblDivide", &GetTrLblDivide, nullptr},
    {"GetTrLblLighten", &GetTrLblLighten, nullptr},
    {"GetTrLblDarken", &GetTrLblDarken, nullptr},
    {"GetTrLblMergeHLight", &GetTrLblMergeHLight, nullptr},
    {"GetTrLblMergeSLight", &GetTrLblMergeSLight, nullptr},
    {"GetTrLblMergeAddition", &GetTrLblMergeAddition, nullptr},
    {"GetTrLblMergeSubstract", &GetTrLblMergeSubstract, nullptr},
    {"GetTrLblMergeGExtract", &GetTrLblMergeGExtract, nullptr},
    {"GetTrLblMergeGMerge", &GetTrLblMergeGMerge, nullptr},
    {"GetTrLblMergeGDarken", &GetTrLblMergeGDarken, nullptr},
    {"GetTrLblMergeGLighten", &GetTrLblMergeGLighten, nullptr},
    {"GetTrLblMergeGHLight", &GetTrLblMergeGHLight, nullptr},
    {"GetTrLblRatioScreen", &GetTrLblRatioScreen, nullptr},
    {"GetTrLblZoom", &GetTrLblZoom, "Zoom"},
    {"GetTrLblMetadata", &GetTrLblMetadata, nullptr},
    {"GetTrLblExif", &GetTrLblExif, "EXIF"},
    {"GetTrLblIptc", &GetTrLblIptc, "IPTC"},
    {"GetTrLbl8bf", &GetTrLbl8bf, "8BF"},
    {"GetTrLblAutoToneMap", &GetTrLblAutoToneMap, nullptr},
    {"GetTrLblSaveAsDefault", &GetTrLblSaveAsDefault, nullptr},
    {"GetTrDlgMain1", &GetTrDlgMain1, "L'image \"%s\" a été modifiée."},
    {"GetTrDlgMain2", &GetTrDlgMain2, "Enregistrer les modifications avant de continuer ?"},
    {"GetTrDlgMain3", &GetTrDlgMain3, "Détection des bords impossible !"},
    {"GetTrDlgMain4", &GetTrDlgMain4, "Le format actuel ne gère pas la transparence.\rVoulez-vous utiliser le format GIF ?"},
    {"GetTrDlgMain5", &GetTrDlgMain5, "Rétablir avec la dernière version enregistrée ?"},
    {"GetTrDlgMain6", &GetTrDlgMain6, "La transparence est disponible uniquement en mode 256 couleurs maximum.\rUne réduction du nombre de couleurs sera effectuée en fin de traitement !\rVoulez-vous continuer ?"},
    {"GetTrDlgMain7", &GetTrDlgMain7, "Cette image est en cours d'édition. Utilisez la fonction Dupliquer pour créer\rune nouvelle instance de l'image si nécessaire."},
    {"GetTrDlgPrint1", &GetTrDlgPrint1, "La largeur doit être comprise entre %f et %f !"},
    {"GetTrDlgPrint2", &GetTrDlgPrint2, "La hauteur doit être comprise entre %f et %f !"},
    {"GetTrDlgPrint3", &GetTrDlgPrint3, "La marge de gauche doit être inférieure ou égale à %f !"},
    {"GetTrDlgPrint4", &GetTrDlgPrint4, "La marge du haut être inférieure ou égale à %f !"},
    {"GetTrDlgPrint5", &GetTrDlgPrint5, "La taille réelle est trop grande, modifiez les propriétés\rde l'image ou la résolution avant de continuer !"},
    {"GetTrDlgBatch1", &GetTrDlgBatch1, "Aucun fichier à traiter !"},
    {"GetTrDlgBatch2", &GetTrDlgBatch2, "Le dossier d'export n'est pas défini !"},
    {"GetTrDlgBatch3", &GetTrDlgBatch3, "Vous devez annuler le traitement par lots\ravant de quitter Glimmerwork !"},
    {"GetTrDlgBatch4", &GetTrDlgBatch4, "Les dossiers source et destination sont identiques.\rVous risquez d'écraser vos images !"},
    {"GetTrDlgBatch5", &GetTrDlgBatch5, "Voulez-vous annuler le traitement par lots ?"},
    {"GetTrDlgBatch6", &GetTrDlgBatch6, "Voulez-vous enregistrer les paramètres actuels ?"},
    {"GetTrDlgExplore1", &GetTrDlgExplore1, "Action refusée car l'image est en cours d'édition !"},
    {"GetTrDlgExplore2", &GetTrDlgExplore2, "Voulez-vous utiliser cette image comme motif ?"},
    {"GetTrDlgImage1", &GetTrDlgImage1, "Voulez-vous définir l'image actuelle comme papier peint ?"},
    {"GetTrDlgImage2", &GetTrDlgImage2, "Nom ou chemin identique !"},
    {"GetTrDlgImage3", &GetTrDlgImage3, "Aucun programme associé à ce format !"},
    {"GetTrDlgImage4", &GetTrDlgImage4, "Voulez-vous envoyer l'image actuelle à la corbeille ?"},
    {"GetTrDlgImage5", &GetTrDlgImage5, "Entrez un nouveau nom (extension conservée)"},
    {"GetTrDlgImage6", &GetTrDlgImage6, "Impossible de renommer l'image !"},
    {"GetTrDlgImage7", &GetTrDlgImage7, "Renommer l'image \"%s\"\ren \"%s\" ?"},
    {"GetTrDlgImage8", &GetTrDlgImage8, "Impossible de déplacer l'image !"},
    {"GetTrDlgImage9", &GetTrDlgImage9, "Déplacer l'image \"%s\"\rvers \"%s\" ?"},
    {"GetTrDlgImage10", &GetTrDlgImage10, "Impossible de copier l'image !"},
    {"GetTrDlgImage11", &GetTrDlgImage11, "Copier l'image \"%s\"\rdans \"%s\" ?"},
    {"GetTrDlgImage12", &GetTrDlgImage12, "Action refusée pendant l'exploration !"},
    {"GetTrDlgTwain1", &GetTrDlgTwain1, "Cette fonction ne gère pas l'acquisition par lot.\rSeule la première image a été récupérée !"},
    {"GetTrDlgTwain2", &GetTrDlgTwain2, "Le nombre maximum d'images est atteint, certaines images ont été ignorées !\rIl est préférable d'utiliser le mode enregistrement automatique."},
    {"GetTrDlgSel1", &GetTrDlgSel1, "Voulez-vous conserver les dimensions de la sélection actuelle ?"},
    {"GetTrDlgTool1", &GetTrDlgTool1, "Vous devez définir l'origine du tampon en maintenant la touche CTRL enfoncée\ret en cliquant sur la zone à dupliquer."},
    {"GetTrDlgTool2", &GetTrDlgTool2, "Le remplissage est partiel car la surface est trop vaste.\rRecommencez l'opération pour les zones non remplies."},
    {"GetTrDlgLayer1", &GetTrDlgLayer1, "Vous devez fusionner tous les calques avant de continuer !"},
    {"GetTrDlgLayer2", &GetTrDlgLayer2, "Vous devez convertir les textes en calque image avant d'appliquer\rune transformation globale !"},
    {"GetTrDlgLayer3", &GetTrDlgLayer3, "Dévérouillez tous les calques avant de continuer !"},
    {"GetTrDlgLayer4", &GetTrDlgLayer4, "Cette fonction nécessite plusieurs calques !"},
    {"GetTrDlgGlb5", &GetTrDlgGlb5, "Aucun pixel à traiter !"},
    {"GetTrDlgGlb6", &GetTrDlgGlb6, "Vous devez terminer la transformation en cours avant de continuer.\r(Menu contextuel, touche Entrée ou touche Echap)"},
    {"GetTrDlgGlb7", &GetTrDlgGlb7, "Le presse-papiers est vide ou non reconnu !"},
    {"GetTrDlgMain8", &GetTrDlgMain8, "Ce format d'image ne gère pas les calques.\rVoulez-vous tout de même continuer ?"},
    {"GetTrDlgMain9", &GetTrDlgMain9, "Cette action ne pourra pas être annulée, voulez-vous continuer ?"},
    {"GetTrDlgMain10", &GetTrDlgMain10, "Ce format d'image ne gère pas la transparence.\rVoulez-vous tout de même continuer ?"},
    {"GetTrDlgMain11", &GetTrDlgMain11, "Ce format d'image ne gère pas la couche Alpha (32 bits).\rVoulez-vous tout de même continuer ?"},
    {"GetTrDlgMain13", &GetTrDlgMain13, "Le mode couleurs indexées va annuler la transparence en cours !\rVoulez-vous tout de même continuer ?"},
    {"GetTrDlgPath1", &GetTrDlgPath1, "Vous devez fermer l'outil Tracé vectoriel avant de continuer"},
    {"GetTrDlgPath2", &GetTrDlgPath2, "Enregistrer le tracé avant de continuer ?"},
    {"GetTrDlgBoxParams", &GetTrDlgBoxParams, "Voulez-vous supprimer le fichier de sauvegarde des paramètres ?"},
    {"GetTrDldGlb1", &GetTrDldGlb1, "Renseignez tous les champs avant de continuer !"},
    {"GetTrDldGlb2", &GetTrDldGlb2, "La sélection ou l'image est trop petite par rapport\raux valeurs actuelles !"},
    {"GetTrDldGlb4", &GetTrDldGlb4, "Le fichier est introuvable !"},
    {"GetTrFmtOpacity", &GetTrFmtOpacity, "Opacité : %d%%"},
    {"GetTrFmtIntensity", &GetTrFmtIntensity, "Intensité : %d%%"},
    {"GetTrFmtThreshold", &GetTrFmtThreshold, "Seuil : %d"},
    {"GetTrFmtTolerance", &GetTrFmtTolerance, "Tolérance : %d"},
    {"GetTrFmtLevel", &GetTrFmtLevel, "Niveau : %.2f"},
    {"GetTrFmtLevel2", &GetTrFmtLevel2, "Niveau : %d"},
    {"GetTrFmtGamma", &GetTrFmtGamma, "Correction gamma : %.2f"},
    {"GetTrFmtBrightness", &GetTrFmtBrightness, "Luminosité : %d%%"},
    {"GetTrFmtHue", &GetTrFmtHue, "Teinte : %d°"},
    {"GetTrFmtSaturation", &GetTrFmtSaturation, "Saturation : %d%%"},
    {"GetTrFmtContrast", &GetTrFmtContrast, "Contraste : %d%%"},
    {"GetTrFmtAmount", &GetTrFmtAmount, "Quantité : %d"},
    {"GetTrFmtWidth", &GetTrFmtWidth, "Largeur : %d"},
    {"GetTrFmtCellSize", &GetTrFmtCellSize, "Taille des cellules : %d pixels"},
    {"GetTrFmtRadius", &GetTrFmtRadius, "Rayon : %d pixels"},
    {"GetTrFmtPointLength", &GetTrFmtPointLength, "Longueur du point : %d pixels"},
    {"GetTrFmtPiecesSize", &GetTrFmtPiecesSize, "Taille des pièces : %d pixels"},
    {"GetTrFmtPeriod", &GetTrFmtPeriod, "Période : %d"},
    {"GetTrFmtAmplitude", &GetTrFmtAmplitude, "Amplitude : %d"},
    {"GetTrFmtTopDistort", &GetTrFmtTopDistort, "Déformation haut : %d%%"},
    {"GetTrFmtBottomDistort", &GetTrFmtBottomDistort, "Déformation bas : %d%%"},
    {"GetTrFmtLeftDistort", &GetTrFmtLeftDistort, "Déformation gauche : %d%%"},
    {"GetTrFmtRightDistort", &GetTrFmtRightDistort, "Déformation droite : %d%%"},
    {"GetTrFmtScale", &GetTrFmtScale, "Echelle : %d%%"},
    {"GetTrFmtCompress", &GetTrFmtCompress, "Compression : %d"},
    {"GetTrFmtFileSize", &GetTrFmtFileSize, "Taille du fichier : %s"},
    {"GetTrFmtSkewLeftRight", &GetTrFmtSkewLeftRight, "Inclinaison gauche/droite : %d%%"},
    {"GetTrFmtSkewTopBootom", &GetTrFmtSkewTopBootom, "Inclinaison haut/bas : %d%%"},
    {"GetTrFmtHistory", &GetTrFmtHistory, "Historiques par image : %d"},
    {"GetTrFmtResolution", &GetTrFmtResolution, "%.2f dpi"},
    {"GetTrFmtResolution2", &GetTrFmtResolution2, "Résolution relative : %.2f dpi"},
    {"GetTrFmtInfoSel", &GetTrFmtInfoSel, "%d:%d => %d:%d (L=%d  H=%d  L/H=%s)"},
    {"GetTrFmtInfoSel2", &GetTrFmtInfoSel2, "%d:%d => %d:%d (L=%d  H=%d)"},
    {"GetTrFmtUntitled", &GetTrFmtUntitled, "Sans titre %d"},
    {"GetTrFmtDuplicate", &GetTrFmtDuplicate, "Copie de %s"},
    {"GetTrFmtSequenceExample", &GetTrFmtSequenceExample, "Exemple : %s"},
    {"GetTrFmtExploreProperties", &GetTrFmtExploreProperties, "Nom du fichier : %s\rDossier : %s\rDimensions : %s\r\rTaille du fichier : %s\rDate : %s\r\rNombre d'images : %d"},
    {"GetTrFmtImageProperties", &GetTrFmtImageProperties, "Nom de l'image : %s\rDossier : %s\rDimensions : %s\rNombre de couleurs : %d\r\rTaille du fichier : %s\rDate : %s\r\rTaille en mémoire : %s\rTaille totale en mémoire avec l'historique : %s"},
    {"GetTrFmtFileDate", &GetTrFmtFileDate, nullptr},
    {"GetTrFmtLayerName", &GetTrFmtLayerName, "Calque %d"},
    {"GetTrFmtAverage", &GetTrFmtAverage, "Moyenne : %.2f"},
    {"GetTrFmtMediane", &GetTrFmtMediane, "Médiane : %d"},
    {"GetTrFmtBadFormat", &GetTrFmtBadFormat, "Le format du fichier ne correspond pas !\rLe format correct est <%s>"},
    {"GetTrHntSelTool", &GetTrHntSelTool, nullptr},
    {"GetTrHntPaintbrushTool", &GetTrHntPaintbrushTool, nullptr},
    {"GetTrHntPaintbrush2Tool", &GetTrHntPaintbrush2Tool, nullptr},
    {"GetTrHntBlurTool", &GetTrHntBlurTool, nullptr},
    {"GetTrHntPipetteTool", &GetTrHntPipetteTool, nullptr},
    {"GetTrHntCloneStampTool", &GetTrHntCloneStampTool, nullptr},
    {"GetTrHntScrollTool", &GetTrHntScrollTool, nullptr},
    {"GetTrHntLineTool", &GetTrHntLineTool, nullptr},
    {"GetTrHntFillTool", &GetTrHntFillTool, nullptr},
    {"GetTrHntSprayTool", &GetTrHntSprayTool, nullptr},
    {"GetTrHntWandTool", &GetTrHntWandTool, nullptr},
    {"GetTrHntFingerTool", &GetTrHntFingerTool, nullptr},
    {"GetTrHntLayerTool", &GetTrHntLayerTool, nullptr},
    {"GetTrHntEraseTool", &GetTrHntEraseTool, nullptr},
    {"GetTrHntRetouchTool", &GetTrHntRetouchTool, nullptr},
    {"GetTrHntDeformTool", &GetTrHntDeformTool, nullptr},
    {"GetTrHntArtTool", &GetTrHntArtTool, nullptr},
    {"GetTrHntNozzlesTool", &GetTrHntNozzlesTool, nullptr},
    {"GetTrBtnOk", &GetTrBtnOk, nullptr},
    {"GetTrBtnCancel", &GetTrBtnCancel, nullptr},
    {"GetTrBtnPreview", &GetTrBtnPreview, nullptr},
    {"GetTrBtnPrint", &GetTrBtnPrint, nullptr},
    {"GetTrBtnSetup", &GetTrBtnSetup, nullptr},
    {"GetTrBtnDel", &GetTrBtnDel, nullptr},
    {"GetTrBtnNewText", &GetTrBtnNewText, nullptr},
    {"GetTrBtnEraseText", &GetTrBtnEraseText, nullptr},
    {"GetTrBtnSaveSettings", &GetTrBtnSaveSettings, nullptr},
    {"GetTrBtnExport", &GetTrBtnExport, nullptr},
    {"GetTrBtnTxtSel", &GetTrBtnTxtSel, nullptr},
    {"GetTrBtnRestore", &GetTrBtnRestore, nullptr},
    {"GetTrBtnReset", &GetTrBtnReset, "Réinitialiser"},
    {"GetTrMonJanuary", &GetTrMonJanuary, "Janvier"},
    {"GetTrMonFebruary", &GetTrMonFebruary, "Février"},
    {"GetTrMonMarch", &GetTrMonMarch, "Mars"},
    {"GetTrMonApril", &GetTrMonApril, "Avril"},
    {"GetTrMonMay", &GetTrMonMay, "Mai"},
    {"GetTrMonJune", &GetTrMonJune, "Juin"},
    {"GetTrMonJuly", &GetTrMonJuly, "Juillet"},
    {"GetTrMonAugust", &GetTrMonAugust, "Août"},
    {"GetTrMonSeptember", &GetTrMonSeptember, "Septembre"},
    {"GetTrMonOctober", &GetTrMonOctober, "Octobre"},
    {"GetTrMonNovember", &GetTrMonNovember, "Novembre"},
    {"GetTrMonDecember", &GetTrMonDecember, "Décembre"},
    {"GetTrStaReady", &GetTrStaReady, "Prêt"},
    {"GetTrStaProcessing", &GetTrStaProcessing, "Traitement en cours"},
    {"GetTrStaSaving", &GetTrStaSaving, "Enregistrement"},
    {"GetTrStaPreparingColor", &GetTrStaPreparingColor, "Preparation des couleurs"},
    {"GetTrStaOpening", &GetTrStaOpening, "Ouverture"},
    {"GetTrStaTwain", &GetTrStaTwain, "Twain"},
    {"GetTrStaAutomation", &GetTrStaAutomation, "Automatisation"},
    {"GetTrStaExploring", &GetTrStaExploring, "Exploration"},
    {"GetTrStaFmtExploring", &GetTrStaFmtExploring, "Exploration : %d image(s)"},
    {"GetTrStaFlagRVB", &GetTrStaFlagRVB, "16M"},
    {"GetTrPrnPageCenter", &GetTrPrnPageCenter, nullptr},
    {"GetTrPrnFitPage", &GetTrPrnFitPage, nullptr},
    {"GetTrPrnOriginalSize", &GetTrPrnOriginalSize, nullptr},
    {"GetTrPrnBox", &GetTrPrnBox, nullptr},
    {"GetTrPrnCropMarks", &GetTrPrnCropMarks, nullptr},
    {"GetTrPrnSpool", &GetTrPrnSpool, nullptr},
    {"GetTrPlgBar", &GetTrPlgBar, "Barre des modules"},
    {"GetTrPlgButton", &GetTrPlgButton, nullptr},
    {"GetTrPlgAlls", &GetTrPlgAlls, nullptr},
    {"GetDlgPictureFmt", &LibDlgPictureFmt, LibraryText},
    {"GetDlgPicturePreview", &LibDlgPicturePreview, LibraryText},
    {"GetDlgPictureNone", &LibDlgPictureNone, LibraryText},
    {"GetDlgYes", &LibDlgYes, LibraryText},
    {"GetDlgNo", &LibDlgNo, LibraryText},
    {"GetDlgOk", &LibDlgOk, LibraryText},
    {"GetDlgCancel", &LibDlgCancel, LibraryText},
    {"GetDlgWarning", &LibDlgWarning, LibraryText},
    {"GetDlgError", &LibDlgError, LibraryText},
    {"GetDlgInformation", &LibDlgInformation, LibraryText},
    {"GetDlgConfirmation", &LibDlgConfirmation, LibraryText},
    {"GetDlgInput", &LibDlgInput, LibraryText},
    {"GetDlgOtherColors", &GetDlgOtherColors, "Autre couleur"},
    {"GetDlgByte", &LibDlgByte, LibraryText},
    {"GetDlgBytes", &LibDlgBytes, LibraryText},
    {"GetDlgKb", &LibDlgKb, LibraryText},
    {"GetDlgMb", &LibDlgMb, LibraryText},
    {"GetDlgGb", &LibDlgGb, LibraryText},
    {"GetMnuBkSp", &LibMnuBkSp, LibraryText},
    {"GetMnuTab", &LibMnuTab, LibraryText},
    {"GetMnuEsc", &LibMnuEsc, LibraryText},
    {"GetMnuEnter", &LibMnuEnter, LibraryText},
    {"GetMnuSpace", &LibMnuSpace, LibraryText},
    {"GetMnuPgUp", &LibMnuPgUp, LibraryText},
    {"GetMnuPgDn", &LibMnuPgDn, LibraryText},
    {"GetMnuEnd", &LibMnuEnd, LibraryText},
    {"GetMnuHome", &LibMnuHome, LibraryText},
    {"GetMnuLeft", &LibMnuLeft, LibraryText},
    {"GetMnuUp", &LibMnuUp, LibraryText},
    {"GetMnuRight", &LibMnuRight, LibraryText},
    {"GetMnuDown", &LibMnuDown, LibraryText},
    {"GetMnuIns", &LibMnuIns, LibraryText},
    {"GetMnuDel", &LibMnuDel, LibraryText},
    {"GetMnuShift", &LibMnuShift, LibraryText},
    {"GetMnuCtrl", &LibMnuCtrl, LibraryText},
    {"GetMnuAlt", &LibMnuAlt, LibraryText},
    {"GetOeAll", &OeAll, LibraryText},
    {"GetOeMsgErrorOpening", &LibOeMsgErrorOpening, LibraryText},
    {"GetOeMsgErrorSaving", &LibOeMsgErrorSaving, LibraryText},
    {"GetFltIconFile", &LibFltIconFile, LibraryText},
    {"GetShpMsgStreamError", &LibShpMsgStreamError, LibraryText},
};

// The built-in value of the all-images filter name, the one library text that
// controls/LibLang does not keep.
const char* const OeAllBuiltIn = "Toutes les images";

// Finds the built-in value of a library text by the address of its variable and not by its
// contents, since contents change when another language is written and two texts may be equal.
// OeAll is answered first, from the constant kept here, because the library list does not have it.
const char* LibBuiltIn(const QString* Text) {
  if (Text == &OeAll) return OeAllBuiltIn;
  // A walk through the whole list for each call is cheap enough here, because StoreTexts asks once
  // for each library row and keeps the answers.
  for (const TLibText& T : LibTexts())
    if (T.Text == Text) return T.BuiltIn;
  // A variable that the library list does not know gives null. In the finished table this looks
  // the same as an own text without a built-in value, so a library row added without its entry in
  // LibTexts shows up only as a missing default.
  return nullptr;
}

// Gives each own text its built-in value, or makes it a null QString when the row has none, so
// nothing of an earlier language remains. It runs first while OwnTextsReady is initialised, when
// variables of other units may not be constructed yet. Skipping the library rows keeps it to
// strings defined above in this unit, and that makes the early call possible.
void ResetOwnTexts() {
  // The mark is recognised by comparing pointers, not characters: a row is a library row only when
  // its BuiltIn is the address of LibraryText itself. A row written with a separate empty literal
  // would count as an own text and be overwritten here. The built-in bytes are UTF-8, so "Prêt"
  // takes five bytes and becomes four characters.
  for (const TStoreText& T : Texts)
    if (T.BuiltIn != LibraryText) *T.Text = T.BuiltIn ? QString::fromUtf8(T.BuiltIn) : QString();
}

// The own texts hold their built-in values from the start.
const bool OwnTextsReady = (ResetOwnTexts(), true);

}  // namespace

// Returns the complete table in the order of the rows, with the LibraryText marks replaced by real
// built-in values. Callers never see the mark and can take a null BuiltIn to mean that there is no
// default. The rows hold pointers to the variables, not copies of the texts, so the table stays
// right when a text changes.
const std::vector<TStoreText>& StoreTexts() {
  // The lambda runs once, on the first call; C++ makes other threads wait until a function's
  // static is initialised. Building it then, and not with the statics of the unit, puts off asking
  // the library for its list until somebody needs the table.
  static const std::vector<TStoreText> Table = [] {
    std::vector<TStoreText> All;
    // The final size is known, as each row of Texts gives exactly one row here, so the vector
    // allocates once.
    All.reserve(std::size(Texts));
    // Own rows are copied unchanged. A library row gets the same name and variable but the value
    // from LibBuiltIn: "GetDlgYes" keeps its pointer to LibDlgYes and takes over the default that
    // the library has for it.
    for (const TStoreText& T : Texts)
      All.push_back(T.BuiltIn == LibraryText ? TStoreText{T.Name, T.Text, LibBuiltIn(T.Text)} : T);
    // The finished vector becomes the static itself, by a move or without any copy, so the rows
    // are not duplicated on the way out.
    return All;
  }();
  // The reference is to a const vector that is not changed after it is built. Row addresses
  // therefore stay valid as long as the static lives, and FindStoreText relies on this when it
  // returns one.
  return Table;
}

// Looks through the rows in order and compares full names, with case. The name wanted is the one
// in the row, which for library texts is not the variable's: "GetDlgYes" finds the row of
// LibDlgYes, while "LibDlgYes" finds nothing. Name has to point at a terminated string, because
// strcmp reads it without a check for null. The returned row belongs to the table and must not be
// deleted.
const TStoreText* FindStoreText(const char* Name) {
  // The loop variable has to be a reference. With a copy, the address returned below would be that
  // of a local object that ends with the loop step, not that of a row in the table.
  for (const TStoreText& T : StoreTexts())
    if (std::strcmp(T.Name, Name) == 0) return &T;
  // An unknown name is a normal result and not an error, and an empty name ends here too, since no
  // row has one. Callers have to test for null before they use the row's Text or BuiltIn.
  return nullptr;
}

// Brings the whole store back to the built-in values, so a text that a newly loaded language does
// not supply falls back to its default and does not keep the words of the previous one. It has to
// run before new texts are written; run afterwards, it would wipe them. The strings are replaced
// in place, so pointers to the variables stay valid, but captions already copied to controls do
// not change by themselves.
void ResetTextStore() {
  ResetOwnTexts();
  // ResetOwnTexts passes over the library rows, so the library has to restore its variables
  // itself. Without this call the dialog and key names would stay in the old language while the
  // rest went back to French.
  ResetLibTexts();
  // The last gap: the row of OeAll has the library mark, so the first step skips it, and the
  // library does not keep its default. The same constant serves LibBuiltIn, which keeps the value
  // set here equal to the one shown in the table.
  OeAll = QString::fromUtf8(OeAllBuiltIn);
}

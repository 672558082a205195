/*
 * Builds the dockable tool palette and joins it to the main window in both directions. The tools
 * reach the window through TMainToolHost, which passes their requests to the active image, the
 * selection and the menu; the window reaches the tools through TPalettePart, which passes its
 * calls to OutilsForm, the stroke engine and the cursor code. InstallToolsPalette must run before
 * CreateToolsPalette, since it gives the part its window, and RemoveToolsPalette takes everything
 * down. GDock and OutilsForm are shared state, null while there is no palette, and GPlacing tells
 * the program's own moves of the dock from the user's.
 */
#include "shell/MainTools.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <memory>

#include "commands/CommandRunner.h"
#include "commands/LayerPlaceCommands.h"
#include "controls/SelectionCommands.h"
#include "pixel/RectUtils.h"
#include "view/SelectionControl.h"

#include "document/MyGraphic.h"
#include "extensions/DerivedTexts.h"
#include "extensions/LoadDLLTranslation.h"
#include "texts/TextStore.h"
#include "files/Pattern.h"
#include "pixel/Mask24.h"
#include "platform/Exceptions.h"
#include "platform/IniFiles.h"
#include "shell/ImgCursor.h"
#include "shell/ImgForm.h"
#include "shell/LayerCommands.h"
#include "shell/Main.h"
#include "document/SelectionMask.h"
#include "shell/Popups.h"
#include "shell/SelectionMenu.h"
#include "shell/ShellParts.h"
#include "shell/ToolRows.h"
#include "tools/Outils.h"
#include "tools/StrokeEngine.h"
#include "tools/ToolHost.h"
#include "view/MyImageLayeredView.h"

namespace {

// Several methods share their name with a free function. The leading :: picks the free function;
// without it the name would mean the method itself.
class TMainToolHost : public TToolHost {
 public:
  explicit TMainToolHost(TMainForm* Main) : FMain(Main) {}

  void LockSelectionAnimation(bool Lock) override {
    if (ActiveImageForm() && ActiveImageForm()->Sel) ActiveImageForm()->Sel->LockAnimation(Lock);
  }

  // Compares pointers, not contents. The result is null when no open window shows the image, so
  // callers have to check it.
  TMyImageLayeredView* ViewOfImage(const TMyImageLayered* Image) const override {
    for (TNewImgForm* F : ImageWindowList)
      if (F->Image() == Image) return F->View;
    return nullptr;
  }
  int LayerIndexOfBitmap(const TBitmap* Bitmap) const override { return ::LayerIndexOfBitmap(Bitmap); }
  bool DialogueFormOpen() const override { return FMain->DialogueForm() != nullptr; }
  bool PipetteAwaited() const override { return FMain->PipetteForm() != nullptr; }
  bool SelectionSmoothing() const override { return !SelectionNoSmoothing(); }
  QString BrushDir() const override { return FMain->BrushDir; }
  QString NozzleDir() const override { return FMain->NozzleDir; }
  // Shape is brought into the enum's range before the cast: -1 becomes 0, and a number beyond
  // ssPolygon becomes ssPolygon.
  void ChangerForme(int Shape, bool MultiLine, int Mode) override {
    ::ChangerForme(FMain, static_cast<TMyShape>(std::clamp(Shape, 0, static_cast<int>(TMyShape::ssPolygon))),
                   MultiLine, Mode);
  }
  void MajSelEtCurseur() override {
    // The view's mouse mode and popups, then the cursor, follow the tool.
    ::VerifierSelModeEtPopup(FMain);
    if (ActiveImageForm()) MajCurseur(FMain, ActiveImageForm());
  }
  // The layer tool outlines the current layer when the preferences ask for it.
  void DrawLayerBounds(bool LayerTool) override { SetDrawLayerBoundsAll(LayerTool && MainSettings.LayerBounds); }
  void FocusImage() override {
    if (ActiveImageForm()) ActiveImageForm()->View->setFocus();
  }
  void PrepareLayerOptionsUndo() override {
    TCommandRunner Run;
    ::PrepareLayerOptionsUndo(Run);
  }
  int CombineSelMode() const override { return ::CombineSelMode; }
  void EndCombineSelMode() override { ::EndCombineSelMode(FMain); }
  // An empty rectangle comes back when there is no image, no mask, or no usable current selection
  // to intersect with. In the last two cases the old frame has already been hidden.
  TRect MaskToSelection(const TBitmap* Mask, int Mode) override {
    if (!FMain->UneImage()) return TRect();
    // The selection the frame shows is read before the frame hides.
    TSelMaskTarget T = ActiveSelMaskTarget(FMain);
    FMain->MasquerSelection();
    if (!Mask) return TRect();
    if (Mode != 3) return ::MaskToSelection(T, Mask, Mode);
    // Intersect: kept where both the current selection and the mask select.
    std::unique_ptr<TBitmap> Both = WholeLayerSelectionMask(T, T.Invert, false);
    // The two masks are combined pixel by pixel from 0,0, so they must have the same size.
    if (!Both || Both->Width() != Mask->Width() || Both->Height() != Mask->Height()) return TRect();
    // Both holds the result afterwards and goes on with mode 0, since the combining with the
    // current selection is already done.
    MaskMax24(Mask, Both.get(), 0, 0, TRect(0, 0, Both->Width(), Both->Height()));
    return ::MaskToSelection(T, Both.get(), 0);
  }
  TRect InvertSelectionShape() override {
    if (!FMain->UneImage()) return TRect();
    // As in MaskToSelection, the target is taken before the frame is hidden.
    TSelMaskTarget T = ActiveSelMaskTarget(FMain);
    FMain->MasquerSelection();
    return ::InvertSelectionShape(T);
  }
  void AfficherSelection() override { ::AfficherSelection(FMain); }
  void RunMenuCommand(const char* Item) override {
    // Runs the command as a click on the menu would; a name without a menu item is ignored.
    if (QAction* A = FMain->MenuItem(Item)) A->trigger();
  }
  // The rectangle for the ratio is computed within the image's bounds and then centred. The old
  // frame is hidden before shape, inversion and rectangle change, and shown again only when all of
  // them agree.
  void AfficherSelRatio(double Ratio) override {
    TSelectionControl* S = FMain->Sel();
    const TBitmap* B = FMain->LeFond();
    if (!S || !B) return;
    const TRect Image(0, 0, B->Width(), B->Height());
    TRect R = CalcRatioSelRect(Ratio, Image, Image.Width(), Image.Height());
    AlignRectInRect(R, Image, TPosition::poCenter);
    FMain->MasquerSelection();
    ::ChangerForme(FMain, TMyShape::ssRect, false, 1);
    S->SetInvert(false);
    S->SetBmpSelRect(R);
    S->AspectRatio = true;
    ::AfficherSelection(FMain);
  }
  void ToggleSelInvert() override {
    if (TSelectionControl* S = FMain->Sel()) S->SetInvert(!S->Invert());
  }
  void ShowDefaultSelection() override {
    TSelectionControl* S = FMain->Sel();
    const TRect R = SelectionCommands() ? SelectionCommands()->SelectionDefaut() : TRect();
    // Without a default rectangle the current selection stays as it is.
    if (!S || R.IsEmpty()) return;
    S->SetBmpSelRect(R);
    ::AfficherSelection(FMain);
  }

 private:
  // Not owned: the window has to outlive the host, which uses this pointer without a test.
  TMainForm* FMain;
};

// Owned here, while the tools hold only the plain pointer given to SetToolHost; that pointer has
// to be cleared before the host is destroyed.
std::unique_ptr<TMainToolHost> GHost;
QDockWidget* GDock = nullptr;

// The dock's own close button (or the window manager's, floating) hides the palette as
// View > "Palette d'outils" does: the item's tick and the stored setting follow.
class TDockCloseWatch : public QObject {
 public:
  TDockCloseWatch(TMainForm* Main, QObject* Parent) : QObject(Parent), FMain(Main) {}
  // Only watches: returning false lets the dock handle each event itself.
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Watched != GDock) return false;
    // A hide() by the program sends Hide but no Close, so HideToolsPalette does not change the
    // stored setting through here.
    if (Event->type() == QEvent::Close) FMain->ToolsPaletteClosed();
    // Shown, hidden or resized within the main window's layout: the toolbar rows find
    // their place once that layout is done.
    if (Event->type() == QEvent::Show || Event->type() == QEvent::Hide || Event->type() == QEvent::Resize)
      QTimer::singleShot(0, FMain, [M = FMain] { PlaceToolRows(M); });
    return false;
  }

 private:
  TMainForm* FMain;
};

// The palette is being placed by the program, not moved by the user.
bool GPlacing = false;

// Value 0 floats the palette, 1 docks it left and other values dock it right. The early return
// breaks a loop: moving the dock emits signals whose handler sets the alignment, which leads back
// here.
void ApplyAlignment(TMainForm* Main, int Value) {
  if (!GDock || GPlacing) return;
  // The flag returns to its former value on every way out, an exception included.
  const QScopedValueRollback<bool> Placing(GPlacing, true);
  if (Value == 0) {
    GDock->setFloating(true);
    // A tool window of the content's height (at most the screen's less 100), as wide as
    // the content needs at that height.
    const int H = OutilsForm->VHeight();
    // The width depends on the height, so the height is settled first.
    const int W = OutilsForm->WidthNeeded(H);
    QWidget* Client = GDock->widget();
    // The dock's own border and title are added to the content's size: with W 200, a dock 210 wide
    // and a client 204 wide, the new width is 206.
    GDock->resize(W + GDock->width() - Client->width(), H + GDock->height() - Client->height());
  } else {
    GDock->setFloating(false);
    Main->addDockWidget(Value == 1 ? Qt::LeftDockWidgetArea : Qt::RightDockWidgetArea, GDock);
  }
}

// The side the user left the palette on (0 floating, 1 left, 2 right): the next start
// places it there. Written at once, as the preferences write it.
void RememberToolsAlignment(TMainForm* Main, int Value) {
  // One move can raise two dock signals; the second finds the value already stored and writes
  // nothing.
  if (Value == MainSettings.ToolsAlignment) return;
  MainSettings.ToolsAlignment = Value;
  // A fresh record carrying only this value. Together with the filter below it keeps other live
  // settings that were changed but not saved out of the file.
  TMainSettings S;
  S.ToolsAlignment = Value;
  try {
    TIniFile Ini(StartupContext.IniFileName);
    // The lambda captures nothing, because WriteMainSettings takes a plain function pointer.
    // qstrcmp compares the letters of the key, not the addresses.
    WriteMainSettings(Ini, S, [](const TSettingKey& Key, const TMainSettings&) {
      return qstrcmp(Key.Key, "ToolsAlignment") == 0;
    });
    // Inside the try, so that a failure while saving is reported and does not reach the dock's
    // signal handler. The live record keeps the new side either way.
    Ini.UpdateFile();
  } catch (const EStreamError& E) {
    Main->ReportSettingsSaveFailure(E.Cause());
  } catch (const std::exception&) {
    Main->ReportSettingsSaveFailure(QString());
  }
}

// A language text as a caption: without a trailing ":" and outer blanks.
QString Caption(const QString& Text) {
  // Blanks are trimmed twice because one may stand before the colon: "Rayon : " becomes "Rayon :",
  // then "Rayon ", then "Rayon".
  QString T = Text.trimmed();
  while (T.endsWith(u':')) T.chop(1);
  return T.trimmed();
}

// The palette's captions from the loaded language pack: the title, the labels, boxes and
// radio buttons of the option pages and the drawing, retouch, artistic and blend-mode
// lists. A text the pack leaves empty keeps the built-in caption.
void TranslatePaletteCaptions() {
  TOutilsForm* P = OutilsForm;
  // Finds the control by its object name. A name that matches nothing, or a control that is
  // neither a label nor a button, is passed over silently.
  auto Set = [P](const char* Name, const QString& Text) {
    if (Text.isEmpty()) return;
    QObject* O = P->findChild<QObject*>(QString::fromLatin1(Name));
    if (auto* L = qobject_cast<QLabel*>(O))
      L->setText(Text);
    else if (auto* B = qobject_cast<QAbstractButton*>(O))
      B->setText(Text);
  };
  // Texts are matched to entries by position, so each list below must follow the order of its
  // combo box. Surplus texts or entries are ignored, and a blank text leaves its entry unchanged.
  auto Items = [P](const char* Combo, const std::vector<QString>& Texts) {
    auto* C = P->findChild<QComboBox*>(QString::fromLatin1(Combo));
    if (!C) return;
    for (int i = 0; i < C->count() && i < static_cast<int>(Texts.size()); ++i)
      if (!Texts[size_t(i)].trimmed().isEmpty()) C->setItemText(i, Texts[size_t(i)]);
  };
  const QString Tools = Caption(GetTrMnuTools);
  if (!Tools.isEmpty()) {
    P->setWindowTitle(Tools);
    if (GDock) GDock->setWindowTitle(Tools);
  }
  for (const char* N : {"LblTBDessin", "LblTBDessin2", "LblTBGoutte", "LblTBPressionAero", "LblTBTampon", "LblTBDoigt",
                        "LblTBRetouche", "LblTBDeform", "LblTBArt", "LblTBNozzle"})
    Set(N, Caption(GetTrLblPressure));
  for (const char* N : {"LblSERBrush", "LblSERGoutte", "LblSERAero", "LblSERTampon", "LblSERDoigt", "LblSERRetouche",
                        "LblSERDeform", "LblSERArt"})
    Set(N, Caption(GetTrLblRadius));
  for (const char* N : {"LblTBBrushStep2", "LblTBBrushStep", "LblTBBrushStep3", "LblTBNozStep"})
    Set(N, Caption(GetTrLblStep));
  for (const char* N : {"LblSELineOpacite", "LblSEFillOpacite", "Label15"}) Set(N, Caption(GetTrLblOpacity));
  for (const char* N : {"LblSEFillTolerance", "LblEdiMagicTolerance"}) Set(N, Caption(GetTrLblTolerance));
  // Tested here because the added " (%)" would make even a missing text non-empty and defeat the
  // test in Set.
  if (!Caption(GetTrLblScale).isEmpty())
    for (const char* N : {"LblSEBrushTaille", "LblSENozTaille"}) Set(N, Caption(GetTrLblScale) + QStringLiteral(" (%)"));
  // One text may serve several controls: GetTrLblSmooth names both CBLisserLigne and
  // CBLisserGomme.
  const std::pair<const char*, const QString*> Texts[] = {
      {"LblSELineWidth", &GetTrLblWidth},      {"LblTBDispersionAero", &GetTrLblDispersion},
      {"Label20", &GetTrLblMergeMode},         {"Label6", &GetTrLblWeb},
      {"CBContour", &GetTrLblStroke},          {"CBRemplir", &GetTrLblFill},
      {"CBLisserLigne", &GetTrLblSmooth},      {"CBMotifRemplir", &GetTrLblPattern},
      {"CBFade", &GetTrLblFade},               {"CBAeroGrad", &GetTrLblRainbow},
      {"CBTamponFixe", &GetTrLblFixed},        {"CBTamponMotif", &GetTrLblPattern},
      {"CBTamponPrecis", &GetTrLblPrecise},    {"CBTamponDiffuse", &GetTrLblDiffusion},
      {"CBMagicCouleur", &GetTrLblColor},      {"CBVisible", &GetTrLblVisible},
      {"CBLocked", &GetTrLblLocked},           {"CBLisserGomme", &GetTrLblSmooth},
      {"CBInvertGomme", &GetTrMnuSelInvert},   {"RBScrollFluide", &GetTrLblPrecise},
      {"RBScrollMoyen", &GetTrLblMedium},      {"RBScrollSacade", &GetTrLblFast},
      {"RBHoriz", &GetTrLblHorz},              {"RBVerti", &GetTrLblVert},
      {"RBDeform1", &GetTrMnuTwirl},           {"RBDeform2", &GetTrLblZoom},
      {"RBDeform3", &GetTrMnuSelExpand},       {"RBDeform4", &GetTrMnuSelContract}};
  for (const auto& [Name, Text] : Texts) Set(Name, Caption(*Text));
  // The pipette page names the channels with the pack's letters.
  if (!GetTrLblRed.isEmpty() && !GetTrLblGreen.isEmpty() && !GetTrLblBlue.isEmpty()) {
    // Replaced only when the pack has all three, so that translated and built-in letters never
    // mix.
    P->ChannelLetters = {Caption(GetTrLblRed), Caption(GetTrLblGreen), Caption(GetTrLblBlue)};
    // The current colour is set again, unchanged, so that the page shows it with the new letters.
    P->SetColor(P->GetColor(false), false);
  }
  const QString Colour = Caption(GetTrMnuColor);
  Items("EdiDessinMode", {Colour, Caption(GetTrLblRainbow), Caption(GetTrLblPastel), Caption(GetTrMnuCharcoal),
                          Caption(GetTrLbl3D)});
  // The label repeats the chosen entry, so it is read after Items has renamed the list.
  if (auto* Mode = P->findChild<QComboBox*>(QStringLiteral("EdiDessinMode")))
    Set("LblBrushMode", Mode->currentText());
  // An empty word stays empty, so that Items keeps the built-in entry instead of showing a bare
  // sign. "Gamma" with Plus gives "(+) Gamma".
  auto Pair = [](const QString& Word, bool Plus) {
    return Word.isEmpty() ? QString() : (Plus ? QStringLiteral("(+) ") : QStringLiteral("(-) ")) + Word;
  };
  const QString Gamma = Caption(GetTrLblGamma), Sharp = Caption(GetTrMnuSharpen);
  Items("EdiRetouche", {Pair(Gamma, false), Pair(Gamma, true), Pair(Colour, false), Pair(Colour, true),
                        Pair(Sharp, false), Pair(Sharp, true), Caption(GetTrLblRedEye), Caption(GetTrLblMagicErase)});
  const QString Hue = DerivedHueLabel, Saturation = DerivedSaturationLabel;
  Items("EdiArtMode", {Caption(GetTrMnuPointillize), Caption(GetTrMnuSpray), Caption(GetTrMnuSmudgeStick),
                       Caption(GetTrMnuOilBase), Caption(GetTrMnuPaletteKnife), Caption(GetTrMnuWatercolor),
                       Caption(GetTrMnuPastels), Caption(GetTrMnuGlass), Hue, Caption(GetTrMnuGrayscale),
                       Caption(GetTrMnuSepia), Caption(GetTrMnuDuotone)});
  // The blend modes by the mode number each entry carries.
  if (auto* Modes = P->findChild<QComboBox*>(QStringLiteral("EdiLayerMode"))) {
    // Matched through the item data and not by position, so the list may be reordered without
    // touching this table. A number that no entry carries is skipped, because findData then
    // returns -1.
    const std::pair<int, const QString*> Names[] = {
        {0, &GetTrLblMergeNormal},      {1, &GetTrLblDiffusion},     {6, &GetTrLblMergeMultiply},
        {14, &GetTrLblDarken},          {24, &GetTrLblMergeGDarken}, {4, &GetTrLblMergeScreen},
        {13, &GetTrLblLighten},         {21, &GetTrLblMergeAddition}, {23, &GetTrLblMergeGLighten},
        {16, &GetTrLblMergeOverlay},    {15, &GetTrLblMergeSLight},  {17, &GetTrLblMergeHLight},
        {25, &GetTrLblMergeGHLight},    {12, &GetTrLblDivide},       {22, &GetTrLblMergeSubstract},
        {5, &GetTrLblMergeDifference},  {19, &GetTrLblMergeGExtract}, {20, &GetTrLblMergeGMerge},
        {10, &GetTrLblMergeLuminosity}, {11, &GetTrMnuColor}};
    auto SetMode = [Modes](int Mode, const QString& Text) {
      const int I = Modes->findData(Mode);
      if (I >= 0 && !Text.isEmpty()) Modes->setItemText(I, Text);
    };
    for (const auto& [Mode, Text] : Names) SetMode(Mode, Caption(*Text));
    // Hue and saturation come from the derived texts and not from a text of the pack, hence their
    // own calls outside the table.
    SetMode(8, Hue);
    SetMode(9, Saturation);
  }
  // Relies on the reset entry being the first action of this popup menu; an entry put before it
  // would receive the caption instead.
  if (P->PopFileBrush && !P->PopFileBrush->actions().isEmpty() && !GetTrBtnReset.isEmpty())
    P->PopFileBrush->actions().first()->setText(Caption(GetTrBtnReset));
}

// The hints of the tool buttons from the language texts (with a pack loaded), and of the
// option buttons from the main window's menu captions.
void TranslateToolPalette(TMainForm* Main) {
  // Without a pack the palette keeps its built-in captions and tool hints, while the option
  // buttons still take theirs from the menu below.
  if (LanguageLoaded) TranslatePaletteCaptions();
  auto Hint = [](const char* Button, const QString& Text) {
    if (auto* B = OutilsForm->findChild<QToolButton*>(QString::fromLatin1(Button))) B->setToolTip(Text);
  };
  if (LanguageLoaded) {
    const std::pair<const char*, const QString*> Tools[] = {
        {"BtnSel", &GetTrHntSelTool},          {"BtnPipette", &GetTrHntPipetteTool},
        {"BtnScroll", &GetTrHntScrollTool},    {"BtnLigne", &GetTrHntLineTool},
        {"BtnRemplir", &GetTrHntFillTool},     {"BtnAero", &GetTrHntSprayTool},
        {"BtnPinceau1", &GetTrHntPaintbrushTool}, {"BtnPinceau2", &GetTrHntPaintbrush2Tool},
        {"BtnGoutte", &GetTrHntBlurTool},      {"BtnTampon", &GetTrHntCloneStampTool},
        {"BtnMagic", &GetTrHntWandTool},       {"BtnDoigt", &GetTrHntFingerTool},
        {"BtnLayer", &GetTrHntLayerTool},      {"BtnGomme", &GetTrHntEraseTool},
        {"BtnRetouche", &GetTrHntRetouchTool}, {"BtnDeform", &GetTrHntDeformTool},
        {"BtnArt", &GetTrHntArtTool},          {"BtnNozzle", &GetTrHntNozzlesTool}};
    for (const auto& [Button, Text] : Tools) Hint(Button, *Text);
  }
  auto Menu = [Main](const char* Item) {
    const auto* A = Main->findChild<QAction*>(QString::fromLatin1(Item));
    // An item that is not found gives an empty text, which clears the button's hint.
    return A ? TMainServices::TitreMenu(A) : QString();
  };
  const std::pair<const char*, const char*> Options[] = {
      {"TB0", "MenuSelRect"},          {"TB1", "MenuSelEllipse"},       {"TB2", "MenuSelRoundRect"},
      {"TB3", "MenuSelLosange"},       {"TB4", "MenuSelTriangle1"},     {"TB10", "MenuSelTriangle3"},
      {"TB6", "MenuSelPolygone"},      {"TB7", "MenuSelCharger"},       {"TB8", "MenuSelAdapter0"},
      {"TB9", "MenuSelAdapter2"},      {"TB11", "MenuSelAdapter3"},     {"TB12", "MenuSelInverser"},
      {"TB13", "MenuSelCentre"},       {"TB14", "MenuSelParams"},       {"TBSymHorz", "MenuImageSymVerti"},
      {"TBSymVert", "MenuImageSymHoriz"}, {"TBBrushOpen", "MenuFichierOuvrir"},
      {"TBSymHorzPattern1", "MenuImageSymVerti"}, {"TBSymVertPattern1", "MenuImageSymHoriz"},
      {"TBOpenPattern1", "MenuFichierOuvrir"},    {"TBSymHorzPattern2", "MenuImageSymVerti"},
      {"TBSymVertPattern2", "MenuImageSymHoriz"}, {"TBOpenPattern2", "MenuFichierOuvrir"}};
  for (const auto& [Button, Item] : Options) Hint(Button, Menu(Item));
  // The lasso button takes its hint straight from the texts and not through a menu item.
  Hint("TB5", GetTrMnuSelLasso);
  // The keys that choose the tools and the selection shapes, in brackets after the hints.
  const std::pair<const char*, const char*> Keys[] = {
      {"BtnSel", "A..J"}, {"BtnPipette", "K"}, {"BtnScroll", "U"},  {"BtnLigne", "M"},   {"BtnRemplir", "N"},
      {"BtnAero", "O"},   {"BtnPinceau1", "P"}, {"BtnPinceau2", "Q"}, {"BtnGoutte", "R"}, {"BtnTampon", "T"},
      {"BtnMagic", "L"},  {"BtnDoigt", "S"},   {"BtnLayer", "W"},   {"BtnGomme", "V"},   {"BtnRetouche", "X"},
      {"BtnDeform", "Y"}, {"BtnArt", "Z"},     {"BtnNozzle", "0"},  {"TB0", "A"},        {"TB1", "B"},
      {"TB2", "C"},       {"TB3", "D"},        {"TB4", "E"},        {"TB10", "F"},       {"TB5", "I"},
      {"TB6", "J"}};
  // The key is appended to the hint already there, so this has to come last: "Ligne" on BtnLigne
  // becomes "Ligne [M]". It expects a fresh palette, since without a pack a second run would
  // append the key to a tool's hint again.
  for (const auto& [Button, Key] : Keys)
    if (auto* B = OutilsForm->findChild<QToolButton*>(QString::fromLatin1(Button)))
      B->setToolTip(B->toolTip() + QStringLiteral(" [%1]").arg(QLatin1String(Key)));
}

// The palette as the main window's tools part.
class TPalettePart : public IToolsPalettePart {
 public:
  // Set by InstallToolsPalette; CreateToolsPalette needs it for the dock's parent and its
  // connections.
  TMainForm* Main = nullptr;
  void CreateToolsPalette() override {
    // A second call keeps the existing palette.
    if (OutilsForm) return;
    GDock = new QDockWidget(QStringLiteral("Outils"), Main);
    // QMainWindow identifies its docks by object name when it saves and restores their layout.
    GDock->setObjectName(QStringLiteral("ToolsDock"));
    // The palette scrolls when the window is lower than its content.
    auto* Scroll = new QScrollArea(GDock);
    Scroll->setObjectName(QStringLiteral("_ToolsScroll"));
    Scroll->setWidgetResizable(true);
    Scroll->setFrameShape(QFrame::NoFrame);
    Scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    OutilsForm = new TOutilsForm(Scroll);
    // Makes the form an ordinary child widget, so that it sits inside the scroll area and not in a
    // window of its own.
    OutilsForm->setWindowFlags(Qt::Widget);
    Scroll->setWidget(OutilsForm);
    GDock->setWidget(Scroll);
    Main->addDockWidget(Qt::RightDockWidgetArea, GDock);
    // Stays hidden until ShowToolsPalette is called.
    GDock->hide();
    // The watcher is a child of the dock and is deleted with it.
    GDock->installEventFilter(new TDockCloseWatch(Main, GDock));
    // The main window's own list of its docks toggles the palette as the View item does.
    TMainForm* Owner = Main;
    // The signal is triggered and not toggled, so it follows a user's choice and not a show or
    // hide by the program. The comparison avoids switching a palette that already has the wanted
    // state.
    QObject::connect(GDock->toggleViewAction(), &QAction::triggered, Main, [Owner](bool On) {
      if (On != MainSettings.ToolsPalette) Owner->MenuAffichageOutilsClick();
    });
    TranslateToolPalette(Main);
    // Docked right as made.
    OutilsForm->SetAlignment(2);
    TMainForm* M = Main;
    // Connected after the first SetAlignment, so that call moves nothing; the next one, with the
    // stored value, goes through ApplyAlignment.
    OutilsForm->OnAlignment = [M](int Value) { ApplyAlignment(M, Value); };
    // Docked or floating as the settings say.
    OutilsForm->SetAlignment(MainSettings.ToolsAlignment);
    // Moved by the user to the other side or out of the window: remembered for the next
    // start.
    auto Moved = [M] {
      if (!GDock || !OutilsForm || GPlacing) return;
      // Floating is tested first, since a floating dock still has an area. Any area other than the
      // left counts as right.
      const int Value = GDock->isFloating() ? 0 : M->dockWidgetArea(GDock) == Qt::LeftDockWidgetArea ? 1 : 2;
      // The palette is where it should be already: only its alignment follows.
      const QScopedValueRollback<bool> Placing(GPlacing, true);
      // With GPlacing set, the OnAlignment handler returns at once and the dock is not moved a
      // second time.
      OutilsForm->SetAlignment(Value);
      RememberToolsAlignment(M, Value);
    };
    QObject::connect(GDock, &QDockWidget::topLevelChanged, Main, Moved);
    // Put off to the next turn of the event loop, so that the toolbar rows are placed after the
    // dock's layout has settled.
    QObject::connect(GDock, &QDockWidget::topLevelChanged, Main, [M] { QTimer::singleShot(0, M, [M] { PlaceToolRows(M); }); });
    // topLevelChanged reports only floating and docking; a move from one side to the other comes
    // through this signal.
    QObject::connect(GDock, &QDockWidget::dockLocationChanged, Main, Moved);
  }
  void ShowToolsPalette() override {
    if (!GDock) return;
    GDock->show();
    OutilsForm->show();
    // A palette made floating while hidden becomes a tool window when first shown.
    if (OutilsForm->Alignment() == 0 && !GDock->isFloating()) ApplyAlignment(Main, 0);
  }
  void HideToolsPalette() override {
    if (GDock) GDock->hide();
  }
  void EnablePalettes(bool Enabled) override {
    if (GDock) GDock->setEnabled(Enabled);
  }
  // Without a palette this and the other yes-or-no questions answer false.
  bool PaletteEditFocused() override { return OutilsForm && OutilsForm->IsEditing(false); }
  bool ValidateEditControls() override { return OutilsForm && OutilsForm->ValidateEditControls(); }
  void UpdateToolButtons() override {
    if (OutilsForm) OutilsForm->MajBoutons();
  }
  void SelectTool(int Tool) override {
    if (OutilsForm) OutilsForm->SetTool(Tool);
  }
  bool LayerToolSelected() override { return OutilsForm && OutilsForm->IsLayerTool(); }
  TColor PaletteColor(bool Back) override {
    // Before the palette exists the colours are black in front and white behind.
    return OutilsForm ? OutilsForm->GetColor(Back) : (Back ? clWhite : clBlack);
  }
  // Goes to the shared stroke engine and not to the form, so it needs no palette.
  void MoveCloneSource(int DX, int DY) override { Strokes().OffsetTampon(DX, DY, true); }
  void MajCurseurImage() override {
    if (ActiveImageForm()) MajCurseur(Main, ActiveImageForm());
  }
  void HideBrushCursor() override { ::HideBrushCursor(); }
  void VerifierSelModeEtPopup() override { ::VerifierSelModeEtPopup(Main); }
  void EndCombineSelMode() override { ::EndCombineSelMode(Main); }
  void ToolMouse(TNewImgForm* Doc, int Stage, Qt::MouseButton Button, Qt::KeyboardModifiers Shift,
                 TPoint Client) override {
    // While the palette is hidden the mouse does not reach the tools, so nothing is drawn on the
    // image.
    if (!OutilsForm || !Doc || !OutilsForm->isVisible()) return;
    OutilsForm->ImageMouse(Doc->View, Stage, Button, Shift, Client);
  }
  bool LineToolSelected() override { return OutilsForm && OutilsForm->IsLineTool(); }
  void TracerLigne(TNewImgForm* Doc, const TRect& R) override {
    if (OutilsForm && Doc) OutilsForm->TracerLigne(Doc->View, R);
  }
  bool FillContourTool() override { return OutilsForm && OutilsForm->IsFillContourTool(); }
  void DessinSelAuto() override {
    if (OutilsForm) OutilsForm->DessinSelAuto();
  }
  // The result tells whether a palette was there to take the request, not what the inversion did.
  bool InverserBaguetteMagique() override {
    if (!OutilsForm) return false;
    OutilsForm->InverserBaguetteMagique();
    return true;
  }
};

}  // namespace

void InstallToolsPalette(TMainForm* Main) {
  // The palette takes a new alignment, and the image cursor a new size, from the
  // preferences at once.
  static QPointer<TMainForm> Following;
  // Installing again for the same window must not connect twice, or each change would be handled
  // twice. The QPointer becomes null when its window is destroyed, so a new window at the same
  // address is connected again.
  if (Following != Main) {
    Following = Main;
    QObject::connect(Main, &TMainForm::PreferencesChanged, Main, [Main](const TMainSettings& Old, const TMainSettings& New) {
      // The connection outlives RemoveToolsPalette, so the form is tested at each change.
      if (OutilsForm && Old.ToolsAlignment != New.ToolsAlignment) OutilsForm->SetAlignment(New.ToolsAlignment);
      if (Old.CursorEx != New.CursorEx) ShellPart<IToolsPalettePart>().MajCurseurImage();
    });
  }
  GHost = std::make_unique<TMainToolHost>(Main);
  SetToolHost(GHost.get());
  // Static because the shell keeps only its address; a later install reuses the object with a new
  // Main.
  static TPalettePart Part;
  Part.Main = Main;
  InstallShellPart<IToolsPalettePart>(&Part);
  // A purged pattern leaves no "Motif" box ticked: no tool goes on using a pattern that is
  // gone.
  PatternCleared = [] {
    if (!OutilsForm) return;
    for (const char* Name : {"CBMotifRemplir", "CBTamponMotif"})
      if (auto* Box = OutilsForm->findChild<QCheckBox*>(QString::fromLatin1(Name))) {
        // setChecked() does not emit clicked, so the handler of the click is called by hand to
        // bring the tool's state into line with the box.
        Box->setChecked(false);
        OutilsForm->PatternBoxClick(Box);
      }
  };
}

// The order matters: the pattern callback goes first, and a running stroke is ended while the form
// and the host still exist. The form is deleted before the dock that contains it, so that the dock
// does not delete it too and leave OutilsForm dangling. The host goes after both, once the tools
// no longer hold its pointer.
void RemoveToolsPalette() {
  PatternCleared = nullptr;
  Strokes().Abort();
  delete OutilsForm;
  OutilsForm = nullptr;
  delete GDock;
  GDock = nullptr;
  SetToolHost(nullptr);
  GHost.reset();
  InstallShellPart<IToolsPalettePart>(nullptr);
}

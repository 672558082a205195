// The tools palette: the 18 tools with their option pages, the foreground and background
// colours, the colour grid and gradient strips, the brush sets and nozzles, and the
// operations that the document window runs for the mouse on its image. One palette
// serves the whole program (OutilsForm). It reaches the main window through the
// document services (controls/MainServices.h) and the tool host (tools/ToolHost.h).
#pragma once

#include <QPointer>
#include <QString>
#include <Qt>
#include <array>
#include <functional>

#include "controls/DlgMain.h"
#include "platform/Types.h"
#include "tools/BrushSets.h"
#include "tools/StrokeEngine.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QAction;
class QLineEdit;
class QMenu;
class QSlider;
class QStackedWidget;
class QTimer;
class QToolButton;
class TSpinEdit2;
class TMyImageLayeredView;

// Tool numbers of SetTool.
enum : int {
  toolSel = 0, toolPipette = 1, toolMagic = 2, toolLigne = 3, toolRemplir = 4, toolAero = 5, toolPinceau1 = 6,
  toolPinceau2 = 7, toolGoutte = 8, toolDoigt = 9, toolTampon = 10, toolScroll = 11, toolGomme = 12,
  toolLayer = 13, toolRetouche = 14, toolDeform = 15, toolArt = 16, toolNozzle = 17
};
constexpr int ToolCount = 18;
constexpr int OptionPageCount = 17;
// The buttons of the selection tool's bar.
constexpr int SelBarCount = 15;

class TOutilsForm : public TMainDialogForm {
  Q_OBJECT
 public:
  explicit TOutilsForm(QWidget* Parent = nullptr);
  ~TOutilsForm() override;

  // --- Tools.
  void SetTool(int Flag);
  // The number of the tool whose button is down.
  int CurrentTool() const;
  void MajBoutons();
  bool IsDrawing() const;
  // The palette control being edited: a focused spin edit or edit; with All also a
  // focused track bar or a combo box whose list is dropped down (nullptr when none, or the
  // palette is hidden).
  QWidget* FindEditingControl(bool All) const;
  bool IsEditing(bool All) const { return FindEditingControl(All) != nullptr; }
  // Commits the values typed into the palette's edits (an empty spin edit gets its design
  // value back) and gives the focus back; true when one of them had the focus. Nothing
  // when the palette is hidden or the main window takes no keyboard command now.
  bool ValidateEditControls();
  void ResetFocus();
  QToolButton* ToolButton(int Tool) const { return FToolButtons[static_cast<size_t>(Tool)]; }
  QStackedWidget* NbkOptions = nullptr;
  int GommePageIndex = 0;

  // Tool-kind queries. Modifiers are the keys held with the mouse event being routed.
  Qt::KeyboardModifiers Modifiers;
  bool IsDialogueForm() const;
  bool IsSelectTool() const;
  bool IsMagicTool() const;
  bool IsAllSelectTool() const;
  bool IsPipetteTool() const;
  bool IsScrollTool() const;
  bool IsLineTool() const;
  bool IsFillTool() const;
  bool IsGoutteTool() const;
  bool IsAeroTool() const;
  bool IsDoigtTool() const;
  bool IsRetoucheTool() const;
  bool IsLayerTool() const;
  bool IsDeformTool() const;
  bool IsArtTool() const;
  bool IsNozzleTool() const;
  bool IsBrushTool() const;
  bool IsTamponTool() const;
  bool IsTamponTool2() const;
  bool IsTamponToolInit() const;
  bool IsDrawWithCursorTool() const;
  bool IsFillContourTool() const;

  // The document window's mouse on its image (client points of View): 0 down, 1 move
  // with a button held, 2 up.
  void ImageMouse(TMyImageLayeredView* View, int Stage, Qt::MouseButton Button, Qt::KeyboardModifiers Shift,
                  TPoint Client);

  // The painting operations of this palette (client points of the active view).
  void CommencerDessin(TMyImageLayeredView* View, int X, int Y, bool RightButton);
  void DessinerVers(int X, int Y, bool IgnoreDirection);
  void FinDessin(int X, int Y);
  void InitTampon(TMyImageLayeredView* View, int X, int Y);
  void CommencerTampon(TMyImageLayeredView* View, int X, int Y, bool RightButton);
  void DessinerTamponVers(int X, int Y);
  void FinTampon(int X, int Y);
  void CommencerTampon2(TMyImageLayeredView* View, int X, int Y);
  void DessinerTampon2Vers(int X, int Y);
  void FinTampon2(int X, int Y);

  // Flood fill at a client point of View (the fill tool's click): the foreground colour
  // with the left button, the background colour otherwise, or the pattern for "Motif".
  void RemplirZone(TMyImageLayeredView* View, int X, int Y, bool RightButton);

  // The magic wand at a client point of View (left button only): the selection becomes the
  // region around the point (or, with "Couleur", every pixel of similar colour in the
  // layer), combined with the current one as the keys held over the image say.
  void BaguetteMagic(TMyImageLayeredView* View, int X, int Y, bool LeftButton);
  // Replaces a traced selection by its complement (the invert command for selections of
  // that kind); the wand stays the current tool when it was.
  void InverserBaguetteMagique();
  // Outlines ("Contour") and/or fills ("Remplir") the shape just drawn with the selection
  // tool, which the caller has made the selection, in one undo step.
  void DessinSelAuto();

  // Draws the line tool's line between two client points of View, (R.Left, R.Top) to
  // (R.Right, R.Bottom), in one undo step.
  void TracerLigne(TMyImageLayeredView* View, const TRect& R);

  // The move tool: the view follows the mouse in steps of the chosen grid ("Précis" 3,
  // "Moyen" 8, "Saccadé" 16 pixels) from press to release.
  void DebutScroll(TMyImageLayeredView* View, int X, int Y);
  void ScrollVers(int X, int Y);
  void FinScroll(int X, int Y);
  bool Scrolling() const { return FScrolling; }

  // The retouching tools (client points of the active view). A continue or end does
  // nothing while no stroke of the tool runs.
  void CommencerGoutte(TMyImageLayeredView* View, int X, int Y);
  void AppliquerGoutte(int X, int Y);
  void FinGoutte(int X, int Y);
  void CommencerDoigt(TMyImageLayeredView* View, int X, int Y);
  void DoigtVers(int X, int Y);
  void FinDoigt(int X, int Y);
  void CommencerAero(TMyImageLayeredView* View, int X, int Y, bool RightButton);
  void AppliquerAero(int X, int Y);
  void FinAero(int X, int Y);
  void CommencerRetouche(TMyImageLayeredView* View, int X, int Y);
  void AppliquerRetouche(int X, int Y);
  void FinRetouche(int X, int Y);
  void CommencerDeform(TMyImageLayeredView* View, int X, int Y, bool RightButton);
  void AppliquerDeform(int X, int Y);
  void FinDeform(int X, int Y);
  void CommencerArt(TMyImageLayeredView* View, int X, int Y);
  void AppliquerArt(int X, int Y);
  void FinArt(int X, int Y);
  // The nozzle: each dab stamps the next cell of the chosen nozzle image (Ctrl held
  // repeats the previous cell, Shift starts again at the first). No stroke begins
  // without a readable image.
  void CommencerNozzle(TMyImageLayeredView* View, int X, int Y);
  void AppliquerNozzle(int X, int Y);
  void FinNozzle(int X, int Y);

  // The repeat timer of a held button (airbrush, deformation): Operation runs at the
  // cursor after 537 ms, then ever faster down to every 37 ms, while a button is down
  // over the image.
  void StartRepeatTimer(std::function<void(int, int)> Operation);
  void StopRepeatTimer();
  void RepeatTimerTick();
  QTimer* RepeatTimer() const { return FTimer; }
  int RepeatTimerCount() const { return FTimerCount; }
  // Where the repeat timer acts: the cursor in client points of the active view; false
  // when no mouse button is down or the cursor is off the image. The palette installs the
  // real cursor; tests replace it.
  std::function<bool(TPoint&)> RepeatCursor;

  // --- The selection tool's bar: button Index in the bar's order. The shapes set the shape
  // of the next selection drawn; the others load a shape file, give the selection a ratio,
  // invert it, centre it or open the manual parameters (proposing a default selection
  // where there is none to act on).
  void TBSelClick(int Index);
  QToolButton* SelButton(int Index) const { return FSelButtons[static_cast<size_t>(Index)]; }

  // --- The preset menus of the fields: radii, opacities, tolerances and scales. An entry
  // sets its value into the field that opened the menu; entries outside that field's
  // range are not offered.
  QMenu* PopRadius = nullptr;
  QMenu* PopAlpha = nullptr;
  QMenu* PopTolerance = nullptr;
  QMenu* PopTaille = nullptr;

  // --- Colours.
  void SetColor(TColor Value, bool Back);
  // A click on a colour panel: the shared colour dialog opens on the panel's colour and
  // the colour chosen becomes the foreground (or, for the background panel, background).
  void PnlCouleurClick(bool Back);
  TColor GetColor(bool Back) const;
  // The names of red, green and blue on the pipette page ("R = 12").
  std::array<QString, 3> ChannelLetters{QStringLiteral("R"), QStringLiteral("V"), QStringLiteral("B")};
  void ImgSwapClick();
  void ImgNBClick();
  void ValidateEdiHTML();

  // --- Colour grid and gradient strips.
  int ColorsIndex = -1;
  void SetGradIndex(int Index);
  void BtnPrevGradClick();
  void BtnNextGradClick();
  // The colour under a point of the strip (Vertical: the hue strip beside the panels).
  TColor ColorAtPos(bool Vertical, int X, int Y) const;
  static TColor GridColor(int Column, int Row);
  const TBitmap& GradPicture() const { return FGrad; }

  // --- Layer page: filled from the current layer (which makes no undo step), written
  // back to it by its controls, consecutive changes of one layer in one undo step.
  void MajOptionsCalques();
  bool IgnoreLayerOptionChange = false;
  void SELayerAlphaChange();
  void CBVisibleClick();
  void CBLockedClick();
  void EdiLayerModeChange();

  // --- Brushes, nozzles and the tool cursor.
  TBrushList Brushes;
  TNozzleList Nozzles;
  // The nozzle images of the nozzle folder (the first one chosen).
  void LoadNozzles();
  void MajCureseurExData();
  // Loads a brush set of the brush folder; a damaged set is refused with a message.
  bool LoadBrushSetNamed(const QString& Name);
  void TBSymHorzClick();
  void TBSymVertClick();
  void BtnBrushClick(int Button);
  // The line width typed into the line page becomes the width of the line dragged in the
  // image (and of the tool cursor).
  void SELineWidthChange();
  // Another line style: only the two lines of the line tool are smoothed, so "Lisser" is
  // offered for them alone (and shown ticked for the others); the tool cursor follows the
  // style. Tick ticks the box whatever the style (a style the user picks); without it the
  // box keeps its state where it stays offered (a stored value read at show time).
  void CBLineStyleChange(bool Tick);
  // The brush-set menu under the open button: "Réinitialiser" ("Default", else the
  // built-in brushes) and the sets of the brush folder, the one in use ticked.
  void TBBrushOpenClick();
  void PopBrushResetClick(QAction* Item);
  QMenu* PopFileBrush = nullptr;

  // --- The current pattern: the "Motif" boxes of the fill and the stamp ask for one when
  // there is none (and stay unticked without); their tool bars open and mirror it.
  void PatternBoxClick(QCheckBox* Box);
  void TBOpenPatternClick();
  void TBSymPatternClick(bool Vertical);

  // Space is held (kept from the key events of the whole program).
  bool SpaceHeld() const { return FSpaceHeld; }
  int DownBrushButton() const;

  // --- Docking: 0 floating, 1 left, 2 right. The main window follows OnAlignment.
  int Alignment() const { return FAlignment; }
  // The laid-out content's width and height; the floating palette's height (the content's,
  // at most the screen's less 100); the width the palette needs at a height: the
  // content's, 1 more docked left, 1 less docked right, plus a scroll bar when the height
  // is below the content's.
  int DefWidth() const;
  int DefHeight() const;
  int VHeight() const;
  int WidthNeeded(int AHeight) const;
  void SetAlignment(int Value);
  std::function<void(int)> OnAlignment;

  // A control of the palette by its name (tests and the main window's key handling).
  template <class T>
  T* Control(const char* Name) const {
    return findChild<T*>(QString::fromLatin1(Name));
  }

 protected:
  void InitDialog() override;
  void AcceptIniControl(QWidget* Control, bool& Accept) override;
  QString GetIniCustomVar(int Index) override;
  void SetIniCustomVar(int Index, const QString& Value) override;
  void hideEvent(QHideEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  std::array<QToolButton*, ToolCount> FToolButtons{};
  std::array<QToolButton*, SelBarCount> FSelButtons{};
  void BuildPresetMenus();
  std::array<int, ToolCount> FToolPage{};
  QButtonGroup* FToolGroup = nullptr;
  QButtonGroup* FBrushGroup = nullptr;
  QLabel* PnlCouleur = nullptr;
  QLabel* PnlFond = nullptr;
  QLabel* ImgGrad = nullptr;
  QLabel* ImgGrad2 = nullptr;
  QLineEdit* EdiHTML = nullptr;
  QLabel* LblR = nullptr;
  QLabel* LblV = nullptr;
  QLabel* LblB = nullptr;
  TColor FFore = clBlack;
  TColor FBack = clWhite;
  TBitmap FGrad;
  TBitmap FGrad2;
  int FAlignment = 0;
  bool FSpaceHeld = false;
  bool AskPattern();
  void ShowPatternBars();
  int FDownBrush = 1;
  int FButtonDown = 0;  // 1 left, 2 right, while a press on the image lasts
  bool FScrolling = false;
  bool FScrollLocked = false;
  int FScrollGrid = 3;
  TPoint FScrollLast;
  QPointer<TMyImageLayeredView> FScrollView;
  QTimer* FTimer = nullptr;
  std::function<void(int, int)> FTimerFonc;
  int FTimerCount = 0;
  QPointer<TMyImageLayeredView> FTimerView;

  void PrepareLayerOptionsUndo();
  TRetouchParams RetouchParams(int Tool, const char* Radius, const char* Pressure, bool RightButton) const;
  void BeginRetouch(TMyImageLayeredView* View, int X, int Y, const TRetouchParams& P);

  void BuildTools();
  void BuildPages();
  void ToolBtnClick(int Tool);
  void ShowColorValues(TColor C);
  void RedrawStrip();
  void PickColor(QLabel* Strip, QMouseEvent* E);
  void FillBrushCombo();
  void FillNozzleCombo();
  bool Down(int Tool) const;
};

// The palette of the program (nullptr until the main window creates it).
extern TOutilsForm* OutilsForm;

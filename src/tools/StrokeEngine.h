// The strokes of the painting tools: a begin on mouse down, a continue on each move with
// a button held and an end on mouse up. The stroke takes an undo step at its begin (the
// tool's name as title), paints dabs along the mouse path at the tool's spacing on the
// current layer (or its transparency mask), keeps every change inside the selection's
// shape, repaints only the rectangle of each new segment, and at its end gives the undo
// step exactly the rectangle it touched. Only one stroke exists at a time in the program.
//
// Built here: the paint brush, the advanced brush (brush set) and the eraser; the clone
// stamp with its source and the pattern stamp.
#pragma once

#include <QString>
#include <Qt>
#include <memory>

#include "pixel/IntGeometry.h"
#include "platform/Graphics.h"
#include "platform/Types.h"

class TBrushList;
class TLayerItem;
class TMyImageLayered;
class TMyImageLayeredView;
class TUndoBmpItem;

enum class TStrokeTool { stBrush, stAdvancedBrush, stEraser };

// What the palette's brush and eraser pages say at the begin of a stroke.
struct TBrushStrokeParams {
  TStrokeTool Tool = TStrokeTool::stBrush;
  // The brush-set page is shown (the advanced brush, or the eraser on its set page).
  bool SetPage = false;
  // The down button of the simple brushes, 1 to 15.
  int BrushButton = 1;
  int Radius = 10;        // radius of the generated tips
  int PressurePos = 10;   // pressure track bar of the page shown
  int StepPos = 1;        // "Pas" of the page shown
  int DrawMode = 0;       // 0 colour, 1 rainbow, 2 pastel, 3 charcoal, 4 relief
  bool Fade = false;      // "Atténuer"
  int Scale = 100;        // scale of the set brush in percent
  bool InvertEraser = false;  // "Inverser" shown and checked
  TColor Fore = clBlack;
  TColor Back = clWhite;
  bool RightButton = false;
  QString Title;
  const TBrushList* Brushes = nullptr;
};

// The retouching tools: each lays one dab routine at the mouse positions.
enum class TRetouchTool { rtDrop, rtFinger, rtAirbrush, rtRetouch, rtDeform, rtArt, rtNozzle };

// The cell of the nozzle image that the next nozzle dab shows: one counter for the whole
// program that survives strokes; 0 at start and when another nozzle image is chosen.
extern int NozzleImageIndex;

// What the page of a retouching tool says at the begin of its stroke.
struct TRetouchParams {
  TRetouchTool Tool = TRetouchTool::rtDrop;
  int Radius = 10;
  int PressurePos = 6;  // the page's "Pression", 1 to 10 (tenths of full strength)
  // Retouch: the mode of "EdiRetouche" (7 the magic eraser); deformation: 0 spiral,
  // 1 zoom, 2 dilation, 3 contraction; artistic brush: the mode of "EdiArtMode".
  int Mode = 0;
  // The magic eraser's direction: 0 radial, 1 vertical, 2 horizontal; and its smoothing.
  int EraserDirection = 0;
  bool EraserSmooth = true;
  int DispersionPos = 0;  // airbrush
  bool Rainbow = false;   // airbrush
  // Nozzle: the image (32-bit strip of square cells, copied at the begin; none or an
  // empty one: no stroke), its scale in percent, the dab radius and spacing it gives
  // (PrepareNozzle), and the keys held at the begin.
  const TBitmap* Nozzle = nullptr;
  int Scale = 100;
  int NozzleRadius = 0;
  int NozzleStep = 3;
  Qt::KeyboardModifiers Keys;
  TColor Fore = clBlack;
  TColor Back = clWhite;
  bool RightButton = false;
  QString Title;
};

// The delay before the next firing of the repeat timer of a held button, after Count
// counted firings: 537, 333, 177, 88 and then 37 ms.
int RepeatTimerInterval(int Count);

// What the stamp page says.
struct TStampParams {
  int Radius = 20;
  int PressurePos = 10;
  bool Fixed = false;
  bool Precise = false;
  bool Scatter = false;
  int StepPos = 1;
  bool RightButton = false;
  QString Title;
};

// The generated tip type of a simple brush button, -1 for a button with a fixed picture.
int BrushButtonTipType(int Button);
// The picture index of a simple brush button (its image in the brush image list).
int BrushButtonImageIndex(int Button);
// The fixed tip of a simple brush button: its picture cropped to its non-white content.
void BrushButtonTip(int Button, TBitmap* Tip);

class TStrokeEngine {
 public:
  TStrokeEngine();
  ~TStrokeEngine();

  bool Drawing() const { return FDrawing; }
  // The clone stamp shows its source cross for the right button.
  bool CursorOnly() const { return FCursorOnly; }
  // A brush stroke was made since the last tool or brush change.
  bool CanDrawBrushLine = false;

  // --- Brush, advanced brush, eraser. Points are client points of View.
  void CommencerDessin(TMyImageLayeredView* View, TPoint Client, Qt::KeyboardModifiers Shift,
                       const TBrushStrokeParams& Params);
  void DessinerVers(TPoint Client, bool IgnoreDirection, Qt::KeyboardModifiers Shift);
  void FinDessin();

  // --- Clone stamp.
  void InitTampon(TMyImageLayeredView* View, TPoint Client);
  void CommencerTampon(TMyImageLayeredView* View, TPoint Client, const TStampParams& Params);
  void DessinerTamponVers(TPoint Client, Qt::KeyboardModifiers Shift);
  void FinTampon();
  // A layer-expansion step moved the points of the painted layer by (DX, DY) with Undo
  // true (by the opposite with Undo false): a source on that layer moves with them, the
  // alignment to a source elsewhere the other way.
  void OffsetTampon(int DX, int DY, bool Undo);
  // Forgets the aligned offset ("Fixe" changed).
  void ResetAlignedOffset();
  bool HasCloneSource() const { return FSourceBitmap != nullptr; }
  // The source cross's point in the source image's pixels while it is shown.
  bool CrossShown() const { return FCrossShown; }
  TPoint CrossPoint() const { return FCrossPoint; }
  TMyImageLayered* SourceImage() const { return FSourceImage; }

  // --- Pattern stamp.
  void CommencerTampon2(TMyImageLayeredView* View, TPoint Client, const TStampParams& Params);
  void DessinerTampon2Vers(TPoint Client, Qt::KeyboardModifiers Shift);
  void FinTampon2();

  // --- Retouching tools: blur drop, finger, airbrush, retouch, deformation, artistic
  // brush. The begin makes the undo step and lays the first dab (the finger none); the
  // continue lays the tool's dabs toward the point (airbrush and deformation also when the
  // point has not moved: the repeat timer calls it); the end gives the undo step the
  // rectangle touched. Returns false when no stroke began.
  bool CommencerRetouche(TMyImageLayeredView* View, TPoint Client, const TRetouchParams& Params);
  void AppliquerRetouche(TPoint Client, Qt::KeyboardModifiers Shift);
  void FinRetouche();
  // The retouching tool of the stroke in progress (meaningful while Drawing).
  TRetouchTool RetouchTool() const { return FRetouch.Tool; }
  bool RetouchStroke() const { return FDrawing && FKind == 3; }

  // --- What a stroke has done so far (layer coordinates).
  TRect Dirty() const { return FDirty; }
  int DabCount() const { return FDabCount; }
  int Pressure() const { return FPressure; }
  int Step() const { return FStep; }
  TPoint LastPoint() const { return FLastPoint; }

  // Ends whatever stroke runs without finishing it properly (the palette hides, the
  // document closes): the undo step still gets what was painted.
  void Abort();

 private:
  struct TState;
  std::unique_ptr<TState> S;
  bool FDrawing = false;
  bool FCursorOnly = false;
  TRect FDirty;
  int FDabCount = 0;
  int FPressure = 0;
  int FStep = 0;
  int FFade = 0;
  TPoint FLastPoint, FLastDab;
  int FDirectionLock = 0;
  int FRadiusX = 0, FRadiusY = 0;
  TColor FColour = clBlack;
  bool FTextureMode = false;
  bool FEraser = false;
  bool FMaskStep = false;
  int FKind = 0;  // 0 brush, 1 clone, 2 pattern, 3 retouching tool
  TRetouchParams FRetouch;
  int FRetouchMode = 0;
  bool FSmoothEnd = true;
  void RetouchDabAt(int X, int Y);
  void NozzleDabAt(TPoint P, Qt::KeyboardModifiers Keys);

  // Clone source.
  TMyImageLayered* FSourceImage = nullptr;
  TLayerItem* FSourceLayer = nullptr;
  TBitmap* FSourceBitmap = nullptr;
  TBitmap* FSourceMask = nullptr;
  TPoint FSourcePoint;
  TPoint FSourceLayerPos;
  TBitmap* FLastTarget = nullptr;
  TPoint FAlignedOffset{-999999, -999999};
  TPoint FOffset;
  bool FFixed = false, FPrecise = false, FScatter = false;
  const TBitmap* FReadBitmap = nullptr;
  bool FReadMaskWanted = false;
  const TBitmap* FReadMask = nullptr;
  int FRadius = 0;
  TPoint FLastMouse;
  bool FCrossShown = false;
  TPoint FCrossPoint;

  bool BeginStrokeTargets(TMyImageLayeredView* View);
  // The stroke's own snapshot of its targets: started once they are known, grown before
  // every change (KeepRect), given to the undo step at the end.
  void StartKeeping();
  void KeepRect(TRect R);
  // Gives the layer as it was back outside the selection within R (inside the layer):
  // through the selection's shape, or through Softened (a mask whose pixel (0, 0) lies at
  // SoftenedAt of the layer) when given.
  void RestoreOutsideSelection(TRect R, const TBitmap* Softened = nullptr, TPoint SoftenedAt = TPoint(0, 0));
  void SmoothSelectionEdge(const TRect& R);
  void StoreKept(TUndoBmpItem* Step);
  void BeginSelectionClip();
  void ClipAndRepaint(TRect R);
  void TrackStrokePoint(TPoint P);
  void ConstrainDirection(TPoint& P);
  void EndSelectionClip(bool Smooth);
  void EndStroke(int MarginX, int MarginY);
  void BrushDab(int X, int Y);
  void CloneDab(int X, int Y);
  void PatternDab(int X, int Y);
  template <class Dab>
  void WalkTo(TPoint P, Dab&& D);
  void DrawCross(TPoint Client);
  void HideCross();
  static bool UnsetOffset(TPoint P) { return P.X == -999999 && P.Y == -999999; }
};

// The one stroke of the program.
TStrokeEngine& Strokes();

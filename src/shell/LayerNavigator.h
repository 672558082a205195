// The layers panel of a document window: the strip that lists the layers of its image,
// top layer first, one row each with a thumbnail and/or a caption. A click selects a
// layer, a drag reorders layers, a right click opens the layer popup, a small button
// opens a list of all layers and two arrow buttons scroll when the rows do not fit.
//
// The panel listens to its image: every layer the image inserts, removes, moves or
// changes, and every change of its current layer or size, is followed in the thumbnail
// list at once, so thumbnail i always shows layer i whoever changed the image (a layer
// command, an undo step). Its layer operations are the image's own, kept here for the
// commands that still call them on the panel.
//
// Embedding: make it with the window as owner and the window's layered image, give it a
// width (the thumbnail size follows from it at the next rebuild), connect OnSelectLayer
// (the highlighted layer changed or the list was rebuilt) and OnChangeLayerIndex (a layer
// was dragged elsewhere), connect the view's auto-select signal to ImageAutoSelectLayer,
// and set PopupMenu to the layer popup.
#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>
#include <vector>

#include "document/LayersPanel.h"
#include "document/MyGraphic.h"
#include "platform/Graphics.h"
#include "platform/Types.h"

class QMenu;
class TPrevNextButton;

// The shared pictures of every panel: the checkerboard drawn under transparent parts,
// and the hidden and locked marks, made at the first panel's construction.
extern std::unique_ptr<TBitmap> CheckerBrush;
extern std::unique_ptr<TBitmap> HideBitmap;
extern std::unique_ptr<TBitmap> LockBitmap;
void LoadMarkBitmaps();
// LoadMarkBitmaps when the marks are not made yet.
void CheckMarkBitmaps();

// Width of the film tile drawn down both sides with the film border.
constexpr int FilmWidth = 14;

class TLayerNavigator : public QWidget, public ILayersPanel, public IDocumentListener {
  Q_OBJECT
 public:
  TLayerNavigator(QWidget* AOwner, TMyImageLayered* Image);
  ~TLayerNavigator() override;

  // --- Appearance.
  int Margin = 3;
  int TopMargin = 0;
  int ShadowSize = 4;
  TColor DragColor = clRed;
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  // The colour around the panel (the holes of the film tile).
  TColor ParentColor = clBtnFace;
  TFont Font;
  bool ShowText() const { return FShowText; }
  void SetShowText(bool Value);
  bool ShowThumb() const { return FShowThumb; }
  void SetShowThumb(bool Value);
  bool UseFilmBorder() const { return FUseFilmBorder; }
  void SetUseFilmBorder(bool Value);
  bool DisableThumbUpdate() const { return FDisableThumbUpdate; }
  void SetDisableThumbUpdate(bool Value);
  // Captions carry the layer number.
  bool LayerNumber() const { return FLayerNumber; }
  void SetLayerNumber(bool Value);
  // The layer list popup is drawn by the program's menu painter.
  bool RegisterPopupMenu = false;
  // The layer popup opened by a right click on a row (not owned).
  QPointer<QMenu> PopupMenu;

  // --- State.
  TMyImageLayered* Image() const override { return FImage; }
  int LayerIndexShown() const { return FLayerIndex; }
  int TopItem() const { return FTopItem; }
  int DragState() const { return FDragState; }
  int TargetItem() const { return FTargetItem; }
  TPrevNextButton* BtnPrev() const { return FBtnPrev; }
  TPrevNextButton* BtnNext() const { return FBtnNext; }
  TPrevNextButton* BtnPopup() const { return FBtnPopup; }
  QMenu* PopupLayers() const { return FPopupLayers; }

  // --- Thumbnails (one per layer).
  int ThumbCount() const { return static_cast<int>(FThumbs.size()); }
  const TBitmap* Thumb(int Index) const;
  int ThumbWidth() const { return FThumbW; }
  int ThumbHeight() const { return FThumbH; }
  int BkgWidth() const { return FBkgWidth; }
  int BkgHeight() const { return FBkgHeight; }
  double Ratio() const { return FRatio; }
  // Appends a thumbnail for the next layer; the first on an empty list is given the
  // background's bitmap, which fixes the thumbnail geometry. Returns its index.
  int AddThumb(const TBitmap* Bitmap);
  void UpdateThumb(int Index) override;
  // The picture of a layer without pixels of its own (text, colour, adjustment).
  void GetParamsBitmap(int Index, TBitmap* Dest);

  // --- Layer operations.
  void AddBackground(const TBitmap* Bitmap, const TBitmap* Mask, const QString& Caption);
  void AddBitmapAsBackground(const TBitmap* Bitmap, const QString& Caption);
  void InsertNewBackground(const TBitmap* Bitmap, const TBitmap* Mask, bool TransparentBkg, const QString& Caption);
  int AddLayer(const TBitmap* Bitmap, const TBitmap* Mask, TPoint Pos, int Opacity, const QString& Caption);
  int AddBitmapAsLayer(const TBitmap* Bitmap, TPoint Pos, int Opacity, const QString& Caption);
  int AddLayerColor(TColor Color, int Opacity, bool Invert, const QString& Caption);
  int AddLayerAdjust(const TAdjustLayerInfos& AdjustInfos, int Opacity, const QString& Caption);
  int AddLayerData(TLayerData* Data, const QString& Caption);
  int DuplicateLayer(int Index, const QString& Caption);
  void DeleteLayer(int Index);
  void DeleteBackground(bool DeleteMask);
  void MergeWithPrevious(bool AutoCrop);
  // The image's MoveLayer; with DoEvent OnChangeLayerIndex follows (also for equal
  // indices), so that a drag always reports where it ended.
  void Move(int CurIndex, int NewIndex, bool DoEvent);

  // IDocumentListener: the thumbnails follow the image.
  void DocumentChanged(const TDocumentEvent& Event) override;

  void Clear();
  void Synchronize(bool Immediate) override;
  void ResetLayerIndex() override;
  void MakeCurrentLayerVisible();
  int GetHeightNeeded();
  // The layer index of the row at (X, Y), -1 when none.
  int ItemAtPos(int X, int Y);
  void RecreateFilmBrush();
  void UpdateLayout();

  // --- Row geometry.
  int RowToIndex(int Row) const { return ThumbCount() - 1 - Row; }
  int LabelHeight();
  int RowHeight();
  int ButtonBarHeight() const;
  int VisibleButtonBarHeight() const;
  int VisibleRows(bool IgnoreBar);
  int LastVisibleRow();
  int FilmW() const { return FUseFilmBorder ? FilmWidth : 0; }

  // The caption a row shows for the layer at Index.
  QString RowCaption(int Index) const;
  // Draws the panel's Clip rectangle into Dest (of the panel's size).
  void PaintTo(TBitmap* Dest, const TRect& Clip);
  // Fills the layer list popup.
  void BuildLayersPopup();
  // The list button's click: the layer list popup below it.
  void BtnPopupClick();
  void PrevRowClick();
  void NextRowClick();
  void ScrollEndClick();

 public slots:
  // The layer tool picked a layer in the image: follow it.
  void ImageAutoSelectLayer();

 signals:
  void OnSelectLayer();
  void OnChangeLayerIndex(int OldIndex, int NewIndex);
  // A double-click at the panel's point (X, Y).
  void OnDblClick(int X, int Y);

 protected:
  void paintEvent(QPaintEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;

 private:
  TMyImageLayered* FImage;
  std::vector<std::unique_ptr<TBitmap>> FThumbs;
  int FThumbW = 1;
  int FThumbH = 1;
  int FBkgWidth = 1;
  int FBkgHeight = 1;
  double FRatio = 1;
  int FLayerIndex = -1;
  bool FNeedSynchronize = false;
  TPoint FPtOriginDrag;
  int FDragState = 0;
  int FDraggedItem = -1;
  int FTargetItem = -1;
  // The drop marker drawn by the last drag move, when there is one.
  bool FMarkerShown = false;
  int FMarkerY = 0;
  TColor FColor = clBtnFace;
  bool FShowText = true;
  bool FShowThumb = true;
  TPrevNextButton* FBtnNext;
  TPrevNextButton* FBtnPrev;
  TPrevNextButton* FBtnPopup;
  QMenu* FPopupLayers = nullptr;
  int FTopItem = 0;
  bool FDisableThumbUpdate = false;
  bool FLayerNumber = false;
  bool FUseFilmBorder = false;
  std::unique_ptr<TBitmap> FBmpFilm;
  int64_t FDateCloseUp = 0;
  int FTextHeight = 0;
  std::unique_ptr<TBitmap> FBuffer;

  void DoSynchronize();
  void UpdateButtons();
  // A blank thumbnail at Index for a layer just inserted there, then drawn.
  void InsertThumb(int Index);
  void CreateFilmBitmap();
  void DrawDragMarker(int X, int Y);
  void PaintButtonBar(TCanvas* C);
  void DrawFilmBorders(TCanvas* C);
};

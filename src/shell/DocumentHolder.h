// An open document as the main window's services see it: the layered image, its undo
// list, its file name and its selection, and the plain layer bookkeeping that undo steps
// ask of a layers panel (no thumbnails). The document window will hold one of these and
// show it; until then the main window keeps the list of holders itself.
#pragma once

#include <QString>
#include <cstdint>

#include "document/LayersPanel.h"
#include "document/MyGraphic.h"
#include "document/ShapeManager.h"
#include "document/Undo.h"
#include "platform/Types.h"

// Where a document's image came from; only srcFile counts as a file source.
enum TImageSourceType : uint8_t { srcFile, srcNew, srcDuplicate, srcClipboard, srcImport };

class TDocumentHolder : public ILayersPanel {
 public:
  // A copy of Source (a layered image, or a bitmap that becomes the only layer).
  TDocumentHolder(const TMyImageLayered* Source, const QString& FileName, TImageSourceType SrcType, int NbCol,
                  int UndoSteps);
  TDocumentHolder(const TBitmap* Source, const QString& FileName, TImageSourceType SrcType, int NbCol,
                  int UndoSteps);
  TDocumentHolder(const TDocumentHolder&) = delete;
  TDocumentHolder& operator=(const TDocumentHolder&) = delete;

  TUndoList ListeUndo;
  QString NomFichier;
  TImageSourceType SourceType;
  bool UneSelection = false;
  bool Modified = false;
  // The selection frame: shown, inverted, its shape and its rectangle in image pixels.
  bool SelVisible = false;
  bool SelInvert = false;
  TMyShape SelShape = ssRect;
  TRect SelRect;

  bool IsFileSource() const { return SourceType == srcFile; }

  // ILayersPanel
  TMyImageLayered* Image() const override { return const_cast<TMyImageLayered*>(&FImage); }
  void UpdateThumb(int) override {}
  void ResetLayerIndex() override {}
  void Synchronize(bool) override {}
  void Move(int CurIndex, int NewIndex, bool DoEvent) override;
  void InsertNewBackground(const TBitmap* Bitmap, const TBitmap* Mask, bool TransparentBkg,
                           const QString& Caption) override;
  int AddLayer(const TBitmap* Bitmap, const TBitmap* Mask, TPoint Pos, int Opacity, const QString& Caption) override;
  int AddLayerColor(TColor Color, int Opacity, bool Invert, const QString& Caption) override;
  int AddLayerAdjust(const TAdjustLayerInfos& AdjustInfos, int Opacity, const QString& Caption) override;
  int AddLayerData(TLayerData* Data, const QString& Caption) override;
  void DeleteLayer(int Index) override;
  void DeleteBackground(bool DeleteMask) override;

 private:
  TMyImageLayered FImage;
  // Places the layer just added on top right above the layer that was current.
  int PlaceAbove(int Previous, int Added);
};

/*
 * Keeps a document's layered image and carries out layer changes on it without any display. The
 * adding methods note the current layer, let FImage add the new one on top, then have PlaceAbove
 * bring it down to just above the noted layer and return its final index. Index 0 is the
 * background, which Move never displaces.
 */
#include "shell/DocumentHolder.h"

TDocumentHolder::TDocumentHolder(const TMyImageLayered* Source, const QString& FileName, TImageSourceType SrcType,
                                 int NbCol, int UndoSteps)
    : ListeUndo(UndoSteps), NomFichier(FileName), SourceType(SrcType) {
  FImage.Assign(Source);
  FImage.ColorCount = NbCol;
  if (Source) {
    FImage.ResolutionX = Source->ResolutionX;
    FImage.ResolutionY = Source->ResolutionY;
  }
  // The copy starts on the background, whatever layer was current in Source.
  FImage.SetLayerIndex(0);
}

TDocumentHolder::TDocumentHolder(const TBitmap* Source, const QString& FileName, TImageSourceType SrcType, int NbCol,
                                 int UndoSteps)
    : ListeUndo(UndoSteps), NomFichier(FileName), SourceType(SrcType) {
  // A null or empty bitmap leaves the image without a layer; the colour count is set all the same.
  if (Source && !Source->Empty()) FImage.AddBitmapAsBackground(Source, QStringLiteral("#0"));
  FImage.ColorCount = NbCol;
}

void TDocumentHolder::Move(int CurIndex, int NewIndex, bool) {
  const int Count = FImage.Layers()->Count();
  // Both indexes must be at least 1, which protects the background: with three layers only 1 and 2
  // can be swapped. Other values are ignored.
  if (CurIndex < 1 || NewIndex < 1 || CurIndex >= Count || NewIndex >= Count) return;
  FImage.Layers()->Move(CurIndex, NewIndex);
  FImage.SetLayerIndex(NewIndex);
}

void TDocumentHolder::InsertNewBackground(const TBitmap* Bitmap, const TBitmap* Mask, bool TransparentBkg,
                                          const QString& Caption) {
  // Comes first, while index 0 is still the old background.
  if (TLayerItem* Bkg = FImage.Layers()->GetItem(0)) Bkg->CheckCreateMask(false);
  // A mask passed in wins over TransparentBkg. Otherwise an all-white one of the bitmap's size
  // stands in, which needs a bitmap to measure.
  if (!Mask && TransparentBkg && Bitmap) {
    TBitmap White(Bitmap->Width(), Bitmap->Height());
    White.Canvas()->Brush.Color = clWhite;
    White.Canvas()->FillRect(TRect(0, 0, White.Width(), White.Height()));
    FImage.InsertNewBackground(Bitmap, &White, Caption);
  } else {
    FImage.InsertNewBackground(Bitmap, Mask, Caption);
  }
}

// With Previous 1 and Added 4 the layer moves to 2, and 2 is returned. With Previous 3 it already
// sits right, and with Previous -1 there is nothing to sit above, so it stays at 4.
int TDocumentHolder::PlaceAbove(int Previous, int Added) {
  const int Target = Previous + 1;
  if (Previous >= 0 && Target < Added) {
    FImage.Layers()->Move(Added, Target);
    FImage.SetLayerIndex(Target);
    return Target;
  }
  return Added;
}

int TDocumentHolder::AddLayer(const TBitmap* Bitmap, const TBitmap* Mask, TPoint Pos, int Opacity,
                              const QString& Caption) {
  // Read before the layer is added, because adding may change the current index.
  const int Previous = FImage.LayerIndex();
  const int Index = PlaceAbove(Previous, FImage.AddLayer(Bitmap, Mask, Pos, Opacity, Caption));
  if (TLayerItem* L = FImage.Layers()->GetItem(Index)) L->CheckCreateMask(false);
  return Index;
}

int TDocumentHolder::AddLayerColor(TColor Color, int Opacity, bool Invert, const QString& Caption) {
  const int Previous = FImage.LayerIndex();
  return PlaceAbove(Previous, FImage.AddLayerColor(Color, Opacity, Invert, Caption));
}

int TDocumentHolder::AddLayerAdjust(const TAdjustLayerInfos& AdjustInfos, int Opacity, const QString& Caption) {
  const int Previous = FImage.LayerIndex();
  return PlaceAbove(Previous, FImage.AddLayerAdjust(AdjustInfos, Opacity, Caption));
}

int TDocumentHolder::AddLayerData(TLayerData* Data, const QString& Caption) {
  const int Previous = FImage.LayerIndex();
  return PlaceAbove(Previous, FImage.AddLayerData(Data, Caption));
}

void TDocumentHolder::DeleteLayer(int Index) {
  // An index out of range is ignored; unlike in Move, 0 is accepted.
  if (Index < 0 || Index >= FImage.Layers()->Count()) return;
  FImage.Layers()->Delete(Index);
}

void TDocumentHolder::DeleteBackground(bool DeleteMask) {
  FImage.DeleteBackground();
  // Looked up after the deletion, so the mask cleared belongs to whatever layer is at index 0 by
  // then.
  if (DeleteMask)
    if (TLayerItem* Bkg = FImage.Layers()->GetItem(0); Bkg && Bkg->Mask()) Bkg->Mask()->Clear();
}

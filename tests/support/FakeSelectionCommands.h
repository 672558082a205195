// A stand-in for the main window's selection and layer commands, beside
// TFakeMainServices: it keeps the selection frame in the fake services' fields, logs
// every call in the fake's Calls, draws outlines as sharp rectangles and keeps what the
// clipboard and the palette receive.
//
//   TFakeMainServices Fake(&Doc);
//   TFakeSelectionCommands Commands(Fake);   // installs itself, removes itself when destroyed
//
// Header only, like FakeMainServices.h.
#pragma once

#include <algorithm>
#include <memory>

#include <QHash>

#include "controls/SelectionCommands.h"
#include "support/FakeMainServices.h"

class TFakeSelectionCommands : public TSelectionCommands {
 public:
  explicit TFakeSelectionCommands(TFakeMainServices& Fake) : F(Fake) { SetSelectionCommands(this); }
  ~TFakeSelectionCommands() override {
    if (SelectionCommands() == this) SetSelectionCommands(nullptr);
  }
  TFakeSelectionCommands(const TFakeSelectionCommands&) = delete;
  TFakeSelectionCommands& operator=(const TFakeSelectionCommands&) = delete;

  // --- What the test sets.
  TMyShape Shape = TMyShape::ssRect;      // the frame's shape (SelectionShaped follows it)
  bool HasPoints = false;
  TRect Default{1, 1, 5, 5};    // SelectionDefaut's answer
  bool AlphaSetting = false;    // the draw-on-alpha setting
  bool LayerOptions = false;    // ApplyNewLayerOptions' answer

  // --- What the test reads.
  int Tool = -1;
  std::unique_ptr<TBitmap> ClipBitmap, ClipMask;
  double ClipDpi = 0;

  TRect SelectionRect() const override { return F.Selection; }
  TMyShape SelectionShape() const override { return Shape; }
  bool SelectionHasPoints() const override { return HasPoints; }
  TRect SelectionDefaut() const override { return Default; }
  void SetSelectionRect(const TRect& R, bool ScalePoints) override {
    F.Calls << QStringLiteral("SetSelectionRect %1 %2 %3 %4 %5")
                   .arg(R.Left).arg(R.Top).arg(R.Right).arg(R.Bottom).arg(ScalePoints ? 1 : 0);
    F.Selection = R;
  }
  void AfficherSelection() override {
    F.Calls << QStringLiteral("AfficherSelection");
    F.SelectionVisible = true;
  }
  void InverserSelection() override {
    F.Calls << QStringLiteral("InverserSelection");
    F.SelectionInverted = !F.SelectionInverted;
  }
  void ChangerForme(TMyShape S) override {
    F.Calls << QStringLiteral("ChangerForme %1").arg(int(S));
    Shape = S;
    F.SelectionShaped = S != TMyShape::ssRect;
  }
  // The band of a rectangle: its outside grown by half the width, empty when the width
  // covers the whole rectangle.
  TRect MakeSelectionFringe(int Width) override {
    F.Calls << QStringLiteral("MakeSelectionFringe %1").arg(Width);
    const TRect S = F.Selection;
    if (S.Width() <= 2 * Width && S.Height() <= 2 * Width) {
      F.Selection = TRect();
      return TRect();
    }
    F.Selection = TRect(S.Left - Width / 2, S.Top - Width / 2, S.Right + Width / 2, S.Bottom + Width / 2);
    return F.Selection;
  }
  // A sharp rectangle outline of Largeur along LaSelection (inside it), in Couleur.
  void DessinerContour(TColor Couleur, int Largeur, bool Lisser, const QString& Motif) override {
    F.Calls << QStringLiteral("DessinerContour %1 %2 %3 %4")
                   .arg(QString::number(Couleur, 16)).arg(Largeur).arg(Lisser ? 1 : 0).arg(Motif);
    const TDocument* D = F.Document();
    if (!D) return;
    if (TBitmap* B = D->Bitmap()) StrokeRect(B, F.LaSelection(), Couleur, Largeur);
    if (F.DessinerSurAlpha()) StrokeRect(D->Mask(), F.LaSelection(), clBlack, Largeur);
  }
  static void StrokeRect(TBitmap* B, const TRect& R, TColor C, int W) {
    for (int Y = std::max(0, R.Top); Y < std::min(B->Height(), R.Bottom); ++Y) {
      uint8_t* Row = B->ScanLine(Y);
      for (int X = std::max(0, R.Left); X < std::min(B->Width(), R.Right); ++X) {
        const bool Edge = X < R.Left + W || X >= R.Right - W || Y < R.Top + W || Y >= R.Bottom - W;
        if (!Edge) continue;
        Row[X * 3] = uint8_t(GetBValue(C));
        Row[X * 3 + 1] = uint8_t(GetGValue(C));
        Row[X * 3 + 2] = uint8_t(GetRValue(C));
      }
    }
  }
  void ApplySelectionMaskToUndo(int Kind, bool Flat) override {
    F.Calls << QStringLiteral("ApplySelectionMaskToUndo %1 %2").arg(Kind).arg(Flat ? 1 : 0);
    F.AppliquerMasqueSel(Kind);
    F.Calls.removeLast();
  }
  // Mixes the live layer back toward the step's snapshot: Percent of the change stays.
  void FadeCurrentStep(int Percent) override {
    F.Calls << QStringLiteral("FadeCurrentStep %1").arg(Percent);
    const TDocument* D = F.Document();
    TBitmap* B = D ? D->Bitmap() : nullptr;
    const TBitmap* Old = F.BmpUndo();
    if (!B || !Old || Old->Width() != B->Width() || Old->Height() != B->Height()) return;
    for (int Y = 0; Y < B->Height(); ++Y) {
      uint8_t* Row = B->ScanLine(Y);
      const uint8_t* O = Old->ScanLine(Y);
      for (int X = 0; X < B->Width() * 3; ++X) Row[X] = uint8_t((Row[X] * Percent + O[X] * (100 - Percent)) / 100);
    }
  }
  void PrepareLayerPosUndo(const QString& Titre) override {
    const TDocument* D = F.Document();
    const TLayerItem* L = F.CurrentLayer();
    if (L && L == FLastMoved && D && D->UndoList().Count() == FStepsAtMove) {
      F.Calls << QStringLiteral("PrepareLayerPosUndo continued");
      return;
    }
    F.PreparerUndo(TModifInfo::miLayerPos, Titre);
    FLastMoved = L;
    FStepsAtMove = D ? D->UndoList().Count() : 0;
  }
  void AddLayerFromBitmap(const QString& Caption, const TBitmap* Bitmap, const TBitmap* Mask,
                          const TRect& R) override {
    F.Calls << QStringLiteral("AddLayerFromBitmap %1").arg(Caption);
    if (!F.UneImage()) return;
    const int Index = F.Doc->AddLayer(Bitmap, Mask, R.TopLeft(), 100, Caption);
    F.Doc->SetLayerIndex(Index);
  }
  bool ApplyNewLayerOptions() override {
    F.Calls << QStringLiteral("ApplyNewLayerOptions");
    return LayerOptions;
  }
  bool DessinAlpha() const override { return AlphaSetting; }
  void SetTool(int T) override {
    F.Calls << QStringLiteral("SetTool %1").arg(T);
    Tool = T;
  }
  void ClipboardAssign(const TBitmap* Bitmap, const TBitmap* Mask, double Dpi) override {
    F.Calls << QStringLiteral("ClipboardAssign");
    ClipBitmap = Bitmap ? std::make_unique<TBitmap>() : nullptr;
    if (Bitmap) ClipBitmap->Assign(Bitmap);
    ClipMask = Mask ? std::make_unique<TBitmap>() : nullptr;
    if (Mask) ClipMask->Assign(Mask);
    ClipDpi = Dpi;
  }
  // The titles of menu items by name (MenuTitles); an item not listed gives the fallback.
  QString MenuTitle(const QString& Name, const QString& Fallback) const override {
    return MenuTitles.value(Name, Fallback);
  }
  QHash<QString, QString> MenuTitles;

 private:
  TFakeMainServices& F;
  const TLayerItem* FLastMoved = nullptr;
  int FStepsAtMove = -1;
};

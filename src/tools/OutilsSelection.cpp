// The palette's tools that work through the selection: the magic wand, which makes the
// selection from a region of the current layer, the inversion of such a traced
// selection, and the outline and fill of a shape drawn with the selection tool.
#include <QCheckBox>
#include <QToolButton>
#include <algorithm>

#include "controls/MainServices.h"
#include "controls/MyMsgDlg.h"
#include "controls/SelectionCommands.h"
#include "controls/Spin2.h"
#include "document/Document.h"
#include "document/MyGraphic.h"
#include "files/Pattern.h"
#include "pixel/Fill.h"
#include "pixel/Filtres24.h"
#include "pixel/Mask24.h"
#include "tools/Outils.h"
#include "tools/ToolHost.h"
#include "view/MyImageLayeredView.h"

namespace {
void NoPixelWarning() { ShowMsgDlg(QStringLiteral("Aucun pixel à traiter !"), mtWarning, mbOK, QString()); }

// The caption of a check box without its accelerator mark.
QString CleanCaption(const QCheckBox* C) { return C->text().remove(QLatin1Char('&')); }
}  // namespace

void TOutilsForm::BaguetteMagic(TMyImageLayeredView* View, int X, int Y, bool LeftButton) {
  if (!LeftButton) return;
  TMainServices* M = MainServices();
  TToolHost* Host = ToolHost();
  TDocument* D = M ? M->Document() : nullptr;
  if (!D || !Host || !View || !D->CurrentLayer() || !D->Bitmap()) return;
  TLayerItem* Layer = D->CurrentLayer();
  TBitmap* B = D->Bitmap();
  const TPoint L = View->ClientToLayer(TPoint{X, Y});
  if (L.X < 0 || L.Y < 0 || L.X >= B->Width() || L.Y >= B->Height() || Layer->IsTransparent(L)) {
    NoPixelWarning();
    return;
  }
  M->DebutAction();
  const int Tolerance = Control<TSpinEdit2>("EdiMagicTolerance")->Value();
  const bool ByColour = Control<QCheckBox>("CBMagicCouleur")->isChecked();
  const int Mode = Host->CombineSelMode();
  const TBitmap* LayerMask = D->HasAlpha() ? D->Mask() : nullptr;
  const TRect Whole(0, 0, B->Width(), B->Height());
  TBitmap Region(B->Width(), B->Height(), TPixelFormat::pf24bit);
  MixColor(&Region, clWhite, 100, Whole);
  int Result = 2;
  if (ByColour) {
    const uint8_t* Px = B->ScanLine(L.Y) + L.X * 3;
    ColorToMaskInverse24(B, &Region, RGB(Px[2], Px[1], Px[0]), Tolerance, false, Whole);
    // Transparent pixels stay out of the selection.
    if (LayerMask && LayerMask->Width() == B->Width() && LayerMask->Height() == B->Height())
      MaskMax24(LayerMask, &Region, 0, 0, Whole);
  } else {
    // The fill only reads the layer when it writes its region into a mask.
    Result = FloodFill24(B, LayerMask, L.X, L.Y, clNone, Tolerance, 100, Whole, &Region);
  }
  if (Result == -1) {
    M->MasquerSelection();
  } else if (!Host->MaskToSelection(&Region, Mode).IsEmpty()) {
    Host->AfficherSelection();
    // Showing the selection made the selection tool current: the wand comes back.
    ToolBtnClick(toolMagic);
  }
  Host->EndCombineSelMode();
  M->FinAction();
}

void TOutilsForm::InverserBaguetteMagique() {
  TToolHost* Host = ToolHost();
  if (!Host) return;
  const bool WandDown = Down(toolMagic);
  if (Host->InvertSelectionShape().IsEmpty()) return;
  Host->AfficherSelection();
  if (WandDown) ToolBtnClick(toolMagic);
}

void TOutilsForm::DessinSelAuto() {
  TMainServices* M = MainServices();
  TDocument* D = M ? M->Document() : nullptr;
  if (!D || !D->CurrentLayer() || !D->Bitmap()) return;
  const TLayerItem* Layer = D->CurrentLayer();
  if (Layer->Locked || !Layer->Visible) return;
  const auto* CBContour = Control<QCheckBox>("CBContour");
  const auto* CBRemplir = Control<QCheckBox>("CBRemplir");
  const bool Contour = CBContour->isChecked();
  const bool Remplir = CBRemplir->isChecked();
  if (!Contour && !Remplir) return;
  QString Title;
  if (Contour) Title = CleanCaption(CBContour);
  if (Remplir) Title = Title.isEmpty() ? CleanCaption(CBRemplir) : Title + QLatin1Char('/') + CleanCaption(CBRemplir);
  M->DebutAction();
  M->PreparerUndo(TModifInfo::miFiltreBM_D, Title);
  TBitmap* B = D->Bitmap();
  if (B) {
    const bool Alpha = M->DessinerSurAlpha();
    TBitmap* Mask = Alpha && D->HasAlpha() ? D->Mask() : nullptr;
    if (Remplir) {
      const TRect R = D->WorkRect();
      const bool Motif =
          Control<QCheckBox>("CBMotifRemplir")->isChecked() && CurrentPattern && !CurrentPattern->BmpEmpty();
      if (!Motif) {
        MixColor(B, FBack, 100, R);
        if (Mask) MixColor(Mask, clBlack, 100, R);
      } else if (Mask) {
        CurrentPattern->FillBmpMask(B, Mask, R);
      } else {
        CurrentPattern->FillBmp(B, R);
      }
      M->AppliquerMasqueSel(Contour ? 0 : 1);
    }
    if (Contour)
      if (TSelectionCommands* SC = SelectionCommands())
        SC->DessinerContour(FFore, Control<TSpinEdit2>("SELineWidth")->Value(),
                            ToolHost() ? ToolHost()->SelectionSmoothing() : true, QString());
    M->RefreshBitmap();
    M->LayerChanged();
  }
  M->FinAction();
}

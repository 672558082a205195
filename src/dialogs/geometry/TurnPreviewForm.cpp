/*
 * Keeps a reduced copy of the picture and redraws it, turned or skewed by the derived dialog, as
 * the options change. FormShow decides on each real showing which controls are offered; InitDialog
 * picks the starting background colour, then builds and draws the thumbnail. BuildThumbnail reads
 * the document into FThumb, and DrawPreview hands that copy to the derived TransformThumb and
 * draws the result into the preview label, so a thumbnail must exist first. Hiding the dialog
 * drops it, and DrawPreview then does nothing until the next build.
 */
#include "dialogs/geometry/TurnPreviewForm.h"

#include <QCheckBox>
#include <QLabel>
#include <QPixmap>
#include <QShowEvent>
#include <algorithm>

#include "controls/ColorEditor.h"
#include "controls/NamedControl.h"
#include "document/MyGraphic.h"
#include "pixel/BmpData24.h"
#include "pixel/ImgUtils24.h"
#include "pixel/IntGeometry.h"
#include "pixel/StretchData24.h"
#include "platform/Arith.h"
#include "texts/CommonTexts.h"

TTurnPreviewForm::TTurnPreviewForm(const TCommandRecord& Record, int PreviewSize, QWidget* Parent)
    : TPipetteForm(Parent), FBinder(Record), FPreviewSize(PreviewSize) {}

TTurnPreviewForm::~TTurnPreviewForm() = default;

TColorEdit* TTurnPreviewForm::NewColourEdit(QLabel* Caption, int Y, int Right) {
  FColourLabel = Caption;
  auto* E = Named(this, "ColorEdit", new TColorEdit);
  // QRect::right() is the last pixel inside the caption, so adding 1 gives the first free one and
  // 6 is the gap. A caption ending at pixel 89 puts the box at 96; one ending at 50 gives 57, and
  // the minimum of 70 applies.
  const int Left = std::max(70, Caption->geometry().right() + 1 + 6);
  E->setGeometry(Left, Y, std::max(80, Right - Left), 22);
  E->SetColor(clWhite);
  E->SetCustomText(TxtOtherColours.Designed());
  return E;
}

// isHidden() reports only an explicit hide, whereas isVisible() would also be false while the
// dialog itself is not shown. A tick left in a box that is not offered therefore does not count.
bool TTurnPreviewForm::AllLayers() const { return !CBTous->isHidden() && CBTous->isChecked(); }
bool TTurnPreviewForm::Smooth() const { return !CBLisser->isHidden() && CBLisser->isChecked(); }

bool TTurnPreviewForm::BackgroundTransparent() const {
  const TDocument* S = Doc();
  const TBitmap* Fond = S ? S->Background() : nullptr;
  return Fond && Fond->Transparent;
}

TCommandValues TTurnPreviewForm::Values() const { return FBinder.Values(); }

void TTurnPreviewForm::showEvent(QShowEvent* Event) {
  if (!Event->spontaneous() && !InheritedOnly) FormShow();
  TPipetteForm::showEvent(Event);
}

void TTurnPreviewForm::FormShow() {
  TDocument* S = Doc();
  const bool Transparent = BackgroundTransparent();
  const bool RGBA = S && S->RGBA(true);
  const bool TrueColour = S && S->TrueColor();
  ColorEdit->setEnabled(!Transparent && !RGBA);
  FColourLabel->setEnabled(ColorEdit->isEnabled());
  ColorEdit->SetReadOnly(!TrueColour);
  CBLisser->setVisible(TrueColour && !Transparent);
  TMyImageLayered* Img = S ? S->Image() : nullptr;
  CBTous->setVisible(Img && Img->Layers()->Count() > 1);
  if (Img) Img->MergeLayersForPreview(true);
  DialogMode = ColorEdit->isEnabled() ? TMainDialogMode::dmPipette : TMainDialogMode::dmModal;
}

void TTurnPreviewForm::InitDialog() {
  const TDocument* S = Doc();
  const TBitmap* Fond = S ? S->Background() : nullptr;
  if (Fond && Fond->Transparent)
    ColorEdit->SetColor(Fond->TransparentColor());
  else if (S && S->RGBA(true))
    ColorEdit->SetColor(clWhite);
  else if (S && !S->TrueColor() && Fond && !Fond->Empty())
    ColorEdit->SetColor(GetBitmapPixel(*Fond, 0, 0));
  BuildThumbnail();
  DrawPreview();
}

void TTurnPreviewForm::hideEvent(QHideEvent* Event) {
  TPipetteForm::hideEvent(Event);
  if (Event->spontaneous() || InheritedOnly) return;
  FThumb.reset();
  ImgApercu->clear();
}

void TTurnPreviewForm::BuildThumbnail() {
  FThumb.reset();
  const TDocument* S = Doc();
  const TMyImageLayered* Img = S ? S->Image() : nullptr;
  const TLayerItem* Bkg = Img ? Img->Layers()->GetItem(0) : nullptr;
  if (!Bkg || !Bkg->Bitmap() || Bkg->Bitmap()->Empty()) return;
  const bool SingleWithAlpha = Img->Layers()->Count() == 1 && Bkg->Mask() && !Bkg->Mask()->Empty();
  // The composed image needs no mask of its own here; only the background bitmap read alone is
  // stretched through its layer's mask.
  const bool Composed = AllLayers() || Bkg->Bitmap()->Transparent || SingleWithAlpha;
  const TBitmap* Src = Composed ? Img->Bitmap() : Bkg->Bitmap();
  const TBitmap* Mask = Composed || !Bkg->Mask() || Bkg->Mask()->Empty() ? nullptr : Bkg->Mask();
  if (!Src || Src->Empty()) return;
  int W = Bkg->Bitmap()->Width();
  int H = Bkg->Bitmap()->Height();
  const int Max = Round(1.5 * FPreviewSize);
  FitSizeInto(W, H, Max, Max);
  // A source smaller than the fitted size keeps its own size, so the thumbnail is not enlarged.
  if (Src->Width() < W || Src->Height() < H) {
    W = Src->Width();
    H = Src->Height();
  }
  FThumb = std::make_unique<TBitmap>();
  SetBitmap24(FThumb.get(), std::max(W, 1), std::max(H, 1), clWhite);
  StretchRect24Mask(Src, BitmapRect(Src), FThumb.get(), BitmapRect(FThumb.get()), BitmapRect(FThumb.get()), Mask);
}

void TTurnPreviewForm::DrawPreview() {
  if (!FThumb) return;
  const TDocument* S = Doc();
  const TColor Back = (S && S->RGBA(true)) || BackgroundTransparent() ? clWhite : ColorEdit->Color();
  TransformThumb(FThumb.get(), &FTransformed, Back, Smooth() ? TAntialiasMode::amBilinear : TAntialiasMode::amNearest);
  SetBitmap24(&FPreview, ImgApercu->width(), ImgApercu->height(), clWhite);
  DrawThumbnail24(&FTransformed, &FPreview, clWhite, 2, 4, clBtnFace);
  ImgApercu->setPixmap(QPixmap::fromImage(FPreview.ToImage()));
}

void TTurnPreviewForm::OptionChanged() {
  if (FThumb) DrawPreview();
}

void TTurnPreviewForm::CBTousClick() {
  // This option changes which bitmap the thumbnail is taken from, so redrawing the old one would
  // not be enough.
  BuildThumbnail();
  DrawPreview();
}

void TTurnPreviewForm::ChangerCouleur(TColor Couleur) { ColorEdit->SetColor(Couleur); }

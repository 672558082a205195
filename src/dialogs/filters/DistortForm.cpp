/*
 * Shows a reduced copy of the selection or layer, distorts that copy as the options change, and on
 * OK hands the same record and values to the command runner. InitDialog builds the thumbnail and
 * the optional selection mask at show time, and UpdatePreview starts again from the untouched
 * thumbnail, so successive changes do not pile up. ActiveRecord and Values feed both the preview
 * and the final pass, which keeps the two in agreement. The opener has to be set before the dialog
 * shows, since the title, the record and the use of the mask depend on it.
 */
#include "dialogs/filters/DistortForm.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QShowEvent>
#include <algorithm>

#include "commands/CommandRunner.h"
#include "commands/DistortCommands.h"
#include "controls/ActiveDocument.h"
#include "controls/ColorEditor.h"
#include "controls/CommandHost.h"
#include "controls/DesignedText.h"
#include "controls/MyMsgDlg.h"
#include "controls/NamedControl.h"
#include "dialogs/filters/FiltreN.h"
#include "dialogs/filters/FinalPassCheck.h"
#include "document/Undo.h"
#include "pixel/BmpData24.h"
#include "pixel/ImgUtils24.h"
#include "pixel/IntGeometry.h"
#include "pixel/RectUtils.h"
#include "pixel/StretchData24.h"
#include "platform/Arith.h"
#include "texts/CommonTexts.h"

TDistortForm::TDistortForm(QWidget* Parent) : TPipetteForm(Parent) {
  ImgApercu = Named(this, "ImgApercu", new QLabel);
  ImgApercu->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  LblFond = TextId(Named(this, "Label1", new QLabel(TxtBackgroundLabel.Designed())), TxtBackgroundLabel);
  ColorEdit = Named(this, "ColorEdit", new TColorEdit);
  ColorEdit->SetColor(clWhite);
  BOk = TextId(Named(this, "BOk", new QPushButton(TxtOk.Designed())), TxtOk);
  BAnnuler = TextId(Named(this, "BAnnuler", new QPushButton(TxtCancel.Designed())), TxtCancel);
  connect(ColorEdit, &TColorEdit::OnChange, this, [this] { OptionChange(); });
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
  OkButton = BOk;
  CancelButton = BAnnuler;
  // The values of the record are stored through it, under its keys.
  StoredValues = &FBinder;
}

TDistortForm::~TDistortForm() = default;

// The right column starts 16 pixels past the preview: a Preview of 200 ends at 208 and gives X =
// 224, with the colour editor from 284 to 394. OK and Cancel are placed from the right edge, 8
// pixels apart, so Width must leave room for both.
void TDistortForm::Layout(int Width, int Height, int Preview, int BackgroundY) {
  ImgApercu->setGeometry(8, 8, Preview, Preview);
  const int X = Preview + 24;
  LblFond->move(X, BackgroundY + 4);
  LblFond->adjustSize();
  ColorEdit->setGeometry(X + 60, BackgroundY, 110, 22);
  BOk->setGeometry(Width - 178, Height - 34, 80, 26);
  BAnnuler->setGeometry(Width - 90, Height - 34, 80, 26);
  setFixedSize(Width, Height);
}

// Opener and LayerMode have to change together: the first picks the record, the second tells the
// distortion and MakeThumb whether to disregard the selection's shape.
void TDistortForm::SetOpener(TDistortOpener Value) {
  Opener = Value;
  LayerMode = Value != TDistortOpener::doFilter;
}

TCommandValues TDistortForm::Values() const {
  return TCommandValues(ActiveRecord().Params, FBinder.Values());
}

// A disabled editor may still hold a colour from an earlier show, so its state is tested before
// its colour is used.
TColor TDistortForm::BackgroundColor() const {
  return ColorEdit->isEnabled() ? ColorToRGB(ColorEdit->Color()) : clWhite;
}

void TDistortForm::ChangerCouleur(TColor Couleur) { ColorEdit->SetColor(Couleur); }

void TDistortForm::showEvent(QShowEvent* Event) {
  // A spontaneous show comes from the window system, for example when a minimised window returns,
  // and must not set the dialog up again. For the others, DialogMode and the enabled states are
  // settled before the base handler runs.
  if (!Event->spontaneous() && !InheritedOnly) {
    setWindowTitle(DialogTitle(ActiveRecord()));
    const bool Alpha = Doc() && Doc()->HasAlpha();
    ColorEdit->setEnabled(!Alpha);
    LblFond->setEnabled(!Alpha);
    DialogMode = Alpha ? TMainDialogMode::dmModal : TMainDialogMode::dmPipette;
  }
  TPipetteForm::showEvent(Event);
}

// The thumbnail has to come first, because UpdatePreview returns at once without one. BeforeInit
// precedes both, so what it writes is in place for the first preview.
void TDistortForm::InitDialog() {
  BeforeInit();
  MakeThumb();
  UpdatePreview();
}

void TDistortForm::hideEvent(QHideEvent* Event) {
  TPipetteForm::hideEvent(Event);
  // Minimising keeps the bitmaps; a real hide frees them. FPreview is not cleared, so Preview()
  // still gives the last framed picture afterwards.
  if (Event->spontaneous() || InheritedOnly) return;
  FThumb.reset();
  FMaskSel.reset();
  FDistorted.SetSize(0, 0);
  ImgApercu->clear();
}

// Both bitmaps stay null when there is no active document, the layer is empty or the work
// rectangle misses the layer. UpdatePreview then draws nothing.
void TDistortForm::MakeThumb() {
  FThumb.reset();
  FMaskSel.reset();
  const IActiveDocument* S = Context().Active;
  const TDocument* D = S ? Doc() : nullptr;
  const TBitmap* Layer = D ? D->Bitmap() : nullptr;
  if (!Layer || Layer->Empty()) return;
  TRect Sel = D->WorkRect();
  ClipRectToBitmap(Sel, Layer);
  if (Sel.IsEmpty()) return;
  int W = Sel.Width(), H = Sel.Height();
  // The limit is 1.5 times the preview label, so 300 by 300 for a 200 pixel label. If fitting
  // enlarged either side, both go back to the selection's own size: a 50 by 40 selection is not
  // blown up.
  FitSizeInto(W, H, Round(1.5 * ImgApercu->width()), Round(1.5 * ImgApercu->height()));
  if (W > Sel.Width() || H > Sel.Height()) {
    W = Sel.Width();
    H = Sel.Height();
  }
  // A very long, thin selection could shrink to zero on its short side.
  W = std::max(W, 1);
  H = std::max(H, 1);
  FThumb = std::make_unique<TBitmap>();
  SetBitmap24(FThumb.get(), W, H, BackgroundColor());
  const TBitmap* Mask = D->HasAlpha() ? D->Mask() : nullptr;
  const TRect Whole = BitmapRect(FThumb.get());
  StretchRect24Mask(Layer, Sel, FThumb.get(), Whole, Whole, Mask);
  // The selection's shape, white inside, when it is not a plain rectangle.
  if (!LayerMode && S->SelVisible() && (S->SelInvert() || !S->SelShapeIsRect())) {
    // Only the rows the reduced copy takes are drawn, each by the nearest pixel.
    const auto Source = S->LayerSelectionMaskSource(!S->SelInvert(), 0);
    if (Source) {
      FMaskSel = std::make_unique<TBitmap>();
      // Starting from black gives a defined value to rows that Source does not deliver and to
      // columns past the end of a short row.
      SetBitmap24(FMaskSel.get(), W, H, clBlack);
      // The products are taken in 64 bits so large selections cannot overflow. With SH = 900 and H
      // = 300, row 100 reads source row 300 and the last row, 299, reads 897, so Sy stays inside
      // Sel.
      const int64_t SW = Sel.Width(), SH = Sel.Height();
      for (int y = 0; y < H; ++y) {
        const int Sy = Sel.Top + int(y * SH / H);
        const std::unique_ptr<TBitmap> Row = Source(TRect(Sel.Left, Sy, Sel.Right, Sy + 1));
        if (!Row || Row->Empty()) continue;
        const TRGB* In = RGBRow(Row.get(), 0);
        TRGB* Out = RGBRow(FMaskSel.get(), y);
        for (int x = 0; x < W; ++x) {
          const int Sx = int(x * SW / W);
          if (Sx < Row->Width()) Out[x] = In[Sx];
        }
      }
    }
  }
}

void TDistortForm::UpdatePreview() {
  if (!FThumb) return;
  const TCommandValues V = Values();
  const TRect Whole = BitmapRect(FThumb.get());
  // Emptied first, so that an empty bitmap after the call means the distortion produced nothing;
  // the plain thumbnail is shown then.
  FDistorted.SetSize(0, 0);
  RunDistortion(ActiveRecord(), V, FThumb.get(), &FDistorted, BackgroundColor(), Whole, TAntialiasMode::amBilinear,
                LayerMode);
  if (FDistorted.Empty()) FDistorted.Assign(FThumb.get());
  // Outside the selection's shape the preview is white.
  if (FMaskSel && FMaskSel->Width() == FDistorted.Width() && FMaskSel->Height() == FDistorted.Height())
    PaintColorMask24(FMaskSel.get(), BitmapRect(FMaskSel.get()), &FDistorted, 0, 0, BitmapRect(&FDistorted), clWhite,
                     100);
  SetBitmap24(&FPreview, std::max(1, ImgApercu->width()), std::max(1, ImgApercu->height()), clWhite);
  DrawThumbnail24(&FDistorted, &FPreview, clWhite, 2, 4, ColorToRGB(clBtnFace));
  ImgApercu->setPixmap(QPixmap::fromImage(FPreview.ToImage()));
}

void TDistortForm::OptionChange() {
  // Updating holds back the redraw while controls are being changed by code.
  if (!Updating) UpdatePreview();
}

void TDistortForm::TrackBarKeyUp(QSlider*) { UpdatePreview(); }

void TDistortForm::BOkClick() {
  // Closes as accepted without running the command, so no undo step is made.
  if (!HasEffect()) {
    CloseOk();
    return;
  }
  // The last pass runs while the dialog is open and is checked: a pass that cannot run
  // or raises leaves the image as it was, without an undo step, and the user is told.
  const TCommandRecord& Record = ActiveRecord();
  const TCommandValues V = Values();
  const QString Title = windowTitle();
  ICommandHost* H = Host();
  const TUndoList* Undo = Doc() ? &Doc()->UndoList() : nullptr;
  // The count tells whether the failed run had already made its step. Going from 7 to 8 means that
  // step is rolled back; still at 7, nothing is undone, which protects the user's previous step.
  const int StepsBefore = Undo ? Undo->Count() : 0;
  bool Done = false;
  try {
    Done = TCommandRunner(H).Run(Record, V, this, Title);
  } catch (...) {
    Done = false;
    if (H && Undo && Undo->Count() > StepsBefore) H->AnnulerFiltre(true);
  }
  if (Done) {
    CloseOk();
    // The step was made while the dialog held the menus: they follow it now.
    if (H) H->MajMenus();
    return;
  }
  // The dialog is closed as not accepted before the message appears.
  DialogOk = false;
  close();
  ShowMsgDlg(FinalPassFailedText(), mtError, mbOK, QString());
}

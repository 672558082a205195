/*
 * Puts the loaded language's texts into dialogs that already exist. The dialog functions return at
 * once when no language is loaded; otherwise they hand store texts to small setters that skip an
 * empty text, so the designed caption stays wherever the store has nothing. Texts that will
 * receive a value pass through StoreValueFormat first, which turns printf-style placeholders into
 * Qt's and whose empty result likewise keeps the built-in format. Window titles come mostly from
 * the menu caption given by the caller.
 */
#include "shell/DialogLanguage.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStringList>
#include <QTabWidget>

#include "controls/ColorEditor.h"
#include "controls/RadioGroup.h"
#include "dialogs/files/Impr.h"
#include "dialogs/files/Prop.h"
#include "dialogs/files/SaveOp.h"
#include "dialogs/selection/Detour.h"
#include "dialogs/selection/MaskCoul.h"
#include "dialogs/selection/SelFrange.h"
#include "dialogs/selection/SelParams.h"
#include "extensions/LoadDLLTranslation.h"
#include "texts/TextStore.h"
#include "shell/Commun.h"

namespace {

// A null button or an empty text changes nothing, so callers pass store texts without testing
// them.
void SetText(QAbstractButton* B, const QString& Text) {
  if (B && !Text.isEmpty()) B->setText(Text);
}

// A label takes its text's width and keeps the edge its alignment holds it by: a label
// aligned right stays ended where it ended (under the end of a slider, beside a box).
void SetText(QLabel* L, const QString& Text) {
  if (!L || Text.isEmpty()) return;
  // Read before adjustSize changes the width, because the edge to keep is computed from the old
  // place.
  const QRect Was = L->geometry();
  L->setText(Text);
  L->adjustSize();
  // Resolves the alignment for the layout direction: in a right-to-left layout a label set to
  // AlignLeft is held by its right edge, unless its alignment is absolute.
  const Qt::Alignment A = QStyle::visualAlignment(L->layoutDirection(), L->alignment());
  // QRect's right() is left plus width minus 1, hence the + 1. A label at x 100, 50 wide, has
  // right() 149; grown to 70 it moves to 149 + 1 - 70 = 80 and still ends at 149. Centred, its
  // center() is 124, so it moves to 124 + 1 - 35 = 90 and covers 90 to 159.
  if (A & Qt::AlignRight) L->move(Was.right() + 1 - L->width(), L->y());
  else if (A & Qt::AlignHCenter) L->move(Was.center().x() + 1 - L->width() / 2, L->y());
}

// Group titles keep the designed blank on each side.
void SetTitle(QGroupBox* G, const QString& Text) {
  if (G && !Text.isEmpty()) G->setTitle(u' ' + Text + u' ');
}

// Unlike the setters above, this one needs a window that is not null; callers have tested their
// dialog before.
void SetWindowTitle(QWidget* W, const QString& Text) {
  if (!Text.isEmpty()) W->setWindowTitle(Text);
}

// A radio group's entries, all or none (a half-translated list would read oddly); the
// chosen entry stays.
void SetItems(TRadioGroup* G, const QStringList& Items) {
  // The counts must match too, so that the saved index still means the same choice in the new
  // list.
  if (!G || Items.size() != G->Items().size()) return;
  for (const QString& S : Items)
    if (S.isEmpty()) return;
  const int Index = G->ItemIndex();
  G->SetItems(Items);
  G->SetItemIndex(Index);
}

// A combo box's entries, one by one where the store has a text; the choice stays.
void SetEntries(QComboBox* C, const QStringList& Items) {
  if (!C) return;
  // An empty text skips its position without shifting the ones after it, and the shorter of the
  // two lists ends the loop.
  for (int i = 0; i < Items.size() && i < C->count(); ++i)
    if (!Items[i].isEmpty()) C->setItemText(i, Items[i]);
}

// A field caption ("Size :") as a group title.
QString WithoutColon(const QString& Text) {
  // "Size :" loses its colon and then, by the second trim, the blank before it. SetTitle adds its
  // own blanks afterwards.
  QString T = Text.trimmed();
  if (T.endsWith(u':')) T.chop(1);
  return T.trimmed();
}

void TranslateButtons(QPushButton* Ok, QPushButton* Cancel, QPushButton* Preview) {
  // A dialog that lacks one of these buttons passes nullptr, which SetText ignores.
  SetText(Ok, GetTrBtnOk);
  SetText(Cancel, GetTrBtnCancel);
  SetText(Preview, GetTrBtnPreview);
}

// The treatments of the selection's edge: none, smoothing, blur, progressive contour,
// diffusion.
void TranslateEffectGroup(TRadioGroup* G) {
  // The title is set on its own, so it can be translated even when an incomplete list leaves the
  // entries as designed.
  SetTitle(G, GetTrLblEffect);
  SetItems(G, {GetTrLblNone, GetTrLblSmooth, GetTrMnuBlur, GetTrMnuProgressiveContour, GetTrLblDiffusion});
}

}  // namespace

// Turns a store format into one for QString::arg. The placeholders all become %1, so the result is
// meant for a single value, and the precision of "%.2f" is dropped: whoever fills it in must give
// the number its decimals. Empty text gives an empty result, which callers take as "keep the
// built-in format".
QString StoreValueFormat(const QString& Text) {
  if (Text.isEmpty()) return QString();
  // A pack's text that would change what is filled in gives way to the built-in one.
  QString F = CheckedFormat(Text);
  // "%%" is parked as a control character so that its second % is not read as the start of a
  // placeholder. "%d %%" becomes "%d \x01", then "%1 \x01", and at the end "%1 %".
  F.replace(QLatin1String("%%"), QLatin1String("\x01"));
  F.replace(QLatin1String("%d"), QLatin1String("%1"));
  F.replace(QLatin1String("%s"), QLatin1String("%1"));
  F.replace(QLatin1String("%.2f"), QLatin1String("%1"));
  F.replace(QLatin1String("%f"), QLatin1String("%1"));
  F.replace(QLatin1String("\x01"), QLatin1String("%"));
  return F;
}

void TranslateFringeDialog(TFrangeForm* D, const QString& MenuCaption) {
  if (!D || !LanguageLoaded) return;
  // An empty caption leaves the designed title, as no store text stands in for it here.
  SetWindowTitle(D, MenuCaption);
  TranslateButtons(D->BOk, D->BAnnuler, nullptr);
  if (const QString F = StoreValueFormat(GetTrFmtWidth); !F.isEmpty()) D->SetValueFormat(F);
}

void TranslateMaskColourDialog(TMaskCoulForm* D, const QString& MenuCaption) {
  if (!D || !LanguageLoaded) return;
  // The menu caption comes first and the store's text replaces an empty one; if both are empty,
  // the title stays.
  SetWindowTitle(D, MenuCaption.isEmpty() ? GetTrMnuTransparentMask : MenuCaption);
  SetText(D->LblCouleur, GetTrLblColor);
  // Tested before formatting, so an absent text never replaces the editor's own.
  if (!GetDlgOtherColors.isEmpty()) D->ColorEdit->SetCustomText(FormatCaption(GetDlgOtherColors, 1));
  TranslateEffectGroup(D->RGEffet);
  TranslateButtons(D->BOk, D->BAnnuler, D->BApercu);
  if (const QString F = StoreValueFormat(GetTrFmtTolerance); !F.isEmpty()) D->SetValueFormat(F);
}

void TranslateCutOutDialog(TDetourForm* D, const QString& MenuCaption) {
  if (!D || !LanguageLoaded) return;
  SetWindowTitle(D, MenuCaption.isEmpty() ? GetTrMnuClipping : MenuCaption);
  // Found by object name; without such a child findChild gives nullptr and SetTitle does nothing.
  SetTitle(D->findChild<QGroupBox*>(QStringLiteral("GBDetection")), GetTrLblFindEdges);
  SetText(D->RBAll, GetTrLblBoth);
  SetText(D->RBHorz, GetTrLblHorz);
  SetText(D->RBVert, GetTrLblVert);
  SetText(D->CBOptimised, GetTrLblOptimize);
  TranslateEffectGroup(D->RGEffet);
  SetTitle(D->RGResultat, GetTrLblResult);
  SetItems(D->RGResultat, {GetTrLblSendToClipboard, GetTrLblNewImage});
  TranslateButtons(D->BOk, D->BAnnuler, D->BApercu);
  if (const QString F = StoreValueFormat(GetTrFmtTolerance); !F.isEmpty()) D->SetValueFormat(F);
}

// Takes no menu caption and leaves the window title alone.
void TranslateSelParamsDialog(TSelParamsForm* D) {
  if (!D || !LanguageLoaded) return;
  SetTitle(D->GroupBox1, GetTrLblPosition);
  SetText(D->RBPos1, GetTrLblManual);
  SetText(D->RBPos2, GetTrLblAuto);
  SetTitle(D->GroupBox2, WithoutColon(GetTrLblSize));
  SetText(D->LblL, GetTrLblWidth);
  SetText(D->LblH, GetTrLblHeight);
  // "% / image" has no text of its own.
  SetEntries(D->CmbUnit, {GetTrLblPixels, QString(), GetTrLblCm, GetTrLblInches});
  SetText(D->CBProportions, GetTrLblAspectRation);
  SetTitle(D->GroupBox3, GetTrLblShape);
  // The shapes in the order of the list; the bitmap keeps its name.
  SetEntries(D->EdiForme, {GetTrMnuSelRect, GetTrMnuSelEllipse, GetTrMnuSelRoundRect, GetTrMnuSelRhombus,
                           GetTrMnuSelTriangle1, GetTrMnuSelTriangle2, GetTrMnuSelTriangle3, GetTrMnuSelTriangle4,
                           GetTrMnuSelPolygon});
  SetText(D->CBInverser, GetTrMnuSelInvert);
  SetTitle(D->GroupBox4, GetTrMnuLayer);
  SetText(D->LblCouleur, GetTrLblColor);
  SetText(D->CBTransp, GetTrMnuAutoTransparency);
  TranslateButtons(D->BOk, D->BAnnuler, nullptr);
}

void TranslatePropertiesDialog(TPropForm* D, const QString& MenuCaption) {
  if (!D || !LanguageLoaded) return;
  SetWindowTitle(D, MenuCaption.isEmpty() ? GetTrMnuImageProperties : MenuCaption);
  // The position in this array is the tab's index, so it must follow the order of the pages.
  const QString Tabs[] = {GetTrLblPicture, GetTrLblMetadata, GetTrLblComment};
  for (int i = 0; i < 3 && i < D->PgControl->count(); ++i)
    if (!Tabs[i].isEmpty()) D->PgControl->setTabText(i, Tabs[i]);
  SetText(D->BOk, GetTrBtnOk);
  SetText(D->BExport, GetTrBtnExport);
  SetText(D->BSaveComment, GetTrMnuValidate);
}

void TranslateSaveOptionsDialog(TSaveOpForm* D) {
  if (!D || !LanguageLoaded) return;
  SetText(D->Label1, GetTrlLblCompressLow);
  SetText(D->Label2, GetTrlLblCompressHigh);
  SetText(D->RBStandard, GetTrLblStandard);
  SetText(D->RBProgressif, GetTrLblProgressive);
  SetText(D->CBExif, GetTrLblPreserveExif);
  SetTitle(D->RBFiltres, GetTrLblFilterType);
  SetItems(D->RBFiltres, {GetTrLblNone, GetTrLblSub, GetTrLblUp, GetTrLblAverage, GetTrLblPaeth, GetTrLblAutoFilter});
  SetText(D->CBEntrelacer, GetTrLblInterlaced);
  SetText(D->CBEntrelacer2, GetTrLblInterlaced);
  SetText(D->CBOptimiser, GetTrLblOptimize);
  SetText(D->CBPalette, GetTrLblOptimizedPalette);
  for (QCheckBox* C : {D->CBTargaRLE, D->CBCompressTiff, D->CBCompressGWI}) SetText(C, GetTrLblCompression);
  TranslateButtons(D->BOk, D->BAnnuler, D->BApercu);
  if (const QString F = StoreValueFormat(GetTrFmtCompress); !F.isEmpty()) D->CompressionFormat = F;
  // The dots are added here, so the word is tested first; otherwise an absent text would leave
  // bare dots.
  if (!GetTrStaProcessing.isEmpty()) D->ProcessingText = GetTrStaProcessing + QStringLiteral("...");
  if (const QString F = StoreValueFormat(GetTrFmtFileSize); !F.isEmpty()) D->FileSizeFormat = F;
}

// Either dialog may be null, and the other is still translated.
void TranslatePrintDialogs(TImprForm* D, TAnnulerForm* Spool) {
  if (!LanguageLoaded) return;
  if (D) {
    SetText(D->CBCentrer, GetTrPrnPageCenter);
    SetText(D->CBAjuster, GetTrPrnFitPage);
    SetText(D->CBTailleReelle, GetTrPrnOriginalSize);
    SetText(D->CBContours, GetTrPrnBox);
    SetText(D->CBTraits, GetTrPrnCropMarks);
    SetText(D->LCopies, GetTrLblCopies);
    if (!GetTrBtnSetup.isEmpty()) SetText(D->BConfigurer, FormatCaption(GetTrBtnSetup, 1));
    SetText(D->BImprimer, GetTrBtnPrint);
    SetText(D->BAnnuler, GetTrBtnCancel);
    SetText(D->BOkTaille, GetTrBtnOk);
    SetText(D->BOkMarges, GetTrBtnOk);
    if (const QString F = StoreValueFormat(GetTrFmtScale); !F.isEmpty()) D->ScaleFormat = F;
    if (const QString F = StoreValueFormat(GetTrFmtResolution2); !F.isEmpty()) D->RelativeResolutionFormat = F;
    // Only the word comes from the store; the blanks and the %1 for the later value are added
    // around it.
    if (!GetTrMnuImageSize.isEmpty()) D->SizeGroupFormat = u' ' + GetTrMnuImageSize + QStringLiteral(" (%1) ");
    if (!GetTrLblPosition.isEmpty()) D->PositionGroupFormat = u' ' + GetTrLblPosition + QStringLiteral(" (%1) ");
    if (!GetTrLblCm.isEmpty()) D->CmWord = GetTrLblCm;
    if (!GetTrLblInches.isEmpty()) D->InchWord = GetTrLblInches;
    SetText(D->LblImprimante, GetTrPrnPrinter);
    if (!GetTrLblFileName.isEmpty()) SetText(D->LblFichier, FormatCaption(GetTrLblFileName, 2));
    if (!GetTrPrnToPdf.isEmpty()) D->PdfItemText = GetTrPrnToPdf;
    if (const QString F = StoreValueFormat(GetTrPrnStartError); !F.isEmpty()) D->StartErrorFormat = F;
    // Pairs each message field with its store text, so that one loop applies the same rule to them
    // all: an empty text leaves the field as it was. A new plain message needs only a new pair;
    // one with a placeholder must go through StoreValueFormat instead.
    const struct {
      QString* Field;
      const QString& Text;
    } Messages[] = {{&D->FieldsMissingText, GetTrDldGlb1}, {&D->WidthRangeText, GetTrDlgPrint1},
                    {&D->HeightRangeText, GetTrDlgPrint2}, {&D->LeftMarginText, GetTrDlgPrint3},
                    {&D->TopMarginText, GetTrDlgPrint4},   {&D->RealSizeTooLargeText, GetTrDlgPrint5},
                    {&D->PixelsWord, GetTrLblPixels}};
    for (const auto& M : Messages)
      if (!M.Text.isEmpty()) *M.Field = M.Text;
    if (const QString F = StoreValueFormat(GetTrFmtResolution); !F.isEmpty()) D->ResolutionFormat = F;
  }
  if (Spool) {
    SetText(Spool->LabelTitre, GetTrPrnSpool);
    SetText(Spool->BAnnuler, GetTrBtnCancel);
  }
}

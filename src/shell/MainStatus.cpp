// The status bar: the message panel with its progress display, the image's size and
// colour mode, the mouse position and the selection, layer or file information.
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QStatusBar>

#include "controls/FoncUtils.h"
#include "controls/LibLang.h"
#include "document/MyGraphic.h"
#include "texts/TextStore.h"
#include "pixel/FilterEvent.h"
#include "shell/Commun.h"
#include "shell/Main.h"
#include "shell/ShellParts.h"
#include "shell/StatusPanel.h"
#include "view/MyCustomImage.h"

namespace {
// True once the application object is being destroyed; ChangerPosition then leaves the panels
// alone.
bool Terminating() { return QCoreApplication::closingDown(); }
}  // namespace

// Measured in the window's own font, so the panels grow with it.
int TMainForm::StatusPanelWidth(int Letters) const {
  return QFontMetrics(font()).horizontalAdvance(QString(Letters, u'X'));
}

namespace {
// The message panel is at rest: nothing is being done or told there.
bool AtRest(const QString& Text) { return Text == GetTrStaReady || Text == GetTrStaLayerHidden; }
}  // namespace

QString TMainForm::ReadyStatusText(const TMenuState& S) {
  // A hidden bitmap layer that would take the adjustments and filters if it were shown (a
  // frame of an animated GIF other than the first is such a layer): say why they are greyed.
  const bool HiddenWork = S.Image && S.TrueColour && !S.Dialog && !S.Keyed && S.BitmapLayer && !S.LayerVisible &&
                          !S.LayerLocked;
  return HiddenWork ? GetTrStaLayerHidden : GetTrStaReady;
}

void TMainForm::ShowReadyStatus(const TMenuState& S) {
  // Only a resting text is replaced: a message or a running percentage stays until its owner ends
  // it.
  if (!AtRest(StatusPanels[0]->Text())) return;
  const QString Text = ReadyStatusText(S);
  if (StatusPanels[0]->Text() != Text) StatusPanels[0]->SetText(Text);
}

void TMainForm::SetStatusMessage(const QString& Text) {
  QString S = Text;
  // Resting texts must stay letter for letter, since AtRest compares the whole string. Texts
  // ending in "%" come from ProgressStatus already formatted.
  if (!AtRest(S) && !S.endsWith(u'%')) S = FormatCaption(S, 1);
  StatusPanels[0]->SetText(S);
  // repaint() draws at once instead of waiting for the event loop, so the message is seen even
  // when long work follows.
  StatusPanels[0]->repaint();
}

// The last panel shows one thing by priority: a visible selection, then the layer while it is
// transformed or the layer tool is chosen, then the file name.
void TMainForm::AfficherInfos() {
  if (UneImage()) {
    const TBitmap* B = LeFond();
    // An image without a bitmap shows as 0x0.
    const int W = B ? B->Width() : 0;
    const int H = B ? B->Height() : 0;
    if (ModeRGBA(true))
      StatusPanels[1]->SetText(QStringLiteral("%1x%2 (Alpha)").arg(W).arg(H));
    else
      StatusPanels[1]->SetText(
          QStringLiteral("%1x%2x%3").arg(W).arg(H).arg(Mode16M() ? GetTrStaFlagRVB : QString::number(NbCouleurs())));
    if (ActiveImageForm()->SelVisible())
      AfficherInfosSelection(ActiveImageForm()->SelRect());
    else if (TransformLibre || (ShellPart<IToolsPalettePart>().LayerToolSelected()))
      AfficherInfosCalque();
    else
      StatusPanels[3]->SetText(NomFichier());
  } else {
    StatusPanels[0]->SetText(GetTrStaReady);
    for (int i = 1; i < 4; ++i) StatusPanels[i]->SetText(QString());
    EdiZoom->setCurrentIndex(0);
  }
  UpdateZoomBox();
}

void TMainForm::AfficherInfosSelection(const TRect& R) {
  if (!UneImage()) return;
  // Without a visible selection the call still counts while vertices are edited or a selection is
  // being drawn.
  if (!ActiveImageForm()->SelVisible() && FVerticesMode == 0 && !SelectionDrawing()) return;
  // The absolute value allows for corners given in reverse order. Right and Bottom lie one past
  // the last pixel: Left 10 and Right 110 show as 10 and 109, with a width of 100.
  const int W = std::abs(R.Right - R.Left);
  const int H = std::abs(R.Bottom - R.Top);
  const QVariantList Six{R.Left, R.Top, R.Right - 1, R.Bottom - 1, W, H};
  if (FVerticesMode == 0) {
    // An empty side gives "?" instead of a division by zero; 200 by 100 gives "2.000".
    const QString Ratio = W == 0 || H == 0 ? QStringLiteral("?") : QString::number(double(W) / H, 'f', 3);
    StatusPanels[3]->SetText(FormatLibText(GetTrFmtInfoSel, QStringLiteral("%d:%d => %d:%d (L=%d  H=%d  L/H=%s)"),
                                           Six + QVariantList{Ratio}));
  } else {
    StatusPanels[3]->SetText(FormatLibText(GetTrFmtInfoSel2, QStringLiteral("%d:%d => %d:%d (L=%d  H=%d)"), Six));
  }
}

void TMainForm::AfficherInfosCalque() {
  if (!UneImage()) return;
  // The same condition as in AfficherInfos, repeated so that a direct call cannot overwrite the
  // file name.
  if (!TransformLibre && !(ShellPart<IToolsPalettePart>().LayerToolSelected())) return;
  const TLayerItem* L = CurrentLayer();
  if (L && (L->LayerType == TLayerType::ltBitmap || L->LayerType == TLayerType::ltData)) {
    const TRect R = L->BoundsRect();
    StatusPanels[3]->SetText(FormatLibText(GetTrFmtInfoSel2, QStringLiteral("%d:%d => %d:%d (L=%d  H=%d)"),
                                           {R.Left, R.Top, R.Right - 1, R.Bottom - 1, R.Width(), R.Height()}));
  } else {
    StatusPanels[3]->SetText(NomFichier());
  }
}

void TMainForm::ChangerPosition(const TPoint& P) {
  if (Terminating() || !UneImage()) return;
  StatusPanels[2]->SetText(QStringLiteral("X:Y = %1:%2").arg(P.X).arg(P.Y));
  StatusPanels[2]->repaint();
}

void TMainForm::InitPosition() { StatusPanels[2]->SetText(QString()); }

// Kind 0 begins, 1 shows a percentage and other numbers end it. Kind 0 must come first, as it
// saves the text that the end restores and builds the format that 1 fills.
void TMainForm::ProgressStatus(int Kind, int Value) {
  TStatusPanel* Panel = StatusPanels[0];
  switch (Kind) {
    case 0:
      // Later passes keep the first saved text; otherwise a percentage would be saved and restored
      // as the message.
      if (!ProgressIsFirstPass()) break;
      Panel->SavedText = Panel->Text();
      if (AtRest(Panel->SavedText)) {
        Panel->ProgressFormat = GetTrStaProcessing + QStringLiteral(" : %d%%");
      } else {
        // Cut at the first colon so that only the name of the work remains: "Flou : 30%" gives
        // "Flou", and a Value of 40 then shows "Flou : 40%".
        QString S = CleanMenuCaption(Panel->SavedText);
        const qsizetype Colon = S.indexOf(u':');
        if (Colon >= 0) S.truncate(Colon);
        Panel->ProgressFormat = S.trimmed() + QStringLiteral(" : %d%%");
      }
      break;
    case 1:
      Panel->SetOwnerDraw(true);
      Panel->SetPercent(Value);
      SetStatusMessage(FormatLibText(Panel->ProgressFormat, QStringLiteral("%d%%"), {Value}));
      break;
    default:
      Panel->SetPercent(0);
      Panel->SetOwnerDraw(false);
      // Put back with SetText and not SetStatusMessage, because the saved text has already been
      // through FormatCaption.
      Panel->SetText(Panel->SavedText);
      Panel->repaint();
      break;
  }
}

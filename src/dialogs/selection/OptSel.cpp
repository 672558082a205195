/*
 * Grows or shrinks the selection by a number of pixels, with one dialog serving both commands.
 * Flag decides the direction, 1 for shrinking, and each direction remembers its own amount. Moving
 * the slider recomputes the resulting rectangle, which is shown at once and stored as that
 * direction's amount. OK applies the rectangle, or for a bitmap shape lets the shape itself be
 * changed and takes its bounds when shrinking.
 */
#include "dialogs/selection/OptSel.h"

#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <algorithm>

#include "controls/CommandDialog.h"
#include "controls/DesignedText.h"
#include "controls/MainServices.h"
#include "controls/SelectionCommands.h"
#include "texts/CommonTexts.h"
#include "texts/SelectionTexts.h"

// Returns a reference to the pointer itself, so that CreateFormOnce can fill it in.
TOptionSelForm*& OptionSelForm() { return CommandDialogForm<TOptionSelForm>(); }

namespace {

// These limits serve the slider as well as the amounts read back from the settings.
constexpr int MinAmount = 1;
constexpr int MaxAmount = 51;
constexpr int DefaultAmount = 10;

// Fills the "%d" of a format one after the other; "%%" becomes "%".
QString FillFormat(const TDesignedText& Designed, std::initializer_list<int> Values) {
  const QString Format = Designed.Text();
  QString Out;
  auto It = Values.begin();
  for (qsizetype I = 0; I < Format.size(); ++I) {
    if (Format[I] == u'%' && I + 1 < Format.size()) {
      if (Format[I + 1] == u'd') {
        // A "%d" without a value left gives nothing. For example "%d%%" with 12 becomes "12%",
        // while a "%" before any other character, or at the very end, is copied as it is.
        Out += It != Values.end() ? QString::number(*It++) : QString();
        ++I;
        continue;
      }
      if (Format[I + 1] == u'%') {
        Out += u'%';
        ++I;
        continue;
      }
    }
    Out += Format[I];
  }
  return Out;
}

}  // namespace

TOptionSelForm::TOptionSelForm(QWidget* Parent) : TMainDialogForm(Parent) {
  setObjectName(QStringLiteral("OptionSelForm"));
  TextId(this, TxtSelExpandTitle);
  LblEpaisseur = new QLabel(this);
  LblEpaisseur->setObjectName(QStringLiteral("LblEpaisseur"));
  LblEpaisseur->move(16, 12);
  TBN = new QSlider(Qt::Horizontal, this);
  TBN->setObjectName(QStringLiteral("TBN"));
  TBN->setGeometry(10, 30, 260, 28);
  TBN->setRange(MinAmount, MaxAmount);
  TBN->setPageStep(5);
  TBN->setTickInterval(2);
  TBN->setValue(DefaultAmount);
  StyleTrackBar(TBN);
  Label1 = TextId(new QLabel(this), TxtSelNewPosition);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->move(16, 66);
  Label1->adjustSize();
  LblInfos = new QLabel(this);
  LblInfos->setObjectName(QStringLiteral("LblInfos"));
  LblInfos->setGeometry(16, 86, 254, 18);
  BOk = TextId(new QPushButton(this), TxtOk);
  BOk->setObjectName(QStringLiteral("BOk"));
  BOk->setGeometry(104, 116, 80, 26);
  BAnnuler = TextId(new QPushButton(this), TxtCancel);
  BAnnuler->setObjectName(QStringLiteral("BAnnuler"));
  BAnnuler->setGeometry(190, 116, 80, 26);
  connect(TBN, &QSlider::valueChanged, this, [this] { TBNChange(); });
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
  TBNChange();
  // Two stored values: index 0 is the growing amount, index 1 the shrinking one.
  IniCustomVarCount = 2;
  FContracter = FDilater = DefaultAmount;
  OkButton = BOk;
  CancelButton = BAnnuler;
  DialogMode = TMainDialogMode::dmDialog;
  setFixedSize(282, 154);
}

// No control is stored: the slider holds just the amount of the current direction, and both
// amounts are kept as custom values instead.
void TOptionSelForm::AcceptIniControl(QWidget*, bool& Accept) { Accept = false; }

QString TOptionSelForm::GetIniCustomVar(int Index) {
  return QString::number(Index == 0 ? FDilater : FContracter);
}

void TOptionSelForm::SetIniCustomVar(int Index, const QString& Value) {
  bool Ok = false;
  // Text that is no number gives the default of 10; a number out of range is brought to the
  // nearest limit, so "80" becomes 51.
  const int V = std::clamp(Value.trimmed().toInt(&Ok), MinAmount, MaxAmount);
  (Index == 0 ? FDilater : FContracter) = Ok ? V : DefaultAmount;
}

void TOptionSelForm::InitDialog() {
  TBN->setValue(Flag == 1 ? FContracter : FDilater);
  // Called explicitly because setValue sends no signal when the value is unchanged, while the
  // direction or the selection may be new.
  TBNChange();
}

void TOptionSelForm::TBNChange() {
  LblEpaisseur->setText(FillFormat(TxtSelWidthFormat, {TBN->value()}));
  LblEpaisseur->adjustSize();
  ShowResult();
}

// Also stores the slider's value for the current direction, so a call is not a mere query. Growing
// (5, 5, 40, 30) by 10 gives (-5, -5, 50, 40), cut to (0, 0, 50, 40) by a large enough picture;
// shrinking (10, 10, 40, 30) by 10 leaves no height and gives the empty rectangle.
TRect TOptionSelForm::ResultRect() {
  const TSelectionCommands* C = Context().Selection;
  TRect R = C ? C->SelectionRect() : TRect();
  const int N = TBN->value();
  if (Flag == 1) {
    FContracter = N;
    R = TRect(R.Left + N, R.Top + N, R.Right - N, R.Bottom - N);
  } else {
    FDilater = N;
    R = TRect(R.Left - N, R.Top - N, R.Right + N, R.Bottom + N);
  }
  if (R.Right <= R.Left || R.Bottom <= R.Top) return TRect(0, 0, 0, 0);
  // The frame never reaches beyond the picture: a selection grown near an edge stops there,
  // and the rectangle shown is the one the frame takes.
  const TDocument* D = Doc();
  if (const TBitmap* Fond = D ? D->Background() : nullptr; Fond && !Fond->Empty()) {
    TRect Inside;
    if (!IntersectRect(Inside, R, TRect(0, 0, Fond->Width(), Fond->Height()))) return TRect(0, 0, 0, 0);
    R = Inside;
  }
  return R;
}

void TOptionSelForm::ShowResult() {
  const TRect R = ResultRect();
  if (R.IsEmpty())
    LblInfos->setText(QStringLiteral("?"));
  else
    LblInfos->setText(FillFormat(TxtSelRectFormat,
                                 {R.Left, R.Top, R.Right - 1, R.Bottom - 1, R.Width(), R.Height()}));
}

void TOptionSelForm::BOkClick() {
  CloseOk();
  IActiveDocument* S = Context().Active;
  TSelectionCommands* C = Context().Selection;
  if (!S || !C || !S->UneImage()) return;
  const int N = TBN->value();
  // Read before the shape is changed, as the new bounds are counted from this corner.
  const TRect Old = C->SelectionRect();
  TRect R = ResultRect();
  // Shrunk to nothing: the selection is hidden instead of being given an empty frame.
  if (R.IsEmpty()) {
    S->MasquerSelection();
    return;
  }
  if (C->SelectionShape() == TMyShape::ssBitmap) {
    TActionGuard Busy(Host());
    TRect B;
    // B is relative to the old corner: with Old.Left at 100, a B from 4 to 60 becomes 104 to 160.
    // When growing, or when the call returns false, R stays as ResultRect gave it.
    if (C->InflateSelectionShape(Flag == 1 ? -N : N, B) && Flag == 1) {
      if (B.Right <= B.Left || B.Bottom <= B.Top) {
        S->MasquerSelection();
        return;
      }
      R = TRect(Old.Left + B.Left, Old.Top + B.Top, Old.Left + B.Right, Old.Top + B.Bottom);
    }
  }
  // A shrunk outline's bounds stay inside the picture too.
  const TDocument* D = Doc();
  if (const TBitmap* Fond = D ? D->Background() : nullptr; Fond && !Fond->Empty()) {
    TRect Inside;
    if (!IntersectRect(Inside, R, TRect(0, 0, Fond->Width(), Fond->Height()))) {
      S->MasquerSelection();
      return;
    }
    R = Inside;
  }
  C->SetSelectionRect(R, false);
}

void MenuSelModifClick(const TDialogContext& Context, bool Shrink, const QString& Title) {
  CreateFormOnce(OptionSelForm());
  OptionSelForm()->SetContext(Context);
  OptionSelForm()->setWindowTitle(Title);
  // Flag and the context must be set before the form is shown, because the starting amount and the
  // rectangle displayed depend on them.
  OptionSelForm()->Flag = Shrink ? 1 : 0;
  OptionSelForm()->show();
}

/*
 * Builds the indexed-colours dialog and drives its preview on the open document through the
 * command runner. OpenIndexForm comes first: it notes the colour count, marks the values as
 * changed and prepares the document state, which the handlers then share as FState beside Changed
 * and FCountBefore. A control change sets Changed and, with the live box ticked, goes on to
 * BApercuClick, which hands the bound values to the runner. OK finishes the document from that
 * state, while a close without OK puts the count back and cancels it. The table at the end gives
 * the colour mode commands their rows.
 */
#include "dialogs/filters/Index.h"

#include <QCheckBox>
#include <QPushButton>
#include <QHideEvent>
#include <QTabWidget>

#include "commands/GeometryCommands.h"
#include "controls/ActiveDocument.h"
#include "controls/CommandDialog.h"
#include "controls/CommandHost.h"
#include "controls/DesignedText.h"
#include "controls/DlgEx.h"
#include "controls/RadioGroup.h"
#include "files/BmpCouleurs.h"
#include "platform/Graphics.h"
#include "texts/CommonTexts.h"

namespace {

// Handed out by reference, so that code taking it can store the form in the one shared pointer.
TIndexForm*& IndexForm() { return CommandDialogForm<TIndexForm>(); }

// The run of the command in the window: its reductions of the colours.
TDocumentRun IndexRun() {
  TDocumentRun Run;
  // Flags arrives as an int and is narrowed to a byte, so only its low eight bits reach
  // ReduceBitmapColors.
  Run.ReduceColours = [](TBitmap* Bitmap, int Count, int Flags) {
    ReduceBitmapColors(Bitmap, Count, uint8_t(Flags), nullptr);
  };
  return Run;
}

}  // namespace

TIndexForm::TIndexForm(QWidget* Parent) : TMainDialogForm(Parent) {
  setObjectName(QStringLiteral("IndexForm"));
  setWindowTitle(DialogTitle(ModeIndexCommand));
  setFixedSize(Rescale(320), Rescale(333));
  PageControl = new QTabWidget(this);
  PageControl->setObjectName(QStringLiteral("PageControl"));
  PageControl->setGeometry(Rescale(8), Rescale(8), Rescale(304), Rescale(240));
  TshMan = new QWidget;
  TshMan->setObjectName(QStringLiteral("TshMan"));
  TshAuto = new QWidget;
  TshAuto->setObjectName(QStringLiteral("TshAuto"));
  // The pages are the palette's items; each group and box shows its value's caption and
  // items, from the record.
  const QStringList Pages = ShownCaptions(FBinder.Param("Palette")->Items);
  // value() gives an empty string past the end of the list, so a missing caption leaves a blank
  // tab and nothing is read out of range.
  PageControl->addTab(TshMan, Pages.value(0));
  PageControl->addTab(TshAuto, Pages.value(1));
  RGManuel = new TRadioGroup(TshMan);
  RGManuel->setObjectName(QStringLiteral("RGManuel"));
  RGManuel->setTitle(CaptionOf(FBinder, "Colours"));
  RGManuel->setGeometry(Rescale(8), Rescale(8), Rescale(280), Rescale(160));
  CBDiffusion = new QCheckBox(TshMan);
  CBDiffusion->setObjectName(QStringLiteral("CBDiffusion"));
  CBDiffusion->setGeometry(Rescale(8), Rescale(176), Rescale(280), Rescale(17));
  // Set before the signals are connected below, so this default does not count as a change by the
  // user.
  CBDiffusion->setChecked(true);
  RGAuto = new TRadioGroup(TshAuto);
  RGAuto->setObjectName(QStringLiteral("RGAuto"));
  RGAuto->setTitle(CaptionOf(FBinder, "System"));
  RGAuto->setGeometry(Rescale(8), Rescale(8), Rescale(280), Rescale(190));
  CBPreview = TextId(new QCheckBox(TxtDirectPreview.Designed(), this), TxtDirectPreview);
  CBPreview->setObjectName(QStringLiteral("CBPreview"));
  CBPreview->setGeometry(Rescale(16), Rescale(258), Rescale(200), Rescale(17));
  const auto MakeButton = [this](const char* Name, const QString& Text, int X) {
    auto* B = new QPushButton(Text, this);
    B->setObjectName(QLatin1String(Name));
    B->setAutoDefault(false);
    B->setGeometry(Rescale(X), Rescale(292), Rescale(75), Rescale(25));
    return B;
  };
  BApercu = TextId(MakeButton("BApercu", TxtPreview.Designed(), 16), TxtPreview);
  BOk = TextId(MakeButton("BOk", TxtOk.Designed(), 144), TxtOk);
  BAnnuler = TextId(MakeButton("BAnnuler", TxtCancel.Designed(), 228), TxtCancel);
  // The palette is the page shown: the optimised one or the system's.
  FBinder.Bind(
      "Palette", PageControl, [this] { return PageControl->currentWidget() == TshAuto ? 1.0 : 0.0; },
      [this](double V) { PageControl->setCurrentWidget(V != 0 ? TshAuto : TshMan); });
  FBinder.Bind("Colours", RGManuel);
  FBinder.Bind("Diffusion", CBDiffusion);
  FBinder.Bind("System", RGAuto);
  connect(BApercu, &QPushButton::clicked, this, [this] { BApercuClick(); });
  connect(CBPreview, &QCheckBox::toggled, this, [this] { CBPreviewClick(); });
  connect(RGManuel, &TRadioGroup::Clicked, this, [this] { OptionChanged(); });
  connect(RGAuto, &TRadioGroup::Clicked, this, [this] { OptionChanged(); });
  connect(CBDiffusion, &QCheckBox::toggled, this, [this] { OptionChanged(); });
  // The page shown is itself the Palette value, so turning it is a change like any other.
  // Connected after both addTab calls, because adding the first tab already emits currentChanged.
  connect(PageControl, &QTabWidget::currentChanged, this, [this] { OptionChanged(); });
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
  OkButton = BOk;
  CancelButton = BAnnuler;
  DialogMode = TMainDialogMode::dmDialog;
}

TCommandValues TIndexForm::Values() const { return FBinder.Values(); }

// Accept is only ever turned on here, and just for the tab control; for other controls the
// caller's value stands.
void TIndexForm::AcceptIniControl(QWidget* Control, bool& Accept) {
  if (Control == PageControl) Accept = true;
}

// The Preview button serves the manual mode only: with the live box ticked it is disabled and the
// first pass runs from here.
void TIndexForm::InitDialog() {
  BApercu->setEnabled(!CBPreview->isChecked());
  if (CBPreview->isChecked()) BApercuClick();
}

void TIndexForm::OptionChanged() {
  // While Updating is set, signals from the controls neither count as changes nor start a pass.
  if (Updating) return;
  Changed = true;
  if (CBPreview->isChecked()) BApercuClick();
}

void TIndexForm::CBPreviewClick() {
  BApercu->setEnabled(!CBPreview->isChecked());
  if (CBPreview->isChecked()) {
    // Ticking the box runs a pass only when none is applied or the values have moved since; a
    // preview that is still current stays.
    if (Changed || !FState.Applied) BApercuClick();
    return;
  }
  // With nothing applied there is nothing to take back when the box is unticked.
  if (!FState.Applied) return;
  if (Doc()) Doc()->SetColorCount(FCountBefore);
  TCommandRunner(Host()).WithdrawDocument(FState);
  // The image no longer shows the values, so they count as pending again and the next tick or OK
  // runs a new pass.
  Changed = true;
}

void TIndexForm::BApercuClick() {
  // The pass starts from the image as it was, its colour count included.
  if (Doc()) Doc()->SetColorCount(FCountBefore);
  // Changed is cleared only when the runner reports success. After a failed pass a pending change
  // stays pending, and OK tries it again.
  if (TCommandRunner(Host()).PreviewDocument(ModeIndexCommand, Values(), FState, IndexRun())) Changed = false;
}

// Brings the image up to date before finishing. If Preview ran with 8 colours and 256 was chosen
// afterwards, Changed is true and a pass with 256 runs before FinishDocument.
void TIndexForm::BOkClick() {
  CloseOk();
  if (Changed || !FState.Applied) BApercuClick();
  TCommandRunner(Host()).FinishDocument(ModeIndexCommand, Values(), FState, this, QString());
}

void TIndexForm::hideEvent(QHideEvent* Event) {
  // Only a real close without OK cancels. Spontaneous hides come from the window system, as when
  // the window is minimised, and must leave the preview in place.
  if (!Event->spontaneous() && !InheritedOnly && !DialogOk) {
    if (FState.Applied)
      if (Doc()) Doc()->SetColorCount(FCountBefore);
    // Called even when no preview is applied, because the document was already prepared when the
    // dialog opened.
    TCommandRunner(Host()).CancelDocument(FState);
  }
  TMainDialogForm::hideEvent(Event);
}

// Returns nullptr, so that there is no dialog to show, without a document or when PrepareDocument
// fails. The form has to exist before its fields are filled, hence OpenForm before the rest.
QWidget* OpenIndexForm(const TDialogContext& Context) {
  TDocument* Doc = Context.Document;
  if (!Doc) return nullptr;
  OpenForm(IndexForm(), Context);
  IndexForm()->FCountBefore = Doc->ColorCount();
  IndexForm()->Changed = true;
  if (!TCommandRunner(Context.Host).PrepareDocument(ModeIndexCommand, QString(), IndexForm()->FState)) return nullptr;
  // The key colour goes after the step is made: Undo brings it back.
  if (TBitmap* Fond = Doc->Background(); Fond && Fond->Transparent) {
    Fond->Transparent = false;
    if (Context.Host) Context.Host->RefreshBitmap();
    UpdateActiveImage();
  }
  return IndexForm();
}

const std::vector<TCommandDialog>& ColourModeDialogs() {
  // Built once, on the first call. The dialog's row is made apart from the others because its Open
  // is replaced with OpenIndexForm, which does the preparation.
  static const std::vector<TCommandDialog> List = [] {
    TCommandDialog Index = FormRow(IndexForm(), ModeIndexCommand.Item, TDialogStep::dsOwn, true);
    Index.Open = OpenIndexForm;
    // The automatic transparency keys the background of a picture of one layer.
    return std::vector<TCommandDialog>{
        RunRow(ModeRGBCommand.Item, true),
        RunRow(ModeRGBACommand.Item),
        Index.Checked(TDialogCheck::dcIndexable),
        RunRow(AutoTransparencyCommand(false)->Item).Checked(TDialogCheck::dcSingleLayer),
        RunRow(AutoTransparencyCommand(true)->Item).Checked(TDialogCheck::dcSingleLayer)};
  }();
  return List;
}

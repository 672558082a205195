/*
 * Grows the canvas by a coloured or patterned border and makes that work repeatable. Width and
 * colour travel from the controls through FBinder, while the pattern travels beside them as a file
 * path. BOkClick reads both and passes them to RunOuterDecoration, which loads the pattern, runs
 * the record and registers a closure that calls the same function again. The pattern box functions
 * get their controls as arguments, so they hold no state of their own and serve other forms too.
 */
#include "dialogs/geometry/CadreExt.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QToolButton>

#include "commands/CommandRunner.h"
#include "commands/OuterGeometryCommands.h"
#include "controls/SpeedButton.h"
#include "controls/GlyphButtons.h"
#include "controls/ActiveDocument.h"
#include "controls/ColorEditor.h"
#include "controls/CommandDialog.h"
#include "controls/CommandHost.h"
#include "controls/IniControl.h"
#include "controls/SpecialEdit.h"
#include "controls/Spin2.h"
#include "dialogs/geometry/GeomControls.h"
#include "dialogs/geometry/GeomUtils.h"
#include "document/MyGraphic.h"
#include "pixel/BmpData24.h"
#include "texts/CommonTexts.h"

using namespace geomui;

TCadreExtForm*& CadreExtForm() { return CommandDialogForm<TCadreExtForm>(); }

namespace {

// Repeat is offered while the background needs no transparency.
constexpr int RepeatWhileBackgroundOpaque = 6;

}  // namespace

// An empty path, whether no hook is installed or no file was chosen, leaves the name alone, so
// giving up the file choice does not lose an earlier one.
void PatternBoxChoose(TSpecialEdit* Name, QWidget* Parent) {
  const QString File = GeomDialogHooks.OpenPatternDialog ? GeomDialogHooks.OpenPatternDialog(Parent) : QString();
  if (!File.isEmpty()) Name->SetText(File);
}

// Asks for a file only when the box has just been checked without a name. If the name is still
// empty afterwards the check is taken back, which keeps the rule that a checked box has a file.
// The blocker keeps the box's signals quiet during that correction.
void PatternBoxClick(QCheckBox* Box, TSpecialEdit* Name, QToolButton* Button, QWidget* Parent) {
  if (Box->isChecked() && Name->Text().isEmpty()) {
    PatternBoxChoose(Name, Parent);
    if (Name->Text().isEmpty()) {
      const QSignalBlocker Block(Box);
      Box->setChecked(false);
    }
  }
  // Needed on every path: unchecking, a cancelled choice and a successful one all change what
  // should be enabled.
  PatternBoxEnable(Box, Name, Button);
}

// A name whose file is gone is cleared first, so the test after it handles a lost file and a name
// that was never set in the same way. No file dialog opens here.
void PatternBoxInit(QCheckBox* Box, TSpecialEdit* Name, QToolButton* Button) {
  if (!Name->Text().isEmpty() && !QFileInfo::exists(Name->Text())) Name->SetText(QString());
  if (Name->Text().isEmpty()) {
    const QSignalBlocker Block(Box);
    Box->setChecked(false);
  }
  PatternBoxEnable(Box, Name, Button);
}

void PatternBoxEnable(QCheckBox* Box, TSpecialEdit* Name, QToolButton* Button) {
  // A box that is checked but disabled counts as off. This happens on an image without true
  // colour, where the check mark stays but the pattern cannot be used.
  const bool On = Box->isEnabled() && Box->isChecked();
  Name->setEnabled(On);
  Button->setEnabled(On);
}

// Box, Name and Button are references to the caller's own pointers, filled in before the signals
// are connected. Handlers that read those members through the form therefore find them set.
void MakePatternBox(QWidget* Form, int X, int Y, int BoxWidth, int NameWidth, bool KeepExisting, QCheckBox*& Box,
                    TSpecialEdit*& Name, QToolButton*& Button, const std::function<void()>& Click,
                    const std::function<void()>& Choose) {
  Box = TextId(Named(Form, "CBMotif", new QCheckBox), TxtBackgroundPattern);
  Box->setGeometry(X, Y, BoxWidth, 20);
  Name = Named(Form, "EdiMotif", new TSpecialEdit);
  Name->SetMinimizeText(true);
  Name->SetShowButton(false);
  if (KeepExisting) SetControlTag(Name, TagFileName);
  Name->setGeometry(X, Y + 24, NameWidth, 22);
  auto* OpenButton = Named(Form, "SBMotif", new TSpeedButton);
  Button = OpenButton;
  SetOpenFileButton(OpenButton, Name);
  // The clicked signal comes from the user only, not from setChecked, so restoring or correcting
  // the check from code never opens the file choice.
  QObject::connect(Box, &QCheckBox::clicked, Form, Click);
  QObject::connect(Button, &QToolButton::clicked, Form, Choose);
  QObject::connect(Name, &TSpecialEdit::OnClick, Form, Choose);
}

bool RunOuterDecoration(ICommandHost* Host, IChrome* Frame, const TCommandRecord& Record, const TCommandValues& Values,
                        const QString& PatternFile, QObject* Sender, const QString& Title) {
  // Run only points at these two bitmaps, so they must live until RunDocument returns. A repeat
  // loads the file again and so uses its content at that time.
  TBitmap Pattern, PatternMask;
  // An empty path, a hook that is not installed and a load that fails all end the same way: no
  // pattern is passed and the work goes on with the colour.
  const bool UsePattern = !PatternFile.isEmpty() && GeomDialogHooks.LoadPattern &&
                          GeomDialogHooks.LoadPattern(PatternFile, &Pattern, &PatternMask);
  TDocumentRun Run = GeomDocumentRun(Host, Frame);
  Run.Pattern = UsePattern ? &Pattern : nullptr;
  Run.PatternMask = UsePattern && !PatternMask.Empty() ? &PatternMask : nullptr;
  // A run that did nothing returns before DernierFiltre, so whatever Repeat held until then stays
  // in place.
  if (!TCommandRunner(Host).RunDocument(Record, Values, Sender, Run, Title)) return false;
  if (!Host) return true;
  // The closure copies the values, the path and the title but keeps only the address of the
  // record. Record must therefore outlive this call, as the global command records do. The shadow
  // is also recognised by address, so a copy of OuterShadowCommand would be treated as a frame.
  const TCommandRecord* R = &Record;
  const bool Shadow = R == &OuterShadowCommand;
  Host->DernierFiltre(
      Title, Sender,
      [Host, Frame, R, Values, PatternFile, Title, Shadow](QObject* S) {
        // The command was offered for the image of the first run; the one active now must
        // allow it as well (an alpha mask or a key colour appeared, another image).
        const TDocument* Doc = RunDocumentOf(Host);
        if (!Doc || !OuterDecorationAllowed(Doc->Image(), Shadow)) return;
        // The repeated run goes through the whole function and registers itself again, with the
        // new sender S.
        RunOuterDecoration(Host, Frame, *R, Values, PatternFile, S, Title);
      },
      RepeatWhileBackgroundOpaque);
  return true;
}

TCadreExtForm::TCadreExtForm(QWidget* Parent) : TPipetteForm(Parent) {
  setObjectName(QStringLiteral("CadreExtForm"));
  setWindowTitle(DialogTitle(OuterFrameCommand));
  Label1 = MakeLabel(this, "Label1", TxtWidthLabel, 12, 16);
  SELargeur = Named(this, "SELargeur", new TSpinEdit2);
  SELargeur->SetMinValue(1);
  SELargeur->SetMaxValue(500);
  SELargeur->setMaxLength(3);
  SELargeur->SetValue2(20);
  SELargeur->setGeometry(110, 12, 60, 22);
  Label2 = MakeLabel(this, "Label2", TxtColourLabel, 12, 48);
  ColorEdit = Named(this, "ColorEdit", new TColorEdit);
  ColorEdit->setGeometry(110, 44, 130, 22);
  ColorEdit->SetColor(clWhite);
  ColorEdit->SetCustomText(TxtOtherColours.Designed());
  MakePatternBox(this, 12, 78, 200, 200, true, CBMotif, EdiMotif, SBMotif, [this] { CBMotifClick(); },
                 [this] { SBMotifClick(); });
  BOk = TextId(Named(this, "BOk", new QPushButton), TxtOk);
  BAnnuler = TextId(Named(this, "BAnnuler", new QPushButton), TxtCancel);
  BOk->setGeometry(72, 140, 80, 26);
  BAnnuler->setGeometry(160, 140, 80, 26);

  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
  // The new box is unchecked, so the name and its button start disabled.
  UpdatePatternControls();
  OkButton = BOk;
  CancelButton = BAnnuler;
  // The values are stored through the record, under its keys; the pattern as before.
  FBinder = TParamBinder(OuterFrameCommand);
  // Binding has to follow the assignment above, which replaces the whole binder and would drop
  // earlier bindings.
  FBinder.Bind("Width", SELargeur);
  FBinder.Bind("Colour", ColorEdit);
  StoredValues = &FBinder;
  DialogMode = TMainDialogMode::dmPipette;
  setFixedSize(252, 178);
}

void TCadreExtForm::showEvent(QShowEvent* Event) {
  if (!Event->spontaneous() && !InheritedOnly) {
    const TDocument* S = Doc();
    // Without a document this is false as well, so the colour is read-only and the pattern box
    // disabled.
    const bool TrueColour = S && S->TrueColor();
    ColorEdit->SetReadOnly(!TrueColour);
    CBMotif->setEnabled(TrueColour);
  }
  TPipetteForm::showEvent(Event);
}

void TCadreExtForm::InitDialog() {
  const TDocument* S = Doc();
  const TBitmap* Fond = S ? S->Background() : nullptr;
  // Without true colour the user cannot edit the colour, so the frame takes the colour of the
  // background's top left pixel.
  if (S && !S->TrueColor() && Fond && !Fond->Empty()) ColorEdit->SetColor(GetBitmapPixel(*Fond, 0, 0));
  PatternBoxInit(CBMotif, EdiMotif, SBMotif);
}

void TCadreExtForm::UpdatePatternControls() { PatternBoxEnable(CBMotif, EdiMotif, SBMotif); }

void TCadreExtForm::CBMotifClick() { PatternBoxClick(CBMotif, EdiMotif, SBMotif, this); }

void TCadreExtForm::SBMotifClick() { PatternBoxChoose(EdiMotif, this); }

void TCadreExtForm::ChangerCouleur(TColor Couleur) { ColorEdit->SetColor(Couleur); }

TCommandValues TCadreExtForm::Values() const { return FBinder.Values(); }

QString TCadreExtForm::PatternFile() const {
  // The enabled state is tested too, because a box disabled by showEvent may still be checked. The
  // empty result tells RunOuterDecoration to use the colour alone.
  return CBMotif->isEnabled() && CBMotif->isChecked() ? EdiMotif->Text() : QString();
}

void TCadreExtForm::BOkClick() {
  // A blank width only warns and leaves the dialog open for correction.
  if (SELargeur->text().isEmpty()) {
    WarnEmptyFields();
    return;
  }
  // The values and the path are copied before CloseOk, so the run does not depend on the controls
  // once the dialog has closed.
  const TCommandValues V = Values();
  const QString File = PatternFile();
  CloseOk();
  RunOuterDecoration(Host(), Context().Chrome, OuterFrameCommand, V, File, this, windowTitle());
}

const std::vector<TCommandDialog>& OuterFrameDialogs() {
  // Built at the first call and kept for the whole run of the program, so the returned reference
  // stays valid.
  static const std::vector<TCommandDialog> List = {
      FormRow(CadreExtForm(), OuterFrameCommand.Item, TDialogStep::dsOwn, true).On(TDialogPlace::dpImage),
  };
  return List;
}

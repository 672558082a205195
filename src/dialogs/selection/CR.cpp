/*
 * Draws a fill and an outline into the current layer in repeatable passes, steered by a dialog. A
 * changed option sets FState.Changed and, with live preview on, leads through LivePass to
 * BApercuClick, which runs DrawFill, DrawOutline, AfterDraw and the fade through RunSelPass.
 * TCRBaseForm holds the shared controls and this flow, while TCRForm supplies the drawing for the
 * selection, the outline's pattern and smoothing, and the repeat. OK draws only what is still
 * pending, and any other way of closing goes through hideEvent, which cancels the step. FState
 * links all of these: it tells whether a pass is on the layer and whether it is out of date.
 */
#include "dialogs/selection/CR.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSlider>
#include <QToolButton>

#include "commands/CommandRunner.h"
#include "controls/ColorEditor.h"
#include "controls/CompUtils.h"
#include "controls/DesignedText.h"
#include "controls/DialogHost.h"
#include "controls/IniControl.h"
#include "controls/MainServices.h"
#include "controls/SelectionCommands.h"
#include "controls/SpecialEdit.h"
#include "controls/Spin2.h"
#include "files/Pattern.h"
#include "platform/Graphics.h"
#include "texts/CommonTexts.h"

namespace {

template <class W>
W* Named(W* Widget, const char* Name) {
  Widget->setObjectName(QLatin1String(Name));
  return Widget;
}

// The rectangle R on Bitmap in Color and Style, without outline: the classic rectangle
// without pen, one pixel larger to the right and bottom, covers R exactly.
void FillStyledRect(TBitmap* Bitmap, const TRect& R, TColor Color, TBrushStyle Style) {
  if (!Bitmap || Bitmap->Empty()) return;
  TCanvas* C = Bitmap->Canvas();
  // The canvas belongs to the bitmap and outlives this call, so the pen and brush are copied here
  // and put back after drawing.
  const TPen SavedPen = C->Pen;
  const TBrush SavedBrush = C->Brush;
  C->Pen.Style = TPenStyle::psClear;
  C->Pen.Mode = TPenMode::pmCopy;
  C->Brush.Bitmap = nullptr;
  C->Brush.Color = Color;
  C->Brush.Style = Style;
  C->CopyMode = TCopyMode::cmSrcCopy;
  // For R from 0 to 10 this passes 11 as right and bottom, and the pixels 0 to 9 are filled.
  C->Rectangle(R.Left, R.Top, R.Right + 1, R.Bottom + 1);
  C->Pen = SavedPen;
  C->Brush = SavedBrush;
}

}  // namespace

namespace {

QCheckBox* MakeCheck(QWidget* Parent, const char* Name, const TDesignedText& Text) {
  return TextId(Named(new QCheckBox(Parent), Name), Text);
}

QToolButton* MakeSpeed(QWidget* Parent, const char* Name, const TDesignedText& Text, bool Checkable) {
  auto* B = TextId(Named(new QToolButton(Parent), Name), Text);
  B->setCheckable(Checkable);
  return B;
}

TSpecialEdit* MakePatternEdit(QWidget* Parent, const char* Name) {
  auto* E = Named(new TSpecialEdit(Parent), Name);
  E->SetMinimizeText(true);
  E->SetShowButton(false);
  // The stored name comes back only while the file exists.
  SetControlTag(E, TagFileName);
  return E;
}

}  // namespace

void TCRBaseForm::Place(QWidget* W, int X, int Y, int Width, int Height) {
  W->setGeometry(Rescale(X), Rescale(Y), Rescale(Width), Rescale(Height));
}

// Builds the controls first and connects them last, so the starting values set here do not reach
// the handlers. UpdateControls is not called: it needs UpdateOutlineControls, which is still pure
// virtual while the base is under construction.
TCRBaseForm::TCRBaseForm(QWidget* Parent) : TPipetteForm(Parent) {
  TextId(this, TxtSelStrokeFillTitle);

  const auto Label = [&](QWidget* Parent, const char* Name, const TDesignedText* Text, int X, int Y) {
    auto* L = Named(new QLabel(Parent), Name);
    if (Text) TextId(L, *Text);
    L->move(Rescale(X), Rescale(Y));
    return L;
  };
  const auto Color = [&](QWidget* Parent, const char* Name, TColor Value, int X, int Y) {
    auto* C = Named(new TColorEdit(Parent), Name);
    Place(C, X, Y, 89, 22);
    C->SetColor(Value);
    C->SetCustomText(TxtOtherColours.Designed());
    // The main window's colour dialog, shared by every colour editor.
    if (QWidget* Main = DialogHost() ? DialogHost()->MainForm() : nullptr)
      C->SetColorDialog(Main->findChild<QColorDialog*>(QStringLiteral("GlobalColorDialog")));
    return C;
  };

  LblOpacite = Label(this, "LblOpacite", nullptr, 16, 10);
  TBOpacite = Named(new QSlider(Qt::Horizontal, this), "TBOpacite");
  Place(TBOpacite, 10, 28, 286, 28);
  TBOpacite->setRange(10, 100);
  TBOpacite->setPageStep(5);
  TBOpacite->setSingleStep(1);
  TBOpacite->setTickInterval(5);
  TBOpacite->setValue(100);
  StyleTrackBar(TBOpacite);

  GroupBox1 = TextId(Named(new QGroupBox(this), "GroupBox1"), TxtSelStrokeOptions);
  Place(GroupBox1, 10, 64, 286, 156);
  CBContour = MakeCheck(GroupBox1, "CBContour", TxtStroke);
  Place(CBContour, 12, 22, 120, 19);
  CBContour->setChecked(true);
  LblCouleur1 = Label(GroupBox1, "LblCouleur1", &TxtColourLabel, 12, 50);
  ColorEdit1 = Color(GroupBox1, "ColorEdit1", clBlack, 12, 68);
  SB1 = MakeSpeed(GroupBox1, "SB1", TxtSelPickButton, true);
  Place(SB1, 104, 68, 23, 22);
  LblLargeur = Label(GroupBox1, "LblLargeur", &TxtWidthLabel, 150, 50);
  SELargeur = Named(new TSpinEdit2(GroupBox1), "SELargeur");
  SELargeur->SetMinValue(1);
  SELargeur->SetMaxValue(50);
  SELargeur->SetValue(1);
  SELargeur->setMaxLength(2);
  Place(SELargeur, 150, 68, 60, 22);

  GroupBox2 = TextId(Named(new QGroupBox(this), "GroupBox2"), TxtSelFillOptions);
  Place(GroupBox2, 10, 228, 286, 156);
  CBRempl = MakeCheck(GroupBox2, "CBRempl", TxtSelFill);
  Place(CBRempl, 12, 22, 120, 19);
  LblCouleur2 = Label(GroupBox2, "LblCouleur2", &TxtColourLabel, 12, 50);
  ColorEdit2 = Color(GroupBox2, "ColorEdit2", clWhite, 12, 68);
  SB2 = MakeSpeed(GroupBox2, "SB2", TxtSelPickButton, true);
  Place(SB2, 104, 68, 23, 22);
  LblStyle = Label(GroupBox2, "LblStyle", &TxtStyleLabel, 150, 50);
  CmbBrush = Named(new QComboBox(GroupBox2), "CmbBrush");
  Place(CmbBrush, 150, 68, 124, 22);
  FillBrushStyleCombo(CmbBrush);
  CBMotif = MakeCheck(GroupBox2, "CBMotif", TxtFillPattern);
  Place(CBMotif, 12, 100, 240, 19);
  EdiMotif = MakePatternEdit(GroupBox2, "EdiMotif");
  Place(EdiMotif, 12, 122, 238, 22);
  SBMotif = MakeSpeed(GroupBox2, "SBMotif", TxtSelBrowseButton, false);
  Place(SBMotif, 254, 122, 23, 22);

  CBPreview = MakeCheck(this, "CBPreview", TxtDirectPreview);
  Place(CBPreview, 16, 394, 200, 19);
  const auto Button = [&](const char* Name, const TDesignedText& Text, int X) {
    auto* B = TextId(Named(new QPushButton(this), Name), Text);
    B->setAutoDefault(false);
    Place(B, X, 424, 75, 25);
    return B;
  };
  BApercu = Button("BApercu", TxtPreview, 10);
  BOk = Button("BOk", TxtOk, 138);
  BAnnuler = Button("BAnnuler", TxtCancel, 221);

  // The eyedropper buttons: at most one down, choosing the colour a pick goes to.
  FPickGroup = new QButtonGroup(this);
  FPickGroup->addButton(SB1);
  FPickGroup->addButton(SB2);
  FPickGroup->setExclusive(true);

  // The :: selects the free function rather than this member of the same name. The member can be
  // replaced by another source of file names, and ChoosePattern treats an unset one as cancelled.
  OpenPatternDialog = [] { return ::OpenPatternDialog(); };

  PrepareTrackBar(TBOpacite);
  // The slider already stands at 100 and is not connected yet, so this direct call writes the
  // first read-out. The change mark it leaves is overwritten at the next real showing.
  TBOpaciteChange();
  // Dragging only updates the label and marks the change; the pass itself waits for TrackBarKeyUp,
  // so a drag does not redraw the layer at every position.
  connect(TBOpacite, &QSlider::valueChanged, this, [this] { TBOpaciteChange(); });
  connect(SELargeur, &TSpinEdit2::OnChange, this, [this] { OptionChanged(); });
  connect(ColorEdit1, &TColorEdit::OnChange, this, [this] { OptionChanged(); });
  connect(ColorEdit2, &TColorEdit::OnChange, this, [this] { OptionChanged(); });
  connect(CmbBrush, &QComboBox::currentIndexChanged, this, [this] { OptionChanged(); });
  // The outline and fill boxes settle the controls, then count as a change.
  for (QCheckBox* B : {CBContour, CBRempl})
    connect(B, &QCheckBox::clicked, this, [this] {
      UpdateControls();
      OptionChanged();
    });
  // Qt emits clicked for a user's action but not for setChecked, so the unticking done in
  // PatternBoxClicked and InitDialog does not come back through this handler.
  connect(CBMotif, &QCheckBox::clicked, this, [this] { CBMotifClick(); });
  connect(SBMotif, &QToolButton::clicked, this, [this] { SBMotifClick(); });
  connect(EdiMotif, &TSpecialEdit::OnClick, this, [this] {
    if (EdiMotif->isEnabled()) SBMotifClick();
  });
  connect(CBPreview, &QCheckBox::clicked, this, [this] { CBPreviewClick(); });
  connect(BApercu, &QPushButton::clicked, this, [this] { BApercuClick(); });
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
  connect(BAnnuler, &QPushButton::clicked, this, [this] { close(); });

  OkButton = BOk;
  CancelButton = BAnnuler;
  DialogMode = TMainDialogMode::dmPipette;
}

// These controls exist only after the base constructor has finished. UpdateOutlineControls uses
// them, so their enabled states are first settled in InitDialog and not during construction.
TCRForm::TCRForm(QWidget* Parent) : TCRBaseForm(Parent) {
  setObjectName(QStringLiteral("CRForm"));
  CBLisser = MakeCheck(GroupBox1, "CBLisser", TxtSmooth);
  Place(CBLisser, 150, 22, 120, 19);
  CBLisser->setChecked(true);
  CBMotif2 = MakeCheck(GroupBox1, "CBMotif2", TxtSelPatternLabel);
  Place(CBMotif2, 12, 100, 200, 19);
  EdiMotif2 = MakePatternEdit(GroupBox1, "EdiMotif2");
  Place(EdiMotif2, 12, 122, 238, 22);
  SBMotif2 = MakeSpeed(GroupBox1, "SBMotif2", TxtSelBrowseButton, false);
  Place(SBMotif2, 254, 122, 23, 22);
  setFixedSize(Rescale(306), Rescale(462));

  connect(CBLisser, &QCheckBox::clicked, this, [this] { OptionChanged(); });
  connect(CBMotif2, &QCheckBox::clicked, this, [this] { CBMotif2Click(); });
  connect(SBMotif2, &QToolButton::clicked, this, [this] {
    if (ChoosePattern(EdiMotif2)) OptionChanged();
  });
  connect(EdiMotif2, &TSpecialEdit::OnClick, this, [this] {
    if (EdiMotif2->isEnabled() && ChoosePattern(EdiMotif2)) OptionChanged();
  });
}

// --- What both dialogs share.

bool TCRBaseForm::TrueColour() const { return Doc() && Doc()->TrueColor(); }

void TCRBaseForm::AcceptIniControl(QWidget* Control, bool& Accept) {
  // The eyedropper buttons follow the enabled colours at every showing.
  if (Control == SB1 || Control == SB2) Accept = false;
}

void TCRBaseForm::showEvent(QShowEvent* Event) {
  // Each real showing starts from a fresh state, set before the base handler runs. A spontaneous
  // show, such as a minimised window coming back, must keep the state, or a later cancel would no
  // longer know that a pass is on the layer.
  if (!Event->spontaneous()) FState = TSelPreviewState{false, true};
  TPipetteForm::showEvent(Event);
}

void TCRBaseForm::InitDialog() {
  if (const TDocument* D = Doc(); D && !D->TrueColor()) {
    // Only the image's own colours can be drawn: both start as its top-left pixel.
    if (const TBitmap* B = D->Bitmap(); B && !B->Empty()) {
      const TColor C = GetBitmapPixel(*B, 0, 0);
      // Without the blockers each SetColor could call OptionChanged and start a live pass, since
      // the preview box is unticked only further down and the controls are not settled yet.
      const QSignalBlocker Quiet1(ColorEdit1), Quiet2(ColorEdit2);
      ColorEdit1->SetColor(C);
      ColorEdit2->SetColor(C);
    }
    CBPreview->setChecked(false);
  }
  // Done before UpdateControls, which reads the tick to choose between the pattern controls and
  // the colour and style controls.
  if (EdiMotif->Text().isEmpty()) CBMotif->setChecked(false);
  UpdateControls();
  BApercu->setEnabled(!CBPreview->isChecked());
  if (CBPreview->isChecked()) {
    BApercuClick();
    UpdateActiveImage();
  }
}

// Settles which controls are usable, in an order that matters: CBMotif must be enabled or disabled
// before FillPattern reads it. On a paletted image with the fill and pattern boxes both ticked,
// CBMotif becomes disabled, FillPattern returns false, and the fill's colour and style become
// available although the pattern tick remains.
void TCRBaseForm::UpdateControls() {
  const bool T = TrueColour();
  UpdateOutlineControls(T);
  const bool Rempl = FillWanted();
  CBMotif->setEnabled(Rempl && T);
  const bool Motif = FillPattern();
  EdiMotif->setEnabled(Motif);
  SBMotif->setEnabled(Motif);
  for (QWidget* W : std::initializer_list<QWidget*>{LblCouleur2, ColorEdit2, SB2, LblStyle, CmbBrush})
    W->setEnabled(Rempl && !Motif);
  // Without true colour a colour can only be picked in the image.
  ColorEdit1->SetReadOnly(!T);
  ColorEdit2->SetReadOnly(!T);
  // The outline's eyedropper wins whenever it is enabled, so each call takes the pick back from
  // the fill's button. When neither is enabled a button may stay down, which is why ChangerCouleur
  // tests the enabled state too.
  if (SB1->isEnabled()) {
    SB1->setChecked(true);
  } else if (SB2->isEnabled()) {
    SB2->setChecked(true);
  }
}

// The enabled state counts as well as the tick, so a choice that does not apply now is ignored
// without being lost.
bool TCRBaseForm::FillPattern() const { return CBMotif->isEnabled() && CBMotif->isChecked(); }

bool TCRBaseForm::FillWanted() const { return CBRempl->isChecked() && CBRempl->isEnabled(); }

void TCRBaseForm::ChangerCouleur(TColor Couleur) {
  if (SB1->isEnabled() && SB1->isChecked())
    ColorEdit1->SetColor(Couleur);
  else if (SB2->isEnabled() && SB2->isChecked())
    ColorEdit2->SetColor(Couleur);
}

void TCRBaseForm::UpdateOpacityLabel() {
  QString Text = OpacityFormat;
  Text.replace(QLatin1String("%d"), QString::number(TBOpacite->value())).replace(QLatin1String("%%"), QLatin1String("%"));
  LblOpacite->setText(Text);
  // The text changes width with the value, for example between 9 and 100 percent digits, and the
  // label stands in no layout that would resize it.
  LblOpacite->adjustSize();
}

void TCRBaseForm::TBOpaciteChange() {
  UpdateOpacityLabel();
  FState.Changed = true;
}

void TCRBaseForm::TrackBarKeyUp(QSlider* TrackBar) {
  if (TrackBar == TBOpacite) LivePass();
}

void TCRBaseForm::LivePass() {
  // Callers set FState.Changed beforehand, because BApercuClick returns at once when a pass is
  // shown and nothing is marked as changed. Changes made while the dialog is hidden or Updating
  // draw nothing.
  if (!Updating && CBPreview->isChecked() && isVisible()) BApercuClick();
}

void TCRBaseForm::OptionChanged() {
  FState.Changed = true;
  LivePass();
}

bool TCRBaseForm::ChoosePattern(TSpecialEdit* Edit) {
  const QString File = OpenPatternDialog ? OpenPatternDialog() : QString();
  // On cancel the edit keeps its previous file. Neither result marks a change, so the callers
  // follow a true result with OptionChanged themselves.
  if (File.isEmpty()) return false;
  Edit->SetText(File);
  return true;
}

void TCRBaseForm::PatternBoxClicked(QCheckBox* Box, TSpecialEdit* Edit) {
  // Ticked without a pattern file: the file is asked for, and the box goes back off when
  // none is chosen.
  if (Box->isChecked() && Edit->Text().isEmpty() && !ChoosePattern(Edit)) {
    Box->setChecked(false);
    // The box is back in the state it had before the click, so the other controls still match it
    // and no pass is needed.
    return;
  }
  UpdateControls();
  OptionChanged();
}

void TCRBaseForm::CBMotifClick() { PatternBoxClicked(CBMotif, EdiMotif); }

void TCRBaseForm::SBMotifClick() {
  if (ChoosePattern(EdiMotif)) OptionChanged();
}

void TCRBaseForm::CBPreviewClick() {
  BApercu->setEnabled(!CBPreview->isChecked());
  if (CBPreview->isChecked()) {
    // When the layer already shows a pass with the current settings, for instance from the preview
    // button, it is left as it is.
    if (FState.Changed) BApercuClick();
    return;
  }
  if (!FState.Preview) return;
  if (ICommandHost* S = Host()) {
    S->RestaureBitmap();
    S->RefreshBitmap();
  }
  FState.Preview = false;
  // The layer has just lost its drawing. Without this mark, OK would skip BApercuClick and keep a
  // layer with nothing drawn on it.
  FState.Changed = true;
}

void TCRBaseForm::FillRectStyled(const TRect& R) {
  const IActiveDocument* S = Context().Active;
  const TDocument* D = S ? Doc() : nullptr;
  TBitmap* B = D ? D->Bitmap() : nullptr;
  if (!B || B->Empty()) return;
  const TBrushStyle Style = BrushStyleFromCombo(CmbBrush);
  FillStyledRect(B, R, ColorEdit2->Color(), Style);
  // The mask gets the same rectangle and brush style as the colour, so a hatched fill marks the
  // mask with the same hatching.
  if (S->DessinerSurAlpha()) FillStyledRect(D->Mask(), R, clBlack, Style);
}

void TCRBaseForm::FillRectPattern(const TRect& R) {
  const IActiveDocument* S = Context().Active;
  const TDocument* D = S ? Doc() : nullptr;
  TBitmap* B = D ? D->Bitmap() : nullptr;
  if (!B || B->Empty()) return;
  if (S->DessinerSurAlpha())
    FillRectWithPatternFileMask(EdiMotif->Text(), B, D->Mask(), R);
  else
    FillRectWithPatternFile(EdiMotif->Text(), B, R);
}

// Runs one pass unless the layer already shows the current settings. It does not test whether the
// dialog is visible, which lets BOkClick and ExecuteLast use it while the dialog is closed.
void TCRBaseForm::BApercuClick() {
  if (FState.Preview && !FState.Changed) return;
  if (SELargeur->IsEmptyText()) {
    // Live preview waits silently for a value.
    if (!CBPreview->isChecked()) WarnEmptyField();
    return;
  }
  RunSelPass(Context(), FState, [this](TDocument*) {
    // The fill comes first so that the outline lies over it where they overlap.
    if (FillWanted()) DrawFill();
    if (CBContour->isChecked()) DrawOutline();
    AfterDraw();
    // The fade works on the whole step, so it must follow both drawings; fading each separately
    // would blend them with each other where they overlap. At 100 percent there is nothing to fade
    // and the call is skipped.
    if (TBOpacite->value() < 100)
      if (TSelectionCommands* C = Context().Selection) C->FadeCurrentStep(TBOpacite->value());
  });
}

// Applies the dialog in one of three ways: an empty width keeps it open with a warning, nothing to
// draw closes it as a cancel, and otherwise it closes as accepted with the drawing kept.
void TCRBaseForm::BOkClick() {
  if (SELargeur->IsEmptyText()) {
    WarnEmptyField();
    return;
  }
  if (!CBContour->isChecked() && !FillWanted()) {
    // Nothing to draw: the dialog closes as cancelled and gives the layer back.
    if (FState.Changed) FState.Preview = true;
    // Closing leads to hideEvent, which passes the Preview flag set just above to AnnulerFiltre.
    close();
    return;
  }
  // The dialog closes before the last pass. If nothing changed since the preview, the pass already
  // on the layer is the result and is not drawn again; Accepted comes last, once the drawing is
  // final.
  CloseOk();
  if (FState.Changed) BApercuClick();
  Accepted();
}

void TCRBaseForm::hideEvent(QHideEvent* Event) {
  TPipetteForm::hideEvent(Event);
  // Minimising the window is not a cancel, and an accepted dialog must keep its drawing. Every
  // other hide, including the Cancel button's close(), gives the step back.
  if (Event->spontaneous() || DialogOk) return;
  if (ICommandHost* S = Host()) S->AnnulerFiltre(FState.Preview);
  FState.Preview = false;
}

// --- Along and inside the selection.

bool TCRForm::LisserPossible() const {
  const TDocument* D = Doc();
  return D && D->TrueColor() && D->Selection.Visible && D->Selection.Shape != TMyShape::ssRect;
}

QString TCRForm::Titre() const {
  const TSelectionCommands* C = Context().Selection;
  return C ? C->MenuTitle(QStringLiteral("MenuEditionContourRempl"), windowTitle()) : windowTitle();
}

void TCRForm::showEvent(QShowEvent* Event) {
  if (!Event->spontaneous()) {
    IsExecuteLast = false;
    // Set before the base handler because DrawOutline reads whether the box is hidden, and a
    // showing with live preview on draws a pass straight away.
    CBLisser->setVisible(LisserPossible());
  }
  TCRBaseForm::showEvent(Event);
}

void TCRForm::InitDialog() {
  // The base InitDialog settles the controls and may already draw the first preview, so a tick
  // without a pattern file has to go before it.
  if (EdiMotif2->Text().isEmpty()) CBMotif2->setChecked(false);
  TCRBaseForm::InitDialog();
}

void TCRForm::UpdateOutlineControls(bool T) {
  const bool Contour = CBContour->isChecked();
  LblLargeur->setEnabled(Contour);
  SELargeur->setEnabled(Contour);
  CBLisser->setEnabled(Contour);
  CBMotif2->setEnabled(Contour && T);
  // Read only after CBMotif2 has its new enabled state. With the outline ticked on a paletted
  // image this is false even if the box is ticked, so the outline colour stays available.
  const bool Motif2 = CBMotif2->isEnabled() && CBMotif2->isChecked();
  EdiMotif2->setEnabled(Motif2);
  SBMotif2->setEnabled(Motif2);
  LblCouleur1->setEnabled(Contour && !Motif2);
  ColorEdit1->setEnabled(Contour && !Motif2);
  SB1->setEnabled(Contour && !Motif2);
}

void TCRForm::CBMotif2Click() { PatternBoxClicked(CBMotif2, EdiMotif2); }

void TCRForm::Remplir() {
  const TDocument* D = Doc();
  if (!D || !D->Bitmap()) return;
  const TRect R = D->WorkRect();
  if (FillPattern())
    FillRectPattern(R);
  else
    FillRectStyled(R);
  // The fill above covers the whole work rectangle, and this call confines it to the selection. It
  // has to run before the outline is drawn, since the outline follows the selection's edge and
  // would be masked as well.
  if (TSelectionCommands* C = Context().Selection) C->ApplySelectionMaskToUndo(1, D->HasAlpha());
}

void TCRForm::DrawOutline() {
  TSelectionCommands* C = Context().Selection;
  if (!C) return;
  // From Repeat the dialog is hidden: the choice is offered by the image, not the box.
  const bool Lisser =
      CBLisser->isChecked() && (IsExecuteLast ? LisserPossible() : !CBLisser->isHidden());
  // The pattern counts only while its box is enabled and ticked; otherwise the name passed is
  // empty and goes along with the outline colour.
  const QString Motif = CBMotif2->isEnabled() && CBMotif2->isChecked() ? EdiMotif2->Text() : QString();
  C->DessinerContour(ColorEdit1->Color(), SELargeur->Value(), Lisser, Motif);
}

void TCRForm::Accepted() {
  ICommandHost* H = Host();
  if (!H) return;
  // The host keeps the callback after this dialog has closed. The QPointer becomes null if the
  // form is destroyed, and the repeat then does nothing.
  QPointer<TCRForm> Self(this);
  H->DernierFiltre(
      Titre(), this,
      [Self](QObject*) {
        if (Self) Self->ExecuteLast();
      },
      0);
}

void TCRForm::ExecuteLast() {
  // Repeat works on the document the host works on now.
  SetDocument(RunDocumentOf(Host()));
  // The pass needs an undo step of its own, so when none can be prepared the layer is left
  // untouched.
  if (!TCommandRunner(Host()).PrepareStep(TModifInfo::miFiltreBM_D, Titre())) return;
  // The new step holds no drawing yet, whatever the last showing left in FState, so the pass is
  // made due again.
  FState.Preview = false;
  FState.Changed = true;
  // Must be set before the pass, because DrawOutline then asks LisserPossible about the present
  // image instead of relying on the box's visibility from the last showing.
  IsExecuteLast = true;
  BApercuClick();
}

TCRForm* OutlineFillForm() { return CommandDialogForm<TCRForm>(); }

const std::vector<TCommandDialog>& OutlineFillDialogs() {
  // The list is built once, on the first call, and the same object is returned afterwards, so
  // references to it stay valid.
  static const std::vector<TCommandDialog> List = [] {
    TCommandDialog Row = DialogRow<TCRForm>("MenuEditionContourRempl").On(TDialogPlace::dpMask);
    // The same kind as the step ExecuteLast prepares, so a first run and a repeat are recorded
    // alike.
    Row.Kind = TModifInfo::miFiltreBM_D;
    Row.Allows = [](const TDialogContext& C) { return C.Document && C.Document->Bitmap() != nullptr; };
    return std::vector<TCommandDialog>{Row};
  }();
  return List;
}

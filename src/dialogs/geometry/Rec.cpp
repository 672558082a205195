/*
 * Runs the canvas size dialog: the user gives a new size, an anchor and a filling, and OK hands
 * them to the canvas size command. Each time the dialog is shown, FormShow reloads the sizes and
 * decides from the kind of picture which filling controls can be used. The anchor lives in FImgPos
 * and is changed through TBClick, by a click as well as by a restored value. BOkClick checks the
 * fields, loads the pattern, runs the command and notes in FRPos where the old background landed.
 */
#include "dialogs/geometry/Rec.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <cmath>

#include "commands/GeometryCommands.h"
#include "controls/SpeedButton.h"
#include "controls/GlyphButtons.h"
#include "controls/ColorEditor.h"
#include "controls/CommandDialog.h"
#include "controls/IniControl.h"
#include "controls/ActiveDocument.h"
#include "commands/CommandRunner.h"
#include "controls/CommandHost.h"
#include "controls/Folders.h"
#include "controls/SpecialEdit.h"
#include "controls/UtilsDPI.h"
#include "dialogs/geometry/CadreExt.h"
#include "dialogs/geometry/GeomControls.h"
#include "dialogs/geometry/GeomUtils.h"
#include "document/MyGraphic.h"
#include "pixel/ImgUtils.h"
#include "pixel/ImgUtils24.h"
#include "texts/CommonTexts.h"
#include "texts/GeometryTexts.h"

using namespace geomui;

TRecadrerForm*& RecadrerForm() { return CommandDialogForm<TRecadrerForm>(); }

namespace {
// Both tables run row by row from the upper left, in step with the button tags.
const char* const ButtonNames[9] = {"TB0", "TB1", "TB2", "TB3", "TB4", "TB5", "TB6", "TB7", "TB8"};
const char* const ButtonArrows[9] = {"↖", "↑", "↗", "←", "•", "→", "↙", "↓", "↘"};
}  // namespace

TRecadrerForm::TRecadrerForm(QWidget* Parent) : TSizeForm(CanvasSizeCommand, Parent) {
  setObjectName(QStringLiteral("RecadrerForm"));
  setWindowTitle(DialogTitle(CanvasSizeCommand));

  static const char* const SizeLabels[4] = {"Label1", "Label2", "Label3", "Label4"};
  MakeSizes(TxtGeomCanvasSizeMemoryBox, "GBNew", 80, SizeLabels, GBNew, Label1, Label2, Label3,
            Label4);

  Label6 = MakeLabel(this, "Label6", TxtPositionLabel, 16, 198);
  ToolBar = Named(this, "ToolBar", new QToolBar);
  ToolBar->setGeometry(16, 198 + Label6->height() + ScaleToScreenDpi(4), 3 * 26 + 2, 3 * 26 + 2);
  auto* Grid = new QWidget(ToolBar);
  Grid->setGeometry(1, 1, 3 * 26, 3 * 26);
  for (int I = 0; I < 9; ++I) {
    TB[I] = Named(Grid, ButtonNames[I], new QToolButton);
    TB[I]->setText(QString::fromUtf8(ButtonArrows[I]));
    TB[I]->setCheckable(true);
    TB[I]->setGeometry((I % 3) * 26, (I / 3) * 26, 26, 26);
    // The tag is the anchor itself: TBClick casts it to TPosition, so the order of the buttons
    // must match that type. Button 5 sits in column 2, row 1, at (52, 26), and shows the arrow to
    // the right.
    SetControlTag(TB[I], I);
    QToolButton* B = TB[I];
    connect(B, &QToolButton::clicked, this, [this, B] { TBClick(B); });
  }

  const int Right = 120;
  LblCouleur = MakeLabel(this, "LblCouleur", TxtBackgroundLabel, Right, 206);
  ColorEdit = Named(this, "ColorEdit", new TColorEdit);
  ColorEdit->setGeometry(Right + 50, 202, 120, 22);
  ColorEdit->SetColor(clWhite);
  ColorEdit->SetCustomText(TxtOtherColours.Designed());
  MakePatternBox(this, Right, 234, 170, 144, false, CBMotif, EdiMotif, SBMotif, [this] { CBMotifClick(); },
                 [this] { SBMotifClick(); });

  MakeOkCancel(300);

  ConnectSizes();
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });

  InitUnit();
  // The size; the anchor of the buttons (centred at first); the colour even where the
  // dialog offers none (an RGBA picture).
  BindSize();
  FBinder.Bind("Colour", ColorEdit);
  FBinder.Always("Colour");
  // A stored position is restored through TBClick, so that the buttons and FImgPos agree. It is
  // rounded and clamped first, as it indexes TB: 8.6 becomes 9, then 8.
  FBinder.Hold("Position", [this] { return double(static_cast<int>(FImgPos)); },
               [this](double V) { TBClick(TB[std::clamp(int(std::lround(V)), 0, 8)]); });
  UpdatePatternControls();
  OkButton = BOk;
  CancelButton = BAnnuler;
  IniOptions = TIniOption::ioPosition;
  DialogMode = TMainDialogMode::dmModal;
  setFixedSize(306, 342);
}

double TRecadrerForm::Resolution() const {
  const TDocument* S = Doc();
  const TMyImageLayered* Img = S ? S->Image() : nullptr;
  return Img && Img->ResolutionX > 0 ? Img->ResolutionX : 96;
}

void TRecadrerForm::showEvent(QShowEvent* Event) {
  // Spontaneous show events come from the window system, for example when a minimised window is
  // restored; they must not reset what the user has entered.
  if (!Event->spontaneous() && !InheritedOnly) FormShow();
  TPipetteForm::showEvent(Event);
}

void TRecadrerForm::FormShow() {
  TDocument* S = Doc();
  const TBitmap* Fond = S ? S->Background() : nullptr;
  TakeBackgroundSize();
  ShowOldSize();
  TakeUnit();
  ShowNewSize();

  const bool Transparent = Fond && Fond->Transparent;
  const bool RGBA = S && S->RGBA(true);
  const bool TrueColour = S && S->TrueColor();
  // The first case that fits sets the colour: the transparent colour of the background, white for
  // an RGBA picture, or the upper left pixel for a picture that is not true colour. An ordinary
  // true colour picture keeps the colour already in the box.
  if (Transparent)
    ColorEdit->SetColor(Fond->TransparentColor());
  else if (RGBA)
    ColorEdit->SetColor(clWhite);
  else if (!TrueColour && Fond && !Fond->Empty())
    ColorEdit->SetColor(GetBitmapPixel(*Fond, 0, 0));
  ColorEdit->SetReadOnly(Transparent || !TrueColour);
  ColorEdit->setEnabled(!RGBA);
  CBMotif->setEnabled(TrueColour && !Transparent && !RGBA);
  CBMotifClick();
  // Picking a colour on the image makes sense only while the colour box is enabled; otherwise the
  // dialog is plainly modal.
  DialogMode = ColorEdit->isEnabled() ? TMainDialogMode::dmPipette : TMainDialogMode::dmModal;
}

void TRecadrerForm::ChangerCouleur(TColor Couleur) {
  const TDocument* S = Doc();
  const TMyImageLayered* Img = S ? S->Image() : nullptr;
  if (Img && Img->NeedBkgTransparency()) return;
  ColorEdit->SetColor(Couleur);
}

void TRecadrerForm::EdiLChange() {
  // An emptied box is a number being retyped, so the last pixel size stays on show. Width and
  // height are independent here, unlike in the image size dialog.
  if (EdiL->text().isEmpty()) return;
  EdiLargeur->setText(QString::number(WidthPixels()));
  ShowMemory(WidthPixels(), HeightPixels());
}

void TRecadrerForm::EdiHChange() {
  if (EdiH->text().isEmpty()) return;
  EdiHauteur->setText(QString::number(HeightPixels()));
  ShowMemory(WidthPixels(), HeightPixels());
}

void TRecadrerForm::TBClick(QToolButton* Button) {
  FImgPos = static_cast<TPosition>(std::clamp(ControlTag(Button), 0, 8));
  for (QToolButton* B : TB) {
    // Qt toggles a checkable button before it emits clicked, so a click on the selected anchor
    // would leave none checked. Setting the state of all nine keeps exactly one down.
    B->setChecked(B == Button);
    B->setProperty("ImageIndex", B == Button ? Index.Y : Index.X);
  }
}

void TRecadrerForm::UpdatePatternControls() { PatternBoxEnable(CBMotif, EdiMotif, SBMotif); }

void TRecadrerForm::CBMotifClick() { PatternBoxClick(CBMotif, EdiMotif, SBMotif, this); }

void TRecadrerForm::SBMotifClick() { PatternBoxChoose(EdiMotif, this); }

void TRecadrerForm::BOkClick() {
  if (EdiL->text().isEmpty() || EdiH->text().isEmpty()) {
    WarnEmptyFields();
    return;
  }
  if (!TakeNewSize()) return;
  CloseOk();
  // The bitmaps are locals of this method because Run only holds pointers to them; they have to
  // outlive RunDocument.
  TBitmap Pattern, PatternMask;
  // A box still ticked but disabled for this kind of picture does not count.
  const bool UsePattern = CBMotif->isEnabled() && CBMotif->isChecked();
  // If no loader is set or the file fails to load, the command is not run.
  if (UsePattern &&
      !(GeomDialogHooks.LoadPattern && GeomDialogHooks.LoadPattern(EdiMotif->Text(), &Pattern, &PatternMask)))
    return;
  const TCommandValues V = Values();
  TDocumentOutcome Outcome;
  TDocumentRun Run = GeomDocumentRun(Host(), Context().Chrome);
  Run.Pattern = UsePattern ? &Pattern : nullptr;
  Run.PatternMask = UsePattern ? &PatternMask : nullptr;
  Run.Outcome = &Outcome;
  // FRPos changes only when the command succeeds. An offset of (50, 30) and an old background of
  // 100 x 100 give the rectangle 50, 30, 150, 130.
  if (TCommandRunner(Host()).RunDocument(CanvasSizeCommand, V, this, Run, windowTitle()))
    FRPos = TRect(Outcome.LayerOffset.X, Outcome.LayerOffset.Y, Outcome.LayerOffset.X + L, Outcome.LayerOffset.Y + H);
}

// Besides the dialog, the table holds the automatic crop, a row that names no form.
const std::vector<TCommandDialog>& CanvasDialogs() {
  static const std::vector<TCommandDialog> List = {
      FormRow(RecadrerForm(), CanvasSizeCommand.Item, TDialogStep::dsOwn, true).On(TDialogPlace::dpImage),
      RunRow(AutoCropCommand.Item).On(TDialogPlace::dpImage),
  };
  return List;
}

#include "dialogs/selection/CR.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSlider>
#include <QToolButton>

#include "controls/ColorEditor.h"
#include "controls/CompUtils.h"
#include "controls/IniControl.h"
#include "controls/MainServices.h"
#include "controls/SelectionCommands.h"
#include "controls/SpecialEdit.h"
#include "controls/Spin2.h"
#include "files/Pattern.h"
#include "platform/Graphics.h"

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
  const TPen SavedPen = C->Pen;
  const TBrush SavedBrush = C->Brush;
  C->Pen.Style = psClear;
  C->Pen.Mode = pmCopy;
  C->Brush.Bitmap = nullptr;
  C->Brush.Color = Color;
  C->Brush.Style = Style;
  C->CopyMode = cmSrcCopy;
  C->Rectangle(R.Left, R.Top, R.Right + 1, R.Bottom + 1);
  C->Pen = SavedPen;
  C->Brush = SavedBrush;
}

}  // namespace

TCRForm::TCRForm(QWidget* Parent) : TPipetteForm(Parent) {
  setObjectName(QStringLiteral("CRForm"));
  setWindowTitle(QStringLiteral("Contour et remplissage"));

  const auto Place = [this](QWidget* W, int X, int Y, int Width, int Height) {
    W->setGeometry(Rescale(X), Rescale(Y), Rescale(Width), Rescale(Height));
  };
  const auto Check = [&](QWidget* Parent, const char* Name, const QString& Text, int X, int Y, int Width) {
    auto* B = Named(new QCheckBox(Text, Parent), Name);
    Place(B, X, Y, Width, 19);
    return B;
  };
  const auto Label = [&](QWidget* Parent, const char* Name, const QString& Text, int X, int Y) {
    auto* L = Named(new QLabel(Text, Parent), Name);
    L->move(Rescale(X), Rescale(Y));
    return L;
  };
  const auto Color = [&](QWidget* Parent, const char* Name, TColor Value, int X, int Y) {
    auto* C = Named(new TColorEdit(Parent), Name);
    Place(C, X, Y, 89, 22);
    C->SetColor(Value);
    C->SetCustomText(QStringLiteral("Autres couleurs..."));
    return C;
  };
  const auto Speed = [&](QWidget* Parent, const char* Name, const QString& Text, int X, int Y, bool Checkable) {
    auto* B = Named(new QToolButton(Parent), Name);
    B->setText(Text);
    B->setCheckable(Checkable);
    Place(B, X, Y, 23, 22);
    return B;
  };
  const auto PatternEdit = [&](QWidget* Parent, const char* Name, int X, int Y) {
    auto* E = Named(new TSpecialEdit(Parent), Name);
    E->SetMinimizeText(true);
    E->SetShowButton(false);
    // The stored name comes back only while the file exists.
    SetControlTag(E, TagFileName);
    Place(E, X, Y, 238, 22);
    return E;
  };

  LblOpacite = Label(this, "LblOpacite", QString(), 16, 10);
  TBOpacite = Named(new QSlider(Qt::Horizontal, this), "TBOpacite");
  Place(TBOpacite, 10, 28, 286, 28);
  TBOpacite->setRange(10, 100);
  TBOpacite->setPageStep(5);
  TBOpacite->setSingleStep(1);
  TBOpacite->setTickInterval(5);
  TBOpacite->setValue(100);
  StyleTrackBar(TBOpacite);

  GroupBox1 = Named(new QGroupBox(QStringLiteral(" Options de contour "), this), "GroupBox1");
  Place(GroupBox1, 10, 64, 286, 156);
  CBContour = Check(GroupBox1, "CBContour", QStringLiteral("Contour"), 12, 22, 120);
  CBContour->setChecked(true);
  CBLisser = Check(GroupBox1, "CBLisser", QStringLiteral("Lisser"), 150, 22, 120);
  CBLisser->setChecked(true);
  LblCouleur1 = Label(GroupBox1, "LblCouleur1", QStringLiteral("Couleur :"), 12, 50);
  ColorEdit1 = Color(GroupBox1, "ColorEdit1", clBlack, 12, 68);
  SB1 = Speed(GroupBox1, "SB1", QStringLiteral("P"), 104, 68, true);
  LblLargeur = Label(GroupBox1, "LblLargeur", QStringLiteral("Largeur :"), 150, 50);
  SELargeur = Named(new TSpinEdit2(GroupBox1), "SELargeur");
  SELargeur->SetMinValue(1);
  SELargeur->SetMaxValue(50);
  SELargeur->SetValue(1);
  SELargeur->setMaxLength(2);
  Place(SELargeur, 150, 68, 60, 22);
  CBMotif2 = Check(GroupBox1, "CBMotif2", QStringLiteral("Motif :"), 12, 100, 200);
  EdiMotif2 = PatternEdit(GroupBox1, "EdiMotif2", 12, 122);
  SBMotif2 = Speed(GroupBox1, "SBMotif2", QStringLiteral("..."), 254, 122, false);

  GroupBox2 = Named(new QGroupBox(QStringLiteral(" Options de remplissage "), this), "GroupBox2");
  Place(GroupBox2, 10, 228, 286, 156);
  CBRempl = Check(GroupBox2, "CBRempl", QStringLiteral("Remplir"), 12, 22, 120);
  LblCouleur2 = Label(GroupBox2, "LblCouleur2", QStringLiteral("Couleur :"), 12, 50);
  ColorEdit2 = Color(GroupBox2, "ColorEdit2", clWhite, 12, 68);
  SB2 = Speed(GroupBox2, "SB2", QStringLiteral("P"), 104, 68, true);
  LblStyle = Label(GroupBox2, "LblStyle", QStringLiteral("Style :"), 150, 50);
  CmbBrush = Named(new QComboBox(GroupBox2), "CmbBrush");
  Place(CmbBrush, 150, 68, 124, 22);
  FillBrushStyleCombo(CmbBrush);
  CBMotif = Check(GroupBox2, "CBMotif", QStringLiteral("Motif de remplissage :"), 12, 100, 240);
  EdiMotif = PatternEdit(GroupBox2, "EdiMotif", 12, 122);
  SBMotif = Speed(GroupBox2, "SBMotif", QStringLiteral("..."), 254, 122, false);

  CBPreview = Check(this, "CBPreview", QStringLiteral("Aperçu direct"), 16, 394, 200);
  const auto Button = [&](const char* Name, const QString& Text, int X) {
    auto* B = Named(new QPushButton(Text, this), Name);
    B->setAutoDefault(false);
    Place(B, X, 424, 75, 25);
    return B;
  };
  BApercu = Button("BApercu", QStringLiteral("Aperçu"), 10);
  BOk = Button("BOk", QStringLiteral("Ok"), 138);
  BAnnuler = Button("BAnnuler", QStringLiteral("Annuler"), 221);
  setFixedSize(Rescale(306), Rescale(462));

  // The eyedropper buttons: at most one down, choosing the colour a pick goes to.
  FPickGroup = new QButtonGroup(this);
  FPickGroup->addButton(SB1);
  FPickGroup->addButton(SB2);
  FPickGroup->setExclusive(true);

  OpenPatternDialog = [] { return ::OpenPatternDialog(); };

  PrepareTrackBar(TBOpacite);
  TBOpaciteChange();
  connect(TBOpacite, &QSlider::valueChanged, this, [this] { TBOpaciteChange(); });
  connect(SELargeur, &TSpinEdit2::OnChange, this, [this] { OptionChanged(); });
  connect(ColorEdit1, &TColorEdit::OnChange, this, [this] { OptionChanged(); });
  connect(ColorEdit2, &TColorEdit::OnChange, this, [this] { OptionChanged(); });
  connect(CmbBrush, &QComboBox::currentIndexChanged, this, [this] { OptionChanged(); });
  connect(CBLisser, &QCheckBox::clicked, this, [this] { OptionChanged(); });
  connect(CBContour, &QCheckBox::clicked, this, [this] { CBContourClick(); });
  connect(CBRempl, &QCheckBox::clicked, this, [this] { CBRemplClick(); });
  connect(CBMotif, &QCheckBox::clicked, this, [this] { CBMotifClick(); });
  connect(CBMotif2, &QCheckBox::clicked, this, [this] { CBMotif2Click(); });
  connect(SBMotif, &QToolButton::clicked, this, [this] { SBMotifClick(); });
  connect(SBMotif2, &QToolButton::clicked, this, [this] { SBMotif2Click(); });
  connect(EdiMotif, &TSpecialEdit::OnClick, this, [this] {
    if (EdiMotif->isEnabled()) SBMotifClick();
  });
  connect(EdiMotif2, &TSpecialEdit::OnClick, this, [this] {
    if (EdiMotif2->isEnabled()) SBMotif2Click();
  });
  connect(CBPreview, &QCheckBox::clicked, this, [this] { CBPreviewClick(); });
  connect(BApercu, &QPushButton::clicked, this, [this] { BApercuClick(); });
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
  connect(BAnnuler, &QPushButton::clicked, this, [this] { close(); });

  OkButton = BOk;
  CancelButton = BAnnuler;
  DialogMode = dmPipette;
}

bool TCRForm::LisserPossible() {
  const TMainServices* S = MainServices();
  return S && S->Mode16M() && S->SelVisible() && !S->SelShapeIsRect();
}

QString TCRForm::Titre() const {
  const TSelectionCommands* C = SelectionCommands();
  return C ? C->MenuTitle(QStringLiteral("MenuEditionContourRempl"), windowTitle()) : windowTitle();
}

void TCRForm::AcceptIniControl(QWidget* Control, bool& Accept) {
  // The eyedropper buttons follow the enabled colours at every showing.
  if (Control == SB1 || Control == SB2) Accept = false;
}

void TCRForm::showEvent(QShowEvent* Event) {
  if (!Event->spontaneous()) {
    FState = TSelPreviewState{false, true};
    IsExecuteLast = false;
    CBLisser->setVisible(LisserPossible());
  }
  TPipetteForm::showEvent(Event);
}

void TCRForm::InitDialog() {
  TMainServices* S = MainServices();
  if (S && S->UneImage() && !S->Mode16M()) {
    // Only the image's own colours can be drawn: both start as its top-left pixel.
    if (const TBitmap* B = S->LeBitmap(); B && !B->Empty()) {
      const TColor C = GetBitmapPixel(*B, 0, 0);
      const QSignalBlocker Quiet1(ColorEdit1), Quiet2(ColorEdit2);
      ColorEdit1->SetColor(C);
      ColorEdit2->SetColor(C);
    }
    CBPreview->setChecked(false);
  }
  if (EdiMotif->Text().isEmpty()) CBMotif->setChecked(false);
  if (EdiMotif2->Text().isEmpty()) CBMotif2->setChecked(false);
  UpdateControls();
  BApercu->setEnabled(!CBPreview->isChecked());
  if (CBPreview->isChecked()) {
    BApercuClick();
    UpdateActiveImage();
  }
}

void TCRForm::UpdateControls() {
  const TMainServices* S = MainServices();
  const bool T = S && S->Mode16M();
  // Outline.
  const bool Contour = CBContour->isChecked();
  LblLargeur->setEnabled(Contour);
  SELargeur->setEnabled(Contour);
  CBLisser->setEnabled(Contour);
  CBMotif2->setEnabled(Contour && T);
  const bool Motif2 = CBMotif2->isEnabled() && CBMotif2->isChecked();
  EdiMotif2->setEnabled(Motif2);
  SBMotif2->setEnabled(Motif2);
  LblCouleur1->setEnabled(Contour && !Motif2);
  ColorEdit1->setEnabled(Contour && !Motif2);
  SB1->setEnabled(Contour && !Motif2);
  // Fill.
  const bool Rempl = CBRempl->isChecked();
  CBMotif->setEnabled(Rempl && T);
  const bool Motif = CBMotif->isEnabled() && CBMotif->isChecked();
  EdiMotif->setEnabled(Motif);
  SBMotif->setEnabled(Motif);
  for (QWidget* W : std::initializer_list<QWidget*>{LblCouleur2, ColorEdit2, SB2, LblStyle, CmbBrush})
    W->setEnabled(Rempl && !Motif);
  // Without true colour a colour can only be picked in the image.
  ColorEdit1->SetReadOnly(!T);
  ColorEdit2->SetReadOnly(!T);
  if (SB1->isEnabled()) {
    SB1->setChecked(true);
  } else if (SB2->isEnabled()) {
    SB2->setChecked(true);
  }
}

void TCRForm::ChangerCouleur(TColor Couleur) {
  if (SB1->isEnabled() && SB1->isChecked())
    ColorEdit1->SetColor(Couleur);
  else if (SB2->isEnabled() && SB2->isChecked())
    ColorEdit2->SetColor(Couleur);
}

void TCRForm::TBOpaciteChange() {
  LblOpacite->setText(QStringLiteral("Opacité : %1%").arg(TBOpacite->value()));
  LblOpacite->adjustSize();
  FState.Changed = true;
}

void TCRForm::TrackBarKeyUp(QSlider* TrackBar) {
  if (TrackBar == TBOpacite) LivePass();
}

void TCRForm::LivePass() {
  if (!Updating && CBPreview->isChecked() && isVisible()) BApercuClick();
}

void TCRForm::OptionChanged() {
  FState.Changed = true;
  LivePass();
}

void TCRForm::CBContourClick() {
  UpdateControls();
  OptionChanged();
}

void TCRForm::CBRemplClick() {
  UpdateControls();
  OptionChanged();
}

void TCRForm::CBMotifClick() {
  if (CBMotif->isChecked() && EdiMotif->Text().isEmpty()) {
    const QString File = OpenPatternDialog ? OpenPatternDialog() : QString();
    if (File.isEmpty()) {
      CBMotif->setChecked(false);
      return;
    }
    EdiMotif->SetText(File);
  }
  UpdateControls();
  OptionChanged();
}

void TCRForm::CBMotif2Click() {
  if (CBMotif2->isChecked() && EdiMotif2->Text().isEmpty()) {
    const QString File = OpenPatternDialog ? OpenPatternDialog() : QString();
    if (File.isEmpty()) {
      CBMotif2->setChecked(false);
      return;
    }
    EdiMotif2->SetText(File);
  }
  UpdateControls();
  OptionChanged();
}

void TCRForm::SBMotifClick() {
  const QString File = OpenPatternDialog ? OpenPatternDialog() : QString();
  if (File.isEmpty()) return;
  EdiMotif->SetText(File);
  OptionChanged();
}

void TCRForm::SBMotif2Click() {
  const QString File = OpenPatternDialog ? OpenPatternDialog() : QString();
  if (File.isEmpty()) return;
  EdiMotif2->SetText(File);
  OptionChanged();
}

void TCRForm::CBPreviewClick() {
  BApercu->setEnabled(!CBPreview->isChecked());
  if (CBPreview->isChecked()) {
    if (FState.Changed) BApercuClick();
    return;
  }
  if (!FState.Preview) return;
  if (TMainServices* S = MainServices()) {
    S->RestaureBitmap();
    S->RefreshBitmap();
  }
  FState.Preview = false;
  FState.Changed = true;
}

void TCRForm::Remplir() {
  TMainServices* S = MainServices();
  TBitmap* B = S ? S->LeBitmap() : nullptr;
  if (!B || B->Empty()) return;
  const TRect R = S->LaSelection();
  const bool Alpha = S->DessinerSurAlpha();
  TBitmap* Mask = Alpha ? S->LeMasque() : nullptr;
  if (CBMotif->isEnabled() && CBMotif->isChecked()) {
    if (Mask)
      FillRectWithPatternFileMask(EdiMotif->Text(), B, Mask, R);
    else
      FillRectWithPatternFile(EdiMotif->Text(), B, R);
  } else {
    const TBrushStyle Style = BrushStyleFromCombo(CmbBrush);
    FillStyledRect(B, R, ColorEdit2->Color(), Style);
    if (Mask) FillStyledRect(Mask, R, clBlack, Style);
  }
  if (TSelectionCommands* C = SelectionCommands()) C->ApplySelectionMaskToUndo(1, S->HasAlpha());
}

void TCRForm::Contour() {
  TSelectionCommands* C = SelectionCommands();
  if (!C) return;
  // From Repeat the dialog is hidden: the choice is offered by the image, not the box.
  const bool Lisser =
      CBLisser->isChecked() && (IsExecuteLast ? LisserPossible() : !CBLisser->isHidden());
  const QString Motif = CBMotif2->isEnabled() && CBMotif2->isChecked() ? EdiMotif2->Text() : QString();
  C->DessinerContour(ColorEdit1->Color(), SELargeur->Value(), Lisser, Motif);
}

void TCRForm::BApercuClick() {
  if (FState.Preview && !FState.Changed) return;
  if (SELargeur->IsEmptyText()) {
    // Live preview waits silently for a value.
    if (!CBPreview->isChecked()) WarnEmptyField();
    return;
  }
  RunSelPass(FState, [this](TMainServices*) {
    if (CBRempl->isChecked()) Remplir();
    if (CBContour->isChecked()) Contour();
    if (TBOpacite->value() < 100)
      if (TSelectionCommands* C = SelectionCommands()) C->FadeCurrentStep(TBOpacite->value());
  });
}

void TCRForm::BOkClick() {
  if (SELargeur->IsEmptyText()) {
    WarnEmptyField();
    return;
  }
  if (!CBContour->isChecked() && !CBRempl->isChecked()) {
    // Nothing to draw: the dialog closes as cancelled and gives the layer back.
    if (FState.Changed) FState.Preview = true;
    close();
    return;
  }
  CloseOk();
  if (FState.Changed) BApercuClick();
  ICommandHost* Host = CommandHost();
  if (!Host) return;
  QPointer<TCRForm> Self(this);
  Host->DernierFiltre(
      Titre(), this,
      [Self](QObject*) {
        if (Self) Self->ExecuteLast();
      },
      0);
}

void TCRForm::ExecuteLast() {
  TMainServices* S = MainServices();
  if (!S || !S->UneImage()) return;
  S->PreparerUndo(miFiltreBM_D, Titre());
  FState.Preview = false;
  FState.Changed = true;
  IsExecuteLast = true;
  BApercuClick();
}

void TCRForm::hideEvent(QHideEvent* Event) {
  TPipetteForm::hideEvent(Event);
  if (Event->spontaneous() || DialogOk) return;
  if (TMainServices* S = MainServices()) S->AnnulerFiltre(FState.Preview);
  FState.Preview = false;
}

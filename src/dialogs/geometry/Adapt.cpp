/*
 * Takes a width and height limit, typed or chosen from a preset list, and runs the fit command
 * with them. The list and the two fields drive each other: a preset fills the fields, and a change
 * reported by a field puts the list back to its first, custom entry. On showing, FormShow reads
 * the size of the background into L and H, which TargetSize depends on, and arranges the lower
 * controls. OK refuses empty fields, reads the values through FBinder, closes the dialog and then
 * runs the command.
 */
#include "dialogs/geometry/Adapt.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>

#include "commands/CommandRunner.h"
#include "commands/GeometryCommands.h"
#include "controls/ActiveDocument.h"
#include "controls/CommandDialog.h"
#include "controls/SpecialEdit.h"
#include "controls/Spin2.h"
#include "dialogs/geometry/GeomControls.h"
#include "dialogs/geometry/GeomUtils.h"
#include "document/MyGraphic.h"
#include "pixel/IntGeometry.h"
#include "texts/CommonTexts.h"
#include "texts/GeometryTexts.h"

using namespace geomui;

TAdapterForm*& AdapterForm() { return CommandDialogForm<TAdapterForm>(); }

namespace {

TSpinEdit2* MakeLimitEdit(QWidget* Parent, const char* Name, int X, int Y, int Value) {
  auto* E = Named(Parent, Name, new TSpinEdit2);
  // The range is set before the value, so the value meets the limits that apply to it.
  E->SetMinValue(FitSideMin);
  E->SetMaxValue(FitSideMax);
  E->setMaxLength(5);
  E->SetValue2(Value);
  E->setGeometry(X, Y, 70, 22);
  return E;
}

}  // namespace

TAdapterForm::TAdapterForm(QWidget* Parent) : TMainDialogForm(Parent) {
  setObjectName(QStringLiteral("AdapterForm"));
  setWindowTitle(DialogTitle(FitCommand));
  GBNew = TextId(Named(this, "GBNew", new QGroupBox), TxtGeomLimitsBox);
  GBNew->setGeometry(8, 8, 250, 136);
  Label3 = MakeLabel(GBNew, "Label3", CaptionOf(FBinder, "MaxWidth"), 12, 24);
  EdiL = MakeLimitEdit(GBNew, "EdiL", 100, 20, FitWidth);
  Label4 = MakeLabel(GBNew, "Label4", CaptionOf(FBinder, "MaxHeight"), 12, 50);
  EdiH = MakeLimitEdit(GBNew, "EdiH", 100, 46, FitHeight);
  CBOptimiser = Named(GBNew, "CBOptimiser", new QCheckBox);
  CBOptimiser->setGeometry(12, 74, 230, 20);
  CBOptimiser->setChecked(true);
  CBDeformer = Named(GBNew, "CBDeformer", new QCheckBox);
  CBDeformer->setGeometry(12, 98, 230, 20);
  Label5 = MakeLabel(this, "Label5", TxtGeomLimitListLabel, 12, 152);
  PopTaille = Named(this, "PopTaille", new QMenu);
  TextId(PopTaille->addAction(QString()), TxtGeomCustomSize);
  PopTaille->addSeparator();
  for (const char* Size : {"100 x 100", "640 x 480", "800 x 600", "1024 x 768", "1280 x 1024", "1600 x 1200"})
    PopTaille->addAction(QString::fromLatin1(Size));
  LstTaille = Named(this, "LstTaille", new TSpecialEdit);
  LstTaille->SetDropDownMenu(PopTaille);
  // Entry 0 is the custom size, the state in which the fields are not tied to a preset.
  LstTaille->SetItemIndex(0);
  LstTaille->setGeometry(12, 172, 246, 22);
  CBTous = Named(this, "CBTous", new QCheckBox);
  CBTous->setGeometry(12, 202, 230, 20);
  CBTous->setChecked(true);
  BOk = TextId(Named(this, "BOk", new QPushButton), TxtOk);
  BAnnuler = TextId(Named(this, "BAnnuler", new QPushButton), TxtCancel);
  BOk->setGeometry(90, 234, 80, 26);
  BAnnuler->setGeometry(178, 234, 80, 26);

  // The handlers are connected after the starting values are set, so building the dialog does not
  // trigger them.
  connect(LstTaille, &TSpecialEdit::OnChange, this, [this] { LstTailleChange(); });
  connect(EdiL, &TSpinEdit2::OnChange, this, [this] { EdiChange(); });
  connect(EdiH, &TSpinEdit2::OnChange, this, [this] { EdiChange(); });
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
  // The values are stored through the record, under its keys; the preset as before. The
  // boxes show the record's captions.
  FBinder.Bind("MaxWidth", EdiL);
  FBinder.Bind("MaxHeight", EdiH);
  FBinder.Bind("Optimise", CBOptimiser);
  FBinder.Bind("Deform", CBDeformer);
  FBinder.Bind("AllLayers", CBTous);
  // Optimising a transparent background is not offered but stays as it was chosen; all
  // layers are off for a picture of one.
  FBinder.Always("Optimise");
  FBinder.Off("AllLayers", 0);
  StoredValues = &FBinder;
  OkButton = BOk;
  CancelButton = BAnnuler;
  DialogMode = TMainDialogMode::dmModal;
  // The height is provisional: FormShow fits it to the controls that are visible.
  setFixedSize(266, 272);
}

void TAdapterForm::showEvent(QShowEvent* Event) {
  // A spontaneous event comes from the window system, for instance when the window is restored,
  // and needs no new layout. FormShow goes before the inherited handler, so L, H and the layout
  // are ready when that runs.
  if (!Event->spontaneous() && !InheritedOnly) FormShow();
  TMainDialogForm::showEvent(Event);
}

void TAdapterForm::FormShow() {
  const TDocument* S = Doc();
  const TBitmap* Fond = S ? S->Background() : nullptr;
  const TMyImageLayered* Img = S ? S->Image() : nullptr;
  // Without a document or background both sides are 0.
  L = Fond ? Fond->Width() : 0;
  H = Fond ? Fond->Height() : 0;
  CBOptimiser->setEnabled(!(Fond && Fond->Transparent));
  const bool Several = Img && Img->Layers()->Count() > 1;
  CBTous->setVisible(Several);
  // The buttons go below the last control shown: the layers box, else the preset list
  // (the list and its label sit below the limits box, so the buttons never cover them).
  const QWidget* Above = Several ? static_cast<QWidget*>(CBTous) : static_cast<QWidget*>(LstTaille);
  // Qt's bottom() is the last row inside the widget, hence the + 1 before the gap of 12. With the
  // layers box (202 + 20) the buttons start at 234 and the dialog is 276 high; without it, below
  // the list (172 + 22), they start at 206 and the height is 248.
  const int Top = Above->geometry().bottom() + 1 + 12;
  BOk->move(BOk->x(), Top);
  BAnnuler->move(BAnnuler->x(), Top);
  setFixedSize(width(), BOk->geometry().bottom() + 1 + 16);
}

void TAdapterForm::InitDialog() {
  // A stored preset wins over stored limits.
  if (LstTaille->ItemIndex() > 0) LstTailleChange();
}

void TAdapterForm::LstTailleChange() {
  // The custom entry carries no size, so the fields keep their values. This also ends a call
  // caused by EdiChange putting the list back to 0.
  if (LstTaille->ItemIndex() <= 0) return;
  const QString Text = LstTaille->Text();
  const qsizetype X = Text.indexOf(u'x');
  // Rejects a text without an x, or with one in first place, where left() would get a negative
  // length.
  if (X < 1) return;
  // In "640 x 480" the x is at index 4: left(3) gives 640, and the part from index 5 is trimmed to
  // 480.
  EdiL->SetValue2(Text.left(X - 1).trimmed().toInt());
  EdiH->SetValue2(Text.mid(X + 1).trimmed().toInt());
}

void TAdapterForm::EdiChange() { LstTaille->SetItemIndex(0); }

void TAdapterForm::TargetSize(int& Width, int& Height) const {
  // With distortion allowed the limits are the size itself: 800 and 600 give 800 by 600 whatever
  // the background measures.
  if (CBDeformer->isChecked()) {
    Width = EdiL->Value();
    Height = EdiH->Value();
    return;
  }
  // FitSizeInto works in place, so it starts from the background's size. FormShow must have run
  // before, or L and H are still 0.
  Width = L;
  Height = H;
  FitSizeInto(Width, Height, EdiL->Value(), EdiH->Value());
}

TCommandValues TAdapterForm::Values() const { return FBinder.Values(); }

void TAdapterForm::BOkClick() {
  // Checked before CloseOk, so the dialog stays open for the missing number to be typed.
  if (EdiL->text().isEmpty() || EdiH->text().isEmpty()) {
    WarnEmptyFields();
    return;
  }
  // The values are copied while the dialog is still open; the command works on this copy.
  const TCommandValues V = Values();
  CloseOk();
  TCommandRunner(Host()).RunDocument(FitCommand, V, this, GeomDocumentRun(Host(), Context().Chrome), windowTitle());
}

const std::vector<TCommandDialog>& FitDialogs() {
  static const std::vector<TCommandDialog> List = {
      FormRow(AdapterForm(), FitCommand.Item, TDialogStep::dsOwn).On(TDialogPlace::dpImage),
  };
  return List;
}

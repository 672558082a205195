/*
 * Builds the controls that dialogs around one grey picture share, and carries out their OK. The
 * two Make functions create and name the widgets, place them through the form's Rescale and return
 * plain pointers; the TPictureSlotForm template copies these into its members and connects them,
 * since nothing is connected here. FinishSlotRecord comes last, once the dialog has its values,
 * and its result tells the caller whether the picture may be dropped.
 */
#include "dialogs/filters/PictureSlotForm.h"

#include <QGroupBox>
#include <QToolButton>

#include "commands/CommandRunner.h"
#include "controls/DesignedText.h"
#include "controls/DlgMain.h"
#include "controls/IniControl.h"
#include "dialogs/filters/FinalPassCheck.h"
#include "texts/CommonTexts.h"
#include "texts/FilterTexts.h"

namespace {

template <class W>
W* Named(W* Widget, const char* Name) {
  Widget->setObjectName(QLatin1String(Name));
  return Widget;
}

}  // namespace

TPictureSlotControls MakePictureSlotControls(TMainDialogForm* Form, const char* EditName, const char* OpenName) {
  // Positions count from the widget's parent: the file box at 14, 24 lies inside the group, whose
  // own 8, 8 counts from the form.
  const auto Place = [Form](QWidget* W, int X, int Y, int Width, int Height) {
    W->setGeometry(Form->Rescale(X), Form->Rescale(Y), Form->Rescale(Width), Form->Rescale(Height));
  };
  TPictureSlotControls C{};
  C.Group = TextId(Named(new QGroupBox(TxtMaskGroup.Designed(), Form), "GroupMasque"), TxtMaskGroup);
  Place(C.Group, 8, 8, 212, 300);
  C.Edit = Named(new TSpecialEdit(C.Group), EditName);
  C.Edit->SetMinimizeText(true);
  C.Edit->SetShowButton(false);
  // The stored name comes back only while the file exists.
  SetControlTag(C.Edit, TagFileName);
  Place(C.Edit, 14, 24, 156, 22);
  C.Open = NewOpenFileButton(C.Group, OpenName);
  Place(C.Open, 174, 24, 23, 22);
  C.Image = Named(new TFilterImage(C.Group), "ImgMasque");
  Place(C.Image, 16, 56, 180, 164);
  C.Negative = NewNegativeButton(C.Group, "BtnNegatif");
  Place(C.Negative, 24, 232, 73, 25);
  C.Rotation = NewRotationButton(C.Group, "BtnRotation");
  Place(C.Rotation, 115, 232, 73, 25);
  C.Params = TextId(Named(new QGroupBox(TxtSettingsGroup.Designed(), Form), "GroupParams"), TxtSettingsGroup);
  Place(C.Params, 228, 8, 222, 300);
  return C;
}

TLiveButtons MakeLiveButtons(TMainDialogForm* Form) {
  TLiveButtons B{};
  B.Preview = TextId(Named(new QCheckBox(TxtDirectPreview.Designed(), Form), "CBPreview"), TxtDirectPreview);
  B.Preview->setGeometry(Form->Rescale(12), Form->Rescale(322), Form->Rescale(150), Form->Rescale(19));
  // Buttons step by 85, a width of 75 and a gap of 10, so Cancel ends at 450, level with the
  // parameters' box (228 + 222).
  const auto Button = [Form](const char* Name, const QString& Text, int X) {
    auto* P = Named(new QPushButton(Text, Form), Name);
    // An auto-default button in a QDialog takes over Enter while it has the focus; without it
    // Enter stays with OK.
    P->setAutoDefault(false);
    P->setGeometry(Form->Rescale(X), Form->Rescale(320), Form->Rescale(75), Form->Rescale(25));
    return P;
  };
  B.Apercu = TextId(Button("BApercu", TxtPreview.Designed(), 205), TxtPreview);
  B.Ok = TextId(Button("BOk", TxtOk.Designed(), 290), TxtOk);
  B.Cancel = TextId(Button("BAnnuler", TxtCancel.Designed(), 375), TxtCancel);
  B.Ok->setDefault(true);
  return B;
}

bool FinishSlotRecord(TMainDialogForm* Form, TPreviewState& State, const TCommandRecord& Record,
                      const TCommandValues& Values, const QString& Title, const TNotifyEvent& Repeat) {
  // Leaving here comes before CloseOk and Finish, so a failed pass neither closes the dialog nor
  // records a command.
  if (!CheckedFinalPass(Form, State, [&] { RunPreviewPass(Form->Context(), State, Record, Values); })) return false;
  Form->CloseOk();
  TCommandRunner(Form->Host()).Finish(Record, Values, Form, Title, Repeat);
  return true;
}

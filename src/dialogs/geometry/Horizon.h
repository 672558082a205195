// The horizon correction: four sliders round a reduced copy of the background mark the
// ends of a vertical and a horizontal line through its centre; moving one turns both
// lines together, and the angle between them and the upright gives the turn that OK
// applies to the background, optionally cutting away the corners the turn leaves empty
// (commands/CorrectionCommands.h). The copy shows a grid turned by that angle, the
// preview the levelled copy.
#pragma once

#include <vector>

#include "commands/CorrectionCommands.h"
#include "commands/ParamBinder.h"
#include "controls/CommandDialog.h"
#include "dialogs/geometry/CorrectionForm.h"

class THorizonForm : public TCorrectionForm {
  Q_OBJECT
 public:
  explicit THorizonForm(QWidget* Parent = nullptr);

  QLabel* LblAngle;
  QCheckBox* CBCrop;

  // The angle of the lines in degrees; the correction turns by its opposite (the label
  // shows that, positive counter-clockwise).
  double Angle() const { return FAngle; }
  double LSurH() const { return FLSurH; }
  int MaxDeltaWidth() const { return FMaxDeltaWidth; }
  int MaxDeltaHeight() const { return FMaxDeltaHeight; }
  // The values OK runs: the record's, as the controls show them.
  TCommandValues Values() const;
  void BOkClick();

 protected:
  void InitDialog() override;
  void CorrectThumb(TBitmap* Out) override;
  void DrawOver(TBitmap* Canvas) override;
  void ResetGuides() override;
  void UpdateTransforms() override;
  void SliderBeforeChange(TMySlider* Slider, int Index, int& Value) override;
  void SliderChanged(TMySlider* Slider, int Index) override;

 private:
  // The crop box bound to the record's value, stored through it.
  TParamBinder FBinder{HorizonCommand};
  double FAngle = 0;
  double FLSurH = 1;
  int FMaxDeltaWidth = 0, FMaxDeltaHeight = 0;

  // The other three sliders follow the one moved.
  void CoupleSliders(TMySlider* Moved);
};

// The dialog once CreateFormOnce(HorizonForm()) made it, else nullptr.
THorizonForm*& HorizonForm();


// The rows of the table of command dialogs (dialogs/CommandDialogs.h) for this dialog:
// the horizon correction, on the whole image of at least 100 pixels a side, made on OK.
const std::vector<TCommandDialog>& HorizonDialogs();

// The window the numeric transforms share, of the current layer (RotSel) and of the
// vector path being edited (RotPath): an angle in tenths of a degree, a uniform scale in
// percent and a horizontal and a vertical skew in percent, each a track bar with its
// read-out. Moving a bar only writes its read-out and marks the values changed; releasing
// it (mouse button or key) rebuilds the transformation when they changed.
#pragma once

#include <QString>

#include "commands/CommandRecord.h"
#include "controls/DlgMain.h"
#include "platform/Types.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QSlider;
class TAffineTransformation;

class TTransformForm : public TMainDialogForm {
  Q_OBJECT
 public:
  explicit TTransformForm(QWidget* Parent = nullptr);

  QGroupBox* GB1;
  QSlider* TBAngle;    // -1000 .. 1000 tenths of a degree
  QLabel* LblAngle;
  QSlider* TBEchelle;  // 30 .. 230 %
  QLabel* LblEchelle;
  QGroupBox* GB3;
  QSlider* TBIX;       // -50 .. 50 %
  QLabel* LblIX;
  QSlider* TBIY;       // -50 .. 50 %
  QLabel* LblIY;
  QPushButton* BReset;
  QPushButton* BOk;
  QPushButton* BAnnuler;

  // A bar moved since the transformation was last rebuilt.
  bool Changed = false;

  // The read-outs' designed formats.
  static const TCaption AngleFormat;
  static const TCaption ScaleFormat;
  static const TCaption HorzFormat;
  static const TCaption VertFormat;

  void TBAngleChange();
  void TBEchelleChange();
  void TBIXChange();
  void TBIYChange();
  // The bars back to 0, 100, 0, 0, then the transformation rebuilt.
  void BResetClick();
  // Rebuilds the transformation (nothing while Updating); the values are then unchanged.
  void UpdateTransform();

 protected:
  // The bars to their defaults without rebuilding anything.
  void ResetBars();
  // Builds the transformation from the bars and hands it on.
  virtual void BuildTransform() = 0;
  // What UpdateTransform does around BuildTransform.
  virtual void RebuildTransform() { BuildTransform(); }
  void TrackBarKeyUp(QSlider* TrackBar) override;

  // The transformation's effect of the skew bars, then the rotation by the angle bar
  // about (Cx, Cy) (each only when its bars are not at 0).
  void ApplySkew(TAffineTransformation& T) const;
  void ApplyRotation(TAffineTransformation& T, double Cx, double Cy) const;
  // The uniform scale of the scale bar.
  double ScaleFactor() const;
  // Moves T so that the centre of its transformed source rectangle comes back onto the
  // centre of R (the centres of the first and last pixels); values within rounding noise
  // of a half pixel become exact.
  static void CentreOn(TAffineTransformation& T, const TRect& R);
};

// A read-out format ("Angle : %.2f°", "Echelle : %d%%") in the loaded language, found by
// the text it names, filled with Value ("%.2f" two decimals, "%d" an integer, "%%" a
// percent sign).
QString FormatReadOut(const TCaption& Format, double Value);

// What the perspective and horizon corrections share: a window sized to the picture, a
// reduced copy of the background between four sliders (one above, below, left and right
// of it) on which the dialog draws its guides and grid, a preview of the corrected copy,
// the grid switch and the colour of the drawing. OK runs the dialog's record on the
// background with the values the sliders give, and checks that pass before the dialog
// closes.
#pragma once

#include <memory>

#include "commands/CommandRecord.h"
#include "controls/DlgMain.h"
#include "platform/Graphics.h"

class QCheckBox;
class QLabel;
class QPushButton;
class TColorEdit;
class TMyBevel;
class TMySlider;

class TCorrectionForm : public TMainDialogForm {
  Q_OBJECT
 public:
  explicit TCorrectionForm(const char* Name, const TCommandRecord& Record, QWidget* Parent = nullptr);
  ~TCorrectionForm() override;

  QWidget* PnlFond;
  QWidget* PnlOptions;
  TMyBevel* Bevel;
  QLabel* ImgGrille;
  TMySlider* SliderTop;
  TMySlider* SliderBottom;
  TMySlider* SliderLeft;
  TMySlider* SliderRight;
  QLabel* ImgApercu;
  QCheckBox* CBGrille;
  QLabel* LblColor;
  TColorEdit* ColorEdit;
  QPushButton* BOk;
  QPushButton* BAnnuler;

  // The reduced copy (nullptr while hidden), the copy as drawn with guides and grid, and
  // the last preview.
  const TBitmap* Thumb() const { return FThumb.get(); }
  const TBitmap& Drawn() const { return FDrawn; }
  const TBitmap& Preview() const { return FPreview; }
  // Background size / copy size on the copy's longer side.
  double Ratio() const { return FRatio; }
  int GridSizeX() const { return FGridSizeX; }
  int GridSizeY() const { return FGridSizeY; }

  // The copy redrawn with its guides and grid; the preview redrawn.
  void Redraw();
  void UpdatePreview();

 protected:
  const TCommandRecord& FRecord;
  std::unique_ptr<TBitmap> FThumb;
  TBitmap FDrawn;
  TBitmap FPreview;
  TBitmap FCorrected;
  double FRatio = 1;
  int FGridSizeX = 0, FGridSizeY = 0;
  // False while the dialog moves cursors itself.
  bool DoSliderEvent = true;
  // The background and its size at the last show: another one resets the guides.
  const TBitmap* LastImg = nullptr;
  int LastW = 0, LastH = 0;

  void showEvent(QShowEvent* Event) override;
  void hideEvent(QHideEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

  // The copy's size.
  int ThumbW() const;
  int ThumbH() const;
  // The sliders around ImgGrille, each with its maximum; cursors are the dialog's.
  void PlaceSliders(int MaxH, int MaxV);
  // The correction on the copy drawn into a white bitmap of the copy's size.
  virtual void CorrectThumb(TBitmap* Out) = 0;
  // What the dialog draws over the copy (guides and grid).
  virtual void DrawOver(TBitmap* Canvas) = 0;
  virtual void ResetGuides() = 0;
  virtual void UpdateTransforms() = 0;
  virtual void SliderBeforeChange(TMySlider* Slider, int Index, int& Value) = 0;
  virtual void SliderChanged(TMySlider* Slider, int Index) = 0;
  virtual void GrilleMouseDown(int X, int Y) { (void)X; (void)Y; }
  // A line from (X1, Y1) to (X2, Y2) of the copy in the drawing colour (solid or dashed).
  void DrawLine(TBitmap* Canvas, double X1, double Y1, double X2, double Y2, bool Dashed) const;
  // Runs the record with Values on the background before the dialog closes; a pass that
  // fails or raises leaves the image and the undo list as they were and says so.
  void RunFinalPass(const TCommandValues& Values);
  // The dialog's title: the caption of its menu item.
  QString Title() const;

 private:
  void FormShow();
  void SizeDialog();
  void MakeThumb();
};

// The warning for a background too small to correct (under 100 x 100 pixels).
QString TooSmallText();
// The menu commands open their dialog only over a background of at least 100 x 100
// pixels in the document of Context; else they warn. False when there is no image or it
// is too small.
bool CorrectionPossible(const TDialogContext& Context);

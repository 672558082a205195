// The dialogs that cut the selection into cells or pieces and draw over them: tiles,
// mosaic, puzzle, grid and cross stitch. Each edits the values of its record
// (commands/ArtisticCommands.h); the record keeps the change inside the selection with a
// sharp edge and strokes the selection's outline. All but the tiles refuse a selection
// (or layer) less than twice the cell or piece size wide or high, with a warning, before
// any pass. OK checks its last pass: one that fails gives the picture back and drops the
// step.
#pragma once

#include <vector>

#include "commands/ArtisticCommands.h"
#include "controls/CommandDialog.h"
#include "dialogs/filters/FiltreN.h"

class QCheckBox;
class QLabel;
class TColorEdit;
class TFilterComboBox;
class TSpinEdit2;

// The base of this family: the dialog of Record named ObjectName, titled after its menu
// item, with the cell or piece size on the main bar.
class TCellForm : public TFilterNForm {
  Q_OBJECT
 public:
  TCellForm(const TCommandRecord& Record, const char* ObjectName, bool CheckSize, QWidget* Parent = nullptr);

  // The warning given when the cells do not fit the selection.
  static QString TooSmallText();

 protected:
  bool CheckParams() override;
  // A colour editor for the record's "Color", Spacing design pixels under the controls
  // above; colours picked in the image go into it.
  TColorEdit* NewColorValue(int Spacing);
  // Moves Control into the row of Beside, Gap design pixels to its right.
  void PlaceRight(QWidget* Control, const QWidget* Beside, int Gap);
  // Control reaches the right margin.
  void StretchRight(QWidget* Control);
  // Runs Change instead of the builder's immediate pass, then the pass (Box toggled).
  void OnToggle(QCheckBox* Box, std::function<void()> Change);

 private:
  bool FCheckSize;
};

class TTilesForm : public TCellForm {
  Q_OBJECT
 public:
  explicit TTilesForm(QWidget* Parent = nullptr);

  QLabel* LblColor;
  TColorEdit* ColorEdit;
};

// The colour serves only while the outlines are drawn.
class TMosaicForm : public TCellForm {
  Q_OBJECT
 public:
  explicit TMosaicForm(QWidget* Parent = nullptr);

  QCheckBox* CBContour;
  TColorEdit* ColorEdit;

 protected:
  void InitDialog() override;
};

// The colour serves only without the relief.
class TPuzzleForm : public TCellForm {
  Q_OBJECT
 public:
  explicit TPuzzleForm(QWidget* Parent = nullptr);

  QLabel *LblColor, *LblWidth;
  TColorEdit* ColorEdit;
  TSpinEdit2* SETrait;
  QLabel* LblAlpha;
  TSpinEdit2* EdiAlpha;
  QCheckBox* CBRelief;

 protected:
  void InitDialog() override;

 private:
  void EnableColor();
};

class TGridForm : public TCellForm {
  Q_OBJECT
 public:
  explicit TGridForm(QWidget* Parent = nullptr);

  QLabel *LblColor, *LblWidth;
  TColorEdit* ColorEdit;
  TSpinEdit2* SETrait;
  QCheckBox *CBContour, *CBVert, *CBHorz, *CBAjuster, *CBRelief;
};

// The pen width shows only for the styles drawn with lines.
class TCrossPointForm : public TCellForm {
  Q_OBJECT
 public:
  explicit TCrossPointForm(QWidget* Parent = nullptr);

  QLabel *LblColor, *LblWidth, *LblStyle;
  TColorEdit* ColorEdit;
  TSpinEdit2* SETrait;
  QCheckBox* CBGrid;
  TFilterComboBox* CmbStyle;

 protected:
  void InitDialog() override;

 private:
  void ShowWidth();
};

// The rows of the table of command dialogs (dialogs/CommandDialogs.h) for these dialogs:
// the cell, puzzle and grid dialogs.
const std::vector<TCommandDialog>& CellDialogs();

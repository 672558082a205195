// The artistic filter dialogs: airbrush, crystallize, watercolour, oil paint, palette
// knife, smudge, India ink, pointillism, charcoal and red chalk, black pencil, pastels,
// comics and colour pencils. Each edits the values of its record
// (commands/ArtisticCommands.h) with the main bar and the boxes, bars and buttons it lays
// out under it; the preview, OK, Cancel, Repeat and stored values are the base's. OK
// checks its last pass: one that fails gives the picture back and drops the step.
#pragma once

#include <vector>

#include "commands/ArtisticCommands.h"
#include "controls/CommandDialog.h"
#include "dialogs/filters/FiltreN.h"

class QCheckBox;
class QLabel;
class QRadioButton;
class QSlider;

// The base of this family: the dialog of Record named ObjectName, titled after its menu
// item, with the record's first value on the main bar.
class TArtisticForm : public TFilterNForm {
  Q_OBJECT
 public:
  TArtisticForm(const TCommandRecord& Record, const char* ObjectName, QWidget* Parent = nullptr);

 protected:
};

class TAeroForm : public TArtisticForm {
  Q_OBJECT
 public:
  explicit TAeroForm(QWidget* Parent = nullptr);
};

class TCrystalForm : public TArtisticForm {
  Q_OBJECT
 public:
  explicit TCrystalForm(QWidget* Parent = nullptr);
};

class TAquaForm : public TArtisticForm {
  Q_OBJECT
 public:
  explicit TAquaForm(QWidget* Parent = nullptr);

  QCheckBox *CBOmbre, *CBContour;
};

class TOilForm : public TArtisticForm {
  Q_OBJECT
 public:
  explicit TOilForm(QWidget* Parent = nullptr);
};

class TKnifForm : public TArtisticForm {
  Q_OBJECT
 public:
  explicit TKnifForm(QWidget* Parent = nullptr);
};

class TSmudgeForm : public TArtisticForm {
  Q_OBJECT
 public:
  explicit TSmudgeForm(QWidget* Parent = nullptr);
};

class TIndiaInkForm : public TArtisticForm {
  Q_OBJECT
 public:
  explicit TIndiaInkForm(QWidget* Parent = nullptr);

  QLabel* LblSeuil;
  QSlider* TBSeuil;
};

class TPointForm : public TArtisticForm {
  Q_OBJECT
 public:
  explicit TPointForm(QWidget* Parent = nullptr);

  QCheckBox* CBSpacing;
};

// The highlights bar and its label serve only while the white chalk is checked.
class TCharcoalForm : public TArtisticForm {
  Q_OBJECT
 public:
  explicit TCharcoalForm(QWidget* Parent = nullptr);

  QLabel* LblSMax;
  QSlider* TBSMax;
  QRadioButton *RBCharcoal, *RBBlood;
  QCheckBox* CBChalk;

 protected:
  void InitDialog() override;

 private:
  void EnableHighlights();
};

class TBlackPencilForm : public TArtisticForm {
  Q_OBJECT
 public:
  explicit TBlackPencilForm(QWidget* Parent = nullptr);

  QCheckBox* CBContour;
};

class TPastelsForm : public TArtisticForm {
  Q_OBJECT
 public:
  explicit TPastelsForm(QWidget* Parent = nullptr);

  QCheckBox *CBTexture, *CBReinforce;
};

class TComicsForm : public TArtisticForm {
  Q_OBJECT
 public:
  explicit TComicsForm(QWidget* Parent = nullptr);

  QCheckBox *CBPoster, *CBPencil;
};

class TColorPencilForm : public TArtisticForm {
  Q_OBJECT
 public:
  explicit TColorPencilForm(QWidget* Parent = nullptr);
};

// The rows of the table of command dialogs (dialogs/CommandDialogs.h) for these dialogs:
// the artistic filter dialogs.
const std::vector<TCommandDialog>& ArtisticDialogs();

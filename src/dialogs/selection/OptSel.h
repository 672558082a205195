// The selection grow and shrink dialog of the Selection menu's "Dilater..." and
// "Contracter...": the selection's rectangle grows or shrinks by 1 to 51 pixels on every
// side, and the outline of a free-form selection with it. No pixel changes and no undo
// step is made. The two amounts are remembered apart and stored between runs.
#pragma once

#include "controls/DlgMain.h"

class QLabel;
class QPushButton;
class QSlider;

class TOptionSelForm : public TMainDialogForm {
  Q_OBJECT
 public:
  explicit TOptionSelForm(QWidget* Parent = nullptr);

  QLabel* LblEpaisseur;
  QSlider* TBN;
  QLabel* Label1;
  QLabel* LblInfos;
  QPushButton* BOk;
  QPushButton* BAnnuler;

  // 1 shrink, 0 grow; set by the opener.
  int Flag = 0;
  int Contracter() const { return FContracter; }
  int Dilater() const { return FDilater; }
  // The selection's rectangle once grown or shrunk by the bar's amount (image pixels) and
  // clipped to the picture, as the frame takes it; (0, 0, 0, 0) when nothing remains. Also
  // remembers the amount for its direction.
  TRect ResultRect();

  void TBNChange();
  void BOkClick();

 protected:
  void InitDialog() override;
  void AcceptIniControl(QWidget* Control, bool& Accept) override;
  QString GetIniCustomVar(int Index) override;
  void SetIniCustomVar(int Index, const QString& Value) override;

 private:
  int FContracter = 10;
  int FDilater = 10;
  void ShowResult();
};

// The dialog once CreateFormOnce(OptionSelForm()) made it, else nullptr.
TOptionSelForm*& OptionSelForm();

// Opens the dialog titled Title over Context, growing (Shrink false) or shrinking the
// selection.
void MenuSelModifClick(const TDialogContext& Context, bool Shrink, const QString& Title);

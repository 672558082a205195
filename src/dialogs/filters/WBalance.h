// The white balance: a dark reference colour becomes black and a light one white, channel
// by channel, then the intensity strengthens or softens the shadows and highlights in
// use. The references are detected from the centre of the image (or the selection) when
// the dialog opens, chosen in the colour editors, or averaged from up to seven points
// picked in the image: a picked colour goes to the dark reference below the mid grey, to
// the light one from it.
#pragma once

#include <array>
#include <vector>

#include "commands/ToneRangeCommands.h"
#include "controls/CommandDialog.h"
#include "dialogs/filters/FiltreN.h"

class QCheckBox;
class QPushButton;
class TColorEdit;

// Samples picked for one reference: element 0 is their count (0..7), 1..7 the colours.
using TColorArray = std::array<TColor, 8>;

class TWBalanceForm : public TFilterNForm {
  Q_OBJECT
 public:
  explicit TWBalanceForm(QWidget* Parent = nullptr);

  QCheckBox *CBShadows, *CBHighlights;
  TColorEdit *ColorEdit1, *ColorEdit2;
  QPushButton *BReset, *BPrev;

  // A colour picked in the image.
  void ChangerCouleur(TColor Couleur) override;
  // Back to the colours stored when the dialog opened, both references in use.
  void BPrevClick();
  // The references from the image: the lowest and highest value of each channel in the
  // selection (the centre of the image without one), black and white when a channel
  // spans 110 or less.
  void DetectColors();
  const TColorArray& Samples(int Which) const { return Which == 1 ? Shadows : Highlights; }

  // The sampling: Which 1 the dark reference, 2 the light one, 0 chosen by the colour.
  void AddSample(TColor Colour, int Which);
  void AppendSample(TColor Colour, int Which);
  TColor SampleMean(int Which) const;
  void ClearSamples(int Which);

 protected:
  bool HasEffect() override;
  void ResetParams() override;
  void InitDialog() override;
  void AcceptIniControl(QWidget* Control, bool& Accept) override;

 private:
  TColorArray Shadows{};
  TColorArray Highlights{};
  bool ResetArray = false;
  TColor OldC1 = clBlack;
  TColor OldC2 = clWhite;

  TColorArray& SamplesOf(int Which) { return Which == 1 ? Shadows : Highlights; }
  TColorEdit* EditorOf(int Which) const { return Which == 1 ? ColorEdit1 : ColorEdit2; }
  void ColorChanging(int Which, TColor& Color);
};

// The rows of the table of command dialogs (dialogs/CommandDialogs.h) for these dialogs:
// the white balance dialog.
const std::vector<TCommandDialog>& WBalanceDialogs();

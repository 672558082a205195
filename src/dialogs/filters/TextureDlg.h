// The texture dialog: a grey texture picture, chosen from the textures folder or any file,
// embossed into the current layer inside the selection rectangle (bright texture pixels
// lighten the layer, dark ones darken it) by a strength percent, scaled and repeated, with
// an optional relief on top. The texture slot works as the mask image effect's: inversion,
// quarter turns, thumbnail, remembered inversion and turns, explorer hand-over. The dialog
// edits the values of TextureRecord and previews through the runner; Repeat loads the
// remembered texture file again.
#pragma once

#include <QString>
#include <vector>

#include "commands/MaskTextureCommands.h"
#include "commands/ParamBinder.h"
#include "controls/CommandDialog.h"
#include "controls/DlgMain.h"
#include "dialogs/filters/PictureSlotForm.h"

class QLabel;
class QSlider;

class TTextureForm : public TPictureSlotForm<TMainDialogForm> {
  Q_OBJECT
 public:
  explicit TTextureForm(QWidget* Parent = nullptr);

  TSpecialEdit* EdiTexture;
  QToolButton* BtnParcourir;
  QLabel* LblOpacite;
  QSlider* TBOpacite;
  QLabel* LblEchelle;
  QSlider* TBEchelle;
  QLabel* LblRelief;
  QSlider* TBRelief;

  const TPictureSlot& Texture() const { return FSlot; }
  // The image explorer's hand-over (see TVCForm::ExploreMasque).
  void ExploreTexture(const QString& FileName) { ExploreSlot(FileName); }
  // Loads the texture file (empty: the open dialog in the textures folder).
  void LoadTexture(const QString& FileName, bool ApplyStored) { LoadSlot(FileName, ApplyStored); }

  TCommandRecord CurrentRecord() const;

  void BApercuClick() override;
  void BOkClick() override;

  // What Repeat runs: the texture file loaded again with Negative and Angle, then the
  // record with Values as a new undo step titled Title, through Host; nothing when the
  // file no longer loads (the user told by the loader).
  static TNotifyEvent RepeatTexture(ICommandHost* Host, const QString& TextureFile, bool Negative, int Angle,
                                    const TCommandValues& Values, const QString& Title);

 protected:
  void InitDialog() override;
  void TrackBarKeyUp(QSlider* TrackBar) override;
  QString SlotFolder() const override;
  void UpdateButtons() override;

 private:
  QString ReliefFmt;

  QString MenuTitleText() const;
};

// The rows of the table of command dialogs (dialogs/CommandDialogs.h) for these dialogs:
// the texture dialog.
const std::vector<TCommandDialog>& TextureDialogs();

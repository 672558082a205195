// The watermark text dialog: one line of text (macros fill in the file's name, the date,
// the picture's size) in a band at the top, in the middle or at the bottom of the
// picture, on a background colour, in a band added outside the picture, at an opacity.
// It only edits the values of the watermark command (commands/WatermarkCommands.h): OK
// runs that command on the active image through the runner (undo step, refresh) and makes
// it what Edit > Repeat runs again. The batch dialog embeds the same form as a panel
// (SetAsPanel) and writes the watermark with its values on every picture.
#pragma once

#include <vector>

#include "commands/CommandRecord.h"
#include "controls/CommandDialog.h"
#include "controls/DlgMain.h"
#include "texts/CommonTexts.h"
#include "texts/TextDialogTexts.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QToolButton;
class TColorEdit;
class TSimplePanel;
class TSpinEdit2;

class TCopyrightForm : public TMainDialogForm {
  Q_OBJECT
 public:
  explicit TCopyrightForm(QWidget* Parent = nullptr);

  QLabel* LblText;
  QLineEdit* EdiCopyright;
  QToolButton* BtnMenu;
  QMenu* PopMenu;
  QLabel* LblFont;
  QComboBox* CmbPolices;
  QLabel* LblTxtSize;
  TSpinEdit2* SETxtSize;
  QMenu* PopSize;
  QLabel* LblTxtCol;
  TColorEdit* EdiTxtColor;
  QCheckBox *CBGras, *CBItalique, *CBSouligne;
  QLabel* LblTextAlign;
  QToolButton *SBGauche, *SBCentre, *SBDroite;
  QRadioButton *RBTop, *RBCenter, *RBBottom;
  QCheckBox* CBTxtFond;
  TColorEdit* EdiTxtFondColor;
  QCheckBox* CBTxtExt;
  QLabel* LblOpacite;
  TSpinEdit2* SEOpacite;
  TSimplePanel* PnlTxtFond;
  QLabel* PnlTxt = nullptr;
  // Not present in the panel form.
  QPushButton* BOk;
  QPushButton* BAnnuler;

  // The title of the undo step and of Repeat (the menu item's caption).
  QString Title = TxtCopyright.Text();
  // How far the last application moved the picture down (an outside band at the top).
  int OffsetY = 0;

  // The watermark text as typed (macros not replaced); empty: no watermark.
  QString Text() const;
  // The command's values as the controls show them, naming FileName in the macros.
  TCommandValues Values(const QString& FileName = QString()) const;
  // Draws the watermark on Bmp, enlarging it first for an outside band; NomFic is the
  // file the macros name.
  void Appliquer(TBitmap* Bmp, const QString& NomFic);
  // The text with its macros replaced, from Bitmap's size and FileName.
  QString ExpandMacros(const TBitmap* Bitmap, const QString& FileName) const;
  // Refreshes the preview and the enabled states that depend on the options.
  void MajApercuTxt();
  // The command on the active image (OK).
  void ApplyToImage(QObject* Sender);

  // Embeds the form in ParentControl at (X, Y): no border or buttons of its own, its
  // settings in the section "Auto" followed by its name, loaded and stored by its host.
  void SetAsPanel(QWidget* ParentControl, int X, int Y);
  // The values read from or written to FileName (a name in the dialogs settings folder;
  // empty: the dialogs settings file itself).
  void LoadFromIni(const QString& FileName);
  void SaveToIni(const QString& FileName);

  void OptionChanged();
  void CBTxtFondClick();
  void CBTxtExtClick();
  void RBPosClick();
  void PopupClick(int Tag);
  void BtnMenuClick();
  void BOkClick();

 protected:
  void InitDialog() override;
  void AcceptIniControl(QWidget* Control, bool& Accept) override;
  void changeEvent(QEvent* Event) override;
};

// The dialog once CreateFormOnce(CopyrightForm()) made it, else nullptr.
TCopyrightForm*& CopyrightForm();

// The rows of the table of command dialogs (dialogs/CommandDialogs.h) for this dialog: the
// Image menu's "Copyright..." command over the whole image, the selection frame hidden; the
// undo step's title titles the window, its step (made on OK) and Repeat.
const std::vector<TCommandDialog>& CopyrightDialogs();

// The watermark with Values on the background of Active's image through Host, naming the
// image's file in the macros, made what Edit > Repeat runs again (on the image active
// then, when it allows the command). False when nothing was done.
bool RunWatermark(ICommandHost* Host, const IActiveDocument* Active, const TCommandValues& Values, QObject* Sender,
                  const QString& Title);

// The target folder dialog: asks for the folder into which the current image file is
// copied or moved. It proposes the folder confirmed last time ([Params] CopyTo of the
// main settings file) while that folder exists, else the last save folder, else the last
// open folder, and remembers the folder confirmed with OK.
#pragma once

#include <QString>
#include <functional>

#include "controls/DlgEx.h"

class QLabel;
class QLineEdit;
class QPushButton;
class TMyBevel;
class TSimplePanel;
class TSpeedButton;

class TMainServices;

class TDirForm : public TDialogFormEx {
  Q_OBJECT
 public:
  explicit TDirForm(QWidget* Parent = nullptr);

  TSpeedButton* SBDir;
  QLabel* LblMsg;
  QLabel* ResIcon;
  TSimplePanel* PnlButtons;
  QPushButton* BOk;
  QPushButton* BAnnuler;
  QLabel* LblCaption;
  TMyBevel* CaptionSep;
  QLineEdit* EdiDir;

  // Shows the dialog modally with Title (bold) and Prompt; the folder as entered after
  // OK (then also stored as [Params] CopyTo), an empty text after Cancel.
  QString SelectDirectory(const QString& Title, const QString& Prompt);

  // The folder picker of the browse button: (title, start folder) -> chosen folder or
  // empty. The desktop's folder dialog unless replaced.
  std::function<QString(const QString& Title, const QString& InitialFolder)> BrowseFolder;
  void SBDirClick();

  // The folder proposed at the opening, put into the folder field.
  void LoadCopyTo();
  // Stores the folder field as [Params] CopyTo; a settings file that cannot be written
  // is ignored.
  void SaveCopyTo();

 private:
  void FormCreate();
};

// The dialog, made once on first use (nullptr before).
// The dialog once CreateFormOnce(DirForm()) made it, else nullptr.
TDirForm*& DirForm();
// Makes the dialog once and asks it for a folder, over the window of Services (its last
// folders are proposed; nullptr: a window of its own).
QString SelectTargetFolder(TMainServices* Services, const QString& Title, const QString& Prompt);

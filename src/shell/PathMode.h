// The vector path mode of the main window: a path of points drawn and edited over the
// active view (TPathControl, the window's Path while the mode lasts), its Tools submenu
// and toolbar button, its popup ("PopPath"), the path files and the path memorised for
// the next time. Other commands refuse and the document cannot close while it lasts.
// The window owns one (TMainForm::PathMode).
#pragma once

#include <QString>
#include <memory>

#include "controls/PathEditing.h"

class IVerticesEditor;
class TMainForm;
class TPathControl;
class TPathEditorLink;
enum class TSelOption;

class TMainPathMode : public IPathEditing {
 public:
  explicit TMainPathMode(TMainForm& Main);
  ~TMainPathMode() override;
  TMainPathMode(const TMainPathMode&) = delete;
  TMainPathMode& operator=(const TMainPathMode&) = delete;

  // Makes PopPath and binds the Tools > "Tracé vectoriel" commands and the path button.
  void CreatePathCommands();
  // Source 0 a new path, 1 the memorised path, 2 the selection's outline; a FileName
  // loads that path file (fitted into the background).
  void StartPathMode(const QString& FileName, int Source);
  // Ends the mode: the path is memorised, the view's grid and its magnetism come back.
  void FreePath();
  void ClosePath() { FreePath(); }
  // The save dialog of path files; true when a file was chosen (and written).
  bool SavePath();
  // The save question on a changed path: false on Cancel (or a cancelled save).
  bool AskSavePath();
  // The path's bounds follow on the status bar.
  void PathUpdating(TSelOption Option);
  // The path file chosen in the open dialog, empty when cancelled.
  QString PathOpenDialog();

  // The entry commands: the path button, the Tools submenu's state when it opens and its
  // "Ouvrir...".
  void BtnVectorialPathClick();
  void MenuOutilsPathClick();
  void MenuOutilsPathOpenClick();

  // The popup: its items' state when it opens and their commands.
  void PopPathPopup();
  void PopPathModeClick(int Tag);
  void PopPathClosedClick();
  void PopPathBezierClick();
  void PopPathSymetricClick();
  void PopPathGridClick();
  void PopPathGridMagnetClick();
  void PopPathResetAllClick();
  void PopPathAntialiasClick();
  void PopPathFlipClick(int Tag);
  void PopPathToSelClick();
  void PopPathClearClick();
  void PopPathOpenClick();
  void PopPathSaveClick();
  void PopPathFermerClick();

  // What the path dialogs need of the mode (controls/PathEditing.h).
  ITransformablePath* TransformablePath() const override;
  IVectorPath* DrawnPath() const override;
  void ShowPath() override;
  bool TranslatedTitles() const override;

 private:
  TMainForm& FMain;
  // The window's path, nullptr outside the mode.
  TPathControl* Path() const;
  // The view's grid and its magnetism when the mode started.
  bool FPathGrid = false;
  bool FPathGridAlign = false;
  // The path being edited as the path dialogs see it, and the keyboard of the mode; both
  // live as long as the path.
  std::unique_ptr<TPathEditorLink> FLink;
  std::unique_ptr<IVerticesEditor> FKeys;
};

// The deformation along a curve: the current layer, or the rectangle of the selection,
// bent along a curve the user draws over a reduced copy of it. With the horizontal axis
// every column moves up or down by the curve's distance from the middle line, with the
// vertical axis every row left or right. The dialog shows its own preview (the image is
// untouched before OK), and reads and writes the curve as a ".gwd" file. OK runs the
// command of the menu it was opened from (commands/CurveDeformCommands.h).
#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "controls/CommandDialog.h"
#include "controls/DlgMain.h"
#include "document/DeformCurve.h"
#include "platform/Graphics.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QToolButton;
class QWidget;
class TColorEdit;
class TMyImage;
class TPathControl;
struct TCommandRecord;
enum class TPathChangeInfo;
enum class TSelOption;

class TDefCurveForm : public TMainDialogForm {
  Q_OBJECT
 public:
  explicit TDefCurveForm(QWidget* Parent = nullptr);
  ~TDefCurveForm() override;

  QWidget* PnlFond;
  QWidget* PnlOptions;
  QLabel* ImgApercu;
  QCheckBox* CBGrille;
  QLabel* LblColor;
  TColorEdit* CEGrille;
  QLabel* lblFond;
  TColorEdit* CEFond;
  QRadioButton* RBHorz;
  QRadioButton* RBVert;
  QToolButton* SBMove;
  QToolButton* SBAdd;
  QToolButton* SBDel;
  QToolButton* SBBezier;
  QToolButton* SBLine;
  QToolButton* SBReset;
  QToolButton* SBOpen;
  QToolButton* SBSave;
  QPushButton* BOk;
  QPushButton* BAnnuler;

  // Set by the opener: the whole layer is bent and may grow, instead of the selection's
  // rectangle inside it.
  bool LayerMode = false;
  // The record OK runs (set by the opener with LayerMode; the filter's by default).
  const TCommandRecord* Record = nullptr;

  // The editing view and its curve editor (created on the first show).
  TMyImage* ImgThumb() const { return FThumb; }
  TPathControl* Path() const { return FPath; }
  // The curve as the editor holds it now.
  TDeformCurve Curve() const;
  // The curve file in use (empty: none), and whether the curve changed since it was
  // opened or saved.
  const QString& FichierCourbe() const { return FFichierCourbe; }
  bool FlagChanged() const { return FFlagChanged; }
  // The last preview drawn, and the bent picture in it (the preview's drop shadow is
  // drawn with a grain of its own).
  const TBitmap& Preview() const { return FPreview; }
  const TBitmap& PreviewPicture() const { return FPreviewPicture; }
  // The colour uncovered pixels take: the background field's, white with an alpha mask.
  TColor BackgroundColor() const;

  // The curve file: read (applied only when whole; a failure names the file and leaves
  // the curve as it is) or written (through a temporary file). True on success.
  bool LoadCurveFile(const QString& FileName);
  bool SaveCurveFile(const QString& FileName);

  void RBClick();
  void SBClick(QToolButton* Button);
  void SBResetClick();
  void SBOpenClick();
  void SBSaveClick();
  void BOkClick();
  void UpdatePreview();

 protected:
  void showEvent(QShowEvent* Event) override;
  void hideEvent(QHideEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void InitDialog() override;
  QString GetIniCustomVar(int Index) override;
  void SetIniCustomVar(int Index, const QString& Value) override;
  void AcceptIniControl(QWidget* Control, bool& Accept) override;

 private:
  TMyImage* FThumb = nullptr;
  TPathControl* FPath = nullptr;
  QString FFichierCourbe;
  bool FFlagChanged = false;
  bool FSettingPoints = false;
  int FThumbMarge = 8;
  int FMinHeight = 0;
  TBitmap FPreview;
  TBitmap FPreviewPicture;

  bool Horizontal() const;
  QString TitleText() const;
  void FormShow();
  void SizeDialog();
  void LayoutControls();
  void BuildEditImage();
  void RefreshGrid();
  void InitCurve();
  void DefaultCurve();
  void RenewControlPoints();
  void CurveChangeInfo(TPathChangeInfo Info, int Index, int& X, int& Y, int Data, bool& Accept);
  void CurveUpdating(TSelOption Option);
  void UpdateTitle();
  void UpdateButtons();
  void ShowFileError(const QString& FileName, const QString& Reason);
};

// The dialog once CreateFormOnce(DefCurveForm()) made it, else nullptr.
TDefCurveForm*& DefCurveForm();

// The rows of the table of command dialogs (dialogs/CommandDialogs.h) for this dialog: the
// three "Courbe..." commands, of the Filter menu (inside the selection), of the Image menu
// (the whole background) and of the Layer menu (the whole current layer), made on OK.
const std::vector<TCommandDialog>& DefCurveDialogs();

// "Contour et remplissage" of the vector path being edited: the outline drawn along the
// path with the styled lines, the fill inside it. The main window prepares a drawing
// undo step and sets Path before showing it; OK keeps the last pass (no Repeat).
#pragma once

#include "dialogs/selection/CR.h"
#include "platform/Types.h"
#include <vector>
#include "controls/CommandDialog.h"

class IVectorPath;

class TCRPathForm : public TCRBaseForm {
  Q_OBJECT
 public:
  explicit TCRPathForm(QWidget* Parent = nullptr);

  QLabel* LblStyle2;
  QComboBox* CmbPen;

  // The path's exact bounds in the current layer's coordinates (taken at each showing).
  TRect PathSel;
  // The path being edited, set by the main window.
  IVectorPath* Path = nullptr;

  // The path filled in the fill colour.
  void Remplir();
  // A brush style or a pattern over the path's bounds, kept only inside the path.
  void RemplirEx();
  void Contour();
  // The undo step gives its pixels back outside the path.
  void AppliquerMasqueRestauration();
  // The undo step keeps the path's bounds grown by half the outline width and one pixel,
  // taken afresh from the snapshots of the untouched layer.
  void ResetUndoRgn();

 protected:
  void showEvent(QShowEvent* Event) override;
  void UpdateOutlineControls(bool T) override;
  void DrawFill() override;
  void DrawOutline() override { Contour(); }
  void AfterDraw() override { ResetUndoRgn(); }
  void Accepted() override;
};

// The row of the table of command dialogs (dialogs/CommandDialogs.h) for the path popup's
// outline and filling, drawn on the current layer in a step of its own kind, while a path
// is edited over a layer that takes pixels.
const std::vector<TCommandDialog>& PathOutlineDialogs();

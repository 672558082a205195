// The document window: one per open document, a child window of the main window's
// multiple-document area. It shows its document (document/Document.h: the layered
// image, the undo list, the file name, the source and the saved state, which the window
// forwards to) through the view, the selection frame over the view (which keeps the
// document's selection up to date), the layers panel and the brush-outline cursor, and
// asks the save question when it closes. Its document lives in the program's workspace
// from the window's making to its end.
//
// Also the list of open document windows, the active one, their entries in the Window
// menu and the routines that act on every open window at once.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "document/Document.h"
#include "document/MyGraphic.h"
#include "document/Undo.h"
#include "document/ShapeManager.h"
#include "document/Workspace.h"
#include "pixel/TransformData.h"
#include "platform/Types.h"
#include "shell/LayerNavigator.h"

class QMenu;
class QMdiSubWindow;
class TMainForm;
class TCursorEx;
class TMyImageLayeredView;
class TSelectionControl;

class TNewImgForm : public QWidget {
  Q_OBJECT
 public:
  // Source is a layered image (its layers are taken over, or copied for a duplicate) or
  // a bitmap that becomes the only layer; nullptr leaves the image empty. The window
  // joins the main window's document area, the window list and the Window menu, and
  // becomes the active one. An exception while it is built leaves nothing behind.
  TNewImgForm(TMainForm* Owner, TMyImageLayered* Source, const QString& Title, TImageSourceType SrcType, int NbCol,
              bool AutoZoom, bool Maximized);
  TNewImgForm(TMainForm* Owner, const TBitmap* Source, const QString& Title, TImageSourceType SrcType, int NbCol,
              bool AutoZoom, bool Maximized);
  ~TNewImgForm() override;

  // The document shown, its layered image and undo list; the view, the frame, the layers
  // panel and the cursor.
  TDocument* Document() const { return FDoc; }
  TMyImageLayered* Image() const { return FDoc->Image(); }
  TUndoList& ListeUndo() const { return FDoc->UndoList(); }
  TMyImageLayeredView* View = nullptr;
  TSelectionControl* Sel = nullptr;
  TLayerNavigator* LayerNav() const { return FLayerNav; }
  std::unique_ptr<TCursorEx> CursorEx;

  // The document's file name (writing it does not change the caption).
  QString NomFichier() const { return FDoc->FileName(); }
  void SetNomFichier(const QString& Value) { FDoc->SetFileName(Value); }
  TImageSourceType SourceType() const { return FDoc->SourceType; }
  bool UneSelection = false;
  bool FlagAutoZoom = false;
  bool LockWinRect = false;
  bool CanCloseFlag = false;
  int DupCount = 1;

  // The sub-window of the document area that frames this window.
  QMdiSubWindow* SubWindow() const { return FSubWindow; }
  // The caption: the file-name part of NomFichier.
  QString Caption() const;
  void SetCaption(const QString& Value);

  // The selection frame as the services read it.
  bool SelVisible() const;
  bool SelInvert() const;
  TMyShape SelShape() const;
  TRect SelRect() const;

  bool IsFileSource() const { return FDoc->IsFileSource(); }
  // The id of the undo list's current step, 0 when there is none.
  int IdActionCourante() const { return FDoc->CurrentStepId(); }
  bool Modified() const { return FDoc->Modified(); }
  void ResetModified() { FDoc->ResetModified(); }
  // Asks the save question of a modified image; true when the window may close.
  bool VerifEnregistrement();
  // Activates this window, unless it is disabled.
  void BringMDIToFront();
  void ActivateImageWindow();
  // Four corners become the current selection (BottomRight: the right and bottom points
  // move one pixel in first).
  void SetSelVertices(TRectVertices& P, bool BottomRight);
  // The close query: false in deformation or path mode (with the warning) and when the
  // save question is cancelled.
  bool FormCloseQuery();

  // Placement: the room the window may take from its cascade position, the zoom that
  // shows the whole image without enlarging it, and the window size that fits it.
  void CalcSizeAndPos(int Index, bool AutoZoom, bool Resize, bool Repos);
  void SetWindowSize(int Index, bool AutoZoom, bool Maximize, bool Pos, bool Size);
  // Width and visibility of the layers panel from the View menu's thumbnail size.
  void ApplyThumbSize();

  // The input of the view, the frame and the layers panel (ImgInput.cpp): a press brings
  // the window forward, a middle click goes back to the automatic zoom, an eyedropper
  // dialog takes the colour clicked; without a registered dialog presses, moves and
  // releases of the left and right buttons go to the current tool. A layer moved with
  // the mouse or in the panel makes its undo step.
  void ImgMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, TPoint Client, TPoint Image);
  void ImgMouseMove(Qt::KeyboardModifiers Shift, TPoint Client);
  void ImgMouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, TPoint Client);
  void ImgDblClick();
  void ImgMovingLayer(int Option);
  // The selection frame moved or resized with the mouse: hints off while it moves, the
  // status bar shows its rectangle.
  void SelUpdating(int Option);
  void NavChangeLayerIndex(int OldIndex, int NewIndex);
  // A layer chosen in the panel: the main window's menus and layer information follow
  // (once the window's first activation has been handled).
  void NavSelectLayer();
  // A double-click on a row of the panel opens the layer's options.
  void NavDblClick(int X, int Y);

 protected:
  void closeEvent(QCloseEvent* Event) override;

 private:
  friend class TMainForm;
  TMainForm* FMain;
  TDocument* FDoc;
  TLayerNavigator* FLayerNav = nullptr;
  QMdiSubWindow* FSubWindow = nullptr;
  bool FirstActivate = true;
  int FlagSel = -1;
  bool FInCloseEvent = false;

  void Build(TMainForm* Owner, const QString& Title, TImageSourceType SrcType, int NbCol, bool AutoZoom,
             bool Maximized);
  // A constructor that failed part way: the window leaves the menu and its frame goes.
  void UndoBuild();
  void HideOtherSelections();
  void AlignLayerNav();
  bool eventFilter(QObject* Watched, QEvent* Event) override;
};

// The workspace of the document windows: one document per window; the active window's
// document is its active one.
TWorkspace& DocumentWorkspace();
// The window that shows Document, nullptr when none.
TNewImgForm* ImageFormOf(const TDocument* Document);

// The active document window: the one showing the workspace's active document, nullptr
// when none (or when that window already left the list).
TNewImgForm* ActiveImageForm();
// Every open document window, in creation order.
extern std::vector<TNewImgForm*> ImageWindowList;
// Shared by the untitled titles and the "$(cpt)" token of imported images.
extern int UntitledCounter;
// Back to the start values (tests).
void ResetImgFormState();

// The window title of a new image: "Sans titre %d" for an empty title, the first
// "$(cpt)" of an imported image's title replaced by the next number, else Title.
QString MakeWindowTitle(const QString& Title, TImageSourceType SrcType);

// The Window menu: one entry per window after the menu's own commands.
void AddWindowMenuItem(TNewImgForm* Window, const QString& Caption);
void RemoveWindowMenuItem(TNewImgForm* Window);
void SetWindowMenuCaption(TNewImgForm* Window, const QString& Caption);
void CheckWindowMenuItem(TNewImgForm* Window);

// Every open window at once.
void CascadeImageWindows();
void FitTiledImageWindows();
void SetLockWinRectAll(bool Value);
void CheckWindowSizesAll();
void SetBorderShadowAll(bool Border, bool Shadow);
void SetOptimizeModeAll(bool Value);
void SetDrawLayerBoundsAll(bool Value);
void SetAutoSelectLayerAll(bool Value);
void SetLayerNumberAll(bool Value);
void ApplyThumbSizeAll();
void ApplyGridSettingsAll();
void UpdateAllImageWindows();
// Every document window but Except (and its frame too with Frames) and every layers
// panel disabled.
void DisableImageWindows(TNewImgForm* Except, bool Frames);
void EnableImageWindows();
bool AnyUndoSteps();
void PurgeAllUndo();
TNewImgForm* FindImageForm(const QString& FileName);
// The index, within its own image, of the first layer of an open window whose bitmap is
// Bitmap (windows in list order); -1 for none or nullptr.
int LayerIndexOfBitmap(const TBitmap* Bitmap);
// The open document window in front of the others in the document area (Except left
// out): the front one that is not minimised, else the front minimised one; nullptr when
// none is shown.
TNewImgForm* FrontImageWindow(const TNewImgForm* Except = nullptr);

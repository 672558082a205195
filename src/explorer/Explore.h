// The image explorer: a strip across the bottom of the main window that shows the images
// of one folder (and its subfolders on request) as thumbnails with short captions, and
// the commands on them: which folder to explore, the hand-over of a thumbnail's file to
// the editor (double-click, Enter, drag onto the main window, the popup's actions), the
// file operations of the main window, the properties of a file, sorting, layout and the
// settings of the section "Explorer".
//
// Thumbnails are made off the user-interface thread by the thumbnail scanner and arrive in
// the order a one-threaded walk of the folder would list them; the strip adds them a few
// at a time so that the window stays responsive, and a new command or hiding the strip
// stops a scan at once.
#pragma once

#include <QDateTime>
#include <QImage>
#include <QListWidget>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <deque>
#include <functional>

#include "files/ThumbnailScan.h"

class IExplorerHost;
class QAction;
class QFrame;
class QMenu;
class QTimer;
class QToolButton;
class QGridLayout;

// What the strip keeps of each thumbnail's file.
class TImageData {
 public:
  QString FullName;
  int Width = 0, Height = 0;
  // The item's number in the order of adding.
  int Index = 0;
  QDateTime FileDateTime;
  bool HasMetadata = false;
  bool Damaged = false;
  // The last-write time in the program's date format (the short date followed by the
  // long time when the language gives none).
  QString FileDate() const;
};

// The caption of a thumbnail: the file name with its extension when it has at most 11
// characters; otherwise the name without its extension, cut to its first 9 characters
// and "..." when that still has more than 12.
QString ExplorerCaption(const QString& FileName);

class TExplorForm : public QWidget {
  Q_OBJECT
 public:
  explicit TExplorForm(IExplorerHost* Host, QWidget* Parent = nullptr);
  ~TExplorForm() override;

  // --- Controls.
  QListWidget* ListView;
  QWidget* PnlBtn;
  QWidget* ToolBar;
  QFrame* BvlExplore;
  QMenu* PopLst;
  QToolButton *BtnDir, *BtnImg, *BtnOuvrir, *BtnSauve, *BtnSel, *BtnMask, *BtnMotif, *BtnMenu;
  QMenu *MenuExplorer, *MenuImage, *MenuAction;
  QAction *MenuExploreDir, *MenuExploreImage, *MenuExploreOuvrir, *MenuExploreSave, *MenuExploreSel,
      *MenuExploreMasque, *MenuExploreMotif, *MenuExploreTexture;
  QAction *MenuRename, *MenuMove, *MenuCopy, *MenuDelete;
  QAction *MenuActionSel, *MenuActionMasque, *MenuActionMotif, *MenuActionTexture, *MenuSepAction, *MenuActionGW,
      *MenuActionCalque, *MenuActionShell;
  QAction *MenuActualiser, *MenuAuto, *MenuProprietes, *MenuTrier, *MenuRecurssif, *MenuFiltre, *MenuMultiline,
      *MenuVider;

  // --- State.
  QString FileMask;
  int MaxImages = 1000;
  // Which folder commands are offered: bit 0 open folder, 1 save folder (both always),
  // 2 selections, 3 masks, 4 patterns, 5 textures (when that folder is not the program's).
  int DirFlags = 3;
  bool DejaExplore = false;
  // The explored folder, with a trailing separator.
  QString CurrentDir;
  bool Processing = false;
  // The side of a thumbnail in pixels.
  int ThumbSize = 64;
  // The folder dialog (tests put their own in its place): the chosen folder or empty.
  std::function<QString(const QString& Title, const QString& Start)> AskFolder;

  // --- Operations.
  // Scans Dir (the folder dialog starting at Default when Dir is empty); while a scan
  // runs it only stops that scan.
  void Explore(const QString& Dir, const QString& Default, bool Recursif);
  // Stops the running scan at once.
  void BreakProcess();
  // The scanner that makes the thumbnails.
  TThumbnailScanner* Scanner() const { return FScanner; }
  void Actualiser();
  // The selected item's file, or empty.
  QString CurrentImage() const;
  // The item of FileName (compared without regard to ASCII case), nullptr when none.
  QListWidgetItem* FindImage(const QString& FileName) const;
  void DeleteItemByName(const QString& FileName);
  void RenameItemByName(const QString& FileName, const QString& NewName);
  // The buttons follow the active image (All: every button).
  void MajBoutons(bool All);
  // The record of an item.
  static TImageData* Data(const QListWidgetItem* Item);
  // The thumbnail drawn for an item.
  QImage ItemThumbnail(const QListWidgetItem* Item) const;
  // The hover tip of an item.
  QString ItemHint(const QListWidgetItem* Item) const;
  // The properties text of an item.
  QString PropertiesText(const QListWidgetItem* Item) const;
  // The active image's folder, as its button does (FromMain: the main window's following:
  // only when the list is empty or the folder changed, never recursive).
  void MenuExploreImageClick(bool FromMain);
  // Follows the active image when the strip is shown and Automatic is checked.
  void FollowImage();
  // The main window tells of a file renamed or moved (NewName) or deleted.
  void FileRenamed(const QString& OldName, const QString& NewName);

  // The actions that apply now to the explored folder and the active image.
  void MajActions();
  // Double-click or Enter on the selected item; a drop (Target 2 the active image,
  // 1 the document area).
  void OpenSelected();
  void DropSelected(int Target);
  // The drag gesture: 0 none, 1 pressed, 2 dragging.
  int DragState() const { return FDragState; }
  // The strip's height for the present layout.
  int StripHeight() const;
  // Reads and writes the section "Explorer" of the settings file.
  void ReadSettings();
  void WriteSettings();
  // The custom filter's input box.
  void MenuFiltreClick();
  void MenuMultilineClick();
  void MenuTrierClick();
  void MenuProprietesClick();
  // File commands: 0 associated program, 1 copy, 2 move, 3 rename, 4 delete.
  void FileCommand(int Operation);
  // A folder button or item: 2 open, 3 save, 4 selections, 5 masks, 6 patterns,
  // 7 textures; Ctrl held opens the folder dialog there.
  void ExploreDataFolder(int Which);

 protected:
  void showEvent(QShowEvent* Event) override;
  void hideEvent(QHideEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  IExplorerHost* FHost;
  TThumbnailScanner* FScanner;
  std::deque<TThumbnailItem> FPending;
  QTimer* FDrain;
  int FCounter = 0;
  int FDragState = 0;
  QPoint FPtOriginDrag;
  bool FScanDone = false;
  // Items sort by caption (else by the order of adding).
  bool FSortByCaption = true;

  void CreateMenus();
  void CreateButtons();
  void LayoutStrip();
  bool InFolder(int Bit, const QString& Folder) const;
  QString FolderDialog(const QString& Default);
  void StartScan(bool Recursif);
  void ItemReady(const TThumbnailItem& Item);
  void DrainPending();
  void AddThumbnail(const TThumbnailItem& Item);
  void EndScan();
  void ClearList();
  void PopLstPopup();
  void MenuExplorerPopup();
  bool ConfirmPattern();
  void RunAction(QAction* A, bool Ask);
  void ResetDrag();
};

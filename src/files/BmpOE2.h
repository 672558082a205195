// The one road by which an image file becomes a bitmap and a bitmap (or the layered
// document) becomes an image file: readers and writers of the table of formats
// (files/FileFormats.h) picked by the lower-cased extension and, among the formats with
// signatures, by content; FreeImage for what the table's codecs do not cover, results as codes
// (1 done, 0 refused, -1 failed, -2 no reader or writer for the extension), listeners
// told around every read and write, and the facts of the last file read in OptionsOE.
// Also the program's open and save dialogs.
#pragma once

#include <QFileDialog>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

#include "document/MetadataTags.h"
#include "files/BmpExtOE.h"

class QCheckBox;
class QLabel;
class QWidget;
class TBitmap;
class TGIFImage;
class TMyImageLayered;
class TFreeBitmap;
class TMyJpegImage;
class TMyPngImage;

// Result codes.
enum : int { oeDone = 1, oeRefused = 0, oeFailed = -1, oeUnknownType = -2 };

struct TOptionsOE {
  QString OpenTitle;
  QString SaveTitle;
  // Suppresses the message of the next failure report; every report clears it.
  bool DisableErrorMsg = false;
  bool ShowPreview = true;
  // Readers that can produce a reduced preview do.
  bool ThumbMode = false;
  // With ThumbMode: the side the reduced picture must still reach, 0 for the readers'
  // own reduction.
  int ThumbSize = 0;
  // Full size of the last file read (also when only a thumbnail was made).
  int GraphicWidth = 0;
  int GraphicHeight = 0;
  bool GIFOptimizeColorMap = true;
  bool GIFInterlaced = false;
  // The last file read holds more pictures than the one read (an animation's frames),
  // which its format reads as layers (files/FileFormats.h, fcFrames).
  bool XFrames = false;
  // The layered-file reader also reads the first stored layer.
  bool GWILoadLayer = false;
  // Load: depth of the last file read; save: depth to reduce to through FreeImage.
  uint8_t XBitsPerPixel = 0;
  double XDpi = 0;
  QString XComment;
  TMetadata XMetadata;
  // FreeImage found by content another format than the extension names.
  bool XBadFormat = false;
  // The picture's data ended early: what it did not hold is filled in.
  bool XTruncated = false;
  // The last read went to FreeImage's helper process (whose failure may be passing: a
  // time limit on a busy machine, no helper installed).
  bool XViaFreeImage = false;
  // The name of the format whose reader read the last file (files/FileFormats.h), empty
  // when FreeImage read it.
  QString XFormat;
};

// Each thread has its own: the facts a batch worker's reads leave and the options its
// writes take do not reach the main window's.
extern thread_local TOptionsOE OptionsOE;
// Back to the values of the start of a run (tests).
void ResetOptionsOE();

// The graphic a listener is shown, or none (nil). Bitmap is set for every object that is a
// bitmap (BMP source or destination, PNG, FreeImage and the previews of the program's
// own files); Png and Free name the PNG and FreeImage objects, whose save options a
// listener may set.
struct TFileGraphic {
  TBitmap* Bitmap = nullptr;
  TMyPngImage* Png = nullptr;
  TFreeBitmap* Free = nullptr;
  TMyJpegImage* Jpeg = nullptr;
  TGIFImage* Gif = nullptr;
  TMyImageLayered* Document = nullptr;
  bool IsNil() const { return !Bitmap && !Jpeg && !Gif && !Document; }
};

// What the listeners of the files dispatch are told, at these moments.
enum : uint8_t { feBeforeLoad = 0, feAfterLoad = 1, feBeforeSave = 2, feAfterSave = 3, feError = 4 };
struct TFileEvent {
  uint8_t Code = feBeforeLoad;
  QString FileName;
  TFileGraphic Graphic;
  // At feBeforeSave: the bitmap handed to the save call, the picture a non-layered file
  // will hold; a listener may prepare it in place. None at the other moments.
  TBitmap* SaveBitmap = nullptr;
};

// A listener of every read and write made on the thread that added it (a batch worker's
// files reach only the worker's own listeners); setting Accept false refuses the file at
// feBeforeLoad, feAfterLoad and feBeforeSave (the listeners after it are not told).
using TFileListener = std::function<void(const TFileEvent& Event, bool& Accept)>;

// A listener's registration: it is told until this object goes (or Remove).
class TFileListenerScope {
 public:
  TFileListenerScope() = default;
  explicit TFileListenerScope(int Id) : FId(Id) {}
  TFileListenerScope(TFileListenerScope&& Other) noexcept : FId(Other.FId) { Other.FId = 0; }
  TFileListenerScope& operator=(TFileListenerScope&& Other) noexcept;
  TFileListenerScope(const TFileListenerScope&) = delete;
  TFileListenerScope& operator=(const TFileListenerScope&) = delete;
  ~TFileListenerScope() { Remove(); }
  void Remove();

 private:
  int FId = 0;
};

// Listeners are told in the order they were added.
[[nodiscard]] TFileListenerScope AddFileListener(TFileListener Listener);
// Tells every listener of this thread in turn (a format's reader or writer does); true
// when the step may go on. A listener may add or remove listeners meanwhile: this event
// goes to those there when it began.
bool TellFileListeners(const TFileGraphic& Graphic, const QString& FileName, uint8_t Code, TBitmap* SaveBitmap = nullptr);

// While one lives, no listener is told anything (a file read for a preview only).
class TFileListenersMuted {
 public:
  TFileListenersMuted();
  ~TFileListenersMuted();
  TFileListenersMuted(const TFileListenersMuted&) = delete;
  TFileListenersMuted& operator=(const TFileListenersMuted&) = delete;
};

// Shows a failure message; the default is the program's message box (error, OK).
extern std::function<void(const QString& Message)> FileErrorMessage;
void ResetFileErrorMessage();

// Loads. Each returns the code (LoadImageFile) or true for code 1.
int LoadImageFile(QString& FileName, TBitmap* Bitmap, const QString& Folder);
bool LoadBitmapFile(QString& FileName, TBitmap* Bitmap, const QString& Folder);
bool LoadDocumentFile(const QString& FileName, TMyImageLayered* Document);
bool LoadThumbnail(const QString& FileName, TBitmap* Bitmap);
// A thumbnail read that is safe on any thread: Options is this read's own record (its
// switches are set here, the facts of the file filled in), no listener is told, no
// progress reported and no message shown. ThumbSize as in TOptionsOE. Returns the
// dispatch's code (oeDone when read).
int LoadThumbnailInto(const QString& FileName, TBitmap* Bitmap, TOptionsOE& Options, int ThumbSize = 0);
bool ProbeImageFile(const QString& FileName);
// A PNG file into Bitmap (32 bits when it has partial alpha), with no listener told and
// no last-file facts; false instead of any error.
bool TryLoadPngFile(const QString& FileName, TBitmap* Bitmap);

// Saves. An empty FileName opens the save dialog with InitialName; a .gwi name writes
// Document, any other name Bitmap.
bool SaveImageFile(QString& FileName, TBitmap* Bitmap, TMyImageLayered* Document, const QString& InitialName);
bool SaveBitmapFile(const QString& FileName, TBitmap* Bitmap);

// The reader and writer chains.
int LoadByExtension(const QString& FileName, TBitmap* Bitmap, bool WithFreeImage);
int SaveByExtension(const QString& FileName, TBitmap* Bitmap);

void ApplyLoadInfo(TMyImageLayered* Document);
void PrepareSaveInfo(TMyImageLayered* Document);
int LastFileColorCount();
void ResetLastFileInfo();
void ClearLastFileMetadata();
void ReportLoadError(const QString& FileName, int Result);
void ReportSaveResult(const QString& FileName, int Result);

// The dialogs. Each shows a dialog built here through FileDialogRunner and returns the
// chosen name, empty when cancelled.
QString OpenImageDialog(const QString& Folder);
// The chosen names; nullptr when cancelled.
std::unique_ptr<QStringList> OpenImagesDialog(const QString& Folder);
QString SaveImageDialog(const QString& InitialName);
QString OpenTypeDialog(const QString& DefaultName, const QString& Description, const QString& Folder,
                       const QString& Title);
QString SaveTypeDialog(const QString& DefaultName, const QString& Description, const QString& Folder,
                       const QString& Title);
QString OpenProgramDialog(const QString& Title, const QString& Description);

// Runs a prepared dialog modally; true when accepted. Tests replace it to pick a file.
extern std::function<bool(QFileDialog& Dialog)> FileDialogRunner;
void ResetFileDialogRunner();

// The open dialog of images, with the program's preview panel beside the file list: the
// picture fitted into the panel and its size, while the "Aperçu" box is checked.
class TOpenPictureDialogEx : public QFileDialog {
  Q_OBJECT
 public:
  explicit TOpenPictureDialogEx(QWidget* Parent = nullptr);
  bool Preview() const;
  void SetPreview(bool Value);
  // Shows the picture of FileName in the panel (empty: nothing).
  void ShowPreviewOf(const QString& FileName);

  QWidget* PicturePanel;
  QCheckBox* PreviewCheck;
  QLabel* PictureImage;
  QLabel* PictureLabel;
};

// The name filters a dialog shows for a filter text ("Description (*.a *.b)").
QStringList DialogNameFilters(const TFileTypeItems& FileTypes);

/*
 * Loads and saves image files: a format is picked from the file's name or leading bytes, one
 * reader or writer runs, and the outcome comes back as a result code. Loads pass from
 * LoadImageFile through LoadByExtension and LoadWith to a reader of the BuiltInFileFormats table
 * or to FreeImage; saves pass through SaveByExtension in the same way. The thread's OptionsOE
 * carries options in and facts about the last file out, so facts must be cleared before a load and
 * picked up before the next one. Listeners are told around each step and can refuse it. The file
 * dialogs at the end supply names and reuse the loader for their preview.
 */
#include "files/BmpOE2.h"
#include "platform/ProgramState.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "controls/LibLang.h"
#include "controls/Preferences.h"
#include "controls/MyMsgDlg.h"
#include "document/MyGraphic.h"
#include "files/BmpConvert.h"
#include "files/BmpCouleurs.h"
#include "files/DocumentFiles.h"
#include "files/ExifReader.h"
#include "files/FileFormats.h"
#include "files/FreeImageHelper.h"
#include "files/FreeImageLib.h"
#include "files/FreeMetadata.h"
#include "files/FreeUtils.h"
#include "files/GraphicUtils.h"
#include "files/GwsImage.h"
#include "files/GwvImage.h"
#include "files/IconImage.h"
#include "files/JpegUtils.h"
#include "files/LayerWriters.h"
#include "files/PngUtils.h"
#include "document/LayerStream.h"
#include "platform/JpegImage.h"
#include "pixel/FilterEvent.h"
#include "platform/BmpCodec.h"
#include "platform/Exceptions.h"
#include "platform/GifImage.h"

// One copy per thread: options set on one thread do not reach a load on another, and the facts of
// a load can be read only on the thread that ran it.
thread_local TOptionsOE OptionsOE;
// Shared by every thread, unlike OptionsOE. When it is empty, ShowFailure shows nothing.
std::function<void(const QString&)> FileErrorMessage;
// Shows a dialog and tells whether the user accepted it. When it is empty, Run answers as if the
// user had cancelled.
std::function<bool(QFileDialog&)> FileDialogRunner;

void ResetFileErrorMessage() {
  FileErrorMessage = [](const QString& Message) { ShowMsgDlg(Message, mtError, mbOK, QString()); };
}

void ResetFileDialogRunner() {
  FileDialogRunner = [](QFileDialog& Dialog) { return Dialog.exec() == QDialog::Accepted; };
}

namespace {
// Its one static object fills both hooks at program start. It must stay below their definitions,
// because statics of one source file are constructed in the order they are written.
struct TDefaultsInit {
  TDefaultsInit() {
    ResetFileErrorMessage();
    ResetFileDialogRunner();
  }
} DefaultsInit;

// The listener is held by shared_ptr so that a copy of the list is cheap and keeps a callable
// alive even when its entry is removed while it runs.
struct TListenerEntry {
  int Id;
  std::shared_ptr<const TFileListener> Listener;
};
// Listeners hear the files of their own thread only.
thread_local std::vector<TListenerEntry> Listeners;
// Atomic because threads with separate lists draw their ids from this one counter. The first id
// given is 1, which leaves 0 to mean a scope that holds no listener.
std::atomic<int> LastListenerId{0};
// A count rather than a flag, so that nested mutes end only with the outermost one.
thread_local int MutedCount = 0;

}  // namespace

// Returns false only when a listener refuses before a load, after a load or before a save. For
// other codes a refusal has no effect, since the save or the error has already happened.
bool TellFileListeners(const TFileGraphic& Graphic, const QString& FileName, uint8_t Code, TBitmap* SaveBitmap) {
  if (MutedCount > 0 || Listeners.empty()) return true;
  const TFileEvent Event{Code, FileName, Graphic, SaveBitmap};
  // The round runs over a copy because a listener may add or remove listeners, which would
  // invalidate iteration over the live vector. One removed during the round is still told in it,
  // and one added waits for the next event.
  const std::vector<TListenerEntry> Told = Listeners;
  const bool MayRefuse = Code == feBeforeLoad || Code == feAfterLoad || Code == feBeforeSave;
  bool Accept = true;
  for (const TListenerEntry& E : Told) {
    (*E.Listener)(Event, Accept);
    // The first refusal ends the round, so the listeners after it do not hear this event.
    if (!Accept && MayRefuse) return false;
    // Undoes a refusal that does not count, so that the next listener starts from true again.
    Accept = true;
  }
  return true;
}

TFileListenerScope AddFileListener(TFileListener Listener) {
  // An empty function would throw when called, so it is not registered and the caller gets a scope
  // with nothing to remove.
  if (!Listener) return TFileListenerScope();
  const int Id = ++LastListenerId;
  Listeners.push_back({Id, std::make_shared<const TFileListener>(std::move(Listener))});
  return TFileListenerScope(Id);
}

// Searches the calling thread's list, so it has to run on the thread that added the listener. A
// second call does nothing, because the id is 0 by then.
void TFileListenerScope::Remove() {
  if (FId == 0) return;
  std::erase_if(Listeners, [Id = FId](const TListenerEntry& E) { return E.Id == Id; });
  FId = 0;
}

// The listener held so far is removed before the other's id is taken, and the other is left empty
// so that one listener has one owner. Without the self test, a move onto itself would remove the
// listener it should keep.
TFileListenerScope& TFileListenerScope::operator=(TFileListenerScope&& Other) noexcept {
  if (this != &Other) {
    Remove();
    FId = Other.FId;
    Other.FId = 0;
  }
  return *this;
}

// Counts on the calling thread only, so the object must be destroyed on the thread that created
// it.
TFileListenersMuted::TFileListenersMuted() { ++MutedCount; }
TFileListenersMuted::~TFileListenersMuted() { --MutedCount; }

namespace {

TFileGraphic GraphicOf(TBitmap* B) {
  TFileGraphic G;
  G.Bitmap = B;
  return G;
}
// Both fields point to the same object: a listener can treat it as a plain bitmap or reach the PNG
// settings, as the Apply of PngSaveOptions does.
TFileGraphic GraphicOf(TMyPngImage* P) {
  TFileGraphic G;
  G.Bitmap = P;
  G.Png = P;
  return G;
}
TFileGraphic GraphicOf(TFreeBitmap* F) {
  TFileGraphic G;
  G.Bitmap = F;
  G.Free = F;
  return G;
}
// Bitmap is not set here, so a listener that wants pixels has to look at Gif.
TFileGraphic GraphicOf(TGIFImage* Gif) {
  TFileGraphic G;
  G.Gif = Gif;
  return G;
}
TFileGraphic GraphicOf(TMyJpegImage* J) {
  TFileGraphic G;
  G.Jpeg = J;
  return G;
}
TFileGraphic GraphicOf(TMyImageLayered* D) {
  TFileGraphic G;
  G.Document = D;
  return G;
}

// The system's reason for the last failed read or write, when it gave one.
thread_local QString LastFailureCause;

// Runs one reader or writer; any exception becomes -1.
template <typename F>
int Guarded(F&& Step) {
  // Cleared first so that a failure without a cause is not reported with the cause of an earlier
  // file. The next guarded step also wipes it, so ReportSaveResult must run before another file is
  // touched.
  LastFailureCause.clear();
  try {
    // Results that are not exceptions, such as a listener's refusal, pass through unchanged.
    return Step();
  } catch (const EStreamError& E) {
    LastFailureCause = E.Cause();
    return oeFailed;
  } catch (...) {
    return oeFailed;
  }
}

// Shows the order most readers follow: ask the listeners, load into an object of its own, store
// the facts, ask again, and only then hand the pixels over. A refusal or an exception before that
// last step leaves the caller's bitmap as it was.
int ReadGwi(const QString& FileName, TBitmap* Bitmap, TFormatRead& C) {
  TOptionsOE& O = C.O;
  TMyImageLayeredReg R;
  if (!C.Hook(GraphicOf(&R), FileName, feBeforeLoad)) return oeRefused;
  // The options have to be set before LoadFromFile, which is the call that works with them.
  R.ThumbMode = O.ThumbMode;
  R.LoadLayer = O.GWILoadLayer;
  R.LoadFromFile(FileName);
  const TGWProperties& P = R.Properties();
  // The size comes from the file's properties and not from the bitmap, so it does not depend on
  // what size was decoded in thumbnail mode.
  O.GraphicWidth = P.Width;
  O.GraphicHeight = P.Height;
  O.XBitsPerPixel = static_cast<uint8_t>(BitsOfLayeredColorCount(P.ColorCount));
  O.XDpi = P.DPI;
  O.XComment = P.Comment;
  if (!C.Hook(GraphicOf(&R), FileName, feAfterLoad)) return oeRefused;
  // Swaps the pixels instead of copying them; what Bitmap held before goes away with R.
  Bitmap->Exchange(R);
  return oeDone;
}

int ReadGws(const QString& FileName, TBitmap* Bitmap, TFormatRead& C) {
  TOptionsOE& O = C.O;
  TGwsImage G;
  if (!C.Hook(GraphicOf(&G), FileName, feBeforeLoad)) return oeRefused;
  G.ThumbMode = O.ThumbMode;
  G.LoadFromFile(FileName);
  // Reported from the selection's size, with a fixed depth of 1 bit, whatever the bitmap itself
  // looks like.
  O.GraphicWidth = G.SelWidth();
  O.GraphicHeight = G.SelHeight();
  O.XBitsPerPixel = 1;
  if (!C.Hook(GraphicOf(&G), FileName, feAfterLoad)) return oeRefused;
  Bitmap->Exchange(G);
  return oeDone;
}

int ReadGwv(const QString& FileName, TBitmap* Bitmap, TFormatRead& C) {
  TOptionsOE& O = C.O;
  TGwvImage G;
  if (!C.Hook(GraphicOf(&G), FileName, feBeforeLoad)) return oeRefused;
  G.ThumbMode = O.ThumbMode;
  G.LoadFromFile(FileName);
  // The size is that of the path and the depth is fixed at 24, so LoadImageFile has nothing to
  // fill in for this format.
  O.GraphicWidth = G.PathWidth();
  O.GraphicHeight = G.PathHeight();
  O.XBitsPerPixel = 24;
  if (!C.Hook(GraphicOf(&G), FileName, feAfterLoad)) return oeRefused;
  Bitmap->Exchange(G);
  return oeDone;
}

// Metafiles and icons. This system has no metafile decoder: a metafile fails to load.
int ReadPicture(const QString& FileName, TBitmap* Bitmap, TFormatRead& C) {
  TOptionsOE& O = C.O;
  // No graphic object exists yet, so listeners get an empty TFileGraphic and must not expect any
  // of its pointers to be set.
  if (!C.Hook(TFileGraphic{}, FileName, feBeforeLoad)) return oeRefused;
  if (IsMetafile(FileName)) {
    O.XBitsPerPixel = 24;
    // Guarded turns this into oeFailed, so a metafile ends as an ordinary load error after the
    // listeners have heard feBeforeLoad.
    throw EInvalidGraphic(QStringLiteral("Metafiles cannot be read on this system"));
  }
  // No depth is stored for an icon: it stays 0, and LoadImageFile then derives it from the
  // bitmap's pixel format.
  TIconImage Icon;
  Icon.LoadFromFile(FileName);
  if (!C.Hook(GraphicOf(&Icon), FileName, feAfterLoad)) return oeRefused;
  GraphicToBitmap(&Icon, Bitmap);
  return oeDone;
}

// Decodes straight into the caller's bitmap, unlike the other readers, so a refusal after the load
// leaves the new pixels in it. The depth is left at 0 for LoadImageFile to fill in.
int ReadBmp(const QString& FileName, TBitmap* Bitmap, TFormatRead& C) {
  TOptionsOE& O = C.O;
  if (!C.Hook(GraphicOf(Bitmap), FileName, feBeforeLoad)) return oeRefused;
  LoadBmpFromFile(FileName, *Bitmap);
  O.XDpi = ReadBmpDpi(FileName);
  return C.Hook(GraphicOf(Bitmap), FileName, feAfterLoad) ? oeDone : oeRefused;
}

int ReadGif(const QString& FileName, TBitmap* Bitmap, TFormatRead& C) {
  TOptionsOE& O = C.O;
  TGIFImage Gif;
  if (!C.Hook(GraphicOf(&Gif), FileName, feBeforeLoad)) return oeRefused;
  Gif.LoadFromFile(FileName);
  // The lines below index Images[0], so a file without frames has to stop here.
  if (Gif.Images.empty()) throw EInvalidGraphic(QStringLiteral("The GIF file holds no image"));
  O.XFrames = Gif.Images.size() > 1;
  // Frames can each have their own colours, so a file with several is reported as 24-bit. A single
  // image is reported by the size of its active colour map.
  O.XBitsPerPixel = static_cast<uint8_t>(
      O.XFrames ? 24 : BitsForColorCount(static_cast<int>(Gif.ActiveColorMap(Gif.Images[0]).size())));
  O.XComment = GetGifComment(Gif);
  if (!C.Hook(GraphicOf(&Gif), FileName, feAfterLoad)) return oeRefused;
  // Only the first frame reaches the bitmap. The other frames are available through the format's
  // ReadLayers, which makes layers of them.
  GifFrameToBitmap(&Gif, Bitmap, 0, true);
  return oeDone;
}

int ReadPng(const QString& FileName, TBitmap* Bitmap, TFormatRead& C) {
  TOptionsOE& O = C.O;
  TMyPngImage Png;
  if (!C.Hook(GraphicOf(&Png), FileName, feBeforeLoad)) return oeRefused;
  Png.LoadFromFile(FileName);
  // Taken from the pixel format of the decoded picture, so it has to come after the load.
  O.XBitsPerPixel = static_cast<uint8_t>(BitsOfPixelFormat(Png.PixelFormat()));
  O.XDpi = Png.Dpi;
  O.XComment = Png.Comment;
  if (!C.Hook(GraphicOf(&Png), FileName, feAfterLoad)) return oeRefused;
  Bitmap->Exchange(Png);
  return oeDone;
}

int ReadJpeg(const QString& FileName, TBitmap* Bitmap, TFormatRead& C) {
  TOptionsOE& O = C.O;
  TMyJpegImage Jpeg;
  // Progress is wired up only for reads that tell listeners; LoadThumbnailInto reads without it.
  if (C.Tell) HookGraphicProgress(&Jpeg);
  const TFileGraphic G = GraphicOf(&Jpeg);
  if (!C.Hook(G, FileName, feBeforeLoad)) return oeRefused;
  Jpeg.ThumbMode = O.ThumbMode;
  Jpeg.ThumbSize = O.ThumbSize;
  Jpeg.LoadFromFile(FileName);
  O.GraphicWidth = Jpeg.Width();
  O.GraphicHeight = Jpeg.Height();
  O.XTruncated = Jpeg.Truncated();
  O.XBitsPerPixel = 24;
  O.XDpi = Jpeg.Dpi;
  // Comments and Exif tags through the program's own bounded reader; the photo is
  // turned upright by its Exif orientation.
  TMetadata Tags;
  ReadJpegMetadata(FileName, Tags);
  // Has to be read before the orientation is cleared and the tags are moved away below; the pixels
  // are turned with this value at the end.
  const int Orientation = ExifOrientation(Tags);
  // Exif orientations 5 to 8 include a quarter turn, so the sides change places: a 4000 by 3000
  // photo with orientation 6 is reported as 3000 by 4000.
  if (Orientation >= 5) std::swap(O.GraphicWidth, O.GraphicHeight);
  double ExifX = 0, ExifY = 0;
  GetExifResolution(Tags, ExifX, ExifY);
  // The Exif value replaces the one from the JPEG header only when it is larger: 72 in the header
  // and 300 in Exif gives 300, while 300 and 72 stays 300. The upper limit drops absurd values
  // from damaged tags.
  if (ExifX > O.XDpi && ExifX < 1e6) O.XDpi = ExifX;
  // The pixels are about to be turned upright. A tag left in place would make a program that
  // honours it turn the saved picture a second time.
  ClearExifOrientation(Tags);
  O.XComment = GetMetadataComment(Tags);
  // Tags is empty after this move, so everything that needs it must stand above.
  O.XMetadata = std::move(Tags);
  if (!C.Hook(G, FileName, feAfterLoad)) return oeRefused;
  // The decoded pixels are moved, not copied: the picture is held once.
  Bitmap->Exchange(Jpeg.Bitmap());
  // After the swap this bitmap holds the caller's old picture, which is dropped now rather than
  // kept through the conversion and the turn.
  Jpeg.Bitmap().Clear();
  if (Bitmap->PixelFormat() == TPixelFormat::pf32bit) Bitmap->SetPixelFormat(TPixelFormat::pf24bit);
  // Done after the listeners were asked: at feAfterLoad they see the pixels as stored in the file,
  // while GraphicWidth and GraphicHeight already describe the upright picture.
  ApplyExifOrientation(*Bitmap, Orientation);
  return oeDone;
}

int ReadFreeImage(const QString& FileName, TBitmap* Bitmap, TFormatRead& C) {
  TOptionsOE& O = C.O;
  TFreeBitmap F;
  // The load format is set up before the listeners are asked, so they receive an object that is
  // already prepared for this file.
  F.InitLoadFormat(FileName);
  if (!C.Hook(GraphicOf(&F), FileName, feBeforeLoad)) return oeRefused;
  F.ThumbMode = O.ThumbMode;
  TFreeExtraData Extra;
  F.LoadFromFileEx(FileName, Extra);
  O.XBadFormat = F.BadFif();
  O.XBitsPerPixel = Extra.BitsPerPixel;
  // One resolution is kept for both axes, and the horizontal one is taken.
  O.XDpi = Extra.ResolutionX;
  O.XMetadata = Extra.Metadata;
  O.XComment = GetMetadataComment(Extra.Metadata);
  if (!C.Hook(GraphicOf(&F), FileName, feAfterLoad)) return oeRefused;
  Bitmap->Exchange(F);
  return oeDone;
}

// Writers take their options straight from the thread's OptionsOE, where readers go through the
// TFormatRead they are given. The answer to feAfterSave is ignored, because the file is already
// written.
int WriteBmp(const QString& FileName, TBitmap* Bitmap) {
  if (!TellFileListeners(GraphicOf(Bitmap), FileName, feBeforeSave, Bitmap)) return oeRefused;
  SaveBmpToFile(FileName, *Bitmap);
  // The resolution is put into the file after it has been saved, so the order matters. A value of
  // 0 or less leaves the file as SaveBmpToFile wrote it.
  if (OptionsOE.XDpi > 0) WriteBmpDpi(FileName, OptionsOE.XDpi);
  TellFileListeners(GraphicOf(Bitmap), FileName, feAfterSave);
  return oeDone;
}

int WritePng(const QString& FileName, TBitmap* Bitmap) {
  TMyPngImage Png;
  // The listener gets the PNG object before it holds a picture, to set its options; the picture to
  // be saved travels as the separate SaveBitmap.
  if (!TellFileListeners(GraphicOf(&Png), FileName, feBeforeSave, Bitmap)) return oeRefused;
  Png.Assign(Bitmap);
  // Read after the listeners were asked, so that a listener which changes or clears the comment
  // still affects this file.
  Png.Comment = OptionsOE.XComment;
  Png.Dpi = OptionsOE.XDpi;
  Png.SaveToFile(FileName);
  TellFileListeners(GraphicOf(&Png), FileName, feAfterSave);
  return oeDone;
}

int WriteGif(const QString& FileName, TBitmap* Bitmap) {
  TGIFImage Gif;
  const TFileGraphic G = GraphicOf(&Gif);
  if (!TellFileListeners(G, FileName, feBeforeSave, Bitmap)) return oeRefused;
  AssignBitmapToGif(Bitmap, &Gif, true);
  // The GIF switches are read after feBeforeSave too, because the Apply of GifSaveOptions stores
  // the user's choice in OptionsOE and not in the Gif object.
  if (OptionsOE.GIFOptimizeColorMap) OptimizeGifColorMap(&Gif);
  // Only the first image gets the interlace setting; the test protects the index should the
  // assignment have made none.
  if (!Gif.Images.empty()) Gif.Images[0].Interlaced = OptionsOE.GIFInterlaced;
  if (!OptionsOE.XComment.isEmpty()) SetGifComment(Gif, OptionsOE.XComment);
  Gif.SaveToFile(FileName);
  TellFileListeners(G, FileName, feAfterSave);
  return oeDone;
}

// Sets only the resolution from OptionsOE. The comment and metadata are passed on by
// WriteFreeImage, which SaveByExtension prefers for JPEG whenever the library is loaded.
int WriteJpeg(const QString& FileName, TBitmap* Bitmap) {
  TMyJpegImage Jpeg;
  HookGraphicProgress(&Jpeg);
  const TFileGraphic G = GraphicOf(&Jpeg);
  if (!TellFileListeners(G, FileName, feBeforeSave, Bitmap)) return oeRefused;
  Jpeg.Assign(Bitmap);
  Jpeg.Dpi = OptionsOE.XDpi;
  Jpeg.SaveToFileEx(FileName);
  TellFileListeners(G, FileName, feAfterSave);
  return oeDone;
}

// Saves through FreeImage without duplicating the picture: F borrows the pixels of Bitmap for the
// length of the write. The listeners are asked before the loan, while Bitmap still holds its
// picture.
int WriteFreeImage(const QString& FileName, TBitmap* Bitmap) {
  TFreeBitmap F;
  F.InitSaveFormat(FileName);
  if (!TellFileListeners(GraphicOf(&F), FileName, feBeforeSave, Bitmap)) return oeRefused;
  // The writer works on the source's own pixels, given back however the write ends; the
  // source's change event stays silent since its picture does not change.
  struct TLend {
    // Lends the pixels by a swap in the constructor and a second swap in the destructor. The
    // destructor also runs when the write throws, so Guarded never catches an exception with the
    // caller's bitmap still emptied.
    TBitmap& Writer;
    TBitmap& Source;
    std::function<void(TBitmap*)> Event;
    // OnChange is set to null as well as moved from, since a moved-from std::function may still
    // hold something. This has to precede the swap, or the swap could fire it.
    TLend(TBitmap& W, TBitmap& S) : Writer(W), Source(S), Event(std::move(S.OnChange)) {
      Source.OnChange = nullptr;
      Writer.Exchange(Source);
    }
    // Swaps back first and restores the event last, so that the return of the pixels stays silent
    // too.
    ~TLend() {
      Writer.Exchange(Source);
      Source.OnChange = std::move(Event);
    }
  } Lend(F, *Bitmap);
  TFreeExtraData Extra;
  Extra.BitsPerPixel = OptionsOE.XBitsPerPixel;
  // Works only after the loan: before it, F has its own format and not that of the picture being
  // saved.
  Extra.HasAlpha = F.PixelFormat() == TPixelFormat::pf32bit;
  Extra.ResolutionX = Extra.ResolutionY = static_cast<float>(OptionsOE.XDpi);
  // Taken after feBeforeSave, so a listener that calls ClearLastFileMetadata keeps the metadata
  // out of this file.
  Extra.Metadata = OptionsOE.XMetadata;
  F.SaveToFileEx(FileName, Extra);
  // The pixels are still on loan here, so a listener has to take the picture from the graphic it
  // is given; the source bitmap gets it back when the function returns.
  TellFileListeners(GraphicOf(&F), FileName, feAfterSave);
  return oeDone;
}

// The facts of the last file read back to none.
void ClearFileFacts(TOptionsOE& O) {
  // Only facts are reset. Options such as ThumbMode, GWILoadLayer and DisableErrorMsg keep their
  // values, so callers may set them before or after this call.
  O.GraphicWidth = 0;
  O.GraphicHeight = 0;
  O.XFrames = false;
  O.XFormat.clear();
  O.XBadFormat = false;
  O.XTruncated = false;
  O.XViaFreeImage = false;
  O.XBitsPerPixel = 0;
  // A reader that stores no resolution therefore leaves 96 and not 0.
  O.XDpi = 96;
  O.XComment.clear();
  O.XMetadata.clear();
}

void ShowFailure(const QString& Text, const QString& FileName, const QString& Cause = QString()) {
  QString Message = QString(Text).replace("%s", FileName);
  // Added after the %s was replaced, so a %s inside the system's text stays as it is.
  if (!Cause.isEmpty()) Message += u'\n' + Cause;
  if (!OptionsOE.DisableErrorMsg && FileErrorMessage) FileErrorMessage(Message);
}


// The save options of the formats that have some: each page of the save options dialog
// and what its format's writer takes of it.

TSaveOption CheckOption(const char* Name, const char* Caption, int Top, bool Default, const char* CaptionId = nullptr) {
  TSaveOption O;
  O.CaptionId = CaptionId;
  O.Name = QString::fromLatin1(Name);
  // Captions are decoded as UTF-8 because they hold accented letters. Names are plain Latin keys,
  // the same ones each Apply uses to look its values up, so renaming one means changing both
  // places.
  O.Caption = QString::fromUtf8(Caption);
  O.Top = Top;
  O.Default = Default ? 1 : 0;
  return O;
}

TFormatSaveOptions SaveOptionsPage(int Page, const char* Title, const char* PageName) {
  TFormatSaveOptions S;
  S.Page = Page;
  S.Title = QString::fromLatin1(Title);
  S.PageName = QString::fromLatin1(PageName);
  return S;
}

TFormatSaveOptions GwiSaveOptions() {
  TFormatSaveOptions S = SaveOptionsPage(5, "GWI", "TshGWI");
  // The reference points into S.Options and is valid only until another option is added to it.
  TSaveOption& C = S.Options.emplace_back(CheckOption("CBCompressGWI", "Compression", 8, true, "GetTrLblCompression"));
  C.Start = TSaveOptionStart::Program;
  C.Current = [] { return StreamCompression() ? 1 : 0; };
  // Sets the stream compression switch that Current reads, and nothing in the graphic, so the
  // choice outlasts this save.
  S.Apply = [](const TFileGraphic&, const TSaveOptionValues& V) { SetStreamCompression(V["CBCompressGWI"] != 0); };
  return S;
}

TFormatSaveOptions JpegSaveOptions() {
  TFormatSaveOptions S = SaveOptionsPage(0, "JPEG", "TshJpeg");
  TSaveOption Quality;
  Quality.Name = QStringLiteral("TBN");
  Quality.Control = TSaveControl::Slider;
  // The slider runs from 10 to 100, and its value goes to the encoder unchanged as the quality.
  Quality.Min = 10;
  Quality.Max = 100;
  Quality.Default = 90;
  Quality.Items = {QStringLiteral("Qualité inférieure"), QStringLiteral("Qualité supérieure")};
  Quality.ItemIds = {"GetTrlLblCompressLow", "GetTrlLblCompressHigh"};
  S.Options.push_back(Quality);
  S.Options.push_back(CheckOption("RBStandard", "Format standard", 84, true, "GetTrLblStandard"));
  // The two radio buttons form one choice, and Apply reads only RBProgressif: the standard format
  // is simply its absence.
  S.Options.back().Control = TSaveControl::Radio;
  S.Options.push_back(CheckOption("RBProgressif", "Format progressif", 106, false, "GetTrLblProgressive"));
  S.Options.back().Control = TSaveControl::Radio;
  // Unchecked, the comment and metadata prepared for the file are not written.
  S.Options.push_back(CheckOption("CBExif", "Conserver les informations EXIF/IPTC", 132, true, "GetTrLblPreserveExif"));
  S.Options.back().OnlyWithMetadata = true;
  // Tells which of the options holds the quality, by name.
  S.Quality = Quality.Name;
  S.Apply = [](const TFileGraphic& Graphic, const TSaveOptionValues& V) {
    // Has to happen before the writer copies the metadata out of OptionsOE, which WriteFreeImage
    // does right after feBeforeSave.
    if (!V["CBExif"]) ClearLastFileMetadata();
    const bool Progressive = V["RBProgressif"] != 0;
    // Which branch runs depends on the writer: WriteJpeg passes a Jpeg object and WriteFreeImage
    // passes a Free one, so both have to understand the same options.
    if (Graphic.Jpeg) {
      Graphic.Jpeg->CompressionQuality = V["TBN"];
      Graphic.Jpeg->ProgressiveEncoding = Progressive;
    } else if (Graphic.Free) {
      Graphic.Free->SetJpegQuality(V["TBN"]);
      if (Progressive) Graphic.Free->SetJpegProgressive();
    }
  };
  // The compressed picture is made and decoded in memory: its size is the file's size.
  S.Preview = [](TBitmap& Shown, const TSaveOptionValues& V) {
    TJPEGImage Jpeg;
    Jpeg.Assign(&Shown);
    Jpeg.CompressionQuality = V["TBN"];
    Jpeg.ProgressiveEncoding = V["RBProgressif"] != 0;
    const QByteArray Data = Jpeg.SaveToMemory();
    TJPEGImage Decoded;
    Decoded.LoadFromMemory(reinterpret_cast<const uint8_t*>(Data.constData()), static_cast<size_t>(Data.size()));
    // The shown picture is replaced by the decoded one, so the user sees the losses of the chosen
    // quality. The caller must pass a copy it can spare.
    Shown.Assign(&Decoded.Bitmap());
    Shown.SetPixelFormat(TPixelFormat::pf24bit);
    return qint64(Data.size());
  };
  return S;
}

// The PNG page holds its filters in two columns.
constexpr int PngPageWidth = 350;

TFormatSaveOptions PngSaveOptions() {
  TFormatSaveOptions S = SaveOptionsPage(1, "PNG", "TshPng");
  S.Width = PngPageWidth;
  TSaveOption Filters;
  Filters.Name = QStringLiteral("RBFiltres");
  Filters.Control = TSaveControl::Group;
  Filters.Caption = QStringLiteral(" Filtrage ");
  Filters.CaptionId = "GetTrLblFilterType";
  Filters.Items = {QStringLiteral("Aucun"), QStringLiteral("Différence (défaut)"), QStringLiteral("Haut"),
                   QStringLiteral("Moyenne"), QStringLiteral("Paeth"), QStringLiteral("Automatique")};
  // Runs parallel to Items, and the position chosen is what PngFiltersOfChoice receives. A new
  // entry has to go into both lists at the same place.
  Filters.ItemIds = {"GetTrLblNone", "GetTrLblSub", "GetTrLblUp", "GetTrLblAverage", "GetTrLblPaeth", "GetTrLblAutoFilter"};
  // The filter the caption names the default.
  Filters.Default = 1;
  Filters.Height = 170;
  Filters.Columns = 2;
  S.Options.push_back(Filters);
  S.Options.push_back(CheckOption("CBEntrelacer", "Entrelacé", 186, false, "GetTrLblInterlaced"));
  S.Options.push_back(CheckOption("CBOptimiser", "Optimiser", 210, false, "GetTrLblOptimize"));
  S.Apply = [](const TFileGraphic& Graphic, const TSaveOptionValues& V) {
    // The graphic may come from another writer, such as WriteFreeImage, which sets no Png; these
    // options then do nothing.
    if (!Graphic.Png) return;
    Graphic.Png->Filters = PngFiltersOfChoice(V["RBFiltres"]);
    Graphic.Png->InterlaceMethod = V["CBEntrelacer"] ? TInterlaceMethod::imAdam7 : TInterlaceMethod::imNone;
    // PNG compression is lossless, so the higher level costs time and may save bytes but does not
    // change the picture.
    Graphic.Png->CompressionLevel = V["CBOptimiser"] ? 9 : 7;
  };
  return S;
}

// The GIF options are the program's switches, which the page always shows.
TFormatSaveOptions GifSaveOptions() {
  TFormatSaveOptions S = SaveOptionsPage(2, "GIF", "TshGIF");
  S.Options.push_back(CheckOption("CBEntrelacer2", "Entrelacé", 8, false, "GetTrLblInterlaced"));
  S.Options.back().Current = [] { return OptionsOE.GIFInterlaced ? 1 : 0; };
  S.Options.push_back(CheckOption("CBPalette", "Palette optimisée", 32, true, "GetTrLblOptimizedPalette"));
  S.Options.back().Current = [] { return OptionsOE.GIFOptimizeColorMap ? 1 : 0; };
  // Stands after both options were added, since it reaches only those already in the list.
  for (TSaveOption& O : S.Options) O.Start = TSaveOptionStart::ProgramAlways;
  S.Apply = [](const TFileGraphic&, const TSaveOptionValues& V) {
    // Stored in the calling thread's OptionsOE, where WriteGif reads it, so Apply has to run on
    // the thread that saves.
    OptionsOE.GIFInterlaced = V["CBEntrelacer2"] != 0;
    OptionsOE.GIFOptimizeColorMap = V["CBPalette"] != 0;
  };
  return S;
}

TFormatSaveOptions TargaSaveOptions() {
  TFormatSaveOptions S = SaveOptionsPage(3, "Targa", "TshTarga");
  S.Options.push_back(CheckOption("CBTargaRLE", "Compression", 8, false, "GetTrLblCompression"));
  S.Apply = [](const TFileGraphic& Graphic, const TSaveOptionValues& V) {
    if (Graphic.Free) Graphic.Free->SetTargaRle(V["CBTargaRLE"] != 0);
  };
  return S;
}

// Written with the library's default compression unless a method is chosen.
TFormatSaveOptions TiffSaveOptions() {
  TFormatSaveOptions S = SaveOptionsPage(4, "TIFF", "TshTIFF");
  S.Options.push_back(CheckOption("CBCompressTiff", "Compression", 8, true, "GetTrLblCompression"));
  TSaveOption Method;
  Method.Name = QStringLiteral("CmbTiffList");
  Method.Control = TSaveControl::List;
  Method.Default = tiffDefault;
  Method.Top = 34;
  // Ties the list to the check box above by name: the method can be chosen only while compression
  // is on.
  Method.EnabledBy = S.Options.front().Name;
  // The methods offered depend on the pixel format: a 1-bit picture gets only CCITT FAX4, a 24-bit
  // one gets LZW, PACKBITS, DEFLATE and JPEG, and other formats get those without JPEG.
  Method.Methods = [](int PixelFormat) {
    std::vector<std::pair<QString, int>> L;
    if (PixelFormat == static_cast<int>(TPixelFormat::pf1bit)) {
      L.emplace_back(QStringLiteral("CCITT FAX4"), tiffCcittFax4);
    } else {
      L = {{QStringLiteral("LZW"), tiffLzw}, {QStringLiteral("PACKBITS"), tiffPackBits}, {QStringLiteral("DEFLATE"), tiffDeflate}};
      if (PixelFormat == static_cast<int>(TPixelFormat::pf24bit)) L.emplace_back(QStringLiteral("JPEG"), tiffJpeg);
    }
    return L;
  };
  S.Options.push_back(Method);
  S.Apply = [](const TFileGraphic& Graphic, const TSaveOptionValues& V) {
    if (Graphic.Free) Graphic.Free->SetTiffCompression(TiffCompressionFlag(V["CBCompressTiff"] != 0, V["CmbTiffList"]));
  };
  return S;
}

// Nothing asked: lossless for a 32-bit picture, else quality 90.
TFormatSaveOptions WebpSaveOptions() {
  // No page or option is filled in, so there is only an Apply, which decides from the saved pixel
  // format alone.
  TFormatSaveOptions S;
  S.Apply = [](const TFileGraphic& Graphic, const TSaveOptionValues& V) {
    if (Graphic.Free) Graphic.Free->SetWebpQuality(V.SavedPixelFormat == static_cast<int>(TPixelFormat::pf32bit) ? -1 : 90);
  };
  return S;
}

}  // namespace

// Builds the table that loading, saving and the dialogs work from. An unset field has a meaning:
// without Read or Write the format depends on FreeImage, and without Signatures a format that has
// a reader is recognised by its name only.
std::vector<TFileFormat> BuiltInFileFormats() {
  std::vector<TFileFormat> L;
  // There are more rows than this, so the vector can grow while the table is built. A reference
  // returned by Add must not be used once another row has been added.
  L.reserve(16);
  // A row's fields are set before the next row is added.
  auto Add = [&L](const char* Name, std::initializer_list<const char*> Extensions,
                  unsigned Capabilities = 0) -> TFileFormat& {
    TFileFormat& F = L.emplace_back();
    F.Name = QString::fromLatin1(Name);
    for (const char* E : Extensions) F.Extensions << QString::fromLatin1(E);
    F.Capabilities = Capabilities;
    return F;
  };
  // Places are ranks counted from 0, and -1 means not in that list. JPEG with 0 and 1 comes first
  // in the batch list and second among the default save formats, where PNG has 0. Ranks must not
  // repeat within a list.
  auto Offered = [](TFileFormat& F, int BatchPlace = -1, int DefaultSavePlace = -1) {
    F.InOpenFilter = F.InAllImages = F.InSaveFilter = true;
    F.BatchPlace = BatchPlace;
    F.DefaultSavePlace = DefaultSavePlace;
  };
  // For formats without a reader or writer of the program's own. LoadWith and SaveByExtension hand
  // them to FreeImage and answer oeUnknownType when it is not loaded.
  auto ViaFreeImage = [&Add](const char* Name, std::initializer_list<const char*> Extensions, int Type,
                             unsigned Capabilities = 0) -> TFileFormat& {
    TFileFormat& F = Add(Name, Extensions, Capabilities);
    F.FreeImageType = Type;
    F.NeedsFreeImage = true;
    F.InSaveFilter = true;
    return F;
  };
  // In the order of the dialogs' lists.
  {
    // Has no Write because a layered file is saved from the document and not from a bitmap;
    // SaveImageFile handles it itself.
    TFileFormat& F = Add("GWI", {"gwi"}, fcLayers | fcTransparentColor | fcAlpha);
    // A function and not a stored text, so the description is looked up each time it is asked for.
    F.Description = [] { return LibImageFileDesc; };
    F.Read = ReadGwi;
    F.ReadLayers = [](const QString& FileName, TMyImageLayered* Image) { Image->LoadFromFile(FileName); };
    F.SaveOptions = GwiSaveOptions();
    Offered(F, -1, 3);
  }
  {
    TFileFormat& F = Add("BMP", {"bmp"}, fcAlpha | fcFewColors | fcKeepsColorCount);
    F.Description = [] { return QStringLiteral("Bitmap"); };
    F.MimeTypes = {QStringLiteral("image/bmp"), QStringLiteral("image/x-bmp")};
    F.Signatures = {"BM"};
    F.Read = ReadBmp;
    F.Write = WriteBmp;
    F.FreeImageType = fifBmp;
    F.PluginFlag = pfBmp;
    F.WriteLayer = SaveLayerBmp;
    F.LayerExportPlace = 1;
    Offered(F, 2, 2);
  }
  {
    TFileFormat& F = Add("JPEG", {"jpg", "jpeg", "jpe"});
    F.SaveOptions = JpegSaveOptions();
    F.Signatures = {"\xFF\xD8\xFF"};
    F.MimeTypes = {QStringLiteral("image/jpeg")};
    F.Read = ReadJpeg;
    F.Write = WriteJpeg;
    // SaveByExtension tries FreeImage before WriteJpeg because of this, and uses WriteJpeg when
    // the library is not loaded.
    F.WriteViaFreeImageFirst = true;
    F.FreeImageType = fifJpeg;
    F.PluginFlag = pfJpeg;
    Offered(F, 0, 1);
  }
  {
    TFileFormat& F = Add("PNG", {"png"}, fcAlpha | fcTransparentColor | fcFewColors | fcKeepsColorCount);
    F.Signatures = {"\x89PNG\r\n\x1a\n"};
    F.MimeTypes = {QStringLiteral("image/png")};
    F.Read = ReadPng;
    F.Write = WritePng;
    F.FreeImageType = fifPng;
    F.PluginFlag = pfPng;
    F.WriteLayer = SaveLayerPng;
    F.LayerExportPlace = 0;
    F.SaveOptions = PngSaveOptions();
    Offered(F, 1, 0);
  }
  {
    TFileFormat& F = Add("GIF", {"gif"}, fcTransparentColor | fcAlphaAsKey | fcFewColors | fcFrames);
    F.Signatures = {"GIF87a", "GIF89a"};
    F.MimeTypes = {QStringLiteral("image/gif")};
    F.Read = ReadGif;
    F.ReadLayers = [](const QString& FileName, TMyImageLayered* Image) { LoadGifFramesAsLayers(Image, FileName); };
    F.Write = WriteGif;
    F.FreeImageType = fifGif;
    F.PluginFlag = pfGif;
    F.WriteLayer = SaveLayerGif;
    F.LayerExportPlace = 2;
    F.SaveOptions = GifSaveOptions();
    Offered(F, 3);
  }
  {
    TFileFormat& F = Add("ICO", {"ico"});
    F.Description = [] { return LibFltIconFile; };
    // The length is given because the bytes include zeros. Taken as a plain C string it would end
    // at the first one, and the resulting empty signature would match every file.
    F.Signatures = {QByteArray("\0\0\1\0", 4)};
    F.MimeTypes = {QStringLiteral("image/vnd.microsoft.icon"), QStringLiteral("image/x-icon")};
    F.Read = ReadPicture;
    F.FreeImageType = fifIco;
    // Offered for opening only: the row has no writer and is left out of the save filter.
    F.InOpenFilter = true;
  }
  // The program's other files, read by name and offered in no list, and metafiles, which
  // this system cannot decode (their reader refuses them).
  {
    TFileFormat& F = Add("GWS", {"gws"});
    // With no signatures set, the file goes to this reader on its extension alone.
    F.Read = ReadGws;
    F.PluginFlag = pfGws;
  }
  Add("GWV", {"gwv"}).Read = ReadGwv;
  Add("WMF", {"wmf", "emf"}).Read = ReadPicture;
  // Written by FreeImage only (RLE as a compressed bitmap), in the save dialog while it is
  // bound.
  ViaFreeImage("RLE", {"rle"}, fifUnknown, fcFewColors | fcPalette256).PluginFlag = pfBmp;
  {
    TFileFormat& F = ViaFreeImage("TGA", {"tga", "targa"}, fifTarga, fcAlphaViaFreeImage | fcFewColors | fcPalette256);
    F.MimeTypes = {QStringLiteral("image/x-tga"), QStringLiteral("image/x-targa")};
    F.SaveOptions = TargaSaveOptions();
  }
  {
    TFileFormat& F = ViaFreeImage("TIFF", {"tif", "tiff"}, fifTiff,
                                  fcAlphaViaFreeImage | fcFewColors | fcKeepsColorCount);
    F.SaveOptions = TiffSaveOptions();
    F.BatchPlace = 4;
    F.DefaultSavePlace = 4;
    F.PluginFlag = pfTiff;
    F.MimeTypes = {QStringLiteral("image/tiff")};
  }
  ViaFreeImage("JXR", {"jxr", "wdp", "hdp"}, fifJxr);
  ViaFreeImage("JP2", {"jp2"}, fifJp2).MimeTypes = {QStringLiteral("image/jp2")};
  {
    TFileFormat& F = ViaFreeImage("WEBP", {"webp"}, fifWebp, fcAlphaViaFreeImage);
    F.DefaultSavePlace = 5;
    F.MimeTypes = {QStringLiteral("image/webp")};
    F.SaveOptions = WebpSaveOptions();
  }
  ViaFreeImage("XPM", {"xpm"}, fifXpm);
  // Read by FreeImage alone, offered in no list of the program's: rows for the desktop,
  // which offers the program for their files.
  Add("PNM", {"ppm", "pgm", "pbm"}).MimeTypes = {QStringLiteral("image/x-portable-pixmap"),
                                                QStringLiteral("image/x-portable-graymap"),
                                                QStringLiteral("image/x-portable-bitmap")};
  Add("PCX", {"pcx"}).MimeTypes = {QStringLiteral("image/x-pcx")};
  Add("PSD", {"psd"}).MimeTypes = {QStringLiteral("image/vnd.adobe.photoshop")};
  Add("EXR", {"exr"}).MimeTypes = {QStringLiteral("image/x-exr")};
  Add("HDR", {"hdr"}).MimeTypes = {QStringLiteral("image/vnd.radiance")};
  return L;
}

// Restores the options to their defaults but keeps the two dialog titles, which have to be copied
// out before the assignment wipes them.
void ResetOptionsOE() {
  const QString Open = OptionsOE.OpenTitle, Save = OptionsOE.SaveTitle;
  OptionsOE = TOptionsOE{};
  OptionsOE.OpenTitle = Open;
  OptionsOE.SaveTitle = Save;
}

void ResetLastFileInfo() { ClearFileFacts(OptionsOE); }

// Drops the comment and metadata but leaves the other facts, such as size and resolution, in
// place.
void ClearLastFileMetadata() {
  OptionsOE.XComment.clear();
  OptionsOE.XMetadata.clear();
}

int LastFileColorCount() { return ColorCountOfBits(OptionsOE.XBitsPerPixel); }

namespace {

// The format whose signature begins FileName, among those read by content; nullptr for none.
const TFileFormat* FormatOfContent(const QString& FileName) {
  // Finds how many leading bytes are needed, so that one short read serves all comparisons.
  qsizetype Longest = 0;
  for (const TFileFormat& F : FileFormats())
    for (const QByteArray& S : F.Signatures) Longest = std::max(Longest, S.size());
  QFile File(FileName);
  // A file that cannot be opened counts as unknown content, so the error comes from whichever
  // reader LoadWith then tries.
  if (Longest == 0 || !File.open(QIODevice::ReadOnly)) return nullptr;
  // May return fewer bytes for a tiny file; a signature longer than that simply does not match.
  const QByteArray Head = File.read(Longest);
  // The first match in table order wins, and formats without a reader are passed over because the
  // caller will call Read on the result.
  for (const TFileFormat& F : FileFormats())
    if (F.Read)
      for (const QByteArray& S : F.Signatures)
        if (Head.startsWith(S)) return &F;
  return nullptr;
}

// Reads with Format's reader; the facts name the format when it read the file.
int ReadWith(const TFileFormat& Format, const QString& FileName, TBitmap* Bitmap, TFormatRead& C) {
  const int Result = Guarded([&] { return Format.Read(FileName, Bitmap, C); });
  if (Result == oeDone) C.O.XFormat = Format.Name;
  return Result;
}

// Picks the reader in three steps: by name for formats without signatures, by content for names of
// formats with them, and FreeImage for the rest. The answer is oeUnknownType when nothing is left
// to try.
int LoadWith(const QString& FileName, TBitmap* Bitmap, bool WithFreeImage, TFormatRead& C) {
  if (!Bitmap) return oeFailed;
  const TFileFormat* ByName = FormatOfFile(FileName);
  // A format known only for saving or for the desktop, such as TIFF or PCX, is treated like an
  // unknown name and so goes to FreeImage.
  if (ByName && !ByName->Read) ByName = nullptr;
  // A format without signatures (the program's own files, metafiles) is read by its name.
  if (ByName && ByName->Signatures.empty()) return ReadWith(*ByName, FileName, Bitmap, C);
  const bool ViaFreeImage = WithFreeImage && FreeImageLoaded();
  // The formats with signatures (BMP, GIF, PNG, JPEG, icons) are always read by the
  // program's own readers, by content when the content is one of them (a PNG named .jpg
  // reads as a PNG), and their refusal of a damaged file is final. Only content that none
  // of them knows goes to FreeImage, which reads in its helper process.
  if (ByName) {
    // The content is examined only when the name belongs to a format with signatures; files with
    // other names go on to FreeImage below.
    const TFileFormat* ByContent = FormatOfContent(FileName);
    // With unknown content and no FreeImage, the reader of the named format is still tried, and
    // its failure becomes the result.
    if (ByContent || !ViaFreeImage) {
      const TFileFormat* Kind = ByContent ? ByContent : ByName;
      const int Result = ReadWith(*Kind, FileName, Bitmap, C);
      // A PNG named photo.jpg has JPEG by name and PNG by content: it loads as a PNG and is
      // flagged here as misnamed.
      if (Result == oeDone && Kind != ByName) C.O.XBadFormat = true;
      return Result;
    }
  }
  if (!ViaFreeImage) return oeUnknownType;
  // Set before the read, so it also holds when FreeImage fails.
  C.O.XViaFreeImage = true;
  return Guarded([&] { return ReadFreeImage(FileName, Bitmap, C); });
}

}  // namespace

// Does not clear the facts of the previous file; callers use ResetLastFileInfo first.
int LoadByExtension(const QString& FileName, TBitmap* Bitmap, bool WithFreeImage) {
  TFormatRead C{OptionsOE, true};
  return LoadWith(FileName, Bitmap, WithFreeImage, C);
}

// Works on the Options it is given and leaves the facts in the thread's OptionsOE alone, where
// LoadThumbnail goes through them. It reports no error; the caller has only the result.
int LoadThumbnailInto(const QString& FileName, TBitmap* Bitmap, TOptionsOE& Options, int ThumbSize) {
  if (!Bitmap || FileName.isEmpty()) return oeFailed;
  ClearFileFacts(Options);
  Options.ThumbMode = true;
  Options.ThumbSize = ThumbSize;
  Options.GWILoadLayer = true;
  Options.DisableErrorMsg = true;
  TFormatRead C{Options, false};
  const int Result = LoadWith(FileName, Bitmap, FreeImageLoaded(), C);
  // Readers such as the PNG one store no size, so that of the loaded bitmap is used.
  if (Result == oeDone && (Options.GraphicWidth == 0 || Options.GraphicHeight == 0)) {
    Options.GraphicWidth = Bitmap->Width();
    Options.GraphicHeight = Bitmap->Height();
  }
  return Result;
}

// Tries the program's own writer first, then FreeImage, then the own writer of a format that
// prefers FreeImage. An empty bitmap fails before any file is touched.
int SaveByExtension(const QString& FileName, TBitmap* Bitmap) {
  if (!Bitmap || Bitmap->Empty()) return oeFailed;
  const TFileFormat* F = FormatOfFile(FileName);
  if (F && F->Write && !F->WriteViaFreeImageFirst) return Guarded([&] { return F->Write(FileName, Bitmap); });
  // Also reached for an extension the table does not know, which is left to FreeImage to accept or
  // reject.
  if (FreeImageLoaded()) return Guarded([&] { return WriteFreeImage(FileName, Bitmap); });
  // In practice the JPEG fallback: a format whose own writer comes first has already returned
  // above.
  if (F && F->Write) return Guarded([&] { return F->Write(FileName, Bitmap); });
  return oeUnknownType;
}

void ReportLoadError(const QString& FileName, int Result) {
  // Only negative results are errors; a listener's refusal or a cancelled dialog shows no message
  // as long as its code is not below zero.
  if (Result < 0) {
    TellFileListeners(TFileGraphic{}, FileName, feError);
    ShowFailure(LibOeMsgErrorOpening, FileName);
  }
  // Silence lasts for one load: it is lifted here whatever the result, so a caller who wants it
  // must ask again each time.
  OptionsOE.DisableErrorMsg = false;
}

void ReportSaveResult(const QString& FileName, int Result) {
  if (Result < 0) {
    TellFileListeners(TFileGraphic{}, FileName, feError);
    // The user learns why: a full disk, a folder they may not write in.
    ShowFailure(LibOeMsgErrorSaving, FileName, LastFailureCause);
  }
  LastFailureCause.clear();
  OptionsOE.DisableErrorMsg = false;
  // Keeps the metadata of this file from being written into the next one if that save is not
  // prepared by PrepareSaveInfo.
  OptionsOE.XMetadata.clear();
}

// An empty FileName is filled from the open dialog, and the caller gets the chosen name back
// through the reference. Cancelling returns before anything is reset, so the facts of the last
// file survive.
int LoadImageFile(QString& FileName, TBitmap* Bitmap, const QString& Folder) {
  if (FileName.isEmpty()) FileName = OpenImageDialog(Folder);
  if (FileName.isEmpty()) return oeRefused;
  ResetLastFileInfo();
  // The result is dropped on purpose: this discards a cancel left from an earlier read, so that
  // the call after the load answers for this one.
  TakeHelperCancel();
  const int Result = LoadByExtension(FileName, Bitmap, FreeImageLoaded());
  if (Result == oeDone) {
    if (OptionsOE.GraphicWidth == 0 || OptionsOE.GraphicHeight == 0) {
      OptionsOE.GraphicWidth = Bitmap->Width();
      OptionsOE.GraphicHeight = Bitmap->Height();
    }
    // Readers that do not know the file's depth leave 0, and the loaded bitmap's format stands in
    // for it.
    if (OptionsOE.XBitsPerPixel == 0) {
      switch (Bitmap->PixelFormat()) {
        case TPixelFormat::pf1bit: OptionsOE.XBitsPerPixel = 1; break;
        case TPixelFormat::pf4bit: OptionsOE.XBitsPerPixel = 4; break;
        case TPixelFormat::pf8bit: OptionsOE.XBitsPerPixel = 8; break;
        case TPixelFormat::pf32bit: OptionsOE.XBitsPerPixel = 32; break;
        default: OptionsOE.XBitsPerPixel = 24; break;
      }
    }
    // Lower values, including 0, are raised: a file marked 72 is treated as 96, while 300 stays
    // 300.
    if (OptionsOE.XDpi < 96) OptionsOE.XDpi = 96;
  }
  // A read the user called off in its wait box is no error to show.
  if (TakeHelperCancel()) OptionsOE.DisableErrorMsg = true;
  ReportLoadError(FileName, Result);
  return Result;
}

bool LoadBitmapFile(QString& FileName, TBitmap* Bitmap, const QString& Folder) {
  // These options stay in OptionsOE after a load, so each entry function sets both instead of
  // relying on what the last one left.
  OptionsOE.ThumbMode = false;
  OptionsOE.GWILoadLayer = true;
  return LoadImageFile(FileName, Bitmap, Folder) == oeDone;
}

bool LoadDocumentFile(const QString& FileName, TMyImageLayered* Document) {
  if (!Document) return false;
  OptionsOE.ThumbMode = false;
  OptionsOE.GWILoadLayer = false;
  QString Name = FileName;
  // Loads into the document's own bitmap. The resolution, comment and metadata stay in OptionsOE
  // until ApplyLoadInfo moves them to the document.
  return LoadImageFile(Name, Document->Bitmap(), QString()) == oeDone;
}

bool LoadThumbnail(const QString& FileName, TBitmap* Bitmap) {
  OptionsOE.ThumbMode = true;
  OptionsOE.GWILoadLayer = true;
  OptionsOE.DisableErrorMsg = true;
  QString Name = FileName;
  // LoadImageFile would open a dialog for an empty name, so it is not called. The silence set
  // above then has to be lifted here, since ReportLoadError will not run.
  if (Name.isEmpty()) {
    OptionsOE.DisableErrorMsg = false;
    return false;
  }
  return LoadImageFile(Name, Bitmap, QString()) == oeDone;
}

// Reads the file into a bitmap that is thrown away; the facts stay in OptionsOE for the caller.
// Listeners are told of the load, but a failure shows no message and sends no feError.
bool ProbeImageFile(const QString& FileName) {
  OptionsOE.ThumbMode = true;
  OptionsOE.GWILoadLayer = false;
  ResetLastFileInfo();
  try {
    TBitmap Temp;
    return LoadByExtension(FileName, &Temp, FreeImageLoaded()) == oeDone;
  } catch (...) {
    ClearLastFileMetadata();
    return false;
  }
}

// Goes directly to the PNG routine, without the format choice, the clearing of facts or the error
// report of the other load functions.
bool TryLoadPngFile(const QString& FileName, TBitmap* Bitmap) {
  if (!Bitmap) return false;
  try {
    LoadPngToBitmap(FileName, Bitmap);
    return true;
  } catch (...) {
    return false;
  }
}

bool SaveBitmapFile(const QString& FileName, TBitmap* Bitmap) {
  const int Result = SaveByExtension(FileName, Bitmap);
  ReportSaveResult(FileName, Result);
  return Result == oeDone;
}

// A GWI file is written from Document and any other format from Bitmap, which must therefore
// already hold the picture to save. FileName returns the name chosen in the dialog.
bool SaveImageFile(QString& FileName, TBitmap* Bitmap, TMyImageLayered* Document, const QString& InitialName) {
  if (FileName.isEmpty()) FileName = SaveImageDialog(InitialName);
  if (FileName.isEmpty()) return false;
  int Result;
  if (IsGwiFile(FileName)) {
    Result = Guarded([&] {
      // Without a document there are no layers to write, so the save is reported as failed.
      if (!Document) return oeFailed;
      const TFileGraphic G = GraphicOf(Document);
      if (!TellFileListeners(G, FileName, feBeforeSave, Bitmap)) return oeRefused;
      Document->SaveToFile_tmp(FileName);
      TellFileListeners(G, FileName, feAfterSave);
      return oeDone;
    });
  } else {
    Result = SaveByExtension(FileName, Bitmap);
  }
  ReportSaveResult(FileName, Result);
  return Result == oeDone;
}

void ApplyLoadInfo(TMyImageLayered* Document) {
  if (Document) {
    // Rounds to one decimal, which hides the error of units per metre: 3780 pixels per metre is
    // 96.012 dpi, becomes 960 after scaling and rounding, and ends as 96.
    const double Dpi = std::nearbyint(OptionsOE.XDpi * 10) / 10;
    Document->ResolutionX = Dpi;
    Document->ResolutionY = Dpi;
    Document->Metadata = OptionsOE.XMetadata;
    // With metadata present the comment came out of it, so it is set separately only when there is
    // none.
    if (OptionsOE.XMetadata.empty() && !OptionsOE.XComment.isEmpty()) Document->Comment = OptionsOE.XComment;
  }
  // Runs without a document too, so that the data of this file cannot end up in a later save.
  ClearLastFileMetadata();
}

// Has to run before each save of the document, because ReportSaveResult empties the metadata
// afterwards.
void PrepareSaveInfo(TMyImageLayered* Document) {
  if (!Document) return;
  OptionsOE.XBitsPerPixel = 0;
  OptionsOE.XDpi = Document->ResolutionX;
  OptionsOE.XComment = Document->Comment;
  OptionsOE.XMetadata = MainSettings.PreserveExif ? Document->Metadata : TMetadata{};
}

// ---------------------------------------------------------------------------------------
// Dialogs

QStringList DialogNameFilters(const TFileTypeItems& FileTypes) {
  QStringList L;
  for (const TFileTypeItem& T : FileTypes) {
    // A copy, because replace changes the string in place. The mask *.jpg;*.jpeg becomes *.jpg
    // *.jpeg, as Qt expects spaces between patterns.
    QString Masks = T.FileMask;
    L << QStringLiteral("%1 (%2)").arg(T.DisplayName, Masks.replace(QLatin1Char(';'), QLatin1Char(' ')));
  }
  return L;
}

namespace {

// Sets the types of a dialog, selects type Index (1-based) and its default extension;
// the extension follows the type the user picks.
void SetFileTypes(QFileDialog& D, const TFileTypeItems& Types, int Index) {
  const QStringList Filters = DialogNameFilters(Types);
  D.setNameFilters(Filters);
  // An index outside the list, such as 0 for no known type, leaves the dialog's own selection and
  // sets no default extension.
  if (Index >= 1 && Index <= Filters.size()) {
    D.selectNameFilter(Filters[Index - 1]);
    QString Ext = DefaultExtOfType(Types, Index);
    if (Ext.startsWith(QLatin1Char('.'))) D.setDefaultSuffix(Ext.mid(1));
  }
  // The lists are captured by value because the caller's are gone by the time a filter is picked.
  // The dialog is also the context object, so the connection ends with it.
  QObject::connect(&D, &QFileDialog::filterSelected, &D, [&D, Filters, Types](const QString& Filter) {
    const int i = static_cast<int>(Filters.indexOf(Filter)) + 1;
    QString Ext = DefaultExtOfType(Types, i);
    // A wildcard type names no single extension, so the suffix set before stays in force.
    if (Ext.startsWith(QLatin1Char('.')) && !Ext.contains(QLatin1Char('*'))) D.setDefaultSuffix(Ext.mid(1));
  });
}

void PrepareOpen(QFileDialog& D, bool Multiple) {
  D.setOption(QFileDialog::DontUseNativeDialog, true);
  D.setAcceptMode(QFileDialog::AcceptOpen);
  D.setFileMode(Multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
}

void PrepareSave(QFileDialog& D) {
  D.setOption(QFileDialog::DontUseNativeDialog, true);
  D.setAcceptMode(QFileDialog::AcceptSave);
  D.setFileMode(QFileDialog::AnyFile);
  // Leaves the overwrite question to the dialog; SaveImageFile does not ask again.
  D.setOption(QFileDialog::DontConfirmOverwrite, false);
}

// Runs the dialog, then lets the event loop run once.
bool Run(QFileDialog& D) {
  const bool Ok = FileDialogRunner && FileDialogRunner(D);
  // Lets the closed dialog disappear from the screen before a long load begins. Other pending
  // events are handled here as well, so slots can run before the caller sees the answer.
  QCoreApplication::processEvents();
  return Ok;
}

QString FirstSelected(QFileDialog& D) {
  const QStringList L = D.selectedFiles();
  return L.isEmpty() ? QString() : L.first();
}

QString OpenImages(TOpenPictureDialogEx& D, const QString& Folder, bool Multiple) {
  D.setObjectName(Multiple ? QStringLiteral("OpenImagesDialog") : QStringLiteral("OpenImageDialog"));
  PrepareOpen(D, Multiple);
  if (!OptionsOE.OpenTitle.isEmpty()) D.setWindowTitle(OptionsOE.OpenTitle);
  if (!Folder.isEmpty()) D.setDirectory(Folder);
  TFileTypeItems Types;
  AddFileTypes(Types, GetOpenFilter());
  SetFileTypes(D, Types, 1);
  D.SetPreview(OptionsOE.ShowPreview);
  const bool Ok = Run(D);
  // Remembered even after a cancel, so the next dialog opens with the preview as the user left it.
  OptionsOE.ShowPreview = D.Preview();
  return Ok ? FirstSelected(D) : QString();
}

// One type from DefaultName's extension (at most three letters).
QString TypeDialog(QFileDialog& D, const QString& DefaultName, const QString& Description, const QString& Folder,
                   const QString& Title) {
  // The leading dot is dropped and the rest cut: .jpeg becomes jpe, and .png becomes png.
  QString Ext = LowerExt(DefaultName).mid(1).left(3);
  TFileTypeItems Types;
  AddFileTypes(Types, TypeFilterEntry(Description, Ext));
  SetFileTypes(D, Types, 1);
  if (!Folder.isEmpty()) D.setDirectory(Folder);
  if (!Title.isEmpty()) D.setWindowTitle(Title);
  // A DefaultName that starts with a dot is only an extension, so there is no file name to
  // suggest.
  if (!DefaultName.startsWith(QLatin1Char('.'))) D.selectFile(QFileInfo(DefaultName).fileName());
  return Run(D) ? FirstSelected(D) : QString();
}

}  // namespace

TOpenPictureDialogEx::TOpenPictureDialogEx(QWidget* Parent) : QFileDialog(Parent) {
  setObjectName(QStringLiteral("OpenPictureDialogEx"));
  // Must come before layout() is used below: the panel can be added only to Qt's own dialog, not
  // to a native one.
  setOption(QFileDialog::DontUseNativeDialog, true);
  PicturePanel = new QWidget(this);
  PicturePanel->setObjectName(QStringLiteral("PicturePanel"));
  auto* Box = new QVBoxLayout(PicturePanel);
  PreviewCheck = new QCheckBox(LibDlgPicturePreview, PicturePanel);
  PreviewCheck->setObjectName(QStringLiteral("PreviewCheck"));
  PictureImage = new QLabel(PicturePanel);
  PictureImage->setObjectName(QStringLiteral("PictureImage"));
  PictureImage->setFixedSize(160, 160);
  PictureImage->setAlignment(Qt::AlignCenter);
  PictureImage->setFrameShape(QFrame::StyledPanel);
  PictureLabel = new QLabel(LibDlgPictureNone, PicturePanel);
  PictureLabel->setObjectName(QStringLiteral("PictureLabel"));
  PictureLabel->setAlignment(Qt::AlignCenter);
  Box->addWidget(PreviewCheck);
  Box->addWidget(PictureImage);
  Box->addWidget(PictureLabel);
  Box->addStretch();
  // Adds the panel in a new column to the right, spanning all rows. If the dialog has no grid
  // layout, the panel exists but is not placed.
  if (auto* Grid = qobject_cast<QGridLayout*>(layout())) Grid->addWidget(PicturePanel, 0, Grid->columnCount(), Grid->rowCount(), 1);
  connect(this, &QFileDialog::currentChanged, this, [this](const QString& Path) { ShowPreviewOf(Path); });
  // Switching the preview on shows the file already selected; switching it off makes ShowPreviewOf
  // clear the panel and stop.
  connect(PreviewCheck, &QCheckBox::toggled, this, [this](bool) {
    const QStringList L = selectedFiles();
    ShowPreviewOf(L.isEmpty() ? QString() : L.first());
  });
}

bool TOpenPictureDialogEx::Preview() const { return PreviewCheck->isChecked(); }

void TOpenPictureDialogEx::SetPreview(bool Value) { PreviewCheck->setChecked(Value); }

void TOpenPictureDialogEx::ShowPreviewOf(const QString& FileName) {
  PictureImage->clear();
  PictureLabel->setText(LibDlgPictureNone);
  // The panel was cleared first, so a folder, a missing file or a switched-off preview leaves no
  // picture of an earlier file.
  if (!Preview() || FileName.isEmpty() || !QFileInfo(FileName).isFile()) return;
  // The preview must not change what the caller knows of the last file, nor reach its
  // listeners.
  const TOptionsOE Saved = OptionsOE;
  TBitmap Thumb;
  bool Ok;
  {
    // Limited to the inner block so that the listeners are heard again as soon as the load is
    // over.
    const TFileListenersMuted Muted;
    Ok = LoadThumbnail(FileName, &Thumb);
  }
  // Must be read before OptionsOE is restored: these are the file's own dimensions, which can be
  // larger than the thumbnail.
  const int W = OptionsOE.GraphicWidth, H = OptionsOE.GraphicHeight;
  OptionsOE = Saved;
  if (!Ok || Thumb.Empty()) return;
  const QPixmap P = QPixmap::fromImage(Thumb.ToImage(Thumb.PixelFormat() == TPixelFormat::pf32bit));
  PictureImage->setPixmap(P.scaled(PictureImage->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
  QString Info = LibDlgPictureFmt;
  // Turns the C-style text %dx%d into %1x%1 and then %1x%2, so that arg can fill in width and
  // height in turn.
  Info.replace(QStringLiteral("%d"), QStringLiteral("%1")).replace(QStringLiteral("%1x%1"), QStringLiteral("%1x%2"));
  PictureLabel->setText(Info.arg(W).arg(H));
}

QString OpenImageDialog(const QString& Folder) {
  TOpenPictureDialogEx D;
  return OpenImages(D, Folder, false);
}

// Returns null when the user cancels; otherwise the caller owns a list with at least one name.
std::unique_ptr<QStringList> OpenImagesDialog(const QString& Folder) {
  TOpenPictureDialogEx D;
  const QString One = OpenImages(D, Folder, true);
  if (One.isEmpty()) return nullptr;
  auto L = std::make_unique<QStringList>(D.selectedFiles());
  if (L->isEmpty()) L->append(One);
  return L;
}

QString SaveImageDialog(const QString& InitialName) {
  QFileDialog D;
  D.setObjectName(QStringLiteral("SaveImageDialog"));
  PrepareSave(D);
  if (!OptionsOE.SaveTitle.isEmpty()) D.setWindowTitle(OptionsOE.SaveTitle);
  TFileTypeItems Types;
  AddFileTypes(Types, GetSaveFilter());
  int Index = 0;
  if (!InitialName.isEmpty()) {
    const QFileInfo Info(InitialName);
    // A bare name such as a.png has the path "." in QFileInfo, which is a folder, so without the
    // slash test the dialog would jump to the current directory.
    if (!Info.path().isEmpty() && QFileInfo(Info.path()).isDir() && InitialName.contains(QLatin1Char('/')))
      D.setDirectory(Info.path());
    // Selects the type that matches the suggested name; without a name the index stays 0 and
    // SetFileTypes selects none.
    Index = TypeIndexOfFile(Info.fileName(), Types);
  }
  SetFileTypes(D, Types, Index);
  if (!InitialName.isEmpty()) D.selectFile(QFileInfo(InitialName).fileName());
  return Run(D) ? FirstSelected(D) : QString();
}

QString OpenTypeDialog(const QString& DefaultName, const QString& Description, const QString& Folder,
                       const QString& Title) {
  TOpenPictureDialogEx D;
  D.setObjectName(QStringLiteral("OpenTypeDialog"));
  PrepareOpen(D, false);
  D.SetPreview(OptionsOE.ShowPreview);
  const QString Name = TypeDialog(D, DefaultName, Description, Folder, Title);
  OptionsOE.ShowPreview = D.Preview();
  return Name;
}

QString SaveTypeDialog(const QString& DefaultName, const QString& Description, const QString& Folder,
                       const QString& Title) {
  QFileDialog D;
  D.setObjectName(QStringLiteral("SaveTypeDialog"));
  PrepareSave(D);
  return TypeDialog(D, DefaultName, Description, Folder, Title);
}

QString OpenProgramDialog(const QString& Title, const QString& Description) {
  QFileDialog D;
  D.setObjectName(QStringLiteral("OpenProgramDialog"));
  PrepareOpen(D, false);
  // Programs here carry no extension: every file of the system's program folder.
  D.setNameFilters({QStringLiteral("%1 (*)").arg(Description)});
  D.setDirectory(QStringLiteral("/usr/bin"));
  if (!Title.isEmpty()) D.setWindowTitle(Title);
  return Run(D) ? FirstSelected(D) : QString();
}

// The state of this unit goes back to its start values with the program's.
namespace {
// Registers the resets once, during static initialisation. The calls are chained, so each is made
// only if the one before it returned true. The two that touch OptionsOE act on the thread that
// runs the reset.
const bool StateResetRegistered = RegisterStateReset(ResetFileErrorMessage) && RegisterStateReset(ResetFileDialogRunner) && RegisterStateReset(ResetOptionsOE) && RegisterStateReset(ResetLastFileInfo);
}  // namespace

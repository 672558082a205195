/*
 * Lists the plug-ins of a folder and answers the calls a running plug-in makes to its host, on the
 * one image the bridge window holds. FillBridgeRecord stores the workspace in the file-wide
 * pointer Work and puts the addresses of the service functions into the plug-in's record. The
 * services take no context argument, so they find the image through Work, and WorkLayer,
 * WorkBitmap and WorkMask check it on the way. The record must be filled before the services can
 * reach an image, and a later fill turns them to its own workspace.
 */
#include "companions/bridge/BridgePlugins.h"

#include <QCollator>
#include <QCoreApplication>
#include <QDirIterator>
#include <QEventLoop>
#include <QFileInfo>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "controls/FoncUtils.h"
#include "document/MyGraphic.h"
#include "pixel/Mask24.h"
#include "plugins/PluginServiceKit.h"
#include "plugins/PluginServices.h"

namespace Bridge {

std::vector<TBridgePlugin> ListBridgePlugins(const QString& Folder, const QString& LangCode) {
  std::vector<TBridgePlugin> List;
  if (Folder.isEmpty() || !QFileInfo(Folder).isDir()) return List;
  QStringList Files;
  QDirIterator It(Folder, {QStringLiteral("*.gwl")}, QDir::Files, QDirIterator::Subdirectories);
  while (It.hasNext()) {
    const QFileInfo F(It.next());
    const QString Name = F.fileName();
    if (Name == QLatin1String("8bf.gwl") || Name == QLatin1String("8bf_64.gwl") ||
        Name == QLatin1String("FreeImage_64.gwl"))
      continue;
    Files << F.absoluteFilePath();
  }
  // The sorted order decides the order of binding, and through the stable sort below also the
  // order of plug-ins whose names compare equal.
  Files.sort();
  Files.removeDuplicates();
  const TPluginEnvironment Env;
  for (const QString& F : Files) {
    try {
      // A library is bound only for its description: L ends with this turn of the loop, and a run
      // binds again through the host.
      std::unique_ptr<TPluginLibrary> L = TPluginLibrary::Bind(F, LangCode, Env.LangName);
      if (!L) continue;
      TPluginItem Item = L->Describe();
      if (Item.PluginType != GW_PLUGIN_FILTER && Item.PluginType != GW_PLUGIN_IMAGE &&
          Item.PluginType != GW_PLUGIN_TOOLS)
        continue;
      TBridgePlugin P;
      // A caption "Blur|Soft" gives "Blur", and one without "|" is taken whole. The name must be
      // read before Item is moved from on the next line.
      P.Name = CleanMenuCaption(Item.Caption.section(u'|', 0, 0));
      P.Item = std::move(Item);
      List.push_back(std::move(P));
    } catch (...) {
      // A library that raises while it describes itself is no plug-in.
    }
  }
  QCollator C;
  C.setCaseSensitivity(Qt::CaseInsensitive);
  std::stable_sort(List.begin(), List.end(),
                   [&C](const TBridgePlugin& A, const TBridgePlugin& B) { return C.compare(A.Name, B.Name) < 0; });
  return List;
}

namespace {

using namespace PluginKit;

// Not owned. Null until the first FillBridgeRecord, so the services test it before use.
IBridgeWorkspace* Work = nullptr;

// Nullptr stands alike for no workspace, no image, no such layer and a bitmap that is not 24-bit.
// Callers may therefore count on three bytes per pixel without a test of their own.
TLayerItem* WorkLayer(int Index) {
  TMyImageLayered* Img = Work ? Work->WorkImage() : nullptr;
  TLayerItem* L = Img ? Img->Layers()->GetItem(Index) : nullptr;
  return L && Is24(L->Bitmap()) ? L : nullptr;
}
TBitmap* WorkBitmap() {
  TLayerItem* L = WorkLayer(0);
  return L ? L->Bitmap() : nullptr;
}
// A mask counts only when it has exactly the bitmap's size, because DrawOutline copies its rows
// with the bitmap's width and height.
TBitmap* WorkMask() {
  TLayerItem* L = WorkLayer(0);
  return L && Work->HasMask() && Is24(L->Mask()) && L->Mask()->Width() == L->Bitmap()->Width() &&
                 L->Mask()->Height() == L->Bitmap()->Height()
             ? L->Mask()
             : nullptr;
}

// Reports the slot's name to the workspace and hands back the fixed Answer, which the plug-in gets
// whether or not there is a workspace to tell.
template <class T>
T NotOffered(const char* Slot, T Answer) {
  GuardVoid([&] {
    if (Work) Work->NotSupported(QString::fromLatin1(Slot));
  });
  return Answer;
}

// --- Actions and the image.

void BeginAction(const GwChar*, int32_t Busy) {
  GuardVoid([&] {
    if (Work) Work->ShowRunning(Busy != 0);
  });
}

// Takes away only the busy cursor; the status text still names the running entry, and the ready
// state returns when the window ends the run.
void EndAction() {
  GuardVoid([&] {
    if (Work) Work->ShowRunning(false);
  });
}

// The working image into B, clipped to both sizes.
GwBool GiveImage(GwBitmap* B) {
  return Guard(GW_FALSE, [&] {
    const TBitmap* W = WorkBitmap();
    if (!W || !Suitable(B)) return GW_FALSE;
    // Part shares B's pixels and row stride, and only its size is narrowed. With a plug-in bitmap
    // of 800 x 600 and an image of 640 x 700, the part copied is 640 x 600.
    GwBitmap Part = *B;
    Part.Width = std::min(B->Width, W->Width());
    Part.Height = std::min(B->Height, W->Height());
    ToPlugin(*W, 0, 0, &Part);
    return GW_TRUE;
  });
}
GwBool GetImageByName(GwBitmap* B, const GwChar*) { return GiveImage(B); }

// Nil: back to the image before the run; a bitmap of the working image's size replaces
// it; anything else is refused.
GwBool TakeImage(const GwBitmap* B) {
  return Guard(GW_FALSE, [&] {
    TBitmap* W = WorkBitmap();
    if (!W) return GW_FALSE;
    // Nil is a request here and not a bad bitmap, so it has to be handled before Suitable gets to
    // refuse it.
    if (!B) {
      Work->RollBackRun();
      return GW_TRUE;
    }
    if (!Suitable(B, W->Width(), W->Height())) return GW_FALSE;
    FromPlugin(B, *W, 0, 0);
    W->Changed();
    Work->ImageChanged();
    return GW_TRUE;
  });
}
GwBool SetSelBitmap(const GwBitmap* B, int32_t) { return TakeImage(B); }
GwBool NewImage(const GwBitmap* B, const GwChar*, int32_t, int32_t, GwColor) { return TakeImage(B); }

GwColor GetTransparentColor() { return GW_COLOR_NONE; }
GwBool SetTransparentColor(GwColor) { return NotOffered("SetTransparentColor", GW_FALSE); }
int32_t GetColorCount() { return BridgeColorCount; }
int32_t SetColorCount(int32_t) { return NotOffered("SetColorCount", int32_t(0)); }

// A plug-in's window: centred on the bridge window when asked, the tool panel (and for
// kind 0 the bridge window) disabled until the run ends, shown with the focus; with Wait
// the messages are served while it is visible.
void ShowWindow(GwWindow Id, int32_t Kind, GwBool Centre, GwBool Wait) {
  GuardVoid([&] {
    if (!Work) return;
    QWindow* W = AdoptPluginWindow(Id);
    // Nothing has been disabled yet at this point, so an unusable handle leaves the bridge window
    // as it was.
    if (!W) return;
    if (Centre) {
      // With the frame's centre at (500, 400) and a plug-in window of 300 x 200, its corner goes
      // to (350, 300).
      const QRect Area = Work->BridgeWindow()->frameGeometry();
      W->setPosition(Area.center() - QPoint(W->width() / 2, W->height() / 2));
    }
    Work->DisableForPlugin(Kind == 0);
    W->show();
    W->requestActivate();
    if (Wait) {
      // The plug-in may destroy its window while messages are served. QPointer then turns null and
      // the loop ends instead of reading a deleted object.
      QPointer<QWindow> Guarded(W);
      while (Guarded && Guarded->isVisible()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
  });
}

// Mixes the working image with layer 1, the image as received, and not with the state before the
// current run. Percent is the share of the working image that stays.
GwBool FadeImage(int32_t Percent) {
  return Guard(GW_FALSE, [&] {
    TBitmap* Bmp = WorkBitmap();
    const TLayerItem* Undo = WorkLayer(1);
    if (!Bmp || !Undo || Undo->Bitmap()->Width() != Bmp->Width() || Undo->Bitmap()->Height() != Bmp->Height())
      return GW_FALSE;
    // With Percent 75, a byte of 200 over a received 100 becomes (200 * 75 + 100 * 25 + 50) / 100
    // = 175; the 50 rounds to the nearest value. Values outside 0 to 100 are clamped, so the
    // result fits a byte.
    const int Keep = std::clamp(Percent, 0, 100), Back = 100 - Keep;
    if (Back == 0) return GW_TRUE;
    const TBitmap* Old = Undo->Bitmap();
    for (int Y = 0; Y < Bmp->Height(); ++Y) {
      uint8_t* Row = Bmp->ScanLine(Y);
      const uint8_t* From = Old->ScanLine(Y);
      for (int I = 0; I < Bmp->Width() * 3; ++I) Row[I] = uint8_t((Row[I] * Keep + From[I] * Back + 50) / 100);
    }
    Bmp->Changed();
    return GW_TRUE;
  });
}

GwBool DrawOutline(int32_t Width, GwColor Color, GwBool) {
  return Guard(GW_FALSE, [&] {
    TBitmap* Bmp = WorkBitmap();
    if (!Bmp || Width < 1 || Width > 1000) return GW_FALSE;
    // The contour is drawn from a scratch copy, which leaves the working mask alone. Without a
    // mask the copy is all 0, which means opaque everywhere, so the outlined area is the whole
    // image.
    TBitmap Area(Bmp->Width(), Bmp->Height(), TPixelFormat::pf24bit);
    if (const TBitmap* M = WorkMask())
      for (int Y = 0; Y < Area.Height(); ++Y) std::memcpy(Area.ScanLine(Y), M->ScanLine(Y), size_t(Area.Width()) * 3);
    else
      for (int Y = 0; Y < Area.Height(); ++Y) std::memset(Area.ScanLine(Y), 0, size_t(Area.Width()) * 3);
    // The top byte of Color is cut off, so that only the three colour bytes reach the drawing.
    DrawMaskContour(&Area, Bmp, TColor(Color & 0xFFFFFF), Width, 128, TRect{0, 0, Bmp->Width(), Bmp->Height()});
    Bmp->Changed();
    Work->RepaintImage();
    return GW_TRUE;
  });
}

// The working mask (0 opaque), or black without one.
GwBool GetMask(GwBitmap* B) {
  return Guard(GW_FALSE, [&] {
    const TBitmap* W = WorkBitmap();
    if (!W || !Suitable(B)) return GW_FALSE;
    const TBitmap* M = WorkMask();
    const int Wd = std::min(B->Width, W->Width()), Ht = std::min(B->Height, W->Height());
    // All of B is cleared first because the mask may cover only part of it: with B 100 wide and an
    // image 60 wide, columns 60 to 99 stay black. The 64-bit product keeps the row offset from
    // overflowing on large bitmaps.
    for (int Y = 0; Y < B->Height; ++Y) std::memset(B->Pixels + int64_t(Y) * B->Stride, 0, size_t(B->Width) * 3);
    if (M) {
      GwBitmap Part = *B;
      Part.Width = Wd;
      Part.Height = Ht;
      ToPlugin(*M, 0, 0, &Part);
    }
    return GW_TRUE;
  });
}

void ResetSaveMenu() { NotOffered("ResetSaveMenu", 0); }
GwChar* GetImgFileName(GwChar*, int32_t) { return NotOffered("GetImgFileName", static_cast<GwChar*>(nullptr)); }

// An own folder "/opt/app/bridge" gives "/opt/app" with a closing slash; without a workspace or a
// folder the text is empty.
QString ParentFolder() {
  const QString Own = Work ? Work->OwnFolder() : QString();
  return Own.isEmpty() ? QString() : WithSlash(QFileInfo(Own).absolutePath());
}
GwChar* GetAppDir(GwChar* Buf, int32_t Len) { return Guard(Buf, [&] { return CopyText(ParentFolder(), Buf, Len); }); }
GwChar* GetPluginDir(GwChar* Buf, int32_t Len) {
  return Guard(Buf, [&] { return CopyText(Work ? WithSlash(Work->PluginFolder()) : QString(), Buf, Len); });
}
GwChar* GetDialogsIniFile(GwChar* Buf, int32_t Len) {
  return Guard(Buf, [&] {
    QString P = Work ? Work->SettingsPath() : QString();
    // "Settings.ini" becomes "SettingsDialogs.ini"; a path without ".ini" is handed over
    // unchanged.
    const qsizetype At = P.indexOf(QStringLiteral(".ini"), 0, Qt::CaseInsensitive);
    if (At >= 0) P.replace(At, 4, QStringLiteral("Dialogs.ini"));
    return CopyText(P, Buf, Len);
  });
}
GwBool SetImgFileName(const GwChar*) { return NotOffered("SetImgFileName", GW_FALSE); }

GwBool GetPreview(GwBitmap* B, GwColor Panel, int32_t Margin, int32_t Shadow, GwColor Back, GwRect* Out) {
  return Guard(GW_FALSE, [&] {
    TMyImageLayered* Img = Work ? Work->WorkImage() : nullptr;
    GwRect R{0, 0, 0, 0};
    if (!PreviewOf(Img, B, Panel, Margin, Shadow, Back, &R)) return GW_FALSE;
    if (Out) *Out = R;
    // Out has been written by now even when the rectangle is empty; the answer tells the plug-in
    // whether there is a picture in it.
    return R.Right > R.Left && R.Bottom > R.Top ? GW_TRUE : GW_FALSE;
  });
}
GwBool GetPreviewByName(GwBitmap* B, const GwChar*, GwColor Panel, int32_t Margin, int32_t Shadow, GwColor Back,
                        GwRect* Out) {
  return GetPreview(B, Panel, Margin, Shadow, Back, Out);
}

// Calls back once, for the working image, and returns the callback's own answer.
GwBool EnumImages(GwEnumImagesCallback Callback) {
  return Guard(GW_FALSE, [&]() -> GwBool {
    const TLayerItem* L = WorkLayer(0);
    if (!Callback || !L) return GW_FALSE;
    // Name must outlive the callback, since utf16() only points into it.
    const QString Name = L->Caption.left(255);
    return Callback(reinterpret_cast<const GwChar*>(Name.utf16()), L->Bitmap()->Width(), L->Bitmap()->Height(),
                    BridgeColorCount, GW_COLOR_NONE);
  });
}

// --- Level 3.

int32_t GetImageDPI() {
  // The resolution goes out in thousandths: 96.0 is reported as 96000.
  return Guard(int32_t(0), [&] { return Work ? int32_t(std::lround(Work->ViewResolution() * 1000)) : 0; });
}
int32_t SetImageDPI(int32_t) { return NotOffered("SetImageDPI", int32_t(0)); }
GwBool SetSelMask(GwBitmap*, int32_t) { return NotOffered("SetSelMask", GW_FALSE); }
GwRect ResetUndoArea(GwRect) { return NotOffered("ResetUnodArea", GwRect{0, 0, 0, 0}); }
int32_t SetApplicationState(int32_t) { return NotOffered("SetApplicationState", int32_t(-1)); }
int32_t GetSelShape(GwPoint*, int32_t) { return NotOffered("GetSelShape", int32_t(0)); }

}  // namespace

void FillBridgeRecord(GwPluginHostRecord* R, int Level, IBridgeWorkspace* W) {
  // Must come first, as WorkBitmap below already reads the image through Work.
  Work = W;
  Level = std::clamp(Level, 1, 3);
  // The bitmap records are the program's own; every other slot is the bridge's.
  TPluginHost* Host = RunningPluginHost();
  // Runs before the assignments below, so that the bridge's own values have the last word.
  FillHostRecord(R, Level, Host ? Host->Environment() : TPluginEnvironment{});
  const TBitmap* Bmp = WorkBitmap();
  R->MainHandle = W && W->BridgeWindow() ? GwWindow(W->BridgeWindow()->winId()) : 0;
  R->ImageAvailable = GW_TRUE;
  R->SelVisible = GW_FALSE;
  // The selection is the whole image; without an image both rectangles are empty.
  R->SelRect = R->ImageRect = Bmp ? GwRect{0, 0, Bmp->Width(), Bmp->Height()} : GwRect{0, 0, 0, 0};
  R->StyleEnabled = GW_TRUE;
  R->BeginAction = &BeginAction;
  R->EndAction = &EndAction;
  R->GetImage = &GiveImage;
  R->SetImage = &TakeImage;
  R->GetSelBitmap = &GiveImage;
  R->SetSelBitmap = &SetSelBitmap;
  R->GetTransparentColor = &GetTransparentColor;
  R->SetTransparentColor = &SetTransparentColor;
  R->GetColorCount = &GetColorCount;
  R->SetColorCount = &SetColorCount;
  R->NewImage = &NewImage;
  R->ShowPluginForm = &ShowWindow;
  R->FadeImage = &FadeImage;
  R->DrawOutline = &DrawOutline;
  R->GetMask = &GetMask;
  R->ResetSaveMenu = &ResetSaveMenu;
  R->GetImgFileName = &GetImgFileName;
  R->GetAppDir = &GetAppDir;
  R->GetOpenDir = &GetAppDir;
  R->GetSaveDir = &GetAppDir;
  R->GetPluginDir = &GetPluginDir;
  R->GetDialogsIniFile = &GetDialogsIniFile;
  R->SetImgFileName = &SetImgFileName;
  R->GetImageByName = &GetImageByName;
  R->GetPreview = &GetPreview;
  R->GetPreviewByName = &GetPreviewByName;
  R->EnumImages = &EnumImages;
  // The slots of a higher level are left alone here, so each level's fields must be set after the
  // test for that level.
  if (Level < 2) return;
  R->ShowPluginWindow = &ShowWindow;
  if (Level < 3) return;
  // The selection is the image itself, so its mask is the working mask and one function serves
  // both slots.
  R->GetSelMask = &GetMask;
  R->GetImageDPI = &GetImageDPI;
  R->SetImageDPI = &SetImageDPI;
  R->SetSelMask = &SetSelMask;
  R->ResetUnodArea = &ResetUndoArea;
  R->SetApplicationState = &SetApplicationState;
  R->GetSelShape = &GetSelShape;
}

}  // namespace Bridge

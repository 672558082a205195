/*
 * Answers the calls a plug-in makes through the function pointers of its host record.
 * FillHostRecord stores the workspace and its document host in Filled and writes the pointers, so
 * it has to run before a service can find a document. A typical service resolves its target
 * through Doc() or BitmapLayer(), checks the plug-in's bitmap against that target, copies the
 * pixels and asks Shown() to refresh. While a pass is current it decides the target: the document
 * holding its image, or its plain bitmap when it has no image. EndPluginWindows clears the window
 * state that ShowWindow built up during the call.
 */
#include "plugins/PluginServices.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>

#include "commands/CommandRecord.h"
#include "controls/DialogHost.h"
#include "controls/Folders.h"
#include "document/Document.h"
#include "document/MyGraphic.h"
#include "document/SelectionMask.h"
#include "document/ShapeManager.h"
#include "document/Undo.h"
#include "document/Workspace.h"
#include "pixel/ImgUtils24.h"
#include "platform/ProgramState.h"
#include "plugins/PluginDocumentHost.h"
#include "plugins/PluginHost.h"
#include "plugins/PluginServiceKit.h"

namespace PluginKit {

namespace {
// The product is taken in 64 bits because it can leave the int range: 65536 rows of 196608 bytes
// make about 12.9 billion.
uint8_t* RowOf(const GwBitmap* B, int Y) { return B->Pixels + int64_t(Y) * B->Stride; }
}  // namespace

// Between calls there is no running host and the message is dropped.
void NoteError(const char* What) {
  if (TPluginHost* H = RunningPluginHost()) H->NoteServiceError(QString::fromLocal8Bit(What));
}

// The size limits come before the stride test, so Width * 3 stays within an int. A stride may be
// longer than the row, for example 16 bytes for 5 pixels (15 bytes), but a negative one is
// refused.
bool Suitable(const GwBitmap* B) {
  return B && B->Pixels && B->BitsPerPixel == 24 && B->Width > 0 && B->Height > 0 && B->Width <= MaxSide &&
         B->Height <= MaxSide && B->Stride >= B->Width * 3;
}
bool Suitable(const GwBitmap* B, int W, int H) { return Suitable(B) && B->Width == W && B->Height == H; }
// Null and empty bitmaps give false, so callers can pass the result of a lookup without testing it
// first.
bool Is24(const TBitmap* B) { return B && !B->Empty() && B->PixelFormat() == TPixelFormat::pf24bit; }

// The rectangle of Src at (X0, Y0) of the size of Dst into Dst; Alpha: as 255 - the first byte.
void ToPlugin(const TBitmap& Src, int X0, int Y0, GwBitmap* Dst, bool Alpha) {
  // Nothing is checked here: the caller must already know that Dst is Suitable and that the
  // rectangle lies inside Src, or the row copies run past the pixels.
  for (int Y = 0; Y < Dst->Height; ++Y) {
    const uint8_t* From = Src.ScanLine(Y0 + Y) + X0 * 3;
    uint8_t* To = RowOf(Dst, Y);
    if (!Alpha) {
      // Just the pixel bytes are copied, so padding at the end of the plug-in's rows keeps its
      // content.
      std::memcpy(To, From, size_t(Dst->Width) * 3);
    } else {
      // The first byte is inverted and spread over all three channels: 255 becomes 0, and 200
      // becomes 55.
      for (int X = 0; X < Dst->Width; ++X) To[3 * X] = To[3 * X + 1] = To[3 * X + 2] = uint8_t(255 - From[3 * X]);
    }
  }
}
// The size copied is that of Src, so Dst must hold Src's whole rectangle at (X0, Y0). Dst is not
// told about the new pixels: callers that write to a shown bitmap call its Changed() afterwards.
void FromPlugin(const GwBitmap* Src, TBitmap& Dst, int X0, int Y0, bool Alpha) {
  for (int Y = 0; Y < Src->Height; ++Y) {
    const uint8_t* From = RowOf(Src, Y);
    uint8_t* To = Dst.ScanLine(Y0 + Y) + X0 * 3;
    if (!Alpha) {
      std::memcpy(To, From, size_t(Src->Width) * 3);
    } else {
      for (int X = 0; X < Src->Width; ++X) To[3 * X] = To[3 * X + 1] = To[3 * X + 2] = uint8_t(255 - From[3 * X]);
    }
  }
}

QString FromText(const GwChar* T) {
  // A null pointer reads as an empty text, and the scan below gives up after 32768 characters, so
  // a text without a terminator still ends.
  if (!T) return QString();
  int N = 0;
  while (N < 32768 && T[N]) ++N;
  return QString(reinterpret_cast<const QChar*>(T), N);
}

// The buffer needs room for MaxLength + 1 characters: "abcd" with a MaxLength of 3 writes a, b, c
// and the zero in fourth place. With a null buffer or a negative length nothing is written.
GwChar* CopyText(const QString& Text, GwChar* Buffer, int32_t MaxLength) {
  if (!Buffer || MaxLength < 0) return Buffer;
  const int N = std::min<int>(int(Text.size()), MaxLength);
  for (int I = 0; I < N; ++I) Buffer[I] = Text[I].unicode();
  Buffer[N] = 0;
  return Buffer;
}

// An empty folder stays empty, since a lone slash would name the root.
QString WithSlash(QString D) {
  if (!D.isEmpty() && !D.endsWith(u'/')) D += u'/';
  return D;
}

// The composite of the visible layers of Img, of its background's size.
std::unique_ptr<TBitmap> Composite(TMyImageLayered* Img) {
  // The background gives the size of the result, so without one, or with an empty one, the answer
  // is nullptr and the services calling this refuse.
  const TBitmap* Fond = TDocument::BackgroundOf(Img);
  if (!Fond || Fond->Empty()) return nullptr;
  auto B = std::make_unique<TBitmap>(Fond->Width(), Fond->Height(), TPixelFormat::pf24bit);
  Img->DrawImageLayers(0, 0, B.get());
  return B;
}

GwBool PreviewOf(TMyImageLayered* Img, GwBitmap* B, GwColor Panel, int32_t Margin, int32_t Shadow, GwColor Back,
                 GwRect* Out) {
  // The plug-in's bitmap may have whatever size Suitable accepts, since the thumbnail is drawn to
  // fit it.
  if (!Img || !Suitable(B)) return GW_FALSE;
  std::unique_ptr<TBitmap> C = Composite(Img);
  if (!C) return GW_FALSE;
  // Drawn in a bitmap of our own, which the drawing routine needs, and copied out once finished.
  // Margin and Shadow are forced into range instead of being refused: a margin of 80 counts as 50,
  // a shadow of -3 as 0.
  TBitmap Thumb(B->Width, B->Height, TPixelFormat::pf24bit);
  const TRect R = DrawThumbnail24(C.get(), &Thumb, TColor(Panel & 0xFFFFFF), std::clamp(Margin, 0, 50),
                                  std::clamp(Shadow, 0, 10), TColor(Back & 0xFFFFFF));
  ToPlugin(Thumb, 0, 0, B);
  if (Out) *Out = GwRect{R.Left, R.Top, R.Right, R.Bottom};
  return GW_TRUE;
}

}  // namespace PluginKit

namespace {

using namespace PluginKit;

// The documents of the record filled last and whatever shows them.
struct TFilled {
  TWorkspace* Workspace = nullptr;
  IPluginDocumentHost* Host = nullptr;
};
// Both pointers are borrowed. They stay as they are after a call until the next FillHostRecord or
// a state reset, so the objects behind them must still exist whenever a service is called.
TFilled Filled;

void ResetFilled() { Filled = TFilled{}; }
// The constant exists for its initialiser, which registers the reset when the program's statics
// are set up.
const bool FilledReset = RegisterStateReset(&ResetFilled);

// Gives a host in every case, so the services can call it without testing for null.
IPluginDocumentHost& Shown() { return Filled.Host ? *Filled.Host : WindowlessPluginHost(); }

// The pass of the record that runs the plug-in now (nullptr outside one).
const TCommandPass* CurrentPass = nullptr;
// The call works on the plain bitmap of its pass (a run with no document): the services
// read and change that bitmap, its mask and its rectangle, never the program's documents.
bool OnBitmap() { return CurrentPass && !CurrentPass->Image; }
// Dereferences CurrentPass untested: call it only after OnBitmap() answered true or CurrentPass
// itself was tested.
const TCommandPass& Pass() { return *CurrentPass; }

// The document the services work on: the one whose image the run's pass works on, else
// the workspace's active one; nullptr without an open image, during a run on a plain
// bitmap, and for a pass on an image of no document of the workspace.
TDocument* Doc() {
  if (OnBitmap() || !Filled.Workspace) return nullptr;
  TDocument* D = nullptr;
  if (CurrentPass) {
    for (const auto& Each : Filled.Workspace->Documents())
      if (Each->Image() == CurrentPass->Image) D = Each.get();
  } else {
    D = Filled.Workspace->Active();
  }
  // A document without an image or without layers counts as none, so callers need test no more
  // than the returned pointer.
  return D && D->Image() && D->Image()->Layers()->Count() > 0 ? D : nullptr;
}
TMyImageLayered* Img() {
  TDocument* D = Doc();
  return D ? D->Image() : nullptr;
}

// The layer the services work on: the current layer of the active document, or the
// bitmap and mask of a plain pass (at (0, 0)).
struct TLayerView {
  TBitmap* Bitmap = nullptr;
  TBitmap* Mask = nullptr;
  TPoint Pos;
  // Tells about the bitmap alone: a view that is true can still have a null Mask. The view owns
  // neither of them.
  explicit operator bool() const { return Bitmap != nullptr; }
};

// The current layer when it is a plain bitmap layer with a 24-bit bitmap.
TLayerView BitmapLayer() {
  if (OnBitmap()) return Is24(Pass().Bitmap) ? TLayerView{Pass().Bitmap, Pass().Mask, TPoint()} : TLayerView{};
  TLayerItem* L = Img() ? Img()->CurrentLayer() : nullptr;
  // Other kinds of layer, and bitmaps that are not 24-bit, give an empty view, because the copies
  // in ToPlugin and FromPlugin count three bytes per pixel.
  if (!L || L->LayerType != TLayerType::ltBitmap || !Is24(L->Bitmap())) return {};
  return {L->Bitmap(), L->Mask(), L->Pos};
}
// ... that has a mask of its bitmap's size with something in it.
TLayerView AlphaLayer() {
  const TLayerView L = BitmapLayer();
  const TBitmap* M = L.Mask;
  if (!L || !M || M->Empty()) return {};
  // The equal sizes let the selection services use one rectangle for both the bitmap and its mask.
  return Is24(M) && M->Width() == L.Bitmap->Width() && M->Height() == L.Bitmap->Height() ? L : TLayerView{};
}

// The document's colour count (0 true colour, -1 a background with a mask) as plug-ins
// count it: 16777216 for anything but a palette.
int32_t PluginColorCount(int N) { return N >= 1 && N <= 256 ? N : 16777216; }

// The run going on prepared an undo step of its own.
bool StepOfTheRun() { return OnBitmap() || (RunningPluginHost() && RunningPluginHost()->StepPrepared()); }

// What puts the active image back as the run without an undo step found it.
std::function<bool()> RunStartRestorer;

// False when no restorer is set, which makes SetImage refuse a nil bitmap in a run that has no
// undo step.
bool RestoreRunStart() { return RunStartRestorer && RunStartRestorer(); }

// The rectangle the run works in: its pass's, else the document's selection.
TRect SelRect() {
  // The pass's rectangle wins even when the pass belongs to a document. The services apply the
  // result to the layer's bitmap, in that bitmap's coordinates, and an empty one means there is
  // nothing to work in.
  if (CurrentPass) return Pass().Rect;
  TDocument* D = Doc();
  return D ? D->WorkRect() : TRect{};
}

// A plain pass's selection is shown (its frame, or a rectangle short of the bitmap).
bool PassSelVisible() { return Pass().Selection().Visible; }

void Repaint() {
  if (TDocument* D = Doc()) Shown().Refresh(*D);
}

// The name must match exactly, case included, and the first of several equal names wins. An empty
// name is refused, or it would find the first document that has no name yet.
TDocument* DocumentNamed(const QString& Name) {
  TWorkspace* W = Filled.Workspace;
  if (!W || Name.isEmpty()) return nullptr;
  for (const auto& D : W->Documents())
    if (D->FileName() == Name) return D.get();
  return nullptr;
}

// --- Windows of the plug-in.

struct TWindowState {
  // Turns null by itself when the window is destroyed, so it can be tested at a later point of the
  // call.
  QPointer<QWindow> First;  // the first window shown in this call
  bool OwnFirst = false;    // made by the host around a native window
  int Registered = -1;      // the kind registered last, -1 none
};
// Holds for one call of a plug-in: EndPluginWindows puts it back to its defaults.
TWindowState Windows;

// Undoes what Register did. The pipette and dialogue forms are cleared for each kind, the modal
// form just for kind 0, the one kind that sets it. Once Registered is -1 a second call does
// nothing.
void ReleaseRegistration() {
  TDialogHost* D = DialogHost();
  if (!D || Windows.Registered < 0) return;
  D->SetPipetteForm(nullptr);
  D->SetDialogueForm(nullptr);
  if (Windows.Registered == 0) D->SetModalForm(nullptr);
  Windows.Registered = -1;
}

// The earlier kind is released first, so a plug-in that shows a second window of another kind does
// not leave both registered. What gets registered is the program's main form, not the plug-in's
// window.
void Register(int Kind) {
  ReleaseRegistration();
  TDialogHost* D = DialogHost();
  QWidget* Main = D ? D->MainForm() : nullptr;
  if (!D || !Main) return;
  // With no document to work on, kinds 1 and 2 are treated as the modal kind 0.
  if (!Doc()) Kind = 0;
  switch (Kind) {
    case 0:
      D->SetModalForm(Main);
      break;
    case 1:
      D->SetDialogueForm(Main);
      break;
    case 2:
      D->SetDialogueForm(Main);
      D->SetPipetteForm(Main);
      break;
    default:
      // An unknown kind leaves nothing registered, as Registered keeps the -1 set by the release
      // above.
      return;
  }
  Windows.Registered = Kind;
}

}  // namespace

QWindow* PluginKit::AdoptPluginWindow(GwWindow Id) {
  if (!Id) return nullptr;
  QWindow* W = nullptr;
  bool Own = false;
  // The windows Qt already knows are searched first, so that one of them is used itself and a
  // wrapper is made just for a foreign window.
  for (QWindow* Top : QGuiApplication::topLevelWindows())
    if (Top->winId() == Id) W = Top;
  if (!W) {
    W = QWindow::fromWinId(static_cast<WId>(Id));
    Own = W != nullptr;
  }
  if (!W) return nullptr;
  // Later windows of the same call are returned but not remembered. OwnFirst is stored along with
  // the window because EndPluginWindows may delete a wrapper made here, but not a window that
  // somebody else owns.
  if (!Windows.First) {
    Windows.First = W;
    Windows.OwnFirst = Own;
  }
  return W;
}

namespace {

void ShowWindow(GwWindow Id, int32_t Kind, GwBool Centre, GwBool Wait) {
  GuardVoid([&] {
    QWindow* W = AdoptPluginWindow(Id);
    if (!W) return;
    if (Centre) {
      QWidget* Main = DialogHost() ? DialogHost()->MainForm() : nullptr;
      // The window is centred on the main window's frame, or on the free area of its own screen
      // when there is no main window. With a centre at x = 500, a window 200 wide starts at x =
      // 400.
      const QRect Area = Main ? Main->frameGeometry()
                              : (W->screen() ? W->screen()->availableGeometry() : QRect());
      if (!Area.isEmpty()) W->setPosition(Area.center() - QPoint(W->width() / 2, W->height() / 2));
    }
    // This has to come before the window is shown: with Wait set, code placed after the loop below
    // would run when the window has already gone.
    Register(Kind);
    if (Wait) {
      W->show();
      W->requestActivate();
      // The events handled in the loop can destroy the window. The guarded pointer then turns null
      // and the loop ends, where a plain pointer would dangle.
      QPointer<QWindow> Guarded(W);
      while (Guarded && Guarded->isVisible()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    } else {
      W->show();
    }
  });
}

int32_t ApplicationState(int32_t State) {
  return Guard(int32_t(-1), [&]() -> int32_t {
    // -1 stands for a state out of range or an exception. Otherwise the state asked for comes
    // back, even when there is no main window to change.
    if (State < 0 || State > 4) return -1;
    const TPluginEnvironment* Env = RunningPluginHost() ? &RunningPluginHost()->Environment() : nullptr;
    // The program's own hook replaces everything below, including the hiding and showing of the
    // plug-in's window.
    if (Env && Env->ApplicationState) {
      Env->ApplicationState(State);
      return State;
    }
    QWidget* Main = DialogHost() ? DialogHost()->MainForm() : nullptr;
    if (!Main) return State;
    switch (State) {
      case 0: Main->showMinimized(); break;
      case 1: Main->showNormal(); break;
      case 2: Main->showMaximized(); break;
      // Hiding and showing take the plug-in's first window along; minimising, restoring and
      // maximising leave it alone.
      case 3:
        Main->hide();
        if (Windows.First) Windows.First->hide();
        break;
      case 4:
        Main->show();
        if (Windows.First) Windows.First->show();
        break;
    }
    return State;
  });
}

// --- Level 1.

void BeginAction(const GwChar* Text, int32_t Busy) {
  GuardVoid([&] {
    Shown().BeginBusy(FromText(Text), Busy != 0);
    // Counted after BeginBusy has returned: if that throws, the depth stays as it was and no end
    // is expected for it.
    if (TPluginHost* H = RunningPluginHost()) H->NoteBusy(1);
  });
}

void EndAction() {
  GuardVoid([&] {
    TPluginHost* H = RunningPluginHost();
    if (H && H->BusyDepth() <= 0) return;  // never more ends than begins
    Shown().EndBusy();
    if (H) H->NoteBusy(-1);
  });
}

GwBool GetImage(GwBitmap* B) {
  return Guard(GW_FALSE, [&] {
    if (OnBitmap()) {
      // The plain bitmap is the whole picture.
      const TBitmap* Bmp = Pass().Bitmap;
      // The plug-in must bring a bitmap of exactly the picture's size; nothing is scaled or
      // cropped.
      if (!Is24(Bmp) || !Suitable(B, Bmp->Width(), Bmp->Height())) return GW_FALSE;
      ToPlugin(*Bmp, 0, 0, B);
      return GW_TRUE;
    }
    // The background gives the size alone. The pixels handed over are those of all visible layers
    // drawn together.
    const TBitmap* Fond = TDocument::BackgroundOf(Img());
    if (!Is24(Fond) || !Suitable(B, Fond->Width(), Fond->Height())) return GW_FALSE;
    std::unique_ptr<TBitmap> C = Composite(Img());
    if (!C) return GW_FALSE;
    ToPlugin(*C, 0, 0, B);
    return GW_TRUE;
  });
}

// SetImage on a plain pass: its bitmap as the pass found it (nil), or the plug-in's
// picture of the bitmap's size.
GwBool SetPassImage(const GwBitmap* B) {
  TBitmap* Bmp = Pass().Bitmap;
  if (!Is24(Bmp)) return GW_FALSE;
  if (!B) {
    // The copy from the start of the pass is of use only while the sizes agree.
    const TBitmap* Old = Pass().Source();
    if (!Old || Old->Width() != Bmp->Width() || Old->Height() != Bmp->Height()) return GW_FALSE;
    Bmp->Assign(Old);
    const TBitmap* OldMask = Pass().SourceMask();
    // The mask goes back together with the bitmap, but only where the pass has a mask and a filled
    // copy of it was kept.
    if (Pass().Mask && OldMask && !OldMask->Empty()) Pass().Mask->Assign(OldMask);
    return GW_TRUE;
  }
  if (!Suitable(B, Bmp->Width(), Bmp->Height())) return GW_FALSE;
  FromPlugin(B, *Bmp, 0, 0);
  Bmp->Changed();
  return GW_TRUE;
}

// Takes one of three ways for a document: a nil bitmap goes back to an earlier picture, a bitmap
// given while layer painting is off changes the view alone, and otherwise the background's pixels
// are replaced. A pass on a plain bitmap is handed to SetPassImage.
GwBool SetImage(const GwBitmap* B) {
  return Guard(GW_FALSE, [&] {
    if (OnBitmap()) return SetPassImage(B);
    TDocument* D = Doc();
    if (!D) return GW_FALSE;
    TMyImageLayered* Img = D->Image();
    const bool PaintingOff = Img->DisableLayersPainting;
    if (!B) {
      if (PaintingOff) {
        // The view shows the layers again, as they are.
        Img->MergeLayersForPreview(false);
      } else if (StepOfTheRun()) {
        // Back to the image as it was when the command began: a run with an undo step of
        // its own has it there (the current step may be an older command's otherwise).
        D->RestoreStep();
      } else if (!RestoreRunStart()) {
        return GW_FALSE;
      }
      Repaint();
      return GW_TRUE;
    }
    TBitmap* Fond = D->Background();
    if (!Suitable(B) || !Is24(Fond)) return GW_FALSE;
    if (PaintingOff) {
      // While the layers are not painted the picture goes to the view only (a preview the
      // plug-in shows); the document does not change.
      TBitmap* View = Img->Bitmap();
      if (!View || B->Width != Fond->Width() || B->Height != Fond->Height()) return GW_FALSE;
      // The view may have another size or format at this point, and FromPlugin needs 24-bit rows
      // that hold the whole picture.
      if (View->Width() != B->Width || View->Height() != B->Height || View->PixelFormat() != TPixelFormat::pf24bit) {
        View->SetPixelFormat(TPixelFormat::pf24bit);
        View->SetSize(B->Width, B->Height);
      }
      FromPlugin(B, *View, 0, 0);
      View->Changed();
      Repaint();
      return GW_TRUE;
    }
    if (B->Width != Fond->Width() || B->Height != Fond->Height()) {
      // A new size is accepted only for an image that consists of its background alone and has no
      // alpha, as this code resizes nothing but the background.
      if (Img->Layers()->Count() > 1 || D->RGBA(false)) return GW_FALSE;
      // The transparent colour is read before the resize and written back after it, so it does not
      // depend on what SetSize keeps.
      const bool Transparent = Fond->Transparent;
      const TColor Key = Fond->TransparentColor();
      Fond->SetSize(B->Width, B->Height);
      if (Transparent) {
        Fond->SetTransparentColor(Key);
        Fond->Transparent = true;
      }
    }
    FromPlugin(B, *Fond, 0, 0);
    Fond->Changed();
    Repaint();
    return GW_TRUE;
  });
}

// R lies inside the layer's bitmap.
bool Inside(const TRect& R, const TBitmap* Bmp) {
  // Right and Bottom are exclusive: in a bitmap 100 wide a Right of 100 passes and 101 fails. An
  // empty rectangle can pass too, so callers test for that themselves.
  return R.Left >= 0 && R.Top >= 0 && R.Right <= Bmp->Width() && R.Bottom <= Bmp->Height();
}

GwBool GetSelBitmap(GwBitmap* B) {
  return Guard(GW_FALSE, [&] {
    const TLayerView L = BitmapLayer();
    const TRect R = SelRect();
    // These tests are what keeps ToPlugin inside both bitmaps. The plug-in's bitmap has the size
    // of the rectangle: from 10 to 50 it must be 40 wide.
    if (!L || R.IsEmpty() || !Inside(R, L.Bitmap) || !Suitable(B, R.Width(), R.Height())) return GW_FALSE;
    ToPlugin(*L.Bitmap, R.Left, R.Top, B);
    return GW_TRUE;
  });
}

GwBool SetSelBitmap(const GwBitmap* B, int32_t Mode) {
  return Guard(GW_FALSE, [&] {
    const TLayerView L = BitmapLayer();
    const TRect R = SelRect();
    if (!L || R.IsEmpty() || !Inside(R, L.Bitmap) || !Suitable(B, R.Width(), R.Height())) return GW_FALSE;
    // The whole rectangle is overwritten first, and the step below then deals with the pixels
    // outside the selection's shape, so the two cannot change places. A Mode of 1 hands that step
    // 0, any other Mode hands it 1.
    FromPlugin(B, *L.Bitmap, R.Left, R.Top);
    if (OnBitmap()) {
      // Kept inside the pass's selection, with the bitmap as the pass found it.
      KeepChangeInsideSelection(Pass().Selection(), Mode == 1 ? 0 : 1, Pass().Source(), nullptr, R);
    } else {
      // The snapshots are not needed to keep the change inside the selection.
      ApplySelectionMaskToUndo(Doc()->SelectionTarget(false), Mode == 1 ? 0 : 1, false);
    }
    L.Bitmap->Changed();
    Repaint();
    return GW_TRUE;
  });
}

GwColor GetTransparentColor() {
  return Guard(GwColor(GW_COLOR_NONE), [&] {
    const TBitmap* Fond = OnBitmap() ? Pass().Bitmap : TDocument::BackgroundOf(Img());
    // The same value answers for no background, no transparent colour and a failure. A real colour
    // is cut to its low 24 bits.
    return Fond && Fond->Transparent ? GwColor(Fond->TransparentColor() & 0xFFFFFF) : GwColor(GW_COLOR_NONE);
  });
}

// Shared by the services that set the transparent colour and the colour count: both refuse an
// image with more than one layer or with alpha. The image must not be null.
bool PropertiesLocked(const TMyImageLayered* Image) {
  return Image->Layers()->Count() > 1 || TDocument::RGBAOf(Image, false);
}

GwBool SetTransparentColor(GwColor C) {
  return Guard(GW_FALSE, [&] {
    TBitmap* Fond = TDocument::BackgroundOf(Img());
    // The background is tested first, because PropertiesLocked dereferences the image.
    if (!Fond || PropertiesLocked(Img())) return GW_FALSE;
    if (C == GW_COLOR_NONE) {
      Fond->Transparent = false;
    } else {
      Fond->SetTransparentColor(TColor(C & 0xFFFFFF));
      Fond->Transparent = true;
    }
    Repaint();
    return GW_TRUE;
  });
}

int32_t GetColorCount() {
  return Guard(int32_t(-1), [&] {
    // A plain bitmap has no palette count, so the answer is the true colour value, 16777216.
    if (OnBitmap()) return PluginColorCount(0);
    TDocument* D = Doc();
    return D ? PluginColorCount(D->ColorCount()) : int32_t(-1);
  });
}

int32_t SetColorCount(int32_t N) {
  return Guard(int32_t(0), [&]() -> int32_t {
    TDocument* D = Doc();
    if (!D || PropertiesLocked(D->Image())) return 0;
    // The document counts true colour as 0.
    D->SetColorCount(N < 2 || N > 256 ? 0 : N);
    // The answer is read back from the document, not echoed. True colour is reported as 16777216,
    // which keeps it apart from the 0 that means a refusal.
    return PluginColorCount(D->ColorCount());
  });
}

GwBool NewImage(const GwBitmap* B, const GwChar* Name, int32_t Kind, int32_t Colors, GwColor Transp) {
  return Guard(GW_FALSE, [&] {
    TWorkspace* W = Filled.Workspace;
    if (!W || OnBitmap() || !Suitable(B)) return GW_FALSE;
    // The new document is made from a copy, so it does not depend on the plug-in's buffer after
    // the call.
    TBitmap Copy(B->Width, B->Height, TPixelFormat::pf24bit);
    FromPlugin(B, Copy, 0, 0);
    if (Colors < 2 || Colors > 256) Colors = 16777216;
    if (Transp != GW_COLOR_NONE) {
      Copy.SetTransparentColor(TColor(Transp & 0xFFFFFF));
      Copy.Transparent = true;
    }
    // Remembered so that a host which merely hands back the document that was already active
    // counts as having made none.
    const TDocument* Before = W->Active();
    TDocument* D = Shown().NewDocument(*W, Copy, Colors);
    if (!D || D == Before) return GW_FALSE;
    const QString N = FromText(Name);
    if (!N.isEmpty()) Shown().Rename(*D, N);
    D->SourceType = Kind == 1 ? TImageSourceType::srcFile : TImageSourceType::srcImport;
    // Kind 1 stands for a picture from a file and starts unmodified. The other kinds are marked as
    // imports and keep the modified state they were created with.
    if (Kind == 1) D->ResetModified();
    return GW_TRUE;
  });
}

GwBool FadeImage(int32_t Percent) {
  return Guard(GW_FALSE, [&] {
    if (Percent < 0 || Percent > 100) return GW_FALSE;
    TDocument* D = Doc();
    if (!OnBitmap() && (!D || !D->TrueColor())) return GW_FALSE;
    TBitmap* Bmp = OnBitmap() ? Pass().Bitmap : D->Bitmap();
    const TBitmap* Old = OnBitmap() ? Pass().Source() : D->BmpUndo();
    // Pixels are mixed byte by byte with the earlier bitmap, so both must be 24-bit and of one
    // size. A bitmap with a transparent colour is refused: mixing could turn key pixels into
    // ordinary ones.
    if (!Is24(Bmp) || Bmp->Transparent || !Is24(Old) || Old->Width() != Bmp->Width() ||
        Old->Height() != Bmp->Height())
      return GW_FALSE;
    if (Percent == 100) return GW_TRUE;
    const int Keep = Percent, Back = 100 - Percent;
    for (int Y = 0; Y < Bmp->Height(); ++Y) {
      uint8_t* Row = Bmp->ScanLine(Y);
      const uint8_t* From = Old->ScanLine(Y);
      // Percent is the share of the present picture, and the 50 rounds to the nearest value: 202
      // now and 100 before at 30 percent give (6060 + 7000 + 50) / 100 = 131. The present pixels
      // are the starting point each time, so two calls at 50 leave about a quarter of the change.
      for (int I = 0; I < Bmp->Width() * 3; ++I) Row[I] = uint8_t((Row[I] * Keep + From[I] * Back + 50) / 100);
    }
    Bmp->Changed();
    Repaint();
    return GW_TRUE;
  });
}

GwBool DrawOutline(int32_t Width, GwColor Color, GwBool Antialias) {
  return Guard(GW_FALSE, [&] {
    // The outline is the document's selection: a plain pass has none to stroke.
    TDocument* D = Doc();
    if (!D || !BitmapLayer() || Width < 1 || Width > 1000) return GW_FALSE;
    // Antialiasing is dropped without notice when the document is not true colour.
    Shown().DrawOutline(*D, TColor(Color & 0xFFFFFF), Width, Antialias != 0 && D->TrueColor());
    Repaint();
    return GW_TRUE;
  });
}

// The current layer's mask taken into M (of its size) by the larger value per pixel.
void TakeLayerMask(TBitmap& M) {
  const TBitmap* A = BitmapLayer().Mask;
  // With a missing mask or one of another size M stays as it is, so callers need not check first.
  if (!Is24(A) || A->Width() != M.Width() || A->Height() != M.Height()) return;
  for (int Y = 0; Y < M.Height(); ++Y) {
    uint8_t* Row = M.ScanLine(Y);
    const uint8_t* From = A->ScanLine(Y);
    for (int X = 0; X < M.Width(); ++X) {
      // Either side alone can raise a pixel: 0 in M and 180 in the layer's mask give 180.
      const uint8_t V = std::max(Row[3 * X], From[3 * X]);
      Row[3 * X] = Row[3 * X + 1] = Row[3 * X + 2] = V;
    }
  }
}

// The selection mask of the current layer (white inside), with the layer's mask taken in
// by the larger value per pixel.
std::unique_ptr<TBitmap> CombinedMask() {
  std::unique_ptr<TBitmap> M;
  // A plain pass brings its own selection, everything else uses the document's. A null result
  // makes GetMask and GetSelMask refuse.
  if (OnBitmap()) {
    const TSelMaskTarget T = Pass().Selection();
    M = WholeLayerSelectionMask(T, true, T.Shape != TMyShape::ssRect);
    if (!Is24(M.get())) return nullptr;
    if (Pass().HasAlpha()) TakeLayerMask(*M);
    return M;
  }
  TDocument* D = Doc();
  const TBitmap* Layer = D ? D->Bitmap() : nullptr;
  if (!Layer || Layer->Empty()) return nullptr;
  // The selection's own shape, sharp for a plain rectangle.
  M = WholeLayerSelectionMask(D->SelectionTarget(), true, D->Selection.Shape != TMyShape::ssRect);
  if (!Is24(M.get())) return nullptr;
  if (D->HasAlpha()) TakeLayerMask(*M);
  return M;
}

// The bitmap the mask services size their answer by.
const TBitmap* MaskSized() {
  // GetMask checks the plug-in's bitmap against this one but copies from CombinedMask, so both
  // functions must go on choosing the same layer.
  if (OnBitmap()) return Pass().Bitmap;
  TDocument* D = Doc();
  return D ? D->Bitmap() : nullptr;
}

GwBool GetMask(GwBitmap* B) {
  return Guard(GW_FALSE, [&] {
    const TBitmap* Sized = MaskSized();
    if (!Is24(Sized) || !Suitable(B, Sized->Width(), Sized->Height())) return GW_FALSE;
    std::unique_ptr<TBitmap> M = CombinedMask();
    if (!M) return GW_FALSE;
    ToPlugin(*M, 0, 0, B);
    return GW_TRUE;
  });
}

void ResetSaveMenu() {
  GuardVoid([&] {
    TDocument* D = Doc();
    if (!D) return;
    // The document is marked unmodified first, so that the host, told next, finds the new state.
    D->ResetModified();
    Shown().StepsChanged(*D);
  });
}

GwChar* GetImgFileName(GwChar* Buf, int32_t Len) {
  // Without a document the plug-in gets an empty text. If the service fails inside, its buffer
  // pointer comes back all the same, as with the other text services below.
  return Guard(Buf, [&] { return CopyText(Doc() ? Doc()->FileName() : QString(), Buf, Len); });
}
GwChar* GetAppDir(GwChar* Buf, int32_t Len) {
  return Guard(Buf, [&] { return CopyText(Folders() ? WithSlash(Folders()->ProgramDir()) : QString(), Buf, Len); });
}
GwChar* GetOpenDir(GwChar* Buf, int32_t Len) {
  return Guard(Buf, [&] { return CopyText(Folders() ? WithSlash(Folders()->OuvrirDir()) : QString(), Buf, Len); });
}
GwChar* GetSaveDir(GwChar* Buf, int32_t Len) {
  return Guard(Buf,
               [&] { return CopyText(Folders() ? WithSlash(Folders()->EnregistrerDir()) : QString(), Buf, Len); });
}
GwChar* GetPluginDir(GwChar* Buf, int32_t Len) {
  return Guard(Buf, [&] {
    TPluginHost* H = RunningPluginHost();
    // The folder comes from the running host's environment, so between calls the answer is an
    // empty text.
    return CopyText(H ? WithSlash(H->Environment().PluginDir) : QString(), Buf, Len);
  });
}
GwChar* GetDialogsIniFile(GwChar* Buf, int32_t Len) {
  return Guard(Buf, [&] {
    TPluginHost* H = RunningPluginHost();
    // This is a file and not a folder, so no slash is added.
    return CopyText(H ? H->Environment().DialogsIniFile : QString(), Buf, Len);
  });
}

GwBool SetImgFileName(const GwChar* Name) {
  return Guard(GW_FALSE, [&] {
    const QString N = FromText(Name);
    TDocument* D = Doc();
    if (!D || N.isEmpty()) return GW_FALSE;
    Shown().Rename(*D, N);
    Shown().InfoChanged(*D);
    return GW_TRUE;
  });
}

GwBool GetImageByName(GwBitmap* B, const GwChar* Name) {
  return Guard(GW_FALSE, [&] {
    TDocument* D = DocumentNamed(FromText(Name));
    if (!D || !D->Background()) return GW_FALSE;
    // The plug-in has to know the size beforehand; EnumImages reports it along with the name.
    if (!Suitable(B, D->Background()->Width(), D->Background()->Height())) return GW_FALSE;
    std::unique_ptr<TBitmap> C = Composite(D->Image());
    if (!C) return GW_FALSE;
    ToPlugin(*C, 0, 0, B);
    return GW_TRUE;
  });
}

GwBool GetPreview(GwBitmap* B, GwColor Panel, int32_t Margin, int32_t Shadow, GwColor Back, GwRect* Out) {
  return Guard(GW_FALSE, [&] { return Img() ? PreviewOf(Img(), B, Panel, Margin, Shadow, Back, Out) : GW_FALSE; });
}

GwBool GetPreviewByName(GwBitmap* B, const GwChar* Name, GwColor Panel, int32_t Margin, int32_t Shadow, GwColor Back,
                        GwRect* Out) {
  return Guard(GW_FALSE, [&] {
    TDocument* D = DocumentNamed(FromText(Name));
    return D ? PreviewOf(D->Image(), B, Panel, Margin, Shadow, Back, Out) : GW_FALSE;
  });
}

GwBool EnumImages(GwEnumImagesCallback Callback) {
  return Guard(GW_FALSE, [&] {
    TWorkspace* W = Filled.Workspace;
    // A missing callback is an error, whereas a missing workspace is simply an empty list,
    // enumerated with success.
    if (!Callback) return GW_FALSE;
    if (!W) return GW_TRUE;
    // A copy of the list: the callback may not change it under us.
    std::vector<TDocument*> Docs;
    for (const auto& D : W->Documents()) Docs.push_back(D.get());
    for (TDocument* D : Docs) {
      const TBitmap* Fond = D->Background();
      // This local string owns the characters handed to the callback, so a plug-in that wants to
      // keep the name must copy it before returning.
      const QString N = D->FileName().left(255);
      const GwColor T = Fond && Fond->Transparent ? GwColor(Fond->TransparentColor() & 0xFFFFFF) : GW_COLOR_NONE;
      // A document without a background is still listed, with a size of 0 x 0. An answer of 0 from
      // the callback stops the listing and makes the service return false.
      if (Callback(reinterpret_cast<const GwChar*>(N.utf16()), Fond ? Fond->Width() : 0, Fond ? Fond->Height() : 0,
                   PluginColorCount(D->ColorCount()), T) == 0)
        return GW_FALSE;
    }
    return GW_TRUE;
  });
}

// --- Level 2: bitmap records.

int32_t NewBitmapRecord(GwBitmapRecord* R) {
  return Guard(int32_t(0), [&]() -> int32_t {
    if (!R || R->Width <= 0 || R->Height <= 0 || R->Width > MaxSide || R->Height > MaxSide) return 0;
    // The record holds the only pointer to this bitmap, which therefore lives until
    // FreeBitmapRecord deletes it.
    auto* B = new TBitmap(R->Width, R->Height, TPixelFormat::pf24bit);
    R->Size = int32_t(sizeof(GwBitmapRecord));
    // BytesPerLine counts pixel bytes alone, 15 for a width of 5, while LineSize is the distance
    // from one row to the next. A plug-in walking the rows needs the second.
    R->BytesPerLine = R->Width * 3;
    R->LineSize = B->RowStride();
    R->BytesPerPixel = 3;
    R->ImageSize = R->LineSize * R->Height;
    R->ScanLine = B->ScanLine(0);
    R->Bitmap = B;
    R->Handle = B;
    return 1;
  });
}

int32_t FreeBitmapRecord(GwBitmapRecord* R) {
  return Guard(int32_t(0), [&]() -> int32_t {
    if (!R || !R->Bitmap) return 0;
    delete static_cast<TBitmap*>(R->Bitmap);
    // With the pointers cleared, freeing the same record again returns 0 instead of deleting the
    // bitmap twice.
    R->Bitmap = nullptr;
    R->Handle = nullptr;
    R->ScanLine = nullptr;
    return 1;
  });
}

// A record's pixels stay the host's until FreeBitmapRecord: there is no handle to hand over.
void* ReleaseBitmapHandle(GwBitmapRecord*) { return nullptr; }

uint8_t* GetBitmapScanLine(GwBitmapRecord* R, int32_t Row) {
  return Guard(static_cast<uint8_t*>(nullptr), [&]() -> uint8_t* {
    if (!R || !R->Bitmap) return nullptr;
    auto* B = static_cast<TBitmap*>(R->Bitmap);
    // The row is checked against the bitmap itself and not against the record's Height, which the
    // plug-in can write to.
    if (Row < 0 || Row >= B->Height()) return nullptr;
    R->ScanLine = B->ScanLine(Row);
    return R->ScanLine;
  });
}

// --- Level 3.

GwBool GetSelMask(GwBitmap* B) {
  return Guard(GW_FALSE, [&] {
    const TRect R = SelRect();
    if (!MaskSized() || R.IsEmpty() || !Suitable(B, R.Width(), R.Height())) return GW_FALSE;
    // Built for the whole layer and then cut to the rectangle, so its values agree with those
    // GetMask gives at the same places.
    std::unique_ptr<TBitmap> M = CombinedMask();
    if (!M || R.Right > M->Width() || R.Bottom > M->Height()) return GW_FALSE;
    ToPlugin(*M, R.Left, R.Top, B);
    return GW_TRUE;
  });
}

int32_t GetImageDPI() {
  // Passed in thousandths, so that fractions survive in an integer: 72.5 becomes 72500.
  // SetImageDPI divides by 1000 again, and both use the horizontal resolution alone.
  return Guard(int32_t(0), [&] { return Img() ? int32_t(std::lround(Img()->ResolutionX * 1000)) : 0; });
}

int32_t SetImageDPI(int32_t V) {
  return Guard(int32_t(0), [&] {
    if (!Img() || V <= 0) return int32_t(0);
    Img()->ResolutionX = V / 1000.0;
    return V;
  });
}

GwBool SetSelMask(GwBitmap* B, int32_t LayerFlag) {
  return Guard(GW_FALSE, [&] {
    TDocument* D = Doc();
    if (!D || !D->ShapeManager()) return GW_FALSE;
    // LayerFlag chooses whether the mask is measured by the current layer or by the background,
    // and the plug-in's bitmap must have exactly that size.
    const TBitmap* Size = LayerFlag ? D->Bitmap() : D->Background();
    if (!Is24(Size) || !Suitable(B, Size->Width(), Size->Height())) return GW_FALSE;
    TBitmap M(B->Width, B->Height, TPixelFormat::pf24bit);
    FromPlugin(B, M, 0, 0, true);  // inverted: selected pixels become dark
    // In the inverted mask the larger value means less selected. Taking it from the layer's mask
    // as well leaves transparent pixels of the layer out of the new selection.
    if (LayerFlag && D->HasAlpha()) TakeLayerMask(M);
    // The caller sees its bitmap inverted, as the tracing took it.
    ToPlugin(M, 0, 0, B);
    // The old selection is hidden before the tracing. A mask in which nothing is found therefore
    // returns false with no selection shown.
    if (D->Selection.Visible) Shown().HideSelection(*D);
    TRect R = D->ShapeManager()->MaskToPoints(&M, 254);
    if (R.IsEmpty() || R.Right <= R.Left || R.Bottom <= R.Top) return GW_FALSE;
    // A mask of the layer's size is traced in the layer's coordinates, while the selection is
    // shown in those of the image.
    if (LayerFlag) R = D->Image()->LayerToBmp(R);
    Shown().ShowSelection(*D, TMyShape::ssBitmap, R);
    return GW_TRUE;
  });
}

GwRect ResetUndoArea(GwRect In) {
  return Guard(GwRect{0, 0, 0, 0}, [&] {
    GwRect Out{0, 0, 0, 0};
    const TLayerView L = BitmapLayer();
    // Without a step belonging to this run, the current undo step could be that of an earlier
    // command, so an empty rectangle is returned and nothing is touched.
    if (!L || !StepOfTheRun()) return Out;
    TRect R{In.Left, In.Top, In.Right, In.Bottom};
    TRect Clipped;
    // The area is cut to the layer: from (-10, -10) to (50, 50) on a 40 x 30 bitmap becomes (0, 0)
    // to (40, 30). The plug-in gets the cut rectangle back, or an empty one when nothing overlaps.
    if (!IntersectRect(Clipped, R, TRect{0, 0, L.Bitmap->Width(), L.Bitmap->Height()})) return Out;
    R = Clipped;
    if (OnBitmap()) {
      // A plain pass keeps the whole bitmap as it was: nothing more to keep.
      if (Pass().WidenStep) Pass().WidenStep(R);
    } else {
      TDocument* D = Doc();
      // Only a bitmap step can take new data from the kept bitmap and mask. With another kind of
      // step, or none, the cast gives null and just the rectangle is returned.
      if (auto* Step = dynamic_cast<TUndoBmpItem*>(D ? D->UndoList().CurrentUndo() : nullptr))
        Step->ResetData(D->BmpUndo(), D->MaskUndo(), R);
    }
    return GwRect{R.Left, R.Top, R.Right, R.Bottom};
  });
}

// The sign tells the kind of answer: negative for a shape known by its number, positive for a
// count of outline points, 0 for nothing to report. Plug-ins can call once without an array to
// learn the count and again with one that is large enough.
int32_t GetSelShape(GwPoint* Points, int32_t Capacity) {
  return Guard(int32_t(0), [&]() -> int32_t {
    if (OnBitmap()) {
      const TSelMaskTarget T = Pass().Selection();
      if (!T.Visible || T.Shape == TMyShape::ssBitmap) return 0;
      // One is added before the sign is turned, so that the shape numbered 0 gives -1 and not the
      // 0 that means none. A plain pass has no outline points to give, hence 0 for the remaining
      // shapes.
      return T.Shape <= TMyShape::ssLosange ? -(int32_t(T.Shape) + 1) : 0;
    }
    TDocument* D = Doc();
    if (!D || !D->Selection.Visible) return 0;
    const TMyShape Shape = D->Selection.Shape;
    if (Shape == TMyShape::ssBitmap) return 0;
    if (Shape <= TMyShape::ssLosange) return -(int32_t(Shape) + 1);
    if (!D->ShapeManager()) return 0;
    const TShapePointArray& P = D->ShapeManager()->RefData().Points;
    const int32_t N = int32_t(P.size());
    if (Points) {
      // Never more than the caller's array holds.
      if (Capacity < N) return 0;
      for (int32_t I = 0; I < N; ++I) Points[I] = GwPoint{P[I].X, P[I].Y};
    }
    return N;
  });
}

// --- Level 4: layers.

GwRect GetLayerRect() {
  return Guard(GwRect{0, 0, 0, 0}, [&] {
    const TLayerView L = BitmapLayer();
    if (!L) return GwRect{0, 0, 0, 0};
    // Right and Bottom are exclusive: a 100 x 50 layer at (10, 20) gives 10, 20, 110, 70.
    return GwRect{L.Pos.X, L.Pos.Y, L.Pos.X + L.Bitmap->Width(), L.Pos.Y + L.Bitmap->Height()};
  });
}

GwBool GetLayerBitmap(GwBitmap* B) {
  return Guard(GW_FALSE, [&] {
    const TLayerView L = BitmapLayer();
    if (!L || !Suitable(B, L.Bitmap->Width(), L.Bitmap->Height())) return GW_FALSE;
    ToPlugin(*L.Bitmap, 0, 0, B);
    return GW_TRUE;
  });
}

GwBool SetLayerBitmap(const GwBitmap* B) {
  return Guard(GW_FALSE, [&] {
    const TLayerView L = BitmapLayer();
    if (!L || !Suitable(B, L.Bitmap->Width(), L.Bitmap->Height())) return GW_FALSE;
    // Replaces the whole layer whatever is selected; SetSelBitmap is the service that respects the
    // selection.
    FromPlugin(B, *L.Bitmap, 0, 0);
    L.Bitmap->Changed();
    Repaint();
    return GW_TRUE;
  });
}

GwBool GetLayerMask(GwBitmap* B) {
  return Guard(GW_FALSE, [&] {
    const TLayerView L = AlphaLayer();
    if (!L || !Suitable(B, L.Mask->Width(), L.Mask->Height())) return GW_FALSE;
    // The plug-in sees the mask inverted: 0 in the layer's mask arrives as 255. SetLayerMask
    // inverts it again on the way back.
    ToPlugin(*L.Mask, 0, 0, B, true);
    return GW_TRUE;
  });
}

GwBool SetLayerMask(const GwBitmap* B) {
  return Guard(GW_FALSE, [&] {
    // A mask that is there already can be changed, but none is created: AlphaLayer gives an empty
    // view for a layer without one, and the service refuses.
    const TLayerView L = AlphaLayer();
    if (!L || !Suitable(B, L.Mask->Width(), L.Mask->Height())) return GW_FALSE;
    FromPlugin(B, *L.Mask, 0, 0, true);
    L.Mask->Changed();
    Repaint();
    return GW_TRUE;
  });
}

GwBool GetSelLayerMask(GwBitmap* B) {
  return Guard(GW_FALSE, [&] {
    const TLayerView L = AlphaLayer();
    const TRect R = SelRect();
    if (!L || R.IsEmpty() || !Inside(R, L.Mask) || !Suitable(B, R.Width(), R.Height())) return GW_FALSE;
    ToPlugin(*L.Mask, R.Left, R.Top, B, true);
    return GW_TRUE;
  });
}

GwBool SetSelLayerMask(const GwBitmap* B) {
  return Guard(GW_FALSE, [&] {
    const TLayerView L = AlphaLayer();
    const TRect R = SelRect();
    if (!L || R.IsEmpty() || !Inside(R, L.Mask) || !Suitable(B, R.Width(), R.Height())) return GW_FALSE;
    // The whole rectangle is written. Unlike SetSelBitmap, nothing here limits the change to the
    // selection's shape.
    FromPlugin(B, *L.Mask, R.Left, R.Top, true);
    L.Mask->Changed();
    Repaint();
    return GW_TRUE;
  });
}

void DisableLayersPainting(GwBool Disable) {
  GuardVoid([&] {
    TMyImageLayered* Image = Img();
    if (!Image) return;
    const bool Off = Disable != 0;
    // Repeating the present state returns early and so causes no needless refresh.
    if (Image->DisableLayersPainting == Off) return;
    Image->DisableLayersPainting = Off;
    // While painting is off SetImage writes to the view alone, so the layers need drawing again
    // only when it is switched back on.
    if (!Off) Repaint();
  });
}

int32_t GetImageType() {
  return Guard(int32_t(0), [&]() -> int32_t {
    if (OnBitmap()) return Pass().HasAlpha() ? 4 : 2;
    TMyImageLayered* Image = Img();
    if (!Image) return 0;
    // The order of the tests decides: a palette image is 1 whatever its layers, alpha gives 4
    // before the layers are counted, and what remains is 2 for a single layer or 3 for several.
    if (PluginColorCount(Image->ColorCount) <= 256) return 1;
    if (TDocument::RGBAOf(Image, true)) return 4;
    return Image->Layers()->Count() == 1 ? 2 : 3;
  });
}

GwPoint GetLayerPos() {
  return Guard(GwPoint{0, 0}, [&] {
    if (OnBitmap()) return GwPoint{0, 0};
    const TLayerItem* L = Img() ? Img()->CurrentLayer() : nullptr;
    // Data layers have a position to report as well, though BitmapLayer refuses them for the pixel
    // services.
    if (!L || (L->LayerType != TLayerType::ltBitmap && L->LayerType != TLayerType::ltData)) return GwPoint{0, 0};
    return GwPoint{L->Pos.X, L->Pos.Y};
  });
}

}  // namespace

void FillHostRecord(GwPluginHostRecord* R, int Level, const TPluginEnvironment& Env) {
  // A level out of range is moved to the nearest known one: 0 is filled as 1, and 7 as 4.
  Level = std::clamp(Level, 1, 4);
  (void)FilledReset;
  // Set before anything below asks for the image, because Img(), Doc() and SelRect() find the
  // document through Filled.
  Filled.Workspace = Env.Workspace;
  Filled.Host = Env.DocumentHost;
  R->MainHandle = Env.MainWindow;
  const TBitmap* Whole = OnBitmap() ? (Is24(Pass().Bitmap) ? Pass().Bitmap : nullptr) : TDocument::BackgroundOf(Img());
  const bool Open = Whole != nullptr;
  R->ImageAvailable = Open ? GW_TRUE : GW_FALSE;
  // Doc() is dereferenced only after Open has shown that there is a picture.
  R->SelVisible = Open && (OnBitmap() ? PassSelVisible() : Doc()->Selection.Visible) ? GW_TRUE : GW_FALSE;
  R->SelRect = R->ImageRect = GwRect{0, 0, 0, 0};
  if (Open) {
    // The record keeps the rectangle as it is at this moment. The services work it out anew at
    // each call, so the two can differ once the selection changes.
    const TRect Sel = SelRect();
    R->SelRect = GwRect{Sel.Left, Sel.Top, Sel.Right, Sel.Bottom};
    R->ImageRect = GwRect{0, 0, Whole->Width(), Whole->Height()};
  }
  R->StyleEnabled = Env.StyleEnabled ? GW_TRUE : GW_FALSE;
  R->BeginAction = &BeginAction;
  R->EndAction = &EndAction;
  R->GetImage = &GetImage;
  R->SetImage = &SetImage;
  R->GetSelBitmap = &GetSelBitmap;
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
  R->GetOpenDir = &GetOpenDir;
  R->GetSaveDir = &GetSaveDir;
  R->GetPluginDir = &GetPluginDir;
  R->GetDialogsIniFile = &GetDialogsIniFile;
  R->SetImgFileName = &SetImgFileName;
  R->GetImageByName = &GetImageByName;
  R->GetPreview = &GetPreview;
  R->GetPreviewByName = &GetPreviewByName;
  R->EnumImages = &EnumImages;
  // Returning here leaves the slots of the higher levels unwritten, so whoever made the record
  // must have given them their values.
  if (Level < 2) return;
  // The same function as in the ShowPluginForm slot of level 1, so windows shown either way share
  // one state.
  R->ShowPluginWindow = &ShowWindow;
  R->NewBitmapRecord = &NewBitmapRecord;
  R->FreeBitmapRecord = &FreeBitmapRecord;
  R->ReleaseBitmapHandle = &ReleaseBitmapHandle;
  R->GetBitmapScanLine = &GetBitmapScanLine;
  if (Level < 3) return;
  R->GetSelMask = &GetSelMask;
  R->GetImageDPI = &GetImageDPI;
  R->SetImageDPI = &SetImageDPI;
  R->SetSelMask = &SetSelMask;
  R->ResetUnodArea = &ResetUndoArea;
  R->SetApplicationState = &ApplicationState;
  R->GetSelShape = &GetSelShape;
  if (Level < 4) return;
  R->GetLayerRect = &GetLayerRect;
  R->GetLayerBitmap = &GetLayerBitmap;
  R->SetLayerBitmap = &SetLayerBitmap;
  R->GetLayerMask = &GetLayerMask;
  R->SetLayerMask = &SetLayerMask;
  R->GetSelLayerMask = &GetSelLayerMask;
  R->SetSelLayerMask = &SetSelLayerMask;
  R->DisableLayersPainting = &DisableLayersPainting;
  R->GetImageType = &GetImageType;
  R->GetLayerPos = &GetLayerPos;
}

void EndPluginWindows() {
  // The forms are released even if the plug-in has destroyed its window already, in which case the
  // block below is skipped.
  ReleaseRegistration();
  if (Windows.First) {
    Windows.First->hide();
    Windows.First->close();
    // Only a wrapper made by AdoptPluginWindow is deleted. If closing has destroyed it already,
    // the guarded pointer is null and the delete does nothing.
    if (Windows.OwnFirst) delete Windows.First.data();
  }
  Windows = TWindowState{};
}

// The restorer set before is moved into FSaved before the new one takes its place, so a run
// started inside another gives the outer one its restorer back at the end.
TPluginRunStart::TPluginRunStart(std::function<bool()> Restore) : FSaved(std::move(RunStartRestorer)) {
  RunStartRestorer = std::move(Restore);
}

TPluginRunStart::~TPluginRunStart() { RunStartRestorer = std::move(FSaved); }

// Only the address of the pass is kept, so the pass must outlive this scope.
TPluginPassScope::TPluginPassScope(const TCommandPass& Pass) : FSaved(CurrentPass) { CurrentPass = &Pass; }

// The earlier pass becomes current again, which is right for nested scopes as long as they end in
// the reverse order of their start.
TPluginPassScope::~TPluginPassScope() { CurrentPass = FSaved; }

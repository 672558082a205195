// The pieces the host services are made of, for a host that answers some services its
// own way (the plug-in bridge answers them on its working image): the guard that keeps
// exceptions away from the plug-in, the checks of a bitmap the plug-in hands over, the
// copies between its bitmaps and ours, its texts, the preview and its windows.
#pragma once

#include <QString>
#include <cstdint>
#include <exception>
#include <memory>

#include "platform/Graphics.h"
#include "plugins/GwPlugin.h"

class QWindow;
class TMyImageLayered;

namespace PluginKit {

// Sizes beyond this are taken for garbage, not pictures.
constexpr int MaxSide = 1 << 16;

// Notes a failure inside a service as the failure of the call running now.
void NoteError(const char* What);

// Runs Body; an exception inside becomes the failure value Fail and the call's failure.
template <class T, class F>
T Guard(T Fail, F&& Body) noexcept {
  try {
    return Body();
  } catch (const std::exception& E) {
    NoteError(E.what());
  } catch (...) {
    NoteError("error inside a host service");
  }
  return Fail;
}
template <class F>
void GuardVoid(F&& Body) noexcept {
  Guard(0, [&] {
    Body();
    return 0;
  });
}

// A bitmap record a plug-in hands over that can be read or written safely (of W x H).
bool Suitable(const GwBitmap* B);
bool Suitable(const GwBitmap* B, int W, int H);
bool Is24(const TBitmap* B);

// The rectangle of Src at (X0, Y0) of the size of Dst into Dst, and back; Alpha: as 255 -
// the first byte.
void ToPlugin(const TBitmap& Src, int X0, int Y0, GwBitmap* Dst, bool Alpha = false);
void FromPlugin(const GwBitmap* Src, TBitmap& Dst, int X0, int Y0, bool Alpha = false);

QString FromText(const GwChar* T);
// Text into the caller's buffer of MaxLength characters and its terminator.
GwChar* CopyText(const QString& Text, GwChar* Buffer, int32_t MaxLength);
QString WithSlash(QString D);

// The composite of the visible layers of Img, of its background's size.
std::unique_ptr<TBitmap> Composite(TMyImageLayered* Img);
// A thumbnail of Img's composite drawn into B; its rectangle in Out.
GwBool PreviewOf(TMyImageLayered* Img, GwBitmap* B, GwColor Panel, int32_t Margin, int32_t Shadow, GwColor Back,
                 GwRect* Out);

// The window of a plug-in by its native id (wrapped when it is no window of ours); the
// first one of a call is closed when the call ends (EndPluginWindows). Nil for none.
QWindow* AdoptPluginWindow(GwWindow Id);

}  // namespace PluginKit

/*
 * Keeps the one registered TMainServices pointer and hands it out whole or as one of its four
 * roles, together with the shared LastFilter and MainSettings values. The pointer is not owned:
 * replacing it deletes nothing.
 */
#include "controls/MainServices.h"
#include "platform/ProgramState.h"

#include <QAction>

#include "controls/FoncUtils.h"
#include "pixel/BmpData24.h"
#include "pixel/RectUtils.h"
#include "document/Document.h"

TLastFilter LastFilter;
TMainSettings MainSettings;

void ResetMainSettings() { MainSettings = TMainSettings(); }

namespace {
TMainServices* gServices = nullptr;
}  // namespace

void ResetLastFilter() { LastFilter = TLastFilter(); }

TMainServices* MainServices() { return gServices; }
void SetMainServices(TMainServices* Services) { gServices = Services; }

// The conversion to a base class keeps a null pointer null, so each role can be tested like
// MainServices().
IActiveDocument* ActiveDoc() { return gServices; }
ICommandHost* CommandHost() { return gServices; }
IChrome* Chrome() { return gServices; }
IFolders* Folders() { return gServices; }

IActiveDocument::TSelectionMaskSource IActiveDocument::LayerSelectionMaskSource(bool Inverted, int Flag) const {
  // The mask is computed once, here; the returned function shares ownership and later cuts pieces
  // from it.
  std::shared_ptr<const TBitmap> Whole(WholeLayerSelectionMask(Inverted, Flag));
  return [Whole](const TRect& R) -> std::unique_ptr<TBitmap> {
    TRect Cut;
    // Null means no mask or no overlap. Otherwise the piece covers only the overlap, its pixel (0,
    // 0) being Cut's top-left.
    if (!Whole || !IntersectRect(Cut, R, TRect(0, 0, Whole->Width(), Whole->Height()))) return nullptr;
    auto Part = std::make_unique<TBitmap>(Cut.Width(), Cut.Height(), TPixelFormat::pf24bit);
    CopyRect24(Whole.get(), Cut, Part.get(), 0, 0, NoClipRect);
    return Part;
  };
}

QString ICommandHost::TitreMenu(const QAction* M) {
  return M ? CleanMenuCaption(M->text()) : QString();
}

// The state of this unit goes back to its start values with the program's.
namespace {
const bool StateResetRegistered = RegisterStateReset(ResetMainSettings) && RegisterStateReset(ResetLastFilter);
}  // namespace


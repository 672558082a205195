/*
 * Finds plug-in libraries, runs one at a time and decides which of them the active document
 * allows. Scan binds each library just long enough to copy its description into a TPluginItem;
 * Call binds the file afresh, has the plug-in's record filled with host services, runs it and
 * closes it again. FLibrary holds the one in use, and another call on the same host is refused
 * while it is set. Errors noted during a call decide its outcome. PluginAvailable works on plain
 * facts, which ActivePluginFacts gathers from the workspace.
 */
#include "plugins/PluginHost.h"

#include <dlfcn.h>

#include <QCollator>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstring>
#include <exception>

#include "controls/FoncUtils.h"
#include "document/Document.h"
#include "document/MyGraphic.h"
#include "document/Workspace.h"
#include "files/FileFormats.h"
#include "platform/LibraryFile.h"
#include "platform/ProgramState.h"
#include "plugins/ListingMark.h"
#include "plugins/PluginDocumentHost.h"
#include "plugins/PluginServices.h"

namespace {

// The host whose plug-in is at work, null outside a call. The service signatures have no argument
// that names a host, so RunningPluginHost gives access to it.
TPluginHost* Running = nullptr;

// Writes Text into a fixed array of Count characters, zero-terminated.
void PutText(GwChar* Dest, int Count, const QString& Text) {
  // Longer text is cut to leave room for the zero: with Count 4, "fr" fills three places and
  // "abcd" becomes "abc".
  const int N = std::min<int>(int(Text.size()), Count - 1);
  for (int I = 0; I < N; ++I) Dest[I] = Text[I].unicode();
  Dest[N] = 0;
}

// The picture a plug-in gives, copied when it is a sound 19 x 19 bitmap of 24 bits.
std::shared_ptr<TBitmap> CopyGlyph(const GwBitmap* G) {
  if (!G || !G->Pixels || G->Width != 19 || G->Height != 19 || G->BitsPerPixel != 24 || G->Stride < 19 * 3)
    return nullptr;
  // Copied row by row, because the plug-in's rows may be padded (a Stride of 60 for 57 bytes of
  // pixels), and copied at all because the picture must outlive the library.
  auto B = std::make_shared<TBitmap>(19, 19, TPixelFormat::pf24bit);
  for (int Y = 0; Y < 19; ++Y) std::memcpy(B->ScanLine(Y), G->Pixels + int64_t(Y) * G->Stride, 19 * 3);
  // The pixel in the lower-right corner is the colour left out.
  B->SetTransparentColor(GetBitmapPixel(*B, 18, 18));
  B->Transparent = true;
  return B;
}

}  // namespace

QString PluginText(const GwChar* Chars, int Count) {
  // The bound matters for text that fills its whole array, which then has no terminating zero.
  int N = 0;
  while (N < Count && Chars[N]) ++N;
  return QString(reinterpret_cast<const QChar*>(Chars), N);
}

void SplitPluginCaption(const QString& Caption, QString& Description, QString& MenuText) {
  const qsizetype Bar = Caption.indexOf(u'|');
  // "Softens|Blur" gives the description "Softens" and the menu text "Blur". With no bar, or with
  // the first one in front as in "|Blur", both become the text without its bars.
  if (Bar > 0) {
    Description = Caption.left(Bar);
    MenuText = Caption.mid(Bar + 1);
  } else {
    QString S = Caption;
    S.remove(u'|');
    Description = MenuText = S;
  }
  Description = CleanMenuCaption(Description.left(32));
  MenuText = MenuText.left(32);
}

// --- One library.

TPluginLibrary::~TPluginLibrary() {
  if (FHandle) dlclose(FHandle);
}

// Opens the library, looks up its exports and checks that its header suits this host. Returns null
// on failure, with the reason in Why when one is asked for. C++ exceptions are caught here, but a
// fault such as a bad memory access is not, which is why Scan marks each file first.
std::unique_ptr<TPluginLibrary> TPluginLibrary::Bind(const QString& Path, const QString& LangCode,
                                                     const QString& LangName, QString* Why) {
  auto Fail = [Why](const QString& Reason) {
    if (Why) *Why = Reason;
    return std::unique_ptr<TPluginLibrary>();
  };
  void* Handle = OpenLibraryFile(QFileInfo(Path).absoluteFilePath(), Why);
  if (!Handle) return nullptr;
  std::unique_ptr<TPluginLibrary> L(new TPluginLibrary);
  // Handed over at once, so that each early return below closes the library through the
  // destructor.
  L->FHandle = Handle;
  L->FileName = Path;
  auto Sym = [Handle](const char* Name) { return dlsym(Handle, Name); };
  L->RegisterCompatibility = reinterpret_cast<GwRegisterCompatibilityFn>(Sym("RegisterCompatibility"));
  L->RegisterApplication = reinterpret_cast<GwRegisterApplicationFn>(Sym("RegisterApplication"));
  L->RegisterPluginLanguage = reinterpret_cast<GwRegisterPluginLanguageFn>(Sym("RegisterPluginLanguage"));
  L->RegisterPluginHeader = reinterpret_cast<GwRegisterPluginHeaderFn>(Sym("RegisterPluginHeader"));
  L->RegisterPluginStruct = reinterpret_cast<GwRegisterPluginStructFn>(Sym("RegisterPluginStruct"));
  L->RegisterPluginGlyph = reinterpret_cast<GwRegisterPluginGlyphFn>(Sym("RegisterPluginGlyph"));
  L->Execute = reinterpret_cast<GwExecuteFn>(Sym("Execute"));
  L->AboutPlugin = reinterpret_cast<GwAboutPluginFn>(Sym("AboutPlugin"));
  L->SetColorPicker = reinterpret_cast<GwSetColorPickerFn>(Sym("SetColorPicker"));
  L->SetPointClick = reinterpret_cast<GwSetPointClickFn>(Sym("SetPointClick"));
  // The other exports may stay null and must be tested before use.
  if (!L->RegisterCompatibility || !L->RegisterPluginHeader || !L->RegisterPluginStruct || !L->Execute)
    return Fail(QStringLiteral("a required export is missing"));
  try {
    // The language goes in before the header is asked for, so that the plug-in can choose its
    // texts by it.
    if (L->RegisterPluginLanguage)
      if (GwPluginLanguageRecord* Lang = L->RegisterPluginLanguage()) {
        PutText(Lang->LangName, 64, LangName.left(63));
        PutText(Lang->LangCode, 4, LangCode.left(3));
      }
    const GwPluginHeaderRecord* H = L->RegisterPluginHeader();
    if (!H) return Fail(QStringLiteral("no header"));
    if (H->Reserved[0] != 0 && H->Reserved[0] != u'7') return Fail(QStringLiteral("another interface version"));
  } catch (...) {
    return Fail(QStringLiteral("the plug-in raised an error"));
  }
  return L;
}

GwPluginHeaderRecord TPluginLibrary::Header() const {
  // Zeroed first: a plug-in that gives no header this time yields empty texts and zero numbers.
  GwPluginHeaderRecord H{};
  if (const GwPluginHeaderRecord* P = RegisterPluginHeader()) std::memcpy(&H, P, sizeof H);
  return H;
}

// Turns the header into strings and a picture of the host's own, so that the item stays valid
// after the library is closed. Scan relies on this.
TPluginItem TPluginLibrary::Describe() const {
  const GwPluginHeaderRecord H = Header();
  TPluginItem It;
  It.FileName = FileName;
  It.Caption = PluginText(H.Caption, 64);
  It.Version = PluginText(H.Version, 64);
  It.PluginType = H.PluginType;
  It.Author = PluginText(H.Author, 64);
  It.Comment = PluginText(H.Comment, 256);
  It.Reserved = PluginText(H.Reserved, 256);
  It.Flags = H.Flags;
  if (RegisterPluginGlyph) It.Glyph = CopyGlyph(RegisterPluginGlyph());
  return It;
}

// --- The host.

TPluginHost::TPluginHost() = default;
TPluginHost::~TPluginHost() { Unload(); }

int TPluginHost::Scan(const QString& Folder) {
  FPlugins.clear();
  FCrashed.clear();
  FNewlyCrashed.clear();
  if (Folder.isEmpty() || !QFileInfo(Folder).isDir()) return 0;
  QStringList Files;
  QDirIterator It(Folder, {QStringLiteral("*.gwl")}, QDir::Files, QDirIterator::Subdirectories);
  while (It.hasNext()) {
    const QString F = It.next();
    const QString Name = QFileInfo(F).fileName();
    if (Name == u"8bf_64.gwl" || Name == u"FreeImage_64.gwl") continue;
    Files << QFileInfo(F).absoluteFilePath();
  }
  // Gives a fixed binding order, whatever order the directory is read in; plug-ins with equal
  // captions also keep it in the final list.
  Files.sort();
  Files.removeDuplicates();
  // A library that brought the last listing down is skipped, and so are those that did
  // before; the one each library is marked while it is bound.
  TPluginListingMark Marks(FEnv.ListingMarkFile);
  // Must come before the first Mark, which would overwrite the path left by the last listing.
  if (const QString Left = Marks.TakeLeftMark(); !Left.isEmpty()) FNewlyCrashed << Left;
  for (const QString& F : Files) {
    if (Marks.Crashed(F)) {
      FCrashed << F;
      continue;
    }
    Marks.Mark(F);
    // Declared inside the loop, so the library is closed while its own mark still stands: a crash
    // during closing is put down to the right file.
    std::unique_ptr<TPluginLibrary> L;
    try {
      L = TPluginLibrary::Bind(F, FEnv.LangCode, FEnv.LangName);
      if (!L) continue;
      TPluginItem Item = L->Describe();
      // Kinds outside GW_PLUGIN_FILTER (0) to GW_PLUGIN_TOOLS (4) are left out of the list.
      if (Item.PluginType >= 0 && Item.PluginType <= 4) FPlugins.push_back(std::move(Item));
    } catch (...) {
      // A plug-in that raises while it describes itself is no plug-in.
    }
  }
  Marks.Mark(QString());
  QCollator C;
  C.setCaseSensitivity(Qt::CaseInsensitive);
  // Captions that differ only in case compare equal, and the stable sort then leaves them in path
  // order.
  std::stable_sort(FPlugins.begin(), FPlugins.end(),
                   [&C](const TPluginItem& A, const TPluginItem& B) { return C.compare(A.Caption, B.Caption) < 0; });
  return int(FPlugins.size());
}

void TPluginHost::Unload() {
  if (!FLibrary) return;
  // The registrations its windows made are released, and the windows it left open go
  // before its code does.
  EndPluginWindows();
  FLibrary.reset();
}

void TPluginHost::NoteServiceError(const QString& What) {
  // Only the first error is kept, so later ones cannot hide where the trouble began.
  if (FServiceError.isEmpty()) FServiceError = What;
}

// Runs Execute or the about box of one plug-in from binding to unloading. A default result comes
// back when a library is already held or this one cannot be bound. With About set, the library
// must export AboutPlugin; ShowAbout checks that beforehand.
TPluginCallResult TPluginHost::Call(const TPluginItem& Item, bool About) {
  TPluginCallResult R;
  if (FLibrary) return R;  // one plug-in at a time
  FLibrary = TPluginLibrary::Bind(Item.FileName, FEnv.LangCode, FEnv.LangName);
  if (!FLibrary) return R;
  FServiceError.clear();
  TPluginHost* Outer = Running;
  Running = this;
  int32_t Answer = 0;
  bool Raised = false;
  try {
    GwPluginHostRecord* Record = FLibrary->RegisterPluginStruct();
    const int Level = FLibrary->RegisterCompatibility();
    if (!Record) throw std::runtime_error("the plug-in gives no host record");
    // Level limits how many slots may be written: a level 1 record need only have 272 bytes, and
    // filling the level 2 slots would reach byte 312.
    if (FEnv.FillRecord)
      FEnv.FillRecord(Record, Level);
    else
      FillHostRecord(Record, Level, FEnv);
    if (About)
      FLibrary->AboutPlugin();
    else
      Answer = FLibrary->Execute();
  } catch (const std::exception& E) {
    Raised = true;
    // The text is copied while the library is still open, since an exception thrown by the plug-in
    // may depend on code or data inside it.
    R.Error = QString::fromLocal8Bit(E.what());
  } catch (...) {
    Raised = true;
    R.Error = QStringLiteral("unknown error");
  }
  Running = Outer;
  Unload();
  // The busy state a plug-in entered and did not leave.
  IPluginDocumentHost& Shown = FEnv.DocumentHost ? *FEnv.DocumentHost : WindowlessPluginHost();
  // One EndBusy for each level still open, so that the display's own count comes out even.
  for (; FBusy > 0; --FBusy) Shown.EndBusy();
  FBusy = 0;
  // An error noted by a service makes the call fail even when Execute answered non-zero. If the
  // plug-in also raised, the text of its exception is the one reported.
  if (Raised || !FServiceError.isEmpty()) {
    R.Outcome = TPluginOutcome::Failed;
    if (R.Error.isEmpty()) R.Error = FServiceError;
  } else {
    R.Outcome = Answer != 0 ? TPluginOutcome::Changed : TPluginOutcome::NoChange;
  }
  R.Answer = Answer;
  FServiceError.clear();
  return R;
}

TPluginCallResult TPluginHost::Execute(const TPluginItem& Item, bool WithStep) {
  // Holds for this one call; it is cleared afterwards so that an about box, which goes to Call
  // directly, runs without it.
  FWithStep = WithStep;
  TPluginCallResult R = Call(Item, false);
  FWithStep = false;
  return R;
}

// Shows the plug-in's own about box, or HostAbout when it exports none. False means that a library
// was already held or this one could not be bound; an error inside either box still gives true.
bool TPluginHost::ShowAbout(const TPluginItem& Item, const std::function<void(const TPluginItem&)>& HostAbout) {
  if (FLibrary) return false;
  {
    // Whether it has an about box of its own: a binding that is freed again at once.
    std::unique_ptr<TPluginLibrary> Probe = TPluginLibrary::Bind(Item.FileName, FEnv.LangCode, FEnv.LangName);
    if (!Probe) return false;
    if (!Probe->AboutPlugin) {
      // Held as the library in use while HostAbout runs, so that no other plug-in can be started
      // from this host meanwhile.
      FLibrary = std::move(Probe);
      try {
        if (HostAbout) HostAbout(Item);
      } catch (...) {
      }
      Unload();
      return true;
    }
  }
  Call(Item, true);
  return true;
}

// Passes a click to the plug-in in use and ignores it when there is none or it takes no clicks. An
// exception stops here and is noted, so that a running Call reports failure once the plug-in
// returns.
void TPluginHost::SetPointClick(const TPoint& P, int Button) {
  if (!FLibrary || !FLibrary->SetPointClick) return;
  try {
    FLibrary->SetPointClick(GwPoint{P.X, P.Y}, Button);
  } catch (...) {
    NoteServiceError(QStringLiteral("error in the plug-in's click handler"));
  }
}

// Follows the same rules as SetPointClick, for a picked colour.
void TPluginHost::SetColorPicker(TColor Color) {
  if (!FLibrary || !FLibrary->SetColorPicker) return;
  try {
    FLibrary->SetColorPicker(static_cast<GwColor>(Color));
  } catch (...) {
    NoteServiceError(QStringLiteral("error in the plug-in's colour handler"));
  }
}

namespace {
// Stays null until PluginHost is first called, so that a state reset does not create a host merely
// to clear it.
TPluginHost* ProgramHost = nullptr;
void ResetPluginHost() {
  if (ProgramHost) {
    ProgramHost->Clear();
    ProgramHost->Environment() = TPluginEnvironment{};
  }
}
// Initialised for its side effect: it registers the reset function.
const bool Registered = RegisterStateReset(&ResetPluginHost);
}  // namespace

TPluginHost& PluginHost() {
  static TPluginHost Host;
  ProgramHost = &Host;
  (void)Registered;
  return Host;
}

TPluginHost* RunningPluginHost() { return Running; }

// --- Availability.

// The table of formats names the interface's format flags by these bits.
static_assert(pfJpeg == GW_FLAG_JPEG && pfGif == GW_FLAG_GIF && pfPng == GW_FLAG_PNG && pfBmp == GW_FLAG_BMP &&
              pfTiff == GW_FLAG_TIFF && pfGws == GW_FLAG_GWS);

// Tells whether a plug-in of this kind and these flags can be used with the facts given. The needs
// of the kind come first, then the conditions in Flags, and the first one that is not met refuses
// it.
bool PluginAvailable(int Kind, int Flags, const TPluginFacts& F) {
  if ((Kind == 0 || Kind == 1 || Kind == 3) && !F.Image) return false;
  if (Kind == 1 && !(F.BackgroundUsable && F.Layers == 1)) return false;
  if (Kind == 0 && !(F.TrueColour && F.CurrentLayerUsable)) return false;
  // Only kinds 2 and 4 and unknown ones get here without an image, and the other flags are then
  // not looked at: 0x40 refuses, 0x80 alone does not.
  if (!F.Image) return !(Flags & GW_FLAG_NEEDS_IMAGE);
  auto Fails = [Flags](int Bit, bool Holds) { return (Flags & Bit) && !Holds; };
  if (Fails(GW_FLAG_TWO_DOCUMENTS, F.Documents >= 2)) return false;
  // Opposite conditions are tested in pairs, here and below, and the first flag of a pair wins.
  // With both colour bits set (0x3), only true colour is asked for.
  if (Flags & GW_FLAG_TRUE_COLOR) {
    if (!F.TrueColour) return false;
  } else if (Fails(GW_FLAG_PALETTED, !F.TrueColour)) {
    return false;
  }
  if (Flags & GW_FLAG_TRANSPARENT) {
    if (!F.BackgroundTransparent) return false;
  } else if (Fails(GW_FLAG_NOT_TRANSPARENT, !F.BackgroundTransparent)) {
    return false;
  }
  if (Flags & GW_FLAG_SELECTION) {
    if (!F.Selection) return false;
  } else if (Fails(GW_FLAG_NO_SELECTION, !F.Selection)) {
    return false;
  }
  if (Flags & GW_FLAG_LAYERS) {
    if (F.Layers <= 1) return false;
  } else if (Fails(GW_FLAG_ONE_LAYER, F.Layers == 1)) {
    return false;
  }
  if (Flags & GW_FLAG_ALPHA) {
    if (!F.BackgroundAlpha) return false;
  } else if (Fails(GW_FLAG_NO_ALPHA, !F.BackgroundAlpha)) {
    return false;
  }
  // A format flag holds when the file's extension is one of a format that answers it.
  int FormatFlags = 0, FileFlags = 0;
  for (const TFileFormat& Format : FileFormats()) {
    FormatFlags |= Format.PluginFlag;
    if (HasFormatExtension(Format, F.FileName)) FileFlags |= Format.PluginFlag;
  }
  // FormatFlags keeps the bits that are no format out of this test. With Flags 0x40040 and a file
  // that answers only 0x10000, the PNG bit 0x40000 is left over and the plug-in is refused.
  if (Flags & FormatFlags & ~FileFlags) return false;
  if (Fails(GW_FLAG_METADATA, F.Metadata)) return false;
  return true;
}

// With no active document, or one without an image or layers, only the document count is filled in
// and the other facts keep their defaults.
TPluginFacts ActivePluginFacts(const TWorkspace& Workspace) {
  TPluginFacts F;
  F.Documents = Workspace.Count();
  const TDocument* D = Workspace.Active();
  TMyImageLayered* Img = D ? D->Image() : nullptr;
  if (!Img || Img->Layers()->Count() == 0) return F;
  F.Image = true;
  F.TrueColour = D->TrueColor();
  const TBitmap* Fond = D->Background();
  F.BackgroundTransparent = Fond && Fond->Transparent;
  F.Selection = D->Selection.Visible;
  F.Layers = Img->Layers()->Count();
  F.BackgroundAlpha = D->RGBA(false);
  // Item 0 is taken as the background; it counts as usable when visible and not locked.
  if (const TLayerItem* B = Img->Layers()->GetItem(0)) F.BackgroundUsable = B->Visible && !B->Locked;
  // A filter needs a current layer that is a bitmap, visible and unlocked; with no current layer
  // the fact keeps its default.
  if (const TLayerItem* L = Img->CurrentLayer())
    F.CurrentLayerUsable = L->LayerType == TLayerType::ltBitmap && L->Visible && !L->Locked;
  F.FileName = D->FileName();
  F.Metadata = MetadataNotEmpty(Img->Metadata);
  return F;
}

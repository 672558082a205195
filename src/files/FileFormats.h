// The one table of the image file formats the program knows: each row names a format, its
// extensions and first bytes, its reader and writer, what it keeps of a picture, and where
// it is offered. The load and save dispatch (files/BmpOE2.h), the tests of a file name's
// type and the open and save dialogs' filters (files/BmpExtOE.h), the batch's output kinds
// (batch/BatchRun.h) and the plug-ins' format flags all walk it. A format added at run
// time (RegisterFileFormat) is read, written and offered as a built-in one is.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "files/BmpOE2.h"

class TBitmap;
class TMyImageLayered;

// What a format's files keep of a picture.
enum TFormatCapability : unsigned {
  fcLayers = 1u << 0,            // every layer (written from the document)
  fcTransparentColor = 1u << 1,  // a transparent key colour
  fcAlpha = 1u << 2,             // an alpha channel
  fcAlphaViaFreeImage = 1u << 3, // an alpha channel, while FreeImage writes it
  fcAlphaAsKey = 1u << 4,        // an alpha channel, turned into a transparent key colour
  fcFewColors = 1u << 5,         // a picture reduced to a few colours (no lossy true colour)
  // A flat picture of at most 256 colours is written with the document's count of them.
  fcKeepsColorCount = 1u << 7,
  // A flat picture of at most 256 colours is written with 256 of them.
  fcPalette256 = 1u << 8,
  // More than one picture (an animation's frames), each read as a layer.
  fcFrames = 1u << 10,
};

// The bits of the plug-in interface's flags (GW_FLAG_JPEG ... of plugins/GwPlugin.h;
// plugins/PluginHost.cpp checks they are equal) by which a plug-in asks that the active
// file be of a format.
inline constexpr int pfJpeg = 0x10000, pfGif = 0x20000, pfPng = 0x40000, pfBmp = 0x80000, pfTiff = 0x100000,
                     pfGws = 0x200000;

// What a reader is handed: the record of facts it fills (size, depth, resolution,
// comment, tags) and whether the listeners are told (not for a thumbnail read on another
// thread).
struct TFormatRead {
  TOptionsOE& O;
  bool Tell = true;
  // Tells the listeners when this read tells them; false when one refused the file.
  bool Hook(const TFileGraphic& Graphic, const QString& FileName, uint8_t Code) const;
};

// A reader fills Bitmap from FileName; a writer writes Bitmap to FileName. Each returns the
// dispatch's code (oeDone, oeRefused, oeFailed); an exception is a failure. A reader tells
// the listeners feBeforeLoad and feAfterLoad (TFormatRead::Hook); a writer tells
// feBeforeSave with the bitmap before it reads it (a listener prepares the picture in it)
// and feAfterSave (TellFileListeners). PlainReader and PlainWriter do this for a format
// whose codec is a pair of plain functions.
using TFormatReader = std::function<int(const QString& FileName, TBitmap* Bitmap, TFormatRead& Read)>;
using TFormatWriter = std::function<int(const QString& FileName, TBitmap* Bitmap)>;
// Reads the whole of a file whose reader gave its first picture into Image: every layer
// (a format with layers), or one layer per picture (a format with frames). Raises an
// exception on a damaged file.
using TFormatLayersReader = std::function<void(const QString& FileName, TMyImageLayered* Image)>;
// Writes one layer alone, its pixels and, when Mask is given, its alpha mask (Layer >
// Export; files/LayerWriters.h). Raises on a failure.
using TFormatLayerWriter = std::function<void(const TBitmap* Bitmap, const TBitmap* Mask, const QString& FileName)>;

// The control a save option is chosen with on its format's page of the save options
// dialog, and the value it gives.
enum class TSaveControl {
  Check,   // a check box: 1 checked, else 0
  Radio,   // a radio button, one of the page's: 1 chosen, else 0
  Slider,  // a slider from Min to Max, its value read out above it and Items under its ends: its position
  Group,   // a framed group of the radio buttons Items in Columns: the place of the chosen one
  List,    // a drop-down list of the methods Methods gives for the picture saved: the chosen one's value
};

// Where a control stands when its page is shown.
enum class TSaveOptionStart {
  Form,            // as the page was made (Default), then as last chosen (stored)
  Program,         // the program's value (Current), then as last chosen
  ProgramAlways,   // the program's value (Current), whatever was chosen last
};

// One save option of a format. The control is named Name; the dialogs settings file keeps
// its last value under that name.
struct TSaveOption {
  QString Name;
  TSaveControl Control = TSaveControl::Check;
  QString Caption;  // a check box's, a radio button's or a group's
  // The name of the caption's text in the store, and of each item's (null: as designed).
  const char* CaptionId = nullptr;
  std::vector<const char*> ItemIds;
  // The value written when nothing is asked (the default-options preference, the batch),
  // and the control's first state.
  int Default = 0;
  QStringList Items;
  int Min = 0, Max = 100;
  // A list's methods (caption, value) for the pixel format of the picture saved; the first
  // is chosen when the page is shown.
  std::function<std::vector<std::pair<QString, int>>(int PixelFormat)> Methods;
  // A check box of the page that enables this control while checked.
  QString EnabledBy;
  // Its top on the page, and its height (0: the control's own); a group's columns.
  int Top = 8, Height = 0, Columns = 1;
  TSaveOptionStart Start = TSaveOptionStart::Form;
  std::function<int()> Current;
  // Offered only while the keep-metadata preference is on and the picture has metadata;
  // made checked as that preference; unchecked or not offered it gives 0.
  bool OnlyWithMetadata = false;
};

// The values a format's writer takes: one per option, by name.
struct TSaveOptionValues {
  std::map<QString, int> Values;
  // The pixel format of the flat picture saved (TPixelFormat).
  int SavedPixelFormat = 0;
  int operator[](const QString& Name) const;
};

// A format's save options: its page of the dialog, and how its writer takes the values.
struct TFormatSaveOptions {
  // The page of the save options dialog (TSaveOpPage for the built-in ones), -1 for none:
  // then nothing is asked and the writer takes the defaults.
  int Page = -1;
  QString Title;     // the dialog's caption on this page
  QString PageName;  // the page's name
  int Width = 290;
  std::vector<TSaveOption> Options;
  // The option the batch's quality sets, empty for none (the batch offers no quality).
  QString Quality;
  // Sets the values on the object that writes the file, or the program's switches the
  // writer reads; called before each write (with the defaults when nothing is asked).
  std::function<void(const TFileGraphic& Graphic, const TSaveOptionValues& Values)> Apply;
  // A preview of the written picture: replaces Shown with the picture as the file written
  // with Values decodes, and returns the file's size in bytes.
  std::function<qint64(TBitmap& Shown, const TSaveOptionValues& Values)> Preview;

  TSaveOptionValues Defaults(int SavedPixelFormat) const;
  const TSaveOption* Option(const QString& Name) const;
};

struct TFileFormat {
  // Its name ("GIF"): the one other code finds it by, and its description when it has
  // none of its own.
  QString Name;
  // The description in the dialogs and the batch's list ("Bitmap"; a function for a
  // language text); empty: Name.
  std::function<QString()> Description;
  // Lower case, no dot; the first is the one a file written in the format gets.
  QStringList Extensions;
  // The first bytes of its files (any one of them). A format with signatures is read by
  // content when its name says another such format (a PNG named .jpg reads as a PNG);
  // one without is read by its name alone.
  std::vector<QByteArray> Signatures;
  // Empty: read (or written) through FreeImage when it is bound, else not at all.
  TFormatReader Read;
  TFormatWriter Write;
  // For a format with layers (fcLayers) or frames (fcFrames): a document is read whole
  // with it, always with layers, with frames when the file holds several (TOptionsOE's
  // XFrames).
  TFormatLayersReader ReadLayers;
  // The writer serves only while FreeImage is not bound (FreeImage writes it otherwise).
  bool WriteViaFreeImageFirst = false;
  unsigned Capabilities = 0;
  // FreeImage's number of the format (FreeImageLib.h), -1 for none: while FreeImage is
  // bound, FreeImage's description and masks are the format's dialog entry, and the open
  // dialog lists it among FreeImage's formats.
  int FreeImageType = -1;
  // Offered only while FreeImage is bound (it reads and writes it).
  bool NeedsFreeImage = false;
  // Where it is offered: its own entry in the open dialog, its masks in the open dialog's
  // "all images", an entry in the save dialog.
  bool InOpenFilter = false;
  bool InAllImages = false;
  bool InSaveFilter = false;
  // Its place in the batch's list of output kinds and in the preferences' list of default
  // save formats (each stored by place), -1 when not offered there.
  int BatchPlace = -1;
  int DefaultSavePlace = -1;
  // The layer's writer and its place in Layer > Export's list, -1 when not offered there.
  TFormatLayerWriter WriteLayer;
  int LayerExportPlace = -1;
  // The plug-in flag (pfJpeg ...) the format answers, 0 for none.
  int PluginFlag = 0;
  // The MIME types of its files ("image/png"), for which the desktop offers the program;
  // none for the program's own kinds, which the desktop knows from their own entries.
  QStringList MimeTypes;
  // What is asked before a write and what the writer takes.
  TFormatSaveOptions SaveOptions;

  QString DescriptionText() const { return Description ? Description() : Name; }
  bool Has(unsigned Capability) const { return (Capabilities & Capability) != 0; }
  // A compression quality the batch's slider sets.
  bool HasQuality() const { return !SaveOptions.Quality.isEmpty(); }
  // True while it may be offered (FreeImage bound when it needs it).
  bool Available() const;
  // "Description|*.ext;*.ext": FreeImage's entry while FreeImage is bound and knows it.
  QString FilterEntry() const;
};

// Every format, the built-in ones first (in the order of the dialogs' lists), then those
// registered, in the order they were.
const std::vector<TFileFormat>& FileFormats();
// The first format whose extensions, or the masks of its dialog entry, hold FileName's
// extension (case aside); nullptr for none.
const TFileFormat* FormatOfFile(const QString& FileName);
const TFileFormat* FindFileFormat(const QString& Name);
// True when FileName's extension is one of Format's own (not FreeImage's masks).
bool HasFormatExtension(const TFileFormat& Format, const QString& FileName);

// Adds Format after the others until the returned scope goes; the dialogs' lists are
// made again. Only while no file is being read or written (no batch running).
class TFileFormatScope {
 public:
  TFileFormatScope() = default;
  explicit TFileFormatScope(QString Name) : FName(std::move(Name)) {}
  TFileFormatScope(TFileFormatScope&& Other) noexcept : FName(std::move(Other.FName)) { Other.FName.clear(); }
  TFileFormatScope& operator=(TFileFormatScope&&) = delete;
  TFileFormatScope(const TFileFormatScope&) = delete;
  TFileFormatScope& operator=(const TFileFormatScope&) = delete;
  ~TFileFormatScope();

 private:
  QString FName;
};
[[nodiscard]] TFileFormatScope RegisterFileFormat(TFileFormat Format);

// The batch's output kinds: the formats with a batch place, in that order, whether
// available or not (the batch stores a kind by its place).
std::vector<const TFileFormat*> BatchOutputFormats();
// The preferences' default save formats, likewise.
std::vector<const TFileFormat*> DefaultSaveFormats();
// The layer export's formats: those with a layer writer and a place, in that order.
std::vector<const TFileFormat*> LayerExportFormats();

// A reader over a plain decoder (which throws on a damaged file) and a writer over a plain
// encoder: the listeners are told around them.
TFormatReader PlainReader(std::function<void(const QString& FileName, TBitmap& Bitmap)> Load);
TFormatWriter PlainWriter(std::function<void(const QString& FileName, const TBitmap& Bitmap)> Save);

// The first format that keeps layers, the one a document of several layers is saved as
// by default.
const TFileFormat* LayeredFileFormat();
// Sets the default values of FileName's format on Graphic, with Quality (>= 0) for its
// quality, as the batch writes.
void ApplyDefaultSaveOptions(const TFileGraphic& Graphic, const QString& FileName, int SavedPixelFormat, int Quality = -1);

// The built-in rows (files/BmpOE2.cpp, beside their readers and writers).
std::vector<TFileFormat> BuiltInFileFormats();

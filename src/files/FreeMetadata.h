// Routines on an image's metadata (TMetadata) beyond its comment: lookups, the tags that
// describe size, resolution and date, the default Exif set of a new image, the raw Exif
// block built from tags and patched in place, which file formats read and write which
// group, and a group as text lines.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

#include "document/MetadataTags.h"

// Tag numbers.
enum : uint16_t {
  tagMake = 271,
  tagModel = 272,
  tagOrientation = 274,
  tagXResolution = 282,
  tagYResolution = 283,
  tagResolutionUnit = 296,
  tagSoftware = 305,
  tagDateTime = 306,
  tagExifPointer = 34665,
  tagExifVersion = 36864,
  tagPixelXDimension = 40962,
  tagPixelYDimension = 40963
};

// The software text of new images, set at start-up (they name no camera).
extern QString ExifSoftware;
// The clock of the "DateTime" values; tests fix it.
extern std::function<QDateTime()> ExifClock;
void ResetExifClock();

// The name of a tag number in the table above, empty for others.
QByteArray ExifTagName(int Model, uint16_t Id);
// "yyyy:mm:dd hh:mm:ss" of the clock with its zero byte (20 bytes).
TFreeTagData ExifDateTimeNow();

bool HasExif(const TMetadata& M);
bool HasIptc(const TMetadata& M);
// The run of tags of the model starting at its first tag; false when none.
bool ModelRange(const TMetadata& M, int Model, int& First, int& Last);
int FindTag(const TMetadata& M, int Model, uint16_t Id);

// Each appends one tag and returns its index; a null Key takes the tag number's name.
int AddAsciiTag(TMetadata& M, int Model, const char* Key, uint16_t Id, const QString& Text);
int AddShortTag(TMetadata& M, int Model, const char* Key, uint16_t Id, uint16_t Value);
int AddLongTag(TMetadata& M, int Model, const char* Key, uint16_t Id, uint32_t Value);
int AddRationalTag(TMetadata& M, int Model, const char* Key, uint16_t Id, double Value);
int AddUndefinedTag(TMetadata& M, int Model, const char* Key, uint16_t Id, const TFreeTagData& Bytes);

// A float as a rational: (rounded, 1) when within 1/100 of its rounded value, else
// (Round(value x 100), 100).
void FloatToRational(double Value, uint32_t& Numerator, uint32_t& Denominator);

void AddExifMainTags(TMetadata& M, double XRes, double YRes);
void AddExifSubTags(TMetadata& M, int Width, int Height);
void AddDefaultExif(TMetadata& M, int Width, int Height, double XRes, double YRes);

// The two resolutions in dots per inch (0 when absent); centimetres are converted.
void GetExifResolution(const TMetadata& M, double& X, double& Y);
// Refreshes the date, size and resolution of the existing tags of one model; the raw
// block (model 11) is patched in place. Missing tags are not added.
void UpdateExifMetadata(TMetadata& M, int Model, int Width, int Height, double XRes, double YRes);

// Bytes of one value of a type (0 for unknown types).
int TagTypeSize(int Format);
// The tag can be handed to the library: its data holds exactly Count (at least one)
// values of a known type, and its rationals have a denominator other than 0 and halves
// the library's signed arithmetic takes.
bool TagFitsData(const TFreeTag& Tag);
// A tag of the library holding T, or nil when T does not fit or the library refuses a
// value; the caller deletes it. Needs FreeImage bound.
struct FITAG;
FITAG* MakeLibraryTag(const TFreeTag& T);

bool CanReadMetadata(int Format, int Model);
bool CanWriteMetadata(int Format, int Model);

// The raw Exif block built from fresh main and sub lists, appended as a model-11 tag
// "ExifRaw"; returns its index.
int BuildExifRaw(TMetadata& M, bool BigEndian, int Width, int Height, double XRes, double YRes);
// The block itself.
TFreeTagData MakeExifRawBlock(bool BigEndian, int Width, int Height, double XRes, double YRes);
// Patches a raw block in place without changing its length. Entries and directories
// that point outside the block are skipped; false when the block has no readable header.
bool PatchExifRaw(TFreeTagData& Block, int Width, int Height, double XRes, double YRes);

// "Key=text" lines of a model's tags in the library's text form. Tags come from files,
// so the library formats them in the program's decoding helper (TagLinesFormatter,
// installed at start); false when Lines is nil, the model is absent, FreeImage is not
// bound, no formatter is installed or the helper failed.
bool MetadataToStrings(const TMetadata& M, int Model, QStringList* Lines, bool IncludeEmpty);
extern std::function<bool(const TMetadata& M, int Model, QStringList& Lines, bool IncludeEmpty)> TagLinesFormatter;
// The same lines made by the library in this process: the decoding helper's own part.
bool FormatTagLines(const TMetadata& M, int Model, QStringList* Lines, bool IncludeEmpty);

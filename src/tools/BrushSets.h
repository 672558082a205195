// The brushes of the paint brush's brush-set page and the nozzle images of the nozzle
// tool: the two lists the palette keeps, how brush-set files (one row of square cells,
// black paints and white does not) and nozzle images (32-bit PNG strips of square cells)
// are read and checked, how a stroke gets its tip, and the footprint of the current tool
// that the outline cursor draws.
//
// Both files come from outside the program: their header is read and the sizes checked
// before any pixel is allocated, and a file that does not read or breaks the size rules
// changes nothing. The lists know nothing of windows; the palette draws them.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "platform/Graphics.h"

// Limits of the two lists and of the files.
constexpr int MaxBrushCount = 40;
constexpr int MaxNozzleCount = 200;
constexpr int MinBrushCell = 3;
constexpr int MaxBrushCell = 400;
constexpr int MaxStripWidth = 2400;

// One brush of the set: the brush at full size read as a shape (24-bit grey, 0 paints
// fully, 255 not at all) and its picture fitted into the list's item.
struct TBmpListItem {
  TBitmap Mask;
  TBitmap Preview;
  QString Text;  // the smaller side of the cropped brush, in decimal
};

// One nozzle: the first cell over white fitted into the item, the file and the cell side.
struct TNozzleListItem {
  TBitmap Preview;
  QString FileName;
  int CellSize = 0;
  QString Text;
};

// The width and height a PNG file's header announces; false when Data is no PNG header.
bool PeekPngSize(const QByteArray& Data, int& Width, int& Height);

// Whether a strip of that size may be split into brushes (the height is a cell side
// within the limits, the width at most MaxStripWidth and a multiple of the height).
bool BrushStripSizeValid(int Width, int Height);
bool NozzleStripSizeValid(int Width, int Height);

class TBrushList {
 public:
  // Item height of the list control; previews fit into it less 4 pixels.
  int ItemHeight = 33;
  // The selected brush, -1 for none.
  int ItemIndex = -1;
  // Name of the brush set in use, without folder and extension.
  QString CurrentFileBrush;

  int Count() const { return static_cast<int>(FItems.size()); }
  const TBmpListItem* Item(int Index) const;
  TBmpListItem* Selected();
  const TBmpListItem* Selected() const;

  void Clear();
  // Adds one brush from a 24-bit bitmap (cropped to its non-white content); false when
  // refused: the list is full, a side is outside 3..400, or nothing but white remains.
  // The bitmap is changed but stays the caller's.
  bool AddBrushImage(TBitmap* Bitmap);
  // Splits a strip of square cells into brushes; the number of brushes added.
  int AddBrushStrip(const TBitmap* Bitmap);
  // The six brushes drawn into the program; the first becomes selected.
  void LoadBuiltinBrushes();
  // Reads a brush-set file's bytes and adds its brushes. On failure (no PNG, sizes
  // outside the rules, damaged data, no brush in it) the list is unchanged and Error
  // holds the reason.
  bool AddBrushData(const QByteArray& Data, QString* Error = nullptr);
  bool LoadBrushFile(const QString& FileName, QString* Error = nullptr);
  // The set Name + ".png" of Folder. With Clear the list is replaced only when the file
  // gives at least one brush: a missing or damaged set keeps the brushes in use. The
  // first brush is selected and the set becomes current.
  bool LoadBrushSet(const QString& Folder, const QString& Name, bool Clear, QString* Error = nullptr);
  // The list for a set name (empty: none), falling back to "Default" and then to the
  // built-in brushes: never empty afterwards.
  void ResetBrushList(const QString& Folder, const QString& Name);
  // The names of the sets of Folder offered in the brush-set menu: the "*.png" files,
  // sorted, without the "default" set.
  static QStringList BrushSetNames(const QString& Folder);

  // Mirrors the selected brush and its picture in place.
  void FlipSelected(bool Horizontal);

 private:
  std::vector<std::unique_ptr<TBmpListItem>> FItems;
};

class TNozzleList {
 public:
  int ItemHeight = 33;
  int ItemIndex = -1;

  int Count() const { return static_cast<int>(FItems.size()); }
  const TNozzleListItem* Item(int Index) const;
  const TNozzleListItem* Selected() const;

  void Clear();
  // Adds a 32-bit strip of square cells; false when refused.
  bool AddNozzle(const TBitmap* Bitmap, const QString& FileName);
  bool LoadNozzleFile(const QString& FileName, QString* Error = nullptr);
  // Every "*.png" of the folder in sorted order; the first item is selected.
  void LoadNozzleFolder(const QString& Folder);

 private:
  std::vector<std::unique_ptr<TNozzleListItem>> FItems;
};

// Reads a nozzle file (32-bit PNG strip) into Bitmap after checking its header; false
// with the reason in Error when it is refused, Bitmap then unchanged.
bool ReadNozzleImage(const QByteArray& Data, TBitmap* Bitmap, QString* Error = nullptr);

// The pressure of a pressure track bar position (1 to 10) in percent.
int PressurePercent(int Position);
// Spacing of dabs for a size and a "Pas" position 0..10: Round((2 size + 1) position / 10),
// halves to even.
int StrokeSpacing(int Size, int Position);
// Rounding to nearest with halves to even.
int RoundEven(double Value);

// What the set brush gives a stroke.
struct TSetBrushTip {
  int Pressure = 100;
  int Step = 0;
  int Fade = 0;
};
// Makes Tip the selected brush (24-bit grey) scaled by Scale percent and computes the
// stroke's pressure, spacing and fade; false without a selected brush.
bool PrepareSetBrushTip(const TBrushList& List, TBitmap* Tip, int Scale, int PressurePos, int StepPos,
                        bool Eraser, bool Mode3D, bool FadeOn, TSetBrushTip& Out);

// What the nozzle image gives a stroke: with a = Round((cell side - 1) x scale / 100),
// the dab radius a div 2 and the spacing Round(a x "Pas" / 10), 3 when that is 0.
struct TNozzleTip {
  int Radius = 0;
  int Step = 3;
};
// Reads the selected nozzle's file into Bitmap (32 bits, cells side by side) and computes
// the stroke's radius and spacing for Scale percent and the "Pas" position StepPos;
// false, Bitmap empty, without a selected nozzle or when its file no longer reads.
bool PrepareNozzle(const TNozzleList& List, TBitmap* Bitmap, int Scale, int StepPos, TNozzleTip& Out);

// The picture of image Index (0..17) of the brush image list: a black shape on white that
// fits 21 x 21 pixels.
void BrushPicture(int Index, TBitmap* Bitmap);

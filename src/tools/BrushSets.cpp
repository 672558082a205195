/*
 * Turns PNG files and drawn shapes into the brushes and nozzles a stroke paints with. File data
 * passes a header check, then a size check, then decoding, and the decoded bitmap must match the
 * header before a list takes it. Brush strips are cut into cropped masks that stay in memory,
 * while a nozzle entry keeps just a preview and its file name, so PrepareNozzle reads the file
 * again. Both Prepare functions work from the list's ItemIndex, so a list must be filled and have
 * a selection first.
 */
#include "tools/BrushSets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

#include "controls/FilesFind.h"
#include "pixel/BmpData24.h"
#include "pixel/Filtres24.h"
#include "pixel/ImgUtils.h"
#include "pixel/ImgUtils24.h"
#include "pixel/IntGeometry.h"
#include "platform/PngImage.h"
#include "tools/FiltresOutils24.h"

namespace {

// PNG stores its numbers with the highest byte first: the bytes 00 00 01 90 give 400.
uint32_t BE32(const uint8_t* P) {
  return (uint32_t(P[0]) << 24) | (uint32_t(P[1]) << 16) | (uint32_t(P[2]) << 8) | uint32_t(P[3]);
}

// Callers that do not want the reason pass nullptr, as PrepareNozzle does.
void SetError(QString* Error, const QString& Text) {
  if (Error) *Error = Text;
}

// A white 24-bit bitmap of that size.
void WhiteBitmap(TBitmap* B, int W, int H) {
  B->SetPixelFormat(TPixelFormat::pf24bit);
  B->SetSize(W, H);
  for (int y = 0; y < H; ++y) std::fill_n(B->ScanLine(y), W * 3, uint8_t(255));
}

// The preview size of a W x H picture for an item of that height.
void PreviewSize(int ItemHeight, int W, int H, int& PW, int& PH) {
  // An item height of 33 gives a box of 29 pixels; the lower bound of 2 keeps the box usable for
  // tiny items.
  const int Box = std::max(2, ItemHeight - 4);
  PW = W;
  PH = H;
  FitSizeInto(PW, PH, Box, Box);
  PW = std::max(2, PW);
  PH = std::max(2, PH);
  // The minimum of 2 can exceed a picture one pixel wide or high. Such a picture keeps its own
  // size, so a preview is not enlarged.
  if (PW > W || PH > H) {
    PW = W;
    PH = H;
  }
}

// Decodes a PNG whose header was checked into a bitmap: 32 bits with its alpha channel
// when KeepAlpha and the file has one, else 24 bits with the transparent parts over white.
bool DecodePng(const QByteArray& Data, TBitmap* Out, bool KeepAlpha, QString* Error) {
  // The PNG reader reports bad data by throwing; the catch below turns that into a false result
  // with a reason, so callers need no handler of their own.
  try {
    TPngImage Png;
    Png.LoadFromMemory(reinterpret_cast<const uint8_t*>(Data.constData()), static_cast<size_t>(Data.size()));
    const TBitmap& B = Png.Bitmap();
    if (Png.HasAlphaChannel() && B.PixelFormat() == TPixelFormat::pf32bit) {
      if (KeepAlpha) {
        Out->Assign(&B);
        return true;
      }
      // Brush sets are black on white: what the file leaves transparent does not paint.
      Out->SetPixelFormat(TPixelFormat::pf24bit);
      Out->SetSize(B.Width(), B.Height());
      for (int y = 0; y < B.Height(); ++y) {
        const uint8_t* S = B.ScanLine(y);
        uint8_t* D = Out->ScanLine(y);
        for (int x = 0; x < B.Width(); ++x, S += 4, D += 3) {
          const int A = S[3];
          // Blends the colour over white, with 127 added so that the division rounds to nearest.
          // Black at alpha 128 gives (0 + 255 * 127 + 127) / 255 = 127, and alpha 0 gives 255,
          // which paints nothing.
          for (int c = 0; c < 3; ++c) D[c] = static_cast<uint8_t>((S[c] * A + 255 * (255 - A) + 127) / 255);
        }
      }
      return true;
    }
    // Only images without a usable alpha channel get here. A nozzle cannot do without one, while a
    // brush is simply converted to 24 bits below.
    if (KeepAlpha) {
      SetError(Error, QStringLiteral("The image has no transparency channel."));
      return false;
    }
    TBitmap Plain;
    Png.AssignTo(Plain);
    Plain.SetPixelFormat(TPixelFormat::pf24bit);
    Out->Assign(&Plain);
    Out->SetPixelFormat(TPixelFormat::pf24bit);
    return !Out->Empty();
  } catch (const std::exception&) {
    SetError(Error, QStringLiteral("The file is damaged or is not a PNG image."));
    return false;
  }
}

bool ReadFileBytes(const QString& FileName, QByteArray& Data, QString* Error) {
  QFile F(FileName);
  // A brush strip of 2400 x 400 pixels never needs more than this; anything larger is
  // refused before it is read.
  constexpr qint64 MaxFileSize = 64 * 1024 * 1024;
  if (!F.open(QIODevice::ReadOnly)) {
    SetError(Error, QStringLiteral("The file cannot be read."));
    return false;
  }
  // The size is tested before readAll, which would otherwise load the whole file into memory.
  if (F.size() > MaxFileSize) {
    SetError(Error, QStringLiteral("The file is too large."));
    return false;
  }
  Data = F.readAll();
  return true;
}

}  // namespace

bool PeekPngSize(const QByteArray& Data, int& Width, int& Height) {
  static const uint8_t Sig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  // 24 bytes reach exactly to the end of the height: 8 of signature, 4 of chunk length, 4 of chunk
  // type, 4 of width and 4 of height.
  if (Data.size() < 24) return false;
  const auto* P = reinterpret_cast<const uint8_t*>(Data.constData());
  if (!std::equal(Sig, Sig + 8, P)) return false;
  if (std::string_view(reinterpret_cast<const char*>(P + 12), 4) != "IHDR") return false;
  const uint32_t W = BE32(P + 16), H = BE32(P + 20);
  // Larger values would turn negative as int. Zero passes here and is refused by the strip size
  // rules.
  if (W > 0x7FFFFFFF || H > 0x7FFFFFFF) return false;
  Width = static_cast<int>(W);
  Height = static_cast<int>(H);
  return true;
}

bool BrushStripSizeValid(int Width, int Height) {
  // The lower limit on Height comes first, which also keeps the modulo from dividing by zero. 2400
  // x 400 passes as six cells; 50 x 20 fails because 10 columns would be left over.
  return Height >= MinBrushCell && Height <= MaxBrushCell && Width <= MaxStripWidth && Width >= Height &&
         Width % Height == 0;
}

bool NozzleStripSizeValid(int Width, int Height) { return BrushStripSizeValid(Width, Height); }

// Relies on the default floating-point rounding mode: 2.5 gives 2 and 3.5 gives 4.
int RoundEven(double Value) { return static_cast<int>(std::nearbyint(Value)); }

// The scale is a hand-set curve, fine at the low end. Position 10 is not in the table and gets
// 100, as does any position outside 1 to 9.
int PressurePercent(int Position) {
  static const int Table[9] = {3, 5, 7, 10, 15, 22, 33, 50, 70};
  return Position >= 1 && Position <= 9 ? Table[Position - 1] : 100;
}

// Size 10 at position 5 gives 21 * 5 / 10 = 10.5, rounded to 10. Position 0 gives 0.
int StrokeSpacing(int Size, int Position) { return RoundEven((2.0 * Size + 1) * Position / 10.0); }

// --- Brushes.

const TBmpListItem* TBrushList::Item(int Index) const {
  return Index >= 0 && Index < Count() ? FItems[static_cast<size_t>(Index)].get() : nullptr;
}
// ItemIndex is a public field that can be set to anything, so its range is checked on each access.
TBmpListItem* TBrushList::Selected() {
  return ItemIndex >= 0 && ItemIndex < Count() ? FItems[static_cast<size_t>(ItemIndex)].get() : nullptr;
}
const TBmpListItem* TBrushList::Selected() const { return Item(ItemIndex); }

void TBrushList::Clear() {
  FItems.clear();
  ItemIndex = -1;
}

// Converts to 24 bits, whitens near-white pixels, crops, then stores the mask and a reduced
// preview. The order matters: pixels left slightly off white would count as content and widen the
// crop.
bool TBrushList::AddBrushImage(TBitmap* Bitmap) {
  if (!Bitmap || Count() >= MaxBrushCount) return false;
  const int W = Bitmap->Width(), H = Bitmap->Height();
  // The limits apply to the bitmap as given, before cropping, so a stored mask may be smaller than
  // MinBrushCell.
  if (std::min(W, H) < MinBrushCell || std::max(W, H) > MaxBrushCell) return false;
  Bitmap->SetPixelFormat(TPixelFormat::pf24bit);
  // Near-white counts as white.
  ReplaceColor(Bitmap, clWhite, clWhite, 7, TRect(0, 0, W, H));
  const TRect R = GetAutoCropRect(Bitmap, 0, clWhite);
  // An empty rectangle means that the cell holds nothing but white, as an unused cell of a strip
  // does.
  if (R.IsEmpty()) return false;
  if (R != TRect(0, 0, W, H)) CropBitmap(Bitmap, R);
  auto Item = std::make_unique<TBmpListItem>();
  Item->Mask.Assign(Bitmap);
  int PW, PH;
  PreviewSize(ItemHeight, Bitmap->Width(), Bitmap->Height(), PW, PH);
  Item->Preview.Assign(Bitmap);
  if (PW < Bitmap->Width()) ResizeBitmap24(PW, PH, static_cast<uint8_t>(TStretchMode::smBicubic), &Item->Preview);
  Item->Text = QString::number(std::min(Bitmap->Width(), Bitmap->Height()));
  FItems.push_back(std::move(Item));
  return true;
}

int TBrushList::AddBrushStrip(const TBitmap* Bitmap) {
  // A full list adds nothing. If it fills up partway through a strip, AddBrushImage refuses the
  // remaining cells and the count covers those that fitted.
  if (!Bitmap || Count() > MaxBrushCount - 1) return 0;
  const int W = Bitmap->Width(), H = Bitmap->Height();
  if (!BrushStripSizeValid(W, H)) return 0;
  int Added = 0;
  // The width is a multiple of the height here, so less than two heights means a single cell.
  // AddBrushImage changes its bitmap, hence the copy of the caller's.
  if (W < 2 * H) {
    TBitmap Copy;
    Copy.Assign(Bitmap);
    Copy.SetPixelFormat(TPixelFormat::pf24bit);
    return AddBrushImage(&Copy) ? 1 : 0;
  }
  for (int x = 0; x + H <= W; x += H) {
    TBitmap Cell(H, H, TPixelFormat::pf24bit);
    // The offset of -x brings the cell's left edge to column 0: with cells of 20 pixels, the third
    // is copied at -40.
    CopyBitmap24At(Bitmap, &Cell, -x, 0);
    if (AddBrushImage(&Cell)) ++Added;
  }
  return Added;
}

// Runs the cheap checks first, so the pixels are decoded only once the header has passed the size
// rules.
bool TBrushList::AddBrushData(const QByteArray& Data, QString* Error) {
  if (Count() >= MaxBrushCount) {
    SetError(Error, QStringLiteral("The brush list is full."));
    return false;
  }
  int W = 0, H = 0;
  if (!PeekPngSize(Data, W, H)) {
    SetError(Error, QStringLiteral("The file is not a PNG image."));
    return false;
  }
  if (!BrushStripSizeValid(W, H)) {
    SetError(Error, QStringLiteral("The brushes must be one row of square cells of 3 to 400 pixels, "
                                   "at most 2400 pixels wide (the file is %1 x %2).")
                        .arg(W)
                        .arg(H));
    return false;
  }
  TBitmap Strip;
  if (!DecodePng(Data, &Strip, false, Error)) return false;
  // The size rules were applied to the header's numbers, so the decoded picture must have those
  // same dimensions.
  if (Strip.Width() != W || Strip.Height() != H) {
    SetError(Error, QStringLiteral("The file is damaged."));
    return false;
  }
  if (AddBrushStrip(&Strip) == 0) {
    SetError(Error, QStringLiteral("The file holds no brush."));
    return false;
  }
  return true;
}

bool TBrushList::LoadBrushFile(const QString& FileName, QString* Error) {
  QByteArray Data;
  if (!ReadFileBytes(FileName, Data, Error)) return false;
  return AddBrushData(Data, Error);
}

bool TBrushList::LoadBrushSet(const QString& Folder, const QString& Name, bool Clear, QString* Error) {
  const QString FileName = QDir(Folder).filePath(Name + QStringLiteral(".png"));
  if (!QFileInfo::exists(FileName)) {
    SetError(Error, QStringLiteral("The brush set \"%1\" does not exist.").arg(Name));
    return false;
  }
  if (Clear) {
    // Read into a list of its own: a damaged set leaves the brushes in use.
    TBrushList Fresh;
    // Previews are made while loading, so the temporary list needs the same item height as this
    // one.
    Fresh.ItemHeight = ItemHeight;
    if (!Fresh.LoadBrushFile(FileName, Error)) return false;
    FItems = std::move(Fresh.FItems);
  } else if (!LoadBrushFile(FileName, Error)) {
    return false;
  }
  // Without Clear the new brushes go to the end, yet the selection still moves to the first brush
  // of the whole list.
  if (Count() > 0) ItemIndex = 0;
  CurrentFileBrush = QFileInfo(FileName).completeBaseName();
  return true;
}

// Each fallback runs only while the list is still empty, and load errors are dropped. With the
// built-in brushes CurrentFileBrush stays empty, since no file is in use.
void TBrushList::ResetBrushList(const QString& Folder, const QString& Name) {
  Clear();
  CurrentFileBrush.clear();
  if (!Name.isEmpty()) LoadBrushSet(Folder, Name, true);
  if (Count() == 0) LoadBrushSet(Folder, QStringLiteral("Default"), true);
  if (Count() == 0) LoadBuiltinBrushes();
}

QStringList TBrushList::BrushSetNames(const QString& Folder) {
  QStringList Names;
  const std::optional<QStringList> Files = FindFiles(Folder, QStringLiteral("*.png"), false);
  // A folder that cannot be searched gives an empty menu list, not an error.
  if (!Files) return Names;
  for (const QString& F : *Files) {
    const QString N = QFileInfo(F).completeBaseName();
    if (N.compare(QStringLiteral("default"), Qt::CaseInsensitive) != 0 && !Names.contains(N)) Names << N;
  }
  return Names;
}

void TBrushList::LoadBuiltinBrushes() {
  // These are picture numbers of BrushPicture. The soft disc, 15, comes first and so becomes the
  // selected brush.
  for (const int Index : {15, 8, 9, 14, 16, 17}) {
    TBitmap B;
    BrushPicture(Index, &B);
    AddBrushImage(&B);
  }
  if (Count() > 0) ItemIndex = 0;
}

// Flips the stored mask itself, so later strokes use the mirrored brush until it is flipped back
// or the list is reloaded. The preview is flipped along with it to keep the list picture in step.
void TBrushList::FlipSelected(bool Horizontal) {
  TBmpListItem* I = Selected();
  if (!I) return;
  for (TBitmap* B : {&I->Mask, &I->Preview}) {
    if (Horizontal)
      FlipBitmapHorizontal(B);
    else
      FlipBitmapVertical(B);
  }
}

bool PrepareSetBrushTip(const TBrushList& List, TBitmap* Tip, int Scale, int PressurePos, int StepPos, bool Eraser,
                        bool Mode3D, bool FadeOn, TSetBrushTip& Out) {
  const TBmpListItem* I = List.Selected();
  if (!I || !Tip) return false;
  // Scaling works on this copy, so repeated calls start from the full-size mask and lose no
  // quality.
  Tip->Assign(&I->Mask);
  Tip->SetPixelFormat(TPixelFormat::pf24bit);
  // A scale of zero or less is treated as full size. At 50 percent a 21-pixel side gives 10.5,
  // rounded to 10, and a side does not go below 1.
  if (Scale != 100 && Scale > 0) {
    const int W = std::max(1, RoundEven(Tip->Width() * Scale / 100.0));
    const int H = std::max(1, RoundEven(Tip->Height() * Scale / 100.0));
    ResizeBitmap24(W, H, static_cast<uint8_t>(TStretchMode::smBicubic), Tip);
  }
  const int W = Tip->Width(), H = Tip->Height();
  Out.Pressure = PressurePercent(PressurePos);
  Out.Fade = 0;
  // The eraser takes precedence over the 3D mode: its spacing is 12 percent of the shorter side
  // whatever StepPos says, and it has no fade. A 21 x 21 tip gives 2.52, rounded to 3.
  if (Eraser) {
    Out.Step = RoundEven(std::min(W, H) * 0.12);
  } else if (Mode3D) {
    // In this mode Fade is just an on/off flag, not a length.
    Out.Step = 0;
    Out.Fade = FadeOn ? 1 : 0;
  } else {
    Out.Step = StrokeSpacing(std::max(W, H), StepPos);
    // Uses the track bar position, not the percentage, so a higher pressure position gives a
    // smaller value. Step 9 at position 5 gives 9 * 7.77 / 5 = 13.99, rounded to 14. The inner
    // bound prevents a division by zero, the outer one keeps a requested fade from rounding to 0.
    if (FadeOn) Out.Fade = std::max(1, RoundEven(Out.Step * 7.77 / std::max(1, PressurePos)));
  }
  return true;
}

// --- Nozzles.

const TNozzleListItem* TNozzleList::Item(int Index) const {
  return Index >= 0 && Index < Count() ? FItems[static_cast<size_t>(Index)].get() : nullptr;
}
const TNozzleListItem* TNozzleList::Selected() const { return Item(ItemIndex); }

void TNozzleList::Clear() {
  FItems.clear();
  ItemIndex = -1;
}

bool TNozzleList::AddNozzle(const TBitmap* Bitmap, const QString& FileName) {
  // The strip must still have its alpha channel; a 24-bit bitmap is refused.
  if (!Bitmap || Count() >= MaxNozzleCount || Bitmap->PixelFormat() != TPixelFormat::pf32bit) return false;
  const int W = Bitmap->Width(), H = Bitmap->Height();
  if (!NozzleStripSizeValid(W, H)) return false;
  auto Item = std::make_unique<TNozzleListItem>();
  // The preview is one cell in size, not the strip: the first cell is stamped at its centre over
  // white, then reduced to the item.
  WhiteBitmap(&Item->Preview, H, H);
  NozzleDab(Bitmap, 0, &Item->Preview, nullptr, H / 2, H / 2, 100, 1.0, TRect(0, 0, H, H));
  int PW, PH;
  PreviewSize(ItemHeight, H, H, PW, PH);
  if (PW < W) ResizeBitmap24(PW, PH, static_cast<uint8_t>(TStretchMode::smBicubic), &Item->Preview);
  // The strip's pixels are not kept. The file must stay readable under this name for PrepareNozzle
  // to use the nozzle.
  Item->FileName = FileName;
  Item->CellSize = H;
  Item->Text = QString::number(H);
  FItems.push_back(std::move(Item));
  return true;
}

bool ReadNozzleImage(const QByteArray& Data, TBitmap* Bitmap, QString* Error) {
  int W = 0, H = 0;
  if (!PeekPngSize(Data, W, H)) {
    SetError(Error, QStringLiteral("The file is not a PNG image."));
    return false;
  }
  if (!NozzleStripSizeValid(W, H)) {
    SetError(Error, QStringLiteral("The nozzle image must be one row of square cells of 3 to 400 pixels, "
                                   "at most 2400 pixels wide (the file is %1 x %2).")
                        .arg(W)
                        .arg(H));
    return false;
  }
  // Decodes into a local bitmap, so the caller's is touched only after the last check has passed.
  TBitmap B;
  if (!DecodePng(Data, &B, true, Error)) return false;
  if (B.Width() != W || B.Height() != H || B.PixelFormat() != TPixelFormat::pf32bit) {
    SetError(Error, QStringLiteral("The file is damaged."));
    return false;
  }
  Bitmap->Assign(&B);
  return true;
}

bool TNozzleList::LoadNozzleFile(const QString& FileName, QString* Error) {
  if (Count() >= MaxNozzleCount) return false;
  QByteArray Data;
  if (!ReadFileBytes(FileName, Data, Error)) return false;
  TBitmap B;
  if (!ReadNozzleImage(Data, &B, Error)) return false;
  return AddNozzle(&B, FileName);
}

void TNozzleList::LoadNozzleFolder(const QString& Folder) {
  const std::optional<QStringList> Files = FindFiles(Folder, QStringLiteral("*.png"), false);
  // The result of each load is ignored, so an unreadable image is skipped and the others still
  // load. Items are added to those already in the list.
  if (Files)
    for (const QString& F : *Files) LoadNozzleFile(QDir(Folder).filePath(QFileInfo(F).fileName()));
  if (ItemIndex < 0 && Count() > 0) ItemIndex = 0;
}

bool PrepareNozzle(const TNozzleList& List, TBitmap* Bitmap, int Scale, int StepPos, TNozzleTip& Out) {
  if (!Bitmap) return false;
  // Cleared before anything can fail, so a false result does not leave the previous nozzle's cells
  // behind.
  Bitmap->Clear();
  const TNozzleListItem* I = List.Selected();
  if (!I) return false;
  QByteArray Data;
  if (!ReadFileBytes(I->FileName, Data, nullptr) || !ReadNozzleImage(Data, Bitmap, nullptr)) {
    Bitmap->Clear();
    return false;
  }
  // A cell of 50 at scale 50 gives 49 * 0.5 = 24.5, rounded to 24: radius 12 and, at StepPos 5,
  // spacing 12.
  const int A = RoundEven((Bitmap->Height() - 1) * Scale / 100.0);
  Out.Radius = A / 2;
  Out.Step = RoundEven(A * StepPos / 10.0);
  if (Out.Step == 0) Out.Step = 3;
  return true;
}

// --- The pictures of the brush image list.

void BrushPicture(int Index, TBitmap* B) {
  // The side is odd so that pixel 10 is an exact centre for the shapes.
  constexpr int S = 21;
  WhiteBitmap(B, S, S);
  auto Plot = [B](int x, int y, uint8_t V) {
    if (x < 0 || y < 0 || x >= S || y >= S) return;
    uint8_t* P = B->ScanLine(y) + x * 3;
    // Keeps the darker value where shapes overlap. All channels are equal, so comparing the first
    // is enough. It also means that Plot cannot lighten a pixel.
    P[0] = P[1] = P[2] = std::min(P[0], V);
  };
  auto Disc = [&](int Cx, int Cy, double R, uint8_t V) {
    // The limit is inclusive, so a whole radius R gives a disc 2R + 1 pixels wide.
    for (int y = 0; y < S; ++y)
      for (int x = 0; x < S; ++x)
        if ((x - Cx) * (x - Cx) + (y - Cy) * (y - Cy) <= R * R) Plot(x, y, V);
  };
  auto Square = [&](int Side) {
    // Side 7 starts at 7 and ends at 13, centred on 10; this needs an odd side.
    const int O = (S - Side) / 2;
    for (int y = O; y < O + Side; ++y)
      for (int x = O; x < O + Side; ++x) Plot(x, y, 0);
  };
  switch (Index) {
    case 0: Disc(10, 10, 1.0, 0); break;    // 3 pixels
    case 1: Disc(10, 10, 2.0, 0); break;    // 5
    case 2: Disc(10, 10, 4.0, 0); break;    // 9
    case 3: Disc(10, 10, 6.0, 0); break;    // 13
    case 4: Square(7); break;
    case 5: Square(15); break;
    case 6: Disc(10, 10, 8.0, 0); break;    // 17
    case 7: Disc(10, 10, 10.0, 0); break;   // 21
    case 8:  // scattered dots
      // The remainders plus 1 keep the centres within 1 to 19, so each dot of radius 1 fits the
      // picture. The first lies at (4, 6), the second at (11, 17).
      for (int i = 0; i < 13; ++i) Disc((i * 7 + 3) % 19 + 1, (i * 11 + 5) % 19 + 1, 1.0, 0);
      break;
    case 9:  // ring
      Disc(10, 10, 10.0, 0);
      // Clears the inside, up to radius 6, by writing white directly because Plot only darkens.
      // The ring left is 4 pixels thick along the axes.
      for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x)
          if ((x - 10) * (x - 10) + (y - 10) * (y - 10) <= 36) B->ScanLine(y)[x * 3] = B->ScanLine(y)[x * 3 + 1] =
                                                                   B->ScanLine(y)[x * 3 + 2] = 255;
      break;
    case 14:  // star
      for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x) {
          const int dx = std::abs(x - 10), dy = std::abs(y - 10);
          // Joins a vertical and a horizontal bar, each 3 pixels wide, with both diagonals, where
          // dx and dy differ by at most 1.
          if (dx <= 1 || dy <= 1 || std::abs(dx - dy) <= 1) Plot(x, y, 0);
        }
      break;
    case 15:  // soft disc
      for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x) {
          const double d = std::hypot(x - 10, y - 10);
          // Brightness grows with distance: 0 at the centre, 100 at distance 4 and 250 at the rim,
          // so the brush paints ever more weakly outwards.
          if (d <= 10) Plot(x, y, static_cast<uint8_t>(std::clamp(d * 25.0, 0.0, 250.0)));
        }
      break;
    case 16:  // diagonal bristles
      // Follows the rising diagonal with strokes 3 pixels high, leaving out every third column.
      // Plot drops the pixels beyond the border, such as y = 21 for i = 0.
      for (int i = 0; i < S; ++i)
        for (int k = -1; k <= 1; ++k)
          if (i % 3 != 2) Plot(i, S - 1 - i + k, 0);
      break;
    case 17:  // leaf
      // The overlap of two discs centred on the falling diagonal is a lens whose points lie at the
      // lower left and upper right.
      for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x)
          if (std::hypot(x - 4, y - 4) <= 14 && std::hypot(x - 16, y - 16) <= 14) Plot(x, y, 0);
      break;
    default: Disc(10, 10, 3.0, 0); break;
  }
}

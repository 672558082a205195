// The stored rows of a PNG picture that is not interlaced (each row its filter byte, then
// its filtered bytes, as the inflated image data holds them) turned into a bitmap's rows:
// the filters undone, then the pixels converted as the reader's libpng transformations
// convert them (16 bits scaled to 8, blue-green-red order, grey and palettes expanded).
// Rows whose filter needs no row above (None, Sub, and the first row) begin runs that are
// unfiltered and converted on every core; the bytes never depend on the number of threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

// How one row of the file becomes one row of the bitmap.
enum class TPngRowConversion {
  rcCopy,              // 1, 4 or 8 bits a pixel kept as stored; a partial last byte keeps
                       // the bitmap's bits past the last pixel
  rcGrey2To8,          // 2-bit grey to 8-bit grey (each level times 0x55)
  rcUnpack2,           // 2-bit palette indices, one a byte
  rcGrey16To8,
  rcRgb8ToBgr,
  rcRgb16ToBgr,
  rcRgba8ToBgra,
  rcRgba16ToBgra,
  rcGreyAlpha8ToBgra,
  rcGreyAlpha16ToBgra,
  rcPaletteToBgra,     // 1, 2, 4 or 8-bit indices through PaletteBgra
};

struct TPngRowFormat {
  int Width = 0;
  int FileBits = 0;  // bits of one pixel in the file: channels times depth
  TPngRowConversion Conversion = TPngRowConversion::rcCopy;
  // rcPaletteToBgra: 256 entries of blue, green, red, alpha.
  const uint8_t* PaletteBgra = nullptr;
};

// Bytes of one stored row, its filter byte left out.
size_t PngStoredRowBytes(int Width, int FileBits);

// 16-bit sample to 8 bits, rounded as libpng's png_set_scale_16 rounds it.
inline uint8_t PngScale16(uint8_t High, uint8_t Low) {
  int32_t T = High;
  T += ((static_cast<int32_t>(Low) - T + 128) * 65535) >> 24;
  return static_cast<uint8_t>(T);
}

// Undoes one row's filter in place. Prev is the row above (already unfiltered), or null
// for the first row. False for a filter byte other than the five PNG defines.
bool PngUnfilterRow(uint8_t Filter, uint8_t* Row, const uint8_t* Prev, size_t Bytes, size_t BytesPerPixel);

void PngConvertRow(const TPngRowFormat& Format, const uint8_t* Src, uint8_t* Dest);

// Every row of Data (Height rows of 1 + PngStoredRowBytes bytes) unfiltered in place and
// converted into Dest(y), on every core, in four steps of rows; Done, when set, is called
// on the calling thread after each step with the rows done so far. False, before anything
// is written, when a filter byte is not one of the five.
bool PngUnfilterAndConvert(uint8_t* Data, int Height, const TPngRowFormat& Format,
                           const std::function<uint8_t*(int Y)>& Dest,
                           const std::function<void(int Rows)>& Done = {});

// Inner loops over runs of 24-bit pixels shared by the tone filters and the statistics:
// a byte table applied to every byte, one table per channel, the luminosity of each pixel,
// per-channel bounds, in-range sums and which byte sums lie in a range. Each has up to three forms, chosen at run time by
// what the processor offers: AVX-512 with byte permutes and compression (VBMI, VBMI2), else
// AVX2, else the plain form (which on x86-64 still uses the SSE2 every such processor has).
// All forms give the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace PixelRuns {

// Per-channel results over a run; index 0 blue, 1 green, 2 red.
struct TChannelBounds {
  uint8_t Min[3] = {255, 255, 255};
  uint8_t Max[3] = {0, 0, 0};
};
struct TChannelSums {
  uint64_t Sum[3] = {0, 0, 0};
  uint64_t Count[3] = {0, 0, 0};
};

// P[i] = Table[P[i]] for N bytes.
void MapBytes(uint8_t* P, size_t N, const uint8_t* Table);
// Blue, green and red bytes of N pixels through their own tables.
void MapChannels(uint8_t* P, size_t NPixels, const uint8_t* TableB, const uint8_t* TableG, const uint8_t* TableR);
// Out[i] = Trunc((0.11 B + 0.59 G) + 0.3 R) of pixel i, in double precision.
void Luminosity(const uint8_t* P, size_t NPixels, uint8_t* Out);
// Every pixel becomes the grey of its luminosity.
void GreyRun(uint8_t* P, size_t NPixels);
// Lowers Min and raises Max by the luminosity of each of N pixels.
void LumBounds(const uint8_t* P, size_t NPixels, uint8_t& Min, uint8_t& Max);
// Adds the pixels whose luminosity lies below Low and above High.
void LumZones(const uint8_t* P, size_t NPixels, uint8_t Low, uint8_t High, uint64_t& Below, uint64_t& Above);
// Out[i] = (B + G + R) div 3 of pixel i.
void Brightness(const uint8_t* P, size_t NPixels, uint8_t* Out);
// Out[i] = B + G + R of pixel i, or 765 less it when FromTop.
void ByteSums(const uint8_t* P, size_t NPixels, bool FromTop, uint16_t* Out);
// Each byte of N pixels moved away from the pixel's luminosity L by Percent: byte +
// (byte - L) x Percent / 100 truncated, the move kept within -256..256, limited to a byte.
void Saturate(uint8_t* P, size_t NPixels, int Percent);
// Bit i set when Lo <= B + G + R <= Hi for pixel i of NPixels (64 at most).
uint64_t SumsWithin(const uint8_t* P, size_t NPixels, int Lo, int Hi);
// Lowers Min and raises Max of each channel over N pixels.
void Bounds(const uint8_t* P, size_t NPixels, TChannelBounds& B);
// Adds the values within Low..High of each channel and their number.
void RangeSums(const uint8_t* P, size_t NPixels, uint8_t Low, uint8_t High, TChannelSums& S);

// The forms, from the plain one up.
enum class TRunLevel { Plain, Avx2, Avx512 };
constexpr TRunLevel kRunLevels[] = {TRunLevel::Plain, TRunLevel::Avx2, TRunLevel::Avx512};
const char* RunLevelName(TRunLevel Level);

// True when the processor can run the given form.
bool RunLevelAvailable(TRunLevel Level);
// The best form this processor runs; the one in use unless another is forced.
TRunLevel BestRunLevel();
// Forces a form for tests and measurements. A form the processor cannot run is refused:
// the form in use stays and false is returned.
bool SetRunLevel(TRunLevel Level);
TRunLevel CurrentRunLevel();

}  // namespace PixelRuns

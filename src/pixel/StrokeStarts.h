// The search for the pixels that start a pencil stroke: each pixel draws the next seed of
// the generator and starts a stroke when that seed is at most the bound of its grey. The
// search steps the seeds of many pixels at once on vectors.
#pragma once

#include <cstdint>
#include <vector>

struct TRGB;

// The bounds of one pass: AtMost[Sum] for every sum of a pixel's three bytes (0 to 765).
// When the bounds are steps of Sum / Divisor with at most 32 steps, they are kept as those
// steps too, which a vector picks by permutation instead of gathering from memory.
class TStrokeStartBounds {
 public:
  static constexpr int Sums = 766;
  TStrokeStartBounds(const uint32_t* AtMost, int Divisor);
  const uint32_t* AtMost() const { return FAtMost.data(); }
  // The bounds as steps: Step(Sum) = (Sum * StepMult) >> StepShift, below 32, and
  // Steps[Step(Sum)] = AtMost[Sum] for every sum.
  bool Stepped() const { return FStepped; }
  const uint32_t* Steps() const { return FSteps; }
  uint32_t StepMult() const { return FStepMult; }
  static constexpr int StepShift = 20;

 private:
  std::vector<uint32_t> FAtMost;
  alignas(64) uint32_t FSteps[32] = {};
  uint32_t FStepMult = 0;
  bool FStepped = false;
};

// How the search is made: a pixel at a time, eight seeds at a time (AVX2), or sixteen at a
// time with the bounds as steps (AVX-512).
enum class TStrokeStartForm { Plain, Eight, Sixteen };

// The widest form this processor offers for Bounds.
TStrokeStartForm WidestStrokeStartForm(const TStrokeStartBounds& Bounds);
// Whether Form runs here for Bounds.
bool StrokeStartFormRuns(TStrokeStartForm Form, const TStrokeStartBounds& Bounds);

// From pixel x of Row on, with the seed S before its draw, while at least eight pixels are
// left before End (any count for the plain form): the first pixel whose draw starts a
// stroke, returned with Starts set and S its seed (one draw on). Otherwise Starts is clear
// and the result is the first pixel not looked at (End for the plain form, else one of
// the last fewer than eight), S the seed before it.
int NextStrokeStart(TStrokeStartForm Form, const TRGB* Row, int x, int End, uint32_t& S,
                    const TStrokeStartBounds& Bounds, bool& Starts);

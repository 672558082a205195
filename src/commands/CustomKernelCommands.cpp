/*
 * Turns the values of one command into a 5 x 5 kernel and convolves the work rectangle with it.
 * The parameter list and the kernel builder read the same table of names, so a name's index is
 * what ties a stored value to its place in the kernel. The record joins the two: it offers the
 * parameters, and its routine builds a fresh kernel for each pass.
 */
#include "commands/CustomKernelCommands.h"

#include "commands/RecordMenu.h"
#include "pixel/Convolution.h"

namespace {

// Row 2, column 2 of the grid: 2 * 5 + 2 = 12.
constexpr int kCentre = 12;

constexpr const char* kCellNames[25] = {
    "Cell00", "Cell01", "Cell02", "Cell03", "Cell04", "Cell05", "Cell06", "Cell07", "Cell08",
    "Cell09", "Cell10", "Cell11", "Cell12", "Cell13", "Cell14", "Cell15", "Cell16", "Cell17",
    "Cell18", "Cell19", "Cell20", "Cell21", "Cell22", "Cell23", "Cell24"};

std::vector<TCommandParam> PersoParams() {
  std::vector<TCommandParam> Params;
  for (int I = 0; I < 25; ++I)
    Params.push_back(Param(kCellNames[I], -999, 999, I == kCentre ? 1.0 : 0.0));
  Params.push_back(Param("Divisor", -999, 999, 1, {"GetTrLblDivisor", "Diviseur :"}));
  Params.push_back(Param("Offset", -999, 999, 0, {"GetTrMnuOffset", "Décaler :"}));
  return Params;
}

}  // namespace

const char* KernelCellName(int Index) { return Index >= 0 && Index < 25 ? kCellNames[Index] : ""; }

std::unique_ptr<TFilterMatrix> CustomKernelOf(const TCommandValues& Values) {
  auto K = std::make_unique<TFilterMatrix>(5, 5);
  // Index 13 gives column 13 % 5 = 3 and row 13 / 5 = 2.
  for (int I = 0; I < 25; ++I) K->SetCell(I % 5, I / 5, Values.GetInt(kCellNames[I]));
  const int D = Values.GetInt("Divisor");
  // The parameter's range lets 0 through, which could not divide the sum.
  K->SetDivisor(D == 0 ? 1 : D);
  K->SetOffset(Values.GetInt("Offset"));
  return K;
}

const TCommandRecord PersoRecord = InMenu("MenuAutre", TCommandRecord{"MenuFiltrePerso", {"GetTrMnuCustom", "Personnalisé"}, TModifInfo::miFiltre, PersoParams(),
                                 [](const TCommandPass& P) {
                                   if (!P.Bitmap || !P.Values) return;
                                   const auto K = CustomKernelOf(*P.Values);
                                   Convolve(P.Bitmap, K.get(), 100, 0, P.Rect);
                                 },
                                 1});

const std::vector<const TCommandRecord*>& CustomKernelCommands() {
  static const std::vector<const TCommandRecord*> List = {&PersoRecord};
  return List;
}

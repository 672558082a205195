// Integer size and distance helpers shared by the pixel engine and the dialogs.
#pragma once

// Scales Width x Height by one factor so that it fits MaxWidth x MaxHeight exactly on its
// tighter side (enlarging as well as reducing). Nothing changes when a value is <= 0.
void FitSizeInto(int& Width, int& Height, int MaxWidth, int MaxHeight);

// Integer distance between two points: the integer square root of the squared distance,
// or one more (3 -> 2, 24 -> 5), computed in 64 bits to convergence.
int IntDistance(int X1, int Y1, int X2, int Y2);

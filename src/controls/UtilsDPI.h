// Sizes designed at 96 dots per inch, converted to the screen's resolution, and point
// sizes converted to pixels.
#pragma once

constexpr int DesignPixelsPerInch = 96;

// Sources of a resolution for GetDpi and PointsToPixels.
enum class TDpiSource { dsDesignX = 0, dsDesignY = 1, dsDevice = 2, dsScreen = 3 };

// Vertical resolution of the screen device.
int GetDeviceDpi();
// Resolution of the screen as the user interface uses it (Screen.PixelsPerInch).
int ScreenPixelsPerInch();
// Tests fix the screen resolution; 0 goes back to the real screen.
void SetScreenPixelsPerInch(int Dpi);

// By source: the design resolution for dsDesignX and dsDesignY, the device's for
// dsDevice, the screen's for dsScreen (and any value out of range).
int GetDpi(TDpiSource Source);
// Value unchanged at 96 dpi, else Value x dpi / 96 rounded to nearest.
int ScaleToScreenDpi(int Value);
int PointsToPixels(int Points, TDpiSource Source);

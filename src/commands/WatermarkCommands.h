// The watermark text: one line (an ownership notice, say, with the file's name, the date
// or the picture's size filled in) written in a band at the top, in the middle or at the
// bottom of the picture, on a background colour or straight on the picture, in a band
// added outside the picture (which grows), at an opacity.
//
// The Image menu's "Copyright..." runs WatermarkCommand on the background with an undo
// step and Repeat; batch work runs the same record with no window, on a layered image
// (RunOnDocument) or a plain bitmap (RunOnBitmap), giving the file name and, when it
// wishes, the date its macros name in the values "FileName" and "Date".
#pragma once

#include <QString>
#include <vector>

#include "commands/CommandRecord.h"
#include "platform/Graphics.h"

class QDate;

// The macros a watermark text may hold, replaced in this order, every occurrence, without
// regard to case: "<#n>" the file name without folder and extension, "<#ne>" the file
// name with its extension, without folder, "<#d>" the date, "<#w>" and "<#h>" the
// picture's width and height in pixels.
QString ExpandWatermarkMacros(const QString& Text, const QString& FileName, const QString& Date, int Width,
                              int Height);
// A date as the macro "<#d>" writes it: the system's short date format.
QString WatermarkDate(const QDate& Date);
// Today as "<#d>" writes it.
QString WatermarkToday();

// Where the band lies and how its line is aligned in it.
enum class TWatermarkPlace { wpTop = 0, wpCenter = 1, wpBottom = 2 };
enum class TWatermarkAlign { waLeft = 0, waCenter = 1, waRight = 2 };

// Everything a watermark is drawn with.
struct TWatermarkSettings {
  // The text as typed, macros not yet replaced; empty: no watermark.
  QString Text;
  QString FontName = QStringLiteral("Arial");
  // Points (at 96 pixels per inch), 6..50.
  int Size = 12;
  TColor Color = clWhite;
  TFontStyles Style{};
  TWatermarkAlign Align = TWatermarkAlign::waCenter;
  TWatermarkPlace Place = TWatermarkPlace::wpBottom;
  // The band is filled with BackColor.
  bool Background = true;
  TColor BackColor = clBlack;
  // The band is added above or below the picture, which grows by its height. It always
  // has its background colour and never lies in the middle.
  bool Outside = true;
  // Percent (10..100) of band and text over the picture; an outside band is opaque.
  int Opacity = 100;
};

// The band's height for Settings: the height of "M" in its font, plus 2.
int WatermarkBandHeight(const TWatermarkSettings& Settings);

// Draws the watermark on Bitmap (made 24-bit), the text's macros naming FileName and Date
// (empty: today) and the bitmap's size once an outside band was added. An outside band
// first enlarges Bitmap, and Mask with it when it is not empty (the band opaque in it).
// Answers how far the picture moved down (the band's height for an outside band at the
// top, else 0). Nothing happens to an empty bitmap or with an empty text.
int DrawWatermark(TBitmap* Bitmap, TBitmap* Mask, const TWatermarkSettings& Settings, const QString& FileName,
                  const QString& Date = QString());

// "Copyright": the watermark on the background (or, through RunOnBitmap, on the bitmap
// given), the layers above moved down with the picture under an outside band at the top.
// Values: "Text" and "Font" (texts), "Size", "Colour", "Bold", "Italic", "Underline",
// "Align" (0 left, 1 centre, 2 right), "Place" (0 top, 1 centre, 2 bottom), "Background",
// "BackColour", "Outside", "Opacity", and the texts "FileName" (the file the macros name)
// and "Date" (empty: today). An empty text leaves the picture as it is (nothing to do).
extern const TCommandRecord WatermarkCommand;

// The settings the values of WatermarkCommand hold, and back (FileName and Date are not
// settings: the values keep theirs).
TWatermarkSettings WatermarkSettingsOf(const TCommandValues& Values);
void SetWatermarkValues(TCommandValues& Values, const TWatermarkSettings& Settings);

const std::vector<const TCommandRecord*>& WatermarkCommands();

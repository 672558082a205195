// Six texts of the store that no getter of a language pack fills: they are put together
// from the pack's texts once it is applied, and keep their French values without a pack.
#pragma once

#include <QString>

// The hue and saturation names ("Teinte", "Saturation"): the words before the ":" of the
// hue and saturation read-outs.
extern QString DerivedHueLabel;
extern QString DerivedSaturationLabel;
// The gain read-out of the sharpening dialogs ("Gain : %d%%") and the noise read-out of
// the gradient dialog ("Bruit : %d").
extern QString DerivedAmountFormat;
extern QString DerivedNoiseFormat;
// The web palette's entry (the Windows palette's text with Web and 216 in it) and the
// word "Date" of the watermark's macros; empty without a pack.
extern QString DerivedWebPaletteLabel;
extern QString DerivedDateLabel;

// The part of Text before its first ":", as it stands (not trimmed); empty when Text has
// no ":".
QString TextBeforeColon(const QString& Text);

// Puts the six texts together from the store's texts when a pack was applied
// (LanguageLoaded); does nothing otherwise. Runs once at start, after the pack is read
// and before the menus, hints and dialogs read them.
void ComposeDerivedTexts();

// The six texts back to their French values.
void ResetDerivedTexts();

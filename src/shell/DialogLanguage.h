// The selection dialogs and the image properties in the language pack's words: once a pack is loaded, their
// captions, buttons, groups and value read-outs take the store's texts (a text the pack
// lacks leaves the designed one). Without a pack they change nothing.
#pragma once

#include <QString>

class TAnnulerForm;
class TDetourForm;
class TImprForm;
class TFrangeForm;
class TMaskCoulForm;
class TPropForm;
class TSaveOpForm;
class TSelParamsForm;

// MenuCaption: the cleaned caption of the menu item that opens the dialog, its title
// (empty keeps the designed one).
void TranslateFringeDialog(TFrangeForm* D, const QString& MenuCaption);
void TranslateMaskColourDialog(TMaskCoulForm* D, const QString& MenuCaption);
void TranslateCutOutDialog(TDetourForm* D, const QString& MenuCaption);
// Its title follows the command that opens it, at every showing.
void TranslateSelParamsDialog(TSelParamsForm* D);
void TranslatePropertiesDialog(TPropForm* D, const QString& MenuCaption);
// The save options of every format; the read-outs it builds while it shows follow too.
void TranslateSaveOptionsDialog(TSaveOpForm* D);
// The print dialog's options and buttons and the spooling box (either may be null).
void TranslatePrintDialogs(TImprForm* D, TAnnulerForm* Spool);

// A read-out of the store ("Tolerance : %d", "File size : %s", "%.2f dpi", "%%" a literal
// percent sign)
// as a format whose "%1" takes the value; empty for an empty text.
QString StoreValueFormat(const QString& Text);

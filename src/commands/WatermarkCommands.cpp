/*
 * Writes one line of text in a band on a bitmap and offers this as a command that runs on a plain
 * bitmap or a layered document. Both routines turn the command's values into settings and end in
 * DrawWatermark, which adds an outside band first, then takes its positions and the macros'
 * picture size from the enlarged bitmap. Opacity comes from saving the pixels under the band
 * before drawing and laying them back last. DrawWatermark returns how far the picture moved down,
 * and the document routine moves the layers by it.
 */
#include "commands/WatermarkCommands.h"

#include <QDate>
#include <QLocale>
#include <algorithm>
#include <cmath>

#include "controls/FoncUtils.h"
#include "document/LayerStack.h"
#include "document/MyGraphic.h"
#include "pixel/BmpData24.h"
#include "pixel/Filtres24.h"
#include "pixel/RectUtils.h"

namespace {

// Colours as values: any TColor, system colours included.
constexpr double MinColour = -2147483648.0;
constexpr double MaxColour = 2147483647.0;

// Values are doubles, which hold every 32-bit integer exactly; llround only removes a fraction
// before the cast.
TColor ColourOf(const TCommandValues& V, const char* Name) { return TColor(std::llround(V.Get(Name))); }

// The canvas font of a watermark.
void SetWatermarkFont(TCanvas* Canvas, const TWatermarkSettings& S) {
  Canvas->Font.Name = S.FontName;
  // The fixed resolution makes a point size the same number of pixels in WatermarkBandHeight's
  // probe and on the picture: 12 points are 16 pixels on both.
  Canvas->Font.PixelsPerInch = 96;
  Canvas->Font.SetSize(std::clamp(S.Size, 6, 50));
  Canvas->Font.Style = S.Style;
  Canvas->Font.Color = S.Color;
  Canvas->Font.Orientation = 0;
}

// An outside band always has its background colour and never lies in the middle.
TWatermarkSettings Normalised(TWatermarkSettings S) {
  // The centre rule comes first: a centred band asked for as outside becomes an inside one and
  // keeps its own Background flag instead of being forced to have a colour.
  if (S.Place == TWatermarkPlace::wpCenter) S.Outside = false;
  if (S.Outside) S.Background = true;
  S.Opacity = std::clamp(S.Opacity, 10, 100);
  return S;
}

// Bitmap (and Mask, when it has pixels) Band pixels taller, the picture at the top or,
// with AtTop, below the new band; the new rows of the mask are opaque.
void AddBand(TBitmap* Bitmap, TBitmap* Mask, int Band, bool AtTop) {
  // The old size is kept because Bitmap is replaced before the mask is compared with it; a mask of
  // another size is left alone.
  const int W = Bitmap->Width(), H = Bitmap->Height();
  const int Y = AtTop ? Band : 0;
  TBitmap Grown;
  SetBitmap24(&Grown, W, H + Band, clBlack);
  CopyBitmap24At(Bitmap, &Grown, 0, Y);
  Bitmap->Assign(&Grown);
  if (Mask && !Mask->Empty() && Mask->Width() == W && Mask->Height() == H) {
    TBitmap GrownMask;
    SetBitmap24(&GrownMask, W, H + Band, clBlack);
    CopyBitmap24At(Mask, &GrownMask, 0, Y);
    Mask->Assign(&GrownMask);
  }
}

bool BackgroundPresent(const TDocumentPass& P) {
  const TBitmap* B = P.Background();
  return B && !B->Empty();
}

// The file the macros name: the one the values give (the dialog's document), else the
// one the run names the picture by (a batch's output file).
QString MacroFileName(const TCommandValues& Values, const TCommandContext& Context) {
  const QString Given = Values.Text("FileName");
  return Given.isEmpty() ? Context.FileName : Given;
}

void WatermarkRoutine(const TCommandPass& P) {
  DrawWatermark(P.Bitmap, P.Mask, WatermarkSettingsOf(*P.Values), MacroFileName(*P.Values, P.Context),
                P.Values->Text("Date"));
}

void WatermarkDocumentRoutine(const TDocumentPass& P) {
  const int OffsetY = DrawWatermark(P.Background(), P.BackgroundMask(), WatermarkSettingsOf(*P.Values),
                                    MacroFileName(*P.Values, P.Context), P.Values->Text("Date"));
  if (OffsetY > 0) {
    // The layers above stay on the picture, which moved down under the band.
    P.Outcome->LayerOffset = TPoint(0, OffsetY);
    OffsetAllLayers(P.Image, 0, OffsetY);
  }
}

}  // namespace

// The replacements run one after another on the whole string, so a file name that itself contains
// "<#w>" has that part replaced too. The closing bracket keeps "<#n>" from matching inside
// "<#ne>".
QString ExpandWatermarkMacros(const QString& Text, const QString& FileName, const QString& Date, int Width,
                              int Height) {
  QString S = Text;
  const QString Name = FileName.isEmpty() ? QString() : FileNameWithoutExt(FileName);
  // The later of the two separators ends the folder. For "/a/b.png" it is at 2 and the name starts
  // at 3; with no separator it is -1 and the whole string is the name.
  const qsizetype Slash = std::max(FileName.lastIndexOf(u'/'), FileName.lastIndexOf(u'\\'));
  const QString NameExt = FileName.mid(Slash + 1);
  S.replace(QStringLiteral("<#n>"), Name, Qt::CaseInsensitive);
  S.replace(QStringLiteral("<#ne>"), NameExt, Qt::CaseInsensitive);
  S.replace(QStringLiteral("<#d>"), Date, Qt::CaseInsensitive);
  S.replace(QStringLiteral("<#w>"), QString::number(Width), Qt::CaseInsensitive);
  S.replace(QStringLiteral("<#h>"), QString::number(Height), Qt::CaseInsensitive);
  return S;
}

QString WatermarkDate(const QDate& Date) { return QLocale::system().toString(Date, QLocale::ShortFormat); }

QString WatermarkToday() { return WatermarkDate(QDate::currentDate()); }

// Measured on a one-pixel bitmap, since only its canvas and font matter. DrawWatermark takes the 2
// off again to get the bare text height, so both places must change together.
int WatermarkBandHeight(const TWatermarkSettings& Settings) {
  TBitmap Probe(1, 1);
  SetWatermarkFont(Probe.Canvas(), Settings);
  return Probe.Canvas()->TextHeight(QStringLiteral("M")) + 2;
}

int DrawWatermark(TBitmap* Bitmap, TBitmap* Mask, const TWatermarkSettings& Settings, const QString& FileName,
                  const QString& Date) {
  if (!Bitmap || Bitmap->Empty() || Settings.Text.isEmpty()) return 0;
  const TWatermarkSettings S = Normalised(Settings);
  if (Bitmap->PixelFormat() != TPixelFormat::pf24bit) Bitmap->SetPixelFormat(TPixelFormat::pf24bit);
  const int TH = WatermarkBandHeight(S) - 2;

  int OffsetY = 0;
  if (S.Outside) {
    const bool AtTop = S.Place == TWatermarkPlace::wpTop;
    AddBand(Bitmap, Mask, TH + 2, AtTop);
    if (AtTop) OffsetY = TH + 2;
  }

  // Taken after AddBand, so an outside band lies within it: a picture 100 high with TH 18 is now
  // 120 high, and a bottom band covers rows 100 to 120.
  const TRect Whole(0, 0, Bitmap->Width(), Bitmap->Height());
  TRect R = Whole;
  switch (S.Place) {
    case TWatermarkPlace::wpTop:
      R.Bottom = R.Top + TH + 2;
      break;
    case TWatermarkPlace::wpBottom:
      R.Top = R.Bottom - TH - 2;
      break;
    case TWatermarkPlace::wpCenter:
      // R.Bottom is still the picture's height here, so Top must be set first. Height 100 and TH
      // 18 give rows 41 to 59; height 10 gives -4 to 14, which the intersection below cuts to 0 to
      // 10.
      R.Top = (R.Bottom - TH) / 2;
      R.Bottom = R.Top + TH;
      break;
  }
  // The part of the band inside the picture (a picture lower than the band).
  TRect Inside;
  IntersectRect(Inside, R, Whole);

  // What lay under the band, laid back over it at the rest of the opacity.
  const bool Blend = !S.Outside && S.Opacity < 100 && !Inside.IsEmpty();
  TBitmap Under;
  // The copy must be taken before the background is filled, or the band itself would be laid back
  // at the end.
  if (Blend) {
    SetBitmap24(&Under, Inside.Width(), Inside.Height(), clBlack);
    CopyRect24(Bitmap, Inside, &Under, 0, 0, NoClipRect);
  }

  if (S.Background && !Inside.IsEmpty()) MixColor(Bitmap, S.BackColor, 100, Inside);

  // One line, vertically centred in the band narrowed by 2 pixels on each side, clipped
  // to it.
  const TRect TextBox(R.Left + 2, R.Top, R.Right - 2, R.Bottom);
  const QString Line = ExpandWatermarkMacros(S.Text, FileName, Date.isEmpty() ? WatermarkToday() : Date,
                                             Bitmap->Width(), Bitmap->Height());
  if (!TextBox.IsEmpty() && !Line.isEmpty()) {
    TCanvas* C = Bitmap->Canvas();
    SetWatermarkFont(C, S);
    // A clear brush keeps the text from painting its own background over the picture; the solid
    // one is put back after the text.
    C->Brush.Style = TBrushStyle::bsClear;
    const TPoint Extent = C->TextExtent(Line);
    int X = TextBox.Left;
    // A line wider than the box gives a negative difference: centred, it loses both ends (width
    // 96, text 120: 12 pixels each side), and aligned right it loses its start.
    if (S.Align == TWatermarkAlign::waCenter) X = TextBox.Left + (TextBox.Width() - Extent.X) / 2;
    else if (S.Align == TWatermarkAlign::waRight) X = TextBox.Right - Extent.X;
    const int Y = TextBox.Top + (TextBox.Height() - Extent.Y) / 2;
    C->TextRect(TextBox, X, Y, Line);
    C->Brush.Style = TBrushStyle::bsSolid;
  }

  // At opacity 70 the saved pixels return at 30 percent, over background and text alike.
  if (Blend) CopyRect24Opacity(&Under, BitmapRect(&Under), Bitmap, Inside.Left, Inside.Top, Inside, 100 - S.Opacity);
  return OffsetY;
}

TWatermarkSettings WatermarkSettingsOf(const TCommandValues& V) {
  TWatermarkSettings S;
  S.Text = V.Text("Text");
  S.FontName = V.Text("Font");
  S.Size = V.GetInt("Size");
  S.Color = ColourOf(V, "Colour");
  S.Style = TFontStyles{};
  if (V.GetInt("Bold")) S.Style |= TFontStyle::fsBold;
  if (V.GetInt("Italic")) S.Style |= TFontStyle::fsItalic;
  if (V.GetInt("Underline")) S.Style |= TFontStyle::fsUnderline;
  // Align and Place are clamped before the cast so that they name an existing enumerator; Size and
  // Opacity pass as they are and are clamped when drawing.
  S.Align = TWatermarkAlign(std::clamp(V.GetInt("Align"), 0, 2));
  S.Place = TWatermarkPlace(std::clamp(V.GetInt("Place"), 0, 2));
  S.Background = V.GetInt("Background") != 0;
  S.BackColor = ColourOf(V, "BackColour");
  S.Outside = V.GetInt("Outside") != 0;
  S.Opacity = V.GetInt("Opacity");
  return S;
}

// The names must match those read by WatermarkSettingsOf and declared in WatermarkCommand.
void SetWatermarkValues(TCommandValues& V, const TWatermarkSettings& S) {
  V.SetText("Text", S.Text);
  V.SetText("Font", S.FontName);
  V.Set("Size", S.Size);
  V.Set("Colour", S.Color);
  V.Set("Bold", HasFlag(S.Style, TFontStyle::fsBold));
  V.Set("Italic", HasFlag(S.Style, TFontStyle::fsItalic));
  V.Set("Underline", HasFlag(S.Style, TFontStyle::fsUnderline));
  V.Set("Align", int(S.Align));
  V.Set("Place", int(S.Place));
  V.Set("Background", S.Background);
  V.Set("BackColour", S.BackColor);
  V.Set("Outside", S.Outside);
  V.Set("Opacity", S.Opacity);
}

const TCommandRecord WatermarkCommand = [] {
  TCommandRecord R{"MenuImageCopyright",
                   {"GetTrLblCopyright", "Copyright"},
                   TModifInfo::miBkgAll,
                   {TextParam("Text", QString()), TextParam("Font", QStringLiteral("Arial")), Param("Size", 6, 50, 12),
                    Param("Colour", MinColour, MaxColour, clWhite), FlagParam("Bold", false),
                    FlagParam("Italic", false), FlagParam("Underline", false), Param("Align", 0, 2, 1),
                    Param("Place", 0, 2, 2), FlagParam("Background", true),
                    Param("BackColour", MinColour, MaxColour, clBlack), FlagParam("Outside", true),
                    Param("Opacity", 10, 100, 100), TextParam("FileName", QString()), TextParam("Date", QString())}};
  R.Parent = "MenuImage";
  R.MaskKind = -1;
  R.Routine = WatermarkRoutine;
  // Tests the text before its macros are replaced: "<#n>" with no file name counts as ready, and
  // DrawWatermark then fills the band but writes nothing.
  R.Ready = [](const TCommandPass& P) { return !P.TextValue("Text").isEmpty(); };
  R.DocumentRoutine = WatermarkDocumentRoutine;
  R.DocumentReady = [](const TDocumentPass& P) { return BackgroundPresent(P) && !P.TextValue("Text").isEmpty(); };
  R.NamesOutput = true;
  return R;
}();

const std::vector<const TCommandRecord*>& WatermarkCommands() {
  static const std::vector<const TCommandRecord*> List{&WatermarkCommand};
  return List;
}

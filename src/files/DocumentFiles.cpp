/*
 * Reads an image file into a document and writes a document back, with no window involved.
 * OpenDocument loads the first picture, lets ReadAllLayers bring in the layers or frames, and only
 * then builds the document and hands it to the workspace. SaveDocument goes the other way:
 * PrepareFlatBitmap makes one bitmap for formats without layers, and the writer receives both that
 * bitmap and the layered image. The reading steps share global state (OptionsOE and the last
 * file's colour count), so their order matters.
 */
#include "files/DocumentFiles.h"

#include <QDir>
#include <QFileInfo>
#include <memory>

#include "document/Document.h"
#include "document/LayerStream.h"
#include "document/MyGraphic.h"
#include "document/Workspace.h"
#include "files/BmpConvert.h"
#include "files/BmpCouleurs.h"
#include "files/BmpExtOE.h"
#include "files/BmpOE2.h"
#include "files/FileFormats.h"
#include "files/FreeImageLib.h"
#include "platform/Exceptions.h"
#include "platform/GifImage.h"

// Relies on OptionsOE.XFormat as the preceding reading left it, so it must follow that reading
// directly.
bool ReadAllLayers(const QString& FileName, TMyImageLayered* Image) {
  // The format that read the first picture (by content, whatever the name says).
  const TFileFormat* F = FindFileFormat(OptionsOE.XFormat);
  // Nothing more to read counts as success: the picture already in Image stands. Frames are
  // expanded only when OptionsOE.XFrames asks for it, layers in any case.
  if (!F || !F->ReadLayers || !(F->Has(fcLayers) || (F->Has(fcFrames) && OptionsOE.XFrames))) return true;
  try {
    F->ReadLayers(FileName, Image);
    return true;
  } catch (...) {
    ReportLoadError(FileName, oeFailed);
    return false;
  }
}

void LoadGifFramesAsLayers(TMyImageLayered* Image, const QString& FileName) {
  Image->Bitmap()->Clear();
  Image->Bitmap()->Transparent = false;
  TGIFImage Gif;
  Gif.LoadFromFile(FileName);
  // The product is formed in 64 bits, since two large 16-bit sides such as 65535 x 65535 would
  // overflow an int.
  if (Gif.Width <= 0 || Gif.Height <= 0 || int64_t(Gif.Width) * Gif.Height > LayerStreamLimits::MaxPixels)
    throw EInvalidGraphic(QStringLiteral("The GIF's screen size cannot be held"));
  // Every frame becomes a bitmap and a mask: the whole must be a size the program holds.
  int64_t Total = int64_t(Gif.Width) * Gif.Height;
  // The total starts from the screen's own pixels because the background layer is a full bitmap
  // too. It is checked before any layer is made.
  for (const TGIFFrame& F : Gif.Images) Total += int64_t(F.Width) * F.Height;
  if (Total > LayerStreamLimits::MaxPixels)
    throw EInvalidGraphic(QStringLiteral("The GIF's frames are too large to be held as layers"));
  // White serves when the background index points outside the global palette, or when there is no
  // such palette.
  TColor Back = clWhite;
  if (Gif.BackgroundColorIndex >= 0 && Gif.BackgroundColorIndex < static_cast<int>(Gif.GlobalColorMap.size()))
    Back = QuadToColor(Gif.GlobalColorMap[static_cast<size_t>(Gif.BackgroundColorIndex)]);
  Image->AddBackground(Gif.Width, Gif.Height, Back, QStringLiteral("#0"));
  int Counter = 0;
  for (int i = 0; i < static_cast<int>(Gif.Images.size()); ++i) {
    TGIFFrame& F = Gif.Images[static_cast<size_t>(i)];
    // A frame without width is passed over before Counter moves, so the layer names stay
    // consecutive.
    if (F.Width == 0) continue;
    TBitmap Frame;
    Gif.FrameToBitmap(i, Frame);
    Frame.SetPixelFormat(TPixelFormat::pf24bit);
    // The frame's transparency mask: its transparent index is transparent (255).
    TBitmap Mask(F.Width, F.Height);
    int Key = -1;
    const bool HasKey = F.TransparentIndex(Key);
    for (int y = 0; y < F.Height; ++y) {
      uint8_t* Row = static_cast<uint8_t*>(Mask.ScanLine(y));
      const uint8_t* Index = F.Pixels.data() + static_cast<size_t>(y) * F.Width;
      for (int x = 0; x < F.Width; ++x) {
        const uint8_t V = HasKey && Index[x] == Key ? 255 : 0;
        // The mask is grey stored as three equal bytes a pixel, hence the step of 3 along the row.
        Row[3 * x] = Row[3 * x + 1] = Row[3 * x + 2] = V;
      }
    }
    ++Counter;
    const int At = Image->AddLayer(&Frame, &Mask, TPoint(F.Left, F.Top), 100, QStringLiteral("#%1").arg(Counter));
    if (TLayerItem* L = Image->Layers()->GetItem(At)) L->Visible = i == 0;
    // The frame's decoded data is no longer needed.
    std::vector<uint8_t>().swap(F.Pixels);
  }
  Image->SetLayerIndex(0);
}

bool MakeTrueColourAfterLoad(TMyImageLayered* Img) {
  TLayerItem* Bkg = Img->Layers()->GetItem(0);
  TBitmap* B = Bkg ? Bkg->Bitmap() : nullptr;
  if (!B || !((Img->ColorCount > 0 && Img->ColorCount <= 256) || B->Transparent)) return false;
  {
    const bool Keyed = B->Transparent;
    // The key colour is read before the format changes and before Transparent is cleared below, so
    // the mask is built from the colour the picture was loaded with.
    const TColor Key = ColorToRGB(B->TransparentColor());
    if (B->PixelFormat() != TPixelFormat::pf24bit) B->SetPixelFormat(TPixelFormat::pf24bit);
    if (Keyed) {
      Bkg->CheckCreateMask(false);
      TBitmap* M = Bkg->Mask();
      if (M && M->PixelFormat() != TPixelFormat::pf24bit) M->SetPixelFormat(TPixelFormat::pf24bit);
      if (M && M->Width() == B->Width() && M->Height() == B->Height()) {
        const uint8_t KB = GetBValue(Key), KG = GetGValue(Key), KR = GetRValue(Key);
        for (int y = 0; y < B->Height(); ++y) {
          const uint8_t* Src = static_cast<const uint8_t*>(B->ScanLine(y));
          uint8_t* Dst = static_cast<uint8_t*>(M->ScanLine(y));
          // Only an exact match of all three bytes becomes transparent; other mask pixels keep
          // their value. With a key of pure green, 0,255,0 gives 255 while 0,254,0 is left alone.
          for (int x = 0; x < B->Width(); ++x, Src += 3, Dst += 3)
            if (Src[0] == KB && Src[1] == KG && Src[2] == KR) Dst[0] = Dst[1] = Dst[2] = 255;
        }
      }
      B->Transparent = false;
    }
    Img->SetColorCount(16777216);
    Img->ViewBitmap()->Transparent = false;
  }
  return true;
}

// The cases run from richest to plainest: alpha kept, a single background, several layers merged.
// For a format with layers it returns at once and SavedBitmap keeps what the caller put there.
void PrepareFlatBitmap(TMyImageLayered* Img, int Colors, const QString& FileName, TBitmap* SavedBitmap) {
  if (!SavedBitmap || !Img || SupportsLayers(FileName)) return;
  if (TDocument::RGBAOf(Img, true) && SupportsAlpha(FileName, true)) {
    Img->MergeLayersInRGBA(SavedBitmap);
    return;
  }
  if (Img->Layers()->Count() == 1) {
    SavedBitmap->Assign(TDocument::BackgroundOf(Img));
    if (SavedBitmap->Transparent) {
      // A transparent colour becomes real alpha where the format can hold it. Otherwise the flag
      // survives only in formats that store a transparent colour.
      if (IsFreeImageAlphaFile(FileName)) {
        ConvertToBitmap32(SavedBitmap);
        return;
      }
      if (!KeepsTransparentColor(FileName)) SavedBitmap->Transparent = false;
    }
    const TFileFormat* Format = FormatOfFile(FileName);
    // An image of 16 colours is reduced to 16 for a format that keeps the count, but to 256 for
    // one that only has a 256-entry palette.
    if (Colors > 0 && Colors <= 256 && Format) {
      if (Format->Has(fcKeepsColorCount))
        SetBitmapColorCount(SavedBitmap, Colors, false, nullptr);
      else if (Format->Has(fcPalette256))
        SetBitmapColorCount(SavedBitmap, 256, false, nullptr);
    }
    return;
  }
  Img->MergeLayersForPreview(false);
  SavedBitmap->Assign(Img->Bitmap());
}

TDocument* OpenDocument(TWorkspace& Workspace, const QString& Name, int UndoCapacity, bool ForceTrueColour) {
  if (!IsImageFile(Name, false)) return nullptr;
  const QFileInfo Info(Name);
  // A document always carries the file's full path.
  const QString FileName = QDir::cleanPath(Info.absoluteFilePath());
  TMyImageLayered Loading;
  if (!LoadDocumentFile(FileName, &Loading)) return nullptr;
  // Taken before ReadAllLayers goes to the file again, so it belongs to the first reading.
  const int NbCol = LastFileColorCount();
  if (!ReadAllLayers(FileName, &Loading)) return nullptr;
  auto Doc = std::make_unique<TDocument>(UndoCapacity, TImageSourceType::srcFile);
  Doc->TakeImage(&Loading, false);
  Doc->SetFileName(FileName);
  TMyImageLayered* Img = Doc->Image();
  Img->SetLayerIndex(0);
  // The count must be set before MakeTrueColourAfterLoad, which decides by it whether to convert.
  Img->SetColorCount(NbCol);
  if (ForceTrueColour) MakeTrueColourAfterLoad(Img);
  ApplyLoadInfo(Img);
  TDocument* D = Workspace.Add(std::move(Doc));
  Workspace.SetActive(D);
  return D;
}

bool SaveDocument(TDocument& Document, const QString& FileName) {
  TMyImageLayered* Img = Document.Image();
  PrepareSaveInfo(Img);
  TBitmap Flat;
  // Flat starts as a copy of the background, which is what the writer gets for a layered format,
  // where PrepareFlatBitmap changes nothing.
  if (const TBitmap* Bkg = Document.Background()) Flat.Assign(Bkg);
  PrepareFlatBitmap(Img, Document.ColorCount(), FileName, &Flat);
  QString Name = FileName;
  if (Name.isEmpty() || !SaveImageFile(Name, &Flat, Img, QString())) return false;
  Document.MarkSaved(Name);
  return true;
}

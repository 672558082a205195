#include "dialogs/files/ExportLayer.h"

#include <QDir>
#include <algorithm>
#include <QPushButton>
#include <exception>

#include "controls/ActiveDocument.h"
#include "controls/CommandDialog.h"
#include "controls/CommandHost.h"
#include "controls/DesignedText.h"
#include "controls/Folders.h"
#include "controls/LibLang.h"
#include "controls/MyMsgDlg.h"
#include "controls/NamedControl.h"
#include "controls/RadioGroup.h"
#include "document/MyGraphic.h"
#include "files/BmpConvert.h"
#include "files/BmpOE2.h"
#include "files/PngUtils.h"
#include "platform/BmpCodec.h"
#include "platform/Exceptions.h"
#include "platform/GifImage.h"
#include "platform/Graphics.h"
#include "platform/PngImage.h"

TExportLayerForm*& ExportLayerForm() { return CommandDialogForm<TExportLayerForm>(); }

namespace {

// The layer carries alpha when its mask has a size, even when every value is opaque.
bool WithAlpha(const TBitmap* Mask) { return Mask && !Mask->Empty(); }

// The layer's pixels as 24 bits (a layer bitmap already is; a copy otherwise).
const TBitmap* Bitmap24(const TBitmap* Bitmap, TBitmap& Copy) {
  if (Bitmap->PixelFormat() == TPixelFormat::pf24bit) return Bitmap;
  Copy.Assign(Bitmap);
  Copy.SetPixelFormat(TPixelFormat::pf24bit);
  return &Copy;
}

void CheckLayer(const TBitmap* Bitmap, const TBitmap* Mask) {
  if (!Bitmap || Bitmap->Empty()) throw EInvalidGraphic(QStringLiteral("The layer has no pixels"));
  if (WithAlpha(Mask) && (Mask->Width() != Bitmap->Width() || Mask->Height() != Bitmap->Height()))
    throw EInvalidGraphic(QStringLiteral("The layer's mask is not of its size"));
}

}  // namespace

void SaveLayerPng(const TBitmap* Bitmap, const TBitmap* Mask, const QString& FileName) {
  CheckLayer(Bitmap, Mask);
  TBitmap Copy;
  const TBitmap* Color = Bitmap24(Bitmap, Copy);
  TPngImage Png;
  Png.Filters = FilterSet(TFilter::pfNone);
  if (WithAlpha(Mask)) {
    TBitmap MaskCopy;
    BitmapToPngAlpha(Color, Bitmap24(Mask, MaskCopy), &Png, false);
  } else {
    Png.Bitmap().Assign(Color);
  }
  Png.SaveToFile(FileName);
}

void SaveLayerBmp(const TBitmap* Bitmap, const TBitmap* Mask, const QString& FileName) {
  CheckLayer(Bitmap, Mask);
  TBitmap Copy;
  const TBitmap* Color = Bitmap24(Bitmap, Copy);
  if (WithAlpha(Mask)) {
    TBitmap MaskCopy;
    TBitmap Joined;
    JoinBitmap32(Color, Bitmap24(Mask, MaskCopy), &Joined, false);
    SaveBmpToFile(FileName, Joined);
  } else {
    SaveBmpToFile(FileName, *Color);
  }
}

void SaveLayerGif(const TBitmap* Bitmap, const TBitmap* Mask, const QString& FileName) {
  CheckLayer(Bitmap, Mask);
  TBitmap Copy;
  const TBitmap* Color = Bitmap24(Bitmap, Copy);
  TGIFImage Gif;
  if (WithAlpha(Mask)) {
    TBitmap MaskCopy;
    BitmapToGif(Color, Bitmap24(Mask, MaskCopy), &Gif, true);
    Gif.ColorReduction = TColorReduction::rmQuantize;
  } else {
    Gif.ColorReduction = TColorReduction::rmQuantize;
    Gif.DitherMode = TDitherMode::dmFloydSteinberg;
    Gif.Assign(Color);
  }
  Gif.SaveToFile(FileName);
}

void SaveLayerAs(TLayerExportFormat Format, const TBitmap* Bitmap, const TBitmap* Mask, const QString& FileName) {
  switch (Format) {
    case TLayerExportFormat::lefPng: SaveLayerPng(Bitmap, Mask, FileName); break;
    case TLayerExportFormat::lefBmp: SaveLayerBmp(Bitmap, Mask, FileName); break;
    default: SaveLayerGif(Bitmap, Mask, FileName); break;
  }
}

QString ProposedLayerFileName(const QString& Caption, const QString& Ext) {
  // A caption is free text: a separator in it must not lead the file elsewhere.
  QString Name = Caption;
  Name.remove(u'/');
  Name.remove(u'\\');
  const qsizetype Dot = Name.lastIndexOf(u'.');
  if (Dot > 0) Name.truncate(Dot);
  return Name + u'.' + Ext;
}

TExportLayerForm::TExportLayerForm(QWidget* Parent) : TMainDialogForm(Parent) {
  setObjectName(QStringLiteral("ExportLayerForm"));
  setWindowTitle(QStringLiteral("Exporter le calque"));
  RGFormat = Named(this, "RGFormat", new TRadioGroup);
  RGFormat->setTitle(QStringLiteral(" Format d'export "));
  RGFormat->SetItems({QStringLiteral("PNG"), QStringLiteral("BMP"), QStringLiteral("GIF")});
  RGFormat->SetItemIndex(0);
  RGFormat->setGeometry(10, 8, 200, 100);
  BOk = Named(this, "BOk", new QPushButton(QStringLiteral("Exporter")));
  BAnnuler = Named(this, "BAnnuler", new QPushButton(QStringLiteral("Annuler")));
  BOk->setGeometry(20, 118, 85, 26);
  BAnnuler->setGeometry(115, 118, 85, 26);
  BOk->setDefault(true);
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
  connect(BAnnuler, &QPushButton::clicked, this, [this] { close(); });
  OkButton = BOk;
  CancelButton = BAnnuler;
  DialogMode = TMainDialogMode::dmModal;
  setWindowModality(Qt::ApplicationModal);
  setFixedSize(220, 154);
}

TLayerExportFormat TExportLayerForm::Format() const {
  switch (RGFormat->ItemIndex()) {
    case 0: return TLayerExportFormat::lefPng;
    case 1: return TLayerExportFormat::lefBmp;
    default: return TLayerExportFormat::lefGif;
  }
}

void TExportLayerForm::BOkClick() {
  IActiveDocument* A = ActiveDoc();
  TLayerItem* L = A ? A->CurrentLayer() : nullptr;
  if (!L) return;
  const int Index = std::max(0, RGFormat->ItemIndex());
  const QString ItemText = RGFormat->Items().value(Index);
  const QString Ext = ItemText.left(3).toLower();
  const QString Proposed = ProposedLayerFileName(L->DisplayCaption(), Ext);
  const QString Folder = Folders() ? Folders()->EnregistrerDir() : QString();
  const QString Name = SaveTypeDialog(Proposed, ItemText, Folder, windowTitle());
  if (Name.isEmpty()) return;
  FileName = Name;
  CloseOk();
  ExportCurrentLayer();
}

bool TExportLayerForm::ExportCurrentLayer() {
  IActiveDocument* A = ActiveDoc();
  if (!A || !A->CurrentLayer()) return false;
  try {
    TActionGuard Busy(CommandHost());
    SaveLayerAs(Format(), A->LeBitmap(), A->HasAlpha() ? A->LeMasque() : nullptr, FileName);
    return true;
  } catch (const std::exception&) {
    ShowMsgDlg(FormatLibText(LibOeMsgErrorSaving, {QDir::toNativeSeparators(FileName)}), mtError, mbOK, QString());
    return false;
  }
}

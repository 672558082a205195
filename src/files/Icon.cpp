/*
 * Lets the user pick an icon size and colour depth, previews the result and writes the active
 * image as an .ico file. The form reaches the program only through the registered host, which
 * supplies the image, the colour mode, the folder and the translated texts. A change of size
 * updates the colour check box first and the preview after it. On export the chosen size and
 * format decide how FillIcon scales the background layer and whether MakeAlphaIcon adds an alpha
 * channel.
 */
#include "files/Icon.h"
#include "controls/CommandDialog.h"
#include "platform/ProgramState.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <algorithm>
#include <cstring>

#include "controls/LibLang.h"
#include "controls/MyMsgDlg.h"
#include "document/MyGraphic.h"
#include "files/BmpConvert.h"
#include "pixel/BmpData24.h"
#include "pixel/ImgUtils24.h"
#include "pixel/IntGeometry.h"
#include "platform/Exceptions.h"

TIconForm*& IconForm() { return CommandDialogForm<TIconForm>(); }

QString TIconExportHost::MenuModeRGBATitle() const { return QString::fromUtf8("RVBA (couche Alpha)"); }
QString TIconExportHost::MenuModeRGBTitle() const { return QString::fromUtf8("Couleurs RVB"); }
QString TIconExportHost::MenuExportIconeTitle() const { return QString::fromUtf8("Exportation en icône"); }
QString TIconExportHost::TrBtnExport() const { return QString::fromUtf8("Exporter"); }
QString TIconExportHost::TrBtnCancel() const { return QString::fromUtf8("Fermer"); }

namespace {

// Null until SetIconExportHost is called; this unit never deletes it, and the form tests it before
// each use.
TIconExportHost* GHost = nullptr;

// FileName carries the proposed name in and the chosen one out; it is unchanged when the user
// cancels.
bool DefaultIconSaveDialog(QWidget* Owner, QString& FileName, const QString& Description, const QString& Folder,
                           const QString& Title) {
  QFileDialog Dialog(Owner, Title, Folder);
  Dialog.setAcceptMode(QFileDialog::AcceptSave);
  Dialog.setNameFilter(Description + QStringLiteral(" (*.ico)"));
  Dialog.setDefaultSuffix(QStringLiteral("ico"));
  if (!FileName.isEmpty()) Dialog.selectFile(FileName);
  if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty()) return false;
  FileName = Dialog.selectedFiles().constFirst();
  return true;
}

// The list rows are filled in this order and SelectedSize uses the row number as the index here,
// so the two must stay in step.
constexpr int IconSizes[] = {16, 32, 48, 64, 96, 128, 256};

// Dest becomes Size x Size filled with Color, Src copied at its centre (both 24-bit).
void CenterOn(const TBitmap* Src, int Size, TColor Color, TBitmap* Dest) {
  SetBitmap24(Dest, Size, Size, Color);
  if (!Src || Src->Empty()) return;
  // A 32 x 18 picture in a 32 square lands at X = 0, Y = (32 - 18) / 2 = 7. Src must not be larger
  // than Size, or the offsets turn negative.
  const int X = (Size - Src->Width()) / 2, Y = (Size - Src->Height()) / 2;
  const int W = std::min(Src->Width(), Size - X), H = std::min(Src->Height(), Size - Y);
  for (int y = 0; y < H; ++y)
    std::memcpy(Dest->ScanLine(Y + y) + 3 * X, Src->ScanLine(y), static_cast<size_t>(3 * W));
}

// The background layer's bitmap carries a transparent colour.
bool HasTransparentColor(const TBitmap* Layer) { return Layer && Layer->Transparent; }

}  // namespace

TIconExportHost* IconExportHost() { return GHost; }
void SetIconExportHost(TIconExportHost* Host) { GHost = Host; }

// Can be replaced by another function; ResetIconSaveDialog puts the standard dialog back.
TIconSaveDialogFunc IconSaveDialog = DefaultIconSaveDialog;
void ResetIconSaveDialog() { IconSaveDialog = DefaultIconSaveDialog; }

TIconForm::TIconForm(QWidget* Parent) : TMainDialogForm(Parent) {
  setObjectName(QStringLiteral("IconForm"));
  setWindowTitle(QString::fromUtf8("Exportation en icône"));
  DialogMode = TMainDialogMode::dmModal;

  LstSize = new QListWidget(this);
  LstSize->setObjectName(QStringLiteral("LstSize"));
  // Both markers take the same number, so 48 gives "48 x 48".
  for (int S : IconSizes) LstSize->addItem(QStringLiteral("%1 x %1").arg(S));
  connect(LstSize, &QListWidget::itemClicked, this, [this] { LstSizeClick(); });
  // Covers row changes made without a click, such as from the keyboard; Updating suppresses them.
  connect(LstSize, &QListWidget::currentRowChanged, this, [this] {
    if (!Updating) LstSizeClick();
  });

  PnlImage = new QFrame(this);
  PnlImage->setObjectName(QStringLiteral("PnlImage"));
  PnlImage->setFrameShape(QFrame::StyledPanel);
  PreviewImage = new QLabel(PnlImage);
  PreviewImage->setObjectName(QStringLiteral("PreviewImage"));
  PreviewImage->setAlignment(Qt::AlignCenter);

  cb16M = new QCheckBox(QString::fromUtf8("16 million de couleurs"), this);
  cb16M->setObjectName(QStringLiteral("cb16M"));

  BSauver = new QPushButton(QString::fromUtf8("Exporter"), this);
  BSauver->setObjectName(QStringLiteral("BSauver"));
  BAnnuler = new QPushButton(QString::fromUtf8("Fermer"), this);
  BAnnuler->setObjectName(QStringLiteral("BAnnuler"));
  OkButton = BSauver;
  CancelButton = BAnnuler;
  connect(BSauver, &QPushButton::clicked, this, [this] { BSauverClick(); });

  // List at the left, the preview 8 pixels to its right, the check box 8 pixels below
  // the list, the buttons 12 pixels below the check box at the right.
  const int M = Rescale(8);
  // With a scale of 1 the right edge is 8 + 96 + 8 + 260 = 372, the buttons start at 184 and 284
  // with their top at 308, and the form is 380 x 342.
  const int Panel = Rescale(260);
  const int ListW = Rescale(96);
  LstSize->setGeometry(M, M, ListW, Panel);
  PnlImage->setGeometry(M + ListW + M, M, Panel, Panel);
  // The label is 256 wide inside a panel of 260, which leaves 2 pixels on each side and room for
  // the largest icon.
  PreviewImage->setGeometry((Panel - Rescale(256)) / 2, (Panel - Rescale(256)) / 2, Rescale(256), Rescale(256));
  const int CbTop = M + Panel + M;
  cb16M->setGeometry(M, CbTop, ListW + M + Panel, Rescale(20));
  const int BtnW = Rescale(88), BtnH = Rescale(26);
  const int BtnTop = CbTop + Rescale(20) + Rescale(12);
  const int Right = M + ListW + M + Panel;
  BAnnuler->setGeometry(Right - BtnW, BtnTop, BtnW, BtnH);
  BSauver->setGeometry(Right - BtnW - Rescale(12) - BtnW, BtnTop, BtnW, BtnH);
  setFixedSize(Right + M, BtnTop + BtnH + M);

  if (TIconExportHost* Host = IconExportHost(); Host && Host->LanguageLoaded()) {
    setWindowTitle(Host->MenuExportIconeTitle());
    BSauver->setText(Host->TrBtnExport());
    BAnnuler->setText(Host->TrBtnCancel());
  }
}

TMyImageLayered* TIconForm::Image() const {
  TIconExportHost* Host = IconExportHost();
  return Host ? Host->ActiveImage() : nullptr;
}

void TIconForm::InitDialog() {
  // Row 1 is 32 x 32. The two calls below are still needed, because the list signals nothing when
  // that row was already current.
  LstSize->setCurrentRow(1);
  UpdateColorOption();
  UpdatePreview();
}

void TIconForm::LstSizeClick() {
  UpdateColorOption();
  UpdatePreview();
}

int TIconForm::SelectedSize() const {
  const int Row = LstSize->currentRow();
  // No current row, or a current row that is not selected, falls back to 32.
  if (Row < 0 || Row >= static_cast<int>(std::size(IconSizes)) || !LstSize->item(Row)->isSelected()) return 32;
  return IconSizes[Row];
}

void TIconForm::UpdateColorOption() {
  TIconExportHost* Host = IconExportHost();
  const bool RGBA = Host && Host->ModeRGBA();
  // These two cases leave no choice of depth, so the box is ticked and locked; SelectedIconFormat
  // tests the same two. The tick remains when the user goes back to a smaller size, where the box
  // may be enabled again.
  if (RGBA || SelectedSize() == 256) {
    cb16M->setText(Host ? Host->MenuModeRGBATitle() : QString::fromUtf8("RVBA (couche Alpha)"));
    cb16M->setEnabled(false);
    cb16M->setChecked(true);
  } else {
    cb16M->setText(Host ? Host->MenuModeRGBTitle() : QString::fromUtf8("Couleurs RVB"));
    if (Host && Host->Mode16M()) {
      cb16M->setEnabled(false);
      cb16M->setChecked(true);
    } else {
      cb16M->setEnabled(true);
    }
  }
}

void TIconForm::UpdatePreview() {
  TMyImageLayered* Img = Image();
  TLayerItem* Bkg = Img ? Img->Layers()->GetItem(0) : nullptr;
  if (!Bkg) {
    PreviewImage->clear();
    return;
  }
  // The merge runs with the button face colour behind the layers, and BackColor is set to white
  // right after it.
  Img->BackColor = ColorToRGB(clBtnFace);
  Img->MergeLayersForPreview(false);
  Img->BackColor = clWhite;
  TBitmap* View = Img->Bitmap();
  int W = View->Width(), H = View->Height();
  const int Size = SelectedSize();
  FitSizeInto(W, H, Size, Size);
  TBitmap Preview;
  // Nearest neighbour keeps the transparent colour exact; interpolation would blend it with its
  // neighbours and leave a fringe of colours that no longer match.
  StretchBitmap24(W, H, HasTransparentColor(Bkg->Bitmap()) ? static_cast<uint8_t>(TStretchMode::smNearest) : static_cast<uint8_t>(TStretchMode::smBilinear), View, &Preview);
  PreviewImage->setPixmap(QPixmap::fromImage(Preview.ToImage()));
}

// Alpha wins over everything, then the true colour mode or the tick. Only after that does the
// image's ColorCount decide: 16 gives 16 colours, 17 gives 256. Without an image the answer is 16
// colours.
TIconFormat TIconForm::SelectedIconFormat() const {
  TIconExportHost* Host = IconExportHost();
  if ((Host && Host->ModeRGBA()) || SelectedSize() == 256) return TIconFormat::ifTrueColorsAlpha;
  if ((Host && Host->Mode16M()) || cb16M->isChecked()) return TIconFormat::ifTrueColors;
  TMyImageLayered* Img = Image();
  return Img && Img->ColorCount > 16 ? TIconFormat::if256Colors : TIconFormat::if16Colors;
}

void TIconForm::BSauverClick() {
  TIconExportHost* Host = IconExportHost();
  QString FileName = Host ? Host->ActiveFileName() : QString();
  if (!FileName.isEmpty()) {
    const QFileInfo Info(FileName);
    // Only the last extension is replaced: "a.b.png" is proposed as "a.b.ico" in the same folder.
    FileName = Info.path() + QLatin1Char('/') + Info.completeBaseName() + QStringLiteral(".ico");
  }
  const QString Folder = Host ? Host->EnregistrerDir() : QString();
  if (!IconSaveDialog || !IconSaveDialog(this, FileName, LibFltIconFile, Folder, windowTitle())) return;
  // The dialog is closed before the file is written, so a failed export shows its message but does
  // not bring the form back.
  CloseOk();
  try {
    ExportIcon(FileName);
  } catch (const Exception& E) {
    ShowMsgDlg(E.Message(), mtError, mbOK, QString());
  }
}

void TIconForm::ExportIcon(const QString& FileName) {
  TMyImageLayered* Img = Image();
  if (!Img || !Img->Layers()->GetItem(0)) return;
  TIconImage Icon;
  // Must be set before FillIcon, which chooses its branch from it.
  Icon.IconFormat = SelectedIconFormat();
  FillIcon(&Icon, SelectedSize());
  Icon.SaveToFile(FileName);
}

// Takes the background layer alone, not the merged layers seen in the preview. The alpha branch
// centres the scaled picture on a Size x Size square, while the other two scale it to W x H
// straight into Icon. Nothing is done when there is no image or the layer is empty.
void TIconForm::FillIcon(TIconImage* Icon, int Size) {
  TMyImageLayered* Img = Image();
  TLayerItem* Bkg = Img ? Img->Layers()->GetItem(0) : nullptr;
  if (!Icon || !Bkg || Bkg->Bitmap()->Empty()) return;
  TBitmap* Layer = Bkg->Bitmap();
  int W = Layer->Width(), H = Layer->Height();
  FitSizeInto(W, H, Size, Size);
  if (Icon->IconFormat == TIconFormat::ifTrueColorsAlpha) {
    MakeAlphaIcon(W, H, Size, Layer, Bkg->Mask(), Icon);
  } else if (HasTransparentColor(Layer)) {
    StretchBitmap24(W, H, static_cast<uint8_t>(TStretchMode::smNearest), Layer, Icon);
    Icon->SetTransparentColor(Layer->TransparentColor());
    Icon->Transparent = true;
  } else {
    StretchBitmap24(W, H, static_cast<uint8_t>(TStretchMode::smBest), Layer, Icon);
    Icon->Transparent = false;
  }
}

// Builds a colour picture and a mask, both Size x Size, and joins them into one 32-bit bitmap. In
// the mask white marks the parts to be transparent, including the margin around the picture, and
// black the opaque ones. W and H must already fit into Size.
void TIconForm::MakeAlphaIcon(int W, int H, int Size, TBitmap* Layer, TBitmap* LayerMask, TBitmap* Icon) {
  if (!Layer || !Icon || Layer->Empty() || W <= 0 || H <= 0 || Size <= 0) return;
  TBitmap Scaled, Colour, Mask;
  if (HasTransparentColor(Layer)) {
    const TColor Key = ColorToRGB(Layer->TransparentColor());
    StretchBitmap24(W, H, static_cast<uint8_t>(TStretchMode::smNearest), Layer, &Scaled);
    // The margin is filled with the key colour too, so the comparison below turns it white in the
    // mask along with the picture's own key pixels.
    CenterOn(&Scaled, Size, Key, &Colour);
    const TRGB K = ColorToTRGB(Key);
    SetBitmap24(&Mask, Size, Size, clBlack);
    for (int y = 0; y < Size; ++y) {
      const TRGB* C = RGBRow(&Colour, y);
      TRGB* D = RGBRow(&Mask, y);
      for (int x = 0; x < Size; ++x)
        if (C[x].Blue == K.Blue && C[x].Green == K.Green && C[x].Red == K.Red) D[x] = TRGB{255, 255, 255};
    }
  } else {
    StretchBitmap24(W, H, static_cast<uint8_t>(TStretchMode::smBest), Layer, &Scaled);
    CenterOn(&Scaled, Size, clWhite, &Colour);
    if (LayerMask && !LayerMask->Empty()) {
      TBitmap Mask24;
      // The format conversion is applied to this local bitmap, not to the layer's mask.
      Mask24.Assign(LayerMask);
      if (Mask24.PixelFormat() != TPixelFormat::pf24bit) Mask24.SetPixelFormat(TPixelFormat::pf24bit);
      TBitmap ScaledMask;
      StretchBitmap24(W, H, static_cast<uint8_t>(TStretchMode::smBilinear), &Mask24, &ScaledMask);
      CenterOn(&ScaledMask, Size, clWhite, &Mask);
    } else {
      // Without a mask the whole picture is opaque: 32 x 18 in a 32 square gives black rows 7 to
      // 24 and white above and below.
      TBitmap Black;
      SetBitmap24(&Black, W, H, clBlack);
      CenterOn(&Black, Size, clWhite, &Mask);
    }
  }
  JoinBitmap32(&Colour, &Mask, Icon, true);
}

// Drops the preview pixmap while the form is hidden; InitDialog draws a new one.
void TIconForm::hideEvent(QHideEvent* Event) {
  PreviewImage->clear();
  TMainDialogForm::hideEvent(Event);
}

// The state of this unit goes back to its start values with the program's.
namespace {
// The variable exists so that its initialiser runs the registration at program start, without a
// call from elsewhere.
const bool StateResetRegistered = RegisterStateReset(ResetIconSaveDialog);
}  // namespace

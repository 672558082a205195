/*
 * Loads a picture file, prepares it by inversion and quarter turns, and holds it for the thumbnail
 * and for command records. Negate and Rotate change the pixels and the remembered EstNegatif and
 * Angle together, so a later Load with ApplyStored can prepare another file the same way.
 * SetCustomVar changes only the remembered pair, not a picture already held, so stored values must
 * be set before that Load. LoadPreparedPicture does the same work without a slot, and the
 * functions at the end make the buttons.
 */
#include "dialogs/filters/PictureSlot.h"

#include <exception>

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QToolButton>

#include "commands/MaskTextureCommands.h"
#include "controls/DialogHost.h"
#include "dialogs/filters/FiltreN.h"
#include "files/BmpOE2.h"
#include "pixel/Filtres24.h"
#include "pixel/ImgUtils24.h"
#include "pixel/Rotation24.h"
#include "platform/Graphics.h"
#include "texts/CommonTexts.h"
#include "texts/FilterTexts.h"

namespace {

// FileName through the load dispatch into a fresh bitmap; nullptr when nothing was
// chosen or the file did not load (the dispatch reported it).
std::unique_ptr<TBitmap> LoadPictureFile(QString& FileName, const QString& Folder) {
  auto Loaded = std::make_unique<TBitmap>();
  // An exception is reported here and becomes a null result, so callers have a single kind of
  // failure to test.
  try {
    if (!LoadBitmapFile(FileName, Loaded.get(), Folder) || Loaded->Empty()) return nullptr;
  } catch (const std::exception&) {
    ReportLoadError(FileName, -1);
    return nullptr;
  }
  return Loaded;
}

}  // namespace

TPictureSlot::TPictureSlot() = default;
TPictureSlot::~TPictureSlot() = default;

// A bitmap that exists but holds no image counts as empty too.
bool TPictureSlot::Empty() const { return !FPicture || FPicture->Empty(); }

// Works on a new bitmap and replaces the held one last. A failed load returns before EstNegatif,
// Angle or FPicture is touched.
bool TPictureSlot::Load(QString& FileName, const QString& Folder, bool ApplyStored) {
  auto Loaded = LoadPictureFile(FileName, Folder);
  if (!Loaded) return false;
  if (!ApplyStored) {
    EstNegatif = false;
    Angle = 0;
  }
  // Comes after the reset above, so that a fresh choice is prepared with no inversion and no turn.
  PrepareMaskPicture(Loaded.get(), EstNegatif, Angle);
  FPicture = std::move(Loaded);
  return true;
}

void TPictureSlot::Negate() {
  if (Empty()) return;
  Negative(FPicture.get(), TRect(0, 0, FPicture->Width(), FPicture->Height()));
  EstNegatif = !EstNegatif;
}

void TPictureSlot::Rotate() {
  if (Empty()) return;
  RotateBitmap90(FPicture.get(), true);
  // Kept below 360: after 270 the next turn gives 360 % 360 = 0.
  Angle = (Angle + 90) % 360;
}

void TPictureSlot::Free() { FPicture.reset(); }

// The slot remains sole owner of FPicture; the record gets its own bitmap, which later calls of
// Negate or Rotate do not alter.
std::shared_ptr<const TBitmap> TPictureSlot::Shared() const {
  if (Empty()) return nullptr;
  auto Copy = std::make_shared<TBitmap>();
  Copy->Assign(FPicture.get());
  return Copy;
}

void TPictureSlot::DrawThumbnail(TFilterImage* Image) const {
  if (!Image) return;
  TBitmap* Pic = Image->Picture();
  Pic->SetPixelFormat(TPixelFormat::pf24bit);
  Pic->SetSize(Image->width(), Image->height());
  // clBtnFace names a system colour, so it is resolved to a real one before being used for the
  // fill and the thumbnail.
  const TColor Back = ColorToRGB(clBtnFace);
  Pic->Canvas()->Brush.Style = TBrushStyle::bsSolid;
  Pic->Canvas()->Brush.Color = Back;
  // The whole area is filled first, so an empty slot leaves a plain panel and no remains of the
  // previous picture.
  Pic->Canvas()->FillRect(TRect(0, 0, Pic->Width(), Pic->Height()));
  if (!Empty()) DrawThumbnail24(FPicture.get(), Pic, clWhite, 2, 4, Back);
  Image->update();
}

QString TPictureSlot::CustomVar(int Index) const {
  if (Index == 0) return QString::number(Angle);
  return EstNegatif ? QStringLiteral("1") : QStringLiteral("0");
}

void TPictureSlot::SetCustomVar(int Index, const QString& Text) {
  if (Index == 0) {
    // Text that is no number leaves Ok false, so "abc" gives 0, as does "45", which is no quarter
    // turn; " 90 " is trimmed and gives 90.
    bool Ok = false;
    const int A = Text.trimmed().toInt(&Ok);
    // Only the four quarter turns mean something.
    Angle = Ok && (A == 90 || A == 180 || A == 270) ? A : 0;
  } else {
    // Only exactly "1" means inverted; other text, an empty one included, means not.
    EstNegatif = Text == QStringLiteral("1");
  }
}

std::shared_ptr<const TBitmap> LoadPreparedPicture(const QString& FileName, bool Negative, int Angle) {
  // An empty name would make the load ask the user for a file, which a run with no dialog must not
  // do.
  if (FileName.isEmpty()) return nullptr;
  // A local copy, because LoadPictureFile may change the name it is given.
  QString Name = FileName;
  auto Loaded = LoadPictureFile(Name, QString());
  if (!Loaded) return nullptr;
  PrepareMaskPicture(Loaded.get(), Negative, Angle);
  return std::shared_ptr<const TBitmap>(std::move(Loaded));
}

namespace {

// The icon of the main window's menu item Item, else the desktop theme's Theme, else
// Fallback.
QIcon MenuIcon(const char* Item, const char* Theme, const QIcon& Fallback) {
  // A missing host, main window, menu item or icon is no error: the search simply moves on to the
  // theme and then to Fallback.
  QWidget* Main = DialogHost() ? DialogHost()->MainForm() : nullptr;
  if (const QAction* A = Main ? Main->findChild<QAction*>(QLatin1String(Item)) : nullptr; A && !A->icon().isNull())
    return A->icon();
  QIcon I = QIcon::fromTheme(QLatin1String(Theme));
  return I.isNull() ? Fallback : I;
}

QIcon StyleIcon(QStyle::StandardPixmap Which) { return QApplication::style()->standardIcon(Which); }

// A square half black, half white: the negative, framed in the palette's button text
// colour so that a dark theme shows its edge.
QIcon NegativeGlyph() {
  QPixmap P(16, 16);
  P.fill(Qt::transparent);
  QPainter G(&P);
  G.fillRect(2, 2, 6, 12, Qt::black);
  G.fillRect(8, 2, 6, 12, Qt::white);
  G.setPen(QApplication::palette().color(QPalette::ButtonText));
  // drawRect covers one pixel more than the width it is given, so 11 frames exactly the 12 pixels,
  // 2 to 13, that the two halves fill.
  G.drawRect(2, 2, 11, 11);
  return QIcon(P);
}

QToolButton* SlotButton(QWidget* Parent, const char* Name, const QIcon& Icon, const QString& Hint) {
  auto* B = new QToolButton(Parent);
  B->setObjectName(QLatin1String(Name));
  B->setAutoRaise(true);
  B->setToolTip(Hint);
  // Without an icon the hint becomes the caption, so that the button is not blank.
  if (Icon.isNull()) B->setText(Hint);
  else B->setIcon(Icon);
  return B;
}

}  // namespace

QToolButton* NewOpenFileButton(QWidget* Parent, const char* Name) {
  QToolButton* B =
      SlotButton(Parent, Name, MenuIcon("MenuFichierOuvrir", "document-open", StyleIcon(QStyle::SP_DialogOpenButton)),
                 QString());
  // This button has no hint to fall back on, so dots stand in when no icon was found.
  if (B->icon().isNull()) B->setText(QStringLiteral("..."));
  return B;
}

QToolButton* NewNegativeButton(QWidget* Parent, const char* Name) {
  return SlotButton(Parent, Name, MenuIcon("MenuReglageNegatif", "", NegativeGlyph()),
                    MenuTitle("MenuReglageNegatif", TxtNegative));
}

QToolButton* NewRotationButton(QWidget* Parent, const char* Name) {
  return SlotButton(Parent, Name, MenuIcon("MenuImageRot90", "object-rotate-right", StyleIcon(QStyle::SP_BrowserReload)),
                    MenuTitle("MenuImageRot90", TxtRotate90));
}

/*
 * Shows a reduced copy of the background between four sliders and leaves the guides and the
 * correction itself to derived classes. Each show sizes the window, makes the copy to fit its
 * panel, resets the guides if the background changed, then redraws the copy and the preview; each
 * of these steps uses the result of the one before. Slider moves go to the derived class, while
 * the preview waits for the mouse button or key to be released. RunFinalPass applies the record to
 * the real background and takes back a pass that raised an exception.
 */
#include "dialogs/geometry/CorrectionForm.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <algorithm>

#include "commands/CommandRunner.h"
#include "controls/ActiveDocument.h"
#include "controls/ColorEditor.h"
#include "controls/DesignedText.h"
#include "controls/DialogHost.h"
#include "controls/DlgColors.h"
#include "controls/MyBevel.h"
#include "controls/MyMsgDlg.h"
#include "controls/MySlider.h"
#include "controls/UtilsDPI.h"
#include "dialogs/geometry/GeomControls.h"
#include "dialogs/geometry/GeomUtils.h"
#include "document/Undo.h"
#include "pixel/BmpData24.h"
#include "pixel/ImgUtils24.h"
#include "pixel/IntGeometry.h"
#include "pixel/Polygon24.h"
#include "texts/CommonTexts.h"
#include "texts/GeometryTexts.h"
#include "texts/TextStore.h"

using namespace geomui;

namespace {

// The right-hand column includes the one pixel line of the bevel, which leaves 213 pixels for the
// options panel.
constexpr int OptionsWidth = 214;
constexpr int PreviewSize = 185;
// The margin round the copy (the sliders live in it) and what the window keeps free of
// the main window.
constexpr int Margin = 54;
constexpr int MainMargin = 187;
// The least room given to the picture, however small it is. With the options and the margin the
// window is never under 631 x 387.
constexpr int MinWidth = 363, MinHeight = 333;

QPixmap PixmapOf(const TBitmap& B) { return QPixmap::fromImage(B.ToImage()); }

// ColorToRGB comes first because a system colour constant does not hold its red, green and blue
// parts directly. The palette colour shows only on panels that fill their background, which the
// constructor switches on for both.
void SetPanelColor(QWidget* Panel, TColor Color) {
  const TColor C = ColorToRGB(Color);
  QPalette P = Panel->palette();
  P.setColor(QPalette::Window, QColor(GetRValue(C), GetGValue(C), GetBValue(C)));
  Panel->setPalette(P);
}

}  // namespace

// FRecord is a reference, so the record passed in must outlive the form.
TCorrectionForm::TCorrectionForm(const char* Name, const TCommandRecord& Record, QWidget* Parent)
    : TMainDialogForm(Parent), FRecord(Record) {
  setObjectName(QString::fromLatin1(Name));
  setWindowTitle(DialogTitle(Record));
  PnlFond = Named(this, "PnlFond", new QWidget);
  PnlFond->setAutoFillBackground(true);
  PnlOptions = Named(this, "PnlOptions", new QWidget);
  PnlOptions->setAutoFillBackground(true);
  Bevel = Named(this, "Bevel1", new TMyBevel);
  Bevel->SetStyle(TMyBevelStyle::bsLine);
  ImgGrille = Named(PnlFond, "ImgGrille", new QLabel);
  auto MakeSlider = [this](const char* N, TSliderOrientation O) {
    auto* S = Named(PnlFond, N, new TMySlider);
    S->SetOrientation(O);
    S->SetDrawBar(false);
    S->SetPageSize(8);
    // The cursor size follows the screen but stays within 4 to 20 pixels: a scaled size of 24 is
    // held at 20. The upper limit matters because a slider is one pixel thicker than its cursor
    // and must fit in the 27 pixels beside the copy.
    S->SetCursorSize(std::clamp(ScaleToScreenDpi(8), 4, 20));
    S->installEventFilter(this);
    // BeforeChange is passed on even while DoSliderEvent is false, so the derived class can still
    // adjust a value set by code. Only the reaction in Change is held back.
    connect(S, &TMySlider::BeforeChange, this, [this, S](int Index, int& Value) { SliderBeforeChange(S, Index, Value); });
    connect(S, &TMySlider::Change, this, [this, S](int Index, TSliderChangeMode) {
      if (DoSliderEvent) SliderChanged(S, Index);
    });
    return S;
  };
  SliderTop = MakeSlider("SliderTop", TSliderOrientation::soHorizontal);
  SliderBottom = MakeSlider("SliderBottom", TSliderOrientation::soHorizontal);
  SliderLeft = MakeSlider("SliderLeft", TSliderOrientation::soVertical);
  SliderRight = MakeSlider("SliderRight", TSliderOrientation::soVertical);
  // The label gets the same filter as the sliders, which is how presses on the picture reach
  // GrilleMouseDown.
  ImgGrille->installEventFilter(this);
  ImgApercu = Named(PnlOptions, "ImgApercu", new QLabel);
  ImgApercu->setGeometry(14, 12, PreviewSize, PreviewSize);
  CBGrille = TextId(Named(PnlOptions, "CBGrille", new QCheckBox), TxtGeomGrid);
  CBGrille->setGeometry(14, 236, 190, 20);
  CBGrille->setChecked(true);
  LblColor = MakeLabel(PnlOptions, "LblColor", TxtColourLabel, 14, 290);
  ColorEdit = Named(PnlOptions, "ColorEdit", new TColorEdit);
  ColorEdit->setGeometry(84, 286, 110, 22);
  ColorEdit->SetColor(clRed);
  ColorEdit->SetCustomText(TxtOtherColours.Designed());
  BOk = TextId(Named(PnlOptions, "BOk", new QPushButton), TxtOk);
  BAnnuler = TextId(Named(PnlOptions, "BAnnuler", new QPushButton), TxtCancel);
  connect(CBGrille, &QCheckBox::clicked, this, [this] { Redraw(); });
  connect(ColorEdit, &TColorEdit::OnChange, this, [this] { Redraw(); });
  OkButton = BOk;
  CancelButton = BAnnuler;
  DefaultControl = SliderTop;
  DialogMode = TMainDialogMode::dmModal;
  // The boxes and the colour are kept (after OK), the position and the sliders are not.
  IniOptions = TIniOption::ioValue | TIniOption::ioNoEvent;
  // Only a starting size; SizeDialog sets a fixed one at each show.
  resize(558, 367);
}

TCorrectionForm::~TCorrectionForm() = default;

QString TCorrectionForm::Title() const { return CommandTitle(FRecord); }

// Both sizes are 0 while there is no copy, that is, when the dialog is hidden or the document has
// no background.
int TCorrectionForm::ThumbW() const { return FThumb ? FThumb->Width() : 0; }
int TCorrectionForm::ThumbH() const { return FThumb ? FThumb->Height() : 0; }

void TCorrectionForm::showEvent(QShowEvent* Event) {
  // Spontaneous shows come from the window system, for instance when a minimised window is
  // restored, and must not rebuild the copy. The work is done before the inherited handler runs.
  if (!Event->spontaneous() && !InheritedOnly) FormShow();
  TMainDialogForm::showEvent(Event);
}

void TCorrectionForm::FormShow() {
  setWindowTitle(DialogTitle(FRecord));
  SetPanelColor(PnlFond, UIWindowColor);
  SetPanelColor(PnlOptions, UIPanelColor);
  Bevel->SetDrawColor(UILineColor);
  // SizeDialog must come before MakeThumb, which reads the size of PnlFond to know how large the
  // copy may be.
  SizeDialog();
  MakeThumb();
  const TDocument* S = Doc();
  const TBitmap* Fond = S ? S->Background() : nullptr;
  if (FThumb) {
    // LastImg is only compared, never followed, so it may point to a bitmap that no longer exists.
    // The size is compared too, because the same bitmap object can come back with other
    // dimensions.
    if (Fond != LastImg || !Fond || Fond->Width() != LastW || Fond->Height() != LastH) {
      // Cursors moved by ResetGuides would otherwise call SliderChanged for each step while the
      // guides are only partly set. The Redraw below shows the final state once.
      DoSliderEvent = false;
      ResetGuides();
      DoSliderEvent = true;
    }
    // Fond cannot be null here, since MakeThumb leaves FThumb empty when there is no background.
    LastImg = Fond;
    LastW = Fond->Width();
    LastH = Fond->Height();
  }
  Redraw();
  UpdatePreview();
}

void TCorrectionForm::hideEvent(QHideEvent* Event) {
  TMainDialogForm::hideEvent(Event);
  if (Event->spontaneous() || InheritedOnly) return;
  // With the copy gone, Redraw and UpdatePreview return at once until the next show makes a new
  // one.
  FThumb.reset();
  ImgGrille->clear();
  ImgApercu->clear();
  // Without OK the next show starts from guides put back.
  if (!DialogOk) LastImg = nullptr;
}

void TCorrectionForm::SizeDialog() {
  const TDocument* S = Doc();
  const TBitmap* Fond = S ? S->Background() : nullptr;
  QWidget* Main = Context().Dialogs ? Context().Dialogs->MainForm() : nullptr;
  QRect M = Main ? Main->frameGeometry() : QRect();
  // Without a usable main window the dialog is placed in the free area of the screen, or in an
  // assumed 1024 x 768 if there is no screen.
  if (M.width() <= 0 || M.height() <= 0) {
    const QScreen* Screen = QGuiApplication::primaryScreen();
    M = Screen ? Screen->availableGeometry() : QRect(0, 0, 1024, 768);
  }
  int W = Fond ? Fond->Width() : MinWidth, H = Fond ? Fond->Height() : MinHeight;
  if (Fond) {
    // Example: over a main window of 1400 x 900 the picture may take 1400 - 214 - 187 = 999 by 900
    // - 187 = 713 pixels.
    FitSizeInto(W, H, M.width() - OptionsWidth - MainMargin, M.height() - MainMargin);
    // A picture smaller than that room keeps its own size, so the copy is never magnified.
    if (W > Fond->Width() || H > Fond->Height()) {
      W = Fond->Width();
      H = Fond->Height();
    }
  }
  W = std::max(W, MinWidth);
  H = std::max(H, MinHeight);
  // Example: a picture area of 999 x 666 gives a client area of 1267 x 720. MakeThumb takes the
  // same margin off the panel again to get back to 999 x 666.
  const int ClientW = W + OptionsWidth + Margin, ClientH = H + Margin;
  setFixedSize(ClientW, ClientH);
  PnlFond->setGeometry(0, 0, W + Margin, ClientH);
  Bevel->setGeometry(W + Margin, 0, 1, ClientH);
  PnlOptions->setGeometry(W + Margin + 1, 0, OptionsWidth - 1, ClientH);
  BOk->setGeometry(14, ClientH - 40, 88, 26);
  BAnnuler->setGeometry(110, ClientH - 40, 88, 26);
  // Centred on the main window; a dialog larger than it starts at its top left corner instead of
  // reaching past it.
  move(M.x() + std::max(0, (M.width() - ClientW) / 2), M.y() + std::max(0, (M.height() - ClientH) / 2));
}

void TCorrectionForm::MakeThumb() {
  FThumb.reset();
  const TDocument* S = Doc();
  TBitmap* Fond = S ? S->Background() : nullptr;
  if (!Fond || Fond->Empty()) return;
  const int MaxW = std::max(1, PnlFond->width() - Margin), MaxH = std::max(1, PnlFond->height() - Margin);
  FThumb = std::make_unique<TBitmap>();
  // A background that fits is copied pixel for pixel and then brought to 24 bits, the format the
  // drawing routines work on. The other branch gets its reduced bitmap from the 24 bit stretch.
  if (Fond->Width() <= MaxW && Fond->Height() <= MaxH) {
    FThumb->Assign(Fond);
    FThumb->SetPixelFormat(TPixelFormat::pf24bit);
    FThumb->Transparent = false;
  } else {
    int W = Fond->Width(), H = Fond->Height();
    FitSizeInto(W, H, MaxW, MaxH);
    StretchBitmap24(std::max(W, 1), std::max(H, 1), uint8_t(TStretchMode::smBicubic), Fond, FThumb.get());
  }
  const int W = FThumb->Width(), H = FThumb->Height();
  // The longer side is used because rounding to whole pixels distorts its ratio least. A
  // background of 2000 x 1000 reduced to 1000 x 500 gives 2.
  FRatio = W < H ? double(Fond->Height()) / H : double(Fond->Width()) / W;
  // Whole-number division: a side of 999 pixels gives a step of 30, and a side under 33 gives 0,
  // which code that draws the grid has to allow for.
  FGridSizeX = W / 33;
  FGridSizeY = H / 33;
  // The copy is at least 54 pixels smaller than the panel each way, so centring it leaves 27 or
  // more on each side for the sliders.
  ImgGrille->setGeometry((PnlFond->width() - W) / 2, (PnlFond->height() - H) / 2, W, H);
}

// Each slider reaches one cursor size past the copy at both ends. With a cursor of 8 and a copy
// 600 wide starting at x = 27, the top slider starts at 19 and is 616 wide. The + 1 after right
// and bottom is needed because QRect gives the last pixel inside the rectangle.
void TCorrectionForm::PlaceSliders(int MaxH, int MaxV) {
  const int C = SliderTop->CursorSize();
  const QRect G = ImgGrille->geometry();
  SliderTop->setGeometry(G.left() - C, G.top() - C - 1, G.width() + 2 * C, C + 1);
  SliderBottom->setGeometry(G.left() - C, G.bottom() + 1, G.width() + 2 * C, C + 1);
  SliderLeft->setGeometry(G.left() - C - 1, G.top() - C, C + 1, G.height() + 2 * C);
  SliderRight->setGeometry(G.right() + 1, G.top() - C, C + 1, G.height() + 2 * C);
  for (TMySlider* S : {SliderTop, SliderBottom}) S->SetMax(MaxH);
  for (TMySlider* S : {SliderLeft, SliderRight}) S->SetMax(MaxV);
}

void TCorrectionForm::DrawLine(TBitmap* Canvas, double X1, double Y1, double X2, double Y2, bool Dashed) const {
  // The colour is read at each call, so a change of colour needs no more than a Redraw.
  DrawStyledLineAA(Canvas, X1, Y1, X2, Y2, ColorEdit->Color(), 255, Dashed ? 1 : 0, BitmapRect(Canvas));
}

void TCorrectionForm::Redraw() {
  if (!FThumb) return;
  // Drawing starts again from the untouched copy, which removes the previous guides. FThumb itself
  // must stay free of drawing, as it is also the source of the correction.
  FDrawn.Assign(FThumb.get());
  // The transforms are brought up to date before DrawOver uses them. UpdatePreview does not call
  // this step, so after a change of the guides Redraw has to come first.
  UpdateTransforms();
  DrawOver(&FDrawn);
  ImgGrille->setPixmap(PixmapOf(FDrawn));
}

void TCorrectionForm::UpdatePreview() {
  if (!FThumb) return;
  // The corrected thumbnail keeps its memory from one preview to the next.
  CorrectThumb(&FCorrected);
  SetBitmap24(&FPreview, PreviewSize, PreviewSize, clWhite);
  DrawThumbnail24(&FCorrected, &FPreview, clWhite, 2, 4, UIPanelColor);
  ImgApercu->setPixmap(PixmapOf(FPreview));
}

// Watches without consuming: each event still goes on to the inherited filter, so the sliders keep
// their normal behaviour. Correcting the copy is left until a release instead of being done at
// each move.
bool TCorrectionForm::eventFilter(QObject* Watched, QEvent* Event) {
  const bool OnSlider = Watched == SliderTop || Watched == SliderBottom || Watched == SliderLeft ||
                        Watched == SliderRight;
  if (Watched == ImgGrille && Event->type() == QEvent::MouseButtonPress) {
    const auto* M = static_cast<QMouseEvent*>(Event);
    // The label has exactly the size of the copy, so a position in the label is also a position in
    // the copy.
    GrilleMouseDown(int(M->position().x()), int(M->position().y()));
  }
  if ((Watched == ImgGrille || OnSlider) && Event->type() == QEvent::MouseButtonRelease) {
    // The cursors moved with the mouse already: the release only ends the drag.
    UpdatePreview();
  }
  if (OnSlider && Event->type() == QEvent::KeyRelease) UpdatePreview();
  return TMainDialogForm::eventFilter(Watched, Event);
}

void TCorrectionForm::RunFinalPass(const TCommandValues& Values) {
  TDocument* S = Doc();
  TUndoList* Steps = S ? &S->UndoList() : nullptr;
  // The number of undo steps before the pass shows afterwards whether a failed pass had already
  // recorded its own step.
  const int Before = Steps ? Steps->Count() : 0;
  TDocumentOutcome Outcome;
  TDocumentRun Run = GeomDocumentRun(Host(), Context().Chrome);
  Run.Outcome = &Outcome;
  bool Failed = false;
  try {
    TCommandRunner(Host()).RunDocument(FRecord, Values, this, Run, Title());
  } catch (...) {
    // Every exception stops here, so the dialog can restore the image and tell the user instead of
    // letting it reach the event loop.
    Failed = true;
  }
  if (!Failed) {
    CloseOk();
    return;
  }
  // What the pass left goes: the layers above back, the background back from the step's
  // snapshot, the step removed.
  if (Steps && Steps->Count() > Before) {
    // CancelDocument works on the state of a preview, so the failed pass is presented as an
    // applied one, with the outcome RunDocument filled in through Run.Outcome.
    TDocumentPreview State;
    State.Applied = true;
    State.Outcome = Outcome;
    TCommandRunner(Host()).CancelDocument(State);
  }
  // Cleared before close so that hideEvent treats this as a dialog left without OK and forgets the
  // background; the next show then resets the guides.
  DialogOk = false;
  close();
  ShowMsgDlg(GetTrMsgFilterPassFailed,
             mtError, mbOK, QString());
}

QString TooSmallText() {
  return GetTrDldGlb2;
}

// A missing document returns false silently; a missing background or one that is too small also
// warns. Both sides count: 100 x 100 passes, 500 x 99 does not.
bool CorrectionPossible(const TDialogContext& Context) {
  if (!Context.Document) return false;
  const TBitmap* Fond = Context.Document->Background();
  if (Fond && Fond->Width() >= 100 && Fond->Height() >= 100) return true;
  ShowMsgDlg(TooSmallText(), mtWarning, mbOK, QString());
  return false;
}

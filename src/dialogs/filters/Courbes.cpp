/*
 * Edits four tone curves and runs them on the current layer through a recorded command. FCurves is
 * the reference copy: edits in the path control come back through PathUpdating into the slot of
 * the active curve, and drawing, saving and the command's tables read FCurves. The path control
 * shows just the active curve, while RedrawCurves paints the grid and the other changed curves
 * into the bitmap beneath it. While the dialog loads a curve into the path, FQuiet holds the
 * notifications back, so that loading does not count as an edit. Preview and OK run the same
 * record.
 */
#include "dialogs/filters/Courbes.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFileInfo>
#include <QIcon>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <algorithm>

#include "commands/CommandRunner.h"
#include "controls/Folders.h"
#include "controls/DesignedText.h"
#include "controls/LibLang.h"
#include "controls/MyMsgDlg.h"
#include "controls/SmpPanel.h"
#include "dialogs/filters/FinalPassCheck.h"
#include "files/BmpOE2.h"
#include "pixel/Polygon24.h"
#include "platform/Exceptions.h"
#include "platform/Graphics.h"
#include "view/MyImage.h"
#include "texts/CommonTexts.h"
#include "texts/FilterTexts.h"

namespace {

// One pixel for each tone level, so coordinates run from 0 to 255 and level 0 lies on the bottom
// row, y 255.
constexpr int PlotSize = 256;
// The least distance in x between two vertex points of a curve, and the most vertices.
constexpr int VertexGap = 12;
constexpr int MaxVertices = 7;

// The pens of the curves not being edited: master, red, green, blue.
constexpr TColor CurvePens[4] = {TColor(0x1C1D1E), TColor(0x000080), TColor(0x008000), TColor(0x800000)};

// The text stands in when the icon theme lacks the icon. Without focus of its own, a click on the
// button leaves the keyboard focus where it was, for instance in the plot.
QToolButton* SpeedButton(QWidget* Parent, const char* Name, const char* Icon, const QString& Fallback) {
  auto* B = new QToolButton(Parent);
  B->setObjectName(QLatin1String(Name));
  B->setAutoRaise(true);
  B->setFocusPolicy(Qt::NoFocus);
  const QIcon I = QIcon::fromTheme(QLatin1String(Icon));
  if (I.isNull())
    B->setText(Fallback);
  else
    B->setIcon(I);
  return B;
}

}  // namespace

TCourbesForm::TCourbesForm(QWidget* Parent) : TMainDialogForm(Parent) {
  setObjectName(QStringLiteral("CourbesForm"));
  const int M = Rescale(8);
  const int Btn = Rescale(25);

  PnlImage = new TSimplePanel(this);
  PnlImage->setObjectName(QStringLiteral("PnlImage"));
  // The plot is not rescaled like the other controls, as a pixel must stay a level; the 2 extra
  // pixels hold the bevel of 1 on each side, which is why the image starts at 1, 1.
  PnlImage->setGeometry(M, M, PlotSize + 2, PlotSize + 2);
  PnlImage->SetBevelWidth(1);
  PnlImage->SetBevelColor(clBtnShadow);
  ImgDraw = new TMyImage(PnlImage);
  ImgDraw->setObjectName(QStringLiteral("_ImgDraw"));
  ImgDraw->setGeometry(1, 1, PlotSize, PlotSize);
  ImgDraw->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ImgDraw->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ImgDraw->SetMarge(0);
  ImgDraw->KeyScroll = false;
  {
    TBitmap White(PlotSize, PlotSize);
    White.Canvas()->Brush.Style = TBrushStyle::bsSolid;
    White.Canvas()->Brush.Color = clWhite;
    White.Canvas()->FillRect(TRect{0, 0, PlotSize, PlotSize});
    ImgDraw->SetBitmap(&White);
  }
  Path = new TPathControl(ImgDraw);
  Path->setObjectName(QStringLiteral("_Path"));
  Path->DragCursor = QCursor(Qt::ClosedHandCursor);
  Path->AddCursor = QCursor(Qt::CrossCursor);
  Path->DelCursor = QCursor(Qt::ForbiddenCursor);
  Path->SetBezierMode(true);
  Path->SetClosed(false);
  Path->SetJoinBorder(1);
  connect(Path, &TPathControl::OnUpdating, this, [this](TSelOption O) { PathUpdating(O); });
  Path->OnPathChangeInfo = [this](TPathChangeInfo Info, int Index, int& X, int& Y, int Data, bool& Accept) {
    PathChangeInfo(Info, Index, X, Y, Data, Accept);
  };

  CmbCouche = new TFilterComboBox(this);
  CmbCouche->setObjectName(QStringLiteral("CmbCouche"));
  // The order of the items is the index into FCurves.Lists, FCurves.Changed and CurvePens: 0
  // master, 1 red, 2 green, 3 blue. Moving an item means moving all of them.
  SetItemTexts(CmbCouche, {TxtBrightness, TxtRed, TxtGreen, TxtBlue});
  CmbCouche->setGeometry(M, PnlImage->y() + PnlImage->height() + Rescale(4), PnlImage->width(), Rescale(22));

  const int Col0 = PnlImage->x() + PnlImage->width() + Rescale(8);
  const int Cols[3] = {Col0, Col0 + Btn + Rescale(4), Col0 + 2 * (Btn + Rescale(4))};
  const int Rows[3] = {M, M + Btn + Rescale(4), M + 2 * (Btn + Rescale(4))};
  const auto Place = [&](QToolButton* B, int Col, int Row) { B->setGeometry(Cols[Col], Rows[Row], Btn, Btn); };
  SBMove = SpeedButton(this, "SBMove", "transform-move", QStringLiteral("↔"));
  SBAdd = SpeedButton(this, "SBAdd", "list-add", QStringLiteral("+"));
  SBDel = SpeedButton(this, "SBDel", "list-remove", QStringLiteral("−"));
  SBBezier = SpeedButton(this, "SBBezier", "draw-bezier-curves", QStringLiteral("∿"));
  SBLine = SpeedButton(this, "SBLine", "draw-polyline", QStringLiteral("/"));
  SBReset = SpeedButton(this, "SBReset", "edit-undo", QStringLiteral("↺"));
  SBOpen = SpeedButton(this, "SBOpen", "document-open", QStringLiteral("…"));
  SBSave = SpeedButton(this, "SBSave", "document-save-as", QStringLiteral("↓"));
  Place(SBMove, 0, 0);
  Place(SBAdd, 1, 0);
  Place(SBDel, 2, 0);
  Place(SBBezier, 0, 1);
  Place(SBLine, 1, 1);
  Place(SBReset, 2, 1);
  Place(SBOpen, 0, 2);
  Place(SBSave, 1, 2);
  // Two groups, because each one keeps a single button checked: the editing mode and the kind of
  // curve are chosen independently.
  auto* Modes = new QButtonGroup(this);
  auto* Kinds = new QButtonGroup(this);
  for (QToolButton* B : {SBMove, SBAdd, SBDel}) {
    B->setCheckable(true);
    Modes->addButton(B);
  }
  for (QToolButton* B : {SBBezier, SBLine}) {
    B->setCheckable(true);
    Kinds->addButton(B);
  }
  // The clicked signal comes from the user alone; UpdateButtons calls setChecked, which does not
  // emit it, so the two cannot call each other in a loop.
  for (QToolButton* B : {SBMove, SBAdd, SBDel, SBBezier, SBLine})
    connect(B, &QToolButton::clicked, this, [this, B] { SBClick(B); });

  const int W = SBDel->x() + SBDel->width() + M;
  BReset = TextId(new QPushButton(TxtReset.Designed(), this), TxtReset);
  BReset->setObjectName(QStringLiteral("BReset"));
  BReset->setAutoDefault(false);
  BReset->setGeometry(M, CmbCouche->y() + CmbCouche->height() + Rescale(16), Rescale(88), Rescale(25));
  CBRealTime = TextId(new QCheckBox(TxtDirectPreview.Designed(), this), TxtDirectPreview);
  CBRealTime->setObjectName(QStringLiteral("CBRealTime"));
  CBRealTime->setGeometry(M, BReset->y() + BReset->height() + Rescale(16), W - 2 * M, Rescale(17));
  const auto MakeButton = [this](const char* Name, const QString& Text) {
    auto* B = new QPushButton(Text, this);
    B->setObjectName(QLatin1String(Name));
    B->setAutoDefault(false);
    B->resize(Rescale(75), Rescale(25));
    return B;
  };
  BApercu = TextId(MakeButton("BApercu", TxtPreview.Designed()), TxtPreview);
  BOk = TextId(MakeButton("BOk", TxtOk.Designed()), TxtOk);
  BAnnuler = TextId(MakeButton("BAnnuler", TxtCancel.Designed()), TxtCancel);
  const int ButtonsY = CBRealTime->y() + CBRealTime->height() + Rescale(8);
  BApercu->move(M, ButtonsY);
  BAnnuler->move(W - M - BAnnuler->width(), ButtonsY);
  BOk->move(BAnnuler->x() - Rescale(8) - BOk->width(), ButtonsY);
  BOk->setDefault(true);
  setFixedSize(W, ButtonsY + BApercu->height() + M);

  SBMove->setToolTip(MenuTitle("PopPathModif", TxtEditPoints));
  SBAdd->setToolTip(MenuTitle("PopPathAjouter", TxtAddPoint));
  SBDel->setToolTip(MenuTitle("PopPathSupprimer", TxtDeletePoint));
  SBBezier->setToolTip(MenuTitle("MenuFiltreLisser", TxtSmoothCurve));
  SBLine->setToolTip(MenuTitle("MenuFiltreDurcir", TxtSharpen));
  SBReset->setToolTip(TxtReset.Text());
  SBOpen->setToolTip(MenuTitle("MenuFichierOuvrir", TxtOpen));
  SBSave->setToolTip(MenuTitle("MenuFichierEnregistrerSous", TxtSaveAs));

  const QList<QWidget*> Chain{CmbCouche, BReset, CBRealTime, BApercu, BOk, BAnnuler};
  for (qsizetype I = 1; I < Chain.size(); ++I) setTabOrder(Chain[I - 1], Chain[I]);

  connect(CmbCouche, &QComboBox::currentIndexChanged, this, [this] {
    if (!Updating) CmbCoucheChange();
  });
  // Focus goes to the plot once the list closes, so that the next keys act there and do not change
  // the curve chosen in the box.
  connect(CmbCouche, &TFilterComboBox::CloseUp, this, [this] { ImgDraw->setFocus(); });
  connect(SBReset, &QToolButton::clicked, this, [this] { SBResetClick(); });
  connect(SBOpen, &QToolButton::clicked, this, [this] { SBOpenClick(); });
  connect(SBSave, &QToolButton::clicked, this, [this] { SBSaveClick(); });
  connect(BReset, &QPushButton::clicked, this, [this] { BResetClick(); });
  FLive.Attach(this, CBRealTime, BApercu, [this] { BApercuClick(); });
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });

  // The one stored value is the name of the curve file, served at index 0 by GetIniCustomVar and
  // SetIniCustomVar. The curves themselves are read again from that file.
  IniCustomVarCount = 1;
  OkButton = BOk;
  CancelButton = BAnnuler;
  DialogMode = TMainDialogMode::dmDialog;
  UpdateButtons();
  UpdateCaption();
}

TCourbesForm::~TCourbesForm() = default;

QString TCourbesForm::MenuTitleText() const { return DialogTitle(CurvesRecord); }

QString TCourbesForm::FileDescription() const { return MenuTitleText() + QStringLiteral(" (*.gwc)"); }

QString TCourbesForm::CurvesFolder() const {
  const IFolders* F = Context().Folders;
  return F ? F->DataDir() : QString();
}

// --- Showing and hiding.

void TCourbesForm::showEvent(QShowEvent* Event) {
  FLive.Show(Event);
  TMainDialogForm::showEvent(Event);
}

QString TCourbesForm::GetIniCustomVar(int Index) { return Index == 0 ? FFichierCourbes : QString(); }

void TCourbesForm::SetIniCustomVar(int Index, const QString& Value) {
  if (Index != 0) return;
  // A file that has gone is forgotten.
  FFichierCourbes = !Value.isEmpty() && QFileInfo(Value).isFile() ? Value : QString();
}

void TCourbesForm::InitDialog() {
  BApercu->setEnabled(!CBRealTime->isChecked());
  // A box with no current item gives -1, which becomes 0, the master curve, so FActive is a valid
  // index into the four lists.
  FActive = std::clamp(CmbCouche->currentIndex(), 0, 3);
  if (!FFichierCourbes.isEmpty()) {
    // OpenCurvesFile takes its argument by reference and assigns FFichierCourbes, so it is given a
    // copy. On success it also redraws and previews through TakeCurves, hence the return below.
    const QString Name = FFichierCourbes;
    // A file that no longer reads is reported; the dialog opens with the curves it holds.
    if (!OpenCurvesFile(Name)) RedrawCurves();
    return;
  }
  RedrawCurves();
  // Without a file the curves are those held since an earlier show, or the defaults. Curves
  // already changed still have to be applied to the image, so they count as a pending change and
  // are previewed at once in live mode.
  FLive.State.Changed = FCurves.AnyChanged();
  UpdateCaption();
  if (FLive.State.Changed && CBRealTime->isChecked()) {
    BApercuClick();
    UpdateActiveImage();
  }
}

void TCourbesForm::hideEvent(QHideEvent* Event) {
  TMainDialogForm::hideEvent(Event);
  if (FLive.Hide(Event, DialogOk)) Path->Clear();
}

// --- The path editor.

void TCourbesForm::PathUpdating(TSelOption Option) {
  // Goes on only for a real edit. The curve is stored before IfLive is called, so that a live pass
  // builds its tables from the new shape. The Bezier mode is a single value for all four curves.
  if (FQuiet || Option != TSelOption::soChanged || !Path->PathChanged()) return;
  FCurves.Lists[size_t(FActive)] = Path->GetVerticesList();
  FCurves.BezierMode = Path->BezierMode();
  FCurves.Changed[size_t(FActive)] = true;
  FLive.State.Changed = true;
  FLive.IfLive(Updating);
  FFlagChanged = true;
  UpdateCaption();
}

// Called before the path control makes a change: Accept refuses it, and X can be corrected in
// place. Together the cases keep the two end vertices, the count limit and the gap in x between
// neighbours.
void TCourbesForm::PathChangeInfo(TPathChangeInfo Info, int Index, int& X, int& Y, int Data, bool& Accept) {
  (void)Y;
  const int N = Path->PointsCount();
  const auto XOf = [this](int I) {
    TPoint P;
    Path->GetVertex(P, I, 0);
    return P.X;
  };
  switch (Info) {
    case TPathChangeInfo::piAdd:
    case TPathChangeInfo::piAltern:
    case TPathChangeInfo::piReset:
      Accept = false;
      break;
    case TPathChangeInfo::piInsert: {
      // A new vertex only on the curve, between Index - 1 and Index, well apart from both.
      const int PX = Path->ClientToBmp(TPoint{X, Y}).X;
      // Both gaps must fit: between vertices at x 100 and 130 a point may go from 112 to 118,
      // while between 100 and 120 the limits are 112 and 108 and no place is left. Index 0 and
      // Index N would lie outside the curve's ends.
      Accept = N < MaxVertices && Index > 0 && Index < N && XOf(Index - 1) + VertexGap <= PX &&
               PX <= XOf(Index) - VertexGap;
      break;
    }
    case TPathChangeInfo::piDelete:
      // The ends can't be deleted, as the curve must span its input range between them: with 3
      // vertices only index 1 may go.
      Accept = N > 2 && Index > 0 && Index < N - 1;
      break;
    case TPathChangeInfo::piMove:
      // A vertex point keeps its place in x between its neighbours; control points move
      // freely.
      if (Data == 0 && N >= 2 && Index >= 0 && Index < N) {
        // An end vertex has a neighbour on one side and so a single limit: with vertex 1 at x 40,
        // the first one stops at 28.
        if (Index == 0) {
          X = std::min(X, XOf(1) - VertexGap);
        } else if (Index == N - 1) {
          X = std::max(X, XOf(N - 2) + VertexGap);
        } else {
          // With neighbours at 50 and 90, X is held from 62 to 78. If they stood closer than 24
          // apart the limits would cross, and the right one, applied last, would win.
          X = std::max(X, XOf(Index - 1) + VertexGap);
          X = std::min(X, XOf(Index + 1) - VertexGap);
        }
      }
      break;
    default:
      break;
  }
  // A refusal also ends the add or delete mode, and the buttons must follow, since the one clicked
  // before is still checked.
  if (!Accept) {
    Path->SetPathMode(TPathMode::pmEdit);
    UpdateButtons();
  }
}

void TCourbesForm::SBClick(QToolButton* Button) {
  if (Button == SBAdd)
    Path->SetPathMode(TPathMode::pmAdd);
  else if (Button == SBDel)
    Path->SetPathMode(TPathMode::pmDelete);
  else if (Button == SBMove)
    Path->SetPathMode(TPathMode::pmEdit);
  else if (Button == SBBezier || Button == SBLine) {
    // Through the path, which tells that it changed: the active curve is stored and
    // marked changed, even when it is the default.
    Path->SetBezierMode(Button == SBBezier);
    // Stored here too, as PathUpdating takes the mode only from a notification that reports a
    // changed path. The redraw is needed because the other curves in the bitmap are traced in this
    // same mode.
    FCurves.BezierMode = Path->BezierMode();
    RedrawCurves();
  }
  UpdateButtons();
}

void TCourbesForm::LoadCurveIntoPath(const TCurveList& List) {
  // The former value is put back instead of false, so a caller that is already quiet stays so.
  const bool WasQuiet = FQuiet;
  FQuiet = true;
  Path->SetVerticesList(List);
  // Runs over the inner vertices only; a curve of 2 vertices has none and the loop does nothing.
  for (int I = 1; I + 1 < Path->PointsCount(); ++I) Path->SetVertex(TPoint{1, 1}, I, 3);
  Path->SetPathMode(TPathMode::pmEdit);
  FQuiet = WasQuiet;
  UpdateButtons();
}

// Reads the state from the path, not from the last click, so it is right after any change of mode.
// Checking one button is enough, as its group clears the others.
void TCourbesForm::UpdateButtons() {
  const TPathMode Mode = Path->PathMode();
  (Mode == TPathMode::pmAdd ? SBAdd : Mode == TPathMode::pmDelete ? SBDel : SBMove)->setChecked(true);
  (Path->BezierMode() ? SBBezier : SBLine)->setChecked(true);
}

// Unlike a click on SBBezier or SBLine, this marks no curve as changed. PathUpdating returns early
// while quiet, so FCurves gets the mode by hand.
void TCourbesForm::SetBezierModeQuiet(bool Value) {
  const bool WasQuiet = FQuiet;
  FQuiet = true;
  Path->SetBezierMode(Value);
  FQuiet = WasQuiet;
  FCurves.BezierMode = Value;
}

void TCourbesForm::RedrawCurves() {
  Path->hide();
  TBitmap* B = ImgDraw->Bitmap();
  // The fill below writes 3 bytes a pixel, 768 a row, so the size and the 24-bit format must be
  // certain first.
  if (B->Width() != PlotSize || B->Height() != PlotSize || B->PixelFormat() != TPixelFormat::pf24bit) {
    B->SetPixelFormat(TPixelFormat::pf24bit);
    B->SetSize(PlotSize, PlotSize);
  }
  for (int y = 0; y < PlotSize; ++y) std::fill_n(B->ScanLine(y), PlotSize * 3, uint8_t(0xFF));
  const TRect Clip{0, 0, PlotSize, PlotSize};
  const TColor Grid = ImgDraw->GridColor;
  // V takes 0, 32, up to 224 and then 256, which is cut to 255: nine lines each way, the last one
  // on the edge. The test is on P, as V itself never equals 255.
  for (int V = 0;; V += 32) {
    const int P = std::min(V, PlotSize - 1);
    DrawLineAA(B, 0, P, PlotSize - 1, P, Grid, true, 100, Clip);
    DrawLineAA(B, P, 0, P, PlotSize - 1, Grid, true, 100, Clip);
    if (P == PlotSize - 1) break;
  }
  // From bottom left to top right, the line on which output equals input, as a guide to what an
  // unchanged curve does.
  DrawLineAA(B, 0, PlotSize - 1, PlotSize - 1, 0, Grid, true, 100, Clip);
  // The other edited curves, under the one being edited.
  for (int k = 3; k >= 0; --k) {
    // Counting down draws the master last, over the colour curves. The active curve is skipped
    // because the path control shows it itself.
    if (k == FActive || !FCurves.Changed[size_t(k)]) continue;
    const TPathData P = CurvePath(FCurves.Lists[size_t(k)], FCurves.BezierMode);
    TracePath(B, Clip, P, CurvePens[k], 100, 3, nullptr, Clip);
  }
  ImgDraw->Invalidate();
  LoadCurveIntoPath(FCurves.Lists[size_t(FActive)]);
  Path->show();
}

// With a file named soft.gwc the title ends in " - soft", and in " - soft(*)" once the curves
// differ from the file by an edit. Without a file no mark is shown.
void TCourbesForm::UpdateCaption() {
  QString Caption = MenuTitleText();
  if (!FFichierCourbes.isEmpty()) {
    Caption += QStringLiteral(" - ") + QFileInfo(FFichierCourbes).completeBaseName();
    if (FFlagChanged) Caption += QStringLiteral("(*)");
  }
  setWindowTitle(Caption);
}

// --- Commands of the dialog.

TCommandValues TCourbesForm::RecordValues() const { return CurveTableValues(BuildCurveTables(FCurves)); }

void TCourbesForm::BApercuClick() { RunPreviewPass(Context(), FLive.State, CurvesRecord, RecordValues()); }

void TCourbesForm::BOkClick() {
  if (!FCurves.AnyChanged()) {
    // Nothing to apply: as Cancel (a stale preview goes back to the snapshot).
    if (FLive.State.Changed) FLive.State.Preview = true;
    close();
    return;
  }
  // Built once, so that the final pass and Repeat get the very same tables.
  const TCommandValues Values = RecordValues();
  // When the final pass is not accepted, the dialog stays open with its curves, as CloseOk has not
  // been called yet.
  if (!CheckedFinalPass(this, FLive.State, [this, &Values] { RunPreviewPass(Context(), FLive.State, CurvesRecord, Values); }))
    return;
  CloseOk();
  // Repeat needs no window: the record runs again with the tables of this OK.
  TFilterNForm::FinishRecord(Host(), CurvesRecord, Values, this, MenuTitleText());
}

void TCourbesForm::SBResetClick() {
  if (!FCurves.Changed[size_t(FActive)]) return;
  FCurves.Lists[size_t(FActive)] = DefaultCurveList();
  FCurves.Changed[size_t(FActive)] = false;
  // Loading the path is enough here: the active curve is not in the bitmap, and the others have
  // not moved.
  LoadCurveIntoPath(FCurves.Lists[size_t(FActive)]);
  FLive.Changed(Updating);
  FFlagChanged = true;
  UpdateCaption();
}

void TCourbesForm::BResetClick() {
  if (FLive.State.Preview) {
    if (ICommandHost* H = Host()) {
      H->RestaureBitmap();
      H->RefreshBitmap();
    }
    FLive.State.Preview = false;
  }
  // Cleared before the defaults are assigned: this call is not quiet, and whatever a notification
  // stored in FCurves would be overwritten below.
  Path->Clear();
  SetBezierModeQuiet(true);
  FCurves = TCurveSet::Defaults();
  FActive = 0;
  {
    // With the signal blocked CmbCoucheChange does not run, so FActive is set by hand above and
    // the redraw follows once.
    const QSignalBlocker Block(CmbCouche);
    CmbCouche->setCurrentIndex(0);
  }
  RedrawCurves();
  FLive.State.Changed = false;
  FFichierCourbes.clear();
  FFlagChanged = false;
  UpdateCaption();
}

void TCourbesForm::CmbCoucheChange() {
  const int Index = CmbCouche->currentIndex();
  // The curve being left needs no saving, as PathUpdating stored each edit. The full redraw moves
  // it into the bitmap, if changed, and takes the new one out.
  if (Index < 0 || Index == FActive) return;
  FActive = Index;
  RedrawCurves();
}

void TCourbesForm::TakeCurves(const TCurveSet& Set) {
  FCurves = Set;
  // A made-up file's endless curve is brought near the plot before the editor shows it.
  for (TCurveList& L : FCurves.Lists) L = TractableCurve(L, Set.BezierMode);
  // The mode is set before the redraw, which traces the curves with it. FActive is left alone, so
  // the box keeps its choice.
  SetBezierModeQuiet(Set.BezierMode);
  RedrawCurves();
  // A preview of the curves held before is shown no longer than the next pass.
  FLive.State.Changed = FCurves.AnyChanged() || FLive.State.Preview;
  // Also while the dialog opens: the stored values are in place by then.
  if (FLive.State.Changed && CBRealTime->isChecked()) {
    BApercuClick();
    UpdateActiveImage();
  }
}

bool TCourbesForm::OpenCurvesFile(const QString& FileName) {
  TCurveSet Set;
  try {
    // Read whole first: a damaged file changes nothing.
    Set = LoadCurvesFile(FileName);
  } catch (const std::exception& E) {
    ShowMsgDlg(WithCause(LibShpMsgStreamError, E) + u'\n' + FileName, mtError, mbOK, QString());
    return false;
  }
  // Reached only after a complete read. Name and mark are set before TakeCurves, which loads the
  // path quietly and so does not bring the mark back.
  FFichierCourbes = FileName;
  FFlagChanged = false;
  UpdateCaption();
  TakeCurves(Set);
  return true;
}

bool TCourbesForm::SaveCurvesFile(const QString& FileName) {
  try {
    ::SaveCurvesFile(FileName, FCurves);
  } catch (const std::exception& E) {
    ShowMsgDlg(WithCause(LibShpMsgStreamError, E) + u'\n' + FileName, mtError, mbOK, QString());
    return false;
  }
  // The name and the mark change only once the file is written; after a failure the title still
  // shows unsaved edits.
  FFichierCourbes = FileName;
  FFlagChanged = false;
  UpdateCaption();
  return true;
}

void TCourbesForm::SBOpenClick() {
  const QString Name = OpenTypeDialog(QStringLiteral(".gwc"), FileDescription(), CurvesFolder(), MenuTitleText());
  // An empty name means that no file was chosen, and the curves stay as they are.
  if (!Name.isEmpty()) OpenCurvesFile(Name);
}

void TCourbesForm::SBSaveClick() {
  const QString Name = SaveTypeDialog(QStringLiteral(".gwc"), FileDescription(), CurvesFolder(), MenuTitleText());
  if (!Name.isEmpty()) SaveCurvesFile(Name);
}

const std::vector<TCommandDialog>& CurvesDialogs() {
  // A single list made at the first call; callers receive a reference to it, not a copy.
  static const std::vector<TCommandDialog> List = {
      DialogRow<TCourbesForm>(CurvesRecord.Item, TDialogStep::dsPrepare, true),
  };
  return List;
}

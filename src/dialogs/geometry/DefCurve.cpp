/*
 * Bends a reduced copy of the work rectangle along a path of a few vertices, draws the result as a
 * small preview, and runs the chosen command on the real image at OK. A show first sizes the
 * dialog, then builds the editing bitmap, and only then can the curve editor be filled, because
 * its vertices are pixels of that bitmap. The editor asks CurveChangeInfo before a change and
 * reports to CurveUpdating after it, which redraws the preview and the title. Code that sets
 * points itself raises FSettingPoints meanwhile, so that its own changes are not taken for the
 * user's. Three menu commands share the one form and differ by LayerMode and Record.
 */
#include "dialogs/geometry/DefCurve.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QShowEvent>
#include <QToolButton>
#include <algorithm>

#include "commands/CommandRunner.h"
#include "commands/CurveDeformCommands.h"
#include "controls/ActiveDocument.h"
#include "controls/ColorEditor.h"
#include "controls/CommandDialog.h"
#include "controls/CommandHost.h"
#include "controls/DesignedText.h"
#include "controls/DlgEx.h"
#include "controls/DialogHost.h"
#include "controls/Folders.h"
#include "controls/FoncUtils.h"
#include "controls/LibLang.h"
#include "controls/MyMsgDlg.h"
#include "controls/NamedControl.h"
#include "document/MyGraphic.h"
#include "document/Undo.h"
#include "files/BmpExtOE.h"
#include "files/BmpOE2.h"
#include "pixel/BmpData24.h"
#include "pixel/ImgUtils24.h"
#include "pixel/IntGeometry.h"
#include "pixel/RectUtils.h"
#include "pixel/StretchData24.h"
#include "platform/Arith.h"
#include "view/MyImage.h"
#include "view/PathControl.h"
#include "texts/CommonTexts.h"
#include "texts/GeometryTexts.h"
#include "texts/TextStore.h"

TDefCurveForm*& DefCurveForm() { return CommandDialogForm<TDefCurveForm>(); }

namespace {

// Width kept at the right for the options, whatever the size of the dialog; LayoutControls gives
// the rest to the editing view.
constexpr int OptionsWidth = 214;
constexpr int PreviewSide = 185;
// The least distance between two vertices along the axis, in editing pixels.
constexpr int Gap = 12;
// Both counts include the two end vertices: CurveChangeInfo refuses a deletion at 3 and an
// insertion at 7.
constexpr int MinVertices = 3;
constexpr int MaxVertices = 7;
constexpr int GridCell = 48;
// The dot is part of the constant, so SBSaveClick can append it directly: "wave" becomes
// "wave.gwd".
constexpr const char* CurveExt = ".gwd";

// An icon theme may lack the icon; the button then shows Text, so it is never blank. The caller
// places the button.
QToolButton* MakeSpeedButton(QWidget* Parent, const char* Name, const char* Icon, const QString& Text) {
  auto* B = Named(Parent, Name, new QToolButton);
  B->setIcon(QIcon::fromTheme(QString::fromLatin1(Icon)));
  if (B->icon().isNull()) B->setText(Text);
  B->setFixedSize(30, 28);
  B->setAutoRaise(true);
  return B;
}

// The cleaned caption of the main window's item Name, else of BuiltIn.
QString MenuCaption(const char* Name, const TDesignedText& BuiltIn) {
  // The live menu item is preferred, so a tooltip or title reads like the menu. The built-in text
  // serves when there is no host, no main form or no action of that name.
  QWidget* Main = DialogHost() ? DialogHost()->MainForm() : nullptr;
  const QAction* A = Main ? Main->findChild<QAction*>(QLatin1String(Name)) : nullptr;
  return A ? ICommandHost::TitreMenu(A) : CleanMenuCaption(BuiltIn.Text());
}

}  // namespace

// Lays out the fixed controls only. FThumb and FPath stay null until BuildEditImage and InitCurve
// make them, which is why the other methods test them before use.
TDefCurveForm::TDefCurveForm(QWidget* Parent) : TMainDialogForm(Parent) {
  setObjectName(QStringLiteral("DefCurveForm"));
  TextId(this, TxtGeomCurveTitle);
  PnlFond = Named(this, "PnlFond", new QWidget);
  PnlFond->setAutoFillBackground(true);
  auto* Bevel = Named(this, "Bevel1", new QFrame);
  Bevel->setFrameShape(QFrame::VLine);
  Bevel->setFrameShadow(QFrame::Sunken);
  PnlOptions = Named(this, "PnlOptions", new QWidget);
  ImgApercu = Named(PnlOptions, "ImgApercu", new QLabel);
  ImgApercu->setGeometry(14, FThumbMarge, PreviewSide, PreviewSide);
  CBGrille = TextId(Named(PnlOptions, "CBGrille", new QCheckBox), TxtGeomGrid);
  CBGrille->setGeometry(14, 200, 190, 20);
  CBGrille->setChecked(true);
  LblColor = TextId(Named(PnlOptions, "LblColor", new QLabel), TxtColourLabel);
  LblColor->setGeometry(14, 226, 70, 20);
  CEGrille = Named(PnlOptions, "CEGrille", new TColorEdit);
  CEGrille->setGeometry(88, 224, 112, 22);
  CEGrille->SetColor(clRed);
  CEGrille->SetCustomText(TxtOtherColours.Designed());
  lblFond = TextId(Named(PnlOptions, "lblFond", new QLabel), TxtBackgroundLabel);
  lblFond->setGeometry(14, 254, 70, 20);
  CEFond = Named(PnlOptions, "CEFond", new TColorEdit);
  CEFond->setGeometry(88, 252, 112, 22);
  CEFond->SetColor(clWhite);
  CEFond->SetCustomText(TxtOtherColours.Designed());
  RBHorz = TextId(Named(PnlOptions, "RBHorz", new QRadioButton), TxtHorizontalAxis);
  RBHorz->setGeometry(14, 284, 190, 20);
  RBHorz->setChecked(true);
  RBVert = TextId(Named(PnlOptions, "RBVert", new QRadioButton), TxtVerticalAxis);
  RBVert->setGeometry(14, 306, 190, 20);

  SBReset = MakeSpeedButton(PnlOptions, "SBReset", "view-refresh", QStringLiteral("R"));
  SBOpen = MakeSpeedButton(PnlOptions, "SBOpen", "document-open", QStringLiteral("O"));
  SBSave = MakeSpeedButton(PnlOptions, "SBSave", "document-save-as", QStringLiteral("S"));
  SBMove = MakeSpeedButton(PnlOptions, "SBMove", "transform-move", QStringLiteral("M"));
  SBAdd = MakeSpeedButton(PnlOptions, "SBAdd", "list-add", QStringLiteral("+"));
  SBDel = MakeSpeedButton(PnlOptions, "SBDel", "list-remove", QStringLiteral("-"));
  SBBezier = MakeSpeedButton(PnlOptions, "SBBezier", "draw-bezier-curves", QStringLiteral("~"));
  SBLine = MakeSpeedButton(PnlOptions, "SBLine", "draw-polyline", QStringLiteral("/"));
  int X = 14;
  for (QToolButton* B : {SBReset, SBOpen, SBSave}) {
    B->move(X, 336);
    X += 32;
  }
  X = 14;
  // The lower row leaves 6 more pixels after SBDel to part the tools from the two curve styles:
  // the buttons stand at 14, 46, 78, 116 and 148. They are checkable but in no exclusive group, so
  // a click on a pressed button releases it until UpdateButtons sets the states again.
  for (QToolButton* B : {SBMove, SBAdd, SBDel, SBBezier, SBLine}) {
    B->move(X, 370);
    B->setCheckable(true);
    X += 32 + (B == SBDel ? 6 : 0);
  }
  SBMove->setChecked(true);
  SBBezier->setChecked(true);
  BOk = TextId(Named(PnlOptions, "BOk", new QPushButton), TxtOk);
  BAnnuler = TextId(Named(PnlOptions, "BAnnuler", new QPushButton), TxtCancel);
  // The least height of the editing area, so that OK and Cancel at the bottom stay clear of the
  // tool buttons. QRect::bottom() is top + height - 1, here 370 + 28 - 1 = 397, hence the + 1: 397
  // + 1 + 26 + 20 = 444.
  FMinHeight = SBMove->geometry().bottom() + 1 + 26 + 20;

  connect(CBGrille, &QCheckBox::clicked, this, [this] { RefreshGrid(); });
  connect(CEGrille, &TColorEdit::OnChange, this, [this] { RefreshGrid(); });
  connect(CEFond, &TColorEdit::OnChange, this, [this] { UpdatePreview(); });
  // clicked comes from the user only, not from setChecked. Code that changes the axis, as
  // LoadCurveFile does, must therefore call InitCurve itself.
  connect(RBHorz, &QRadioButton::clicked, this, [this] { RBClick(); });
  connect(RBVert, &QRadioButton::clicked, this, [this] { RBClick(); });
  for (QToolButton* B : {SBMove, SBAdd, SBDel, SBBezier, SBLine})
    connect(B, &QToolButton::clicked, this, [this, B] { SBClick(B); });
  connect(SBReset, &QToolButton::clicked, this, [this] { SBResetClick(); });
  connect(SBOpen, &QToolButton::clicked, this, [this] { SBOpenClick(); });
  connect(SBSave, &QToolButton::clicked, this, [this] { SBSaveClick(); });
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
  OkButton = BOk;
  CancelButton = BAnnuler;
  DialogMode = TMainDialogMode::dmModal;
  // The position is not kept: the dialog takes the selection's proportions at each show.
  IniOptions = TIniOption::ioValue | TIniOption::ioNoEvent;
  // The one custom value is the path of the curve file, passed through GetIniCustomVar and
  // SetIniCustomVar as index 0.
  IniCustomVarCount = 1;
  resize(562, 469);
}

TDefCurveForm::~TDefCurveForm() {
  // The curve editor works over FThumb, so it is deleted here, before the base class destructor
  // destroys the child widgets.
  delete FPath;
  FPath = nullptr;
}

bool TDefCurveForm::Horizontal() const { return RBHorz->isChecked(); }

QString TDefCurveForm::TitleText() const { return MenuCaption("MenuFiltreCourbe", TxtGeomCurveMenu); }

// The enabled state set by FormShow decides: with alpha the field keeps the user's colour but
// white is used.
TColor TDefCurveForm::BackgroundColor() const { return CEFond->isEnabled() ? CEFond->Color() : clWhite; }

// The vertices are in pixels of the editing bitmap, so its size travels with them and gives them
// their scale for a picture of another size. Only the vertices' own positions are copied, not
// their control points. Before the editor exists the list is empty and the style comes from the
// button.
TDeformCurve TDefCurveForm::Curve() const {
  TDeformCurve C;
  C.Horizontal = Horizontal();
  C.Bezier = FPath ? FPath->BezierMode() : SBBezier->isChecked();
  if (FThumb && FThumb->Bitmap()) {
    C.EditWidth = FThumb->Bitmap()->Width();
    C.EditHeight = FThumb->Bitmap()->Height();
  }
  if (FPath)
    for (const TPathVertexData& V : FPath->GetVerticesList()) C.Vertices.push_back(V.PP);
  return C;
}

// --- Show and hide.

void TDefCurveForm::showEvent(QShowEvent* Event) {
  // A spontaneous show comes from the window system, for example when a minimised window is
  // restored; preparing the dialog again then would rebuild the editing picture for nothing.
  if (!Event->spontaneous() && !InheritedOnly) FormShow();
  TMainDialogForm::showEvent(Event);
}

void TDefCurveForm::FormShow() {
  const TDocument* S = Doc();
  const bool Alpha = S && S->HasAlpha();
  CEFond->setEnabled(!Alpha);
  lblFond->setEnabled(!Alpha);
  // An opener that has set Record keeps its choice; the filter command is only the fallback.
  if (!Record) Record = &CurveDeformFilterCommand;
  SBMove->setToolTip(MenuCaption("PopPathModif", TxtEditPoints));
  SBAdd->setToolTip(MenuCaption("PopPathAjouter", TxtAddPoint));
  SBDel->setToolTip(MenuCaption("PopPathSupprimer", TxtDeletePoint));
  SBBezier->setToolTip(MenuCaption("MenuFiltreLisser", TxtSmoothCurve));
  SBLine->setToolTip(MenuCaption("MenuFiltreDurcir", TxtSharpen));
  SBReset->setToolTip(TxtReset.Text());
  SBOpen->setToolTip(MenuCaption("MenuFichierOuvrir", TxtGeomOpenCurve));
  SBSave->setToolTip(MenuCaption("MenuFichierEnregistrerSous", TxtGeomSaveCurveAs));
  // The order matters: BuildEditImage fits the picture into PnlFond, whose size SizeDialog has
  // just set.
  SizeDialog();
  BuildEditImage();
}

// The default curve comes first, so there is a valid one if the remembered file is refused.
// LoadCurveFile draws the preview itself when it succeeds, hence the separate call only for the
// other cases. The flag is cleared last: a curve just shown counts as unchanged.
void TDefCurveForm::InitDialog() {
  RefreshGrid();
  InitCurve();
  const QString File = FFichierCourbe;
  if (File.isEmpty() || !LoadCurveFile(File)) UpdatePreview();
  FFlagChanged = false;
  UpdateTitle();
}

void TDefCurveForm::hideEvent(QHideEvent* Event) {
  TMainDialogForm::hideEvent(Event);
  if (Event->spontaneous() || InheritedOnly) return;
  ImgApercu->clear();
  FPreview.SetSize(0, 0);
  FPreviewPicture.SetSize(0, 0);
  // Clearing the path could be reported as a change, so FSettingPoints mutes CurveUpdating. The
  // editor and the view themselves are kept for the next show; only their contents go.
  if (FPath) {
    FSettingPoints = true;
    FPath->Clear();
    FSettingPoints = false;
  }
  if (FThumb) FThumb->SetBitmap(nullptr);
}

QString TDefCurveForm::GetIniCustomVar(int Index) { return Index == 0 ? FFichierCourbe : QString(); }

void TDefCurveForm::SetIniCustomVar(int Index, const QString& Value) {
  if (Index != 0) return;
  // A remembered file that is gone is forgotten.
  FFichierCourbe = !Value.isEmpty() && QFileInfo::exists(Value) ? Value : QString();
}

// This can only turn an acceptance into a refusal, never the reverse. The tool buttons are left
// out because their states follow the curve editor.
void TDefCurveForm::AcceptIniControl(QWidget* Control, bool& Accept) {
  // Only the grid, the colours and the axis are kept.
  if (Accept && Control != CBGrille && Control != CEGrille && Control != CEFond && Control != RBHorz &&
      Control != RBVert)
    Accept = false;
}

// --- Size and editing picture.

void TDefCurveForm::SizeDialog() {
  // Without a main form 1024 x 768 is assumed, which allows min(1024 - 16 - 214 - 133, 777) = 661
  // by min(768 - 16 - 133, 444) = 444 for the picture. A selection of 2000 x 1000 fits as about
  // 661 x 330; the height is then raised to 444, and the dialog becomes 891 x 460.
  QWidget* Main = Context().Dialogs ? Context().Dialogs->MainForm() : nullptr;
  const int MainW = Main ? Main->width() : 1024, MainH = Main ? Main->height() : 768;
  const int MaxW = std::min(MainW - 2 * FThumbMarge - OptionsWidth - 133, 777);
  const int MaxH = std::min(MainH - 2 * FThumbMarge - 133, 444);
  const TDocument* S = Doc();
  const TRect Sel = S && S->Bitmap() ? S->WorkRect() : TRect(0, 0, 1, 1);
  int W = std::max(Sel.Width(), 1), H = std::max(Sel.Height(), 1);
  FitSizeInto(W, H, std::max(MaxW, 1), std::max(MaxH, 1));
  // A small selection is not shown enlarged, but the area keeps at least 333 pixels of width and
  // FMinHeight of height for the controls.
  W = std::max(std::min(W, Sel.Width()), 333);
  H = std::max(std::min(H, Sel.Height()), FMinHeight);
  resize(W + OptionsWidth + 2 * FThumbMarge, H + 2 * FThumbMarge);
  // Qt holds back the resize event of a hidden widget until it is shown, so the layout is done at
  // once: BuildEditImage reads the panel's size before that.
  LayoutControls();
  CenterOnMainForm();
}

void TDefCurveForm::resizeEvent(QResizeEvent* Event) {
  TMainDialogForm::resizeEvent(Event);
  LayoutControls();
}

// Shares out the width from the right: at 891 the editing panel takes 676 pixels, the bevel 2 and
// the options 213. Safe to call before FThumb or its bitmap exists; that part is then skipped and
// done again by BuildEditImage.
void TDefCurveForm::LayoutControls() {
  const int W = width(), H = height();
  PnlFond->setGeometry(0, 0, std::max(W - OptionsWidth - 1, 1), H);
  if (auto* Bevel = findChild<QFrame*>(QStringLiteral("Bevel1"))) Bevel->setGeometry(W - OptionsWidth - 1, 0, 2, H);
  PnlOptions->setGeometry(W - OptionsWidth + 1, 0, OptionsWidth - 1, H);
  BOk->setGeometry(14, H - 26 - FThumbMarge, 88, 26);
  BAnnuler->setGeometry(110, H - 26 - FThumbMarge, 88, 26);
  if (FThumb && FThumb->Bitmap() && !FThumb->Bitmap()->Empty()) {
    // The 2 extra pixels are the view's margin of 1 on each side. The path is realigned after the
    // view has moved, or it would no longer lie over the picture.
    const int TW = FThumb->Bitmap()->Width() + 2, TH = FThumb->Bitmap()->Height() + 2;
    FThumb->setGeometry((PnlFond->width() - TW) / 2, (PnlFond->height() - TH) / 2, TW, TH);
    if (FPath) FPath->ReAlign();
  }
}

// Makes the reduced copy the user draws over, from the work rectangle clipped to the layer. The
// view is created at the first call and only refilled afterwards.
void TDefCurveForm::BuildEditImage() {
  const TDocument* S = Doc();
  const TBitmap* Layer = S ? S->Bitmap() : nullptr;
  TRect Sel = S ? S->WorkRect() : TRect();
  if (Layer) ClipRectToBitmap(Sel, Layer);
  if (!FThumb) {
    FThumb = Named(PnlFond, "ImgThumb", new TMyImage);
    FThumb->SetMarge(1);
    FThumb->KeyScroll = false;
    FThumb->SetBorderColor(clBtnShadow);
    FThumb->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FThumb->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  }
  // Without a picture the view holds no bitmap, and the curve, file and preview methods test for
  // that and do nothing.
  if (!Layer || Sel.IsEmpty()) {
    FThumb->SetBitmap(nullptr);
    return;
  }
  int W = Sel.Width(), H = Sel.Height();
  FitSizeInto(W, H, std::max(PnlFond->width() - 2 * FThumbMarge, 1), std::max(PnlFond->height() - 2 * FThumbMarge, 1));
  // Fitting may also enlarge; a selection smaller than the panel is edited at its own size
  // instead.
  if (W > Sel.Width() || H > Sel.Height()) {
    W = Sel.Width();
    H = Sel.Height();
  }
  TBitmap Edit;
  SetBitmap24(&Edit, std::max(W, 1), std::max(H, 1), BackgroundColor());
  // S cannot be null here: Layer was taken from it and has been tested.
  const TBitmap* Mask = S->HasAlpha() ? S->Mask() : nullptr;
  StretchRect24Sampled(Layer, Sel, &Edit, BitmapRect(&Edit), BitmapRect(&Edit), TAntialiasMode::amBicubic, 100, Mask);
  FThumb->SetBitmap(&Edit);
  FThumb->show();
  // The view's size and centring depend on the bitmap, which exists only now.
  LayoutControls();
}

// Reads everything from the controls, so it must also be called after they are changed by code, as
// InitDialog does.
void TDefCurveForm::RefreshGrid() {
  CEGrille->setEnabled(CBGrille->isChecked());
  LblColor->setEnabled(CBGrille->isChecked());
  if (!FThumb) return;
  FThumb->GridWidth = GridCell;
  FThumb->GridUnit = 0;
  FThumb->GridAlign = false;
  FThumb->GridStyle = TPenStyle::psDot;
  FThumb->GridColor = CEGrille->Color();
  FThumb->SetShowGrid(CBGrille->isChecked());
  FThumb->Invalidate();
}

// --- The curve editor.

void TDefCurveForm::InitCurve() {
  // Creates the editor once, then puts the default curve of the current axis in it. The Bezier
  // mode is set only at creation, so a reset or a change of axis keeps the style the user chose.
  // The preview is not drawn here; callers do that when the curve is final.
  if (!FThumb) return;
  if (!FPath) {
    FPath = new TPathControl(FThumb);
    FPath->setObjectName(QStringLiteral("Path"));
    FPath->SetBezierMode(true);
    FPath->SetClosed(false);
    FPath->SetHideControlPoints(true);
    connect(FPath, &TPathControl::OnUpdating, this, [this](TSelOption O) { CurveUpdating(O); });
    // A callback taking references, not a signal, because the editor needs an answer:
    // CurveChangeInfo can refuse through Accept or correct X and Y.
    FPath->OnPathChangeInfo = [this](TPathChangeInfo Info, int Index, int& X, int& Y, int Data, bool& Accept) {
      CurveChangeInfo(Info, Index, X, Y, Data, Accept);
    };
  }
  FPath->ReAlign();
  FPath->hide();
  FPath->SetJoinBorder(Horizontal() ? 1 : 2);
  DefaultCurve();
  FPath->show();
  FPath->SetPathMode(TPathMode::pmEdit);
  UpdateButtons();
}

// Replaces the whole list without reporting a change, then computes the control points, since the
// new vertices are given positions only.
void TDefCurveForm::DefaultCurve() {
  const TBitmap* B = FThumb ? FThumb->Bitmap() : nullptr;
  if (!FPath || !B) return;
  std::vector<TPathVertexData> L;
  for (const TPoint& P : DefaultDeformVertices(B->Width(), B->Height(), Horizontal())) {
    TPathVertexData V;
    V.PP = P;
    L.push_back(V);
  }
  FSettingPoints = true;
  FPath->SetVerticesList(L);
  FSettingPoints = false;
  RenewControlPoints();
}

// Straight lines have no use for control points. FSettingPoints is a plain flag, not a counter:
// call this after the caller has lowered it, since it is always down on return.
void TDefCurveForm::RenewControlPoints() {
  if (!FPath || !FPath->BezierMode()) return;
  FSettingPoints = true;
  FPath->DefaultControlPoints();
  FSettingPoints = false;
}

// Keeps the vertices in order along the axis, at least Gap apart, with both ends in place in the
// list. L holds the positions before the change, and Pos reads the coordinate along the axis; the
// other coordinate is left free.
void TDefCurveForm::CurveChangeInfo(TPathChangeInfo Info, int Index, int& X, int& Y, int Data, bool& Accept) {
  const std::vector<TPathVertexData> L = FPath->GetVerticesList();
  const int N = int(L.size());
  const bool H = Horizontal();
  auto Pos = [&](int I) { return H ? L[size_t(I)].PP.X : L[size_t(I)].PP.Y; };
  switch (Info) {
    case TPathChangeInfo::piAdd:
    case TPathChangeInfo::piAltern:
    case TPathChangeInfo::piReset:
      Accept = false;
      break;
    case TPathChangeInfo::piInsert: {
      // The editor asks with the point in its own client coordinates.
      const TPoint P = FPath->ClientToBmp(TPoint{X, Y});
      const int At = H ? P.X : P.Y;
      // The index tests come before Pos, so no read falls outside the list. Between neighbours at
      // 0 and 100 a new vertex is accepted from 12 to 88; neighbours less than 24 apart leave no
      // room for one.
      Accept = N < MaxVertices && Index > 0 && Index < N && At >= Pos(Index - 1) + Gap && At <= Pos(Index) - Gap;
      break;
    }
    case TPathChangeInfo::piDelete:
      // The ends carry the curve across the whole length, so only inner vertices can be deleted.
      Accept = N > MinVertices && Index > 0 && Index < N - 1;
      break;
    case TPathChangeInfo::piSelect:
      if (Index >= 0 && (Index == 0 || Index == N - 1)) Accept = false;
      break;
    case TPathChangeInfo::piMove: {
      if (Data != 0 || Index < 0 || Index >= N || N < 2) break;
      // A move is corrected through the reference, not refused, so the vertex stops at its limit:
      // between neighbours at 50 and 100, 95 becomes 88. The inner max serves neighbours closer
      // than 24, as std::clamp needs its upper bound not below the lower: with 50 and 70 both
      // bounds become 62. An end vertex is limited only towards its single neighbour.
      int& V = H ? X : Y;
      if (Index == 0) V = std::min(V, Pos(1) - Gap);
      else if (Index == N - 1) V = std::max(V, Pos(N - 2) + Gap);
      else V = std::clamp(V, Pos(Index - 1) + Gap, std::max(Pos(Index + 1) - Gap, Pos(Index - 1) + Gap));
      break;
    }
    default:
      break;
  }
  // Any refusal also leaves the add or delete tool and returns to editing, with the buttons set to
  // match.
  if (!Accept) {
    SBMove->setChecked(true);
    SBAdd->setChecked(false);
    SBDel->setChecked(false);
    FPath->SetPathMode(TPathMode::pmEdit);
  }
}

// Lets through only finished changes made by the user. The control points are renewed before the
// preview is drawn, and that renewal does not come back here because it raises FSettingPoints.
void TDefCurveForm::CurveUpdating(TSelOption Option) {
  if (FSettingPoints || Option != TSelOption::soChanged || !FPath || !FPath->PathChanged()) return;
  // The control points are always the defaults: the user never moves them.
  RenewControlPoints();
  UpdatePreview();
  FFlagChanged = true;
  UpdateTitle();
}

// The editor is the reference for the buttons, not the reverse. setChecked emits no clicked
// signal, so this does not call SBClick again.
void TDefCurveForm::UpdateButtons() {
  if (!FPath) return;
  const TPathMode M = FPath->PathMode();
  SBMove->setChecked(M == TPathMode::pmEdit);
  SBAdd->setChecked(M == TPathMode::pmAdd);
  SBDel->setChecked(M == TPathMode::pmDelete);
  SBBezier->setChecked(FPath->BezierMode());
  SBLine->setChecked(!FPath->BezierMode());
}

// Vertices placed for one axis make no sense along the other, so the default curve replaces them.
void TDefCurveForm::RBClick() {
  InitCurve();
  UpdatePreview();
}

void TDefCurveForm::SBClick(QToolButton* Button) {
  if (!FPath) return;
  if (Button == SBAdd) FPath->SetPathMode(TPathMode::pmAdd);
  else if (Button == SBDel) FPath->SetPathMode(TPathMode::pmDelete);
  else if (Button == SBMove) FPath->SetPathMode(TPathMode::pmEdit);
  else if (Button == SBBezier || Button == SBLine) {
    // A change of style keeps the vertices. The switch is muted and its effects follow by hand, so
    // the preview is drawn once, with the control points already renewed.
    FSettingPoints = true;
    FPath->SetBezierMode(Button == SBBezier);
    FSettingPoints = false;
    RenewControlPoints();
    FFlagChanged = true;
    UpdateTitle();
    UpdatePreview();
  }
  UpdateButtons();
}

// Returns to the default curve but keeps the axis and the style. As the file name is cleared, the
// title shows neither a name nor the change mark.
void TDefCurveForm::SBResetClick() {
  InitCurve();
  UpdatePreview();
  FFichierCourbe.clear();
  FFlagChanged = true;
  UpdateTitle();
}

// --- The curve file.

void TDefCurveForm::ShowFileError(const QString& FileName, const QString& Reason) {
  ShowMsgDlg(QStringLiteral("\"%1\"\n%2").arg(FileName, Reason.isEmpty() ? LibShpMsgStreamError : Reason), mtError,
             mbOK, QString());
}

bool TDefCurveForm::LoadCurveFile(const QString& FileName) {
  const TBitmap* B = FThumb ? FThumb->Bitmap() : nullptr;
  // The vertices of the file are converted to the size of the editing bitmap, so without one there
  // is nothing to load into.
  if (!FPath || !B || B->Empty()) return false;
  TDeformCurveFile F;
  QString Reason;
  // The file is read whole and checked before anything of the curve changes.
  if (!LoadDeformCurveFile(FileName, F, &Reason)) {
    ShowFileError(FileName, Reason);
    return false;
  }
  // The axis must be right before the vertices are set: InitCurve prepares the editor for it, and
  // the default curve it puts there is replaced just below.
  if (F.Horizontal != Horizontal()) {
    (F.Horizontal ? RBHorz : RBVert)->setChecked(true);
    InitCurve();
  }
  FSettingPoints = true;
  FPath->SetBezierMode(F.Bezier);
  FPath->SetVerticesList(EditorDeformVertices(F, B->Width(), B->Height()));
  if (FPath->PointsCount() > 0) FPath->SetPathMode(TPathMode::pmEdit);
  FSettingPoints = false;
  // Control points stored in the file give way to the defaults.
  RenewControlPoints();
  UpdateButtons();
  FFichierCourbe = FileName;
  FFlagChanged = false;
  UpdateTitle();
  UpdatePreview();
  return true;
}

// The size of the editing bitmap is passed with the vertices, as their coordinates mean nothing
// without it. The file name and the flag change only after a successful write, so a failure leaves
// the title showing the former state.
bool TDefCurveForm::SaveCurveFile(const QString& FileName) {
  const TBitmap* B = FThumb ? FThumb->Bitmap() : nullptr;
  if (!FPath || !B || B->Empty()) return false;
  const TDeformCurveFile F =
      StoredDeformCurve(FPath->GetVerticesList(), Horizontal(), FPath->BezierMode(), B->Width(), B->Height());
  QString Reason;
  if (!SaveDeformCurveFile(FileName, F, &Reason)) {
    ShowFileError(FileName, Reason);
    return false;
  }
  FFichierCourbe = FileName;
  FFlagChanged = false;
  UpdateTitle();
  return true;
}

void TDefCurveForm::SBOpenClick() {
  const QString Title = TitleText();
  const IFolders* F = Context().Folders;
  const QString Name = OpenTypeDialog(QString::fromLatin1(CurveExt), Title, F ? F->DataDir() : QString(), Title);
  if (!Name.isEmpty()) LoadCurveFile(Name);
}

void TDefCurveForm::SBSaveClick() {
  const QString Title = TitleText();
  const IFolders* F = Context().Folders;
  QString Name = SaveTypeDialog(QString::fromLatin1(CurveExt), Title, F ? F->DataDir() : QString(), Title);
  // An empty name means that no file was chosen.
  if (Name.isEmpty()) return;
  if (HasNoExtension(Name)) Name += QString::fromLatin1(CurveExt);
  SaveCurveFile(Name);
}

// --- Preview, title and OK.

void TDefCurveForm::UpdatePreview() {
  // Bends a copy smaller than the editing bitmap, to keep live editing quick, then draws it as a
  // thumbnail. Nothing is done while the dialog is hidden.
  const TBitmap* Edit = FThumb ? FThumb->Bitmap() : nullptr;
  if (!Edit || Edit->Empty() || !isVisible()) return;
  int W = Edit->Width(), H = Edit->Height();
  // The working picture fits a box one and a half times the label's 185 pixels, about 278, so the
  // thumbnail still has detail to reduce: 661 x 330 becomes about 278 x 139. A picture of 100 x 80
  // would be enlarged and so keeps its size.
  FitSizeInto(W, H, Round(1.5 * ImgApercu->width()), Round(1.5 * ImgApercu->height()));
  if (W > Edit->Width() || H > Edit->Height()) {
    W = Edit->Width();
    H = Edit->Height();
  }
  TBitmap& Work = FPreviewPicture;
  SetBitmap24(&Work, std::max(W, 1), std::max(H, 1), clWhite);
  StretchRect24(Edit, BitmapRect(Edit), &Work, BitmapRect(&Work), BitmapRect(&Work));
  // The deformation reads Copy while it writes Work; with a single bitmap it would read pixels
  // already bent.
  TBitmap Copy;
  Copy.Assign(&Work);
  DeformCurveBitmap(Curve(), &Copy, &Work, BitmapRect(&Work), BackgroundColor(), TAntialiasMode::amBilinear, LayerMode,
                    DeformSmoothPreview);
  SetBitmap24(&FPreview, ImgApercu->width(), ImgApercu->height(), clWhite);
  DrawThumbnail24(&Work, &FPreview, clWhite, 2, 4, clBtnFace);
  ImgApercu->setPixmap(QPixmap::fromImage(FPreview.ToImage()));
}

void TDefCurveForm::UpdateTitle() {
  QString T = TitleText();
  if (!FFichierCourbe.isEmpty()) {
    // completeBaseName drops only the last suffix: a changed "wave.v2.gwd" adds " - wave.v2(*)" to
    // the title.
    T += QStringLiteral(" - ") + QFileInfo(FFichierCourbe).completeBaseName();
    if (FFlagChanged) T += QStringLiteral("(*)");
  }
  setWindowTitle(T);
}

// Runs the command on the full-size layer; until here only copies were bent. The dialog closes as
// accepted only if the run succeeds. When the rectangle is too short it stays open, so the user
// can choose the other axis.
void TDefCurveForm::BOkClick() {
  TDocument* S = Doc();
  const TBitmap* Layer = S ? S->Bitmap() : nullptr;
  if (!Layer || !Record) {
    close();
    return;
  }
  const TDeformCurve C = Curve();
  TRect R = S->WorkRect();
  ClipRectToBitmap(R, Layer);
  // A rectangle shorter than the curve's least length along the axis cannot be bent: said
  // before any undo step is made.
  if (R.IsEmpty() || !DeformCurveFits(C.Horizontal, R.Width(), R.Height())) {
    ShowMsgDlg(GetTrDldGlb2,
               mtWarning, mbOK, QString());
    return;
  }
  const TCommandValues V = CurveDeformValues(*Record, C, BackgroundColor());
  const QString Title = windowTitle();
  const TUndoList* Undo = &S->UndoList();
  // The count before the run tells whether it added an undo step. Only then is one taken back on
  // failure; otherwise an earlier step of the user's would be undone.
  const int Steps = Undo ? Undo->Count() : 0;
  bool Failed = false;
  // A run that returns false and one that throws are treated alike, so no standard exception
  // leaves this click handler.
  try {
    Failed = !TCommandRunner(Host()).Run(*Record, V, this, Title);
  } catch (const std::exception&) {
    Failed = true;
  }
  if (!Failed) {
    CloseOk();
    return;
  }
  // The last pass failed: the image goes back as it was, its step with it, and the user
  // is told.
  if (ICommandHost* H = Host(); H && Undo && Undo->Count() > Steps) H->AnnulerFiltre(true);
  close();
  ShowMsgDlg(GetTrMsgFilterPassFailed,
             mtError, mbOK, QString());
}

namespace {

// The row that opens the dialog for Record, bending a whole layer or not.
TCommandDialog CurveRow(const TCommandRecord& Record, bool LayerMode, TDialogPlace Place) {
  TCommandDialog D = FormRow(DefCurveForm(), Record.Item, TDialogStep::dsOwn, true).On(Place);
  // The three rows share one form, so each opening sets LayerMode and Record again, over what the
  // previous command left. Record is captured by reference and its address kept in the form: pass
  // only records that live as long as the list, never a temporary.
  D.Open = [&Record, LayerMode](const TDialogContext& Context) -> QWidget* {
    OpenForm(DefCurveForm(), Context);
    DefCurveForm()->LayerMode = LayerMode;
    DefCurveForm()->Record = &Record;
    return DefCurveForm();
  };
  return D;
}

}  // namespace

const std::vector<TCommandDialog>& DefCurveDialogs() {
  // Built at the first call and kept until the program ends, so the returned reference stays
  // valid. Only the selection's row bends inside a rectangle; the background and layer rows bend
  // the whole layer.
  static const std::vector<TCommandDialog> List = {
      CurveRow(CurveDeformFilterCommand, false, TDialogPlace::dpSelection),
      CurveRow(CurveDeformImageCommand, true, TDialogPlace::dpBackground),
      CurveRow(CurveDeformLayerCommand, true, TDialogPlace::dpLayer),
  };
  return List;
}

/*
 * Builds the window that shows one document, and runs the routines that act on the whole set of
 * such windows. Both constructors make a document in the shared workspace and pass through Build,
 * which wires the view, selection frame, layers panel and MDI frame, then lists the window and
 * activates it. The workspace's active document decides which window is active, so
 * ActivateImageWindow changes that first and lets menus, tools and selection frames follow. A
 * close request on the frame is caught by the event filter, put to FormCloseQuery and handed to
 * the main window. ImageWindowList is the shared state behind window lookups, Window menu entries
 * and the "All" routines, and a window must leave it before it dies.
 */
#include "shell/ImgForm.h"
#include "shell/Commun.h"
#include "platform/ProgramState.h"


#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScrollBar>
#include <QStyle>

#include "controls/DlgColors.h"
#include "controls/DlgEx.h"
#include "controls/FoncUtils.h"
#include "controls/LibLang.h"
#include "controls/MyMsgDlg.h"
#include "controls/UtilsDPI.h"
#include "texts/TextStore.h"
#include "files/FreeImageLib.h"
#include "shell/Main.h"
#include "shell/SelectionMenu.h"
#include "shell/ShellParts.h"
#include "view/CurEx.h"
#include "view/MyImageLayeredView.h"
#include "view/SelectionControl.h"

// The workspace is made on the first call, so its construction does not depend on the order in
// which static objects of different units are initialised.
TWorkspace& DocumentWorkspace() {
  static TWorkspace Workspace;
  return Workspace;
}

// The search goes through ImageWindowList, so a window still being built is not found until
// AddWindowMenuItem has listed it, even though its document already exists.
TNewImgForm* ImageFormOf(const TDocument* Document) {
  if (!Document) return nullptr;
  for (TNewImgForm* W : ImageWindowList)
    if (W->Document() == Document) return W;
  return nullptr;
}

TNewImgForm* ActiveImageForm() { return ImageFormOf(DocumentWorkspace().Active()); }
std::vector<TNewImgForm*> ImageWindowList;
int UntitledCounter = 0;

// Only the numbering restarts; the list of open windows is left as it is.
void ResetImgFormState() {
  UntitledCounter = 0;
}

namespace {

// Longest caption of a Window-menu entry.
constexpr int WindowMenuCaptionLength = 30;

// Both kinds of slash count and the later one wins: "a/b\c.png" gives "c.png". With no slash both
// searches return -1, so the cut starts at 0 and the whole name comes back.
QString FileNamePart(const QString& Name) {
  const qsizetype Slash = std::max(Name.lastIndexOf(u'/'), Name.lastIndexOf(u'\\'));
  return Name.mid(Slash + 1);
}

QColor ToQColor(TColor Color) {
  const TColor C = ColorToRGB(Color);
  return QColor(GetRValue(C), GetGValue(C), GetBValue(C));
}

// An entry is recognised by the window's address stored in its data. The address is only compared,
// never followed, so the search also works for a window being destroyed. With Last the loop runs
// on and the last match wins; otherwise it stops at the first.
QAction* WindowMenuItem(TNewImgForm* Window, bool Last) {
  if (!MainForm || !MainForm->MenuFenetre) return nullptr;
  const QList<QAction*> Items = MainForm->MenuFenetre->actions();
  QAction* Found = nullptr;
  for (QAction* A : Items)
    if (A->data().value<quintptr>() == reinterpret_cast<quintptr>(Window)) {
      Found = A;
      if (!Last) break;
    }
  return Found;
}

}  // namespace

// Each numbered title uses up a number, so call this once per new window. With the counter at 2,
// an imported "Scan $(cpt)" becomes "Scan 3" and an empty title then takes 4. Titles from other
// sources keep the token as plain text.
QString MakeWindowTitle(const QString& Title, TImageSourceType SrcType) {
  if (Title.isEmpty()) {
    ++UntitledCounter;
    return FormatLibText(GetTrFmtUntitled, QStringLiteral("Sans titre %d"), {UntitledCounter});
  }
  static const QString Token = QStringLiteral("$(cpt)");
  const qsizetype At = Title.indexOf(Token);
  if (SrcType == TImageSourceType::srcImport && At >= 0) {
    ++UntitledCounter;
    QString Result = Title;
    return Result.replace(At, Token.size(), QString::number(UntitledCounter));
  }
  return Title;
}

// --- Construction.

TNewImgForm::TNewImgForm(TMainForm* Owner, TMyImageLayered* Source, const QString& Title, TImageSourceType SrcType,
                         int NbCol, bool AutoZoom, bool Maximized)
    : QWidget(nullptr), FMain(Owner), FDoc(DocumentWorkspace().NewDocument(MainSettings.History * 2, SrcType)) {
  // When a constructor throws, C++ does not run the class's own destructor, so UndoBuild has to
  // release the document and the frame before the exception goes on.
  try {
    FDoc->TakeImage(Source, SrcType == TImageSourceType::srcDuplicate);
    Build(Owner, Title, SrcType, NbCol, AutoZoom, Maximized);
  } catch (...) {
    UndoBuild();
    throw;
  }
}

// Build may have stopped at any point, hence the null tests. The view and the selection frame let
// go of the image and the selection before Close ends the document they belong to.
void TNewImgForm::UndoBuild() {
  RemoveWindowMenuItem(this);
  if (FSubWindow) {
    FSubWindow->removeEventFilter(this);
    // The frame must give the window back first: deleting it with the window still inside would
    // delete this object while its constructor is unwinding.
    FSubWindow->setWidget(nullptr);
    delete FSubWindow;
    FSubWindow = nullptr;
  }
  if (View) View->SetImage(nullptr);
  if (Sel) Sel->AttachDocumentSelection(nullptr, nullptr);
  DocumentWorkspace().Close(FDoc);
  FDoc = nullptr;
}

TNewImgForm::TNewImgForm(TMainForm* Owner, const TBitmap* Source, const QString& Title, TImageSourceType SrcType,
                         int NbCol, bool AutoZoom, bool Maximized)
    : QWidget(nullptr), FMain(Owner), FDoc(DocumentWorkspace().NewDocument(MainSettings.History * 2, SrcType)) {
  try {
    // A null or empty bitmap adds no layer; the rest of the window is built all the same.
    if (Source && !Source->Empty()) FDoc->Image()->AddBitmapAsBackground(Source, QStringLiteral("#0"));
    Build(Owner, Title, SrcType, NbCol, AutoZoom, Maximized);
  } catch (...) {
    UndoBuild();
    throw;
  }
}

// The order matters: the view and panel must exist before they are sized and given the image, the
// frame before the window is placed, and the list entry before the first activation.
void TNewImgForm::Build(TMainForm* Owner, const QString& Title, TImageSourceType SrcType, int NbCol, bool AutoZoom,
                        bool Maximized) {
  TMyImageLayered* FImage = FDoc->Image();
  setObjectName(QStringLiteral("NewImgForm"));
  setAutoFillBackground(true);
  QPalette Pal = palette();
  Pal.setColor(QPalette::Window, ToQColor(UIWindowColor));
  setPalette(Pal);

  View = new TMyImageLayeredView(this);
  View->setObjectName(QStringLiteral("Image"));
  View->setFrameShape(QFrame::NoFrame);
  View->SetColor(UIWindowColor);
  View->SetMarge(DpiScale(8));
  if (MainSettings.BorderShadow) {
    View->SetBorderColor(clBlack);
    View->SetShadowSize(DpiScale(4));
  }
  View->GridWidth = MainSettings.GridCellSize;
  View->GridColor = MainSettings.ColorGrid;
  View->GridUnit = MainSettings.GridUnit;
  View->GridStyle = TPenStyle::psDot;
  View->MoveLayerCursor = Owner->ToolCursor(15);
  View->SetSelectionMode(TSelMode::smShape);
  View->AutoSelectLayer = MainSettings.AutoSelectLayer;
  // This flag is the opposite of the layer bounds setting; SetDrawLayerBoundsAll keeps the same
  // relation when the setting changes later.
  FImage->CheckLayerTranspOnSelect = !MainSettings.LayerBounds;
  if (Owner->MenuAfficherLisser->isChecked()) View->SetOptimizeMode(TOptimizeMode::omAllways);
  if (ShellPart<IToolsPalettePart>().LayerToolSelected())
    FImage->SetDrawLayerActiveBounds(MainSettings.LayerBounds);

  Sel = new TSelectionControl(View);
  Sel->setObjectName(QStringLiteral("Sel"));
  // The frame works directly on the document's selection, not on one of its own, which is why it
  // has to be detached before the document closes.
  Sel->AttachDocumentSelection(&FDoc->Selection, FDoc->ShapeManager());
  Sel->MoveCursor = Owner->ToolCursor(15);
  Sel->SetShowBounds(true);
  Sel->ImageMouseMove = true;
  Sel->AspectRatio = false;
  // Moving or resizing the frame shows its rectangle in the status bar; a double click
  // on it shows or hides its bounding box.
  connect(Sel, &TSelectionControl::OnUpdating, this, [this](TSelOption Option) { SelUpdating(static_cast<int>(Option)); });
  // A double click counts only in the active window, and a selection of bitmap shape ignores it.
  connect(Sel, &TSelectionControl::OnDblClick, this, [this, Owner] {
    if (this == ActiveImageForm() && Sel->Shape() != TMyShape::ssBitmap) MenuSelReperesClick(Owner);
  });
  // The rubber band's result goes to the main window, which makes it the selection.
  connect(View, &TMyImage::OnSelection, this,
          [this, Owner](TRect R, TSelOption Option) { Owner->ImageSelecting(this, R, static_cast<int>(Option)); });
  // The mouse on the image: the window's own routing, then the current tool.
  connect(View, &TMyCustomImage::ImageMouseDown, this,
          [this](Qt::MouseButton Button, Qt::KeyboardModifiers Shift, TPoint Client, TPoint Image) {
            ImgMouseDown(Button, Shift, Client, Image);
          });
  connect(View, &TMyCustomImage::ImageMouseMove, this,
          [this](Qt::KeyboardModifiers Shift, TPoint Client, TPoint) { ImgMouseMove(Shift, Client); });
  connect(View, &TMyCustomImage::ImageMouseUp, this,
          [this](Qt::MouseButton Button, Qt::KeyboardModifiers Shift, TPoint Client, TPoint) {
            ImgMouseUp(Button, Shift, Client);
          });
  connect(View, &TMyCustomImage::ImageDblClick, this, [this](TPoint, TPoint) { ImgDblClick(); });
  connect(View, &TMyImageLayeredView::OnMovingLayer, this, [this](TSelOption Option) { ImgMovingLayer(static_cast<int>(Option)); });

  FLayerNav = new TLayerNavigator(this, FImage);
  FLayerNav->SetShowText(true);
  FLayerNav->DragColor = 0x0099FF;
  FLayerNav->SetLayerNumber(MainSettings.LayerNumber);
  FLayerNav->RegisterPopupMenu = StartupContext.SystemStyleActive;
  FLayerNav->PopupMenu = Owner->findChild<QMenu*>(QStringLiteral("PopCalque"));
  connect(FLayerNav, &TLayerNavigator::OnChangeLayerIndex, this,
          [this](int OldIndex, int NewIndex) { NavChangeLayerIndex(OldIndex, NewIndex); });
  connect(FLayerNav, &TLayerNavigator::OnSelectLayer, this, [this] { NavSelectLayer(); });
  connect(FLayerNav, &TLayerNavigator::OnDblClick, this, [this](int X, int Y) { NavDblClick(X, Y); });
  FLayerNav->Font.Name = UIFontName;
  // The panel's look.
  FLayerNav->SetColor(0x121212);
  FLayerNav->Font.Color = 0xEDECED;
  FLayerNav->Margin = 2;
  FLayerNav->TopMargin = 5;
  FLayerNav->ShadowSize = 0;
  FLayerNav->SetUseFilmBorder(true);
  CursorEx = std::make_unique<TCursorEx>(View);

  // The document keeps the whole title as its file name, while the caption shows only the part
  // after the last slash.
  FDoc->SetFileName(MakeWindowTitle(Title, SrcType));
  SetCaption(FileNamePart(NomFichier()));

  // The panel takes its width before its thumbnails take their size from it.
  ApplyThumbSize();
  FImage->SetLayerIndex(0);
  FLayerNav->Synchronize(true);
  FLayerNav->MakeCurrentLayerVisible();
  View->SetImage(FImage);

  FImage->SetColorCount(NbCol);
  // -1 means that no visibility of the selection frame is remembered; HideOtherSelections stores 0
  // or 1 and the next activation puts it back to -1.
  FlagSel = -1;
  DupCount = 1;

  FSubWindow = Owner->ClientArea->addSubWindow(this);
  FSubWindow->setObjectName(QStringLiteral("NewImgFormFrame"));
  // Qt turns this attribute on for the frames addSubWindow makes. It is off here because the main
  // window decides when the document window is freed.
  FSubWindow->setAttribute(Qt::WA_DeleteOnClose, false);
  FSubWindow->setMinimumSize(200, 155);
  // SetCaption ran before the frame existed, so the frame gets its title here.
  FSubWindow->setWindowTitle(windowTitle());
  FSubWindow->setWindowIcon(Owner->windowIcon());
  FSubWindow->installEventFilter(this);
  FSubWindow->resize(478, 302);
  FSubWindow->show();
  // Connected after show, so an activation signalled during show itself does not run
  // ActivateImageWindow.
  connect(Owner->ClientArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* W) {
    if (W && W == FSubWindow) ActivateImageWindow();
  });

  // The window is not in the list yet, so the list's size is its cascade position: the first
  // window gets 0, the second 1.
  const int Index = static_cast<int>(ImageWindowList.size());
  SetWindowSize(Index, AutoZoom, Maximized, true, true);
  // Listing comes before activation because ActiveImageForm finds windows through the list; the
  // other way round, the code called during activation would find no active window.
  AddWindowMenuItem(this, Caption());
  ActivateImageWindow();
}

// The view drops the image and the brush cursor goes while the view still exists, since QWidget's
// destructor deletes the child widgets only afterwards. Once off the list, the window can no
// longer be found by the routines that walk it.
TNewImgForm::~TNewImgForm() {
  if (View) View->SetImage(nullptr);
  CursorEx.reset();
  RemoveWindowMenuItem(this);
  if (FDoc) {
    // The frame forgets the document's selection before the document goes.
    if (Sel) Sel->AttachDocumentSelection(nullptr, nullptr);
    DocumentWorkspace().Close(FDoc);
    FDoc = nullptr;
  }
  // The main window is told only while the program keeps running; during shutdown there is no
  // position display worth resetting.
  if (MainForm && !QCoreApplication::closingDown()) MainForm->InitPosition();
}

bool TNewImgForm::SelVisible() const { return Sel->Visible(); }
bool TNewImgForm::SelInvert() const { return Sel->Invert(); }
TMyShape TNewImgForm::SelShape() const { return Sel->Shape(); }
TRect TNewImgForm::SelRect() const { return Sel->BmpSelRect(); }

QString TNewImgForm::Caption() const { return windowTitle(); }

// The window and its MDI frame hold separate titles, so both are written. The Window menu entry
// keeps its text until SetWindowMenuCaption is called.
void TNewImgForm::SetCaption(const QString& Value) {
  setWindowTitle(Value);
  if (FSubWindow) FSubWindow->setWindowTitle(Value);
}

// --- Saved state.

bool TNewImgForm::VerifEnregistrement() {
  if (!Modified()) return true;
  // The window comes forward first, so the user sees the image the question is about.
  BringMDIToFront();
  QString Msg = GetTrDlgMain2;
  if (IsFileSource()) Msg = FormatLibText(GetTrDlgMain1, QStringLiteral("L'image \"%s\" a été modifiée."), {Caption()}) + u'\r' + GetTrDlgMain2;
  // Ampersands are doubled, the usual escape where a single one would mark a mnemonic, as a file
  // name may contain one.
  Msg.replace(u'&', QStringLiteral("&&"));
  switch (ShowMsgDlg(Msg, mtConfirmation, mbYes | mbNo | mbCancel, QString())) {
    case mrNo:
      return true;
    case mrYes:
      break;
    // Cancel, or any other way out of the dialog, keeps the window open.
    default:
      return false;
  }
  // An image from a file is saved under its own name if the format is confirmed; otherwise the
  // other call only gets the name part as a suggestion. The result of the save is the answer, so a
  // save that returns false also stops the close.
  if (IsFileSource() && FMain->ConfirmSaveFormat(NomFichier()))
    return FMain->Enregistrer(NomFichier(), QString(), true, false);
  return FMain->Enregistrer(QString(), FileNamePart(NomFichier()), true, true);
}

// --- Activation.

void TNewImgForm::BringMDIToFront() {
  if (ActiveImageForm() == this || !isEnabled()) return;
  if (FSubWindow && FSubWindow->mdiArea()) FSubWindow->mdiArea()->setActiveSubWindow(FSubWindow);
  // Activating the frame may already have led here through subWindowActivated, in which case this
  // call returns at once. It is needed when the frame was already the active one and Qt sends no
  // signal.
  ActivateImageWindow();
}

void TNewImgForm::HideOtherSelections() {
  for (TNewImgForm* W : ImageWindowList) {
    if (W == this) continue;
    // Visibility is recorded only if nothing is remembered yet. Say A has a visible frame:
    // activating B stores 1 for A and hides it; activating C must not store 0 over that, or A
    // would come back without its selection.
    if (W->FlagSel < 0) W->FlagSel = W->Sel->Visible() ? 1 : 0;
    W->Sel->setVisible(false);
    W->View->SetSelectionMode(TSelMode::smShape);
  }
}

void TNewImgForm::ActivateImageWindow() {
  if (ActiveImageForm() == this) return;
  // While a dialog works on an image, no other open window takes its place, whatever the
  // road (its frame, the Window menu, Ctrl+Tab, a file command); a window being made
  // does.
  const TNewImgForm* Pinned = FMain->DialogDocument();
  if (!FirstActivate && Pinned && Pinned != this) {
    // The main window gets the chance to keep the dialog's document in place, since the request
    // may come from a frame Qt has already activated.
    FMain->KeepDialogDocument();
    return;
  }
  // This comes before the calls below because ActiveImageForm is worked out from the workspace's
  // active document, and they must already see this window as the active one.
  DocumentWorkspace().SetActive(FDoc);
  FMain->DocumentActivated(this);
  HideOtherSelections();
  ShellPart<IToolsPalettePart>().MajCurseurImage();
  update();
  // A new window has no earlier zoom or selection to bring back, so only later activations restore
  // them.
  if (FirstActivate) {
    FirstActivate = false;
  } else {
    FMain->RestaureZoom();
    if (FlagSel >= 0) Sel->setVisible(FlagSel > 0);
    // A visible selection does not go together with the layer tool, so coming back to such a
    // window switches to tool 0.
    if (Sel->Visible() && ShellPart<IToolsPalettePart>().LayerToolSelected())
      ShellPart<IToolsPalettePart>().SelectTool(0);
    FlagSel = -1;
  }
  CheckWindowMenuItem(this);
  FMain->MajMenus();
  ShellPart<IToolsPalettePart>().VerifierSelModeEtPopup();
  FMain->AfficherInfos();
}

// --- Selection from four corners.

void TNewImgForm::SetSelVertices(TRectVertices& P, bool BottomRight) {
  // The corners run top left, top right, bottom right, bottom left. (0,0), (10,0), (10,5), (0,5)
  // become (0,0), (9,0), (9,4), (0,4), the last pixels inside. The caller's array is changed.
  if (BottomRight) {
    --P[1].X;
    --P[2].X;
    --P[2].Y;
    --P[3].Y;
  }
  TRect R(P[0].X, P[0].Y, P[0].X, P[0].Y);
  for (const TPoint& Q : P) {
    R.Left = std::min(R.Left, Q.X);
    R.Top = std::min(R.Top, Q.Y);
    R.Right = std::max(R.Right, Q.X);
    R.Bottom = std::max(R.Bottom, Q.Y);
  }
  // The right and bottom edges of the rectangle lie one past the last pixel: corners reaching 9
  // and 4 give 10 and 5, so the size is 10 by 5.
  ++R.Right;
  ++R.Bottom;
  TShapeManager* M = Sel->ShapeManager();
  M->BeginPoints(P[0]);
  for (int i = 1; i < 4; ++i) M->AddPoint(P[i]);
  M->EndPoints(1);
  Sel->SetBmpSelRect(R);
  Sel->SetShape(TMyShape::ssPolygon);
  View->SetSelShape(TMyShape::ssRect);
  UneSelection = true;
  ShellPart<IMainToolbarPart>().EnableSelectionButton(true);
}

// --- Closing.

bool TNewImgForm::FormCloseQuery() {
  // The checks go from hard refusal to question: deformation or path mode refuses with a warning,
  // an open dialog refuses silently while a plug-in is loaded and is closed otherwise, and only
  // then is the save question asked.
  bool CanClose = true;
  const int Mode = FMain->VerticesMode();
  if (Mode == 1 || Mode == 2) {
    ShowMsgDlg(Mode == 2 ? GetTrDlgPath1 : GetTrDlgGlb6, mtWarning, mbOK, QString());
    return false;
  }
  if (QWidget* Dialog = FMain->DialogueForm()) {
    if (ShellPart<IPluginHostPart>().PluginLoaded()) return false;
    Dialog->close();
  }
  CanClose = VerifEnregistrement();
  CanCloseFlag = true;
  return CanClose;
}

bool TNewImgForm::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == FSubWindow && Event->type() == QEvent::Close) {
    // The window never closes itself: the main window frees it once the question is
    // answered.
    Event->ignore();
    // The save question runs its own event loop, so a second close request can arrive meanwhile;
    // it is swallowed instead of asking twice.
    if (FInCloseEvent) return true;
    FInCloseEvent = true;
    if (FormCloseQuery()) {
      // No member is touched after this call, because the window may be gone. The flag stays set
      // on this road and is cleared only after a refusal, so that the user can try again.
      FMain->FermerImage(this, CanCloseFlag);
      return true;
    }
    FInCloseEvent = false;
    return true;
  }
  return QWidget::eventFilter(Watched, Event);
}

void TNewImgForm::closeEvent(QCloseEvent* Event) {
  // Reached when the window itself is asked to close: the same road as its frame.
  Event->ignore();
  // sendEvent passes through the filters installed on the frame, so the request ends up in
  // eventFilter above.
  if (FSubWindow) QCoreApplication::sendEvent(FSubWindow, Event);
}

// --- Placement.

namespace {

int MdiClientWidth() { return MainForm ? MainForm->ClientArea->viewport()->width() : 0; }
int MdiClientHeight() { return MainForm ? MainForm->ClientArea->viewport()->height() : 0; }

// The frame around a document window: its left border DX, caption and top border DY,
// and the whole width DW and height DH the frame adds to the window's client area. The
// frame is measured when it is shown (borders differ between styles and sides), else
// taken from the style with equal borders.
void GetBorderSizes(const QMdiSubWindow* W, int& DX, int& DY, int& DW, int& DH) {
  if (W && W->widget() && W->isVisible() && W->widget()->isVisible()) {
    // Mapping the content's origin into the frame gives the real left and top borders, whatever
    // the style draws.
    const QPoint Origin = W->widget()->mapTo(W, QPoint(0, 0));
    DX = Origin.x();
    DY = Origin.y();
    DW = W->width() - W->widget()->width();
    DH = W->height() - W->widget()->height();
    return;
  }
  const QStyle* S = W ? W->style() : QApplication::style();
  // With a frame width of 4 and a title bar of 24 this gives DX 4, DY 28, DW 8 and DH 32.
  DX = S->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, W);
  DY = DX + S->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, W);
  DW = 2 * DX;
  DH = DY + DX;
}

}  // namespace

// The result is the room a window may fill, not its final size: each position starts one border
// and one caption further in, and the far corner stays fixed. At 100% scale with border 4, caption
// 24 and an 800 by 600 area, position 2 gives left 11, top 59, right 797, bottom 597.
TRect CascadeRect(int N, const QMdiSubWindow* W) {
  const int M = DpiScale(3);
  const QStyle* S = W ? W->style() : QApplication::style();
  const int Frame = S->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, W);
  const int Caption = S->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, W);
  return TRect(M + N * Frame, M + N * (Frame + Caption), MdiClientWidth() - M, MdiClientHeight() - M);
}

// W and H become the client room the window may use; the zoom is fitted to that room first, then
// the window is shrunk around the zoomed image. The zoom has to come first because ImgRect depends
// on it.
void TNewImgForm::CalcSizeAndPos(int Index, bool AutoZoom, bool Resize, bool Repos) {
  if (!AutoZoom && !Resize && !Repos) return;
  // A new position also changes the room available, so it implies a new size.
  if (Repos) Resize = true;
  int DX = 0, DY = 0, DW = 0, DH = 0;
  GetBorderSizes(FSubWindow, DX, DY, DW, DH);
  const bool Maximized = FSubWindow && FSubWindow->isMaximized();
  TRect R;
  int W, H;
  if (Maximized) {
    W = MdiClientWidth();
    H = MdiClientHeight();
  } else {
    R = CascadeRect(Index, FSubWindow);
    const QRect G = FSubWindow ? FSubWindow->geometry() : QRect();
    // Without repositioning, the window keeps its top left corner and may grow as far as the right
    // and bottom limits of the cascade area.
    if (!Repos) {
      R.Left = G.x();
      R.Top = G.y();
    }
    if (!Resize) {
      R.Right = R.Left + G.width();
      R.Bottom = R.Top + G.height();
    }
    W = R.Width() - DW;
    H = R.Height() - DH;
  }
  // isHidden tells whether the panel itself was hidden, so its width counts even before the window
  // is on screen, when isVisible would still be false.
  const int NavWidth = !FLayerNav->isHidden() ? FLayerNav->width() : 0;
  if (AutoZoom) {
    FlagAutoZoom = true;
    View->AutoZoom(std::max(1, W - NavWidth), std::max(1, H));
    // Fitting may only shrink: a small image stays at its real size instead of being enlarged to
    // fill the room.
    if (View->Zoom() > 1) View->SetZoom(1);
    if (UneSelection) Sel->ResetBounds();
  }
  // A maximised window takes the new zoom only; its geometry belongs to the document area.
  if (Maximized || !FSubWindow) return;
  if (Resize) {
    const TRect Img = View->ImgRect();
    int CW = Img.Width() + 2 * View->Marge() + NavWidth;
    int CH = Img.Height() + 2 * View->Marge();
    if (!FLayerNav->isHidden()) CH = std::max(CH, FLayerNav->GetHeightNeeded());
    const int HBar = View->horizontalScrollBar()->sizeHint().height();
    const int VBar = View->verticalScrollBar()->sizeHint().width();
    bool HCounted = false;
    if (CW > W) {
      CH += HBar;
      HCounted = true;
    }
    // One scroll bar can call for the other. With room 500 by 400 and bars of 15, content 490 by
    // 420 needs a vertical bar, which makes the width 505, so a horizontal bar raises the height
    // to 435. HCounted prevents the horizontal bar from being added twice.
    if (CH > H) {
      CW += VBar;
      if (CW > W && !HCounted) CH += HBar;
    }
    R.Right = R.Left + std::min(W, CW) + DW;
    R.Bottom = R.Top + std::min(H, CH) + DH;
  }
  FSubWindow->setGeometry(R.Left, R.Top, R.Width(), R.Height());
  // The view takes its new size now, so that what follows (centring a rectangle, the
  // scroll bars) sees it.
  if (QLayout* L = FSubWindow->layout()) L->activate();
  if (QLayout* L = layout()) L->activate();
}

// Maximising comes before the calculation, which reads the frame's state. Painting is locked in
// between, so the intermediate sizes and zoom are not drawn.
void TNewImgForm::SetWindowSize(int Index, bool AutoZoom, bool Maximize, bool Pos, bool Size) {
  View->LockPaint(true);
  if (Maximize && FSubWindow) FSubWindow->showMaximized();
  CalcSizeAndPos(Index, AutoZoom, Size, Pos);
  View->LockPaint(false);
}

void TNewImgForm::ApplyThumbSize() {
  int Size = 80;
  if (FMain && FMain->MenuAffichageMiniature) {
    // The menu entries are matched by position: 0 hides the panel, 80 and 120 are thumbnail sizes,
    // -1 shows the rows without thumbnails. Reordering the menu means reordering this table. With
    // nothing checked, 80 stays.
    static constexpr int Tags[] = {0, 80, 120, -1};
    const QList<QAction*> Items = FMain->MenuAffichageMiniature->actions();
    for (int i = 0; i < Items.size() && i < 4; ++i)
      if (Items[i]->isChecked()) Size = Tags[i];
  }
  if (Size == 0) {
    FLayerNav->hide();
  } else {
    // The sign is read here, before -1 is replaced by a width of 88. At 100% scale and with Margin
    // 2, size 80 makes the panel 80 + 4 + 36 = 120 wide, and no thumbnails makes it 128.
    FLayerNav->SetShowThumb(Size > 0);
    if (Size < 0) Size = 88;
    FLayerNav->setFixedWidth(DpiScale(Size) + 2 * FLayerNav->Margin + 36);
    FLayerNav->show();
  }
  AlignLayerNav();
}

void TNewImgForm::AlignLayerNav() {
  auto* L = qobject_cast<QHBoxLayout*>(layout());
  // The layout is made once; later calls find it and change nothing. The panel keeps its fixed
  // width on the left and the view takes the rest.
  if (!L) {
    L = new QHBoxLayout(this);
    L->setContentsMargins(0, 0, 0, 0);
    L->setSpacing(0);
    L->addWidget(FLayerNav);
    L->addWidget(View, 1);
  }
}

// --- The Window menu.

void AddWindowMenuItem(TNewImgForm* Window, const QString& Caption) {
  // The window is listed even when there is no menu to add an entry to, because lookups and the
  // "All" routines depend on the list.
  ImageWindowList.push_back(Window);
  if (!MainForm || !MainForm->MenuFenetre) return;
  auto* Item = new QAction(MiddleEllipsis(Caption, WindowMenuCaptionLength), MainForm->MenuFenetre);
  Item->setObjectName(QStringLiteral("WindowMenuItem"));
  Item->setData(QVariant::fromValue(reinterpret_cast<quintptr>(Window)));
  Item->setCheckable(true);
  // The window is the connection's context object, so Qt drops the connection with it and the
  // captured pointer is not used afterwards.
  QObject::connect(Item, &QAction::triggered, Window, [Window] {
    if (Window->SubWindow() && Window->SubWindow()->isMinimized())
      Window->SubWindow()->showNormal();
    else
      Window->BringMDIToFront();
  });
  MainForm->MenuFenetre->addAction(Item);
}

// A window not in the list is left alone, so a second call, or one for a window that was never
// listed, does nothing. Deleting the action also takes it out of the menu.
void RemoveWindowMenuItem(TNewImgForm* Window) {
  const auto It = std::find(ImageWindowList.begin(), ImageWindowList.end(), Window);
  if (It == ImageWindowList.end()) return;
  ImageWindowList.erase(It);
  delete WindowMenuItem(Window, true);
}

void SetWindowMenuCaption(TNewImgForm* Window, const QString& Caption) {
  if (QAction* A = WindowMenuItem(Window, true)) A->setText(MiddleEllipsis(Caption, WindowMenuCaptionLength));
}

void CheckWindowMenuItem(TNewImgForm* Window) {
  if (!MainForm || !MainForm->MenuFenetre) return;
  for (QAction* A : MainForm->MenuFenetre->actions()) {
    const quintptr Tag = A->data().value<quintptr>();
    // A tag of 0 marks the menu's own commands, which carry no window address; their check marks
    // are not touched.
    if (Tag != 0) A->setChecked(Tag == reinterpret_cast<quintptr>(Window));
  }
}

// --- Every window at once.

void CascadeImageWindows() {
  if (MainForm) MainForm->ClientArea->cascadeSubWindows();
  int K = 0;
  // The loop walks a copy, so code run by the activation may change the list without breaking the
  // iteration. K counts only the windows placed, so minimised ones leave no gap in the cascade.
  for (TNewImgForm* W : std::vector<TNewImgForm*>(ImageWindowList)) {
    if (W->SubWindow()->isMinimized()) continue;
    if (W->SubWindow()->isMaximized()) W->SubWindow()->showNormal();
    W->SetWindowSize(K++, true, false, true, true);
    W->SubWindow()->raise();
    W->BringMDIToFront();
  }
}

// The tiles keep their place and size; only the zoom is fitted to them.
void FitTiledImageWindows() {
  for (size_t i = 0; i < ImageWindowList.size(); ++i) {
    TNewImgForm* W = ImageWindowList[i];
    if (!W->SubWindow()->isMinimized()) W->CalcSizeAndPos(static_cast<int>(i), true, false, false);
  }
}

void SetLockWinRectAll(bool Value) {
  for (TNewImgForm* W : ImageWindowList)
    if (!W->SubWindow()->isMinimized()) W->LockWinRect = Value;
}

void CheckWindowSizesAll() {
  // The first window stands for all of them: when it is maximised, nothing is resized.
  if (ImageWindowList.empty() || ImageWindowList.front()->SubWindow()->isMaximized()) return;
  for (size_t i = 0; i < ImageWindowList.size(); ++i) {
    TNewImgForm* W = ImageWindowList[i];
    W->CalcSizeAndPos(static_cast<int>(i), W->FlagAutoZoom, true, false);
  }
}

void SetBorderShadowAll(bool Border, bool Shadow) {
  for (TNewImgForm* W : ImageWindowList) {
    W->View->SetBorderColor(Border ? 0x474747 : clNone);
    W->View->SetShadowSize(Shadow ? DpiScale(4) : 0);
    W->View->Invalidate();
  }
}

void SetOptimizeModeAll(bool Value) {
  for (TNewImgForm* W : ImageWindowList) W->View->SetOptimizeMode(Value ? TOptimizeMode::omAllways : TOptimizeMode::omNone);
}

void SetDrawLayerBoundsAll(bool Value) {
  for (TNewImgForm* W : ImageWindowList) {
    W->Image()->SetDrawLayerActiveBounds(Value);
    W->Image()->CheckLayerTranspOnSelect = !Value;
  }
}

void SetAutoSelectLayerAll(bool Value) {
  for (TNewImgForm* W : ImageWindowList) W->View->AutoSelectLayer = Value;
}

void SetLayerNumberAll(bool Value) {
  for (TNewImgForm* W : ImageWindowList) W->LayerNav()->SetLayerNumber(Value);
}

void ApplyThumbSizeAll() {
  for (size_t i = 0; i < ImageWindowList.size(); ++i) {
    TNewImgForm* W = ImageWindowList[i];
    W->ApplyThumbSize();
    if (!W->LayerNav()->isHidden()) W->LayerNav()->Synchronize(false);
    // Only windows on automatic zoom are fitted again. For the others all three flags are false
    // and the call returns at once.
    W->CalcSizeAndPos(static_cast<int>(i), W->FlagAutoZoom, W->FlagAutoZoom, false);
  }
}

void ApplyGridSettingsAll() {
  if (!MainForm) return;
  for (TNewImgForm* W : ImageWindowList) {
    W->View->GridWidth = MainSettings.GridCellSize;
    W->View->GridColor = MainSettings.ColorGrid;
    W->View->GridUnit = MainSettings.GridUnit;
    if (W->View->ShowGrid()) W->View->Invalidate();
  }
}

void UpdateAllImageWindows() {
  for (TNewImgForm* W : ImageWindowList) {
    W->View->UpdateNow();
    W->LayerNav()->repaint();
    if (W->Sel->Visible()) W->Sel->Paint();
  }
}

// A disabled window also refuses BringMDIToFront, so it cannot be brought forward by that road
// until EnableImageWindows runs.
void DisableImageWindows(TNewImgForm* Except, bool Frames) {
  for (TNewImgForm* W : ImageWindowList) {
    if (W != Except) {
      W->setEnabled(false);
      if (Frames && W->SubWindow()) W->SubWindow()->setEnabled(false);
    }
    W->LayerNav()->setEnabled(false);
  }
}

void EnableImageWindows() {
  for (TNewImgForm* W : ImageWindowList) {
    if (W->SubWindow()) W->SubWindow()->setEnabled(true);
    W->setEnabled(true);
    W->LayerNav()->setEnabled(true);
  }
}

bool AnyUndoSteps() {
  return std::any_of(ImageWindowList.begin(), ImageWindowList.end(),
                     [](const TNewImgForm* W) { return W->ListeUndo().Count() > 0; });
}

void PurgeAllUndo() {
  for (TNewImgForm* W : ImageWindowList) {
    // Modified is read before the list is cleared, so the flag keeps the state from before the
    // purge.
    W->Document()->FlagUndoPurge = W->Modified();
    W->ListeUndo().Clear();
  }
}

TNewImgForm* FrontImageWindow(const TNewImgForm* Except) {
  if (!MainForm || !MainForm->ClientArea) return nullptr;
  // The document area lists its frames from the one at the back to the one in front.
  const QList<QMdiSubWindow*> Stack = MainForm->ClientArea->subWindowList(QMdiArea::StackingOrder);
  TNewImgForm* Minimized = nullptr;
  // Walking the stack backwards goes from the front window to the back, so the first match that is
  // not minimised is the answer, and the first minimised one met is kept as the fallback.
  for (auto It = Stack.crbegin(); It != Stack.crend(); ++It) {
    const QMdiSubWindow* Frame = *It;
    const auto Found = std::find_if(ImageWindowList.begin(), ImageWindowList.end(),
                                    [Frame](const TNewImgForm* W) { return W->SubWindow() == Frame; });
    if (Found == ImageWindowList.end() || *Found == Except || Frame->isHidden()) continue;
    if (!Frame->isMinimized()) return *Found;
    if (!Minimized) Minimized = *Found;
  }
  return Minimized;
}

TNewImgForm* FindImageForm(const QString& FileName) {
  for (TNewImgForm* W : ImageWindowList)
    if (W->NomFichier() == FileName) return W;
  return nullptr;
}

int LayerIndexOfBitmap(const TBitmap* Bitmap) {
  if (!Bitmap) return -1;
  for (TNewImgForm* W : ImageWindowList) {
    const TLayerList* L = W->Image()->Layers();
    for (int i = 0; i < L->Count(); ++i)
      if (L->GetItem(i)->Bitmap() == Bitmap) return i;
  }
  return -1;
}

// The state of this unit goes back to its start values with the program's.
namespace {
const bool StateResetRegistered = RegisterStateReset(ResetImgFormState);
}  // namespace

void TNewImgForm::SelUpdating(int Option) {
  switch (static_cast<TSelOption>(Option)) {
    case TSelOption::soStart:
      FMain->SetHintsEnabled(false);
      break;
    case TSelOption::soEnd:
    case TSelOption::soNoValid:
      FMain->SetHintsEnabled(true);
      break;
    case TSelOption::soChanged:
      // A quick-adjust click after this one is a step of its own.
      FMain->FlagBtnSelUndo = false;
      [[fallthrough]];
    case TSelOption::soChanging:
      if (this == ActiveImageForm() && Sel->Visible()) FMain->AfficherInfosSelection(Sel->BmpSelRect());
      break;
    default:
      break;
  }
}

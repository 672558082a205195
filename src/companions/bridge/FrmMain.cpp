/*
 * Runs the bridge window: fetches one image over the line to the program, lets plug-ins and 8bf
 * filters work on it, and sends the result back. The constructor builds the controls, fills both
 * lists and then asks for the image, which arrives through Serve while the request is still
 * waiting. Layer 0 is the working image and layer 1 the hidden copy that Restore reads. FRunning
 * keeps runs from overlapping, and EndRun closes each one. Only a modified image is sent by
 * OkClick, and Finish reports the end to the program once.
 */
#include "companions/bridge/FrmMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTreeWidget>
#include <QWheelEvent>
#include <cmath>
#include <cstring>

#include "companions/bridge/BridgeTexts.h"
#include "controls/DlgEx.h"
#include "controls/FoncUtils.h"
#include "controls/SelDir.h"
#include "controls/UtilsDPI.h"
#include "files/ExData.h"
#include "platform/CompanionChannel.h"
#include "platform/IniFiles.h"
#include "view/MyImageLayeredView.h"

namespace Bridge {

namespace {

constexpr int ZoomSteps[] = {25, 50, 100, 200, 400, 800};
const QString WindowTitle = QStringLiteral("Tandem");

// The settings of the 8bf filters in the program's settings file.
const QString SettingsSection = QStringLiteral("Plugins");

QString T(TBridgeText Id) { return BridgeText(Id); }

}  // namespace

// Rounds up to the next step of the table and stays within 25 to 800: 130 gives 200, and 200 stays
// 200.
int ZoomStep(int Percent) {
  if (Percent >= 800) return 800;
  if (Percent <= 25) return 25;
  for (int S : ZoomSteps)
    if (S >= Percent) return S;
  return 800;
}

// Gives the next zoom factor, or -1 when there is no step further down. Going in from 150 % stops
// at 200 %, since rounding up was already a step, while 200 % goes on to 400 %. Going out from 150
// % halves the rounded 200 % to 100 %.
double ZoomStepFrom(double Zoom, bool In) {
  const int P = int(std::lround(Zoom * 100));
  int S = ZoomStep(P);
  if (In) {
    if (S < 800 && P == S) S *= 2;
  } else {
    if (S == 25) return -1;
    S /= 2;
  }
  return S / 100.0;
}

TFrmMain::TFrmMain(const TBridgeParams& Params, TChannelEndpoint* Line, const QString& OwnFolder,
                   const QString& LngFile, const QString& PluginFolder, QWidget* Parent)
    : QMainWindow(Parent),
      FParams(Params),
      FLine(Line),
      FOwnFolder(OwnFolder),
      FPluginFolder(PluginFolder.isEmpty() ? OwnFolder : PluginFolder) {
  setObjectName(QStringLiteral("FrmMain"));
  setWindowTitle(WindowTitle);
  // Closing only hides the window, so the object stays valid until its owner destroys it.
  setAttribute(Qt::WA_DeleteOnClose, false);
  ShowMessage = [this](const QString& Text) { QMessageBox::information(this, WindowTitle, Text); };
  PickColour = [this](TColor C) {
    const QColor Got = QColorDialog::getColor(QColor(GetRValue(C), GetGValue(C), GetBValue(C)), this);
    // A cancelled dialog returns an invalid colour, and the colour passed in is kept.
    return Got.isValid() ? RGB(Got.red(), Got.green(), Got.blue()) : C;
  };
  QFont F = font();
  ApplyUIFont(F, TDpiSource::dsScreen);
  setFont(F);
  // Must come before BuildControls, which reads the captions once while it creates the controls.
  LoadBridgeLanguage(LngFile, FParams.LangCode);
  BuildControls();
  // Measured after setFont, so that the panel widths follow the font really shown.
  const int X = fontMetrics().horizontalAdvance(u'X');
  FPanels[0]->setFixedWidth(32 * X);
  FPanels[1]->setFixedWidth(20 * X);
  ReadSettings();
  ShowReady();
  FHost.Environment().PluginDir = FPluginFolder;
  FHost.Environment().LangCode = FParams.LangCode;
  FHost.Environment().FillRecord = [this](GwPluginHostRecord* R, int Level) { FillBridgeRecord(R, Level, this); };
  FillPluginList();
  FillFilterTree();
  if (FLine) {
    // The handler has to be in place before the request, because the pixels arrive through it
    // while RequestImage waits for its answer.
    FLine->SetHandler([this](const TChannelMessage& M) { return Serve(M); });
    RequestImage();
  }
  const double Scale = ScreenPixelsPerInch() / 96.0;
  setMinimumSize(int(std::lround(650 * Scale)), int(std::lround(500 * Scale)));
  SizeToImage();
  if (QScreen* S = QGuiApplication::primaryScreen()) {
    const QRect Area = S->availableGeometry();
    move(Area.center() - QPoint(width() / 2, height() / 2));
  }
  UpdateControls();
}

TFrmMain::~TFrmMain() {
  // Covers a window destroyed without having been closed; after a close this does nothing.
  Finish();
  // FImage is a member and goes before the child widgets do, so the view must let go of it here.
  if (FView) FView->SetImage(nullptr);
}

void TFrmMain::BuildControls() {
  FClient = new QWidget(this);
  auto* Row = new QHBoxLayout(FClient);
  Row->setContentsMargins(0, 0, 0, 0);
  Row->setSpacing(0);
  // This stretch holds index 0 of the row while there is no image. CreateView swaps it for the
  // view and DropImage puts it back, so nothing else may be inserted in front of it.
  Row->addStretch(1);
  ToolPanel = new QWidget(FClient);
  ToolPanel->setObjectName(QStringLiteral("ToolPanel"));
  ToolPanel->setFixedWidth(265);
  Row->addWidget(ToolPanel);
  setCentralWidget(FClient);

  BvlTool = new QFrame(ToolPanel);
  BvlTool->setObjectName(QStringLiteral("BvlTool"));
  BvlTool->setFrameShape(QFrame::VLine);
  BvlTool->setFrameShadow(QFrame::Sunken);
  BvlTool->setGeometry(0, 0, 2, 434);

  auto Label = [this](const char* Name, const QString& Text, int X, int Y) {
    auto* L = new QLabel(Text, ToolPanel);
    L->setObjectName(QString::fromLatin1(Name));
    L->move(X, Y);
    L->adjustSize();
    return L;
  };
  auto Button = [this](const char* Name, const QString& Text, int X, int Y, int W, int H) {
    auto* B = new QPushButton(Text, ToolPanel);
    B->setObjectName(QString::fromLatin1(Name));
    B->setGeometry(X, Y, W, H);
    return B;
  };
  Lbl8bfFilters = Label("Lbl8bfFilters", T(TBridgeText::Filters8bf), 16, 11);
  Edi8bfFolder = new QLineEdit(ToolPanel);
  Edi8bfFolder->setObjectName(QStringLiteral("Edi8bfFolder"));
  Edi8bfFolder->setReadOnly(true);
  Edi8bfFolder->setGeometry(16, 28, 205, 21);
  Btn8bfFolder = Button("Btn8bfFolder", QStringLiteral("..."), 226, 28, 23, 21);
  Cb8bfMode = new QCheckBox(T(TBridgeText::ModeRgba), ToolPanel);
  Cb8bfMode->setObjectName(QStringLiteral("Cb8bfMode"));
  Cb8bfMode->setGeometry(16, 55, 233, 17);
  Trv8bf = new QTreeWidget(ToolPanel);
  Trv8bf->setObjectName(QStringLiteral("Trv8bf"));
  Trv8bf->setHeaderHidden(true);
  Trv8bf->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Trv8bf->setGeometry(16, 78, 233, 91);
  LblPlugins = Label("LblPlugins", T(TBridgeText::Plugins), 16, 175);
  LstPlugins = new QListWidget(ToolPanel);
  LstPlugins->setObjectName(QStringLiteral("LstPlugins"));
  LstPlugins->setGeometry(16, 194, 233, 99);
  BtnRun = Button("BtnRun", T(TBridgeText::Run), 16, 308, 108, 25);
  BtnRestore = Button("BtnRestore", T(TBridgeText::Restore), 141, 308, 108, 25);
  BtnOk = Button("BtnOk", T(TBridgeText::Ok), 16, 339, 108, 25);
  BtnCancel = Button("BtnCancel", T(TBridgeText::Cancel), 141, 339, 108, 25);

  StatusBar = new QStatusBar(this);
  StatusBar->setObjectName(QStringLiteral("StatusBar"));
  StatusBar->setSizeGripEnabled(false);
  for (int I = 0; I < 3; ++I) {
    FPanels[I] = new QLabel(StatusBar);
    FPanels[I]->setObjectName(QStringLiteral("StatusPanel%1").arg(I));
    StatusBar->addWidget(FPanels[I], I == 2 ? 1 : 0);
  }
  FPanels[1]->setAlignment(Qt::AlignCenter);
  FPanels[2]->setMinimumWidth(50);
  setStatusBar(StatusBar);

  connect(BtnRun, &QPushButton::clicked, this, [this] { RunSelection(); });
  connect(BtnRestore, &QPushButton::clicked, this, [this] { Restore(); });
  connect(BtnOk, &QPushButton::clicked, this, [this] { OkClick(); });
  connect(BtnCancel, &QPushButton::clicked, this, [this] { close(); });
  connect(Btn8bfFolder, &QPushButton::clicked, this, [this] { Pick8bfFolder(); });
  // Choosing in one list clears the choice of the other.
  connect(LstPlugins, &QListWidget::itemPressed, this, [this] { Trv8bf->clearSelection(); });
  connect(Trv8bf, &QTreeWidget::itemPressed, this, [this] { LstPlugins->clearSelection(); });
  // Catches a choice made with the keyboard too, which itemPressed misses. Clearing the other list
  // raises that list's signal, but with nothing selected there it clears nothing in return, so the
  // two handlers do not chase each other.
  connect(LstPlugins, &QListWidget::itemSelectionChanged, this, [this] {
    if (!LstPlugins->selectedItems().isEmpty()) Trv8bf->clearSelection();
    UpdateControls();
  });
  connect(Trv8bf, &QTreeWidget::itemSelectionChanged, this, [this] {
    if (!Trv8bf->selectedItems().isEmpty()) LstPlugins->clearSelection();
    UpdateControls();
  });
  connect(LstPlugins, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* It) {
    if (BtnRun->isEnabled()) RunPluginItem(LstPlugins->row(It));
  });
  // A category row has no parent and runs nothing. A filter row is found again by its category and
  // name, as the tree keeps no index.
  connect(Trv8bf, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* It) {
    if (BtnRun->isEnabled() && It->parent())
      Run8bfItem(F8bf.Find(It->parent()->text(0), It->text(0)), Cb8bfMode->isChecked());
  });
  // These controls would take the key presses for themselves; the filter lets the zoom keys work
  // while one of them has the focus.
  for (QWidget* W : {static_cast<QWidget*>(Trv8bf), static_cast<QWidget*>(LstPlugins),
                     static_cast<QWidget*>(Edi8bfFolder), static_cast<QWidget*>(Cb8bfMode)})
    W->installEventFilter(this);
}

// --- Settings and lists.

void TFrmMain::ReadSettings() {
  const TIniFile Ini(FParams.IniPath);
  QString Dir = Ini.ReadString(SettingsSection, QStringLiteral("8bfDir"), QStringLiteral("ERR"));
  // Without a setting the folder is "8bf" beside the bridge's own: "/opt/app/bridge" leads to
  // "/opt/app/8bf".
  if (Dir == u"ERR" || Dir.isEmpty()) Dir = QDir(QFileInfo(FOwnFolder).absolutePath()).filePath(QStringLiteral("8bf"));
  // A folder that does not exist is not taken over, so FFolder8bf holds either nothing or a folder
  // that was there when it was set.
  if (QFileInfo(Dir).isDir()) {
    FFolder8bf = QDir::cleanPath(Dir);
    Edi8bfFolder->setText(FFolder8bf);
    Edi8bfFolder->setToolTip(FFolder8bf);
  }
  Cb8bfMode->setChecked(Ini.ReadString(SettingsSection, QStringLiteral("8bfMode"), QString()) == u"1");
}

void TFrmMain::WriteSettings() {
  if (FParams.IniPath.isEmpty()) return;
  try {
    TIniFile Ini(FParams.IniPath);
    Ini.WriteString(SettingsSection, QStringLiteral("8bfDir"), FFolder8bf);
    Ini.WriteString(SettingsSection, QStringLiteral("8bfMode"), Cb8bfMode->isChecked() ? QStringLiteral("1")
                                                                                         : QStringLiteral("0"));
    Ini.UpdateFile();
  } catch (...) {
    // The settings stay as they were; the bridge ends all the same.
  }
}

void TFrmMain::FillPluginList() {
  LstPlugins->clear();
  FPlugins = ListBridgePlugins(FPluginFolder, FParams.LangCode);
  // Rows are added in the order of FPlugins, and the rest of the class uses a row number directly
  // as an index into it.
  for (const TBridgePlugin& P : FPlugins) LstPlugins->addItem(P.Name);
}

void TFrmMain::FillFilterTree() {
  Trv8bf->clear();
  F8bf.Load(QDir(FOwnFolder).filePath(QString::fromLatin1(Bridge8bfHostName)), FFolder8bf, T(TBridgeText::NoCategory));
  QTreeWidgetItem* Category = nullptr;
  for (const TPlg8bfItem& It : F8bf.Items()) {
    // Only the last category is compared, so the items must come grouped: a category that came
    // back later would get a second branch.
    if (!Category || Category->text(0) != It.Category) {
      Category = new QTreeWidgetItem(Trv8bf, QStringList{It.Category});
    }
    new QTreeWidgetItem(Category, QStringList{It.Name});
  }
}

void TFrmMain::Change8bfFolder(const QString& Folder) {
  // An empty path, the folder already in use and a path that is no folder all leave the list as it
  // is.
  if (Folder.isEmpty() || QDir::cleanPath(Folder) == FFolder8bf || !QFileInfo(Folder).isDir()) return;
  FFolder8bf = QDir::cleanPath(Folder);
  Edi8bfFolder->setText(FFolder8bf);
  Edi8bfFolder->setToolTip(FFolder8bf);
  FillFilterTree();
  // Refilling the tree drops its selection, so the run button and the info panel have to be set
  // again.
  UpdateControls();
}

void TFrmMain::Pick8bfFolder() {
  Change8bfFolder(BrowseForFolderEx(this, Lbl8bfFilters->text(), FFolder8bf));
}

// --- The line to the program.

void TFrmMain::RequestImage() {
  TChannelMessage Request;
  Request.Msg = WM_HELPERREQUEST;
  // Set only around Send, which makes this the one moment when Serve accepts pixels.
  FWaitingImage = true;
  const int64_t Answer = FLine->Send(Request);
  FWaitingImage = false;
  // Pixels may have arrived and the answer still be a refusal; the image is then given up again.
  if (Answer <= 0 && HasImage()) DropImage();
  if (!HasImage()) return;
  TLayerItem* L = FImage.Layers()->GetItem(0);
  FImage.AddLayer(L->Bitmap(), HasMask() ? L->Mask() : nullptr, TPoint{0, 0}, 100, QStringLiteral("Undo"));
  // The copy is hidden and layer 0 made current again, so that the view shows and the runs change
  // the working image.
  FImage.Layers()->GetItem(1)->Visible = false;
  FImage.SetLayerIndex(0);
  const QSize Largest = LargestViewSize();
  // The view draws a margin on both sides of the image, so it is taken off twice.
  Fit(Largest.width() - 2 * FView->Marge(), Largest.height() - 2 * FView->Marge());
  FPanels[1]->setText(QString::asprintf("%d x %d (%s)", L->Bitmap()->Width(), L->Bitmap()->Height(),
                                        qUtf8Printable(HasMask() ? T(TBridgeText::Alpha) : T(TBridgeText::Bits24))));
}

int64_t TFrmMain::Serve(const TChannelMessage& Msg) {
  // An answer of 0 tells the sender that the message was not taken.
  if (Msg.Msg != WM_COPYDATA || Msg.Data.isEmpty()) return 0;
  // Pixels are taken only as the answer to the bridge's own request, and once.
  if (!FWaitingImage || HasImage()) return 0;
  return ReceiveImage(Msg.Data) ? 1 : 0;
}

bool TFrmMain::ReceiveImage(const QByteArray& Block) {
  const TXDataImage X(reinterpret_cast<const uint8_t*>(Block.constData()), int(Block.size()));
  // All checks come before FImage is touched, so a block that cannot be read leaves no half-built
  // image behind.
  if (!X.XData() || X.Width() == 0 || X.Height() == 0) return false;
  TBitmap Bmp, Mask;
  if (!X.AssignTo(&Bmp, &Mask)) return false;
  // An empty mask is passed as none, so that HasMask and the services see one case only.
  FImage.AddBackground(&Bmp, Mask.Empty() ? nullptr : &Mask, QStringLiteral("Layer"));
  FImage.ResolutionX = FImage.ResolutionY = ScreenPixelsPerInch();
  CreateView();
  return true;
}

// The program took back what it gave: the bridge stays without an image.
void TFrmMain::DropImage() {
  // The view lets go of the image before it is deleted and before the layers are cleared, so it
  // has nothing stale to draw.
  FView->SetImage(nullptr);
  auto* Row = static_cast<QHBoxLayout*>(FClient->layout());
  Row->removeWidget(FView);
  delete FView;
  FView = nullptr;
  Row->insertStretch(0, 1);
  FImage.Layers()->Clear();
}

void TFrmMain::CreateView() {
  FView = new TMyImageLayeredView(FClient);
  FView->setObjectName(QStringLiteral("View"));
  FView->setFrameShape(QFrame::NoFrame);
  FView->SetCentered(true);
  FView->SetImgCursor(QCursor(Qt::CrossCursor));
  FView->SetMarge(ScaleToScreenDpi(8));
  auto* Row = static_cast<QHBoxLayout*>(FClient->layout());
  delete Row->takeAt(0);  // the stretch that held the place
  Row->insertWidget(0, FView, 1);
  FView->SetImage(&FImage);
  FView->installEventFilter(this);
  FView->viewport()->installEventFilter(this);
  connect(FView, &TMyCustomImage::ImageMouseDown, this,
          [this](Qt::MouseButton B, Qt::KeyboardModifiers, TPoint Client, TPoint Image) {
            ImageMouseDown(B, Client, Image);
          });
}

void TFrmMain::SizeToImage() {
  if (!HasImage()) return;
  const TRect Img = FView->ImgRect();
  // An image shown 600 wide with a margin of 8 and a tool panel of 265 asks for 600 + 16 + 265 =
  // 881. The window's minimum size still applies below.
  const int W = Img.Width() + 2 * FView->Marge() + ToolPanel->width();
  const int H = Img.Height() + 2 * FView->Marge() + StatusBar->sizeHint().height();
  resize(std::max(W, minimumWidth()), std::max(H, minimumHeight()));
  LayoutToolPanel();
}

// Takes 90 % of the free screen area and subtracts what surrounds the view. On a screen 1920 wide
// that is 1728, less the window frame and 265 for the tool panel.
QSize TFrmMain::LargestViewSize() const {
  QScreen* S = screen() ? screen() : QGuiApplication::primaryScreen();
  const QRect Area = S ? S->availableGeometry() : QRect(0, 0, 1024, 768);
  const int FrameW = frameGeometry().width() - geometry().width();
  const int FrameH = frameGeometry().height() - geometry().height();
  return QSize(int(std::lround(Area.width() * 0.9)) - FrameW - ToolPanel->width(),
               int(std::lround(Area.height() * 0.9)) - FrameH - StatusBar->sizeHint().height());
}

// --- Layout and state.

void TFrmMain::LayoutToolPanel() {
  BvlTool->setGeometry(0, 0, 2, ToolPanel->height());
  // The top label's distance from the upper edge serves as the lower margin too. The buttons are
  // placed upwards from there, so BtnOk must be moved first: the others take their position from
  // it.
  const int M = Lbl8bfFilters->y();
  const int Bottom = ToolPanel->height() - M;
  BtnOk->move(BtnOk->x(), Bottom - BtnOk->height());
  BtnCancel->move(BtnCancel->x(), BtnOk->y());
  BtnRun->move(BtnRun->x(), BtnOk->y() - M / 2 - BtnRun->height());
  BtnRestore->move(BtnRestore->x(), BtnRun->y());
  const int CbBottom = Cb8bfMode->y() + Cb8bfMode->height();
  // The gap between the check box and the tree as BuildControls places them: 78 - 72 = 6.
  const int G = 78 - (55 + 17);
  // The height left between check box and buttons is shared equally by the tree and the list, with
  // at least 20 for each. In a panel 434 high with M = 11 and a label 13 high, this is (368 - 72 -
  // 13 - 18 - 16) / 2 = 124.
  const int Each =
      std::max(20, (BtnRun->y() - CbBottom - LblPlugins->height() - 3 * G - BtnRun->x()) / 2);
  Trv8bf->setGeometry(Trv8bf->x(), CbBottom + G, Trv8bf->width(), Each);
  LblPlugins->move(LblPlugins->x(), Trv8bf->y() + Each + G + 2);
  LstPlugins->setGeometry(LstPlugins->x(), LblPlugins->y() + LblPlugins->height() + G - 2, LstPlugins->width(), Each);
}

bool TFrmMain::HasMask() {
  const TLayerItem* L = FImage.Layers()->GetItem(0);
  return L && L->Mask() && !L->Mask()->Empty();
}

void TFrmMain::SetModified(bool Value) {
  FModified = Value;
  RepaintImage();
  UpdateControls();
}

void TFrmMain::UpdateControls() {
  BtnOk->setEnabled(FModified);
  BtnRestore->setEnabled(FModified);
  // The current row survives clearSelection, so a current row alone does not mean that a plug-in
  // is chosen.
  const bool PluginChosen = LstPlugins->currentRow() >= 0 && !LstPlugins->selectedItems().isEmpty();
  BtnRun->setEnabled(HasImage() && (PluginChosen || SelectedFilter() >= 0));
  QString Info;
  if (PluginChosen && LstPlugins->currentRow() < int(FPlugins.size()))
    Info = FPlugins[size_t(LstPlugins->currentRow())].Item.Author;
  else if (SelectedFilter() >= 0)
    Info = F8bf.Items()[size_t(SelectedFilter())].Category;
  FPanels[2]->setText(Info);
}

int TFrmMain::SelectedFilter() const {
  const QList<QTreeWidgetItem*> Sel = Trv8bf->selectedItems();
  // A category row can be selected but is no filter, so it counts as no choice.
  if (Sel.isEmpty() || !Sel.first()->parent()) return -1;
  return F8bf.Find(Sel.first()->parent()->text(0), Sel.first()->text(0));
}

void TFrmMain::UpdateCaption() {
  if (!HasImage()) return;
  setWindowTitle(QString::asprintf("%s (%d%%)", qUtf8Printable(WindowTitle), int(std::lround(FView->Zoom() * 100))));
}

void TFrmMain::SetStatus(const QString& Text) {
  FPanels[0]->setText(MiddleEllipsis(Text, 37));
  // Painted at once, since a run may keep the thread busy before the event loop would get to it.
  FPanels[0]->repaint();
}

void TFrmMain::ShowReady() {
  SetStatus(T(TBridgeText::Ready));
  QApplication::restoreOverrideCursor();
}

QString TFrmMain::RunningEntry() const {
  if (QListWidgetItem* It = LstPlugins->currentItem(); It && It->isSelected()) return It->text();
  const QList<QTreeWidgetItem*> Sel = Trv8bf->selectedItems();
  return Sel.isEmpty() ? QString() : Sel.first()->text(0);
}

// Can be called many times in a run. The former override cursor is taken off before a new one is
// set, so they do not pile up and the single restore in ShowReady is enough.
void TFrmMain::ShowRunning(bool Busy) {
  SetStatus(RunningEntry() + QStringLiteral("..."));
  QApplication::restoreOverrideCursor();
  if (Busy) QApplication::setOverrideCursor(Qt::WaitCursor);
}

void TFrmMain::RepaintImage() {
  if (FView) FView->Invalidate();
}

void TFrmMain::ImageChanged() {
  if (FImage.Layers()->Count() > 0) FImage.NotifyLayerChanged(0);
  SetModified(true);
}

double TFrmMain::ViewResolution() { return FImage.ResolutionX > 0 ? FImage.ResolutionX : ScreenPixelsPerInch(); }

// Stays in force until EndRun enables both again.
void TFrmMain::DisableForPlugin(bool WholeWindow) {
  ToolPanel->setEnabled(false);
  if (WholeWindow) setEnabled(false);
}

void TFrmMain::NotSupported(const QString& Slot) {
  if (ShowMessage) ShowMessage(QString(T(TBridgeText::NotSupported)).replace(QStringLiteral("%s"), Slot));
}

// --- Restore and runs.

void TFrmMain::Restore() {
  // Goes back to the image as received, across all runs so far; RollBackRun undoes only the run in
  // progress.
  if (!FModified || !HasImage()) return;
  TLayerItem* L = FImage.Layers()->GetItem(0);
  const TLayerItem* U = FImage.Layers()->GetItem(1);
  if (L && U) {
    L->Bitmap()->Assign(U->Bitmap());
    if (HasMask() && U->Mask()) L->Mask()->Assign(U->Mask());
    FImage.NotifyLayerChanged(0);
  }
  SetModified(false);
}

// Needs layer 0 to exist, which RunPluginItem makes sure of before it calls this.
void TFrmMain::TakeRunSnapshot() {
  const TLayerItem* L = FImage.Layers()->GetItem(0);
  FRunBitmap = std::make_unique<TBitmap>();
  FRunBitmap->Assign(L->Bitmap());
  // Drops the mask of an earlier run, so that a rollback cannot bring it back for an image without
  // one.
  FRunMask.reset();
  if (HasMask()) {
    FRunMask = std::make_unique<TBitmap>();
    FRunMask->Assign(L->Mask());
  }
  // An image already modified by an earlier run must still count as modified after this one is
  // rolled back.
  FRunModified = FModified;
}

// Called when a run fails and also by the plug-in itself during its run. The snapshot is kept, so
// it can be used more than once; without one nothing happens.
void TFrmMain::RollBackRun() {
  TLayerItem* L = FImage.Layers()->GetItem(0);
  if (!L || !FRunBitmap) return;
  L->Bitmap()->Assign(FRunBitmap.get());
  if (FRunMask && L->Mask()) L->Mask()->Assign(FRunMask.get());
  FImage.NotifyLayerChanged(0);
  SetModified(FRunModified);
}

void TFrmMain::EndRun() {
  ToolPanel->setEnabled(true);
  setEnabled(true);
  // From here on there is nothing to roll back to, so a rollback must come before EndRun.
  FRunBitmap.reset();
  FRunMask.reset();
  FRunning = false;
  ShowReady();
  UpdateControls();
}

bool TFrmMain::RunPluginItem(int Index) {
  // Messages are served while a plug-in's window is open, so a second run could be asked for in
  // the middle of the first; FRunning refuses it.
  if (FRunning || !HasImage() || Index < 0 || Index >= int(FPlugins.size())) return false;
  FRunning = true;
  TakeRunSnapshot();
  ShowRunning(false);
  const TPluginCallResult R = FHost.Execute(FPlugins[size_t(Index)].Item);
  const bool Changed = R.Outcome == TPluginOutcome::Changed;
  // A plug-in that answered no change, or failed, leaves nothing of what it wrote.
  if (!Changed && R.Outcome != TPluginOutcome::NotBound) RollBackRun();
  EndRun();
  // Comes after EndRun, so that the controls are refreshed with the new modified state once the
  // window is enabled again.
  if (Changed) ImageChanged();
  return Changed;
}

bool TFrmMain::Run8bfItem(int Index, bool RGBA) {
  if (FRunning || !HasImage() || Index < 0 || Index >= int(F8bf.Items().size())) return false;
  FRunning = true;
  ShowRunning(false);
  TLayerItem* L = FImage.Layers()->GetItem(0);
  TBridge8bfHooks Hooks;
  Hooks.Progress = [this](bool Busy) { ShowRunning(Busy); };
  Hooks.PickColour = [this](TColor C) { return PickColour ? PickColour(C) : C; };
  Hooks.Window = uintptr_t(winId());
  const bool Done = F8bf.Run(Index, L->Bitmap(), HasMask() ? L->Mask() : nullptr, RGBA, Hooks);
  EndRun();
  if (Done) ImageChanged();
  return Done;
}

void TFrmMain::RunSelection() {
  // The button's state is the test for an image and a choice, so UpdateControls must have run
  // after each change of either.
  if (!BtnRun->isEnabled()) return;
  if (QListWidgetItem* It = LstPlugins->currentItem(); It && It->isSelected())
    RunPluginItem(LstPlugins->row(It));
  else if (SelectedFilter() >= 0)
    Run8bfItem(SelectedFilter(), Cb8bfMode->isChecked());
}

void TFrmMain::OkClick() {
  if (!FModified || !HasImage() || FRunning) return;
  SetStatus(T(TBridgeText::Export) + QStringLiteral("..."));
  QApplication::setOverrideCursor(Qt::WaitCursor);
  try {
    const TLayerItem* L = FImage.Layers()->GetItem(0);
    TXDataImage X;
    X.Assign(L->Bitmap(), HasMask() ? L->Mask() : nullptr);
    if (X.XSize() > 0 && FLine) {
      TChannelMessage M;
      M.Msg = WM_COPYDATA;
      M.Kind = cdBridgeImage;
      // QByteArray copies the bytes, so the message does not depend on X.
      M.Data = QByteArray(reinterpret_cast<const char*>(X.XData()), X.XSize());
      // Finish passes this result on to the program, so it must be settled before the window
      // closes.
      FResultSent = FLine->Send(M) > 0;
    }
  } catch (...) {
    // Nothing was sent; the window closes all the same.
  }
  // Stands outside the try block so that the wait cursor set above is taken off after a failure as
  // well.
  QApplication::restoreOverrideCursor();
  close();
}

// --- Zoom.

void TFrmMain::Fit(int Width, int Height) {
  if (!HasImage()) return;
  if (Width > 0 && Height > 0)
    FView->AutoZoom(Width, Height);
  else
    FView->AutoZoom();
  // Fitting only shrinks: an image smaller than the view is shown at 100 %.
  if (FView->Zoom() > 1) FView->SetZoom(1);
  // As long as this is set, a resize of the view fits the image again; Zoom100 and a zoom step
  // clear it.
  FFitMode = true;
  UpdateCaption();
}

void TFrmMain::Zoom100() {
  if (!HasImage()) return;
  FView->SetZoom(1);
  FFitMode = false;
  UpdateCaption();
}

void TFrmMain::ZoomBy(bool In, const TPoint* Around) {
  if (!HasImage()) return;
  const double Next = ZoomStepFrom(FView->Zoom(), In);
  if (Next < 0) {
    // Below the smallest step the image is fitted instead, but only when scroll bars show that it
    // does not fit already.
    if (FView->horizontalScrollBar()->isVisible() || FView->verticalScrollBar()->isVisible()) Fit();
    return;
  }
  // The point is kept in image pixels, which stay the same when the zoom changes; view coordinates
  // would not.
  TPoint C;
  if (Around) {
    C = *Around;
  } else {
    const TRect V = FView->ClientToBmp(FView->ImgVisibleRect());
    C = TPoint{(V.Left + V.Right) / 2, (V.Top + V.Bottom) / 2};
  }
  FView->SetZoom(Next);
  FFitMode = false;
  // Converted after SetZoom, so that the new scale applies. A box of 7 x 7 pixels around the point
  // is centred: C.X = 100 gives 97 to 104.
  FView->CenterRect(FView->BmpToClient(TRect{C.X - 3, C.Y - 3, C.X + 4, C.Y + 4}));
  UpdateCaption();
}

// --- Events.

void TFrmMain::ImageMouseDown(Qt::MouseButton Button, const TPoint& Client, const TPoint& Image) {
  // Clicks matter only while a plug-in is loaded, as they are passed on to it as a picked colour
  // and a point.
  if (!FHost.Loaded() || !FView->PtInImage(Client)) return;
  const TLayerItem* L = FImage.Layers()->GetItem(0);
  if (!L || Image.X < 0 || Image.Y < 0 || Image.X >= L->Bitmap()->Width() || Image.Y >= L->Bitmap()->Height()) return;
  const uint8_t* P = L->Bitmap()->ScanLine(Image.Y) + 3 * Image.X;
  // The bitmap stores a pixel as blue, green, red, hence the reversed order.
  FHost.SetColorPicker(RGB(P[2], P[1], P[0]));
  FHost.SetPointClick(Image, Button == Qt::RightButton ? 1 : Button == Qt::MiddleButton ? 2 : 0);
}

void TFrmMain::keyPressEvent(QKeyEvent* Event) {
  // Sends the window's own keys through the filter, so that the zoom keys are handled in one
  // place.
  if (!eventFilter(this, Event)) QMainWindow::keyPressEvent(Event);
}

bool TFrmMain::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() == QEvent::KeyPress && HasImage()) {
    // The typed character is compared, not the key code, so the number pad and other keyboard
    // layouts work too.
    const QString Text = static_cast<QKeyEvent*>(Event)->text();
    if (Text == u"*") {
      Fit();
    } else if (Text == u"+") {
      ZoomBy(true);
    } else if (Text == u"-") {
      ZoomBy(false);
    } else if (Text == u"=") {
      Zoom100();
    } else {
      return QMainWindow::eventFilter(Watched, Event);
    }
    return true;
  }
  // The view takes its share of the window after the window's own resize: in fit mode
  // the image fits the view's new size.
  if (Event->type() == QEvent::Resize && FView && Watched == FView) {
    const bool Handled = QMainWindow::eventFilter(Watched, Event);
    // The filter runs before the view has handled its own resize, so the fit is queued. The mode
    // is tested again because a zoom step may have ended it in between.
    if (FFitMode) QMetaObject::invokeMethod(this, [this] { if (FFitMode) Fit(); }, Qt::QueuedConnection);
    return Handled;
  }
  if (Event->type() == QEvent::Wheel && FView && Watched == FView->viewport()) {
    auto* W = static_cast<QWheelEvent*>(Event);
    const QPoint At = W->position().toPoint();
    const TPoint Client{At.x(), At.y()};
    const bool In = W->angleDelta().y() >= 1;
    if (FView->PtInImage(Client)) {
      // The pixel under the pointer becomes the centre of the new view.
      const TPoint Around = FView->ClientToBmp(Client);
      ZoomBy(In, &Around);
    } else {
      ZoomBy(In);
    }
    // Swallowing the event keeps the view from scrolling as well.
    return true;
  }
  return QMainWindow::eventFilter(Watched, Event);
}

void TFrmMain::resizeEvent(QResizeEvent* Event) {
  QMainWindow::resizeEvent(Event);
  LayoutToolPanel();
  RepaintImage();
}

void TFrmMain::showEvent(QShowEvent* Event) {
  QMainWindow::showEvent(Event);
  if (!FFirstShow) return;
  FFirstShow = false;
  for (QLabel* L : {Lbl8bfFilters, LblPlugins}) {
    QFont F = L->font();
    F.setBold(true);
    L->setFont(F);
    // Bold text is wider, so the labels are measured again before LayoutToolPanel uses their
    // height.
    L->adjustSize();
  }
  Btn8bfFolder->setFixedHeight(Edi8bfFolder->height());
  LayoutToolPanel();
}

void TFrmMain::closeEvent(QCloseEvent* Event) {
  // A plug-in's window runs inside the bridge: the run ends first.
  if (FRunning) {
    // Nothing has been reported or saved yet, so the window simply stays open and can be closed
    // after the run.
    Event->ignore();
    return;
  }
  Finish();
  QMainWindow::closeEvent(Event);
}

void TFrmMain::Finish() {
  if (FFinished) return;
  // Set before the work begins, so that the close and the destructor together report only once.
  FFinished = true;
  if (FLine) {
    TChannelMessage Done;
    Done.Msg = WM_HELPERDONE;
    Done.WParam = FResultSent ? 1 : 0;
    Done.LParam = 0;
    FLine->Send(Done);
    // The handler captures this window, so it has to be removed from the line before the window is
    // gone.
    FLine->SetHandler(nullptr);
  }
  WriteSettings();
}

}  // namespace Bridge

#include "shell/Companions.h"

#include <QAction>
#include <QDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>

#include "commands/CommandRunner.h"
#include "controls/CommandHost.h"
#include "controls/FoncUtils.h"
#include "controls/LibLang.h"
#include "controls/UtilsDPI.h"
#include "document/Document.h"
#include "document/MyGraphic.h"
#include "texts/TextStore.h"
#include "files/ExData.h"
#include "pixel/RectUtils.h"
#include "platform/BmpCodec.h"
#include "platform/CompanionChannel.h"
#include "shell/ImgForm.h"
#include "shell/Main.h"
#include "shell/Past.h"

namespace {

const QString BridgeName = QStringLiteral("Tandem64");
const QString ScanName = QStringLiteral("scanlink64");

// A scan's name as the title of its window: the text without its control characters.
QString ScanTitle(const QByteArray& Name) {
  QString T = QString::fromLocal8Bit(Name);
  T.removeIf([](QChar C) { return C.category() == QChar::Other_Control; });
  return T.trimmed();
}

// The rows of a decoded 24-bit picture written into the rectangle R of a 24-bit bitmap.
void PutRows(const TBitmap& Src, TBitmap* Dest, const TRect& R) {
  const size_t Bytes = static_cast<size_t>(R.Width()) * 3;
  for (int y = 0; y < R.Height(); ++y)
    std::memcpy(Dest->ScanLine(R.Top + y) + static_cast<size_t>(R.Left) * 3, Src.ScanLine(y), Bytes);
}

}  // namespace

QString CompanionProgramPath(const QString& Name) {
  const QStringList Folders = CompanionFolders(StartupContext.ProgramDir);
  for (const QString& Folder : Folders)
    if (IsProgramFile(Folder + Name)) return Folder + Name;
  return Folders.front() + Name;
}

QString BridgeProgramPath() { return CompanionProgramPath(BridgeName); }

QString ScanCompanionPath() { return CompanionProgramPath(ScanName); }

bool IsScanCompanion(const QString& FileName) {
  return !FileName.isEmpty() && QFileInfo(FileName).completeBaseName().toLower() == ScanName;
}

QString DefaultScanProgram() {
  const QString P = ScanCompanionPath();
  return IsProgramFile(P) ? P : QString();
}

QStringList CompanionArguments(bool Gui) {
  QStringList Args;
  if (Gui) Args << QStringLiteral("-gui");
  Args << QString::fromLatin1(ChannelStdioArgument) << QStringLiteral("-lng=") + GetTrCode
       << QStringLiteral("-ini=") + StartupContext.IniFileName;
  return Args;
}

int64_t CompanionPayloadLimit(TCompanionKind Kind, const TRect* Sent, bool Alpha) {
  // The kind of the block (dwData) before its bytes.
  constexpr int64_t Kind32 = 4;
  if (Kind == TCompanionKind::ckScan)
    return Kind32 + XDataHeaderSize + MaxDecodedPixels * 3 + ScanImageTrailerMaxSize;
  if (!Sent || Sent->IsEmpty()) return ChannelMinPayloadLimit;
  return Kind32 + XDataHeaderSize + int64_t(Sent->Width()) * Sent->Height() * (Alpha ? 4 : 3);
}

// --- The run.

TCompanionRun::TCompanionRun(TMainForm* Main, TCompanionKind Kind, const QString& Caption)
    : QObject(Main), FMain(Main), FKind(Kind), FCaption(Caption) {}

TCompanionRun::~TCompanionRun() {
  delete FBox;
  delete FChannel;
  if (FProcess) {
    disconnect(FProcess, nullptr, this, nullptr);
    if (FProcess->state() != QProcess::NotRunning) {
      FProcess->kill();
      FProcess->waitForFinished(3000);
    }
    delete FProcess;
  }
}

bool TCompanionRun::Start(const QString& Program, const QStringList& Args) {
  FProcess = new QProcess(this);
  // Its messages for the user's eyes reach the program's own standard error.
  FProcess->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  FChannel = new TProcessChannel(FProcess, this);
  FChannel->SetMaxPayload(CompanionPayloadLimit(FKind));
  // A scan's block goes straight into its picture as its bytes come, and a frame larger
  // than its block's width and height need is refused at its start.
  if (FKind == TCompanionKind::ckScan)
    FChannel->SetSinkMaker(XDataHeaderSize, [](uint32_t Kind, QByteArrayView Head, int64_t Size) {
      return std::shared_ptr<TChannelCopySink>(TScanBlockSink::Make(Kind, Head, Size));
    });
  FChannel->SetHandler([this](const TChannelMessage& Msg) { return Serve(Msg); });
  // A line that breaks (garbage, a frame too large, the other end closed) ends the run:
  // nothing more can come from it that the program would take.
  FChannel->SetOnBroken([this] {
    if (FMain) FMain->EndCompanion(this);
    Stop();
  });
  connect(FProcess, &QProcess::finished, this, [this] { ProcessGone(); });
  connect(FProcess, &QProcess::errorOccurred, this, [this](QProcess::ProcessError E) {
    if (E == QProcess::FailedToStart || E == QProcess::Crashed) ProcessGone();
  });
  FProcess->start(Program, Args);
  if (!FProcess->waitForStarted(10000)) {
    FGone = true;
    return false;
  }
  ShowBox(FCaption);
  return true;
}

void TCompanionRun::ShowBox(const QString& Caption) {
  // A window of its own, not a child of the main window: it stays enabled while the main
  // window is held.
  FBox = new QDialog(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint);
  FBox->setObjectName(QStringLiteral("CompanionBox"));
  FBox->setWindowTitle(Caption);
  auto* Label = new QLabel(Caption, FBox);
  Label->setObjectName(QStringLiteral("LblCompanion"));
  auto* Cancel = new QPushButton(LibDlgCancel, FBox);
  Cancel->setObjectName(QStringLiteral("BtnCancel"));
  auto* Buttons = new QHBoxLayout;
  Buttons->addStretch(1);
  Buttons->addWidget(Cancel);
  auto* Layout = new QVBoxLayout(FBox);
  Layout->addWidget(Label);
  Layout->addLayout(Buttons);
  connect(Cancel, &QPushButton::clicked, this, [this] { this->Cancel(); });
  // Closing the box cancels too.
  connect(FBox, &QDialog::rejected, this, [this] { this->Cancel(); });
  FBox->show();
}

void TCompanionRun::Cancel() {
  if (FMain) FMain->EndCompanion(this);
  Stop();
}

void TCompanionRun::Stop() {
  if (FBox) FBox->hide();
  if (!FProcess || FProcess->state() == QProcess::NotRunning) return;
  if (FChannel) FChannel->Close();
  FProcess->terminate();
  QTimer::singleShot(CompanionKillDelayMs, this, [this] {
    if (FProcess && FProcess->state() != QProcess::NotRunning) FProcess->kill();
  });
}

void TCompanionRun::ProcessGone() {
  if (FGone) return;
  FGone = true;
  if (FMain) FMain->EndCompanion(this);
  if (FBox) FBox->hide();
  // A send to the companion may be waiting further up the stack, inside its line: the run
  // (and the line) go once it has returned.
  if (FChannel && FChannel->Waiting())
    connect(FChannel, &TProcessChannel::WaitEnded, this, &QObject::deleteLater, Qt::QueuedConnection);
  else
    deleteLater();
}

int64_t TCompanionRun::Serve(const TChannelMessage& Msg) {
  // Only the run now going on is listened to.
  if (FGone || !FMain || FMain->Companion() != this) return 0;
  switch (Msg.Msg) {
    case WM_HELPERDONE:
      return FMain->WMHelperDone(Msg.WParam, Msg.LParam);
    case WM_HELPERREQUEST:
      return FKind == TCompanionKind::ckBridge ? FMain->WMHelperRequest() : 0;
    case WM_COPYDATA:
      return FMain->WMCopyData(Msg.Kind, Msg.Data, Msg.Sink.get());
    default:
      return 0;
  }
}

// --- The main window's side.

TCompanionRun* TMainForm::Companion() const { return FCompanion; }

void TMainForm::CreateCompanionCommands() {
  BindCommand("MenuTandem", [this] { MenuTandemClick(); });
  BindCommand("MenuTwainNumeriser", [this](QObject* Sender) { MenuTwainNumeriserClick(Sender); });
  BindCommand("MenuTwainExternal", [this] { MenuTwainExternalClick(); });
  // Shown only when the bridge is found (InitBridgeMenu).
  MenuItem("MenuTandem")->setVisible(false);
  if (auto* Sep = findChild<QAction*>(QStringLiteral("MenuSepPluginFiltre"))) Sep->setVisible(false);
}

void TMainForm::InitBridgeMenu() {
  const QString Program = BridgeProgramPath();
  if (!IsProgramFile(Program)) return;
  BridgeSoft = Program;
  MenuItem("MenuTandem")->setVisible(true);
  if (auto* Sep = findChild<QAction*>(QStringLiteral("MenuSepPluginFiltre"))) Sep->setVisible(true);
}

bool TMainForm::StartCompanion(int Kind, const QString& Program, const QStringList& Args, const QString& Caption) {
  // One companion at a time.
  if (FCompanion) return false;
  // A companion reads the settings file it is given (and refuses to work without one):
  // the file is written first, which makes it on a new user's first run.
  SaveMainSettings();
  auto* Run = new TCompanionRun(this, TCompanionKind(Kind), Caption);
  FCompanion = Run;
  if (!Run->Start(Program, Args)) {
    FCompanion = nullptr;
    delete Run;
    return false;
  }
  SetModalForm(this);
  return true;
}

void TMainForm::EndCompanion(TCompanionRun* Run) {
  if (!Run || Run != FCompanion) return;
  FCompanion = nullptr;
  if (Run->Box()) Run->Box()->hide();
  SetModalForm(nullptr);
  RestoreMainWindow();
  FinAction();
  // A document opened while the window was held (a scan) could not come to the front
  // then: it does now, so that the window shows the document the menus act on.
  if (ActiveImageForm() && ActiveImageForm()->SubWindow() && ClientArea->activeSubWindow() != ActiveImageForm()->SubWindow())
    ClientArea->setActiveSubWindow(ActiveImageForm()->SubWindow());
}

void TMainForm::MenuTandemClick() {
  if (BridgeSoft.isEmpty() || FCompanion || !UneImage()) return;
  TRect R = LaSelection();
  ClipRectToBitmap(R, LeBitmap());
  if (R.IsEmpty()) return;
  // A start that fails leaves everything as it was, without a word.
  StartCompanion(int(TCompanionKind::ckBridge), BridgeSoft, CompanionArguments(false),
                 TitreMenu(MenuItem("MenuTandem")));
}

void TMainForm::SetScanProgram(const QString& FileName) {
  QString Program = IsProgramFile(FileName) ? FileName : QString();
  if (Program.isEmpty()) Program = DefaultScanProgram();
  if (Program != MainSettings.TwainSoft) {
    MainSettings.TwainSoft = Program;
    if (QAction* Button = MenuItem("BtnTwain")) {
      QString Hint = TitreMenu(MenuItem("MenuTwainNumeriser"));
      if (!MainSettings.TwainSoft.isEmpty() && !IsScanCompanion(MainSettings.TwainSoft))
        Hint += QStringLiteral(" (") + QFileInfo(MainSettings.TwainSoft).completeBaseName() + u')';
      Button->setText(Hint);
      Button->setToolTip(Hint);
    }
  }
  UpdateMenuStates();
}

void TMainForm::MenuTwainExternalClick() {
  const QString Program =
      OpenProgramDialog(TitreMenu(MenuItem("MenuTwainExternal")), TitreMenu(MenuFichier->menuAction()));
  if (Program.isEmpty()) return;
  SetScanProgram(Program);
  if (!MainSettings.TwainSoft.isEmpty()) MenuTwainNumeriserClick(MenuItem("MenuTwainNumeriser"));
}

void TMainForm::MenuTwainNumeriserClick(QObject* Sender) {
  if (!ActionPossible(Sender) || MainSettings.TwainSoft.isEmpty() || FCompanion) return;
  QAction* Item = MenuItem("MenuTwainNumeriser");
  if (IsScanCompanion(MainSettings.TwainSoft)) {
    // From the menu the companion shows its own window; from the button or the popup it
    // scans at once.
    const QString Caption = TitreMenu(Item);
    if (StartCompanion(int(TCompanionKind::ckScan), MainSettings.TwainSoft, CompanionArguments(Sender == Item), Caption))
      SetStatusMessage(Caption);
    return;
  }
  // Another program only starts; the user brings its picture in by other means.
  if (StartOutsideProgram(MainSettings.TwainSoft, {})) showMinimized();
}

int64_t TMainForm::WMHelperDone(int64_t WParam, int64_t /*LParam*/) {
  if (WParam == 0 || WParam == 1) EndCompanion(FCompanion);
  return 1;
}

int64_t TMainForm::WMHelperRequest() { return SendImageToHelper() ? 1 : 0; }

int64_t TMainForm::WMCopyData(uint32_t Kind, const QByteArray& Data, TChannelCopySink* Sink) {
  TCompanionRun* Run = FCompanion;
  if (!Run) return 1;
  if (Kind == uint32_t(cdBridgeImage) && Run->Kind() == TCompanionKind::ckBridge && !Sink) {
    TRect R = LaSelection();
    if (TBitmap* B = LeBitmap()) ClipRectToBitmap(R, B);
    ApplyHelperResult(Data, R);
  } else if (Kind == uint32_t(cdScanImage) && Run->Kind() == TCompanionKind::ckScan) {
    OpenHelperImage(Sink);
  }
  return 1;
}

bool TMainForm::SendImageToHelper() {
  QPointer<TCompanionRun> Run = FCompanion;
  if (!Run || Run->Kind() != TCompanionKind::ckBridge || !Run->Channel()) return false;
  TXDataImage Block;
  {
    TActionGuard Busy(this);
    TBitmap B;
    std::unique_ptr<TBitmap> M;
    if (CopySelectionToGraphic(this, &B, &M)) {
      try {
        Block.Assign(&B, M.get());
      } catch (...) {
        // Sides above what a block holds: an empty block goes, as for no pixels.
        Block.Clear();
      }
    }
    if (Block.XData()) {
      TRect R = LaSelection();
      ClipRectToBitmap(R, LeBitmap());
      Run->ImageSent = true;
      Run->SentRect = R;
      Run->SentAlpha = Block.HasAlpha();
      Run->SentDocument = Document();
      Run->SentLayer = CurrentLayer();
      // Its result is a block of the same rectangle: nothing larger is taken.
      Run->Channel()->SetMaxPayload(CompanionPayloadLimit(Run->Kind(), &R, Run->SentAlpha));
    }
  }
  TChannelMessage Msg;
  Msg.Msg = WM_COPYDATA;
  Msg.Kind = uint32_t(cdBridgeImage);
  if (Block.XData()) Msg.Data = QByteArray::fromRawData(reinterpret_cast<const char*>(Block.XData()), Block.XSize());
  const int64_t Taken = Run->Channel()->Send(Msg, CompanionSendTimeoutMs);
  return Taken > 0;
}

bool TMainForm::ApplyHelperResult(const QByteArray& Data, const TRect& R) {
  TCompanionRun* Run = FCompanion;
  TBitmap* Bmp = LeBitmap();
  // The result must be for the pixels that were sent, on the same layer, in a block that
  // says exactly what it holds.
  if (!Run || !Run->ImageSent || !Bmp || R.IsEmpty() || R != Run->SentRect) return false;
  if (Run->SentDocument != static_cast<const void*>(Document()) || Run->SentLayer != CurrentLayer()) return false;
  const auto* Bytes = reinterpret_cast<const uint8_t*>(Data.constData());
  const TXDataImage Block(Bytes, int(Data.size()));
  if (!Block.XData() || Bytes[0] != 0 || Block.ExtraSize() != 0) return false;
  if (Block.Width() != R.Width() || Block.Height() != R.Height() || Block.HasAlpha() != Run->SentAlpha) return false;
  TBitmap* Mask = LeMasque();
  const bool LayerAlpha = Mask && !Mask->Empty();
  if (LayerAlpha && !Block.HasAlpha()) return false;
  if (Bmp->PixelFormat() != TPixelFormat::pf24bit) return false;
  // The transparency of a block sent for a shaped selection on a layer without alpha only
  // carried the shape: the colours are taken, the shape is applied below.
  TBitmap Colours, Shape;
  if (!LayerAlpha && Block.HasAlpha() && !Block.AssignTo(&Colours, &Shape)) return false;

  TActionGuard Busy(this);
  TCommandRunner().PrepareStep(TModifInfo::miFiltreBM, TitreMenu(MenuItem("MenuTandem")));
  bool Done;
  if (LayerAlpha || !Block.HasAlpha()) {
    Done = XDataToBitmap(Bytes, Data.size(), Bmp, LayerAlpha ? Mask : nullptr, R);
  } else {
    PutRows(Colours, Bmp, R);
    Done = true;
  }
  if (!Done) {
    AnnulerFiltre(true);
    return false;
  }
  AppliquerMasqueSel(1);
  RefreshBitmap();
  LayerChanged();
  return true;
}

bool TMainForm::OpenHelperImage(TChannelCopySink* Sink) {
  auto* Scan = dynamic_cast<TScanBlockSink*>(Sink);
  if (!Scan || !Scan->Complete()) return false;
  const bool HasTrailer = Scan->HasTrailer();
  const TScanImageTrailer Trailer = Scan->Trailer;
  // The document takes the picture over: the scan is held once.
  TMyImageLayered Picture;
  Picture.TakeBitmapAsBackground(&Scan->Picture, QStringLiteral("#0"));

  TActionGuard Busy(this);
  // An untitled document: the scan's name is its title only, never a file the next Save
  // would write to.
  TNewImgForm* Doc = NouvelleImage(&Picture, QString(), TImageSourceType::srcImport, 16777216);
  if (!Doc) return false;
  Doc->Document()->FlagUndoModified = true;
  if (const QString Title = ScanTitle(Trailer.FileName); !Title.isEmpty()) {
    Doc->SetCaption(Title);
    SetWindowMenuCaption(Doc, Title);
  }
  const double Screen = ScreenPixelsPerInch();
  const double Dpi = HasTrailer ? std::max(Screen, Trailer.Dpi) : Screen;
  Doc->Image()->ResolutionX = Dpi;
  Doc->Image()->ResolutionY = Dpi;
  AfficherInfos();
  return true;
}

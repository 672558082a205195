/*
 * Takes one scan from its request to the program's end. StartScan lists the devices and goes on to
 * BeginAcquire, directly or once the scanner dialog is accepted; a worker thread then runs the job
 * while a timer on the window's thread polls it, and EndScan joins the worker and sends the image
 * over the line. FBusy spans a scan from StartScan to EndSession, and FEnding lets the end be
 * announced once. The worker has to be joined before the job goes, and the device closed before
 * the session. Finish cleans up and reports whether an image was delivered.
 */
#include "companions/scan/ScanForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "files/ExData.h"
#include "platform/CompanionChannel.h"
#include "platform/Exceptions.h"
#include "platform/IniFiles.h"

namespace {

const QString SettingsSection = QStringLiteral("Scanlink");
// Handed to ReadString as the default, so that an absent key can be told from an empty text; a
// stored text of exactly ERR counts as absent too.
const QString Missing = QStringLiteral("ERR");
// The error box of a failed scan: its title text and its format, with SANE's status and the
// number of the failed step.
constexpr const char* ScanErrorText = "Twain error";
constexpr const char* ScanErrorFormat = "%s: %d/%d";

void Take(const TIniFile& Lng, const QString& Section, const char* Key, QString& Into, const char* Added = "") {
  const QString V = Lng.ReadString(Section, QLatin1String(Key), Missing);
  if (V != Missing) Into = V + QLatin1String(Added);
}

// The steps of a scan as numbered in its error box.
int StepNumber(const QString& Step) {
  // The place in this table plus one is the number shown: status 9 at sane_read gives "Twain
  // error: 9/4". A step not listed gives 0. The loop's bound of 4 has to follow the table's
  // length.
  static const char* const Steps[] = {"sane_open", "sane_start", "sane_get_parameters", "sane_read"};
  for (int i = 0; i < 4; ++i)
    if (Step == QLatin1String(Steps[i])) return i + 1;
  return 0;
}

}  // namespace

TScanTexts LoadScanLanguage(const QString& LngPath, const QString& Code) {
  TScanTexts T;
  if (Code.isEmpty() || Code == QLatin1String("FR") || !QFileInfo(LngPath).isFile()) return T;
  const TIniFile Lng(LngPath);
  Take(Lng, Code, "Caption", T.Caption);
  Take(Lng, Code, "Acquire", T.Acquire, "...");
  Take(Lng, Code, "Source", T.Source, "...");
  Take(Lng, Code, "Cancel", T.Cancel);
  Take(Lng, Code, "TaskBar", T.TaskBar);
  Take(Lng, Code, "ScannerCaption", T.ScannerCaption);
  Take(Lng, Code, "DeviceLabel", T.DeviceLabel);
  Take(Lng, Code, "SourceLabel", T.SourceLabel);
  Take(Lng, Code, "ModeLabel", T.ModeLabel);
  Take(Lng, Code, "ResolutionLabel", T.ResolutionLabel);
  Take(Lng, Code, "Color", T.Color);
  Take(Lng, Code, "Gray", T.Gray);
  Take(Lng, Code, "Lineart", T.Lineart);
  Take(Lng, Code, "Scan", T.Scan);
  Take(Lng, Code, "OK", T.Ok);
  Take(Lng, Code, "ShowDialog", T.ShowDialog);
  Take(Lng, Code, "Progress", T.Progress);
  // Read into a copy first, because the text is later filled by two arg calls and needs a place
  // for each number.
  QString TooLarge = T.TooLarge;
  Take(Lng, Code, "TooLarge", TooLarge);
  if (TooLarge.contains(QLatin1String("%1")) && TooLarge.contains(QLatin1String("%2"))) T.TooLarge = TooLarge;
  return T;
}

QString ScanLanguageFile() { return QCoreApplication::applicationFilePath() + QStringLiteral(".lng"); }

TScanOptions ReadScanOptions(const TIniFile& Ini) {
  TScanOptions O;
  O.Device = Ini.ReadString(SettingsSection, QStringLiteral("Device"), QString());
  O.Source = Ini.ReadString(SettingsSection, QStringLiteral("Source"), QString());
  O.Mode = Ini.ReadString(SettingsSection, QStringLiteral("Mode"), QString());
  O.Resolution = std::max(0, Ini.ReadInteger(SettingsSection, QStringLiteral("Resolution"), 0));
  // Everything but "0" counts as on, a missing key included.
  O.ShowDialog = Ini.ReadString(SettingsSection, QStringLiteral("ShowDialog"), QStringLiteral("1")) != QLatin1String("0");
  return O;
}

void WriteScanOptions(TIniFile& Ini, const TScanOptions& O) {
  Ini.WriteString(SettingsSection, QStringLiteral("Device"), O.Device);
  Ini.WriteString(SettingsSection, QStringLiteral("Source"), O.Source);
  Ini.WriteString(SettingsSection, QStringLiteral("Mode"), O.Mode);
  Ini.WriteInteger(SettingsSection, QStringLiteral("Resolution"), O.Resolution);
  Ini.WriteString(SettingsSection, QStringLiteral("ShowDialog"), O.ShowDialog ? QStringLiteral("1") : QStringLiteral("0"));
}

// ---- The scanner dialog ----

TScanSourceForm::TScanSourceForm(const TScanTexts& Texts, const std::vector<TScanDeviceInfo>& Devices,
                                 const TScanOptions& Options, bool ScanMode, TProbe Probe, QWidget* Parent)
    : QDialog(Parent), FTexts(Texts), FOptions(Options), FProbe(std::move(Probe)) {
  setObjectName(QStringLiteral("ScanSourceForm"));
  setWindowTitle(Texts.ScannerCaption);
  auto* Form = new QFormLayout;
  CBDevice = new QComboBox(this);
  CBDevice->setObjectName(QStringLiteral("CBDevice"));
  for (const TScanDeviceInfo& D : Devices) CBDevice->addItem(D.Label, D.Name);
  CBSource = new QComboBox(this);
  CBSource->setObjectName(QStringLiteral("CBSource"));
  CBMode = new QComboBox(this);
  CBMode->setObjectName(QStringLiteral("CBMode"));
  CBResolution = new QComboBox(this);
  CBResolution->setObjectName(QStringLiteral("CBResolution"));
  LblSource = new QLabel(Texts.SourceLabel, this);
  Form->addRow(Texts.DeviceLabel, CBDevice);
  Form->addRow(LblSource, CBSource);
  Form->addRow(Texts.ModeLabel, CBMode);
  Form->addRow(Texts.ResolutionLabel, CBResolution);
  CBShowDialog = new QCheckBox(Texts.ShowDialog, this);
  CBShowDialog->setObjectName(QStringLiteral("CBShowDialog"));
  CBShowDialog->setChecked(Options.ShowDialog);
  BtnScan = new QPushButton(ScanMode ? Texts.Scan : Texts.Ok, this);
  BtnScan->setObjectName(QStringLiteral("BtnScan"));
  BtnScan->setDefault(true);
  BtnCancelScan = new QPushButton(Texts.Cancel, this);
  BtnCancelScan->setObjectName(QStringLiteral("BtnCancelScan"));
  auto* Buttons = new QHBoxLayout;
  Buttons->addStretch();
  Buttons->addWidget(BtnScan);
  Buttons->addWidget(BtnCancelScan);
  auto* Main = new QVBoxLayout(this);
  Main->addLayout(Form);
  Main->addWidget(CBShowDialog);
  Main->addLayout(Buttons);
  connect(BtnScan, &QPushButton::clicked, this, &QDialog::accept);
  connect(BtnCancelScan, &QPushButton::clicked, this, &QDialog::reject);
  const int Remembered = CBDevice->findData(Options.Device);
  CBDevice->setCurrentIndex(std::max(0, Remembered));
  // Called by hand before the signal is connected: the lists are filled even when the index did
  // not change, and the device is probed once.
  DeviceChanged();
  connect(CBDevice, &QComboBox::currentIndexChanged, this, [this] { DeviceChanged(); });
  BtnScan->setEnabled(CBDevice->count() > 0);
}

QString TScanSourceForm::ModeLabel(const QString& Mode) const {
  if (Mode == QLatin1String(SANE_VALUE_SCAN_MODE_COLOR)) return FTexts.Color;
  if (Mode == QLatin1String(SANE_VALUE_SCAN_MODE_GRAY)) return FTexts.Gray;
  if (Mode == QLatin1String(SANE_VALUE_SCAN_MODE_LINEART)) return FTexts.Lineart;
  return Mode;
}

void TScanSourceForm::DeviceChanged() {
  const QString Name = CBDevice->currentData().toString();
  const TScanChoices C = Name.isEmpty() || !FProbe ? TScanChoices() : FProbe(Name);
  // The remembered values where this device offers them, else its own.
  const bool Same = Name == FOptions.Device;
  auto Pick = [](const QStringList& List, const QString& Wanted, const QString& Own) {
    return List.contains(Wanted) ? Wanted : Own;
  };
  CBSource->clear();
  for (const QString& S : C.Sources) CBSource->addItem(S, S);
  // The device's own value may be missing from its list too; findData then gives -1 and max turns
  // that into the first item.
  CBSource->setCurrentIndex(std::max(0, CBSource->findData(Pick(C.Sources, Same ? FOptions.Source : QString(), C.Source))));
  CBSource->setVisible(!C.Sources.isEmpty());
  LblSource->setVisible(!C.Sources.isEmpty());
  CBMode->clear();
  for (const QString& M : C.Modes) CBMode->addItem(ModeLabel(M), M);
  const QString WantedMode = Same || FOptions.Device.isEmpty() ? FOptions.Mode : QString();
  CBMode->setCurrentIndex(std::max(0, CBMode->findData(Pick(C.Modes, WantedMode, C.Mode))));
  CBResolution->clear();
  // Looks for the offered resolution nearest to the wanted one. With 75, 150 and 300 offered and
  // 200 wanted the distances are 125, 50 and 100, so 150 is chosen; on a tie the earlier one
  // stays. An empty list leaves -1, no selection.
  int Nearest = -1;
  const int WantedDpi = FOptions.Resolution > 0 ? FOptions.Resolution : C.Resolution;
  for (size_t i = 0; i < C.Resolutions.size(); ++i) {
    CBResolution->addItem(QString::number(C.Resolutions[i]), C.Resolutions[i]);
    if (Nearest < 0 || std::abs(C.Resolutions[i] - WantedDpi) < std::abs(C.Resolutions[size_t(Nearest)] - WantedDpi))
      Nearest = int(i);
  }
  CBResolution->setCurrentIndex(Nearest);
}

// An empty list has no current data, so its field comes out as an empty text, or as 0 for the
// resolution, which stands for the device's own.
TScanOptions TScanSourceForm::Options() const {
  TScanOptions O;
  O.Device = CBDevice->currentData().toString();
  O.Source = CBSource->currentData().toString();
  O.Mode = CBMode->currentData().toString();
  O.Resolution = CBResolution->currentData().toInt();
  O.ShowDialog = CBShowDialog->isChecked();
  return O;
}

// ---- The progress window ----

TScanProgressForm::TScanProgressForm(const TScanTexts& Texts, std::function<void()> OnCancel)
    : FOnCancel(std::move(OnCancel)) {
  setObjectName(QStringLiteral("ScanProgressForm"));
  setWindowTitle(Texts.Caption);
  auto* Main = new QVBoxLayout(this);
  Main->addWidget(new QLabel(Texts.Progress, this));
  PBScan = new QProgressBar(this);
  PBScan->setObjectName(QStringLiteral("PBScan"));
  PBScan->setRange(0, 0);
  Main->addWidget(PBScan);
  BtnStop = new QPushButton(Texts.Cancel, this);
  BtnStop->setObjectName(QStringLiteral("BtnStop"));
  Main->addWidget(BtnStop, 0, Qt::AlignRight);
  connect(BtnStop, &QPushButton::clicked, this, [this] {
    // The callback only asks the job to stop, so the window stays open with its button off until
    // its owner destroys it.
    BtnStop->setEnabled(false);
    if (FOnCancel) FOnCancel();
  });
  setMinimumWidth(300);
}

void TScanProgressForm::SetPercent(int Percent) {
  if (Percent < 0) {
    PBScan->setRange(0, 0);
  } else {
    PBScan->setRange(0, 100);
    PBScan->setValue(Percent);
  }
}

// Closing counts as a press on Cancel and the window itself stays, since FProgress owns it. Once
// the button is off, a further close does nothing.
void TScanProgressForm::closeEvent(QCloseEvent* Event) {
  Event->ignore();
  if (BtnStop->isEnabled()) BtnStop->click();
}

// ---- The window ----

TFrmMain::TFrmMain(const TScanParams& Params, TChannelEndpoint* Line, const QString& LngPath)
    : FParams(Params), FLine(Line), FTexts(LoadScanLanguage(LngPath, Params.LanguageCode)) {
  setObjectName(QStringLiteral("FrmMain"));
  setWindowTitle(FTexts.Caption);
  auto MakeButton = [this](const char* Name, const QString& Caption, int Top) {
    auto* B = new QPushButton(Caption, this);
    B->setObjectName(QLatin1String(Name));
    B->setGeometry(16, Top, 217, 25);
    return B;
  };
  BtnAcquire = MakeButton("BtnAcquire", FTexts.Acquire, 16);
  BtnSource = MakeButton("BtnSource", FTexts.Source, 48);
  BtnCancel = MakeButton("BtnCancel", FTexts.Cancel, 91);
  CBHideOnTaskBar = new QCheckBox(FTexts.TaskBar, this);
  CBHideOnTaskBar->setObjectName(QStringLiteral("CBHideOnTaskBar"));
  CBHideOnTaskBar->setGeometry(16, 128, 217, 17);
  // The designed width, or what the longest caption needs in this font and language.
  int ControlWidth = 217;
  for (QWidget* W : std::initializer_list<QWidget*>{BtnAcquire, BtnSource, BtnCancel, CBHideOnTaskBar})
    ControlWidth = std::max(ControlWidth, W->sizeHint().width());
  for (QWidget* W : std::initializer_list<QWidget*>{BtnAcquire, BtnSource, BtnCancel, CBHideOnTaskBar})
    W->resize(ControlWidth, W->height());
  // A margin of 16 on each side of the controls: the designed 217 gives a width of 249.
  setFixedSize(ControlWidth + 32, 158);
  setTabOrder(BtnCancel, BtnAcquire);
  setTabOrder(BtnAcquire, BtnSource);
  setTabOrder(BtnSource, CBHideOnTaskBar);
  BtnCancel->setFocus();
  connect(BtnAcquire, &QPushButton::clicked, this, [this] { BtnAcquireClick(); });
  connect(BtnSource, &QPushButton::clicked, this, [this] { BtnSourceClick(); });
  connect(BtnCancel, &QPushButton::clicked, this, [this] { BtnCancelClick(); });
  FPoll = new QTimer(this);
  FPoll->setInterval(50);
  connect(FPoll, &QTimer::timeout, this, [this] { PollScan(); });
  if (FLine)
    FLine->SetOnBroken([this] {
      // The program is gone: nobody waits for an image any more.
      if (FJob) FJob->Cancel();
      Terminate();
    });

  // Settings.
  if (!FParams.SettingsPath.isEmpty()) {
    const TIniFile Ini(FParams.SettingsPath);
    CBHideOnTaskBar->setChecked(Ini.ReadString(SettingsSection, QStringLiteral("HideOnTaskBar"), Missing) ==
                                QLatin1String("1"));
    FOptions = ReadScanOptions(Ini);
  }
  // Centred on the screen's work area.
  if (const QScreen* S = QGuiApplication::primaryScreen()) {
    const QRect R = S->availableGeometry();
    move(R.left() + (R.width() - width()) / 2, R.top() + (R.height() - height()) / 2);
  }
  // The flag follows the stored setting, before the window is first shown. Ticking the box later
  // leaves this run as it is; Finish stores it for the next start.
  if (CBHideOnTaskBar->isChecked()) {
    setWindowFlag(Qt::Tool, true);
    FHiddenFromTaskBar = true;
  }
  // Queued, so the constructor ends first and the owner can still call SetOnEnded before a scan
  // without devices ends the program.
  if (!FParams.DialogMode) PostStartScan();
}

TFrmMain::~TFrmMain() {
  // A std::thread destroyed while joinable ends the process, hence the join. The members then go
  // in reverse order of declaration, so the job goes before the device and the device before the
  // session.
  if (FJob) FJob->Cancel();
  if (FWorker.joinable()) FWorker.join();
}

void TFrmMain::ShowAtStart() {
  if (!ShowOnStart()) return;
  if (FParams.DialogMode) show();
  else showMinimized();
}

void TFrmMain::PostStartScan() {
  QMetaObject::invokeMethod(this, [this] { StartScan(); }, Qt::QueuedConnection);
}

void TFrmMain::BtnAcquireClick() {
  if (FHiddenFromTaskBar) hide();
  else showMinimized();
  PostStartScan();
}

void TFrmMain::BtnSourceClick() {
  // The device list is SANE's session: never taken from under a running scan.
  if (FBusy) return;
  TSaneSession Session;
  FSession.reset();
  const std::vector<TScanDeviceInfo> Devices = Session.Devices();
  TScanSourceForm Dlg(FTexts, Devices, FOptions, false, [this](const QString& Name) { return Probe(Name); }, this);
  if (Dlg.exec() == QDialog::Accepted && !Devices.empty()) SaveOptions(Dlg.Options());
  // The probes leave the last device open in FDevice; it has to be closed before Session calls
  // sane_exit at the end of this method.
  FDevice.reset();
  raise();
  activateWindow();
}

void TFrmMain::BtnCancelClick() { close(); }

void TFrmMain::closeEvent(QCloseEvent* Event) {
  Event->accept();
  Terminate();
}

// Minimises the window again when it is restored during a scan. The call is queued, to run outside
// the state change's own event, and FBusy is tested anew because the scan may be over by then.
void TFrmMain::changeEvent(QEvent* Event) {
  QWidget::changeEvent(Event);
  // While a scan runs the window stays out of the way.
  if (Event->type() == QEvent::WindowStateChange && FBusy && isVisible() && !isMinimized() && !FHiddenFromTaskBar)
    QMetaObject::invokeMethod(this, [this] { if (FBusy) showMinimized(); }, Qt::QueuedConnection);
}

// Keeps one device open at a time. The one the dialog probed is reused when the scan starts on it;
// for another name the old one is closed before the new one is opened. On nil, Status holds the
// reason.
TSaneDevice* TFrmMain::OpenDevice(const QString& Name, SANE_Status& Status) {
  Status = SANE_STATUS_GOOD;
  if (FDevice && FDevice->Name() == Name) return FDevice.get();
  FDevice.reset();
  FDevice = TSaneDevice::Open(Name, Status);
  return FDevice.get();
}

TScanChoices TFrmMain::Probe(const QString& Name) {
  SANE_Status Status;
  TSaneDevice* D = OpenDevice(Name, Status);
  return D ? D->Choices() : TScanChoices();
}

void TFrmMain::SaveOptions(const TScanOptions& Options) {
  FOptions = Options;
  if (FParams.SettingsPath.isEmpty()) return;
  try {
    TIniFile Ini(FParams.SettingsPath);
    WriteScanOptions(Ini, Options);
    Ini.UpdateFile();
  } catch (const std::exception&) {
    // A settings file that cannot be written loses the choice; the scan goes on.
  }
}

void TFrmMain::StartScan() {
  // Drops a second request during a scan and a queued one that arrives after the end was
  // announced.
  if (FBusy || FEnding) return;
  // Set before the first way out, because EndSession does nothing unless FBusy is set.
  FBusy = true;
  FSession = std::make_unique<TSaneSession>();
  const std::vector<TScanDeviceInfo> Devices = FSession->Devices();
  if (Devices.empty()) return EndSession();  // no scanner: the scan ends without a word
  // A copy, so that a device taken in place of an absent one is not stored unless the user accepts
  // it in the dialog.
  TScanOptions Options = FOptions;
  if (std::none_of(Devices.begin(), Devices.end(), [&](const TScanDeviceInfo& D) { return D.Name == Options.Device; }))
    Options.Device = Devices.front().Name;
  if (!Options.ShowDialog) return BeginAcquire(Options);
  // Shown without blocking: StartScan returns, and the scan goes on in the finished handler.
  FScannerDialog = new TScanSourceForm(FTexts, Devices, Options, true, [this](const QString& Name) { return Probe(Name); });
  FScannerDialog->setAttribute(Qt::WA_DeleteOnClose);
  connect(FScannerDialog, &QDialog::finished, this, [this](int Result) {
    // The deletion on close is deferred, so the dialog can still be read here. The pointer is
    // cleared at once, so that Finish does not delete the dialog as well.
    const TScanOptions Chosen = FScannerDialog->Options();
    FScannerDialog = nullptr;
    if (Result != QDialog::Accepted) return EndSession();  // closed without scanning
    SaveOptions(Chosen);
    BeginAcquire(Chosen);
  });
  FScannerDialog->show();
}

void TFrmMain::BeginAcquire(const TScanOptions& Options) {
  SANE_Status Status;
  TSaneDevice* Device = OpenDevice(Options.Device, Status);
  if (!Device) {
    ShowError(QString::asprintf(ScanErrorFormat, ScanErrorText, int(Status), StepNumber(QStringLiteral("sane_open"))),
              QStringLiteral("sane_open: ") + QString::fromUtf8(sane_strstatus(Status)));
    return EndSession();
  }
  // The options go in before the resolution is read back, since the device may settle on another
  // value than the one asked for.
  Device->Apply(Options);
  FDpi = SourceResolution(Device->Resolution(), TResolutionUnit::Inches);
  FJob = std::make_unique<TScanJob>(Device->Handle());
  // Cleared before the thread starts; cleared later, it could wipe out the mark of a job that
  // ended at once, and the poll would wait for ever.
  FJobDone = false;
  FProgress = std::make_unique<TScanProgressForm>(FTexts, [this] {
    if (FJob) FJob->Cancel();
  });
  FProgress->show();
  // The worker touches the job and the flag, not the windows, which belong to this thread. The
  // flag is set after Run, so the result is complete once it is seen.
  FWorker = std::thread([this] {
    FJob->Run();
    FJobDone = true;
  });
  FPoll->start();
}

void TFrmMain::PollScan() {
  if (!FJob) return;
  if (FProgress) FProgress->SetPercent(FJob->Percent());
  if (FJobDone) EndScan();
}

void TFrmMain::EndScan() {
  // The timer stops first: an error box below runs its own event loop, in which a further tick
  // would find FJobDone still set and enter EndScan again.
  FPoll->stop();
  if (FWorker.joinable()) FWorker.join();
  FProgress.reset();
  // R lies inside the job, which is why FJob is reset after the switch.
  TScanResult& R = FJob->Result();
  switch (R.End) {
    case TScanResult::TEnd::Image:
      // Only the first image of a scan is taken.
      FDelivered = SendScannedImage(*R.Bitmap, QByteArray(), FDpi);
      R.Bitmap.reset();
      break;
    case TScanResult::TEnd::TooLarge:
      ShowError(FTexts.TooLarge.arg(R.Width).arg(R.Height), QString());
      break;
    case TScanResult::TEnd::Error:
      ShowError(QString::asprintf(ScanErrorFormat, ScanErrorText, int(R.Status), StepNumber(R.Step)),
                R.Step + QStringLiteral(": ") + QString::fromUtf8(sane_strstatus(R.Status)));
      break;
    case TScanResult::TEnd::Cancelled:
      break;
  }
  FJob.reset();
  EndSession();
}

void TFrmMain::EndSession() {
  if (!FBusy) return;
  FBusy = false;
  // The device's handle belongs to the library's session, so it has to be closed before sane_exit.
  FDevice.reset();
  FSession.reset();
  Terminate();
}

void TFrmMain::Terminate() {
  if (FEnding) return;
  // Set before the callback, so that a call coming back in from it returns at once.
  FEnding = true;
  if (FOnEnded) FOnEnded();
  else QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

void TFrmMain::ShowError(const QString& Text, const QString& Details) {
  QMessageBox Box(QMessageBox::Critical, FTexts.Caption, Text, QMessageBox::Ok);
  Box.setObjectName(QStringLiteral("ScanErrorBox"));
  if (!Details.isEmpty()) Box.setDetailedText(Details);
  Box.exec();
}

void TFrmMain::Finish() {
  delete FScannerDialog;
  FScannerDialog = nullptr;
  // The cancel takes effect when the read under way returns, so the join may wait for that. The
  // job and the device are released after it, because the worker uses both until it ends.
  if (FJob) FJob->Cancel();
  if (FWorker.joinable()) FWorker.join();
  FPoll->stop();
  FProgress.reset();
  FJob.reset();
  FDevice.reset();
  FSession.reset();
  FBusy = false;
  if (!FParams.SettingsPath.isEmpty()) {
    try {
      TIniFile Ini(FParams.SettingsPath);
      Ini.WriteString(SettingsSection, QStringLiteral("HideOnTaskBar"),
                      CBHideOnTaskBar->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
      Ini.UpdateFile();
    } catch (const std::exception&) {
      // Not writable: the setting is lost.
    }
  }
  NotifyScanClosed();
}

bool TFrmMain::SendScannedImage(const TBitmap& Bmp, const QByteArray& Name, double Dpi) {
  if (!FLine) return false;
  TXDataImage Block;
  // The trailer's length depends on Name, so the same Name has to be used here and when the
  // trailer is written below.
  Block.SetExtraSize(ScanImageTrailerSize(Name));
  try {
    Block.Assign(&Bmp);
  } catch (const EInvalidGraphic&) {
    ShowError(FTexts.TooLarge.arg(Bmp.Width()).arg(Bmp.Height()), QString());
    return false;
  }
  if (Block.XSize() <= 0) return false;
  WriteScanImageTrailer(Block.ExtraPtr(), TScanImageTrailer{Name, Dpi});
  TChannelMessage Msg;
  Msg.Msg = WM_COPYDATA;
  Msg.Kind = cdScanImage;
  // fromRawData does not copy: Msg.Data points into Block, which has to live until Send returns.
  Msg.Data = QByteArray::fromRawData(reinterpret_cast<const char*>(Block.XData()), Block.XSize());
  return FLine->Send(Msg) > 0;
}

bool TFrmMain::NotifyScanClosed() {
  if (!FLine) return false;
  TChannelMessage Msg;
  Msg.Msg = WM_HELPERDONE;
  // 1 when the program took an image, 0 after a cancel, an error or a scan without devices.
  Msg.WParam = FDelivered ? 1 : 0;
  Msg.LParam = 1;
  return FLine->Send(Msg) > 0;
}

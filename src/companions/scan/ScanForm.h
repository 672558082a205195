// The scan companion's window "Scanlink" and its part of the line to the program that
// started it: one scanned image goes over as an image exchange block with the scan
// trailer (its resolution), and the companion's end is told with the "done" message.
//
// Quick mode scans at once (through the scanner dialog unless it was turned off); dialog
// mode shows the window with its Acquire, Source and Cancel buttons first. Every end of a
// scan ends the program.
#pragma once

#include <QDialog>
#include <QString>
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "companions/scan/SaneScanner.h"
#include "companions/scan/ScanArgs.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class TChannelEndpoint;
class TIniFile;

// The window's texts, French by default, replaced by those of the language file.
struct TScanTexts {
  QString Caption = QStringLiteral("Scanlink");
  QString Acquire = QStringLiteral("Numériser une image...");
  QString Source = QStringLiteral("Sélectionner la source...");
  QString Cancel = QStringLiteral("Annuler");
  QString TaskBar = QStringLiteral("Masquer dans la barre des tâches");
  // The scanner dialog and the progress window.
  QString ScannerCaption = QStringLiteral("Numériseur");
  QString DeviceLabel = QStringLiteral("Périphérique :");
  QString SourceLabel = QStringLiteral("Source :");
  QString ModeLabel = QStringLiteral("Mode :");
  QString ResolutionLabel = QStringLiteral("Résolution (ppp) :");
  QString Color = QStringLiteral("Couleur");
  QString Gray = QStringLiteral("Niveaux de gris");
  QString Lineart = QStringLiteral("Noir et blanc");
  QString Scan = QStringLiteral("Numériser");
  QString Ok = QStringLiteral("OK");
  QString ShowDialog = QStringLiteral("Afficher cette fenêtre avant chaque numérisation");
  QString Progress = QStringLiteral("Numérisation...");
  // %1 x %2: the image's width and height.
  QString TooLarge = QStringLiteral("Image trop grande pour être transmise (%1 x %2 pixels, 65535 au plus).");
};

// The language file (an ini file, one section per language code) read for Code; nothing
// is read for an empty code or "FR". A missing file, section or key keeps the French
// text; a "TooLarge" text without both %1 and %2 keeps it too.
TScanTexts LoadScanLanguage(const QString& LngPath, const QString& Code);
// The scan companion's language file: its executable's path with ".lng".
QString ScanLanguageFile();

// The remembered device and options in [Scanlink] of the settings file.
TScanOptions ReadScanOptions(const TIniFile& Ini);
void WriteScanOptions(TIniFile& Ini, const TScanOptions& Options);

// The scanner dialog: device, source, mode and resolution, and whether it opens before
// each scan. In scan mode its default button scans; otherwise it only chooses.
class TScanSourceForm : public QDialog {
  Q_OBJECT
 public:
  using TProbe = std::function<TScanChoices(const QString& Device)>;
  TScanSourceForm(const TScanTexts& Texts, const std::vector<TScanDeviceInfo>& Devices, const TScanOptions& Options,
                  bool ScanMode, TProbe Probe, QWidget* Parent = nullptr);
  TScanOptions Options() const;

 private:
  void DeviceChanged();
  QString ModeLabel(const QString& Mode) const;
  TScanTexts FTexts;
  TScanOptions FOptions;
  TProbe FProbe;
  QComboBox *CBDevice, *CBSource, *CBMode, *CBResolution;
  QLabel* LblSource;
  QCheckBox* CBShowDialog;
  QPushButton *BtnScan, *BtnCancelScan;
};

// The small window of a running scan: its progress and a Cancel button.
class TScanProgressForm : public QWidget {
  Q_OBJECT
 public:
  TScanProgressForm(const TScanTexts& Texts, std::function<void()> OnCancel);
  void SetPercent(int Percent);

 protected:
  void closeEvent(QCloseEvent* Event) override;

 private:
  std::function<void()> FOnCancel;
  QProgressBar* PBScan;
  QPushButton* BtnStop;
};

class TFrmMain : public QWidget {
  Q_OBJECT
 public:
  // Line: the line to the program (not owned; nil sends nothing).
  TFrmMain(const TScanParams& Params, TChannelEndpoint* Line, const QString& LngPath = ScanLanguageFile());
  ~TFrmMain() override;

  // Shown at start in dialog mode, or in quick mode when not hidden from the task bar
  // (then minimised).
  bool ShowOnStart() const { return FParams.DialogMode || !FHiddenFromTaskBar; }
  void ShowAtStart();
  // The program's end: stops a scan still running, writes the setting of the task bar and
  // tells the program that the companion ends (with whether an image was delivered).
  void Finish();

  // Called once when the companion is to end (a scan ended, the window closed, the line
  // broke); by default the application quits.
  void SetOnEnded(std::function<void()> OnEnded) { FOnEnded = std::move(OnEnded); }
  bool Ended() const { return FEnding; }

  bool IsScanning() const { return FBusy; }
  bool ImageDelivered() const { return FDelivered; }
  const TScanTexts& Texts() const { return FTexts; }
  // The windows of a scan, while they are open (for whoever drives the companion).
  TScanSourceForm* ScannerDialog() const { return FScannerDialog; }
  TScanProgressForm* ProgressForm() const { return FProgress.get(); }

  // Hands the image to the program: true when the program took it.
  bool SendScannedImage(const TBitmap& Bmp, const QByteArray& Name, double Dpi);
  bool NotifyScanClosed();

 protected:
  void closeEvent(QCloseEvent* Event) override;
  void changeEvent(QEvent* Event) override;

 private:
  void BtnAcquireClick();
  void BtnSourceClick();
  void BtnCancelClick();
  void PostStartScan();
  void StartScan();
  void BeginAcquire(const TScanOptions& Options);
  void PollScan();
  void EndScan();
  void EndSession();
  void Terminate();
  void SaveOptions(const TScanOptions& Options);
  void ShowError(const QString& Text, const QString& Details);
  TSaneDevice* OpenDevice(const QString& Name, SANE_Status& Status);
  TScanChoices Probe(const QString& Name);

  TScanParams FParams;
  TChannelEndpoint* FLine;
  std::function<void()> FOnEnded;
  TScanTexts FTexts;
  TScanOptions FOptions;
  bool FHiddenFromTaskBar = false;
  bool FBusy = false;
  bool FDelivered = false;
  bool FEnding = false;
  double FDpi = 72;
  std::unique_ptr<TSaneSession> FSession;
  std::unique_ptr<TSaneDevice> FDevice;
  std::unique_ptr<TScanJob> FJob;
  std::thread FWorker;
  std::atomic<bool> FJobDone{false};
  QTimer* FPoll;
  TScanSourceForm* FScannerDialog = nullptr;
  std::unique_ptr<TScanProgressForm> FProgress;
  QPushButton *BtnAcquire, *BtnSource, *BtnCancel;
  QCheckBox* CBHideOnTaskBar;
};

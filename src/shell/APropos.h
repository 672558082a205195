// The product box, with two faces. As the splash box it shows, borderless, the banner
// and under it what the start-up is doing; the main window frees it at its first paint.
// As the about box it is a modal dialog with the banner, the product name, the build
// date and version, the legal notice, the web site link and an OK button.
#pragma once

#include <QPixmap>
#include <QString>

#include "controls/DlgEx.h"

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class TMyBevel;

// The product's web site, opened by the about box's link.
extern const QString ProductWebSite;
// The legal notice line of the about box.
extern const QString ProductLegalNotice;

class IChrome;

class TAProposForm : public TDialogFormEx {
  Q_OBJECT
 public:
  explicit TAProposForm(QWidget* Parent = nullptr);

  QLabel* LblCaption;
  QLabel* LblAuthor;
  QLabel* LblSite;
  QPushButton* BOk;
  QLabel* LblDate;
  QLabel* Image;
  TMyBevel* Separator;

  int Mode() const { return FMode; }
  // 0 the splash box (borderless, banner and caption line only), above 0 the about box.
  void SetMode(int Mode);
  // The caption line shows Action as a progress text ("Loading plug-ins..."), painted at once.
  void SetAction(const QString& Action);
  // Opens the web site with the desktop's handler.
  void LblSiteClick();

  // "Version 11.3.0 (64-bit)": the version of the program file's record, else the
  // built-in one, and the width of the build.
  static QString VersionText();
  // The build date in the date format of the language texts (the part of the file
  // date format before its first blank), else the locale's short date format.
  static QString BuildDateText();
  // The banner drawn for a picture of Width x Height, framed one pixel wide in the
  // style's line colour.
  static QPixmap DrawBanner(int Width, int Height);

 protected:
  void showEvent(QShowEvent* Event) override;
  void paintEvent(QPaintEvent* Event) override;

 private:
  int FMode = 1;
  bool FShowDone = false;

  void FormCreate();
  void FormShow();
};

// The about box, made once on first use (nullptr before).
// The dialog once CreateFormOnce(AProposForm()) made it, else nullptr.
TAProposForm*& AProposForm();
// The "?" menu's about command: the about box in about mode, shown modally over Frame's
// window (nullptr: on its own).
void MenuAProposClick(IChrome* Frame);

// The splash box while it shows (nullptr otherwise).
extern TAProposForm* SplashForm;
void ShowSplashBox();
void SetSplashBoxAction(const QString& Action);
void FreeSplashBox();
// Installs the splash box as the start-up's splash part.
void InstallSplashPart();

/*
 * Builds one dialog class that serves both as the about box and as the splash window shown at
 * startup. The constructor creates and places the controls, FormCreate fills them with texts and a
 * banner painted in code, and SetMode then picks the look: above 0 the about box, 0 the splash.
 * Each use has its own instance, reached through AProposForm() and SplashForm. The splash
 * functions must run in the order show, set action, free; InstallSplashPart hands them to the
 * shell as an ISplashPart object.
 */
#include "shell/APropos.h"

#include <QAction>
#include <QCoreApplication>
#include <QDate>
#include <QEvent>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLinearGradient>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>

#include "controls/CommandDialog.h"
#include "controls/DlgColors.h"
#include "controls/FoncUtils.h"
#include "controls/MainServices.h"
#include "controls/MyBevel.h"
#include "controls/UtilsDPI.h"
#include "controls/XPParams.h"
#include "extensions/LoadDLLTranslation.h"
#include "texts/TextStore.h"
#include "platform/ProgramVersion.h"
#include "shell/Commun.h"
#include "shell/ShellParts.h"

const QString ProductWebSite = QStringLiteral("https://glimmerwork.org");
const QString ProductLegalNotice = QStringLiteral("© 2021 The Glimmerwork developers. All rights reserved.");

TAProposForm*& AProposForm() { return CommandDialogForm<TAProposForm>(); }
// Set from ShowSplashBox until FreeSplashBox and null otherwise; the splash functions test it to
// know whether there is a window to work on.
TAProposForm* SplashForm = nullptr;

namespace {

// The day the program was released in this version.
const QDate BuildDate(2021, 10, 1);
// Size of the banner and of the client area at 96 dots per inch.
constexpr int BannerWidth = 350, BannerHeight = 118;
// The height holds for the about box alone; SetMode works out the splash height from the caption's
// position.
constexpr int ClientWidth = 382, AboutClientHeight = 328;

// ColorToRGB comes first because a TColor such as clBtnFace names a system colour and holds no
// red, green and blue parts of its own.
QColor ToQColor(TColor Color) {
  const TColor C = ColorToRGB(Color);
  return QColor(GetRValue(C), GetGValue(C), GetBValue(C));
}


// Clicks on the site label open the site.
class TSiteClick : public QObject {
 public:
  // The form is also the QObject parent, so the filter is deleted with the form and FForm cannot
  // outlive it.
  explicit TSiteClick(TAProposForm* Form) : QObject(Form), FForm(Form) {}
  bool eventFilter(QObject*, QEvent* E) override {
    if (E->type() == QEvent::MouseButtonRelease) {
      // The release is consumed here; other events return false and reach the label as usual.
      FForm->LblSiteClick();
      return true;
    }
    return false;
  }

 private:
  TAProposForm* FForm;
};

// A four-pointed glint centred on (X, Y).
void DrawGlint(QPainter& P, double X, double Y, double R, const QColor& Color) {
  QPainterPath Path;
  // The inner corners lie a fifth of the radius from the centre on both axes: with R = 10 the tips
  // are 10 away and the corners at 2, 2, which gives the thin points.
  const double T = R / 5;
  Path.moveTo(X, Y - R);
  Path.lineTo(X + T, Y - T);
  Path.lineTo(X + R, Y);
  Path.lineTo(X + T, Y + T);
  Path.lineTo(X, Y + R);
  Path.lineTo(X - T, Y + T);
  Path.lineTo(X - R, Y);
  Path.lineTo(X - T, Y - T);
  Path.closeSubpath();
  P.fillPath(Path, Color);
}

}  // namespace

TAProposForm::TAProposForm(QWidget* Parent) : TDialogFormEx(Parent) {
  setObjectName(QStringLiteral("AProposForm"));
  // Makes the form the parent, and so the owner, of each control; nothing else has to delete them.
  auto Make = [this](auto* W, const char* Name) {
    W->setObjectName(QString::fromLatin1(Name));
    W->setParent(this);
    return W;
  };
  LblCaption = Make(new QLabel, "LblCaption");
  LblAuthor = Make(new QLabel, "LblAuthor");
  LblSite = Make(new QLabel, "LblSite");
  BOk = Make(new QPushButton(QStringLiteral("Ok")), "BOk");
  LblDate = Make(new QLabel, "LblDate");
  Image = Make(new QLabel, "Image");
  Separator = Make(new TMyBevel, "Separator");

  setWindowTitle(QStringLiteral("A propos"));
  QPalette Pal = palette();
  Pal.setColor(QPalette::Window, ToQColor(clBtnFace));
  setPalette(Pal);
  setAutoFillBackground(true);

  // Measured with the form's normal font; FormShow later makes the caption taller for its larger
  // one.
  const int LineHeight = fontMetrics().height();
  Image->setGeometry(DpiScale(16), DpiScale(16), DpiScale(BannerWidth), DpiScale(BannerHeight));
  // At 96 dots per inch the text lines are 382 - 2 * 16 = 350 wide, the same as the banner above
  // them.
  LblCaption->setGeometry(DpiScale(16), DpiScale(144), DpiScale(ClientWidth) - 2 * DpiScale(16), LineHeight);
  LblDate->setGeometry(DpiScale(16), DpiScale(170), DpiScale(ClientWidth) - 2 * DpiScale(16), LineHeight);
  LblAuthor->setGeometry(DpiScale(16), DpiScale(188), DpiScale(ClientWidth) - 2 * DpiScale(16), LineHeight);
  LblSite->setGeometry(DpiScale(16), DpiScale(208), DpiScale(ClientWidth) - 2 * DpiScale(16), LineHeight);
  Separator->setGeometry(DpiScale(16), DpiScale(235), DpiScale(352), DpiScale(2));
  Separator->SetStyle(TMyBevelStyle::bsSeparator);
  Separator->SetBorderWidth(1);
  Separator->SetDrawColor(clBtnShadow);
  BOk->setGeometry(DpiScale(290), DpiScale(288), DpiScale(75), DpiScale(25));
  BOk->setDefault(true);
  connect(BOk, &QPushButton::clicked, this, &QDialog::accept);
  LblSite->setCursor(Qt::PointingHandCursor);
  LblSite->installEventFilter(new TSiteClick(this));

  // Must follow the geometry calls, because the banner is painted at the size the Image label has
  // by then.
  FormCreate();
  SetMode(1);
}

void TAProposForm::FormCreate() {
  LblCaption->setText(QStringLiteral("Glimmerwork 11"));
  if (LanguageLoaded) {
    // An empty translation leaves the built-in text in place.
    if (!GetTrMnuAboutGlimmerwork.isEmpty()) setWindowTitle(GetTrMnuAboutGlimmerwork);
    if (!GetTrBtnOk.isEmpty()) BOk->setText(GetTrBtnOk);
  }
  LblDate->setText(BuildDateText() + QStringLiteral(" - ") + VersionText());
  LblAuthor->setText(ProductLegalNotice);
  LblSite->setText(ProductWebSite);
  Image->setPixmap(DrawBanner(Image->width(), Image->height()));
  if (ThemesEnabled()) {
    Separator->resize(Separator->width(), 1);
    Separator->SetStyle(TMyBevelStyle::bsDoubleGradient);
    Separator->SetDrawColor(UILineColor);
  }
}

QString TAProposForm::VersionText() {
  return QStringLiteral("Version ") + QString::fromLatin1(ProgramVersion) +
         (sizeof(void*) == 8 ? QStringLiteral(" (64-bit)") : QStringLiteral(" (32-bit)"));
}

QString TAProposForm::BuildDateText() {
  const QLocale Locale;
  QString Format = FileDateDateFormat();
  // The locale's short date format steps in when no format is supplied.
  if (Format.isEmpty()) Format = Locale.dateFormat(QLocale::ShortFormat);
  return Locale.toString(BuildDate, Format);
}

QPixmap TAProposForm::DrawBanner(int Width, int Height) {
  // At least 2 by 2, so the image is never null and the painter has something to paint on.
  Width = std::max(Width, 2);
  Height = std::max(Height, 2);
  QImage Img(Width, Height, QImage::Format_RGB32);
  {
    // The painter lives in its own block so that it has finished with the image before the pixmap
    // is made from it.
    QPainter P(&Img);
    QLinearGradient Back(0, 0, Width, Height);
    Back.setColorAt(0, QColor(22, 34, 68));
    Back.setColorAt(0.6, QColor(40, 86, 140));
    Back.setColorAt(1, QColor(92, 150, 190));
    P.fillRect(Img.rect(), Back);
    P.setRenderHint(QPainter::Antialiasing);
    // Glints scattered over the right half, sized with the picture.
    const double U = Height / 118.0;
    // X and Y are fractions of the banner's width and height, R is in pixels for a height of 118.
    // In a 350 by 118 banner the second glint is centred near 287, 65 with radius 14; at height
    // 236, U is 2 and the radius 28.
    struct TGlint {
      double X, Y, R;
    };
    static constexpr TGlint Glints[] = {{0.70, 0.22, 9},  {0.82, 0.55, 14}, {0.93, 0.25, 6},
                                        {0.62, 0.70, 5},  {0.76, 0.84, 7},  {0.89, 0.80, 4},
                                        {0.55, 0.18, 4}};
    for (const TGlint& G : Glints)
      DrawGlint(P, G.X * Width, G.Y * Height, G.R * U, QColor(255, 244, 200, 220));
    QFont F(QStringLiteral("Sans Serif"));
    F.setBold(true);
    // Qt needs a pixel size above zero, and a very low banner would truncate 30 * U to 0.
    F.setPixelSize(std::max(1, int(30 * U)));
    P.setFont(F);
    P.setPen(Qt::white);
    // The name sits on the bottom of its rectangle and the version line hangs from the top of the
    // next: at height 118 these edges are at 73 and 75, so the two lines stay close at any scale.
    const QRect Name(int(18 * U), 0, Width, int(Height * 0.62));
    P.drawText(Name, Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("Glimmerwork"));
    F.setBold(false);
    F.setPixelSize(std::max(1, int(15 * U)));
    P.setFont(F);
    P.setPen(QColor(255, 214, 120));
    P.drawText(QRect(int(20 * U), int(Height * 0.64), Width, int(Height * 0.3)), Qt::AlignLeft | Qt::AlignTop,
               QStringLiteral("Version 11"));
    // The frame along the inside of the edge, one pixel at any resolution.
    P.setRenderHint(QPainter::Antialiasing, false);
    P.setPen(QPen(ToQColor(UILineColor), 0));
    P.setBrush(Qt::NoBrush);
    // An outline drawn with this pen covers one pixel more than the given width and height, hence
    // the - 1 to keep the right and bottom edges inside.
    P.drawRect(0, 0, Width - 1, Height - 1);
  }
  return QPixmap::fromImage(Img);
}

void TAProposForm::SetMode(int Mode) {
  // FormShow and paintEvent read the mode later, so it has to be set before the window is shown.
  FMode = Mode;
  const bool About = Mode > 0;
  for (QWidget* W : {static_cast<QWidget*>(BOk), static_cast<QWidget*>(Separator), static_cast<QWidget*>(LblSite),
                     static_cast<QWidget*>(LblAuthor), static_cast<QWidget*>(LblDate)})
    W->setVisible(About);
  if (About) {
    // Changing window flags can hide a window that is already visible, so callers set the mode
    // first and show afterwards.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(DpiScale(ClientWidth), DpiScale(AboutClientHeight));
  } else {
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    const QRect Image = this->Image->geometry();
    const QRect Caption = LblCaption->geometry();
    // The caption's left margin is repeated at the right and below: at 96 dots per inch the width
    // is 16 + 350 + 16 = 382, and a 16-pixel text line gives a height of 144 + 16 + 16 = 176.
    setFixedSize(Image.x() + Image.width() + Caption.x(), Caption.y() + Caption.height() + Caption.x());
  }
}

void TAProposForm::SetAction(const QString& Action) {
  LblCaption->setText(FormatCaption(Action, 1));
  // Paints at once instead of waiting for the event loop, so the text appears even while the
  // caller is busy.
  LblCaption->repaint();
}

void TAProposForm::LblSiteClick() { ShellOpen(ProductWebSite, QString()); }

void TAProposForm::showEvent(QShowEvent* Event) {
  TDialogFormEx::showEvent(Event);
  FormShow();
}

void TAProposForm::FormShow() {
  // The styling is applied once per form. A splash leaves before the flag is set, so it would
  // still be styled if shown later as an about box.
  if (FShowDone || FMode <= 0) return;
  FShowDone = true;
  QFont F = font();
  // A font sized in pixels reports a point size of -1, so the two extra points are then converted
  // to pixels.
  if (F.pointSizeF() > 0)
    F.setPointSizeF(F.pointSizeF() + 2);
  else
    F.setPixelSize(F.pixelSize() + PointsToPixels(2, TDpiSource::dsScreen));
  F.setBold(true);
  LblCaption->setFont(F);
  LblCaption->resize(LblCaption->width(), QFontMetrics(F).height());
  QFont Site = LblSite->font();
  Site.setUnderline(true);
  LblSite->setFont(Site);
  BOk->setFocus();
}

void TAProposForm::paintEvent(QPaintEvent* Event) {
  TDialogFormEx::paintEvent(Event);
  // The about box has a window border from the system and needs no frame here.
  if (FMode != 0) return;
  // Borderless: a one-pixel frame of our own.
  QPainter P(this);
  P.setPen(QPen(ToQColor(UILineColor), 0));
  P.drawRect(0, 0, width() - 1, height() - 1);
}

void MenuAProposClick(IChrome* Frame) {
  CreateFormOnce(AProposForm());
  // Set again on each call, before either way of running the dialog modally.
  AProposForm()->SetMode(1);
  if (Frame)
    Frame->ShowModalForm(AProposForm());
  else
    AProposForm()->exec();
}

void ShowSplashBox() {
  // A second call keeps the window already shown.
  if (SplashForm) return;
  // Without a parent nothing else deletes this form; FreeSplashBox has to.
  SplashForm = new TAProposForm(nullptr);
  SplashForm->SetMode(0);
  // No main window yet: the middle of the screen.
  if (const QScreen* Screen = QGuiApplication::primaryScreen()) {
    // The rectangle already has its final size because SetMode fixed it, so centring has to come
    // after that call.
    QRect R = SplashForm->rect();
    R.moveCenter(Screen->availableGeometry().center());
    SplashForm->move(R.topLeft());
  }
  SplashForm->show();
  SplashForm->repaint();
}

void SetSplashBoxAction(const QString& Action) {
  if (SplashForm) SplashForm->SetAction(Action);
}

void FreeSplashBox() {
  delete SplashForm;
  // Cleared so that later action texts are ignored and a new splash can be created; freeing twice
  // does no harm.
  SplashForm = nullptr;
}

namespace {

class TSplashBoxPart : public ISplashPart {
 public:
  void ShowSplash() override { ShowSplashBox(); }
  void SetSplashAction(const QString& Action) override { SetSplashBoxAction(Action); }
  void FreeSplash() override { FreeSplashBox(); }
};

// Has static storage, so the pointer registered below stays valid while the program runs.
TSplashBoxPart SplashBoxPart;

}  // namespace

void InstallSplashPart() { InstallShellPart<ISplashPart>(&SplashBoxPart); }

// The product box: the about box with its version, date and language texts, and the
// splash box of the start-up, freed at the main window's first paint.
#include <QAction>
#include <functional>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "ShellFixture.h"
#include "controls/DlgColors.h"
#include "controls/DlgEx.h"
#include "controls/MyBevel.h"
#include "extensions/LoadDLLTranslation.h"
#include "platform/ProgramVersion.h"
#include "shell/APropos.h"
#include "shell/Commun.h"

namespace {

// Drives the product box both as a modal about box, opened from the main window, and as the splash
// box of a start. Some tests go through the main form, others build a TAProposForm directly to
// check its texts, layout and banner. The language flag and texts they assign are state shared by
// the whole process, as are the splash and about forms. TearDown therefore frees the forms and
// resets the texts, so that no test inherits them from another.
class AboutBoxTest : public ShellTest {
 protected:
  void TearDown() override {
    FreeSplashBox();
    DestroyOwnedForms();
    ShellTest::TearDown();
    ResetLanguageState();
    ResetTextStore();
  }
};

QColor LineColor() {
  const TColor C = ColorToRGB(UILineColor);
  return QColor(GetRValue(C), GetGValue(C), GetBValue(C));
}

// What the about box shows while it is open, and its state after it closed.
struct TAboutSeen {
  // All flags start false, so a box that never opened fails the callers' checks of Shown.
  bool Shown = false, Modal = false, ClosedAfter = false;
  QString Caption, Date, Title;
};

// Runs Open (which shows the about box modally) and closes the box with its OK button.
TAboutSeen RunAboutBox(const std::function<void()>& Open) {
  TAboutSeen Seen;
  // Open blocks until the box is closed, so the closing has to be queued beforehand. The timer
  // fires once the box's modal event loop runs, reads the state while the box is open and then
  // clicks OK, which lets Open return.
  QTimer::singleShot(0, [&] {
    if (!AProposForm()) return;
    Seen.Shown = AProposForm()->isVisible();
    Seen.Modal = AProposForm()->isModal();
    Seen.Caption = AProposForm()->LblCaption->text();
    Seen.Date = AProposForm()->LblDate->text();
    Seen.Title = AProposForm()->windowTitle();
    QTest::mouseClick(AProposForm()->BOk, Qt::LeftButton);
  });
  Open();
  // The form object must still exist after closing; it is hidden, not freed.
  Seen.ClosedAfter = AProposForm() && !AProposForm()->isVisible();
  return Seen;
}

TEST_F(AboutBoxTest, AboutBoxShowsTheProgramsVersionAndCloses) {
  MakeForm();
  const TAboutSeen Seen = RunAboutBox([this] { MenuAProposClick(Form.get()); });
  EXPECT_TRUE(Seen.Shown);
  EXPECT_TRUE(Seen.Modal);
  EXPECT_TRUE(Seen.ClosedAfter);
  EXPECT_EQ(Seen.Caption, QStringLiteral("Glimmerwork 11"));
  // The one version of the program, a dotted number.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+$")).match(QLatin1String(ProgramVersion)).hasMatch());
  EXPECT_TRUE(Seen.Date.endsWith(QStringLiteral(" - Version %1 (64-bit)").arg(QLatin1String(ProgramVersion))))
      << Seen.Date.toStdString();
  EXPECT_EQ(Seen.Title, QStringLiteral("A propos"));
  // The nested-dialog bracket was closed; a second use shows the same box again.
  EXPECT_EQ(Form->DialogueEnCours(), 0);
  // The pointer is kept to show that the second use brings up the same object instead of building
  // a new one.
  TAProposForm* First = AProposForm();
  EXPECT_TRUE(RunAboutBox([this] { MenuAProposClick(Form.get()); }).Shown);
  EXPECT_EQ(AProposForm(), First);
}

TEST_F(AboutBoxTest, HelpMenuItemOpensTheAboutBox) {
  MakeForm();
  QMenu* Help = Form->findChild<QMenu*>(QStringLiteral("MenuAide"));
  ASSERT_NE(Help, nullptr);
  QAction* Item = Form->findChild<QAction*>(QStringLiteral("MenuAproposGlimmerwork"));
  ASSERT_NE(Item, nullptr);
  EXPECT_TRUE(Help->actions().contains(Item));
  EXPECT_EQ(Item->text(), QStringLiteral("A propos de Glimmerwork"));
  const TAboutSeen Seen = RunAboutBox([Item] { Item->trigger(); });
  EXPECT_TRUE(Seen.Shown);
  EXPECT_TRUE(Seen.ClosedAfter);
  EXPECT_EQ(AProposForm()->Mode(), 1);
  // With a language pack's text the item takes it when the menu opens.
  LanguageLoaded = true;
  GetTrMnuAboutGlimmerwork = QStringLiteral("About Glimmerwork");
  emit Help->aboutToShow();
  EXPECT_EQ(Item->text(), QStringLiteral("About Glimmerwork"));
}

TEST_F(AboutBoxTest, CaptionsComeFromTheLanguageTextsOnlyWithAPack) {
  struct Case {
    bool Loaded;
    const char* Title;
    const char* Ok;
  } Cases[] = {
      {false, "A propos", "Ok"},
      {true, "About this editor", "Fine"},
  };
  for (const Case& C : Cases) {
    // The flag and texts must be set before Box is built, because its captions are read right
    // after construction. Both texts are filled even in the case without a pack, which shows that
    // the flag decides and not whether a text is empty.
    LanguageLoaded = C.Loaded;
    GetTrMnuAboutGlimmerwork = QStringLiteral("About this editor");
    GetTrBtnOk = QStringLiteral("Fine");
    TAProposForm Box;
    EXPECT_EQ(Box.windowTitle(), QString::fromUtf8(C.Title));
    EXPECT_EQ(Box.BOk->text(), QString::fromUtf8(C.Ok));
    EXPECT_EQ(Box.LblAuthor->text(), ProductLegalNotice);
    EXPECT_EQ(Box.LblSite->text(), ProductWebSite);
  }
}

TEST_F(AboutBoxTest, DateTakesTheFileDateFormatUpToItsFirstBlank) {
  // The expected dates are all 1 October 2021. "yyyy-MM-dd hh:mm" is cut at the blank to
  // "yyyy-MM-dd" and gives "2021-10-01"; a format without a blank is used whole.
  struct Case {
    const char* Format;
    const char* Date;
  } Cases[] = {
      {"yyyy-MM-dd hh:mm", "2021-10-01"},
      {"dd.MM.yyyy", "01.10.2021"},
      {"MM/dd/yy  HH:mm:ss", "10/01/21"},
  };
  for (const Case& C : Cases) {
    GetTrFmtFileDate = QString::fromUtf8(C.Format);
    TAProposForm Box;
    EXPECT_EQ(Box.LblDate->text(), QString::fromUtf8(C.Date) + QStringLiteral(" - Version %1 (64-bit)").arg(QLatin1String(ProgramVersion))) << C.Format;
  }
  // Without a format, the locale's short date.
  GetTrFmtFileDate.clear();
  TAProposForm Box;
  const QLocale Locale;
  EXPECT_EQ(TAProposForm::BuildDateText(), Locale.toString(QDate(2021, 10, 1), Locale.dateFormat(QLocale::ShortFormat)));
  // The format the loader makes from the locale gives the whole short date, even where the
  // locale's short date holds blanks ("d MMM yyyy" would otherwise read "1").
  const QLocale Spaced = QLocale::c();
  // The case proves nothing unless the short date holds a blank. This check stands before the
  // default locale is changed, so a failure here cannot leave the changed locale behind.
  ASSERT_TRUE(Spaced.dateFormat(QLocale::ShortFormat).contains(u' '));
  QLocale::setDefault(Spaced);
  GetTrFmtFileDate = Spaced.dateFormat(QLocale::ShortFormat) + u' ' + Spaced.timeFormat(QLocale::ShortFormat);
  EXPECT_EQ(TAProposForm::BuildDateText(), QStringLiteral("1 Oct 2021"));
  // The default locale belongs to the whole process, so it is put back for the tests that follow.
  QLocale::setDefault(Locale);
}

TEST_F(AboutBoxTest, SplashModeKeepsOnlyTheBannerAndTheCaptionLine) {
  TAProposForm Box;
  Box.SetMode(0);
  // The box is never shown in this test, so isVisible would be false for every widget; isHidden
  // tells whether a widget itself was hidden.
  for (QWidget* W : {static_cast<QWidget*>(Box.BOk), static_cast<QWidget*>(Box.Separator),
                     static_cast<QWidget*>(Box.LblSite), static_cast<QWidget*>(Box.LblAuthor),
                     static_cast<QWidget*>(Box.LblDate)})
    EXPECT_TRUE(W->isHidden()) << W->objectName().toStdString();
  EXPECT_FALSE(Box.Image->isHidden());
  EXPECT_TRUE(Box.windowFlags() & Qt::FramelessWindowHint);
  const QRect Caption = Box.LblCaption->geometry();
  // QRect::right() is the last column inside the rectangle, hence the + 1. The caption's left
  // offset serves as the margin at the right and at the bottom: an image ending at column 359 with
  // an offset of 10 would need a width of 370.
  EXPECT_EQ(Box.width(), Box.Image->geometry().right() + 1 + Caption.x());
  EXPECT_EQ(Box.height(), Caption.bottom() + 1 + Caption.x());
  // The splash box must end above the place of the hidden separator, or an empty area would remain
  // below the caption.
  EXPECT_LT(Box.height(), Box.Separator->y());

  // Going back to mode 1 must undo the hiding, the frameless flag and the reduced height.
  Box.SetMode(1);
  for (QWidget* W : {static_cast<QWidget*>(Box.BOk), static_cast<QWidget*>(Box.LblSite),
                     static_cast<QWidget*>(Box.LblDate)})
    EXPECT_FALSE(W->isHidden()) << W->objectName().toStdString();
  EXPECT_FALSE(Box.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_GT(Box.height(), Box.BOk->geometry().bottom());
}

TEST_F(AboutBoxTest, ActionIsShownAsAProgressCaption) {
  // The cases cover a first letter made upper case, outer blanks removed, the menu's "&" dropped,
  // and dots that are already there not doubled.
  struct Case {
    const char* Action;
    const char* Caption;
  } Cases[] = {
      {"chargement des modules", "Chargement des modules..."},
      {"  Gw11_EN.plg ", "Gw11_EN.plg..."},
      {"&Préférences...", "Préférences..."},
  };
  TAProposForm Box;
  Box.SetMode(0);
  for (const Case& C : Cases) {
    Box.SetAction(QString::fromUtf8(C.Action));
    EXPECT_EQ(Box.LblCaption->text(), QString::fromUtf8(C.Caption)) << C.Action;
  }
}

TEST_F(AboutBoxTest, BannerFrameStaysOnePixelWideAtAnySize) {
  const QColor Line = LineColor();
  // The sizes are 1, 1.5 and 2 times 350 x 118. A frame that was scaled along with the picture
  // would be two pixels wide at 700 x 236 and fail the inner check.
  for (const QSize Size : {QSize(350, 118), QSize(525, 177), QSize(700, 236)}) {
    const QImage Img = TAProposForm::DrawBanner(Size.width(), Size.height()).toImage();
    ASSERT_EQ(Img.size(), Size);
    const int W = Size.width(), H = Size.height();
    // The four corners and the middle of each side must have the line colour; the last column and
    // row are W - 1 and H - 1.
    for (const QPoint P : {QPoint(0, 0), QPoint(W - 1, 0), QPoint(0, H - 1), QPoint(W - 1, H - 1), QPoint(W / 2, 0),
                           QPoint(0, H / 2), QPoint(W - 1, H / 2), QPoint(W / 2, H - 1)})
      EXPECT_EQ(Img.pixelColor(P), Line) << P.x() << "," << P.y() << " at " << W;
    // Points one pixel further in must differ from the line colour, which limits the frame to one
    // pixel.
    for (const QPoint P : {QPoint(1, 1), QPoint(W - 2, H - 2), QPoint(1, H / 2), QPoint(W - 2, H / 2)})
      EXPECT_NE(Img.pixelColor(P), Line) << P.x() << "," << P.y() << " at " << W;
  }
}

TEST_F(AboutBoxTest, SplashShowsStartupStepsAndGoesAtTheFirstPaint) {
  // Must come before MakeForm, since the splash box shows the steps of the main window's creation.
  InstallSplashPart();
  MakeForm();
  ASSERT_NE(SplashForm, nullptr);
  EXPECT_TRUE(SplashForm->isVisible());
  EXPECT_EQ(SplashForm->Mode(), 0);
  // Alone on the screen, in its middle.
  const QPoint Middle = QGuiApplication::primaryScreen()->availableGeometry().center();
  // Whole-number centres can be off by a pixel when sizes are odd or even, so a total of two
  // pixels over both axes is allowed.
  EXPECT_LE((SplashForm->frameGeometry().center() - Middle).manhattanLength(), 2);
  // The last step of the main window's creation names the preferences.
  EXPECT_EQ(SplashForm->LblCaption->text(), FormatCaption(TMainServices::TitreMenu(Form->MenuParams), 1));
  EXPECT_TRUE(SplashForm->LblCaption->text().endsWith(QStringLiteral("...")));
  // SplashForm turning null shows only that the variable was cleared. The QPointer, taken while
  // the box still exists, turns null when the object itself is deleted.
  QPointer<TAProposForm> Splash = SplashForm;
  Form->show();
  // The box goes during event handling, so this keeps processing events until the variable is null
  // or the wait times out.
  QTRY_VERIFY(SplashForm == nullptr);
  EXPECT_TRUE(Splash.isNull());
}

TEST_F(AboutBoxTest, NoSplashWhenTheSettingsTurnItOff) {
  // The setting has to be in the file before the splash part is installed and the form is made, so
  // that the start can find it.
  WriteIni({"[Params]", "SplashScreen=0"});
  InstallSplashPart();
  MakeForm();
  EXPECT_EQ(SplashForm, nullptr);
}

}  // namespace

// File > Print, Save As and File > Properties on the real main window, built as the
// program builds it (the tools palette installed after the window): printing into a PDF
// file works with no printer set up and the page shows the picture, a print that cannot
// start is reported, the setup is the chosen printer's; Save As asks the options of the
// format and the file follows them; the properties speak the language pack and show the
// file's time with its seconds.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>

#include "ShellFixture.h"
#include "dialogs/files/Impr.h"
#include "dialogs/files/Prop.h"
#include "dialogs/files/SaveOp.h"
#include "extensions/LoadDLLTranslation.h"
#include "texts/TextStore.h"
#include "files/BmpOE2.h"
#include "shell/MainTools.h"
#include "shell/ShellParts.h"
#include "support/ExternalReader.h"

namespace {

using namespace gwtest;

// The colour of the printed picture, which nothing else on the page has.
const TColor PictureColour = RGB(30, 60, 200);

class PrintSavePropsTest : public ShellTest {
 protected:
  QObject Context;
  QString Pick;

  // The main window as the program makes it; the English pack loaded first when asked.
  void MakeMainWindow(bool English = false) {
    ResetLanguageState();
    ResetTextStore();
    if (English)
      FakeParts.FindTranslation = [] {
        LanguageLoaded = LoadTranslationLibrary(QStringLiteral(GW_LANGPACK_FILE));
        return LanguageLoaded;
      };
    MakeForm();
    InstallToolsPalette(Form.get());
    Form->resize(1200, 900);
    Form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    CatchMessageBoxes();
    FileDialogRunner = [this](QFileDialog& D) {
      if (Pick.isEmpty()) return false;
      D.selectFile(Pick);
      return true;
    };
  }
  void TearDown() override {
    ResetFileDialogRunner();
    if (ImprForm()) ImprForm()->hide();
    RemoveToolsPalette();
    ShellTest::TearDown();
    ResetLanguageState();
    ResetTextStore();
  }

  QAction* Item(const char* Name) const { return Form->findChild<QAction*>(QLatin1String(Name)); }

  // Acts on the top-level widget named Name once it shows (the command waits for it
  // meanwhile); false when it never showed.
  template <class T>
  void WhenShown(const QString& Name, std::function<void(T*)> Act, bool* Ran) {
    *Ran = false;
    QTimer::singleShot(0, &Context, [=, this] { Poll<T>(Name, Act, Ran, 300); });
  }
  template <class T>
  void Poll(const QString& Name, const std::function<void(T*)>& Act, bool* Ran, int Left) {
    for (QWidget* W : QApplication::topLevelWidgets())
      if (W->objectName() == Name && W->isVisible())
        if (auto* D = qobject_cast<T*>(W)) {
          *Ran = true;
          Act(D);
          return;
        }
    if (Left > 0) QTimer::singleShot(10, &Context, [=, this] { Poll<T>(Name, Act, Ran, Left - 1); });
  }

  // A W x H picture of PictureColour opened from a file of its own, active.
  TNewImgForm* OpenPicture(int W, int H) {
    auto B = SolidBitmap(W, H, PictureColour);
    return Form->NouvelleImage(B.get(), Dir.filePath(QStringLiteral("blue.png")), TImageSourceType::srcFile, 0);
  }

  // File > Print with the PDF file chosen and named Pdf in the dialog, then "Imprimer";
  // Before runs in the dialog first.
  bool PrintToPdf(const QString& Pdf, const std::function<void(TImprForm*)>& Before = nullptr) {
    bool Ran = false;
    WhenShown<TImprForm>(QStringLiteral("ImprForm"), [&](TImprForm* D) {
      D->CmbImprimante->setCurrentIndex(D->CmbImprimante->count() - 1);
      D->EdtFichier->clear();
      QTest::keyClicks(D->EdtFichier, Pdf);
      if (Before) Before(D);
      D->BImprimer->click();
    }, &Ran);
    QAction* Print = Item("MenuFichierImprimer");
    EXPECT_NE(Print, nullptr);
    if (Print) Print->trigger();
    return Ran;
  }

  // The first page of a PDF file at Dpi.
  QImage Rasterise(const QString& Pdf, int Dpi) {
    QProcess P;
    const QString Prefix = Dir.filePath(QStringLiteral("raster"));
    P.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(Dpi), QStringLiteral("-png"),
                                          QStringLiteral("-singlefile"), Pdf, Prefix});
    EXPECT_TRUE(P.waitForFinished(60000)) << "pdftoppm (poppler-utils, scripts/deps.sh) did not finish";
    EXPECT_EQ(P.exitCode(), 0) << P.readAllStandardError().toStdString();
    return QImage(Prefix + QStringLiteral(".png"));
  }
};

// The box of the page's pixels near PictureColour; empty when there is none.
QRect PictureBox(const QImage& Page) {
  QRect Box;
  for (int Y = 0; Y < Page.height(); ++Y)
    for (int X = 0; X < Page.width(); ++X) {
      const QRgb C = Page.pixel(X, Y);
      if (std::abs(qRed(C) - 30) < 24 && std::abs(qGreen(C) - 60) < 24 && std::abs(qBlue(C) - 200) < 24)
        Box = Box.united(QRect(X, Y, 1, 1));
    }
  return Box;
}

}  // namespace

TEST_F(PrintSavePropsTest, FilePrintWritesThePictureIntoAPdfFileWithOrWithoutPrinters) {
  MakeMainWindow();
  OpenPicture(300, 200);
  Form->MajMenus();
  ASSERT_NE(Item("MenuFichierImprimer"), nullptr);
  EXPECT_TRUE(Item("MenuFichierImprimer")->isEnabled()) << "printing into a file needs no printer";
  const QString Pdf = Dir.filePath(QStringLiteral("printed.pdf"));
  QStringList Offered;
  ASSERT_TRUE(PrintToPdf(Pdf, [&](TImprForm* D) {
    for (int I = 0; I < D->CmbImprimante->count(); ++I) Offered << D->CmbImprimante->itemText(I);
    EXPECT_TRUE(D->EdtFichier->isEnabled());
  }));
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'|').toStdString();
  // The system's printers, then the file.
  QStringList Want = QPrinterInfo::availablePrinterNames();
  Want << QStringLiteral("Imprimer dans un fichier (PDF)");
  EXPECT_EQ(Offered, Want);
  ASSERT_TRUE(QFileInfo(Pdf).isFile());
  // Nothing but the file is left in its folder.
  EXPECT_TRUE(QDir(Dir.path()).entryList({QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden).isEmpty());
  // A wide picture prints on a landscape page, centred, where the dialog placed it.
  const int Dpi = 50;
  const QImage Page = Rasterise(Pdf, Dpi);
  ASSERT_FALSE(Page.isNull());
  EXPECT_GT(Page.width(), Page.height());
  const QRect Box = PictureBox(Page);
  ASSERT_FALSE(Box.isEmpty()) << "the page does not show the picture";
  EXPECT_NEAR(double(Box.width()) / Box.height(), 1.5, 0.05);
  const TRect R = ImprForm()->PrintedRect();
  const double Scale = double(Dpi) / ImprForm()->Printer()->resolution();
  EXPECT_NEAR(Box.width(), (R.Right - R.Left) * Scale, 2);
  EXPECT_NEAR(Box.center().x(), Page.width() / 2.0, 3);
  EXPECT_NEAR(Box.center().y(), Page.height() / 2.0, 3);
}

TEST_F(PrintSavePropsTest, SetupIsTheChosenPrintersAndShapesThePrintedPage) {
  MakeMainWindow();
  OpenPicture(300, 200);
  const QString Pdf = Dir.filePath(QStringLiteral("a5.pdf"));
  QPrinter::OutputFormat SetupFormat = QPrinter::NativeFormat;
  QString SetupFile;
  ASSERT_TRUE(PrintToPdf(Pdf, [&](TImprForm* D) {
    D->PrinterSetupRunner = [&](QPrinter* P) {
      SetupFormat = P->outputFormat();
      SetupFile = P->outputFileName();
      P->setPageSize(QPageSize(QPageSize::A5));
      return true;
    };
    D->BConfigurer->click();
  }));
  EXPECT_EQ(SetupFormat, QPrinter::PdfFormat);
  EXPECT_EQ(SetupFile, Pdf);
  // A5 across (210 x 148 mm) at 50 dpi.
  const QImage Page = Rasterise(Pdf, 50);
  EXPECT_NEAR(Page.width(), 210 / 25.4 * 50, 2);
  EXPECT_NEAR(Page.height(), 148 / 25.4 * 50, 2);
  EXPECT_FALSE(PictureBox(Page).isEmpty());
}

TEST_F(PrintSavePropsTest, APrintThatCannotStartIsReportedInThePacksWordsAndLeavesNoFile) {
  MakeMainWindow(true);
  ASSERT_TRUE(LanguageLoaded);
  OpenPicture(120, 80);
  const QString Pdf = Dir.filePath(QStringLiteral("missing/folder/page.pdf"));
  QStringList Words;
  ASSERT_TRUE(PrintToPdf(Pdf, [&](TImprForm* D) {
    Words << D->LblImprimante->text() << D->CmbImprimante->itemText(D->PdfItem()) << D->LblFichier->text();
  }));
  EXPECT_EQ(Words.join(u'|').toStdString(), "Printer :|Print to file (PDF)|File name :");
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_EQ(Messages[0].toStdString(), QStringLiteral("Unable to start printing on \"%1\" !").arg(Pdf).toStdString());
  EXPECT_FALSE(QFileInfo::exists(Pdf));
  EXPECT_FALSE(AnnulerForm()->isVisible());
  // The next print into a folder that exists goes through.
  Messages.clear();
  const QString Good = Dir.filePath(QStringLiteral("good.pdf"));
  ASSERT_TRUE(PrintToPdf(Good));
  EXPECT_TRUE(Messages.isEmpty());
  EXPECT_TRUE(QFileInfo(Good).isFile());
}

TEST_F(PrintSavePropsTest, SaveAsAsksTheOptionsOfTheFormatAndTheFileFollowsThem) {
  struct {
    const char* Name;
    TSaveOpPage Page;
    std::function<void(TSaveOpForm*)> Act;  // null: cancelled
    std::function<void(const QString& File)> Check;
  } const Cases[] = {
      {"quality40.jpg", TSaveOpPage::spJpeg, [](TSaveOpForm* F) { F->TBN->setValue(40); },
       [](const QString& File) { EXPECT_NEAR(Identify(File, QStringLiteral("%Q")).toInt(), 40, 1); }},
      {"progressive.jpg", TSaveOpPage::spJpeg,
       [](TSaveOpForm* F) {
         F->TBN->setValue(95);
         F->RBProgressif->setChecked(true);
       },
       [](const QString& File) {
         EXPECT_NEAR(Identify(File, QStringLiteral("%Q")).toInt(), 95, 1);
         EXPECT_EQ(Identify(File, QStringLiteral("%[interlace]")), QStringLiteral("JPEG"));
       }},
      {"interlaced.png", TSaveOpPage::spPng, [](TSaveOpForm* F) { F->CBEntrelacer->setChecked(true); },
       [](const QString& File) { EXPECT_EQ(Identify(File, QStringLiteral("%[interlace]")), QStringLiteral("PNG")); }},
      {"layers.gwi", TSaveOpPage::spGwi, [](TSaveOpForm* F) { F->CBCompressGWI->setChecked(true); },
       [](const QString& File) { EXPECT_GT(QFileInfo(File).size(), 0); }},
      {"cancelled.jpg", TSaveOpPage::spJpeg, nullptr, nullptr},
  };
  // The box is titled with the format of its page.
  const std::pair<TSaveOpPage, const char*> Titles[] = {
      {TSaveOpPage::spJpeg, "JPEG"}, {TSaveOpPage::spPng, "PNG"}, {TSaveOpPage::spGwi, "GWI"}};
  MakeMainWindow();
  // The program's own save options, as no part replaces them.
  InstallShellPart<ISaveOptionsPart>(nullptr);
  auto Pic = TestPicture(64, 48, 3);
  Form->NouvelleImage(Pic.get(), Dir.filePath(QStringLiteral("photo.png")), TImageSourceType::srcFile, 0);
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Pick = Dir.filePath(QLatin1String(C.Name));
    bool Ran = false;
    TSaveOpPage Shown{};
    QString Title;
    auto Act = C.Act;
    WhenShown<TSaveOpForm>(QStringLiteral("SaveOpForm"), [&Shown, &Title, Act](TSaveOpForm* F) {
      Shown = F->Page();
      Title = F->windowTitle();
      if (Act) Act(F);
      (Act ? F->BOk : F->BAnnuler)->click();
    }, &Ran);
    Item("MenuFichierEnregistrerSous")->trigger();
    EXPECT_TRUE(Ran) << "Save As asked no options";
    EXPECT_EQ(Shown, C.Page);
    for (const auto& [Page, Name] : Titles)
      if (Page == C.Page) {
        EXPECT_EQ(Title, QString::fromLatin1(Name));
      }
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'|').toStdString();
    if (!C.Check) {
      EXPECT_FALSE(QFileInfo::exists(Pick)) << "a cancelled page cancels the save";
      continue;
    }
    ASSERT_TRUE(QFileInfo(Pick).isFile());
    C.Check(Pick);
  }
}

TEST_F(PrintSavePropsTest, PropertiesSpeakThePackAndShowTheFilesTimeToTheSecond) {
  MakeMainWindow(true);
  ASSERT_TRUE(LanguageLoaded);
  const QString File = Dir.filePath(QStringLiteral("props.png"));
  auto Pic = SolidBitmap(40, 30, PictureColour);
  ASSERT_TRUE(SaveBitmapFile(File, Pic.get()));
  Form->Ouvrir(File, true, true);
  ASSERT_TRUE(Form->UneImage());
  Item("MenuFichierInfos")->trigger();
  ASSERT_NE(PropForm(), nullptr);
  const QString Text = PropForm()->LblImage->text();
  // One line each, as the label shows them: the text's carriage returns break the lines,
  // and every line fits in the label.
  const QFontMetrics Metrics(PropForm()->LblImage->font());
  const QSize Shown = PropForm()->LblImage->sizeHint();
  const int LineHeight = Metrics.lineSpacing();
  PropForm()->hide();
  EXPECT_FALSE(Text.contains(u'\r')) << Text.toStdString();
  // Nine breaks between the lines and one after the last, and one more inside a folder
  // name longer than 50 characters.
  const int Breaks = 10 + (QFileInfo(File).absolutePath().size() > 50 ? 1 : 0);
  EXPECT_EQ(Text.count(u'\n'), Breaks) << Text.toStdString();
  EXPECT_GE(Shown.height(), (Breaks - 1) * LineHeight);
  EXPECT_LE(Shown.height(), PropForm()->LblImage->height());
  EXPECT_TRUE(Text.startsWith(QStringLiteral("Image name : props.png\n"))) << Text.toStdString();
  EXPECT_TRUE(Text.contains(QStringLiteral("\nColor count : 1\n"))) << Text.toStdString();
  EXPECT_TRUE(Text.contains(QStringLiteral("Total memory size with undo : "))) << Text.toStdString();
  // The file's time with its seconds: the long time format.
  const QDateTime When = QFileInfo(File).lastModified();
  const QString DateLine = Text.section(QStringLiteral("\nDate : "), 1).section(u'\n', 0, 0);
  EXPECT_TRUE(DateLine.contains(QLocale().toString(When.date(), QLocale::ShortFormat))) << DateLine.toStdString();
  EXPECT_TRUE(DateLine.contains(When.time().toString(QStringLiteral("HH:mm:ss")))) << DateLine.toStdString();

  // An image never saved says so, in the pack's words.
  auto Blank = SolidBitmap(10, 10, clWhite);
  Form->NouvelleImage(Blank.get(), QString(), TImageSourceType::srcNew, 0);
  Item("MenuFichierInfos")->trigger();
  const QString Unsaved = PropForm()->LblImage->text();
  PropForm()->hide();
  EXPECT_TRUE(Unsaved.contains(QStringLiteral("\nFolder : <No saved>\n"))) << Unsaved.toStdString();
}

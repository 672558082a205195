// Printing: the dialog's page geometry, its checks, and the page itself, printed to a
// PDF file and rasterised by pdftoppm, where the image must stand at the asked size and
// place within a pixel.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>

#include "controls/Spin2.h"
#include "dialogs/files/FilesFixture.h"
#include "dialogs/files/Impr.h"

using namespace filestest;

namespace {

// The rendering resolution of the checked pages.
constexpr int RasterDpi = 100;

// Edges are inclusive like those of QRect, so ExpectBoxNear can compare the two side by side
// without a correction of one pixel.
struct TBox {
  int Left = -1, Top = -1, Right = -1, Bottom = -1;  // inclusive; -1 when nothing
  // Testing Left alone is enough, because DarkBox sets the four edges together at the first dark
  // pixel it meets.
  bool Empty() const { return Left < 0; }
};

// The box of the pixels darker than Threshold (all channels) within R (the whole page
// when R is null).
TBox DarkBox(const QImage& Page, int Threshold, QRect R = {}) {
  // An image that failed to load has an empty rect, so the loops below don't run and the box stays
  // empty. ExpectBoxNear then reports it, which covers callers that pass on Rasterise's result
  // without a null check.
  if (R.isNull()) R = Page.rect();
  TBox B;
  for (int Y = R.top(); Y <= R.bottom(); ++Y)
    for (int X = R.left(); X <= R.right(); ++X) {
      const QRgb C = Page.pixel(X, Y);
      // One channel below the threshold is enough. The default test colour (200, 30, 30) counts as
      // dark at threshold 200 through its green and blue, though its red is not below 200.
      if (qRed(C) < Threshold || qGreen(C) < Threshold || qBlue(C) < Threshold) {
        if (B.Left < 0 || X < B.Left) B.Left = X;
        if (X > B.Right) B.Right = X;
        // Rows are scanned downwards, so the first hit fixes Top and the latest hit is the Bottom
        // so far. Columns need a real minimum and maximum, since a later row may reach further to
        // either side.
        if (B.Top < 0) B.Top = Y;
        B.Bottom = Y;
      }
    }
  return B;
}

// Runs the print dialog against a QPrinter that writes a PDF into the temporary folder, so the
// page can be measured without a device. A test calls PrepareFor, sets controls, then Send, and
// compares Rasterise's picture with PrintedRect converted by ToRaster.
class PrintTest : public FilesFixture {
 protected:
  std::unique_ptr<QPrinter> Printer;
  TImprForm* Form = nullptr;
  std::unique_ptr<TBitmap> Picture;
  // Must name the same file as the printer's output file name, because Rasterise reads this path.
  // Tests that print several pages change both together.
  QString Pdf;

  void SetUp() override {
    FilesFixture::SetUp();
    Pdf = Path(QStringLiteral("page.pdf"));
    Printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    Printer->setOutputFormat(QPrinter::PdfFormat);
    Printer->setOutputFileName(Pdf);
    Printer->setPageSize(QPageSize(QPageSize::A4));
    // With 10 mm on each side, A4 leaves 190 x 277 mm to print on, or 277 x 190 mm in landscape.
    // The page geometry expected by the tests follows from this.
    Printer->setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    CreateFormOnce(ImprForm());
    CreateFormOnce(AnnulerForm());
    Form = ImprForm();
    Form->SetPrinter(Printer.get());
  }
  void TearDown() override {
    // The fixture doesn't delete the form but does destroy Printer, so the form has to let go of
    // the pointer first.
    Form->SetPrinter(nullptr);
    Form->hide();
    FilesFixture::TearDown();
  }

  // Gives the form a one-colour picture of W x H pixels. Unit is 0 for centimetres and 1 for
  // inches. Picture is a member so that the bitmap behind the pointer is still alive when Send
  // draws the page later; the next call frees it and hands over a new one.
  void PrepareFor(int W, int H, double Dpi, int Unit, TColor Color = RGB(200, 30, 30)) {
    Picture = gwtest::SolidBitmap(W, H, Color);
    Form->Prepare(Picture.get(), QStringLiteral("Imprimer..."), QStringLiteral("/pictures/photo.png"), Dpi, Unit);
  }

  // Sends the page as the print command does once the dialog closed with OK.
  bool Send() {
    // The order matters: the click checks the fields and passes the settings to the printer, Init
    // ties the cancel box to this form, EnvoyerData draws, and VerifierImpression tells whether
    // the job went through. EXPECT is used because ASSERT can't return from a function with a
    // result.
    EXPECT_TRUE(Form->BImprimerClick());
    AnnulerForm()->Init(Form);
    Form->EnvoyerData();
    return AnnulerForm()->VerifierImpression();
  }

  // The first page of the PDF at RasterDpi.
  QImage Rasterise() {
    // With -singlefile pdftoppm adds no page number to the name, so the picture is found at
    // exactly the prefix plus .png. A later call overwrites it. If the tool fails, the
    // expectations report it and the returned image may be null.
    QProcess P;
    const QString Prefix = Path(QStringLiteral("page"));
    P.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(RasterDpi), QStringLiteral("-png"),
                                          QStringLiteral("-singlefile"), Pdf, Prefix});
    EXPECT_TRUE(P.waitForFinished(60000)) << "pdftoppm (poppler-utils, scripts/deps.sh) did not finish";
    EXPECT_EQ(P.exitCode(), 0) << P.readAllStandardError().toStdString();
    return QImage(Prefix + QStringLiteral(".png"));
  }

  // A rectangle of printer pixels as raster pixels on the whole sheet.
  QRect ToRaster(const TRect& R) const {
    // R counts from the corner of the printable area, while the raster shows the whole sheet, so
    // the paint rectangle's offset is added before scaling.
    const double F = double(RasterDpi) / Printer->resolution();
    const QRect Paint = Printer->pageLayout().paintRectPixels(Printer->resolution());
    // QRect takes inclusive corners, hence the -1 on the right and bottom. Example: 8 cm wide at 2
    // cm from a 1 cm margin runs from 3 to 11 cm, which at 100 dpi is 118.1 to 433.1, so pixels
    // 118 to 432.
    return QRect(QPoint(qRound((R.Left + Paint.left()) * F), qRound((R.Top + Paint.top()) * F)),
                 QPoint(qRound((R.Right + Paint.left()) * F) - 1, qRound((R.Bottom + Paint.top()) * F) - 1));
  }
};

// The ASSERT leaves this helper alone, not the calling test. It saves comparing the -1 edges of an
// empty box, which would add four misleading failures.
void ExpectBoxNear(const TBox& Got, const QRect& Want, int Tolerance) {
  ASSERT_FALSE(Got.Empty());
  EXPECT_NEAR(Got.Left, Want.left(), Tolerance);
  EXPECT_NEAR(Got.Top, Want.top(), Tolerance);
  EXPECT_NEAR(Got.Right, Want.right(), Tolerance);
  EXPECT_NEAR(Got.Bottom, Want.bottom(), Tolerance);
}

}  // namespace

// SBFacteur is the scale, in printer pixels per image pixel, at which the image just fills the
// page. FacteurZoom is the scale in use, and the scroll bar shows it as a percentage of the fit,
// 80 at first.
TEST_F(PrintTest, WideImagePrintsLandscapeCentredAtEightyPercentOfTheFit) {
  PrepareFor(3000, 2000, 300, 0);
  EXPECT_EQ(Printer->pageLayout().orientation(), QPageLayout::Landscape);
  EXPECT_GT(Form->LPage, Form->HPage);
  // The fit is limited by the width here (A4 landscape within its margins is narrower
  // than 3:2).
  const double Fit = std::min(double(Form->LPage) / 3000, double(Form->HPage) / 2000);
  // The printable 277 x 190 mm has a ratio of 1.46, below the image's 1.5. The width therefore
  // gives the smaller scale, and the width check below can use LPage directly.
  ASSERT_LT(double(Form->LPage) / 3000, double(Form->HPage) / 2000);
  EXPECT_NEAR(Form->SBFacteur, Fit, 1e-9);
  EXPECT_NEAR(Form->FacteurZoom, 0.8 * Fit, 1e-9);
  EXPECT_EQ(Form->ScrollBarZoom->value(), 80);
  const TRect R = Form->PrintedRect();
  EXPECT_NEAR(R.Right - R.Left, 0.8 * Form->LPage, 3);
  EXPECT_NEAR(R.Left + (R.Right - R.Left) / 2.0, Form->LPage / 2.0, 3);
  EXPECT_NEAR(R.Top + (R.Bottom - R.Top) / 2.0, Form->HPage / 2.0, 3);
  // The page prints there.
  ASSERT_TRUE(Send());
  const QImage Page = Rasterise();
  ASSERT_FALSE(Page.isNull());
  EXPECT_GT(Page.width(), Page.height());
  ExpectBoxNear(DarkBox(Page, 200), ToRaster(R), 2);
}

TEST_F(PrintTest, TypedSizeAndPositionInCentimetresAndInchesPrintThere) {
  struct {
    int Unit;
    double W, X, Y;
  } const Cases[] = {{0, 8.0, 2.0, 3.0}, {1, 3.0, 1.5, 0.5}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Unit);
    // Pdf is assigned in the same step as the printer's file name, so Rasterise reads the page of
    // this pass and not the one before.
    Printer->setOutputFileName(Pdf = Path(QStringLiteral("page%1.pdf").arg(C.Unit)));
    PrepareFor(400, 200, 96, C.Unit);
    // Centring is on after Prepare, and this click turns it off. The position fields count only
    // then, which is why their group must now be enabled.
    Form->CBCentrer->click();
    EXPECT_TRUE(Form->GBMarges->isEnabled());
    Form->SEL->SetValue(C.W);
    EXPECT_DOUBLE_EQ(Form->SEH->Value(), C.W / 2) << "the height follows the 2:1 width";
    Form->SEX->SetValue(C.X);
    Form->SEY->SetValue(C.Y);
    ASSERT_TRUE(Send());
    // Converts the chosen unit to printer pixels: an inch is the full resolution, a centimetre the
    // resolution divided by 2.54.
    const double PerUnit = Printer->resolution() / (C.Unit == 0 ? 2.54 : 1.0);
    const TRect R = Form->PrintedRect();
    EXPECT_NEAR(R.Left, C.X * PerUnit, 1.5);
    EXPECT_NEAR(R.Top, C.Y * PerUnit, 1.5);
    EXPECT_NEAR(R.Right - R.Left, C.W * PerUnit, 1.5);
    EXPECT_NEAR(R.Bottom - R.Top, C.W / 2 * PerUnit, 1.5);
    const QImage Page = Rasterise();
    ASSERT_FALSE(Page.isNull());
    ExpectBoxNear(DarkBox(Page, 200), ToRaster(R), 2);
  }
}

TEST_F(PrintTest, RealSizeUsesTheResolutionOrRefusesWhatDoesNotFit) {
  // 600 x 300 pixels at 150 dpi make 4 x 2 inches, the values expected in the size fields.
  PrepareFor(600, 300, 150, 1);
  Form->CBTailleReelle->click();
  EXPECT_TRUE(Messages.isEmpty());
  EXPECT_NEAR(Form->SEL->Value(), 4.0, 0.011);
  EXPECT_NEAR(Form->SEH->Value(), 2.0, 0.011);
  // In real size the resolution dictates the measures, so neither the size fields nor the
  // fit-to-page box may stay usable.
  EXPECT_FALSE(Form->GBTaille->isEnabled());
  EXPECT_FALSE(Form->CBAjuster->isEnabled());
  ASSERT_TRUE(Send());
  const TRect R = Form->PrintedRect();
  EXPECT_NEAR(R.Right - R.Left, 4.0 * Printer->resolution(), 2);
  ExpectBoxNear(DarkBox(Rasterise(), 200), ToRaster(R), 2);

  // 1000 pixels at 72 dpi are 35.28 cm: more than an A4 page.
  PrepareFor(1000, 1000, 72, 0);
  Form->CBTailleReelle->click();
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_TRUE(Messages[0].startsWith(QStringLiteral("La taille réelle est trop grande")));
  // The refusal also unticks and disables the box, so the dialog can't stay in a state that
  // doesn't fit the page.
  EXPECT_FALSE(Form->CBTailleReelle->isChecked());
  EXPECT_FALSE(Form->CBTailleReelle->isEnabled());
}

TEST_F(PrintTest, PositionBeyondTheFreeWidthIsRefusedExactlyTheFreeWidthIsAccepted) {
  PrepareFor(400, 400, 96, 0);
  Form->CBCentrer->click();
  Form->SEL->SetValue(10);
  ASSERT_TRUE(Form->SEL->Value() == 10);
  // The largest left margin is what the 10 cm wide image leaves of the page width, in the same
  // unit.
  const double Free = Form->LPageUnit - 10;
  Form->SEX->SetValue(Free + 0.02);
  Form->BOkMarges->click();
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_TRUE(Messages[0].startsWith(QStringLiteral("La marge de gauche doit être inférieure ou égale à")));
  Messages.clear();
  // Rounded down to hundredths so that the typed value can't exceed the free width: 9.004 would
  // become 9.00, not 9.01.
  Form->SEX->SetValue(std::floor(Free * 100) / 100);
  Form->BOkMarges->click();
  EXPECT_TRUE(Messages.isEmpty());
  // Empty fields block printing, except with the whole page.
  Form->SEY->clear();
  EXPECT_FALSE(Form->BImprimerClick());
  EXPECT_EQ(Messages.value(0), QStringLiteral("Renseignez tous les champs avant de continuer !"));
  Form->CBAjuster->click();
  Form->SEY->clear();
  EXPECT_TRUE(Form->BImprimerClick());
}

TEST_F(PrintTest, OutlineOnlyPrintsTheRectangleNotTheImage) {
  // A black picture makes the test strict: if the image were printed as well, the inside of the
  // rectangle would be dark.
  PrepareFor(300, 200, 96, 0, RGB(0, 0, 0));
  Form->CBContours->setChecked(true);
  ASSERT_TRUE(Send());
  const QImage Page = Rasterise();
  const QRect Want = ToRaster(Form->PrintedRect());
  // Threshold 220 instead of 200 also catches light grey, as a thin line may be blended with the
  // paper when rasterised.
  ExpectBoxNear(DarkBox(Page, 220), Want, 2);
  // Inside the outline the page stays white.
  EXPECT_TRUE(DarkBox(Page, 220, Want.adjusted(4, 4, -4, -4)).Empty());
}

TEST_F(PrintTest, CropMarksAddCentreMarksOnlyForLongImages) {
  struct {
    int W, H;
    bool Centre;
  } const Cases[] = {{900, 300, true}, {400, 300, false}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.W);
    Printer->setOutputFileName(Pdf = Path(QStringLiteral("marks%1.pdf").arg(C.W)));
    // The picture is white, so whatever is dark around it comes from the marks.
    PrepareFor(C.W, C.H, 96, 0, RGB(255, 255, 255));
    Form->CBTraits->setChecked(true);
    ASSERT_TRUE(Send());
    const QImage Page = Rasterise();
    const QRect Img = ToRaster(Form->PrintedRect());
    // The marks run from 0.8 cm to 0.1 cm outside the image. At 100 dpi that is 31 down to 4
    // pixels from the edge, so they don't touch the picture.
    const int Far = qRound(0.8 / 2.54 * RasterDpi), Near = qRound(0.1 / 2.54 * RasterDpi);
    // Corner marks: left of the top-left corner, on the top edge line.
    const TBox Corner = DarkBox(Page, 200, QRect(QPoint(Img.left() - Far - 3, Img.top() - 2), QPoint(Img.left() - 1, Img.top() + 2)));
    ASSERT_FALSE(Corner.Empty());
    EXPECT_NEAR(Corner.Left, Img.left() - Far, 2);
    EXPECT_NEAR(Corner.Right, Img.left() - Near, 2);
    // Above the top edge at the horizontal centre: a mark only for the 3:1 image.
    const int XC = Img.center().x();
    // The search strip is 7 pixels wide and stops one pixel above the image, so neither the corner
    // marks nor the picture can be taken for a centre mark.
    const TBox Centre = DarkBox(Page, 200, QRect(QPoint(XC - 3, Img.top() - Far - 3), QPoint(XC + 3, Img.top() - 1)));
    EXPECT_EQ(!Centre.Empty(), C.Centre);
  }
}

TEST_F(PrintTest, CopiesAndTitleReachThePrinterAndCancelAbortsTheDocument) {
  PrepareFor(200, 100, 96, 0);
  Form->SECopies->SetValue(3);
  EXPECT_TRUE(Form->BImprimerClick());
  EXPECT_EQ(Printer->copyCount(), 3);
  EXPECT_EQ(Printer->docName(), QStringLiteral("photo.png"));
  EXPECT_EQ(Form->windowTitle(), QStringLiteral("Imprimer - photo.png"));
  AnnulerForm()->Init(Form);
  Form->EnvoyerData();
  // EnvoyerData leaves the document open, which is what gives the cancel button something to
  // abort. After the click VerifierImpression has to report failure.
  EXPECT_TRUE(Form->Printing());
  AnnulerForm()->BAnnuler->click();
  EXPECT_FALSE(Form->Printing());
  EXPECT_FALSE(AnnulerForm()->VerifierImpression());
}

TEST_F(PrintTest, PrinterSetupResetsTheDefaultsForTheNewPage) {
  PrepareFor(1500, 2000, 96, 0);
  EXPECT_EQ(Printer->pageLayout().orientation(), QPageLayout::Portrait);
  Form->ScrollBarZoom->setValue(50);
  EXPECT_NEAR(Form->FacteurZoom, 0.5 * Form->SBFacteur, 1e-9);
  const int OldWidth = Form->LPage;
  // Stands in for the printer setup dialog: it changes the paper and returns true as an accepted
  // dialog would.
  Form->PrinterSetupRunner = [](QPrinter* P) {
    P->setPageSize(QPageSize(QPageSize::A5));
    return true;
  };
  Form->BConfigurerClick();
  EXPECT_LT(Form->LPage, OldWidth);
  // The zoom was moved to 50 above, so 80 shows that the setup brought the default back.
  EXPECT_EQ(Form->ScrollBarZoom->value(), 80);
  EXPECT_TRUE(Form->CBCentrer->isChecked());
  // A small image is printed at most 10 printer pixels per image pixel.
  PrepareFor(300, 400, 96, 0);
  EXPECT_DOUBLE_EQ(Form->FacteurZoom, 10.0);
  // The bar follows the capped scale: 10 as a percentage of the fit is 1000 / SBFacteur. With a
  // fit of 20 it would stand at 50.
  EXPECT_EQ(Form->ScrollBarZoom->value(), qRound(1000 / Form->SBFacteur));
}

// A new file format is one row of the table of formats (files/FileFormats.h): registered at
// run time, a toy format is offered by the real main window's open and save dialogs, saved
// through File > Save as, opened through File > Open (by its name, and by its signature
// under another format's name), and read and written by the batch dialog's run as an
// output kind of its list; its row gone, nothing knows it any more. A toy format whose
// row declares save options has its page in the save options dialog, its values stored
// under its controls' names, and its writer gets them (or the defaults, or the batch's
// quality).
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QCheckBox>
#include <QSlider>
#include <QTimer>
#include <cstring>
#include <map>
#include <stdexcept>

#include "ShellFixture.h"
#include "controls/RadioGroup.h"
#include "dialogs/files/SaveOp.h"
#include "dialogs/batch/Auto.h"
#include "extensions/GWAssoc.h"
#include "dialogs/files/ExportLayer.h"
#include "dialogs/geometry/GeomUtils.h"
#include "document/MyGraphic.h"
#include "texts/TextStore.h"
#include "files/BmpExtOE.h"
#include "files/BmpOE2.h"
#include "files/DocumentFiles.h"
#include "files/FileFormats.h"
#include "shell/BatchCommands.h"
#include "shell/LayerOptionsCommands.h"
#include "platform/IniFiles.h"
#include "shell/ShellParts.h"
#include "support/BitmapTest.h"

namespace {

using namespace gwtest;

// The toy format: "TOY1", the width and height (two bytes each, low byte first), then the
// blue, green and red bytes of every pixel, row after row from the top; then Tail.
void SaveToy(const QString& FileName, const TBitmap& Source, const QByteArray& Tail = {}) {
  TBitmap B;
  B.Assign(&Source);
  B.SetPixelFormat(TPixelFormat::pf24bit);
  QByteArray Data("TOY1");
  for (int V : {B.Width(), B.Height()}) Data.append(char(V & 0xFF)).append(char(V >> 8));
  for (int y = 0; y < B.Height(); ++y) Data.append(reinterpret_cast<const char*>(B.ScanLine(y)), qsizetype(B.Width()) * 3);
  Data.append(Tail);
  QSaveFile F(FileName);
  if (!F.open(QIODevice::WriteOnly) || F.write(Data) != Data.size() || !F.commit())
    throw std::runtime_error("the toy file cannot be written");
}

void LoadToy(const QString& FileName, TBitmap& B) {
  QFile F(FileName);
  if (!F.open(QIODevice::ReadOnly)) throw std::runtime_error("the toy file cannot be read");
  const QByteArray Data = F.readAll();
  if (Data.size() < 8 || !Data.startsWith("TOY1")) throw std::runtime_error("not a toy file");
  const auto* P = reinterpret_cast<const uint8_t*>(Data.constData());
  const int W = P[4] | P[5] << 8, H = P[6] | P[7] << 8;
  if (W == 0 || H == 0 || Data.size() - 8 != qsizetype(W) * H * 3) throw std::runtime_error("a damaged toy file");
  B.SetPixelFormat(TPixelFormat::pf24bit);
  B.SetSize(W, H);
  for (int y = 0; y < H; ++y) std::memcpy(B.ScanLine(y), P + 8 + qsizetype(y) * W * 3, size_t(W) * 3);
}

TFileFormat ToyFormat() {
  TFileFormat F;
  F.Name = QStringLiteral("TOY");
  F.Description = [] { return QStringLiteral("Jouet"); };
  F.Extensions = {QStringLiteral("toy")};
  F.Signatures = {QByteArray("TOY1")};
  F.Read = PlainReader(LoadToy);
  F.Write = PlainWriter([](const QString& FileName, const TBitmap& B) { SaveToy(FileName, B); });
  F.InOpenFilter = F.InAllImages = F.InSaveFilter = true;
  F.BatchPlace = 100;
  F.MimeTypes = {QStringLiteral("image/x-toy")};
  return F;
}

const QString ToyEntry = QStringLiteral("Jouet (*.toy)");

// The options the toy writer was handed before its last write, on the thread that writes
// (a batch worker's own): its quality and whether it packs.
thread_local int ToyQuality = -1, ToyPacked = -1;

QByteArray ToyTail(int Quality, int Packed) { return QByteArray(1, char(Quality)).append(char(Packed)); }

// The toy format with save options: a quality slider, which the batch's quality sets too,
// and a check box; the writer ends the file with their two values.
TFileFormat ToyFormatWithOptions() {
  TFileFormat F = ToyFormat();
  F.Write = PlainWriter([](const QString& FileName, const TBitmap& B) { SaveToy(FileName, B, ToyTail(ToyQuality, ToyPacked)); });
  TFormatSaveOptions& S = F.SaveOptions;
  S.Page = 6;
  S.Title = QStringLiteral("Jouet");
  S.PageName = QStringLiteral("TshToy");
  TSaveOption Quality;
  Quality.Name = QStringLiteral("TBToyQualite");
  Quality.Control = TSaveControl::Slider;
  Quality.Min = 1;
  Quality.Max = 100;
  Quality.Default = 42;
  Quality.Items = {QStringLiteral("Petit"), QStringLiteral("Grand")};
  TSaveOption Packed;
  Packed.Name = QStringLiteral("CBToyTasse");
  Packed.Caption = QStringLiteral("Tassé");
  Packed.Top = 84;
  S.Options = {Quality, Packed};
  S.Quality = Quality.Name;
  S.Apply = [](const TFileGraphic&, const TSaveOptionValues& V) {
    ToyQuality = V[QStringLiteral("TBToyQualite")];
    ToyPacked = V[QStringLiteral("CBToyTasse")];
  };
  return F;
}

// The last two bytes of a file (the toy writer's options), empty when it cannot be read.
QByteArray TailOf(const QString& FileName) {
  QFile F(FileName);
  return F.open(QIODevice::ReadOnly) ? F.readAll().right(2) : QByteArray();
}

class FileFormatRegistration : public DialogShellTest {
 protected:
  // The name filters of every file dialog shown, and the file to pick (empty: cancel).
  std::vector<QStringList> Filters;
  QString Pick;

  void SetUp() override {
    DialogShellTest::SetUp();
    ResetOptionsOE();
    ResetFileTypes();
    FileErrorMessage = [this](const QString& M) { Messages << M; };
    FileDialogRunner = [this](QFileDialog& D) {
      Filters.push_back(D.nameFilters());
      if (Pick.isEmpty()) return false;
      D.selectFile(Pick);
      return true;
    };
  }
  void TearDown() override {
    ResetFileErrorMessage();
    ResetFileDialogRunner();
    DialogShellTest::TearDown();
  }
  QString PathOf(const QString& Name) const { return QDir::cleanPath(Dir.filePath(Name)); }
  const TBitmap* Background() const { return Form->EnfantActif()->Image()->Layers()->GetItem(0)->Bitmap(); }
  void Choose(const QString& Name, QAction* Item) {
    Pick = Name;
    Item->trigger();
    Pick.clear();
  }
};

TEST_F(FileFormatRegistration, ANewFormatSavesAndOpensThroughTheFileMenu) {
  auto Pic = TestPicture(13, 9, 4);
  ASSERT_TRUE(SaveBitmapFile(PathOf("source.png"), Pic.get()));
  {
    const TFileFormatScope Toy = RegisterFileFormat(ToyFormat());
    EXPECT_EQ(OpenedImageMimeTypes().last(), QStringLiteral("image/x-toy")) << "the desktop offers the program";
    EXPECT_TRUE(DesktopEntryText(QStringLiteral("Glimmerwork")).contains(QStringLiteral(";image/x-toy;\n")));
    TMainForm* F = MakeForm();
    CatchMessageBoxes();
    Choose(PathOf("source.png"), F->MenuFichierOuvrir);
    ASSERT_EQ(F->Documents().size(), 1u);
    ASSERT_TRUE(Filters.back().contains(ToyEntry)) << "the open dialog offers it";
    EXPECT_TRUE(Filters.back().first().contains(QStringLiteral("*.toy"))) << "among all images";
    EXPECT_TRUE(PatternDialogFilter().contains(QStringLiteral("*.toy"))) << "the pattern dialog offers it";

    Choose(PathOf("copy.toy"), F->MenuFichierEnregistrerSous);
    EXPECT_TRUE(Filters.back().contains(ToyEntry)) << "the save dialog offers it";
    EXPECT_EQ(F->EnfantActif()->NomFichier(), PathOf("copy.toy"));
    QFile Written(PathOf("copy.toy"));
    ASSERT_TRUE(Written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(Written.read(4) == "TOY1") << "written by the format's own writer";
    Written.close();
    F->MenuFichierFermer->trigger();
    ASSERT_TRUE(F->Documents().empty()) << "saved: closing asks nothing";

    // Opened by its name, and by its signature under another format's name, which the
    // window points out.
    ASSERT_TRUE(QFile::copy(PathOf("copy.toy"), PathOf("disguised.png")));
    for (const char* Name : {"copy.toy", "disguised.png"}) {
      SCOPED_TRACE(Name);
      Choose(PathOf(QString::fromLatin1(Name)), F->MenuFichierOuvrir);
      ASSERT_EQ(F->Documents().size(), 1u);
      EXPECT_TRUE(SameBitmaps(*Pic, *Background()));
      F->MenuFichierFermer->trigger();
      EXPECT_EQ(Messages.size(), QLatin1String(Name) == QLatin1String("copy.toy") ? 0 : 1)
          << Messages.join(u'|').toStdString();
    }
  }
  // The row gone, the format is neither offered nor written, nor offered to the desktop.
  EXPECT_FALSE(GetSaveFilter().contains(QStringLiteral("toy")));
  EXPECT_FALSE(GetOpenFilter().contains(QStringLiteral("toy")));
  EXPECT_FALSE(PatternDialogFilter().contains(QStringLiteral("toy")));
  EXPECT_FALSE(OpenedImageMimeTypes().contains(QStringLiteral("image/x-toy")));
  OptionsOE.DisableErrorMsg = true;
  EXPECT_EQ(SaveByExtension(PathOf("again.toy"), Pic.get()), oeUnknownType);
}

TEST_F(FileFormatRegistration, TheBatchReadsANewFormatAndWritesItAsAnOutputKind) {
  const TFileFormatScope Toy = RegisterFileFormat(ToyFormat());
  const QString Source = PathOf("src"), Export = PathOf("out");
  QDir().mkpath(Source);
  QDir().mkpath(Export);
  std::vector<std::unique_ptr<TBitmap>> Pictures;
  for (int i = 0; i < 2; ++i) {
    Pictures.push_back(TestPicture(20 + i, 10, i + 1));
    ASSERT_TRUE(SaveBitmapFile(Source + QStringLiteral("/t%1.toy").arg(i), Pictures.back().get()));
  }
  InstallBatchPart();
  MakeShownForm();
  CatchMessageBoxes();
  Item("MenuAutomatisation")->trigger();
  TAutoForm* D = AutoForm();
  ASSERT_NE(D, nullptr);
  D->EdiDirSrc->setText(Source);
  const int Filter = D->CmbFilter->findText(QStringLiteral("Jouet"));
  ASSERT_GE(Filter, 0) << "the source formats offer it";
  D->CmbFilter->setCurrentIndex(Filter);
  EXPECT_EQ(D->RunFiles(), (QStringList{QStringLiteral("t0.toy"), QStringLiteral("t1.toy")}));
  D->EdiDossierExport->setText(Export);
  const int Output = D->CmbExportFormat->findText(ToyEntry);
  ASSERT_GE(Output, 0) << "an output kind of the list";
  D->CmbExportFormat->setCurrentIndex(Output);
  EXPECT_TRUE(D->CmbNbCouleurs->isHidden()) << "it keeps no reduced colours";
  EXPECT_TRUE(D->TrbCompress->isHidden()) << "it has no quality";
  ASSERT_TRUE(D->GoToPage(7));
  EXPECT_TRUE(D->MemRapport->toPlainText().contains(ToyEntry)) << "the summary names it";
  D->BtnAction->click();
  EXPECT_TRUE(D->MemRapport->toPlainText().endsWith(GetTrLblbatchSuccess)) << D->MemRapport->toPlainText().toStdString();
  for (int i = 0; i < 2; ++i) {
    const QString Name = Export + QStringLiteral("/t%1.toy").arg(i);
    QFile Written(Name);
    ASSERT_TRUE(Written.open(QIODevice::ReadOnly)) << Name.toStdString();
    EXPECT_TRUE(Written.read(4) == "TOY1");
    TBitmap B;
    QString Read = Name;
    ASSERT_TRUE(LoadBitmapFile(Read, &B, QString()));
    EXPECT_TRUE(SameBitmaps(*Pictures[size_t(i)], B));
  }
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'|').toStdString();
}

// A format's save options, declared by its row: File > Save as shows its page, titled as
// the row says, with the controls it declares; the values chosen reach the writer and are
// stored under the controls' names, and come back at the next save; with the
// default-options preference nothing is asked and the writer gets the row's defaults.
TEST_F(FileFormatRegistration, AFormatsSaveOptionsReachItsWriterAndAreStoredUnderTheirKeys) {
  const TFileFormatScope Toy = RegisterFileFormat(ToyFormatWithOptions());
  auto Pic = TestPicture(13, 9, 4);
  ASSERT_TRUE(SaveBitmapFile(PathOf("source.png"), Pic.get()));
  MainSettings.DialogParams = true;
  TMainForm* F = MakeForm();
  // The program's own save options, as no part replaces them.
  InstallShellPart<ISaveOptionsPart>(nullptr);
  CatchMessageBoxes();
  Choose(PathOf("source.png"), F->MenuFichierOuvrir);
  ASSERT_EQ(F->Documents().size(), 1u);
  struct {
    const char* Name;
    bool SaveDefault;
    int Quality, Packed;  // chosen on the page; -1: left as shown
    bool Asked;
    int ShownQuality;     // the slider's position when the page shows
    int WrittenQuality, WrittenPacked;
  } const Cases[] = {
      {"chosen.toy", false, 17, 1, true, 42, 17, 1},
      {"again.toy", false, -1, -1, true, 17, 17, 1},
      {"unpacked.toy", false, 88, 0, true, 17, 88, 0},
      {"default.toy", true, -1, -1, false, -1, 42, 0},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    MainSettings.SaveDefault = C.SaveDefault;
    bool Asked = false;
    int Shown = -1;
    QString Title;
    QObject Context;
    std::function<void(int)> Poll = [&](int Left) {
      for (QWidget* W : QApplication::topLevelWidgets())
        if (auto* D = qobject_cast<TSaveOpForm*>(W); D && D->isVisible()) {
          Asked = true;
          Title = D->windowTitle();
          auto* Slider = D->findChild<QSlider*>(QStringLiteral("TBToyQualite"));
          auto* Check = D->findChild<QCheckBox*>(QStringLiteral("CBToyTasse"));
          ASSERT_TRUE(Slider && Check);
          EXPECT_TRUE(Slider->isVisible() && Check->isVisible()) << "its page is shown";
          Shown = Slider->value();
          if (C.Quality >= 0) Slider->setValue(C.Quality);
          if (C.Packed >= 0) Check->setChecked(C.Packed != 0);
          D->BOk->click();
          return;
        }
      if (Left > 0) QTimer::singleShot(10, &Context, [&Poll, Left] { Poll(Left - 1); });
    };
    QTimer::singleShot(0, &Context, [&Poll] { Poll(300); });
    Choose(PathOf(QString::fromLatin1(C.Name)), F->MenuFichierEnregistrerSous);
    EXPECT_EQ(Asked, C.Asked);
    if (C.Asked) {
      EXPECT_EQ(Title, QStringLiteral("Jouet"));
      EXPECT_EQ(Shown, C.ShownQuality);
    }
    EXPECT_EQ(TailOf(PathOf(QString::fromLatin1(C.Name))), ToyTail(C.WrittenQuality, C.WrittenPacked));
  }
  MainSettings.SaveDefault = false;
  // Stored under the controls' names, in the save options dialog's section.
  const TIniFile Ini(DialogsIniFile);
  EXPECT_EQ(Ini.ReadString(QStringLiteral("SaveOpForm"), QStringLiteral("TBToyQualite"), QString()), QStringLiteral("88"));
  EXPECT_EQ(Ini.ReadString(QStringLiteral("SaveOpForm"), QStringLiteral("CBToyTasse"), QString()), QStringLiteral("0"));
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'|').toStdString();
}

// The batch writes a format with a quality with its quality slider's value, and the
// format's other options at their defaults.
TEST_F(FileFormatRegistration, TheBatchHandsItsQualityToANewFormatsWriter) {
  const TFileFormatScope Toy = RegisterFileFormat(ToyFormatWithOptions());
  const QString Source = PathOf("src"), Export = PathOf("out");
  QDir().mkpath(Source);
  QDir().mkpath(Export);
  ASSERT_TRUE(SaveBitmapFile(Source + QStringLiteral("/q.png"), TestPicture(8, 6, 2).get()));
  InstallBatchPart();
  MakeShownForm();
  CatchMessageBoxes();
  Item("MenuAutomatisation")->trigger();
  TAutoForm* D = AutoForm();
  ASSERT_NE(D, nullptr);
  D->EdiDirSrc->setText(Source);
  D->EdiDossierExport->setText(Export);
  const int Output = D->CmbExportFormat->findText(ToyEntry);
  ASSERT_GE(Output, 0);
  D->CmbExportFormat->setCurrentIndex(Output);
  EXPECT_FALSE(D->TrbCompress->isHidden()) << "its quality is offered";
  D->TrbCompress->setValue(63);
  ASSERT_TRUE(D->GoToPage(7));
  D->BtnAction->click();
  EXPECT_TRUE(D->MemRapport->toPlainText().endsWith(GetTrLblbatchSuccess)) << D->MemRapport->toPlainText().toStdString();
  EXPECT_EQ(TailOf(Export + QStringLiteral("/q.toy")), ToyTail(63, 0));
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'|').toStdString();
}

// A format with frames: its reader says the file holds several pictures, and File > Open
// reads them as layers through its row's ReadLayers, by content too (under a PNG name).
// A format whose row writes a layer joins Layer > Export's list after the built-in three
// while it is registered: the export proposes its extension and writes the layer with it.
TEST_F(FileFormatRegistration, ANewFormatWritesALayerFromLayerExport) {
  MakeForm();
  OpenImage(5, 4);
  // The item is offered for a layer with a transparency mask (an opaque one here).
  Form->CurrentLayer()->CheckCreateMask(false);
  Form->UpdateMenuStates();
  const QStringList BuiltIn = {QStringLiteral("PNG"), QStringLiteral("BMP"), QStringLiteral("GIF")};
  {
    TFileFormat Toy = ToyFormat();
    Toy.WriteLayer = [](const TBitmap* Bitmap, const TBitmap*, const QString& FileName) { SaveToy(FileName, *Bitmap); };
    Toy.LayerExportPlace = 100;
    const TFileFormatScope Scope = RegisterFileFormat(std::move(Toy));
    Form->MenuItem("MenuCalqueExporter")->trigger();
    TExportLayerForm* D = LayerExportDialog();
    ASSERT_NE(D, nullptr);
    ASSERT_EQ(D->RGFormat->Items(), BuiltIn + QStringList{QStringLiteral("TOY")});
    D->RGFormat->SetItemIndex(3);
    QString Proposed;
    FileDialogRunner = [&](QFileDialog& F) {
      Proposed = F.selectedFiles().value(0);
      F.selectFile(PathOf(QStringLiteral("layer.toy")));
      return true;
    };
    D->BOkClick();
    EXPECT_TRUE(Proposed.endsWith(QStringLiteral(".toy"))) << Proposed.toStdString();
    TBitmap Read;
    LoadToy(PathOf(QStringLiteral("layer.toy")), Read);
    EXPECT_EQ(Read.Width(), 5);
    EXPECT_EQ(Read.Height(), 4);
    EXPECT_TRUE(SameBitmaps(*Background(), Read));
  }
  // Gone with its row: the list is the built-in one again at the next opening.
  Form->MenuItem("MenuCalqueExporter")->trigger();
  EXPECT_EQ(LayerExportDialog()->RGFormat->Items(), BuiltIn);
  LayerExportDialog()->BAnnuler->click();
}

TEST_F(FileFormatRegistration, AFormatWithFramesOpensThemAsLayers) {
  auto Pic = TestPicture(13, 9, 4);
  TFileFormat Toy = ToyFormat();
  Toy.Capabilities = fcFrames;
  Toy.Read = [Plain = Toy.Read](const QString& FileName, TBitmap* Bitmap, TFormatRead& Read) {
    const int Result = Plain(FileName, Bitmap, Read);
    Read.O.XFrames = true;
    return Result;
  };
  // The whole document: the first picture as the background, then two frames.
  Toy.ReadLayers = [](const QString& FileName, TMyImageLayered* Image) {
    TBitmap First;
    LoadToy(FileName, First);
    Image->AddBackground(&First, nullptr, QStringLiteral("#0"));
    for (int i = 1; i <= 2; ++i)
      Image->AddLayer(TestPicture(5, 4, uint32_t(i)).get(), nullptr, TPoint(i, i), 100, QStringLiteral("#%1").arg(i));
  };
  const TFileFormatScope Scope = RegisterFileFormat(std::move(Toy));
  ASSERT_TRUE(SaveBitmapFile(PathOf("frames.toy"), Pic.get()));
  ASSERT_TRUE(QFile::copy(PathOf("frames.toy"), PathOf("frames.png")));
  TMainForm* F = MakeForm();
  CatchMessageBoxes();
  for (const char* Name : {"frames.toy", "frames.png"}) {
    SCOPED_TRACE(Name);
    Choose(PathOf(QString::fromLatin1(Name)), F->MenuFichierOuvrir);
    ASSERT_EQ(F->Documents().size(), 1u);
    TMyImageLayered* Img = F->EnfantActif()->Image();
    ASSERT_EQ(Img->Layers()->Count(), 3) << "the first picture and two frames";
    EXPECT_TRUE(SameBitmaps(*Pic, *Background()));
    EXPECT_TRUE(SameBitmaps(*TestPicture(5, 4, 2), *Img->Layers()->GetItem(2)->Bitmap()));
    F->MenuFichierFermer->trigger();
    ASSERT_TRUE(F->Documents().empty());
  }
}

// The flat picture a document is saved as comes from the capabilities of the format's row:
// a run-time format with a built-in one's capabilities gets the very picture that one gets.
TEST(FileFormatFlattening, ARunTimeFormatIsFlattenedByItsCapabilities) {
  struct TDoc {
    const char* Name;
    int Colors;
    bool Keyed;
    bool Masked;
    bool TwoLayers;
  };
  const TDoc Docs[] = {
      {"16 colours", 16, false, false, false},  {"true colour", 16777216, false, false, false},
      {"transparent colour", 16777216, true, false, false}, {"alpha mask", 16777216, false, true, false},
      {"two layers", 16777216, false, false, true},  {"two layers, 16 colours", 16, false, false, true},
  };
  auto Flat = [](const TDoc& D, const QString& FileName) {
    TMyImageLayered Img;
    auto Bkg = TestPicture(24, 16, 5);
    if (D.Keyed) {
      Bkg->SetTransparentColor(PixelAt(*Bkg, 0, 0));
      Bkg->Transparent = true;
    }
    auto Mask = MakeBitmap(24, 16, [](int X, int) { return TColor(X < 8 ? 0xFFFFFF : 0); });
    Img.AddBackground(Bkg.get(), D.Masked ? Mask.get() : nullptr, QStringLiteral("#0"));
    if (D.TwoLayers) Img.AddLayer(TestPicture(8, 6, 7).get(), nullptr, TPoint(3, 2), 60, QStringLiteral("#1"));
    Img.SetColorCount(D.Colors);
    auto Out = std::make_unique<TBitmap>();
    Out->Assign(Img.Layers()->GetItem(0)->Bitmap());
    PrepareFlatBitmap(&Img, D.Colors, FileName, Out.get());
    return Out;
  };
  // What each built-in format makes of the documents, to tell them apart below.
  std::map<QString, std::vector<uint64_t>> Digests;
  for (const char* Builtin : {"PNG", "GIF", "BMP", "JPEG", "TGA", "TIFF"}) {
    SCOPED_TRACE(Builtin);
    const TFileFormat* Model = FindFileFormat(QLatin1String(Builtin));
    ASSERT_NE(Model, nullptr);
    TFileFormat Toy;
    Toy.Name = QStringLiteral("FLATTOY");
    Toy.Extensions = {QStringLiteral("flattoy")};
    Toy.Capabilities = Model->Capabilities;
    const TFileFormatScope Scope = RegisterFileFormat(std::move(Toy));
    for (const TDoc& D : Docs) {
      SCOPED_TRACE(D.Name);
      const auto Expected = Flat(D, QStringLiteral("x.") + Model->Extensions.first());
      const auto Actual = Flat(D, QStringLiteral("x.flattoy"));
      EXPECT_TRUE(SameBitmaps(*Expected, *Actual));
      EXPECT_EQ(Expected->PixelFormat(), Actual->PixelFormat());
      EXPECT_EQ(Expected->Transparent, Actual->Transparent);
      Digests[QLatin1String(Builtin)].push_back(BitmapDigest(*Actual) ^ uint64_t(Actual->Transparent));
    }
  }
  // The capabilities make a difference: the colours reduced (PNG, BMP, TIFF to the count,
  // TGA to 256) or not (GIF, JPEG), the alpha kept (PNG) or not, the transparent colour kept
  // (GIF) or dropped (BMP).
  for (auto [A, B] : {std::pair{"PNG", "GIF"}, {"PNG", "BMP"}, {"GIF", "JPEG"}, {"BMP", "JPEG"}, {"TGA", "TIFF"}})
    EXPECT_NE(Digests[QLatin1String(A)], Digests[QLatin1String(B)]) << A << " " << B;
}

}  // namespace

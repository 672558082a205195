/*
 * Exercises the central load and save functions, which choose a reader or writer from the file
 * extension. The Dispatch fixture records every file event and error message, and can refuse an
 * event by its code. Much of what passes between caller and codec travels through the global
 * OptionsOE record: resolution, comment, metadata and the error switch go in before a save, and
 * the properties of the picture come out after a load. Tests therefore set or reset that record
 * before each step they measure. File dialogs are replaced by FileDialogRunner, so no window waits
 * for a user.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

#include "AlphaPicture.h"
#include "controls/MainServices.h"
#include "document/MyGraphic.h"
#include "files/BmpOE2.h"
#include "files/FreeImageLib.h"
#include "files/FreeMetadata.h"
#include "platform/BmpCodec.h"
#include "platform/GifImage.h"
#include "support/BitmapTest.h"
#include "support/DecodeHelper.h"
#include "support/ExternalReader.h"

using namespace gwtest;

namespace {

// Nil notes that the event carried no graphic, as is expected when a load fails for an unknown
// type.
struct THookCall {
  uint8_t Code;
  bool Nil;
};

// Each test runs without FreeImage, with a fresh record, a recording hook and the
// failure messages captured instead of shown.
class Dispatch : public ::testing::Test {
 protected:
  QTemporaryDir Dir;
  QStringList Messages;
  std::vector<THookCall> Calls;
  // Accept answer per hook code (true when absent).
  std::map<uint8_t, bool> Answer;
  // Keeps the registration so that TearDown can take the hook off again.
  TFileListenerScope Listener;

  void SetUp() override {
    // The library goes first and the type list is reset after it, so each test starts from the
    // built-in formats.
    UnloadFreeImageLibrary();
    ResetFileTypes();
    ResetOptionsOE();
    ResetMainSettings();
    FileErrorMessage = [this](const QString& M) { Messages << M; };
    Listener = AddFileListener([this](const TFileEvent& E, bool& Accept) {
      // The call is recorded before the answer is looked up, so a refused event still appears in
      // Calls. Accept is left as it came when the code has no entry in Answer.
      Calls.push_back({E.Code, E.Graphic.IsNil()});
      if (auto It = Answer.find(E.Code); It != Answer.end()) Accept = It->second;
    });
  }
  // The hooks hold references to this fixture or to locals of a finished test, so they must be
  // gone before the next test starts.
  void TearDown() override {
    Listener.Remove();
    ResetFileErrorMessage();
    ResetFileDialogRunner();
    UnloadFreeImageLibrary();
    ResetFileTypes();
    ResetOptionsOE();
    ResetMainSettings();
  }
  QString Path(const QString& Name) const { return Dir.filePath(Name); }
  std::vector<uint8_t> Codes() const {
    std::vector<uint8_t> C;
    for (const auto& K : Calls) C.push_back(K.Code);
    return C;
  }
  bool BindFreeImage() {
    if (!LoadFreeImageLibrary(FreeImageSystemName)) return false;
    gwtest::InstallDecodeHelper();
    ResetFileTypes();
    return true;
  }
  // ASSERT_TRUE needs a function returning void and leaves only this helper; the calling test
  // carries on after a failure.
  static void WriteBytes(const QString& F, const QByteArray& D) {
    QFile File(F);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(D);
  }
  // A file that cannot be opened gives an empty array, the same as an empty file.
  static QByteArray ReadBytes(const QString& F) {
    QFile File(F);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
  }
};

std::unique_ptr<TBitmap> AlphaPicture(int W, int H) {
  // For the 5 x 4 picture used here the ramp peaks at (4 + 3) * 25 = 175, so it never wraps in a
  // byte.
  return filestest::AlphaRampPicture(W, H, [](int x, int y) { return (x + y) * 25; });
}

// Returns the largest gap in a single colour channel and ignores alpha. It walks the size of A, so
// B must be at least as large; the caller asserts equal sizes first.
int MaxChannelDifference(const TBitmap& A, const TBitmap& B) {
  int Max = 0;
  for (int y = 0; y < A.Height(); ++y)
    for (int x = 0; x < A.Width(); ++x) {
      const TColor P = PixelAt(A, x, y), Q = PixelAt(B, x, y);
      for (int s : {0, 8, 16}) Max = std::max(Max, std::abs(int((P >> s) & 255) - int((Q >> s) & 255)));
    }
  return Max;
}

}  // namespace

// Every built-in format saved and read back through the dispatch.
TEST_F(Dispatch, BuiltInRoundTrips) {
  const auto Picture = TestPicture(23, 17);
  const auto FewColours = BitmapFromPattern({"..##..rr", ".#..#.rr", "bb##bb.."}, {{'r', clRed}, {'b', clBlue}});
  // JPEG loses detail, hence a tolerance of 40 per channel, while the other formats must match
  // exactly. The upper-case a.JPG also checks that the extension is matched without regard to
  // case.
  const struct {
    const char* Name;
    const TBitmap* Source;
    int Tolerance;
    int Bits;
  } Cases[] = {
      {"a.bmp", Picture.get(), 0, 24}, {"a.png", Picture.get(), 0, 24}, {"a.JPG", Picture.get(), 40, 24},
      {"a.gif", FewColours.get(), 0, 3},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto Source = Copy(*C.Source);
    // Set again for each case, because the load at the end of the previous one overwrites the
    // record.
    OptionsOE.XDpi = 150;
    ASSERT_TRUE(SaveBitmapFile(Path(C.Name), Source.get()));
    // LoadImageFile takes the name by reference, since it writes the chosen path there when it has
    // to ask, so a temporary will not do.
    QString Name = Path(C.Name);
    TBitmap Loaded;
    ASSERT_EQ(LoadImageFile(Name, &Loaded, QString()), oeDone);
    ASSERT_EQ(Loaded.Width(), C.Source->Width());
    ASSERT_EQ(Loaded.Height(), C.Source->Height());
    EXPECT_LE(MaxChannelDifference(*C.Source, Loaded), C.Tolerance);
    EXPECT_EQ(OptionsOE.GraphicWidth, C.Source->Width());
    EXPECT_EQ(OptionsOE.XBitsPerPixel, C.Bits);
    // GIF keeps no resolution: the record says 96.
    EXPECT_NEAR(OptionsOE.XDpi, QString(C.Name).endsWith("gif") ? 96 : 150, 0.1);
  }
  EXPECT_TRUE(Messages.isEmpty());
}

TEST_F(Dispatch, PngKeepsAlphaResolutionAndComment) {
  auto Source = AlphaPicture(5, 4);
  OptionsOE.XDpi = 300;
  OptionsOE.XComment = QString::fromUtf8("Été à Paris");
  ASSERT_TRUE(SaveBitmapFile(Path("a.png"), Source.get()));
  // Wiping the record proves that the resolution and comment checked below come from the file and
  // are not left over from the save.
  ResetOptionsOE();
  TBitmap Loaded;
  QString Name = Path("a.png");
  ASSERT_TRUE(LoadBitmapFile(Name, &Loaded, QString()));
  ASSERT_EQ(Loaded.PixelFormat(), TPixelFormat::pf32bit);
  for (int y = 0; y < 4; ++y)
    EXPECT_EQ(std::memcmp(Loaded.ScanLine(y), Source->ScanLine(y), 5 * 4), 0) << y;
  EXPECT_NEAR(OptionsOE.XDpi, 300, 0.1);
  EXPECT_EQ(OptionsOE.XComment, QString::fromUtf8("Été à Paris"));
  EXPECT_EQ(OptionsOE.XBitsPerPixel, 32);
  // 2 to the power 24: the colour count leaves out the 8 alpha bits of the 32.
  EXPECT_EQ(LastFileColorCount(), 16777216);
}

TEST_F(Dispatch, LowResolutionsLoadAs96) {
  auto B = TestPicture(4, 4);
  for (const char* N : {"low.bmp", "low.png"}) {
    // Set inside the loop because the load raises it to 96, and the second file would otherwise be
    // saved with that value.
    OptionsOE.XDpi = 72;
    ASSERT_TRUE(SaveBitmapFile(Path(N), B.get()));
    TBitmap L;
    QString Name = Path(N);
    ASSERT_EQ(LoadImageFile(Name, &L, QString()), oeDone);
    EXPECT_EQ(OptionsOE.XDpi, 96) << N;
  }
  SaveBmpToFile(Path("plain.bmp"), *B);  // no resolution at all
  TBitmap L;
  QString Name = Path("plain.bmp");
  ASSERT_EQ(LoadImageFile(Name, &L, QString()), oeDone);
  EXPECT_EQ(OptionsOE.XDpi, 96);
}

TEST_F(Dispatch, LayeredDocumentThroughTheDispatch) {
  TMyImageLayered Doc;
  auto Back = TestPicture(12, 9);
  Doc.AddBackground(Back.get(), nullptr, "Fond");
  Doc.AddLayer(4, 3, clRed, TPoint{2, 2}, 100, "Calque");
  Doc.ResolutionX = Doc.ResolutionY = 200;
  Doc.Comment = "Layered";
  // The layers must be merged before saving, as the merged bitmap is passed along with the
  // document and compared with the reloaded picture at the end.
  Doc.MergeLayersForPreview(false);
  QString Name = Path("doc.gwi");
  ASSERT_TRUE(SaveImageFile(Name, Doc.Bitmap(), &Doc, QString()));
  EXPECT_EQ(Codes(), (std::vector<uint8_t>{feBeforeSave, feAfterSave}));

  TMyImageLayered Opened;
  ASSERT_TRUE(LoadDocumentFile(Name, &Opened));
  EXPECT_EQ(OptionsOE.GraphicWidth, 12);
  EXPECT_EQ(OptionsOE.GraphicHeight, 9);
  EXPECT_EQ(OptionsOE.XBitsPerPixel, 24);
  EXPECT_NEAR(OptionsOE.XDpi, 200, 0.1);
  EXPECT_EQ(OptionsOE.XComment, "Layered");
  // Loading a document fills its layers but not its merged bitmap. The resolution and comment wait
  // in OptionsOE until ApplyLoadInfo moves them into the document.
  EXPECT_TRUE(Opened.Bitmap()->Empty());
  ApplyLoadInfo(&Opened);
  EXPECT_EQ(Opened.Comment, "Layered");
  EXPECT_EQ(Opened.ResolutionX, 200);
  // Applying the information uses up the comment, so it cannot leak into the next file.
  EXPECT_TRUE(OptionsOE.XComment.isEmpty());

  // Loading the same file into a plain bitmap must give the merged picture.
  TBitmap First;
  ASSERT_TRUE(LoadBitmapFile(Name, &First, QString()));
  EXPECT_TRUE(SameBitmaps(*Doc.Bitmap(), First));
}

TEST_F(Dispatch, UnknownExtensionsGiveMinusTwoWithAMessage) {
  auto B = TestPicture(3, 3);
  // Only a.tif exists on disk. The other two names get the same answer, so the extension decides
  // before the file is opened.
  WriteBytes(Path("a.tif"), "II*\0garbage");
  for (const char* N : {"a.tif", "a.xyz", "noext"}) {
    Calls.clear();
    Messages.clear();
    QString Name = Path(N);
    TBitmap L;
    EXPECT_EQ(LoadImageFile(Name, &L, QString()), oeUnknownType) << N;
    EXPECT_EQ(SaveByExtension(Path(N), B.get()), oeUnknownType) << N;
    EXPECT_FALSE(SaveBitmapFile(Path(N), B.get())) << N;
    // Three calls but two messages: SaveByExtension only returns its code, while LoadImageFile and
    // SaveBitmapFile also report the failure.
    ASSERT_EQ(Messages.size(), 2) << N;
    EXPECT_TRUE(Messages[0].startsWith("Impossible d'ouvrir l'image dans le fichier \"" + Path(N)));
    EXPECT_TRUE(Messages[1].startsWith("Impossible d'enregistrer l'image"));
    EXPECT_EQ(Codes(), (std::vector<uint8_t>{feError, feError})) << N;
    // The first event comes from the load, which has no picture to hand over.
    EXPECT_TRUE(Calls[0].Nil);
  }
  EXPECT_FALSE(QFile::exists(Path("a.xyz")));
}

// Damaged files fail with -1 and a message, never a crash, and leave the bitmap alone.
TEST_F(Dispatch, HostileFilesFailCleanly) {
  auto Good = TestPicture(16, 16);
  SaveBmpToFile(Path("good.bmp"), *Good);
  ASSERT_TRUE(SaveBitmapFile(Path("good.png"), Good.get()));
  ASSERT_TRUE(SaveBitmapFile(Path("good.gif"), BitmapFromPattern({".#", "#."}).get()));
  ASSERT_TRUE(SaveBitmapFile(Path("good.jpg"), Good.get()));
  QByteArray HugeBmp = ReadBytes(Path("good.bmp"));
  for (int i : {18, 19, 20, 21, 22, 23, 24, 25}) HugeBmp[i] = '\x7f';  // absurd width and height
  // A complete 17-character signature followed by junk, so the file passes for the layered format
  // by its first bytes and must fail further in.
  QByteArray Gwi("GLIMMERWORK IMAGE", 17);
  Gwi.append(QByteArray(40, '\xff'));
  // Lengths are given where the bytes contain zeros, since a plain C string would end at the first
  // one. The icon case announces 65535 entries and holds none.
  const struct {
    const char* Name;
    QByteArray Bytes;
  } Cases[] = {
      {"trunc.bmp", ReadBytes(Path("good.bmp")).left(70)},
      {"huge.bmp", HugeBmp},
      {"trunc.png", ReadBytes(Path("good.png")).left(60)},
      {"trunc.gif", ReadBytes(Path("good.gif")).left(20)},
      {"trunc.jpg", ReadBytes(Path("good.jpg")).left(200)},
      {"empty.png", QByteArray()},
      {"text.gif", QByteArray("not a picture at all")},
      {"bad.gwi", Gwi},
      {"bad.gws", QByteArray(10, '\0')},
      {"bad.ico", QByteArray("\0\0\1\0\xff\xff", 6)},
      {"bad.wmf", QByteArray(40, 'w')},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    WriteBytes(Path(C.Name), C.Bytes);
    Messages.clear();
    // A target with content, because an empty one could not show whether a failed load had touched
    // it.
    auto Target = TestPicture(2, 2);
    const uint64_t Before = BitmapDigest(*Target);
    QString Name = Path(C.Name);
    EXPECT_EQ(LoadImageFile(Name, Target.get(), QString()), oeFailed);
    EXPECT_EQ(Messages.size(), 1);
    EXPECT_EQ(BitmapDigest(*Target), Before);
  }
  QString Missing = Path("missing.png");
  TBitmap L;
  EXPECT_EQ(LoadImageFile(Missing, &L, QString()), oeFailed);
  // A null destination must give the ordinary failure code too.
  EXPECT_EQ(LoadImageFile(Missing, nullptr, QString()), oeFailed);
  // The folder does not exist, so the writer cannot create the file.
  EXPECT_FALSE(SaveBitmapFile(Path("none/a.png"), Good.get()));
  // L is still empty after the failed loads above, and an empty bitmap must not be saved.
  EXPECT_FALSE(SaveBitmapFile(Path("empty.bmp"), &L));
}

TEST_F(Dispatch, HookRefusals) {
  auto B = TestPicture(6, 5);
  // Both files are written before a refusal is set up, as the later answers are meant for the
  // loads alone.
  ASSERT_TRUE(SaveBitmapFile(Path("a.png"), B.get()));
  ASSERT_TRUE(SaveBitmapFile(Path("a.bmp"), B.get()));
  for (uint8_t Code : {feBeforeLoad, feAfterLoad}) {
    for (const char* N : {"a.png", "a.bmp"}) {
      SCOPED_TRACE(std::string(N) + " code " + std::to_string(Code));
      Answer = {{Code, false}};
      Calls.clear();
      TBitmap L;
      QString Name = Path(N);
      EXPECT_EQ(LoadImageFile(Name, &L, QString()), oeRefused);
      // A refusal is the listener's decision and not an error, so nothing is reported.
      EXPECT_TRUE(Messages.isEmpty());
      // The refused event must be the last one: no error or later event may follow it.
      EXPECT_EQ(Calls.back().Code, Code);
      // The BMP reader reads straight into the destination before the second call.
      EXPECT_EQ(L.Empty(), Code == feBeforeLoad || QString(N).endsWith("png"));
    }
  }
  Answer = {{feBeforeSave, false}};
  for (const char* N : {"b.png", "b.bmp", "b.gif", "b.jpg"}) {
    EXPECT_FALSE(SaveBitmapFile(Path(N), B.get())) << N;
    // The listener is asked before the file is created, so a refusal leaves no empty file behind.
    EXPECT_FALSE(QFile::exists(Path(N))) << N;
  }
  TMyImageLayered Doc;
  Doc.AddBackground(B.get(), nullptr, "Fond");
  QString Gwi = Path("b.gwi");
  EXPECT_FALSE(SaveImageFile(Gwi, B.get(), &Doc, QString()));
  EXPECT_FALSE(QFile::exists(Gwi));
  EXPECT_TRUE(Messages.isEmpty());
  // A successful save reports before and after.
  Answer.clear();
  Calls.clear();
  EXPECT_TRUE(SaveBitmapFile(Path("c.png"), B.get()));
  EXPECT_EQ(Codes(), (std::vector<uint8_t>{feBeforeSave, feAfterSave}));
}

TEST_F(Dispatch, ErrorMessageSwitchIsConsumedByTheNextReport) {
  WriteBytes(Path("bad.png"), "nothing");
  TBitmap L;
  // The thumbnail loader silences its own failure, and the switch must be off again afterwards so
  // that the next failure is reported.
  EXPECT_FALSE(LoadThumbnail(Path("bad.png"), &L));
  EXPECT_TRUE(Messages.isEmpty());
  EXPECT_FALSE(OptionsOE.DisableErrorMsg);
  QString Name = Path("bad.png");
  EXPECT_EQ(LoadImageFile(Name, &L, QString()), oeFailed);
  EXPECT_EQ(Messages.size(), 1);
  OptionsOE.DisableErrorMsg = true;
  auto B = TestPicture(2, 2);
  // A save that succeeds also clears the switch, although it had no error to hide.
  EXPECT_TRUE(SaveBitmapFile(Path("ok.png"), B.get()));
  EXPECT_FALSE(OptionsOE.DisableErrorMsg);
}

TEST_F(Dispatch, OpenDialogCancelledOrChosen) {
  auto B = TestPicture(7, 3);
  ASSERT_TRUE(SaveBitmapFile(Path("pick.png"), B.get()));
  QString Name = Path("pick.png");
  TBitmap L;
  ASSERT_EQ(LoadImageFile(Name, &L, QString()), oeDone);
  // Remembered from a real load, to show that a cancelled dialog leaves the record as it was.
  const int Width = OptionsOE.GraphicWidth;
  OptionsOE.OpenTitle = "Ouvrir";
  OptionsOE.ShowPreview = true;
  QString Seen;
  // Receives the finished dialog instead of showing it; the return value says whether the user
  // accepted.
  FileDialogRunner = [&](QFileDialog& D) {
    Seen = D.objectName() + "|" + D.windowTitle() + "|" + D.nameFilters().value(0);
    auto* P = D.findChild<QCheckBox*>("PreviewCheck");
    EXPECT_TRUE(P && P->isChecked());
    // Unticking has to reach OptionsOE.ShowPreview even though the dialog is cancelled.
    if (P) P->setChecked(false);
    return false;
  };
  QString Empty;
  Calls.clear();
  // An empty name is what makes LoadImageFile ask with a dialog. Cancelling counts as refused and
  // fires no event.
  EXPECT_EQ(LoadImageFile(Empty, &L, Dir.path()), oeRefused);
  EXPECT_TRUE(Seen.startsWith("OpenImageDialog|Ouvrir|Toutes les images (*.gwi *.bmp")) << Seen.toStdString();
  EXPECT_TRUE(Calls.empty());
  EXPECT_TRUE(Messages.isEmpty());
  EXPECT_EQ(OptionsOE.GraphicWidth, Width);
  EXPECT_FALSE(OptionsOE.ShowPreview);

  FileDialogRunner = [&](QFileDialog& D) {
    D.selectFile(Path("pick.png"));
    return true;
  };
  QString Chosen;
  TBitmap L2;
  EXPECT_EQ(LoadImageFile(Chosen, &L2, Dir.path()), oeDone);
  // The chosen path is handed back through the name argument.
  EXPECT_EQ(Chosen, Path("pick.png"));
  EXPECT_TRUE(SameBitmaps(*B, L2));
}

TEST_F(Dispatch, PreviewPanelShowsThePictureAndItsSize) {
  auto B = TestPicture(40, 30);
  ASSERT_TRUE(SaveBitmapFile(Path("p.png"), B.get()));
  // An arbitrary marker: the preview reads a file too, but must neither change the caller's record
  // nor call the listeners.
  OptionsOE.GraphicWidth = 1234;
  Calls.clear();
  TOpenPictureDialogEx D;
  D.SetPreview(true);
  D.ShowPreviewOf(Path("p.png"));
  EXPECT_EQ(D.PictureLabel->text(), "40x30 pixels");
  EXPECT_FALSE(D.PictureImage->pixmap().isNull());
  EXPECT_EQ(OptionsOE.GraphicWidth, 1234);
  EXPECT_TRUE(Calls.empty());
  // With the preview switched off the panel falls back to its empty text, even for a valid file.
  D.SetPreview(false);
  D.ShowPreviewOf(Path("p.png"));
  EXPECT_EQ(D.PictureLabel->text(), "(Vide)");
}

TEST_F(Dispatch, SaveDialogsPresetTheType) {
  QString Filter, Suffix, Title;
  // Notes how the dialog was prepared and then cancels, so every call in this test returns an
  // empty name.
  FileDialogRunner = [&](QFileDialog& D) {
    Filter = D.selectedNameFilter();
    Suffix = D.defaultSuffix();
    Title = D.objectName();
    return false;
  };
  EXPECT_EQ(SaveImageDialog(Path("photo.jpeg")), QString());
  EXPECT_EQ(Title, "SaveImageDialog");
  EXPECT_EQ(Filter, "JPEG (*.jpg *.jpeg *.jpe)");
  // The suffix is the first extension of the matching filter, so photo.jpeg is preset to jpg.
  EXPECT_EQ(Suffix, "jpg");
  EXPECT_EQ(OpenTypeDialog(".gwc", "", "", "Courbes"), QString());
  // With an empty description, the extension in capitals serves as the label.
  EXPECT_EQ(Filter, "GWC (*.gwc)");
  EXPECT_EQ(OpenTypeDialog("x.jpeg", "Photo", "", ""), QString());
  EXPECT_EQ(Filter, "Photo (*.jpe)");
  EXPECT_EQ(SaveTypeDialog("curve.gwc", "Courbes", Dir.path(), ""), QString());
  EXPECT_EQ(Title, "SaveTypeDialog");
  // Cancelling the save dialog of SaveImageFile saves nothing and reports nothing.
  QString Empty;
  auto B = TestPicture(2, 2);
  EXPECT_FALSE(SaveImageFile(Empty, B.get(), nullptr, "x.png"));
  EXPECT_TRUE(Messages.isEmpty());
  EXPECT_TRUE(Calls.empty());
}

TEST_F(Dispatch, SaveInfoFollowsThePreference) {
  TMyImageLayered Doc;
  Doc.ResolutionX = 120;
  Doc.Comment = "c";
  SetMetadataComment(Doc.Metadata, "tagged");
  PrepareSaveInfo(&Doc);
  EXPECT_EQ(OptionsOE.XDpi, 120);
  EXPECT_EQ(OptionsOE.XMetadata.size(), 1u);
  MainSettings.PreserveExif = false;
  PrepareSaveInfo(&Doc);
  EXPECT_TRUE(OptionsOE.XMetadata.empty());
  // Switched back on and prepared again, so that the list is filled before the save and its
  // emptiness afterwards can only come from the save.
  MainSettings.PreserveExif = true;
  PrepareSaveInfo(&Doc);
  auto B = TestPicture(2, 2);
  SaveBitmapFile(Path("m.png"), B.get());
  // A save uses up the metadata but leaves the resolution in the record.
  EXPECT_TRUE(OptionsOE.XMetadata.empty());
  EXPECT_EQ(OptionsOE.XDpi, 120);
}

TEST_F(Dispatch, ProbeReportsNothing) {
  auto B = TestPicture(9, 8);
  OptionsOE.XComment = "probe";
  ASSERT_TRUE(SaveBitmapFile(Path("p.png"), B.get()));
  // The probe has to stay silent without spending the caller's switch, so it must still be on
  // afterwards.
  OptionsOE.DisableErrorMsg = true;
  EXPECT_TRUE(ProbeImageFile(Path("p.png")));
  EXPECT_EQ(OptionsOE.XComment, "probe");
  EXPECT_TRUE(OptionsOE.DisableErrorMsg);
  Calls.clear();
  WriteBytes(Path("bad.png"), "x");
  EXPECT_FALSE(ProbeImageFile(Path("bad.png")));
  EXPECT_TRUE(Messages.isEmpty());
  // A failed probe announces the attempt but raises no error event, unlike an ordinary load.
  EXPECT_EQ(Codes(), (std::vector<uint8_t>{feBeforeLoad}));
}

TEST_F(Dispatch, AnimatedGifLoadsItsFirstFrame) {
  TGIFImage Gif;
  auto F1 = BitmapFromPattern({"##..", "##.."});
  // The later frames are blank, so loading the wrong one would show in the comparison.
  auto F2 = BitmapFromPattern({"....", "...."});
  Gif.Assign(F1.get());
  Gif.Add(F2.get());
  Gif.Add(F2.get());
  Gif.SaveToFile(Path("anim.gif"));
  TBitmap L;
  QString Name = Path("anim.gif");
  ASSERT_EQ(LoadImageFile(Name, &L, QString()), oeDone);
  EXPECT_TRUE(OptionsOE.XFrames);
  EXPECT_EQ(OptionsOE.XFormat, QStringLiteral("GIF"));
  // A file with several frames is reported as 24 bits, whereas the single-frame GIFs in this
  // document report 3.
  EXPECT_EQ(OptionsOE.XBitsPerPixel, 24);
  EXPECT_TRUE(SameBitmaps(*F1, L));
}

TEST_F(Dispatch, GifOptionsAndComment) {
  // Thirteen rows give all four interlace passes something to do: rows 0 and 8, then 4 and 12,
  // then 2, 6 and 10, then the odd ones. Neighbouring rows differ, so a wrong order would show.
  auto B = BitmapFromPattern({"#.#.#", ".#.#.", "##...", "..##.", "#...#", ".....", "#####", "#.#.#", ".#.#.",
                              "rr...", "..rr.", "r...r", "....."},
                             {{'r', clRed}});
  for (bool Interlaced : {false, true}) {
    SCOPED_TRACE(Interlaced);
    OptionsOE.GIFInterlaced = Interlaced;
    // Written again on each round, because loading replaces the comment in the record.
    OptionsOE.XComment = "Un commentaire";
    ASSERT_TRUE(SaveBitmapFile(Path("i.gif"), B.get()));
    TGIFImage Gif;
    Gif.LoadFromFile(Path("i.gif"));
    ASSERT_EQ(Gif.Images.size(), 1u);
    EXPECT_EQ(Gif.Images[0].Interlaced, Interlaced);
    TBitmap L;
    QString Name = Path("i.gif");
    ASSERT_EQ(LoadImageFile(Name, &L, QString()), oeDone);
    EXPECT_TRUE(SameBitmaps(*B, L));
    EXPECT_EQ(OptionsOE.XComment, "Un commentaire");
    EXPECT_EQ(OptionsOE.XBitsPerPixel, 3);
    // 3 bits per pixel allow 2 * 2 * 2 = 8 colours, even though the picture uses fewer.
    EXPECT_EQ(LastFileColorCount(), 8);
  }
}

TEST_F(Dispatch, OpenSeveralImages) {
  auto B = TestPicture(3, 3);
  ASSERT_TRUE(SaveBitmapFile(Path("one.png"), B.get()));
  ASSERT_TRUE(SaveBitmapFile(Path("two.bmp"), B.get()));
  FileDialogRunner = [&](QFileDialog& D) {
    EXPECT_EQ(D.fileMode(), QFileDialog::ExistingFiles);
    EXPECT_EQ(D.objectName(), "OpenImagesDialog");
    // Several names go in one string, each in quotes, the way the dialog's name field expects
    // them.
    D.selectFile("\"one.png\" \"two.bmp\"");
    return true;
  };
  auto Names = OpenImagesDialog(Dir.path());
  ASSERT_NE(Names, nullptr);
  EXPECT_EQ(Names->size(), 2);
  EXPECT_TRUE(Names->contains(Path("two.bmp")));
  FileDialogRunner = [](QFileDialog&) { return false; };
  // Cancelling gives a null pointer and not an empty list, so callers must test the pointer before
  // using it.
  EXPECT_EQ(OpenImagesDialog(Dir.path()), nullptr);
}

TEST_F(Dispatch, FreeImageAbsentLeavesTiffUnknown) {
  // The system name and the search path are both pointed at a missing folder, so that an installed
  // library cannot be found.
  const QString System = FreeImageSystemName;
  FreeImageSystemName = Path("missing/libfreeimage.so.3");
  SetFreeImagePath(Path("missing"));
  LoadFreeImage();
  // The global name is restored before the assertion, which could leave the test early and spoil
  // the later ones.
  FreeImageSystemName = System;
  ASSERT_FALSE(FreeImageLoaded());
  auto B = TestPicture(4, 4);
  EXPECT_EQ(SaveByExtension(Path("a.tif"), B.get()), oeUnknownType);
  EXPECT_EQ(SaveByExtension(Path("a.rle"), B.get()), oeUnknownType);
  // JPEG and icons still have their built-in readers.
  EXPECT_EQ(SaveByExtension(Path("a.jpeg"), B.get()), oeDone);
  TBitmap L;
  EXPECT_EQ(LoadByExtension(Path("a.jpeg"), &L, true), oeDone);
}

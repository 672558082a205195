// The real main window opening and saving through its own commands: every format the
// program reads, the layered file with every layer kind, animated GIFs as layers, true
// colour on opening, Save and its key, Save in folder, the recent-files menu, closing a
// document from the keyboard, full paths for every document and the about entry of the
// image-file library.
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <sstream>

#include "ShellFixture.h"
#include "controls/LibLang.h"
#include "controls/MyMsgDlg.h"
#include "document/TxtData.h"
#include "extensions/LoadDLLTranslation.h"
#include "texts/TextStore.h"
#include "files/BmpExtOE.h"
#include "files/BmpOE2.h"
#include "platform/GifImage.h"
#include "files/JpegUtils.h"
#include "controls/FoncUtils.h"
#include "shell/ImgForm.h"
#include "shell/LayerCommands.h"
#include "shell/StatusPanel.h"
#include "support/BitmapTest.h"

namespace {

using namespace gwtest;

// Everything a layer holds, as text (a text layer's payload too).
std::string LayerDigest(const TLayerItem& L) {
  // Joins the fields with separators and short tags so that two layers can be compared with == and
  // a mismatch shows which field differs. A layer at (3, -2) with opacity 77 gives ",@3,-2,o77".
  // Pixels enter as size plus digest, for the bitmap and the mask alike. A field left out here
  // goes unchecked in the save and reopen test.
  std::ostringstream S;
  S << L.Caption.toStdString() << '|' << L.Visible << L.Locked << '|' << L.BlendMode << ",t" << int(L.LayerType)
    << ',' << L.Color << ',' << L.Color2 << ",@" << L.Pos.X << ',' << L.Pos.Y << ",o" << int(L.Opacity) << ",a"
    << L.AdjustInfos.Luminosity << ',' << L.AdjustInfos.Hue << ',' << L.AdjustInfos.Gamma << ",s"
    << L.ShadowInfos.DrawShadow << ',' << L.ShadowInfos.DX << ",b" << L.Bitmap()->Width() << 'x'
    << L.Bitmap()->Height() << ':' << BitmapDigest(*L.Bitmap()) << ",m" << L.Mask()->Width() << 'x'
    << L.Mask()->Height() << ':' << BitmapDigest(*L.Mask());
  // The cast gives null for a layer with no data or data of another kind, and its digest then ends
  // after the mask.
  if (const auto* T = dynamic_cast<const TTextData*>(L.Data()))
    S << ",d" << T->Lines.join(u'/').toStdString() << '/' << T->TextFont.toStdString() << '/' << T->TextSize << '/'
      << T->TextColor << '/' << T->Opacity;
  return S.str();
}

// One entry per layer from the bottom up, so comparing two results checks the number and order of
// the layers as well as their content.
std::vector<std::string> DocumentDigest(const TMyImageLayered& Image) {
  std::vector<std::string> D;
  for (int I = 0; I < Image.Layers()->Count(); ++I) D.push_back(LayerDigest(*Image.Layers()->GetItem(I)));
  return D;
}

// Runs the main window with its file dialogs and messages replaced: a dialog is answered from
// Pick, and what it was showing is kept in Dialogs. Load errors and message boxes both end up in
// Messages, so one isEmpty() check covers the two.
class FileCommandsTest : public ShellTest {
 protected:
  // What the file dialogs were shown (their selected file) and the file to pick; an
  // empty pick cancels.
  QStringList Dialogs;
  // Stays set until it is changed, so a test that sets it directly answers all later dialogs with
  // the same file. OpenThroughMenu() clears it again.
  QString Pick;

  void SetUp() override {
    ShellTest::SetUp();
    // The file options and file types are global, so they are put back before each test and do not
    // carry over from the one before.
    ResetOptionsOE();
    ResetFileTypes();
    FileErrorMessage = [this](const QString& M) { Messages << M; };
    // Stands in for running the dialog; returning false means cancelled. The record
    // "folder|selected file" is taken before Pick is applied, so it holds what the program
    // proposed and not what the test chose. With nothing proposed, the part after the bar is
    // empty.
    FileDialogRunner = [this](QFileDialog& D) {
      Dialogs << D.directory().absolutePath() + u'|' + D.selectedFiles().value(0);
      if (Pick.isEmpty()) return false;
      D.selectFile(Pick);
      return true;
    };
  }
  // Both hooks capture this fixture, so they are taken out before it goes away.
  void TearDown() override {
    ResetFileErrorMessage();
    ResetFileDialogRunner();
    ShellTest::TearDown();
  }

  // Hides the fixture's own MakeForm() to catch message boxes as well. Form keeps ownership: the
  // returned pointer is dead after Form.reset().
  TMainForm* MakeForm() {
    ShellTest::MakeForm();
    CatchMessageBoxes();
    return Form.get();
  }

  // Cleaned so that it can be compared as plain text with the names the documents and the recent
  // list hold.
  QString PathOf(const QString& Name) const { return QDir::cleanPath(Dir.filePath(Name)); }

  // Opens Name through File > Open and its dialog.
  void OpenThroughMenu(const QString& Name) {
    // Set for this one dialog and cleared after it, so that a dialog the test did not expect is
    // cancelled instead of opening the same file again.
    Pick = Name;
    Form->MenuFichierOuvrir->trigger();
    Pick.clear();
  }

  // A picture of at most 4 colours (exact through GIF and indexed formats).
  static std::unique_ptr<TBitmap> FewColours(int W, int H) {
    // Colours run in pairs along a row and shift by one on each row: (0,0) and (1,0) are red,
    // (2,0) is blue, and (0,1) is blue again. A shifted or flipped picture therefore does not
    // compare equal.
    return MakeBitmap(W, H, [](int x, int y) {
      const TColor C[] = {clRed, clBlue, RGB(10, 200, 30), clWhite};
      return C[(x / 2 + y) % 4];
    });
  }

  // Points into the active document, so there has to be one, and the pointer must not be kept once
  // that document closes.
  const TBitmap* Background() const { return Form->EnfantActif()->Image()->Layers()->GetItem(0)->Bitmap(); }
};

// --- Opening every format.

TEST_F(FileCommandsTest, EveryFormatOpensThroughTheOpenCommand) {
  // Two sources: the GIF gets the four-colour picture, because a GIF frame holds at most 256
  // colours and could not be compared exactly with an arbitrary one.
  auto Pic = TestPicture(13, 9, 4);
  auto Few = FewColours(13, 9);
  {
    TMyJpegImage J;
    J.Assign(Pic.get());
    J.SaveToFileEx(PathOf("photo.jpg"));
  }
  ASSERT_TRUE(SaveBitmapFile(PathOf("photo.bmp"), Pic.get()));
  ASSERT_TRUE(SaveBitmapFile(PathOf("photo.png"), Pic.get()));
  ASSERT_TRUE(SaveBitmapFile(PathOf("few.gif"), Few.get()));
  struct Case {
    const char* Name;
    const TBitmap* Expected;  // nullptr: lossy, only the size is compared
  } Cases[] = {{"photo.bmp", Pic.get()}, {"photo.png", Pic.get()}, {"few.gif", Few.get()}, {"photo.jpg", nullptr}};
  TMainForm* F = MakeForm();
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // The documents stay open from one case to the next, so the count is compared with the one
    // before: it goes from 0 to 4 over the loop.
    const size_t Before = F->Documents().size();
    OpenThroughMenu(PathOf(C.Name));
    ASSERT_EQ(F->Documents().size(), Before + 1);
    TNewImgForm* D = F->EnfantActif();
    EXPECT_EQ(D->NomFichier(), PathOf(C.Name));
    EXPECT_EQ(D->Caption(), QString::fromLatin1(C.Name));
    ASSERT_EQ(D->Image()->Layers()->Count(), 1);
    EXPECT_EQ(Background()->Width(), 13);
    EXPECT_EQ(Background()->Height(), 9);
    if (C.Expected) {
      EXPECT_TRUE(SameBitmaps(*C.Expected, *Background()));
    }
  }
  // Neither a load error nor a question came up for any of the four files.
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'|').toStdString();
}

// One round per extension: open the source, save it under the new extension, close, open the copy
// and compare it with the source. Each round leaves no document open, which the count of 1 at the
// start of the next relies on.
TEST_F(FileCommandsTest, EachFormatSavedThroughSaveAsReopensTheSame) {
  auto Few = FewColours(11, 7);
  ASSERT_TRUE(SaveBitmapFile(PathOf("source.png"), Few.get()));
  TMainForm* F = MakeForm();
  for (const char* Ext : {"bmp", "png", "gif", "jpg", "gwi"}) {
    SCOPED_TRACE(Ext);
    F->Ouvrir(PathOf("source.png"), true, true);
    ASSERT_EQ(F->Documents().size(), 1u);
    // Kept as a number because the bitmap it comes from goes away when the document is closed
    // below.
    const uint64_t Before = BitmapDigest(*Background());
    Pick = PathOf(QStringLiteral("copy.%1").arg(QString::fromLatin1(Ext)));
    F->MenuFichierEnregistrerSous->trigger();
    ASSERT_TRUE(QFileInfo::exists(Pick));
    // Save As makes the document take the new name.
    EXPECT_EQ(F->EnfantActif()->NomFichier(), Pick);
    F->MenuFichierFermer->trigger();
    ASSERT_TRUE(F->Documents().empty()) << "saved: closing asks nothing";
    OpenThroughMenu(PathOf(QStringLiteral("copy.%1").arg(QString::fromLatin1(Ext))));
    ASSERT_EQ(F->Documents().size(), 1u);
    EXPECT_EQ(Background()->Width(), 11);
    EXPECT_EQ(Background()->Height(), 7);
    // JPEG is lossy, so only its size is compared. The other formats have to give the same pixels
    // back; four colours fit even in a GIF palette.
    if (QLatin1String(Ext) != QLatin1String("jpg")) {
      EXPECT_EQ(BitmapDigest(*Background()), Before);
    }
    F->MenuFichierFermer->trigger();
  }
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'|').toStdString();
}

TEST_F(FileCommandsTest, LayeredFileOfEveryLayerKindSavesAndReopensWhole) {
  TMainForm* F = MakeForm();
  // An empty name makes the document untitled; the 30 x 20 background is its layer 0.
  auto Bkg = TestPicture(30, 20, 2);
  TNewImgForm* D = F->NouvelleImage(Bkg.get(), QString(), TImageSourceType::srcNew, 0);
  TMyImageLayered* Img = D->Image();
  auto Pic = TestPicture(9, 7, 5);
  // Greys spread over the range, so that a mask stored with too few levels would show: pixel (8,6)
  // gives 248 + 102 = 350, and 350 % 256 = 94.
  auto Mask = MakeBitmap(9, 7, [](int x, int y) {
    const int V = (x * 31 + y * 17) % 256;
    return RGB(V, V, V);
  });
  // The negative Y checks that positions keep their sign through the file. The added layer becomes
  // the current one, which the lines after it rely on to set its blend mode and shadow.
  Img->AddLayer(Pic.get(), Mask.get(), TPoint{3, -2}, 77, QStringLiteral("#1"));
  Img->CurrentLayer()->BlendMode = 7;
  Img->CurrentLayer()->ShadowInfos.DrawShadow = true;
  Img->CurrentLayer()->ShadowInfos.DX = -3;
  Img->AddLayerColor(RGB(200, 100, 50), 40, true, QStringLiteral("#2"));
  // A hidden layer has to come back as well, and still hidden.
  Img->CurrentLayer()->Visible = false;
  TAdjustLayerInfos A;
  A.Luminosity = 12;
  A.Hue = -40;
  A.Gamma = 1.7;
  Img->AddLayerAdjust(A, 60, QStringLiteral("#3"));
  // Handed over to the layer by AddLayerData() below; the test does not delete it.
  auto* T = new TTextData;
  T->Initialized = true;
  T->TextFont = QStringLiteral("DejaVu Sans");
  T->TextSize = 12;
  T->FontType = 4;
  T->TextColor = clRed;
  T->Opacity = 90;
  T->Lines = QStringList{QStringLiteral("Glim"), QStringLiteral("mer")};
  const int TextIndex = Img->AddLayerData(T, QStringLiteral("#4"));
  Img->Layers()->GetItem(TextIndex)->Pos = TPoint{5, 6};
  // Gives the text layer its pixels before the digest is taken. Without this the digest would
  // describe an empty bitmap, while the reopened layer is rendered before it is compared.
  RenderTextLayer(Img->Layers()->GetItem(TextIndex));
  ASSERT_FALSE(Img->Layers()->GetItem(TextIndex)->Bitmap()->Empty());
  // Text and not pointers, because closing the document destroys these layers before the
  // comparison.
  const auto Digest = DocumentDigest(*Img);
  // The background plus a picture, a colour, an adjustment and a text layer.
  ASSERT_EQ(Digest.size(), 5u);

  // Saved through Save As and its dialog, then closed and opened again.
  Pick = PathOf("layers.gwi");
  F->MenuFichierEnregistrerSous->trigger();
  ASSERT_TRUE(QFileInfo::exists(Pick)) << Messages.join(u'|').toStdString();
  EXPECT_EQ(D->NomFichier(), Pick);
  EXPECT_EQ(F->ListeFichiers.value(0), Pick);
  F->MenuFichierFermer->trigger();
  ASSERT_TRUE(F->Documents().empty());

  OpenThroughMenu(PathOf("layers.gwi"));
  ASSERT_EQ(F->Documents().size(), 1u) << Messages.join(u'|').toStdString();
  TMyImageLayered* Back = F->EnfantActif()->Image();
  ASSERT_EQ(Back->Layers()->Count(), 5) << "every layer, not an empty picture";
  // A text layer is stored without pixels: they come back once it renders.
  Back->MergeLayersForPreview(false);
  EXPECT_EQ(DocumentDigest(*Back), Digest);
  EXPECT_EQ(Back->Bitmap()->Width(), 30);
  // The colour count follows the size in this panel, so just the first five characters are
  // compared.
  EXPECT_EQ(F->StatusPanels[1]->Text().left(5), QStringLiteral("30x20"));
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'|').toStdString();
}

TEST_F(FileCommandsTest, CommandLineOpensLayeredFilesWholeUnderTheirFullNames) {
  {
    // A first window whose only job is to write the layered file.
    TMainForm* F = MakeForm();
    auto Bkg = TestPicture(16, 12, 2);
    TNewImgForm* D = F->NouvelleImage(Bkg.get(), QString(), TImageSourceType::srcNew, 0);
    auto Pic = TestPicture(5, 4, 5);
    D->Image()->AddLayer(Pic.get(), nullptr, TPoint{2, 3}, 60, QStringLiteral("#1"));
    D->Image()->AddLayerColor(clBlue, 30, false, QStringLiteral("#2"));
    ASSERT_TRUE(F->Enregistrer(PathOf("cl.gwi"), QString(), true, false));
    // The first window goes away before the second is made, so the documents and lists checked
    // below belong to the second.
    Form.reset();
  }
  auto Few = FewColours(7, 5);
  ASSERT_TRUE(SaveBitmapFile(PathOf("cl.bmp"), Few.get()));
  const QString Old = QDir::currentPath();
  // The arguments below are bare file names, which mean something only relative to the current
  // folder, so it is changed before the window starts.
  ASSERT_TRUE(QDir::setCurrent(Dir.path()));
  // Three arguments but two documents: the one with a dash is an option and is not opened as a
  // file.
  StartupContext.CommandLineArgs = {QStringLiteral("-noplugins"), QStringLiteral("cl.gwi"), QStringLiteral("cl.bmp")};
  TMainForm* F = MakeForm();
  F->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(F));
  // Lets the event loop run, since the files are opened during startup and not by a call made
  // here.
  QTest::qWait(20);
  // Put back after the files are open and before the checks on them, so that a failed check does
  // not leave the following tests in a temporary folder.
  QDir::setCurrent(Old);
  ASSERT_EQ(F->Documents().size(), 2u) << Messages.join(u'|').toStdString();
  const TNewImgForm* Layered = F->Documents()[0];
  EXPECT_EQ(Layered->NomFichier(), PathOf("cl.gwi"));
  // The background and the two added layers; a flattened file would give 1.
  ASSERT_EQ(Layered->Image()->Layers()->Count(), 3);
  EXPECT_EQ(Layered->Image()->Layers()->GetItem(1)->Pos, TPoint(2, 3));
  EXPECT_EQ(int(Layered->Image()->Layers()->GetItem(1)->Opacity), 60);
  EXPECT_EQ(Layered->Image()->Bitmap()->Width(), 16);
  EXPECT_EQ(F->Documents()[1]->NomFichier(), PathOf("cl.bmp"));
  // The last file opened comes first, so the order is the reverse of the command line.
  EXPECT_EQ(F->ListeFichiers.mid(0, 2), (QStringList{PathOf("cl.bmp"), PathOf("cl.gwi")}));
}

// Writes a good layered file, then opens copies cut short at two places. Each has to give one
// message, leave no document and stay off the top of the recent list.
TEST_F(FileCommandsTest, DamagedLayeredFileGivesTheMessageAndNoDocument) {
  TMainForm* F = MakeForm();
  auto Bkg = TestPicture(30, 20, 2);
  TNewImgForm* D = F->NouvelleImage(Bkg.get(), QString(), TImageSourceType::srcNew, 0);
  auto Pic = TestPicture(9, 7, 5);
  D->Image()->AddLayer(Pic.get(), nullptr, TPoint{1, 1}, 100, QStringLiteral("#1"));
  const QString Good = PathOf("good.gwi");
  ASSERT_TRUE(F->Enregistrer(Good, QString(), true, false));
  // Closed so that the empty document list checked in the loop speaks for the damaged file alone.
  F->FermerImage(D, true);
  QFile In(Good);
  ASSERT_TRUE(In.open(QIODevice::ReadOnly));
  const QByteArray Data = In.readAll();
  // Cut inside the layers: the header still reads.
  for (const int Keep : {int(Data.size() / 2), 400}) {
    SCOPED_TRACE(Keep);
    // Cleared on each round, so that the count of 1 below belongs to this cut.
    Messages.clear();
    const QString Bad = PathOf(QStringLiteral("bad%1.gwi").arg(Keep));
    QFile Out(Bad);
    ASSERT_TRUE(Out.open(QIODevice::WriteOnly));
    Out.write(Data.left(Keep));
    // Closing flushes what was written; opened before that, the file could be shorter than
    // intended.
    Out.close();
    F->Ouvrir(Bad, true, true);
    EXPECT_TRUE(F->Documents().empty()) << "no empty document";
    ASSERT_EQ(Messages.size(), 1);
    // The text carries a %s where the full file name goes. replace() changes the string it is
    // called on, so it works on a copy and not on the shared text.
    EXPECT_EQ(Messages[0], QString(LibOeMsgErrorOpening).replace(QStringLiteral("%s"), Bad));
    EXPECT_TRUE(F->ListeFichiers.isEmpty() || F->ListeFichiers[0] != Bad);
  }
}

// --- Animated GIF.

TEST_F(FileCommandsTest, AnimatedGifOpensAsOneLayerPerFrame) {
  // Three frames of different sizes, so that a layer taking the size of the screen or of another
  // frame is noticed.
  auto F1 = FewColours(6, 4);
  auto F2 = MakeBitmap(3, 5, [](int x, int) { return x == 1 ? clLime : clNavy; });
  auto F3 = MakeBitmap(4, 4, [](int x, int y) { return (x + y) % 2 ? clYellow : clFuchsia; });
  // Fuchsia is where x + y is even, so the clear pixels form a chessboard starting at (0,0).
  F3->Transparent = true;
  F3->SetTransparentColor(clFuchsia);
  TGIFImage Gif;
  Gif.Add(F1.get());
  Gif.Add(F2.get());
  Gif.Add(F3.get());
  // The frames lie inside this 12 x 10 screen: the second covers x 7 to 9 and y 2 to 6, the third
  // x 2 to 5 and y 5 to 8.
  Gif.Width = 12;
  Gif.Height = 10;
  Gif.Images[1].Left = 7;
  Gif.Images[1].Top = 2;
  Gif.Images[2].Left = 2;
  Gif.Images[2].Top = 5;
  // Background index 1 selects the second entry, (40, 50, 60). That is the colour looked for in
  // layer 0 below.
  Gif.GlobalColorMap = {RGBQuad(RGB(1, 2, 3)), RGBQuad(RGB(40, 50, 60))};
  Gif.BackgroundColorIndex = 1;
  Gif.SaveToFile(PathOf("anim.gif"));

  TMainForm* F = MakeForm();
  OpenThroughMenu(PathOf("anim.gif"));
  ASSERT_EQ(F->Documents().size(), 1u) << Messages.join(u'|').toStdString();
  const TLayerList* L = F->EnfantActif()->Image()->Layers();
  // One layer for the screen's background, then one for each of the three frames.
  ASSERT_EQ(L->Count(), 4);
  const TLayerItem* Bkg = L->GetItem(0);
  EXPECT_EQ(Bkg->Caption, QStringLiteral("#0"));
  EXPECT_EQ(Bkg->Bitmap()->Width(), 12);
  EXPECT_EQ(Bkg->Bitmap()->Height(), 10);
  EXPECT_EQ(GetBitmapPixel(*Bkg->Bitmap(), 0, 0), RGB(40, 50, 60)) << "the GIF's background colour";
  struct Expect {
    const char* Caption;
    TPoint Pos;
    const TBitmap* Pixels;
    bool Visible;
  } const Frames[] = {{"#1", {0, 0}, F1.get(), true}, {"#2", {7, 2}, F2.get(), false}, {"#3", {2, 5}, F3.get(), false}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    // Layer 0 is the background, so frame i is layer i + 1.
    const TLayerItem* Layer = L->GetItem(i + 1);
    EXPECT_EQ(Layer->Caption, QString::fromLatin1(Frames[i].Caption));
    EXPECT_EQ(Layer->Pos, Frames[i].Pos);
    EXPECT_EQ(Layer->Visible, Frames[i].Visible) << "only the first frame shows";
    EXPECT_EQ(int(Layer->Opacity), 100);
    ASSERT_EQ(Layer->Bitmap()->Width(), Frames[i].Pixels->Width());
    ASSERT_EQ(Layer->Bitmap()->Height(), Frames[i].Pixels->Height());
    for (int y = 0; y < Layer->Bitmap()->Height(); ++y)
      for (int x = 0; x < Layer->Bitmap()->Width(); ++x) {
        const TColor Src = GetBitmapPixel(*Frames[i].Pixels, x, y);
        // Only the third frame was given a transparent colour.
        const bool Clear = i == 2 && Src == clFuchsia;
        // In a layer mask 255 hides a pixel and 0 shows it; the masks are grey, so one byte is
        // enough.
        EXPECT_EQ(GetBitmapPixel(*Layer->Mask(), x, y) & 0xFF, Clear ? 255u : 0u) << x << ',' << y;
        // Under a clear pixel the colour is not seen, so it is not compared.
        if (!Clear) {
          EXPECT_EQ(GetBitmapPixel(*Layer->Bitmap(), x, y), Src) << x << ',' << y;
        }
      }
  }
  // 2 to the power 24: the document is in true colour although each frame came with a palette.
  EXPECT_EQ(F->NbCouleurs(), 16777216);
}

// 65535 is the largest size a GIF header can state, in two bytes per side. Squared it is
// 4,294,836,225 pixels, beyond a signed 32-bit count, from a file that is itself tiny. The second
// case has the same frames on a small screen, which shows that the size alone causes the refusal
// and that the window still opens files afterwards.
TEST_F(FileCommandsTest, AnimatedGifOfAbsurdSizeIsRefusedWithTheMessage) {
  auto Frame = FewColours(4, 4);
  struct Case {
    const char* Name;
    int ScreenW, ScreenH;
  } const Cases[] = {{"huge-screen.gif", 65535, 65535}, {"fine.gif", 8, 8}};
  TMainForm* F = MakeForm();
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TGIFImage Gif;
    Gif.Add(Frame.get());
    Gif.Add(Frame.get());
    Gif.Width = C.ScreenW;
    Gif.Height = C.ScreenH;
    Gif.SaveToFile(PathOf(C.Name));
    Messages.clear();
    F->Ouvrir(PathOf(C.Name), true, true);
    // Separates the two cases by their screen width: 65535 must be refused, 8 must open.
    if (C.ScreenW > 8) {
      EXPECT_FALSE(F->UneImage()) << "no document";
      EXPECT_EQ(Messages, QStringList{QString(LibOeMsgErrorOpening).replace(QStringLiteral("%s"), PathOf(C.Name))});
    } else {
      ASSERT_TRUE(F->UneImage());
      // The background and the two frames.
      EXPECT_EQ(F->EnfantActif()->Image()->Layers()->Count(), 3);
      EXPECT_TRUE(Messages.isEmpty());
    }
  }
}

// A GIF of three frames of 6 x 4 pixels, the first one red and blue.
void WriteThreeFrameGif(const QString& Path, const TBitmap* First) {
  // The lambdas depend on one coordinate each: the second frame is split into left and right
  // halves, the third into top and bottom.
  auto Second = MakeBitmap(6, 4, [](int x, int) { return x < 3 ? clLime : clNavy; });
  auto Third = MakeBitmap(6, 4, [](int, int y) { return y < 2 ? clYellow : clRed; });
  TGIFImage Gif;
  Gif.Add(First);
  Gif.Add(Second.get());
  Gif.Add(Third.get());
  // The screen is exactly as large as the frames and no offset is set, so each frame covers it
  // fully.
  Gif.Width = 6;
  Gif.Height = 4;
  Gif.SaveToFile(Path);
}

// A hidden frame current: the adjustments and filters are greyed, and the message panel
// says why while nothing else is told there; a shown layer brings "Prêt" back.
TEST_F(FileCommandsTest, AHiddenGifFrameCurrentSaysWhyAdjustAndFilterAreGreyed) {
  auto First = FewColours(6, 4);
  WriteThreeFrameGif(PathOf("anim.gif"), First.get());
  TMainForm* F = MakeForm();
  OpenThroughMenu(PathOf("anim.gif"));
  ASSERT_EQ(F->Documents().size(), 1u) << Messages.join(u'|').toStdString();
  TMyImageLayered* Img = F->EnfantActif()->Image();
  // Layer 0 is the background, layer 1 the shown first frame, and layers 2 and 3 the hidden ones;
  // the table below uses these indexes.
  ASSERT_EQ(Img->Layers()->Count(), 4);
  // Looked up by object name; the assertion stops the test before the pointer is used.
  QAction* Blur = F->findChild<QAction*>(QStringLiteral("MenuFiltreFlouGauss"));
  ASSERT_NE(Blur, nullptr);
  // Both messages are written out instead of being taken from the text store, so a change in their
  // wording fails here.
  const QString Ready = QStringLiteral("Prêt");
  const QString Hidden =
      QStringLiteral("Le calque courant est masqué : Réglage et Filtre ne s'appliquent qu'à un calque visible");
  // The order covers each kind of change: shown to hidden, hidden to hidden, hidden to shown and
  // back to hidden.
  const struct {
    const char* Name;
    int Layer;
    bool Shown;
    const QString& Status;
  } Steps[] = {
      {"the first frame", 1, true, Ready},
      {"a hidden frame", 2, false, Hidden},
      {"another hidden frame", 3, false, Hidden},
      {"the background", 0, true, Ready},
      {"the hidden frame again", 2, false, Hidden},
  };
  for (const auto& S : Steps) {
    SCOPED_TRACE(S.Name);
    SelectLayerIndex(S.Layer);
    ASSERT_EQ(Img->LayerIndex(), S.Layer);
    EXPECT_EQ(F->StatusPanels[0]->Text(), S.Status);
    // Sent by hand, because the filter items are brought up to date when their menu is about to
    // open, and the test does not open it.
    emit F->MenuFiltre->aboutToShow();
    EXPECT_EQ(Blur->isEnabled(), S.Shown);
  }
  // A command done meanwhile ends on the same words.
  F->DebutAction(QString());
  EXPECT_NE(F->StatusPanels[0]->Text(), Hidden);
  // Ends the action begun above. The panel has to go back to the reason for the greyed items, not
  // simply to the ready text.
  F->FinAction();
  EXPECT_EQ(F->StatusPanels[0]->Text(), Hidden);
  // The frame shown: the items come back and so does "Prêt".
  Img->Layers()->GetItem(2)->Visible = true;
  // The field was written directly on the layer, so the refresh has to be asked for before the
  // panel is read.
  F->MajMenus();
  EXPECT_EQ(F->StatusPanels[0]->Text(), Ready);
  emit F->MenuFiltre->aboutToShow();
  EXPECT_TRUE(Blur->isEnabled());
}

// Save as GIF of a layered picture: the question says that one image only is written and
// where the animated GIF is made; other formats keep the question about layers.
TEST_F(FileCommandsTest, SavingLayersAsGifSaysOneImageIsWrittenAndPointsToTheAnimatedGif) {
  // Opened as an animation, the file gives a document of four layers without building them by
  // hand.
  auto First = FewColours(6, 4);
  WriteThreeFrameGif(PathOf("anim.gif"), First.get());
  TMainForm* F = MakeForm();
  OpenThroughMenu(PathOf("anim.gif"));
  ASSERT_EQ(F->Documents().size(), 1u) << Messages.join(u'|').toStdString();
  // The whole wording is compared, including the \r characters that break its lines.
  const QString OneImage = QStringLiteral(
      "Le format GIF n'enregistre ici qu'une image :\rles calques visibles sont fusionnés en une seule image.\r"
      "Pour une animation, utilisez Outils > Gif animé.\rVoulez-vous tout de même continuer ?");
  const QString NoLayers = QStringLiteral("Ce format d'image ne gère pas les calques.\rVoulez-vous tout de même continuer ?");
  // The refused name comes first, so that its file cannot already exist. The upper-case name
  // checks that the extension is recognised whatever its case. The PNG comes last and still gets
  // the layers question, which shows that saving as GIF did not flatten the open document.
  const struct {
    const char* Name;
    int Answer;
    const QString& Question;
  } Cases[] = {{"flat.gif", mrNo, OneImage}, {"FLAT.GIF", mrYes, OneImage}, {"flat.png", mrYes, NoLayers}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Messages.clear();
    // The button that the caught message box is answered with.
    Answer = C.Answer;
    Pick = PathOf(QString::fromLatin1(C.Name));
    F->MenuFichierEnregistrerSous->trigger();
    Pick.clear();
    // Exactly one question, so the GIF wording replaces the general one and does not come on top
    // of it.
    EXPECT_EQ(Messages, QStringList{C.Question});
    // Answering No writes nothing.
    EXPECT_EQ(QFileInfo::exists(PathOf(QString::fromLatin1(C.Name))), C.Answer == mrYes);
  }
  // What was written is the one image seen: the first frame over the background.
  TGIFImage Written;
  Written.LoadFromFile(PathOf("FLAT.GIF"));
  // One image in the file, although the document has several layers.
  ASSERT_EQ(Written.Images.size(), 1u);
}

// The GIF question is laid out as the other questions are: its box is no wider than the
// widest box of the store's other questions, without a pack and with the English pack.
TEST_F(FileCommandsTest, TheGifQuestionIsNoWiderThanTheOtherQuestions) {
  // Measured once per language, since the widths depend on the translated texts. Each round builds
  // and destroys its own window.
  for (const bool English : {false, true}) {
    SCOPED_TRACE(English ? "English" : "French");
    ResetLanguageState();
    ResetTextStore();
    // Has to be set before the window is made, which is when the language is looked for. In the
    // French round English is false, so the && stops before the pack is loaded and LanguageLoaded
    // is set to false.
    FakeParts.FindTranslation = [English] {
      return LanguageLoaded = English && LoadTranslationLibrary(QStringLiteral(GW_LANGPACK_FILE));
    };
    TMainForm* F = MakeForm();
    // If the pack failed to load, the English round would measure the French texts a second time
    // and prove nothing.
    ASSERT_EQ(LanguageLoaded, English);
    OpenImage(40, 30);
    F->UpdateMenuStates();
    // The question about layers needs more than one of them.
    F->MenuItem("MenuCalqueDupliquer")->trigger();
    ASSERT_EQ(F->Image()->Layers()->Count(), 2);
    int Width = 0;
    QString Asked;
    // The size is read while the box is up, from the handler that sees each box.
    OnMessageBox = [&](QDialog* Box) {
      Width = Box->width();
      Asked = static_cast<TMsgDlgForm*>(Box)->LblMsg->text();
    };
    Answer = mrNo;
    EXPECT_FALSE(F->ConfirmSaveFormat(PathOf(QStringLiteral("flat.gif"))));
    // Makes sure the box measured was the GIF question and not some other one.
    ASSERT_TRUE(Asked.startsWith(GetTrDlgGifOneFrame.left(10))) << Asked.toStdString();
    int Widest = 0;
    std::string WidestName;
    for (const TStoreText& T : StoreTexts()) {
      // The GIF question is skipped by the address of its text, so that it is not compared with
      // itself. What remains are the texts that end in a question mark.
      if (T.Text == &GetTrDlgGifOneFrame || !T.Text->trimmed().endsWith(u'?')) continue;
      int W = 0;
      OnMessageBox = [&W](QDialog* Box) { W = Box->width(); };
      // The same kind of box and the same buttons for each text, so that the text is what makes
      // the widths differ.
      ShowMsgDlg(*T.Text, mtConfirmation, mbYes | mbNo, QString());
      if (W > Widest) {
        Widest = W;
        WidestName = T.Name;
      }
    }
    // The last handler refers to a W that no longer exists after its loop pass, so it is removed
    // before another box can come up.
    OnMessageBox = nullptr;
    // Shows that at least one question was really measured.
    EXPECT_GT(Widest, 0);
    EXPECT_LE(Width, Widest) << Asked.toStdString() << " is wider than the widest other question, " << WidestName;
    Form.reset();
    // Forms made in this round hold its language, so they go as well, and the next round builds
    // its own.
    DestroyOwnedForms();
  }
  // Leaves the built-in texts in place for the tests that follow.
  ResetLanguageState();
  ResetTextStore();
}

// --- True colour on opening.

TEST_F(FileCommandsTest, Force16MMakesIndexedAndKeyedImagesTrueColour) {
  // A 256-colour PNG and a GIF with a transparent colour.
  auto Indexed = FewColours(8, 6);
  // Stored with a palette although the picture uses four colours, which is why the count expected
  // below is 256 and not 4.
  Indexed->SetPixelFormat(TPixelFormat::pf8bit);
  ASSERT_EQ(Indexed->PixelFormat(), TPixelFormat::pf8bit);
  ASSERT_TRUE(SaveBitmapFile(PathOf("indexed.png"), Indexed.get()));
  auto Keyed = FewColours(8, 6);
  Keyed->Transparent = true;
  Keyed->SetTransparentColor(clBlue);
  ASSERT_TRUE(SaveBitmapFile(PathOf("keyed.gif"), Keyed.get()));

  for (const bool Force : {true, false}) {
    SCOPED_TRACE(Force);
    // The setting is read when the window is made, so the file is written first; the assertion on
    // MainSettings confirms that it was taken.
    WriteIni({"[Params]", Force ? "Force16M=1" : "Force16M=0"});
    TMainForm* F = MakeForm();
    ASSERT_EQ(MainSettings.Force16M, Force);
    F->Ouvrir(PathOf("indexed.png"), true, true);
    ASSERT_TRUE(F->UneImage());
    EXPECT_EQ(F->NbCouleurs(), Force ? 16777216 : 256);
    EXPECT_EQ(F->Mode16M(), Force);
    // Width, height and colours: 16,777,216 colours are written as 16M, smaller counts in full.
    EXPECT_EQ(F->StatusPanels[1]->Text(), Force ? QStringLiteral("8x6x16M") : QStringLiteral("8x6x256"));
    // A true-colour copy of the source, so that the comparison is about the pixels and not about
    // how they are stored.
    TBitmap Expected;
    Expected.Assign(Indexed.get());
    Expected.SetPixelFormat(TPixelFormat::pf24bit);
    EXPECT_TRUE(SameBitmaps(Expected, *Background())) << "the pixels do not change";
    // Repeat is offered only in true colour.
    QAction Item(QStringLiteral("Négatif"));
    // Registers a last filter that does nothing, which is enough for Repeat to have something to
    // offer.
    F->DernierFiltre(QStringLiteral("Négatif"), &Item, [](QObject*) {}, 0);
    EXPECT_EQ(F->MenuEditionRepeter->isEnabled(), Force);
    // A new colour painted in is kept by the next save, not reduced to the file's colours.
    if (Force) {
      F->PreparerUndo(TModifInfo::miFiltre, QStringLiteral("Point"));
      // Not one of the four colours of the picture, so a save that went back to the old palette
      // could not keep it.
      SetBitmapPixel(*F->LeBitmap(), 3, 2, RGB(123, 45, 67));
      ASSERT_TRUE(F->Enregistrer(PathOf("indexed2.png"), QString(), true, false));
      TBitmap Saved;
      QString Name = PathOf("indexed2.png");
      ASSERT_TRUE(LoadBitmapFile(Name, &Saved, QString()));
      EXPECT_EQ(GetBitmapPixel(Saved, 3, 2), RGB(123, 45, 67));
    }

    F->Ouvrir(PathOf("keyed.gif"), true, true);
    // The indexed image is still open, hence two.
    ASSERT_EQ(F->Documents().size(), 2u);
    if (Force) {
      EXPECT_EQ(F->NbCouleurs(), 16777216);
      const TLayerItem* Bkg = F->EnfantActif()->Image()->Layers()->GetItem(0);
      // Transparency moves from the bitmap to the layer mask: the flag is cleared, and the mask is
      // 255 where the source was blue and 0 elsewhere.
      EXPECT_FALSE(Bkg->Bitmap()->Transparent);
      ASSERT_FALSE(Bkg->Mask()->Empty());
      for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
          EXPECT_EQ(GetBitmapPixel(*Bkg->Mask(), x, y) & 0xFF,
                    GetBitmapPixel(*Keyed, x, y) == clBlue ? 255u : 0u)
              << x << ',' << y;
    } else {
      // A GIF palette has at most 256 entries; the exact count is left open.
      EXPECT_LE(F->NbCouleurs(), 256);
    }
    // Closed before the next round writes other settings.
    Form.reset();
  }
}

// --- Save, Save As, Save in folder.

TEST_F(FileCommandsTest, SaveCommandKeyAndButtonFollowTheDocument) {
  auto Pic = FewColours(10, 6);
  ASSERT_TRUE(SaveBitmapFile(PathOf("s.png"), Pic.get()));
  TMainForm* F = MakeForm();
  F->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(F));
  // No document: nothing to save.
  F->MenuFichierClick();
  for (QAction* A : {F->MenuFichierEnregistrer, F->MenuFichierEnregistrerSous, F->BtnEnregistrer,
                     F->BtnEnregistrerSous, F->MenuFichierFermer, F->MenuFichierEnregistrerDans->menuAction()})
    EXPECT_FALSE(A->isEnabled()) << A->objectName().toStdString();

  F->Ouvrir(PathOf("s.png"), true, true);
  // Called directly to bring the items up to date, as they are when the File menu opens.
  F->MenuFichierClick();
  EXPECT_TRUE(F->MenuFichierEnregistrerSous->isEnabled());
  EXPECT_FALSE(F->MenuFichierEnregistrer->isEnabled()) << "nothing changed yet";
  EXPECT_FALSE(F->BtnEnregistrer->isEnabled());

  // Records the undo step before the pixel changes. This is the call that marks the document as
  // modified.
  F->PreparerUndo(TModifInfo::miFiltre, QStringLiteral("Point"));
  // Green is not in the four-colour picture, where (2,3) is red, so reading it back proves that
  // the changed pixels reached the file.
  SetBitmapPixel(*F->LeBitmap(), 2, 3, clGreen);
  EXPECT_TRUE(F->BtnEnregistrer->isEnabled()) << "a change enables Save";
  EXPECT_TRUE(F->MenuFichierEnregistrer->isEnabled());

  // Ctrl+S writes the file in place, with no dialog.
  QApplication::setActiveWindow(F);
  // Goes through the window's shortcut, which Qt delivers to the active window; that is why the
  // window was shown and activated first.
  QTest::keyClick(F, Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(Dialogs.isEmpty());
  EXPECT_FALSE(F->EnfantActif()->Modified());
  EXPECT_FALSE(F->BtnEnregistrer->isEnabled());
  TBitmap Back;
  QString Name = PathOf("s.png");
  ASSERT_TRUE(LoadBitmapFile(Name, &Back, QString()));
  EXPECT_EQ(GetBitmapPixel(Back, 2, 3), clGreen);

  // The button saves too.
  F->PreparerUndo(TModifInfo::miFiltre, QStringLiteral("Point"));
  // Another pixel than before, white in the source, so that the first save cannot satisfy this
  // check.
  SetBitmapPixel(*F->LeBitmap(), 4, 1, clGreen);
  F->BtnEnregistrer->trigger();
  ASSERT_TRUE(LoadBitmapFile(Name, &Back, QString()));
  EXPECT_EQ(GetBitmapPixel(Back, 4, 1), clGreen);
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'|').toStdString();
}

TEST_F(FileCommandsTest, SaveOfAnUntitledOrReadOnlyFormatAsksForAName) {
  TMainForm* F = MakeForm();
  auto Pic = FewColours(10, 6);
  // An untitled document: Save goes through the dialog, which starts in the save folder.
  TNewImgForm* D = F->NouvelleImage(Pic.get(), QString(), TImageSourceType::srcNew, 0);
  F->PreparerUndo(TModifInfo::miFiltre, QStringLiteral("Point"));
  // With no file picked, the dialog is cancelled.
  Pick.clear();
  F->MenuFichierEnregistrer->trigger();
  ASSERT_EQ(Dialogs.size(), 1);
  // The bar is part of the comparison, so that a folder whose name merely begins the same way does
  // not match.
  EXPECT_TRUE(Dialogs[0].startsWith(QDir(F->EnregistrerDir()).absolutePath() + u'|')) << Dialogs[0].toStdString();
  EXPECT_TRUE(D->Modified()) << "cancelled: still modified";
  // The same command again, this time with a name: the document takes it, and so do its title and
  // the recent list.
  Pick = PathOf("named.bmp");
  F->MenuFichierEnregistrer->trigger();
  EXPECT_TRUE(QFileInfo::exists(Pick));
  EXPECT_EQ(D->NomFichier(), Pick);
  EXPECT_EQ(D->Caption(), QStringLiteral("named.bmp"));
  EXPECT_EQ(F->ListeFichiers.value(0), Pick);
  // The save folder moves to where the last file was saved.
  EXPECT_EQ(F->EnregistrerDir(), Dir.path());
}

TEST_F(FileCommandsTest, SaveInFolderProposesTheNameThere) {
  QDir(Dir.path()).mkdir(QStringLiteral("PngData"));
  QDir(Dir.path()).mkdir(QStringLiteral("Masks"));
  auto Pic = FewColours(10, 6);
  ASSERT_TRUE(SaveBitmapFile(PathOf("shot.bmp"), Pic.get()));
  TMainForm* F = MakeForm();
  // What each item should propose for shot.bmp. The PNG folder also changes the extension to .png,
  // the masks folder keeps .bmp, and the last item proposes the path the file already has.
  struct Case {
    QAction* Item;
    QString Proposed;
  } Cases[] = {
      {F->MenuEnregistrerDansPNG, PathOf("PngData/shot.png")},
      {F->MenuEnregistrerDansMasques, PathOf("Masks/shot.bmp")},
      {F->MenuEnregistrerDansImage, PathOf("shot.bmp")},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Item->objectName().toStdString());
    F->Ouvrir(PathOf("shot.bmp"), true, true);
    ASSERT_EQ(F->Documents().size(), 1u);
    // Taken after the opening, which itself changes the list, and before the save, which must not.
    const QStringList Recent = F->ListeFichiers;
    Dialogs.clear();
    Pick = C.Proposed;
    F->MenuFichierClick();
    ASSERT_TRUE(C.Item->isEnabled());
    C.Item->trigger();
    ASSERT_EQ(Dialogs.size(), 1);
    // Everything after the first bar, which is the name the dialog came up with. This is the real
    // check of the proposal: since Pick holds the same name, the file would appear even if another
    // one had been proposed.
    EXPECT_EQ(Dialogs[0].section(u'|', 1).toStdString(), C.Proposed.toStdString());
    EXPECT_TRUE(QFileInfo::exists(C.Proposed));
    EXPECT_TRUE(Messages.isEmpty()) << "no format question" << Messages.join(u'|').toStdString();
    EXPECT_EQ(F->ListeFichiers, Recent) << "Save in folder leaves the recent list alone";
    EXPECT_EQ(F->EnfantActif()->Caption(), QStringLiteral("shot.bmp")) << "and the title";
    // Each case starts again from the file as opened, with no other document around.
    F->FermerImage(F->EnfantActif(), true);
  }
}

// --- Recent files.

TEST_F(FileCommandsTest, RecentFilesMenuShowsTheListAndOpensItsFiles) {
  auto Pic = FewColours(5, 5);
  for (const char* N : {"a.png", "b&c.png", "a very long name of a picture file that goes on.png"})
    ASSERT_TRUE(SaveBitmapFile(PathOf(QString::fromLatin1(N)), Pic.get()));
  TMainForm* F = MakeForm();
  // Emptied so that the three files below take positions 1 to 3.
  F->ListeFichiers.clear();
  F->Ouvrir(PathOf("a.png"), true, true);
  F->Ouvrir(PathOf("b&c.png"), true, true);
  F->Ouvrir(PathOf("a very long name of a picture file that goes on.png"), true, true);
  // The items are filled when the menu is about to open; without this they would not show the
  // files just opened.
  emit F->MenuFichierRecents->aboutToShow();
  EXPECT_EQ(F->MenuFichierRecent[0]->text(), QStringLiteral("1  ") + MiddleEllipsis(QStringLiteral("a very long name of a picture file that goes on.png"), 30));
  // Three characters for the number and its two spaces, plus at most 30 of the name, which is 51
  // characters long here.
  EXPECT_LE(F->MenuFichierRecent[0]->text().size(), 33);
  // A single & in a menu text marks a shortcut letter and is not shown, so it has to be doubled.
  EXPECT_EQ(F->MenuFichierRecent[1]->text(), QStringLiteral("2  b&&c.png"));
  EXPECT_EQ(F->MenuFichierRecent[2]->text(), QStringLiteral("3  a.png"));
  // The twelve items exist from the start; those without a file are hidden.
  for (int k = 0; k < 12; ++k) EXPECT_EQ(F->MenuFichierRecent[k]->isVisible(), k < 3) << k;
  // The object names count from 1 while the array counts from 0.
  EXPECT_EQ(F->MenuFichierRecent[2]->objectName(), QStringLiteral("MenuFichierRecent3"));

  // Item 3 opens a.png again (after it was closed) and puts it on top.
  for (TNewImgForm* D : std::vector<TNewImgForm*>(F->Documents()))
    if (D->NomFichier() == PathOf("a.png")) F->FermerImage(D, true);
  ASSERT_EQ(F->Documents().size(), 2u);
  // Still the third item: the menu was not filled again since, and closing a document does not
  // change the recent list.
  F->MenuFichierRecent[2]->trigger();
  ASSERT_EQ(F->Documents().size(), 3u);
  EXPECT_EQ(F->EnfantActif()->NomFichier(), PathOf("a.png"));
  EXPECT_EQ(F->ListeFichiers.value(0), PathOf("a.png"));
}

// --- Full paths.

TEST_F(FileCommandsTest, RelativePathBecomesAbsolute) {
  auto Pic = FewColours(5, 5);
  ASSERT_TRUE(SaveBitmapFile(PathOf("rel.png"), Pic.get()));
  const QString Old = QDir::currentPath();
  // Gives the relative names below a meaning; the old folder comes back once both calls are made.
  ASSERT_TRUE(QDir::setCurrent(Dir.path()));
  TMainForm* F = MakeForm();
  F->ListeFichiers.clear();
  F->Ouvrir(QStringLiteral("rel.png"), true, true);
  // The sub folder does not exist, so this leads to the file only once the path has been cleaned
  // as text.
  F->Ouvrir(QStringLiteral("./sub/../rel.png"), true, true);
  QDir::setCurrent(Old);
  ASSERT_EQ(F->Documents().size(), 1u) << "the same file, named another way";
  EXPECT_EQ(F->EnfantActif()->NomFichier(), PathOf("rel.png"));
  EXPECT_EQ(F->EnfantActif()->Caption(), QStringLiteral("rel.png"));
  // Two openings under different spellings leave a single entry, with the full path.
  EXPECT_EQ(F->ListeFichiers, QStringList{PathOf("rel.png")});
  // Opened again from the dialog, by its full name: the already-open warning.
  Messages.clear();
  OpenThroughMenu(PathOf("rel.png"));
  EXPECT_EQ(F->Documents().size(), 1u);
  EXPECT_EQ(Messages, QStringList{GetTrDlgMain7});
}

TEST_F(FileCommandsTest, RenamingTheDocumentRenamesItsTitleAndWindowItem) {
  TMainForm* F = MakeForm();
  TNewImgForm* D = OpenImage(5, 5);
  // No such file has to exist: renaming the document touches neither the disk nor the pixels.
  F->SetNomFichier(QStringLiteral("/images/renamed.png"));
  EXPECT_EQ(D->NomFichier(), QStringLiteral("/images/renamed.png"));
  EXPECT_EQ(D->Caption(), QStringLiteral("renamed.png"));
  QStringList Items;
  // The window menu holds other actions too; the entries for documents are told apart by their
  // object name.
  for (QAction* A : F->MenuFenetre->actions())
    if (A->objectName() == QStringLiteral("WindowMenuItem")) Items << A->text();
  EXPECT_EQ(Items, QStringList{QStringLiteral("renamed.png")});
}

// --- Closing from the keyboard.

TEST_F(FileCommandsTest, CloseKeysCloseTheActiveDocumentAskingToSave) {
  TMainForm* F = MakeForm();
  F->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(F));
  QApplication::setActiveWindow(F);
  // Each key goes through the same three closings and leaves no document, so the second starts as
  // the first did.
  for (const QKeySequence& Key : {QKeySequence(Qt::CTRL | Qt::Key_W), QKeySequence(Qt::CTRL | Qt::Key_F4)}) {
    SCOPED_TRACE(Key.toString().toStdString());
    OpenImage(5, 5);
    TNewImgForm* Second = OpenImage(6, 6);
    ASSERT_EQ(F->Documents().size(), 2u);
    QApplication::setActiveWindow(F);
    // An unchanged image closes without a question.
    QTest::keySequence(F, Key);
    ASSERT_EQ(F->Documents().size(), 1u);
    EXPECT_NE(F->EnfantActif(), Second) << "the active one went";
    // A changed image asks; Cancel keeps it open.
    F->PreparerUndo(TModifInfo::miFiltre, QStringLiteral("Point"));
    Messages.clear();
    // The caught question is answered with Cancel here and with No further down, which closes
    // without saving.
    Answer = mrCancel;
    QApplication::setActiveWindow(F);
    QTest::keySequence(F, Key);
    EXPECT_EQ(F->Documents().size(), 1u);
    EXPECT_EQ(Messages.size(), 1);
    Answer = mrNo;
    QApplication::setActiveWindow(F);
    QTest::keySequence(F, Key);
    EXPECT_TRUE(F->Documents().empty());
    // Puts the usual answer back before the next key.
    Answer = mrOk;
  }
}

// --- Where the dialogs start.

TEST_F(FileCommandsTest, FirstRunDialogsStartInThePicturesFolder) {
  // The variables belong to the whole process, so their old values are kept and put back at the
  // end.
  const QByteArray OldHome = qgetenv("HOME"), OldConfig = qgetenv("XDG_CONFIG_HOME");
  const QString Home = PathOf("home");
  QDir().mkpath(Home + QStringLiteral("/.config"));
  qputenv("HOME", Home.toUtf8());
  qputenv("XDG_CONFIG_HOME", (Home + QStringLiteral("/.config")).toUtf8());
  // Restores in a destructor, so that it also happens when a failed assertion leaves the test
  // early. qgetenv() gives an empty value for an unset variable, so an empty configuration folder
  // is unset again instead of being set to nothing.
  struct TRestore {
    QByteArray H, C;
    ~TRestore() {
      qputenv("HOME", H);
      if (C.isEmpty())
        qunsetenv("XDG_CONFIG_HOME");
      else
        qputenv("XDG_CONFIG_HOME", C);
    }
  } Restore{OldHome, OldConfig};

  // Checked before the Pictures folder is made below; the order of the two checks matters.
  EXPECT_EQ(QDir(DefaultImageFolder()).absolutePath(), Home) << "no pictures folder: the home folder";
  QDir().mkpath(Home + QStringLiteral("/Pictures"));
  EXPECT_EQ(QDir(DefaultImageFolder()).absolutePath(), Home + QStringLiteral("/Pictures"));

  TMainForm* F = MakeForm();
  EXPECT_EQ(QDir(F->OuvrirDir()).absolutePath(), Home + QStringLiteral("/Pictures"));
  EXPECT_EQ(QDir(F->EnregistrerDir()).absolutePath(), Home + QStringLiteral("/Pictures"));
  F->MenuFichierOuvrir->trigger();
  // With no file picked the dialog is cancelled; only the folder it started in is of interest.
  ASSERT_EQ(Dialogs.size(), 1);
  EXPECT_EQ(Dialogs[0].section(u'|', 0, 0), Home + QStringLiteral("/Pictures"));
}

// --- The image-file library's about entry.

TEST_F(FileCommandsTest, BoundImageLibraryIsAnnouncedUnderTheAboutMenu) {
  {
    TMainForm* F = MakeForm();
    EXPECT_FALSE(F->MenuPluginAPropos->menuAction()->isVisible()) << "nothing bound";
    EXPECT_TRUE(F->MenuPluginAPropos->actions().isEmpty());
    Form.reset();
  }
  QString Folder;
  int Binds = 0;
  // Set between the two windows, so that the second one finds a library that binds.
  FakeParts.BindImageLibrary = [&](const QString& F) {
    Folder = F;
    ++Binds;
    return true;
  };
  TMainForm* F = MakeForm();
  // The library binds once the window has painted.
  EXPECT_EQ(Binds, 0);
  // Called directly, as this window is not shown and so does not paint.
  F->FinishStartup();
  EXPECT_EQ(Binds, 1);
  EXPECT_EQ(F->MenuPluginAPropos->parent(), F->MenuAide);
  EXPECT_TRUE(F->MenuPluginAPropos->menuAction()->isVisible());
  // One library, one entry.
  ASSERT_EQ(F->MenuPluginAPropos->actions().size(), 1);
  QAction* Item = F->MenuPluginAPropos->actions()[0];
  EXPECT_EQ(Item->text(), QStringLiteral("FreeImage"));
  EXPECT_EQ(Item->data().toInt(), 1);
  Messages.clear();
  Item->trigger();
  ASSERT_EQ(Messages.size(), 1);
  // Just the opening words are compared, not the whole text.
  EXPECT_TRUE(Messages[0].startsWith(QStringLiteral("FreeImage is a free open source image library.")));
}

}  // namespace

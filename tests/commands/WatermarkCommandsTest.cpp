// The watermark text with no window: its macros, the band's place and size, the outside
// band that grows the picture (and moves the layers above), the opacity, and the same
// bytes whether it runs on a plain bitmap or on a layered image, with the file name and
// date the caller gives.
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "commands/CommandRegistry.h"
#include "commands/RunOnBitmap.h"
#include "commands/RunOnDocument.h"
#include "commands/WatermarkCommands.h"
#include "document/MyGraphic.h"
#include "platform/IniFiles.h"
#include "support/BitmapTest.h"

#include <QTemporaryDir>

namespace {

using namespace gwtest;

// Builds on the command's own defaults, then sets the named numbers, then the three texts. Each
// setter is checked, so a refused parameter name shows up by name instead of the test going on
// with a default. The fixed date keeps the drawn text independent of the day the tests run.
TCommandValues Values(std::initializer_list<std::pair<const char*, double>> Set, const QString& Text = "Abc",
                      const QString& FileName = QString(), const QString& Date = QStringLiteral("01/02/2003")) {
  TCommandValues V(WatermarkCommand.Params);
  for (const auto& [Name, Value] : Set) EXPECT_TRUE(V.Set(Name, Value)) << Name;
  EXPECT_TRUE(V.SetText("Text", Text));
  EXPECT_TRUE(V.SetText("FileName", FileName));
  EXPECT_TRUE(V.SetText("Date", Date));
  return V;
}

// The band height for the default settings. It counts 2 rows more than the TH of the tests below:
// bands at the top or bottom take TH + 2 rows, a centred one only TH.
int Band() {
  TWatermarkSettings S;
  return WatermarkBandHeight(S);
}

// The two start rows are separate so that a picture shifted by a band can be compared with its
// original. The width comes from A, so B must be at least as wide. A Count of 0 gives true.
bool RowsEqual(const TBitmap& A, int AY, const TBitmap& B, int BY, int Count) {
  for (int y = 0; y < Count; ++y)
    for (int x = 0; x < A.Width(); ++x)
      if (PixelAt(A, x, AY + y) != PixelAt(B, x, BY + y)) return false;
  return true;
}

// Some pixel of rows [Top, Bottom) has Colour.
bool RowsHold(const TBitmap& B, int Top, int Bottom, TColor Colour) {
  for (int y = Top; y < Bottom; ++y)
    for (int x = 0; x < B.Width(); ++x)
      if (PixelAt(B, x, y) == Colour) return true;
  return false;
}

// Only the last extension is cut: "archive.tar.gz" gives "archive.tar" for <#n> and stays whole
// for <#ne>, and the dot in the folder "b.c" plays no part. An empty file name leaves nothing in
// place of the macro, while the text around it stays.
TEST(WatermarkCommandsTest, MacrosAreReplacedInAnyCase) {
  struct TCase {
    const char* Text;
    const char* File;
    const char* Want;
  } Cases[] = {
      {"<#n> - <#d>", "/home/u/photo.jpg", "photo - 15/12/2026"},
      {"<#N> - <#D>", "/home/u/photo.jpg", "photo - 15/12/2026"},
      {"<#ne>", "/home/u/photo.jpg", "photo.jpg"},
      {"<#NE>|<#Ne>", "/a/b.c/archive.tar.gz", "archive.tar.gz|archive.tar.gz"},
      {"<#n>", "/a/b.c/archive.tar.gz", "archive.tar"},
      {"<#w> x <#h>", "x.png", "100 x 68"},
      {"<#W><#H>", "", "10068"},
      {"Copyright © <#n>", "", "Copyright © "},
      {"plain", "/f.jpg", "plain"},
  };
  for (const TCase& C : Cases)
    EXPECT_EQ(ExpandWatermarkMacros(QString::fromUtf8(C.Text), QString::fromUtf8(C.File), QStringLiteral("15/12/2026"),
                                    100, 68),
              QString::fromUtf8(C.Want))
        << C.Text;
  // The expected date is asked of the system locale, so the check holds whatever short format the
  // machine uses.
  EXPECT_EQ(WatermarkDate(QDate(2026, 12, 15)), QLocale::system().toString(QDate(2026, 12, 15), QLocale::ShortFormat));
}

TEST(WatermarkCommandsTest, IsFoundByItsMenuItemAndCarriesItsTexts) {
  // Compares addresses: the lookup must give the very record the other tests run, not an equal
  // one.
  ASSERT_EQ(FindCommand(u"MenuImageCopyright"), &WatermarkCommand);
  EXPECT_EQ(WatermarkCommand.UndoKind, TModifInfo::miBkgAll);
  TCommandValues V(WatermarkCommand.Params);
  EXPECT_EQ(V.Text("Font"), QStringLiteral("Arial"));
  EXPECT_EQ(V.GetInt("Size"), 12);
  EXPECT_EQ(V.GetInt("Place"), 2);
  EXPECT_EQ(V.GetInt("Outside"), 1);
  EXPECT_TRUE(V.SetText("Text", QStringLiteral("x")));
  EXPECT_FALSE(V.SetText("Size", QStringLiteral("x"))) << "a number takes no text";
  // Reading a number as text gives an empty string, so the refused "x" has left no trace.
  EXPECT_EQ(V.Text("Size"), QString());
  TCommandValues W = V;
  EXPECT_TRUE(W == V);
  W.SetText("Text", QStringLiteral("y"));
  EXPECT_FALSE(W == V) << "texts count in the comparison";
  // The text was "x" until here; the reset must bring back the parameter's default, which is
  // empty.
  V.Reset();
  EXPECT_EQ(V.Text("Text"), QString());
}

TEST(WatermarkCommandsTest, TextValuesAreStoredAndReadByTheirKeys) {
  QTemporaryDir Dir;
  // Two parameters have an ini key that differs from their name, so mixing up name and key would
  // show; "Loose" is given no key.
  TCommandRecord R{"Rec", QStringLiteral("Rec"), TModifInfo::miFiltre,
                   {TextParam("Name", QStringLiteral("d"), QString(), QStringLiteral("NameKey")),
                    Param("N", 0, 10, 2, QString(), QStringLiteral("NKey")), TextParam("Loose", QString())}};
  TCommandValues V(R.Params);
  // The value holds an equals sign, which also parts key from value in an ini line, as well as
  // spaces and letters outside ASCII. All must survive the round trip.
  V.SetText("Name", QStringLiteral("Nom = « été »"));
  V.Set("N", 7);
  {
    TIniFile Ini(Dir.filePath(QStringLiteral("v.ini")));
    WriteCommandValues(R, Ini, QStringLiteral("S"), V);
    // Writes the file out before the second TIniFile opens the same path, so what is read below
    // comes from disk.
    Ini.UpdateFile();
  }
  TCommandValues Back(R.Params);
  const TIniFile Ini(Dir.filePath(QStringLiteral("v.ini")));
  // Back starts at the defaults "d" and 2, so the long text and the 7 can only come from the file.
  ReadCommandValues(R, Ini, QStringLiteral("S"), Back);
  EXPECT_EQ(Back.Text("Name"), QStringLiteral("Nom = « été »"));
  EXPECT_EQ(Back.GetInt("N"), 7);
  // A section without the keys keeps the values.
  TCommandValues Kept(R.Params);
  ReadCommandValues(R, Ini, QStringLiteral("Other"), Kept);
  EXPECT_EQ(Kept.Text("Name"), QStringLiteral("d"));
}

TEST(WatermarkCommandsTest, OutsideBandAtTheTopGrowsThePictureAndMovesTheLayers) {
  const auto Pic = TestPicture(100, 50, 4);
  TMyImageLayered Img;
  Img.AddBackground(Pic.get(), nullptr, QStringLiteral("#0"));
  auto L = SolidBitmap(5, 4, clBlue);
  Img.AddLayer(L.get(), nullptr, TPoint{10, 12}, 100, QStringLiteral("#1"));
  TDocumentOutcome Outcome;
  TDocumentRun Run;
  Run.Outcome = &Outcome;
  // TH + 2 is the whole band, so the picture must grow by exactly Band() rows.
  const int TH = Band() - 2;
  ASSERT_GT(TH, 4);
  ASSERT_TRUE(RunOnDocument(WatermarkCommand, Values({{"Place", 0}, {"Outside", 1}}), Img, Run));
  const TBitmap* Fond = Img.Layers()->GetItem(0)->Bitmap();
  ASSERT_EQ(Fond->Width(), 100);
  ASSERT_EQ(Fond->Height(), 50 + TH + 2);
  EXPECT_TRUE(RowsEqual(*Pic, 0, *Fond, TH + 2, 50)) << "the picture starts below the band";
  EXPECT_EQ(PixelAt(*Fond, 0, 0), clBlack) << "the band in its background colour";
  EXPECT_EQ(PixelAt(*Fond, 99, TH + 1), clBlack);
  EXPECT_TRUE(RowsHold(*Fond, 0, TH + 2, clWhite)) << "the text in the band";
  // The run reports the same shift it applies to the layers. The layer placed at y 12 must end at
  // 12 + TH + 2, or it would no longer lie over the same part of the picture, which has moved
  // down.
  EXPECT_EQ(Outcome.LayerOffset, TPoint(0, TH + 2));
  EXPECT_EQ(Img.Layers()->GetItem(1)->Pos, TPoint(10, 12 + TH + 2));
}

TEST(WatermarkCommandsTest, OutsideBandAtTheBottomKeepsThePictureInPlace) {
  const auto Pic = TestPicture(60, 30, 5);
  auto B = Copy(*Pic);
  // A middle grey differs from the black expected in the new rows, so kept rows and added rows can
  // be told apart.
  auto M = SolidBitmap(60, 30, RGB(128, 128, 128));
  const int TH = Band() - 2;
  ASSERT_TRUE(RunOnBitmap(WatermarkCommand, Values({{"Place", 2}, {"BackColour", clRed}}), B.get(), M.get()));
  ASSERT_EQ(B->Height(), 30 + TH + 2);
  EXPECT_TRUE(RowsEqual(*Pic, 0, *B, 0, 30));
  // Rows 30 and 30 + TH + 1 are the first and last of the added band; checking opposite corners
  // shows that it spans the full width and height.
  EXPECT_EQ(PixelAt(*B, 0, 30), clRed);
  EXPECT_EQ(PixelAt(*B, 59, 30 + TH + 1), clRed);
  // The mask grows with the bitmap, the band opaque.
  ASSERT_EQ(M->Height(), B->Height());
  EXPECT_EQ(PixelAt(*M, 5, 10), RGB(128, 128, 128));
  EXPECT_EQ(PixelAt(*M, 5, 30), clBlack);
}

TEST(WatermarkCommandsTest, BandsInsideThePictureKeepItsSize) {
  const int TH = Band() - 2;
  const int W = 80, H = 40;
  struct TCase {
    int Place;
    int Top, Bottom;  // the band's rows
  } Cases[] = {{0, 0, TH + 2}, {1, (H - TH) / 2, (H - TH) / 2 + TH}, {2, H - TH - 2, H}};
  // With a TH of 18, say, the band would be rows 0 to 19 at the top, 20 to 39 at the bottom, and
  // 11 to 28 in the middle, from (40 - 18) / 2 = 11.
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Place);
    const auto Pic = TestPicture(W, H, 6);
    auto B = Copy(*Pic);
    // "Outside" asked with a centred band: an outside band is never in the middle.
    ASSERT_TRUE(RunOnBitmap(WatermarkCommand, Values({{"Place", C.Place}, {"Outside", C.Place == 1 ? 1 : 0}}),
                            B.get(), nullptr));
    ASSERT_EQ(B->Width(), W);
    ASSERT_EQ(B->Height(), H);
    for (int y = 0; y < H; ++y) {
      const bool InBand = y >= C.Top && y < C.Bottom;
      // Column 0 is enough to tell band from picture, as the text keeps 2 pixels off the sides and
      // cannot cover it. Rows outside the band are then compared over their whole width.
      EXPECT_EQ(PixelAt(*B, 0, y), InBand ? clBlack : PixelAt(*Pic, 0, y)) << y;
      if (!InBand) {
        EXPECT_TRUE(RowsEqual(*Pic, y, *B, y, 1)) << "row " << y << " outside the band changed";
      }
    }
  }
}

TEST(WatermarkCommandsTest, OpacityLaysBandAndTextOverThePicture) {
  const auto Pic = TestPicture(50, 40, 7);
  auto Full = Copy(*Pic);
  auto Part = Copy(*Pic);
  const auto Common = std::initializer_list<std::pair<const char*, double>>{
      {"Outside", 0}, {"BackColour", RGB(0, 0, 200)}, {"Colour", clWhite}};
  TCommandValues V100 = Values(Common);
  TCommandValues V40 = Values(Common);
  V40.Set("Opacity", 40);
  ASSERT_TRUE(RunOnBitmap(WatermarkCommand, V100, Full.get(), nullptr));
  ASSERT_TRUE(RunOnBitmap(WatermarkCommand, V40, Part.get(), nullptr));
  // The default place is the bottom and the band lies inside, so it takes the last Band() rows;
  // the rows above must be untouched at any opacity.
  const int Top = 40 - Band();
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 50; ++x) {
      const TColor P = PixelAt(*Pic, x, y), F = PixelAt(*Full, x, y), G = PixelAt(*Part, x, y);
      if (y < Top) {
        ASSERT_EQ(G, P) << x << "," << y;
        continue;
      }
      for (int Shift : {0, 8, 16}) {
        // The picture drawn at 100 gives the full colour of band and text, so each channel at 40
        // must be 40 parts of it and 60 of the original. With 255 over 100 that is (10200 + 6000)
        // / 100 = 162, and 161 to 163 pass, which leaves room for rounding.
        const int Want = (((F >> Shift) & 0xFF) * 40 + ((P >> Shift) & 0xFF) * 60) / 100;
        ASSERT_LE(std::abs(int((G >> Shift) & 0xFF) - Want), 1) << x << "," << y;
      }
    }
}

TEST(WatermarkCommandsTest, WithoutBackgroundTheTextLiesOnThePicture) {
  const auto Pic = TestPicture(70, 40, 8);
  auto B = Copy(*Pic);
  // "Outside" asks for a background; without one it is not drawn outside.
  auto V = Values({{"Background", 0}, {"Outside", 0}, {"Align", 0}, {"Bold", 1}, {"Colour", RGB(1, 2, 3)}});
  ASSERT_TRUE(RunOnBitmap(WatermarkCommand, V, B.get(), nullptr));
  ASSERT_EQ(B->Height(), 40);
  EXPECT_TRUE(RowsEqual(*Pic, 0, *B, 0, 40 - Band())) << "above the band";
  EXPECT_TRUE(RowsHold(*B, 40 - Band(), 40, RGB(1, 2, 3)));
  // A filled band would cover these columns as well, so they also show that no background was
  // painted.
  for (int y = 0; y < 40; ++y) {
    // The text starts 2 pixels in: the first two columns keep the picture.
    EXPECT_EQ(PixelAt(*B, 0, y), PixelAt(*Pic, 0, y));
    EXPECT_EQ(PixelAt(*B, 1, y), PixelAt(*Pic, 1, y));
  }
}

TEST(WatermarkCommandsTest, ALongLineIsClippedToTheBand) {
  const auto Pic = TestPicture(30, 120, 9);
  auto B = Copy(*Pic);
  auto V = Values({{"Outside", 0}, {"Place", 1}, {"Size", 40}}, QStringLiteral("WWWWWWWWWWWWWWWWWWWW"));
  ASSERT_TRUE(RunOnBitmap(WatermarkCommand, V, B.get(), nullptr));
  TWatermarkSettings S;
  // The band height follows the text size, so this must match the "Size" given to the command
  // above.
  S.Size = 40;
  const int TH = WatermarkBandHeight(S) - 2;
  const int Top = (120 - TH) / 2;
  // A band taller than the picture would make Top negative, and the row comparisons below would
  // start outside the bitmap.
  ASSERT_GE(Top, 0);
  EXPECT_TRUE(RowsEqual(*Pic, 0, *B, 0, Top));
  EXPECT_TRUE(RowsEqual(*Pic, Top + TH, *B, Top + TH, 120 - Top - TH));
  EXPECT_FALSE(RowsEqual(*Pic, Top, *B, Top, TH)) << "the band itself is drawn";
  // The line, centred and far wider than the picture, stays 2 pixels off each side.
  for (int y = Top; y < Top + TH; ++y)
    for (int x : {0, 1, 28, 29}) ASSERT_EQ(PixelAt(*B, x, y), clBlack) << x << "," << y;
}

TEST(WatermarkCommandsTest, AnEmptyTextChangesNothing) {
  const auto Pic = TestPicture(20, 20, 1);
  auto B = Copy(*Pic);
  // The default is an outside band, which would make the picture taller. With no text the run must
  // return false and add no band either, on a bitmap as on a layered image.
  EXPECT_FALSE(RunOnBitmap(WatermarkCommand, Values({}, QString()), B.get(), nullptr));
  EXPECT_TRUE(SameBitmaps(*Pic, *B));
  TMyImageLayered Img;
  Img.AddBackground(Pic.get(), nullptr, QStringLiteral("#0"));
  EXPECT_FALSE(RunOnDocument(WatermarkCommand, Values({}, QString()), Img));
  EXPECT_TRUE(SameBitmaps(*Pic, *Img.Layers()->GetItem(0)->Bitmap()));
}

// The caller names the file and the date: the picture is the one the expanded text
// gives, and the same on a plain bitmap as on a layered image.
TEST(WatermarkCommandsTest, TheCallerGivesFileNameAndDate) {
  const auto Pic = TestPicture(120, 30, 2);
  const auto Draw = [&Pic](const QString& Text, const QString& File, const QString& Date) {
    auto B = Copy(*Pic);
    EXPECT_TRUE(RunOnBitmap(WatermarkCommand, Values({{"Align", 0}}, Text, File, Date), B.get(), nullptr));
    return B;
  };
  // The band is outside by default, and <#h> stands for the height after the picture has grown, so
  // the literal text needs 30 + Band() and not 30.
  const int H = 30 + Band();
  const auto Macro = Draw(QStringLiteral("<#n> <#d> <#h>"), QStringLiteral("/out/IMG_1.jpg"), QStringLiteral("3/4/25"));
  // The other file name and date are given on purpose: a text without macros must ignore them, so
  // only the expanded text can make the two pictures equal.
  const auto Literal =
      Draw(QStringLiteral("IMG_1 3/4/25 %1").arg(H), QStringLiteral("/elsewhere/other.png"), QStringLiteral("9/9/99"));
  EXPECT_TRUE(SameBitmaps(*Macro, *Literal));
  const auto Other = Draw(QStringLiteral("<#n> <#d> <#h>"), QStringLiteral("/out/IMG_2.jpg"), QStringLiteral("3/4/25"));
  EXPECT_FALSE(SameBitmaps(*Macro, *Other)) << "another file name writes another text";

  TMyImageLayered Img;
  Img.AddBackground(Pic.get(), nullptr, QStringLiteral("#0"));
  ASSERT_TRUE(RunOnDocument(WatermarkCommand,
                            Values({{"Align", 0}}, QStringLiteral("<#n> <#d> <#h>"), QStringLiteral("/out/IMG_1.jpg"),
                                   QStringLiteral("3/4/25")),
                            Img));
  EXPECT_TRUE(SameBitmaps(*Macro, *Img.Layers()->GetItem(0)->Bitmap()));
}

TEST(WatermarkCommandsTest, WithNoDateGivenTodayIsWritten) {
  const auto Pic = TestPicture(200, 30, 2);
  auto Today = Copy(*Pic);
  auto Given = Copy(*Pic);
  // The empty date is the case under test. The other picture gets today's date as plain text
  // without a macro, so equal pixels show that <#d> falls back to today.
  ASSERT_TRUE(RunOnBitmap(WatermarkCommand, Values({}, QStringLiteral("<#d>"), QString(), QString()), Today.get(),
                          nullptr));
  ASSERT_TRUE(RunOnBitmap(WatermarkCommand, Values({}, WatermarkToday(), QString(), QString()), Given.get(), nullptr));
  EXPECT_TRUE(SameBitmaps(*Today, *Given));
}

// Batch work writes on several pictures at once: each thread gets the bytes one thread
// gets.
TEST(WatermarkCommandsTest, PicturesOnSeveralThreadsComeOutAsOnOne) {
  const auto Pic = TestPicture(160, 40, 3);
  // One set of values is shared by reference between all the threads, which only read it, while
  // each thread draws on bitmaps of its own.
  const auto V = Values({{"Place", 0}, {"Bold", 1}, {"Opacity", 50}, {"Outside", 0}}, QStringLiteral("<#n> © <#w>"),
                        QStringLiteral("/out/a.jpg"));
  auto One = Copy(*Pic);
  ASSERT_TRUE(RunOnBitmap(WatermarkCommand, V, One.get(), nullptr));
  std::vector<std::unique_ptr<TBitmap>> Outs;
  // All copies are made before the first thread starts, so the list no longer changes while the
  // threads hold pointers to its bitmaps.
  for (int I = 0; I < 6; ++I) Outs.push_back(Copy(*Pic));
  std::vector<std::thread> Threads;
  for (auto& B : Outs)
    Threads.emplace_back([&V, Bmp = B.get()] {
      // Each round draws on a fresh copy. At opacity 50, a second run over an already marked
      // picture would blend the band twice, so the result is stored only in the last round, once
      // the source is no longer needed.
      for (int Round = 0; Round < 3; ++Round) {
        auto Work = Copy(*Bmp);
        RunOnBitmap(WatermarkCommand, V, Work.get(), nullptr);
        if (Round == 2) Bmp->Assign(Work.get());
      }
    });
  // Every thread must have finished before its bitmap is read. The runs inside the threads are not
  // checked there; one that failed would show here as a picture that differs from One.
  for (std::thread& T : Threads) T.join();
  for (const auto& B : Outs) EXPECT_TRUE(SameBitmaps(*One, *B));
}

}  // namespace

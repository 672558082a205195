// The program folder token of stored paths.
#include <gtest/gtest.h>

#include "document/ProgramDirToken.h"

// Encoding swaps the program folder in a path for a token and decoding puts the folder back; the
// table runs both ways over one set of paths, and the second test covers decoding alone.
TEST(ProgramDirToken, EncodesAndDecodesTheFirstOccurrence) {
  const struct {
    const char* Path;
    // May end in a slash or not: "/opt/gw/" and "/opt/gw" both give "%gwsdir%/Patterns/a.png".
    const char* Folder;
    const char* Stored;
  } Cases[] = {
      {"/opt/gw/Patterns/a.png", "/opt/gw/", "%gwsdir%/Patterns/a.png"},
      {"/opt/gw/Patterns/a.png", "/opt/gw", "%gwsdir%/Patterns/a.png"},
      // Only the first occurrence, with its case.
      {"/opt/gw/x/opt/gw/a.png", "/opt/gw/", "%gwsdir%/x/opt/gw/a.png"},
      {"/OPT/GW/a.png", "/opt/gw/", "/OPT/GW/a.png"},
      {"/elsewhere/a.png", "/opt/gw/", "/elsewhere/a.png"},
      {"/opt/gw/a.png", "", "/opt/gw/a.png"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Path);
    const QString Stored = EncodeProgramDir(QString::fromUtf8(C.Path), QString::fromUtf8(C.Folder));
    EXPECT_EQ(Stored, QString::fromUtf8(C.Stored));
    // Paths stored without a token take the round trip too and must come back unchanged; only the
    // empty folder skips it.
    if (*C.Folder) {
      EXPECT_EQ(DecodeProgramDir(Stored, QString::fromUtf8(C.Folder)), QString::fromUtf8(C.Path));
    }
  }
}

TEST(ProgramDirToken, DecodingWithoutAFolderLeavesThePath) {
  EXPECT_EQ(DecodeProgramDir("%gwsdir%/Patterns/a.png", QString()), "%gwsdir%/Patterns/a.png");
  // The folder's two trailing slashes and the one after the token collapse into one, and the
  // second token stays as text.
  EXPECT_EQ(DecodeProgramDir("%gwsdir%/a/%gwsdir%", "/p//"), "/p/a/%gwsdir%");
  // Older files may write the token in capitals.
  EXPECT_EQ(DecodeProgramDir("%GWSDIR%/a", "/p/"), "/p/a");
  EXPECT_EQ(ProgramDirToken(), "%gwsdir%");
}

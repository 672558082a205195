// The pattern file's button of the new image, canvas, outer frame and outer shadow
// dialogs: the open-file glyph (a normal and a disabled picture, no text), square at the
// glyph buttons' size and right beside the pattern's name.
#include <gtest/gtest.h>

#include <QToolButton>
#include <functional>
#include <memory>

#include "GeomFixture.h"
#include "controls/GlyphButtons.h"
#include "controls/SpecialEdit.h"
#include "controls/SpeedButton.h"
#include "dialogs/geometry/CadreExt.h"
#include "dialogs/document/New.h"
#include "dialogs/geometry/OmbrExt.h"
#include "dialogs/geometry/Rec.h"

namespace {

using geomtest::GeomFixture;
using PatternFileButton = GeomFixture;

struct TDialogButtons {
  std::unique_ptr<QWidget> Form;
  QToolButton* Button;
  QWidget* Edit;
};

template <class T>
TDialogButtons Make() {
  auto* F = new T();
  return {std::unique_ptr<QWidget>(F), F->SBMotif, F->EdiMotif};
}

TEST_F(PatternFileButton, ShowsTheOpenFileGlyphBesideThePatternsName) {
  const std::pair<const char*, std::function<TDialogButtons()>> Dialogs[] = {
      {"new image", &Make<TNewForm>},
      {"canvas", &Make<TRecadrerForm>},
      {"outer frame", &Make<TCadreExtForm>},
      {"outer shadow", &Make<TOmbreExtForm>},
  };
  // The same glyph a button set up by hand gets.
  TSpeedButton Reference;
  SetupGlyphButton(1, &Reference, nullptr);
  const QImage Open = Reference.GlyphImage(0);
  ASSERT_FALSE(Open.isNull());
  for (const auto& [Name, MakeDialog] : Dialogs) {
    SCOPED_TRACE(Name);
    const TDialogButtons D = MakeDialog();
    auto* B = qobject_cast<TSpeedButton*>(D.Button);
    ASSERT_NE(B, nullptr);
    EXPECT_TRUE(B->text().isEmpty()) << "no \"...\" text";
    EXPECT_EQ(B->NumGlyphs(), 2);
    EXPECT_EQ(B->GlyphImage(0), Open);
    EXPECT_FALSE(B->GlyphImage(1).isNull()) << "a disabled picture";
    EXPECT_EQ(B->width(), GlyphButtonSize());
    EXPECT_EQ(B->x(), D.Edit->x() + D.Edit->width() + 1);
    EXPECT_EQ(B->y(), D.Edit->y());
    EXPECT_GE(B->height(), D.Edit->height());
  }
}

}  // namespace

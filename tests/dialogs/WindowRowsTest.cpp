// The rows of the dialogs that work on what the window holds, opened as the road opens
// them, with the roles they are handed faked: the path being edited reaches the path
// dialogs, and the layer options dialog tells the window of a new layer, of its OK and of
// a new layer's cancel.
#include <gtest/gtest.h>

#include <QStringList>

#include "controls/LayerWindow.h"
#include "controls/PathEditing.h"
#include "controls/VectorPath.h"
#include "dialogs/CommandDialogs.h"
#include "dialogs/document/OpCalque.h"
#include "dialogs/geometry/RotPath.h"
#include "dialogs/selection/CRPath.h"
#include "document/MyGraphic.h"
#include "support/BitmapTest.h"
#include "support/FakeMainServices.h"

namespace {

// A path that is only there: the rows hand it on, nothing draws it.
class TStillPath : public IVectorPath, public ITransformablePath {
 public:
  int VertexCount() const override { return 3; }
  TRect BmpBounds(int) const override { return TRect(1, 1, 5, 5); }
  void ResetLineState() override {}
  void DrawPath(TBitmap*, int, int, TColor, int, int, bool, const TRect&) override {}
  void DrawInBitmap(TBitmap*, int, int, TColor, int, TColor, bool, int, const TRect&) override {}
  void SetTransformation(const TAffineTransformation*) override {}
  void ValidateTransformation() override {}
  void CancelTransformation() override {}
};

class TFakePathEditing : public IPathEditing {
 public:
  TStillPath Path;
  bool Editing = true;
  bool Translated = false;
  int Shown = 0;
  ITransformablePath* TransformablePath() const override { return Editing ? const_cast<TStillPath*>(&Path) : nullptr; }
  IVectorPath* DrawnPath() const override { return Editing ? const_cast<TStillPath*>(&Path) : nullptr; }
  void ShowPath() override { ++Shown; }
  bool TranslatedTitles() const override { return Translated; }
};

class TFakeLayerWindow : public ILayerWindow {
 public:
  QStringList Calls;
  TColor Color = 0;
  int Opacity = -1;
  bool Invert = false;
  TAdjustLayerInfos Adjust;
  void AddColorLayer(TColor C, int O, bool I) override {
    Calls << QStringLiteral("AddColorLayer");
    Color = C, Opacity = O, Invert = I;
  }
  void AddAdjustLayer(const TAdjustLayerInfos& A, int O) override {
    Calls << QStringLiteral("AddAdjustLayer");
    Adjust = A, Opacity = O;
  }
  void LayerOptionsConfirmed(bool NewLayer, const QString& Title) override {
    Calls << (NewLayer ? QStringLiteral("Confirmed new ") + Title : QStringLiteral("Confirmed current"));
  }
  void NewLayerCancelled() override { Calls << QStringLiteral("NewLayerCancelled"); }
  QString ItemTitle(const char* Item) const override { return QStringLiteral("<%1>").arg(QLatin1String(Item)); }
};

class WindowRows : public ::testing::Test {
 protected:
  TMyImageLayered Image;
  std::unique_ptr<TBitmap> Picture = gwtest::TestPicture(12, 8);
  std::unique_ptr<TBitmap> Small = gwtest::TestPicture(4, 4, 2);
  TFakeMainServices Window{&Image, false};
  TFakePathEditing Paths;
  TFakeLayerWindow Layers;

  void SetUp() override {
    Image.AddBackground(Picture.get(), nullptr, QStringLiteral("#0"));
    Image.SetLayerIndex(Image.AddLayer(Small.get(), nullptr, TPoint{2, 2}, 100, QStringLiteral("#1")));
  }
  void TearDown() override { DestroyOwnedForms(); }

  TDialogContext Context(const QString& Title = QString()) {
    TDialogContext C = ServicesContext(&Window, Title);
    C.Path = &Paths;
    C.Layers = &Layers;
    return C;
  }
  static const TCommandDialog& Row(const char* Item) {
    const TCommandDialog* D = FindCommandDialog(QString::fromLatin1(Item));
    EXPECT_NE(D, nullptr) << Item;
    return *D;
  }
};

// The path dialogs open only while a path is edited (the outline also on a layer that takes
// pixels), and get that path; the transform shows the path first and takes the item's
// title as caption only when a language gives it.
TEST_F(WindowRows, ThePathDialogsGetThePathBeingEdited) {
  const TCommandDialog& Transform = Row("PopPathTransformFree");
  const TCommandDialog& Outline = Row("PopPathContourRemplir");
  struct TCase {
    const char* Name;
    bool Editing;
    bool WithImage;
    bool Allowed;
  } Cases[] = {{"a path edited", true, true, true},
               {"no path", false, true, false},
               {"a path over no image", true, false, false}};
  for (const TCase& C : Cases) {
    Paths.Editing = C.Editing;
    TDialogContext Ctx = Context();
    if (!C.WithImage) Ctx.Document = nullptr, Ctx.Active = nullptr;
    EXPECT_EQ(Outline.Allows(Ctx), C.Allowed) << C.Name;
    EXPECT_EQ(Transform.Allows(Ctx), C.Editing) << C.Name;
  }
  Paths.Editing = true;
  for (const bool Translated : {false, true}) {
    Paths.Translated = Translated;
    const int Shown = Paths.Shown;
    auto* D = qobject_cast<TRotPathForm*>(Transform.Open(Context(QStringLiteral("Path transform"))));
    ASSERT_NE(D, nullptr);
    EXPECT_EQ(D->Path, static_cast<ITransformablePath*>(&Paths.Path));
    EXPECT_EQ(Paths.Shown, Shown + 1);
    EXPECT_EQ(D->windowTitle() == QStringLiteral("Path transform"), Translated) << Translated;
    D->Path = nullptr;
    delete D;
  }
  auto* O = qobject_cast<TCRPathForm*>(Outline.Open(Context(QStringLiteral("Outline"))));
  ASSERT_NE(O, nullptr);
  EXPECT_EQ(O->Path, static_cast<IVectorPath*>(&Paths.Path));
}

// A new colour or adjustment layer is made by the window from the options last kept, then
// shown in the options dialog for it; the dialog's OK has the window make the step the
// item titles, its cancel has the window take the layer away. The current layer's options
// open for it, and its OK makes no new layer's step.
TEST_F(WindowRows, TheLayerOptionsTellTheWindow) {
  struct TCase {
    const char* Item;
    const char* Made;
    bool Nouveau;
    QString Caption;
  } Cases[] = {
      {"MenuCalqueCouleur", "AddColorLayer", true, QStringLiteral("<MenuCalqueNouveau>")},
      {"MenuCalqueReglage", "AddAdjustLayer", true, QStringLiteral("<MenuCalqueNouveau>")},
      {"MenuCalqueOptions", nullptr, false, QStringLiteral("<MenuCalqueOptions>")},
  };
  for (const TCase& C : Cases) {
    Layers.Calls.clear();
    const TCommandDialog& R = Row(C.Item);
    ASSERT_TRUE(R.Allows(Context())) << C.Item;
    auto* D = qobject_cast<TOpCalqueForm*>(R.Open(Context(QStringLiteral("road title"))));
    ASSERT_NE(D, nullptr) << C.Item;
    EXPECT_EQ(D->Nouveau, C.Nouveau) << C.Item;
    EXPECT_EQ(D->windowTitle(), C.Caption) << C.Item;
    EXPECT_EQ(D->UndoTitle, QStringLiteral("<MenuCalque> > <MenuCalqueOptions>")) << C.Item;
    EXPECT_EQ(D->Context().Title, D->UndoTitle) << C.Item;
    EXPECT_EQ(D->Doc(), Window.Document()) << C.Item;
    QStringList Expected;
    if (C.Made) Expected << QString::fromLatin1(C.Made);
    EXPECT_EQ(Layers.Calls, Expected) << C.Item;
    if (qstrcmp(C.Item, "MenuCalqueCouleur") == 0) {
      TIniColorInfo Kept;
      D->LoadIniColor(Kept);
      EXPECT_EQ(Layers.Color, Kept.Color);
      EXPECT_EQ(Layers.Opacity, int(Kept.Opacity));
      EXPECT_EQ(Layers.Invert, Kept.Invert);
    } else if (qstrcmp(C.Item, "MenuCalqueReglage") == 0) {
      TIniAdjustInfo Kept;
      D->LoadIniAdjust(Kept);
      EXPECT_EQ(Layers.Adjust, Kept.Adjust);
      EXPECT_EQ(Layers.Opacity, int(Kept.Opacity));
    }
    Layers.Calls.clear();
    emit D->Confirmed();
    const QString Confirmed = C.Nouveau ? QStringLiteral("Confirmed new <MenuCalqueNouveau> > <%1>").arg(QLatin1String(C.Item))
                                        : QStringLiteral("Confirmed current");
    EXPECT_EQ(Layers.Calls, QStringList{Confirmed}) << C.Item;
    Layers.Calls.clear();
    emit D->NewLayerCancelled();
    EXPECT_EQ(Layers.Calls, QStringList{QStringLiteral("NewLayerCancelled")}) << C.Item;
  }
}

// The options open for an unlocked, visible layer only; a new layer needs an image.
TEST_F(WindowRows, TheLayerRowsAskForALayerTheyMayChange) {
  const TCommandDialog& Options = Row("MenuCalqueOptions");
  const TCommandDialog& NewColour = Row("MenuCalqueCouleur");
  TLayerItem* L = Image.CurrentLayer();
  ASSERT_NE(L, nullptr);
  struct TCase {
    const char* Name;
    bool Locked, Visible;
    bool Allowed;
  } Cases[] = {{"as it is", false, true, true}, {"locked", true, true, false}, {"hidden", false, false, false}};
  for (const TCase& C : Cases) {
    L->Locked = C.Locked;
    L->Visible = C.Visible;
    EXPECT_EQ(Options.Allows(Context()), C.Allowed) << C.Name;
    EXPECT_TRUE(NewColour.Allows(Context())) << C.Name;
  }
  TMyImageLayered None;
  TFakeMainServices Empty(&None, false);
  TDialogContext NoImage = ServicesContext(&Empty);
  EXPECT_FALSE(Options.Allows(NoImage));
  EXPECT_FALSE(NewColour.Allows(NoImage));
  EXPECT_FALSE(Row("MenuCalqueExporter").Allows(NoImage));
  EXPECT_TRUE(Row("MenuCalqueExporter").Allows(Context()));
}

}  // namespace

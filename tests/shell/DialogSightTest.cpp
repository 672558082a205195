// What the user sees of the dialogs opened from the main window: the size presets of
// File > New and Image > Fit image drop down from their box only, the text dialog shows
// its sample and its buttons' captions whole, the pack's words reach the dialogs, undo
// hints and new layers.
#include <QAction>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

#include "ShellFixture.h"
#include "controls/DlgEx.h"
#include "controls/SmpPanel.h"
#include "controls/SpecialEdit.h"
#include "dialogs/filters/FiltreN.h"
#include "dialogs/text/Text.h"
#include "document/Undo.h"
#include "extensions/LoadDLLTranslation.h"
#include "texts/TextStore.h"
#include "shell/LayerCommands.h"

namespace {

class DialogSightTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    ResetLanguageState();
    ResetTextStore();
  }
  void TearDown() override {
    DestroyOwnedForms();
    ShellTest::TearDown();
    ResetLanguageState();
    ResetTextStore();
  }
  // The main window as the program starts it, with the English pack read meanwhile when
  // English is set.
  void Start(bool English) {
    if (English)
      FakeParts.FindTranslation = [] {
        return LanguageLoaded = LoadTranslationLibrary(QStringLiteral(GW_LANGPACK_FILE));
      };
    MakeShownForm();
    Open(300, 200);
    Form->UpdateMenuStates();
  }
  // The dialog of the given class on screen.
  template <class T>
  static T* Shown() {
    for (QWidget* W : QApplication::topLevelWidgets())
      if (auto* D = dynamic_cast<T*>(W); D && D->isVisible()) return D;
    return nullptr;
  }
  // Runs Item; While runs as soon as a dialog of class T is on screen (also a modal one),
  // which it then closes.
  template <class T>
  void WithDialog(const char* Item, const std::function<void(T*)>& While) {
    bool Done = false;
    std::function<void()> Poll = [&] {
      if (Done) return;
      if (T* D = Shown<T>()) {
        Done = true;
        While(D);
        D->reject();
        D->hide();
        return;
      }
      QTimer::singleShot(10, Form.get(), Poll);
    };
    QTimer::singleShot(0, Form.get(), Poll);
    QAction* A = Form->MenuItem(Item);
    ASSERT_NE(A, nullptr) << Item;
    ASSERT_TRUE(A->isEnabled()) << Item;
    A->trigger();
    QCoreApplication::processEvents();
    if (!Done) Poll();
    EXPECT_TRUE(Done) << Item << " showed no dialog";
  }
};

// The preset list of File > New and Image > Fit image is a menu that drops down from its
// box when asked, never a panel drawn over the size fields.
TEST_F(DialogSightTest, SizePresetsDropDownFromTheirBoxOnly) {
  Start(false);
  for (const char* Item : {"MenuFichierNouveau", "MenuImageAdapter"}) {
    SCOPED_TRACE(Item);
    WithDialog<QDialog>(Item, [](QDialog* D) {
      auto* Presets = D->findChild<QMenu*>(QStringLiteral("PopTaille"));
      auto* Box = D->findChild<TSpecialEdit*>(QStringLiteral("LstTaille"));
      ASSERT_NE(Presets, nullptr);
      ASSERT_NE(Box, nullptr);
      QTest::qWait(20);
      EXPECT_FALSE(Presets->isVisible()) << "the preset list is drawn over the dialog";
      EXPECT_TRUE(Presets->isWindow());
      // Asked for, it drops down below its box as a menu of its own; choosing an entry
      // fills the box.
      bool Opened = false;
      QString Chosen;
      QTimer::singleShot(0, Presets, [&] {
        Opened = Presets->isVisible() && Presets->isWindow();
        const QList<QAction*> Items = Presets->actions();
        QAction* Last = Items.isEmpty() ? nullptr : Items.back();
        if (Last) {
          Chosen = Last->text();
          QTest::mouseClick(Presets, Qt::LeftButton, {}, Presets->actionGeometry(Last).center());
        }
        if (Presets->isVisible()) Presets->close();
      });
      QTest::mouseClick(Box, Qt::LeftButton, {}, QPoint(5, Box->height() / 2));
      EXPECT_TRUE(Opened);
      EXPECT_GT(Box->ItemIndex(), 0);
      EXPECT_EQ(Box->Text().toStdString(), Chosen.toStdString());
      EXPECT_FALSE(Presets->isVisible());
    });
  }
}

// The text dialog shows its sample in the chosen font, and every button's caption whole,
// with and without a pack.
TEST_F(DialogSightTest, TextDialogShowsItsSampleAndWholeCaptions) {
  for (bool English : {false, true}) {
    SCOPED_TRACE(English ? "English" : "French");
    Start(English);
    WithDialog<TTextForm>("MenuTexte", [English](TTextForm* D) {
      QTest::qWait(20);
      const QImage Sample = D->PnlApercu->grab().toImage().convertToFormat(QImage::Format_RGB32);
      int Dark = 0;
      for (int Y = 0; Y < Sample.height(); ++Y)
        for (int X = 0; X < Sample.width(); ++X)
          if (qGray(Sample.pixel(X, Y)) < 100) ++Dark;
      EXPECT_GT(Dark, 10) << "the sample is empty";
      for (QPushButton* B : D->findChildren<QPushButton*>()) {
        if (B->isHidden()) continue;
        // The caption and the button's own margins fit.
        EXPECT_GE(B->width(), B->fontMetrics().horizontalAdvance(B->text()) + 12)
            << B->objectName().toStdString() << ": " << B->text().toStdString();
        EXPECT_LE(B->x() + B->width(), D->width()) << B->objectName().toStdString();
      }
      if (English) {
        EXPECT_EQ(D->BSel->text().toStdString(), "Transform to selection");
        EXPECT_EQ(D->BAnnuler->text().toStdString(), "Cancel");
      }
    });
    Form.reset();
    DestroyOwnedForms();
    ResetLanguageState();
    ResetTextStore();
  }
}

// With the pack, the filter dialogs' common buttons and read-outs, the undo hints and new
// layers' names take its words.
TEST_F(DialogSightTest, FilterDialogsUndoHintsAndLayerNamesTakeThePackWords) {
  Start(true);
  WithDialog<TFilterNForm>("MenuFiltreFlouGauss", [](TFilterNForm* D) {
    EXPECT_EQ(D->CBRealTime->text().toStdString(), "Direct preview");
    EXPECT_EQ(D->BApercu->text().toStdString(), "Preview");
    EXPECT_EQ(D->BAnnuler->text().toStdString(), "Cancel");
    ASSERT_NE(D->LblN, nullptr);
    EXPECT_TRUE(D->LblN->text().startsWith(QStringLiteral("Radius : "))) << D->LblN->text().toStdString();
    D->TBN->setValue(7);
    EXPECT_EQ(D->LblN->text().toStdString(), "Radius : 7 pixels");
  });
  Form->UpdateMenuStates();
  Form->MenuItem("MenuCalqueDupliquer")->trigger();
  Form->UpdateMenuStates();
  EXPECT_EQ(Form->MenuItem("MenuEditionUndo")->text().remove(u'&').toStdString(), "Undo Duplicate");
  // A new text layer is numbered as every new layer is, and shown in the pack's words.
  WithDialog<TTextForm>("MenuTexte", [](TTextForm* D) {
    D->Memo->setPlainText(QStringLiteral("Hi"));
    QTest::mouseClick(D->BOk, Qt::LeftButton);
  });
  TLayerItem* Text = Form->Image()->CurrentLayer();
  ASSERT_NE(Text, nullptr);
  EXPECT_EQ(Text->Caption.toStdString(), "#2");
  QString Seen = Text->Caption;
  ImageGetLayerCaption(Text, Seen);
  EXPECT_EQ(Seen.toStdString(), "Layer 2");
  EXPECT_EQ(Form->MenuItem("MenuEditionUndo")->text().remove(u'&').toStdString(), "Undo New Layer > Text");
}

}  // namespace

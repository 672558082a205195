// The file dialogs' captions come from the text store by name: with a finder that answers
// each name with a marker, every caption a user reads (window title, labels, buttons, group
// titles, tabs, list entries) shows its marker or a text of the store, and none keeps a
// wording of its own.
#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QSet>
#include <QTabWidget>
#include <functional>

#include "FilesFixture.h"
#include "controls/DesignedText.h"
#include "dialogs/files/ExportLayer.h"
#include "dialogs/files/Impr.h"
#include "dialogs/files/Prop.h"
#include "dialogs/files/SaveOp.h"
#include "texts/TextStore.h"

using namespace filestest;

namespace {

QString Marker(const char* Id) { return QStringLiteral("<<%1>>").arg(QString::fromUtf8(Id)); }

// The captions of Root a user reads, each with the control that shows it, skipping the
// controls named in Values and their entries (they show values: printer names, file
// names, format names).
QStringList Captions(QWidget* Root, const QSet<QString>& Values) {
  QStringList L;
  const auto Add = [&L](const QWidget* W, const QString& Text) {
    if (!Text.trimmed().isEmpty()) L << W->objectName() + QStringLiteral(": ") + Text;
  };
  Add(Root, Root->windowTitle());
  for (QWidget* W : Root->findChildren<QWidget*>()) {
    const QWidget* Parent = W->parentWidget();
    if (Values.contains(W->objectName()) || (Parent && Parent != Root && Values.contains(Parent->objectName()))) continue;
    if (auto* Lbl = qobject_cast<QLabel*>(W))
      Add(W, Lbl->text());
    else if (auto* B = qobject_cast<QAbstractButton*>(W))
      Add(W, B->text());
    else if (auto* G = qobject_cast<QGroupBox*>(W))
      Add(W, G->title());
    else if (auto* C = qobject_cast<QComboBox*>(W); C && !C->isEditable())
      for (int I = 0; I < C->count(); ++I) Add(W, C->itemText(I));
    else if (auto* T = qobject_cast<QTabWidget*>(W))
      for (int I = 0; I < T->count(); ++I) Add(W, T->tabText(I));
  }
  return L;
}

// The captions of Root that neither name their text of the store nor are one.
QStringList OwnWordings(QWidget* Root, const QSet<QString>& Values = {}) {
  TranslateDesignedTexts(Root);
  QSet<QString> Store;
  for (const TStoreText& T : StoreTexts())
    if (T.Text && !T.Text->isEmpty()) Store.insert(*T.Text);
  QStringList Own;
  for (const QString& C : Captions(Root, Values)) {
    const QString Text = C.mid(C.indexOf(QStringLiteral(": ")) + 2);
    const bool Named = Text.contains(QStringLiteral("<<Get")) && Text.contains(QStringLiteral(">>"));
    if (!Named && !Store.contains(Text) && Text != QStringLiteral("...")) Own << C;
  }
  return Own;
}

class FileDialogTextsTest : public FilesFixture {
 protected:
  void SetUp() override {
    FilesFixture::SetUp();
    // A format keeps its placeholders after the marker.
    SetStoreTextFinder([](const char* Id, const QString& Designed) {
      const qsizetype Percent = Designed.indexOf(u'%');
      return Percent < 0 ? Marker(Id) : Marker(Id) + u' ' + Designed.mid(Percent);
    });
  }
  void TearDown() override {
    SetStoreTextFinder({});
    FilesFixture::TearDown();
  }
};

TEST_F(FileDialogTextsTest, EveryCaptionIsNamedInTheTextStore) {
  struct Case {
    const char* Name;
    std::function<QWidget*()> Make;
    QSet<QString> Values;
  };
  std::vector<std::unique_ptr<QWidget>> Forms;
  const Case Cases[] = {
      {"layer export", [] { return new TExportLayerForm; }, {QStringLiteral("RGFormat")}},
      {"properties", [] { return new TPropForm; }, {QStringLiteral("LblImage")}},
      {"print", [] { return new TImprForm; }, {QStringLiteral("CmbImprimante"), QStringLiteral("LblProp")}},
      {"print progress", [] { return new TAnnulerForm; }, {}},
  };
  for (const Case& C : Cases) {
    Forms.emplace_back(C.Make());
    EXPECT_EQ(OwnWordings(Forms.back().get(), C.Values), QStringList()) << C.Name;
  }
  // The layer export's formats are names alike in every language; its group names its text.
  auto* Export = static_cast<TExportLayerForm*>(Forms[0].get());
  EXPECT_EQ(Export->windowTitle(), Marker("GetTrMnuLayerExport"));
  EXPECT_EQ(Export->findChild<QGroupBox*>(QStringLiteral("RGFormat"))->title(), Marker("GetTrLblOutputFormat"));
  // The properties' tabs, in their order.
  auto* Tabs = Forms[1]->findChild<QTabWidget*>(QStringLiteral("PgControl"));
  ASSERT_NE(Tabs, nullptr);
  EXPECT_EQ((QStringList{Tabs->tabText(0), Tabs->tabText(1), Tabs->tabText(2)}),
            (QStringList{Marker("GetTrLblPicture"), Marker("GetTrLblMetadata"), Marker("GetTrLblComment")}));
}

// The save options' buttons and read-outs; the pages' own captions come with their formats.
TEST_F(FileDialogTextsTest, SaveOptionsButtonsAndReadOutsAreNamed) {
  TSaveOpForm Form;
  TranslateDesignedTexts(&Form);
  EXPECT_EQ(Form.BOk->text(), Marker("GetTrBtnOk"));
  EXPECT_EQ(Form.BAnnuler->text(), Marker("GetTrBtnCancel"));
  EXPECT_EQ(Form.BApercu->text(), Marker("GetTrBtnPreview"));
  EXPECT_EQ(Form.ProcessingText, Marker("GetTrStaProcessing"));
  EXPECT_EQ(Form.CompressionFormat.arg(90), Marker("GetTrFmtCompress") + QStringLiteral(" 90"));
}

}  // namespace

#include "controls/DesignedText.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QWidget>

#include "platform/ProgramState.h"

namespace {

TCaptionTranslator& Translator() {
  static TCaptionTranslator T;
  return T;
}

// The translator belongs to a run of the program: the reset of the program-wide state
// removes it with the texts it reads.
void ResetTranslator() { Translator() = nullptr; }
const bool StateResetRegistered = RegisterStateReset(ResetTranslator);

}  // namespace

void SetCaptionTranslator(TCaptionTranslator T) { Translator() = std::move(T); }

QString DesignedText(const QString& Designed) {
  const TCaptionTranslator& T = Translator();
  if (!T || Designed.isEmpty()) return Designed;
  const QString Text = T(Designed);
  return Text.isEmpty() ? Designed : Text;
}

void TranslateDesignedTexts(QWidget* Root) {
  if (!Root || !Translator()) return;
  // A text changes only when it has a translation: a control whose text is already in the
  // pack's words, or is a value, keeps it.
  const auto Tr = [](const QString& S, auto Set) {
    const QString T = DesignedText(S);
    if (T != S) Set(T);
  };
  if (Root->isWindow()) Tr(Root->windowTitle(), [Root](const QString& T) { Root->setWindowTitle(T); });
  QList<QWidget*> Widgets = Root->findChildren<QWidget*>();
  Widgets.prepend(Root);
  for (QWidget* W : Widgets) {
    if (auto* L = qobject_cast<QLabel*>(W)) {
      Tr(L->text(), [L](const QString& T) {
        L->setText(T);
        if (!L->wordWrap()) L->adjustSize();
      });
    } else if (auto* B = qobject_cast<QAbstractButton*>(W)) {
      Tr(B->text(), [B](const QString& T) { B->setText(T); });
    } else if (auto* G = qobject_cast<QGroupBox*>(W)) {
      Tr(G->title(), [G](const QString& T) { G->setTitle(T); });
    } else if (auto* C = qobject_cast<QComboBox*>(W)) {
      // Editable boxes hold values (sizes, file names), not captions.
      if (C->isEditable()) continue;
      for (int I = 0; I < C->count(); ++I) Tr(C->itemText(I), [C, I](const QString& T) { C->setItemText(I, T); });
    } else if (auto* M = qobject_cast<QMenu*>(W)) {
      // The drop-down menus the form owns (size presets).
      for (QAction* A : M->actions())
        if (!A->isSeparator()) Tr(A->text(), [A](const QString& T) { A->setText(T); });
    } else if (auto* Tabs = qobject_cast<QTabWidget*>(W)) {
      for (int I = 0; I < Tabs->count(); ++I)
        Tr(Tabs->tabText(I), [Tabs, I](const QString& T) { Tabs->setTabText(I, T); });
    }
  }
}

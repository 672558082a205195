// Whether a window finds every caption it shows by the name of its text of the store, and
// none by its French wording: while a TNamesAsTexts lives, the store answers "[name]" for
// each name (a format "[name]" and the designed format from its first placeholder on:
// "[GetTrFmtWidth] %d") and no translator answers for a French wording, so that a shown
// window's captions read "[name]" but for the designed texts that name no text of the store.
#pragma once

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QTabWidget>
#include <QWidget>

#include "controls/DesignedText.h"
#include "texts/DesignedTexts.h"

namespace gwtest {

class TNamesAsTexts {
 public:
  TNamesAsTexts() {
    SetStoreTextFinder([](const char* Id, const QString& Designed) {
      const QString Name = u'[' + QString::fromUtf8(Id) + u']';
      const qsizetype Value = Designed.indexOf(u'%');
      return Value < 0 ? Name : Name + u' ' + Designed.mid(Value);
    });
  }
  ~TNamesAsTexts() { SetStoreTextFinder({}); }
  TNamesAsTexts(const TNamesAsTexts&) = delete;
  TNamesAsTexts& operator=(const TNamesAsTexts&) = delete;
};

// The captions of Root that are neither a "[name]" (or a read-out "[name] value") nor a designed text that names no text
// of the store nor one of Symbols, as "control: caption": its title, the texts of its named
// labels, buttons and groups, the entries of its named choice boxes and tab bars and the
// items of its menus. The controls named in Skip (lists filled with data, not captions)
// are passed over.
inline QStringList CaptionsNotByName(QWidget* Root, const QSet<QString>& Skip, const QStringList& Symbols = {}) {
  static const QRegularExpression ByName(QStringLiteral("^\\[(?:Get|Derived)[^\\]]*\\](?: .*)?$"));
  QSet<QString> Allowed(Symbols.begin(), Symbols.end());
  for (const TDesignedText& T : AllDesignedTexts())
    if (!T.Id) Allowed.insert(T.Designed());
  QStringList Out;
  const auto Check = [&](const QString& Where, const QString& Text) {
    if (!Text.isEmpty() && !ByName.match(Text).hasMatch() && !Allowed.contains(Text)) Out << Where + QStringLiteral(": ") + Text;
  };
  Check(QStringLiteral("title"), Root->windowTitle());
  for (QWidget* W : Root->findChildren<QWidget*>()) {
    const QString Name = W->objectName();
    if (Name.isEmpty() || Skip.contains(Name)) continue;
    if (auto* L = qobject_cast<QLabel*>(W)) {
      Check(Name, L->text());
    } else if (auto* B = qobject_cast<QAbstractButton*>(W)) {
      Check(Name, B->text());
    } else if (auto* G = qobject_cast<QGroupBox*>(W)) {
      Check(Name, G->title());
    } else if (auto* C = qobject_cast<QComboBox*>(W)) {
      for (int I = 0; I < C->count(); ++I) Check(Name, C->itemText(I));
    } else if (auto* Tabs = qobject_cast<QTabWidget*>(W)) {
      for (int I = 0; I < Tabs->count(); ++I) Check(Name, Tabs->tabText(I));
    } else if (auto* M = qobject_cast<QMenu*>(W)) {
      for (QAction* A : M->actions())
        if (!A->isSeparator()) Check(Name + u'/' + A->objectName(), A->text());
    }
  }
  return Out;
}

}  // namespace gwtest

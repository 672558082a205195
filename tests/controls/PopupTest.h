// Acting on a popup menu that a control opens with its own event loop.
#pragma once

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QString>
#include <QTest>
#include <QTimer>

// Once the popup is up: chooses the item with the caption by a click, or closes the menu
// when Caption is empty (or names no item). Opened tells whether a popup came up at all.
inline void ActOnPopup(const QString& Caption, bool* Opened = nullptr) {
  QTimer::singleShot(0, [Caption, Opened] {
    auto* Menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (Opened) *Opened = Menu != nullptr;
    if (!Menu) return;
    for (QAction* A : Menu->actions())
      if (!Caption.isEmpty() && A->text() == Caption) {
        QTest::mouseClick(Menu, Qt::LeftButton, {}, Menu->actionGeometry(A).center());
        return;
      }
    Menu->close();
  });
}

// Runs a modal box and acts on it from the event loop while it is shown.
#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

// Calls Show (which runs a modal loop); once the box is up, Act gets it. A box still
// open after two seconds is closed so that a failing test ends.
template <class R>
R RunModal(const std::function<R()>& Show, const std::function<void(QWidget* Box)>& Act) {
  QTimer::singleShot(0, [Act] {
    QWidget* Box = QApplication::activeModalWidget();
    if (Box) Act(Box);
  });
  QTimer Guard;
  Guard.setSingleShot(true);
  QObject::connect(&Guard, &QTimer::timeout, [] {
    if (QWidget* Box = QApplication::activeModalWidget()) Box->close();
  });
  Guard.start(2000);
  return Show();
}

// The widget that receives keys in a box.
inline QWidget* KeyTarget(QWidget* Box) {
  QWidget* F = Box->focusWidget();
  return F ? F : Box;
}

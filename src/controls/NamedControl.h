// A control built in code gets its parent and the object name by which its dialog, the
// stored values and the tests find it. A popup (a drop-down menu) stays a popup of its
// own, opened on demand: only its owner changes.
#pragma once

#include <QLatin1String>
#include <QWidget>

template <class T>
T* Named(QWidget* Parent, const char* Name, T* W) {
  if (W->windowType() == Qt::Popup)
    W->setParent(Parent, W->windowFlags());
  else
    W->setParent(Parent);
  W->setObjectName(QLatin1String(Name));
  return W;
}

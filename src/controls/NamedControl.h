// A control built in code gets its parent and the object name by which its dialog, the
// stored values and the tests find it.
#pragma once

#include <QLatin1String>
#include <QWidget>

template <class T>
T* Named(QWidget* Parent, const char* Name, T* W) {
  W->setParent(Parent);
  W->setObjectName(QLatin1String(Name));
  return W;
}

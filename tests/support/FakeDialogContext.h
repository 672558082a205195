// What a dialog test hands a dialog as the shell's road does when it opens it: the fake's
// document (the one it serves now), the fake as the host and the roles, and the fake
// selection commands when a test installed them first.
#pragma once

#include <QString>

#include "controls/CommandDialog.h"
#include "support/FakeMainServices.h"

inline TDialogContext FakeDialogContext(TFakeMainServices& Fake, const QString& Title = QString()) {
  return ServicesContext(&Fake, Title);
}

// Form made once and handed the fake's document and host.
template <class T>
T* OpenFakeForm(T*& Form, TFakeMainServices& Fake, const QString& Title = QString()) {
  return OpenForm(Form, FakeDialogContext(Fake, Title));
}

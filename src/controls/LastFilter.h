// The command that Edit > Repeat runs again.
#pragma once

#include <QPointer>
#include <QString>

#include "controls/Events.h"

class QObject;

// An empty Event: nothing to repeat. Flag is the condition under which Repeat is
// offered: 0 none; 1 a plain selection; 2 not an inverted visible selection; 3 a visible
// selection that is not inverted; 4 the layer has alpha; 5 a pattern is defined; 6 the
// background needs no transparency (no key colour, no alpha mask, shown fully opaque).
struct TLastFilter {
  QString Caption;
  QPointer<QObject> Sender;
  TNotifyEvent Event;
  int Flag = 0;
};

// The one Repeat record of the program; it survives switching documents.
extern TLastFilter LastFilter;
// Forgets the remembered command.
void ResetLastFilter();

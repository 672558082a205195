// The event shapes that the program's controls and the main window's services share.
#pragma once

#include <functional>

class QObject;

// A plain notification from Sender: a control's change or click, or a command handler
// that Repeat runs again with the Sender it first had.
using TNotifyEvent = std::function<void(QObject* Sender)>;

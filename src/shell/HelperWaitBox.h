// The wait for the decoding helper on the interface thread: the window keeps painting and
// its timers run, user input waits until a small box shows (after a moment, so that a
// quick read flashes nothing); the box says what is read and its Cancel (or closing it)
// ends the helper. The main window installs it while it exists.
#pragma once

#include "files/FreeImageHelper.h"

class THelperWaitBox : public IHelperWaitBox {
 public:
  TEnd Wait(QProcess& Process, int WallMilliseconds, const QString& What) override;
};

// Milliseconds before the box shows.
constexpr int HelperWaitBoxDelayMs = 400;

// The program's box, installed by the main window.
THelperWaitBox& ShellHelperWaitBox();

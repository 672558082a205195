// Time stamps of the program's start-up, for measuring how soon the main window paints.
// When the environment variable GW_STARTUP_TRACE names a file, the stamps marked so far
// are written there (one "stage nanoseconds" line each, on the system's monotonic clock)
// once the main window has painted for the first time; otherwise marking costs nothing.
#pragma once

// Notes that a stage of the start-up is reached.
void StartupMark(const char* Stage);
// The main window's first paint is done: the stamps go to the file, once.
void StartupFirstPaintDone();

// The command record of a filter or image plug-in: what the plug-in menus run through the
// command runner and what RunOnBitmap runs with no window. Its routine runs the plug-in on
// the pass it is handed (the services work on that pass: PluginServices.h), so the same
// record serves the active document and a plain bitmap.
#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "commands/CommandRecord.h"
#include "plugins/PluginHost.h"

// The record of Plugin (a filter, kind 0, or an image plug-in, kind 1) for the menu item
// Item (a name that lives as long as the record), titled Caption, run by Host. A filter's
// undo step keeps the bitmap and, on a layer with alpha, the mask; an image plug-in's the
// whole background. The plug-in keeps its change inside the selection itself (SetSelBitmap),
// so the record adds no edge. A call that changed nothing or failed fails the pass (the
// runner then puts the layer back; RunOnBitmap the bitmap) and leaves the image's colour
// count as it was; a failed call fails it with the words FailureText gives it (none when
// empty). Ended, when given, hears how each call ended.
// The plug-in talks with the user (its own windows): the record is interactive. Edit >
// Repeat runs a filter again when its menu item ran it, an image plug-in never.
std::shared_ptr<TCommandRecord> PluginRecord(const TPluginItem& Plugin, const char* Item, const QString& Caption,
                                             TPluginHost* Host,
                                             std::function<void(const TPluginCallResult&)> Ended = {},
                                             std::function<QString(const TPluginCallResult&)> FailureText = {});

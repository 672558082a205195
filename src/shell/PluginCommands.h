// The plug-ins in the main window: the command items of the five plug-in menus (Filter,
// Image, File > Import and Export, Tools), the About submenu of "?", the plug-in toolbar,
// their enabled state, and the runs: a filter or image plug-in is a command record made at
// run time with its row in the table of command dialogs, both found by its item's name, so
// that its item, its button and Repeat open it on the one road (shell/CommandOpening.h)
// through the command runner (its undo step, refresh and Repeat); an import, export or
// tools plug-in, found by the same name, runs without an undo step. A run that fails or
// raises leaves the document as it was and says so. Clicks on the image and picked colours
// go to the loaded plug-in.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "platform/Types.h"

class QMenu;
class QObject;
class TMainForm;
struct TPluginItem;

// Makes the main window ask this part for its plug-ins (before the window is made).
void InstallPluginPart();

// The plug-ins of Folder found and given their menu items, About items and (those named
// in ButtonList, every one when it is empty; 20 at most) toolbar buttons; the number of
// buttons made. The plug-in menus stay hidden when they get no item.
int LoadPluginCommands(TMainForm* F, const QString& Folder, const QStringList& ButtonList);

// The name of a plug-in's command: its menu item's object name and, for a filter or image
// plug-in, the name its record is registered under, made of the library's file name and
// the entry's menu text ("MenuPlugin:FilterInvert.gwl:Invert%20colours"), so that it
// stays the same whatever other plug-ins the folder holds. Two libraries of the same file
// name with the same entry are told apart by a rank after the later ones ("#2").
QByteArray PluginCommandName(const TPluginItem& It);

// A filter or image plug-in, found by its command's name, with its undo step, as its item
// or button (Sender) runs it: its command is opened on the one road, where its row first
// asks whether the plug-in may run now (and, for a filter, whether the selection holds
// pixels of the layer) and the runner gives the run its step, refresh and Repeat. True
// when the plug-in changed the image; false when it could not run, refused or failed (the
// image then stays as it was).
bool RunPluginFilter(TMainForm* F, const QByteArray& Name, QObject* Sender);
// The command of the plug-in named Name, of kind Kind, as its item or button (Sender)
// runs it: a filter or image plug-in through RunPluginFilter, an import, export or tools
// plug-in with no undo step.
void RunPluginCommand(TMainForm* F, const QByteArray& Name, int Kind, QObject* Sender);

// Every item of a plug-in menu, and every plug-in button, enabled as its kind and flags
// allow on the active image.
void UpdatePluginMenu(QMenu* Menu);
void UpdatePluginButtons(TMainForm* F);

// The about box of the plug-in of index Index in the host's list.
void ShowPluginAbout(TMainForm* F, int Index);

// The document window's click on the image (image pixels; button 0 left, 1 right) and the
// colour picked there, for the loaded plug-in; false when none takes them.
bool ForwardPluginClick(const TPoint& P, int Button);
bool ForwardPluginColor(TColor Color);

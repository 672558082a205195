// What the plug-in services ask of whatever shows the documents they work on: the busy
// state, the refreshes once a document changed, the selection frame shown or hidden, the
// outline stroked along it, a new document and a new file name. The services themselves
// read and change the document (its image, layers, undo step and selection); only what a
// window adds goes through here. Every answer has a working default for documents with no
// window, so a plug-in run on a workspace of its own (tests, batch work) uses the same
// services the menus do. The main window gives its own (shell/PluginCommands).
#pragma once

#include <QString>

#include "document/ShapeManager.h"
#include "platform/Graphics.h"
#include "platform/Types.h"

class TDocument;
class TWorkspace;

class IPluginDocumentHost {
 public:
  virtual ~IPluginDocumentHost() = default;

  // --- The busy state: Text in the status bar (the usual text when empty), the hourglass
  // with Cursor. Nothing to show with no window.
  virtual void BeginBusy(const QString& Text, bool Cursor);
  virtual void EndBusy();

  // --- Refreshes.
  // The document's picture changed: its views repaint (those that listen to its image).
  virtual void Refresh(TDocument& Document);
  // Its undo steps or saved state changed: the undo captions and the Save button follow.
  virtual void StepsChanged(TDocument& Document);
  // Its facts changed (its file name): the status bar follows.
  virtual void InfoChanged(TDocument& Document);

  // --- The selection.
  // The shown selection is hidden.
  virtual void HideSelection(TDocument& Document);
  // The selection becomes a frame of Shape over Rect (image pixels), not inverted, and is
  // shown; the outline, if any, is already in the document's shape manager.
  virtual void ShowSelection(TDocument& Document, TMyShape Shape, const TRect& Rect);
  // Strokes the selection's outline into the current layer (the layer's border without a
  // shown selection).
  virtual void DrawOutline(TDocument& Document, TColor Color, int Width, bool Smooth);

  // --- Documents.
  // A new document on a copy of Source with Colours colours (more than 256: true colour)
  // joins Workspace and becomes the active one; nullptr when none was made.
  virtual TDocument* NewDocument(TWorkspace& Workspace, const TBitmap& Source, int Colours);
  // The document takes Name as its file name (and whatever shows it, its caption).
  virtual void Rename(TDocument& Document, const QString& Name);
};

// The defaults: a document with no window.
IPluginDocumentHost& WindowlessPluginHost();

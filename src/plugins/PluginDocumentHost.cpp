/*
 * Gives the behaviour of a host with no window: the busy state and the step and info notices do
 * nothing, and the other calls act directly on the document, its selection or the workspace. The
 * methods are virtual, so a host with a window can override them; this class keeps no data of its
 * own.
 */
#include "plugins/PluginDocumentHost.h"

#include "controls/Preferences.h"
#include "document/Document.h"
#include "document/MyGraphic.h"
#include "document/SelectionMask.h"
#include "document/Workspace.h"

void IPluginDocumentHost::BeginBusy(const QString& Text, bool Cursor) {
  (void)Text;
  (void)Cursor;
}

void IPluginDocumentHost::EndBusy() {}

void IPluginDocumentHost::Refresh(TDocument& Document) {
  if (Document.Image()->OnRepaint) Document.Image()->OnRepaint();
}

void IPluginDocumentHost::StepsChanged(TDocument& Document) { (void)Document; }

void IPluginDocumentHost::InfoChanged(TDocument& Document) { (void)Document; }

// Shape and Rect are kept; only the flag changes.
void IPluginDocumentHost::HideSelection(TDocument& Document) { Document.Selection.Visible = false; }

void IPluginDocumentHost::ShowSelection(TDocument& Document, TMyShape Shape, const TRect& Rect) {
  Document.Selection.Shape = Shape;
  Document.Selection.Rect = Rect;
  Document.Selection.Inverted = false;
  Document.Selection.Visible = true;
}

void IPluginDocumentHost::DrawOutline(TDocument& Document, TColor Color, int Width, bool Smooth) {
  TSelMaskTarget T = Document.SelectionTarget();
  DrawSelectionOutline(T, Color, Width, Smooth, QString());
}

TDocument* IPluginDocumentHost::NewDocument(TWorkspace& Workspace, const TBitmap& Source, int Colours) {
  // Tested before the workspace is touched, so an empty bitmap leaves no document behind.
  if (Source.Empty()) return nullptr;
  TDocument* D = Workspace.NewDocument(MainSettings.History * 2);
  D->Image()->AddBitmapAsBackground(&Source, QStringLiteral("#0"));
  D->SetColorCount(Colours);
  // Made active last, once picture and colour count are in place.
  Workspace.SetActive(D);
  return D;
}

void IPluginDocumentHost::Rename(TDocument& Document, const QString& Name) { Document.SetFileName(Name); }

IPluginDocumentHost& WindowlessPluginHost() {
  // Built on the first call and shared by all callers, which must not delete it.
  static IPluginDocumentHost Host;
  return Host;
}

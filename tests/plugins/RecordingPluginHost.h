// What shows the documents of a test's workspace: the defaults of a document with no
// window, with every call noted in order and the busy state counted.
#pragma once

#include <QStringList>

#include "document/Document.h"
#include "plugins/PluginDocumentHost.h"

// Notes the calls a plug-in run makes on its document host as short texts in the order they
// arrive, so that a test can look for one by its exact wording. The document calls are noted first
// and then passed to the base class, which does the real work and gives any result. The busy calls
// are not passed on; they only change the counter and the list.
class TRecordingPluginHost : public IPluginDocumentHost {
 public:
  QStringList Calls;
  // Zero means that the calls balance; a surplus EndBusy makes it negative.
  int Busy = 0;  // BeginBusy minus EndBusy

  void BeginBusy(const QString& Text, bool Cursor) override {
    ++Busy;
    Calls << QStringLiteral("BeginBusy %1 %2").arg(Text).arg(Cursor ? 1 : 0);
  }
  void EndBusy() override {
    --Busy;
    Calls << QStringLiteral("EndBusy");
  }
  void Refresh(TDocument& D) override {
    Calls << QStringLiteral("Refresh");
    IPluginDocumentHost::Refresh(D);
  }
  void StepsChanged(TDocument& D) override {
    Calls << QStringLiteral("StepsChanged");
    IPluginDocumentHost::StepsChanged(D);
  }
  void InfoChanged(TDocument& D) override {
    Calls << QStringLiteral("InfoChanged");
    IPluginDocumentHost::InfoChanged(D);
  }
  void HideSelection(TDocument& D) override {
    Calls << QStringLiteral("HideSelection");
    IPluginDocumentHost::HideSelection(D);
  }
  void ShowSelection(TDocument& D, TMyShape Shape, const TRect& R) override {
    // The shape is written as its enum number, followed by the edges: a rectangle (0, 0, 2, 2)
    // ends the text with "0,0,2,2".
    Calls << QStringLiteral("ShowSelection %1 %2,%3,%4,%5")
                 .arg(int(Shape))
                 .arg(R.Left)
                 .arg(R.Top)
                 .arg(R.Right)
                 .arg(R.Bottom);
    IPluginDocumentHost::ShowSelection(D, Shape, R);
  }
  void DrawOutline(TDocument& D, TColor Color, int Width, bool Smooth) override {
    // The colour is passed on but does not appear in the noted text.
    Calls << QStringLiteral("DrawOutline %1 %2").arg(Width).arg(Smooth ? 1 : 0);
    IPluginDocumentHost::DrawOutline(D, Color, Width, Smooth);
  }
  TDocument* NewDocument(TWorkspace& W, const TBitmap& Source, int Colours) override {
    Calls << QStringLiteral("NewDocument %1").arg(Colours);
    return IPluginDocumentHost::NewDocument(W, Source, Colours);
  }
  void Rename(TDocument& D, const QString& Name) override {
    Calls << QStringLiteral("Rename ") + Name;
    IPluginDocumentHost::Rename(D, Name);
  }
};

// The open documents and which one is active. The workspace owns them; it announces a
// document added, the active one changed and a document closed. The main window keeps
// one for its document windows; batch and tests make their own.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "document/Document.h"

enum class TWorkspaceChange : uint8_t {
  // A document joined the workspace.
  Added,
  // Another document (or none) is active.
  Active,
  // A document is about to be closed and freed.
  Closed,
};

class IWorkspaceListener {
 public:
  virtual ~IWorkspaceListener() = default;
  // Document: the one added, closed or now active (nullptr when none is).
  virtual void WorkspaceChanged(TWorkspaceChange Change, TDocument* Document) = 0;
};

class TWorkspace {
 public:
  TWorkspace() = default;
  ~TWorkspace();
  TWorkspace(const TWorkspace&) = delete;
  TWorkspace& operator=(const TWorkspace&) = delete;

  // Takes the document over and announces it; the active document does not change.
  TDocument* Add(std::unique_ptr<TDocument> Document);
  // A new empty document with an undo list of UndoCapacity steps.
  TDocument* NewDocument(int UndoCapacity, TImageSourceType SourceType = TImageSourceType::srcNew);
  // The document announces Closed, then the workspace, then it is freed; when it was
  // active no document is active afterwards. False when it is not one of these.
  bool Close(TDocument* Document);
  void CloseAll();

  // The documents in the order they were added.
  const std::vector<std::unique_ptr<TDocument>>& Documents() const { return FDocuments; }
  int Count() const { return static_cast<int>(FDocuments.size()); }
  bool Contains(const TDocument* Document) const;
  // The first document with that file name, nullptr when none.
  TDocument* FindByFileName(const QString& FileName) const;

  TDocument* Active() const { return FActive; }
  // Announces the change (nothing when Document already is active or is not one of these).
  void SetActive(TDocument* Document);

  void AddListener(IWorkspaceListener* Listener);
  void RemoveListener(IWorkspaceListener* Listener);

 private:
  std::vector<std::unique_ptr<TDocument>> FDocuments;
  TDocument* FActive = nullptr;
  std::vector<IWorkspaceListener*> FListeners;
  void Announce(TWorkspaceChange Change, TDocument* Document);
};

/*
 * Owns the open documents and tells listeners about each change to the set or to the active one. A
 * document enters through Add and leaves through Close, which CloseAll and the destructor also
 * use, so listeners hear of each removal. Changes are announced synchronously, so a listener may
 * call back into the workspace before the announcing method has finished.
 */
#include "document/Workspace.h"

#include <algorithm>

// Listeners still registered are called from here, so they must be alive at this point.
TWorkspace::~TWorkspace() { CloseAll(); }

TDocument* TWorkspace::Add(std::unique_ptr<TDocument> Document) {
  if (!Document) return nullptr;
  TDocument* D = Document.get();
  FDocuments.push_back(std::move(Document));
  Announce(TWorkspaceChange::Added, D);
  return D;
}

TDocument* TWorkspace::NewDocument(int UndoCapacity, TImageSourceType SourceType) {
  return Add(std::make_unique<TDocument>(UndoCapacity, SourceType));
}

bool TWorkspace::Close(TDocument* Document) {
  const auto It = std::find_if(FDocuments.begin(), FDocuments.end(),
                               [Document](const std::unique_ptr<TDocument>& D) { return D.get() == Document; });
  if (It == FDocuments.end()) return false;
  // Cleared before the announcement, so a listener that asks for Active() already gets nullptr.
  if (FActive == Document) {
    FActive = nullptr;
    Announce(TWorkspaceChange::Active, nullptr);
  }
  Document->Close();
  Announce(TWorkspaceChange::Closed, Document);
  // The list may have changed while the listeners were told.
  const auto At = std::find_if(FDocuments.begin(), FDocuments.end(),
                               [Document](const std::unique_ptr<TDocument>& D) { return D.get() == Document; });
  // A listener may have closed the document in a nested call; it is then already freed, which
  // still counts as closed.
  if (At == FDocuments.end()) return true;
  // Moved out first, so the document is destroyed on return, when the list no longer holds it.
  std::unique_ptr<TDocument> Owned = std::move(*At);
  FDocuments.erase(At);
  return true;
}

void TWorkspace::CloseAll() {
  while (!FDocuments.empty()) Close(FDocuments.back().get());
}

bool TWorkspace::Contains(const TDocument* Document) const {
  return std::any_of(FDocuments.begin(), FDocuments.end(),
                     [Document](const std::unique_ptr<TDocument>& D) { return D.get() == Document; });
}

// The comparison is exact and case-sensitive; an empty name finds the first document whose name is
// empty.
TDocument* TWorkspace::FindByFileName(const QString& FileName) const {
  for (const auto& D : FDocuments)
    if (D->FileName() == FileName) return D.get();
  return nullptr;
}

void TWorkspace::SetActive(TDocument* Document) {
  // nullptr is accepted and leaves no document active.
  if (Document == FActive || (Document && !Contains(Document))) return;
  FActive = Document;
  Announce(TWorkspaceChange::Active, Document);
}

void TWorkspace::AddListener(IWorkspaceListener* Listener) {
  if (Listener && std::find(FListeners.begin(), FListeners.end(), Listener) == FListeners.end())
    FListeners.push_back(Listener);
}

void TWorkspace::RemoveListener(IWorkspaceListener* Listener) {
  FListeners.erase(std::remove(FListeners.begin(), FListeners.end(), Listener), FListeners.end());
}

void TWorkspace::Announce(TWorkspaceChange Change, TDocument* Document) {
  // Iterating over a copy lets listeners register or unregister during the calls. One removed
  // meanwhile is skipped by the look-up; one added hears only later changes.
  const std::vector<IWorkspaceListener*> Listeners = FListeners;
  for (IWorkspaceListener* L : Listeners)
    if (std::find(FListeners.begin(), FListeners.end(), L) != FListeners.end()) L->WorkspaceChanged(Change, Document);
}

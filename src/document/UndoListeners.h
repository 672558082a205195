// Who follows an undo list (the history window): a listener registered for a list hears
// after every step added, undone, redone or dropped and after the list was cleared
// (Changed), and once when the list itself goes away (Destroyed: forget it, do not
// unregister). Lists nobody follows cost one look-up per change.
#pragma once

#include <cstdint>

class TUndoList;

enum class TUndoListChange : uint8_t { Changed, Destroyed };

class IUndoListListener {
 public:
  virtual ~IUndoListListener() = default;
  virtual void UndoListChanged(TUndoList* List, TUndoListChange Change) = 0;
};

// Registers Listener for List (once however often it is added); it must unregister
// before it goes away, unless the list went first.
void AddUndoListListener(TUndoList* List, IUndoListListener* Listener);
void RemoveUndoListListener(TUndoList* List, IUndoListListener* Listener);

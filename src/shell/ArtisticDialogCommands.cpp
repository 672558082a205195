/*
 * Binds the menu items of the artistic filters, tiles and puzzles to dialogs that are made on
 * first use and then kept. Commands pairs each command record with a function that opens its
 * dialog, and BindArtisticDialogCommands walks that table to bind one handler per entry. A handler
 * passes its gates, prepares the undo step and only then shows the dialog.
 */
#include "shell/ArtisticDialogCommands.h"

#include <QAction>
#include <functional>

#include "commands/CommandRecord.h"
#include "controls/DlgEx.h"
#include "dialogs/filters/FiltreArt.h"
#include "dialogs/filters/FiltreDiv.h"
#include "shell/Main.h"

namespace {

// Gives a reference to one static pointer per dialog type, so that CreateFormOnce can fill it and
// later calls find the same dialog.
template <class T>
T*& FormOf() {
  static T* Form = nullptr;
  return Form;
}

struct TArtisticCommand {
  const TCommandRecord* Record;
  // Makes the dialog once and gives it.
  std::function<QWidget*()> Open;
};

template <class T>
TArtisticCommand Command(const TCommandRecord& Record) {
  return {&Record, [] {
            CreateFormOnce(FormOf<T>());
            return static_cast<QWidget*>(FormOf<T>());
          }};
}

const std::vector<TArtisticCommand>& Commands() {
  static const std::vector<TArtisticCommand> List = {
      Command<TAeroForm>(AeroRecord),
      Command<TCrystalForm>(CrystalRecord),
      Command<TAquaForm>(AquaRecord),
      Command<TOilForm>(OilRecord),
      Command<TKnifForm>(KnifRecord),
      Command<TSmudgeForm>(SmudgeRecord),
      Command<TIndiaInkForm>(IndiaInkRecord),
      Command<TPointForm>(PointRecord),
      Command<TCharcoalForm>(CharcoalRecord),
      Command<TBlackPencilForm>(BlackPencilRecord),
      Command<TPastelsForm>(PastelsRecord),
      Command<TComicsForm>(ComicsRecord),
      Command<TColorPencilForm>(ColorPencilRecord),
      Command<TTilesForm>(TilesRecord),
      Command<TMosaicForm>(MosaicRecord),
      Command<TPuzzleForm>(PuzzleRecord),
      Command<TGridForm>(GridRecord),
      Command<TCrossPointForm>(CrossPointRecord),
  };
  return List;
}

}  // namespace

void BindArtisticDialogCommands(TMainForm* F) {
  for (const TArtisticCommand& C : Commands()) {
    QAction* A = F->MenuItem(C.Record->Item);
    // The handler outlives this loop, so it keeps a pointer into the static list, which does not
    // change once built.
    const TArtisticCommand* Cmd = &C;
    // The undo step of the record's kind, titled with the menu item, then the dialog.
    F->BindCommand(C.Record->Item, [F, A, Cmd](QObject* Sender) {
      // The menu item itself skips ActionPossible; a button or another sender must pass it.
      if (Sender != A && !F->ActionPossible(Sender)) return;
      if (!F->UneImage() || F->DisableMenu()) return;
      F->PreparerUndo(Cmd->Record->UndoKind, TMainForm::TitreMenu(A));
      Cmd->Open()->show();
    });
  }
}

#include "shell/EightBfCommands.h"

#include <QAction>
#include <QMenu>
#include <deque>
#include <memory>
#include <vector>

#include "commands/CommandRegistry.h"
#include "commands/CommandRunner.h"
#include "controls/FoncUtils.h"
#include "extensions/Plg8bf.h"
#include "platform/ProgramState.h"
#include "shell/Commun.h"
#include "shell/Main.h"
#include "shell/ShellParts.h"

namespace {

// The records of the listed filters, by index, and the item names they are found by.
struct T8bfRecords {
  std::deque<QByteArray> Names;
  std::vector<std::shared_ptr<const TCommandRecord>> Records;
};
T8bfRecords Records;

void ForgetRecords() {
  for (const QByteArray& Name : Records.Names) UnregisterCommand(QString::fromLatin1(Name));
  Records = T8bfRecords{};
}

// The record of filter Index: the host runs it on the pass's rectangle (the selection's
// buffer when one is shown or the alpha goes with the pixels, else the layer's own rows);
// a refusal puts the layer back.
std::shared_ptr<const TCommandRecord> MakeRecord(int Index, const char* Item) {
  auto R = std::make_shared<TCommandRecord>();
  R->Item = Item;
  R->Caption = Filter8bfName(Index);
  R->Parent = "MenuFiltre8bf";
  R->ParentCaption = QStringLiteral("8BF");
  R->UndoKind = TModifInfo::miFiltre;
  R->Params = {FlagParam("RGBA", false)};
  R->UndoKindFor = [](const TCommandPass& P) {
    return P.IntValue("RGBA") != 0 && P.HasAlpha() ? TModifInfo::miFiltreBM : TModifInfo::miFiltre;
  };
  R->Routine = [Index](const TCommandPass& P) {
    if (!Run8bfFilter(Index, P.Bitmap, P.Mask, P.Rect, P.Selection().Visible, P.IntValue("RGBA") != 0)) P.Fail();
  };
  R->MaskKind = 1;
  return R;
}

void MakeRecords() {
  ForgetRecords();
  const int Count = int(Filters8bf().size());
  for (int I = 0; I < Count; ++I) {
    Records.Names.push_back("MenuFiltre8bf_" + QByteArray::number(I));
    auto R = MakeRecord(I, Records.Names.back().constData());
    RegisterCommand(R);
    Records.Records.push_back(std::move(R));
  }
}

void AddHostAbout(TMainForm* F) {
  for (QAction* A : F->MenuPluginAPropos->actions())
    if (A->data().toInt() == 2) return;
  QAction* Item = F->MenuPluginAPropos->addAction(QStringLiteral("8bf Host"));
  Item->setObjectName(QStringLiteral("MenuAbout8bfHost"));
  Item->setData(2);
  QObject::connect(Item, &QAction::triggered, F, [F, Item] { F->DllPluginAboutClick(Item); });
  F->MenuPluginAPropos->menuAction()->setVisible(true);
}

// The colour a filter asks for, from the main window's shared colour dialog.
bool PickColour(TColor& Colour) { return MainForm && MainForm->AfficherPalette(Colour); }

class T8bfHostPart : public I8bfHostPart {
 public:
  void Init8bfHost(const QString& PluginDir, const QString& Folder8bf) override {
    ::Init8bfHost(PluginDir, Folder8bf);
    if (!Filters8bf().empty() && !Host8bfHooks.PickColour) Host8bfHooks.PickColour = PickColour;
    if (MainForm) Build8bfMenu(MainForm);
  }
} HostPart;

}  // namespace

void Install8bfHostPart() { InstallShellPart<I8bfHostPart>(&HostPart); }

void Build8bfMenu(TMainForm* F) {
  QMenu* Menu = F ? F->SubMenu("MenuFiltre8bf") : nullptr;
  if (!Menu) return;
  Menu->clear();
  MakeRecords();
  const std::vector<TPlg8bfItem>& Filters = Filters8bf();
  Menu->menuAction()->setVisible(!Filters.empty());
  if (Filters.empty()) return;
  QMenu* Category = nullptr;
  for (int I = 0; I < int(Filters.size()); ++I) {
    const TPlg8bfItem& Filter = Filters[size_t(I)];
    if (!Category || Category->title() != Filter.Category) Category = Menu->addMenu(Filter.Category);
    QAction* Item = Category->addAction(Filter.Name);
    Item->setObjectName(QString::fromLatin1(Records.Names[size_t(I)]));
    Item->setData(I);
    F->BindCommand(Item, [F, I](QObject* Sender) { MenuFiltre8bfClick(F, I, Sender); });
  }
  AddHostAbout(F);
  F->UpdateMenuStates();
}

bool MenuFiltre8bfClick(TMainForm* F, int Index, QObject* Sender) {
  if (!F || Index < 0 || Index >= int(Records.Records.size())) return false;
  if (WarnEmptySelection()) return false;
  const TCommandRecord& Record = *Records.Records[size_t(Index)];
  TCommandValues Values(Record.Params);
  Values.Set("RGBA", MainSettings.PS8bfMode != 0 ? 1 : 0);
  const QString Title = CleanMenuCaption(Filter8bfName(Index));
  Host8bfHooks.Window = F->isVisible() ? uintptr_t(F->winId()) : 0;
  F->DebutDialogueEx();
  // Repeat runs the item again on whichever image is active then.
  const bool Done = TCommandRunner().Run(Record, Values, Sender, Title, [Index](QObject* S) {
    if (MainForm) MenuFiltre8bfClick(MainForm, Index, S);
  });
  F->FinDialogueEx();
  return Done;
}

// The state of this unit goes back to its start values with the program's.
namespace {
const bool StateResetRegistered = RegisterStateReset(ForgetRecords);
}  // namespace

#include "shell/PluginCommands.h"

#include <QAction>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QPixmap>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <algorithm>
#include <deque>
#include <memory>

#include "commands/CommandRegistry.h"
#include "controls/DlgMain.h"
#include "controls/FoncUtils.h"
#include "controls/MainServices.h"
#include "controls/MyMsgDlg.h"
#include "controls/SelectionCommands.h"
#include "controls/XPParams.h"
#include "dialogs/CommandDialogs.h"
#include "document/Document.h"
#include "document/MyGraphic.h"
#include "document/Workspace.h"
#include "extensions/PlgDlg.h"
#include "texts/TextStore.h"
#include "platform/ProgramState.h"
#include "plugins/PluginDocumentHost.h"
#include "plugins/PluginHost.h"
#include "plugins/PluginRecord.h"
#include "plugins/PluginServices.h"
#include "shell/CommandOpening.h"
#include "shell/Commun.h"
#include "shell/ImgForm.h"
#include "shell/Main.h"
#include "shell/ShellParts.h"

namespace {

// The menus of each kind, and the "?" menu's About submenu.
const char* const KindMenus[5] = {"MenuPluginFiltre", "MenuPluginImage", "MenuPluginImport", "MenuPluginExport",
                                  "MenuPluginOutil"};
// The main menu of each kind (for the about box's menu line).
const char* const KindMains[5] = {"MenuFiltre", "MenuImage", "MenuFichier", "MenuFichier", "MenuOutils"};
constexpr int MaxButtons = 20;
const char* const IndexProperty = "PluginIndex";
// Set on a plug-in menu once its opening updates its items.
const char* const WatchedProperty = "PluginMenuWatched";

// What the plug-in commands made, taken down by the reset of the program state.
struct TPluginCommandState {
  // The object names of the command items, which the run-time records and their rows in
  // the table of command dialogs go by, in the order of the host's list (one per plug-in).
  std::deque<QByteArray> ItemNames;
};
TPluginCommandState State;

void ResetPluginCommands() {
  for (const QByteArray& N : State.ItemNames) {
    UnregisterCommandDialog(QString::fromLatin1(N));
    UnregisterCommand(QString::fromLatin1(N));
  }
  State = TPluginCommandState{};
}
const bool Registered = RegisterStateReset(&ResetPluginCommands);

const TPluginItem* PluginAt(int Index) {
  const auto& L = PluginHost().Plugins();
  return Index >= 0 && Index < int(L.size()) ? &L[size_t(Index)] : nullptr;
}

QString Description(const TPluginItem& It) {
  QString D, M;
  SplitPluginCaption(It.Caption, D, M);
  return D;
}
QString MenuText(const TPluginItem& It) {
  QString D, M;
  SplitPluginCaption(It.Caption, D, M);
  return M;
}

QIcon GlyphIcon(const TPluginItem& It) {
  if (!It.Glyph) return QIcon::fromTheme(QStringLiteral("application-x-addon"));
  const QImage Img = It.Glyph->ToImage();
  QPixmap P = QPixmap::fromImage(Img);
  P.setMask(P.createMaskFromColor(Img.pixelColor(18, 18), Qt::MaskInColor));
  return QIcon(P);
}

int IndexOf(const QObject* O) { return O ? O->property(IndexProperty).toInt() : -1; }

// The plug-in whose command is named Name, nullptr when none of the plug-ins loaded now
// has that name.
const TPluginItem* PluginNamed(const QByteArray& Name) {
  for (size_t I = 0; I < State.ItemNames.size(); ++I)
    if (State.ItemNames[I] == Name) return PluginAt(int(I));
  return nullptr;
}
bool NameTaken(const QByteArray& Name) {
  return std::find(State.ItemNames.begin(), State.ItemNames.end(), Name) != State.ItemNames.end();
}

// Whether the plug-in may run now, whatever the road (a menu item or button not yet
// updated, Repeat): no plug-in is loaded, and the image meets its conditions. As it runs,
// it gets the main window's native window (made by now).
bool MayRunNow(TMainForm* F, const TPluginItem& It) {
  if (PluginHost().Loaded()) return false;
  if (!PluginAvailable(It.PluginType, It.Flags, ActivePluginFacts(DocumentWorkspace()))) return false;
  PluginHost().Environment().MainWindow = GwWindow(F->internalWinId());
  return true;
}

// The main window shows the documents the plug-in services work on: its busy state, its
// menus and status bar, the selection frame of the active document's window, and a new
// document in a window of its own. A document that is not the active window's is told
// as one with no window.
class TWindowPluginHost : public IPluginDocumentHost {
 public:
  void BeginBusy(const QString& Text, bool Cursor) override {
    if (TMainServices* S = MainServices()) S->DebutAction(Text, Cursor);
  }
  void EndBusy() override {
    if (TMainServices* S = MainServices()) S->FinAction();
  }
  void StepsChanged(TDocument&) override {
    if (TMainServices* S = MainServices()) S->MajMenus();
  }
  void InfoChanged(TDocument&) override {
    if (TMainServices* S = MainServices()) S->AfficherInfos();
  }
  void HideSelection(TDocument& D) override {
    if (TMainServices* S = Showing(D)) S->MasquerSelection();
    IPluginDocumentHost::HideSelection(D);
  }
  void ShowSelection(TDocument& D, TMyShape Shape, const TRect& R) override {
    TSelectionCommands* C = SelectionCommands();
    if (!C || !Showing(D)) return IPluginDocumentHost::ShowSelection(D, Shape, R);
    C->ChangerForme(Shape);
    C->SetSelectionRect(R, false);
    C->AfficherSelection();
  }
  void DrawOutline(TDocument& D, TColor Color, int Width, bool Smooth) override {
    TSelectionCommands* C = SelectionCommands();
    if (!C || !Showing(D)) return IPluginDocumentHost::DrawOutline(D, Color, Width, Smooth);
    C->DessinerContour(Color, Width, Smooth, QString());
  }
  TDocument* NewDocument(TWorkspace& W, const TBitmap& Source, int Colours) override {
    TMainServices* S = MainServices();
    if (!S) return IPluginDocumentHost::NewDocument(W, Source, Colours);
    const TMyImageLayered* Made = S->NouvelleImage(&Source, Colours);
    for (const auto& D : W.Documents())
      if (Made && D->Image() == Made) return D.get();
    return nullptr;
  }
  void Rename(TDocument& D, const QString& Name) override {
    if (TMainServices* S = Showing(D))
      S->SetNomFichier(Name);
    else
      IPluginDocumentHost::Rename(D, Name);
  }

 private:
  // The main services when D is their active document (nullptr otherwise).
  static TMainServices* Showing(const TDocument& D) {
    TMainServices* S = MainServices();
    return S && S->Document() == &D ? S : nullptr;
  }
} WindowPluginHost;

// What the user is told of a plug-in that failed.
QString FailureWords(const TPluginItem& It, const QString& Error) {
  QString Msg = GetTrMsgPluginFailed;
  Msg.replace(QStringLiteral("%s"), CleanMenuCaption(MenuText(It)));
  if (!Error.isEmpty()) Msg += u'\r' + Error;
  return Msg;
}

// The command of a filter or image plug-in, which its menu item, its button and Repeat
// open on the one road (shell/CommandOpening.h): its record, whose routine runs the
// plug-in on the pass the runner hands it (the active document's current layer) and which
// the runner gives its undo step, refresh and Repeat; and its row in the table of command
// dialogs, with no dialog, which asks before the run whether the plug-in may run now (and,
// for a filter, whether the selection holds pixels of the layer) and has Repeat open the
// item again on the road, finding the plug-in by its name: the plug-ins may have been
// listed again since, in another order or without it (then nothing runs).
void RegisterPluginCommand(TMainForm* F, const TPluginItem& It, const QByteArray& Item) {
  RegisterCommand(PluginRecord(It, Item.constData(), MenuText(It), &PluginHost(), {},
                               [It](const TPluginCallResult& Call) { return FailureWords(It, Call.Error); }));
  TCommandDialog Row = RunRow(Item.constData());
  Row.Allows = [F, Item](const TDialogContext&) {
    const TPluginItem* Now = PluginNamed(Item);
    if (!Now || !MayRunNow(F, *Now)) return false;
    return Now->PluginType != 0 || !WarnEmptySelection();
  };
  Row.RepeatOpens = true;
  RegisterCommandDialog(std::make_shared<const TCommandDialog>(std::move(Row)));
}

// A library that brought the last start down while it was listed: said once, at the start
// that finds it out, with the bridge that runs plug-ins in a process of its own when it
// is there.
void SayCrashedAtListing(TMainForm* F, const QStringList& Files) {
  for (const QString& File : Files) {
    QString Msg = FormatStoreText(GetTrMsgPluginCrashed, {QFileInfo(File).fileName()});
    QAction* Bridge = F->MenuItem("MenuTandem");
    if (!F->BridgeSoft.isEmpty() && Bridge) {
      QString Where = TMainForm::TitreMenu(Bridge);
      if (F->MenuFiltre) Where = TMainForm::TitreMenu(F->MenuFiltre->menuAction()) + QStringLiteral(" > ") + Where;
      Msg += u'\r' + FormatStoreText(GetTrMsgPluginCrashedBridge, {Where});
    }
    ShowMsgDlg(Msg, mtWarning, mbOK, QString());
  }
}

// An import, export or tools plug-in, found by its command's name: no undo step; a
// failure puts the active image back as it was.
void RunPluginTool(TMainForm* F, const QByteArray& Name) {
  const TPluginItem* It = PluginNamed(Name);
  if (!It || !MayRunNow(F, *It)) return;
  TMainServices* S = MainServices();
  TDialogueGuard Nested(S);
  std::unique_ptr<TMyImageLayered> Before;
  TMyImageLayered* Active = S && S->UneImage() ? S->Image() : nullptr;
  if (Active) {
    Before = std::make_unique<TMyImageLayered>();
    Before->Assign(Active);
  }
  // The image as the run found it, put back on a failure and when the plug-in asks for
  // it (SetImage(NULL)).
  const auto PutBack = [&]() -> bool {
    if (!Active || !S || S->Image() != Active) return false;
    const int Layer = Active->LayerIndex();
    Active->Assign(Before.get());
    Active->SetLayerIndex(std::min(Layer, Active->Layers()->Count() - 1));
    S->TailleChangee();
    S->RefreshBitmap();
    return true;
  };
  TPluginCallResult Call;
  {
    const TPluginRunStart RunStart(PutBack);
    Call = PluginHost().Execute(*It);
  }
  if (Call.Outcome != TPluginOutcome::Failed) return;
  PutBack();
  ShowMsgDlg(FailureWords(*It, Call.Error), mtError, mbOK, QString());
}


}  // namespace

bool RunPluginFilter(TMainForm* F, const QByteArray& Name, QObject* Sender) {
  return OpenCommand(F, QString::fromLatin1(Name), Sender);
}

void RunPluginCommand(TMainForm* F, const QByteArray& Name, int Kind, QObject* Sender) {
  if (Kind <= 1)
    RunPluginFilter(F, Name, Sender);
  else
    RunPluginTool(F, Name);
}

namespace {

class TPluginPart : public IPluginHostPart {
 public:
  int LoadPlugins(const QString& Folder, const QStringList& ButtonList) override {
    return ::MainForm ? LoadPluginCommands(::MainForm, Folder, ButtonList) : 0;
  }
  bool PluginLoaded() override { return PluginHost().Loaded(); }
  void UpdatePluginButtons() override {
    if (::MainForm) ::UpdatePluginButtons(::MainForm);
  }
  bool ForwardClick(const TPoint& P, int Button) override { return ForwardPluginClick(P, Button); }
  bool ForwardColor(TColor Color) override { return ForwardPluginColor(Color); }
} PluginPart;

}  // namespace

void InstallPluginPart() {
  (void)Registered;
  InstallShellPart<IPluginHostPart>(&PluginPart);
}

int LoadPluginCommands(TMainForm* F, const QString& Folder, const QStringList& ButtonList) {
  ResetPluginCommands();
  TPluginHost& Host = PluginHost();
  TPluginEnvironment& Env = Host.Environment();
  Env.PluginDir = Folder;
  Env.DialogsIniFile = DialogsIniFile;
  Env.LangCode = GetTrCode;
  Env.LangName = GetTrLanguage;
  Env.Workspace = &DocumentWorkspace();
  Env.DocumentHost = &WindowPluginHost;
  Env.MainWindow = GwWindow(F->internalWinId());
  Env.StyleEnabled = ThemesEnabled();
  QMenu* About = F->SubMenu("MenuPluginAPropos");
  for (const char* Name : KindMenus)
    if (QMenu* M = F->SubMenu(Name)) {
      M->clear();
      M->menuAction()->setVisible(false);
    }
  if (F->ToolBar4) F->ToolBar4->clear();
  if (QMenu* Filters = F->SubMenu("MenuPluginFiltre"))
    ShellPart<ISplashPart>().SetSplashAction(TMainForm::TitreMenu(Filters->menuAction()));
  // The listing marks each library in the settings file while it binds it.
  Env.ListingMarkFile = StartupContext.IniFileName;
  const int Found = Host.Scan(Folder);
  SayCrashedAtListing(F, Host.NewlyCrashedPlugins());
  if (Found == 0) return 0;

  const auto& List = Host.Plugins();
  for (const TPluginItem& It : List) {
    // Two libraries of the same file name (in two subfolders) with the same entry: the
    // later ones in the list are told apart by their rank.
    const QByteArray Base = PluginCommandName(It);
    QByteArray Name = Base;
    for (int Rank = 2; NameTaken(Name); ++Rank) Name = Base + '#' + QByteArray::number(Rank);
    State.ItemNames.push_back(Name);
  }
  for (int I = 0; I < int(List.size()); ++I) {
    const TPluginItem& It = List[size_t(I)];
    const QIcon Icon = GlyphIcon(It);
    if (About) {
      QAction* A = About->addAction(Icon, Description(It));
      A->setObjectName(QStringLiteral("MenuPluginAbout%1").arg(I));
      A->setProperty(IndexProperty, I);
      QObject::connect(A, &QAction::triggered, F, [F, I] { ShowPluginAbout(F, I); });
      About->menuAction()->setVisible(true);
    }
    QMenu* Menu = F->SubMenu(KindMenus[It.PluginType]);
    if (!Menu) continue;
    const QByteArray& Name = State.ItemNames[size_t(I)];
    QAction* A = Menu->addAction(Icon, MenuText(It));
    A->setObjectName(QString::fromLatin1(Name));
    A->setProperty(IndexProperty, I);
    const int Kind = It.PluginType;
    QObject::connect(A, &QAction::triggered, F, [F, Name, Kind, A] { RunPluginCommand(F, Name, Kind, A); });
    Menu->menuAction()->setVisible(true);
    if (Kind <= 1) RegisterPluginCommand(F, It, Name);
  }
  // Each menu (but the imports') follows its plug-ins' conditions as it opens; it is
  // connected once, however often the plug-ins are loaded again.
  for (const char* Name : KindMenus)
    if (QMenu* M = F->SubMenu(Name); M && Name != KindMenus[2] && !M->property(WatchedProperty).toBool()) {
      QObject::connect(M, &QMenu::aboutToShow, M, [M] { UpdatePluginMenu(M); });
      M->setProperty(WatchedProperty, true);
    }

  int Buttons = 0;
  if (F->ToolBar4)
    for (int I = 0; I < int(List.size()) && Buttons < MaxButtons; ++I) {
      const TPluginItem& It = List[size_t(I)];
      if (!ButtonList.isEmpty() && !ButtonList.contains(QFileInfo(It.FileName).fileName(), Qt::CaseInsensitive))
        continue;
      QAction* B = F->ToolBar4->addAction(GlyphIcon(It), Description(It));
      B->setObjectName(QStringLiteral("BtnPlugin%1").arg(I));
      B->setToolTip(Description(It));
      B->setProperty(IndexProperty, I);
      // The road asks the gate of a filter's or image plug-in's button itself.
      const QByteArray& Name = State.ItemNames[size_t(I)];
      const int Kind = It.PluginType;
      QObject::connect(B, &QAction::triggered, F, [F, Name, Kind, B] {
        if (Kind <= 1 || F->ActionPossible(B)) RunPluginCommand(F, Name, Kind, B);
      });
      ++Buttons;
    }
  UpdatePluginButtons(F);
  return Buttons;
}

QByteArray PluginCommandName(const TPluginItem& It) {
  // Everything but letters, digits and "-._~" written as %XX, so that the name is plain
  // ASCII and the colons only part the pieces.
  return "MenuPlugin:" + QUrl::toPercentEncoding(QFileInfo(It.FileName).fileName()) + ':' +
         QUrl::toPercentEncoding(MenuText(It));
}

void UpdatePluginMenu(QMenu* Menu) {
  if (!Menu) return;
  const TPluginFacts Facts = ActivePluginFacts(DocumentWorkspace());
  const QList<QAction*> Items = Menu->actions();
  for (qsizetype I = Items.size(); I-- > 0;)
    if (const TPluginItem* It = PluginAt(IndexOf(Items[I])))
      Items[I]->setEnabled(PluginAvailable(It->PluginType, It->Flags, Facts));
}

void UpdatePluginButtons(TMainForm* F) {
  if (!F || !F->ToolBar4) return;
  const TPluginFacts Facts = ActivePluginFacts(DocumentWorkspace());
  for (QAction* B : F->ToolBar4->actions())
    if (const TPluginItem* It = PluginAt(IndexOf(B))) B->setEnabled(PluginAvailable(It->PluginType, It->Flags, Facts));
}

void ShowPluginAbout(TMainForm* F, int Index) {
  const TPluginItem* It = PluginAt(Index);
  if (!It) return;
  TDialogueGuard Nested(MainServices());
  const int Kind = It->PluginType;
  QStringList Path;
  if (QMenu* Main = F->SubMenu(KindMains[Kind])) Path << Main->menuAction()->text();
  if (QMenu* Sub = F->SubMenu(KindMenus[Kind])) Path << Sub->menuAction()->text();
  PluginHost().ShowAbout(*It, [&Path](const TPluginItem& Item) { ShowPluginAboutDialog(Item, Path); });
}

bool ForwardPluginClick(const TPoint& P, int Button) {
  if (!PluginHost().Loaded()) return false;
  PluginHost().SetPointClick(P, Button);
  return true;
}

bool ForwardPluginColor(TColor Color) {
  if (!PluginHost().Loaded()) return false;
  PluginHost().SetColorPicker(Color);
  return true;
}

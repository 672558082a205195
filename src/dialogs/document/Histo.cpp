#include "dialogs/document/Histo.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QHideEvent>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTimer>
#include <cstdlib>

#include "commands/CommandRecord.h"
#include "controls/ActiveDocument.h"
#include "controls/CommandDialog.h"
#include "controls/CommandHost.h"
#include "controls/DesignedText.h"
#include "controls/NamedControl.h"
#include "document/MyGraphic.h"
#include "texts/CommonTexts.h"
#include "texts/DocumentTexts.h"

THistoForm*& HistoForm() { return CommandDialogForm<THistoForm>(); }

namespace {

// The lines of the history: fixed height (the letter "M" of the list's font and 6
// pixels), the text 2 pixels right of and 1 pixel below the line's corner, in the line's
// own font (bold for the first line and the present one, the present one underlined).
class THistoryLineDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    const QSize Base = QStyledItemDelegate::sizeHint(Option, Index);
    return {Base.width(), QFontMetrics(Option.font).height() + 6};
  }

  void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    QStyleOptionViewItem Opt(Option);
    initStyleOption(&Opt, Index);
    const QString Text = Opt.text;
    Opt.text.clear();
    const QWidget* W = Opt.widget;
    QStyle* Style = W ? W->style() : QApplication::style();
    Style->drawControl(QStyle::CE_ItemViewItem, &Opt, Painter, W);
    Painter->save();
    Painter->setFont(Opt.font);
    const bool Selected = Opt.state & QStyle::State_Selected;
    Painter->setPen(Opt.palette.color(Selected ? QPalette::HighlightedText : QPalette::Text));
    const QRect R = Opt.rect.adjusted(2, 1, 0, 0);
    Painter->drawText(R, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, Text);
    Painter->restore();
  }
};

// Pauses the layers panel's thumbnails for a long run of steps and always resumes them.
class TThumbPause {
 public:
  TThumbPause(IHistoryHost* Host, bool Pause) : FHost(Pause ? Host : nullptr) {
    if (FHost) FHost->PauseThumbnails(true);
  }
  ~TThumbPause() {
    if (FHost) FHost->PauseThumbnails(false);
  }
  TThumbPause(const TThumbPause&) = delete;
  TThumbPause& operator=(const TThumbPause&) = delete;

 private:
  IHistoryHost* FHost;
};

// The undo list of Active's document, nullptr when none is open.
TUndoList* ActiveUndoList(IActiveDocument* Active) {
  TDocument* Doc = Active && Active->UneImage() ? Active->Document() : nullptr;
  return Doc ? &Doc->UndoList() : nullptr;
}

}  // namespace

THistoForm::THistoForm(QWidget* Parent) : TMainDialogForm(Parent) {
  setObjectName(QStringLiteral("HistoForm"));
  TextId(this, TxtDocHistoryTitle);
  List = Named(this, "List", new QListWidget);
  List->setGeometry(8, 8, 336, 180);
  List->setSelectionMode(QAbstractItemView::SingleSelection);
  List->setUniformItemSizes(true);
  List->setItemDelegate(new THistoryLineDelegate(List));
  BUndoRedo = Named(this, "BUndoRedo", new QPushButton(TxtDocUndo.Text()));
  BUndoRedo->setGeometry(352, 8, 88, 26);
  BCopy = TextId(Named(this, "BCopy", new QPushButton), TxtDocCopy);
  BCopy->setGeometry(352, 40, 88, 26);
  BOk = TextId(Named(this, "BOk", new QPushButton), TxtOk);
  BOk->setGeometry(352, 162, 88, 26);

  connect(List, &QListWidget::currentRowChanged, this, [this] {
    if (!Updating) ListClick();
  });
  connect(BUndoRedo, &QPushButton::clicked, this, [this] { BUndoRedoClick(); });
  connect(BCopy, &QPushButton::clicked, this, [this] { BCopyClick(); });
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
  OkButton = BOk;
  CancelButton = BOk;
  DialogMode = TMainDialogMode::dmDialog;
  IniOptions = TIniOption::ioPosition;
  setFixedSize(448, 196);
}

THistoForm::~THistoForm() { StopListening(); }

void THistoForm::SetWorkspace(TWorkspace* Workspace) {
  if (Workspace == FWorkspace) return;
  const bool Listening = FListening;
  StopListening();
  FWorkspace = Workspace;
  if (Listening) {
    StartListening();
    Rebuild();
  }
}

QString THistoForm::Aucun() const { return u'<' + TxtNone.Text() + u'>'; }

QStringList THistoForm::Lines() const {
  QStringList L;
  for (int i = 0; i < List->count(); ++i) L << List->item(i)->text();
  return L;
}

void THistoForm::Watch(TUndoList* UndoList) {
  // Only a shown window follows a list (and so knows when it goes).
  if (!FListening) UndoList = nullptr;
  if (UndoList == FWatched) return;
  if (FWatched) RemoveUndoListListener(FWatched, this);
  FWatched = UndoList;
  if (FWatched) AddUndoListListener(FWatched, this);
}

void THistoForm::StartListening() {
  if (FListening) return;
  FListening = true;
  if (FWorkspace) FWorkspace->AddListener(this);
}

void THistoForm::StopListening() {
  if (!FListening) return;
  if (FWorkspace) FWorkspace->RemoveListener(this);
  // Unheard, the list may go while the window is hidden: it is looked up again at the
  // next show.
  if (FWatched) RemoveUndoListListener(FWatched, this);
  FWatched = nullptr;
  FListening = false;
}

void THistoForm::Rebuild() { ShowList(ActiveUndoList(Context().Active)); }

void THistoForm::RebuildLater() {
  QTimer::singleShot(0, this, [this] {
    if (isVisible() && !FJumping) Rebuild();
  });
}

void THistoForm::ShowList(TUndoList* UndoList) {
  Watch(UndoList);
  FUndoIndex = FWatched ? FWatched->ItemIndex() + 1 : 0;
  const bool WasUpdating = Updating;
  Updating = true;
  List->clear();
  List->addItem(Aucun());
  if (FWatched)
    for (int i = 0; i < FWatched->Count(); ++i) List->addItem(FWatched->GetItem(i)->Caption());
  for (int i = 0; i < List->count(); ++i) {
    QFont F = List->font();
    F.setBold(i == 0 || i == FUndoIndex);
    F.setUnderline(i == FUndoIndex);
    List->item(i)->setFont(F);
  }
  List->setCurrentRow(FUndoIndex);
  Updating = WasUpdating;
  ListClick();
}

void THistoForm::ListClick() {
  const int S = List->currentRow();
  BUndoRedo->setText((S > FUndoIndex ? TxtDocRedo : TxtDocUndo).Text());
  BUndoRedo->setEnabled(FHost && FWatched && S >= 0 && S != FUndoIndex);
}

void THistoForm::BUndoRedoClick() {
  TActionGuard Busy(this->Host());
  JumpToHistoryLine();
}

void THistoForm::JumpToHistoryLine() {
  IHistoryHost* Host = FHost;
  IActiveDocument* Doc = Context().Active;
  TUndoList* Live = ActiveUndoList(Doc);
  const int S = List->currentRow();
  // The list must show the active image's undo list as it is now: when another image
  // became active, or the list changed unheard, it is shown again and nothing moves.
  const bool Stale = !Live || Live != FWatched || FWatched->ItemIndex() + 1 != FUndoIndex ||
                     List->count() != FWatched->Count() + 1;
  if (!Host || !Doc || Stale || S < 0 || S > Live->Count()) {
    Rebuild();
    return;
  }
  const int Present = Live->ItemIndex() + 1;
  if (S == Present) return;
  const int Layers = Doc->Image() ? Doc->Image()->Layers()->Count() : 0;
  {
    TThumbPause Pause(Host, std::abs(S - Present) > Layers);
    struct TJumping {
      bool& Flag;
      explicit TJumping(bool& F) : Flag(F) { Flag = true; }
      ~TJumping() { Flag = false; }
    } Jumping(FJumping);
    // One complete step of the main window at a time, the position read again from the
    // live list after each, until the state is reached or a step does not move.
    for (int Position = Present; Position != S && ActiveUndoList(Doc) == Live;) {
      if (S > Position) Host->RedoStep();
      else Host->UndoStep();
      const int Now = Live->ItemIndex() + 1;
      if (Now == Position) break;
      Position = Now;
      if (S > Live->Count()) break;
    }
  }
  Rebuild();
}

void THistoForm::BCopyClick() {
  if (QClipboard* C = QGuiApplication::clipboard()) C->setText(Lines().join(u'\n'));
}

void THistoForm::BOkClick() { CloseOk(); }

void THistoForm::InitDialog() {
  StartListening();
  Rebuild();
}

void THistoForm::hideEvent(QHideEvent* Event) {
  if (!Event->spontaneous()) StopListening();
  TMainDialogForm::hideEvent(Event);
  // The steps taken while the window was open refreshed the main window's commands
  // while they were locked; they are offered again now that it is gone, so that their
  // shortcuts work before a menu is opened.
  if (!Event->spontaneous())
    if (ICommandHost* Commands = this->Host()) Commands->MajMenus();
}

void THistoForm::UndoListChanged(TUndoList* UndoList, TUndoListChange Change) {
  if (UndoList != FWatched) return;
  if (Change == TUndoListChange::Destroyed) {
    // The list is going: forget it without unregistering, show nothing of it, and look
    // for the active document's list once the change is over.
    FWatched = nullptr;
    ShowList(nullptr);
    RebuildLater();
    return;
  }
  if (!FJumping) Rebuild();
}

void THistoForm::WorkspaceChanged(TWorkspaceChange Change, TDocument* Document) {
  if (Change == TWorkspaceChange::Added || FJumping) return;
  if (Change == TWorkspaceChange::Closed) {
    // The closed document's list goes with it: never follow it again.
    TUndoList* Closing = Document ? &Document->UndoList() : nullptr;
    TUndoList* Active = ActiveUndoList(Context().Active);
    ShowList(Active == Closing ? nullptr : Active);
    RebuildLater();
    return;
  }
  Rebuild();
}

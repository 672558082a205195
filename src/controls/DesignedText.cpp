#include "controls/DesignedText.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QWidget>
#include <algorithm>

#include "controls/RadioGroup.h"
#include "controls/StoreTextForms.h"
#include "platform/ProgramState.h"

namespace {

TStoreTextFinder& Finder() {
  static TStoreTextFinder F;
  return F;
}

// The finder belongs to a run of the program: the reset of the program-wide state removes
// it with the texts it reads.
void ResetFinder() { Finder() = nullptr; }
const bool StateResetRegistered = RegisterStateReset(ResetFinder);

// Whether a layout places W: it then gives W the room its text needs by itself.
bool PlacedByLayout(const QWidget* W) {
  const QWidget* Parent = W->parentWidget();
  if (!Parent || !Parent->layout()) return false;
  const auto Holds = [W](const auto& Self, const QLayout* L) -> bool {
    for (int I = 0; I < L->count(); ++I) {
      QLayoutItem* Item = L->itemAt(I);
      if (Item->widget() == W) return true;
      if (Item->layout() && Self(Self, Item->layout())) return true;
    }
    return false;
  };
  return Holds(Holds, Parent->layout());
}

// The controls placed by hand beside W on its row (sharing some of its height), W aside.
QList<QWidget*> RowNeighbours(const QWidget* W) {
  QList<QWidget*> Row;
  const QWidget* Parent = W->parentWidget();
  if (!Parent) return Row;
  const QRect R = W->geometry();
  for (QObject* O : Parent->children()) {
    auto* S = qobject_cast<QWidget*>(O);
    if (!S || S == W || S->isWindow() || S->isHidden() || PlacedByLayout(S)) continue;
    const QRect G = S->geometry();
    if (G.top() < R.bottom() && G.bottom() > R.top()) Row << S;
  }
  return Row;
}

constexpr int CaptionGap = 6;

// A control placed by hand that grew to the right (Before: its place with the designed
// text): a control of its row that started after it and that it now covers moves right,
// past it. It keeps its width where it then still fits in the parent without covering
// another control, else its right edge.
void MakeRoomAfter(QWidget* W, const QRect& Before) {
  if (PlacedByLayout(W)) return;
  const QRect Now = W->geometry();
  if (Now.right() <= Before.right()) return;
  const int ParentWidth = W->parentWidget()->width();
  for (QWidget* S : RowNeighbours(W)) {
    const QRect G = S->geometry();
    if (G.left() < Before.right() - 1 || G.left() > Now.right() + CaptionGap) continue;
    const int Left = Now.right() + CaptionGap;
    const QRect Moved(Left, G.top(), G.width(), G.height());
    bool Fits = Moved.right() <= ParentWidth - CaptionGap;
    for (QWidget* Other : RowNeighbours(S))
      if (Other != W && Other->geometry().intersects(Moved)) Fits = false;
    if (Fits)
      S->move(Left, G.top());
    else
      S->setGeometry(Left, G.top(), std::max(G.right() - Left + 1, S->minimumSizeHint().width()), G.height());
  }
}

// A translated label placed by hand takes its text's width and keeps the edge its
// alignment holds it by (a label aligned right stays ended where it ended, under the end
// of a slider); grown to the right, it makes room after it.
void FitLabel(QLabel* L, const QRect& Before) {
  L->adjustSize();
  if (PlacedByLayout(L)) return;
  const Qt::Alignment A = QStyle::visualAlignment(L->layoutDirection(), L->alignment());
  if (A & Qt::AlignRight)
    L->move(std::max(0, Before.right() + 1 - L->width()), L->y());
  else if (A & Qt::AlignHCenter)
    L->move(std::max(0, Before.center().x() + 1 - L->width() / 2), L->y());
  MakeRoomAfter(L, Before);
}

// A translated check box or radio button placed by hand takes the width its caption
// needs within its parent, and a control of its row that it then covers moves past it; a
// push button widens up to the next control of its row or the parent's edge.
void WidenToCaption(QAbstractButton* B) {
  if (PlacedByLayout(B) || qobject_cast<QToolButton*>(B)) return;
  const QRect R = B->geometry();
  const int Need = B->sizeHint().width();
  if (Need <= R.width()) return;
  int Limit = B->parentWidget() ? B->parentWidget()->width() - CaptionGap : R.left() + Need;
  const bool Pushes = qobject_cast<QCheckBox*>(B) || qobject_cast<QRadioButton*>(B);
  if (!Pushes)
    for (QWidget* S : RowNeighbours(B))
      if (S->geometry().left() > R.left()) Limit = std::min(Limit, S->geometry().left() - CaptionGap);
  const int Width = std::min(Need, Limit - R.left());
  if (Width <= R.width()) return;
  B->resize(Width, R.height());
  if (Pushes) MakeRoomAfter(B, R);
}

}  // namespace

void SetStoreTextFinder(TStoreTextFinder F) { Finder() = std::move(F); }

QString StoreText(const char* Id, const QString& Designed) {
  const TStoreTextFinder& F = Finder();
  if (!F || !Id || !*Id || Designed.isEmpty()) return Designed;
  const QString Text = F(Id, Designed);
  return Text.isEmpty() ? Designed : Text;
}

namespace {

// The name of a control's text of the store, its designed text, and those of its entries.
constexpr const char* IdProperty = "gwTextId";
constexpr const char* DesignedProperty = "gwDesignedText";
constexpr const char* ItemIdsProperty = "gwItemTextIds";
constexpr const char* DesignedItemsProperty = "gwDesignedItems";
// Set on a control whose text the pack gives whole (SetWholeTextId).
constexpr const char* WholeProperty = "gwWholeText";

// The text a control shows now: its window title, its text or its title.
QString ShownText(const QObject* O) {
  if (const auto* A = qobject_cast<const QAction*>(O)) return A->text();
  const auto* W = qobject_cast<const QWidget*>(O);
  if (!W) return QString();
  if (W->isWindow()) return W->windowTitle();
  if (const auto* L = qobject_cast<const QLabel*>(W)) return L->text();
  if (const auto* B = qobject_cast<const QAbstractButton*>(W)) return B->text();
  if (const auto* G = qobject_cast<const QGroupBox*>(W)) return G->title();
  return QString();
}

// The texts of a control's entries as they are now.
QStringList EntryTexts(const QWidget* W) {
  QStringList L;
  if (const auto* C = qobject_cast<const QComboBox*>(W))
    for (int I = 0; I < C->count(); ++I) L << C->itemText(I);
  else if (const auto* Tabs = qobject_cast<const QTabWidget*>(W))
    for (int I = 0; I < Tabs->count(); ++I) L << Tabs->tabText(I);
  return L;
}

// The text to show for Designed: the store's by the name Id.
QString TextFor(const QByteArray& Id, const QString& Designed, bool Whole = false) {
  if (!Whole || !Designed.endsWith(QLatin1String("..."))) return StoreText(Id.constData(), Designed);
  // Asked without its closing "...", the store answers its text whole.
  const QString Bare = Designed.chopped(3);
  const QString Text = StoreText(Id.constData(), Bare);
  return Text == Bare ? Designed : Text;
}

}  // namespace

void SetTextId(QObject* Control, const char* Id) {
  if (!Control || !Id || !*Id) return;
  Control->setProperty(IdProperty, QByteArray(Id));
  Control->setProperty(DesignedProperty, ShownText(Control));
}

void SetDesignedText(QObject* Control, const TDesignedText& Text) {
  if (!Control) return;
  const QString D = Text.Designed();
  if (auto* A = qobject_cast<QAction*>(Control)) {
    A->setText(D);
  } else if (auto* W = qobject_cast<QWidget*>(Control)) {
    if (W->isWindow())
      W->setWindowTitle(D);
    else if (auto* L = qobject_cast<QLabel*>(W))
      L->setText(D);
    else if (auto* B = qobject_cast<QAbstractButton*>(W))
      B->setText(D);
    else if (auto* G = qobject_cast<QGroupBox*>(W))
      G->setTitle(D);
  }
  SetTextId(Control, Text.Id);
}

QStringList DesignedTexts(std::initializer_list<TDesignedText> Texts) {
  QStringList L;
  for (const TDesignedText& T : Texts) L << T.Designed();
  return L;
}

void SetItemTexts(QWidget* Control, std::initializer_list<TDesignedText> Texts) {
  if (!Control) return;
  const QStringList Words = DesignedTexts(Texts);
  if (auto* Group = qobject_cast<TRadioGroup*>(Control)) {
    Group->SetItems(Words);
    int I = 0;
    for (const TDesignedText& T : Texts) SetTextId(Group->Button(I++), T.Id);
    return;
  }
  if (auto* C = qobject_cast<QComboBox*>(Control)) {
    for (int I = 0; I < Words.size(); ++I)
      if (I < C->count())
        C->setItemText(I, Words.at(I));
      else
        C->addItem(Words.at(I));
  } else if (auto* Tabs = qobject_cast<QTabWidget*>(Control)) {
    for (int I = 0; I < Words.size() && I < Tabs->count(); ++I) Tabs->setTabText(I, Words.at(I));
  }
  QVariantList Names;
  for (const TDesignedText& T : Texts) Names << QByteArray(T.Id ? T.Id : "");
  Control->setProperty(ItemIdsProperty, Names);
  Control->setProperty(DesignedItemsProperty, EntryTexts(Control));
}

void SetWholeTextId(QObject* Control, const char* Id) {
  SetTextId(Control, Id);
  if (Control && Id && *Id) Control->setProperty(WholeProperty, true);
}

void SetItemTextIds(QWidget* Control, std::initializer_list<const char*> Ids) {
  if (!Control) return;
  if (auto* Group = qobject_cast<TRadioGroup*>(Control)) {
    int I = 0;
    for (const char* Id : Ids) SetTextId(Group->Button(I++), Id);
    return;
  }
  QVariantList Names;
  for (const char* Id : Ids) Names << QByteArray(Id ? Id : "");
  Control->setProperty(ItemIdsProperty, Names);
  Control->setProperty(DesignedItemsProperty, EntryTexts(Control));
}

QString ValueFormat(const char* Id, const QString& Designed) {
  QString F = StoreText(Id, Designed);
  F.replace(QLatin1String("%%"), QLatin1String("\x01"));
  for (const char* Placeholder : {"%d", "%s", "%.2f", "%f"}) F.replace(QLatin1String(Placeholder), QLatin1String("%1"));
  F.replace(QLatin1String("\x01"), QLatin1String("%"));
  return F;
}

void TranslateDesignedTexts(QWidget* Root) {
  if (!Root || !Finder()) return;
  // Only a control that names its text of the store changes: it takes the store's text
  // while it still shows its designed one; a text the dialog has put there since stays,
  // and a control that names none keeps its text.
  const auto Take = [](const QByteArray& Id, const QString& Designed, const QString& S, auto Set, bool Whole = false) {
    if (Id.isEmpty() || S != Designed) return;
    const QString T = TextFor(Id, Designed, Whole);
    if (T != S) Set(T);
  };
  const auto Tr = [Take](const QObject* W, const QString& S, auto Set) {
    const QByteArray Id = W->property(IdProperty).toByteArray();
    Take(Id, W->property(DesignedProperty).toString(), S, Set, W->property(WholeProperty).toBool());
  };
  // The same for entry I of a list of entries.
  const auto TrEntry = [Take](const QWidget* W, int I, const QString& S, auto Set) {
    const QVariantList Ids = W->property(ItemIdsProperty).toList();
    const QStringList Designed = W->property(DesignedItemsProperty).toStringList();
    const QByteArray Id = I < Ids.size() && I < Designed.size() ? Ids.at(I).toByteArray() : QByteArray();
    if (!Id.isEmpty()) Take(Id, Designed.at(I), S, Set);
  };
  if (Root->isWindow()) Tr(Root, Root->windowTitle(), [Root](const QString& T) { Root->setWindowTitle(T); });
  QList<QWidget*> Widgets = Root->findChildren<QWidget*>();
  Widgets.prepend(Root);
  for (QWidget* W : Widgets) {
    if (auto* L = qobject_cast<QLabel*>(W)) {
      Tr(L, L->text(), [L](const QString& T) {
        const QRect Before = L->geometry();
        L->setText(T);
        if (!L->wordWrap()) FitLabel(L, Before);
      });
    } else if (auto* B = qobject_cast<QAbstractButton*>(W)) {
      Tr(B, B->text(), [B](const QString& T) {
        B->setText(T);
        WidenToCaption(B);
      });
    } else if (auto* G = qobject_cast<QGroupBox*>(W)) {
      Tr(G, G->title(), [G](const QString& T) { G->setTitle(T); });
    } else if (auto* C = qobject_cast<QComboBox*>(W)) {
      // Editable boxes hold values (sizes, file names), not captions.
      if (C->isEditable()) continue;
      for (int I = 0; I < C->count(); ++I)
        TrEntry(C, I, C->itemText(I), [C, I](const QString& T) { C->setItemText(I, T); });
    } else if (auto* M = qobject_cast<QMenu*>(W)) {
      // The drop-down menus the form owns (size presets).
      for (QAction* A : M->actions())
        if (!A->isSeparator()) Tr(A, A->text(), [A](const QString& T) { A->setText(T); });
    } else if (auto* Tabs = qobject_cast<QTabWidget*>(W)) {
      for (int I = 0; I < Tabs->count(); ++I)
        TrEntry(Tabs, I, Tabs->tabText(I), [Tabs, I](const QString& T) { Tabs->setTabText(I, T); });
    }
  }
}

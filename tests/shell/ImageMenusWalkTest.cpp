// Every item of the Image, Filter and Adjust menus either runs a command or stays
// disabled, whatever the state of the image: an item whose dialog is not built yet never
// shows as enabled.
#include <QAction>
#include <QMenu>

#include "ShellFixture.h"
#include "document/MyGraphic.h"
#include "shell/MenuCatalogue.h"
#include "support/BitmapTest.h"

namespace {

using namespace gwtest;

class ImageMenusWalk : public ShellTest {};

TEST_F(ImageMenusWalk, UnboundItemsStayDisabledInEveryState) {
  MakeForm();
  int Count = 0;
  const TMenuEntry* Entries = MenuCatalogue(Count);
  // The items of the three menus (in their submenus too).
  auto RootOf = [&](const char* Name) {
    QString N = QString::fromLatin1(Name);
    for (int Guard = 0; Guard < 10; ++Guard) {
      QString Parent;
      for (int i = 0; i < Count; ++i)
        if (N == QLatin1String(Entries[i].Name)) Parent = QString::fromLatin1(Entries[i].Parent);
      if (Parent.isEmpty()) return N;
      N = Parent;
    }
    return N;
  };
  std::vector<const char*> Items;
  for (int i = 0; i < Count; ++i) {
    const TMenuEntry& E = Entries[i];
    if (!*E.Name || E.Kind == TMenuKind::mkSeparator || E.Kind == TMenuKind::mkMenu) continue;
    const QString Root = RootOf(E.Name);
    if (Root == QLatin1String("MenuImage") || Root == QLatin1String("MenuFiltre") ||
        Root == QLatin1String("MenuReglage"))
      Items.push_back(E.Name);
  }
  ASSERT_GT(Items.size(), 100u);
  // States: a plain picture, a selection shown, a layer above current, an RGBA background.
  OpenImage(40, 30);
  auto Pic = TestPicture(40, 30, 2);
  Form->LeFond()->Assign(Pic.get());
  auto L = SolidBitmap(8, 8, clBlue);
  const std::vector<std::function<void()>> States = {
      [] {},
      [this] {
        Form->EnfantActif()->Sel->setVisible(true);
        Form->EnfantActif()->Sel->SetBmpSelRect(TRect(4, 4, 20, 20));
      },
      [this, &L] {
        Form->Image()->AddLayer(L.get(), nullptr, TPoint(2, 2), 100, QStringLiteral("#1"));
        Form->Image()->SetLayerIndex(1);
      },
      [this] { Form->Image()->Layers()->GetItem(0)->CheckCreateMask(false); },
  };
  QStringList Unbound;
  for (const char* Name : Items)
    if (!Form->CommandBound(Name)) Unbound << QString::fromLatin1(Name);
  for (size_t S = 0; S < States.size(); ++S) {
    States[S]();
    Form->MajMenus();
    for (const QString& Name : Unbound) {
      const auto* A = Form->findChild<QAction*>(Name);
      ASSERT_NE(A, nullptr) << Name.toStdString();
      EXPECT_FALSE(A->isEnabled()) << Name.toStdString() << " is enabled in state " << S << " but runs nothing";
    }
  }
}

}  // namespace

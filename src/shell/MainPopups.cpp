// The context popups that repeat items of the main menu (the selection's transformations
// and shapes, the image popup's shapes, the layer order), and the preparation of the main
// menu's drawing.
#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "controls/DlgColors.h"
#include "controls/GlyphUtils.h"
#include "platform/ImageList.h"
#include "controls/MyMenu.h"
#include "shell/Main.h"

void TMainForm::CopyMenuItem(QAction* Item, QMenu* Popup) {
  if (Item->isSeparator()) {
    Popup->addSeparator();
    return;
  }
  QAction* Copy = Popup->addAction(Item->icon(), Item->text());
  Copy->setCheckable(Item->isCheckable());
  Copy->setChecked(Item->isChecked());
  Copy->setData(Item->data());
  Copy->setEnabled(Item->isEnabled());
  Copy->setVisible(Item->isVisible());
  Copy->setProperty("ImageIndex", Item->property("ImageIndex"));
  // The copy follows its item (caption, state) and runs the item's command.
  connect(Item, &QAction::changed, Copy, [Item, Copy] {
    Copy->setText(Item->text());
    Copy->setEnabled(Item->isEnabled());
    Copy->setVisible(Item->isVisible());
    Copy->setChecked(Item->isChecked());
  });
  connect(Copy, &QAction::triggered, Item, [Item] {
    if (Item->isEnabled()) Item->trigger();
  });
}

void TMainForm::CopyMenuItems(QMenu* Source, QMenu* Popup) {
  if (!Source || !Popup) return;
  for (QAction* A : Source->actions()) CopyMenuItem(A, Popup);
}

void TMainForm::BuildPopupMenus() {
  auto Popup = [this](const char* Name) -> QMenu* {
    QMenu* M = findChild<QMenu*>(QString::fromLatin1(Name));
    // A popup filled already (by the part that makes it) is left as it is.
    return M && M->actions().isEmpty() ? M : nullptr;
  };
  if (QMenu* P = Popup("PopSelTransform")) {
    CopyMenuItems(SubMenu("MenuSelTransform"), P);
    P->addSeparator();
    for (const char* Name : {"MenuCalqueTransformDistort", "MenuCalqueTransformParams"})
      if (QAction* A = MenuItem(Name)) CopyMenuItem(A, P);
  }
  for (const char* Name : {"PopSelForme", "PopImgForme"})
    if (QMenu* P = Popup(Name)) CopyMenuItems(SubMenu("MenuSelForme"), P);
  if (QMenu* P = Popup("PopCalqueOrdre")) CopyMenuItems(SubMenu("MenuCalqueOrdre"), P);
}

void TMainForm::InstallMenuImageLists() {
  // Every glyph of the menu items, at the toolbar's glyph size, and its disabled look
  // (greyed, lightened by half the style's lightness level and tinted toward the light
  // panel colour by all of it).
  const int Size = GlyphSize();
  ImgListBig = std::make_unique<TImageList>(Size, Size);
  auto AddGlyph = [this, Size](QAction* Item) {
    QImage Picture = Item->icon().pixmap(Size, Size).toImage().convertToFormat(QImage::Format_ARGB32);
    if (Picture.size() != QSize(Size, Size))
      Picture = Picture.scaled(Size, Size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    SetMenuItemImageIndex(Item, ImgListBig->Add(Picture));
  };
  for (const TCatalogueItem& C : FCatalogue)
    if (!C.Button && C.Action && !C.Action->icon().isNull()) AddGlyph(C.Action);
  // The glyphs of the plug-ins the scan listed.
  for (QMenu* Menu : ScannedMenus())
    for (QAction* A : Menu->actions())
      if (!A->menu() && !A->icon().isNull() && !FCatalogueIndex.contains(A->objectName())) AddGlyph(A);
  ImgListDisabled = BuildDisabledImageList(ImgListBig.get(), Size, clBlack, UILightPanelColor, UILightnessLevel,
                                           UILightnessLevel / 2, false, {});
  MenuImageList = ImgListBig.get();
  MenuDisabledImageList = ImgListDisabled.get();
}

void TMainForm::PreparerMainMenu() {
  // Under a custom style the style draws the menus with the items' glyphs; under the
  // desktop's own style the drop-downs are drawn by the program with its image lists,
  // the bar keeps the style's drawing.
  if (!StartupContext.SystemStyleActive) return;
  // Drawing every glyph waits until the window has painted (FinishStartup); the menus
  // draw without pictures until then.
  if (FStartupFinished) InstallMenuImageLists();
  SetMenuColors(UIMenuHighlightColor);
  OwnerDrawMainMenu(menuBar(), false);
}

QList<QMenu*> TMainForm::ScannedMenus() {
  QList<QMenu*> Menus;
  for (const char* Name : {"MenuPluginFiltre", "MenuPluginImage", "MenuPluginImport", "MenuPluginExport",
                           "MenuPluginOutil", "MenuPluginAPropos", "MenuFiltre8bf"})
    if (QMenu* M = SubMenu(Name)) Menus.push_back(M);
  return Menus;
}

void TMainForm::PreparerScannedMenus() {
  // The menus were prepared before the scans filled them: under the desktop's style their
  // new items (and the 8bf categories with theirs) are drawn by the program as well.
  if (!StartupContext.SystemStyleActive) return;
  for (QMenu* Menu : ScannedMenus())
    for (QAction* A : Menu->actions()) OwnerDrawMenuItem(A);
}

void TMainForm::PreparerPopupMenu(QMenu* Menu, bool SetImage) {
  if (!Menu) return;
  if (StartupContext.SystemStyleActive) {
    OwnerDrawMenu(Menu);
    return;
  }
  // A popup without images shows only its captions.
  if (!SetImage)
    for (QAction* A : Menu->actions()) A->setIconVisibleInMenu(false);
}

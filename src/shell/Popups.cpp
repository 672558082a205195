#include "shell/Popups.h"

#include <QAction>
#include <QComboBox>
#include <QMdiArea>
#include <QMenu>

#include "controls/FoncUtils.h"
#include "document/MyGraphic.h"
#include "texts/TextStore.h"
#include "shell/ImgForm.h"
#include "shell/LayerCommands.h"
#include "shell/Main.h"
#include "shell/MenuRows.h"
#include "shell/SelectionMenu.h"
#include "shell/ShellParts.h"
#include "shell/CommandOpening.h"
#include "tools/Outils.h"
#include "view/MyImageLayeredView.h"
#include "view/SelectionControl.h"

namespace {

const TPopItem PopFormItems[] = {
    {"PopFormNouveau", nullptr, "MenuFichierNouveau"},
    {"PopFormOuvrir", nullptr, "MenuFichierOuvrir"},
    {"", "", nullptr},
    {"PopFormColler", nullptr, "MenuEditionCollerImg"},
    {"", "", nullptr},
    {"PopFormFermer", nullptr, "MenuFichierFermerTout"},
    {"PopFormReorganiser", nullptr, "MenuFenetreCascade"},
    {"", "", nullptr},
    {"PopFormNumeriser", nullptr, "MenuTwainNumeriser"},
};

const TPopItem PopImgItems[] = {
    {"PopImgEnregistrer", nullptr, "MenuFichierEnregistrer"},
    {"PopImgEnregistrerSous", nullptr, "MenuFichierEnregistrerSous"},
    {"PopImgFermer", nullptr, "MenuFichierFermer"},
    {"", "", nullptr},
    {"PopImgUndo", "Défaire", "MenuEditionUndo"},
    {"PopImgRedo", "Refaire", "MenuEditionRedo"},
    {"", "", nullptr},
    {"PopImgCopier", nullptr, "MenuEditionCopier"},
    {"PopImgCopierFusion", nullptr, "MenuEditionCopierFusion"},
    {"PopImgColler", nullptr, "MenuEditionCollerSel"},
    {"", "", nullptr},
    {"PopImgSelAll", nullptr, "MenuSelTout"},
};

// The image popup's size items, after its shape submenu.
const TPopItem PopImgSizeItems[] = {
    {"PopImgRedim", nullptr, "MenuImageRedim"},
    {"PopImgZone", nullptr, "MenuImageZone"},
    {"PopImgAdapter", nullptr, "MenuImageAdapter"},
};

const TPopItem PopSelItems[] = {
    {"PopSelMasquer", "Masquer la sélection", "MenuSelSelection"},
    {"PopSelInvert", "Inverser la sélection", "MenuSelInverser"},
    {"", "", nullptr},
    {"PopSelCR", nullptr, "MenuEditionContourRempl"},
    {"", "", nullptr},
    {"PopSelCouper", nullptr, "MenuEditionCouper"},
    {"PopSelCopier", nullptr, "MenuEditionCopier"},
    {"PopSelCopierFusion", nullptr, "MenuEditionCopierFusion"},
    {"PopSelCollerIn", "", nullptr},
    {"PopSelEffacer", nullptr, "MenuEditionEffacer"},
    {"", "", nullptr},
    {"PopSelDupliquer", "Dupliquer", nullptr},
    {"PopSelRecadrer", "", nullptr},
    {"", "", nullptr},
    {"PopSelRatio", "", nullptr},
    {"PopSelParams", nullptr, "MenuSelParams"},
};

// The shape items of a "Changer la forme" submenu: name suffix and shape. Each shows the
// caption of the Selection menu's item of the same shape ("MenuSel" and the suffix).
struct TShapeItem {
  const char* Suffix;
  TMyShape Shape;
};
const TShapeItem ShapeItems[] = {
    {"Rect", TMyShape::ssRect},
    {"Ellipse", TMyShape::ssEllipse},
    {"RoundRect", TMyShape::ssRoundRect},
    {"Losange", TMyShape::ssLosange},
    {"Triangle1", TMyShape::ssTriangle1},
    {"Triangle2", TMyShape::ssTriangle3},
    {"Triangle3", TMyShape::ssTriangle2},
    {"Triangle4", TMyShape::ssTriangle4},
    {"Polygone", TMyShape::ssPolygon},
};

// The property that names an item's menu twin.
constexpr const char* CaptionTwinProperty = "gwCaptionTwin";

QAction* Twin(TMainForm* F, const char* Name) {
  if (!Name) return nullptr;
  if (auto* A = F->findChild<QAction*>(QString::fromLatin1(Name))) return A;
  if (auto* M = F->findChild<QMenu*>(QString::fromLatin1(Name))) return M->menuAction();
  return nullptr;
}

// Runs a main-menu item for a popup's item: the main item's state is brought up to date
// first (it was last set when the main menu opened, and the popup's own rule let the
// click through).
void RunTwin(TMainForm* F, const char* Name) {
  QAction* W = Twin(F, Name);
  if (!W) return;
  F->UpdateMenuStates();
  W->trigger();
}

QAction* Item(QMenu* Popup, const char* Name) { return Popup->findChild<QAction*>(QString::fromLatin1(Name)); }

void SetItem(QMenu* Popup, const char* Name, bool Enabled) {
  if (QAction* A = Item(Popup, Name)) A->setEnabled(Enabled);
}

void AddPopItems(TMainForm* F, QMenu* Pop, const TPopItem* Items, size_t Count) {
  for (size_t I = 0; I < Count; ++I) {
    if (!*Items[I].Name) {
      Pop->addSeparator();
      continue;
    }
    const char* Caption = Items[I].Caption;
    QAction* A = Pop->addAction(QString::fromUtf8(Caption));
    A->setObjectName(QString::fromLatin1(Items[I].Name));
    if (!Caption) ShowCaptionOf(A, Items[I].Twin);
    if (const char* TwinName = Items[I].Twin)
      QObject::connect(A, &QAction::triggered, F, [F, TwinName] {
        RunTwin(F, TwinName);
      });
  }
}

// A "Changer la forme" submenu for a popup (Prefix "PopImg" or "PopSel"); the image
// popup's copy changes only the next rubber band.
QMenu* AddShapeMenu(TMainForm* F, QMenu* Pop, const char* Prefix) {
  QMenu* M = Pop->addMenu(QString());
  M->setObjectName(QString::fromLatin1(Prefix) + QStringLiteral("Forme"));
  ShowCaptionOf(M->menuAction(), "MenuSelForme");
  const bool FromImage = QByteArray(Prefix) == "PopImg";
  for (const TShapeItem& S : ShapeItems) {
    QAction* A = M->addAction(QString());
    A->setObjectName(QString::fromLatin1(Prefix) + QString::fromLatin1(S.Suffix));
    ShowCaptionOf(A, (QByteArray("MenuSel") + S.Suffix).constData());
    A->setData(static_cast<int>(S.Shape));
    A->setCheckable(true);
    const TMyShape Shape = S.Shape;
    QObject::connect(A, &QAction::triggered, F, [F, Shape, FromImage] { MenuSelNouvelleFormeClick(F, Shape, FromImage); });
  }
  QObject::connect(M, &QMenu::aboutToShow, F, [F, M, FromImage] { UpdateShapeMenu(F, M, FromImage); });
  return M;
}

// Facts about the active document the enabling rules read.
struct TDocFacts {
  bool Image = false;
  bool Colour = false;   // true colour
  bool Usable = false;   // the current layer is a visible bitmap layer
  bool Blocked = false;  // the current layer is locked or hidden
  bool Keyed = false;    // the background has a transparent colour
  int Layers = 0;
};

TDocFacts Facts(TMainForm* F) {
  TDocFacts D;
  D.Image = F->UneImage();
  if (!D.Image) return D;
  D.Colour = F->Mode16M();
  D.Usable = !CurrentLayerNotBitmap() && CurrentLayerVisible();
  D.Blocked = CurrentLayerLockedOrHidden();
  const TBitmap* Bkg = F->LeFond();
  D.Keyed = Bkg && Bkg->Transparent;
  D.Layers = ActiveImageForm()->Image()->Layers()->Count();
  return D;
}

QMenu* Popup(TMainForm* F, const char* Name) { return F->findChild<QMenu*>(QString::fromLatin1(Name)); }

// A button's hint without the key in brackets that follows it ("Défaire Flou [Ctrl+Z]").
QString WithoutShortcut(const QString& Hint) {
  const qsizetype Bracket = Hint.lastIndexOf(QStringLiteral(" ["));
  return Bracket >= 0 && Hint.endsWith(u']') ? Hint.left(Bracket) : Hint;
}

}  // namespace

void ShowCaptionOf(QAction* Item, const char* MenuItem) {
  if (!Item || !MenuItem) return;
  Item->setText(DesignedItemCaption(MenuItem));
  Item->setProperty(CaptionTwinProperty, QByteArray(MenuItem));
}

QByteArray CaptionTwin(const QAction* Item) {
  return Item ? Item->property(CaptionTwinProperty).toByteArray() : QByteArray();
}

void DisableUnbound(TMainForm* F, QMenu* Popup, const TPopItem* Items, size_t Count) {
  for (size_t I = 0; I < Count; ++I)
    if (Items[I].Twin && (!Twin(F, Items[I].Twin) || !F->CommandBound(Items[I].Twin)))
      SetItem(Popup, Items[I].Name, false);
}

QMenu* MakePopup(TMainForm* F, const char* Name, const TPopItem* Items, size_t Count) {
  auto* Pop = new QMenu(F);
  Pop->setObjectName(QString::fromLatin1(Name));
  AddPopItems(F, Pop, Items, Count);
  return Pop;
}

void PopFormPopup(TMainForm* F, QMenu* Popup) {
  SetItem(Popup, "PopFormNouveau", F->ItemEnabledByRule("MenuFichierNouveau"));
  SetItem(Popup, "PopFormOuvrir", F->ItemEnabledByRule("MenuFichierOuvrir"));
  SetItem(Popup, "PopFormColler", F->CollagePossible(false));
  SetItem(Popup, "PopFormFermer", !ImageWindowList.empty());
  SetItem(Popup, "PopFormReorganiser", !ImageWindowList.empty());
  const QAction* Scan = F->findChild<QAction*>(QStringLiteral("BtnTwain"));
  SetItem(Popup, "PopFormNumeriser", Scan && Scan->isEnabled());
  DisableUnbound(F, Popup, PopFormItems, std::size(PopFormItems));
}

void PopImgPopup(TMainForm* F, QMenu* Popup) {
  const TDocFacts D = Facts(F);
  SetItem(Popup, "PopImgEnregistrer", F->BtnEnregistrer->isEnabled());
  SetItem(Popup, "PopImgCopier", D.Usable);
  SetItem(Popup, "PopImgCopierFusion", D.Layers > 1);
  SetItem(Popup, "PopImgColler", F->CollagePossible(true) && !D.Keyed);
  // Undo and Redo read as their buttons' hints: the step's title follows.
  const std::pair<const char*, QAction*> Steps[] = {{"PopImgUndo", F->BtnUndo}, {"PopImgRedo", F->BtnRedo}};
  for (const auto& [Name, Button] : Steps)
    if (QAction* A = Item(Popup, Name)) {
      A->setEnabled(Button->isEnabled());
      if (!Button->toolTip().isEmpty()) A->setText(WithoutShortcut(Button->toolTip()));
    }
  // Save as, close and the size dialogs as their main menu items.
  for (const TPopItem& I : PopImgItems)
    if (qstrcmp(I.Name, "PopImgEnregistrerSous") == 0 || qstrcmp(I.Name, "PopImgFermer") == 0)
      SetItem(Popup, I.Name, F->ItemEnabledByRule(I.Twin));
  for (const TPopItem& I : PopImgSizeItems) SetItem(Popup, I.Name, F->ItemEnabledByRule(I.Twin));
  DisableUnbound(F, Popup, PopImgItems, std::size(PopImgItems));
  DisableUnbound(F, Popup, PopImgSizeItems, std::size(PopImgSizeItems));
}

void PopSelPopup(TMainForm* F, QMenu* Popup) {
  const TDocFacts D = Facts(F);
  const TSelectionControl* S = D.Image ? ActiveImageForm()->Sel : nullptr;
  const bool Inverted = S && S->Invert();
  SetItem(Popup, "PopSelMasquer", D.Image);
  SetItem(Popup, "PopSelInvert", D.Image);
  SetItem(Popup, "PopSelCR", D.Usable && !D.Blocked && !D.Keyed);
  SetItem(Popup, "PopSelCouper", !D.Blocked && D.Colour && D.Usable);
  SetItem(Popup, "PopSelEffacer", !D.Blocked && D.Colour && D.Usable);
  SetItem(Popup, "PopSelCopier", D.Usable);
  SetItem(Popup, "PopSelCopierFusion", D.Layers > 1);
  // The two ways in follow the submenu; an item whose command is missing stays off.
  const bool PasteInto = !D.Blocked && F->CollagePossible(true) && D.Usable && !D.Keyed;
  SetItem(Popup, "PopSelCollerIn", PasteInto);
  const std::pair<const char*, const char*> Ways[] = {{"PopSelCollerIn1", "MenuEditionCollerIn1"},
                                                       {"PopSelCollerIn2", "MenuEditionCollerIn2"}};
  for (const auto& [Way, Main] : Ways) SetItem(Popup, Way, PasteInto && Twin(F, Main) && F->CommandBound(Main));
  if (QMenu* T = Popup->findChild<QMenu*>(QStringLiteral("PopSelTransform")))
    T->menuAction()->setEnabled(D.Colour && !Inverted && D.Usable);
  SetItem(Popup, "PopSelDupliquer", D.Usable && D.Colour && !D.Keyed);
  if (QMenu* L = Popup->findChild<QMenu*>(QStringLiteral("PopSelLissage"))) {
    L->menuAction()->setEnabled(D.Colour);
    // The popup's smoothing group shows the Selection menu's choice.
    static const char* const Pairs[][2] = {{"PopSelAucunLissage", "MenuSelAucunLissage"},
                                           {"PopSelLisser", "MenuSelLisser"},
                                           {"PopSelContourProgressif", "MenuSelContourProgressif"}};
    for (const auto& P : Pairs)
      if (QAction* A = Item(Popup, P[0]))
        if (const QAction* M = Twin(F, P[1])) A->setChecked(M->isChecked());
  }
  if (QAction* R = Item(Popup, "PopSelRatio")) {
    R->setChecked(S && S->AspectRatio);
    R->setEnabled(D.Image);
  }
  if (QAction* C = Item(Popup, "PopSelRecadrer")) {
    if (D.Image && CurrentLayerIsBackground()) {
      C->setText(CleanMenuCaption(GetTrMnuCropImage));
      C->setEnabled(!D.Blocked && !Inverted && (D.Colour || (S && S->Shape() == TMyShape::ssRect)) &&
                    F->CommandBound("MenuImageRecadrer"));
    } else {
      C->setText(CleanMenuCaption(GetTrMnuCropLayer));
      C->setEnabled(D.Image && D.Usable && !D.Blocked && !Inverted && F->CommandBound("MenuCalqueRecadrer"));
    }
  }
  DisableUnbound(F, Popup, PopSelItems, std::size(PopSelItems));
}

void CreateContextPopups(TMainForm* F) {
  QMenu* Form = MakePopup(F, "PopForm", PopFormItems, std::size(PopFormItems));
  QObject::connect(Form, &QMenu::aboutToShow, F, [F, Form] { PopFormPopup(F, Form); });

  QMenu* Img = MakePopup(F, "PopImg", PopImgItems, std::size(PopImgItems));
  AddShapeMenu(F, Img, "PopImg");
  Img->addSeparator();
  AddPopItems(F, Img, PopImgSizeItems, std::size(PopImgSizeItems));
  QObject::connect(Img, &QMenu::aboutToShow, F, [F, Img] { PopImgPopup(F, Img); });

  QMenu* Sel = MakePopup(F, "PopSel", PopSelItems, std::size(PopSelItems));
  // "Coller dedans" offers the Edit menu's two ways: centred, or fitted to the selection.
  if (QAction* Into = Item(Sel, "PopSelCollerIn")) {
    auto* IntoMenu = new QMenu(Sel);
    IntoMenu->setObjectName(QStringLiteral("PopSelCollerIn"));
    const TPopItem IntoItems[] = {{"PopSelCollerIn1", nullptr, "MenuEditionCollerIn1"},
                                  {"PopSelCollerIn2", nullptr, "MenuEditionCollerIn2"}};
    AddPopItems(F, IntoMenu, IntoItems, std::size(IntoItems));
    Sel->insertMenu(Into, IntoMenu);
    IntoMenu->menuAction()->setObjectName(QStringLiteral("PopSelCollerIn"));
    ShowCaptionOf(IntoMenu->menuAction(), "MenuEditionCollerIn");
    Sel->removeAction(Into);
    delete Into;
  }
  QObject::connect(Item(Sel, "PopSelDupliquer"), &QAction::triggered, F, [F] { PopSelDupliquerClick(F); });
  QAction* Ratio = Item(Sel, "PopSelRatio");
  ShowCaptionOf(Ratio, "MenuSelRatio");
  Ratio->setCheckable(true);
  QObject::connect(Ratio, &QAction::triggered, F, [F] { PopSelRatioClick(F); });
  // The crop shows the Layer menu's crop; it reads the image's text as the popup opens over
  // the background.
  ShowCaptionOf(Item(Sel, "PopSelRecadrer"), "MenuCalqueRecadrer");
  QObject::connect(Item(Sel, "PopSelRecadrer"), &QAction::triggered, F, [F] {
    RunTwin(F, CurrentLayerIsBackground() ? "MenuImageRecadrer" : "MenuCalqueRecadrer");
  });
  // The selection's flips and turns.
  QMenu* Transform = Sel->addMenu(QString());
  Transform->setObjectName(QStringLiteral("PopSelTransform"));
  ShowCaptionOf(Transform->menuAction(), "MenuSelTransform");
  const TPopItem TransformItems[] = {{"PopSelTransformSymHoriz", nullptr, "MenuTransformSymHoriz"},
                                     {"PopSelTransformSymVerti", nullptr, "MenuTransformSymVerti"},
                                     {"PopSelTransform90h", nullptr, "MenuTransform90h"},
                                     {"PopSelTransform90a", nullptr, "MenuTransform90a"},
                                     {"PopSelTransform180", nullptr, "MenuTransform180"}};
  // Each copies the selected pixels to a new layer turned as it says, then turns the frame;
  // each shows the caption of the Selection menu's item that turns the selection alike.
  for (int Tag = 0; Tag < int(std::size(TransformItems)); ++Tag) {
    QAction* A = Transform->addAction(QString());
    A->setObjectName(QString::fromLatin1(TransformItems[Tag].Name));
    ShowCaptionOf(A, TransformItems[Tag].Twin);
    QObject::connect(A, &QAction::triggered, F, [F, Tag, A] {
      if (!F->UneImage() || F->DisableMenu()) return;
      MenuTransformClick(F, Tag, true, TMainForm::TitreMenu(A));
    });
  }
  // The distortion and the numeric transform of the selected pixels, made a layer first.
  Transform->addSeparator();
  QAction* Distort = Transform->addAction(QString());
  Distort->setObjectName(QStringLiteral("PopSelTransformDistort"));
  ShowCaptionOf(Distort, "MenuCalqueTransformDistort");
  QObject::connect(Distort, &QAction::triggered, F, [F] {
    if (!F->UneImage() || F->DisableMenu()) return;
    F->MenuCalqueTransform2Click(1, true, TMainForm::TitreMenu(F->MenuItem("MenuCalqueTransformDistort")));
  });
  QAction* Params = Transform->addAction(QString());
  Params->setObjectName(QStringLiteral("PopSelTransformParams"));
  ShowCaptionOf(Params, "MenuCalqueTransformParams");
  QObject::connect(Params, &QAction::triggered, F,
                   [F, Params] { OpenCommand(F, QStringLiteral("PopSelTransformParams"), Params); });
  // The smoothing group, mirrored with the Selection menu's.
  QMenu* Smooth = Sel->addMenu(QString());
  Smooth->setObjectName(QStringLiteral("PopSelLissage"));
  ShowCaptionOf(Smooth->menuAction(), "MenuSelLissage");
  const char* const SmoothItems[][2] = {{"PopSelAucunLissage", "MenuSelAucunLissage"},
                                        {"PopSelLisser", "MenuSelLisser"},
                                        {"PopSelContourProgressif", "MenuSelContourProgressif"}};
  for (int Tag = 0; Tag < 3; ++Tag) {
    QAction* A = Smooth->addAction(QString());
    A->setObjectName(QString::fromLatin1(SmoothItems[Tag][0]));
    ShowCaptionOf(A, SmoothItems[Tag][1]);
    A->setCheckable(true);
    QObject::connect(A, &QAction::triggered, F, [F, Tag] { MenuSelLissageClick(F, Tag); });
  }
  AddShapeMenu(F, Sel, "PopSel");
  QObject::connect(Sel, &QMenu::aboutToShow, F, [F, Sel] { PopSelPopup(F, Sel); });

  // The empty work space offers PopForm.
  if (QMdiArea* Area = F->findChild<QMdiArea*>()) {
    Area->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(Area, &QWidget::customContextMenuRequested, F,
                     [Area, Form](const QPoint& P) { Form->popup(Area->mapToGlobal(P)); });
  }
}

void VerifierSelModeEtPopup(TMainForm* F) {
  if (!F->UneImage()) return;
  TNewImgForm* Doc = ActiveImageForm();
  TMyImageLayeredView* V = Doc->View;
  // Without the palette a drag on the image draws a selection.
  const TOutilsForm* P = OutilsForm;
  const bool LayerTool = P && P->IsLayerTool();
  const bool Magic = P && P->IsMagicTool();
  const bool SelectTool = !P || P->IsSelectTool();
  const bool Blocked = CombineSelMode != 0 || F->DialogueForm() || F->VerticesMode() != 0 ||
                       !(LayerTool || SelectTool || Magic);
  TSelMode Mode;
  if (P && P->IsLineTool()) Mode = TSelMode::smLine;
  else if (LayerTool) Mode = TSelMode::smMoveLayer;
  else if (Magic) Mode = TSelMode::smNone;
  else Mode = (!Blocked || CombineSelMode != 0) ? TSelMode::smShape : TSelMode::smNone;
  V->SetSelectionMode(Mode);
  V->KeyScroll = SelectTool || (P && P->IsScrollTool());
  Doc->Sel->SetTransparent(Blocked);
  if (Blocked) {
    V->SetPopupMenu(nullptr);
    Doc->Sel->PopupMenu = nullptr;
  } else {
    V->SetPopupMenu(Popup(F, LayerTool ? "PopCalque" : "PopImg"));
    Doc->Sel->PopupMenu = Popup(F, "PopSel");
  }
}

void EnableHint(TMainForm* F, bool Value, bool CheckWindows, bool CheckSelMode) {
  F->SetHintsEnabled(Value);
  if (CheckWindows) {
    ShellPart<IToolsPalettePart>().EnablePalettes(Value);
    F->EnableImageWindowsFor(Value, true);
    F->EdiZoom->setEnabled(Value);
  }
  if (CheckSelMode && F->UneImage()) {
    if (Value) {
      VerifierSelModeEtPopup(F);
    } else {
      ActiveImageForm()->View->SetSelectionMode(TSelMode::smNone);
      ActiveImageForm()->View->SetPopupMenu(nullptr);
      ActiveImageForm()->Sel->PopupMenu = nullptr;
    }
  }
  // The drag, the deformation box or the path that held the menus locked gives them back:
  // the items and buttons are worked out again as the document stands now, so that their
  // shortcuts act at once.
  if (Value) F->UpdateMenuStates();
}

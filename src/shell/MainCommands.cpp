// The commands that open the filter, adjustment, geometry, fade and text dialogs, with
// their menu items and toolbar buttons; the drop-down state of the menus that hold them;
// the rubber band that becomes the selection frame; and the document windows that follow
// the registration of a dialog.
#include <QAction>
#include <QCursor>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <functional>

#include "controls/DlgEx.h"
#include "controls/MyMsgDlg.h"
#include "dialogs/filters/Att.h"
#include "dialogs/filters/ChgCoul2.h"
#include "dialogs/filters/CoulTrans.h"
#include "dialogs/filters/FiltreReg.h"
#include "dialogs/filters/Perso.h"
#include "dialogs/filters/Variante.h"
#include "dialogs/geometry/Adapt.h"
#include "dialogs/geometry/Decaler.h"
#include "dialogs/geometry/New.h"
#include "dialogs/geometry/NewBkg.h"
#include "dialogs/geometry/Rec.h"
#include "dialogs/geometry/Redim.h"
#include "dialogs/geometry/Rot.h"
#include "dialogs/text/Text.h"
#include "document/TxtData.h"
#include "document/Undo.h"
#include "extensions/TextStore.h"
#include "pixel/Mask24.h"
#include "pixel/RectUtils.h"
#include "shell/Main.h"
#include "shell/ShellParts.h"
#include "view/MyImageLayeredView.h"
#include "view/SelectionControl.h"

namespace {

// The dialogs the commands open, each made once and kept until the program ends.
template <class T>
T*& FormOf() {
  static T* Form = nullptr;
  return Form;
}

QAction* AddCommand(QMenu* Menu, const char* Name, const QString& Caption) {
  QAction* A = Menu->addAction(Caption);
  A->setObjectName(QString::fromLatin1(Name));
  return A;
}

QMenu* AddSubMenu(QMenu* Menu, const char* Name, const QString& Caption) {
  QMenu* M = Menu->addMenu(Caption);
  M->setObjectName(QString::fromLatin1(Name));
  return M;
}

// A filter command: the undo step of its kind titled with its menu item, then the dialog
// made once and shown (modeless; the dialog registers itself).
struct TFilterCommand {
  const char* Item;
  const char* Caption;
  TModifInfo Kind;
  std::function<QWidget*()> Open;
  // The submenu of the Filter menu (nullptr: the Adjust menu).
  const char* SubMenu;
  // The toolbar button that starts the same command (nullptr: none).
  const char* Button;
};

template <class T>
std::function<QWidget*()> Opener() {
  return [] {
    CreateFormOnce(FormOf<T>());
    return FormOf<T>();
  };
}

const TFilterCommand* FilterCommands(int& Count) {
  static const TFilterCommand Commands[] = {
      {"MenuFiltreFlouPlus", "Plus flou...", miFiltreBM, Opener<TBoxBlurForm>(), "MenuFiltreAttenuation", nullptr},
      {"MenuFiltreFlouRadial", "Flou radial...", miFiltre, Opener<TRadialBlurForm>(), "MenuFiltreAttenuation",
       nullptr},
      {"MenuFiltreFlouCirculaire", "Flou circulaire...", miFiltre, Opener<TCircularBlurForm>(),
       "MenuFiltreAttenuation", nullptr},
      {"MenuFiltreMouvement", "Flou de mouvement...", miFiltre, Opener<TDirectionBlurForm>(),
       "MenuFiltreAttenuation", nullptr},
      {"MenuFiltreFlouGauss", "Flou gaussien...", miFiltreBM, Opener<TGaussBlurForm>(), "MenuFiltreAttenuation",
       nullptr},
      {"MenuFiltreDurcirPlus", "Encore plus net...", miFiltre, Opener<TSharpMoreForm>(), "MenuFiltreNettete",
       nullptr},
      {"MenuFiltreRenforcement", "Renforcement...", miFiltre, Opener<TUnsharpMaskForm>(), "MenuFiltreNettete",
       "BtnReinforce"},
      {"MenuFiltreMicroCtr", "Micro contraste...", miFiltre, Opener<TMicroContrastForm>(), "MenuFiltreNettete",
       nullptr},
      {"MenuFiltrePassHaut", "Passe-haut...", miFiltre, Opener<THighPassForm>(), "MenuFiltreNettete", nullptr},
      {"MenuFiltreAntipoussiere", "Antipoussière...", miFiltre, Opener<TDeNoiseForm>(), "MenuFiltreBruitMenu",
       "BtnAntipoussiere"},
      {"MenuFiltreBruit", "Ajouter du bruit...", miFiltre, Opener<TNoizeForm>(), "MenuFiltreBruitMenu", nullptr},
      {"MenuFiltreRelief3", "Plus de relief...", miFiltre, Opener<TReliefForm>(), "MenuFiltreRelief", nullptr},
      {"MenuFiltreEstampage", "Estampage...", miFiltre, Opener<TEstampForm>(), "MenuFiltreRelief", nullptr},
      {"MenuFiltrePerso", "Personnalisé...", miFiltre, Opener<TPersoForm>(), "MenuFiltreDivers", nullptr},
      {"MenuFiltreMinimum", "Minimum...", miFiltre, Opener<TMinForm>(), "MenuFiltreDivers", nullptr},
      {"MenuFiltreMaximum", "Maximum...", miFiltre, Opener<TMaxForm>(), "MenuFiltreDivers", nullptr},
      {"MenuReglagePerso", "Personnalisé...", miFiltre, Opener<TCustomRegForm>(), nullptr, "BtnReglage"},
      {"MenuReglageLum", "Luminosité...", miFiltre, Opener<TLumForm>(), nullptr, nullptr},
      {"MenuReglageCtr", "Contraste...", miFiltre, Opener<TCtrForm>(), nullptr, nullptr},
      {"MenuReglageTS", "Teinte / Saturation...", miFiltre, Opener<THueSatForm>(), nullptr, nullptr},
      {"MenuReglageRGB", "Balance des couleurs...", miFiltre, Opener<TRGBForm>(), nullptr, nullptr},
      {"MenuReglageGamma", "Correction gamma...", miFiltre, Opener<TGammaForm>(), nullptr, nullptr},
      {"MenuReglageRemplacer2", "Remplacer une gamme...", miFiltre, Opener<TChgCouleur2Form>(), nullptr, nullptr},
  };
  Count = int(std::size(Commands));
  return Commands;
}

// The submenus of the Filter menu that hold the dialogs built so far.
struct TFilterSubMenu {
  const char* Name;
  const char* Caption;
};
constexpr TFilterSubMenu FilterSubMenus[] = {
    {"MenuFiltreAttenuation", "Atténuation"}, {"MenuFiltreNettete", "Netteté"}, {"MenuFiltreBruitMenu", "Bruit"},
    {"MenuFiltreRelief", "Relief"},           {"MenuFiltreCouleur", "Couleur"}, {"MenuFiltreDivers", "Divers"},
};

void SetAllItems(QMenu* Menu, bool Enabled) {
  for (QAction* A : Menu->actions())
    if (!A->isSeparator()) A->setEnabled(Enabled);
}

void SetItem(QMenu* Menu, const char* Name, bool Enabled) {
  if (auto* A = Menu->findChild<QAction*>(QString::fromLatin1(Name))) A->setEnabled(Enabled);
}

}  // namespace

void TMainForm::CreateCommandMenus() {
  // File > New, first in its menu.
  auto* New = new QAction(QStringLiteral("&Nouveau..."), MenuFichier);
  New->setObjectName(QStringLiteral("MenuFichierNouveau"));
  New->setShortcut(QKeySequence::New);
  MenuFichier->insertAction(MenuFichierOuvrir, New);
  connect(New, &QAction::triggered, this, [this, New] {
    if (!DisableMenu()) ::MenuFichierNouveauClick(New);
  });

  // Edit > Clear, Fade and Purge > History.
  MenuEdition->addSeparator();
  QAction* Effacer = AddCommand(MenuEdition, "MenuEditionEffacer", QStringLiteral("&Effacer"));
  Effacer->setShortcut(QKeySequence::Delete);
  connect(Effacer, &QAction::triggered, this, &TMainForm::MenuEditionEffacerClick);
  QAction* Fade = AddCommand(MenuEdition, "MenuAttenuer", QStringLiteral("Atténuer"));
  connect(Fade, &QAction::triggered, this, &TMainForm::MenuAttenuerClick);
  QMenu* Purge = AddSubMenu(MenuEdition, "MenuEditionPurger", QStringLiteral("Purger"));
  QAction* History = AddCommand(Purge, "MenuPurgerHistorique", QStringLiteral("Historiques"));
  connect(History, &QAction::triggered, this, &TMainForm::MenuPurgerHistoriqueClick);

  // The Adjust menu, between Selection and Filter.
  MenuReglage = new QMenu(QStringLiteral("&Réglage"), menuBar());
  MenuReglage->setObjectName(QStringLiteral("MenuReglage"));
  menuBar()->insertMenu(MenuFiltre->menuAction(), MenuReglage);

  // The Image menu's geometry commands.
  struct TGeomItem {
    const char* Name;
    const char* Caption;
    void (*Handler)(QObject*);
    const char* Button;
  };
  const TGeomItem GeomItems[] = {
      {"MenuImageRedim", "Taille de l'image...", ::MenuImageRedimClick, "BtnRedim"},
      {"MenuImageZone", "Taille de la zone de travail...", ::MenuImageZoneClick, "BtnZone"},
      {"MenuImageAdapter", "Adapter l'image...", ::MenuImageAdapterClick, nullptr},
      {"MenuImageRotLibre", "Rotation paramétrée...", ::MenuImageRotLibreClick, nullptr},
      {"MenuImageDecaler", "Décaler...", ::MenuImageDecalerClick, nullptr},
  };
  for (const TGeomItem& G : GeomItems) {
    QAction* A = AddCommand(MenuImage, G.Name, QString::fromUtf8(G.Caption));
    auto Handler = G.Handler;
    // A menu item counts on its menu's drop-down state; a shortcut or a direct call while
    // the menus are locked does nothing.
    connect(A, &QAction::triggered, this, [this, A, Handler] {
      if (!DisableMenu()) Handler(A);
    });
    if (G.Button) {
      QAction* B = ToolBar2->addAction(TitreMenu(A));
      B->setObjectName(QString::fromLatin1(G.Button));
      connect(B, &QAction::triggered, this, [B, Handler] { Handler(B); });
    }
  }
  MenuImage->addSeparator();
  QAction* KeyColour = AddCommand(MenuImage, "MenuImageCouleurTrans", QStringLiteral("Couleur de transparence..."));
  QAction* KeyButton = ToolBar2->addAction(TitreMenu(KeyColour));
  KeyButton->setObjectName(QStringLiteral("BtnTransparent"));
  auto OpenKeyColour = [this](QObject* Sender, bool FromMenu) {
    if (!UneImage() || !ActionPossible(Sender)) return;
    TMyImageLayered* Img = Image();
    if (FromMenu) {
      Img->SetLayerIndex(0);
      if (LayerNav()) LayerNav()->Synchronize(true);
    }
    // The transparency by colour of a layer's alpha mask is a layer command of its own.
    if (Img->LayerIndex() != 0 || ModeRGBA(false)) return;
    PreparerUndo(miBkgAll, TitreMenu(findChild<QAction*>(QStringLiteral("MenuImageCouleurTrans"))));
    CreateFormOnce(FormOf<TCouleurTransForm>());
    FormOf<TCouleurTransForm>()->show();
  };
  connect(KeyColour, &QAction::triggered, this, [KeyColour, OpenKeyColour] { OpenKeyColour(KeyColour, true); });
  connect(KeyButton, &QAction::triggered, this, [KeyButton, OpenKeyColour] { OpenKeyColour(KeyButton, false); });

  // The Layer menu: the text and the new background.
  QAction* Texte = AddCommand(MenuCalque, "MenuTexte", QStringLiteral("Texte..."));
  Texte->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
  connect(Texte, &QAction::triggered, this, [this, Texte] { MenuTexteClick(Texte); });
  QAction* TextButton = ToolBar2->addAction(TitreMenu(Texte));
  TextButton->setObjectName(QStringLiteral("BtnText"));
  connect(TextButton, &QAction::triggered, this, [this, TextButton] { MenuTexteClick(TextButton); });
  QMenu* Fond = AddSubMenu(MenuCalque, "MenuCalqueFond", QStringLiteral("Insérer un nouveau fond"));
  QAction* Fond1 = AddCommand(Fond, "MenuCalqueFond1", QStringLiteral("Vierge..."));
  connect(Fond1, &QAction::triggered, this, [this, Fond1] {
    if (!DisableMenu() && Mode16M()) ::MenuCalqueFond1Click(Fond1);
  });

  // The Filter and Adjust menus' dialogs.
  for (const TFilterSubMenu& M : FilterSubMenus) AddSubMenu(MenuFiltre, M.Name, QString::fromUtf8(M.Caption));
  int Count = 0;
  const TFilterCommand* Commands = FilterCommands(Count);
  for (int i = 0; i < Count; ++i) {
    const TFilterCommand& C = Commands[i];
    QMenu* Parent = C.SubMenu ? MenuFiltre->findChild<QMenu*>(QString::fromLatin1(C.SubMenu)) : MenuReglage;
    QAction* A = AddCommand(Parent, C.Item, QString::fromUtf8(C.Caption));
    // The custom adjustment takes the Adjust menu's own title.
    auto Run = [this, A, &C](QObject* Sender) {
      if (Sender != A && !ActionPossible(Sender)) return;
      if (!UneImage() || DisableMenu()) return;
      const QString Title = A == findChild<QAction*>(QStringLiteral("MenuReglagePerso"))
                                ? TitreMenu(MenuReglage->menuAction())
                                : TitreMenu(A);
      PreparerUndo(C.Kind, Title);
      C.Open()->show();
    };
    connect(A, &QAction::triggered, this, [A, Run] { Run(A); });
    if (C.Button) {
      QAction* B = ToolBar2->addAction(TitreMenu(A));
      B->setObjectName(QString::fromLatin1(C.Button));
      connect(B, &QAction::triggered, this, [B, Run] { Run(B); });
    }
  }
  // Tint variation: the dialog makes its own undo step.
  QMenu* Couleur = MenuFiltre->findChild<QMenu*>(QStringLiteral("MenuFiltreCouleur"));
  QAction* Variante = AddCommand(Couleur, "MenuFiltreVariante", QStringLiteral("Variation de teinte..."));
  QAction* VarianteButton = ToolBar2->addAction(TitreMenu(Variante));
  VarianteButton->setObjectName(QStringLiteral("BtnVariante"));
  auto OpenVariante = [this](QObject* Sender) {
    if (!UneImage() || !ActionPossible(Sender)) return;
    CreateFormOnce(FormOf<TVarianteForm>());
    FormOf<TVarianteForm>()->show();
  };
  connect(Variante, &QAction::triggered, this, [Variante, OpenVariante] { OpenVariante(Variante); });
  connect(VarianteButton, &QAction::triggered, this,
          [VarianteButton, OpenVariante] { OpenVariante(VarianteButton); });

  // Selection > Show or hide, Select all, Invert.
  QAction* SelShow = AddCommand(MenuSelection, "MenuSelSelection", QStringLiteral("Afficher la sélection"));
  SelShow->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
  connect(SelShow, &QAction::triggered, this, &TMainForm::MenuSelSelectionClick);
  QAction* SelAll = AddCommand(MenuSelection, "MenuSelTout", QStringLiteral("Tout sélectionner"));
  SelAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
  connect(SelAll, &QAction::triggered, this, &TMainForm::MenuSelToutClick);
  QAction* SelInvert = AddCommand(MenuSelection, "MenuSelInverser", QStringLiteral("Inverser"));
  SelInvert->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
  connect(SelInvert, &QAction::triggered, this, &TMainForm::MenuSelInverserClick);
  connect(MenuSelection, &QMenu::aboutToShow, this, &TMainForm::MenuSelectionClick);
  // The preferences have no dialog yet.
  MenuParams->setEnabled(false);

  // Window > Cascade and the two tilings.
  QAction* Cascade = AddCommand(MenuFenetre, "MenuFenetreCascade", QStringLiteral("Réorganiser tout"));
  connect(Cascade, &QAction::triggered, this, [this] {
    ClientArea->setUpdatesEnabled(false);
    ClientArea->cascadeSubWindows();
    CascadeImageWindows();
    SetLockWinRectAll(false);
    RestaureZoom();
    ClientArea->setUpdatesEnabled(true);
    AfficherInfos();
  });
  QAction* TileH = AddCommand(MenuFenetre, "MenuFenetreMosaiqueH", QStringLiteral("Mosaïque horizontale"));
  QAction* TileV = AddCommand(MenuFenetre, "MenuFenetreMosaiqueV", QStringLiteral("Mosaïque verticale"));
  auto Tile = [this](bool Horizontal) {
    // Horizontal: the windows one above the other, each the whole width; vertical: side by side.
    QList<QMdiSubWindow*> Open;
    for (TNewImgForm* W : ImageWindowList)
      if (W->SubWindow() && !W->SubWindow()->isMinimized()) Open << W->SubWindow();
    if (Open.isEmpty()) return;
    ClientArea->setUpdatesEnabled(false);
    const QRect Area = ClientArea->viewport()->rect();
    const int N = int(Open.size());
    for (int i = 0; i < N; ++i) {
      Open[i]->showNormal();
      if (Horizontal)
        Open[i]->setGeometry(0, Area.height() * i / N, Area.width(), Area.height() * (i + 1) / N - Area.height() * i / N);
      else
        Open[i]->setGeometry(Area.width() * i / N, 0, Area.width() * (i + 1) / N - Area.width() * i / N, Area.height());
    }
    FitTiledImageWindows();
    SetLockWinRectAll(true);
    // The tiled windows fit their zoom: the zoom box follows the active one.
    RestaureZoom();
    ClientArea->setUpdatesEnabled(true);
    AfficherInfos();
  };
  connect(TileH, &QAction::triggered, this, [Tile] { Tile(true); });
  connect(TileV, &QAction::triggered, this, [Tile] { Tile(false); });
  QAction* ImgSep = MenuFenetre->addSeparator();
  ImgSep->setObjectName(QStringLiteral("ImgSep"));
  ImgSep->setVisible(false);

  // Each menu's items follow the active document when it opens.
  connect(MenuImage, &QMenu::aboutToShow, this, &TMainForm::MenuImageClick);
  connect(MenuReglage, &QMenu::aboutToShow, this, &TMainForm::MenuReglageClick);
  connect(MenuFiltre, &QMenu::aboutToShow, this, &TMainForm::MenuFiltreClick);
  connect(MenuCalque, &QMenu::aboutToShow, this, &TMainForm::MenuCalqueClick);
  connect(MenuEdition, &QMenu::aboutToShow, this, &TMainForm::MenuEditionClick);
  connect(MenuOutils, &QMenu::aboutToShow, this, &TMainForm::MenuOutilsClick);
  connect(MenuFenetre, &QMenu::aboutToShow, this, &TMainForm::MenuFenetreClick);
}

// --- Drop-down state.

void TMainForm::MenuImageClick() {
  const TLayerItem* Bkg = Image() ? Image()->Layers()->GetItem(0) : nullptr;
  const bool F = !DisableMenu() && UneImage() && !FDialogueForm && Bkg && !Bkg->Locked;
  SetAllItems(MenuImage, F);
  if (!F) return;
  bool AnyVisible = false;
  for (int i = 0; i < Image()->Layers()->Count(); ++i) AnyVisible = AnyVisible || Image()->Layers()->GetItem(i)->Visible;
  if (!AnyVisible) {
    SetAllItems(MenuImage, false);
    for (const char* Name : {"MenuImageRedim", "MenuImageZone", "MenuImageAdapter"}) SetItem(MenuImage, Name, true);
    return;
  }
  const bool Single = Image()->Layers()->Count() == 1;
  SetItem(MenuImage, "MenuImageCouleurTrans", Bkg->Visible && (Single || ModeRGBA(false)));
}

void TMainForm::MenuReglageClick() {
  const TLayerItem* L = CurrentLayer();
  const TBitmap* Bkg = LeFond();
  const bool F = !DisableMenu() && UneImage() && Mode16M() && !FDialogueForm && L && !L->Locked && L->Visible &&
                 L->LayerType == ltBitmap && !(Bkg && Bkg->Transparent);
  SetAllItems(MenuReglage, F);
}

void TMainForm::MenuFiltreClick() {
  MenuReglageClick();
  const bool F = MenuReglage->actions().isEmpty() || MenuReglage->actions().first()->isEnabled();
  SetAllItems(MenuFiltre, F);
  for (QMenu* Sub : MenuFiltre->findChildren<QMenu*>()) SetAllItems(Sub, F);
}

void TMainForm::MenuCalqueClick() {
  const bool F = !DisableMenu() && UneImage();
  SetAllItems(MenuCalque, F);
  if (auto* Fond = MenuCalque->findChild<QMenu*>(QStringLiteral("MenuCalqueFond"))) {
    Fond->menuAction()->setEnabled(F && Mode16M());
    SetAllItems(Fond, F && Mode16M());
  }
}

void TMainForm::MenuEditionClick() {
  const bool Locked = DisableMenu();
  auto* Effacer = findChild<QAction*>(QStringLiteral("MenuEditionEffacer"));
  auto* Fade = findChild<QAction*>(QStringLiteral("MenuAttenuer"));
  auto* Purge = findChild<QMenu*>(QStringLiteral("MenuEditionPurger"));
  auto* History = findChild<QAction*>(QStringLiteral("MenuPurgerHistorique"));
  if (Locked) {
    SetAllItems(MenuEdition, false);
    return;
  }
  MajMenus();
  const TLayerItem* L = CurrentLayer();
  const TBitmap* Bkg = LeFond();
  const bool Keyed = Bkg && Bkg->Transparent;
  const bool Usable = L && !L->Locked && L->Visible && L->LayerType == ltBitmap;
  Effacer->setEnabled(UneImage() && Mode16M() && Usable && SelVisible());
  History->setEnabled(UneImage() && AnyUndoSteps());
  Purge->menuAction()->setEnabled(History->isEnabled());
  // Fade: a step of a drawing or filter kind that can be faded.
  const TUndoItem* Step = ListeUndo() ? ListeUndo()->CurrentUndo() : nullptr;
  const int Kind = Step ? Step->GetFlag(2) : -1;
  const bool Fadable = Step && Mode16M() && Step->GetFlag(8) == 0 && !Keyed && Kind >= 0 && Kind < 32 &&
                       ((0x8007F0u >> Kind) & 1u);
  Fade->setEnabled(Fadable);
  if (!Fadable)
    Fade->setText(QStringLiteral("Atténuer"));
  else if (Kind == miAttenuer)
    Fade->setText(Step->Caption() + QStringLiteral("..."));
  else
    Fade->setText(QStringLiteral("Atténuer ") + Step->Caption() + QStringLiteral("..."));
}

void TMainForm::MenuOutilsClick() {
  const bool F = !DisableMenu() && !FDialogueForm;
  SetAllItems(MenuOutils, F);
  // The preferences have no dialog yet.
  MenuParams->setEnabled(false);
}

void TMainForm::MenuFenetreClick() {
  if (auto* ImgSep = MenuFenetre->findChild<QAction*>(QStringLiteral("ImgSep")))
    ImgSep->setVisible(!ImageWindowList.empty());
  const bool F = !DisableMenu() && !ImageWindowList.empty() && !FDialogueForm;
  SetAllItems(MenuFenetre, F);
}

void TMainForm::MenuSelectionClick() {
  const bool F = !DisableMenu() && UneImage() && !FDialogueForm;
  SetAllItems(MenuSelection, F);
  if (!F) return;
  auto* SelShow = findChild<QAction*>(QStringLiteral("MenuSelSelection"));
  SelShow->setText(SelVisible() ? QStringLiteral("Masquer la sélection") : QStringLiteral("Afficher la sélection"));
  SetItem(MenuSelection, "MenuSelInverser", SelVisible());
}

// --- Commands.

void TMainForm::MenuSelSelectionClick() {
  if (!UneImage() || !ActionPossible(nullptr)) return;
  if (!ActiveImageForm->UneSelection) {
    MenuSelToutClick();
  } else if (SelVisible()) {
    MasquerSelection();
  } else {
    ActiveImageForm->Sel->setVisible(true);
    AfficherInfos();
  }
}

void TMainForm::MenuSelToutClick() {
  if (!UneImage() || DisableMenu()) return;
  const TBitmap* Bkg = LeFond();
  TSelectionControl* S = ActiveImageForm->Sel;
  S->setVisible(false);
  S->SetShape(ssRect);
  S->SetInvert(false);
  S->SetBmpSelRect(TRect(0, 0, Bkg->Width(), Bkg->Height()));
  S->setVisible(true);
  ActiveImageForm->UneSelection = true;
  AfficherInfos();
}

void TMainForm::MenuSelInverserClick() {
  if (!UneImage() || DisableMenu() || !SelVisible()) return;
  TSelectionControl* S = ActiveImageForm->Sel;
  if (S->Shape() == ssBitmap) {
    // A traced outline: its complement within the image is traced again.
    TSelMaskTarget T = SelMaskTarget();
    InvertSelectionShape(T);
  } else {
    S->SetInvert(!S->Invert());
  }
  AfficherInfos();
}

void TMainForm::MenuAttenuerClick() {
  if (!UneImage() || !ActionPossible(nullptr)) return;
  TUndoItem* Current = ListeUndo()->CurrentUndo();
  TAttenuerForm*& Att = FormOf<TAttenuerForm>();
  if (Current && Current->GetFlag(2) == miAttenuer) {
    CreateFormOnce(Att);
    Att->Nouveau = false;
    Att->TBN->setValue(Current->GetFlag(3));
  } else {
    PreparerUndo(miAttenuer, QStringLiteral("Atténuer"));
    CreateFormOnce(Att);
    Att->Nouveau = true;
    Att->TBN->setValue(100);
  }
  Att->show();
}

void TMainForm::MenuTexteClick(QObject* Sender) {
  if (!UneImage() || !ActionPossible(Sender)) return;
  TTextForm*& Text = FormOf<TTextForm>();
  CreateFormOnce(Text);
  const TBitmap* Bkg = LeFond();
  Text->OldSel = ActiveImageForm->SelVisible() ? ActiveImageForm->SelRect()
                                                : TRect(0, 0, Bkg->Width(), Bkg->Height());
  MasquerSelection();
  Text->Nouveau = true;
  Text->show();
}

void TMainForm::MenuEditionEffacerClick() {
  if (!UneImage() || DisableMenu() || !SelVisible() || !LeBitmap()) return;
  TRect R;
  IntersectRect(R, LaSelection(), TRect(0, 0, LeBitmap()->Width(), LeBitmap()->Height()));
  if (R.IsEmpty()) {
    ShowMsgDlg(GetTrDlgGlb5, mtWarning, mbOK, QString());
    return;
  }
  TActionGuard Busy(this);
  const bool Alpha = HasAlpha();
  PreparerUndo(Alpha ? miDrawMask : miDrawBmp, TitreMenu(findChild<QAction*>(QStringLiteral("MenuEditionEffacer"))));
  // A painting step starts empty: it keeps the selection's rectangle as it was.
  if (auto* Step = dynamic_cast<TUndoBmpItem*>(ListeUndo()->CurrentUndo()))
    Step->ResetData(Alpha ? nullptr : FBmpUndo.get(), Alpha ? FBmpUndo.get() : nullptr, R);
  EffacerSelection();
  RefreshBitmap();
  LayerChanged();
}

void TMainForm::MenuPurgerHistoriqueClick() {
  if (!ActionPossible(nullptr)) return;
  PurgeAllUndo();
  FBmpUndo->Clear();
  FMaskUndo->Clear();
  MajMenus();
}

// --- Services of the text and fade dialogs.

bool TMainForm::SelShapeIsRect() const { return ActiveImageForm && ActiveImageForm->SelShape() == ssRect; }

void TMainForm::SetFlagUndoAttenuer() {
  if (ActiveImageForm) ActiveImageForm->FlagUndoAttenuer = true;
}

void TMainForm::PrepareTextDataUndo(const QString& Titre) {
  if (!ActiveImageForm) return;
  const auto* Step = dynamic_cast<const TUndoTextData*>(ActiveImageForm->ListeUndo.CurrentUndo());
  if (Step && Step->LayerIndex() == Image()->LayerIndex()) {
    // The same layer edited again: one step, which now holds a newer text.
    ActiveImageForm->FlagUndoModified = true;
    return;
  }
  PreparerUndo(miTextData, Titre);
}

bool TMainForm::TextToSelection(const TTextData* Data, bool Nouveau) {
  if (!ActiveImageForm || !Data) return false;
  TLayerItem Item;
  auto* Copy = new TTextData();
  Copy->Assign(Data);
  Item.LayerType = ltData;
  Item.SetData(Copy);
  RenderTextLayer(&Item);
  const TBitmap* Mask = Item.Mask();
  if (!Mask || Mask->Empty()) return false;
  TShapeManager* Shapes = ActiveImageForm->Sel->ShapeManager();
  const TRect Traced = Shapes->MaskToPoints(Mask, 128);
  if (Traced.IsEmpty()) return false;
  TPoint At;
  if (Nouveau) {
    const TBitmap* Bkg = LeFond();
    const TRect Whole(0, 0, Bkg->Width(), Bkg->Height());
    At = NewTextLayerPos(Mask->Width(), Mask->Height(), Whole, ActiveImageForm->View->ClientToBmp(ActiveImageForm->View->ImgVisibleRect()),
                         Bkg->Width(), Bkg->Height());
  } else if (const TLayerItem* L = CurrentLayer()) {
    At = L->Pos;
  }
  TRect R = Traced;
  OffsetRect(R, At.X, At.Y);
  ActiveImageForm->Sel->SetShape(ssBitmap);
  ActiveImageForm->Sel->SetInvert(false);
  ActiveImageForm->Sel->SetBmpSelRect(R);
  ActiveImageForm->Sel->setVisible(true);
  ActiveImageForm->UneSelection = true;
  ShellPart<IToolsPalettePart>().SelectTool(0);
  AfficherInfos();
  return true;
}

// --- The rubber band.

void TMainForm::ImageSelecting(TNewImgForm* Doc, const TRect& R, int Option) {
  if (!Doc) return;
  TMyImageLayeredView* V = Doc->View;
  switch (Option) {
    case soStart:
      if (V->SelectionMode() == TSelMode::smShape) Doc->Sel->setVisible(false);
      SetHintsEnabled(false);
      break;
    case soChanging:
      AfficherInfosSelection(V->ClientToBmp(R));
      break;
    case soEnd: {
      Doc->Sel->AssignImageShape();
      Doc->Sel->SetInvert(false);
      Doc->Sel->SetBmpSelRect(V->ClientToBmp(R));
      Doc->Sel->setVisible(true);
      Doc->UneSelection = true;
      if (Doc == ActiveImageForm) AfficherInfos();
      SetHintsEnabled(true);
      break;
    }
    case soNoValid:
      Doc->Sel->setVisible(false);
      if (Doc == ActiveImageForm) AfficherInfos();
      SetHintsEnabled(true);
      break;
    default:
      break;
  }
}

bool TMainForm::MouseOverActiveImage() const {
  if (!ActiveImageForm || !ActiveImageForm->isVisible()) return false;
  const QWidget* Port = ActiveImageForm->View->viewport();
  return Port->rect().contains(Port->mapFromGlobal(QCursor::pos()));
}

// --- Document windows and the registration of dialogs.

void TMainForm::EnableImageWindowsFor(bool Enabled, bool SpareActive) {
  if (Enabled)
    ::EnableImageWindows();
  else
    ::DisableImageWindows(SpareActive ? ActiveImageForm : nullptr);
}

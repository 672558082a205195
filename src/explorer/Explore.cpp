/*
 * Shows the pictures of a folder as a strip of thumbnails that the user can open, use, rename,
 * filter or drag. Explore settles the folder and StartScan hands it to a TThumbnailScanner, whose
 * results pass through ItemReady into the FPending queue, from which DrainPending adds list items
 * in short timed slices. Processing marks a scan under way; EndScan clears it and ends the host's
 * busy display, also when BreakProcess cancels the scan. Commands act on the selected item's
 * TImageData through IExplorerHost, and DirFlags with CurrentDir decides which data-folder actions
 * are offered. Menus must exist before the buttons that trigger their actions, and both before the
 * settings are read and the strip is laid out.
 */
#include "explorer/Explore.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "controls/FilesFind.h"
#include "controls/CommandHost.h"
#include "controls/ExplorerHost.h"
#include "controls/Folders.h"
#include "controls/FoncUtils.h"
#include "controls/LibLang.h"
#include "controls/MyMsgDlg.h"
#include "controls/SelDir.h"
#include "controls/UtilsDPI.h"
#include "texts/TextStore.h"
#include "files/BmpExtOE.h"
#include "pixel/ImgUtils24.h"
#include "platform/Arith.h"
#include "platform/Graphics.h"
#include "platform/IniFiles.h"

namespace {

constexpr const char* SectionName = "Explorer";
// Absent keys of the section read as this.
const QString Absent = QStringLiteral("ERR!");
// The horizontal spacing addend of the thumbnails (not scaled) and the vertical one (at
// 96 dots per inch).
constexpr int SpacingX = 20;
constexpr int SpacingY = 22;
// The orange frame of the selected thumbnail.
const QColor SelectedFrame(0xFF, 0x99, 0x00);
// The thumbnails added in one turn of the event loop: at most this long.
constexpr int DrainBudgetMs = 8;
// Holds the item's TImageData pointer as a void*; TExplorForm::Data casts it back, and the item
// owns the record.
constexpr int DataRole = Qt::UserRole + 1;
// Holds the finished thumbnail as a QImage, which TSelectedDelegate paints and ItemThumbnail
// returns; unselected items are drawn from the icon instead.
constexpr int ThumbRole = Qt::UserRole + 2;

// A text of the store, or its designed French caption while the language gives none.
QString Tr(const QString& Text, const char* Designed) {
  // The designed captions contain accented letters, so they are decoded as UTF-8.
  return Text.isEmpty() ? QString::fromUtf8(Designed) : Text;
}

// ColorToRGB comes first because system colours such as clWindow have to be resolved before their
// channels can be taken apart.
QColor ToQColor(TColor C) {
  const TColor R = ColorToRGB(C);
  return QColor(GetRValue(R), GetGValue(R), GetBValue(R));
}

// Folder with one trailing separator.
QString WithSeparator(const QString& Folder) {
  // An empty folder stays empty; adding the separator would turn "no folder" into the root "/".
  if (Folder.isEmpty()) return Folder;
  return Folder.endsWith(u'/') ? Folder : Folder + u'/';
}

// ASCII upper-casing, the comparison of file names here.
QString AsciiUpper(const QString& S) {
  // Letters outside a to z keep their case, so "photo.JPG" and "PHOTO.jpg" compare equal but names
  // that differ in "é" and "É" do not.
  QString R = S;
  for (QChar& C : R)
    if (C >= u'a' && C <= u'z') C = QChar(C.unicode() - u'a' + u'A');
  return R;
}

// The list item: sorted by caption or by the order of adding, as the strip says.
class TThumbItem : public QListWidgetItem {
 public:
  // SortByCaption points at the form's own flag, so one change of the flag alters how all the
  // items compare at the next sort.
  TThumbItem(const QString& Caption, const bool* SortByCaption) : QListWidgetItem(Caption), FSort(SortByCaption) {}
  // The item owns its record: clearing the list or deleting the item frees it, so a pointer
  // obtained from Data must not be kept past that.
  ~TThumbItem() override { delete static_cast<TImageData*>(data(DataRole).value<void*>()); }
  bool operator<(const QListWidgetItem& Other) const override {
    const auto* A = TExplorForm::Data(this);
    const auto* B = TExplorForm::Data(&Other);
    if (*FSort) {
      // Captions that differ only in case count as equal and fall through to the order of adding,
      // which keeps the order of equal captions definite.
      const int C = text().compare(Other.text(), Qt::CaseInsensitive);
      if (C != 0) return C < 0;
    }
    return A && B ? A->Index < B->Index : false;
  }

 private:
  const bool* FSort;
};

// The selected thumbnail is drawn by the strip: the system window colour behind it (the
// palette's base, as behind the other thumbnails), the picture cut by its margins inside
// an orange frame, the caption below in the palette's text colour.
class TSelectedDelegate : public QStyledItemDelegate {
 public:
  // Size is read again at each painting through the pointer, so the pointed-to value must outlive
  // the delegate.
  TSelectedDelegate(const int* Size, QObject* Parent) : QStyledItemDelegate(Parent), FSize(Size) {}
  void paint(QPainter* P, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    if (!(Option.state & QStyle::State_Selected)) {
      QStyledItemDelegate::paint(P, Option, Index);
      return;
    }
    const int S = *FSize;
    P->save();
    P->fillRect(Option.rect, ToQColor(clWindow));
    const QImage Thumb = Index.data(ThumbRole).value<QImage>();
    const int Left = Option.rect.x() + std::max(0, (Option.rect.width() - S) / 2) + 2;
    const int Top = Option.rect.y() + 2;
    // The picture is cut, not scaled: source and target squares have the same side. With a size of
    // 60 the side is 56, drawn 2 pixels in from the centred 60-pixel cell.
    const int Side = std::max(0, S - 4);
    if (!Thumb.isNull()) P->drawImage(QRect(Left, Top, Side, Side), Thumb, QRect(0, 0, Side, Side));
    P->setPen(QPen(SelectedFrame, 2));
    P->setBrush(Qt::NoBrush);
    // The pen is 2 wide and centred on its line, so insetting the rectangle by 1 makes the frame
    // cover exactly the outer edge of the picture square: for a side of 56 it spans Left to Left +
    // 56.
    P->drawRect(QRectF(Left + 1, Top + 1, Side - 2, Side - 2));
    P->setPen(Option.palette.color(QPalette::Text));
    const QRect Label(Option.rect.x() + 2, Top + S, Option.rect.width() - 2, Option.rect.bottom() - Top - S);
    P->drawText(Label, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, Index.data(Qt::DisplayRole).toString());
    P->restore();
  }

 private:
  const int* FSize;
};

// The state marks of a thumbnail: Exif, IPTC and comment, 9 x 11 pixels each.
void DrawStateIcon(QPainter& G, int X, int Kind) {
  // Kind indexes both tables and must be 0 to 2; AddThumbnail passes the position in its Marks
  // array, which has the same order.
  static const QColor Colors[] = {QColor(0x20, 0x60, 0xC0), QColor(0x20, 0x90, 0x40), QColor(0xD0, 0x90, 0x10)};
  static const char Letters[] = {'E', 'I', 'C'};
  const QRect R(X, 3, 9, 11);
  G.fillRect(R, Colors[Kind]);
  G.setPen(Qt::white);
  QFont F = G.font();
  F.setPixelSize(9);
  F.setBold(true);
  G.setFont(F);
  G.drawText(R, Qt::AlignCenter, QString(QLatin1Char(Letters[Kind])));
}

// The mark of a file that could not be read: a grey panel crossed in red.
void DrawDamagedMark(QImage& Thumb, int Size) {
  QPainter G(&Thumb);
  G.setRenderHint(QPainter::Antialiasing);
  // The cross keeps a quarter of the size free on all sides. For 60 the strokes run between 15 and
  // 45 and are 3 wide; small sizes keep a width of at least 2.
  const int M = Size / 4;
  G.setPen(QPen(QColor(0xC0, 0x20, 0x20), std::max(2, Size / 20)));
  G.drawLine(M, M, Size - M, Size - M);
  G.drawLine(Size - M, M, M, Size - M);
}

}  // namespace

QString TImageData::FileDate() const {
  const QLocale Locale;
  // Without a format from the language texts, the date takes the locale's short form and the time
  // its long form, joined by a space.
  if (GetTrFmtFileDate.isEmpty())
    return Locale.toString(FileDateTime.date(), QLocale::ShortFormat) + u' ' +
           Locale.toString(FileDateTime.time(), QLocale::LongFormat);
  return Locale.toString(FileDateTime, GetTrFmtFileDate);
}

QString ExplorerCaption(const QString& FileName) {
  // Up to 11 characters the name is shown whole, extension included. Longer names lose the
  // extension first: "landscape.png" has 13 characters and becomes "landscape".
  if (FileName.size() <= 11) return FileName;
  QString Name = QFileInfo(FileName).completeBaseName();
  // A name that begins with its only dot, such as ".thumbnails_old", has an empty base name, so
  // the whole name is used instead of a blank caption.
  if (Name.isEmpty()) Name = FileName;
  return TruncateWithEllipsis(Name, 12);
}

// --- The form.

TExplorForm::TExplorForm(IExplorerHost* Host, QWidget* Parent) : QWidget(Parent), FHost(Host) {
  setObjectName(QStringLiteral("ExplorForm"));
  // The thumbnail side follows the host's button height: a height of 24 gives 60. It must be set
  // before the list is configured below, whose icon and grid sizes use it.
  ThumbSize = Round(Host->ToolButtonHeight() * 2.5);
  FileMask = GetImageMasks();
  // The data folders that exist beside the program's own.
  if (IFolders* F = Folders()) {
    // Entry i sets bit i + 2 of DirFlags, so the first folder sets 4 and the fourth sets 32. An
    // empty folder, or one equal to the program's own, leaves its bit unset and its commands
    // disabled. Both paths are cleaned so that a trailing separator makes no difference.
    const QString Program = QDir::cleanPath(F->ProgramDir());
    const QString Data[] = {F->SelDir(), F->MasqueDir(), F->MotifDir(), F->TextureDir()};
    for (int i = 0; i < 4; ++i)
      if (!Data[i].isEmpty() && QDir::cleanPath(Data[i]) != Program) DirFlags |= 1 << (i + 2);
  }
  // FolderDialog asks through this member; an empty answer makes Explore give up without touching
  // the current folder.
  AskFolder = [](const QString& Title, const QString& Start) { return BrowseForFolder(Title, Start); };

  auto* Column = new QVBoxLayout(this);
  Column->setContentsMargins(0, 0, 0, 0);
  Column->setSpacing(0);
  BvlExplore = new QFrame(this);
  BvlExplore->setObjectName(QStringLiteral("BvlExplore"));
  BvlExplore->setFrameShape(QFrame::HLine);
  BvlExplore->setFrameShadow(QFrame::Sunken);
  BvlExplore->setFixedHeight(2);
  Column->addWidget(BvlExplore);
  auto* Row = new QHBoxLayout;
  Row->setContentsMargins(0, 0, 0, 0);
  Row->setSpacing(0);
  Column->addLayout(Row, 1);
  PnlBtn = new QWidget(this);
  PnlBtn->setObjectName(QStringLiteral("PnlBtn"));
  ToolBar = new QWidget(PnlBtn);
  ToolBar->setObjectName(QStringLiteral("ToolBar"));
  Row->addWidget(PnlBtn, 0, Qt::AlignTop);

  ListView = new QListWidget(this);
  ListView->setObjectName(QStringLiteral("ListView"));
  ListView->setViewMode(QListView::IconMode);
  // Items fill a column from top to bottom and then start the next one to the right, so the strip
  // grows sideways and scrolls horizontally.
  ListView->setFlow(QListView::TopToBottom);
  ListView->setWrapping(true);
  ListView->setResizeMode(QListView::Adjust);
  ListView->setMovement(QListView::Static);
  ListView->setWordWrap(false);
  ListView->setTextElideMode(Qt::ElideNone);
  ListView->setUniformItemSizes(true);
  ListView->setLayoutMode(QListView::Batched);
  ListView->setBatchSize(64);
  ListView->setSelectionMode(QAbstractItemView::SingleSelection);
  ListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ListView->setDragDropMode(QAbstractItemView::NoDragDrop);
  ListView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The bar is kept visible permanently because StripHeight always counts its height; a bar that
  // came and went would change the room left for the thumbnails.
  ListView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  ListView->setIconSize(QSize(ThumbSize, ThumbSize));
  ListView->setGridSize(QSize(ThumbSize + SpacingX, ThumbSize + ScaleToScreenDpi(SpacingY)));
  // The delegate keeps the address of ThumbSize, a member of the form, and is itself a child of
  // the list.
  ListView->setItemDelegate(new TSelectedDelegate(&ThumbSize, ListView));
  ListView->setSortingEnabled(true);
  ListView->setContextMenuPolicy(Qt::CustomContextMenu);
  // Keys arrive at the list but mouse events arrive at its viewport, so eventFilter has to watch
  // both.
  ListView->installEventFilter(this);
  ListView->viewport()->installEventFilter(this);
  ListView->setMouseTracking(true);
  Row->addWidget(ListView, 1);

  CreateMenus();
  CreateButtons();
  // For a scroll area the requested position is in viewport coordinates, hence the mapping through
  // the viewport.
  connect(ListView, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& P) { PopLst->popup(ListView->viewport()->mapToGlobal(P)); });
  connect(ListView, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) { OpenSelected(); });

  FScanner = new TThumbnailScanner(this);
  connect(FScanner, &TThumbnailScanner::ItemReady, this, [this](const TThumbnailItem& Item) { ItemReady(Item); });
  connect(FScanner, &TThumbnailScanner::Finished, this, [this](bool) {
    // A later scan already runs: this end is the cancelled one's.
    if (!Processing || FScanner->Running()) return;
    // The scanner can finish while results still wait in FPending. The scan then ends in
    // DrainPending after the last of them is added, so that the busy display lasts until the list
    // is complete.
    FScanDone = true;
    if (FPending.empty()) EndScan();
  });
  // A single shot with no delay fires once per turn of the event loop; DrainPending starts it
  // again while work remains, which lets input and painting in between.
  FDrain = new QTimer(this);
  FDrain->setSingleShot(true);
  FDrain->setInterval(0);
  connect(FDrain, &QTimer::timeout, this, [this] { DrainPending(); });

  // The options live in the check marks of the menu items, so the menus must exist by now.
  // LayoutStrip then runs regardless, because ReadSettings lays the strip out only when the
  // multi-line choice changes.
  ReadSettings();
  LayoutStrip();
  FHost->PreparePopupMenu(PopLst);
}

TExplorForm::~TExplorForm() {
  // The list is a child and is deleted by the base class after this form's members are gone.
  // Stopping the scan and releasing the items here happens while FPending and the sort flag still
  // exist.
  FScanner->Cancel();
  FPending.clear();
  ListView->clear();
}

void TExplorForm::CreateMenus() {
  PopLst = new QMenu(this);
  PopLst->setObjectName(QStringLiteral("PopLst"));
  // Creates an entry with its caption, or the designed one while the language gives none; the
  // object name lets it be found independently of the caption.
  auto Item = [this](QMenu* Menu, const char* Name, const QString& Text, const char* Designed) {
    QAction* A = Menu->addAction(Tr(Text, Designed));
    A->setObjectName(QString::fromLatin1(Name));
    return A;
  };
  auto Sub = [this](QMenu* Menu, const char* Name, const QString& Text, const char* Designed) {
    auto* M = new QMenu(Tr(Text, Designed), Menu);
    M->setObjectName(QString::fromLatin1(Name));
    // The entry that opens the submenu is a separate action and gets the same name as the menu.
    M->menuAction()->setObjectName(QString::fromLatin1(Name));
    Menu->addMenu(M);
    return M;
  };
  MenuExplorer = Sub(PopLst, "MenuExplorer", GetTrMnuExplore, "Explorer");
  MenuExploreDir = Item(MenuExplorer, "MenuExploreDir", GetTrMnuExpDir, "Un dossier...");
  MenuExplorer->addSeparator();
  MenuExploreImage = Item(MenuExplorer, "MenuExploreImage", GetTrMnuExpCurrentDir, "Le dossier de l'image en cours");
  MenuExploreOuvrir = Item(MenuExplorer, "MenuExploreOuvrir", GetTrMnuExpOpeningDir, "Le dossier d'ouverture");
  MenuExploreSave = Item(MenuExplorer, "MenuExploreSave", GetTrMnuExpSavingDir, "Le dossier d'enregistrement");
  MenuExplorer->addSeparator();
  MenuExploreSel = Item(MenuExplorer, "MenuExploreSel", GetTrMnuExpSelDir, "Le dossier des sélections");
  MenuExploreMasque = Item(MenuExplorer, "MenuExploreMasque", GetTrMnuExpMaskDir, "Le dossier des masques");
  MenuExploreMotif = Item(MenuExplorer, "MenuExploreMotif", GetTrMnuExpPatternDir, "Le dossier des motifs");
  MenuExploreTexture = Item(MenuExplorer, "MenuExploreTexture", GetTrMnuExpTxtDir, "Le dossier des textures");

  MenuImage = Sub(PopLst, "MenuImage", GetTrMnuImage, "Image");
  MenuRename = Item(MenuImage, "MenuRename", GetTrMnuRename, "Renommer l'image...");
  MenuMove = Item(MenuImage, "MenuMove", GetTrMnuMoveTo, "Déplacer l'image vers...");
  MenuCopy = Item(MenuImage, "MenuCopy", GetTrMnuCopyTo, "Copier  l'image vers...");
  MenuImage->addSeparator();
  MenuDelete = Item(MenuImage, "MenuDelete", GetTrMnuDelete, "Supprimer l'image");

  MenuAction = Sub(PopLst, "MenuAction", GetTrMnuAction, "Action");
  MenuActionSel = Item(MenuAction, "MenuActionSel", GetTrMnuLoadSelShape, "Charger cette forme");
  MenuActionMasque = Item(MenuAction, "MenuActionMasque", GetTrMnuLoadVeilcraft, "Lancer Veilcraft avec ce masque...");
  MenuActionMotif = Item(MenuAction, "MenuActionMotif", GetTrMnuDefinePattern, "Utiliser comme motif");
  MenuActionTexture = Item(MenuAction, "MenuActionTexture", GetTrMnuUseTexture, "Utiliser comme texture...");
  MenuSepAction = MenuAction->addSeparator();
  MenuSepAction->setObjectName(QStringLiteral("MenuSepAction"));
  MenuActionGW = Item(MenuAction, "MenuActionGW", GetTrMnuGlimmerworkOpen, "Ouvrir en tant que nouvelle image");
  MenuActionCalque = Item(MenuAction, "MenuActionCalque", GetTrMnuOpenAsLayer, "Ouvrir en tant que calque");
  MenuActionShell = Item(MenuAction, "MenuActionShell", GetTrMnuShellOpen, "Ouvrir avec le programme associé");

  PopLst->addSeparator();
  MenuActualiser = Item(PopLst, "MenuActualiser", GetTrMnuRefresh, "Actualiser");
  MenuAuto = Item(PopLst, "MenuAuto", GetTrLblAuto, "Automatique");
  MenuAuto->setCheckable(true);
  PopLst->addSeparator();
  MenuProprietes = Item(PopLst, "MenuProprietes", GetTrMnuImageProperties, "Propriétés de l'image");
  PopLst->addSeparator();
  MenuTrier = Item(PopLst, "MenuTrier", GetTrMnuSort, "Trier");
  MenuTrier->setCheckable(true);
  MenuRecurssif = Item(PopLst, "MenuRecurssif", GetTrMnuSubFolders, "Inclure les sous-dossiers");
  MenuRecurssif->setCheckable(true);
  MenuFiltre = Item(PopLst, "MenuFiltre", GetTrMnuCustomFilter, "Filtre personnalisé...");
  MenuMultiline = Item(PopLst, "MenuMultiline", GetTrMnuMultiline, "Afficher les miniatures sur plusieurs lignes");
  MenuMultiline->setCheckable(true);
  PopLst->addSeparator();
  MenuVider = Item(PopLst, "MenuVider", GetTrMnuClearThumbs, "Vider la liste des miniatures");

  // Enabled and visible states are worked out when a menu opens rather than kept up to date at
  // each change of selection or folder.
  connect(PopLst, &QMenu::aboutToShow, this, [this] { PopLstPopup(); });
  connect(MenuExplorer, &QMenu::aboutToShow, this, [this] { MenuExplorerPopup(); });
  connect(MenuAction, &QMenu::aboutToShow, this, [this] { MajActions(); });
  connect(MenuExploreDir, &QAction::triggered, this, [this] { Explore(QString(), QString(), true); });
  connect(MenuExploreImage, &QAction::triggered, this, [this] { MenuExploreImageClick(false); });
  connect(MenuExploreOuvrir, &QAction::triggered, this, [this] { ExploreDataFolder(2); });
  connect(MenuExploreSave, &QAction::triggered, this, [this] { ExploreDataFolder(3); });
  connect(MenuExploreSel, &QAction::triggered, this, [this] { ExploreDataFolder(4); });
  connect(MenuExploreMasque, &QAction::triggered, this, [this] { ExploreDataFolder(5); });
  connect(MenuExploreMotif, &QAction::triggered, this, [this] { ExploreDataFolder(6); });
  connect(MenuExploreTexture, &QAction::triggered, this, [this] { ExploreDataFolder(7); });
  // The operation codes of FileCommand are 0 open with the associated program, 1 copy, 2 move, 3
  // rename and 4 delete.
  connect(MenuRename, &QAction::triggered, this, [this] { FileCommand(3); });
  connect(MenuMove, &QAction::triggered, this, [this] { FileCommand(2); });
  connect(MenuCopy, &QAction::triggered, this, [this] { FileCommand(1); });
  connect(MenuDelete, &QAction::triggered, this, [this] { FileCommand(4); });
  connect(MenuActionShell, &QAction::triggered, this, [this] { FileCommand(0); });
  for (QAction* A : {MenuActionSel, MenuActionMasque, MenuActionMotif, MenuActionTexture, MenuActionGW, MenuActionCalque})
    connect(A, &QAction::triggered, this, [this, A] { RunAction(A, false); });
  // MenuAuto and MenuRecurssif get no handler: their check marks are read at the moment a scan
  // starts, a file is renamed or the active image changes.
  connect(MenuActualiser, &QAction::triggered, this, [this] { Actualiser(); });
  connect(MenuProprietes, &QAction::triggered, this, [this] { MenuProprietesClick(); });
  connect(MenuTrier, &QAction::triggered, this, [this] { MenuTrierClick(); });
  connect(MenuFiltre, &QAction::triggered, this, [this] { MenuFiltreClick(); });
  connect(MenuMultiline, &QAction::triggered, this, [this] { MenuMultilineClick(); });
  connect(MenuVider, &QAction::triggered, this, [this] { ClearList(); });
}

void TExplorForm::CreateButtons() {
  // Each row gives the address of the member that receives the button, and the menu action it
  // triggers. A null action marks the one button that opens the menu itself.
  struct TButton {
    QToolButton** Button;
    const char* Name;
    int Glyph;
    QAction* Item;
  };
  const TButton Buttons[] = {
      {&BtnDir, "BtnDir", 3, MenuExploreDir},       {&BtnImg, "BtnImg", 89, MenuExploreImage},
      {&BtnOuvrir, "BtnOuvrir", 88, MenuExploreOuvrir}, {&BtnSauve, "BtnSauve", 91, MenuExploreSave},
      {&BtnSel, "BtnSel", 92, MenuExploreSel},      {&BtnMask, "BtnMask", 90, MenuExploreMasque},
      {&BtnMotif, "BtnMotif", 93, MenuExploreMotif}, {&BtnMenu, "BtnMenu", 68, nullptr},
  };
  const QString Parent = CleanMenuCaption(MenuExplorer->title());
  for (const TButton& B : Buttons) {
    auto* Btn = new QToolButton(ToolBar);
    Btn->setObjectName(QString::fromLatin1(B.Name));
    Btn->setAutoRaise(true);
    Btn->setIcon(FHost->Glyph(B.Glyph));
    if (B.Item) {
      Btn->setToolTip(Parent + QStringLiteral(" / ") + CleanMenuCaption(B.Item->text()));
      QAction* Item = B.Item;
      connect(Btn, &QToolButton::clicked, Item, &QAction::trigger);
    } else {
      // The button that opens the strip's menu reads as that menu: its options.
      Btn->setToolTip(CleanMenuCaption(Tr(GetTrMnuOptions, "Options")));
    }
    *B.Button = Btn;
  }
  // The popup opens just below the list, one pixel past its bottom edge and one to the left.
  connect(BtnMenu, &QToolButton::clicked, this,
          [this] { PopLst->popup(ListView->mapToGlobal(QPoint(-1, ListView->height() + 1))); });
  // The grid attaches itself to ToolBar. LayoutStrip fetches it from there with a static cast, so
  // it must remain a QGridLayout and be created before the first layout.
  new QGridLayout(ToolBar);
}

void TExplorForm::LayoutStrip() {
  const int H = FHost->ToolButtonHeight();
  const bool Multi = MenuMultiline->isChecked();
  // One line of thumbnails gets two columns of four buttons, two lines get a single column of
  // eight.
  const int Columns = Multi ? 1 : 2, Rows = Multi ? 8 : 4;
  auto* Grid = static_cast<QGridLayout*>(ToolBar->layout());
  Grid->setContentsMargins(0, 0, 0, 0);
  Grid->setSpacing(0);
  const QToolButton* All[] = {BtnDir, BtnImg, BtnOuvrir, BtnSauve, BtnSel, BtnMask, BtnMotif, BtnMenu};
  for (int i = 0; i < 8; ++i) {
    auto* B = const_cast<QToolButton*>(All[i]);
    Grid->removeWidget(B);
    B->setFixedSize(H, H);
    B->setIconSize(QSize(H - 8, H - 8));
    // In two columns the buttons run row by row: number 5 (BtnMask) goes to row 2, column 1.
    Grid->addWidget(B, Multi ? i : i / 2, Multi ? 0 : i % 2);
  }
  ToolBar->setFixedSize(Columns * H, Rows * H);
  constexpr int Margin = 2;
  ToolBar->move(Margin, Margin);
  PnlBtn->setFixedSize(ToolBar->width() + 2 * Margin + 1, ToolBar->height() + 2 * Margin);
  // StripHeight reads the tool bar's height and position, so the bar must be sized and moved
  // before this call.
  setFixedHeight(StripHeight());
  ListView->doItemsLayout();
}

int TExplorForm::StripHeight() const {
  const int Rows = MenuMultiline->isChecked() ? 2 : 1;
  const int Scroll = ListView->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, ListView);
  const int Frame = 2 * ListView->frameWidth();
  const int Separator = BvlExplore->height();
  const int List = Scroll + Frame + Rows * (ThumbSize + ScaleToScreenDpi(SpacingY)) + Separator;
  const int Buttons = ToolBar->height() + 2 * ToolBar->y() + Separator;
  // The taller of list and buttons wins. At 96 dots per inch with a button height of 24, one line
  // needs 60 + 22 + 2 = 84 plus scroll bar and frame for the list, and 96 + 4 + 2 = 102 for the
  // buttons.
  return std::max(List, Buttons);
}

// --- Settings.

void TExplorForm::ReadSettings() {
  const TIniFile Ini(FHost->SettingsFile());
  const QString Section = QString::fromLatin1(SectionName);
  const QString Dir = Ini.ReadString(Section, QStringLiteral("Dir"), Absent);
  // A remembered folder that no longer exists is ignored and CurrentDir stays as it was. An
  // existing one is only remembered here, not scanned; DejaExplore makes the refresh command
  // available for it.
  if (Dir != Absent && !Dir.isEmpty() && QFileInfo(Dir).isDir()) {
    CurrentDir = WithSeparator(Dir);
    DejaExplore = true;
  }
  // The comparison sets the default of an absent key: testing for "1" leaves subfolders and
  // multi-line off, testing against "0" leaves sorting and automatic following on.
  MenuRecurssif->setChecked(Ini.ReadString(Section, QStringLiteral("SubDirs"), Absent) == u"1");
  const bool Sort = Ini.ReadString(Section, QStringLiteral("Sort"), Absent) != u"0";
  MenuTrier->setChecked(Sort);
  // setChecked does not raise triggered, so the handler is called by hand to bring the flag and
  // the list's order into line with the check mark.
  if (Sort != FSortByCaption) MenuTrierClick();
  const bool Multi = Ini.ReadString(Section, QStringLiteral("Multiline"), Absent) == u"1";
  if (Multi != MenuMultiline->isChecked()) {
    MenuMultiline->setChecked(Multi);
    LayoutStrip();
  }
  MenuAuto->setChecked(Ini.ReadString(Section, QStringLiteral("Automatic"), Absent) != u"0");
}

void TExplorForm::WriteSettings() {
  try {
    TIniFile Ini(FHost->SettingsFile());
    const QString Section = QString::fromLatin1(SectionName);
    // Writes the same "1" and "0" that ReadSettings compares with.
    auto Flag = [](const QAction* A) { return A->isChecked() ? QStringLiteral("1") : QStringLiteral("0"); };
    Ini.WriteString(Section, QStringLiteral("Dir"), CurrentDir);
    Ini.WriteString(Section, QStringLiteral("SubDirs"), Flag(MenuRecurssif));
    Ini.WriteString(Section, QStringLiteral("Sort"), Flag(MenuTrier));
    Ini.WriteString(Section, QStringLiteral("Multiline"), Flag(MenuMultiline));
    Ini.WriteString(Section, QStringLiteral("Automatic"), Flag(MenuAuto));
    Ini.UpdateFile();
  } catch (...) {
    // A settings file that cannot be written is not worth a message when the strip hides.
  }
}

void TExplorForm::showEvent(QShowEvent* Event) {
  QWidget::showEvent(Event);
  // The options are taken from the settings file again whenever the strip appears; hideEvent is
  // the counterpart that writes them.
  ReadSettings();
  MajBoutons(true);
}

void TExplorForm::hideEvent(QHideEvent* Event) {
  // A scan is cancelled before the strip disappears, which also ends the host's busy display.
  if (Processing) BreakProcess();
  WriteSettings();
  QWidget::hideEvent(Event);
}

// --- The scan.

bool TExplorForm::InFolder(int Bit, const QString& Folder) const {
  if (!(DirFlags & (1 << Bit)) || Folder.isEmpty()) return false;
  // Both sides end with a separator, so the folder itself and its subfolders match but a neighbour
  // with a longer name does not: "/data/sel/" is a start of "/data/sel/old/" and not of
  // "/data/selection/".
  return AsciiUpper(CurrentDir).startsWith(AsciiUpper(WithSeparator(Folder)));
}

QString TExplorForm::FolderDialog(const QString& Default) {
  // The dialog starts in the given folder, else in the one explored last, else in the opening
  // folder.
  QString Start = Default;
  if (Start.isEmpty()) Start = CurrentDir;
  if (Start.isEmpty())
    if (IFolders* F = Folders()) Start = F->OuvrirDir();
  const QString Title = CleanMenuCaption(MenuExplorer->title()) + QStringLiteral(" :");
  // Begin and end must stay paired even when the dialog throws, hence the catch that ends the
  // nesting and passes the exception on.
  FHost->BeginNestedDialog();
  QString Chosen;
  try {
    Chosen = AskFolder(Title, Start);
  } catch (...) {
    FHost->EndNestedDialog();
    throw;
  }
  FHost->EndNestedDialog();
  return Chosen;
}

void TExplorForm::Explore(const QString& Dir, const QString& Default, bool Recursif) {
  // During a scan a call stops it and does nothing else, so the same button or menu entry serves
  // as a stop. A caller that wants to switch folders has to call BreakProcess first.
  if (Processing) {
    BreakProcess();
    return;
  }
  QString Folder = Dir;
  if (Folder.isEmpty()) {
    Folder = FolderDialog(Default);
    if (Folder.isEmpty()) return;
  }
  // CurrentDir is kept cleaned and with its trailing separator; InFolder and the folder
  // comparisons depend on that form.
  CurrentDir = WithSeparator(QDir::cleanPath(Folder));
  StartScan(Recursif);
}

void TExplorForm::StartScan(bool Recursif) {
  // Processing must be set before the scanner starts, because ItemReady drops whatever arrives
  // while it is false. BeginBusy is matched by the EndBusy in EndScan.
  Processing = true;
  FScanDone = false;
  FHost->BeginBusy(GetTrStaExploring);
  ClearList();
  ListView->setIconSize(QSize(ThumbSize, ThumbSize));
  ListView->setGridSize(QSize(ThumbSize + SpacingX, ThumbSize + ScaleToScreenDpi(SpacingY)));
  FCounter = 0;
  TThumbnailScanOptions O;
  O.Folder = CurrentDir;
  IFolders* F = Folders();
  // In the selections folder the user's filter is set aside and only the selection files are
  // listed.
  const QString Mask = F && InFolder(2, F->SelDir()) ? QStringLiteral("*.gws") : FileMask;
  for (const QString& M : Mask.split(u';', Qt::SkipEmptyParts)) O.Masks << M.trimmed();
  // Subfolders need both the caller's consent and the menu's check mark.
  O.Recursive = Recursif && MenuRecurssif->isChecked();
  O.Size = ThumbSize;
  // One item more than the limit is requested so that AddThumbnail can notice that the limit was
  // passed.
  O.MaxItems = MaxImages + 1;
  O.UseCache = true;
  O.Background = ListView->palette().color(QPalette::Base);
  DejaExplore = true;
  FScanner->Start(O);
}

void TExplorForm::BreakProcess() {
  if (!Processing) return;
  // The listing of the folder left ends at once, not only at its next file.
  StopFileSearch();
  // The waiting results are dropped after the cancel; thumbnails already added stay in the list.
  FScanner->Cancel();
  FPending.clear();
  EndScan();
}

void TExplorForm::EndScan() {
  // The guard keeps EndBusy to one call per scan, whichever of the several ways to the end comes
  // first.
  if (!Processing) return;
  FDrain->stop();
  Processing = false;
  FScanDone = false;
  FHost->EndBusy();
}

void TExplorForm::Actualiser() { Explore(CurrentDir, QString(), true); }

void TExplorForm::ItemReady(const TThumbnailItem& Item) {
  // A result that arrives after the scan was broken off is discarded.
  if (!Processing) return;
  FPending.push_back(Item);
  if (!FDrain->isActive()) FDrain->start();
}

void TExplorForm::DrainPending() {
  QElapsedTimer Clock;
  Clock.start();
  // Processing is tested again for each item because AddThumbnail can break the scan off and empty
  // the queue. The clock is looked at between items, so a turn may run over by the last one.
  while (Processing && !FPending.empty() && Clock.elapsed() < DrainBudgetMs) {
    // The item is taken out of the queue before it is added, since AddThumbnail may clear FPending
    // while it is still using the item.
    const TThumbnailItem Item = std::move(FPending.front());
    FPending.pop_front();
    AddThumbnail(Item);
  }
  if (!Processing) return;
  if (!FPending.empty())
    FDrain->start();
  else if (FScanDone)
    EndScan();
}

void TExplorForm::AddThumbnail(const TThumbnailItem& Item) {
  const int S = ThumbSize;
  // The picture framed on a white panel with its shadow, on the window colour.
  TBitmap Thumb(S, S);
  {
    TBitmap Src;
    // An unreadable file, or one without a picture, gets a plain grey square, so it still has an
    // entry with its name. Both branches hand DrawThumbnail24 a 24-bit source.
    if (!Item.Damaged && !Item.Picture.isNull()) {
      Src.FromImage(Item.Picture.convertToFormat(QImage::Format_RGB888));
      Src.SetPixelFormat(TPixelFormat::pf24bit);
    } else {
      Src.SetPixelFormat(TPixelFormat::pf24bit);
      Src.SetSize(S, S);
      Src.Canvas()->Brush.Color = TColor(0x00E0E0E0);
      Src.Canvas()->Brush.Style = TBrushStyle::bsSolid;
      Src.Canvas()->FillRect(TRect(0, 0, S, S));
    }
    DrawThumbnail24(&Src, &Thumb, TColor(0x00FFFFFF), 2, 4, ColorToRGB(clWindow));
  }
  QImage Picture = Thumb.ToImage().convertToFormat(QImage::Format_RGB32);
  if (Item.Damaged) DrawDamagedMark(Picture, S);
  if (Item.HasMetadata) {
    QPainter G(&Picture);
    // Marks are packed from the left without gaps: all three stand at 3, 13 and 23, while a file
    // with only Exif data and a comment has them at 3 and 13.
    int X = 3;
    const bool Marks[] = {Item.HasExif, Item.HasIptc, Item.HasComment};
    for (int k = 0; k < 3; ++k)
      if (Marks[k]) {
        DrawStateIcon(G, X, k);
        X += 9 + 1;
      }
  }
  auto* Data = new TImageData;
  Data->FullName = Item.FullName;
  Data->Width = Item.Width;
  Data->Height = Item.Height;
  // The running number restarts at 0 with each scan and is the sort key when captions are not
  // used.
  Data->Index = FCounter;
  Data->FileDateTime = Item.FileDate;
  Data->HasMetadata = Item.HasMetadata;
  Data->Damaged = Item.Damaged;
  auto* I = new TThumbItem(ExplorerCaption(QFileInfo(Item.FullName).fileName()), &FSortByCaption);
  // The record has to be attached before ItemHint reads it and before addItem, because a sorted
  // list compares the new item while inserting it.
  I->setData(DataRole, QVariant::fromValue<void*>(Data));
  I->setData(ThumbRole, Picture);
  I->setIcon(QIcon(QPixmap::fromImage(Picture)));
  I->setToolTip(ItemHint(I));
  ListView->addItem(I);
  ++FCounter;
  FHost->SetBusyStatus(FormatStoreText(GetTrStaFmtExploring, {ListView->count()}));
  // The item that passes the limit remains in the list; only the rest of the scan is dropped.
  if (ListView->count() > MaxImages) BreakProcess();
}

void TExplorForm::ClearList() {
  FPending.clear();
  ListView->clear();
}

// --- Items.

TImageData* TExplorForm::Data(const QListWidgetItem* Item) {
  return Item ? static_cast<TImageData*>(Item->data(DataRole).value<void*>()) : nullptr;
}

QImage TExplorForm::ItemThumbnail(const QListWidgetItem* Item) const {
  return Item ? Item->data(ThumbRole).value<QImage>() : QImage();
}

QString TExplorForm::ItemHint(const QListWidgetItem* Item) const {
  const TImageData* D = Data(Item);
  if (!D) return QString();
  return QFileInfo(D->FullName).fileName() + u'\n' +
         QStringLiteral("%1 x %2 %3").arg(D->Width).arg(D->Height).arg(Tr(GetTrLblPixels, "pixels")) + u'\n' +
         D->FileDate();
}

QString TExplorForm::CurrentImage() const {
  const QList<QListWidgetItem*> Selected = ListView->selectedItems();
  // An empty result means that nothing is selected; the commands use it as their test.
  const TImageData* D = Data(Selected.isEmpty() ? nullptr : Selected.first());
  return D ? D->FullName : QString();
}

QListWidgetItem* TExplorForm::FindImage(const QString& FileName) const {
  const QString Key = AsciiUpper(FileName);
  for (int i = ListView->count() - 1; i >= 0; --i) {
    QListWidgetItem* I = ListView->item(i);
    if (const TImageData* D = Data(I); D && AsciiUpper(D->FullName) == Key) return I;
  }
  return nullptr;
}

void TExplorForm::DeleteItemByName(const QString& FileName) {
  // Deleting the item takes it out of the list widget and frees its record through the virtual
  // destructor.
  if (QListWidgetItem* I = FindImage(FileName)) delete I;
}

void TExplorForm::RenameItemByName(const QString& FileName, const QString& NewName) {
  QListWidgetItem* I = FindImage(FileName);
  // Data accepts a null item, so the single test below also covers a name that is not in the list.
  TImageData* D = Data(I);
  if (!D) return;
  // The record changes first because ItemHint reads the new name from it.
  D->FullName = NewName;
  I->setText(ExplorerCaption(QFileInfo(NewName).fileName()));
  I->setToolTip(ItemHint(I));
  ListView->sortItems();
}

void TExplorForm::FileRenamed(const QString& OldName, const QString& NewName) {
  if (!FindImage(OldName)) return;
  // A file moved out of the explored folder leaves the list.
  const QString Folder = WithSeparator(QFileInfo(NewName).absolutePath());
  // With CurrentDir "/p/", a file moved to "/p/a/" stays in the list if subfolders are included
  // and leaves it otherwise. An empty new name removes the entry in either case.
  const bool Inside = MenuRecurssif->isChecked() ? AsciiUpper(Folder).startsWith(AsciiUpper(CurrentDir))
                                                 : AsciiUpper(Folder) == AsciiUpper(CurrentDir);
  if (NewName.isEmpty() || !Inside)
    DeleteItemByName(OldName);
  else
    RenameItemByName(OldName, NewName);
}

// --- Buttons and popup.

void TExplorForm::MajBoutons(bool All) {
  // This button depends on the active image and is refreshed on each call; the others depend on
  // the data folders and change only with All.
  BtnImg->setEnabled(FHost->ImageOpen() && FHost->ImageFromFile());
  if (!All) return;
  BtnDir->setEnabled(true);
  BtnOuvrir->setEnabled(DirFlags & 1);
  BtnSauve->setEnabled(DirFlags & 2);
  BtnSel->setEnabled(DirFlags & 4);
  BtnMask->setEnabled(DirFlags & 8);
  BtnMotif->setEnabled(DirFlags & 16);
  BtnMenu->setEnabled(true);
}

void TExplorForm::PopLstPopup() {
  const bool Items = ListView->count() > 0;
  const bool Selected = Items && !CurrentImage().isEmpty();
  MenuImage->menuAction()->setEnabled(Selected);
  MenuAction->menuAction()->setEnabled(Selected);
  MenuProprietes->setEnabled(Selected);
  MenuVider->setEnabled(Items);
  MenuActualiser->setEnabled(DejaExplore);
}

void TExplorForm::MenuExplorerPopup() {
  MenuExploreImage->setEnabled(FHost->ImageOpen() && FHost->ImageFromFile());
  // The order of this array is the bit order of DirFlags: opening folder 0, saving 1, selections
  // 2, masks 3, patterns 4, textures 5.
  QAction* Items[] = {MenuExploreOuvrir, MenuExploreSave, MenuExploreSel, MenuExploreMasque, MenuExploreMotif,
                      MenuExploreTexture};
  for (int Bit = 0; Bit < 6; ++Bit) Items[Bit]->setEnabled(DirFlags & (1 << Bit));
}

void TExplorForm::MenuExploreImageClick(bool FromMain) {
  if (!FHost->ImageOpen() || !FHost->ImageFromFile()) return;
  const QString Folder = WithSeparator(QFileInfo(FHost->ImageFileName()).absolutePath());
  if (!FromMain) {
    Explore(Folder, QString(), true);
    return;
  }
  // The folder shown, or being explored, already.
  if (AsciiUpper(Folder) == AsciiUpper(CurrentDir) && (ListView->count() > 0 || Processing)) return;
  // The image made active is followed even while another folder is being scanned.
  if (Processing) BreakProcess();
  // Following the active image lists its own folder alone, even when subfolders are switched on;
  // the user's own command above includes them.
  Explore(Folder, QString(), false);
}

void TExplorForm::FollowImage() {
  if (isVisible() && MenuAuto->isChecked() && FHost->ImageOpen()) MenuExploreImageClick(true);
}

void TExplorForm::ExploreDataFolder(int Which) {
  IFolders* F = Folders();
  if (!F) return;
  QString Folder;
  // The codes are the bit numbers of DirFlags plus 2. An unset saving folder falls back to the
  // opening folder.
  switch (Which) {
    case 2: Folder = F->OuvrirDir(); break;
    case 3: Folder = F->EnregistrerDir().isEmpty() ? F->OuvrirDir() : F->EnregistrerDir(); break;
    case 4: Folder = F->SelDir(); break;
    case 5: Folder = F->MasqueDir(); break;
    case 6: Folder = F->MotifDir(); break;
    case 7: Folder = F->TextureDir(); break;
    default: return;
  }
  // With Ctrl held, the four data folders open the folder dialog instead, starting at the data
  // folder: an empty first argument is what makes Explore ask.
  if (Which >= 4 && (QGuiApplication::keyboardModifiers() & Qt::ControlModifier))
    Explore(QString(), Folder, true);
  else if (!Folder.isEmpty())
    Explore(Folder, QString(), true);
}

// --- File commands and actions.

void TExplorForm::FileCommand(int Operation) {
  const QString File = CurrentImage();
  if (File.isEmpty()) return;
  // A file open in the editor is refused for all five operations, copying and opening elsewhere
  // included.
  if (FHost->FileInEditor(File)) {
    ShowMsgDlg(GetTrDlgExplore1, mtWarning, mbOK, QString());
    return;
  }
  QString Title;
  // Opening with the associated program and deleting pass an empty title.
  if (Operation == 3) Title = ICommandHost::TitreMenu(MenuRename);
  if (Operation == 2) Title = ICommandHost::TitreMenu(MenuMove);
  if (Operation == 1) Title = ICommandHost::TitreMenu(MenuCopy);
  FHost->FileOperation(Title, File, Operation);
}

void TExplorForm::MajActions() {
  IFolders* F = Folders();
  const bool Editable = FHost->ImageEditable();
  // Visibility doubles as a dispatch table: OpenSelected and DropSelected call this method and
  // then run the first visible action, so a change here also alters double-click, Enter and drop.
  MenuActionSel->setVisible(FHost->ImageOpen() && F && InFolder(2, F->SelDir()));
  MenuActionMasque->setVisible(Editable && F && InFolder(3, F->MasqueDir()));
  MenuActionMotif->setVisible(Editable && F && InFolder(4, F->MotifDir()));
  MenuActionTexture->setVisible(Editable && F && InFolder(5, F->TextureDir()));
  MenuActionCalque->setVisible(Editable);
  MenuSepAction->setVisible(MenuActionSel->isVisible() || MenuActionMasque->isVisible() ||
                            MenuActionMotif->isVisible() || MenuActionTexture->isVisible());
  MenuActionGW->setVisible(true);
  MenuActionShell->setVisible(true);
}

bool TExplorForm::ConfirmPattern() { return ShowMsgDlg(GetTrDlgExplore2, mtConfirmation, mbYes | mbNo, QString()) == mrYes; }

void TExplorForm::RunAction(QAction* A, bool Ask) {
  const QString File = CurrentImage();
  if (File.isEmpty()) return;
  if (A == MenuActionSel)
    FHost->LoadSelectionShape(File);
  else if (A == MenuActionMasque)
    FHost->UseAsMask(File);
  else if (A == MenuActionTexture)
    FHost->UseAsTexture(File);
  else if (A == MenuActionMotif) {
    // Only the pattern action can ask back. The menu passes Ask as false, while double-click,
    // Enter and drop pass true, since there the user did not name the action.
    if (!Ask || ConfirmPattern()) FHost->UseAsPattern(File);
  } else if (A == MenuActionCalque)
    FHost->OpenAsLayer(File);
  else if (A == MenuActionGW)
    FHost->OpenAsImage(File);
}

void TExplorForm::OpenSelected() {
  if (CurrentImage().isEmpty()) return;
  MajActions();
  // The first action that fits the explored folder wins: in the textures folder with an editable
  // image the file becomes a texture, and in an ordinary folder it opens as a new image.
  for (QAction* A : {MenuActionSel, MenuActionMasque, MenuActionTexture, MenuActionMotif})
    if (A->isVisible()) {
      RunAction(A, true);
      return;
    }
  RunAction(MenuActionGW, true);
}

void TExplorForm::DropSelected(int Target) {
  // Target 1 opens a new image whatever the folder. Target 2 tries the folder's own action, then a
  // new layer if the image is editable, then a new image. Other values do nothing.
  if (Target == 1) {
    RunAction(MenuActionGW, true);
    return;
  }
  if (Target != 2) return;
  MajActions();
  for (QAction* A : {MenuActionSel, MenuActionMasque, MenuActionTexture, MenuActionMotif, MenuActionCalque})
    if (A->isVisible()) {
      RunAction(A, true);
      return;
    }
  RunAction(MenuActionGW, true);
}

QString TExplorForm::PropertiesText(const QListWidgetItem* Item) const {
  const TImageData* D = Data(Item);
  if (!D) return QString();
  const QFileInfo Info(D->FullName);
  const QString Dims = QStringLiteral("%1 x %2 %3").arg(D->Width).arg(D->Height).arg(Tr(GetTrLblPixels, "pixels"));
  return FormatStoreText(GetTrFmtExploreProperties,
                     {Info.fileName(), Info.absolutePath(), Dims, FileSizeToText(FileSizeOf(D->FullName), false),
                      D->FileDate() + QString(33, u' '), ListView->count()}) +
         u'\r';
}

void TExplorForm::MenuProprietesClick() {
  const QList<QListWidgetItem*> Selected = ListView->selectedItems();
  if (Selected.isEmpty()) return;
  const TImageData* D = Data(Selected.first());
  if (!D) return;
  FHost->ShowFileProperties(D->FullName, PropertiesText(Selected.first()), D->HasMetadata);
}

void TExplorForm::MenuTrierClick() {
  // Every item compares by the strip's present choice: the caption, or the order of
  // adding.
  FSortByCaption = MenuTrier->isChecked();
  ListView->sortItems();
}

void TExplorForm::MenuFiltreClick() {
  const QString Caption = Tr(GetTrLblFilter1, "Filtre personnalisé");
  const QString Prompt = Tr(GetTrLblFilter2, "Entrez un filtre (exemple : *.jpg;*.bmp)") + QStringLiteral(" :");
  // The present filter is offered for editing only while it is shorter than 32 characters; a
  // longer one leaves the field empty.
  const QString Answer = InputDlgText(Caption, Prompt, FileMask.size() < 32 ? FileMask : QString()).trimmed();
  // An empty answer restores the full list of image masks. The list on screen is unchanged,
  // because StartScan reads the filter at the next scan.
  FileMask = Answer.isEmpty() ? GetImageMasks() : Answer;
}

void TExplorForm::MenuMultilineClick() {
  // The strip takes its new height first, so the host refits its windows to the final size.
  LayoutStrip();
  FHost->RefitImageWindows();
}

// --- The drag of a thumbnail onto the main window, Enter on the list.

void TExplorForm::ResetDrag() {
  // Only state 2 holds the mouse grab and a changed cursor, so only then is there something to
  // give back.
  if (FDragState == 2) {
    ListView->viewport()->releaseMouse();
    SetCursorShape(Qt::ArrowCursor);
  }
  FDragState = 0;
}

// FDragState is 0 when idle, 1 after a press on a thumbnail and 2 while dragging with the mouse
// grabbed. Returning true keeps an event from the list; false lets the list handle it as usual.
bool TExplorForm::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == ListView && Event->type() == QEvent::KeyPress) {
    auto* K = static_cast<QKeyEvent*>(Event);
    if ((K->key() == Qt::Key_Return || K->key() == Qt::Key_Enter) && !CurrentImage().isEmpty()) {
      OpenSelected();
      return true;
    }
    return false;
  }
  if (Watched != ListView->viewport()) return QWidget::eventFilter(Watched, Event);
  switch (Event->type()) {
    case QEvent::MouseButtonPress: {
      auto* M = static_cast<QMouseEvent*>(Event);
      ResetDrag();
      // The press still reaches the list, which selects the thumbnail under it; the drop later
      // acts on that selection. A press on empty space starts no drag.
      if (M->button() == Qt::LeftButton && ListView->itemAt(M->position().toPoint())) {
        FDragState = 1;
        FPtOriginDrag = M->position().toPoint();
      }
      return false;
    }
    case QEvent::MouseButtonDblClick:
      // The second click clears the state so that its release cannot count as a drop; the list
      // still sees the event and reports the double-click.
      ResetDrag();
      return false;
    case QEvent::MouseMove: {
      auto* M = static_cast<QMouseEvent*>(Event);
      const QPoint P = M->position().toPoint();
      // A drag begins when either axis has moved more than 3 pixels: from (10, 10) a move to (13,
      // 13) is still a click, one to (14, 10) is a drag.
      if (FDragState == 1 && (std::abs(P.x() - FPtOriginDrag.x()) > 3 || std::abs(P.y() - FPtOriginDrag.y()) > 3)) {
        FDragState = 2;
        ListView->viewport()->grabMouse();
      }
      if (FDragState == 2) {
        const int Target = FHost->DropTarget(M->globalPosition().toPoint());
        SetCursorShape(Target == 0 ? Qt::ForbiddenCursor : Qt::DragCopyCursor);
        // The list does not see moves during a drag; otherwise it could change the selection that
        // is being dragged.
        return true;
      }
      return false;
    }
    case QEvent::MouseButtonRelease: {
      auto* M = static_cast<QMouseEvent*>(Event);
      if (FDragState != 2) {
        FDragState = 0;
        return false;
      }
      // The grab, the cursor and the state are all given back before DropSelected runs, because
      // that may open a confirmation dialog which needs the mouse.
      ListView->viewport()->releaseMouse();
      const int Target = FHost->DropTarget(M->globalPosition().toPoint());
      SetCursorShape(Qt::ArrowCursor);
      FDragState = 0;
      DropSelected(Target);
      return true;
    }
    default:
      return false;
  }
}

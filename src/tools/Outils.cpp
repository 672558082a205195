/*
 * Builds the tool palette and turns mouse events on the image into tool operations. The widgets
 * are created with object names that later serve as keys, since handlers fetch their fields
 * through Control by name. ToolBtnClick makes a tool current and shows its option page; the
 * Is...Tool predicates then combine the checked button with modifier keys and open dialogs, and
 * ImageMouse asks them in a fixed order to start a fill, a scroll or a stroke. Strokes copy the
 * palette's settings into a parameter record and are carried on by Strokes() until the release.
 * The layer page works both ways, so a flag keeps its refresh from being taken for an edit.
 */
#include "tools/Outils.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QCursor>
#include <QGuiApplication>
#include <QPixmap>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QSlider>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <string_view>
#include <utility>

#include "controls/Chrome.h"
#include "controls/ColorEditor.h"
#include "controls/CompUtils.h"
#include "controls/DesignedText.h"
#include "controls/DrawnGlyphs.h"
#include "controls/FoncUtils.h"
#include "controls/MainServices.h"
#include "controls/MyMsgDlg.h"
#include "controls/Spin2.h"
#include "document/Document.h"
#include "document/MyGraphic.h"
#include "document/TxtData.h"
#include "files/Pattern.h"
#include "document/Undo.h"
#include "pixel/BlendData24.h"
#include "pixel/Fill.h"
#include "pixel/Gradient.h"
#include "pixel/MergeData24.h"
#include "tools/LineBrush24.h"
#include "pixel/RectUtils.h"
#include "pixel/Polygon24.h"
#include "tools/FiltresOutils24.h"
#include "tools/StrokeEngine.h"
#include "tools/ToolHost.h"
#include "view/CurEx.h"
#include "view/MyImageLayeredView.h"
#include "view/SelectionControl.h"

TOutilsForm* OutilsForm = nullptr;

namespace {

// Tool is the button's id and its index in FToolButtons, while Page is the index of its option
// page. The two are independent: the layer tool is 13 with page 12, and the eraser and the plain
// brush share page 4.
struct TToolDef {
  const char* Name;
  const char* Hint;
  int Tool;
  int Page;
};
// The buttons in their order on the bar (3 columns, 6 rows).
constexpr TToolDef ToolDefs[ToolCount] = {
    {"BtnSel", "Outil Sélection", 0, 0},          {"BtnLayer", "Outil Gestionnaire de calques", 13, 12},
    {"BtnScroll", "Outil Déplacement", 11, 7},    {"BtnPipette", "Outil Pipette", 1, 1},
    {"BtnMagic", "Outil Baguette magique", 2, 10}, {"BtnLigne", "Outil Ligne", 3, 2},
    {"BtnRemplir", "Outil Remplissage", 4, 3},    {"BtnAero", "Outil Aérographe", 5, 8},
    {"BtnGomme", "Outil Gomme", 12, 4},           {"BtnPinceau1", "Outil Pinceau", 6, 4},
    {"BtnPinceau2", "Outil Pinceau avancé", 7, 5}, {"BtnTampon", "Outil Tampon de clonage", 10, 9},
    {"BtnGoutte", "Outil Flou", 8, 6},            {"BtnDoigt", "Outil Doigt", 9, 11},
    {"BtnRetouche", "Outil Retouche", 14, 13},    {"BtnDeform", "Outil Déformation", 15, 14},
    {"BtnArt", "Outil Pinceau artistique", 16, 15}, {"BtnNozzle", "Outil Nozzle", 17, 16}};

// The order must match the Page numbers in ToolDefs and the P[] and G[] indexes used in
// BuildPages: number 5 is pgDessin2 in all three.
constexpr const char* PageNames[OptionPageCount] = {"pgSel",   "pgPipette", "pgLigne",  "pgRemplir", "pgDessin",
                                                    "pgDessin2", "pgGoutte", "pgScroll", "pgAero",    "pgTampon",
                                                    "pgMagic", "pgDoigt",   "pgCalque", "pgRetouche", "pgDeform",
                                                    "pgArt",   "PgNoz"};

// Red is in the low byte, so 0x003399 has red 0x99, green 0x33 and blue 0. The 5 by 8 shape is
// relied on by the cell sizes in RedrawStrip and ColorAtPos and by the limits in GridColor.
constexpr TColor GridColors[5][8] = {
    {0x000000, 0x003399, 0x003333, 0x003300, 0x663300, 0x800000, 0x993333, 0x333333},
    {0x000080, 0x0066FF, 0x008080, 0x008000, 0x808000, 0xFF0000, 0x996666, 0x808080},
    {0x0000FF, 0x0099FF, 0x00CC99, 0x669933, 0xCCCC33, 0xFF6633, 0x800080, 0x969696},
    {0xFF00FF, 0x00CCFF, 0x00FFFF, 0x00FF00, 0xFFFF00, 0xFFCC00, 0x663399, 0xC0C0C0},
    {0xCC99FF, 0x99CCFF, 0x99FFFF, 0xCCFFCC, 0xFFFFCC, 0xFFCC99, 0xFF99CC, 0xFFFFFF}};

// The name of a tool as its button's hint gives it, without the key in brackets that ends
// it: the title of the undo steps the tool makes.
QString ToolTitleOf(const QToolButton* Button) {
  // A hint such as "Outil Ligne [L]" gives "Outil Ligne". One that does not end in a bracket is
  // returned whole, and a null button gives an empty title.
  if (!Button) return QString();
  const QString Hint = Button->toolTip();
  const qsizetype Bracket = Hint.lastIndexOf(QStringLiteral(" ["));
  return Bracket >= 0 && Hint.endsWith(u']') ? Hint.left(Bracket) : Hint;
}

// Bitmap rows hold blue, green, red and the image wants red first, so the outer bytes change
// places. The source must have three bytes per pixel.
QPixmap ToPixmap(const TBitmap& B) {
  QImage Img(B.Width(), B.Height(), QImage::Format_RGB888);
  for (int y = 0; y < B.Height(); ++y) {
    const uint8_t* S = B.ScanLine(y);
    uchar* D = Img.scanLine(y);
    for (int x = 0; x < B.Width(); ++x) {
      D[x * 3] = S[x * 3 + 2];
      D[x * 3 + 1] = S[x * 3 + 1];
      D[x * 3 + 2] = S[x * 3];
    }
  }
  return QPixmap::fromImage(Img);
}

// Each channel is padded to two hex digits. Without the padding a red of 5 would give a single
// digit and shift the channels after it.
QString PanelStyle(TColor C) {
  return QStringLiteral("background-color: #%1%2%3; border: 1px solid gray;")
      .arg(GetRValue(C), 2, 16, QLatin1Char('0'))
      .arg(GetGValue(C), 2, 16, QLatin1Char('0'))
      .arg(GetBValue(C), 2, 16, QLatin1Char('0'));
}

// The caption label of a field is named after it ("Lbl" and the field's name).
QLabel* FieldLabel(QWidget* Page, const char* Name, const QString& Caption) {
  // Other code finds these labels by the derived name, such as "LblSERTampon" for the field
  // SERTampon, so renaming a field renames its label's key too.
  auto* L = new QLabel(Caption, Page);
  L->setObjectName(QStringLiteral("Lbl") + QString::fromLatin1(Name));
  return L;
}

QSlider* Track(QWidget* Page, QGridLayout* G, const char* Name, const QString& Caption, int Min, int Max, int Value) {
  auto* L = FieldLabel(Page, Name, Caption);
  auto* S = new QSlider(Qt::Horizontal, Page);
  S->setObjectName(QString::fromLatin1(Name));
  S->setRange(Min, Max);
  S->setValue(Value);
  // rowCount() is one past the last row, so fields stack in the order of the calls. It is read
  // once, because adding the label already makes it grow.
  const int Row = G->rowCount();
  G->addWidget(L, Row, 0);
  G->addWidget(S, Row, 1);
  return S;
}

TSpinEdit2* Spin(QWidget* Page, QGridLayout* G, const char* Name, const QString& Caption, int Min, int Max,
                 int Value) {
  auto* L = FieldLabel(Page, Name, Caption);
  auto* S = new TSpinEdit2(Page);
  S->setObjectName(QString::fromLatin1(Name));
  S->SetMinValue(Min);
  S->SetMaxValue(Max);
  S->SetValue2(Value);
  const int Row = G->rowCount();
  G->addWidget(L, Row, 0);
  G->addWidget(S, Row, 1);
  return S;
}

// The box carries its own caption and takes both columns. It therefore has no "Lbl" label that
// could be looked up.
QCheckBox* Check(QWidget* Page, QGridLayout* G, const char* Name, const QString& Caption, bool On = false) {
  auto* C = new QCheckBox(Caption, Page);
  C->setObjectName(QString::fromLatin1(Name));
  C->setChecked(On);
  G->addWidget(C, G->rowCount(), 0, 1, 2);
  return C;
}

// Follows the Space key through the key events of the whole program.
class TSpaceWatch : public QObject {
 public:
  // Installed on the application, the filter sees keys whichever widget has the focus. It writes
  // through a reference to its owner's flag, so it keeps no state of its own.
  TSpaceWatch(QObject* Parent, bool& Held) : QObject(Parent), FHeld(Held) { qApp->installEventFilter(this); }
  ~TSpaceWatch() override { qApp->removeEventFilter(this); }

 protected:
  // Returns false in all cases, so Space still reaches text fields and buttons as usual.
  bool eventFilter(QObject*, QEvent* Event) override {
    switch (Event->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease: {
        auto* K = static_cast<QKeyEvent*>(Event);
        // A held key repeats as further presses and releases. Those are ignored, as they would
        // make the flag flicker in the middle of a drag.
        if (K->key() == Qt::Key_Space && !K->isAutoRepeat()) FHeld = Event->type() == QEvent::KeyPress;
        break;
      }
      case QEvent::ApplicationDeactivate:
        // If Space is released in another program, no release arrives here, so the flag is dropped
        // as soon as the application loses activation.
        FHeld = false;
        break;
      default:
        break;
    }
    return false;
  }

 private:
  bool& FHeld;
};

QIcon SelBarGlyph(int Index, int Side = 20);

// The open and mirror buttons of the current pattern, shown with a "Motif" box.
QWidget* PatternBar(QWidget* Page, QGridLayout* G, const char* Name, int Number) {
  auto* Bar = new QWidget(Page);
  Bar->setObjectName(QString::fromLatin1(Name));
  auto* H = new QHBoxLayout(Bar);
  H->setContentsMargins(0, 0, 0, 0);
  for (auto [Kind, Caption] : {std::pair{"TBOpenPattern", ""}, std::pair{"TBSymHorzPattern", "↔"},
                               std::pair{"TBSymVertPattern", "↕"}}) {
    auto* B = new QToolButton(Bar);
    // There are two of these bars and their buttons are looked up by name, so the number keeps
    // them apart: TBOpenPattern1 is on the fill page and TBOpenPattern2 on the stamp page.
    B->setObjectName(QString::fromLatin1(Kind) + QString::number(Number));
    B->setText(QString::fromUtf8(Caption));
    if (!*Caption) B->setIcon(SelBarGlyph(8));
    H->addWidget(B);
  }
  H->addStretch();
  G->addWidget(Bar, G->rowCount(), 0, 1, 2);
  // Stays hidden until ShowPatternBars finds the bar's "Motif" box ticked.
  Bar->setVisible(false);
  return Bar;
}

QComboBox* Combo(QWidget* Page, QGridLayout* G, const char* Name, const QStringList& Items, int Index) {
  auto* C = new QComboBox(Page);
  C->setObjectName(QString::fromLatin1(Name));
  C->addItems(Items);
  // An Index of -1 leaves the box without a selection, which suits lists that are filled later.
  C->setCurrentIndex(Index);
  G->addWidget(C, G->rowCount(), 0, 1, 2);
  return C;
}

// The blend modes as the palette's mode menu lists them, grouped; each entry carries
// the mode number stored with the layer (-1: a separator). Modes 7 and 18 are not
// offered. An entry whose text the store gives names it.
constexpr struct {
  int Mode;
  const char* Caption;
  const char* Id = nullptr;
} BlendModeMenu[] = {
    {0, "Normal"},         {1, "Diffusion", "GetTrLblDiffusion"}, {-1, nullptr},    {6, "Produit"},
    {14, "Assombrir"},     {2, "Minimum"},         {24, "Gamma -"},         {-1, nullptr},
    {4, "Superposition"},  {13, "Eclaircir"},      {21, "Addition"},        {3, "Maximum"},
    {23, "Gamma +"},       {-1, nullptr},          {16, "Incrustation"},    {15, "Lumière douce"},
    {17, "Lumière dure"},  {25, "Lumière gamma"},  {-1, nullptr},           {12, "Diviser"},
    {22, "Soustraction"},  {5, "Différence"},      {19, "Extraction de grain"}, {20, "Fusion de grain"},
    {-1, nullptr},         {8, "Teinte", "DerivedHueLabel"}, {9, "Saturation", "DerivedSaturationLabel"},
    {10, "Luminosité", "GetTrFmtBrightness"}, {11, "Couleur", "GetTrLblColor"},
};

// The entries' names of their texts, in the order of the entries (a separator is one).
template <size_t... I>
void NameBlendModeTexts(QComboBox* C, std::index_sequence<I...>) {
  SetItemTextIds(C, {BlendModeMenu[I].Id...});
}

// The mode number goes in as item data because the place in the list differs from it: "Produit" is
// mode 6 but stands at position 3, after two entries and a separator. MajOptionsCalques and
// EdiLayerModeChange go by the data, not the position.
void FillBlendModes(QComboBox* C) {
  for (const auto& Item : BlendModeMenu) {
    if (Item.Mode < 0)
      C->insertSeparator(C->count());
    else
      C->addItem(QString::fromUtf8(Item.Caption), Item.Mode);
  }
  NameBlendModeTexts(C, std::make_index_sequence<std::size(BlendModeMenu)>{});
}

// The palette's captions that the store gives, by the names of their controls (a field's
// caption label is "Lbl" and the field's name): each takes the pack's text by its name
// when the palette shows.
constexpr struct {
  const char* Control;
  const char* Id;
} CaptionTexts[] = {
    {"CBInvertGomme", "GetTrMnuSelInvert"},  {"CBContour", "GetTrLblStroke"},
    {"CBRemplir", "GetTrLblFill"},           {"LblSELineWidth", "GetTrLblWidth"},
    {"LblSELineOpacite", "GetTrLblOpacity"}, {"CBLisserLigne", "GetTrLblSmooth"},
    {"LblSEFillTolerance", "GetTrLblTolerance"}, {"LblSEFillOpacite", "GetTrLblOpacity"},
    {"CBMotifRemplir", "GetTrLblPattern"},   {"LblSERBrush", "GetTrLblRadius"},
    {"CBFade", "GetTrMnuFade"},              {"LblBrushMode", "GetTrLblColor"},
    {"LblSERGoutte", "GetTrLblRadius"},      {"RBScrollMoyen", "GetTrLblMedium"},
    {"LblSERAero", "GetTrLblRadius"},        {"LblSERTampon", "GetTrLblRadius"},
    {"CBTamponMotif", "GetTrLblPattern"},    {"CBTamponDiffuse", "GetTrLblDiffusion"},
    {"LblEdiMagicTolerance", "GetTrLblTolerance"}, {"CBMagicCouleur", "GetTrLblColor"},
    {"LblSERDoigt", "GetTrLblRadius"},       {"Label15", "GetTrLblOpacity"},
    {"LblSERRetouche", "GetTrLblRadius"},    {"RBHoriz", "GetTrLblHorz"},
    {"RBVerti", "GetTrLblVert"},             {"CBLisserGomme", "GetTrLblSmooth"},
    {"LblSERDeform", "GetTrLblRadius"},      {"RBDeform3", "GetTrMnuSelExpand"},
    {"RBDeform4", "GetTrMnuSelContract"},    {"LblSERArt", "GetTrLblRadius"},
};

// The buttons of the selection tool's bar in their order (3 per row): the shapes of the
// next selection drawn, the shape file, the ratios, invert, centre, manual parameters.
constexpr struct {
  // Tag matters for the first eight buttons, whose shape it gives to TBSelClick. The later ones
  // are recognised by Name, which does not follow the position: the button at index 8 is TB7.
  const char* Name;
  int Tag;
} SelBarButtons[SelBarCount] = {{"TB0", 0},  {"TB1", 1},  {"TB2", 2},  {"TB3", 9},  {"TB4", 5},
                                {"TB10", 6}, {"TB5", 10}, {"TB6", 11}, {"TB7", 0},  {"TB8", 10},
                                {"TB11", 0}, {"TB9", 0},  {"TB12", 0}, {"TB13", 0}, {"TB14", 0}};

// The picture of a button of the selection bar, drawn at Side pixels in the button text
// colour of the application's palette, so that a dark theme shows it.
QIcon SelBarGlyph(int Index, int Side) {
  // Index is the position in the bar, not the tag. The folder, number 8, also serves the pattern
  // and brush-set buttons, and the default case draws the last button of the bar.
  QPixmap Pix(Side, Side);
  Pix.fill(Qt::transparent);
  QPainter Pt(&Pix);
  Pt.setRenderHint(QPainter::Antialiasing);
  const QColor Ink = QApplication::palette().color(QPalette::ButtonText);
  Pt.setPen(QPen(Ink, 1.4));
  Pt.setBrush(Qt::NoBrush);
  const QRectF R(3.5, 4.5, Side - 7, Side - 9);
  const double S = Side;
  auto Poly = [&](std::initializer_list<QPointF> Points) { Pt.drawPolygon(QPolygonF(QList<QPointF>(Points))); };
  auto Text = [&](const char* T) {
    QFont F = Pt.font();
    F.setPixelSize(Side * 2 / 5);
    F.setBold(true);
    Pt.setFont(F);
    Pt.drawText(QRectF(0, 0, S, S), Qt::AlignCenter, QString::fromLatin1(T));
  };
  switch (Index) {
    case 0: Pt.drawRect(R); break;
    case 1: Pt.drawEllipse(R); break;
    case 2: Pt.drawRoundedRect(R, 4, 4); break;
    case 3: Poly({{S / 2, 2.5}, {S - 2.5, S / 2}, {S / 2, S - 2.5}, {2.5, S / 2}}); break;
    case 4: Poly({{S / 2, 3.5}, {S - 3, S - 4}, {3, S - 4}}); break;
    case 5: Poly({{3.5, S / 2}, {S - 4, 3}, {S - 4, S - 3}}); break;
    case 6: Poly({{3, 6}, {9, 3}, {S - 3, 7}, {S - 6, S - 3}, {5, S - 6}}); break;
    case 7: {
      QPainterPath Lasso;
      Lasso.moveTo(4, S - 5);
      Lasso.cubicTo(0, 4, S, 0, S - 3, S / 2);
      Lasso.cubicTo(S - 5, S - 3, 7, S - 2, 8, S - 7);
      Pt.drawPath(Lasso);
      break;
    }
    case 8: {
      // A folder.
      Pt.setBrush(QColor(230, 200, 110));
      Poly({{2.5, 5.5}, {8, 5.5}, {10, 7.5}, {S - 2.5, 7.5}, {S - 2.5, S - 3.5}, {2.5, S - 3.5}});
      break;
    }
    case 9: Text("1:1"); break;
    case 10: Text("4:3"); break;
    case 11: Text("3:2"); break;
    case 12:
      Pt.fillRect(QRectF(2, 2, S - 4, S - 4), Ink);
      // The ellipse is filled with the button colour instead of being cut out, so it looks like a
      // hole in the ink square.
      Pt.setBrush(QApplication::palette().color(QPalette::Button));
      Pt.setPen(Qt::NoPen);
      Pt.drawEllipse(QRectF(6, 6, S - 12, S - 12));
      break;
    case 13:
      Pt.setPen(QPen(Ink, 1, Qt::DotLine));
      Pt.drawRect(QRectF(2.5, 2.5, S - 5, S - 5));
      Pt.setPen(QPen(Ink, 1.4));
      Pt.drawLine(QPointF(S / 2, 5), QPointF(S / 2, S - 5));
      Pt.drawLine(QPointF(5, S / 2), QPointF(S - 5, S / 2));
      break;
    default:
      Pt.drawRect(R);
      Pt.drawLine(QPointF(6, 9), QPointF(S - 6, 9));
      Pt.drawLine(QPointF(6, 13), QPointF(S - 8, 13));
      break;
  }
  return QIcon(Pix);
}

// An arrow line for the arrow boxes of the line page: heads at both ends, or at the end;
// in the text colour of the palette.
QIcon ArrowGlyph(bool Both) {
  // The size equals the icon size set on the two arrow boxes in BuildPages, so the drawing is
  // shown unscaled.
  QPixmap Pix(31, 9);
  Pix.fill(Qt::transparent);
  QPainter Pt(&Pix);
  Pt.setRenderHint(QPainter::Antialiasing);
  const QColor Ink = QApplication::palette().color(QPalette::ButtonText);
  Pt.setPen(QPen(Ink, 1.5));
  Pt.setBrush(Ink);
  Pt.drawLine(QPointF(2, 4.5), QPointF(29, 4.5));
  Pt.drawPolygon(QPolygonF({QPointF(30, 4.5), QPointF(24, 1), QPointF(24, 8)}));
  if (Both) Pt.drawPolygon(QPolygonF({QPointF(1, 4.5), QPointF(7, 1), QPointF(7, 8)}));
  return QIcon(Pix);
}

// The value of a preset menu entry: its digits up to the first blank ("66% (2:3)" is 66).
int PresetValue(const QAction* A) {
  QString Caption = A->text();
  const qsizetype Blank = Caption.indexOf(u' ');
  if (Blank >= 0) Caption.truncate(Blank);
  QString Digits;
  // Keeping digits alone also drops a percent sign, so "10%" gives 10. An entry without digits
  // ends as -1, which is below the minimum of the fields using these menus and is therefore
  // hidden.
  for (const QChar C : Caption)
    if (C.isDigit()) Digits += C;
  bool Ok = false;
  const int V = Digits.toInt(&Ok);
  return Ok ? V : -1;
}

}  // namespace

// The order of the building steps matters. Captions and preset menus look up fields by name, so
// they come after BuildPages, and the first SetColor calls come later still because the foreground
// is written to the labels of the eyedropper page as well as to its panel.
TOutilsForm::TOutilsForm(QWidget* Parent) : TMainDialogForm(Parent) {
  setObjectName(QStringLiteral("OutilsForm"));
  setWindowTitle(QStringLiteral("Outils"));
  setWindowFlags(Qt::Tool);
  SaveToIniFile = true;
  AutoSaveIni = false;
  // Matches the cases 0 to 5 of GetIniCustomVar and SetIniCustomVar. Another stored value needs a
  // case in both and a higher count here.
  IniCustomVarCount = 6;
  DialogMode = TMainDialogMode::dmNone;
  auto* Main = new QVBoxLayout(this);
  Main->setContentsMargins(4, 4, 4, 4);

  // Colours: foreground and background panels, swap and reset pictures, hue strip.
  auto* Colours = new QGridLayout;
  PnlCouleur = new QLabel(this);
  PnlCouleur->setObjectName(QStringLiteral("PnlCouleur"));
  PnlFond = new QLabel(this);
  PnlFond->setObjectName(QStringLiteral("PnlFond"));
  for (QLabel* P : {PnlCouleur, PnlFond}) P->setFixedSize(28, 28);
  auto* Swap = new QToolButton(this);
  Swap->setObjectName(QStringLiteral("ImgSwap"));
  Swap->setText(QStringLiteral("⇄"));
  connect(Swap, &QToolButton::clicked, this, [this] { ImgSwapClick(); });
  auto* NB = new QToolButton(this);
  NB->setObjectName(QStringLiteral("ImgNB"));
  NB->setText(QStringLiteral("◩"));
  connect(NB, &QToolButton::clicked, this, [this] { ImgNBClick(); });
  ImgGrad2 = new QLabel(this);
  ImgGrad2->setObjectName(QStringLiteral("ImgGrad2"));
  FGrad2.SetSize(12, 48);
  HueSpectrum(&FGrad2, 1);
  ImgGrad2->setPixmap(ToPixmap(FGrad2));
  Colours->addWidget(PnlCouleur, 0, 0);
  Colours->addWidget(Swap, 0, 1);
  Colours->addWidget(NB, 1, 0);
  Colours->addWidget(PnlFond, 1, 1);
  Colours->addWidget(ImgGrad2, 0, 2, 2, 1);
  Main->addLayout(Colours);
  ImgGrad = new QLabel(this);
  ImgGrad->setObjectName(QStringLiteral("ImgGrad"));
  // A multiple of 8 plus 1 wide, of 5 plus 1 high.
  FGrad.SetSize(8 * 12 + 1, 5 * 4 + 1);
  Main->addWidget(ImgGrad);
  // Plain labels have no click signal, so the mouse events of the strips are caught in
  // eventFilter, as are those of the two colour panels further down.
  for (QLabel* Strip : {ImgGrad, ImgGrad2}) {
    Strip->installEventFilter(this);
    Strip->setCursor(Qt::CrossCursor);
  }
  auto* GradButtons = new QHBoxLayout;
  auto* Prev = new QToolButton(this);
  Prev->setObjectName(QStringLiteral("BtnPrevGrad"));
  Prev->setArrowType(Qt::LeftArrow);
  connect(Prev, &QToolButton::clicked, this, [this] { BtnPrevGradClick(); });
  auto* Next = new QToolButton(this);
  Next->setObjectName(QStringLiteral("BtnNextGrad"));
  Next->setArrowType(Qt::RightArrow);
  connect(Next, &QToolButton::clicked, this, [this] { BtnNextGradClick(); });
  GradButtons->addWidget(Prev);
  GradButtons->addWidget(Next);
  Main->addLayout(GradButtons);

  BuildTools();
  BuildPages();
  for (const auto& C : CaptionTexts) SetTextId(findChild<QWidget*>(QString::fromLatin1(C.Control)), C.Id);
  BuildPresetMenus();
  for (QLabel* Panel : {PnlCouleur, PnlFond}) {
    Panel->installEventFilter(this);
    Panel->setCursor(Qt::PointingHandCursor);
  }
  Main->addWidget(NbkOptions);
  Main->addStretch();

  SetColor(clWhite, true);
  SetColor(clBlack, false);
  SetGradIndex(0);
  // The grid has just been drawn, but the index goes back to -1 so that InitDialog can tell that
  // no stored choice has arrived.
  ColorsIndex = -1;
  FToolButtons[0]->setChecked(true);
  NbkOptions->setCurrentIndex(0);
  LoadNozzles();
}

void TOutilsForm::LoadNozzles() {
  // Without a host there is no folder to read and the list stays empty, which keeps the nozzle
  // button disabled in MajBoutons.
  Nozzles.Clear();
  if (ToolHost()) Nozzles.LoadNozzleFolder(ToolHost()->NozzleDir());
  FillNozzleCombo();
  // Space held turns the painting tools into the move tool.
  new TSpaceWatch(this, FSpaceHeld);
  NozzleImageIndex = 0;
}

TOutilsForm::~TOutilsForm() {
  // The timer's operation calls into this form, so it is stopped before anything else goes.
  StopRepeatTimer();
  // The global pointer is cleared just when it still points here, so destroying one form does not
  // unregister another.
  if (OutilsForm == this) OutilsForm = nullptr;
}

void TOutilsForm::BuildTools() {
  auto* Bar = new QWidget(this);
  Bar->setObjectName(QStringLiteral("TlbBtn"));
  auto* G = new QGridLayout(Bar);
  G->setSpacing(1);
  G->setContentsMargins(0, 0, 0, 0);
  FToolGroup = new QButtonGroup(this);
  FToolGroup->setExclusive(true);
  for (int i = 0; i < ToolCount; ++i) {
    const TToolDef& D = ToolDefs[i];
    auto* B = new QToolButton(Bar);
    B->setObjectName(QString::fromLatin1(D.Name));
    B->setToolTip(QString::fromUtf8(D.Hint));
    // The glyph's name is the button's without "Btn" and in lower case, so BtnPinceau1 asks for
    // "gw-tool-pinceau1".
    B->setIcon(DrawnGlyph(QStringLiteral("gw-tool-") + QString::fromLatin1(D.Name).mid(3).toLower()));
    B->setCheckable(true);
    B->setProperty("Tag", D.Page);
    FToolGroup->addButton(B, D.Tool);
    // Indexed by tool number, not by place on the bar. The rest of the code reads these arrays
    // without a null test, so ToolDefs must give each number from 0 to ToolCount - 1 to one
    // button.
    FToolButtons[static_cast<size_t>(D.Tool)] = B;
    FToolPage[static_cast<size_t>(D.Tool)] = D.Page;
    G->addWidget(B, i / 3, i % 3);
    const int Tool = D.Tool;
    connect(B, &QToolButton::clicked, this, [this, Tool] { ToolBtnClick(Tool); });
  }
  layout()->addWidget(Bar);
  auto* Plus = new QToolButton(this);
  Plus->setObjectName(QStringLiteral("BtnGommePlus"));
  Plus->setText(QStringLiteral("+"));
  Plus->hide();
  // Switches the eraser between its two option pages, 4 for the simple tips and 5 for the brush
  // set. Selecting the eraser again brings the other page up.
  connect(Plus, &QToolButton::clicked, this, [this] {
    GommePageIndex = 1 - GommePageIndex;
    ToolBtnClick(toolGomme);
  });
  layout()->addWidget(Plus);
  auto* Invert = new QCheckBox(QStringLiteral("Inverser"), this);
  Invert->setObjectName(QStringLiteral("CBInvertGomme"));
  Invert->hide();
  layout()->addWidget(Invert);
}

// Creates the empty pages first, then fills them through P[n] and G[n]. Many handlers end in
// MajCureseurExData, which reads fields from several pages, so starting values are set before the
// signals are connected; a signal during construction would look for fields that do not exist yet.
void TOutilsForm::BuildPages() {
  NbkOptions = new QStackedWidget(this);
  NbkOptions->setObjectName(QStringLiteral("NbkOptions"));
  QGridLayout* G[OptionPageCount];
  QWidget* P[OptionPageCount];
  for (int i = 0; i < OptionPageCount; ++i) {
    P[i] = new QWidget(NbkOptions);
    P[i]->setObjectName(QString::fromLatin1(PageNames[i]));
    G[i] = new QGridLayout(P[i]);
    NbkOptions->addWidget(P[i]);
  }
  const QStringList Radii = {};
  // pgSel: the selection bar, then the boxes that stroke or fill the shape drawn.
  {
    auto* Bar = new QWidget(P[0]);
    Bar->setObjectName(QStringLiteral("TlbSel"));
    auto* SG = new QGridLayout(Bar);
    SG->setSpacing(1);
    SG->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < SelBarCount; ++i) {
      auto* B = new QToolButton(Bar);
      B->setObjectName(QString::fromLatin1(SelBarButtons[i].Name));
      B->setProperty("Tag", SelBarButtons[i].Tag);
      B->setIcon(SelBarGlyph(i));
      B->setAutoRaise(true);
      SG->addWidget(B, i / 3, i % 3);
      FSelButtons[static_cast<size_t>(i)] = B;
      connect(B, &QToolButton::clicked, this, [this, i] { TBSelClick(i); });
    }
    G[0]->addWidget(Bar, 0, 0, 1, 2);
  }
  Check(P[0], G[0], "CBContour", QStringLiteral("Contour"));
  Check(P[0], G[0], "CBRemplir", QStringLiteral("Remplir"));
  // pgPipette
  LblR = new QLabel(QStringLiteral("R = 0"), P[1]);
  LblR->setObjectName(QStringLiteral("LblR"));
  LblV = new QLabel(QStringLiteral("V = 0"), P[1]);
  LblV->setObjectName(QStringLiteral("LblV"));
  LblB = new QLabel(QStringLiteral("B = 0"), P[1]);
  LblB->setObjectName(QStringLiteral("LblB"));
  G[1]->addWidget(LblR, 0, 0);
  G[1]->addWidget(LblV, 1, 0);
  G[1]->addWidget(LblB, 2, 0);
  EdiHTML = new QLineEdit(QStringLiteral("#000000"), P[1]);
  EdiHTML->setObjectName(QStringLiteral("EdiHTML"));
  // Room for the # and six hex digits.
  EdiHTML->setMaxLength(7);
  auto* WebLabel = new QLabel(QStringLiteral("Web"), P[1]);
  WebLabel->setObjectName(QStringLiteral("Label6"));
  G[1]->addWidget(WebLabel, 3, 0);
  G[1]->addWidget(EdiHTML, 3, 1);
  // editingFinished comes on Enter or when the field loses the focus, so a half-typed code is not
  // judged at each key.
  connect(EdiHTML, &QLineEdit::editingFinished, this, [this] { ValidateEdiHTML(); });
  // pgLigne
  Spin(P[2], G[2], "SELineWidth", QStringLiteral("Epaisseur"), 1, 200, 2);
  Spin(P[2], G[2], "SELineOpacite", QStringLiteral("Opacité"), 10, 100, 100);
  Check(P[2], G[2], "CBLisserLigne", QStringLiteral("Lisser"), true);
  // The line styles are drawn as samples, the two lines of the line tool first.
  auto* LineStyle = Combo(P[2], G[2], "CBLineStyle", {}, -1);
  FillPenStyleCombo(LineStyle, true);
  // Any change (also the stored value read at show time) offers "Lisser" or not; a style
  // the user picks ticks it again.
  connect(LineStyle, &QComboBox::currentIndexChanged, this, [this] { CBLineStyleChange(false); });
  connect(LineStyle, &QComboBox::activated, this, [this] { CBLineStyleChange(true); });
  {
    // The arrow boxes show their arrows, not words; ticking one unticks the other.
    auto* Both = Check(P[2], G[2], "CBFleche1", QString());
    auto* End = Check(P[2], G[2], "CBFleche2", QString());
    Both->setIcon(ArrowGlyph(true));
    End->setIcon(ArrowGlyph(false));
    for (QCheckBox* C : {Both, End}) C->setIconSize(QSize(31, 9));
    // setChecked does not emit clicked, so the two handlers cannot set each other off. Both boxes
    // may also be off, for a line without heads, which an exclusive button group would not allow.
    connect(Both, &QCheckBox::clicked, this, [Both, End] {
      if (Both->isChecked()) End->setChecked(false);
    });
    connect(End, &QCheckBox::clicked, this, [Both, End] {
      if (End->isChecked()) Both->setChecked(false);
    });
  }
  // pgRemplir
  Spin(P[3], G[3], "SEFillTolerance", QStringLiteral("Tolérance"), 0, 100, 30);
  Spin(P[3], G[3], "SEFillOpacite", QStringLiteral("Opacité"), 10, 100, 100);
  auto* FillMotif = Check(P[3], G[3], "CBMotifRemplir", QStringLiteral("Motif"));
  PatternBar(P[3], G[3], "ToolBarPattern2", 1);
  connect(FillMotif, &QCheckBox::clicked, this, [this, FillMotif] { PatternBoxClick(FillMotif); });
  // pgDessin: the 15 brush buttons, pressure, radius, mode, spacing.
  auto* Tlb = new QWidget(P[4]);
  Tlb->setObjectName(QStringLiteral("TlbDessin"));
  auto* TG = new QGridLayout(Tlb);
  TG->setSpacing(1);
  FBrushGroup = new QButtonGroup(this);
  for (int b = 1; b <= 15; ++b) {
    auto* B = new QToolButton(Tlb);
    B->setObjectName(QStringLiteral("ToolButton%1").arg(b));
    B->setCheckable(true);
    // A button whose tip is generated at the chosen radius shows that tip (the
    // calligraphic nibs, the soft disc and the triangle look like what they paint); the
    // others show their fixed tip.
    TBitmap Pic;
    if (BrushButtonTipType(b) >= 0)
      MakeBrushTip(&Pic, BrushButtonTipType(b), 24);
    else
      BrushPicture(BrushButtonImageIndex(b), &Pic);
    B->setIcon(QIcon(ToPixmap(Pic)));
    FBrushGroup->addButton(B, b);
    TG->addWidget(B, (b - 1) / 3, (b - 1) % 3);
    connect(B, &QToolButton::clicked, this, [this, b] { BtnBrushClick(b); });
  }
  FBrushGroup->button(1)->setChecked(true);
  G[4]->addWidget(Tlb, 0, 0, 1, 2);
  Track(P[4], G[4], "TBDessin", QStringLiteral("Pression"), 1, 10, 10);
  Spin(P[4], G[4], "SERBrush", QStringLiteral("Rayon"), 3, 800, 10);
  auto* Mode = Combo(P[4], G[4], "EdiDessinMode", {"Couleur", "Arc-en-ciel", "Pastel", "Fusain", "3D"}, 0);
  SetItemTextIds(Mode, {"GetTrLblColor", nullptr, nullptr, "GetTrMnuCharcoal"});
  Track(P[4], G[4], "TBBrushStep2", QStringLiteral("Pas"), 0, 10, 1);
  // pgDessin2: the brush set.
  auto* CB = Combo(P[5], G[5], "CBBrush", {}, -1);
  CB->setIconSize(QSize(29, 29));
  // An index of -1 means no selection and leaves the current brush alone. CanDrawBrushLine is
  // dropped here as in the other places where the brush changes.
  connect(CB, &QComboBox::currentIndexChanged, this, [this](int I) {
    if (I >= 0) Brushes.ItemIndex = I;
    Strokes().CanDrawBrushLine = false;
    MajCureseurExData();
  });
  Track(P[5], G[5], "TBDessin2", QStringLiteral("Pression"), 1, 10, 10);
  Check(P[5], G[5], "CBFade", QStringLiteral("Atténuer"));
  {
    // Mirror left to right, top to bottom, and the brush-set menu.
    auto* Bar = new QWidget(P[5]);
    Bar->setObjectName(QStringLiteral("ToolBarBrush"));
    auto* H = new QHBoxLayout(Bar);
    H->setContentsMargins(0, 0, 0, 0);
    for (auto [N, Caption] : {std::pair{"TBSymHorz", "↔"}, std::pair{"TBSymVert", "↕"}, std::pair{"TBBrushOpen", ""}}) {
      auto* B = new QToolButton(Bar);
      B->setObjectName(QString::fromLatin1(N));
      B->setText(QString::fromUtf8(Caption));
      B->setProperty("Tag", 0);
      H->addWidget(B);
    }
    Control<QToolButton>("TBBrushOpen")->setIcon(SelBarGlyph(8));
    H->addStretch();
    G[5]->addWidget(Bar, G[5]->rowCount(), 0, 1, 2);
  }
  connect(Control<QToolButton>("TBSymHorz"), &QToolButton::clicked, this, [this] { TBSymHorzClick(); });
  connect(Control<QToolButton>("TBSymVert"), &QToolButton::clicked, this, [this] { TBSymVertClick(); });
  connect(Control<QToolButton>("TBBrushOpen"), &QToolButton::clicked, this, [this] { TBBrushOpenClick(); });
  PopFileBrush = new QMenu(this);
  PopFileBrush->setObjectName(QStringLiteral("PopFileBrush"));
  QAction* Reset = TextId(PopFileBrush->addAction(QStringLiteral("Réinitialiser")), "GetTrBtnReset");
  Reset->setObjectName(QStringLiteral("PopBrushReset"));
  // These two entries are permanent. TBBrushOpenClick deletes from index 2 on before it lists the
  // brush sets again, so a further fixed entry means changing that number too.
  PopFileBrush->addSeparator()->setObjectName(QStringLiteral("BrushSep"));
  connect(PopFileBrush, &QMenu::triggered, this, [this](QAction* A) { PopBrushResetClick(A); });
  Spin(P[5], G[5], "SEBrushTaille", QStringLiteral("Echelle (%)"), 10, 200, 100);
  Track(P[5], G[5], "TBBrushStep", QStringLiteral("Pas"), 0, 10, 1);
  auto* LblMode = new QLabel(QStringLiteral("Couleur"), P[5]);
  LblMode->setObjectName(QStringLiteral("LblBrushMode"));
  G[5]->addWidget(LblMode, G[5]->rowCount(), 0, 1, 2);
  // Index 4 is "3D", for which the spacing sliders of both brush pages are disabled. The mode box
  // stands on pgDessin, so LblBrushMode repeats its choice on the brush-set page; the handler is
  // connected here because it needs that label and both sliders.
  connect(Mode, &QComboBox::currentIndexChanged, this, [this, LblMode, Mode](int I) {
    const bool Step = I != 4;
    for (const char* N : {"TBBrushStep", "TBBrushStep2", "LblTBBrushStep", "LblTBBrushStep2"})
      Control<QWidget>(N)->setEnabled(Step);
    LblMode->setText(Mode->currentText());
  });
  // pgGoutte, pgScroll, pgAero
  Track(P[6], G[6], "TBGoutte", QStringLiteral("Pression"), 1, 10, 6);
  Spin(P[6], G[6], "SERGoutte", QStringLiteral("Rayon"), 1, 200, 10);
  {
    // The move tool's grid: one choice of three, "Moyen" at first.
    auto* Steps = new QButtonGroup(P[7]);
    for (auto [N, Caption] : {std::pair{"RBScrollFluide", "Précis"}, std::pair{"RBScrollMoyen", "Moyen"},
                              std::pair{"RBScrollSacade", "Saccadé"}}) {
      auto* RB = new QRadioButton(QString::fromUtf8(Caption), P[7]);
      RB->setObjectName(QString::fromLatin1(N));
      // The view compares the characters; comparing two char pointers would compare addresses.
      RB->setChecked(std::string_view(N) == "RBScrollMoyen");
      Steps->addButton(RB);
      G[7]->addWidget(RB, G[7]->rowCount(), 0, 1, 2);
    }
  }
  Track(P[8], G[8], "TBPressionAero", QStringLiteral("Pression"), 1, 10, 6);
  Track(P[8], G[8], "TBDispersionAero", QStringLiteral("Dispersion"), 0, 10, 4);
  Check(P[8], G[8], "CBAeroGrad", QStringLiteral("Arc-en-ciel"));
  Spin(P[8], G[8], "SERAero", QStringLiteral("Rayon"), 1, 400, 20);
  // pgTampon
  Spin(P[9], G[9], "SERTampon", QStringLiteral("Rayon"), 1, 400, 20);
  Track(P[9], G[9], "TBTampon", QStringLiteral("Pression"), 1, 10, 10);
  auto* Fixe = Check(P[9], G[9], "CBTamponFixe", QStringLiteral("Fixe"));
  auto* Motif = Check(P[9], G[9], "CBTamponMotif", QStringLiteral("Motif"));
  Check(P[9], G[9], "CBTamponPrecis", QStringLiteral("Précis"));
  Check(P[9], G[9], "CBTamponDiffuse", QStringLiteral("Diffusion"));
  // The spacing applies to the fixed stamp, and "Fixe" starts unticked, so the slider and its
  // label begin disabled. StampRules and InitDialog keep them in step with the box.
  auto* Step3 = Track(P[9], G[9], "TBBrushStep3", QStringLiteral("Pas"), 0, 10, 1);
  Step3->setEnabled(false);
  Control<QLabel>("LblTBBrushStep3")->setEnabled(false);
  // With both "Fixe" and "Motif" ticked the stamp takes its size from the pattern, as its cursor
  // does, so radius, precision and diffusion are disabled. The cursor is worked out again at the
  // end because either box can change its shape.
  auto StampRules = [this, Fixe, Motif, Step3] {
    const bool Whole = Fixe->isChecked() && Motif->isChecked();
    for (const char* N : {"SERTampon", "LblSERTampon", "CBTamponPrecis", "CBTamponDiffuse"})
      if (QWidget* W = findChild<QWidget*>(QString::fromLatin1(N))) W->setEnabled(!Whole);
    Step3->setEnabled(Fixe->isChecked());
    Control<QLabel>("LblTBBrushStep3")->setEnabled(Fixe->isChecked());
    MajCureseurExData();
  };
  connect(Fixe, &QCheckBox::clicked, this, [StampRules] {
    Strokes().ResetAlignedOffset();
    StampRules();
  });
  PatternBar(P[9], G[9], "ToolBarPattern", 2);
  connect(Motif, &QCheckBox::clicked, this, [this, Motif, StampRules] {
    // The pattern stamp needs a pattern.
    PatternBoxClick(Motif);
    // Runs once the box has settled, since PatternBoxClick unticks it again when no pattern gets
    // chosen.
    StampRules();
  });
  // Both bars act on the one current pattern, so buttons of the same kind share a handler.
  for (int N : {1, 2}) {
    connect(Control<QToolButton>(QStringLiteral("TBOpenPattern%1").arg(N).toLatin1().constData()),
            &QToolButton::clicked, this, [this] { TBOpenPatternClick(); });
    connect(Control<QToolButton>(QStringLiteral("TBSymHorzPattern%1").arg(N).toLatin1().constData()),
            &QToolButton::clicked, this, [this] { TBSymPatternClick(false); });
    connect(Control<QToolButton>(QStringLiteral("TBSymVertPattern%1").arg(N).toLatin1().constData()),
            &QToolButton::clicked, this, [this] { TBSymPatternClick(true); });
  }
  // pgMagic, pgDoigt
  Spin(P[10], G[10], "EdiMagicTolerance", QStringLiteral("Tolérance"), 0, 100, 30);
  Check(P[10], G[10], "CBMagicCouleur", QStringLiteral("Couleur"));
  Track(P[11], G[11], "TBDoigt", QStringLiteral("Pression"), 1, 10, 6);
  Spin(P[11], G[11], "SERDoigt", QStringLiteral("Rayon"), 1, 200, 10);
  // pgCalque
  auto* Name = new QLabel(P[12]);
  Name->setObjectName(QStringLiteral("LblNomCalque"));
  G[12]->addWidget(Name, 0, 0, 1, 2);
  auto* LayerAlpha = Spin(P[12], G[12], "SELayerAlpha", QStringLiteral("Opacité"), 1, 100, 100);
  // Spin has named this label LblSELayerAlpha, but MajOptionsCalques and CaptionTexts look it up
  // as Label15. Row rowCount() - 1 is the one Spin has just filled.
  G[12]->itemAtPosition(G[12]->rowCount() - 1, 0)->widget()->setObjectName(QStringLiteral("Label15"));
  auto* LayerVisible = Check(P[12], G[12], "CBVisible", QStringLiteral("Visible"), true);
  auto* LayerLocked = Check(P[12], G[12], "CBLocked", QStringLiteral("Verrou"));
  auto* ModeLabel = new QLabel(QStringLiteral("Mode de fusion"), P[12]);
  ModeLabel->setObjectName(QStringLiteral("Label20"));
  G[12]->addWidget(ModeLabel, G[12]->rowCount(), 0, 1, 2);
  auto* LayerMode = Combo(P[12], G[12], "EdiLayerMode", {}, -1);
  FillBlendModes(LayerMode);
  connect(LayerAlpha, &TSpinEdit2::OnChange, this, [this] { SELayerAlphaChange(); });
  connect(LayerVisible, &QCheckBox::clicked, this, [this] { CBVisibleClick(); });
  connect(LayerLocked, &QCheckBox::clicked, this, [this] { CBLockedClick(); });
  // Connected after the list is filled, because adding the first entry selects it and would
  // otherwise look like a choice made by the user.
  connect(LayerMode, &QComboBox::currentIndexChanged, this, [this] { EdiLayerModeChange(); });
  // pgRetouche, pgDeform, pgArt, PgNoz
  Track(P[13], G[13], "TBRetouche", QStringLiteral("Pression"), 1, 10, 7);
  Spin(P[13], G[13], "SERRetouche", QStringLiteral("Rayon"), 1, 200, 10);
  Combo(P[13], G[13], "EdiRetouche",
        {"(-) Gamma", "(+) Gamma", "(-) Couleur", "(+) Couleur", "(-) Netteté", "(+) Netteté", "Oeil rouge",
         "Gomme magique"},
        6);
  {
    // The magic eraser's direction, shown only for "Gomme magique".
    auto* Pnl = new QWidget(P[13]);
    Pnl->setObjectName(QStringLiteral("PnlGomme"));
    auto* PG = new QGridLayout(Pnl);
    PG->setContentsMargins(0, 0, 0, 0);
    int Row = 0;
    for (auto [N, Caption] : {std::pair{"RBRadial", "Radial"}, std::pair{"RBHoriz", "Horizontal"},
                              std::pair{"RBVerti", "Vertical"}}) {
      auto* RB = new QRadioButton(QString::fromUtf8(Caption), Pnl);
      RB->setObjectName(QString::fromLatin1(N));
      RB->setChecked(Row == 0);
      PG->addWidget(RB, Row++, 0);
    }
    Check(Pnl, PG, "CBLisserGomme", QStringLiteral("Lisser"), true);
    G[13]->addWidget(Pnl, G[13]->rowCount(), 0, 1, 2);
    auto* Mode = Control<QComboBox>("EdiRetouche");
    // Index 7 is "Gomme magique". The box starts at 6, so the panel begins hidden.
    Pnl->setVisible(Mode->currentIndex() == 7);
    connect(Mode, &QComboBox::currentIndexChanged, Pnl, [Pnl](int I) { Pnl->setVisible(I == 7); });
  }
  Track(P[14], G[14], "TBDeform", QStringLiteral("Pression"), 1, 10, 10);
  Spin(P[14], G[14], "SERDeform", QStringLiteral("Rayon"), 20, 400, 60);
  {
    int i = 1;
    for (const char* Caption : {"Spirale", "Zoom", "Dilater", "Contracter"}) {
      auto* RB = new QRadioButton(QString::fromUtf8(Caption), P[14]);
      RB->setObjectName(QStringLiteral("RBDeform%1").arg(i));
      // "Zoom", the second choice, starts selected, in agreement with the preset mode 1 in
      // CommencerDeform.
      RB->setChecked(i == 2);
      G[14]->addWidget(RB, G[14]->rowCount(), 0, 1, 2);
      ++i;
    }
  }
  Spin(P[15], G[15], "SERArt", QStringLiteral("Rayon"), 3, 400, 20);
  Track(P[15], G[15], "TBArt", QStringLiteral("Pression"), 1, 10, 10);
  SetItemTextIds(Combo(P[15], G[15], "EdiArtMode",
                       {"Pointillisme", "Aérographe", "Etalement", "Peinture", "Couteau", "Aquarelle", "Pastels",
                        "Verre", "Teinte", "Gris", "Sépia", "Bichromie"},
                       0),
                 {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "DerivedHueLabel", nullptr,
                  "GetTrMnuSepia", "GetTrMnuDuotone"});
  Track(P[16], G[16], "TBNozzle", QStringLiteral("Pression"), 1, 10, 10);
  auto* Noz = Combo(P[16], G[16], "CBNozzle", {}, -1);
  Noz->setIconSize(QSize(29, 29));
  // Another nozzle image starts again at its first cell.
  connect(Noz, &QComboBox::currentIndexChanged, this, [this](int I) {
    if (I < 0) return;
    // Compared before ItemIndex is overwritten, so choosing the same image again keeps the place
    // among its cells.
    if (I != Nozzles.ItemIndex) NozzleImageIndex = 0;
    Nozzles.ItemIndex = I;
    MajCureseurExData();
  });
  Spin(P[16], G[16], "SENozTaille", QStringLiteral("Echelle (%)"), 10, 200, 100);
  Track(P[16], G[16], "TBNozStep", QStringLiteral("Pas"), 0, 10, 5);
  for (const char* N : {"SERBrush", "SERTampon", "SERAero", "SERGoutte", "SERDoigt", "SERRetouche", "SERDeform",
                        "SERArt", "SEBrushTaille", "SENozTaille", "SELineWidth"})
    connect(Control<TSpinEdit2>(N), &TSpinEdit2::OnChange, this, [this] { MajCureseurExData(); });
  // The line being dragged in the image is drawn at the chosen width.
  connect(Control<TSpinEdit2>("SELineWidth"), &TSpinEdit2::OnChange, this, [this] { SELineWidthChange(); });
}

void TOutilsForm::SELineWidthChange() {
  SelLineWidth = Control<TSpinEdit2>("SELineWidth")->Value();
  MajCureseurExData();
}

// Positions 0 and 1 are the line tool's own styles, which DrawArrowLine can draw smoothed or not.
// The others go through DrawToolLine, which takes no such setting, so for them the box is ticked
// and disabled. With Tick false a stored choice survives for the first two styles.
void TOutilsForm::CBLineStyleChange(bool Tick) {
  auto* Smooth = Control<QCheckBox>("CBLisserLigne");
  const bool Smoothed = Control<QComboBox>("CBLineStyle")->currentIndex() <= 1;
  if (Tick || !Smoothed) Smooth->setChecked(true);
  Smooth->setEnabled(Smoothed);
  MajCureseurExData();
}

// --- Tools.

bool TOutilsForm::Down(int Tool) const { return FToolButtons[static_cast<size_t>(Tool)]->isChecked(); }

// With no button checked, the selection tool, number 0, counts as current.
int TOutilsForm::CurrentTool() const {
  const int Id = FToolGroup->checkedId();
  return Id < 0 ? 0 : Id;
}

// An unknown number falls back to the selection tool, but a disabled tool is ignored and the
// present one stays.
void TOutilsForm::SetTool(int Flag) {
  if (Flag < 0 || Flag >= ToolCount) Flag = toolSel;
  if (!FToolButtons[static_cast<size_t>(Flag)]->isEnabled()) return;
  ToolBtnClick(Flag);
}

// Also called from code, so it checks the button itself; setChecked does not emit clicked and
// therefore cannot call this again. The page comes from FToolPage, except that the eraser follows
// GommePageIndex.
void TOutilsForm::ToolBtnClick(int Tool) {
  FToolButtons[static_cast<size_t>(Tool)]->setChecked(true);
  Strokes().CanDrawBrushLine = false;
  const bool Eraser = Tool == toolGomme;
  NbkOptions->setCurrentIndex(Eraser ? (GommePageIndex == 1 ? 5 : 4) : FToolPage[static_cast<size_t>(Tool)]);
  Control<QComboBox>("EdiDessinMode")->setVisible(!Eraser);
  Control<QToolButton>("BtnGommePlus")->setVisible(Eraser);
  TMainServices* M = MainServices();
  const TDocument* D = M ? M->Document() : nullptr;
  Control<QCheckBox>("CBInvertGomme")->setVisible(Eraser && D && D->HasAlpha());
  // The eraser has no spacing of its own: its "Pas" fields and their labels go.
  for (const char* N : {"TBBrushStep2", "TBBrushStep", "LblTBBrushStep2", "LblTBBrushStep", "CBFade", "LblBrushMode"})
    Control<QWidget>(N)->setVisible(!Eraser);
  if (Tool == toolLayer) {
    if (M) M->MasquerSelection();
    MajOptionsCalques();
  }
  if (ToolHost()) {
    ToolHost()->DrawLayerBounds(Tool == toolLayer);
    ToolHost()->FocusImage();
    if (M && M->UneImage()) ToolHost()->MajSelEtCurseur();
  }
  if (M && M->UneImage()) M->AfficherInfos();
  // Comes last because the cursor's shape depends on both the button and the page set above.
  MajCureseurExData();
}

// Runs after anything that changes what the current layer allows, such as locking or hiding it.
// The null tests chain from the services to the document and its layer, so without an image the
// conditions come out false and the tools switch off.
void TOutilsForm::MajBoutons() {
  TMainServices* M = MainServices();
  const bool A = M && M->UneImage();
  const TDocument* D = A ? M->Document() : nullptr;
  const TLayerItem* L = D ? D->CurrentLayer() : nullptr;
  const bool T = D && D->TrueColor();
  const bool U = L && !L->Locked && L->Visible;
  const bool B = L && L->LayerType == TLayerType::ltBitmap;
  const TBitmap* Bkg = D ? D->Background() : nullptr;
  const bool BkgTransparent = Bkg && Bkg->Transparent;
  const bool N = A && !BkgTransparent;
  // P is the condition for painting: an open true-colour image whose current layer is a visible,
  // unlocked bitmap, over a background not marked Transparent.
  const bool P = A && T && U && B && N;
  for (int Tool : {toolLigne, toolRemplir, toolPinceau1, toolPinceau2, toolGoutte, toolAero, toolTampon, toolDoigt,
                   toolArt, toolRetouche, toolDeform})
    FToolButtons[static_cast<size_t>(Tool)]->setEnabled(P);
  for (int Tool : {toolPipette, toolScroll, toolLayer}) FToolButtons[static_cast<size_t>(Tool)]->setEnabled(A);
  FToolButtons[toolMagic]->setEnabled(A && U && L && (L->LayerType == TLayerType::ltBitmap || L->LayerType == TLayerType::ltData));
  // The eraser asks for less than P: a background marked Transparent will do in place of true
  // colour.
  FToolButtons[toolGomme]->setEnabled(A && U && B && (T || BkgTransparent));
  FToolButtons[toolNozzle]->setEnabled(P && Nozzles.Count() > 0);
  const int Current = CurrentTool();
  // If the current tool has just become unavailable, the selection tool takes over. That button is
  // not disabled in this method, so the change cannot lead back here.
  if (!FToolButtons[static_cast<size_t>(Current)]->isEnabled()) ToolBtnClick(toolSel);
  for (const char* Name : {"TBDessin", "TBDessin2", "CBFade"}) Control<QWidget>(Name)->setEnabled(A && N);
  Control<QCheckBox>("CBInvertGomme")
      ->setVisible(Down(toolGomme) && Control<QWidget>("TBDessin")->isEnabled() && D && D->HasAlpha());
  if (Down(toolLayer)) MajOptionsCalques();
  auto* Contour = Control<QCheckBox>("CBContour");
  auto* Remplir = Control<QCheckBox>("CBRemplir");
  Contour->setEnabled(P);
  // Unticked as well as disabled, so the choice does not come back by itself once painting is
  // possible again.
  if (!P) Contour->setChecked(false);
  Remplir->setEnabled(P);
  if (!P) Remplir->setChecked(false);
  // The selection bar acts on the active image.
  for (QToolButton* Sb : FSelButtons) Sb->setEnabled(A);
}

// The first eight buttons set the form of the next selection from their tag. The later ones are
// told apart by object name, because their tags repeat.
void TOutilsForm::TBSelClick(int Index) {
  TMainServices* M = MainServices();
  TToolHost* H = ToolHost();
  if (Index < 0 || Index >= SelBarCount || !M || !M->UneImage() || !H) return;
  const QToolButton* B = FSelButtons[static_cast<size_t>(Index)];
  const QString Name = B->objectName();
  const int Tag = B->property("Tag").toInt();
  // The shapes: the next selection drawn takes it; a shown one stays as it is.
  if (Index < 8) {
    // Tags 10 and 11 share form 10 and differ in the second argument: TB5 passes (10, false) and
    // TB6 passes (10, true).
    H->ChangerForme(std::min(Tag, 10), Tag > 10, 2);
    return;
  }
  // With a selection on screen, the ratio, invert and centre buttons run the menu command that
  // changes it. Without one they ask the host for a selection of that ratio, the inverted state or
  // the default selection.
  const bool Shown = M->SelVisible();
  if (Name == QLatin1String("TB7")) {
    H->RunMenuCommand("MenuSelCharger");
  } else if (Name == QLatin1String("TB8") || Name == QLatin1String("TB11") || Name == QLatin1String("TB9")) {
    const bool Square = Name == QLatin1String("TB8"), FourThirds = Name == QLatin1String("TB11");
    if (!Shown)
      H->AfficherSelRatio(Square ? 1.0 : FourThirds ? 4.0 / 3.0 : 1.5);
    else
      H->RunMenuCommand(Square ? "MenuSelAdapter0" : FourThirds ? "MenuSelAdapter3" : "MenuSelAdapter2");
  } else if (Name == QLatin1String("TB12")) {
    if (Shown)
      H->RunMenuCommand("MenuSelInverser");
    else
      H->ToggleSelInvert();
  } else if (Name == QLatin1String("TB13")) {
    if (Shown)
      H->RunMenuCommand("MenuSelCentre1");
    else
      H->ShowDefaultSelection();
  } else {
    H->RunMenuCommand("MenuSelParams");
  }
}

void TOutilsForm::PnlCouleurClick(bool Back) {
  IChrome* C = Chrome();
  if (!C) return;
  // The dialog works on a copy, so the palette keeps its colour unless AfficherPalette returns
  // true.
  TColor Colour = Back ? FBack : FFore;
  if (C->AfficherPalette(Colour)) SetColor(Colour, Back);
}

// Each menu is shared by several fields, so its entries are not trimmed when it is built but each
// time it opens, for the field that opens it.
void TOutilsForm::BuildPresetMenus() {
  auto Make = [this](const char* Name, const QStringList& Items, int Default,
                     std::initializer_list<const char*> Fields) {
    auto* Menu = new QMenu(this);
    Menu->setObjectName(QString::fromLatin1(Name));
    for (int i = 0; i < Items.size(); ++i) {
      QAction* A = Menu->addAction(Items[i]);
      if (i == Default) Menu->setDefaultAction(A);
    }
    // The field that opens the menu is its "PopupControl": only values it can hold show.
    connect(Menu, &QMenu::aboutToShow, this, [Menu] {
      auto* Field = qobject_cast<TSpinEdit2*>(Menu->property("PopupControl").value<QObject*>());
      for (QAction* A : Menu->actions()) {
        const int V = PresetValue(A);
        // PopRadius runs from 3 to 800, but SERDoigt shows it up to 200 and SERDeform from 20 on.
        // If the opening field is unknown, the whole menu shows.
        A->setVisible(!Field || (V >= Field->MinValue() && V <= Field->MaxValue()));
      }
    });
    for (const char* F : Fields) {
      auto* S = Control<TSpinEdit2>(F);
      S->SetDropDownMenu(Menu);
      S->SetShowDropButton(true);
      // A value taken from the menu gives the keyboard back to the image.
      connect(S, &TSpinEdit2::OnSelectItem, this, [this] { ResetFocus(); });
    }
    return Menu;
  };
  PopRadius = Make("PopRadius",
                   {"3", "5", "7", "10", "15", "20", "30", "50", "70", "100", "150", "200", "300", "400", "600", "800"}, -1,
                   {"SELineWidth", "SERBrush", "SERGoutte", "SERAero", "SERTampon", "SERDoigt", "SERRetouche", "SERDeform",
                    "SERArt"});
  PopAlpha = Make("PopAlpha", {"10%", "20%", "30%", "40%", "50%", "60%", "70%", "80%", "90%", "100%"}, 9,
                  {"SELineOpacite", "SEFillOpacite"});
  // Entry 4 is "30", the value both tolerance fields start with.
  PopTolerance = Make("PopTolerance", {"0", "3", "7", "12", "30", "50", "100"}, 4,
                      {"SEFillTolerance", "EdiMagicTolerance"});
  PopTaille = Make("PopTaille",
                   {"25%  (1:4)", "33%  (1:3)", "50%  (1:2)", "66% (2:3)", "75% (3:4)", "100%  (1:1)", "150%  (3:2)",
                    "200%  (2:1)"},
                   5, {"SEBrushTaille", "SENozTaille"});
}

// Null means that the focus is outside the palette or on a widget where nothing is being edited.
// With All, a focused slider and a combo box whose list is open count too, since they also make
// use of keys.
QWidget* TOutilsForm::FindEditingControl(bool All) const {
  if (!isVisible()) return nullptr;
  QWidget* F = QApplication::focusWidget();
  if (!F || !isAncestorOf(F)) return nullptr;
  // The spin edits are line edits.
  if (qobject_cast<QLineEdit*>(F)) return F;
  if (All) {
    if (qobject_cast<QSlider*>(F)) return F;
    if (auto* C = qobject_cast<QComboBox*>(F); C && C->view() && C->view()->isVisible()) return F;
  }
  return nullptr;
}

bool TOutilsForm::ValidateEditControls() {
  TMainServices* M = MainServices();
  if (!isVisible() || !M || !M->CheckActionKey()) return false;
  // Read before the commits and the focus change, because afterwards there is no edited field left
  // to find. The result tells the caller whether an edit was under way.
  const bool Had = FindEditingControl(false) != nullptr;
  // Commits all the spin fields and not just the focused one, so typed values take effect wherever
  // they stand.
  for (TSpinEdit2* S : findChildren<TSpinEdit2*>()) S->CommitValue(false);
  ValidateEdiHTML();
  ResetFocus();
  return Had;
}

void TOutilsForm::ResetFocus() {
  // Docked, the main window takes the focus; floating and active, the colour panel;
  // floating and inactive, the main window (the floating dock's owner).
  QWidget* Top = window();
  const bool Floating = !qobject_cast<QMainWindow*>(Top);
  if (Floating && Top->isActiveWindow() && PnlCouleur) {
    PnlCouleur->setFocus(Qt::OtherFocusReason);
    return;
  }
  QWidget* Main = Floating ? (Top->parentWidget() ? Top->parentWidget()->window() : nullptr) : Top;
  if (Main) Main->setFocus(Qt::OtherFocusReason);
  // If the focus still sits in the palette after that, it is taken away so that keys no longer go
  // to the field.
  if (QWidget* F = QApplication::focusWidget(); F && isAncestorOf(F)) F->clearFocus();
}

bool TOutilsForm::IsDrawing() const { return Strokes().Drawing() || Strokes().CursorOnly(); }

bool TOutilsForm::IsDialogueForm() const { return ToolHost() && ToolHost()->DialogueFormOpen(); }
// An open dialog counts as the selection tool whichever button is down, unless it is waiting for a
// colour to be picked. The predicates of the painting tools are false meanwhile.
bool TOutilsForm::IsSelectTool() const {
  return Down(toolSel) || (IsDialogueForm() && !(ToolHost() && ToolHost()->PipetteAwaited()));
}
bool TOutilsForm::IsMagicTool() const { return Down(toolMagic) && !IsDialogueForm(); }
bool TOutilsForm::IsAllSelectTool() const { return IsSelectTool() || IsMagicTool(); }
// Ctrl turns the brush, line, fill and airbrush tools into the eyedropper while no stroke is
// running. The clone stamp is left out because Ctrl has another meaning there, given by
// IsTamponToolInit.
bool TOutilsForm::IsPipetteTool() const {
  if (Down(toolPipette) || (ToolHost() && ToolHost()->PipetteAwaited())) return true;
  return !IsDrawing() && (Modifiers & Qt::ControlModifier) &&
         (IsBrushTool() || IsLineTool() || IsFillTool() || IsAeroTool());
}
bool TOutilsForm::IsScrollTool() const {
  if (IsDialogueForm()) return false;
  if (Down(toolScroll)) return true;
  // Space held before a press (not during a stroke) moves the view with the painting and
  // fill tools.
  return FSpaceHeld && !IsDrawing() && (IsDrawWithCursorTool() || IsFillTool());
}
bool TOutilsForm::IsLineTool() const { return Down(toolLigne) && !IsDialogueForm(); }
bool TOutilsForm::IsFillTool() const { return Down(toolRemplir) && !IsDialogueForm(); }
bool TOutilsForm::IsGoutteTool() const { return Down(toolGoutte) && !IsDialogueForm(); }
bool TOutilsForm::IsAeroTool() const { return Down(toolAero) && !IsDialogueForm(); }
bool TOutilsForm::IsDoigtTool() const { return Down(toolDoigt) && !IsDialogueForm(); }
bool TOutilsForm::IsRetoucheTool() const { return Down(toolRetouche) && !IsDialogueForm(); }
bool TOutilsForm::IsLayerTool() const { return Down(toolLayer) && !IsDialogueForm(); }
bool TOutilsForm::IsDeformTool() const { return Down(toolDeform) && !IsDialogueForm(); }
bool TOutilsForm::IsArtTool() const { return Down(toolArt) && !IsDialogueForm(); }
bool TOutilsForm::IsNozzleTool() const { return Down(toolNozzle) && !IsDialogueForm(); }
bool TOutilsForm::IsBrushTool() const {
  return (Down(toolPinceau1) || Down(toolPinceau2) || Down(toolGomme)) && !IsDialogueForm();
}
// The stamp button stands for three tools: cloning, the pattern stamp when "Motif" is ticked, and
// the choice of the source point when Ctrl is held without "Motif". With both Ctrl and "Motif"
// none of the three applies.
bool TOutilsForm::IsTamponTool() const {
  return Down(toolTampon) && !IsDialogueForm() && !Control<QCheckBox>("CBTamponMotif")->isChecked() &&
         !(Modifiers & Qt::ControlModifier);
}
bool TOutilsForm::IsTamponTool2() const {
  return Down(toolTampon) && !IsDialogueForm() && Control<QCheckBox>("CBTamponMotif")->isChecked() &&
         !(Modifiers & Qt::ControlModifier);
}
bool TOutilsForm::IsTamponToolInit() const {
  return Down(toolTampon) && !Control<QCheckBox>("CBTamponMotif")->isChecked() &&
         (Modifiers & Qt::ControlModifier) && !IsDialogueForm();
}
// MajCureseurExData gives a cursor shape to each tool listed here, so a tool added to one belongs
// in the other. IsScrollTool also uses the list for the Space key.
bool TOutilsForm::IsDrawWithCursorTool() const {
  return IsBrushTool() || IsGoutteTool() || IsAeroTool() || IsTamponTool() || IsTamponTool2() || IsRetoucheTool() ||
         IsDeformTool() || IsArtTool() || IsNozzleTool() || IsDoigtTool() || IsLineTool();
}
// A ticked box that is disabled does not count. The dialog is excluded explicitly, since
// IsSelectTool is also true while one is open.
bool TOutilsForm::IsFillContourTool() const {
  auto On = [this](const char* N) {
    const auto* C = Control<QCheckBox>(N);
    return C->isChecked() && C->isEnabled();
  };
  return IsSelectTool() && !IsDialogueForm() && (On("CBContour") || On("CBRemplir"));
}

// Stage 0 is a press, 1 a move and 2 a release. The event is offered in turn to the eyedropper, a
// paused selection band, the start of a tool, a running scroll, a running retouching stroke and at
// last the brush and stamp strokes. The first taker ends the call, so the order decides when
// several could apply.
void TOutilsForm::ImageMouse(TMyImageLayeredView* View, int Stage, Qt::MouseButton Button,
                             Qt::KeyboardModifiers Shift, TPoint Client) {
  if (IsDialogueForm() || !View) return;
  // Stored before the tests below, because the predicates read the keys from this member.
  Modifiers = Shift;
  const bool Right = Button == Qt::RightButton;
  if (Stage == 0 && Button != Qt::LeftButton && !Right) return;
  // Moves count only while a button pressed on the image is held.
  if (Stage == 0) FButtonDown = Right ? 2 : 1;
  if (Stage == 1 && FButtonDown == 0) return;
  if (Stage == 2) FButtonDown = 0;
  if (Stage == 0 || Stage == 1) {
    // Comes before the tools because Ctrl leaves IsBrushTool and its like true. It returns even
    // when the point misses the layer, so such a press does not start painting instead.
    if (IsPipetteTool() && (Stage == 0 || !IsDrawing())) {
      if (View->Image() && View->Image()->CurrentLayer() && View->Image()->CurrentLayer()->Bitmap()) {
        const TPoint P = View->ClientToLayer(Client);
        const TBitmap* B = View->Image()->CurrentLayer()->Bitmap();
        // A drag can leave the layer, so the position is checked before the pixel's address is
        // formed. Pixels are stored blue first, hence the reversed indexes.
        if (P.X >= 0 && P.Y >= 0 && P.X < B->Width() && P.Y < B->Height()) {
          const uint8_t* Px = B->ScanLine(P.Y) + P.X * 3;
          // A move need not report the right button, so the button remembered at the press keeps a
          // right-button drag on the background colour.
          SetColor(RGB(Px[2], Px[1], Px[0]), Right || FButtonDown == 2);
        }
      }
      return;
    }
  }
  // A rubber band paused with Space: the drag moves the view and the band waits.
  if (Stage < 2 && !FScrolling && FSpaceHeld && IsSelectTool() && View->SelectingState() == 4) {
    DebutScroll(View, Client.X, Client.Y);
    return;
  }
  if (Stage == 0) {
    // Asked first because Space held turns the tools below into the move tool while their own
    // predicates stay true.
    if (IsScrollTool())
      DebutScroll(View, Client.X, Client.Y);
    else if (IsBrushTool())
      CommencerDessin(View, Client.X, Client.Y, Right);
    else if (IsTamponToolInit())
      InitTampon(View, Client.X, Client.Y);
    else if (IsTamponTool())
      CommencerTampon(View, Client.X, Client.Y, Right);
    else if (IsTamponTool2())
      CommencerTampon2(View, Client.X, Client.Y);
    else if (IsFillTool())
      RemplirZone(View, Client.X, Client.Y, Right);
    else if (IsMagicTool())
      BaguetteMagic(View, Client.X, Client.Y, !Right);
    else if (IsNozzleTool())
      CommencerNozzle(View, Client.X, Client.Y);
    else if (IsScrollTool())
      DebutScroll(View, Client.X, Client.Y);
    else if (IsGoutteTool())
      CommencerGoutte(View, Client.X, Client.Y);
    else if (IsDoigtTool())
      CommencerDoigt(View, Client.X, Client.Y);
    else if (IsAeroTool())
      CommencerAero(View, Client.X, Client.Y, Right);
    else if (IsRetoucheTool())
      CommencerRetouche(View, Client.X, Client.Y);
    else if (IsDeformTool())
      CommencerDeform(View, Client.X, Client.Y, Right);
    else if (IsArtTool())
      CommencerArt(View, Client.X, Client.Y);
    return;
  }
  // A scroll under way keeps the moves and the release for itself, even if Space has been let go
  // in the meantime.
  if (FScrolling) {
    if (Stage == 1)
      ScrollVers(Client.X, Client.Y);
    else
      FinScroll(Client.X, Client.Y);
    return;
  }
  if (Strokes().RetouchStroke()) {
    // The retouching stroke in progress goes on with its own tool.
    if (Stage == 1)
      Strokes().AppliquerRetouche(Client, Modifiers);
    else {
      // Airbrush and deformation strokes also run on the repeat timer. It stops first, so no tick
      // comes after the stroke has ended.
      StopRepeatTimer();
      Strokes().FinRetouche();
    }
    return;
  }
  if (!IsDrawing()) return;
  if (Stage == 1) {
    if (IsBrushTool())
      DessinerVers(Client.X, Client.Y, false);
    else if (IsTamponTool())
      DessinerTamponVers(Client.X, Client.Y);
    else if (IsTamponTool2())
      DessinerTampon2Vers(Client.X, Client.Y);
  } else {
    if (IsBrushTool())
      FinDessin(Client.X, Client.Y);
    else if (IsTamponTool() || Strokes().CursorOnly())
      FinTampon(Client.X, Client.Y);
    else if (IsTamponTool2())
      FinTampon2(Client.X, Client.Y);
    else
      Strokes().Abort();
  }
}

void TOutilsForm::CommencerDessin(TMyImageLayeredView* View, int X, int Y, bool RightButton) {
  TBrushStrokeParams P;
  const bool Eraser = Down(toolGomme);
  // Page 5 is the brush set, and the eraser can be on it too. So the page, not the tool, decides
  // which pressure and spacing sliders are read.
  const bool SetPage = NbkOptions->currentIndex() == 5;
  P.Tool = Eraser ? TStrokeTool::stEraser : (Down(toolPinceau2) ? TStrokeTool::stAdvancedBrush : TStrokeTool::stBrush);
  P.SetPage = SetPage;
  P.BrushButton = DownBrushButton();
  P.Radius = Control<TSpinEdit2>("SERBrush")->Value();
  P.PressurePos = Control<QSlider>(SetPage ? "TBDessin2" : "TBDessin")->value();
  P.StepPos = Control<QSlider>(SetPage ? "TBBrushStep" : "TBBrushStep2")->value();
  // The mode box is hidden for the eraser but keeps its choice, which must not leak into the
  // stroke, so 0 is passed instead.
  P.DrawMode = Eraser ? 0 : Control<QComboBox>("EdiDessinMode")->currentIndex();
  P.Fade = Control<QCheckBox>("CBFade")->isChecked();
  P.Scale = Control<TSpinEdit2>("SEBrushTaille")->Value();
  const auto* Inv = Control<QCheckBox>("CBInvertGomme");
  // isVisibleTo asks whether the box would show along with the palette. It counts even while the
  // palette itself is hidden, but not after ToolBtnClick or MajBoutons has hidden the box.
  P.InvertEraser = Inv->isVisibleTo(this) && Inv->isChecked();
  P.Fore = FFore;
  P.Back = FBack;
  P.RightButton = RightButton;
  const int Tool = Eraser ? toolGomme : (Down(toolPinceau1) ? toolPinceau1 : toolPinceau2);
  P.Title = ToolTitleOf(FToolButtons[static_cast<size_t>(Tool)]);
  P.Brushes = &Brushes;
  Strokes().CommencerDessin(View, TPoint{X, Y}, Modifiers, P);
}
void TOutilsForm::DessinerVers(int X, int Y, bool IgnoreDirection) {
  Strokes().DessinerVers(TPoint{X, Y}, IgnoreDirection, Modifiers);
}
void TOutilsForm::FinDessin(int, int) { Strokes().FinDessin(); }

// --- Fill.

namespace {
void NoPixelWarning() {
  ShowMsgDlg(QStringLiteral("Aucun pixel à traiter !"), mtWarning, mbOK, QString());
}
}  // namespace

// Fills by one of two routes. A plain colour without alpha is written by the flood itself. With a
// pattern, or when painting on alpha, the flood marks the area in Region, and the colour or
// pattern is then laid through that region on the bitmap and, on alpha, on the mask too.
void TOutilsForm::RemplirZone(TMyImageLayeredView* View, int X, int Y, bool RightButton) {
  TMainServices* M = MainServices();
  TDocument* D = M ? M->Document() : nullptr;
  if (!D || !View || !D->CurrentLayer() || !D->Bitmap()) return;
  TLayerItem* Layer = D->CurrentLayer();
  if (Layer->Locked || !Layer->Visible) return;
  const TPoint Client{X, Y};
  if (!View->PtInImage(Client)) return;
  const bool Alpha = M->DessinerSurAlpha();
  TBitmap* B = D->Bitmap();
  auto InLayer = [B](TPoint Q) { return Q.X >= 0 && Q.Y >= 0 && Q.X < B->Width() && Q.Y < B->Height(); };
  TPoint L = View->ClientToLayer(Client);
  // Outside the layer there is neither a pixel nor a mask value to start from, on alpha
  // as well.
  if (!InLayer(L)) {
    NoPixelWarning();
    return;
  }
  // With a selection shown, a click outside the work rectangle is dropped without a warning.
  if (M->SelVisible() && !PtInRect(D->WorkRect(), L)) return;
  if (!Alpha && Layer->IsTransparent(L)) {
    NoPixelWarning();
    return;
  }
  // From here on there is no early return. A failure just leaves Result at -1, so FinAction is
  // reached in each case.
  M->DebutAction();
  M->PreparerUndo(TModifInfo::miDrawBM, ToolTitleOf(FToolButtons[toolRemplir]));
  // The undo step may have grown the layer.
  B = D->Bitmap();
  // The click is converted again along with the bitmap pointer, as the position found earlier
  // belonged to the layer before the undo step.
  L = View->ClientToLayer(Client);
  int Result = -1;
  if (B && InLayer(L)) {
    const TColor Colour = RightButton ? FBack : FFore;
    const int Tolerance = Control<TSpinEdit2>("SEFillTolerance")->Value();
    const int Opacity = Control<TSpinEdit2>("SEFillOpacite")->Value();
    const TRect Rect = D->WorkRect();
    const bool Motif = Control<QCheckBox>("CBMotifRemplir")->isChecked() && CurrentPattern && !CurrentPattern->BmpEmpty();
    TBitmap* Mask = D->Mask();
    const TBitmap* LayerMask = Mask && !Mask->Empty() ? Mask : nullptr;
    if (Alpha || Motif) {
      TBitmap Region(B->Width(), B->Height(), TPixelFormat::pf24bit);
      // White marks the pixels outside the region, so the fill starts with none included and the
      // flood adds what it reaches.
      for (int y = 0; y < Region.Height(); ++y) std::fill_n(Region.ScanLine(y), Region.Width() * 3, uint8_t(255));
      // Where the layer is mostly transparent its colours are hardly visible, so the flood follows
      // the shape of the mask instead. With 255 as fully transparent, 128 is the midpoint.
      if (Alpha && LayerMask && LayerMask->ScanLine(L.Y)[L.X * 3] >= 128)
        // Mostly transparent there: the region is the mask's own.
        Result = FloodFill24(Mask, nullptr, L.X, L.Y, clNone, Tolerance, 100, Rect, &Region);
      else
        Result = FloodFill24(B, LayerMask, L.X, L.Y, clNone, Tolerance, 100, Rect, &Region);
      if (Result != -1) {
        // Off alpha no mask is passed on, so the fill leaves the layer's transparency as it was.
        TBitmap* DestMask = Alpha ? Mask : nullptr;
        if (Motif)
          MergePatternTiled24(CurrentPattern->Bmp(), CurrentPattern->MaskEmpty() ? nullptr : CurrentPattern->Mask(), B,
                              DestMask, 0, 0, Rect, Opacity, &Region);
        else
          MergeColorMask24(&Region, Colour, TRect(0, 0, B->Width(), B->Height()), B, DestMask, 0, 0, Rect, Opacity,
                           nullptr);
      }
    } else {
      // Here the flood applies the opacity itself. On the other route it is given 100 and the
      // merge applies the opacity, so it counts once either way.
      Result = FloodFill24(B, LayerMask, L.X, L.Y, Colour, Tolerance, Opacity, Rect, nullptr);
    }
    if (Result != -1) {
      if (auto* Step = dynamic_cast<TUndoBmpItem*>(D->UndoList().CurrentUndo()))
        Step->ResetData(D->BmpUndo(), Alpha ? D->MaskUndo() : nullptr, Rect);
      M->AppliquerMasqueSel(1);
      M->RefreshBitmap();
      M->LayerChanged();
    }
  }
  M->FinAction();
  // The message comes after FinAction, so the action is already closed while the user reads it. A
  // result of 1 has gone through the drawing branch above, and the filled part stays.
  if (Result == 1)
    ShowMsgDlg(QStringLiteral("Le remplissage est partiel car la surface est trop vaste.\n"
                              "Recommencez l'opération pour les zones non remplies."),
               mtWarning, mbOK, QString());
}

// --- Line.

void TOutilsForm::TracerLigne(TMyImageLayeredView* View, const TRect& R) {
  TMainServices* M = MainServices();
  TDocument* Doc = M ? M->Document() : nullptr;
  if (!Doc || !View || !Doc->CurrentLayer() || !Doc->Bitmap()) return;
  const TLayerItem* Layer = Doc->CurrentLayer();
  if (Layer->Locked || !Layer->Visible) return;
  M->PreparerUndo(TModifInfo::miDrawBM, ToolTitleOf(FToolButtons[toolLigne]));
  // Fetched after PreparerUndo, since opening the undo step can change the layer's size. The end
  // points below are converted after it for the same reason.
  TBitmap* B = Doc->Bitmap();
  if (!B) return;
  const bool Alpha = M->DessinerSurAlpha();
  TBitmap* Mask = Alpha ? Doc->Mask() : nullptr;
  // R carries the line's start in Left and Top and its end in Right and Bottom, so it may be
  // turned round and must not be put in order; the arrow head depends on which end is which.
  const TPoint A = View->ClientToLayer(TPoint{R.Left, R.Top});
  const TPoint Z = View->ClientToLayer(TPoint{R.Right, R.Bottom});
  const int W = Control<TSpinEdit2>("SELineWidth")->Value();
  const int Opacity = Control<TSpinEdit2>("SELineOpacite")->Value();
  const int Style = Control<QComboBox>("CBLineStyle")->currentIndex();
  const bool Both = Control<QCheckBox>("CBFleche1")->isChecked();
  const bool End = Control<QCheckBox>("CBFleche2")->isChecked();
  const TRect Sel = Doc->WorkRect();
  int H;
  // Positions 0 and 1 of the list are the line tool's own styles. From 2 on, the pen style is the
  // position less 2: position 4 gives 2, the dotted line.
  if (Style <= 1) {
    const TColor Outline = FFore;
    // Style 1 is filled with the background colour inside a foreground outline. That takes a width
    // above 2, as a thinner line has no inside to show.
    const TColor Fill = Style == 1 && W > 2 ? FBack : FFore;
    const bool Smooth = Control<QCheckBox>("CBLisserLigne")->isChecked();
    DrawArrowLine(B, A.X, A.Y, Z.X, Z.Y, Outline, Fill, W, W / 2 + 3, 2 * W + 7, Both, Both || End, Smooth, Sel);
    // Black is opaque in the mask, so drawing the same line there in black makes the layer opaque
    // along it.
    if (Mask) DrawArrowLine(Mask, A.X, A.Y, Z.X, Z.Y, clBlack, clBlack, W, W / 2 + 3, 2 * W + 7, Both, Both || End, Smooth, Sel);
    H = W / 2 + 3;
  } else {
    const int Pen = Style - 2;
    DrawToolLine(B, A.X, A.Y, Z.X, Z.Y, FFore, W, Both, Both || End, Pen, Sel);
    // The shaded style becomes solid in the mask, because the lighter tones of the shading would
    // leave the line partly transparent.
    if (Mask) DrawToolLine(Mask, A.X, A.Y, Z.X, Z.Y, clBlack, W, Both, Both || End, Pen == 5 ? 0 : Pen, Sel);
    H = 3 * W;
  }
  auto Grown = [](TRect Q, int DX, int DY) { return TRect(Q.Left - DX, Q.Top - DY, Q.Right + DX, Q.Bottom + DY); };
  // Half the width plus 2 covers the line and its soft edge, and H adds the reach of the heads.
  // For W = 4 the margin is 4, plus 5 for the first two styles or 12 for the pen styles. The
  // corners are sorted here because the line may run in any direction.
  TRect Changed = Grown(TRect(std::min(A.X, Z.X), std::min(A.Y, Z.Y), std::max(A.X, Z.X), std::max(A.Y, Z.Y)),
                        W / 2 + 2, W / 2 + 2);
  if (Both || End) Changed = Grown(Changed, H, H);
  TRect D;
  // Drawing was limited to the work rectangle, so the changed area is too. Without any overlap an
  // empty rectangle is passed on.
  if (!IntersectRect(D, Changed, Sel)) D = TRect();
  if (auto* Step = dynamic_cast<TUndoBmpItem*>(Doc->UndoList().CurrentUndo())) {
    Step->ResetData(Doc->BmpUndo(), Alpha ? Doc->MaskUndo() : nullptr, D);
    M->AppliquerMasqueSel(2);
    // Fading the new pixels back toward the stored ones leaves the line at Opacity.
    if (Opacity < 100) Step->AlphaBlend(100 - Opacity);
  }
  M->RefreshBitmap();
  M->LayerChanged();
}

// --- Move tool.

void TOutilsForm::DebutScroll(TMyImageLayeredView* View, int X, int Y) {
  if (!View) return;
  FScrolling = true;
  FScrollView = View;
  // The grid sets how coarsely the drag moves the view: 16 for "Saccadé", 3 for "Précis" and 8 for
  // "Moyen", which also applies when neither of the others is checked.
  FScrollGrid = Control<QRadioButton>("RBScrollSacade")->isChecked()  ? 16
                : Control<QRadioButton>("RBScrollFluide")->isChecked() ? 3
                                                                        : 8;
  // Integer division drops the position onto the grid: with 8, an X of 37 becomes 32. ScrollVers
  // does the same, so both are comparable.
  FScrollLast = TPoint{X / FScrollGrid * FScrollGrid, Y / FScrollGrid * FScrollGrid};
  TMainServices* M = MainServices();
  // Remembered for FinScroll, which must release just what was locked here, even if the selection
  // has been shown or hidden since.
  FScrollLocked = M && M->SelVisible() && ToolHost();
  if (FScrollLocked) ToolHost()->LockSelectionAnimation(true);
}

void TOutilsForm::ScrollVers(int X, int Y) {
  if (!FScrolling || !FScrollView) return;
  const TPoint P{X / FScrollGrid * FScrollGrid, Y / FScrollGrid * FScrollGrid};
  // The move must exceed one grid cell. With a grid of 8 and a last X of 32, a pointer at 40
  // waits, while at 48 the view scrolls by 32 - 48 = -16.
  if (std::abs(P.X - FScrollLast.X) <= FScrollGrid && std::abs(P.Y - FScrollLast.Y) <= FScrollGrid) return;
  FScrollView->ScrollBy(FScrollLast.X - P.X, FScrollLast.Y - P.Y);
  FScrollLast = P;
}

void TOutilsForm::FinScroll(int, int) {
  if (!FScrolling) return;
  if (FScrollLocked && ToolHost()) ToolHost()->LockSelectionAnimation(false);
  FScrollLocked = false;
  FScrolling = false;
}

// --- Retouching tools.

TRetouchParams TOutilsForm::RetouchParams(int Tool, const char* Radius, const char* Pressure,
                                          bool RightButton) const {
  // Fills in what the retouching tools have in common, with the radius and pressure fields chosen
  // by name. The caller must still set P.Tool and whatever its own tool needs.
  TRetouchParams P;
  P.Radius = Control<TSpinEdit2>(Radius)->Value();
  P.PressurePos = Control<QSlider>(Pressure)->value();
  P.Fore = FFore;
  P.Back = FBack;
  P.RightButton = RightButton;
  P.Title = ToolTitleOf(FToolButtons[static_cast<size_t>(Tool)]);
  return P;
}

void TOutilsForm::BeginRetouch(TMyImageLayeredView* View, int X, int Y, const TRetouchParams& P) {
  Strokes().CommencerRetouche(View, TPoint{X, Y}, P);
}

void TOutilsForm::CommencerGoutte(TMyImageLayeredView* View, int X, int Y) {
  auto P = RetouchParams(toolGoutte, "SERGoutte", "TBGoutte", false);
  P.Tool = TRetouchTool::rtDrop;
  BeginRetouch(View, X, Y, P);
}
void TOutilsForm::CommencerDoigt(TMyImageLayeredView* View, int X, int Y) {
  auto P = RetouchParams(toolDoigt, "SERDoigt", "TBDoigt", false);
  P.Tool = TRetouchTool::rtFinger;
  BeginRetouch(View, X, Y, P);
}
void TOutilsForm::CommencerAero(TMyImageLayeredView* View, int X, int Y, bool RightButton) {
  // Tested before anything is read, so a second press during a stroke neither restarts it nor
  // replaces its timer.
  if (Strokes().Drawing()) return;
  auto P = RetouchParams(toolAero, "SERAero", "TBPressionAero", RightButton);
  P.Tool = TRetouchTool::rtAirbrush;
  P.DispersionPos = Control<QSlider>("TBDispersionAero")->value();
  P.Rainbow = Control<QCheckBox>("CBAeroGrad")->isChecked();
  // The timer starts just when the engine accepted the stroke, so a refused press leaves nothing
  // running.
  if (!Strokes().CommencerRetouche(View, TPoint{X, Y}, P)) return;
  FTimerView = View;
  // The timer keeps the spray going while the pointer rests. It calls AppliquerAero instead of the
  // engine, so a tick does nothing unless an airbrush stroke is running.
  StartRepeatTimer([this](int CX, int CY) { AppliquerAero(CX, CY); });
}
void TOutilsForm::CommencerRetouche(TMyImageLayeredView* View, int X, int Y) {
  auto P = RetouchParams(toolRetouche, "SERRetouche", "TBRetouche", false);
  P.Tool = TRetouchTool::rtRetouch;
  P.Mode = Control<QComboBox>("EdiRetouche")->currentIndex();
  P.EraserDirection = Control<QRadioButton>("RBVerti")->isChecked()   ? 1
                      : Control<QRadioButton>("RBHoriz")->isChecked() ? 2
                                                                      : 0;
  P.EraserSmooth = Control<QCheckBox>("CBLisserGomme")->isChecked();
  BeginRetouch(View, X, Y, P);
}
void TOutilsForm::CommencerDeform(TMyImageLayeredView* View, int X, int Y, bool RightButton) {
  if (Strokes().Drawing()) return;
  auto P = RetouchParams(toolDeform, "SERDeform", "TBDeform", RightButton);
  P.Tool = TRetouchTool::rtDeform;
  P.Mode = 1;
  // The buttons are numbered from 1 and the modes from 0: RBDeform3 gives mode 2. The preset mode
  // 1 stands if none is checked.
  for (int i = 1; i <= 4; ++i)
    if (Control<QRadioButton>(QStringLiteral("RBDeform%1").arg(i).toLatin1().constData())->isChecked()) P.Mode = i - 1;
  if (!Strokes().CommencerRetouche(View, TPoint{X, Y}, P)) return;
  FTimerView = View;
  StartRepeatTimer([this](int CX, int CY) { AppliquerDeform(CX, CY); });
}
void TOutilsForm::CommencerArt(TMyImageLayeredView* View, int X, int Y) {
  auto P = RetouchParams(toolArt, "SERArt", "TBArt", false);
  P.Tool = TRetouchTool::rtArt;
  P.Mode = Control<QComboBox>("EdiArtMode")->currentIndex();
  BeginRetouch(View, X, Y, P);
}

void TOutilsForm::CommencerNozzle(TMyImageLayeredView* View, int X, int Y) {
  if (Strokes().Drawing()) return;
  TBitmap Tip;
  TNozzleTip T;
  const int Scale = Control<TSpinEdit2>("SENozTaille")->Value();
  if (!PrepareNozzle(Nozzles, &Tip, Scale, Control<QSlider>("TBNozStep")->value(), T)) return;
  // The nozzle has no radius field, so its scale field fills that place. The radius worked out by
  // PrepareNozzle goes separately into NozzleRadius.
  auto P = RetouchParams(toolNozzle, "SENozTaille", "TBNozzle", false);
  P.Tool = TRetouchTool::rtNozzle;
  P.Nozzle = &Tip;
  P.Scale = Scale;
  P.NozzleRadius = T.Radius;
  P.NozzleStep = T.Step;
  P.Keys = Modifiers;
  BeginRetouch(View, X, Y, P);
}

namespace {
// The continue and end of a retouching tool act only on that tool's own stroke.
bool RetouchOf(TRetouchTool Tool) { return Strokes().RetouchStroke() && Strokes().RetouchTool() == Tool; }
}  // namespace

void TOutilsForm::AppliquerNozzle(int X, int Y) {
  if (RetouchOf(TRetouchTool::rtNozzle)) Strokes().AppliquerRetouche(TPoint{X, Y}, Modifiers);
}
void TOutilsForm::FinNozzle(int, int) {
  if (RetouchOf(TRetouchTool::rtNozzle)) Strokes().FinRetouche();
}
void TOutilsForm::AppliquerGoutte(int X, int Y) {
  if (RetouchOf(TRetouchTool::rtDrop)) Strokes().AppliquerRetouche(TPoint{X, Y}, Modifiers);
}
void TOutilsForm::FinGoutte(int, int) {
  if (RetouchOf(TRetouchTool::rtDrop)) Strokes().FinRetouche();
}
void TOutilsForm::DoigtVers(int X, int Y) {
  if (RetouchOf(TRetouchTool::rtFinger)) Strokes().AppliquerRetouche(TPoint{X, Y}, Modifiers);
}
void TOutilsForm::FinDoigt(int, int) {
  if (RetouchOf(TRetouchTool::rtFinger)) Strokes().FinRetouche();
}
void TOutilsForm::AppliquerAero(int X, int Y) {
  if (RetouchOf(TRetouchTool::rtAirbrush)) Strokes().AppliquerRetouche(TPoint{X, Y}, Modifiers);
}
void TOutilsForm::FinAero(int, int) {
  // The timer stops whichever stroke is running, and then the stroke is ended if it is the
  // airbrush's own.
  StopRepeatTimer();
  if (RetouchOf(TRetouchTool::rtAirbrush)) Strokes().FinRetouche();
}
void TOutilsForm::AppliquerRetouche(int X, int Y) {
  if (RetouchOf(TRetouchTool::rtRetouch)) Strokes().AppliquerRetouche(TPoint{X, Y}, Modifiers);
}
void TOutilsForm::FinRetouche(int, int) {
  if (RetouchOf(TRetouchTool::rtRetouch)) Strokes().FinRetouche();
}
void TOutilsForm::AppliquerDeform(int X, int Y) {
  if (RetouchOf(TRetouchTool::rtDeform)) Strokes().AppliquerRetouche(TPoint{X, Y}, Modifiers);
}
void TOutilsForm::FinDeform(int, int) {
  StopRepeatTimer();
  if (RetouchOf(TRetouchTool::rtDeform)) Strokes().FinRetouche();
}
void TOutilsForm::AppliquerArt(int X, int Y) {
  if (RetouchOf(TRetouchTool::rtArt)) Strokes().AppliquerRetouche(TPoint{X, Y}, Modifiers);
}
void TOutilsForm::FinArt(int, int) {
  if (RetouchOf(TRetouchTool::rtArt)) Strokes().FinRetouche();
}

// --- Repeat timer.

void TOutilsForm::StartRepeatTimer(std::function<void(int, int)> Operation) {
  // There is one timer at most, so an earlier one is removed together with its operation.
  StopRepeatTimer();
  FTimer = new QTimer(this);
  FTimer->setObjectName(QStringLiteral("Timer"));
  // The interval is asked for with the number of ticks so far, 0 here and the new count after each
  // tick, so the pace can change while the button stays down.
  FTimer->setInterval(RepeatTimerInterval(0));
  FTimerFonc = std::move(Operation);
  FTimerCount = 0;
  connect(FTimer, &QTimer::timeout, this, &TOutilsForm::RepeatTimerTick);
  FTimer->start();
}

void TOutilsForm::StopRepeatTimer() {
  delete FTimer;
  FTimer = nullptr;
  FTimerFonc = nullptr;
}

void TOutilsForm::RepeatTimerTick() {
  if (!FTimerFonc) return;
  TPoint P;
  // When RepeatCursor is set it supplies the position in place of the real mouse, and the button
  // test is skipped. A false result drops the tick.
  if (RepeatCursor) {
    if (!RepeatCursor(P)) return;
  } else {
    // With no button down the tick does nothing, but the timer runs on until the stroke's end or
    // StopRepeatTimer.
    if (!(QGuiApplication::mouseButtons() & (Qt::LeftButton | Qt::RightButton)) || !FTimerView) return;
    const QPoint Q = FTimerView->viewport()->mapFromGlobal(QCursor::pos());
    P = TPoint{Q.x(), Q.y()};
    // Off the image the tick is skipped too, so work resumes when the pointer returns. Skipped
    // ticks do not count toward the interval.
    if (!FTimerView->PtInImage(P)) return;
  }
  ++FTimerCount;
  FTimerFonc(P.X, P.Y);
  // The operation may have stopped the timer, hence the test.
  if (FTimer) FTimer->setInterval(RepeatTimerInterval(FTimerCount));
}

void TOutilsForm::InitTampon(TMyImageLayeredView* View, int X, int Y) { Strokes().InitTampon(View, TPoint{X, Y}); }

// Both stamps read the same option page. The pattern stamp passes false for Right, while the clone
// stamp passes the button that was pressed.
static TStampParams StampParams(const TOutilsForm* F, bool Right, const QString& Title) {
  TStampParams P;
  P.Radius = F->Control<TSpinEdit2>("SERTampon")->Value();
  P.PressurePos = F->Control<QSlider>("TBTampon")->value();
  P.Fixed = F->Control<QCheckBox>("CBTamponFixe")->isChecked();
  P.Precise = F->Control<QCheckBox>("CBTamponPrecis")->isChecked();
  P.Scatter = F->Control<QCheckBox>("CBTamponDiffuse")->isChecked();
  P.StepPos = F->Control<QSlider>("TBBrushStep3")->value();
  P.RightButton = Right;
  P.Title = Title;
  return P;
}

void TOutilsForm::CommencerTampon(TMyImageLayeredView* View, int X, int Y, bool RightButton) {
  const QString Title = ToolTitleOf(FToolButtons[toolTampon]);
  Strokes().CommencerTampon(View, TPoint{X, Y}, StampParams(this, RightButton, Title));
}
void TOutilsForm::DessinerTamponVers(int X, int Y) { Strokes().DessinerTamponVers(TPoint{X, Y}, Modifiers); }
void TOutilsForm::FinTampon(int, int) { Strokes().FinTampon(); }
void TOutilsForm::CommencerTampon2(TMyImageLayeredView* View, int X, int Y) {
  // No pattern to lay: the stroke asks for one, as ticking "Motif" does, and the box
  // comes off when none is chosen.
  if (!CurrentPattern || CurrentPattern->BmpEmpty()) {
    PatternBoxClick(Control<QCheckBox>("CBTamponMotif"));
    // Returns even after a pattern has been chosen, so laying it begins with the next press.
    return;
  }
  Strokes().CommencerTampon2(View, TPoint{X, Y}, StampParams(this, false, ToolTitleOf(FToolButtons[toolTampon])));
}
void TOutilsForm::DessinerTampon2Vers(int X, int Y) { Strokes().DessinerTampon2Vers(TPoint{X, Y}, Modifiers); }
void TOutilsForm::FinTampon2(int, int) { Strokes().FinTampon2(); }

// --- Colours.

void TOutilsForm::SetColor(TColor Value, bool Back) {
  // The background touches its own panel alone. The foreground is also what the colour pickers
  // offer and what the eyedropper page displays, so those follow it.
  if (Back) {
    FBack = Value;
    PnlFond->setStyleSheet(PanelStyle(Value));
  } else {
    FFore = Value;
    PnlCouleur->setStyleSheet(PanelStyle(Value));
    // Every colour picker's default entry offers the foreground colour.
    SetPickerDefaultColor(Value);
    ShowColorValues(Value);
  }
}
TColor TOutilsForm::GetColor(bool Back) const { return Back ? FBack : FFore; }

void TOutilsForm::ShowColorValues(TColor C) {
  LblR->setText(QStringLiteral("%1 = %2").arg(ChannelLetters[0]).arg(GetRValue(C)));
  LblV->setText(QStringLiteral("%1 = %2").arg(ChannelLetters[1]).arg(GetGValue(C)));
  LblB->setText(QStringLiteral("%1 = %2").arg(ChannelLetters[2]).arg(GetBValue(C)));
  // setText does not emit editingFinished, so writing the code here does not call ValidateEdiHTML
  // back.
  EdiHTML->setText(ColorToText(C, true).toUpper());
}

void TOutilsForm::ImgSwapClick() {
  // Both are copied first, because the first SetColor already overwrites FBack.
  const TColor F = FFore, B = FBack;
  SetColor(F, true);
  SetColor(B, false);
}
void TOutilsForm::ImgNBClick() {
  SetColor(clWhite, true);
  SetColor(clBlack, false);
}
void TOutilsForm::ValidateEdiHTML() {
  // Unreadable text gives clNone. The foreground is then set to itself, which puts its valid code
  // back in the field.
  const TColor C = TextToColor(EdiHTML->text(), clNone, true);
  SetColor(C == clNone ? FFore : C, false);
}

// --- Colour grid and gradient strips.

TColor TOutilsForm::GridColor(int Column, int Row) {
  // A position outside the table gives the nearest border cell.
  return GridColors[std::clamp(Row, 0, 4)][std::clamp(Column, 0, 7)];
}

void TOutilsForm::SetGradIndex(int Index) {
  // Index 0 is the colour grid, 1 the hue spectrum, 2 to 8 a ramp from black through a colour to
  // white, and 9 to 11 a blend of two colours. Anything outside that range shows the grid.
  ColorsIndex = Index < 0 || Index > 11 ? 0 : Index;
  RedrawStrip();
}
// The twelve strips form a ring. The test with <= 0 also covers -1, the state before a strip is
// chosen, and leads to the last one.
void TOutilsForm::BtnPrevGradClick() { SetGradIndex(ColorsIndex <= 0 ? 11 : ColorsIndex - 1); }
void TOutilsForm::BtnNextGradClick() { SetGradIndex(ColorsIndex >= 11 ? 0 : ColorsIndex + 1); }

void TOutilsForm::RedrawStrip() {
  const int W = FGrad.Width(), H = FGrad.Height();
  TCanvas* C = FGrad.Canvas();
  const TColor Shadow = 0x808080;
  if (ColorsIndex <= 0) {
    C->Pen.Color = Shadow;
    // FGrad is 97 by 21, so the cells lie 12 by 4 pixels apart. Each rectangle is drawn one pixel
    // larger to share its border with the next, which is what the extra pixel in both sizes is
    // for.
    for (int i = 0; i < 5; ++i)
      for (int j = 0; j < 8; ++j) {
        C->Brush.Color = GridColors[i][j];
        C->Rectangle(j * (W / 8), i * (H / 5), j * (W / 8) + W / 8 + 1, i * (H / 5) + H / 5 + 1);
      }
  } else if (ColorsIndex == 1) {
    HueSpectrum(&FGrad, 0);
  } else if (ColorsIndex <= 8) {
    static const TColor Ramp[7] = {0x808080, 0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFFFF00, 0xFF00FF};
    const TColor Mid = Ramp[ColorsIndex - 2];
    // The dark part takes two thirds: at a width of 97, 64 columns run from black to the colour
    // and the other 33 on to white. Both are drawn aside and copied in row by row, three bytes per
    // pixel.
    const int Split = 2 * W / 3;
    TBitmap Left(Split, H), Right(W - Split, H);
    LinearGradient(&Left, clBlack, 100, Mid, 100, 0, TRect(0, 0, Split, H));
    LinearGradient(&Right, Mid, 100, clWhite, 100, 0, TRect(0, 0, W - Split, H));
    for (int y = 0; y < H; ++y) {
      std::copy_n(Left.ScanLine(y), Split * 3, FGrad.ScanLine(y));
      std::copy_n(Right.ScanLine(y), (W - Split) * 3, FGrad.ScanLine(y) + Split * 3);
    }
  } else {
    static const TColor Ends[3] = {0x0000FF, 0x008000, 0xFFFF00};
    LinearGradient(&FGrad, 0x00FFFF, 100, Ends[ColorsIndex - 9], 100, 0, TRect(0, 0, W, H));
  }
  ImgGrad->setPixmap(ToPixmap(FGrad));
}

TColor TOutilsForm::ColorAtPos(bool Vertical, int X, int Y) const {
  const TBitmap& B = Vertical ? FGrad2 : FGrad;
  const int W = B.Width(), H = B.Height();
  // The position is held one pixel inside the edges, so a click on the outer border reads the
  // colour next to it.
  X = std::clamp(X, 1, W - 2);
  Y = std::clamp(Y, 1, H - 2);
  // In the grid the colour comes from the table and not from the pixel, so a click on a line
  // between two cells still gives a real colour. With cells of 12 by 4, position (30, 9) is column
  // 2, row 2.
  if (!Vertical && ColorsIndex <= 0) return GridColor(X / (W / 8), Y / (H / 5));
  const uint8_t* P = B.ScanLine(Y) + X * 3;
  return RGB(P[2], P[1], P[0]);
}

void TOutilsForm::PickColor(QLabel* Strip, QMouseEvent* E) {
  // A press names its button in button(), while a move has just the held ones in buttons(). Asking
  // both lets the right button choose the background in either case.
  const bool Right = (E->buttons() & Qt::RightButton) || E->button() == Qt::RightButton;
  const QPoint P = E->position().toPoint();
  SetColor(ColorAtPos(Strip == ImgGrad2, P.x(), P.y()), Right);
}

bool TOutilsForm::eventFilter(QObject* Watched, QEvent* Event) {
  if ((Watched == PnlCouleur || Watched == PnlFond) && Event->type() == QEvent::MouseButtonRelease) {
    auto* E = static_cast<QMouseEvent*>(Event);
    // Acts on a release inside the panel, so pressing and then moving off cancels the click.
    if (E->button() == Qt::LeftButton && static_cast<QWidget*>(Watched)->rect().contains(E->position().toPoint())) {
      PnlCouleurClick(Watched == PnlFond);
      return true;
    }
  }
  if ((Watched == ImgGrad || Watched == ImgGrad2) &&
      (Event->type() == QEvent::MouseButtonPress || Event->type() == QEvent::MouseMove)) {
    auto* E = static_cast<QMouseEvent*>(Event);
    auto* Strip = static_cast<QLabel*>(Watched);
    // Moves without a button held pass on to the base class. A drag that has left the strip is
    // still consumed but picks nothing.
    if (Event->type() == QEvent::MouseButtonPress || (E->buttons() & (Qt::LeftButton | Qt::RightButton))) {
      if (Strip->rect().contains(E->position().toPoint())) PickColor(Strip, E);
      return true;
    }
  }
  return TMainDialogForm::eventFilter(Watched, Event);
}

// --- Layer page.

void TOutilsForm::MajOptionsCalques() {
  TMainServices* M = MainServices();
  const TDocument* D = M ? M->Document() : nullptr;
  TLayerItem* L = D ? D->CurrentLayer() : nullptr;
  auto* Name = Control<QLabel>("LblNomCalque");
  auto* Alpha = Control<TSpinEdit2>("SELayerAlpha");
  auto* Vis = Control<QCheckBox>("CBVisible");
  auto* Lock = Control<QCheckBox>("CBLocked");
  auto* Mode = Control<QComboBox>("EdiLayerMode");
  // Two guards keep this refresh from being taken for an edit: the blockers silence the four
  // fields, and the flag stops the change handlers should they be reached by another way.
  QSignalBlocker B1(Alpha), B2(Vis), B3(Lock), B4(Mode);
  IgnoreLayerOptionChange = true;
  // Lowers the flag on whichever return is taken. Were it to stay up, later edits on the page
  // would be ignored.
  struct TReset {
    bool& Flag;
    ~TReset() { Flag = false; }
  } Reset{IgnoreLayerOptionChange};
  // Without a layer just the name is cleared, and the other fields keep what they last showed.
  if (!L) {
    Name->clear();
    return;
  }
  Name->setText(L->DisplayCaption());
  Lock->setChecked(L->Locked);
  // A stored mode above 25 draws as Normal; 7 and 18 have no entry and show none.
  const int Shown = L->BlendMode >= 0 && L->BlendMode < BlendModeCount ? L->BlendMode : 0;
  Mode->setCurrentIndex(Mode->findData(Shown));
  // The blend mode of a layer above the background that can be changed.
  const int Index = D->Image()->LayerIndex();
  const bool Editable = CurrentLayerEditable(D->Image());
  Mode->setEnabled(Editable);
  Control<QLabel>("Label20")->setEnabled(Editable);
  Vis->setChecked(L->Visible);
  // The background's opacity counts only with a transparency mask.
  Alpha->setEnabled(!L->Locked && L->Visible && (Index > 0 || D->HasAlpha()));
  Control<QLabel>("Label15")->setEnabled(Alpha->isEnabled());
  Alpha->SetValue2(L->Opacity);
}

void TOutilsForm::PrepareLayerOptionsUndo() {
  TMainServices* M = MainServices();
  if (ToolHost())
    ToolHost()->PrepareLayerOptionsUndo();
  else if (M)
    M->PreparerUndo(TModifInfo::miLayerOptions, QStringLiteral("Options du calque"));
}

void TOutilsForm::SELayerAlphaChange() {
  TMainServices* M = MainServices();
  TLayerItem* L = M ? M->CurrentLayer() : nullptr;
  if (IgnoreLayerOptionChange || !L) return;
  const int Value = std::clamp(Control<TSpinEdit2>("SELayerAlpha")->Value(), 1, 100);
  // Setting the same value opens no undo step. After this test the step must come before the
  // change, so that it holds the old opacity.
  if (Value == L->Opacity) return;
  PrepareLayerOptionsUndo();
  L->Opacity = static_cast<uint8_t>(Value);
  // A text layer keeps an opacity in its own data as well, so both are set together.
  if (auto* Text = dynamic_cast<TTextData*>(L->Data())) Text->Opacity = Value;
  if (M->Image()) M->Image()->NotifyLayerChanged(M->Image()->LayerIndex());
  M->RefreshBitmap();
  M->LayerChanged();
}

void TOutilsForm::CBVisibleClick() {
  TMainServices* M = MainServices();
  TLayerItem* L = M ? M->CurrentLayer() : nullptr;
  if (IgnoreLayerOptionChange || !L) return;
  // Read first: opening the undo step refreshes the page from the layer.
  const bool Value = Control<QCheckBox>("CBVisible")->isChecked();
  PrepareLayerOptionsUndo();
  L->Visible = Value;
  if (M->Image()) M->Image()->NotifyLayerChanged(M->Image()->LayerIndex());
  M->RefreshBitmap();
  M->LayerChanged();
  M->MajMenus();
  M->AfficherInfos();
  // The painting tools follow the layer.
  MajBoutons();
}

void TOutilsForm::CBLockedClick() {
  TMainServices* M = MainServices();
  TLayerItem* L = M ? M->CurrentLayer() : nullptr;
  if (IgnoreLayerOptionChange || !L) return;
  const bool Value = Control<QCheckBox>("CBLocked")->isChecked();
  PrepareLayerOptionsUndo();
  L->Locked = Value;
  if (M->Image()) M->Image()->NotifyLayerChanged(M->Image()->LayerIndex());
  // Locking changes no pixel, so there is no RefreshBitmap here, unlike in CBVisibleClick.
  M->LayerChanged();
  M->MajMenus();
  MajBoutons();
}

void TOutilsForm::EdiLayerModeChange() {
  TMainServices* M = MainServices();
  TLayerItem* L = M ? M->CurrentLayer() : nullptr;
  auto* Mode = Control<QComboBox>("EdiLayerMode");
  Mode->setToolTip(Mode->currentText());
  // With no selection the item data would read as 0, which is the mode Normal. It is turned into
  // -1 here and refused by the test below.
  const int Value = Mode->currentIndex() < 0 ? -1 : Mode->currentData().toInt();
  if (IgnoreLayerOptionChange || !L || Value < 0 || Value == L->BlendMode) return;
  PrepareLayerOptionsUndo();
  L->BlendMode = Value;
  if (M->Image()) M->Image()->NotifyLayerChanged(M->Image()->LayerIndex());
  M->RefreshBitmap();
  M->MajMenus();
}

// --- Brushes and the tool cursor.

int TOutilsForm::DownBrushButton() const {
  // The ids of the brush buttons start at 1, and with nothing checked the first button counts.
  const int Id = FBrushGroup->checkedId();
  return Id < 1 ? 1 : Id;
}

void TOutilsForm::BtnBrushClick(int Button) {
  if (auto* B = FBrushGroup->button(Button)) B->setChecked(true);
  FDownBrush = Button;
  // A tip generated from a type follows the radius. The other buttons have a fixed picture with
  // its own size, so the field is disabled for them.
  Control<TSpinEdit2>("SERBrush")->setEnabled(BrushButtonTipType(Button) >= 0);
  Strokes().CanDrawBrushLine = false;
  MajCureseurExData();
}

void TOutilsForm::FillBrushCombo() {
  auto* CB = Control<QComboBox>("CBBrush");
  // clear() and the first addItem both change the current index. Unblocked, the handler would
  // write that to Brushes.ItemIndex before it is read back at the end.
  QSignalBlocker Block(CB);
  CB->clear();
  for (int i = 0; i < Brushes.Count(); ++i) CB->addItem(QIcon(ToPixmap(Brushes.Item(i)->Preview)), Brushes.Item(i)->Text);
  CB->setCurrentIndex(Brushes.ItemIndex);
}

void TOutilsForm::FillNozzleCombo() {
  auto* CB = Control<QComboBox>("CBNozzle");
  QSignalBlocker Block(CB);
  CB->clear();
  for (int i = 0; i < Nozzles.Count(); ++i)
    CB->addItem(QIcon(ToPixmap(Nozzles.Item(i)->Preview)), Nozzles.Item(i)->Text);
  CB->setCurrentIndex(Nozzles.ItemIndex);
}

bool TOutilsForm::LoadBrushSetNamed(const QString& Name) {
  QString Error;
  const QString Dir = ToolHost() ? ToolHost()->BrushDir() : QString();
  // After a failed load the combo box and the cursor are left as they were, and the caller learns
  // of it by the false result.
  if (!Brushes.LoadBrushSet(Dir, Name, true, &Error)) {
    ShowMsgDlg(QStringLiteral("Le jeu de pinceaux \"%1\" ne peut pas être chargé.\n%2").arg(Name, Error), mtWarning,
               mbOK, QString());
    return false;
  }
  FillBrushCombo();
  Strokes().CanDrawBrushLine = false;
  MajCureseurExData();
  return true;
}

void TOutilsForm::TBSymHorzClick() {
  auto* B = Control<QToolButton>("TBSymHorz");
  // The tag goes between 0 and 1 along with the mirroring, and GetIniCustomVar stores it. The
  // combo box is filled again because its icons show the brushes' previews.
  B->setProperty("Tag", 1 - B->property("Tag").toInt());
  Brushes.FlipSelected(true);
  Strokes().CanDrawBrushLine = false;
  FillBrushCombo();
}
void TOutilsForm::TBSymVertClick() {
  auto* B = Control<QToolButton>("TBSymVert");
  B->setProperty("Tag", 1 - B->property("Tag").toInt());
  Brushes.FlipSelected(false);
  Strokes().CanDrawBrushLine = false;
  FillBrushCombo();
}

// Works out the outline that the cursor shows for the current tool. It is called after changes to
// the tool, page, radius, scale, style or pattern, since it reads all of them afresh. If no branch
// applies, width and height stay 0.
void TOutilsForm::MajCureseurExData() {
  TCursorExShape Shape;
  Shape.Width = Shape.Height = 0;
  Shape.Style = TCursorExStyle::csCircle;
  auto R = [this](const char* N) { return Control<TSpinEdit2>(N)->Value(); };
  // The name of a brush or nozzle is taken as its size in pixels: "45" at a scale of 50 gives
  // ceil(22.5) = 23. A name that is not a number counts as 3.
  auto ItemSize = [](const QString& Text) {
    bool Ok = false;
    const int N = Text.toInt(&Ok);
    return Ok ? N : 3;
  };
  if (IsAeroTool()) {
    Shape.Width = 2 * R("SERAero") - 1;
  } else if (IsTamponTool() || IsTamponTool2()) {
    const bool Precise = Control<QCheckBox>("CBTamponPrecis")->isChecked();
    if (IsTamponTool2() && Control<QCheckBox>("CBTamponFixe")->isChecked() && CurrentPattern &&
        !CurrentPattern->BmpEmpty()) {
      Shape.Style = TCursorExStyle::csRectangle;
      Shape.Width = CurrentPattern->Bmp()->Width();
      Shape.Height = CurrentPattern->Bmp()->Height();
    } else {
      Shape.Style = Precise ? TCursorExStyle::csRectangle : TCursorExStyle::csCircle;
      // For a radius of 20 the precise stamp, which covers the whole square, shows 41 pixels and
      // the round one 39.
      Shape.Width = Precise ? 2 * R("SERTampon") + 1 : 2 * R("SERTampon") - 1;
    }
  } else if (IsDeformTool()) {
    Shape.Width = 2 * R("SERDeform") - 5;
  } else if (IsArtTool() || IsGoutteTool() || IsDoigtTool() || IsRetoucheTool()) {
    const char* N = IsArtTool() ? "SERArt" : IsGoutteTool() ? "SERGoutte" : IsDoigtTool() ? "SERDoigt" : "SERRetouche";
    Shape.Width = 2 * R(N) - 1;
  } else if (IsNozzleTool()) {
    Shape.Style = TCursorExStyle::csRectangle;
    const TNozzleListItem* I = Nozzles.Selected();
    Shape.Width = static_cast<int>(std::ceil(R("SENozTaille") * (I ? ItemSize(I->Text) : 3) / 100.0));
  } else if (IsLineTool()) {
    Shape.Style = Control<QComboBox>("CBLineStyle")->currentIndex() <= 1 ? TCursorExStyle::csRectangle : TCursorExStyle::csCircle;
    Shape.Width = R("SELineWidth");
  } else if (IsBrushTool()) {
    if (NbkOptions->currentIndex() == 5) {
      Shape.Style = TCursorExStyle::csRectangle;
      const TBmpListItem* I = Brushes.Selected();
      Shape.Width = static_cast<int>(std::ceil(R("SEBrushTaille") * (I ? ItemSize(I->Text) : 3) / 100.0));
    } else {
      const int B = DownBrushButton();
      // The types are those of MakeBrushTip. The default case is for buttons with a fixed picture:
      // their tip is loaded and measured, as the radius field says nothing about its size.
      switch (BrushButtonTipType(B)) {
        case 0: Shape.Style = TCursorExStyle::csRectangle; Shape.Width = 2 * R("SERBrush") + 1; break;
        case 1: Shape.Style = TCursorExStyle::csOblicLine1; Shape.Width = 2 * R("SERBrush") + 1; break;
        case 2: Shape.Style = TCursorExStyle::csOblicLine2; Shape.Width = 2 * R("SERBrush") + 1; break;
        case 5: Shape.Style = TCursorExStyle::csTriangle; Shape.Width = 2 * R("SERBrush") + 1; break;
        case 3:
        case 4: Shape.Style = TCursorExStyle::csCircle; Shape.Width = 2 * R("SERBrush") + 1; break;
        default: {
          TBitmap Tip;
          BrushButtonTip(B, &Tip);
          Shape.Style = BrushButtonImageIndex(B) == 4 || BrushButtonImageIndex(B) == 5 ? TCursorExStyle::csRectangle : TCursorExStyle::csCircle;
          Shape.Width = Tip.Width();
          Shape.Height = Tip.Height();
        }
      }
    }
  }
  // Branches that set just a width get a square outline.
  if (Shape.Height == 0) Shape.Height = Shape.Width;
  CursorExShape = Shape;
}

// --- Stored values, show and hide, docking.

void TOutilsForm::InitDialog() {
  // Stored values may already have brought in a brush set, and then the standard one must not
  // replace it.
  if (Brushes.Count() == 0) {
    Brushes.ResetBrushList(ToolHost() ? ToolHost()->BrushDir() : QString(), QString());
    FillBrushCombo();
  }
  if (ColorsIndex == -1) SetGradIndex(0);
  SelLineWidth = Control<TSpinEdit2>("SELineWidth")->Value();
  // A stored value ticks "Fixe" without a click, so StampRules has not run. The state of the
  // slider and its label is set here instead.
  Control<QSlider>("TBBrushStep3")->setEnabled(Control<QCheckBox>("CBTamponFixe")->isChecked());
  Control<QLabel>("LblTBBrushStep3")->setEnabled(Control<QCheckBox>("CBTamponFixe")->isChecked());
  if (Nozzles.Count() > 0 && Nozzles.ItemIndex < 0) Nozzles.ItemIndex = 0;
  // Tick is false, so a stored "Lisser" stays as it is for the styles that allow the choice.
  CBLineStyleChange(false);
  MajBoutons();
}

void TOutilsForm::AcceptIniControl(QWidget* Control, bool& Accept) {
  // The layer fields describe the current layer and are filled from it. EdiHTML repeats the
  // foreground, and the brush choice goes through the custom variables. The two "Motif" boxes
  // depend on a pattern, which is not among the stored values.
  static const QStringList NotStored = {"SELayerAlpha", "CBVisible",     "CBLocked", "EdiLayerMode",
                                        "EdiHTML",      "CBMotifRemplir", "CBTamponMotif", "CBBrush"};
  if (NotStored.contains(Control->objectName())) Accept = false;
}

QString TOutilsForm::GetIniCustomVar(int Index) {
  switch (Index) {
    case 0: return ColorToText(FFore, true);
    case 1: return ColorToText(FBack, true);
    case 2: return QString::number(ColorsIndex);
    case 3: return Brushes.CurrentFileBrush;
    case 4:
      // One digit for each mirror button, then the brush's index: "1012" means mirrored left to
      // right, not top to bottom, brush 12. Reading back relies on the first two being single
      // digits.
      return QStringLiteral("%1%2%3")
          .arg(Control<QToolButton>("TBSymHorz")->property("Tag").toInt())
          .arg(Control<QToolButton>("TBSymVert")->property("Tag").toInt())
          .arg(Brushes.ItemIndex);
    // Stored as the number of the button's picture, not of the button. SetIniCustomVar looks for
    // the button that has it.
    case 5: return QString::number(BrushButtonImageIndex(DownBrushButton()));
    default: return QString();
  }
}

void TOutilsForm::SetIniCustomVar(int Index, const QString& Value) {
  switch (Index) {
    case 0: SetColor(TextToColor(Value, clBlack, true), false); break;
    case 1: SetColor(TextToColor(Value, clWhite, true), true); break;
    case 2: {
      bool Ok = false;
      const int I = Value.toInt(&Ok);
      SetGradIndex(Ok ? std::clamp(I, 0, 11) : 0);
      break;
    }
    case 3:
      // The brush index of the next case counts within this set, so the set has to be restored
      // before it.
      Brushes.ResetBrushList(ToolHost() ? ToolHost()->BrushDir() : QString(), Value);
      FillBrushCombo();
      break;
    case 4: {
      bool Ok = false;
      const int I = Value.mid(2).toInt(&Ok);
      if (Ok && I >= 0 && I < Brushes.Count()) Brushes.ItemIndex = I;
      FillBrushCombo();
      // Repeating the click both mirrors the brush and sets the button's tag. It acts on the
      // selected brush, so ItemIndex must be set before.
      if (Value.startsWith(u'1')) TBSymHorzClick();
      if (Value.size() > 1 && Value[1] == u'1') TBSymVertClick();
      break;
    }
    case 5: {
      bool Ok = false;
      const int I = Value.toInt(&Ok);
      int Button = 1;
      // The first button with the stored picture wins. An unreadable or unknown number falls back
      // to button 1.
      for (int b = 1; b <= 15 && Ok; ++b)
        if (BrushButtonImageIndex(b) == I) {
          Button = b;
          break;
        }
      BtnBrushClick(Button);
      break;
    }
    default: break;
  }
}

void TOutilsForm::hideEvent(QHideEvent* Event) {
  TMainDialogForm::hideEvent(Event);
  // A spontaneous hide comes from the window system, for instance when minimising, and leaves tool
  // and stroke alone. When the program hides the palette, the timer is stopped first, then the
  // stroke is aborted, and the selection tool becomes current.
  if (!Event->spontaneous()) {
    StopRepeatTimer();
    Strokes().Abort();
    ToolBtnClick(toolSel);
  }
}

int TOutilsForm::DefWidth() const { return sizeHint().width(); }
int TOutilsForm::DefHeight() const { return sizeHint().height(); }

int TOutilsForm::VHeight() const {
  const QScreen* Screen = screen() ? screen() : QGuiApplication::primaryScreen();
  // The extra 100 cancels the one subtracted below, so without a screen the full natural height is
  // returned.
  const int ScreenHeight = Screen ? Screen->geometry().height() : DefHeight() + 100;
  return std::min(DefHeight(), ScreenHeight - 100);
}

int TOutilsForm::WidthNeeded(int AHeight) const {
  // Alignment 1 takes one pixel more than the natural width and 2 one pixel less. A palette lower
  // than its natural height also needs room for a vertical scroll bar.
  int W = DefWidth() + (FAlignment == 1 ? 1 : FAlignment == 2 ? -1 : 0);
  if (AHeight < DefHeight()) W += style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  return W;
}

void TOutilsForm::SetAlignment(int Value) {
  Value = std::clamp(Value, 0, 2);
  // OnAlignment is called for a real change alone, so a handler that sets the same value again
  // does not start a loop.
  if (Value == FAlignment) return;
  FAlignment = Value;
  if (OnAlignment) OnAlignment(Value);
}

// --- Patterns of the fill and the stamp.

bool TOutilsForm::AskPattern() {
  const QString F = OpenPatternDialog();
  // Cancelling gives an empty name and keeps the present pattern. The result therefore says
  // whether any pattern is available, not whether a new one was chosen.
  if (!F.isEmpty()) LoadGlobalPattern(F);
  return CurrentPattern && !CurrentPattern->BmpEmpty();
}

// Code that unticks a "Motif" box must call this itself, because setChecked does not emit the
// clicked signal the boxes are connected to.
void TOutilsForm::ShowPatternBars() {
  Control<QWidget>("ToolBarPattern2")->setVisible(Control<QCheckBox>("CBMotifRemplir")->isChecked());
  Control<QWidget>("ToolBarPattern")->setVisible(Control<QCheckBox>("CBTamponMotif")->isChecked());
}

void TOutilsForm::PatternBoxClick(QCheckBox* Box) {
  // The conditions run from left to right, so the dialog opens just when the box was ticked and no
  // pattern is loaded. If there is still none afterwards, the tick is taken back.
  if (Box->isChecked() && (!CurrentPattern || CurrentPattern->BmpEmpty()) && !AskPattern()) Box->setChecked(false);
  ShowPatternBars();
  MajCureseurExData();
}

void TOutilsForm::TBOpenPatternClick() {
  if (!AskPattern()) {
    // The fill and the stamp share one pattern, so without it neither box can stay ticked.
    Control<QCheckBox>("CBMotifRemplir")->setChecked(false);
    Control<QCheckBox>("CBTamponMotif")->setChecked(false);
  }
  ShowPatternBars();
  MajCureseurExData();
}

void TOutilsForm::TBSymPatternClick(bool Vertical) {
  // Flip(true) mirrors top to bottom.
  if (CurrentPattern && !CurrentPattern->BmpEmpty()) CurrentPattern->Flip(Vertical);
}

// --- The brush-set menu.

void TOutilsForm::TBBrushOpenClick() {
  const QString Dir = ToolHost() ? ToolHost()->BrushDir() : QString();
  if (Dir.isEmpty() || !QFileInfo(Dir).isDir()) return;
  const QList<QAction*> Items = PopFileBrush->actions();
  // The first two entries, the reset and its separator, stay. Items is a copy of the menu's list,
  // so removing entries does not upset the loop.
  for (int i = 2; i < Items.size(); ++i) {
    PopFileBrush->removeAction(Items[i]);
    delete Items[i];
  }
  for (const QString& Name : TBrushList::BrushSetNames(Dir)) {
    // A single & in a menu text marks a shortcut letter, so it is doubled for display. The true
    // name goes into the item's data, from which PopBrushResetClick loads the set.
    QAction* A = PopFileBrush->addAction(QString(Name).replace(u'&', QStringLiteral("&&")));
    A->setData(Name);
    A->setCheckable(true);
    A->setChecked(Name == Brushes.CurrentFileBrush);
  }
  auto* Open = Control<QToolButton>("TBBrushOpen");
  // With alignment 1 the menu opens below the first button of the bar; otherwise it opens at the
  // lower right corner of the button pressed.
  const QPoint At = Alignment() == 1 ? Control<QToolButton>("TBSymHorz")->mapToGlobal(QPoint(0, Open->height()))
                                     : Open->mapToGlobal(QPoint(Open->width(), Open->height()));
  PopFileBrush->popup(At);
}

void TOutilsForm::PopBrushResetClick(QAction* Item) {
  if (!Item) return;
  // The reset entry is known by its object name and the brush sets by the data they carry.
  // LoadBrushSetNamed reports its own failure, so its result is not needed here.
  if (Item->objectName() == QStringLiteral("PopBrushReset")) {
    Brushes.ResetBrushList(ToolHost() ? ToolHost()->BrushDir() : QString(), QString());
    FillBrushCombo();
    Strokes().CanDrawBrushLine = false;
  } else if (Item->data().isValid()) {
    LoadBrushSetNamed(Item->data().toString());
  }
  MajCureseurExData();
}

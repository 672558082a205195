/*
 * Asks for a file format's save options in one dialog whose pages are built from the descriptions
 * in the FileFormats() table. AskOptionsOf drives it: it takes the format's defaults, lets
 * SetFormat show the page and wait, reads the controls back with Values and hands the result to
 * the format's Apply. FShown is the description being shown and FPage its key in FPages, so
 * SetFormat has to run before Values, the layout or the preview. Controls are found by object
 * name, which ties each option to its widget. A preview changes how the active image is painted
 * until the dialog hides.
 */
#include "dialogs/files/SaveOp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QHideEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStackedWidget>
#include <algorithm>

#include "controls/CommandDialog.h"
#include "controls/DesignedText.h"
#include "controls/NamedControl.h"
#include "controls/FoncUtils.h"
#include "controls/MainServices.h"
#include "controls/RadioGroup.h"
#include "document/MyGraphic.h"
#include "files/BmpOE2.h"
#include "files/FreeMetadata.h"
#include "files/FreeUtils.h"
#include "files/PngUtils.h"
#include "pixel/FilterEvent.h"
#include "platform/Graphics.h"
#include "texts/CommonTexts.h"

TSaveOpForm*& SaveOpForm() { return CommandDialogForm<TSaveOpForm>(); }

namespace {

constexpr int Margin = 8;

// The row that declares Page, nullptr for none.
const TFileFormat* FormatOfPage(int Page) {
  // The first row with the page wins, so formats sharing a page number get that row's options.
  // Rows without a page have a negative number; the test on Page keeps a negative request from
  // matching them.
  for (const TFileFormat& F : FileFormats())
    if (F.SaveOptions.Page == Page && Page >= 0) return &F;
  return nullptr;
}

// The parent takes ownership of the widget, and the name is the key by which Find, PageControlOf
// and Values reach it later.
template <class T>
T* Make(QWidget* Page, const QString& Name, T* W) {
  W->setParent(Page);
  W->setObjectName(Name);
  return W;
}

template <class T>
T* Find(QWidget* Page, const char* Name) {
  // Gives nullptr for a missing page as well as for a missing control, so the constructor can look
  // up controls of formats that are not in the table.
  return Page ? Page->findChild<T*>(QLatin1String(Name)) : nullptr;
}

}  // namespace

TSaveOpForm::TSaveOpForm(QWidget* Parent) : TMainDialogForm(Parent) {
  setObjectName(QStringLiteral("SaveOpForm"));
  PageControl = Named(this, "PageControl", new QStackedWidget);
  PageControl->setGeometry(Margin, Margin, 290, 200);
  // emplace keeps the first row for a page number, the same choice FormatOfPage makes, and so
  // builds one page per number.
  std::map<int, const TFileFormat*> Rows;
  for (const TFileFormat& F : FileFormats())
    if (F.SaveOptions.Page >= 0) Rows.emplace(F.SaveOptions.Page, &F);
  for (const auto& [Page, F] : Rows) FPages[Page] = MakePage(F->SaveOptions);

  // operator[] adds a nullptr entry for a page that was not built; Find accepts that, and
  // SetFormat builds the page when it is asked for.
  TshJpeg = FPages[int(TSaveOpPage::spJpeg)];
  LblN = Find<QLabel>(TshJpeg, "LblN");
  TBN = Find<QSlider>(TshJpeg, "TBN");
  Label1 = Find<QLabel>(TshJpeg, "Label1");
  Label2 = Find<QLabel>(TshJpeg, "Label2");
  RBStandard = Find<QRadioButton>(TshJpeg, "RBStandard");
  RBProgressif = Find<QRadioButton>(TshJpeg, "RBProgressif");
  CBExif = Find<QCheckBox>(TshJpeg, "CBExif");
  LblStatut = Find<QLabel>(TshJpeg, "LblStatut");
  TshPng = FPages[int(TSaveOpPage::spPng)];
  RBFiltres = Find<TRadioGroup>(TshPng, "RBFiltres");
  CBEntrelacer = Find<QCheckBox>(TshPng, "CBEntrelacer");
  CBOptimiser = Find<QCheckBox>(TshPng, "CBOptimiser");
  TshGIF = FPages[int(TSaveOpPage::spGif)];
  CBEntrelacer2 = Find<QCheckBox>(TshGIF, "CBEntrelacer2");
  CBPalette = Find<QCheckBox>(TshGIF, "CBPalette");
  TshTarga = FPages[int(TSaveOpPage::spTarga)];
  CBTargaRLE = Find<QCheckBox>(TshTarga, "CBTargaRLE");
  TshTIFF = FPages[int(TSaveOpPage::spTiff)];
  CBCompressTiff = Find<QCheckBox>(TshTIFF, "CBCompressTiff");
  CmbTiffList = Find<QComboBox>(TshTIFF, "CmbTiffList");
  TshGWI = FPages[int(TSaveOpPage::spGwi)];
  CBCompressGWI = Find<QCheckBox>(TshGWI, "CBCompressGWI");

  BOk = TextId(Named(this, "BOk", new QPushButton), TxtOk);
  BAnnuler = TextId(Named(this, "BAnnuler", new QPushButton), TxtCancel);
  BApercu = TextId(Named(this, "BApercu", new QPushButton), TxtPreview);
  BOk->setDefault(true);
  connect(BOk, &QPushButton::clicked, this, [this] { CloseOk(); });
  connect(BAnnuler, &QPushButton::clicked, this, [this] { close(); });
  connect(BApercu, &QPushButton::clicked, this, [this] { BApercuClick(); });
  OkButton = BOk;
  CancelButton = BAnnuler;
  // The sliders got their values before their signals were connected, so the read-outs are still
  // empty here.
  UpdateCompressionLabel();
  DialogMode = TMainDialogMode::dmModal;
}

// The page of Options's controls, each where its option says: a check box or radio
// button, a slider with its read-out above and its ends' captions under it, a framed
// group of radio buttons, a list (filled when the page is shown); a page with a preview
// ends with its status line.
QWidget* TSaveOpForm::MakePage(const TFormatSaveOptions& Options) {
  auto* Page = Make(PageControl, Options.PageName, new QWidget);
  for (const TSaveOption& O : Options.Options) {
    switch (O.Control) {
      case TSaveControl::Check: {
        auto* C = Make(Page, O.Name, new QCheckBox(O.Caption));
        if (O.CaptionId) SetTextId(C, O.CaptionId);
        C->setGeometry(8, O.Top, 260, O.Height ? O.Height : 20);
        // The metadata option starts from the program's preference instead of its own default.
        C->setChecked(O.OnlyWithMetadata ? MainSettings.PreserveExif : O.Default != 0);
        break;
      }
      case TSaveControl::Radio: {
        auto* R = Make(Page, O.Name, new QRadioButton(O.Caption));
        if (O.CaptionId) SetTextId(R, O.CaptionId);
        R->setGeometry(8, O.Top, 260, O.Height ? O.Height : 20);
        R->setChecked(O.Default != 0);
        break;
      }
      case TSaveControl::Slider: {
        auto* ReadOut = Make(Page, QStringLiteral("LblN"), new QLabel);
        ReadOut->setGeometry(8, O.Top, 260, 18);
        auto* T = Make(Page, O.Name, new QSlider(Qt::Horizontal));
        // The range goes first because a slider clamps its value to the current range: with Qt's
        // initial 0 to 99, a default of 100 would be cut to 99.
        T->setRange(O.Min, O.Max);
        T->setPageStep(10);
        T->setTickInterval(5);
        T->setTickPosition(QSlider::TicksBelow);
        T->setValue(O.Default);
        T->setGeometry(8, O.Top + 20, 270, 28);
        // value() gives an empty caption when the option names no ends; translated texts replace
        // the captions when both ids are present.
        auto* Low = Make(Page, QStringLiteral("Label1"), new QLabel(O.Items.value(0)));
        Low->setGeometry(8, O.Top + 50, 130, 16);
        auto* High = Make(Page, QStringLiteral("Label2"), new QLabel(O.Items.value(1)));
        if (O.ItemIds.size() == 2) {
          SetTextId(Low, O.ItemIds[0]);
          SetTextId(High, O.ItemIds[1]);
        }
        High->setGeometry(148, O.Top + 50, 130, 16);
        High->setAlignment(Qt::AlignRight);
        PrepareTrackBar(T);
        // The pair is kept as plain pointers, so it has to leave FReadOuts before its page is
        // deleted, as SetFormat does.
        FReadOuts.emplace_back(T, ReadOut);
        connect(T, &QSlider::valueChanged, this, [this] { UpdateCompressionLabel(); });
        break;
      }
      case TSaveControl::Group: {
        auto* G = Make(Page, O.Name, new TRadioGroup);
        G->setTitle(O.Caption);
        if (O.CaptionId) SetTextId(G, O.CaptionId);
        G->SetItems(O.Items);
        // The buttons come from SetItems, so the texts can be set after it; there must not be more
        // ids than items.
        for (int I = 0; I < int(O.ItemIds.size()); ++I) SetTextId(G->Button(I), O.ItemIds[size_t(I)]);
        G->SetItemIndex(O.Default);
        // Without a height of its own the group gets 24 pixels per item, so four items take 96.
        G->setGeometry(8, O.Top, Options.Width - 20, O.Height ? O.Height : 24 * int(O.Items.size()));
        G->SetColumns(O.Columns);
        break;
      }
      case TSaveControl::List: {
        // Stays empty here because its entries depend on the pixel format being saved, which is
        // known when SetFormat shows the page.
        auto* L = Make(Page, O.Name, new QComboBox);
        L->setGeometry(8, O.Top, 200, O.Height ? O.Height : 24);
        break;
      }
    }
  }
  // A second pass, so that an option can depend on a check box declared after it. The clicked
  // signal reports the user's clicks and not setChecked, which is why InitDialog sets the enabled
  // state itself.
  for (const TSaveOption& O : Options.Options)
    if (!O.EnabledBy.isEmpty())
      if (auto* By = Page->findChild<QCheckBox*>(O.EnabledBy))
        connect(By, &QCheckBox::clicked, this, [By, Page, Name = O.Name] {
          if (QWidget* W = Page->findChild<QWidget*>(Name)) W->setEnabled(By->isChecked());
        });
  if (Options.Preview) {
    int Top = 8;
    if (!Options.Options.empty())
      if (QWidget* W = Page->findChild<QWidget*>(Options.Options.back().Name)) Top = W->geometry().bottom() + 1 + 6;
    Make(Page, QStringLiteral("LblStatut"), new QLabel)->setGeometry(8, Top, 270, 18);
  }
  PageControl->addWidget(Page);
  return Page;
}

QWidget* TSaveOpForm::PageControlOf(const QString& Name) const {
  // Searches the current page alone, since pages can use the same control names, LblN and
  // LblStatut for instance.
  const auto It = FPages.find(static_cast<int>(FPage));
  return It == FPages.end() ? nullptr : It->second->findChild<QWidget*>(Name);
}

void TSaveOpForm::UpdateCompressionLabel() {
  for (const auto& [Slider, ReadOut] : FReadOuts) ReadOut->setText(CompressionFormat.arg(Slider->value()));
}

// isVisibleTo asks whether the box would show if its page did. It therefore still answers
// correctly after the dialog has closed, when isVisible() would be false.
bool TSaveOpForm::SaveExif() const { return CBExif->isVisibleTo(TshJpeg) && CBExif->isChecked(); }

TInterlaceMethod TSaveOpForm::PngEntrelacement() const { return CBEntrelacer->isChecked() ? TInterlaceMethod::imAdam7 : TInterlaceMethod::imNone; }

TFilters TSaveOpForm::PngFiltres() const { return PngFiltersOfChoice(RBFiltres->ItemIndex()); }

int TSaveOpForm::TiffCompression() const {
  // Each entry's data is the method's number, not its position in the list; an empty list falls
  // back to tiffDefault.
  return TiffCompressionFlag(CBCompressTiff->isChecked(), CmbTiffList->currentIndex() >= 0 ? CmbTiffList->currentData().toInt() : tiffDefault);
}

int TSaveOpForm::JpegQuality() const { return TBN->value(); }
bool TSaveOpForm::JpegProgressive() const { return RBProgressif->isChecked(); }

// Starts from the format's defaults, so an option whose control is missing, or whose list has no
// selection, keeps its default. It reads the widgets directly and works after the dialog has
// closed.
TSaveOptionValues TSaveOpForm::Values() const {
  TSaveOptionValues V = FShown.Defaults(SavedPixelFormat);
  const auto It = FPages.find(static_cast<int>(FPage));
  QWidget* Page = It == FPages.end() ? nullptr : It->second;
  for (const TSaveOption& O : FShown.Options) {
    QWidget* W = PageControlOf(O.Name);
    // A name without a default is inserted here with the value 0. The reference is overwritten
    // below when a matching control is found.
    int& Value = V.Values[O.Name];
    // A metadata box that SetFormat has hidden counts as off, even if it is still checked from an
    // earlier image.
    if (auto* C = qobject_cast<QCheckBox*>(W))
      Value = C->isChecked() && (!O.OnlyWithMetadata || C->isVisibleTo(Page)) ? 1 : 0;
    else if (auto* R = qobject_cast<QRadioButton*>(W))
      Value = R->isChecked() ? 1 : 0;
    else if (auto* T = qobject_cast<QSlider*>(W))
      Value = T->value();
    else if (auto* G = qobject_cast<TRadioGroup*>(W))
      Value = G->ItemIndex();
    else if (auto* L = qobject_cast<QComboBox*>(W); L && L->currentIndex() >= 0)
      Value = L->currentData().toInt();
  }
  return V;
}

void TSaveOpForm::LayoutPage() {
  // The page ends one margin pair below its last control.
  const QList<QWidget*> Controls = FPages.at(static_cast<int>(FPage))->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  // Children are listed in the order they were created, so the last one stands for the lowest:
  // MakePage has to create controls from top to bottom, with the status line at the end.
  const int Bottom = Controls.isEmpty() ? 0 : Controls.last()->geometry().bottom();
  const int Width = FShown.Width;
  // With a last bottom of 119 the page is 119 + 1 + 16 = 136 high. It then spans 8 to 143, the
  // buttons start at 152 and the window is 152 + 26 + 8 = 186 high.
  const int PageHeight = Bottom + 1 + 2 * Margin;
  PageControl->setGeometry(Margin, Margin, Width, PageHeight);
  const int ButtonsTop = PageControl->geometry().bottom() + 1 + Margin;
  const int BW = 80, BH = 26;
  // The buttons are placed from the right edge: for a page 290 wide, cancel goes to 8 + 290 - 80 =
  // 218 and OK to 130.
  int X = Margin + Width - BW;
  BAnnuler->setGeometry(X, ButtonsTop, BW, BH);
  X -= BW + Margin;
  BOk->setGeometry(X, ButtonsTop, BW, BH);
  BApercu->setGeometry(Margin, ButtonsTop, BW, BH);
  setFixedSize(Width + 2 * Margin, ButtonsTop + BH + Margin);
}

// Shows the page numbered Flag and waits for the answer; true means OK. An unknown number is
// clamped to the range 0 to spGwi and tried again, so -1 asks for page 0; if no row has that page
// either, the result is false and nothing is shown. SavedPixelFormat must be set before the call
// because the lists are filled from it.
bool TSaveOpForm::SetFormat(int Flag) {
  const TFileFormat* Row = FormatOfPage(Flag);
  if (!Row) Row = FormatOfPage(std::clamp(Flag, 0, static_cast<int>(TSaveOpPage::spGwi)));
  if (!Row) return false;
  FShown = Row->SaveOptions;
  FPage = static_cast<TSaveOpPage>(FShown.Page);
  // A page of a format registered since the dialog was made, or in another's place.
  QWidget*& Page = FPages[FShown.Page];
  if (!Page || Page->objectName() != FShown.PageName) {
    // The read-outs go first: finding them needs the sliders alive, and UpdateCompressionLabel
    // would otherwise follow pointers into the deleted page. Page refers to the entry in FPages,
    // so the new page lands there directly.
    std::erase_if(FReadOuts, [Page](const auto& R) { return R.first->parentWidget() == Page; });
    delete Page;
    Page = MakePage(FShown);
  }
  setWindowTitle(FShown.Title);
  PageControl->setCurrentWidget(Page);
  auto* Status = Page->findChild<QLabel*>(QStringLiteral("LblStatut"));
  const IActiveDocument* S = Context().Active;
  const bool HasMeta = S && S->Image() && MetadataNotEmpty(S->Image()->Metadata);
  QWidget* Last = nullptr;
  for (const TSaveOption& O : FShown.Options) {
    QWidget* W = Page->findChild<QWidget*>(O.Name);
    if (!W) continue;
    // Shown when the preference is on and the active image has metadata to keep.
    if (O.OnlyWithMetadata) W->setVisible(MainSettings.PreserveExif && HasMeta);
    // Options that start from the program take its current value at each showing; those of kind
    // Form keep what their control holds.
    if (O.Start != TSaveOptionStart::Form && O.Current)
      if (auto* C = qobject_cast<QAbstractButton*>(W)) C->setChecked(O.Current() != 0);
    if (auto* L = qobject_cast<QComboBox*>(W); L && O.Methods) {
      // Refilled at each showing, as the methods offered depend on the pixel format; the choice
      // goes back to the first entry.
      L->clear();
      for (const auto& [Caption, Value] : O.Methods(SavedPixelFormat)) L->addItem(Caption, Value);
      L->setCurrentIndex(0);
    }
    Last = W;
  }
  if (Status) {
    // Removes the size left by an earlier preview.
    Status->clear();
    QFont F = Status->font();
    F.setBold(true);
    Status->setFont(F);
    // Under the last control, or in its place when it is hidden.
    if (Last) Status->move(Status->x(), Last->isVisibleTo(Page) ? Last->geometry().bottom() + 1 + Margin : Last->y());
  }
  // Has to follow the move of the status line, whose bottom edge decides the height of the page.
  LayoutPage();
  BApercu->setVisible(bool(FShown.Preview));
  // A page with a preview lets the image be repainted under it (the preview shows there).
  DialogMode = FShown.Preview ? TMainDialogMode::dmDialog : TMainDialogMode::dmModal;
  // Cleared so that an earlier OK does not count when this showing is cancelled.
  DialogOk = false;
  ShowAndWait();
  return DialogOk;
}

// Brings the dependent state into line with the controls' values: boxes set by code emit no
// clicked signal, so controls enabled by another one are set here, and a list without a selection
// takes its first entry.
void TSaveOpForm::InitDialog() {
  for (const TSaveOption& O : FShown.Options) {
    QWidget* W = PageControlOf(O.Name);
    if (!O.EnabledBy.isEmpty())
      if (auto* By = qobject_cast<QCheckBox*>(PageControlOf(O.EnabledBy)); By && W) W->setEnabled(By->isChecked());
    if (auto* L = qobject_cast<QComboBox*>(W); L && L->currentIndex() < 0 && L->count() > 0) L->setCurrentIndex(0);
    // The stored values do not replace the program's switches the page shows.
    if (O.Start == TSaveOptionStart::ProgramAlways && O.Current)
      if (auto* C = qobject_cast<QAbstractButton*>(W)) C->setChecked(O.Current() != 0);
  }
  UpdateCompressionLabel();
}

// Runs the format's preview on the merged image with the options as they stand, repaints the image
// and shows the resulting file size. Does nothing without an active image or for a format without
// a preview.
void TSaveOpForm::BApercuClick() {
  IActiveDocument* S = Context().Active;
  TMyImageLayered* Img = S ? S->Image() : nullptr;
  if (!Img || !FShown.Preview) return;
  SetCursorShape(Qt::WaitCursor);
  LblStatut->setText(ProcessingText);
  // A local destructor puts the cursor and the progress passes back on every way out, including an
  // exception from the preview.
  struct TEnd {
    ~TEnd() {
      SetCursorShape(Qt::ArrowCursor);
      ProgressSetPasses(1);
    }
  } End;
  Img->DisableLayersPainting = true;
  // Set before the work starts, so that hideEvent restores the layers even if the preview does not
  // finish.
  FPreviewShown = true;
  Img->MergeLayersForPreview(false);
  ProgressSetPasses(2);
  FPreviewSize = FShown.Preview(*Img->Bitmap(), Values());
  if (ICommandHost* H = Host()) H->RefreshBitmap();
  UpdateActiveImage();
  LblStatut->setText(FileSizeFormat.arg(FileSizeToText(FPreviewSize, false)));
}

void TSaveOpForm::hideEvent(QHideEvent* Event) {
  // Undoes the preview on OK and on cancel alike; a spontaneous hide leaves it in place. The image
  // is looked up again through the active document, so that must still be the one previewed.
  if (!Event->spontaneous() && FPreviewShown) {
    FPreviewShown = false;
    IActiveDocument* S = Context().Active;
    if (TMyImageLayered* Img = S ? S->Image() : nullptr) {
      Img->DisableLayersPainting = false;
      if (ICommandHost* H = Host()) H->RefreshBitmap();
    }
  }
  TMainDialogForm::hideEvent(Event);
}

// ---------------------------------------------------------------------------------------
// Entry points

namespace {

// Asks the options of Format on its page (the defaults with the SaveDefault preference, or
// for a format without a page) and hands them to its writer; false when cancelled.
bool AskOptionsOf(const TFileFormat* Format, const TFileGraphic& Graphic,
                  int SavedPixelFormat = static_cast<int>(TPixelFormat::pf24bit)) {
  // A format with nothing to apply counts as accepted, so the save is not stopped; the same goes
  // for a null Format.
  if (!Format || !Format->SaveOptions.Apply) return true;
  const TFormatSaveOptions& Options = Format->SaveOptions;
  TSaveOptionValues Values = Options.Defaults(SavedPixelFormat);
  if (Options.Page >= 0 && !MainSettings.SaveDefault) {
    CreateFormOnce(SaveOpForm());
    // Set ahead of SetFormat, which fills the method lists from it, and of Values, which takes the
    // defaults for it.
    SaveOpForm()->SavedPixelFormat = SavedPixelFormat;
    // On cancel Apply is not called, so the writer's options stay untouched.
    if (!SaveOpForm()->SetFormat(Options.Page)) return false;
    Values = SaveOpForm()->Values();
  }
  Options.Apply(Graphic, Values);
  return true;
}

}  // namespace

// GWI and GIF pass an empty graphic, so their Apply gets the values without a bitmap to set them
// on.
bool AskSaveOptionsGwi() { return AskOptionsOf(LayeredFileFormat(), TFileGraphic{}); }
bool AskSaveOptionsJpeg(const TFileGraphic& Graphic) { return AskOptionsOf(FindFileFormat(QStringLiteral("JPEG")), Graphic); }
bool AskSaveOptionsPng(const TFileGraphic& Graphic) { return AskOptionsOf(FindFileFormat(QStringLiteral("PNG")), Graphic); }
bool AskSaveOptionsGif() { return AskOptionsOf(FindFileFormat(QStringLiteral("GIF")), TFileGraphic{}); }
bool AskSaveOptionsTarga(TFreeBitmap* Graphic) { return AskOptionsOf(FindFileFormat(QStringLiteral("TGA")), TFileGraphic{.Bitmap = Graphic, .Free = Graphic}); }
bool AskSaveOptionsTiff(TFreeBitmap* Graphic, int SavedPixelFormat) {
  return AskOptionsOf(FindFileFormat(QStringLiteral("TIFF")), TFileGraphic{.Bitmap = Graphic, .Free = Graphic}, SavedPixelFormat);
}
void SetWebpSaveOptions(TFreeBitmap* Graphic, int SavedPixelFormat) {
  AskOptionsOf(FindFileFormat(QStringLiteral("WEBP")), TFileGraphic{.Bitmap = Graphic, .Free = Graphic}, SavedPixelFormat);
}

bool AskFormatSaveOptions(const TFileGraphic& Graphic, const QString& FileName, int SavedPixelFormat) {
  // A name that matches no format gives a null row, which AskOptionsOf answers with true.
  return AskOptionsOf(FormatOfFile(FileName), Graphic, SavedPixelFormat);
}

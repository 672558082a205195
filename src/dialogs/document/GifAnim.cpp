/*
 * Holds one delay per layer in the item data of the layer list, which is the working store while
 * the dialog is open. The delay field edits the selected entry, and a member list carries the
 * delays from one showing to the next. Preview and export follow the same path: they refuse an
 * empty delay field, collect the delays and the options from the controls, and hand both to the
 * GIF writer between the start and the end of the host's busy state. The preview also builds a
 * page around the animation, in a folder that lives until the dialog is hidden.
 */
#include "dialogs/document/GifAnim.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTemporaryDir>
#include <exception>

#include "controls/ActiveDocument.h"
#include "controls/CommandDialog.h"
#include "controls/CommandHost.h"
#include "commands/CommandRecord.h"
#include "controls/DesignedText.h"
#include "controls/Folders.h"
#include "controls/FoncUtils.h"
#include "controls/LibLang.h"
#include "controls/MyMsgDlg.h"
#include "controls/Spin2.h"
#include "dialogs/geometry/GeomControls.h"
#include "dialogs/geometry/GeomUtils.h"
#include "document/MyGraphic.h"
#include "files/BmpExtOE.h"
#include "files/BmpOE2.h"
#include "platform/Exceptions.h"
#include "platform/FileIO.h"
#include "texts/CommonTexts.h"
#include "texts/DocumentTexts.h"
#include "texts/TextStore.h"

using namespace geomui;

TGifAnimForm*& GifAnimForm() { return CommandDialogForm<TGifAnimForm>(); }

namespace {

// Fixed names are enough because the folder they go into is unique. A second preview in the same
// showing writes to the same three paths again.
const char* const PreviewGifName = "GIFTest-Glimmerwork.gif";
const char* const PreviewBrushName = "BrushTest-Glimmerwork.gif";
const char* const PreviewPageName = "HtmlTest-Glimmerwork.htm";
// Said when no program opens the preview page.

QCheckBox* MakeCheck(QWidget* Parent, const char* Name, const QString& Text, int X, int Y, bool Checked) {
  auto* C = Named(Parent, Name, new QCheckBox(Text));
  C->setGeometry(X, Y, 200, 20);
  C->setChecked(Checked);
  return C;
}

// The caption without its keyboard mark: "&Loop" gives "Loop".
QString PlainCaption(const QAbstractButton* B) { return B->text().remove(QLatin1Char('&')); }

// The delay field shows Value without announcing a change.
void ShowDelay(TSpinEdit2* Edit, int Value) { Edit->SetValue2(Value); }

}  // namespace

TGifAnimForm::TGifAnimForm(QWidget* Parent) : TMainDialogForm(Parent) {
  setObjectName(QStringLiteral("GifAnimForm"));
  TextId(this, TxtDocGifTitle);
  Label1 = MakeLabel(this, "Label1", TxtDocGifDelayLabel, 12, 14);
  SEDelai = Named(this, "SEDelai", new TSpinEdit2);
  SEDelai->setGeometry(130, 10, 60, 22);
  SEDelai->SetMinValue(0);
  SEDelai->SetMaxValue(999);
  SEDelai->setMaxLength(3);
  SEDelai->SetValue2(100);
  CmbImages = Named(this, "CmbImages", new QComboBox);
  CmbImages->setGeometry(12, 40, 180, 22);
  LblDelai = MakeLabel(this, "LblDelai", TxtDocGifDelayHint, 200, 44);
  // The hint shows only while a single layer is selected; CmbImagesChange switches it.
  LblDelai->hide();
  CBLoop = TextId(MakeCheck(this, "CBLoop", QString(), 12, 74, true), TxtDocLoop);
  CBTransp = TextId(MakeCheck(this, "CBTransp", QString(), 12, 96, false), TxtTransparency);
  CBrestoreBkg = TextId(MakeCheck(this, "CBrestoreBkg", QString(), 12, 118, false), TxtDocRestoreBackground);
  CBRogner = TextId(MakeCheck(this, "CBRogner", QString(), 12, 140, false), TxtDocCropTransparent);
  RBNetscape = TextId(Named(this, "RBNetscape", new QRadioButton), TxtDocWebPalette);
  RBNetscape->setGeometry(230, 74, 180, 20);
  RBNetscape->setChecked(true);
  RBOptimiser = TextId(Named(this, "RBOptimiser", new QRadioButton), TxtDocOptimisedPalette);
  RBOptimiser->setGeometry(230, 96, 180, 20);
  CBDiffuse = TextId(MakeCheck(this, "CBDiffuse", QString(), 230, 118, true), TxtDiffusion);
  BApercu = TextId(Named(this, "BApercu", new QPushButton), TxtPreview);
  BOk = TextId(Named(this, "BOk", new QPushButton), TxtExport);
  BAnnuler = TextId(Named(this, "BAnnuler", new QPushButton), TxtCancel);
  BApercu->setGeometry(150, 172, 84, 26);
  BOk->setGeometry(240, 172, 84, 26);
  BAnnuler->setGeometry(330, 172, 84, 26);
  setFixedSize(440, 208);

  connect(SEDelai, &TSpinEdit2::OnChange, this, [this] { SEDelaiChanged(); });
  // Qt sends activated for a user's choice only, so the setCurrentIndex of FillLayerEntries does
  // not change the document's current layer.
  connect(CmbImages, &QComboBox::activated, this, [this] { CmbImagesChange(); });
  // clicked, unlike toggled, is not sent by setChecked. The two handlers that untick each other's
  // box therefore do not call one another.
  connect(CBTransp, &QCheckBox::clicked, this, [this] { CBTranspClick(); });
  connect(CBrestoreBkg, &QCheckBox::clicked, this, [this] { CBrestoreBkgClick(); });
  connect(BApercu, &QPushButton::clicked, this, [this] { BApercuClick(); });
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
  OkButton = BOk;
  CancelButton = BAnnuler;
  DefaultControl = BApercu;
  DialogMode = TMainDialogMode::dmModal;
  IniOptions = TIniOption::ioPosition;
  OpenPage = [](const QString& FileName) { return ShellOpen(FileName, QString()); };
  AskFileName = [](const QString& Proposed, const QString& Folder, const QString& Title) {
    // The file type comes from the proposed name's extension, also for an untitled image.
    return SaveTypeDialog(Proposed.isEmpty() ? QStringLiteral(".gif") : Proposed, QStringLiteral("GIF"), Folder, Title);
  };
}

TGifAnimForm::~TGifAnimForm() = default;

// Neither control is left to the stored settings: the entries depend on the active image, and the
// delays are carried over by DelayList.
void TGifAnimForm::AcceptIniControl(QWidget* Control, bool& Accept) {
  if (Control == SEDelai || Control == CmbImages) Accept = false;
}

void TGifAnimForm::showEvent(QShowEvent* Event) {
  // A spontaneous event comes from the window system, for example when the window is restored from
  // minimised. Refilling then would lose the delays edited since the dialog opened.
  if (!Event->spontaneous()) {
    FillLayerEntries();
    // Must follow FillLayerEntries, since it writes into the entries that call makes.
    RestoreLayerDelays();
    TDocument* D = Doc();
    CBTransp->setEnabled(D && D->Image() && LayersAllowGifTransparency(*D->Image()));
  }
  TMainDialogForm::showEvent(Event);
}

void TGifAnimForm::InitDialog() {
  // Options ignores a disabled transparency box, but SettingsLine looks at the tick alone, so a
  // tick that cannot apply is taken off.
  if (!CBTransp->isEnabled()) CBTransp->setChecked(false);
}

void TGifAnimForm::hideEvent(QHideEvent* Event) {
  if (!Event->spontaneous()) {
    // The folder goes with the dialog, so a preview page still open in the browser can no longer
    // be reloaded.
    DeletePreviewFiles();
    SaveLayerDelays();
  }
  TMainDialogForm::hideEvent(Event);
}

// Entry 0 stands for all layers and the loop starts at layer 1, so an entry's index is also its
// layer's index. An image of three layers gives "all", 1 and 2; layer 0 has no entry of its own.
// Without an image only entry 0 remains.
void TGifAnimForm::FillLayerEntries() {
  ShowDelay(SEDelai, 100);
  CmbImages->clear();
  CmbImages->addItem(OeAll, 100);
  TDocument* D = Doc();
  TMyImageLayered* Image = D ? D->Image() : nullptr;
  const int Count = Image ? Image->Layers()->Count() : 0;
  for (int i = 1; i < Count; ++i)
    CmbImages->addItem(QStringLiteral("%1 : %2").arg(i).arg(Image->Layers()->GetItem(i)->DisplayCaption()), 100);
  CmbImages->setCurrentIndex(0);
  LblDelai->hide();
}

void TGifAnimForm::SaveLayerDelays() { DelayList = EntryDelays(); }

// Delays are matched by position, not by layer, even if another image is now active. With 100, 20,
// 30 saved and two entries present, they take 100 and 20; with five entries, the last two keep the
// 100 that FillLayerEntries gave them.
void TGifAnimForm::RestoreLayerDelays() {
  const int N = std::min(static_cast<int>(DelayList.size()), CmbImages->count());
  for (int i = 0; i < N; ++i) CmbImages->setItemData(i, DelayList[static_cast<size_t>(i)]);
  // Entry 0 is the selected one after filling, so the field shows its delay.
  if (N > 0) ShowDelay(SEDelai, DelayList[0]);
}

std::vector<int> TGifAnimForm::EntryDelays() const {
  std::vector<int> D;
  for (int i = 0; i < CmbImages->count(); ++i) D.push_back(CmbImages->itemData(i).toInt());
  return D;
}

void TGifAnimForm::SEDelaiChanged() {
  // The field is empty for a moment while the user retypes a number; the entries keep their last
  // delay until there is a new one.
  if (SEDelai->text().isEmpty()) return;
  const int V = SEDelai->Value();
  const int Selected = CmbImages->currentIndex();
  // Entry 0, or no selection, sets every entry, overwriting delays given to single layers. Setting
  // 50 here and then 10 on layer 2 of three gives 50, 50, 10.
  if (Selected <= 0) {
    for (int i = 0; i < CmbImages->count(); ++i) CmbImages->setItemData(i, V);
  } else {
    CmbImages->setItemData(Selected, V);
  }
}

void TGifAnimForm::CmbImagesChange() {
  const int Selected = CmbImages->currentIndex();
  if (Selected < 0) return;
  // ShowDelay announces no change, so SEDelaiChanged does not run and write back to the entries;
  // for entry 0 that would level all the delays.
  ShowDelay(SEDelai, CmbImages->itemData(Selected).toInt());
  // The layer becomes current; the layers panel follows the document's announcement.
  TDocument* D = Doc();
  // Choosing entry 0 makes layer 0 current.
  if (D && D->Image() && Selected < D->Image()->Layers()->Count()) D->Image()->SetLayerIndex(Selected);
  LblDelai->setVisible(Selected > 0);
}

// Transparency and restoring the background exclude each other, but both may be off.
void TGifAnimForm::CBTranspClick() {
  if (CBTransp->isChecked()) CBrestoreBkg->setChecked(false);
}

void TGifAnimForm::CBrestoreBkgClick() {
  if (CBrestoreBkg->isChecked()) CBTransp->setChecked(false);
}

TGifAnimOptions TGifAnimForm::Options() const {
  TGifAnimOptions O;
  O.OptimisedPalette = RBOptimiser->isChecked();
  O.Dither = CBDiffuse->isChecked();
  O.Loop = CBLoop->isChecked();
  O.Transparency = CBTransp->isChecked() && CBTransp->isEnabled();
  O.RestoreBackground = CBrestoreBkg->isChecked();
  O.CropTransparent = CBRogner->isChecked();
  return O;
}

std::vector<int> TGifAnimForm::FrameDelays() {
  std::vector<int> D = EntryDelays();
  std::vector<int> Before = D;
  EnsureOneFrame(D);
  // EnsureOneFrame may have changed the copy. The new delay goes back into entry 1, so the list,
  // and what SaveLayerDelays later keeps, agrees with the file written.
  if (D.size() == Before.size() && D != Before) CmbImages->setItemData(1, D[1]);
  return D;
}

// Joins the palette's caption and those of the ticked boxes with " / ", in the language the dialog
// shows, for the preview page.
QString TGifAnimForm::SettingsLine() const {
  QString S = PlainCaption(RBOptimiser->isChecked() ? static_cast<QAbstractButton*>(RBOptimiser) : RBNetscape);
  for (const QCheckBox* B : {CBDiffuse, CBLoop, CBTransp, CBrestoreBkg, CBRogner})
    if (B->isChecked()) S += QStringLiteral(" / ") + PlainCaption(B);
  return S;
}

QString TGifAnimForm::PreviewFolder() const { return FPreviewDir ? FPreviewDir->path() : QString(); }

void TGifAnimForm::BApercuClick() {
  if (SEDelai->text().isEmpty()) {
    WarnEmptyFields();
    return;
  }
  TDocument* D = Doc();
  if (!D || !D->Image()) return;
  const std::vector<int> Delays = FrameDelays();
  ICommandHost* H = Host();
  // The pack's word for the preview as busy text; without a pack the usual busy text.
  const QString BusyText = TxtPreview.Text();
  // From here each way out has to call FinAction, and does so before a message box opens.
  if (H) H->DebutAction(BusyText == TxtPreview.Designed() ? QString() : BusyText);
  try {
    // A private folder of the user's own, made once per opening of the dialog: the page
    // and its pictures refer to each other by bare names.
    if (!FPreviewDir || !FPreviewDir->isValid())
      FPreviewDir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/glimmerwork-gif-XXXXXX"));
    if (!FPreviewDir->isValid()) throw EWriteError(QStringLiteral("cannot create the preview folder"));
    const QDir Dir(FPreviewDir->path());
    const TGifAnimResult R =
        WriteAnimatedGif(*D->Image(), Delays, Options(), Dir.filePath(QLatin1String(PreviewGifName)));
    QString Brush;
    // The checkerboard is needed only when the writer reports a fully transparent result;
    // otherwise Brush stays empty and the page gets no pattern.
    if (R.FullTransparent) {
      try {
        WriteCheckerboardGif(Dir.filePath(QLatin1String(PreviewBrushName)));
        Brush = QLatin1String(PreviewBrushName);
      } catch (const std::exception&) {
        // The page shows the animation on white instead.
      }
    }
    const TBitmap* Bkg = D->Background();
    const QString Page = GifPreviewPage(windowTitle(), QLatin1String(PreviewGifName), Brush, Bkg ? Bkg->Width() : 0,
                                        Bkg ? Bkg->Height() : 0, SettingsLine());
    const QString PagePath = Dir.filePath(QLatin1String(PreviewPageName));
    // Written after the pictures, so the page never names a file still to be made.
    WriteBytesSafely(PagePath, Page.toUtf8());
    if (OpenPage && !OpenPage(PagePath)) {
      // No program takes web pages: said plainly, with the page the user may open himself.
      if (H) H->FinAction();
      // Ampersands in the path are escaped so that the message shows them instead of taking them
      // as keyboard marks.
      const QString Where = EscapeAmpersands(QDir::toNativeSeparators(PagePath));
      ShowMsgDlg(GetTrDlgImage3 + QStringLiteral("\r") + Where, mtInformation, mbOK,
                 QString());
      return;
    }
  } catch (const std::exception&) {
    // A preview that cannot be written says so; the dialog stays open.
    if (H) H->FinAction();
    QString Msg = LibOeMsgErrorSaving;
    // FPreviewDir is still null if creating it threw; the message then names the bare file.
    Msg.replace(QStringLiteral("%s"), FPreviewDir ? QDir(FPreviewDir->path()).filePath(QLatin1String(PreviewGifName))
                                                  : QLatin1String(PreviewGifName));
    ShowMsgDlg(Msg, mtError, mbOK, QString());
    return;
  }
  if (H) H->FinAction();
}

// Destroying the QTemporaryDir removes the folder and its contents. PreviewFolder is then empty,
// and the next preview makes a new folder.
void TGifAnimForm::DeletePreviewFiles() { FPreviewDir.reset(); }

void TGifAnimForm::BOkClick() {
  if (SEDelai->text().isEmpty()) {
    WarnEmptyFields();
    return;
  }
  TDocument* D = Doc();
  if (!D || !D->Image()) return;
  const std::vector<int> Delays = FrameDelays();
  const QString Current = D->FileName();
  // Only the last extension is replaced: "a.b.png" proposes "a.b.gif". An untitled image proposes
  // nothing, and the default AskFileName falls back to ".gif".
  const QString Proposed =
      Current.isEmpty() ? QString() : QFileInfo(Current).completeBaseName() + QStringLiteral(".gif");
  IFolders* F = Context().Folders;
  const QString FileName = AskFileName ? AskFileName(Proposed, F ? F->EnregistrerDir() : QString(), windowTitle())
                                       : QString();
  // A cancelled file dialog leaves this one open with its settings.
  if (FileName.isEmpty()) return;
  // The dialog closes before the writing starts, so after a failure the user has to open it again.
  // Options still reads the controls below, so the form must outlive this call.
  CloseOk();
  ICommandHost* H = Host();
  if (H) H->DebutAction(ExportTitle);
  try {
    WriteAnimatedGif(*D->Image(), Delays, Options(), FileName);
  } catch (const std::exception&) {
    if (H) H->FinAction();
    QString Msg = LibOeMsgErrorSaving;
    Msg.replace(QStringLiteral("%s"), FileName);
    ShowMsgDlg(Msg, mtError, mbOK, QString());
    return;
  }
  if (H) H->FinAction();
}

/*
 * Gives the dialogs their common base: font, colours, translated captions, and a careful tie to
 * the document they work on. A form listens to its document from SetDocument until another is set,
 * the document closes or the form dies, and holds that document's redo tail from its showing to
 * its hiding. The context builders gather the main window's roles and the installed host into the
 * structure a form keeps. Forms made once are listed here and deleted together by
 * DestroyOwnedForms.
 */
#include "controls/DlgEx.h"

#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QPointer>
#include <vector>

#include "controls/DesignedText.h"
#include "controls/DlgColors.h"
#include "controls/MainServices.h"
#include "controls/SelectionCommands.h"
#include "controls/UtilsDPI.h"
#include "controls/XPParams.h"

QString UIFontName;
int UIFontSize = 9;

namespace {

TDialogHost* gHost = nullptr;

QColor ToQColor(TColor Color) {
  const TColor C = ColorToRGB(Color);
  return QColor(GetRValue(C), GetGValue(C), GetBValue(C));
}

// The pointer turns null when the form's parent deletes it first, so DestroyOwnedForms does not
// delete it a second time.
struct TOwnedForm {
  QPointer<QWidget> Form;
};
std::vector<TOwnedForm>& OwnedForms() {
  static std::vector<TOwnedForm> Forms;
  return Forms;
}

}  // namespace

TDialogHost* DialogHost() { return gHost; }
void SetDialogHost(TDialogHost* Host) { gHost = Host; }

TDialogContext ServicesContext(TMainServices* Services, const QString& Title) {
  TDialogContext Context;
  Context.Title = Title;
  if (!Services) return Context;
  Context.Document = Services->Document();
  Context.Host = Services;
  Context.Active = Services;
  Context.Chrome = Services;
  Context.Folders = Services;
  Context.Selection = SelectionCommands();
  Context.Dialogs = gHost;
  return Context;
}

TDialogContext ServicesRoles(TMainServices* Services) {
  TDialogContext Context = ServicesContext(Services);
  Context.Document = nullptr;
  return Context;
}

QString GetDefaultUIFontName() {
  const QStringList Installed = QFontDatabase::families();
  for (const char* Name : {"Segoe UI", "Tahoma", "MS Sans Serif"})
    if (Installed.contains(QLatin1String(Name))) return QLatin1String(Name);
  return QApplication::font().family();
}

int GetDefaultUIFontSize() {
  // Major version 6 or later: 9 points at any resolution.
  return WinVistaOrLater || ScreenPixelsPerInch() > 96 ? 9 : 8;
}

void InitUIFont() {
  UIFontName = GetDefaultUIFontName();
  UIFontSize = GetDefaultUIFontSize();
}

void SetUIFontName(const QString& FontList) {
  const qsizetype Comma = FontList.indexOf(u',');
  const QString Name = Comma < 0 ? FontList : FontList.left(Comma).trimmed();
  if (QFontDatabase::families().contains(Name)) UIFontName = Name;
}

void SetUIFontHeight(QFont& Font, TDpiSource DpiSource) {
  const int Pixels = PointsToPixels(UIFontSize, DpiSource);
  if (Font.pixelSize() != Pixels) Font.setPixelSize(Pixels);
}

void ApplyUIFont(QFont& Font, TDpiSource DpiSource) {
  if (UIFontName.isEmpty()) InitUIFont();
  if (Font.family() != UIFontName) Font.setFamily(UIFontName);
  SetUIFontHeight(Font, DpiSource);
}

QWidget* GetDialogOwnerWindow(QWidget* Form) {
  if (Form && Form->parentWidget()) return Form->parentWidget()->window();
  return gHost ? gHost->MainForm() : nullptr;
}

TDialogFormEx::TDialogFormEx(QWidget* Parent) : QDialog(Parent) {
  QPalette P = palette();
  P.setColor(QPalette::Window, ToQColor(UIWindowColor));
  P.setColor(QPalette::WindowText, ToQColor(UIFontColor));
  setPalette(P);
  QFont F = font();
  ApplyUIFont(F, TDpiSource::dsScreen);
  setFont(F);
}

// The listener must be taken off here, or the document would later call a form that is gone.
TDialogFormEx::~TDialogFormEx() {
  ReleaseRedoTail();
  SetDocument(nullptr);
}

void TDialogFormEx::SetContext(const TDialogContext& Context) {
  // Goes first, while FContext still names the former document: its redo tail is released and the
  // listener moves over. A plain assignment of the context would skip both.
  SetDocument(Context.Document);
  TDialogContext Kept = Context;
  Kept.Document = FContext.Document;
  FContext = Kept;
}

void TDialogFormEx::SetDocument(TDocument* Document) {
  if (Document == FContext.Document) return;
  // What was held on the former document is kept there.
  ReleaseRedoTail();
  if (FContext.Document) FContext.Document->RemoveStateListener(this);
  FContext.Document = Document;
  if (Document) Document->AddStateListener(this);
}

void TDialogFormEx::DocumentStateChanged(TDocument* Document, TDocumentStateChange Change) {
  if (Change != TDocumentStateChange::Closed) return;
  // A closing document keeps nothing for later.
  if (Document == FHeldDocument) FHeldDocument = nullptr;
  // FHeldDocument is already null here if it was this document, so the release inside SetDocument
  // does not call the closing document.
  if (Document == FContext.Document) SetDocument(nullptr);
}

void TDialogFormEx::HoldRedoTail() {
  if (FHeldDocument || !FContext.Document) return;
  FHeldDocument = FContext.Document;
  FHeldDocument->HoldRedoTail();
}

void TDialogFormEx::ReleaseRedoTail() {
  // The field is cleared before the call, so a release that comes back in meanwhile finds nothing
  // held.
  TDocument* Held = FHeldDocument;
  FHeldDocument = nullptr;
  if (Held) Held->ReleaseRedoTail();
}

bool TDialogFormEx::event(QEvent* Event) {
  // Before the form's own show handling, so that it lays out the texts shown; and after
  // it, for the texts it set meanwhile.
  const bool Show = Event->type() == QEvent::Show;
  // A spontaneous hide comes from the window system, such as minimising; the dialog is still open
  // then and keeps its hold.
  const bool Hide = Event->type() == QEvent::Hide && !Event->spontaneous();
  if (Show) TranslateDesignedTexts(this);
  if (Show && !Event->spontaneous()) HoldRedoTail();
  const bool Result = QDialog::event(Event);
  if (Show) TranslateDesignedTexts(this);
  // Its OK or Cancel handled: what it kept is kept.
  if (Hide) {
    ReleaseRedoTail();
    emit Dismissed();
  }
  return Result;
}

void RegisterOwnedForm(QWidget* Form, std::function<void()> Clear) {
  OwnedForms().push_back({Form});
  QObject::connect(Form, &QObject::destroyed, [Clear = std::move(Clear)] { Clear(); });
}

void DestroyOwnedForms() {
  std::vector<TOwnedForm> Forms;
  // The shared list is emptied before the first deletion, so a form registered or looked up while
  // another dies cannot disturb this loop.
  Forms.swap(OwnedForms());
  for (TOwnedForm& F : Forms) delete F.Form.data();
}

// What every dialog window shares: the base form, the dialog font, the label correction
// for high resolutions, what a command dialog works on and CreateFormOnce, the one way
// dialog forms are made.
#pragma once

#include <QDialog>
#include <QFont>
#include <QString>
#include <functional>

#include "controls/DialogHost.h"
#include "controls/UtilsDPI.h"
#include "document/Document.h"

class ICommandHost;
class IActiveDocument;
class IChrome;
class IFolders;
class IPathEditing;
class ILayerWindow;
class TMainServices;
class TSelectionCommands;

// What a command dialog works on, handed by whoever opens it (the shell's road, a test):
// the title of the undo step it works in, its document (the one active when it opened,
// whichever becomes active meanwhile; nullptr when no image is open) and the host it runs
// through (busy state, undo step and snapshots, refreshes, Repeat; nullptr: none).
// Besides, the roles of the window it opens over that it may need (each nullptr: none):
// what the window keeps of its active document (the selection frame shown, painting on
// alpha, the file name as its title shows it, new documents), its frame (status bar,
// nested dialogs, the colour dialog), its folders, its selection and layer commands, its
// dialog registrations, its vector path mode (the path being edited) and what follows the
// layer options dialog (new layers, the options confirmed). A dialog reaches the window
// through these alone.
struct TDialogContext {
  QString Title;
  TDocument* Document = nullptr;
  ICommandHost* Host = nullptr;
  IActiveDocument* Active = nullptr;
  IChrome* Chrome = nullptr;
  IFolders* Folders = nullptr;
  TSelectionCommands* Selection = nullptr;
  TDialogHost* Dialogs = nullptr;
  IPathEditing* Path = nullptr;
  ILayerWindow* Layers = nullptr;
};

// The context of a dialog opened over Services (the main window, a test's stand-in),
// titled Title: its active document, Services as the host and the roles, with the
// selection commands and dialog host installed beside it. Nothing but the title without
// services.
TDialogContext ServicesContext(TMainServices* Services, const QString& Title = QString());
// The roles alone, with no document: for a window that follows whichever document is
// active (the history) or works on none (a page of the batch dialog).
TDialogContext ServicesRoles(TMainServices* Services);

// The dialog font; UIFontName is filled on first use (or by InitUIFont) and can be
// replaced by SetUIFontName.
extern QString UIFontName;
extern int UIFontSize;
void InitUIFont();

// The first installed of the classic dialog fonts, else the application's font family.
QString GetDefaultUIFontName();
int GetDefaultUIFontSize();
// Takes the first name of a comma-separated list; it becomes the dialog font only when
// that font is installed.
void SetUIFontName(const QString& FontList);
// The dialog font's name and pixel height (UIFontSize points at the given resolution).
void ApplyUIFont(QFont& Font, TDpiSource DpiSource);
void SetUIFontHeight(QFont& Font, TDpiSource DpiSource);

// The window a dialog stays above: its parent's window, else the main window.
QWidget* GetDialogOwnerWindow(QWidget* Form);

// Base of the dialog windows: the program's window and font colours and the dialog font.
// Each time it is shown (before its own show handling and again after it) its designed
// captions take the loaded language's texts (controls/DesignedText.h).
// A command dialog keeps the context it was opened with: it reads the facts of its own
// document and runs through the host it was handed. The document is forgotten when it
// closes.
class TDialogFormEx : public QDialog, private IDocumentStateListener {
  Q_OBJECT
 public:
  explicit TDialogFormEx(QWidget* Parent = nullptr);
  ~TDialogFormEx() override;

  // Set when the dialog opens, before it is shown.
  void SetContext(const TDialogContext& Context);
  const TDialogContext& Context() const { return FContext; }
  // The document the dialog works on (nullptr: none) and the host it runs through.
  TDocument* Doc() const { return FContext.Document; }
  ICommandHost* Host() const { return FContext.Host; }
  // The dialog goes on with Document (a Repeat on the document active then).
  void SetDocument(TDocument* Document);
  // While the dialog may still be cancelled, the undo steps made on its document keep the
  // redo tail aside (TDocument::HoldRedoTail), so that a Cancel leaves the redo steps as
  // they were. The dialog holds it from its showing until it is hidden, after its own
  // handling of OK or Cancel; whoever makes its step before showing it holds it first.
  // Once at most per showing; Release lets it go (nothing when it is not held).
  void HoldRedoTail();
  void ReleaseRedoTail();
  bool HoldsRedoTail() const { return FHeldDocument != nullptr; }

 signals:
  // The dialog was hidden and its own handling of OK or Cancel is over (what it made on
  // its document stays as it left it).
  void Dismissed();

 protected:
  bool event(QEvent* Event) override;

 private:
  TDialogContext FContext;
  TDocument* FHeldDocument = nullptr;
  void DocumentStateChanged(TDocument* Document, TDocumentStateChange Change) override;
};

// Keeps Form until DestroyOwnedForms (or its owner) deletes it; Clear runs when it is
// deleted, so that the variable that held it can be set back to nullptr.
void RegisterOwnedForm(QWidget* Form, std::function<void()> Clear);
// Deletes the forms made by CreateFormOnce (the end of the program, and tests).
void DestroyOwnedForms();

// Creates the form into Reference when it holds none; never shows it. The form lives
// until the program ends; Reference goes back to nullptr if it is deleted, so it must be
// a variable that outlives the form (a global or a long-lived member).
template <class T>
void CreateFormOnce(T*& Reference) {
  if (Reference) return;
  T* Form = new T(GetDialogOwnerWindow(nullptr));
  Reference = Form;
  T** Ref = &Reference;
  RegisterOwnedForm(Form, [Ref, Form] {
    if (*Ref == Form) *Ref = nullptr;
  });
}

// What commands, tools and dialogs need of the main window: the active document and its
// current layer, the busy state, undo steps and Repeat, the status texts, the nested
// dialogs and the program's folders. The main window implements it and installs itself
// with SetMainServices; a test installs a small fake instead. Without any, MainServices()
// is nullptr and callers do nothing.
//
// Only forward declarations of the document's types are used here, so this header needs
// nothing beyond the platform layer and the shared event shapes of the controls.
#pragma once

#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "controls/Events.h"
#include "platform/Types.h"

class QAction;
class QDialog;
class QObject;
class QWidget;
class TBitmap;
class TMyImageLayered;
class TLayerItem;
class TUndoList;
class ILayersPanel;
class TSelectionControl;
class TNewImgForm;
class TTextData;

// The kind of change a command names when it asks for an undo step (the main window
// picks the step class, the layer, the region and the snapshots from it).
enum TModifInfo : uint8_t {
  miBkgNone,       // background properties
  miBkgAll,        // background and all layers
  miLayerAll,      // whole layer, bitmap and mask
  miLayerMask,     // whole layer, mask
  miDrawBmp,       // painting on the bitmap
  miDrawMask,      // painting on the mask
  miDrawBM,        // painting on bitmap and mask
  miFiltre,        // filter on the bitmap
  miFiltreMask,    // filter on the mask
  miFiltreBM,      // filter on bitmap and mask
  miFiltreBM_D,    // filter on bitmap and mask that may grow the layer
  miLayerPos,      // layer position
  miLayerIndex,    // layer order
  miLayerOptions,  // layer options
  miConvertText,   // text layer converted
  miRenameLayer,   // layer caption
  miTextData,      // text of a text layer
  miCreateLayer,   // layer created
  miDeleteLayer,   // layer deleted
  miInsertBkg,     // new background inserted
  miMergeLayers,   // current layer merged into the one below
  miMergeAll,      // all layers flattened
  miShowHideAll,   // all layers shown or hidden
  miAttenuer       // fade of the previous step
};
constexpr int ModifInfoCount = 24;

// The command that Edit > Repeat runs again. An empty Event: nothing to repeat.
// Flag is the condition under which Repeat is offered: 0 none; 1 a plain selection;
// 2 not an inverted visible selection; 3 a visible selection that is not inverted; 4 the
// layer has alpha; 5 a pattern is defined.
struct TLastFilter {
  QString Caption;
  QPointer<QObject> Sender;
  TNotifyEvent Event;
  int Flag = 0;
};

// The one Repeat record of the program; it survives switching documents.
extern TLastFilter LastFilter;
// Forgets the remembered command.
void ResetLastFilter();

// Preferences of the main settings file that commands, dialogs and file code read.
// AutoResetOption: adjustment dialogs start from their defaults at every opening;
// PreserveExif: saving keeps the document's metadata; AutoToneMap: high-range images are
// tone mapped on loading; SaveDefault: saving uses each format's default options.
extern bool AutoResetOption;
extern bool PreserveExif;
extern bool AutoToneMap;
extern bool SaveDefault;
void ResetMainPreferences();

class TMainServices {
 public:
  virtual ~TMainServices() = default;

  // --- The active document. Every accessor but EnfantActif, UneImage, Mode16M and the
  // three properties gives nullptr / false when no image is open.
  virtual TNewImgForm* EnfantActif() const = 0;
  virtual bool UneImage() const = 0;
  virtual TMyImageLayered* Image() const = 0;
  // The current layer (nullptr when none) and its bitmap and alpha mask (255 = transparent;
  // the mask may be empty).
  virtual TLayerItem* CurrentLayer() const = 0;
  virtual TBitmap* LeBitmap() const = 0;
  virtual TBitmap* LeMasque() const = 0;
  // The bitmap of layer 0.
  virtual TBitmap* LeFond() const = 0;
  virtual ILayersPanel* LayerNav() const = 0;
  virtual TSelectionControl* Sel() const = 0;
  virtual TUndoList* ListeUndo() const = 0;
  // An image is active and has more than 256 colours.
  virtual bool Mode16M() const = 0;
  // Layer 0 has a non-empty mask; with CheckBkgVisible also when it is hidden or below
  // 100 % opacity.
  virtual bool ModeRGBA(bool CheckBkgVisible) const = 0;
  // The current layer's mask is not empty.
  virtual bool HasAlpha() const = 0;
  // Painting on alpha is on and HasAlpha.
  virtual bool DessinerSurAlpha() const = 0;
  // True colour, and the selection is hidden or neither inverted nor shaped.
  virtual bool PlainSelection() const = 0;
  // A selection frame is shown on the active image, and whether it is inverted.
  virtual bool SelVisible() const = 0;
  virtual bool SelInvert() const = 0;
  // The visible selection has the plain rectangle shape (inverted or not).
  virtual bool SelShapeIsRect() const = 0;
  // A new 24-bit bitmap of the current layer's size holding the selection shape (the
  // selection's, or the layer's bounds without a shown selection) black on white, or
  // white on black when Inverted; nullptr without a layer. Flag 0 is a sharp edge.
  virtual std::unique_ptr<TBitmap> WholeLayerSelectionMask(bool Inverted, int Flag) const = 0;
  // The rectangle commands work on, in the current layer's coordinates: the visible
  // selection, the whole image for an inverted one, the whole layer without one.
  virtual TRect LaSelection() const = 0;
  // The active window's file name (empty without one); writing also sets its caption.
  virtual QString NomFichier() const = 0;
  virtual void SetNomFichier(const QString& Value) = 0;
  virtual bool UneSelection() const = 0;
  virtual void SetUneSelection(bool Value) = 0;
  // The colour count of the active image, 0 without one.
  virtual int NbCouleurs() const = 0;
  virtual void SetNbCouleurs(int Value) = 0;
  // 0 normal, 1 a deformation box, 2 a vector path is being edited.
  virtual int VerticesMode() const = 0;

  // --- Gates and the busy state.
  // Whether a command started by Sender (menu item or button) may run now; a refusal
  // beeps or warns.
  virtual bool ActionPossible(QObject* Sender) = 0;
  // Whether a keyboard command may run now.
  virtual bool CheckActionKey() const = 0;
  // Enters the busy state: Msg in the status bar ("Traitement en cours" when empty), the
  // hourglass when ChangerCurseur.
  virtual void DebutAction(const QString& Msg = QString(), bool ChangerCurseur = true) = 0;
  // Leaves it; always called, in a finally block or a guard.
  virtual void FinAction() = 0;
  // The caption of a menu item with its first "&", a trailing "..." and ":" and the outer
  // blanks removed.
  static QString TitreMenu(const QAction* M);

  // --- Undo steps and Repeat.
  // Adds the undo step of that kind for the active image and takes the snapshots.
  virtual void PreparerUndo(TModifInfo Info, const QString& Titre) = 0;
  // The snapshots taken by PreparerUndo (the unchanged source of a filter); emptied by
  // LayerChanged. Never nullptr.
  virtual TBitmap* BmpUndo() const = 0;
  virtual TBitmap* MaskUndo() const = 0;
  // Copies the current undo step's pixels back into the live bitmap and mask (before a
  // preview, on cancel).
  virtual void RestaureBitmap() = 0;
  // Cancels the step just prepared (restoring the pixels with Restaure) and forgets Repeat.
  virtual void AnnulerFiltre(bool Restaure) = 0;
  // Keeps the last change only inside the selection shape: 0 sharp, 1 soft,
  // 2 antialiased edge.
  virtual void AppliquerMasqueSel(int Flag) = 0;
  // The change is complete: thumbnail redrawn, snapshots emptied.
  virtual void LayerChanged() = 0;
  // Repaints the active image view (later); UpdateActiveImage of the dialog host does it
  // at once.
  virtual void RefreshBitmap() = 0;
  // Remembers the command for Repeat, then LayerChanged.
  virtual void DernierFiltre(const QString& Titre, QObject* Sender, TNotifyEvent Event, int Flag) = 0;
  // Undo/redo captions and the enabled state of commands.
  virtual void MajMenus() = 0;
  virtual void MajUndoRedo() = 0;
  virtual void MasquerSelection() = 0;
  // After the image's size changed.
  virtual void TailleChangee() = 0;
  // Adds a text layer owning Data on top of the active image, renders it, places it
  // (centred in the visible part of the image when OldSel, in image pixels, is the whole
  // image, else at OldSel's top-left; moved inside the image) and records its creation
  // as the undo step Titre. Without an image Data is deleted.
  virtual void CreateTextLayer(TTextData* Data, const TRect& OldSel, const QString& Titre) = 0;
  // The undo step of a text edit on the current layer: the current step when it already
  // is a text-edit step of that layer (marked changed again), else a new one titled Titre.
  virtual void PrepareTextDataUndo(const QString& Titre) = 0;
  // The outline of the rendered text becomes the selection: centred in the visible part
  // of the image for a new text, else at the current layer's place. False when the text
  // leaves no pixel.
  virtual bool TextToSelection(const TTextData* Data, bool Nouveau) = 0;
  // The fade of the active document was accepted (its save question must not be lost).
  virtual void SetFlagUndoAttenuer() = 0;

  // --- The layers above the background following a change of the whole image (the
  // caller has already transformed the background).
  // Moves every bitmap and text layer by (DX, DY); with Synchronize the layers panel is
  // rebuilt.
  virtual void OffsetAllLayers(int DX, int DY, bool Synchronize) = 0;
  // Resizes them by the factors and scales their positions; the caller refreshes the
  // layers panel.
  virtual void ScaleAllLayers(double FX, double FY) = 0;
  // Turns them by Angle degrees about the image centre, the image having been OldWidth x
  // OldHeight before the turn; the layers panel is rebuilt.
  virtual void RotateAllLayers(double Angle, int OldWidth, int OldHeight) = 0;
  // Gives the background the next free layer name and inserts Bitmap under it as the
  // new background "#0" (all transparent with Transparent).
  virtual void InsertBackgroundLayer(const TBitmap* Bitmap, bool Transparent) = 0;

  // --- New documents.
  // Opens a new untitled image window on a copy of Source with NbCol colours (more than
  // 256: true colour) and makes it active; its layered image, nullptr when none was made.
  virtual TMyImageLayered* NouvelleImage(const TBitmap* Source, int NbCol) = 0;

  // --- Status bar.
  virtual void SetStatusMessage(const QString& Text) = 0;
  virtual void AfficherInfos() = 0;
  virtual void AfficherInfosCalque() = 0;
  virtual void AfficherInfosSelection(const TRect& R) = 0;

  // --- Nested dialogs (the modeless, eyedropper and modal registrations are in
  // DialogHost.h).
  virtual void DebutDialogueEx() = 0;
  virtual void FinDialogueEx() = 0;
  virtual int DialogueEnCours() const = 0;
  // Shows Form modally inside a nested-dialog bracket; true when closed with OK.
  virtual bool ShowModalForm(QDialog* Form) = 0;
  // Registers the batch window while it is shown, nullptr when it hides.
  virtual void PreparerModule(QWidget* Form) = 0;
  // The shared colour dialog on Couleur; true with the chosen colour on OK.
  virtual bool AfficherPalette(TColor& Couleur) = 0;

  // --- Folders (without trailing delimiter, except ProgramDir) and settings.
  virtual QString ProgramDir() const = 0;
  virtual QString OuvrirDir() const = 0;
  virtual QString EnregistrerDir() const = 0;
  virtual QString DataDir() const = 0;
  virtual QString MasqueDir() const = 0;
  virtual QString TextureDir() const = 0;
  virtual QString MotifDir() const = 0;
  virtual QString SelDir() const = 0;
  virtual QString PathDir() const = 0;
  // Image size unit (0 pixels, 1 cm, 2 inches) and print unit (0 cm, 1 inches).
  virtual int UniteDefaut() const = 0;
  virtual int UniteDefautPrn() const = 0;
};

TMainServices* MainServices();
// nullptr removes the services (tests do so in their tear-down).
void SetMainServices(TMainServices* Services);

// Enters the busy state for the lifetime of the guard and always leaves it.
class TActionGuard {
 public:
  explicit TActionGuard(TMainServices* S, const QString& Msg = QString(), bool ChangerCurseur = true) : FS(S) {
    if (FS) FS->DebutAction(Msg, ChangerCurseur);
  }
  ~TActionGuard() {
    if (FS) FS->FinAction();
  }
  TActionGuard(const TActionGuard&) = delete;
  TActionGuard& operator=(const TActionGuard&) = delete;

 private:
  TMainServices* FS;
};

// A nested-dialog bracket for the lifetime of the guard.
class TDialogueGuard {
 public:
  explicit TDialogueGuard(TMainServices* S) : FS(S) {
    if (FS) FS->DebutDialogueEx();
  }
  ~TDialogueGuard() {
    if (FS) FS->FinDialogueEx();
  }
  TDialogueGuard(const TDialogueGuard&) = delete;
  TDialogueGuard& operator=(const TDialogueGuard&) = delete;

 private:
  TMainServices* FS;
};

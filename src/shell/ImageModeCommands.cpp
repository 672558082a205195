#include "shell/ImageModeCommands.h"

#include <QAction>
#include <QMenu>

#include "document/LayerStack.h"
#include "document/MyGraphic.h"
#include "document/Undo.h"
#include "pixel/Mask24.h"
#include "shell/Commun.h"
#include "shell/Main.h"

namespace {

// The title of an item's undo step: its parent menu's caption.
QString ParentTitle(TMainForm* F, const char* Parent) { return ICommandHost::TitreMenu(F->MenuItem(Parent)); }

TLayerItem* Background(TMainForm* F) {
  TMyImageLayered* Img = F->Image();
  return Img ? Img->Layers()->GetItem(0) : nullptr;
}

// Kinds of whole-image transforms, as the undo step keeps them for the layers above.
enum TTurnKind { tkFlipTopBottom = 1, tkFlipLeftRight = 2, tkTurnClockwise = 3, tkTurnCounter = 4, tkHalfTurn = 5 };

void TurnBackground(TLayerItem* B, int Kind) {
  switch (Kind) {
    case tkFlipTopBottom: B->FlipVert(); break;
    case tkFlipLeftRight: B->FlipHorz(); break;
    case tkTurnClockwise: B->Rotate270(); break;
    case tkTurnCounter: B->Rotate90(); break;
    case tkHalfTurn: B->Rotate180(); break;
    default: break;
  }
}

// Flips or turns the background and, with AllLayers, every layer with it: one undo step
// that keeps the kind so that Undo and Redo carry the layers above along.
void FlipTurnImage(TMainForm* F, int Kind, bool AllLayers, const char* Parent) {
  if (!F->UneImage() || F->DisableMenu()) return;
  const bool Flip = Kind == tkFlipTopBottom || Kind == tkFlipLeftRight;
  if (AllLayers && Flip && WarnTextLayers()) return;
  TActionGuard Busy(F);
  F->PreparerUndo(miBkgAll, ParentTitle(F, Parent));
  TLayerItem* B = Background(F);
  if (!B) return;
  TurnBackground(B, Kind);
  if (AllLayers) {
    if (TUndoItem* Step = F->ListeUndo() ? F->ListeUndo()->CurrentUndo() : nullptr) Step->SetTransformation(Kind);
    F->FlipTurnAllLayers(Kind);
  }
  if (Flip) {
    F->RefreshBitmap();
    F->LayerChanged();
  } else {
    F->TailleChangee();
  }
}

// "Couleurs RVB": the background loses its alpha mask and shows fully opaque.
void ModeRGB(TMainForm* F, QObject* Sender) {
  if (!F->UneImage() || !F->ActionPossible(Sender)) return;
  TActionGuard Busy(F);
  F->PreparerUndo(miBkgAll, ICommandHost::TitreMenu(F->MenuItem("MenuModeRGB")));
  TLayerItem* B = Background(F);
  if (!B) return;
  if (B->Mask()) B->Mask()->SetSize(0, 0);
  B->Opacity = 100;
  B->Visible = true;
  F->SetNbCouleurs(0x1000000);
  F->MajMenus();
  F->AfficherInfos();
  F->RefreshBitmap();
  F->LayerChanged();
}

// "RVBA (couche Alpha)": the background gets an opaque alpha mask; a key colour becomes
// transparency in that mask and is dropped.
void ModeRGBA(TMainForm* F) {
  if (!F->UneImage() || F->DisableMenu()) return;
  TActionGuard Busy(F);
  F->PreparerUndo(miBkgAll, ICommandHost::TitreMenu(F->MenuItem("MenuModeRGBA")));
  TLayerItem* B = Background(F);
  if (!B || !B->Bitmap()) return;
  B->CheckCreateMask(false);
  TBitmap* Bmp = B->Bitmap();
  if (Bmp->Transparent && B->Mask()) {
    AddColorToMask24(Bmp, B->Mask(), Bmp->TransparentColor(), 0, TRect(0, 0, Bmp->Width(), Bmp->Height()));
    Bmp->Transparent = false;
  }
  F->SetNbCouleurs(0x1000000);
  F->MajMenus();
  F->AfficherInfos();
  F->RefreshBitmap();
  F->LayerChanged();
}

}  // namespace

void BindImageModeCommands(TMainForm* F) {
  F->BindCommand("MenuModeRGB", [F](QObject* Sender) { ModeRGB(F, Sender); });
  F->BindCommand("MenuModeRGBA", [F] { ModeRGBA(F); });
  struct TTurnItem {
    const char* Item;
    const char* Parent;
    int Kind;
    bool AllLayers;
  };
  static const TTurnItem Items[] = {
      {"MenuImageSymHoriz1", "MenuImageSymHoriz", tkFlipTopBottom, false},
      {"MenuImageSymHoriz2", "MenuImageSymHoriz", tkFlipTopBottom, true},
      {"MenuImageSymVerti1", "MenuImageSymVerti", tkFlipLeftRight, false},
      {"MenuImageSymVerti2", "MenuImageSymVerti", tkFlipLeftRight, true},
      {"MenuImageRot90_1", "MenuImageRot90", tkTurnClockwise, false},
      {"MenuImageRot90_2", "MenuImageRot90", tkTurnClockwise, true},
      {"MenuImageRot270_1", "MenuImageRot270", tkTurnCounter, false},
      {"MenuImageRot270_2", "MenuImageRot270", tkTurnCounter, true},
      {"MenuImageRot180_1", "MenuImageRot180", tkHalfTurn, false},
      {"MenuImageRot180_2", "MenuImageRot180", tkHalfTurn, true},
  };
  for (const TTurnItem& I : Items) F->BindCommand(I.Item, [F, &I] { FlipTurnImage(F, I.Kind, I.AllLayers, I.Parent); });
}

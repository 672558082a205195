// The document window's routing of the mouse on its image and of its layers panel.
#include <QComboBox>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>

#include "commands/CommandRunner.h"
#include "commands/LayerPlaceCommands.h"
#include "controls/DesignedText.h"
#include "controls/DlgMain.h"
#include "document/MyGraphic.h"
#include "document/Undo.h"
#include "shell/Commun.h"
#include "shell/ImgForm.h"
#include "shell/LayerCommands.h"
#include "shell/LayerOptionsCommands.h"
#include "shell/Main.h"
#include "shell/ShellParts.h"
#include "texts/ShellTexts.h"
#include "view/CurEx.h"
#include "view/MyImageLayeredView.h"
#include "view/SelectionControl.h"

namespace {
// The position of the layer when a move with the mouse began.
TPoint LayerMoveStart;

bool OverImage(TNewImgForm* D, TPoint Image) {
  const TMyImageLayered* I = D->Image();
  return I && Image.X >= 0 && Image.Y >= 0 && Image.X < I->Width() && Image.Y < I->Height();
}
}  // namespace

void TNewImgForm::ImgMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, TPoint Client, TPoint Image) {
  if (!FMain->DialogueForm()) BringMDIToFront();
  View->setFocus();
  if (Button == Qt::MiddleButton) {
    if (MainSettings.TrackBallZoom) {
      FMain->EdiZoom->setCurrentIndex(0);
      FMain->FlagZoomSouris = true;
      FMain->MajZoomImage();
      FMain->FlagZoomSouris = false;
    }
    return;
  }
  // A loaded plug-in with a dialog shown takes the point clicked.
  if (FMain->DialogueForm() && (Button == Qt::LeftButton || Button == Qt::RightButton))
    ShellPart<IPluginHostPart>().ForwardClick(Image, Button == Qt::LeftButton ? 0 : 1);
  // An eyedropper dialog (or a loaded plug-in's) takes the colour of the merged image
  // under the point.
  if (FMain->PipetteForm() && OverImage(this, Image)) {
    const TColor Picked = ImageColorAt(Client.X, Client.Y, true);
    if (!ShellPart<IPluginHostPart>().ForwardColor(Picked))
      if (auto* Pipette = qobject_cast<TPipetteForm*>(FMain->PipetteForm())) Pipette->ChangerCouleur(Picked);
  }
  if (FMain->DialogueForm() || (Button != Qt::LeftButton && Button != Qt::RightButton)) return;
  ShellPart<IToolsPalettePart>().ToolMouse(this, 0, Button, Shift, Client);
}

void TNewImgForm::ImgMouseMove(Qt::KeyboardModifiers Shift, TPoint Client) {
  if (this != ActiveImageForm()) return;
  // The brush outline follows the mouse (a locked outline stays hidden).
  if (CursorEx) {
    CursorEx->Show(false);
    CursorEx->MoveTo(Client.X, Client.Y);
  }
  if (FMain->DialogueForm()) return;
  ShellPart<IToolsPalettePart>().ToolMouse(this, 1, Qt::NoButton, Shift, Client);
}

void TNewImgForm::ImgMouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, TPoint Client) {
  if (this != ActiveImageForm() || FMain->DialogueForm()) return;
  if (Button != Qt::LeftButton && Button != Qt::RightButton) return;
  // The layer tool's right click opens the layer popup at the pointer.
  if (Button == Qt::RightButton && ShellPart<IToolsPalettePart>().LayerToolSelected())
    if (QMenu* Pop = FMain->findChild<QMenu*>(QStringLiteral("PopCalque")))
      Pop->popup(View->viewport()->mapToGlobal(QPoint(Client.X, Client.Y)));
  ShellPart<IToolsPalettePart>().ToolMouse(this, 2, Button, Shift, Client);
}

void TNewImgForm::ImgDblClick() {
  if (View->SelectionMode() != TSelMode::smMoveLayer) return;
  if (Image()->LayerIndex() == 0 && !FMain->HasAlpha()) return;
  // The layer's options (a text layer's text): the dialog ignores the click's second
  // press as a colour pick.
  OpenLayerOptionsByClick(FMain, true);
}

void TNewImgForm::NavDblClick(int X, int Y) {
  if (FLayerNav->ItemAtPos(X, Y) < 0) return;
  if (Image()->LayerIndex() == 0 && !FMain->ModeRGBA(true)) return;
  OpenLayerOptionsByClick(FMain, false);
}

void TNewImgForm::ImgMovingLayer(int Option) {
  const TLayerItem* L = Image()->CurrentLayer();
  switch (static_cast<TSelOption>(Option)) {
    case TSelOption::soStart:
      FMain->SetHintsEnabled(false);
      if (L) LayerMoveStart = L->Pos;
      break;
    case TSelOption::soChanging:
      FMain->AfficherInfosCalque();
      break;
    case TSelOption::soEnd:
      FMain->SetHintsEnabled(true);
      break;
    case TSelOption::soChanged: {
      FMain->AfficherInfosCalque();
      FMain->LayerChanged();
      if (!L || L->Pos == LayerMoveStart) break;
      // A move right after a move of the same layer continues its step.
      TCommandRunner Run;
      PrepareLayerPosUndo(Run, TxtMoveLayer.Text(), &LayerMoveStart);
      FMain->MajMenus();
      break;
    }
    default:
      break;
  }
}

void TNewImgForm::NavSelectLayer() {
  if (FirstActivate) return;
  FMain->MajMenus();
  FMain->AfficherInfosCalque();
}

void TNewImgForm::NavChangeLayerIndex(int OldIndex, int NewIndex) {
  if (OldIndex == NewIndex || this != ActiveImageForm()) return;
  TCommandRunner Run;
  PrepareLayerIndexUndo(Run, OldIndex, Image()->LayerIndex());
  FMain->MajMenus();
}

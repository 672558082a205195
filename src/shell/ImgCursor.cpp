#include "shell/ImgCursor.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>

#include "shell/ImgForm.h"
#include "shell/Main.h"
#include "tools/Outils.h"
#include "view/CurEx.h"
#include "view/MyImageLayeredView.h"

namespace {

// Draws a figure twice: a white halo, then black lines, so it shows on any picture.
QCursor Drawn(const std::function<void(QPainter&)>& Figure, int HotX, int HotY) {
  QPixmap Pix(32, 32);
  Pix.fill(Qt::transparent);
  QPainter P(&Pix);
  P.setRenderHint(QPainter::Antialiasing, false);
  P.setBrush(Qt::NoBrush);
  P.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  Figure(P);
  P.setPen(QPen(Qt::black, 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  Figure(P);
  P.end();
  return QCursor(Pix, HotX, HotY);
}

// A small cross centred on (X, Y), the working point of most figures.
void Cross(QPainter& P, int X, int Y) {
  P.drawLine(X - 5, Y, X + 5, Y);
  P.drawLine(X, Y - 5, X, Y + 5);
}

// A hand pointing up with its index finger, white with a black outline so that it shows
// on light and dark pictures alike; the fingertip is at (11, 1).
QPixmap PointingFinger() {
  auto Rounded = [](qreal X, qreal Y, qreal W, qreal H, qreal R) {
    QPainterPath Path;
    Path.addRoundedRect(QRectF(X, Y, W, H), R, R);
    return Path;
  };
  QPainterPath Hand = Rounded(8.5, 1.5, 6, 17, 3);               // index finger
  Hand = Hand.united(Rounded(8.5, 13.5, 18, 15, 4));              // palm
  Hand = Hand.united(Rounded(14.5, 11.5, 4, 8, 2));               // the folded fingers
  Hand = Hand.united(Rounded(18.5, 12.5, 4, 8, 2));
  Hand = Hand.united(Rounded(22.5, 13.5, 4, 8, 2));
  QPainterPath Thumb;
  Thumb.moveTo(9.5, 18.5);
  Thumb.lineTo(5.5, 14.5);
  Thumb.cubicTo(3.5, 12.5, 0.5, 14.5, 2.5, 17.5);
  Thumb.lineTo(9.5, 26.5);
  Thumb.closeSubpath();
  Hand = Hand.united(Thumb).simplified();

  QPixmap Pix(32, 32);
  Pix.fill(Qt::transparent);
  QPainter P(&Pix);
  P.setRenderHint(QPainter::Antialiasing, true);
  P.setPen(QPen(Qt::black, 1));
  P.setBrush(Qt::white);
  P.drawPath(Hand);
  // The creases between the folded fingers.
  P.setRenderHint(QPainter::Antialiasing, false);
  P.drawLine(18, 14, 18, 18);
  P.drawLine(22, 15, 22, 19);
  P.end();
  return Pix;
}

// The cursor of an index of the screen's table: -1 none, -3 the cross, 0 the arrow, 5..24
// the tool cursors.
QCursor CursorOf(TMainForm* F, int Index) {
  if (Index == -1) return QCursor(Qt::BlankCursor);
  if (Index == -3) return QCursor(Qt::CrossCursor);
  return F->ToolCursor(Index);
}

}  // namespace

QCursor DrawnToolCursor(int Index, Qt::CursorShape Standard) {
  switch (Index) {
    case 5:  // eyedropper: the tip at the bottom left
      return Drawn(
          [](QPainter& P) {
            P.drawLine(2, 29, 18, 13);
            P.drawLine(5, 29, 20, 14);
            P.drawEllipse(QRect(19, 5, 8, 8));
            P.drawLine(15, 11, 21, 17);
          },
          2, 29);
    case 6:  // lasso: the loop above, the working point at the end of its tail
      return Drawn(
          [](QPainter& P) {
            P.drawEllipse(QRect(8, 2, 20, 12));
            P.drawLine(12, 13, 8, 20);
            Cross(P, 6, 24);
          },
          6, 24);
    case 7:  // line: a cross and a short slanted line
      return Drawn(
          [](QPainter& P) {
            Cross(P, 8, 8);
            P.drawLine(14, 24, 28, 14);
          },
          8, 8);
    case 8:  // fill bucket: the pouring drop is the working point
      return Drawn(
          [](QPainter& P) {
            QPolygon Bucket;
            Bucket << QPoint(12, 6) << QPoint(26, 14) << QPoint(20, 26) << QPoint(6, 18);
            P.drawPolygon(Bucket);
            P.drawLine(12, 6, 18, 2);
            P.drawLine(6, 18, 4, 26);
          },
          4, 27);
    case 9:  // water drop
      return Drawn(
          [](QPainter& P) {
            QPainterPath Drop;
            Drop.moveTo(8, 2);
            Drop.cubicTo(8, 8, 2, 12, 2, 16);
            Drop.cubicTo(2, 22, 14, 22, 14, 16);
            Drop.cubicTo(14, 12, 8, 8, 8, 2);
            P.drawPath(Drop);
          },
          8, 2);
    case 10:  // airbrush: a cross with a spray of dots
      return Drawn(
          [](QPainter& P) {
            Cross(P, 8, 8);
            for (const QPoint D : {QPoint(18, 16), QPoint(22, 14), QPoint(20, 20), QPoint(25, 18), QPoint(23, 24)})
              P.drawPoint(D);
          },
          8, 8);
    case 11:  // stamp: the handle above, the working point under its base
      return Drawn(
          [](QPainter& P) {
            P.drawRect(QRect(11, 2, 8, 10));
            P.drawRect(QRect(5, 12, 20, 6));
            P.drawLine(5, 22, 25, 22);
          },
          15, 24);
    case 12:  // polygon: a cross and a small polygon
      return Drawn(
          [](QPainter& P) {
            Cross(P, 8, 8);
            QPolygon Poly;
            Poly << QPoint(16, 18) << QPoint(26, 14) << QPoint(29, 26) << QPoint(20, 29);
            P.drawPolygon(Poly);
          },
          8, 8);
    case 16:  // magic wand: the star end is the working point
      return Drawn(
          [](QPainter& P) {
            P.drawLine(8, 8, 28, 28);
            P.drawLine(8, 2, 8, 14);
            P.drawLine(2, 8, 14, 8);
            P.drawLine(4, 4, 12, 12);
            P.drawLine(12, 4, 4, 12);
          },
          8, 8);
    case 17:  // finger: a hand pointing up, the fingertip is the working point
      return QCursor(PointingFinger(), 11, 1);
    case 18:
    case 19:  // brush: the tip at the bottom left
      return Drawn(
          [](QPainter& P) {
            P.drawLine(10, 21, 28, 3);
            P.drawLine(11, 22, 29, 4);
            QPolygon Tip;
            Tip << QPoint(9, 20) << QPoint(12, 23) << QPoint(6, 28) << QPoint(3, 29) << QPoint(4, 26);
            P.drawPolygon(Tip);
          },
          3, 29);
    default:
      return QCursor(Standard);
  }
}

void HideBrushCursor() {
  if (ActiveImageForm() && ActiveImageForm()->CursorEx) ActiveImageForm()->CursorEx->Hide(true);
}

void MajCurseur(TMainForm* F, TNewImgForm* Child) {
  if (!Child) return;
  TMyImageLayeredView* V = Child->View;
  if (Child->CursorEx) Child->CursorEx->Hide(true);
  int Cursor = 0;
  const TOutilsForm* P = OutilsForm;
  if (Child == ActiveImageForm()) {
    if (F->PipetteForm() || (P && P->IsPipetteTool())) {
      Cursor = 5;
    } else if (!F->DialogueForm() && F->DialogueEnCours() == 0 && F->VerticesMode() == 0 &&
               StartupContext.AppInForeground && P) {
      // The scroll tool, also for the selection tool while Space pauses its rubber band.
      if (P->IsScrollTool() || (V->SelectingState() == 4 && P->IsSelectTool())) {
        Cursor = 21;
      } else if (!P->IsLayerTool()) {
        if (P->IsFillTool()) {
          Cursor = 8;
        } else if (P->IsMagicTool()) {
          Cursor = 16;
        } else if (P->IsTamponToolInit()) {
          Cursor = 11;
        } else if (P->IsDrawWithCursorTool()) {
          // The painting tools: the brush outline, or the tool's own cursor.
          constexpr int Unchanged = -100;
          int C = Unchanged;
          if (MainSettings.CursorEx && Child->CursorEx) {
            C = -1;
            Child->CursorEx->Show(true);
          } else if (P->IsBrushTool()) C = -3;
          else if (P->IsGoutteTool()) C = 9;
          else if (P->IsDoigtTool()) C = 17;
          else if (P->IsRetoucheTool()) C = 19;
          else if (P->IsAeroTool()) C = 10;
          else if (P->IsTamponTool() || P->IsTamponTool2()) C = -3;
          else if (P->IsDeformTool()) C = 20;
          else if (P->IsArtTool() || P->IsNozzleTool()) C = 19;
          else if (P->IsLineTool()) C = 7;
          if (C != Unchanged) V->SetImgCursor(CursorOf(F, C));
          V->SetDefaultCursor(V->ImgCursor());
          return;
        } else if (V->SelShape() == TMyShape::ssPolygon) {
          const QCursor Poly = CursorOf(F, V->MultiLine ? 12 : 6);
          V->SetImgCursor(Poly);
          V->SetDefaultCursor(Poly);
          return;
        }
      }
    }
  }
  V->SetImgCursor(CursorOf(F, Cursor));
  V->SetDefaultCursor(CursorOf(F, 0));
}

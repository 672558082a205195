// One panel of the main window's status bar: a text, and while a progress report runs,
// a bar across Percent per cent of its width under the text.
#pragma once

#include <QFrame>
#include <QString>

#include "platform/Types.h"

class TStatusPanel : public QFrame {
  Q_OBJECT
 public:
  explicit TStatusPanel(Qt::Alignment Alignment, QWidget* Parent = nullptr);

  QString Text() const { return FText; }
  // A text wider than the panel's base width widens the panel to show it whole; a
  // narrower one gives the panel its base width back.
  void SetText(const QString& Value);
  // The panel's width for short texts (0: the panel takes the room the bar gives it).
  int BaseWidth() const { return FBaseWidth; }
  void SetBaseWidth(int Value);
  // The width that shows Text whole, frame and margins included.
  int WidthFor(const QString& Text) const;
  // Drawn with the progress bar (only while a progress report runs).
  bool OwnerDraw() const { return FOwnerDraw; }
  void SetOwnerDraw(bool Value);
  int Percent() const { return FPercent; }
  void SetPercent(int Value);
  // The colour of the progress bar: the panel colour mixed halfway toward orange.
  static TColor ProgressColor();
  // While a progress report runs: the text it replaced, and its message's format.
  QString SavedText;
  QString ProgressFormat;

 protected:
  void paintEvent(QPaintEvent* Event) override;

 private:
  QString FText;
  Qt::Alignment FAlignment;
  bool FOwnerDraw = false;
  int FPercent = 0;
  int FBaseWidth = 0;
  void FitWidth();
};

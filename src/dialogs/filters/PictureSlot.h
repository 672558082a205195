// The grey picture slot of the mask image effect and texture dialogs: a picture file
// loaded through the load dispatch (from the dialog's folder or anywhere), made grey,
// inverted and turned by quarter turns as the user asks, shown as a thumbnail, and its
// inversion and turns remembered with the dialog's stored values.
//
// A file that does not load leaves the slot as it was; the dispatch has told the user,
// naming the file.
#pragma once

#include <QString>
#include <memory>

class QToolButton;
class QWidget;
class TBitmap;
class TFilterImage;

class TPictureSlot {
 public:
  TPictureSlot();
  ~TPictureSlot();

  // The loaded picture after grey conversion, inversion and turns; nullptr when none.
  const TBitmap* Picture() const { return FPicture.get(); }
  bool Empty() const;
  // The picture is inverted, and turned by Angle degrees clockwise (0, 90, 180, 270).
  bool EstNegatif = false;
  int Angle = 0;

  // Loads FileName (empty: asks with the open dialog in Folder; FileName then holds the
  // choice). With ApplyStored the remembered inversion and turns are applied, without
  // them they start again from none. False when nothing was chosen or the file did not
  // load: the slot stays as it was.
  bool Load(QString& FileName, const QString& Folder, bool ApplyStored);
  // Inverts the picture; turns it a quarter clockwise.
  void Negate();
  void Rotate();
  // Drops the picture (the inversion and turns stay remembered).
  void Free();
  // A copy of the picture for a record (nullptr when none).
  std::shared_ptr<const TBitmap> Shared() const;
  // The picture fitted into Image on a white panel (an empty picture without one).
  void DrawThumbnail(TFilterImage* Image) const;

  // The stored custom values: 0 the angle, any other the inversion ("1" or "0").
  QString CustomVar(int Index) const;
  void SetCustomVar(int Index, const QString& Text);

 private:
  std::unique_ptr<TBitmap> FPicture;
};

// FileName loaded through the load dispatch and prepared with Negative and Angle, for a
// run with no dialog shown (Repeat); nullptr when it does not load (the user was told).
std::shared_ptr<const TBitmap> LoadPreparedPicture(const QString& FileName, bool Negative, int Angle);

// The slot's buttons: the open-file button beside the file box, and the invert and turn
// buttons hinted with the captions of the negative and quarter-turn menu items; each shows
// the icon of its menu item, else of the desktop's theme, else one of the style's or
// drawn here.
QToolButton* NewOpenFileButton(QWidget* Parent, const char* Name);
QToolButton* NewNegativeButton(QWidget* Parent, const char* Name);
QToolButton* NewRotationButton(QWidget* Parent, const char* Name);

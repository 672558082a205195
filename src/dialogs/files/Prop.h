// The image properties box: the prepared information text, the Exif and IPTC tags as
// "key=value" lines, and the comment, editable for the active image; everything can be
// exported as a text file. Filled by the main window for the active image and by the
// image explorer for a file on disk (comment read-only there).
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "controls/DlgMain.h"
#include "document/MetadataTags.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TMyImageLayered;

class TPropForm : public TMainDialogForm {
  Q_OBJECT
 public:
  explicit TPropForm(QWidget* Parent = nullptr);

  QTabWidget* PgControl;
  QWidget* TshInfos;
  QLabel* LblImage;
  QWidget* TshMetadata;
  QPlainTextEdit* MemMetadata;
  QWidget* TshComment;
  QPlainTextEdit* MemComment;
  QPushButton* BOk;
  QPushButton* BExport;
  QPushButton* BSaveComment;

  // The file name of the shown image.
  QString NomFichier;
  // Told after the comment became the active image's (the main window marks the image
  // changed and refreshes its undo state).
  std::function<void()> OnCommentSaved;

  // Fills the box: the information text, the tags of Metadata (while the image-file
  // library is bound), and its comment, editable with CanChangeComment.
  void ReadData(const QString& FileName, const QString& ImgInfos, const TMetadata& Metadata, bool CanChangeComment);
  // The same for a file on disk: its tags are read quietly when HasMetadata.
  void ReadDataFromFile(const QString& FileName, const QString& ImgInfos, bool HasMetadata);

  bool MetadataTabVisible() const;
  bool CommentTabVisible() const;

  void BSaveCommentClick();
  // Asks for the file and writes the text; false when nothing was written.
  bool BExportClick();
  // The exported lines.
  QStringList ExportLines() const;

 protected:
  void showEvent(QShowEvent* Event) override;
  void hideEvent(QHideEvent* Event) override;

 private:
  QString FInfos;
};

// The dialog once CreateFormOnce(PropForm()) made it, else nullptr.
TPropForm*& PropForm();

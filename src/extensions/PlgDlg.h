// The about box of a plug-in that has none of its own: its description and version, the
// date of its library file, its author, the menu it sits in, its file's name and size
// and its comment, from its header and its file.
#pragma once

#include <QString>
#include <QStringList>

#include "controls/DlgEx.h"

class QLabel;
class QPushButton;
class TMyBevel;
struct TPluginItem;

class TPlgDlgForm : public TDialogFormEx {
  Q_OBJECT
 public:
  explicit TPlgDlgForm(QWidget* Parent = nullptr);

  QLabel* LblCaption;
  QLabel* LblVersion;
  QLabel* LblAuthor;
  TMyBevel* Separator;
  QLabel* LblType;
  QLabel* LblFile;
  QLabel* LblComment;
  QPushButton* BOk;

  // The description and the menu text of the plug-in shown.
  QString TitreDesc;
  QString TitreMnu;

  // Fills the labels for Item, which sits in the menus MenuPath (main menu, submenu).
  void SetPlugin(const TPluginItem& Item, const QStringList& MenuPath);

 protected:
  void showEvent(QShowEvent* Event) override;

 private:
  void FormCreate();
};

// The dialog, made once on first use (nullptr before).
// The dialog once CreateFormOnce(PlgDlgForm()) made it, else nullptr.
TPlgDlgForm*& PlgDlgForm();
// Makes the dialog once, fills it for Item and shows it modally.
void ShowPluginAboutDialog(const TPluginItem& Item, const QStringList& MenuPath);

// The parts of the box's texts, for their rules: the version number (from the first
// digit to the next blank), the author line ("Copyright © " and the author without its
// own copyright mark) and the file line's name (cut to 40 characters, the last three
// "...").
QString PluginVersionNumber(const QString& Version);
QString PluginAuthorLine(const QString& Author);
QString PluginFileNameShown(const QString& FileName);

#include "controls/SelDir.h"

#include <QApplication>
#include <QFileDialog>

QString BrowseForFolder(const QString& Title, const QString& InitialFolder) {
  return BrowseForFolderEx(QApplication::activeWindow(), Title, InitialFolder);
}

QString BrowseForFolderEx(QWidget* Owner, const QString& Title, const QString& InitialFolder) {
  QFileDialog Dialog(Owner, Title, InitialFolder);
  Dialog.setObjectName(QStringLiteral("BrowseForFolder"));
  Dialog.setFileMode(QFileDialog::Directory);
  Dialog.setOption(QFileDialog::ShowDirsOnly, true);
  Dialog.setAcceptMode(QFileDialog::AcceptOpen);
  if (Dialog.exec() != QDialog::Accepted) return QString();
  const QStringList Chosen = Dialog.selectedFiles();
  return Chosen.isEmpty() ? QString() : Chosen.first();
}

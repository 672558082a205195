// The folder-selection dialog.
#pragma once

#include <QString>

class QWidget;

// The chosen folder, or an empty text when the user cancels. The dialog is owned by the
// active window.
QString BrowseForFolder(const QString& Title, const QString& InitialFolder);
QString BrowseForFolderEx(QWidget* Owner, const QString& Title, const QString& InitialFolder);

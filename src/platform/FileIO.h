// Whole-file reading and safe writing shared by the image codecs.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <functional>

// The file's content. Raises EFOpenError when it cannot be opened or read.
QByteArray ReadWholeFile(const QString& FileName);

// Runs Writer on a temporary file beside FileName and renames it over FileName when
// Writer returns; on any exception the temporary file is removed and the old file
// stays. Raises EWriteError when the file cannot be created or committed.
void WriteFileSafely(const QString& FileName, const std::function<void(QIODevice&)>& Writer);

// A folder for this user's temporary files that no other user can enter: a folder of
// the user's own under the system's temporary folder, made with mode 0700 and checked
// (owner, mode, not a link) before use; when that check fails a fresh folder with a
// unique name is made instead. Raises EFOpenError when no such folder can be made.
// The path has no trailing separator.
QString PrivateTempFolder();

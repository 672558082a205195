// Lists the files of a folder that match a list of masks ("*.jpg;*.png"), optionally
// through its subfolders, into a sorted list or through a callback per file. One search
// runs at a time on a thread; StopFileSearch ends the searches running then (on any
// thread) after their current file.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// Called with the folder (with its trailing "/") and the file name; False ends the search.
using TFileFoundCallback = std::function<bool(const QString& Folder, const QString& FileName)>;

// Full paths, sorted without regard to case (names that differ only by case are both
// kept, in a fixed order); a path found by two masks is listed once. Empty for a folder
// that does not exist; nullopt when the search failed.
std::optional<QStringList> FindFiles(const QString& Folder, const QString& Masks, bool IncludeSubfolders);
void FindFilesCallback(const QString& Folder, const QString& Masks, bool IncludeSubfolders,
                       const TFileFoundCallback& Callback);
// Ends every search running now after its current file, and before its next subfolder;
// a search started afterwards runs whole.
void StopFileSearch();

#include "controls/FilesFind.h"

#include <QDir>
#include <QRegularExpression>
#include <algorithm>
#include <atomic>

#include "controls/FoncUtils.h"

namespace {

// The state of the running search; a search runs on one thread, and each thread has its
// own.
struct TSearchState {
  bool IncludeSubfolders = false;
  TFileFoundCallback Callback;
  // The stop count when the search started: a search is stopped once the count has moved.
  uint64_t StartStops = 0;
};
thread_local TSearchState gSearch;
// Counts the stops asked for; a search that starts later is not stopped by an earlier one.
std::atomic<uint64_t> gStops{0};

bool Stopped() { return gStops.load(std::memory_order_relaxed) != gSearch.StartStops; }

// The extension of a name: from its last "." on, empty without one.
QString ExtractFileExt(const QString& Name) {
  const qsizetype Dot = Name.lastIndexOf(u'.');
  return Dot < 0 ? QString() : Name.mid(Dot);
}

// False once the search must end.
bool SearchFolder(const QString& Folder, const QStringList& Masks) {
  const QDir Dir(Folder);
  for (const QString& Mask : Masks) {
    if (Mask.isEmpty()) continue;
    const QRegularExpression Pattern(QRegularExpression::wildcardToRegularExpression(Mask),
                                     QRegularExpression::CaseInsensitiveOption);
    const QString MaskExt = ExtractFileExt(Mask);
    const QStringList Files = Dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
    for (const QString& Name : Files) {
      if (!Pattern.match(Name).hasMatch()) continue;
      if (ExtractFileExt(Name).compare(MaskExt, Qt::CaseInsensitive) != 0) continue;
      if (!gSearch.Callback(Folder, Name) || Stopped()) return false;
    }
  }
  if (!gSearch.IncludeSubfolders || Stopped()) return !Stopped();
  // Linked folders are not followed, so that a link to a parent cannot loop.
  const QStringList Subfolders =
      Dir.entryList(QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Unsorted);
  for (const QString& Name : Subfolders) {
    if (Name.startsWith(u'.')) continue;
    if (Stopped()) return false;
    if (!SearchFolder(Folder + Name + u'/', Masks)) return false;
  }
  return !Stopped();
}

}  // namespace

void FindFilesCallback(const QString& Folder, const QString& Masks, bool IncludeSubfolders,
                       const TFileFoundCallback& Callback) {
  gSearch.IncludeSubfolders = IncludeSubfolders;
  gSearch.Callback = Callback;
  gSearch.StartStops = gStops.load(std::memory_order_relaxed);
  QString Clean = Masks;
  Clean.remove(u' ');
  SearchFolder(AddPathDelimiter(Folder), Clean.split(u';'));
  gSearch.Callback = nullptr;
}

std::optional<QStringList> FindFiles(const QString& Folder, const QString& Masks, bool IncludeSubfolders) {
  QStringList List;
  try {
    FindFilesCallback(Folder, Masks, IncludeSubfolders, [&List](const QString& Dir, const QString& Name) {
      List << Dir + Name;
      return true;
    });
  } catch (...) {
    gSearch.Callback = nullptr;
    return std::nullopt;
  }
  std::sort(List.begin(), List.end(), [](const QString& A, const QString& B) {
    const int C = A.compare(B, Qt::CaseInsensitive);
    return C != 0 ? C < 0 : A < B;
  });
  List.erase(std::unique(List.begin(), List.end()), List.end());
  return List;
}

void StopFileSearch() { gStops.fetch_add(1, std::memory_order_relaxed); }

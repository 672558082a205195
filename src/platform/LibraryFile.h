// The libraries the program loads that are not the system's own (its language pack, the
// plug-ins, the 8bf host library, the shell extension, the image-format library): each
// file is checked before the loader maps it, since the loader is not safe against a file
// cut short (an interrupted copy): touching a part mapped past the end of the file
// brings the whole process down.
#pragma once

#include <QString>

class QIODevice;

// Whether Path is a whole 64-bit shared library for this processor, every part the loader
// maps lying inside the file. The reason, in Why, when it is not.
bool PlausibleLibraryFile(const QString& Path, QString* Why = nullptr);
// The same check on an open device (read from its start).
bool PlausibleLibraryData(QIODevice& File, QString* Why = nullptr);

// Loads the library at the absolute path Path (never a search of the library path or of
// the working folder) with its symbols resolved now and kept local, once the file passed
// the check above. nullptr, with the reason in Why, when it is refused or does not load.
void* OpenLibraryFile(const QString& Path, QString* Why = nullptr);

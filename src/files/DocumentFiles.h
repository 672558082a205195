// A document read from and written to a file with no window: the same reading, the
// same conversions after it and the same flat picture for a format without layers as
// the main window's Open and Save, so batch, plug-ins and tests get the very files the
// program writes.
#pragma once

#include <QString>

class TBitmap;
class TDocument;
class TMyImageLayered;
class TWorkspace;

// The whole of a file whose first reading gave one picture into Image, by the row of the
// format that read it (files/FileFormats.h, ReadLayers): every layer of a layered file,
// one layer per frame of an animation. A damaged file gives the program's message and
// false.
bool ReadAllLayers(const QString& FileName, TMyImageLayered* Image);
// Fills Image with the frames of the animated GIF FileName: a background of the logical
// screen in the GIF's background colour ("#0"), then one layer per frame at its place,
// only the first one visible. Raises an exception on a damaged file or an absurd size.
void LoadGifFramesAsLayers(TMyImageLayered* Image, const QString& FileName);
// True colour after a reading (with ForceTrueColour): an image of at most 256 colours or
// with a transparent colour becomes true colour, the transparent colour the background's
// alpha mask. True when the image changed.
bool MakeTrueColourAfterLoad(TMyImageLayered* Image);
// The flat picture a format without layers stores for Image (ColorCount colours): the
// layers merged, the alpha kept where the format has it, the colours reduced where the
// format stores a palette. Nothing for a layered file name.
void PrepareFlatBitmap(TMyImageLayered* Image, int ColorCount, const QString& FileName, TBitmap* Flat);

// Opens FileName (made absolute) as a new document of Workspace, which becomes the active
// one, as the main window opens it: source file, the file's colour count, its resolution,
// comment and tags; true colour with ForceTrueColour. nullptr when the file cannot be
// read (its message shown).
TDocument* OpenDocument(TWorkspace& Workspace, const QString& FileName, int UndoCapacity,
                        bool ForceTrueColour = true);
// Writes Document to FileName (a layered file with its layers, any other format its flat
// picture) with the writers' current options; the document then counts as saved under
// that name (announced). False when it could not be written (its message shown).
bool SaveDocument(TDocument& Document, const QString& FileName);

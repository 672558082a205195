// The main window's own texts, each starting with its built-in French text; the
// language-pack loader replaces them at start.
#pragma once

#include <QString>

extern QString TrStaReady;       // status: ready
extern QString TrStaProcessing;  // status: busy
extern QString TrStaExploring;   // status: the image explorer loads thumbnails
extern QString TrStaFlagRVB;     // colour mode of a true-colour image
extern QString TrFmtInfoSel;     // a selection's bounds, size and ratio
extern QString TrFmtInfoSel2;    // bounds and size
extern QString TrDlgPath1;       // a vector path is open
extern QString TrDlgGlb6;        // a deformation is being edited
extern QString TrDlgGlb5;        // the selection holds no pixel of the layer
extern QString TrDlgBatch3;      // closing during a batch
extern QString TrMnuRepeat;      // Edit > Repeat without a command
extern QString TrDlgOtherColors; // the custom-colour row of the colour edits
extern QString TrFmtUntitled;    // title of an image without a file
extern QString TrDlgMain1;       // the save question: the image named changed
extern QString TrDlgMain2;       // the save question
extern QString TrDlgMain7;       // the file is already open
extern QString TrStaOpening;     // status: a file is being opened
extern QString TrStaSaving;      // status: a file is being saved
extern QString TrFmtBadFormat;   // the file's content is of another format than its extension
extern QString TrDlgMain8;       // the format does not keep layers
extern QString TrDlgMain10;      // the format does not keep transparency
extern QString TrDlgMain11;      // the format does not keep the alpha channel

// Every text back to its built-in value.
void ResetMainTexts();

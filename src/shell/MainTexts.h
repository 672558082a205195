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
extern QString TrDlgBatch3;      // closing during a batch
extern QString TrMnuRepeat;      // Edit > Repeat without a command
extern QString TrDlgOtherColors; // the custom-colour row of the colour edits

// Every text back to its built-in value.
void ResetMainTexts();

// The designed texts of the windows: for each caption, read-out format and message a
// dialog shows, the name of its text of the store (the language packs' English is found by
// that name) and its French wording. A dialog names its texts here and holds no wording of
// its own; the lists are split by the dialogs' folders:
//
//   CommonTexts.h      buttons and words many dialogs share
//   FilterTexts.h      dialogs/filters            GeometryTexts.h   dialogs/geometry
//   SelectionTexts.h   dialogs/selection          TextDialogTexts.h dialogs/text
//   FileTexts.h        dialogs/files              DocumentTexts.h   dialogs/document
//   BatchTexts.h       dialogs/batch              ShellTexts.h      shell
//
// Each list is a macro GW_..._TEXTS(X) whose entries read X(Name, Id, French): Name is the
// constant a dialog uses, Id the text's name in the store (nullptr for a text the packs do
// not give; "GetTrA / GetTrB" puts two together) and French its designed wording (UTF-8),
// with the frame the control shows (" :", "...", "<...>"). A list's header makes a
// TDesignedText constant of each entry (GW_DESIGNED_CONSTANTS). A text of the store with
// one wording is listed once: a word the dialogs of two folders show goes in
// CommonTexts.h, and each of them names that entry.
#pragma once

#include <vector>

#include "controls/DesignedText.h"

#define GW_DESIGNED_CONSTANT(Name, Id, French) inline constexpr TDesignedText Name{Id, French};
#define GW_DESIGNED_CONSTANTS(List) List(GW_DESIGNED_CONSTANT)

// Every designed text of every list, in the order of the lists.
const std::vector<TDesignedText>& AllDesignedTexts();

// Large pages for large blocks of fresh memory.
//
// Each first touch of a 4 KB page of new memory is a page fault, and on virtual machines a
// fault costs tens of microseconds: filling a fresh 36 MB bitmap took 250 ms in faults
// against 7 ms of writing. Backed by 2 MB pages (the kernel's transparent large pages, in
// their "on request" mode), the same block takes 18 faults instead of 9000.
#pragma once

#include <cstddef>

// Asks for large pages over the whole 2 MB pages inside [Data, Data + Size), before the
// block is first written. Blocks under a few MB, and systems without the feature, are
// left as they are; the contents never change.
void AdviseLargePages(void* Data, size_t Size);

// The program-wide state gathered for tests: each library keeps its process-wide
// values in a few records and registers the one function that brings them back to their
// start values; ResetProgramState runs every registered one, in registration order.
#pragma once

// Registers Reset; returns true so that a library can register from a constant's
// initialiser beside its records.
bool RegisterStateReset(void (*Reset)());
// Every record of every linked library back to its start values.
void ResetProgramState();

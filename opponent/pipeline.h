// The computer's move: the searches in their fixed order, gated by the level.
#pragma once

struct Run;

// Precondition: ChosenColumn is 0 and the board is not full. Leaves in
// ChosenColumn a column 1..7 with room. May set ComputerTurns to 4 and
// rewrite the seed file. False when the run has ended with a failure report.
bool chooseComputerMove(Run& run);

#pragma once
// The end of a run that a fault in the game's data forces (a damaged file, a missing database, a
// map cell naming no tile): it ends at once, without the orderly shutdown, but it stops a running
// transfer first as the shutdown does, so that the transfer's temporary file and folders go with
// the run and its worker is told to stop before the exit handlers run.

// Stops a running transfer and ends the process with exit status 1. Main thread.
[[noreturn]] void EndRunForFault();

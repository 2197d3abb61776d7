#pragma once
// The input replay's place in a save: a flag byte, 1 when a replay follows in the layout that
// ReadInputReplay reads. This runtime's saves carry no replay.

struct InputReplay;
struct SaveStream;

// Writes the flag 0: no replay follows.
void WriteInputReplayToSave(SaveStream& stream);

// Reads the flag and, when it is 1, the replay into `replay`; any other flag leaves it as it was.
// False with `underrun` set when the flag or an entry does not fit (see ReadInputReplay).
bool ReadInputReplayFromSave(SaveStream& stream, InputReplay& replay);

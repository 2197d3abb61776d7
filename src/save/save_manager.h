#pragma once
// The save cache. Save files are not built yet: the cache holds no records, so nothing is ever
// pending.

struct SaveManager {};

// Writes every cached save record flagged as pending, then clears the flags.
void FlushSaveWrites();

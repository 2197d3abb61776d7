#pragma once
// The record whose system values a variable store reads and writes: the running game's record,
// the live one or a save record's copy, derives from it. The store holds it by this base alone;
// the system-value answers of the application know the whole record.
struct SystemValueHome {};

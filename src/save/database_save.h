#pragma once
// Database contents inside a save: the type-contents record (the layout of the .dat files) and its
// data records, and the Variable-database part of a save (a marker byte, the type count, the
// types), which a load brings in line with the game's current Variable database. Main thread only.

#include "data/database.h"

struct SaveStream;

// Writes one type in the newest layout (format code -2, data-ID mode, item codes, records), or
// only counts its bytes in the measuring pass. Sets the type's format code to -2, and grows each
// record's numbers and texts to the type's number and text items before writing it.
void WriteDatabaseTypeData(SaveStream& stream, DatabaseTypeData& typeData);
// The first numberCount numbers and textCount texts of a record that has at least that many.
void WriteDatabaseRecord(SaveStream& stream, const DatabaseRecords& records, size_t record,
                         size_t numberCount, size_t textCount);

// Reads one type in any of the layouts (a leading count of 0 or more is the old layout without
// format code; -1 keeps the data-ID mode; -2 and below are followed by it). Records get exactly
// the type's number and text counts. False with `underrun` set at the first field that does not
// fit or at a count that the bytes left cannot hold; records that take no bytes are limited to
// 10,000 per type.
bool ReadDatabaseTypeData(SaveStream& stream, DatabaseTypeData& typeData);
// Appends one record with as many cells as the other records have.
bool ReadDatabaseRecord(SaveStream& stream, DatabaseRecords& records);

// The Variable-database part of a save: the marker byte, the type count and every type.
void WriteVariableDatabaseToSave(SaveStream& stream, Database& database);

// Reads the Variable-database part into the database and brings it in line with the game: its
// definitions are read anew from the game's files (a missing file ends the process), types the
// save lacks are appended with one record, and items that the game's Variable database gained at
// the end of a type are added with their defaults. False with `underrun` set when the marker or
// the type count does not fit, or the count cannot be held by the bytes left; a type that does not
// fit stops the reading of types with `underrun` set, and the rest still runs.
bool ReadVariableDatabaseFromSave(SaveStream& stream, Database& database);

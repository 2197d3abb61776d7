#pragma once
// Database CSV files: a run of data records of one type written to a text file, and such a file
// read back into the type. Written as UTF-8 with its signature, a header line of item names and
// one line per record, every field followed by a comma and every line by CR LF; texts are quoted
// (quotes inside are not doubled), numbers are not. Read as UTF-8 (with or without signature) or
// in the game's legacy code page. Main thread only.

#include "data/database.h"

#include <cstdint>
#include <string>
#include <string_view>

// The CSV text of records first .. first + count - 1 of the type. Missing records and items read
// as the access layer gives them (and are reported there).
std::string BuildDatabaseCsv(const Database& database, int32_t type, int32_t first, int32_t count);

// Writes BuildDatabaseCsv to the file, created or truncated, byte for byte. fileName is relative
// to the game folder; one that could leave it is refused with a report. False when the file
// cannot be written or the name is refused.
bool ExportDatabaseCsv(const Database& database, const std::string& fileName, int32_t type,
                       int32_t first, int32_t count);

// Reads the file (relative to the game folder, through the archive-aware file layer) and returns
// ParseDatabaseCsv of it; 0 with a report when it is missing or its name could leave the folder.
int32_t ImportDatabaseCsv(Database& database, const std::string& fileName, int32_t type,
                          int32_t first, int32_t count, bool write);

// Parses the CSV text (ending at its first zero byte) into records first, first + 1, ... of the
// type, at most count rows (a count of 0 or less still reads one). With write clear nothing is
// stored, so the caller can count the rows and size the type first; with it set every field goes
// through SetDatabaseNumber or SetDatabaseText, which refuse cells outside the type. Returns the
// rows read.
int32_t ParseDatabaseCsv(Database& database, std::string_view text, int32_t type, int32_t first,
                         int32_t count, bool write);

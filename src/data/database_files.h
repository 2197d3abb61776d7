#pragma once
// Loading the three databases from their files: "<stem>.dat" holds the contents of every type
// (item codes and records; scrambler header, version byte, end byte), "<stem>.project" the
// definitions (names, settings, defaults). Also the name indexes and the shape of the Variable
// database that later code compares saves with. Main thread only, one load at a time (the
// loaders share ctx().dataFileCursor).

#include "data/data_file_reader.h"
#include "data/database.h"

#include <cstdint>
#include <string>

// The stems of the three databases below the data folder.
inline constexpr const char* SystemDatabaseStem = "BasicData/SysDataBase";
inline constexpr const char* UserDatabaseStem = "BasicData/DataBase";
inline constexpr const char* VariableDatabaseStem = "BasicData/CDataBase";

// Reads DataFolder + stem + ".dat" and then ".project" (below the game folder) into a freshly
// constructed database. 1 on success; 0 on a bad version byte (silently, nothing read) or on a
// damaged file (a message box naming the stem; what was read so far stays). A file that cannot be
// opened shows a message box and ends the process with status 1; so does a failed byte-sum check.
int32_t LoadDatabaseFiles(Database& database, const std::string& stem);

// Reads DataFolder + stem + ".project" alone into the database's definitions, its texts UTF-8 when
// utf8 (else in the game's legacy code page). A file that cannot be opened ends the process as
// LoadDatabaseFiles does; false after the damaged-file message box when the file is damaged (the
// definitions read so far stay).
bool LoadDatabaseDefinitions(Database& database, const std::string& stem, bool utf8);

// Reloads the System and User databases (with 10 spare records in System types 1 to 3) and,
// unless keepVariableDatabase, the Variable database and ctx().variableDatabaseLayout.
void LoadDatabases(bool keepVariableDatabase);

// Links each of the three databases of ctx() to all three, the targets of cross-database name
// references. The name indexes stay as they are.
void LinkDatabases();
// Links the three databases of ctx() to each other and rebuilds their name indexes.
void IndexDatabaseNames();

// Moves the data numbers of one type's data-name index after records were inserted (delta > 0)
// or removed (delta < 0) at `at`; names of removed records map to -1. databaseIndex is
// VariableNameIndex, SystemNameIndex or UserNameIndex.
void ShiftDatabaseNameIndex(int32_t databaseIndex, int32_t type, int32_t at, int32_t delta);

// The record readers at the data-file cursor. They throw DataFileError when a count or text does
// not fit in the bytes that remain, and never allocate for more elements than could fit there.
// Records whose items take no bytes are limited to 10,000 per type and fieldlessBudget in all
// (decreased by what each type takes).
void ReadDatabaseTypeData(DatabaseTypeData& typeData, int64_t& fieldlessBudget);

// Reads one definition in the layout that ctx().DatabaseFileVersion chooses.
void ReadDatabaseTypeDefinition(DatabaseTypeDefinition& definition);

// How many records whose items take no bytes one .dat file may hold in all.
constexpr int64_t MaxFieldlessRecordsPerFile = 100000;

// The file-less halves of LoadDatabaseFiles, on the bytes already in the cursor.
enum class DatabaseParseResult { Read, BadVersion, Damaged };
struct ParsedDatabaseContents {
    DatabaseParseResult result = DatabaseParseResult::Damaged;
    // Valid when result is Read; the byte-sum check still has to be made with it.
    ScrambledHeader header{};
};
// The .dat file: header, version byte, types, end byte. Leaves the position after the end byte
// and makes no check.
ParsedDatabaseContents ParseDatabaseContents(Database& database, const std::string& path);
// The .project file; false when it is damaged (the definitions read so far stay).
bool ParseDatabaseDefinitions(Database& database);

#pragma once
// The access layer through which everything reads and writes database cells: a cell is a type
// number, a data (record) number and an item index; the item's DatabaseItemCode says whether it
// holds a number or a text. Also resizing types, building item codes, resetting and inserting
// Variable-database records, and the names of types, data records and items.
//
// Readers are forgiving: a missing type, record or item is reported through ReportError, raises
// ctx().DatabaseReadErrorFlag and yields a fixed substitute. Writers expect the caller to have
// sized the type first; a write whose cell does not exist is refused (false) and changes nothing.
// Main thread only.

#include "data/database.h"

#include <cstdint>
#include <span>
#include <string>

// The substitute text of a failed text read; never translated.
inline constexpr const char* DatabaseErrorText = "<<ERROR>>";

// A type exists when 0 <= type < the number of type contents.
bool DatabaseTypeExists(const Database& database, int32_t type);

int32_t GetDatabaseNumber(const Database& database, int32_t type, int32_t data, int32_t item);
// second, when given, receives the same text on success and is left alone on failure.
std::string GetDatabaseText(const Database& database, int32_t type, int32_t data, int32_t item,
                            std::string* second = nullptr);

// False when the item is not a number (text) item, or when the cell does not exist.
bool SetDatabaseNumber(Database& database, int32_t type, int32_t data, int32_t item, int32_t value);
bool SetDatabaseText(Database& database, int32_t type, int32_t data, int32_t item,
                     std::string value);

// The highest record number that a database write makes exist: ten times the records that the
// editor gives a type, far above real use, so that a record number gone wrong (a variable holding
// millions) cannot grow a type to gigabytes. A write past it is refused with ReportMissingRecord.
constexpr int32_t MaxWrittenRecordNumber = 99999;
// The report of a read from a record that does not exist (it raises DatabaseReadErrorFlag too).
void ReportMissingRecord(const Database& database, int32_t type, int32_t data);

// Makes the type hold exactly count records (and as many data names); records appended get the
// items' default values. A missing type is reported; a negative count changes nothing.
void SetDataCount(Database& database, int32_t type, int32_t count);
// The record count, -1 when the type does not exist.
int32_t GetDataCount(const Database& database, int32_t type);
// The number of item codes, 0 when the type does not exist.
int32_t GetItemCount(const Database& database, int32_t type);
// The cell of a number item, null when the type, data or item does not exist or the item is a
// text item. Valid until the type is resized.
int32_t* GetNumberItemAddress(Database& database, int32_t type, int32_t data, int32_t item);

// Names; the missing-name text is the catalog text of "×NoData". Callers pass depth 0.
std::string GetTypeName(const Database& database, int32_t type);
std::string GetItemName(const Database& database, int32_t type, int32_t item);
std::string GetDataName(const Database& database, int32_t type, int32_t data, int32_t depth);

// (Re)builds the type's item codes from item kinds (1 number, 2 text, anything else keeps the
// old code) and appends the items beyond the old count to every record, numbers with their
// defaults (0 where defaults ends).
void BuildItemCodes(Database& database, int32_t type, std::span<const int32_t> kinds,
                    int32_t itemCount, std::span<const int32_t> defaults);

// Operations on ctx().VariableDatabase. Reset sets the record's numbers to their defaults and
// empties its texts; insert adds count fresh records at `at` (growing the type to `at` records
// first) and refuses anything that would leave the type with more than 10,000 records.
void ResetDatabaseRecord(int32_t type, int32_t data);
bool InsertDatabaseRecords(int32_t type, int32_t at, int32_t count);
// Removes records at .. at + count - 1 of the type; the later records move down. False, changing
// nothing, when the type does not exist or the run does not lie within its records.
bool RemoveDatabaseRecords(Database& database, int32_t type, int32_t at, int32_t count);
// Record target of the type becomes a copy of record source (numbers and texts). False, changing
// nothing, when the type or either record does not exist.
bool AssignDatabaseRecord(Database& database, int32_t type, int32_t target, int32_t source);

// The largest record count InsertDatabaseRecords leaves a type with.
constexpr int32_t MaxInsertedRecordCount = 10000;

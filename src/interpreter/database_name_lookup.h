#pragma once
// The name forms of the database commands: a type, data record or item given by its name is
// looked up in the name index of the selected database (0 Variable, 1 System, 2 User). A name
// that is missing, or a type that has no index, is reported with the event's location and gives
// nothing. Main thread only.

#include <cstdint>
#include <optional>
#include <string>

std::optional<int32_t> FindDatabaseTypeByName(int32_t selector, const std::string& name);
std::optional<int32_t> FindDatabaseDataByName(int32_t selector, int32_t type,
                                              const std::string& name);
// data only names the record in the report.
std::optional<int32_t> FindDatabaseItemByName(int32_t selector, int32_t type, int32_t data,
                                              const std::string& name);

// The report of a negative data number, shared by the database commands.
void ReportNegativeDatabaseData(int32_t data);

/*
 * Stores in each database of the current context the addresses of its three databases, itself
 * included; a fresh context from ResetContext needs this run again.
 */
#include "shell/database_links.h"

#include "shell/context.h"

void LinkDatabases() {
    Context& context = ctx();
    for (Database* database :
         {&context.SystemDatabase, &context.UserDatabase, &context.VariableDatabase}) {
        database->systemDatabaseLink = &context.SystemDatabase;
        database->userDatabaseLink = &context.UserDatabase;
        database->variableDatabaseLink = &context.VariableDatabase;
    }
}

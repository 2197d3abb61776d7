#pragma once
// Each of the three databases of ctx() is linked to all three, the targets of cross-database name
// references. The name indexes stay as they are.

void LinkDatabases();

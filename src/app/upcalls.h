#pragma once
// The one place where the application answers what the lower floors ask of the higher ones.

// Installs every floor's upcalls. They hold no state of their own, so installing them again is
// harmless.
void InstallUpcalls();

#pragma once
// System libraries that only some games or some moments need (movies and Ogg sounds, downloads,
// MIDI music) are opened at their first use rather than when the program starts: loading and
// relocating them and everything they pull in would otherwise delay every start.

#include <initializer_list>

namespace platform {

// Opens the library by the file name that the loader knows it by (its soname) and keeps it open
// for the rest of the process; nullptr when it cannot be loaded, which is logged.
void* OpenSharedLibrary(const char* fileName);

// The address of the name in the first of the libraries (or of the libraries they load) that has
// it; nullptr when none has it or a library is missing.
void* FindSharedSymbol(std::initializer_list<void*> libraries, const char* name);

// Points the function at the name found in the libraries; false when it is not there.
template <typename Function>
bool BindSharedFunction(std::initializer_list<void*> libraries, const char* name,
                        Function*& function) {
    function = reinterpret_cast<Function*>(FindSharedSymbol(libraries, name));
    return function != nullptr;
}

} // namespace platform

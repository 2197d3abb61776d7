#include "platform/os/shared_library.h"

#include "platform/os/log.h"

#include <dlfcn.h>
#include <string>

namespace platform {

void* OpenSharedLibrary(const char* fileName) {
    // Lazily bound: the libraries it pulls in are large, and a frame waits while they load.
    void* library = ::dlopen(fileName, RTLD_LAZY | RTLD_LOCAL);
    if (library == nullptr) {
        const char* why = ::dlerror();
        LogWrite(std::string("Library: ") + (why != nullptr ? why : fileName) + "\n");
    }
    return library;
}

void* FindSharedSymbol(std::initializer_list<void*> libraries, const char* name) {
    for (void* library : libraries) {
        if (library == nullptr) {
            return nullptr;
        }
    }
    for (void* library : libraries) {
        if (void* address = ::dlsym(library, name)) {
            return address;
        }
    }
    LogWrite(std::string("Library: no function ") + name + "\n");
    return nullptr;
}

} // namespace platform

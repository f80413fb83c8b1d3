#include "Platform/Foundation/SharedLibrary.h"

#include <dlfcn.h>

void* OpenSharedLibrary(const char* name, std::string& error)
{
    void* library = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
    {
        const char* reason = dlerror();
        error = std::string("cannot load ") + name + ": " + (reason != nullptr ? reason : "unknown error");
    }
    return library;
}

void* FindSharedLibraryFunction(void* library, const char* libraryName, const char* function, std::string& error)
{
    void* found = library != nullptr ? dlsym(library, function) : nullptr;
    if (found == nullptr)
        error = std::string("cannot find ") + function + " in " + libraryName;
    return found;
}

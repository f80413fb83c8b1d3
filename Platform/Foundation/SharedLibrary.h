// System libraries opened at run time, for features whose libraries are opened on first use
// rather than linked. Opened libraries stay open for the rest of the process.
#pragma once

#include <string>

// Null, with "cannot load NAME: REASON" in error, when the library cannot be opened.
void* OpenSharedLibrary(const char* name, std::string& error);
// Null, with "cannot find FUNCTION in NAME" in error, when the library lacks the function.
void* FindSharedLibraryFunction(void* library, const char* libraryName, const char* function, std::string& error);

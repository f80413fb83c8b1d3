// The application's well-known folders as the platform reports them: the package folder
// (which holds "Data"), the application's home (its sandbox) and the Documents, Library and
// Caches folders inside it.
// A folder the platform cannot name is the empty string.
#pragma once

#include "Runtime/Core/Utility/CoreString.h"

class SystemFolders
{
public:
    enum Folder
    {
        kPackage,
        kDocuments,
        kLibrary,
        kCaches,
        kHome,
        kFolderCount
    };

    static core::string Get(Folder folder);

    // The package folder in place of the program's own (the player's "--data" names a data
    // folder elsewhere); empty goes back to the program's folder. Test overrides still win.
    static void SetPackageFolder(const char* path);

    // Test control. A root puts the package in root/App, the home at root and the user folders in
    // root/Documents, root/Library and root/Library/Caches; a single folder may then be
    // replaced (also by an empty path). Reset goes back to the system's answers.
    static void SetRootForTesting(const char* root);
    static void SetFolderForTesting(Folder folder, const char* path);
    static void ResetForTesting();
};

// The application's Library folder.
core::string GetLibraryFolderPath();

// Where the system's font files are: fontconfig's font folders (each one listed separately, so
// nested folders appear on their own), or the folders a test put in their place.
#pragma once

#include <vector>
#include "Runtime/Core/Utility/CoreString.h"

typedef std::vector<core::string> SystemFontFolderList;

void GetSystemFontFolders(SystemFontFolderList& folders);
// Tests: an empty list returns to fontconfig's folders.
void SetSystemFontFoldersForTests(const SystemFontFolderList& folders);

/*
 * Fills a caller's list from one of two sources: a non-empty override kept in a file-wide variable
 * wins, otherwise a fontconfig configuration is loaded, walked and destroyed within the call.
 */
#include "Platform/SystemFonts/SystemFontFolders.h"
#include <fontconfig/fontconfig.h>

namespace
{
    SystemFontFolderList gSystemFontFoldersOverride;
}

void GetSystemFontFolders(SystemFontFolderList& folders)
{
    folders.clear();
    if (!gSystemFontFoldersOverride.empty())
    {
        folders = gSystemFontFoldersOverride;
        return;
    }
    FcConfig* config = FcInitLoadConfigAndFonts();
    // Without a configuration the caller gets an empty list.
    if (config == nullptr)
        return;
    if (FcStrList* list = FcConfigGetFontDirs(config))
    {
        while (FcChar8* folder = FcStrListNext(list))
            folders.push_back(reinterpret_cast<const char*>(folder));
        FcStrListDone(list);
    }
    FcConfigDestroy(config);
}

void SetSystemFontFoldersForTests(const SystemFontFolderList& folders)
{
    gSystemFontFoldersOverride = folders;
}

// The bits of an object's hide flags (Object::GetHideFlags, SetHideFlags).
#pragma once

enum HideFlagBits
{
    kHideFlagHideInHierarchy = 1,
    kHideFlagHideInInspector = 2,
    kHideFlagDontSave = 4, // kept by the unused-asset sweep; not saved with a level
    kHideFlagNotEditable = 8,
    kHideFlagHideAndDontSave = 13
};

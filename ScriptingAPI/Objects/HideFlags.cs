using System;

namespace RivizAdudiv
{
    // The four hide-flag bits of an engine object.
    [Flags]
    public enum HideFlags
    {
        None = 0,
        HideInHierarchy = 1,
        HideInInspector = 2,
        // Never saved, and skipped by the type searches.
        DontSave = 4,
        NotEditable = 8,
        HideAndDontSave = 13
    }
}

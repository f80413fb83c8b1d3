// Older files name some constant fields differently; their readers match the old names.
#pragma once

namespace vavizav
{
    // Registered once at start-up by the classes that hold constants; repeating it is harmless.
    void RegisterConstantFieldRenames();
}

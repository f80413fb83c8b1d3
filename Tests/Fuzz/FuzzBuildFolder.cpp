// Only this file holds the build folder's path: elsewhere it would make the compiler cache miss
// those files for a clone in another folder.
#include "Tests/Fuzz/FuzzSupport.h"

const char* FuzzBuildFolder()
{
    return DUROZ_FUZZ_BUILD_DIR;
}

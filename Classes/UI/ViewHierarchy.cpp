#include "Classes/UI/ViewHierarchy.h"

ViewHierarchy& GetViewHierarchy()
{
    static ViewHierarchy hierarchy;
    return hierarchy;
}

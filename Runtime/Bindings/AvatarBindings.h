// The managed avatar description as the builder takes it.
#pragma once

struct HumanDescription;

// The lists are emptied, then filled from the managed arrays (a null array gives an empty list);
// false when the runtime lacks the description types or nothing was passed.
bool ConvertManagedHumanDescription(const void* managedDescription, HumanDescription& out);

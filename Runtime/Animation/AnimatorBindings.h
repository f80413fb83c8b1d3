// The name AnimatorHierarchyBinding.h had before: Runtime/Animator/Animator.cpp still includes it
// by this one. It goes when that include changes.
#pragma once

#include "Runtime/Animation/AnimatorHierarchyBinding.h"

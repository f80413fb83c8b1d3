// The record of one render-queue entry the batch renderer collects for a run of draws that
// share a material pass.
#pragma once

#include "Runtime/Core/Math/Matrix4x4f.h"

class BaseRenderer;

struct BatchInstanceData
{
    Matrix4x4f xform;
    BaseRenderer* renderer;
    int subsetIndex;
    int xformType;
};

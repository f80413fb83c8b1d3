// A 32-bit colour as the renderers store it: a "ColorRGBA" node of version 2 holding one
// "rgba" word, bytes r, g, b, a from the lowest.
#pragma once

#include <cstdint>
#include <type_traits>
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"

class PPtrRemapTransfer;

template<class TransferFunction>
void TransferColorRGBA32(TransferFunction& transfer, ColorRGBA32& color, const char* name, int metaFlags)
{
    uint32_t rgba = color.GetPacked();
    if constexpr (std::is_same<TransferFunction, TypeTreeBuildTransfer>::value)
    {
        transfer.BeginTransfer(name, "ColorRGBA", &color, metaFlags);
        transfer.SetVersion(2);
        transfer.Transfer(rgba, "rgba");
        transfer.EndTransfer();
    }
    else if constexpr (!std::is_same<TransferFunction, PPtrRemapTransfer>::value)
    {
        transfer.Transfer(rgba, name, metaFlags);
        color.SetPacked(rgba);
    }
}

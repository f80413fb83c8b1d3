using System;

namespace RivizAdudiv
{
    // On OnRenderImage: the effect takes a high-dynamic-range source and writes a low one; the
    // effects after it run in low dynamic range.
    [AttributeUsage(AttributeTargets.Method)]
    public sealed class ImageEffectTransformsToLDR : Attribute
    {
    }
}

using System;

namespace RivizAdudiv
{
    // On OnRenderImage: the effect runs after the opaque objects, before the transparent ones.
    [AttributeUsage(AttributeTargets.Method)]
    public sealed class ImageEffectOpaque : Attribute
    {
    }
}

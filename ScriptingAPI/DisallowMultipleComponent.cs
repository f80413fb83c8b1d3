using System;

namespace RivizAdudiv
{
    // At most one behaviour of the class (or a derived one) per game object.
    [AttributeUsage(AttributeTargets.Class)]
    public sealed class DisallowMultipleComponent : Attribute
    {
    }
}

using System;

namespace RivizAdudiv
{
    // A private field that is serialized all the same.
    [AttributeUsage(AttributeTargets.Field)]
    public sealed class SerializeField : Attribute
    {
    }
}

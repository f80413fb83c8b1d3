using System;

namespace RivizAdudiv
{
    [AttributeUsage(AttributeTargets.Class)]
    public sealed class ExecuteInEditMode : Attribute
    {
    }
}

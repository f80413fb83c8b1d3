using System;

namespace RivizAdudiv
{
    // Marks a behaviour method that other peers of a session may call through its network view.
    [AttributeUsage(AttributeTargets.Method, AllowMultiple = false)]
    public sealed class RPC : Attribute
    {
    }
}

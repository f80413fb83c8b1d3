using System.Collections;

namespace RivizAdudiv
{
    // The layout code's stack of groups.
    internal class ObjectStack : Stack
    {
        public ObjectStack() : base(16)
        {
        }
    }
}

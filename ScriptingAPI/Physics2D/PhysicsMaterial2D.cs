using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    // The friction and bounciness 2D colliders give their fixtures.
    public class PhysicsMaterial2D : Object
    {
        public PhysicsMaterial2D() { Internal_Create(this, null); }
        public PhysicsMaterial2D(string name) { Internal_Create(this, name); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_Create(PhysicsMaterial2D mat, string name);

        public extern float friction
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern float bounciness
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }
    }
}

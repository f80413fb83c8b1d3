using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    // A collider shaped by terrain data.
    public class TerrainCollider : Collider
    {
        public extern TerrainData terrainData { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
    }
}

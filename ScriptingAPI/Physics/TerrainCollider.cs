using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    // A collider shaped by terrain data.
    public class TerrainCollider : Collider
    {
        // Typed as the terrain data asset once that class exists.
        public extern Object terrainData { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
    }
}

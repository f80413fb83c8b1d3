using System;

namespace RivizAdudiv
{
    // What a terrain asset tells the terrains that use it.
    [Flags]
    public enum TerrainChangedFlags
    {
        NoChange = 0,
        Heightmap = 1,
        TreeInstances = 2,
        DelayedHeightmapUpdate = 4,
        FlushEverythingImmediately = 8,
        RemoveDirtyDetailsImmediately = 16,
        WillBeDestroyed = 256
    }

    // What the editor draws of a terrain.
    [Flags]
    public enum TerrainDrawFlags
    {
        heightmap = 1,
        trees = 2,
        details = 4,
        all = heightmap | trees | details
    }

    // How the instances of a detail prototype are drawn.
    public enum DetailRenderMode
    {
        GrassBillboard = 0,
        VertexLit = 1,
        Grass = 2
    }
}

using System;
using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    // How the legacy renderer draws each particle; the native values.
    public enum ParticleRenderMode
    {
        Billboard = 0,
        StretchedForward = 1,
        SortedBillboard = 2,
        Stretch = 3,
        HorizontalBillboard = 4,
        VerticalBillboard = 5
    }

    // Draws the particles of the legacy emitter beside it, optionally from a texture sheet.
    public class ParticleRenderer : Renderer
    {
        public extern ParticleRenderMode particleRenderMode { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float lengthScale { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float velocityScale { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float cameraVelocityScale { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float maxParticleSize { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // Tile counts below 1 become 1; a changed count rebuilds the sheet's rectangles.
        public extern int uvAnimationXTile { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern int uvAnimationYTile { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float uvAnimationCycles { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern Rect[] uvTiles { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        // Older names of uvAnimationXTile and maxParticleSize.
        [Obsolete("Use uvAnimationXTile")]
        public int uvAnimationTiles { get { return uvAnimationXTile; } set { uvAnimationXTile = value; } }

        [Obsolete("Use maxParticleSize")]
        public float particleSizeLimit { get { return maxParticleSize; } set { maxParticleSize = value; } }

        // Older settings the renderer no longer has: they read nothing and ignore writes.
        [Obsolete("No longer used")]
        public AnimationCurve widthCurve { get { return null; } set { } }

        [Obsolete("No longer used")]
        public AnimationCurve heightCurve { get { return null; } set { } }

        [Obsolete("No longer used")]
        public AnimationCurve rotationCurve { get { return null; } set { } }
    }
}

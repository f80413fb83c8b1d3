using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    // Frame time, game time and the time scale, in seconds, as the engine's time manager keeps
    // them.
    public sealed class Time
    {
        // The time of this frame, or of the current fixed step inside FixedUpdate.
        public static extern float time
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern float timeSinceLevelLoad
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern float deltaTime
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern float fixedTime
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern float unscaledTime
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern float unscaledDeltaTime
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // Kept within 0.0001 to 10; setting it raises maximumDeltaTime to at least the step.
        public static extern float fixedDeltaTime
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // Never below fixedDeltaTime.
        public static extern float maximumDeltaTime
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern float smoothDeltaTime
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // 0 to 100; any other value is refused with an error in the log.
        public static extern float timeScale
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern int frameCount
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern int renderedFrameCount
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // Wall-clock seconds since start-up, whatever the time scale.
        public static extern float realtimeSinceStartup
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // Above 0, game time advances by 1 / captureFramerate each frame, whatever the wall clock.
        public static extern int captureFramerate
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
    }
}

using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    public enum FullScreenMovieControlMode
    {
        Full = 0,
        Minimal = 1,
        // No controls; a touch stops the movie.
        CancelOnInput = 2,
        Hidden = 3
    }

    public enum FullScreenMovieScalingMode
    {
        None = 0,
        AspectFit = 1,
        AspectFill = 2,
        Fill = 3
    }

    public enum iOSActivityIndicatorStyle
    {
        DontShow = -1,
        WhiteLarge = 0,
        White = 1,
        Gray = 2
    }

    // The handheld device: full-screen movies, vibration, the loading indicator, the display
    // buffer's depth and the compiled shader cache.
    public sealed class Handheld
    {
        // Pauses the game while the movie plays; true even when nothing plays (an empty path, a
        // movie already playing).
        public static bool PlayFullScreenMovie(string path, Color bgColor, FullScreenMovieControlMode controlMode, FullScreenMovieScalingMode scalingMode)
        {
            return INTERNAL_CALL_PlayFullScreenMovie(path, ref bgColor, controlMode, scalingMode);
        }

        public static bool PlayFullScreenMovie(string path, Color bgColor, FullScreenMovieControlMode controlMode)
        {
            return PlayFullScreenMovie(path, bgColor, controlMode, FullScreenMovieScalingMode.AspectFit);
        }

        public static bool PlayFullScreenMovie(string path, Color bgColor)
        {
            return PlayFullScreenMovie(path, bgColor, FullScreenMovieControlMode.Full, FullScreenMovieScalingMode.AspectFit);
        }

        public static bool PlayFullScreenMovie(string path)
        {
            Color black = new Color();
            black.a = 1.0f;
            return PlayFullScreenMovie(path, black, FullScreenMovieControlMode.Full, FullScreenMovieScalingMode.AspectFit);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_PlayFullScreenMovie(string path, ref Color bgColor, FullScreenMovieControlMode controlMode, FullScreenMovieScalingMode scalingMode);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Vibrate();

        public static extern bool use32BitDisplayBuffer
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static void SetActivityIndicatorStyle(iOSActivityIndicatorStyle style)
        {
            SetActivityIndicatorStyleImpl((int)style);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void SetActivityIndicatorStyleImpl(int style);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int GetActivityIndicatorStyle();

        // Nothing while one shows or while the style is DontShow.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void StartActivityIndicator();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void StopActivityIndicator();

        // Empties the folder of compiled shader programs.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ClearShaderCache();
    }
}

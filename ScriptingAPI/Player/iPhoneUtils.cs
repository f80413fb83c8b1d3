using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    public enum iPhoneMovieControlMode
    {
        Full = 0,
        Minimal = 1,
        CancelOnTouch = 2,
        Hidden = 3
    }

    public enum iPhoneMovieScalingMode
    {
        None = 0,
        AspectFit = 1,
        AspectFill = 2,
        Fill = 3
    }

    // The older face of Handheld's movies and vibration.
    public sealed class iPhoneUtils
    {
        public static void PlayMovie(string path, Color bgColor, FullScreenMovieControlMode controlMode, FullScreenMovieScalingMode scalingMode)
        {
            INTERNAL_CALL_PlayMovie(path, ref bgColor, (int)controlMode, (int)scalingMode);
        }

        public static void PlayMovie(string path, Color bgColor, iPhoneMovieControlMode controlMode, iPhoneMovieScalingMode scalingMode)
        {
            PlayMovie(path, bgColor, (FullScreenMovieControlMode)controlMode, (FullScreenMovieScalingMode)scalingMode);
        }

        public static void PlayMovie(string path, Color bgColor, iPhoneMovieControlMode controlMode)
        {
            PlayMovie(path, bgColor, controlMode, iPhoneMovieScalingMode.AspectFit);
        }

        public static void PlayMovie(string path, Color bgColor)
        {
            PlayMovie(path, bgColor, iPhoneMovieControlMode.Full, iPhoneMovieScalingMode.AspectFit);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_PlayMovie(string path, ref Color bgColor, int controlMode, int scalingMode);

        // Exactly as PlayMovie: a text holding "://" plays as a URL in both.
        public static void PlayMovieURL(string url, Color bgColor, FullScreenMovieControlMode controlMode, FullScreenMovieScalingMode scalingMode)
        {
            INTERNAL_CALL_PlayMovieURL(url, ref bgColor, (int)controlMode, (int)scalingMode);
        }

        public static void PlayMovieURL(string url, Color bgColor, iPhoneMovieControlMode controlMode, iPhoneMovieScalingMode scalingMode)
        {
            PlayMovieURL(url, bgColor, (FullScreenMovieControlMode)controlMode, (FullScreenMovieScalingMode)scalingMode);
        }

        public static void PlayMovieURL(string url, Color bgColor, iPhoneMovieControlMode controlMode)
        {
            PlayMovieURL(url, bgColor, controlMode, iPhoneMovieScalingMode.AspectFit);
        }

        public static void PlayMovieURL(string url, Color bgColor)
        {
            PlayMovieURL(url, bgColor, iPhoneMovieControlMode.Full, iPhoneMovieScalingMode.AspectFit);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_PlayMovieURL(string url, ref Color bgColor, int controlMode, int scalingMode);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Vibrate();
    }
}

using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    // Small typed settings that survive restarts. A value reads back only as the kind it was
    // stored as; any other read gives the default.
    public sealed class PlayerPrefs
    {
        const string RefusedMessage = "Could not store the preference: the preference store refused the write.";

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool TrySetInt(string key, int value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool TrySetFloat(string key, float value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool TrySetSetString(string key, string value);

        public static void SetInt(string key, int value)
        {
            if (!TrySetInt(key, value))
                throw new PlayerPrefsException(RefusedMessage);
        }

        public static void SetFloat(string key, float value)
        {
            if (!TrySetFloat(key, value))
                throw new PlayerPrefsException(RefusedMessage);
        }

        public static void SetString(string key, string value)
        {
            if (!TrySetSetString(key, value))
                throw new PlayerPrefsException(RefusedMessage);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int GetInt(string key, int defaultValue);

        public static int GetInt(string key)
        {
            return GetInt(key, 0);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float GetFloat(string key, float defaultValue);

        public static float GetFloat(string key)
        {
            return GetFloat(key, 0.0f);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string GetString(string key, string defaultValue);

        public static string GetString(string key)
        {
            return GetString(key, "");
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool HasKey(string key);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DeleteKey(string key);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DeleteAll();

        // Writes the preferences to storage now.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Save();
    }
}

using System;
using RivizAdudiv;

namespace Game
{
    // A script object class in a namespace, made with new by behaviour code.
    public class Settings : ScriptableObject
    {
        public int volume = 7;
        void Awake() { DurozTests.Recorder.Record("Settings.Awake"); }
        void OnEnable() { DurozTests.Recorder.Record("Settings.OnEnable"); }
    }
}

// The same without a namespace.
public class GlobalSettings : ScriptableObject
{
}

namespace DurozTests
{
    // Behaviours that end themselves or their game object while Destroy disables them.
    public class DestroysSelfOnDisable : MonoBehaviour
    {
        void OnDisable() { Recorder.Record("DestroysSelfOnDisable.OnDisable"); DestroyImmediate(this); }
    }

    // The test names the game object to end.
    public class DestroysGameObjectOnDisable : MonoBehaviour
    {
        public static RivizAdudiv.Object target;
        void OnDisable() { Recorder.Record("DestroysGameObjectOnDisable.OnDisable"); DestroyImmediate(target); }
    }

    // Behaviour code's calls that make script objects and end objects.
    public static class ScriptObjectProbes
    {
        public static ScriptableObject ByName(string className)
        {
            return ScriptableObject.CreateInstance(className);
        }

        public static ScriptableObject ByType(Type type)
        {
            return ScriptableObject.CreateInstance(type);
        }

        public static ScriptableObject NewGameSettings()
        {
            return new Game.Settings();
        }

        public static ScriptableObject NewGlobalSettings()
        {
            return new GlobalSettings();
        }

        public static int VolumeOf(ScriptableObject settings)
        {
            return ((Game.Settings)settings).volume;
        }

        public static void Destroy(RivizAdudiv.Object target, float delay)
        {
            RivizAdudiv.Object.Destroy(target, delay);
        }

        public static void DestroyImmediate(RivizAdudiv.Object target, bool allowDestroyingAssets)
        {
            RivizAdudiv.Object.DestroyImmediate(target, allowDestroyingAssets);
        }

        public static void UnloadAsset(RivizAdudiv.Object target)
        {
            Resources.UnloadAsset(target);
        }
    }
}

using RivizAdudiv;

namespace DurozTests
{
    // A script object whose class and base both have the script reset method.
    public class ResetBase : ScriptableObject
    {
        void Reset() { Recorder.Record("ResetBase.Reset"); }
    }

    public class ResetRecorder : ResetBase
    {
        void Awake() { Recorder.Record("Awake"); }
        void OnEnable() { Recorder.Record("OnEnable"); }
        void OnDisable() { Recorder.Record("OnDisable"); }
        void OnDisableINTERNAL() { Recorder.Record("OnDisableINTERNAL"); }
    }
}

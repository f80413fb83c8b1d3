using System.Collections;
using RivizAdudiv;

namespace DurozTests
{
    // Receivers of animation events, each recording what it was given.
    public class AnimationEventReceiver : MonoBehaviour
    {
        public static AnimationEvent lastLent;

        void NoArgument() { Recorder.Record("NoArgument"); }
        void TakesFloat(float value) { Recorder.Record("TakesFloat(" + value.ToString(System.Globalization.CultureInfo.InvariantCulture) + ")"); }
        void TakesInt(int value) { Recorder.Record("TakesInt(" + value + ")"); }
        void TakesEnum(SendMessageOptions value) { Recorder.Record("TakesEnum(" + (int)value + ")"); }
        void TakesString(string value) { Recorder.Record("TakesString(" + value + ")"); }
        void TakesObject(Object value) { Recorder.Record("TakesObject(" + (ReferenceEquals(value, null) ? "null" : "object") + ")"); }
        void TakesEvent(AnimationEvent value)
        {
            lastLent = value;
            Recorder.Record("TakesEvent(" + PointerOf(value) + ")");
        }
        void WritesLent(AnimationEvent value)
        {
            lastLent = value;
            string read = value.functionName + "/" + value.intParameter;
            try
            {
                value.time = 1.0f;
                Recorder.Record(read + " wrote");
            }
            catch (System.Exception exception)
            {
                Recorder.Record(read + " " + exception.GetType().FullName + "|" + exception.Message);
            }
        }
        void CheckLent() { Recorder.Record("Lent(" + PointerOf(lastLent) + ")"); }
        static string PointerOf(AnimationEvent value)
        {
            var field = typeof(AnimationEvent).GetField("m_Ptr", System.Reflection.BindingFlags.NonPublic | System.Reflection.BindingFlags.Instance);
            return (System.IntPtr)field.GetValue(value) != System.IntPtr.Zero ? "set" : "null";
        }
        void TakesBool(bool value) { Recorder.Record("TakesBool"); }
        void TakesTwo(int a, int b) { Recorder.Record("TakesTwo"); }
        IEnumerator Routine()
        {
            Recorder.Record("Routine");
            yield return null;
            Recorder.Record("Routine resumed");
        }
        void DestroysItsObject() { DestroyImmediate(this); Recorder.Record("DestroysItsObject"); }
    }

    public class AnimationEventSecond : MonoBehaviour
    {
        void NoArgument() { Recorder.Record("Second"); }
    }
}

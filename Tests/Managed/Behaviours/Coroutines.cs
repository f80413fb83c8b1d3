using System;
using System.Collections;
using System.Globalization;
using RivizAdudiv;

namespace DurozTests
{
    // Coroutines of every yield kind; each records its steps as "<name>:<step>".
    public class CoroutineKinds : MonoBehaviour
    {
        public static Coroutine shared;
        public static Coroutine finished;

        IEnumerator YieldNull() { Recorder.Record("null:1"); yield return null; Recorder.Record("null:2"); }
        IEnumerator YieldFixed() { Recorder.Record("fixed:1"); yield return new WaitForFixedUpdate(); Recorder.Record("fixed:2"); }
        IEnumerator YieldEndOfFrame() { Recorder.Record("end:1"); yield return new WaitForEndOfFrame(); Recorder.Record("end:2"); }
        IEnumerator YieldSeconds() { Recorder.Record("seconds:1"); yield return new WaitForSeconds(1.0f); Recorder.Record("seconds:2"); }
        IEnumerator YieldText() { Recorder.Record("text:1"); yield return "any object"; Recorder.Record("text:2"); }
        IEnumerator YieldAsync() { Recorder.Record("async:1"); yield return new AsyncOperation(); Recorder.Record("async:2"); }
        IEnumerator NeverYields() { Recorder.Record("never:1"); yield break; }
        IEnumerator Throws() { Recorder.Record("throws:1"); yield return null; throw new InvalidOperationException("thrown in a step"); }
        IEnumerator Forever() { while (true) { Recorder.Record("forever"); yield return null; } }
        public static object yielded;
        IEnumerator YieldStatic() { Recorder.Record("static:1"); yield return yielded; Recorder.Record("static:2"); }
        public static object yieldedNext;
        IEnumerator YieldStaticTwice() { yield return yielded; Recorder.Record("twice:1"); yield return yieldedNext; Recorder.Record("twice:2"); }
        IEnumerator StopsItself() { Recorder.Record("stops:1"); StopAllCoroutines(); yield return null; Recorder.Record("stops:2"); }
        IEnumerator Counting(int count) { for (int i = 1; i <= count; i++) { Recorder.Record("count:" + i); yield return null; } }

        // What StartCoroutine raises once this behaviour is gone.
        public string StartAfterDestroy()
        {
            try
            {
                StartCoroutine(YieldNull());
            }
            catch (Exception exception)
            {
                return exception.GetType().FullName + "|" + exception.Message;
            }
            return "started";
        }

        void StartNullRoutine()
        {
            try
            {
                Recorder.Record(StartCoroutine((IEnumerator)null) == null ? "answer:null" : "answer:coroutine");
            }
            catch (Exception exception)
            {
                Recorder.Record(exception.GetType().FullName + "|" + exception.Message);
            }
        }
        void StartNeverYielding() { Recorder.Record(StartCoroutine(NeverYields()) == null ? "answer:null" : "answer:coroutine"); }
        void StartYieldingNull() { Recorder.Record(StartCoroutine(YieldNull()) == null ? "answer:null" : "answer:coroutine"); }

        IEnumerator Inner() { Recorder.Record("inner:1"); yield return null; Recorder.Record("inner:2"); }
        IEnumerator Outer() { Recorder.Record("outer:1"); shared = StartCoroutine(Inner()); yield return shared; Recorder.Record("outer:2"); }

        IEnumerator FirstWaiter() { shared = StartCoroutine(Inner()); yield return shared; Recorder.Record("first:2"); }
        IEnumerator SecondWaiter() { yield return shared; Recorder.Record("second:2"); }

        void StartFinishing() { finished = StartCoroutine(Inner()); }
        IEnumerator WaitsForFinished() { Recorder.Record("before"); yield return finished; Recorder.Record("after"); }
        // Many waits on a finished coroutine in one step: the engine must not nest them.
        IEnumerator WaitsForFinishedOften() { for (int i = 0; i < 20000; i++) yield return finished; Recorder.Record("often:done"); }

        // A chain in which each waits for the one before; the first finishing ends them all.
        void StartChain()
        {
            Coroutine previous = StartCoroutine(Leaf());
            for (int i = 0; i < 3000; i++)
                previous = StartCoroutine(WaitFor(previous));
            StartCoroutine(WaitForLast(previous));
        }
        IEnumerator Leaf() { yield return null; }
        IEnumerator WaitFor(Coroutine other) { yield return other; }
        IEnumerator WaitForLast(Coroutine other) { yield return other; Recorder.Record("chain:done"); }

        void StopByName(string name) { StopCoroutine(name); }
        public static Coroutine byEnumerator;
        void StartByEnumerator() { byEnumerator = StartCoroutine(Forever()); }
    }

    public class YieldingStart : MonoBehaviour
    {
        IEnumerator Start() { Recorder.Record("start:1"); yield return null; Recorder.Record("start:2"); }
    }

    // Engine messages with each argument kind.
    public class MessageReceiver : MonoBehaviour
    {
        void OnJointBreak(float force) { Recorder.Record("OnJointBreak(" + force.ToString("R", CultureInfo.InvariantCulture) + ")"); }
        void OnLevelWasLoaded(int level) { Recorder.Record("OnLevelWasLoaded(" + level + ")"); }
        void OnApplicationPause(bool paused) { Recorder.Record("OnApplicationPause(" + paused + ")"); }
        void OnBecameVisible() { Recorder.Record("OnBecameVisible"); }
        void OnWillRenderObject() { Recorder.Record("OnWillRenderObject"); }
        void OnControllerColliderHit(MessageReceiver hit) { Recorder.Record("OnControllerColliderHit(" + (hit == null ? "null" : "receiver") + ")"); }
        void OnParticleCollision(object other) { Recorder.Record("OnParticleCollision(" + (other == null ? "null" : other.GetType().Name) + ")"); }
        IEnumerator OnApplicationFocus(bool focus) { Recorder.Record("focus:1"); yield return null; Recorder.Record("focus:2"); }
        void OnCollisionEnter(object collision) { Recorder.Record("OnCollisionEnter(" + (collision == null ? "null" : collision.ToString()) + ")"); }
    }

    // Value messages to object parameters arrive boxed.
    public class ObjectMessageReceiver : MonoBehaviour
    {
        static string Describe(object value)
        {
            return value == null ? "null" : value.GetType().FullName + " " + Convert.ToString(value, CultureInfo.InvariantCulture);
        }

        void OnLevelWasLoaded(object level) { Recorder.Record("OnLevelWasLoaded(" + Describe(level) + ")"); }
        void OnApplicationPause(object paused) { Recorder.Record("OnApplicationPause(" + Describe(paused) + ")"); }
        void OnApplicationFocus(object focus) { Recorder.Record("OnApplicationFocus(" + Describe(focus) + ")"); }
        void OnJointBreak(object force) { Recorder.Record("OnJointBreak(" + Describe(force) + ")"); }
        void OnCollisionEnter(object collision) { Recorder.Record("OnCollisionEnter(" + Describe(collision) + ")"); }
    }

    public class ParameterlessHitReceiver : MonoBehaviour
    {
        void OnControllerColliderHit() { Recorder.Record("OnControllerColliderHit()"); }
    }

    // Calls by name with arguments of every kind.
    public class ByName : MonoBehaviour
    {
        void TakesFloat(float value) { Recorder.Record("TakesFloat(" + value.ToString("R", CultureInfo.InvariantCulture) + ")"); }
        void TakesDouble(double value) { Recorder.Record("TakesDouble(" + value.ToString("R", CultureInfo.InvariantCulture) + ")"); }
        void TakesInt(int value) { Recorder.Record("TakesInt(" + value + ")"); }
        void TakesBool(bool value) { Recorder.Record("TakesBool(" + value + ")"); }
        void TakesText(string text) { Recorder.Record("TakesText(" + text + ")"); }
        void TakesObject(object value) { Recorder.Record("TakesObject(" + value.GetType().Name + ")"); }
        void TakesBehaviour(MonoBehaviour behaviour) { Recorder.Record("TakesBehaviour(" + behaviour.GetType().Name + ")"); }
        void NoParameters() { Recorder.Record("NoParameters"); }
        void Two(int a, int b) { Recorder.Record("Two"); }
        IEnumerator Steps(int count) { for (int i = 1; i <= count; i++) { Recorder.Record("step:" + i); yield return null; } }
    }

    // Invoke and InvokeRepeating, and what IsInvoking answers.
    public class Invoker : MonoBehaviour
    {
        void Start() { Recorder.Record("Start"); }
        void Ping() { Recorder.Record("Ping"); }
        void Pong() { Recorder.Record("Pong"); }
        IEnumerator Enumerates() { Recorder.Record("Enumerates:1"); yield return null; Recorder.Record("Enumerates:2"); }
        void Throws() { throw new InvalidOperationException("thrown by an invoke"); }
        void DestroysItselfAndThrows() { DestroyImmediate(gameObject); throw new InvalidOperationException("thrown after the destroy"); }

        // A static of the domain the call runs in: a fresh domain counts from 1 again.
        static int s_Counted;
        void Count() { s_Counted++; Recorder.Record("count:" + s_Counted); }

        void InvokePingNow() { Invoke("Ping", 0.0f); Recorder.Record("scheduled"); }

        void Repeat(float rate)
        {
            try
            {
                InvokeRepeating("Ping", 1.0f, rate);
                Recorder.Record("scheduled");
            }
            catch (DevorIdezodera exception)
            {
                Recorder.Record("raised:" + exception.Message);
            }
        }

        void ReportInvoking() { Recorder.Record("invoking:" + IsInvoking("Ping") + "," + IsInvoking("ping") + "," + IsInvoking()); }
        void CancelPing() { CancelInvoke("Ping"); }
        void CancelAll() { CancelInvoke(); }
    }

    // A behaviour class and one derived from it, found by the base's script name.
    public class BaseTarget : MonoBehaviour
    {
    }

    public class DerivedTarget : BaseTarget
    {
    }

    // Receivers of SendMessage and its walks; the name of the game object tells which one got it.
    public class MessageTarget : MonoBehaviour
    {
        public static string destroyOn;
        public static string addChildOn;

        void Hello(string who)
        {
            Recorder.Record("Hello:" + GetInstanceID() + ":" + who);
            if (destroyOn == who)
                NativeHooks.DestroyGameObject(this);
            if (addChildOn == who)
            {
                addChildOn = null;
                NativeHooks.AddChild(this);
            }
        }
    }

    public class Unrelated : MonoBehaviour
    {
        void Other() { }
    }

    // Native helpers of the tests of messages by name.
    public static class NativeHooks
    {
        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
        public static extern void DestroyGameObject(Component component);

        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
        public static extern void AddChild(Component component);
    }
}

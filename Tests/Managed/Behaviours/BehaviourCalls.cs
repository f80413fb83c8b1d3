using System;
using System.Collections;
using RivizAdudiv;

namespace DurozTests
{
    // The coroutine and invoke calls of a behaviour as behaviour code makes them; each records
    // its steps as "<name>:<step>" and what a call raised as "<exception class>|<message>".
    public class BehaviourCalls : MonoBehaviour
    {
        public static Coroutine kept;
        public static IEnumerator keptRoutine;

        IEnumerator Run() { Recorder.Record("run:1"); yield return null; Recorder.Record("run:2"); yield return null; Recorder.Record("run:3"); }
        IEnumerator Other() { Recorder.Record("other:1"); yield return null; Recorder.Record("other:2"); }
        IEnumerator Once() { Recorder.Record("once:1"); yield break; }
        IEnumerator Twice(string who) { Recorder.Record(who + ":1"); yield return null; Recorder.Record(who + ":2"); }
        void A() { Recorder.Record("A"); }
        void B() { Recorder.Record("B"); }

        static string Describe(Exception exception)
        {
            return exception.GetType().FullName + "|" + exception.Message;
        }

        // A behaviour that behaviour code made itself: bound to nothing.
        public static BehaviourCalls MakeUnbound()
        {
            return new BehaviourCalls();
        }

        public static bool UnboundEqualsNull()
        {
            return new BehaviourCalls() == null;
        }

        // One call on the behaviour; "none" when it raised nothing.
        public static string Attempt(BehaviourCalls target, string call)
        {
            try
            {
                switch (call)
                {
                    case "StartCoroutine_Auto(null)": target.StartCoroutine_Auto(null); break;
                    case "StartCoroutine_Auto": target.StartCoroutine_Auto(target.Run()); break;
                    case "StartCoroutine(null, v)": target.StartCoroutine(null, 1); break;
                    case "StartCoroutine(name)": target.StartCoroutine("Run"); break;
                    case "StopCoroutine_Auto(null)": target.StopCoroutine_Auto(null); break;
                    case "StopCoroutine_Auto": target.StopCoroutine(target.Run()); break;
                    case "StopCoroutine(name)": target.StopCoroutine("Run"); break;
                    case "StopAllCoroutines": target.StopAllCoroutines(); break;
                    case "Invoke": target.Invoke("A", 1.0f); break;
                    case "InvokeRepeating": target.InvokeRepeating("A", 1.0f, 1.0f); break;
                    case "CancelInvoke(name)": target.CancelInvoke("A"); break;
                    case "CancelInvoke()": target.CancelInvoke(); break;
                    case "IsInvoking(name)": target.IsInvoking("A"); break;
                    case "IsInvoking()": target.IsInvoking(); break;
                    case "useGUILayout": target.useGUILayout = target.useGUILayout; break;
                    default: return "unknown call " + call;
                }
            }
            catch (Exception exception)
            {
                return Describe(exception);
            }
            return "none";
        }

        static string Answer(Coroutine coroutine)
        {
            return coroutine == null ? "answer:null" : "answer:coroutine";
        }

        public void StartRun() { Recorder.Record(Answer(StartCoroutine("Run"))); }
        public void StartRunWithValue() { Recorder.Record(Answer(StartCoroutine("Twice", "value"))); }
        public void StartNope() { Recorder.Record(Answer(StartCoroutine("Nope"))); }
        public void StartRunRoutine() { Recorder.Record(Answer(StartCoroutine(Run()))); }
        public void StartOnce() { Recorder.Record(Answer(StartCoroutine(Once()))); }
        public void StartOtherKept() { keptRoutine = Other(); kept = StartCoroutine(keptRoutine); Recorder.Record(Answer(kept)); }
        public void StopKept() { StopCoroutine(keptRoutine); }
        public void StopRun() { StopCoroutine("Run"); }
        public void StopAll() { StopAllCoroutines(); }

        public void Repeat(float rate)
        {
            try
            {
                InvokeRepeating("A", 1.0f, rate);
                Recorder.Record("scheduled");
            }
            catch (Exception exception)
            {
                Recorder.Record(Describe(exception));
            }
        }

        public void InvokeOnceRepeatingZero() { InvokeRepeating("A", 1.0f, 0.0f); }
        public void InvokeNow() { Invoke("A", 0.0f); Recorder.Record("scheduled"); }
        public void InvokeBoth() { Invoke("A", 5.0f); Invoke("B", 5.0f); }
        public void InvokeMissing() { Invoke("Missing", 0.0f); }
        public void CancelA() { CancelInvoke("A"); }
        public void CancelAll() { CancelInvoke(); }
        public void Invoking() { Recorder.Record("A=" + IsInvoking("A") + " B=" + IsInvoking("B") + " any=" + IsInvoking()); }

        public void NullNames()
        {
            Invoke(null, 0.0f);
            InvokeRepeating(null, 0.0f, 1.0f);
            Recorder.Record("null=" + IsInvoking(null) + " any=" + IsInvoking());
            CancelInvoke(null);
            Recorder.Record("after cancel any=" + IsInvoking());
        }

        public void NullNameWithABadRate()
        {
            try
            {
                InvokeRepeating(null, 0.0f, -1.0f);
                Recorder.Record("scheduled");
            }
            catch (Exception exception)
            {
                Recorder.Record(Describe(exception));
            }
        }

        public void GUILayoutOff()
        {
            bool before = useGUILayout;
            useGUILayout = false;
            Recorder.Record("before=" + before + " after=" + useGUILayout);
            useGUILayout = true;
            Recorder.Record("again=" + useGUILayout);
        }
    }
}

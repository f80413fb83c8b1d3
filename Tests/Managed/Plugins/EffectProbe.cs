using System.Collections;
using RivizAdudiv;

namespace DurozTests
{
    // Effect watchers for their hosted tests.
    public static class EffectProbe
    {
        static bool s_WaitDone;

        // A watcher on an object of its own, watching a new object (with an animation that does
        // not play) or nothing.
        public static void Make(bool withTarget, bool withAnimation)
        {
            GameObject holder = new GameObject("EffectWatcher");
            EffectWatcher watcher = holder.AddComponent<EffectWatcher>();
            if (!withTarget)
                return;
            watcher.target = new GameObject("EffectTarget");
            if (withAnimation)
                watcher.target.AddComponent<Animation>();
        }

        public static string WatcherExists()
        {
            return (GameObject.Find("EffectWatcher") != null).ToString();
        }

        public static void DropTarget()
        {
            GameObject target = GameObject.Find("EffectTarget");
            if (target != null)
                Object.Destroy(target);
        }

        // The wait routine of a watcher that stays (no target), run on the routine host.
        public static void RunWait()
        {
            s_WaitDone = false;
            GameObject holder = new GameObject("EffectWaitHolder");
            EffectWatcher watcher = holder.AddComponent<EffectWatcher>();
            CoroutineHost.Run(Then(watcher.WaitRoutine()));
        }

        static IEnumerator Then(IEnumerator routine)
        {
            while (routine.MoveNext())
                yield return routine.Current;
            s_WaitDone = true;
        }

        public static string WaitDone()
        {
            return s_WaitDone.ToString();
        }
    }
}

using RivizAdudiv;

namespace DurozTests
{
    // A real-time component whose clock the hosted tests read.
    public class RealTimeProbe : UIRealTimeBehaviour
    {
        public float Pending
        {
            get { return pendingRealTime; }
        }

        static RealTimeProbe s_Probe;

        // On an inactive object the component gets no enable, so its clock is not started.
        public static void Make(bool active)
        {
            GameObject holder = new GameObject("RealTimeHolder");
            holder.SetActive(active);
            s_Probe = holder.AddComponent<RealTimeProbe>();
        }

        public static float Advance()
        {
            return s_Probe.AdvanceRealTime();
        }

        public static float PendingTime()
        {
            return s_Probe.Pending;
        }

        public static float LastStep()
        {
            return s_Probe.RealTimeStep;
        }

        public static float Now()
        {
            return Time.realtimeSinceStartup;
        }

        public static void SetActive(bool active)
        {
            s_Probe.gameObject.SetActive(active);
        }
    }
}

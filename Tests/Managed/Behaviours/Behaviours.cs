using RivizAdudiv;

namespace DurozTests
{
    public class BaseBehaviour : MonoBehaviour
    {
        public void OnlyOnBase()
        {
            Recorder.Record("BaseBehaviour.OnlyOnBase");
        }

        public virtual string Describe()
        {
            return "base";
        }

        // Same name, three shapes: the search flags pick among them.
        public void Mixed()
        {
            Recorder.Record("Mixed()");
        }

        public void Mixed(int value)
        {
            Recorder.Record("Mixed(" + value + ")");
        }

        public static void Mixed(string text)
        {
            Recorder.Record("static Mixed(" + text + ")");
        }
    }

    public class DerivedBehaviour : BaseBehaviour
    {
        public override string Describe()
        {
            return "derived";
        }

        public void OnlyOnDerived()
        {
            Recorder.Record("DerivedBehaviour.OnlyOnDerived");
        }
    }

    public class UnrelatedBehaviour : MonoBehaviour
    {
    }

    // A method of the per-frame messages' shape: this, no parameters, nothing returned.
    public class Ticker
    {
        public void Tick()
        {
            Recorder.Record("Ticker.Tick");
        }
    }

    public class Counter
    {
        int count;

        public int Increment()
        {
            count++;
            return count;
        }

        public static void Touch()
        {
            Recorder.Record("Counter.Touch");
        }
    }
}

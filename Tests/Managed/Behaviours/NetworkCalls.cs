using System.Collections;
using RivizAdudiv;

namespace DurozTests
{
    // RPC methods of every supported parameter kind, for the network tests.
    public class NetworkCalls : MonoBehaviour
    {
        [RPC] void Count(int value, NetworkMessageInfo info) { Recorder.Record("Count(" + value + " from " + info.sender + (info.timestamp > 0.0 ? " stamped" : " unstamped") + ")"); }
        [RPC] void Pair(int a, float b) { Recorder.Record("Pair"); }
        [RPC] void Text(string text) { Recorder.Record("Text(" + text.Length + ")"); }
        [RPC] void Arrays(int[] numbers, Vector3[] points)
        {
            int sum = 0;
            foreach (int n in numbers)
                sum += n;
            float x = 0.0f;
            foreach (Vector3 p in points)
                x += p.x;
            Recorder.Record("Arrays(" + sum + " " + x.ToString(System.Globalization.CultureInfo.InvariantCulture) + ")");
        }
        [RPC] void Strings(string[] texts) { Recorder.Record("Strings"); }
        [RPC] IEnumerator Later() { Recorder.Record("Later:1"); yield return null; Recorder.Record("Later:2"); }
        [RPC] void Throws(int value) { throw new System.InvalidOperationException("thrown " + value); }
        void Unmarked(int value) { Recorder.Record("Unmarked"); }

        public int state = 7;
        void OnSerializeNetworkView(BitStream stream, NetworkMessageInfo info)
        {
            int value = state;
            stream.Serialize(ref value);
            state = value;
            Recorder.Record((stream.isWriting ? "write " : "read ") + value + " " + info.sender);
        }
    }

    // A second script with the same method: the receiver runs only the first that succeeds.
    public class NetworkCallsSecond : MonoBehaviour
    {
        [RPC] void Count(int value, NetworkMessageInfo info) { Recorder.Record("Second.Count(" + value + ")"); }
    }

    // Hears that it was made by a network instantiation.
    public class InstantiateListener : MonoBehaviour
    {
        void OnNetworkInstantiate(NetworkMessageInfo info)
        {
            Recorder.Record("OnNetworkInstantiate(from " + info.sender + (info.timestamp > 0.0 ? " stamped" : " unstamped") +
                            (info.viewID == NetworkViewID.unassigned ? " no view" : " view " + info.viewID) + ")");
        }
    }
}

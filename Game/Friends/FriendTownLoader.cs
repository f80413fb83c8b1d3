using System.Collections.Generic;
using RivizAdudiv;

// The visited town's loader: the town build calls its hook once the facilities arrive.
public class FriendTownLoader : MonoBehaviour
{
    public static FriendTownLoader Current;
    // Ids of the visited town's objects tapped already; kept for the process, emptied when
    // another town is entered or the visit ends.
    static readonly List<uint> tappedIds = new List<uint>();
    public int BeginCount;
    bool begun;

    void Awake() { Current = this; }

    void OnDestroy()
    {
        if (Current == this)
            Current = null;
    }

    public static List<uint> TappedIds { get { return tappedIds; } }

    public static void ClearTapped()
    {
        tappedIds.Clear();
    }

    // Runs once however often the town build calls it.
    public void Begin()
    {
        if (begun)
            return;
        begun = true;
        BeginCount++;
    }
}

using RivizAdudiv;

// The visited town's loader: the town build calls its hook once the facilities arrive.
public class FriendTownLoader : MonoBehaviour
{
    public static FriendTownLoader Current;
    public int BeginCount;
    bool begun;

    void Awake() { Current = this; }

    void OnDestroy()
    {
        if (Current == this)
            Current = null;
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

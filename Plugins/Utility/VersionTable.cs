// The data versions the network layer sends: entry 1 with master-data downloads, 2 with
// requests, 3 with server-settings downloads. Set with the game's settings; 0 until then.
public static class VersionTable
{
    static readonly int[] s_Versions = new int[4];

    // An index outside 0 to 3 raises IndexOutOfRangeException.
    public static int Get(int index)
    {
        return s_Versions[index];
    }

    public static void Set(int index, int version)
    {
        s_Versions[index] = version;
    }
}

// The mini game's session: which town object started it. Discarded before each start.
public class MiniGameData
{
    static MiniGameData instance;
    public int GameId;

    public static MiniGameData Instance
    {
        get
        {
            if (instance == null)
                instance = new MiniGameData();
            return instance;
        }
    }

    public static void Discard() { instance = null; }
}

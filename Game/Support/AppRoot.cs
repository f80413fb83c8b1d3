// The application's shared data: one holder for the whole run.
public class AppRoot
{
    static AppRoot instance;

    public readonly NetSettings Settings = new NetSettings();

    // Made by Setup, once, before the first use of the downloads.
    public Lum.Net.MasterTableLoader MasterData;
    public bool Initialized;

    public static AppRoot Instance
    {
        get
        {
            if (instance == null)
                instance = new AppRoot();
            return instance;
        }
    }

    public bool Setup()
    {
        MasterData = new Lum.Net.MasterTableLoader();
        Initialized = true;
        return true;
    }
}

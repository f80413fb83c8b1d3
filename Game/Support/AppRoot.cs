// The application's shared data: one holder for the whole run.
public class AppRoot
{
    static AppRoot instance;

    public readonly NetSettings Settings = new NetSettings();

    public static AppRoot Instance
    {
        get
        {
            if (instance == null)
                instance = new AppRoot();
            return instance;
        }
    }
}

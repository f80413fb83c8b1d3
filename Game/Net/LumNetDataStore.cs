// The process-wide store of decoded replies. Requests sign with the seed of its latest header.
public class LumNetDataStore
{
    static LumNetDataStore instance;

    // The header of the most recent reply; null before the first and after a clear.
    public result_info last_header;

    public static LumNetDataStore Instance
    {
        get
        {
            if (instance == null)
                instance = new LumNetDataStore();
            return instance;
        }
    }
}

// Class code 18: the server's clock, read by the time sync.
public class LumNetMsg86 : MsgPackRecord
{
    public int class_code;
    // Server seconds.
    public int server_time;
}

// Class code 18: the server's clock, read by the time sync.
public class LumNetMsg86 : IMsgPack
{
    public int class_code;
    // Server seconds.
    public int server_time;

    public void Unpack(object[] values)
    {
        class_code = MsgPackRead.Int32(values, 0);
        server_time = MsgPackRead.Int32(values, 1);
    }
}

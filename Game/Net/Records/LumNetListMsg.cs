// A record whose only payload is its list: [class code, [entry, ...]].
public class LumNetListMsg<T> : MsgPackRecord where T : IMsgPack, new()
{
    public int class_code;
    public T[] entries;
}

// A record read from an array of decoded MessagePack values, each field from its own index.
public interface IMsgPack
{
    // Called once on a new record. Fields read before a failure keep their values.
    void Unpack(object[] values);
}

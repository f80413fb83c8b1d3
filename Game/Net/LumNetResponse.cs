using System.Collections.Generic;

// What a request's callback receives of its reply: a view made right after the reply was
// stored. objects is its own dictionary; records is the store's list for the command until the
// command's next reply replaces it.
public class LumNetResponse
{
    public result_info header;
    // The first record of each class code; null when the reply had none.
    public Dictionary<ServerClassCode, IMsgPack> objects;
    public List<KeyValuePair<ServerClassCode, IMsgPack>> records;

    public LumNetResponse(LumNetCommand command, byte[] body)
    {
        LumNetDataStore store = LumNetDataStore.Instance;
        store.StoreResponse(command, body);
        header = store.last_header;
        objects = store.GetObjectsOf(command);
        records = store.GetListOf(command);
    }

    // A reply that was answered without bytes: its header and records, already in the store.
    public LumNetResponse(result_info header, Dictionary<ServerClassCode, IMsgPack> objects)
    {
        this.header = header;
        this.objects = objects;
    }

    public result_info GetHeader()
    {
        return header;
    }

    public Dictionary<ServerClassCode, IMsgPack> GetObjects()
    {
        return objects;
    }

    public List<KeyValuePair<ServerClassCode, IMsgPack>> GetRecords()
    {
        return records;
    }

    // The table position of the header's result number; Unknown without a header.
    public ServerResultCode GetResultCode()
    {
        if (header == null)
            return ServerResultCode.Unknown;
        return ServerResultText.ToResultCode(unchecked((uint)header.result_code));
    }
}

using System;
using System.Collections.Generic;

// The process-wide store of decoded replies: the latest record of every class code, the records
// of each command's latest reply and the latest header. Requests sign with that header's seed.
// Main thread only.
public class LumNetDataStore
{
    static LumNetDataStore instance;

    public Dictionary<ServerClassCode, IMsgPack> latest = new Dictionary<ServerClassCode, IMsgPack>();
    // Each command's latest reply, its records in reply order.
    public Dictionary<LumNetCommand, List<KeyValuePair<ServerClassCode, IMsgPack>>> by_command =
        new Dictionary<LumNetCommand, List<KeyValuePair<ServerClassCode, IMsgPack>>>();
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

    // Decodes a reply body (unmasking the caller's buffer in place) and stores it. Records of an
    // unknown class code are skipped, with one log line for the whole reply. A reply that does not decode raises; what was stored
    // before the failure stays (the header at once, the records of the reply before the one
    // that failed), and the command keeps its previous list.
    public void StoreResponse(LumNetCommand command, byte[] body)
    {
        object[] reply = MsgPackHelper.UnpackArray(ResponseCodec.UnmaskReply(body));
        result_info header = new result_info();
        last_header = header;
        header.Unpack(reply.Length > 0 ? reply[0] as object[] : null);

        List<KeyValuePair<ServerClassCode, IMsgPack>> records = new List<KeyValuePair<ServerClassCode, IMsgPack>>();
        int skipped = 0;
        ServerClassCode firstSkipped = 0;
        try
        {
            StoreRecords(reply, records, ref skipped, ref firstSkipped);
        }
        finally
        {
            if (skipped == 1)
                RivizAdudiv.Debug.LogError(LumNetMsgFactory.NoRecordClassMessage(firstSkipped));
            else if (skipped > 1)
                RivizAdudiv.Debug.LogError(LumNetMsgFactory.NoRecordClassMessage(firstSkipped) + " (" +
                    skipped.ToString(System.Globalization.CultureInfo.InvariantCulture) + " reply elements of unknown class codes skipped)");
        }
        by_command[command] = records;
    }

    void StoreRecords(object[] reply, List<KeyValuePair<ServerClassCode, IMsgPack>> records, ref int skipped, ref ServerClassCode firstSkipped)
    {
        for (int i = 1; i < reply.Length; i++)
        {
            object[] element = reply[i] as object[];
            if (element == null)
                throw new InvalidCastException("Reply element " + i + " is not an array");
            // Class codes travel in the signed forms; an unsigned one is no int.
            object codeValue = MsgPackRead.At(element, 0);
            if (!(codeValue is int))
                throw new InvalidCastException("The class code of reply element " + i + " is not an int32");
            ServerClassCode code = LumNetMsgFactory.ParseCode((int)codeValue);
            IMsgPack record = LumNetMsgFactory.CreateKnown(code);
            if (record == null)
            {
                if (skipped++ == 0)
                    firstSkipped = code;
                continue;
            }
            record.Unpack(element);
            latest[code] = record;
            records.Add(new KeyValuePair<ServerClassCode, IMsgPack>(code, record));
        }
    }

    public IMsgPack GetObject(ServerClassCode code)
    {
        IMsgPack record;
        return latest.TryGetValue(code, out record) ? record : null;
    }

    public List<KeyValuePair<ServerClassCode, IMsgPack>> GetListOf(LumNetCommand command)
    {
        List<KeyValuePair<ServerClassCode, IMsgPack>> records;
        return by_command.TryGetValue(command, out records) ? records : null;
    }

    // The first record of each class code in the command's latest reply; null when it had none.
    public Dictionary<ServerClassCode, IMsgPack> GetObjectsOf(LumNetCommand command)
    {
        List<KeyValuePair<ServerClassCode, IMsgPack>> records = GetListOf(command);
        if (records == null || records.Count == 0)
            return null;
        Dictionary<ServerClassCode, IMsgPack> objects = new Dictionary<ServerClassCode, IMsgPack>();
        foreach (KeyValuePair<ServerClassCode, IMsgPack> pair in records)
        {
            if (!objects.ContainsKey(pair.Key))
                objects.Add(pair.Key, pair.Value);
        }
        return objects;
    }

    public void Clear()
    {
        last_header = null;
        latest.Clear();
        by_command.Clear();
    }
}

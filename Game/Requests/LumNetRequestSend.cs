using System;
using System.Collections;
using System.Collections.Generic;

// What the server answers a sent request, until the network layer sends requests: a result and
// the decoded records that go into the reply store.
public sealed class LumNetPendingReply
{
    public bool Succeeded;
    public ServerResultCode Code;
    public Dictionary<ServerClassCode, IMsgPack> Objects = new Dictionary<ServerClassCode, IMsgPack>();

    public static LumNetPendingReply Success()
    {
        return new LumNetPendingReply { Succeeded = true };
    }

    public static LumNetPendingReply Failure(ServerResultCode code)
    {
        return new LumNetPendingReply { Code = code };
    }

    public LumNetPendingReply With(ServerClassCode code, IMsgPack record)
    {
        Objects[code] = record;
        return this;
    }
}

public partial class LumNetRequest
{
    // Answers each sent request in the frame after Send; with none a request fails as unknown.
    public static Func<LumNetRequest, LumNetPendingReply> Responder;

    // The queue order only matters to the network layer's queue.
    public void Send(Action<bool, LumNetResponse> onDone, int queueOrder)
    {
        callback = onDone;
        busy = true;
        failed = false;
        response = null;
        CoroutineHost.Run(AwaitReply());
    }

    IEnumerator AwaitReply()
    {
        yield return null;
        LumNetPendingReply reply = Responder != null ? Responder(this) : null;
        if (reply == null)
            reply = LumNetPendingReply.Failure(ServerResultCode.Unknown);
        LumNetDataStore store = LumNetDataStore.Instance;
        // The server's own number of the result; 0 for a success, which the table lacks.
        result_info header = new result_info {
            result_code = reply.Succeeded ? 0 : unchecked((int)ServerResultText.GetServerCode(reply.Code)) };
        store.last_header = header;
        foreach (KeyValuePair<ServerClassCode, IMsgPack> record in reply.Objects)
            store.latest[record.Key] = record.Value;
        response = new LumNetResponse(header, new Dictionary<ServerClassCode, IMsgPack>(reply.Objects));
        failed = !reply.Succeeded;
        busy = false;
        if (callback != null)
            callback(reply.Succeeded, response);
    }
}

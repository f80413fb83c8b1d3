// One entry of the request queue: the sequence number identifies it in both lists.
public class ReqInfo
{
    public LumNetRequest request;
    public int sequence;
    public int flag;

    public ReqInfo(LumNetRequest request, int sequence, int flag)
    {
        this.request = request;
        this.sequence = sequence;
        this.flag = flag;
    }
}

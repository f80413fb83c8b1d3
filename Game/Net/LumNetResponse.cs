// What a request's callback receives of its reply.
public class LumNetResponse
{
    public result_info header;
}

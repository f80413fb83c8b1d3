// The header of every reply, element 0 of its array.
public class result_info : MsgPackRecord
{
    // The server's result number.
    public int result_code;
    // After a sign-in reply, the signed-in user's number.
    public uint header_value_1;
    public uint header_value_2;
    // Appended, as decimal text, to the signature key of later requests.
    public int sign_seed;
    public int header_value_4;
}

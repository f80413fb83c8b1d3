// A position 0 to 218 in the client's table of server results (not the server's own number).
public enum ServerResultCode
{
}

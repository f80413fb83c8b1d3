namespace RivizAdudiv
{
    // Accepted by the message methods; a message without receiver is not reported either way.
    public enum SendMessageOptions
    {
        RequireReceiver = 0,
        DontRequireReceiver = 1
    }
}

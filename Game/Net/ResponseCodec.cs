// The masked forms the game server and the data server send. Every byte is XORed with the
// reply mask; what is inflated may grow to MaxInflatedSize, so a small body cannot claim the
// memory of the process.
public static class ResponseCodec
{
    // A setting with the default the game server uses; no log line shows it.
    public static byte ReplyMask = 0xa5;

    public const int MaxInflatedSize = 64 * 1024 * 1024;

    // A flag byte, then the payload: stored when the unmasked flag is 0, else a zlib stream. An
    // empty array raises IndexOutOfRangeException.
    public static byte[] Unmask(byte[] bytes)
    {
        byte mask = ReplyMask;
        bool compressed = (byte)(bytes[0] ^ mask) != 0;
        byte[] payload = new byte[bytes.Length - 1];
        for (int i = 1; i < bytes.Length; i++)
            payload[i - 1] = (byte)(bytes[i] ^ mask);
        return compressed ? ZlibCodec.Inflate(payload, MaxInflatedSize) : payload;
    }

    // A reply body: every byte masked, no flag, always a zlib stream. The body is unmasked in
    // place.
    public static byte[] UnmaskReply(byte[] body)
    {
        byte mask = ReplyMask;
        for (int i = 0; i < body.Length; i++)
            body[i] ^= mask;
        return ZlibCodec.Inflate(body, MaxInflatedSize);
    }
}

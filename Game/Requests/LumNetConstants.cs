// The signature's secret texts. Settings with the defaults the game server expects: a build for
// another server sets its own before the first request is signed. No log line shows them.
public static class LumNetConstants
{
    // Prefixes the seed in the signed text (12 characters).
    public static string SignatureKey = "LumSignKey#1";
    // Ends the signed text (32 characters).
    public static string SignatureSuffix = "q8Vw3nTz0RkLx5Jc2HpY7uDs4MfA6eGb";
}

namespace RivizAdudiv
{
    // The platform a player runs on; this player is the one for the phone.
    public enum RuntimePlatform
    {
        IPhonePlayer = 8
    }
}

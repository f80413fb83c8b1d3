namespace RivizAdudiv
{
    // The capabilities behaviour code asks the user for.
    public enum UserAuthorization
    {
        WebCam = 1,
        Microphone = 2
    }
}

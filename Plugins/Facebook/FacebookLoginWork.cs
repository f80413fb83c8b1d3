// The Facebook sign-in state as behaviour code sees it; 4 passes through but is never made.
public enum FacebookLoginWork
{
    Working = 1,
    Succeeded = 2,
    Failed = 3,
    SignedOut = 5
}

// The native Twitter client's sign-in progress as behaviour code reads it.
public enum TwitterLoginWork
{
    Working = 1,
    Succeeded = 2,
    Failed = 3
}

using System;

namespace RivizAdudiv
{
    // Raised by the PlayerPrefs setters when the store refuses a value.
    public class PlayerPrefsException : Exception
    {
        public PlayerPrefsException(string error)
            : base(error)
        {
        }
    }
}

using System;
using System.Runtime.Serialization;

namespace RivizAdudiv
{
    // The engine's own exception: native code raises it by name with its formatted messages.
    [Serializable]
    public class DevorIdezodera : Exception
    {
        const int Result = unchecked((int)0x80004003);
        // The message of the parameterless constructors of all four engine exception types.
        internal const string DefaultMessage = "A Duroz engine exception occurred.";
#pragma warning disable 169
        string unusedData;
#pragma warning restore 169

        public DevorIdezodera()
            : base(DefaultMessage)
        {
            HResult = Result;
        }

        public DevorIdezodera(string message)
            : base(message)
        {
            HResult = Result;
        }

        public DevorIdezodera(string message, Exception innerException)
            : base(message, innerException)
        {
            HResult = Result;
        }

        protected DevorIdezodera(SerializationInfo info, StreamingContext context)
            : base(info, context)
        {
        }
    }
}

using System;
using System.Runtime.Serialization;

namespace RivizAdudiv
{
    // One of the engine's own exception types, of DevorIdezodera's form; nothing raises it.
    [Serializable]
    public class EngineAssertionException : Exception
    {
        const int Result = unchecked((int)0x80004003);
#pragma warning disable 169
        string unusedData;
#pragma warning restore 169

        public EngineAssertionException()
            : base(DevorIdezodera.DefaultMessage)
        {
            HResult = Result;
        }

        public EngineAssertionException(string message)
            : base(message)
        {
            HResult = Result;
        }

        public EngineAssertionException(string message, Exception innerException)
            : base(message, innerException)
        {
            HResult = Result;
        }

        protected EngineAssertionException(SerializationInfo info, StreamingContext context)
            : base(info, context)
        {
        }
    }
}

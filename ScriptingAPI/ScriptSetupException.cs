using System;
using System.Runtime.Serialization;

namespace RivizAdudiv
{
    // One of the engine's own exception types, of DevorIdezodera's form; nothing raises it.
    [Serializable]
    public class ScriptSetupException : Exception
    {
        const int Result = unchecked((int)0x80004003);
#pragma warning disable 169
        string unusedData;
#pragma warning restore 169

        public ScriptSetupException()
            : base(DevorIdezodera.DefaultMessage)
        {
            HResult = Result;
        }

        public ScriptSetupException(string message)
            : base(message)
        {
            HResult = Result;
        }

        public ScriptSetupException(string message, Exception innerException)
            : base(message, innerException)
        {
            HResult = Result;
        }

        protected ScriptSetupException(SerializationInfo info, StreamingContext context)
            : base(info, context)
        {
        }
    }
}

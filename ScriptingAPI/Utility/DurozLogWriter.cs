using System;
using System.IO;
using System.Runtime.CompilerServices;
using System.Text;

namespace RivizAdudiv
{
    // The class library's console output, written to the engine's console unchanged. Every other
    // write of the base writer ends in these two.
    internal sealed class DurozLogWriter : TextWriter
    {
        public static void Init()
        {
            Console.SetOut(new DurozLogWriter());
        }

        public override Encoding Encoding
        {
            get { return Encoding.UTF8; }
        }

        public override void Write(char value)
        {
            WriteStringToDurozLog(value.ToString());
        }

        public override void Write(string s)
        {
            WriteStringToDurozLog(s);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void WriteStringToDurozLog(string s);
    }
}

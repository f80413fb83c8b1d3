using System.Text;
using RivizAdudiv;

namespace DurozTests
{
    // Writes "object:message(argument)" lines of what its object receives, in order.
    public class UIRecorder : MonoBehaviour
    {
        static readonly StringBuilder s_Lines = new StringBuilder();

        public static string Take()
        {
            string lines = s_Lines.ToString();
            s_Lines.Length = 0;
            return lines;
        }

        void Write(string message, string argument)
        {
            s_Lines.Append(name).Append(':').Append(message).Append('(').Append(argument).Append(")\n");
        }

        void OnEnable()
        {
            Write("OnEnable", "");
        }

        void OnDisable()
        {
            Write("OnDisable", "");
        }

        void Ping()
        {
            Write("Ping", "");
        }

        void Tell(object argument)
        {
            Write("Tell", argument != null ? argument.ToString() : "none");
        }
    }
}

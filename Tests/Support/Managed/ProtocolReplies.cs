using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.IO;
using System.Text;

namespace DurozTests
{
    // Reply bodies from the loopback protocol server's own encoder
    // (Tests/Servers/protocol_replies.py), so that the client's decoding is never checked
    // against its own packer.
    public static class ProtocolReplies
    {
        // The body of each reply (JSON as in a server scenario) with the seed of its random wire
        // forms.
        public static byte[] Body(string replyJson, int seed = 1)
        {
            return Make(string.Format("{{\"reply\": {0}, \"seed\": {1}}}", replyJson, seed))[0];
        }

        public static byte[][] Bodies(string replyJson, IEnumerable<int> seeds)
        {
            List<string> items = new List<string>();
            foreach (int seed in seeds)
                items.Add(string.Format("{{\"reply\": {0}, \"seed\": {1}}}", replyJson, seed));
            return Make(items.ToArray());
        }

        // Items as protocol_replies.py reads them, one body each.
        public static byte[][] Make(params string[] itemsJson)
        {
            string source = Environment.GetEnvironmentVariable("DUROZ_SOURCE_DIR") ?? ".";
            ProcessStartInfo start = new ProcessStartInfo("/usr/bin/python3",
                "-B " + Path.Combine(source, "Tests/Servers/protocol_replies.py"));
            start.UseShellExecute = false;
            start.RedirectStandardInput = true;
            start.RedirectStandardOutput = true;
            start.StandardOutputEncoding = Encoding.ASCII;
            using (Process process = Process.Start(start))
            {
                using (StreamWriter input = new StreamWriter(process.StandardInput.BaseStream, new UTF8Encoding(false)))
                    input.Write("[" + string.Join(", ", itemsJson) + "]");
                string text = process.StandardOutput.ReadToEnd();
                process.WaitForExit();
                if (process.ExitCode != 0)
                    throw new InvalidOperationException("Tests/Servers/protocol_replies.py failed on " + string.Join(", ", itemsJson));
                string[] lines = text.Split(new[] { '\n' }, StringSplitOptions.RemoveEmptyEntries);
                if (lines.Length != itemsJson.Length)
                    throw new InvalidOperationException("Tests/Servers/protocol_replies.py wrote " + lines.Length + " bodies for " + itemsJson.Length + " items");
                byte[][] bodies = new byte[lines.Length][];
                for (int i = 0; i < lines.Length; i++)
                    bodies[i] = Convert.FromBase64String(lines[i]);
                return bodies;
            }
        }
    }
}

using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.IO;
using System.Text;

namespace DurozTests
{
    // The protocol server's own ciphers and file decoders (Tests/Servers/protocol_files.py), so
    // that what the client writes is never read back by its own code alone.
    public static class ProtocolFiles
    {
        public static byte[] TripleDesEncrypt(string keyText, byte[] plain)
        {
            return FromHex(Run("triple_des " + ToHex(Encoding.UTF8.GetBytes(keyText)), ToHex(plain))[0]);
        }

        public static byte[] DesEncrypt(byte[] key, byte[] plain)
        {
            return FromHex(Run("des " + ToHex(key), ToHex(plain))[0]);
        }

        // A settings document as the server sends it, from rows and a fault in the server's
        // scenario JSON ({"rows": [[...15 values...]], "fault": "zlib_error"}).
        public static byte[] SettingsDocument(string specJson, int seed = 1)
        {
            return FromHex(Run("settings " + seed, specJson)[0]);
        }

        // The cache file's 15 values (int, string or null), or the server's violation text.
        public static object[] DecodeSettingsCache(byte[] file, out string violation)
        {
            List<object> values = new List<object>();
            violation = null;
            foreach (string line in Run("settings_cache", ToHex(file)))
            {
                if (line.StartsWith("violation "))
                    violation = line.Substring(10);
                else if (line == "nil")
                    values.Add(null);
                else if (line.StartsWith("text "))
                    values.Add(Encoding.UTF8.GetString(FromHex(line.Substring(5))));
                else
                    values.Add(int.Parse(line.Substring(4)));
            }
            return values.ToArray();
        }

        public sealed class SavedRequest
        {
            public int Command;
            // Texts as texts, numbers in decimal, a nil text as null.
            public Dictionary<string, string> Values = new Dictionary<string, string>();
        }

        // The saved queue's requests in file order, or the server's violation text.
        public static List<SavedRequest> DecodeQueue(byte[] file, out string violation)
        {
            List<SavedRequest> requests = new List<SavedRequest>();
            violation = null;
            foreach (string line in Run("queue", ToHex(file)))
            {
                if (line.StartsWith("violation "))
                {
                    violation = line.Substring(10);
                    continue;
                }
                string[] fields = line.Split('\t');
                SavedRequest request = new SavedRequest { Command = int.Parse(fields[0]) };
                for (int i = 1; i < fields.Length; i++)
                {
                    int equals = fields[i].IndexOf('=');
                    request.Values[fields[i].Substring(0, equals)] = fields[i].Substring(equals + 1);
                }
                requests.Add(request);
            }
            return requests;
        }

        // A text value of DecodeQueue as the text it was.
        public static string TextOf(string value)
        {
            return value == "nil" ? null : Encoding.UTF8.GetString(FromHex(value));
        }

        public static string ToHex(byte[] bytes)
        {
            StringBuilder hex = new StringBuilder(bytes.Length * 2);
            foreach (byte b in bytes)
                hex.Append(b.ToString("x2"));
            return hex.ToString();
        }

        public static byte[] FromHex(string hex)
        {
            byte[] bytes = new byte[hex.Length / 2];
            for (int i = 0; i < bytes.Length; i++)
                bytes[i] = Convert.ToByte(hex.Substring(2 * i, 2), 16);
            return bytes;
        }

        static string[] Run(string arguments, string input)
        {
            string source = Environment.GetEnvironmentVariable("DUROZ_SOURCE_DIR") ?? ".";
            ProcessStartInfo start = new ProcessStartInfo("/usr/bin/python3",
                "-B " + Path.Combine(source, "Tests/Servers/protocol_files.py") + " " + arguments);
            start.UseShellExecute = false;
            start.RedirectStandardInput = true;
            start.RedirectStandardOutput = true;
            start.StandardOutputEncoding = Encoding.ASCII;
            using (Process process = Process.Start(start))
            {
                process.StandardInput.Write(input);
                process.StandardInput.Close();
                string text = process.StandardOutput.ReadToEnd();
                process.WaitForExit();
                if (process.ExitCode != 0)
                    throw new InvalidOperationException("Tests/Servers/protocol_files.py " + arguments + " failed");
                return text.Split(new[] { '\n' }, StringSplitOptions.RemoveEmptyEntries);
            }
        }
    }
}

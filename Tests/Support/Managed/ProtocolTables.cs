using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.IO;
using System.Text;
using System.Text.RegularExpressions;

namespace DurozTests
{
    // The loopback protocol server's command table and literal file
    // (Tests/Servers/protocol_tables.py), read once per test process.
    public sealed class ProtocolTables
    {
        public sealed class Param
        {
            public string Name;
            // "text", "uint32", "int32" or "int16".
            public string Kind;
            // Inclusive limits of a number: its own, else the whole kind.
            public long Min;
            public long Max;
            // A text that must be present and not empty.
            public bool Required;
        }

        public sealed class Command
        {
            public int Number;
            // The enum value: the class name without "Request".
            public string Name;
            public bool Route;
            public string ApiName;
            public List<Param> Params = new List<Param>();
        }

        // A reply record as the server sends it: its fields in index order.
        public sealed class Record
        {
            public string Name;
            // 0 for an element record, which only travels inside a list.
            public int Code;
            public List<RecordField> Fields = new List<RecordField>();
        }

        public sealed class RecordField
        {
            public string Name;
            // "int32", "uint32", "int64", "int16", "uint8", "text" or "list".
            public string Kind;
            // The element record of a list.
            public string Element;
        }

        public readonly Dictionary<string, string> Literals = new Dictionary<string, string>();
        public readonly string[] CommonLiterals = new string[12];
        // Each own parameter's pair name, by its name.
        public readonly Dictionary<string, string> PairNames = new Dictionary<string, string>();
        // The server's number of each result position.
        public readonly List<uint> ResultNumbers = new List<uint>();
        // The text key of each key group ("common_error", "connection_failure", "own_6", ...).
        public readonly Dictionary<string, string> TextKeys = new Dictionary<string, string>();
        public readonly List<Command> Commands = new List<Command>();
        public readonly List<Record> Records = new List<Record>();

        static ProtocolTables instance;

        public static ProtocolTables Instance
        {
            get
            {
                if (instance == null)
                    instance = new ProtocolTables(Run());
                return instance;
            }
        }

        ProtocolTables(string text)
        {
            foreach (string line in text.Split('\n'))
            {
                if (line.Length == 0)
                    continue;
                string[] fields = line.Split('\t');
                switch (fields[0])
                {
                    case "literal":
                        Literals[fields[1]] = fields[2];
                        break;
                    case "common":
                        CommonLiterals[int.Parse(fields[1])] = fields[2];
                        break;
                    case "pair":
                        PairNames[fields[1]] = fields[2];
                        break;
                    case "result":
                        if (int.Parse(fields[1]) != ResultNumbers.Count)
                            throw new FormatException("protocol_tables.py wrote a result out of order: " + line);
                        ResultNumbers.Add(uint.Parse(fields[2]));
                        break;
                    case "textkey":
                        TextKeys[fields[1]] = fields[2];
                        break;
                    case "command":
                        Commands.Add(ParseCommand(fields));
                        break;
                    case "record":
                        Records.Add(ParseRecord(fields));
                        break;
                    default:
                        throw new FormatException("protocol_tables.py wrote an unknown line: " + line);
                }
            }
        }

        // A text whose %-escapes are written in lower case, with them in the file's hex case.
        public string InHexCase(string lowerCase)
        {
            if (Literals["hex_case"] != "upper")
                return lowerCase;
            return Regex.Replace(lowerCase, "%[0-9a-f]{2}", escape => escape.Value.ToUpperInvariant());
        }

        static Command ParseCommand(string[] fields)
        {
            Command command = new Command();
            command.Number = int.Parse(fields[1]);
            command.Name = fields[2];
            command.Route = fields[3] == "1";
            command.ApiName = fields[4];
            for (int i = 5; i < fields.Length; i++)
            {
                string[] parts = fields[i].Split(',');
                Param param = new Param();
                param.Name = parts[0];
                param.Kind = parts[1];
                if (param.Kind != "text")
                {
                    param.Min = long.Parse(parts[2]);
                    param.Max = long.Parse(parts[3]);
                }
                param.Required = parts[4] == "1";
                command.Params.Add(param);
            }
            return command;
        }

        static Record ParseRecord(string[] fields)
        {
            Record record = new Record { Name = fields[1], Code = fields[2].Length == 0 ? 0 : int.Parse(fields[2]) };
            for (int i = 3; i < fields.Length; i++)
            {
                string[] parts = fields[i].Split(',');
                RecordField field = new RecordField { Name = parts[0], Kind = parts[1] };
                if (field.Kind.StartsWith("list:", StringComparison.Ordinal))
                {
                    field.Element = field.Kind.Substring(5);
                    field.Kind = "list";
                }
                record.Fields.Add(field);
            }
            return record;
        }

        static string Run()
        {
            string source = Environment.GetEnvironmentVariable("DUROZ_SOURCE_DIR") ?? ".";
            ProcessStartInfo start = new ProcessStartInfo("/usr/bin/python3",
                "-B " + Path.Combine(source, "Tests/Servers/protocol_tables.py"));
            start.UseShellExecute = false;
            start.RedirectStandardOutput = true;
            start.StandardOutputEncoding = Encoding.UTF8;
            using (Process process = Process.Start(start))
            {
                string text = process.StandardOutput.ReadToEnd();
                process.WaitForExit();
                if (process.ExitCode != 0)
                    throw new InvalidOperationException("Tests/Servers/protocol_tables.py failed");
                return text;
            }
        }
    }
}

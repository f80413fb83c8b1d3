using System;
using System.Collections.Generic;
using System.Text;
using RivizAdudiv;

// Reads UTF-8 lines out of a byte buffer (a text asset's bytes) without copying it, and turns
// key = value lines into a dictionary. Control bytes before a line are skipped, so empty lines
// never come back and CR LF ends one line.
public class ByteLineReader
{
    static readonly char[] Separator = { '=' };

    byte[] buffer;
    int offset;

    public ByteLineReader(byte[] bytes)
    {
        buffer = bytes;
    }

    public ByteLineReader(TextAsset asset)
    {
        buffer = asset != null ? asset.bytes : null;
    }

    public bool CanRead
    {
        get { return buffer != null && offset < buffer.Length; }
    }

    public static string Decode(byte[] bytes, int start, int count)
    {
        return Encoding.UTF8.GetString(bytes, start, count);
    }

    // The next line, or null when the buffer holds no further one.
    public string ReadLine()
    {
        if (buffer == null)
            return null;
        int length = buffer.Length;
        while (offset < length && buffer[offset] < 32)
            offset++;
        if (offset >= length)
        {
            offset = length;
            return null;
        }
        int end = offset;
        while (end < length && buffer[end] != 10 && buffer[end] != 13)
            end++;
        string line = Decode(buffer, offset, end - offset);
        offset = end + 1;
        return line;
    }

    // Only the first '=' splits; a line without two non-empty parts is skipped. A key given
    // twice keeps its last value.
    public Dictionary<string, string> ReadDictionary()
    {
        Dictionary<string, string> entries = new Dictionary<string, string>();
        while (CanRead)
        {
            string line = ReadLine();
            if (line == null)
                break;
            string[] parts = line.Split(Separator, 2, StringSplitOptions.RemoveEmptyEntries);
            if (parts.Length == 2)
                entries[parts[0].Trim()] = parts[1].Trim();
        }
        return entries;
    }
}

using System.Collections;
using System.Collections.Generic;
using System.IO;
using System.Text;

namespace RivizAdudiv
{
    // Named fields for a POST: an url-encoded body while it holds only texts, a multipart one as
    // soon as a binary field is added.
    public sealed class WWWForm
    {
        List<byte[]> formData = new List<byte[]>();
        List<string> fieldNames = new List<string>();
        List<string> fileNames = new List<string>();
        List<string> types = new List<string>();
        byte[] boundary;
        bool containsFiles;

        static readonly byte[] PngSignature = { 137, 80, 78, 71, 13, 10, 26, 10 };
        static readonly char[] LineBreaks = { '\r', '\n' };
        static readonly char[] QuotedStringEnds = { '"', '\\' };

        // 40 characters of 0-9, A-Z and a-z from the engine's random generator.
        public WWWForm()
        {
            boundary = new byte[40];
            for (int i = 0; i < 40; i++)
            {
                int c = Random.Range(48, 110);
                if (c > 57)
                    c += 7;
                if (c > 90)
                    c += 6;
                boundary[i] = (byte)c;
            }
        }

        public void AddField(string fieldName, string value)
        {
            AddField(fieldName, value, Encoding.UTF8);
        }

        public void AddField(string fieldName, string value, Encoding e)
        {
            fieldNames.Add(fieldName);
            fileNames.Add(null);
            formData.Add(e.GetBytes(value));
            types.Add("text/plain; charset=\"" + e.WebName + "\"");
        }

        public void AddField(string fieldName, int i)
        {
            AddField(fieldName, i.ToString());
        }

        public void AddBinary(string fieldName, byte[] contents)
        {
            AddBinary(fieldName, contents, null, null);
        }

        public void AddBinary(string fieldName, byte[] contents, string fileName)
        {
            AddBinary(fieldName, contents, fileName, null);
        }

        // A content type with a line break would end its header line and start another.
        public void AddBinary(string fieldName, byte[] contents, string fileName, string mimeType)
        {
            if (mimeType != null && mimeType.IndexOfAny(LineBreaks) > -1)
                throw new System.ArgumentException("A content type cannot hold a line break", "mimeType");
            containsFiles = true;
            bool png = contents.Length > 8;
            for (int i = 0; png && i < 8; i++)
                png = contents[i] == PngSignature[i];
            if (fileName == null)
                fileName = fieldName + (png ? ".png" : ".dat");
            if (mimeType == null)
                mimeType = png ? "image/png" : "application/octet-stream";
            fieldNames.Add(fieldName);
            fileNames.Add(fileName);
            formData.Add(contents);
            types.Add(mimeType);
        }

        public Hashtable headers
        {
            get
            {
                Hashtable table = new Hashtable();
                if (containsFiles)
                    table["Content-Type"] = "multipart/form-data; boundary=\"" + Encoding.UTF8.GetString(boundary, 0, boundary.Length) + "\"";
                else
                    table["Content-Type"] = "application/x-www-form-urlencoded";
                return table;
            }
        }

        public byte[] data
        {
            get { return containsFiles ? MultipartBody() : UrlEncodedBody(); }
        }

        static void WriteAscii(MemoryStream stream, string text)
        {
            byte[] bytes = WWW.DefaultEncoding.GetBytes(text);
            stream.Write(bytes, 0, bytes.Length);
        }

        static void WriteUTF8(MemoryStream stream, string text)
        {
            byte[] bytes = Encoding.UTF8.GetBytes(text);
            stream.Write(bytes, 0, bytes.Length);
        }

        static void WriteBytes(MemoryStream stream, byte[] bytes)
        {
            stream.Write(bytes, 0, bytes.Length);
        }

        // Names that are not plain printable ASCII go as encoded words, and so do names with a
        // quote or a backslash, which could end the quoted text early.
        static string HeaderName(string name)
        {
            if (!FormTranscoder.IsSevenBitClean(name, Encoding.UTF8) || name.IndexOf("=?") > -1 || name.IndexOfAny(QuotedStringEnds) > -1)
                return "=?" + Encoding.UTF8.HeaderName + "?Q?" + FormTranscoder.QpEncode(name, Encoding.UTF8) + "?=";
            return name;
        }

        byte[] MultipartBody()
        {
            MemoryStream body = new MemoryStream(1024);
            for (int i = 0; i < formData.Count; i++)
            {
                WriteAscii(body, "\r\n--");
                WriteBytes(body, boundary);
                WriteAscii(body, "\r\n");
                WriteAscii(body, "Content-Type: ");
                WriteUTF8(body, types[i]);
                WriteAscii(body, "\r\n");
                WriteAscii(body, "Content-Disposition: form-data; name=\"");
                WriteUTF8(body, HeaderName(fieldNames[i]));
                WriteAscii(body, "\"");
                if (fileNames[i] != null)
                {
                    WriteAscii(body, "; filename=\"");
                    WriteUTF8(body, HeaderName(fileNames[i]));
                    WriteAscii(body, "\"");
                }
                WriteAscii(body, "\r\n\r\n");
                WriteBytes(body, formData[i]);
            }
            WriteAscii(body, "\r\n--");
            WriteBytes(body, boundary);
            WriteAscii(body, "--\r\n");
            return body.ToArray();
        }

        byte[] UrlEncodedBody()
        {
            MemoryStream body = new MemoryStream(1024);
            for (int i = 0; i < formData.Count; i++)
            {
                if (i > 0)
                    WriteAscii(body, "&");
                WriteBytes(body, FormTranscoder.UrlEncode(Encoding.UTF8.GetBytes(fieldNames[i])));
                WriteAscii(body, "=");
                WriteBytes(body, FormTranscoder.UrlEncode(formData[i]));
            }
            return body.ToArray();
        }
    }
}

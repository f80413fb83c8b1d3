using System;
using System.Runtime.InteropServices;

namespace CorvanVX.Duroz.Net
{
    // One request of the connection queue: what to fetch or post, how to cancel it, when it
    // leaves the queue and whom to tell.
    public class VXNetConnectInfo
    {
        public const string DefaultTag = "VXNetDefault";
        const string FileUrlPrefix = "file://";

        public string Tag = DefaultTag;
        public string Url;
        // Null for a GET.
        public byte[] Body;
        public string Group = "";
        public Action<VXNetConnection> OnComplete;
        public Action<VXNetConnection> OnStart;
        // Smaller values leave the queue first.
        public int Priority;
        public bool IsCompressed;

        public VXNetConnectInfo()
        {
        }

        public VXNetConnectInfo(string url, Action<VXNetConnection> onComplete, Action<VXNetConnection> onStart)
        {
            Url = url;
            OnComplete = onComplete;
            OnStart = onStart;
        }

        public VXNetConnectInfo(string url, byte[] body, Action<VXNetConnection> onComplete, Action<VXNetConnection> onStart)
            : this(url, onComplete, onStart)
        {
            Body = body;
        }

        public bool HasBody()
        {
            return Body != null;
        }

        public bool IsFileUrl()
        {
            return Url != null && Url.IndexOf(FileUrlPrefix, StringComparison.Ordinal) >= 0;
        }

        // Compresses the body once, never a file URL's. A body that cannot be compressed is sent
        // as it is.
        public void PrepareBody(bool compress)
        {
            if (!compress || Body == null || IsFileUrl() || IsCompressed)
                return;
            byte[] compressed = Gzip(Body);
            if (compressed == null)
                return;
            Body = compressed;
            IsCompressed = true;
        }

        [DllImport("__Internal")]
        static extern IntPtr VXNetConnectInfo_gzipCompress(byte[] data, int length, out int compressedLength);

        static byte[] Gzip(byte[] data)
        {
            int length;
            IntPtr block = VXNetConnectInfo_gzipCompress(data, data.Length, out length);
            if (block == IntPtr.Zero)
                return null;
            byte[] compressed = new byte[length];
            Marshal.Copy(block, compressed, 0, length);
            Marshal.FreeHGlobal(block);
            return compressed;
        }
    }
}

using System;
using System.Collections.Generic;

namespace Lum.Net
{
    // One file of a download and how far it has come (1.0 once it is in place).
    public class DownloadItem
    {
        public string name = "";
        public float progress;

        public DownloadItem()
        {
        }

        public DownloadItem(string name, float progress)
        {
            this.name = name;
            this.progress = progress;
        }
    }

    // What a screen watches of a download: its items, the file counts, the result and whether
    // it runs.
    public abstract class AbstractDownloader
    {
        public enum ResultCode
        {
            Success = 0,
            TransferError = 1,
            NotEnoughStorage = 2,
            DigestMismatch = 3,
            WriteFailed = 4,
            TransferTimeout = 5,
            NoDataUrl = 7,
        }

        List<DownloadItem> items = new List<DownloadItem>();
        int total_count;
        int done_count;
        ResultCode result;
        bool busy;

        public List<DownloadItem> Items
        {
            get { return items; }
            set { items = value; }
        }

        public int TotalCount
        {
            get { return total_count; }
            set { total_count = value; }
        }

        public int DoneCount
        {
            get { return done_count; }
            set { done_count = value; }
        }

        // The last failure of the running download; 0 while none.
        public ResultCode Result
        {
            get { return result; }
            set { result = value; }
        }

        // From the start of a download until its callback has run.
        public bool Busy
        {
            get { return busy; }
            set { busy = value; }
        }

        // Drops the loader's queued and running requests.
        public abstract void Cancel();

        // Runs the download; the callback gets one result at the end.
        public abstract void Download(Action<ResultCode> callback);

        public float GetTotalProgress()
        {
            if (items.Count == 0)
                return 0.0f;
            float sum = 0.0f;
            foreach (DownloadItem item in items)
                sum = (float)((double)sum + item.progress);
            return (float)((double)sum / items.Count);
        }

        public DownloadItem FindItem(string name)
        {
            foreach (DownloadItem item in items)
            {
                if (string.Equals(item.name, name, StringComparison.Ordinal))
                    return item;
            }
            return null;
        }
    }
}

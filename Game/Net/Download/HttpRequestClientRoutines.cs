using System;
using System.Collections;
using System.Collections.Generic;
using System.Runtime.InteropServices;
using RivizAdudiv;

// The request routines: each writes its outcome into the client, so a second routine on the same
// client overwrites the first one's Result and IsError.
public partial class HttpRequestClient
{
    const int RoutineRunning = 1;

    // Nothing is sent until the routine is started.
    public IEnumerator NativeRequest(string url)
    {
        return new NativeRequestIterator(this, url);
    }

    public IEnumerator WwwRequest(string url, byte[] body)
    {
        return new WwwRequestIterator(this, url, body);
    }

    // Each routine starts from no outcome; one that ends without a body has failed.
    void BeginRoutine()
    {
        IsError = false;
        IsBusy = true;
        Result = null;
    }

    void EndRoutine()
    {
        if (!IsError && Result == null)
            IsError = true;
        IsBusy = false;
    }

    // A GET through the native plugin, polled once per frame.
    public sealed class NativeRequestIterator : StepRoutine
    {
        public string url;
        public HttpRequestClient client;
        public IntPtr handle;
        public IntPtr data;
        public int length;
        public IDictionaryEnumerator headerEnumerator;
        public DictionaryEntry currentHeader;
        public NativeRequestIterator(HttpRequestClient client, string url)
        {
            this.client = client;
            this.url = url;
        }

        public override bool MoveNext()
        {
            int from = state;
            state = StepRoutine.Ended;
            if (from == StepRoutine.NotStarted)
            {
                client.BeginRoutine();
                handle = HttpRequestClient_initWithURL(url, RequestKey);
                if (client.Headers != null)
                {
                    headerEnumerator = client.Headers.GetEnumerator();
                    while (headerEnumerator.MoveNext())
                    {
                        currentHeader = headerEnumerator.Entry;
                        HttpRequestClient_setHeader(handle, currentHeader.Key.ToString(),
                                                    currentHeader.Value != null ? currentHeader.Value.ToString() : "");
                    }
                    headerEnumerator = null;
                }
                HttpRequestClient_start(handle);
            }
            else if (from != RoutineRunning)
                return false;

            client.RequestWork = HttpRequestClient_getRequestWork(handle);
            // A start that left the request created made no connection: nothing will come.
            if (client.RequestWork != StateFinished && client.RequestWork != StateFailed && client.RequestWork != StateCreated)
            {
                state = RoutineRunning;
                return true;
            }
            Finish();
            return false;
        }

        void Finish()
        {
            data = IntPtr.Zero;
            length = 0;
            HttpRequestClient_getResultData(out data, out length, handle);
            // A failed request's body is no answer.
            if (length > 0 && client.RequestWork == StateFinished)
            {
                client.Result = new byte[length];
                Marshal.Copy(data, client.Result, 0, length);
            }
            if (data != IntPtr.Zero)
                Marshal.FreeHGlobal(data);
            data = IntPtr.Zero;
            ReleaseHandle();
            client.EndRoutine();
        }

        void ReleaseHandle()
        {
            if (handle != IntPtr.Zero)
                HttpRequestClient_release(handle);
            handle = IntPtr.Zero;
        }

        // A routine stopped while polling lets its request go.
        public override void Dispose()
        {
            if (state == RoutineRunning)
            {
                ReleaseHandle();
                client.IsBusy = false;
            }
            state = StepRoutine.Ended;
        }
    }

    // A request through the engine's WWW, resumed when the transfer is done.
    public sealed class WwwRequestIterator : StepRoutine
    {
        public string url;
        public byte[] postData;
        public HttpRequestClient client;
        public WWW www;
        public WwwRequestIterator(HttpRequestClient client, string url, byte[] postData)
        {
            this.client = client;
            this.url = url;
            this.postData = postData;
        }

        public override object Current
        {
            get { return state == RoutineRunning ? www : null; }
        }

        public override bool MoveNext()
        {
            int from = state;
            state = StepRoutine.Ended;
            if (from == StepRoutine.NotStarted)
            {
                client.BeginRoutine();
                www = new WWW(url, postData, client.Headers);
                state = RoutineRunning;
                return true;
            }
            if (from != RoutineRunning)
                return false;
            if (string.IsNullOrEmpty(www.error))
                client.Result = www.bytes;
            else
                client.IsError = true;
            www.Dispose();
            client.EndRoutine();
            return false;
        }

        public override void Dispose()
        {
            if (state == RoutineRunning)
            {
                www.Dispose();
                client.IsBusy = false;
            }
            state = StepRoutine.Ended;
        }
    }
}

using System;
using System.Globalization;
using System.Threading;
using RivizAdudiv;
using RivizAdudivInternal;

namespace DurozTests
{
    // System facts, layers, the profiler, crash reports and the cursor as behaviour code reads
    // them; each probe answers one text.
    public static class ServiceCalls
    {
        static string Describe(Func<object> read)
        {
            return AssetCalls.Describe(read);
        }

        public static string DeviceFacts()
        {
            return "os=" + SystemInfo.operatingSystem + ";processors=" + SystemInfo.processorCount + ";memory=" + SystemInfo.systemMemorySize +
                   ";name=" + SystemInfo.deviceName + ";model=" + SystemInfo.deviceModel + ";type=" + (int)SystemInfo.deviceType +
                   ";accelerometer=" + SystemInfo.supportsAccelerometer + ";location=" + SystemInfo.supportsLocationService +
                   ";gyroscope=" + SystemInfo.supportsGyroscope + ";vibration=" + SystemInfo.supportsVibration +
                   ";processor=" + (SystemInfo.processorType.Length > 0);
        }

        public static string Identifier()
        {
            return SystemInfo.deviceUniqueIdentifier;
        }

        public static string GraphicsFacts()
        {
            return "memory=" + SystemInfo.graphicsMemorySize + ";name=" + SystemInfo.graphicsDeviceName + ";vendor=" + SystemInfo.graphicsDeviceVendor +
                   ";version=" + SystemInfo.graphicsDeviceVersion + ";id=" + SystemInfo.graphicsDeviceID + ";vendorId=" + SystemInfo.graphicsDeviceVendorID +
                   ";shader=" + SystemInfo.graphicsShaderLevel + ";fill=" + SystemInfo.graphicsPixelFillrate + ";rt=" + SystemInfo.supportsRenderTextures +
                   ";cube=" + SystemInfo.supportsRenderToCubemap + ";effects=" + SystemInfo.supportsImageEffects + ";3d=" + SystemInfo.supports3DTextures +
                   ";compute=" + SystemInfo.supportsComputeShaders + ";instancing=" + SystemInfo.supportsInstancing + ";sparse=" + SystemInfo.supportsSparseTextures +
                   ";stencil=" + SystemInfo.supportsStencil + ";targets=" + SystemInfo.supportedRenderTargetCount + ";vertex=" + SystemInfo.supportsVertexPrograms +
                   ";npot=" + SystemInfo.npotSupport + ";maxTexture=" + SystemInfo.maxTextureSize;
        }

        public static string RenderTextureFormats()
        {
            return Describe(() => SystemInfo.SupportsRenderTextureFormat((RenderTextureFormat)20)) + "|" +
                   Describe(() => SystemInfo.SupportsRenderTextureFormat((RenderTextureFormat)21)) + "|" +
                   Describe(() => SystemInfo.SupportsRenderTextureFormat((RenderTextureFormat)(-1)));
        }

        public static string Layers()
        {
            return "32=[" + LayerMask.LayerToName(32) + "];-1=[" + LayerMask.LayerToName(-1) + "];8=" + LayerMask.LayerToName(8) +
                   ";lower=" + LayerMask.NameToLayer("water") + ";exact=" + LayerMask.NameToLayer("Water") + ";unknown=" + LayerMask.NameToLayer("Nowhere") +
                   ";mask0=" + LayerMask.GetMask(LayerMask.LayerToName(0)) + ";maskUnknown=" + LayerMask.GetMask("Nowhere") +
                   ";mask89=" + LayerMask.GetMask(LayerMask.LayerToName(8), LayerMask.LayerToName(9)) + ";int=" + (int)(LayerMask)768;
        }

        public static string ProfilerAndReproduction()
        {
            Profiler.enabled = true;
            Profiler.logFile = "profile.log";
            Profiler.enableBinaryLog = true;
            Profiler.BeginSample("sample");
            Profiler.EndSample();
            return "supported=" + Profiler.supported + ";enabled=" + Profiler.enabled + ";binary=" + Profiler.enableBinaryLog + ";log=" + Describe(() => Profiler.logFile) +
                   ";heap=" + Profiler.usedHeapSize + ";mono=" + Profiler.GetMonoHeapSize() + ";screenshot=" + Describe(() => { Reproduction.CaptureScreenshot(); return "ok"; });
        }

        public static uint TotalAllocated()
        {
            return Profiler.GetTotalAllocatedMemory();
        }

        static void ResetReports()
        {
            typeof(CrashReport).GetField("internalReports", System.Reflection.BindingFlags.NonPublic | System.Reflection.BindingFlags.Static).SetValue(null, null);
        }

        static string List()
        {
            CrashReport[] all = CrashReport.reports;
            string[] texts = new string[all.Length];
            for (int i = 0; i < all.Length; i++)
                texts[i] = all[i].text + "@" + all[i].time.ToString("yyyy-MM-dd HH:mm:ss", CultureInfo.InvariantCulture);
            return "[" + string.Join(",", texts) + "]";
        }

        public static string CrashReports()
        {
            ResetReports();
            CrashReport last = CrashReport.lastReport;
            return "list=" + List() + ";last=" + (last == null ? "null" : last.text);
        }

        public static string RemoveAllReports()
        {
            CrashReport.RemoveAll();
            return List();
        }

        // Readers see whole lists while another thread removes.
        public static string ReadWhileRemoving()
        {
            ResetReports();
            int expected = CrashReport.reports.Length;
            bool torn = false;
            Thread[] readers = new Thread[3];
            bool stop = false;
            for (int i = 0; i < readers.Length; i++)
            {
                readers[i] = new Thread(() =>
                {
                    while (!Volatile.Read(ref stop))
                    {
                        foreach (CrashReport report in CrashReport.reports)
                            if (report == null || report.text == null)
                                torn = true;
                        CrashReport ignored = CrashReport.lastReport;
                    }
                });
                readers[i].Start();
            }
            CrashReport.RemoveAll();
            Volatile.Write(ref stop, true);
            foreach (Thread reader in readers)
                reader.Join();
            return "before=" + expected + ";after=" + CrashReport.reports.Length + ";torn=" + torn;
        }

        public static void SetCursor(Texture2D texture, bool withHotspot)
        {
            if (withHotspot)
                Cursor.SetCursor(texture, new Vector2(3, 4), CursorMode.ForceSoftware);
            else
                Cursor.SetCursor(texture, CursorMode.Auto);
        }

        public static string WaitSeconds()
        {
            WaitForSeconds wait = new WaitForSeconds(0.5f);
            float stored = (float)typeof(WaitForSeconds).GetField("m_Seconds", System.Reflection.BindingFlags.NonPublic | System.Reflection.BindingFlags.Instance).GetValue(wait);
            return (stored == 0.5f).ToString();
        }
    }
}

using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace RivizAdudiv
{
    [Flags]
    public enum ComputeBufferType
    {
        Default = 0,
        Raw = 1,
        // Append and counter buffers carry a hidden counter that CopyCount reads.
        Append = 2,
        Counter = 4,
        DrawIndirect = 256
    }

    // A device buffer of count elements of stride bytes, owned by this object: Release (or
    // Dispose) frees it at once, the finalizer at the next frame.
    public sealed class ComputeBuffer : IDisposable
    {
        internal IntPtr m_Ptr;

        public ComputeBuffer(int count, int stride)
            : this(count, stride, ComputeBufferType.Default)
        {
        }

        public ComputeBuffer(int count, int stride, ComputeBufferType type)
        {
            m_Ptr = IntPtr.Zero;
            InitBuffer(this, count, stride, type);
        }

        ~ComputeBuffer()
        {
            Dispose(false);
        }

        public void Dispose()
        {
            Dispose(true);
            GC.SuppressFinalize(this);
        }

        void Dispose(bool disposing)
        {
            DestroyBuffer(this);
            m_Ptr = IntPtr.Zero;
        }

        public void Release()
        {
            Dispose();
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void InitBuffer(ComputeBuffer buf, int count, int stride, ComputeBufferType type);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void DestroyBuffer(ComputeBuffer buf);

        public extern int count
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public extern int stride
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        // At most count x stride bytes, in whole elements.
        public void SetData(Array data)
        {
            InternalSetData(data, ElementSize(data));
        }

        public void GetData(Array data)
        {
            InternalGetData(data, ElementSize(data));
        }

        static int ElementSize(Array data)
        {
            return data != null ? Marshal.SizeOf(data.GetType().GetElementType()) : 0;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void InternalSetData(Array data, int elemSize);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void InternalGetData(Array data, int elemSize);

        // The hidden counter of an append or counter buffer into dst at the byte offset.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void CopyCount(ComputeBuffer src, ComputeBuffer dst, int dstOffset);
    }
}

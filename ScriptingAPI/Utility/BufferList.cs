using System;
using System.Collections;
using System.Collections.Generic;

namespace RivizAdudiv
{
    // A list over a plain array whose count is set explicitly, so the whole backing array can be
    // handed on without copying. It cannot grow or shrink element by element.
    public class BufferList<T> : IList<T>
    {
        T[] buffer;
        int count;

        public BufferList(int capacity)
        {
            buffer = new T[capacity];
            count = 0;
        }

        // The backing array itself; it may be longer than Count.
        public T[] Buffer
        {
            get { return buffer; }
        }

        public int Count
        {
            get { return count; }
        }

        public int Capacity
        {
            get { return buffer.Length; }
        }

        public bool IsReadOnly
        {
            get { return true; }
        }

        public T this[int index]
        {
            get
            {
                CheckIndex(index);
                return buffer[index];
            }
            set
            {
                CheckIndex(index);
                buffer[index] = value;
            }
        }

        void CheckIndex(int index)
        {
            if (index < 0 || index >= count)
                throw new IndexOutOfRangeException(FormatHelper.Format("Index {0} is outside the list.", index));
        }

        public void SetCapacity(int newCapacity, bool keep)
        {
            if (newCapacity == buffer.Length)
                return;
            T[] resized = new T[newCapacity];
            if (keep)
                Array.Copy(buffer, resized, Math.Min(buffer.Length, newCapacity));
            buffer = resized;
            count = Math.Min(newCapacity, count);
            CheckConsistency();
        }

        public void SetCapacity(int newCapacity)
        {
            SetCapacity(newCapacity, true);
        }

        public void SetCapacityNoCopy(int newCapacity)
        {
            SetCapacity(newCapacity, false);
        }

        // Doubles from at least 1; a doubling that would pass int.MaxValue stops at the size asked.
        public void Reserve(int size, bool keep)
        {
            if (size <= buffer.Length)
                return;
            int capacity = Math.Max(1, buffer.Length);
            while (capacity < size)
                capacity = capacity > int.MaxValue / 2 ? size : capacity * 2;
            SetCapacity(capacity, keep);
        }

        public void Reserve(int size)
        {
            Reserve(size, true);
        }

        public void ReserveNoCopy(int size)
        {
            Reserve(size, false);
        }

        public void Resize(int size, bool keep)
        {
            Reserve(size, keep);
            count = size;
        }

        public void Resize(int size)
        {
            Resize(size, true);
        }

        public void ResizeNoCopy(int size)
        {
            Resize(size, false);
        }

        public void TrimExcess()
        {
            if (count < buffer.Length)
                SetCapacity(count, true);
        }

        public void CopyFrom(IList<T> source)
        {
            Resize(source.Count);
            for (int i = 0; i < source.Count; ++i)
                buffer[i] = source[i];
            CheckConsistency();
        }

        void CheckConsistency()
        {
            if (buffer.Length < count)
                throw new Exception("The list holds more elements than its capacity.");
        }

        // Spare capacity beyond Count does not count as held.
        public int IndexOf(T item)
        {
            int index = Array.IndexOf(buffer, item);
            return index < count ? index : -1;
        }

        public bool Contains(T item)
        {
            return IndexOf(item) != -1;
        }

        public void CopyTo(T[] array, int arrayIndex)
        {
            if (array == null)
                throw new ArgumentNullException("array");
            if (arrayIndex < 0)
                throw new ArgumentOutOfRangeException("arrayIndex");
            if (array.Rank != 1 || array.Length - arrayIndex < count)
                throw new ArgumentException("The destination array is too short.");
            Array.Copy(buffer, 0, array, arrayIndex, count);
        }

        public IEnumerator<T> GetEnumerator()
        {
            return new Enumerator(this);
        }

        IEnumerator IEnumerable.GetEnumerator()
        {
            return GetEnumerator();
        }

        public void Add(T item)
        {
            throw new NotSupportedException();
        }

        public void Insert(int index, T item)
        {
            throw new NotSupportedException();
        }

        public bool Remove(T item)
        {
            throw new NotSupportedException();
        }

        public void RemoveAt(int index)
        {
            throw new NotSupportedException();
        }

        public void Clear()
        {
            throw new NotSupportedException();
        }

        sealed class Enumerator : IEnumerator<T>
        {
            readonly BufferList<T> list;
            int index = -1;

            public Enumerator(BufferList<T> list)
            {
                this.list = list;
            }

            public T Current
            {
                get { return list[index]; }
            }

            object IEnumerator.Current
            {
                get { return Current; }
            }

            public bool MoveNext()
            {
                return ++index < list.Count;
            }

            public void Reset()
            {
                index = -1;
            }

            public void Dispose()
            {
            }
        }
    }
}

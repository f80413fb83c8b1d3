using System;
using System.Collections;
using System.Collections.Generic;

namespace RivizAdudiv
{
    // A list over a plain array whose count is set explicitly, so the whole backing array can be
    // handed on without copying; it cannot grow or shrink element by element. The engine list
    // does the work under its own names.
    public class BufferList<T> : IList<T>
    {
        readonly EngineList<T> list;

        public BufferList(int capacity)
        {
            list = new EngineList<T>(capacity);
        }

        // The backing array itself; it may be longer than Count.
        public T[] Buffer
        {
            get { return list.Items; }
        }

        public int Count
        {
            get { return list.Count; }
        }

        public int Capacity
        {
            get { return list.Capacity; }
        }

        public bool IsReadOnly
        {
            get { return true; }
        }

        public T this[int index]
        {
            get { return list[index]; }
            set { list[index] = value; }
        }

        public void SetCapacity(int newCapacity, bool keep)
        {
            list.Resize(newCapacity, keep);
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
            list.EnsureCapacity(size, keep);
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
            list.SetCount(size, keep);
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
            list.TrimExcess();
        }

        public void CopyFrom(IList<T> source)
        {
            list.CopyFrom(source);
        }

        // Spare capacity beyond Count does not count as held.
        public int IndexOf(T item)
        {
            return list.IndexOf(item);
        }

        public bool Contains(T item)
        {
            return list.Contains(item);
        }

        // Element i goes to arrayIndex + i, with a list's argument checks.
        public void CopyTo(T[] array, int arrayIndex)
        {
            list.CopyTo(array, arrayIndex);
        }

        public IEnumerator<T> GetEnumerator()
        {
            return list.GetEnumerator();
        }

        IEnumerator IEnumerable.GetEnumerator()
        {
            return GetEnumerator();
        }

        public void Add(T item)
        {
            list.Add(item);
        }

        public void Insert(int index, T item)
        {
            list.Insert(index, item);
        }

        public bool Remove(T item)
        {
            return list.Remove(item);
        }

        public void RemoveAt(int index)
        {
            list.RemoveAt(index);
        }

        public void Clear()
        {
            list.Clear();
        }
    }
}

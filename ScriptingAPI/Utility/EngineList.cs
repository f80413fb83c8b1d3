using System;
using System.Collections;
using System.Collections.Generic;

namespace RivizAdudiv
{
    // A list over a backing array that the engine fills in place: only a capacity change
    // allocates, and the list's own mutators are closed to callers.
    public class EngineList<T> : IList<T>
    {
        internal const string kConsistencyMessage = "The list's backing array is shorter than its count.";
        internal const string kIndexMessage = "Index {0} is outside the list.";

        private T[] m_Items;
        private int m_Count;

        public EngineList()
            : this(0)
        {
        }

        public EngineList(int capacity)
        {
            m_Items = new T[capacity];
        }

        public T[] Items
        {
            get { return m_Items; }
        }

        public int Count
        {
            get { return m_Count; }
        }

        public int Capacity
        {
            get { return m_Items.Length; }
        }

        public bool IsReadOnly
        {
            get { return true; }
        }

        public void Resize(int newCapacity, bool keepContent)
        {
            if (newCapacity == m_Items.Length)
                return;
            T[] items = new T[newCapacity];
            if (keepContent)
                Array.Copy(m_Items, items, Math.Min(m_Items.Length, newCapacity));
            m_Items = items;
            m_Count = Math.Min(newCapacity, m_Count);
            CheckConsistency();
        }

        public void ResizeKeep(int newCapacity)
        {
            Resize(newCapacity, true);
        }

        public void ResizeDiscard(int newCapacity)
        {
            Resize(newCapacity, false);
        }

        // Doubles from at least one, and takes the needed count itself where doubling would pass
        // the largest array length.
        public void EnsureCapacity(int needed, bool keepContent)
        {
            if (needed <= m_Items.Length)
                return;
            long capacity = Math.Max(1, m_Items.Length);
            while (capacity < needed)
                capacity *= 2;
            Resize(capacity > int.MaxValue ? needed : (int)capacity, keepContent);
        }

        public void EnsureCapacityKeep(int needed)
        {
            EnsureCapacity(needed, true);
        }

        public void EnsureCapacityDiscard(int needed)
        {
            EnsureCapacity(needed, false);
        }

        public void SetCount(int n, bool keepContent)
        {
            if (n < 0)
                throw new ArgumentOutOfRangeException("n");
            EnsureCapacity(n, keepContent);
            m_Count = n;
        }

        public void SetCountKeep(int n)
        {
            SetCount(n, true);
        }

        public void SetCountDiscard(int n)
        {
            SetCount(n, false);
        }

        public void TrimExcess()
        {
            if (m_Count < m_Items.Length)
                Resize(m_Count, true);
        }

        public void CopyFrom(IList<T> source)
        {
            int count = source.Count;
            SetCountKeep(count);
            for (int i = 0; i < count; i++)
                m_Items[i] = source[i];
            CheckConsistency();
        }

        public void CheckConsistency()
        {
            if (m_Items.Length < m_Count)
                throw new Exception(kConsistencyMessage);
        }

        public T this[int index]
        {
            get
            {
                CheckIndex(index);
                return m_Items[index];
            }
            set
            {
                CheckIndex(index);
                m_Items[index] = value;
            }
        }

        private void CheckIndex(int index)
        {
            if (index < 0 || index >= m_Count)
                throw new IndexOutOfRangeException(FormatHelper.Format(kIndexMessage, index));
        }

        // The first match below the count is the first match of the whole array below it.
        public int IndexOf(T item)
        {
            return m_Count > 0 ? Array.IndexOf(m_Items, item, 0, m_Count) : -1;
        }

        public bool Contains(T item)
        {
            return IndexOf(item) != -1;
        }

        public void CopyTo(T[] array, int index)
        {
            if (array == null)
                throw new ArgumentNullException("array");
            if (index < 0)
                throw new ArgumentOutOfRangeException("index");
            if (array.Length - index < m_Count)
                throw new ArgumentException("The destination array is too short from the given index.");
            Array.Copy(m_Items, 0, array, index, m_Count);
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

        public IEnumerator<T> GetEnumerator()
        {
            return new EngineListIterator<T>(this);
        }

        IEnumerator IEnumerable.GetEnumerator()
        {
            return new EngineListIterator<T>(this);
        }
    }

    // Reads the list's count at every step, so it follows a list that shrinks or grows.
    public class EngineListIterator<T> : IEnumerator<T>
    {
        private readonly EngineList<T> m_Outer;
        private int m_Index;
        private int m_State;
        private T m_Current;

        public EngineListIterator(EngineList<T> outer)
        {
            m_Outer = outer;
        }

        public bool MoveNext()
        {
            if (m_State == 0)
                m_Index = 0;
            else if (m_State == 1)
                m_Index++;
            else
                return false;
            if (m_Index < m_Outer.Count)
            {
                m_Current = m_Outer[m_Index];
                m_State = 1;
                return true;
            }
            m_State = -1;
            return false;
        }

        public T Current
        {
            get { return m_Current; }
        }

        object IEnumerator.Current
        {
            get { return m_Current; }
        }

        public void Dispose()
        {
            m_State = -1;
        }

        public void Reset()
        {
            throw new NotSupportedException();
        }
    }
}

using System;
using System.Collections;
using System.Collections.Generic;
using System.Runtime.CompilerServices;

// A growable list whose array and count are public: geometry code fills and reads the array
// directly, and Clear keeps the array so lists refilled every frame stop allocating.
public class UIBufferList<T>
{
    const int FirstCapacity = 32;

    public T[] items;
    public int count;

    public UIBufferList()
    {
    }

    public Enumerator GetEnumerator()
    {
        return new Enumerator(this);
    }

    // Checked against the array's length only, as the array is read directly elsewhere.
    public T this[int index]
    {
        get { return items[index]; }
        set { items[index] = value; }
    }

    // On every frame's path: inlined into the caller (the runtime's JIT would not inline it by
    // itself, and the call cost half again as much as the store), growing out of line.
    [MethodImpl(MethodImplOptions.AggressiveInlining)]
    public void Add(T item)
    {
        T[] array = items;
        int used = count;
        if (array != null && used < array.Length)
        {
            array[used] = item;
            count = used + 1;
            return;
        }
        Grow();
        items[count++] = item;
    }

    // An index at or past the count appends.
    public void Insert(int index, T item)
    {
        if (index < 0)
            throw new ArgumentOutOfRangeException("index", index, "A list position cannot be negative");
        if (items == null || count == items.Length)
            Grow();
        if (index < count)
        {
            for (int i = count; i > index; i--)
                items[i] = items[i - 1];
            items[index] = item;
            count++;
        }
        else
        {
            Add(item);
        }
    }

    public bool Contains(T item)
    {
        return IndexOf(item) >= 0;
    }

    public bool Remove(T item)
    {
        int index = IndexOf(item);
        if (index < 0)
            return false;
        RemoveShifting(index);
        return true;
    }

    // An index at or past the count does nothing.
    public void RemoveAt(int index)
    {
        if (index < 0)
            throw new ArgumentOutOfRangeException("index", index, "A list position cannot be negative");
        if (items != null && index < count)
            RemoveShifting(index);
    }

    public void Clear()
    {
        count = 0;
    }

    public void ClearAndFree()
    {
        count = 0;
        items = null;
    }

    public void TrimExcess()
    {
        if (count > 0)
        {
            if (count < items.Length)
            {
                T[] exact = new T[count];
                Array.Copy(items, exact, count);
                items = exact;
            }
        }
        else
        {
            items = null;
        }
    }

    // The list's own array, trimmed to the count (none when empty): no copy is made.
    public T[] ToArray()
    {
        TrimExcess();
        return items;
    }

    // Stable: equal elements keep their order. Quadratic, for short lists.
    // A stable sort (equal elements keep their order), so it gives what repeated passes of
    // neighbour swaps give. Each element out of place is found by a binary search among the
    // sorted ones before it and moved there in one block copy: a sorted list costs one look per
    // element, one element joining out of place one search and one shift.
    public void Sort(Comparison<T> comparison)
    {
        for (int i = 1; i < count; i++)
        {
            T item = items[i];
            if (comparison(items[i - 1], item) <= 0)
                continue;
            // The first of items [0, i - 1) greater than item; items[i - 1] is.
            int low = 0;
            int high = i - 1;
            while (low < high)
            {
                int middle = (low + high) >> 1;
                if (comparison(items[middle], item) > 0)
                    high = middle;
                else
                    low = middle + 1;
            }
            Array.Copy(items, low, items, low + 1, i - low);
            items[low] = item;
        }
    }

    // Exact equality for values (vectors and colours field by field), the element's own for
    // references.
    int IndexOf(T item)
    {
        if (items == null)
            return -1;
        EqualityComparer<T> comparer = EqualityComparer<T>.Default;
        for (int i = 0; i < count; i++)
        {
            if (comparer.Equals(items[i], item))
                return i;
        }
        return -1;
    }

    void RemoveShifting(int index)
    {
        count--;
        items[index] = default(T);
        for (int i = index; i < count; i++)
            items[i] = items[i + 1];
        items[count] = default(T);
    }

    // Room for this many more elements, so that a fill of known size grows at most once.
    public void Reserve(int more)
    {
        int needed = count + more;
        if (items != null && items.Length >= needed)
            return;
        T[] grown = new T[Math.Max(needed, items != null ? items.Length * 2 : FirstCapacity)];
        if (items != null && count > 0)
            Array.Copy(items, grown, count);
        items = grown;
    }

    void Grow()
    {
        T[] grown = new T[items != null ? Math.Max(items.Length * 2, FirstCapacity) : FirstCapacity];
        if (items != null && count > 0)
            Array.Copy(items, grown, items.Length);
        items = grown;
    }

    // Reads the array and the count again at every step, so elements added while enumerating
    // are visited.
    public class Enumerator : IEnumerator<T>
    {
        const int NotStarted = 0;
        const int Running = 1;
        const int Finished = -1;

        readonly UIBufferList<T> list;
        int position;
        int state;
        T current;

        public Enumerator(UIBufferList<T> list)
        {
            this.list = list;
        }

        public T Current
        {
            get { return current; }
        }

        object IEnumerator.Current
        {
            get { return current; }
        }

        public bool MoveNext()
        {
            if (state == NotStarted)
            {
                if (list.items == null)
                {
                    state = Finished;
                    return false;
                }
                state = Running;
                position = 0;
            }
            if (state == Running && list.items != null && position < list.count)
            {
                current = list.items[position++];
                return true;
            }
            state = Finished;
            current = default(T);
            return false;
        }

        public void Reset()
        {
            throw new NotSupportedException("A buffer list's enumeration cannot be restarted");
        }

        public void Dispose()
        {
            state = Finished;
        }
    }
}

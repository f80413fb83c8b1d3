using System.Collections.Generic;

// A list used as a stack (its last element is the top) or a queue (its first is the head).
public static class ListExtensions
{
    public static bool IsEmpty<T>(this List<T> list)
    {
        return list.Count <= 0;
    }

    // The top, or the default when the list is empty.
    public static T PeekLast<T>(this List<T> list)
    {
        return list.Count == 0 ? default(T) : list[list.Count - 1];
    }

    public static void Enqueue<T>(this List<T> list, T item)
    {
        list.Add(item);
    }

    // The removed head, or the default when the list is empty.
    public static T PopFirst<T>(this List<T> list)
    {
        if (list.Count == 0)
            return default(T);
        T first = list[0];
        list.RemoveAt(0);
        return first;
    }

    // The removed top, or the default when the list is empty.
    public static T PopLast<T>(this List<T> list)
    {
        if (list.Count == 0)
            return default(T);
        T last = list[list.Count - 1];
        list.RemoveAt(list.Count - 1);
        return last;
    }

    public static void Push<T>(this List<T> list, T item)
    {
        list.Add(item);
    }
}

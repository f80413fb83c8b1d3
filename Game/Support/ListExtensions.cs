using System.Collections.Generic;

// A list used as a stack: its last element is the top.
public static class ListExtensions
{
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

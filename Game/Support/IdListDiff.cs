using System.Collections;

// What changed between an old and a new list of ids: Added holds the new ids that the old list
// lacks, in new order; Removed the old ids left unmatched. Duplicates are matched one for one.
public class IdListDiff
{
    public ArrayList Added = new ArrayList();
    public ArrayList Removed = new ArrayList();

    public IdListDiff(IEnumerable oldIds, IEnumerable newIds)
    {
        ArrayList unmatched = ToArrayList(oldIds);
        foreach (object id in ToArrayList(newIds))
        {
            int index = unmatched.IndexOf(id);
            if (index >= 0)
                unmatched.RemoveAt(index);
            else
                Added.Add(id);
        }
        Removed.AddRange(unmatched);
    }

    public static ArrayList ToArrayList(IEnumerable items)
    {
        ArrayList list = new ArrayList();
        if (items != null)
            foreach (object item in items)
                list.Add(item);
        return list;
    }
}

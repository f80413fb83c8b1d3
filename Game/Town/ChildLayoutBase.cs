using RivizAdudiv;

// Slots of a visual that town characters occupy: which are reserved, which are empty, and
// which one to hand out.
public class ChildLayoutBase : MonoBehaviour
{
    public Transform[] Slots = new Transform[0];
    public bool[] Reserved = new bool[0];
    public float StayTime;
    int count;

    public int Count { get { return count; } set { count = value; } }

    void Start()
    {
        Init();
    }

    public virtual void Init()
    {
        count = Slots != null ? Slots.Length : 0;
        Reserved = new bool[count];
    }

    protected bool IsFree(int index)
    {
        Transform slot = Slots[index];
        return !Reserved[index] && slot != null && slot.childCount < 1;
    }

    public virtual int FindFreeSlot()
    {
        for (int i = 0; i < count; i++)
            if (IsFree(i))
                return i;
        return -1;
    }

    public void SetReserved(int index, bool value)
    {
        if (index >= 0 && index < count)
            Reserved[index] = value;
    }

    public Transform GetSlot(int index)
    {
        return index >= 0 && index < count ? Slots[index] : null;
    }
}

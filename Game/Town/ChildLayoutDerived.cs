using RivizAdudiv;

// Slots that move along a path: one is handed out only in the frame after it passed closest to
// the target point while moving left, so characters board at one spot of the path.
public class ChildLayoutDerived : ChildLayoutBase
{
    const float Far = 99999f;

    public Transform Target;
    float[] lastDistance = new float[0];
    float[] earlierDistance = new float[0];
    float[] lastX = new float[0];
    bool[] atTarget = new bool[0];

    public int ValueA { get; set; }
    public bool ValueB { get; set; }

    public override void Init()
    {
        base.Init();
        lastDistance = new float[Count];
        earlierDistance = new float[Count];
        lastX = new float[Count];
        atTarget = new bool[Count];
        for (int i = 0; i < Count; i++)
        {
            lastDistance[i] = Far;
            earlierDistance[i] = Far;
            lastX[i] = Slots[i] != null ? Slots[i].position.x : 0f;
        }
        ValueA = 0;
    }

    void Update()
    {
        if (Target == null)
            return;
        Vector3 target = Target.position;
        for (int i = 0; i < Count && i < atTarget.Length; i++)
        {
            if (Slots[i] == null)
                continue;
            Vector3 p = Slots[i].position;
            float d = new Vector2(p.x - target.x, p.y - target.y).magnitude;
            atTarget[i] = earlierDistance[i] > lastDistance[i] && d > lastDistance[i] && p.x < lastX[i];
            earlierDistance[i] = lastDistance[i];
            lastDistance[i] = d;
            lastX[i] = p.x;
        }
    }

    public bool IsAtTarget(int index)
    {
        return index >= 0 && index < atTarget.Length && atTarget[index];
    }

    public override int FindFreeSlot()
    {
        for (int i = 0; i < Count; i++)
            if (IsFree(i) && IsAtTarget(i))
                return i;
        return -1;
    }

    public bool HasFreeSlot()
    {
        for (int i = 0; i < Count; i++)
            if (IsFree(i))
                return true;
        return false;
    }
}

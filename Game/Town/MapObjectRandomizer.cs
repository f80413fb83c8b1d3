using System.Collections.Generic;
using RivizAdudiv;

// A visual's choice of effect names: a name applies to every variant (condition 0 or none),
// to variant 0 only (1) or to the other variants (2); one of those that apply is drawn.
public class MapObjectRandomizer : MonoBehaviour
{
    public string[] Names = new string[0];
    public int[] Conditions = new int[0];

    public static bool Matches(int condition, int variant)
    {
        return (condition == 1 && variant == 0) || (condition == 2 && variant != 0);
    }

    public string PickName(int variant)
    {
        List<string> candidates = new List<string>();
        for (int i = 0; i < Names.Length; i++)
        {
            bool unconditioned = Conditions == null || i >= Conditions.Length || Conditions[i] == 0;
            if (unconditioned || Matches(Conditions[i], variant))
                candidates.Add(Names[i]);
        }
        return candidates.Count == 0 ? null : candidates[Random.Range(0, candidates.Count)];
    }
}

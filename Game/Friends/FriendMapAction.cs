using System.Collections;
using RivizAdudiv;

// The tap marker on a friend's object: its effect, and the tap bonus it grants.
// The user record (class 1) keeps the last bonus that granted second currency or the third
// counter in status_value_12 (server seconds).
public class FriendMapAction : MonoBehaviour
{
    const int TapSound = 4;
    const int QueueFlag = 1000;
    const long OneDay = 86400;

    public GameObject effectObject;
    public GameObject idleObject;

    void Start()
    {
        if (effectObject != null)
            effectObject.SetActive(false);
    }

    public void Trigger()
    {
        GrantTapBonus();
        SoundPlayer.PlaySe(TapSound);
        transform.parent = null;
        if (idleObject != null)
            idleObject.SetActive(false);
        Animation effect = null;
        if (effectObject != null)
        {
            effectObject.SetActive(true);
            effect = effectObject.GetComponent<Animation>();
            if (effect != null)
            {
                effect.enabled = true;
                effect.wrapMode = WrapMode.Once;
            }
        }
        StartCoroutine(DestroyAfterEffect(effect));
    }

    IEnumerator DestroyAfterEffect(Animation effect)
    {
        while (effect != null && effect.isPlaying)
            yield return null;
        Destroy(gameObject);
    }

    public void GrantTapBonus()
    {
        Lum.Net.MasterTableLoader master = AppRoot.Instance.MasterData;
        Lum.Net.MasterTable279 table = master != null ? master.Get<Lum.Net.MasterTable279>() : null;
        LumNetMsg73 user = UserData.Code1Data;
        if (table == null || user == null)
            return;
        long now = TimeUtil.GetServerNow();
        bool firstOfDay = now - user.status_value_12 > OneDay - 1;
        Lum.Net.tm_friend_tap_bonus_info_list row = table.PickByWeight(firstOfDay);
        if (row == null)
            return;
        if (row.condition_a > 0 || row.condition_b > 0)
            user.status_value_12 = unchecked((int)now);
        FriendTownLoader loader = FriendTownLoader.Current;
        if (loader != null && loader.TownRecord != null)
        {
            FriendTapRequest request = (FriendTapRequest)LumNetRequestTable.Create(91);
            request.target_user_id = loader.TownRecord.profile_value_1;
            request.item_id = unchecked((uint)row.id);
            request.Send(null, QueueFlag);
        }
        if (row.amount > 0)
            UserStatus.AddCountA(row.amount);
        if (row.column_3 > 0)
            UserStatus.AddExp(row.column_3);
        if (row.condition_a > 0)
            UserStatus.AddCountB(row.condition_a);
        if (row.condition_b > 0)
            UserStatus.AddCountC(row.condition_b);
        if (MapManager.Instance != null)
            MapManager.ShowAllRewards(transform.position, Positive(row.amount), Positive(row.column_3), Positive(row.condition_a), Positive(row.condition_b));
    }

    static int Positive(int amount)
    {
        return amount > 0 ? amount : 0;
    }
}

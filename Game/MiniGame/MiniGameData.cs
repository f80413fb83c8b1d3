using System;
using System.Collections.Generic;
using System.Globalization;
using Lum.Net;

// The mini game's fixed numbers.
public static class MiniGameDataStatics
{
    public static readonly int BoardColumns = 7;
    public static readonly int BoardRows = 7;
    public static readonly int ColourCount = 6;
    public static readonly uint ScoreMax = 999999;
    public static readonly uint ClearCountMax = 999;
    // Item ids of the server's catalogue: 37 << 16 and the four after it.
    public static readonly int ItemHint = 2424832;
    public static readonly int ItemColourClear = 2424833;
    public static readonly int ItemRefresh = 2424834;
    public static readonly int ItemTimePlus = 2424835;
    public static readonly int ItemContinue = 2424836;
    public static readonly int HintMax = 4;
}

// Where the mini game's values stand in the master tables' columns, named once:
// game setting (MasterTable298): column_1 time bonus per match, column_2 time limit, column_3
// the boosters each bonus adds to a rank's cap;
// stage (MasterTable304, id = stage): column_1 colours in play, column_2 time drain rate,
// column_3 clear quota, column_4 time percent, column_5 score rate;
// rank (tm_minigame_rank_info_list, id = game): column_1 rank, rank_order minimum score
// (the table sorts by it), column_3 booster cap;
// game info (MasterTable296): column_1 top rank, column_2 rewarded plays a day, column_10 and
// column_11 a same-day replay's price in counter B and in counter A, column_5 to column_8 the alternative rewards
// A to D, column_9 the alternative item;
// reward (MasterTable294): has_period the limited flag, column_4 to column_7 rewards A to D,
// column_8 the reward item;
// shop (tm_minigame_shop_list_list, id = game, sub_id = item): column_2 quantity per purchase,
// column_4 price in counter B, column_5 price in counter A, column_6 display order.
public static class MiniGameRows
{
    public static int TimeBonusPerMatch(this MasterTable298 row) { return row.column_1; }
    public static int TimeLimit(this MasterTable298 row) { return row.column_2; }
    public static int BoosterCapPerBonus(this MasterTable298 row) { return row.column_3; }

    public static int ColourCount(this MasterTable304 row) { return row.column_1; }
    public static int TimeDrainRate(this MasterTable304 row) { return row.column_2; }

    // The colours a stage plays with: its count, or all six when the count is damaged (one
    // colour or none would clear every refill and never settle).
    public static bool HasColourCountInRange(this MasterTable304 row) { return row.column_1 >= 2 && row.column_1 <= MiniGameDataStatics.ColourCount; }
    public static int ColoursInPlay(this MasterTable304 row) { return row.HasColourCountInRange() ? row.column_1 : MiniGameDataStatics.ColourCount; }

    // Seconds of play time a real second takes: a rate of 0 or less drains one, so every play ends.
    public static int TimeDrainInPlay(this MasterTable304 row) { return row.column_2 > 0 ? row.column_2 : 1; }
    public static int ClearQuota(this MasterTable304 row) { return row.column_3; }
    public static int TimePercent(this MasterTable304 row) { return row.column_4; }
    public static int ScoreRate(this MasterTable304 row) { return row.column_5; }

    public static int Rank(this tm_minigame_rank_info_list row) { return row.column_1; }
    public static int MinScore(this tm_minigame_rank_info_list row) { return row.rank_order; }
    public static int BoosterCap(this tm_minigame_rank_info_list row) { return row.column_3; }

    public static int TopRank(this MasterTable296 row) { return row.column_1; }
    public static int RewardLimit(this MasterTable296 row) { return row.column_2; }
    public static int ReplayPriceB(this MasterTable296 row) { return row.column_10; }
    public static int ReplayPriceA(this MasterTable296 row) { return row.column_11; }
    public static int[] AltRewards(this MasterTable296 row) { return new[] { row.column_5, row.column_6, row.column_7, row.column_8 }; }
    public static int AltRewardItem(this MasterTable296 row) { return row.column_9; }

    public static int[] Rewards(this MasterTable294 row) { return new[] { row.column_4, row.column_5, row.column_6, row.column_7 }; }
    public static int RewardItem(this MasterTable294 row) { return row.column_8; }

    public static int Quantity(this tm_minigame_shop_list_list row) { return row.column_2; }
    public static int PriceB(this tm_minigame_shop_list_list row) { return row.column_4; }
    public static int PriceA(this tm_minigame_shop_list_list row) { return row.column_5; }
    public static int DisplayOrder(this tm_minigame_shop_list_list row) { return row.column_6; }
}

// One visit's shared model of the mini game: every screen of it reads and writes it here.
public class MiniGameData
{
    // Text keys: the reward kinds' patterns (the amount is {0}) and the item names' prefix.
    public static readonly string[] RewardPatternKeys = { "MiniGameRewardA", "MiniGameRewardB", "MiniGameRewardC", "MiniGameRewardD" };
    public const string ItemNameKeyPrefix = "ItemName";
    public const string NoRewardTableMessage = "MiniGameData: no reward table";
    public const string NoRewardRowMessage = "MiniGameData: no current reward row for game ";
    public const string NoGameRowMessage = "MiniGameData: no game setting row for game ";
    const int StockMax = 999;
    const int BonusMax = 10;
    const int BoosterCategory = 6;
    const int NoLimit = 999;

    static MiniGameData instance;

    uint[] clearCounts;
    List<LumNetMsg59> itemStocks;
    MasterTable298 gameRow;
    MasterTable304 stageRow;
    LumNetMsg57 lastResult;
    MasterTable303 stageTable;
    tm_minigame_rank_info_list[] rankRows;
    MasterTable296 infoRow;
    bool infoRowRead;
    Action<int> scoreChanged;
    Action<float> timeLeftChanged;
    Action<int> hintsChanged;
    Action<int> colourClearStockChanged;
    Action<int> refreshStockChanged;
    Action<int> timePlusStockChanged;
    int gameId;
    uint score;
    float timeLeft;
    int stage;
    int hints;
    int colourClearUses;
    int refreshUses;
    int timePlusUses;
    int combo;
    int bonusCount;
    int bonusSpawned;
    bool presentsFetched;
    bool resultApplied;
    bool firstVisit;

    MiniGameData()
    {
        clearCounts = new uint[MiniGameDataStatics.ColourCount];
        itemStocks = new List<LumNetMsg59>();
    }

    public static MiniGameData Instance
    {
        get
        {
            if (instance == null)
                instance = new MiniGameData();
            return instance;
        }
    }

    // The town drops the model before each visit, so that the visit starts afresh.
    public static void Discard() { instance = null; }

    public static event Action<int> ScoreChanged { add { Instance.scoreChanged += value; } remove { Instance.scoreChanged -= value; } }
    public static event Action<float> TimeLeftChanged { add { Instance.timeLeftChanged += value; } remove { Instance.timeLeftChanged -= value; } }
    public static event Action<int> HintsChanged { add { Instance.hintsChanged += value; } remove { Instance.hintsChanged -= value; } }
    public static event Action<int> ColourClearStockChanged { add { Instance.colourClearStockChanged += value; } remove { Instance.colourClearStockChanged -= value; } }
    public static event Action<int> RefreshStockChanged { add { Instance.refreshStockChanged += value; } remove { Instance.refreshStockChanged -= value; } }
    public static event Action<int> TimePlusStockChanged { add { Instance.timePlusStockChanged += value; } remove { Instance.timePlusStockChanged -= value; } }

    public static int GameId { get { return Instance.gameId; } set { Instance.gameId = value; } }

    public static uint Score
    {
        get { return Instance.score; }
        set
        {
            MiniGameData d = Instance;
            if (value == d.score)
                return;
            d.score = Math.Min(value, MiniGameDataStatics.ScoreMax);
            if (d.scoreChanged != null)
                d.scoreChanged((int)d.score);
        }
    }

    public static float TimeLeft
    {
        get { return Instance.timeLeft; }
        set
        {
            MiniGameData d = Instance;
            if (value == d.timeLeft)
                return;
            // Without a game row (StartGame logged it) the limit is 0 and the time stays there.
            float limit = d.gameRow != null ? (float)d.gameRow.TimeLimit() : 0f;
            d.timeLeft = value < 0f ? 0f : (value > limit ? limit : value);
            if (d.timeLeftChanged != null)
                d.timeLeftChanged(d.timeLeft);
        }
    }

    public static int Stage { get { return Instance.stage; } set { Instance.stage = value; } }

    public static int Hints
    {
        get { return Instance.hints; }
        set
        {
            MiniGameData d = Instance;
            if (value == d.hints)
                return;
            d.hints = Clamp(value, 0, MiniGameDataStatics.HintMax);
            if (d.hintsChanged != null)
                d.hintsChanged(d.hints);
        }
    }

    public static int ColourClearStock
    {
        get { return StockOf(MiniGameDataStatics.ItemColourClear); }
        set { SetStock(MiniGameDataStatics.ItemColourClear, value, Instance.colourClearStockChanged); }
    }

    public static int RefreshStock
    {
        get { return StockOf(MiniGameDataStatics.ItemRefresh); }
        set { SetStock(MiniGameDataStatics.ItemRefresh, value, Instance.refreshStockChanged); }
    }

    public static int TimePlusStock
    {
        get { return StockOf(MiniGameDataStatics.ItemTimePlus); }
        set { SetStock(MiniGameDataStatics.ItemTimePlus, value, Instance.timePlusStockChanged); }
    }

    public static int ColourClearUses { get { return Instance.colourClearUses; } set { Instance.colourClearUses = value; } }
    public static int RefreshUses { get { return Instance.refreshUses; } set { Instance.refreshUses = value; } }
    public static int TimePlusUses { get { return Instance.timePlusUses; } set { Instance.timePlusUses = value; } }
    public static int Combo { get { return Instance.combo; } set { Instance.combo = value; } }

    public static int BonusCount
    {
        get { return Instance.bonusCount; }
        set { Instance.bonusCount = Clamp(value, 0, BonusMax); }
    }

    public static int BonusSpawned
    {
        get { return Instance.bonusSpawned; }
        set { Instance.bonusSpawned = Clamp(value, 0, BonusMax); }
    }

    public static LumNetMsg57 LastResult { get { return Instance.lastResult; } set { Instance.lastResult = value; } }
    public static bool PresentsFetched { get { return Instance.presentsFetched; } set { Instance.presentsFetched = value; } }
    public static bool ResultApplied { get { return Instance.resultApplied; } set { Instance.resultApplied = value; } }
    public static bool FirstVisit { get { return Instance.firstVisit; } set { Instance.firstVisit = value; } }

    public static MasterTable298 GameRow { get { return Instance.gameRow; } }
    public static MasterTable304 StageRow { get { return Instance.stageRow; } }
    public static MasterTable303 StageTable { get { return Instance.stageTable; } }

    public static MasterTable296 InfoRow
    {
        get
        {
            MiniGameData d = Instance;
            if (!d.infoRowRead)
            {
                MasterTable295 table = Master<MasterTable295>();
                d.infoRow = table != null ? table.FindById(d.gameId) : null;
                d.infoRowRead = table != null;
            }
            return d.infoRow;
        }
    }

    public static tm_minigame_rank_info_list[] RankRows
    {
        get
        {
            MiniGameData d = Instance;
            if (d.rankRows == null)
            {
                MasterTable305 table = Master<MasterTable305>();
                d.rankRows = table != null ? table.GetSortedById(d.gameId).ToArray() : new tm_minigame_rank_info_list[0];
            }
            return d.rankRows;
        }
    }

    public static void StartGame()
    {
        MiniGameData d = Instance;
        MasterTable297 games = Master<MasterTable297>();
        d.gameRow = games != null ? games.FindById(d.gameId) : null;
        d.stageTable = Master<MasterTable303>();
        Score = 0;
        Stage = 1;
        Hints = MiniGameDataStatics.HintMax;
        if (d.gameRow != null)
            TimeLeft = d.gameRow.TimeLimit();
        else
        {
            LogUtil.LogError(NoGameRowMessage + d.gameId);
            d.timeLeft = 0f;
        }
        ResetClearCounts();
        BonusCount = 0;
        BonusSpawned = 0;
    }

    public static void ApplyStage()
    {
        MiniGameData d = Instance;
        d.stageRow = d.stageTable != null ? d.stageTable.FindById(d.stage) : null;
        if (d.stage > 1 && d.gameRow != null && d.stageRow != null)
            TimeLeft = (float)(d.gameRow.TimeLimit() * d.stageRow.TimePercent() / 100);
        Hints = Hints + 1;
        ResetClearCounts();
        BonusSpawned = BonusCount;
    }

    // Item stocks.

    public static void SetItemStocks(LumNetMsg58 record)
    {
        MiniGameData d = Instance;
        d.itemStocks = new List<LumNetMsg59>();
        if (record == null || record.entries == null)
            return;
        foreach (LumNetMsg59 stock in record.entries)
        {
            if (stock != null && (int)stock.game_value_0 == d.gameId)
                d.itemStocks.Add(stock);
        }
    }

    public static LumNetMsg59 FindItemStock(int itemId)
    {
        return Instance.itemStocks.Find(s => (int)s.game_value_1 == itemId);
    }

    public static void PutItemStock(LumNetMsg59 stock)
    {
        MiniGameData d = Instance;
        if (stock == null || (int)stock.game_value_0 != d.gameId)
            return;
        int at = d.itemStocks.FindIndex(s => s.game_value_0 == stock.game_value_0 && s.game_value_1 == stock.game_value_1);
        if (at >= 0)
            d.itemStocks[at] = stock;
        else
            d.itemStocks.Add(stock);
    }

    static int StockOf(int itemId)
    {
        LumNetMsg59 stock = FindItemStock(itemId);
        return stock != null ? stock.game_value_2 : 0;
    }

    static void SetStock(int itemId, int value, Action<int> changed)
    {
        LumNetMsg59 stock = FindItemStock(itemId);
        if (stock == null)
        {
            stock = new LumNetMsg59 { game_value_0 = (uint)Instance.gameId, game_value_1 = (uint)itemId, game_value_2 = 0 };
            PutItemStock(stock);
        }
        if (value == stock.game_value_2)
            return;
        stock.game_value_2 = Clamp(value, 0, StockMax);
        if (changed != null)
            changed(stock.game_value_2);
    }

    // Clear counts.

    public static void AddClearCount(int colour, int n)
    {
        uint[] counts = Instance.clearCounts;
        if (colour < 0 || colour >= counts.Length)
            return;
        uint sum = unchecked(counts[colour] + (uint)n);
        counts[colour] = sum > MiniGameDataStatics.ClearCountMax ? MiniGameDataStatics.ClearCountMax : sum;
    }

    public static void ResetClearCounts()
    {
        Array.Clear(Instance.clearCounts, 0, Instance.clearCounts.Length);
    }

    public static uint GetClearCount(int colour)
    {
        uint[] counts = Instance.clearCounts;
        return colour >= 0 && colour < counts.Length ? counts[colour] : 0u;
    }

    public static bool CanAdvanceStage()
    {
        MiniGameData d = Instance;
        if (d.stageRow == null || d.stageTable == null || d.stageTable.FindById(d.stage + 1) == null)
            return false;
        int quota = d.stageRow.ClearQuota();
        for (int c = 0; c < d.stageRow.ColoursInPlay(); c++)
        {
            if (quota >= 0 && (long)GetClearCount(c) < (long)quota)
                return false;
        }
        return true;
    }

    // Ranks and rewards.

    public static tm_minigame_rank_info_list RankFor(uint score)
    {
        tm_minigame_rank_info_list[] rows = RankRows;
        if (rows.Length == 0)
            return null;
        for (int i = rows.Length - 1; i >= 0; i--)
        {
            if ((long)rows[i].MinScore() <= (long)score)
                return rows[i];
        }
        return rows[0];
    }

    public static tm_minigame_rank_info_list CurrentRank()
    {
        return RankFor(Score);
    }

    public static string RewardText(MasterTable296 info)
    {
        if (info == null)
            return "";
        MasterTable293 rewards = Master<MasterTable293>();
        if (rewards == null)
        {
            LogUtil.LogError(NoRewardTableMessage);
            return "";
        }
        MasterTable294 row = rewards.FindCurrent(GameId, (uint)TimeUtil.GetServerNow());
        if (row == null)
        {
            LogUtil.LogError(NoRewardRowMessage + GameId);
            return "";
        }
        string text = AmountText(row.Rewards());
        if (text != null)
            return text;
        int item = row.RewardItem();
        if (item <= 0)
            return "";
        if (!IsAtOwnLimit(item))
            return ItemName(item);
        text = AmountText(info.AltRewards());
        if (text != null)
            return text;
        return info.AltRewardItem() > 0 ? ItemName(info.AltRewardItem()) : "";
    }

    // The first positive amount in its kind's pattern; none when all four are empty.
    static string AmountText(int[] amounts)
    {
        for (int kind = 0; kind < amounts.Length; kind++)
        {
            if (amounts[kind] > 0)
                return string.Format(CultureInfo.InvariantCulture, TextTable.Instance.Get(RewardPatternKeys[kind]), amounts[kind]);
        }
        return null;
    }

    public static string ItemName(int itemId)
    {
        return TextTable.Instance.Get(ItemNameKeyPrefix + itemId.ToString(CultureInfo.InvariantCulture));
    }

    public static bool IsAtOwnLimit(int itemId)
    {
        if (itemId <= 0)
            return false;
        MapObjectInfo.Item kind = MapObjectInfo.FindItem(itemId);
        if (kind == null || kind.MaxOwned == NoLimit)
            return false;
        int owned = MapObjectPutList.CountOwned(itemId);
        LumNetMsg76 presents = LumNetDataStore.Instance.GetObject(ServerClassCode.Presents) as LumNetMsg76;
        if (presents != null)
            owned += presents.SumOfType((uint)itemId);
        return owned >= kind.MaxOwned;
    }

    // A placed object's category is its kind's.
    public static int ActiveBoosterCount()
    {
        long now = TimeUtil.GetServerNow();
        int count = 0;
        foreach (MapObjectPutList.Item placed in MapObjectPutList.Items)
        {
            MapObjectInfo.Item kind = MapObjectInfo.FindItem(placed.Id);
            if (kind != null && kind.Category == BoosterCategory && placed.EndTime > now)
                count++;
        }
        return count;
    }

    static int Clamp(int value, int min, int max)
    {
        return value < min ? min : (value > max ? max : value);
    }

    static T Master<T>() where T : class
    {
        MasterTableLoader master = AppRoot.Instance.MasterData;
        return master != null ? master.Get<T>() : null;
    }
}

using Lum.Net;
using RivizAdudiv;

namespace DurozQuests
{
    // The grid's town run with the quest table served: the hub's quest button opens the quest
    // scene over the login's quest list, whose rows are a line once the list is up.
    public class QuestsBoot : DurozTownGrid.TownGridBoot
    {
        bool listed;

        protected override string Prefix { get { return "Quests: "; } }

        protected override System.Type[] MoreTables { get { return new System.Type[] { typeof(MasterTable321) }; } }

        protected override void OnTownBuilt()
        {
            MenuManager.UpdateMenuStateIfPresent();
        }

        protected override void LateUpdate()
        {
            base.LateUpdate();
            if (listed || Application.loadedLevelName != GameNames.Scenes.Quest)
                return;
            QuestRow[] rows = (QuestRow[])FindObjectsOfType(typeof(QuestRow));
            if (rows == null || rows.Length == 0)
                return;
            listed = true;
            Say("quest scene with " + Number(rows.Length) + " rows");
        }
    }
}

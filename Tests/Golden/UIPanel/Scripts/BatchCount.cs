using System;
using RivizAdudiv;

namespace DurozUIPanel
{
    // Writes, at its third late update, how many panels there are and how many batches they
    // draw with.
    public class BatchCount : MonoBehaviour
    {
        int updates;

        void LateUpdate()
        {
            updates++;
            if (updates != 3)
                return;
            UIBatchPanel[] panels = (UIBatchPanel[])FindObjectsOfType(typeof(UIBatchPanel));
            int batches = 0;
            for (int i = 0; i < panels.Length; i++)
                batches += panels[i].GetBatchList().count;
            Console.WriteLine("UIPanel: " + panels.Length + " panels, " + batches + " batches");
        }
    }
}

using System;
using System.Collections;
using System.Collections.Generic;
using RivizAdudiv;

// The mail flow: the composer routine started on the component, then the callback and the end.
public partial class LUMMailClient
{
    const int RoutineWaiting = 1;

    // Nothing runs until the routine is started.
    public IEnumerator ComposeMail(MailMode mode)
    {
        return new ComposeMailIterator(this, mode);
    }

    public IEnumerator ShowMailDialog()
    {
        return new ShowMailDialogIterator(this);
    }

    public bool IsMailNotSent()
    {
        return notCompleted;
    }

    public sealed class ComposeMailIterator : StepRoutine
    {
        public object current;
        public LUMMailClient client;
        public MailMode mode;
        public ComposeMailIterator(LUMMailClient client, MailMode mode)
        {
            this.client = client;
            this.mode = mode;
        }

        public override object Current
        {
            get { return current; }
        }

        public override bool MoveNext()
        {
            int from = state;
            state = StepRoutine.Ended;
            if (from == StepRoutine.NotStarted)
            {
                client.State = 1;
                // Only the compose mode has a composer: any other ends the flow at once, so the
                // object still goes and input comes back.
                if (mode != MailMode.Compose)
                {
                    End();
                    return false;
                }
                current = client.StartCoroutine(client.ShowMailDialog());
                state = RoutineWaiting;
                return true;
            }
            if (from != RoutineWaiting)
                return false;
            current = null;
            End();
            return false;
        }

        void End()
        {
            if (client.OnFinished != null)
                client.OnFinished(client);
            client.State = 3;
        }
    }

    // Opens the composer and polls it once per frame until it closes.
    public sealed class ShowMailDialogIterator : StepRoutine
    {
        public LUMMailClient client;
        public bool finished;
        public bool completed;
        public ShowMailDialogIterator(LUMMailClient client)
        {
            this.client = client;
        }

        public override bool MoveNext()
        {
            int from = state;
            state = StepRoutine.Ended;
            if (from == StepRoutine.NotStarted)
            {
                client.notCompleted = false;
                LogUtil.Log("LUMMailClient: opening the mail composer");
                // The recipient is left for the player to fill in.
                MailClient.PopUpMailDialog("", client.Message, client.Subject, client.ImagePath);
            }
            else if (from != RoutineWaiting)
                return false;
            finished = MailClient.IsMailDialogFinished();
            if (!finished)
            {
                state = RoutineWaiting;
                return true;
            }
            completed = MailClient.IsMailDialogCompleted();
            if (!completed)
                client.notCompleted = true;
            LogUtil.Log("LUMMailClient: the mail composer closed");
            return false;
        }
    }
}

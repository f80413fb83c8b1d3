using System;
using System.Collections;
using System.Collections.Generic;
using RivizAdudiv;

// The mail flow: the composer routine started on the component, then the callback and the end.
public partial class LUMMailClient
{
    const int RoutineNotStarted = 0;
    const int RoutineWaiting = 1;
    const int RoutineEnded = -1;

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

    public sealed class ComposeMailIterator : IEnumerator<object>
    {
        public object current;
        public LUMMailClient client;
        public MailMode mode;
        public int state;

        public ComposeMailIterator(LUMMailClient client, MailMode mode)
        {
            this.client = client;
            this.mode = mode;
            state = RoutineNotStarted;
        }

        public object Current
        {
            get { return current; }
        }

        public bool MoveNext()
        {
            int from = state;
            state = RoutineEnded;
            if (from == RoutineNotStarted)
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

        public void Dispose()
        {
            state = RoutineEnded;
        }

        public void Reset()
        {
            throw new NotSupportedException();
        }
    }

    // Opens the composer and polls it once per frame until it closes.
    public sealed class ShowMailDialogIterator : IEnumerator<object>
    {
        public LUMMailClient client;
        public bool finished;
        public bool completed;
        public int state;

        public ShowMailDialogIterator(LUMMailClient client)
        {
            this.client = client;
            state = RoutineNotStarted;
        }

        public object Current
        {
            get { return null; }
        }

        public bool MoveNext()
        {
            int from = state;
            state = RoutineEnded;
            if (from == RoutineNotStarted)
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

        public void Dispose()
        {
            state = RoutineEnded;
        }

        public void Reset()
        {
            throw new NotSupportedException();
        }
    }
}

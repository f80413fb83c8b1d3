using System;
using System.Collections.Generic;
using System.Reflection;
using RivizAdudiv;

namespace DurozTests
{
    // The multiplayer scripting classes called from behaviour code; each probe answers one line
    // per check for the host test to compare.
    public static class NetworkApiCalls
    {
        static NetworkViewID ViewID(int a, int b, int c)
        {
            object boxed = new NetworkViewID();
            Type type = typeof(NetworkViewID);
            type.GetField("a", BindingFlags.NonPublic | BindingFlags.Instance).SetValue(boxed, a);
            type.GetField("b", BindingFlags.NonPublic | BindingFlags.Instance).SetValue(boxed, b);
            type.GetField("c", BindingFlags.NonPublic | BindingFlags.Instance).SetValue(boxed, c);
            return (NetworkViewID)boxed;
        }

        static string Raises(Action action)
        {
            try
            {
                action();
                return "none";
            }
            catch (Exception e)
            {
                return e.GetType().Name + (e.Message == "CHECK_PTR" ? " CHECK_PTR" : "");
            }
        }

        public static string Identities()
        {
            var lines = new List<string>();
            lines.Add("player " + new NetworkPlayer(5));
            lines.Add("minus one differs from default " + (new NetworkPlayer(-1) != new NetworkPlayer()));
            lines.Add("boxed player equal " + new NetworkPlayer(3).Equals(new NetworkPlayer(3)) + " other type " + new NetworkPlayer(3).Equals(3));
            lines.Add("from address " + new NetworkPlayer("1.2.3.4", 5));
            NetworkViewID none = NetworkViewID.unassigned;
            lines.Add("unassigned " + (none == ViewID(0, 0, 0)) + " self " + (none == NetworkViewID.unassigned) + " hash " + none.GetHashCode());
            lines.Add("swapped hash alike " + (ViewID(1, 2, 4).GetHashCode() == ViewID(4, 1, 2).GetHashCode()) + " xor " + ViewID(1, 2, 4).GetHashCode());
            lines.Add("other type " + none.Equals(0) + " boxed " + none.Equals((object)NetworkViewID.unassigned));
            lines.Add("text " + ViewID(3, 7, 1));
            return string.Join("\n", lines.ToArray());
        }

        public static string HostsAndStreams()
        {
            var lines = new List<string>();
            var host = new HostData();
            host.useNat = true;
            FieldInfo nat = typeof(HostData).GetField("m_Nat", BindingFlags.NonPublic | BindingFlags.Instance);
            lines.Add("useNat stored " + nat.GetValue(host));
            nat.SetValue(host, 7);
            lines.Add("seven reads " + host.useNat);
            lines.Add("null host " + Raises(() => Network.Connect((HostData)null)));
            var noAddresses = new HostData();
            lines.Add("no addresses " + Network.Connect(noAddresses));
            lines.Add("empty list " + MasterServer.PollHostList().Length);
            var stream = new BitStream();
            lines.Add("detached " + Raises(() => { bool b = stream.isReading; }));
            return string.Join("\n", lines.ToArray());
        }

        public static string Pings()
        {
            var lines = new List<string>();
            var ping = new Ping("127.0.0.1");
            lines.Add("ip " + ping.ip + " time " + ping.time);
            ping.DestroyPing();
            lines.Add("destroyed done " + ping.isDone + " time " + ping.time + " ip '" + ping.ip + "'");
            ping.DestroyPing();
            return string.Join("\n", lines.ToArray());
        }

        public static string Errors(GameObject withoutView)
        {
            var lines = new List<string>();
            Network.CloseConnection(new NetworkPlayer(9), true);
            Network.Destroy(withoutView);
            Network.Destroy((GameObject)null);
            lines.Add("info view " + (new NetworkMessageInfo().networkView == null));
            return string.Join("\n", lines.ToArray());
        }

        // The scripting side of a server: its state, a view it finds again, a buffered call removed.
        public static string Session(NetworkView view)
        {
            var lines = new List<string>();
            lines.Add("server " + Network.isServer + " client " + Network.isClient + " type " + Network.peerType + " player " + Network.player);
            NetworkViewID id = Network.AllocateViewID();
            view.viewID = id;
            lines.Add("mine " + id.isMine + " owner " + id.owner + " found " + (NetworkView.Find(id) == view));
            view.group = 3;
            lines.Add("group " + view.group + " sync " + view.stateSynchronization);
            Network.sendRate = 20.0f;
            lines.Add("send rate " + Network.sendRate + " connections " + Network.connections.Length);
            Network.natFacilitatorIP = "127.0.0.5";
            Network.natFacilitatorPort = 4321;
            lines.Add("facilitator " + Network.natFacilitatorIP + ":" + Network.natFacilitatorPort);
            return string.Join("\n", lines.ToArray());
        }

        // One step of removing buffered calls: by player and group, by group, by player.
        public static void RemoveBuffered(int step)
        {
            if (step == 0)
                Network.RemoveRPCs(new NetworkPlayer(0), 33);
            else if (step == 1)
                Network.RemoveRPCsInGroup(2);
            else
                Network.RemoveRPCs(new NetworkPlayer(1));
        }

        // A host of the master server's list, by GUID through the facilitator or by address.
        public static string ConnectHost(string guid, bool nat, int facilitatorPort)
        {
            Network.natFacilitatorIP = "127.0.0.1";
            Network.natFacilitatorPort = facilitatorPort;
            var host = new HostData();
            host.guid = guid;
            host.useNat = nat;
            host.ip = new string[] { "127.0.0.1" };
            host.port = 9;
            return Network.Connect(host).ToString() + " nat " + Network.useNat;
        }

        public static string ConnectGuidText(string text) { return Network.Connect(text).ToString(); }

        public static string DestroyedView(NetworkView view) { return Raises(() => { int g = view.group; }); }

        public static void UseMasterServer(int port)
        {
            MasterServer.ipAddress = "127.0.0.1";
            MasterServer.port = port;
            MasterServer.RegisterHost("town", "My game", "hi");
        }

        public static void AskHosts() { MasterServer.RequestHostList("town"); }

        public static string Hosts()
        {
            var lines = new List<string>();
            foreach (HostData host in MasterServer.PollHostList())
                lines.Add(host.useNat + " " + host.gameType + " " + host.gameName + " " + host.connectedPlayers + " " + host.playerLimit + " " +
                          host.ip.Length + " " + host.port + " " + host.passwordProtected + " " + host.comment + " " + host.guid);
            return string.Join("\n", lines.ToArray());
        }
    }
}

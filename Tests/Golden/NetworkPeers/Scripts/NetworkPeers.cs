using System;
using System.Globalization;
using RivizAdudiv;

namespace DurozNetworkPeers
{
    // One side of a two-player session on 127.0.0.1, its role and port from the environment: the
    // server moves the cube to (2, 0, 0) once a player joined and then calls "Arrived" on the
    // others; the client prints where the cube is as the server's state moves it, and the call.
    public class NetworkPeers : MonoBehaviour
    {
        static readonly Vector3 Target = new Vector3(2.0f, 0.0f, 0.0f);
        const float TimeLimit = 30.0f;

        bool server;
        bool moving;
        bool arrived;
        bool quitting;
        Vector3 printed;
        bool hasPrinted;
        bool called;
        Vector3 calledAt;
        float calledTime;

        void Awake()
        {
            // The view shares the cube's Transform.
            networkView.observed = transform;
            Application.targetFrameRate = 60;
        }

        void Start()
        {
            server = Environment.GetEnvironmentVariable("DUROZ_PEER_ROLE") == "server";
            int port = int.Parse(Environment.GetEnvironmentVariable("DUROZ_PEER_PORT") ?? "0", CultureInfo.InvariantCulture);
            NetworkConnectionError result = server ? Network.InitializeServer(1, port, false) : Network.Connect("127.0.0.1", port);
            if (result != NetworkConnectionError.NoError)
                Say("start failed " + result);
        }

        static void Say(string text)
        {
            Console.WriteLine("NetworkPeers: " + text);
        }

        static string Digits(Vector3 v)
        {
            return v.x.ToString("R", CultureInfo.InvariantCulture) + " " + v.y.ToString("R", CultureInfo.InvariantCulture) + " " +
                   v.z.ToString("R", CultureInfo.InvariantCulture);
        }

        void Quit()
        {
            quitting = true;
            Application.Quit();
        }

        void OnServerInitialized() { Say("server ready"); }

        void OnPlayerConnected(NetworkPlayer player)
        {
            Say("OnPlayerConnected " + player);
            moving = true;
        }

        void OnPlayerDisconnected(NetworkPlayer player)
        {
            Say("OnPlayerDisconnected " + player);
            Quit();
        }

        [RPC]
        void Arrived(Vector3 position, string text, NetworkMessageInfo info)
        {
            Say("rpc Arrived " + Digits(position) + " " + text + " " + info.sender);
            called = true;
            calledAt = position;
            calledTime = Time.realtimeSinceStartup;
        }

        void Update()
        {
            if (quitting)
                return;
            if (Time.realtimeSinceStartup > TimeLimit)
            {
                Say("timeout");
                Quit();
                return;
            }
            if (server)
                UpdateServer();
            else
                UpdateClient();
        }

        void UpdateServer()
        {
            if (!moving || arrived)
                return;
            transform.position = Vector3.MoveTowards(transform.position, Target, Time.deltaTime);
            Say("server position " + Digits(transform.position));
            if (transform.position == Target)
            {
                arrived = true;
                networkView.RPC("Arrived", RPCMode.Others, transform.position, "done");
            }
        }

        void UpdateClient()
        {
            Vector3 position = transform.position;
            if (!hasPrinted || position != printed)
            {
                if (hasPrinted || position != Vector3.zero)
                    Say("client position " + Digits(position));
                printed = position;
                hasPrinted = true;
            }
            if (called && ((position - calledAt).magnitude <= 1e-5f || Time.realtimeSinceStartup - calledTime > 5.0f))
            {
                Network.Disconnect();
                Quit();
            }
        }
    }
}

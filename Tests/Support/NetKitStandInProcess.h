// Test helper: the kit stand-in program (Tests/Servers/NetKit) as a child process in one role.
// It announces its port on 127.0.0.1, writes a line for each thing it received or did, and ends
// when its standard input closes (also when the test process dies) or after its time limit.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

class NetKitStandInProcess
{
public:
    // role and its options, as the program takes them.
    explicit NetKitStandInProcess(const std::vector<std::string>& arguments);
    ~NetKitStandInProcess();

    bool IsRunning() const { return m_Port != 0; }
    uint16_t GetPort() const { return uint16_t(m_Port); }
    // Reads what the program wrote so far; true once a line starts with prefix.
    bool Said(const std::string& prefix);
    // Every line so far that starts with prefix.
    std::vector<std::string> Lines(const std::string& prefix);
    // Closes its standard input and waits (killing it after 10 s): its exit status, else -1.
    int Stop();

private:
    NetKitStandInProcess(const NetKitStandInProcess&) = delete;
    NetKitStandInProcess& operator=(const NetKitStandInProcess&) = delete;
    void ReadAvailable();

    pid_t m_Pid = 0;
    int m_StdinFd = -1;
    int m_OutputFd = -1;
    int m_Port = 0;
    std::string m_Pending;
    std::vector<std::string> m_Lines;
};

/*
 * Fetches the loopback server's request log, hands out just the entries past the mark left by the
 * previous call, and joins command numbers into text, so 3 and 7 become "3,7".
 */
#include "Tests/Support/GameQueueTestFixture.h"
#include <nlohmann/json.hpp>

std::vector<nlohmann::json> GameQueueTest::ReceivedRequests()
{
    const nlohmann::json requests = nlohmann::json::parse(m_Game.Control("log").body)["requests"];
    std::vector<nlohmann::json> fresh;
    for (size_t i = m_RequestsSeen; i < requests.size(); ++i)
        fresh.push_back(requests[i]);
    m_RequestsSeen = requests.size();
    return fresh;
}

std::string GameQueueTest::Commands(const std::vector<nlohmann::json>& requests)
{
    std::string commands;
    for (const nlohmann::json& request : requests)
        commands += (commands.empty() ? "" : ",") + std::to_string(request["command"].get<int>());
    return commands;
}

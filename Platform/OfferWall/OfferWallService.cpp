#include "Platform/OfferWall/OfferWallService.h"
#include <mutex>

namespace
{
    std::mutex s_Mutex;
    std::vector<std::string> s_Calls;
    OfferWallService::Answer s_Pending = OfferWallService::kAnswerNone;
    bool s_AnswerSuccess = false;

    void Record(const std::string& call)
    {
        s_Calls.push_back(call);
    }
}

namespace OfferWallService
{
    void RequestConnect(const std::string& applicationId, const std::string& secretKey)
    {
        std::lock_guard<std::mutex> lock(s_Mutex);
        Record("RequestConnect(" + applicationId + "," + secretKey + ")");
        s_Pending = s_AnswerSuccess ? kAnswerSuccess : kAnswerFailure;
    }

    void SetFlag(const std::string& key, const std::string& value)
    {
        std::lock_guard<std::mutex> lock(s_Mutex);
        Record("SetFlagKeyValue(" + key + "," + value + ")");
    }

    void SetUserId(const std::string& userId)
    {
        std::lock_guard<std::mutex> lock(s_Mutex);
        Record("SetUserID(" + userId + ")");
    }

    void ShowOffers()
    {
        std::lock_guard<std::mutex> lock(s_Mutex);
        Record("ShowOffers()");
    }

    Answer TakeAnswer()
    {
        std::lock_guard<std::mutex> lock(s_Mutex);
        Answer answer = s_Pending;
        s_Pending = kAnswerNone;
        return answer;
    }

    void SetAnswerSuccessForTesting(bool success)
    {
        std::lock_guard<std::mutex> lock(s_Mutex);
        s_AnswerSuccess = success;
    }

    std::vector<std::string> CallsForTesting()
    {
        std::lock_guard<std::mutex> lock(s_Mutex);
        return s_Calls;
    }

    void ResetForTesting()
    {
        std::lock_guard<std::mutex> lock(s_Mutex);
        s_Calls.clear();
        s_Pending = kAnswerNone;
        s_AnswerSuccess = false;
    }
}

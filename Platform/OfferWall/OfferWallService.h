// The offer-wall service of this platform: a device without the service, as an offline device
// sees it. A connect request is answered later (the glue takes the answer on its next frame):
// failure, unless a test asked for success. Every call is recorded for tests.
#pragma once

#include <string>
#include <vector>

namespace OfferWallService
{
    enum Answer
    {
        kAnswerNone = -1,
        kAnswerFailure = 0,
        kAnswerSuccess = 1
    };

    void RequestConnect(const std::string& applicationId, const std::string& secretKey);
    void SetFlag(const std::string& key, const std::string& value);
    void SetUserId(const std::string& userId);
    void ShowOffers();
    // The answer of the latest connect request not yet taken; kAnswerNone when none waits.
    Answer TakeAnswer();

    // Test control: what a connect request answers from now on, the calls made so far (one text
    // each, "name(argument,...)"), and a fresh start.
    void SetAnswerSuccessForTesting(bool success);
    std::vector<std::string> CallsForTesting();
    void ResetForTesting();
}

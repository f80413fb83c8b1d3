// Test helper: the loopback server's Twitter OAuth stub (Tests/Servers/twitter_stub.py): its
// set-up with the test's secrets, its count of checked signatures, plain requests to it, and a
// token kept in a keychain item as a sign-in keeps it.
#pragma once

#include <string>
#include "Tests/Support/LoopbackHttpServer.h"

class TwitterStub
{
public:
    explicit TwitterStub(const LoopbackHttpServer& server)
        : m_Server(server) {}

    // The stub's consumer and one access token it knows from the start.
    bool SetUp(const std::string& consumerKey, const std::string& consumerSecret, const std::string& token,
               const std::string& tokenSecret) const;
    // The body of the answer; "<failed>" when none came.
    std::string Send(const char* method, const std::string& path, const std::string& body = "") const;
    // The verifier the stub gives on the authorisation page (a URL on the server).
    std::string VerifierFor(const std::string& authorizationURL) const;
    // Signatures checked since the set-up: good ones, refused ones (-1: no answer), and all the
    // counts with the reasons of refusal as text.
    int Verified() const;
    int Rejected() const;
    std::string Describe() const;

    static bool StoreToken(const char* keychainName, const char* consumerKey, const char* consumerSecret, const char* token,
                           const char* tokenSecret);

private:
    const LoopbackHttpServer& m_Server;
};

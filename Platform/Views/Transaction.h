// Core Animation's transactions: nothing animates here, the depth and commits are counted.
#pragma once

class Transaction
{
public:
    static void Begin();
    static void Commit();
    static int GetDepth();
    static int GetCommitCountForTesting();
    static void ResetForTesting();
};

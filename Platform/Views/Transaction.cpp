/*
 * Keeps one nesting depth and one running commit count, shared by all callers.
 */
#include "Platform/Views/Transaction.h"

namespace
{
    int gTransactionDepth = 0;
    int gTransactionCommits = 0;
}

void Transaction::Begin()
{
    ++gTransactionDepth;
}

void Transaction::Commit()
{
    // An unmatched commit leaves the depth at 0 but still counts.
    if (gTransactionDepth > 0)
        --gTransactionDepth;
    ++gTransactionCommits;
}

int Transaction::GetDepth()
{
    return gTransactionDepth;
}

int Transaction::GetCommitCountForTesting()
{
    return gTransactionCommits;
}

void Transaction::ResetForTesting()
{
    gTransactionDepth = 0;
    gTransactionCommits = 0;
}

/*
 * Matches players to roles by a breadth-first search over role subsets held as bitmasks. assign
 * checks the inputs, resets the tables with Init and copies the needed rows and columns of the
 * caller's table into cost. It then runs DP, and Reconstruct follows pre back from the full set.
 * Because the queue pops subsets in order of size, every predecessor of a subset is relaxed before
 * that subset is expanded.
 */
#include "roleassignment.h"

#include <algorithm>
#include <cmath>
#include <queue>

namespace
{

const int kPlayers = 11;
const int kRoles = 12;

// A distance the search can order: non-finite or absurd distances (positions the world model
// could not estimate) become one large value, so that every subset is still reached.
double Enterable(float distance)
{
    const double value = static_cast<double>(distance);
    return std::isfinite(value) && value < RoleAssignment::kCostLimit ? value
                                                                      : RoleAssignment::kCostLimit;
}

} // namespace

RoleAssignment::RoleAssignment(int size)
{
    Init(size);
}

void RoleAssignment::Init(int size)
{
    n = size;
    for (int i = 0; i < 13; ++i)
    {
        bk[i] = 1 << i;
        ans[i] = 0;
        for (int j = 0; j < 13; ++j)
        {
            cost[i][j] = 0.0;
        }
    }
    // Subsets 1 through 2^(size+1) start unreached so that the strict < in DP can lower them. The
    // empty set keeps 0, the largest distance when nothing is matched, which is the base of the
    // search.
    const int last = size >= 0 && size <= kMaxSize ? 1 << (size + 1) : 0;
    for (int s = 0; s < 4050; ++s)
    {
        dp[s] = s >= 1 && s <= last ? kUnreached : 0.0;
        pre[s] = 0;
        lev[s] = 0;
        inque[s] = false;
    }
}

bool RoleAssignment::assign(const int* Agent, const RobotRole* Role, int size,
                            const float (&CostTable)[11][12], std::map<int, RobotRole>& rm)
{
    if (size < 0 || size > kMaxSize)
    {
        return false;
    }
    for (int k = 0; k < size; ++k)
    {
        // Every entry is checked before Init, so a rejected call leaves the tables of the previous
        // solve untouched.
        if (Agent[k] < 1 || Agent[k] > kPlayers || Role[k] < 0 || Role[k] >= kRoles)
        {
            return false;
        }
    }
    Init(size);
    for (int k = 1; k <= n; ++k)
    {
        for (int j = 1; j <= n; ++j)
        {
            cost[k][j] = Enterable(CostTable[Agent[k - 1] - 1][Role[j - 1]]);
        }
    }
    DP();
    if (!Reconstruct())
    {
        return false;
    }
    for (int k = 1; k <= n; ++k)
    {
        rm[Agent[k - 1]] = Role[ans[k] - 1];
    }
    return true;
}

void RoleAssignment::DP()
{
    std::queue<int> open;
    open.push(0);
    inque[0] = true;
    while (!open.empty())
    {
        const int s = open.front();
        open.pop();
        for (int j = 1; j <= n; ++j)
        {
            if ((s & bk[j - 1]) != 0)
            {
                continue;
            }
            const int t = s + bk[j - 1];
            lev[t] = lev[s] + 1;
            // The next player row is lev[s] + 1. With n = 2, row 1 = (3, 1) and row 2 = (2, 5),
            // the search gives dp{col1} = 3 and dp{col2} = 1. The full set first gets max(3, 5) =
            // 5 from {col1}, then max(1, 2) = 2 from {col2}, so it ends with dp = 2 and pre =
            // {col2}. On ties the strict < keeps the first predecessor found.
            const double candidate = std::max(dp[s], cost[lev[s] + 1][j]);
            if (candidate < dp[t])
            {
                dp[t] = candidate;
                pre[t] = s;
            }
            if (!inque[t])
            {
                inque[t] = true;
                open.push(t);
            }
        }
    }
}

bool RoleAssignment::Reconstruct()
{
    int s = bk[n] - 1;
    for (int k = n; k >= 1; --k)
    {
        const int p = pre[s];
        // The bit of s missing from pre[s] is the role column added at level k. In the example, s
        // = 3 and p = 2 give column 1 to player 2, then s = 2 and p = 0 give column 2 to player 1.
        const int removed = s & ~p;
        // One role column per step, and p must be a subset of s.
        if ((p & ~s) != 0 || removed == 0 || (removed & (removed - 1)) != 0)
        {
            return false;
        }
        int column = 1;
        while (bk[column - 1] != removed)
        {
            ++column;
        }
        ans[k] = column;
        s = p;
    }
    return true;
}

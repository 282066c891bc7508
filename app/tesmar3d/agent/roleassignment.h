#pragma once
// RoleAssignment: one solve of the team's role assignment. n players, in a given order, are
// matched with n role positions so that the largest single player-to-role distance is as small as
// possible (a bottleneck assignment, not the least sum). A breadth-first search over the subsets
// of roles already taken; the k-th player of the list takes the role added at level k.
//
// The object is about 70 KB: keep it off small stacks and reuse it, Init resets it per solve.
#include <tesmar3d/agent/common.h>

#include <map>

class RoleAssignment
{
public:
    // The largest number of players and roles of one solve.
    static const int kMaxSize = 10;
    // The value of a subset not reached yet; every entered cost stays below it.
    static constexpr double kUnreached = 100000.0;
    // Costs that are not finite or not below this enter as this value.
    static constexpr double kCostLimit = 99999.0;

    explicit RoleAssignment(int size = 0);

    // The state of a new solve for size players: dp of the empty set 0, every other subset
    // unreached, no predecessors, no answers.
    void Init(int size);

    // Matches the players Agent[0..size) with the roles Role[0..size) by the distances
    // CostTable[player - 1][role] and writes rm[player] = role. A size outside 0..10, a player
    // outside 1..11 or a role outside 0..11 writes nothing and gives false, as does a search
    // that cannot be reconstructed; rm then keeps its entries for these players.
    bool assign(const int* Agent, const RobotRole* Role, int size, const float (&CostTable)[11][12],
                std::map<int, RobotRole>& rm);

    // The search alone, on a filled cost table: fills dp, pre and lev.
    void DP();

    double cost[13][13]; // row k: the k-th player, column j: the j-th role, both from 1
    int bk[13];          // bk[i] = 2^i
    int pre[4050];       // the subset each subset was reached from
    int ans[13];         // the role column chosen for player row k, from 1
    double dp[4050];     // the best largest distance of each subset
    bool inque[4050];    // the subset was queued
    int lev[4050];       // players served in a subset
    int n;               // players, equal to roles

private:
    // Fills ans from the full set back to the empty set; false when a step does not remove
    // exactly one role.
    bool Reconstruct();
};

/*
 * Test doubles for the monitor server tests: the system answers with its configurable header or
 * update text followed by the predicate names and counts each request, while an item adds one
 * predicate named after itself unless silent.
 */
#include "testmonitor.h"

// Each name is prefixed with a space, so an empty list leaves the text as just "H" or "U".
std::string TestMonitorSystem::Names(const rizivu::PredicateList& items)
{
    std::string names;
    for (const rizivu::Predicate& predicate : items)
    {
        names += " " + predicate.name;
    }
    return names;
}

std::string TestMonitorSystem::GetMonitorHeaderInfo(const rizivu::PredicateList& items)
{
    ++headerCalls;
    return header + Names(items);
}

std::string TestMonitorSystem::GetMonitorInfo(const rizivu::PredicateList& items)
{
    ++updateCalls;
    return update + Names(items);
}

void TestMonitorItem::GetInitialPredicates(rizivu::PredicateList& pList)
{
    if (!silent)
    {
        // GetName is the node's name, so the item installed as "last" adds "last-initial".
        pList.AddPredicate().name = GetName() + "-initial";
    }
}

void TestMonitorItem::GetPredicates(rizivu::PredicateList& pList)
{
    if (!silent)
    {
        pList.AddPredicate().name = GetName() + "-now";
    }
}

void Class_TestMonitorSystem::DefineClass()
{
    // Deriving from rizivu/MonitorSystem is what makes registerMonitorSystem accept this class and
    // registerMonitorItem refuse it.
    DefineBaseClass("rizivu/MonitorSystem");
}
void Class_TestMonitorItem::DefineClass()
{
    DefineBaseClass("rizivu/MonitorItem");
}

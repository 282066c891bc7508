/*
 * Checks a network address value built from a port plus a numeric host or a host name. It keeps
 * the raw socket address in network order, numbers in host order, and the host text in the
 * spelling it was given until a numeric setter replaces it. Setters that fail return false and
 * change nothing. Copies share one address. Addresses compare by host and port only and print as
 * (port:host).
 */
#include <net/addr.h>
#include <net/exceptions.h>

#include <gtest/gtest.h>

#include <netdb.h>

#include <cerrno>
#include <cstring>
#include <sstream>
#include <string>

namespace
{

using dado::net::Addr;
using dado::net::HostNotFound;

// Resolves in the local resolver without a network query (a blank is never a valid name).
const char* const kUnresolvable = "no such host";

TEST(AddrTest, HostNameThatDoesNotResolveThrowsWithTheResolverCode)
{
    try
    {
        // The name is resolved in the constructor, so constructing the address itself throws.
        Addr addr(3100, kUnresolvable);
        FAIL() << "resolved " << addr;
    }
    catch (const HostNotFound& e)
    {
        EXPECT_EQ(e.err(), HOST_NOT_FOUND);
        // The resolver's code is read through the errno table, as the server link prints it.
        EXPECT_STREQ(e.what(), "Operation not permitted");
    }
}

TEST(AddrTest, NumericAddressIsStoredInNetworkOrderWithZeroPadding)
{
    // The port and host values have distinct bytes, so the checks tell network order (raw fields)
    // apart from host order (getters).
    const Addr addr(0x1234, 0x0A000102u);
    const Addr::AddrType& raw = addr.getAddr();
    EXPECT_EQ(raw.sin_family, AF_INET);
    EXPECT_EQ(raw.sin_port, htons(0x1234));
    EXPECT_EQ(raw.sin_addr.s_addr, htonl(0x0A000102u));
    // The padding must be all zero bytes.
    const char zero[sizeof(raw.sin_zero)] = {};
    EXPECT_EQ(std::memcmp(raw.sin_zero, zero, sizeof(zero)), 0);
    EXPECT_EQ(addr.getPort(), 0x1234);
    EXPECT_EQ(addr.getHost(), 0x0A000102u);
}

TEST(AddrTest, HostTextIsTheGivenNameOrTheDottedForm)
{
    struct Case
    {
        Addr addr;
        Addr::HostType host;
        std::string text;
    };
    // BROADCAST is the all-ones host.
    const Case cases[] = {
        {Addr(1, 0x0A000001u), 0x0A000001u, "10.0.0.1"},
        {Addr(1, Addr::BROADCAST), 0xFFFFFFFFu, "255.255.255.255"},
        // A name keeps its own spelling even when the resolver reads it as a number.
        {Addr(1, "127.000.000.001"), 0x7F000001u, "127.000.000.001"},
        {Addr(1, "2130706433"), 0x7F000001u, "2130706433"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.addr.getHost(), c.host) << c.text;
        EXPECT_EQ(c.addr.getHostStr(), c.text);
    }
}

TEST(AddrTest, NumericSettersClearTheCachedNames)
{
    Addr addr(1, "2130706433");
    // Each numeric set drops the name given at construction, so the text becomes the dotted form
    // of the new value.
    ASSERT_TRUE(addr.setHost(0x0A000001u));
    EXPECT_EQ(addr.getHostStr(), "10.0.0.1");
    ASSERT_TRUE(addr.setHost(0x0A000002u));
    EXPECT_EQ(addr.getHostStr(), "10.0.0.2");

    // Setting the host by name resolves it and keeps the given spelling as the text.
    ASSERT_TRUE(addr.setHost(std::string("127.000.000.001")));
    EXPECT_EQ(addr.getHost(), 0x7F000001u);
    EXPECT_EQ(addr.getHostStr(), "127.000.000.001");
}

TEST(AddrTest, FailedSettersLeaveTheAddressUnchanged)
{
    struct Case
    {
        const char* what;
        bool (*set)(Addr&);
        // An expected errno of 0 means the test accepts whatever errno resolver failures leave.
        int err; // expected errno, 0 when any
    };
    const Case cases[] = {
        {"empty host", [](Addr& a) { return a.setHost(std::string()); }, EPERM},
        {"empty service", [](Addr& a) { return a.setPort(std::string(), "tcp"); }, EPERM},
        {"unresolvable host", [](Addr& a) { return a.setHost(std::string(kUnresolvable)); }, 0},
        {"unknown service", [](Addr& a) { return a.setPort("no-such-service", ""); }, 0},
    };
    for (const Case& c : cases)
    {
        Addr addr(4321, 0x0A000001u);
        // errno is cleared so that a value left by an earlier call cannot pass the check.
        errno = 0;
        EXPECT_FALSE(c.set(addr)) << c.what;
        if (c.err != 0)
        {
            EXPECT_EQ(errno, c.err) << c.what;
        }
        EXPECT_EQ(addr.getPort(), 4321) << c.what;
        EXPECT_EQ(addr.getHost(), 0x0A000001u) << c.what;
        EXPECT_EQ(addr.getHostStr(), "10.0.0.1") << c.what;
    }
}

TEST(AddrTest, CopiesShareOneAddress)
{
    Addr a(1, 0x0A000001u);
    // Changes made through b show through a, so the copies refer to one shared address rather than
    // each holding its own.
    Addr b = a;
    b.setPort(2);
    b.setHost(0x0A000002u);
    EXPECT_EQ(a.getPort(), 2);
    EXPECT_EQ(a.getHostStr(), "10.0.0.2");
}

TEST(AddrTest, ServiceNames)
{
    Addr unknown(0, Addr::ANY);
    // Port 0 has no service name, which gives empty text.
    EXPECT_EQ(unknown.getPortStr("tcp"), "");

    if (getservbyname("http", "tcp") == nullptr)
    {
        GTEST_SKIP() << "this system has no services database";
    }
    Addr byName(1, Addr::ANY);
    ASSERT_TRUE(byName.setPort("http", "tcp"));
    EXPECT_EQ(byName.getPort(), 80);
    EXPECT_EQ(byName.getPortStr("tcp"), "http");

    Addr byNumber(80, Addr::ANY);
    // An empty protocol still finds http for port 80.
    EXPECT_EQ(byNumber.getPortStr(""), "http");
    byNumber.setPort(0);
    EXPECT_EQ(byNumber.getPortStr("tcp"), "");
}

TEST(AddrTest, ComparisonIgnoresTheFamilyAndOrdersByHostThenPort)
{
    Addr::AddrType raw = Addr(7, 0x0A000001u).getAddr();
    // Changing only the family keeps the two addresses equal, so equality compares host and port.
    raw.sin_family = AF_UNSPEC;
    EXPECT_EQ(Addr(raw), Addr(7, 0x0A000001u));
    EXPECT_NE(Addr(7, 0x0A000001u), Addr(8, 0x0A000001u));
    EXPECT_NE(Addr(7, 0x0A000001u), Addr(7, 0x0A000002u));

    struct Case
    {
        Addr a, b;
        bool less;
    };
    const Case cases[] = {
        {Addr(9, 0x0A000001u), Addr(1, 0x0A000002u), true}, // host decides over port
        {Addr(1, 0x0A000002u), Addr(9, 0x0A000001u), false},
        {Addr(1, 0x0A000001u), Addr(2, 0x0A000001u), true},  // equal hosts: port
        {Addr(2, 0x0A000001u), Addr(2, 0x0A000001u), false}, // irreflexive
        {Addr(1, 0x7FFFFFFFu), Addr(1, 0x80000000u), true},  // unsigned host order
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.a < c.b, c.less) << c.a << " < " << c.b;
    }
}

TEST(AddrTest, StreamsPortBeforeHost)
{
    std::ostringstream out;
    out << Addr(3100, 0x7F000001u);
    // The port comes first, then the dotted host, inside parentheses.
    EXPECT_EQ(out.str(), "(3100:127.0.0.1)");
}

} // namespace

// The message frame: prefixing outgoing texts, and cutting complete messages out of a peer's
// bytes while a partial frame waits, whatever length a header declares.
#include "testpeer.h"

#include <net/addr.h>
#include <rizivu/simulationserver/netbuffer.h>
#include <rizivu/simulationserver/netmessage.h>

#include <gtest/gtest.h>

#include <boost/shared_ptr.hpp>

#include <string>
#include <vector>

namespace
{

using namespace std::string_literals;

// PrepareToSend rewrites the text in place as a four-byte big-endian length followed by the text,
// with no NUL added. In the third case 0x10203 = 66051 bytes gives the header 00 01 02 03, so
// every header byte is checked in its own position.
TEST(NetMessageTest, PrepareToSendPrefixesTheBigEndianLength)
{
    rizivu::NetMessage framing;
    struct Case
    {
        std::string text;
        std::string framed;
    };
    // The s suffix keeps the embedded NULs, because a plain char pointer would end the string at
    // the first one.
    const std::vector<Case> cases = {
        {"abc", "\x00\x00\x00\x03" "abc"s},
        {"", "\x00\x00\x00\x00"s},
        {std::string(0x10203, 'x'), "\x00\x01\x02\x03"s + std::string(0x10203, 'x')},
    };
    for (const Case& c : cases)
    {
        std::string msg = c.text;
        framing.PrepareToSend(msg);
        EXPECT_EQ(msg, c.framed) << c.text.size() << " bytes";
    }
}

// Each Extract call takes one complete frame from the front of the buffer and returns its payload
// with a NUL appended. Once no complete frame is left it returns false, and the unfinished tail
// stays in the buffer.
TEST(NetMessageTest, ExtractTakesCompleteFramesAndLeavesTheRest)
{
    struct Case
    {
        std::string name;
        std::string bytes;
        std::vector<std::string> messages; // with their NUL
        std::string left;
    };
    // For "largest length", 0xFFFFFFFF + 4 wraps to 3 in 32-bit arithmetic, which would make the
    // eight held bytes look like a whole frame.
    const std::vector<Case> cases = {
        {"partial", "\x00\x00\x00\x05" "ab"s, {}, "\x00\x00\x00\x05" "ab"s},
        {"complete", "\x00\x00\x00\x05" "abcde"s, {"abcde\0"s}, ""},
        {"two and a partial", Frame("(a)") + Frame("bc") + "\x00\x00\x00\x02" "x"s,
         {"(a)\0"s, "bc\0"s}, "\x00\x00\x00\x02" "x"s},
        {"length 0", Frame(""), {"\0"s}, ""},
        {"short header", "\x00\x00\x00"s, {}, "\x00\x00\x00"s},
        {"empty", "", {}, ""},
        // The declared length plus the header must not wrap around.
        {"largest length", "\xFF\xFF\xFF\xFF" "abcd"s, {}, "\xFF\xFF\xFF\xFF" "abcd"s},
        {"NUL in the payload", Frame("a\0b"s), {"a\0b\0"s}, ""},
    };
    // Every case shares one framing object, so each result has to depend only on that case's
    // buffer.
    rizivu::NetMessage framing;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Exactly sized, so that a read past the end is caught by the sanitizer.
        boost::shared_ptr<rizivu::NetBuffer> buffer(
            new rizivu::NetBuffer(dado::net::Addr(1, dado::net::Addr::ANY), c.bytes));
        buffer->GetData().shrink_to_fit();
        std::vector<std::string> messages;
        std::string msg;
        // The loop stops at the first false, so a partial frame after complete ones never ends up
        // in messages.
        while (framing.Extract(buffer, msg))
        {
            messages.push_back(msg);
        }
        EXPECT_EQ(messages, c.messages);
        EXPECT_EQ(buffer->GetData(), c.left);
    }
}

TEST(NetMessageTest, PartialFrameCompletesWithLaterBytes)
{
    rizivu::NetMessage framing;
    boost::shared_ptr<rizivu::NetBuffer> buffer(new rizivu::NetBuffer(
        dado::net::Addr(1, dado::net::Addr::ANY), "\x00\x00\x00\x05" "ab"s));
    // A failed Extract must leave msg as it was.
    std::string msg = "unchanged";
    EXPECT_FALSE(framing.Extract(buffer, msg));
    EXPECT_EQ(msg, "unchanged");

    // AddFragment appends to the held partial frame, which completes the declared five bytes.
    buffer->AddFragment("cde");
    ASSERT_TRUE(framing.Extract(buffer, msg));
    EXPECT_EQ(msg, "abcde\0"s);
    EXPECT_TRUE(buffer->IsEmpty());

    // An empty buffer pointer yields false.
    EXPECT_FALSE(framing.Extract(boost::shared_ptr<rizivu::NetBuffer>(), msg));
}

} // namespace

/*
 * Tests LogServerStreamBuf, the stream buffer behind the log, which holds text in a put area and
 * forwards it to each target whose mask shares a bit with the current priority. Text goes out when
 * a new priority is selected, on flush, when the put area fills, and before a target is removed.
 * Targets added by pointer, other than the standard streams, are deleted when the buffer dies
 * unless they were removed first; removed ones go back to the caller. Adopted streams stay owned
 * by the buffer even after removal.
 */
#include "recordingstream.h"

#include <dazozoziz/logserverstreambuf.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

namespace
{

using dazozoziz::LogServerStreamBuf;

// Priority bits; a target's mask is a combination of them.
const unsigned int eDebug = 1, eNormal = 2, eWarning = 4, eError = 8;

// A stream over a log buffer with an error target (mask 8) and a normal one (mask 6), as the
// core sets the log up.
struct LogFixture : testing::Test
{
    // buffer is declared before log, so log is destroyed first and never outlives its buffer.
    LogFixture() : buffer(new LogServerStreamBuf(1024)), log(buffer.get())
    {
        errorTarget = RecordingStream::Make(errors);
        normalTarget = RecordingStream::Make(normal);
        buffer->AddStream(errorTarget, eError);
        buffer->AddStream(normalTarget, eNormal | eWarning);
    }
    std::unique_ptr<LogServerStreamBuf> buffer;
    std::ostream log;
    // Raw pointers kept so a test that removes these targets can delete them.
    RecordingStream* errorTarget;
    RecordingStream* normalTarget;
    boost::shared_ptr<Record> errors, normal;
};

TEST_F(LogFixture, TextGoesOutWhenTheNextMessageSelectsItsPriority)
{
    buffer->SetCurrentPriority(eError);
    log << "first\n";
    EXPECT_TRUE(errors->pieces.empty()) << "a line end alone does not forward";
    // Selecting a new priority forwards the pending text to the old priority's targets.
    buffer->SetCurrentPriority(eNormal);
    EXPECT_EQ(errors->pieces, std::vector<std::string>{"first\n"});
    log << "second";
    EXPECT_TRUE(normal->pieces.empty());
    log.flush();
    EXPECT_EQ(normal->pieces, std::vector<std::string>{"second"});
    EXPECT_EQ(errors->pieces.size(), 1u);
    EXPECT_FALSE(normal->flushed) << "targets are written, not flushed";
}

TEST_F(LogFixture, RoutesByMask)
{
    boost::shared_ptr<Record> none, all;
    buffer->AddStream(RecordingStream::Make(none), 0);
    buffer->AddStream(RecordingStream::Make(all), 0xFFFFFFFF);
    log << "start "; // before any priority: every non-zero mask
    // 3 is debug plus normal: it reaches the normal target (3 & 6 = 2) but not the error one (3 &
    // 8 = 0).
    const unsigned int levels[] = {eDebug, eNormal, eWarning, eError, 3};
    for (unsigned int level : levels)
    {
        buffer->SetCurrentPriority(level);
        log << level << ' ';
    }
    log.flush();
    EXPECT_EQ(errors->Text(), "start 8 ");
    EXPECT_EQ(normal->Text(), "start 2 4 3 ");
    EXPECT_EQ(all->Text(), "start 1 2 4 8 3 ");
    EXPECT_EQ(none->Text(), "");
}

TEST_F(LogFixture, ForwardsExactBytes)
{
    buffer->SetCurrentPriority(eError);
    // The NUL byte and the line end arrive together as one four-byte piece once endl flushes.
    log.write("a\0b", 3);
    log << std::endl;
    EXPECT_EQ(errors->pieces, std::vector<std::string>{std::string("a\0b\n", 4)});
}

TEST_F(LogFixture, PendingTextGoesOutBeforeARegistrationChanges)
{
    buffer->SetCurrentPriority(eNormal);
    log << "a";
    std::ostringstream stranger;
    // Changing the mask of an unregistered stream fails, yet the pending "a" is forwarded first.
    EXPECT_FALSE(buffer->SetPriorityMask(&stranger, 1));
    EXPECT_EQ(normal->Text(), "a");

    log << "b";
    boost::shared_ptr<Record> extra;
    RecordingStream* target = RecordingStream::Make(extra);
    buffer->AddStream(target, eNormal);
    // Removal forwards "b" to all matching targets, the removed one included.
    ASSERT_TRUE(buffer->RemoveStream(target));
    EXPECT_EQ(extra->Text(), "b") << "removal forwards first";
    EXPECT_FALSE(extra->deleted) << "a removed target goes back to its caller";
    delete target;
    // Once removed, the pointer is no longer known to the buffer.
    EXPECT_FALSE(buffer->RemoveStream(target));

    log << "c";
    // A mask query forwards nothing, so "c" stays pending.
    EXPECT_EQ(buffer->GetPriorityMask(&std::cout), 0u);
    EXPECT_EQ(normal->Text(), "ab");
}

TEST_F(LogFixture, ReAddingWidensTheMask)
{
    boost::shared_ptr<Record> record;
    RecordingStream* target = RecordingStream::Make(record);
    buffer->AddStream(target, eNormal);
    buffer->AddStream(target, eError);
    // 2 | 8 = 10, kept in a single entry.
    EXPECT_EQ(buffer->GetPriorityMask(target), 10u);
    buffer->SetCurrentPriority(eError);
    log << "x" << std::flush;
    EXPECT_EQ(record->pieces, std::vector<std::string>{"x"}) << "one entry, written once";
    // SetPriorityMask replaces the mask rather than widening it.
    ASSERT_TRUE(buffer->SetPriorityMask(target, eDebug));
    EXPECT_EQ(buffer->GetPriorityMask(target), 1u);
}

TEST_F(LogFixture, RemoveAllKeepsPendingTextForTheNextTarget)
{
    buffer->SetCurrentPriority(eWarning);
    log << "pending";
    // Pending text is kept through the removal.
    buffer->RemoveAllStreams();
    boost::shared_ptr<Record> next;
    buffer->AddStream(RecordingStream::Make(next), eWarning);
    log.flush();
    EXPECT_EQ(next->Text(), "pending");
    EXPECT_EQ(normal->Text(), "");
    EXPECT_FALSE(normal->deleted) << "removed targets go back to their caller";
    // The buffer does not delete removed targets, so the test does.
    delete errorTarget;
    delete normalTarget;
}

TEST(LogServerStreamBufTest, LongTextGoesOutInPutAreaPieces)
{
    LogServerStreamBuf buffer(1024);
    std::ostream log(&buffer);
    boost::shared_ptr<Record> record;
    buffer.AddStream(RecordingStream::Make(record), eNormal);
    buffer.SetCurrentPriority(eNormal);
    log << std::string(2500, 'x');
    // Each full put area goes out as it fills; the 452-byte rest waits for the flush.
    EXPECT_EQ(record->Lengths(), (std::vector<std::size_t>{1024, 1024}));
    log.flush();
    EXPECT_EQ(record->Lengths(), (std::vector<std::size_t>{1024, 1024, 452}));
}

TEST(LogServerStreamBufTest, WithoutPutAreaEachCharacterGoesAtOnce)
{
    LogServerStreamBuf buffer(0);
    std::ostream log(&buffer);
    boost::shared_ptr<Record> record;
    buffer.AddStream(RecordingStream::Make(record), eError);
    // With a zero-size put area each character is forwarded alone; with no priority selected it
    // still reaches the error target.
    log << "ab";
    EXPECT_EQ(record->pieces, (std::vector<std::string>{"a", "b"}));
    log.flush();
    EXPECT_EQ(record->pieces.size(), 2u);
}

// Owned targets are deleted after the pending text reached them; the standard streams are never
// deleted.
TEST(LogServerStreamBufTest, DestructionForwardsThenDeletesOwnedTargets)
{
    boost::shared_ptr<Record> first, second;
    {
        LogServerStreamBuf buffer(64);
        std::ostream log(&buffer);
        // The standard streams get mask 0, so they receive nothing and only their survival is
        // checked.
        buffer.AddStream(&std::cout, 0);
        buffer.AddStream(RecordingStream::Make(first), eError);
        buffer.AddStream(&std::cerr, 0);
        buffer.AddStream(RecordingStream::Make(second), eError);
        buffer.SetCurrentPriority(eError);
        log << "last words";
    }
    EXPECT_EQ(first->Text(), "last words");
    EXPECT_EQ(second->Text(), "last words");
    EXPECT_TRUE(first->deleted);
    EXPECT_TRUE(second->deleted);
    EXPECT_TRUE(std::cout.good());
    EXPECT_TRUE(std::cerr.good());
}

TEST(LogServerStreamBufTest, AdoptedStreamsLiveUntilTheBufferDies)
{
    boost::shared_ptr<Record> record;
    {
        LogServerStreamBuf buffer(64);
        std::ostream log(&buffer);
        std::unique_ptr<std::ostream> target(RecordingStream::Make(record));
        std::ostream* raw = target.get();
        buffer.AdoptStream(std::move(target), eNormal);
        buffer.SetCurrentPriority(eNormal);
        log << "kept";
        // Removal stops delivery, so "dropped" never arrives, but the buffer keeps the stream and
        // deletes it when it dies.
        ASSERT_TRUE(buffer.RemoveStream(raw));
        EXPECT_FALSE(record->deleted);
        log << "dropped";
    }
    EXPECT_EQ(record->Text(), "kept");
    EXPECT_TRUE(record->deleted);
}

} // namespace

/*
 * Implements the log stream buffer. Text written to the owning ostream collects in mPutArea. sync
 * forwards the filled span to each registered target whose mask shares a bit with
 * mCurrentPriority, then rewinds the area. RemoveStream, SetPriorityMask, SetCurrentPriority,
 * overflow and the destructor call sync first, so pending text meets the priority and masks in
 * force when it was written. At destruction, IsOwned exempts the standard streams and adopted
 * streams from deletion, and mAdopted releases the adopted ones.
 */
#include <dazozoziz/logserverstreambuf.h>

#include <algorithm>
#include <iostream>

namespace dazozoziz
{

LogServerStreamBuf::LogServerStreamBuf(unsigned int size)
    : mSize(size), mCurrentPriority(0xFFFFFFFF), mPutArea(size)
{
    ResetPutArea();
}

LogServerStreamBuf::~LogServerStreamBuf()
{
    sync();
    // Raw targets are deleted in reverse registration order. An adopted stream is skipped here,
    // because mAdopted frees it below.
    for (TMaskStreams::reverse_iterator i = mStreams.rbegin(); i != mStreams.rend(); ++i)
    {
        if (IsOwned(i->second))
        {
            delete i->second;
        }
    }
    // Adopted streams go last made first as well, which a plain clear() does not promise.
    while (!mAdopted.empty())
    {
        mAdopted.pop_back();
    }
}

void LogServerStreamBuf::AddStream(std::ostream* stream, unsigned int mask)
{
    // A stream already registered keeps its place and has the new bits ORed in: mask 2, then mask
    // 8, leaves one entry with mask 10.
    TMaskStreams::iterator entry = Find(stream);
    if (entry != mStreams.end())
    {
        entry->first |= mask;
        return;
    }
    mStreams.push_back(TMaskStream(mask, stream));
}

void LogServerStreamBuf::AdoptStream(std::unique_ptr<std::ostream> stream, unsigned int mask)
{
    AddStream(stream.get(), mask);
    // mAdopted holds the stream from here until destruction, even if RemoveStream later drops its
    // registration.
    mAdopted.push_back(std::move(stream));
}

bool LogServerStreamBuf::RemoveStream(const std::ostream* stream)
{
    // Syncing first lets text written while the stream was a target still reach it.
    sync();
    TMaskStreams::iterator entry = Find(stream);
    if (entry == mStreams.end())
    {
        return false;
    }
    mStreams.erase(entry);
    return true;
}

void LogServerStreamBuf::RemoveAllStreams() { mStreams.clear(); }

bool LogServerStreamBuf::SetPriorityMask(const std::ostream* stream, unsigned int mask)
{
    // Pending text is forwarded under the old mask before the new one applies.
    sync();
    TMaskStreams::iterator entry = Find(stream);
    if (entry == mStreams.end())
    {
        return false;
    }
    entry->first = mask;
    return true;
}

unsigned int LogServerStreamBuf::GetPriorityMask(const std::ostream* stream) const
{
    TMaskStreams::const_iterator entry = Find(stream);
    return entry == mStreams.end() ? 0 : entry->first;
}

// Text pending under the old priority goes out first, even when the level does not change.
void LogServerStreamBuf::SetCurrentPriority(unsigned int priority)
{
    sync();
    mCurrentPriority = priority;
}

int LogServerStreamBuf::sync()
{
    // pptr() - pbase() is the count collected since the last reset. Forward ignores a count of
    // zero, so sync on an empty area only rewinds.
    Forward(pbase(), pptr() - pbase());
    ResetPutArea();
    return 0;
}

LogServerStreamBuf::int_type LogServerStreamBuf::overflow(int_type c)
{
    // Reached when the put area is full or has size 0. The full area is forwarded first; then c
    // goes straight to the targets or into the emptied area. Returning 0 rather than eof reports
    // success.
    sync();
    if (traits_type::eq_int_type(c, traits_type::eof()))
    {
        return 0;
    }
    const char character = traits_type::to_char_type(c);
    if (mSize == 0)
    {
        Forward(&character, 1);
    }
    else
    {
        // After ResetPutArea, an area of nonzero size has room, so sputc stores the character
        // without calling overflow again.
        sputc(character);
    }
    return 0;
}

LogServerStreamBuf::TMaskStreams::iterator LogServerStreamBuf::Find(const std::ostream* stream)
{
    return std::find_if(mStreams.begin(), mStreams.end(),
                        [stream](const TMaskStream& entry) { return entry.second == stream; });
}

LogServerStreamBuf::TMaskStreams::const_iterator
LogServerStreamBuf::Find(const std::ostream* stream) const
{
    return std::find_if(mStreams.begin(), mStreams.end(),
                        [stream](const TMaskStream& entry) { return entry.second == stream; });
}

// Targets are written, not flushed: their own buffering applies.
void LogServerStreamBuf::Forward(const char* text, std::streamsize length) const
{
    if (length <= 0)
    {
        return;
    }
    for (const TMaskStream& entry : mStreams)
    {
        // A priority of 4 reaches targets with masks 4, 6 or 0xFFFFFFFF, but not 2 or 8.
        if ((entry.first & mCurrentPriority) != 0)
        {
            entry.second->write(text, length);
        }
    }
}

void LogServerStreamBuf::ResetPutArea()
{
    char* area = mPutArea.data();
    // With size 0, start and end coincide, so every character written goes through overflow.
    setp(area, area + mPutArea.size());
}

bool LogServerStreamBuf::IsOwned(const std::ostream* stream) const
{
    // Standard streams are never deleted; any other stream is owned unless mAdopted holds it.
    if (stream == &std::cout || stream == &std::cerr)
    {
        return false;
    }
    return std::none_of(mAdopted.begin(), mAdopted.end(),
                        [stream](const std::unique_ptr<std::ostream>& adopted)
                        { return adopted.get() == stream; });
}

} // namespace dazozoziz

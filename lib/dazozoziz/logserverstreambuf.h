#pragma once
// dazozoziz::LogServerStreamBuf: the buffer behind the log server. It collects text in its put
// area and forwards each collected piece, unchanged, to every target stream whose priority mask
// shares a bit with the priority the text was written under. Pending text is forwarded on every
// flush, before the priority or a target's registration changes, when the put area is full and
// on destruction.
//
// Ownership: the buffer owns every registered target except std::cout and std::cerr and deletes
// them, last registered first, when it is destroyed. Removing a registration hands the target
// back to its caller. Streams handed over with AdoptStream stay the buffer's until it is
// destroyed, registered or not, so the text written to them is never lost.
#include <memory>
#include <ostream>
#include <streambuf>
#include <utility>
#include <vector>

namespace dazozoziz
{

class LogServerStreamBuf : public std::streambuf
{
public:
    typedef std::pair<unsigned int, std::ostream*> TMaskStream;
    typedef std::vector<TMaskStream> TMaskStreams;

    // size: capacity of the put area in bytes; with 0 every character is forwarded at once.
    explicit LogServerStreamBuf(unsigned int size);
    ~LogServerStreamBuf() override;
    LogServerStreamBuf(const LogServerStreamBuf&) = delete;
    LogServerStreamBuf& operator=(const LogServerStreamBuf&) = delete;

    // Registers a target, or widens the mask of one already registered.
    void AddStream(std::ostream* stream, unsigned int mask);
    // AddStream, and the buffer keeps the stream until it is itself destroyed.
    void AdoptStream(std::unique_ptr<std::ostream> stream, unsigned int mask);
    bool RemoveStream(const std::ostream* stream);
    // Pending text stays in the put area for whatever targets are registered next.
    void RemoveAllStreams();
    bool SetPriorityMask(const std::ostream* stream, unsigned int mask);
    // 0 for a stream that is not registered.
    unsigned int GetPriorityMask(const std::ostream* stream) const;
    void SetCurrentPriority(unsigned int priority);

protected:
    int sync() override;
    int_type overflow(int_type c) override;

private:
    TMaskStreams::iterator Find(const std::ostream* stream);
    TMaskStreams::const_iterator Find(const std::ostream* stream) const;
    void Forward(const char* text, std::streamsize length) const;
    void ResetPutArea();
    bool IsOwned(const std::ostream* stream) const;

    unsigned int mSize;
    unsigned int mCurrentPriority;
    TMaskStreams mStreams; // in registration order
    std::vector<char> mPutArea;
    std::vector<std::unique_ptr<std::ostream>> mAdopted;
};

} // namespace dazozoziz

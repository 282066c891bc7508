#pragma once
// dazozoziz::LogServer: the one log of the system, the node at "/sys/server/log". It is also an
// output stream: a component selects a priority and streams text into it,
//
//   GetLog()->Error() << "(Component) ERROR: ..." << std::endl;
//
// and the stream buffer (LogServerStreamBuf) forwards the text to every target stream whose
// priority mask matches. The core registers std::cerr for eError and std::cout for eNormal and
// eWarning; eDebug reaches no target unless a script adds one.
#include <dazozoziz/class.h>
#include <dazozoziz/logserverstreambuf.h>
#include <dazozoziz/node.h>

#include <ostream>

namespace dazozoziz
{

class LogServer : public Node, public std::ostream
{
public:
    // Bits of a target's mask; the current priority is one of the single levels.
    enum EPriorityLevel : unsigned int
    {
        eNone = 0,
        eDebug = 1,
        eNormal = 2,
        eWarning = 4,
        eError = 8,
        eAll = 0xFFFFFFFF
    };

    // size: the stream buffer's put area in bytes.
    explicit LogServer(unsigned int size);
    ~LogServer() override;

    // The stream buffer owns its targets except std::cout and std::cerr; see LogServerStreamBuf.
    void AddStream(std::ostream* stream, unsigned int mask);
    bool RemoveStream(const std::ostream* stream);
    void RemoveAllStreams();
    bool SetPriorityMask(const std::ostream* stream, unsigned int mask);
    unsigned int GetPriorityMask(const std::ostream* stream) const;

    // Forwards what is pending under the old priority, even when the level does not change.
    LogServer& Priority(unsigned int level);
    LogServer& Debug() { return Priority(eDebug); }
    LogServer& Normal() { return Priority(eNormal); }
    LogServer& Warning() { return Priority(eWarning); }
    LogServer& Error() { return Priority(eError); }

    // At most 4095 characters of formatted text under the current priority, then a flush.
    void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));

    LogServerStreamBuf* GetStreamBuf();
    const LogServerStreamBuf* GetStreamBuf() const;
};

// Instances get a put area of 1024 bytes.
class Class_LogServer : public Class
{
public:
    Class_LogServer();
    Object* CreateInstance() const override;
    void DefineClass() override;
};

} // namespace dazozoziz

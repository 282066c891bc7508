/*
 * Implements the log node as an ostream whose buffer, a LogServerStreamBuf, is created in the
 * constructor and deleted in the destructor. Target management and priority calls are passed
 * straight to that buffer. Because the buffer forwards pending text before a priority change, each
 * piece of text goes out under the level it was written with. The script functions let a script
 * add one target (":cout", ":cerr" or a file path) under one named priority, or drop every
 * registration.
 */
#include <dazozoziz/logserver.h>

#include <dazozoziz/gcvalue.h>
#include <dazozoziz/parameterlist.h>
#include <dazozoziz/stringarguments.h>

#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace dazozoziz
{

// The buffer is allocated as the ostream base's argument; from then on rdbuf() returns it, and
// GetStreamBuf casts it back.
LogServer::LogServer(unsigned int size) : Node(), std::ostream(new LogServerStreamBuf(size)) {}

// The buffer forwards what is still pending and deletes the targets it owns.
LogServer::~LogServer()
{
    flush();
    // std::ostream does not own its buffer, so the buffer is deleted here explicitly, after the
    // flush.
    delete GetStreamBuf();
}

void LogServer::AddStream(std::ostream* stream, unsigned int mask)
{
    GetStreamBuf()->AddStream(stream, mask);
}

bool LogServer::RemoveStream(const std::ostream* stream)
{
    return GetStreamBuf()->RemoveStream(stream);
}

void LogServer::RemoveAllStreams() { GetStreamBuf()->RemoveAllStreams(); }

bool LogServer::SetPriorityMask(const std::ostream* stream, unsigned int mask)
{
    return GetStreamBuf()->SetPriorityMask(stream, mask);
}

unsigned int LogServer::GetPriorityMask(const std::ostream* stream) const
{
    return GetStreamBuf()->GetPriorityMask(stream);
}

LogServer& LogServer::Priority(unsigned int level)
{
    GetStreamBuf()->SetCurrentPriority(level);
    return *this;
}

void LogServer::Printf(const char* format, ...)
{
    char text[4096];
    va_list arguments;
    va_start(arguments, format);
    // vsnprintf returns the length the whole text would need, which may exceed what fits in text.
    const int length = std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    if (length > 0)
    {
        // When the needed length is 4096 or more, only the 4095 characters actually stored are
        // written; a 5000-character result writes 4095. An empty result or an error writes
        // nothing, but the flush still forwards what was pending.
        write(text, length < static_cast<int>(sizeof text) ? length : sizeof text - 1);
    }
    flush();
}

// The constructor installs a LogServerStreamBuf, which is what makes this static_cast valid.
LogServerStreamBuf* LogServer::GetStreamBuf() { return static_cast<LogServerStreamBuf*>(rdbuf()); }

const LogServerStreamBuf* LogServer::GetStreamBuf() const
{
    return static_cast<const LogServerStreamBuf*>(rdbuf());
}

namespace
{

// Exact, case-sensitive match against the enum names. On no match, mask is left unchanged and
// false is returned. "eNone" gives a mask that no priority matches.
bool PriorityByName(const std::string& name, unsigned int& mask)
{
    static const struct
    {
        const char* name;
        unsigned int mask;
    } levels[] = {{"eNone", LogServer::eNone},       {"eDebug", LogServer::eDebug},
                  {"eNormal", LogServer::eNormal},   {"eWarning", LogServer::eWarning},
                  {"eError", LogServer::eError},     {"eAll", LogServer::eAll}};
    for (const auto& level : levels)
    {
        if (name == level.name)
        {
            mask = level.mask;
            return true;
        }
    }
    return false;
}

// The target is opened before the priority name is looked at, so a rejected call still leaves
// the (empty) file behind; the stream itself is closed again at once.
GCValue addStream(LogServer* log, const ParameterList& parameter)
{
    std::vector<std::string> arguments;
    // Exactly two string arguments are expected: the target first, then the priority name.
    if (!ReadStringArguments(parameter, arguments) || arguments.size() != 2)
    {
        return GCValue(false);
    }
    const std::string& target = arguments[0];
    std::ostream* stream = nullptr;
    std::unique_ptr<std::ofstream> file;
    if (target == ":cout")
    {
        stream = &std::cout;
    }
    else if (target == ":cerr")
    {
        stream = &std::cerr;
    }
    else
    {
        // A file target is truncated when it is opened.
        file.reset(new std::ofstream(target.c_str(), std::ios::out | std::ios::trunc));
    }
    unsigned int mask = 0;
    if (!PriorityByName(arguments[1], mask))
    {
        return GCValue(false);
    }
    // Files go through AdoptStream, so the buffer keeps them until it is destroyed even if their
    // registration is removed. std::cout and std::cerr are only registered.
    if (file)
    {
        log->GetStreamBuf()->AdoptStream(std::move(file), mask);
    }
    else
    {
        log->AddStream(stream, mask);
    }
    return GCValue(true);
}

GCValue removeAllStreams(LogServer* log, const ParameterList& /*parameter*/)
{
    log->RemoveAllStreams();
    return GCValue(true);
}

} // namespace

Class_LogServer::Class_LogServer() : Class("LogServer") { DefineClass(); }

Object* Class_LogServer::CreateInstance() const { return new LogServer(1024); }

void Class_LogServer::DefineClass()
{
    DefineBaseClass("dazozoziz/Node");
    DefineFunction<&addStream>("addStream");
    DefineFunction<&removeAllStreams>("removeAllStreams");
}

} // namespace dazozoziz

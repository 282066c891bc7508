#pragma once

namespace dado
{
namespace net
{

// The one per-process object of the socket layer. Addresses and sockets hold it so that a
// platform needing a network start-up before the first socket (and a shut-down after the last)
// has a single place for those calls; POSIX needs neither.
class Handler
{
public:
    static Handler& instance();

    bool isValid() const { return m_valid; }

    Handler(const Handler&) = delete;
    Handler& operator=(const Handler&) = delete;

private:
    Handler();

    bool m_valid;
};

} // namespace net
} // namespace dado

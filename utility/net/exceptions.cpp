#include <net/exceptions.h>

#include <cstring>

namespace dado
{
namespace net
{

const char* NetError::what() const noexcept
{
    // The resolver's codes go through the same table as errno values, so a host that is not
    // found reads "Operation not permitted": a report of a failed resolution takes the resolver's
    // own text for err() instead.
    return std::strerror(m_err);
}

} // namespace net
} // namespace dado

#include <net/handler.h>

namespace dado
{
namespace net
{

Handler::Handler() : m_valid(true) {}

Handler& Handler::instance()
{
    // Function-local so the handler exists before any static address or socket uses it and
    // lives until process exit.
    static Handler handler;
    return handler;
}

} // namespace net
} // namespace dado

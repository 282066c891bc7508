/*
 * Writes a double at the default stream precision under the classic locale, whose decimal point is
 * always '.'.
 */
#include <dazozoziz/numbertext.h>

#include <locale>
#include <sstream>

namespace dazozoziz
{

std::string FormatDouble(double number)
{
    std::ostringstream stream;
    stream.imbue(std::locale::classic());
    stream << number;
    return stream.str();
}

} // namespace dazozoziz

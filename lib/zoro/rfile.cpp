/*
 * Builds the installed data directory path, ending in a separator.
 */
#include <zoro/rfile.h>

namespace zoro
{

std::string RFile::Sep() { return "/"; }

std::string RFile::BundlePath()
{
    return "/usr/local" + Sep() + "share" + Sep() + "tesmar3d" + Sep();
}

} // namespace zoro

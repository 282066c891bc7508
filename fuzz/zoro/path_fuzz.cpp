// Object paths come from scripts and scene files: any text must split without fault, and the
// components must never hold a separator or be empty.
#include <zoro/path.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    zoro::Path path(text);
    const bool absolute = !text.empty() && (text[0] == '/' || text[0] == '\\');
    if (path.IsAbsolute() != absolute)
    {
        std::abort();
    }
    const std::string clean = path.GetCleanPath("/");
    if (zoro::Path(clean).GetCleanPath("/") != clean)
    {
        std::abort();
    }
    while (!path.IsEmpty())
    {
        const std::string& part = path.Front();
        if (part.empty() || part.find_first_of("/\\") != std::string::npos)
        {
            std::abort();
        }
        path.PopFront();
    }
    return 0;
}

/*
 * Splits a path string into a list of components and rebuilds it with a chosen separator. Set
 * records whether the string begins with a separator and appends the components; GetCleanPath
 * joins them and leads with the separator when the path is absolute.
 */
#include <zoro/path.h>

namespace zoro
{

namespace
{
bool IsSeparator(char c) { return c == '/' || c == '\\'; }
} // namespace

Path::Path(const std::string& path) { Set(path); }

void Path::Set(const std::string& path)
{
    mIsAbsolute = !path.empty() && IsSeparator(path[0]);
    // Tokenize appends without clearing the list, so components from an earlier Set remain.
    Tokenize(path);
}

void Path::Tokenize(const std::string& path)
{
    std::string::size_type start = 0;
    while (start < path.size())
    {
        std::string::size_type end = start;
        while (end < path.size() && !IsSeparator(path[end]))
        {
            ++end;
        }
        // Empty runs are skipped, so "a//b/" gives "a" and "b".
        if (end > start)
        {
            mPathComponents.push_back(path.substr(start, end - start));
        }
        start = end + 1;
    }
}

// Once the first component is taken, the rest of the path reads as relative to it.
void Path::PopFront()
{
    mPathComponents.pop_front();
    mIsAbsolute = false;
}

std::string Path::GetCleanPath(const std::string& sep) const
{
    std::string clean = mIsAbsolute ? sep : "";
    for (TStringList::const_iterator i = mPathComponents.begin(); i != mPathComponents.end(); ++i)
    {
        if (i != mPathComponents.begin())
        {
            clean += sep;
        }
        clean += *i;
    }
    return clean;
}

} // namespace zoro

#pragma once
// zoro::Path: an object or file path split into components at "/" and backslash.
#include <list>
#include <string>

namespace zoro
{

class Path
{
public:
    typedef std::list<std::string> TStringList;

    explicit Path(const std::string& path = "");

    void Set(const std::string& path);
    bool IsAbsolute() const { return mIsAbsolute; }
    bool IsEmpty() const { return mPathComponents.empty(); }

    // Front, PopFront, Back and PopBack need a non-empty path: callers test IsEmpty() first.
    const std::string& Front() const { return mPathComponents.front(); }
    void PopFront();
    const std::string& Back() const { return mPathComponents.back(); }
    void PopBack() { mPathComponents.pop_back(); }

    std::string GetCleanPath(const std::string& sep = "/") const;

private:
    void Tokenize(const std::string& path);

    TStringList mPathComponents;
    bool mIsAbsolute = false;
};

} // namespace zoro

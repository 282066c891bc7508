#pragma once
// Reading values out of perception text in tests.
#include <cmath>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

// The angle "(HJ (n name) (ax angle))" reports; NaN when the text holds none.
inline float HingeAngle(const std::string& percepts, const std::string& name)
{
    const std::regex pattern("\\(HJ \\(n " + name + "\\) \\(ax ([^)]+)\\)\\)");
    std::smatch match;
    if (!std::regex_search(percepts, match, pattern))
    {
        return std::nanf("");
    }
    return std::strtof(match[1].str().c_str(), nullptr);
}

inline int Count(const std::string& text, const std::string& part)
{
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos;
         at = text.find(part, at + part.size()))
    {
        ++count;
    }
    return count;
}

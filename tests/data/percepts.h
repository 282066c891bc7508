#pragma once
// Reading values out of perception text in tests.
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

// The angle "(HJ (n name) (ax angle))" reports; NaN when the text holds none.
inline float HingeAngle(const std::string& percepts, const std::string& name)
{
    const std::string start = "(HJ (n " + name + ") (ax ";
    const std::size_t at = percepts.find(start);
    if (at == std::string::npos)
    {
        return std::nanf("");
    }
    const char* value = percepts.c_str() + at + start.size();
    char* end = nullptr;
    const float angle = std::strtof(value, &end);
    return end != value && *end == ')' ? angle : std::nanf("");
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

// Arbitrary texts, one per input line, stored alternately as std::string and as char*, read from
// every position as every target type. A read must never leave the list, and a failed read must
// not move the iterator.
#include <dazozoziz/parameterlist.h>

#include <zoro/matrix.h>
#include <zoro/vector2.h>
#include <zoro/vector3.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

typedef dazozoziz::ParameterList::TVector::const_iterator ConstIter;

const std::size_t gMaxTexts = 64;

std::vector<std::string> SplitLines(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> lines(1);
    for (std::size_t i = 0; i < size && lines.size() <= gMaxTexts; ++i)
    {
        if (data[i] == '\n')
        {
            lines.emplace_back();
        }
        else
        {
            lines.back().push_back(static_cast<char>(data[i]));
        }
    }
    return lines;
}

template <typename T> void ReadAs(const dazozoziz::ParameterList& list, ConstIter start)
{
    ConstIter iter = start;
    T value{};
    const bool ok = list.AdvanceValue(iter, value);
    const auto consumed = iter - start;
    if ((!ok && consumed != 0) || (ok && (consumed < 1 || consumed > 16)) ||
        (list.end() - iter) < 0)
    {
        std::abort();
    }
}

template <typename... T> void ReadAsEach(const dazozoziz::ParameterList& list, ConstIter start)
{
    (ReadAs<T>(list, start), ...);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> lines = SplitLines(data, size);
    // The char* elements point into these buffers, which outlive the list's reads.
    std::vector<std::vector<char>> buffers;
    buffers.reserve(lines.size());

    dazozoziz::ParameterList list;
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        if (i % 2 == 0)
        {
            list.AddValue(lines[i]);
            continue;
        }
        buffers.emplace_back(lines[i].begin(), lines[i].end());
        buffers.back().push_back('\0');
        list.AddValue(buffers.back().data());
    }

    for (ConstIter start = list.begin(); start != list.end(); ++start)
    {
        ReadAsEach<std::string, float, double, int, bool, unsigned int, zoro::Vector3f,
                   zoro::Vector2f, zoro::Matrix>(list, start);
    }
    ReadAsEach<std::string, float, double, int, bool, unsigned int, zoro::Vector3f, zoro::Vector2f,
               zoro::Matrix>(list, list.end());
    return 0;
}

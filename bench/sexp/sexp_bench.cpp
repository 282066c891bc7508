// The agent parses one perception message per cycle, and in its local simulation generates one.
#include <sexpparser/sexpparser.h>

#include <benchmark/benchmark.h>

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <cstdio>
#include <string>

namespace
{

// " (name a b c)" with two decimals, as the server writes its readings.
std::string Reading(const std::string& name, double a, double b, double c)
{
    // snprintf cuts text longer than 95 characters; with the short names used here, Reading("rt",
    // 0.05, -1.27, 0.33) gives " (rt 0.05 -1.27 0.33)".
    char text[96];
    std::snprintf(text, sizeof(text), " (%s %.2f %.2f %.2f)", name.c_str(), a, b, c);
    return text;
}

// A perception message of about 4 KB: body sensors, every joint, and a view of the landmarks,
// the ball and fifteen players.
std::string PerceptionMessage()
{
    // The message is one flat run of top-level groups with no separators between them, as the
    // server sends it.
    std::string message = "(time (now 93.46))(GS (unum 7) (team left) (t 41.20) (pm PlayOn))";
    message += "(GYR (n torso)" + Reading("rt", 0.05, -1.27, 0.33) + ")";
    message += "(ACC (n torso)" + Reading("a", -0.12, 0.04, 9.79) + ")";
    for (int joint = 1; joint <= 22; ++joint)
    {
        char text[48];
        // The angles spread over the joints: joint 1 reads -26.83 and joint 22 reads 39.74.
        std::snprintf(text, sizeof(text), "(HJ (n hj%d) (ax %.2f))", joint, joint * 3.17 - 30.0);
        message += text;
    }
    message += "(FRP (n lf)" + Reading("c", -0.01, -0.01, -0.02) + Reading("f", 0.07, -0.0, 22.69) +
               ")(FRP (n rf)" + Reading("c", 0.02, 0.01, -0.02) + Reading("f", -0.14, 0.03, 23.01) +
               ")(See";
    // Each landmark gets its own reading: the first is at 12.00 -40.00 -1.50 and the eighth at
    // 19.00 37.00 -0.10.
    const char* landmarks[] = {"F1L", "F2L", "F1R", "F2R", "G1L", "G2L", "G1R", "G2R"};
    for (int i = 0; i < 8; ++i)
    {
        message += std::string(" (") + landmarks[i] +
                   Reading("pol", 12.0 + i, -40.0 + 11 * i, -1.5 + 0.2 * i) + ")";
    }
    message += " (B" + Reading("pol", 3.12, -7.85, -8.02) + ")";
    const char* parts[] = {"head", "rlowerarm", "llowerarm", "rfoot", "lfoot"};
    for (int player = 1; player <= 15; ++player)
    {
        // Odd numbers go to one team and even numbers to the other, giving 8 and 7 players.
        const char* team = player % 2 ? "Tesmar3D" : "Opponents";
        message += std::string(" (P (team ") + team + ") (id " + std::to_string(player) + ")";
        for (const char* part : parts)
        {
            message += std::string(" (") + part +
                       Reading("pol", 4.0 * player, 10.0 - 3 * player, 0.42) + ")";
        }
        message += ")";
    }
    // The first parenthesis closes the See group opened with the foot sensors.
    message += ")(hear 93.20 -12.50 Ab3kQ9zLm0PxT7wY2c1V)";
    return message;
}

void BM_Parse(benchmark::State& state)
{
    // The message is built once, outside the timed loop.
    const std::string message = PerceptionMessage();
    SexpParser parser;
    for (auto _ : state)
    {
        // The returned pointer is dropped at the end of each iteration, so its release is timed
        // together with the parse.
        benchmark::DoNotOptimize(parser.Parse(message));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * message.size()));
}
BENCHMARK(BM_Parse);

void BM_Generate(benchmark::State& state)
{
    SexpParser parser;
    // Parsing happens once, before timing, so only Generate is measured on the same predicate list
    // each iteration.
    const boost::shared_ptr<rizivu::PredicateList> predicates = parser.Parse(PerceptionMessage());
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(parser.Generate(predicates));
    }
}
BENCHMARK(BM_Generate);

} // namespace

#include "base/Random.h"

#include <QTime>

#include <random>

namespace mapovnik::base {

namespace {

struct Generator
{
    std::mt19937 engine{std::random_device{}()};
    std::function<int(int)> script;
};

Generator &generator()
{
    static Generator instance;
    return instance;
}

} // namespace

int random(int n)
{
    Generator &g = generator();
    if (g.script)
        return g.script(n);
    return std::uniform_int_distribution<int>(0, n - 1)(g.engine);
}

void randomize()
{
    Generator &g = generator();
    if (g.script)
        return;
    // The time of day to the millisecond, as the seed of each screen.
    g.engine.seed(unsigned(QTime::currentTime().msecsSinceStartOfDay()));
}

void setRandomScript(std::function<int(int)> script)
{
    generator().script = std::move(script);
}

} // namespace mapovnik::base

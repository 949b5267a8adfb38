#pragma once

#include <functional>

namespace mapovnik::base {

// The program's one random generator. random(n) gives a whole number from
// 0 to n - 1, all equally likely; randomize() seeds it from the clock.
int random(int n);
void randomize();

// Test seam: while a script is set, random(n) returns script(n) and
// randomize() does nothing. An empty function restores the real generator.
void setRandomScript(std::function<int(int)> script);

} // namespace mapovnik::base

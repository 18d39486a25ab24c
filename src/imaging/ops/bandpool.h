#pragma once

#include "imaging/ops/context.h"

#include <functional>

namespace imaging::ops {

// Runs `work(first, last)` over horizontal bands [first, last) of `rows` rows on the shared
// thread pool, the calling thread taking bands too, so a call from inside a pool thread cannot
// starve itself. Bands are at least `minRows` rows high. Checks the cancel flag between bands
// and throws Cancelled once every started band has returned; an exception thrown by a band is
// rethrown here. Progress is reported on the calling thread.
void forEachBand(int rows, const Context& ctx, const std::function<void(int first, int last)>& work, int minRows = 16);

// Number of threads forEachBand uses for this context.
int threadCount(const Context& ctx);

} // namespace imaging::ops

#include "shell/context.h"

#include <memory>

namespace {
std::unique_ptr<Context>& OwnedContext() {
    static std::unique_ptr<Context> context;
    return context;
}
} // namespace

Context& CreateContext() {
    // The old context is destroyed with the fresh one already live, as for any other reset.
    std::unique_ptr<Context> fresh = std::make_unique<Context>();
    liveContext = fresh.get();
    OwnedContext() = std::move(fresh);
    return *liveContext;
}

void ResetContext() {
    CreateContext();
}

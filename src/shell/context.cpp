#include "shell/context.h"

#include <memory>

namespace {
std::unique_ptr<Context>& currentContext() {
    static std::unique_ptr<Context> context;
    return context;
}
} // namespace

Context& ctx() {
    auto& context = currentContext();
    if (!context) {
        context = std::make_unique<Context>();
    }
    return *context;
}

void ResetContext() { currentContext() = std::make_unique<Context>(); }

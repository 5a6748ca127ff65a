/*
 * Formats a failed check into one error line and logs it; a refused call then returns to its
 * caller, while a broken one ends the process.
 */
#include "engine/core/Contract.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace engine::detail {
namespace {

std::string Describe(const char* condition, const char* message, const char* file, int line) {
    return fmt::format("{} ({}:{}: {} does not hold)", message, file, line, condition);
}

}  // namespace

void ContractRefused(const char* condition, const char* message, const char* file, int line) {
    Log::Error(Describe(condition, message, file, line) + "; the call is refused");
}

void ContractBroken(const char* condition, const char* message, const char* file, int line) {
    Log::Error(Describe(condition, message, file, line));
    // abort need not flush stdio buffers, so output still held in them could be lost without this.
    std::fflush(nullptr);
    std::abort();
}

}  // namespace engine::detail

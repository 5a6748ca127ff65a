#pragma once
// Contract checks of the engine's public calls, kept in every build (unlike assert).
//
//   if (!BL_CHECK(layer >= 0 && layer < 32, "layers are 0 to 31")) return;
//       a mistake the call can refuse: logs an error naming the check and where it is, and
//       evaluates to false so that the call returns without doing anything.
//   BL_REQUIRE(world, "Time used without a world");
//       a mistake the call cannot survive (it must return a reference, or the engine's own
//       bookkeeping is wrong): logs the same error, then aborts.

namespace engine::detail {
void ContractRefused(const char* condition, const char* message, const char* file, int line);
[[noreturn]] void ContractBroken(const char* condition, const char* message, const char* file,
                                 int line);
}  // namespace engine::detail

#define BL_CHECK(condition, message) \
    (static_cast<bool>(condition)    \
         ? true                      \
         : (::engine::detail::ContractRefused(#condition, message, __FILE__, __LINE__), false))

#define BL_REQUIRE(condition, message) \
    (static_cast<bool>(condition)      \
         ? (void)0                     \
         : ::engine::detail::ContractBroken(#condition, message, __FILE__, __LINE__))

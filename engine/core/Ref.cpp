#include "engine/core/Ref.h"

#include <cxxabi.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace engine::detail {
namespace {

std::string Demangled(const char* name) {
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> out(
        abi::__cxa_demangle(name, nullptr, nullptr, &status), &std::free);
    return status == 0 && out ? std::string(out.get()) : std::string(name);
}

// "module(+0xoffset) function" for a code address, as far as the dynamic symbols tell.
std::string DescribeCodeAddress(void* address) {
    Dl_info info{};
    if (!dladdr(address, &info) || !info.dli_fname) return fmt::format("{}", address);
    const auto offset = reinterpret_cast<uintptr_t>(address) -
                        reinterpret_cast<uintptr_t>(info.dli_fbase);
    std::string text = fmt::format("{}(+0x{:x})", info.dli_fname, offset);
    if (info.dli_sname) text += " in " + Demangled(info.dli_sname);
    return text;
}

}  // namespace

[[gnu::noinline]] void DeadRefAccess(const char* typeName, const char* op) {
    // The operators are inlined into their caller, so this return address is in the caller.
    void* caller = __builtin_extract_return_addr(__builtin_return_address(0));
    const std::string line =
        fmt::format("Ref<{}>::operator{} on an empty or destroyed target, called from {}",
                    Demangled(typeName), op, DescribeCodeAddress(caller));
    Log::Error(line);
    std::fflush(nullptr);
    std::abort();
}

}  // namespace engine::detail

#pragma once

// A fuzz target in one file: CATALOGIX_FUZZ_TARGET(name) { ... } with `data` and `size`.
//
// In the fuzz build (clang, CATALOGIX_FUZZ_MAIN defined) the body is the libFuzzer entry point
// of the program fuzz_<name>. In the normal build the same body is registered by name, and the
// test suite replays every seed and every kept finding of fuzz/corpus/<name>/ and
// fuzz/regressions/<name>/ through it. A target returns normally for any input: a crash, a
// sanitizer report or an unexpected exception is a finding.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace fuzzing {

using Body = void (*)(const std::uint8_t* data, std::size_t size);

// The registered targets by name (the normal build).
inline std::map<std::string, Body>& targets() {
    static std::map<std::string, Body> registered;
    return registered;
}

inline bool registerTarget(const char* name, Body body) {
    targets()[name] = body;
    return true;
}

// A Qt application object for targets that need one (widgets on the offscreen platform):
// the test suite has its own; a fuzzer makes one on first use.
void ensureApplication();

} // namespace fuzzing

#ifdef CATALOGIX_FUZZ_MAIN
#define CATALOGIX_FUZZ_ENTRY(name)                                                                 \
    extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {            \
        fuzzBody_##name(data, size);                                                               \
        return 0;                                                                                  \
    }
#else
#define CATALOGIX_FUZZ_ENTRY(name)                                                                 \
    namespace {                                                                                    \
    [[maybe_unused]] const bool fuzzRegistered_##name =                                            \
        fuzzing::registerTarget(#name, &fuzzBody_##name);                                          \
    }
#endif

#define CATALOGIX_FUZZ_TARGET(name)                                                                \
    static void fuzzBody_##name(const std::uint8_t* data, std::size_t size);                       \
    CATALOGIX_FUZZ_ENTRY(name)                                                                     \
    static void fuzzBody_##name(const std::uint8_t* data, std::size_t size)

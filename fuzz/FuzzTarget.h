#pragma once

// One fuzz target: a file fuzz/<name>.cpp that writes
//
//     VM_FUZZ_TARGET(name) { ...feed data[0, size) to a reader...; return 0; }
//
// with <name> the file's name. Built with -DVM_FUZZ_ONE_TARGET (the fuzz build, cmake
// -DVM_FUZZ=ON), it is the libFuzzer entry of its own executable fuzz_<name>. Built into the unit
// tests, it registers under its name, and tests/fuzz replays every input kept in
// fuzz/regressions/<name>/ through it. The body lets a refusal the reader promises (its own error
// type) pass and lets anything else escape: an escaping exception, a crash or a sanitizer report is
// a fault.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace vm_fuzz {

using Target = int (*)(const std::uint8_t* data, std::size_t size);

inline std::map<std::string, Target>& Targets() {
    static std::map<std::string, Target> targets;
    return targets;
}

inline bool Register(const char* name, Target target) {
    Targets()[name] = target;
    return true;
}

// What every fuzz process sets up once: the cipher, a silent log.
void SetUpProcess();

} // namespace vm_fuzz

#ifdef VM_FUZZ_ONE_TARGET
#define VM_FUZZ_ENTRY(name)                                                                        \
    extern "C" int LLVMFuzzerInitialize(int*, char***) {                                           \
        vm_fuzz::SetUpProcess();                                                                   \
        return 0;                                                                                  \
    }                                                                                              \
    extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {            \
        return FuzzOne_##name(data, size);                                                         \
    }
#else
#define VM_FUZZ_ENTRY(name)                                                                        \
    [[maybe_unused]] static const bool fuzzRegistered_##name =                                     \
        vm_fuzz::Register(#name, &FuzzOne_##name);
#endif

#define VM_FUZZ_TARGET(name)                                                                       \
    static int FuzzOne_##name(const std::uint8_t* data, std::size_t size);                         \
    VM_FUZZ_ENTRY(name)                                                                            \
    static int FuzzOne_##name(const std::uint8_t* data, std::size_t size)

# The fuzz build (cmake -DVM_FUZZ=ON with clang++, as `make fuzz` configures build-fuzz): every
# source is instrumented for libFuzzer's coverage and built under AddressSanitizer and
# UndefinedBehaviorSanitizer, so that the fuzz targets of fuzz/ see into the readers they call.
option(VM_FUZZ "Build the libFuzzer targets of fuzz/ (needs clang)" OFF)
if(VM_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "VM_FUZZ needs clang (CMAKE_CXX_COMPILER=clang++); this is ${CMAKE_CXX_COMPILER_ID}")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                        -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

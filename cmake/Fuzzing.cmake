# The fuzz build (tools/fuzz.sh, with clang in build-fuzz/): the engine, JUCE
# and the plug-in are built with the address and undefined behaviour
# sanitizers and the fuzzer's coverage; only the fuzz targets (tests/fuzz)
# link the fuzzer itself.
option(TARVELIN_FUZZ "Build the fuzz targets (clang only)" OFF)
if(TARVELIN_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "TARVELIN_FUZZ needs clang (tools/fuzz.sh configures it)")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
    # What Pure Data and JUCE do themselves, narrowly, each entry saying why.
    add_compile_options(-fsanitize-ignorelist=${PROJECT_SOURCE_DIR}/tests/fuzz/Juce.ignorelist
        $<$<STREQUAL:$<TARGET_PROPERTY:NAME>,libpd>:-fsanitize-ignorelist=${PROJECT_SOURCE_DIR}/tests/fuzz/PureData.ignorelist>)
endif()

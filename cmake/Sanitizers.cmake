# Sanitizer builds: -DTARVELIN_SANITIZE=address (AddressSanitizer with
# UndefinedBehaviorSanitizer and LeakSanitizer) or =thread (ThreadSanitizer).
# The flags go to every target defined after this file is included: libpd, the
# JUCE modules compiled into the shared code, the module, the tools and tests.
set(TARVELIN_SANITIZE "" CACHE STRING "Sanitizer build: empty, address or thread")
set_property(CACHE TARVELIN_SANITIZE PROPERTY STRINGS "" address thread)

if(TARVELIN_SANITIZE STREQUAL "address")
    set(_tarvelinSanitizers address,undefined)
elseif(TARVELIN_SANITIZE STREQUAL "thread")
    set(_tarvelinSanitizers thread)
elseif(NOT TARVELIN_SANITIZE STREQUAL "")
    message(FATAL_ERROR "TARVELIN_SANITIZE must be empty, address or thread, not '${TARVELIN_SANITIZE}'")
endif()

if(DEFINED _tarvelinSanitizers)
    add_compile_options(-fsanitize=${_tarvelinSanitizers} -fno-omit-frame-pointer -g)
    add_link_options(-fsanitize=${_tarvelinSanitizers})

    # clang links its run-time into programs only (its shared run-time does
    # not start on this system): the module takes the sanitizer's functions
    # from the program that loads it, so its link must allow them undefined,
    # after the --no-undefined that JUCE gives it (and the other modules).
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        function(_tarvelin_let_module_use_the_programs_sanitizer)
            foreach(_module Tarvelin_VST3 TarvelinInstrument_VST3 TarvelinAudioEffect_VST3 Tarvelin_LV2 TarvelinInstrument_LV2)
                target_link_options(${_module} PRIVATE "LINKER:-z,undefs")
            endforeach()
        endfunction()
        cmake_language(DEFER DIRECTORY "${PROJECT_SOURCE_DIR}" CALL _tarvelin_let_module_use_the_programs_sanitizer)
    endif()

    # A module unloaded before the leak check at exit would lose its globals,
    # which hold what Pd allocates for good, and the names in the stacks.
    add_link_options("$<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,MODULE_LIBRARY>:LINKER:-z,nodelete>")

    # Every program carries the run-time options and the suppression files
    # (tests/sanitizers/*.supp, each entry saying why).
    set(_tarvelinSanitizerDir "${PROJECT_SOURCE_DIR}/tests/sanitizers")
    add_library(tarvelin_sanitizer_options OBJECT "${_tarvelinSanitizerDir}/SanitizerOptions.cpp")
    target_compile_definitions(tarvelin_sanitizer_options PRIVATE
        TARVELIN_SANITIZER_DIR="${_tarvelinSanitizerDir}")
    link_libraries($<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:tarvelin_sanitizer_options>)
endif()

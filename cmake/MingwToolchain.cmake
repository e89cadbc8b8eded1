# Cross build for 64-bit Windows with Debian's mingw-w64 (posix thread model:
# the engine needs pthreads). Programs run on the build machine are found on
# the build machine; libraries and headers only in the Windows sysroot.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${_mingw}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# Without these the module needs the compiler's DLLs beside it, and a missing
# libwinpthread-1.dll only shows as a module that doesn't load.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++ -static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++ -static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++ -static")

# JUCE's CMake support and its juceaide are the build machine's (Debian's
# juce-modules-source), under the build machine's library folder.
file(GLOB _juceConfig /usr/lib/*-linux-gnu/cmake/JUCE-7.0.5)
if(_juceConfig)
    list(GET _juceConfig 0 JUCE_DIR)
endif()

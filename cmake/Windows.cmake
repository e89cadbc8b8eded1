# What the Windows cross build needs besides the toolchain: the image libraries
# that tools/setup-windows.sh cross-builds from Debian's sources (Debian's JUCE
# links the system ones and has no copies of its own), and the build machine's
# picture-drawing program, taken from a native build.
set(TARVELIN_WINDOWS_PREFIX "${_tarvelinCache}/windows" CACHE PATH "Cross-built static image libraries")
set(TARVELIN_NATIVE_BUILD "${PROJECT_SOURCE_DIR}/build" CACHE PATH "A native build of this tree")

foreach(_library png16 jpeg)
    if(NOT EXISTS "${TARVELIN_WINDOWS_PREFIX}/lib/lib${_library}.a")
        message(FATAL_ERROR "No lib${_library}.a in ${TARVELIN_WINDOWS_PREFIX}/lib: run tools/setup-windows.sh first")
    endif()
endforeach()

add_library(tarvelin_image_libraries INTERFACE)
target_include_directories(tarvelin_image_libraries SYSTEM INTERFACE "${TARVELIN_WINDOWS_PREFIX}/include")
target_link_libraries(tarvelin_image_libraries INTERFACE
    "${TARVELIN_WINDOWS_PREFIX}/lib/libpng16.a"
    "${TARVELIN_WINDOWS_PREFIX}/lib/libjpeg.a"
    z)

# JUCE on mingw: no DirectWrite (text goes through GDI), WebView2 or ASIO.
add_compile_definitions(JUCE_USE_DIRECTWRITE=0 JUCE_WEB_BROWSER=0 JUCE_ASIO=0)

# The lock-free queues are header-only and the same for every system, but the
# cross compiler doesn't look in the build machine's /usr/include: their
# folders are linked into a folder of their own.
set(_hostHeaders "${PROJECT_BINARY_DIR}/host-headers")
foreach(_folder concurrentqueue readerwriterqueue)
    if(NOT EXISTS "/usr/include/${_folder}")
        message(FATAL_ERROR "No /usr/include/${_folder}: run tools/setup.sh first")
    endif()
    file(MAKE_DIRECTORY "${_hostHeaders}")
    file(CREATE_LINK "/usr/include/${_folder}" "${_hostHeaders}/${_folder}" SYMBOLIC)
endforeach()
include_directories(SYSTEM "${_hostHeaders}")

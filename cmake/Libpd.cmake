# libpd with several engine instances, built from Debian's Pure Data source,
# which tools/setup.sh fetches into a cache outside the tree.
if(DEFINED ENV{TARVELIN_CACHE})
    set(_tarvelinCache "$ENV{TARVELIN_CACHE}")
elseif(DEFINED ENV{XDG_CACHE_HOME})
    set(_tarvelinCache "$ENV{XDG_CACHE_HOME}/tarvelin")
else()
    set(_tarvelinCache "$ENV{HOME}/.cache/tarvelin")
endif()
set(TARVELIN_PD_SOURCE_DIR "${_tarvelinCache}/puredata-0.53.1+ds" CACHE PATH "Pure Data 0.53.1 source tree")

set(_pdSrc "${TARVELIN_PD_SOURCE_DIR}/src")
if(NOT EXISTS "${_pdSrc}/z_libpd.c")
    message(FATAL_ERROR "No Pure Data source in ${TARVELIN_PD_SOURCE_DIR}: run tools/setup.sh first")
endif()

# The engine's core list, as Pd's own build defines it.
file(READ "${_pdSrc}/Makefile.am" _pdMakefile)
string(REGEX MATCH "pd_SOURCES_core = [^$]*" _pdCore "${_pdMakefile}")
string(REGEX MATCHALL "[a-z_0-9]+\\.c" _pdCore "${_pdCore}")
list(LENGTH _pdCore _pdCoreCount)
if(_pdCoreCount LESS 40)
    message(FATAL_ERROR "Could not read the engine's source list from ${_pdSrc}/Makefile.am")
endif()
list(TRANSFORM _pdCore PREPEND "${_pdSrc}/")

# Pd's compiled "extra" objects, built in as libpd's own build can do; pd~
# starts a second Pd process and stays out. Their set-up functions are called
# by the hook layer's one-time set-up.
set(TARVELIN_PD_EXTRA_OBJECTS bob~ bonk~ choice fiddle~ loop~ lrshift~ pique sigmund~ stdout)
set(_pdExtra "")
foreach(_object IN LISTS TARVELIN_PD_EXTRA_OBJECTS)
    list(APPEND _pdExtra "${TARVELIN_PD_SOURCE_DIR}/extra/${_object}/${_object}.c")
endforeach()

# Pd's extra abstractions, which every plug-in bundle carries.
file(GLOB TARVELIN_PD_EXTRA_ABSTRACTIONS "${TARVELIN_PD_SOURCE_DIR}/extra/*.pd")
list(FILTER TARVELIN_PD_EXTRA_ABSTRACTIONS EXCLUDE REGEX "-help\\.pd$")

add_library(libpd STATIC
    ${_pdCore}
    ${_pdExtra}
    "${_pdSrc}/d_fft_fftsg.c"
    "${_pdSrc}/z_libpd.c"
    "${_pdSrc}/z_hooks.c"
    "${_pdSrc}/x_libpdreceive.c"
    "${_pdSrc}/s_audio_dummy.c"
    "${_pdSrc}/s_libpdmidi.c")
set_target_properties(libpd PROPERTIES
    POSITION_INDEPENDENT_CODE ON
    C_VISIBILITY_PRESET hidden
    OUTPUT_NAME tarvelin_libpd)
target_include_directories(libpd SYSTEM PUBLIC "${_pdSrc}")
target_compile_definitions(libpd
    PUBLIC PDINSTANCE=1 PDTHREADS=1
    # The plug-in must not change its host's locale; numbers are read under a
    # per-thread C locale instead.
    PRIVATE PD USEAPI_DUMMY HAVE_UNISTD_H LIBPD_NO_NUMERIC=1)
target_compile_options(libpd PRIVATE -w -O3)
find_package(Threads REQUIRED)
target_link_libraries(libpd PUBLIC Threads::Threads ${CMAKE_DL_LIBS} m)

if(WIN32)
    # m_pd.h makes EXTERN a DLL import on Windows: the engine is linked in, and
    # its symbols stay out of the module's exports.
    target_compile_definitions(libpd PUBLIC EXTERN=extern PRIVATE WINVER=0x0601 _WIN32_WINNT=0x0601)
    target_compile_options(libpd PUBLIC -mms-bitfields)
    target_link_libraries(libpd PUBLIC ws2_32)
else()
    target_compile_definitions(libpd PRIVATE HAVE_LIBDL HAVE_ALLOCA_H)
endif()

# Pd's common external libraries (cyclone, zexy, iemlib) compiled into the
# engine from Debian's source packages, which tools/setup.sh fetches beside
# Pd's own; list-abs is abstractions only. Each source is copied into the build
# tree and our patches (cmake/patches/<library>/NN-what.patch) applied to the
# copy. Each library is linked into one relocatable object whose symbols stay
# local but for its set-up functions, renamed tarvelin_<library>_<setup>, so
# that libraries may define the same C names as each other and as Pd.
# Include after Libpd.cmake.

set(TARVELIN_PD_LIBRARIES cyclone zexy iemlib list-abs)
set(_pdLibPackage_cyclone pd-cyclone-0.6.1)
set(_pdLibPackage_zexy pd-zexy-2.4.1)
set(_pdLibPackage_iemlib pd-iemlib-1.22.2)
set(_pdLibPackage_list-abs pd-list-abs-0.1)
set(_pdLibRoot "${CMAKE_BINARY_DIR}/pd-libraries")

# The source copy with every patch applied, made again when a patch changes.
function(_tarvelin_prepare_library library outVar)
    set(package ${_pdLibPackage_${library}})
    set(source "${_tarvelinCache}/${package}")
    if(NOT EXISTS "${source}/debian/rules")
        message(FATAL_ERROR "No ${package} source in ${_tarvelinCache}: run tools/setup.sh first")
    endif()
    file(GLOB patches CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/cmake/patches/${library}/*.patch")
    list(SORT patches)
    # A changed patch makes CMake run again, and so the copy.
    set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${patches})
    set(stampText "${package}")
    foreach(patch IN LISTS patches)
        file(SHA256 "${patch}" hash)
        string(APPEND stampText "\n${patch} ${hash}")
    endforeach()
    set(copy "${_pdLibRoot}/${package}")
    set(stamp "${_pdLibRoot}/${package}.stamp")
    set(oldStamp "")
    if(EXISTS "${stamp}")
        file(READ "${stamp}" oldStamp)
    endif()
    if(NOT oldStamp STREQUAL stampText OR NOT EXISTS "${copy}")
        file(REMOVE_RECURSE "${copy}" "${stamp}")
        file(COPY "${source}" DESTINATION "${_pdLibRoot}" PATTERN ".pc" EXCLUDE)
        foreach(patch IN LISTS patches)
            execute_process(COMMAND patch -p1 --forward --batch --silent -i "${patch}"
                            WORKING_DIRECTORY "${copy}" RESULT_VARIABLE failed OUTPUT_VARIABLE output ERROR_VARIABLE output)
            if(failed)
                message(FATAL_ERROR "Patch ${patch} does not apply to ${package}:\n${output}")
            endif()
        endforeach()
        file(WRITE "${stamp}" "${stampText}")
    endif()
    set(${outVar} "${copy}" PARENT_SCOPE)
endfunction()

# Pd's name for an object's set-up function (s_loader.c): "acos~" gives
# acos_tilde_setup, names with other characters setup_ and hex codes.
function(_tarvelin_setup_symbol name outVar)
    string(REGEX REPLACE "~$" "_tilde" plain "${name}")
    if(plain MATCHES "^[A-Za-z0-9_]+$")
        set(${outVar} "${plain}_setup" PARENT_SCOPE)
        return()
    endif()
    set(symbol "")
    string(LENGTH "${name}" length)
    math(EXPR last "${length} - 1")
    foreach(i RANGE ${last})
        string(SUBSTRING "${name}" ${i} 1 c)
        if(c MATCHES "[A-Za-z0-9_]")
            string(APPEND symbol "${c}")
        elseif(c STREQUAL "~" AND i EQUAL last)
            string(APPEND symbol "_tilde")
        else()
            string(HEX "${c}" hex)
            string(APPEND symbol "0x${hex}")
        endif()
    endforeach()
    set(${outVar} "setup_${symbol}" PARENT_SCOPE)
endfunction()

# The .c files a pd-lib-builder Makefile names (in its sources and in the
# variables they use), and its "NAME.class.sources" units (one binary each in
# Debian's package).
function(_tarvelin_makefile_sources makefile library outSources outUnits)
    file(READ "${makefile}" text)
    string(REGEX REPLACE "\\\\\n" " " text "${text}")
    string(REGEX REPLACE "#[^\n]*" "" text "${text}")
    string(REPLACE "$(lib.name)" "${library}" text "${text}")
    set(sources "")
    set(units "")
    string(REGEX MATCHALL "[^\n]*[^\n]*[:+]?=[^\n]*" lines "${text}")
    foreach(line IN LISTS lines)
        string(REGEX MATCH "^[ \t]*([^ \t:+=]+)[ \t]*[:+]?=(.*)" _ "${line}")
        set(name "${CMAKE_MATCH_1}")
        string(REGEX MATCHALL "[^ \t]+" words "${CMAKE_MATCH_2}")
        list(FILTER words INCLUDE REGEX "\\.c$")
        list(APPEND sources ${words})
        if(name MATCHES "^(.+)\\.class\\.sources$")
            list(APPEND units "${CMAKE_MATCH_1}")
        endif()
    endforeach()
    list(REMOVE_DUPLICATES sources)
    set(${outSources} "${sources}" PARENT_SCOPE)
    set(${outUnits} "${units}" PARENT_SCOPE)
endfunction()

# One library: its objects compiled with Debian's flags for the package
# (dpkg-buildflags, pd-lib-builder's -DPD, the package's own cflags; no
# -ffast-math, no -march), linked into one object with only the set-ups global.
function(_tarvelin_add_pd_library library copy sources setups)
    list(TRANSFORM sources PREPEND "${copy}/")
    add_library(tarvelin_${library}_objects OBJECT ${sources})
    target_link_libraries(tarvelin_${library}_objects PRIVATE libpd)
    target_compile_definitions(tarvelin_${library}_objects PRIVATE PD ${ARGN})
    target_compile_options(tarvelin_${library}_objects PRIVATE -O2 -UNDEBUG -w)
    if(NOT WIN32)
        target_compile_definitions(tarvelin_${library}_objects PRIVATE UNIX _FORTIFY_SOURCE=2)
        target_compile_options(tarvelin_${library}_objects PRIVATE -fstack-protector-strong)
    endif()
    set_target_properties(tarvelin_${library}_objects PROPERTIES POSITION_INDEPENDENT_CODE ON C_VISIBILITY_PRESET hidden)

    set(renames "")
    # mingw's references to Pd's data go through .refptr.NAME stubs, one copy
    # kept for the whole link: they stay global.
    set(keep ".refptr.*\n")
    foreach(setup IN LISTS setups)
        string(APPEND renames "${setup} tarvelin_${library}_${setup}\n")
        # GNU objcopy matches the kept names after renaming, llvm-objcopy before.
        string(APPEND keep "tarvelin_${library}_${setup}\n${setup}\n")
    endforeach()
    set(dir "${CMAKE_CURRENT_BINARY_DIR}/pd-libraries")
    file(WRITE "${dir}/${library}.renames" "${renames}")
    file(WRITE "${dir}/${library}.keep" "${keep}")
    set(linked "${dir}/${library}.o")
    add_custom_command(OUTPUT "${linked}"
        COMMAND "${CMAKE_LINKER}" -r -o "${linked}" "$<TARGET_OBJECTS:tarvelin_${library}_objects>"
        COMMAND "${CMAKE_OBJCOPY}" "--redefine-syms=${dir}/${library}.renames" --wildcard "--keep-global-symbols=${dir}/${library}.keep" "${linked}"
        DEPENDS "$<TARGET_OBJECTS:tarvelin_${library}_objects>" "${dir}/${library}.renames" "${dir}/${library}.keep"
        COMMAND_EXPAND_LISTS VERBATIM)
    add_library(tarvelin_${library} STATIC "${linked}")
    set_source_files_properties("${linked}" PROPERTIES EXTERNAL_OBJECT TRUE GENERATED TRUE)
    set_target_properties(tarvelin_${library} PROPERTIES LINKER_LANGUAGE C)
    target_link_libraries(tarvelin_${library} PUBLIC libpd)
endfunction()

# The abstractions a library's folder holds in Debian's package (help patches
# stay out).
function(_tarvelin_library_abstractions library outVar)
    set(files "")
    foreach(pattern IN LISTS ARGN)
        file(GLOB found "${pattern}")
        list(APPEND files ${found})
    endforeach()
    list(FILTER files EXCLUDE REGEX "-help\\.pd$")
    set(${outVar} "${files}" PARENT_SCOPE)
endfunction()

set(TARVELIN_PD_LIBRARY_UNITS "")

# Objects left out (the guide lists them with the reason; the engine tells it
# to a patch that asks for one): cyclone's that only serve Pd's own windows.
# zexy's lpt stays compiled as Debian builds it where there is no port access
# (Z_WANT_LPT=0), since zexy's set-up calls it, and is never revealed.
set(_cycloneLeftOut active mousestate mousefilter comment scope~)
set(_cycloneLeftOutSources
    cyclone_objects/binaries/control/active.c cyclone_objects/binaries/control/mousestate.c
    cyclone_objects/binaries/control/mousefilter.c shared/control/gui.c
    cyclone_objects/binaries/control/comment.c
    cyclone_objects/binaries/audio/scope.c cyclone_objects/binaries/audio/scope_dialog.c)

# cyclone: one unit per object as Debian installs them, and the "cyclone"
# library with the operators.
_tarvelin_prepare_library(cyclone _cyclone)
_tarvelin_makefile_sources("${_cyclone}/Makefile" cyclone _sources _units)
list(REMOVE_ITEM _sources ${_cycloneLeftOutSources})
list(REMOVE_ITEM _units ${_cycloneLeftOut})
set(_setups "")
foreach(_unit IN LISTS _units)
    _tarvelin_setup_symbol("${_unit}" _setup)
    list(APPEND _setups ${_setup})
    list(APPEND TARVELIN_PD_LIBRARY_UNITS "cyclone|${_unit}|${_setup}")
endforeach()
_tarvelin_add_pd_library(cyclone "${_cyclone}" "${_sources}" "${_setups}" HAVE_STRUCT_TIMESPEC)
target_include_directories(tarvelin_cyclone_objects PRIVATE "${_cyclone}/shared")
_tarvelin_library_abstractions(cyclone TARVELIN_CYCLONE_ABSTRACTIONS "${_cyclone}/cyclone_objects/abstractions/*.pd")

# zexy and iemlib: one library each, whose set-up sets up all its objects.
_tarvelin_prepare_library(zexy _zexy)
_tarvelin_makefile_sources("${_zexy}/Makefile" zexy _sources _units)
set(_zexyFlags VERSION="2.4.1" ZEXY_LIBRARY Z_WANT_LPT=0)
if(NOT WIN32)
    list(APPEND _zexyFlags HAVE_REGEX_H)
endif()
_tarvelin_add_pd_library(zexy "${_zexy}" "${_sources}" zexy_setup ${_zexyFlags})
list(APPEND TARVELIN_PD_LIBRARY_UNITS "zexy|zexy|zexy_setup")
_tarvelin_library_abstractions(zexy TARVELIN_ZEXY_ABSTRACTIONS "${_zexy}/abs/*.pd")

_tarvelin_prepare_library(iemlib _iemlib)
_tarvelin_makefile_sources("${_iemlib}/Makefile" iemlib _sources _units)
_tarvelin_add_pd_library(iemlib "${_iemlib}" "${_sources}" iemlib_setup HAVE_G_CANVAS_H=1)
target_include_directories(tarvelin_iemlib_objects PRIVATE "${_iemlib}/include")
# iemlib calls Pd's old error(), which libpd leaves out: on Linux the C
# library's error() (which exits) would answer instead. Pd's own binary has it
# post an error, as pd_error does.
file(WRITE "${_pdLibRoot}/iemlib-error.h" "#include <m_pd.h>\n#define error(...) pd_error (0, __VA_ARGS__)\n")
target_compile_options(tarvelin_iemlib_objects PRIVATE -include "${_pdLibRoot}/iemlib-error.h")
list(APPEND TARVELIN_PD_LIBRARY_UNITS "iemlib|iemlib|iemlib_setup")
_tarvelin_library_abstractions(iemlib TARVELIN_IEMLIB_ABSTRACTIONS "${_iemlib}/abs/*.pd" "${_iemlib}/alias/*.pd")

_tarvelin_prepare_library(list-abs _listAbs)
_tarvelin_library_abstractions(list-abs TARVELIN_LIST-ABS_ABSTRACTIONS "${_listAbs}/*.pd")

# The table of units the engine sets up once per process (plugin/pd).
set(_declarations "")
set(_rows "")
foreach(_row IN LISTS TARVELIN_PD_LIBRARY_UNITS)
    string(REPLACE "|" ";" _row "${_row}")
    list(GET _row 0 _library)
    list(GET _row 1 _unit)
    list(GET _row 2 _setup)
    string(APPEND _declarations "void tarvelin_${_library}_${_setup} (void);\n")
    string(APPEND _rows "    { \"${_library}\", \"${_unit}\", tarvelin_${_library}_${_setup} },\n")
endforeach()
file(CONFIGURE OUTPUT "${CMAKE_BINARY_DIR}/pd-libraries/libpd_library_units.c" CONTENT
"/* Made by cmake/PdLibraries.cmake: the libraries' set-ups, by library and unit. */
#include \"libpd_libraries.h\"

@_declarations@
const t_libpd_library_unit libpd_library_units[] = {
@_rows@    { 0, 0, 0 }
};
" @ONLY)
add_library(tarvelin_pd_libraries STATIC "${CMAKE_BINARY_DIR}/pd-libraries/libpd_library_units.c")
target_link_libraries(tarvelin_pd_libraries PUBLIC tarvelin_cyclone tarvelin_zexy tarvelin_iemlib libpd)

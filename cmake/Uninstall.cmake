# Removes what cmake --install put under PREFIX (default /usr/local): the
# tool and the folder of the modules. Run as cmake -DPREFIX=... -P this file.
if(NOT PREFIX)
    set(PREFIX /usr/local)
endif()
foreach(installed "${PREFIX}/bin/tarvelin" "${PREFIX}/lib/tarvelin")
    if(EXISTS "${installed}")
        message(STATUS "Removing ${installed}")
        file(REMOVE_RECURSE "${installed}")
    endif()
endforeach()

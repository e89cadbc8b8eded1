#pragma once

/* Pd's common libraries (cyclone, zexy, iemlib), compiled into the engine and
   set up once per process. Their objects' names are hidden in every instance
   until a patch of that instance reaches them as Pd would find their files in
   a library folder of the instance's standard path (declare -path, declare
   -lib, or a prefixed name such as cyclone/zl); from then on they work in that
   instance, and only there. */

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct _libpd_library_unit
{
    const char* library;    /* its folder in the standard path */
    const char* unit;       /* the file Debian's package has for it, without extension */
    void (*setup) (void);
} t_libpd_library_unit;

/* Made by the build: every library's units, ended by a null row. */
extern const t_libpd_library_unit libpd_library_units[];

/* Runs every unit's set-up once, with Pd's global lock held, and registers
   the loader that reveals them. */
void libpd_libraries_setup (void);

/* Pd's raw loader error for a compiled external (a .pd_linux, .dll, ... that
   can't link against the engine inside the module) told as one clear line
   naming the file; 0 for any other text. */
int libpd_libraries_tell_external (const char* text, char* told, size_t size);

#ifdef __cplusplus
}
#endif

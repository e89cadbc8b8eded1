#include "libpd_libraries.h"

#include <m_pd.h>
#include <g_canvas.h>
#include <m_imp.h>
#include <s_stuff.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

/* One creator of a library object in Pd's object maker: its index there (the
   same in every instance), the name it answers to once revealed, its unit. */
typedef struct _libpd_library_entry
{
    int index;
    char* name;
    int unit;
} t_libpd_library_entry;

static t_libpd_library_entry* libpd_library_entries;
static int libpd_library_nentries;

static const char* const libpd_library_hidden = "#libpd-library-hidden";

/* What the libraries hold that a plug-in can't have (cmake/PdLibraries.cmake
   leaves cyclone's out of the build; zexy's lpt is never revealed). */
static const struct
{
    const char* library;
    const char* name;
    const char* reason;
} libpd_library_left_out[] = {
    { "cyclone", "active", "it reports the focus of Pd's own patch window, which a plug-in has not" },
    { "cyclone", "mousestate", "it reads the mouse in Pd's own window, which a plug-in has not" },
    { "cyclone", "mousefilter", "it follows the mouse button in Pd's own window, which a plug-in has not" },
    { "cyclone", "comment", "it only draws text in Pd's own editor" },
    { "cyclone", "scope~", "it only draws in Pd's own canvas, which the plug-in's editor can't show" },
    { "zexy", "lpt", "it writes the machine's parallel port, which no plug-in may touch" },
    { 0, 0, 0 }
};

/* The left-out object a name (bare or prefixed) asks for, or -1. */
static int libpd_libraries_left_out (const char* name)
{
    const char* slash = strrchr (name, '/');
    int i;
    for (i = 0; libpd_library_left_out[i].name; i++)
    {
        const char* library = libpd_library_left_out[i].library;
        if (slash ? (! strcmp (slash + 1, libpd_library_left_out[i].name) && (size_t) (slash - name) == strlen (library)
                     && ! strncmp (name, library, strlen (library)))
                  : ! strcmp (name, libpd_library_left_out[i].name))
            return i;
    }
    return -1;
}

static void libpd_libraries_record (int index, const char* name, int unit)
{
    libpd_library_entries = (t_libpd_library_entry*) resizebytes (libpd_library_entries,
        libpd_library_nentries * sizeof (*libpd_library_entries),
        (libpd_library_nentries + 1) * sizeof (*libpd_library_entries));
    libpd_library_entries[libpd_library_nentries].index = index;
    libpd_library_entries[libpd_library_nentries].name = strdup (name);
    libpd_library_entries[libpd_library_nentries].unit = unit;
    libpd_library_nentries++;
}

/* Names the entry in the given instance, in that instance's symbols. */
static void libpd_libraries_name (int instance, int index, const char* name)
{
    t_pdinstance* current = pd_this;
    pd_setinstance (pd_instances[instance]);
    pd_objectmaker->c_methods[instance][index].me_name = gensym (name);
    pd_setinstance (current);
}

/* A second creator for an object under its library's prefix, in every instance. */
static int libpd_libraries_add_prefixed (int index, const char* name)
{
    const int count = pd_objectmaker->c_nmethod;
    int i;
    for (i = 0; i < pd_ninstances; i++)
    {
        t_methodentry** list = &pd_objectmaker->c_methods[i];
        *list = (t_methodentry*) resizebytes (*list, count * sizeof (**list), (count + 1) * sizeof (**list));
        (*list)[count] = (*list)[index];
    }
    pd_objectmaker->c_nmethod++;
    for (i = 0; i < pd_ninstances; i++)
        libpd_libraries_name (i, count, name);
    return count;
}

static void libpd_libraries_hide (int from)
{
    int i, e;
    for (e = from; e < libpd_library_nentries; e++)
        for (i = 0; i < pd_ninstances; i++)
            libpd_libraries_name (i, libpd_library_entries[e].index, libpd_library_hidden);
}

/* A library object named like an existing one makes Pd rename the older
   "NAME_aliased" in every instance; the older names come back here, and the
   clash is settled per instance when a patch reveals the library's object. */
static t_symbol** libpd_libraries_save_names (int count)
{
    t_symbol** names = (t_symbol**) getbytes ((size_t) (count * pd_ninstances + 1) * sizeof (*names));
    int i, m;
    for (i = 0; i < pd_ninstances; i++)
        for (m = 0; m < count; m++)
            names[i * count + m] = pd_objectmaker->c_methods[i][m].me_name;
    return names;
}

static void libpd_libraries_restore_names (t_symbol** names, int count)
{
    int i, m;
    for (i = 0; i < pd_ninstances; i++)
        for (m = 0; m < count; m++)
            pd_objectmaker->c_methods[i][m].me_name = names[i * count + m];
    freebytes (names, (size_t) (count * pd_ninstances + 1) * sizeof (*names));
}

static int libpd_libraries_has_prefix (const char* name, const char* library)
{
    const size_t length = strlen (library);
    return strncmp (name, library, length) == 0 && name[length] == '/';
}

static void libpd_libraries_setup_unit (int unit)
{
    const char* library = libpd_library_units[unit].library;
    const int before = pd_objectmaker->c_nmethod;
    const int first = libpd_library_nentries;
    t_symbol** names = libpd_libraries_save_names (before);
    int m, e;
    libpd_library_units[unit].setup();
    libpd_libraries_restore_names (names, before);
    for (m = before; m < pd_objectmaker->c_nmethod; m++)
        libpd_libraries_record (m, pd_objectmaker->c_methods[0][m].me_name->s_name, unit);
    for (e = first, m = libpd_library_nentries; e < m; e++)
    {
        const char* name = libpd_library_entries[e].name;
        char prefixed[MAXPDSTRING];
        if (libpd_libraries_has_prefix (name, library))
            continue;
        snprintf (prefixed, sizeof (prefixed), "%s/%s", library, name);
        libpd_libraries_record (libpd_libraries_add_prefixed (libpd_library_entries[e].index, prefixed), prefixed, unit);
    }
    libpd_libraries_hide (first);
}

/* ---- revealing, per instance ---- */

/* Pd's rule for a name two classes share: the one loaded last answers, the
   older one is renamed NAME_aliased. */
static void libpd_libraries_reveal_entry (const t_libpd_library_entry* entry)
{
    const int instance = pd_this->pd_instanceno;
    t_methodentry* list = pd_objectmaker->c_methods[instance];
    t_symbol* name = gensym (entry->name);
    int m;
    for (m = 0; m < pd_objectmaker->c_nmethod; m++)
        if (list[m].me_name == name && m != entry->index)
        {
            char aliased[MAXPDSTRING];
            snprintf (aliased, sizeof (aliased), "%s_aliased", entry->name);
            list[m].me_name = gensym (aliased);
        }
    list[entry->index].me_name = name;
}

static void libpd_libraries_reveal_unit (int unit)
{
    int e;
    for (e = 0; e < libpd_library_nentries; e++)
        if (libpd_library_entries[e].unit == unit && libpd_libraries_left_out (libpd_library_entries[e].name) < 0)
            libpd_libraries_reveal_entry (&libpd_library_entries[e]);
}

static int libpd_libraries_find_unit (const char* library, const char* unit)
{
    int u;
    for (u = 0; libpd_library_units[u].library; u++)
        if (! strcmp (libpd_library_units[u].library, library) && ! strcmp (libpd_library_units[u].unit, unit))
            return u;
    return -1;
}

static int libpd_libraries_find_entry (const char* name)
{
    int e;
    for (e = 0; e < libpd_library_nentries; e++)
        if (! strcmp (libpd_library_entries[e].name, name))
            return e;
    return -1;
}

/* The folder without a trailing slash or doubled slashes. */
static void libpd_libraries_clean_path (char* path)
{
    char* in = path;
    char* out = path;
    for (; *in; in++)
        if (! (*in == '/' && (in[1] == '/' || in[1] == 0) && out > path))
            *out++ = *in;
    *out = 0;
}

static int libpd_libraries_is_standard_path (const char* folder)
{
    t_namelist* nl;
    for (nl = STUFF->st_staticpath; nl; nl = nl->nl_next)
    {
        char standard[MAXPDSTRING];
        snprintf (standard, sizeof (standard), "%s", nl->nl_string);
        libpd_libraries_clean_path (standard);
        if (! strcmp (standard, folder))
            return 1;
    }
    return 0;
}

/* The library whose folder in the standard path this is, or NULL. */
static const char* libpd_libraries_folder_library (const char* folder)
{
    const char* slash = strrchr (folder, '/');
    char parent[MAXPDSTRING];
    int u;
    if (slash == NULL || slash - folder >= MAXPDSTRING)
        return NULL;
    snprintf (parent, sizeof (parent), "%.*s", (int) (slash - folder), folder);
    if (! libpd_libraries_is_standard_path (parent))
        return NULL;
    for (u = 0; libpd_library_units[u].library; u++)
        if (! strcmp (libpd_library_units[u].library, slash + 1))
            return libpd_library_units[u].library;
    return NULL;
}

static int libpd_libraries_file_exists (const char* folder, const char* stem, const char* extension)
{
    char file[2 * MAXPDSTRING];
    struct stat status;
    snprintf (file, sizeof (file), "%s/%s%s", folder, stem, extension);
    return stat (file, &status) == 0;
}

/* What Pd would load for the name from the folder: an object's own binary
   (cyclone's), a library binary (declare -lib), or, for a prefixed name
   Debian's package has no file for, that one object. A file in the folder
   (zexy's abstractions) comes first, as it does in Pd. */
typedef struct _libpd_library_find
{
    int unit;
    int entry;
} t_libpd_library_find;

static t_libpd_library_find libpd_libraries_find_in (const char* objectname, const char* path)
{
    const char* slash = strrchr (objectname, '/');
    const char* stem = slash ? slash + 1 : objectname;
    t_libpd_library_find found = { -1, -1 };
    char folder[MAXPDSTRING];
    const char* library;
    if (slash)
        snprintf (folder, sizeof (folder), "%s/%.*s", path, (int) (slash - objectname), objectname);
    else
        snprintf (folder, sizeof (folder), "%s", path);
    libpd_libraries_clean_path (folder);
    if ((library = libpd_libraries_folder_library (folder)))
    {
        if (libpd_libraries_file_exists (folder, stem, ".pd"))
            return found;
        found.unit = libpd_libraries_find_unit (library, stem);
        if (found.unit < 0 && slash && libpd_libraries_has_prefix (objectname, library) && libpd_libraries_left_out (objectname) < 0)
            found.entry = libpd_libraries_find_entry (objectname);
    }
    else if (! slash && libpd_libraries_is_standard_path (folder))
        found.unit = libpd_libraries_find_unit (objectname, objectname);
    return found;
}

/* cyclone's library binary adds its folder to the search path, for its
   objects and abstractions. */
static void libpd_libraries_add_cyclone_path (const char* objectname, const char* path)
{
    char folder[MAXPDSTRING];
    snprintf (folder, sizeof (folder), "%s/%s", path, objectname);
    libpd_libraries_clean_path (folder);
    if (libpd_libraries_folder_library (folder))
        STUFF->st_searchpath = namelist_append (STUFF->st_searchpath, folder, 0);
}

/* The declaration that reaches a library's object by its bare name. */
static const char* libpd_libraries_declaration (const t_libpd_library_entry* entry)
{
    const t_libpd_library_unit* unit = &libpd_library_units[entry->unit];
    return strcmp (unit->unit, unit->library) ? "-path" : "-lib";
}

/* Pd asks every loader once more, without a folder, when it found the name
   nowhere: a name a library holds gets the declaration that reaches it. */
static void libpd_libraries_tell_declaration (const char* objectname)
{
    char libraries[MAXPDSTRING] = "";
    int e, count = 0;
    for (e = 0; e < libpd_library_nentries; e++)
    {
        const t_libpd_library_entry* entry = &libpd_library_entries[e];
        char one[MAXPDSTRING];
        if (strcmp (entry->name, objectname))
            continue;
        snprintf (one, sizeof (one), "%s%s (add [declare %s %s] or write %s/%s)", count ? ", " : "",
                  libpd_library_units[entry->unit].library, libpd_libraries_declaration (entry),
                  libpd_library_units[entry->unit].library, libpd_library_units[entry->unit].library, objectname);
        if (strlen (libraries) + strlen (one) < sizeof (libraries))
            strcat (libraries, one);
        count++;
    }
    if (count)
        pd_error (0, "%s is an object of the built-in %s %s", objectname, count > 1 ? "libraries" : "library", libraries);
}

static int libpd_libraries_loader (t_canvas* canvas, const char* objectname, const char* path)
{
    t_libpd_library_find found;
    (void) canvas;
    if (path == NULL)
    {
        const int leftOut = libpd_libraries_left_out (objectname);
        if (leftOut >= 0)
            pd_error (0, "%s is left out of the built-in library %s: %s", objectname,
                      libpd_library_left_out[leftOut].library, libpd_library_left_out[leftOut].reason);
        else if (! strchr (objectname, '/'))
            libpd_libraries_tell_declaration (objectname);
        return 0;
    }
    found = libpd_libraries_find_in (objectname, path);
    if (found.entry >= 0)
        libpd_libraries_reveal_entry (&libpd_library_entries[found.entry]);
    else if (found.unit >= 0)
    {
        const t_libpd_library_unit* unit = &libpd_library_units[found.unit];
        libpd_libraries_reveal_unit (found.unit);
        if (! strcmp (unit->unit, "cyclone") && ! strcmp (unit->library, "cyclone") && ! strchr (objectname, '/'))
            libpd_libraries_add_cyclone_path (objectname, path);
    }
    else
        return 0;
    return 1;
}

void libpd_libraries_setup (void)
{
    int u;
    for (u = 0; libpd_library_units[u].library; u++)
        libpd_libraries_setup_unit (u);
    sys_register_loader ((loader_t) libpd_libraries_loader);
}


/* As Pd's loader ends its message: the file's extension, then ": ". Printed
   text goes through here on the engine's thread, so nothing is built per line. */
static const char* const libpd_libraries_external_endings[] = {
    ".pd_linux: ", ".l_amd64: ", ".l_ia64: ", ".l_arm64: ", ".l_i386: ", ".so: ", ".dll: ", ".m_amd64: ", ".m_i386: ",
    ".pd_darwin: ", ".d_fat: ", ".d_amd64: ", ".d_arm64: ", 0
};

int libpd_libraries_tell_external (const char* text, char* told, size_t size)
{
    const char* start = text;
    const char* const* ending;
    if (! strncmp (start, "verbose(", 8) && strstr (start, "): "))
        start = strstr (start, "): ") + 3;
    if (! strncmp (start, "error: ", 7))
        start += 7;
    for (ending = libpd_libraries_external_endings; *ending; ending++)
    {
        const char* found;
        if ((found = strstr (start, *ending)) == NULL)
            continue;
        snprintf (told, size, "%.*s%.*s: compiled externals can't be loaded into the plug-in; "
                  "built in are Pd's extra objects and the libraries cyclone, zexy, iemlib and list-abs%s",
                  (int) (start - text), text, (int) (found + strlen (*ending) - 2 - start), start,
                  text[strlen (text) - 1] == '\n' ? "\n" : "");
        return 1;
    }
    return 0;
}

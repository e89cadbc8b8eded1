#include "libpd_multi.h"
#include "libpd_libraries.h"

#include <g_canvas.h>
#include <m_imp.h>
#include <pthread.h>
#include <s_stuff.h>
#include <z_libpd.h>

/* Pd's extra objects, compiled into the engine (all but pd~). */
void bob_tilde_setup (void);
void bonk_tilde_setup (void);
void choice_setup (void);
void fiddle_tilde_setup (void);
void loop_tilde_setup (void);
void lrshift_tilde_setup (void);
void pique_setup (void);
void sigmund_tilde_setup (void);
void stdout_setup (void);

static t_class* libpd_multi_receiver_class;
static t_class* libpd_multi_midi_class;
static t_class* libpd_multi_print_class;

static const char* const libpd_multi_midi_name = "#libpd_multi_midi";
static const char* const libpd_multi_print_name = "#libpd_multi_print";

typedef struct _libpd_multi_receiver
{
    t_object x_obj;
    t_symbol* x_sym;
    void* x_owner;
    t_libpd_multi_banghook x_hook_bang;
    t_libpd_multi_floathook x_hook_float;
    t_libpd_multi_symbolhook x_hook_symbol;
    t_libpd_multi_listhook x_hook_list;
    t_libpd_multi_messagehook x_hook_message;
} t_libpd_multi_receiver;

typedef struct _libpd_multi_midi
{
    t_object x_obj;
    void* x_owner;
    t_libpd_multi_noteonhook x_hook_noteon;
    t_libpd_multi_controlchangehook x_hook_controlchange;
    t_libpd_multi_programchangehook x_hook_programchange;
    t_libpd_multi_pitchbendhook x_hook_pitchbend;
    t_libpd_multi_aftertouchhook x_hook_aftertouch;
    t_libpd_multi_polyaftertouchhook x_hook_polyaftertouch;
    t_libpd_multi_midibytehook x_hook_midibyte;
} t_libpd_multi_midi;

typedef struct _libpd_multi_print
{
    t_object x_obj;
    void* x_owner;
    t_libpd_multi_printhook x_hook;
} t_libpd_multi_print;

/* ---- receiver methods ---- */

static void libpd_multi_receiver_bang (t_libpd_multi_receiver* x)
{
    if (x->x_hook_bang)
        x->x_hook_bang (x->x_owner, x->x_sym->s_name);
}

static void libpd_multi_receiver_float (t_libpd_multi_receiver* x, t_float f)
{
    if (x->x_hook_float)
        x->x_hook_float (x->x_owner, x->x_sym->s_name, f);
}

static void libpd_multi_receiver_symbol (t_libpd_multi_receiver* x, t_symbol* s)
{
    if (x->x_hook_symbol)
        x->x_hook_symbol (x->x_owner, x->x_sym->s_name, s->s_name);
}

static void libpd_multi_receiver_list (t_libpd_multi_receiver* x, t_symbol* s, int argc, t_atom* argv)
{
    (void) s;
    if (x->x_hook_list)
        x->x_hook_list (x->x_owner, x->x_sym->s_name, argc, argv);
}

static void libpd_multi_receiver_anything (t_libpd_multi_receiver* x, t_symbol* s, int argc, t_atom* argv)
{
    if (x->x_hook_message)
        x->x_hook_message (x->x_owner, x->x_sym->s_name, s->s_name, argc, argv);
}

static void libpd_multi_receiver_free (t_libpd_multi_receiver* x)
{
    pd_unbind (&x->x_obj.ob_pd, x->x_sym);
}

/* The fixed names are looked up afresh: they belong to the current instance. */
static void libpd_multi_midi_free (t_libpd_multi_midi* x)
{
    pd_unbind (&x->x_obj.ob_pd, gensym (libpd_multi_midi_name));
}

/* Unbound on free too, so that no print of a dying instance reaches freed memory. */
static void libpd_multi_print_free (t_libpd_multi_print* x)
{
    pd_unbind (&x->x_obj.ob_pd, gensym (libpd_multi_print_name));
}

/* ---- hooks ---- */

static t_pd* libpd_multi_find (const char* name, t_class* expected)
{
    t_pd* thing = gensym (name)->s_thing;
    return (thing != NULL && *thing == expected) ? thing : NULL;
}

static t_libpd_multi_midi* libpd_multi_midi_current (void)
{
    return (t_libpd_multi_midi*) libpd_multi_find (libpd_multi_midi_name, libpd_multi_midi_class);
}

static void libpd_multi_print (const char* text)
{
    t_libpd_multi_print* x = (t_libpd_multi_print*) libpd_multi_find (libpd_multi_print_name, libpd_multi_print_class);
    char told[2 * MAXPDSTRING];
    if (x != NULL && x->x_hook)
        x->x_hook (x->x_owner, libpd_libraries_tell_external (text, told, sizeof (told)) ? told : text);
}

static void libpd_multi_noteon (int channel, int pitch, int velocity)
{
    t_libpd_multi_midi* x = libpd_multi_midi_current();
    if (x != NULL && x->x_hook_noteon)
        x->x_hook_noteon (x->x_owner, channel, pitch, velocity);
}

static void libpd_multi_controlchange (int channel, int controller, int value)
{
    t_libpd_multi_midi* x = libpd_multi_midi_current();
    if (x != NULL && x->x_hook_controlchange)
        x->x_hook_controlchange (x->x_owner, channel, controller, value);
}

static void libpd_multi_programchange (int channel, int value)
{
    t_libpd_multi_midi* x = libpd_multi_midi_current();
    if (x != NULL && x->x_hook_programchange)
        x->x_hook_programchange (x->x_owner, channel, value);
}

static void libpd_multi_pitchbend (int channel, int value)
{
    t_libpd_multi_midi* x = libpd_multi_midi_current();
    if (x != NULL && x->x_hook_pitchbend)
        x->x_hook_pitchbend (x->x_owner, channel, value);
}

static void libpd_multi_aftertouch (int channel, int value)
{
    t_libpd_multi_midi* x = libpd_multi_midi_current();
    if (x != NULL && x->x_hook_aftertouch)
        x->x_hook_aftertouch (x->x_owner, channel, value);
}

static void libpd_multi_polyaftertouch (int channel, int pitch, int value)
{
    t_libpd_multi_midi* x = libpd_multi_midi_current();
    if (x != NULL && x->x_hook_polyaftertouch)
        x->x_hook_polyaftertouch (x->x_owner, channel, pitch, value);
}

static void libpd_multi_midibyte (int port, int byte)
{
    t_libpd_multi_midi* x = libpd_multi_midi_current();
    if (x != NULL && x->x_hook_midibyte)
        x->x_hook_midibyte (x->x_owner, port, byte);
}

/* ---- set-up ---- */

/* What Pd's graphical front end reports at start-up: its directory, whether
   its Tcl is old, and the pixel metrics (size, width, height) of its fonts at
   zoom 1 and zoom 2. Without it the engine cannot size text boxes. */
static void libpd_multi_send_init (void)
{
    static const int fontMetrics[36] = {
        8, 5, 11,   10, 6, 13,   12, 7, 16,   16, 10, 19,   24, 14, 29,   36, 22, 44,
        16, 10, 22, 20, 12, 26,  24, 14, 32,  32, 20, 38,   48, 28, 58,   72, 44, 88
    };
    t_atom argv[38];
    int i;
    SETSYMBOL (argv, gensym ("."));
    SETFLOAT (argv + 1, 0);
    for (i = 0; i < 36; ++i)
        SETFLOAT (argv + 2 + i, (t_float) fontMetrics[i]);
    pd_typedmess (gensym ("pd")->s_thing, gensym ("init"), 38, argv);
}

/* Pd remembers the last patch it opened, process-wide, for its next
   loadbang; an object that ignores loadbang takes its place once a patch has
   had its own, so that no closed patch is remembered. */
static t_class* libpd_multi_loaded_class;
static t_pd* libpd_multi_loaded;

static void libpd_multi_loaded_loadbang (t_pd* x, t_floatarg action)
{
    (void) x;
    (void) action;
}

static void libpd_multi_create_classes (void)
{
    sys_lock();
    libpd_multi_loaded_class = class_new (gensym ("libpd_multi_loaded"), (t_newmethod) NULL, NULL,
                                          sizeof (t_pd), CLASS_PD, A_NULL, 0);
    class_addmethod (libpd_multi_loaded_class, (t_method) libpd_multi_loaded_loadbang,
                     gensym ("loadbang"), A_DEFFLOAT, A_NULL);
    libpd_multi_loaded = pd_new (libpd_multi_loaded_class);
    sys_unlock();

    sys_lock();
    libpd_multi_receiver_class = class_new (gensym ("libpd_multi_receiver"), (t_newmethod) NULL,
                                            (t_method) libpd_multi_receiver_free,
                                            sizeof (t_libpd_multi_receiver), CLASS_DEFAULT, A_NULL, 0);
    class_addbang (libpd_multi_receiver_class, libpd_multi_receiver_bang);
    class_doaddfloat (libpd_multi_receiver_class, (t_method) libpd_multi_receiver_float);
    class_addsymbol (libpd_multi_receiver_class, libpd_multi_receiver_symbol);
    class_addlist (libpd_multi_receiver_class, libpd_multi_receiver_list);
    class_addanything (libpd_multi_receiver_class, libpd_multi_receiver_anything);
    sys_unlock();

    sys_lock();
    libpd_multi_midi_class = class_new (gensym ("libpd_multi_midi"), (t_newmethod) NULL,
                                        (t_method) libpd_multi_midi_free,
                                        sizeof (t_libpd_multi_midi), CLASS_DEFAULT, A_NULL, 0);
    sys_unlock();

    sys_lock();
    libpd_multi_print_class = class_new (gensym ("libpd_multi_print"), (t_newmethod) NULL,
                                         (t_method) libpd_multi_print_free,
                                         sizeof (t_libpd_multi_print), CLASS_DEFAULT, A_NULL, 0);
    sys_unlock();
}

/* Classes are the process's: registered once, they exist in every instance. */
static void libpd_multi_setup_extra_objects (void)
{
    sys_lock();
    bob_tilde_setup();
    bonk_tilde_setup();
    choice_setup();
    fiddle_tilde_setup();
    loop_tilde_setup();
    lrshift_tilde_setup();
    pique_setup();
    sigmund_tilde_setup();
    stdout_setup();
    libpd_libraries_setup();
    sys_unlock();
}

static void libpd_multi_setup_once (void)
{
    libpd_set_noteonhook (libpd_multi_noteon);
    libpd_set_controlchangehook (libpd_multi_controlchange);
    libpd_set_programchangehook (libpd_multi_programchange);
    libpd_set_pitchbendhook (libpd_multi_pitchbend);
    libpd_set_aftertouchhook (libpd_multi_aftertouch);
    libpd_set_polyaftertouchhook (libpd_multi_polyaftertouch);
    libpd_set_midibytehook (libpd_multi_midibyte);
    libpd_set_printhook (libpd_multi_print);

    libpd_set_verbose (0);
    libpd_init();
    /* libpd turns Pd's standard path off; each instance sets its own. */
    sys_usestdpath = 1;
    libpd_multi_setup_extra_objects();
    libpd_multi_create_classes();
    libpd_multi_send_init();
    libpd_set_verbose (4);
}

void libpd_multi_setup (void)
{
    static pthread_once_t once = PTHREAD_ONCE_INIT;
    pthread_once (&once, libpd_multi_setup_once);
}

/* ---- creation ---- */

static t_pd* libpd_multi_new_bound (t_class* c, const char* name, t_symbol** bound)
{
    t_pd* x = pd_new (c);
    if (x == NULL)
        return NULL;
    sys_lock();
    *bound = gensym (name);
    sys_unlock();
    pd_bind (x, *bound);
    return x;
}

t_pd* libpd_multi_receiver_create (void* owner, const char* name,
                                   t_libpd_multi_banghook banghook,
                                   t_libpd_multi_floathook floathook,
                                   t_libpd_multi_symbolhook symbolhook,
                                   t_libpd_multi_listhook listhook,
                                   t_libpd_multi_messagehook messagehook)
{
    t_symbol* bound;
    t_libpd_multi_receiver* x = (t_libpd_multi_receiver*) libpd_multi_new_bound (libpd_multi_receiver_class, name, &bound);
    if (x == NULL)
        return NULL;
    x->x_sym = bound;
    x->x_owner = owner;
    x->x_hook_bang = banghook;
    x->x_hook_float = floathook;
    x->x_hook_symbol = symbolhook;
    x->x_hook_list = listhook;
    x->x_hook_message = messagehook;
    return &x->x_obj.ob_pd;
}

t_pd* libpd_multi_midi_create (void* owner,
                               t_libpd_multi_noteonhook noteonhook,
                               t_libpd_multi_controlchangehook controlchangehook,
                               t_libpd_multi_programchangehook programchangehook,
                               t_libpd_multi_pitchbendhook pitchbendhook,
                               t_libpd_multi_aftertouchhook aftertouchhook,
                               t_libpd_multi_polyaftertouchhook polyaftertouchhook,
                               t_libpd_multi_midibytehook midibytehook)
{
    t_symbol* bound;
    t_libpd_multi_midi* x = (t_libpd_multi_midi*) libpd_multi_new_bound (libpd_multi_midi_class, libpd_multi_midi_name, &bound);
    if (x == NULL)
        return NULL;
    x->x_owner = owner;
    x->x_hook_noteon = noteonhook;
    x->x_hook_controlchange = controlchangehook;
    x->x_hook_programchange = programchangehook;
    x->x_hook_pitchbend = pitchbendhook;
    x->x_hook_aftertouch = aftertouchhook;
    x->x_hook_polyaftertouch = polyaftertouchhook;
    x->x_hook_midibyte = midibytehook;
    return &x->x_obj.ob_pd;
}

t_pd* libpd_multi_print_create (void* owner, t_libpd_multi_printhook printhook)
{
    t_symbol* bound;
    t_libpd_multi_print* x = (t_libpd_multi_print*) libpd_multi_new_bound (libpd_multi_print_class, libpd_multi_print_name, &bound);
    if (x == NULL)
        return NULL;
    x->x_owner = owner;
    x->x_hook = printhook;
    return &x->x_obj.ob_pd;
}

/* ---- standard path ---- */

void libpd_multi_add_standard_path (const char* folder)
{
    sys_lock();
    STUFF->st_staticpath = namelist_append (STUFF->st_staticpath, folder, 0);
    sys_unlock();
}

/* The engine does not free it with its instance. */
void libpd_multi_clear_standard_path (void)
{
    sys_lock();
    namelist_free (STUFF->st_staticpath);
    STUFF->st_staticpath = NULL;
    sys_unlock();
}

/* ---- freeing ---- */

int sys_onloadlist (const char* classname);

/* Pd's list of loaded libraries is the process's, and names each by a symbol
   of the instance that loaded it. Freed with their instance, those symbols'
   memory could become a later instance's symbols of the same names: Pd would
   take the library as loaded there, never ask the loader that reveals its
   objects, and fail to create them. The symbols on the list are taken out of
   the instance's table, so that they stay, as Pd's list does. */
static void libpd_multi_keep_loaded_names (void)
{
    int i;
    sys_lock();
    pd_globallock();
    for (i = 0; i < SYMTABHASHSIZE; i++)
    {
        t_symbol** link = &pd_this->pd_symhash[i];
        while (*link != NULL)
        {
            if (sys_onloadlist ((*link)->s_name))
                *link = (*link)->s_next;
            else
                link = &(*link)->s_next;
        }
    }
    pd_globalunlock();
    sys_unlock();
}

void libpd_multi_free_instance (t_pdinstance* instance)
{
    libpd_set_instance (instance);
    libpd_multi_keep_loaded_names();
    libpd_free_instance (instance);
}

/* ---- clocks ---- */

/* A closed patch's editors free themselves a second later, on a clock; run
   out now, that is not on the audio thread. The clocks left are few. */
void libpd_multi_run_out_clocks (void)
{
    int maximumTicks = 100000;
    sys_lock();
    while (pd_this->pd_clock_setlist != NULL && maximumTicks-- > 0)
        sched_tick();
    sys_unlock();
}

/* Pd keeps its audio settings in one process-wide record: every instance's
   preparation writes it, and an instance's DSP turned on while Pd's audio is
   closed (by any instance turning its own off) opens it again with that
   record, maybe another instance's rate and channels. So the settings are
   written under one lock, and the audio is left open with the instance's own
   settings each time its DSP is turned on or off. */
static pthread_mutex_t libpd_multi_audio_settings = PTHREAD_MUTEX_INITIALIZER;

void libpd_multi_init_audio (int inChannels, int outChannels, int sampleRate)
{
    pthread_mutex_lock (&libpd_multi_audio_settings);
    libpd_init_audio (inChannels, outChannels, sampleRate);
    pthread_mutex_unlock (&libpd_multi_audio_settings);
}

void libpd_multi_set_dsp (int on, int inChannels, int outChannels, int sampleRate)
{
    t_atom state;
    SETFLOAT (&state, (t_float) on);
    pthread_mutex_lock (&libpd_multi_audio_settings);

    if (on && sampleRate > 0)
        libpd_init_audio (inChannels, outChannels, sampleRate);

    libpd_message ("pd", "dsp", 1, &state);

    if (! on && sampleRate > 0)
        libpd_init_audio (inChannels, outChannels, sampleRate);

    pthread_mutex_unlock (&libpd_multi_audio_settings);
}

/* Pd gives its write lock back for a moment whenever a patch being read
   loads an object from a library or an abstraction (new_anything takes it
   again), and the loadbang switch is the process's: without this, another
   instance's patch read meanwhile would take the switch this one set, and
   never get its loadbang. One patch is read at a time; taken before any
   instance's lock, so that no thread waits for it holding one. */
static pthread_mutex_t libpd_multi_reading = PTHREAD_MUTEX_INITIALIZER;

/* As libpd_openfile, but the patch's loadbang runs after Pd's process-wide
   write lock is given back: what a patch does when it loads (reading sound
   files, filling tables) then holds only its own instance, and the blocks of
   the other instances go on meanwhile. */
void* libpd_multi_openfile (const char* name, const char* dir)
{
    t_pd* canvas;
    int noloadbang;
    pthread_mutex_lock (&libpd_multi_reading);
    sys_lock();
    pd_globallock();
    noloadbang = sys_noloadbang;
    sys_noloadbang = 1;
    canvas = glob_evalfile (NULL, gensym (name), gensym (dir));
    sys_noloadbang = noloadbang;
    pd_pushsym (libpd_multi_loaded);
    pd_popsym (libpd_multi_loaded);
    pd_globalunlock();
    pthread_mutex_unlock (&libpd_multi_reading);

    if (canvas != NULL && ! noloadbang)
        pd_vmess (canvas, gensym ("loadbang"), "f", (t_float) LB_LOAD);

    sys_unlock();
    return canvas;
}

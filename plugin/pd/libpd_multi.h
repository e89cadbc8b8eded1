#pragma once

/*  Routes libpd's process-wide hooks, and messages sent to bound names, to the
    owner of the engine instance in which they happened. Each engine instance
    has its own symbol table, so one fixed name can be bound to a different
    receiver object in every instance; the hooks look that object up in the
    instance that is current when the engine calls them.
*/

#include <m_pd.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef void (*t_libpd_multi_banghook) (void* owner, const char* recv);
typedef void (*t_libpd_multi_floathook) (void* owner, const char* recv, float f);
typedef void (*t_libpd_multi_symbolhook) (void* owner, const char* recv, const char* symbol);
typedef void (*t_libpd_multi_listhook) (void* owner, const char* recv, int argc, t_atom* argv);
typedef void (*t_libpd_multi_messagehook) (void* owner, const char* recv, const char* selector, int argc, t_atom* argv);

typedef void (*t_libpd_multi_noteonhook) (void* owner, int channel, int pitch, int velocity);
typedef void (*t_libpd_multi_controlchangehook) (void* owner, int channel, int controller, int value);
typedef void (*t_libpd_multi_programchangehook) (void* owner, int channel, int value);
typedef void (*t_libpd_multi_pitchbendhook) (void* owner, int channel, int value);
typedef void (*t_libpd_multi_aftertouchhook) (void* owner, int channel, int value);
typedef void (*t_libpd_multi_polyaftertouchhook) (void* owner, int channel, int pitch, int value);
typedef void (*t_libpd_multi_midibytehook) (void* owner, int port, int byte);

typedef void (*t_libpd_multi_printhook) (void* owner, const char* text);

/* Installs the hooks, initialises the engine and registers the receiver
   classes. Runs once per process, however many threads call it at once. */
void libpd_multi_setup (void);

/* Each creates an object bound in the current engine instance, or returns NULL. */
t_pd* libpd_multi_receiver_create (void* owner, const char* name,
                                   t_libpd_multi_banghook banghook,
                                   t_libpd_multi_floathook floathook,
                                   t_libpd_multi_symbolhook symbolhook,
                                   t_libpd_multi_listhook listhook,
                                   t_libpd_multi_messagehook messagehook);

t_pd* libpd_multi_midi_create (void* owner,
                               t_libpd_multi_noteonhook noteonhook,
                               t_libpd_multi_controlchangehook controlchangehook,
                               t_libpd_multi_programchangehook programchangehook,
                               t_libpd_multi_pitchbendhook pitchbendhook,
                               t_libpd_multi_aftertouchhook aftertouchhook,
                               t_libpd_multi_polyaftertouchhook polyaftertouchhook,
                               t_libpd_multi_midibytehook midibytehook);

t_pd* libpd_multi_print_create (void* owner, t_libpd_multi_printhook printhook);

/* The current instance's standard search path, where Pd keeps its extra folder:
   searched after the patch's own folder, its declared paths and the search
   path, and the base of [declare -stdpath] and -stdlib. */
void libpd_multi_add_standard_path (const char* folder);
void libpd_multi_clear_standard_path (void);

/* libpd_free_instance, leaving Pd's list of loaded libraries true for the
   instances made later. */
void libpd_multi_free_instance (t_pdinstance* instance);

/* libpd_openfile in the current instance, with the patch's loadbang run
   outside Pd's process-wide write lock. */
void* libpd_multi_openfile (const char* name, const char* dir);

/* libpd_init_audio for the current instance, safe while other threads
   prepare other instances. */
void libpd_multi_init_audio (int inChannels, int outChannels, int sampleRate);

/* Turns the current instance's DSP on or off, as the message "dsp" to "pd",
   leaving Pd's audio open with the instance's own settings (the ones it was
   prepared with; none when the rate is 0). Not for the audio thread. */
void libpd_multi_set_dsp (int on, int inChannels, int outChannels, int sampleRate);

/* Advances the current instance's time until no clock is set (within a bound):
   what a closed patch left to do later is done now. */
void libpd_multi_run_out_clocks (void);

#ifdef __cplusplus
}
#endif

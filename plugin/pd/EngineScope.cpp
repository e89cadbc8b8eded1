/*
 * Remembers the current libpd instance on entry and restores it on exit, so scopes nest.
 */
#include "EngineScope.h"

#include <z_libpd.h>

namespace pd
{

EngineScope::EngineScope (t_pdinstance* instance) noexcept
    : previous (libpd_this_instance())
{
    libpd_set_instance (instance);
}

EngineScope::~EngineScope()
{
    libpd_set_instance (previous);
}

} // namespace pd

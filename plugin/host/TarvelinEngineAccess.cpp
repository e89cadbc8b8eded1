/*
 * Holds the engine's spin lock for a scope and releases it only if obtained.
 */
#include "TarvelinEngineAccess.h"

TarvelinEngineAccess::Turn::Turn (TarvelinEngineAccess& access, bool mayWait) noexcept
    : engine (access.engine), owns (mayWait ? (engine.enter(), true) : engine.tryEnter())
{
}

TarvelinEngineAccess::Turn::~Turn()
{
    if (owns)
        engine.exit();
}

/*
 * Scoped holds on one shared spin lock: a constructor takes it or tries to, and the destructor
 * releases it only if it was taken.
 */
#include "TarvelinEngineAccess.h"

// The comma expression makes owns true once enter() returns.
TarvelinEngineAccess::BlockTurn::BlockTurn (TarvelinEngineAccess& access, bool mayWait) noexcept
    : engine (access.engine), owns (mayWait ? (engine.enter(), true) : engine.tryEnter())
{
}

TarvelinEngineAccess::BlockTurn::~BlockTurn()
{
    if (owns)
        engine.exit();
}

TarvelinEngineAccess::Turn::Turn (TarvelinEngineAccess& access) noexcept
    : engine (access.engine)
{
    engine.enter();
}

TarvelinEngineAccess::Turn::~Turn()
{
    engine.exit();
}

TarvelinEngineAccess::TryTurn::TryTurn (TarvelinEngineAccess& access) noexcept
    : engine (access.engine), owns (engine.tryEnter())
{
}

TarvelinEngineAccess::TryTurn::~TryTurn()
{
    if (owns)
        engine.exit();
}

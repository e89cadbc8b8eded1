#include "TarvelinModuleKind.h"

// TARVELIN_INSTRUMENT_MODULE is defined for the instrument module's copy of this file only.
TarvelinModuleKind::Kind TarvelinModuleKind::get() noexcept
{
   #ifdef TARVELIN_INSTRUMENT_MODULE
    return instrument;
   #else
    return effect;
   #endif
}

const char* TarvelinModuleKind::getTypeName (Kind kind) noexcept
{
    return kind == instrument ? "instrument" : "effect";
}

TarvelinModuleKind::Kind TarvelinModuleKind::getOther (Kind kind) noexcept
{
    return kind == instrument ? effect : instrument;
}

#pragma once

#include "ScopedNumericLocale.h"

#include <m_pd.h>

namespace pd
{

/*  Makes an engine instance current on the calling thread for the life of the
    scope, with numbers read and printed in the C locale, and restores both
    afterwards. Every call into the engine happens inside one.
*/
class EngineScope
{
public:
    explicit EngineScope (t_pdinstance* instance) noexcept;
    ~EngineScope();

    EngineScope (const EngineScope&) = delete;
    EngineScope& operator= (const EngineScope&) = delete;

private:
    ScopedNumericLocale numericLocale;
    t_pdinstance* previous;
};

} // namespace pd

#pragma once

/*  The two modules built from these sources, an effect and an instrument,
    differ in what this says: the kind is chosen when a module is linked
    (TarvelinModuleKind.cpp is compiled once for each), the rest of the code is
    the same. It answers a constant, so it may be asked while the module's
    static data are still being set up.
*/
class TarvelinModuleKind
{
public:
    enum Kind
    {
        effect,
        instrument
    };

    /** The kind of the module this code is linked into. */
    static Kind get() noexcept;

    /** The configuration's "type" value that names a kind. */
    static const char* getTypeName (Kind kind) noexcept;

    /** The kind a module of the other variant has. */
    static Kind getOther (Kind kind) noexcept;
};

#pragma once

#include <cstdint>
#include <string>

namespace pd
{

/*  One argument of an engine message as the plug-in holds it: a float, or a
    symbol (any non-zero kind). The default atom is the float 0.
*/
struct Atom
{
    static constexpr int32_t floatKind = 0;
    static constexpr int32_t symbolKind = 1;

    Atom() = default;
    Atom (float f) noexcept : value (f) {}
    Atom (std::string s) : kind (symbolKind), symbol (std::move (s)) {}
    Atom (const char* s) : Atom (std::string (s)) {}

    /** These two keep the room the symbol's text had, so that rewriting an
        atom over and over allocates nothing.
    */
    void setFloat (float f) noexcept
    {
        kind = floatKind;
        value = f;
        symbol.clear();
    }

    void setSymbol (const char* s)
    {
        kind = symbolKind;
        value = 0.0f;
        symbol.assign (s);
    }

    bool isFloat() const noexcept   { return kind == floatKind; }
    bool isSymbol() const noexcept  { return kind != floatKind; }

    bool operator== (const Atom& other) const
    {
        return kind == other.kind && value == other.value && symbol == other.symbol;
    }

    bool operator!= (const Atom& other) const  { return ! operator== (other); }

    int32_t kind = floatKind;
    float value = 0.0f;
    std::string symbol;
};

} // namespace pd

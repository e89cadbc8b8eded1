#include "GeneralNotation.h"

#include <algorithm>
#include <charconv>

std::string formatGeneral (double value, int significantDigits)
{
    // Room for every digit, a sign, the "0.000" of small numbers or an exponent.
    constexpr int room = 16;
    std::string text (static_cast<size_t> (std::max (significantDigits, 0) + room), '\0');

    const auto written = std::to_chars (text.data(), text.data() + text.size(),
                                        value, std::chars_format::general, significantDigits);
    text.resize (static_cast<size_t> (written.ptr - text.data()));
    return text;
}

#pragma once

#include <string>

/** The value as C's "%.*g" writes it in the classic locale: the process
    locale is the host's, and may well use a decimal comma.
*/
std::string formatGeneral (double value, int significantDigits);

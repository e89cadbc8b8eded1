#pragma once

#include <cstdint>
#include <string>
#include <utility>

/*  Readers of the option values of the configuration file and of "param" lines.
    Each returns the value it read or throws its error text as a plain
    std::string ("is empty", or "'" + value + "'" and a phrase), which the
    caller prefixes and logs. Number parsing never depends on the locale.
*/
std::string readText (const std::string& value);
bool readBoolean (const std::string& value);
int32_t readInteger (const std::string& value);
float readFloat (const std::string& value);
int32_t readCode (const std::string& value);
std::pair<int32_t, int32_t> readIntegerPair (const std::string& value);

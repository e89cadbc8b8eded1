#pragma once

#include <gtest/gtest.h>

#include <string>

// Cases of a table that carry a name are listed under it.
template <typename Case>
std::string nameOf (const testing::TestParamInfo<Case>& info)
{
    return info.param.name;
}

#pragma once

#include <lv2/core/lv2.h>

#include <cstring>

namespace tarvelin
{

/** The data of the host's feature with this URI, or nullptr when the host gives none. */
template <typename Data>
Data* findLv2Feature (const LV2_Feature* const* features, const char* uri)
{
    for (auto* const* feature = features; feature != nullptr && *feature != nullptr; ++feature)
        if (std::strcmp ((*feature)->URI, uri) == 0)
            return static_cast<Data*> ((*feature)->data);

    return nullptr;
}

} // namespace tarvelin

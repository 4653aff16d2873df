#include "platform/SaveStore.h"

namespace platform {

std::int32_t MemoryStore::get(std::string_view key, std::int32_t defaultValue) {
    auto it = values.find(key);
    return it == values.end() ? defaultValue : it->second;
}

void MemoryStore::set(std::string_view key, std::int32_t value) {
    auto it = values.find(key);
    if (it == values.end())
        values.emplace(std::string(key), value);
    else
        it->second = value;
}

}  // namespace platform

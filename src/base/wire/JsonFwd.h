#pragma once

#include <nlohmann/json_fwd.hpp>

namespace tessary {

using Json = nlohmann::json;

}  // namespace tessary

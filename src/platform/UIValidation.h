#pragma once
// The answer of a controller's menu validation for one action: enabled,
// and where it applies a check state and a title.

#include <QString>
#include <optional>

namespace movara {

struct UIValidation
{
    bool enabled = false;
    std::optional<bool> checked;
    std::optional<QString> title;
};

} // namespace movara

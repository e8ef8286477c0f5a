#pragma once
// One link of the menu's responder chain: something that may perform a named
// action and says whether (and how) the item for it is enabled, checked and
// titled. The chain asks its links in order; the first that answers owns the
// action.

#include "playback/UIValidation.h"

#include <QString>

#include <functional>
#include <optional>

namespace movara {

struct MenuResponder
{
    // Answers the validation when this responder handles the action.
    std::function<std::optional<UIValidation>(const QString &action)> validate;
    // Performs the action; only called when validate answered.
    std::function<void(const QString &action)> perform;
};

} // namespace movara

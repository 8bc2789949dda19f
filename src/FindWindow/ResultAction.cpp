/*
 * Turns a raw number into a result action by an explicit switch, so that the gaps at 2 and 3 never
 * become an enum value.
 */
#include "FindWindow/ResultAction.h"

namespace tarrowin {

std::optional<ResultAction> resultActionFromRawValue(int rawValue) {
    switch (rawValue) {
    case static_cast<int>(ResultAction::newList):
        return ResultAction::newList;
    case static_cast<int>(ResultAction::addToFrontList):
        return ResultAction::addToFrontList;
    case static_cast<int>(ResultAction::infoWindow):
        return ResultAction::infoWindow;
    default:
        return std::nullopt;
    }
}

} // namespace tarrowin

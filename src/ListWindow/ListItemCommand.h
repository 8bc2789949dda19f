#pragma once

#include <variant>

namespace tarrowin {

// What a toolbar item or a menu item of a List window stands for, by name. The interface file numbers its items,
// and the same number means one command on the toolbar and another in the context menu; code that reaches an item
// by its number turns the number into one of these at once.
namespace ListItemCommands {
// The file manager shows the selected items.
struct RevealSelection {};
// Each selected item opens in its default application.
struct OpenSelection {};
// One Info window for the whole selection.
struct ShowSelectionInfo {};
// The rename dialog, as a sheet on the list.
struct RenameSelection {};
} // namespace ListItemCommands

using ListItemCommand = std::variant<ListItemCommands::RevealSelection, ListItemCommands::OpenSelection,
                                     ListItemCommands::ShowSelectionInfo, ListItemCommands::RenameSelection>;

} // namespace tarrowin

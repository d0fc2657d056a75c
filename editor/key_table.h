#pragma once
// The main window's plain letter keys, each a row with the command it runs (see TKeyCommands). The rows
// name commands of several rooms (render, colours, moving, views, locking, selection), so the table is
// the editor's own.

#include "editor/input/key_commands.h"

#include <vector>

namespace vendrel {

class TEditor;

// The plain letter keys of the main window, each with its command.
std::vector<TKeyRow> PlainKeyTable(TEditor& Editor);

} // namespace vendrel

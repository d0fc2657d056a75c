#pragma once
// The project's name as the program keeps it. A project always has a name: until the user gives it one
// it is called "New Project", from the start, after New, in the preferences, the project file and the
// report alike. An empty name (left so by the user, or stored by earlier versions, which kept a project
// never named with an empty name) is read as that of a new project.

#include <string>

namespace vendrel {

inline constexpr const char* kNewProjectName = "New Project";

// Name, or "New Project" when it is empty.
inline std::string ProjectNameOrNew(std::string Name) {
    return Name.empty() ? std::string(kNewProjectName) : Name;
}

} // namespace vendrel

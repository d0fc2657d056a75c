#pragma once
// What the editor reaches beyond the project and the medium: the model library and the settings file.
// Both belong to the window, which sets them once it has them; the facets read them through these links.

namespace vendrel {

class TMemIniFile;
class TModelLibrary;

struct TEditorLinks {
    // The settings file the editor's choices are written to; not owned, null while it is not open.
    TMemIniFile* SettingsIni = nullptr;
    // The model library (not owned; null: no models to add).
    TModelLibrary* Library = nullptr;
};

} // namespace vendrel

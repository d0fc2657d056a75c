#pragma once
// What a kind's record hooks (TObjectKind, "Documents") receive: the document's record being written or
// read and what the document's own steps hand on to the kinds (the file's name, the layer of an
// insert, the numbering of the processes, the steps that wait until every kind's objects are in).
//
// A kind writes the records of its objects into the document's lists and sets their counts; it reads
// them back into objects built as its add routine builds them. The file formats keep one list per kind
// of record; a kind reads the lists it wrote and no other.

#include "platform/core/geometry3d.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vendrel {

class TCabinet;
class TObject;
class TQzControl3D;
class TQzLayer;
class TTextureCopies;
struct rProjectFile;
struct rSystemFile;
struct rVenueFile;

// Steps a routine runs once every kind's records are read, in the order they were queued.
class TLaterSteps {
public:
    void Add(std::function<void()> Step) { steps_.push_back(std::move(Step)); }
    void Run() {
        for (const auto& step : steps_) {
            step();
        }
        steps_.clear();
    }

private:
    std::vector<std::function<void()>> steps_;
};

// What a load left out because a model it names is not in the library, counted by what the user calls
// it ("cabinet", "line array"), in the order first met.
class TLeftOut {
public:
    void Add(const std::string& What, int Count = 1) {
        const auto at =
            std::find_if(counts_.begin(), counts_.end(), [&](const auto& c) { return c.first == What; });
        if (at != counts_.end()) {
            at->second += Count;
        } else {
            counts_.emplace_back(What, Count);
        }
    }
    void Merge(const TLeftOut& Other) {
        for (const auto& [what, count] : Other.counts_) {
            Add(what, count);
        }
    }
    bool Empty() const { return counts_.empty(); }
    // One line a kind, ending in a line break: "4 cabinets", "1 line array".
    std::string Lines() const {
        std::string text;
        for (const auto& [what, count] : counts_) {
            text += std::to_string(count) + " " + what + (count == 1 ? "" : "s") + "\r\n";
        }
        return text;
    }

private:
    std::vector<std::pair<std::string, int>> counts_;
};

// A step of a document's routine at its rank: the document's own steps and the kinds' steps (at their
// ranks, TKindRanks) run in rank order, equal ranks in the order given.
struct TRankedStep {
    int Rank;
    std::function<void()> Run;
};
inline void RunInRankOrder(std::vector<TRankedStep> Steps) {
    std::stable_sort(Steps.begin(), Steps.end(),
                     [](const TRankedStep& a, const TRankedStep& b) { return a.Rank < b.Rank; });
    for (const TRankedStep& step : Steps) {
        step.Run();
    }
}

// A project being saved. The kind that stores pictures beside the file plans them in Copies, which
// the save copies once the record is complete. An object a dialog is still making is no part of it.
struct TProjectOut {
    rProjectFile& File;
    std::filesystem::path FileName;
    std::unique_ptr<TTextureCopies>& Copies;
    const std::vector<const TObject*>& InTheMaking;
    bool Writes(const TObject* Obj) const {
        return std::find(InTheMaking.begin(), InTheMaking.end(), Obj) == InTheMaking.end();
    }
};

// A project being opened: its record has been read and checked whole; the scene is empty.
struct TProjectIn {
    const rProjectFile& File;
    std::string FileName;
    std::string AppDataPath; // holds the library's textures
    // The layer the file's objects name by number.
    std::function<TQzLayer*(int32_t)> LayerAt;
    // What waits for every kind's objects (presets and processes named by number, the zones' maps).
    TLaterSteps Presets;
    // The file's objects the open could not build, their models not being in the library.
    TLeftOut LeftOut;
};

// A sound system being saved: the kind writes the records of its members.
struct TSystemOut {
    rSystemFile& File;
    // The file's number of the process a cabinet uses (0: bypass), numbering the processes in the
    // order the cabinets first use them.
    std::function<int32_t(const TCabinet&)> ProcessNumber;
};

// A sound system being inserted: its record has been read and checked, its models found.
struct TSystemIn {
    const rSystemFile& File;
    TPoint3D Offset;       // added to every stored position: the system is centred on the origin
    TQzLayer* Layer;       // the active layer, which takes everything
    int32_t LayerIndex;    // its place in the layer list
    int32_t ProcessOffset; // the project's processes before the file's, added to stored numbers
    std::function<TQzLayer*(int32_t)> LayerAt;
    // Every object the insert added (taken back, the last first, when the insert fails).
    std::vector<TQzControl3D*>& Added;
    // An object of the system, selected and appended to the selection.
    std::function<void(TQzControl3D&)> Select;
};

// A venue being exported: every object of the kinds that travel in venues.
struct TVenueOut {
    rVenueFile& File;
    std::filesystem::path FileName;
    std::unique_ptr<TTextureCopies>& Copies;
};

// A venue being imported: the file's layers have been added or merged.
struct TVenueIn {
    rVenueFile& File; // its records may be changed in place
    std::string FileName;
    std::string AppDataPath; // holds the library's textures
    // The number of the project's layer that takes the objects of a stored layer number, and the
    // project's layer of a number.
    std::function<int32_t(int32_t)> LayerNumberOf;
    std::function<TQzLayer*(int32_t)> LayerAt;
    // What waits until every kind's objects and the layer list are in.
    TLaterSteps Finally;
    // The file's objects the import could not build, their models not being in the library.
    TLeftOut LeftOut;
};

} // namespace vendrel

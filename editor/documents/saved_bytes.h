#pragma once
// Whether the project is modified, decided from what the project keeps: the bytes a save would write now,
// compared with those the last save, open or new project left. Every path that changes what a save
// writes is seen, whether it marks the project itself or not, and an edit taken back (a value retyped, a
// drag released where it was pressed, a list item chosen again) is no change.
//
// The comparison leaves out what only shows the project: the views' cameras and the view shown, the
// selection, the active layer, and the continuous rendering (a preference that the file records but an
// open does not read). The file keeps them all the same, and they come back from it unchanged.

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace vendrel {

struct rProjectFile;

class TSavedBytes {
public:
    // The bytes of Record as the comparison sees them. Raises as the project-file writer does when the
    // record cannot be stored.
    static std::vector<uint8_t> Comparable(rProjectFile Record);

    // The project as saved: Bytes (from Comparable) are what it holds.
    void Keep(std::vector<uint8_t> Bytes) { saved_ = std::move(Bytes); }
    // The project differs from its file whatever it holds (an open left objects out) until the next Keep.
    void Forget() { saved_.reset(); }
    // Whether a project whose comparable bytes are Now differs from the one kept.
    bool Differs(const std::vector<uint8_t>& Now) const { return !saved_ || *saved_ != Now; }

private:
    std::optional<std::vector<uint8_t>> saved_;
};

} // namespace vendrel

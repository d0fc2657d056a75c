#pragma once
// Records of the program's files that several benchmarks build alike.

#include <string>

#include "files/system_file.h"

namespace vendrel::bench {

// A sound-system file of this program with nothing in it yet.
inline rSystemFile EmptySystemFile(const std::string& Name) {
    rSystemFile s;
    s.Header.SoftType = "Vendrel";
    s.Header.FileMajorVer = 1;
    s.Header.MajorVersion = 3;
    s.Header.MinorVersion = 1;
    s.Header.Name = Name;
    return s;
}

// An active cabinet of the sample maker on its first preset, fed by process Process (none at 0).
inline rPRJArrayItem SampleCabinet(const char* Model, const char* Variant, int Process = 0) {
    rPRJArrayItem item;
    item.ClassName = "TCabinet";
    item.ModelName = Model;
    item.VariantName = Variant;
    item.BrandName = "Sample Acoustics";
    item.Active = true;
    item.IntPresetid = 1;
    item.ExtDSPid = Process;
    return item;
}

// Element K of a line array of LA10s, each 2 degrees down from the one above it.
inline rPRJArrayItem La10Element(int K, int Process = 0) {
    rPRJArrayItem item = SampleCabinet("LA10", "90", Process);
    item.Rotation = {0, 0, K == 0 ? 0.0f : 2.0f};
    return item;
}

} // namespace vendrel::bench

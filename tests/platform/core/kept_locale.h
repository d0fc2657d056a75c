#pragma once
// The process's C locale for a test that runs code under another one (the toolkit sets the user's at
// start): whatever the test switches to, the locale in force before comes back when the scope ends, on
// every exit path, a failed assertion's and a thrown exception's included.

#include <clocale>
#include <string>

namespace vendrel::testing {

class KeptLocale {
public:
    KeptLocale() : previous_(std::setlocale(LC_ALL, nullptr)) {}
    ~KeptLocale() { std::setlocale(LC_ALL, previous_.c_str()); }
    KeptLocale(const KeptLocale&) = delete;
    KeptLocale& operator=(const KeptLocale&) = delete;

    // Switches every category to the named locale; false, with nothing changed, when the machine has
    // not installed it.
    static bool Use(const char* Name) { return std::setlocale(LC_ALL, Name) != nullptr; }

private:
    const std::string previous_;
};

} // namespace vendrel::testing

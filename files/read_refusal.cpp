/*
 * Builds the text shown when a file could not be read: a plain sentence with the file's name and,
 * where there is one, the detail behind it after a CR LF. ReadRefusalMessage picks the sentence
 * from the type of a caught exception, while FaultRefusalMessage serves a check that reports its
 * finding as text. Both fall back on NotOurFileSentence when the content itself is wrong.
 */
#include "files/read_refusal.h"

#include "platform/core/ascii_case.h"
#include "platform/core/atomic_file.h"
#include "platform/core/byte_stream.h"

namespace vendrel {

std::string NotOurFileSentence(const std::filesystem::path& File, const std::string& Kind,
                               const std::string& SoftwareName) {
    return File.filename().string() + " is not a " + SoftwareName + " " + Kind + ", or it is damaged.";
}

std::string FaultRefusalMessage(const std::filesystem::path& File, const std::string& Kind,
                                const std::string& SoftwareName, const std::string& Fault) {
    std::string sentence = Fault;
    // The checks word their findings to follow other words; on a line of their own they begin one.
    if (!sentence.empty()) {
        // The test above guards front(), which is undefined on an empty string; "no layer 3"
        // becomes "No layer 3."
        sentence.front() = UpperAscii(sentence.front());
    }
    return NotOurFileSentence(File, Kind, SoftwareName) + "\r\n" + sentence + ".";
}

std::string ReadRefusalMessage(const std::filesystem::path& File, const std::string& Kind,
                               const std::string& SoftwareName, std::exception_ptr Error) {
    const std::string name = File.filename().string();
    try {
        // Rethrowing gives the stored exception its type back, so the handlers below can sort it.
        // Error must not be null.
        std::rethrow_exception(Error);
    } catch (const EReadError& e) {
        switch (e.Fault()) {
        case TReadFault::CutShort:
            return name + " is cut short.\r\n" + e.Detail();
        case TReadFault::NewerVersion:
            return name + " was saved by a newer version of " + SoftwareName +
                   ": update the program to open it.\r\n" + e.Detail();
        case TReadFault::OldVersion:
            return name + " was saved by an old version of " + SoftwareName + " and cannot be read.\r\n" +
                   e.Detail();
        case TReadFault::Damaged:
            // Leaves the switch for the general sentence after it.
            break;
        }
        return NotOurFileSentence(File, Kind, SoftwareName) + "\r\n" + e.Detail();
    } catch (const EFileError& e) {
        return name + " cannot be read: it is missing, or you may not read it.\r\n" + e.what();
    } catch (const std::exception& e) {
        return name + " cannot be read.\r\n" + e.what();
    } catch (...) {
        // What lands here need not carry a message, so there is no second line.
        return name + " cannot be read.";
    }
}

} // namespace vendrel

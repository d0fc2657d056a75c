/*
 * Converts the fixed-size header between its raw image and rWDXHeaderFile, and judges a file by
 * it. The reader and the writer go through the same fields in the same order, so a change to one
 * needs the same change in the other and in kSize. The three file checks share one helper that
 * loads just the header's bytes, while the version checks work on a header that has already been
 * read.
 */
#include "files/library_header.h"

#include "platform/core/message_box.h"

namespace vendrel {

rWDXHeaderFile ReadWDXHeader(TLibraryReader& Reader) {
    rWDXHeaderFile h;
    const size_t start = Reader.Position();
    h.SoftType = Reader.ShortString(25);
    // The text before takes 26 bytes, so these two bring the first integer to offset 28, a
    // multiple of 4.
    Reader.Skip(2);
    h.FileMajorVer = Reader.I32();
    h.FileMinorVer = Reader.I32();
    h.BrandName = Reader.ShortString(25);
    h.SerieName = Reader.ShortString(25);
    h.ModelName = Reader.ShortString(kModelNameLength);
    h.PresetName = Reader.ShortString(25);
    h.CreatedBy = Reader.ShortString(25);
    h.Comments = Reader.ShortString(200);
    h.MajorVersion = Reader.U8();
    h.MinorVersion = Reader.U8();
    h.ReleaseVersion = Reader.U8();
    h.BuildVersion = Reader.U8();
    h.VariantName = Reader.ShortString(kVariantNameLength);
    h.ModelUpdateVersion = Reader.U8();
    h.IsProjectOnly_NoCopySources = Reader.Bool8();
    h.Flags[0] = Reader.Bool8();
    h.Flags[1] = Reader.Bool8();
    Reader.Skip(40);
    // Guards the layout against edits of the field list: 36 bytes up to the file versions, 130 for
    // five names, 201 for the comments, 4 version bytes, 21 for the variant, 4 single bytes and 40
    // skipped make 436.
    if (Reader.Position() - start != rWDXHeaderFile::kSize) {
        throw ELibraryFileError("Library header layout");
    }
    return h;
}

void WriteWDXHeader(ByteWriter& Writer, const rWDXHeaderFile& Header) {
    const size_t start = Writer.Position();
    Writer.ShortString(Header.SoftType, 25);
    Writer.Zeros(2);
    Writer.I32(Header.FileMajorVer);
    Writer.I32(Header.FileMinorVer);
    Writer.ShortString(Header.BrandName, 25);
    Writer.ShortString(Header.SerieName, 25);
    Writer.ShortString(Header.ModelName, kModelNameLength);
    Writer.ShortString(Header.PresetName, 25);
    Writer.ShortString(Header.CreatedBy, 25);
    Writer.ShortString(Header.Comments, 200);
    for (const uint8_t v :
         {Header.MajorVersion, Header.MinorVersion, Header.ReleaseVersion, Header.BuildVersion}) {
        Writer.U8(v);
    }
    Writer.ShortString(Header.VariantName, kVariantNameLength);
    Writer.U8(Header.ModelUpdateVersion);
    Writer.Bool8(Header.IsProjectOnly_NoCopySources);
    Writer.Bool8(Header.Flags[0]);
    Writer.Bool8(Header.Flags[1]);
    Writer.Zeros(40);
    if (Writer.Position() - start != rWDXHeaderFile::kSize) {
        throw ELibraryFileError("Library header layout");
    }
}

namespace {

bool isWendrixFile(const std::filesystem::path& FileName, rWDXHeaderFile& Header) {
    const std::vector<uint8_t> head = ReadLibraryFileHead(FileName, rWDXHeaderFile::kSize);
    TLibraryReader reader(head);
    // The caller's Header is overwritten even when the answer is false, so it can still be
    // inspected for a file with another software name.
    Header = ReadWDXHeader(reader);
    return Header.SoftType == kLibrarySoftType;
}

} // namespace

bool IsWendrixCabinetFile(const std::filesystem::path& FileName, rWDXHeaderFile& Header) {
    return isWendrixFile(FileName, Header);
}

bool IsWendrixFrameFile(const std::filesystem::path& FileName, rWDXHeaderFile& Header) {
    return isWendrixFile(FileName, Header);
}

bool IsWendrixOrnamentFile(const std::filesystem::path& FileName, rWDXHeaderFile& Header) {
    return isWendrixFile(FileName, Header);
}

// Compares field by field and lets the first difference decide. Against a minimum of 3.0.5,
// version 3.1.0 passes on its minor number although its release is lower, and 2.9.9 fails on the
// major number alone.
bool EsVersionCompatibleConVendrel(const rWDXHeaderFile& Header, const TLibraryMinVersion& Min) {
    if (Header.MajorVersion != Min.Major) {
        return Header.MajorVersion > Min.Major;
    }
    if (Header.MinorVersion != Min.Minor) {
        return Header.MinorVersion > Min.Minor;
    }
    return Header.ReleaseVersion >= Min.Release;
}

bool ConfirmOtherFrameOrOrnamentVersion(const rWDXHeaderFile& Header, const std::string& KindPlural,
                                        const std::string& SoftwareName) {
    if (SoftwareName != kLibrarySoftType || Header.FileMajorVer == 3) {
        return true;
    }
    const std::string text = "You are trying to open a File v" + std::to_string(Header.MajorVersion) + "." +
                             std::to_string(Header.MinorVersion) + "\r\n" + "This software works with " +
                             KindPlural + " v3.0\r\n" + "Do you want to try it anayway?";
    // Any result other than mrYes counts as a refusal.
    return MessageBoxService().MessageDlg(text, TMsgDlgType::mtConfirmation,
                                          {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) == TModalResult::mrYes;
}

} // namespace vendrel

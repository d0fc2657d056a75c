// Readers of the non-graphical objects of the OBJECTS section and of application groups.

#include "files/dxf_reader.h"
#include "files/dxf_record_steps.h"
#include "platform/core/ascii_case.h"

namespace vendrel {

using namespace dxf_steps;

// Returns nullptr, with the parser unmoved, unless a 102 is current. Otherwise the result is named
// after the opening 102 and holds the groups inside it in file order. If stepping on fails midway,
// the caller still gets what was collected so far.
std::unique_ptr<TDxfValuesList> ParseAppGroup(TDxfParser* p) {
    if (!DxfCurrentIs(p, 102)) {
        return nullptr;
    }
    auto list = std::make_unique<TDxfValuesList>();
    // Must be read before PassOver, because the scanner's ValStr then belongs to the next group.
    list->Name = p->scanner->ValStr;
    if (!PassOver(p)) {
        return list;
    }
    // A group without its closing 102 ends where the next record starts rather than taking it.
    while (InRecord(p) && p->scanner->CodeGroup != 102) {
        AddScannerValue(*list, *p->scanner);
        if (!PassOver(p)) {
            return list;
        }
    }
    // The loop also ends at the end of the record, so the code is tested again and only a 102 is
    // consumed. Its text isn't looked at: whichever 102 comes next closes the group.
    if (DxfCurrentIs(p, 102)) {
        p->Next();
    }
    return list;
}

// Takes ownership of List and files it by name. The opening brace is part of the name and the
// match is case-sensitive. Names other than the two known ones share AppCodes, and a later group
// for the same slot replaces the earlier one.
void AttachAppGroup(TDxfObject& Obj, std::unique_ptr<TDxfValuesList> List) {
    if (!List) {
        return;
    }
    if (List->Name == "{ACAD_REACTORS") {
        Obj.Reactors = std::move(List);
    } else if (List->Name == "{ACAD_XDICTIONARY") {
        Obj.XDict = std::move(List);
    } else {
        Obj.AppCodes = std::move(List);
    }
}

void AddScannerValue(TDxfValuesList& List, const TDxfScanner& Scanner) {
    const int32_t code = Scanner.CodeGroup;
    // The group code, not the text, decides which of the scanner's value fields is valid to read.
    // Both 16-bit and 32-bit integers come from ValInt, and types without a case of their own are
    // stored as strings.
    switch (DxfGroupCodeType(code)) {
    case TDxfType::dtInt16:
    case TDxfType::dtInt32:
        List.AddInt(code, Scanner.ValInt);
        break;
    case TDxfType::dtInt64:
        List.AddInt64(code, Scanner.ValInt64);
        break;
    case TDxfType::dtDouble:
        List.AddFloat(code, Scanner.ValFloat);
        break;
    default:
        List.AddStr(code, Scanner.ValStr);
        break;
    }
}

namespace dxf_steps {

// The discarding counterpart of ParseAppGroup, with no limit on the number of groups. With 102
// "{ACAD_REACTORS", 330, 102 "}", 330, it passes the first three and stops at the last 330, which
// the caller then reads as the owner.
void SkipAppGroups(TDxfParser* p) {
    while (DxfCurrentIs(p, 102)) {
        if (!PassOver(p)) {
            return;
        }
        // InRecord keeps a group without a closing 102 from running into the next record.
        while (InRecord(p) && p->scanner->CodeGroup != 102) {
            if (!PassOver(p)) {
                return;
            }
        }
        // Either the record ended without a closing 102 or stepping past it failed. In both cases
        // there is no further group to look for.
        if (!DxfCurrentIs(p, 102) || !PassOver(p)) {
            return;
        }
    }
}

} // namespace dxf_steps

namespace {

// Handle, up to three application groups, owner.
void ParseObjectHeader(TDxfParser* p, TDxfObject& o) {
    o.Handle = ConsumeStr(p, 5, "");
    // Application groups may hold 330 groups of their own, so they must be gone before the owner
    // is asked for. Each pass consumes at least the opening 102, and AttachAppGroup has three
    // slots to fill.
    for (int k = 0; k < 3 && DxfCurrentIs(p, 102); ++k) {
        AttachAppGroup(o, ParseAppGroup(p));
    }
    o.Owner = ConsumeStr(p, 330, "");
}

void ReadDictionaryVar(TDxfParser* p, TDxfDictionaryVar& o) {
    o.SubClass2 = ConsumeStr(p, 100, "");
    o.SchemaNum = ConsumeInt(p, 280, 0);
    o.Value = ConsumeStr(p, 1, "");
}

void ReadDictionary(TDxfParser* p, TDxfDictionary& o) {
    o.SubClass2 = ConsumeStr(p, 100, "");
    o.isHardOwner = ConsumeInt(p, 280, 0);
    o.CloneFlag = ConsumeInt(p, 281, 0);
    // An entry is a name (3) followed by a handle in 350 or 360. For 3 "ACAD_GROUP", 350 "D" the
    // pair added is ACAD_GROUP and D. The name is consumed on every pass, so the loop moves on
    // even when neither handle follows, and the entry then gets an empty reference.
    while (DxfCurrentIs(p, 3)) {
        const std::string name = ConsumeStr(p, 3, "");
        std::string ref = ConsumeStr(p, 350, "");
        if (ref.empty()) {
            ref = ConsumeStr(p, 360, "");
        }
        o.AddEntry(name, ref);
    }
}

void ReadDictionaryWithDefault(TDxfParser* p, TDxfAcDbDictionaryWDFLT& o) {
    o.SubClass2 = ConsumeStr(p, 100, "");
    o.CloneFlag = ConsumeInt(p, 281, 0);
    while (DxfCurrentIs(p, 3)) {
        // The name is consumed in a statement of its own. C++ doesn't fix the order in which
        // arguments are evaluated, so with both calls inside AddEntry the 350 could be asked for
        // while the 3 is still current.
        const std::string name = ConsumeStr(p, 3, "");
        o.AddEntry(name, ConsumeStr(p, 350, ""));
    }
    // The entry loop stops at the first group that isn't a 3, normally this second subclass
    // marker, which introduces the default entry's handle.
    o.SubClass3 = ConsumeStr(p, 100, "");
    o.DefaultID = ConsumeStr(p, 340, "");
}

void ReadXRecord(TDxfParser* p, TDxfXRecord& o) {
    o.SubClass2 = ConsumeStr(p, 100, "");
    // A 280 directly after the marker is the clone flag. From there on groups are data, stored by
    // code without interpretation, including a further 280.
    o.CloneFlag = ConsumeInt(p, 280, 0);
    while (InRecord(p)) {
        // XRec is dereferenced without a test, so the record must already hold its list when it is
        // passed in.
        AddScannerValue(*o.XRec, *p->scanner);
        if (!PassOver(p)) {
            return;
        }
    }
}

void ReadMLineStyle(TDxfParser* p, TDxfMLineStyle& o) {
    o.SubClass2 = ConsumeStr(p, 100, "");
    o.StyleName = ConsumeStr(p, 2, "");
    o.Flags = ConsumeInt(p, 70, 0);
    o.Descr = ConsumeStr(p, 3, "");
    o.FillColor = ConsumeInt(p, 62, 0);
    o.StAngle = ConsumeFloat(p, 51, 0.0);
    o.EndAngle = ConsumeFloat(p, 52, 0.0);
    o.NumElems = ConsumeInt(p, 71, 0);
    // Points to the element that the following 62 and 6 groups belong to. It stays null until the
    // first 49, and those codes are ignored until then.
    TDxfMLineStyleEntry* element = nullptr;
    while (InRecord(p)) {
        const TDxfScanner& s = *p->scanner;
        if (s.CodeGroup == 49) {
            // A 49 opens a new element. The groups 49, 62, 6, 49, 62, 6 thus give two elements,
            // each with its own offset, colour and line type. NumElems plays no part in this; the
            // 49 groups alone decide how many there are.
            element = o.AddEntry();
            element->Offset = s.ValFloat;
        } else if (element != nullptr && s.CodeGroup == 62) {
            element->Color = s.ValInt;
        } else if (element != nullptr && s.CodeGroup == 6) {
            element->LineType = s.ValStr;
        }
        if (!PassOver(p)) {
            return;
        }
    }
}

// Stores one group in the cell and returns false if the code isn't a cell property. The three
// tables map consecutive codes to fields by position, so their order must follow the codes and
// their length must match the ranges tested below.
bool TakeTableCellValue(TDxfTableCell& cell, const TDxfScanner& s) {
    const int32_t c = s.CodeGroup;
    const int32_t i = s.ValInt;
    int32_t* const bordTypes[] = {&cell.BordType1, &cell.BordType2, &cell.BordType3,
                                  &cell.BordType4, &cell.BordType5, &cell.BordType6};
    int32_t* const bordVis[] = {&cell.isBordVis1, &cell.isBordVis2, &cell.isBordVis3,
                                &cell.isBordVis4, &cell.isBordVis5, &cell.isBordVis6};
    int32_t* const bordColors[] = {&cell.BordColor1, &cell.BordColor2, &cell.BordColor3,
                                   &cell.BordColor4, &cell.BordColor5, &cell.BordColor6};
    // The offset from the first code is the index: 276 gives 2 and so BordType3, 287 gives 3 and
    // isBordVis4, 69 gives 5 and BordColor6. The codes 62 and 63 lie just below the border colours
    // and are handled separately.
    if (c >= 274 && c <= 279) {
        *bordTypes[c - 274] = i;
    } else if (c >= 284 && c <= 289) {
        *bordVis[c - 284] = i;
    } else if (c >= 64 && c <= 69) {
        *bordColors[c - 64] = i;
    } else if (c == 140) {
        cell.Height = s.ValFloat;
    } else if (c == 170) {
        cell.Align = i;
    } else if (c == 62) {
        cell.Color = i;
    } else if (c == 63) {
        cell.FillColor = i;
    } else if (c == 283) {
        cell.isUseFillColor = i;
    } else if (c == 90) {
        cell.CellDataType = i;
    } else if (c == 91) {
        cell.CellUnit = i;
    } else {
        return false;
    }
    return true;
}

// Reads groups in any order up to the end of the record. Codes with a case of their own go to the
// style even after a cell has been opened; the rest go to the latest cell.
void ReadTableStyle(TDxfParser* p, TDxfTableStyle& o) {
    int versionFlagsSeen = 0;
    TDxfTableCell* cell = nullptr;
    while (InRecord(p)) {
        const TDxfScanner& s = *p->scanner;
        switch (s.CodeGroup) {
        case 100:
            o.SubClass2 = s.ValStr;
            break;
        case 3:
            o.Descr = s.ValStr;
            break;
        case 40:
            o.HorzMargin = s.ValFloat;
            break;
        case 41:
            o.VertMargin = s.ValFloat;
            break;
        case 70:
            o.FlowDir = s.ValInt;
            break;
        case 71:
            o.Flags = s.ValInt;
            break;
        case 281:
            o.isColHeadSupp = s.ValInt;
            break;
        case 280:
            // The first 280 is the version, the second the title suppression.
            if (versionFlagsSeen == 0) {
                o.VerNum = s.ValInt;
            } else if (versionFlagsSeen == 1) {
                o.isTitleSupp = s.ValInt;
            }
            // Counted on every 280, so a third or later one changes neither field.
            ++versionFlagsSeen;
            break;
        case 7:
            // A 7 names a text style and starts a new cell. Cell properties that come before the
            // first 7 have no cell to go to and are passed over.
            cell = o.AddCell();
            cell->StyleName = s.ValStr;
            break;
        default:
            if (cell != nullptr) {
                TakeTableCellValue(*cell, s);
            }
            break;
        }
        if (!PassOver(p)) {
            return;
        }
    }
}

// Stores one group by its code and returns false for an unknown one. The tables are indexed by the
// distance from the first code of the range: 45 gives 5 and so HeightMm, 75 gives 3 and StdScale,
// 149 gives 2 and PaperImgOrigY. Adding or moving a table entry shifts the meaning of the codes
// after it.
bool TakePlotSettingsValue(TDxfPlotSettings& o, const TDxfScanner& s) {
    const int32_t c = s.CodeGroup;
    const double f = s.ValFloat;
    const int32_t i = s.ValInt;
    double* const reals40[] = {&o.MarginLeftMm, &o.MarginBottomMm, &o.MarginRightMm, &o.MarginTopMm,
                               &o.WidthMm,      &o.HeightMm,       &o.OffsetX,       &o.OffsetY,
                               &o.PlotX,        &o.PlotY};
    double* const reals140[] = {&o.PlotX2, &o.PlotY2, &o.Numerator, &o.Denominator};
    double* const reals147[] = {&o.ViewScale, &o.PaperImgOrigX, &o.PaperImgOrigY};
    int32_t* const ints72[] = {&o.PlotUnits,     &o.PlotRotation, &o.PlotType,    &o.StdScale,
                               &o.ShadePlotMode, &o.ShadePlotRes, &o.ShadePlotDPI};
    if (c >= 40 && c <= 49) {
        *reals40[c - 40] = f;
    } else if (c >= 140 && c <= 143) {
        *reals140[c - 140] = f;
    } else if (c >= 147 && c <= 149) {
        *reals147[c - 147] = f;
    } else if (c >= 72 && c <= 78) {
        *ints72[c - 72] = i;
    } else if (c == 70) {
        o.Flags = i;
    } else if (c == 1) {
        o.PageName = s.ValStr;
    } else if (c == 2) {
        o.PrinterName = s.ValStr;
    } else if (c == 4) {
        o.PaperSize = s.ValStr;
    } else if (c == 6) {
        o.PlotViewName = s.ValStr;
    } else if (c == 7) {
        o.StyleSheet = s.ValStr;
    } else if (c == 333) {
        o.ShadePlotID = s.ValStr;
    } else {
        return false;
    }
    return true;
}

// Groups in any order up to the next record's start or the second 100 group (the layout's own
// subclass), both left in place.
void ReadPlotSettings(TDxfParser* p, TDxfPlotSettings& o) {
    bool subClassSeen = false;
    while (InRecord(p)) {
        const TDxfScanner& s = *p->scanner;
        if (s.CodeGroup == 100) {
            // Stopping here matters because the layout's own groups reuse codes: a 1 is the page
            // name before this marker and the layout name after it, and 70 holds different flags.
            // Reading on would overwrite the plot settings with layout values.
            if (subClassSeen) {
                return;
            }
            subClassSeen = true;
            o.SubClass2 = s.ValStr;
        } else {
            TakePlotSettingsValue(o, s);
        }
        if (!PassOver(p)) {
            return;
        }
    }
}

void ReadLayout(TDxfParser* p, TDxfLayout& o) {
    // Fills the plot settings part of the layout and leaves the second 100 current, which the next
    // call takes. From that point the groups are read in a fixed order.
    ReadPlotSettings(p, o);
    o.SubClass3 = ConsumeStr(p, 100, "");
    o.LayoutName = ConsumeStr(p, 1, "");
    o.LayoutFlags = ConsumeInt(p, 70, 0);
    o.TabOrder = ConsumeInt(p, 71, 0);
    ConsumePoint(p, o.MinLim, 10);
    ConsumePoint(p, o.MaxLim, 11);
    ConsumePoint(p, o.InsBase, 12);
    ConsumePoint(p, o.ExtMin, 14);
    ConsumePoint(p, o.ExtMax, 15);
    // The elevation stands between the extents (14, 15) and the UCS origin (13), so the point
    // codes aren't asked for in numerical order.
    o.Elevation = ConsumeFloat(p, 146, 0.0);
    ConsumePoint(p, o.UCSOrig, 13);
    ConsumePoint(p, o.UCSXAxis, 16);
    ConsumePoint(p, o.UCSYAxis, 17);
    o.OrthoTypes = ConsumeInt(p, 76, 0);
    o.PaperId = ConsumeStr(p, 330, "");
    o.LastVPortId = ConsumeStr(p, 331, "");
    o.UcsId = ConsumeStr(p, 345, "");
    o.UcsOrthoId = ConsumeStr(p, 346, "");
    o.ShadePlotId3 = ConsumeStr(p, 333, "");
}

// Handle, application groups and owner are read first, so read starts at the object's own subclass
// marker. The pointer converts to the base type only on return.
template <typename Object, typename Reader>
std::unique_ptr<TDxfObject> ReadObject(TDxfParser* p, std::unique_ptr<Object> o, Reader read) {
    ParseObjectHeader(p, *o);
    read(p, *o);
    return o;
}

// For kinds with nothing beyond the common header; it gives ReadObject a reader to call.
void ReadNothing(TDxfParser*, TDxfObject&) {}

} // namespace

// Returns nullptr for a null parser, a missing scanner or an unlisted kind, without consuming a
// group. Otherwise the caller owns the object, and the parser stands where the reader stopped,
// which for the readers of ordered groups can be before the end of the record.
std::unique_ptr<TDxfObject> ParseDxfObject(TDxfParser* p) {
    if (p == nullptr || p->scanner == nullptr) {
        return nullptr;
    }
    // Two forms of the name are needed: the upper-case one for comparing, and the file's own
    // spelling for ObjectType at the end.
    const std::string asRead = p->EntityType;
    const std::string kind = UpperAscii(asRead);
    std::unique_ptr<TDxfObject> o;
    if (kind == "ACDBDICTIONARYWDFLT") {
        o = ReadObject(p, std::make_unique<TDxfAcDbDictionaryWDFLT>(kind), ReadDictionaryWithDefault);
    } else if (kind == "ACDBPLACEHOLDER") {
        o = ReadObject(p, std::make_unique<TDxfAcDbPlaceHolder>(kind), ReadNothing);
    } else if (kind == "DICTIONARY") {
        o = ReadObject(p, std::make_unique<TDxfDictionary>(kind), ReadDictionary);
    } else if (kind == "DICTIONARYVAR") {
        o = ReadObject(p, std::make_unique<TDxfDictionaryVar>(kind), ReadDictionaryVar);
    } else if (kind == "LAYOUT") {
        o = ReadObject(p, std::make_unique<TDxfLayout>(kind), ReadLayout);
    } else if (kind == "MLINESTYLE") {
        o = ReadObject(p, std::make_unique<TDxfMLineStyle>(kind), ReadMLineStyle);
    } else if (kind == "TABLESTYLE") {
        o = ReadObject(p, std::make_unique<TDxfTableStyle>(kind), ReadTableStyle);
    } else if (kind == "XRECORD") {
        o = ReadObject(p, std::make_unique<TDxfXRecord>(kind), ReadXRecord);
    }
    // Style and extension records take their type as the file writes it.
    if (o && o->ObjectType.empty()) {
        o->ObjectType = asRead;
    }
    return o;
}

} // namespace vendrel

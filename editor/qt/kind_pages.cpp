#include "editor/qt/kind_pages.h"

#include "editor/qt/object_pages.h"

namespace vendrel {

// A page's line: the page file (editor/qt/<kind>_page.cpp) defines Register<Name>Page, which registers
// its page by its kind's type (a page of no kind adds itself); the line declares it and runs it.
#define VENDREL_PAGE(Name)                                                                                   \
    void Register##Name##Page(TObjectPages&);                                                                \
    Register##Name##Page(Pages)

void RegisterBuiltInPages(TObjectPages& Pages) {
    VENDREL_PAGE(Zone);
    VENDREL_PAGE(Ornament);
    VENDREL_PAGE(Cabinet);
    VENDREL_PAGE(Mic);
    VENDREL_PAGE(LineArray);
    VENDREL_PAGE(Cluster);
    VENDREL_PAGE(BeamSteering);
    VENDREL_PAGE(DSP);
}

#undef VENDREL_PAGE

} // namespace vendrel

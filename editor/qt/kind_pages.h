#pragma once
// The pages of the kinds the window shows (see object_pages.h), each registered once by its kind's type;
// a new kind's page adds its one line in kind_pages.cpp.

namespace vendrel {

class TObjectPages;

void RegisterBuiltInPages(TObjectPages& Pages);

} // namespace vendrel

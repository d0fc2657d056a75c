/*
 * Cuts a spin box's text down to the number between its prefix and suffix.
 */
#include "platform/qt/typed_spin_box.h"

namespace vendrel {

QString SpinBoxNumberText(const QString& Prefix, const QString& Suffix, const QString& Text) {
    qsizetype from = 0;
    qsizetype to = Text.size();
    if (!Prefix.isEmpty() && Text.startsWith(Prefix)) {
        from = Prefix.size();
    }
    // The suffix must fit in what the prefix left, so no character is cut twice.
    if (!Suffix.isEmpty() && to - from >= Suffix.size() && Text.endsWith(Suffix)) {
        to -= Suffix.size();
    }
    return Text.mid(from, to - from).trimmed();
}

} // namespace vendrel

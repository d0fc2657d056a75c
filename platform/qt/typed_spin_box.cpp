#include "platform/qt/typed_spin_box.h"

namespace vendrel {

QString SpinBoxNumberText(const QString& Prefix, const QString& Suffix, const QString& Text) {
    qsizetype from = 0;
    qsizetype to = Text.size();
    if (!Prefix.isEmpty() && Text.startsWith(Prefix)) {
        from = Prefix.size();
    }
    if (!Suffix.isEmpty() && to - from >= Suffix.size() && Text.endsWith(Suffix)) {
        to -= Suffix.size();
    }
    return Text.mid(from, to - from).trimmed();
}

std::string TypedKeyRefusal(const QKeyEvent& Key) {
    const QString text = Key.text();
    if (text.isEmpty() || !text.at(0).isPrint() ||
        (Key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0) {
        return {};
    }
    return KeyRefusal(text.toStdString());
}

} // namespace vendrel

#include "platform/qt/edit_helpers.h"

#include "platform/core/typed_number.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace vendrel {

TFormatSettings FormatSettingsOf(const QLocale& locale) {
    TFormatSettings fs;
    const QString sep = locale.decimalPoint();
    if (sep.size() == 1 && sep.at(0).unicode() < 0x80) {
        fs.DecimalSeparator = static_cast<char>(sep.at(0).unicode());
    }
    fs.ThousandsSeparator = locale.groupSeparator().toStdString();
    return fs;
}

namespace {
template <typename Read> double ReadInto(QLineEdit* Edit, const QLocale& locale, Read read) {
    const TEditRead r = read(Edit->text().toStdString(), FormatSettingsOf(locale));
    Edit->setText(QString::fromStdString(r.Text));
    return r.Value;
}
} // namespace

double ReadFloatEdit(QLineEdit* Edit, double Min, double Max, const QString& Format, double Default,
                     const QLocale& locale) {
    return ReadInto(Edit, locale, [&](const std::string& text, const TFormatSettings& fs) {
        return vendrel::ReadFloatEdit(text, Min, Max, Format.toStdString(), Default, fs);
    });
}

double ReadAngleEdit(QLineEdit* Edit, double Min, double Max, const QString& Format, double Default,
                     const QLocale& locale) {
    return ReadInto(Edit, locale, [&](const std::string& text, const TFormatSettings& fs) {
        return vendrel::ReadAngleEdit(text, Min, Max, Format.toStdString(), Default, fs);
    });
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

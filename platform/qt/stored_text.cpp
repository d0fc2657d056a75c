#include "platform/qt/stored_text.h"

#include "platform/core/windows1252.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScopedValueRollback>
#include <QTextCursor>
#include <QValidator>

#include <memory>

namespace vendrel {

namespace {

// A line edit's validator that keeps its text to what the files hold; it refuses nothing.
class TStoredTextValidator : public QValidator {
public:
    explicit TStoredTextValidator(QObject* Parent) : QValidator(Parent) {}

    State validate(QString& Input, int& Pos) const override {
        const QString stored = AsStoredText(Input);
        if (stored != Input) {
            // A character of two UTF-16 units stands as one '?': the cursor counts what stands before it.
            Pos = static_cast<int>(AsStoredText(Input.left(Pos)).size());
            Input = stored;
        }
        return Acceptable;
    }
};

} // namespace

QString AsStoredText(const QString& Text) {
    return QString::fromStdString(AsWindows1252Keeps(Text.toStdString()));
}

void ShowAsStored(QLineEdit* Edit) {
    Edit->setValidator(new TStoredTextValidator(Edit));
}

void ShowAsStored(QPlainTextEdit* Edit) {
    const QPointer<QPlainTextEdit> w(Edit);
    auto replacing = std::make_shared<bool>(false);
    QObject::connect(Edit, &QPlainTextEdit::textChanged, Edit, [w, replacing] {
        // Each replacement changes the text again: those changes are this one's.
        if (!w || *replacing) {
            return;
        }
        const QScopedValueRollback<bool> busy(*replacing, true);
        // The plain text counts as the document does (a line break is one character), so each
        // character is replaced where it stands; from the end, so the places before stay valid. The
        // edit's cursor follows the replacements.
        const QString text = w->toPlainText();
        QTextCursor cursor(w->document());
        for (qsizetype at = text.size(); at > 0;) {
            const qsizetype end = at;
            at -= at >= 2 && text.at(at - 1).isLowSurrogate() && text.at(at - 2).isHighSurrogate() ? 2 : 1;
            const QString one = text.mid(at, end - at);
            if (one == QStringLiteral("\n") || AsStoredText(one) == one) {
                continue;
            }
            cursor.setPosition(static_cast<int>(at));
            cursor.setPosition(static_cast<int>(end), QTextCursor::KeepAnchor);
            cursor.insertText(QStringLiteral("?"));
        }
    });
}

} // namespace vendrel

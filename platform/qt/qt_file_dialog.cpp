#include "platform/qt/qt_file_dialog.h"

#include "platform/qt/floating_windows.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPointer>

namespace vendrel {

namespace {

// Qt's own file dialog, where Enter in the name field takes what the field shows. Qt's dialog opens the
// files selected in its list rather than the typed name whenever the list holds a selection: a folder
// clicked in the list after a path was typed, or one that the typing itself selected on the way (its
// name typed whole) and left selected when the field missed a key's focus, was opened instead, which
// moved the dialog into that folder and emptied the field.
class TFileDialogWindow : public QFileDialog {
public:
    TFileDialogWindow(QWidget* Parent, const QString& Title, const QString& Start, const QString& Filter)
        : QFileDialog(Parent, Title, Start, Filter) {}

    void accept() override {
        auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (name != nullptr && sender() == name && !name->text().isEmpty()) {
            if (auto* list = findChild<QAbstractItemView*>(QStringLiteral("listView"))) {
                list->selectionModel()->clearSelection();
            }
        }
        QFileDialog::accept();
    }
};

// The files chosen in a dialog of the given mode; empty when the user cancelled.
QStringList chosenFiles(QWidget* Parent, const TFileDialogRequest& Request, const QString& Start,
                        QFileDialog::FileMode Mode) {
    // A desktop's own file dialog is no window of ours, so the floating windows step back here; Qt's
    // own dialog finds them stepped back already.
    const TFloatingWindowsNormal normal(nullptr);
    // (Its owner may go while it runs, and free it with its children: the program's end.)
    QPointer<TFileDialogWindow> dialog =
        new TFileDialogWindow(Parent, QString::fromStdString(Request.Title), Start,
                              QString::fromStdString(QtFileDialog::QtFilter(Request.Filter)));
    dialog->setFileMode(Mode);
    if (Request.Kind == TFileDialogKind::fdSave) {
        dialog->setAcceptMode(QFileDialog::AcceptSave);
    }
    const bool accepted = dialog->exec() == QDialog::Accepted;
    if (dialog == nullptr) {
        return {};
    }
    const QStringList files = accepted ? dialog->selectedFiles() : QStringList();
    delete dialog;
    return files;
}

} // namespace

std::string QtFileDialog::QtFilter(const std::string& Filter) {
    std::string out;
    size_t at = 0;
    while (at < Filter.size()) {
        const size_t bar = Filter.find('|', at);
        if (bar == std::string::npos) {
            break;
        }
        const size_t next = Filter.find('|', bar + 1);
        const std::string caption = Filter.substr(at, bar - at);
        std::string patterns =
            Filter.substr(bar + 1, next == std::string::npos ? std::string::npos : next - bar - 1);
        for (char& c : patterns) {
            if (c == ';') {
                c = ' ';
            }
        }
        if (!out.empty()) {
            out += ";;";
        }
        out += caption + " (" + patterns + ")";
        if (next == std::string::npos) {
            break;
        }
        at = next + 1;
    }
    return out;
}

std::optional<std::string> QtFileDialog::Execute(const TFileDialogRequest& Request) {
    QString start = QString::fromStdString(Request.InitialDir);
    if (!Request.FileName.empty()) {
        start = QDir(start).filePath(QString::fromStdString(Request.FileName));
    }
    const QStringList chosen = chosenFiles(
        parent_, Request, start,
        Request.Kind == TFileDialogKind::fdSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (chosen.isEmpty() || chosen.front().isEmpty()) {
        return std::nullopt;
    }
    return chosen.front().toStdString();
}

std::vector<std::string> QtFileDialog::ExecuteMany(const TFileDialogRequest& Request) {
    if (!Request.Multiple || Request.Kind != TFileDialogKind::fdOpen) {
        return IFileDialog::ExecuteMany(Request);
    }
    const QStringList chosen =
        chosenFiles(parent_, Request, QString::fromStdString(Request.InitialDir), QFileDialog::ExistingFiles);
    std::vector<std::string> files;
    for (const QString& file : chosen) {
        files.push_back(file.toStdString());
    }
    return files;
}

} // namespace vendrel

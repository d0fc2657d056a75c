#include "platform/qt/qt_file_dialog.h"

#include "platform/qt/floating_windows.h"

#include <QDir>
#include <QFileDialog>

namespace vendrel {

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
    const QString filter = QString::fromStdString(QtFilter(Request.Filter));
    QString start = QString::fromStdString(Request.InitialDir);
    if (!Request.FileName.empty()) {
        start = QDir(start).filePath(QString::fromStdString(Request.FileName));
    }
    const QString title = QString::fromStdString(Request.Title);
    // A desktop's own file dialog is no window of ours, so the floating windows step back here; Qt's
    // own dialog finds them stepped back already.
    const TFloatingWindowsNormal normal(nullptr);
    const QString chosen = Request.Kind == TFileDialogKind::fdSave
                               ? QFileDialog::getSaveFileName(parent_, title, start, filter)
                               : QFileDialog::getOpenFileName(parent_, title, start, filter);
    if (chosen.isEmpty()) {
        return std::nullopt;
    }
    return chosen.toStdString();
}

std::vector<std::string> QtFileDialog::ExecuteMany(const TFileDialogRequest& Request) {
    if (!Request.Multiple || Request.Kind != TFileDialogKind::fdOpen) {
        return IFileDialog::ExecuteMany(Request);
    }
    const TFloatingWindowsNormal normal(nullptr);
    const QStringList chosen = QFileDialog::getOpenFileNames(
        parent_, QString::fromStdString(Request.Title), QString::fromStdString(Request.InitialDir),
        QString::fromStdString(QtFilter(Request.Filter)));
    std::vector<std::string> files;
    for (const QString& file : chosen) {
        files.push_back(file.toStdString());
    }
    return files;
}

} // namespace vendrel

#pragma once
// The small modal dialog of three text fields with "Save" and "Cancel" that the save-sound-system command
// asks the system's name, description and version with. It is created once and shown again for every
// question; each showing starts without a result, so only its "Save" button answers OK.

#include <QDialog>
#include <QString>

#include <optional>
#include <string>

class QLineEdit;
class QPushButton;

namespace vendrel {

struct TSystemInfo;

class TQZInputQueryForm : public QDialog {
    Q_OBJECT
public:
    explicit TQZInputQueryForm(QWidget* Parent = nullptr);

    // Shows the dialog modally with the caption and texts; the texts as left when "Save" closed it.
    std::optional<TSystemInfo> Ask(const QString& Caption, const TSystemInfo& Initial);

    QLineEdit* Edit1 = nullptr;     // "System Name:"
    QLineEdit* Edit2 = nullptr;     // "Description:"
    QLineEdit* Edit3 = nullptr;     // "System version:"
    QPushButton* Button1 = nullptr; // "Save"
    QPushButton* Button2 = nullptr; // "Cancel"

private:
    // "Save": the dialog answers with the version typed when it reads as a number, taken as the whole
    // number its file keeps (rounded, or limited to the byte) and named where it differs from the text.
    void save();

    QString version_; // the version the dialog was shown with
};

} // namespace vendrel

#include "app/input_query_form.h"

#include "editor/documents/sound_systems.h"
#include "files/record_headers.h"
#include "platform/qt/edit_helpers.h"
#include "platform/qt/field_notes.h"
#include "platform/qt/stored_text.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vendrel {

TQZInputQueryForm::TQZInputQueryForm(QWidget* Parent) : QDialog(Parent) {
    setObjectName(QStringLiteral("QZInputQueryForm"));
    setWindowTitle(QStringLiteral("Offsets"));
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    resize(473, 210);
    auto* grid = new QGridLayout;
    const auto row = [&](int at, const char* label, QLineEdit*& edit, int width, const char* name) {
        auto* text = new QLabel(QString::fromUtf8(label), this);
        text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        edit = new QLineEdit(this);
        edit->setObjectName(QString::fromUtf8(name));
        edit->setFixedWidth(width);
        grid->addWidget(text, at, 0);
        grid->addWidget(edit, at, 1, Qt::AlignLeft);
    };
    row(0, "System Name:", Edit1, 190, "Edit1");
    row(1, "Description:", Edit2, 349, "Edit2");
    // No more than the sound-system file keeps, shown as it keeps it.
    Edit1->setMaxLength(static_cast<int>(kSystemNameCapacity));
    Edit2->setMaxLength(static_cast<int>(kSystemDescriptionCapacity));
    ShowAsStored(Edit1);
    ShowAsStored(Edit2);
    row(2, "System version:", Edit3, 53, "Edit3");
    Button1 = new QPushButton(QStringLiteral("Save"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("Cancel"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &TQZInputQueryForm::save);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    auto* bar = new QHBoxLayout;
    bar->addStretch();
    bar->addWidget(Button1);
    bar->addWidget(Button2);
    bar->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(bar);
    setTabOrder(Edit3, Edit2);
    setTabOrder(Edit2, Edit1);
}

void TQZInputQueryForm::save() {
    // A text that is no number is refused where it was typed: the field shows the version before again,
    // says why, and the dialog stays. One beyond the byte its file keeps is taken as the limit, one with
    // decimals as the whole number nearest to it: the field shows it, the words name it and stay while
    // the system is saved with it at once, as with a version taken as typed.
    const TTypedNumber version = ReadSystemVersion(Edit3->text().toStdString(), FormatSettingsOf(locale()));
    if (version.Taking != TNumberTaking::Refused) {
        Edit3->setText(QString::number(static_cast<int>(version.Value)));
    } else {
        Edit3->setText(version_);
    }
    // Taken as typed, no words: what was said about an earlier text goes.
    SayAboutField(Edit3, version.Reason);
    if (version.Taking == TNumberTaking::Refused) {
        return;
    }
    accept();
}

std::optional<TSystemInfo> TQZInputQueryForm::Ask(const QString& Caption, const TSystemInfo& Initial) {
    setWindowTitle(Caption);
    version_ = QString::fromStdString(Initial.Version);
    Edit1->setText(QString::fromStdString(Initial.Name));
    Edit2->setText(QString::fromStdString(Initial.Description));
    Edit3->setText(QString::fromStdString(Initial.Version));
    // A new question: words said about a version typed for an earlier one go where they named another.
    FieldShowsAnew(Edit3);
    // A result of an earlier showing never answers this one.
    setResult(QDialog::Rejected);
    if (exec() != QDialog::Accepted) {
        // Nothing is saved: words about a version the field took (a limit, the whole number of one typed
        // with decimals) go with the dialog.
        SayAboutField(Edit3, {});
        return std::nullopt;
    }
    return TSystemInfo{Edit1->text().toStdString(), Edit2->text().toStdString(), Edit3->text().toStdString()};
}

} // namespace vendrel

#include "platform/qt/field_notes.h"

#include "tests/platform/qt/qt_app.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vendrel::field_notes_test {
namespace {

QLabel* noteOver(const QWidget& Window) {
    return Window.findChild<QLabel*>(QString::fromLatin1(kFieldNoteName), Qt::FindDirectChildrenOnly);
}

// The keeper says every field's words; a field of another window it owns shows them over that window
// too, and the note goes when a number is taken or that window is hidden. A field of the keeper's own window
// lays no note.
TEST(FieldNotes, TheKeeperSaysThemAndAnotherWindowShowsThemOverIt) {
    testing::EnsureQApplication();
    QWidget main;
    std::vector<std::string> said;
    const TFieldNotes notes(&main, [&said](const std::string& Words) { said.push_back(Words); });
    auto* own = new QLineEdit(&main);
    QDialog other(&main);
    auto* field = new QLineEdit(&other);
    (new QVBoxLayout(&other))->addWidget(field);
    other.resize(400, 200);
    main.show();
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));

    SayAboutField(own, "Not changed: \"a\" is not a number.");
    SayAboutField(field, "\"5000\" lies above the largest value, 1000: 1000 was taken.");
    EXPECT_EQ(said,
              (std::vector<std::string>{"Not changed: \"a\" is not a number.",
                                        "\"5000\" lies above the largest value, 1000: 1000 was taken."}));
    EXPECT_EQ(noteOver(main), nullptr);
    QLabel* note = noteOver(other);
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(note->text().toStdString(), said.back());
    // Within the window, under the field.
    EXPECT_TRUE(other.rect().contains(note->geometry()));
    EXPECT_GE(note->y(), field->mapTo(&other, QPoint(0, 0)).y());

    // No words: a number taken as typed; the note about the earlier one goes, and nothing new is said.
    SayAboutField(field, "");
    EXPECT_FALSE(note->isVisible());
    EXPECT_EQ(said.size(), 2u);
    SayAboutField(field, said.back());
    ASSERT_TRUE(note->isVisible());

    other.hide();
    EXPECT_FALSE(note->isVisible());
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    EXPECT_FALSE(note->isVisible());
}

} // namespace
} // namespace vendrel::field_notes_test

#include "platform/qt/field_notes.h"

#include "tests/platform/qt/qt_app.h"
#include "tests/platform/qt/qt_focus.h"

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
    const std::string again = said.back();
    SayAboutField(field, again);
    ASSERT_TRUE(note->isVisible());

    other.hide();
    EXPECT_FALSE(note->isVisible());
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    EXPECT_FALSE(note->isVisible());
}

// A note stands over its window only while it speaks of a field the user is at: it goes when the user
// moves on from that field to another control, and when the field is hidden (a page turned) or freed.
TEST(FieldNotes, ANoteGoesWhenTheUserGoesOnOrItsFieldGoes) {
    testing::EnsureQApplication();
    QWidget main;
    const TFieldNotes notes(&main, [](const std::string&) {});
    QDialog other(&main);
    auto* field = new QLineEdit(&other);
    auto* beside = new QLineEdit(&other);
    auto* layout = new QVBoxLayout(&other);
    layout->addWidget(field);
    layout->addWidget(beside);
    other.resize(400, 200);
    main.show();
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    const std::string words = "Not changed: \"abc\" is not a number.";
    const auto noteShown = [&other] { return noteOver(other) != nullptr && noteOver(other)->isVisible(); };

    // The user going on to another field takes it away; a field that says why as the focus leaves it keeps
    // its words.
    ASSERT_TRUE(testing::GiveFocus(field));
    SayAboutField(field, words);
    QCoreApplication::processEvents();
    ASSERT_TRUE(testing::GiveFocus(beside));
    EXPECT_FALSE(noteShown()) << "the note stands over the field the user types into now";
    QObject::connect(beside, &QLineEdit::editingFinished, beside, [&] { SayAboutField(beside, words); });
    QTest::keyClicks(beside, QStringLiteral("abc"));
    ASSERT_TRUE(testing::GiveFocus(field));
    EXPECT_TRUE(noteShown()) << "the words said as the field was left went with the focus";
    QCoreApplication::processEvents();
    ASSERT_TRUE(testing::GiveFocus(beside));
    EXPECT_TRUE(noteShown()) << "back at the field it speaks of, the note went";
    ASSERT_TRUE(testing::GiveFocus(field));
    EXPECT_FALSE(noteShown());
    beside->disconnect();

    SayAboutField(field, words);
    ASSERT_TRUE(noteShown());
    field->hide();
    EXPECT_FALSE(noteShown()) << "the note stands where its field no longer is";

    field->show();
    SayAboutField(field, words);
    ASSERT_TRUE(noteShown());
    delete field;
    EXPECT_FALSE(noteShown()) << "the note outlives its field";
    // Laid again over another field, it goes with that one alone.
    SayAboutField(beside, words);
    ASSERT_TRUE(noteShown());
    beside->hide();
    EXPECT_FALSE(noteShown());
}

} // namespace
} // namespace vendrel::field_notes_test

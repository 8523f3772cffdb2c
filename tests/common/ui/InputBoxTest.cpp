#include "InputBox.h"
#include "MessageBoxPrompts.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

// The input box as the operator meets it: what is typed is shown, or masked for a password, and
// comes back on OK.
TEST(InputBoxTest, TypedTextIsMaskedWhenAskedAndReturnedOnOk)
{
    MessageBoxPrompts prompts;
    struct Case
    {
        IUserPrompts::Echo echo;
        QLineEdit::EchoMode shown;
    };
    for (const Case c : {Case{IUserPrompts::Echo::Plain, QLineEdit::Normal},
                         Case{IUserPrompts::Echo::Masked, QLineEdit::Password}}) {
        SCOPED_TRACE(int(c.shown));
        QLineEdit::EchoMode seen = QLineEdit::NoEcho;
        QTimer::singleShot(0, [&seen] {
            auto* box = qobject_cast<CInputBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            auto* field = box->findChild<QLineEdit*>("text");
            seen = field->echoMode();
            QTest::keyClicks(field, "secret"); // replaces the selected initial text
            box->accept();
        });
        const auto text = prompts.inputText("Input the password for unlock", "password", c.echo);
        EXPECT_EQ(seen, c.shown);
        ASSERT_TRUE(text);
        EXPECT_EQ(*text, "secret");
    }
}

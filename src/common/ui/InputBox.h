#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

// The one-line input box: a prompt, one text field (masked for passwords), OK and Cancel. GUI
// thread only.
class CInputBox : public QDialog
{
    Q_OBJECT

public:
    CInputBox(const QString& prompt, const QString& initial, bool masked,
              QWidget* parent = nullptr);
    QString text() const;

private:
    QLabel* m_prompt;
    QLineEdit* m_text;
};

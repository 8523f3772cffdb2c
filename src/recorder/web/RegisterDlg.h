#pragma once

#include <QDialog>

// The registration and authorisation picture (a code to scan) with OK and Cancel. GUI thread.
class CRegisterDlg : public QDialog
{
public:
    explicit CRegisterDlg(QWidget* parent = nullptr);

    // The fixed picture: a square code pattern drawn from a fixed seed.
    static QPixmap picture();
};

/*
 * Shows a dialog with a drawn square pattern above OK and Cancel, wired to accept and reject. The
 * pattern is drawn by a static function that needs no dialog instance.
 */
#include "RegisterDlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

namespace {

// 25 modules of 8 pixels each make a 200-pixel pattern.
constexpr int kModules = 25;
constexpr int kModule = 8;

// A finder square of a scan code at module (x, y).
void finder(QPainter& p, int x, int y)
{
    p.fillRect(x * kModule, y * kModule, 7 * kModule, 7 * kModule, Qt::black);
    p.fillRect((x + 1) * kModule, (y + 1) * kModule, 5 * kModule, 5 * kModule, Qt::white);
    p.fillRect((x + 2) * kModule, (y + 2) * kModule, 3 * kModule, 3 * kModule, Qt::black);
}

} // namespace

CRegisterDlg::CRegisterDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("二维码：注册，授权"));
    auto* image = new QLabel(this);
    image->setObjectName(QStringLiteral("picture"));
    image->setPixmap(picture());
    image->setAlignment(Qt::AlignCenter);
    auto* buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(image);
    layout->addWidget(buttons);
}

QPixmap CRegisterDlg::picture()
{
    const int side = kModules * kModule;
    // Adds a white border of 2 modules on each side: 200 + 32 gives a 232-pixel square.
    QPixmap pixmap(side + 2 * kModule * 2, side + 2 * kModule * 2);
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    p.translate(2 * kModule, 2 * kModule);
    // A fixed linear congruential sequence: the same picture on every run.
    quint32 state = 0x5EED1234u;
    for (int y = 0; y < kModules; ++y)
        for (int x = 0; x < kModules; ++x) {
            state = state * 1664525u + 1013904223u;
            // Bit 28 of each new state decides whether that module is black.
            if ((state >> 28) & 1u)
                p.fillRect(x * kModule, y * kModule, kModule, kModule, Qt::black);
        }
    // Drawn after the random modules, so they overwrite three corners, at modules (0,0), (18,0)
    // and (0,18).
    finder(p, 0, 0);
    finder(p, kModules - 7, 0);
    finder(p, 0, kModules - 7);
    return pixmap;
}

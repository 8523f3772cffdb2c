#pragma once

#include <QDialog>

#include <optional>

class QComboBox;
class QLabel;

// The account selection: one drop-down list of a login's accounts and a label. GUI thread only.
class CWebUserSelectDlg : public QDialog
{
public:
    CWebUserSelectDlg(const QString& languageName, QWidget* parent = nullptr);

    // Title and label read text; the first entry is preselected. The chosen index on OK.
    std::optional<int> choose(const QString& text, const QStringList& entries);
    // Sets the dialog up for choose without showing it.
    void prepare(const QString& text, const QStringList& entries);

private:
    QLabel* m_label;
    QComboBox* m_list;
};

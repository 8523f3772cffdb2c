#pragma once

#include <QString>
#include <QStringList>

#include <array>

// What the "Information" page shows: the values of its fields and the items of its combos. A
// combo that has no item equal to its value shows none and keeps the value. Plain data; GUI
// thread only.
struct InformationRecord
{
    // Values
    QString spp;
    QString carName;
    QString wtc;
    std::array<QString, 4> mit;
    std::array<QString, 4> mip;
    QString lanCode;
    QString reg;
    QString acc;
    int ceqChoice = 0; // the CEQ chooser: 0 is "CEQ1"

    // Items
    QStringList sppItems;
    QStringList carItems;
    QStringList wtcItems;
    QStringList mitItems;
    QStringList mipItems;
    QStringList lanItems; // sorted
    QStringList regItems; // the REG list of lanCode
    QStringList accItems; // the ACC list of lanCode

    bool operator==(const InformationRecord&) const = default;
};

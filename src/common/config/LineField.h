#pragma once

#include "RecordConfig.h"

#include <QString>

#include <functional>
#include <variant>

// One positional line of a configuration line file: its name (as the package and the dump call
// it) and the configuration field it holds. The tables of ConfigStore are lists of these, so the
// loader, the writer and the dump share one line order.
struct LineField
{
    using Ref = std::variant<QString*, int*, float*, bool*>;

    QString name;
    std::function<Ref(RecordConfig&)> ref;

    // The line as the files write it: text as is, "%d", "%f", "1"/"0".
    QString format(RecordConfig& config) const;
    // Reads a non-empty line into the field with the leading-number rules.
    void assign(RecordConfig& config, const QString& line) const;
};

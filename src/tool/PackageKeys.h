#pragma once

#include "LineField.h"

#include <QStringView>

#include <vector>

// The scalar keys of a configuration package (text, integer, real and flag fields of the
// recording configuration) bound to their fields, so that the writer and the reader format and
// parse each one the same way ("%d", "%f", "1"/"0", leading-number reading). Pure functions.
class PackageKeys
{
public:
    static const std::vector<LineField>& scalars();
    // The scalar of that key, compared without regard to the case of A to Z; nullptr for none.
    static const LineField* scalar(QStringView key);
    // key in lower case for the letters A to Z only, as the reader compares keys.
    static QString folded(QStringView key);
};

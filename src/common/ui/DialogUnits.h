#pragma once

#include <QFont>
#include <QRect>

// Dialog units of a font, as dialog templates define them: a horizontal unit is a quarter of the
// font's average character width, a vertical unit an eighth of its character height, so controls
// placed in units grow with the font their captions are drawn in. GUI thread only.
class DialogUnits
{
public:
    explicit DialogUnits(const QFont& font);

    // Average width of the Latin letters and the character height, in pixels.
    int baseWidth() const { return m_baseWidth; }
    int baseHeight() const { return m_baseHeight; }
    int x(int units) const;
    int y(int units) const;
    // A rectangle given by its left, top, right and bottom edges in units.
    QRect rect(int left, int top, int right, int bottom) const;

private:
    int m_baseWidth;
    int m_baseHeight;
};

/*
 * Fills m_indices once, by an exact, case-sensitive match of the name; the accessors in the header
 * then read that list.
 */
#include "cxColorsList.h"

ColorsList::ColorsList(const QString &Name)
{
    if (Name == QLatin1String("Main")) {
        // The order is kept as written, so operator[](0) gives 140 here, not the lowest index.
        m_indices = {140, 135, 133, 114, 37, 45, 6, 65, 22, 82, 69, 78, 89, 88, 109, 112};
    } else if (Name == QLatin1String("Main_with_shades")) {
        m_indices = {0,  5,  6,  7,  8,  9,  10, 12, 13, 4,   17,  19,  20,  21,  22,  23,  28,  30,  32,  36,
                     37, 40, 42, 46, 47, 49, 54, 56, 57, 58,  61,  64,  66,  69,  74,  78,  80,  82,  84,  86,
                     89, 93, 98, 102, 107, 109, 111, 113, 114, 115, 118, 124, 126, 131, 132, 133, 134, 135, 139, 140};
    } else if (Name == QLatin1String("All")) {
        for (int i = 0; i <= 140; ++i)
            m_indices.append(i);
    }
}

#pragma once

#include "xpSet.h"

#include <QString>
#include <QStringList>

namespace xp {

// Element names of an enumeration declared with XP_ENUM, in ordinal order.
template <typename E>
const QStringList &enumNames();

template <typename E>
QString enumName(E value)
{
    return enumNames<E>().value(int(value));
}

// The element of that name (ASCII case ignored, as the form reader does);
// false when there is none.
template <typename E>
bool enumFromName(const QString &name, E &value)
{
    const QStringList &names = enumNames<E>();
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(name, Qt::CaseInsensitive) == 0) {
            value = E(i);
            return true;
        }
    return false;
}

} // namespace xp

// Declares an enumeration of the form vocabulary and its element names from
// one list, so that names and ordinals cannot drift apart.
#define XP_ENUM(Type, ...)                                                         \
    enum class Type { __VA_ARGS__ };                                               \
    template <>                                                                    \
    inline const QStringList &xp::enumNames<Type>()                                \
    {                                                                              \
        static const QStringList names =                                           \
            QString::fromLatin1(#__VA_ARGS__).remove(u' ').split(u',');            \
        return names;                                                              \
    }

// The enumerations of the editor controls, element names in their declared
// order (the forms store the names; ordinal 0 is the value a control starts
// with).
XP_ENUM(TcxAlignmentVert, vaTop, vaBottom, vaCenter)
XP_ENUM(TcxContainerBorderStyle, cbsNone, cbsSingle, cbsThick, cbsFlat, cbs3D, cbsUltraFlat, cbsOffice11)
XP_ENUM(TcxEditButtonStyle, btsDefault, bts3D, btsFlat, btsSimple, btsHotFlat, btsUltraFlat, btsOffice11)
XP_ENUM(TcxEditButtonTransparency, ebtNone, ebtInactive, ebtAlways, ebtHideInactive, ebtHideUnselected)
XP_ENUM(TcxDirection, dirNone, dirLeft, dirRight, dirUp, dirDown)
XP_ENUM(TcxEditGradientDirection, dirLeft, dirRight, dirUp, dirDown)
XP_ENUM(TcxEditPopupBorderStyle, epbsDefault, epbsSingle, epbsFrame3D, epbsFlat)
XP_ENUM(TcxBorder, bLeft, bTop, bRight, bBottom)
XP_ENUM(TEditCharCase, ecNormal, ecUpperCase, ecLowerCase)
XP_ENUM(TImeMode, imDisable, imClose, imOpen, imDontCare, imSAlpha, imAlpha, imHira, imSKata, imKata, imChinese,
        imSHanguel, imHanguel)
XP_ENUM(TcxEditDropDownListStyle, lsEditFixedList, lsEditList, lsFixedList)
XP_ENUM(TcxLabelEffect, cxleNormal, cxleFun, cxleExtrude, cxleCool)
XP_ENUM(TcxLabelStyle, cxlsNormal, cxlsRaised, cxlsLowered, cxlsOutLine)
XP_ENUM(TcxLabelOrientation, cxoLeft, cxoRight, cxoTop, cxoBottom, cxoLeftTop, cxoLeftBottom, cxoRightTop,
        cxoRightBottom)
XP_ENUM(TcxLabelLineAlignment, cxllaTop, cxllaCenter, cxllaBottom)
XP_ENUM(TcxGridLines, glBoth, glNone, glVertical, glHorizontal)
XP_ENUM(TImageType, imgJPEG, imgPNG)
XP_ENUM(TVisibleButtonsKind, btnCut, btnCopy, btnPast, btnDel, btnLoad, btnSave, btnSeparator)

// The font styles of the class library's fonts.
XP_ENUM(TFontStyle, fsBold, fsItalic, fsUnderline, fsStrikeOut)

using TcxBorders = xp::TSet<TcxBorder>;
using TVisibleButtons = xp::TSet<TVisibleButtonsKind>;
using TFontStyles = xp::TSet<TFontStyle>;

#pragma once

#include "xpEventGuard.h"

#include <QFlags>
#include <QString>
#include <QtGlobal>

#include <functional>

class QKeyEvent;
class QObject;
class QWidget;

// The component vocabulary the forms are written in: end-of-loading hooks,
// event types, shortcuts, anchors and alignment of child controls, and the
// services the controls reach through start-up.

// Colours as the forms store them ($00BBGGRR, see xp::tcolorToQColor).
using TColor = qint32;
constexpr TColor clBlack = 0x000000;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clDefault = 0x20000000;
constexpr TColor clNone = 0x1FFFFFFF;
// System colours: the top bit and the colour's index (see xp::tcolorToQColor).
constexpr TColor clActiveCaption = TColor(0x80000002u);
constexpr TColor clWindow = TColor(0x80000005u);
constexpr TColor clWindowText = TColor(0x80000008u);
constexpr TColor clCaptionText = TColor(0x80000009u);
constexpr TColor clHighlight = TColor(0x8000000Du);
constexpr TColor clHighlightText = TColor(0x8000000Eu);
constexpr TColor clBtnFace = TColor(0x8000000Fu);
constexpr TColor clBtnShadow = TColor(0x80000010u);

using TNotifyEvent = std::function<void(QObject *sender)>;

// Key code and shift state in one word, as the forms store shortcuts:
// virtual key in the low byte, ssShift 0x2000, ssCtrl 0x4000, ssAlt 0x8000.
using TShortCut = quint16;
constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };

enum TAnchorKind { akTop = 1, akLeft = 2, akRight = 4, akBottom = 8 };
Q_DECLARE_FLAGS(TAnchors, TAnchorKind)
Q_DECLARE_OPERATORS_FOR_FLAGS(TAnchors)

enum TAlignment { taLeftJustify, taRightJustify, taCenter };

namespace xp {

// A component that wants to hear when the form that holds it has finished
// loading (all properties set, all siblings made).
class TLoadable
{
public:
    virtual ~TLoadable() = default;
    virtual void loaded() {}
};

// A form's buildUi() calls beginLoading first and finishLoading last;
// finishLoading calls loaded() of every descendant, in creation order.
void beginLoading(QObject *form);
void finishLoading(QObject *form);
// True while the object or one of its parents is between the two calls.
bool isLoading(const QObject *object);

// The virtual key of a key event with its shift state, 0 for keys without one.
TShortCut keyEventToShortCut(const QKeyEvent *event);
// The Qt key of a virtual key code (VK_DELETE 46 is Qt::Key_Delete ...).
int virtualKeyToQtKey(int vk);

// Anchors and alignment of a child control; kept with the widget, read by
// the panels that arrange their children. Defaults: akLeft|akTop, alNone.
void setAnchors(QWidget *control, TAnchors anchors);
TAnchors anchors(const QWidget *control);
void setAlign(QWidget *control, TAlign align);
TAlign align(const QWidget *control);

} // namespace xp

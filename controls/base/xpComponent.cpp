/*
 * Gives Qt objects the loading state, shortcut codes and layout hints that forms work with. The
 * loading flag, anchors and alignment are dynamic properties of the objects themselves, so they
 * vanish with their object. beginLoading sets the flag on the form, and finishLoading clears it
 * before it notifies the object tree. Key codes are translated in both directions through one
 * shared table.
 */
#include "xpComponent.h"

#include <QKeyEvent>
#include <QObject>
#include <QVariant>
#include <QWidget>

namespace xp {
namespace {

const char *const LoadingProperty = "xpLoading";
const char *const AnchorsProperty = "xpAnchors";
const char *const AlignProperty = "xpAlign";

// Goes depth first, a parent before its own children; objects that are not TLoadable are skipped
// but still searched. The loop runs over a copy of the list, so loaded() may add siblings, but
// must not delete ones still to be visited.
void callLoaded(QObject *object)
{
    // children() keeps the order in which the children were added.
    const QObjectList children = object->children();
    for (QObject *child : children) {
        if (auto *loadable = dynamic_cast<TLoadable *>(child))
            loadable->loaded();
        callLoaded(child);
    }
}

struct KeyPair
{
    int qt;
    int vk;
};

// Keys the forms use in shortcuts; letters and digits map by their code.
constexpr KeyPair KeyTable[] = {
    {Qt::Key_Backspace, 8}, {Qt::Key_Tab, 9},       {Qt::Key_Return, 13},  {Qt::Key_Enter, 13},
    {Qt::Key_Shift, 16},    {Qt::Key_Control, 17},  {Qt::Key_Alt, 18},     {Qt::Key_Escape, 27},
    {Qt::Key_Space, 32},    {Qt::Key_PageUp, 33},   {Qt::Key_PageDown, 34}, {Qt::Key_End, 35},
    {Qt::Key_Home, 36},     {Qt::Key_Left, 37},     {Qt::Key_Up, 38},      {Qt::Key_Right, 39},
    {Qt::Key_Down, 40},     {Qt::Key_Insert, 45},   {Qt::Key_Delete, 46},
};

} // namespace

void beginLoading(QObject *form)
{
    form->setProperty(LoadingProperty, true);
}

void finishLoading(QObject *form)
{
    // Setting an invalid QVariant removes the property. This precedes the hooks, so isLoading() is
    // already false inside loaded(), unless an outer parent is still loading.
    form->setProperty(LoadingProperty, QVariant());
    if (auto *loadable = dynamic_cast<TLoadable *>(form))
        loadable->loaded();
    callLoaded(form);
}

bool isLoading(const QObject *object)
{
    for (const QObject *o = object; o; o = o->parent())
        if (o->property(LoadingProperty).toBool())
            return true;
    return false;
}

TShortCut keyEventToShortCut(const QKeyEvent *event)
{
    const int key = event->key();
    int vk = 0;
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        vk = key;
    else if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        vk = 112 + (key - Qt::Key_F1);
    else
        for (const KeyPair &p : KeyTable)
            if (p.qt == key) {
                vk = p.vk;
                break;
            }
    if (vk == 0)
        return 0;
    // Ctrl+S becomes 0x53 + 0x4000 = 0x4053.
    TShortCut sc = TShortCut(vk);
    const Qt::KeyboardModifiers m = event->modifiers();
    if (m & Qt::ShiftModifier)
        sc |= scShift;
    if (m & Qt::ControlModifier)
        sc |= scCtrl;
    if (m & Qt::AltModifier)
        sc |= scAlt;
    return sc;
}

int virtualKeyToQtKey(int vk)
{
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'))
        return vk;
    if (vk >= 112 && vk <= 135)
        return Qt::Key_F1 + (vk - 112);
    // The first match wins: 13 is listed for both Return and Enter, and comes back as Key_Return.
    for (const KeyPair &p : KeyTable)
        if (p.vk == vk)
            return p.qt;
    return 0;
}

void setAnchors(QWidget *control, TAnchors anchors)
{
    control->setProperty(AnchorsProperty, int(anchors));
}

TAnchors anchors(const QWidget *control)
{
    const QVariant v = control->property(AnchorsProperty);
    // A stored 0 is valid and means no anchors, unlike a property never set.
    return v.isValid() ? TAnchors(v.toInt()) : TAnchors(akLeft | akTop);
}

void setAlign(QWidget *control, TAlign align)
{
    control->setProperty(AlignProperty, int(align));
}

TAlign align(const QWidget *control)
{
    // An unset property reads as 0, so alNone must stay the first enumerator.
    return TAlign(control->property(AlignProperty).toInt());
}

} // namespace xp

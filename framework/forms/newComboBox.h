#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QAbstractButton;
class QWidget;

// Closes drop-down forms when the user clicks outside them: triples of an
// anchor control, its drop-down form and the toggle button showing
// "arrow_up"/"arrow_down". Watches every mouse release of the application
// before other handlers; GUI thread.
class TComboBoxFormLink : public QObject
{
    Q_OBJECT
public:
    explicit TComboBoxFormLink(QObject *Owner = nullptr);
    ~TComboBoxFormLink() override;

    QList<QPointer<QWidget>> AnchorControls;
    QList<QPointer<QWidget>> DropDowns;
    QList<QPointer<QAbstractButton>> ToggleButtons;

    // Adds a triple; it goes when the anchor goes.
    void Add(QWidget *Anchor, QWidget *DropDown, QAbstractButton *ToggleButton);
    void Remove(QWidget *Anchor);
    int Count() const { return int(AnchorControls.size()); }

    // Hides the visible drop-downs the screen point lies outside of (a strip
    // of the toggle button's height above each counts as inside).
    void MouseReleasedAt(const QPoint &GlobalPos);

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;
};

// The program's one link, made by start-up (CreateComboBoxFormLink) and
// freed at shutdown; nullptr before.
TComboBoxFormLink *ComboBoxFormLink();
void CreateComboBoxFormLink();
void FreeComboBoxFormLink();

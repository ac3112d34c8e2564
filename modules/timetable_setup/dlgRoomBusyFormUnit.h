#pragma once

// "Занятость аудитории": for each room of a lesson, the pairs of the week
// being edited (with the session's unsaved changes) and of the next week
// (saved timetable) in which the room is taken.

#include "xpFormUnit.h"

#include <QDate>
#include <QString>

#include <vector>

class QScrollArea;
class QWidget;
class TAdvGlowButton;
namespace xp {
class StringGrid;
}

class TdlgRoomBusy : public TxpForm
{
    Q_OBJECT
public:
    explicit TdlgRoomBusy(QObject *Owner = nullptr);

    QScrollArea *ScrollBox1 = nullptr;
    QWidget *Panel1 = nullptr;
    TAdvGlowButton *btnClose = nullptr;
    // The two grids of every room block, in block order.
    std::vector<xp::StringGrid *> Grids;

    void LoadWeek(const QString &Rooms, qint32 Variant, qint32 Week, qint32 SchoolYear, const QString &WorkTable);
    void FormCreate() override;
    void btnCloseClick();

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    struct Pair
    {
        qint32 Id = 0;
        QString Name;
    };
    void addRoom(qint32 Room, const QString &Name, const QDate &Monday, qint32 Variant, const QDate &NextMonday,
                 qint32 NextVariant, const std::vector<Pair> &Pairs, const QString &WorkTable);
    xp::StringGrid *addGrid(qint32 Room, const QDate &Monday, qint32 Variant, const std::vector<Pair> &Pairs,
                            const QString &WorkTable);
    QWidget *m_box = nullptr;
    int m_top = 6;
};

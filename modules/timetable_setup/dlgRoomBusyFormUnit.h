#pragma once

#include <QDate>
#include <QDialog>
#include <QList>
#include <QPair>
#include <QString>

class QLabel;
class QPushButton;
class QScrollArea;
class QWidget;
class TAdvStringGrid;

// "Занятость аудитории": for each room of a lesson the pairs of the week being
// edited (with the editing session's unsaved changes) and of the following
// week (saved timetable only) where the room is taken.
class TdlgRoomBusy : public QDialog
{
    Q_OBJECT
public:
    explicit TdlgRoomBusy(QWidget *Owner = nullptr);
    ~TdlgRoomBusy() override;

    QScrollArea *ScrollBox1 = nullptr;
    QPushButton *btnClose = nullptr;

    // Room ids as comma text; the work table is the editor's session table
    // (a plain identifier), empty for the saved timetable alone.
    void LoadWeek(const QString &RoomIds, qint32 VariantId, qint32 WeekId, qint32 SchoolYearId,
                  const QString &WorkTable);

    // What LoadWeek built, for the editor's tests and ours.
    struct TBlock
    {
        qint32 RoomId = 0;
        QLabel *RoomLabel = nullptr;
        QLabel *Week1Label = nullptr;
        TAdvStringGrid *Grid1 = nullptr;
        QLabel *Week2Label = nullptr;
        TAdvStringGrid *Grid2 = nullptr;
    };
    const QList<TBlock> &Blocks() const { return m_blocks; }
    QLabel *EmptyLabel() const { return m_emptyLabel; }
    int TopPosition() const { return FTop; }
    QDate ShownMonday() const { return m_monday; }
    qint32 NextVariant() const { return m_nextVariant; }

    void FormCreate();
    void btnCloseClick();

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    void FillGrid(TAdvStringGrid *Grid, qint32 RoomId, qint32 VariantId, const QDate &Monday, const QString &WorkTable);
    QLabel *addLabel(const QString &Text, bool Bold);
    TAdvStringGrid *addGrid();

    QWidget *m_box = nullptr;
    int FTop = 6;
    QDate m_monday;
    qint32 m_nextVariant = 0;
    QList<QPair<qint32, QString>> m_pairs;
    QList<TBlock> m_blocks;
    QLabel *m_emptyLabel = nullptr;
};

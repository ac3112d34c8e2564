/*
 * Shows, room by room, in which pairs of two consecutive weeks the room is taken. LoadWeek works
 * out the Monday of both weeks, the variant of the second one and the year's periods, then passes
 * each room to addRoom, which stacks a heading and two grids from addGrid. The blocks have no
 * layout: m_top is the running vertical position, and everything that places a widget must move it
 * on. The first grid merges the work table into the saved schedule, the second reads the saved
 * schedule alone.
 */
#include "dlgRoomBusyFormUnit.h"

#include "AdvGlowButton.h"
#include "Field.h"
#include "Format.h"
#include "VarUtils.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpStringGrid.h"
#include "xpUtilUnit.h"
#include "Clock.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSet>
#include <QVBoxLayout>

#include <memory>
#include <stdexcept>

namespace {

// "занято" on orange in white, the headers on button face.
class TRoomBusyGrid : public xp::StringGrid
{
public:
    using StringGrid::StringGrid;

protected:
    // The colour follows from the cell text alone: a body cell with text in it is painted as
    // taken, so addGrid marks a pair just by writing into its cell.
    void DrawCell(QPainter &painter, int col, int row, const QRect &rect, TGridDrawState) override
    {
        const bool header = col < FixedCols() || row < FixedRows();
        const QString text = Cells(col, row);
        QColor back = Qt::white, pen = Qt::black;
        if (header)
            back = QApplication::palette().color(QPalette::Button);
        else if (!text.isEmpty()) {
            back = QColor(255, 128, 64);
            pen = Qt::white;
        }
        painter.fillRect(rect, back);
        painter.setPen(pen);
        painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, text);
    }
};

// The editor's work table enters the SQL as an identifier: only a plain one
// is taken, folded to lower case as the unquoted table was created.
QString workTableIdentifier(const QString &Name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!plain.match(Name).hasMatch())
        throw std::invalid_argument("work table name");
    // The quotes make PostgreSQL compare the case of the name, so TmpWork has to go in as
    // "tmpwork" to find the table.
    return QLatin1Char('"') + Name.toLower() + QLatin1Char('"');
}

QString dateText(const QDate &d)
{
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

} // namespace

TdlgRoomBusy::TdlgRoomBusy(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    setObjectName(QStringLiteral("dlgRoomBusy"));
    setWindowTitle(QStringLiteral("Занятость аудитории"));
    auto *root = new QVBoxLayout(ClientArea());
    ScrollBox1 = new QScrollArea(ClientArea());
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    // The box has no layout of its own, so its children sit at absolute coordinates and LoadWeek
    // sizes it at the end. The scroll area owns it after setWidget.
    m_box = new QWidget;
    m_box->setMinimumWidth(530);
    ScrollBox1->setWidget(m_box);
    root->addWidget(ScrollBox1, 1);
    Panel1 = new QWidget(ClientArea());
    auto *row = new QHBoxLayout(Panel1);
    row->addStretch(1);
    btnClose = new TAdvGlowButton(Panel1);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setText(QStringLiteral("Закрыть"));
    btnClose->setDefault(true);
    row->addWidget(btnClose);
    root->addWidget(Panel1);
    connect(btnClose, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("btnCloseClick"), [this] { btnCloseClick(); }); });
    resize(570, 600);
    // Comes last, when the child widgets and the connection exist.
    FinishCreate();
}

void TdlgRoomBusy::FormCreate()
{
    TxpForm::FormCreate();
    m_top = 6;
}

void TdlgRoomBusy::btnCloseClick()
{
    close();
}

void TdlgRoomBusy::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    TxpForm::keyPressEvent(e);
}

// An empty WorkTable means there are no pending changes to merge. A name that is not a plain
// identifier throws here, before the first query and before a widget is added. Blocks are appended
// at m_top and to Grids; nothing from an earlier call is removed.
void TdlgRoomBusy::LoadWeek(const QString &Rooms, qint32 Variant, qint32 Week, qint32 SchoolYear, const QString &WorkTable)
{
    TxpDataModule *dm = xpDataModule();
    const QString table = WorkTable.isEmpty() ? QString() : workTableIdentifier(WorkTable);
    QDate monday;
    if (Week >= 1) {
        QVariant start;
        dm->GetValueFromSQL(start, xp::format(QStringLiteral("SELECT wstart_date FROM qdm_weeks WHERE week_id = %d"), {Week}));
        // The stored start need not be a Monday: a Wednesday (day 3) moves back 2 days, a Sunday
        // (day 7) moves back 6. A missing row or a null leaves the date invalid, which leads to
        // the fallback below.
        monday = xp::varIsEmptyOrNull(start) ? QDate() : start.toDate();
        if (monday.isValid())
            monday = monday.addDays(1 - monday.dayOfWeek());
    }
    // No week chosen, or one that is gone: the current week.
    if (!monday.isValid()) {
        const QDate today = xp::today();
        monday = today.addDays(1 - today.dayOfWeek());
    }
    const QDate next = monday.addDays(7);
    QVariant nv;
    const QString nextDate = SqlStringLiteral(next.toString(QStringLiteral("yyyy-MM-dd")));
    // Looks for a variant of the same school year whose week contains the next Monday, linked to
    // the week either directly or through term_weeks. When several match, min takes the lowest id.
    dm->GetValueFromSQL(nv, xp::format(
        QStringLiteral("SELECT min(v.sh_var_id) FROM qdm_schedule_variants v WHERE v.s_year_id = %0:d AND v.sh_var_id IN ("
                       "SELECT w.sh_var_id FROM qdm_weeks w WHERE %1:s::date BETWEEN w.wstart_date AND w.wend_date "
                       "UNION SELECT tw.sh_var_id FROM term_weeks tw JOIN qdm_weeks w ON w.week_id = tw.week_id "
                       "WHERE %1:s::date BETWEEN w.wstart_date AND w.wend_date)"),
        {SchoolYear, nextDate}));
    // Without a match the second grid is read with the variant of the first.
    const qint32 nextVariant = xp::varIsEmptyOrNull(nv) ? Variant : nv.toInt();
    // The order by start time becomes the row order of the grids: pairs[0] is row 1.
    std::vector<Pair> pairs;
    std::unique_ptr<TqdmQuery> p = dm->CreateDataSetFromSQL(
        xp::format(QStringLiteral("SELECT lid, name FROM periods WHERE s_year_id = %d ORDER BY starttime, lid"), {SchoolYear}));
    for (p->First(); !p->Eof(); p->Next())
        pairs.push_back({p->FindField(QStringLiteral("lid"))->AsInteger(), p->FindField(QStringLiteral("name"))->AsString()});
    QList<qint32> ids;
    // Keeps positive numbers, each once and in the given order: "12, 7,x,12,0" gives 12 and 7. An
    // empty string splits into one empty part, which is no number, so ids stays empty.
    for (const QString &part : Rooms.split(QLatin1Char(','))) {
        bool ok = false;
        const qint32 id = part.trimmed().toInt(&ok);
        if (ok && id > 0 && !ids.contains(id))
            ids << id;
    }
    for (qint32 id : ids) {
        QString name;
        dm->GetStringFromSQL(name, xp::format(QStringLiteral("SELECT short_name FROM rooms WHERE rid = %d"), {id}));
        if (name.isEmpty())
            name = QStringLiteral("Аудитория ") + QString::number(id);
        addRoom(id, name, monday, Variant, next, nextVariant, pairs, table);
    }
    if (ids.isEmpty()) {
        auto *label = new QLabel(QStringLiteral("Нет аудиторий для отображения."), m_box);
        label->move(5, m_top);
        label->adjustSize();
    }
    // Nothing else sizes the box, so the scroll range comes from the final m_top.
    m_box->resize(530, m_top + 10);
}

void TdlgRoomBusy::addRoom(qint32 Room, const QString &Name, const QDate &Monday, qint32 Variant, const QDate &NextMonday,
                           qint32 NextVariant, const std::vector<Pair> &Pairs, const QString &WorkTable)
{
    // Without periods the grids would be bare header rows, so the room is left out together with
    // its name.
    if (Pairs.empty())
        return;
    // Places one line at m_top and moves m_top below it. The height is read after adjustSize,
    // since it depends on the font and the text.
    const auto label = [this](const QString &text, bool bold, int gap) {
        auto *l = new QLabel(text, m_box);
        if (bold) {
            QFont f = l->font();
            f.setBold(true);
            f.setPointSize(10);
            l->setFont(f);
        }
        l->move(5, m_top);
        l->adjustSize();
        m_top += l->height() + gap;
    };
    label(Name, true, 4);
    label(QStringLiteral("Неделя 1: ") + dateText(Monday) + QStringLiteral(" – ") + dateText(Monday.addDays(6)), false, 2);
    xp::StringGrid *first = addGrid(Room, Monday, Variant, Pairs, WorkTable);
    // With 8 pairs the grid is 22 * 8 + 26 = 202 high, so m_top grows by 210.
    m_top += first->height() + 8;
    label(QStringLiteral("Неделя 2: ") + dateText(NextMonday) + QStringLiteral(" – ") + dateText(NextMonday.addDays(6)), false, 2);
    // The empty table name keeps the pending changes of the edited week out of the next one.
    xp::StringGrid *second = addGrid(Room, NextMonday, NextVariant, Pairs, QString());
    m_top += second->height() + 20;
}

// Builds and fills one grid at the current m_top but leaves m_top to the caller. The grid belongs
// to m_box; Grids and the returned pointer do not own it.
xp::StringGrid *TdlgRoomBusy::addGrid(qint32 Room, const QDate &Monday, qint32 Variant, const std::vector<Pair> &Pairs,
                                      const QString &WorkTable)
{
    auto *g = new TRoomBusyGrid(m_box);
    // Column 0 holds the pair names, columns 1 to 6 are Monday to Saturday.
    g->setColCount(7);
    g->setRowCount(int(Pairs.size()) + 1);
    g->setFixedCols(1);
    g->setFixedRows(1);
    g->setDefaultRowHeight(22);
    g->setColWidths(0, 80);
    for (int c = 1; c < 7; ++c)
        g->setColWidths(c, 70);
    // The height is one 22 pixel row per pair, one for the header, and 4 pixels to spare. The
    // columns need 80 + 6 * 70 = 500 of the 510 pixels.
    g->setGeometry(5, m_top, 510, 22 * int(Pairs.size()) + 26);
    g->setCells(0, 0, QStringLiteral("Пара"));
    const char *const days[] = {"ПН", "ВТ", "СР", "ЧТ", "ПТ", "СБ"};
    for (int d = 0; d < 6; ++d)
        g->setCells(d + 1, 0, QString::fromUtf8(days[d]) + QLatin1Char(' ') + Monday.addDays(d).toString(QStringLiteral("dd.MM")));
    for (size_t i = 0; i < Pairs.size(); ++i)
        g->setCells(0, int(i) + 1, Pairs[i].Name);
    QString sql;
    const QString saved = QStringLiteral("SELECT day_of_week, period, extra_periods FROM qdm_schedule WHERE sh_var_id = %0:d "
                                         "AND %1:d = ANY(rid)");
    // The work table overrides the saved rows in two steps. A saved lesson listed there with
    // ActualState 0 is left out, then rows with ActualState 1 are added if DefaultValue or sheid
    // is 0. The test sheid > 0 also drops null ids, one of which would make NOT IN reject every
    // saved row.
    if (!WorkTable.isEmpty())
        sql = xp::format(saved + QStringLiteral(" AND sheid NOT IN (SELECT sheid FROM %2:s WHERE sheid > 0 AND ActualState = 0) "
                                                "UNION ALL SELECT day_of_week, period, extra_periods FROM %2:s "
                                                "WHERE ActualState = 1 AND (DefaultValue = 0 OR sheid = 0) AND %1:d = ANY(roomid)"),
                         {Variant, Room, WorkTable});
    else
        sql = xp::format(saved, {Variant, Room});
    // Unfolds each lesson into single pairs: period 3 with extra_periods {4,5} gives 3, 4 and 5.
    // DISTINCT joins lessons that share a pair, and the day filter matches the six day columns.
    std::unique_ptr<TqdmQuery> q = xpDataModule()->CreateDataSetFromSQL(
        QStringLiteral("SELECT DISTINCT day_of_week, p FROM (") + sql
        + QStringLiteral(") s, unnest(array[s.period] || coalesce(s.extra_periods, '{}'::integer[])) p "
                         "WHERE day_of_week BETWEEN 1 AND 6"));
    for (q->First(); !q->Eof(); q->Next()) {
        const int day = q->FindField(QStringLiteral("day_of_week"))->AsInteger();
        const qint32 pair = q->FindField(QStringLiteral("p"))->AsInteger();
        // The day number is the column as it stands, while the row is found by the pair's id. An
        // id that is not among the year's periods marks nothing.
        for (size_t i = 0; i < Pairs.size(); ++i)
            if (Pairs[i].Id == pair)
                g->setCells(day, int(i) + 1, QStringLiteral("занято"));
    }
    Grids.push_back(g);
    return g;
}

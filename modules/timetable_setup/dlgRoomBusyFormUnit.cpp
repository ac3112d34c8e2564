#include "dlgRoomBusyFormUnit.h"

#include "AdvStringGrid.h"
#include "Field.h"
#include "Format.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpComponent.h"
#include "xpEventGuard.h"
#include "xpUtilUnit.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSet>
#include <QVBoxLayout>

#include <functional>
#include <memory>
#include <set>
#include <stdexcept>

namespace {

void roomBusyGuard(const QObject *Sender, const char *Label, const std::function<void()> &F)
{
    xp::runGuarded(Sender, QString::fromLatin1(Label), QStringLiteral("forms"), F);
}

// $4080FF as $BBGGRR: red 255, green 128, blue 64.
constexpr qint32 RoomBusyColor = 0x4080FF;
constexpr qint32 RoomBusyWhite = 0xFFFFFF;
constexpr qint32 RoomBusyBlack = 0x000000;
const char16_t *const RoomBusyDays[] = {u"ПН", u"ВТ", u"СР", u"ЧТ", u"ПТ", u"СБ"};

// The editor's work table enters the SQL as a quoted identifier; it is made
// unquoted, so its name is folded to lower case first.
QString roomBusyTable(const QString &Name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!plain.match(Name).hasMatch())
        throw std::invalid_argument("work table name");
    return QLatin1Char('"') + Name.toLower() + QLatin1Char('"');
}

QString roomBusyWeekText(const QDate &Monday)
{
    return Monday.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" – ") + Monday.addDays(6).toString(QStringLiteral("dd.MM.yyyy"));
}

} // namespace

TdlgRoomBusy::TdlgRoomBusy(QWidget *Owner) : QDialog(Owner)
{
    setObjectName(QStringLiteral("dlgRoomBusy"));
    setWindowTitle(QStringLiteral("Занятость аудитории"));
    auto *root = new QVBoxLayout(this);
    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setWidgetResizable(false);
    m_box = new QWidget;
    m_box->resize(530, 40);
    ScrollBox1->setWidget(m_box);
    root->addWidget(ScrollBox1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    btnClose = new QPushButton(QStringLiteral("Закрыть"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setDefault(true);
    bottom->addWidget(btnClose);
    root->addLayout(bottom);
    resize(570, 600);
    connect(btnClose, &QPushButton::clicked, this, [this] { roomBusyGuard(this, "btnCloseClick", [this] { btnCloseClick(); }); });
    FormCreate();
}

TdlgRoomBusy::~TdlgRoomBusy() = default;

void TdlgRoomBusy::FormCreate()
{
    FTop = 6;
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
    QDialog::keyPressEvent(e);
}

QLabel *TdlgRoomBusy::addLabel(const QString &Text, bool Bold)
{
    auto *label = new QLabel(Text, m_box);
    if (Bold) {
        QFont f = label->font();
        f.setBold(true);
        f.setPointSize(10);
        label->setFont(f);
    }
    label->adjustSize();
    label->move(5, FTop);
    label->show();
    return label;
}

TAdvStringGrid *TdlgRoomBusy::addGrid()
{
    auto *grid = new TAdvStringGrid(m_box);
    grid->setColCount(7);
    grid->setRowCount(1 + int(m_pairs.size()));
    grid->setFixedCols(1);
    grid->setFixedRows(1);
    grid->setDefaultRowHeight(22);
    grid->setColWidths(0, 80);
    for (int c = 1; c <= 6; ++c)
        grid->setColWidths(c, 70);
    grid->setGeometry(5, FTop, 510, 22 * int(m_pairs.size()) + 26);
    grid->show();
    return grid;
}

void TdlgRoomBusy::LoadWeek(const QString &RoomIds, qint32 VariantId, qint32 WeekId, qint32 SchoolYearId,
                            const QString &WorkTable)
{
    TxpDataModule &dm = *xpDataModule();
    const QString table = WorkTable.isEmpty() ? QString() : roomBusyTable(WorkTable);
    QDate monday;
    if (WeekId < 1) {
        const QDate today = QDate::currentDate();
        monday = today.addDays(1 - today.dayOfWeek());
    } else {
        std::unique_ptr<TqdmQuery> q =
            dm.CreateDataSetFromSQL(xp::format(QStringLiteral("select wstart_date from qdm_weeks where week_id = %d"), {WeekId}));
        const QDate start = q->IsEmpty() || q->Fields()[0]->IsNull() ? QDate::currentDate() : q->Fields()[0]->AsDateTime().date();
        monday = start.addDays(1 - start.dayOfWeek());
    }
    m_monday = monday;
    const QDate next = monday.addDays(7);
    const QString nextLiteral = SqlDateLiteral(next);
    QVariant found;
    dm.GetValueFromSQL(found, xp::format(
        QStringLiteral("select min(v.sh_var_id) from qdm_schedule_variants v where v.s_year_id = %0:d and ("
                       "exists (select 1 from qdm_weeks w where w.sh_var_id = v.sh_var_id and %1:s between w.wstart_date and w.wend_date) "
                       "or exists (select 1 from term_weeks tw join qdm_weeks w on w.week_id = tw.week_id "
                       "where tw.sh_var_id = v.sh_var_id and %1:s between w.wstart_date and w.wend_date))"),
        {SchoolYearId, nextLiteral}));
    m_nextVariant = xp::varIsEmptyOrNull(found) ? VariantId : found.toInt();

    m_pairs.clear();
    std::unique_ptr<TqdmQuery> p = dm.CreateDataSetFromSQL(
        xp::format(QStringLiteral("select lid, name from periods where s_year_id = %d order by starttime, lid"), {SchoolYearId}));
    for (p->First(); !p->Eof(); p->Next())
        m_pairs.append({p->FieldByName(QStringLiteral("lid"))->AsInteger(), p->FieldByName(QStringLiteral("name"))->AsString()});

    std::set<qint32> done;
    QList<qint32> rooms;
    for (const QString &part : RoomIds.split(QLatin1Char(','))) {
        bool ok = false;
        const qint32 id = part.trimmed().toInt(&ok);
        if (!ok || id <= 0 || !done.insert(id).second)
            continue;
        rooms << id;
    }
    if (rooms.isEmpty()) {
        m_emptyLabel = addLabel(QStringLiteral("Нет аудиторий для отображения."), false);
        m_box->resize(530, FTop + m_emptyLabel->height() + 6);
        return;
    }
    for (qint32 rid : rooms) {
        QVariant name;
        dm.GetValueFromSQL(name, xp::format(QStringLiteral("select short_name from rooms where rid = %d"), {rid}));
        const QString text = xp::varIsEmptyOrNull(name) || name.toString().isEmpty()
                                 ? QStringLiteral("Аудитория ") + QString::number(rid)
                                 : name.toString();
        if (m_pairs.isEmpty())
            continue;
        TBlock b;
        b.RoomId = rid;
        b.RoomLabel = addLabel(text, true);
        FTop += b.RoomLabel->height() + 4;
        b.Week1Label = addLabel(QStringLiteral("Неделя 1: ") + roomBusyWeekText(monday), false);
        FTop += b.Week1Label->height() + 2;
        b.Grid1 = addGrid();
        FillGrid(b.Grid1, rid, VariantId, monday, table);
        FTop += b.Grid1->height() + 8;
        b.Week2Label = addLabel(QStringLiteral("Неделя 2: ") + roomBusyWeekText(next), false);
        FTop += b.Week2Label->height() + 2;
        b.Grid2 = addGrid();
        FillGrid(b.Grid2, rid, m_nextVariant, next, QString());
        FTop += b.Grid2->height() + 20;
        m_blocks.append(b);
    }
    m_box->resize(530, FTop);
}

void TdlgRoomBusy::FillGrid(TAdvStringGrid *Grid, qint32 RoomId, qint32 VariantId, const QDate &Monday, const QString &WorkTable)
{
    QString sql;
    if (!WorkTable.isEmpty())
        sql = xp::format(
            QStringLiteral("select distinct x.day_of_week, x.pair from ("
                           "select s.day_of_week, unnest(array[s.period] || coalesce(s.extra_periods, '{}'::integer[])) as pair "
                           "from qdm_schedule s where s.sh_var_id = %0:d and %1:d = any(s.rid) "
                           "and s.sheid not in (select t.sheid from %2:s t where t.sheid > 0 and t.actualstate = 0) "
                           "union all "
                           "select t.day_of_week, unnest(array[t.period] || coalesce(t.extra_periods, '{}'::integer[])) "
                           "from %2:s t where t.actualstate = 1 and (t.defaultvalue = 0 or coalesce(t.sheid, 0) = 0) "
                           "and %1:d = any(t.roomid)) x where x.day_of_week between 1 and 6"),
            {VariantId, RoomId, WorkTable});
    else
        sql = xp::format(
            QStringLiteral("select distinct x.day_of_week, x.pair from ("
                           "select s.day_of_week, unnest(array[s.period] || coalesce(s.extra_periods, '{}'::integer[])) as pair "
                           "from qdm_schedule s where s.sh_var_id = %0:d and %1:d = any(s.rid)) x "
                           "where x.day_of_week between 1 and 6"),
            {VariantId, RoomId});
    QSet<QPair<int, int>> busy;
    std::unique_ptr<TqdmQuery> q = xpDataModule()->CreateDataSetFromSQL(sql);
    for (q->First(); !q->Eof(); q->Next()) {
        const int day = q->FieldByName(QStringLiteral("day_of_week"))->AsInteger();
        const qint32 pair = q->FieldByName(QStringLiteral("pair"))->AsInteger();
        for (int r = 0; r < m_pairs.size(); ++r)
            if (m_pairs[r].first == pair)
                busy.insert({day, r + 1});
    }

    auto paint = [Grid](int c, int r, qint32 Back, qint32 Font) {
        TCellProperties *p = Grid->GetCellProperties(c, r);
        p->FontColor = Font;
        p->SetColor(Back);
        p->SetAlignment(taCenter);
        p->SetLayout(TcxAlignmentVert::vaCenter);
        p->SetWordWrap(false);
    };
    Grid->setCells(0, 0, QStringLiteral("Пара"));
    paint(0, 0, qint32(clBtnFace), RoomBusyBlack);
    for (int d = 1; d <= 6; ++d) {
        Grid->setCells(d, 0, QString::fromUtf16(RoomBusyDays[d - 1]) + QLatin1Char(' ')
                                 + Monday.addDays(d - 1).toString(QStringLiteral("dd.MM")));
        paint(d, 0, qint32(clBtnFace), RoomBusyBlack);
    }
    for (int r = 1; r <= m_pairs.size(); ++r) {
        Grid->setCells(0, r, m_pairs[r - 1].second);
        paint(0, r, qint32(clBtnFace), RoomBusyBlack);
        for (int d = 1; d <= 6; ++d) {
            const bool taken = busy.contains({d, r});
            Grid->setCells(d, r, taken ? QStringLiteral("занято") : QString());
            paint(d, r, taken ? RoomBusyColor : RoomBusyWhite, taken ? RoomBusyWhite : RoomBusyBlack);
        }
    }
}

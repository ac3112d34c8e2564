// A list of many rows as the user meets it: a list form loads a table
// through the data module, the in-process data service and PostgreSQL into
// its grid, and the user sorts, filters, searches and scrolls. Beside it, in
// the same run, a plain QTableView over a QStandardItemModel with the same
// rows: the floor of what Qt itself costs.
//
// The cluster comes from QOVA_PG_ENV (scripts/bench.sh starts one built
// from db/); the bench clones the built database and drops it at the end.
//
//   bench_grid [--rows N[,N...]] [--repeats K]
#include "BenchService.h"
#include "DBGridEh.h"
#include "FakeAccess.h"
#include "GridFilterSortProxy.h"
#include "PgTestDatabase.h"
#include "RecordingUserDialogs.h"
#include "TestModuleHome.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpLookFormUnit.h"
#include "xpRoleAccessUnit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QPaintEvent>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

const char *const TableSql =
    "create table bench_grid (id integer primary key, person_id bigint, last_name varchar(60), first_name varchar(60), "
    "group_code varchar(20), born date, hours integer, score numeric(6,2), note text, active boolean)";
// Ten columns of the usual kinds; every seventh note is NULL.
const char *const FillSql =
    "insert into bench_grid select i, 100000000000 + i, 'Иванов-' || i, 'Пётр ' || (i % 97), 'ИС-' || (i % 41), "
    "date '1995-01-01' + (i % 4000), (i * 7) % 300, (i % 10000) / 100.0, "
    "case when i % 7 = 0 then null else 'примечание к записи номер ' || i end, i % 3 <> 0 "
    "from generate_series(1, %1) i";
const char *const ListSql = "select id, person_id, last_name as \"Фамилия\", first_name as \"Имя\", group_code as "
                            "\"Группа\", born as \"Дата рождения\", hours as \"Часы\", score as \"Балл\", note as "
                            "\"Примечание\", active as \"Активен\" from bench_grid order by id";

// Bytes the heap holds in use (small blocks and mapped ones): unlike the
// resident size, it goes down again when a run frees what it held.
double heapInUse()
{
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks) + double(m.hblkhd);
}

// Waits until the widget has painted after the mark; the time since the mark.
class PaintClock : public QObject
{
public:
    explicit PaintClock(QWidget *Viewport) : m_viewport(Viewport) { Viewport->installEventFilter(this); }

    void mark()
    {
        m_painted = false;
        m_timer.start();
    }
    double waitMs()
    {
        while (!m_painted) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            if (m_timer.elapsed() > 120000)
                throw std::runtime_error("no paint within two minutes");
        }
        // Read after the paint returned: the paint itself counts.
        return double(m_timer.nsecsElapsed()) / 1e6;
    }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Watched == m_viewport && Event->type() == QEvent::Paint && m_timer.isValid())
            m_painted = true;
        return false;
    }

private:
    QWidget *m_viewport;
    QElapsedTimer m_timer;
    bool m_painted = false;
};

// Runs an action that ends in a repaint of the viewport; its time to the paint.
double timed(PaintClock &Clock, QWidget *Viewport, const std::function<void()> &Action)
{
    QCoreApplication::processEvents();
    Clock.mark();
    Action();
    Viewport->update();
    return Clock.waitMs();
}

struct Figures
{
    double load = 0, sort = 0, filter = 0, search = 0, scroll = 0, bytesPerRow = 0;
};

struct Environment
{
    std::unique_ptr<xp::testing::PgTestDatabase> database;
    std::unique_ptr<xp::bench::BenchService> service;
    std::unique_ptr<xp::testing::TestModuleHome> home;
    xp::testing::RecordingUserDialogs dialogs;
    std::unique_ptr<TxpDataModule> dm;
    xp::testing::FakeAccess access{QStringLiteral("Полный")};

    Environment()
    {
        database = std::make_unique<xp::testing::PgTestDatabase>();
        service = std::make_unique<xp::bench::BenchService>(database->host(), database->port(), database->name());
        home = std::make_unique<xp::testing::TestModuleHome>();
        dm = std::make_unique<TxpDataModule>();
        xp::testing::prepareTestModule(*dm, &dialogs);
        service->connect(*dm);
        SetAccessService(&access);
        database->scalar(QString::fromLatin1(TableSql));
    }
    ~Environment()
    {
        SetAccessService(nullptr);
        dm.reset();
        home.reset();
        service.reset();
        database.reset();
    }

    void fill(int Rows)
    {
        database->scalar(QStringLiteral("truncate bench_grid"));
        database->scalar(QString::fromUtf8(FillSql).arg(Rows));
        database->scalar(QStringLiteral("analyze bench_grid"));
    }
};

// A list form of the table that loads when shown.
std::unique_ptr<TxpLookForm> listForm()
{
    std::unique_ptr<TxpLookForm> f(
        CreateLookForm(QStringLiteral("bench_grid"), QStringLiteral("id"), nullptr, QStringLiteral("last_name")));
    f->AccessObject = QStringLiteral("Бенчмарк");
    f->RestoreLayout = false;
    f->SetSQL(QString::fromUtf8(ListSql));
    f->AutoRefresh = true;
    f->resize(1200, 800);
    return f;
}

// Our list form: load to the first painted screen, then the user's steps.
Figures listGrid(Environment &Env, int Rows)
{
    Figures out;
    const double before = heapInUse();
    std::unique_ptr<TxpLookForm> f = listForm();
    TDBGridEh *grid = f->DataGrid;
    QWidget *viewport = grid->viewport();
    PaintClock clock(viewport);
    // The load runs behind the busy window, as every list's load does.
    out.load = timed(clock, viewport, [&f] { f->show(); });
    if (grid->dataRowCount() != Rows)
        throw std::runtime_error("the list shows " + std::to_string(grid->dataRowCount()) + " rows");
    out.bytesPerRow = (heapInUse() - before) / Rows;

    // The columns in the query's order (the source names them itself).
    TColumnEh *name = grid->Column(2);
    TColumnEh *group = grid->Column(4);
    if (!name || !group || name->Title() != QStringLiteral("Фамилия") || group->Title() != QStringLiteral("Группа"))
        throw std::runtime_error("the list's columns are not in the query's order");
    out.sort = timed(clock, viewport, [grid, name] {
        name->SetSortMarker(TSortMarkerEh::smDownEh);
        grid->ApplySorting();
    });
    out.filter = timed(clock, viewport, [grid, group] {
        group->SetFilter(xp::ColumnFilter{xp::FilterOperator::Equal, QStringLiteral("ИС-7")});
        grid->ApplyFilter();
    });
    const int shown = grid->dataRowCount();
    if (shown <= 0 || shown >= Rows)
        throw std::runtime_error("the filter left " + std::to_string(shown) + " rows");
    grid->ClearFilter();
    grid->SetSelectedColumn(name);
    grid->First();
    out.search = timed(clock, viewport, [grid, Rows] { grid->keyboardSearch(QStringLiteral("Иванов-%1").arg(Rows / 2)); });
    out.scroll = timed(clock, viewport, [grid] { grid->scrollToBottom(); });
    f->close();
    f.reset();

    return out;
}

// The floor: the same rows through the same query into plain Qt items.
Figures plainModel(Environment &Env, int Rows)
{
    Figures out;
    const double before = heapInUse();
    auto model = std::make_unique<QStandardItemModel>();
    auto proxy = std::make_unique<QSortFilterProxyModel>();
    auto view = std::make_unique<QTableView>();
    view->resize(1200, 800);
    QWidget *viewport = view->viewport();
    PaintClock clock(viewport);
    out.load = timed(clock, viewport, [&] {
        std::unique_ptr<TqdmQuery> q = Env.dm->CreateDataSetFromSQL(QString::fromUtf8(ListSql));
        const int columns = q->FieldCount();
        model->setColumnCount(columns);
        for (int c = 0; c < columns; ++c)
            model->setHeaderData(c, Qt::Horizontal, q->Fields()[c]->FieldName());
        for (; !q->Eof(); q->Next()) {
            QList<QStandardItem *> row;
            row.reserve(columns);
            for (int c = 0; c < columns; ++c) {
                auto *item = new QStandardItem;
                item->setData(q->Fields()[c]->AsVariant(), Qt::DisplayRole);
                row.append(item);
            }
            model->appendRow(row);
        }
        proxy->setSourceModel(model.get());
        view->setModel(proxy.get());
        view->show();
    });
    if (model->rowCount() != Rows)
        throw std::runtime_error("the plain model holds " + std::to_string(model->rowCount()) + " rows");
    out.bytesPerRow = (heapInUse() - before) / Rows;
    out.sort = timed(clock, viewport, [&] { proxy->sort(2, Qt::DescendingOrder); });
    out.filter = timed(clock, viewport, [&] {
        proxy->setFilterKeyColumn(4);
        proxy->setFilterFixedString(QStringLiteral("ИС-7"));
    });
    proxy->setFilterFixedString(QString());
    view->setCurrentIndex(proxy->index(0, 2));
    out.search = timed(clock, viewport, [&] { view->keyboardSearch(QStringLiteral("Иванов-%1").arg(Rows / 2)); });
    out.scroll = timed(clock, viewport, [&] { view->scrollToBottom(); });
    view->close();
    return out;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

Figures medianOf(const std::vector<Figures> &Runs)
{
    auto pick = [&Runs](double Figures::*field) {
        std::vector<double> v;
        for (const Figures &f : Runs)
            v.push_back(f.*field);
        return median(v);
    };
    Figures m;
    for (double Figures::*field : {&Figures::load, &Figures::sort, &Figures::filter, &Figures::search, &Figures::scroll,
                                   &Figures::bytesPerRow})
        m.*field = pick(field);
    return m;
}

void printRow(const char *Measure, int Rows, double Ours, double Floor, const char *Unit)
{
    std::printf("| %-36s | %7d | %10.1f %-3s | %10.1f %-3s | %5.2f |\n", Measure, Rows, Ours, Unit, Floor, Unit,
                Floor > 0 ? Ours / Floor : 0.0);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::vector<int> sizes{10000, 100000};
    int repeats = 3;
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--rows")) {
            sizes.clear();
            for (const QString &n : args.at(i + 1).split(u','))
                sizes.push_back(n.toInt());
        } else if (args.at(i) == QLatin1String("--repeats")) {
            repeats = std::max(1, args.at(i + 1).toInt());
        }
    }
    try {
        Environment env;
        std::printf("| %-36s | %7s | %14s | %14s | %5s |\n", "list grid (median)", "rows", "ours", "plain model",
                    "ratio");
        std::printf("|%s|%s|%s|%s|%s|\n", std::string(38, '-').c_str(), std::string(9, '-').c_str(),
                    std::string(16, '-').c_str(), std::string(16, '-').c_str(), std::string(7, '-').c_str());
        for (int rows : sizes) {
            env.fill(rows);
            std::vector<Figures> ours, floor;
            // Alternating, so that both meet the same machine.
            for (int r = 0; r < repeats; ++r) {
                ours.push_back(listGrid(env, rows));
                floor.push_back(plainModel(env, rows));
            }
            const Figures o = medianOf(ours), p = medianOf(floor);
            printRow("query to first painted screen", rows, o.load, p.load, "ms");
            printRow("sort by a text column", rows, o.sort, p.sort, "ms");
            printRow("filter by a value", rows, o.filter, p.filter, "ms");
            printRow("quick search", rows, o.search, p.search, "ms");
            printRow("scroll to the end", rows, o.scroll, p.scroll, "ms");
            printRow("heap per row", rows, o.bytesPerRow, p.bytesPerRow, "B");
            std::fflush(stdout);
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_grid: %s\n", e.what());
        return 1;
    }
    return 0;
}

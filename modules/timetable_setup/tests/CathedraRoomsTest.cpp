// The room views of a cathedra: the room over a term (rows per slot, dates,
// lesson cells and their colours) and the rooms of a date (entries per
// room and pair), their warnings and exports.

#include "TestModuleShell.h"
#include "CathedraViewsFixture.h"
#include "QStringPrintTo.h"
#include "WindowDriver.h"

#include "Workbook.h"
#include "cxComboBox.h"
#include "cxStyle.h"
#include "cxTreeList.h"
#include "cxeditors.h"
#include "messagesGUIunit.h"
#include "varcellunit.h"
#include "xpFileDialogs.h"
#include "MemTable.h"
#include "ModuleContract.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpCathedrasAttScheduleFormUnit.h"
#include "xpScheduleLabsAndTestsFormUnit.h"
#include "xpScheduleReplacedLessonsForm.h"
#include "xpScheduleCathedraRoomsFormUnit.h"
#include "xpScheduleCathedraRoomsTodayFormUnit.h"
#include "CathedraRoomsViewUnit.h"
#include "Clock.h"
#include "xpDataModuleUnit.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <set>

using namespace cathedra_views_test;

void registerTimetableSetupModule(xp::TModuleRegistry &Registry);

namespace {

// A second lesson in Monday's first pair of week 1 and one in week 2, a
// Sunday lesson and a lecture kind of an attestation process.
const char *const TermLessons = R"SQL(
INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period, gid, cid, teacher_mid, rid, pair_type_id) VALUES
  (9811, 9621, 1, 9641, 9701, 9694, '{9683}', '{9711}', 9666),
  (9812, 9622, 1, 9641, 9702, 9694, '{9681}', '{9711}', 9661),
  (9813, 9621, 7, 9642, 9701, 9694, '{9681}', '{9711}', 9661),
  (9814, 9622, 5, 9642, 9701, 9694, '{9681}', '{9711}', 9665);
INSERT INTO terms (trmid, title, year, term_begin, term_end) VALUES
  (9612, 'Без недель', 9601, '01.02.2027', '30.06.2027'), (9613, 'Без пар', 9602, '01.09.2027', '31.01.2028');
INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES (9602, '2027-2028', '2027-08-01', '2028-07-31');
INSERT INTO qdm_weeks (week_id, week_name, wstart_date, wend_date, sh_var_id) VALUES (9633, '1 неделя', '2027-09-06', '2027-09-12', 9621);
INSERT INTO term_weeks (week_id, trmid, sh_var_id) VALUES (9633, 9613, 9621);
)SQL";

// The self-study of 31.08 and the lab of 9803 for the other group too.
const char *const DateLessons = R"SQL(
INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period, gid, cid, teacher_mid, rid, pair_type_id) VALUES
  (9811, 9621, 1, 9641, 9701, 9694, '{9683}', '{9711}', 9666),
  (9815, 9621, 1, 9641, 9701, 9695, '{9682,9681}', '{9711}', 9662);
)SQL";

QString cellText(TcxTreeListNode *Node, TcxTreeListColumn *Column)
{
    const QVariant v = Node->getValue(Column->GetItemIndex());
    if (TCellData *cell = VarToCellData(v))
        return cell->GetText();
    return v.toString();
}

std::vector<TcxTreeListNode *> nodes(TcxTreeList *Grid)
{
    std::vector<TcxTreeListNode *> out;
    for (TcxTreeListNode *n = Grid->GetFirstNode(); n; n = n->GetNext())
        out.push_back(n);
    return out;
}

class CathedraRooms : public CathedraViewsTest
{
protected:
    void SetUp() override
    {
        CathedraViewsTest::SetUp();
    }
    void TearDown() override
    {
        xp::setFileDialogRunner(nullptr);
        CathedraViewsTest::TearDown();
    }
    QStringList warnings() const
    {
        QStringList out;
        for (const auto &c : m_dialogs.calls())
            out << c.operation + QStringLiteral(": ") + c.texts.value(0);
        return out;
    }
    void answerSave(const QString &File)
    {
        xp::setFileDialogRunner([this, File](QFileDialog &d) {
            m_proposed = d.selectedFiles().value(0);
            if (m_proposed.endsWith(QStringLiteral(".xlsx")))
                m_proposed.chop(5);
            return File;
        });
    }
    QString m_proposed;
    QTemporaryDir m_dir;
};

TEST_F(CathedraRooms, TermViewRowsPerSlotDatesCellsAndColours)
{
    ASSERT_TRUE(db().errorOf(QString::fromUtf8(TermLessons)).isEmpty());
    TestPresetsOwner owner;
    TxpScheduleCathedraRoomsForm form(&owner);
    EXPECT_TRUE(form.Loading);
    form.show();
    QApplication::processEvents();
    EXPECT_FALSE(form.Loading);
    QStringList rooms;
    for (int i = 0; i < form.cbRoom->count(); ++i)
        rooms << form.cbRoom->itemText(i);
    EXPECT_EQ(rooms, (QStringList{QStringLiteral("101а"), QStringLiteral("Ауд. 205")}));
    form.btnRefreshClick();
    EXPECT_TRUE(form.DataLoaded);
    EXPECT_TRUE(form.isEnabled());
    EXPECT_TRUE(m_dialogs.calls().isEmpty());

    ASSERT_EQ(form.Grid->Bands().Count(), 3);
    TcxTreeListBand *w1 = form.FindWeekBand(9631);
    TcxTreeListBand *w2 = form.FindWeekBand(9632);
    ASSERT_TRUE(w1 && w2);
    EXPECT_EQ(form.FindWeekBand(9633), nullptr);
    ASSERT_EQ(w1->GetColumnCount(), 1);
    TcxTreeListColumn *c1 = w1->getColumn(0);
    TcxTreeListColumn *c2 = w2->getColumn(0);
    EXPECT_EQ(c1->Tag(), 0);
    EXPECT_EQ(c2->Tag(), 1);
    EXPECT_EQ(c1->Width(), 100);

    // Monday: its date row and 4 pairs, the first of them twice; other days one row a pair.
    const std::vector<TcxTreeListNode *> rows = nodes(form.Grid);
    ASSERT_EQ(rows.size(), size_t(6 + 5 * 5));
    auto row = [&](int Day, int Pair, int Index) {
        // Day 1..6, Pair 0 the date row, 1..4 the pairs.
        size_t at = Day == 1 ? 0 : size_t(6 + (Day - 2) * 5);
        if (Pair > 0)
            at += size_t(Pair) + (Day == 1 && Pair > 1 ? 1 : 0) + size_t(Index);
        return rows[at];
    };
    EXPECT_EQ(cellText(row(1, 0, 0), form.colDay), QStringLiteral("Понедельник"));
    EXPECT_EQ(cellText(row(1, 0, 0), form.colPair), QStringLiteral("Дата"));
    EXPECT_EQ(cellText(row(1, 0, 0), c1), QStringLiteral("31.08"));
    EXPECT_EQ(cellText(row(1, 0, 0), c2), QStringLiteral("28.09"));
    EXPECT_EQ(cellText(row(6, 0, 0), form.colDay), QStringLiteral("Суббота"));
    EXPECT_EQ(cellText(row(6, 0, 0), c2), QStringLiteral("03.10"));
    // The same objects in consecutive rows: one merged weekday and pair cell.
    EXPECT_EQ(VarToCellData(row(1, 1, 0)->getValue(form.colDay->GetItemIndex())),
              VarToCellData(row(1, 4, 0)->getValue(form.colDay->GetItemIndex())));
    EXPECT_EQ(VarToCellData(row(1, 1, 0)->getValue(form.colPair->GetItemIndex())),
              VarToCellData(row(1, 1, 1)->getValue(form.colPair->GetItemIndex())));
    EXPECT_EQ(cellText(row(1, 1, 1), form.colPair), QStringLiteral("1 пара"));
    EXPECT_EQ(cellText(row(1, 2, 0), form.colPair), QStringLiteral("2 пара"));

    // Week 1 holds two lessons in Monday's first pair, week 2 one: the first row only.
    const std::set<QString> week1{cellText(row(1, 1, 0), c1), cellText(row(1, 1, 1), c1)};
    EXPECT_EQ(week1, (std::set<QString>{QStringLiteral("Лаб.\r\n102"), QStringLiteral("СР\r\n101")}));
    EXPECT_EQ(cellText(row(1, 1, 0), c2), QStringLiteral("Л\r\n102"));
    EXPECT_EQ(cellText(row(1, 1, 1), c2), QString());
    EXPECT_EQ(cellText(row(3, 3, 0), c1), QStringLiteral("Экз\r\n101"));
    EXPECT_EQ(cellText(row(5, 2, 0), c2), QStringLiteral("Лк\r\n101"));

    struct StyleCase
    {
        TcxTreeListNode *node;
        TcxTreeListColumn *column;
        TcxStyle *style;
    };
    TcxStyle *lab = row(1, 1, 0)->getValue(c1->GetItemIndex()).toString().startsWith(QStringLiteral("Лаб.")) ? form.stlLab : form.stlSR;
    const StyleCase styles[] = {
        {row(1, 1, 0), c1, lab},
        {row(1, 1, 1), c1, lab == form.stlLab ? form.stlSR : form.stlLab},
        {row(1, 1, 0), c2, form.stlLecture},
        {row(1, 1, 1), c2, nullptr},
        {row(3, 3, 0), c1, form.stlAttest},
        {row(4, 1, 0), c2, form.stlAttest},
        // Lecture and an attestation process: the lecture wins.
        {row(5, 2, 0), c2, form.stlLecture},
        {row(1, 1, 0), form.colDay, nullptr},
        {row(1, 1, 0), form.colPair, nullptr},
        {row(2, 0, 0), form.colDay, nullptr},
        {row(2, 0, 0), form.colPair, form.stlSilver},
        {row(2, 0, 0), c1, form.stlSilver},
    };
    for (const StyleCase &s : styles) {
        TcxStyle *got = nullptr;
        form.GridGetContentStyle(s.column, s.node, got);
        EXPECT_EQ(got, s.style) << cellText(s.node, form.colDay).toStdString() << " " << cellText(s.node, form.colPair).toStdString();
    }
    EXPECT_EQ(form.stlSR->Color(), TColor(2763429));
    // The Sunday lecture of group 101 in week 1 is nowhere.
    for (TcxTreeListNode *n : rows)
        EXPECT_NE(cellText(n, c1), QStringLiteral("Л\r\n101"));
    EXPECT_EQ(cellText(row(1, 2, 0), c1), QString());

    const QString file = m_dir.filePath(QStringLiteral("room.xlsx"));
    answerSave(file);
    form.btnExportExcelClick();
    EXPECT_TRUE(m_proposed.endsWith(QStringLiteral("101а (Осенний семестр)"))) << m_proposed.toStdString();
    const xp::Workbook book = xp::Workbook::load(file);
    EXPECT_EQ(book.sheet(0).name(), QStringLiteral("101а"));
}

TEST_F(CathedraRooms, TermViewWarningsAndEmptyGridsBeforeAndAfterALoad)
{
    ASSERT_TRUE(db().errorOf(QString::fromUtf8(TermLessons)).isEmpty());
    TestPresetsOwner owner;
    owner.SetTerms({{QStringLiteral("Без недель"), 9612}, {QStringLiteral("Без пар"), 9613}});
    TxpScheduleCathedraRoomsForm form(&owner);
    form.show();
    QApplication::processEvents();
    form.btnExportExcelClick();
    const QString noData = QStringLiteral("ShowWarning: Нет данных для выгрузки. Нажмите «Обновить».");
    EXPECT_EQ(warnings(), QStringList{noData});

    struct Case
    {
        qint64 term;
        int bands;
    };
    // No weeks: only the fixed band; no pairs: the week's band, no rows.
    for (const Case c : {Case{9612, 1}, Case{9613, 2}}) {
        SCOPED_TRACE(c.term);
        SelectComboByKey(form.cbTerm, c.term);
        form.btnRefreshClick();
        EXPECT_TRUE(form.DataLoaded);
        EXPECT_EQ(form.Grid->Bands().Count(), c.bands);
        EXPECT_EQ(form.Grid->GetFirstNode(), nullptr);
        form.btnExportExcelClick();
    }
    EXPECT_EQ(warnings(), (QStringList{noData, noData, noData}));

    form.cbTerm->setCurrentIndex(-1);
    form.btnRefreshClick();
    form.cbRoom->setCurrentIndex(-1);
    form.btnRefreshClick();
    EXPECT_EQ(warnings().mid(3), (QStringList{QStringLiteral("ShowWarning: Укажите учебный период."),
                                             QStringLiteral("ShowWarning: Укажите аудиторию.")}));
}

TEST_F(CathedraRooms, RoomListsFollowTheCathedraOnlyOutsideThePresets)
{
    TestPresetsOwner owner;
    owner.SetCathedras({{QStringLiteral("Кафедра тактики"), 9671}, {QStringLiteral("2 кафедра связи"), 9672}});
    TxpScheduleCathedraRoomsForm term(&owner);
    TxpScheduleCathedraRoomsTodayForm date(&owner);
    struct Case
    {
        TxpForm *form;
        TcxComboBox *cathedra;
        TcxComboBox *room;
        QStringList before, after;
    };
    const Case cases[] = {
        {&term, term.cbCathedra, term.cbRoom, {QStringLiteral("101а"), QStringLiteral("Ауд. 205")}, {QStringLiteral("301")}},
        {&date, date.cbCathedra, date.cbRoom, {QStringLiteral("Все"), QStringLiteral("101а"), QStringLiteral("Ауд. 205")},
         {QStringLiteral("Все"), QStringLiteral("301")}},
    };
    auto items = [](TcxComboBox *Combo) {
        QStringList out;
        for (int i = 0; i < Combo->count(); ++i)
            out << Combo->itemText(i);
        return out;
    };
    // The room lists the view asks for, by cathedra.
    QStringList fills, all;
    SetStatementObserver([&fills, &all](const QString &Sql) {
        all << Sql;
        for (const qint64 cathedra : {9671, 9672})
            if (Sql.contains(xp::cathedraRoomsSql(cathedra, 0)))
                fills << QString::number(cathedra);
    });
    const auto unobserve = qScopeGuard([] { SetStatementObserver({}); });
    for (const Case &c : cases) {
        SCOPED_TRACE(c.form->metaObject()->className());
        // The presets choose cathedra, year and term as the view shows; the
        // view asks for the rooms once, at their end, and for nothing else.
        fills.clear();
        all.clear();
        c.form->show();
        QApplication::processEvents();
        // Nothing else: a change handler run by the presets would refill
        // the terms behind the cabinet's lists.
        EXPECT_EQ(fills, QStringList{QStringLiteral("9671")});
        EXPECT_EQ(all.size(), 1) << all.join(QStringLiteral("\n")).toStdString();
        EXPECT_EQ(items(c.room), c.before);
        // The user's choice of another cathedra refills them.
        fills.clear();
        c.cathedra->setFocus();
        QTest::keyClick(c.cathedra, Qt::Key_Down);
        ASSERT_EQ(GetSelectedKey(c.cathedra, 0), 9672);
        EXPECT_EQ(fills, QStringList{QStringLiteral("9672")});
        EXPECT_EQ(items(c.room), c.after);
        EXPECT_EQ(c.room->currentIndex(), 0);
    }
}

// Minimised and restored, both room views keep the cathedra and the room the
// user chose: the presets run once per opening.
TEST_F(CathedraRooms, ARestoredViewKeepsTheChosenCathedraAndRoom)
{
    TestPresetsOwner owner;
    owner.SetCathedras({{QStringLiteral("Кафедра тактики"), 9671}, {QStringLiteral("2 кафедра связи"), 9672}});
    TxpScheduleCathedraRoomsForm term(&owner);
    TxpScheduleCathedraRoomsTodayForm date(&owner);
    struct Case
    {
        TxpForm *form;
        TcxComboBox *cathedra;
        TcxComboBox *room;
    };
    for (const Case &c : {Case{&term, term.cbCathedra, term.cbRoom}, Case{&date, date.cbCathedra, date.cbRoom}}) {
        SCOPED_TRACE(c.form->metaObject()->className());
        c.form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(c.form));
        ASSERT_EQ(GetSelectedKey(c.cathedra, 0), 9671) << "the preset";
        SelectComboByKey(c.cathedra, 9672);
        c.room->setCurrentIndex(c.room->findText(QStringLiteral("301")));
        ASSERT_EQ(c.room->currentText(), QStringLiteral("301"));
        ASSERT_TRUE(xp::testing::minimiseAndRestore(c.form));
        EXPECT_EQ(GetSelectedKey(c.cathedra, 0), 9672);
        EXPECT_EQ(c.room->currentText(), QStringLiteral("301"));
    }
}

TEST_F(CathedraRooms, DateViewEntriesPerRoomAndPairWithTheGroupsJoined)
{
    ASSERT_TRUE(db().errorOf(QString::fromUtf8(DateLessons)).isEmpty());
    TestPresetsOwner owner;
    TxpScheduleCathedraRoomsTodayForm form(&owner);
    form.show();
    QApplication::processEvents();
    EXPECT_EQ(form.edDate->Date(), xp::today());
    QStringList rooms;
    for (int i = 0; i < form.cbRoom->count(); ++i)
        rooms << form.cbRoom->itemText(i) + QLatin1Char('=') + QString::number(form.cbRoom->itemData(i).toLongLong());
    EXPECT_EQ(rooms, (QStringList{QStringLiteral("Все=0"), QStringLiteral("101а=9711"), QStringLiteral("Ауд. 205=9712")}));
    form.btnExportExcelClick();
    form.edDate->setDate(QDate(2026, 8, 31));
    form.btnRefreshClick();
    ASSERT_EQ(form.PeriodColumns.size(), size_t(4));
    EXPECT_EQ(form.PeriodColumns[0]->Caption()->Text(), QStringLiteral("1 пара"));
    EXPECT_EQ(form.PeriodColumns[0]->Width(), 130);
    EXPECT_EQ(form.PeriodColumns[0]->Data(), 9641);
    std::vector<TcxTreeListNode *> rows = nodes(form.Grid);
    ASSERT_EQ(rows.size(), size_t(2));
    EXPECT_EQ(cellText(rows[0], form.colRoom), QStringLiteral("101а"));
    EXPECT_EQ(cellText(rows[0], form.PeriodColumns[0]),
              QStringLiteral("Петров П.П.,Иванов И.И., Военная связь, Лаб., 101,102\r\nСидоров С.С., Тактика, СР, 101"));
    EXPECT_EQ(cellText(rows[0], form.PeriodColumns[1]), QString());
    // The room without lessons is an empty row.
    EXPECT_EQ(cellText(rows[1], form.colRoom), QStringLiteral("Ауд. 205"));
    for (TcxTreeListColumn *c : form.PeriodColumns)
        EXPECT_EQ(cellText(rows[1], c), QString());

    SelectComboByKey(form.cbRoom, 9712);
    form.btnRefreshClick();
    rows = nodes(form.Grid);
    ASSERT_EQ(rows.size(), size_t(1));
    EXPECT_EQ(cellText(rows[0], form.colRoom), QStringLiteral("Ауд. 205"));
    EXPECT_EQ(form.PeriodColumns.size(), size_t(4));
    EXPECT_EQ(warnings(), QStringList{QStringLiteral("ShowWarning: Нет данных для выгрузки. Нажмите «Обновить».")});

    const QString file = m_dir.filePath(QStringLiteral("rooms.xlsx"));
    answerSave(file);
    form.btnExportExcelClick();
    EXPECT_TRUE(m_proposed.endsWith(QStringLiteral("Загрузка кафедры 31.08.26"))) << m_proposed.toStdString();
    const xp::Workbook book = xp::Workbook::load(file);
    EXPECT_EQ(book.sheet(0).name(), QStringLiteral("Загрузка кафедры 31.08.26"));
}

TEST_F(CathedraRooms, DateViewWarnings)
{
    TestPresetsOwner owner;
    owner.SetCathedras({{QStringLiteral("10 кафедра огневой подготовки"), 9673}, {QStringLiteral("Кафедра тактики"), 9671}});
    TxpScheduleCathedraRoomsTodayForm form(&owner);
    form.show();
    QApplication::processEvents();
    form.edDate->setDate(QDate(2026, 9, 2));
    form.btnRefreshClick();
    SelectComboByKey(form.cbCathedra, 9671);
    form.edDate->setDate(QDate(2020, 1, 1));
    form.btnRefreshClick();
    EXPECT_EQ(form.Grid->GetFirstNode(), nullptr);
    EXPECT_TRUE(form.PeriodColumns.empty());
    form.cbCathedra->setCurrentIndex(-1);
    form.btnRefreshClick();
    EXPECT_EQ(warnings(), (QStringList{QStringLiteral("ShowWarning: С выбранной кафедрой нет связанных аудиторий."),
                                      QStringLiteral("ShowWarning: Не найден учебный год для выбранной даты."),
                                      QStringLiteral("ShowWarning: Укажите кафедру.")}));
    EXPECT_TRUE(form.isEnabled());
}

TEST_F(CathedraRooms, CabinetEntriesCreateTheirViewsWithTheCabinetsIndicator)
{
    xp::TModuleRegistry registry;
    registerTimetableSetupModule(registry);
    xp::testing::TestModuleShell shell(&registry);
    TestPresetsOwner cabinet;
    cabinet.show();
    QApplication::processEvents();
    struct Case
    {
        int entry;
        QString caption;
    };
    const Case cases[] = {
        {3, QStringLiteral("Расписание промежуточной аттестации кафедры")}, {4, QStringLiteral("Замены занятий")},
        {7, QStringLiteral("Загрузка аудитории")}, {8, QStringLiteral("Загрузка аудиторий кафедры (сегодня)")},
        {9, QStringLiteral("График учебных заданий")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entry);
        cabinet.Panels[c.entry]->Click();
        QApplication::processEvents();
        QWidget *view = cabinet.Handlers[size_t(c.entry)]->Form;
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->windowTitle(), c.caption);
        EXPECT_EQ(cabinet.lblFormCaption->text(), c.caption);
        EXPECT_EQ(static_cast<TxpForm *>(view)->Owner(), &cabinet);
        auto *host = dynamic_cast<TCathedraViewHost *>(view);
        ASSERT_NE(host, nullptr);
        EXPECT_EQ(host->HostIndicator.data(), cabinet.Indicator);
        EXPECT_TRUE(view->isEnabled());
        EXPECT_FALSE(cabinet.Indicator->isVisible());
        EXPECT_TRUE(m_dialogs.calls().isEmpty());
    }
    // The lists came from the cabinet: the cathedra of the lab works list.
    auto *labs = qobject_cast<TxpScheduleLabsAndTestsForm *>(cabinet.Handlers[9]->Form);
    ASSERT_NE(labs, nullptr);
    EXPECT_EQ(labs->cbCathedra->currentText(), QStringLiteral("Кафедра тактики"));
    EXPECT_EQ(labs->DataSource()->MemTable()->recordCount(), 2);
}

TEST(CathedraRoomsEntry, FlushEntryJoinsThePartsThatAreThere)
{
    struct Case
    {
        QString cell, teacher, course, kind;
        QStringList groups;
        QString expected;
    };
    const Case cases[] = {
        {QString(), QStringLiteral("Иванов И.И."), QStringLiteral("Тактика"), QStringLiteral("Л"), {QStringLiteral("101"), QStringLiteral("102")},
         QStringLiteral("Иванов И.И., Тактика, Л, 101,102")},
        {QStringLiteral("А"), QStringLiteral("Иванов И.И."), QString(), QString(), {}, QStringLiteral("А\r\nИванов И.И.")},
        {QString(), QString(), QStringLiteral("Тактика"), QString(), {QStringLiteral("101")}, QStringLiteral(", Тактика, 101")},
    };
    for (const Case &c : cases) {
        QString cell = c.cell;
        TxpScheduleCathedraRoomsTodayForm::FlushEntry(cell, c.teacher, c.course, c.kind, c.groups);
        EXPECT_EQ(cell, c.expected);
    }
}

} // namespace

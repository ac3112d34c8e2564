// The history grid of the study group card against the real data service:
// the period colours, the pick lists of a focused row, the period picker, a
// term chosen from a cell, an edited row of the current year, the course and
// school-year checks, a row moved to another school year, and the teacher
// and room pickers of a subgroup.
#include "GroupCards.h"
#include "ModalDriver.h"
#include "ModuleTest.h"

#include "Field.h"
#include "MemTable.h"
#include "ModuleContract.h"
#include "QStringPrintTo.h"
#include "StringList.h"
#include "cxComboBox.h"
#include "cxStyle.h"
#include "cxTreeList.h"
#include "qdm_data_components.h"
#include "xpGridEhDataSourseUnit.h"
#include "AdvGlowButton.h"
#include "xpEditFormUnit.h"
#include "xpGroupUserEditFormUnit.h"
#include "xpLookupFormUnit.h"
#include "xpMemParamManagerUnit.h"

#include <QCoreApplication>
#include <QListWidget>
#include <QPointer>
#include <QTabWidget>

void registerLearnersModule(xp::TModuleRegistry &Registry);

namespace {

// Groups 9711-9713 have rows in 2024/2025 and 2025/2026 whose second year
// adjoins (9711), overlaps (9712) or leaves a gap after (9713) the first;
// 2023/2024 is free and has an approved calendar; 2025/2026 has a part.
const char *const GridFixture =
    "insert into school_year (xp_key, name, begdate, enddate, main) values"
    " (9001, '2024/2025', '2024-09-01', '2025-08-31', null), (9002, '2025/2026', '2025-09-01', '2026-08-31', null),"
    " (9004, '2025/2026 I', '2025-09-01', '2026-01-31', 9002), (9005, '2023/2024', '2023-09-01', '2024-08-31', null);"
    "insert into terms (trmid, title, year, term_begin, term_end) values"
    " (9101, 'Осень 2024', 9001, '01.09.2024', '31.01.2025'), (9102, 'Весна 2025', 9001, '01.02.2025', '30.06.2025'),"
    " (9103, 'Лето 2025', 9002, '01.07.2025', '31.01.2026'), (9104, 'Весна 2026', 9002, '01.02.2026', '30.06.2026'),"
    " (9105, 'Ранний 2025', 9002, '30.06.2025', '31.01.2026'), (9106, 'Зима 2026', 9002, '15.01.2026', '30.06.2026'),"
    " (9107, 'Осень 2025', 9002, '01.09.2025', '31.12.2025'),"
    " (9109, 'Весна 2024', 9005, '01.02.2024', '30.06.2024'), (9108, 'Осень 2023', 9005, '01.09.2023', '31.01.2024');"
    "insert into term_limits (id, trmid, period_start, period_finish) values"
    " (9202, 9101, '2024-11-01', '2025-01-31'), (9201, 9101, '2024-09-15', '2024-12-28');"
    "insert into schedule_calendar (title, term_id, status) values ('Календарь 1 курса', 9108, 1),"
    " ('Черновик', 9109, 0);"
    "insert into educationyears (eyid, name, number) values (9951, '41 курс', 41), (9952, '42 курс', 42),"
    " (9953, '43 курс', 43);"
    "insert into groupname (gid, cid, name, year, liter, owner_gid) values"
    " (9711, -1, '242', 42, 'Б', 0), (9712, -1, '252', 42, 'В', 0), (9713, -1, '262', 42, 'Г', 0);"
    "insert into group_history (gid, school_year, name, year, liter, trmid, trmid2) values"
    " (9711, 9001, '141', 41, 'Б', 9101, 9102), (9711, 9002, '242', 42, 'Б', 9103, 9104),"
    " (9712, 9001, '151', 41, 'В', 9101, 9102), (9712, 9002, '252', 42, 'В', 9105, 9106),"
    " (9713, 9001, '161', 41, 'Г', 9101, 9102), (9713, 9002, '262', 42, 'Г', 9107, 9104);";

class GroupHistoryGrid : public xp::testing::ModuleTest, protected GroupCards
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(GridFixture));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        EditFormRegistry().Clear();
        registerLearnersModule(m_modules);
    }
    void TearDown() override
    {
        closeCards();
        ModuleTest::TearDown();
    }
    TxpGroupUserEditForm *open(qint32 Gid, const std::vector<std::pair<const char *, QVariant>> &Params = {})
    {
        TxpGroupUserEditForm *f = openCard(Gid, {}, [&Params](TxpGroupUserEditForm *F) {
            for (const auto &[name, value] : Params)
                F->GetParamManager()->SetParam(QString::fromLatin1(name), value);
        });
        if (!f)
            return nullptr;
        f->PageControl->setCurrentWidget(f->tsHistory);
        return f;
    }
    // The row in focus, as a click on its name cell puts it.
    TcxTreeListNode *focus(TxpGroupUserEditForm *F, int Index)
    {
        TcxTreeListNode *n = F->HistoryRowNode(Index);
        F->HistoryGrid->FocusCell(F->hNameColumn->GridCol(), n->Row());
        EXPECT_EQ(F->HistoryGrid->GetFocusedNode(), n);
        return n;
    }
    static THistoryData *data(TcxTreeListNode *N) { return static_cast<THistoryData *>(N->Data()); }
    static QString cell(TcxTreeListNode *N, TcxTreeListColumn *C) { return N->getValue(C->ItemIndex()).toString(); }
    static QStringList pick(TcxTreeListColumn *C)
    {
        QStringList out;
        const TStringList &items = C->Properties()->Items();
        for (int i = 0; i < items.Count(); ++i)
            out << QStringLiteral("%1:%2").arg(items.Objects(i).toInt()).arg(items[i]);
        return out;
    }
    QString styleOf(TxpGroupUserEditForm *F, TcxTreeListColumn *C, int Row)
    {
        TcxStyle *style = nullptr;
        F->HistoryGridcxTreeListStylesGetContentStyle(C, F->HistoryRowNode(Row), style);
        return style ? style->Name() : QStringLiteral("default");
    }

    xp::TModuleRegistry m_modules;
};

TEST_F(GroupHistoryGrid, PeriodsAreColouredByHowTheyJoinThePeriodBefore)
{
    struct Case {
        qint32 gid;
        const char *first1, *second1, *first2, *second2;
    };
    // rows 1 and 2, periods I and II
    const Case cases[] = {
        {9711, "StylePeriod", "StylePeriod", "StylePeriod", "StylePeriod"},
        {9712, "StylePeriod", "StylePeriod", "StylePeriodWrong", "StylePeriodWrong"},
        {9713, "StylePeriod", "StylePeriod", "default", "default"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.gid);
        TxpGroupUserEditForm *f = open(c.gid);
        ASSERT_TRUE(f);
        ASSERT_EQ(f->HistoryRowCount(), 2);
        EXPECT_EQ(styleOf(f, f->hTermnameColumn, 0), QString::fromLatin1(c.first1));
        EXPECT_EQ(styleOf(f, f->hTerm2nameColumn, 0), QString::fromLatin1(c.second1));
        EXPECT_EQ(styleOf(f, f->hTermnameColumn, 1), QString::fromLatin1(c.first2));
        EXPECT_EQ(styleOf(f, f->hTerm2nameColumn, 1), QString::fromLatin1(c.second2));
        EXPECT_EQ(styleOf(f, f->hNameColumn, 1), QStringLiteral("default"));
    }
    TxpGroupUserEditForm *f = open(9711);
    ASSERT_TRUE(f->StylePeriod && f->StylePeriodWrong && f->GrayHeader);
    // $00BBGGRR
    EXPECT_EQ(f->StylePeriod->Color(), 189 | (238 << 8) | (157 << 16));
    EXPECT_EQ(f->StylePeriodWrong->Color(), 247 | (189 << 8) | (185 << 16));
    EXPECT_EQ(f->HistoryGrid->Styles()->HeaderStyle(), f->GrayHeader);
    EXPECT_EQ(f->GrayHeader->Name(), QStringLiteral("GrayHeader"));
}

TEST_F(GroupHistoryGrid, PickListsAtLoadAndForTheFocusedRow)
{
    TxpGroupUserEditForm *f = open(9711);
    ASSERT_TRUE(f);
    EXPECT_EQ(pick(f->hYearColumn), (QStringList{"41:41", "42:42", "43:43"}));
    EXPECT_FALSE(f->hYearColumn->CanEdit()) << "filled only by adding a row";
    EXPECT_FALSE(f->hSchoolYearNameColumn->CanEdit());
    EXPECT_TRUE(f->hNameColumn->CanEdit());

    f->HistoryGridFocusedNodeChanged(focus(f, 1));
    // neither the other row's year nor one overlapping it; by begin
    const QStringList years = pick(f->hSchoolYearNameColumn);
    EXPECT_TRUE(years.contains(QStringLiteral("9002:2025/2026")));
    EXPECT_TRUE(years.contains(QStringLiteral("9004:2025/2026 I")));
    EXPECT_FALSE(years.contains(QStringLiteral("9001:2024/2025")));
    EXPECT_LT(years.indexOf(QStringLiteral("9005:2023/2024")), years.indexOf(QStringLiteral("9002:2025/2026")));
    const QStringList terms{"9105:Ранний 2025", "9103:Лето 2025", "9107:Осень 2025", "9106:Зима 2026", "9104:Весна 2026"};
    EXPECT_EQ(pick(f->hTermnameColumn), terms);
    EXPECT_EQ(pick(f->hTerm2nameColumn), terms);

    f->HistoryGridFocusedNodeChanged(focus(f, 0));
    EXPECT_FALSE(pick(f->hSchoolYearNameColumn).contains(QStringLiteral("9004:2025/2026 I")));
    EXPECT_EQ(pick(f->hTermnameColumn), (QStringList{"9101:Осень 2024", "9102:Весна 2025"}));
}

TEST_F(GroupHistoryGrid, APeriodLimitChosenInThePickerIsShownAndSaved)
{
    TxpGroupUserEditForm *f = open(9711);
    ASSERT_TRUE(f);
    TcxTreeListNode *n = focus(f, 0);
    QStringList offered;
    boxes->then([&offered](QWidget *modal) {
        auto *picker = qobject_cast<TxpLookupForm *>(modal);
        ASSERT_NE(picker, nullptr) << modal->metaObject()->className() << xp::testing::ModalDriver::describe(modal).text.toStdString();
        xp::MemTable *t = picker->DataSource()->MemTable();
        for (int r = 0; r < t->recordCount(); ++r)
            offered << t->text(r, 0);
        picker->DataSource()->LocateID(9202);
        picker->SelectButton->click();
    });
    f->SelectTerm(f->hTermnameColumn);
    EXPECT_EQ(offered, (QStringList{"0", "9201", "9202"})) << "the whole term, then the limits by start";
    EXPECT_EQ(f->getParam(QStringLiteral("trmid")), 9101);
    EXPECT_EQ(cell(n, f->hTermnameColumn), QStringLiteral("01.11.2024-31.01.2025"));
    EXPECT_EQ(data(n)->Limit1, 9202);
    EXPECT_EQ(data(n)->Start1, QDate(2024, 11, 1));
    EXPECT_EQ(data(n)->State2, 1) << "II starts the day after I ends";
    EXPECT_EQ(f->HistoryTag, 1);
    f->SaveData();
    EXPECT_EQ(scalar(QStringLiteral("select concat(trmid, '/', trimid) from group_history where gid = 9711 and school_year = 9001")),
              QStringLiteral("9101/9202"));
}

TEST_F(GroupHistoryGrid, ATermChosenFromACellBecomesTheRowsTermAndIsSaved)
{
    TxpGroupUserEditForm *f = open(9711);
    ASSERT_TRUE(f);
    TcxTreeListNode *n = focus(f, 1);
    f->HistoryGridFocusedNodeChanged(n);
    ASSERT_EQ(f->HistoryTag, 0);
    n->setValue(f->hTerm2nameColumn->ItemIndex(), QStringLiteral("Зима 2026"));
    f->HistoryTermChanged(f->hTerm2nameColumn);
    EXPECT_EQ(data(n)->Term2, 9106);
    EXPECT_EQ(data(n)->Limit2, 0);
    EXPECT_EQ(data(n)->Start2, QDate(2026, 1, 15));
    EXPECT_EQ(data(n)->Finish2, QDate(2026, 6, 30));
    EXPECT_EQ(cell(n, f->hTerm2nameColumn), QStringLiteral("15.01.2026-30.06.2026"));
    EXPECT_EQ(n->getValue(f->hTerm2IDColumn->ItemIndex()).toInt(), 9106);
    EXPECT_EQ(styleOf(f, f->hTerm2nameColumn, 1), QStringLiteral("StylePeriodWrong")) << "starts inside period I";
    EXPECT_EQ(f->HistoryTag, 1);
    f->SaveData();
    EXPECT_EQ(scalar(QStringLiteral("select trmid2 from group_history where gid = 9711 and school_year = 9002")),
              QStringLiteral("9106"));
}

TEST_F(GroupHistoryGrid, AnEditedRowOfTheCurrentYearGoesIntoTheRecord)
{
    // a school year holding today, after 2025/2026
    ASSERT_TRUE(db().errorOf(QStringLiteral(
                    "insert into school_year (xp_key, name, begdate, enddate) values (9012, 'Текущий', current_date - 30,"
                    " current_date + 300);"
                    "insert into group_history (gid, school_year, name, year, liter) values (9713, 9012, '363', 43, 'Д');"))
                    .isEmpty());
    ASSERT_EQ(scalar(QStringLiteral("select xp_fget_cur_school_year(CURRENT_DATE)")), QStringLiteral("9012"));
    TxpGroupUserEditForm *f = open(9713);
    ASSERT_TRUE(f);
    ASSERT_EQ(f->HistoryRowCount(), 3);
    // another row: the record stays
    TcxTreeListNode *older = focus(f, 1);
    older->setValue(f->hNameColumn->ItemIndex(), QStringLiteral("262м"));
    f->HistoryGridEdited(f->hNameColumn);
    EXPECT_EQ(f->Table->FieldByName(QStringLiteral("name"))->AsString(), QStringLiteral("262"));
    EXPECT_EQ(f->HistoryTag, 1);
    // the current year's row
    TcxTreeListNode *current = focus(f, 2);
    current->setValue(f->hNameColumn->ItemIndex(), QStringLiteral("363а"));
    f->HistoryGridEdited(f->hNameColumn);
    EXPECT_EQ(f->Table->FieldByName(QStringLiteral("name"))->AsString(), QStringLiteral("363а"));
    EXPECT_EQ(f->Table->FieldByName(QStringLiteral("liter"))->AsString(), QStringLiteral("Д"));
    EXPECT_EQ(f->edtYear->currentData().toInt(), 43) << "by key, not by position";
    f->SaveData();
    EXPECT_EQ(scalar(QStringLiteral("select concat(g.name, '/', g.year, '/', h.name) from groupname g join group_history h"
                                    " on h.gid = g.gid and h.school_year = 9012 where g.gid = 9713")),
              QStringLiteral("363а/43/363а"));
}

TEST_F(GroupHistoryGrid, ACourseOrSchoolYearEnteredTwiceIsRefused)
{
    TxpGroupUserEditForm *f = open(9711);
    ASSERT_TRUE(f);
    TcxTreeListNode *n = focus(f, 1);
    struct Case {
        int course;
        const char *warning;
        int after;
    };
    const Case cases[] = {{41, "Нарушена ункальность курса!", 42}, {43, nullptr, 43}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.course);
        const qsizetype before = boxes->seen().size();
        if (c.warning)
            boxes->press(QStringLiteral("Ок"));
        n->setValue(f->hYearColumn->ItemIndex(), c.course);
        f->HistoryGridEditValueChanged(f->hYearColumn);
        ASSERT_EQ(boxes->seen().size() - before, c.warning ? 1 : 0);
        if (c.warning)
            EXPECT_EQ(boxes->seen().last().text, QString::fromUtf8(c.warning));
        EXPECT_EQ(n->getValue(f->hYearColumn->ItemIndex()).toInt(), c.after) << "the stored course back";
    }
    boxes->press(QStringLiteral("Ок"));
    n->setValue(f->hSchoolYearNameColumn->ItemIndex(), QStringLiteral("2024/2025"));
    f->HistoryGridEditValueChanged(f->hSchoolYearNameColumn);
    ASSERT_FALSE(boxes->seen().isEmpty());
    EXPECT_EQ(boxes->seen().last().text, QStringLiteral("Существует несколько записей по одному году обучения"));
}

TEST_F(GroupHistoryGrid, ARowMovedToAnotherYearTakesItsTermsAndPlaceAndMeetsApprovedCalendars)
{
    TxpGroupUserEditForm *f = open(9711);
    ASSERT_TRUE(f);
    TcxTreeListNode *first = f->HistoryRowNode(0);
    TcxTreeListNode *n = focus(f, 1);
    f->HistoryGridFocusedNodeChanged(n);
    ASSERT_TRUE(pick(f->hSchoolYearNameColumn).contains(QStringLiteral("9005:2023/2024")));
    n->setValue(f->hSchoolYearNameColumn->ItemIndex(), QStringLiteral("2023/2024"));
    // as the grid calls them: the column's handler, then the grid's
    f->HistoryYearChanged();
    boxes->press(QStringLiteral("Ок"));
    f->HistoryGridEditValueChanged(f->hSchoolYearNameColumn);
    ASSERT_EQ(boxes->seen().size(), 1);
    const QString calendars = QStringLiteral("Существуют утвержденные календари по 2023/2024 году \r\nКалендарь 1 курса");
    EXPECT_EQ(boxes->seen().last().text, calendars);

    THistoryData *d = data(n);
    EXPECT_EQ(d->SchoolYear, 9005);
    EXPECT_EQ(n->getValue(f->hSchoolYearIDColumn->ItemIndex()).toInt(), 9005);
    EXPECT_EQ(d->BegDate, QDate(2023, 9, 1));
    EXPECT_EQ(d->Term1, 9108) << "the year's first two terms by date";
    EXPECT_EQ(d->Term2, 9109);
    EXPECT_EQ(cell(n, f->hTermnameColumn), QStringLiteral("01.09.2023-31.01.2024"));
    EXPECT_EQ(pick(f->hTermnameColumn), (QStringList{"9108:Осень 2023", "9109:Весна 2024"}));
    // now before the other row in time
    EXPECT_EQ(d->Prev, nullptr);
    EXPECT_EQ(d->Next, data(first));
    EXPECT_EQ(data(first)->Prev, d);
    EXPECT_EQ(data(first)->State1, 0) << "a gap after 30.06.2024";
    EXPECT_EQ(d->State1, 1);

    boxes->press(QStringLiteral("Ок"));
    EXPECT_FALSE(f->ValidateData());
    EXPECT_EQ(boxes->seen().last().text, calendars);
    EXPECT_EQ(f->PageControl->currentWidget(), f->tsHistory);
}

TEST_F(GroupHistoryGrid, ARowMovedToAnotherYearTakesThePeriodsOfTheGroupsStudyPlan)
{
    // 9711 entered in 2023/2024 (intake 9611) in specialty 9621. Its own
    // approved plan comes before the general one; a draft counts for
    // nothing. Plan terms are numbered from the intake's first term on:
    // 1 and 2 fall in 2023/2024, 3 in 2024/2025.
    ASSERT_TRUE(db().errorOf(QStringLiteral(
                                 "insert into studyyears (syid, number, name, school_year) values (9611, '2023', '2023', 9005);"
                                 "insert into militaryprofession (mpid, name) values (9621, 'Связь');"
                                 "insert into qualif_demands (q_demand_id, mpid) values (9631, 9621);"
                                 "insert into curriculum (idcurriculum, q_demand_id) values (9641, 9631);"
                                 "insert into termslist (tlid, number) values (9651, '1'), (9652, '2'), (9653, '3');"
                                 "insert into term_limits (id, trmid, period_start, period_finish) values"
                                 " (9203, 9108, '2023-09-15', '2024-01-20'), (9204, 9108, '2023-10-01', '2024-01-31');"
                                 "insert into studyplans (id, title, idcurriculum, syid, status, is_general) values"
                                 " (9661, 'Общий', 9641, 9611, 1, true), (9662, 'Группы 242', 9641, 9611, 1, false),"
                                 " (9663, 'Проект', 9641, 9611, 0, false);"
                                 "insert into studyplan_groups (studyplan_id, group_id) values (9662, 9711), (9663, 9711);"
                                 "insert into studyplan_terms (studyplan, tlid, trimid) values"
                                 " (9661, 9651, 9204), (9661, 9652, null),"
                                 " (9662, 9653, null), (9662, 9652, null), (9662, 9651, 9203),"
                                 " (9663, 9651, null);"
                                 "update groupname set syid = 9611, f_militaryprofession = 9621 where gid = 9711;"))
                    .isEmpty());
    const auto moved = [this](qint32 Gid) {
        TxpGroupUserEditForm *f = open(Gid);
        EXPECT_TRUE(f);
        if (!f)
            return QString();
        TcxTreeListNode *n = focus(f, 1);
        f->HistoryGridFocusedNodeChanged(n);
        n->setValue(f->hSchoolYearNameColumn->ItemIndex(), QStringLiteral("2023/2024"));
        f->HistoryYearChanged();
        const THistoryData *d = data(n);
        return QStringLiteral("%1/%2:%3/%4 %5 | %6/%7:%8/%9 %10")
            .arg(d->Term1)
            .arg(d->Limit1)
            .arg(d->Start1.toString(Qt::ISODate), d->Finish1.toString(Qt::ISODate), cell(n, f->hTermnameColumn))
            .arg(d->Term2)
            .arg(d->Limit2)
            .arg(d->Start2.toString(Qt::ISODate), d->Finish2.toString(Qt::ISODate), cell(n, f->hTerm2nameColumn));
    };
    EXPECT_EQ(moved(9711), QStringLiteral("9108/9203:2023-09-15/2024-01-20 15.09.2023-20.01.2024 | "
                                          "9109/0:2024-02-01/2024-06-30 01.02.2024-30.06.2024"));
    // Another group of the intake and specialty takes the general plan.
    ASSERT_TRUE(db().errorOf(QStringLiteral("update groupname set syid = 9611, f_militaryprofession = 9621 where gid = 9712"))
                    .isEmpty());
    EXPECT_EQ(moved(9712), QStringLiteral("9108/9204:2023-10-01/2024-01-31 01.10.2023-31.01.2024 | "
                                          "9109/0:2024-02-01/2024-06-30 01.02.2024-30.06.2024"));
}

// 9720 is a subgroup of 9711 for discipline 9801.
const char *const PickerFixture =
    "insert into people (mid, lastname, firstname, patronymic) values (9511, 'Яковлев', 'Ян', 'Ильич'),"
    " (9512, 'Щукин', 'Пётр', 'Ильич'), (9513, 'Шилов', 'Иван', 'Ильич'), (9514, 'Андреев', 'Олег', 'Ильич'),"
    " (9515, 'Абрамов', 'Без', 'Дела'), (9516, 'Борисов', 'Уже', 'Есть');"
    "insert into xp_personal_file (mid, workstatus) values (9511, 'Работает'), (9512, 'Работает'),"
    " (9513, 'Работает'), (9514, 'Работает'), (9516, 'Работает');"
    "insert into teachers (mid, cid) values (9511, 9801), (9512, null), (9513, null), (9514, null), (9515, null),"
    " (9516, null);"
    "insert into roomtypes (rtid, name, purpose) values (9601, 'Класс', 'учебная'), (9602, 'Склад', 'служебная');"
    "insert into rooms (rid, short_name, type, status) values (9621, 'я-1', 9601, 1), (9622, 'ю-2', 9601, 1),"
    " (9623, 'э-3', null, 1), (9624, 'а-4', 9601, 1), (9625, 'б-5', 9602, 1), (9626, 'в-6', 9601, 0),"
    " (9627, 'г-7', 9601, 1);"
    "insert into rooms2course (rid, cid) values (9621, 9801);"
    "insert into qdm_schedule (gid, cid, teacher_mid, rid) values (9711, 9801, array[9512], array[9622]),"
    " (9712, 9801, array[9513], array[9623]), (9711, 9802, array[9514], array[9624]);"
    "insert into groupname (gid, cid, name, year, liter, owner_gid, teachers, rooms) values"
    " (9720, 9801, '242/1', 42, 'Б', 9711, array[9516], array[9627]);";

TEST_F(GroupHistoryGrid, TheSubgroupPickersOfferTheLikelyCandidatesFirst)
{
    ASSERT_TRUE(db().errorOf(QString::fromUtf8(PickerFixture)).isEmpty()) << db().errorOf(QString::fromUtf8(PickerFixture)).toStdString();
    TxpGroupUserEditForm *f = open(9720);
    ASSERT_TRUE(f);
    ASSERT_EQ(f->TeachersList->count(), 1);
    struct Case {
        const char *name;
        TAdvGlowButton *button;
        QListWidget *list;
        QStringList offered;
        const char *marked;
        QStringList after;
    };
    // discipline's own, taught to the parent, taught at all, the rest by name;
    // no personal file, not a study room, inactive and listed ones left out
    const Case cases[] = {
        {"teachers", f->AddTeacherButton, f->TeachersList, {"9511", "9512", "9513", "9514"}, "9513,9514",
         {"9516", "9513", "9514"}},
        {"rooms", f->AddRoomButton, f->RoomsList, {"9621", "9622", "9623", "9624"}, "9621",
         {"9627", "9621"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList offered;
        boxes->then([&offered, &c](QWidget *modal) {
            auto *picker = qobject_cast<TxpLookupForm *>(modal);
            ASSERT_NE(picker, nullptr) << modal->metaObject()->className() << xp::testing::ModalDriver::describe(modal).text.toStdString();
            xp::MemTable *t = picker->DataSource()->MemTable();
            for (int r = 0; r < t->recordCount(); ++r)
                offered << t->text(r, 0);
            picker->MarkKeys(QString::fromLatin1(c.marked));
            picker->SelectButton->click();
        });
        c.button->click();
        EXPECT_EQ(offered, c.offered);
        QStringList keys;
        for (int i = 0; i < c.list->count(); ++i)
            keys << QString::number(c.list->item(i)->data(Qt::UserRole).toInt());
        EXPECT_EQ(keys, c.after);
    }
    EXPECT_EQ(f->TeachersList->item(1)->text(), QStringLiteral("Шилов Иван Ильич"));
    f->SaveData();
    EXPECT_EQ(scalar(QStringLiteral("select concat(teachers::text, rooms::text) from groupname where gid = 9720")),
              QStringLiteral("{9516,9513,9514}{9627,9621}"));
}

} // namespace

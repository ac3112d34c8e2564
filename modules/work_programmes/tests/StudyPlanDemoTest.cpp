// The demo's academic calendar: ordinary study is process 2 and owns no
// interval, so giving days the demo's practice makes an interval of it and
// giving them ordinary study frees them.
#include "ModuleTest.h"
#include "QStringPrintTo.h"

#include "FakeAccess.h"
#include "ModuleContract.h"
#include "AdvStringGrid.h"
#include "calendars/xpStudyPlanEditFormUnit.h"
#include "cxDBControls.h"
#include "xpEditFormUnit.h"
#include "xpRoleAccessUnit.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTreeWidget>

// Declared by hand for the fixture, which calls it in SetUp before a test asks CreateEditForm for
// the form of the studyplans table.
void registerWorkProgrammesModule(xp::TModuleRegistry &Registry);

namespace {

class StudyPlanDemo : public xp::testing::DemoModuleTest
{
protected:
    // The registry is emptied before the module registers, so that nothing registered by an
    // earlier test is still in it. The access service is in place before a form is opened.
    void SetUp() override
    {
        DemoModuleTest::SetUp();
        EditFormRegistry().Clear();
        registerWorkProgrammesModule(m_modules);
        SetAccessService(&m_access);
    }
    // The order matters. The form is closed without its question, its reference is dropped, and
    // the deferred deletions are carried out by hand because no event loop runs here. Only then
    // are the access service and the registry taken away, so a form being destroyed still finds
    // them.
    void TearDown() override
    {
        if (m_form) {
            m_form->CloseWithoutQuestion = true;
            m_form->close();
        }
        m_ref = {};
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetAccessService(nullptr);
        EditFormRegistry().Clear();
        DemoModuleTest::TearDown();
    }
    // The intervals are listed as the form holds them, without sorting, so a comparison with this
    // list checks their order as well as their dates.
    QStringList processesOfTerm(qint32 TlId) const
    {
        QStringList l;
        for (const TDateInterval &i : m_form->Intervals)
            if (i.TlId == TlId)
                l << QStringLiteral("%1:%2..%3").arg(i.ProcessName, i.DateFrom.toString(Qt::ISODate), i.DateTo.toString(Qt::ISODate));
        return l;
    }

    xp::TModuleRegistry m_modules;
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    TxpEditFormRef m_ref;
    // A guarded pointer: it turns null when the form is destroyed, so TearDown does not touch a
    // form that is already gone.
    QPointer<TStudyPlanEditForm> m_form;
};

TEST_F(StudyPlanDemo, PracticeDaysMakeAnIntervalAndOrdinaryStudyFreesThem)
{
    // The two conditions the rest relies on: process 2 is ordinary study, and no stored interval
    // belongs to it.
    EXPECT_EQ(scalar(QStringLiteral("SELECT name FROM processes WHERE pid = 2")), QStringLiteral("Теоретическое обучение"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM studyplan_dates WHERE process_id = 2")), QStringLiteral("0"));

    m_ref = CreateEditForm(QStringLiteral("studyplans"), QStringLiteral("id"), nullptr, QString(), 1);
    m_form = qobject_cast<TStudyPlanEditForm *>(m_ref.get());
    ASSERT_TRUE(m_form);
    ASSERT_TRUE(m_form->ShowIfUnlocked());
    // Terms can also hold entries for course years, marked IsYear. Those are passed over, and the
    // index found is the one CurrentTerm needs.
    int first = -1;
    for (int i = 0; i < m_form->Terms.size(); ++i)
        if (!m_form->Terms[i].IsYear && m_form->Terms[i].TlId == 1)
            first = i;
    ASSERT_GE(first, 0) << "the demo calendar's first term";
    // The year is read from the demo's data and the expected dates are built from it, so the test
    // holds no fixed year of its own.
    const int y = scalar(QStringLiteral("SELECT extract(year FROM begdate)::integer FROM school_year WHERE xp_key = 3")).toInt();
    ASSERT_GT(y, 2000);
    const QString session = QStringLiteral("Экзаменационная сессия:%1..%2").arg(QDate(y, 12, 25).toString(Qt::ISODate),
                                                                                  QDate(y + 1, 1, 20).toString(Qt::ISODate));
    const QString holidays = QStringLiteral("Каникулы:%1..%2").arg(QDate(y + 1, 1, 21).toString(Qt::ISODate),
                                                                   QDate(y + 1, 1, 31).toString(Qt::ISODate));
    ASSERT_EQ(processesOfTerm(1), QStringList({session, holidays}));

    // The key is looked up by name, as the demo's numbering of this process is not part of what is
    // tested.
    const qint32 practice = scalar(QStringLiteral("SELECT pid FROM processes WHERE name = 'Учебная практика'")).toInt();
    // ApplyProcess puts days into the chosen term, so the term has to be set first.
    m_form->CurrentTerm = first;
    m_form->ApplyProcess(QDate(y, 11, 10), QDate(y, 11, 16), practice);
    const QString days = QStringLiteral("Учебная практика:%1..%2").arg(QDate(y, 11, 10).toString(Qt::ISODate),
                                                                       QDate(y, 11, 16).toString(Qt::ISODate));
    // The November practice comes before the December session, although it was added last: the
    // list is kept by date.
    EXPECT_EQ(processesOfTerm(1), QStringList({days, session, holidays}));

    // The range is exactly the session's, across the turn of the year. Giving it process 2 takes
    // the session out and puts no interval of process 2 in its place.
    m_form->ApplyProcess(QDate(y, 12, 25), QDate(y + 1, 1, 20), 2);
    EXPECT_EQ(processesOfTerm(1), QStringList({days, holidays})) << "ordinary study frees the session's days";
}

// The demo calendar opens on its first course year: the terms' dates, the
// year grid from September to June with the session's days in its colour.
TEST_F(StudyPlanDemo, TheCalendarsYearGridShowsItsProcessesDays)
{
    m_ref = CreateEditForm(QStringLiteral("studyplans"), QStringLiteral("id"), nullptr, QString(), 1);
    m_form = qobject_cast<TStudyPlanEditForm *>(m_ref.get());
    ASSERT_TRUE(m_form);
    ASSERT_TRUE(m_form->ShowIfUnlocked());
    const int y = scalar(QStringLiteral("SELECT extract(year FROM begdate)::integer FROM school_year WHERE xp_key = 3")).toInt();
    ASSERT_EQ(m_form->CurrentYear, 0);
    ASSERT_GE(m_form->Terms.size(), 2);
    EXPECT_EQ(m_form->Terms[0].Start, QDate(y, 9, 1));
    EXPECT_EQ(m_form->Terms[1].End, QDate(y + 1, 6, 30));
    // One heading row and the ten months from September to June.
    ASSERT_EQ(m_form->YearGrid->RowCount(), 11);
    EXPECT_EQ(m_form->YearGrid->Cells(0, 1), QStringLiteral("Сентябрь"));
    EXPECT_EQ(m_form->YearGrid->Cells(0, 10), QStringLiteral("Июнь"));
    // The point carries the column in x and the row in y. 27 December lies inside the session of
    // 25 December to 20 January, so the cell must lead back to that interval.
    const QPoint day = m_form->YearGridCellOf(QDate(y, 12, 27));
    const int i = m_form->YearGridInterval(day.x(), day.y());
    ASSERT_GE(i, 0);
    EXPECT_EQ(m_form->Intervals[i].ProcessName, QStringLiteral("Экзаменационная сессия"));
    // The expected colour comes from the process row itself, so recolouring the demo's session
    // does not break the test.
    EXPECT_EQ(m_form->Intervals[i].Color, scalar(QStringLiteral("SELECT color FROM processes WHERE pid = 3")).toInt());
    EXPECT_EQ(m_form->Intervals[i].EyId, 1);
    EXPECT_EQ(m_form->Intervals[i].Hours, 54);
    // The counters are filled on opening; nothing has been edited at this point.
    EXPECT_GT(m_form->Terms[0].SessionDays, 0);
}

// The draft's spring term starts a week late: its limit period is the one
// the demo stores, and saving the calendar finds it again.
TEST_F(StudyPlanDemo, TheDraftsShortTermKeepsItsLimitPeriod)
{
    // Both queries are kept as strings because they are run once before the save and once after
    // it.
    const QString limits = QStringLiteral("SELECT count(*) FROM term_limits WHERE trmid = 6");
    ASSERT_EQ(scalar(limits), QStringLiteral("1"));
    const QString trimid = QStringLiteral("SELECT trimid FROM studyplan_terms WHERE studyplan = 2 AND tlid = 2");
    const QString stored = scalar(trimid);
    EXPECT_EQ(stored, scalar(QStringLiteral("SELECT id FROM term_limits WHERE trmid = 6")));
    m_ref = CreateEditForm(QStringLiteral("studyplans"), QStringLiteral("id"), nullptr, QString(), 2);
    m_form = qobject_cast<TStudyPlanEditForm *>(m_ref.get());
    ASSERT_TRUE(m_form);
    ASSERT_TRUE(m_form->ShowIfUnlocked());
    // The term's begin is text in day.month.year form, unlike the date columns read elsewhere, and
    // has to be parsed with that pattern.
    const QDate begin = QDate::fromString(scalar(QStringLiteral("SELECT term_begin FROM terms WHERE trmid = 6")), QStringLiteral("dd.MM.yyyy"));
    ASSERT_GE(m_form->Terms.size(), 2);
    EXPECT_EQ(m_form->Terms[1].Start, begin.addDays(7));
    // Nothing is edited before this save. The term still differs from the school year's by its
    // late start, so the save has to find the stored limit with these dates; a new one would raise
    // the count to 2 and change trimid.
    m_form->SaveData();
    EXPECT_EQ(scalar(limits), QStringLiteral("1"));
    EXPECT_EQ(scalar(trimid), stored);
}

// The demo's calendar of selected groups offers the two first-course groups
// of its intake and lists both of its links as selected.
TEST_F(StudyPlanDemo, TheCalendarOfSelectedGroupsListsItsTwoLinks)
{
    // The stored links are checked first, so a failure further down points at the form and not at
    // the demo's data.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(group_id::text, ',' ORDER BY group_id) FROM studyplan_groups "
                                    "WHERE studyplan_id = 30")),
              QStringLiteral("901,906"));
    m_ref = CreateEditForm(QStringLiteral("studyplans"), QStringLiteral("id"), nullptr, QString(), 30);
    m_form = qobject_cast<TStudyPlanEditForm *>(m_ref.get());
    ASSERT_TRUE(m_form);
    ASSERT_TRUE(m_form->ShowIfUnlocked());
    EXPECT_EQ(m_form->edtTitle->text(), QStringLiteral("Календарный учебный график 11.03.02 (группы 5211, 5221)"));
    QStringList rows;
    // Column 2 holds the group's key, column 0 its name, and the check box sits in column 1. Each
    // row becomes key/name/mark, so an unchosen group would show up with a minus.
    for (int i = 0; i < m_form->GroupsGrid->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *it = m_form->GroupsGrid->topLevelItem(i);
        rows << QStringLiteral("%1/%2/%3").arg(it->text(2), it->text(0), it->checkState(1) == Qt::Checked ? "+" : "-");
    }
    EXPECT_EQ(rows, QStringList({"901/5211/+", "906/5221/+"}));
}

// The record form of a calendar reads its rights from the calendars' section.
TEST_F(StudyPlanDemo, TheCalendarsTableIsGuardedByItsSection)
{
    // The join accepts only a section directly under a top one, whose parent is 0, and gives both
    // names as one text.
    EXPECT_EQ(scalar(QStringLiteral("SELECT top.name || '/' || r.name FROM xp_access_rasdel r JOIN xp_access_rasdel top "
                                    "ON top.xp_key = r.parent AND top.parent = 0 WHERE r.tablename = 'studyplans'")),
              QStringLiteral("Режимы/Учебные календари"));
}

} // namespace

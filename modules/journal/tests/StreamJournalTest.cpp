// The stream journal's rights, filters, load, locks and drawing on the
// fixture of db/tests/data/stream_journal_fixture.sql.
#include "StreamJournalTestFixture.h"

#include "JournalDisplay.h"
#include "JournalRangeLocks.h"
#include "ModuleContract.h"
#include "TImageList.h"
#include "cxStyle.h"
#include "xpFormUnit.h"

#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QScopeGuard>

#include <memory>

void registerJournalModule(xp::TModuleRegistry &Registry);

namespace {

using namespace stream_journal_test;

// The forms get the style repository with "GrayHeader" as the shell gives it.
QObject *grayHeaderRepository(TxpForm *form)
{
    auto *repository = new TcxStyleRepository(form);
    TcxStyle *gray = repository->Styles().Add();
    gray->setName(QStringLiteral("GrayHeader"));
    gray->setColor(clBtnFace);
    return repository;
}

class StreamJournal : public StreamJournalFixture
{
protected:
    void SetUp() override
    {
        StreamJournalFixture::SetUp();
        xp::setFormStyleRepositoryMaker(&grayHeaderRepository);
    }
    void TearDown() override
    {
        StreamJournalFixture::TearDown();
        xp::setFormStyleRepositoryMaker(nullptr);
        dropOption(QStringLiteral("unite_lessons_in_journal"));
        setOption(QStringLiteral("educ_periodend"), QStringLiteral("01.03.2025"));
    }

    static QStringList items(const QComboBox *combo)
    {
        QStringList out;
        for (int i = 0; i < combo->count(); ++i)
            out << combo->itemText(i);
        return out;
    }
    static QList<qint64> keys(const QComboBox *combo)
    {
        QList<qint64> out;
        for (int i = 0; i < combo->count(); ++i)
            out << ItemKey(combo, i);
        return out;
    }
    static QStringList column(TcxCustomTreeList *grid, TcxTreeListColumn *c, TcxTreeListNode *first)
    {
        QStringList out;
        for (TcxTreeListNode *n = first; n; n = n->GetNextSibling())
            out << n->getValue(c->GetItemIndex()).toString();
        (void)grid;
        return out;
    }
    static std::vector<qint32> localLock(TStreamJournalForm *f)
    {
        const auto &ranges = f->FLocks->LocalLock().Ranges();
        return ranges.empty() ? std::vector<qint32>{} : ranges.at(0).second;
    }
};

TEST_F(StreamJournal, RegisteredUnderItsClassNameWithItsCaption)
{
    xp::TModuleRegistry registry;
    registerJournalModule(registry);
    xp::TFormRequest request;
    request.Name = QStringLiteral("TStreamJournalForm");
    std::unique_ptr<QWidget> form(registry.CreateForm(request));
    auto *journal = qobject_cast<TStreamJournalForm *>(form.get());
    ASSERT_NE(journal, nullptr);
    EXPECT_EQ(journal->windowTitle(), QStringLiteral("Журнал учебных занятий потоков"));
    EXPECT_EQ(journal->Label1->text(), QStringLiteral("Учебный год"));
    EXPECT_EQ(journal->Label2->text(), QStringLiteral("Дата"));
    EXPECT_EQ(journal->Label3->text(), QStringLiteral("Номер занятия"));
    EXPECT_EQ(journal->cxLabel1->text(), QStringLiteral("Преподаватель"));
    EXPECT_EQ(journal->RefreshButton->Caption(), QStringLiteral("Обновить"));
    EXPECT_EQ(journal->StudentColumn->Caption()->Text(), QStringLiteral("Фамилия И.О."));
    EXPECT_EQ(journal->NumColumn->Caption()->Text(), QStringLiteral("№ п/п"));
    EXPECT_EQ(journal->Grid->Bands().Count(), 2);
    EXPECT_EQ(journal->Grid->Bands().GetItem(1)->Caption()->Text(), QStringLiteral("Итоги"));
    EXPECT_FALSE(journal->Grid->Bands().GetItem(1)->Visible());
    EXPECT_EQ(journal->DopuskColumn->Caption()->Text(), QStringLiteral("Допуск"));
    EXPECT_FALSE(journal->IDColumn->Visible());
    const QStringList facts{journal->PassedColumn->Caption()->Text(), journal->GroupNameColumn->Caption()->Text(),
                            journal->EvTypeColumn->Caption()->Text(), journal->ShModFactColumn->Caption()->Text(),
                            journal->HWColumn->Caption()->Text(), journal->TeacherCommentColumn->Caption()->Text()};
    EXPECT_EQ(facts, (QStringList{QStringLiteral("Проведён"), QStringLiteral("Группа"), QStringLiteral("Вид"),
                                  QStringLiteral("Пройдено"), QStringLiteral("Самост. работа"),
                                  QStringLiteral("Заметки")}));
    EXPECT_FALSE(journal->RecordIDColumn->Visible());
    EXPECT_FALSE(journal->EvTypeColumnIndex->Visible());
}

TEST_F(StreamJournal, RightsDecideReadOnlyTheListsAndOthersLessons)
{
    const struct
    {
        const char *section;
        const char *admin;
        qint32 sectionLevel;
        qint32 adminLevel;
        bool readOnly;
        QList<qint64> pairs;
        QList<qint64> teachersOfPair3;
        bool ownReadOnly;
        bool othersReadOnly;
    } cases[] = {
        {"Полный", "Полный", 2, 2, false, {kPair1, kPair2, kPair3, kPair4}, {kTeacher, kOtherTeacher}, false, false},
        {"Полный", "Нет", 2, 0, false, {kPair2, kPair3, kPair4}, {kTeacher}, false, true},
        {"Полный", "Чтение", 2, 1, false, {kPair1, kPair2, kPair3, kPair4}, {kTeacher, kOtherTeacher}, false, true},
        {"ЧТЕНИЕ", "нет", 1, 0, true, {kPair2, kPair3, kPair4}, {kTeacher}, true, true},
        {"Нет", "полный", 0, 2, false, {kPair1, kPair2, kPair3, kPair4}, {kTeacher, kOtherTeacher}, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.section) + " / " + c.admin);
        setAccess(QString::fromUtf8(c.section), QString::fromUtf8(c.admin));
        TStreamJournalForm *f = openJournal();
        EXPECT_EQ(f->FSectionAccess, c.sectionLevel);
        EXPECT_EQ(f->FAdminAccess, c.adminLevel);
        EXPECT_EQ(f->ReadOnly, c.readOnly);
        EXPECT_EQ(f->cxGridRightPart->OptionsData().contains(TcxTreeDataOption::tlEditing), !c.readOnly);
        ASSERT_TRUE(SelectComboByKey(f->cbYear, kYear));
        f->edtDate->setDate(lessonDate());
        EXPECT_EQ(keys(f->cbPair), c.pairs);
        ASSERT_TRUE(SelectComboByKey(f->cbPair, kPair3));
        EXPECT_EQ(keys(f->cbTeacher), c.teachersOfPair3);
        ASSERT_TRUE(SelectComboByKey(f->cbTeacher, kTeacher));
        f->RefreshButton->click();
        EXPECT_EQ(f->FReadOnlyLessons, c.ownReadOnly);
        EXPECT_EQ(f->FGridPopupMenu.data(), c.ownReadOnly ? nullptr : f->GradesPopup);
        // Another teacher's stream, as far as the list offers it.
        f->LoadJournal(kYear, kPair3, kOtherTeacher, lessonDate());
        EXPECT_EQ(f->FReadOnlyLessons, c.othersReadOnly);
        delete f;
    }
}

TEST_F(StreamJournal, TeacherFiltersFollowTheAdministratorLevel)
{
    const struct
    {
        const char *admin;
        QString lessonFilter;
        QString listFilter;
    } cases[] = {
        {"Нет", QStringLiteral(" and 8361=any(s.teacher_mid) "), QStringLiteral(" and 8361=p.mid ")},
        {"Чтение", QStringLiteral(" and s.teacher_mid is not null"), QString()},
        {"Полный", QStringLiteral(" and s.teacher_mid is not null"), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.admin);
        setAccess(QStringLiteral("Полный"), QString::fromUtf8(c.admin));
        TStreamJournalForm *f = openJournal();
        EXPECT_EQ(f->LessonTeacherFilter(), c.lessonFilter);
        EXPECT_EQ(f->TeacherListFilter(), c.listFilter);
        delete f;
    }
}

TEST_F(StreamJournal, TeacherStaysChosenOrTheFirstOfSeveralIsTaken)
{
    TStreamJournalForm *f = openJournal();
    ASSERT_TRUE(SelectComboByKey(f->cbYear, kYear));
    f->edtDate->setDate(lessonDate());
    // Two teachers in the third pair, in name order: the first is chosen.
    ASSERT_TRUE(SelectComboByKey(f->cbPair, kPair3));
    EXPECT_EQ(items(f->cbTeacher),
              (QStringList{QStringLiteral("Жуков Илья Романович"), QStringLiteral("Зуева Кира Львовна")}));
    EXPECT_EQ(GetSelectedKey(f->cbTeacher, 0), kTeacher);
    ASSERT_TRUE(SelectComboByKey(f->cbTeacher, kOtherTeacher));
    // The fourth pair lists only 8361: the one listed teacher is not chosen by itself.
    ASSERT_TRUE(SelectComboByKey(f->cbPair, kPair4));
    EXPECT_EQ(keys(f->cbTeacher), QList<qint64>{kTeacher});
    EXPECT_EQ(f->cbTeacher->currentIndex(), -1);
    // The exam of 8361 in the first pair is no lesson of the journal.
    ASSERT_TRUE(SelectComboByKey(f->cbPair, kPair1));
    EXPECT_EQ(keys(f->cbTeacher), QList<qint64>{kOtherTeacher});
    ASSERT_TRUE(SelectComboByKey(f->cbTeacher, kOtherTeacher));
    // Back in the third pair the teacher chosen before stays.
    ASSERT_TRUE(SelectComboByKey(f->cbPair, kPair3));
    EXPECT_EQ(GetSelectedKey(f->cbTeacher, 0), kOtherTeacher);
    // The labels of the chosen teacher's lessons.
    ASSERT_TRUE(SelectComboByKey(f->cbTeacher, kTeacher));
    EXPECT_EQ(f->lbCourses->text(), QStringLiteral("Тактика общевойсковая"));
    EXPECT_EQ(f->lbGroups->text(), QStringLiteral("311, 312, 313"));
    // Another date without lessons empties the periods and the teachers.
    f->edtDate->setDate(lessonDate().addDays(1));
    EXPECT_EQ(f->cbTeacher->count(), 0);
    EXPECT_EQ(f->cbPair->count(), 0);
    EXPECT_EQ(f->FWeekID, kWeek);
}

TEST_F(StreamJournal, ThePairTheClockChoseHandsItsTeacherOnOnlyWhereHeIsListed)
{
    // The third pair lasts all day, so the clock chooses it whatever the hour;
    // the others never run.
    db().scalar(QStringLiteral("update periods set starttime = 0, stoptime = 1439 where lid = 8393"));
    db().scalar(QStringLiteral("update periods set starttime = 1, stoptime = 0 where lid <> 8393"));
    // The suite's other cases share the fixture's day.
    const auto restore = qScopeGuard([] {
        db().scalar(QStringLiteral("update periods p set starttime = v.s, stoptime = v.e from (values (8391, 540, 630), "
                                   "(8392, 640, 730), (8393, 740, 830), (8394, 840, 930)) v(lid, s, e) "
                                   "where p.lid = v.lid"));
    });
    const struct
    {
        qint32 chosen;   // in the third pair, before the fourth is chosen
        qint32 inPair4;  // chosen in the fourth pair afterwards (0: none)
    } cases[] = {
        // Of the third pair's two the first is taken; the fourth lists him: kept.
        {0, kTeacher},
        // The other one chosen, whom the fourth pair does not list: its one
        // teacher is not chosen by itself.
        {kOtherTeacher, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.chosen);
        TStreamJournalForm *f = openJournal();
        ASSERT_EQ(GetSelectedKey(f->cbYear, 0), kYear);
        ASSERT_EQ(f->edtDate->Date(), lessonDate());
        ASSERT_EQ(GetSelectedKey(f->cbPair, 0), kPair3);
        ASSERT_EQ(keys(f->cbTeacher), (QList<qint64>{kTeacher, kOtherTeacher}));
        EXPECT_EQ(GetSelectedKey(f->cbTeacher, 0), kTeacher);
        if (c.chosen)
            ASSERT_TRUE(SelectComboByKey(f->cbTeacher, c.chosen));
        ASSERT_TRUE(SelectComboByKey(f->cbPair, kPair4));
        EXPECT_EQ(keys(f->cbTeacher), QList<qint64>{kTeacher});
        if (c.inPair4)
            EXPECT_EQ(GetSelectedKey(f->cbTeacher, 0), c.inPair4);
        else
            EXPECT_EQ(f->cbTeacher->currentIndex(), -1);
    }
}

TEST_F(StreamJournal, ShowingSetsTodayTheCurrentPairAndTheDateState)
{
    // The second pair runs all day long, as far as the service's clock goes,
    // and the first (a smaller key, which would win) at no time at all.
    db().scalar(QStringLiteral("update periods set starttime = 0, stoptime = 1439 where lid = 8392"));
    db().scalar(QStringLiteral("update periods set starttime = 1, stoptime = 0 where lid = 8391"));
    TStreamJournalForm *f = openJournal();
    db().scalar(QStringLiteral("update periods set starttime = 640, stoptime = 730 where lid = 8392"));
    db().scalar(QStringLiteral("update periods set starttime = 540, stoptime = 630 where lid = 8391"));
    EXPECT_EQ(f->edtDate->Date(), lessonDate());
    EXPECT_TRUE(f->lbCourses->text().isEmpty());
    EXPECT_TRUE(f->lbGroups->text().isEmpty());
    EXPECT_FALSE(f->FUniteLessons);
    EXPECT_EQ(f->GradesPopup->parent(), f);
    // The fixture's year is the latest one begun, so the current one.
    ASSERT_EQ(db().scalar(QStringLiteral("select xp_fget_cur_school_year(current_date)")), QString::number(kYear));
    EXPECT_TRUE(items(f->cbYear).contains(QStringLiteral("2024-2025")));
    EXPECT_EQ(GetSelectedKey(f->cbYear, 0), kYear);
    // By start time, which for the second pair was midnight then.
    EXPECT_EQ(keys(f->cbPair), (QList<qint64>{kPair2, kPair1, kPair3, kPair4}));
    EXPECT_EQ(GetSelectedKey(f->cbPair, 0), kPair2);
    EXPECT_EQ(keys(f->cbTeacher), QList<qint64>{kTeacher});
    EXPECT_EQ(f->FWeekID, kWeek);
    EXPECT_EQ(f->FTermID, kTerm);
    // The week and term follow the year and date of each load.
    f->FWeekID = 0;
    f->FTermID = 0;
    f->LoadJournal(kYear, kPair3, kTeacher, lessonDate());
    EXPECT_EQ(f->FWeekID, kWeek);
    EXPECT_EQ(f->FTermID, kTerm);
    f->LoadJournal(kYear, kPair3, kTeacher, QDate(2025, 5, 5));
    EXPECT_EQ(f->FWeekID, 0);
    EXPECT_EQ(f->FTermID, 0);
}

TEST_F(StreamJournal, OptionsAndAbsenceSignsAreReadAtCreation)
{
    const struct
    {
        QString periodEnd;
        QString expected;
    } cases[] = {
        {QStringLiteral("15.02.2025"), QStringLiteral("15.02.2025")},
        {QStringLiteral("2025-02-15"), QStringLiteral("01.01.1900")},
        {QString(), QStringLiteral("01.01.2000")},
    };
    setOption(QStringLiteral("JournalGradeBlockDays"), QStringLiteral("3"));
    for (const auto &c : cases) {
        if (c.periodEnd.isEmpty())
            dropOption(QStringLiteral("educ_periodend"));
        else
            setOption(QStringLiteral("educ_periodend"), c.periodEnd);
        TStreamJournalForm f;
        EXPECT_EQ(f.FPeriodEnd, c.expected);
        EXPECT_EQ(f.FGradeBlockDays, 3);
        // The date of the clock the fixture set stands in for the server's.
        EXPECT_EQ(f.FServerDate, lessonDate());
        EXPECT_EQ(f.FAbsenceSigns, QStringList{QStringLiteral("н")});
    }
    dropOption(QStringLiteral("JournalGradeBlockDays"));
    TStreamJournalForm f;
    EXPECT_EQ(f.FGradeBlockDays, 0);
}

TEST_F(StreamJournal, LoadBuildsOneBandPerGroupWithItsLearnersFactsAndGrades)
{
    TStreamJournalForm *f = loadedJournal(kPair3);
    ASSERT_EQ(f->Grid->Bands().Count(), 5);
    const QStringList groups{QStringLiteral("311"), QStringLiteral("312"), QStringLiteral("313")};
    const QList<qint32> gids{kGroup1, kGroup2, kGroup3};
    QStringList bandCaptions;
    for (int b = 2; b < 5; ++b) {
        TcxTreeListBand *band = f->Grid->Bands().GetItem(b);
        ASSERT_EQ(band->GetColumnCount(), 1);
        TcxTreeListColumn *c = band->getColumn(0);
        EXPECT_EQ(c->Caption()->Text(), groups[b - 2]);
        EXPECT_EQ(c->Width(), 36);
        EXPECT_TRUE(c->Options().contains(TcxTreeDataOption::tlEditing));
        EXPECT_EQ(f->ColumnInfo(c)->GroupID, gids[b - 2]);
        EXPECT_FALSE(band->Caption()->Glyph().isNull());
        bandCaptions << band->Caption()->Text();
    }
    // The planned kind of 312's lesson wins over the timetable's.
    EXPECT_EQ(bandCaptions, (QStringList{QStringLiteral("Лекция"), QStringLiteral("Практическое занятие"),
                                         QStringLiteral("Лекция")}));
    // Group rows in order, learners in name order below them; 8353 left.
    EXPECT_EQ(column(f->Grid, f->StudentColumn, f->Grid->GetFirstNode()), groups);
    TcxTreeListNode *g1 = groupRow(f, kGroup1);
    ASSERT_NE(g1, nullptr);
    EXPECT_EQ(column(f->Grid, f->StudentColumn, g1->GetFirstChild()),
              (QStringList{QStringLiteral("Алексеев Антон Ильич"), QStringLiteral("Белова Вера Олеговна")}));
    EXPECT_EQ(column(f->Grid, f->NumColumn, g1->GetFirstChild()), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(column(f->Grid, f->IDColumn, g1->GetFirstChild()),
              (QStringList{QString::number(kLearnerA), QString::number(kLearnerB)}));
    EXPECT_EQ(learnerRow(f, kGroup1, kLeftLearner), nullptr);
    EXPECT_EQ(groupRow(f, kGroup2)->GetCount(), 2);
    EXPECT_EQ(groupRow(f, kGroup3)->GetCount(), 1);
    EXPECT_TRUE(g1->Expanded());

    // Lesson values of the columns.
    const auto *i1 = f->ColumnInfo(groupColumn(f, kGroup1));
    EXPECT_EQ(i1->LessonID, 84111);
    EXPECT_EQ(i1->LessonIDs, QStringLiteral("0,84111"));
    EXPECT_EQ(i1->EventTypeID, 8331);
    EXPECT_EQ(i1->EventTypeName, QStringLiteral("Лекция"));
    EXPECT_EQ(i1->Subject, QStringLiteral("Общая тактика"));
    EXPECT_EQ(i1->Homework, QStringLiteral("Прочитать гл. 3 боевого устава"));
    EXPECT_EQ(i1->GroupNode, g1);
    EXPECT_EQ(f->ColumnInfo(groupColumn(f, kGroup2))->EventTypeID, 8332);

    // Each grade only in the column of the learner's own group; of two
    // grades of one learner the later row stays.
    const struct
    {
        qint32 gid;
        qint32 mid;
        qint32 columnGid;
        QString grade;
    } grades[] = {
        {kGroup1, kLearnerA, kGroup1, QStringLiteral("3")}, {kGroup1, kLearnerB, kGroup1, QString()},
        {kGroup2, kLearnerC, kGroup2, QStringLiteral("5")}, {kGroup2, kLearnerC, kGroup1, QString()},
        {kGroup2, kLearnerD, kGroup2, QStringLiteral("н")}, {kGroup3, kLearnerE, kGroup3, QString()},
        {kGroup1, kLearnerA, kGroup2, QString()},
    };
    for (const auto &g : grades)
        EXPECT_EQ(cell(f, g.gid, g.mid, g.columnGid), g.grade) << g.mid << " in " << g.columnGid;

    // One fact row per group in the same order; only the lessons of the query are locked.
    ASSERT_EQ(f->cxGridRightPart->GetRowsCount(), 3);
    EXPECT_EQ(column(f->cxGridRightPart, f->GroupNameColumn, f->cxGridRightPart->GetFirstNode()), groups);
    for (qint32 gid : gids) {
        TcxTreeListNode *row = factRow(f, gid);
        ASSERT_NE(row, nullptr);
        EXPECT_FALSE(row->getValue(f->PassedColumn->GetItemIndex()).toBool());
        EXPECT_EQ(f->RightPartInfo(row)->Column, groupColumn(f, gid));
        EXPECT_EQ(f->RightPartInfo(row)->FactID, 0);
    }
    EXPECT_EQ(f->ImageList1->Count(), 3);
    EXPECT_EQ(factRow(f, kGroup1)->getValue(f->EvTypeColumn->GetItemIndex()).toString(), QStringLiteral("Лекц"));
    EXPECT_EQ(factRow(f, kGroup2)->getValue(f->EvTypeColumn->GetItemIndex()).toString(), QStringLiteral("ПЗ"));
    EXPECT_EQ(localLock(f), (std::vector<qint32>{84111, 84112, 84113}));
    EXPECT_FALSE(f->FLockedByOthers);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();

    // A reload rebuilds the columns and rows from scratch.
    f->RefreshButton->click();
    EXPECT_EQ(f->Grid->Bands().Count(), 5);
    EXPECT_EQ(f->cxGridRightPart->GetRowsCount(), 3);
    EXPECT_EQ(f->ImageList1->Count(), 3);
}

// The week after the fixture's is bound by the term to another variant than
// its own, the stream's: its lesson and grade are those of the term week's
// variant, not the stream's lessons. The week after that is bound through a
// 0, as the weeks editor stores a year left without a variant: the week's
// own variant, its lessons and grades.
TEST_F(StreamJournal, ATermWeekOnAnotherVariantThanItsWeekShowsItsLessonsAndGrades)
{
    ASSERT_EQ(db().errorOf(QStringLiteral(
                  "INSERT INTO qdm_weeks (week_id, week_name, wstart_date, wend_date, sh_var_id) VALUES "
                  "(8383, '7 неделя', '2025-03-17', '2025-03-23', 8371);"
                  "INSERT INTO term_weeks (week_id, trmid, sh_var_id, weekname, num) VALUES (8383, 8311, 0, '7 неделя', 7);"
                  "INSERT INTO qdm_sh_grades (id_sh_grade, student_mid, sheid, week_id, grade_type, grade, teacher_mid) VALUES "
                  "(84310, 8351, 84111, 8383, 0, '4', 8361);")),
              QString());
    const struct
    {
        QDate date;
        qint32 lesson;
        const char *grade;
        bool group2;
    } cases[] = {{QDate(2025, 3, 10), 84161, "5", false}, {QDate(2025, 3, 17), 84111, "4", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
        TStreamJournalForm *f = openJournal();
        load(f, kPair3, kTeacher, c.date);
        ASSERT_TRUE(groupColumn(f, kGroup1));
        EXPECT_EQ(f->ColumnInfo(groupColumn(f, kGroup1))->LessonID, c.lesson);
        EXPECT_EQ(cell(f, kGroup1, kLearnerA, kGroup1), QString::fromLatin1(c.grade));
        EXPECT_EQ(groupRow(f, kGroup2) != nullptr, c.group2);
    }
}

TEST_F(StreamJournal, HeldLessonShowsItsFact)
{
    TStreamJournalForm *f = loadedJournal(kPair2);
    TcxTreeListNode *row = factRow(f, kGroup1);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->getValue(f->PassedColumn->GetItemIndex()).toBool());
    EXPECT_EQ(row->getValue(f->RecordIDColumn->GetItemIndex()).toInt(), 84201);
    EXPECT_EQ(row->getValue(f->ShModFactColumn->GetItemIndex()).toString(), QStringLiteral("Тема 1. Наступление"));
    // The homework of the held lesson, as the row reads it again after an edit.
    EXPECT_EQ(row->getValue(f->HWColumn->GetItemIndex()).toString(), QStringLiteral("Конспект гл. 1 и схема к нему"));
    EXPECT_EQ(row->getValue(f->TeacherCommentColumn->GetItemIndex()).toString(), QStringLiteral("Проведено по плану"));
    EXPECT_EQ(f->RightPartInfo(row)->FactID, 84201);
    EXPECT_EQ(f->RightPartInfo(row)->HomeworkFactID, 84211);
    EXPECT_EQ(cell(f, kGroup1, kLearnerB, kGroup1), QStringLiteral("4"));
    // A click on the fact row focuses its lesson column.
    f->cxGridRightPart->SetFocusedNode(factRow(f, kGroup2));
    f->cxGridRightPartClick();
    EXPECT_EQ(f->Grid->GetFocusedColumn(), groupColumn(f, kGroup2));
}

TEST_F(StreamJournal, UnitedLessonsJoinTheNeighbouringPairs)
{
    const struct
    {
        const char *option;
        qint32 pair;
        QString lessonIds;
        qint32 lessonId;
        QString gradeA;
        QString gradeB;
        bool passed;
    } cases[] = {
        // The third pair joins the second: its grades shown, new ones go to the second.
        {"1", kPair3, QStringLiteral("0,84111,84101"), 84101, QStringLiteral("3"), QStringLiteral("4"), true},
        // The second joins the third; the fourth (another discipline) ends the run.
        {"1", kPair2, QStringLiteral("0,84101,84111"), 84101, QStringLiteral("3"), QStringLiteral("4"), true},
        {"0", kPair3, QStringLiteral("0,84111"), 84111, QStringLiteral("3"), QString(), false},
        {nullptr, kPair3, QStringLiteral("0,84111"), 84111, QStringLiteral("3"), QString(), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.option ? c.option : "none") + " / " + std::to_string(c.pair));
        if (c.option)
            setOption(QStringLiteral("unite_lessons_in_journal"), QString::fromLatin1(c.option));
        else
            dropOption(QStringLiteral("unite_lessons_in_journal"));
        TStreamJournalForm *f = loadedJournal(c.pair);
        EXPECT_EQ(f->FUniteLessons, c.option && QByteArray(c.option) == "1");
        const auto *info = f->ColumnInfo(groupColumn(f, kGroup1));
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->LessonIDs, c.lessonIds);
        EXPECT_EQ(info->LessonID, c.lessonId);
        EXPECT_EQ(cell(f, kGroup1, kLearnerA, kGroup1), c.gradeA);
        EXPECT_EQ(cell(f, kGroup1, kLearnerB, kGroup1), c.gradeB);
        EXPECT_EQ(factRow(f, kGroup1)->getValue(f->PassedColumn->GetItemIndex()).toBool(), c.passed);
        // The locks hold the lessons of the query only.
        const std::vector<qint32> own = c.pair == kPair3 ? std::vector<qint32>{84111, 84112, 84113}
                                                         : std::vector<qint32>{84101, 84102, 84103};
        EXPECT_EQ(localLock(f), own);
        delete f;
    }
}

TEST_F(StreamJournal, SecondWindowOnTheSameLessonsIsToldAndLoadsLocked)
{
    TStreamJournalForm *first = loadedJournal(kPair3);
    EXPECT_FALSE(first->FLockedByOthers);
    forgetMessages();
    TStreamJournalForm *second = loadedJournal(kPair3);
    EXPECT_TRUE(second->FLockedByOthers);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("ShowInformation:Записи уже редактируются в окне \"")
                                      + first->windowTitle() + u'"'});
    // Other lessons are free.
    forgetMessages();
    TStreamJournalForm *third = loadedJournal(kPair4);
    EXPECT_FALSE(third->FLockedByOthers);
    EXPECT_TRUE(messages().isEmpty());
    // Closing the first frees it and its ranges.
    first->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(m_forms.first().isNull());
    second->RefreshButton->click();
    EXPECT_FALSE(second->FLockedByOthers);
}

TEST_F(StreamJournal, NoTeacherLeavesTheGridEmptyAndLocksNothing)
{
    TStreamJournalForm *f = openJournal();
    ASSERT_TRUE(SelectComboByKey(f->cbYear, kYear));
    f->edtDate->setDate(lessonDate());
    // The pair the clock chose may have kept a teacher, and a kept teacher
    // stays chosen: pass through the first pair, whose one teacher is another.
    ASSERT_TRUE(SelectComboByKey(f->cbPair, kPair1));
    ASSERT_EQ(f->cbTeacher->currentIndex(), -1);
    // The one teacher of the fourth pair is not chosen by itself.
    ASSERT_TRUE(SelectComboByKey(f->cbPair, kPair4));
    ASSERT_EQ(f->cbTeacher->currentIndex(), -1);
    forgetMessages();
    f->RefreshButton->click();
    EXPECT_EQ(f->Grid->Bands().Count(), 2);
    EXPECT_EQ(f->Grid->GetRowsCount(), 0);
    EXPECT_EQ(f->cxGridRightPart->GetRowsCount(), 0);
    EXPECT_FALSE(f->FLockedByOthers);
    EXPECT_TRUE(localLock(f).empty());
    EXPECT_TRUE(messages().isEmpty());
    // Nothing registered: a journal of the fourth pair is not told about it.
    TStreamJournalForm *g = loadedJournal(kPair4);
    EXPECT_FALSE(g->FLockedByOthers);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
}

TEST_F(StreamJournal, ClosedPeriodColoursTheHeaders)
{
    const struct
    {
        QString periodEnd;
        bool closed;
        QColor focused;
        QColor focusedText;
        QColor otherText;
    } cases[] = {
        // $000080 and $0000FF as BGR numbers.
        {QStringLiteral("03.03.2025"), true, QColor(0x80, 0, 0), Qt::white, QColor(0xFF, 0, 0)},
        {QStringLiteral("02.03.2025"), false, QColor(0x00, 0x6A, 0xD5), Qt::white, QColor(Qt::black)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.periodEnd.toStdString());
        setOption(QStringLiteral("educ_periodend"), c.periodEnd);
        TStreamJournalForm *f = loadedJournal(kPair3);
        EXPECT_EQ(f->FPeriodClosed, c.closed);
        f->Grid->SetFocusedNode(learnerRow(f, kGroup2, kLearnerC));
        f->Grid->SetFocusedColumn(groupColumn(f, kGroup2));
        QImage image(10, 10, QImage::Format_ARGB32);
        QPainter p(&image);
        bool done = false;
        TcxTreeListHeaderCellViewInfo focused;
        focused.Column = groupColumn(f, kGroup2);
        f->GridCustomDrawHeaderCell(p, &focused, done);
        EXPECT_EQ(p.brush().color(), c.focused);
        EXPECT_EQ(p.pen().color(), c.focusedText);
        TcxTreeListHeaderCellViewInfo other;
        other.Column = groupColumn(f, kGroup1);
        p.setBrush(Qt::green);
        f->GridCustomDrawHeaderCell(p, &other, done);
        EXPECT_EQ(p.brush().color(), QColor(Qt::green));
        EXPECT_EQ(p.pen().color(), c.otherText);
        p.end();
        delete f;
    }
}

TEST_F(StreamJournal, GroupRowsAndOtherGroupsLearnersAreGray)
{
    TStreamJournalForm *f = loadedJournal(kPair3);
    ASSERT_NE(f->FGrayStyle, nullptr);
    EXPECT_EQ(f->FGrayStyle->Name(), QStringLiteral("GrayHeader"));
    const struct
    {
        TcxTreeListNode *node;
        TcxTreeListColumn *column;
        bool gray;
    } cases[] = {
        {learnerRow(f, kGroup1, kLearnerA), groupColumn(f, kGroup1), false},
        {learnerRow(f, kGroup1, kLearnerA), groupColumn(f, kGroup2), true},
        {groupRow(f, kGroup1), groupColumn(f, kGroup1), true},
        {learnerRow(f, kGroup3, kLearnerE), groupColumn(f, kGroup3), false},
        // The fixed columns keep their style.
        {groupRow(f, kGroup1), f->StudentColumn, false},
    };
    for (const auto &c : cases) {
        TcxStyle *style = nullptr;
        f->GridcxTreeListStylesGetContentStyle(c.column, c.node, style);
        EXPECT_EQ(style == f->FGrayStyle, c.gray);
    }
}

TEST(StreamJournalDrawing, FactCellsOfTheFocusedRowOnBlue)
{
    const struct
    {
        bool focusedRow;
        bool focusedCell;
        TColor background;
        TColor text;
    } cases[] = {
        {true, false, 0xD56A00, clWhite},
        {true, true, 0xF0FAFF, clBlack},
        {false, false, 0xF0FAFF, clBlack},
    };
    for (const auto &c : cases) {
        const journal_display::TCanvasColors colors = stream_journal::FactCellColors(c.focusedRow, c.focusedCell);
        EXPECT_TRUE(colors.HasBackground);
        EXPECT_EQ(colors.Background, c.background);
        EXPECT_EQ(colors.Text, c.text);
    }
}

TEST_F(StreamJournal, LessonTypePictureIsTheStoredOneElseTheResource)
{
    TStreamJournalForm *f = openJournal();
    const QImage stored = f->LoadEventTypeIcon(36, 8331).toImage();
    ASSERT_EQ(stored.size(), QSize(36, 36));
    EXPECT_EQ(QColor(stored.pixel(0, 0)), QColor(0xD0, 0xD0, 0xD0));
    // The stored red pixel, scaled over the inside.
    EXPECT_EQ(QColor(stored.pixel(18, 18)), QColor(Qt::red));
    const QImage none = f->LoadEventTypeIcon(36, 8332).toImage();
    const QImage resource = QPixmap(QStringLiteral(":/journal/et0.png")).scaled(36, 36).toImage();
    EXPECT_EQ(none.convertToFormat(QImage::Format_ARGB32), resource.convertToFormat(QImage::Format_ARGB32));
    EXPECT_NE(stored.convertToFormat(QImage::Format_ARGB32), resource.convertToFormat(QImage::Format_ARGB32));
}

} // namespace

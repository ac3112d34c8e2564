// The list of science works and events against the real data service and
// PostgreSQL: the period of the last month (its last day whole) or a year,
// the author by staff or learner, the division by its staff now, the refused
// dates, and the print of exactly the listed works with their authors.
#include "ScienceFormFixture.h"

#include "PublicationLookFormUnit.h"
#include "QStringPrintTo.h"
#include "Clock.h"
#include "LayoutCheck.h"
#include "cxComboBox.h"
#include "cxeditors.h"
#include "messagesGUIunit.h"
#include "qdmButtonEdit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpLookupFormUnit.h"
#include "xpRoleAccessUnit.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QRadioButton>

#include <memory>


namespace {

// The rows are chosen to separate the filters. With today at 2026-11-11 the last month starts on
// 2026-10-11: 23851 and 23852 fall inside it, 23854 of 1 October just outside, 23853 in another
// year. 23841 is on the staff of cathedra 23861. 23842 is on no staff, yet his row in 23852 stores
// that cathedra, so a filter by the stored depid would give a different list from a filter by
// staff. 23843 is the learner.
const char *const kPublicationListSql = R"SQL(
DELETE FROM publication_mids WHERE publication BETWEEN 23851 AND 23859 OR mid BETWEEN 23841 AND 23849;
DELETE FROM publications WHERE id BETWEEN 23851 AND 23859;
DELETE FROM cathedra_personnel WHERE mid BETWEEN 23841 AND 23849;
DELETE FROM students WHERE mid BETWEEN 23841 AND 23849;
DELETE FROM teachers WHERE mid BETWEEN 23841 AND 23849;
DELETE FROM xp_personal_file WHERE mid BETWEEN 23841 AND 23849;
DELETE FROM people WHERE mid BETWEEN 23841 AND 23849;
DELETE FROM cathedras WHERE idcathedra IN (23861, 23862);
INSERT INTO people (mid, lastname, firstname, patronymic, login) VALUES
  (23841, 'Ежов', 'Антон', 'Ильич', 'ezhov23841'), (23842, 'Жуков', 'Борис', 'Олегович', 'zhukov23842'),
  (23843, 'Зайцева', 'Вера', 'Юрьевна', 'zaitseva23843');
INSERT INTO xp_personal_file (mid, workstatus) VALUES (23841, 'Работает'), (23842, 'Работает');
INSERT INTO teachers (mid) VALUES (23841), (23842);
INSERT INTO students (mid) VALUES (23843);
INSERT INTO cathedras (idcathedra, cathedra, "ShortName") VALUES (23861, 'Кафедра 23861', 'К61'), (23862, 'Кафедра 23862', 'К62');
INSERT INTO cathedra_personnel (cid, mid) VALUES (23861, 23841);
INSERT INTO publications (id, pub_date, pub_level, name, place, res_num, files) VALUES
  (23851, '2026-10-20 12:00', 5, 'Работа 23851', 'Москва', 'Р-1', 2),
  (23852, '2026-11-11 09:00', 8, 'Работа 23852', NULL, NULL, 0),
  (23853, '2025-05-01 10:00', 1, 'Работа 23853', NULL, NULL, 0),
  (23854, '2026-10-01 10:00', 2, 'Работа 23854', NULL, NULL, 0);
INSERT INTO publication_mids (publication, mid, depid, supervisor, hours) VALUES
  (23851, 23841, NULL, NULL, 10),
  (23851, 23842, 23862 | 536870912, 'Ежов А.И.', NULL),
  (23852, 23842, 23861 | 536870912, NULL, NULL),
  (23853, 23841, NULL, NULL, NULL), (23853, 23843, NULL, NULL, NULL),
  (23854, 23843, NULL, NULL, NULL);
)SQL";

} // namespace

class PublicationList : public ScienceListTest
{
protected:
    void SetUp() override { SetUpList(kPublicationListSql); }
    TPublicationLookForm *open() { return openList<TPublicationLookForm>("TPublicationLookForm"); }
    // The list query's rows of this test's works: Column of each, in order.
    QStringList listed(TPublicationLookForm *f, const QString &Column = QStringLiteral("id"))
    {
        // GetSQL() builds its text from the filters now set on the form, and the test runs that
        // text itself, so a choice can be checked without refreshing the form.
        QString sql;
        f->GetSQL(sql);
        QStringList out;
        const auto q = dm().CreateDataSetFromSQL(sql);
        for (q->First(); !q->Eof(); q->Next()) {
            // The database may hold other works too; skipping them by id keeps the expected lists
            // exact.
            const int id = q->FieldByName(QStringLiteral("id"))->AsInteger();
            if (id >= 23851 && id <= 23859)
                out << q->FieldByName(Column)->AsString();
        }
        return out;
    }
    static void choose(QComboBox *Box, qint64 Key)
    {
        // Returns right after the selection, because the selection may refill boxes: choosing an
        // author rebuilds the list of years. A missing key fails the test here, since otherwise
        // the old filter would stay and the next check would mislead.
        for (int i = 0; i < Box->count(); ++i)
            if (GetComboKeyAt(Box, i, -1) == Key) {
                Box->setCurrentIndex(i);
                return;
            }
        ADD_FAILURE() << "no item " << Key << " in " << Box->objectName().toStdString();
    }
    static void pickDivision(TPublicationLookForm *f, qint64 Key)
    {
        // A cathedra's key carries bit 29, as in 23861 | 536870912, and 0 takes the division
        // filter off. The click is passed as a function because it opens the lookup in which the
        // key is then picked.
        pickKey([f] { f->beStructButtonClick(); }, Key);
    }
};

TEST_F(PublicationList, OpensOnTheLastMonthForAllAuthorsAndDivisions)
{
    TPublicationLookForm *f = open();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Научные работы (мероприятия)"));
    EXPECT_EQ(f->fDateTo->Date(), xp::today());
    // The period starts on the same day of the month before, not on the first day of a month.
    EXPECT_EQ(f->fDateFrom->Date(), xp::today().addMonths(-1));
    EXPECT_TRUE(f->RadioButtonPeriod->isChecked());
    EXPECT_TRUE(f->RadioEmployee->isChecked());
    EXPECT_EQ(f->beStruct->Caption(), QStringLiteral("Все"));
    EXPECT_EQ(f->cbPeople->itemText(0), QStringLiteral("Все"));
    // Key 0 is the item for all authors, so it sets no filter.
    EXPECT_EQ(GetComboKeyAt(f->cbPeople, 0, -1), 0);
    EXPECT_TRUE(f->CloneButton->isHidden());
    // The work of today's morning counts: the last day is whole.
    EXPECT_EQ(listed(f), (QStringList{"23851", "23852"}));
    EXPECT_EQ(listed(f, QStringLiteral("Авторы")), (QStringList{"Ежов А.И., Жуков Б.О.", "Жуков Б.О."}));
    // The list shows the short names of the divisions. In 23851 the author without a depid adds
    // nothing, so К62 stands alone with no stray comma.
    EXPECT_EQ(listed(f, QStringLiteral("Подразделения")), (QStringList{"К62", "К61"}));
    EXPECT_EQ(listed(f, QStringLiteral("Научные руководители")), (QStringList{"Ежов А.И.", ""}));
    // The column tells whether there are files, not how many: 2 gives the word and 0 an empty
    // text.
    EXPECT_EQ(listed(f, QStringLiteral("Файлы")), (QStringList{"Есть", ""}));
}

TEST_F(PublicationList, YearsAndAuthorsFilterTheList)
{
    TPublicationLookForm *f = open();
    ASSERT_TRUE(f);
    f->RadioButtonYear->setChecked(true);
    ASSERT_EQ(f->cbYear->itemText(0), QStringLiteral("Все"));
    // Year mode with the first item drops the period, so the works of 1 October and of 2025 come
    // in as well.
    EXPECT_EQ(listed(f), (QStringList{"23851", "23852", "23853", "23854"}));
    choose(f->cbYear, 2025);
    EXPECT_EQ(listed(f), QStringList{"23853"});
    // An author: every work with all its authors; the years are the author's.
    choose(f->cbPeople, 23841);
    QStringList years;
    for (int i = 0; i < f->cbYear->count(); ++i)
        years << f->cbYear->itemText(i);
    // The years are those of this author's works, newest first. The box also goes back to its
    // first item, so the 2025 chosen before no longer filters and 23851 of 2026 is listed again.
    EXPECT_EQ(years, (QStringList{"Все", "2026", "2025"}));
    EXPECT_EQ(f->cbYear->currentIndex(), 0);
    EXPECT_EQ(listed(f), (QStringList{"23851", "23853"}));
    // The filter picks works, not author rows: the co-authors must stay in the column although one
    // author is chosen.
    EXPECT_EQ(listed(f, QStringLiteral("Авторы")), (QStringList{"Ежов А.И., Жуков Б.О.", "Ежов А.И., Зайцева В.Ю."}));
    // Learners: the label and the list change, the division box goes off.
    f->RadioStudent->setChecked(true);
    EXPECT_EQ(f->lblPeople->text(), QStringLiteral("Обучающийся"));
    EXPECT_FALSE(f->beStruct->isEnabled());
    EXPECT_FALSE(f->lblStruct->isEnabled());
    QList<qint64> learners;
    for (int i = 0; i < f->cbPeople->count(); ++i)
        learners << GetComboKeyAt(f->cbPeople, i, -1);
    EXPECT_TRUE(learners.contains(23843));
    EXPECT_FALSE(learners.contains(23841));
    choose(f->cbPeople, 23843);
    // 23843 has a work in 2025 and one on 1 October 2026, both outside the last month, so the
    // check needs year mode.
    f->RadioButtonYear->setChecked(true);
    EXPECT_EQ(listed(f), (QStringList{"23853", "23854"}));
}

TEST_F(PublicationList, ADivisionListsTheWorksOfItsStaffNowWhateverIsStored)
{
    TPublicationLookForm *f = open();
    ASSERT_TRUE(f);
    f->RadioButtonYear->setChecked(true);
    pickDivision(f, 23861 | 536870912);
    EXPECT_EQ(f->DivisionKey, 23861 | 536870912);
    EXPECT_EQ(f->beStruct->Caption(), QStringLiteral("Кафедра 23861"));
    // Only the division's staff are offered as authors.
    QList<qint64> staff;
    for (int i = 0; i < f->cbPeople->count(); ++i)
        staff << GetComboKeyAt(f->cbPeople, i, -1);
    // The item for all authors, key 0, stays in front of the one person on the staff.
    EXPECT_EQ(staff, (QList<qint64>{0, 23841}));
    // 23852 names the cathedra with its author, who is not on its staff.
    EXPECT_EQ(listed(f), (QStringList{"23851", "23853"}));
    // Learners: the box is off, its key still filters.
    f->RadioStudent->setChecked(true);
    EXPECT_FALSE(f->beStruct->isEnabled());
    EXPECT_EQ(listed(f), (QStringList{"23851", "23853"}));
    f->RadioEmployee->setChecked(true);
    // The division is cleared through the same lookup, and the works of authors on no staff come
    // back.
    pickDivision(f, 0);
    EXPECT_EQ(f->DivisionKey, 0);
    EXPECT_EQ(listed(f), (QStringList{"23851", "23852", "23853", "23854"}));
}

TEST_F(PublicationList, AnEmptyDateIsRefusedWithTheFocusOnIt)
{
    TPublicationLookForm *f = open();
    ASSERT_TRUE(f);
    for (TcxDateEdit *edit : {f->fDateFrom, f->fDateTo}) {
        // The date is put back at the end of the turn, so in the second turn the other edit is the
        // only empty one and the focus can be checked against it.
        const QDate kept = edit->Date();
        edit->clear();
        xp::testing::ModalDriver d;
        d.passBusyWindows();
        d.closeWindow();
        f->RefreshButtonClick();
        EXPECT_EQ(texts(d), QStringList{QStringLiteral("Установите корректную дату")});
        EXPECT_EQ(f->focusWidget(), edit) << edit->objectName().toStdString();
        edit->setDate(kept);
    }
    // In year mode the dates are not looked at.
    f->fDateFrom->clear();
    f->RadioButtonYear->setChecked(true);
    // No closing step is queued, because no message is expected; the empty list of texts below
    // confirms it.
    xp::testing::ModalDriver none;
    none.passBusyWindows();
    f->RefreshButtonClick();
    EXPECT_EQ(texts(none), QStringList());
}

TEST_F(PublicationList, ThePrintHoldsExactlyTheListedWorksWithTheirAuthors)
{
    TPublicationLookForm *f = open();
    ASSERT_TRUE(f);
    // 23842 is an author of both works of the last month, so the period and the author filter
    // together leave 23851 and 23852.
    choose(f->cbPeople, 23842);
    f->PrintButtonClick();
    EXPECT_EQ(m_report, QStringLiteral("Научные работы (мероприятия)"));
    EXPECT_TRUE(m_variables.isEmpty());
    // concat_ws leaves out NULLs, so 23852, which has neither place nor number, ends after its
    // level. The levels are printed as names: 5 and 8 are the fifth and the eighth.
    EXPECT_EQ(rows(QStringLiteral("SELECT concat_ws('|', id, pub_name, pub_level_name, place, res_num) FROM report_publications "
                                  "ORDER BY id")),
              (QStringList{"23851|Работа 23851|региональный|Москва|Р-1", "23852|Работа 23852|международный"}));
    // 23841 is printed with 23851 although the filter names 23842, because a listed work brings
    // its whole set of authors. The report has full names of people and cathedras where the list
    // has initials and short names. The 10 in the first row is the hours: division and supervisor
    // are NULL there and leave no gap.
    EXPECT_EQ(rows(QStringLiteral("SELECT concat_ws('|', id, mid, author_fio, dep_name, supervisor, hours) FROM "
                                  "report_publications_authors ORDER BY id, mid")),
              (QStringList{"23851|23841|Ежов Антон Ильич|10", "23851|23842|Жуков Борис Олегович|Кафедра 23862|Ежов А.И.",
                           "23852|23842|Жуков Борис Олегович|Кафедра 23861"}));
}

TEST_F(PublicationList, TheListFitsTheScreenWithItsCaptionsWhole)
{
    TPublicationLookForm *f = open();
    ASSERT_TRUE(f);
    // The layout must have settled before it is measured, so the waiting events are handled first.
    QCoreApplication::processEvents();
    const QStringList offences = xp::testing::layoutOffences(f);
    EXPECT_TRUE(offences.isEmpty()) << offences.join(QLatin1Char('\n')).toStdString();
}

#pragma once

// What the tests of the calendar reference books share: the module
// registered, full rights, the calendar tables emptied before each test, the
// record forms opened as the lists open them and the boxes read as
// "title: text".

#include "OrgFormFixture.h"
#include "QStringPrintTo.h"

#include "FakeAccess.h"
#include "MemTable.h"
#include "ModalDriver.h"
#include "ModuleContract.h"
#include "VarUtils.h"
#include "xpEditFormUnit.h"
#include "xpRoleAccessUnit.h"

#include <QCoreApplication>
#include <QPointer>
#include <QStringList>

#include <vector>

namespace calendar_tests {

using xp::testing::ModalDriver;

inline const QString Warn = QStringLiteral("Внимание: ");
inline const QString Info = QStringLiteral("Информация: ");

// The tables the calendar books read and write, emptied before each test.
inline const char *const CalendarTables =
    "TRUNCATE school_year, terms, periods, processes, calendar_groups, cg_assign, holidays, xp_countries, "
    "xp_vocabulary, sport_tests, educationyears, termslist, studyyears, studyyears2ps, preparation_structure, "
    "year_grade_types, term_limits, groupname, group_history, qdm_weeks, term_weeks, qdm_schedule, "
    "qdm_schedule_variants, qdm_do_schedule, qdm_do_schedule_variants, qdm_schedule_students, qdm_sh_grades, "
    "qdm_do_sh_grades, qdm_ind_sh_grades, term_grades, xp_do_term_grades, qdm_ind_term_grades, eventtools, "
    "schedule_calendar_dates, delete_check_reasons, study_by_terms, study_by_terms_tsu, curriculum, "
    "curriculum_detail, curriculum_course_questions, curriculum_course_hours, complex_thematic_planning, "
    "complex_thematic_planning_stream, complex_thematic_planning_stream_groups, "
    "curriculum_course_attestation_questions, curriculum_course_attestation_tasks, curriculum_course_details, "
    "curriculum_course_detail_hours, "
    "curriculum_course, q_demand_practice, q_gos_attestat, qualif_demands, methodical_work_accounting, module_test, "
    "curriculum_detail_tsu RESTART IDENTITY";

// The column of a list's rows with that name or caption; -1 (and a
// failure) when there is none.
inline int columnOf(const xp::MemTable &t, const QString &name)
{
    QStringList names;
    for (int i = 0; i < t.fieldCount(); ++i) {
        if (t.column(i).Name.compare(name, Qt::CaseInsensitive) == 0
            || t.column(i).Caption().compare(name, Qt::CaseInsensitive) == 0)
            return i;
        names.append(t.column(i).Name + QLatin1Char('/') + t.column(i).Caption());
    }
    ADD_FAILURE() << "no column " << name.toStdString() << " among " << names.join(u',').toStdString();
    return -1;
}

class CalendarBooks : public org_form_tests::OrgFormTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        prepare(QString::fromLatin1(CalendarTables));
    }
    void TearDown() override
    {
        OrgFormTest::TearDown();
    }

    // The record form the registry makes for the table, shown as the lists
    // show it.
    TxpEditForm *open(const QString &table, const QString &key, qint32 id, const QString &param = QString())
    {
        TxpEditFormRef f = CreateEditForm(table, key, nullptr, param, id);
        if (!f) {
            ADD_FAILURE() << "no form for " << table.toStdString();
            return nullptr;
        }
        TxpEditForm *form = f.get();
        m_refs.push_back(std::move(f));
        m_open.append(form);
        EXPECT_TRUE(form->ShowIfUnlocked());
        return form;
    }
    template <class T> T *openAs(const char *table, const char *key, qint32 id)
    {
        TxpEditForm *f = open(QString::fromLatin1(table), QString::fromLatin1(key), id);
        auto *typed = qobject_cast<T *>(f);
        EXPECT_TRUE(typed) << table;
        return typed;
    }

    // Runs statements on the suite's database; a failure fails the test.
    qint64 number(const QString &query) { return scalar(query).toLongLong(); }

    static QStringList boxes(const ModalDriver &d)
    {
        QStringList out;
        for (const auto &s : d.seen())
            out.append(s.title + QStringLiteral(": ") + s.text);
        return out;
    }

    // Saves with the Save button, pressing "Ок" on as many boxes as expected;
    // answers the boxes seen.
    QStringList save(TxpEditForm *f, int expectedBoxes = 0)
    {
        ModalDriver d;
        for (int i = 0; i < expectedBoxes; ++i)
            d.press(QStringLiteral("Ок"));
        f->SaveButton->click();
        return boxes(d);
    }

    // A text of every row of the table, to compare before and after.
    QString rowsOf(const QString &table)
    {
        return scalar(QStringLiteral("SELECT count(*) || '/' || md5(coalesce(string_agg(t::text, ',' ORDER BY t::text), "
                                     "'')) FROM %1 t")
                          .arg(table));
    }

};

} // namespace calendar_tests

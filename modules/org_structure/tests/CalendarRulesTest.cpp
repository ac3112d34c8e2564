// The daily-routine list and the delete and copy rules of the calendar
// reference books against the real data service: what the list loads and
// copies, what the rules refuse and what the delete batches remove.

#include "CalendarBooksFixture.h"

#include "Format.h"
#include "MemTable.h"
#include "TableEvents.h"
#include "TableEventsCatalogue.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "xpDataModuleUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpLookupFormUnit.h"
#include "xpPeriodEditFormUnit.h"
#include "xpPeriodsLookFormUnit.h"
#include "xpUtilUnit.h"

#include <QTimeEdit>

namespace calendar_tests {

// The routine list that counts its loads.
class CalCountingPeriods : public TxpPeriodsLookForm
{
public:
    using TxpPeriodsLookForm::TxpPeriodsLookForm;
    // Building the list's query is counted as one load, so Loads rises once per call and the base
    // class still supplies the SQL. A test that expects "no reload" therefore compares this
    // counter and does not have to look at rows.
    void GetSQL(QString &SQL) override
    {
        ++Loads;
        TxpPeriodsLookForm::GetSQL(SQL);
    }
    // The initializer matters because the constructors are inherited: they run the base
    // constructor and leave this member to its default, so each list starts counting from 0.
    int Loads = 0;
};

// A silent catalogue picker for the rule tests: it opens no window, offers no value and keeps a
// record of each list it was asked to show.
class CalPicker : public ICataloguePicker
{
public:
    // Returning false reports that nothing was chosen, and the output argument keeps whatever the
    // caller put into it.
    bool SelectValue(const QString &, const QString &, const QString &, const QString &, QString &) override
    {
        return false;
    }
    // Caption and query are stored in one string, split by the first '|'. The reader must cut at
    // the first bar and keep the rest whole, because SQL may contain bars of its own, as in the ||
    // operator.
    void ShowList(const QString &C, const QString &SQL) override { Lists.append(C + QLatin1Char('|') + SQL); }
    QStringList Lists;
};

// Works on a fixed set of three school years and four periods. Year 802 has three periods, 801 has
// one and 803 has none, which gives the copy tests a source, an occupied target and an empty
// target. Times are stored as minutes after midnight, so 510 is 08:30.
class CalendarRoutine : public CalendarBooks
{
protected:
    void SetUp() override
    {
        CalendarBooks::SetUp();
        // The past, the current and the next year by the server's date; the
        // list shows the current one, the filter lists the newest first.
        sql(QStringLiteral("insert into school_year (xp_key, name, begdate, enddate) values "
                           "(801, 'Прошлый', current_date - 400, current_date - 40), "
                           "(802, 'Текущий', current_date - 30, current_date + 300), "
                           "(803, 'Следующий', current_date + 320, current_date + 650);"
                           "insert into periods (lid, name, short_name, s_year_id, starttime, stoptime, status, count_hours, "
                           "dopstatus) values "
                           "(1, '1 пара', '1', 802, 510, 600, 1, 2, 0), (2, '2 пара', '2', 802, 610, 700, 1, 2, 0), "
                           "(3, 'Обед', 'О', 802, 700, 750, 0, 0, 0), (4, 'Старая пара', 'С', 801, 540, 630, 1, 2, 0);"
                           "select setval('periods_lid_seq', 10);"));
    }
    // Builds the list by setting its fields directly and then showing it, so the first load
    // happens inside this call. Everything must be set before show(), since the load already needs
    // the table, the key field and the indicator setting. The caller owns the form.
    std::unique_ptr<CalCountingPeriods> showList()
    {
        auto f = std::make_unique<CalCountingPeriods>();
        f->FTableName = QStringLiteral("periods");
        f->FKeyField = QStringLiteral("lid");
        f->FInitializing = true;
        f->AccessGroup = QStringLiteral("Справочники");
        f->AccessObject = QStringLiteral("Учебный распорядок");
        f->AutoRefresh = true;
        // No busy window over the loads.
        f->DataSource()->ShowIndicator = false;
        f->show();
        return f;
    }
    // Reads the rows from the list's memory table, not from the database, so it shows what the
    // user would see. Each row becomes "name from-to", for example "1 пара 08:30-10:00". Columns
    // are found by their captions; if one is missing the result is an empty list, and a comparison
    // with expected rows fails without reading column -1.
    static QStringList shown(TxpLookForm &f)
    {
        QStringList rows;
        xp::MemTable *t = f.DataSource()->MemTable();
        const int name = columnOf(*t, QStringLiteral("Название"));
        const int from = columnOf(*t, QStringLiteral("Начало"));
        const int to = columnOf(*t, QStringLiteral("Окончание"));
        if (name < 0 || from < 0 || to < 0)
            return rows;
        for (int r = 0; r < t->recordCount(); ++r)
            rows.append(t->text(r, name) + QLatin1Char(' ') + t->text(r, from) + QLatin1Char('-') + t->text(r, to));
        return rows;
    }
    // Folds a year's periods into one string ordered by start time. The key and the year are left
    // out on purpose of comparison: a copied routine must give the same string as its source
    // although both differ. concat_ws skips nulls, so a null column would shorten its row and not
    // appear as an empty place.
    QString routineOf(int year)
    {
        return scalar(QStringLiteral("select string_agg(concat_ws('|', name, short_name, starttime, stoptime, status, "
                                     "count_hours, dopstatus), ',' order by starttime) from periods where s_year_id = %1")
                          .arg(year));
    }
    // Picks the year in the copy's picker, or cancels it (0).
    void pickYear(ModalDriver &d, qint32 year)
    {
        // The busy windows of the picker's load go by.
        d.passBusyWindows();
        // The step runs later, when the picker is on the screen and pickYear has already returned,
        // so the year is captured by value.
        d.then([year](QWidget *w) {
            auto *picker = qobject_cast<TxpLookupForm *>(w);
            EXPECT_TRUE(picker) << ModalDriver::describe(w).title.toStdString();
            // An unexpected window is closed in the same way as a cancelled picker, so that the
            // modal loop ends and the test can go on to report the failure.
            if (!picker || year == 0) {
                w->close();
                return;
            }
            // The selection takes the row that is current in the picker, so the year must be
            // located before the button is clicked.
            picker->DataSource()->LocateID(year);
            picker->SelectButtonClick();
        });
    }
};

TEST_F(CalendarRoutine, ListLoadsOnceOnTheFirstShowAndAgainOnAYearChange)
{
    std::unique_ptr<CalCountingPeriods> f = showList();
    // The filter came up on the newest year and moved to the current one
    // while the list was shown: one load, of the current year.
    EXPECT_EQ(f->Loads, 1);
    EXPECT_EQ(f->cxComboBox1->currentText(), QStringLiteral("Текущий"));
    EXPECT_FALSE(f->FInitializing);
    // The stored minutes come out as clock times: 510 and 600 give 08:30-10:00, 610 and 700 give
    // 10:10-11:40, 700 and 750 give 11:40-12:30. The period of year 801 must not be among them.
    EXPECT_EQ(shown(*f), (QStringList{QStringLiteral("1 пара 08:30-10:00"), QStringLiteral("2 пара 10:10-11:40"),
                                      QStringLiteral("Обед 11:40-12:30")}));
    // Selecting another year in the combo box is all that is done here; the second load has to
    // follow from that change by itself.
    ASSERT_TRUE(SelectComboByKey(f->cxComboBox1, 801));
    EXPECT_EQ(f->Loads, 2);
    EXPECT_EQ(shown(*f), QStringList{QStringLiteral("Старая пара 09:00-10:30")});
    EXPECT_TRUE(f->btCopyPeriods->isEnabled());
}

TEST_F(CalendarRoutine, AddAndEditOpenTheRecordFormWithTheYearAndRefreshAfterASave)
{
    std::unique_ptr<CalCountingPeriods> f = showList();
    // Later checks are relative to this number, so they do not depend on how many loads the first
    // show took.
    const int loads = f->Loads;
    QString year;
    {
        ModalDriver d;
        d.passBusyWindows();
        // The year text is captured by reference because it is read inside the modal form and
        // checked after AddButtonClick has returned. It has to be declared outside the block for
        // that.
        d.then([&year](QWidget *w) {
            auto *record = qobject_cast<TxpPeriodEditForm *>(w);
            ASSERT_TRUE(record) << ModalDriver::describe(w).className.toStdString();
            year = record->lcbSchoolYear->DisplayText();
            record->edtName->setText(QStringLiteral("3 пара"));
            record->edtShortName->setText(QStringLiteral("3"));
            record->edtStart->setTime(QTime(12, 30));
            record->edtStop->setTime(QTime(14, 0));
            record->chkStatus->setChecked(true);
            record->MarkModified();
            record->SaveButton->click();
        });
        f->AddButtonClick();
    }
    EXPECT_EQ(year, QStringLiteral("Текущий"));
    EXPECT_EQ(f->Loads, loads + 1);
    // The record must carry the year of the list's filter, 802, and the times in minutes: 12:30 is
    // 12 * 60 + 30 = 750 and 14:00 is 840. The ticked box is stored as status 1.
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', s_year_id, starttime, stoptime, status) from periods where name = "
                                    "'3 пара'")),
              QStringLiteral("802|750|840|1"));
    EXPECT_TRUE(shown(*f).contains(QStringLiteral("3 пара 12:30-14:00")));

    // Edit: the chosen row, saved, listed again; a closed form reloads nothing.
    f->DataSource()->LocateID(2);
    {
        ModalDriver d;
        d.passBusyWindows();
        d.then([](QWidget *w) {
            auto *record = qobject_cast<TxpPeriodEditForm *>(w);
            ASSERT_TRUE(record);
            // Finding the second period's name here proves that the form opened on the row located
            // above and not on the one just added.
            EXPECT_EQ(record->edtName->text(), QStringLiteral("2 пара"));
            record->edtStop->setTime(QTime(11, 50));
            record->MarkModified();
            record->SaveButton->click();
        });
        f->EditButtonClick();
    }
    EXPECT_EQ(f->Loads, loads + 2);
    // 11:50 is 11 * 60 + 50 = 710; the seeded value was 700.
    EXPECT_EQ(number(QStringLiteral("select stoptime from periods where lid = 2")), 710);
    {
        ModalDriver d;
        d.passBusyWindows();
        d.then([](QWidget *w) {
            // The flag is set before close() because no step is queued here to answer a question
            // from the form.
            static_cast<TxpEditForm *>(w)->CloseWithoutQuestion = true;
            w->close();
        });
        f->EditButtonClick();
    }
    EXPECT_EQ(f->Loads, loads + 2);
}

TEST_F(CalendarRoutine, RecordFormWithoutTheYearParameterReportsTheStoreError)
{
    // The parameters that the list would pass along, the school year among them, are left empty
    // here.
    TxpEditFormRef ref = CreateEditForm(QStringLiteral("periods"), QStringLiteral("lid"), nullptr, QString(), 0);
    ASSERT_TRUE(ref);
    ref->ShowIfUnlocked();
    // The parameter store's own error, reported as errors are.
    ASSERT_EQ(m_dialogs.calls().size(), 1);
    EXPECT_EQ(m_dialogs.calls().first().operation, QStringLiteral("ShowErrorReport"));
    EXPECT_TRUE(m_dialogs.calls().first().texts.join(u'\n').contains(QStringLiteral("Не найден параметр s_year_id")))
        << m_dialogs.calls().first().texts.join(u'\n').toStdString();
    // The four seeded periods are still all there is: the failed opening has added no record.
    EXPECT_EQ(number(QStringLiteral("select count(*) from periods")), 4);
    ref->CloseWithoutQuestion = true;
    ref->close();
}

TEST_F(CalendarRoutine, CopyNeedsAYearAndACancelledPickerDoesNothing)
{
    std::unique_ptr<CalCountingPeriods> f = showList();
    // A snapshot of the table taken before both halves of the test; the single comparison at the
    // end covers the missing year as well as the cancelled picker.
    const QString before = rowsOf(QStringLiteral("periods"));
    // Index -1 leaves the combo box without a selection, which is how "no year" looks to the copy
    // button.
    f->cxComboBox1->setCurrentIndex(-1);
    {
        ModalDriver d;
        d.press(QStringLiteral("Ок"));
        f->btCopyPeriods->click();
        EXPECT_EQ(boxes(d), QStringList{Warn + QStringLiteral("Укажите учебный год!")});
    }
    ASSERT_TRUE(SelectComboByKey(f->cxComboBox1, 802));
    {
        ModalDriver d;
        pickYear(d, 0);
        f->btCopyPeriods->click();
        // Busy windows may be recorded too, so the number of windows is not fixed. The picker
        // being the last one shows that neither a question nor a message followed the cancel.
        ASSERT_GE(d.seen().size(), 1);
        EXPECT_EQ(d.seen().last().className, QStringLiteral("TxpLookupForm"));
    }
    EXPECT_EQ(rowsOf(QStringLiteral("periods")), before);
    EXPECT_TRUE(m_dialogs.calls().isEmpty());
}

TEST_F(CalendarRoutine, CopyIntoAnEmptyYearTakesTheRoutineWithoutAQuestion)
{
    std::unique_ptr<CalCountingPeriods> f = showList();
    const int loads = f->Loads;
    {
        ModalDriver d;
        // Year 803 has no periods, so there is nothing to overwrite and no answer is queued after
        // the picker.
        pickYear(d, 803);
        f->btCopyPeriods->click();
        for (const auto &s : d.seen())
            EXPECT_NE(s.className, QStringLiteral("QMessageBox")) << s.text.toStdString();
    }
    EXPECT_EQ(routineOf(803), routineOf(802));
    // The comparison of the two years would also hold if both were empty, so the content is
    // spelled out as well. It shows that the break with status 0 and no hours is copied along with
    // the lessons.
    EXPECT_EQ(routineOf(803), QStringLiteral("1 пара|1|510|600|1|2|0,2 пара|2|610|700|1|2|0,Обед|О|700|750|0|0|0"));
    // The list keeps showing the source year and is not reloaded.
    EXPECT_EQ(f->Loads, loads);
    EXPECT_EQ(f->cxComboBox1->currentText(), QStringLiteral("Текущий"));
    EXPECT_TRUE(m_dialogs.calls().isEmpty());
}

TEST_F(CalendarRoutine, CopyOverARoutineAsksAndIsRefusedWhenATimetableUsesIt)
{
    std::unique_ptr<CalCountingPeriods> f = showList();
    const QString question = QStringLiteral("За выбранный год присутствует учебный распорядок. Перезаписать?");
    // The answer "no" keeps the target's routine.
    {
        ModalDriver d;
        pickYear(d, 801);
        // Answers the overwrite question, which comes up because year 801 already has a period of
        // its own.
        d.press(QStringLiteral("Нет"));
        f->btCopyPeriods->click();
        ASSERT_FALSE(d.seen().isEmpty());
        EXPECT_EQ(d.seen().last().text, question);
    }
    EXPECT_EQ(routineOf(801), QStringLiteral("Старая пара|С|540|630|1|2|0"));

    struct Case
    {
        const char *use;
        const char *variant;
    };
    // Each case ties period 4, the one period of year 801, to a timetable in a different way: as
    // the period of a lesson, inside the extra_periods array of a lesson whose own period is 99,
    // in the second timetable's table, and in the students' table. A rule that misses one of these
    // places would overwrite a routine in use.
    const Case cases[] = {
        {"insert into qdm_schedule_variants (sh_var_id, sh_var_name) values (61, 'Осень-1');"
         "insert into qdm_schedule (sh_var_id, day_of_week, period) values (61, 1, 4)",
         "Осень-1"},
        {"insert into qdm_schedule_variants (sh_var_id, sh_var_name) values (62, 'Осень-2');"
         "insert into qdm_schedule (sh_var_id, day_of_week, period, extra_periods) values (62, 1, 99, array[4])",
         "Осень-2"},
        {"insert into qdm_do_schedule_variants (sh_var_id, sh_var_name) values (63, 'Кружки');"
         "insert into qdm_do_schedule (sh_var_id, day_of_week, period) values (63, 2, 4)",
         "Кружки"},
        {"insert into qdm_schedule_variants (sh_var_id, sh_var_name) values (64, 'Индивидуальное');"
         "insert into qdm_schedule_students (sh_var_id, day_of_week, period) values (64, 3, 4)",
         "Индивидуальное"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.variant);
        // The tables are emptied before each case. Otherwise the variant of the case before would
        // still use period 4, and its name would be joined to the expected one.
        sql(QStringLiteral("truncate qdm_schedule, qdm_schedule_variants, qdm_do_schedule, qdm_do_schedule_variants, "
                           "qdm_schedule_students;")
            + QString::fromUtf8(c.use));
        ModalDriver d;
        pickYear(d, 801);
        // The first answer agrees to overwrite and the second closes the refusal, so the check for
        // use is reached only after the user has said yes.
        d.press(QStringLiteral("Да"));
        d.press(QStringLiteral("Ок"));
        f->btCopyPeriods->click();
        QStringList seen;
        for (const auto &s : d.seen())
            seen.append(s.text);
        ASSERT_GE(seen.size(), 2);
        // Only the last two windows are compared, since busy windows can come before them. The
        // question must come first and the refusal second.
        EXPECT_EQ(seen.mid(seen.size() - 2),
                  (QStringList{question, QStringLiteral("Распорядок за выбранный год связан с расписанием: \r\n")
                                             + QString::fromUtf8(c.variant) + QStringLiteral("\r\nКопирование невозможно.")}));
        EXPECT_EQ(d.seen().last().title, QStringLiteral("Внимание"));
        EXPECT_EQ(routineOf(801), QStringLiteral("Старая пара|С|540|630|1|2|0"));
    }
    // The names of several variants run together; the temporary table goes.
    sql(QStringLiteral("insert into qdm_schedule_variants (sh_var_id, sh_var_name) values (65, 'Весна');"
                       "insert into qdm_schedule (sh_var_id, day_of_week, period) values (65, 1, 4)"));
    {
        // The rows of the last case are still in place, because the tables are emptied at the
        // start of a case and not at its end. With variant 65 added, two variants now use period
        // 4.
        ModalDriver d;
        pickYear(d, 801);
        d.press(QStringLiteral("Да"));
        d.press(QStringLiteral("Ок"));
        f->btCopyPeriods->click();
        const QString text = d.seen().isEmpty() ? QString() : d.seen().last().text;
        // The names are joined without a separator and either order is accepted.
        EXPECT_TRUE(text.contains(QStringLiteral("ВеснаИндивидуальное")) || text.contains(QStringLiteral("ИндивидуальноеВесна")))
            << text.toStdString();
    }
    // to_regclass gives null for a relation that does not exist, so "is null" is true once the
    // table is gone. pg_temp means the temporary schema of the asking session, so the answer holds
    // for the connection behind xpDataModule().
    QVariant gone;
    xpDataModule()->GetValueFromSQL(gone, QStringLiteral("select to_regclass('pg_temp.tmp_periods_in_schedule') is null"));
    EXPECT_TRUE(gone.toBool());
    EXPECT_TRUE(m_dialogs.calls().isEmpty());
}

TEST_F(CalendarRoutine, CopyOverAnUnusedRoutineReplacesItInOneTransaction)
{
    std::unique_ptr<CalCountingPeriods> f = showList();
    {
        ModalDriver d;
        pickYear(d, 801);
        d.press(QStringLiteral("Да"));
        f->btCopyPeriods->click();
    }
    // The target had one period and must now have the source's three. Had the old row stayed, the
    // string for 801 would contain a fourth entry.
    EXPECT_EQ(routineOf(801), routineOf(802));
    EXPECT_TRUE(m_dialogs.calls().isEmpty());

    // A failing insert leaves the target's routine as it was.
    sql(QStringLiteral("update periods set name = 'Старая пара', starttime = 540 where s_year_id = 801 and starttime = 510;"
                       "delete from periods where s_year_id = 801 and name <> 'Старая пара';"
                       "create function cal_refuse_periods() returns trigger language plpgsql as $$ begin "
                       "raise exception 'распорядок закрыт'; end $$;"
                       "create trigger cal_refuse_periods before insert on periods for each row execute function "
                       "cal_refuse_periods();"));
    // After the successful copy year 801 held three periods; the statements above cut them down to
    // the first, renamed and moved to 540. The target thus differs from the source again, and a
    // routine that was replaced, or removed and not restored, would show up against this string.
    const QString before = routineOf(801);
    {
        ModalDriver d;
        pickYear(d, 801);
        d.press(QStringLiteral("Да"));
        f->btCopyPeriods->click();
    }
    // The trigger is dropped before the checks, because a failed ASSERT leaves the test at once
    // and would otherwise leave inserts into periods blocked.
    sql(QStringLiteral("drop trigger cal_refuse_periods on periods; drop function cal_refuse_periods();"));
    EXPECT_EQ(routineOf(801), before);
    ASSERT_EQ(m_dialogs.calls().size(), 1);
    const QString report = m_dialogs.calls().first().texts.join(u'\n');
    // The report must hold both the copy's own heading and the text raised by the trigger, so that
    // the user learns the server's reason.
    EXPECT_TRUE(report.contains(QStringLiteral("Ошибка при копировании распорядка:\r\n"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("распорядок закрыт"))) << report.toStdString();
}

// --- the delete and copy rules

class CalendarRules : public CalendarBooks
{
protected:
    void SetUp() override
    {
        CalendarBooks::SetUp();
        // The picker is registered globally by address, so it has to be taken back before the
        // fixture and its member are destroyed.
        SetCataloguePicker(&m_picker);
    }
    void TearDown() override
    {
        // Removes the pointer while m_picker still exists, before the base class takes down the
        // rest.
        SetCataloguePicker(nullptr);
        CalendarBooks::TearDown();
    }
    // Key and title are passed empty, so the rules have to supply their own. A new object is made
    // on each call, and nothing kept inside one can carry over to the next check.
    std::unique_ptr<TxpTableEvents> rules(const QString &table)
    {
        auto r = CreateTableEventsFor(nullptr, table, QString(), QString());
        r->SetKeyField(r->GetKeyField());
        return r;
    }
    // Expects an insert with a "returning" clause and hands back the new key.
    qint32 key(const QString &insert) { return qint32(number(insert)); }
    // The grid's single delete: the rules' statements around the DELETE in
    // one transaction.
    void deleteRecord(TxpTableEvents &r, int id)
    {
        QString batch = QStringLiteral("start transaction; ");
        for (QString p : {r.DeleteSQLBefore(id),
                          xp::format(QStringLiteral("delete from %s where %s=%d; "), {r.TableName, r.GetKeyField(), id}),
                          r.DeleteSQLAfter(id)}) {
            // The rules may return nothing, or a statement with or without its final semicolon.
            // Blank pieces are dropped and a missing semicolon is added, so that the pieces can be
            // joined. The loop works on copies, since the elements of an initializer list cannot
            // be changed.
            p = p.trimmed();
            if (p.isEmpty())
                continue;
            if (!p.endsWith(QLatin1Char(';')))
                p += QLatin1Char(';');
            batch += p + QLatin1Char(' ');
        }
        dm().ExecuteSQL(batch + QStringLiteral("commit; "));
    }

    CalPicker m_picker;
};

TEST_F(CalendarRules, TheBooksRulesAreRegisteredWithTheirKeysAndTitles)
{
    const std::tuple<const char *, const char *, const char *> entries[] = {
        {"school_year", "xp_key", "name"}, {"terms", "trmid", "title"},      {"periods", "lid", "name"},
        {"processes", "pid", "name"},      {"EducationYears", "eyid", "name"}, {"termslist", "tlid", "name"},
    };
    const TxpTableEventCollection &registry = TableEventCollection();
    // The name is looked up in the registry as written and then in lower case when the rules are
    // created, so "EducationYears" checks that letter case does not matter there.
    for (const auto &[table, keyField, title] : entries) {
        SCOPED_TRACE(table);
        const int i = registry.IndexOf(QString::fromLatin1(table));
        ASSERT_GE(i, 0);
        EXPECT_EQ(registry.Items(i).TableName, QString::fromLatin1(table));
        // A foreign key name is passed in, and the rules must still answer with their own key and
        // title.
        auto r = CreateTableEventsFor(nullptr, QString::fromLatin1(table).toLower(), QStringLiteral("other_key"), QString());
        EXPECT_EQ(r->GetKeyField(), QString::fromLatin1(keyField));
        EXPECT_EQ(r->GetTitleField(), QString::fromLatin1(title));
    }
}

TEST_F(CalendarRules, ServerChecksOfYearsTermsAndPeriodsShowTheirReasons)
{
    struct Case
    {
        const char *table, *record, *check, *shown;
    };
    // Years and terms put the record's name in front of the server's reason, while periods show
    // the reason alone. The third field names the server check that is made to refuse.
    const Case cases[] = {
        {"school_year", "insert into school_year(name) values ('2025/2026') returning xp_key", "check_delete_school_year",
         "Нельзя удалить учебный год 2025/2026.\r\nЕсть занятия"},
        {"terms", "insert into terms(title) values ('Осенний') returning trmid", "check_delete_terms",
         "Нельзя удалить учебный период Осенний.\r\nЕсть занятия"},
        {"periods", "insert into periods(name) values ('Основной') returning lid", "xp_checkperiods", "Есть занятия"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table);
        const int id = key(QString::fromUtf8(c.record));
        {
            // No answer is queued, as no window is expected while the record is free.
            ModalDriver none;
            EXPECT_TRUE(rules(QString::fromUtf8(c.table))->CanDelete(id));
        }
        // The reason is stored for this check and this key, and from then on the same record must
        // be refused.
        sql(QStringLiteral("insert into delete_check_reasons values ('%1', %2, 'Есть занятия')").arg(QLatin1String(c.check)).arg(id));
        ModalDriver d;
        d.press(QStringLiteral("Ок"));
        EXPECT_FALSE(rules(QString::fromUtf8(c.table))->CanDelete(id));
        EXPECT_EQ(boxes(d), QStringList{Warn + QString::fromUtf8(c.shown)});
    }
}

TEST_F(CalendarRules, PeriodInTheTimetableOffersItsLessonsAndIsRefused)
{
    const int period = key(QStringLiteral("insert into periods(name) values ('Первая пара') returning lid"));
    // The lesson is on day 2 of a week that starts on the 7th. Day 1 is the start date itself, so
    // the list must show the 8th.
    sql(QStringLiteral("insert into groupname(gid, name) values (9301, 'Г-31');"
                       "insert into qdm_weeks(sh_var_id, wstart_date) values (9311, '2026-09-07');"
                       "insert into qdm_schedule(sh_var_id, day_of_week, period, gid) values (9311, 2, %1, 9301);")
            .arg(period));
    ModalDriver d;
    // One answer for each of the two calls below. "Yes" opens the list of lessons and "no" does
    // not, but the deletion is refused both times.
    d.press(QStringLiteral("Да"));
    d.press(QStringLiteral("Нет"));
    EXPECT_FALSE(rules(QStringLiteral("periods"))->CanDelete(period));
    EXPECT_FALSE(rules(QStringLiteral("periods"))->CanDelete(period));
    const QString question = QStringLiteral("Нельзя удалить распорядок Первая пара. Распорядок присутствует в расписании.\r\n"
                                            "Показать детальную информацию?");
    ASSERT_EQ(d.seen().size(), 2);
    EXPECT_EQ(d.seen().at(0).text, question);
    EXPECT_EQ(d.seen().at(1).text, question);
    ASSERT_EQ(m_picker.Lists.size(), 1);
    EXPECT_TRUE(m_picker.Lists.first().startsWith(QStringLiteral("Выбор значения|")));
    // Takes everything after the first bar, which keeps any bars inside the query.
    const QString lessons = m_picker.Lists.first().section(QLatin1Char('|'), 1);
    // The recorded query is run as a subquery, so it must be a single select and must name its
    // columns as quoted here.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(\"Группа\" || ' ' || \"Дата занятия\", ',') from (%1) q").arg(lessons)),
              QStringLiteral("Г-31 2026-09-08"));
}

TEST_F(CalendarRules, ProcessTypeInUseIsRefusedAndItsCalendarDatesGoWithIt)
{
    struct Case
    {
        const char *use;
        const char *shown;
    };
    const Case cases[] = {
        {"insert into eventtools(name, processtypeid) values ('Занятие', %1)",
         "Запись используется в справочнике \"Виды занятий\""},
        {"insert into schedule_calendar_dates(process_id) values (%1)", "Запись используется в \"График-календаре\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shown);
        // Each case gets its own process, so the use recorded by the first case cannot be the
        // reason for a refusal in the second.
        const int process = key(QStringLiteral("insert into processes(name) values ('Практика') returning pid"));
        {
            ModalDriver none;
            EXPECT_TRUE(rules(QStringLiteral("processes"))->CanDelete(process));
        }
        sql(QString::fromUtf8(c.use).arg(process));
        ModalDriver d;
        d.press(QStringLiteral("Ок"));
        EXPECT_FALSE(rules(QStringLiteral("processes"))->CanDelete(process));
        EXPECT_EQ(boxes(d), QStringList{Info + QString::fromUtf8(c.shown)});
    }
    const int process = key(QStringLiteral("insert into processes(name) values ('Теория') returning pid"));
    // Two dates belong to the process and one to another key. The last one is there to show that
    // the cleanup is limited to the deleted record.
    sql(QStringLiteral("insert into schedule_calendar_dates(process_id) values (%1), (%1), (%2)").arg(process).arg(process + 100));
    // CanDelete would refuse this process because of its dates; the helper goes past that check to
    // try the statements alone.
    deleteRecord(*rules(QStringLiteral("processes")), process);
    EXPECT_EQ(number(QStringLiteral("select count(*) from schedule_calendar_dates where process_id = %1").arg(process)), 0);
    EXPECT_EQ(number(QStringLiteral("select count(*) from schedule_calendar_dates where process_id = %1").arg(process + 100)), 1);
    EXPECT_EQ(number(QStringLiteral("select count(*) from processes where pid = %1").arg(process)), 0);
}

TEST_F(CalendarRules, DeletedSchoolYearTakesItsRoutineAndTimetableVariants)
{
    const int year = key(QStringLiteral("insert into school_year(name) values ('Y') returning xp_key"));
    sql(QStringLiteral("insert into periods(s_year_id) values (%1), (%2); insert into qdm_schedule_variants(s_year_id) values (%1);"
                       "insert into qdm_do_schedule_variants(s_year_id) values (%1)")
            .arg(year)
            .arg(year + 100));
    deleteRecord(*rules(QStringLiteral("school_year")), year);
    // Counts cannot be negative, so the sum is 0 exactly when all three tables have lost the rows
    // of this year.
    EXPECT_EQ(number(QStringLiteral("select (select count(*) from periods where s_year_id = %1) + (select count(*) from "
                                    "qdm_schedule_variants where s_year_id = %1) + (select count(*) from "
                                    "qdm_do_schedule_variants where s_year_id = %1)")
                         .arg(year)),
              0);
    // The period of the other year has to survive the delete.
    EXPECT_EQ(number(QStringLiteral("select count(*) from periods where s_year_id = %1").arg(year + 100)), 1);
}

TEST_F(CalendarRules, CopiesOfSchoolYearsAndTermsGetUniqueNames)
{
    struct Case
    {
        const char *table, *record, *read;
    };
    const Case cases[] = {
        {"school_year", "insert into school_year(name) values ('2030/2031') returning xp_key",
         "select name from school_year where xp_key = %1"},
        {"terms", "insert into terms(title) values ('Весенний 2031') returning trmid", "select title from terms where trmid = %1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table);
        const int id = key(QString::fromUtf8(c.record));
        const QString base = scalar(QString::fromUtf8(c.read).arg(id));
        ModalDriver d;
        // One confirmation for each of the two copies.
        d.press(QStringLiteral("Да"));
        d.press(QStringLiteral("Да"));
        // Both copies are made from the original, not from each other. The first takes the name
        // "2030/2031_копия"; the second finds it in use and gets "2030/2031_копия1".
        const int first = rules(QString::fromUtf8(c.table))->CopyRecord(id, false);
        const int second = rules(QString::fromUtf8(c.table))->CopyRecord(id, false);
        EXPECT_EQ(scalar(QString::fromUtf8(c.read).arg(first)), base + QStringLiteral("_копия"));
        EXPECT_EQ(scalar(QString::fromUtf8(c.read).arg(second)), base + QStringLiteral("_копия1"));
    }
}

TEST_F(CalendarRules, CourseYearInUseIsRefused)
{
    struct Case
    {
        const char *record, *use, *shown;
    };
    const Case cases[] = {
        {"insert into educationyears(name) values ('1 курс') returning eyid",
         "insert into study_by_terms(id_curr_detail, eyid) values (1, %1)",
         "Нельзя удалить курс 1 курс. Существуют учебные программы."},
        {"insert into educationyears(name) values ('2 курс') returning eyid",
         "insert into termslist(eyid, \"number\") values (%1, '3')", "Нельзя удалить курс 2 курс. Существуют семестры."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shown);
        const int id = key(QString::fromUtf8(c.record));
        {
            ModalDriver none;
            // The course year is free before the row is added, so the refusal that follows can
            // come only from that row.
            EXPECT_TRUE(rules(QStringLiteral("EducationYears"))->CanDelete(id));
        }
        sql(QString::fromUtf8(c.use).arg(id));
        ModalDriver d;
        d.press(QStringLiteral("Ок"));
        EXPECT_FALSE(rules(QStringLiteral("EducationYears"))->CanDelete(id));
        EXPECT_EQ(boxes(d), QStringList{Warn + QString::fromUtf8(c.shown)});
    }
}

TEST_F(CalendarRules, SemesterInUseIsRefusedWithAtMostTenTitles)
{
    // The SQL texts below write this key out as 31, so the two must be changed together.
    const int semester = 31;
    // Common records that the cases refer to; none of them blocks the semester by itself. Plan 72
    // lists semester 31 in fin_exam while plan 71 has null there, a difference that the curriculum
    // cases rely on.
    sql(QStringLiteral("insert into educationyears(eyid, name) values (1, '1 курс');"
                       "insert into termslist(tlid, eyid, name) values (31, 1, '1 семестр'), (32, 1, '2 семестр');"
                       "insert into curriculum_course(id_curriculum_course, title) select 40 + n, 'РПД ' || n "
                       "from generate_series(1, 3) n;"
                       "insert into qualif_demands(q_demand_id, d_num) values (51, 'РУП-51'), (52, 'РУП-52');"
                       "insert into curriculum(idcurriculum, cname) values (61, 'План А'), (62, 'План Б');"
                       "insert into curriculum_detail(id_curr_detail, idcurriculum, fin_exam) values (71, 61, null), "
                       "(72, 62, array[31]);"
                       "insert into curriculum_detail_tsu(id_curr_detail_tsu, idcurriculum) values (81, 61);"
                       "insert into courses(cid, title) select 9901, 'Тактика' where not exists (select 1 from courses where cid = 9901);"
                       "insert into people(mid, lastname, firstname, patronymic) select 9902, 'Иванов', 'Иван', 'Иванович' "
                       "where not exists (select 1 from people where mid = 9902);"
                       "insert into school_year(xp_key, name) values (801, '2030-2031');"));
    // Some cases hold a trap besides the plain link. The stream itself belongs to semester 32 and
    // only its group to 31. Two question rows of one course must name it once. In the curricula,
    // plan 71 counts because of its 36 hours, and plan 72 has 0 hours but counts through its final
    // control.
    struct Case
    {
        const char *use;
        const char *shown;
    };
    // Eleven plans: only the first ten in order are named.
    const Case cases[] = {
        {"insert into complex_thematic_planning(title, id_termslist) select 'КТП ' || lpad(n::text, 2, '0'), 31 from "
         "generate_series(1, 11) n",
         "Невозможно удалить семестр он используется в КТП: КТП 01, КТП 02, КТП 03, КТП 04, КТП 05, КТП 06, КТП 07, "
         "КТП 08, КТП 09, КТП 10"},
        {"insert into complex_thematic_planning_stream(id_ctps, title, id_termslist) values (1, 'Поток 2', 32);"
         "insert into complex_thematic_planning_stream_groups(id_ctps, tlid) values (1, 31)",
         "Невозможно удалить семестр он используется в КТП потоков: Поток 2"},
        {"insert into curriculum_course_attestation_questions(id_curriculum_course, tlid) values (41, 31), (41, 31)",
         " Невозможно удалить семестр он используется в РПД (вопросы): РПД 1"},
        {"insert into curriculum_course_attestation_tasks(id_curriculum_course, tlid) values (42, 31)",
         "Невозможно удалить семестр он используется в РПД (практические задания): РПД 2"},
        {"insert into curriculum_course_details(id_curriculum_course, tlid, title) values (43, 31, 'Тема 1')",
         "Невозможно удалить семестр он используется в РПД (темы занятий): РПД 3"},
        {"insert into study_by_terms(id_curr_detail, tlid, trim_time, tt_type) values (71, 31, 36, null), (72, 31, 0, 'e')",
         "Невозможно удалить семестр он используется в учебных планах: План А, План Б"},
        {"insert into study_by_terms_tsu(id_curr_detail_tsu, tlid, trim_time) values (81, 31, 12)",
         "Невозможно удалить семестр он используется в учебных планах (ТСУ): План А"},
        {"insert into q_demand_practice(q_demand_id, tlid) values (51, 31)",
         "Невозможно удалить семестр он используется в РУП (практики): РУП-51"},
        {"insert into q_gos_attestat(q_demand_id, tlid) values (52, 31)",
         "Невозможно удалить семестр он используется в РУП (итоговая аттестация): РУП-52"},
        {"insert into methodical_work_accounting(tlid, cid, mid, school_year) values (31, 9901, 9902, 801)",
         "Невозможно удалить семестр он используется в учете методической работы: Иванов Иван Иванович/2030-2031/Тактика"},
    };
    // The text ends with a semicolon, so inserts can be appended to it and sent in the same call.
    const QString uses = QStringLiteral(
        "truncate complex_thematic_planning, complex_thematic_planning_stream, complex_thematic_planning_stream_groups, "
        "curriculum_course_attestation_questions, curriculum_course_attestation_tasks, curriculum_course_details, curriculum_course_detail_hours, "
        "study_by_terms, study_by_terms_tsu, q_demand_practice, q_gos_attestat, methodical_work_accounting;");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shown);
        // Clearing the uses first makes each refusal come from the case's own rows; a use left
        // from an earlier case would make the next check fail.
        sql(uses);
        {
            ModalDriver none;
            EXPECT_TRUE(rules(QStringLiteral("termslist"))->CanDelete(semester));
        }
        sql(QString::fromUtf8(c.use));
        ModalDriver d;
        d.press(QStringLiteral("Ок"));
        EXPECT_FALSE(rules(QStringLiteral("termslist"))->CanDelete(semester));
        EXPECT_EQ(boxes(d), QStringList{Warn + QString::fromUtf8(c.shown)});
    }
    // Rows of the curricula without hours or a final control there do not count.
    sql(uses + QStringLiteral("insert into study_by_terms(id_curr_detail, tlid, trim_time, tt_type) values (71, 31, 0, 'e'), "
                              "(72, 31, 0, null)"));
    // Both rows have 0 hours and each lacks one half of a final control: plan 71 has the type 'e'
    // but no semester in fin_exam, plan 72 has the semester but no type. Neither half is enough to
    // hold the semester.
    ModalDriver none;
    EXPECT_TRUE(rules(QStringLiteral("termslist"))->CanDelete(semester));
}

TEST_F(CalendarRules, UnusedSemesterGoesWithItsDistributionAndHours)
{
    // Every dependent table gets one row for semester 31 and one for 32. The hours are 0, so the
    // distribution rows do not block the delete and have to be removed with the semester.
    sql(QStringLiteral("insert into termslist(tlid, eyid, name) values (31, 1, '1 семестр'), (32, 1, '2 семестр');"
                       "insert into study_by_terms(id_curr_detail, tlid, trim_time) values (1, 31, 0), (1, 32, 0);"
                       "insert into study_by_terms_tsu(id_curr_detail_tsu, tlid, trim_time) values (1, 31, 0), (1, 32, 0);"
                       "insert into curriculum_course_questions(id_curriculum_course, tlid) values (1, 31), (1, 32);"
                       "insert into curriculum_course_hours(id_curriculum_course, tlid) values (1, 31), (1, 32);"));
    auto r = rules(QStringLiteral("termslist"));
    {
        ModalDriver none;
        EXPECT_TRUE(r->CanDelete(31));
    }
    deleteRecord(*r, 31);
    for (const char *table : {"termslist", "study_by_terms", "study_by_terms_tsu", "curriculum_course_questions",
                              "curriculum_course_hours"}) {
        SCOPED_TRACE(table);
        // The result "32" proves two things at once: the rows of semester 31 are gone and those of
        // its neighbour remain.
        EXPECT_EQ(scalar(QStringLiteral("select string_agg(tlid::text, ',') from %1").arg(QLatin1String(table))), u"32");
    }
}

} // namespace calendar_tests

// The weeks editor: its period tree, the checks of a save in their order,
// the binding it writes and the clean-up button.

#include "ModuleTest.h"

#include "Exception.h"
#include "FakeAccess.h"
#include "Field.h"
#include "ModalDriver.h"
#include "QStringPrintTo.h"
#include "VirtualStringTree.h"
#include "cxDBControls.h"
#include "qdm_data_components.h"
#include "AdvGlowButton.h"
#include "xpDataModuleUnit.h"
#include "xpLookFormUnit.h"
#include "xpWeeksEditFormUnit.h"

#include <QApplication>
#include <QComboBox>
#include <QScopeGuard>
#include <QTableView>
#include <QTest>

#include <functional>
#include <memory>

namespace {

using xp::testing::ModalDriver;

// Two main school years over the same autumn: 9101 with term 9201 split
// into two limit periods, 9103 with term 9202 without any. Week 9601 is on
// variant 9501 of 9101 and bound to a term it no longer falls into (9299);
// week 9602 follows it on 9502.
const char *const WeeksFixture = R"SQL(
INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES
  (9101, '2030-2031', '2030-09-01', '2031-08-31'), (9103, 'Заочное 2030-2031', '2030-09-01', '2031-06-30');
INSERT INTO terms (trmid, title, year, term_begin, term_end) VALUES
  (9201, 'Осенний семестр', 9101, '01.09.2030', '31.12.2030'), (9202, 'Установочная сессия', 9103, '01.09.2030', '15.01.2031'),
  (9299, 'Весенний семестр', 9101, '01.02.2031', '30.06.2031');
INSERT INTO term_limits (id, trmid, period_start, period_finish) VALUES
  (9251, 9201, '2030-09-01', '2030-10-31'), (9252, 9201, '2030-11-01', '2030-12-31');
INSERT INTO qdm_schedule_variants (sh_var_id, sh_var_name, s_year_id) VALUES
  (9501, 'Основной', 9101), (9502, 'Запасной', 9101), (9503, 'Свободный', 9101), (9511, 'Заочный', 9103), (9512, 'Резервный', 9103);
INSERT INTO qdm_weeks (week_id, week_name, wstart_date, wend_date, sh_var_id) VALUES
  (9601, '1 неделя', '2030-09-02', '2030-09-07', 9501), (9602, '2 неделя', '2030-09-09', '2030-09-15', 9502);
INSERT INTO term_weeks (week_id, trmid, sh_var_id, weekname, num) VALUES (9601, 9299, NULL, '1 неделя', 1),
  (9601, 9202, 0, '1 неделя', 3);
INSERT INTO ind_term_weeks (week_id, trimid) VALUES (9601, 9259);
)SQL";

class WeeksEdit : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(WeeksFixture));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        SetAccessService(&m_access);
    }
    void TearDown() override
    {
        m_form.reset();
        SetAccessService(nullptr);
        ModuleTest::TearDown();
    }
    void exec(const char *Sql)
    {
        const QString error = db().errorOf(QString::fromUtf8(Sql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    TxpWeeksEditForm *open(qint32 Id, const QString &ParamText = QString())
    {
        m_form = std::make_unique<TxpWeeksEditForm>();
        m_form->ID = QVariant(Id);
        m_form->ParamText = ParamText;
        m_form->setParam(QStringLiteral("YearID"), 9101);
        EXPECT_TRUE(m_form->ShowIfUnlocked());
        QApplication::processEvents();
        return m_form.get();
    }
    // The tree as "caption|variant|number" lines, children indented.
    QStringList tree()
    {
        QStringList out;
        TVirtualStringTree *t = m_form->Periods;
        for (PVirtualNode n = t->GetFirst(); n; n = t->GetNext(n)) {
            int depth = 0;
            for (PVirtualNode p = t->NodeParent(n); p; p = t->NodeParent(p))
                ++depth;
            out << QString(depth * 2, QLatin1Char(' ')) + n->text(0) + QLatin1Char('|') + n->text(1) + QLatin1Char('|')
                       + n->text(2);
        }
        return out;
    }
    PVirtualNode yearNode(qint32 Id)
    {
        TVirtualStringTree *t = m_form->Periods;
        for (PVirtualNode n = t->GetFirstChild(nullptr); n; n = t->GetNextSibling(n))
            if (TVirtualStringTree::GetNodeData<TWeekPeriodNode>(n)->Id == Id)
                return n;
        return nullptr;
    }
    // Presses save; every box it shows is noted ("title: text") and answered in order.
    QStringList save(const QStringList &Presses = {QStringLiteral("Ок")})
    {
        QStringList seen;
        {
            ModalDriver d;
            for (const QString &p : Presses)
                d.then([&seen, p](QWidget *w) {
                    const xp::testing::ModalSeen s = ModalDriver::describe(w);
                    seen << s.title + QStringLiteral(": ") + s.text;
                    xp::testing::clickButton(w, p);
                });
            // The button, as the user presses it: its guard takes the silent abort.
            m_form->SaveButton->click();
            QApplication::processEvents();
        }
        return seen;
    }
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    std::unique_ptr<TxpWeeksEditForm> m_form;
};

TEST_F(WeeksEdit, AStoredWeekShowsItsYearsTermsAndPeriods)
{
    TxpWeeksEditForm *f = open(9601);
    EXPECT_EQ(f->WeekYear(), 9101);
    EXPECT_EQ(f->ParamYear(), 9101);
    EXPECT_EQ(tree(), (QStringList{QStringLiteral("Заочное 2030-2031|Основной|3"), QStringLiteral("  Установочная сессия||"),
                                   QStringLiteral("    01.09.2030 - 15.01.2031||"), QStringLiteral("2030-2031|Основной|"),
                                   QStringLiteral("  Осенний семестр||"), QStringLiteral("    01.09.2030 - 31.10.2030||"),
                                   QStringLiteral("    01.11.2030 - 31.12.2030||")}));
    EXPECT_TRUE(f->cxdblookupShVar->isEnabled());
    EXPECT_TRUE(f->Periods->isEnabled());
    EXPECT_EQ(f->ShVarLines().value(4), QStringLiteral("where y.xp_key = 9101"));
    EXPECT_EQ(f->Table->FieldByName(u"wend_date")->AsDateTime().date(), QDate(2030, 9, 7)) << "loading changes no date";
    // Column 1 only on another year's node, column 2 on every year node.
    bool allowed = true;
    f->PeriodsEditing(yearNode(9101), 1, allowed);
    EXPECT_FALSE(allowed);
    f->PeriodsEditing(yearNode(9103), 1, allowed);
    EXPECT_TRUE(allowed);
    f->PeriodsEditing(yearNode(9101), 2, allowed);
    EXPECT_TRUE(allowed);
    f->PeriodsEditing(f->Periods->GetFirstChild(yearNode(9101)), 2, allowed);
    EXPECT_FALSE(allowed);
}

TEST_F(WeeksEdit, TheSaveWritesTheBindingOfEveryNode)
{
    TxpWeeksEditForm *f = open(9601);
    f->PeriodsNewText(yearNode(9101), 2, QStringLiteral("12"));
    f->PeriodsNewText(yearNode(9103), 2, QStringLiteral("x"));
    EXPECT_TRUE(save({}).isEmpty());
    EXPECT_TRUE(f->Accepted);
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(concat_ws(':', trmid, coalesce(sh_var_id::text, 'null'), weekname, num), ',' "
                                    "order by trmid) from term_weeks where week_id = 9601")),
              QStringLiteral("9201:null:1 неделя:12,9202:null:1 неделя:3"))
        << "a 0 read as the week's variant is stored as the week's";
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(trimid::text, ',' order by trimid) from ind_term_weeks where week_id = 9601")),
              QStringLiteral("9251,9252"))
        << "a term without limit periods adds none";
    EXPECT_EQ(scalar(QStringLiteral("select day_start || ',' || day_end from qdm_weeks where week_id = 9601")), QStringLiteral("0,5"));
}

TEST_F(WeeksEdit, AnotherYearsChosenVariantIsStoredAndAQuotedNameStaysText)
{
    TxpWeeksEditForm *f = open(9601);
    PVirtualNode other = yearNode(9103);
    ASSERT_TRUE(f->Periods->EditNode(other, 1));
    auto *combo = qobject_cast<QComboBox *>(f->Periods->EditLink()->EditorWidget());
    ASSERT_TRUE(combo);
    EXPECT_EQ(combo->count(), 2);
    combo->setCurrentIndex(combo->findText(QStringLiteral("Резервный")));
    f->Periods->EndEditNode();
    EXPECT_EQ(TVirtualStringTree::GetNodeData<TWeekPeriodNode>(other)->VariantId, 9512);
    f->Table->FieldByName(u"week_name")->SetAsString(QStringLiteral("1 неделя'); delete from qdm_weeks; --"));
    save({});
    EXPECT_EQ(scalar(QStringLiteral("select sh_var_id || '|' || weekname from term_weeks where week_id = 9601 and trmid = 9202")),
              QStringLiteral("9512|1 неделя'); delete from qdm_weeks; --"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from qdm_weeks")), QStringLiteral("2"));
}

TEST_F(WeeksEdit, TheChecksOfASaveInTheirOrder)
{
    struct Case
    {
        const char *Name, *Start, *End;
        qint32 Variant;
        const char *Warning;
    };
    const Case cases[] = {
        {"", "2030-09-02", "2030-09-07", 9501, "Укажите название недели."},
        {"1 неделя", nullptr, "2030-09-07", 9501, "Укажите дату начала недели."},
        {"1 неделя", "2030-09-02", nullptr, 9501, "Укажите дату конца недели."},
        {"1 неделя", "2030-09-07", "2030-09-02", 9501, "Дата конца недели не м.б. меньше даты её начала."},
        {"1 неделя", "2030-09-01", "2030-09-02", 9501, "Учебная неделя должна укладываться в календарную неделю."},
        {"1 неделя", "2030-09-09", "2030-09-10", 9501, "Неделя пересекается с неделей 2 неделя."},
        {"1 неделя", "2030-09-02", "2030-09-07", 9502, "Указанный вариант расписания уже используется для недели: 2 неделя"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Warning);
        TxpWeeksEditForm *f = open(9601);
        // The dates as stored rows have them: the boxes' own handler would
        // move the end to the calendar week's Sunday.
        f->BeginUpdate();
        auto setDate = [&](const char16_t *Field, const char *Value) {
            TField *fld = f->Table->FieldByName(Field);
            if (Value)
                fld->SetAsDateTime(QDateTime(QDate::fromString(QString::fromLatin1(Value), Qt::ISODate), QTime()));
            else
                fld->Clear();
        };
        f->Table->FieldByName(u"week_name")->SetAsString(QString::fromUtf8(c.Name));
        f->cxdbdateStart->blockSignals(true);
        f->cxdbdateEnd->blockSignals(true);
        setDate(u"wstart_date", c.Start);
        setDate(u"wend_date", c.End);
        f->cxdbdateStart->blockSignals(false);
        f->cxdbdateEnd->blockSignals(false);
        f->Table->FieldByName(u"sh_var_id")->SetAsInteger(c.Variant);
        f->EndUpdate();
        const QStringList seen = save();
        EXPECT_EQ(seen, QStringList{QStringLiteral("Внимание: ") + QString::fromUtf8(c.Warning)});
        EXPECT_FALSE(f->Accepted);
    }
    EXPECT_EQ(scalar(QStringLiteral("select wstart_date || ' ' || wend_date || ' ' || sh_var_id from qdm_weeks where week_id = 9601")),
              QStringLiteral("2030-09-02 2030-09-07 9501"));
}

TEST_F(WeeksEdit, AConstrainedWeekKeepsItsVariantButMayChangeItThroughTheReplacement)
{
    exec("INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period, gid, cid, xp_part) VALUES"
         " (9701, 9501, 1, 1, 1, 1, 0), (9711, 9503, 1, 1, 1, 1, 0);"
         "INSERT INTO qdm_sh_grades (sheid, student_mid, grade, week_id) VALUES (9701, 1, '5', 9601);");
    TxpWeeksEditForm *f = open(9601);
    f->Table->FieldByName(u"sh_var_id")->Clear();
    QStringList seen = save();
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0], QStringLiteral("Внимание: Невозможно корректировать неделю: оценки: 1"));

    f->Table->FieldByName(u"sh_var_id")->SetAsInteger(9503);
    EXPECT_TRUE(save({}).isEmpty());
    EXPECT_TRUE(f->Accepted);
    EXPECT_EQ(scalar(QStringLiteral("select sh_var_id from qdm_weeks where week_id = 9601")), QStringLiteral("9503"));
    EXPECT_EQ(scalar(QStringLiteral("select sheid from qdm_sh_grades")), QStringLiteral("9711")) << "the grade followed its lesson";
}

TEST_F(WeeksEdit, AFailedBindingRollsTheCarryOverAndThePostBack)
{
    exec("INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period, gid, cid, xp_part) VALUES"
         " (9701, 9501, 1, 1, 1, 1, 0), (9711, 9503, 1, 1, 1, 1, 0);"
         "INSERT INTO qdm_sh_grades (sheid, student_mid, grade, week_id) VALUES (9701, 1, '5', 9601);"
         "ALTER TABLE ind_term_weeks ADD CONSTRAINT ind_term_weeks_no_9252 CHECK (trimid <> 9252);");
    TxpWeeksEditForm *f = open(9601);
    f->Table->FieldByName(u"sh_var_id")->SetAsInteger(9503);
    f->Table->FieldByName(u"week_comment")->SetAsString(QStringLiteral("Перенос"));
    EXPECT_ANY_THROW(f->SaveData());
    EXPECT_FALSE(f->Accepted);
    EXPECT_EQ(scalar(QStringLiteral("select sh_var_id || '|' || coalesce(week_comment, '') from qdm_weeks where week_id = 9601")),
              QStringLiteral("9501|"));
    EXPECT_EQ(scalar(QStringLiteral("select sheid from qdm_sh_grades")), QStringLiteral("9701"));
    EXPECT_EQ(f->Table->FieldByName(u"week_comment")->AsString(), QStringLiteral("Перенос")) << "the input stays";
}

TEST_F(WeeksEdit, TheCleanUpRemovesDetachedRecordsOnlyOnAWritableForm)
{
    exec("INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period) VALUES (9701, 9501, 1, 1);"
         "INSERT INTO qdm_schedule_students (sheid, sh_var_id, day_of_week, period) VALUES (9731, 9531, 1, 1);"
         "INSERT INTO qdm_sh_grades (sheid, grade, week_id) VALUES (9701, '5', 9601), (9799, '3', 9601), (NULL, '2', 9601);"
         "INSERT INTO qdm_ind_sh_grades (sheid, grade, week_id) VALUES (9731, '5', 9601), (9798, '4', 9601);"
         "INSERT INTO qdm_homework (hwid, sheid, task, week_id) VALUES (9801, 9701, 'Устав', 9601), (9802, 9799, 'Карта', 9601);"
         "INSERT INTO qdm_homework_fact (hwid, sheid, week_id) VALUES (9811, 9701, 9601), (9812, 9799, 9601);"
         // Learner rows of plan homework (type 2) and of homework given at
         // the lesson (type 4), each of a kept and a detached one.
         "INSERT INTO qdm_homework_student (hwid, type, student_mid) VALUES (9801, 2, 1), (9802, 2, 1), (9811, 4, 1), "
         "(9812, 4, 1), (9801, 4, 2), (9811, 2, 2);"
         "INSERT INTO journalcertification (jcid, f_qdm_schedule) VALUES (9901, 9701), (9902, 9799);"
         "INSERT INTO journalcertificationmembers (jcid) VALUES (9901), (9902);");
    {
        // A form opened for reading only.
        TxpWeeksEditForm *f = open(9601, QStringLiteral("readonly"));
        EXPECT_TRUE(f->ReadOnly);
        EXPECT_FALSE(f->Button1->isEnabled());
        EXPECT_EQ(f->Button1->text(), QStringLiteral("Очи") + QLatin1Char('c') + QStringLiteral("тить"));
        f->Button1Click();
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from qdm_sh_grades")), QStringLiteral("3"));
        m_form.reset();
    }
    TxpWeeksEditForm *f = open(9601);
    ASSERT_TRUE(f->Button1->isEnabled());
    f->Button1->click();
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(sheid::text, ',') from qdm_sh_grades")), QStringLiteral("9701"));
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(sheid::text, ',') from qdm_ind_sh_grades")), QStringLiteral("9731"));
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(hwid::text, ',') from qdm_homework")), QStringLiteral("9801"));
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(hwid || '/' || type, ',' order by hwid, type) from qdm_homework_student")),
              QStringLiteral("9801/2,9811/4"));
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(hwid::text, ',') from qdm_homework_fact")), QStringLiteral("9811"));
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(jcid::text, ',') from journalcertificationmembers")), QStringLiteral("9901"));
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(jcid::text, ',') from journalcertification")), QStringLiteral("9901"));
}

// On a form opened for reading, Delete in the variant box changes nothing:
// the week keeps its variant, the box its name and the year's row its name.
TEST_F(WeeksEdit, DeleteInTheVariantBoxOfAReadOnlyFormChangesNothing)
{
    TxpWeeksEditForm *f = open(9601, QStringLiteral("readonly"));
    ASSERT_TRUE(f->ReadOnly);
    const QStringList before = tree();
    const QString shown = f->cxdblookupShVar->DisplayText();
    ASSERT_FALSE(shown.isEmpty());
    ASSERT_TRUE(f->cxdblookupShVar->isEnabled());
    f->cxdblookupShVar->setFocus();
    QTest::keyClick(f->cxdblookupShVar, Qt::Key_Delete);
    EXPECT_EQ(f->cxdblookupShVar->DisplayText(), shown);
    EXPECT_EQ(f->Table->FieldByName(u"sh_var_id")->AsInteger(), 9501);
    EXPECT_EQ(tree(), before);
}

// A week without a variant: the user picks one in the box; the other year,
// left without its own, is stored as 0, and shows the week's variant after.
TEST_F(WeeksEdit, AYearLeftWithoutAVariantIsStoredAs0AndShowsTheWeeksVariant)
{
    exec("INSERT INTO qdm_weeks (week_id, week_name, wstart_date, wend_date) VALUES (9603, '3 неделя', '2030-09-16', "
         "'2030-09-22');");
    TxpWeeksEditForm *f = open(9603);
    ASSERT_TRUE(f->cxdblookupShVar->isEnabled());
    // The list dropped down, the variant's row chosen with Enter.
    f->cxdblookupShVar->setFocus();
    QTest::keyClick(f->cxdblookupShVar, Qt::Key_F4);
    QTableView *list = f->cxdblookupShVar->PopupGrid();
    ASSERT_TRUE(list && f->cxdblookupShVar->PopupVisible());
    const QModelIndexList rows = list->model()->match(list->model()->index(0, 0), Qt::DisplayRole, QStringLiteral("Свободный"));
    ASSERT_EQ(rows.size(), 1);
    list->setCurrentIndex(rows.first());
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_EQ(f->cxdblookupShVar->KeyValue(), QLatin1String("9503"));
    EXPECT_EQ(yearNode(9101)->text(1), QStringLiteral("Свободный (2030-2031) "));
    EXPECT_EQ(yearNode(9103)->text(1), QString());
    EXPECT_TRUE(save({}).isEmpty());
    ASSERT_TRUE(f->Accepted);
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(trmid || ':' || coalesce(sh_var_id::text, 'null'), ',' order by trmid) "
                                    "from term_weeks where week_id = 9603")),
              QStringLiteral("9201:null,9202:0"));
    m_form.reset();
    f = open(9603);
    EXPECT_EQ(yearNode(9103)->text(1), QStringLiteral("Свободный")) << "0 is the week's own variant";
    EXPECT_EQ(TVirtualStringTree::GetNodeData<TWeekPeriodNode>(yearNode(9103))->VariantId, 9503);
}

TEST_F(WeeksEdit, ANewWeekCannotBeSavedHere)
{
    TxpWeeksEditForm *f = open(0);
    EXPECT_FALSE(f->cxdbdateStart->isEnabled());
    EXPECT_FALSE(f->cxdbdateEnd->isEnabled());
    EXPECT_FALSE(f->Periods->isEnabled());
    EXPECT_FALSE(f->cxdblookupShVar->isEnabled()) << "the opener's year is not the week's (none yet)";
    EXPECT_EQ(f->ShVarLines().value(4), QStringLiteral("where y.xp_key = 0"));
    f->Table->FieldByName(u"week_name")->SetAsString(QStringLiteral("Новая"));
    EXPECT_EQ(save(), QStringList{QStringLiteral("Внимание: Укажите дату начала недели.")});
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from qdm_weeks")), QStringLiteral("2"));
}

TEST_F(WeeksEdit, ADateChangeKeepsWhatWasTypedOnTheYearNodes)
{
    TxpWeeksEditForm *f = open(9601);
    f->PeriodsNewText(yearNode(9103), 2, QStringLiteral("7"));
    // The start box's text changes: the end moves to the calendar week's
    // Sunday and the tree is refreshed for the new dates.
    f->Table->FieldByName(u"wstart_date")->SetAsDateTime(QDateTime(QDate(2030, 9, 3), QTime()));
    QApplication::processEvents();
    EXPECT_EQ(f->Table->FieldByName(u"wend_date")->AsDateTime().date(), QDate(2030, 9, 8));
    EXPECT_EQ(f->WeekYear(), 9101);
    ASSERT_TRUE(yearNode(9103));
    EXPECT_EQ(yearNode(9103)->text(2), QStringLiteral("7"));
    EXPECT_EQ(f->Periods->ChildCount(yearNode(9101)), 1);
    EXPECT_EQ(f->Periods->ChildCount(f->Periods->GetFirstChild(yearNode(9101))), 2) << "the periods are made afresh, not doubled";
}

TEST_F(WeeksEdit, ACarryOverThatFailsRefusesTheSaveAndMovesNothing)
{
    exec("INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period, gid, cid, xp_part) VALUES"
         " (9701, 9501, 1, 1, 1, 1, 0), (9702, 9501, 2, 1, 1, 1, 0), (9711, 9503, 1, 1, 1, 1, 0);"
         "INSERT INTO qdm_sh_grades (sheid, student_mid, grade, week_id) VALUES (9701, 1, '5', 9601);"
         "INSERT INTO qdm_homework (sheid, text, week_id) VALUES (9702, 'Устав', 9601);"
         // The real carry-over, then a failure it reports.
         "ALTER FUNCTION xp_upshift_week_schedule(integer, integer, integer) RENAME TO test_upshift_real;"
         "CREATE FUNCTION xp_upshift_week_schedule(w integer, o integer, v integer) RETURNS void LANGUAGE plpgsql AS "
         "$$ BEGIN PERFORM test_upshift_real(w, o, v); INSERT INTO pg_temp.ErrMsg VALUES ('отказ'); END $$;");
    const auto restore = qScopeGuard([this] {
        exec("DROP FUNCTION xp_upshift_week_schedule(integer, integer, integer);"
             "ALTER FUNCTION test_upshift_real(integer, integer, integer) RENAME TO xp_upshift_week_schedule;");
    });
    TxpWeeksEditForm *f = open(9601);
    f->Table->FieldByName(u"sh_var_id")->SetAsInteger(9503);
    // Homework without a twin: no list, replace anyway; the server refuses.
    const QStringList seen = save({QStringLiteral("Нет"), QStringLiteral("Да"), QStringLiteral("Ок")});
    ASSERT_EQ(seen.size(), 3);
    EXPECT_TRUE(seen[0].startsWith(QStringLiteral("Подтверждение: По занятиям, отсутствующим в новом расписании введены")));
    EXPECT_EQ(seen[1], QStringLiteral("Подтверждение: Заменить расписание?"));
    EXPECT_TRUE(seen[2].startsWith(QStringLiteral("Ошибка: "))) << seen[2].toStdString();
    EXPECT_TRUE(seen[2].contains(QStringLiteral("Не удалось заменить расписание:")));
    EXPECT_TRUE(seen[2].contains(QStringLiteral("отказ")));
    EXPECT_FALSE(f->Accepted);
    EXPECT_TRUE(f->isVisible()) << "the form stays open";
    EXPECT_EQ(scalar(QStringLiteral("select sh_var_id from qdm_weeks where week_id = 9601")), QStringLiteral("9501"));
    EXPECT_EQ(scalar(QStringLiteral("select sheid from qdm_sh_grades")), QStringLiteral("9701")) << "the grade moved back";
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from term_weeks where week_id = 9601 and trmid = 9299")), QStringLiteral("1"))
        << "the binding was not written";
}

TEST_F(WeeksEdit, WithoutTheOpenersYearTheFormDoesNotLoad)
{
    TxpWeeksEditForm f;
    f.ID = QVariant(9601);
    try {
        f.LoadData();
        ADD_FAILURE() << "loaded without a year";
    } catch (const Exception &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Не найден параметр YearID"));
    }
}

} // namespace

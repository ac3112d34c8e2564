// The log settings and the change-log view against the real data service
// and PostgreSQL, on a clock of the test's own.

#include "ModuleTest.h"

#include "LookFormProbes.h"

#include "AdvGlowButton.h"
#include "Clock.h"
#include "DBGridEh.h"
#include "FakeAccess.h"
#include "MemTable.h"
#include "ModalDriver.h"
#include "ModuleContract.h"
#include "ModuleSql.h"
#include "QStringPrintTo.h"
#include "cxRxDateEdit.h"
#include "xpDataModuleUnit.h"
#include "xpEditFormUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpLogSettingFormUnit.h"
#include "xpLogViewFormUnit.h"
#include "xpFileDialogs.h"
#include "xpRoleAccessUnit.h"
#include "xpUtilUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QListWidget>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTimeEdit>

#include <memory>

// Declared outside the unnamed namespace; inside it the name would mean another function, local to
// this unit.
void registerAdministrationModule(xp::TModuleRegistry &Registry);

namespace {

using xp::admin_probes::column;
using xp::admin_probes::visibleTitles;

using xp::testing::ModalDriver;

// The fixed "now" of the cases. The log rows below are dated around 14 March 2026, so what counts
// as today does not depend on the day of the run.
QDateTime logNow()
{
    return QDateTime(QDate(2026, 3, 14), QTime(10, 30));
}

// Sets up a fixed clock, full access and a module registry of its own, and creates forms through
// that registry by name. The helpers read list texts from the widgets and triggers from the
// PostgreSQL catalogue, so a case can compare what the form shows with what the database holds.
class ChangeLogForms : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        // The clock and the access service come before any form, since the forms take their dates
        // and rights from them when they open.
        xp::setClock(&logNow);
        SetAccessService(&m_access);
        registerAdministrationModule(m_registry);
        // Empties the table descriptions, so the lists hold just what a case describes and can be
        // compared whole.
        sql(QStringLiteral("DELETE FROM qdm_fields; DELETE FROM qdm_datasets"));
    }
    void TearDown() override
    {
        EditFormRegistry().Clear();
        SetAccessService(nullptr);
        xp::setClock(nullptr);
        // Forms and widgets waiting in deleteLater are destroyed here, before the base class tears
        // down.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ModuleTest::TearDown();
    }
    // ASSERT_TRUE returns from this helper alone: a failed statement marks the case as failed, but
    // the caller runs on unless it checks for itself.
    void sql(const QString &Text)
    {
        const QString error = db().errorOf(Text);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    // Creates the form by its registered name, shows it and then runs the Refresh of its registry
    // entry, if there is one. The result is empty when the name gives no form of type T, so
    // callers that go on to use it assert it first.
    template <class T> std::unique_ptr<T> open(const QString &Name)
    {
        xp::TFormRequest request;
        request.Name = Name;
        std::unique_ptr<T> f(qobject_cast<T *>(m_registry.CreateForm(request)));
        if (f) {
            f->show();
            if (const xp::TFormEntry *e = m_registry.FindForm(Name); e && e->Refresh)
                e->Refresh(f.get());
        }
        return f;
    }
    static QStringList texts(const QListWidget *List)
    {
        QStringList out;
        for (int i = 0; i < List->count(); ++i)
            out << List->item(i)->text();
        return out;
    }
    static QStringList checkedTexts(const QListWidget *List)
    {
        QStringList out;
        for (int i = 0; i < List->count(); ++i)
            if (List->item(i)->checkState() == Qt::Checked)
                out << List->item(i)->text();
        return out;
    }
    static QStringList texts(const QComboBox *Combo)
    {
        QStringList out;
        for (int i = 0; i < Combo->count(); ++i)
            out << Combo->itemText(i);
        return out;
    }
    // Compares the whole caption and gives nullptr when none fits, so after a relabelling the
    // search needs the new text, such as "Виды (zz_log_c)".
    static QListWidgetItem *item(QListWidget *List, const QString &Text)
    {
        for (int i = 0; i < List->count(); ++i)
            if (List->item(i)->text() == Text)
                return List->item(i);
        return nullptr;
    }
    // Enabled, non-internal triggers of the table whose names end in "_log".
    QString logTriggers(const QString &Table)
    {
        // Names come back sorted and joined by commas, so one comparison covers the whole set.
        // With no trigger string_agg gives NULL, which the cases read as an empty text.
        return scalar(QStringLiteral("SELECT string_agg(t.tgname, ',' ORDER BY t.tgname) FROM pg_trigger t JOIN pg_class c ON "
                                     "c.oid = t.tgrelid WHERE c.relname = %1 AND NOT t.tgisinternal AND t.tgenabled = 'O'")
                          .arg(SqlStringLiteral(Table)));
    }
    QString functions(const QString &Table)
    {
        // In LIKE an underscore stands for any one character, so tables used in one case should
        // differ in a letter and not just at an underscore.
        return scalar(QStringLiteral("SELECT string_agg(proname, ',' ORDER BY proname) FROM pg_proc WHERE proname LIKE %1")
                          .arg(SqlStringLiteral(QStringLiteral("trigger_LOG_") + Table + QStringLiteral("_%"))));
    }

    // Three described tables (one logged, one untranslated, one without a
    // description) and one without a key field.
    void describeTables()
    {
        // Each table stands for one case of the list: a has everything, b no translation, c no
        // description, and nokey no field marked as key by -1. xp_log is described too, to show
        // that it is left out. Among a's fields, note and photo have other types, bare has an
        // empty caption, and gone has no column in the table.
        sql(QStringLiteral(
            "CREATE TABLE zz_log_a (id serial PRIMARY KEY, name character varying(50), note text, photo bytea, seats integer, "
            "bare integer);"
            "CREATE TABLE zz_log_b (id serial PRIMARY KEY, title character varying(50));"
            "CREATE TABLE zz_log_c (id serial PRIMARY KEY, title character varying(50));"
            "CREATE TABLE zz_log_nokey (code integer, title character varying(50));"
            "INSERT INTO qdm_datasets (dataset_id, dsname, dstype, dstranslate, dsdescript) VALUES "
            "(98901, 'zz_log_a', 't', 'Аудитории', 'Учебные аудитории'), (98902, 'zz_log_b', 't', NULL, 'Без перевода'), "
            "(98903, 'zz_log_c', 't', 'Виды', NULL), (98904, 'zz_log_nokey', 't', 'Без ключа', 'Нет ключевого поля'), "
            "(98905, 'xp_log', 't', 'Журнал', 'Журнал изменений');"
            "INSERT INTO qdm_fields (dataset_id, fnum, fname, ftranslate, ftype, finprimarykey) VALUES "
            "(98901, 1, 'id', 'Код', 'integer', -1), (98901, 4, 'name', 'Название', 'character varying', 0), "
            "(98901, 3, 'seats', 'Мест', 'integer', 0), (98901, 5, 'note', 'Примечание', 'text', 0), "
            "(98901, 6, 'photo', 'Фото', 'bytea', 0), (98901, 7, 'bare', '', 'integer', 0), "
            "(98901, 8, 'gone', 'Удалённое', 'integer', 0), "
            "(98902, 1, 'id', 'Код', 'integer', -1), (98902, 2, 'title', 'Заголовок', 'character varying', 0), "
            "(98903, 1, 'id', 'Код', 'integer', -1), "
            "(98904, 1, 'title', 'Заголовок', 'character varying', 0)"));
        // The first table is logged through the form itself.
        ASSERT_TRUE(tickAndSave(QStringLiteral("Аудитории"), QStringLiteral("zz_log_a")));
    }
    // Ticks the table shown as Caption, saves, and says whether Table has
    // logging triggers then.
    bool tickAndSave(const QString &Caption, const QString &Table);

    // "Полный" applies to every right that a case does not override through Levels.
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    xp::TModuleRegistry m_registry;
};

// Saves through the form and then asks the catalogue, so the answer tells what reached the
// database, not what the list shows. False also means that no item has the caption, in which case
// nothing is saved.
bool ChangeLogForms::tickAndSave(const QString &Caption, const QString &Table)
{
    auto f = open<TxpLogSettingForm>(QStringLiteral("TxpLogSettingForm"));
    for (int i = 0; f && i < f->logTables->count(); ++i) {
        QListWidgetItem *it = f->logTables->item(i);
        if (it->text() == Caption) {
            it->setCheckState(Qt::Checked);
            f->SaveButton->click();
            return !logTriggers(Table).isEmpty();
        }
    }
    return false;
}

// Follows one list through a relabelling: the items keep their order, their check state and the
// mark of an unsaved change, which shows as a negative id.
TEST_F(ChangeLogForms, TheSettingsListTheTablesWithTheirMarksAndRelabelWithoutReloading)
{
    describeTables();
    auto f = open<TxpLogSettingForm>(QStringLiteral("TxpLogSettingForm"));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Настройка журнализации"));
    // isHidden tells that the box itself was hidden, whatever the state of its parents.
    EXPECT_TRUE(f->cbRefreshFields->isHidden());
    EXPECT_TRUE(f->cbRefreshFields->isChecked());
    EXPECT_FALSE(f->cbRefreshFields->isEnabled());
    // By translation; the untranslated one in parentheses; the log itself left out.
    EXPECT_EQ(texts(f->logTables), (QStringList{"Аудитории", "Без ключа", "Виды", "(zz_log_b)"}));
    EXPECT_EQ(checkedTexts(f->logTables), QStringList{"Аудитории"});
    // A positive id means that the item stands as loaded. Unchecking it turns 98901 into -98901,
    // which the later check expects to find after the captions have changed.
    EXPECT_EQ(TxpLogSettingForm::ItemObject(item(f->logTables, QStringLiteral("Аудитории"))), 98901);

    // Nothing is saved after this, so the database keeps logging the table while the list shows it
    // unticked.
    f->logTables->item(0)->setCheckState(Qt::Unchecked);
    f->cbTableDBnames->setChecked(true);
    EXPECT_EQ(texts(f->logTables),
              (QStringList{"Аудитории (zz_log_a)", "Без ключа (zz_log_nokey)", "Виды (zz_log_c)", "(zz_log_b)"}));
    // The check and its mark stay through the relabelling.
    EXPECT_TRUE(checkedTexts(f->logTables).isEmpty());
    EXPECT_EQ(TxpLogSettingForm::ItemObject(f->logTables->item(0)), -98901);

    // The fields of the chosen table: logged kinds only, no limit.
    f->logTables->setCurrentRow(0);
    // Of the eight described fields two remain. The key, the text and bytea fields, the one with
    // an empty caption and the one without a column are missing.
    EXPECT_EQ(texts(f->logFields), (QStringList{"Мест (seats)", "Название (name)"}));
    f->close();

    // Without the right to undescribed tables only described ones.
    m_access.Levels.insert(QStringLiteral("Описание таблиц: таблицы без описания"), QStringLiteral("Нет"));
    // A new form is opened because the right was changed after the first one had loaded. "Виды"
    // drops out for want of a description; zz_log_b has one but no translation, and drops out as
    // well.
    auto g = open<TxpLogSettingForm>(QStringLiteral("TxpLogSettingForm"));
    EXPECT_EQ(texts(g->logTables), (QStringList{"Аудитории", "Без ключа"}));
}

// Guards against a cap on the number of fields, with enough of them to pass any small fixed limit.
TEST_F(ChangeLogForms, TheFieldListShowsAllNinetyFiveLoggableFields)
{
    QString columns;
    // Builds ", f1 integer, f2 integer" and so on up to f95, to follow the key column in CREATE
    // TABLE. The descriptions use the same names through generate_series.
    for (int i = 1; i <= 95; ++i)
        columns += QStringLiteral(", f%1 integer").arg(i);
    sql(QStringLiteral("CREATE TABLE zz_log_wide (id serial PRIMARY KEY%1);"
                       "INSERT INTO qdm_datasets (dataset_id, dsname, dstype, dstranslate) VALUES (98906, 'zz_log_wide', 't', 'Широкая');"
                       "INSERT INTO qdm_fields (dataset_id, fnum, fname, ftype, finprimarykey, ftranslate) "
                       "SELECT 98906, i, 'f' || i, 'integer', 0, 'Поле ' || i FROM generate_series(1, 95) i")
            .arg(columns));
    auto f = open<TxpLogSettingForm>(QStringLiteral("TxpLogSettingForm"));
    // SetUp emptied the descriptions, so the wide table is the sole item and row 0 must be it.
    f->logTables->setCurrentRow(0);
    // The count is asserted, since the next line reads item 94, the last of 95.
    ASSERT_EQ(f->logFields->count(), 95);
    EXPECT_EQ(f->logFields->item(94)->text(), QStringLiteral("Поле 95 (f95)"));
}

// Mixes one table of each kind in a single save: switched on, switched off, ticked and unticked
// again, and ticked without a key. Afterwards the catalogue must show changes for the tables that
// really changed.
TEST_F(ChangeLogForms, SavingCreatesAndDropsTriggersOfTheChangedTablesOnly)
{
    describeTables();
    // An old-named trigger goes whenever the table's logging changes.
    sql(QStringLiteral("CREATE TRIGGER xp_zz_log_a_insert_log AFTER INSERT ON zz_log_a FOR EACH ROW EXECUTE PROCEDURE "
                       "\"trigger_LOG_zz_log_a_insert\"()"));
    // Confirms the start: three triggers made by the form and the old-named one beside them. If
    // any were missing, the later check for none would prove less.
    ASSERT_EQ(logTriggers(QStringLiteral("zz_log_a")),
              QStringLiteral("xp_zz_log_a_insert_log,zz_log_a_delete_log,zz_log_a_insert_log,zz_log_a_update_log"));
    auto f = open<TxpLogSettingForm>(QStringLiteral("TxpLogSettingForm"));
    ASSERT_TRUE(f);
    // Ticked twice: no change; the key-less table and the untranslated one ticked, the logged one unticked.
    item(f->logTables, QStringLiteral("Виды"))->setCheckState(Qt::Checked);
    item(f->logTables, QStringLiteral("Виды"))->setCheckState(Qt::Unchecked);
    // Two changes cancel out, so the id is positive again and the save has no reason to touch this
    // table.
    EXPECT_EQ(TxpLogSettingForm::ItemObject(item(f->logTables, QStringLiteral("Виды"))), 98903);
    item(f->logTables, QStringLiteral("(zz_log_b)"))->setCheckState(Qt::Checked);
    item(f->logTables, QStringLiteral("Без ключа"))->setCheckState(Qt::Checked);
    item(f->logTables, QStringLiteral("Аудитории"))->setCheckState(Qt::Unchecked);
    // Saving closes the form but does not destroy it, so its list can still be read below.
    f->SaveButton->click();
    EXPECT_FALSE(f->isVisible());
    // A negative id here would mean that a change is still waiting, though the save has dealt with
    // it.
    for (int i = 0; i < f->logTables->count(); ++i)
        EXPECT_GT(TxpLogSettingForm::ItemObject(f->logTables->item(i)), 0);

    EXPECT_EQ(logTriggers(QStringLiteral("zz_log_b")), QStringLiteral("zz_log_b_delete_log,zz_log_b_insert_log,zz_log_b_update_log"));
    EXPECT_EQ(functions(QStringLiteral("zz_log_b")),
              QStringLiteral("trigger_LOG_zz_log_b_delete,trigger_LOG_zz_log_b_insert,trigger_LOG_zz_log_b_update"));
    // Unticked: the triggers go, the functions stay.
    EXPECT_TRUE(logTriggers(QStringLiteral("zz_log_a")).isEmpty());
    EXPECT_EQ(functions(QStringLiteral("zz_log_a")),
              QStringLiteral("trigger_LOG_zz_log_a_delete,trigger_LOG_zz_log_a_insert,trigger_LOG_zz_log_a_update"));
    // The table that was ticked and unticked again gets no triggers.
    EXPECT_TRUE(logTriggers(QStringLiteral("zz_log_c")).isEmpty());
    // Ticking a table without a key has no effect in the database.
    EXPECT_TRUE(functions(QStringLiteral("zz_log_nokey")).isEmpty());

    // The new logging works; the reopened form shows what the database has.
    sql(QStringLiteral("INSERT INTO zz_log_b (title) VALUES ('Первый')"));
    // Shows that the new triggers work and do not merely exist: the insert leaves a log row with
    // its operation and the title as description.
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws('|', operation, description) FROM xp_log WHERE tablename = 'zz_log_b'")),
              QStringLiteral("insert|Первый"));
    // The marks are read anew from the database, so the key-less table is unticked again although
    // it was ticked when the first form saved.
    auto g = open<TxpLogSettingForm>(QStringLiteral("TxpLogSettingForm"));
    EXPECT_EQ(checkedTexts(g->logTables), QStringList{"(zz_log_b)"});
}

// The name would end a string literal early if it were put into SQL unquoted. The expected outcome
// is no logging at all for such a table.
TEST_F(ChangeLogForms, ATableWithAQuoteInItsNameGetsNoFunctionsAndEndsUnticked)
{
    // The quote stands alone inside the double-quoted table name and is doubled inside the string
    // literals, so both spell zz_log'q.
    sql(QStringLiteral("CREATE TABLE \"zz_log'q\" (id serial PRIMARY KEY, title character varying(50));"
                       "INSERT INTO qdm_datasets (dataset_id, dsname, dstype, dstranslate) VALUES (98907, 'zz_log''q', 't', 'Кавычка');"
                       "INSERT INTO qdm_fields (dataset_id, fnum, fname, ftranslate, ftype, finprimarykey) VALUES "
                       "(98907, 1, 'id', 'Код', 'integer', -1), (98907, 2, 'title', 'Заголовок', 'character varying', 0)"));
    auto f = open<TxpLogSettingForm>(QStringLiteral("TxpLogSettingForm"));
    // One item in the list means that the description was read with its quote, and makes item(0)
    // below valid.
    ASSERT_EQ(f->logTables->count(), 1);
    f->logTables->item(0)->setCheckState(Qt::Checked);
    f->SaveButton->click();
    EXPECT_TRUE(functions(QStringLiteral("zz_log'q")).isEmpty());
    EXPECT_TRUE(logTriggers(QStringLiteral("zz_log'q")).isEmpty());
    auto g = open<TxpLogSettingForm>(QStringLiteral("TxpLogSettingForm"));
    EXPECT_TRUE(checkedTexts(g->logTables).isEmpty());
}

// --- the log view

class ChangeLogView : public ChangeLogForms
{
protected:
    void SetUp() override
    {
        // The base goes first: it empties qdm_datasets and qdm_fields, which would otherwise wipe
        // the rows inserted next.
        ChangeLogForms::SetUp();
        // Five log rows, four on the clock's today and one, with key 8, two days earlier. Two
        // people appear by login before the "@", while "Web" belongs to nobody. The field kind
        // links to zz_kinds through linked_dataset_id, so its key 1 can be shown as "Лекционная".
        // zz_plain has an empty translation, and the delete row has no field rows.
        sql(QStringLiteral(
            "INSERT INTO people (mid, lastname, firstname, patronymic, login) VALUES "
            "(98911, 'Петров', 'Пётр', 'Петрович', 'zz_petrov'), (98912, 'Иванова', 'Анна', 'Сергеевна', 'zz_ivanova');"
            "INSERT INTO qdm_datasets (dataset_id, dsname, dstype, dstranslate, dsdescript) VALUES "
            "(98921, 'zz_rooms', 't', 'Аудитории', 'Учебные аудитории'), (98922, 'zz_kinds', 't', 'Виды аудиторий', NULL), "
            "(98923, 'zz_plain', 't', '', NULL);"
            "INSERT INTO qdm_fields (dataset_id, fnum, fname, ftranslate, ftype, finprimarykey, linked_dataset_id, findescription) VALUES "
            "(98921, 1, 'id', 'Код', 'integer', -1, NULL, false), (98921, 2, 'name', '#н Название', 'character varying', 0, NULL, true), "
            "(98921, 3, 'kind', 'Вид', 'integer', 0, 98922, false), "
            "(98922, 1, 'kid', 'Код', 'integer', -1, NULL, false), (98922, 2, 'title', 'Название', 'character varying', 0, NULL, true), "
            "(98923, 1, 'id', 'Код', 'integer', -1, NULL, false), (98923, 2, 'kind', 'Вид', 'integer', 0, 98922, false);"
            "CREATE TABLE zz_kinds (kid integer PRIMARY KEY, title character varying(50));"
            "INSERT INTO zz_kinds VALUES (1, 'Лекционная'), (2, 'Компьютерный класс');"
            "INSERT INTO xp_log (idlog, operation, tablename, tablekey, who, \"When\", description, \"MacAddress\") VALUES "
            "(98931, 'insert', 'zz_rooms', '7', 'zz_petrov @ 10.1.2.12', '2026-03-14 08:05:00', 'Ауд. 101;1', '00-1A'), "
            "(98932, 'update', 'zz_rooms', '7', 'zz_ivanova @ 10.1.2.20', '2026-03-14 09:10:00', 'Ауд. 101а;2', '00-2B'), "
            "(98933, 'delete', 'zz_rooms', '7', 'Web', '2026-03-14 09:40:00', '', NULL), "
            "(98934, 'update', 'zz_plain', '3', 'zz_petrov @ 10.1.2.12', '2026-03-14 10:00:00', '2', '00-1A'), "
            "(98935, 'insert', 'zz_rooms', '8', 'zz_petrov @ 10.1.2.12', '2026-03-12 10:00:00', 'Старая', '00-1A');"
            "INSERT INTO xp_log_fields (idlog, fname, fold, fnew) VALUES "
            "(98931, 'name', NULL, 'Ауд. 101'), (98931, 'kind', NULL, '1'), "
            "(98932, 'name', 'Ауд. 101', 'Ауд. 101а'), (98932, 'kind', '1', '2'), "
            "(98934, 'kind', '1', '2')"));
    }
    std::unique_ptr<TxpLogViewForm> openView()
    {
        auto f = open<TxpLogViewForm>(QStringLiteral("TxpLogViewForm"));
        return f;
    }
    // findText gives -1 for an unknown text, which clears the choice without an error; a case that
    // depends on the table being there should check the index.
    static void chooseTable(TxpLogViewForm *F, const QString &Text) { F->cxcbxTableList->setCurrentIndex(F->cxcbxTableList->findText(Text)); }
};

TEST_F(ChangeLogView, OpeningShowsTodayWithEveryFilterOpen)
{
    auto f = openView();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Журнал изменения данных"));
    EXPECT_EQ(f->TableName(), QStringLiteral("xp_log"));
    EXPECT_EQ(f->KeyField(), QStringLiteral("idlog"));
    // The period runs from midnight today to midnight tomorrow, so the row of 12 March stays out.
    EXPECT_EQ(f->cxDateEditFrom->Date(), xp::today());
    EXPECT_EQ(f->cxDateEditTo->Date(), xp::today().addDays(1));
    EXPECT_EQ(f->cxTimeEditFrom->time(), QTime(0, 0));
    EXPECT_EQ(f->cxTimeEditTo->time(), QTime(0, 0));
    QStringList tables = texts(f->cxcbxTableList);
    EXPECT_EQ(tables.value(0), QStringLiteral("Все таблицы"));
    // The first entry is checked by position; the others are sorted, so their order in the box is
    // left open here.
    tables.removeFirst();
    tables.sort();
    // zz_kinds is described but has no log rows and is missing; zz_plain shows its table name for
    // want of a translation.
    EXPECT_EQ(tables, (QStringList{"zz_plain", "Аудитории"}));
    EXPECT_EQ(texts(f->cxcbxFieldList), QStringList{"Все поля"});
    EXPECT_EQ(checkedTexts(f->ChckLBxOperations), (QStringList{"Удаление", "Добавление", "Изменение"}));
    // The people are those whose logins occur in the period. "Web" matches no one and adds no
    // entry.
    EXPECT_EQ(texts(f->cxcbxUserList), (QStringList{"Все", "Иванова Анна Сергеевна", "Петров Пётр Петрович"}));

    EXPECT_EQ(visibleTitles(f.get()), (QStringList{"Действие", "Таблица", "Ключ", "Кто выполнил", "MAC-адрес", "Когда",
                                                   "Атрибуты записи", "Результат", "Фамилия Имя Отчество"}));
    // The rows come in order of time, and the next columns are compared in that same order.
    EXPECT_EQ(column(f.get(), QStringLiteral("Действие")), (QStringList{"Добавление", "Изменение", "Удаление", "Изменение"}));
    EXPECT_EQ(column(f.get(), QStringLiteral("Таблица")), (QStringList{"Аудитории", "Аудитории", "Аудитории", "zz_plain"}));
    EXPECT_EQ(column(f.get(), QStringLiteral("Кто выполнил")),
              (QStringList{"zz_petrov @ 10.1.2.12", "zz_ivanova @ 10.1.2.20", "Web", "zz_petrov @ 10.1.2.12"}));
    EXPECT_EQ(column(f.get(), QStringLiteral("Фамилия Имя Отчество")),
              (QStringList{"Петров Пётр Петрович", "Иванова Анна Сергеевна", "", "Петров Пётр Петрович"}));
    // Without a chosen table the linked keys stay as they are.
    EXPECT_EQ(column(f.get(), QStringLiteral("Результат")),
              (QStringList{"Вид = [1];Название = [Ауд. 101]", "Вид = [1] -> [2];Название = [Ауд. 101] -> [Ауд. 101а]", "",
                           "Вид = [1] -> [2]"}));
    const int when = f->DataSource()->IndexOfColumn(QStringLiteral("Когда"));
    // Asserted, since -1 for a missing column would give an invalid index below.
    ASSERT_GE(when, 0);
    const QModelIndex first = f->DataGrid->model()->index(0, when);
    auto *delegate = qobject_cast<QStyledItemDelegate *>(f->DataGrid->itemDelegateForColumn(when));
    ASSERT_TRUE(delegate);
    // The text comes from the column's delegate, which leaves out the seconds; the cell itself
    // holds the full value.
    EXPECT_EQ(delegate->displayText(first.data(), QLocale()), QStringLiteral("14.03.2026 08:05"));
}

// Tries the filters one after another on the same form. Each choice takes effect with the next
// RefreshButtonClick, so a check has to follow that call.
TEST_F(ChangeLogView, FiltersNarrowTheListAndLinkedKeysShowTheirRows)
{
    auto f = openView();
    ASSERT_TRUE(f);
    chooseTable(f.get(), QStringLiteral("Аудитории"));
    // Choosing a table fills the field list at once, before any refresh, and here the "#н" mark is
    // still shown.
    EXPECT_EQ(texts(f->cxcbxFieldList), (QStringList{"Все поля", "Вид", "#н Название"}));
    f->RefreshButtonClick();
    EXPECT_EQ(column(f.get(), QStringLiteral("Ключ")), (QStringList{"7", "7", "7"}));
    // With a table chosen, the key 1 of kind shows its row from zz_kinds, as "Лекционная"; the
    // value to the right of the arrow stays 2.
    EXPECT_EQ(column(f.get(), QStringLiteral("Результат")),
              (QStringList{"Вид = [Лекционная];Название = [Ауд. 101]",
                           "Вид = [Лекционная] -> [2];Название = [Ауд. 101] -> [Ауд. 101а]", ""}));

    // A field: only the rows with a field row of it.
    f->cxcbxFieldList->setCurrentIndex(1);
    f->RefreshButtonClick();
    // The delete row drops out because it has no row in xp_log_fields.
    EXPECT_EQ(column(f.get(), QStringLiteral("Действие")), (QStringList{"Добавление", "Изменение"}));

    // Actions: some checked narrow, none checked lists all.
    chooseTable(f.get(), QStringLiteral("Все таблицы"));
    for (int i = 0; i < f->ChckLBxOperations->count(); ++i)
        f->ChckLBxOperations->item(i)->setCheckState(f->ChckLBxOperations->item(i)->text() == QStringLiteral("Изменение")
                                                         ? Qt::Checked
                                                         : Qt::Unchecked);
    f->RefreshButtonClick();
    // Two updates were logged today, one for key 7 of zz_rooms and one for key 3 of zz_plain.
    EXPECT_EQ(column(f.get(), QStringLiteral("Ключ")), (QStringList{"7", "3"}));
    for (int i = 0; i < f->ChckLBxOperations->count(); ++i)
        f->ChckLBxOperations->item(i)->setCheckState(Qt::Unchecked);
    f->RefreshButtonClick();
    EXPECT_EQ(column(f.get(), QStringLiteral("Ключ")).size(), 4);

    // A user.
    f->cxcbxUserList->setCurrentIndex(f->cxcbxUserList->findText(QStringLiteral("Петров Пётр Петрович")));
    f->RefreshButtonClick();
    // The same keys as for the updates, but other rows: this user's insert of 7 and update of 3.
    EXPECT_EQ(column(f.get(), QStringLiteral("Ключ")), (QStringList{"7", "3"}));

    // A table without translation: the linked value query finds nothing.
    f->cxcbxUserList->setCurrentIndex(0);
    chooseTable(f.get(), QStringLiteral("zz_plain"));
    f->RefreshButtonClick();
    EXPECT_EQ(column(f.get(), QStringLiteral("Результат")), QStringList{"Вид = [1] -> [2]"});
}

// Takes one form through several periods. The user list depends on the period and is rebuilt by
// DateChange, while the rows change with the refresh, so the two are checked apart.
TEST_F(ChangeLogView, ThePeriodKeepsTheUserAndRefusesMoreThanAYear)
{
    auto f = openView();
    ASSERT_TRUE(f);
    f->cxcbxUserList->setCurrentIndex(f->cxcbxUserList->findText(QStringLiteral("Петров Пётр Петрович")));
    f->cxDateEditFrom->setDate(QDate(2026, 3, 12));
    f->DateChange();
    EXPECT_EQ(f->cxcbxUserList->currentText(), QStringLiteral("Петров Пётр Петрович"));
    f->RefreshButtonClick();
    // The earlier start brings in the row of 12 March with key 8, ahead of this user's two rows of
    // today.
    EXPECT_EQ(column(f.get(), QStringLiteral("Ключ")), (QStringList{"8", "7", "3"}));
    // A period without the chosen user's rows: the first item.
    f->cxDateEditFrom->setDate(QDate(2026, 3, 14));
    f->cxTimeEditFrom->setTime(QTime(9, 0));
    f->DateChange();
    f->cxDateEditFrom->setDate(QDate(2026, 3, 14));
    f->cxDateEditTo->setDate(QDate(2026, 3, 14));
    f->cxTimeEditTo->setTime(QTime(9, 30));
    f->DateChange();
    // From 09:00 to 09:30 there is one row, the update at 09:10 by Иванова. The user chosen before
    // is no longer offered, and the choice falls back to the first item.
    EXPECT_EQ(texts(f->cxcbxUserList), (QStringList{"Все", "Иванова Анна Сергеевна"}));
    EXPECT_EQ(f->cxcbxUserList->currentIndex(), 0);

    // "по" before "С": accepted, nothing listed.
    f->cxDateEditFrom->setDate(QDate(2026, 3, 15));
    f->cxDateEditTo->setDate(QDate(2026, 3, 10));
    {
        ModalDriver driver;
        driver.passBusyWindows();
        f->RefreshButtonClick();
        // Windows with a negative icon, such as the busy window, are let through; an icon of 0 or
        // more would mean a message box, and none may appear.
        for (const auto &seen : driver.seen())
            EXPECT_LT(seen.icon, 0) << seen.text.toStdString();
    }
    EXPECT_EQ(f->DataSource()->MemTable()->recordCount(), 0);

    // More than a year: a warning and the list as it was (a refresh would
    // list the two older rows).
    f->cxDateEditFrom->setDate(QDate(2025, 3, 13));
    f->cxTimeEditFrom->setTime(QTime(0, 0));
    f->cxDateEditTo->setDate(QDate(2026, 3, 14));
    f->cxTimeEditTo->setTime(QTime(0, 0));
    // Falls inside the period that is about to be refused, so a refresh that ran in spite of the
    // warning would change the count.
    sql(QStringLiteral("INSERT INTO xp_log (operation, tablename, tablekey, who, \"When\") VALUES "
                       "('insert', 'zz_rooms', '9', 'Web', '2025-06-01 10:00')"));
    {
        ModalDriver driver;
        driver.passBusyWindows();
        driver.press(QStringLiteral("Ок"));
        f->RefreshButtonClick();
        QStringList boxes;
        for (const auto &seen : driver.seen())
            if (seen.icon >= 0)
                boxes << seen.text;
        // 13 March 2025 to 14 March 2026 is a year and one day, the shortest span by whole days
        // that must be refused.
        EXPECT_EQ(boxes, QStringList{"Разница между \"С\" и \"по\" не должна превышать год."});
    }
    EXPECT_EQ(f->DataSource()->MemTable()->recordCount(), 0);
    // Exactly a year is allowed.
    f->cxDateEditFrom->setDate(QDate(2025, 3, 14));
    f->RefreshButtonClick();
    // Now the row of June 2025 and the one of 12 March 2026 appear. Those of 14 March 2026 are
    // later than the end, which is midnight at the start of that day.
    EXPECT_EQ(column(f.get(), QStringLiteral("Ключ")), (QStringList{"9", "8"}));
}

// Puts a quote into both values that the filters send back to the database, the table name and the
// operation. Each must work as a filter and leave the query intact.
TEST_F(ChangeLogView, ATableNameWithAQuoteStaysAValue)
{
    sql(QStringLiteral("INSERT INTO xp_log (operation, tablename, tablekey, who, \"When\") VALUES "
                       "('insert', 'zz_odd''name', '1', 'Web', '2026-03-14 08:00'), ('ins''ert', 'zz_rooms', '2', 'Web', '2026-03-14 08:01')"));
    auto f = openView();
    ASSERT_TRUE(f);
    chooseTable(f.get(), QStringLiteral("zz_odd'name"));
    // Position 0 is "Все таблицы", so a greater index proves that the odd name was found and
    // chosen.
    ASSERT_GT(f->cxcbxTableList->currentIndex(), 0);
    // An operation without a translation is listed under its raw name. Here it is left out and the
    // others are checked, so the filter on the table has to find the row by itself.
    for (int i = 0; i < f->ChckLBxOperations->count(); ++i)
        f->ChckLBxOperations->item(i)->setCheckState(f->ChckLBxOperations->item(i)->text() == QLatin1String("ins'ert")
                                                         ? Qt::Unchecked
                                                         : Qt::Checked);
    f->RefreshButtonClick();
    EXPECT_EQ(column(f.get(), QStringLiteral("Таблица")), QStringList{"zz_odd'name"});
    chooseTable(f.get(), QStringLiteral("Аудитории"));
    // The reverse choice: the odd operation alone, which has one row in zz_rooms.
    for (int i = 0; i < f->ChckLBxOperations->count(); ++i)
        f->ChckLBxOperations->item(i)->setCheckState(f->ChckLBxOperations->item(i)->text() == QLatin1String("ins'ert")
                                                         ? Qt::Checked
                                                         : Qt::Unchecked);
    f->RefreshButtonClick();
    EXPECT_EQ(column(f.get(), QStringLiteral("Действие")), QStringList{"ins'ert"});
}

// Exports to a temporary folder with the file dialog replaced, then looks at the start of the file
// and not at its cells.
TEST_F(ChangeLogView, ExportWritesTheShownRowsToASpreadsheet)
{
    auto f = openView();
    ASSERT_TRUE(f);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("журнал.xlsx"));
    // The runner refers to the local path, so it must not outlive this case; the guard below
    // resets it even when an ASSERT leaves early.
    xp::setFileDialogRunner([&](QFileDialog &) { return file; });
    const auto restore = qScopeGuard([] { xp::setFileDialogRunner(nullptr); });
    EXPECT_EQ(f->AdvGlowButton1->text(), QStringLiteral("Экспорт"));
    f->AdvGlowButton1->click();
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    // An xlsx file is a ZIP archive, and these four bytes open its first entry. They tell a real
    // workbook from an empty file or from plain text under that name.
    EXPECT_EQ(out.read(4), QByteArray("PK\x03\x04", 4));
}

} // namespace

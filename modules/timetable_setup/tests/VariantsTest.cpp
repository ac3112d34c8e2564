// Timetable variants: the list of a school year, the record form of both
// kinds, the year guard of the save and the check button.

#include "ModuleTest.h"
#include "ModalDriver.h"
#include "FakeAccess.h"
#include "QStringPrintTo.h"

#include "AdvGlowButton.h"
#include "Field.h"
#include "ModuleContract.h"
#include "TableEventsCatalogue.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpScheduleVarLookFormUnit.h"
#include "xpScheduleVariantsEditFormUnit.h"
#include "xpqdmSchedulingErrorsFormUnit.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

#include <functional>

// Exercises the list of timetable variants and its record form against a database seeded with
// variants of both kinds. The tests drive the real forms, answer the modal windows these open, and
// then read the outcome back with SQL, so a passing test speaks for the stored rows as well as for
// the widgets. The forms come from two places: the list from the module registry, the record form
// from the edit form registry or, in one test, straight from its constructor. Registration
// therefore has to come before any form is opened, and a form's kind has to be settled before it
// is shown, because showing loads the record.
void registerTimetableSetupModule(xp::TModuleRegistry &Registry);

namespace {

// Variant 9501 is bound to week 9601 of term 9201 of its own year 9101;
// 9503 is bound to nothing; 9504 has no year but a week; DO variant 9511 is
// bound through do_sh_var_id. 9501 has a teacher clash, 9503 none.
const char *const VariantsFixture = R"SQL(
INSERT INTO school_year (xp_key, name, begdate) VALUES (9101, '2030-2031', '2030-09-01'), (9102, '2031-2032', '2031-09-01');
INSERT INTO terms (trmid, title, year) VALUES (9201, 'Осенний семестр 2030', 9101);
INSERT INTO qdm_schedule_variants_master (f_qdm_schedule_variants_master, f_terms, gen_timestamp)
  VALUES (9401, 9201, '2030-08-20 14:05:09');
INSERT INTO qdm_schedule_variants (sh_var_id, sh_var_name, s_year_id, sh_var_comments, f_qdm_schedule_variants_master) VALUES
  (9501, 'Основной', 9101, 'Осень', NULL), (9502, 'Планировщик', 9101, NULL, 9401),
  (9503, 'Запасной', 9101, NULL, NULL), (9504, 'Без года', NULL, NULL, NULL), (9505, 'Следующий', 9102, NULL, NULL);
INSERT INTO qdm_do_schedule_variants (sh_var_id, sh_var_name, s_year_id) VALUES (9511, 'Кружки', 9101), (9512, 'Секции', 9101);
INSERT INTO qdm_weeks (week_id, week_name, wstart_date, wend_date, sh_var_id, do_sh_var_id) VALUES
  (9601, '1 неделя', '2030-09-02', '2030-09-08', 9501, 9511), (9602, '2 неделя', '2030-09-09', '2030-09-15', 9504, NULL);
INSERT INTO term_weeks (week_id, trmid, sh_var_id) VALUES (9601, 9201, 9501), (9602, 9201, 9504);
INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period, gid, cid, teacher_mid) VALUES
  (9701, 9501, 1, 1, 1, 1, '{9301}'), (9702, 9501, 1, 1, 2, 2, '{9301}');
)SQL";

// Googletest builds a new object of this class for each test, so the members below start fresh.
// The edit form registry and the access service are reached through free functions and outlive the
// object, which is why both are reset by hand at either end.
class Variants : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        // The base comes first because the seeding below already needs its database.
        ModuleTest::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(VariantsFixture));
        // A fatal failure here makes googletest skip the test body, while TearDown still runs. A
        // broken fixture is then reported once, with the database's own message, and not as a row
        // of odd mismatches.
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        // Cleared before the registration so that entries from an earlier test cannot stand beside
        // the ones added next.
        EditFormRegistry().Clear();
        registerTimetableSetupModule(m_registry);
        // The service keeps the address of a member of this object, so TearDown has to withdraw it
        // before the object dies.
        SetAccessService(&m_access);
    }
    void TearDown() override
    {
        // The list goes first, while the registry, the access service and the base's database are
        // still in place. The base is torn down last, in the reverse order of SetUp.
        m_list.reset();
        EditFormRegistry().Clear();
        SetAccessService(nullptr);
        ModuleTest::TearDown();
    }
    // The list as the main window's command opens it.
    TxpScheduleVarLookFormUnit *openList(int Year)
    {
        // The request carries what the form needs to know about its table: the table and key
        // names, and the group and section for its access rights.
        xp::TFormRequest r;
        r.Name = QStringLiteral("TxpScheduleVarLookFormUnit");
        r.TableName = QStringLiteral("qdm_schedule_variants");
        r.KeyField = QStringLiteral("sh_var_id");
        r.AccessGroup = QStringLiteral("Справочники");
        r.AccessSection = QStringLiteral("Варианты расписания");
        r.AutoRefresh = true;
        // m_list owns the form. A second openList in the same test creates the new form first and
        // then deletes the former one, so a pointer from the earlier call must not be used after
        // that.
        m_list.reset(qobject_cast<TxpScheduleVarLookFormUnit *>(m_registry.CreateForm(r)));
        EXPECT_TRUE(m_list);
        m_list->show();
        // Lets the events queued by showing the form run before the year combo is touched.
        QApplication::processEvents();
        // Year 0 stands for no choice at all: index -1 leaves the combo without a selected item.
        // Any other value is looked up as a key, so 9101 selects 2030-2031.
        if (Year)
            SelectComboByKey(m_list->cbYear, Year);
        else
            m_list->cbYear->setCurrentIndex(-1);
        // Refreshes through the registry entry and after the year is set, so that the rows read
        // next belong to that year and not to whatever the combo held when the form was shown.
        m_registry.FindForm(r.Name)->Refresh(m_list.get());
        return m_list.get();
    }
    // Reads the rows in the order the table holds them, which lets a test check the sorting too.
    // Empty fields keep their separators: variant 9503, with neither comment nor generation time,
    // gives "9503|2030-2031|Запасной||".
    QStringList listRows()
    {
        QStringList out;
        const xp::MemTable *t = m_list->DataSource()->MemTable();
        for (int r = 0; r < t->recordCount(); ++r) {
            QStringList row;
            for (int c = 0; c < t->fieldCount(); ++c)
                row << t->text(r, c);
            out << row.join(u'|');
        }
        return out;
    }
    // Captions come in the same column order as the fields of listRows, so the first one belongs
    // to the key.
    QStringList listCaptions()
    {
        QStringList out;
        const xp::MemTable *t = m_list->DataSource()->MemTable();
        for (int c = 0; c < t->fieldCount(); ++c)
            out << t->column(c).DisplayLabel;
        return out;
    }
    // A stored variant opened as the timetable editor's picker opens it.
    TxpScheduleVariantsEditForm *openRecord(const QString &Table, qint32 Id, bool DoMode)
    {
        // The reference is kept in a member so that the form remains held after this function
        // returns. The raw pointer handed back should not be used once m_ref is reset or assigned
        // again.
        m_ref = CreateEditForm(Table, QStringLiteral("sh_var_id"), nullptr, QString(), Id);
        auto *f = qobject_cast<TxpScheduleVariantsEditForm *>(m_ref.get());
        EXPECT_TRUE(f);
        // The mismatch is already recorded by the check above. Returning null spares the calls
        // below, and callers stop on it with ASSERT_TRUE.
        if (!f)
            return nullptr;
        // The kind is set before the form is shown because it decides which table the record is
        // loaded from.
        f->SetDoMode(DoMode);
        EXPECT_TRUE(f->ShowIfUnlocked());
        QApplication::processEvents();
        return f;
    }
    // Runs Act with its boxes answered in order ("" closes the box); "title: text" of each.
    static QStringList answer(const std::function<void()> &Act, const QStringList &Presses)
    {
        QStringList seen;
        {
            // The queued handlers hold a reference to seen, so the driver lives in this inner
            // block and is gone before seen is returned.
            xp::testing::ModalDriver d;
            for (const QString &p : Presses)
                d.then([&seen, p](QWidget *w) {
                    // The title and text are taken before the box is closed or its button pressed,
                    // while the window still has them.
                    const xp::testing::ModalSeen s = xp::testing::ModalDriver::describe(w);
                    seen << s.title + QStringLiteral(": ") + s.text;
                    if (p.isEmpty())
                        w->close();
                    else
                        xp::testing::clickButton(w, p);
                });
            Act();
        }
        return seen;
    }

    // Members are destroyed in reverse order, so the access service, declared first, outlasts the
    // registry, the list and the record form.
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    xp::TModuleRegistry m_registry;
    std::unique_ptr<TxpScheduleVarLookFormUnit> m_list;
    TxpEditFormRef m_ref;
};

// Year 9101 owns 9501, 9502 and 9503. Variant 9505 belongs to the next year and 9504 to none, so
// three rows remain, ordered by name (Запасной, Основной, Планировщик) and not by id.
TEST_F(Variants, TheListShowsTheChosenYearsVariants)
{
    openList(9101);
    // mid(1) drops the caption of the key column, which is not checked.
    EXPECT_EQ(listCaptions().mid(1), (QStringList{QStringLiteral("Уч.год"), QStringLiteral("Вариант"), QStringLiteral("Комментарии"),
                                                  QStringLiteral("Момент автоматической генерации")}));
    const QStringList rows = listRows();
    ASSERT_EQ(rows.size(), 3) << rows.join(u'\n').toStdString();
    EXPECT_EQ(rows[0], QStringLiteral("9503|2030-2031|Запасной||"));
    EXPECT_EQ(rows[1], QStringLiteral("9501|2030-2031|Основной|Осень|"));
    // The stored time is 14:05:09. Comparing the beginning checks the date and the minutes and
    // leaves open whether seconds follow.
    EXPECT_TRUE(rows[2].startsWith(QStringLiteral("9502|2030-2031|Планировщик||20.08.2030 14:05"))) << rows[2].toStdString();
    openList(0);
    EXPECT_TRUE(listRows().isEmpty()) << "no year, no rows";
}

// The list stands on year 9101 while the variant is added, yet the new record must not take that
// year over: it is saved with a name alone.
TEST_F(Variants, ANewVariantAddedFromTheListIsOfTheMainKindAndMayHaveNoYear)
{
    openList(9101);
    m_list->DataSource()->ShowIndicator = false;
    QObject *owner = nullptr;
    // Both flags start with the value the test does not expect, and owner starts as null. If the
    // handler never reaches the form, the checks below fail instead of passing by default.
    bool doMode = true, buttonVisible = true;
    QString table;
    {
        // The handler has to be queued before the click, because it acts on the record form while
        // that form is open.
        xp::testing::ModalDriver driver;
        // A std::function and not a plain lambda, so that the handler can name itself and go back
        // into the queue when it meets another window.
        std::function<void(QWidget *)> act = [&](QWidget *w) {
            auto *f = qobject_cast<TxpScheduleVariantsEditForm *>(w);
            if (!f) {
                // The busy window of the list goes by itself.
                driver.then(act);
                return;
            }
            // The form's state is copied out here and compared after the click, when the form may
            // no longer exist.
            owner = f->Owner();
            doMode = f->DoMode();
            table = f->Table->TableName();
            buttonVisible = f->CheckErr_AdvGlowButton->isVisible();
            f->Table->FieldByName(u"sh_var_name")->SetAsString(QStringLiteral("Летний"));
            f->SaveButton->click();
        };
        driver.then(act);
        m_list->AddButton->click();
    }
    EXPECT_EQ(owner, m_list.get());
    EXPECT_FALSE(doMode);
    EXPECT_EQ(table, QStringLiteral("qdm_schedule_variants"));
    EXPECT_FALSE(buttonVisible) << "a new record cannot be checked";
    // coalesce turns a NULL year into the text 'null', so the missing year can be compared as an
    // ordinary string.
    EXPECT_EQ(scalar(QStringLiteral("SELECT coalesce(s_year_id::text, 'null') FROM qdm_schedule_variants WHERE sh_var_name = 'Летний'")),
              QStringLiteral("null"));
}

TEST_F(Variants, AnEmptyNameIsRefused)
{
    TxpScheduleVariantsEditForm *f = openRecord(QStringLiteral("qdm_schedule_variants"), 9503, false);
    ASSERT_TRUE(f);
    f->Table->FieldByName(u"sh_var_name")->SetAsString(QString());
    // The single empty entry closes the warning. The form must then still be open and the stored
    // name unchanged, which shows that the refusal came before the write.
    EXPECT_EQ(answer([f] { f->SaveButtonClick(); }, {QString()}),
              QStringList{QStringLiteral("Внимание: Укажите название варианта расписания.")});
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(scalar(QStringLiteral("SELECT sh_var_name FROM qdm_schedule_variants WHERE sh_var_id = 9503")), QStringLiteral("Запасной"));
}

// The guard refuses a save when the variant has weeks, had a year, and that year is changed or
// cleared. Variant 9504 marks the limit: it has week 9602 but no stored year, so giving it 9101 is
// accepted. The additional kind follows the same rule through its own week column.
TEST_F(Variants, TheYearGuardOfAStoredVariant)
{
    const QString refused = QStringLiteral("Вариант расписания имеет привязку к неделям. Желаемое изменение года невозможно.");
    struct Case
    {
        const char *Name;
        const char *Table;
        bool Do;
        qint32 Id;
        const char *Title; // nullptr: unchanged
        int Year;          // 0: unchanged, -1: "not set"
        bool Saved;
    };
    // Variant 9501 is used three times in a row. The first case really renames it, so the later
    // ones start from the new name, which is why the old state is read anew in each round.
    const Case cases[] = {
        {"bound, name changed", "qdm_schedule_variants", false, 9501, "Основной 2", 0, true},
        {"bound, year changed", "qdm_schedule_variants", false, 9501, nullptr, 9102, false},
        {"bound, year not set", "qdm_schedule_variants", false, 9501, nullptr, -1, false},
        {"unbound, year changed", "qdm_schedule_variants", false, 9503, nullptr, 9102, true},
        {"no stored year, year set", "qdm_schedule_variants", false, 9504, nullptr, 9101, true},
        {"DO bound, year changed", "qdm_do_schedule_variants", true, 9511, nullptr, 9102, false},
        {"DO unbound, year changed", "qdm_do_schedule_variants", true, 9512, nullptr, 9102, true},
    };
    for (const Case &c : cases) {
        const QString table = QString::fromLatin1(c.Table);
        // Name and year are folded into one string, such as "Основной/9101" or "Без года/null", so
        // one comparison covers both editable values.
        const QString before = scalar(QStringLiteral("SELECT sh_var_name || '/' || coalesce(s_year_id::text, 'null') FROM %1 WHERE sh_var_id = %2")
                                          .arg(table)
                                          .arg(c.Id));
        TxpScheduleVariantsEditForm *f = openRecord(table, c.Id, c.Do);
        ASSERT_TRUE(f) << c.Name;
        EXPECT_EQ(f->Table->TableName(), table) << c.Name;
        if (c.Title)
            f->Table->FieldByName(u"sh_var_name")->SetAsString(QString::fromUtf8(c.Title));
        // Clearing the field differs from leaving it alone: it writes "no year" into the record,
        // which for a bound variant counts as a change of year.
        if (c.Year > 0)
            f->Table->FieldByName(u"s_year_id")->SetAsInteger(c.Year);
        else if (c.Year < 0)
            f->Table->FieldByName(u"s_year_id")->Clear();
        // A case that should save queues no handler, and one that should be refused queues exactly
        // one, which closes the warning.
        const QStringList shown = answer([f] { f->SaveButtonClick(); }, c.Saved ? QStringList{} : QStringList{QString()});
        const QString after = scalar(QStringLiteral("SELECT sh_var_name || '/' || coalesce(s_year_id::text, 'null') FROM %1 WHERE sh_var_id = %2")
                                         .arg(table)
                                         .arg(c.Id));
        if (c.Saved) {
            // Every saving case alters the name or the year, so an unchanged string would mean
            // that the save wrote nothing.
            EXPECT_NE(after, before) << c.Name;
            EXPECT_TRUE(shown.isEmpty()) << c.Name << shown.join(u';').toStdString();
        } else {
            EXPECT_EQ(after, before) << c.Name;
            EXPECT_EQ(shown, QStringList{QStringLiteral("Внимание: ") + refused}) << c.Name;
            EXPECT_TRUE(f->isVisible()) << c.Name;
        }
        // After a refusal the form still holds the unsaved change. The flag lets it close without
        // asking about that, as no handler is waiting for a question.
        f->CloseWithoutQuestion = true;
        f->close();
        // Lets go of the form before the next round asks for one, perhaps for the other table.
        m_ref.reset();
    }
}

// Asks for the main table with id 9511, which exists in the additional table alone. The record can
// be found only if SetDoMode has switched the table before loading, and the name Кружки proves
// that it has.
TEST_F(Variants, TheDoKindBySetDoModeHidesTheCheck)
{
    TxpScheduleVariantsEditForm *f = openRecord(QStringLiteral("qdm_schedule_variants"), 9511, true);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Table->TableName(), QStringLiteral("qdm_do_schedule_variants"));
    EXPECT_EQ(f->WeekColumnName(), QStringLiteral("do_sh_var_id"));
    EXPECT_EQ(f->Table->FieldByName(u"sh_var_name")->AsString(), QStringLiteral("Кружки"));
    EXPECT_FALSE(f->CheckErr_AdvGlowButton->isVisible());
    f->Table->FieldByName(u"sh_var_comments")->SetAsString(QStringLiteral("Кружки по интересам"));
    // The save has to go to the switched table as well, so the comment is read back from there.
    f->SaveButtonClick();
    EXPECT_EQ(scalar(QStringLiteral("SELECT sh_var_comments FROM qdm_do_schedule_variants WHERE sh_var_id = 9511")),
              QStringLiteral("Кружки по интересам"));
}

// Lessons 9701 and 9702 of variant 9501 share day 1, period 1 and teacher 9301, so a check of its
// week finds a clash and opens the errors form. Variant 9503 has no lessons, so the check of the
// term ends in the "Ошибок нет." box.
TEST_F(Variants, TheCheckButtonAsksWeekOrTermAndFreesTheChecks)
{
    openList(9101);
    struct Case
    {
        qint32 Id;
        bool Week;
        bool Modal;
    };
    for (const Case &c : {Case{9501, true, true}, Case{9503, false, false}}) {
        // The record form of a stored variant opened from the list.
        auto f = std::make_unique<TxpScheduleVariantsEditForm>(m_list.get());
        // The id is set before the form is shown, so a stored record is loaded. The check button
        // is expected only then: a new record hides it.
        f->ID = c.Id;
        ASSERT_TRUE(f->ShowIfUnlocked());
        QApplication::processEvents();
        EXPECT_TRUE(f->CheckErr_AdvGlowButton->isVisible());
        EXPECT_TRUE(f->CheckErr_AdvGlowButton->isEnabled());
        // The question, the checks form and the information box, by title;
        // the busy window goes by itself.
        QStringList seen;
        // QPointer turns null when its widget is destroyed. A later window that happens to get the
        // same address is therefore not taken for one already handled.
        QList<QPointer<QWidget>> handled;
        // A modal window runs its own event loop, which keeps this timer ticking while the click
        // below is still in progress. Windows are recognised by title and others are passed over,
        // so the order and number of busy windows do not matter.
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget *w = QApplication::activeModalWidget();
            if (!w || !w->isVisible() || handled.contains(QPointer<QWidget>(w)))
                return;
            const xp::testing::ModalSeen d = xp::testing::ModalDriver::describe(w);
            if (d.title == QStringLiteral("Подтверждение")) {
                // Marked before the press, so that a tick arriving while the box is still up does
                // not answer it twice.
                handled << w;
                seen << d.text;
                xp::testing::clickButton(w, c.Week ? QStringLiteral("Да") : QStringLiteral("Нет"));
            } else if (d.title == QStringLiteral("Ошибки расписания")) {
                handled << w;
                seen << d.title;
                xp::testing::clickButton(w, QStringLiteral("Закрыть"));
            } else if (d.title == QStringLiteral("Информация")) {
                handled << w;
                seen << d.text;
                w->close();
            }
        });
        poll.start();
        // The whole chain of windows has to run inside this click, because polling stops right
        // after it and seen is compared at once.
        f->CheckErr_AdvGlowButton->click();
        poll.stop();
        // The errors form is made as a child of the record form. It has to be gone after both
        // outcomes, or one would pile up with each press of the button.
        EXPECT_TRUE(f->findChildren<TxpqdmSchedulingErrorsForm *>().isEmpty()) << c.Id;
        const QString question = QStringLiteral("Анализ данных одной недели (ДА), всего семестра (НЕТ).");
        EXPECT_EQ(seen, (QStringList{question, c.Modal ? QStringLiteral("Ошибки расписания") : QStringLiteral("Ошибок нет.")}))
            << c.Id;
        f->CloseWithoutQuestion = true;
        f->close();
    }
}

TEST_F(Variants, DeleteGoesThroughTheTableRules)
{
    // The deletion rules are not part of SetUp. Without this call neither the refusal nor the
    // removal of the lessons could be expected.
    RegisterCatalogueTableEvents();
    // The free variant has lessons of its own: they go with it.
    ASSERT_TRUE(db().errorOf(QStringLiteral("INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period, gid, cid) VALUES "
                                            "(9703, 9503, 2, 1, 1, 1), (9704, 9503, 3, 1, 2, 2)"))
                    .isEmpty());
    openList(9101);
    m_list->DataSource()->ShowIndicator = false;
    QStringList seen;
    // The bound variant needs two answers, "Да" to the confirmation and then closing the refusal.
    // The free one needs the confirmation alone.
    for (qint32 id : {9501, 9503}) {
        m_list->DataSource()->LocateID(id);
        // Stops the test if the cursor is elsewhere, since the click deletes whatever row is
        // current.
        ASSERT_EQ(m_list->DataSource()->CurrentID(), id);
        seen << answer([this] { m_list->DeleteButton->click(); },
                       id == 9501 ? QStringList{QStringLiteral("Да"), QString()} : QStringList{QStringLiteral("Да")});
    }
    EXPECT_TRUE(seen.join(u'\n').contains(
        QStringLiteral("Нельзя удалить вариант расписания Основной, поскольку существует привязка к неделям.")))
        << seen.join(u';').toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(sh_var_id::text, ',' ORDER BY sh_var_id) FROM qdm_schedule_variants "
                                    "WHERE sh_var_id IN (9501, 9503)")),
              QStringLiteral("9501"))
        << "the bound variant stays";
    // The refused deletion must leave lessons 9701 and 9702 in place too, not just the variant's
    // own row.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM qdm_schedule WHERE sh_var_id = 9501")), QStringLiteral("2"));
    // Counting by lesson id as well as by variant catches lessons that were merely detached from
    // the variant and not deleted.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM qdm_schedule WHERE sh_var_id = 9503 OR sheid IN (9703, 9704)")),
              QStringLiteral("0"))
        << "the deleted variant's lessons are gone";
}

} // namespace

namespace {

// The first form, of the main kind, is closed but still held by m_ref when a record of the other
// table is requested. Whatever form comes back must not carry the earlier kind over.
TEST_F(Variants, AReusedFormTakesTheKindOfTheTableAskedFor)
{
    TxpScheduleVariantsEditForm *main = openRecord(QStringLiteral("qdm_schedule_variants"), 9501, false);
    ASSERT_TRUE(main);
    main->CloseWithoutQuestion = true;
    main->close();
    QApplication::processEvents();
    TxpEditFormRef again = CreateEditForm(QStringLiteral("qdm_do_schedule_variants"), QStringLiteral("sh_var_id"), nullptr,
                                          QString(), 9511);
    auto *f = qobject_cast<TxpScheduleVariantsEditForm *>(again.get());
    ASSERT_TRUE(f);
    // SetDoMode is deliberately absent here: the kind has to follow from the table name given to
    // CreateEditForm.
    ASSERT_TRUE(f->ShowIfUnlocked());
    QApplication::processEvents();
    EXPECT_TRUE(f->DoMode());
    EXPECT_EQ(f->WeekColumnName(), QStringLiteral("do_sh_var_id"));
    EXPECT_EQ(f->Table->FieldByName(u"sh_var_name")->AsString(), QStringLiteral("Кружки"));
    EXPECT_FALSE(f->CheckErr_AdvGlowButton->isVisible());
    f->CloseWithoutQuestion = true;
    f->close();
}

// The main window asks for its lists by class name, so each name must yield a look form that
// reports that same name. The record form must be found for both variant tables.
TEST_F(Variants, TheMainWindowsTwoListsAreRegistered)
{
    for (const char *name : {"TxpScheduleVarLookFormUnit", "TxpAbsentTypeLookForm"}) {
        xp::TFormRequest r;
        r.Name = QString::fromLatin1(name);
        // The created form belongs to the caller, and the pointer deletes it at the end of each
        // round.
        std::unique_ptr<QWidget> w(m_registry.CreateForm(r));
        ASSERT_TRUE(w) << name;
        EXPECT_EQ(xp::moduleClassName(w.get()), QString::fromLatin1(name));
        EXPECT_TRUE(qobject_cast<TxpLookForm *>(w.get())) << name;
    }
    EXPECT_TRUE(EditFormRegistry().FindForCreate(QStringLiteral("qdm_schedule_variants"), QString()));
    EXPECT_TRUE(EditFormRegistry().FindForCreate(QStringLiteral("qdm_do_schedule_variants"), QString()));
}

} // namespace

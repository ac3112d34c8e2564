// The variant picker against the real data service: the list of the year,
// the choice with its copy options, the year that is not in the combo, the
// refresh with "Все", and the record form in both modes.

#include "ModuleTest.h"

#include "AdvGlowButton.h"
#include "DBGridEh.h"
#include "FakeAccess.h"
#include "MemTable.h"
#include "ModalDriver.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "xpEditFormUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpqdmLookupScheduleVarIDFormUnit.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QTimer>

#include <functional>

// A record form of the variants that records how it was opened and saves
// when told to.
class TTestVariantForm : public TxpEditForm
{
    Q_OBJECT
    Q_PROPERTY(bool DoMode READ DoMode WRITE SetDoMode)
public:
    explicit TTestVariantForm(QObject *Owner = nullptr) : TxpEditForm(Owner) {}
    bool DoMode() const { return m_doMode; }
    // Nothing in the tests calls this; the value arrives with the opening of the form and is read
    // back through DoMode().
    void SetDoMode(bool Value) { m_doMode = Value; }

private:
    bool m_doMode = false;
};

namespace {

using xp::testing::ModalDriver;

// Main years 9001, 9002 and the sub-year 9003 of 9001 (not in the combo).
const char *const PickerFixture =
    "INSERT INTO school_year (xp_key, name, main, begdate, enddate) VALUES"
    " (9001, '2025-2026', NULL, '2025-09-01', '2026-07-31'), (9002, '2026-2027', NULL, '2026-09-01', '2027-07-31'),"
    " (9003, '2025-2026 выпуск', 9001, '2025-09-01', '2025-12-27');"
    "INSERT INTO qdm_schedule_variants (sh_var_id, sh_var_name, s_year_id, sh_var_comments) VALUES"
    " (9061, 'Основное', 9001, 'Осень'), (9062, 'Запасной', 9001, NULL), (9063, 'Летний', 9002, 'Лето'),"
    " (9064, 'Выпускной', 9003, NULL);"
    "INSERT INTO qdm_do_schedule_variants (sh_var_id, sh_var_name, s_year_id, sh_var_comments) VALUES"
    " (9071, 'Кружки', 9001, 'ДО'), (9072, 'Секции', 9002, NULL);";

// A copy of what the picker showed at one moment, taken while it is open, so that the checks can
// run after the modal call has returned.
struct PickerState
{
    QStringList titles;
    QStringList names;
    QString sql;
    QString comboText;
    bool add = false, edit = false, del = false;
};

// A test passes run() an action that plays the user inside the modal picker; state() takes
// snapshots there, and the result of the call is checked afterwards. Further windows, including
// the picker met again after a refresh, are queued on the same ModalDriver in the order they will
// appear.
class VariantPicker : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(PickerFixture));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        SetAccessService(&m_access);
        TxpFindIndicatorForm::SetTimerIntervals(1, 1);
    }
    void TearDown() override
    {
        // Record forms registered by a test would otherwise stay in the registry for the tests
        // that follow.
        EditFormRegistry().Clear();
        SetAccessService(nullptr);
        ModuleTest::TearDown();
    }

    // Returns null, with a failure that names the real class, when another window turns up in
    // place of the picker.
    static TxpqdmLookupScheduleVarIDForm *picker(QWidget *w)
    {
        auto *f = qobject_cast<TxpqdmLookupScheduleVarIDForm *>(w);
        EXPECT_TRUE(f) << ModalDriver::describe(w).className.toStdString();
        return f;
    }
    static PickerState state(TxpqdmLookupScheduleVarIDForm *f)
    {
        PickerState s;
        // Includes the first column, which the tests cut off with mid(1) before they compare
        // titles.
        for (TColumnEh *c : f->DataGrid->Columns())
            s.titles << c->Title();
        xp::MemTable *t = f->DataSource()->MemTable();
        // The columns as the query gives them: key, name, comment.
        for (int r = 0; t->fieldCount() > 1 && r < t->recordCount(); ++r)
            s.names << t->text(r, 1);
        s.sql = f->SQL();
        s.comboText = f->cxcbxSchoolYears->currentText();
        s.add = f->AddButton->isEnabled();
        s.edit = f->EditButton->isEnabled();
        s.del = f->DeleteButton->isEnabled();
        return s;
    }
    // Runs the picker; Act gets the picker window after its list loaded.
    SaveTarget run(qint32 Year, const QString &Mode, const std::function<void(TxpqdmLookupScheduleVarIDForm *)> &Act,
                   ModalDriver &Boxes)
    {
        Boxes.passBusyWindows(); // the busy window of the list goes by
        // The handler has to be queued before the picker is shown, because
        // ShowScheduleVariantPicker() blocks until the window closes and the handler runs inside
        // that call.
        Boxes.then([Act](QWidget *w) {
            // An exception must not travel through the Qt event loop. It is turned into a test
            // failure, and the window is closed so that the modal call can return instead of
            // waiting forever.
            try {
                if (auto *f = picker(w))
                    Act(f);
            } catch (const std::exception &e) {
                ADD_FAILURE() << e.what();
                w->close();
            }
        });
        const SaveTarget target = ShowScheduleVariantPicker(Year, Mode);
        settle(Boxes);
        return target;
    }
    // The picker is modal: met and answered inside the call.
    static void settle(const ModalDriver &Boxes)
    {
        // A handler still pending means that an expected window never appeared, so its checks did
        // not run either.
        EXPECT_EQ(Boxes.pending(), 0);
    }

    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
};

TEST_F(VariantPicker, ListsTheVariantsOfTheYearByNameAndReturnsTheChoiceWithItsOptions)
{
    struct Case
    {
        bool replacements, cancellations;
    };
    // All four combinations, so that swapped or linked options are noticed.
    for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
        ModalDriver boxes;
        PickerState seen;
        const SaveTarget t = run(9001, QStringLiteral("Main"), [&](TxpqdmLookupScheduleVarIDForm *f) {
            seen = state(f);
            f->cxReplacement->setChecked(c.replacements);
            f->cxCancellation->setChecked(c.cancellations);
            // 9061 is the second row of the list, so a picker that returned the first row
            // regardless of the choice would fail.
            f->DataSource()->LocateID(9061);
            xp::testing::clickButton(f, QStringLiteral("Выбрать"));
        }, boxes);
        // The picker is the second window met, after the busy window of the list.
        EXPECT_EQ(boxes.seen().value(1).title, QStringLiteral("Варианты расписаний"));
        EXPECT_EQ(seen.titles.mid(1), (QStringList{QStringLiteral("Расписание"), QStringLiteral("Комментарий")}));
        // Sorted by name and not by key: Запасной (9062) comes before Основное (9061).
        EXPECT_EQ(seen.names, (QStringList{QStringLiteral("Запасной"), QStringLiteral("Основное")}));
        EXPECT_EQ(seen.sql, QStringLiteral("select sh_var_id, sh_var_name \"Расписание\", sh_var_comments \"Комментарий\"\r\n"
                                           "from qdm_schedule_variants where s_year_id = 9001\r\norder by 2"));
        EXPECT_EQ(seen.comboText, QStringLiteral("2025-2026"));
        EXPECT_TRUE(seen.add && seen.edit && seen.del);
        EXPECT_EQ(t.Variant, 9061);
        EXPECT_EQ(t.CopyReplacements, c.replacements);
        EXPECT_EQ(t.CopyCancellations, c.cancellations);
    }
}

// Year 9099 does not exist in the fixture at all, so the picker must also open and close with an
// empty list.
TEST_F(VariantPicker, ClosingReturnsNothingAlsoForAYearWithoutVariants)
{
    for (const qint32 year : {9001, 9002, 9099}) {
        ModalDriver boxes;
        PickerState seen;
        const SaveTarget t = run(year, QStringLiteral("Main"), [&](TxpqdmLookupScheduleVarIDForm *f) {
            seen = state(f);
            // Both options are ticked before closing, so the false values expected below show that
            // they are discarded together with the choice.
            f->cxReplacement->setChecked(true);
            f->cxCancellation->setChecked(true);
            f->close();
        }, boxes);
        EXPECT_EQ(t.Variant, 0) << year;
        EXPECT_FALSE(t.CopyReplacements);
        EXPECT_FALSE(t.CopyCancellations);
        // 9001 has two variants, 9002 one, 9099 none.
        EXPECT_EQ(seen.names.size(), year == 9001 ? 2 : year == 9002 ? 1 : 0);
    }
}

// The picker opens for sub-year 9003 and lists its variant, while the combo, which lacks that
// year, shows 2026-2027. The first refresh therefore switches to the variants of 9002, and the
// second, with "Все", drops the year filter.
TEST_F(VariantPicker, AYearNotInTheComboKeepsTheLastItemAndItsOwnVariantsUntilRefresh)
{
    ModalDriver boxes;
    boxes.passBusyWindows();
    PickerState before, after, all;
    run(9003, QStringLiteral("Main"), [&](TxpqdmLookupScheduleVarIDForm *f) {
        before = state(f);
        // The refresh builds the filter from the combo: the last year.
        boxes.then([&](QWidget *w) {
            auto *p = picker(w);
            after = state(p);
            // "Все" shows every variant.
            p->cxcbxSchoolYears->setCurrentIndex(0);
            boxes.then([&](QWidget *w2) {
                all = state(picker(w2));
                w2->close();
            });
            // F5 refreshes as the button does.
            QTimer::singleShot(0, p, [p] {
                QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
                QCoreApplication::sendEvent(p, &f5);
            });
        });
        // Posted to the event loop, so the refresh starts after this handler has returned and with
        // the next one already queued.
        QTimer::singleShot(0, f, [f] { f->RefreshButtonClick(); });
    }, boxes);
    EXPECT_EQ(before.comboText, QStringLiteral("2026-2027"));
    EXPECT_EQ(before.names, QStringList{QStringLiteral("Выпускной")});
    EXPECT_EQ(after.names, QStringList{QStringLiteral("Летний")});
    // A refresh leaves a space after the year, which the text of the first load does not have; the
    // comparison is exact, so both forms matter.
    EXPECT_EQ(after.sql, QStringLiteral("select sh_var_id, sh_var_name \"Расписание\", sh_var_comments \"Комментарий\"\r\n"
                                        "from qdm_schedule_variants where s_year_id = 9002 \r\norder by 2"));
    EXPECT_EQ(all.names, (QStringList{QStringLiteral("Выпускной"), QStringLiteral("Запасной"), QStringLiteral("Летний"),
                                      QStringLiteral("Основное")}));
    // "Все" keeps the where clause but with a condition that is true for every row.
    EXPECT_TRUE(all.sql.contains(QStringLiteral(" where 1 = 1\r\n")));
}

TEST_F(VariantPicker, AChangeOfTheYearDisablesEditingUntilTheNextRefresh)
{
    ModalDriver boxes;
    boxes.passBusyWindows();
    PickerState changed, refreshed;
    run(9001, QStringLiteral("Main"), [&](TxpqdmLookupScheduleVarIDForm *f) {
        // Index 0 is "Все" and 1 is 2025-2026, so 2 selects 2026-2027, the year 9002.
        f->cxcbxSchoolYears->setCurrentIndex(2);
        // The handler is called directly, so the check does not depend on when the combo reports
        // its change.
        f->cxcbxSchoolYearsPropertiesChange();
        changed = state(f);
        boxes.then([&](QWidget *w) {
            refreshed = state(picker(w));
            w->close();
        });
        QTimer::singleShot(0, f, [f] { f->RefreshButtonClick(); });
    }, boxes);
    // Fails if even one of the three buttons is still enabled.
    EXPECT_FALSE(changed.add || changed.edit || changed.del);
    EXPECT_TRUE(refreshed.add && refreshed.edit && refreshed.del);
    EXPECT_EQ(refreshed.names, QStringList{QStringLiteral("Летний")});
}

// Add and edit open the record form of the mode; the list is reloaded only
// when the form saved.
TEST_F(VariantPicker, TheRecordFormOpensInTheModeAndTheListReloadsOnlyAfterASave)
{
    // The record form is looked up by table name, so the test form has to be registered for the
    // table of each mode.
    RegisterEditForm<TTestVariantForm>(QStringLiteral("qdm_schedule_variants"));
    RegisterEditForm<TTestVariantForm>(QStringLiteral("qdm_do_schedule_variants"));
    struct Case
    {
        const char *mode;
        bool edit;
        bool save;
        const char *table;
    };
    // Each mode is tried once with a save and once without, and so are adding and editing.
    const Case cases[] = {{"DO", false, true, "qdm_do_schedule_variants"},
                          {"DO", true, false, "qdm_do_schedule_variants"},
                          {"Main", true, true, "qdm_schedule_variants"},
                          {"Main", false, false, "qdm_schedule_variants"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.mode) + (c.edit ? " edit" : " add") + (c.save ? " saved" : " cancelled"));
        ModalDriver boxes;
        boxes.passBusyWindows();
        PickerState before, after;
        qint32 shownId = -1;
        bool shownDo = false;
        QString shownTable;
        run(9001, QString::fromLatin1(c.mode), [&](TxpqdmLookupScheduleVarIDForm *f) {
            before = state(f);
            // The reload then runs before the picker is active again.
            f->DataSource()->ShowIndicator = false;
            // Editing must open exactly this record; adding must ignore it and pass 0.
            f->DataSource()->LocateID(QString::fromLatin1(c.mode) == QLatin1String("DO") ? 9071 : 9062);
            boxes.then([&](QWidget *w) {
                auto *record = qobject_cast<TTestVariantForm *>(w);
                ASSERT_TRUE(record) << ModalDriver::describe(w).className.toStdString();
                shownId = record->ID.toInt();
                shownDo = record->DoMode();
                shownTable = record->TableName;
                // What the form would have written, and its saved flag.
                db().errorOf(QStringLiteral("INSERT INTO %1 (sh_var_name, s_year_id) VALUES ('Новый', 9001)")
                                 .arg(QString::fromLatin1(c.table)));
                record->Accepted = c.save;
                // Without this, closing could bring up a question for which no handler is queued.
                record->CloseWithoutQuestion = true;
                w->close();
            });
            // Runs when the picker is met again after the record form, whether or not the list was
            // reloaded in between.
            boxes.then([&](QWidget *w) {
                after = state(picker(w));
                w->close();
            });
            // The click is posted because the record form is modal too: it should open after this
            // handler has returned, with both following steps queued.
            QTimer::singleShot(0, f, [f, &c] {
                if (c.edit)
                    f->EditButtonClick();
                else
                    f->AddButtonClick();
            });
        }, boxes);
        EXPECT_EQ(shownTable, QString::fromLatin1(c.table));
        EXPECT_EQ(shownDo, QString::fromLatin1(c.mode) == QLatin1String("DO"));
        EXPECT_EQ(shownId, c.edit ? (shownDo ? 9071 : 9062) : 0);
        EXPECT_EQ(after.names.contains(QStringLiteral("Новый")), c.save);
        // The size is checked as well, so a reload that lost or doubled other variants does not
        // pass.
        EXPECT_EQ(after.names.size(), before.names.size() + (c.save ? 1 : 0));
        // Two cases share each table, so the new row is removed to let the next case start from
        // the fixture's rows.
        db().errorOf(QStringLiteral("DELETE FROM %1 WHERE sh_var_name = 'Новый'").arg(QString::fromLatin1(c.table)));
    }
}

} // namespace

#include "VariantPickerTest.moc"

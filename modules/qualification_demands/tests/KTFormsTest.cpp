// The data-source query form of the KT templates and the range dialog of a
// project's discipline volume.
#include "ModalDriver.h"
#include "ModuleContract.h"
#include "ModuleTest.h"
#include "QStringPrintTo.h"
#include "TestModuleShell.h"
#include "TypeText.h"
#include "cxDBControls.h"
#include "cxeditors.h"
#include "kt/ktqueryeditformunit.h"
#include "kt/xpKTDisciplineHoursEditFormUnit.h"
#include "xpEditFormUnit.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

// Registers the module's parts, the form of xp_kt_query among them. The tests that open this form
// fill a registry with it and hand that to a TestModuleShell before they call CreateEditForm.
void registerQualificationDemandsModule(xp::TModuleRegistry &Registry);

namespace ktformstest {
namespace {

// Runs the forms as a user would, with typed text and clicked buttons. Message boxes are modal, so
// their answers are queued in m_boxes beforehand, and m_seen remembers how far its log of windows
// has been read.
class KTForms : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        m_boxes = std::make_unique<xp::testing::ModalDriver>();
    }
    void TearDown() override
    {
        m_boxes.reset();
        ModuleTest::TearDown();
    }
    // The next N message boxes are answered with "Ок".
    void expectBoxes(int N)
    {
        for (int i = 0; i < N; ++i)
            m_boxes->press(QStringLiteral("Ок"));
    }
    // The texts of the windows met since the last call, busy windows left out.
    QStringList warnings()
    {
        QStringList out;
        const auto &seen = m_boxes->seen();
        for (qsizetype i = m_seen; i < seen.size(); ++i)
            if (seen[i].className != QLatin1String("TxpFindIndicatorForm"))
                out << seen[i].text;
        m_seen = seen.size();
        return out;
    }
    // Opens the record (0: a new one) as the registry hands it, types the
    // texts and presses "Сохранить": whether the form closed, and its key.
    static std::pair<bool, int> saveQuery(int Id, const char *Name, const char *Arguments, const char *Query)
    {
        TxpEditFormRef ref = CreateEditForm(QStringLiteral("xp_kt_query"), QStringLiteral("id"), nullptr, QString(), Id);
        auto *form = qobject_cast<TKTQueryEditForm *>(ref.get());
        // A function that returns a value can't use the fatal assertions of GoogleTest, so a
        // failed cast is only recorded here and the null check below ends the call.
        EXPECT_TRUE(form && form->ShowIfUnlocked());
        if (!form)
            return std::pair{false, 0};
        xp::testing::typeIntoField(form->edtName, QString::fromUtf8(Name));
        xp::testing::typeIntoField(form->cxDBTextEdit2, QString::fromUtf8(Arguments));
        // The query's lines, each line break the Return key.
        const QStringList lines = QString::fromUtf8(Query).split(QStringLiteral("\r\n"));
        // split gives at least one part even for an empty query, so first() is valid. The text "
        // \r\n  " is typed as one blank, Return and two blanks.
        xp::testing::typeIntoField(form->edtQuery, lines.first());
        for (const QString &line : lines.mid(1)) {
            QTest::keyClick(form->edtQuery, Qt::Key_Return);
            xp::testing::typeText(form->edtQuery, line);
        }
        form->SaveButton->click();
        // A refused save leaves the form visible and gives false. Both results are read while ref
        // still holds the form.
        return std::pair{!form->isVisible(), form->ID.toInt()};
    }
    std::unique_ptr<xp::testing::ModalDriver> m_boxes;
    qsizetype m_seen = 0;
};

TEST_F(KTForms, QueryFormIsTheRecordFormOfTheTable)
{
    xp::TModuleRegistry registry;
    registerQualificationDemandsModule(registry);
    xp::testing::TestModuleShell shell(&registry);
    m_boxes->passBusyWindows();
    // Key 0 asks for a new record, so no row has to exist. The cast fails if the registry gives no
    // form or one of another type.
    TxpEditFormRef ref = CreateEditForm(QStringLiteral("xp_kt_query"), QStringLiteral("id"), nullptr, QString(), 0);
    EXPECT_TRUE(qobject_cast<TKTQueryEditForm *>(ref.get()));
}

TEST_F(KTForms, QueryValidationRunsBothChecks)
{
    struct Case
    {
        const char *name, *query;
        bool ok;
        QStringList warnings;
    };
    // The two checks differ: a name of blanks passes, while a query of blanks and line breaks
    // counts as empty. With both fields empty both warnings appear, the name's first, so the first
    // failure must not stop the second check.
    const Case cases[] = {
        {"Список", "select 1", true, {}},
        {"   ", "select 1", true, {}}, // a name of blanks is a name
        {"Список", " \r\n  ", false, {QStringLiteral("Введите текст запроса")}},
        {"", "", false, {QStringLiteral("Введите название"), QStringLiteral("Введите текст запроса")}},
        {"", "select 1", false, {QStringLiteral("Введите название")}},
    };
    xp::TModuleRegistry registry;
    registerQualificationDemandsModule(registry);
    xp::testing::TestModuleShell shell(&registry);
    m_boxes->passBusyWindows();
    for (const Case &c : cases) {
        const int before = scalar(QStringLiteral("select count(*) from xp_kt_query")).toInt();
        // One answer is queued per expected warning. With two empty fields that is two presses of
        // "Ок" during a single save.
        expectBoxes(int(c.warnings.size()));
        const auto [closed, id] = saveQuery(0, c.name, "", c.query);
        // For a refused record the returned id is of no use, so it's read back only in the
        // accepted cases.
        EXPECT_EQ(closed, c.ok) << c.name << "/" << c.query;
        EXPECT_EQ(warnings(), c.warnings) << c.name << "/" << c.query;
        // A refused save stores nothing; an accepted one its texts.
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from xp_kt_query")).toInt(), before + (c.ok ? 1 : 0)) << c.name;
        if (c.ok)
            EXPECT_EQ(scalar(QStringLiteral("select concat(name, '|', query) from xp_kt_query where id = %1").arg(id)),
                      QString::fromUtf8(c.name) + u'|' + QString::fromUtf8(c.query));
    }
}

TEST_F(KTForms, QuerySaveWritesTheRecordAndARefusedOneWritesNothing)
{
    xp::TModuleRegistry registry;
    registerQualificationDemandsModule(registry);
    xp::testing::TestModuleShell shell(&registry);
    m_boxes->passBusyWindows();
    // The three texts are joined into one string to be compared in one go. concat_ws leaves NULL
    // columns out, separator included, so a missing value would change the number of parts.
    const auto stored = [this](int Id) {
        return scalar(QStringLiteral("select concat_ws('|', name, arguments, query) from xp_kt_query where id=%1").arg(Id));
    };
    const QString before = scalar(QStringLiteral("select count(*) from xp_kt_query"));
    const auto [newClosed, id] = saveQuery(0, "Дисциплины", "spec, k", "select cid as id, title from courses where {&k}>0");
    EXPECT_TRUE(newClosed);
    ASSERT_GT(id, 0);
    EXPECT_EQ(stored(id), QStringLiteral("Дисциплины|spec, k|select cid as id, title from courses where {&k}>0"));

    // The form opens on the stored row this time, and the typed texts must replace the old ones,
    // not be added to them. The key stays the same, so this is an update.
    const auto [editClosed, same] = saveQuery(id, "Курсы", "spec", "select 1");
    EXPECT_TRUE(editClosed);
    EXPECT_EQ(same, id);
    EXPECT_EQ(stored(id), QStringLiteral("Курсы|spec|select 1"));

    // A refused save keeps the form open and the row as it was.
    warnings();
    expectBoxes(1);
    const bool refusedClosed = saveQuery(id, "Пусто", "x", "  \r\n ").first;
    EXPECT_FALSE(refusedClosed);
    EXPECT_TRUE(warnings().contains(QStringLiteral("Введите текст запроса")));
    EXPECT_EQ(stored(id), QStringLiteral("Курсы|spec|select 1"));
    // Three saves, one new row: the edit and the refusal must not add any.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) - %1 from xp_kt_query").arg(before)), QStringLiteral("1"));
}

TEST_F(KTForms, RangeDialogAcceptsEqualValuesAndRefusesADescendingRange)
{
    struct Case
    {
        int from, to;
        bool confirmed;
    };
    // The bounds may be equal, so 3-3 is a valid range; only 10-5 is refused, with one message
    // box.
    for (const Case &c : {Case{3, 3, true}, Case{2, 4, true}, Case{10, 5, false}}) {
        TxpKTDisciplineHoursEditForm dialog;
        // Nothing has been changed yet, so there is nothing to save. Setting the values enables
        // the button even for a descending range, as the order is checked on the click.
        EXPECT_FALSE(dialog.btnSaveTimeSummary->isEnabled());
        dialog.show();
        dialog.valueFrom->setValue(c.from);
        dialog.valueTo->setValue(c.to);
        EXPECT_TRUE(dialog.btnSaveTimeSummary->isEnabled());
        expectBoxes(c.confirmed ? 0 : 1);
        dialog.btnSaveTimeSummary->click();
        EXPECT_EQ(dialog.FConfirmed, c.confirmed) << c.from << "-" << c.to;
        // A refusal keeps the dialog open for correction, so visibility is the opposite of the
        // confirmed flag.
        EXPECT_EQ(dialog.isVisible(), !c.confirmed);
        EXPECT_EQ(warnings(), c.confirmed ? QStringList()
                                          : QStringList{QStringLiteral(
                                                "Значение диапазона \"по\" должно быть больше или равно значению \"с\".")});
    }
}

// Covers both ways out without saving, the cancel button after a value was changed and closing the
// window itself. Callers can thus rely on FConfirmed alone.
TEST_F(KTForms, RangeDialogClosedUnconfirmedLeavesTheFlagOff)
{
    TxpKTDisciplineHoursEditForm dialog;
    dialog.show();
    dialog.valueFrom->setValue(5);
    dialog.btnCancel->click();
    EXPECT_FALSE(dialog.FConfirmed);
    EXPECT_FALSE(dialog.isVisible());
    TxpKTDisciplineHoursEditForm closed;
    closed.show();
    closed.close();
    EXPECT_FALSE(closed.FConfirmed);
}

} // namespace
} // namespace ktformstest

// The catalogue lists of additional professional programmes and of federal
// requirements against the real data service: the factories, the menu
// registration, the level filters, the status box and "Обновить".
#include "ModuleTest.h"
#include "QStringPrintTo.h"

#include "AdvGlowButton.h"
#include "FakeAccess.h"
#include "MemTable.h"
#include "ModuleContract.h"
#include "cxComboBox.h"
#include "misc/xpDPOLookFormUnit.h"
#include "misc/xpFGTLookFormUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpRoleAccessUnit.h"

#include <QCoreApplication>
#include <QPushButton>

#include <memory>

// Opens the two catalogue lists through their registered factories, much as a menu command would,
// and checks what the user sees. Both lists read the edu_direction table and share one form class;
// the factory sets the parameter text and access object, and the request supplies table, key,
// filter and caption. The open() helper builds the request, shows the form and refreshes it, after
// which the tests read keys and captions from the form's in-memory table. The data is loaded once
// and the tests only read it.
void registerWorkProgrammesModule(xp::TModuleRegistry &Registry);

namespace {

// Two programmes of additional education (one closed), one without a level
// row; two adjunct programmes under federal requirements (one closed).
const char *const kDirectionsSql = R"SQL(
INSERT INTO prep_struc_category (cid, name) VALUES (2311, 'Адъюнкт');
INSERT INTO preparation_structure (ps_id, education_level, name, listener_category) VALUES
  (2301, 3, 'Повышение квалификации офицеров', NULL), (2302, 1, 'Адъюнктура', 2311);
INSERT INTO science_specialization (sid, code, name) VALUES (2341, '2.3.5', 'Математическое обеспечение');
INSERT INTO edu_direction (edu_direct_id, program_name, dir_reg_num, dir_reg_date, program_level, dir_state, program_type,
                           "EduForm", security, science_specialization) VALUES
  (2321, 'Эксплуатация АСУ', '11', '2024-01-10', 2301, true, 1, 'Очная', NULL, NULL),
  (2322, 'Связь в бою', '12', '2023-05-05', 2301, false, 2, 'Заочная', NULL, NULL),
  (2323, 'Без уровня', '13', '2024-02-02', 9999, true, 1, NULL, NULL, NULL),
  (2331, 'Вычислительные системы', '21', '2021-10-20', 2302, true, NULL, 'Очная', 'нет', 2341),
  (2332, 'Прежняя программа', '22', '2015-06-01', 2302, false, NULL, 'Очная', 'нет', 2341);
)SQL";

// Begins with "and" because it extends an existing condition, and it relies on the aliases ps and
// cat used in the list's query. Programme 2323 points to level 9999, which has no row, so its
// level becomes 1 and it fails the test for 3.
const QString kDpoFilter = QStringLiteral("and (coalesce(ps.education_level,1)=3) ");
// The level alone would let 2323 in, since a missing level counts as 1. The category name keeps it
// out: without a level row there is no category to match.
const QString kFgtFilter = QStringLiteral("and (coalesce(ps.education_level,1)=1 and cat.name='Адъюнкт') ");

class EduDirectionLists : public xp::testing::ModuleTest
{
protected:
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        const QString error = db().errorOf(QString::fromUtf8(kDirectionsSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    void SetUp() override
    {
        ModuleTest::SetUp();
        SetAccessService(&m_access);
        registerWorkProgrammesModule(m_modules);
    }
    // The access pointer refers to a fixture member and the edit form registry lives outside the
    // fixture, so both are cleared before the next test registers the module again.
    void TearDown() override
    {
        SetAccessService(nullptr);
        EditFormRegistry().Clear();
        ModuleTest::TearDown();
    }
    // The form the main window's command makes, shown and refreshed.
    std::unique_ptr<TxpEduDirectionLookForm> open(const QString &Factory, const QString &Filter)
    {
        const xp::TFormEntry *entry = m_modules.FindForm(Factory);
        EXPECT_TRUE(entry);
        // EXPECT_TRUE records a failure but does not leave the function, so the null case has to
        // return by itself before entry is used.
        if (!entry)
            return nullptr;
        xp::TFormRequest r;
        r.Name = Factory;
        r.TableName = QStringLiteral("edu_direction");
        r.KeyField = QStringLiteral("edu_direct_id");
        r.Filter = Filter;
        r.Caption = QStringLiteral("Каталог");
        r.AccessGroup = QStringLiteral("Справочники");
        // The cast gives null if the factory made a form of another class; the caller owns the
        // form and it is destroyed with the pointer.
        std::unique_ptr<TxpEduDirectionLookForm> f(qobject_cast<TxpEduDirectionLookForm *>(entry->Create(r)));
        EXPECT_TRUE(f);
        if (!f)
            return nullptr;
        // Set before the form is shown and refreshed, so that it already applies to the first
        // load.
        f->DataSource()->ShowIndicator = false;
        f->show();
        entry->Refresh(f.get());
        return f;
    }
    // Column 0 holds the key, so this gives the edu_direct_id values in the order of the rows
    // shown.
    static QStringList keys(TxpEduDirectionLookForm *f)
    {
        QStringList l;
        xp::MemTable *t = f->DataSource()->MemTable();
        for (int r = 0; r < t->recordCount(); ++r)
            l << t->text(r, 0);
        return l;
    }
    // Starts at 1 to skip the key column and returns the captions in display order.
    static QStringList columns(TxpEduDirectionLookForm *f)
    {
        QStringList l;
        xp::MemTable *t = f->DataSource()->MemTable();
        for (int c = 1; c < t->columnCount(); ++c)
            l << t->column(c).Caption();
        return l;
    }

    xp::TModuleRegistry m_modules;
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
};

TEST_F(EduDirectionLists, TheFactoriesSetTheTableTheParameterAndHideTheCopyButton)
{
    const struct
    {
        const char *factory;
        QString param, object;
    } cases[] = {{"CreateDPOLookForm", QStringLiteral("dpo"), QStringLiteral("xpDPOLookForm")},
                 {"CreateFGTLookForm", QStringLiteral("fgt"), QStringLiteral("xpFGTLookForm")}};
    for (const auto &c : cases) {
        // The filter is empty because this test looks only at the form's settings, not at its
        // rows.
        std::unique_ptr<TxpEduDirectionLookForm> f = open(QString::fromLatin1(c.factory), QString());
        ASSERT_TRUE(f) << c.factory;
        EXPECT_EQ(f->TableName(), QStringLiteral("edu_direction"));
        EXPECT_EQ(f->KeyField(), QStringLiteral("edu_direct_id"));
        EXPECT_EQ(f->ParamText(), c.param);
        EXPECT_EQ(f->AccessObject, c.object);
        EXPECT_EQ(f->AccessGroup, QStringLiteral("Справочники"));
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Каталог"));
        // The form has already been shown by open(), so a false result comes from the button
        // itself being hidden and not from an unshown parent.
        EXPECT_FALSE(f->CloneButton->isVisible());
        EXPECT_EQ(f->cxCbxStatus->currentText(), QStringLiteral("Все"));
    }
}

TEST_F(EduDirectionLists, TheStatusTakesEffectOnlyWithTheRefreshButton)
{
    // "all" is expected before the refresh and "chosen" after it; status is the index picked in
    // the status box.
    struct Case
    {
        const char *factory;
        QString filter;
        QStringList all, columns;
        int status;
        QStringList chosen;
    };
    // The two cases try opposite states. Index 2 leaves the closed programme 2322, whose dir_state
    // is false, and index 1 leaves the open programme 2331.
    const Case cases[] = {
        {"CreateDPOLookForm", kDpoFilter, {"2321", "2322"},
         {"Регистр.№", "Дата", "Название образовательной программы", "Статус", "Форма обучения", "Уровень образования", "Вид программы"},
         2, {"2322"}},
        {"CreateFGTLookForm", kFgtFilter, {"2331", "2332"},
         {"Регистр.№", "Название образовательной программы", "Код", "Научная специальность", "Гриф", "Статус", "Форма обучения",
          "Дата", "Уровень образования"},
         1, {"2331"}},
    };
    for (const Case &c : cases) {
        std::unique_ptr<TxpEduDirectionLookForm> f = open(QString::fromLatin1(c.factory), c.filter);
        ASSERT_TRUE(f) << c.factory;
        // Without a level row a programme counts as level 1: not additional
        // education. The programme name's caption is longer than the server's
        // 63 bytes of a name and is shown whole all the same.
        EXPECT_EQ(keys(f.get()), c.all) << c.factory;
        EXPECT_EQ(columns(f.get()), c.columns) << c.factory;
        f->cxCbxStatus->setCurrentIndex(c.status);
        // Choosing a status alone must not reload the list, so the keys are still the full set;
        // only the click that follows narrows them.
        EXPECT_EQ(keys(f.get()), c.all) << c.factory;
        f->RefreshButton->click();
        EXPECT_EQ(keys(f.get()), c.chosen) << c.factory;
    }
}

} // namespace

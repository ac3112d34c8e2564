// The institution's load norms: the type × level grid with its writes of
// touched rows × touched columns, the four named-norm tabs, the read-only view.
#include "ModuleTest.h"

#include "AdvGlowButton.h"
#include "FakeAccess.h"
#include "ModuleContract.h"
#include "QStringPrintTo.h"
#include "cxTreeList.h"
#include "cxtreeeditors.h"
#include "xpLoadSetupFormUnit.h"
#include "xpRoleAccessUnit.h"

#include <QAbstractSpinBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QScrollArea>
#include <QTabWidget>

// Opens the load norms form through the module registry and drives it as a user would, typing into
// grid cells and pressing its buttons, then compares the grid with what the database holds. The
// grid helpers address a cell by discipline type and level, not by position, and stored prints the
// table in the same type:level=load form as grid. edit also checks the marks that a change leaves
// on its row and column. Those marks decide what a save writes, which is why the expected rows
// include cells that nobody typed into.
void registerEducationalStandardsModule(xp::TModuleRegistry &Registry);

namespace {

// Two discipline types, one norm stored; a named norm of kind 1 with its
// institution value and one of kind 4.
const char *const kNormsSql = R"SQL(
INSERT INTO discipline_type (discipline_type, nomer, name) VALUES
  (14401, '1', 'Общепрофессиональные дисциплины'), (14402, '2', 'Специальные дисциплины');
UPDATE education_levels SET title = shortname;
INSERT INTO c_load_type_level (discipline_type, ideducationlevel, load) VALUES (14402, 2, 300);
INSERT INTO c_loadnames (c_loadnames, name, loadkind, sorting, shift, valcount) VALUES
  (14401, 'Начальник кафедры', 1, 1, 0, 0), (14404, 'Численность учебной группы', 4, 1, 0, 0);
INSERT INTO c_loaddefaults (c_loadnames, valnum, step, default_load, minload, maxload) VALUES
  (14401, 1, 1, 100, 0, 900), (14404, 1, 1, 25, 0, 40);
INSERT INTO f_loadvalues (c_loadnames, ownerid, school_year, valnum, load) VALUES (14401, 0, 0, 1, 200);
)SQL";

} // namespace

class LoadNormsForm : public xp::testing::ModuleTest
{
protected:
    // The script runs once for the suite and relies on education levels that are already there,
    // since it only updates their titles.
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        const QString error = db().errorOf(QString::fromUtf8(kNormsSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    void SetUp() override
    {
        ModuleTest::SetUp();
        registerEducationalStandardsModule(m_modules);
        SetAccessService(&m_access);
    }
    void TearDown() override
    {
        // The form is destroyed and its deferred deletes are delivered while the access service is
        // still set; the service is a fixture member and is withdrawn only afterwards.
        m_form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetAccessService(nullptr);
        ModuleTest::TearDown();
    }
    // m_form owns the result, so opening again destroys the earlier form and any pointer to it.
    // Null comes back if the created form is of another class.
    TxpLoadSetupForm *openForm()
    {
        xp::TFormRequest r;
        r.Name = QStringLiteral("TxpLoadSetupForm");
        m_form.reset(m_modules.CreateForm(r));
        auto *f = qobject_cast<TxpLoadSetupForm *>(m_form.get());
        EXPECT_TRUE(f);
        if (f)
            f->show();
        return f;
    }
    // Walks the top-level rows and compares the hidden key column; null when the type has no row,
    // which edit does not check for.
    static TcxTreeListNode *rowOf(TxpLoadSetupForm *f, qint32 Type)
    {
        for (TcxTreeListNode *n = f->grdType2Level->GetFirstNode(); n; n = n->GetNextSibling())
            if (n->getValue(f->IDColumn->ItemIndex()).toInt() == Type)
                return n;
        return nullptr;
    }
    // Asks LevelOf and not the raw Tag, because an edit turns the Tag negative. edit relies on
    // this when it looks the column up again after the change.
    static TcxTreeListColumn *columnOf(TxpLoadSetupForm *f, qint32 Level)
    {
        for (int i = 0; i < f->LevelBand->GetColumnCount(); ++i)
            if (TxpLoadSetupForm::LevelOf(f->LevelBand->getColumn(i)) == Level)
                return f->LevelBand->getColumn(i);
        return nullptr;
    }
    // type:level=load rows of the grid, by row then column.
    static QString grid(TxpLoadSetupForm *f)
    {
        // An empty cell and a stored zero both print as 0, as toInt gives 0 for a null value.
        QStringList r;
        for (TcxTreeListNode *n = f->grdType2Level->GetFirstNode(); n; n = n->GetNextSibling())
            for (int i = 0; i < f->LevelBand->GetColumnCount(); ++i) {
                TcxTreeListColumn *c = f->LevelBand->getColumn(i);
                r << QStringLiteral("%1:%2=%3")
                         .arg(n->getValue(f->IDColumn->ItemIndex()).toInt())
                         .arg(TxpLoadSetupForm::LevelOf(c))
                         .arg(n->getValue(c->ItemIndex()).toInt());
            }
        return r.join(u' ');
    }
    // Types the value into the cell's editor, as the user does.
    static void edit(TxpLoadSetupForm *f, qint32 Type, qint32 Level, int Value)
    {
        // Row and column are focused before the editor is switched on, since the editor belongs to
        // the focused cell.
        f->grdType2Level->SetFocusedNode(rowOf(f, Type));
        f->grdType2Level->SetFocusedColumn(columnOf(f, Level));
        f->grdType2Level->setEditorMode(true);
        auto *spin = qobject_cast<TSpinEditEx *>(f->grdType2Level->Editor());
        ASSERT_TRUE(spin) << (f->grdType2Level->Editor() ? f->grdType2Level->Editor()->metaObject()->className() : "none");
        spin->setValue(Value);
        // Setting the spin box changes the editor only; this call carries the value into the cell
        // before the editor is closed.
        ASSERT_TRUE(f->grdType2Level->EditorGetValue());
        f->grdType2Level->setEditorMode(false);
        EXPECT_EQ(rowOf(f, Type)->getValue(columnOf(f, Level)->ItemIndex()).toInt(), Value);
        // The row is marked by its flag column and the level by a negative Tag. Together they span
        // the cells that a save writes.
        EXPECT_TRUE(rowOf(f, Type)->getValue(f->ChangeFlagColumn->ItemIndex()).toBool());
        EXPECT_LT(columnOf(f, Level)->Tag(), 0);
    }
    // Pairs without a row do not appear at all, unlike in grid. For an empty table string_agg
    // yields null, which the tests compare with an empty QString.
    QString stored()
    {
        return scalar(QStringLiteral("select string_agg(concat(discipline_type, ':', ideducationlevel, '=', load), ' ' order by "
                                     "discipline_type, ideducationlevel) from c_load_type_level"));
    }

    xp::TModuleRegistry m_modules;
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    std::unique_ptr<QWidget> m_form;
};

TEST_F(LoadNormsForm, TheGridCrossesTypesAndLevelsAndTheTabsHoldTheNamedNorms)
{
    TxpLoadSetupForm *f = openForm();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Нормы учебной нагрузки по вузу"));
    ASSERT_EQ(f->PageControl->count(), 5);
    EXPECT_EQ(f->PageControl->currentIndex(), 0);
    EXPECT_EQ(f->PageControl->tabText(4), QStringLiteral("НОРМЫ ЧИСЛЕННОСТИ (человек) "));
    EXPECT_EQ(f->TypeColumn->Caption()->Text(), QStringLiteral("Циклы учебных дисциплин"));
    // The placeholder column is gone; a level column per level, 0 without a norm.
    EXPECT_EQ(f->LevelBand->GetColumnCount(), 4);
    EXPECT_EQ(columnOf(f, 2)->Caption()->Text(), QStringLiteral("СПО"));
    EXPECT_EQ(grid(f), QStringLiteral("14401:1=0 14401:2=0 14401:3=0 14401:4=0 14402:1=0 14402:2=300 14402:3=0 14402:4=0"));
    // Editors are named after the norm and its value number. The institution's 200 must win over
    // the default of 100. The norm of kind 1 is in box 0 and the one of kind 4 in box 3.
    auto *head = f->LoadBoxes[0]->findChild<QDoubleSpinBox *>(QStringLiteral("LoadEditor_14401_1"));
    ASSERT_TRUE(head);
    EXPECT_EQ(head->value(), 200);
    EXPECT_TRUE(f->LoadBoxes[3]->findChild<QDoubleSpinBox *>(QStringLiteral("LoadEditor_14404_1")));
    EXPECT_FALSE(f->SaveButton->isHidden());
}

TEST_F(LoadNormsForm, TheSaveWritesEveryCellOfATouchedRowAndATouchedColumn)
{
    TxpLoadSetupForm *f = openForm();
    ASSERT_TRUE(f);
    edit(f, 14401, 1, 120);
    edit(f, 14402, 3, 50);
    // A cell still in its editor when "Сохранить" is pressed.
    f->grdType2Level->SetFocusedNode(rowOf(f, 14401));
    // edit is not used here, because it would close the editor; the save itself has to take over
    // the 7 and mark level 2 as touched.
    f->grdType2Level->SetFocusedColumn(columnOf(f, 2));
    f->grdType2Level->setEditorMode(true);
    ASSERT_TRUE(qobject_cast<TSpinEditEx *>(f->grdType2Level->Editor()));
    qobject_cast<TSpinEditEx *>(f->grdType2Level->Editor())->setValue(7);
    f->LoadBoxes[0]->findChild<QDoubleSpinBox *>(QStringLiteral("LoadEditor_14401_1"))->setValue(250);
    f->SaveButton->click();
    // Two touched rows and touched levels 1, 2 and 3 make six pairs. Level 4 was not touched and
    // gets no row.
    EXPECT_EQ(f->ModalResult(), mrOk);
    // (14401, 3) and (14402, 1) were not edited: they store what they show.
    EXPECT_EQ(stored(), QStringLiteral("14401:1=120 14401:2=7 14401:3=0 14402:1=0 14402:2=300 14402:3=50"));
    // The cast to float8 makes the value print as 250, without the trailing zeros a numeric may
    // carry.
    EXPECT_EQ(scalar(QStringLiteral("select load::float8 from f_loadvalues where c_loadnames = 14401 and ownerid = 0 and "
                                    "school_year = 0 and valnum = 1")),
              QStringLiteral("250"));
}

TEST_F(LoadNormsForm, OneEditedCellOfAnEmptyTableWritesOnePairAndCancelWritesNothing)
{
    // Takes away the one seeded norm; the grid of zeros below confirms that the table is empty.
    db().errorOf(QStringLiteral("DELETE FROM c_load_type_level"));
    TxpLoadSetupForm *f = openForm();
    ASSERT_TRUE(f);
    EXPECT_EQ(grid(f), QStringLiteral("14401:1=0 14401:2=0 14401:3=0 14401:4=0 14402:1=0 14402:2=0 14402:3=0 14402:4=0"));
    edit(f, 14402, 1, 12);
    f->CancelButton->click();
    EXPECT_EQ(stored(), QString());
    // The cancelled form is destroyed here, so its 12 cannot reach the new one, which has to be
    // edited afresh.
    f = openForm();
    ASSERT_TRUE(f);
    edit(f, 14402, 1, 12);
    f->SaveButton->click();
    // One row and one level give one pair, and the other seven zeros are not stored.
    EXPECT_EQ(stored(), QStringLiteral("14402:1=12"));
}

TEST_F(LoadNormsForm, WithoutFullRightsEverythingShowsAndNothingIsEditable)
{
    // Set before the form is opened, so that the form meets the reduced right. The entry uses the
    // bare name, while the form asks with the "Справочники/" prefix.
    m_access.Levels.insert(QStringLiteral("Нормы учебной загрузки по ВУЗу"), QStringLiteral("Чтение"));
    TxpLoadSetupForm *f = openForm();
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->ReadOnly);
    EXPECT_TRUE(m_access.Asked.contains(QStringLiteral("Справочники/Нормы учебной загрузки по ВУЗу")));
    EXPECT_TRUE(f->SaveButton->isHidden());
    EXPECT_EQ(grid(f), QStringLiteral("14401:1=0 14401:2=0 14401:3=0 14401:4=0 14402:1=0 14402:2=300 14402:3=0 14402:4=0"));
    auto *head = f->LoadBoxes[0]->findChild<QDoubleSpinBox *>(QStringLiteral("LoadEditor_14401_1"));
    ASSERT_TRUE(head);
    EXPECT_EQ(head->value(), 200);
    EXPECT_FALSE(head->isEnabled());
    // The grid stays enabled and loses only its editing option, whereas the norm editors are
    // disabled outright.
    EXPECT_TRUE(f->grdType2Level->isEnabled());
    EXPECT_FALSE(f->grdType2Level->OptionsData().contains(TcxTreeDataOption::tlEditing));
}

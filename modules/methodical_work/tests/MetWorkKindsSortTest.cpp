// The order of the kinds of work on the demo institution: the sections the
// user may see, the tree of headings and kinds, the moves of a kind or of a
// whole heading, the rights and the dictionary list.
#include "ModalDriver.h"
#include "ModuleTest.h"

#include "AdvGlowButton.h"
#include "FakeAccess.h"
#include "ModuleContract.h"
#include "VirtualStringTree.h"
#include "cxComboBox.h"
#include "xpLookFormUnit.h"
#include "xpMetWorkKindsSortFormUnit.h"

#include <QApplication>

#include <memory>

// Declared outside the unnamed namespace: inside it the name would be local to this source and
// would not link to the module's function.
void registerMethodicalWorkModule(xp::TModuleRegistry &Registry);

namespace {

// The educational section: the demo's kind under its heading, then a kind
// without heading and a heading with two kinds.
const char *const KindsFixture = R"sql(
INSERT INTO methodical_work_kinds (kid, kind_name, mode, razdel, sort, sorting) VALUES
  (9801, 'Беседа', 2, NULL, 7, 2), (9802, 'Экскурсия', 2, 'Культура', 9, 3), (9803, 'Театр', 2, 'Культура', 12, 4);
)sql";

// The tests share one access object and at most one form made by open(). The moves are checked
// twice, in the tree on screen through tree() and in the table through sorts().
class MetWorkKindsSort : public xp::testing::DemoModuleTest
{
protected:
    void SetUp() override
    {
        DemoModuleTest::SetUp();
        ASSERT_EQ(db().errorOf(QString::fromUtf8(KindsFixture)), QString());
        // The service is handed over as a pointer to a member, so it has to be in place before a
        // form is created and withdrawn before the fixture goes.
        SetAccessService(&m_access);
    }
    void TearDown() override
    {
        // The form is destroyed first, while the access service and the database it works with are
        // still there.
        m_form.reset();
        SetAccessService(nullptr);
        DemoModuleTest::TearDown();
    }
    // Picks the section by its mode, since the position in the list depends on the user's rights.
    // If the mode is not offered, the selection stays as it was and the tree shows that section.
    TxpMetWorkKindsSortForm *open(int Mode)
    {
        m_form = std::make_unique<TxpMetWorkKindsSortForm>();
        m_form->show();
        QApplication::processEvents();
        for (int i = 0; i < m_form->cxSection->count(); ++i)
            if (m_form->cxSection->itemData(i).toInt() == Mode)
                m_form->cxSection->setCurrentIndex(i);
        // The tree is filled by this click and not by showing the form.
        m_form->bRefreshClick();
        return m_form.get();
    }
    // The tree as "name(kid:sort)" with the children in brackets.
    static QString tree(TxpMetWorkKindsSortForm *f)
    {
        // Two levels are enough, as kinds lie directly under a heading or stand at the top. A
        // heading prints with key 0 and the number of its first kind, for example Культура(0:3)
        // when Экскурсия has 3.
        QStringList top;
        for (int i = 0; i < f->Grid->topLevelItemCount(); ++i) {
            QTreeWidgetItem *n = f->Grid->topLevelItem(i);
            auto text = [](QTreeWidgetItem *N) {
                const auto *d = TxpMetWorkKindsSortForm::NodeData(N);
                return QStringLiteral("%1(%2:%3)").arg(d->name).arg(d->kid).arg(d->sort);
            };
            QString t = text(n);
            QStringList children;
            for (int c = 0; c < n->childCount(); ++c)
                children << text(n->child(c));
            if (!children.isEmpty())
                t += QStringLiteral("[") + children.join(u',') + QStringLiteral("]");
            top << t;
        }
        return top.join(u' ');
    }
    // Read from the table, so it shows what was really saved. A kind whose sort is NULL would drop
    // out of the text, because the concatenation becomes NULL and string_agg skips it.
    QString sorts()
    {
        return scalar(QStringLiteral("SELECT string_agg(kind_name || '=' || sort, ' ' ORDER BY sort) FROM "
                                     "methodical_work_kinds WHERE mode = 2"));
    }

    // Full rights, except where a test puts an entry into Levels.
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    std::unique_ptr<TxpMetWorkKindsSortForm> m_form;
};

TEST_F(MetWorkKindsSort, OnlyTheSectionsTheUserMaySeeAreOffered)
{
    // The first entry takes its section out of the list; the second keeps its section but allows
    // reading only.
    m_access.Levels = {{QStringLiteral("Виды научной работы"), QStringLiteral("Нет")},
                       {QStringLiteral("Виды учебной работы"), QStringLiteral("Чтение")}};
    // Created directly because open() would already press the refresh button, and the empty tree
    // before it is checked below.
    TxpMetWorkKindsSortForm form;
    form.show();
    QApplication::processEvents();
    QStringList items;
    for (int i = 0; i < form.cxSection->count(); ++i)
        items << form.cxSection->itemText(i);
    EXPECT_EQ(items.join(u'|'), QStringLiteral("Учебная работа|Методическая работа|Воспитательная работа|"
                                               "Профессионально-должностная подготовка и другие виды деятельности"));
    // The section with reading rights is the selected one, which is why the three buttons below
    // must be disabled.
    EXPECT_EQ(form.cxSection->currentIndex(), 0);
    // Nothing until "Обновить"; reading rights only: the order is shown, not changed.
    EXPECT_EQ(form.Grid->topLevelItemCount(), 0);
    form.bRefreshClick();
    EXPECT_EQ(form.Grid->topLevelItemCount(), 2);
    for (TAdvGlowButton *b : {form.bUp, form.bDown, form.bRef})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
}

TEST_F(MetWorkKindsSort, TheTreeGroupsTheKindsUnderTheirHeadingsInOrder)
{
    // The fixture's numbers 7, 9 and 12 have gaps; after loading, the four kinds of the section
    // run from 1 to 4.
    TxpMetWorkKindsSortForm *f = open(2);
    // The server numbered the section from 1 first.
    EXPECT_EQ(tree(f), QStringLiteral("Воспитательная работа(0:1)[Проведение воспитательного мероприятия(5:1)] "
                                      "Беседа(9801:2) Культура(0:3)[Экскурсия(9802:3),Театр(9803:4)]"));
    EXPECT_TRUE(f->bUp->isEnabled());
}

TEST_F(MetWorkKindsSort, AHeadingMovesUpWithItsKinds)
{
    TxpMetWorkKindsSortForm *f = open(2);
    // Node 2 is Культура with the kinds numbered 3 and 4; the node above it is Беседа with 2.
    f->Grid->SetFocusedNode(f->Grid->topLevelItem(2));
    f->bUpClick();
    // The heading's two kinds each go up by one, and Беседа drops by two, from 2 to 4. The table
    // already has the new order without a separate save.
    EXPECT_EQ(sorts(), QStringLiteral("Проведение воспитательного мероприятия=1 Экскурсия=2 Театр=3 Беседа=4"));
    EXPECT_EQ(tree(f), QStringLiteral("Воспитательная работа(0:1)[Проведение воспитательного мероприятия(5:1)] "
                                      "Культура(0:2)[Экскурсия(9802:2),Театр(9803:3)] Беседа(9801:4)"));
    // The focus must follow the moved heading so that a further click moves it again. It is
    // compared by name, which holds even if the nodes were created anew.
    ASSERT_TRUE(f->Grid->FocusedNode());
    EXPECT_EQ(TxpMetWorkKindsSortForm::NodeData(f->Grid->FocusedNode())->name, QStringLiteral("Культура"));

    // A kind down within its heading; the last node down and the first up do nothing.
    f->Grid->SetFocusedNode(f->Grid->topLevelItem(1)->child(0));
    // Экскурсия swaps with Театр, 2 and 3, and stays inside the heading.
    f->bDownClick();
    EXPECT_EQ(sorts(), QStringLiteral("Проведение воспитательного мероприятия=1 Театр=2 Экскурсия=3 Беседа=4"));
    EXPECT_EQ(TxpMetWorkKindsSortForm::NodeData(f->Grid->FocusedNode())->name, QStringLiteral("Экскурсия"));
    // Беседа is now the last top-level node, so moving it down has to leave the numbers alone.
    f->Grid->SetFocusedNode(f->Grid->topLevelItem(2));
    f->bDownClick();
    f->Grid->SetFocusedNode(f->Grid->topLevelItem(0));
    f->bUpClick();
    EXPECT_EQ(sorts(), QStringLiteral("Проведение воспитательного мероприятия=1 Театр=2 Экскурсия=3 Беседа=4"));
}

TEST_F(MetWorkKindsSort, TheDictionaryOpensWithTheSectionsModeAndTheTreeReloads)
{
    TxpMetWorkKindsSortForm *f = open(2);
    // Filled inside the handler, while the list is open, since the window may no longer exist
    // after bRefClick returns.
    QString title, unit;
    QVariant tag;
    xp::testing::ModalDriver driver;
    driver.passBusyWindows();
    // Queued before the click, because bRefClick returns only after the modal list has been
    // closed.
    driver.then([&](QWidget *w) {
        auto *list = qobject_cast<TxpLookForm *>(w);
        ASSERT_TRUE(list);
        title = list->windowTitle();
        unit = list->UnitName;
        tag = list->property("Tag");
        EXPECT_EQ(list->AccessObject, QStringLiteral("Виды воспитательной работы"));
        // A kind renamed while the list is open shows after it closes.
        scalar(QStringLiteral("UPDATE methodical_work_kinds SET kind_name = 'Беседа с курсантами' WHERE kid = 9801"));
        list->close();
    });
    f->bRefClick();
    // Nothing pending means the handler did run; otherwise the checks below would compare empty
    // values.
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_TRUE(title.startsWith(QStringLiteral("Воспитательная работа"))) << title.toStdString();
    EXPECT_EQ(unit, QStringLiteral("xpEduactionalWorkKindsLookFormUnit"));
    EXPECT_EQ(tag, QVariant(2));
    // The new name appears without another press of the refresh button.
    EXPECT_TRUE(tree(f).contains(QStringLiteral("Беседа с курсантами(9801:2)"))) << tree(f).toStdString();
}

TEST_F(MetWorkKindsSort, TheServerNumbersEachSectionFromOne)
{
    // One kind loses its number and both kinds of mode 0 get the same one, to force the
    // missing-value and the tie cases.
    scalar(QStringLiteral("UPDATE methodical_work_kinds SET sort = NULL WHERE kid = 9801; "
                          "UPDATE methodical_work_kinds SET sort = 40 WHERE mode = 0"));
    // The function is called directly, with no form involved, and renumbers all sections at once:
    // mode 2 and mode 0 each start from 1.
    scalar(QStringLiteral("SELECT methodical_work_kinds_sort()"));
    // Ties by sort then sorting then key; a kind without sort last.
    EXPECT_EQ(sorts(), QStringLiteral("Проведение воспитательного мероприятия=1 Экскурсия=2 Театр=3 Беседа=4"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(kind_name || '=' || sort, ' ' ORDER BY sort) FROM "
                                    "methodical_work_kinds WHERE mode = 0")),
              QStringLiteral("Разработка учебного пособия=1 Рецензирование методических материалов=2"));
}

TEST_F(MetWorkKindsSort, TheMainWindowsCommandOpensTheForm)
{
    xp::TModuleRegistry registry;
    registerMethodicalWorkModule(registry);
    const xp::TFormEntry *entry = registry.FindForm(QStringLiteral("TxpMetWorkKindsSortForm"));
    ASSERT_TRUE(entry);
    xp::TFormRequest request;
    // The created widget belongs to the caller, so the smart pointer deletes it at the end of the
    // test.
    std::unique_ptr<QWidget> form(entry->Create(request));
    EXPECT_TRUE(qobject_cast<TxpMetWorkKindsSortForm *>(form.get()));
}

} // namespace

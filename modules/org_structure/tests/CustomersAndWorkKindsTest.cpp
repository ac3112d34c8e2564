// The record forms of customers and kinds of work against the real data
// service.

#include "OrgFormFixture.h"

#include "AdvGlowButton.h"
#include "DataSource.h"
#include "Field.h"
#include "ModalDriver.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxeditors.h"
#include "qdmButtonEdit.h"
#include "qdm_data_components.h"
#include "xpClientEditFormUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpLookFormUnit.h"
#include "xpLookupFormUnit.h"
#include "xpMetWorkKindsEditFormUnit.h"

#include <QLineEdit>
#include <QPushButton>

#include <functional>
#include <memory>

namespace {

using xp::testing::ModalDriver;

// Rows come in contrasting pairs: two regions with one commissariat each, two offices, and a unit
// and a kind of work for each of modes 3 and 0, so a wrong filter or pick shows up in the result.
// There is just one customer, 9831, in region 9801 with commissariat 9811; later checks rely on it
// being the only one.
const char *const CustomersFixture =
    "INSERT INTO xp_subjects (idsubject, subject, archive) VALUES (9801, 'Московская область', 0), (9802, 'Тверская область', 0);"
    "INSERT INTO militarycommissariat (mcid, name, address, phone, region) VALUES "
    "(9811, 'Военный комиссариат Московской области', 'г. Красногорск', '111', 9801),"
    "(9812, 'Военный комиссариат Тверской области', 'г. Тверь', '222', 9802);"
    "INSERT INTO c_military_office (id, name, shortname, okpo) VALUES "
    "(9821, 'Войсковая часть 12345', 'в/ч 12345', '08123456'), (9822, 'Войсковая часть 54321', 'в/ч 54321', '08654321');"
    "INSERT INTO xp_clients (idclient, okpo, shortname, name, region, address, is_commisariat, commisariat) VALUES "
    "(9831, '0001', 'ООО Связь', 'Общество Связь', 9801, 'г. Москва', true, 9811);"
    "INSERT INTO methodical_work_units (id, name, mode) VALUES (9841, 'Часы', 3), (9842, 'Страницы', 0);"
    "INSERT INTO methodical_work_kinds (kid, kind_name, mode, razdel, col_index, status) VALUES "
    "(9851, 'Чтение лекций', 3, 'Аудиторная работа', 1, 0), (9852, 'Разработка пособия', 0, 'Издания', 2, 0);";

// Refusals come back from save() as caption plus text, so expected messages are built with these
// prefixes and compared whole.
const QString CwWarn = QStringLiteral("Внимание: ");
const QString CwInfo = QStringLiteral("Информация: ");

// Opens record forms by table name, as the program does, and keeps them alive for the test.
// Customer forms stand alone, while kinds of work are usually opened with a list as owner, because
// the form takes its mode from that list.
class CustomersAndWorkKinds : public org_form_tests::OrgFormTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        prepare(QString::fromUtf8(CustomersFixture));
    }
    // Id 0 opens a new record. The form stays owned by m_refs, so the returned pointer must not be
    // used after dropForms(). A function returning a value cannot use ASSERT macros; failures are
    // recorded with EXPECT and callers must check the result for null.
    template <class T> T *open(const QString &table, const QString &key, qint32 id, QObject *owner = nullptr)
    {
        TxpEditFormRef ref = CreateEditForm(table, key, owner, QString(), id);
        EXPECT_TRUE(ref) << table.toStdString();
        if (!ref)
            return nullptr;
        auto *f = qobject_cast<T *>(ref.get());
        EXPECT_TRUE(f) << ref->ClassName().toStdString();
        // The raw pointer has to be taken before the next line moves the reference away.
        m_open.append(ref.get());
        m_refs.push_back(std::move(ref));
        // A form of the wrong class is not shown: the && stops at the null pointer, and the caller
        // gets null.
        EXPECT_TRUE(f && f->ShowIfUnlocked());
        return f;
    }
    TxpClientEditForm *client(qint32 id)
    {
        return open<TxpClientEditForm>(QStringLiteral("xp_clients"), QStringLiteral("idclient"), id);
    }
    // The list of kinds of work of one mode, as the main window makes it.
    std::unique_ptr<TxpLookForm> kindsList(int mode)
    {
        std::unique_ptr<TxpLookForm> list(
            CreateLookForm(QStringLiteral("methodical_work_kinds"), QStringLiteral("kid"), nullptr, QString()));
        // The dynamic property "Tag" is the only carrier of the mode: a form opened with this list
        // as owner reports the same number in its Mode field.
        list->setProperty("Tag", mode);
        return list;
    }
    static QStringList commissariats(TxpClientEditForm *f) { return listRows(f->cbCommisariatList, "mcid", "name"); }
};

// --- customers

TEST_F(CustomersAndWorkKinds, AMilitaryCustomerIsNamedOnlyThroughTheOfficePicker)
{
    auto *f = client(0);
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->edtName->ReadOnly());
    EXPECT_FALSE(f->edtName->Button()->isEnabled());
    // The click swaps the two ways of entering a name: typing is blocked and the picker button
    // comes alive.
    f->IsMO->click();
    EXPECT_TRUE(f->edtName->ReadOnly());
    EXPECT_TRUE(f->edtName->Button()->isEnabled());
    {
        ModalDriver driver;
        // The busy windows of the picker's load come first.
        std::function<void(QWidget *)> choose = [&](QWidget *w) {
            auto *picker = qobject_cast<TxpLookupForm *>(w);
            if (!picker) {
                driver.then(choose);
                return;
            }
            // The second office is taken on purpose: a picker that ignored the located row and
            // returned its first one would give 9821 and fail the comparison below.
            picker->DataSource()->LocateID(9822);
            picker->SelectButtonClick();
        };
        // Queued before the button click, since that call runs the modal windows and returns only
        // after they are done.
        driver.then(choose);
        f->edtNameButtonClick();
        // Zero pending handlers proves that the picker really came up and was answered.
        EXPECT_EQ(driver.pending(), 0);
    }
    EXPECT_EQ(f->edtName->Text(), QStringLiteral("Войсковая часть 54321"));
    f->edtAddress->SetText(QStringLiteral("г. Москва"));
    EXPECT_EQ(save(f), QStringList());
    // The new key is not known here, so the row is found as the one that is not 9831. Short name
    // and okpo were never typed; they must have come from the picked office.
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', name, shortname, okpo, ismo) from xp_clients where idclient "
                                    "<> 9831")),
              QStringLiteral("Войсковая часть 54321|в/ч 54321|08654321|t"));
}

TEST_F(CustomersAndWorkKinds, ARegionNarrowsTheCommissariatsAndNoneShowsThemAll)
{
    auto *f = client(9831);
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->cbCommisariatList->isHidden());
    EXPECT_EQ(commissariats(f), QStringList{QStringLiteral("9811|Военный комиссариат Московской области")});
    f->Table->Edit();
    // Setting the field itself, without touching a region control, must be enough to refilter the
    // list: 9801 gives 9811, 9802 gives 9812.
    f->Table->FieldByName(u"region")->SetAsInteger(9802);
    EXPECT_EQ(commissariats(f), QStringList{QStringLiteral("9812|Военный комиссариат Тверской области")});
    f->Table->FieldByName(u"region")->Clear();
    // The extra parentheses keep the comma inside the braces from being read as a macro argument
    // separator.
    EXPECT_EQ(commissariats(f), (QStringList{QStringLiteral("9811|Военный комиссариат Московской области"),
                                             QStringLiteral("9812|Военный комиссариат Тверской области")}));
}

TEST_F(CustomersAndWorkKinds, ANewCustomerSeesEveryCommissariatUntilARegionIsChosen)
{
    auto *f = client(0);
    ASSERT_TRUE(f);
    EXPECT_EQ(commissariats(f), (QStringList{QStringLiteral("9811|Военный комиссариат Московской области"),
                                             QStringLiteral("9812|Военный комиссариат Тверской области")}));
    // No Edit() call is needed here, unlike with the stored customer above.
    f->Table->FieldByName(u"region")->SetAsInteger(9802);
    EXPECT_EQ(commissariats(f), QStringList{QStringLiteral("9812|Военный комиссариат Тверской области")});
}

TEST_F(CustomersAndWorkKinds, WithoutTheCommissariatBoxTheCommissariatIsNullAndLongNamesAreCut)
{
    auto *f = client(9831);
    ASSERT_TRUE(f);
    // Customer 9831 starts with the box ticked, so one click clears it.
    f->cbCommisariat->click();
    EXPECT_TRUE(f->cbCommisariatList->isHidden());
    // 350 characters are cut to 300. The letter takes two bytes in UTF-8, so a cut counted in
    // bytes would leave fewer characters.
    const QString name = QString(350, u'ж');
    f->edtName->setText(name);
    f->MarkModified();
    EXPECT_EQ(save(f), QStringList());
    // concat_ws skips nulls, so the coalesce is what makes an empty commissariat visible in the
    // result.
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', coalesce(commisariat::text, 'null'), is_commisariat, "
                                    "char_length(name)) from xp_clients where idclient = 9831")),
              QStringLiteral("null|f|300"));
    EXPECT_EQ(scalar(QStringLiteral("select name from xp_clients where idclient = 9831")), QString(300, u'ж'));
}

TEST_F(CustomersAndWorkKinds, ACustomerNeedsANameAShortNameAndAnAddress)
{
    // Each case leaves one field holding a single space and fills the other two, so blanks must
    // count as empty and the message must name the right field.
    const struct
    {
        const char *name, *shortName, *address, *message;
    } cases[] = {{" ", "АО", "г. Тверь", "Заполните название."},
                 {"АО Прибор", " ", "г. Тверь", "Заполните сокращенное название."},
                 {"АО Прибор", "АО", " ", "Заполните адрес."}};
    for (const auto &c : cases) {
        auto *f = client(0);
        ASSERT_TRUE(f);
        f->edtName->setText(QString::fromUtf8(c.name));
        f->edtShortName->setText(QString::fromUtf8(c.shortName));
        f->edtAddress->SetText(QString::fromUtf8(c.address));
        EXPECT_EQ(save(f, {QStringLiteral("Ок")}), QStringList{CwWarn + QString::fromUtf8(c.message)});
        dropForms();
    }
    // Only the customer from the fixture is left: none of the three refused saves wrote a row.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from xp_clients")), QStringLiteral("1"));
}

// --- kinds of work

TEST_F(CustomersAndWorkKinds, TheModeComesFromTheOwningListAndSetsTheColumnsTheSectionsAndTheUnits)
{
    const std::unique_ptr<TxpLookForm> list = kindsList(3);
    auto *f = open<TxpMetWorkKindsEditForm>(QStringLiteral("methodical_work_kinds"), QStringLiteral("kid"), 0, list.get());
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Mode, 3);
    EXPECT_FALSE(f->Table->ReadOnly);
    EXPECT_EQ(f->seColIndex->minimum(), 1);
    EXPECT_EQ(f->seColIndex->maximum(), 68);
    // The other section, 'Издания', belongs to a kind of mode 0 and must not be offered; the same
    // goes for the unit 'Страницы'.
    EXPECT_EQ(f->cbRazdel->count(), 1);
    EXPECT_EQ(f->cbRazdel->itemText(0), QStringLiteral("Аудиторная работа"));
    EXPECT_EQ(listRows(f->cbUnit, "id", "name"), QStringList{QStringLiteral("9841|Часы")});
    EXPECT_EQ(f->cbValueType->currentText(), QStringLiteral("Число"));
    // The refused save leaves the form open and usable; the same form is filled in and saved
    // below.
    EXPECT_EQ(save(f, {QStringLiteral("Ок")}), QStringList{CwInfo + QStringLiteral("Заполните поле \"Название вида работ\"")});
    f->edtKindName->SetText(QStringLiteral("Проведение практических занятий"));
    f->cbRazdel->setEditText(QStringLiteral("Аудиторная работа"));
    // The upper bound itself must be accepted and stored, not just values below it.
    f->seColIndex->setValue(68);
    f->chkArchive->click();
    EXPECT_EQ(save(f), QStringList());
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', mode, razdel, col_index, value_type, status) from "
                                    "methodical_work_kinds where kind_name = 'Проведение практических занятий'")),
              QStringLiteral("3|Аудиторная работа|68|1|1"));
}

TEST_F(CustomersAndWorkKinds, TheListsAddButtonOpensAnEditableFormOfItsMode)
{
    // As the main window opens it: the list of kinds of teaching work.
    const std::unique_ptr<TxpLookForm> list = kindsList(3);
    list->SetSQL(QStringLiteral("SELECT kid, kind_name AS \"Название\" FROM methodical_work_kinds WHERE coalesce(mode,0)=3 "
                                "ORDER BY sorting"));
    list->resize(600, 400);
    list->show();
    list->DataSource()->ShowIndicator = false;
    // These starting values all contradict the expectations below, so a handler that never reaches
    // the form cannot pass unnoticed.
    int mode = -2;
    bool readOnly = true;
    int highest = 0;
    {
        ModalDriver driver;
        // Busy windows of the record form come first.
        std::function<void(QWidget *)> fill = [&](QWidget *w) {
            auto *f = qobject_cast<TxpMetWorkKindsEditForm *>(w);
            if (!f) {
                driver.then(fill);
                return;
            }
            // The state is copied out while the form is open; the checks run after the modal call
            // has returned.
            mode = f->Mode;
            readOnly = f->Table->ReadOnly;
            highest = f->seColIndex->maximum();
            f->edtKindName->SetText(QStringLiteral("Проведение групповых упражнений"));
            f->seColIndex->setValue(12);
            f->SaveButton->click();
        };
        driver.then(fill);
        list->AddButton->click();
        EXPECT_EQ(driver.pending(), 0);
    }
    EXPECT_EQ(mode, 3);
    EXPECT_FALSE(readOnly);
    EXPECT_EQ(highest, 68);
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', mode, col_index) from methodical_work_kinds where kind_name = "
                                    "'Проведение групповых упражнений'")),
              QStringLiteral("3|12"));
    // The list shows the new kind as its current row.
    EXPECT_EQ(scalar(QStringLiteral("select kid from methodical_work_kinds where kind_name = 'Проведение групповых "
                                    "упражнений'")),
              QString::number(list->DataSource()->CurrentID()));
}

TEST_F(CustomersAndWorkKinds, ReadingRightsOnTheModesSectionMakeTheFormReadOnly)
{
    // Only the section of mode 3 is limited. The form of mode 0 opened afterwards must stay
    // editable, which shows that rights are looked up per mode.
    m_access.Levels.insert(QStringLiteral("Виды учебной работы"), QStringLiteral("Чтение"));
    const std::unique_ptr<TxpLookForm> teaching = kindsList(3);
    auto *f = open<TxpMetWorkKindsEditForm>(QStringLiteral("methodical_work_kinds"), QStringLiteral("kid"), 9851,
                                            teaching.get());
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->Table->ReadOnly);
    EXPECT_FALSE(f->SaveButton->isVisible());
    dropForms();
    const std::unique_ptr<TxpLookForm> methodical = kindsList(0);
    auto *g = open<TxpMetWorkKindsEditForm>(QStringLiteral("methodical_work_kinds"), QStringLiteral("kid"), 9852,
                                            methodical.get());
    ASSERT_TRUE(g);
    EXPECT_FALSE(g->Table->ReadOnly);
    // The column limit depends on the mode: 66 here against 68 for mode 3.
    EXPECT_EQ(g->seColIndex->maximum(), 66);
    EXPECT_EQ(g->cbRazdel->currentText(), QStringLiteral("Издания"));
}

TEST_F(CustomersAndWorkKinds, WithoutAnOwningListOrWithAnUnknownModeTheFormIsReadOnly)
{
    auto *f = open<TxpMetWorkKindsEditForm>(QStringLiteral("methodical_work_kinds"), QStringLiteral("kid"), 9851);
    ASSERT_TRUE(f);
    // The stored row 9851 has mode 3, yet the form reports -1: the mode is taken from the owner
    // alone, never from the record.
    EXPECT_EQ(f->Mode, -1);
    EXPECT_TRUE(f->Table->ReadOnly);
    EXPECT_EQ(f->seColIndex->maximum(), 9999);
    dropForms();
    const std::unique_ptr<TxpLookForm> odd = kindsList(7);
    auto *g = open<TxpMetWorkKindsEditForm>(QStringLiteral("methodical_work_kinds"), QStringLiteral("kid"), 9851, odd.get());
    ASSERT_TRUE(g);
    // An unknown mode is kept as given, but gets the same read-only state and the same limit of
    // 9999 as a missing one.
    EXPECT_EQ(g->Mode, 7);
    EXPECT_TRUE(g->Table->ReadOnly);
    EXPECT_EQ(g->seColIndex->minimum(), 1);
    EXPECT_EQ(g->seColIndex->maximum(), 9999);
}

// The table has a section row for each of the five modes: the form goes by
// its mode's section, whichever row the table lookup would meet first.
TEST_F(CustomersAndWorkKinds, TheInheritedRightsRuleReadsTheModesSection)
{
    sql(QStringLiteral("INSERT INTO xp_access_rasdel (name, parent, tablename) VALUES "
                       "('Виды воспитательной работы', 2, 'methodical_work_kinds'), "
                       "('Виды методической работы', 2, 'methodical_work_kinds'), "
                       "('Виды научной работы', 2, 'methodical_work_kinds'), "
                       "('Виды проф-должн. подготовки', 2, 'methodical_work_kinds'), "
                       "('Виды учебной работы', 2, 'methodical_work_kinds')"));
    m_access.Fallback = QStringLiteral("Нет");
    // In the third case full rights lie on a section of the same table but of another mode, and
    // must not make the form editable.
    const struct
    {
        int Mode;
        qint32 Kind;
        const char *Full; // the one section with "Полный"; the others "Чтение"
        bool ReadOnly;
    } cases[] = {
        {3, 9851, "Виды учебной работы", false},
        {0, 9852, "Виды методической работы", false},
        {3, 9851, "Виды воспитательной работы", true},
    };
    for (const auto &c : cases) {
        m_access.Levels.clear();
        // Every section gets reading rights first; the insert after the loop then replaces the
        // level of the one under test.
        for (int mode = 0; mode < 5; ++mode)
            m_access.Levels.insert(TxpMetWorkKindsEditForm::ModeSection(mode), QStringLiteral("Чтение"));
        m_access.Levels.insert(QString::fromUtf8(c.Full), QStringLiteral("Полный"));
        // Names asked for in the previous case would otherwise spoil the check that no other
        // mode's section was consulted.
        m_access.Asked.clear();
        const std::unique_ptr<TxpLookForm> list = kindsList(c.Mode);
        auto *f = open<TxpMetWorkKindsEditForm>(QStringLiteral("methodical_work_kinds"), QStringLiteral("kid"), c.Kind,
                                                list.get());
        ASSERT_TRUE(f);
        EXPECT_EQ(f->Table->ReadOnly, c.ReadOnly) << c.Mode << c.Full;
        EXPECT_EQ(f->SaveButton->isVisible(), !c.ReadOnly) << c.Mode << c.Full;
        const QString own = QStringLiteral("Справочники/") + TxpMetWorkKindsEditForm::ModeSection(c.Mode);
        EXPECT_TRUE(m_access.Asked.contains(own)) << m_access.Asked.join(u';').toStdString();
        // The right outcome is not enough: a form that also asked about one of the other four
        // sections fails here, even if its rights came out correct.
        for (int mode = 0; mode < 5; ++mode) {
            if (mode == c.Mode)
                continue;
            EXPECT_FALSE(m_access.Asked.contains(QStringLiteral("Справочники/")
                                                     + TxpMetWorkKindsEditForm::ModeSection(mode)))
                << m_access.Asked.join(u';').toStdString();
        }
        dropForms();
    }
}

} // namespace

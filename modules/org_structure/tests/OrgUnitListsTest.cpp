// The lists of faculties, cathedras, divisions and positions against the
// real data service: what the main window's commands open, the status
// filters, the units above, and the positions' staff, vacancies and units.

#include "ModuleTest.h"

#include "AdvGlowButton.h"
#include "DBGridEh.h"
#include "VarUtils.h"
#include "xpEditFormUnit.h"
#include "FakeAccess.h"
#include "MemTable.h"
#include "ModuleContract.h"
#include "cxComboBox.h"
#include "xpAppUnit.h"
#include "xpCathedraLookFormUnit.h"
#include "xpFacultyLookFormUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpPositionsLookFormUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpStructDivisionLookFormUnit.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTimer>
#include <QHeaderView>

#include <algorithm>
#include <memory>

// Opens the module's list forms over a small set of fixture rows and compares what they show with
// exact lists of texts. Each test gets the rows, the registered module, an access service and a
// replaced institution name from SetUp, then makes a form by name through open(), which also shows
// and loads it. Contents are read from the form's memory table by column caption, or from the
// grid's model where the order on screen is tested. One member owns the current form, so opening
// another list destroys the one before it and pointers to that become invalid. TearDown removes
// the form first and then puts back the shared name and access service.
void registerOrgStructureModule(xp::TModuleRegistry &Registry);

namespace {

// 9301 stands alone, the closed 9302 lies below the faculty 9501, which lies
// below 9301; 9502 is closed and has no unit above. The cathedra 9601 lies
// below 9501, the closed 9602 below the division 9301. Position 9101 has two
// vacant rows in one cathedra and two in one division; 9102 counts its
// holders (two, one of them twice) and units (three, 9301 twice).
const char *const OrgListsFixture =
    "INSERT INTO struct_divisions_levels (sdlid, levelname) VALUES (9701, 'Управление');"
    "INSERT INTO people (mid, lastname, firstname, patronymic) VALUES (9201, 'Морозов', 'Андрей', 'Петрович'), "
    "(9202, 'Ершова', 'Ольга', 'Ивановна'), (9203, 'Белов', 'Игорь', 'Сергеевич');"
    "INSERT INTO struct_divisions (sdid, sdlid, divisionname, code, f_owner, status) VALUES "
    "(9301, 9701, 'Учебный отдел', '01', 0, 0), (9302, NULL, 'Старый отдел', '05.1', 9501, 1);"
    "INSERT INTO faculty (idfaculty, faculty, \"ShortName\", state, f_owner, dean) VALUES "
    "(9501, 'Инженерный факультет', 'ИФ', 'Действующий', 268444757, 9201), "
    "(9502, 'Факультет связи', 'ФС', 'Закрыт', 0, NULL);"
    "INSERT INTO cathedras (idcathedra, cathedra, faculty, state) VALUES "
    "(9601, 'Кафедра связи', 9501, 'Действующая'), (9602, 'Кафедра истории', 268444757, 'Закрыта');"
    "INSERT INTO positions (pid, name, shortname, civil_or_military, main_position_code, part_time_position_code, "
    "multiposition, razdel) VALUES "
    "(9101, 'Преподаватель', 'преп.', 1, '300330', '12', 0, 2), (9102, 'Инженер', 'инж.', 0, '300330', NULL, 1, 2), "
    "(9103, 'Старший преподаватель', NULL, 5, NULL, NULL, NULL, NULL), (9104, 'Слесарь', NULL, 0, NULL, NULL, 0, 1), "
    "(9105, 'Начальник курса', NULL, 1, NULL, NULL, 0, 0);"
    "INSERT INTO cathedra_personnel (cpid, cid, positionid, mid) VALUES "
    "(9801, 9601, 9101, 9201), (9802, 9601, 9101, 0), (9803, 9601, 9101, NULL);"
    "INSERT INTO faculty_personnel (fpid, facultyid, positionid, mid) VALUES (9401, 9501, 9101, 9202), "
    "(9402, 9501, 9102, 9202);"
    "INSERT INTO division_personnel (dpid, sdid, positionid, mid) VALUES "
    "(9901, 9301, 9101, 0), (9902, 9301, 9101, 0), (9903, 9301, 9102, 9203), (9904, 9302, 9102, 9202), "
    "(9905, 9301, 9102, 9203);";

// Keeps the state that a test changes outside itself, the institution name and the access service,
// and the one form open at a time. The helpers report a missing form or column as a test failure
// and go on with null or an empty text, so that the test can stop at its own assertion.
class OrgUnitLists : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        // errorOf() gives the text of the error, and an empty text means that the rows went in. A
        // fatal failure here keeps the test body from running on incomplete rows.
        const QString error = db().errorOf(QString::fromUtf8(OrgListsFixture));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        registerOrgStructureModule(m_modules);
        SetAccessService(&m_access);
        // The application object outlives the test, so its name is kept for TearDown to restore.
        // The new name contains apostrophes, which would end a plain SQL literal; the faculty list
        // has to show it unchanged as the unit above 9502.
        m_institution = xpApp().GOUName;
        xpApp().GOUName = QStringLiteral("Академия 'Связь'");
    }
    void TearDown() override
    {
        // The form goes while the access service and the database are still there for it to use.
        m_list.reset();
        // No event loop runs between tests, so objects given to deleteLater() are deleted here by
        // hand, before the base class takes down what they may still use.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        xpApp().GOUName = m_institution;
        // The service is a member of this fixture, so a pointer left behind would dangle after the
        // test.
        SetAccessService(nullptr);
        ModuleTest::TearDown();
    }
    // Made through the registry as the main window's command makes it, shown
    // and loaded.
    template <class T> T *open(const QString &Name, const QString &Section = QString())
    {
        // An entry without a refresh function is refused as well, since the function is called
        // below and an empty one cannot be.
        const xp::TFormEntry *entry = m_modules.FindForm(Name);
        if (!entry || !entry->Refresh) {
            ADD_FAILURE() << "not registered with a refresh: " << Name.toStdString();
            return nullptr;
        }
        xp::TFormRequest r;
        r.Name = Name;
        // The group is filled in only together with a section; a request without a section names
        // neither.
        r.AccessGroup = Section.isEmpty() ? QString() : QStringLiteral("Справочники");
        r.AccessSection = Section;
        r.AutoRefresh = true;
        // The new form is made first and then the previous one is deleted, so a pointer from an
        // earlier open() must not be used after this line.
        m_list.reset(m_modules.CreateForm(r));
        // T may be a common base class: the tests that loop over the three unit lists ask for
        // TxpOrgUnitStatusLookForm, while others ask for the list's own class.
        auto *list = qobject_cast<T *>(m_list.get());
        if (!list) {
            ADD_FAILURE() << "not of its class: " << Name.toStdString();
            return nullptr;
        }
        list->show();
        entry->Refresh(list);
        return list;
    }
    // The rows of the named columns, "a|b|..." each, in the list's order.
    static QStringList rows(TxpLookForm *List, const QStringList &Captions)
    {
        // The values come from the table behind the grid, so the result does not depend on which
        // rows or columns are in sight.
        xp::MemTable *t = List->DataSource()->MemTable();
        QList<int> cols;
        for (const QString &c : Captions) {
            // The search runs through to the last field, so of two columns with the same caption
            // the later one is taken.
            int found = -1;
            for (int i = 0; i < t->fieldCount(); ++i)
                if (t->column(i).Caption() == c)
                    found = i;
            if (found < 0)
                ADD_FAILURE() << "no column " << c.toStdString();
            // A missing column is kept as -1 and gives empty cells below, so the other cells stay
            // in their places and the output remains readable next to the failure.
            cols << found;
        }
        QStringList out;
        for (int r = 0; r < t->recordCount(); ++r) {
            QStringList cells;
            for (int c : cols)
                cells << (c < 0 ? QString() : t->text(r, c));
            out << cells.join(u'|');
        }
        return out;
    }
    static QStringList column(TxpLookForm *List, const QString &Caption)
    {
        return rows(List, {Caption});
    }
    // Expected names are put together by the database's own function, so the tests do not fix how
    // a name is shortened or ordered.
    QString fio(int Mid) { return db().scalar(QStringLiteral("SELECT xp_f_get_mid_fio(%1, 1)").arg(Mid)); }

    xp::TModuleRegistry m_modules;
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    // Owns the form; the pointer that open() returns is borrowed from it.
    std::unique_ptr<QWidget> m_list;
    QString m_institution;
};

TEST_F(OrgUnitLists, EachListHasItsCaptionTableAndSecondStatusChosen)
{
    struct Case
    {
        const char *Name;
        const char *Caption;
        const char *Table;
        const char *Key;
        QStringList Items;
    };
    // The statuses are worded differently in each list, to agree with the gender of the unit's
    // name in Russian, so every list has its own expected items.
    const Case cases[] = {
        {"TxpCathedraLookForm", "Кафедры", "cathedras", "idcathedra", {"Все", "Действующая", "Закрыта"}},
        {"TxpFacultyLookForm", "Факультеты", "faculty", "idfaculty", {"Все", "Действующий", "Закрыт"}},
        {"TxpStructDivisionLookForm", "Структурные подразделения", "struct_divisions", "sdid",
         {"Все", "Действующее", "Закрыто"}},
    };
    for (const Case &c : cases) {
        auto *list = open<TxpOrgUnitStatusLookForm>(QString::fromLatin1(c.Name));
        ASSERT_TRUE(list) << c.Name;
        EXPECT_EQ(list->windowTitle(), QString::fromUtf8(c.Caption));
        EXPECT_EQ(list->TableName(), QString::fromLatin1(c.Table));
        EXPECT_EQ(list->KeyField(), QString::fromLatin1(c.Key));
        QStringList items;
        for (int i = 0; i < list->cbStatus->count(); ++i)
            items << list->cbStatus->itemText(i);
        EXPECT_EQ(items, c.Items) << c.Name;
        // Index 1 is the active state, so a freshly opened list leaves out the closed units.
        EXPECT_EQ(list->cbStatus->currentIndex(), 1) << c.Name;
    }
}

TEST_F(OrgUnitLists, TheStatusTakesEffectOnRefreshAndAllListsEveryUnit)
{
    struct Case
    {
        const char *Name;
        const char *Column;
        QStringList Active, Closed, All;
    };
    // Active, Closed and All belong to the combo's indexes 1, 2 and 0. Cathedras and faculties
    // store their state as a word, divisions as 0 or 1, yet the filter has to act alike in all
    // three. The lists are compared in order, so All also checks the sorting by name.
    const Case cases[] = {
        {"TxpCathedraLookForm", "Полное название кафедры", {"Кафедра связи"}, {"Кафедра истории"},
         {"Кафедра истории", "Кафедра связи"}},
        {"TxpFacultyLookForm", "Полное название факультета", {"Инженерный факультет"}, {"Факультет связи"},
         {"Инженерный факультет", "Факультет связи"}},
        {"TxpStructDivisionLookForm", "Название", {"Учебный отдел"}, {"Старый отдел"}, {"Старый отдел", "Учебный отдел"}},
    };
    for (const Case &c : cases) {
        auto *list = open<TxpOrgUnitStatusLookForm>(QString::fromLatin1(c.Name));
        ASSERT_TRUE(list);
        const QString col = QString::fromUtf8(c.Column);
        // This is the state right after opening, with the default status and no click yet.
        EXPECT_EQ(column(list, col), c.Active) << c.Name;
        list->cbStatus->setCurrentIndex(2);
        // Only "Обновить" applies it.
        EXPECT_EQ(column(list, col), c.Active) << c.Name;
        list->RefreshButton->click();
        EXPECT_EQ(column(list, col), c.Closed) << c.Name;
        list->cbStatus->setCurrentIndex(0);
        list->RefreshButton->click();
        EXPECT_EQ(column(list, col), c.All) << c.Name;
    }
}

TEST_F(OrgUnitLists, UnitsShowTheUnitAboveAndTheirStaff)
{
    // The section passed here becomes the form's access object, which is checked below; the other
    // lists in this test are opened without one.
    auto *cathedras = open<TxpCathedraLookForm>(QStringLiteral("TxpCathedraLookForm"), QStringLiteral("Кафедры"));
    ASSERT_TRUE(cathedras);
    EXPECT_EQ(cathedras->AccessObject, QStringLiteral("Кафедры"));
    // Index 0 with a refresh brings in the closed units too, so both fixture rows can be compared.
    cathedras->cbStatus->setCurrentIndex(0);
    cathedras->RefreshButton->click();
    // The cathedra 9601 has three staff rows but one person, since rows with mid 0 or null are
    // vacancies. The closed 9602 has the owner 268444757, which is 268435456 + 9301, and shows the
    // division 9301 above it; the plain owner 9501 of 9601 shows the faculty.
    EXPECT_EQ(rows(cathedras, {"Полное название кафедры", "Вышестоящее подразделение", "Кол-во сотрудников", "Статус"}),
              (QStringList{"Кафедра истории|Учебный отдел|0|Закрыта", "Кафедра связи|Инженерный факультет|1|Действующая"}));

    auto *faculties = open<TxpFacultyLookForm>(QStringLiteral("TxpFacultyLookForm"));
    ASSERT_TRUE(faculties);
    faculties->cbStatus->setCurrentIndex(0);
    faculties->RefreshButton->click();
    // Both staff rows of 9501 belong to the person 9202, who is counted once. The faculty 9502 has
    // the owner 0 and shows the institution's name as the unit above; its missing dean leaves the
    // last cell empty.
    EXPECT_EQ(rows(faculties, {"Полное название факультета", "Сокращение", "Вышестоящее подразделение",
                               "Кол-во сотрудников", "Статус", "Начальник факультета"}),
              (QStringList{"Инженерный факультет|ИФ|Учебный отдел|1|Действующий|" + fio(9201),
                           "Факультет связи|ФС|Академия 'Связь'|0|Закрыт|"}));

    auto *divisions = open<TxpStructDivisionLookForm>(QStringLiteral("TxpStructDivisionLookForm"));
    ASSERT_TRUE(divisions);
    divisions->cbStatus->setCurrentIndex(0);
    divisions->RefreshButton->click();
    // The division 9301 has two vacant rows and two rows of the person 9203, which makes one
    // member of staff. Its owner is 0 as well, but this list leaves the unit above empty where the
    // faculty list shows the institution. The level of 9302 is null and gives an empty cell.
    EXPECT_EQ(rows(divisions, {"Название", "Уровень", "Вышестоящее подразделение", "Кол-во сотрудников"}),
              (QStringList{"Старый отдел||Инженерный факультет|1", "Учебный отдел|Управление||1"}));
}

TEST_F(OrgUnitLists, NamesBeginningWithNumbersSortAsNumbers)
{
    // The rows are added before the list is opened, so its first load already includes them.
    ASSERT_TRUE(db()
                    .errorOf(QStringLiteral("INSERT INTO cathedras (cathedra, faculty, state) VALUES "
                                            "('10 кафедра', 0, 'Действующая'), ('9 кафедра', 0, 'Действующая')"))
                    .isEmpty());
    auto *list = open<TxpCathedraLookForm>(QStringLiteral("TxpCathedraLookForm"));
    ASSERT_TRUE(list);
    // As plain text "10 кафедра" would come before "9 кафедра", because 1 sorts before 9. The
    // closed cathedra 9602 is absent since the list opens on the active status.
    EXPECT_EQ(column(list, QStringLiteral("Полное название кафедры")),
              (QStringList{"9 кафедра", "10 кафедра", "Кафедра связи"}));
}

// A click on the name's title sorts by its hidden "index_" key: 9 before 10
// rising, 10 before 9 falling, in each of the three unit lists.
TEST_F(OrgUnitLists, ClickingTheNameTitleSortsByItsNaturalKey)
{
    ASSERT_TRUE(db()
                    .errorOf(QStringLiteral(
                        "INSERT INTO cathedras (cathedra, faculty, state) VALUES ('10 кафедра', 0, 'Действующая'), "
                        "('9 кафедра', 0, 'Действующая');"
                        "INSERT INTO faculty (faculty, state, f_owner) VALUES ('10 факультет', 'Действующий', 0), "
                        "('9 факультет', 'Действующий', 0);"
                        "INSERT INTO struct_divisions (divisionname, f_owner, status) VALUES ('10 отдел', 0, 0), "
                        "('9 отдел', 0, 0)"))
                    .isEmpty());
    // Rising holds the active units in natural order; the falling order is made from it by
    // reversal and needs no list of its own.
    struct Case
    {
        const char *Name;
        const char *Column;
        QStringList Rising;
    };
    const Case cases[] = {
        {"TxpCathedraLookForm", "Полное название кафедры", {"9 кафедра", "10 кафедра", "Кафедра связи"}},
        {"TxpFacultyLookForm", "Полное название факультета", {"9 факультет", "10 факультет", "Инженерный факультет"}},
        {"TxpStructDivisionLookForm", "Название", {"9 отдел", "10 отдел", "Учебный отдел"}},
    };
    for (const Case &c : cases) {
        auto *list = open<TxpOrgUnitStatusLookForm>(QString::fromLatin1(c.Name));
        ASSERT_TRUE(list) << c.Name;
        TDBGridEh *grid = list->DataGrid;
        // Stays -1 if no visible column has the title, and the assertion after the loop then stops
        // the test before -1 is used as a header section.
        int col = -1;
        for (TColumnEh *column : grid->Columns())
            if (column->Visible() && column->Title() == QString::fromUtf8(c.Column))
                col = column->Index();
        ASSERT_GE(col, 0) << c.Name;
        // Reads the first column found above from the grid's model, row by row, which gives the
        // order as the user sees it. It is called anew after each click.
        auto shown = [&] {
            QStringList names;
            for (int r = 0; r < grid->model()->rowCount(); ++r)
                names << grid->model()->index(r, col).data().toString();
            return names;
        };
        // Emitting the header's signal stands in for the mouse click. The cathedras already open
        // in rising order, so for them it is the second click that shows the title really sorts.
        emit grid->header()->sectionClicked(col);
        EXPECT_EQ(shown(), c.Rising) << c.Name;
        emit grid->header()->sectionClicked(col);
        QStringList falling = c.Rising;
        // An exact reversal is expected because the names in a list are all different, leaving no
        // equal rows whose order could vary.
        std::reverse(falling.begin(), falling.end());
        EXPECT_EQ(shown(), falling) << c.Name;
    }
}

// "Добавить" and "Изменить" open the unit's own record form, new or on the
// current row.
TEST_F(OrgUnitLists, AddAndEditOpenTheUnitsRecordForm)
{
    // Key is the active unit of the list, which is the one in sight under the default status and
    // so can be made the current row.
    struct Case
    {
        const char *Name;
        const char *Form;
        qint32 Key;
    };
    const Case cases[] = {
        {"TxpCathedraLookForm", "TxpCathedraEditForm", 9601},
        {"TxpFacultyLookForm", "TxpFacultyEditForm", 9501},
        {"TxpStructDivisionLookForm", "TxpStructDivisionsEditForm", 9301},
    };
    for (const Case &c : cases) {
        auto *list = open<TxpOrgUnitStatusLookForm>(QString::fromLatin1(c.Name));
        ASSERT_TRUE(list) << c.Name;
        for (TAdvGlowButton *button : {list->AddButton, list->EditButton}) {
            const bool add = button == list->AddButton;
            // Only editing depends on the current row; adding has to give a new record wherever
            // the list stands.
            if (!add)
                list->DataSource()->LocateID(c.Key);
            // If no form is created, the name stays empty and the id stays -1. Neither can be
            // mistaken for a result, since 0 is the id expected of a new record.
            QString form;
            qint64 id = -1;
            // The record form is noted as the list made it and closed once it
            // is the modal window (busy windows come and go before it).
            auto &source = *list->DataSource();
            // The handler already set is kept, called first by the new one and put back after the
            // click, so the list goes on working as before.
            const auto previous = source.OnEditFormCreated;
            source.OnEditFormCreated = [&, previous](QObject *Sender, TxpForm *Form) {
                if (previous)
                    previous(Sender, Form);
                auto *f = qobject_cast<TxpEditForm *>(Form);
                // A fatal assertion leaves just this handler, not the test; the empty form name
                // then fails the check after the click.
                ASSERT_TRUE(f);
                form = f->ClassName();
                id = xp::varToInt64(f->ID);
                // Without this, closing the form could bring up a question about unsaved data that
                // nobody in the test answers.
                f->CloseWithoutQuestion = true;
                // The timer is a child of the form and is deleted with it, so it cannot fire for a
                // form that is gone.
                auto *closer = new QTimer(f);
                QObject::connect(closer, &QTimer::timeout, f, [f] {
                    if (f->isVisible() && QApplication::activeModalWidget() == f)
                        f->close();
                });
                // The timer repeats every 20 ms, since at its first shot the form may not be the
                // active modal window yet. A single shot could pass too early and leave the form
                // open for good.
                closer->start(20);
            };
            button->click();
            // The handler refers to variables of this loop pass, so it must not stay in the source
            // beyond it.
            source.OnEditFormCreated = previous;
            EXPECT_EQ(form, QString::fromLatin1(c.Form)) << c.Name << add;
            // A new record has the id 0, an edited one the key of the located row, for example
            // 9601 for the cathedras.
            EXPECT_EQ(id, add ? 0 : c.Key) << c.Name << add;
        }
    }
}

TEST_F(OrgUnitLists, PositionsShowHoldersVacanciesAndUnitsOfTheChosenClassifier)
{
    auto *list = open<TxpPositionsLookForm>(QStringLiteral("TxpPositionsLookForm"));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->windowTitle(), QStringLiteral("Должности"));
    EXPECT_EQ(list->AccessObject, QStringLiteral("Должности"));
    // The first entry is the classifier whose positions have razdel 1, which in the fixture is
    // 9104 alone.
    EXPECT_EQ(list->cbRazdel->currentIndex(), 0);
    const QStringList cols{"Код основной должности", "Полное название", "Сокращенное название", "Гражд./ военный",
                           "Сотрудники", "Вакансии", "Подразделение"};
    // Nobody holds 9104 and no unit has it: the holders and units are empty texts, while the
    // vacancies are shown as 0.
    EXPECT_EQ(rows(list, cols), (QStringList{"|Слесарь||Гражданский||0|"}));

    // The classifier reloads at once.
    list->cbRazdel->setCurrentIndex(1);
    // The names are sorted because the list joins them in order of name, not in the order of the
    // staff rows.
    const QStringList holders{fio(9202), fio(9201)};
    QStringList sorted = holders;
    sorted.sort();
    // With multiposition 1 the position 9102 shows numbers: its four staff rows hold two people,
    // 9202 and 9203, in three units, 9501, 9301 and 9302. With multiposition 0 the position 9101
    // shows names instead. The two codes are joined as "300330-12", and a null second code leaves
    // "300330" without a dash.
    EXPECT_EQ(rows(list, cols),
              (QStringList{"300330|Инженер|инж.|Гражданский|2|0|3",
                           "300330-12|Преподаватель|преп.|Военный|" + sorted.join(QStringLiteral(", "))
                               + "|3|Инженерный факультет, Кафедра связи, Учебный отдел"}));

    // The additional classifier also takes the rows without one.
    list->cbRazdel->setCurrentIndex(3);
    // Index 3 takes both razdel 0, which 9105 has, and null, which 9103 has.
    EXPECT_EQ(column(list, QStringLiteral("Полное название")), (QStringList{"Начальник курса", "Старший преподаватель"}));
    // The value 1 is shown as military and 0 as civilian; the 5 of the position 9103 has no text
    // and gives an empty cell.
    EXPECT_EQ(column(list, QStringLiteral("Гражд./ военный")), (QStringList{"Военный", ""}));
}

TEST_F(OrgUnitLists, OnlyTheAdditionalClassifierIsEditedAndCopyIsHidden)
{
    struct Case
    {
        const char *Level;
        int Item;
        bool Editable;
    };
    // Editing needs both the additional classifier at index 3 and full access: the first three
    // rows fail on the classifier, the last one on the level.
    const Case cases[] = {{"Полный", 0, false}, {"Полный", 1, false}, {"Полный", 2, false},
                          {"Полный", 3, true},  {"Чтение", 3, false}};
    for (const Case &c : cases) {
        // The level is set before the form is made, and each case opens a new form, so no button
        // state is carried over from the case before.
        m_access.Fallback = QString::fromUtf8(c.Level);
        auto *list = open<TxpPositionsLookForm>(QStringLiteral("TxpPositionsLookForm"));
        ASSERT_TRUE(list);
        // For item 0 this changes nothing, as the combo opens on it, so the first case checks the
        // buttons as they are right after loading.
        list->cbRazdel->setCurrentIndex(c.Item);
        EXPECT_EQ(list->AddButton->isEnabled(), c.Editable) << c.Level << c.Item;
        EXPECT_EQ(list->DeleteButton->isEnabled(), c.Editable) << c.Level << c.Item;
        // open() has shown the form, which gives this check its meaning: on a form never shown,
        // isVisible() would be false for every button.
        EXPECT_FALSE(list->CloneButton->isVisible()) << c.Level << c.Item;
        EXPECT_FALSE(list->CloneButton->isEnabled()) << c.Level << c.Item;
    }
}

} // namespace

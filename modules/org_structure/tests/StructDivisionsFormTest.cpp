// The record form of a structural division against the real data service:
// registration and the record path, a new division, loading its pages, the
// superior unit and head, the code rules and checks, the two list
// questions, the staff totals and page, saving, the rights and the
// retraining plans.

#include "OrgFormFixture.h"

#include "Clock.h"
#include "FakeAccess.h"
#include "Field.h"
#include "MemTable.h"
#include "ModalDriver.h"
#include "ModuleContract.h"
#include "OrgUnitPattern.h"
#include "PgTestDatabase.h"
#include "VarUtils.h"
#include "VirtualStringTree.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxTreeList.h"
#include "cxeditors.h"
#include "personnel/PersonnelAssignmentFrameUnit.h"
#include "qdmButtonEdit.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpEditFormUnit.h"
#include "xpFilesFrameUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpLookFrameUnit.h"
#include "xpLookupFormUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpStructDivisionsEditFormUnit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QHeaderView>
#include <QTest>
#include <QToolButton>
#include <QTreeWidgetItem>

#include <set>

namespace {

using xp::testing::ModalDriver;

// Marks a division's id where units of several kinds share one number space, as in f_owner, div_id
// and depid. It is bit 28, so for small ids the OR equals a sum: 9301 becomes 268444757, the value
// written out in the fixture. Cathedras carry 536870912 instead, and faculties keep their plain
// id.
constexpr qint32 DivisionBit = 268435456;


// The fixed "now" of these tests. The year box opens on 2026 because of it, and the training dates
// in the fixture are chosen around that year.
QDateTime divisionsNow()
{
    return QDateTime(QDate(2026, 3, 14), QTime(10, 30));
}

// 9301 "Управление кадров" (code 01) has 9302, 9307 and 9308 below it, 9302
// has 9303; 9304 stands alone with an Инженер of 250 hundredths coded
// "010" (the only staff whose rates do not add up to whole rates); 9305 is
// closed, 9306 has no code. A faculty (05) and a cathedra (06) hold codes
// too.
const char *const DivisionsFixture =
    "INSERT INTO xp_access_rasdel (name, parent, tablename) SELECT 'Структурные подразделения', 2, 'struct_divisions' "
    "WHERE NOT EXISTS (SELECT 1 FROM xp_access_rasdel WHERE parent = 2 AND tablename = 'struct_divisions');"
    "INSERT INTO struct_divisions_levels (sdlid, levelname) VALUES (9001, 'Отдел'), (9002, 'Управление');"
    "INSERT INTO positions (pid, name, civil_or_military) VALUES (9101, 'Начальник', 1), (9102, 'Инженер', 0), "
    "(9103, 'Техник', 0);"
    "INSERT INTO people (mid, lastname, firstname, patronymic) VALUES (9201, 'Морозов', 'Андрей', 'Петрович'), "
    "(9202, 'Ершова', 'Ольга', 'Ивановна'), (9203, 'Титов', 'Павел', 'Сергеевич'), (9204, 'Белов', 'Игорь', 'Львович');"
    "INSERT INTO xp_personal_file (mid, workstatus, \"Position\") VALUES (9201, 'Работает', 9101), "
    "(9202, 'Работает', 9102), (9203, 'Работает', 9103), (9204, 'Уволен', 9103);"
    "INSERT INTO teachers (mid, cid) VALUES (9201, -1), (9202, -1), (9203, -1), (9204, -1);"
    "INSERT INTO struct_divisions (sdid, divisionname, sdlid, code, f_owner, org_code, status, shortname, "
    "f_director_mid, f_owner_mid, allow_plans, allow_umk) VALUES "
    "(9301, 'Управление кадров', 9002, '01', 0, NULL, 0, 'УК', 9201, NULL, true, true), "
    "(9302, 'Отдел учета', 9001, '01.1', 268444757, '01', 0, 'ОУ', 9202, 9201, true, true), "
    "(9303, 'Сектор архива', 9001, '01.1.1', 268444758, '01.1', 0, NULL, NULL, NULL, true, true), "
    "(9304, 'Отдел связи', 9001, '02', 0, NULL, 0, NULL, NULL, NULL, true, true), "
    "(9305, 'Старый отдел', 9001, '03', 0, NULL, 1, NULL, NULL, NULL, true, true), "
    "(9306, 'Отдел без кода', 9001, NULL, 0, NULL, 0, NULL, NULL, NULL, true, true), "
    "(9307, 'Архивный отдел', 9001, '01.2', 268444757, '01', 0, 'АО', NULL, NULL, true, true), "
    "(9308, 'Отдел охраны', 9001, '01.3', 268444757, '01', 0, NULL, NULL, 9204, true, true);"
    "INSERT INTO faculty (idfaculty, faculty, subdivision_code, state) VALUES (9501, 'Инженерный факультет', '05', "
    "'Действующий');"
    "INSERT INTO cathedras (idcathedra, cathedra, subdivision_code, faculty, state) VALUES (9601, 'Кафедра связи', "
    "'06', 9501, 'Действующая');"
    "INSERT INTO division_personnel (dpid, main_dpid, sdid, positionid, mid, rate, pos_overlay, code) VALUES "
    "(9401, NULL, 9301, 9101, 9201, 100, false, '010'), "
    "(9402, NULL, 9301, 9102, 0, 50, false, NULL), "
    "(9403, NULL, 9301, 9102, 9203, 50, true, NULL), "
    "(9411, NULL, 9302, 9102, 9202, 150, false, NULL), "
    "(9412, NULL, 9302, 9102, 9203, 50, false, NULL), "
    "(9421, NULL, 9304, 9102, 9203, 250, false, '010');"
    "INSERT INTO methodical_room (mr_name, idfaculty) VALUES ('Пособие', 268444757);"
    "INSERT INTO individual_plans (school_year, mid, depid) VALUES (2025, 9201, 268444757);"
    "INSERT INTO rooms (rid, name, short_name, div_id) VALUES (9701, 'Лаборатория', '101', 268444757), "
    "(9702, '202 Класс', '202', 268444757), (9703, 'Серверная', '303', 268444760);"
    "INSERT INTO equipment (idequipment, inventnumber, equipname, rid, mid, quantity) VALUES "
    "(9801, 'И-1', 'Коммутатор', 9701, 9201, 2), (9802, 'И-2', 'Проектор', 9702, NULL, 1), "
    "(9803, 'И-3', 'Сервер', 9703, NULL, 1), (9804, 'И-4', 'Маршрутизатор', 9703, NULL, 1);"
    "INSERT INTO rooms_equipment (rid, idequipment) VALUES (9701, 9801), (9703, 9803), (9701, 9804);"
    "INSERT INTO xp_teacher_edu (mid, dateedubegin, dateedu, inctraining, profretraining) VALUES "
    "(9201, '2026-02-01', '2026-03-01', 1, 0), (9203, '2025-11-01', '2026-04-01', 0, 1), "
    "(9202, '2026-01-10', '2026-01-20', 1, 0);";

// Each test gets the divisions fixture, a fixed clock and a known institution name. Forms are
// opened through open(), which registers them with the base class, and dropForms() is called
// before a division is opened again within a test.
class StructDivisions : public org_form_tests::OrgFormTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        prepare(QString::fromUtf8(DivisionsFixture));
        // The clock takes a function, not a moment, so divisionsNow is asked at each reading until
        // TearDown sets null.
        xp::setClock(&divisionsNow);
        // GOUName belongs to the application object and outlives the test. The old value is kept
        // because the tests expect "Академия связи" as the root row of the owner list.
        m_institution = xpApp().GOUName;
        xpApp().GOUName = QStringLiteral("Академия связи");
    }
    void TearDown() override
    {
        // Restored before the base class tears down; otherwise the changed name and clock would
        // leak into later tests of the same process.
        xpApp().GOUName = m_institution;
        xp::setClock(nullptr);
        OrgFormTest::TearDown();
    }

    // The division's form as the lists open it; PositionToFocus set before showing.
    TxpStructDivisionsEditForm *open(qint32 id, qint32 focus = 0)
    {
        // An id of 0 opens a new division; any other value used here is the plain sdid, without
        // DivisionBit.
        TxpEditFormRef f = CreateEditForm(QStringLiteral("struct_divisions"), QStringLiteral("sdid"), nullptr, QString(), id);
        auto *form = qobject_cast<TxpStructDivisionsEditForm *>(f.get());
        if (!form) {
            ADD_FAILURE() << "no division form";
            return nullptr;
        }
        // The form is registered before it is shown, so it is already held by the fixture if
        // showing it fails.
        m_refs.push_back(std::move(f));
        m_open.append(form);
        // The form picks its first page while it opens, so a slot id assigned after ShowIfUnlocked
        // would come too late to select the staff page.
        form->PositionToFocus = focus;
        EXPECT_TRUE(form->ShowIfUnlocked());
        return form;
    }
    // The column of a list with that caption (the lists name the columns of
    // other than Latin names by number); -1 when none.
    static int captionIndex(const xp::MemTable *t, const char *caption)
    {
        // Captions are compared as whole strings and the first match wins.
        for (int c = 0; c < t->fieldCount(); ++c)
            if (t->column(c).Caption() == QString::fromUtf8(caption))
                return c;
        // Callers that use the result as a column index check it against 0 first, or rely on a
        // caption already found in the same list.
        return -1;
    }
    // Delivers the focus-out event straight to the editor, so its leave check runs whether or not
    // the test window is active. sendEvent handles the event before returning and takes no
    // ownership, which is why it can live on the stack.
    static void leaveEditor(QWidget *w)
    {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(w, &out);
    }

    QString m_institution;
};

// --- registration and the record path

TEST_F(StructDivisions, IsRegisteredUnderItsTableAndClaimsTheFoldersOfItsFiles)
{
    TxpEditFormRef f = CreateEditForm(QStringLiteral("struct_divisions"), QStringLiteral("sdid"), nullptr, QString(), 9302);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->ClassName(), QStringLiteral("TxpStructDivisionsEditForm"));
    EXPECT_EQ(f->Table->TableName(), QStringLiteral("struct_divisions"));

    EXPECT_EQ(TxpStructDivisionsEditForm::MatchRecordPath(QStringLiteral("StructDivisions\\9302\\")), 9302);
    // The id has no fixed length, and no record has to exist: the match works on the text alone.
    EXPECT_EQ(TxpStructDivisionsEditForm::MatchRecordPath(QStringLiteral("StructDivisions\\7\\")), 7);
    // Zero means "not a record folder". The refused forms are a missing closing backslash, a file
    // name behind it, another folder, an id that is not a number, a longer folder name and forward
    // slashes. The pattern must cover the whole path, or a file inside the folder would open the
    // form.
    for (const char *other : {"StructDivisions\\9302", "StructDivisions\\9302\\a.pdf", "People\\9302\\",
                              "structdivisions\\x\\", "XStructDivisions\\9302\\", "StructDivisions/9302/"})
        EXPECT_EQ(TxpStructDivisionsEditForm::MatchRecordPath(QString::fromUtf8(other)), 0) << other;

    TxpEditFormRef byPath = CreateEditFormByPath(QStringLiteral("StructDivisions\\9304\\"));
    ASSERT_TRUE(byPath);
    EXPECT_EQ(byPath->ClassName(), QStringLiteral("TxpStructDivisionsEditForm"));
    EXPECT_EQ(xp::varToInt64(byPath->ID), 9304);
    // A path that matches no form yields an empty reference, not a form for a new record.
    EXPECT_FALSE(CreateEditFormByPath(QStringLiteral("StructDivisions\\9304\\x\\")));
}

// --- a new division

TEST_F(StructDivisions, ANewDivisionShowsItsDefaultsAndHidesThePagesOfASavedOne)
{
    TxpStructDivisionsEditForm *f = open(0);
    ASSERT_TRUE(f);
    QStringList captions;
    // Hidden pages still count as tabs, so all six captions are read here although three of the
    // pages are not shown to the user.
    for (int i = 0; i < f->PageControl->count(); ++i)
        captions << f->PageControl->tabText(i);
    EXPECT_EQ(captions, (QStringList{"Главная", "Подчинённые подразделения", "Штат", "Файлы", "Переподготовка и ПК",
                                     "Материально-технические средства"}));
    // The three hidden pages list things that hang on a saved division: its folder, its rooms and
    // its staff. Without an id there is nothing to list.
    EXPECT_FALSE(tabShown(f, f->tsFiles));
    EXPECT_FALSE(tabShown(f, f->tsEquipment));
    EXPECT_FALSE(tabShown(f, f->tsStaff));
    EXPECT_TRUE(tabShown(f, f->tsMain));
    EXPECT_TRUE(tabShown(f, f->tsSubordinates));
    EXPECT_TRUE(tabShown(f, f->tsRetraining));
    EXPECT_EQ(f->PageControl->currentWidget(), f->tsMain);
    EXPECT_EQ(f->Unit.GridDepartments->Root()->GetCount(), 0);
    EXPECT_TRUE(f->chbAllowPlans->Checked());
    EXPECT_TRUE(f->chbAllowUmk->Checked());
    EXPECT_EQ(f->cbStatus->ItemIndex(), 0);
    EXPECT_EQ(f->cbStatus->Text(), QStringLiteral("Действующее"));
    // Zero and an empty string stand for "no superior unit"; both getters must give them for a row
    // whose fields are still null.
    EXPECT_EQ(f->SuperiorId(), 0);
    EXPECT_EQ(f->SuperiorCode(), QString());
    EXPECT_EQ(f->Unit.edtRetrainingPlan->text(), QString());
    EXPECT_EQ(f->Unit.edtStaffRates->text(), QStringLiteral("0"));
    // The calendar years 2000 up to 2046, the current one chosen.
    EXPECT_EQ(f->Unit.cbCalendarYears->count(), 47);
    EXPECT_EQ(f->Unit.cbCalendarYears->itemText(0), QStringLiteral("2000"));
    EXPECT_EQ(f->Unit.cbCalendarYears->itemText(46), QStringLiteral("2046"));
    EXPECT_EQ(f->Unit.cbCalendarYears->Text(), QStringLiteral("2026"));

    f->edtName->setText(QStringLiteral("Отдел кадров"));
    f->edtLevel->SetKeyValue(9001);
    EXPECT_EQ(save(f), QStringList());
    ASSERT_TRUE(f->LastSaveOK);
    // The form takes over the id given to the new row, so the query below can find it without
    // knowing it in advance.
    const qint32 id = qint32(xp::varToInt64(f->ID));
    ASSERT_GT(id, 0);
    // In PostgreSQL a null operand turns the whole concatenation into null. The owner and its code
    // may be null in a new row, hence the coalesce around both.
    EXPECT_EQ(scalar(QStringLiteral("SELECT divisionname || '|' || sdlid || '|' || status || '|' || allow_plans || '|' "
                                    "|| allow_umk || '|' || coalesce(f_owner, 0) || '|' || coalesce(org_code, '') "
                                    "FROM struct_divisions WHERE sdid = %1")
                         .arg(id)),
              QStringLiteral("Отдел кадров|9001|0|true|true|0|"));
}

TEST_F(StructDivisions, ANameAndALevelAreRequired)
{
    TxpStructDivisionsEditForm *f = open(0);
    ASSERT_TRUE(f);
    const QString before = scalar(QStringLiteral("SELECT count(*) FROM struct_divisions"));
    // Both the name and the level are missing here, yet one box appears: the name is checked first
    // and the save stops at the first failure.
    f->edtName->setText(QStringLiteral("   "));
    EXPECT_EQ(save(f, {"Ок"}), QStringList{"Внимание: Укажите название."});
    f->edtName->setText(QStringLiteral("Отдел"));
    // Leaves the main page on purpose, so that the refused save can be seen to bring the user back
    // to the field that needs filling.
    f->PageControl->setCurrentWidget(f->tsRetraining);
    EXPECT_EQ(save(f, {"Ок"}), QStringList{"Внимание: Укажите уровень."});
    EXPECT_EQ(f->PageControl->currentWidget(), f->tsMain);
    EXPECT_FALSE(f->LastSaveOK);
    // Neither refused attempt may leave a half-filled row behind.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM struct_divisions")), before);
}

// --- loading

TEST_F(StructDivisions, LoadListsTheUnitsBelowTheOwnerListAndTheFiles)
{
    TxpStructDivisionsEditForm *f = open(9301);
    ASSERT_TRUE(f);
    xp::TOrgUnitPattern &u = f->Unit;
    TcxTreeListNode *root = u.GridDepartments->Root();
    // Only direct children are listed: 9303 lies below 9302 and is not counted.
    ASSERT_EQ(root->GetCount(), 3);
    QStringList rows;
    for (int i = 0; i < root->GetCount(); ++i) {
        TcxTreeListNode *n = root->getItem(i);
        // The cells are joined into one string per unit, so a single comparison covers values and
        // order.
        rows << QStringList{n->getValue(u.DepartmentIdColumn->ItemIndex()).toString(),
                            n->getValue(u.LineCount->ItemIndex()).toString(),
                            n->getValue(u.DepartmentTitleColumn->ItemIndex()).toString(),
                            n->getValue(u.DepartmentShortNameColumn->ItemIndex()).toString(),
                            n->getValue(u.DepartmentChiefColumn->ItemIndex()).toString()}
                    .join(u'|');
    }
    // The order is that of the titles (Архивный, охраны, учета), not of the codes, which read
    // 01.2, 01.3, 01.1. Ids carry DivisionBit, and a missing short name or head shows as an empty
    // cell.
    EXPECT_EQ(rows, (QStringList{QString::number(9307 | DivisionBit) + "|01.2|Архивный отдел|АО|",
                                 QString::number(9308 | DivisionBit) + "|01.3|Отдел охраны||",
                                 QString::number(9302 | DivisionBit) + "|01.1|Отдел учета|ОУ|Ершова О.И."}));
    // The id column is hidden from the user, but its values stay readable through the node.
    EXPECT_FALSE(u.DepartmentIdColumn->Visible());

    // The owner list: the institution as root, never the division itself.
    const QStringList owners = listRows(f->edtOwner, "ID", "NAME");
    EXPECT_TRUE(owners.contains(QStringLiteral("0|Академия связи")));
    // A division that could be its own owner would close the hierarchy into a loop.
    EXPECT_FALSE(owners.contains(QString::number(9301 | DivisionBit) + QStringLiteral("|Управление кадров")));
    EXPECT_TRUE(owners.contains(QString::number(9302 | DivisionBit) + QStringLiteral("|Отдел учета")));
    EXPECT_TRUE(owners.contains(QStringLiteral("9501|Инженерный факультет")));
    EXPECT_TRUE(owners.contains(QString::number(9601 | 536870912) + QStringLiteral("|Кафедра связи")));
    const QStringList kinds = listRows(f->edtOwner, "Тип", "NAME");
    // Ordered by the kind first (one-word Cyrillic kinds sort alike everywhere).
    QStringList types;
    for (const QString &k : kinds)
        types << k.section(u'|', 0, 0);
    // A list already ordered by kind is left unchanged by sorting, so comparing it with its sorted
    // copy checks the order without naming the rows that other data may add.
    QStringList sortedTypes = types;
    std::stable_sort(sortedTypes.begin(), sortedTypes.end());
    EXPECT_EQ(types, sortedTypes);
    EXPECT_TRUE(kinds.contains(QStringLiteral("Академия|Академия связи")));
    EXPECT_TRUE(kinds.contains(QStringLiteral("Отдел|Отдел учета")));
    // The field only shows the owner. The superior unit is changed through edtTopDivision and
    // sbTopDivisionClear.
    EXPECT_FALSE(f->edtOwner->isEnabled());
    EXPECT_EQ(f->edtOwner->toolTip(), QStringLiteral("Это ознакомительное поле, редактировать его здесь нельзя."));

    // The files of the division's folder.
    EXPECT_TRUE(tabShown(f, f->tsFiles));
    // The folder has the exact form that MatchRecordPath accepts, so a folder shown here leads
    // back to this division.
    EXPECT_EQ(f->Files->Folders(), QStringList{QStringLiteral("StructDivisions\\9301\\")});
    EXPECT_EQ(f->Files->DefaultFolder(), QStringLiteral("StructDivisions\\9301\\"));
    EXPECT_EQ(f->Files->Options(), 4);
    EXPECT_TRUE(f->Files->Editable());
    EXPECT_FALSE(f->Files->ReadOnly());
    EXPECT_TRUE(tabShown(f, f->tsStaff));
    EXPECT_EQ(f->PageControl->currentWidget(), f->tsMain);

    // A division under another shows its superior, with the root-row shape.
    dropForms();
    TxpStructDivisionsEditForm *g = open(9302);
    ASSERT_TRUE(g);
    // The superior id is the marked one, 268444757 for 9301, just as f_owner stores it;
    // SuperiorCode comes from org_code, "01".
    EXPECT_EQ(g->SuperiorId(), 9301 | DivisionBit);
    EXPECT_EQ(g->SuperiorCode(), QStringLiteral("01"));
    // KeyValue gives the key as text, hence the comparison with a string while SuperiorId is a
    // number.
    EXPECT_EQ(g->edtOwner->KeyValue(), QString::number(9301 | DivisionBit));
    EXPECT_TRUE(g->edtOwner->DisplayText().startsWith(QStringLiteral("Управление кадров")))
        << g->edtOwner->DisplayText().toStdString();
    EXPECT_TRUE(listRows(g->edtOwner, "ID", "NAME").contains(QString::number(9301 | DivisionBit) + "|Управление кадров"));
}

TEST_F(StructDivisions, TheStaffTotalsAreWholeRatesWithHalvesUp)
{
    // Rates are held in hundredths. A half goes up, so 150 gives 2 and 250 gives 3, while 249
    // stays at 2.
    EXPECT_EQ(xp::TOrgUnitPattern::WholeRates(150), 2);
    EXPECT_EQ(xp::TOrgUnitPattern::WholeRates(250), 3);
    EXPECT_EQ(xp::TOrgUnitPattern::WholeRates(249), 2);
    EXPECT_EQ(xp::TOrgUnitPattern::WholeRates(0), 0);

    struct Case
    {
        qint32 Id;
        const char *Totals;
    };
    // Rates total, military, civil; persons total, military, civil.
    const Case cases[] = {{9301, "2|1|1|2|1|1"}, {9302, "2|0|2|2|0|2"}, {9304, "3|0|3|1|0|1"}};
    for (const Case &c : cases) {
        TxpStructDivisionsEditForm *f = open(c.Id);
        ASSERT_TRUE(f);
        const xp::TOrgUnitPattern &u = f->Unit;
        EXPECT_EQ(QStringList({u.edtStaffRates->text(), u.edtStaffMilitaryRates->text(), u.edtStaffCivilRates->text(),
                               u.edtStaffPersons->text(), u.edtStaffMilitaryPersons->text(),
                               u.edtStaffCivilPersons->text()})
                      .join(u'|'),
                  QString::fromLatin1(c.Totals))
            << c.Id;
        // Back on the main page the totals are shown again.
        u.edtStaffRates->setText(QString());
        // The field was emptied just above, so a value in it after the round trip proves that
        // returning to the main page fills it again.
        f->PageControl->setCurrentWidget(f->tsStaff);
        f->PageControl->setCurrentWidget(f->tsMain);
        // The first character is enough because the rate total is a single digit in each case.
        EXPECT_EQ(u.edtStaffRates->text(), QString::fromLatin1(c.Totals).left(1));
        dropForms();
    }
}

TEST_F(StructDivisions, TheEquipmentPageListsTheItemsOfTheDivisionsRooms)
{
    // Rights are set before the form is opened, and the reopened form below gets a new level in
    // the same way.
    m_access.Levels.insert(QStringLiteral("Материально-технические средства"), QStringLiteral("Чтение"));
    TxpStructDivisionsEditForm *f = open(9301);
    ASSERT_TRUE(f);
    EXPECT_TRUE(tabShown(f, f->tsEquipment));
    TxpLookFrame *m = f->MaterialFrame;
    EXPECT_EQ(m->TableName, QStringLiteral("equipment"));
    EXPECT_EQ(m->KeyField, QStringLiteral("idequipment"));
    EXPECT_EQ(m->AccessObject, QStringLiteral("division"));
    // "Чтение" arrives at the frame as level 1, and "Полный" as level 2 further down.
    EXPECT_EQ(m->AccessLevel, 1);
    EXPECT_FALSE(m->CloneButton->isVisible());
    xp::MemTable *t = m->DataSource()->MemTable();
    ASSERT_TRUE(t);
    const int name = captionIndex(t, "Название");
    const int room = captionIndex(t, "Аудитория (подразделение)");
    const int person = captionIndex(t, "Ответственный");
    // The indexes are used to read cells below, so a missing caption has to stop the test here.
    ASSERT_GE(name, 0);
    ASSERT_GE(room, 0);
    ASSERT_GE(person, 0);
    QStringList items;
    for (int r = 0; r < t->recordCount(); ++r)
        items << t->text(r, name) + u'|' + t->text(r, room) + u'|' + t->text(r, person);
    // The room of rooms_equipment first, else the item's own room.
    EXPECT_EQ(items, (QStringList{"Коммутатор|101 Лаборатория|Морозов А.П.", "Маршрутизатор|101 Лаборатория|",
                                  "Проектор|202 Класс|"}));
    for (const char *title : {"Инв. номер", "Группа оборудования", "Состояние", "Ед.изм.", "Тип", "Количество",
                              "Дата оприходования", "Дата выбытия", "Примечание"})
        EXPECT_GE(captionIndex(t, title), 0) << title;

    // With full rights the add button stays without an action.
    dropForms();
    m_access.Levels.insert(QStringLiteral("Материально-технические средства"), QStringLiteral("Полный"));
    TxpStructDivisionsEditForm *g = open(9301);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->MaterialFrame->AccessLevel, 2);
    {
        // The driver has no answer prepared; it only records boxes. processEvents gives a window
        // that was posted rather than opened at once the chance to appear before the check.
        ModalDriver none;
        g->MaterialFrame->AddButton->click();
        QCoreApplication::processEvents();
        EXPECT_TRUE(none.seen().isEmpty());
    }
    EXPECT_EQ(g->MaterialFrame->DataSource()->MemTable()->recordCount(), 3);

    // Another division lists its own rooms only.
    dropForms();
    TxpStructDivisionsEditForm *h = open(9304);
    ASSERT_TRUE(h);
    xp::MemTable *ht = h->MaterialFrame->DataSource()->MemTable();
    // Room 9703 belongs to 9304 and is the own room of two items, but 9804 is placed elsewhere by
    // rooms_equipment, so only 9803 remains.
    ASSERT_EQ(ht->recordCount(), 1);
    EXPECT_EQ(ht->text(0, captionIndex(ht, "Название")), QStringLiteral("Сервер"));
}

// --- the superior unit

TEST_F(StructDivisions, TheSuperiorPickerOffersActiveCodedUnitsOutsideTheDivisionsSubtree)
{
    TxpStructDivisionsEditForm *f = open(9301);
    ASSERT_TRUE(f);
    std::set<qint64> offered;
    QString title;
    qint32 preselected = -1;
    {
        // The picker is modal: ButtonClick returns only when it has closed. The driver and its
        // callback must therefore be in place before the click, and the captured locals outlive
        // the call.
        ModalDriver driver;
        driver.passBusyWindows();
        driver.then([&](QWidget *w) {
            auto *picker = qobject_cast<TxpLookupForm *>(w);
            // An ASSERT in the callback leaves the callback only, not the test.
            ASSERT_TRUE(picker);
            title = picker->windowTitle();
            preselected = picker->DataSource()->CurrentID();
            xp::MemTable *t = picker->DataSource()->MemTable();
            // The key column is found by field name, the two visible ones by caption, since
            // columns with Cyrillic names are numbered.
            const int id = t->indexOfField(u"id");
            EXPECT_GE(captionIndex(t, "Код подразделения"), 0);
            EXPECT_GE(captionIndex(t, "Наименование"), 0);
            for (int r = 0; r < t->recordCount(); ++r)
                offered.insert(t->value(r, id).toLongLong());
            // Moves to the row of 9304 and accepts it, as a user would with the select button; the
            // current row is what the form receives.
            picker->DataSource()->LocateID(9304 | DivisionBit);
            picker->SelectButtonClick();
        });
        f->edtTopDivision->ButtonClick();
    }
    EXPECT_EQ(title, QStringLiteral("Выберите подразделение"));
    // One unit of each kind: a division, a faculty and a cathedra, each under its own id marking.
    for (qint64 in : {qint64(9304 | DivisionBit), qint64(9501), qint64(9601 | 536870912)})
        EXPECT_EQ(offered.count(in), 1u) << in;
    // The division, all below it, the closed one and the one without a code.
    for (qint32 out : {9301, 9302, 9303, 9307, 9308, 9305, 9306})
        EXPECT_EQ(offered.count(qint64(out | DivisionBit)), 0u) << out;

    EXPECT_EQ(f->SuperiorId(), 9304 | DivisionBit);
    EXPECT_EQ(f->SuperiorCode(), QStringLiteral("02"));
    // The choice is written to the record's field at once, before the save.
    EXPECT_EQ(f->Table->FieldByName(u"f_owner")->AsInteger(), 9304 | DivisionBit);
    // The superior-head list is the staff of the new superior unit.
    EXPECT_EQ(listRows(f->edtOwnerMid, "mid", "fio"), QStringList{"9203|Титов Павел Сергеевич"});
    EXPECT_EQ(save(f), QStringList());
    // The superior's code is stored beside its id, so org_code has to follow each change of owner;
    // here it becomes "02".
    EXPECT_EQ(scalar(QStringLiteral("SELECT f_owner || '|' || org_code FROM struct_divisions WHERE sdid = 9301")),
              QString::number(9304 | DivisionBit) + QStringLiteral("|02"));

    // The current superior is preselected.
    dropForms();
    TxpStructDivisionsEditForm *g = open(9302);
    ASSERT_TRUE(g);
    {
        ModalDriver driver;
        driver.passBusyWindows();
        driver.then([&](QWidget *w) {
            auto *picker = qobject_cast<TxpLookupForm *>(w);
            ASSERT_TRUE(picker);
            // Read before the picker is closed, while its current row is still the one it opened
            // on.
            preselected = picker->DataSource()->CurrentID();
            // Closing the picker without selecting counts as a cancel.
            picker->close();
        });
        g->edtTopDivision->ButtonClick();
    }
    EXPECT_EQ(preselected, 9301 | DivisionBit);
    // Cancelled: nothing changes.
    EXPECT_EQ(g->SuperiorId(), 9301 | DivisionBit);
    EXPECT_EQ(g->SuperiorCode(), QStringLiteral("01"));
}

TEST_F(StructDivisions, ClearingTheSuperiorStoresANullOwnerAndAnEmptyCode)
{
    TxpStructDivisionsEditForm *f = open(9302);
    ASSERT_TRUE(f);
    // The clear button resets id and code together; with only one of them reset the row would name
    // a superior by half.
    f->sbTopDivisionClear->click();
    EXPECT_EQ(f->SuperiorId(), 0);
    EXPECT_EQ(f->SuperiorCode(), QString());
    // The getter reports 0, but the field itself is null, and the null is what gets stored.
    EXPECT_TRUE(f->Table->FieldByName(u"f_owner")->IsNull());
    // Without a superior unit only the current superior head stays.
    EXPECT_EQ(listRows(f->edtOwnerMid, "mid", "fio"), QStringList{"9201|Морозов Андрей Петрович"});
    EXPECT_EQ(save(f), QStringList());
    ASSERT_TRUE(f->LastSaveOK);
    // The comparison with '' also rules out a null org_code: null = '' yields null, which would
    // turn the whole concatenation into null instead of "true|true".
    EXPECT_EQ(scalar(QStringLiteral("SELECT (f_owner IS NULL) || '|' || (org_code = '') FROM struct_divisions "
                                    "WHERE sdid = 9302")),
              QStringLiteral("true|true"));
}

TEST_F(StructDivisions, TheSuperiorHeadListIsTheSuperiorsStaffWithTheCurrentHead)
{
    // The current head is on the superior unit's staff.
    TxpStructDivisionsEditForm *f = open(9302);
    ASSERT_TRUE(f);
    // Person 9201 is both the current head and on the staff of 9301, yet is listed once. The
    // vacant slot 9402 has mid 0 and adds no row.
    EXPECT_EQ(listRows(f->edtOwnerMid, "mid", "fio"),
              (QStringList{"9201|Морозов Андрей Петрович", "9203|Титов Павел Сергеевич"}));
    EXPECT_EQ(f->edtOwnerMid->KeyValue(), QStringLiteral("9201"));
    dropForms();

    // The current head is not on it: he stays selectable, by name.
    TxpStructDivisionsEditForm *g = open(9308);
    ASSERT_TRUE(g);
    // Person 9204 is dismissed and holds no slot in 9301; he is listed only because f_owner_mid of
    // 9308 names him. Without that row the editor would have no name to show for the stored key.
    EXPECT_EQ(listRows(g->edtOwnerMid, "mid", "fio"),
              (QStringList{"9204|Белов Игорь Львович", "9201|Морозов Андрей Петрович", "9203|Титов Павел Сергеевич"}));
    // Once the field is cleared there is no current head to keep, so 9204 leaves the list and only
    // the staff of 9301 remains.
    g->sbOwnerMidClear->click();
    EXPECT_TRUE(g->Table->FieldByName(u"f_owner_mid")->IsNull());
    EXPECT_EQ(listRows(g->edtOwnerMid, "mid", "fio"),
              (QStringList{"9201|Морозов Андрей Петрович", "9203|Титов Павел Сергеевич"}));
    EXPECT_EQ(save(g), QStringList());
    EXPECT_EQ(scalar(QStringLiteral("SELECT (f_owner_mid IS NULL)::text FROM struct_divisions WHERE sdid = 9308")),
              QStringLiteral("true"));
}

TEST_F(StructDivisions, TheHeadListHoldsWorkingTeachersTheDivisionsStaffFirst)
{
    TxpStructDivisionsEditForm *f = open(9302);
    ASSERT_TRUE(f);
    QStringList rows = listRows(f->edtDirector, "mid", "ФИО");
    // Keeps only rows whose id begins with 9, the range of the fixture's people, so that other
    // teachers in the database do not disturb the positions checked below.
    rows.erase(std::remove_if(rows.begin(), rows.end(), [](const QString &r) { return !r.startsWith(u'9'); }),
               rows.end());
    // 9202 and 9203 hold slots of 9302; 9204 does not work any more.
    ASSERT_GE(rows.size(), 3);
    // By name alone Морозов would stand between Ершова and Титов. Both staff members coming before
    // him shows that belonging to the division is the first sort key.
    EXPECT_EQ(rows.mid(0, 2), (QStringList{"9202|Ершова Ольга Ивановна", "9203|Титов Павел Сергеевич"}));
    EXPECT_TRUE(rows.contains(QStringLiteral("9201|Морозов Андрей Петрович")));
    // workstatus is "Уволен" for 9204, so having a row in teachers is not enough to be offered.
    EXPECT_FALSE(rows.contains(QStringLiteral("9204|Белов Игорь Львович")));
    EXPECT_EQ(f->edtDirector->KeyValue(), QStringLiteral("9202"));
}

// --- the code

TEST_F(StructDivisions, TheCodeTakesDigitsDotsAndSlashesAndIsEmptiedWhenItHoldsOthers)
{
    TxpStructDivisionsEditForm *f = open(9307);
    ASSERT_TRUE(f);
    TcxDBTextEdit *code = f->edtCode;
    // The stored code 01.2 is emptied first, so the text below comes from the typed keys alone.
    code->setText(QString());
    // Real key events are needed here, because the filter works key by key; setText goes past it.
    QTest::keyClicks(code, QStringLiteral("12.3"));
    EXPECT_EQ(code->text(), QStringLiteral("12.3"));
    // Refused characters are dropped without a trace: no box and no change to the text already
    // there.
    QTest::keyClicks(code, QStringLiteral("ab-"));
    EXPECT_EQ(code->text(), QStringLiteral("12.3"));
    // Backspace is not a digit, dot or slash, so the filter has to let it through or the code
    // could not be corrected.
    QTest::keyClick(code, Qt::Key_Backspace);
    EXPECT_EQ(code->text(), QStringLiteral("12."));
    QTest::keyClicks(code, QStringLiteral("3"));
    leaveEditor(code);
    EXPECT_EQ(code->text(), QStringLiteral("12.3"));
    // Leaving the editor is also what carries the text to the record's field.
    EXPECT_EQ(f->Table->FieldByName(u"code")->AsString(), QStringLiteral("12.3"));

    // A slash can be typed, but the code is emptied on leaving.
    QTest::keyClicks(code, QStringLiteral("/4"));
    // Two rules differ here: the key filter admits a slash, while the check on leaving accepts no
    // code that holds one and empties the whole text, not just the slash.
    EXPECT_EQ(code->text(), QStringLiteral("12.3/4"));
    leaveEditor(code);
    EXPECT_EQ(code->text(), QString());

    // A pasted code with a letter.
    code->setText(QStringLiteral("12а3"));
    leaveEditor(code);
    EXPECT_EQ(code->text(), QString());
    // The field is emptied with the editor; otherwise the save would store a code the user no
    // longer sees.
    EXPECT_EQ(f->Table->FieldByName(u"code")->AsString(), QString());

    code->setText(QStringLiteral("7.1"));
    leaveEditor(code);
    EXPECT_EQ(save(f), QStringList());
    EXPECT_EQ(scalar(QStringLiteral("SELECT code FROM struct_divisions WHERE sdid = 9307")), QStringLiteral("7.1"));
    EXPECT_EQ(code->maxLength(), 40);
}

TEST_F(StructDivisions, ACodeHeldByAnotherUnitIsRefusedAndNothingIsSaved)
{
    struct Case
    {
        const char *Code;
        const char *Box;
    };
    // The codes belong to a division, a faculty and a cathedra. All three kinds share one set of
    // codes, and the box names the kind and the title of the holder.
    const Case cases[] = {
        {"01.1", "Информация: Код подразделения 01.1 уже присвоен структурному подразделению \"Отдел учета\""},
        {"05", "Информация: Код подразделения 05 уже присвоен факультету \"Инженерный факультет\""},
        {"06", "Информация: Код подразделения 06 уже присвоен кафедре \"Кафедра связи\""},
    };
    for (const Case &c : cases) {
        // Each case opens the form anew, so that a refused code does not carry over to the next
        // one.
        TxpStructDivisionsEditForm *f = open(9307);
        ASSERT_TRUE(f);
        // Starting from another page shows that the refusal turns back to the main page, where the
        // code is edited.
        f->PageControl->setCurrentWidget(f->tsRetraining);
        f->edtCode->setText(QString::fromUtf8(c.Code));
        EXPECT_EQ(save(f, {"Ок"}), QStringList{QString::fromUtf8(c.Box)}) << c.Code;
        EXPECT_FALSE(f->LastSaveOK);
        // A refused save leaves the form open so the code can be corrected.
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(f->PageControl->currentWidget(), f->tsMain);
        EXPECT_EQ(scalar(QStringLiteral("SELECT code FROM struct_divisions WHERE sdid = 9307")), QStringLiteral("01.2"));
        dropForms();
    }
    // Its own code is no conflict; a code with a quote is passed as a literal.
    TxpStructDivisionsEditForm *f = open(9307);
    ASSERT_TRUE(f);
    // The search for a holder has to leave out the division being saved, or no unit with a code
    // could be saved twice.
    EXPECT_EQ(save(f), QStringList());
    EXPECT_TRUE(f->LastSaveOK);
    dropForms();
    TxpStructDivisionsEditForm *g = open(9307);
    ASSERT_TRUE(g);
    // The text is set without leaveEditor, so the quote reaches both the search and the update.
    // Pasted bare into the SQL it would end the literal after the 0.
    g->edtCode->setText(QStringLiteral("0'2"));
    EXPECT_EQ(save(g), QStringList());
    EXPECT_TRUE(g->LastSaveOK);
    EXPECT_EQ(scalar(QStringLiteral("SELECT code FROM struct_divisions WHERE sdid = 9307")), QStringLiteral("0'2"));
}

// --- the list questions

TEST_F(StructDivisions, SwitchingAListOffAsksOnlyWhenTheDivisionHasEntriesInIt)
{
    // 9301 has one entry of each kind: a methodical_room row and an individual_plans row, both
    // under the marked id 268444757.
    TxpStructDivisionsEditForm *f = open(9301);
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->chbAllowUmk->isEnabled());
    f->chbAllowUmk->click();
    ASSERT_FALSE(f->chbAllowUmk->Checked());
    // "Нет" gives up the whole save, not just the change of this one box.
    EXPECT_EQ(save(f, {"Нет"}), QStringList{"Подтверждение: Имеются вложения. Все равно продолжить?"});
    EXPECT_FALSE(f->LastSaveOK);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(scalar(QStringLiteral("SELECT allow_umk::text FROM struct_divisions WHERE sdid = 9301")), QStringLiteral("true"));

    // Both boxes are now off on the form, while the stored row still has both on.
    f->chbAllowPlans->click();
    // The questions come in a fixed order, attachments first. Refusing the second undoes the first
    // consent too: allow_umk stays true in the table.
    EXPECT_EQ(save(f, {"Да", "Нет"}),
              (QStringList{"Подтверждение: Имеются вложения. Все равно продолжить?",
                           "Подтверждение: Имеются сформированные индивидуальные планы преподавателей. Все равно "
                           "продолжить?"}));
    EXPECT_FALSE(f->LastSaveOK);
    EXPECT_EQ(scalar(QStringLiteral("SELECT allow_umk || '|' || allow_plans FROM struct_divisions WHERE sdid = 9301")),
              QStringLiteral("true|true"));

    // Earlier answers are not remembered; each save asks both questions again.
    EXPECT_EQ(save(f, {"Да", "Да"}).size(), 2);
    EXPECT_TRUE(f->LastSaveOK);
    EXPECT_EQ(scalar(QStringLiteral("SELECT allow_umk || '|' || allow_plans FROM struct_divisions WHERE sdid = 9301")),
              QStringLiteral("false|false"));
    dropForms();

    // Already off: no question.
    TxpStructDivisionsEditForm *g = open(9301);
    ASSERT_TRUE(g);
    EXPECT_FALSE(g->chbAllowUmk->Checked());
    // The entries still exist, but the stored switches are already off. The question belongs to
    // the change from on to off, not to the state.
    EXPECT_EQ(save(g), QStringList());
    dropForms();

    // No entries: no question.
    TxpStructDivisionsEditForm *h = open(9307);
    ASSERT_TRUE(h);
    // 9307 has no entries in either table, so both switches go off without a word.
    h->chbAllowUmk->click();
    h->chbAllowPlans->click();
    EXPECT_EQ(save(h), QStringList());
    EXPECT_EQ(scalar(QStringLiteral("SELECT allow_umk || '|' || allow_plans FROM struct_divisions WHERE sdid = 9307")),
              QStringLiteral("false|false"));
}

// --- the staff page

TEST_F(StructDivisions, APositionToFocusOpensTheStaffPageOnThatSlot)
{
    // Slot 9403 is an overlay that shares its position with the vacant 9402, so the row has to be
    // found by slot id and not by position.
    TxpStructDivisionsEditForm *f = open(9301, 9403);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->PageControl->currentWidget(), f->tsStaff);
    ASSERT_TRUE(f->PersonnelAssignmentFrame->SelectedRow());
    EXPECT_EQ(f->PersonnelAssignmentFrame->SelectedRow()->id, 9403);
    // The selected row and the grid's current item are two views of one choice; both must point at
    // the slot, or the buttons would act on something other than what is highlighted.
    EXPECT_EQ(f->PersonnelAssignmentFrame->GridPersonnel->currentItem(),
              f->PersonnelAssignmentFrame->FindNodeById(9403));
    dropForms();

    TxpStructDivisionsEditForm *g = open(9301);
    ASSERT_TRUE(g);
    // Without a slot to focus the form starts on the main page.
    EXPECT_EQ(g->PageControl->currentWidget(), g->tsMain);
}

// The staff page as the division's form opens it: its action buttons follow
// the staff rights, and what they do reaches the table only through the
// form's own save.
TEST_F(StructDivisions, TheStaffPageActsOnlyWithFullStaffRights)
{
    // The two cases differ only in the staff administrator's level, so every difference below
    // comes from it.
    const struct
    {
        const char *Admin;
        bool Editable;
    } cases[] = {{"Полный", true}, {"Чтение", false}};
    const QString staffCount = QStringLiteral("SELECT count(*) FROM division_personnel WHERE sdid = 9301");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Admin);
        m_access.Levels.insert(QStringLiteral("Штат. Администратор"), QString::fromUtf8(c.Admin));
        // The plain staff right stays at "Нет" in both cases: full administrator rights must
        // suffice without it.
        m_access.Levels.insert(QStringLiteral("Штат"), QStringLiteral("Нет"));
        const QString before = scalar(staffCount);
        TxpStructDivisionsEditForm *f = open(9301);
        ASSERT_TRUE(f);
        // The form is editable in both cases, so disabled buttons follow from the staff rights and
        // not from a read-only form.
        ASSERT_FALSE(f->ReadOnly);
        ASSERT_TRUE(tabShown(f, f->tsStaff));
        QTabBar *bar = f->PageControl->tabBar();
        // Clicks the tab itself instead of setting the page, so the page is reached the way a user
        // reaches it.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(f->PageControl->indexOf(f->tsStaff)).center());
        ASSERT_EQ(f->PageControl->currentWidget(), f->tsStaff);

        TPersonnelAssignmentFrame *frame = f->PersonnelAssignmentFrame;
        QTreeWidgetItem *head = frame->FindNodeById(9401);
        ASSERT_TRUE(head);
        // A click on a point outside the viewport would hit no row, so the row is scrolled into
        // view first.
        frame->GridPersonnel->scrollToItem(head);
        // On its position's cell: the whole row is wider than the page.
        QTest::mouseClick(frame->GridPersonnel->viewport(), Qt::LeftButton, {},
                          QPoint(frame->GridPersonnel->header()->sectionViewportPosition(1)
                                     + frame->GridPersonnel->columnWidth(1) / 2,
                                 frame->GridPersonnel->visualItemRect(head).center().y()));
        ASSERT_TRUE(frame->SelectedRow());
        EXPECT_EQ(frame->SelectedRow()->id, 9401);
        EXPECT_EQ(frame->ReadOnly(), !c.Editable);
        // The list runs through the buttons that change staff, appointments and deputies; with
        // read rights not one of them may be left enabled.
        for (TAdvGlowButton *b : {frame->PositionAddButton, frame->PositionDeleteButton, frame->CloneButton,
                                  frame->FamilyEditButton, frame->DeputyAddButton, frame->DeputyDeleteButton,
                                  frame->btnCancelDeputy, frame->PersonnelAddButton, frame->PersonnelDeleteButton,
                                  frame->PersonnelEditButton, frame->PersonnelEditButton1, frame->btnCancelAppointment,
                                  frame->btnCancelTransfer, frame->RestoreButton})
            EXPECT_EQ(b->isEnabled(), c.Editable) << b->objectName().toStdString();
        if (c.Editable)
            EXPECT_TRUE(frame->NumNewPos->isEnabled());

        // The head's full rate copied as a vacant slot, then the form saved.
        QTest::mouseClick(frame->CloneButton, Qt::LeftButton);
        // The copy exists only as a pending statement; the count in the next check shows that the
        // table is untouched until the form saves.
        EXPECT_EQ(frame->Pending().size(), c.Editable ? 1 : 0);
        EXPECT_EQ(scalar(staffCount), before);
        // The copy is a second slot of 100 for the same position, 200 in all, so the rates stay
        // whole and the rate check shows no box.
        EXPECT_EQ(save(f), QStringList());
        EXPECT_TRUE(f->LastSaveOK);
        // Three slots become four with full rights and stay three with read rights.
        EXPECT_EQ(scalar(staffCount).toInt(), before.toInt() + (c.Editable ? 1 : 0));
        dropForms();
        // Removes the copy by keeping only the fixture's three slots, so the next case starts from
        // the same staff.
        sql(QStringLiteral("DELETE FROM division_personnel WHERE sdid = 9301 AND dpid NOT IN (9401, 9402, 9403)"));
    }
}

// --- saving

TEST_F(StructDivisions, SaveFillsAnEmptyHeadAndWritesTheStaffBeforeTheRateCheck)
{
    TxpStructDivisionsEditForm *f = open(9304);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->Table->FieldByName(u"f_director_mid")->IsNull());
    f->cbStatus->SetItemIndex(1);
    // What a staff action would collect.
    f->PersonnelAssignmentFrame->AddPending(
        QStringLiteral("UPDATE tmp_division_personnel SET rate = 175 WHERE dpid = 9421"));
    // The single box informs and does not refuse: the save counts as done and the form closes.
    const QStringList boxes = save(f, {"Ок"});
    ASSERT_TRUE(f->LastSaveOK);
    EXPECT_TRUE(f->Accepted);
    EXPECT_FALSE(f->isVisible());
    // The rate check reads the staff as written.
    EXPECT_EQ(boxes, QStringList{"Информация: Должности, сумма ставок которых не целые \r\nИнженер, сумма ставок  "
                                 "1.75 \r\n"});
    // The empty head is filled with 9203, the only person on the staff of 9304; the status change
    // is stored in the same save.
    EXPECT_EQ(scalar(QStringLiteral("SELECT f_director_mid || '|' || status FROM struct_divisions WHERE sdid = 9304")),
              QStringLiteral("9203|1"));
    // Only the rate was changed, so the slot's code "010" has to come back from the working copy
    // with its leading zero.
    EXPECT_EQ(scalar(QStringLiteral("SELECT rate || '|' || code FROM division_personnel WHERE dpid = 9421")),
              QStringLiteral("175|010"));
    dropForms();

    // A head that is set stays; the closed status shows.
    TxpStructDivisionsEditForm *g = open(9304);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->cbStatus->Text(), QStringLiteral("Закрыто"));
    // A chosen head wins over the filling-in: 9201 is not on this division's staff and is stored
    // all the same.
    g->edtDirector->SetKeyValue(9201);
    // The rates still add up to 1.75, so the box appears again although the staff was not touched
    // this time.
    EXPECT_EQ(save(g, {"Ок"}).size(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT f_director_mid FROM struct_divisions WHERE sdid = 9304")),
              QStringLiteral("9201"));
}

// The division and its staff are one save: a refused staff write takes the
// division's row back with it, and the form keeps both changes until its
// close box stores them.
TEST_F(StructDivisions, AStaffSaveThatFailsKeepsTheFormUnsavedWithItsChangesUntilTheCloseBoxSavesThem)
{
    TxpStructDivisionsEditForm *f = open(9304);
    ASSERT_TRUE(f);
    // The status is changed by key, as a user would do it, so the form notices the change through
    // the control's own path.
    f->cbStatus->setFocus();
    QTest::keyClick(f->cbStatus, Qt::Key_Down);
    ASSERT_EQ(f->cbStatus->ItemIndex(), 1);
    copyStaffSlot(f, 9421);
    // The query returns status and slot count together. "0|1" is the stored state while the staff
    // write is refused: neither half has gone through. "1|2" is the state after the close box has
    // saved both. The last argument checks that the form still shows the chosen status after the
    // refusal.
    refusedStaffSaveThenCloseBox(
        f, QStringLiteral("division_personnel"),
        QStringLiteral("SELECT (SELECT status FROM struct_divisions WHERE sdid = 9304) || '|' || "
                       "(SELECT count(*) FROM division_personnel WHERE sdid = 9304)"),
        QStringLiteral("0|1"), QStringLiteral("1|2"), [f] { EXPECT_EQ(f->cbStatus->ItemIndex(), 1); });
}

// "Отмена" on a form nobody changed closes it at once: no question, and
// neither the division nor its staff is written.
TEST_F(StructDivisions, CancelOnAnUnchangedFormClosesWithoutAQuestionOrAWrite)
{
    // The whole row is turned into text, so a change in any column would show, not just in those
    // the form edits.
    const QString division = QStringLiteral("SELECT row_to_json(d)::text FROM struct_divisions d WHERE sdid = 9304");
    // The slots are joined in dpid order; without a fixed order equal staff could give different
    // texts.
    const QString staff = QStringLiteral(
        "SELECT string_agg(row_to_json(p)::text, ';' ORDER BY dpid) FROM division_personnel p WHERE sdid = 9304");
    const QString divisionBefore = scalar(division);
    const QString staffBefore = scalar(staff);
    // If the queries found nothing, the comparisons at the end would match two empty strings and
    // prove nothing.
    ASSERT_FALSE(divisionBefore.isEmpty());
    ASSERT_FALSE(staffBefore.isEmpty());

    TxpStructDivisionsEditForm *f = open(9304);
    ASSERT_TRUE(f);
    // The user looks at both pages and changes nothing.
    for (QWidget *page : {f->tsStaff, f->tsMain}) {
        // Visiting the staff page matters: opening it must not leave the form marked as changed.
        QTabBar *bar = f->PageControl->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(f->PageControl->indexOf(page)).center());
        ASSERT_EQ(f->PageControl->currentWidget(), page);
    }
    QStringList seen;
    {
        // Even a write of the same values is refused, and its error would show.
        xp::testing::RefusingTrigger division(db(), QStringLiteral("struct_divisions"),
                                              QStringLiteral("INSERT OR UPDATE OR DELETE"), QStringLiteral("записано"));
        xp::testing::RefusingTrigger staff(db(), QStringLiteral("division_personnel"),
                                           QStringLiteral("INSERT OR UPDATE OR DELETE"), QStringLiteral("записано"));
        ModalDriver boxes;
        // No answer is queued, since no box is expected; one that appeared would be recorded in
        // seen.
        QTest::mouseClick(f->CancelButton, Qt::LeftButton);
        for (const auto &b : boxes.seen())
            seen << b.text;
    }
    EXPECT_EQ(seen, QStringList());
    EXPECT_TRUE(m_dialogs.calls().isEmpty()) << m_dialogs.calls().value(0).texts.join(u'|').toStdString();
    EXPECT_FALSE(f->isVisible());
    // Closing by "Отмена" must not look like an accepted edit to the code that opened the form.
    EXPECT_FALSE(f->Accepted);
    EXPECT_EQ(scalar(division), divisionBefore);
    EXPECT_EQ(scalar(staff), staffBefore);
}

// A change of the status alone is a change: "Отмена" asks, and the answer
// decides what is stored and whether the form stays.
TEST_F(StructDivisions, CancelAfterAChangeOfStatusAloneAsksFirst)
{
    const struct
    {
        const char *Answer;
        bool Closes;
        bool Stored;
        const char *Then; // the save's own box, when it shows one
    } cases[] = {{"Нет", true, false, nullptr}, {"Отмена", false, false, nullptr}, {"Да", true, true, "Ок"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Answer);
        // The stored status is read anew for each case, and the change is always to the other of 0
        // and 1, so a case does not depend on what an earlier one has stored.
        const QString before = scalar(QStringLiteral("SELECT status FROM struct_divisions WHERE sdid = 9304"));
        const QString changed = before == QStringLiteral("0") ? QStringLiteral("1") : QStringLiteral("0");
        TxpStructDivisionsEditForm *f = open(9304);
        ASSERT_TRUE(f);
        f->PageControl->setCurrentWidget(f->tsMain);
        f->cbStatus->setFocus();
        // The status box has its two entries in order, so Down leads from 0 to 1 and Up from 1 to
        // 0.
        QTest::keyClick(f->cbStatus, before == QStringLiteral("0") ? Qt::Key_Down : Qt::Key_Up);
        ASSERT_EQ(QString::number(f->cbStatus->ItemIndex()), changed);
        xp::testing::ModalDriver boxes;
        // The answers are queued before the click, because the box opens while the click is still
        // being handled.
        boxes.press(QString::fromUtf8(c.Answer));
        // Only a real save reaches the rate check, and the 250 hundredths of 9304 are not whole,
        // so its box needs an answer of its own.
        if (c.Then)
            boxes.press(QString::fromUtf8(c.Then));
        QTest::mouseClick(f->CancelButton, Qt::LeftButton);
        QStringList seen;
        for (const auto &b : boxes.seen())
            seen << b.text;
        ASSERT_FALSE(seen.isEmpty());
        // Only the first box is compared; the rate box may follow it.
        EXPECT_EQ(seen.first(), QStringLiteral("Есть несохраненные данные. Сохранить изменения?"));
        EXPECT_EQ(f->isVisible(), !c.Closes);
        EXPECT_EQ(scalar(QStringLiteral("SELECT status FROM struct_divisions WHERE sdid = 9304")),
                  c.Stored ? changed : before);
        // After the answer "Отмена" the form is still open with its change. The flag lets
        // dropForms close it without raising the question once more.
        f->CloseWithoutQuestion = true;
        dropForms();
    }
}

// --- the rights

TEST_F(StructDivisions, TheRightsDecideEditingTheStaffPageTheFilesAndTheListBoxes)
{
    const QString section = QStringLiteral("Структурные подразделения");
    const QString admin = section + QStringLiteral(". Администратор");
    struct Case
    {
        const char *Level;
        const char *Admin;
        const char *StaffAdmin;
        const char *Staff;
        bool ReadOnly;
        bool Lists;
        bool StaffPage;
    };
    // Read by columns: full rights in either the section or its administrator entry make the form
    // editable; the list boxes need full administrator rights, so full section rights do not
    // suffice; the staff page needs at least reading as staff administrator, so the plain staff
    // right in the last case does not open it.
    const Case cases[] = {
        {"Чтение", "Полный", "Полный", "Нет", false, true, true},
        {"Полный", "Чтение", "Нет", "Нет", false, false, false},
        {"Чтение", "Нет", "Чтение", "Нет", true, false, true},
        {"Нет", "Нет", "Нет", "Полный", true, false, false},
    };
    for (const Case &c : cases) {
        // Names the combination in a failure message, since all cases run through the same checks.
        const std::string label = std::string(c.Level) + "/" + c.Admin + "/" + c.StaffAdmin + "/" + c.Staff;
        // All four levels are set in each round, because the access object keeps what the round
        // before has put there.
        m_access.Levels.insert(section, QString::fromUtf8(c.Level));
        m_access.Levels.insert(admin, QString::fromUtf8(c.Admin));
        m_access.Levels.insert(QStringLiteral("Штат. Администратор"), QString::fromUtf8(c.StaffAdmin));
        m_access.Levels.insert(QStringLiteral("Штат"), QString::fromUtf8(c.Staff));
        TxpStructDivisionsEditForm *f = open(9302);
        ASSERT_TRUE(f) << label;
        // Even with no right to the section the form opens, but read-only.
        EXPECT_EQ(f->ReadOnly, c.ReadOnly) << label;
        // The save button and the files page follow the form's read-only state, while the list
        // boxes and the staff page are decided separately.
        EXPECT_EQ(f->SaveButton->isVisible(), !c.ReadOnly) << label;
        EXPECT_EQ(f->Files->ReadOnly(), c.ReadOnly) << label;
        EXPECT_EQ(f->chbAllowPlans->isEnabled(), c.Lists) << label;
        EXPECT_EQ(f->chbAllowUmk->isEnabled(), c.Lists) << label;
        EXPECT_EQ(tabShown(f, f->tsStaff), c.StaffPage) << label;
        dropForms();
    }
    // A new division never shows the staff page.
    TxpStructDivisionsEditForm *n = open(0);
    ASSERT_TRUE(n);
    EXPECT_FALSE(tabShown(n, n->tsStaff));
}

// --- the retraining plans

TEST_F(StructDivisions, TheRetrainingPageShowsThePlansOfTheChosenYear)
{
    TxpStructDivisionsEditForm *f = open(9301);
    ASSERT_TRUE(f);
    xp::TOrgUnitPattern &u = f->Unit;
    EXPECT_TRUE(u.edtRetrainingPlan->isReadOnly());
    EXPECT_TRUE(u.edtQualifyPlan->isReadOnly());
    // Beside the retraining label: qualify_plan; beside the qualification label: retraining_plan.
    EXPECT_EQ(u.edtRetrainingPlan->text(), QStringLiteral("Морозов А.П."));
    EXPECT_EQ(u.edtQualifyPlan->text(), QStringLiteral("Титов П.С."));
    // Index 25 is 2025. The course of 9203 began in November of that year and counts for it as
    // well as for 2026, while that of 9201 lies wholly in 2026.
    u.cbCalendarYears->SetItemIndex(25);
    EXPECT_EQ(u.cbCalendarYears->Text(), QStringLiteral("2025"));
    EXPECT_EQ(u.edtRetrainingPlan->text(), QString());
    EXPECT_EQ(u.edtQualifyPlan->text(), QStringLiteral("Титов П.С."));
    // No course reaches into 2027. Both fields must be emptied, not left with the names of the
    // year before.
    u.cbCalendarYears->SetItemIndex(27);
    EXPECT_EQ(u.edtRetrainingPlan->text(), QString());
    EXPECT_EQ(u.edtQualifyPlan->text(), QString());

    // The function copes with the institution itself.
    dm().ExecuteSQL(QStringLiteral("DROP TABLE IF EXISTS tmp_struct; \r\nCREATE TEMPORARY TABLE tmp_struct AS \r\n"
                                   "SELECT 0 AS did; \r\nSELECT xp_fill_report_92(2026)"));
    QVariant rows;
    // count(*) counts rows, count(column) only those with a value there. "1|0|0" therefore means
    // one row for the institution with both plans null, rather than no row at all.
    dm().GetValueFromSQL(rows, QStringLiteral("SELECT count(*) || '|' || count(qualify_plan) || '|' || "
                                              "count(retraining_plan) FROM tmptable92"));
    EXPECT_EQ(rows.toString(), QStringLiteral("1|0|0"));
}

} // namespace

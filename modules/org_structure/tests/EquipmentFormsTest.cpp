// Equipment against the real data service: the list and its rights, the
// label print, and the record form's checks, room and responsible lists,
// classifier, service-life bookkeeping and documents.

#include "OrgFormFixture.h"

#include "DBGridEh.h"
#include "FacilityTestDriver.h"
#include "MemTable.h"
#include "RefBookForm.h"
#include "TestDataService.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "TestModuleShell.h"
#include "reports/ReportBridge.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpEditFormUnit.h"
#include "xpEquipmentEditFormUnit.h"
#include "xpEquipmentFormUnit.h"
#include "xpFacultyEditFormUnit.h"
#include "xpFileDialogs.h"
#include "xpFormUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpUtilUnit.h"

#include "ViewCopies.h"

#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include <memory>

namespace {

using xp::testing::ModalDriver;

// 9201 works on the staff of division 9301 and is the user; 9202 has left
// and answers for item 9802; 9203 works on the staff of cathedra 9401.
// Rooms: 9501 of division 9301, 9502 of division 9302, 9503 of cathedra
// 9401, 9504 of faculty 9601. Items: 9801 in 9501, 9802 in 9502, 9803 in
// no room.
const char *const EquipmentFixture =
    "INSERT INTO people (mid, lastname, firstname, patronymic) VALUES (9201, 'Морозов', 'Андрей', 'Петрович'), "
    "(9202, 'Ершова', 'Ольга', 'Ивановна'), (9203, 'Титов', 'Илья', 'Сергеевич');"
    "INSERT INTO xp_personal_file (mid, workstatus) VALUES (9201, 'Работает'), (9202, 'Уволен'), (9203, 'Работает');"
    "INSERT INTO teachers (mid, cid) VALUES (9201, -1), (9202, -1), (9203, -1);"
    "INSERT INTO division_personnel (dpid, sdid, mid) VALUES (9901, 9301, 9201);"
    "INSERT INTO cathedra_personnel (cpid, cid, mid) VALUES (9902, 9401, 9203);"
    "INSERT INTO rooms (rid, name, short_name, div_id) VALUES "
    "(9501, 'Лекционная', '101', 268444757), (9502, 'Кабинет', '202', 268444758), "
    "(9503, '303 Класс', '303', 536880313), (9504, 'Зал', '404', 9601);"
    "INSERT INTO ek_001 (ekid, ek_group, ek_class, ek_title) VALUES (9701, 97, NULL, 'Группа'), "
    "(9702, 97, 971, 'Компьютеры'), (9703, 97, 972, 'Проекторы');"
    "INSERT INTO equipment (idequipment, inventnumber, equipname, status, rid, mid, ek001, incomdate) VALUES "
    "(9801, 'И-1', 'Проектор', 'Рабочее', 9501, 9201, 9702, '2024-01-10'), "
    "(9802, 'И-2', 'Экран', 'Рабочее', 9502, 9202, NULL, NULL), "
    "(9803, '', 'Доска', 'Рабочее', NULL, NULL, NULL, NULL);"
    "INSERT INTO rooms_equipment (reid, rid, idequipment) VALUES (9601, 9501, 9801), (9602, 9502, 9802);";

class EquipmentForms : public org_form_tests::OrgFormTest
{
protected:
    void SetUp() override
    {
        // The setup of ModuleTest is called by name, and prepare then gets this file's own rows.
        // Both come before the user is switched and before a test opens a form or list.
        ModuleTest::SetUp();
        prepare(QString::fromUtf8(EquipmentFixture));
        // The user record is shared by the whole application, so the real key is kept here and put
        // back in TearDown. Person 9201 belongs to the staff of division 9301, which decides what
        // the tests with lowered rights get to see.
        m_mid = xpApp().GetUserInfo()->Mid;
        xpApp().GetUserInfo()->Mid = 9201;
        setReportShower(&m_reports);
    }
    void TearDown() override
    {
        // The bridge holds a bare pointer to m_reports, which dies with the fixture, so it has to
        // be withdrawn here or a later print would write into a destroyed recorder.
        setReportShower(nullptr);
        // The three hooks are global and a test may install lambdas that refer to its own locals,
        // as the document opener does. Those locals are already gone at this point, so the hooks
        // must not outlive the test.
        xp::setFileDialogRunner(nullptr);
        xp::setAssociationTest(nullptr);
        xp::setDocumentOpener(nullptr);
        // The list goes before the user is restored and before the base teardown, so it is
        // destroyed in the same surroundings in which it was created.
        m_list.reset();
        xpApp().GetUserInfo()->Mid = m_mid;
        OrgFormTest::TearDown();
    }
    // Call this before opening the form or list whose rights are to be tested. The tests open a
    // new one after it and do not expect a window already open to change.
    void notAdmin() { m_access.Levels.insert(QStringLiteral("Аудиторный фонд. Администратор"), QStringLiteral("Чтение")); }
    // Unshown, with the opener's parameters set before the show.
    TxpEquipmentEditForm *create(qint32 Id, const QString &Param = QString(), QObject *Owner = nullptr)
    {
        // An Id of 0 asks for a new item. The form comes back unshown because some callers must
        // still set the opener's parameters, which have to be in place when the room and
        // responsible lists are filled.
        TxpEditFormRef f = CreateEditForm(QStringLiteral("equipment"), QStringLiteral("idequipment"), Owner, Param, Id);
        auto *form = qobject_cast<TxpEquipmentEditForm *>(f.get());
        if (!form) {
            ADD_FAILURE() << "no equipment form";
            return nullptr;
        }
        // The reference moves into m_refs and keeps the form alive, while m_open takes the bare
        // pointer. Callers get a borrowed pointer and do not use it again after dropForms.
        m_refs.push_back(std::move(f));
        m_open.append(form);
        return form;
    }
    TxpEquipmentEditForm *open(qint32 Id, const QString &Param = QString(), QObject *Owner = nullptr)
    {
        TxpEquipmentEditForm *form = create(Id, Param, Owner);
        if (form) {
            // A refused show is recorded as a failure but does not stop the test, and the form is
            // still returned. The callers' ASSERT_TRUE therefore catches a form that could not be
            // created, not one that failed to show.
            EXPECT_TRUE(form->ShowIfUnlocked());
        }
        return form;
    }
    // Creates the list through the module registry, by name. m_list owns the result, so a second
    // call destroys the list returned by the first one, and tests that call this twice must take
    // the new pointer.
    TxpEquipmentForm *openList()
    {
        const xp::TFormEntry *entry = m_modules.FindForm(QStringLiteral("TxpEquipmentForm"));
        if (!entry || !entry->Refresh) {
            ADD_FAILURE() << "the equipment list is not registered";
            return nullptr;
        }
        xp::TFormRequest r;
        r.Name = QStringLiteral("TxpEquipmentForm");
        m_list.reset(m_modules.CreateForm(r));
        auto *list = qobject_cast<TxpEquipmentForm *>(m_list.get());
        if (list)
            list->show();
        return list;
    }
    // Reads the loaded records, not the painted grid, and finds the column by its visible caption.
    // The result is sorted by character code, so expectations do not depend on the list's own
    // order; an empty text comes first.
    static QStringList column(TxpLookForm *List, const QString &Caption)
    {
        xp::MemTable *t = List->DataSource()->MemTable();
        int col = -1;
        for (int i = 0; i < t->fieldCount(); ++i)
            if (t->column(i).Caption() == Caption)
                col = i;
        QStringList out;
        for (int r = 0; r < t->recordCount(); ++r)
            out << t->text(r, col);
        out.sort();
        return out;
    }
    // Turns an item key into the zero-based record index that the grid's marking needs. The result
    // is -1 when the item is not among the loaded records.
    static int recordOf(TxpLookForm *List, qint32 Key)
    {
        xp::MemTable *t = List->DataSource()->MemTable();
        const int col = t->indexOfField(u"idequipment");
        for (int r = 0; r < t->recordCount(); ++r)
            if (t->value(r, col).toInt() == Key)
                return r;
        return -1;
    }
    // Keeps the order of the box, unlike column, so a comparison with this result also checks the
    // order of the entries.
    static QStringList comboTexts(QComboBox *Box)
    {
        QStringList out;
        for (int i = 0; i < Box->count(); ++i)
            out << Box->itemText(i);
        return out;
    }
    // Columns goes into the SQL as it stands, so it may hold expressions as well as names.
    // concat_ws skips nulls together with their separator: a null in the middle would shift the
    // later values, so a column that may be null needs a coalesce.
    QString row(qint32 Id, const QString &Columns)
    {
        return scalar(QStringLiteral("SELECT concat_ws('|', %1) FROM equipment WHERE idequipment = %2").arg(Columns).arg(Id));
    }

    // Owns the list that openList returned last; forms are held separately by the base fixture's
    // m_refs.
    std::unique_ptr<QWidget> m_list;
    TReportShowRecorder m_reports;
    qint32 m_mid = 0;
    // Prints reach the bridge through the shell, as in the program.
    xp::testing::TestModuleShell m_printShell{nullptr, &ShowReportRequest};
};

// --- the record form

TEST_F(EquipmentForms, InventoryNumberMustBeUniqueAmongOtherItems)
{
    // Id is the item being edited, Number what is typed into it, and Refused whether the save must
    // stop at the uniqueness message.
    struct Case
    {
        qint32 Id;
        const char *Number;
        bool Refused;
    };
    const Case cases[] = {
        {9801, "И-1", false}, // its own number
        {9802, "И-1", true},  // another item's
        {9802, " И-1 ", true}, // compared trimmed
        {9801, "", true},     // the empty number of 9803 counts like any other
        {9803, "", false},
    };
    // The order of the cases matters little, because the accepted ones write back the number the
    // item already had: 9801 keeps И-1 and 9803 keeps the empty one. The refused ones must write
    // nothing.
    for (const Case &c : cases) {
        auto *f = open(c.Id);
        ASSERT_TRUE(f);
        xp::setRowField(f, "InventNumber", QString::fromUtf8(c.Number));
        // Item 9803 is in no room, and a save without a room is refused for that reason. Setting
        // one for every case leaves the inventory number as the one thing that can stop the save.
        xp::setRowField(f, "rid", 9501);
        // save returns the message boxes it met as "title: text". The refused cases need one
        // answer to get past their box; the accepted ones are given none and must return an empty
        // list.
        const QStringList seen = c.Refused ? save(f, {QStringLiteral("Ок")}) : save(f);
        if (c.Refused) {
            EXPECT_EQ(seen, QStringList{QStringLiteral("Информация: В базе данных уже есть материально-техническое средство с "
                                                       "указанным инвентарным номером")})
                << c.Id << c.Number;
            EXPECT_TRUE(f->isVisible());
        } else {
            EXPECT_TRUE(seen.isEmpty()) << c.Id << c.Number << seen.join(u';').toStdString();
        }
        // Dropping the form makes the next case load its item from the database, so a number typed
        // and refused here is not carried over.
        dropForms();
    }
    // Item 9802 was refused twice, once with the plain and once with the padded number, and its
    // stored number must have survived both.
    EXPECT_EQ(row(9802, QStringLiteral("inventnumber")), QStringLiteral("И-2"));
}

TEST_F(EquipmentForms, NameAndRoomAreRequired)
{
    auto *f = open(0);
    ASSERT_TRUE(f);
    // The number is filled in first because an empty one would clash with the empty number of item
    // 9803 and bring up the uniqueness message.
    xp::setRowField(f, "InventNumber", QStringLiteral("Н-1"));
    // Name and room are both missing here, yet one box is expected: the checks stop at the first
    // failure, and the name comes before the room. The second save, with the name given, gets as
    // far as the room.
    EXPECT_EQ(save(f, {QStringLiteral("Ок")}), QStringList{QStringLiteral("Внимание: Укажите название.")});
    xp::setRowField(f, "EquipName", QStringLiteral("Стенд"));
    EXPECT_EQ(save(f, {QStringLiteral("Ок")}), QStringList{QStringLiteral("Внимание: Укажите элемент УМБ.")});
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM equipment WHERE equipname = 'Стенд'")), QStringLiteral("0"));
}

TEST_F(EquipmentForms, SavingKeepsTheRoomLinkInStepAndWritesResponsibleAndClass)
{
    // A new item: operable and used in teaching by default, the file
    // buttons off until it is saved.
    auto *f = open(0);
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->btnAddFile->isEnabled());
    EXPECT_FALSE(f->btnViewFile->isEnabled());
    xp::setRowField(f, "EquipName", QStringLiteral("Стенд"));
    xp::setRowField(f, "InventNumber", QStringLiteral("Н-1"));
    xp::setRowField(f, "rid", 9502);
    // The boxes carry the person and class keys as item data. findData gives -1 for a key that is
    // not listed, which would leave nothing selected, and the comparison of the stored row below
    // would then fail.
    f->cbResponsible->setCurrentIndex(f->cbResponsible->findData(9201));
    f->cbEk001->setCurrentIndex(f->cbEk001->findData(9703));
    EXPECT_TRUE(save(f).isEmpty());
    const QString id = scalar(QStringLiteral("SELECT idequipment FROM equipment WHERE equipname = 'Стенд'"));
    // The key is pasted into the next queries, so an empty one has to end the test here instead of
    // producing broken SQL.
    ASSERT_FALSE(id.isEmpty());
    // The first three values were chosen above. The last three were not touched by the test, so t,
    // 1 and 1 are the defaults for operable, for_study and quantity.
    EXPECT_EQ(row(id.toInt(), QStringLiteral("rid, mid, ek001, operable, for_study, quantity")),
              QStringLiteral("9502|9201|9703|t|1|1"));
    // The room is stored twice, in equipment.rid and as a row of rooms_equipment. Joining the
    // rooms of every link shows a surplus as well as a wrong one: two links would give two
    // numbers, where one is expected.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(rid::text, ',') FROM rooms_equipment WHERE idequipment = ") + id),
              QStringLiteral("9502"));
    dropForms();

    // Moving the item moves its one link; clearing the class stores null.
    f = open(9801);
    ASSERT_TRUE(f);
    // Checks that the stored class was loaded before it is cleared; otherwise the null found after
    // the save would prove nothing about the clear button.
    EXPECT_EQ(f->cbEk001->currentData().toInt(), 9702);
    xp::setRowField(f, "rid", 9502);
    f->sbEK001Clear->click();
    EXPECT_TRUE(save(f).isEmpty());
    EXPECT_EQ(row(9801, QStringLiteral("rid, coalesce(ek001::text, 'null')")), QStringLiteral("9502|null"));
    // The fixture linked 9801 to room 9501. A save that added a link without removing the old one
    // would list both 9501 and 9502 here.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(rid::text, ',') FROM rooms_equipment WHERE idequipment = 9801")),
              QStringLiteral("9502"));
}

TEST_F(EquipmentForms, ServiceLifeAndOutcomeDateFollowEachOther)
{
    auto *f = open(9801);
    ASSERT_TRUE(f);
    f->edtLifeTime->setText(QStringLiteral("30"));
    // The income date of 9801 is 2024-01-10. Thirty days later is 9 February, since 21 of them use
    // up January.
    EXPECT_EQ(f->edtOutcomDate->Date(), QDate(2024, 2, 9));
    f->edtOutcomDate->setDate(QDate(2024, 3, 10));
    // The other direction: from 10 January to 10 March 2024 is 21 days in January, 29 in the
    // leap-year February and 10 in March, 60 together.
    EXPECT_EQ(f->edtLifeTime->text(), QStringLiteral("60"));
    // An empty service life clears the outcome date.
    f->edtLifeTime->setText(QString());
    EXPECT_TRUE(f->edtOutcomDate->Date().isNull());
    // Typing 60 must bring back 10 March by itself, because the outcome date was empty just
    // before. The stored pair then shows that the derived date is saved along with the service
    // life.
    f->edtLifeTime->setText(QStringLiteral("60"));
    EXPECT_TRUE(save(f).isEmpty());
    EXPECT_EQ(row(9801, QStringLiteral("lifetime, outcomdate")), QStringLiteral("60|2024-03-10"));
    dropForms();

    // Without an income date the service life leaves the outcome alone.
    f = open(9802);
    ASSERT_TRUE(f);
    f->edtLifeTime->setText(QStringLiteral("30"));
    // Item 9802 has a null income date, so there is no day to count the 30 from.
    EXPECT_TRUE(f->edtOutcomDate->Date().isNull());
}

TEST_F(EquipmentForms, RoomListFollowsTheOpenerAndTheUsersRights)
{
    // Gives each room as "key|label", sorted. The label is the short name followed by the name,
    // but room 9503, named "303 Класс" with the short name "303", shows as "303 Класс" without
    // repeating the number.
    const auto rooms = [](TxpEquipmentEditForm *f) {
        QStringList r = listRows(f->lcbRoom, "rid", "name");
        r.sort();
        return r;
    };
    auto *f = open(9803);
    ASSERT_TRUE(f);
    EXPECT_EQ(rooms(f), (QStringList{"9501|101 Лекционная", "9502|202 Кабинет", "9503|303 Класс", "9504|404 Зал"}));
    dropForms();

    // Opened from a unit's list: that unit's rooms.
    const std::pair<const char *, qint32> units[] = {{"struct_divisions", 9302}, {"cathedras", 9401}, {"faculty", 9601}};
    const char *expected[] = {"9502|202 Кабинет", "9503|303 Класс", "9504|404 Зал"};
    int i = 0;
    for (const auto &[table, key] : units) {
        // create is used instead of open because the two division parameters have to be set before
        // the form is shown.
        f = create(9803, QStringLiteral("division"));
        ASSERT_TRUE(f);
        f->setParam(QStringLiteral("division_RecordID"), key);
        f->GetParamManager()->SetParam(QStringLiteral("division_TableName"), QString::fromLatin1(table));
        ASSERT_TRUE(f->ShowIfUnlocked());
        EXPECT_EQ(rooms(f), QStringList{QString::fromUtf8(expected[i++])}) << table;
        dropForms();
    }

    // From a working programme: the room is fixed.
    f = create(0, QStringLiteral("curriculum_course"));
    ASSERT_TRUE(f);
    f->setParam(QStringLiteral("rid"), 9503);
    ASSERT_TRUE(f->ShowIfUnlocked());
    // The field must already hold the room when the form appears, since the disabled list gives
    // the user no way to choose it.
    EXPECT_EQ(xp::rowField(f, QStringLiteral("rid"))->AsInteger(), 9503);
    EXPECT_FALSE(f->lcbRoom->isEnabled());
    dropForms();

    // Owned by a faculty's record form: the faculty's rooms.
    {
        // The faculty form is never shown; its ID is enough for the equipment form to find its
        // unit. It is a local object and the owner of that form, so dropForms has to run before
        // the block ends.
        TxpFacultyEditForm faculty;
        faculty.ID = 9601;
        f = open(9803, QString(), &faculty);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->OwnerUnit, 9601);
        EXPECT_EQ(rooms(f), QStringList{QStringLiteral("9504|404 Зал")});
        dropForms();
    }

    // Others than room administrators: the rooms of their own units.
    notAdmin();
    f = open(9803);
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->RoomAdmin);
    // User 9201 is on the staff of division 9301, whose one room is 9501.
    EXPECT_EQ(rooms(f), QStringList{QStringLiteral("9501|101 Лекционная")});
}

TEST_F(EquipmentForms, ResponsibleListKeepsTheSavedPersonWhateverHisStatus)
{
    auto *f = open(9802);
    ASSERT_TRUE(f);
    // Person 9202 has left but is the stored responsible of this item, so she is listed and
    // selected. The entries are in order of surname.
    EXPECT_EQ(comboTexts(f->cbResponsible),
              (QStringList{QStringLiteral("Ершова Ольга Ивановна"), QStringLiteral("Морозов Андрей Петрович"),
                           QStringLiteral("Титов Илья Сергеевич")}));
    EXPECT_EQ(f->cbResponsible->currentData().toInt(), 9202);
    dropForms();
    f = open(0);
    ASSERT_TRUE(f);
    // A new item has no stored person to keep, so 9202 is missing and those still working remain.
    EXPECT_EQ(comboTexts(f->cbResponsible), (QStringList{QStringLiteral("Морозов Андрей Петрович"), QStringLiteral("Титов Илья Сергеевич")}));
    dropForms();
    // From a cathedra's list: its staff only.
    f = create(9802, QStringLiteral("division"));
    ASSERT_TRUE(f);
    f->setParam(QStringLiteral("division_RecordID"), 9401);
    f->GetParamManager()->SetParam(QStringLiteral("division_TableName"), QStringLiteral("cathedras"));
    ASSERT_TRUE(f->ShowIfUnlocked());
    // The same item 9802 is opened, but its stored responsible 9202 is not added here: the
    // restriction to the cathedra's staff leaves 9203 alone.
    EXPECT_EQ(comboTexts(f->cbResponsible), QStringList{QStringLiteral("Титов Илья Сергеевич")});
}

TEST_F(EquipmentForms, DocumentsAreStoredLowerCaseAndASecondUploadAsksBeforeOverwriting)
{
    // The store outlives a run of this program (ctest --repeat): the item's
    // folder starts empty, or the first upload would ask as well.
    ASSERT_TRUE(xp::testing::TestDataService::emptyStoreFolder(QStringLiteral("equipment\\9801")));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The capitals in the name and the extension are there so that the lower-casing of the stored
    // name can be seen.
    const QString local = dir.filePath(QStringLiteral("Passport.PDF"));
    {
        // The inner block closes the file, so its contents are on disk before the upload reads
        // them.
        QFile file(local);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4 паспорт");
    }
    // Takes the place of the file dialog and answers with the path at once. The path is captured
    // by value and serves both uploads.
    xp::setFileDialogRunner([local](QFileDialog &) { return local; });
    auto *f = open(9801);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->btnAddFile->isEnabled());
    f->btnAddFile->click();
    ASSERT_EQ(f->lbFiles->count(), 1);
    EXPECT_EQ(f->lbFiles->item(0)->text(), QStringLiteral("passport.pdf"));
    {
        // The answer must be queued before the click, because the question is modal and the click
        // does not return until it is closed.
        ModalDriver boxes;
        boxes.press(QStringLiteral("Да"));
        f->btnAddFile->click();
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen()[0].text, QStringLiteral("Данный файл существует на сервере. Перезаписать?"));
    }
    // Answering yes replaces the stored document, so the list must not gain a second entry of the
    // same name.
    EXPECT_EQ(f->lbFiles->count(), 1);
    dropForms();
    // Listed again from the store.
    f = open(9801);
    ASSERT_TRUE(f);
    ASSERT_EQ(f->lbFiles->count(), 1);
    EXPECT_EQ(f->lbFiles->item(0)->text(), QStringLiteral("passport.pdf"));

    // Viewing: downloaded into the temporary folder and opened there.
    QString opened;
    // The form passes the extension without its dot and in lower case; any other spelling would be
    // reported as having no program to open it.
    xp::setAssociationTest([](const QString &ext) { return ext == QLatin1String("pdf"); });
    xp::setDocumentOpener([&opened](const QString &path) {
        opened = path;
        return true;
    });
    f->lbFiles->setCurrentRow(0);
    f->btnViewFile->click();
    EXPECT_TRUE(xp::testing::isViewCopy(opened, QStringLiteral("passport.pdf"))) << opened.toStdString();
    QFile got(opened);
    // The bytes are compared with those written locally, which covers the whole round trip through
    // the store, including text that is not ASCII.
    ASSERT_TRUE(got.open(QIODevice::ReadOnly));
    EXPECT_EQ(got.readAll(), QByteArray("%PDF-1.4 паспорт"));
    // The folder path with its closing separator gives the item's key; anything after that
    // separator makes the result 0.
    EXPECT_EQ(TxpEquipmentEditForm::MatchRecordPath(QStringLiteral("equipment\\9801\\")), 9801);
    EXPECT_EQ(TxpEquipmentEditForm::MatchRecordPath(QStringLiteral("equipment\\9801\\x")), 0);
}

// --- the list

TEST_F(EquipmentForms, ListShowsOthersOnlyTheirUnitsItemsAndThoseInNoRoom)
{
    auto *list = openList();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->windowTitle(), QStringLiteral("Оборудование и ТМЦ"));
    // With the administrator's right all three items show, including 9802 in a room of another
    // division and 9803 in no room.
    EXPECT_EQ(column(list, QStringLiteral("Название")), (QStringList{"Доска", "Проектор", "Экран"}));
    notAdmin();
    list = openList();
    ASSERT_TRUE(list);
    // Item 9801 stays because its room 9501 belongs to the user's division 9301, and 9803 because
    // it has no room. Item 9802 stands in a room of division 9302 and disappears.
    EXPECT_EQ(column(list, QStringLiteral("Название")), (QStringList{"Доска", "Проектор"}));
    EXPECT_EQ(column(list, QStringLiteral("Аудитория (подразделение)")), (QStringList{"", "101 Лекционная"}));
}

TEST_F(EquipmentForms, AddFollowsEitherOfTheTwoRightsAndCopyFollowsAdd)
{
    struct Case
    {
        const char *Own;
        const char *Admin;
        bool Add;
    };
    // Full access through either right is enough: the first case has it by the own right alone,
    // the second by the administrator right alone, the third by neither.
    const Case cases[] = {{"Полный", "Нет", true}, {"Чтение", "Полный", true}, {"Чтение", "Чтение", false}};
    for (const Case &c : cases) {
        // Both levels are set before the list is created, and UpdateButtons then works out the
        // buttons' state from them.
        m_access.Levels.insert(QStringLiteral("Материально-технические средства"), QString::fromUtf8(c.Own));
        m_access.Levels.insert(QStringLiteral("Материально-технические средства. Администратор"), QString::fromUtf8(c.Admin));
        auto *list = openList();
        ASSERT_TRUE(list);
        list->UpdateButtons();
        EXPECT_EQ(list->AddButton->isEnabled(), c.Add) << c.Own << c.Admin;
        EXPECT_EQ(list->CloneButton->isEnabled(), c.Add) << c.Own << c.Admin;
    }
}

TEST_F(EquipmentForms, EditOpensTheRecordFormAndRefreshesOntoTheSavedItem)
{
    auto *list = openList();
    ASSERT_TRUE(list);
    list->DataSource()->LocateID(9802);
    ModalDriver driver;
    driver.passBusyWindows();
    // Queued before the click, because EditButton opens the form modally and returns after it has
    // closed. The action saves, which closes the form, and the checks below then see the stored
    // result.
    facility_tests::onWindow(driver, [](QWidget *w) {
        auto *f = qobject_cast<TxpEquipmentEditForm *>(w);
        ASSERT_TRUE(f) << w->metaObject()->className();
        EXPECT_EQ(f->ID.toInt(), 9802);
        xp::setRowField(f, "EquipName", QStringLiteral("Экран настенный"));
        f->SaveButton->click();
    });
    list->EditButton->click();
    EXPECT_EQ(row(9802, QStringLiteral("equipname")), QStringLiteral("Экран настенный"));
    // The refresh reloads the records, so staying on 9802 means the list looked the item up again
    // by its key.
    EXPECT_EQ(list->DataSource()->CurrentID(), 9802);
    EXPECT_TRUE(column(list, QStringLiteral("Название")).contains(QStringLiteral("Экран настенный")));
}

TEST_F(EquipmentForms, AddOpensTheRecordFormItselfAndRefreshesOntoTheNewItem)
{
    // The list's parameter text names no record form, so the grid's own
    // opening finds none: the list's hooks open it.
    EXPECT_EQ(EditFormRegistry().FindForCreate(QStringLiteral("equipment"), QStringLiteral("equipment")), nullptr);
    // These are the three parameter texts with which openers ask for the form; each must lead to
    // the same form class.
    for (const char *param : {"", "division", "curriculum_course"}) {
        TxpFormCollectionItem *item = EditFormRegistry().FindForCreate(QStringLiteral("equipment"), QString::fromLatin1(param));
        ASSERT_TRUE(item) << param;
        EXPECT_EQ(item->FormClass.ClassName, QStringLiteral("TxpEquipmentEditForm")) << param;
    }
    auto *list = openList();
    ASSERT_TRUE(list);
    list->UpdateButtons();
    ASSERT_TRUE(list->AddButton->isEnabled());
    // The list starts on another item, so ending on the new one shows that it really moved there.
    list->DataSource()->LocateID(9801);
    ModalDriver driver;
    driver.passBusyWindows();
    facility_tests::onWindow(driver, [](QWidget *w) {
        auto *f = qobject_cast<TxpEquipmentEditForm *>(w);
        ASSERT_TRUE(f) << w->metaObject()->className();
        EXPECT_EQ(f->ID.toInt(), 0);
        xp::setRowField(f, "EquipName", QStringLiteral("Стенд"));
        xp::setRowField(f, "InventNumber", QStringLiteral("Н-7"));
        xp::setRowField(f, "rid", 9502);
        f->SaveButton->click();
    });
    list->AddButton->click();
    const QString id = scalar(QStringLiteral("SELECT idequipment FROM equipment WHERE equipname = 'Стенд'"));
    ASSERT_FALSE(id.isEmpty());
    // The new key did not exist before the save, so the list must have got it from the closed form
    // and found it after reloading.
    EXPECT_EQ(list->DataSource()->CurrentID(), id.toInt());
    EXPECT_EQ(column(list, QStringLiteral("Название")), (QStringList{"Доска", "Проектор", "Стенд", "Экран"}));
}

TEST_F(EquipmentForms, LabelsPrintExactlyTheMarkedItems)
{
    auto *list = openList();
    ASSERT_TRUE(list);
    // No row marked: the current row alone does not count.
    {
        ModalDriver boxes;
        boxes.press(QStringLiteral("Ок"));
        list->PrintButtonClick();
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen()[0].text, QStringLiteral("Не отмечено ни одной записи."));
    }
    EXPECT_TRUE(m_reports.Calls.isEmpty());
    // Marking goes by record index, so the keys are looked up first; the order of the rows in the
    // list does not matter.
    for (qint32 k : {9801, 9802, 9803})
        list->DataGrid->setMarked(recordOf(list, k), true);
    list->PrintButtonClick();
    ASSERT_EQ(m_reports.Calls.size(), 1);
    const TReportShowRecorder::Call &call = m_reports.Calls[0];
    EXPECT_EQ(call.Name, QStringLiteral("Этикетка (Оборудование и ТМЦ)"));
    QStringList names;
    for (const auto &p : call.Params)
        names << p.first;
    // None of the parameters names the items. Their keys travel in EquipmentReportTable, which is
    // read below.
    EXPECT_EQ(names, (QStringList{"UserName", "GOU_Logo", "Dep_Logo", "GOU_Name", "Dep_Name"}));
    EXPECT_TRUE(call.TextParams.isEmpty());
    QString keys;
    dm().GetStringFromSQL(keys, QStringLiteral("SELECT string_agg(idequipment::text, ',' ORDER BY idequipment) "
                                               "FROM EquipmentReportTable"));
    EXPECT_EQ(keys, QStringLiteral("9801,9802,9803"));

    // The three rows are left marked, so the refusal comes from the missing right to this report
    // and not from an empty selection.
    m_access.Levels.insert(QStringLiteral("Этикетка (Оборудование и ТМЦ)"), QStringLiteral("Нет"));
    {
        ModalDriver boxes;
        boxes.press(QStringLiteral("Ок"));
        list->PrintButtonClick();
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen()[0].text, QStringLiteral("Вы не имеете права составлять данный отчёт."));
    }
    // The count is still that of the first print: the refused one never reached the report bridge.
    EXPECT_EQ(m_reports.Calls.size(), 1);
}

} // namespace

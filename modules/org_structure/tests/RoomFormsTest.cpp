// The classroom fund against the real data service: the room list and its
// rights, the room form's checks, editors and pages, the equipment written
// at once, the panorama check and the room's timetable bindings.

#include "OrgFormFixture.h"

#include "DBGridEh.h"
#include "FacilityTestDriver.h"
#include "LookupChoice.h"
#include "RefBookForm.h"
#include "TestDataService.h"
#include "xpDataModuleUnit.h"
#include "Field.h"
#include "MemTable.h"
#include "cxComboBox.h"
#include "cxTreeList.h"
#include "cxeditors.h"
#include "qdmButtonEdit.h"
#include "timetable_editor/xpSchedulingOptionsFormUnit.h"
#include "xpAppUnit.h"
#include "xpFileDialogs.h"
#include "xpFilesFrameUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpLookupFormUnit.h"
#include "xpRoomEditFormUnit.h"
#include "xpRoomsLookFormUnit.h"

#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QImage>
#include <QListWidget>
#include <QTabWidget>
#include <QTemporaryDir>

#include <QToolButton>

#include <memory>

namespace {

using xp::testing::ModalDriver;

// A room's div_id is the sdid of its division plus 268435456 (2 to the power 28): 9301 + 268435456
// = 268444757. The fixture's INSERT repeats these sums as literals, so a change here has to be
// made there too.
constexpr qint32 Division1 = 268444757; // 9301
constexpr qint32 Division2 = 268444758; // 9302

// 9201 is on the staff of 9301. Rooms: 9501 of 9301, 9502 of 9302, 9503 of
// no unit (unavailable), 9504 of 9302 (unavailable). Equipment 9801 stands
// in 9501, 9802 and 9803 in no room.
const char *const RoomsFixture =
    "INSERT INTO people (mid, lastname, firstname, patronymic) VALUES (9201, 'Морозов', 'Андрей', 'Петрович'), "
    "(9202, 'Ершова', 'Ольга', 'Ивановна');"
    "INSERT INTO xp_personal_file (mid, workstatus) VALUES (9201, 'Работает'), (9202, 'Работает');"
    "INSERT INTO teachers (mid, cid) VALUES (9201, -1), (9202, -1);"
    "INSERT INTO struct_divisions (sdid, divisionname, code) VALUES (9301, 'Учебный отдел', '01'), "
    "(9302, 'Отдел кадров', '02');"
    "INSERT INTO division_personnel (dpid, sdid, mid) VALUES (9901, 9301, 9201);"
    "INSERT INTO std_object_types (id, name, object_type) VALUES (9001, 'Аудитория', 2);"
    "INSERT INTO roomtypes (rtid, name, purpose, standard_type) VALUES (9001, 'Лекционная', 'учебная', 9001), "
    "(9002, 'Склад', 'хозяйственная', NULL);"
    "INSERT INTO training_facilites_objects (tfoid, short_title, full_title) VALUES (9101, '', 'Учебный корпус'), "
    "(9102, 'К2', 'Корпус 2');"
    "INSERT INTO rooms (rid, name, short_name, floor, status, div_id, type, tfoid, volume, capacity_range) VALUES "
    "(9501, 'Лекционная', '101', 1, 1, 268444757, 9001, 9101, 30, 1), "
    "(9502, 'Кабинет', '202', 2, 1, 268444758, NULL, NULL, NULL, 0), "
    "(9503, 'Склад', '003', 0, 0, NULL, NULL, NULL, NULL, NULL), "
    "(9504, 'Архив', '004', 0, NULL, 268444758, NULL, NULL, NULL, NULL);"
    "INSERT INTO equipment (idequipment, inventnumber, equipname, status, rid) VALUES "
    "(9801, 'И-1', 'Проектор', 'Рабочее', 9501), (9802, 'И-2', 'Экран', 'Рабочее', NULL), "
    "(9803, 'И-3', 'Доска', 'Новое', NULL);"
    "INSERT INTO rooms_equipment (reid, rid, idequipment) VALUES (9601, 9501, 9801);";

// Gives each test the rooms above in the database and a current user who is on the staff of 9301.
// Record forms are kept in the inherited m_refs and m_open, the list in m_list, so the pointers
// the helpers return are borrowed and die when their form is dropped.
class RoomForms : public org_form_tests::OrgFormTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        prepare(QString::fromUtf8(RoomsFixture));
        // The user's id belongs to the application object, which lives longer than one test, so
        // the old one is kept for TearDown to put back.
        m_mid = xpApp().GetUserInfo()->Mid;
        // 9201 is linked to 9301 by division_personnel; the results for a user who is not an
        // administrator rest on this.
        xpApp().GetUserInfo()->Mid = 9201;
    }
    void TearDown() override
    {
        // A test's runner may hold a reference to one of its local variables. An ASSERT that
        // leaves the test early would skip the test's own reset, so the runner is cleared here as
        // well.
        xp::setFileDialogRunner(nullptr);
        // The list goes before the base class takes its environment down.
        m_list.reset();
        xpApp().GetUserInfo()->Mid = m_mid;
        OrgFormTest::TearDown();
    }
    // Lowers the current user to reading for the administrator right. A form shows the effect when
    // it is opened after this call, so the tests open theirs anew.
    void notAdmin() { m_access.Levels.insert(QStringLiteral("Аудиторный фонд. Администратор"), QStringLiteral("Чтение")); }
    // Opens the record form through the same factory that finds forms by table and key field; an
    // Id of 0 gives a new room. A form of another class is recorded as a failure and comes back as
    // nullptr, which is why callers assert the result before use. A form that does not show fails
    // the test without stopping it.
    TxpRoomEditForm *openRoom(qint32 Id)
    {
        TxpEditFormRef f = CreateEditForm(QStringLiteral("rooms"), QStringLiteral("rid"), nullptr, QString(), Id);
        auto *form = qobject_cast<TxpRoomEditForm *>(f.get());
        if (!form) {
            ADD_FAILURE() << "no room form";
            return nullptr;
        }
        // The reference is moved into m_refs to keep the form alive after the return; form, taken
        // before the move, still points at it.
        m_refs.push_back(std::move(f));
        m_open.append(form);
        EXPECT_TRUE(form->ShowIfUnlocked());
        return form;
    }
    // Creates the list by its registered name and runs the registered Refresh on it, so the
    // registration is tested along with the form. Returns nullptr when the entry, its Refresh or
    // the expected class is absent.
    TxpRoomsLookForm *openList()
    {
        const xp::TFormEntry *entry = m_modules.FindForm(QStringLiteral("TxpRoomsLookForm"));
        if (!entry || !entry->Refresh) {
            ADD_FAILURE() << "the room list is not registered";
            return nullptr;
        }
        xp::TFormRequest r;
        r.Name = QStringLiteral("TxpRoomsLookForm");
        r.AutoRefresh = true;
        // The new list is created first and then the former one is deleted, so a pointer from an
        // earlier openList must not be used after this.
        m_list.reset(m_modules.CreateForm(r));
        auto *list = qobject_cast<TxpRoomsLookForm *>(m_list.get());
        if (list) {
            list->show();
            entry->Refresh(list);
        }
        return list;
    }
    // Collects the room numbers the list shows. The column is found by its caption, not its
    // position, and the result is sorted as text, so a test compares which rooms are present and
    // says nothing of their order on the screen.
    static QStringList numbers(TxpLookForm *List)
    {
        xp::MemTable *t = List->DataSource()->MemTable();
        int col = -1;
        for (int i = 0; i < t->fieldCount(); ++i)
            if (t->column(i).Caption() == QStringLiteral("Номер"))
                col = i;
        QStringList out;
        for (int r = 0; r < t->recordCount(); ++r)
            out << t->text(r, col);
        out.sort();
        return out;
    }
    // Reads the links from the database, not from the form, in the order of the item keys: 9802
    // and 9803 give "9802,9803" whichever was linked first.
    QString equipmentOf(qint32 Room)
    {
        return scalar(QStringLiteral("SELECT string_agg(idequipment::text, ',' ORDER BY idequipment) FROM rooms_equipment "
                                     "WHERE rid = %1").arg(Room));
    }

    std::unique_ptr<QWidget> m_list;
    // The user's id from before the test.
    qint32 m_mid = 0;
};

// --- the list

TEST_F(RoomForms, ListFiltersByStatusAndShowsOnlyTheUsersUnitsToOthers)
{
    auto *list = openList();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->windowTitle(), QStringLiteral("Элементы УМБ/Аудиторный фонд"));
    EXPECT_EQ(list->cbStatus->currentText(), QStringLiteral("Доступен"));
    EXPECT_TRUE(list->RoomAdminMode);
    // The list opens on the available rooms, and an administrator sees those of both units.
    EXPECT_EQ(numbers(list), (QStringList{"101", "202"}));
    // Choosing a status does not refill the list by itself in this test: the click on NextButton
    // follows each choice.
    list->cbStatus->setCurrentIndex(2);
    list->NextButton->click();
    // 003 has status 0 and 004 has NULL; both count as unavailable.
    EXPECT_EQ(numbers(list), (QStringList{"003", "004"}));
    list->cbStatus->setCurrentIndex(0);
    list->NextButton->click();
    EXPECT_EQ(numbers(list), (QStringList{"003", "004", "101", "202"}));

    notAdmin();
    // The first list is deleted by this call; the right is read by the new one.
    list = openList();
    EXPECT_FALSE(list->RoomAdminMode);
    // Of the available rooms 101 is in the user's unit 9301, while 202 belongs to 9302 and drops
    // out.
    EXPECT_EQ(numbers(list), (QStringList{"101"}));
    list->cbStatus->setCurrentIndex(0);
    list->NextButton->click();
    // With all statuses shown, 003 appears as well: a room of no unit is open to everybody. 004
    // stays hidden because it belongs to 9302.
    EXPECT_EQ(numbers(list), (QStringList{"003", "101"}));
}

// --- the record form

TEST_F(RoomForms, UnitLookupOffersOnlyTheUsersUnitsToOthers)
{
    auto *f = openRoom(9501);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->IsRoomAdmin);
    EXPECT_EQ(listRows(f->cxDBLookupComboBox1, "id", "name").size(), 2);
    dropForms();
    notAdmin();
    f = openRoom(9501);
    EXPECT_FALSE(f->IsRoomAdmin);
    // listRows joins the named fields with a bar. The shown name is made of the unit's code, the
    // kind of unit and its name.
    EXPECT_EQ(listRows(f->cxDBLookupComboBox1, "id", "name"), (QStringList{"268444757|01 Подразделение Учебный отдел"}));
}

TEST_F(RoomForms, ChecksRunInOrder)
{
    // One attempt to save room 9502. Floor is typed text, Range the index in the capacity list,
    // and Unit false empties the unit; a null Message means that the save must succeed.
    struct Case
    {
        const char *Floor;
        int Range;
        int Seats;
        bool Unit;
        const char *Message;
    };
    // The pairs stand on both sides of each bound. Floor takes -128 to 127. Range 1 takes 40 seats
    // and refuses 41, range 2 refuses 101, and range 3 lets 5000 through.
    const Case cases[] = {
        {"127", 0, 10, true, nullptr},
        {"-128", 0, 10, true, nullptr},
        {"128", 0, 10, true, "Этаж ограничен числом 127."},
        {"-129", 0, 10, true, "Этаж ограничен числом -128."},
        {"", 1, 41, true, "Количество посадочных мест не может превышать степень вместимости"},
        {"", 1, 40, true, nullptr},
        {"", 2, 101, true, "Количество посадочных мест не может превышать степень вместимости"},
        {"", 3, 5000, true, nullptr},
        {"3", 0, 10, false, "Поле \"Подразделение\" должно быть заполнено. "},
    };
    for (const Case &c : cases) {
        // Each case opens the same room anew, but what earlier cases saved stays in the database,
        // so a case sets the floor, the range and the seats itself.
        auto *f = openRoom(9502);
        ASSERT_TRUE(f);
        f->edtFloor->setText(QString::fromLatin1(c.Floor));
        f->CapacityRangeEdit->setCurrentIndex(c.Range);
        xp::setRowField(f, "volume", c.Seats);
        if (!c.Unit)
            xp::setRowField(f, "div_id", QVariant());
        // Setting the text of an editor from code leaves Modified false, as
        // BindingsTakeTheTextStillBeingTyped asserts, so the form is marked by hand.
        f->MarkModified();
        // The second argument lists the buttons to press in the boxes that come up, and the result
        // holds the texts of those boxes. For a good case both are empty.
        const QStringList seen = save(f, c.Message ? QStringList{QStringLiteral("Ок")} : QStringList{});
        if (c.Message) {
            ASSERT_EQ(seen.size(), 1) << c.Floor << c.Seats;
            EXPECT_TRUE(seen.first().endsWith(QString::fromUtf8(c.Message))) << seen.first().toStdString();
        } else {
            EXPECT_TRUE(seen.isEmpty()) << c.Floor << c.Seats << seen.join(u';').toStdString();
            // concat_ws leaves out NULLs, so an empty floor vanishes with its bar. For "", 1, 40
            // the expected text starts as "|1|40" and loses the leading bar to become "1|40"; a
            // floor stored as 0 would give "0|1|40" and fail. For "127", 0, 10 it is simply
            // "127|0|10".
            EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws('|', floor, capacity_range, volume) FROM rooms WHERE rid = 9502")),
                      QStringLiteral("%1|%2|%3").arg(QString::fromLatin1(c.Floor)).arg(c.Range).arg(c.Seats)
                          .replace(QStringLiteral("||"), QStringLiteral("|")).remove(QRegularExpression(QStringLiteral("^\\|"))));
        }
        dropForms();
    }
    // The name and number come first.
    sql(QStringLiteral("UPDATE rooms SET name = ' ', short_name = '' WHERE rid = 9502"));
    auto *f = openRoom(9502);
    QStringList seen = save(f, {QStringLiteral("Ок")});
    ASSERT_EQ(seen.size(), 1);
    // Both fields are blank, yet one message comes up: the checks stop at the first failure. The
    // name here is a single space, so blanks do not count as a name.
    EXPECT_TRUE(seen.first().endsWith(QStringLiteral("Укажите название."))) << seen.first().toStdString();
    // With the name filled in, the next save gets as far as the number.
    xp::setRowField(f, "name", QStringLiteral("Кабинет"));
    seen = save(f, {QStringLiteral("Ок")});
    ASSERT_EQ(seen.size(), 1);
    EXPECT_TRUE(seen.first().endsWith(QStringLiteral("Укажите номер."))) << seen.first().toStdString();
}

TEST_F(RoomForms, NumberEditorsClearWhatIsNoWholeNumber)
{
    auto *f = openRoom(9501);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->edtFloor->text(), QStringLiteral("1"));
    // Text that is not wholly an integer is emptied, not cut down: "1.5" leaves nothing, not 1,
    // and a lone minus goes too. A negative number stays.
    const std::pair<const char *, const char *> cases[] = {{"abc", ""}, {"-", ""}, {"12", "12"}, {"-3", "-3"}, {"1.5", ""}};
    for (TcxTextEdit *e : {f->edtFloor, f->edtTraffic, f->edtLifetime, f->edtBroken})
        for (const auto &[typed, left] : cases) {
            e->setText(QString::fromLatin1(typed));
            // Setting the text from code does not stand for leaving the editor, so the handler is
            // called directly with the editor it has to check.
            f->TextEditingDone(e);
            EXPECT_EQ(e->text(), QString::fromLatin1(left)) << e->objectName().toStdString() << typed;
        }
}

TEST_F(RoomForms, LoadShowsObjectPurposeStatusAndCapacity)
{
    auto *f = openRoom(9501);
    ASSERT_TRUE(f);
    // The full title when the short one is empty.
    EXPECT_EQ(f->TFOEdit->Text(), QStringLiteral("Учебный корпус"));
    EXPECT_EQ(f->edtPurpose->text(), QStringLiteral("учебная"));
    EXPECT_EQ(f->StatusEdit->currentText(), QStringLiteral("Доступен"));
    // The room's capacity_range of 1 is shown as the list item with index 1.
    EXPECT_EQ(f->CapacityRangeEdit->currentText(), QStringLiteral("До 40"));
    // Only types bound to a standard type.
    EXPECT_EQ(listRows(f->RoomType, "rtid", "name"), (QStringList{"9001|Лекционная (Аудитория)"}));
    EXPECT_TRUE(tabShown(f, f->tabPhotos));
    EXPECT_TRUE(f->SetCoursesButton->isVisible());
    EXPECT_TRUE(f->SetCoursesButton->isEnabled());
    // The folder is built from the room's key and ends in a backslash, which is the form of path
    // that MatchRecordPath reads back.
    EXPECT_EQ(f->Photos->DefaultFolder(), QStringLiteral("rooms\\9501\\photo\\"));
    EXPECT_EQ(f->Panoramas->DefaultFolder(), QStringLiteral("rooms\\9501\\panorama\\"));
    // A room of no status shows the first item.
    dropForms();
    f = openRoom(9504);
    EXPECT_EQ(f->StatusEdit->currentText(), QStringLiteral("Недоступен"));
    // A capacity_range of NULL shows the same item as 0.
    EXPECT_EQ(f->CapacityRangeEdit->currentIndex(), 0);
}

// The type and the unit chosen in their lists take their rules at once:
// the type shows its purpose, the unit offers its own staff as responsible.
TEST_F(RoomForms, TheTypeAndTheUnitChosenInTheirListsTakeTheirRules)
{
    auto *f = openRoom(9502);
    ASSERT_TRUE(f);
    // Reads the keys on offer for the responsible person. Rows come as "mid|FIO", and section
    // keeps the part before the first bar. It is a lambda because the list is read again after the
    // unit changes.
    const auto responsible = [f] {
        QStringList keys;
        for (const QString &row : listRows(f->lcbResponsible, "mid", "FIO"))
            keys << row.section(u'|', 0, 0);
        return keys;
    };
    EXPECT_EQ(f->edtPurpose->text(), QString());
    // The one empty key is the blank row that lets the field be cleared; it is there even when the
    // unit has no staff.
    EXPECT_EQ(responsible(), QStringList{QString()}) << "9302 has nobody on its staff";
    // The choice is made by the text shown in the list, so the name of the standard type is part
    // of it.
    xp::testing::chooseInLookup(f->RoomType, QStringLiteral("Лекционная (Аудитория)"));
    EXPECT_EQ(f->Table->FieldByName(QStringLiteral("type"))->AsInteger(), 9001);
    EXPECT_EQ(f->edtPurpose->text(), QStringLiteral("учебная"));
    xp::testing::chooseInLookup(f->cxDBLookupComboBox1, QStringLiteral("01 Подразделение Учебный отдел"));
    EXPECT_EQ(f->Table->FieldByName(QStringLiteral("div_id"))->AsInteger(), Division1);
    // The list was refilled by the choice alone, without a save. 9202 is missing because
    // division_personnel holds no row for that person.
    EXPECT_EQ(responsible(), (QStringList{QString(), QStringLiteral("9201")}));
}

// A new room has no key yet, and the file folders, the bindings and the equipment links are all
// tied to one. So those pages and buttons are hidden, and the equipment page is disabled.
TEST_F(RoomForms, NewRoomOffersNoFilesNorBindings)
{
    auto *f = openRoom(0);
    ASSERT_TRUE(f);
    EXPECT_FALSE(tabShown(f, f->tabPhotos));
    EXPECT_FALSE(tabShown(f, f->tabPanoramas));
    EXPECT_FALSE(f->SetCoursesButton->isVisible());
    EXPECT_FALSE(f->SetTeachersButton->isVisible());
    // A new room starts as available, unlike a stored room whose status is NULL.
    EXPECT_EQ(f->StatusEdit->currentText(), QStringLiteral("Доступен"));
    EXPECT_TRUE(f->chbOperable->Checked());
    EXPECT_FALSE(f->tabEquipment->isEnabled());
}

// MatchRecordPath gives the room's key for the two folders of the form and 0 for other paths. The
// whole path must match: a letter before "rooms", another folder name or a file name at the end
// each give 0.
TEST_F(RoomForms, RecordPathsGiveTheRoom)
{
    const std::pair<const char *, int> cases[] = {{"rooms\\12\\photo\\", 12},
                                                  {"rooms\\7\\panorama\\", 7},
                                                  {"rooms\\7\\other\\", 0},
                                                  {"xrooms\\7\\photo\\", 0},
                                                  {"rooms\\7\\photo\\x", 0}};
    for (const auto &[path, id] : cases)
        EXPECT_EQ(TxpRoomEditForm::MatchRecordPath(QString::fromLatin1(path)), id) << path;
    TxpEditFormRef f = CreateEditFormByPath(QStringLiteral("rooms\\9501\\panorama\\"));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->ClassName(), QStringLiteral("TxpRoomEditForm"));
    // The raw pointer is taken first, since the move on the next statement leaves f empty.
    m_open.append(f.get());
    m_refs.push_back(std::move(f));
}

TEST_F(RoomForms, PanoramasMustBeAtLeastSquareAndAtMostThreeTimesWide)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Width divided by height must lie between 1 and 3, both included: 3000/1000 = 3 and 1000/1000
    // = 1 pass, 4000/1000 = 4 and 800/1000 = 0.8 do not.
    const struct
    {
        int Width;
        int Height;
        bool Accepted;
    } cases[] = {{3000, 1000, true}, {1000, 1000, true}, {4000, 1000, false}, {800, 1000, false}};
    for (const auto &c : cases) {
        const QString path = dir.filePath(QStringLiteral("p%1x%2.png").arg(c.Width).arg(c.Height));
        // One bit per pixel keeps the large pictures small; the check depends on their size, not
        // on their content.
        QImage image(c.Width, c.Height, QImage::Format_Mono);
        // A new QImage holds undefined pixels until it is filled.
        image.fill(0);
        ASSERT_TRUE(image.save(path));
        EXPECT_EQ(TxpRoomEditForm::CheckPanoramaImage(nullptr, path), c.Accepted) << c.Width << "x" << c.Height;
    }
    // The name ends in .png but the content is text, so the extension alone must not be enough. A
    // file that does not exist is refused in the same way.
    const QString text = dir.filePath(QStringLiteral("notes.png"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();
    EXPECT_FALSE(TxpRoomEditForm::CheckPanoramaImage(nullptr, text));
    EXPECT_FALSE(TxpRoomEditForm::CheckPanoramaImage(nullptr, dir.filePath(QStringLiteral("absent.png"))));
    // The panorama frame checks with it; the photo frame takes any picture.
    auto *f = openRoom(9501);
    // The handler is tested for being set before it is called; calling an empty one would end the
    // test badly.
    ASSERT_TRUE(f && f->Panoramas->OnCheckFile);
    EXPECT_FALSE(f->Panoramas->OnCheckFile(nullptr, dir.filePath(QStringLiteral("p4000x1000.png"))));
    EXPECT_TRUE(f->Panoramas->OnCheckFile(nullptr, dir.filePath(QStringLiteral("p3000x1000.png"))));
    EXPECT_FALSE(f->Photos->OnCheckFile);
}

TEST_F(RoomForms, APanoramaUploadStoresTheFitPictureAndSkipsTheOthersQuietly)
{
    // The data service's store outlives a run of this program (ctest
    // --repeat): the room's folders start empty.
    ASSERT_TRUE(xp::testing::TestDataService::emptyStoreFolder(QStringLiteral("rooms\\9501")));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QStringList files;
    // The fit picture stands between two unfit ones, so the test also shows that a refusal neither
    // ends the upload nor undoes it.
    for (const auto &[width, height] : {std::pair{4000, 1000}, std::pair{3000, 1000}, std::pair{800, 1000}}) {
        files << dir.filePath(QStringLiteral("p%1x%2.png").arg(width).arg(height));
        QImage image(width, height, QImage::Format_Mono);
        image.fill(0);
        ASSERT_TRUE(image.save(files.last()));
    }
    // The open dialog gives the three files at once, one a line.
    xp::setFileDialogRunner([&files](QFileDialog &) { return files.join(u'\n'); });
    auto *f = openRoom(9501);
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->Panoramas->btnAddFile->isEnabled());
    {
        // No answer is queued, because no box is expected: the two refused pictures are passed
        // over without a message.
        ModalDriver boxes;
        f->Panoramas->btnAddFile->click();
        EXPECT_TRUE(boxes.seen().isEmpty());
    }
    xp::setFileDialogRunner(nullptr);
    // The text after the check is evaluated when the check fails, and then calls() has a first
    // element.
    EXPECT_TRUE(m_dialogs.calls().isEmpty()) << m_dialogs.calls().first().texts.join(u' ').toStdString();
    ASSERT_EQ(f->Panoramas->lbFiles->count(), 1);
    EXPECT_EQ(f->Panoramas->lbFiles->item(0)->text(), QStringLiteral("p3000x1000.png"));
    // In the store: the room shows it again when opened anew.
    dropForms();
    f = openRoom(9501);
    ASSERT_TRUE(f);
    ASSERT_EQ(f->Panoramas->lbFiles->count(), 1);
    EXPECT_EQ(f->Panoramas->lbFiles->item(0)->text(), QStringLiteral("p3000x1000.png"));
    // The photo page reads its own folder and does not show the panorama.
    EXPECT_EQ(f->Photos->lbFiles->count(), 0);
}

// The rows a table picker offers, by key; then the rows with these keys
// chosen and confirmed.
void pickEquipment(ModalDriver &Driver, const QList<qint32> &Ids, QStringList &Offered)
{
    facility_tests::onWindow(Driver, [Ids, &Offered](QWidget *w) {
        // A failed ASSERT leaves the step and not the test, so the test's own checks still run
        // afterwards.
        auto *picker = qobject_cast<TxpLookupForm *>(w);
        ASSERT_TRUE(picker);
        xp::MemTable *t = picker->DataSource()->MemTable();
        const int id = t->indexOfField(u"idequipment");
        for (int r = 0; r < t->recordCount(); ++r) {
            Offered << t->text(r, id);
            if (Ids.contains(t->value(r, id).toInt())) {
                // Adding lets several rows be marked, while a change takes the current row. One
                // helper serves both, but with a single choice the last matching row wins.
                if (picker->MultiSelect)
                    picker->DataGrid->setMarked(r, true);
                else
                    picker->DataGrid->setCurrentRecord(r);
            }
        }
        picker->SelectButton->click();
    });
}

TEST_F(RoomForms, EquipmentOffersOnlyItemsInNoRoomAndIsWrittenAtOnce)
{
    auto *f = openRoom(9502);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->GridEquipment->GetRowsCount(), 0);
    {
        ModalDriver boxes;
        QStringList offered;
        pickEquipment(boxes, {9802, 9803}, offered);
        f->btnAddEquipment->click();
        // 9801 stands in room 9501 and is not offered. The others come by name, "Доска" before
        // "Экран", hence 9803 before 9802.
        EXPECT_EQ(offered, (QStringList{"9803", "9802"}));
    }
    // The links are in the database although the form has not been saved.
    EXPECT_EQ(equipmentOf(9502), QStringLiteral("9802,9803"));
    // The item's own rid follows the link: 9801 keeps 9501, and the two added items now have 9502.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(rid::text, ',' ORDER BY idequipment) FROM equipment")),
              QStringLiteral("9501,9502,9502"));
    EXPECT_EQ(f->GridEquipment->GetRowsCount(), 2);
    // Nothing free is left: the change offers nothing and keeps the item.
    {
        ModalDriver boxes;
        QStringList offered;
        // The step counts the rows and closes the picker without choosing, which must leave the
        // links as they were.
        facility_tests::onWindow(boxes, [&offered](QWidget *w) {
            auto *picker = qobject_cast<TxpLookupForm *>(w);
            ASSERT_TRUE(picker);
            offered << QString::number(picker->DataSource()->MemTable()->recordCount());
            picker->close();
        });
        f->btnEditEquipment->click();
        EXPECT_EQ(offered, (QStringList{"0"}));
    }
    EXPECT_EQ(equipmentOf(9502), QStringLiteral("9802,9803"));
    // Freed, an item can replace the focused one.
    sql(QStringLiteral("DELETE FROM rooms_equipment WHERE idequipment = 9801"));
    {
        ModalDriver boxes;
        QStringList offered;
        pickEquipment(boxes, {9801}, offered);
        // The change applies to the focused row, so the focus is set before the click.
        f->GridEquipment->SetFocusedNode(f->GridEquipment->getItem(0));
        f->btnEditEquipment->click();
        EXPECT_EQ(offered, (QStringList{"9801"}));
    }
    // "Доска" (9803) came first by name and was replaced.
    EXPECT_EQ(equipmentOf(9502), QStringLiteral("9801,9802"));
    // "Удалить" asks; "Нет" keeps it, "Да" removes the link.
    {
        ModalDriver boxes;
        boxes.press(QStringLiteral("Нет"));
        f->btnDeleteEquipment->click();
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen().first().text, QStringLiteral("Удалить запись?"));
        EXPECT_EQ(equipmentOf(9502), QStringLiteral("9801,9802"));
    }
    {
        ModalDriver boxes;
        boxes.press(QStringLiteral("Да"));
        // After the change the room holds "Проектор" (9801) and "Экран" (9802), in this order by
        // name, so row 1 is 9802 and 9801 is left.
        f->GridEquipment->SetFocusedNode(f->GridEquipment->getItem(1));
        f->btnDeleteEquipment->click();
        EXPECT_EQ(equipmentOf(9502), QStringLiteral("9801"));
        EXPECT_EQ(f->GridEquipment->GetRowsCount(), 1);
    }
}

// The picker shows what was free when it was opened. The item is placed elsewhere between that
// moment and the confirmation, so the write has to notice it on its own, and it must not drop the
// old link first.
TEST_F(RoomForms, AChangeToAnItemPlacedMeanwhileKeepsTheOldOne)
{
    auto *f = openRoom(9501);
    ASSERT_TRUE(f);
    ModalDriver boxes;
    facility_tests::onWindow(boxes, [this](QWidget *w) {
        auto *picker = qobject_cast<TxpLookupForm *>(w);
        ASSERT_TRUE(picker);
        xp::MemTable *t = picker->DataSource()->MemTable();
        const int id = t->indexOfField(u"idequipment");
        for (int r = 0; r < t->recordCount(); ++r)
            if (t->value(r, id).toInt() == 9802)
                picker->DataGrid->setCurrentRecord(r);
        // Another user places it first.
        sql(QStringLiteral("INSERT INTO rooms_equipment (rid, idequipment) VALUES (9502, 9802)"));
        // The link is inserted before this click on purpose: the row is already chosen in the
        // picker but no longer free in the database.
        picker->SelectButton->click();
    });
    f->btnEditEquipment->click();
    EXPECT_EQ(equipmentOf(9501), QStringLiteral("9801"));
    // Exactly one link to 9802 exists here, the one made by the other user.
    EXPECT_EQ(equipmentOf(9502), QStringLiteral("9802"));
}

TEST_F(RoomForms, CancellingTheObjectPickerKeepsTheObject)
{
    auto *f = openRoom(9501);
    ASSERT_TRUE(f);
    {
        ModalDriver boxes;
        // Closing the picker without a choice must leave both the shown title and the key in the
        // record.
        facility_tests::onWindow(boxes, [](QWidget *w) { w->close(); });
        f->TFOEdit->Button()->click();
    }
    EXPECT_EQ(f->TFOEdit->Text(), QStringLiteral("Учебный корпус"));
    EXPECT_EQ(xp::rowField(f, QStringLiteral("tfoid"))->AsInteger(), 9101);
    {
        ModalDriver boxes;
        facility_tests::onWindow(boxes, [](QWidget *w) {
            auto *picker = qobject_cast<TxpLookupForm *>(w);
            ASSERT_TRUE(picker);
            EXPECT_EQ(picker->windowTitle(), QStringLiteral("Объекты УМБ"));
            xp::MemTable *t = picker->DataSource()->MemTable();
            for (int r = 0; r < t->recordCount(); ++r)
                if (t->value(r, 0).toInt() == 9102)
                    picker->DataGrid->setCurrentRecord(r);
            picker->SelectButton->click();
        });
        f->TFOEdit->Button()->click();
    }
    // 9102 has a short title, so that is shown and not the full one; 9101 fell back to its full
    // title because its short one is empty.
    EXPECT_EQ(f->TFOEdit->Text(), QStringLiteral("К2"));
    EXPECT_TRUE(save(f).isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("SELECT tfoid FROM rooms WHERE rid = 9501")), QStringLiteral("9102"));
}

TEST_F(RoomForms, BindingsOfAnUnsavedRoomAreOpenedOnlyWhenItPassesTheChecks)
{
    auto *f = openRoom(9501);
    ASSERT_TRUE(f);
    // 200 is above the bound of 127, so the save asked for by the button must fail.
    f->edtFloor->setText(QStringLiteral("200"));
    f->MarkModified();
    {
        ModalDriver boxes;
        // The answers are used in the order they are queued: first the question about saving, then
        // the message of the failed check.
        boxes.press(QStringLiteral("Да"));
        boxes.press(QStringLiteral("Ок"));
        f->SetCoursesButton->click();
        // Two boxes and no more: the settings did not open after the refusal.
        ASSERT_EQ(boxes.seen().size(), 2);
        EXPECT_EQ(boxes.seen().at(0).text, QStringLiteral("Есть несохраненные данные. Сохранить изменения?"));
        EXPECT_EQ(boxes.seen().at(1).text, QStringLiteral("Этаж ограничен числом 127."));
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT floor FROM rooms WHERE rid = 9501")), QStringLiteral("1"));
    // Valid: saved first, then the settings open on the room's page.
    f->edtFloor->setText(QStringLiteral("5"));
    {
        ModalDriver boxes;
        boxes.press(QStringLiteral("Да"));
        facility_tests::onWindow(boxes, [](QWidget *w) {
            auto *settings = qobject_cast<TxpSchedulingOptionsForm *>(w);
            // A wrong window is closed here too, so that the step ends with the window gone in
            // either case.
            if (!settings) {
                ADD_FAILURE() << "not the settings form";
                w->close();
                return;
            }
            EXPECT_EQ(settings->Mode, QStringLiteral("Teachers"));
            EXPECT_EQ(settings->RoomId, 9501);
            EXPECT_EQ(settings->PageControl->currentWidget(), settings->TabSheet6);
            settings->close();
        });
        f->SetTeachersButton->click();
        // Nothing left in the queue proves that the step above did run; without this its checks
        // could be skipped unnoticed.
        EXPECT_EQ(boxes.pending(), 0);
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT floor FROM rooms WHERE rid = 9501")), QStringLiteral("5"));
}

// A text still in its editor (not yet in the record) counts as a change:
// it is asked about, checked and stored before the bindings open.
TEST_F(RoomForms, BindingsTakeTheTextStillBeingTyped)
{
    // One attempt to open the bindings with a new name in the editor. Stored is the name expected
    // in the database afterwards; for the refused case it is the old one, which the next case then
    // starts from.
    struct Case
    {
        const char *Typed;
        const char *Refusal; // nullptr: saved, the settings open
        const char *Stored;
    };
    const Case cases[] = {{"", "Укажите название.", "Лекционная"}, {"Лекционная 2", nullptr, "Лекционная 2"}};
    for (const Case &c : cases) {
        auto *f = openRoom(9501);
        ASSERT_TRUE(f);
        // These two assertions secure the starting point: the form does not count as modified, and
        // the record still holds the old name while the editor shows the new one.
        ASSERT_FALSE(f->Modified);
        f->edtName->setText(QString::fromUtf8(c.Typed));
        ASSERT_EQ(f->Table->FieldByName(u"name")->AsString(), QStringLiteral("Лекционная"));
        bool opened = false;
        {
            ModalDriver boxes;
            boxes.press(QStringLiteral("Да"));
            if (c.Refusal)
                boxes.press(QStringLiteral("Ок"));
            else
                facility_tests::onWindow(boxes, [&opened](QWidget *w) {
                    opened = qobject_cast<TxpSchedulingOptionsForm *>(w) != nullptr;
                    w->close();
                });
            f->SetCoursesButton->click();
            QStringList texts;
            // The settings window may be among the things seen, so entries with a negative icon
            // are left out and the texts of the message boxes are compared.
            for (const auto &s : facility_tests::seenWithoutBusy(boxes))
                if (s.icon >= 0)
                    texts << s.text;
            QStringList want{QStringLiteral("Есть несохраненные данные. Сохранить изменения?")};
            if (c.Refusal)
                want << QString::fromUtf8(c.Refusal);
            EXPECT_EQ(texts, want) << c.Typed;
        }
        // The settings must open exactly when nothing was refused.
        EXPECT_EQ(opened, c.Refusal == nullptr) << c.Typed;
        EXPECT_EQ(scalar(QStringLiteral("SELECT name FROM rooms WHERE rid = 9501")), QString::fromUtf8(c.Stored))
            << c.Typed;
        dropForms();
    }
}

// The measures keep to their columns: typing past a bound or a second
// decimal is refused in the editor, so the save stores what was accepted.
TEST_F(RoomForms, NumberEditorsRefuseWhatTheirColumnsCannotHold)
{
    // Typing is refused key by key. In "123456.789" the 6 would pass 99999.99 and is dropped, .78
    // is taken, and the third decimal is dropped: 12345.78. "250000" stops at 25000 because the
    // last zero would pass 100000, and eleven nines stop at nine, since ten exceed 2147483647. The
    // bounds themselves are accepted.
    const struct
    {
        const char *Editor;
        const char *Field;
        double Maximum;
        int Decimals;
        const char *Typed;
        const char *Stored; // "" for NULL
    } cases[] = {
        {"edtArea", "area", 99999.99, 2, "123456.789", "12345.78"},
        {"edtVolumeM3", "volume_m3", 99999.99, 2, "-5", ""},
        {"edtVolumeM3", "volume_m3", 99999.99, 2, "99999.99", "99999.99"},
        {"edtSeats", "volume", 100000, 0, "250000", "25000"},
        {"edtSeats", "volume", 100000, 0, "100000", "100000"},
        {"edtGroups", "volume_groups", 2147483647, 0, "99999999999", "999999999"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Editor);
        SCOPED_TRACE(c.Typed);
        // Room 9502 has a capacity range of 0, which sets no limit on seats, so even 100000 passes
        // the form's checks.
        auto *f = openRoom(9502);
        ASSERT_TRUE(f);
        auto *editor = f->findChild<QWidget *>(QString::fromLatin1(c.Editor));
        ASSERT_TRUE(editor);
        auto *spin = qobject_cast<QDoubleSpinBox *>(editor);
        EXPECT_TRUE(spin) << editor->metaObject()->className();
        // An editor of another class has already failed the check above; the typing is still tried
        // on it.
        if (spin) {
            EXPECT_DOUBLE_EQ(spin->maximum(), c.Maximum);
            EXPECT_EQ(spin->decimals(), c.Decimals);
        }
        // The decimal point of the editor's language.
        facility_tests::typeOver(editor, QString::fromLatin1(c.Typed).replace(u'.', editor->locale().decimalPoint()));
        EXPECT_EQ(save(f), QStringList());
        EXPECT_TRUE(f->LastSaveOK);
        EXPECT_EQ(scalar(QStringLiteral("SELECT coalesce(%1::text, '') FROM rooms WHERE rid = 9502")
                             .arg(QString::fromLatin1(c.Field))),
                  QString::fromLatin1(c.Stored));
        dropForms();
        // The next case opens the same room, so the stored measures are emptied; otherwise a value
        // left by one case could pass for the result of another.
        sql(QStringLiteral("UPDATE rooms SET area = NULL, volume_m3 = NULL, volume = NULL, volume_groups = NULL "
                           "WHERE rid = 9502"));
    }
}

// A stored value shows as it is and, untouched, is written back unchanged;
// a NULL stays NULL.
TEST_F(RoomForms, NumberEditorsShowTheStoredValuesAndKeepNulls)
{
    sql(QStringLiteral("UPDATE rooms SET area = 48.5, volume_groups = 2 WHERE rid = 9502"));
    auto *f = openRoom(9502);
    ASSERT_TRUE(f);
    auto *area = f->findChild<QDoubleSpinBox *>(QStringLiteral("edtArea"));
    auto *volume = f->findChild<QDoubleSpinBox *>(QStringLiteral("edtVolumeM3"));
    auto *groups = f->findChild<QDoubleSpinBox *>(QStringLiteral("edtGroups"));
    ASSERT_TRUE(area && volume && groups);
    EXPECT_DOUBLE_EQ(area->value(), 48.5);
    // The editor shows two decimals in its own language, so the expected text is built with its
    // locale and not written out.
    EXPECT_EQ(area->text(), area->locale().toString(48.5, 'f', 2));
    EXPECT_EQ(groups->text(), QStringLiteral("2"));
    // NULL shows as blank, not as 0; a 0 here would be written back and replace the NULL.
    EXPECT_EQ(volume->text().trimmed(), QString());
    // One other field is changed so that the save has something to write while the numbers stay
    // untouched.
    f->edtName->setText(QStringLiteral("Кабинет 202"));
    EXPECT_EQ(save(f), QStringList());
    // Each column that may be NULL is given a visible word, because concat_ws would leave a NULL
    // out and the columns could not be told apart.
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws('|', name, area, coalesce(volume_m3::text, 'NULL'), "
                                    "coalesce(volume::text, 'NULL'), volume_groups) FROM rooms WHERE rid = 9502")),
              QStringLiteral("Кабинет 202|48.50|NULL|NULL|2"));
}

} // namespace

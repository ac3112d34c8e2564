// The rooms and equipment tab of the work-programme editor against the real
// data service: loading, the pickers and their rights, deleting a room with
// its equipment, and the save round trip.
#include "ModuleTest.h"
#include "QStringPrintTo.h"

#include "FakeAccess.h"
#include "ModalDriver.h"
#include "ModuleContract.h"
#include "Variants.h"
#include "VirtualStringTree.h"
#include "AdvGlowButton.h"
#include "course/xpCurriculumCourseEditFormUnit.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpEditFormUnit.h"
#include "xpLookupFormUnit.h"
#include "xpRoleAccessUnit.h"
#include "MemTable.h"
#include "xpGridEhDataSourseUnit.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include "cxTreeList.h"
#include <QPointer>
#include <QPushButton>

// Opens programme 1850 on its rooms tab and drives the handlers of the room and equipment lists
// directly, reading both lists back as text. The room list mixes three sorts of row told apart by
// the sign of one key, and the equipment list mixes pieces linked to a room with names typed by
// hand. Each picker is answered by a handler queued before the action that opens it. The signed-in
// user's key and the access levels are set by the fixture, because they decide which buttons the
// equipment picker shows.
void registerWorkProgrammesModule(xp::TModuleRegistry &Registry);

namespace {

// A programme with a room, a room type and two named rows of one name; two
// rooms of two divisions with their equipment; the programme's equipment:
// one piece of the first room and one typed by hand. The user 1892 works in
// the first room's division.
const char *const kCourseRoomsSql = R"SQL(
INSERT INTO courses (cid, title, course_index) VALUES (1861, 'Тактика', 'Б1.О.31');
INSERT INTO curriculum (idcurriculum, cname, confirm_date) VALUES (1851, 'План тактики 2024', '2024-06-01');
INSERT INTO curriculum_detail (id_curr_detail, idcurriculum, cid, with_lecturer) VALUES (18511, 1851, 1861, 20);
INSERT INTO curriculum_course (id_curriculum_course, title, id_curr_detail, status, version) VALUES (1850, 'РПД Тактика', 18511, 1, 2);
INSERT INTO roomtypes (rtid, name) VALUES (1871, 'Лекционная аудитория'), (1872, 'Тренажёрный класс');
INSERT INTO rooms (rid, name, short_name, type, div_id) VALUES
  (1881, 'Класс тактики', '101', 1871, 268437331), (1882, 'Класс связи', '102', 1872, 268437332), (1883, 'Спортзал', NULL, NULL, NULL);
INSERT INTO division_personnel (dpid, sdid, mid) VALUES (18751, 1875, 1892);
INSERT INTO equipment (idequipment, inventnumber, equipname) VALUES (1891, 'ИН-1', 'Радиостанция Р-168'), (1892, 'ИН-2', 'Проектор'),
  (1893, 'ИН-3', 'Коммутатор');
INSERT INTO rooms_equipment (reid, rid, idequipment) VALUES (18901, 1881, 1891), (18902, 1881, 1892), (18903, 1882, 1893);
INSERT INTO curriculum_course_rooms (id, id_curriculum_course, rid, rtid, name) VALUES
  (18601, 1850, 1881, NULL, NULL), (18602, 1850, NULL, 1872, NULL), (18603, 1850, NULL, NULL, 'Полигон'), (18604, 1850, NULL, NULL, 'Полигон');
INSERT INTO curriculum_course_equipment (id, id_curriculum_course, reid, name) VALUES
  (18701, 1850, 18901, 'Радиостанция Р-168'), (18702, 1850, NULL, 'Макет местности');
)SQL";

// Besides the access service and the form registry, this fixture changes the user key of the
// shared application object and so has to put it back. Reopening the form is part of the tests,
// which is why closing it is a method of its own.
class CurriculumCourseRooms : public xp::testing::ModuleTest
{
protected:
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        const QString error = db().errorOf(QString::fromUtf8(kCourseRoomsSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    void SetUp() override
    {
        ModuleTest::SetUp();
        EditFormRegistry().Clear();
        registerWorkProgrammesModule(m_modules);
        m_access.Levels.insert(QStringLiteral("Рабочие программы дисциплин (модулей). Администратор"), QStringLiteral("Полный"));
        SetAccessService(&m_access);
        // Kept before it is overwritten, as the application object outlives the test. User 1892 is
        // the one the fixture lists among a division's personnel.
        m_mid = xpApp().GetUserInfo()->Mid;
        xpApp().GetUserInfo()->Mid = 1892;
    }
    void TearDown() override
    {
        // The form goes first, while the user and the access service it was opened with are still
        // set.
        close();
        xpApp().GetUserInfo()->Mid = m_mid;
        SetAccessService(nullptr);
        EditFormRegistry().Clear();
        ModuleTest::TearDown();
    }
    // Does nothing harmful when no form is open, so both open() and TearDown call it
    // unconditionally. The reference is dropped before the posted deletions are sent, so the old
    // form is gone before another one is created.
    void close()
    {
        if (m_form) {
            m_form->CloseWithoutQuestion = true;
            m_form->close();
        }
        m_ref = {};
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The programme with its rooms tab loaded.
    TxpCurriculumCourseEditForm *open()
    {
        // An earlier form is discarded without saving, so the new one shows what is stored and not
        // what was left on the screen.
        close();
        m_ref = CreateEditForm(QStringLiteral("curriculum_course"), QStringLiteral("id_curriculum_course"), nullptr, QString(),
                               1850);
        m_form = qobject_cast<TxpCurriculumCourseEditForm *>(m_ref.get());
        EXPECT_TRUE(m_form);
        if (!m_form)
            return nullptr;
        EXPECT_TRUE(m_form->ShowIfUnlocked());
        m_form->PageControl1->setCurrentWidget(m_form->RoomsPage);
        return m_form;
    }
    // "name|room key|stored?" per room row.
    QStringList rooms() const
    {
        QStringList l;
        TVirtualStringTree *g = m_form->RoomGrid;
        for (QTreeWidgetItem *n = g->GetFirst(); n; n = g->GetNext(n)) {
            const TCourseRoomData *d = TxpCurriculumCourseEditForm::RoomData(n);
            // The key is the room's when positive, the room type's with a minus sign when
            // negative, and 0 for a row that has just a name. The last field is 0 for a row added
            // since loading, which has no stored key yet.
            l << QStringLiteral("%1|%2|%3").arg(g->Text(n, 1)).arg(d->RoomKey).arg(d->Id > 0 ? 1 : 0);
        }
        return l;
    }
    // "name|reid" per equipment row, "~" for null.
    QStringList tools() const
    {
        QStringList l;
        TVirtualStringTree *g = m_form->ToolGrid;
        for (QTreeWidgetItem *n = g->GetFirst(); n; n = g->GetNext(n)) {
            const TCourseToolData *d = TxpCurriculumCourseEditForm::ToolData(n);
            // The number is the key of the link between a room and its equipment, not of the
            // equipment itself: piece 1891 in room 1881 reads 18901. A row typed by hand has no
            // link.
            l << g->Text(n, 2) + u'|' + (xp::varIsNull(d->Reid) ? QStringLiteral("~") : d->Reid.toString());
        }
        return l;
    }
    // Gives null when the key is not listed. Rows with just a name share key 0, so only the first
    // of them could be found this way.
    QTreeWidgetItem *roomRow(qint32 Key) const
    {
        TVirtualStringTree *g = m_form->RoomGrid;
        for (QTreeWidgetItem *n = g->GetFirst(); n; n = g->GetNext(n))
            if (TxpCurriculumCourseEditForm::RoomData(n)->RoomKey == Key)
                return n;
        return nullptr;
    }
    // Runs Action with a picker that offers its keys and takes Pick.
    struct TPickerSeen
    {
        QStringList Offered;
        bool EditButtons = false;
    };
    TPickerSeen pick(const std::function<void()> &Action, const QString &Pick)
    {
        TPickerSeen seen;
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        driver.then([&](QWidget *w) {
            auto *picker = qobject_cast<TxpLookupForm *>(w);
            ASSERT_TRUE(picker);
            xp::MemTable *t = picker->DataSource()->MemTable();
            for (int r = 0; r < t->recordCount(); ++r)
                seen.Offered << t->text(r, 0);
            // isHidden tells whether the button itself was hidden, whereas isVisible would also
            // depend on the window around it.
            seen.EditButtons = !picker->AddButton->isHidden();
            picker->MarkKeys(Pick);
            picker->SelectButtonClick();
        });
        // The handler runs while this call is blocked by the picker, so seen is filled by the time
        // it returns.
        Action();
        return seen;
    }

    xp::TModuleRegistry m_modules;
    xp::testing::FakeAccess m_access{QStringLiteral("Нет")};
    TxpEditFormRef m_ref;
    QPointer<TxpCurriculumCourseEditForm> m_form;
    qint32 m_mid = 0;
};

TEST_F(CurriculumCourseRooms, RoomsRoomTypesNamedAndPickedRowsComeBackAfterSaving)
{
    TxpCurriculumCourseEditForm *f = open();
    ASSERT_TRUE(f);
    // Room types come first, then rooms, then named rows, whatever the order of their stored keys.
    // Both rows named "Полигон" are loaded.
    EXPECT_EQ(rooms(), QStringList({"Тренажёрный класс|-1872|1", "Класс тактики|1881|1", "Полигон|0|1", "Полигон|0|1"}));
    EXPECT_EQ(tools(), QStringList({"Радиостанция Р-168|18901", "Макет местности|~"}));
    EXPECT_FALSE(f->IsControlChanged(f->RoomGrid));
    // Renaming alone marks nothing.
    f->RoomGridNewText(roomRow(-1872), 1, QStringLiteral("Другое имя"));
    EXPECT_FALSE(f->IsControlChanged(f->RoomGrid));

    // The picker offers the rooms not listed yet.
    const TPickerSeen seen = pick([f] { f->AddRoomClick(); }, QStringLiteral("1882"));
    // Room 1881 is already in the list, which leaves the other two.
    EXPECT_EQ(seen.Offered, QStringList({"1882", "1883"}));
    EXPECT_FALSE(seen.EditButtons);
    // A freshly picked room shows its short name before its name; once saved and loaded again it
    // shows the name alone.
    EXPECT_EQ(rooms().last(), QStringLiteral("102 / Класс связи|1882|0"));
    EXPECT_TRUE(f->IsControlChanged(f->RoomGrid));

    // A hand-typed row never typed into.
    f->AddToolClick();
    EXPECT_TRUE(f->IsControlChanged(f->ToolGrid));
    // Adding a row opens its name for editing. The editor is closed without typing, so the row is
    // saved with an empty name.
    f->ToolGrid->EndEditNode();
    f->SaveAndWorkButton->click();
    // Room 1881 and type 1872 are stored by key with no name, so the new name given to the type
    // above is not kept. The two rows "Полигон" are stored as one. Ascending order puts NULL last,
    // hence rooms, then the type, then the name.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(concat_ws('/', coalesce(rid::text, '~'), coalesce(rtid::text, '~'), "
                                    "coalesce(name, '~')), ',' ORDER BY rid, rtid, name) FROM curriculum_course_rooms "
                                    "WHERE id_curriculum_course = 1850")),
              QStringLiteral("1881/~/~,1882/~/~,~/1872/~,~/~/Полигон"));
    // The brackets tell an empty name from a missing one: the row never typed into reads "[]",
    // while NULL would read "~".
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(concat_ws('/', coalesce(reid::text, '~'), coalesce('[' || name || ']', "
                                    "'~')), ',' ORDER BY id) FROM curriculum_course_equipment WHERE id_curriculum_course = 1850")),
              QStringLiteral("18901/[Радиостанция Р-168],~/[Макет местности],~/[]"));

    f = open();
    ASSERT_TRUE(f);
    EXPECT_EQ(rooms(), QStringList({"Тренажёрный класс|-1872|1", "Класс тактики|1881|1", "Класс связи|1882|1", "Полигон|0|1"}));
    // The room picked before keeps its equipment link.
    f->RoomGrid->SetFocusedNode(roomRow(1882), 0);
    pick([f] { f->bAddEquipmentClick(); }, QStringLiteral("1893"));
    // The picker was answered with the equipment key 1893, and the row carries 18903, the link of
    // that piece to room 1882. This shows that a room picked earlier and loaded again can still
    // supply equipment.
    EXPECT_EQ(tools().last(), QStringLiteral("Коммутатор|18903"));
}

TEST_F(CurriculumCourseRooms, DeletingARoomDropsItsEquipmentAndOnlyHandTypedRowsAreEdited)
{
    TxpCurriculumCourseEditForm *f = open();
    ASSERT_TRUE(f);
    TVirtualStringTree *t = f->ToolGrid;
    // Row 0 comes from a room, so its name is fixed. Row 1 was typed by hand and can be changed,
    // but only in the name column.
    const struct
    {
        int Row, Column;
        bool Allowed;
    } edits[] = {{0, 2, false}, {1, 2, true}, {1, 1, false}};
    for (const auto &c : edits) {
        // Starts as the opposite of the expected answer, so a handler that leaves the flag
        // untouched fails the check.
        bool allowed = !c.Allowed;
        f->ToolGridEditing(t->topLevelItem(c.Row), c.Column, allowed);
        EXPECT_EQ(allowed, c.Allowed) << c.Row << '/' << c.Column;
    }
    // The two handlers are called in the order the grid calls them when an edit ends: first the
    // new text, then the end of the edit.
    f->ToolGridNewText(t->topLevelItem(1), 2, QStringLiteral("Макет"));
    f->ToolGridEdited(t->topLevelItem(1), 2);
    EXPECT_TRUE(f->IsControlChanged(t));
    // The mark is taken off so that the checks below show whether deleting a room sets it by
    // itself.
    f->UnmarkControlChanged(t);

    // A room type keeps the equipment; the room drops what comes from it.
    f->RoomGrid->SetFocusedNode(roomRow(-1872), 0);
    f->AdvGlowButton10Click();
    EXPECT_EQ(tools().size(), 2);
    EXPECT_FALSE(f->IsControlChanged(t));
    f->RoomGrid->SetFocusedNode(roomRow(1881), 0);
    f->AdvGlowButton10Click();
    // Link 18901 belongs to room 1881 and leaves with it. The row typed by hand belongs to no room
    // and stays, under the name it was given above.
    EXPECT_EQ(tools(), QStringList{QStringLiteral("Макет|~")});
    EXPECT_EQ(rooms(), QStringList({"Полигон|0|1", "Полигон|0|1"}));
    EXPECT_TRUE(f->IsControlChanged(f->RoomGrid));
    EXPECT_TRUE(f->IsControlChanged(t));
}

TEST_F(CurriculumCourseRooms, TheEquipmentPickerFollowsTheRightsOfTheRoomsFund)
{
    // Full rights as administrator of the rooms fund allow editing in any room. Full rights to the
    // fund alone allow it only in a room of the user's own division, and reading rights in both
    // roles do not allow it at all.
    const struct
    {
        const char *Name;
        const char *Admin;
        const char *Fund;
        qint32 Room;
        bool Edit;
    } cases[] = {{"administrator", "Полный", "Нет", 1882, true},
                 {"own division", "Нет", "Полный", 1881, true},
                 {"other division", "Нет", "Полный", 1882, false},
                 {"no right", "Чтение", "Чтение", 1881, false}};
    for (const auto &c : cases) {
        // Both levels are replaced in every case and before the form opens, so nothing carries
        // over from the case before.
        m_access.Levels.insert(QStringLiteral("Аудиторный фонд. Администратор"), QString::fromUtf8(c.Admin));
        m_access.Levels.insert(QStringLiteral("Аудиторный фонд"), QString::fromUtf8(c.Fund));
        TxpCurriculumCourseEditForm *f = open();
        ASSERT_TRUE(f);
        // Room 1882 is not among the fixture's rows and is added for the test; if it is already
        // listed, the picker would not offer it again. It is not saved, so the next open() drops
        // it.
        if (!roomRow(1882))
            pick([f] { f->AddRoomClick(); }, QStringLiteral("1882"));
        f->RoomGrid->SetFocusedNode(roomRow(c.Room), 0);
        // An empty choice marks nothing: the picker is opened just to see its buttons and its
        // offer, and the equipment list stays as loaded.
        const TPickerSeen seen = pick([f] { f->bAddEquipmentClick(); }, QString());
        EXPECT_EQ(seen.EditButtons, c.Edit) << c.Name;
        // The room is passed on as a parameter only when its equipment may be edited; otherwise
        // the parameter reads 0.
        EXPECT_EQ(f->getParam(QStringLiteral("rid")), c.Edit ? c.Room : 0) << c.Name;
        // Equipment already listed is not offered again.
        EXPECT_EQ(seen.Offered, c.Room == 1881 ? QStringList{QStringLiteral("1892")} : QStringList{QStringLiteral("1893")})
            << c.Name;
    }
    // Several picked: appended in name order, the last focused.
    TxpCurriculumCourseEditForm *f = m_form;
    f->RoomGrid->SetFocusedNode(roomRow(1881), 0);
    // Piece 1891 is listed after loading and would not be offered. Emptying the grid makes both
    // pieces of room 1881 available again.
    f->ToolGrid->clear();
    pick([f] { f->bAddEquipmentClick(); }, QStringLiteral("1891,1892"));
    // The keys were given as 1891, 1892 but the rows stand by name: "Проектор" (1892, link 18902)
    // comes before "Радиостанция Р-168" (1891, link 18901).
    EXPECT_EQ(tools(), QStringList({"Проектор|18902", "Радиостанция Р-168|18901"}));
    EXPECT_EQ(f->ToolGrid->FocusedNode(), f->ToolGrid->topLevelItem(1));
    // A room type: no picker at all.
    f->RoomGrid->SetFocusedNode(roomRow(-1872), 0);
    // This driver has no handler queued and serves only to record windows. An empty record proves
    // that the click returned without opening one.
    xp::testing::ModalDriver none;
    f->bAddEquipmentClick();
    EXPECT_TRUE(none.seen().isEmpty());
}

// The run command's database: the tactics programme shows its four
// literature lists, its rooms and its equipment.
TEST_F(CurriculumCourseRooms, TheDemoTacticsProgrammeHasItsLiteratureRoomsAndEquipment)
{
    const QString error = db().loadDemo();
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    close();
    // The form is created here and not through open(), which is bound to programme 1850.
    m_ref = CreateEditForm(QStringLiteral("curriculum_course"), QStringLiteral("id_curriculum_course"), nullptr, QString(), 1);
    m_form = qobject_cast<TxpCurriculumCourseEditForm *>(m_ref.get());
    ASSERT_TRUE(m_form);
    ASSERT_TRUE(m_form->ShowIfUnlocked());
    TxpCurriculumCourseEditForm *f = m_form;
    f->PageControl1->setCurrentWidget(f->BooksPage);
    // The two grids need at least one entry, while the two plain lists must hold exactly one each.
    EXPECT_GE(f->BookGrid->Root()->GetCount(), 1);
    EXPECT_GE(f->ExtraBooks->Root()->GetCount(), 1);
    EXPECT_EQ(f->AddBooks->count(), 1);
    EXPECT_EQ(f->Sites->count(), 1);
    f->PageControl1->setCurrentWidget(f->RoomsPage);
    QList<qint32> keys;
    for (QTreeWidgetItem *n = f->RoomGrid->GetFirst(); n; n = f->RoomGrid->GetNext(n))
        keys << TxpCurriculumCourseEditForm::RoomData(n)->RoomKey;
    ASSERT_EQ(keys.size(), 3);
    // One row of each sort, in list order: a room type below zero, room 1, and a row with just a
    // name at 0.
    EXPECT_LT(keys[0], 0);
    EXPECT_EQ(keys[1], 1);
    EXPECT_EQ(keys[2], 0);
    const QStringList equipment = tools();
    // Rows typed by hand end in "|~", so all but one must match: exactly one piece is linked to a
    // room, however many rows there are.
    EXPECT_EQ(equipment.filter(QStringLiteral("|~")).size(), equipment.size() - 1) << "one piece from a room";
}

} // namespace

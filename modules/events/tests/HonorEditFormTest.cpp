// The honour-board entry against the real data service: the person filters
// of a new entry for staff and learners, the stored entry's fixed filters,
// validation, the saved row and the three pictures in the file store.
#include "ModuleTest.h"

#include "EventsTestHelpers.h"

#include "Clock.h"
#include "FakeAccess.h"
#include "HonorEditFormUnit.h"
#include "ModalDriver.h"
#include "ModuleContract.h"
#include "QStringPrintTo.h"
#include "StringList.h"
#include "Streams.h"
#include "TestDataService.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxImage.h"
#include "cxeditors.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpAnnouncementEditFormUnit.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpEditFormUnit.h"
#include "xpFileDialogs.h"
#include "xpRoleAccessUnit.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QMenu>
#include <QPointer>
#include <QTemporaryDir>

// Each test opens the honour editor through the registry on a shared data set and works it as a
// user would: choosing in a filter box runs the form's handlers, which refill the dependent boxes
// and the query of people that heroes() reads. Pictures enter through a replaced file dialog and
// are checked byte by byte in the file store. The user, the clock, the access service and the
// dialog runner are process-wide, so SetUp sets the first three before a form exists and TearDown
// puts all of them back after the forms are gone.
void registerEventsModule(xp::TModuleRegistry &Registry);

namespace {

// The person the tests run as. He is the author in the stored entries, and a new entry is expected
// to carry him in "mid", while the honoured person goes to "mid_about".
constexpr int kUser = 24608;

// Staff: Громов (working teacher with a rank and a photo, post in the
// tactics cathedra), Лаптев (working teacher, training department), Сомов
// (working, not a teacher), Жуков (a dismissed teacher, the only holder of
// the laboratory post). Learners: Рябова in С-31 (course 3 this year, a
// subgroup too), Тихонов in С-22 (course 2), Киселёв in Р-31 of a closed
// cathedra. Stored entries of Громов, Рябова and Сомов.
const char *const kHonorSql = R"SQL(
INSERT INTO people (mid, lastname, firstname, patronymic) VALUES
  (24601, 'Громов', 'Павел', 'Ильич'), (24602, 'Лаптев', 'Юрий', 'Олегович'),
  (24603, 'Сомов', 'Игорь', 'Петрович'), (24604, 'Жуков', 'Антон', 'Сергеевич'),
  (24605, 'Рябова', 'Вера', 'Андреевна'), (24606, 'Тихонов', 'Денис', 'Юрьевич'),
  (24607, 'Киселёв', 'Роман', 'Ильич'), (24608, 'Авторов', 'Олег', 'Олегович');
INSERT INTO military_rank (id_mil_rank, name, title) VALUES (24601, 'майор', 'майор');
INSERT INTO positions (pid, name) VALUES (24601, 'старший преподаватель'), (24602, 'преподаватель'), (24603, 'лаборант');
INSERT INTO struct_divisions (sdid, divisionname, f_owner) VALUES (24601, 'Отдел тактики', 0), (24602, 'Учебный отдел', 0);
INSERT INTO division_personnel (sdid, positionid, mid) VALUES
  (24601, 24601, 24601), (24602, 24602, 24602), (24601, 24602, 24603), (24601, 24603, 24604);
INSERT INTO xp_personal_file (mid, "Position", "MilitaryRank", workstatus) VALUES
  (24601, 24601, 24601, 'Работает'), (24602, 24602, NULL, 'Работает'), (24603, 24602, NULL, 'Работает'),
  (24604, 24603, NULL, 'Уволен'), (24605, NULL, NULL, NULL);
INSERT INTO teachers (mid, cid) VALUES (24601, -1), (24601, 17), (24602, -1), (24604, -1);
INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES
  (24601, '2026/2027', '2026-09-01', '2027-08-31'), (24602, '2025/2026', '2025-09-01', '2026-08-31');
INSERT INTO cathedras (idcathedra, cathedra, state) VALUES (24601, 'Кафедра связи', 'Действующая'),
  (24602, 'Кафедра радиоэлектронной борьбы', 'Расформирована'), (24603, 'Кафедра без групп', 'Действующая');
INSERT INTO groupname (gid, cid, name, year, owner_gid, idcathedra) VALUES
  (24601, -1, 'С-21', 2, 0, 24601), (24602, -1, 'С-22', 2, 0, 24601), (24603, -1, 'Р-31', 3, 0, 24602),
  (24604, -1, 'С-31/1', 3, 24601, 24601);
INSERT INTO group_history (gid, school_year, name, year) VALUES
  (24601, 24602, 'С-21', 2), (24601, 24601, 'С-31', 3), (24603, 24601, 'Р-31', 3);
INSERT INTO students (mid) VALUES (24605), (24606), (24607);
INSERT INTO groupuser (mid, gid, cid) VALUES (24605, 24601, -1), (24605, 24604, -1), (24606, 24602, -1), (24607, 24603, -1);
INSERT INTO posts3 (postid, cid, posted, mid, mid_about, is_student, status, name, "text") VALUES
  (24610, -100, '2026-10-01 09:00', 24608, 24601, false, 0, 'майор Громов Павел Ильич', 'За образцовое несение службы'),
  (24611, -100, '2026-10-02 09:00', 24608, 24605, true, 1, 'Рябова Вера Андреевна', 'Отличница учёбы'),
  (24612, -100, '2026-10-03 09:00', 24608, 24603, false, 0, 'Сомов Игорь Петрович', 'За труд');
SELECT setval('posts3_postid_seq', 24700);
)SQL";

// A fixed moment, so that the "posted" value of a new entry can be compared exactly. The date lies
// in the school year 2026/2027 of the data set.
QDateTime honorTestClock()
{
    return QDateTime(QDate(2026, 11, 11), QTime(9, 30));
}

QImage solidImage(int W, int H, Qt::GlobalColor Color)
{
    QImage image(W, H, QImage::Format_RGB32);
    // A new QImage has undefined pixels until it is filled, and the tests compare encoded bytes.
    image.fill(Color);
    return image;
}

// The buffer writes straight into the byte array. A format that cannot be written would give an
// empty or incomplete result, since the outcome of save is not checked here.
QByteArray encoded(const QImage &Image, const char *Format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    Image.save(&buffer, Format);
    return bytes;
}

QStringList itemsOf(const QComboBox *Box)
{
    QStringList items;
    for (int i = 0; i < Box->count(); ++i)
        items << Box->itemText(i);
    return items;
}

} // namespace

class HonorEditForm : public xp::testing::ModuleTest
{
protected:
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        const QString error = db().errorOf(QString::fromUtf8(kHonorSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        // The photo travels as hex text inside the statement and decode turns it back into bytes.
        // Its 12 by 16 pixels are what the photo test later expects of the bitmap.
        const QString photo = db().errorOf(
            QStringLiteral("UPDATE xp_personal_file SET photo = decode('%1', 'hex') WHERE mid = 24601")
                .arg(QString::fromLatin1(encoded(solidImage(12, 16, Qt::darkGreen), "JPEG").toHex())));
        ASSERT_TRUE(photo.isEmpty()) << photo.toStdString();
    }
    void SetUp() override
    {
        ModuleTest::SetUp();
        // The store folders are emptied so that a listing shows only the files of the current
        // test. The range covers the stored entries from 24610 on and the new ones: the sequence
        // is set to 24700, so the first new entry gets 24701 and there is room for twenty of them.
        for (int id = 24610; id <= 24720; ++id)
            xp::testing::TestDataService::emptyStoreFolder(QStringLiteral("posts\\%1").arg(id));
        EditFormRegistry().Clear();
        registerEventsModule(m_modules);
        SetAccessService(&m_access);
        // The user and the setting for hidden divisions belong to the application object, so the
        // old values are kept for TearDown.
        m_oldMid = xpApp().GetUserInfo()->Mid;
        m_oldHidden = xpApp().ShowHidenDivisions;
        xpApp().GetUserInfo()->Mid = kUser;
        xp::setClock(&honorTestClock);
        m_driver = std::make_unique<xp::testing::ModalDriver>();
        m_driver->passBusyWindows();
    }
    void TearDown() override
    {
        // Forms that were already destroyed have become null in the list and are skipped.
        for (TxpEditForm *f : m_open)
            if (f) {
                f->CloseWithoutQuestion = true;
                f->close();
            }
        m_refs.clear();
        // Runs the pending deleteLater calls now, while the clock, the user and the access service
        // are still those of the test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(m_driver->pending(), 0);
        m_driver.reset();
        // The runner set by pickPicture captures the fixture, so it must not outlive it.
        xp::setFileDialogRunner(nullptr);
        xp::setClock(nullptr);
        xpApp().GetUserInfo()->Mid = m_oldMid;
        xpApp().ShowHidenDivisions = m_oldHidden;
        SetAccessService(nullptr);
        EditFormRegistry().Clear();
        ModuleTest::TearDown();
    }
    // The cast fails the test if the registry hands out another editor for the same table; the
    // reference then goes out of scope and nothing is kept. Otherwise m_refs holds the form and
    // m_open watches it, both before it is shown, so TearDown reaches it even when showing fails.
    // The id 0 means a new entry.
    THonorEditForm *open(qint32 Id)
    {
        TxpEditFormRef ref = CreateEditForm(QStringLiteral("posts3"), QStringLiteral("postid"), nullptr, QStringLiteral("honors"), Id);
        auto *f = qobject_cast<THonorEditForm *>(ref.get());
        EXPECT_TRUE(f);
        if (!f)
            return nullptr;
        m_open.append(f);
        m_refs.push_back(std::move(ref));
        EXPECT_TRUE(f->ShowIfUnlocked());
        return f;
    }
    // The people the person box offers, as "mid fio".
    static QStringList heroes(THonorEditForm *f)
    {
        // An inactive query counts as nobody offered. The walk moves the query's own cursor and
        // leaves it at the end, so every call starts again with First.
        QStringList rows;
        TqdmQuery *q = f->qryHeroes;
        if (!q->Active())
            return rows;
        for (q->First(); !q->Eof(); q->Next())
            rows << QStringLiteral("%1 %2").arg(xp::fieldInt(*q, "mid")).arg(xp::fieldText(*q, "fio"));
        return rows;
    }
    // Qt signals a change of index only when the index differs, so choosing the entry that is
    // already current runs no handler. A text that is missing ends this helper, not the test, and
    // lists what the box does offer.
    static void choose(QComboBox *Box, const QString &Text)
    {
        const int i = Box->findText(Text);
        ASSERT_GE(i, 0) << Text.toStdString() << " not in " << itemsOf(Box).join(u'|').toStdString();
        Box->setCurrentIndex(i);
    }
    static void setField(THonorEditForm *f, const char *Name, const QVariant &Value)
    {
        // The table is put into edit state only from browsing; one already being edited or
        // inserted is written as it stands.
        if (f->Table->State() == dsBrowse)
            f->Table->Edit();
        TField *v = f->Table->FieldByName(QString::fromLatin1(Name));
        // A null value goes through Clear and so stores NULL.
        if (Value.isNull())
            v->Clear();
        else
            v->SetAsVariant(Value);
    }
    // The picture dialog answers with a file of these bytes.
    void pickPicture(const QByteArray &Bytes)
    {
        // A new name for every pick, "pick1.png" first, so several pictures can be loaded in one
        // test without overwriting each other. The extension is the same whatever the bytes are.
        const QString path = m_files.filePath(QStringLiteral("pick%1.png").arg(++m_picks));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Bytes);
        file.close();
        // The path is captured by value because the runner is called only after this function has
        // returned. It also keeps the dialog's name filters for the test to compare.
        xp::setFileDialogRunner([path, this](QFileDialog &d) {
            m_dialogFilters = d.nameFilters();
            return path;
        });
    }
    // The order matters: the file must be ready and the picture box named as the menu's target
    // before the menu handler runs, since the handler takes no argument. The box stays the target
    // afterwards.
    void load(THonorEditForm *f, TcxImage *Image, const QByteArray &Bytes)
    {
        pickPicture(Bytes);
        f->SetPopupComponent(Image);
        f->mntImgLoadClick();
    }
    QByteArray stored(int PostId, const char *Name)
    {
        // The folder text already ends with its separator, so the name is simply appended.
        return events_testing::storedFile(dm(), TxpAnnouncementEditForm::PostFolder(PostId) + QString::fromLatin1(Name));
    }
    void upload(int PostId, const char *Name, const QByteArray &Bytes)
    {
        TMemoryStream stream(Bytes);
        dm().qdmConnection()->UploadStream(stream, TxpAnnouncementEditForm::PostFolder(PostId) + QString::fromLatin1(Name), false);
    }
    QStringList listing(int PostId)
    {
        return events_testing::postFolderListing(dm(), PostId);
    }
    QStringList warnings() const
    {
        return events_testing::recordedWarnings(m_dialogs);
    }

    xp::TModuleRegistry m_modules;
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    std::unique_ptr<xp::testing::ModalDriver> m_driver;
    std::vector<TxpEditFormRef> m_refs;
    QList<QPointer<TxpEditForm>> m_open;
    // Removes the picked files when the fixture is destroyed, so they exist as long as a dialog
    // may answer with them.
    QTemporaryDir m_files;
    QStringList m_dialogFilters;
    int m_picks = 0;
    qint32 m_oldMid = 0;
    bool m_oldHidden = false;
};

TEST_F(HonorEditForm, RegisteredForHonoursWhileFoldersGoToTheAnnouncementEditor)
{
    TxpEditFormRef byPath = CreateEditFormByPath(QStringLiteral("posts\\24610\\"));
    ASSERT_TRUE(byPath);
    EXPECT_TRUE(qobject_cast<TxpAnnouncementEditForm *>(byPath.get()));
    // Zero means the path names no record of this form, which leaves publication folders to the
    // announcement editor.
    EXPECT_EQ(THonorEditForm::MatchRecordPath(QStringLiteral("posts\\24610\\")), 0);
    byPath.reset();
    THonorEditForm *f = open(0);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->ClassName(), QStringLiteral("THonorEditForm"));
}

TEST_F(HonorEditForm, ANewEntryStartsOnTheBoardWithTheStaffFilters)
{
    THonorEditForm *f = open(0);
    ASSERT_TRUE(f);
    // Equal to the second only because the clock is fixed.
    EXPECT_EQ(xp::fieldDateTime(*f->Table, "posted"), honorTestClock());
    EXPECT_EQ(xp::fieldInt(*f->Table, "mid"), kUser);
    EXPECT_FALSE(f->cbPosted->isEnabled());
    EXPECT_EQ(f->cbStatus->currentText(), QStringLiteral("На доске"));
    EXPECT_EQ(f->cbMode->currentText(), QStringLiteral("Сотрудник"));
    EXPECT_TRUE(f->cbMode->isEnabled());
    EXPECT_TRUE(f->FilterPanel->isVisibleTo(f));
    EXPECT_TRUE(f->pnlStaff->isVisibleTo(f));
    EXPECT_FALSE(f->pnlStudent->isVisibleTo(f));
    // "all" first and chosen; every working teacher offered.
    EXPECT_EQ(f->cbDivision->currentIndex(), 0);
    EXPECT_EQ(f->cbDivision->currentText(), QStringLiteral("Все"));
    EXPECT_TRUE(itemsOf(f->cbDivision).contains(QStringLiteral("Отдел тактики")));
    EXPECT_EQ(f->cbPosition->currentText(), QStringLiteral("Все"));
    // Жуков is missing as dismissed and Сомов because he has no row among the teachers. Громов has
    // two such rows and still appears once. His rank stands before the name; Лаптев has none, so
    // his line starts with the surname.
    EXPECT_EQ(heroes(f), (QStringList{QStringLiteral("24601 майор Громов Павел Ильич"), QStringLiteral("24602 Лаптев Юрий Олегович")}));

    // An empty list of positions means that the case does not compare them, while an empty list of
    // people means that nobody may be offered.
    struct Case
    {
        const char *division;
        const char *position;
        QStringList positions;
        QStringList people;
    };
    // The two boxes follow different rules: positions come from working staff, people from working
    // teachers. In "Отдел тактики" the post "преподаватель" is held by Сомов alone, so it is
    // offered and yet leads to an empty list.
    const Case cases[] = {
        // The laboratory post is held only by a dismissed teacher; Сомов is no teacher.
        {"Отдел тактики", "Все",
         {QStringLiteral("Все"), QStringLiteral("преподаватель"), QStringLiteral("старший преподаватель")},
         {QStringLiteral("24601 майор Громов Павел Ильич")}},
        {"Отдел тактики", "преподаватель", {}, {}},
        {"Учебный отдел", "Все", {QStringLiteral("Все"), QStringLiteral("преподаватель")}, {QStringLiteral("24602 Лаптев Юрий Олегович")}},
        {"Все", "старший преподаватель", {}, {QStringLiteral("24601 майор Громов Павел Ильич")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.division + std::string(" / ") + c.position);
        choose(f->cbDivision, QString::fromUtf8(c.division));
        // The division chooses the first position again.
        EXPECT_EQ(f->cbPosition->currentIndex(), 0);
        if (!c.positions.isEmpty())
            EXPECT_EQ(itemsOf(f->cbPosition), c.positions);
        // Checked for every division, including the choice of all.
        EXPECT_FALSE(itemsOf(f->cbPosition).contains(QStringLiteral("лаборант")));
        choose(f->cbPosition, QString::fromUtf8(c.position));
        // Read after both choices, so it shows the combined effect of division and position.
        EXPECT_EQ(heroes(f), c.people);
    }
}

TEST_F(HonorEditForm, LearnerFiltersFollowCourseCathedraAndGroup)
{
    THonorEditForm *f = open(0);
    ASSERT_TRUE(f);
    // The list before any learner filter is touched, kept for comparison down to the end of the
    // test.
    const QStringList staff = heroes(f);
    f->cbMode->setCurrentIndex(1);
    EXPECT_FALSE(f->pnlStaff->isVisibleTo(f));
    EXPECT_TRUE(f->pnlStudent->isVisibleTo(f));
    EXPECT_EQ(f->cbCathedra->currentText(), QStringLiteral("Все"));
    EXPECT_EQ(f->cbKurs->currentText(), QStringLiteral("Все"));
    EXPECT_EQ(f->cbGroup->currentText(), QStringLiteral("Все"));
    // Cathedras with groups only, the closed one left out.
    const QStringList cathedras = itemsOf(f->cbCathedra);
    EXPECT_TRUE(cathedras.contains(QStringLiteral("Кафедра связи")));
    EXPECT_FALSE(cathedras.contains(QStringLiteral("Кафедра радиоэлектронной борьбы")));
    EXPECT_FALSE(cathedras.contains(QStringLiteral("Кафедра без групп")));
    const int third = f->cbKurs->findText(QStringLiteral("3-й курс"));
    // Index 0 is the entry for all and -1 means not found, so a real course has to lie above both.
    ASSERT_GT(third, 0);
    // The key of a course is its number, not its place in the box.
    EXPECT_EQ(GetComboKeyAt(f->cbKurs, third, -1), 3);
    // The groups by this year's names; subgroups never.
    EXPECT_TRUE(itemsOf(f->cbGroup).contains(QStringLiteral("С-31")));
    EXPECT_FALSE(itemsOf(f->cbGroup).contains(QStringLiteral("С-21")));
    EXPECT_FALSE(itemsOf(f->cbGroup).contains(QStringLiteral("С-31/1")));
    // Neither the mode nor the course and cathedra change the people.
    EXPECT_EQ(heroes(f), staff);

    struct Case
    {
        const char *kurs;
        const char *cathedra;
        QStringList groups;
    };
    // Рябова's group counts as course 3 by the year's history although its own row says 2; only
    // С-22 is left on course 2.
    const Case cases[] = {
        {"Все", "Кафедра связи", {QStringLiteral("Все"), QStringLiteral("С-22"), QStringLiteral("С-31")}},
        {"3-й курс", "Кафедра связи", {QStringLiteral("Все"), QStringLiteral("С-31")}},
        {"2-й курс", "Кафедра связи", {QStringLiteral("Все"), QStringLiteral("С-22")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kurs);
        choose(f->cbKurs, QString::fromUtf8(c.kurs));
        // From the second case on the cathedra is already chosen and this changes nothing, so the
        // new list of groups comes from the course alone.
        choose(f->cbCathedra, QString::fromUtf8(c.cathedra));
        EXPECT_EQ(itemsOf(f->cbGroup), c.groups);
        EXPECT_EQ(f->cbGroup->currentIndex(), 0);
        EXPECT_EQ(heroes(f), staff);
    }
    choose(f->cbGroup, QStringLiteral("С-22"));
    // Only the choice of a group replaces the staff list with learners.
    EXPECT_EQ(heroes(f), QStringList{QStringLiteral("24606 Тихонов Денис Юрьевич")});
    // С-31 is not offered while the second course is chosen, so the course goes back to all first.
    choose(f->cbKurs, QStringLiteral("Все"));
    choose(f->cbGroup, QStringLiteral("С-31"));
    EXPECT_EQ(heroes(f), QStringList{QStringLiteral("24605 Рябова Вера Андреевна")});
    choose(f->cbGroup, QStringLiteral("Все"));
    // All means the groups the box offers under the current filters. Киселёв's group belongs to
    // another cathedra, so he is absent, and Рябова appears once although she is in a subgroup
    // too.
    EXPECT_EQ(heroes(f), (QStringList{QStringLiteral("24605 Рябова Вера Андреевна"), QStringLiteral("24606 Тихонов Денис Юрьевич")}));

    // Back to staff: the staff filters refilled from "all".
    choose(f->cbDivision, QStringLiteral("Учебный отдел"));
    f->cbMode->setCurrentIndex(0);
    EXPECT_TRUE(f->pnlStaff->isVisibleTo(f));
    EXPECT_EQ(f->cbDivision->currentText(), QStringLiteral("Все"));
    EXPECT_EQ(heroes(f), staff);
}

TEST_F(HonorEditForm, ClosedCathedrasWithTheHiddenDivisionsSetting)
{
    // Set before the form is opened; TearDown restores the old value.
    xpApp().ShowHidenDivisions = true;
    THonorEditForm *f = open(0);
    ASSERT_TRUE(f);
    f->cbMode->setCurrentIndex(1);
    choose(f->cbCathedra, QStringLiteral("Кафедра радиоэлектронной борьбы"));
    EXPECT_EQ(itemsOf(f->cbGroup), (QStringList{QStringLiteral("Все"), QStringLiteral("Р-31")}));
    choose(f->cbGroup, QStringLiteral("Р-31"));
    // Киселёв is reached only through this setting, because his single group belongs to the closed
    // cathedra.
    EXPECT_EQ(heroes(f), QStringList{QStringLiteral("24607 Киселёв Роман Ильич")});
}

TEST_F(HonorEditForm, ValidationAsksForThePersonThenTheDescription)
{
    THonorEditForm *f = open(0);
    ASSERT_TRUE(f);
    // Starting on the second sheet makes the form's choice of sheet visible: a missing person
    // leaves it there, a missing description switches to the first.
    f->PageControl1->setCurrentWidget(f->TabSheet2);
    // The author set by the form is no choice of a person.
    setField(f, "text", QStringLiteral("За отличную службу"));
    f->SaveButtonClick();
    EXPECT_EQ(warnings(), QStringList{QStringLiteral("Выберите поощряемого")});
    EXPECT_EQ(f->PageControl1->currentWidget(), f->TabSheet2);
    for (const char *blank : {"", "   \r\n  "}) {
        SCOPED_TRACE(blank);
        // With a person chosen, the description is the only thing left to refuse.
        f->cbHeroes->SetKeyValue(24601);
        setField(f, "text", QString::fromUtf8(blank));
        f->SaveButtonClick();
        EXPECT_EQ(warnings().last(), QStringLiteral("Задайте описание"));
        EXPECT_EQ(f->PageControl1->currentWidget(), f->TabSheet1);
        // Back to the second sheet, so that the next round proves the switch anew.
        f->PageControl1->setCurrentWidget(f->TabSheet2);
    }
    // One warning for the person and one for each of the two blank descriptions.
    EXPECT_EQ(warnings().size(), 3);
    // The three entries of the data set; a refused save adds no row.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from posts3 where cid = -100")), QStringLiteral("3"));
}

TEST_F(HonorEditForm, ANewEntrySavesItsRowAndThreePictures)
{
    // Three pictures of different size and colour, so that two files stored under each other's
    // names would be noticed.
    const QByteArray photo = encoded(solidImage(8, 10, Qt::red), "PNG");
    const QByteArray award = encoded(solidImage(6, 6, Qt::yellow), "PNG");
    const QByteArray back = encoded(solidImage(20, 10, Qt::blue), "PNG");
    THonorEditForm *f = open(0);
    ASSERT_TRUE(f);
    f->cbMode->setCurrentIndex(1);
    // The group has to come first: until then the box offers staff, and the key 24605 would not be
    // among its people.
    choose(f->cbGroup, QStringLiteral("С-31"));
    f->cbHeroes->SetKeyValue(24605);
    EXPECT_EQ(f->cbHeroes->DisplayText(), QStringLiteral("Рябова Вера Андреевна"));
    setField(f, "text", QStringLiteral("Победитель олимпиады по связи"));
    load(f, f->photo, photo);
    EXPECT_EQ(m_dialogFilters, xp::filterToNameFilters(QStringLiteral("Файлы PNG (*.png)|*.png")));
    load(f, f->award, award);
    load(f, f->background, back);
    // The second status, stored as 1 in the row compared below.
    f->cbStatus->setCurrentIndex(1);
    f->SaveButtonClick();
    EXPECT_TRUE(warnings().isEmpty()) << warnings().join(u'\n').toStdString();
    const int id = int(xp::varToInt64(f->ID));
    // The key comes from the sequence, which the data set moved to 24700, so it cannot be one of
    // the stored entries.
    ASSERT_GT(id, 24700);
    // Checks in one text that the name is copied from the chosen person, that author and honoured
    // person are kept apart and that the time is the fixed one.
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', cid, status, is_student, name, mid, mid_about, posted, \"text\") "
                                    "from posts3 where postid = %1")
                         .arg(id)),
              QStringLiteral("-100|1|t|Рябова Вера Андреевна|%1|24605|2026-11-11 09:30:00|Победитель олимпиады по связи").arg(kUser));
    EXPECT_EQ(listing(id), (QStringList{QStringLiteral("award.png"), QStringLiteral("background.png"), QStringLiteral("photo.png")}));
    EXPECT_EQ(stored(id, "photo.png"), photo);
    EXPECT_EQ(stored(id, "award.png"), award);
    EXPECT_EQ(stored(id, "background.png"), back);
}

TEST_F(HonorEditForm, AStoredEntryKeepsItsPersonAndShowsOnlyItsOwnFilters)
{
    // Each filter list is compared as a whole: a stored entry shows one fitting value in a box or
    // none at all.
    struct Case
    {
        qint32 post;
        bool student;
        QStringList position, division, group, cathedra, kurs;
        const char *hero;
    };
    const Case cases[] = {
        {24610, false, {QStringLiteral("старший преподаватель")}, {QStringLiteral("Отдел тактики")}, {}, {}, {},
         "майор Громов Павел Ильич"},
        {24611, true, {}, {}, {QStringLiteral("С-31")}, {QStringLiteral("Кафедра связи")}, {QStringLiteral("3-й курс")},
         "Рябова Вера Андреевна"},
        // Not a teacher: nothing found, the boxes stay empty.
        {24612, false, {}, {}, {}, {}, {}, "Сомов Игорь Петрович"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.post);
        THonorEditForm *f = open(c.post);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->cbMode->currentIndex(), c.student ? 1 : 0);
        EXPECT_EQ(f->pnlStudent->isVisibleTo(f), c.student);
        EXPECT_EQ(f->pnlStaff->isVisibleTo(f), !c.student);
        EXPECT_FALSE(f->cbMode->isEnabled());
        EXPECT_FALSE(f->FilterPanel->isEnabled());
        EXPECT_FALSE(f->cbHeroes->isEnabled());
        EXPECT_EQ(itemsOf(f->cbPosition), c.position);
        EXPECT_EQ(itemsOf(f->cbDivision), c.division);
        EXPECT_EQ(itemsOf(f->cbGroup), c.group);
        EXPECT_EQ(itemsOf(f->cbCathedra), c.cathedra);
        EXPECT_EQ(itemsOf(f->cbKurs), c.kurs);
        // The course is 3 by the year's history of С-31, not the 2 in the group's own row.
        if (c.student)
            EXPECT_EQ(GetSelectedKey(f->cbKurs, -1), 3);
        // Сомов too is found here, although a new entry would not offer him: a stored entry lists
        // its own person without the filters.
        ASSERT_EQ(heroes(f).size(), 1);
        EXPECT_EQ(f->cbHeroes->DisplayText(), QString::fromUtf8(c.hero));
        // Of the three entries only 24611 has the status 1 in the data set.
        EXPECT_EQ(f->cbStatus->currentIndex(), c.post == 24611 ? 1 : 0);
        // The handlers of a stored entry change nothing.
        const QStringList people = heroes(f);
        // Called directly because the boxes are disabled. They have to leave a stored entry alone,
        // or its fixed lists and its person would be replaced.
        f->cbDivisionChange();
        f->cbKursChange();
        f->cbPositionChange();
        f->cbGroupChange();
        f->cbModeChange();
        EXPECT_EQ(itemsOf(f->cbPosition), c.position);
        EXPECT_EQ(itemsOf(f->cbGroup), c.group);
        EXPECT_EQ(heroes(f), people);
        // Closed within the loop, so that only one entry is open at a time.
        f->CloseWithoutQuestion = true;
        f->close();
    }
}

TEST_F(HonorEditForm, StoredPicturesLoadAndAClearedAwardAloneIsRemoved)
{
    const QByteArray photo = encoded(solidImage(8, 10, Qt::red), "PNG");
    const QByteArray award = encoded(solidImage(6, 6, Qt::yellow), "PNG");
    const QByteArray back = encoded(solidImage(20, 10, Qt::blue), "PNG");
    // The files must be in the store before the form opens, as it is expected to show them at
    // once.
    upload(24610, "photo.png", photo);
    upload(24610, "award.png", award);
    upload(24610, "background.png", back);
    // A file that is none of the three pictures; saving has to leave it in the folder.
    upload(24610, "notes.txt", QByteArray("не картинка"));
    THonorEditForm *f = open(24610);
    ASSERT_TRUE(f);
    // The form keeps the bytes as they were stored. A picture encoded again on saving could differ
    // from its file.
    EXPECT_EQ(f->PictureBytes(f->photo), photo);
    EXPECT_EQ(f->PictureBytes(f->award), award);
    EXPECT_EQ(f->PictureBytes(f->background), back);
    // Shows that the bytes were also decoded into a picture and not merely kept.
    EXPECT_EQ(f->award->Picture().size(), QSize(6, 6));
    f->SetPopupComponent(f->award);
    f->mntImgClearClick();
    EXPECT_FALSE(f->award->HasPicture());
    setField(f, "text", QStringLiteral("За образцовое несение службы в 2026 году"));
    f->SaveButtonClick();
    EXPECT_TRUE(warnings().isEmpty()) << warnings().join(u'\n').toStdString();
    // Of the four uploaded files just the cleared award is gone.
    EXPECT_EQ(listing(24610), (QStringList{QStringLiteral("background.png"), QStringLiteral("notes.txt"), QStringLiteral("photo.png")}));
    EXPECT_EQ(stored(24610, "photo.png"), photo);
    EXPECT_EQ(stored(24610, "background.png"), back);
    // The change of text leaves the name, the person and the status as they were.
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', cid, status, is_student, name, mid_about) from posts3 where postid = 24610")),
              QStringLiteral("-100|0|f|майор Громов Павел Ильич|24601"));
}

TEST_F(HonorEditForm, ThePersonalFilePhotoIsOfferedOnThePhotoOnlyAndStoredAsABitmap)
{
    THonorEditForm *f = open(0);
    ASSERT_TRUE(f);
    for (TcxImage *image : {f->award, f->background}) {
        // The menu item depends on the box the menu belongs to, so the target is set before each
        // look at it.
        f->SetPopupComponent(image);
        EXPECT_FALSE(f->mntImgDefault->isVisible()) << image->objectName().toStdString();
    }
    // A person without a photo: the photo stays as it was.
    const QByteArray loaded = encoded(solidImage(5, 5, Qt::cyan), "PNG");
    // load() also makes the photo the menu's target, which the visibility check and both default
    // clicks below rely on.
    load(f, f->photo, loaded);
    EXPECT_TRUE(f->mntImgDefault->isVisible());
    f->cbHeroes->SetKeyValue(24602);
    f->mntImgDefaultClick();
    // The comparison is by bytes, so even replacing the picture with an equal one encoded anew
    // would fail.
    EXPECT_EQ(f->PictureBytes(f->photo), loaded);
    // Громов's JPEG becomes a bitmap of its size.
    f->cbHeroes->SetKeyValue(24601);
    f->mntImgDefaultClick();
    const QByteArray bitmap = f->PictureBytes(f->photo);
    // A bitmap file begins with these two letters.
    EXPECT_TRUE(bitmap.startsWith("BM"));
    // The size of the JPEG that SetUpTestSuite stored for Громов, and not the 5 by 5 of the
    // picture loaded before.
    EXPECT_EQ(f->photo->Picture().size(), QSize(12, 16));
    setField(f, "text", QStringLiteral("За высокие показатели"));
    f->SaveButtonClick();
    EXPECT_TRUE(warnings().isEmpty()) << warnings().join(u'\n').toStdString();
    const int id = int(xp::varToInt64(f->ID));
    ASSERT_GT(id, 24700);
    // The award and the background were never set and leave no files.
    EXPECT_EQ(listing(id), QStringList{QStringLiteral("photo.png")});
    const QByteArray saved = stored(id, "photo.png");
    EXPECT_EQ(saved, bitmap);
    QImage back;
    // The file is named photo.png but holds a bitmap, so the format is given explicitly and not
    // left to the name.
    ASSERT_TRUE(back.loadFromData(saved, "BMP"));
    EXPECT_EQ(back.size(), QSize(12, 16));
}

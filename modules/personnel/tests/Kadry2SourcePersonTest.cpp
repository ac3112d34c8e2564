// A new staff personal file made from an earlier person record of the same
// human being, against the real data service and its file store: the fields
// taken over, the link to the earlier record, the files and personal rows
// copied once after the first save, and the walk along the links.
#include "Kadry2FormFixture.h"
#include "ModalDriver.h"
#include "ModuleTest.h"

#include "AdvGlowButton.h"
#include "FakeAccess.h"
#include "Field.h"
#include "ModuleContract.h"
#include "PgTestDatabase.h"
#include "StringList.h"
#include "Streams.h"
#include "cxDBControls.h"
#include "cxMaskEdit.h"
#include "educationframeunit.h"
#include "perstabframeunit.h"
#include "qdmDBClient.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpEditFormUnit.h"
#include "xpKadry2EditFormUnit.h"
#include "xpRoleAccessUnit.h"

#include <QCoreApplication>
#include <QDate>
#include <QHash>
#include <QPointer>

#include <vector>


namespace {

// 9321, a former learner, was made from 9322, and 9322 from 9323; 9321 has
// a personal file without a work status and rows in four personal tables;
// 9329 is the user.
const char *const SourceFixture =
    "insert into people (mid, lastname, firstname, patronymic, login, password, haspatronymic, old_mid) values"
    " (9321, 'Лебедев', 'Максим', 'Игоревич', 'lebedev', 'stored-form', 1, 9322),"
    " (9322, 'Лебедев', 'Максим', 'Игоревич', 'lebedev1', null, 1, 9323),"
    " (9323, 'Лебедев', 'Максим', 'Игоревич', 'lebedev2', null, 1, null),"
    " (9329, 'Сидоров', 'Олег', 'Ильич', 'sidorov', 'old', 1, null);"
    "insert into teachers (mid, cid) values (9329, -1);"
    "insert into xp_personal_file (xp_pf_id, mid, workstatus, sex, birthday, category_stat, \"EMail\","
    " external_worker, \"INILA\", \"Phone cell\", perstype) values"
    " (9421, 9321, null, 'мужской', '2000-11-21', '', 'lebedev@mail.ru', 0, '111-222-333 44',"
    " '+7 (900) 000-00-01', 'Военнослужащие'),"
    " (9429, 9329, 'Работает', 'мужской', '1970-07-07', 'Руководящий состав', null, 0, null, null, null);"
    "insert into xp_teacher_awards (mid, name, docname) values (9321, 'Медаль «За отличие в учёбе»', 'Приказ 12');"
    "insert into xp_teacher_inyaz (mid, language) values (9321, 'Английский');"
    "insert into xp_teacher_certification (mid, date) values (9321, '2024-01-15');"
    "insert into xp_personal_file_family (mid) values (9321);"
    "insert into okin (idokin, code, name, idrazdel) values (9381, '05', 'Высшее образование - специалитет', 8);"
    "insert into xp_teacher_edu_osn (mid, obrokin, name) values (9321, 9381, 'Военный институт связи');";

class Kadry2SourcePerson : public Kadry2FormTest
{
protected:
    Kadry2SourcePerson() : Kadry2FormTest(SourceFixture, 9329) {}
    void SetUp() override
    {
        Kadry2FormTest::SetUp();
        if (HasFatalFailure())
            return;
        // The file store is shared by the tests running side by side and
        // outlives their databases, whose person keys start anew: each test
        // makes its new persons under keys of its own, in empty folders.
        const int next =
            500000 + int(qHash(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()))
                         % 40000) * 10;
        scalar(QStringLiteral("select setval('people_mid_seq', %1)").arg(next));
        for (int mid = next; mid <= next + 4; ++mid)
            clearFolder(mid);
        upload(QStringLiteral("People\\9321\\diploma.pdf"), QByteArrayLiteral("диплом"));
        upload(QStringLiteral("People\\9321\\photo.jpg"), QByteArrayLiteral("фото"));
    }
    void upload(const QString &Path, const QByteArray &Data)
    {
        TMemoryStream stream(Data);
        dm().qdmConnection()->UploadStream(stream, Path, false);
    }
    void clearFolder(qint32 Mid)
    {
        TStringList list;
        dm().qdmConnection()->GetDirectoryListing(QStringLiteral("People\\%1\\").arg(Mid), list);
        for (int i = 0; i < list.Count(); ++i)
            dm().qdmConnection()->RemoveFile(QStringLiteral("People\\%1\\").arg(Mid) + list.Strings(i));
    }
    QStringList listing(qint32 Mid)
    {
        TStringList list;
        dm().qdmConnection()->GetDirectoryListing(QStringLiteral("People\\%1\\").arg(Mid), list);
        QStringList out;
        for (int i = 0; i < list.Count(); ++i)
            out << list.Strings(i);
        out.sort();
        return out;
    }
    // A new file copying Source, as the staff list opens it.
    TxpKadry2EditForm *openCopy(qint32 Source)
    {
        return open(0, [Source](TxpKadry2EditForm *F) { F->SourcePersonId = Source; });
    }
    QString copiedRows(const QString &Mid)
    {
        return scalar(QStringLiteral("select concat_ws('|', (select count(*) from xp_teacher_awards where mid = %1),"
                                     " (select count(*) from xp_teacher_inyaz where mid = %1),"
                                     " (select count(*) from xp_teacher_certification where mid = %1),"
                                     " (select count(*) from xp_personal_file_family where mid = %1))")
                          .arg(Mid));
    }
    static void set(TBufDataset *D, const char *Field, const QVariant &V)
    {
        if (D->State() == dsBrowse)
            D->Edit();
        D->FieldByName(QString::fromUtf8(Field))->SetAsVariant(V);
    }
    static void set(TxpKadry2EditForm *F, const char *Field, const QVariant &V) { set(F->Table, Field, V); }
    static QString text(TBufDataset *D, const char *Field)
    {
        TField *f = D->FindField(QString::fromLatin1(Field));
        return !f ? QStringLiteral("<none>") : f->IsNull() ? QStringLiteral("<null>") : f->AsString();
    }
    QStringList errors() const
    {
        QStringList out;
        for (const auto &c : m_dialogs.calls())
            out << c.operation + QLatin1Char(':') + c.texts.join(u'|');
        return out;
    }

};

TEST_F(Kadry2SourcePerson, ANewFileTakesTheEarlierRecordsFilledValuesAndLinksToIt)
{
    TxpKadry2EditForm *f = openCopy(9321);
    ASSERT_TRUE(f);
    // Taken over: filled values of the same type.
    EXPECT_EQ(text(f->Table, "sex"), QStringLiteral("мужской"));
    EXPECT_EQ(f->Table->FieldByName(u"birthday")->AsDateTime().date(), QDate(2000, 11, 21));
    EXPECT_EQ(text(f->Table, "EMail"), QStringLiteral("lebedev@mail.ru"));
    EXPECT_EQ(text(f->Table, "perstype"), QStringLiteral("Военнослужащие"));
    EXPECT_EQ(f->INILA_cxDBMaskEdit->Text(), QStringLiteral("111-222-333 44"));
    EXPECT_EQ(text(f->PeopleTable.get(), "LastName"), QStringLiteral("Лебедев"));
    EXPECT_EQ(text(f->PeopleTable.get(), "Password"), QStringLiteral("stored-form"));
    // Kept: the defaults where the record has nothing, and neither key.
    EXPECT_EQ(text(f->Table, "WorkStatus"), QStringLiteral("Работает"));
    EXPECT_NE(text(f->Table, "xp_pf_id"), QStringLiteral("9421"));
    EXPECT_EQ(f->Table->FieldByName(u"mid")->AsInteger(), 0);
    EXPECT_EQ(text(f->Table, "WhoCreate_mid"), QStringLiteral("9329"));
    EXPECT_EQ(text(f->PeopleTable.get(), "Login"), QStringLiteral("<Авто>"));
    EXPECT_EQ(f->PeopleTable->FieldByName(u"old_mid")->AsInteger(), 9321);
    EXPECT_TRUE(f->PeopleTable->FieldByName(u"mid")->IsNull() || f->PeopleTable->FieldByName(u"mid")->AsInteger() != 9321);
    // The education frame is loaded for the earlier record and marked
    // modified, so that its rows are saved for the new person.
    TEducationFrame *education = nullptr;
    for (TPersonalTableFrame *p : f->Frames->Frames)
        if (auto *e = qobject_cast<TEducationFrame *>(p))
            education = e;
    ASSERT_TRUE(education);
    EXPECT_EQ(education->Mid, 9321);
    EXPECT_TRUE(education->Modified);

    set(f, "category_stat", QStringLiteral("Иной персонал"));
    f->SaveButton->click();
    EXPECT_TRUE(f->LastSaveOK) << errors().join(u'\n').toStdString();
    const QString mid = scalar(QStringLiteral("select mid from people where old_mid = 9321"));
    ASSERT_FALSE(mid.isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', login, password, lastname) from people where mid = ") + mid),
              QStringLiteral("a") + mid + QStringLiteral("|stored-form|Лебедев"));
    EXPECT_EQ(f->SourcePersonId, 0);
    EXPECT_EQ(listing(mid.toInt()), QStringList({"diploma.pdf", "photo.jpg"}));
    EXPECT_EQ(copiedRows(mid), QStringLiteral("1|1|1|1"));
    EXPECT_EQ(copiedRows(QStringLiteral("9321")), QStringLiteral("1|1|1|1"));
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', language) from xp_teacher_inyaz where mid = ") + mid),
              QStringLiteral("Английский"));
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(name, ';') from xp_teacher_edu_osn where mid = ") + mid),
              QStringLiteral("Военный институт связи"));
}

TEST_F(Kadry2SourcePerson, AFailingRowCopyCopiesNoneAndTheRetriedSaveCopiesOnce)
{
    TxpKadry2EditForm *f = openCopy(9321);
    ASSERT_TRUE(f);
    set(f, "category_stat", QStringLiteral("Иной персонал"));
    {
        xp::testing::RefusingTrigger refuse(db(), QStringLiteral("xp_teacher_certification"), QStringLiteral("INSERT"),
                                            QStringLiteral("копирование запрещено"));
        f->SaveButton->click();
        EXPECT_FALSE(f->LastSaveOK);
        EXPECT_TRUE(errors().join(u'\n').contains(QStringLiteral("копирование запрещено")))
            << errors().join(u'\n').toStdString();
    }
    // The copies went back with the person and the file they belong to.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from people where old_mid = 9321")), QStringLiteral("0"));
    EXPECT_EQ(f->SourcePersonId, 9321);
    // The file stays in the form for the retry.
    EXPECT_TRUE(f->IsNewRecord());
    EXPECT_EQ(text(f->Table, "WorkStatus"), QStringLiteral("Работает"));
    f->SaveButton->click();
    EXPECT_TRUE(f->LastSaveOK) << errors().join(u'\n').toStdString();
    const QString mid = scalar(QStringLiteral("select mid from people where old_mid = 9321"));
    ASSERT_FALSE(mid.isEmpty());
    EXPECT_EQ(copiedRows(mid), QStringLiteral("1|1|1|1"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from people where old_mid = 9321")), QStringLiteral("1"));
    EXPECT_EQ(f->SourcePersonId, 0);
}

TEST_F(Kadry2SourcePerson, ARecordWithoutAPersonalFileCopiesNoFieldsButLinksAndCopiesFiles)
{
    upload(QStringLiteral("People\\9322\\scan.png"), QByteArrayLiteral("скан"));
    TxpKadry2EditForm *f = openCopy(9322);
    ASSERT_TRUE(f);
    EXPECT_EQ(text(f->PeopleTable.get(), "LastName"), QStringLiteral("<null>"));
    EXPECT_EQ(f->PeopleTable->FieldByName(u"old_mid")->AsInteger(), 9322);
    set(f->PeopleTable.get(), "LastName", QStringLiteral("Лебедев"));
    set(f->PeopleTable.get(), "FirstName", QStringLiteral("Максим"));
    set(f, "Birthday", QDateTime(QDate(2000, 11, 21), QTime()));
    set(f, "category_stat", QStringLiteral("Иной персонал"));
    f->SaveButton->click();
    EXPECT_TRUE(f->LastSaveOK) << errors().join(u'\n').toStdString();
    const QString mid = scalar(QStringLiteral("select mid from people where old_mid = 9322 and mid <> 9321"));
    ASSERT_FALSE(mid.isEmpty());
    EXPECT_EQ(listing(mid.toInt()), QStringList({"scan.png"}));
    EXPECT_EQ(copiedRows(mid), QStringLiteral("0|0|0|0"));
}

TEST_F(Kadry2SourcePerson, ACopiedCardIsRefusedNamingTheEarlierRecord)
{
    // The card is taken over with every other field; the card check then
    // finds it on the earlier record and refuses until it is cleared.
    scalar(QStringLiteral("update xp_personal_file set rfidid = 'CARD-21' where mid = 9321"));
    TxpKadry2EditForm *f = openCopy(9321);
    ASSERT_TRUE(f);
    EXPECT_EQ(text(f->Table, "RFIDID"), QStringLiteral("CARD-21"));
    set(f, "category_stat", QStringLiteral("Иной персонал"));
    boxes->press(QStringLiteral("Ок"));
    f->SaveButton->click();
    EXPECT_FALSE(f->LastSaveOK);
    ASSERT_FALSE(boxes->seen().isEmpty());
    EXPECT_EQ(boxes->seen().last().text, QStringLiteral("Пользователь Лебедев М.И. с таким номером карты уже существует"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from people where old_mid = 9321")), QStringLiteral("0"));
    set(f, "RFIDID", QVariant());
    f->SaveButton->click();
    EXPECT_TRUE(f->LastSaveOK) << errors().join(u'\n').toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from people where old_mid = 9321")), QStringLiteral("1"));
}

TEST_F(Kadry2SourcePerson, TheLinkedKeysFollowTheChainOldestLast)
{
    TxpEditFormRef ref = CreateEditForm(QStringLiteral("xp_personal_file"), QStringLiteral("xp_pf_id"), nullptr,
                                        QStringLiteral("teachers"), 9421);
    auto *f = qobject_cast<TxpKadry2EditForm *>(ref.get());
    ASSERT_TRUE(f);
    m_open.append(f);
    m_refs.push_back(std::move(ref));
    boxes = std::make_unique<xp::testing::ModalDriver>();
    f->Table->ReadOnly = true;
    ASSERT_TRUE(f->ShowIfUnlocked());
    EXPECT_EQ(f->GetLinkedMids(), QStringLiteral("9321,9322,9323"));
    // A loop in the links ends the walk.
    scalar(QStringLiteral("update people set old_mid = 9321 where mid = 9323"));
    EXPECT_EQ(f->GetLinkedMids(), QStringLiteral("9321,9322,9323"));
}

} // namespace

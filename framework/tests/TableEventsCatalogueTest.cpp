// The registered rules of the framework's tables against the in-process data
// service and PostgreSQL: the checks see real rows, the delete batches and
// copies run on the database, the boxes are real modal windows.

#include "DataModuleFixture.h"

#include "Format.h"
#include "ModalDriver.h"
#include "TableEvents.h"
#include "TableEventsCatalogue.h"
#include "TestLog.h"
#include "xpUtilUnit.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>

namespace xp::ds::testing {
namespace {

using xp::testing::ModalDriver;

const QString Ok = QStringLiteral("Ок");
const QString Yes = QStringLiteral("Да");
const QString No = QStringLiteral("Нет");

class FakePeople : public IPersonDeleteServices
{
public:
    bool SecAdmin = false;
    bool TeacherFree = true;
    QString TeacherList;
    bool AskTeacher = true;
    bool PeopleFree = true;
    QString PeopleList;
    bool JustEntered = false;
    bool AskStudent = true;
    QStringList Calls;

    bool IsSecurityAdministrator(int Id) override { return note(QStringLiteral("IsSecurityAdministrator"), Id), SecAdmin; }
    bool checkDeleteTeacher(int Mid, QString &List) override
    {
        note(QStringLiteral("checkDeleteTeacher"), Mid);
        List = TeacherList;
        return TeacherFree;
    }
    bool askDeleteTeacher(int Mid) override { return note(QStringLiteral("askDeleteTeacher"), Mid), AskTeacher; }
    QString DeleteTeacherLinksSQL(int Mid) override { return QStringLiteral("DELETE FROM teachers WHERE mid = %1").arg(Mid); }
    bool checkDeletePeople(int Mid, QString &List) override
    {
        note(QStringLiteral("checkDeletePeople"), Mid);
        List = PeopleList;
        return PeopleFree;
    }
    bool IsHumanJustEntered(int Mid) override { return note(QStringLiteral("IsHumanJustEntered"), Mid), JustEntered; }
    bool askDeleteStudent(int Mid) override { return note(QStringLiteral("askDeleteStudent"), Mid), AskStudent; }
    QString DeletePersonLinksSQL(int Mid) override
    {
        return QStringLiteral("DELETE FROM teachers WHERE mid = %1;\r\nDELETE FROM students WHERE mid = %1;").arg(Mid);
    }

private:
    void note(const QString &what, int key) { Calls.append(what + QLatin1Char(' ') + QString::number(key)); }
};

class FakeCurricula : public ICurriculumServices
{
public:
    bool Accept = true;
    TCopyCurriculumRequest Answer;
    TCopyCurriculumRequest Given;
    QList<int> Recounted;

    bool CopyCurriculum(QObject *, TCopyCurriculumRequest &Request) override
    {
        Given = Request;
        if (!Accept)
            return false;
        Request.Distribution = Answer.Distribution;
        Request.ExcludedCourseIds = Answer.ExcludedCourseIds;
        Request.QDemandId = Answer.QDemandId;
        Request.Name = Answer.Name;
        return true;
    }
    int GetResourceRefCount(int ResourceId) override
    {
        Recounted.append(ResourceId);
        return 0;
    }
};

class FakePicker : public ICataloguePicker
{
public:
    // Empty: cancelled.
    QString Choice;
    QString Sql, Table, Key, Caption;
    QStringList Lists;

    bool SelectValue(const QString &SQL, const QString &T, const QString &K, const QString &C, QString &Value) override
    {
        Sql = SQL;
        Table = T;
        Key = K;
        Caption = C;
        Value = Choice;
        return !Choice.isEmpty();
    }
    void ShowList(const QString &C, const QString &SQL) override { Lists.append(C + QLatin1Char('|') + SQL); }
};

class Catalogue : public DataModuleTest
{
protected:
    void SetUp() override
    {
        xp::testing::useTestLogFolder();
        DataModuleTest::SetUp();
        connectModule();
        static bool registered = false;
        if (!registered) {
            RegisterCatalogueTableEvents();
            registered = true;
        }
        SetPersonDeleteServices(&people);
        SetCurriculumServices(&curricula);
        SetCataloguePicker(&picker);
    }
    void TearDown() override
    {
        SetPersonDeleteServices(nullptr);
        SetCurriculumServices(nullptr);
        SetCataloguePicker(nullptr);
        DataModuleTest::TearDown();
    }

    std::unique_ptr<TxpTableEvents> rules(const QString &table, const QString &param = QString())
    {
        // As the list forms make them: with the table's key column.
        auto r = CreateTableEventsFor(nullptr, table, QString(), param);
        r->SetKeyField(r->GetKeyField());
        return r;
    }
    int key(const QString &insert) { return scalar(insert).toInt(); }
    int count(const QString &sqlText) { return scalar(sqlText).toInt(); }

    // What the grid's single delete sends: the rules' statements around the
    // DELETE in one transaction; every piece ends its statement.
    void deleteRecord(TxpTableEvents &r, int id, const QString &extra = QString())
    {
        QStringList pieces{r.DeleteSQLBefore(id),
                           xp::format(QStringLiteral("delete from %s where %s=%d; "), {r.TableName, r.GetKeyField(), id}),
                           r.DeleteSQLAfter(id), extra};
        QString batch = QStringLiteral("start transaction; ");
        for (QString p : pieces) {
            p = p.trimmed();
            if (p.isEmpty())
                continue;
            if (!p.endsWith(QLatin1Char(';')))
                p += QLatin1Char(';');
            batch += p + QLatin1Char(' ');
        }
        batch += QStringLiteral("commit; ");
        try {
            dm().ExecuteSQL(batch);
        } catch (...) {
            dm().ExecuteSQL(QStringLiteral("rollback; "));
            throw;
        }
    }

    // The texts of the boxes the driver met.
    static QStringList texts(const ModalDriver &d)
    {
        QStringList out;
        for (const auto &s : d.seen())
            out.append(s.text);
        return out;
    }
    // Reads the memo of an information form and closes it.
    static void readMemo(ModalDriver &d, QString &text)
    {
        d.then([&text](QWidget *w) {
            if (auto *memo = w->findChild<QPlainTextEdit *>())
                text = memo->toPlainText().remove(QLatin1Char('\r'));
            w->close();
        });
    }

    FakePeople people;
    FakeCurricula curricula;
    FakePicker picker;
};

// ---------------------------------------------------------------------------
// Usage checks: a free record passes silently, a used one shows the exact
// message with its title and is refused.

struct UsageCase
{
    const char *table;
    // Inserts the record, returning its key.
    const char *record;
    // Puts it in use; %1 is its key.
    const char *use;
    // The warning; %1 is nothing (the title is in the text).
    const char *message;
};

const UsageCase UsageCases[] = {
    {"faculty", "insert into faculty(faculty) values ('Инженерный') returning idfaculty",
     "insert into cathedras(cathedra, faculty) values ('К1', %1)", "Нельзя удалить факультет Инженерный. Он уже используется."},
    {"faculty", "insert into faculty(faculty) values ('Штабной') returning idfaculty",
     "insert into faculty_personnel(facultyid, mid) values (%1, 7)", "Нельзя удалить факультет Штабной. Есть сотрудники."},
    {"cathedras", "insert into cathedras(cathedra) values ('Тактики') returning idcathedra",
     "insert into groupname(name, idcathedra) values ('Г', %1)", "Нельзя удалить кафедру Тактики. Она уже используется (группы)."},
    {"cathedras", "insert into cathedras(cathedra) values ('Физики') returning idcathedra",
     "insert into courses(title, _idcathedra) values ('Д', %1)", "Нельзя удалить кафедру Физики. Она уже используется (дисциплины)."},
    {"cathedras", "insert into cathedras(cathedra) values ('Связи') returning idcathedra",
     "insert into l_cath_milprof (f_cathedras, f_militaryprofession) values (%1, 999999)", "Нельзя удалить кафедру Связи. Есть связанные военные специальности."},
    {"cathedras", "insert into cathedras(cathedra) values ('Химии') returning idcathedra",
     "insert into cathedra_personnel(cid, mid) values (%1, 3)", "Нельзя удалить кафедру Химии. Есть сотрудники."},
    {"cathedras", "insert into cathedras(cathedra) values ('Истории') returning idcathedra",
     "insert into struct_divisions(divisionname, f_owner) values ('Лаборатория', %1 | 536870912)",
     "Нельзя удалить кафедру Истории. Есть подчиненные подразделения: Лаборатория"},
    {"struct_divisions", "insert into struct_divisions(divisionname) values ('Отдел кадров') returning sdid",
     "insert into division_personnel(sdid, mid) values (%1, 5)", "Невозможно удалить подразделение Отдел кадров, присутствуют сотрудники"},
    {"MilitaryProfession", "insert into militaryprofession(shortname) values ('ВС-1') returning mpid",
     "insert into qualif_demands(mpid) values (%1)",
     "Нельзя удалять специальность ВС-1. Ссылка присутствует в квалификационных требованиях."},
    {"militaryprofession", "insert into militaryprofession(shortname) values ('ВС-2') returning mpid",
     "insert into l_cath_milprof (f_cathedras, f_militaryprofession) values (999999, %1)", "Нельзя удалять специальность ВС-2. Ссылка присутствует в кафедре."},
    {"people", "insert into people(lastname, firstname, patronymic) values ('Петров','Пётр','Петрович') returning mid",
     "insert into qdm_schedule(teacher_mid) values (array[1, %1])",
     "Нельзя удалить преподавателя Петров Пётр Петрович. В расписании у него есть занятия."},
    {"people", "insert into people(lastname, firstname, patronymic) values ('Сидоров','Иван','') returning mid",
     "insert into groupname(name, class_teacher) values ('Г', %1)",
     "Нельзя удалить преподавателя Сидоров Иван. Он является курсовым офицером."},
    {"people", "insert into people(lastname) values ('Орлов') returning mid", "insert into news2(mid) values (%1)",
     "Нельзя удалить преподавателя Орлов. Он ответственен за мероприятие."},
    {"orders", "insert into orders(ordernum) values ('12-к') returning idorder",
     "insert into division_personnel(sdid, orderid) values (1, %1)", "Нельзя удалить приказ 12-к. Приказ уже используется."},
    {"schools", "insert into schools(schoolname) values ('Школа 5') returning idschool",
     "insert into xp_applicant(idschool) values (%1)",
     "Нельзя удалить Учебное заведение Школа 5. Учебное заведение уже используется."},
    {"schools", "insert into schools(schoolname) values ('Лицей 2') returning idschool",
     "insert into xp_personal_file(mid, idschool) values (1, %1)",
     "Нельзя удалить Учебное заведение Лицей 2. Учебное заведение уже используется."},
    {"xp_group", "insert into xp_group(name) values ('Кружок') returning xp_key", "insert into qdm_do_schedule(gid) values (%1)",
     "Нельзя удалить группу . Группа уже используется."},
    {"xp_status", "insert into xp_status(name) values ('Отчислен') returning xp_key",
     "insert into groupuser_transfer(xp_status) values (%1)",
     "Нельзя удалить учебный статус Отчислен. Учебный статус уже используется."},
    {"xp_eat_group", "insert into xp_eat_group(name) values ('Первая') returning xp_key",
     "insert into xp_eat_period(xp_eat_group) values (%1)",
     "Нельзя удалить группу питания . Существуют связанные периоды питания."},
    {"xp_export_fields", "insert into xp_export_fields(name) values ('ИНН') returning idexpfield",
     "insert into xp_org_exp_fields(idexpfield) values (%1)",
     "Нельзя удалить поле  из описания загрузки, поскольку оно используется."},
    {"diagnoses", "insert into diagnoses(diagnosis) values ('ОРВИ') returning iddiagnosis",
     "insert into med_visites(iddiagnosis) values (%1)", "Нельзя удалить диагноз ОРВИ. Он уже используется."},
    {"discharges", "insert into discharges(discharge) values ('От строевой') returning iddischarge",
     "insert into med_visites(iddischarge) values (%1)", "Нельзя удалить освобождение От строевой. Оно уже используется."},
    {"muz_instrument", "insert into muz_instrument(name) values ('Труба') returning xp_key",
     "insert into muz_instruments2ansambl values (%1, 1)",
     "Нельзя удалить музыкальный инструмент Труба. Он участвует в ансамбле."},
    {"qdm_datasets", "insert into qdm_datasets(dsname, dstype) values ('gone_table', 't') returning dataset_id",
     "insert into xp_log(tablename) values ('gone_table')",
     "Нельзя удалить таблицу gone_table. Имеются данные в журнале событий."},
    {"qdm_datasets", "insert into qdm_datasets(dsname, dstype) values ('rooms_copy', 't') returning dataset_id",
     "update qdm_datasets set dsname = 'rooms' where dataset_id = %1",
     "Нельзя удалить таблицу. Таблица присутствует в базе данных."},
    {"permission_groups", "insert into permission_groups(name) values ('Кураторы') returning pmid",
     "insert into permission2mid values (%1, 1)", "Нельзя удалить роль Кураторы, поскольку к ней привязаны пользователи."},
    {"discipline_groups", "insert into discipline_groups(discipline_index) values ('Б1') returning dis_group_id",
     "insert into courses(title, dis_group_id) values ('Д', %1)",
     "Нельзя удалить группу дисциплин Б1. Существуют предметы, связанные с данной группой."},
    {"tracks", "insert into tracks(name) values ('Т') returning trid", "insert into tracks2course(trid) values (%1)",
     "Нельзя удалить учебный план , поскольку для него прописаны предметы."},
    {"xp_tracks", "insert into xp_tracks(name) values ('Т') returning xp_key", "insert into xp_track2course(xp_tracks) values (%1)",
     "Нельзя удалить учебный план , поскольку для него прописаны предметы."},
    {"track_profile", "insert into track_profile(name) values ('П') returning trp_id",
     "insert into tracks2course(trid, profile) values (1, %1)",
     "Нельзя удалить профиль обучения . Существуют учебные планы с этим профилем."},
    {"methodical_work_kinds", "insert into methodical_work_kinds(kind_name) values ('Лекция') returning kid",
     "insert into methodical_work_accounting(kind) values (%1)",
     "Нельзя удалить вид методической работы Лекция. Он указывается в методической работе."},
    {"qdm_schedule_variants", "insert into qdm_schedule_variants(sh_var_name) values ('Осень') returning sh_var_id",
     "insert into qdm_weeks(sh_var_id) values (%1)",
     "Нельзя удалить вариант расписания Осень, поскольку существует привязка к неделям."},
    {"qdm_do_schedule_variants", "insert into qdm_do_schedule_variants(sh_var_name) values ('Кружки') returning sh_var_id",
     "insert into qdm_weeks(do_sh_var_id) values (%1)",
     "Нельзя удалить вариант доп. расписания Кружки, поскольку существует привязка к неделям."},
    {"xp_news_levels", "insert into xp_news_levels(news_level) values ('Город') returning news_level_id",
     "insert into news2(news_level_id) values (%1)", "Нельзя удалить уровень мероприятия . Уровень уже используется."},
    {"educdirection", "insert into educdirection(name) values ('Патриотическое') returning edid",
     "insert into news2(edid) values (%1)",
     "Нельзя удалить Направление воспитательной работы Патриотическое. Направление воспитательной работы уже используется."},
    {"acttype", "insert into acttype(name) values ('Смотр') returning acid", "insert into news2(acid) values (%1)",
     "Нельзя удалить Форму мероприятия Смотр. Форма мероприятия работы уже используется."},
    {"xp_evenntypes", "insert into xp_evenntypes(name) values ('Собрание') returning ev_type_id",
     "insert into posts3(ev_type_id) values (%1)", "Нельзя удалить тип события . Присутствуют записи в объявлениях."},
};

TEST_F(Catalogue, UsageChecksPassFreeRecordsAndNameTheUsedOnes)
{
    for (const UsageCase &c : UsageCases) {
        SCOPED_TRACE(c.message);
        const QString table = QString::fromUtf8(c.table);
        const int id = key(QString::fromUtf8(c.record));
        ASSERT_GT(id, 0);
        {
            ModalDriver none;
            EXPECT_TRUE(rules(table)->CanDelete(id));
            EXPECT_TRUE(none.seen().isEmpty());
        }
        sql(QString::fromUtf8(c.use).arg(id));
        ModalDriver boxes;
        boxes.press(Ok);
        EXPECT_FALSE(rules(table)->CanDelete(id));
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen().first().text, QString::fromUtf8(c.message));
        EXPECT_EQ(boxes.seen().first().title, QStringLiteral("Внимание"));
    }
}

TEST_F(Catalogue, FirstFindingDecidesAndLaterChecksAreSkipped)
{
    const int faculty = key(QStringLiteral("insert into faculty(faculty) values ('Командный') returning idfaculty"));
    sql(QStringLiteral("insert into cathedras(cathedra, faculty) values ('Кафедра А', %1);"
                       "insert into faculty_personnel(facultyid, mid) values (%1, 9);"
                       "insert into struct_divisions(divisionname, f_owner) values ('Отдел', %1);")
            .arg(faculty));
    ModalDriver boxes;
    boxes.press(Ok);
    EXPECT_FALSE(rules(QStringLiteral("faculty"))->CanDelete(faculty));
    EXPECT_EQ(texts(boxes), QStringList{QStringLiteral("Нельзя удалить факультет Командный. Он уже используется.")});
}

TEST_F(Catalogue, DivisionWithChildUnitsListsThemAfterTheTitle)
{
    const int division = key(QStringLiteral("insert into struct_divisions(divisionname) values ('Управление') returning sdid"));
    sql(QStringLiteral("insert into struct_divisions(divisionname, f_owner) values ('Отдел 1', %1 | 268435456);"
                       "insert into struct_divisions(divisionname, f_owner) values ('Отдел 2', %1 | 268435456);")
            .arg(division));
    ModalDriver boxes;
    boxes.press(Ok);
    EXPECT_FALSE(rules(QStringLiteral("struct_divisions"))->CanDelete(division));
    ASSERT_EQ(boxes.seen().size(), 1);
    const QString text = boxes.seen().first().text;
    const QString head = QStringLiteral("Нельзя удалить подразделение Управление. Есть подчиненные подразделения: ");
    ASSERT_TRUE(text.startsWith(head)) << text.toStdString();
    QStringList names = text.mid(head.size()).split(QLatin1Char(','));
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Отдел 1"), QStringLiteral("Отдел 2")}));
}

TEST_F(Catalogue, VusInUseListsHeadingsThroughTheVocabularyWithIndentedNames)
{
    sql(QStringLiteral("insert into xp_vocabulary (term, interpretation) values ('Кафедры', 'Циклы')"));
    dm().RefreshLocalInfo();
    const int vus = key(QStringLiteral("insert into vus(code) values ('100200') returning id"));
    const int mid = key(QStringLiteral("insert into people(lastname, firstname, patronymic) values ('Зайцев','Олег','Ильич') "
                                       "returning mid"));
    sql(QStringLiteral("insert into cathedras(idcathedra, cathedra) values (9001, 'Альфа'), (9002, 'Бета');"
                       "insert into cathedra_personnel(cid, vus) values (9001, '%1'), (9002, '%1');"
                       "insert into xp_personal_file(mid, vus) values (%2, '%1');")
            .arg(vus)
            .arg(mid));
    const QString lines = QStringLiteral("Циклы:\r\n    Альфа\r\n    Бета\r\nПостоянный состав:\r\n    Зайцев Олег Ильич\r\n");
    ModalDriver boxes;
    boxes.press(Ok);
    boxes.press(Ok);
    EXPECT_FALSE(rules(QStringLiteral("vus"))->CanDelete(vus));
    EXPECT_FALSE(rules(QStringLiteral("vus"))->CanEdit(vus));
    // DISTINCT gives the cathedras in no fixed order.
    const QString swapped = QString(lines).replace(QStringLiteral("Альфа"), QStringLiteral("#")).replace(QStringLiteral("Бета"), QStringLiteral("Альфа")).replace(QStringLiteral("#"), QStringLiteral("Бета"));
    const QStringList shown = texts(boxes);
    ASSERT_EQ(shown.size(), 2);
    const QString deleting = QStringLiteral("Данную запись нельзя удалить. Она используется в режимах\r\n");
    const QString editing = QStringLiteral("Данную запись нельзя изменять. Она используется в режимах\r\n");
    EXPECT_TRUE(shown.at(0) == deleting + lines || shown.at(0) == deleting + swapped) << shown.at(0).toStdString();
    EXPECT_TRUE(shown.at(1) == editing + lines || shown.at(1) == editing + swapped) << shown.at(1).toStdString();
}

TEST_F(Catalogue, MilitaryRankChecksInOrderThroughTheVocabulary)
{
    sql(QStringLiteral("insert into xp_vocabulary (term, interpretation) values "
                       "('В данных семьи переменного или постоянного состава есть ссылка на звание, удаление невозможно', "
                       "'Звание указано у родственника')"));
    dm().RefreshLocalInfo();
    const int rank = key(QStringLiteral("insert into military_rank(title) values ('Майор') returning id_mil_rank"));
    {
        ModalDriver none;
        EXPECT_TRUE(rules(QStringLiteral("military_rank"))->CanDelete(rank));
    }
    sql(QStringLiteral("insert into xp_personal_file_family(militaryrank) values ('майор')"));
    ModalDriver boxes;
    boxes.press(Ok);
    EXPECT_FALSE(rules(QStringLiteral("military_rank"))->CanDelete(rank));
    sql(QStringLiteral("insert into f_career(c_milrank) values (%1)").arg(rank));
    boxes.press(Ok);
    EXPECT_FALSE(rules(QStringLiteral("military_rank"))->CanDelete(rank));
    EXPECT_EQ(texts(boxes),
              (QStringList{QStringLiteral("Звание указано у родственника"),
                           QStringLiteral("В данных карьерной траектории переменного состава есть ссылка на звание, удаление "
                                          "невозможно")}));
}

TEST_F(Catalogue, ServerChecksAllowAnEmptyAnswerAndShowTheReasons)
{
    struct Case
    {
        const char *table, *record, *check, *shown;
    };
    const Case cases[] = {
        {"rooms", "insert into rooms(name) values ('101') returning rid", "xp_checkrooms", "Есть занятия"},
        {"groupname", "insert into groupname(name) values ('Г-1') returning gid", "xp_checkgroups", "Есть занятия"},
        {"xp_courses", "insert into xp_courses(name) values ('К') returning xp_key", "xp_checkdocourses", "Есть занятия"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table);
        const int id = key(QString::fromUtf8(c.record));
        {
            ModalDriver none;
            EXPECT_TRUE(rules(QString::fromUtf8(c.table))->CanDelete(id));
        }
        sql(QStringLiteral("insert into delete_check_reasons values ('%1', %2, 'Есть занятия')").arg(QLatin1String(c.check)).arg(id));
        ModalDriver boxes;
        boxes.press(Ok);
        EXPECT_FALSE(rules(QString::fromUtf8(c.table))->CanDelete(id));
        EXPECT_EQ(texts(boxes), QStringList{QString::fromUtf8(c.shown)});
    }
    // The kinds of lessons show their reasons as information.
    const int tool = key(QStringLiteral("insert into eventtools(name) values ('Лекция') returning typeid"));
    sql(QStringLiteral("insert into delete_check_reasons values ('check_delete_eventtools', %1, 'В планах')").arg(tool));
    ModalDriver boxes;
    boxes.press(Ok);
    EXPECT_FALSE(rules(QStringLiteral("eventtools"))->CanDelete(tool));
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen().first().text, QStringLiteral("Удаление запрещено\r\nВ планах"));
    EXPECT_EQ(boxes.seen().first().title, QStringLiteral("Информация"));
}

// ---------------------------------------------------------------------------
// Roles, orders, divisions, programme levels: copies

TEST_F(Catalogue, ProtectedRoleInLowerCaseIsNeitherDeletedNorCopied)
{
    const int role = key(QStringLiteral("insert into permission_groups(name) values ('администратор безопасности информации') "
                                        "returning pmid"));
    ModalDriver boxes;
    boxes.press(Ok);
    EXPECT_FALSE(rules(QStringLiteral("permission_groups"))->CanDelete(role));
    boxes.press(Yes);
    boxes.press(Ok);
    EXPECT_EQ(rules(QStringLiteral("permission_groups"))->CopyRecord(role, false), 0);
    EXPECT_EQ(texts(boxes), (QStringList{QStringLiteral("Роль «администратор безопасности информации» запрещена к удалению."),
                                         QStringLiteral("Создать точную копию записи?"),
                                         QStringLiteral("Роль «Администратор безопасности информации» запрещена к копированию.")}));
    EXPECT_EQ(count(QStringLiteral("select count(*) from permission_groups where lower(name) like 'администратор%'")), 3);
}

TEST_F(Catalogue, AdministratorRolesAreNotCopied)
{
    const int sec = key(QStringLiteral("insert into permission_groups(name, is_sec_admin) values ('СБ', 1) returning pmid"));
    const int adm = key(QStringLiteral("insert into permission_groups(name, is_admin) values ('Админы', 1) returning pmid"));
    ModalDriver boxes;
    boxes.press(Yes);
    boxes.press(Ok);
    boxes.press(Yes);
    boxes.press(Ok);
    EXPECT_EQ(rules(QStringLiteral("permission_groups"))->CopyRecord(sec, false), 0);
    EXPECT_EQ(rules(QStringLiteral("permission_groups"))->CopyRecord(adm, false), 0);
    const QStringList shown = texts(boxes);
    ASSERT_EQ(shown.size(), 4);
    EXPECT_EQ(shown.at(1), QStringLiteral("Роли администраторов безопасности запрещены к копированию!"));
    EXPECT_EQ(shown.at(3), QStringLiteral("Роли администраторов запрещены к копированию!"));
}

TEST_F(Catalogue, RoleCopyGetsAUniqueNameAndEveryRightOfTheSource)
{
    const int role = key(QStringLiteral("insert into permission_groups(name) values ('Преподаватели') returning pmid"));
    sql(QStringLiteral("insert into xp_access(role, rasdel, value, report_id, syid) values (%1, 11, 'Полный', null, null),"
                       " (%1, 12, 'Чтение', 4, 2)")
            .arg(role));
    ModalDriver boxes;
    boxes.press(Yes);
    const int copy = rules(QStringLiteral("permission_groups"))->CopyRecord(role, false);
    ASSERT_GT(copy, role);
    EXPECT_EQ(scalar(QStringLiteral("select name from permission_groups where pmid = %1").arg(copy)),
              QStringLiteral("Преподаватели_копия"));
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(concat_ws(':', rasdel, value, report_id, syid), ',' order by rasdel) "
                                    "from xp_access where role = %1")
                         .arg(copy)),
              QStringLiteral("11:Полный,12:Чтение:4:2"));
}

TEST_F(Catalogue, CopiesOfOrdersDivisionsAndProgrammeLevelsGetUniqueNames)
{
    struct Case
    {
        const char *table, *record, *read;
    };
    const Case cases[] = {
        {"orders", "insert into orders(ordernum) values ('77') returning idorder", "select ordernum from orders where idorder = %1"},
        {"struct_divisions", "insert into struct_divisions(divisionname) values ('Склад') returning sdid",
         "select divisionname from struct_divisions where sdid = %1"},
        {"preparation_structure", "insert into preparation_structure(name) values ('Магистратура') returning ps_id",
         "select name from preparation_structure where ps_id = %1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table);
        const int id = key(QString::fromUtf8(c.record));
        const QString base = scalar(QString::fromUtf8(c.read).arg(id));
        ModalDriver boxes;
        boxes.press(Yes);
        boxes.press(Yes);
        const int first = rules(QString::fromUtf8(c.table))->CopyRecord(id, false);
        const int second = rules(QString::fromUtf8(c.table))->CopyRecord(id, false);
        EXPECT_EQ(scalar(QString::fromUtf8(c.read).arg(first)), base + QStringLiteral("_копия"));
        EXPECT_EQ(scalar(QString::fromUtf8(c.read).arg(second)), base + QStringLiteral("_копия1"));
    }
}

TEST_F(Catalogue, OrdersTakeTheirSectionFromTheListParameter)
{
    QString group, section;
    EXPECT_TRUE(rules(QStringLiteral("Orders"), QStringLiteral("S"))->GetAccessSection(group, section));
    EXPECT_EQ(group, QStringLiteral("Режимы"));
    EXPECT_EQ(section, QStringLiteral("Научные работы"));
    EXPECT_TRUE(rules(QStringLiteral("orders"), QStringLiteral("O"))->GetAccessSection(group, section));
    EXPECT_EQ(section, QStringLiteral("Приказы"));
    EXPECT_FALSE(rules(QStringLiteral("orders"), QStringLiteral("s"))->GetAccessSection(group, section));
    EXPECT_FALSE(rules(QStringLiteral("orders"))->GetAccessSection(group, section));
}

TEST_F(Catalogue, ReportCopyRelinksTheCopiedQueries)
{
    const int report = key(QStringLiteral("insert into xp_report(name) values ('Отчёт') returning xp_rpt_id"));
    const int master = key(QStringLiteral("insert into xp_report_query(xp_rpt_id, name) values (%1, 'master') returning xp_rpt_q_id")
                               .arg(report));
    sql(QStringLiteral("insert into xp_report_query(xp_rpt_id, name, parent_q_id) values (%1, 'detail', %2)").arg(report).arg(master));
    ModalDriver boxes;
    boxes.press(Yes);
    const int copy = rules(QStringLiteral("xp_report"))->CopyRecord(report, false);
    ASSERT_GT(copy, 0);
    const int copiedMaster =
        scalar(QStringLiteral("select xp_rpt_q_id from xp_report_query where xp_rpt_id = %1 and name = 'master'").arg(copy)).toInt();
    EXPECT_EQ(scalar(QStringLiteral("select parent_q_id from xp_report_query where xp_rpt_id = %1 and name = 'detail'").arg(copy))
                  .toInt(),
              copiedMaster);
    // A query without a parent keeps the negated key of its source.
    EXPECT_EQ(scalar(QStringLiteral("select parent_q_id from xp_report_query where xp_rpt_q_id = %1").arg(copiedMaster)).toInt(),
              -master);
}

// ---------------------------------------------------------------------------
// Deletes with their statements

TEST_F(Catalogue, DishInMenusGoesAfterTheQuestionWithItsPeriodsAndLinks)
{
    const int dish = key(QStringLiteral("insert into xp_dish(name) values ('Борщ') returning xp_key"));
    sql(QStringLiteral("insert into xp_dish_period(xp_dish, xp_date) values (%1, '2026-01-10'), (%1, '2026-01-11');"
                       "insert into xp_dish_link(xp_dish) values (%1);")
            .arg(dish));
    ModalDriver boxes;
    boxes.press(No);
    EXPECT_FALSE(rules(QStringLiteral("xp_dish"))->CanDelete(dish));
    boxes.press(Yes);
    auto r = rules(QStringLiteral("xp_dish"));
    ASSERT_TRUE(r->CanDelete(dish));
    EXPECT_EQ(texts(boxes).value(0), QStringLiteral("Данное блюдо присутствует в меню и будет удалено из него. Удалить блюдо?"));
    deleteRecord(*r, dish);
    EXPECT_EQ(count(QStringLiteral("select (select count(*) from xp_dish where xp_key = %1) + (select count(*) from "
                                   "xp_dish_period where xp_dish = %1) + (select count(*) from xp_dish_link where xp_dish = %1)")
                        .arg(dish)),
              0);
    // In a cascade the menu days are listed as dependents.
    const int other = key(QStringLiteral("insert into xp_dish(name) values ('Щи') returning xp_key"));
    sql(QStringLiteral("insert into xp_dish_period(xp_dish, xp_date) values (%1, '2026-02-01')").arg(other));
    TxpDependentList dependents;
    EXPECT_TRUE(rules(QStringLiteral("xp_dish"))->CollectDependents(other, dependents));
    ASSERT_EQ(dependents.Count(), 1);
    EXPECT_EQ(dependents.Names(0), QStringLiteral("xp_dish_period=xp_key"));
    ASSERT_EQ(dependents.Items(0).Count(), 1);
    EXPECT_EQ(dependents.Items(0).Strings(0), QStringLiteral("01.02.2026"));
}

TEST_F(Catalogue, DeleteStatementsRemoveTheDependentRowsInTheBatch)
{
    struct Case
    {
        const char *table, *record, *children, *remaining;
    };
    const Case cases[] = {
        {"faculty", "insert into faculty(faculty) values ('Ф') returning idfaculty",
         "insert into faculty_personnel(facultyid, mid) values (%1, 0)", "select count(*) from faculty_personnel where facultyid = %1"},
        {"orders", "insert into orders(ordernum) values ('1') returning idorder",
         "insert into order_okr_phases(id_order) values (%1)", "select count(*) from order_okr_phases where id_order = %1"},
        {"mater_group", "insert into mater_group(name) values ('М') returning mgid",
         "insert into mater_group2material_values values (%1, 1); insert into mater_group2people values (%1, 1)",
         "select (select count(*) from mater_group2material_values where mgid = %1) + (select count(*) from "
         "mater_group2people where mgid = %1)"},
        {"qdm_datasets", "insert into qdm_datasets(dsname) values ('x') returning dataset_id",
         "insert into qdm_fields(dataset_id, fname) values (%1, 'f')", "select count(*) from qdm_fields where dataset_id = %1"},
        {"muz_ansambl", "insert into muz_ansambl(name) values ('А') returning xp_key",
         "insert into muz_instruments2ansambl values (1, %1)", "select count(*) from muz_instruments2ansambl where ansambl = %1"},
        {"xp_report", "insert into xp_report(name) values ('R') returning xp_rpt_id",
         "insert into xp_access(role, rasdel, report_id) values (1, 21, %1)", "select count(*) from xp_access where report_id = %1"},
        {"theses", "insert into theses(title) values ('T') returning id", "insert into thesis_student(theses_id) values (%1)",
         "select count(*) from thesis_student where theses_id = %1"},
        {"f_doc_hs", "insert into f_doc_hs(title) values ('D') returning f_doc_hs", "insert into l_doc_hs_train_dir values (%1, 1)",
         "select count(*) from l_doc_hs_train_dir where f_doc_hs = %1"},
        {"plrirr", "insert into plrirr(title) values ('P') returning plrirr_id", "insert into plrirr_events(plrirr_id) values (%1)",
         "select count(*) from plrirr_events where plrirr_id = %1"},
        {"plrirr_tema", "insert into plrirr_tema(title) values ('P') returning plrirrt_id",
         "insert into plrirr_tema_works(plrirrt_id) values (%1)", "select count(*) from plrirr_tema_works where plrirrt_id = %1"},
        {"science_report", "insert into science_report(title) values ('S') returning id",
         "insert into science_report_forums(sr_id) values (%1); insert into science_report_oper(science_report) values (%1);"
         "insert into science_report_results(sr_id) values (%1); insert into science_report_trainings(sr_id) values (%1)",
         "select (select count(*) from science_report_forums where sr_id = %1) + (select count(*) from science_report_oper "
         "where science_report = %1) + (select count(*) from science_report_results where sr_id = %1) + (select count(*) "
         "from science_report_trainings where sr_id = %1)"},
        {"groupname", "insert into groupname(name) values ('G') returning gid", "insert into group_history(gid) values (%1)",
         "select count(*) from group_history where gid = %1"},
        {"schedule_calendar", "insert into schedule_calendar(title) values ('C') returning id_si",
         "insert into calendar_group_dates(id_si) values (%1)", "select count(*) from calendar_group_dates where id_si = %1"},
        {"methodical_work_kinds", "insert into methodical_work_kinds(kind_name) values ('K') returning kid",
         "insert into methodical_work_accounting(kind) values (%1)",
         "select count(*) from methodical_work_accounting where kind = %1"},
        {"journal_monitoring", "insert into journal_monitoring default values returning jmid",
         "insert into evaluation_sheet(jmid) values (%1)", "select count(*) from evaluation_sheet where jmid = %1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table);
        const int id = key(QString::fromUtf8(c.record));
        sql(QString::fromUtf8(c.children).arg(id));
        auto r = rules(QString::fromUtf8(c.table));
        deleteRecord(*r, id);
        EXPECT_EQ(count(QString::fromUtf8(c.remaining).arg(id)), 0);
    }
}

TEST_F(Catalogue, DependentsListTheRowsThatGoWithTheRecord)
{
    sql(QStringLiteral(
        "insert into people(mid, lastname) values (9501, 'Ветров');"
        "insert into positions(pid, name) values (9502, 'Инженер');"
        "insert into faculty(idfaculty, faculty) values (9503, 'Ф');"
        "insert into cathedras(idcathedra, cathedra) values (9504, 'К');"
        "insert into struct_divisions(sdid, divisionname) values (9505, 'Д');"
        "insert into vus(id) values (9506);"
        "insert into xp_personal_file(mid, vus) values (9501, '9506');"
        "insert into faculty_personnel(facultyid, positionid, vus) values (9503, 9502, '9506');"
        "insert into cathedra_personnel(cid, positionid, vus) values (9504, 9502, '9506');"
        "insert into division_personnel(sdid, positionid, vus) values (9505, 9502, '9506');"
        "insert into training_directions(training_direct_id) values (9507);"
        "insert into preparation_structure(ps_id) values (9508);"
        "insert into edu_direction(dir_reg_num, program_name, training_direct_id, program_level) values ('01', 'П', 9507, 9508);"
        "insert into curriculum(idcurriculum) values (9509);"
        "insert into curriculum_detail(id_curr_detail, idcurriculum) values (9510, 9509);"
        "insert into curriculum_course(title, id_curr_detail) values ('Программа', 9510);"
        "insert into methodical_work_kinds(kid) values (9511);"
        "insert into courses(cid, title) values (9512, 'Курс');"
        "insert into school_year(xp_key, name) values (9513, '2027');"
        "insert into methodical_work_accounting(kind, cid, school_year) values (9511, 9512, 9513);"));
    struct Case
    {
        const char *table;
        int id;
        const char *entries; // "name:title|title;..."
    };
    const Case cases[] = {
        {"vus", 9506,
         "xp_personal_file=xp_pf_id:Ветров;faculty_personnel=fpid:Ф/Инженер;cathedra_personnel=cpid:К/Инженер;"
         "division_personnel=dpid:Д/Инженер"},
        {"training_directions", 9507, "edu_direction=edu_direct_id:01 П"},
        {"preparation_structure", 9508, "edu_direction=edu_direct_id:01 П"},
        {"curriculum", 9509, "curriculum_course=id_curriculum_course:Программа"},
        {"methodical_work_kinds", 9511, "methodical_work_accounting=aid:2027 Курс"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table);
        TxpDependentList d;
        EXPECT_TRUE(rules(QString::fromUtf8(c.table))->CollectDependents(c.id, d));
        QStringList entries;
        for (int i = 0; i < d.Count(); ++i) {
            QStringList titles;
            for (int j = 0; j < d.Items(i).Count(); ++j)
                titles.append(d.Items(i).Strings(j));
            entries.append(d.Names(i) + QLatin1Char(':') + titles.join(QLatin1Char('|')));
        }
        EXPECT_EQ(entries.join(QLatin1Char(';')), QString::fromUtf8(c.entries));
    }
}

// ---------------------------------------------------------------------------
// Curricula

TEST_F(Catalogue, DisciplineInTheTimetableIsRefusedBeforeAnyCurriculumLookup)
{
    const int course = key(QStringLiteral("insert into courses(title) values ('Тактика') returning cid"));
    sql(QStringLiteral("insert into curriculum(idcurriculum, cname) values (7001, 'УП-1');"
                       "insert into curriculum_detail(idcurriculum, cid) values (7001, %1);"
                       "insert into qdm_schedule(cid) values (%1);")
            .arg(course));
    ModalDriver boxes;
    boxes.press(Ok);
    EXPECT_FALSE(rules(QStringLiteral("courses"))->CanDelete(course));
    EXPECT_EQ(texts(boxes), QStringList{QStringLiteral("Нельзя удалить дисциплину РПД Тактика. Она присутствует в расписании.")});

    const int other = key(QStringLiteral("insert into courses(title) values ('Огневая') returning cid"));
    sql(QStringLiteral("insert into qualif_demands(q_demand_id, d_num) values (7301, 'РУП-3');"
                       "insert into q_demand_disciplines(cid, q_demand_id) values (%1, 7301), (%1, 7301)")
            .arg(other));
    boxes.press(Ok);
    EXPECT_FALSE(rules(QStringLiteral("courses"))->CanDelete(other));
    EXPECT_EQ(texts(boxes).value(1),
              QStringLiteral("Нельзя удалить дисциплину РПД Огневая. Она используется в рабочих учебных планах РУП-3."));

    const int free = key(QStringLiteral("insert into courses(title) values ('Связь') returning cid"));
    sql(QStringLiteral("insert into direct_demand_2(cid) values (%1); insert into q_demand_tsu(cid) values (%1)").arg(free));
    auto r = rules(QStringLiteral("courses"));
    EXPECT_TRUE(r->CanDelete(free));
    deleteRecord(*r, free);
    EXPECT_EQ(count(QStringLiteral("select (select count(*) from direct_demand_2 where cid = %1) + (select count(*) from "
                                   "q_demand_tsu where cid = %1)")
                        .arg(free)),
              0);
}

TEST_F(Catalogue, DisciplineCopyTakesCathedrasAndGroupsOfTheSource)
{
    const int course = key(QStringLiteral("insert into courses(title, dis_group_id, dis_group_ids) values ('Физика', 4, "
                                          "array[4,5]) returning cid"));
    sql(QStringLiteral("insert into course2cathedra values (%1, 31, 1), (%1, 32, 0)").arg(course));
    ModalDriver boxes;
    boxes.press(Yes);
    const int copy = rules(QStringLiteral("courses"))->CopyRecord(course, false);
    ASSERT_GT(copy, course);
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', title, dis_group_id, dis_group_ids) from courses where cid = %1").arg(copy)),
              QStringLiteral("Копия Физика|4|{4,5}"));
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(cathedraid || ':' || is_main, ',' order by cathedraid) from course2cathedra "
                                    "where cid = %1")
                         .arg(copy)),
              QStringLiteral("31:1,32:0"));
}

TEST_F(Catalogue, CurriculumWithPlanRowsButNoProgrammesAsksWithItsName)
{
    const int plan = key(QStringLiteral("insert into curriculum(cname) values ('План 2026') returning idcurriculum"));
    {
        ModalDriver none;
        EXPECT_TRUE(rules(QStringLiteral("curriculum"))->CanDelete(plan));
    }
    const int detail =
        key(QStringLiteral("insert into curriculum_detail(idcurriculum, cid) values (%1, 1) returning id_curr_detail").arg(plan));
    ModalDriver boxes;
    boxes.press(No);
    EXPECT_FALSE(rules(QStringLiteral("curriculum"))->CanDelete(plan));
    EXPECT_EQ(texts(boxes), QStringList{QStringLiteral("Присутствует план учебного процесса. Удалить уч.план План 2026?")});

    sql(QStringLiteral("insert into curriculum_course(title, id_curr_details) values ('Программа А', array[%1])").arg(detail));
    boxes.press(Ok);
    EXPECT_FALSE(rules(QStringLiteral("curriculum"))->CanDelete(plan));
    EXPECT_EQ(texts(boxes).value(1),
              QStringLiteral("Нельзя удалить учебный план План 2026. Ссылка присутствует в учебных программах (Программа А)."));

    sql(QStringLiteral("insert into study_by_terms(id_curr_detail) values (%1); insert into curr_detail_assign(idcurriculum) "
                       "values (%2)")
            .arg(detail)
            .arg(plan));
    auto r = rules(QStringLiteral("curriculum"));
    deleteRecord(*r, plan);
    EXPECT_EQ(count(QStringLiteral("select (select count(*) from curriculum_detail where idcurriculum = %1) + (select count(*) "
                                   "from study_by_terms where id_curr_detail = %2) + (select count(*) from curr_detail_assign "
                                   "where idcurriculum = %1)")
                        .arg(plan)
                        .arg(detail)),
              0);
}

TEST_F(Catalogue, CurriculumCopyFollowsTheDialog)
{
    struct Case
    {
        bool distribution;
        const char *excluded;
        // cid list of the copy's detail rows, ovp rows, and the term rows' cids
        const char *details, *ovp, *terms;
    };
    const Case cases[] = {
        {false, "", "", "", ""},
        {true, "", "1,2,3", "1,2", "1,2,3"},
        {true, "2", "1,3", "1", "1,3"},
        // Anything but keys is dropped: the list goes into the SQL text.
        {true, "2); drop table curriculum; --", "1,2,3", "1,2", "1,2,3"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.excluded);
        const int source = key(QStringLiteral("insert into curriculum(cname, q_demand_id, status, confirm_date) values "
                                              "('Исходный', 40, 2, '2026-01-01') returning idcurriculum"));
        for (int cid : {1, 2, 3}) {
            const int d = key(QStringLiteral("insert into curriculum_detail(idcurriculum, cid, seminar) values (%1, %2, %2) "
                                             "returning id_curr_detail")
                                  .arg(source)
                                  .arg(cid));
            sql(QStringLiteral("insert into study_by_terms(id_curr_detail, tlid, trim_time) values (%1, 5, %2)").arg(d).arg(cid));
        }
        sql(QStringLiteral("insert into curriculum_detail_ovp(cid, idcurriculum) values (1, %1), (2, %1)").arg(source));
        curricula.Answer.Distribution = c.distribution;
        curricula.Answer.ExcludedCourseIds = QString::fromUtf8(c.excluded);
        curricula.Answer.QDemandId = 41;
        curricula.Answer.Name = QStringLiteral("Новый план");
        ModalDriver boxes;
        boxes.press(Yes);
        const int copy = rules(QStringLiteral("curriculum"))->CopyRecord(source, false);
        ASSERT_GT(copy, 0);
        EXPECT_EQ(curricula.Given.SourceId, source);
        EXPECT_EQ(curricula.Given.SourceQDemandId, 40);
        EXPECT_EQ(curricula.Given.Name, QStringLiteral("Копия Исходный"));
        EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', cname, q_demand_id, status, confirm_date) from curriculum where "
                                        "idcurriculum = %1")
                             .arg(copy)),
                  QStringLiteral("Новый план|41|0"));
        EXPECT_EQ(scalar(QStringLiteral("select coalesce(string_agg(cid::text, ',' order by cid), '') from curriculum_detail "
                                        "where idcurriculum = %1")
                             .arg(copy)),
                  QString::fromUtf8(c.details));
        EXPECT_EQ(scalar(QStringLiteral("select coalesce(string_agg(cid::text, ',' order by cid), '') from curriculum_detail_ovp "
                                        "where idcurriculum = %1")
                             .arg(copy)),
                  QString::fromUtf8(c.ovp));
        EXPECT_EQ(scalar(QStringLiteral("select coalesce(string_agg(d.cid::text, ',' order by d.cid), '') from study_by_terms t "
                                        "join curriculum_detail d on d.id_curr_detail = t.id_curr_detail where d.idcurriculum = %1 "
                                        "and t.trim_time = d.cid and t.tlid = 5")
                             .arg(copy)),
                  QString::fromUtf8(c.terms));
    }
    EXPECT_EQ(count(QStringLiteral("select count(*) from curriculum where cname = 'Исходный'")), 4);
}

TEST_F(Catalogue, CancelledCurriculumDialogCopiesNothing)
{
    const int source = key(QStringLiteral("insert into curriculum(cname) values ('Один') returning idcurriculum"));
    curricula.Accept = false;
    ModalDriver boxes;
    boxes.press(Yes);
    EXPECT_EQ(rules(QStringLiteral("curriculum"))->CopyRecord(source, false), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from curriculum where cname like '%Один%'")), 1);
}

TEST_F(Catalogue, ExcludedKeyListKeepsOnlyKeys)
{
    EXPECT_EQ(xp::SafeKeyList(QString()), QStringLiteral("0"));
    EXPECT_EQ(xp::SafeKeyList(QStringLiteral("5,6")), QStringLiteral("5,6"));
    EXPECT_EQ(xp::SafeKeyList(QStringLiteral(" 5, x,,7 ")), QStringLiteral("5,7"));
    EXPECT_EQ(xp::SafeKeyList(QStringLiteral("1) or (1=1")), QStringLiteral("0"));
}

TEST_F(Catalogue, ThematicPlanCopyOffersOtherTopGroupsOfTheSpecialtyAndRebuildsTheTitle)
{
    sql(QStringLiteral(
        "insert into school_year(xp_key, name) values (8101, '2026/2027');"
        "insert into terms(trmid, title, year) values (8201, 'Осень', 8101);"
        "insert into militaryprofession(mpid, shortname) values (8301, 'РЭБ'), (8302, 'ПВО');"
        "insert into qualif_demands(q_demand_id, mpid) values (8401, 8301);"
        "insert into curriculum(idcurriculum, cname, q_demand_id) values (8501, 'УП', 8401);"
        "insert into courses(cid, title, alias) values (8601, 'Тактика', 'ТАК');"
        "insert into curriculum_detail(id_curr_detail, idcurriculum, cid) values (8701, 8501, 8601);"
        "insert into curriculum_course(id_curriculum_course, title, id_curr_detail) values (8801, 'Курс', 8701);"
        "insert into termslist(tlid, eyid, \"number\") values (8901, 1, '2');"
        "insert into groupname(gid, name, f_militaryprofession, syid, cid, owner_gid) values "
        "(9101, 'А-11', 8301, 8101, -1, 0), (9102, 'А-12', 8301, 8101, -1, 0), (9103, 'А-13', 8301, 9999, -1, 0),"
        "(9104, 'А-14', 8302, 8101, -1, 0), (9105, 'А-12/1', 8301, 8101, -1, 9102), (9106, 'А-15', 8301, 8101, 5, 0);"
        "insert into group_history(gid, school_year, name, year) values (9102, 8101, 'Б-22', 2);"
        "insert into complex_thematic_planning(id_ctp, title, gid, id_curriculum_course, id_termslist, id_term) values "
        "(9201, 'А-11_ТАК_2', 9101, 8801, 8901, 8201);"
        "insert into complex_thematic_planning_grouping(id_ctp, id_event_type, grouping_type) values (9201, 1, 2);"
        "insert into complex_thematic_planning_notes(id_ctp, mid, note) values (9201, 3, 'н');"
        "insert into complex_thematic_planning_sheduled(id_ctp, id_event_type, scheduled_hours) values (9201, 1, 6);"
        "insert into complex_thematic_planning_items(id_ctp, gid, hours, \"order\") values (9201, 9101, 2, 1), (9201, 9101, 4, 2);"));
    picker.Choice = QStringLiteral("9102");
    ModalDriver boxes;
    boxes.press(Yes);
    const int copy = rules(QStringLiteral("complex_thematic_planning"))->CopyRecord(9201, false);
    ASSERT_GT(copy, 0);
    EXPECT_EQ(picker.Table, QStringLiteral("groupname"));
    EXPECT_EQ(picker.Key, QStringLiteral("gid"));
    EXPECT_EQ(picker.Caption, QStringLiteral("Выберите группу"));
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(gid::text, ',') from (%1) q").arg(picker.Sql)), QStringLiteral("9102"));
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', title, gid, id_curriculum_course) from complex_thematic_planning "
                                    "where id_ctp = %1")
                         .arg(copy)),
              QStringLiteral("Б-22_ТАК_2|9102|8801"));
    EXPECT_EQ(scalar(QStringLiteral("select (select count(*) from complex_thematic_planning_grouping where id_ctp = %1) || '/' || "
                                    "(select count(*) from complex_thematic_planning_notes where id_ctp = %1) || '/' || (select "
                                    "count(*) from complex_thematic_planning_sheduled where id_ctp = %1) || '/' || (select "
                                    "string_agg(gid || ':' || hours, ',' order by \"order\") from "
                                    "complex_thematic_planning_items where id_ctp = %1)")
                         .arg(copy)),
              QStringLiteral("1/1/1/9102:2,9102:4"));
    // A cancelled choice copies nothing.
    picker.Choice.clear();
    boxes.press(Yes);
    EXPECT_EQ(rules(QStringLiteral("complex_thematic_planning"))->CopyRecord(9201, false), 0);
}

TEST_F(Catalogue, PersonnelPlanCopyOffersOtherYearsAndKeepsPersonDepartmentAndYear)
{
    sql(QStringLiteral("insert into school_year(xp_key, name, begdate) values (8111, 'Y1', '2024-09-01'), (8112, 'Y2', "
                       "'2025-09-01');"
                       "insert into personnel_plans(id, school_year, mid, depid, position_name, tasks, approved) values "
                       "(8121, 8111, 14, 15, 'Доцент', 'Задачи', '2024-10-01');"));
    picker.Choice = QStringLiteral("8112");
    ModalDriver boxes;
    boxes.press(Yes);
    const int copy = rules(QStringLiteral("personnel_plans"))->CopyRecord(8121, false);
    ASSERT_GT(copy, 0);
    EXPECT_EQ(picker.Caption, QStringLiteral("Выберите другой учебный год для копии записи"));
    const QString offered = scalar(QStringLiteral("select ','||string_agg(xp_key::text, ',')||',' from (%1) q")
                                       .arg(QString(picker.Sql).remove(QLatin1Char(';'))));
    EXPECT_TRUE(offered.contains(QLatin1String(",8112,")));
    EXPECT_FALSE(offered.contains(QLatin1String(",8111,")));
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', school_year, mid, depid, coalesce(position_name, '-'), coalesce(tasks, "
                                    "'-'), coalesce(approved::text, '-')) from personnel_plans where id = %1")
                         .arg(copy)),
              QStringLiteral("8112|14|15|-|-|-"));
}

TEST_F(Catalogue, AttestationSheets)
{
    const int closed = key(QStringLiteral("insert into journalcertification(closed) values (1) returning jcid"));
    const int root = key(QStringLiteral("insert into journalcertification(closed) values (0) returning jcid"));
    sql(QStringLiteral("insert into journalcertification(root_jcid) values (%1)").arg(root));
    const int graded = key(QStringLiteral("insert into journalcertification default values returning jcid"));
    sql(QStringLiteral("insert into term_grades(jcid, grade) values (%1, '5'); insert into journalcertificationmembers(jcid) "
                       "values (%1); insert into jc_retake_students(jcid) values (%1)")
            .arg(graded));
    ModalDriver boxes;
    boxes.press(Ok);
    boxes.press(Ok);
    boxes.press(Yes);
    EXPECT_FALSE(rules(QStringLiteral("journalcertification"))->CanDelete(closed));
    EXPECT_FALSE(rules(QStringLiteral("journalcertification"))->CanDelete(root));
    auto r = rules(QStringLiteral("journalcertification"));
    EXPECT_TRUE(r->CanDelete(graded));
    // Without a timetable entry the statements ask nothing more.
    deleteRecord(*r, graded);
    EXPECT_EQ(texts(boxes), (QStringList{QStringLiteral("Нельзя удалить закрытую ведомость."),
                                         QStringLiteral("Нельзя удалить ведомость, есть ведомости пересдачи."),
                                         QStringLiteral("В ведомости проставлены оценки. Всё равно удалить ведомость?")}));
    EXPECT_EQ(count(QStringLiteral("select (select count(*) from term_grades where jcid = %1) + (select count(*) from "
                                   "journalcertificationmembers where jcid = %1) + (select count(*) from jc_retake_students "
                                   "where jcid = %1)")
                        .arg(graded)),
              0);

    // A sheet with its timetable entry asks once, when the statements are built.
    const int week = key(QStringLiteral("insert into qdm_weeks(week_name) values ('W') returning week_id"));
    const int lesson = key(QStringLiteral("insert into qdm_schedule(cid) values (1) returning sheid"));
    const int sheet = key(QStringLiteral("insert into journalcertification(f_qdm_weeks, f_qdm_schedule) values (%1, %2) returning "
                                         "jcid")
                              .arg(week)
                              .arg(lesson));
    boxes.press(Yes);
    auto s = rules(QStringLiteral("journalcertification"));
    EXPECT_TRUE(s->CanDelete(sheet));
    deleteRecord(*s, sheet);
    EXPECT_EQ(texts(boxes).mid(3), QStringList{QStringLiteral("Удалить запись в расписании для ведомости?")});
    EXPECT_EQ(count(QStringLiteral("select count(*) from qdm_schedule where sheid = %1").arg(lesson)), 0);
}

TEST_F(Catalogue, GradeValueIsInUseOnlyWhereNoLongerValueContainsIt)
{
    const int five = key(QStringLiteral("insert into schedule_grades_values(value) values ('5') returning valid"));
    const int fivePlus = key(QStringLiteral("insert into schedule_grades_values(value) values ('5+') returning valid"));
    sql(QStringLiteral("insert into qdm_sh_grades(grade) values ('5+'), ('4/5+')"));
    {
        ModalDriver none;
        EXPECT_TRUE(rules(QStringLiteral("schedule_grades_values"))->CanDelete(five));
    }
    ModalDriver boxes;
    boxes.press(Ok);
    EXPECT_FALSE(rules(QStringLiteral("schedule_grades_values"))->CanDelete(fivePlus));
    sql(QStringLiteral("insert into term_grades(grade) values ('4/5')"));
    boxes.press(Ok);
    EXPECT_FALSE(rules(QStringLiteral("schedule_grades_values"))->CanDelete(five));
    EXPECT_EQ(texts(boxes), (QStringList{QStringLiteral("Нельзя удалить значение оценки 5+. Оценка уже используется."),
                                         QStringLiteral("Нельзя удалить значение оценки 5. Оценка уже используется.")}));
}

TEST_F(Catalogue, DisciplineCycleInUseListsItsBlocks)
{
    const int cycle = key(QStringLiteral("insert into discipline_cycles(dis_cycle) values ('Ц') returning dis_cycle_id"));
    {
        ModalDriver none;
        EXPECT_TRUE(rules(QStringLiteral("discipline_cycles"))->CanDelete(cycle));
    }
    sql(QStringLiteral("insert into discipline_groups(discipline_group, dis_cycle_id) values ('Блок 1', %1)").arg(cycle));
    ModalDriver boxes;
    QString memo;
    readMemo(boxes, memo);
    EXPECT_FALSE(rules(QStringLiteral("discipline_cycles"))->CanDelete(cycle));
    EXPECT_EQ(memo, QStringLiteral("Нельзя удалить, цикл дисциплин используется в блоках дисциплин: \nБлок 1"));
}

TEST_F(Catalogue, ListedUsesNameTheRecordsThatHoldThem)
{
    const int position = key(QStringLiteral("insert into positions(name) values ('Доцент') returning pid"));
    sql(QStringLiteral("insert into cathedras(idcathedra, cathedra) values (9401, 'Кафедра Д');"
                       "insert into cathedra_personnel(cid, positionid) values (9401, %1);")
            .arg(position));
    const int direction = key(QStringLiteral("insert into training_directions(training_direct) values ('Связь') returning "
                                             "training_direct_id"));
    sql(QStringLiteral("insert into edu_direction(program_name, dir_reg_num, training_direct_id) values ('Радиосвязь', '11.05', %1)")
            .arg(direction));
    sql(QStringLiteral("insert into prep_struc_category(cid, name) values (9411, 'Адъюнкт');"
                       "insert into preparation_structure(ps_id, name, education_level, listener_category) values "
                       "(9421, 'Адъюнктура', 1, 9411), (9422, 'Специалитет', 2, null), (9423, 'ДПО', 3, null);"
                       "insert into edu_direction(dir_reg_num, program_level) values ('А-1', 9421), ('С-1', 9422), ('Д-1', 9423);"));
    const int row = key(QStringLiteral("insert into journal_monitoring default values returning jmid"));
    sql(QStringLiteral("insert into evaluation_sheet(jmid) values (%1)").arg(row));
    ModalDriver boxes;
    for (int i = 0; i < 5; ++i)
        boxes.press(Ok);
    boxes.press(No);
    EXPECT_FALSE(rules(QStringLiteral("positions"))->CanDelete(position));
    EXPECT_FALSE(rules(QStringLiteral("training_directions"))->CanDelete(direction));
    EXPECT_FALSE(rules(QStringLiteral("preparation_structure"))->CanDelete(9421));
    EXPECT_FALSE(rules(QStringLiteral("preparation_structure"))->CanDelete(9422));
    EXPECT_FALSE(rules(QStringLiteral("preparation_structure"))->CanDelete(9423));
    EXPECT_FALSE(rules(QStringLiteral("journal_monitoring"))->CanDelete(row));
    EXPECT_EQ(texts(boxes),
              (QStringList{QStringLiteral("Чтобы удалить должность, сначала удалите её из штата подразделений: \r\nКафедра Д"),
                           QStringLiteral("Нельзя удалить направление подготовки Связь. Он присутствует в ФГОС: \r\n 11.05 Радиосвязь"),
                           QStringLiteral("Нельзя удалять структуру Адъюнктура. Ссылка присутствует во ФГ") + QLatin1Char('T')
                               + QStringLiteral(" А-1."),
                           QStringLiteral("Нельзя удалять структуру Специалитет. Ссылка присутствует во ФГОС С-1."),
                           QStringLiteral("Нельзя удалять структуру ДПО. Ссылка присутствует в дополнительных профессиональных "
                                          "программах Д-1."),
                           QStringLiteral("В данной строке журнала проставлены оценки. Все равно удалить?")}));
}

TEST_F(Catalogue, OrphanedCurriculumRowsArePurged)
{
    const int plan = key(QStringLiteral("insert into curriculum(cname) values ('Живой') returning idcurriculum"));
    const int kept = key(QStringLiteral("insert into curriculum_detail(idcurriculum) values (%1) returning id_curr_detail").arg(plan));
    const int lost = key(QStringLiteral("insert into curriculum_detail(idcurriculum) values (%1) returning id_curr_detail").arg(plan + 500));
    // A term row without a module test is kept; one naming a lost test goes.
    sql(QStringLiteral("insert into study_by_terms(id_curr_detail) values (%1), (%2); insert into umk(idcurriculum) values (%3), (%4);"
                       "insert into study_by_terms(id_curr_detail, module_test) values (%1, 99999)")
            .arg(kept)
            .arg(lost)
            .arg(plan)
            .arg(plan + 500));
    rules(QStringLiteral("curriculum"))->DeleteOrphans();
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(id_curr_detail::text, ',') from study_by_terms")), QString::number(kept));
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(idcurriculum::text, ',') from umk")), QString::number(plan));
    EXPECT_EQ(count(QStringLiteral("select count(*) from curriculum_detail where id_curr_detail = %1").arg(lost)), 0);
}

// ---------------------------------------------------------------------------
// Calendar and facilities

TEST_F(Catalogue, StandardRecordsAreNeitherCopiedNorDeletedAndUsedOnesListTheirUsers)
{
    const int standard = key(QStringLiteral("insert into roomtypes(name, standard_type) values ('Лекционная', 1) returning rtid"));
    const int own = key(QStringLiteral("insert into roomtypes(name) values ('Своя') returning rtid"));
    sql(QStringLiteral("insert into rooms(\"name\", \"type\") values ('101', %1), ('102', %1)").arg(own));
    ModalDriver boxes;
    boxes.press(Ok);
    boxes.press(Yes);
    boxes.press(Ok);
    EXPECT_FALSE(rules(QStringLiteral("roomtypes"))->CanDelete(standard));
    EXPECT_EQ(rules(QStringLiteral("roomtypes"))->CopyRecord(standard, false), 0);
    QString memo;
    readMemo(boxes, memo);
    EXPECT_FALSE(rules(QStringLiteral("roomtypes"))->CanDelete(own));
    EXPECT_EQ(texts(boxes).mid(0, 3), (QStringList{QStringLiteral("Нельзя удалить эту запись"),
                                                  QStringLiteral("Создать точную копию записи?"),
                                                  QStringLiteral("Нельзя копировать эту запись")}));
    EXPECT_EQ(memo, QStringLiteral("Невозможно удалить запись, так как она используется \nв списке \"Элементы УМБ / Аудиторный "
                                   "фонд\" в записях:\n101\n102"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from roomtypes where name like '%Лекционная%'")), 1);

    const int equip = key(QStringLiteral("insert into equip_type(name, standard_type) values ('ПК', 1) returning id"));
    boxes.press(Ok);
    EXPECT_FALSE(rules(QStringLiteral("equip_type"))->CanDelete(equip));
    const int base = key(QStringLiteral("insert into training_facilites_object_bases(title) values ('База') returning tfobid"));
    sql(QStringLiteral("insert into training_facilites_objects(full_title, baseid) values ('Полигон', %1)").arg(base));
    readMemo(boxes, memo);
    EXPECT_FALSE(rules(QStringLiteral("training_facilites_object_bases"))->CanDelete(base));
    EXPECT_EQ(memo, QStringLiteral("Невозможно удалить запись, так как она используется \nв справочнике \"Объекты "
                                   "учебно-материальной базы\" в записях:\nПолигон"));
}

TEST_F(Catalogue, ScheduleCalendarAndGroupCopiesTakeTheirDates)
{
    const int calendar = key(QStringLiteral("insert into schedule_calendar(title) values ('График') returning id_si"));
    sql(QStringLiteral("insert into schedule_calendar_dates(id_si, gid, date_from, process_id) values (%1, 3, '2026-09-01', 2);"
                       "insert into calendar_group_dates(id_si, cg_assign, transfer_term) values (%1, 6, 1), (%1, 7, 0);")
            .arg(calendar));
    const int group = key(QStringLiteral("insert into groupname(name) values ('Г-9') returning gid"));
    sql(QStringLiteral("insert into group_history(gid, school_year, name, year) values (%1, 3, 'Г-9', 1)").arg(group));
    ModalDriver boxes;
    boxes.press(Yes);
    boxes.press(Yes);
    const int copy = rules(QStringLiteral("schedule_calendar"))->CopyRecord(calendar, false);
    const int groupCopy = rules(QStringLiteral("groupname"))->CopyRecord(group, false);
    EXPECT_EQ(scalar(QStringLiteral("select title from schedule_calendar where id_si = %1").arg(copy)), QStringLiteral("Копия График"));
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', gid, date_from, process_id) from schedule_calendar_dates where id_si = %1")
                         .arg(copy)),
              QStringLiteral("3|2026-09-01|2"));
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(cg_assign || ':' || transfer_term, ',' order by cg_assign) from "
                                    "calendar_group_dates where id_si = %1")
                         .arg(copy)),
              QStringLiteral("6:1,7:0"));
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', school_year, name, year) from group_history where gid = %1").arg(groupCopy)),
              QStringLiteral("3|Г-9|1"));
}

// ---------------------------------------------------------------------------
// Science, documents, attachments

TEST_F(Catalogue, ScienceReportCopyStartsAsDraftWithItsFourChildTables)
{
    const int report = key(QStringLiteral("insert into science_report(title, status) values ('НИР', 3) returning id"));
    sql(QStringLiteral("insert into science_report_forums(sr_id, title) values (%1, 'Ф');"
                       "insert into science_report_oper(science_report, tema) values (%1, 'О');"
                       "insert into science_report_results(sr_id, title) values (%1, 'Р');"
                       "insert into science_report_trainings(sr_id, title) values (%1, 'Т');")
            .arg(report));
    ModalDriver boxes;
    boxes.press(Ok);
    EXPECT_FALSE(rules(QStringLiteral("science_report"))->CanDelete(report));
    EXPECT_EQ(texts(boxes), QStringList{QStringLiteral("Отчёт со статусом \"Утверждён\" удалять нельзя")});
    boxes.press(Yes);
    const int copy = rules(QStringLiteral("science_report"))->CopyRecord(report, false);
    EXPECT_EQ(scalar(QStringLiteral("select title || '|' || status from science_report where id = %1").arg(copy)),
              QStringLiteral("НИР|1"));
    EXPECT_EQ(scalar(QStringLiteral("select (select title from science_report_forums where sr_id = %1) || (select tema from "
                                    "science_report_oper where science_report = %1) || (select title from science_report_results "
                                    "where sr_id = %1) || (select title from science_report_trainings where sr_id = %1)")
                         .arg(copy)),
              QStringLiteral("ФОРТ"));
}

TEST_F(Catalogue, PlanCopiesClearTheDoneFlags)
{
    const int plan = key(QStringLiteral("insert into plrirr(title, status) values ('План', 2) returning plrirr_id"));
    sql(QStringLiteral("insert into plrirr_events(plrirr_id, \"section\", title, is_done) values (%1, 1, 'С1', true), (%1, 2, 'С2', "
                       "true)")
            .arg(plan));
    const int tema = key(QStringLiteral("insert into plrirr_tema(title, status) values ('Темы', 3) returning plrirrt_id"));
    sql(QStringLiteral("insert into plrirr_tema_works(plrirrt_id, \"position\", is_done) values (%1, 'инженер', 1)").arg(tema));
    ModalDriver boxes;
    boxes.press(Yes);
    boxes.press(Yes);
    const int planCopy = rules(QStringLiteral("plrirr"))->CopyRecord(plan, false);
    const int temaCopy = rules(QStringLiteral("plrirr_tema"))->CopyRecord(tema, false);
    EXPECT_EQ(scalar(QStringLiteral("select status || ':' || (select string_agg(\"section\" || title || is_done::text, ',' order by "
                                    "\"section\") from plrirr_events where plrirr_id = %1) from plrirr where plrirr_id = %1")
                         .arg(planCopy)),
              QStringLiteral("1:1С1false,2С2false"));
    EXPECT_EQ(scalar(QStringLiteral("select status || ':' || (select \"position\" || is_done from plrirr_tema_works where "
                                    "plrirrt_id = %1) from plrirr_tema where plrirrt_id = %1")
                         .arg(temaCopy)),
              QStringLiteral("1:инженер0"));
}

TEST_F(Catalogue, StudentProjectFilesGoOnlyAfterTheCommittedDelete)
{
    const int project = key(QStringLiteral("insert into xp_student_project(title) values ('Проект') returning xp_key"));
    sql(QStringLiteral("insert into xp_student_project_review(project) values (%1), (%1)").arg(project));
    const QString root = storePath() + QStringLiteral("/projects/%1").arg(project);
    const QStringList files{QStringLiteral("/tasks/t.doc"), QStringLiteral("/result/r.pdf"), QStringLiteral("/reviews/Иванов/1.doc"),
                            QStringLiteral("/reviews/Петров/2.doc"), QStringLiteral("/main.doc")};
    for (const QString &f : files) {
        QDir().mkpath(QFileInfo(root + f).absolutePath());
        QFile file(root + f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    auto r = rules(QStringLiteral("xp_student_project"));
    // A failed delete leaves the documents where they are.
    EXPECT_ANY_THROW(deleteRecord(*r, project, QStringLiteral("select 1/0")));
    for (const QString &f : files)
        EXPECT_TRUE(QFile::exists(root + f)) << f.toStdString();
    deleteRecord(*r, project);
    r->AfterDelete(project);
    for (const QString &f : files)
        EXPECT_FALSE(QFile::exists(root + f)) << f.toStdString();
    EXPECT_EQ(count(QStringLiteral("select count(*) from xp_student_project_review where project = %1").arg(project)), 0);

    // The self-examination report's folder likewise.
    const int report = key(QStringLiteral("insert into self_examination(title) values ('С') returning id"));
    sql(QStringLiteral("insert into diagnostic_work(se_id) values (%1)").arg(report));
    const QString folder = storePath() + QStringLiteral("/SelfExamitanion/%1").arg(report);
    QDir().mkpath(folder);
    QFile file(folder + QStringLiteral("/a.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    auto s = rules(QStringLiteral("self_examination"));
    deleteRecord(*s, report);
    s->AfterDelete(report);
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/a.txt")));
    EXPECT_EQ(count(QStringLiteral("select count(*) from diagnostic_work where se_id = %1").arg(report)), 0);
    // A record without files has nothing to remove and says nothing.
    ModalDriver none;
    s->AfterDelete(report + 1000);
}

TEST_F(Catalogue, CourseResourceStillCountedIsRefusedSilentlyAndAnInsertRecounts)
{
    const int link = key(QStringLiteral("insert into meta_course_resources(resid, ref_count) values (61, 2) returning mcrid"));
    const int free = key(QStringLiteral("insert into meta_course_resources(resid, ref_count) values (62, 0) returning mcrid"));
    ModalDriver none;
    EXPECT_FALSE(rules(QStringLiteral("meta_course_resources"))->CanDelete(link));
    EXPECT_TRUE(rules(QStringLiteral("meta_course_resources"))->CanDelete(free));
    EXPECT_TRUE(none.seen().isEmpty());
    rules(QStringLiteral("meta_course_resources"))->AfterInsert(free);
    EXPECT_EQ(curricula.Recounted, QList<int>{62});
}

// ---------------------------------------------------------------------------
// Personal files: the check only asks, the links go in the delete's batch

TEST_F(Catalogue, PersonalFileLinksGoOnlyWithTheDelete)
{
    const int mid = key(QStringLiteral("insert into people(lastname, firstname, patronymic) values ('Кузнецов','Антон','Борисович') "
                                       "returning mid"));
    const int file = key(QStringLiteral("insert into xp_personal_file(mid) values (%1) returning xp_pf_id").arg(mid));
    sql(QStringLiteral("insert into teachers(mid) values (%1); insert into students(mid) values (%1);").arg(mid));
    sql(QStringLiteral("insert into delete_check_reasons values ('xp_checkteacher2', %1, 'Журнал')").arg(mid));
    const QString links = QStringLiteral("select (select count(*) from teachers where mid = %1) + (select count(*) from students "
                                         "where mid = %1)")
                              .arg(mid);
    ModalDriver boxes;
    boxes.press(No);
    EXPECT_FALSE(rules(QStringLiteral("xp_personal_file"))->CanDelete(file));
    EXPECT_EQ(texts(boxes), QStringList{QStringLiteral("Кузнецов А.Б. - существуют записи в разделах: \r\nЖурнал\r\nУдалить личное "
                                                       "дело, несмотря ни на что?")});
    EXPECT_EQ(count(links), 2);
    EXPECT_EQ(people.Calls, (QStringList{QStringLiteral("IsSecurityAdministrator %1").arg(file),
                                         QStringLiteral("checkDeleteTeacher %1").arg(mid),
                                         QStringLiteral("askDeleteTeacher %1").arg(mid),
                                         QStringLiteral("checkDeletePeople %1").arg(mid),
                                         QStringLiteral("askDeleteStudent %1").arg(mid)}));

    boxes.press(Yes);
    auto r = rules(QStringLiteral("xp_personal_file"));
    ASSERT_TRUE(r->CanDelete(file));
    EXPECT_EQ(count(links), 2);
    deleteRecord(*r, file);
    EXPECT_EQ(count(links), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from xp_personal_file where xp_pf_id = %1").arg(file)), 0);
}

TEST_F(Catalogue, PersonalFileRefusals)
{
    const int mid = key(QStringLiteral("insert into people(lastname, firstname) values ('Лебедев','Юрий') returning mid"));
    const int file = key(QStringLiteral("insert into xp_personal_file(mid) values (%1) returning xp_pf_id").arg(mid));
    ModalDriver boxes;
    people.SecAdmin = true;
    boxes.press(Ok);
    EXPECT_FALSE(rules(QStringLiteral("xp_personal_file"))->CanDelete(file));
    people.SecAdmin = false;
    people.TeacherFree = false;
    people.TeacherList = QStringLiteral("Нагрузка");
    boxes.press(Ok);
    EXPECT_FALSE(rules(QStringLiteral("xp_personal_file"))->CanDelete(file));
    people.TeacherFree = true;
    people.PeopleFree = false;
    people.PeopleList = QStringLiteral("Оценки");
    boxes.press(Ok);
    EXPECT_FALSE(rules(QStringLiteral("xp_personal_file"))->CanDelete(file));
    // A person just enrolled may go although rows refer to him.
    people.JustEntered = true;
    EXPECT_TRUE(rules(QStringLiteral("xp_personal_file"))->CanDelete(file));
    people.AskStudent = false;
    EXPECT_FALSE(rules(QStringLiteral("xp_personal_file"))->CanDelete(file));
    EXPECT_EQ(texts(boxes),
              (QStringList{QStringLiteral("Удаление запрещено. Данный пользователь включен в роль Администратор безопасности "
                                          "информации."),
                           QStringLiteral("Невозможно удалить сотрудника Лебедев Ю., поскольку он включен в список: \r\nНагрузка."),
                           QStringLiteral("Невозможно удалить сотрудника Лебедев Ю.: Оценки")}));
}

} // namespace
} // namespace xp::ds::testing

namespace xp::ds::testing {
namespace {

// Every table of the catalogue with its key column and registered title.
TEST(CatalogueRegistry, EveryTableHasItsKeyAndTitle)
{
    RegisterCatalogueTableEvents();
    struct Entry
    {
        const char *table, *key, *title;
    };
    const Entry entries[] = {
        {"faculty", "idfaculty", "faculty"}, {"cathedras", "idcathedra", "cathedra"},
        {"struct_divisions", "sdid", "divisionname"}, {"positions", "pid", ""}, {"vus", "id", ""},
        {"military_rank", "id_mil_rank", ""}, {"MilitaryProfession", "mpid", "shortname"},
        {"people", "mid", "xp_format_fio(lastname,firstname,patronymic,0)"},
        {"xp_personal_file", "xp_pf_id", "xp_f_get_mid_fio(mid,0)"}, {"permission_groups", "pmid", "name"},
        {"orders", "idorder", "ordernum"}, {"xp_report", "xp_rpt_id", "name"}, {"qdm_datasets", "dataset_id", "dsname"},
        {"xp_export_fields", "idexpfield", ""}, {"schools", "idschool", "schoolname"}, {"xp_status", "xp_key", "name"},
        {"xp_group", "xp_key", ""}, {"diagnoses", "iddiagnosis", "diagnosis"}, {"discharges", "iddischarge", "discharge"},
        {"xp_dish", "xp_key", ""}, {"xp_eat_group", "xp_key", ""}, {"muz_instrument", "xp_key", "name"},
        {"muz_ansambl", "xp_key", "name"}, {"mater_group", "mgid", "name"},
        {"courses", "cid", "title"}, {"curriculum", "idcurriculum", "cname"},
        {"discipline_groups", "dis_group_id", "discipline_index"}, {"discipline_cycles", "dis_cycle_id", ""},
        {"training_directions", "training_direct_id", "training_direct"},
        {"preparation_structure", "ps_id", "name"}, {"tracks", "trid", ""},
        {"xp_tracks", "xp_key", ""}, {"track_profile", "trp_id", ""}, {"xp_courses", "xp_key", ""},
        {"methodical_work_kinds", "kid", "kind_name"}, {"complex_thematic_planning", "id_ctp", "title"},
        {"personnel_plans", "id", ""}, {"journalcertification", "jcid", ""}, {"journal_monitoring", "jmid", ""},
        {"schedule_grades_values", "valid", "value"},
        {"qdm_schedule_variants", "sh_var_id", "sh_var_name"}, {"qdm_do_schedule_variants", "sh_var_id", "sh_var_name"},
        {"schedule_calendar", "id_si", "title"}, {"groupname", "gid", "name"}, {"rooms", "rid", "name"},
        {"roomtypes", "rtid", ""}, {"equip_type", "id", ""}, {"training_facilites_object_types", "tfotid", ""},
        {"training_facilites_object_bases", "tfobid", ""},
        {"science_report", "id", ""}, {"plrirr", "plrirr_id", ""}, {"plrirr_tema", "plrirrt_id", ""}, {"theses", "id", ""},
        {"xp_student_project", "xp_key", ""}, {"self_examination", "id", ""},
        {"meta_course_resources", "mcrid", ""}, {"f_doc_hs", "f_doc_hs", ""}, {"xp_news_levels", "news_level_id", ""},
        {"educdirection", "edid", "name"}, {"acttype", "acid", "name"}, {"xp_evenntypes", "ev_type_id", ""},
        {"event_goal", "id", ""}, {"eventtools", "typeid", ""},
    };
    EXPECT_EQ(std::size(entries), 63u);
    const TxpTableEventCollection &registry = TableEventCollection();
    for (const Entry &e : entries) {
        SCOPED_TRACE(e.table);
        const int i = registry.IndexOf(QString::fromUtf8(e.table));
        ASSERT_GE(i, 0);
        // Registered under the name as written (MilitaryProfession).
        EXPECT_EQ(registry.Items(i).TableName, QString::fromUtf8(e.table));
        auto r = CreateTableEventsFor(nullptr, QString::fromUtf8(e.table).toLower(), QStringLiteral("other_key"), QString());
        EXPECT_EQ(r->GetKeyField(), QString::fromUtf8(e.key));
        EXPECT_EQ(r->GetTitleField(), QString::fromUtf8(e.title));
    }
}

} // namespace
} // namespace xp::ds::testing

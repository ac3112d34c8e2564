// The curriculum card: the demand and its unit rule, loading the status,
// intake years, approving person and groups, the checks before a save, the
// save with its year links, and the approved programmes of a closed plan.
#include "QStringPrintTo.h"
#include "QualifDemandFixture.h"

#include "Field.h"
#include "PgTestDatabase.h"
#include "qdm_data_components.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxeditors.h"
#include "messagesGUIunit.h"
#include "qdmButtonEdit.h"
#include "xpCourseEditFormUnit.h"
#include "xpCurriculumEditFormUnit.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>

namespace qdtest {
namespace {

// Three intake years, the approving persons with their positions, two
// curricula of the АСУ profession (one in force, one closed) and a group of
// each of two intake years.
const char *const CurriculumCardSQL = R"SQL(
UPDATE edu_direction SET dir_reg_num = '1080', dir_reg_date = '2020-08-03' WHERE edu_direct_id = 14521;
INSERT INTO qualif_demands (q_demand_id, mpid, d_num, d_date, state, intensity_unit_hrs) VALUES
  (14704, 14531, 'РУП-4', '2024-06-02', 2, 36), (14705, 14531, 'РУП-5', NULL, NULL, 36),
  (14706, 14539, 'РУП-6', '2024-06-03', 0, NULL);
INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES (14801, '2022/2023', '2022-09-01', '2023-08-31'),
  (14802, '2023/2024', '2023-09-01', '2024-08-31'), (14803, '2024/2025', '2024-09-01', '2025-08-31');
INSERT INTO StudyYears (syid, number, name, school_year) VALUES (14811, '2022', 'Набор 2022', 14801),
  (14812, '2023', 'Набор 2023', 14802), (14813, '2024', 'Набор 2024', 14803);
INSERT INTO military_rank (id_mil_rank, title, rank_class) VALUES (14821, 'полковник', 10), (14822, 'подполковник', 9);
INSERT INTO positions (pid, name) VALUES (14831, 'Начальник института'), (14832, 'Заместитель начальника института');
INSERT INTO people (mid, lastname, firstname, patronymic) VALUES (14841, 'Морозов', 'Андрей', 'Павлович'),
  (14842, 'Белов', 'Игорь', 'Сергеевич'), (14843, 'Орлова', 'Елена', 'Викторовна');
INSERT INTO xp_personal_file (mid, workstatus, "Position", "MilitaryRank") VALUES (14841, 'Работает', 14831, 14821),
  (14842, 'Работает', 14832, 14822), (14843, 'Работает', 14832, NULL);
INSERT INTO teachers (mid) VALUES (14843);
INSERT INTO cathedras (idcathedra, cathedra, "ShortName", state) VALUES (14592, 'Кафедра АСУ', 'КАСУ', 'Действующая');
INSERT INTO l_cath_milprof (f_cathedras, f_militaryprofession) VALUES (14592, 14531);
INSERT INTO curriculum (idcurriculum, cname, q_demand_id, confirm_date, open_date, close_date, status, confirm_mid,
                        confirm_post, confirm_post_text, confirm_fio, lazarus_version) VALUES
  (14851, 'План АСУ 2023', 14701, '2023-06-01', '2023-06-01', NULL, 0, 14841, 14831, 'старый текст', 'старое имя', 2),
  (14852, 'План АСУ 2021', 14701, '2021-06-01', '2021-06-01', '2023-05-31', 2, 14842, 14831, 'Заместитель', 'Белов И.С.', 2),
  (14853, 'План без утверждающего', 14703, NULL, NULL, NULL, 0, NULL, NULL, NULL, NULL, 2);
INSERT INTO studyyears2curriculum (idcurriculum, syid) VALUES (14851, 14812), (14851, 14813), (14852, 14811);
INSERT INTO groupname (gid, name, f_militaryprofession, syid) VALUES (14881, '', 14531, 14812), (14882, '241', 14531, 14813),
  (14883, '221', 14531, 14811);
INSERT INTO group_history (gid, school_year, name, year) VALUES (14881, 14802, '231', 1), (14881, 14803, '232', 2),
  (14882, 14803, '241', 1);
)SQL";

class CurriculumCard : public QualifDemandTest
{
protected:
    void SetUp() override
    {
        QualifDemandTest::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(CurriculumCardSQL));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    TxpCurriculumEditForm *card(qint32 Key)
    {
        m_boxes->leaveOpen(); // the registry's busy window
        TxpEditFormRef ref = CreateEditForm(QStringLiteral("curriculum"), QStringLiteral("idcurriculum"), nullptr, QString(), Key);
        auto *f = qobject_cast<TxpCurriculumEditForm *>(ref.get());
        EXPECT_TRUE(f);
        if (!f)
            return nullptr;
        m_forms.push_back(std::move(ref));
        EXPECT_TRUE(f->ShowIfUnlocked());
        QApplication::processEvents();
        return f;
    }
    void save(TxpCurriculumEditForm *f)
    {
        f->ShownModal = false;
        f->SaveButton->click();
    }
    // The intake years as the list shows them: "name" or "name+" when ticked.
    static QStringList years(TxpCurriculumEditForm *f)
    {
        QStringList out;
        for (int i = 0; i < f->clbStudyYears->count(); ++i)
            out << f->clbStudyYears->item(i)->text() + (f->clbStudyYears->item(i)->checkState() == Qt::Checked ? "+" : "");
        return out;
    }
    static void tick(TxpCurriculumEditForm *f, const QString &Year, bool On)
    {
        for (int i = 0; i < f->clbStudyYears->count(); ++i)
            if (f->clbStudyYears->item(i)->text() == Year)
                f->clbStudyYears->item(i)->setCheckState(On ? Qt::Checked : Qt::Unchecked);
    }
    // Runs Action on the picker that opens next, past its busy windows.
    void onPicker(const std::function<void(TxpLookupForm *)> &Action)
    {
        m_boxes->then([this, Action](QWidget *w) {
            if (auto *picker = qobject_cast<TxpLookupForm *>(w))
                Action(picker);
            else
                onPicker(Action);
        });
    }
    QString links(int Curriculum)
    {
        return sql(QStringLiteral("SELECT string_agg(syid::text, ',' ORDER BY syid) FROM studyyears2curriculum WHERE "
                                  "idcurriculum = %1")
                       .arg(Curriculum));
    }
    void set(TxpCurriculumEditForm *f, const char *Field, const QVariant &Value)
    {
        if (f->Table->State() == dsBrowse)
            f->Table->Edit();
        TField *field = f->Table->FieldByName(QString::fromLatin1(Field));
        if (Value.isValid())
            field->SetAsVariant(Value);
        else
            field->Clear();
    }
};

TEST_F(CurriculumCard, TheRegistryOpensTheCardAndTheDisciplineForm)
{
    const struct
    {
        const char *table, *key, *form;
    } cases[] = {{"curriculum", "idcurriculum", "TxpCurriculumEditForm"}, {"courses", "cid", "TxpCourseEditForm"}};
    for (const auto &c : cases) {
        m_boxes->leaveOpen();
        TxpEditFormRef f = CreateEditForm(QString::fromLatin1(c.table), QString::fromLatin1(c.key), nullptr, QString(), 0);
        ASSERT_TRUE(f) << c.table;
        EXPECT_EQ(f->ClassName().toStdString(), c.form);
    }
}

TEST_F(CurriculumCard, TheChosenDemandSetsTheUnitHoursByItsStandardsGeneration)
{
    const struct
    {
        qint32 demand;
        bool enabled;
        int hours;
        const char *standard, *demandLine;
    } cases[] = {
        {14701, true, 36, "ФГОС ВО №1080 от 03.08.2020", "Рабочий учебный план №РУП-1 от 01.06.2024"},
        {14702, false, 1, "ФГОС ВО № от ", "Рабочий учебный план №РУП-2 от "}, // generation "2"
        {14706, true, 36, "ФГОС ВО № от ", "Рабочий учебный план №РУП-6 от 03.06.2024"}, // no hours: 36
    };
    for (const auto &c : cases) {
        TxpCurriculumEditForm *f = card(0);
        ASSERT_TRUE(f);
        EXPECT_TRUE(f->edtMilitaryProfession->isEnabled());
        QStringList listed;
        onPicker([&](TxpLookupForm *picker) {
            EXPECT_EQ(picker->windowTitle(), QStringLiteral("Выбор значения"));
            // States 2 and 3 and an empty state are not offered.
            for (qint32 k : {14701, 14702, 14703, 14704, 14705, 14706}) {
                picker->DataSource()->LocateID(k);
                if (picker->DataSource()->CurrentID() == k)
                    listed << QString::number(k);
            }
            picker->DataSource()->LocateID(c.demand);
            picker->SelectButtonClick();
        });
        f->edtMilitaryProfession->Button()->click();
        EXPECT_EQ(listed.join(u','), QStringLiteral("14701,14702,14703,14706"));
        EXPECT_EQ(f->SelectedQDemand, c.demand);
        EXPECT_EQ(f->edtIntensity->isEnabled(), c.enabled) << c.demand;
        EXPECT_EQ(f->Table->FieldByName(u"intensity_unit_hrs")->AsInteger(), c.hours) << c.demand;
        EXPECT_EQ(f->lbKT1->text().toStdString(), c.standard);
        EXPECT_EQ(f->lbKT->text().toStdString(), c.demandLine);
    }
}

TEST_F(CurriculumCard, LoadingShowsStatusYearsApproverAndGroups)
{
    TxpCurriculumEditForm *f = card(14851);
    ASSERT_TRUE(f);
    // The stored status 0 follows the approval date.
    EXPECT_EQ(f->edtStatus->text(), QStringLiteral("Утвержден"));
    EXPECT_EQ(f->Table->FieldByName(u"status")->AsInteger(), 1);
    EXPECT_FALSE(f->edtMilitaryProfession->isEnabled()) << "an existing curriculum keeps its demand";
    EXPECT_EQ(f->edtMilitaryProfession->Text(), QStringLiteral("АСУ"));
    EXPECT_EQ(f->lbCathedra->text(), QStringLiteral("Кафедра АСУ"));
    EXPECT_EQ(years(f), (QStringList{QStringLiteral("Набор 2024+"), QStringLiteral("Набор 2023+"), QStringLiteral("Набор 2022")}));
    // The person in the stored position: the position's name, rank and name replace the stored texts.
    EXPECT_EQ(f->ConfirmPost->Text(), QStringLiteral("Начальник института"));
    EXPECT_EQ(f->Table->FieldByName(u"confirm_rank")->AsString(), QStringLiteral("полковник"));
    EXPECT_EQ(f->Table->FieldByName(u"confirm_fio")->AsString(), sql(QStringLiteral("SELECT xp_f_get_mid_fio(14841, 1)")));
    EXPECT_EQ(GetSelectedKey(f->cbConfirmFio, 0), 14841);
    // Groups of the profession with the curriculum's intake years, latest history first by year.
    ASSERT_EQ(f->sgGroups->rowCount(), 2);
    const QStringList row0{f->sgGroups->item(0, 0)->text(), f->sgGroups->item(0, 1)->text(), f->sgGroups->item(0, 2)->text()};
    const QStringList row1{f->sgGroups->item(1, 0)->text(), f->sgGroups->item(1, 1)->text(), f->sgGroups->item(1, 2)->text()};
    EXPECT_EQ(row0, (QStringList{QStringLiteral("1"), QStringLiteral("232"), QStringLiteral("2 (2024/2025)")}));
    EXPECT_EQ(row1, (QStringList{QStringLiteral("2"), QStringLiteral("241"), QStringLiteral("1 (2024/2025)")}));
    // "Выделить все" ticks and clears every year.
    f->CheckBox2->click();
    EXPECT_EQ(years(f), (QStringList{QStringLiteral("Набор 2024+"), QStringLiteral("Набор 2023+"), QStringLiteral("Набор 2022+")}));
    f->CheckBox2->click();
    EXPECT_EQ(years(f), (QStringList{QStringLiteral("Набор 2024"), QStringLiteral("Набор 2023"), QStringLiteral("Набор 2022")}));
}

TEST_F(CurriculumCard, AnApproverOutOfTheStoredPositionOrNoneReadsFacultyHeadAndIsSavedSo)
{
    const struct
    {
        qint32 key;
        const char *fio;
    } cases[] = {{14852, "14842"}, {14853, ""}};
    for (const auto &c : cases) {
        TxpCurriculumEditForm *f = card(c.key);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->ConfirmPost->Text(), QStringLiteral("Начальник факультета")) << c.key;
        EXPECT_EQ(f->Table->FieldByName(u"confirm_post_text")->AsString(), QStringLiteral("Начальник факультета")) << c.key;
        const QString expectFio =
            *c.fio ? sql(QStringLiteral("SELECT xp_f_get_mid_fio(%1, 1)").arg(QString::fromLatin1(c.fio))) : QString();
        EXPECT_EQ(f->Table->FieldByName(u"confirm_fio")->AsString(), expectFio) << c.key;
        save(f);
        EXPECT_TRUE(f->LastSaveOK) << c.key;
        EXPECT_EQ(sql(QStringLiteral("SELECT confirm_post_text FROM curriculum WHERE idcurriculum = %1").arg(c.key)),
                  QStringLiteral("Начальник факультета"));
    }
}

TEST_F(CurriculumCard, ValidationRefusesInItsOrderOnTheMainTab)
{
    const struct
    {
        const char *name;
        qint32 demand;
        const char *confirm, *close, *message;
    } cases[] = {
        {"", 14703, nullptr, nullptr, "Заполните поле \"Название\"."},
        {"План", 0, nullptr, "2024-01-01", "Заполните поле \"Военная специальность\"."},
        {"План", 14703, nullptr, "2024-01-01", "Нельзя указать дату закрытия плана без даты утверждения"},
        {"План", 14703, "2024-02-01", "2024-01-01", "Дата закрытия плана не может быть ранее даты утверждения"},
    };
    const QString before = sql(QStringLiteral("SELECT count(*) FROM curriculum"));
    for (const auto &c : cases) {
        TxpCurriculumEditForm *f = card(0);
        ASSERT_TRUE(f);
        set(f, "cname", QString::fromUtf8(c.name));
        f->SelectedQDemand = c.demand;
        set(f, "confirm_date", c.confirm ? QVariant(QDate::fromString(QString::fromLatin1(c.confirm), Qt::ISODate)) : QVariant());
        set(f, "close_date", c.close ? QVariant(QDate::fromString(QString::fromLatin1(c.close), Qt::ISODate)) : QVariant());
        f->PageControl->setCurrentWidget(f->tsPrint);
        const qsizetype mark = m_boxes->seen().size();
        m_boxes->press(QStringLiteral("Ок"));
        save(f);
        EXPECT_FALSE(f->LastSaveOK) << c.message;
        EXPECT_EQ(seenSince(mark), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(f->PageControl->currentWidget(), f->tsMain) << c.message;
    }
    EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM curriculum")), before);
}

TEST_F(CurriculumCard, SharedIntakeYearsAreRefusedOnlyForOverlappingPeriods)
{
    const struct
    {
        const char *year;
        const char *confirm, *close;
        bool saved;
        const char *message;
    } cases[] = {
        // A new card's own period starts with an empty opening date.
        {"Набор 2024", nullptr, nullptr, false,
         "Недопустимая ситуация. Есть другие учебные планы\r\nпо этой же военной специальности с совпадающими\r\nгодами "
         "набора - 1 шт..\r\n\r\nА именно:\r\n\r\nПлан АСУ 2023, Набор 2024"},
        {"Набор 2024", "2022-06-01", "2023-01-01", true, nullptr},
        {"Набор 2022", "2022-06-01", "2023-01-01", false,
         "Недопустимая ситуация. Есть другие учебные планы\r\nпо этой же военной специальности с совпадающими\r\nгодами "
         "набора - 1 шт..\r\n\r\nА именно:\r\n\r\nПлан АСУ 2021, Набор 2022"},
    };
    int n = 0;
    for (const auto &c : cases) {
        TxpCurriculumEditForm *f = card(0);
        ASSERT_TRUE(f);
        set(f, "cname", QStringLiteral("Новый план %1").arg(++n));
        f->SelectedQDemand = 14701;
        set(f, "confirm_date", c.confirm ? QVariant(QDate::fromString(QString::fromLatin1(c.confirm), Qt::ISODate)) : QVariant());
        set(f, "close_date", c.close ? QVariant(QDate::fromString(QString::fromLatin1(c.close), Qt::ISODate)) : QVariant());
        tick(f, QString::fromUtf8(c.year), true);
        const qsizetype mark = m_boxes->seen().size();
        if (!c.saved)
            m_boxes->press(QStringLiteral("Ок"));
        save(f);
        EXPECT_EQ(f->LastSaveOK, c.saved) << c.year;
        EXPECT_EQ(seenSince(mark), c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList()) << c.year;
        EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM curriculum WHERE cname = 'Новый план %1'").arg(n)),
                  c.saved ? QStringLiteral("1") : QStringLiteral("0"));
    }
    // With no year ticked nothing is counted.
    TxpCurriculumEditForm *f = card(0);
    ASSERT_TRUE(f);
    set(f, "cname", QStringLiteral("План без годов"));
    f->SelectedQDemand = 14701;
    save(f);
    EXPECT_TRUE(f->LastSaveOK);
}

TEST_F(CurriculumCard, ElevenConflictingCurriculaAreNamedByTenLines)
{
    ASSERT_TRUE(db().errorOf(QStringLiteral(
                                 "INSERT INTO curriculum (cname, q_demand_id) SELECT 'План ' || lpad(i::text, 2, '0'), 14701 "
                                 "FROM generate_series(1, 10) i; "
                                 "INSERT INTO studyyears2curriculum (idcurriculum, syid) SELECT idcurriculum, 14811 FROM "
                                 "curriculum WHERE cname LIKE 'План __'"))
                    .isEmpty());
    TxpCurriculumEditForm *f = card(0);
    ASSERT_TRUE(f);
    set(f, "cname", QStringLiteral("Ещё план"));
    f->SelectedQDemand = 14701;
    tick(f, QStringLiteral("Набор 2022"), true);
    const qsizetype mark = m_boxes->seen().size();
    m_boxes->press(QStringLiteral("Ок"));
    save(f);
    const QStringList boxes = seenSince(mark);
    ASSERT_EQ(boxes.size(), 1);
    const QString text = boxes.first();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Недопустимая ситуация. Есть другие учебные планы\r\nпо этой же военной "
                                               "специальности с совпадающими\r\nгодами набора - 11 шт..\r\n\r\nВот, "
                                               "некоторые из них:\r\n\r\n")))
        << text.toStdString();
    const QStringList lines = text.section(QStringLiteral("\r\n\r\n"), 2).split(QStringLiteral(";\r\n"));
    ASSERT_EQ(lines.size(), 10);
    EXPECT_EQ(lines.first(), QStringLiteral("План 01, Набор 2022"));
    EXPECT_EQ(lines.last(), QStringLiteral("План 10, Набор 2022"));
}

TEST_F(CurriculumCard, SavingWritesStatusPrintFlagsAndIntakeYears)
{
    ASSERT_TRUE(db().errorOf(QStringLiteral("UPDATE curriculum SET confirm_date = '1899-12-30', close_date = '1899-12-30' "
                                            "WHERE idcurriculum = 14853"))
                    .isEmpty());
    TxpCurriculumEditForm *f = card(0);
    ASSERT_TRUE(f);
    set(f, "cname", QStringLiteral("План СПО"));
    f->SelectedQDemand = 14703;
    set(f, "confirm_date", QDate(2024, 6, 10));
    tick(f, QStringLiteral("Набор 2022"), true);
    tick(f, QStringLiteral("Набор 2024"), true);
    f->cbPrintPageCert->setChecked(true);
    f->cbDetailedGia->setChecked(true);
    save(f);
    ASSERT_TRUE(f->LastSaveOK);
    const QString key = sql(QStringLiteral("SELECT idcurriculum FROM curriculum WHERE cname = 'План СПО'"));
    EXPECT_EQ(sql(QStringLiteral("SELECT concat_ws('/', q_demand_id, status, open_date, print_page_cert, print_page_tsu, "
                                 "print_page_mil, print_view, lazarus_version, detailed_gia) FROM curriculum WHERE "
                                 "idcurriculum = ")
                  + key),
              QStringLiteral("14703/1/2024-06-10/-1/0/0/1/2/1"));
    EXPECT_EQ(links(key.toInt()), QStringLiteral("14811,14813"));
    // The empty dates of the old form are cleared over the whole table.
    EXPECT_EQ(sql(QStringLiteral("SELECT concat_ws('/', confirm_date, close_date, 'x') FROM curriculum WHERE idcurriculum = 14853")),
              QStringLiteral("x"));
    // Unticking a year removes its link.
    TxpCurriculumEditForm *g = card(key.toInt());
    ASSERT_TRUE(g);
    EXPECT_EQ(years(g), (QStringList{QStringLiteral("Набор 2024+"), QStringLiteral("Набор 2023"), QStringLiteral("Набор 2022+")}));
    tick(g, QStringLiteral("Набор 2022"), false);
    save(g);
    ASSERT_TRUE(g->LastSaveOK);
    EXPECT_EQ(links(key.toInt()), QStringLiteral("14813"));
}

TEST_F(CurriculumCard, AFailingYearWriteWarnsKeepsTheOldLinksAndTheSavedRow)
{
    TxpCurriculumEditForm *f = card(14851);
    ASSERT_TRUE(f);
    set(f, "cname", QStringLiteral("План АСУ 2023 (ред.)"));
    tick(f, QStringLiteral("Набор 2023"), false);
    xp::testing::RefusingTrigger refuse(db(), QStringLiteral("studyyears2curriculum"), QStringLiteral("INSERT"),
                                        QStringLiteral("нет места"));
    const qsizetype mark = m_boxes->seen().size();
    m_boxes->press(QStringLiteral("Ок"));
    save(f);
    EXPECT_TRUE(f->LastSaveOK) << "the save goes on";
    EXPECT_EQ(seenSince(mark), QStringList{QStringLiteral("Ошибка при обработке годов набора")});
    EXPECT_EQ(sql(QStringLiteral("SELECT cname FROM curriculum WHERE idcurriculum = 14851")), QStringLiteral("План АСУ 2023 (ред.)"));
    EXPECT_EQ(links(14851), QStringLiteral("14812,14813"));
}

TEST_F(CurriculumCard, AClosedCurriculumAsksToArchiveTheApprovedProgrammesOnlyItUses)
{
    ASSERT_TRUE(db().errorOf(QStringLiteral(
                                 "INSERT INTO curriculum_detail (id_curr_detail, idcurriculum, cid) VALUES (14861, 14852, 14581), "
                                 "(14862, 14851, 14581), (14863, 14852, 14582); "
                                 "INSERT INTO curriculum_course (id_curriculum_course, title, id_curr_detail, id_curr_details, "
                                 "status) VALUES (14871, 'РПД Тактика', 14861, NULL, 2), (14872, 'РПД Тактика общая', 14863, "
                                 "'{14862}', 2), (14873, 'РПД История', 14863, NULL, 1), (14874, 'РПД Связь', NULL, '{14863}', 2)"))
                    .isEmpty());
    const QString question = QStringLiteral("Есть утвержденные РПД: \r\nРПД Тактика,РПД Связь\r\nПеревести эти РПД в архив?");
    auto status = [this] {
        return sql(QStringLiteral("SELECT string_agg(id_curriculum_course || ':' || status, ',' ORDER BY id_curriculum_course) FROM curriculum_course"));
    };
    TxpCurriculumEditForm *f = card(14852);
    ASSERT_TRUE(f);
    set(f, "cname", QStringLiteral("План АСУ 2021 (закрыт)"));
    qsizetype mark = m_boxes->seen().size();
    m_boxes->press(QStringLiteral("Нет"));
    save(f);
    EXPECT_FALSE(f->LastSaveOK);
    EXPECT_EQ(seenSince(mark), QStringList{question});
    EXPECT_EQ(status(), QStringLiteral("14871:2,14872:2,14873:1,14874:2"));
    mark = m_boxes->seen().size();
    m_boxes->press(QStringLiteral("Да"));
    save(f);
    EXPECT_FALSE(f->LastSaveOK) << "the save that archived is still refused";
    EXPECT_EQ(seenSince(mark), QStringList{question});
    EXPECT_EQ(status(), QStringLiteral("14871:3,14872:2,14873:1,14874:3"));
    EXPECT_EQ(sql(QStringLiteral("SELECT cname FROM curriculum WHERE idcurriculum = 14852")), QStringLiteral("План АСУ 2021"));
    mark = m_boxes->seen().size();
    save(f);
    EXPECT_TRUE(f->LastSaveOK);
    EXPECT_TRUE(seenSince(mark).isEmpty());
    EXPECT_EQ(sql(QStringLiteral("SELECT cname FROM curriculum WHERE idcurriculum = 14852")), QStringLiteral("План АСУ 2021 (закрыт)"));
}

} // namespace
} // namespace qdtest

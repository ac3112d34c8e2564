/*
 * Gives the suites a seeded database and an opened editor for practice programmes, and turns what
 * the editor shows into string lists that a case can compare. Fixed rows are loaded once per
 * suite, while the rows that cases change are deleted and inserted again before each case. A case
 * then opens a programme by its id, and the fixture keeps hold of the form until the case ends.
 * The form registry, the access service and the current user are global, so they are set up before
 * the case and restored or cleared after it, once the forms are gone.
 */
#pragma once

// The practice-programme editor's fixture: curriculum 5801 (level with
// hours) whose demand holds practice 5811 in terms 3 and 4 and practice 5812
// in term 4; curriculum 5802 (credit units) with practice 5811; closed,
// unapproved and practice-less curricula 5803 to 5805. Programme 5850 of
// 5811 in 5801 is approved, holds three rows in term 3 and a competence
// with one indicator; programme 5860 of 5811 in 5802 is a project.

#include "ModuleTest.h"

#include "FakeAccess.h"
#include "ModalDriver.h"
#include "ModuleContract.h"
#include "practice/xpcurriculumpracticeeditformunit.h"
#include "xpAppUnit.h"
#include "xpEditFormUnit.h"
#include "xpRoleAccessUnit.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QPointer>

#include <functional>
#include <vector>

// Declared at global scope on purpose of linkage: inside practice_test it would name a different
// function from the module's own.
void registerWorkProgrammesModule(xp::TModuleRegistry &Registry);

namespace practice_test {

// Rows the cases take as given. The statements only insert, and rows that others refer to come
// first: qualif_demands 5801 precedes the curricula that name it. The ids are shared with
// kProgrammesSql, where programme 5850 uses link 58552 as a book, so an id changed here must be
// changed there too. Some rows have gaps that a rewrite should keep: link 58554 has no sorting,
// and competences 5884 and 5887 have no category.
inline const char *const kPracticeSql = R"SQL(
INSERT INTO preparation_structure (ps_id, education_level, name) VALUES (5801, 2, 'СПО'), (5802, 1, 'Специалитет');
INSERT INTO training_directions (training_direct_id, training_index, training_direct) VALUES (5801, '23.02.07', 'Техническое обслуживание автомобилей');
INSERT INTO edu_direction (edu_direct_id, ps_id, program_level, training_direct_id, specialization) VALUES
  (5801, 5801, 5801, 5801, 'Ремонт автомобилей'), (5802, 5802, 5802, 5801, 'Эксплуатация техники');
INSERT INTO militaryprofession (mpid, shortname, name, edu_direct_id, specialization) VALUES
  (5801, 'ВУС-5801', 'Техник автомобильного взвода', 5801, 'колёсные машины'),
  (5802, 'ВУС-5802', 'Командир ремонтного взвода', 5802, 'гусеничные машины');
INSERT INTO qualif_demands (q_demand_id, mpid, name) VALUES (5801, 5801, 'КТ-5801'), (5802, 5802, 'КТ-5802'), (5899, 5801, 'КТ-5899');
INSERT INTO curriculum (idcurriculum, cname, q_demand_id, confirm_date, close_date) VALUES
  (5801, 'План техников 2024', 5801, '2024-06-01', NULL), (5802, 'План командиров 2024', 5802, '2024-06-01', NULL),
  (5803, 'План техников 2019', 5801, '2019-06-01', '2023-08-31'), (5804, 'План техников 2025', 5801, NULL, NULL),
  (5805, 'План без практик', 5899, '2024-06-01', NULL);
INSERT INTO courses (cid, title, course_index) VALUES (5811, 'Учебная практика', 'Б2.О.01'), (5812, 'Производственная практика', 'Б2.О.02'),
  (5813, 'Тактика', 'Б1.О.58'), (5814, 'Войсковая стажировка', 'Б2.О.03'), (5815, 'Преддипломная практика', 'Б2.О.04');
INSERT INTO termslist (tlid, eyid, name, sorting, "number") VALUES (5821, NULL, 'Семестр 3', 3, '3'), (5822, NULL, 'Семестр 4', 4, '4');
INSERT INTO q_demand_practice (q_demand_id, cid, tlid, weeks_duration, study_place) VALUES
  (5801, 5811, 5821, 2, 'Полигон'), (5801, 5811, 5822, 1, 'Учебный центр'), (5801, 5812, 5822, 4, 'Войсковая часть'),
  (5802, 5811, 5821, 2, 'Полигон');
INSERT INTO q_demand_disciplines (q_demand_id, cid, hours, labour_intensity) VALUES
  (5801, 5811, 108, 3), (5801, 5812, 144, 4), (5802, 5811, NULL, 2.5);
INSERT INTO cathedras (idcathedra, cathedra) VALUES (5831, 'Кафедра ремонта'), (5832, 'Кафедра эксплуатации'), (5833, 'Кафедра вооружения');
INSERT INTO course2cathedra (cid, cathedraid, is_main) VALUES (5811, 5832, 1), (5811, 5831, 0);
INSERT INTO training_facilites_object_bases (tfobid, title) VALUES (5836, 'Автодром'), (5837, 'Танкодром');
INSERT INTO control_forms (id, name) VALUES (5861, 'Отчёт'), (5862, 'Собеседование'), (5863, 'Зачёт по нормативам');
INSERT INTO organizations (oid, cid, title_index, title, level, prev_ref) VALUES
  (5841, 5811, '1', 'Подготовительный этап', 0, -1), (5842, 5811, '1.1', 'Инструктаж', 1, 5841),
  (5843, 5811, '1.2', 'Изучение техники', 1, 5841), (5844, 5811, '2', 'Основной этап', 0, -1),
  (5845, 5811, '2.1', 'Выполнение нормативов', 1, 5844), (5846, 5811, '2.2', 'Вождение', 1, 5844),
  (5847, 5811, '3', 'Отчёт по практике', 0, -1);
INSERT INTO people (mid, lastname, firstname, patronymic) VALUES (5891, 'Соколов', 'Андрей', 'Павлович');
INSERT INTO cathedra_personnel (cid, mid) VALUES (5831, 5891);
INSERT INTO teachers (mid, cid) VALUES (5891, 5812);
-- The school year of the server's today, whenever the suite runs.
INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES (5879, 'Текущий учебный год', current_date - 100, current_date + 100);
INSERT INTO terms (trmid, title, year) VALUES (5874, 'Осенний семестр', xp_fget_cur_school_year(now()));
INSERT INTO qdm_weeks (week_id, week_name, sh_var_id) VALUES (5873, '1 неделя', 5872);
INSERT INTO term_weeks (week_id, trmid) VALUES (5873, 5874);
INSERT INTO qdm_schedule (sh_var_id, cid, teacher_mid) VALUES (5872, 5814, '{5891}');
INSERT INTO umk (id, cid) VALUES (5855, 5811);
INSERT INTO umk_links (id, umk, umk_subtype, link_type, sorting, description, razdel, code, link) VALUES
  (58551, 5855, 1, 3, 1, 'Устройство автомобиля', 'Р1', 'ISBN 978-5-01', NULL),
  (58552, 5855, 1, 3, 2, 'Ремонт автомобиля', 'Р1', 'ISBN 978-5-02', NULL),
  (58553, 5855, 1, 3, 3, 'Вождение автомобиля', 'Р2', 'ISBN 978-5-03', NULL),
  (58554, 5855, 1, 3, NULL, 'Справочник водителя', 'Р3', 'ISBN 978-5-04', NULL),
  (58555, 5855, 2, 3, 1, 'Журнал «Автомобильная техника»', 'Р1', 'ISSN 0000-0001', NULL),
  (58561, 5855, 5, 1, 1, 'Справочная правовая система', 'Р1', NULL, NULL),
  (58562, 5855, 5, 1, 2, 'Электронный тренажёр вождения', 'Р1', NULL, NULL),
  (58571, 5855, 4, 0, 1, 'Портал Минобороны', 'Р1', NULL, 'https://mil.ru'),
  (58572, 5855, 4, 0, 2, 'Библиотека «Ратник»', 'Р1', NULL, 'https://ratnik.example');
INSERT INTO training_facilites_objects (tfoid, short_title, isactive) VALUES (5856, 'Автопарк', 1), (5857, 'Ремонтная мастерская', 1);
INSERT INTO rooms (rid, "name", tfoid) VALUES (5858, 'Бокс 1', 5856);
INSERT INTO equipment (idequipment, equipname, inventnumber) VALUES (5859, 'Подъёмник', 'ИН-01'), (5860, 'Компрессор', 'ИН-02');
INSERT INTO rooms_equipment (rid, idequipment) VALUES (5858, 5859), (5858, 5860);
INSERT INTO curriculum_detail (id_curr_detail, idcurriculum, cid, fin_exam, fin_test_with_grade, fin_test) VALUES
  (58061, 5801, 5811, '{5822}', '{5821}', NULL), (58062, 5801, 5811, NULL, NULL, '{5821}'), (58063, 5801, 5813, NULL, NULL, NULL);
INSERT INTO competence_category (id, title, sorting) VALUES (5881, 'Профессиональные', 1);
INSERT INTO competence_codes (compet_code_id, compet_code, category, study_result, know, be_able, have) VALUES
  (5882, 'ПК-58', 5881, 'Обслуживает технику', 'устройство машин', 'обслуживать', 'навыками ремонта'),
  (5883, 'ПК-59', 5881, 'Водит машины', 'правила вождения', 'водить', 'приёмами вождения'),
  (5884, 'УК-58', NULL, 'Работает в команде', 'принципы', 'взаимодействовать', 'навыками общения'),
  (5887, 'ОК-58', NULL, 'Соблюдает порядок', NULL, 'соблюдать порядок', 'навыками');
INSERT INTO competence_indicators (id, compet_code_id, code, name, study_result, know, be_able, have) VALUES
  (5885, 5882, 'ПК-58.1', 'Готовит технику к выходу', 'подготовка', 'порядок подготовки', 'готовить', 'приёмами подготовки'),
  (5886, 5883, 'ПК-59.1', 'Водит в колонне', 'вождение в колонне', 'дистанции', 'держать дистанцию', 'навыком');
)SQL";

// The rows the cases change, put back before each case.
inline const char *const kProgrammesSql = R"SQL(
DELETE FROM curriculum_practice_details WHERE id_curriculum_practice IN
  (SELECT id_curriculum_practice FROM curriculum_practice WHERE idcurriculum BETWEEN 5801 AND 5805);
DELETE FROM curriculum_practice_competences WHERE id_curriculum_practice IN
  (SELECT id_curriculum_practice FROM curriculum_practice WHERE idcurriculum BETWEEN 5801 AND 5805);
DELETE FROM curriculum_practice_indicators WHERE id_curriculum_practice IN
  (SELECT id_curriculum_practice FROM curriculum_practice WHERE idcurriculum BETWEEN 5801 AND 5805);
DELETE FROM curriculum_practice_books WHERE id_curriculum_practice IN
  (SELECT id_curriculum_practice FROM curriculum_practice WHERE idcurriculum BETWEEN 5801 AND 5805);
DELETE FROM curriculum_practice_places WHERE id_curriculum_practice IN
  (SELECT id_curriculum_practice FROM curriculum_practice WHERE idcurriculum BETWEEN 5801 AND 5805);
DELETE FROM curriculum_practice_equipment WHERE id_curriculum_practice IN
  (SELECT id_curriculum_practice FROM curriculum_practice WHERE idcurriculum BETWEEN 5801 AND 5805);
DELETE FROM curriculum_practice_attestation_questions WHERE id_curriculum_practice IN
  (SELECT id_curriculum_practice FROM curriculum_practice WHERE idcurriculum BETWEEN 5801 AND 5805);
DELETE FROM curriculum_practice_attestation_tasks WHERE id_curriculum_practice IN
  (SELECT id_curriculum_practice FROM curriculum_practice WHERE idcurriculum BETWEEN 5801 AND 5805);
DELETE FROM organization_requirements WHERE idcurriculum BETWEEN 5801 AND 5805;
DELETE FROM curriculum_practice WHERE idcurriculum BETWEEN 5801 AND 5805;
INSERT INTO curriculum_practice (id_curriculum_practice, title, status, idcurriculum, cid, cathedra, study_place, method, form) VALUES
  (5850, 'РПП Учебная практика', 2, 5801, 5811, 5831, 'Полигон', 'выездная', 'непрерывно'),
  (5851, 'РПП Производственная практика', 1, 5801, 5812, 0, NULL, NULL, NULL),
  (5852, 'РПП Войсковая стажировка', 1, 5801, 5814, 0, NULL, NULL, NULL),
  (5853, 'РПП Преддипломная практика', 1, 5801, 5815, 0, NULL, NULL, NULL),
  (5854, 'РПП Учебная практика (вторая редакция)', 1, 5801, 5811, 0, NULL, NULL, NULL),
  (5860, 'РПП Учебная практика (командиры)', 1, 5802, 5811, NULL, NULL, NULL, NULL);
INSERT INTO curriculum_practice_details (id_curriculum_practice_details, id_curriculum_practice, tlid, oid, hours, "order", work_type,
                                         control_form) VALUES
  (58501, 5850, 5821, 5842, 10, 1, 'Инструктаж по технике безопасности', 5861),
  (58502, 5850, 5821, 5843, 20, 2, 'Практическая работа', NULL),
  (58503, 5850, 5821, 5847, 6, 3, 'Оформление отчёта', 5862);
INSERT INTO curriculum_practice_competences (id, id_curriculum_practice, compet_code_id, study_result, know, be_able, have) VALUES
  (58901, 5850, 5882, 'Обслуживает автомобили', 'устройство', 'обслуживать', 'навыками');
INSERT INTO curriculum_practice_indicators (id, id_curriculum_practice, indic_code_id, study_result, know, be_able, have) VALUES
  (58951, 5850, 5885, 'Готовит', 'порядок', 'готовить', 'приёмами');
INSERT INTO curriculum_practice_books (id, id_curriculum_practice, bookid, part, num, extra) VALUES
  (58701, 5850, 58552, 1, 1, NULL), (58702, 5850, 58553, 1, 2, NULL), (58703, 5850, 58561, 3, 1, 'для поиска документов');
INSERT INTO curriculum_practice_places (id, id_curriculum_practice, tfoid) VALUES (58711, 5850, 5856);
INSERT INTO curriculum_practice_equipment (id, id_curriculum_practice, name, idequipment) VALUES
  (58721, 5850, NULL, 5859), (58722, 5850, 'Набор инструмента', NULL);
INSERT INTO organization_requirements (id, mode, idcurriculum, cid, req_cid, descript) VALUES
  (58801, 1, 5801, 5811, 5813, 'тактику подразделений'), (58802, 1, 5801, 5812, 5811, NULL), (58803, 0, 5801, 5811, 5812, 'не практика');
INSERT INTO curriculum_practice_attestation_questions (id_curriculum_practice, qnumber, qtext, file_name) VALUES
  (5850, 1, 'Устройство двигателя', NULL), (5850, 2, 'Порядок ТО-1', 'ТО-1.docx'), (5850, 3, 'Порядок ТО-2', NULL);
INSERT INTO curriculum_practice_attestation_tasks (id_curriculum_practice, tnumber, ttext, file_name) VALUES
  (5850, 1, 'Заменить колесо', 'колесо д''Артаньяна.pdf');
SELECT setval('organization_requirements_id_seq', 590000);
SELECT setval('curriculum_practice_books_id_seq', 590000);
SELECT setval('curriculum_practice_places_id_seq', 590000);
SELECT setval('curriculum_practice_equipment_id_seq', 590000);
SELECT setval('curriculum_practice_id_curriculum_practice_seq', 59000);
SELECT setval('curriculum_practice_details_id_curriculum_practice_details_seq', 590000);
SELECT setval('curriculum_practice_competences_id_seq', 590000);
SELECT setval('curriculum_practice_indicators_id_seq', 590000);
)SQL";

// Base class for suites on the practice editor. A derived fixture that adds its own SetUp or
// TearDown has to call these as well, or the global state they exchange is left wrong for the next
// case.
class PracticeTest : public xp::testing::ModuleTest
{
protected:
    // Static and not virtual, so it hides the base version and has to call it by name. That call
    // comes first because the inserts need the database behind db().
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        // The script holds Cyrillic text, so it is decoded as UTF-8 explicitly. errorOf returns
        // the error text, and an empty string means that the script ran.
        const QString error = db().errorOf(QString::fromUtf8(kPracticeSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    void SetUp() override
    {
        ModuleTest::SetUp();
        // The script deletes child rows before curriculum_practice, because its subselects find
        // them through the parent rows; with the parents gone first they would match nothing. The
        // range 5801 to 5805 also covers programmes that a case has added to these curricula. The
        // sequences are then moved past the seeded ids: after setval to 590000 the next detail row
        // gets 590001, well clear of 58503, and a new programme gets 59001.
        const QString error = db().errorOf(QString::fromUtf8(kProgrammesSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        // Emptied before the module registers, so that a form registered by something else cannot
        // answer the CreateEditForm call in open().
        EditFormRegistry().Clear();
        registerWorkProgrammesModule(m_modules);
        m_access.Levels.insert(QStringLiteral("Рабочие программы дисциплин (модулей). Администратор"), QStringLiteral("Полный"));
        // The service is handed over as a pointer to a member of this fixture object, which gtest
        // destroys after the case, so TearDown has to set it back to nullptr.
        SetAccessService(&m_access);
        m_mid = xpApp().GetUserInfo()->Mid;
        xpApp().GetUserInfo()->Mid = 5891;
    }
    void TearDown() override
    {
        // The entries are QPointers, so a form that was already destroyed during the case reads as
        // null and is skipped.
        for (TxpEditForm *f : m_open)
            if (f) {
                // Set before close(), so that a form with unsaved edits does not stop in a
                // question that nobody is there to answer.
                f->CloseWithoutQuestion = true;
                f->close();
            }
        // Dropped only after the forms have been closed, since these references are what keeps
        // them alive.
        m_refs.clear();
        // No event loop runs at this point, so deletions requested with deleteLater would stay
        // queued. Sending them by hand destroys the forms while the access service, the user and
        // the base fixture are still in place; the lines below take these away.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        xpApp().GetUserInfo()->Mid = m_mid;
        SetAccessService(nullptr);
        EditFormRegistry().Clear();
        ModuleTest::TearDown();
    }
    // Creates the editor through the same factory call as the rest of the program, by table and
    // key name, and returns it shown. The fixture owns the form, so the caller must not delete it.
    // The result can be null, which is why the cases assert on it before use.
    TxpCurriculumPracticeEditForm *open(qint32 Id, int OpenPage = 0)
    {
        TxpEditFormRef ref =
            CreateEditForm(QStringLiteral("curriculum_practice"), QStringLiteral("id_curriculum_practice"), nullptr, QString(), Id);
        auto *f = qobject_cast<TxpCurriculumPracticeEditForm *>(ref.get());
        EXPECT_TRUE(f);
        // ASSERT macros return without a value and cannot be used in a function that returns a
        // pointer, so the failure is recorded by EXPECT and the function is left by hand.
        if (!f)
            return nullptr;
        // Passed before the form is shown, so the value is already there when it opens. 0 means
        // that no parameter is set, so page 0 cannot be asked for explicitly.
        if (OpenPage)
            f->setParam(QStringLiteral("OpenPage"), OpenPage);
        // Recorded before showing, so TearDown closes the form even if showing it fails. Moving
        // the reference into m_refs keeps the form alive after this function returns; m_open only
        // watches it.
        m_open.append(f);
        m_refs.push_back(std::move(ref));
        EXPECT_TRUE(f->ShowIfUnlocked());
        return f;
    }
    // Keeps the combo box's own order, so a comparison checks the order of the entries as well as
    // their captions.
    static QStringList items(QComboBox *c)
    {
        QStringList l;
        for (int i = 0; i < c->count(); ++i)
            l << c->itemText(i);
        return l;
    }
    // Runs the action while the message boxes it shows are answered with the
    // captions in order; the texts of the boxes seen.
    static QStringList answering(const QStringList &Captions, const std::function<void()> &Action)
    {
        // Lives only for this call, so answers queued for one action cannot reach the boxes of
        // another.
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        // Queued before the action starts, because a modal box blocks inside Action() until it is
        // answered. With "Да" and "Ок" the first box gets "Да" and the second "Ок".
        for (const QString &c : Captions)
            driver.press(c);
        Action();
        // Returning the texts lets a case check which boxes came and in what order: a replacement
        // refused for its size yields the question first and the size message second.
        QStringList texts;
        for (const xp::testing::ModalSeen &s : driver.seen())
            texts << s.text;
        return texts;
    }
    // The operations and texts of the dialogs asked for since the mark.
    QStringList dialogs(qsizetype From = 0) const
    {
        // From is a position in the recorded calls: a case notes the current count before an
        // action and passes it here to see only what came later. A From equal to the count gives
        // an empty list. An operation op with texts A and B becomes "op:A|B".
        QStringList l;
        for (qsizetype i = From; i < m_dialogs.calls().size(); ++i)
            l << m_dialogs.calls().at(i).operation + u':' + m_dialogs.calls().at(i).texts.join(u'|');
        return l;
    }

    // A fresh registry for each case, since gtest builds a new fixture object every time.
    xp::TModuleRegistry m_modules;
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    // Weak pointers used for closing; they do not keep a form alive.
    QList<QPointer<TxpEditForm>> m_open;
    // Owning counterpart of m_open, filled in the same step of open().
    std::vector<TxpEditFormRef> m_refs;
    // The Mid that was current before SetUp replaced it, written back by TearDown.
    qint32 m_mid = 0;
};

} // namespace practice_test

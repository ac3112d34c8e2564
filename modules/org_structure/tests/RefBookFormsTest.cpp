// The record forms of the reference books against the real data service:
// the registry, a round trip per member, the checks, the status combo, the
// rights and the members' own rules.

#include "OrgFormFixture.h"

#include "Clock.h"
#include "Field.h"
#include "FakeAccess.h"
#include "ModalDriver.h"
#include "ModuleContract.h"
#include "VarUtils.h"
#include "RefBookForm.h"
#include "cxCheckComboBox.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "messagesGUIunit.h"
#include "xpDataModuleUnit.h"
#include "qdmButtonEdit.h"
#include "qdm_data_components.h"
#include "xpEditFormUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpLookupFormUnit.h"
#include "xpRoleAccessUnit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <functional>
#include <tuple>

namespace {

using xp::testing::ModalDriver;

// The fixed time that SetUp installs as the clock, so that dates the forms fill in by themselves
// can be compared as constants. The contract case of the round trip relies on it: it types no date
// and still expects 2026-03-14 in both date columns.
QDateTime fixedNow()
{
    return QDateTime(QDate(2026, 3, 14), QTime(10, 30));
}

// What the forms find in the database besides their own rows.
const char *const Fixture =
    "INSERT INTO xp_access_rasdel (name, parent, tablename) SELECT s, 2, t FROM (VALUES "
    "('Профили подготовки', 'education_profiles'), ('Ученые степени', 'AcademicDegree'), "
    "('Ученые звания', 'AcademicTitle'), ('Типы помещений', 'RoomTypes')) v(s, t) "
    "WHERE NOT EXISTS (SELECT 1 FROM xp_access_rasdel WHERE parent = 2 AND tablename = v.t);"
    "INSERT INTO std_object_types (id, name, object_type) SELECT * FROM (VALUES (1, 'Стрелковый тир', 1), "
    "(2, 'Лекционная аудитория', 2)) v(a, b, c) WHERE NOT EXISTS (SELECT 1 FROM std_object_types);"
    // Exactly these kinds of lessons, whatever the seed holds.
    "DELETE FROM eventtools; INSERT INTO eventtools (typeid, alias, typename) VALUES (1, 'Л', 'Лекция'), "
    "(2, 'С', 'Семинар'), (3, 'П', 'Практическое занятие');"
    "INSERT INTO discipline_cycles (dis_cycle_id, dis_cycle_index, dis_cycle) SELECT 7, 'Б1', 'Гуманитарный цикл' "
    "WHERE NOT EXISTS (SELECT 1 FROM discipline_cycles);"
    // The degrees' section may come with the seed.
    "INSERT INTO okin_razdel (idrazdel, code) SELECT 9035, '35' "
    "WHERE NOT EXISTS (SELECT 1 FROM okin_razdel WHERE code = '35');"
    "INSERT INTO okin (idokin, code, name, idrazdel) "
    "SELECT 4, '01', 'Кандидат наук', (SELECT min(idrazdel) FROM okin_razdel WHERE code = '35') "
    "WHERE NOT EXISTS (SELECT 1 FROM okin WHERE idokin = 4);"
    "INSERT INTO education_profiles (pid, nr, name) SELECT 9003, '1', 'Командный' "
    "WHERE NOT EXISTS (SELECT 1 FROM education_profiles WHERE pid = 9003);";

// Gives the tests a seeded database, a fixed clock and open(), which creates a form through the
// registry and shows it. Forms opened that way are kept in m_refs, so a test may hold plain
// pointers to them until the forms are dropped.
class RefBookForms : public org_form_tests::OrgFormTest
{
protected:
    // The base goes first and the seed after it, because prepare needs the base's set-up to be
    // done. The tests themselves may then rely on the seeded rows and on the fixed time from their
    // first line.
    void SetUp() override
    {
        ModuleTest::SetUp();
        // The literal holds Cyrillic text, hence fromUtf8; fromLatin1 would garble the names
        // compared later. Most inserts are guarded by NOT EXISTS and leave present rows alone, but
        // eventtools is emptied and refilled, since tests expect exactly its three kinds and refer
        // to typeid 3.
        prepare(QString::fromUtf8(Fixture));
        xp::setClock(&fixedNow);
    }
    void TearDown() override
    {
        // The clock is process-wide, so it is given back before the base tears down; otherwise the
        // fixed time would leak into tests that run later.
        xp::setClock(nullptr);
        OrgFormTest::TearDown();
    }

    // The form the registry makes for the table, shown as the lists show it.
    TxpEditForm *open(const QString &table, const QString &key, qint32 id, const QString &param = QString())
    {
        // An id of 0 asks for a new row and any other id for the row with that key. The key
        // argument is the name of the key column, not its value.
        TxpEditFormRef f = CreateEditForm(table, key, nullptr, param, id);
        // A missing registration is reported here and null is returned, because gtest's fatal
        // assertions cannot be used in a function that returns a value. Callers therefore check
        // the result with ASSERT_TRUE before touching it.
        if (!f) {
            ADD_FAILURE() << "no form for " << table.toStdString();
            return nullptr;
        }
        // The plain pointer has to be taken before the move on the next line, after which f no
        // longer holds the form. From then on the reference in m_refs keeps the form alive for the
        // caller.
        TxpEditForm *form = f.get();
        m_refs.push_back(std::move(f));
        m_open.append(form);
        // A refused show is a non-fatal failure, so the caller still receives the form and the
        // test goes on to its own checks.
        EXPECT_TRUE(form->ShowIfUnlocked());
        return form;
    }
    // Runs statements on the suite's database; a failure fails the test.

};

// Finds an editor by object name and type. A widget of that name but of another class also counts
// as missing, because findChild filters by T. The failure is not fatal and null comes back, so a
// caller that goes on using the result must check it first.
template <class T> T *child(TxpEditForm *f, const char *name)
{
    T *w = f->findChild<T *>(QString::fromLatin1(name));
    EXPECT_TRUE(w) << name;
    return w;
}

// Sets what an editor shows, as typing would.
void put(TxpEditForm *f, const char *name, const QString &value)
{
    // The lookup is by QWidget, so any kind of editor is found and the branches below decide how
    // to set it. A fatal failure here leaves only this helper, not the test that called it.
    QWidget *w = f->findChild<QWidget *>(QString::fromLatin1(name));
    ASSERT_TRUE(w) << name;
    // The text is set directly and no key event is sent, so a filter on key presses does not see
    // it. That is how the checks can put "-1" into an amount; the filters themselves are tested
    // with typeChars.
    if (auto *e = qobject_cast<QLineEdit *>(w))
        e->setText(value);
    else if (auto *m = qobject_cast<QPlainTextEdit *>(w))
        m->setPlainText(value);
    else if (auto *c = qobject_cast<TcxDBCombobox *>(w))
        c->setEditText(value);
    else
        FAIL() << name << " takes no text";
}

// Turns whatever an editor shows into text, so that line edits, combos, button edits and check
// boxes can be compared with plain strings in one table.
QString shownText(TxpEditForm *f, const char *name)
{
    QWidget *w = f->findChild<QWidget *>(QString::fromLatin1(name));
    // A missing editor gives a marker instead of a failure here. The caller's comparison then
    // fails with the name in its message: "<no edtName>" against the expected text.
    if (!w)
        return QStringLiteral("<no %1>").arg(QString::fromLatin1(name));
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e->text();
    if (auto *m = qobject_cast<QPlainTextEdit *>(w))
        return m->toPlainText();
    // The special combos are asked before the plain QComboBox. qobject_cast also accepts a base
    // class, so an earlier QComboBox branch would catch any of them that derives from it and skip
    // its own way of giving the text.
    if (auto *l = qobject_cast<TcxDBLookupComboBox *>(w))
        return l->DisplayText();
    if (auto *k = qobject_cast<TcxCheckComboBox *>(w))
        return k->CheckedText();
    if (auto *c = qobject_cast<QComboBox *>(w))
        return c->currentText();
    if (auto *b = qobject_cast<TqdmButtonEdit *>(w))
        return b->Text();
    // Buttons are compared by state and not by caption: the exam box of the module form is
    // expected as "checked" after its row is reopened.
    if (auto *x = qobject_cast<QAbstractButton *>(w))
        return x->isChecked() ? QStringLiteral("checked") : QStringLiteral("unchecked");
    return QStringLiteral("<?>");
}

// Key presses with their texts, in any script.
void typeChars(QWidget *w, const QString &text)
{
    // Each character travels as the text of the event while the key code stays unknown, so letters
    // without a Qt key constant, such as the Cyrillic ones, can be sent too. Code that looks at
    // the key code alone will not recognise these presses.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        // sendEvent delivers before it returns and does not take ownership, which is why the event
        // may live on the stack. postEvent would need a heap object.
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

// Chooses by position in the list, which need not be the stored value: in the status combo of
// c_edcycle, position 1 is stored as 2. Use SelectComboByKey where the stored key is what matters.
void pick(TxpEditForm *f, const char *name, int index)
{
    auto *c = child<TcxComboBox>(f, name);
    ASSERT_TRUE(c);
    c->SetItemIndex(index);
}

// --- the registry

TEST_F(RefBookForms, EveryMemberIsFoundUnderItsTableInAnyLetterCase)
{
    // Requested table names and the classes that must answer them. These are looked up in three
    // spellings each; the longer list further down checks the contents of the registry itself.
    const std::pair<const char *, const char *> members[] = {
        {"education_profiles", "TxpEducationProfileEditForm"},
        {"CancelLessonReasons", "TxpCancelLessonReasonsEditForm"},
        {"discipline_type", "TxpDisciplineTypeEditForm"},
        {"docs_kinds", "TxpDocsKindsEditForm"},
        {"xp_contracts", "TxpContractEditForm"},
        {"xp_workfields", "TxpScienceFieldsEditForm"},
        {"struct_divisions_levels", "TxpStructDivisionsLevelEditForm"},
        {"method_assoc_levels", "TxpMethodAssocLevelEditForm"},
        {"Science_assoc_levels", "TxpScienceAssocLevelEditForm"},
        {"acttype", "TActTypeEditForm"},
        {"c_edcycle", "TxpEdCycleEditForm"},
        {"qdm_FinalCert", "TxpFinalCertEditForm"},
        {"qdm_NIR", "TxpNIREditForm"},
        {"equip_group", "TxpEquipGroupEditForm"},
        {"AcademicDegree", "TxpAcademicDegreeEditForm"},
        {"AcademicTitle", "TxpAcademicTitleEditForm"},
        {"training_facilites_object_types", "TxpTrainingFacilitiesObjectsTypesEditForm"},
        {"RoomTypes", "TxpRoomTypesEditForm"},
        {"xp_news_levels", "TxpNewsLevelEditForm"},
        {"struct_divisions", "TxpStructDivisionsEditForm"},
    };
    for (const auto &[table, cls] : members) {
        const QString name = QString::fromLatin1(table);
        // The spelling as listed, all lower and all upper case. For "AcademicDegree" that makes
        // three different requests; for a name already in lower case the first two coincide, which
        // does no harm.
        for (const QString &spelling : {name, name.toLower(), name.toUpper()}) {
            TxpEditFormRef f = CreateEditForm(spelling, QStringLiteral("id"), nullptr, QString(), 0);
            ASSERT_TRUE(f) << spelling.toStdString();
            EXPECT_EQ(f->ClassName(), QString::fromLatin1(cls)) << spelling.toStdString();
            // The form keeps the spelling it was asked for, not the one in the registration: a
            // request for "ROOMTYPES" must give a table named "ROOMTYPES".
            EXPECT_EQ(f->Table->TableName(), spelling);
        }
    }
    // The science works only under their parameter text.
    EXPECT_FALSE(CreateEditForm(QStringLiteral("order_types"), QStringLiteral("order_type_id"), nullptr, QString(), 0));
    // A parameter text that is not registered does not reach the "S" form either. For
    // education_profiles the same "readonly" does find a form, as the rights test shows, because
    // that table is registered with an empty text; order_types has no such entry to fall back on.
    EXPECT_FALSE(CreateEditForm(QStringLiteral("order_types"), QStringLiteral("order_type_id"), nullptr,
                                QStringLiteral("readonly"), 0));
    // With the right parameter text the letter case of the table is again of no importance.
    TxpEditFormRef works =
        CreateEditForm(QStringLiteral("ORDER_TYPES"), QStringLiteral("order_type_id"), nullptr, QStringLiteral("S"), 0);
    ASSERT_TRUE(works);
    EXPECT_EQ(works->ClassName(), QStringLiteral("TxpScienceWorkTypesEditForm"));
    // Every registration of the module, by table, parameter text and class.
    const struct
    {
        // The parameter text belongs to the identity of a registration: equipment is listed three
        // times, with two different texts and with none, all leading to the same class.
        const char *Table, *Param, *Class;
    } registrations[] = {
        {"AcademicDegree", "", "TxpAcademicDegreeEditForm"},
        {"AcademicTitle", "", "TxpAcademicTitleEditForm"},
        {"CancelLessonReasons", "", "TxpCancelLessonReasonsEditForm"},
        {"EducationYears", "", "TxpEducationYearsEditForm"},
        {"EventTools", "", "TxpEventToolsEditForm"},
        {"MilitaryProfession", "", "TxpMilitaryProfessionEditForm"},
        {"RoomTypes", "", "TxpRoomTypesEditForm"},
        {"Science_assoc_levels", "", "TxpScienceAssocLevelEditForm"},
        {"StudyYears", "", "TxpStudyYearsEditForm"},
        {"TermsList", "", "TxpTermsListEditForm"},
        {"acttype", "", "TActTypeEditForm"},
        {"c_edcycle", "", "TxpEdCycleEditForm"},
        {"calendar_groups", "", "TxpCalendarGroupEditForm"},
        {"cathedras", "", "TxpCathedraEditForm"},
        {"departments", "", "TxpDepartmentEditForm"},
        {"discipline_blocks", "", "TDisciplineBlockEditForm"},
        {"discipline_cycles", "", "TxpDisciplineCycleEditForm"},
        {"discipline_groups", "", "TxpDisciplineGroupsEditForm"},
        {"discipline_type", "", "TxpDisciplineTypeEditForm"},
        {"docs_kinds", "", "TxpDocsKindsEditForm"},
        {"education_profiles", "", "TxpEducationProfileEditForm"},
        {"equip_group", "", "TxpEquipGroupEditForm"},
        {"equip_type", "", "TEquipTypeEditForm"},
        {"equipment", "curriculum_course", "TxpEquipmentEditForm"},
        {"equipment", "division", "TxpEquipmentEditForm"},
        {"equipment", "", "TxpEquipmentEditForm"},
        {"faculty", "", "TxpFacultyEditForm"},
        {"holidays", "", "TxpHolidayEditForm"},
        {"method_assoc_levels", "", "TxpMethodAssocLevelEditForm"},
        {"methodical_work_kinds", "", "TxpMetWorkKindsEditForm"},
        {"order_types", "S", "TxpScienceWorkTypesEditForm"},
        {"periods", "", "TxpPeriodEditForm"},
        {"processes", "", "TxpProcessesTypesEditForm"},
        {"qdm_FinalCert", "", "TxpFinalCertEditForm"},
        {"qdm_NIR", "", "TxpNIREditForm"},
        {"rooms", "", "TxpRoomEditForm"},
        {"schedule_grades_values", "", "TxpGradesValuesEditForm"},
        {"school_year", "", "TxpSchoolYearEditForm"},
        {"science_specialization", "", "TxpScienceSpecializationEditForm"},
        {"sport_tests", "", "TSportTestEdit"},
        {"struct_divisions_levels", "", "TxpStructDivisionsLevelEditForm"},
        {"struct_divisions", "", "TxpStructDivisionsEditForm"},
        {"terms", "", "TxpTrimestrEditForm"},
        {"training_directions", "", "TxpTrainingDirectEditForm"},
        {"training_facilites_object_bases", "", "TTxpTrainingFacilitiesObjectsDistrictsEditForm"},
        {"training_facilites_object_types", "", "TxpTrainingFacilitiesObjectsTypesEditForm"},
        {"training_facilites_objects", "", "TxpTrainingFacilitesObject"},
        {"xp_clients", "", "TxpClientEditForm"},
        {"xp_contracts", "", "TxpContractEditForm"},
        {"xp_news_levels", "", "TxpNewsLevelEditForm"},
        {"xp_vocabulary", "", "TxpVocabularyEditForm"},
        {"xp_workfields", "", "TxpScienceFieldsEditForm"},
    };
    // Both sides become "table|param|class" lines, for example
    // "equipment|division|TxpEquipmentEditForm", or "equipment||TxpEquipmentEditForm" for the
    // empty text. Comparing the complete lists shows a missing entry, an extra one and a double
    // one alike.
    QStringList expected;
    for (const auto &r : registrations)
        expected << QString::fromLatin1(r.Table) + u'|' + QString::fromLatin1(r.Param) + u'|' + QString::fromLatin1(r.Class);
    // Sorted on both sides, because the order in which forms enter the registry is not part of
    // what is tested.
    expected.sort();
    QStringList registered;
    // Walks the whole global registry without a filter. A form newly registered in this test
    // program therefore fails the test until it gets a row in the table above, and spelling counts
    // here, unlike in the lookup.
    for (int i = 0; i < EditFormRegistry().Count(); ++i) {
        const TxpFormCollectionItem *item = EditFormRegistry().Item(i);
        registered << item->TableName + u'|' + item->ParamText + u'|' + item->FormClass.ClassName;
    }
    registered.sort();
    EXPECT_EQ(registered, expected);
}

// --- a round trip per member

struct RoundTrip
{
    // One case of the round trip: which form to open, how to fill it, what the database must hold
    // after saving and what the editors must show when the row is opened again.
    const char *table;
    // The name of the key column; the same column appears in the WHERE of the read-back query.
    const char *key;
    // Empty except for order_types, whose form is registered under "S" and is not found without
    // it.
    const char *param;
    // Fills a new form through its editors. It returns void, so fatal assertions are allowed
    // inside, but they end only the filling and the test carries on with the save.
    std::function<void(TxpEditForm *)> fill;
    // The saved row as one text; %1 is its key.
    const char *readBack;
    // The expected result of the read-back query. In SQL, joining a null with || gives null, so a
    // column that was left null spoils the whole text instead of passing unnoticed as an empty
    // part.
    const char *stored;
    // Editors and what they show when the row is opened again.
    std::vector<std::pair<const char *, const char *>> shown;
};

TEST_F(RefBookForms, EveryMemberSavesItsRowAndShowsItAgain)
{
    // The rows hold enough to pass the checks of their form, since the test expects a save without
    // any message box. Columns that are expected but not filled, such as doc_type, the contract
    // dates or the module's status, come from the form's defaults.
    const RoundTrip cases[] = {
        {"education_profiles", "pid", "",
         [](TxpEditForm *f) {
             put(f, "edtNumber", QStringLiteral("12"));
             put(f, "edtName", QStringLiteral("Инженерный"));
         },
         "SELECT nr || '|' || name FROM education_profiles WHERE pid = %1", "12|Инженерный",
         {{"edtNumber", "12"}, {"edtName", "Инженерный"}}},
        {"CancelLessonReasons", "clrid", "",
         [](TxpEditForm *f) {
             put(f, "edtNumber", QStringLiteral("3"));
             put(f, "edtName", QStringLiteral("Карантин"));
         },
         "SELECT number || '|' || name FROM cancellessonreasons WHERE clrid = %1", "3|Карантин",
         {{"edtNumber", "3"}, {"edtName", "Карантин"}}},
        {"discipline_type", "discipline_type", "",
         [](TxpEditForm *f) {
             put(f, "edtNumber", QStringLiteral("2"));
             put(f, "edtName", QStringLiteral("Военно-специальная"));
         },
         "SELECT nomer || '|' || name FROM discipline_type WHERE discipline_type = %1", "2|Военно-специальная",
         {{"edtNumber", "2"}, {"edtName", "Военно-специальная"}}},
        {"docs_kinds", "did", "", [](TxpEditForm *f) { put(f, "edtName", QStringLiteral("Диплом бакалавра")); },
         "SELECT docname FROM docs_kinds WHERE did = %1", "Диплом бакалавра", {{"edtName", "Диплом бакалавра"}}},
        {"order_types", "order_type_id", "S",
         [](TxpEditForm *f) { put(f, "edtName", QStringLiteral("Научная статья")); },
         "SELECT order_type || '|' || doc_type FROM order_types WHERE order_type_id = %1", "Научная статья|S",
         {{"edtName", "Научная статья"}}},
        {"xp_contracts", "idcontract", "",
         [](TxpEditForm *f) {
             // Only the two text fields are filled. The two dates in the expected text are the
             // form's own defaults, taken from the fixed clock.
             put(f, "edtNumber", QStringLiteral("17/26"));
             put(f, "edtInfocard", QStringLiteral("ИК-0042"));
         },
         "SELECT c_number || '|' || infocard || '|' || c_date || '|' || ic_date FROM xp_contracts WHERE idcontract = %1",
         "17/26|ИК-0042|2026-03-14|2026-03-14", {{"edtNumber", "17/26"}, {"edtInfocard", "ИК-0042"}}},
        {"xp_workfields", "idfield", "",
         [](TxpEditForm *f) { put(f, "edtName", QStringLiteral("Робототехнические комплексы")); },
         "SELECT name FROM xp_workfields WHERE idfield = %1", "Робототехнические комплексы",
         {{"edtName", "Робототехнические комплексы"}}},
        {"struct_divisions_levels", "sdlid", "",
         [](TxpEditForm *f) {
             put(f, "edtName", QStringLiteral("Управление"));
             put(f, "edtShortName", QStringLiteral("Упр."));
             put(f, "edtCode", QStringLiteral("U1"));
         },
         "SELECT levelname || '|' || shortname || '|' || code FROM struct_divisions_levels WHERE sdlid = %1",
         "Управление|Упр.|U1", {{"edtName", "Управление"}, {"edtShortName", "Упр."}, {"edtCode", "U1"}}},
        {"method_assoc_levels", "malid", "",
         [](TxpEditForm *f) { put(f, "edtName", QStringLiteral("Кафедральный")); },
         "SELECT \"LevelName\" FROM method_assoc_levels WHERE malid = %1", "Кафедральный", {{"edtName", "Кафедральный"}}},
        {"science_assoc_levels", "salid", "",
         [](TxpEditForm *f) {
             put(f, "edtName", QStringLiteral("Совет Д 215.001.01"));
             // Position 2 is "Диссертационный совет" and is stored as 2, so position and stored
             // value agree in this combo.
             pick(f, "cbType", 2);
         },
         "SELECT levelname || '|' || leveltype FROM science_assoc_levels WHERE salid = %1", "Совет Д 215.001.01|2",
         {{"edtName", "Совет Д 215.001.01"}, {"cbType", "Диссертационный совет"}}},
        {"acttype", "acid", "", [](TxpEditForm *f) { put(f, "edtName", QStringLiteral("Конференция")); },
         "SELECT name FROM acttype WHERE acid = %1", "Конференция", {{"edtName", "Конференция"}}},
        {"c_edcycle", "c_edcycle", "",
         [](TxpEditForm *f) {
             put(f, "edtNumber", QStringLiteral("М.1"));
             put(f, "edtName", QStringLiteral("Общепрофессиональный модуль"));
             put(f, "edtSorting", QStringLiteral("15"));
             // A click toggles the box, so the expected "true" also relies on a new module
             // starting without an exam. The status is not touched, and the expected 1 is the
             // default that the combo shows as "Действует".
             child<QAbstractButton>(f, "chkExam")->click();
         },
         "SELECT number || '|' || name || '|' || sorting || '|' || exam || '|' || status FROM c_edcycle "
         "WHERE c_edcycle = %1",
         "М.1|Общепрофессиональный модуль|15|true|1",
         {{"edtNumber", "М.1"}, {"edtSorting", "15"}, {"chkExam", "checked"}, {"cbStatus", "Действует"}}},
        {"qdm_FinalCert", "id", "",
         [](TxpEditForm *f) {
             // The cycle is left alone on purpose: an unchosen cycle must be stored as 0, not
             // null, and be shown as an empty text.
             put(f, "edtIndex", QStringLiteral("Б3.Г.1"));
             put(f, "edtName", QStringLiteral("Государственный экзамен"));
         },
         "SELECT index || '|' || name || '|' || cycle FROM qdm_finalcert WHERE id = %1", "Б3.Г.1|Государственный экзамен|0",
         {{"edtIndex", "Б3.Г.1"}, {"edtCycle", ""}}},
        {"qdm_NIR", "id", "",
         [](TxpEditForm *f) {
             put(f, "edtIndex", QStringLiteral("Б2.П.1"));
             put(f, "edtName", QStringLiteral("Войсковая стажировка"));
             // Chosen by key and not by position: 3 is the typeid of "Практическое занятие" in the
             // seeded eventtools, and the same 3 is expected in eventtools_id.
             ASSERT_TRUE(SelectComboByKey(child<TcxComboBox>(f, "cbEventTool"), 3));
         },
         "SELECT index || '|' || name || '|' || eventtools_id FROM qdm_nir WHERE id = %1", "Б2.П.1|Войсковая стажировка|3",
         {{"edtName", "Войсковая стажировка"}, {"cbEventTool", "Практическое занятие"}}},
        {"equip_group", "idequipgroup", "",
         [](TxpEditForm *f) {
             put(f, "edtNumber", QStringLiteral("4"));
             put(f, "edtName", QStringLiteral("Автомобили"));
             // Position 1 is "Машины" and is stored as 1. Position 0 would not do for this case:
             // it is stored as null, and the joined read-back text would become null with it.
             pick(f, "cbGroupType", 1);
         },
         "SELECT groupnum || '|' || groupname || '|' || group_type FROM equip_group WHERE idequipgroup = %1",
         "4|Автомобили|1", {{"edtNumber", "4"}, {"edtName", "Автомобили"}, {"cbGroupType", "Машины"}}},
        {"AcademicDegree", "agid", "",
         [](TxpEditForm *f) {
             put(f, "edtName", QStringLiteral("Кандидат технических наук"));
             put(f, "edtShortName", QStringLiteral("к.т.н."));
             // Both keys are rows the fixture provides: profile 9003 is "Командный", and okin row
             // 4 is shown with its code in front, as "01 Кандидат наук".
             child<TcxDBLookupComboBox>(f, "lcbProfile")->SetKeyValue(9003);
             child<TcxDBLookupComboBox>(f, "lcbOkin")->SetKeyValue(4);
         },
         "SELECT name || '|' || shortname || '|' || educationprofile || '|' || idokin FROM academicdegree "
         "WHERE agid = %1",
         "Кандидат технических наук|к.т.н.|9003|4",
         {{"edtShortName", "к.т.н."}, {"lcbProfile", "Командный"}, {"lcbOkin", "01 Кандидат наук"}}},
        {"AcademicTitle", "atid", "",
         [](TxpEditForm *f) {
             put(f, "edtName", QStringLiteral("Доцент"));
             put(f, "edtShortName", QStringLiteral("доц."));
         },
         "SELECT name || '|' || shortname FROM academictitle WHERE atid = %1", "Доцент|доц.",
         {{"edtName", "Доцент"}, {"edtShortName", "доц."}}},
        {"training_facilites_object_types", "tfotid", "",
         [](TxpEditForm *f) {
             put(f, "edtTitle", QStringLiteral("Учебный полигон"));
             put(f, "edtNormQty", QStringLiteral("2"));
         },
         "SELECT title || '|' || norm_qty FROM training_facilites_object_types WHERE tfotid = %1", "Учебный полигон|2",
         {{"edtTitle", "Учебный полигон"}, {"edtNormQty", "2"}}},
        {"RoomTypes", "rtid", "",
         [](TxpEditForm *f) {
             put(f, "edtNumber", QStringLiteral("5"));
             put(f, "edtName", QStringLiteral("Компьютерный класс"));
             put(f, "cbPurpose", QStringLiteral("учебная"));
             auto *kinds = child<TcxCheckComboBox>(f, "ccbEventTypes");
             // Fatal, because positions 0 and 2 are used next. The count is known only because the
             // fixture replaces the kinds of lessons instead of adding to them.
             ASSERT_EQ(kinds->Count(), 3);
             // Positions follow the list of the form, where 0 is "Лекция" and 2 is "Семинар". The
             // row stores the names themselves, joined with a semicolon: "Лекция;Семинар".
             kinds->SetChecked(0, true);
             kinds->SetChecked(2, true);
             put(f, "edtStdAmount", QStringLiteral("30"));
         },
         "SELECT number || '|' || name || '|' || purpose || '|' || eventtypes || '|' || std_amount FROM roomtypes "
         "WHERE rtid = %1",
         "5|Компьютерный класс|учебная|Лекция;Семинар|30",
         {{"edtName", "Компьютерный класс"}, {"cbPurpose", "учебная"}, {"edtStdAmount", "30"}}},
        {"xp_news_levels", "news_level_id", "",
         [](TxpEditForm *f) { put(f, "edtLevel", QStringLiteral("Всероссийский")); },
         "SELECT news_level FROM xp_news_levels WHERE news_level_id = %1", "Всероссийский",
         {{"edtLevel", "Всероссийский"}}},
    };
    for (const RoundTrip &c : cases) {
        SCOPED_TRACE(c.table);
        const QString table = QString::fromLatin1(c.table);
        TxpEditForm *f = open(table, QString::fromLatin1(c.key), 0, QString::fromLatin1(c.param));
        ASSERT_TRUE(f);
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Новая запись"));
        c.fill(f);
        {
            // A driver with nothing to press: a valid row must be saved without asking or warning.
            // If a box does appear, its text is put into the failure message; value(0) gives an
            // empty entry when there was none, so the message can be built either way.
            ModalDriver none;
            f->SaveButton->click();
            EXPECT_TRUE(none.seen().isEmpty()) << none.seen().value(0).text.toStdString();
        }
        EXPECT_TRUE(f->LastSaveOK);
        // A successful save also closes the form. The failed checks of the next test expect the
        // opposite, a form that stays open.
        EXPECT_FALSE(f->isVisible());
        // The form was opened with id 0, so a positive ID proves that saving stored the new key
        // back into the form. The read-back and the second opening both depend on it, hence the
        // fatal check.
        const int id = int(xp::varToInt64(f->ID));
        ASSERT_GT(id, 0);
        // Asks the database directly, so a form that merely remembers its own input cannot pass.
        // The query and the expected text hold Cyrillic or may do so, hence fromUtf8.
        EXPECT_EQ(scalar(QString::fromUtf8(c.readBack).arg(id)), QString::fromUtf8(c.stored));

        // Opened by the key just stored, so the editors have to be filled from the row. This
        // covers the reading direction, including lookups that turn a key into a name.
        TxpEditForm *again = open(table, QString::fromLatin1(c.key), id, QString::fromLatin1(c.param));
        ASSERT_TRUE(again);
        EXPECT_EQ(again->windowTitle(), QStringLiteral("Изменение"));
        for (const auto &[editor, text] : c.shown)
            EXPECT_EQ(shownText(again, editor), QString::fromUtf8(text)) << editor;
        // The flag is set before close because no driver is active here that could answer a
        // question on closing.
        again->CloseWithoutQuestion = true;
        again->close();
    }
}

// --- the checks

struct Check
{
    // One case of the checks: a form, an input, the message boxes it must raise and the editor
    // that must have the focus afterwards. The name in "what" only labels the failure output.
    const char *what;
    const char *table;
    // Null opens a new row. The key is text because some keys are given out by the database and
    // read back as strings at run time.
    const char *key;
    // An existing row to open (its key), else a new one.
    const char *existing;
    // Leaves exactly the mistake under test. Checks that run earlier must be satisfied, or their
    // box would appear instead of the expected one.
    std::function<void(TxpEditForm *)> fill;
    // The boxes in order, as "title: text".
    QStringList boxes;
    // The editor that has the focus afterwards; empty when the row passes.
    const char *focus;
};

TEST_F(RefBookForms, ChecksRunInOrderWithTheirTextsAndPostNothing)
{
    // The box titles are part of the expectation: the news levels report with "Информация", the
    // other forms of this table with "Внимание".
    const QString warn = QStringLiteral("Внимание: ");
    const QString info = QStringLiteral("Информация: ");
    // One letter over the limit of 200. A row of exactly 200 letters is among the passing cases,
    // so both sides of the boundary are covered.
    const QString long201(201, QChar(u'Ж'));
    // Rows for the new input to collide with, and the level with key 10001, which the form must
    // treat as built in and refuse to change.
    sql(QStringLiteral("INSERT INTO training_facilites_object_types (title) VALUES ('Тир');"
                       "INSERT INTO xp_news_levels (news_level) VALUES ('Городской'), ('Областной');"
                       "INSERT INTO xp_news_levels (news_level_id, news_level) VALUES (10001, 'Международный');"));
    // These rows got their keys from the database, so the keys have to be looked up before the
    // cases can name them.
    const QString region = scalar(QStringLiteral("SELECT news_level_id FROM xp_news_levels WHERE news_level = 'Областной'"));
    const QString objectType = scalar(QStringLiteral("SELECT tfotid FROM training_facilites_object_types WHERE title = 'Тир'"));
    // These strings own the bytes that the cases point to through c_str(). They must stay named
    // variables that outlive the table; a temporary would leave dangling pointers.
    const std::string regionKey = region.toStdString();
    const std::string objectKey = objectType.toStdString();
    auto nothing = [](TxpEditForm *) {};
    // Usually one box appears and the saving stops, but a discipline type without number and name
    // reports both in turn and leaves the focus on the name. Inputs of blanks count as empty. The
    // title " Тир " collides with "Тир", so it is compared trimmed, while a row that keeps its own
    // title or level does not collide with itself.
    const Check cases[] = {
        {"profile without name", "education_profiles", "pid", nullptr,
         [](TxpEditForm *f) { put(f, "edtNumber", QStringLiteral("1")); }, {warn + "Укажите название."}, "edtName"},
        {"profile without number", "education_profiles", "pid", nullptr,
         [](TxpEditForm *f) { put(f, "edtName", QStringLiteral("Х")); }, {warn + "Укажите номер."}, "edtNumber"},
        {"reason without name", "CancelLessonReasons", "clrid", nullptr, nothing, {warn + "Укажите Название."}, "edtName"},
        {"discipline type: both", "discipline_type", "discipline_type", nullptr,
         [](TxpEditForm *f) { put(f, "edtNumber", QStringLiteral("  ")); },
         {warn + "Заполните поле \"Номер\".", warn + "Заполните поле \"Название\"."}, "edtName"},
        {"discipline type: name", "discipline_type", "discipline_type", nullptr,
         [](TxpEditForm *f) { put(f, "edtNumber", QStringLiteral("1")); }, {warn + "Заполните поле \"Название\"."},
         "edtName"},
        {"science work blank", "order_types", "order_type_id", nullptr,
         [](TxpEditForm *f) { put(f, "edtName", QStringLiteral("   ")); }, {warn + "Заполните название"}, "edtName"},
        {"contract without number", "xp_contracts", "idcontract", nullptr,
         [](TxpEditForm *f) { put(f, "edtInfocard", QStringLiteral("ИК")); }, {warn + "Заполните номер договора"},
         "edtNumber"},
        {"contract without infocard", "xp_contracts", "idcontract", nullptr,
         [](TxpEditForm *f) { put(f, "edtNumber", QStringLiteral("1")); }, {warn + "Заполните инфокарту"}, "edtInfocard"},
        {"science field blank", "xp_workfields", "idfield", nullptr,
         [](TxpEditForm *f) { put(f, "edtName", QStringLiteral(" ")); }, {warn + "Заполните название."}, "edtName"},
        {"division level without name", "struct_divisions_levels", "sdlid", nullptr,
         [](TxpEditForm *f) { put(f, "edtCode", QStringLiteral("1")); }, {warn + "Укажите название."}, "edtName"},
        {"division level without code", "struct_divisions_levels", "sdlid", nullptr,
         [](TxpEditForm *f) { put(f, "edtName", QStringLiteral("Отдел")); }, {warn + "Заполните код"}, "edtCode"},
        {"method level", "method_assoc_levels", "malid", nullptr, nothing,
         {warn + "Укажите название уровня методического объединения."}, "edtName"},
        {"science level", "Science_assoc_levels", "salid", nullptr, nothing,
         {warn + "Укажите название уровня методического объединения."}, "edtName"},
        {"event form", "acttype", "acid", nullptr, nothing, {warn + "Заполните поле \"Название\"."}, "edtName"},
        {"module without number", "c_edcycle", "c_edcycle", nullptr,
         [](TxpEditForm *f) { put(f, "edtName", QStringLiteral("М")); }, {warn + "Укажите номер."}, "edtNumber"},
        {"module without name", "c_edcycle", "c_edcycle", nullptr,
         [](TxpEditForm *f) { put(f, "edtNumber", QStringLiteral("1")); }, {warn + "Укажите название."}, "edtName"},
        {"practice without name", "qdm_NIR", "id", nullptr, nothing, {warn + "Укажите название."}, "edtName"},
        {"equipment group without name", "equip_group", "idequipgroup", nullptr, nothing, {warn + "Укажите название."},
         "edtName"},
        {"degree without name", "AcademicDegree", "agid", nullptr, nothing, {warn + "Укажите Название."}, "edtName"},
        {"degree name of 201 letters", "AcademicDegree", "agid", nullptr,
         [long201](TxpEditForm *f) { put(f, "edtName", long201); },
         {warn + "Название должно быть не больше 200 символов."}, "edtName"},
        {"degree short name of 51 letters", "AcademicDegree", "agid", nullptr,
         [](TxpEditForm *f) {
             // The name is filled to exactly 200 letters, which is still allowed, so the check of
             // the short name is reached; its 51 letters are one too many.
             put(f, "edtName", QString(200, QChar(u'Ж')));
             put(f, "edtShortName", QString(51, QChar(u'ж')));
         },
         {warn + "Сокращение должно быть не больше 50 символов."}, "edtShortName"},
        {"title without name", "AcademicTitle", "atid", nullptr, nothing, {warn + "Укажите Название."}, "edtName"},
        {"object type blank", "training_facilites_object_types", "tfotid", nullptr,
         [](TxpEditForm *f) { put(f, "edtTitle", QStringLiteral("  ")); }, {warn + "Укажите тип объекта УМБ."},
         "edtTitle"},
        {"new object type of a taken title", "training_facilites_object_types", "tfotid", nullptr,
         [](TxpEditForm *f) { put(f, "edtTitle", QStringLiteral(" Тир ")); },
         {warn + "Укажите другой тип объекта УМБ. \r\nТип объекта с таким названием уже задан."}, "edtTitle"},
        {"room type without name", "RoomTypes", "rtid", nullptr, nothing, {warn + "Укажите Название."}, "edtName"},
        {"room type amount 1000", "RoomTypes", "rtid", nullptr,
         [](TxpEditForm *f) {
             // The name is needed first, since its check would stop the saving before the amount
             // is looked at. The range is half open: 1000 is the first value refused at the top,
             // as -1 is at the bottom.
             put(f, "edtName", QStringLiteral("Класс"));
             put(f, "edtStdAmount", QStringLiteral("1000"));
         },
         {warn + "Норма обеспечения вне дивпазона [0..1000)"}, "edtStdAmount"},
        {"room type amount -1", "RoomTypes", "rtid", nullptr,
         [](TxpEditForm *f) {
             put(f, "edtName", QStringLiteral("Класс"));
             put(f, "edtStdAmount", QStringLiteral("-1"));
         },
         {warn + "Норма обеспечения вне дивпазона [0..1000)"}, "edtStdAmount"},
        {"news level blank", "xp_news_levels", "news_level_id", nullptr,
         [](TxpEditForm *f) { put(f, "edtLevel", QStringLiteral(" ")); }, {info + "Укажите уровень."}, "edtLevel"},
        {"news level like another row", "xp_news_levels", "news_level_id", regionKey.c_str(),
         [](TxpEditForm *f) { put(f, "edtLevel", QStringLiteral("Городской")); }, {info + "Такой уровень уже существует."},
         "edtLevel"},
        {"new news level like a row", "xp_news_levels", "news_level_id", nullptr,
         [](TxpEditForm *f) { put(f, "edtLevel", QStringLiteral("Областной")); }, {info + "Такой уровень уже существует."},
         "edtLevel"},
        {"built-in news level", "xp_news_levels", "news_level_id", "10001",
         [](TxpEditForm *f) { put(f, "edtLevel", QStringLiteral("Мировой")); },
         {info + "Невозможно изменить значение по умолчанию."}, "edtLevel"},
        // Rows that pass.
        {"room type amount 0", "RoomTypes", "rtid", nullptr,
         [](TxpEditForm *f) {
             // The lower bound belongs to the range, so an amount of 0 is saved without a box.
             put(f, "edtName", QStringLiteral("Класс без нормы"));
             put(f, "edtStdAmount", QStringLiteral("0"));
         },
         {}, ""},
        {"degree name of 200 letters", "AcademicDegree", "agid", nullptr,
         [](TxpEditForm *f) { put(f, "edtName", QString(200, QChar(u'Ж'))); }, {}, ""},
        {"existing object type keeps its title", "training_facilites_object_types", "tfotid", objectKey.c_str(),
         [](TxpEditForm *f) { put(f, "edtNormQty", QStringLiteral("3")); }, {}, ""},
        {"news level keeps its own text", "xp_news_levels", "news_level_id", regionKey.c_str(),
         [](TxpEditForm *f) { put(f, "edtLevel", QStringLiteral("Областной")); }, {}, ""},
    };
    for (const Check &c : cases) {
        SCOPED_TRACE(c.what);
        const QString table = QString::fromLatin1(c.table);
        // A fingerprint of the table: the number of rows and a hash of all their contents, ordered
        // so that it does not depend on the physical order. A count alone would miss an updated
        // row. The coalesce covers an empty table, where string_agg gives null and the whole text
        // would turn null.
        const QString rowsBefore = scalar(QStringLiteral("SELECT count(*) || '/' || md5(coalesce(string_agg(t::text, ',' "
                                                         "ORDER BY t::text), '')) FROM %1 t")
                                              .arg(table));
        // The science works are found only with their parameter text.
        const QString param = table == QLatin1String("order_types") ? QStringLiteral("S") : QString();
        // Null must be turned into 0, the id of a new row, before the conversion; otherwise the
        // text key, such as "10001", becomes a number.
        TxpEditForm *f = open(table, QString::fromLatin1(c.key), c.existing ? QByteArray(c.existing).toInt() : 0, param);
        ASSERT_TRUE(f);
        c.fill(f);
        ModalDriver boxes;
        // The answers have to be queued before the click: a modal box runs inside that call, which
        // would not return until somebody closes the box. One press is prepared per expected box.
        for (int i = 0; i < c.boxes.size(); ++i)
            boxes.press(QStringLiteral("Ок"));
        f->SaveButton->click();
        // Titles, texts and order are compared together, so a box too many, one too few or two
        // swapped ones show up in the same comparison.
        QStringList seen;
        for (const auto &s : boxes.seen())
            seen.append(s.title + QStringLiteral(": ") + s.text);
        EXPECT_EQ(seen, c.boxes);
        const QString rowsAfter = scalar(QStringLiteral("SELECT count(*) || '/' || md5(coalesce(string_agg(t::text, ',' "
                                                        "ORDER BY t::text), '')) FROM %1 t")
                                             .arg(table));
        // No expected box means that the row must be saved and the form closed. The fingerprint is
        // not compared here, since a saved row may change the table.
        if (c.boxes.isEmpty()) {
            EXPECT_TRUE(f->LastSaveOK);
            EXPECT_FALSE(f->isVisible());
        } else {
            EXPECT_FALSE(f->LastSaveOK);
            EXPECT_TRUE(f->isVisible());
            // A refused save must leave the table exactly as it was, with neither a half-written
            // new row nor a changed old one.
            EXPECT_EQ(rowsAfter, rowsBefore);
            // The form's own focusWidget is asked, not the application's: it gives the child that
            // last received setFocus even when the window is not active, as may happen under a
            // test runner.
            ASSERT_TRUE(f->focusWidget());
            EXPECT_EQ(f->focusWidget()->objectName(), QString::fromLatin1(c.focus));
        }
        // A refused form is still open with unsaved input, so it has to be closed here, and
        // without a question, before the next case opens its own.
        f->CloseWithoutQuestion = true;
        f->close();
    }
}

// --- the status combo

TEST_F(RefBookForms, StatusComboShowsAndWritesTheConvention)
{
    // The three rows cover a null, a 0 and the value 2; the case with id 0 adds a new row. The
    // value 1 is seen as a result of saving.
    sql(QStringLiteral("INSERT INTO c_edcycle (c_edcycle, number, name, status) VALUES "
                       "(901, '1', 'Без статуса', NULL), (902, '2', 'Нулевой', 0), (903, '3', 'Архивный', 2)"));
    struct Case
    {
        // A case opens this row, expects this item to be shown, chooses an item and compares what
        // was stored. In both shownIndex and choose, -1 means no item, or no choice made.
        int id;
        int shownIndex;
        int choose;
        // The stored value is the position plus one: choosing item 1 for row 901 stores 2, and
        // item 0 for row 903 stores 1. Row 902 shows nothing, is not touched and must keep its 0
        // and not become 1.
        int stored;
    };
    // A new row starts in force; a stored 0 shows no item.
    const Case cases[] = {{0, 0, -1, 1}, {901, 0, 1, 2}, {902, -1, -1, 0}, {903, 1, 0, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        TxpEditForm *f = open(QStringLiteral("c_edcycle"), QStringLiteral("c_edcycle"), c.id);
        ASSERT_TRUE(f);
        auto *status = child<TcxComboBox>(f, "cbStatus");
        ASSERT_TRUE(status);
        // The order of the texts matters as much as the texts, because the stored value is worked
        // out from the position.
        EXPECT_EQ(status->ItemList().toStringList(), (QStringList{QStringLiteral("Действует"), QStringLiteral("Архив")}));
        EXPECT_EQ(status->ItemIndex(), c.shownIndex);
        if (c.choose >= 0)
            status->SetItemIndex(c.choose);
        // A new module is refused without a number and a name, so both are filled here; the
        // existing rows have them already.
        if (c.id == 0) {
            put(f, "edtNumber", QStringLiteral("9"));
            put(f, "edtName", QStringLiteral("Новый модуль"));
        }
        // Row 902 and the new row do not get a choice in the combo. Marking the form as changed
        // makes the save a real one for them as well, so the test sees what an untouched combo
        // writes.
        f->MarkModified();
        f->SaveButton->click();
        ASSERT_TRUE(f->LastSaveOK);
        EXPECT_EQ(scalar(QStringLiteral("SELECT status FROM c_edcycle WHERE c_edcycle = %1")
                             .arg(xp::varToInt64(f->ID))),
                  QString::number(c.stored));
    }
}

// --- rights

TEST_F(RefBookForms, RightsMakeTheFormReadOnly)
{
    // The same key in all three tables lets the cases share one id. The rows must exist, as a new
    // row would have another window title.
    sql(QStringLiteral("INSERT INTO education_profiles (pid, nr, name) VALUES (801, '8', 'Тыловой');"
                       "INSERT INTO academicdegree (agid, name) VALUES (801, 'Доктор наук');"
                       "INSERT INTO academictitle (atid, name) VALUES (801, 'Профессор');"));
    struct Case
    {
        const char *what;
        const char *table;
        const char *key;
        // The name of the section whose rights count. The level for it goes into the fake under
        // this name, and the one for its administrator under the name with ". Администратор"
        // added.
        const char *section;
        const char *level;
        // The level of the administrator section. It matters for the profiles alone: there
        // "Полный" lifts a mere "Чтение", while "Чтение" does not lift a "Нет". Degrees and titles
        // stay read-only whatever it says.
        const char *admin;
        const char *param;
        // The expected outcome. Full rights on the section give an editable form, except where the
        // parameter text "readonly" is passed, which wins even over full rights in both sections.
        bool readOnly;
    };
    const Case cases[] = {
        {"profiles: full", "education_profiles", "pid", "Профили подготовки", "Полный", "Нет", "", false},
        {"profiles: read", "education_profiles", "pid", "Профили подготовки", "Чтение", "Нет", "", true},
        {"profiles: none", "education_profiles", "pid", "Профили подготовки", "Нет", "Чтение", "", true},
        {"profiles: read, administrator", "education_profiles", "pid", "Профили подготовки", "Чтение", "Полный", "",
         false},
        {"profiles: full, asked read-only", "education_profiles", "pid", "Профили подготовки", "Полный", "Полный",
         "readonly", true},
        {"degrees: read, no override", "AcademicDegree", "agid", "Ученые степени", "Чтение", "Полный", "", true},
        {"degrees: full", "AcademicDegree", "agid", "Ученые степени", "Полный", "Нет", "", false},
        {"titles: none", "AcademicTitle", "atid", "Ученые звания", "Нет", "Полный", "", true},
        {"titles: full", "AcademicTitle", "atid", "Ученые звания", "Полный", "Нет", "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString section = QString::fromUtf8(c.section);
        // The fake is shared by all cases. Without clearing, levels of the previous case would
        // still apply, and an old entry in Asked could satisfy the check below although this form
        // never asked.
        m_access.Levels.clear();
        m_access.Asked.clear();
        // A section that has no level of its own gets "Нет", so a form that asks under a wrong
        // name becomes read-only and fails the cases that expect full rights.
        m_access.Fallback = QStringLiteral("Нет");
        m_access.Levels.insert(section, QString::fromUtf8(c.level));
        m_access.Levels.insert(section + QStringLiteral(". Администратор"), QString::fromUtf8(c.admin));
        TxpEditForm *f = open(QString::fromLatin1(c.table), QString::fromLatin1(c.key), 801, QString::fromLatin1(c.param));
        ASSERT_TRUE(f);
        EXPECT_EQ(f->ReadOnly, c.readOnly);
        EXPECT_EQ(f->windowTitle(), c.readOnly ? QStringLiteral("Просмотр") : QStringLiteral("Изменение"));
        // isVisible is true only when the window itself is shown, so this relies on open() having
        // shown the form.
        EXPECT_EQ(f->SaveButton->isVisible(), !c.readOnly);
        // The section must be asked with its path, "Справочники/" and the name. With "readonly"
        // passed this is left open, as the answer could not change the outcome.
        if (!*c.param) {
            EXPECT_TRUE(m_access.Asked.contains(QStringLiteral("Справочники/") + section))
                << m_access.Asked.join(u',').toStdString();
        }
        // The next case often opens the same table and row with other rights. Dropping the forms
        // makes it start with a new one that reads the rights again.
        dropForms();
    }
}

// --- the members' own rules

TEST_F(RefBookForms, DigitsOnlyEditorsSwallowLettersAndKeepBackspace)
{
    // Editors that take digits only. They are tested with key events, because the filter works on
    // key presses and text set by put would go around it.
    const std::tuple<const char *, const char *, const char *> editors[] = {
        {"c_edcycle", "c_edcycle", "edtSorting"},
        {"equip_group", "idequipgroup", "edtNumber"},
        {"training_facilites_object_types", "tfotid", "edtNormQty"}};
    for (const auto &[table, key, name] : editors) {
        SCOPED_TRACE(name);
        TxpEditForm *f = open(QString::fromLatin1(table), QString::fromLatin1(key), 0);
        ASSERT_TRUE(f);
        auto *e = child<QLineEdit>(f, name);
        ASSERT_TRUE(e);
        // The letter in the middle is swallowed and the digits around it are kept, so "4x2"
        // arrives as "42".
        typeChars(e, QStringLiteral("4x2"));
        EXPECT_EQ(e->text(), QStringLiteral("42"));
        // Neither a Cyrillic letter nor a minus sign gets through, so a negative amount cannot be
        // typed.
        typeChars(e, QStringLiteral("ю-"));
        EXPECT_EQ(e->text(), QStringLiteral("42"));
        // Backspace must pass the filter or typing mistakes could not be corrected. It is sent
        // with its real key code, which the editor needs in order to delete.
        QTest::keyClick(e, Qt::Key_Backspace);
        EXPECT_EQ(e->text(), QStringLiteral("4"));
        f->CloseWithoutQuestion = true;
        f->close();
    }
    // The handler is also called directly. It takes the key by reference and swallows it by
    // setting it to the null character; digits and the backspace character come back unchanged. It
    // has to cope with a null sender.
    QChar key(u'7');
    xp::digitsOnlyKeyPress(nullptr, key);
    EXPECT_EQ(key, QChar(u'7'));
    key = QChar(u'\b');
    xp::digitsOnlyKeyPress(nullptr, key);
    EXPECT_EQ(key, QChar(u'\b'));
    key = QChar(u'a');
    xp::digitsOnlyKeyPress(nullptr, key);
    EXPECT_TRUE(key.isNull());
}

TEST_F(RefBookForms, ScienceWorksAreAlwaysOfKindS)
{
    // A row of another kind, "O", to see what happens when it is opened through the form for the
    // science works.
    sql(QStringLiteral("INSERT INTO order_types (order_type_id, doc_type, order_type) VALUES (701, 'O', 'Отчет')"));
    TxpEditForm *f = open(QStringLiteral("order_types"), QStringLiteral("order_type_id"), 0, QStringLiteral("S"));
    ASSERT_TRUE(f);
    // The kind is already in the record of a new row before anything is saved; no editor has to
    // supply it.
    EXPECT_EQ(f->Table->FieldByName(u"doc_type")->AsString(), QStringLiteral("S"));
    f->CloseWithoutQuestion = true;
    f->close();
    TxpEditForm *g = open(QStringLiteral("order_types"), QStringLiteral("order_type_id"), 701, QStringLiteral("S"));
    ASSERT_TRUE(g);
    // Nothing was typed and the form was not marked as changed, yet the kind in the row must turn
    // from "O" to "S". The title read back with it shows that the rest of the row survived:
    // "SОтчет".
    g->SaveButton->click();
    ASSERT_TRUE(g->LastSaveOK);
    EXPECT_EQ(scalar(QStringLiteral("SELECT doc_type || order_type FROM order_types WHERE order_type_id = 701")),
              QStringLiteral("SОтчет"));
}

TEST_F(RefBookForms, RoomKindsAreCheckedAgainFromTheirNames)
{
    // The names are stored in another order than the list has, so the boxes can be right only if
    // each name is looked up and positions in the stored text are ignored.
    sql(QStringLiteral("INSERT INTO roomtypes (rtid, name, eventtypes) VALUES (601, 'Лаборатория', 'Практическое занятие;Лекция')"));
    TxpEditForm *f = open(QStringLiteral("RoomTypes"), QStringLiteral("rtid"), 601);
    ASSERT_TRUE(f);
    auto *kinds = child<TcxCheckComboBox>(f, "ccbEventTypes");
    ASSERT_TRUE(kinds);
    // Ordered by alias: Л, П, С.
    EXPECT_EQ(kinds->Items(), (QStringList{QStringLiteral("Лекция"), QStringLiteral("Практическое занятие"),
                                           QStringLiteral("Семинар")}));
    EXPECT_TRUE(kinds->Checked(0));
    EXPECT_TRUE(kinds->Checked(1));
    EXPECT_FALSE(kinds->Checked(2));
    // Unchecks one kind and checks another, leaving positions 1 and 2. The result is written in
    // list order, "Практическое занятие;Семинар", without the name that was dropped.
    kinds->SetChecked(0, false);
    kinds->SetChecked(2, true);
    f->SaveButton->click();
    ASSERT_TRUE(f->LastSaveOK);
    EXPECT_EQ(scalar(QStringLiteral("SELECT eventtypes FROM roomtypes WHERE rtid = 601")),
              QStringLiteral("Практическое занятие;Семинар"));
}

TEST_F(RefBookForms, AStandardTypeLocksTheTitleOrName)
{
    // The standard types 1 and 2 come from the fixture. Each table gets one row with a standard
    // type and one without, so that the lock is seen both on and off.
    sql(QStringLiteral("INSERT INTO training_facilites_object_types (tfotid, title, standard_type) VALUES "
                       "(501, 'Стрелковый тир', 1), (502, 'Спортгородок', NULL);"
                       "INSERT INTO roomtypes (rtid, name, standard_type) VALUES (501, 'Лекционная аудитория', 2), "
                       "(502, 'Класс', NULL);"));
    struct Case
    {
        const char *table;
        const char *key;
        int id;
        const char *editor;
        // True where the row has a standard type. Its title or name must then not be edited by
        // hand, while a row with a null there stays free.
        bool locked;
        const char *standard;
    };
    const Case cases[] = {
        {"training_facilites_object_types", "tfotid", 501, "edtTitle", true, "Стрелковый тир"},
        {"training_facilites_object_types", "tfotid", 502, "edtTitle", false, ""},
        {"RoomTypes", "rtid", 501, "edtName", true, "Лекционная аудитория"},
        {"RoomTypes", "rtid", 502, "edtName", false, ""},
    };
    for (const Case &c : cases) {
        // Two traces, because the ids 501 and 502 occur in both tables and the id alone would not
        // tell the cases apart.
        SCOPED_TRACE(c.id);
        SCOPED_TRACE(c.table);
        TxpEditForm *f = open(QString::fromLatin1(c.table), QString::fromLatin1(c.key), c.id);
        ASSERT_TRUE(f);
        auto *e = child<QLineEdit>(f, c.editor);
        ASSERT_TRUE(e);
        // The editor is expected to be read-only and not hidden or disabled; the standard type
        // beside it shows its name, or nothing for a null.
        EXPECT_EQ(e->isReadOnly(), c.locked);
        EXPECT_EQ(shownText(f, "lcbStandardType"), QString::fromUtf8(c.standard));
        f->CloseWithoutQuestion = true;
        f->close();
    }
}

TEST_F(RefBookForms, ObjectTypeTitleIsSavedTrimmed)
{
    TxpEditForm *f = open(QStringLiteral("training_facilites_object_types"), QStringLiteral("tfotid"), 0);
    ASSERT_TRUE(f);
    // Blanks on both sides, to be removed on the way to the database. The query puts brackets
    // around the title so that a blank left at either end would show in the comparison.
    put(f, "edtTitle", QStringLiteral("  Автодром  "));
    f->SaveButton->click();
    ASSERT_TRUE(f->LastSaveOK);
    EXPECT_EQ(scalar(QStringLiteral("SELECT '[' || title || ']' FROM training_facilites_object_types WHERE tfotid = %1")
                         .arg(xp::varToInt64(f->ID))),
              QStringLiteral("[Автодром]"));
}

TEST_F(RefBookForms, ScienceLevelTypeIsWrittenOnlyWhenChosen)
{
    // The starting type is 1, shown as "Научная рота". The test clears it in the combo and expects
    // the row to keep it.
    sql(QStringLiteral("INSERT INTO science_assoc_levels (salid, levelname, leveltype) VALUES (401, 'Рота', 1)"));
    TxpEditForm *f = open(QStringLiteral("science_assoc_levels"), QStringLiteral("salid"), 401);
    ASSERT_TRUE(f);
    auto *type = child<TcxComboBox>(f, "cbType");
    ASSERT_TRUE(type);
    EXPECT_EQ(type->Text(), QStringLiteral("Научная рота"));
    // Takes the choice away, which must not write a null or another value over the stored type.
    type->SetItemIndex(-1);
    // A changed name gives the save something to write. The expected "Научная рота1" is the new
    // name followed by the old type, so it proves both that the save took place and that the type
    // was spared.
    put(f, "edtName", QStringLiteral("Научная рота"));
    f->SaveButton->click();
    ASSERT_TRUE(f->LastSaveOK);
    EXPECT_EQ(scalar(QStringLiteral("SELECT levelname || leveltype FROM science_assoc_levels WHERE salid = 401")),
              QStringLiteral("Научная рота1"));
    TxpEditForm *n = open(QStringLiteral("science_assoc_levels"), QStringLiteral("salid"), 0);
    ASSERT_TRUE(n);
    // A new row does begin with a type, "Другие", so the empty combo above comes from clearing it
    // and is not the usual state.
    EXPECT_EQ(child<TcxComboBox>(n, "cbType")->Text(), QStringLiteral("Другие"));
}

TEST_F(RefBookForms, EquipmentGroupsStoreComputersAsNull)
{
    // Group type 2 stands at position 2, "Оборудование". The test moves it to position 0, whose
    // stored form is null and not 0.
    sql(QStringLiteral("INSERT INTO equip_group (idequipgroup, groupnum, groupname, group_type) VALUES (301, '1', 'ПЭВМ', 2)"));
    TxpEditForm *f = open(QStringLiteral("equip_group"), QStringLiteral("idequipgroup"), 301);
    ASSERT_TRUE(f);
    auto *type = child<TcxComboBox>(f, "cbGroupType");
    ASSERT_TRUE(type);
    // The list ends with an empty item, and the order is checked because the positions are tied to
    // the stored values.
    EXPECT_EQ(type->ItemList().toStringList(), (QStringList{QStringLiteral("Компьютеры"), QStringLiteral("Машины"),
                                                            QStringLiteral("Оборудование"), QString()}));
    EXPECT_EQ(type->Text(), QStringLiteral("Оборудование"));
    type->SetItemIndex(0);
    f->MarkModified();
    f->SaveButton->click();
    ASSERT_TRUE(f->LastSaveOK);
    // The column is cast to text first, as coalesce needs both arguments of one type; a stored 0
    // would read "0" and fail.
    EXPECT_EQ(scalar(QStringLiteral("SELECT coalesce(group_type::text, 'null') FROM equip_group WHERE idequipgroup = 301")),
              QStringLiteral("null"));
    // A fresh form reads the null back as computers.
    dropForms();
    // Makes sure that no form of this class is left over, so that what is shown next was read from
    // the database and not kept from the earlier editing.
    ASSERT_FALSE(FindEditFormInstance(QStringLiteral("TxpEquipGroupEditForm")));
    // Created directly and not through open(), so the reference stays in this test and the form
    // lives until its end.
    TxpEditFormRef fresh = CreateEditForm(QStringLiteral("equip_group"), QStringLiteral("idequipgroup"), nullptr, QString(), 301);
    ASSERT_TRUE(fresh);
    ASSERT_TRUE(fresh->ShowIfUnlocked());
    EXPECT_EQ(shownText(fresh.get(), "cbGroupType"), QStringLiteral("Компьютеры"));
    fresh->CloseWithoutQuestion = true;
    fresh->close();
}

TEST_F(RefBookForms, CyclePickersWriteTheChosenKeyAndZeroWhenCancelled)
{
    // Cycle 7 is the row the fixture adds to discipline_cycles. The practice starts with it and
    // the attestation starts with 0, so clearing and choosing are each tested from the opposite
    // state.
    sql(QStringLiteral("INSERT INTO qdm_nir (id, index, name, cycle) VALUES (201, 'Б2.1', 'Практика', 7);"
                       "INSERT INTO qdm_finalcert (id, index, name, cycle) VALUES (201, 'Б3.1', 'Экзамен', 0);"));
    // A practice shows its cycle; a cancelled picker writes 0.
    TxpEditForm *nir = open(QStringLiteral("qdm_NIR"), QStringLiteral("id"), 201);
    ASSERT_TRUE(nir);
    EXPECT_EQ(shownText(nir, "edtCycle"), QStringLiteral("Гуманитарный цикл"));
    QString pickerTitle;
    {
        // The driver must be in place before the button is pressed: the picker is modal, and
        // ButtonClick returns only after it has been closed. The scope ends the driver before the
        // form is used further.
        ModalDriver driver;
        driver.passBusyWindows();
        driver.then([&pickerTitle](QWidget *w) {
            // The title is copied out while the window exists and compared afterwards, outside the
            // handler.
            pickerTitle = w->windowTitle();
            w->close();
        });
        child<TqdmButtonEdit>(nir, "edtCycle")->ButtonClick();
    }
    EXPECT_EQ(pickerTitle, QStringLiteral("Цикл"));
    // Closing the picker without a choice does not keep the old cycle: the name disappears at
    // once, and saving stores 0 in place of the 7.
    EXPECT_EQ(shownText(nir, "edtCycle"), QString());
    nir->SaveButton->click();
    ASSERT_TRUE(nir->LastSaveOK);
    EXPECT_EQ(scalar(QStringLiteral("SELECT cycle FROM qdm_nir WHERE id = 201")), QStringLiteral("0"));

    // A final attestation takes the chosen cycle and shows its name.
    TxpEditForm *cert = open(QStringLiteral("qdm_FinalCert"), QStringLiteral("id"), 201);
    ASSERT_TRUE(cert);
    // A stored 0 is no cycle, so the editor starts empty and a name seen later can come only from
    // the picker.
    EXPECT_EQ(shownText(cert, "edtCycle"), QString());
    {
        ModalDriver driver;
        driver.passBusyWindows();
        driver.then([](QWidget *w) {
            // The handler gets a plain widget, so the cast also checks that the window is a lookup
            // form. A failed assertion here leaves only the handler, and the picker would stay
            // open.
            auto *picker = qobject_cast<TxpLookupForm *>(w);
            ASSERT_TRUE(picker);
            // The row has to be located first, because the select button takes the row that is
            // current at that moment.
            picker->DataSource()->LocateID(7);
            picker->SelectButtonClick();
        });
        child<TqdmButtonEdit>(cert, "edtCycle")->ButtonClick();
    }
    // The name appears as soon as the picker closes, before the save; the key 7 is then looked for
    // in the row itself.
    EXPECT_EQ(shownText(cert, "edtCycle"), QStringLiteral("Гуманитарный цикл"));
    cert->SaveButton->click();
    ASSERT_TRUE(cert->LastSaveOK);
    EXPECT_EQ(scalar(QStringLiteral("SELECT cycle FROM qdm_finalcert WHERE id = 201")), QStringLiteral("7"));
}

} // namespace

// The record forms of the curriculum-side dictionaries against the real
// data service: training directions, military and science specialities.

#include "OrgFormFixture.h"

#include "Field.h"
#include "ModalDriver.h"
#include "VarUtils.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxeditors.h"
#include "qdmButtonEdit.h"
#include "qdm_data_components.h"
#include "work_programmes/selectoksonewunit.h"
#include "xpDataModuleUnit.h"
#include "xpMilitaryProfessionEditFormUnit.h"
#include "xpScienceSpecializationEditFormUnit.h"
#include "xpTrainingDirectEditFormUnit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>

namespace {

using xp::testing::ModalDriver;

// Direction 9701 has three licence links (the latest licence is 9603),
// 9702 none. Speciality 9801 is the demand of an approved open curriculum,
// 9802 has a standard and is free.
const char *const DictionariesFixture =
    "INSERT INTO c_okso (id, version, code, title, qualification, id_group, level) VALUES "
    "(9011, 4, '09.00.00', 'Информатика и вычислительная техника', NULL, NULL, 1),"
    "(9012, 4, '09.05.01', 'Применение и эксплуатация автоматизированных систем', 'Инженер', 9011, 2);"
    "INSERT INTO training_directions (training_direct_id, training_index, training_direct, okso, \"Gen_GOS\") VALUES "
    "(9701, '09.05.01', 'Применение АСУ', 9012, '3++'), (9702, '11.05.02', 'Радиотехника', NULL, NULL);"
    "INSERT INTO f_doc_hs (f_doc_hs, name, c_type_doc, num, date, num_seria, num_ser_n) VALUES "
    "(9601, 'Лицензия', 1, '2417', '2016-11-01', '90Л01', '0009451'),"
    "(9602, 'Устав', 2, '112', '2019-03-15', 'У', '1'),"
    "(9603, 'Лицензия новая', 1, '2893', '2021-04-12', '90Л02', '0012087');"
    "INSERT INTO l_doc_hs_train_dir (f_doc_hs, f_training_directions, l_doc_hs_train_dir) VALUES "
    "(9603, 9701, 9501), (9601, 9701, 9500), (9602, 9701, 9502);"
    "INSERT INTO edu_direction (edu_direct_id, name, training_direct_id, dir_reg_num, dir_reg_date, dir_state, "
    "program_level, code, p_mastering_y, p_mastering_m) VALUES "
    "(9901, 'ФГОС ВО 09.05.01', 9701, '1132', '2016-12-01', true, NULL, '09.05.01', 5, 6);"
    "INSERT INTO pek_okso (code, number, name, classificationname) VALUES ('09.05.01', '09.05.01', 'Применение АСУ', 'Инженер');"
    "INSERT INTO militaryprofession (mpid, shortname, name, edu_direct_id, status) VALUES "
    "(9801, 'АСУ', 'Применение АСУ', 9901, 2), (9802, 'РТ', 'Радиотехника', 9901, 2);"
    "INSERT INTO qualif_demands (q_demand_id, mpid, name) VALUES (9851, 9801, 'РУП АСУ');"
    "INSERT INTO curriculum (idcurriculum, cname, q_demand_id, confirm_date, close_date) VALUES "
    "(9861, 'План АСУ', 9851, '2024-06-20', NULL);"
    "INSERT INTO science_specialization (sid, code, name, branch) VALUES "
    "(9751, '2.3.1', 'Системный анализ', '{технические науки,физико-математические науки}');";

// Each TEST_F gets a fresh object of this class. The helpers open, save, scalar, sql, dm and
// dropForms are inherited. The tests count on the exact rows of DictionariesFixture, so an added
// row there changes the expected counts and aggregated texts.
class CurriculumDictionaries : public org_form_tests::OrgFormTest
{
protected:
    void SetUp() override
    {
        // The base is named explicitly, so a SetUp defined in OrgFormTest would not run here. The
        // rows this suite relies on come from the prepare call that follows.
        ModuleTest::SetUp();
        prepare(QString::fromUtf8(DictionariesFixture));
    }
    QString row(const QString &sql) { return scalar(sql); }
};

// Prefixes in the form "title: " that start the box texts returned by save, so each expectation
// checks both the kind of box and its message.
const QString Warn = QStringLiteral("Внимание: ");
const QString Info = QStringLiteral("Информация: ");

// --- training directions

TEST_F(CurriculumDictionaries, ATooLongIndexIsReportedOnLeavingAndThenTheSaveIsRefusedSilently)
{
    // Identifier 0 opens a blank form for a new record, and a successful save then inserts a row.
    auto *f = open<TxpTrainingDirectEditForm>(QStringLiteral("training_directions"), QStringLiteral("training_direct_id"), 0);
    ASSERT_TRUE(f);
    // Nine characters is the shortest length that is refused; the eight typed further down are the
    // longest shown to pass.
    f->cxDBTextEdit1->setText(QStringLiteral("123456789"));
    f->edtDirection->setText(QStringLiteral("Связь"));
    {
        // The driver must exist and know its answer before the signal is emitted, because a modal
        // box would otherwise hold up the emit with nobody to press the button.
        ModalDriver boxes;
        boxes.press(QStringLiteral("Ок"));
        // QLineEdit::setText does not emit editingFinished, so leaving the field is simulated by
        // emitting the signal directly.
        emit f->cxDBTextEdit1->editingFinished();
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen().at(0).title + QStringLiteral(": ") + boxes.seen().at(0).text,
                  Warn + QStringLiteral("Длина индекса д.б. меньше 9 символов."));
    }
    EXPECT_FALSE(f->IndexValid);
    // An empty list only means that no box appeared, not that anything was written. The unchanged
    // count of two fixture rows is what proves the refusal.
    EXPECT_EQ(save(f), QStringList());
    EXPECT_EQ(row(QStringLiteral("select count(*) from training_directions")), QStringLiteral("2"));
    // Eight characters pass; an empty generation is stored as "0".
    f->cxDBTextEdit1->setText(QStringLiteral("12345678"));
    // The length check runs again on this signal and sets IndexValid back to true. Without it the
    // flag from the nine-character text would still stand when save is called.
    emit f->cxDBTextEdit1->editingFinished();
    EXPECT_TRUE(f->IndexValid);
    EXPECT_EQ(save(f), QStringList());
    EXPECT_EQ(row(QStringLiteral("select training_direct || '|' || \"Gen_GOS\" from training_directions "
                                 "where training_index = '12345678'")),
              QStringLiteral("Связь|0"));
}

TEST_F(CurriculumDictionaries, EmptyIndexOrDirectionIsRefusedInTheInformationBoxWithTheEditorEmptied)
{
    const struct
    {
        // Each case leaves exactly one field blank, so the message shows which check answered. The
        // blanks are spaces, which means whitespace alone counts as empty.
        const char *index, *direction, *message;
    } cases[] = {{"  ", "Связь", "Заполните поле \"Индекс\"."}, {"11.05.02", " ", "Заполните поле \"Направление\"."}};
    for (const auto &c : cases) {
        auto *f = open<TxpTrainingDirectEditForm>(QStringLiteral("training_directions"), QStringLiteral("training_direct_id"), 0);
        ASSERT_TRUE(f);
        f->cxDBTextEdit1->setText(QString::fromUtf8(c.index));
        f->edtDirection->setText(QString::fromUtf8(c.direction));
        EXPECT_EQ(save(f, {QStringLiteral("Ок")}), QStringList{Info + QString::fromUtf8(c.message)});
        // In the second case the index still holds 11.05.02, so the condition rests on
        // edtDirection. Its text is compared without trimming, which means the form itself must
        // have removed the single space.
        EXPECT_TRUE(f->cxDBTextEdit1->text().trimmed().isEmpty() || f->edtDirection->text().isEmpty());
        dropForms();
    }
    EXPECT_EQ(row(QStringLiteral("select count(*) from training_directions")), QStringLiteral("2"));
}

TEST_F(CurriculumDictionaries, TheLicenceFieldsComeFromTheLatestLicenceLinkAndAreEmptyWithoutOne)
{
    // Direction 9701 is linked to documents 9603, 9601 and 9602. The last has the highest link
    // number, 9502, but its c_type_doc is 2, so it must be passed over. Of the two with type 1,
    // the one dated 2021-04-12 wins over 2016-11-01.
    auto *f = open<TxpTrainingDirectEditForm>(QStringLiteral("training_directions"), QStringLiteral("training_direct_id"), 9701);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->edtRegNum->text(), QStringLiteral("2893"));
    EXPECT_EQ(f->edtRegDate->text(), QStringLiteral("12.04.2021"));
    EXPECT_EQ(f->edtSeria->text(), QStringLiteral("90Л02"));
    EXPECT_EQ(f->edtSerNum->text(), QStringLiteral("0012087"));
    // The record stores the classifier id 9012, while the editor shows the code that belongs to
    // it.
    EXPECT_EQ(f->edtOKSO->Text(), QStringLiteral("09.05.01"));
    dropForms();
    auto *g = open<TxpTrainingDirectEditForm>(QStringLiteral("training_directions"), QStringLiteral("training_direct_id"), 9702);
    ASSERT_TRUE(g);
    // The casts give the braced list one element type, which the range loop needs when the editors
    // are declared with different classes derived from QLineEdit.
    for (QLineEdit *e : {static_cast<QLineEdit *>(g->edtRegNum), static_cast<QLineEdit *>(g->edtRegDate),
                         static_cast<QLineEdit *>(g->edtSeria), static_cast<QLineEdit *>(g->edtSerNum)})
        EXPECT_TRUE(e->text().isEmpty()) << e->objectName().toStdString();
    EXPECT_TRUE(g->edtOKSO->Text().isEmpty());
}

TEST_F(CurriculumDictionaries, TheClassifierPickerFillsTheCodeTitleQualificationAndGroup)
{
    auto *f = open<TxpTrainingDirectEditForm>(QStringLiteral("training_directions"), QStringLiteral("training_direct_id"), 9702);
    ASSERT_TRUE(f);
    {
        ModalDriver picker;
        // This runs while the picker is open. A failed ASSERT_TRUE leaves only the lambda, not the
        // test, so the checks after the click are still reached once the dialog closes.
        picker.then([](QWidget *w) {
            auto *p = qobject_cast<TSelectOKSONew *>(w);
            ASSERT_TRUE(p);
            p->cbRasdelSelect(3);
            // The first top-level item has to be group 9011 and its first child 9012, the row
            // whose values are expected after the save.
            QTreeWidgetItem *top = p->OKSOGrid->topLevelItem(0);
            top->setExpanded(true);
            p->OKSOGrid->setCurrentItem(top->child(0));
            p->SelectButton->click();
        });
        f->edtOKSOButtonClick();
        // Zero pending steps proves that the picker really opened. If it had not, the lambda and
        // its assertions would have been skipped without a failure.
        EXPECT_EQ(picker.pending(), 0);
    }
    EXPECT_EQ(f->edtOKSO->Text(), QStringLiteral("09.05.01"));
    EXPECT_EQ(save(f), QStringList());
    // concat_ws leaves out nulls, so a column that was not filled shortens the text and fails the
    // comparison. The old title Радиотехника is replaced by that of 9012, and the group name is
    // the code and title of 9011 joined by a space.
    EXPECT_EQ(row(QStringLiteral("select concat_ws('|', okso, training_direct, qualification, parentgroupname) "
                                 "from training_directions where training_direct_id = 9702")),
              QStringLiteral("9012|Применение и эксплуатация автоматизированных систем|Инженер|"
                             "09.00.00 Информатика и вычислительная техника"));
}

// --- military specialities

QString tmpTable(TxpDataModule &dm)
{
    QString name;
    // to_regclass gives null for a missing table, which coalesce turns into an empty text. The
    // pg_temp schema belongs to one database session, so the query must go through the data module
    // whose session created the table.
    dm.GetStringFromSQL(name, QStringLiteral("select coalesce(to_regclass('pg_temp.tmp_fgos_vpo')::text, '')"));
    return name;
}

TEST_F(CurriculumDictionaries, EachSpecialityFormMakesTheStandardsTableAndDropsItWhenDestroyed)
{
    auto *f = open<TxpMilitaryProfessionEditForm>(QStringLiteral("MilitaryProfession"), QStringLiteral("mpid"), 9802);
    ASSERT_TRUE(f);
    EXPECT_FALSE(tmpTable(dm()).isEmpty());
    QString standards;
    // The fixture has one edu_direction row, so the aggregate holds one item. Its name part is not
    // edu_direction.name, which is ФГОС ВО 09.05.01.
    dm().GetStringFromSQL(standards, QStringLiteral("select string_agg(edu_direct_id || ':' || training_direct || ':' || "
                                                    "name, ';') from tmp_FGOS_VPO"));
    EXPECT_EQ(standards, QStringLiteral("9901:09.05.01 Применение АСУ:Применение АСУ"));
    EXPECT_EQ(f->qdmBtFGOS->Text(), QStringLiteral("09.05.01 Применение АСУ Применение АСУ (1132, 01.12.2016)"));
    EXPECT_EQ(f->lblOKSOName->text(), QStringLiteral("09.05.01 Применение АСУ"));
    EXPECT_EQ(f->lblOKSOQualification->text(), QStringLiteral("Инженер"));
    // The text is built from p_mastering_y 5 and p_mastering_m 6, and the trailing space belongs
    // to it.
    EXPECT_EQ(f->lblStudyTime->text(), QStringLiteral("5 лет, 6 мес. "));
    dropForms();
    // The form must be destroyed first. A temporary table otherwise lasts until its session ends,
    // so an empty result here shows that the form dropped it.
    EXPECT_TRUE(tmpTable(dm()).isEmpty());
}

TEST_F(CurriculumDictionaries, ASpecialityInUseKeepsItsStandardAndCannotBeArchived)
{
    auto *used = open<TxpMilitaryProfessionEditForm>(QStringLiteral("MilitaryProfession"), QStringLiteral("mpid"), 9801);
    ASSERT_TRUE(used);
    // The use is found through a chain: demand 9851 points to speciality 9801, and curriculum 9861
    // points to that demand with a confirm_date and no close_date.
    EXPECT_TRUE(used->InUse);
    EXPECT_FALSE(used->qdmBtFGOS->isEnabled());
    EXPECT_EQ(used->cbStatus->count(), 3);
    // Index 2 is the archive entry. The list position is not the stored code: the accepted save
    // further down writes status 5.
    used->cbStatus->SetItemIndex(2);
    EXPECT_EQ(save(used, {QStringLiteral("Ок")}),
              QStringList{Warn + QStringLiteral("Нельзя установить статус \"Архив\". Существует утвержденный учебный "
                                                "план для данной военной специальности.")});
    EXPECT_EQ(row(QStringLiteral("select status from militaryprofession where mpid = 9801")), QStringLiteral("2"));
    dropForms();
    // Once the curriculum is closed the archive is allowed.
    sql(QStringLiteral("update curriculum set close_date = '2025-07-01' where idcurriculum = 9861"));
    // A new form is opened after the update, so InUse and the enabled state of the standard button
    // reflect the closed curriculum.
    auto *closed = open<TxpMilitaryProfessionEditForm>(QStringLiteral("MilitaryProfession"), QStringLiteral("mpid"), 9801);
    ASSERT_TRUE(closed);
    EXPECT_FALSE(closed->InUse);
    EXPECT_TRUE(closed->qdmBtFGOS->isEnabled());
    closed->cbStatus->SetItemIndex(2);
    EXPECT_EQ(save(closed), QStringList());
    EXPECT_EQ(row(QStringLiteral("select status from militaryprofession where mpid = 9801")), QStringLiteral("5"));
}

TEST_F(CurriculumDictionaries, SavedWithoutAStandardTheSpecialityHasNoneAndNewOnesStartInForce)
{
    auto *f = open<TxpMilitaryProfessionEditForm>(QStringLiteral("MilitaryProfession"), QStringLiteral("mpid"), 9802);
    ASSERT_TRUE(f);
    // Checks the starting point: the null read back later proves something only if the speciality
    // had a standard before.
    ASSERT_EQ(f->Standard, 9901);
    // Zero stands for no standard in the form and is written to the table as null, not as 0.
    f->Standard = 0;
    EXPECT_EQ(save(f), QStringList());
    EXPECT_EQ(row(QStringLiteral("select coalesce(edu_direct_id::text, 'null') from militaryprofession where mpid = 9802")),
              QStringLiteral("null"));
    dropForms();
    auto *n = open<TxpMilitaryProfessionEditForm>(QStringLiteral("MilitaryProfession"), QStringLiteral("mpid"), 0);
    ASSERT_TRUE(n);
    EXPECT_EQ(n->cbStatus->currentText(), QStringLiteral("Действующая"));
    EXPECT_EQ(n->lblLevel->text(), QStringLiteral("-"));
    // A refused save leaves the form usable: the same object is given a name and saved
    // successfully below.
    EXPECT_EQ(save(n, {QStringLiteral("Ок")}), QStringList{Warn + QStringLiteral("Укажите Название.")});
    n->edtName->setText(QStringLiteral("Связь"));
    EXPECT_EQ(save(n), QStringList());
    EXPECT_EQ(row(QStringLiteral("select status || '|' || coalesce(edu_direct_id::text, 'null') from militaryprofession "
                                 "where name = 'Связь'")),
              QStringLiteral("2|null"));
}

// --- science specialities

void typeInto(QWidget *w, const QString &text)
{
    // Sends the text one key press at a time, because setText would bypass the editor's key
    // handling. The character travels in the event's text, so the key code can stay unknown.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        // Lets work queued by one key press finish before the next character arrives.
        QCoreApplication::processEvents();
    }
}

TEST_F(CurriculumDictionaries, BranchesLoadAsCommaTextAndSaveBackAsTheArray)
{
    auto *f = open<TxpScienceSpecializationEditForm>(QStringLiteral("science_specialization"), QStringLiteral("sid"), 9751);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->edtBranch->text(), QStringLiteral("технические науки,физико-математические науки"));
    // The last item has 27 characters: the limit keeps the whole text.
    EXPECT_EQ(f->edtBranch->maxLength(), int(f->edtBranch->text().size()));
    EXPECT_EQ(save(f), QStringList());
    // PostgreSQL puts quotes around array elements that contain spaces, so they appear here
    // although the fixture literal has none.
    EXPECT_EQ(row(QStringLiteral("select branch::text from science_specialization where sid = 9751")),
              QStringLiteral("{\"технические науки\",\"физико-математические науки\"}"));
}

TEST_F(CurriculumDictionaries, BranchTextsOfAnyShapeAreStoredAsCleanItemsAndNeverBreakTheStatement)
{
    // Braces, quotes and blanks around an item are dropped, and so are empty items: "a,,b," gives
    // two. A backslash inside an item is kept and appears doubled in the array's text form. The
    // text with a semicolon has no comma, so it is stored as one item.
    const struct
    {
        const char *text, *stored;
    } cases[] = {
        {"a,b", "{a,b}"},
        {"{a}, \"b\" ,'c'", "{a,b,c}"},
        {"a,,b,", "{a,b}"},
        {"x\\y", "{\"x\\\\y\"}"},
        {"'); delete from science_specialization; --", "{\"); delete from science_specialization; --\"}"},
        {"", "{}"},
    };
    for (const auto &c : cases) {
        // Clearing the column first keeps a value saved by the previous case from satisfying the
        // comparison.
        sql(QStringLiteral("update science_specialization set branch = null where sid = 9751"));
        auto *f = open<TxpScienceSpecializationEditForm>(QStringLiteral("science_specialization"), QStringLiteral("sid"), 9751);
        ASSERT_TRUE(f);
        // QLineEdit::setText cuts the text to maxLength, so the limit is raised to keep the case
        // text whole.
        f->edtBranch->setMaxLength(32767);
        f->edtBranch->setText(QString::fromUtf8(c.text));
        // Text set from code does not emit textEdited, so the form is told about the change
        // explicitly.
        f->MarkModified();
        EXPECT_EQ(save(f), QStringList()) << c.text;
        EXPECT_EQ(row(QStringLiteral("select coalesce(branch::text, 'null') from science_specialization where sid = 9751")),
                  QString::fromUtf8(c.stored))
            << c.text;
        dropForms();
    }
    // The single fixture row is still there, so no case text was executed as SQL.
    EXPECT_EQ(row(QStringLiteral("select count(*) from science_specialization")), QStringLiteral("1"));
}

TEST_F(CurriculumDictionaries, TheBranchEditorSwallowsQuotesAndLimitsTheItemAfterTheLastComma)
{
    auto *f = open<TxpScienceSpecializationEditForm>(QStringLiteral("science_specialization"), QStringLiteral("sid"), 0);
    ASSERT_TRUE(f);
    f->edtBranch->setFocus();
    // The double quote, the apostrophe and the control character with code 17 must leave no trace,
    // while the letters around them arrive in order.
    typeInto(f->edtBranch, QStringLiteral("ab\"c'") + QChar(17) + QStringLiteral("d"));
    EXPECT_EQ(f->edtBranch->text(), QStringLiteral("abcd"));
    EXPECT_EQ(f->edtBranch->maxLength(), 25);
    typeInto(f->edtBranch, QStringLiteral(","));
    EXPECT_EQ(f->edtBranch->text(), QStringLiteral("abcd,"));
    // The limit is the length up to and including the last comma plus 25 for the item after it, so
    // it moves with each comma typed.
    EXPECT_EQ(f->edtBranch->maxLength(), 5 + 25);
    // Of the 30 letters sent, the last five are refused once the text reaches 30 characters.
    typeInto(f->edtBranch, QString(30, u'ж'));
    EXPECT_EQ(f->edtBranch->text(), QStringLiteral("abcd,") + QString(25, u'ж'));
}

} // namespace

// --- the colour-index lists

#include "cxColorsList.h"

namespace {

// A plain TEST without the fixture, since the lists are built from a name alone and need no
// database.
TEST(ColorsListTest, TheNamedListsHoldTheirIndicesAndAnUnknownNameNone)
{
    const ColorsList main(QStringLiteral("Main"));
    // The count is asserted, not just expected, so a shorter list stops the test before the fixed
    // positions are read.
    ASSERT_EQ(main.Count(), 16);
    EXPECT_EQ(main[0], 140);
    EXPECT_EQ(main[15], 112);
    const ColorsList shades(QStringLiteral("Main_with_shades"));
    ASSERT_EQ(shades.Count(), 60);
    EXPECT_EQ(shades[9], 4);
    EXPECT_EQ(shades[59], 140);
    const ColorsList all(QStringLiteral("All"));
    ASSERT_EQ(all.Count(), 141);
    // In this list each position holds its own number, 0 to 140.
    for (int i = 0; i < all.Count(); ++i)
        EXPECT_EQ(all[i], i);
    // Names are matched with case: "main" does not find the list called "Main". An unknown name
    // gives an empty list, so callers must check Count before indexing.
    for (const char *name : {"", "main", "Прочие"})
        EXPECT_EQ(ColorsList(QString::fromUtf8(name)).Count(), 0) << name;
}

} // namespace

// The learner file's admission tab: the entrance grades (their own table,
// one row per file), the applicant's entrance disciplines and the
// preparation level of the applicant's programme.
#include "xpKadryEditFormUnit.h"

#include "Field.h"
#include "Format.h"
#include "VarUtils.h"
#include "cxComboBox.h"
#include "cxeditors.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"

#include <QLabel>

namespace {

// The subject box's key of the selected item; 0 for none.
qint64 learnerEgeSubjectKey(const TcxComboBox *Box)
{
    // No selection (index -1) and the "Нет" row, which FillEgeSubjects gives key 0, both answer 0,
    // so callers test one value for "no subject".
    return Box->currentIndex() < 0 ? 0 : Box->currentData().toLongLong();
}

// Selects the item whose data equals Key. If neither search finds it, the index is -1 and the box
// ends with nothing selected.
void learnerSelectKey(TcxComboBox *Box, qint64 Key)
{
    // The key is searched for as a 64-bit value and then as an int, so items stored with either
    // type are found.
    int index = Box->findData(QVariant(qint64(Key)));
    if (index < 0)
        index = Box->findData(QVariant(int(Key)));
    Box->setCurrentIndex(index);
}

} // namespace

namespace {

// Digits only: no blank, no sign.
bool learnerDigitsOnly(const QString &Text)
{
    // Nine digits at most keep the value at or below 999999999, so the callers' toInt cannot
    // overflow a 32-bit int.
    if (Text.isEmpty() || Text.size() > 9)
        return false;
    // The comparison with '0' and '9' also refuses the digits of other scripts, which QChar's own
    // digit test would accept.
    for (QChar c : Text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

} // namespace

// An empty text passes because a grade may be absent. With Maximum 100, "007" passes as 7, while
// "0", "101" and "-5" fail.
bool TxpKadryEditForm::ValidateEgeGrade(const QString &Text, int Maximum)
{
    if (Text.isEmpty())
        return true;
    if (!learnerDigitsOnly(Text))
        return false;
    const int value = Text.toInt();
    return value >= 1 && value <= Maximum;
}

// Gives the piece of SQL for one grade: "085" becomes 85, while an empty text, "0" or anything
// with a non-digit becomes NULL.
QString TxpKadryEditForm::EgeValueSql(const QString &Text)
{
    // Written as the number parsed, never as the text typed.
    if (!learnerDigitsOnly(Text) || Text.toInt() == 0)
        return QStringLiteral("NULL");
    return QString::number(Text.toInt());
}

// Lists the courses marked for entrance use and makes sure that a row with key 0 stands first, so
// that the absence of a subject can be selected too.
void TxpKadryEditForm::FillEgeSubjects(TcxComboBox *Box)
{
    dataModule().FillComboFromSQL(
        Box, QStringLiteral("SELECT id, name FROM meta_course mc WHERE InEntranceExamUse = 1 ORDER BY name"), false,
        false);
    // The count is tested before item 0 is read, so an empty list also gets its "Нет" row. A list
    // that already begins with that row is left alone.
    if (Box->count() == 0 || Box->itemData(0).toLongLong() != 0 || Box->itemText(0) != QStringLiteral("Нет"))
        Box->insertItem(0, QStringLiteral("Нет"), QVariant(qint64(0)));
}

// Fills the grade editors from the file's single row in the grades table. Without a row the
// editors become empty and the subject boxes go to key 0.
void TxpKadryEditForm::LoadEgeGrades()
{
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        xp::format(QStringLiteral("SELECT * FROM xp_personal_files_ege_grades WHERE xp_pf_id = %d"), {VarToIntDef(ID, 0)}));
    // A missing row and a null column both read as an empty string, which toLongLong below turns
    // into key 0.
    const auto text = [&q](const char *Column) {
        if (q->IsEmpty())
            return QString();
        TField *f = q->FieldByName(QString::fromLatin1(Column));
        return f->IsNull() ? QString() : f->AsString();
    };
    const std::pair<TcxTextEdit *, const char *> marks[] = {
        {EgeRusLangEdit, "mark_russ"},     {EgeMathemEdit, "mark_math"},        {EgeInformatEdit, "mark_info"},
        {EgeHistoryEdit, "mark_hist"},     {EgePhysicsEdit, "mark_phys"},       {EgeGeographicEdit, "mark_geog"},
        {EgeLangEdit, "mark_lang"},        {EgeSocialEdit, "mark_social"},      {EgeChemistryEdit, "mark_chemistry"},
        {EgeBiologyEdit, "mark_biology"},
    };
    for (const auto &[edit, column] : marks)
        edit->setText(text(column));
    const std::tuple<TcxComboBox *, TcxTextEdit *, const char *, const char *> subjects[] = {
        {cxEgeDisc1, EgeGrade1, "f_courses_mark_01", "mark_disc_01"},
        {cxEgeDisc2, EgeGrade2, "f_courses_mark_02", "mark_disc_02"},
        {cxEgeDisc3, EgeGrade3, "f_courses_mark_03", "mark_disc_03"},
        {cxEgeDisc4, EgeGrade4, "f_courses_mark_04", "mark_disc_04"},
    };
    // Each box is filled before its key is selected, since the selection searches the items' data.
    for (const auto &[box, grade, key, mark] : subjects) {
        FillEgeSubjects(box);
        learnerSelectKey(box, text(key).toLongLong());
        grade->setText(text(mark));
    }
    // The selections above ran the change handler.
    EgeChanged = false;
    // setText does not emit textEdited, the signal the grade editors are connected to, so filling
    // these two after the reset leaves EgeChanged false.
    cxTactTheory->setText(text("theoretical_part"));
    cxTactPractice->setText(text("practical_part"));
}

// Writes the whole grades row from the editors, inserting it or updating the one already there, so
// the editors must hold the loaded values first. SaveData calls it inside its transaction, and
// only when EgeChanged is set.
void TxpKadryEditForm::SaveEgeGrades()
{
    // A grade without a subject is dropped from the editor as well as from the row: key 0 with
    // "70" typed is stored as NULL.
    for (const auto &[box, grade] : {std::pair<TcxComboBox *, TcxTextEdit *>{cxEgeDisc1, EgeGrade1},
                                     {cxEgeDisc2, EgeGrade2},
                                     {cxEgeDisc3, EgeGrade3},
                                     {cxEgeDisc4, EgeGrade4}})
        if (learnerEgeSubjectKey(box) == 0)
            grade->clear();
    const auto v = [](const TcxTextEdit *E) { return EgeValueSql(E->text()); };
    const auto k = [](const TcxComboBox *B) { return QString::number(learnerEgeSubjectKey(B)); };
    // The placeholders are numbered, so the arguments need not follow the columns: %17 to %20
    // (language, social studies, chemistry, biology) come last in the argument list but stand
    // before mark_disc_01 in VALUES. A new argument is best added at the end, or the numbers
    // shift.
    const QString sql = xp::format(
        QStringLiteral(
            "INSERT INTO xp_personal_files_ege_grades (xp_pf_id, mark_russ, mark_math, mark_info, mark_hist, mark_phys, "
            "mark_geog, mark_lang, mark_social, mark_chemistry, mark_biology, mark_disc_01, mark_disc_02, mark_disc_03, "
            "mark_disc_04, f_courses_mark_01, f_courses_mark_02, f_courses_mark_03, f_courses_mark_04, "
            "theoretical_part, practical_part) \r\n"
            "VALUES (%0:d, %1:s, %2:s, %3:s, %4:s, %5:s, %6:s, %17:s, %18:s, %19:s, %20:s, %7:s, %8:s, %9:s, %10:s, "
            "%11:s, %12:s, %13:s, %14:s, %15:s, %16:s) \r\n"
            "ON CONFLICT (xp_pf_id) DO UPDATE SET mark_russ = EXCLUDED.mark_russ, mark_math = EXCLUDED.mark_math, "
            "mark_info = EXCLUDED.mark_info, mark_hist = EXCLUDED.mark_hist, mark_phys = EXCLUDED.mark_phys, "
            "mark_geog = EXCLUDED.mark_geog, mark_lang = EXCLUDED.mark_lang, mark_social = EXCLUDED.mark_social, "
            "mark_chemistry = EXCLUDED.mark_chemistry, mark_biology = EXCLUDED.mark_biology, "
            "mark_disc_01 = EXCLUDED.mark_disc_01, mark_disc_02 = EXCLUDED.mark_disc_02, "
            "mark_disc_03 = EXCLUDED.mark_disc_03, mark_disc_04 = EXCLUDED.mark_disc_04, "
            "f_courses_mark_01 = EXCLUDED.f_courses_mark_01, f_courses_mark_02 = EXCLUDED.f_courses_mark_02, "
            "f_courses_mark_03 = EXCLUDED.f_courses_mark_03, f_courses_mark_04 = EXCLUDED.f_courses_mark_04, "
            "theoretical_part = EXCLUDED.theoretical_part, practical_part = EXCLUDED.practical_part"),
        {VarToIntDef(ID, 0), v(EgeRusLangEdit), v(EgeMathemEdit), v(EgeInformatEdit), v(EgeHistoryEdit),
         v(EgePhysicsEdit), v(EgeGeographicEdit), v(EgeGrade1), v(EgeGrade2), v(EgeGrade3), v(EgeGrade4),
         k(cxEgeDisc1), k(cxEgeDisc2), k(cxEgeDisc3), k(cxEgeDisc4), v(cxTactTheory), v(cxTactPractice),
         v(EgeLangEdit), v(EgeSocialEdit), v(EgeChemistryEdit), v(EgeBiologyEdit)});
    dataModule().ExecuteSQL(sql);
    EgeChanged = false;
}

// Runs for selections made by code as well as by the user, which is why LoadEgeGrades resets the
// flag after filling the boxes.
void TxpKadryEditForm::EgeComboBoxPropertiesChange()
{
    EgeChanged = true;
}

void TxpKadryEditForm::EgeGradesOnlyNumber()
{
    EgeChanged = true;
}

// Needs tblApplicant open, so LoadData calls it after opening that table. A missing record, column
// or course leaves the label blank.
void TxpKadryEditForm::LoadEntranceDisciplineCaptions()
{
    const std::pair<QLabel *, const char *> captions[] = {
        {EnterDisc01, "f_courses_child_mark_01"},
        {EnterDisc02, "f_courses_child_mark_02"},
        {EnterDisc03, "f_courses_child_mark_03"},
        {EnterDisc04, "f_courses_child_mark_04"},
    };
    for (const auto &[label, column] : captions) {
        TField *f = tblApplicant->Active() && !tblApplicant->IsEmpty() ? tblApplicant->FindField(QString::fromLatin1(column))
                                                                       : nullptr;
        QString name;
        if (f)
            dataModule().GetStringFromSQL(
                name, xp::format(QStringLiteral("select name from meta_course where id=%d"), {VarToIntDef(f->AsVariant(), 0)}));
        label->setText(name);
    }
}

// Derives the preparation level from the applicant's programme and shows it in a box the user
// cannot change.
void TxpKadryEditForm::edu_program_EditcxLookupComboBoxPropertiesChange()
{
    TField *program = tblApplicant->Active() && !tblApplicant->IsEmpty() ? tblApplicant->FindField(QStringLiteral("edu_program"))
                                                                         : nullptr;
    QVariant level;
    // The scalar subquery inside COALESCE makes the statement return one row even for an unknown
    // programme, with -1 as the level.
    dataModule().GetValueFromSQL(
        level, QStringLiteral("SELECT COALESCE((SELECT preparation_level FROM preparation_structure WHERE ps_id = ")
                   + QString::number(program ? VarToIntDef(program->AsVariant(), 0) : 0) + QStringLiteral("), -1)"));
    const int key = VarToIntDef(level, -1);
    // A level of -1 skips both searches and clears the box. Other keys are tried as 64-bit and
    // then as int.
    int index = key < 0 ? -1 : cbPreparationLevel->findData(QVariant(qint64(key)));
    if (index < 0 && key >= 0)
        index = cbPreparationLevel->findData(QVariant(key));
    cbPreparationLevel->setCurrentIndex(index);
}

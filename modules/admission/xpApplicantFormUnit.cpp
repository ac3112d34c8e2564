// The list of applicants: filters, the add with a copied person, the delete
// with the satellite rows, the export and the assignment of a profession.
#include "xpApplicantFormUnit.h"

#include "AdvGlowButton.h"
#include "Clock.h"
#include "DateUtils.h"
#include "ModuleContract.h"
#include "ModuleSql.h"
#include "TableEvents.h"
#include "TableEventsCatalogue.h"
#include "cxComboBox.h"
#include "xpFormFields.h"
#include "cxRxDateEdit.h"
#include "messagesGUIunit.h"
#include "data_exchange/persons/PersonalDocumentsSync.h"
#include "queryexporthelperunit.h"
#include "xpDataModuleUnit.h"
#include "xpDateChecks.h"
#include "xpFileDialogs.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpLookupFormUnit.h"
#include "xpMessageUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpUtilUnit.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScopeGuard>

namespace applicant_list {

// The four approval columns are texts; a value that is no number counts 0.
QString approvalNumber(const char *Column)
{
    // The regular expression is tested inside CASE so that the cast to integer runs just for texts
    // of digits; a bare cast would stop the whole query at the first other text. ' 1 ' gives 1;
    // '-1', an empty text and NULL fall to ELSE and give 0. Column goes into the SQL unquoted, so
    // it has to be a fixed column name.
    return QStringLiteral("(CASE WHEN trim(A.%1) ~ '^[0-9]+$' THEN trim(A.%1)::integer ELSE 0 END)")
        .arg(QLatin1String(Column));
}

// Compares text with text, unlike approvalNumber: '1' and ' 1 ' give 'Да', while '01', which
// approvalNumber counts as 1, gives 'Нет'. IF is called as a function, which PostgreSQL does not
// have built in, so the database must provide it.
QString yesNo(const char *Column)
{
    return QStringLiteral("IF(trim(A.%1) = '1', 'Да', 'Нет')").arg(QLatin1String(Column));
}

// ApplicantListSQL uses this expression both as the shown column and inside ORDER BY UPPER(...),
// so the list is sorted by the very text it displays. The separating blanks stay when a part is
// NULL: a person without a middle name gets a text ending in a blank.
const char *const FullName = "CONCAT(COALESCE(A.Child_LastName,''), ' ', COALESCE(A.Child_FirstName,''), ' ', "
                             "COALESCE(A.Child_MidName,''))";

// "Отец: " or the others' block of the parents' text; Gap stands between
// the first and the middle name.
QString parentBlock(const char *Title, const char *Prefix, const char *Gap)
{
    // Prefix is the start of the column names: "Father" leads to A.Father_LastName, A.Father_Work
    // and so on. The pieces are glued with ||, which yields NULL as soon as one operand is NULL,
    // so each column has its own COALESCE; without it one empty field would blank the whole cell
    // for the parents.
    const QString p = QLatin1String(Prefix);
    QStringList parts;
    parts << QStringLiteral("'%1' || COALESCE(A.%2_LastName,'') || ' ' || COALESCE(A.%2_FirstName,'') || '%3' || "
                            "COALESCE(A.%2_MidName,'')")
                 .arg(QString::fromUtf8(Title), p, QLatin1String(Gap));
    // The part's name is used twice: with the prefix it forms the column (A.Father_Military_Rank),
    // and alone it tells ApplicantParentPartSQL whether the column holds a key to look up. The
    // order here is the order of the lines in the cell.
    for (const char *c : {"Work", "Subject", "Military_District", "Arm", "Military_Number", "Military_Rank", "Military_Pos",
                          "Military_Long"})
        parts << QStringLiteral("COALESCE(") + ApplicantParentPartSQL(QStringLiteral("A.") + p + u'_' + QLatin1String(c),
                                                              QLatin1String(c))
                     + QStringLiteral(",'')");
    // The name and the eight parts are separated by chr(10). An empty part still keeps its line
    // break, so the position of a line within the block tells which field it is.
    return parts.join(QStringLiteral(" || chr(10) || "));
}

} // namespace applicant_list

// Turns one column of a parent into an SQL expression of type text. Three parts hold keys and
// become scalar subselects on their reference tables; such a subselect gives NULL for a key that
// is not found, which the caller's COALESCE turns into an empty text. Column is inserted as it
// stands, while Part is matched without regard to case.
QString ApplicantParentPartSQL(const QString &Column, const QString &Part)
{
    if (Part.compare(QLatin1String("Subject"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("(SELECT s.subject FROM xp_subjects s WHERE s.idsubject = ") + Column + u')';
    // NULLIF makes an empty code NULL, the || chain around it then becomes NULL too, and COALESCE
    // replaces it with an empty text. So name 'X' with code 'Y' reads 'X [Y]', and without a code
    // just 'X', with no empty brackets.
    if (Part.compare(QLatin1String("Military_District"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("(SELECT CONCAT(d.name, COALESCE(' [' || NULLIF(d.SVOCode, '') || ']', ''))::text FROM "
                              "militarydistrict d WHERE d.mdid = ")
               + Column + u')';
    if (Part.compare(QLatin1String("Military_Rank"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("(SELECT r.name FROM military_rank r WHERE r.id_mil_rank = ") + Column + u')';
    // The cast lets the caller wrap a column of another type in COALESCE(..., ''): for an integer
    // column PostgreSQL would otherwise try to read '' as an integer and fail.
    return Column + QStringLiteral("::text");
}

QString ApplicantListWhereClause(const TApplicantListFilter &Filter)
{
    const TDateTime from = xp::dateTimeToDays(xp::naiveDateTime(Filter.From));
    const TDateTime to = xp::dateTimeToDays(xp::naiveDateTime(Filter.To));
    // "1=1" lets each later condition start with AND whichever others are present. The last two
    // arguments are fractions of a day: 0 is 00:00:00 and 86399/86400 is 23:59:59, the bounds for
    // the first and the last day of the period.
    QString w = QStringLiteral(" WHERE 1=1 ") + QStringLiteral(" AND Date ")
                + SqlDateTimeRange(from, to, 0, (86400.0 - 1) / 86400.0);
    // Any other status, such as the -1 that BuildWhereClause sets for "Все", adds no condition.
    // Rows whose isstudent is NULL match neither comparison, so they show up just when no status
    // is chosen.
    if (Filter.Status == 0)
        w += QStringLiteral(" AND isstudent = 0");
    else if (Filter.Status == 1)
        w += QStringLiteral(" AND isstudent <> 0");
    // Zero stands for "not filtered" in the numeric fields, so a real key must never be 0. With
    // Status 1, StudyYear 5 and Faculty 3 the result ends in " AND isstudent <> 0 AND studyyear =
    // 5 AND A.faculty = 3".
    if (Filter.StudyYear != 0)
        w += QStringLiteral(" AND studyyear = ") + QString::number(Filter.StudyYear);
    // The category is the one filter that is a text, so it goes through SqlStringLiteral; the
    // others are integers written by QString::number.
    if (!Filter.Category.isEmpty())
        w += QStringLiteral(" AND category_aplicant = ") + SqlStringLiteral(Filter.Category);
    if (Filter.Programme != 0)
        w += QStringLiteral(" AND edu_program = ") + QString::number(Filter.Programme);
    if (Filter.Faculty != 0)
        w += QStringLiteral(" AND A.faculty = ") + QString::number(Filter.Faculty);
    if (Filter.Direction != 0)
        w += QStringLiteral(" AND A.training_direct = ") + QString::number(Filter.Direction);
    return w;
}

// Where is placed right after the joins and must bring its own WHERE keyword, as the result of
// ApplicantListWhereClause does. The joins are LEFT JOINs so that an applicant without a faculty,
// year, profession or direction stays in the list with those cells empty.
QString ApplicantListSQL(const QString &Where)
{
    using namespace applicant_list;
    const QString name = QLatin1String(FullName);
    // xp_key comes first as the row's key. A state other than 1, 2 or 3, NULL included, reads
    // 'Новый'. "Допуск" adds up the four approvals: 1+1+1+1 = 4 shows 'Есть', while one missing
    // approval gives 3 and an empty cell. Names in double quotes, such as "ShortName" of faculty,
    // keep their case in PostgreSQL; MP.ShortName without quotes means the column shortname, so
    // the quotes can't be added or dropped freely.
    return QStringLiteral("SELECT A.xp_key, ") + name
           + QStringLiteral(
               " AS \"ФИО\", A.Date AS \"Дата\", F.\"ShortName\" AS \"Факультет для поступления\", "
               "concat(MP.ShortName, ' ', MP.name) AS \"Военная специальность\", "
               "td.training_index || ' ' || td.training_direct AS \"Направление подготовки\", "
               "CASE A.state WHEN 1 THEN 'Прибыл' WHEN 2 THEN 'Прошел испытания' WHEN 3 THEN 'Отказано' ELSE 'Новый' END "
               "AS Статус, A.whenarrived AS \"Дата прибытия\", IF(A.IsStudent = 0, '', 'Зачислен') AS \"Зачислен\", "
               "S.name AS \"Год набора\", IF(")
           + approvalNumber("lawyer") + QStringLiteral(" + ") + approvalNumber("medic") + QStringLiteral(" + ")
           + approvalNumber("Psychologist") + QStringLiteral(" + ") + approvalNumber("secretaryPC")
           + QStringLiteral(" = 4, 'Есть', '') AS \"Допуск\", A.pers_file_nr AS \"Рег. номер\", A.number_in AS \"Вх. номер\", "
                            "A.Child_Is_Docs_Sent AS \"Документы отправлены\", A.group_nr AS \"№ группы\"\r\n"
                            "FROM xp_applicant A\r\n"
                            "LEFT JOIN faculty F ON A.faculty = F.idfaculty\r\n"
                            "LEFT JOIN studyyears S ON S.syid = A.studyyear\r\n"
                            "LEFT JOIN militaryprofession MP ON MP.mpid = A.\"MilitaryProfession\"\r\n"
                            "LEFT JOIN training_directions td ON td.training_direct_id = A.training_direct\r\n")
           + Where + QStringLiteral("\r\nORDER BY UPPER(") + name + QStringLiteral(")");
}

// Builds one row per applicant for the spreadsheet. Languages, measurements, privileges and
// missing documents are gathered by correlated subselects with string_agg; joining these tables
// instead would repeat the applicant once per satellite row.
QString ApplicantExportSQL(const QString &Ids)
{
    using namespace applicant_list;
    // The keys become part of the statement's text inside IN (...), so they pass through
    // SafeKeyList first.
    const QString ids = xp::SafeKeyList(Ids);
    QStringList c;
    // The order in this list is the order of the columns in the query. string_agg over no rows
    // gives NULL, hence the COALESCE around the two privilege columns. Lines of the privileges and
    // of their additional information are both ordered by xp_pf_pp, so line n of one cell belongs
    // to the same record as line n of the other, as long as the values hold no line breaks.
    c << QStringLiteral("A.caption AS \"Регистр. номер\"")
      << QStringLiteral("COALESCE((SELECT md.name FROM militarydistrict md WHERE md.mdid = A.district), '') AS \"Округ\"")
      << QStringLiteral("COALESCE((SELECT s.subject FROM xp_subjects s WHERE s.idsubject = A.subject), '') AS \"Субъект\"")
      << QStringLiteral("CONCAT(A.Child_LastName, ' ', A.Child_FirstName, ' ', A.Child_MidName) AS \"ФИО\"")
      << QStringLiteral("A.Child_Birth AS \"Дата рождения.\"") << QStringLiteral("A.Child_Edu AS \"Образ. Уч-е\"")
      << QStringLiteral("A.Child_Mark AS \"Ср. балл\"") << QStringLiteral("A.faculty AS \"Факультет поступления\"")
      << QStringLiteral("(SELECT string_agg(l.course_name, chr(10) || ' ' ORDER BY l.xp_pf_l_id) FROM xp_applicant_file_lang l "
                        "WHERE l.mid = A.xp_key AND COALESCE(l.course_name, '') <> '') AS \"Изучаемый язык\"")
      << QStringLiteral("A.Child_Mark_Math AS \"Оц. Матем-ка\"") << QStringLiteral("A.Child_Mark_Russ AS \"Оц. Русский\"")
      << QStringLiteral("A.Child_Mark_Lang AS \"Оц. Ин-ный\"")
      << QStringLiteral("(SELECT string_agg(x.AntroName || ': ' || COALESCE(aa.value, ''), chr(10) ORDER BY aa.idAntro) "
                        "FROM xp_applicant_antro aa JOIN xp_antro x ON x.idAntro = aa.idAntro WHERE aa.idApplicant = A.xp_key) "
                        "AS \"Антропометр. Данные\"")
      << QStringLiteral("A.Child_Enter_Value AS \"Альтернативное УЗ\"") << QStringLiteral("A.Source AS \"Откуда узнали\"")
      << QStringLiteral("A.School2Enter AS \"Училище\"")
      << QStringLiteral("(") + parentBlock("Отец: ", "Father", " ") + QStringLiteral(" || chr(10) || ")
             + parentBlock("Мать: ", "Mother", "  ") + QStringLiteral(" || chr(10) || ")
             + parentBlock("Опекун: ", "Trustee", "  ") + QStringLiteral(") AS \"Родители\"")
      << QStringLiteral("COALESCE(A.Category, '') AS \"Социальный состав\"")
      << QStringLiteral("COALESCE(A.SocialStatus, '') AS \"Социальный статус\"")
      << QStringLiteral("COALESCE((SELECT string_agg(COALESCE(p.Privilege_family, '') || ': ' || COALESCE(p.PrivilegeName, ''), "
                        "chr(10) || ' ' ORDER BY p.xp_pf_pp) FROM xp_applicant_file_privilege p WHERE p.mid = A.xp_key), '') "
                        "AS \"Льготы\"")
      << QStringLiteral("COALESCE((SELECT string_agg(COALESCE(p.Privilege_family, '') || ': ' || COALESCE(p.Additional, ''), "
                        "chr(10) || ' ' ORDER BY p.xp_pf_pp) FROM xp_applicant_file_privilege p WHERE p.mid = A.xp_key), '') "
                        "AS \"Дополнительные сведения\"")
      << QStringLiteral("A.Tel_Home AS \"Телефон дом.\"") << QStringLiteral("A.Tel_Work AS \"Телефон раб.\"")
      << QStringLiteral("A.Tel_Mobile AS \"Телефон Моб.\"") << QStringLiteral("A.Post_Addr AS \"Почтовый адрес\"")
      << QStringLiteral("A.Email AS \"Е-mail\"") << yesNo("lawyer") + QStringLiteral(" AS \"Юрист\"")
      << yesNo("medic") + QStringLiteral(" AS \"Медик\"") << yesNo("Psychologist") + QStringLiteral(" AS \"Психолог\"")
      << yesNo("secretaryPC") + QStringLiteral(" AS \"Секретарь ПК\"") << QStringLiteral("A.CauseFailure AS \"Причина отказа\"");
    // Separate loops keep the columns grouped: three exam names, then three exam grades, then
    // three test grades. arg(i) fills both places marked %1, the column and its caption: i = 2
    // gives A.EnterExam2Name AS "Экзамен2".
    for (int i = 1; i <= 3; ++i)
        c << QStringLiteral("A.EnterExam%1Name AS \"Экзамен%1\"").arg(i);
    for (int i = 1; i <= 3; ++i)
        c << QStringLiteral("A.EnterExam%1Grade AS \"Оцен. %1\"").arg(i);
    for (int i = 1; i <= 3; ++i)
        c << QStringLiteral("A.EnterTest%1Grade AS \"Псих T%1\"").arg(i);
    c << QStringLiteral("IF(A.testready = 1, 'Да', 'Нет') AS \"Годен к экз\"")
      << QStringLiteral("A.healthstate AS \"Сост. Здоровья\"")
      << QStringLiteral("(SELECT string_agg(COALESCE(d.DocName, '') || ': ' || COALESCE(d.Description, ''), chr(10) ORDER BY "
                        "d.xp_key) FROM xp_applicant_need_docs d WHERE d.idApplicant = A.xp_key) AS \"Не хватает документов\"")
      << QStringLiteral("A.arteduc AS \"Доп худож-ное\"") << QStringLiteral("A.musiceduc AS \"Доп. музыкальное\"")
      << QStringLiteral("A.sporteduc AS \"Доп. спортивное\"") << QStringLiteral("A.othereduc AS \"Доп. другое\"")
      << QStringLiteral("A.portfoliograde AS \"Оц. портфолио\"") << QStringLiteral("A.Body AS \"Доп. информация\"");
    // ORDER BY refers to the output column by its alias, so renaming "ФИО" in the list above means
    // changing it here too.
    return QStringLiteral("SELECT ") + c.join(QStringLiteral(",\r\n  "))
           + QStringLiteral("\r\nFROM xp_applicant A\r\nWHERE A.xp_Key IN (") + ids
           + QStringLiteral(")\r\nORDER BY \"ФИО\"");
}

QString ApplicantExportSheetName(const QString &FileName)
{
    // Excel allows at most 31 characters in a sheet name, so the file's name is cut to that
    // length. The folder is dropped and the extension stays: "/tmp/list.xlsx" gives "list.xlsx".
    return QFileInfo(FileName).fileName().left(31);
}

// Deletes the rows of four tables that belong to one applicant. Two of them refer to the applicant
// by mid and two by idApplicant. %0:d names the argument by its index, so the single Id fills all
// four places. The last statement has no semicolon; a caller that appends more SQL has to add one.
QString ApplicantSatelliteDeleteSQL(int Id)
{
    return xp::format(QStringLiteral("DELETE FROM xp_applicant_file_lang WHERE mid = %0:d;\r\n"
                                     "DELETE FROM xp_applicant_file_privilege WHERE mid = %0:d;\r\n"
                                     "DELETE FROM xp_applicant_antro WHERE idApplicant = %0:d;\r\n"
                                     "DELETE FROM xp_applicant_need_docs WHERE idApplicant = %0:d"),
                      {Id});
}

namespace applicant_list {

// The satellite rows go in the transaction of the row's own delete.
class TxpTableEvents_xp_applicant : public TxpTableEvents
{
public:
    using TxpTableEvents::TxpTableEvents;
    // Adds the semicolon that closes the last of the four deletes, so that another statement can
    // follow in the same text.
    QString DeleteSQLBefore(int Id) override { return ApplicantSatelliteDeleteSQL(Id) + QStringLiteral(";"); }
    bool GetAccessSection(QString &Group, QString &Section) override
    {
        Group = QStringLiteral("Справочники");
        Section = QStringLiteral("Кандидаты");
        return true;
    }
};

} // namespace applicant_list

// Binds the rule to the table's name. CanDeleteRecord of the list lets a delete through without
// looking at dependent rows and counts on this registration; without it the languages, privileges,
// measurements and missing documents would not be removed by this rule.
void registerApplicantTableRules(xp::TModuleRegistry &Registry)
{
    Registry.RegisterTableRules<applicant_list::TxpTableEvents_xp_applicant>(QStringLiteral("xp_applicant"), QString());
}

// --- the form ---------------------------------------------------------------

TxpApplicantForm::TxpApplicantForm(QObject *Owner) : TxpLookForm(Owner, TDeferredLookCreate{})
{
    // The base is constructed in its deferred mode so that the controls exist before creation is
    // finished. FormCreate fills edtStatus, edtStudyYear and the others that buildUi makes, so
    // buildUi has to stay ahead of FinishLookCreate.
    buildUi();
    FinishLookCreate();
    // The export and the assignment of a profession work on several marked rows at once.
    DataGrid->setMultiSelect(true);
    // The two pickers are replaceable functions, and their callers test them for being empty
    // before the call. A result of 0 means that nothing was picked: BeforeAdd then cancels the
    // add, and the assignment ends without a change.
    PickPersonToCopy = [] { return SelectPersonToCopy(QStringLiteral("xp_applicant")); };
    // The inner joins limit the choice to professions whose edu_direction row belongs to the given
    // training direction and has an existing programme level; a profession lacking either is not
    // offered.
    PickMilitaryProfession = [](int Direction) {
        return int(SelectFromTable(
            QStringLiteral("MilitaryProfession mp JOIN edu_direction ed ON ed.edu_direct_id = mp.edu_direct_id AND "
                           "ed.training_direct_id = ")
                + QString::number(Direction) + QStringLiteral(" JOIN preparation_structure ps ON ps.ps_id = ed.program_level"),
            QStringLiteral("mpid"),
            QStringLiteral("mp.shortname AS \"Специальность\", mp.name AS \"Название\", ps.name AS \"уровень образ.программы\""),
            QString(), QString(), false, QVariant(), QStringLiteral("mp.shortname, mp.name"),
            QStringLiteral("Выбор значения")));
    };
}

TxpApplicantForm::~TxpApplicantForm() = default;

void TxpApplicantForm::buildUi()
{
    setObjectName(QStringLiteral("xpApplicantForm"));
    setWindowTitle(QStringLiteral("Кандидаты"));
    HiddenButtons |= 1 << 3;
    pnlApplicantFilter = new QWidget(ClientArea());
    pnlApplicantFilter->setObjectName(QStringLiteral("pnlApplicantFilter"));
    auto *grid = new QGridLayout(pnlApplicantFilter);
    grid->setContentsMargins(8, 4, 8, 4);
    // The drop-down list style lets the user pick an item but not type one, which is what allows
    // the filters to be read by currentIndex() and by the key of the selected item.
    auto combo = [this](const char *Name) {
        auto *b = new TcxComboBox(pnlApplicantFilter);
        b->setObjectName(QLatin1String(Name));
        b->setStyle(TComboBoxStyle::csDropDownList);
        b->loaded();
        // A long direction shows whole in the list, not across the window.
        xp::fitComboBox(b);
        return b;
    };
    cxDateEditFrom = new TcxRxDateEdit(pnlApplicantFilter);
    cxDateEditFrom->setObjectName(QStringLiteral("cxDateEditFrom"));
    cxDateEditTo = new TcxRxDateEdit(pnlApplicantFilter);
    cxDateEditTo->setObjectName(QStringLiteral("cxDateEditTo"));
    edtStatus = combo("edtStatus");
    edtStudyYear = combo("edtStudyYear");
    categoryapplicantedit = combo("categoryapplicantedit");
    edu_program_edit = combo("edu_program_edit");
    cxCbxFacult = combo("cxCbxFacult");
    cxCbxTrainingDirections = combo("cxCbxTrainingDirections");
    int row = 0;
    // row is captured by reference, so each ++row below moves the next pair down a line. Col is
    // the caption's column and the control goes one to the right: the left pair takes columns 0
    // and 1, the right pair 2 and 3. Column 4 is left for the refresh button, and the empty column
    // 5 takes up the spare width.
    auto labelled = [&](const QString &Caption, QWidget *W, int Col = 0) {
        grid->addWidget(new QLabel(Caption, pnlApplicantFilter), row, Col);
        grid->addWidget(W, row, Col + 1);
    };
    labelled(QStringLiteral("Дата с"), cxDateEditFrom);
    labelled(QStringLiteral("по"), cxDateEditTo, 2);
    ++row;
    labelled(QStringLiteral("Зачисление"), edtStatus);
    labelled(QStringLiteral("Год набора"), edtStudyYear, 2);
    ++row;
    labelled(QStringLiteral("Категория кандидата"), categoryapplicantedit);
    labelled(QStringLiteral("Поступление на обр.прогр."), edu_program_edit, 2);
    ++row;
    labelled(QStringLiteral("Факультет"), cxCbxFacult);
    labelled(QStringLiteral("Направление подготовки (специальность)"), cxCbxTrainingDirections, 2);
    RefreshButton = new TAdvGlowButton(pnlApplicantFilter);
    RefreshButton->setObjectName(QStringLiteral("RefreshButton"));
    RefreshButton->setText(QStringLiteral("Обновить"));
    // An auto-default button in a Qt dialog can be pressed by Enter while another control has the
    // focus; this switches that off for the refresh button.
    RefreshButton->setAutoDefault(false);
    grid->addWidget(RefreshButton, row, 4);
    grid->setColumnStretch(5, 1);
    // Index 0 puts the filters above everything else in the client area. The cast gives null for a
    // layout that is not a box layout, and the insertion is then skipped.
    if (auto *root = qobject_cast<QBoxLayout *>(ClientArea()->layout()))
        root->insertWidget(0, pnlApplicantFilter);

    // May be null when the bottom panel has no box layout, which is why both insertions below test
    // it.
    auto *buttons = qobject_cast<QBoxLayout *>(BottomPanel->layout());
    // Stores the new button in the member passed by reference and ties it to a member function.
    // Handler is captured by value, because the lambda's parameter is gone by the time the button
    // is clicked.
    auto button = [&](TAdvGlowButton *&B, const char *Name, const QString &Caption, void (TxpApplicantForm::*Handler)()) {
        B = AddCommandButton(Name, Caption, [this, Handler] { (this->*Handler)(); });
    };
    button(AdvGlowButton4, "AdvGlowButton4", QStringLiteral("В эл. таблицу"), &TxpApplicantForm::AdvGlowButton4Click);
    button(AssignMilitaryProfessionButton, "AssignMilitaryProfessionButton", QStringLiteral("Распределить по ВС"),
           &TxpApplicantForm::AssignMilitaryProfessionButtonClick);
    edtScanner = new TcxComboBox(BottomPanel);
    edtScanner->setObjectName(QStringLiteral("edtScanner"));
    edtScanner->setStyle(TComboBoxStyle::csDropDownList);
    edtScanner->loaded();
    // Counting from the end keeps the last two items of the panel last: with five items the list
    // goes in at index 3, ahead of items 3 and 4. The later insertion of cbCopy works the same
    // way, so the order of these calls decides the order on the panel.
    if (buttons)
        buttons->insertWidget(buttons->count() - 2, edtScanner);
    button(Scan, "Scan", QStringLiteral("Скан.результ.ПП"), &TxpApplicantForm::ScanClick);
    button(AdvGlowButton1, "AdvGlowButton1", QStringLiteral("Запрос ГИА"), &TxpApplicantForm::AdvGlowButton1Click);
    button(AdvGlowButton3, "AdvGlowButton3", QStringLiteral("Импорт ГИА"), &TxpApplicantForm::AdvGlowButton3Click);
    button(Flds83t645View, "Flds83t645View", QStringLiteral("Поля 83Т645"), &TxpApplicantForm::Flds83t645ViewClick);
    button(ImportButton, "ImportButton", QStringLiteral("Импорт из эл. таблицы"), &TxpApplicantForm::ImportButtonClick);
    cbCopy = new QCheckBox(QStringLiteral("из существующего ЛД"), BottomPanel);
    cbCopy->setObjectName(QStringLiteral("cbCopy"));
    if (buttons)
        buttons->insertWidget(buttons->count() - 2, cbCopy);
    connect(RefreshButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("RefreshButtonClick"), [this] { RefreshButtonClick(); }); });

    // The loop runs over the addresses of the two members, so both dialogs are created and set up
    // alike; the form is their parent and deletes them. The default suffix completes a name typed
    // without one: "list" becomes "list.csv".
    for (QFileDialog **d : {&SaveDialog, &OpenDialog}) {
        *d = new QFileDialog(this);
        (*d)->setDefaultSuffix(QStringLiteral("csv"));
        (*d)->setNameFilters(xp::filterToNameFilters(QStringLiteral("*.csv|*.csv")));
        (*d)->setOption(QFileDialog::DontUseNativeDialog);
    }
    SaveDialog->setObjectName(QStringLiteral("SaveDialog"));
    SaveDialog->setAcceptMode(QFileDialog::AcceptSave);
    OpenDialog->setObjectName(QStringLiteral("OpenDialog"));
    OpenDialog->setAcceptMode(QFileDialog::AcceptOpen);
    OpenDialog->setFileMode(QFileDialog::ExistingFile);
}

void TxpApplicantForm::FormCreate()
{
    TxpLookForm::FormCreate();
    // Nothing fills the scanner list yet.
    edtScanner->setEnabled(edtScanner->count() > 0);
    Scan->setEnabled(edtScanner->count() > 0);
    const QDate today = xp::today();
    // The starting period runs from twelve months back to tomorrow. addMonths keeps to valid days:
    // from 29 February it goes to 28 February of the year before.
    cxDateEditFrom->setDate(today.addMonths(-12));
    cxDateEditTo->setDate(today.addDays(1));
    edtStatus->clear();
    // BuildWhereClause derives the status from the position, not from the key: index 0 gives -1,
    // index 1 gives 0, index 2 gives 1. Items may not be reordered or inserted here without
    // changing that calculation.
    AddComboItem(edtStatus, -1, QStringLiteral("Все"));
    AddComboItem(edtStatus, 0, QStringLiteral("Не зачислен"));
    AddComboItem(edtStatus, 1, QStringLiteral("Зачислен"));
    edtStatus->setCurrentIndex(0);
    // The LEFT JOIN keeps intake years that have no school year; in PostgreSQL a descending order
    // puts their NULL dates first. The first item must stand for all years, since BuildWhereClause
    // and ApplicantFilterYear read index 0 as "no filter".
    dataModule().FillComboFromSQL(edtStudyYear,
                                  QStringLiteral("SELECT Y.syid, Y.name FROM studyyears Y LEFT OUTER JOIN school_year SY ON "
                                                 "SY.xp_key = Y.school_year ORDER BY SY.begdate DESC"),
                                  true, false);
    edtStudyYear->setCurrentIndex(0);
    categoryapplicantedit->clear();
    // "Все" has to stay at index 0, which BuildWhereClause treats as no category; the texts after
    // it are compared with category_aplicant as they are.
    categoryapplicantedit->addItem(QStringLiteral("Все"));
    categoryapplicantedit->addItems(ApplicantCategories());
    categoryapplicantedit->setCurrentIndex(0);
    // The join with prep_struc_category is an inner one, so a programme whose listener_category
    // has no match is left out of the filter.
    dataModule().FillComboFromSQL(edu_program_edit,
                                  QStringLiteral("SELECT ps.ps_id, ps.name FROM preparation_structure ps, prep_struc_category cat "
                                                 "WHERE ps.listener_category = cat.cid ORDER BY ps.name"),
                                  true, false);
    edu_program_edit->setCurrentIndex(0);
}

void TxpApplicantForm::FormShow()
{
    TxpLookForm::FormShow();
    // Just the answer "нет", in any letter case, hides the button; any other answer, an empty one
    // included, leaves it visible and enabled.
    const bool exchange = AccessObjecLocal(QStringLiteral("Режимы"),
                                           QStringLiteral("Взаимодействие со сторонними информационными системами"))
                              .compare(QStringLiteral("нет"), Qt::CaseInsensitive)
                          != 0;
    Flds83t645View->setVisible(exchange);
    Flds83t645View->setEnabled(exchange);
    // Faculties and directions are filled here and not in FormCreate, so a repeated call of
    // FormShow reloads both lists and resets these two filters, while the period, status, year,
    // category and programme keep their values.
    dataModule().FillComboFromSQL(cxCbxFacult,
                                  QStringLiteral("SELECT idfaculty, \"ShortName\" FROM faculty ORDER BY faculty"), true, false);
    if (cxCbxFacult->count() > 0)
        cxCbxFacult->setCurrentIndex(0);
    dataModule().FillComboFromSQL(cxCbxTrainingDirections,
                                  QStringLiteral("SELECT training_direct_id, concat(training_index, ' ', training_direct) FROM "
                                                 "training_directions ORDER BY training_index, training_direct"),
                                  true, false);
    // Selects by key 0, the value that means "no filter" in TApplicantListFilter, where the
    // faculty above is set by position.
    SelectComboByKey(cxCbxTrainingDirections, 0);
    if (edtScanner->isVisible() && edtScanner->isEnabled() && edtScanner->count() > 0)
        edtScanner->setCurrentIndex(0);
}

QString TxpApplicantForm::BuildWhereClause() const
{
    TApplicantListFilter f;
    f.From = cxDateEditFrom->Date();
    f.To = cxDateEditTo->Date();
    // Both index 0 (all) and index -1 (nothing selected) give 0, which ApplicantListWhereClause
    // takes as no condition. The key is read just for a real choice.
    const auto key = [](const TcxComboBox *Box) { return Box->currentIndex() >= 1 ? int(GetSelectedKey(Box, 0)) : 0; };
    // With "Зачислен" at index 2 this gives 2 - 1 = 1, and with "Не зачислен" at index 1 it gives
    // 0; "Все" and an empty selection give -1.
    f.Status = edtStatus->currentIndex() >= 1 ? edtStatus->currentIndex() - 1 : -1;
    f.StudyYear = key(edtStudyYear);
    f.Programme = key(edu_program_edit);
    f.Faculty = key(cxCbxFacult);
    f.Direction = key(cxCbxTrainingDirections);
    if (categoryapplicantedit->currentIndex() >= 1)
        f.Category = categoryapplicantedit->currentText();
    return ApplicantListWhereClause(f);
}

void TxpApplicantForm::GetSQL(QString &SQL)
{
    // The statement is built from the current state of the filter controls on each call; no copy
    // of the filter is kept in the form.
    SQL = ApplicantListSQL(BuildWhereClause());
}

void TxpApplicantForm::UpdateButtons()
{
    // The base call comes first because the lines below copy the states of its buttons: assigning
    // a profession follows the right to edit, and both imports follow the right to add.
    TxpLookForm::UpdateButtons();
    AssignMilitaryProfessionButton->setEnabled(EditButton->isEnabled());
    ImportButton->setEnabled(AddButton->isEnabled());
    AdvGlowButton3->setEnabled(AddButton->isEnabled());
}

// Runs before a new record is opened and passes it the person to copy through the CopyMID
// parameter. A refusal by the base class ends the method at once, so the person picker does not
// appear for an add that is not allowed.
void TxpApplicantForm::BeforeAdd(QObject *Sender, bool &Allow)
{
    TxpLookForm::BeforeAdd(Sender, Allow);
    if (!Allow)
        return;
    // Stays 0 when the copy box is not ticked. The parameter is written in that case too, so a
    // person chosen for an earlier add is not carried over to this one.
    int mid = 0;
    if (cbCopy->isChecked()) {
        mid = PickPersonToCopy ? PickPersonToCopy() : 0;
        if (mid <= 0) {
            Allow = false;
            return;
        }
    }
    setParam(QStringLiteral("CopyMID"), mid);
}

bool TxpApplicantForm::CanDeleteRecord(QObject *, qint32)
{
    // The satellite rows go with the row's delete (the table rule).
    return true;
}

void TxpApplicantForm::keyPressEvent(QKeyEvent *e)
{
    // F5 does the same as the refresh button, the check of the period included. The event is
    // accepted and not handed to the base class; other keys go on to it.
    if (e->key() == Qt::Key_F5) {
        Guard(QStringLiteral("FormKeyDown"), [this] { RefreshButtonClick(); });
        e->accept();
        return;
    }
    TxpLookForm::keyPressEvent(e);
}

void TxpApplicantForm::RefreshButtonClick()
{
    // When the check of the period fails, the list keeps the rows it already shows and no query is
    // sent.
    if (!CheckPeriod(xp::dateEditDays(cxDateEditFrom), xp::dateEditDays(cxDateEditTo)))
        return;
    Refresh();
}

QString TxpApplicantForm::markedIds()
{
    QString ids;
    DataSource()->SelectedIDs(ids);
    return ids;
}

void TxpApplicantForm::AdvGlowButton4Click()
{
    if (DataSource()->SelectedCount() == 0) {
        ShowWarning(QStringLiteral("Укажите хотя бы одну запись."));
        return;
    }
    // The statement is fixed before the file dialog opens, so it covers the rows marked at the
    // moment of the click.
    const QString sql = ApplicantExportSQL(markedIds());
    QFileDialog dialog(this);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    const QString fileName = ChooseSpreadsheetFileName(&dialog, QString());
    // An empty name means that no file was chosen, and the export ends before the progress window
    // appears.
    if (fileName.isEmpty())
        return;
    // A local object: it goes away when the method is left, also when the export throws.
    TxpFindIndicatorForm busy(this);
    busy.SetTitle(QStringLiteral("Выгрузка данных"));
    busy.show();
    QueryExportHelper helper(sql);
    helper.Export(ApplicantExportSheetName(fileName), fileName, nullptr);
}

void TxpApplicantForm::AssignMilitaryProfessionButtonClick()
{
    // Besides having nothing to do, an empty selection would give "IN ()", which is a syntax error
    // in SQL.
    if (DataSource()->SelectedCount() == 0)
        return;
    const QString ids = xp::SafeKeyList(markedIds());
    // The professions offered depend on one training direction, so the marked applicants must
    // share it. Directions 4, 4 and 7 count as 2 and are refused. NULLs are not counted, so 4, 4
    // and NULL count as 1 and pass; the next check is there for them.
    if (xp::sqlInt(QStringLiteral("SELECT count(DISTINCT training_direct) FROM xp_applicant WHERE training_direct IS NOT NULL "
                                  "AND xp_key IN (")
                   + ids + QStringLiteral(")"))
        >= 2) {
        ShowWarning(QStringLiteral("Выбраны кандидаты с различными направлениями подготовки"));
        return;
    }
    // SUM over no rows is NULL, which COALESCE turns into 0, meaning that each marked applicant
    // has a direction.
    if (xp::sqlInt(QStringLiteral("SELECT COALESCE(SUM(1), 0) FROM xp_applicant WHERE training_direct IS NULL AND xp_key IN (")
                   + ids + QStringLiteral(")"))
        >= 1) {
        ShowWarning(QStringLiteral("Выбраны кандидаты с незаполненным направлением подготовки"));
        return;
    }
    // After the two checks the marked applicants share a single direction, so LIMIT 1 may take it
    // from whichever row comes first.
    const int direction = xp::sqlInt(
        QStringLiteral("SELECT training_direct FROM xp_applicant WHERE xp_key IN (") + ids + QStringLiteral(") LIMIT 1"));
    const int mpid = PickMilitaryProfession ? PickMilitaryProfession(direction) : 0;
    if (mpid == 0)
        return;
    // One UPDATE sets the profession for the whole selection, replacing any value already there.
    // The column's name is in double quotes because it is stored in mixed case, which PostgreSQL
    // would otherwise fold to lower case.
    dataModule().ExecuteSQL(xp::format(QStringLiteral("UPDATE xp_applicant SET \"MilitaryProfession\" = %d WHERE xp_key IN (%s)"),
                                       {mpid, ids}));
    Refresh();
}

void TxpApplicantForm::ScanClick()
{
    if (DataSource()->SelectedCount() != 1) {
        ShowWarning(QStringLiteral("Выберите одну запись."));
        return;
    }
    if (edtScanner->currentIndex() < 0) {
        ShowInformation(QStringLiteral("Укажите сканер."));
        if (edtScanner->isVisible() && edtScanner->isEnabled())
            edtScanner->setFocus();
    }
    // Acquiring from the chosen scanner is not part of the list yet.
}

// The import form is found by its name through the module shell, so this unit needs no header of
// it; the text must match the registered name exactly. Without a shell nothing happens, and a form
// the shell doesn't have is reported by ModuleMissing. The list is refreshed after the call so
// that it can show added applicants.
void TxpApplicantForm::ImportButtonClick()
{
    xp::TModuleShell *shell = xp::moduleShell();
    const QString name = QStringLiteral("TxpTeachersImportForm");
    if (!shell)
        return;
    if (!shell->HasForm(name)) {
        shell->ModuleMissing(name);
        return;
    }
    xp::TFormRequest request;
    request.Name = name;
    request.Owner = this;
    request.Mode = 2;
    shell->OpenForm(request, QLatin1Char('M'));
    Refresh();
}

void TxpApplicantForm::Flds83t645ViewClick()
{
    xp::TModuleShell *shell = xp::moduleShell();
    const QString name = QStringLiteral("Txp83t645FieldsForm");
    if (!shell)
        return;
    if (!shell->HasForm(name)) {
        shell->ModuleMissing(name);
        return;
    }
    xp::TFormRequest request;
    request.Name = name;
    request.Owner = this;
    request.Mode = 2;
    // Passes the key of the current row, not the marked ones, so this button works on one
    // applicant however many are marked. The list is not refreshed afterwards, unlike after the
    // import.
    request.KeyValue = DataSource()->CurrentID();
    shell->OpenForm(request, QLatin1Char('N'));
}

int TxpApplicantForm::ApplicantFilterYear() const
{
    // Follows the same rule as the key function in BuildWhereClause, so a new record gets the year
    // the filter control shows, or 0 for all years. It reads the control directly: a choice made
    // without pressing refresh already counts.
    return edtStudyYear->currentIndex() >= 1 ? int(GetSelectedKey(edtStudyYear, 0)) : 0;
}

int TxpApplicantForm::ApplicantFilterProgramme() const
{
    return edu_program_edit->currentIndex() >= 1 ? int(GetSelectedKey(edu_program_edit, 0)) : 0;
}

int TxpApplicantForm::ApplicantFilterFaculty() const
{
    return cxCbxFacult->currentIndex() >= 1 ? int(GetSelectedKey(cxCbxFacult, 0)) : 0;
}

QString TxpApplicantForm::ApplicantFilterCategory() const
{
    // Returns "Все" when no category is chosen, where BuildWhereClause leaves the category empty;
    // a caller has to treat that text as "none" and not store it as a category.
    return categoryapplicantedit->currentText();
}

/*
 * Edits one dissertation through data-bound editors plus two person pickers that are not bound to
 * the table. Each picker holds a text and a key: LoadData fills them from the row, the button
 * handlers change them, and SaveData writes them back, with key 0 standing for a typed name.
 * FormCreate connects the lookup queries and finds the supervisor text column, so it must run
 * before a record is loaded or saved. FormShow then opens the school years. ValidateData checks
 * the topic, kind and dates held in the table's fields.
 */
#include "xpDissertationEditFormUnit.h"

#include "Format.h"
#include "ModuleSql.h"
#include "Variants.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "messagesGUIunit.h"
#include "qdmButtonEdit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpDissertaionsFormUnit.h"
#include "xpLookupFormUnit.h"
#include "xpMessageUnit.h"
#include "xpRecordFormControls.h"
#include "xpUtilUnit.h"

#include <QGridLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace {

// Staff who work and teach, and with WithLearners the learners still
// studying; system accounts left out.
QString peopleSql(bool WithLearners)
{
    // The first half takes people with a personal file, a working status and a row in teachers.
    // Its column aliases name the columns of the whole result, and its casts match those of the
    // second half, as a UNION needs. The placeholder %1 is the heading of the last column.
    QString sql = QStringLiteral(
        "SELECT * FROM ( \r\n"
        "SELECT p.mid, xp_format_fio(p.lastname, p.firstname, p.patronymic, 0)::varchar(254) AS \"ФИО\", \r\n"
        "       coalesce(act.name, '')::varchar(254) AS \"Научное звание\", coalesce(ad.shortname, '')::varchar(100) AS \"Научная степень\", \r\n"
        "       coalesce(mr.name, '')::varchar(254) AS \"Звание\", coalesce(w.dep, '')::varchar(254) AS %1 \r\n"
        "  FROM people p JOIN xp_personal_file pf ON pf.mid = p.mid \r\n"
        "  LEFT JOIN academictitle act ON act.atid = pf.\"AcademicTitle\" LEFT JOIN academicdegree ad ON ad.agid = pf.\"AcademicDegree\" \r\n"
        "  LEFT JOIN military_rank mr ON mr.id_mil_rank = pf.\"MilitaryRank\" LEFT JOIN vw_personnel_with_dep w ON w.mid = p.mid \r\n"
        " WHERE coalesce(upper(p.login), '') NOT IN ('QDM', 'ADMIN') AND pf.workstatus = 'Работает' \r\n"
        "   AND p.mid IN (SELECT mid FROM teachers) \r\n");
    // Filled before the learners' half is appended: that half has no placeholder and takes its
    // heading from here.
    sql = sql.arg(WithLearners ? QStringLiteral("\"Подразделение/Группа\"") : QStringLiteral("\"Подразделение\""));
    // A learner's latest transfer decides whether they are listed: the newest xp_date wins,
    // undated rows come last, and the higher xp_key breaks a tie. A learner with no transfer gives
    // an empty status and stays in. Someone who both teaches and studies can appear twice, because
    // the last column holds a division in one row and a group in the other, and UNION merges
    // identical rows only.
    if (WithLearners)
        sql += QStringLiteral(
            "UNION \r\n"
            "SELECT p.mid, xp_format_fio(p.lastname, p.firstname, p.patronymic, 0)::varchar(254), coalesce(act.name, '')::varchar(254), \r\n"
            "       coalesce(ad.shortname, '')::varchar(100), coalesce(mr.name, '')::varchar(254), \r\n"
            "       ('Группа ' || coalesce((SELECT g.name FROM groupuser gu JOIN groupname g ON g.gid = gu.gid \r\n"
            "                               WHERE gu.mid = p.mid AND coalesce(gu.cid, -1) = -1 LIMIT 1), ''))::varchar(254) \r\n"
            "  FROM students s JOIN people p ON p.mid = s.mid LEFT JOIN xp_personal_file pf ON pf.mid = p.mid \r\n"
            "  LEFT JOIN academictitle act ON act.atid = pf.\"AcademicTitle\" LEFT JOIN academicdegree ad ON ad.agid = pf.\"AcademicDegree\" \r\n"
            "  LEFT JOIN military_rank mr ON mr.id_mil_rank = pf.\"MilitaryRank\" \r\n"
            " WHERE coalesce(upper(p.login), '') NOT IN ('QDM', 'ADMIN') \r\n"
            "   AND upper(coalesce((SELECT st.\"Type\" FROM groupuser_transfer t JOIN xp_status st ON st.xp_key = t.xp_status \r\n"
            "                        WHERE t.mid = s.mid ORDER BY t.xp_date DESC NULLS LAST, t.xp_key DESC LIMIT 1), '')) \r\n"
            "       NOT IN ('ОТЧИСЛЕНИЕ', 'ВЫПУСК') \r\n");
    // The outer SELECT closes here so that the sort covers both halves together.
    return sql + QStringLiteral(") t ORDER BY \"ФИО\"");
}

QString formattedName(int Mid)
{
    // Both the display of a chosen supervisor and the comparison in SaveData use this text. If the
    // two were formatted differently, an untouched choice would be saved as typed text.
    return xp::sqlText(xp::format(QStringLiteral("select xp_format_fio(lastname, firstname, patronymic,0)\r\nfrom people where mid = %d;"),
                                  {Mid}));
}

} // namespace

// The table and key names are set first, then the editors are built, and FinishCreate comes last,
// when the widgets exist.
TxpDissertationEditForm::TxpDissertationEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    setObjectName(QStringLiteral("DissertationEditForm"));
    setWindowTitle(QStringLiteral("Диссертация"));
    Table->SetTableName(QStringLiteral("dissertations"));
    Table->KeyField = QStringLiteral("dis_id");
    buildUi();
    FinishCreate();
}

TxpDissertationEditForm::~TxpDissertationEditForm() = default;

void TxpDissertationEditForm::buildUi()
{
    using namespace xp::record_form;
    resize(780, 640);
    // Makes one lookup query with its data source. The unique_ptr member owns the query and the
    // form owns the source. There is no connection or SQL yet; FormCreate supplies both.
    auto query = [this](std::unique_ptr<TqdmQuery> &Q) {
        Q = std::make_unique<TqdmQuery>();
        Q->ReadOnly = true;
        auto *source = new TDataSource(this);
        source->SetDataSet(Q.get());
        return source;
    };
    TDataSource *years = query(m_years), *specialties = query(m_specialties), *faculties = query(m_faculties);
    auto *g = new QGridLayout(ClientPanel);
    g->setContentsMargins(4, 4, 4, 4);
    g->setHorizontalSpacing(6);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    // The two halves of the grid fill independently, each with its own row counter.
    int left = 0, right = 0;
    auto addLeft = [&](const QString &Caption, QWidget *Editor) { AddRow(g, left, ClientPanel, Caption, Editor); };
    auto addRight = [&](const QString &Caption, QWidget *Editor) {
        // The check boxes carry their own text and pass an empty caption, which leaves column 2
        // blank in their rows.
        if (!Caption.isEmpty())
            g->addWidget(Label(ClientPanel, "lblRight", Caption), right, 2);
        g->addWidget(Editor, right++, 3);
    };
    auto combo = [this](const char *Name, const char *Field, TComboBoxStyle Style) {
        auto *c = new TcxDBCombobox(ClientPanel);
        c->setObjectName(QString::fromLatin1(Name));
        c->setStyle(Style);
        c->SetDataSource(DataSource);
        c->SetDataField(QString::fromLatin1(Field));
        return c;
    };
    auto flag = [this](const char *Name, const char *Field, const QString &Caption) {
        auto *b = new TcxDBCheckBox(ClientPanel);
        b->setObjectName(QString::fromLatin1(Name));
        b->setText(Caption);
        b->SetDataSource(DataSource);
        b->SetDataField(QString::fromLatin1(Field));
        b->SetValueChecked(QStringLiteral("1"));
        b->SetValueUnchecked(QStringLiteral("0"));
        return b;
    };
    SchoolYearEdit = DBLookup(ClientPanel, DataSource, "SchoolYearEdit", "syid", years, QStringLiteral("xp_key"), QStringLiteral("name"));
    addLeft(QStringLiteral("Год"), SchoolYearEdit);
    // Not bound to a field: the name and key reach the row through SaveData, so handlers that
    // change them must call MarkModified themselves.
    PeopleEdit = new TqdmButtonEdit(ClientPanel);
    PeopleEdit->setObjectName(QStringLiteral("PeopleEdit"));
    PeopleEdit->setReadOnly(false);
    addLeft(QStringLiteral("ФИО"), PeopleEdit);
    ScnDegreeEdit = ReadOnlyText(ClientPanel, "ScnDegreeEdit");
    addLeft(QStringLiteral("Ученая степень"), ScnDegreeEdit);
    ScienceTitleEdit = ReadOnlyText(ClientPanel, "ScienceTitleEdit");
    addLeft(QStringLiteral("Ученое звание"), ScienceTitleEdit);
    TopicEdit = DBText(ClientPanel, DataSource, "TopicEdit", "topic", 1000);
    addLeft(QStringLiteral("Тема диссертации"), TopicEdit);
    ProblemsEdit = DBText(ClientPanel, DataSource, "ProblemsEdit", "problems");
    addLeft(QStringLiteral("Проблематика"), ProblemsEdit);
    directionEdit = DBText(ClientPanel, DataSource, "directionEdit", "direction");
    addLeft(QStringLiteral("Направление исследований"), directionEdit);
    // The kind is limited to the two listed values. The branch, council and state combos below use
    // csDropDown, which also accepts typed text.
    TypeEdit = combo("TypeEdit", "type", TComboBoxStyle::csDropDownList);
    TypeEdit->Items().Add(QStringLiteral("кандидатская"));
    TypeEdit->Items().Add(QStringLiteral("докторская"));
    addLeft(QStringLiteral("Вид диссертации"), TypeEdit);
    BegDateEdit = DBDate(ClientPanel, DataSource, "BegDateEdit", "begdate");
    addLeft(QStringLiteral("Дата начала "), BegDateEdit);
    EndDateEdit = DBDate(ClientPanel, DataSource, "EndDateEdit", "enddate");
    addLeft(QStringLiteral("Дата окончания "), EndDateEdit);
    PlanDefenseDateEdit = DBDate(ClientPanel, DataSource, "PlanDefenseDateEdit", "plandefensedate");
    addLeft(QStringLiteral("Планируемая дата защиты"), PlanDefenseDateEdit);
    edtChief = new TqdmButtonEdit(ClientPanel);
    edtChief->setObjectName(QStringLiteral("edtChief"));
    edtChief->setReadOnly(false);
    addLeft(QStringLiteral("Научный руководитель"), edtChief);
    ScienceBranchEdit = combo("ScienceBranchEdit", "sciencebranch", TComboBoxStyle::csDropDown);
    addRight(QStringLiteral("Отрасль науки "), ScienceBranchEdit);
    edtScienceSpec = DBLookup(ClientPanel, DataSource, "edtScienceSpec", "science_specialization", specialties, QStringLiteral("sid"),
                              QStringLiteral("name"));
    addRight(QStringLiteral("Специальность"), edtScienceSpec);
    DissertationCouncilEdit = combo("DissertationCouncilEdit", "dissertationcouncil", TComboBoxStyle::csDropDown);
    addRight(QStringLiteral("Диссертационный совет"), DissertationCouncilEdit);
    DissertationStateEdit = combo("DissertationStateEdit", "dissertationstate", TComboBoxStyle::csDropDown);
    addRight(QStringLiteral("Состояние диссертации"), DissertationStateEdit);
    RejectionReasonEdit = DBText(ClientPanel, DataSource, "RejectionReasonEdit", "rejectionreason");
    addRight(QStringLiteral("Причина отклонения"), RejectionReasonEdit);
    UnscheduledDefenseReasonEdit = DBText(ClientPanel, DataSource, "UnscheduledDefenseReasonEdit", "unscheduleddefensereason");
    addRight(QStringLiteral("Причина внеплановой защиты"), UnscheduledDefenseReasonEdit);
    edFaculty = DBLookup(ClientPanel, DataSource, "edFaculty", "faculty_id", faculties, QStringLiteral("idfaculty"),
                         QStringLiteral("ShortName"));
    edFaculty->setToolTip(QStringLiteral("Подразделение, за которым закреплен диссертант"));
    addRight(QStringLiteral("Подразделение"), edFaculty);
    edtLaborCosts = DBText(ClientPanel, DataSource, "edtLaborCosts", "labor_costs", 5);
    // Digits only (backspace still edits).
    edtLaborCosts->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), edtLaborCosts));
    // The validator limits the length to five digits, so 99999 can still be typed;
    // edtLaborCostsChange applies the upper limit of 25000.
    edtLaborCosts->setMaximumWidth(120);
    addRight(QStringLiteral("Трудозатраты, часов"), edtLaborCosts);
    IsIncludedByOrderEdit = flag("IsIncludedByOrderEdit", "isincludedbyorder", QStringLiteral("Включен приказом начальника ВУЗа"));
    addRight(QString(), IsIncludedByOrderEdit);
    IsIncludedInProspectivePlanEdit =
        flag("IsIncludedInProspectivePlanEdit", "isincludedinprospectiveplan", QStringLiteral("Включен в перспективный план"));
    addRight(QString(), IsIncludedInProspectivePlanEdit);
    IsIncludedInAnnualPlanEdit = flag("IsIncludedInAnnualPlanEdit", "isincludedinannualplan", QStringLiteral("Включен в годовой план"));
    addRight(QString(), IsIncludedInAnnualPlanEdit);
    IsPreviouslyGraduatedEdit =
        flag("IsPreviouslyGraduatedEdit", "ispreviouslygraduated", QStringLiteral("Ранее окончил докторантуру или адъюнктуру "));
    addRight(QString(), IsPreviouslyGraduatedEdit);
    ResultEdit = DBMemo(ClientPanel, DataSource, "ResultEdit", "results");
    // The memo goes below the longer half. The right half ends at 12, from eight captioned editors
    // and four check boxes.
    const int row = std::max(left, right);
    g->addWidget(Label(ClientPanel, "lblResult", QStringLiteral("Ожидаемые результаты")), row, 0, Qt::AlignTop);
    g->addWidget(ResultEdit, row, 1, 1, 3);
    g->setRowStretch(row, 1);

    // Wraps a handler so that it runs through Guard under the given name. The lambda keeps the
    // bare char pointer, which stays valid because the callers pass string literals.
    auto guard = [this](const char *Name, std::function<void()> Handler) {
        return [this, Name, Handler] { Guard(QString::fromLatin1(Name), Handler); };
    };
    PeopleEdit->setOnButtonClick([g2 = guard("PeopleEditButtonClick", [this] { PeopleEditButtonClick(); })](QObject *) { g2(); });
    edtChief->setOnButtonClick([g2 = guard("edtChiefButtonClick", [this] { edtChiefButtonClick(); })](QObject *) { g2(); });
    // Typing makes the dissertant a free name.
    PeopleEdit->setOnKeyPress([this](QObject *, QChar &) { Guard(QStringLiteral("PeopleEditKeyPress"), [this] { PeopleEdit->setKeyValue(0); }); });
    // Runs when the user leaves the field or presses Enter, which is when a typed name drops the
    // degree and title of the person chosen earlier.
    connect(PeopleEdit->InnerEdit(), &QLineEdit::editingFinished, this, guard("PeopleEditExit", [this] { PeopleEditExit(); }));
    // textEdited fires for the user's typing but not for setText, so the handler can replace the
    // text without calling itself again.
    connect(edtLaborCosts, &QLineEdit::textEdited, this, guard("edtLaborCostsChange", [this] { edtLaborCostsChange(); }));
    // currentTextChanged fires for changes made by code too, so the specialty list also follows a
    // branch set while a record is loading.
    connect(ScienceBranchEdit, &QComboBox::currentTextChanged, this,
            guard("ScienceBranchEditPropertiesChange", [this] { ScienceBranchEditPropertiesChange(); }));
}

void TxpDissertationEditForm::DetectChiefTextColumn()
{
    // The two names look the same on screen but differ in the first letter, Cyrillic in the one
    // searched for. Retyping either literal on the wrong keyboard layout would break the match. A
    // count of 0 selects the Latin name.
    const int cyrillic = xp::sqlInt(QStringLiteral("select count(*) from information_schema.columns c") + QStringLiteral("\r\n")
                                    + QStringLiteral("where c.table_name = 'dissertations'") + QStringLiteral("\r\n\t")
                                    + QStringLiteral("and c.column_name = 'сhief_text';"));
    ChiefTextColumn = cyrillic != 0 ? QStringLiteral("сhief_text") : QStringLiteral("chief_text");
}

void TxpDissertationEditForm::FormCreate()
{
    // The base part goes first. Without a data module the method stops here, leaving the lookup
    // queries unconnected; FormShow and ScienceBranchEditPropertiesChange test for that before
    // opening them.
    TxpEditForm::FormCreate();
    TxpDataModule *dm = xpDataModule();
    if (!dm)
        return;
    // Must precede LoadData and SaveData, which look the supervisor text field up by this name.
    DetectChiefTextColumn();
    // Offers the values other dissertations already use. They are suggestions, since both combos
    // filled this way accept new text.
    auto fill = [](TcxDBCombobox *Box, const char *Column, const QString &Sql) {
        std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(Sql);
        for (; !q->Eof(); q->Next())
            Box->Items().Add(q->FieldByName(QString::fromLatin1(Column))->AsString());
    };
    fill(DissertationCouncilEdit, "dissertationcouncil", QStringLiteral("select distinct DissertationCouncil from dissertations where DissertationCouncil is not "
                                                 "null order by DissertationCouncil;"));
    fill(DissertationStateEdit, "dissertationstate", QStringLiteral("select distinct DissertationState from dissertations where DissertationState is not "
                                               "null order by DissertationState;"));
    // Opened with every specialty at first; picking a branch narrows the list later.
    m_specialties->SetConnection(dm->qdmConnection());
    m_specialties->SetSQL(QStringLiteral("select sid, ") + QStringLiteral("\r\n")
                          + QStringLiteral("CAST(concat_ws(' ',code,name)  as CHAR(255)) as name") + QStringLiteral("\r\n")
                          + QStringLiteral("from science_specialization"));
    m_specialties->Open();
    // Each specialty holds an array of branches. unnest turns the arrays into rows and GROUP BY
    // removes repeats, so arrays {A,B} and {B} give the two items A and B.
    TStringList branches;
    dm->SetItemsFromSQL(&branches,
                        xp::format(QStringLiteral("SELECT 0 as ID, field FROM (%s) t GROUP BY field ORDER BY field"),
                                   {QStringLiteral("SELECT unnest(branch) as field FROM science_specialization ORDER BY 1")}),
                        false, false);
    ScienceBranchEdit->Items().Clear();
    for (int i = 0; i < branches.Count(); ++i)
        ScienceBranchEdit->Items().Add(branches.Strings(i));
    // Three tables share one key column, so a high bit tells them apart: 268435456 is bit 28 and
    // 536870912 is bit 29. Number 5 stays 5 for a faculty, becomes 268435461 for a
    // struct_divisions row and 536870917 for a cathedra. The keys stay distinct as long as the
    // table ids are below 268435456. Key 0 is the entry for the whole academy.
    m_faculties->SetConnection(dm->qdmConnection());
    m_faculties->SetSQL(QStringLiteral("SELECT * FROM (SELECT idfaculty, \"ShortName\" FROM faculty \r\n"
                                       "UNION SELECT sdid | 268435456, coalesce(nullif(shortname, ''), divisionname) FROM struct_divisions \r\n"
                                       "UNION SELECT idcathedra | 536870912, coalesce(nullif(\"ShortName\", ''), cathedra) FROM cathedras \r\n"
                                       "UNION SELECT 0, 'Общеакадемический') d ORDER BY for_sorted_with_numder4(\"ShortName\")"));
    m_faculties->Open();
    // Given its connection and SQL here but opened in FormShow.
    m_years->SetConnection(dm->qdmConnection());
    m_years->SetSQL(QStringLiteral("SELECT xp_key, name FROM  school_year order by Begdate;"));
}

void TxpDissertationEditForm::FormShow()
{
    TxpEditForm::FormShow();
    // Showing the form again must not reopen an active query, and without a data module there is
    // no connection to open it on.
    if (m_years->Connection() && !m_years->Active())
        m_years->Open();
    ShowPersonInfo();
}

void TxpDissertationEditForm::ScienceBranchEditPropertiesChange()
{
    // A branch change that arrives before FormCreate has connected the query is ignored.
    if (!m_specialties->Connection())
        return;
    // The query is closed, given new SQL and opened again, so the lookup bound to it shows the new
    // set.
    m_specialties->Close();
    const QString branch = ScienceBranchEdit->currentText();
    // An empty branch lists all specialties. Otherwise a specialty qualifies when its branch array
    // contains exactly this text, so a half-typed branch usually gives an empty list until it is
    // complete.
    m_specialties->SetSQL(branch.isEmpty()
                              ? QStringLiteral("select sid, concat_ws(' ',code,name) as name from science_specialization order by 2")
                              : xp::format(QStringLiteral("select sid, concat_ws(' ',code,name) as name from science_specialization "
                                                          "where %0:s=any(branch) order by 2"),
                                           {SqlStringLiteral(branch)}));
    m_specialties->Open();
}

void TxpDissertationEditForm::ShowPersonInfo()
{
    const int mid = PeopleEdit->KeyValue();
    // Key 0 means a typed name: its text is left alone, while the degree and title, known only for
    // people in the database, are emptied.
    if (mid < 1) {
        ScnDegreeEdit->clear();
        ScienceTitleEdit->clear();
        return;
    }
    // Replaces the text with the current name from people, so for a chosen person this wins over
    // the author text LoadData has just shown.
    PeopleEdit->setText(xp::sqlText(QStringLiteral("select xp_format_fio(lastname,firstname,patronymic,0) from people where mid=")
                                    + QString::number(mid)));
    // The left join keeps the row of a person without a degree, and coalesce turns the missing
    // name into empty text. The title query below works the same way.
    ScnDegreeEdit->setText(xp::sqlText(xp::format(QStringLiteral("select coalesce(ad.name,'')  from xp_personal_file pf  left join "
                                                                 "academicdegree ad ON ad.agid=pf.\"AcademicDegree\" where pf.mid = %d "),
                                                  {mid})));
    ScienceTitleEdit->setText(xp::sqlText(xp::format(QStringLiteral("select coalesce(at.name,'')  from xp_personal_file pf  left join "
                                                                    "academictitle at ON at.atid=pf.\"AcademicTitle\" where pf.mid = %d "),
                                                     {mid})));
}

// Opens the staff list, with learners if asked, and returns the chosen mid. A cancelled dialog and
// an empty choice both give 0, which the callers take as no change.
int TxpDissertationEditForm::pickPerson(bool WithLearners, int Current)
{
    QString chosen;
    if (!SelectValues(peopleSql(WithLearners), QStringLiteral("people"), QStringLiteral("mid"), this, QVariant(), chosen,
                      QStringLiteral("disser"), QString(), false, false, Current, QString(), QString(), QString(), false, false))
        return 0;
    // The choice arrives as comma-separated keys and the first one is used: "17" gives 17.
    const QStringList keys = ParseKeyList(chosen, QLatin1Char(','));
    return keys.isEmpty() ? 0 : keys.first().toInt();
}

void TxpDissertationEditForm::PeopleEditButtonClick()
{
    const int mid = pickPerson(true, PeopleEdit->KeyValue());
    if (mid <= 0)
        return;
    // The key must be set before ShowPersonInfo, which reads it to fetch the name, degree and
    // title.
    PeopleEdit->setKeyValue(mid);
    ShowPersonInfo();
    MarkModified();
}

void TxpDissertationEditForm::PeopleEditExit()
{
    // The key is 0 here after typing, because the key press handler resets it. A chosen person
    // keeps the details already shown.
    if (PeopleEdit->KeyValue() == 0)
        ShowPersonInfo();
}

void TxpDissertationEditForm::edtChiefButtonClick()
{
    // Learners are left out: a supervisor comes from the teaching staff or is typed in.
    const int mid = pickPerson(false, edtChief->KeyValue());
    if (mid <= 0)
        return;
    edtChief->setKeyValue(mid);
    // Typing does not reset this key, unlike the dissertant's. SaveData notices an edited name by
    // comparing the text with this same formattedName result.
    edtChief->setText(formattedName(mid));
    MarkModified();
}

void TxpDissertationEditForm::edtLaborCostsChange()
{
    bool ok = false;
    const int hours = edtLaborCosts->text().toInt(&ok);
    // Entering 30000 gives 25000, while 25000 itself stays. Empty text fails the conversion and is
    // left alone.
    if (ok && hours > 25000) {
        // A table in the browse state takes no field values, so it is switched to editing first.
        // An insert or edit in progress is kept as it is.
        if (Table->State() == dsBrowse)
            Table->Edit();
        // Field and editor are both set, so the stored number and the visible one agree.
        Table->FieldByName(QStringLiteral("labor_costs"))->SetAsInteger(25000);
        edtLaborCosts->setText(QStringLiteral("25000"));
    }
}

void TxpDissertationEditForm::NewData()
{
    TxpEditForm::NewData();
    // The pickers are not bound, so they would otherwise still show the people of the record
    // displayed before.
    for (TqdmButtonEdit *b : {PeopleEdit, edtChief}) {
        b->setText(QString());
        b->setKeyValue(0);
    }
    // A record added from the list starts in the year selected there. With another owner, or no
    // year selected, syid is left as the base set it.
    if (auto *list = qobject_cast<TxpDissertaionsForm *>(Owner()); list && list->SchoolYearKey() > 0)
        Table->FieldByName(QStringLiteral("syid"))->SetAsInteger(int(list->SchoolYearKey()));
    // Index 0 is "кандидатская". The field gets the same value directly, so the kind check in
    // ValidateData passes even if the user does not touch the combo.
    TypeEdit->setCurrentIndex(0);
    Table->FieldByName(QStringLiteral("type"))->SetAsString(QStringLiteral("кандидатская"));
}

void TxpDissertationEditForm::LoadData()
{
    TxpEditForm::LoadData();
    TField *mid = Table->FieldByName(QStringLiteral("mid"));
    // A null mid becomes key 0, the same as a typed name.
    PeopleEdit->setKeyValue(mid->IsNull() ? 0 : mid->AsInteger());
    TField *author = Table->FieldByName(QStringLiteral("author"));
    // The stored author text comes first and the lookup by mid is the fallback. For a key above 0,
    // ShowPersonInfo at the end replaces either with the current name.
    PeopleEdit->setText(!author->IsNull() ? author->AsString()
                                          : xp::sqlText(xp::format(QStringLiteral("SELECT xp_f_get_mid_fio(%d, 0)"), {PeopleEdit->KeyValue()})));
    TField *chief = Table->FieldByName(QStringLiteral("chief"));
    edtChief->setKeyValue(chief->IsNull() ? 0 : chief->AsInteger());
    // With a key the name comes from people; with key 0 it comes from the text column, the
    // counterpart of the two branches in SaveData.
    edtChief->setText(edtChief->KeyValue() != 0 ? formattedName(edtChief->KeyValue())
                                                : Table->FieldByName(ChiefTextColumn)->AsString());
    ShowPersonInfo();
}

bool TxpDissertationEditForm::ValidateData()
{
    if (!TxpEditForm::ValidateData())
        return false;
    auto field = [this](const char *Name) { return Table->FieldByName(QString::fromLatin1(Name)); };
    // Moves the focus to the control at fault before showing the message, and returns false so
    // that a check can refuse in one statement.
    auto refuse = [](QWidget *Control, const QString &Text, bool Warning) {
        Control->setFocus();
        Warning ? ShowWarning(Text) : ShowInformation(Text);
        return false;
    };
    if (field("topic")->IsNull())
        return refuse(TopicEdit, QStringLiteral("Заполните поле \"Тема\"."), false);
    if (field("type")->IsNull())
        return refuse(TypeEdit, QStringLiteral("Заполните поле \"Вид диссертации\"."), false);
    TField *begin = field("begdate"), *end = field("enddate"), *defence = field("plandefensedate");
    // An end or defence date needs a beginning. Passing this also guarantees that the two
    // comparisons below have a start date to work with; a record with no dates at all is accepted.
    if (begin->IsNull() && (!end->IsNull() || !defence->IsNull()))
        return refuse(BegDateEdit, QStringLiteral("Укажите начало периода."), true);
    // The comparison is strict, so a period that begins and ends on the same day is valid. The
    // defence date follows the same rule.
    if (!end->IsNull() && begin->AsDateTime() > end->AsDateTime())
        return refuse(EndDateEdit, QStringLiteral("Начальная дата не может быть больше конечной."), true);
    if (!defence->IsNull() && begin->AsDateTime() > defence->AsDateTime())
        return refuse(PlanDefenseDateEdit, QStringLiteral("Планируемая дата защиты не должна быть меньше даты начала."), true);
    return true;
}

void TxpDissertationEditForm::SaveData()
{
    if (Table->State() == dsBrowse)
        Table->Edit();
    // A chosen dissertant is saved as key and name, a typed one as key 0 and name. The list query
    // and LoadData rely on that pair.
    Table->FieldByName(QStringLiteral("mid"))->SetAsInteger(PeopleEdit->KeyValue());
    Table->FieldByName(QStringLiteral("author"))->SetAsString(PeopleEdit->Text());
    const int chief = edtChief->KeyValue();
    TField *text = Table->FieldByName(ChiefTextColumn);
    // The key counts only while the text still equals the person's formatted name. Choosing person
    // 7 and leaving the name alone stores chief 7 and clears the text. Adding a word to it stores
    // chief 0 and the edited text, which LoadData then shows.
    if (chief != 0 && edtChief->Text() == formattedName(chief)) {
        Table->FieldByName(QStringLiteral("chief"))->SetAsInteger(chief);
        text->Clear();
    } else {
        // A supervisor from outside the people list, or a chosen name edited.
        Table->FieldByName(QStringLiteral("chief"))->SetAsInteger(0);
        text->SetAsString(edtChief->Text());
    }
    // The list reads this after ShowModal to decide whether to refresh.
    Accepted = true;
    TxpEditForm::SaveData();
}

/*
 * Edits one research work: its own row, the people, divisions and organisations linked to it, its
 * phases, and the documents, councils and files of those phases. The constructor builds the
 * controls, FormCreate gives the lookups their connections, NewData or LoadData fills the
 * controls, and SaveData writes the row and its links in one transaction. Performers and
 * co-executors are held as comma-separated id strings beside the names shown, and wait for the
 * save, as phase rows do. Binding a document or council to a phase, and changes to phase files,
 * reach the server at once. A phase has an empty id until it is saved, so documents and councils
 * can be attached only after that. ReadOnly, DocsAccess and CouncilsAccess, set in SetAccess,
 * decide which phase buttons work.
 */
#include "xpResearchWorkEditFormUnit.h"

#include "AdvGlowButton.h"
#include "Clock.h"
#include "Format.h"
#include "ModuleSql.h"
#include "DateFormat.h"
#include "VarUtils.h"
#include "Variants.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxTreeList.h"
#include "messagesGUIunit.h"
#include "qdmButtonEdit.h"
#include "qdmDBClient.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpDateChecks.h"
#include "xpFilesFrameUnit.h"
#include "xpFormFields.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpLookupFormUnit.h"
#include "xpMessageUnit.h"
#include "xpRecordFormControls.h"
#include "xpRoleAccessUnit.h"
#include "xpUtilUnit.h"
#include "Streams.h"
#include "cxTreeListColumns.h"
#include "cxtreeeditors.h"
#include "cxlogger.h"
#include "xpFileDialogs.h"
#include "xpFormUnit.h"
#include "xpOrderPhasesCouncilEditFormUnit.h"
#include "xpOrderPhasesDocEditFormUnit.h"
#include "xpWaitCursor.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QListWidget>
#include <QScopeGuard>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {


// The list is built on the first call and returned by reference, so callers share one copy that
// lives as long as the program.
const QStringList &okrRoles()
{
    static const QStringList roles = {
        QStringLiteral("Государственный заказчик"),
        QStringLiteral("Заказчик ОКР (заказчик)"),
        QStringLiteral("Представительство заказчика"),
        QStringLiteral("Научно-исследовательская организация заказчика"),
        QStringLiteral("Головной исполнитель ОКР"),
        QStringLiteral("Исполнитель СЧ ОКР"),
        QStringLiteral("Изготовитель опытного образца изделия ВТ"),
        QStringLiteral("Изготовитель серийных изделий ВТ"),
        QStringLiteral("Головной научно-исследовательский институт по виду техники (деятельности)"),
        QStringLiteral("Головной исполнитель НИР"),
        QStringLiteral("Исполнитель составной части НИР"),
    };
    return roles;
}

// The learners of the current school year in a group of a faculty or a
// cathedra whose latest movement did not take them away; the alias s is the
// learner, g the group.
const char *const kCurrentLearners =
    "  FROM students s \r\n"
    "  JOIN people p ON p.mid = s.mid \r\n"
    "  JOIN xp_personal_file pf ON pf.mid = s.mid \r\n"
    "  JOIN groupuser gu ON gu.mid = s.mid \r\n"
    "  JOIN groupname g ON g.gid = gu.gid AND g.cid = -1 AND xp_is_main_group(g.owner_gid) \r\n"
    "  JOIN group_history gh ON gh.gid = g.gid \r\n"
    "   AND gh.school_year = (SELECT sy.xp_key FROM school_year sy WHERE current_date BETWEEN sy.begdate AND sy.enddate "
    "ORDER BY sy.begdate DESC LIMIT 1) \r\n"
    "  LEFT JOIN militaryprofession mp ON mp.mpid = g.f_militaryprofession \r\n"
    "  LEFT JOIN edu_direction ed ON ed.edu_direct_id = mp.edu_direct_id \r\n"
    "  LEFT JOIN preparation_structure ps ON ps.ps_id = ed.program_level \r\n"
    "  LEFT JOIN prep_struc_category pc ON pc.cid = ps.listener_category \r\n"
    "  LEFT JOIN academicdegree ad ON ad.agid = pf.\"AcademicDegree\" \r\n"
    "  LEFT JOIN academictitle act ON act.atid = pf.\"AcademicTitle\" \r\n"
    "  LEFT JOIN military_rank mr ON mr.id_mil_rank = pf.\"MilitaryRank\" \r\n"
    " WHERE coalesce((SELECT st.\"Type\" FROM groupuser_transfer t JOIN xp_status st ON st.xp_key = t.xp_status \r\n"
    "                  WHERE t.mid = s.mid ORDER BY t.xp_date DESC NULLS LAST, t.xp_key DESC LIMIT 1), '') \r\n"
    "       NOT IN ('Отчисление', 'Выпуск', 'Архивная запись') \r\n";

// Staff and current learners in one list. The column names come from the first half of the UNION,
// so the second half must keep the same number, order and types of columns, hence the casts.
// kCurrentLearners starts at its FROM and has to follow the second select list directly. The outer
// SELECT lets the sort by "ФИО" cover both halves. UNION drops only rows that are equal
// throughout, so a person found in both halves under different categories appears twice.
QString performersSql()
{
    return QStringLiteral("SELECT * FROM ( \r\n"
                          "SELECT t.mid, t.employer::varchar(254) AS \"ФИО\", ad.shortname::varchar(100) AS \"Степень\", \r\n"
                          "       act.shortname::varchar(100) AS \"Звание(научн)\", mr.shortname::varchar(100) AS \"Звание(воен)\", \r\n"
                          "       'Постоянный состав'::varchar(254) AS \"Категория\" \r\n"
                          "  FROM vw_teachers t \r\n"
                          "  JOIN xp_personal_file pf ON pf.mid = t.mid \r\n"
                          "  LEFT JOIN academicdegree ad ON ad.agid = pf.\"AcademicDegree\" \r\n"
                          "  LEFT JOIN military_rank mr ON mr.id_mil_rank = pf.\"MilitaryRank\" \r\n"
                          "  LEFT JOIN academictitle act ON act.atid = pf.\"AcademicTitle\" \r\n"
                          " WHERE t.workstatus IN ('Работает', 'Внешний совместитель') \r\n"
                          "UNION \r\n"
                          "SELECT DISTINCT s.mid, xp_format_fio(p.lastname, p.firstname, p.patronymic, 0)::varchar(254), \r\n"
                          "       ad.shortname::varchar(100), act.shortname::varchar(100), mr.shortname::varchar(100), \r\n"
                          "       coalesce(pc.name, '')::varchar(254) \r\n")
           + QString::fromUtf8(kCurrentLearners) + QStringLiteral(") t ORDER BY \"ФИО\"");
}

// Built like performersSql, but a learner's row has an empty position and carries the group's name
// in the division column. Because that name is part of the row, DISTINCT does not merge a learner
// who is in two matching groups: both rows are listed, with the same mid.
QString mainExecutorsSql()
{
    return QStringLiteral("SELECT * FROM ( \r\n"
                          "SELECT w.mid, concat_ws(' ', w.rank, w.fio)::varchar(200) AS \"Сотрудник\", \r\n"
                          "       concat_ws(', ', w.degree, w.title)::varchar(200) AS \"Степень, звание\", \r\n"
                          "       w.position::varchar(200) AS \"Должность\", w.dep::varchar(200) AS \"Подразделение/Группа\", \r\n"
                          "       'Постоянный состав'::varchar(200) AS \"Категория\" \r\n"
                          "  FROM vw_personnel_with_dep w \r\n"
                          "UNION \r\n"
                          "SELECT DISTINCT s.mid, concat_ws(' ', mr.title, xp_f_get_mid_fio(s.mid, 1))::varchar(200), \r\n"
                          "       concat_ws(', ', ad.shortname, act.shortname)::varchar(200), ''::varchar(200), \r\n"
                          "       g.name::varchar(200), coalesce(pc.name, '')::varchar(200) \r\n")
           + QString::fromUtf8(kCurrentLearners) + QStringLiteral(") t ORDER BY \"Сотрудник\"");
}

// Wraps the same tree query that divisionNames and SaveCoExecutors read, so an id picked from this
// list can be found again when its name is shown and when it is stored.
QString divisionsPickerSql()
{
    return QStringLiteral("SELECT all_div.id, all_div.shortname as \"Сокр.\", all_div.name as \"Наименование\", "
                          "all_div.type_name as \"Тип\" FROM (")
           + DivisionsTreeSql() + QStringLiteral(") all_div ");
}

// The ids of a stored list as the form keeps them: no blanks.
QString withoutBlanks(QString Ids)
{
    // SaveCoExecutors compares the stored list with the form's list as text. With blanks left in,
    // "12, 15" and "12,15" would differ and the links would be rewritten for nothing.
    Ids.remove(QLatin1Char(' '));
    return Ids;
}

// Delete and Backspace count only without Shift, Ctrl or Alt, so Shift+Delete or Ctrl+Backspace
// does not empty a box. Other modifier bits are not looked at: the Delete of the numeric keypad,
// which Qt reports with its keypad flag, still counts.
bool isClearKey(int Key, Qt::KeyboardModifiers Shift)
{
    return (Key == Qt::Key_Delete || Key == Qt::Key_Backspace)
           && (Shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0;
}

} // namespace

TxpResearchWorkEditForm::TxpResearchWorkEditForm(QObject *Owner) : TxpOrderRecordForm(Owner)
{
    setObjectName(QStringLiteral("ResearchWorkEditForm"));
    // The same letter that SaveData writes into doc_type; the two have to stay equal.
    DocKind = QStringLiteral("S");
    buildUi();
    // The work's panels stack top to bottom in the main page's scroll box.
    if (auto *scroll = findChild<QScrollArea *>(QStringLiteral("MainScroll")))
        scroll->setProperty(xp::ScrollsUpAndDownProperty, true);
    FinishCreate();
}

// The queries held by unique_ptr are deleted from here, where TqdmQuery is a complete type.
TxpResearchWorkEditForm::~TxpResearchWorkEditForm() = default;

// Creates the controls, places them in the shared layout and connects the handlers. It runs from
// the constructor, before any connection is set, so nothing here may read the database; FormCreate
// and LoadData do that later. Controls given DataSource and a field name follow the row by
// themselves. The others, such as the button boxes, cxSection, cbCategory and edDeadlinesYear, are
// moved by hand in LoadData and SaveData, and a new unbound control needs a line in both.
void TxpResearchWorkEditForm::buildUi()
{
    using namespace xp::record_form;
    // Both queries only feed lists, so they are read-only. They stay closed here; FormCreate sets
    // the connection and the SQL and opens them.
    m_contracts = std::make_unique<TqdmQuery>();
    m_contracts->ReadOnly = true;
    m_contractsSource = new TDataSource(this);
    m_contractsSource->SetDataSet(m_contracts.get());
    m_divisions = std::make_unique<TqdmQuery>();
    m_divisions->ReadOnly = true;

    // ReadOnly is true for boxes whose text only mirrors a picked id, and false for the leader and
    // the deputy, where a name may also be typed.
    auto buttonEdit = [](QWidget *Parent, const char *Name, bool ReadOnly) {
        auto *e = new TqdmButtonEdit(Parent);
        e->setObjectName(QString::fromLatin1(Name));
        e->setReadOnly(ReadOnly);
        return e;
    };
    auto panel = [](QWidget *Parent, const char *Name) {
        auto *w = new QWidget(Parent);
        w->setObjectName(QString::fromLatin1(Name));
        return w;
    };
    auto grid = [](QWidget *Owner) {
        auto *g = new QGridLayout(Owner);
        g->setContentsMargins(0, 0, 0, 0);
        g->setColumnStretch(1, 1);
        return g;
    };
    // A bound box with a closed list: the style allows a choice among Items but no typing. Where
    // code tests the index, as edtGrifChange does, the order of Items matters too.
    auto dropDown = [this](QWidget *Parent, const char *Name, const char *Field, const QStringList &Items) {
        auto *c = new TcxDBCombobox(Parent);
        c->setObjectName(QString::fromLatin1(Name));
        c->setStyle(TComboBoxStyle::csDropDownList);
        c->SetDataSource(DataSource);
        c->SetDataField(QString::fromLatin1(Field));
        c->Items().Clear();
        for (const QString &i : Items)
            c->Items().Add(i);
        return c;
    };
    auto check = [this](QWidget *Parent, const char *Name, const char *Field, const QString &Caption) {
        auto *b = new TcxDBCheckBox(Parent);
        b->setObjectName(QString::fromLatin1(Name));
        b->setText(Caption);
        b->SetDataSource(DataSource);
        b->SetDataField(QString::fromLatin1(Field));
        return b;
    };
    auto memo = [this](QWidget *Parent, const char *Name, const char *Field) {
        TcxDBMemo *m = DBMemo(Parent, DataSource, Name, Field);
        m->setMinimumHeight(48);
        m->setMaximumHeight(90);
        return m;
    };

    // The problem area.
    pnlNirSpec = panel(tsMain, "pnlNirSpec");
    {
        QGridLayout *g = grid(pnlNirSpec);
        int row = 0;
        qdmBtedtField = buttonEdit(pnlNirSpec, "qdmBtedtField", true);
        AddRow(g, row, pnlNirSpec, QStringLiteral("Проблематика (направление)"), qdmBtedtField);
    }

    // People, co-executors, customer, stamps, acts and the technical task.
    PnlScience1 = panel(tsMain, "PnlScience1");
    {
        auto *h = new QHBoxLayout(PnlScience1);
        h->setContentsMargins(0, 0, 0, 0);
        auto *left = panel(PnlScience1, "pnlSciencePeople");
        QGridLayout *g = grid(left);
        int row = 0;
        bePersonal = buttonEdit(left, "bePersonal", true);
        AddRow(g, row, left, QStringLiteral("Исполнители (авторский коллектив)"), bePersonal);
        qdmBtEdtInstructor = buttonEdit(left, "qdmBtEdtInstructor", false);
        AddRow(g, row, left, QStringLiteral("Научный руководитель"), qdmBtEdtInstructor);
        qdmBtEdtSubInstructor = buttonEdit(left, "qdmBtEdtSubInstructor", false);
        AddRow(g, row, left, QStringLiteral("Заместитель научного руководителя"), qdmBtEdtSubInstructor);
        qdmButtonEditMainExecutor = buttonEdit(left, "qdmButtonEditMainExecutor", true);
        AddRow(g, row, left, QStringLiteral("Ответственный исполнитель"), qdmButtonEditMainExecutor);
        auto *co = new QGroupBox(QStringLiteral("Соисполнители"), left);
        co->setObjectName(QStringLiteral("gbCoExecutors"));
        QGridLayout *cg = grid(co);
        cg->setContentsMargins(6, 6, 6, 6);
        int crow = 0;
        cxButtonEditKafedraCoExecutors = buttonEdit(co, "cxButtonEditKafedraCoExecutors", true);
        AddRow(cg, crow, co, QStringLiteral("Кафедры (подразделения) "), cxButtonEditKafedraCoExecutors);
        cxButtonEditOrgCoExecutors = buttonEdit(co, "cxButtonEditOrgCoExecutors", true);
        AddRow(cg, crow, co, QStringLiteral("Организации"), cxButtonEditOrgCoExecutors);
        // AddRow moves its row counter on by itself; a widget placed directly, like this group
        // across both columns, has to advance the counter by hand or the next row would land on
        // top of it.
        g->addWidget(co, row++, 0, 1, 2);
        qdmButtonEditClient = buttonEdit(left, "qdmButtonEditClient", true);
        AddRow(g, row, left, QStringLiteral("Заказчики (Организация)"), qdmButtonEditClient);
        edtContract = DBLookup(left, DataSource, "edtContract", "contract", m_contractsSource, QStringLiteral("idcontract"),
                               QStringLiteral("cdesc"));
        AddRow(g, row, left, QStringLiteral("Договор"), edtContract);
        // Not bound to the row. FormCreate fills it with the sections and their keys, LoadData
        // selects by key, and SaveData writes the selected key to nir_section.
        cxSection = FixedListCombo(left, "cxSection");
        AddRow(g, row, left, QStringLiteral("Раздел"), cxSection);
        h->addWidget(left, 3);

        auto *right = panel(PnlScience1, "pnlScienceStamps");
        QGridLayout *r = grid(right);
        int rrow = 0;
        // The position in this list is what gets stored, as index plus one, so the three entries
        // must keep their order.
        cbCategory = FixedListCombo(right, "cbCategory");
        cbCategory->addItems({QStringLiteral("первая"), QStringLiteral("вторая"), QStringLiteral("третья")});
        AddRow(r, rrow, right, QStringLiteral("Категория"), cbCategory);
        // edtGrifChange goes by the index of these entries: 2 and 3 are the two secret stamps.
        // Inserting or moving an entry means changing that test as well.
        edtGrif = dropDown(right, "edtGrif", "security",
                           {QStringLiteral("не секретно"), QStringLiteral("для служебного пользования (ДСП)"),
                            QStringLiteral("секретно"), QStringLiteral("совершенно секретно")});
        AddRow(r, rrow, right, QStringLiteral("Гриф НИР"), edtGrif);
        edtOkrCaseNumber = DBText(right, DataSource, "edtOkrCaseNumber", "okr_case_number", 30);
        AddRow(r, rrow, right, QStringLiteral("Номер дела"), edtOkrCaseNumber);
        edtOkrCode = DBText(right, DataSource, "edtOkrCode", "okr_code", 30);
        AddRow(r, rrow, right, QStringLiteral("Шифр работы"), edtOkrCode);
        edtOkrIndex = DBText(right, DataSource, "edtOkrIndex", "okr_index", 30);
        AddRow(r, rrow, right, QStringLiteral("Индекс работы"), edtOkrIndex);
        auto *deadline = panel(right, "pnlDeadline");
        auto *dg = new QGridLayout(deadline);
        dg->setContentsMargins(0, 0, 0, 0);
        rbDeadlineYear = new QRadioButton(QStringLiteral("Год"), deadline);
        rbDeadlineYear->setObjectName(QStringLiteral("rbDeadlineYear"));
        edDeadlinesYear = FixedListCombo(deadline, "edDeadlinesYear");
        rbDeadlinePeriod = new QRadioButton(QStringLiteral("Cрок до"), deadline);
        rbDeadlinePeriod->setObjectName(QStringLiteral("rbDeadlinePeriod"));
        edtDeadlinePeriod = DBDate(deadline, DataSource, "edtDeadlinePeriod", "deadline_period");
        // The group is exclusive and one button is checked from the start, so exactly one of the
        // two is on at any time. That is why SaveData can store the choice as 0 or 1 by asking
        // rbDeadlineYear alone.
        auto *radios = new QButtonGroup(deadline);
        radios->addButton(rbDeadlineYear);
        radios->addButton(rbDeadlinePeriod);
        rbDeadlineYear->setChecked(true);
        dg->addWidget(rbDeadlineYear, 0, 0);
        dg->addWidget(edDeadlinesYear, 0, 1);
        dg->addWidget(rbDeadlinePeriod, 1, 0);
        dg->addWidget(edtDeadlinePeriod, 1, 1);
        AddRow(r, rrow, right, QStringLiteral("Срок выполнения"), deadline);
        // Makes one row with an act's text box and its date. Text and Date are references to the
        // form's members, so the new controls are stored straight into them, and rrow is captured
        // by reference, so each call takes the next row. The 20 given for the text matches the
        // length to which carryActs cuts a title before it puts it in the same column.
        auto act = [&](TcxDBTextEdit *&Text, const char *TextName, const char *TextField, TcxRxDBDateEdit *&Date,
                       const char *DateName, const char *DateField, const QString &Caption) {
            auto *w = panel(right, "pnlAct");
            auto *ah = new QHBoxLayout(w);
            ah->setContentsMargins(0, 0, 0, 0);
            Text = DBText(w, DataSource, TextName, TextField, 20);
            Date = DBDate(w, DataSource, DateName, DateField);
            ah->addWidget(Text, 1);
            ah->addWidget(Label(w, "lblActDate", QStringLiteral("Дата")));
            ah->addWidget(Date);
            AddRow(r, rrow, right, Caption, w);
        };
        act(edtAcceptAct, "edtAcceptAct", "accept_act", edtDateAccept, "edtDateAccept", "date_accept", QStringLiteral("Акт приемки"));
        act(edtReleaseAct, "edtReleaseAct", "release_act", edtDateRelease, "edtDateRelease", "date_release",
            QStringLiteral("Акт реализации"));
        edtDocSent = DBDate(right, DataSource, "edtDocSent", "doc_sent");
        AddRow(r, rrow, right, QStringLiteral("Документы отправлены"), edtDocSent);
        h->addWidget(right, 2);

        auto *flags = panel(PnlScience1, "pnlScienceFlags");
        auto *fv = new QVBoxLayout(flags);
        fv->setContentsMargins(0, 0, 0, 0);
        cbHasProgram = check(flags, "cbHasProgram", "hasprogram", QStringLiteral("Наличие рабочей программы"));
        cbHasTZ = check(flags, "cbHasTZ", "hastz", QStringLiteral("Наличие ТЗ"));
        cbHasPlan = check(flags, "cbHasPlan", "hasplan", QStringLiteral("Наличие плана ЗГТ"));
        cbTzComplement = check(flags, "cbTzComplement", "tz_complement", QStringLiteral("Дополнительное ТЗ"));
        cbPlanComplement = check(flags, "cbPlanComplement", "plan_complement", QStringLiteral("Дополнение к плану"));
        for (QWidget *w : {static_cast<QWidget *>(cbHasProgram), static_cast<QWidget *>(cbHasTZ),
                           static_cast<QWidget *>(cbHasPlan), static_cast<QWidget *>(cbTzComplement),
                           static_cast<QWidget *>(cbPlanComplement)})
            fv->addWidget(w);
        pnltz = panel(flags, "pnltz");
        QGridLayout *tg = grid(pnltz);
        int trow = 0;
        edtTzDateApprov = DBDate(pnltz, DataSource, "edtTzDateApprov", "tz_date_approv");
        AddRow(tg, trow, pnltz, QStringLiteral("Дата утв. ТЗ"), edtTzDateApprov);
        tg->addWidget(Label(pnltz, "lblTzPeriod", QStringLiteral("Срок выполнения по ТЗ")), trow++, 0, 1, 2);
        edtTzDateBeg = DBDate(pnltz, DataSource, "edtTzDateBeg", "tz_date_beg");
        AddRow(tg, trow, pnltz, QStringLiteral("Начало"), edtTzDateBeg);
        edtTzDateEnd = DBDate(pnltz, DataSource, "edtTzDateEnd", "tz_date_end");
        AddRow(tg, trow, pnltz, QStringLiteral("Окончание"), edtTzDateEnd);
        fv->addWidget(pnltz);
        // The stamp lies outside pnltz, so disabling pnltz does not reach it;
        // cbHasTZcxCheckBoxPropertiesChange has to switch edtGrifTZ separately.
        auto *tzStamp = panel(flags, "pnlTzStamp");
        QGridLayout *sg = grid(tzStamp);
        int srow = 0;
        edtGrifTZ = dropDown(tzStamp, "edtGrifTZ", "tz_security",
                             {QStringLiteral("не секретно"), QStringLiteral("для служебного пользования"),
                              QStringLiteral("секретно"), QStringLiteral("совершенно секретно")});
        AddRow(sg, srow, tzStamp, QStringLiteral("Гриф TЗ"), edtGrifTZ);
        fv->addWidget(tzStamp);
        fv->addStretch(1);
        h->addWidget(flags, 2);
    }

    // The memos of the work.
    NIRPanel = panel(tsMain, "NIRPanel");
    {
        QGridLayout *g = grid(NIRPanel);
        int row = 0;
        // Each row gives the member to fill, the object name, the column and the caption, in the
        // order shown on screen. The captions hold Cyrillic text and are read as UTF-8 below;
        // object and column names must stay plain Latin. A further memo needs just one more row
        // here and its member.
        const std::tuple<TcxDBMemo **, const char *, const char *, const char *> memos[] = {
            {&cxDBMemoOrdContent, "cxDBMemoOrdContent", "ord_content", "Содержание"},
            {&memNirCharacter, "memNirCharacter", "nir_character", "Характер НИР"},
            {&memNirDirect, "memNirDirect", "nir_direct", "Направление научной деятельности"},
            {&memNirContent, "memNirContent", "nir_content", "Цели, задачи и содержание"},
            {&memNirResult, "memNirResult", "nir_result", "Ожидаемые \r\nрезультаты"},
            {&memPurpose, "memPurpose", "purpose", "Реализация \r\nрезультатов \r\nработы"},
            {&memNirRequire, "memNirRequire", "nir_require", "Осн. требования"},
        };
        for (const auto &[target, name, field, caption] : memos) {
            *target = memo(NIRPanel, name, field);
            AddRow(g, row, NIRPanel, QString::fromUtf8(caption), *target);
        }
    }

    // The experimental-design values.
    pnlOkrSpec = panel(tsMain, "pnlOkrSpec");
    {
        QGridLayout *g = grid(pnlOkrSpec);
        int row = 0;
        edtOkrSpecification = DBText(pnlOkrSpec, DataSource, "edtOkrSpecification", "okr_specification");
        AddRow(g, row, pnlOkrSpec, QStringLiteral("Тактико-техни\r\nческое задание"), edtOkrSpecification);
        edtOkrRole = dropDown(pnlOkrSpec, "edtOkrRole", "okr_role", okrRoles());
        AddRow(g, row, pnlOkrSpec, QStringLiteral("Роль образовательной \r\nорганизации как участника"), edtOkrRole);
    }

    buildPhasesPage();

    // The shared layout keeps its order below: the common panel, the
    // specification, the files, the comment.
    MainLayout->insertWidget(0, pnlNirSpec);
    MainLayout->insertWidget(1, PnlScience1);
    // Looked up after the two insertions above, because they push the common panel down. If it
    // stood at 0 it is now at 2, and the memos and the experimental-design panel go to 3 and 4,
    // directly below it.
    const int common = MainLayout->indexOf(pnlCommon);
    MainLayout->insertWidget(common + 1, NIRPanel);
    MainLayout->insertWidget(common + 2, pnlOkrSpec);
    // From here on the shared controls answer to these object names. A search by name must use the
    // new ones, while the member pointers stay as they were.
    pnlCommon->setObjectName(QStringLiteral("PnlCommon1"));
    pnlComment->setObjectName(QStringLiteral("Panel2"));
    pnlSpec->setObjectName(QStringLiteral("pnlSpecGrid"));
    edtDivision->setObjectName(QStringLiteral("beStruct"));
    edtDivision->setBtnVisible(true);
    tsMain->setObjectName(QStringLiteral("MainPage"));
    tsOrder->setObjectName(QStringLiteral("OrderPage"));
    tsPhases->setObjectName(QStringLiteral("OkrPage"));
    tsSign->setObjectName(QStringLiteral("PodpisPage"));

    // Wraps a handler so that it runs inside Guard under the given name. Only the pointer Name is
    // captured, not the text, so callers must pass string literals or other text that outlives the
    // form.
    auto guard = [this](const char *Name, std::function<void()> Handler) {
        return [this, Name, Handler] { Guard(QString::fromLatin1(Name), Handler); };
    };
    auto onButton = [this](TqdmButtonEdit *Box, const char *Name, std::function<void()> Handler) {
        Box->setOnButtonClick([this, Name, Handler](QObject *) { Guard(QString::fromLatin1(Name), Handler); });
    };
    onButton(edtDivision, "beStructPropertiesButtonClick", [this] { beStructPropertiesButtonClick(); });
    onButton(bePersonal, "bePersonalButtonClick", [this] { bePersonalButtonClick(); });
    onButton(qdmBtEdtInstructor, "qdmBtEdtInstructorButtonClick", [this] { qdmBtEdtInstructorButtonClick(); });
    onButton(qdmBtEdtSubInstructor, "qdmBtEdtSubInstructorButtonClick", [this] { qdmBtEdtSubInstructorButtonClick(); });
    onButton(qdmButtonEditMainExecutor, "qdmButtonEditMainExecutorButtonClick",
             [this] { qdmButtonEditMainExecutorButtonClick(); });
    onButton(qdmButtonEditClient, "qdmButtonEditClientButtonClick", [this] { qdmButtonEditClientButtonClick(); });
    onButton(qdmBtedtField, "qdmBtedtFieldButtonClick", [this] { qdmBtedtFieldButtonClick(); });
    onButton(cxButtonEditKafedraCoExecutors, "cxButtonEditKafedraCoExecutorsButtonClick",
             [this] { cxButtonEditKafedraCoExecutorsButtonClick(); });
    onButton(cxButtonEditOrgCoExecutors, "cxButtonEditOrgCoExecutorsButtonClick",
             [this] { cxButtonEditOrgCoExecutorsButtonClick(); });
    // These boxes are read-only, so a key press is the way to empty them. The leader's and
    // deputy's boxes are missing on purpose of behaviour: they take typed text and are emptied
    // like any edit. A box added here also needs an entry in ClearBoxKeyDown, which otherwise
    // finds no match and does nothing.
    const std::pair<TqdmButtonEdit *, const char *> clearing[] = {
        {bePersonal, "bePersonalKeyDown"},
        {qdmButtonEditMainExecutor, "qdmButtonEditMainExecutorKeyDown"},
        {qdmButtonEditClient, "qdmButtonEditClientKeyDown"},
        {qdmBtedtField, "qdmBtedtFieldKeyDown"},
        {cxButtonEditKafedraCoExecutors, "cxButtonEditKafedraCoExecutorsKeyDown"},
        {cxButtonEditOrgCoExecutors, "cxButtonEditOrgCoExecutorsKeyDown"}};
    for (const auto &entry : clearing) {
        TqdmButtonEdit *box = entry.first;
        const char *name = entry.second;
        box->setOnKeyDown([this, box, name](QObject *, int &Key, Qt::KeyboardModifiers Shift) {
            // Key is a reference owned by the caller. The inner handler gets a copy of its value,
            // and Key itself is not changed, so the key press is not swallowed here.
            const int key = Key;
            Guard(QString::fromLatin1(name), [this, box, key, Shift] { ClearBoxKeyDown(box, key, Shift); });
        });
    }
    // Typing into the leader's or deputy's box makes the text free text.
    const std::pair<TqdmButtonEdit *, const char *> typing[] = {{qdmBtEdtInstructor, "qdmBtEdtInstructorKeyPress"},
                                                                 {qdmBtEdtSubInstructor, "qdmBtEdtSubInstructorKeyPress"}};
    for (const auto &entry : typing) {
        TqdmButtonEdit *box = entry.first;
        const char *name = entry.second;
        box->setOnKeyPress([this, box, name](QObject *, QChar &) {
            // With the key at 0, SaveData puts the person's id column on its list of columns to
            // empty and keeps the typed name. If the old key stayed, the next load would show the
            // earlier person in place of the typed text, because showPerson prefers the id.
            Guard(QString::fromLatin1(name), [box] { box->setKeyValue(0); });
        });
    }
    connect(edtGrif, &QComboBox::currentIndexChanged, this, guard("edtGrifChange", [this] { edtGrifChange(); }));
    connect(cbHasTZ, &QCheckBox::toggled, this,
            guard("cbHasTZcxCheckBoxPropertiesChange", [this] { cbHasTZcxCheckBoxPropertiesChange(); }));
    connect(ApplyButton, &QAbstractButton::clicked, this, guard("ApplyButtonClick", [this] { ApplyButtonClick(); }));
}

// Calls the TxpEditForm version by name, so an override in TxpOrderRecordForm, if there is one,
// does not run. The lookups need the data module: when it is null they get no connection and the
// contract, division and section lists are not read, while captions and picker settings are still
// set.
void TxpResearchWorkEditForm::FormCreate()
{
    TxpEditForm::FormCreate();
    setWindowState(windowState() | Qt::WindowMaximized);
    PageControl->setCurrentWidget(tsMain);
    TxpDataModule *dm = xpDataModule();
    if (dm) {
        m_contracts->SetConnection(dm->qdmConnection());
        m_contracts->SetSQL(QStringLiteral("SELECT idcontract, (coalesce(c_number || ' от ','') || "
                                           "coalesce(to_char(c_date,'DD.MM.YYY'),''))::varchar(254) as cdesc "
                                           "FROM xp_contracts ORDER BY c_date DESC NULLS LAST"));
        m_contracts->Open();
        SetDivisionsQuery();
    }
    OpenKindQueries();
    lblDocType->setText(QStringLiteral("Вид деятельности"));
    lblOrderDate->setText(QStringLiteral("Дата утвержд."));
    lblOrderNum->setText(QStringLiteral("Номер"));
    lblDivision->setText(QStringLiteral("Структурное подразделение (головной исполнитель)"));
    lblTitle->setText(QStringLiteral("Название"));
    // The second text gives the column its alias and the third names the column to look in, so the
    // alias inside the first and the name in the second must be the same, letter for letter.
    const std::tuple<TqdmButtonEdit *, const char *, const char *> people[] = {
        {qdmBtEdtInstructor, "fio::character varying(254) \"Научный руководитель\"", "Научный руководитель"},
        {qdmBtEdtSubInstructor, "fio::character varying(254) \"Заместитель научного руководителя\"",
         "Заместитель научного руководителя"},
        {qdmButtonEditMainExecutor, "fio::character varying(254) \"Ответственный исполнитель\"", "Ответственный исполнитель"}};
    for (const auto &[box, fields, column] : people) {
        if (dm)
            box->setConnection(dm->qdmConnection());
        box->setDBKeyFieldName(QStringLiteral("mid"));
        box->setDBFields(QString::fromUtf8(fields));
        box->setDBLookFieldName(QString::fromUtf8(column));
        box->setDBLookUpCaption(QStringLiteral("Постоянный состав"));
    }
    pnlComment->setVisible(false);
    // The signatories cannot be changed by hand here: their boxes are read-only, without a button,
    // and ApplyLayout hides the signing page. They are set up all the same because LoadData shows
    // the stored keys through them and SaveData takes the keys back from them, clearing the column
    // where a box has none.
    for (int i = 1; i <= 3; ++i) {
        TqdmButtonEdit *e = signatoryEdit(i);
        if (dm)
            e->setConnection(dm->qdmConnection());
        e->setDBTableName(QStringLiteral("vw_teachers"));
        e->setDBKeyFieldName(QStringLiteral("mid"));
        e->setDBLookFieldName(QStringLiteral("employer"));
        e->setDBFields(QStringLiteral("employer \"Исполнитель\""));
        e->setDBFilter(QStringLiteral("mid IN (SELECT mid FROM xp_personal_file WHERE \"Position\">0) "));
        e->setReadOnly(true);
        e->setBtnVisible(false);
    }
    FillDeadlineYears(edDeadlinesYear);
    if (dm)
        dm->FillComboFromSQL(cxSection, QStringLiteral("SELECT ns_id, title FROM nir_sections ORDER BY ns_id"), false, false);
    // A new work thus starts with the first section. LoadData leaves this selection alone when the
    // stored section is null.
    if (cxSection->count() > 0)
        cxSection->setCurrentIndex(0);
}

// Puts three tables into one id space. A division gets bit 268435456 and a cathedra bit 536870912,
// while a faculty keeps its id: id 5 becomes 268435461, 536870917 or 5. The ids stay apart as long
// as the raw ones are below 268435456. Id 0 is the whole academy. The flag sorts that row first,
// then the faculties, then cathedras and divisions together by name.
void TxpResearchWorkEditForm::SetDivisionsQuery()
{
    m_divisions->Close();
    m_divisions->SetConnection(dataModule().qdmConnection());
    m_divisions->SetSQL(QStringLiteral("SELECT * FROM ( \r\n"
                                       "SELECT sdid | 268435456 AS id, divisionname AS name, 2 AS flag FROM struct_divisions \r\n"
                                       "UNION SELECT idcathedra | 536870912, cathedra, 2 FROM cathedras \r\n"
                                       "UNION SELECT idfaculty, faculty, 1 FROM faculty \r\n"
                                       "UNION SELECT 0, 'Общеакадемический', 0) d \r\n"
                                       "ORDER BY flag, name"));
    m_divisions->Open();
}

// The dependent controls are set once by hand because the change signals cannot be relied on for
// the starting state. A check box that is unchecked and loads an unchecked value emits no toggled
// signal, and the technical task's dates would stay enabled without the call below.
void TxpResearchWorkEditForm::FormShow()
{
    TxpEditForm::FormShow();
    if (Table->State() == dsInsert || Table->State() == dsEdit)
        cxDBLookupCBxDocTypePropertiesChange();
    cbHasTZcxCheckBoxPropertiesChange();
    edtGrifChange();
}

void TxpResearchWorkEditForm::UpdateLayout(const QString &KindName, const QString &SubKindName)
{
    ApplyLayout(KindName, SubKindName);
}

// The research-work arrangement is the same for every kind.
void TxpResearchWorkEditForm::ApplyLayout(const QString &, const QString &)
{
    // The hidden controls and pages still exist, so shared load and save code can go on using
    // them; hiding them only takes them off the screen. The pages are found by widget and not by
    // number, so a change in their order does not matter here.
    lblActualDate->setVisible(false);
    deActualDate->setVisible(false);
    pnlSpec->setVisible(false);
    PageControl->setTabVisible(PageControl->indexOf(tsOrder), false);
    PageControl->setTabVisible(PageControl->indexOf(tsSign), false);
    PageControl->setTabVisible(PageControl->indexOf(tsPhases), true);
    for (QWidget *w : {PnlScience1, pnlNirSpec, NIRPanel, pnlOkrSpec, static_cast<QWidget *>(lblDivision),
                       static_cast<QWidget *>(edtDivision), static_cast<QWidget *>(lblStatus),
                       static_cast<QWidget *>(cxCbxStatus), static_cast<QWidget *>(lblCloseDate),
                       static_cast<QWidget *>(deCloseDate)})
        w->setVisible(true);
}

// The id lists and their boxes are not bound to the row, so a new record would otherwise keep the
// values of the record shown before. The order is the base reset first, then these lists, then the
// defaults, and last the arrangement of the panels.
void TxpResearchWorkEditForm::NewData()
{
    TxpEditForm::NewData();
    PerformerIDs.clear();
    CathedraCoExecutorIDs.clear();
    OrgCoExecutorIDs.clear();
    for (TqdmButtonEdit *b : {bePersonal, cxButtonEditKafedraCoExecutors, cxButtonEditOrgCoExecutors})
        b->setText(QString());
    NewRecordDefaults();
    ApplyLayout(QString(), QString());
}

// Puts one value into the work's row and opens the row for editing if it is only being browsed. On
// a read-only table it quietly does nothing, so callers need no check of their own. A null value
// clears the column. The value stays in the row until the record is saved.
void TxpResearchWorkEditForm::setOrderField(const char *Name, const QVariant &Value)
{
    if (Table->ReadOnly)
        return;
    if (Table->State() == dsBrowse)
        Table->Edit();
    TField *f = Table->FieldByName(QString::fromLatin1(Name));
    if (Value.isNull())
        f->Clear();
    else
        f->SetAsVariant(Value);
}

// Shows a person chosen from the staff or a name typed by hand. An id other than 0 wins: the rank
// and name are read fresh from vw_personnel, and the stored text is ignored. With a null or 0 id
// the stored text is shown, and the box's key of 0 keeps it marked as free text.
void TxpResearchWorkEditForm::showPerson(TqdmButtonEdit *Box, const char *IdColumn, const char *TextColumn)
{
    TField *id = Table->FieldByName(QString::fromLatin1(IdColumn));
    Box->setKeyValue(id->IsNull() ? 0 : id->AsInteger());
    if (Box->KeyValue() != 0)
        Box->setText(xp::sqlText(QStringLiteral("SELECT concat_ws(' ',rank, fio)::varchar(200) FROM vw_personnel WHERE mid = ")
                                 + QString::number(Box->KeyValue())));
    else
        Box->setText(Table->FieldByName(QString::fromLatin1(TextColumn))->AsString());
}

// Reads xp_personal_file and not vw_personnel as the other people boxes do, because the picker for
// this box also offers learners. The left join keeps a person without a rank, and concat_ws then
// leaves the rank and its blank out.
QString TxpResearchWorkEditForm::mainExecutorText(int Mid) const
{
    return xp::sqlText(QStringLiteral("SELECT concat_ws(' ',mr.title,  xp_f_get_mid_fio(pf.mid, 1))::varchar(200) \r\n"
                                      "  FROM xp_personal_file pf \r\n"
                                      "  LEFT JOIN military_rank mr on mr.id_mil_rank = pf.\"MilitaryRank\" \r\n WHERE pf.mid = ")
                       + QString::number(Mid));
}

// Fills by hand what the bound controls do not cover. It runs when a record is opened and again
// after ApplyButtonClick, so each step has to replace what was there and not add to it.
void TxpResearchWorkEditForm::LoadData()
{
    TxpEditForm::LoadData();
    auto field = [this](const char *Name) { return Table->FieldByName(QString::fromLatin1(Name)); };
    LoadStatusAndFiles();
    LoadPhaseFiles();
    LoadPeople();
    if (!field("nir_section")->IsNull())
        SelectComboByKey(cxSection, field("nir_section")->AsInteger());
    for (int i = 1; i <= 3; ++i) {
        // The Latin-1 copy of the name is a temporary that lives to the end of this statement,
        // long enough for the lookup. Keeping the pointer for later use would leave it dangling.
        TField *f = field(QStringLiteral("signatory%1").arg(i).toLatin1().constData());
        if (!f->IsNull())
            signatoryEdit(i)->ShowValueOf(f->AsInteger());
    }
    showPerson(qdmBtEdtInstructor, "nir_instructor_id", "nir_instructor");
    showPerson(qdmBtEdtSubInstructor, "nir_subinstructor_id", "nir_subinstructor");
    TField *executor = field("nir_main_executor");
    // The key and the text are set together, both empty for a null column, so the box cannot show
    // one person and hold the key of another.
    qdmButtonEditMainExecutor->setKeyValue(executor->IsNull() ? 0 : executor->AsInteger());
    qdmButtonEditMainExecutor->setText(executor->IsNull() ? QString() : mainExecutorText(executor->AsInteger()));
    TField *client = field("client");
    qdmButtonEditClient->setText(client->IsNull() ? QString()
                                                  : xp::sqlText(QStringLiteral("SELECT name FROM xp_clients WHERE idclient = ")
                                                                + QString::number(client->AsInteger())));
    TField *area = field("field");
    qdmBtedtField->setText(area->IsNull() ? QString()
                                          : xp::sqlText(QStringLiteral("SELECT name FROM xp_workfields WHERE idfield = ")
                                                        + QString::number(area->AsInteger())));
    cxDBLookupCBxDocType->setEnabled(true);
    NewDefaults = false;
    LoadDivisions();
    LoadSpecifications();
    LoadCoExecutors();
    // A year that is not in the list, or an empty column, gives -1, which leaves the box without a
    // selection.
    edDeadlinesYear->setCurrentIndex(edDeadlinesYear->findText(field("deadline_year")->AsString()));
    const int radio = field("deadline_radio_YearPeriod")->IsNull() ? 0 : field("deadline_radio_YearPeriod")->AsInteger();
    (radio != 0 ? rbDeadlinePeriod : rbDeadlineYear)->setChecked(true);
    const int category = field("category")->IsNull() ? 0 : field("category")->AsInteger();
    // Stored 1, 2 and 3 become the indexes 0, 1 and 2. Null, 0 and values outside that range
    // become -1, no selection, which SaveData turns back into 0.
    cbCategory->setCurrentIndex(category >= 1 && category <= 3 ? category - 1 : -1);
    // The phases are loaded before the things linked to them. LoadPhases leaves no phase focused,
    // so the document and council grids start empty and fill when a phase is chosen.
    LoadPhases();
    LoadPhaseDocs();
    LoadPhaseCouncils();
}

// The checks run in turn and stop at the first that fails, so the user gets one message at a time.
// ApplyButtonClick relies on the result to decide whether to save.
bool TxpResearchWorkEditForm::ValidateData()
{
    if (!TxpEditForm::ValidateData())
        return false;
    // The date box's own check: focused, then "Укажите дату.".
    if (!CheckDateSet(deOrderDate)) {
        // The page with the date box is brought up first; focus on a control of another page would
        // not be seen.
        PageControl->setCurrentWidget(tsMain);
        deOrderDate->setFocus();
        return false;
    }
    return ValidateKindNumberDivision();
}

// Works in three stages. First the controls that are not bound are copied into the row. Then one
// transaction stores the row and after it the phases, co-executors, performers and divisions, so a
// failure in one of them undoes them all. Last, outside the transaction, a new record's waiting
// files are uploaded. An error leaves the method as an exception, and Modified then stays as it
// was.
void TxpResearchWorkEditForm::SaveData()
{
    // Asked before the save, because afterwards the row exists and no longer counts as new; the
    // upload at the end depends on the answer.
    const bool isNew = IsNewRecord();
    if (Table->State() == dsBrowse)
        Table->Edit();
    auto field = [this](const char *Name) { return Table->FieldByName(QString::fromLatin1(Name)); };
    const bool active = ApplyStatusToRow();
    for (int i = 1; i <= 3; ++i) {
        TField *f = field(QStringLiteral("signatory%1").arg(i).toLatin1().constData());
        const int chosen = signatoryEdit(i)->KeyValue();
        if (chosen > 0)
            f->SetAsInteger(chosen);
        else
            f->Clear();
    }
    field("deadline_year")->SetAsString(edDeadlinesYear->currentText());
    // The index plus one: "вторая" is index 1 and is stored as 2. With no selection the index is
    // -1 and 0 is stored, which LoadData shows as no selection again.
    field("category")->SetAsInteger(cbCategory->currentIndex() + 1);
    field("deadline_radio_YearPeriod")->SetAsInteger(rbDeadlineYear->isChecked() ? 0 : 1);
    field("doc_type")->SetAsString(QStringLiteral("S"));
    KeepTexts();
    // The shown text is stored for a picked person too, not only for a typed one. When there is an
    // id, showPerson reads the name by it and does not use this text.
    field("nir_instructor")->SetAsString(qdmBtEdtInstructor->Text());
    field("nir_subinstructor")->SetAsString(qdmBtEdtSubInstructor->Text());
    field("idfaculty")->Clear();
    field("nir_section")->SetAsInteger(cxSection->currentIndex() >= 0 ? int(GetSelectedKey(cxSection, 0)) : 0);
    Accepted = true;
    // The phases that get their key in this save lose it again when it fails.
    std::vector<TcxTreeListNode *> newPhases;
    for (TcxTreeListNode *n = GridOkrPhases->GetFirstNode(); n; n = n->GetNextSibling())
        if (n->getValue(ColOkrPhasesId->ItemIndex()).toString().isEmpty())
            newPhases.push_back(n);
    try {
        SaveInOneTransaction([&] {
            TxpEditForm::SaveData();
            // The linked rows need the key of the order, which exists only once the row itself has
            // been stored, so the base save comes first. Without a key the rest is left out, and
            // the same check after the transaction ends the method.
            if (orderId() <= 0)
                return;
            SavePhases();
            SaveCoExecutors();
            clearOrderFields(EmptiedColumns(active, true, false));
            SavePeople();
            QStringList nulls = EmptiedColumns(false, false, true);
            // LoadPeople falls back to ord_init_mid when a work has no performers. If it kept its
            // value here, a list emptied by the user would come back with that person at the next
            // load. SavePeople has already run, so order_people now holds the whole list.
            nulls << QStringLiteral("ord_init_mid") << QStringLiteral("order_file");
            if (qdmBtEdtInstructor->KeyValue() <= 0)
                nulls << QStringLiteral("nir_instructor_id");
            if (qdmBtEdtSubInstructor->KeyValue() <= 0)
                nulls << QStringLiteral("nir_subinstructor_id");
            clearOrderFields(nulls);
            DeleteSpecificationsUnlessCarried();
            SaveDivisions();
        });
    } catch (...) {
        // The failed transaction took the inserted phases with it, but the grid already holds
        // their ids. Left there, they would send the next save down the update path for rows that
        // do not exist, and those phases would not be stored. An empty id makes them insert again.
        for (TcxTreeListNode *n : newPhases)
            n->setValue(ColOkrPhasesId->ItemIndex(), QVariant());
        throw;
    }
    if (orderId() <= 0)
        return;
    // Files go to the store once the work's rows are in.
    if (isNew)
        UploadPendingFiles();
    Modified = false;
}

// Saves and stays open. The reload shows the record as stored, with the ids the new phases have
// received, so documents can be attached to them. If SaveData throws, the reload is not reached
// and the user's entries stay on screen.
void TxpResearchWorkEditForm::ApplyButtonClick()
{
    if (!ValidateData())
        return;
    SaveData();
    LoadData();
}

// The case number can be filled in only for "секретно" and "совершенно секретно", the entries 2
// and 3. No selection gives -1 and disables it as well. The number already entered is left as it
// is.
void TxpResearchWorkEditForm::edtGrifChange()
{
    const int stamp = edtGrif->currentIndex();
    edtOkrCaseNumber->setEnabled(stamp == 2 || stamp == 3);
}

void TxpResearchWorkEditForm::cbHasTZcxCheckBoxPropertiesChange()
{
    const bool has = cbHasTZ->isChecked();
    pnltz->setEnabled(has);
    edtGrifTZ->setEnabled(has);
}

// Works out whether the record may be changed and sets the controls to match. A table that is
// already read-only settles it without asking for the user's rights. Otherwise the levels "Чтение"
// and "Нет" for the research works make the form read-only.
void TxpResearchWorkEditForm::SetAccess()
{
    bool readOnly = Table->ReadOnly;
    if (!readOnly) {
        const QString level = GetAccess(QStringLiteral("Режимы"), QStringLiteral("Научные работы"));
        readOnly = level == QStringLiteral("Чтение") || level == QStringLiteral("Нет");
    }
    // Has to be set before UpdatePhaseButtons is called below, which reads it, as LoadPhaseFiles
    // does.
    ReadOnly = readOnly;
    auto levelOf = [](const QString &Section) {
        const QString level = GetAccess(QStringLiteral("Справочники"), Section);
        // "Полный" gives 2, "Чтение" 1 and anything else 0. UpdatePhaseButtons turns this into
        // rights: with 1 the user may attach and detach existing documents or councils, and only
        // with 2 edit them.
        return level == QStringLiteral("Полный") ? 2 : level == QStringLiteral("Чтение") ? 1 : 0;
    };
    if (!readOnly) {
        DocsAccess = levelOf(QStringLiteral("Научная документация (ОНТД)"));
        CouncilsAccess = levelOf(QStringLiteral("Научно-технический советы"));
    } else {
        // An edit that is already open is cancelled first, so the table does not become read-only
        // with a half-changed row in it. After that setOrderField leaves the row alone.
        if (Table->Active() && Table->State() != dsBrowse)
            Table->Cancel();
        Table->ReadOnly = true;
        DocsAccess = 0;
        CouncilsAccess = 0;
        ApplyButton->setVisible(false);
        for (QWidget *w : {pnlCommon, PnlScience1, pnlNirSpec, NIRPanel, pnlOkrSpec, static_cast<QWidget *>(gbFile), pnlSpec,
                           pnlComment})
            w->setEnabled(false);
    }
    // The phases page is not disabled as a whole, so its grids can still be scrolled and a phase
    // chosen to see its documents. Only the file panel and typing into the cells are switched off.
    if (readOnly) {
        pOkrPhasesFiles->setEnabled(false);
        TcxTreeDataOptions options = GridOkrPhases->OptionsData();
        options.exclude(TcxTreeDataOption::tlEditing);
        GridOkrPhases->setOptionsData(options);
    }
    UpdatePhaseButtons();
    bePersonal->setEnabled(!readOnly);
    btnAddSpec->setEnabled(!readOnly);
    btnDelSpec->setEnabled(!readOnly);
    FilesFrame->SetReadOnly(readOnly);
    if (readOnly)
        btnEditSpec->setCaption(QStringLiteral("Просмотр"));
}

// --- participants -----------------------------------------------------------

QString TxpResearchWorkEditForm::divisionNames(const QString &Ids)
{
    // The names come in no fixed order, as the aggregate has none. Callers never ask with an empty
    // list: the division box passes "0" in its place, and the co-executors' box skips the call.
    return xp::sqlText(QStringLiteral("SELECT string_agg(name, ', ') as name  from (") + DivisionsTreeSql()
                       + QStringLiteral(") all_div WHERE id in (") + KeyList(Ids) + QStringLiteral(")"));
}

QString TxpResearchWorkEditForm::peopleNames(const QString &Ids) const
{
    // An empty list has nobody to look up, and PostgreSQL does not accept IN () without a value.
    // In the query below the inner SELECT sorts by name, so the joined names come out in
    // alphabetical order.
    if (Ids.isEmpty())
        return QString();
    return xp::sqlText(xp::format(QStringLiteral("SELECT string_agg(xp_f_get_mid_fio(mid, 1), ', ') FROM (SELECT mid FROM people "
                                                 "WHERE mid IN (%s) ORDER BY lastname, firstname, patronymic) p"),
                                  {KeyList(Ids)}));
}

void TxpResearchWorkEditForm::beStructPropertiesButtonClick()
{
    QString chosen = DivisionIds;
    if (!SelectValues(divisionsPickerSql(), QString(), QStringLiteral("id"), this, QVariant(), chosen, QString(), QString(), false,
                      true, 0, QString(), QString(), QString(), false, true))
        return;
    // An empty choice becomes id 0, the one that SetDivisionsQuery names "Общеакадемический", so
    // the work always has a division. A cancelled picker returned above and changed nothing.
    DivisionIds = chosen.isEmpty() ? QStringLiteral("0") : chosen;
    edtDivision->setText(divisionNames(DivisionIds));
    MarkModified();
}

void TxpResearchWorkEditForm::cxButtonEditKafedraCoExecutorsButtonClick()
{
    QString chosen = CathedraCoExecutorIDs;
    if (!SelectValues(divisionsPickerSql(), QString(), QStringLiteral("id"), this, QVariant(), chosen, QString(), QString(), false,
                      true, 0, QString(), QString(), QString(), false, true))
        return;
    // Unlike the division, an empty choice stays empty here, and SaveCoExecutors then only removes
    // the stored links. Nothing reaches the database before the save.
    CathedraCoExecutorIDs = chosen;
    cxButtonEditKafedraCoExecutors->setText(chosen.isEmpty() ? QString() : divisionNames(chosen));
    MarkModified();
}

void TxpResearchWorkEditForm::bePersonalButtonClick()
{
    QString chosen = PerformerIDs;
    if (!SelectValues(performersSql(), QStringLiteral("vw_teachers"), QStringLiteral("mid"), this, QVariant(), chosen, QString(),
                      QStringLiteral("Выберите исполнителей"), false, true, 0, QString(), QString(), QString(), false, true))
        return;
    // The list changes in memory only, and SavePeople writes it.
    // ColOkrPhasesPeoplesPropertiesButtonClick offers the people of this list for a phase, so a
    // new performer can be given to a phase before the work is saved.
    PerformerIDs = chosen;
    bePersonal->setText(chosen.isEmpty()
                            ? QString()
                            : xp::sqlText(QStringLiteral("SELECT string_agg(xp_f_get_mid_fio(p.mid,1), ', ') FROM (SELECT mid "
                                                         "FROM people  WHERE mid IN (")
                                          + KeyList(chosen) + QStringLiteral(") ORDER BY lastname, firstname, patronymic) p")));
    MarkModified();
}

// A cancelled picker keeps the chosen person and the text as they were.
void TxpResearchWorkEditForm::pickPerson(TqdmButtonEdit *Box, const char *IdColumn)
{
    const qint32 mid = SelectFromTable(
        QStringLiteral("vw_personnel_with_dep"), QStringLiteral("mid"),
        QStringLiteral("concat_ws(' ',rank, fio)::varchar(200) as \"Сотрудник\", concat_ws(', ',degree,title)::varchar(200) as "
                       "\"Степень, звание\", position::varchar(200) as \"Должность\", dep::varchar(200) as \"Подразделение\""),
        QString(), QString(), false, QVariant(), QStringLiteral("\"Сотрудник\""), QString());
    if (mid <= 0)
        return;
    Box->setText(xp::sqlText(QStringLiteral("SELECT concat_ws(' ',rank, fio)::varchar(200) FROM vw_personnel WHERE mid = ")
                             + QString::number(mid)));
    Box->setKeyValue(mid);
    // The id goes into the row at once, while the text stays in the box until SaveData copies it.
    // The box's key is set as well, because SaveData goes by that key when it decides whether to
    // empty the id column.
    setOrderField(IdColumn, mid);
    MarkModified();
}

void TxpResearchWorkEditForm::qdmBtEdtInstructorButtonClick()
{
    pickPerson(qdmBtEdtInstructor, "nir_instructor_id");
}

void TxpResearchWorkEditForm::qdmBtEdtSubInstructorButtonClick()
{
    pickPerson(qdmBtEdtSubInstructor, "nir_subinstructor_id");
}

// Uses the lookup form directly. Its list is a union of staff and learners and belongs to no
// single table, so the buttons that add, edit or delete rows are hidden.
void TxpResearchWorkEditForm::qdmButtonEditMainExecutorButtonClick()
{
    auto picker = std::make_unique<TxpLookupForm>(this);
    picker->setWindowTitle(QStringLiteral("Выберите ответственного исполнителя"));
    picker->SetKeyField(QStringLiteral("mid"));
    picker->SetSQL(mainExecutorsSql());
    picker->AutoRefresh = true;
    for (TAdvGlowButton *b : {picker->AddButton, picker->EditButton, picker->DeleteButton})
        b->setVisible(false);
    picker->ShowModal();
    if (!picker->Accepted)
        return;
    QString ids;
    picker->DataSource()->SelectedIDs(ids);
    const QStringList keys = ParseKeyList(ids, QLatin1Char(','));
    // One person is kept even if several rows are marked: "17,25" gives 17. An empty selection
    // gives 0, and the method then ends without a change.
    const int mid = keys.isEmpty() ? 0 : keys.first().toInt();
    if (mid <= 0)
        return;
    setOrderField("nir_main_executor", mid);
    qdmButtonEditMainExecutor->setKeyValue(mid);
    qdmButtonEditMainExecutor->setText(mainExecutorText(mid));
    MarkModified();
}

void TxpResearchWorkEditForm::qdmButtonEditClientButtonClick()
{
    const bool full = AccessObjecLocal(QStringLiteral("Справочники"), QStringLiteral("Заказчики (организации)"))
                      == QStringLiteral("Полный");
    QString chosen;
    // NOT applies to the whole test "is_commisariat IS TRUE", so a customer whose flag is null is
    // listed like one whose flag is false. {&FILTER} marks the place for the optional condition
    // passed further down. With it the clause reads "not a commissariat or a commissariat" and
    // lets everything through.
    if (!SelectValues(QStringLiteral("SELECT c.idclient, c.okpo as \"ОКПО\", c.shortname as \"Кр. название\", c.name as "
                                     "\"Название\", s.subject as \"Регион\", c.address as \"Адрес\" FROM xp_clients c  LEFT JOIN "
                                     "xp_subjects s ON s.idsubject = c.region WHERE NOT is_commisariat IS TRUE  {&FILTER}ORDER BY 2"),
                      QStringLiteral("xp_clients"), QStringLiteral("idclient"), this, QVariant(), chosen, QString(),
                      QStringLiteral("Заказчики (организации)"), full, false, 0, QString(),
                      QStringLiteral("Показать военные комиссариаты"), QStringLiteral("OR is_commisariat IS TRUE "), false, false))
        return;
    const QStringList keys = ParseKeyList(chosen, QLatin1Char(','));
    if (keys.isEmpty())
        return;
    setOrderField("client", keys.first().toInt());
    qdmButtonEditClient->setText(xp::sqlText(QStringLiteral("SELECT name FROM xp_clients WHERE idclient = ") + keys.first()));
    MarkModified();
}

// Full access to the dictionary names its table to the picker and shows the buttons that change
// it. Other users get a plain list to choose from. The chosen id goes into the row, and the box
// shows the name read by that id.
void TxpResearchWorkEditForm::qdmBtedtFieldButtonClick()
{
    const bool full = AccessObjecLocal(QStringLiteral("Справочники"), QStringLiteral("Проблематика научных работ"))
                      == QStringLiteral("Полный");
    auto picker = std::make_unique<TxpLookupForm>(this);
    picker->setWindowTitle(QStringLiteral("Проблематика научных работ"));
    picker->SetKeyField(QStringLiteral("idfield"));
    picker->SetSQL(QStringLiteral("SELECT           idfield,      name::varchar(254) as \"Название\" FROM  xp_workfields "));
    picker->AutoRefresh = true;
    if (full)
        picker->SetTableName(QStringLiteral("xp_workfields"));
    for (TAdvGlowButton *b : {picker->AddButton, picker->EditButton, picker->DeleteButton, picker->CloneButton})
        b->setVisible(full);
    picker->ShowModal();
    if (!picker->Accepted)
        return;
    QString ids;
    picker->DataSource()->SelectedIDs(ids);
    const QStringList keys = ParseKeyList(ids, QLatin1Char(','));
    const int id = keys.isEmpty() ? 0 : keys.first().toInt();
    if (id == 0)
        return;
    setOrderField("field", id);
    qdmBtedtField->setText(xp::sqlText(QStringLiteral("SELECT name FROM xp_workfields WHERE idfield = ") + QString::number(id)));
    MarkModified();
}

void TxpResearchWorkEditForm::cxButtonEditOrgCoExecutorsButtonClick()
{
    QString chosen = OrgCoExecutorIDs;
    // Lists commissariats too: the condition that keeps them out of the customer's picker is not
    // used here.
    if (!SelectValues(QStringLiteral("SELECT c.idclient,c.okpo as \"ОКПО\", c.shortname as \"Кр. название\", c.name as \"Название\", "
                                     "\r\ns.subject as \"Регион\", \r\nc.address as \"Адрес\" \r\nFROM xp_clients c \r\n LEFT JOIN "
                                     "xp_subjects s ON s.idsubject = c.region \r\nORDER BY 2 "),
                      QStringLiteral("xp_clients"), QStringLiteral("idclient"), this, QVariant(), chosen, QString(),
                      QStringLiteral("Организации"), false, true, 0, QString(), QString(), QString(), false, true))
        return;
    OrgCoExecutorIDs = chosen;
    if (!chosen.isEmpty())
        cxButtonEditOrgCoExecutors->setText(
            xp::sqlText(QStringLiteral("SELECT string_agg(name, ', ') as name  from xp_clients  WHERE idclient in (")
                        + KeyList(chosen) + QStringLiteral(")")));
    MarkModified();
}

// Empties a read-only box after a question. The table ties each box to its caption for the
// question and to the value behind it, either an id list in memory or a column of the row. The box
// is matched by pointer, and one that is not listed is ignored. Answering no leaves text and value
// untouched.
void TxpResearchWorkEditForm::ClearBoxKeyDown(TqdmButtonEdit *Box, int Key, Qt::KeyboardModifiers Shift)
{
    if (!isClearKey(Key, Shift) || Table->ReadOnly)
        return;
    struct Clear
    {
        TqdmButtonEdit *Box;
        const char *Caption;
        std::function<void()> Empty;
    };
    const Clear clears[] = {
        {bePersonal, "Исполнители (авторский коллектив)", [this] { PerformerIDs.clear(); }},
        {qdmButtonEditMainExecutor, "Ответственный исполнитель",
         [this] {
             setOrderField("nir_main_executor", 0);
             qdmButtonEditMainExecutor->setKeyValue(0);
         }},
        {qdmButtonEditClient, "Заказчики (Организация)", [this] { setOrderField("client", 0); }},
        {qdmBtedtField, "Проблематика (направление)", [this] { setOrderField("field", 0); }},
        {cxButtonEditKafedraCoExecutors, "Соисполнители - Кафедры (подразделения)", [this] { CathedraCoExecutorIDs.clear(); }},
        {cxButtonEditOrgCoExecutors, "Соисполнители - Организации", [this] { OrgCoExecutorIDs.clear(); }},
    };
    for (const Clear &c : clears) {
        if (c.Box != Box)
            continue;
        if (!ConfirmYesNo(QStringLiteral("Очистить поле \"%1\"?").arg(QString::fromUtf8(c.Caption))))
            return;
        // The text and the value behind it are emptied together. With only the text gone, the next
        // save would still store the old choice.
        Box->setText(QString());
        c.Empty();
        MarkModified();
        return;
    }
}

// Reads the performers as one comma-separated list. With no rows the GROUP BY yields no result
// row, so the list is empty.
void TxpResearchWorkEditForm::LoadPeople()
{
    const qint32 id = orderId();
    PerformerIDs = xp::sqlText(xp::format(
        QStringLiteral("SELECT string_agg(cast(mid as character varying), ',' ) FROM order_people  WHERE idorder = %d GROUP BY idorder"),
        {id}));
    TField *init = Table->FieldByName(QStringLiteral("ord_init_mid"));
    // Used only when there are no linked performers: the work then shows the single person from
    // ord_init_mid. SaveData stores that person as an ordinary performer and puts the old column
    // on its list to empty.
    if (PerformerIDs.isEmpty() && !init->IsNull() && init->AsInteger() > 0)
        PerformerIDs = QString::number(init->AsInteger());
    bePersonal->setText(peopleNames(PerformerIDs));
}

// The ids and the names come from separate queries. The names are joined to the division tree or
// to the organisations, so a stored id that is no longer found there stays in the id list but
// shows no name.
void TxpResearchWorkEditForm::LoadCoExecutors()
{
    const QString id = QString::number(orderId());
    CathedraCoExecutorIDs = withoutBlanks(xp::sqlText(
        QStringLiteral("SELECT string_agg(CAST(idsd AS CHAR(10)),',') FROM l_order_kafedra_coexecutors  WHERE idorder = ") + id));
    cxButtonEditKafedraCoExecutors->setText(
        xp::sqlText(QStringLiteral("SELECT string_agg(name  , ', ' )  FROM l_order_kafedra_coexecutors od JOIN (") + DivisionsTreeSql()
                    + QStringLiteral(") sd ON sd.id = od.idsd WHERE od.idorder  = ") + id));
    OrgCoExecutorIDs = withoutBlanks(xp::sqlText(
        QStringLiteral("SELECT string_agg(CAST(idclient AS CHAR(10)),',') FROM l_order_org_coexecutors  WHERE idorder = ") + id));
    cxButtonEditOrgCoExecutors->setText(
        xp::sqlText(QStringLiteral("SELECT string_agg(name  , ', ' )  FROM l_order_org_coexecutors od JOIN xp_clients sd ON "
                                   "sd.idclient = od.idclient WHERE od.idorder  = ")
                    + id));
}

// Rewrites the links only when the list differs from the stored one. The comparison is by text and
// the stored ids have no fixed order, so "3,7" against "7,3" counts as a change and merely writes
// the same links again. The insert takes its ids from the division tree or the organisations, so
// an id that is not there is not stored. An empty list leaves just the delete.
void TxpResearchWorkEditForm::SaveCoExecutors()
{
    const QString id = QString::number(orderId());
    const QString cathedras = withoutBlanks(xp::sqlText(
        QStringLiteral("SELECT string_agg(CAST(idsd AS VARCHAR)  , ',' )  FROM l_order_kafedra_coexecutors  WHERE idorder = ") + id));
    if (cathedras != CathedraCoExecutorIDs)
        ReplaceLinks(QStringLiteral("DELETE FROM l_order_kafedra_coexecutors WHERE idorder = ") + id,
                     CathedraCoExecutorIDs.isEmpty()
                         ? QString()
                         : QStringLiteral("INSERT INTO l_order_kafedra_coexecutors (idorder,idsd) SELECT ") + id
                               + QStringLiteral(", all_div.id FROM (") + DivisionsTreeSql() + QStringLiteral(") all_div")
                               + QStringLiteral(" WHERE all_div.ID IN (") + KeyList(CathedraCoExecutorIDs) + QStringLiteral(")"));
    const QString organisations = withoutBlanks(xp::sqlText(
        QStringLiteral("SELECT string_agg(CAST(idclient AS VARCHAR)  , ',' )  FROM l_order_org_coexecutors  WHERE idorder = ") + id));
    if (organisations != OrgCoExecutorIDs)
        ReplaceLinks(QStringLiteral("DELETE FROM l_order_org_coexecutors WHERE idorder = ") + id,
                     OrgCoExecutorIDs.isEmpty()
                         ? QString()
                         : QStringLiteral("INSERT INTO l_order_org_coexecutors (idorder,idclient) SELECT ") + id
                               + QStringLiteral(", c.idclient FROM (select idclient from xp_clients ) c")
                               + QStringLiteral(" WHERE c.idclient IN (") + KeyList(OrgCoExecutorIDs) + QStringLiteral(")"));
}

void TxpResearchWorkEditForm::SavePeople()
{
    const qint32 id = orderId();
    // Stored ids are joined with ", ": two or more performers always count
    // as changed and are written again as the same rows.
    const QString stored = xp::sqlText(xp::format(
        QStringLiteral("SELECT string_agg(cast(mid as character varying), ', ' )  FROM order_people  WHERE idorder = %d GROUP BY idorder"),
        {id}));
    if (stored == PerformerIDs)
        return;
    // The old links are deleted and the new ones inserted inside SaveData's transaction, so a
    // failed insert does not leave the work without its performers. The insert selects from
    // people, so an id without a person there is left out.
    ReplaceLinks(QStringLiteral("DELETE FROM order_people WHERE idorder = ") + QString::number(id),
                 PerformerIDs.isEmpty() ? QString()
                                        : QStringLiteral("INSERT INTO order_people (idorder,mid) SELECT ") + QString::number(id)
                                              + QStringLiteral(", mid FROM people WHERE mid IN (") + KeyList(PerformerIDs)
                                              + QStringLiteral(")"));
}

// --- phases -------------------------------------------------------------------

namespace {

// These numbers are the positions of the phase grid's columns and must follow the order in which
// buildPhasesPage creates them: phId is 0 and phMids is 10. A column added in one place only would
// shift the values read and written after it.
enum PhaseColumn {
    phId, phTitle, phType, phBegin, phEnd, phCertificate, phCertificateDate, phReport, phOrganizations, phPeoples, phMids
};

// An emptied cell is no text, as one never typed into.
QString sqlTextOrNull(const QVariant &Value)
{
    return xp::varIsEmptyOrNull(Value) || Value.toString().isEmpty() ? QStringLiteral("null") : SqlStringLiteral(Value.toString());
}

// A cell's date as loaded (a date) or as its editor stores it (a day number).
QString sqlDateOrNull(const QVariant &Value)
{
    if (xp::varIsEmptyOrNull(Value))
        return QStringLiteral("null");
    const TDateTime days = xp::varToDateTime(Value);
    // A day number of 0 or less stands for no date, and so does a number that gives no valid date;
    // both are stored as null.
    const QDate d = days > 0 ? xp::daysToDate(days) : QDate();
    return d.isValid() ? SqlDateLiteral(d) : QStringLiteral("null");
}

// Only text can be empty apart from null. A number 0 is a value here, which matters because the
// report type "Промежуточный" has the key 0.
bool cellIsEmpty(const QVariant &Value)
{
    return xp::varIsEmptyOrNull(Value) || (Value.typeId() == QMetaType::QString && Value.toString().isEmpty());
}

QVariant dateOrNull(TField *Field)
{
    // Keeps the date and drops the time of day, so the cell holds a plain date, or nothing for a
    // null column.
    return Field->IsNull() ? QVariant() : QVariant(Field->AsDateTime().date());
}

const QString kUnsavedPhase = QStringLiteral("Выбранный этап не был сохранен. Пожалуйста, нажмите \"Сохранить и продолжить\" "
                                             "перед добавлением ОНТД.");

// The order and the phase the document and council forms take as their
// defaults while one is open from a phase; both are cleared on every way out.
class TOkrPhaseDefaults
{
public:
    explicit TOkrPhaseDefaults(const char *PhaseGlobal) : m_phase(QString::fromLatin1(PhaseGlobal)) {}
    ~TOkrPhaseDefaults()
    {
        SetGlobalValue(QStringLiteral("default_science_id"), QString());
        SetGlobalValue(m_phase, QString());
    }
    // Copying is forbidden because the destructor of a copy would clear the shared values while
    // the first object still needs them.
    TOkrPhaseDefaults(const TOkrPhaseDefaults &) = delete;
    TOkrPhaseDefaults &operator=(const TOkrPhaseDefaults &) = delete;
    void SetOrder(qint32 Order) { SetGlobalValue(QStringLiteral("default_science_id"), QString::number(Order)); }
    void SetPhase(int Phase) { SetGlobalValue(m_phase, QString::number(Phase)); }

private:
    QString m_phase;
};

} // namespace

// Builds the phase grid on top and, below it, the documents, the councils and the files. Only the
// phase grid takes typing; the two linked grids show rows that are changed through their buttons.
// Choosing a phase refills both linked grids, and choosing a row in them updates the buttons.
void TxpResearchWorkEditForm::buildPhasesPage()
{
    auto *v = new QVBoxLayout(tsPhases);
    auto button = [](QWidget *Parent, QHBoxLayout *Row, TAdvGlowButton *&B, const char *Name, const QString &Caption) {
        B = new TAdvGlowButton(Parent);
        B->setObjectName(QString::fromLatin1(Name));
        B->setCaption(Caption);
        B->setAutoDefault(false);
        Row->addWidget(B);
    };
    GridOkrPhases = new TcxTreeList(tsPhases);
    GridOkrPhases->setObjectName(QStringLiteral("GridOkrPhases"));
    auto col = [](TcxTreeList *Grid, const char *Name, const QString &Caption, const char *Type, int Width, bool Visible = true) {
        return xp::addTreeListColumn(Grid, Name, Caption, Type, Width, Visible);
    };
    // The id is kept as text because an empty text marks a phase that is not yet in the database.
    // SavePhases inserts such rows and updates the others. The column is hidden, as is the one
    // with the performers' ids.
    ColOkrPhasesId = col(GridOkrPhases, "ColOkrPhasesId", QString(), "String", 40, false);
    ColOkrPhasesTitle = col(GridOkrPhases, "ColOkrPhasesTitle", QStringLiteral("Название"), "String", 220);
    ColOkrPhasesPhaseType = col(GridOkrPhases, "ColOkrPhasesPhaseType", QStringLiteral("Вариант этапа"), "Integer", 160);
    ColOkrPhasesBeginDate = col(GridOkrPhases, "ColOkrPhasesBeginDate", QStringLiteral("Дата начала"), "Date", 90);
    ColOkrPhasesEndDate = col(GridOkrPhases, "ColOkrPhasesEndDate", QStringLiteral("Дата завершения"), "Date", 90);
    ColOkrPhasesAcceptanceCertificate =
        col(GridOkrPhases, "ColOkrPhasesAcceptanceCertificate", QStringLiteral("Акт приемки"), "String", 100);
    ColOkrPhasesAcceptanceCertificateDate =
        col(GridOkrPhases, "ColOkrPhasesAcceptanceCertificateDate", QStringLiteral("Дата акта приемки"), "String", 100);
    ColOkrPhasesReportRype = col(GridOkrPhases, "ColOkrPhasesReportRype", QStringLiteral("Тип отчета"), "Integer", 120);
    ColOkrPhasesOrganizations = col(GridOkrPhases, "ColOkrPhasesOrganizations", QStringLiteral("Кооперация"), "String", 160);
    ColOkrPhasesPeoples = col(GridOkrPhases, "ColOkrPhasesPeoples", QStringLiteral("Исполнители"), "String", 220);
    ColOkrPhasesMids = col(GridOkrPhases, "ColOkrPhasesMids", QString(), "String", 40, false);
    ColOkrPhasesPhaseType->Properties()->setColumnEditorClass(TColumnEditorClass::ceLookUp);
    ColOkrPhasesReportRype->Properties()->setColumnEditorClass(TColumnEditorClass::ceLookUp);
    // The second argument is the key stored in the cell; the title is only shown. The titles for
    // the kind of phase come from the database in LoadPhases.
    ColOkrPhasesReportRype->Properties()->Items().AddObject(QStringLiteral("Промежуточный"), 0);
    ColOkrPhasesReportRype->Properties()->Items().AddObject(QStringLiteral("Заключительный"), 1);
    ColOkrPhasesPeoples->Properties()->setColumnEditorClass(TColumnEditorClass::ceButtonEdit);
    ColOkrPhasesPeoples->Properties()->setReadOnly(true);
    ColOkrPhasesAcceptanceCertificateDate->Properties()->setColumnEditorClass(TColumnEditorClass::ceDatePicker);
    // Every shown column is typed into; the performers only through their button.
    GridOkrPhases->setOptionsData({TcxTreeDataOption::tlEditing});
    for (TcxTreeListColumn *c : {ColOkrPhasesTitle, ColOkrPhasesPhaseType, ColOkrPhasesBeginDate, ColOkrPhasesEndDate,
                                 ColOkrPhasesAcceptanceCertificate, ColOkrPhasesAcceptanceCertificateDate, ColOkrPhasesReportRype,
                                 ColOkrPhasesOrganizations, ColOkrPhasesPeoples})
        c->setOptions({TcxTreeDataOption::tlEditing});
    ColOkrPhasesPeoples->Properties()->setOnInitEditor([](TcxTreeListNode *, TcxTreeListColumn *Column, IcxTreeColumnInterface *) {
        if (auto *edit = qobject_cast<QLineEdit *>(Column->Editor()))
            edit->setReadOnly(true);
    });
    GridOkrPhases->setOnEditValueChanged([this](TcxCustomTreeList *, TcxTreeListColumn *Column) {
        Guard(QStringLiteral("GridOkrPhasesEditValueChanged"), [this, Column] {
            TcxTreeListNode *n = GridOkrPhases->GetFocusedNode();
            // The names always follow the chosen ids, whatever was typed.
            if (n && Column == ColOkrPhasesPeoples)
                SetPhasePeople(n, n->getValue(phMids).toString());
            MarkChanged();
        });
    });
    // The kind and report columns show the titles of their keys.
    ColOkrPhasesReportRype->setOnGetDisplayText(
        [](TcxTreeListColumn *Sender, TcxTreeListNode *, QString &Value) { ShowItemTitle(Sender, Value); });
    ColOkrPhasesPhaseType->setOnGetDisplayText([this](TcxTreeListColumn *Sender, TcxTreeListNode *Node, QString &Value) {
        ColOkrPhasesPhaseType_Column_GetDisplayText(Sender, Node, Value);
    });
    ColOkrPhasesPhaseType->setOnClick(
        [this](TcxTreeListColumn *Sender, TcxTreeListNode *Node) { ColOkrPhasesPhaseType_Column_Click(Sender, Node); });
    // A first value, used until LoadPhases has read the titles and can measure them.
    PhaseKindDropDownWidth = ColOkrPhasesPhaseType->Width();
    GridOkrPhases->loaded();
    v->addWidget(GridOkrPhases, 2);
    auto *pb = new QHBoxLayout;
    button(tsPhases, pb, OkrPhasesAdd, "OkrPhasesAdd", QStringLiteral("Добавить"));
    button(tsPhases, pb, OkrPhasesDelete, "OkrPhasesDelete", QStringLiteral("Удалить"));
    pb->addStretch(1);
    v->addLayout(pb);

    auto *lower = new QHBoxLayout;
    // Makes one framed grid of the lower row. The grid is stored through the reference into the
    // form's member; the frame and its layout are returned so that the caller can put buttons
    // under the grid.
    auto group = [&](const QString &Caption, const char *Name, TcxTreeList *&Grid, const char *GridName) {
        auto *box = new QGroupBox(Caption, tsPhases);
        box->setObjectName(QString::fromLatin1(Name));
        auto *gv = new QVBoxLayout(box);
        Grid = new TcxTreeList(box);
        Grid->setObjectName(QString::fromLatin1(GridName));
        gv->addWidget(Grid, 1);
        lower->addWidget(box, 1);
        return std::pair<QGroupBox *, QVBoxLayout *>(box, gv);
    };
    auto [docsBox, docsLayout] = group(QStringLiteral("Научн. документация (ОНТД)"), "gbOkrDocs", GridOkrDocs, "GridOkrDocs");
    ColOkrDocsId = col(GridOkrDocs, "ColOkrDocsId", QString(), "Integer", 40, false);
    ColOkrDocsPhase = col(GridOkrDocs, "ColOkrDocsPhase", QString(), "Integer", 40, false);
    ColOkrDocsTitle = col(GridOkrDocs, "ColOkrDocsTitle", QStringLiteral("Название"), "String", 200);
    ColOkrDocsType = col(GridOkrDocs, "ColOkrDocsType", QStringLiteral("Вид документа"), "String", 160);
    ColOkrDocsNumber = col(GridOkrDocs, "ColOkrDocsNumber", QStringLiteral("Шифр(номер)"), "String", 90);
    ColOkrDocsDate = col(GridOkrDocs, "ColOkrDocsDate", QStringLiteral("Дата"), "Date", 90);
    GridOkrDocs->loaded();
    auto *db = new QHBoxLayout;
    button(docsBox, db, OkrDocAdd, "OkrDocAdd", QStringLiteral("Добавить"));
    button(docsBox, db, OkrDocEdit, "OkrDocEdit", QStringLiteral("Изменить"));
    button(docsBox, db, OkrDocDelete, "OkrDocDelete", QStringLiteral("Удалить"));
    db->addStretch(1);
    docsLayout->addLayout(db);
    auto [councilBox, councilLayout] =
        group(QStringLiteral("Научно-технические советы (НТС)"), "gbOkrCouncil", GridOkrCouncil, "GridOkrCouncil");
    ColOkrCouncilId = col(GridOkrCouncil, "ColOkrCouncilId", QString(), "Integer", 40, false);
    ColOkrCouncilPhase = col(GridOkrCouncil, "ColOkrCouncilPhase", QString(), "Integer", 40, false);
    ColOkrCouncilTitle = col(GridOkrCouncil, "ColOkrCouncilTitle", QStringLiteral("Название"), "String", 220);
    ColOkrCouncilDate = col(GridOkrCouncil, "ColOkrCouncilDate", QStringLiteral("Дата"), "Date", 90);
    GridOkrCouncil->loaded();
    auto *cb = new QHBoxLayout;
    button(councilBox, cb, OkrCouncilAdd, "OkrCouncilAdd", QStringLiteral("Добавить"));
    button(councilBox, cb, OkrCouncilEdit, "OkrCouncilEdit", QStringLiteral("Изменить"));
    button(councilBox, cb, OkrCouncilDelete, "OkrCouncilDelete", QStringLiteral("Удалить"));
    cb->addStretch(1);
    councilLayout->addLayout(cb);
    for (TcxTreeList *g : {GridOkrDocs, GridOkrCouncil})
        for (int i = 0; i < g->Columns().Count(); ++i)
            g->Columns().GetColumn(i)->Properties()->setReadOnly(true);

    auto *files = new QGroupBox(QStringLiteral("  Файлы"), tsPhases);
    files->setObjectName(QStringLiteral("pOkrPhasesFiles"));
    pOkrPhasesFiles = files;
    auto *fv = new QVBoxLayout(files);
    lbOkrPhasesFiles = new QListWidget(files);
    lbOkrPhasesFiles->setObjectName(QStringLiteral("lbOkrPhasesFiles"));
    fv->addWidget(lbOkrPhasesFiles, 1);
    // Two rows of two: the panel shares the page's width with both grids.
    auto *fb1 = new QHBoxLayout, *fb2 = new QHBoxLayout;
    button(files, fb1, btnOkrPhasesFileAdd, "btnOkrPhasesFileAdd", QStringLiteral("Добавить"));
    button(files, fb1, btnOkrPhasesFileDelete, "btnOkrPhasesFileDelete", QStringLiteral("Удалить"));
    button(files, fb2, btnOkrPhasesFileGet, "btnOkrPhasesFileGet", QStringLiteral("Получить"));
    button(files, fb2, btnOkrPhasesFileView, "btnOkrPhasesFileView", QStringLiteral("Просмотр"));
    btnOkrPhasesFileView->setToolTip(QStringLiteral("Скачать и просмотреть"));
    fv->addLayout(fb1);
    fv->addLayout(fb2);
    lower->addWidget(files, 1);
    // The files lie in a folder named by the work's id, so the panel stays off until
    // LoadPhaseFiles finds a saved work that may be changed.
    pOkrPhasesFiles->setEnabled(false);
    v->addLayout(lower, 1);

    auto guard = [this](const char *Name, std::function<void()> Handler) {
        return [this, Name, Handler] { Guard(QString::fromLatin1(Name), Handler); };
    };
    const std::pair<TAdvGlowButton *, std::pair<const char *, std::function<void()>>> clicks[] = {
        {OkrPhasesAdd, {"OkrPhasesAddClick", [this] { OkrPhasesAddClick(); }}},
        {OkrPhasesDelete, {"OkrPhasesDeleteClick", [this] { OkrPhasesDeleteClick(); }}},
        {OkrDocAdd, {"OkrDocAddClick", [this] { OkrDocAddClick(); }}},
        {OkrDocEdit, {"OkrDocEditClick", [this] { OkrDocEditClick(); }}},
        {OkrDocDelete, {"OkrDocDeleteClick", [this] { OkrDocDeleteClick(); }}},
        {OkrCouncilAdd, {"OkrCouncilAddClick", [this] { OkrCouncilAddClick(); }}},
        {OkrCouncilEdit, {"OkrCouncilEditClick", [this] { OkrCouncilEditClick(); }}},
        {OkrCouncilDelete, {"OkrCouncilDeleteClick", [this] { OkrCouncilDeleteClick(); }}},
        {btnOkrPhasesFileAdd, {"btnOkrPhasesFileAddClick", [this] { UploadPhaseFile(); }}},
        {btnOkrPhasesFileDelete, {"btnOkrPhasesFileDeleteClick", [this] { DeletePhaseFile(); }}},
        {btnOkrPhasesFileGet, {"btnOkrPhasesFileGetClick", [this] { DownloadPhaseFile(); }}},
        {btnOkrPhasesFileView, {"btnOkrPhasesFileViewClick", [this] { ViewPhaseFile(); }}},
    };
    for (const auto &[b, handler] : clicks)
        connect(b, &QAbstractButton::clicked, this, guard(handler.first, handler.second));
    // Reacts to any change of focus, by mouse, keyboard or code, so the linked grids also follow a
    // phase that OkrPhasesAddClick has just added.
    GridOkrPhases->setOnFocusedNodeChanged(
        [g = guard("GridOkrPhasesClick", [this] { GridOkrPhasesClick(); })](TcxCustomTreeList *, TcxTreeListNode *,
                                                                            TcxTreeListNode *) { g(); });
    for (TcxTreeList *grid : {GridOkrDocs, GridOkrCouncil})
        grid->setOnFocusedNodeChanged([g = guard("GridOkrDocsClick", [this] { UpdatePhaseButtons(); })](
                                          TcxCustomTreeList *, TcxTreeListNode *, TcxTreeListNode *) { g(); });
    for (TcxTreeList *grid : {GridOkrPhases, GridOkrDocs, GridOkrCouncil})
        grid->setOnMouseMove([this](TcxCustomTreeList *Grid, Qt::KeyboardModifiers, int X, int Y) {
            Guard(QStringLiteral("GridOkrPhasesMouseMove"), [this, Grid, X, Y] { GridOkrPhasesMouseMove(Grid, X, Y); });
        });
    ColOkrPhasesPeoples->Properties()->setOnButtonClick(
        [g = guard("ColOkrPhasesPeoplesPropertiesButtonClick", [this] { ColOkrPhasesPeoplesPropertiesButtonClick(); })](
            QObject *) { g(); });
}

// Reads the kinds first and then the phases. The kinds go into the column's item list, which
// ShowItemTitle uses to turn a key into its title. Both lists are emptied before they are filled,
// since the method runs again after each "save and continue".
void TxpResearchWorkEditForm::LoadPhases()
{
    TStringList &kinds = ColOkrPhasesPhaseType->Properties()->Items();
    kinds.Clear();
    std::unique_ptr<TqdmQuery> k =
        dataModule().CreateDataSetFromSQL(QStringLiteral("select id, title from order_okr_phase_types order by sort"));
    QString longest;
    for (; !k->Eof(); k->Next()) {
        const QString title = k->FieldByName(QStringLiteral("title"))->AsString();
        kinds.AddObject(title, k->FieldByName(QStringLiteral("id"))->AsInteger());
        if (title.size() > longest.size())
            longest = title;
    }
    // Measured in the grid's own font, plus 20 pixels to spare around the text.
    PhaseKindDropDownWidth = GridOkrPhases->fontMetrics().horizontalAdvance(longest) + 20;
    // A phase without a start date is sorted by its end date. Phases without either come last, as
    // PostgreSQL puts nulls at the end of an ascending sort.
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        QStringLiteral("select op.id, op.title, op.id_phase_type, op.begin_date, op.end_date, op.organizations, "
                       "array_to_string(op.mids, ',') as mids, op.acceptance_certificate, op.acceptance_certificate_date, "
                       "op.report_ind_type from order_okr_phases op where   op.id_order = ")
        + QString::number(orderId()) + QStringLiteral(" ") + QStringLiteral("order by coalesce(op.begin_date, op.end_date), op.end_date"));
    GridOkrPhases->BeginUpdate();
    GridOkrPhases->Clear();
    auto value = [](TField *F) { return F->IsNull() ? QVariant() : F->AsVariant(); };
    for (; !q->Eof(); q->Next()) {
        TcxTreeListNode *n = GridOkrPhases->Add();
        auto f = [&q](const char *Name) { return q->FieldByName(QString::fromLatin1(Name)); };
        n->setValue(phId, f("id")->AsString());
        n->setValue(phTitle, value(f("title")));
        n->setValue(phType, value(f("id_phase_type")));
        n->setValue(phBegin, dateOrNull(f("begin_date")));
        n->setValue(phEnd, dateOrNull(f("end_date")));
        n->setValue(phCertificate, value(f("acceptance_certificate")));
        n->setValue(phCertificateDate, dateOrNull(f("acceptance_certificate_date")));
        n->setValue(phReport, value(f("report_ind_type")));
        n->setValue(phOrganizations, value(f("organizations")));
        SetPhasePeople(n, f("mids")->AsString());
    }
    GridOkrPhases->EndUpdate();
    GridOkrPhases->ApplyBestFit();
    // No phase is chosen after loading, so the linked grids stay empty and the buttons that need a
    // phase stay off until the user picks one.
    GridOkrPhases->SetFocusedNode(nullptr);
    UpdatePhaseButtons();
}

// Value comes in as the text of the key and leaves as its title: in the report column "1" becomes
// "Заключительный". A key without an entry is shown as it is, and an empty cell stays empty.
void TxpResearchWorkEditForm::ShowItemTitle(TcxTreeListColumn *Column, QString &Value)
{
    const TStringList &items = Column->Properties()->Items();
    for (int i = 0; i < items.Count(); ++i)
        if (!Value.isEmpty() && items.Objects(i).toString() == Value) {
            Value = items.Strings(i);
            return;
        }
}

void TxpResearchWorkEditForm::SetPhaseKindDropDownWidth(TcxTreeListColumn *Column)
{
    // The longest kind title fits in the list, whatever the column's width.
    if (auto *editor = qobject_cast<TLookupCellEditor *>(Column->Editor()))
        editor->view()->setMinimumWidth(PhaseKindDropDownWidth);
}

void TxpResearchWorkEditForm::ColOkrPhasesPhaseType_Column_Click(TcxTreeListColumn *Sender, TcxTreeListNode *)
{
    SetPhaseKindDropDownWidth(Sender);
}

void TxpResearchWorkEditForm::ColOkrPhasesPhaseType_Column_GetDisplayText(TcxTreeListColumn *Sender, TcxTreeListNode *,
                                                                         QString &Value)
{
    SetPhaseKindDropDownWidth(Sender);
    ShowItemTitle(Sender, Value);
}

// The one place that sets a phase's performers, so the id cell and the name cell stay in step. The
// names are built from the ids each time. A person without a surname or a personal file gives no
// name, though the id is kept. An empty list empties both cells without a query.
void TxpResearchWorkEditForm::SetPhasePeople(TcxTreeListNode *Row, const QString &Ids)
{
    const QString ids = Ids.isEmpty() ? QString() : KeyList(Ids);
    Row->setValue(phMids, ids);
    Row->setValue(phPeoples,
                  ids.isEmpty()
                      ? QString()
                      : xp::sqlText(QStringLiteral("select string_agg(n, ', ') as n from (   select xp_format_fio(p.LastName, "
                                                   "p.FirstName, p.Patronymic, 1) as n   from people p     inner join "
                                                   "xp_personal_file pf on pf.mid = p.mid   where trim(p.LastName) > '' and p.mid "
                                                   "in (")
                                    + ids + QStringLiteral(") ") + QStringLiteral("  group by p.mid, p.LastName, p.FirstName, p.Patronymic ")
                                    + QStringLiteral("  order by p.LastName, p.FirstName, p.Patronymic) t")));
}

// Brings the stored phases in line with the grid: a row without an id is inserted, one with an id
// is updated, and stored phases of this work that are no longer in the grid are deleted at the
// end. It relies on SaveData's transaction, because a stop halfway would leave only part of the
// grid stored.
void TxpResearchWorkEditForm::SavePhases()
{
    const QString id = QString::number(orderId());
    QString kept;
    for (TcxTreeListNode *n = GridOkrPhases->GetFirstNode(); n; n = n->GetNextSibling()) {
        auto v = [n](int Column) { return n->getValue(Column); };
        auto empty = [&](int Column) { return cellIsEmpty(v(Column)); };
        // A row with nothing filled in is not stored. It does not get into the list of kept ids
        // either, so a saved phase whose cells were all emptied is deleted below. The report type
        // is not among the cells tested: a row that has only that counts as empty.
        if (empty(phTitle) && empty(phType) && empty(phBegin) && empty(phEnd) && empty(phOrganizations) && empty(phMids)
            && empty(phCertificate) && empty(phCertificateDate))
            continue;
        const QString title = sqlTextOrNull(v(phTitle));
        const QString kind = empty(phType) ? QStringLiteral("null") : QString::number(v(phType).toLongLong());
        const QString begin = sqlDateOrNull(v(phBegin)), end = sqlDateOrNull(v(phEnd));
        const QString report = VariantAsSQL(empty(phReport) ? QVariant() : QVariant(v(phReport).toInt()));
        const QString organizations = sqlTextOrNull(v(phOrganizations));
        // Turns the id text into an integer array without repeats: "12,15,12" gives the two
        // elements 12 and 15. For an empty text there is nothing to unnest, and array_agg over no
        // rows gives null.
        const QString mids = QStringLiteral("(select array_agg(distinct cast(mid as integer)) from (select unnest(string_to_array(")
                             + SqlStringLiteral(v(phMids).toString()) + QStringLiteral(", ',')) as mid) t)");
        const QString certificate = sqlTextOrNull(v(phCertificate)), certificateDate = sqlDateOrNull(v(phCertificateDate));
        QString rowId = v(phId).toString();
        if (rowId.isEmpty()) {
            rowId = xp::sqlText(QStringLiteral("insert into order_okr_phases (id_order, title, id_phase_type, begin_date, end_date, "
                                               "report_ind_type, organizations, mids, acceptance_certificate, "
                                               "acceptance_certificate_date) values (")
                                + QStringList{id, title, kind, begin, end, report, organizations, QStringLiteral("  ") + mids,
                                              certificate, certificateDate}
                                      .join(QStringLiteral(", "))
                                + QStringLiteral(") ") + QStringLiteral("returning id;"));
            // The new id goes into the grid so that the next save updates this phase instead of
            // inserting it again. SaveData takes it back out if the transaction fails later on.
            n->setValue(phId, rowId);
        } else
            dataModule().ExecuteSQL(
                QStringLiteral("update order_okr_phases set   title = ")
                + QStringList{title, QStringLiteral("  id_phase_type = ") + kind, QStringLiteral("  begin_date = ") + begin,
                              QStringLiteral("  end_date = ") + end, QStringLiteral("  organizations = ") + organizations,
                              QStringLiteral("  mids = ") + mids + QStringLiteral(" "),
                              QStringLiteral("  acceptance_certificate = ") + certificate,
                              QStringLiteral("  acceptance_certificate_date = ") + certificateDate,
                              QStringLiteral("  report_ind_type = ") + report}
                      .join(QStringLiteral(", "))
                + QStringLiteral(" ") + QStringLiteral("where ") + QStringLiteral("  id = ") + QString::number(rowId.toLongLong())
                + QStringLiteral(" ") + QStringLiteral("  and id_order = ") + id);
        kept += QString::number(rowId.toLongLong()) + QStringLiteral(", ");
    }
    // Each id was added with a comma and a blank after it, so the last two characters go: "5, 8, "
    // becomes "5, 8". With no phases left the list would be empty, which NOT IN does not accept;
    // -1 takes its place, and every stored phase of this work is then deleted. The condition on
    // id_order keeps other works out of it.
    kept = kept.isEmpty() ? QStringLiteral("-1") : kept.left(kept.size() - 2);
    dataModule().ExecuteSQL(QStringLiteral("delete from order_okr_phases where id not in (") + kept + QStringLiteral(")")
                            + QStringLiteral("  and id_order = ") + id);
}

// An unsaved row has an empty id, which converts to 0. The test for a positive PhaseId keeps a
// link without a phase from being matched to such a row.
TcxTreeListNode *TxpResearchWorkEditForm::FindPhaseRow(int PhaseId) const
{
    for (TcxTreeListNode *n = GridOkrPhases->GetFirstNode(); n; n = n->GetNextSibling())
        if (PhaseId > 0 && n->getValue(phId).toString().toInt() == PhaseId)
            return n;
    return nullptr;
}

// Gives 0 both when no phase is focused and when the focused one is not saved yet, so callers need
// a single test for "no phase to bind to".
int TxpResearchWorkEditForm::FocusedPhaseId() const
{
    TcxTreeListNode *n = GridOkrPhases->GetFocusedNode();
    return n ? n->getValue(phId).toString().toInt() : 0;
}

// Reads the documents of all phases of the work at once into m_docs. Moving from phase to phase
// then only filters this list and needs no query, but a change made in the database shows only
// after this method has run again.
void TxpResearchWorkEditForm::LoadPhaseDocs()
{
    m_docs.clear();
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        QStringLiteral("select od.id, od.id_order_okr_phase, od.title, od.type, od.number, od.date from order_okr_phases_docs od   "
                       "inner join order_okr_phases op on op.id = od.id_order_okr_phase where   op.id_order = ")
        + QString::number(orderId()) + QStringLiteral(" ") + QStringLiteral("order by od.title"));
    for (; !q->Eof(); q->Next())
        m_docs.push_back({xp::fieldInt(*q, "id"), xp::fieldInt(*q, "id_order_okr_phase"), xp::fieldText(*q, "title"),
                          xp::fieldText(*q, "type"), xp::fieldText(*q, "number"), xp::fieldDate(*q, "date")});
    FilterDocsByPhase();
}

// Fills m_councils in the same way as the documents. A council has no kind or number, so those two
// members stay empty and showLinked leaves their columns out.
void TxpResearchWorkEditForm::LoadPhaseCouncils()
{
    m_councils.clear();
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        QStringLiteral("select oc.id, oc.id_order_okr_phase, oc.title, oc.date from order_okr_phases_councils oc   inner join "
                       "order_okr_phases op on op.id = oc.id_order_okr_phase where   op.id_order = ")
        + QString::number(orderId()) + QStringLiteral(" ") + QStringLiteral("order by oc.date, oc.title"));
    for (; !q->Eof(); q->Next())
        m_councils.push_back({xp::fieldInt(*q, "id"), xp::fieldInt(*q, "id_order_okr_phase"), xp::fieldText(*q, "title"),
                              QString(), QString(), xp::fieldDate(*q, "date")});
    FilterCouncilsByPhase();
}

// Only the rows linked to the focused phase are shown; the columns are id,
// phase, title, then kind and number for documents, then the date.
void TxpResearchWorkEditForm::showLinked(TcxTreeList *Grid, const std::vector<PhaseLink> &Links, bool Documents)
{
    TcxTreeListNode *focused = GridOkrPhases->GetFocusedNode();
    Grid->BeginUpdate();
    Grid->Clear();
    for (const PhaseLink &l : Links) {
        // Without a focused phase nothing is shown. For an unsaved phase nothing is shown either,
        // because FindPhaseRow does not return a row without an id.
        if (!focused || FindPhaseRow(l.Phase) != focused)
            continue;
        TcxTreeListNode *n = Grid->Add();
        int column = 0;
        n->setValue(column++, l.Id);
        n->setValue(column++, l.Phase);
        n->setValue(column++, l.Title);
        // Two extra cells move the date: it lands in column 5 for documents and in column 3 for
        // councils. The order must match the columns made in buildPhasesPage.
        if (Documents) {
            n->setValue(column++, l.Type);
            n->setValue(column++, l.Number);
        }
        n->setValue(column, l.Date.isValid() ? QVariant(l.Date) : QVariant());
    }
    Grid->EndUpdate();
    UpdatePhaseButtons();
}

void TxpResearchWorkEditForm::FilterDocsByPhase()
{
    showLinked(GridOkrDocs, m_docs, true);
}

void TxpResearchWorkEditForm::FilterCouncilsByPhase()
{
    showLinked(GridOkrCouncil, m_councils, false);
}

// Derives the state of the phase buttons from ReadOnly, the focused rows and the two access
// levels. It keeps no state of its own, so it can be called at any time, and it has to be called
// after any of these change; showLinked does so after each refill.
void TxpResearchWorkEditForm::UpdatePhaseButtons()
{
    const bool writable = !ReadOnly;
    const bool phase = GridOkrPhases->GetFocusedNode() != nullptr;
    const bool doc = GridOkrDocs->GetFocusedNode() != nullptr;
    const bool council = GridOkrCouncil->GetFocusedNode() != nullptr;
    OkrPhasesAdd->setEnabled(writable);
    OkrPhasesDelete->setEnabled(writable && phase);
    OkrDocAdd->setEnabled(writable && phase && DocsAccess >= 1);
    OkrCouncilAdd->setEnabled(writable && phase && CouncilsAccess >= 1);
    OkrDocEdit->setEnabled(writable && doc && phase && DocsAccess == 2);
    OkrDocDelete->setEnabled(writable && doc && DocsAccess >= 1);
    OkrCouncilEdit->setEnabled(writable && council && phase && CouncilsAccess == 2);
    OkrCouncilDelete->setEnabled(writable && council && CouncilsAccess >= 1);
}

// Runs on a change of focus as well as on a click. Both grids are refilled from the lists in
// memory.
void TxpResearchWorkEditForm::GridOkrPhasesClick()
{
    FilterDocsByPhase();
    FilterCouncilsByPhase();
}

// A visible column narrower than 50 pixels is widened to 50 when the mouse passes over it, so a
// column dragged almost shut can be read and grabbed again.
void TxpResearchWorkEditForm::GridOkrPhasesMouseMove(TcxCustomTreeList *Grid, int X, int Y)
{
    TcxTreeListColumn *column = Grid->GetColumnAt(X, Y);
    if (column && column->IsVisible() && column->Width() < 50) {
        column->setWidth(50);
        Grid->UpdateView();
    }
}

// The new row exists in the grid alone and has no id until the work is saved. Focusing it empties
// the linked grids, and OkrDocAddClick and OkrCouncilAddClick refuse it until then.
void TxpResearchWorkEditForm::OkrPhasesAddClick()
{
    TcxTreeListNode *n = GridOkrPhases->Add();
    GridOkrPhases->UpdateView();
    GridOkrPhases->SetFocusedNode(n);
    MarkChanged();
}

// Removes the phase from the grid only. The stored row goes at the next save, when SavePhases
// finds its id missing from the kept ones; closing without saving keeps it. The linked grids are
// emptied because the phase they belonged to is no longer there.
void TxpResearchWorkEditForm::OkrPhasesDeleteClick()
{
    TcxTreeListNode *n = GridOkrPhases->GetFocusedNode();
    if (!n)
        return;
    n->Delete();
    GridOkrPhases->UpdateView();
    GridOkrPhases->SetFocusedNode(nullptr);
    GridOkrDocs->Clear();
    GridOkrCouncil->Clear();
    MarkChanged();
    GridOkrPhases->setFocus();
    UpdatePhaseButtons();
}

void TxpResearchWorkEditForm::ColOkrPhasesPeoplesPropertiesButtonClick()
{
    TcxTreeListNode *row = GridOkrPhases->GetFocusedNode();
    if (!row)
        return;
    // A phase can be given only to people who already take part in the work: the performers, the
    // leader, the deputy and the main executor. A leader or deputy typed by hand has the key 0 and
    // is left out. With no candidates the query uses "IN (0)", which stays valid. The same person
    // in two roles does no harm in an IN list.
    QStringList candidates = ParseKeyList(PerformerIDs, QLatin1Char(','));
    for (TqdmButtonEdit *b : {qdmBtEdtInstructor, qdmBtEdtSubInstructor})
        if (b->KeyValue() > 0)
            candidates << QString::number(b->KeyValue());
    TField *executor = Table->FieldByName(QStringLiteral("nir_main_executor"));
    if (!executor->IsNull() && executor->AsInteger() != 0)
        candidates << QString::number(executor->AsInteger());
    QString chosen = row->getValue(phMids).toString();
    if (!SelectValues(QStringLiteral("select p.mid, xp_f_get_mid_fio(p.mid, 0) as \"ФИО\"   from people p   join xp_personal_file pf "
                                     "on pf.mid = p.mid  where 1=1 ")
                          + QStringLiteral(" and p.mid in (") + (candidates.isEmpty() ? QStringLiteral("0") : candidates.join(u','))
                          + QStringLiteral(") ") + QStringLiteral(" order by \"ФИО\" "),
                      QStringLiteral("people"), QStringLiteral("mid"), this, QVariant(), chosen, QString(), QString(), false, true,
                      0, QString(), QString(), QString(), false, true))
        return;
    SetPhasePeople(row, chosen);
    GridOkrPhases->UpdateView();
}

// Copies the data of acceptance and release acts from the given documents to the work. An
// acceptance act fills both the focused phase, with its number, and the work's own columns, with
// its title; a release act fills only the work's columns. A document flagged as both does both.
// The copied values wait for the save, unlike the document's binding, which is already stored.
void TxpResearchWorkEditForm::carryActs(TqdmQuery &Docs)
{
    for (; !Docs.Eof(); Docs.Next()) {
        const QString title = xp::fieldText(Docs, "title");
        const QDate date = xp::fieldDate(Docs, "date");
        const QVariant dateValue = date.isValid() ? QVariant(date) : QVariant();
        if (Docs.FieldByName(QStringLiteral("is_act_accept"))->AsBoolean()) {
            if (TcxTreeListNode *phase = GridOkrPhases->GetFocusedNode()) {
                // The number is cut to 12 characters for the phase, and the titles below to 20 for
                // the work's columns.
                phase->setValue(phCertificate, xp::fieldText(Docs, "number").left(12));
                phase->setValue(phCertificateDate, dateValue);
            }
            setOrderField("accept_act", title.left(20));
            setOrderField("date_accept", dateValue);
        }
        if (Docs.FieldByName(QStringLiteral("is_act_release"))->AsBoolean()) {
            setOrderField("release_act", title.left(20));
            setOrderField("date_release", dateValue);
        }
        MarkChanged();
    }
    GridOkrPhases->UpdateView();
}

// Binds chosen documents to the focused phase. The update runs at once and not with the form's
// save, so cancelling the form does not undo it. The defaults object gives the document form the
// order and the phase while the picker is open, and clears them on each return, also on the one
// for an unsaved phase.
void TxpResearchWorkEditForm::OkrDocAddClick()
{
    TcxTreeListNode *phase = GridOkrPhases->GetFocusedNode();
    if (!phase)
        return;
    const qint32 id = orderId();
    TOkrPhaseDefaults defaults("default_science_doc_phase");
    defaults.SetOrder(id);
    const int phaseId = FocusedPhaseId();
    if (phaseId <= 0) {
        ShowInformation(kUnsavedPhase);
        return;
    }
    defaults.SetPhase(phaseId);
    QStringList preset{QStringLiteral("0")};
    for (const PhaseLink &d : m_docs)
        preset << QString::number(d.Id);
    QString chosen = preset.join(u',');
    // The list offers documents that belong to no phase and to either no work or this one. With
    // full access the user can also add and edit documents from inside the picker.
    const bool picked = SelectValues(
        xp::format(QStringLiteral("select id, title as \"Название\", type as \"Вид документа\",number as \"Номер\", date as \"Дата\" "
                                  "from order_okr_phases_docs where (idorder IS NULL or idorder = %0:d) AND id_order_okr_phase IS "
                                  "NULL order by number "),
                   {id}),
        QStringLiteral("order_okr_phases_docs"), QStringLiteral("id"), this, QVariant(), chosen, QStringLiteral("S"), QString(),
        DocsAccess == 2, true, 0, QString(), QString(), QString(), false, false);
    const QString ids = picked ? KeyList(chosen) : QString();
    if (!ids.isEmpty()) {
        // The arguments are addressed by number, so their order differs from that in the text: %0
        // is the id list, %1 the work and %2 the phase.
        dataModule().ExecuteSQL(xp::format(
            QStringLiteral("UPDATE order_okr_phases_docs SET idorder = %1:d, id_order_okr_phase = %2:s WHERE id IN (%0:s); "),
            {ids, id, QString::number(phaseId)}));
        // Takes at most two documents: among the chosen ones, the acceptance act with the highest
        // id and the release act with the highest id. UNION merges them when one document is both.
        // With no act of a kind, max gives null and the join drops that row.
        std::unique_ptr<TqdmQuery> acts = dataModule().CreateDataSetFromSQL(xp::format(
            QStringLiteral("SELECT od.title, od.number, od.date, od.is_act_accept, od.is_act_release \r\nFROM ( \r\n\tSELECT "
                           "max(od.id) id \r\n\tFROM order_okr_phases_docs od  \r\n\tWHERE is_act_accept AND id IN (%0:s) "
                           "\r\n\tUNION \r\n\tSELECT max(od.id) id \r\n\tFROM order_okr_phases_docs od  \r\n\tWHERE "
                           "is_act_release AND id IN (%0:s) \r\n) AS t \r\nJOIN order_okr_phases_docs od ON od.id = t.id "),
            {ids}));
        carryActs(*acts);
    }
    // Runs even if nothing was picked, because documents may have been changed inside the picker.
    LoadPhaseDocs();
}

// Opens the focused document with its work and phase locked, so its binding cannot be changed
// there.
void TxpResearchWorkEditForm::OkrDocEditClick()
{
    TcxTreeListNode *doc = GridOkrDocs->GetFocusedNode();
    if (!doc)
        return;
    const int docId = doc->getValue(ColOkrDocsId->ItemIndex()).toInt();
    TOkrPhaseDefaults defaults("default_science_doc_phase");
    defaults.SetOrder(orderId());
    defaults.SetPhase(FocusedPhaseId());
    auto form = std::make_unique<TxpOrderPhasesDocEditForm>(this);
    form->ID = QVariant(qint32(docId));
    form->Order->setReadOnly(true);
    form->Order->setBtnVisible(false);
    form->OrderPhase->setEnabled(false);
    form->ShowModal();
    if (!form->Accepted)
        return;
    // The document is read again after the form was accepted, so the act flags, number and date
    // handed to carryActs are the stored ones and not those shown in the grid before.
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        xp::format(QStringLiteral("select od.id,od.title, od.type, od.number, od.date, od.id_order_okr_phase, is_act_accept, "
                                  "is_act_release from order_okr_phases_docs od where od.id = %s order by date "),
                   {QString::number(docId)}));
    carryActs(*q);
    LoadPhaseDocs();
}

// Detaches the document from the phase and the work but does not delete it; afterwards it can be
// picked again. The condition on idorder limits the update to a document of this work. Like the
// binding, this is stored at once.
void TxpResearchWorkEditForm::OkrDocDeleteClick()
{
    TcxTreeListNode *doc = GridOkrDocs->GetFocusedNode();
    if (!doc)
        return;
    dataModule().ExecuteSQL(
        xp::format(QStringLiteral("UPDATE order_okr_phases_docs SET id_order_okr_phase = NULL, idorder = NULL WHERE id = %0:s AND "
                                  "idorder = %1:d"),
                   {QString::number(doc->getValue(ColOkrDocsId->ItemIndex()).toInt()), orderId()}));
    const int docId = doc->getValue(ColOkrDocsId->ItemIndex()).toInt();
    // The document also has to leave the list in memory, or it would come back the next time the
    // phase is chosen. The id was read beforehand, since the row is gone after its Delete.
    m_docs.erase(std::remove_if(m_docs.begin(), m_docs.end(), [docId](const PhaseLink &d) { return d.Id == docId; }), m_docs.end());
    doc->Delete();
    GridOkrDocs->UpdateView();
    GridOkrDocs->SetFocusedNode(nullptr);
    MarkChanged();
    UpdatePhaseButtons();
}

// Binds one council to the focused phase, at once and not with the form's save.
void TxpResearchWorkEditForm::OkrCouncilAddClick()
{
    if (!GridOkrPhases->GetFocusedNode())
        return;
    const qint32 id = orderId();
    TOkrPhaseDefaults defaults("default_Council_doc_phase");
    // An unsaved phase has no id to bind to: refused as for documents.
    const int phaseId = FocusedPhaseId();
    if (phaseId <= 0) {
        ShowInformation(kUnsavedPhase);
        return;
    }
    defaults.SetOrder(id);
    defaults.SetPhase(phaseId);
    // Collects the councils already bound to any phase of this work, to keep them out of the list
    // offered. With none the query gives an empty text, and "0" takes its place so that the NOT IN
    // list below has a value.
    QString bound = xp::sqlText(xp::format(QStringLiteral("SELECT STRING_AGG(oopc.id::varchar, ',') FROM order_okr_phases oop \r\nJOIN "
                                                          "order_okr_phases_councils oopc ON oopc.id_order_okr_phase = oop.id "
                                                          "\r\nWHERE oop.id_order = %0:d"),
                                           {id}));
    if (bound.isEmpty())
        bound = QStringLiteral("0");
    const qint32 council = SelectFromTable(
        QStringLiteral("order_okr_phases_councils"), QStringLiteral("id"), QStringLiteral("title as \"Название\", date as \"Дата\""),
        QString(), QStringLiteral("(id_order_okr_phase is null) or (id not in (") + KeyList(bound) + QStringLiteral("))"),
        CouncilsAccess == 2, QVariant(), QString(), QString());
    if (council > 0)
        dataModule().ExecuteSQL(xp::format(QStringLiteral("UPDATE order_okr_phases_councils SET id_order_okr_phase = %1:s WHERE id = "
                                                          "%0:d; "),
                                           {council, QString::number(phaseId)}));
    LoadPhaseCouncils();
    MarkChanged();
}

// A council feeds nothing back into the phase or the work, so reloading the list is enough here,
// without the copying that follows an edited document.
void TxpResearchWorkEditForm::OkrCouncilEditClick()
{
    TcxTreeListNode *row = GridOkrCouncil->GetFocusedNode();
    if (!row)
        return;
    TOkrPhaseDefaults defaults("default_Council_doc_phase");
    defaults.SetOrder(orderId());
    auto form = std::make_unique<TxpOrderPhasesCouncilEditForm>(this);
    form->ID = QVariant(qint32(row->getValue(ColOkrCouncilId->ItemIndex()).toInt()));
    form->OrderEdit->setReadOnly(true);
    form->OrderEdit->setBtnVisible(false);
    form->OrderPhase->setEnabled(false);
    form->ShowModal();
    if (form->Accepted)
        LoadPhaseCouncils();
}

// Only the link to the phase is removed; the council's own row stays. The list is then read from
// the database again.
void TxpResearchWorkEditForm::OkrCouncilDeleteClick()
{
    TcxTreeListNode *row = GridOkrCouncil->GetFocusedNode();
    if (!row)
        return;
    dataModule().ExecuteSQL(xp::format(QStringLiteral("UPDATE order_okr_phases_councils SET id_order_okr_phase = NULL WHERE id = %0:s "),
                                       {QString::number(row->getValue(ColOkrCouncilId->ItemIndex()).toInt())}));
    MarkChanged();
    LoadPhaseCouncils();
    GridOkrCouncil->setFocus();
}

// --- phase files ----------------------------------------------------------------

void TxpResearchWorkEditForm::LoadPhaseFiles()
{
    const qint32 id = orderId();
    if (id > 0)
        pOkrPhasesFiles->setEnabled(!ReadOnly);
    // One folder for the whole work, so the files are common to all its phases. The path ends with
    // a backslash, and a file name is appended to it as it stands. An unsaved work gets an empty
    // list and no request to the server.
    PhaseFilesFolder = xp::format(QStringLiteral("nir_okrphases\\%d\\"), {id});
    lbOkrPhasesFiles->clear();
    if (id <= 0)
        return;
    TStringList listing;
    dataModule().qdmConnection()->GetDirectoryListing(PhaseFilesFolder, listing);
    for (int i = 0; i < listing.Count(); ++i)
        lbOkrPhasesFiles->addItem(listing.Strings(i));
    if (lbOkrPhasesFiles->count() > 0)
        lbOkrPhasesFiles->setCurrentRow(0);
}

// The checks go from the cheapest to the last: size first, then the question about a file of the
// same name, then whether the file can be opened. The upload is stored at once, whether or not the
// form is saved later.
void TxpResearchWorkEditForm::UploadPhaseFile()
{
    QFileDialog dialog(this, QStringLiteral("Выберите файл"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    const QString local = xp::runFileDialog(dialog);
    if (local.isEmpty())
        return;
    const xp::TWaitCursor waitCursor;
    const QString name = QFileInfo(local).fileName();
    if (!CheckUploadFileSize(local)) {
        ShowWarning(QStringLiteral("Невозможно загрузить, файл слишком велик"));
        return;
    }
    if (!lbOkrPhasesFiles->findItems(name, Qt::MatchExactly).isEmpty()
        && !ConfirmYesNo(QStringLiteral("Файл \"") + name + QStringLiteral("\" существует на сервере. Перезаписать?")))
        return;
    // Opened only to learn whether the file can be read, and closed again before the upload opens
    // it by its path.
    QFile file(local);
    if (!file.open(QIODevice::ReadOnly)) {
        ShowWarning(QStringLiteral("Файл занят другим процессом."));
        return;
    }
    file.close();
    try {
        dataModule().qdmConnection()->UploadFile(local, PhaseFilesFolder + name, false, nullptr);
    } catch (const std::exception &e) {
        ShowPhaseFileFailure(name, e);
    }
    // Also runs after a failed upload, so the list shows what the server really holds.
    LoadPhaseFiles();
}

void TxpResearchWorkEditForm::DownloadPhaseFile()
{
    QListWidgetItem *item = lbOkrPhasesFiles->currentItem();
    if (!item)
        return;
    const QString name = item->text();
    QFileDialog dialog(this, QStringLiteral("Сохранить файл"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.selectFile(name);
    const QString target = xp::runFileDialog(dialog);
    if (target.isEmpty())
        return;
    const xp::TWaitCursor waitCursor;
    DownloadPhaseFileTo(name, target);
}

void TxpResearchWorkEditForm::ShowPhaseFileFailure(const QString &Name, const std::exception &E)
{
    ShowErrorReport(QStringLiteral("Невозможно сохранить файл \"") + Name + QStringLiteral("\".") + QStringLiteral("\r\n")
                    + xp::exceptionMessage(E));
}

bool TxpResearchWorkEditForm::DownloadPhaseFileTo(const QString &Name, const QString &Local)
{
    // The probe must not empty the user's file: it opens for appending, and a
    // file it made itself goes at once. The download writes the target only
    // when the whole file has come; a file missing on the server is told by
    // the data module, writes nothing and is a failure here.
    QFile probe(Local);
    // Asked before the file is opened, since opening it for writing creates it. The answer decides
    // whether the probe leaves the file alone or removes it.
    const bool existed = probe.exists();
    if (!probe.open(QIODevice::WriteOnly | QIODevice::Append)) {
        ShowWarning(QStringLiteral("Процесс с таким именем уже запущен."));
        return false;
    }
    probe.close();
    if (!existed)
        QFile::remove(Local);
    try {
        return dataModule().DownloadFile(PhaseFilesFolder + Name, Local);
    } catch (const std::exception &e) {
        ShowPhaseFileFailure(Name, e);
        return false;
    }
}

// The file is removed from the server as soon as the question is answered with yes; leaving the
// form without saving does not bring it back.
void TxpResearchWorkEditForm::DeletePhaseFile()
{
    QListWidgetItem *item = lbOkrPhasesFiles->currentItem();
    if (!item || !ConfirmYesNo(QStringLiteral("Удалить с сервера указанный файл?")))
        return;
    dataModule().qdmConnection()->RemoveFile(PhaseFilesFolder + item->text());
    LoadPhaseFiles();
}

// Shows a picture from memory in the program's own window, and hands other files to the
// application linked to their suffix as a local copy.
void TxpResearchWorkEditForm::ViewPhaseFile()
{
    QListWidgetItem *item = lbOkrPhasesFiles->currentItem();
    if (lbOkrPhasesFiles->count() == 0 || !item)
        return;
    const QString name = item->text();
    // A failure of the download shows the file's box; any other is only logged.
    try {
        // In lower case, so that "JPG" is found among the pictures just like "jpg".
        const QString suffix = QFileInfo(name).suffix().toLower();
        static const QStringList pictures = {QStringLiteral("bmp"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                             QStringLiteral("gif"), QStringLiteral("png")};
        if (pictures.contains(suffix)) {
            TMemoryStream stream;
            try {
                if (!dataModule().DownloadFileToStream(PhaseFilesFolder + name, stream))
                    return;
            } catch (const std::exception &e) {
                ShowPhaseFileFailure(name, e);
                return;
            }
            // Writing left the stream's position at its end; the image has to be read from the
            // start.
            stream.SetPosition(0);
            ShowImageForm(name, stream, this);
            return;
        }
        // Checked before the download, so a file that nothing can open is not fetched for no use.
        if (!xp::hasAssociation(suffix)) {
            ShowWarning(QStringLiteral("Файлу \"") + name
                        + QStringLiteral("\" не сопоставлено ни одно приложение. Открытие невозможно."));
            return;
        }
        // Only the name part, in a folder of this view's own.
        const QString local = NewViewFilePath(xp::safeLocalFileName(name));
        if (!local.isEmpty() && DownloadPhaseFileTo(name, local))
            xp::openDocument(local);
    } catch (const std::exception &e) {
        TLogSystem::GetLogger(QStringLiteral("files"))->LogExceptionAs(QStringLiteral("viewfile"), e, name);
    }
}

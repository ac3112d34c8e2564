/*
 * Builds and runs the edit form of one curriculum: its main data, the signature data for the
 * printed plan and the study groups it applies to. Bound editors work straight on the fields of
 * Table, while the demand, the approving person, the intake years and three print flags live in
 * plain widgets or members that LoadData fills and SaveData writes back. SelectedQDemand drives
 * the profession text, whose change handler refreshes the cathedra, the document captions and the
 * intensity rule. setField and fieldValue handle closed tables and empty values in one place.
 * SaveData sets the fields first, then calls the base save, and replaces the year links last.
 */
#include "xpCurriculumEditFormUnit.h"

#include "DateFormat.h"
#include "Field.h"
#include "ModuleSql.h"
#include "TableEventsCatalogue.h"
#include "VarUtils.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxeditors.h"
#include "messagesGUIunit.h"
#include "qdmButtonEdit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpLookupFormUnit.h"
#include "xpMessageUnit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Returns Empty as it stands when the date is invalid. ValidateData passes "NULL", so a missing
// closing date turns into NULL::date in its query and falls to the coalesce default 3000-01-01.
QString curriculumDateLiteral(const QDate &Date, const char *Empty)
{
    return Date.isValid() ? SqlDateLiteral(xp::dateToDays(Date)) : QString::fromLatin1(Empty);
}

// The persons holding a position, for the name combo of the approving person.
const char *const kPersonsOfPosition = "SELECT pf.mid, xp_f_get_mid_fio(pf.mid, 1) AS fio FROM xp_personal_file pf "
                                       "WHERE pf.\"Position\" = %d ORDER BY 2";

// The most conflicting curricula the warning names.
constexpr int kCurriculumConflictLines = 10;

} // namespace

// The base is constructed with creation deferred, so that buildUi can make the widgets before
// FinishCreate. FormCreate and the load methods use those widgets without null checks, so the two
// calls must keep this order.
TxpCurriculumEditForm::TxpCurriculumEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

TxpCurriculumEditForm::~TxpCurriculumEditForm() = default;

// Creates the pages, binds editors to record fields and connects the handlers. It issues no SQL
// itself: m_signers gets its connection and text in FormCreate, and the lists are filled there and
// in LoadData.
void TxpCurriculumEditForm::buildUi()
{
    setObjectName(QStringLiteral("xpCurriculumEditForm"));
    setWindowTitle(QStringLiteral("Учебный план"));
    Table->SetTableName(QStringLiteral("curriculum"));
    Table->KeyField = QStringLiteral("idcurriculum");

    // The signer list needs a query and data source of its own, because lcSigner offers the rows
    // of this query but stores the choice in the form's record. Rows are only picked from it,
    // hence ReadOnly.
    m_signers = std::make_unique<TqdmQuery>();
    m_signers->ReadOnly = true;
    m_signersSource = new TDataSource(this);
    m_signersSource->SetDataSet(m_signers.get());

    auto *layout = new QVBoxLayout(ClientPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    PageControl = new QTabWidget(ClientPanel);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    layout->addWidget(PageControl);
    auto page = [this](const char *Name, const QString &Caption) {
        auto *w = new QWidget(PageControl);
        w->setObjectName(QString::fromLatin1(Name));
        PageControl->addTab(w, Caption);
        return w;
    };
    tsMain = page("tsMain", QStringLiteral("Главная"));
    tsPrint = page("tsPrint", QStringLiteral("Печать плана"));
    tsGroups = page("tsGroups", QStringLiteral("Учебные группы"));

    // A MaxLength of 0 leaves the editor's limit untouched, as for the intensity field; edtName
    // passes 255 and so gets a limit.
    auto text = [this](QWidget *Parent, const char *Name, const char *Field, int MaxLength) {
        auto *e = new TcxDBTextEdit(Parent);
        e->setObjectName(QString::fromLatin1(Name));
        e->SetDataSource(DataSource);
        e->SetDataField(QString::fromLatin1(Field));
        if (MaxLength > 0)
            e->SetMaxLength(MaxLength);
        return e;
    };
    auto date = [this](QWidget *Parent, const char *Name, const char *Field) {
        auto *d = new TcxRxDBDateEdit(Parent);
        d->setObjectName(QString::fromLatin1(Name));
        d->SetDataSource(DataSource);
        d->SetDataField(QString::fromLatin1(Field));
        return d;
    };
    auto memo = [this](QWidget *Parent, const char *Name, const char *Field) {
        auto *m = new TcxDBMemo(Parent);
        m->setObjectName(QString::fromLatin1(Name));
        m->SetDataSource(DataSource);
        m->SetDataField(QString::fromLatin1(Field));
        m->setMaximumHeight(60);
        return m;
    };
    // The combo stays editable, so a rank that is not in the list loaded by FormCreate can still
    // be typed.
    auto rankCombo = [this](QWidget *Parent, const char *Name, const char *Field) {
        auto *c = new TcxDBCombobox(Parent);
        c->setObjectName(QString::fromLatin1(Name));
        c->setEditable(true);
        c->SetDataSource(DataSource);
        c->SetDataField(QString::fromLatin1(Field));
        return c;
    };
    auto clearButton = [](QWidget *Parent, const char *Name) {
        auto *b = new QToolButton(Parent);
        b->setObjectName(QString::fromLatin1(Name));
        b->setText(QStringLiteral("X"));
        return b;
    };
    // Packs an editor and its clear button into one widget, so that add can place the pair in a
    // single grid cell. The layout reparents both to the new widget, and stretch 1 gives the
    // editor the spare width.
    auto withButton = [](QWidget *Parent, QWidget *Editor, QWidget *Button) {
        auto *w = new QWidget(Parent);
        auto *h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(Editor, 1);
        h->addWidget(Button);
        return w;
    };

    // "Главная"
    auto *grid = new QGridLayout(tsMain);
    int row = 0;
    // Row is passed by reference and advanced here, so each grid keeps its own counter. Widgets
    // without a caption, such as lbKT1, bypass this helper and must advance the counter
    // themselves, or the next row would land in the same cell.
    auto add = [&](QGridLayout *Grid, int &Row, const QString &Caption, QWidget *Editor) {
        auto *label = new QLabel(Caption, Editor->parentWidget());
        label->setBuddy(Editor);
        Grid->addWidget(label, Row, 0, Qt::AlignLeft | Qt::AlignTop);
        Grid->addWidget(Editor, Row++, 1);
    };
    edtName = text(tsMain, "edtName", "cname", 255);
    add(grid, row, QStringLiteral("Название учебного плана"), edtName);
    edtMilitaryProfession = new TqdmButtonEdit(tsMain);
    edtMilitaryProfession->setObjectName(QStringLiteral("edtMilitaryProfession"));
    edtMilitaryProfession->setReadOnly(true);
    add(grid, row, QStringLiteral("Военная специальность"), edtMilitaryProfession);
    lbKT1 = new QLabel(tsMain);
    lbKT1->setObjectName(QStringLiteral("lbKT1"));
    grid->addWidget(lbKT1, row++, 1);
    lbKT = new QLabel(tsMain);
    lbKT->setObjectName(QStringLiteral("lbKT"));
    grid->addWidget(lbKT, row++, 1);
    lbCathedra = new QLabel(tsMain);
    lbCathedra->setObjectName(QStringLiteral("lbCathedra"));
    add(grid, row, QStringLiteral("Кафедра"), lbCathedra);
    edtIntensity = text(tsMain, "edtIntensity", "intensity_unit_hrs", 0);
    add(grid, row, QStringLiteral("Трудоемкость 1 ЗЕ, часов"), edtIntensity);
    cbControlFin = new TcxDBCheckBox(tsMain);
    cbControlFin->setObjectName(QStringLiteral("cbControlFin"));
    cbControlFin->setText(QStringLiteral("Проверять итоговый контроль"));
    cbControlFin->SetDataSource(DataSource);
    cbControlFin->SetDataField(QStringLiteral("control_fin"));
    grid->addWidget(cbControlFin, row++, 1);
    edtStatus = new QLineEdit(tsMain);
    edtStatus->setObjectName(QStringLiteral("edtStatus"));
    edtStatus->setReadOnly(true);
    add(grid, row, QStringLiteral("Статус"), edtStatus);
    // confirm_date is also bound to deConfirmDate2 on the print page. Both editors work on one
    // field, so they cannot hold two different approval dates in the record.
    deConfirmDate = date(tsMain, "deConfirmDate", "confirm_date");
    sbClearConfirmDate = clearButton(tsMain, "sbClearConfirmDate");
    add(grid, row, QStringLiteral("Дата утверждения \r\n(начала действия)"),
        withButton(tsMain, deConfirmDate, sbClearConfirmDate));
    deCloseDate = date(tsMain, "deCloseDate", "close_date");
    sbClearCloseDate = clearButton(tsMain, "sbClearCloseDate");
    add(grid, row, QStringLiteral("Дата закрытия\r\n(окончания действия)"), withButton(tsMain, deCloseDate, sbClearCloseDate));
    // This list is not bound to Table. FillStudyYears fills it, and SaveData turns the checked
    // items into rows of studyyears2curriculum.
    clbStudyYears = new TcxCheckListBox(tsMain);
    clbStudyYears->setObjectName(QStringLiteral("clbStudyYears"));
    add(grid, row, QStringLiteral("Год набора"), clbStudyYears);
    CheckBox2 = new QCheckBox(QStringLiteral("Выделить все"), tsMain);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    grid->addWidget(CheckBox2, row++, 1);
    grid->setColumnStretch(1, 1);

    // "Печать плана"
    auto *print = new QVBoxLayout(tsPrint);
    // The signature groups two by two: the page fits the screen's height.
    auto *groups = new QGridLayout;
    print->addLayout(groups);
    int groupCount = 0;
    // Boxes fill the grid from left to right: counts 0 and 1 give row 0, counts 2 and 3 give row
    // 1, so the third box stands at row 1, column 0. The box is returned as parent for the editors
    // and its grid as the target for add.
    auto group = [&](const QString &Caption) {
        auto *box = new QGroupBox(Caption, tsPrint);
        groups->addWidget(box, groupCount / 2, groupCount % 2);
        ++groupCount;
        auto *g = new QGridLayout(box);
        g->setColumnStretch(1, 1);
        return std::make_pair(box, g);
    };
    {
        auto [box, g] = group(QStringLiteral("СОГЛАСОВАНО"));
        int r = 0;
        mmAgreePost = memo(box, "mmAgreePost", "agree_post");
        add(g, r, QStringLiteral("Должность"), mmAgreePost);
        cbAgreeRank = rankCombo(box, "cbAgreeRank", "agree_rank");
        add(g, r, QStringLiteral("Звание"), cbAgreeRank);
        edtAgreeFio = text(box, "edtAgreeFio", "agree_fio", 100);
        add(g, r, QStringLiteral("ФИО"), edtAgreeFio);
        deAgreeDate = date(box, "deAgreeDate", "agree_date");
        add(g, r, QStringLiteral("Дата"), deAgreeDate);
    }
    {
        auto [box, g] = group(QStringLiteral("УТВЕРЖДАЕТ"));
        int r = 0;
        // The position is not a bound field. Its key and text reach confirm_post and
        // confirm_post_text in SaveData. Typing is blocked, since typed text would have no
        // position key behind it.
        ConfirmPost = new TqdmButtonEdit(box);
        ConfirmPost->setObjectName(QStringLiteral("ConfirmPost"));
        ConfirmPost->setReadOnly(true);
        add(g, r, QStringLiteral("Должность"), ConfirmPost);
        cbConfirmRank = rankCombo(box, "cbConfirmRank", "confirm_rank");
        add(g, r, QStringLiteral("Звание"), cbConfirmRank);
        // A pure drop-down list, because each name must come with the person's key that SaveData
        // stores in confirm_mid. Free text would have no such key.
        cbConfirmFio = new TcxComboBox(box);
        cbConfirmFio->setObjectName(QStringLiteral("cbConfirmFio"));
        cbConfirmFio->setStyle(TComboBoxStyle::csDropDownList);
        cbConfirmFio->loaded();
        add(g, r, QStringLiteral("ФИО"), cbConfirmFio);
        deConfirmDate2 = date(box, "deConfirmDate2", "confirm_date");
        add(g, r, QStringLiteral("Дата"), deConfirmDate2);
    }
    {
        auto [box, g] = group(QStringLiteral("ПОДПИСАН"));
        int r = 0;
        lcSigner = new TcxDBLookupComboBox(box);
        lcSigner->setObjectName(QStringLiteral("lcSigner"));
        lcSigner->SetDataSource(DataSource);
        lcSigner->SetDataField(QStringLiteral("sign_mid"));
        // The list shows name and post from m_signers, but only the chosen mid goes into sign_mid
        // of the record.
        lcSigner->SetLookupSource(m_signersSource);
        lcSigner->setKeyField(QStringLiteral("mid"));
        lcSigner->setListField(QStringLiteral("fio;post"));
        add(g, r, QStringLiteral("ФИО"), lcSigner);
        deSignDate = date(box, "deSignDate", "sign_date");
        add(g, r, QStringLiteral("Дата"), deSignDate);
    }
    {
        auto [box, g] = group(QStringLiteral("Учебный план одобрен на"));
        int r = 0;
        mmApprovePlace = memo(box, "mmApprovePlace", "approve_place");
        add(g, r, QString(), mmApprovePlace);
        edtApproveNum = text(box, "edtApproveNum", "approve_num", 30);
        add(g, r, QStringLiteral("Протокол №"), edtApproveNum);
        deApproveDate = date(box, "deApproveDate", "approve_date");
        add(g, r, QStringLiteral("от"), deApproveDate);
    }
    auto check = [this](const char *Name, const QString &Caption) {
        auto *c = new QCheckBox(Caption, tsPrint);
        c->setObjectName(QString::fromLatin1(Name));
        return c;
    };
    // These three boxes are unbound: LoadData sets them from their fields and SaveData writes them
    // back. cbDetailedGia is bound to its field and needs neither step.
    cbPrintPageCert = check("cbPrintPageCert", QStringLiteral("IV. Состав Госуд. итоговой аттестации"));
    cbPrintPageTsu = check("cbPrintPageTsu", QStringLiteral("V. План проведения полевых выходов, тактических и ТСУ (занятий)"));
    cbPrintPageMil = check("cbPrintPageMil", QStringLiteral("VI. План общевойсковой подготовки"));
    cbDetailedGia = new TcxDBCheckBox(tsPrint);
    cbDetailedGia->setObjectName(QStringLiteral("cbDetailedGia"));
    cbDetailedGia->setText(QStringLiteral("Выводить полный список видов гос. аттестаций"));
    cbDetailedGia->SetDataSource(DataSource);
    cbDetailedGia->SetDataField(QStringLiteral("detailed_gia"));
    for (QWidget *w : std::initializer_list<QWidget *>{cbPrintPageCert, cbPrintPageTsu, cbPrintPageMil, cbDetailedGia})
        print->addWidget(w);
    print->addStretch(1);

    // "Учебные группы"
    sgGroups = new QTableWidget(tsGroups);
    sgGroups->setObjectName(QStringLiteral("sgGroups"));
    sgGroups->setColumnCount(3);
    sgGroups->setHorizontalHeaderLabels(
        {QStringLiteral("№"), QStringLiteral("Название/Номер группы"), QStringLiteral("Курс (уч.год)")});
    sgGroups->setColumnWidth(1, 200);
    sgGroups->setColumnWidth(2, 100);
    sgGroups->verticalHeader()->hide();
    sgGroups->setEditTriggers(QAbstractItemView::NoEditTriggers);
    (new QVBoxLayout(tsGroups))->addWidget(sgGroups);

    edtMilitaryProfession->setOnButtonClick([this](QObject *) { edtMilitaryProfessionButtonClick(); });
    // The data that depends on the demand hangs on this change event, so loading a record and
    // picking a demand run through the same handler. ShowQDemandProfession covers the case where
    // the text stays the same.
    edtMilitaryProfession->setOnChange([this](QObject *) { edtMilitaryProfessionChange(); });
    ConfirmPost->setOnButtonClick([this](QObject *) { ConfirmPostButtonClick(); });
    // The clicked signal follows a user's click and is not emitted by setChecked, so code that
    // sets the box does not overwrite the checks of the years.
    connect(CheckBox2, &QCheckBox::clicked, this, [this] { Guard(QStringLiteral("CheckBox2Click"), [this] { CheckBox2Click(); }); });
    connect(sbClearConfirmDate, &QToolButton::clicked, this,
            [this] { Guard(QStringLiteral("sbClearConfirmDateClick"), [this] { sbClearConfirmDateClick(); }); });
    connect(sbClearCloseDate, &QToolButton::clicked, this,
            [this] { Guard(QStringLiteral("sbClearCloseDateClick"), [this] { sbClearCloseDateClick(); }); });
    resize(720, 640);
}

// Writes one field of the record. A closed or read-only table is left alone without an error, so
// callers such as FillConfirmer need no check of their own. A table in browse state is switched to
// edit first, and an empty value is stored as NULL, not as an empty string or zero.
void TxpCurriculumEditForm::setField(const QString &Name, const QVariant &Value)
{
    if (!Table->Active() || Table->ReadOnly)
        return;
    if (Table->State() == dsBrowse)
        Table->Edit();
    TField *f = Table->FieldByName(Name);
    if (xp::varIsEmptyOrNull(Value))
        f->Clear();
    else
        f->SetAsVariant(Value);
}

// Returns an invalid QVariant for a closed table, an unknown field and a NULL alike. That is why
// isValid() serves in the methods below as the test for whether a date or the status is set.
QVariant TxpCurriculumEditForm::fieldValue(const QString &Name) const
{
    TField *f = Table->Active() ? Table->FindField(Name) : nullptr;
    return f && !f->IsNull() ? f->AsVariant() : QVariant();
}

qint32 TxpCurriculumEditForm::recordKey() const
{
    return qint32(xp::varToInt64(ID));
}

// Loads what does not depend on the record: the signers, the ranks and the connections of the
// button editors. Values of the record itself follow in LoadData or NewData.
void TxpCurriculumEditForm::FormCreate()
{
    TxpEditForm::FormCreate();
    PageControl->setCurrentWidget(tsMain);
    TxpDataModule &dm = dataModule();
    m_signers->SetConnection(dm.qdmConnection());
    // Offers only people who have a personal file with the working status and who are listed in
    // teachers. Rank and position are left joins, so a person who lacks either still appears. The
    // name is cut to 40 characters and the post to 60, matching the varchar sizes of the columns.
    m_signers->SetSQL(QStringLiteral(
        "SELECT p.mid, left(xp_format_fio(p.lastname, p.firstname, p.patronymic, 0), 40)::varchar(40) AS fio, \r\n"
        "  mr.title AS rank, left(pos.name, 60)::varchar(60) AS post \r\n"
        "FROM people p JOIN xp_personal_file pf ON pf.mid = p.mid AND pf.workstatus = 'Работает' \r\n"
        "  LEFT JOIN military_rank mr ON mr.id_mil_rank = pf.\"MilitaryRank\" \r\n"
        "  LEFT JOIN positions pos ON pos.pid = pf.\"Position\" \r\n"
        "WHERE EXISTS (SELECT 1 FROM teachers t WHERE t.mid = p.mid) \r\n"
        "ORDER BY 2"));
    m_signers->Open();
    SelectedQDemand = 0;
    SelectedPosition = 0;
    const std::unique_ptr<TqdmQuery> ranks =
        dm.CreateDataSetFromSQL(QStringLiteral("SELECT id_mil_rank, title FROM military_rank ORDER BY rank_class desc"));
    for (TcxDBCombobox *c : {cbAgreeRank, cbConfirmRank}) {
        c->Items().Clear();
        // One dataset feeds both combos, so First must rewind it before the second pass; otherwise
        // cbConfirmRank would get no items.
        for (ranks->First(); !ranks->Eof(); ranks->Next())
            c->Items().Add(ranks->FieldByName(u"title")->AsString());
    }
    edtMilitaryProfession->setConnection(dm.qdmConnection());
    ConfirmPost->setConnection(dm.qdmConnection());
}

void TxpCurriculumEditForm::SetReadOnly()
{
    TxpEditForm::SetReadOnly();
    if (ReadOnly) {
        for (TcxRxDBDateEdit *d : {deConfirmDate, deCloseDate, deAgreeDate, deConfirmDate2, deSignDate, deApproveDate})
            d->setReadOnly(true);
        // The year list and its select-all box are not bound to Table, so a read-only table alone
        // would not stop the user from changing the checks. They have to be disabled here.
        for (QWidget *w : std::initializer_list<QWidget *>{sbClearConfirmDate, sbClearCloseDate, cbDetailedGia,
                                                            cbControlFin, clbStudyYears, CheckBox2})
            w->setEnabled(false);
    }
    // An existing curriculum keeps its demand.
    edtMilitaryProfession->setEnabled(!ReadOnly && IsNewRecord());
}

// Resets what is not bound to the record: captions, the year list and the chosen demand. With
// SelectedQDemand at 0, ValidateData refuses the form until a demand has been picked.
void TxpCurriculumEditForm::NewData()
{
    TxpEditForm::NewData();
    lbKT1->clear();
    lbCathedra->clear();
    FillStudyYears();
    cbConfirmRank->setEditText(QString());
    ConfirmPost->setText(QString());
    SelectedQDemand = 0;
    setField(QStringLiteral("lazarus_version"), 2);
}

// The order of steps matters. The status is recomputed before its text is chosen, FillConfirmer
// may rewrite confirm_post_text before that field is shown, and SelectedQDemand must be set before
// ShowQDemandProfession queries by it.
void TxpCurriculumEditForm::LoadData()
{
    TxpEditForm::LoadData();
    UpdateCurriculumStatus();
    const int status = xp::varToInt64(fieldValue(QStringLiteral("status")));
    // An approval date without a closing date has just been turned into status 1, so such a record
    // shows as approved. On a read-only form the status was not recomputed, and the stored value
    // decides.
    edtStatus->setText(status == 1   ? QStringLiteral("Утвержден")
                       : status == 2 ? QStringLiteral("Закрыт")
                                     : QStringLiteral("Новый"));
    FillStudyYears();
    FillConfirmer();
    FillStudyGroups();
    SelectedQDemand = qint32(xp::varToInt64(fieldValue(QStringLiteral("q_demand_id"))));
    ConfirmPost->setText(fieldValue(QStringLiteral("confirm_post_text")).toString());
    ShowQDemandProfession();
    // Any non-zero value counts as checked, which fits the -1 that SaveData stores for a checked
    // box.
    cbPrintPageCert->setChecked(xp::varToInt64(fieldValue(QStringLiteral("print_page_cert"))) != 0);
    cbPrintPageTsu->setChecked(xp::varToInt64(fieldValue(QStringLiteral("print_page_tsu"))) != 0);
    cbPrintPageMil->setChecked(xp::varToInt64(fieldValue(QStringLiteral("print_page_mil"))) != 0);
}

// Derives the status from the two dates: neither gives 0, an approval date gives 1, and a closing
// date gives 2 and wins when both are set. It runs on load to bring a stale status up to date, and
// again in SaveData because the dates may have been edited in between.
void TxpCurriculumEditForm::UpdateCurriculumStatus()
{
    if (ReadOnly)
        return;
    int status = 0;
    if (fieldValue(QStringLiteral("confirm_date")).isValid())
        status = 1;
    if (fieldValue(QStringLiteral("close_date")).isValid())
        status = 2;
    // The field is written only on a difference, so a record with the right status is not put into
    // edit state here. The isValid test catches a NULL status, which may read as 0 and would then
    // never be written for a plan without dates.
    if (xp::varToInt64(fieldValue(QStringLiteral("status"))) != status || !fieldValue(QStringLiteral("status")).isValid())
        setField(QStringLiteral("status"), status);
}

// Lists the intake years, latest school year first, and checks those linked to this record. Column
// Ok holds the key of the link or NULL, so a year without a row in studyyears2curriculum starts
// unchecked. The list is cleared first, which lets the method run again for another record.
void TxpCurriculumEditForm::FillStudyYears()
{
    clbStudyYears->clear();
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("select sy.syid, sy.name, number, (select StudyYears2curriculum_id from StudyYears2curriculum s2 "
                       "where (s2.syid = sy.syid) and (s2.idcurriculum = %s)) as Ok from StudyYears sy join school_year s "
                       "ON sy.school_year=s.xp_key order by s.begDate desc"),
        {QString::number(recordKey())}));
    for (q->First(); !q->Eof(); q->Next()) {
        auto *item = new QListWidgetItem(q->FieldByName(u"name")->AsString(), clbStudyYears);
        // The key of the year travels with the item, because the name on display cannot be used to
        // write or compare links.
        item->setData(Qt::UserRole, QVariant(qint64(q->FieldByName(u"syid")->AsInteger())));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        TField *ok = q->FieldByName(u"Ok");
        item->setCheckState(!ok->IsNull() && ok->AsInteger() > 0 ? Qt::Checked : Qt::Unchecked);
    }
}

// The result is a comma-separated text such as 3,5, and it is empty when no year is checked.
// ValidateData puts it into an IN list and SaveData splits it at the commas.
QString TxpCurriculumEditForm::checkedYears() const
{
    return CheckListCheckedKeys(clbStudyYears);
}

// Copies the state of the box to every item, so clearing it also clears years that were checked
// one by one.
void TxpCurriculumEditForm::CheckBox2Click()
{
    for (int i = 0; i < clbStudyYears->count(); ++i)
        clbStudyYears->item(i)->setCheckState(CheckBox2->isChecked() ? Qt::Checked : Qt::Unchecked);
}

// Refills the name combo with the holders of one position, each item carrying the person's mid as
// key. Position 0 stands for no position and leaves the combo empty. The former selection is lost,
// so callers choose a person again afterwards.
void TxpCurriculumEditForm::fillPersonsOfPosition(qint32 Position)
{
    cbConfirmFio->clear();
    if (Position == 0)
        return;
    const std::unique_ptr<TqdmQuery> q =
        dataModule().CreateDataSetFromSQL(xp::format(QString::fromLatin1(kPersonsOfPosition), {Position}));
    for (q->First(); !q->Eof(); q->Next())
        AddComboItem(cbConfirmFio, q->FieldByName(u"mid")->AsInteger(), q->FieldByName(u"fio")->AsString());
}

// Restores the approving person from the stored keys and refreshes post, rank and name in the
// record from the current personal data. On a read-only form setField ignores those writes, so the
// stored texts stay as they are and only the widgets are filled.
void TxpCurriculumEditForm::FillConfirmer()
{
    // Both keys go into both halves of the union below, and NOT EXISTS makes the halves exclude
    // each other. With person 15 and position 4, the first half gives a row while 15 still holds
    // position 4. If 15 has moved to position 7, the second half returns 4 and 15 under the fixed
    // title, so the stored pair is kept.
    const qint32 person = qint32(xp::varToInt64(fieldValue(QStringLiteral("confirm_mid"))));
    const qint32 position = qint32(xp::varToInt64(fieldValue(QStringLiteral("confirm_post"))));
    // The person in the stored position, else the stored keys under the
    // faculty head's title.
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("SELECT pf.\"Position\" AS pid, pf.mid, pos.name AS post, mr.title AS rank, \r\n"
                       "  xp_f_get_mid_fio(pf.mid, 1) AS fio \r\n"
                       "FROM xp_personal_file pf LEFT JOIN positions pos ON pos.pid = pf.\"Position\" \r\n"
                       "  LEFT JOIN military_rank mr ON mr.id_mil_rank = pf.\"MilitaryRank\" \r\n"
                       "WHERE pf.mid = %0:d AND pf.\"Position\" = %1:d \r\n"
                       "UNION ALL \r\n"
                       "SELECT %1:d, %0:d, 'Начальник факультета', \r\n"
                       "  (SELECT mr.title FROM xp_personal_file pf JOIN military_rank mr ON mr.id_mil_rank = "
                       "pf.\"MilitaryRank\" WHERE pf.mid = %0:d LIMIT 1), \r\n"
                       "  xp_f_get_mid_fio(%0:d, 1) \r\n"
                       "WHERE NOT EXISTS (SELECT 1 FROM xp_personal_file pf WHERE pf.mid = %0:d AND pf.\"Position\" = %1:d) "
                       "\r\nLIMIT 1"),
        {person, position}));
    if (q->Eof())
        return;
    const qint32 pid = q->FieldByName(u"pid")->AsInteger();
    const QString name = q->FieldByName(u"fio")->AsString();
    // The editor keeps the position key, and SaveData writes it back unless ConfirmPostButtonClick
    // has chosen another position in the meantime.
    ConfirmPost->setKeyValue(pid);
    setField(QStringLiteral("confirm_post_text"), q->FieldByName(u"post")->AsString());
    setField(QStringLiteral("confirm_rank"), q->FieldByName(u"rank")->AsVariant());
    setField(QStringLiteral("confirm_fio"), name);
    fillPersonsOfPosition(pid);
    // The stored person may no longer hold the position and is then missing from the combo. The
    // name is put on top together with its key; otherwise that person could not be selected, and
    // SaveData would not write the stored key back to confirm_mid.
    if (!SelectComboByKey(cbConfirmFio, person) && person > 0) {
        cbConfirmFio->insertItem(0, name, QVariant(qint64(person)));
        cbConfirmFio->setCurrentIndex(0);
    }
}

// Works on the saved record and its saved year links, so checks changed in the form have no effect
// here until they are saved and loaded again. The lateral join picks one history row for each
// group: the latest school year, undated ones last, and the highest ghid among equals. A group
// without history still appears, and a group with an empty name takes the name from its history.
void TxpCurriculumEditForm::FillStudyGroups()
{
    // The groups of the demand's profession and of the curriculum's intake
    // years, each with its latest history entry.
    const QString sql = xp::format(
        QStringLiteral(
            "SELECT g.gid, coalesce(nullif(g.name, ''), h.name) AS name, h.year AS course, \r\n"
            "  coalesce(sy.name, (SELECT s.name FROM StudyYears s WHERE s.school_year = h.school_year LIMIT 1)) AS year_name, \r\n"
            "  sy.begdate \r\n"
            "FROM groupname g \r\n"
            "  LEFT JOIN LATERAL (SELECT gh.* FROM group_history gh LEFT JOIN school_year y ON y.xp_key = gh.school_year \r\n"
            "    WHERE gh.gid = g.gid ORDER BY y.begdate DESC NULLS LAST, gh.ghid DESC LIMIT 1) h ON true \r\n"
            "  LEFT JOIN school_year sy ON sy.xp_key = h.school_year \r\n"
            "WHERE g.f_militaryprofession = (SELECT qd.mpid FROM curriculum c JOIN qualif_demands qd ON qd.q_demand_id = "
            "c.q_demand_id WHERE c.idcurriculum = %0:d) \r\n"
            "  AND g.syid IN (SELECT s2.syid FROM studyyears2curriculum s2 WHERE s2.idcurriculum = %0:d) \r\n"
            "ORDER BY sy.begdate, 2"),
        {recordKey()});
    // The table needs its row count before cells can be set, so the same query is counted first.
    // Counting and reading are separate statements, hence the loop also stops at count in case the
    // second one returns more rows.
    const int count = xp::sqlInt(xp::format(QStringLiteral("select count(*) from (%s) t "), {sql}));
    sgGroups->setRowCount(count);
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(sql);
    int row = 0;
    for (q->First(); !q->Eof() && row < count; q->Next(), ++row) {
        const QString course = q->FieldByName(u"course")->AsString();
        const QString year = q->FieldByName(u"year_name")->AsString();
        sgGroups->setItem(row, 0, new QTableWidgetItem(QString::number(row + 1)));
        sgGroups->setItem(row, 1, new QTableWidgetItem(q->FieldByName(u"name")->AsString()));
        // Course 3 in the school year 2023/2024 shows as "3 (2023/2024)".
        sgGroups->setItem(row, 2, new QTableWidgetItem(course + QStringLiteral(" (") + year + QStringLiteral(")")));
    }
}

void TxpCurriculumEditForm::ShowQDemandProfession()
{
    const QString name = xp::sqlText(
        xp::format(QStringLiteral("SELECT mp.shortname FROM qualif_demands qd JOIN militaryprofession mp ON mp.mpid = qd.mpid "
                                  "WHERE qd.q_demand_id = %d"),
                   {SelectedQDemand}));
    // Two demands can belong to the same profession and then give the same text. The handler is
    // called directly in that case, because the numbers, dates and the intensity rule depend on
    // the demand and not on the name shown.
    const bool same = edtMilitaryProfession->Text() == name;
    edtMilitaryProfession->setText(name);
    if (same)
        edtMilitaryProfessionChange();
}

// Lets the user pick another demand. The members and the record stay as they are until a valid key
// has come back, so cancelling the dialog keeps the former demand.
void TxpCurriculumEditForm::edtMilitaryProfessionButtonClick()
{
    QString result;
    // The inner joins leave out demands whose profession lacks a direction or a programme level,
    // and demands in state 2 or 3 are not offered. A training direction is optional.
    const QString sql = QStringLiteral(
        "SELECT qd.q_demand_id, mp.shortname AS \"Воен.специальн.\", qd.d_num AS \"Рабочий учебный план\", \r\n"
        "  qd.d_date AS \"Дата\", ed.dir_reg_num AS \"ФГОС\", ps.abbreviation AS \"Уровень\", \r\n"
        "  concat_ws(' ', td.training_index, td.training_direct) AS \"Направление подготовки\" \r\n"
        "FROM qualif_demands qd JOIN militaryprofession mp ON mp.mpid = qd.mpid \r\n"
        "  JOIN edu_direction ed ON ed.edu_direct_id = mp.edu_direct_id \r\n"
        "  JOIN preparation_structure ps ON ps.ps_id = ed.program_level \r\n"
        "  LEFT JOIN training_directions td ON td.training_direct_id = ed.training_direct_id \r\n"
        "WHERE qd.state NOT IN (2, 3) \r\n"
        "ORDER BY mp.shortname");
    if (!SelectValues(sql, QStringLiteral("qualif_demands"), QStringLiteral("q_demand_id"), this, QVariant(), result,
                      QString(), QStringLiteral("Выбор значения"), false, false, SelectedQDemand, QString(), QString(),
                      QString(), false, false))
        return;
    // The dialog returns keys as text and only the first one is used, so "12,15" gives 12. Text
    // that is not a number gives 0, and the method ends.
    const qint32 key = result.section(u',', 0, 0).trimmed().toInt();
    if (key <= 0)
        return;
    SelectedQDemand = key;
    // Takes the hours from the demand, or 36 when it has none. This must come before
    // ShowQDemandProfession, whose change handler may set the field to 1; in the reverse order
    // that 1 would be overwritten.
    setField(QStringLiteral("intensity_unit_hrs"),
             xp::sqlInt(xp::format(QStringLiteral("select coalesce((select intensity_unit_hrs from qualif_demands where "
                                                  "q_demand_id=%d),36)"),
                                   {key})));
    ShowQDemandProfession();
    // The new demand exists only in SelectedQDemand until SaveData writes q_demand_id, so the form
    // is marked as changed explicitly.
    MarkModified();
}

// Refreshes whatever depends on the demand. It reads SelectedQDemand and not the text of the
// editor, so the member must be up to date before the text is set.
void TxpCurriculumEditForm::edtMilitaryProfessionChange()
{
    // A profession can be linked to several cathedras; the one with the lowest link key is shown.
    lbCathedra->setText(xp::sqlText(xp::format(
        QStringLiteral("SELECT ca.cathedra FROM qualif_demands qd JOIN l_cath_milprof l ON l.f_militaryprofession = qd.mpid "
                       "JOIN cathedras ca ON ca.idcathedra = l.f_cathedras WHERE qd.q_demand_id = %d "
                       "ORDER BY l.l_cath_milprof LIMIT 1"),
        {SelectedQDemand})));
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("SELECT ed.dir_reg_num, ed.dir_reg_date, qd.d_num, qd.d_date, trim(ed.\"Gen_GOS\") AS gen \r\n"
                       "FROM qualif_demands qd LEFT JOIN militaryprofession mp ON mp.mpid = qd.mpid \r\n"
                       "  LEFT JOIN edu_direction ed ON ed.edu_direct_id = mp.edu_direct_id \r\n"
                       "WHERE qd.q_demand_id = %d"),
        {SelectedQDemand}));
    // No row means that no existing demand is selected. The captions are cleared, and the
    // intensity field keeps both its value and its enabled state.
    if (q->Eof()) {
        lbKT1->clear();
        lbKT->clear();
        return;
    }
    auto dateText = [&](const char *Name) {
        const QDate d = xp::fieldDate(*q, Name);
        return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
    };
    lbKT1->setText(QStringLiteral("ФГОС ВО №") + q->FieldByName(u"dir_reg_num")->AsString() + QStringLiteral(" от ")
                   + dateText("dir_reg_date"));
    lbKT->setText(QStringLiteral("Рабочий учебный план №") + q->FieldByName(u"d_num")->AsString() + QStringLiteral(" от ")
                  + dateText("d_date"));
    // The hours of one unit can be edited only when the value is 3, 3+, 3++ or 4. With any other
    // value the editor is locked and the field becomes 1, so one unit then counts as one hour.
    const QString gen = q->FieldByName(u"gen")->AsString();
    const bool units = gen == QLatin1String("3") || gen == QLatin1String("3+") || gen == QLatin1String("3++")
                       || gen == QLatin1String("4");
    edtIntensity->setEnabled(units);
    if (!units)
        setField(QStringLiteral("intensity_unit_hrs"), 1);
}

// Chooses the position of the approving person and then offers the people who hold it. Position
// and person stay in members and widgets until SaveData.
void TxpCurriculumEditForm::ConfirmPostButtonClick()
{
    TxpDataModule &dm = dataModule();
    // A temporary table lives as long as the database session, so the one from an earlier click
    // must go before CREATE can succeed again.
    dm.ExecuteSQL(QStringLiteral("DROP TABLE IF EXISTS tmp_pos"));
    // SelectFromTable is given a table name, so the choice is prepared as a table. The join with
    // the personal files limits it to positions that somebody holds, and DISTINCT lists a position
    // once even if several people hold it.
    dm.ExecuteSQL(QStringLiteral("CREATE TEMPORARY TABLE tmp_pos AS SELECT DISTINCT p.pid, p.name FROM positions p "
                                 "JOIN xp_personal_file pf ON pf.\"Position\" = p.pid ORDER BY p.name"));
    const qint32 key = SelectFromTable(QStringLiteral("tmp_pos"), QStringLiteral("pid"),
                                       QStringLiteral("name AS \"Должность\""), QString(), QString(), false, QVariant(),
                                       QStringLiteral("name"), QString());
    SelectedPosition = key > 0 ? key : 0;
    // From here on SaveData takes SelectedPosition. Without the flag it would write the key that
    // FillConfirmer gave the editor, which belongs to the former position.
    m_positionChosen = true;
    ConfirmPost->setText(xp::sqlText(xp::format(QStringLiteral("select name from positions where pid = %0:d; "),
                                                {SelectedPosition})));
    fillPersonsOfPosition(SelectedPosition);
    // The list has just been rebuilt for the new position, so its first person in name order is
    // proposed.
    if (cbConfirmFio->count() > 0)
        cbConfirmFio->setCurrentIndex(0);
    MarkModified();
}

// The empty QVariant makes setField store NULL, which the date tests in this form treat as not
// approved. The status itself follows when UpdateCurriculumStatus runs in SaveData.
void TxpCurriculumEditForm::sbClearConfirmDateClick()
{
    setField(QStringLiteral("confirm_date"), QVariant());
}

// Stores NULL, so the plan counts as open-ended in the overlap check, and
// CheckApprovedWorkProgrammes has nothing to look for.
void TxpCurriculumEditForm::sbClearCloseDateClick()
{
    setField(QStringLiteral("close_date"), QVariant());
}

// Shows why the form cannot be saved and returns false, so a check can end with a single return
// statement. The page is switched first because a widget on a hidden page cannot take the focus;
// the widgets passed in are on tsMain. A null Focus leaves the focus where it is.
bool TxpCurriculumEditForm::refuse(QWidget *Focus, const QString &Text, bool Warning)
{
    PageControl->setCurrentWidget(tsMain);
    if (Focus)
        Focus->setFocus();
    if (Warning)
        ShowWarning(Text);
    else
        ShowInformation(Text);
    return false;
}

// Stops at the first check that fails. CheckApprovedWorkProgrammes comes last because it can
// change other records, which must not happen while the form's own data is still refused.
bool TxpCurriculumEditForm::ValidateData()
{
    if (!TxpEditForm::ValidateData())
        return false;
    if (fieldValue(QStringLiteral("cname")).toString().trimmed().isEmpty())
        return refuse(edtName, QStringLiteral("Заполните поле \"Название\"."), true);
    // Tests the member and not the text in the editor, since q_demand_id is saved from this
    // member.
    if (SelectedQDemand == 0)
        return refuse(edtMilitaryProfession, QStringLiteral("Заполните поле \"Военная специальность\"."), true);
    const QDate confirm = xp::fieldDate(*Table, "confirm_date");
    const QDate close = xp::fieldDate(*Table, "close_date");
    if (!confirm.isValid() && close.isValid())
        return refuse(deConfirmDate, QStringLiteral("Нельзя указать дату закрытия плана без даты утверждения"), false);
    // Only an earlier closing date is refused; a plan may close on the day it was approved.
    if (confirm.isValid() && close.isValid() && close < confirm)
        return refuse(deCloseDate, QStringLiteral("Дата закрытия плана не может быть ранее даты утверждения"), false);
    const QString years = checkedYears();
    // Without checked years there can be no shared intake year, and the IN list below would have
    // nothing to hold.
    if (!years.isEmpty()) {
        // Two periods overlap when each starts no later than the other ends; a missing start
        // counts as 2000-01-01 and a missing end as 3000-01-01. A plan open from 2021-09-01
        // without an end overlaps one that runs from 2022-09-01 to 2026-06-30, as 2021-09-01 <=
        // 2026-06-30 and 3000-01-01 >= 2022-09-01. The record is kept out of its own check by its
        // key; a new one passes 0 instead.
        const QString from =
            xp::format(QStringLiteral(
                           "FROM curriculum c JOIN qualif_demands qd ON qd.q_demand_id = c.q_demand_id \r\n"
                           "  JOIN studyyears2curriculum s2 ON s2.idcurriculum = c.idcurriculum \r\n"
                           "  JOIN StudyYears sy ON sy.syid = s2.syid \r\n"
                           "WHERE qd.mpid = (SELECT mpid FROM qualif_demands WHERE q_demand_id = %0:d) \r\n"
                           "  AND c.idcurriculum <> %1:d AND s2.syid IN (%2:s) \r\n"
                           "  AND coalesce(c.open_date, '2000-01-01') <= coalesce(%3:s::date, '3000-01-01') \r\n"
                           "  AND coalesce(c.close_date, '3000-01-01') >= coalesce(%4:s::date, '2000-01-01') "),
                       {SelectedQDemand, IsNewRecord() ? 0 : recordKey(), xp::SafeKeyList(years),
                        curriculumDateLiteral(close, "NULL"),
                        curriculumDateLiteral(xp::fieldDate(*Table, "open_date"), "NULL")});
        // The join gives one row per shared year, so a plan that shares two years would be counted
        // twice without DISTINCT.
        const int count = xp::sqlInt(QStringLiteral("SELECT count(DISTINCT c.idcurriculum) ") + from);
        if (count > 0) {
            QStringList lines;
            // Reuses the text of the counting query, so the names come from the same conditions as
            // the number. Each line pairs a plan with one shared year.
            const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
                QStringLiteral("SELECT c.cname, sy.name ") + from
                + xp::format(QStringLiteral("ORDER BY c.cname, sy.name LIMIT %d"), {kCurriculumConflictLines}));
            for (q->First(); !q->Eof(); q->Next())
                lines << q->FieldByName(u"cname")->AsString() + QStringLiteral(", ") + q->FieldByName(u"name")->AsString();
            return refuse(nullptr,
                          QStringLiteral("Недопустимая ситуация. Есть другие учебные планы\r\nпо этой же военной "
                                         "специальности с совпадающими\r\nгодами набора - ")
                              + QString::number(count) + QStringLiteral(" шт..") + QStringLiteral("\r\n\r\n")
                              + (count <= kCurriculumConflictLines ? QStringLiteral("А именно:")
                                                                   : QStringLiteral("Вот, некоторые из них:"))
                              + QStringLiteral("\r\n\r\n") + lines.join(QStringLiteral(";\r\n")),
                          true);
        }
    }
    return CheckApprovedWorkProgrammes();
}

// Looks for approved work programmes that the closing of this plan would leave without a plan in
// force. A programme may point to a plan row through its single key or through its array of keys,
// so both are compared. A programme used by this plan and by another one with no closing date is
// left out, since it is still needed there.
bool TxpCurriculumEditForm::CheckApprovedWorkProgrammes()
{
    // Only a plan with both an approval and a closing date is being taken out of force; otherwise
    // there is nothing to ask.
    if (!fieldValue(QStringLiteral("confirm_date")).isValid() || !fieldValue(QStringLiteral("close_date")).isValid())
        return true;
    // Approved programmes of this curriculum that no curriculum still in
    // force shares.
    const QString ids = xp::sqlText(xp::format(
        QStringLiteral(
            "SELECT string_agg(cc.id_curriculum_course::text, ',' ORDER BY cc.id_curriculum_course) \r\n"
            "FROM curriculum_course cc \r\n"
            "WHERE cc.status = 2 \r\n"
            "  AND EXISTS (SELECT 1 FROM curriculum_detail d WHERE d.idcurriculum = %0:d \r\n"
            "    AND (d.id_curr_detail = cc.id_curr_detail OR d.id_curr_detail = ANY(cc.id_curr_details))) \r\n"
            "  AND NOT EXISTS (SELECT 1 FROM curriculum_detail d JOIN curriculum c ON c.idcurriculum = d.idcurriculum \r\n"
            "    WHERE c.idcurriculum <> %0:d AND c.close_date IS NULL \r\n"
            "      AND (d.id_curr_detail = cc.id_curr_detail OR d.id_curr_detail = ANY(cc.id_curr_details)))"),
        {recordKey()}));
    // string_agg over no rows yields NULL, so an empty text here means that no such programme was
    // found.
    if (ids.isEmpty())
        return true;
    const QString titles = xp::sqlText(xp::format(
        QStringLiteral("SELECT STRING_AGG(title, ',') FROM curriculum_course WHERE id_curriculum_course IN (%s)"), {ids}));
    // Status 3 is the archive. Programmes moved there no longer match the status 2 condition of
    // the query above, so the next check does not find them again.
    if (ConfirmYesNo(QStringLiteral("Есть утвержденные РПД: \r\n") + titles + QStringLiteral("\r\n")
                     + QStringLiteral("Перевести эти РПД в архив?")))
        dataModule().ExecuteSQL(xp::format(
            QStringLiteral("UPDATE curriculum_course SET status = 3 WHERE id_curriculum_course IN (%s)"), {ids}));
    return false;
}

// Copies the unbound widgets into the record, lets the base class save it and then rewrites the
// year links. Fields must be set before the base call, or they would miss this save.
void TxpCurriculumEditForm::SaveData()
{
    if (Table->State() == dsBrowse)
        Table->Edit();
    UpdateCurriculumStatus();
    // The key is 0 when nobody is selected, and confirm_mid then becomes NULL rather than pointing
    // to a person 0.
    const qint64 person = GetSelectedKey(cbConfirmFio, 0);
    setField(QStringLiteral("confirm_mid"), person > 0 ? QVariant(qint32(person)) : QVariant());
    // With no selection the stored name stays as it is, and only the key above is cleared.
    if (cbConfirmFio->currentIndex() >= 0)
        setField(QStringLiteral("confirm_fio"), cbConfirmFio->currentText());
    setField(QStringLiteral("confirm_post_text"), ConfirmPost->Text());
    // After a new choice the member holds the position; otherwise the editor still has the key set
    // by FillConfirmer on load.
    setField(QStringLiteral("confirm_post"), m_positionChosen ? SelectedPosition : ConfirmPost->KeyValue());
    setField(QStringLiteral("q_demand_id"), SelectedQDemand);
    // The plan takes effect on its approval date. The overlap check of other plans reads
    // open_date, so the two fields are kept equal here.
    setField(QStringLiteral("open_date"), fieldValue(QStringLiteral("confirm_date")));
    // Checked is stored as -1, and LoadData accepts any non-zero value as checked.
    setField(QStringLiteral("print_page_cert"), cbPrintPageCert->isChecked() ? -1 : 0);
    setField(QStringLiteral("print_page_tsu"), cbPrintPageTsu->isChecked() ? -1 : 0);
    setField(QStringLiteral("print_page_mil"), cbPrintPageMil->isChecked() ? -1 : 0);
    setField(QStringLiteral("print_view"), 1);
    Accepted = true;
    TxpEditForm::SaveData();
    // Read after the base save, because the link rows refer to the record written there.
    const QString key = QString::number(recordKey());
    // The old links go only when the new ones are written.
    try {
        QStringList statements{
            xp::format(QStringLiteral("DELETE FROM studyyears2curriculum WHERE idcurriculum = %s"), {key})};
        QStringList values;
        // Years 3 and 5 of plan 12 become "VALUES (3,12 )" and "VALUES (5,12 )" joined by UNION,
        // which also drops duplicates. With no year checked only the DELETE runs, so the plan ends
        // up without links.
        for (const QString &syid : checkedYears().split(u',', Qt::SkipEmptyParts))
            values << QStringLiteral(" VALUES (") + syid + QStringLiteral(",") + key + QStringLiteral(" ) ");
        if (!values.isEmpty())
            statements << QStringLiteral("INSERT INTO studyyears2curriculum(syid, idcurriculum) ")
                              + values.join(QStringLiteral(" UNION "));
        // The base save has already run at this point, so a failure here concerns only the year
        // links and leads to a warning instead of an error for the whole save.
        TxpTransaction::RunBatch(dataModule(), statements);
    } catch (const std::exception &) {
        ShowWarning(QStringLiteral("Ошибка при обработке годов набора"));
    }
    // 1899-12-30 is day zero of dates kept as day numbers, so it stands for an empty date. Left in
    // place it would count as a real approval or closing date in the status rule and in the
    // coalesce and IS NULL tests above. Both statements cover the whole table, not just this
    // record.
    dataModule().ExecuteSQL(QStringLiteral("UPDATE curriculum SET confirm_date = NULL WHERE confirm_date = '1899-12-30'; "
                                           "UPDATE curriculum SET close_date = NULL WHERE close_date = '1899-12-30'; "));
}

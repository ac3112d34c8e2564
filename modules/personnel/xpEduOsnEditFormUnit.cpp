/*
 * Edits one education record, with most controls bound to the row and four lookup lists read from
 * their own queries. The average and the two button edits are unbound: ShowRecord fills them, the
 * button handlers write their choices into the row, and SaveData writes the average. SaveData then
 * copies all field values into m_saved, and RecordValue reads from that copy first, so the caller
 * can still fetch them afterwards. Starting or loading a record empties the copy.
 */
#include "xpEduOsnEditFormUnit.h"

#include "DataSource.h"
#include "Field.h"
#include "ModuleSql.h"
#include "cxDBControls.h"
#include "educationframeunit.h"
#include "qdmButtonEdit.h"
#include "qdm_data_components.h"
#include "work_programmes/selectoksonewunit.h"
#include "xpDataModuleUnit.h"
#include "xpLookupFormUnit.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {

// Joins the pieces with line breaks, which also separate SQL words: "FROM xp_countries" followed
// by "ORDER BY name" needs no trailing space.
QString eduOsnLines(std::initializer_list<const char *> Lines)
{
    QStringList out;
    for (const char *l : Lines)
        out << QString::fromUtf8(l);
    return out.join(QStringLiteral("\r\n"));
}

} // namespace

TxpEduOsnEditForm::TxpEduOsnEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

// The queries are members and are destroyed right after this body, while the combo boxes are child
// widgets that live until the base destructor deletes them. Detaching them here keeps them from
// holding a lookup source whose query is already gone.
TxpEduOsnEditForm::~TxpEduOsnEditForm()
{
    for (TcxDBLookupComboBox *c : {cbEduOsnObrOKIN, cbEduOsnDegree, cbEduOsnDegree1, cbEduOsnDegree2})
        if (c)
            c->SetLookupSource(nullptr);
}

// Wraps a query for use by a combo box. The form owns the returned source as its parent; the query
// stays owned by its unique_ptr member.
TDataSource *TxpEduOsnEditForm::lookupSource(TqdmQuery *Query)
{
    Query->ReadOnly = true;
    auto *source = new TDataSource(this);
    source->SetDataSet(Query);
    return source;
}

void TxpEduOsnEditForm::buildUi()
{
    setObjectName(QStringLiteral("xpEduOsnEditForm"));
    setWindowTitle(QStringLiteral("Образование"));
    Table->SetTableName(QStringLiteral("xp_teacher_edu_osn"));
    Table->KeyField = QStringLiteral("xp_key");
    // The four queries just receive their SQL here. ShowRecord gives them a connection and opens
    // them, so the lists are empty until a record is shown.
    qryOKIN = std::make_unique<TqdmQuery>();
    qryOKIN->SetSQL(eduOsnLines({"select o.idOkin, o.name::varchar(500) as name ", "  from okin o ",
                                 " left outer join okin_razdel r on o.idRazdel = r.idRazdel ",
                                 " where r.Code IN ('30','34') order by r.code,o.code"}));
    qryAcDegree = std::make_unique<TqdmQuery>();
    qryAcDegree->SetSQL(
        eduOsnLines({"select agid, name::varchar(200) as name ", "  from academicdegree a ", " order by name"}));
    qryCountry = std::make_unique<TqdmQuery>();
    qryCountry->SetSQL(eduOsnLines({"SELECT idcountry, name ", "FROM xp_countries", "ORDER BY name"}));
    qryDocKind = std::make_unique<TqdmQuery>();
    qryDocKind->SetSQL(eduOsnLines({"SELECT dkid, title::varchar(100)", "FROM docs_kinds_2 ", "ORDER BY title"}));

    auto *grid = new QGridLayout(ClientPanel);
    int row = 0;
    // Puts a caption and its editor on the next grid row. The helpers below share the row counter
    // by reference, so the order of the calls further down is the order on screen.
    auto place = [&](const QString &Caption, QWidget *Editor) {
        auto *label = new QLabel(Caption, ClientPanel);
        label->setBuddy(Editor);
        grid->addWidget(label, row, 0);
        grid->addWidget(Editor, row, 1);
        ++row;
    };
    auto text = [&](const char *Name, const char *Field, const QString &Caption) {
        auto *e = new TcxDBTextEdit(ClientPanel);
        e->setObjectName(QString::fromLatin1(Name));
        e->SetDataSource(DataSource);
        e->SetDataField(QString::fromLatin1(Field));
        place(Caption, e);
        return e;
    };
    auto date = [&](const char *Name, const char *Field, const QString &Caption) {
        auto *e = new TcxDBDateEdit(ClientPanel);
        e->setObjectName(QString::fromLatin1(Name));
        e->SetDataSource(DataSource);
        e->SetDataField(QString::fromLatin1(Field));
        place(Caption, e);
        return e;
    };
    // Field is the column of the edited row that receives the key, Key the matching column of the
    // query, and List the column shown to the user. The degree box, for example, stores agid in
    // AcademicDegree and displays name.
    auto lookup = [&](const char *Name, const char *Field, const QString &Caption, TqdmQuery *Query,
                      const char *Key, const char *List) {
        auto *c = new TcxDBLookupComboBox(ClientPanel);
        c->setObjectName(QString::fromLatin1(Name));
        c->SetDataSource(DataSource);
        c->SetDataField(QString::fromLatin1(Field));
        c->SetLookupSource(lookupSource(Query));
        c->setKeyField(QString::fromLatin1(Key));
        c->setListField(QString::fromLatin1(List));
        place(Caption, c);
        return c;
    };
    // A check box carries its own caption, so it skips place and has to advance the row counter
    // itself.
    auto check = [&](const char *Name, const char *Field, const QString &Caption) {
        auto *c = new TcxDBCheckBox(ClientPanel);
        c->setObjectName(QString::fromLatin1(Name));
        c->setText(Caption);
        // A boolean field maps the box itself; 1/0 for any other.
        c->SetDataSource(DataSource);
        c->SetDataField(QString::fromLatin1(Field));
        grid->addWidget(c, row++, 1);
        return c;
    };
    // These edits are read-only and not bound to the table, so their text changes just when code
    // sets it; each place that alters the underlying field must update the text too.
    auto button = [&](const char *Name, const QString &Caption) {
        auto *e = new TqdmButtonEdit(ClientPanel);
        e->setObjectName(QString::fromLatin1(Name));
        e->setReadOnly(true);
        place(Caption, e);
        return e;
    };
    cbEduOsnObrOKIN = lookup("cbEduOsnObrOKIN", "obrokin", QStringLiteral("Образование"), qryOKIN.get(), "idokin",
                             "name");
    edEduOsnMilitary = check("edEduOsnMilitary", "military", QStringLiteral("Военное образование"));
    edEduOsnHonor = check("edEduOsnHonor", "honor", QStringLiteral("Диплом с отличием"));
    edEduOsnName = text("edEduOsnName", "name", QStringLiteral("Наименование ОУ"));
    edEduOsnDocName = text("edEduOsnDocName", "docname", QStringLiteral("Название документа"));
    edEduOsnDocSeries = text("edEduOsnDocSeries", "docseries", QStringLiteral("Серия"));
    edEduOsnDocNum = text("edEduOsnDocNum", "docnum", QStringLiteral("Номер"));
    edEduOsnDocIssueDate = date("edEduOsnDocIssueDate", "docissuedate", QStringLiteral("Дата выдачи"));
    edEduOsnStartDate = date("edEduOsnStartDate", "startdate", QStringLiteral("Дата поступления"));
    edEduOsnEndDate = date("edEduOsnEndDate", "enddate", QStringLiteral("Дата окончания"));
    edEduOsnSpecNum = text("edEduOsnSpecNum", "specnum", QStringLiteral("Код ОКСО специальности"));
    edEduOsnSpecName = button("edEduOsnSpecName", QStringLiteral("Наименование специальности"));
    edEduOsnProfNum = text("edEduOsnProfNum", "ProfNum", QStringLiteral("Код ОКПДР профессии"));
    edEduOsnProfName = text("edEduOsnProfName", "ProfName", QStringLiteral("Название профессии"));
    cbEduOsnDegree = lookup("cbEduOsnDegree", "AcademicDegree", QStringLiteral("Ученая степень"), qryAcDegree.get(),
                            "agid", "name");
    edEduOsnDegreeDate = date("edEduOsnDegreeDate", "AcademicDegreeDate", QStringLiteral("Дата получения"));
    edEduScienceSpec = button("edEduScienceSpec", QStringLiteral("Научная  специализация"));
    // Despite their names, this box and the next one hold the country and the document type, not
    // further degrees.
    cbEduOsnDegree1 = lookup("cbEduOsnDegree1", "idcountry", QStringLiteral("Страна"), qryCountry.get(), "idcountry",
                             "name");
    cbEduOsnDegree2 = lookup("cbEduOsnDegree2", "dkid", QStringLiteral("Тип документа"), qryDocKind.get(), "dkid",
                             "title");
    // Two decimals are kept, so a stored 4.567 appears as 4.57 and goes back into the row as 4.57
    // on save.
    edEduOsnAverage = new QDoubleSpinBox(ClientPanel);
    edEduOsnAverage->setObjectName(QStringLiteral("edEduOsnAverage"));
    edEduOsnAverage->setDecimals(2);
    edEduOsnAverage->setMaximum(1000000);
    place(QStringLiteral("Средний балл"), edEduOsnAverage);
    grid->setColumnStretch(1, 1);
    resize(560, 640);

    connect(edEduOsnSpecName->Button(), &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("sbChooseOKSOCodeClick"), [this] { sbChooseOKSOCodeClick(); }); });
    connect(edEduScienceSpec->Button(), &QPushButton::clicked, this, [this] {
        Guard(QStringLiteral("edEduScienceSpecButtonClick"), [this] { edEduScienceSpecButtonClick(); });
    });
}

// The saved copy is dropped first; otherwise RecordValue would go on answering with the values of
// the previous record.
void TxpEduOsnEditForm::NewData()
{
    m_saved.clear();
    TxpEditForm::NewData();
    ShowRecord();
}

void TxpEduOsnEditForm::LoadData()
{
    m_saved.clear();
    TxpEditForm::LoadData();
    ShowRecord();
}

// Fills the unbound controls from the current row and refreshes the lookup lists. Both NewData and
// LoadData end here.
void TxpEduOsnEditForm::ShowRecord()
{
    // The callback runs before the reads below, so values it puts into the row also reach the
    // unbound controls.
    if (OnLoadRecord)
        OnLoadRecord(this);
    TField *specName = Table->FindField(QStringLiteral("specname"));
    if (specName && !specName->IsNull())
        edEduOsnSpecName->setText(specName->AsString());
    // The row holds the key of the specialization; the readable text is obtained from it through
    // the education frame.
    TField *science = Table->FindField(QStringLiteral("science_spec"));
    if (science && !science->IsNull())
        edEduScienceSpec->setText(TEducationFrame::ScienceSpecText(science->AsVariant()));
    TField *average = Table->FindField(QStringLiteral("tabel_average"));
    if (average && !average->IsNull())
        edEduOsnAverage->setValue(average->AsFloat());
    // Without a data module there is no connection to give the queries, so the record is shown
    // with its lists unopened.
    TxpDataModule *dm = xpDataModule();
    if (!dm)
        return;
    // Each query is closed before its connection is set and then opened again, so the lists are
    // read anew for every record shown.
    for (TqdmQuery *q : {qryOKIN.get(), qryAcDegree.get(), qryCountry.get(), qryDocKind.get()}) {
        q->Close();
        q->SetConnection(dm->qdmConnection());
        q->Open();
    }
}

void TxpEduOsnEditForm::SaveData()
{
    // The frame takes the values; nothing is posted here.
    Accepted = true;
    // The spin box is unbound, so its value enters the row here, ahead of the loop below; written
    // later, it would be absent from the saved copy.
    if (TField *average = Table->FindField(QStringLiteral("tabel_average")))
        average->SetAsFloat(edEduOsnAverage->value());
    m_saved.clear();
    for (int i = 0; i < Table->FieldCount(); ++i) {
        TField *f = Table->Fields()[i];
        // Names are stored in lower case and RecordValue lowers its argument as well, so "ProfNum"
        // and "profnum" find the same entry.
        m_saved.insert(f->FieldName().toLower(), f->AsVariant());
    }
}

// The saved copy answers even when the table is closed. Without an entry there, an open table
// gives its current value, and an unknown field or a closed table gives an invalid QVariant.
QVariant TxpEduOsnEditForm::RecordValue(const QString &FieldName) const
{
    const auto it = m_saved.constFind(FieldName.toLower());
    if (it != m_saved.constEnd())
        return *it;
    TField *f = Table->Active() ? Table->FindField(FieldName) : nullptr;
    return f ? f->AsVariant() : QVariant();
}

// Opens the speciality picker with the code, title and id from the row as its starting point. The
// same variables bring the choice back; the qualification and group it also returns are not used.
// Cancelling leaves the row unchanged.
void TxpEduOsnEditForm::sbChooseOKSOCodeClick()
{
    if (!Table->Active())
        return;
    TField *num = Table->FindField(QStringLiteral("specnum"));
    TField *name = Table->FindField(QStringLiteral("specname"));
    TField *okso = Table->FindField(QStringLiteral("okso"));
    QString code = num ? num->AsString() : QString();
    QString title = name ? name->AsString() : QString();
    QString qualification, group;
    int id = okso && !okso->IsNull() ? okso->AsInteger() : 0;
    if (!SelectOKSOWithGroup(code, title, qualification, group, id))
        return;
    // The switch to edit mode waits until a choice is made, so a cancelled dialog does not put the
    // row into editing.
    if (Table->State() != dsEdit && Table->State() != dsInsert)
        Table->Edit();
    num->SetAsString(code);
    name->SetAsString(title);
    okso->SetAsInteger(id);
    // The code box follows its bound field, but the title edit is unbound and has to be set by
    // hand.
    edEduOsnSpecName->setText(title);
    MarkModified();
}

void TxpEduOsnEditForm::edEduScienceSpecButtonClick()
{
    if (!Table->Active())
        return;
    const qint32 key = SelectFromTable(QStringLiteral("science_specialization"), QStringLiteral("sid"),
                                       QStringLiteral("concat_ws(' ',code,name) AS \"Название\""), QString(),
                                       QString(), false, QVariant(), QStringLiteral("code"), QString());
    // Keys are taken as positive; zero or less means nothing was chosen, and the present
    // specialization stays.
    if (key <= 0)
        return;
    if (Table->State() != dsEdit && Table->State() != dsInsert)
        Table->Edit();
    Table->FieldByName(QStringLiteral("science_spec"))->SetAsInteger(key);
    edEduScienceSpec->setText(TEducationFrame::ScienceSpecText(key));
    MarkModified();
}

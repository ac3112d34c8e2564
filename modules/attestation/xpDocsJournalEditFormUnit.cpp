/*
 * Edits one docs_journal row, the register entry of an issued education document, along with its
 * files and the lists kept under its key. The constructor builds the controls; most are bound to
 * the row through DataSource, while the check boxes and the read-only names are not, so NewData,
 * LoadData and SaveData carry the ticks and the code sets the names. FormCreate connects and opens
 * the lookup queries. Picking a recipient copies the data of the person's latest group into the
 * row. ValidateData stops at the first failing check, and SaveData writes the row and its lists in
 * one transaction.
 */
#include "xpDocsJournalEditFormUnit.h"
#include "RecordSaveRollback.h"

#include "AdvGlowButton.h"
#include "Colors.h"
#include "ModuleSql.h"
#include "Variants.h"
#include "cxDBControls.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpFilesFrameUnit.h"
#include "xpGraduatesLookup.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpMessageUnit.h"
#include "xpRecordFormControls.h"
#include "xpUtilUnit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Owner 15 and document 204 give "People\15\Documents\204\". MatchRecordPath recognises this same
// form, so the two have to change together.
QString docsFolder(qint32 Owner, qint32 Djid)
{
    return QStringLiteral("People\\%1\\Documents\\%2\\").arg(Owner).arg(Djid);
}

// The combo's list: the second column of each row the query gives.
void docsFillItems(TcxDBCombobox *Combo, const QString &Sql)
{
    // The list is emptied first, so a second call replaces the items and doesn't double them. The
    // query has to give at least two columns.
    Combo->Items().Clear();
    for (std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(Sql); !q->Eof(); q->Next())
        Combo->Items().Add(q->Fields()[1]->AsString());
}

// Spaces around the number are accepted, and so is a minus sign: " 12 " gives 12 and "-3" gives
// -3, while "1,5" and an empty text return false. Callers that need a range check it themselves.
bool docsWholeNumber(const QString &Text, qint64 &Value)
{
    bool ok = false;
    Value = Text.trimmed().toLongLong(&ok);
    return ok;
}

} // namespace

// The base gets TDeferredCreate and FinishCreate is the last statement here, so whatever
// FinishCreate runs finds the controls, queries and handlers in place. New controls belong above
// that call.
TxpDocsJournalEditForm::TxpDocsJournalEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    using namespace xp::record_form;
    setObjectName(QStringLiteral("xpDocsJournalEditForm"));
    Table->SetTableName(QStringLiteral("docs_journal"));
    Table->KeyField = QStringLiteral("djid");
    resize(1200, 620);
    auto *root = new QVBoxLayout(ClientPanel);
    root->setContentsMargins(0, 0, 0, 0);
    PageControl = new QTabWidget(ClientPanel);
    root->addWidget(PageControl, 1);
    tsMain = AddPage(PageControl, "tsMain", QStringLiteral("Главная"));
    tsFiles = AddPage(PageControl, "tsFiles", QStringLiteral("Файлы"));
    buildLists();
    auto *bottom = new QWidget(ClientPanel);
    bottom->setObjectName(QStringLiteral("BottomPanel"));
    auto *bh = new QHBoxLayout(bottom);
    cbManualyOrders = new QCheckBox(QStringLiteral("Ручной ввод дисциплин, практик"), bottom);
    cbManualyOrders->setObjectName(QStringLiteral("cbManualyOrders"));
    bh->addWidget(cbManualyOrders);
    bh->addStretch(1);
    root->addWidget(bottom);

    // The form's members own both lookup queries, and the data sources get plain pointers to them.
    // Here the queries receive only their SQL; FormCreate gives them a connection and opens them.
    m_ownerKinds = std::make_unique<TqdmQuery>();
    m_ownerKinds->ReadOnly = true;
    m_ownerKinds->SetSQL(QStringLiteral("select oid, owner_kind from docs_owner_kinds order by owner_kind"));
    auto *ownerKinds = new TDataSource(this);
    ownerKinds->SetDataSet(m_ownerKinds.get());
    m_docKinds = std::make_unique<TqdmQuery>();
    m_docKinds->ReadOnly = true;
    // Two kinds are kept out of the choice here. cbxDocKindsPropertiesChange reads docs_kinds
    // without this filter, so a row that already holds one of them still gets its name.
    m_docKinds->SetSQL(QStringLiteral("select did, docname from docs_kinds where docname not in ('зачетка', 'письмо') order by docname"));
    auto *docKinds = new TDataSource(this);
    docKinds->SetDataSet(m_docKinds.get());

    // The register data in the left column, the programme data printed on
    // the document in the right one: the page fits the screen's height.
    auto *columns = new QHBoxLayout(tsMain);
    QGridLayout *g = new QGridLayout;
    columns->addLayout(g, 1);
    int row = 0;
    // These helpers tie a control to a field of the edited row by name; a control made this way
    // needs no code of its own in LoadData or SaveData.
    auto text = [this](const char *Name, const char *Field, int Length) { return DBText(tsMain, DataSource, Name, Field, Length); };
    auto combo = [this](const char *Name, const char *Field) {
        auto *c = new TcxDBCombobox(tsMain);
        c->setObjectName(QString::fromLatin1(Name));
        c->SetDataSource(DataSource);
        c->SetDataField(QString::fromLatin1(Field));
        return c;
    };
    // Not bound to any field: the text changes only when code sets it, which LoadData and
    // sbSelectPeopleClick do.
    auto readOnlyText = [this](const char *Name) {
        auto *e = new QLineEdit(tsMain);
        e->setObjectName(QString::fromLatin1(Name));
        e->setReadOnly(true);
        return e;
    };
    edRegistrNr = text("edRegistrNr", "registr_nr", 20);
    AddRow(g, row, tsMain, QStringLiteral("Регистрационный номер"), edRegistrNr);
    cbxOwnerKind = DBLookup(tsMain, DataSource, "cbxOwnerKind", "owner_kind", ownerKinds, QStringLiteral("oid"),
                            QStringLiteral("owner_kind"));
    AddRow(g, row, tsMain, QStringLiteral("Категория получателя"), cbxOwnerKind);
    {
        auto *w = new QWidget(tsMain);
        auto *h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        eFIO = readOnlyText("eFIO");
        eFIO->setParent(w);
        sbSelectPeople = new TAdvGlowButton(w);
        sbSelectPeople->setObjectName(QStringLiteral("sbSelectPeople"));
        sbSelectPeople->setCaption(QStringLiteral("..."));
        // Without this Qt could treat the button as a dialog's default one, and Enter in another
        // field would open the picker.
        sbSelectPeople->setAutoDefault(false);
        h->addWidget(eFIO, 1);
        h->addWidget(sbSelectPeople);
        AddRow(g, row, tsMain, QStringLiteral("ФИО"), w);
    }
    {
        auto *w = new QWidget(tsMain);
        auto *h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        cbxDocKinds = DBLookup(w, DataSource, "cbxDocKinds", "doc_kind", docKinds, QStringLiteral("did"), QStringLiteral("docname"));
        // This box has no data source. Its tick is read from is_perfect in LoadData and written
        // back in SaveData.
        cbPerfect = new QCheckBox(QStringLiteral(" с отличием"), w);
        cbPerfect->setObjectName(QStringLiteral("cbPerfect"));
        h->addWidget(cbxDocKinds, 1);
        h->addWidget(cbPerfect);
        AddRow(g, row, tsMain, QStringLiteral("Вид документа"), w);
    }
    edDateIssued = DBDate(tsMain, DataSource, "edDateIssued", "date_issued");
    AddRow(g, row, tsMain, QStringLiteral("Дата выдачи"), edDateIssued);
    edSeries = text("edSeries", "series", 20);
    AddRow(g, row, tsMain, QStringLiteral("Серия документа"), edSeries);
    edNr = text("edNr", "nr", 20);
    AddRow(g, row, tsMain, QStringLiteral("Номер документа"), edNr);
    edDateGAK = DBDate(tsMain, DataSource, "edDateGAK", "date_GAK");
    AddRow(g, row, tsMain, QStringLiteral("Дата принятия решения ГАК"), edDateGAK);
    edNumProtocol = text("edNumProtocol", "num_protocol", 20);
    AddRow(g, row, tsMain, QStringLiteral("Номер протокола ГАК"), edNumProtocol);
    edChiefGak = text("edChiefGak", "chief_gak", 100);
    AddRow(g, row, tsMain, QStringLiteral("Фамилия И.О. председателя ГАК"), edChiefGak);
    edSecretary = text("edSecretary", "secretary", 100);
    AddRow(g, row, tsMain, QStringLiteral("Фамилия И.О. секретаря"), edSecretary);
    edComment = text("edComment", "Comment", 200);
    AddRow(g, row, tsMain, QStringLiteral("Примечание"), edComment);
    cbxEducationLevel = combo("cbxEducationLevel", "educationlevel");
    AddRow(g, row, tsMain, QStringLiteral("Уровень программы"), cbxEducationLevel);
    // AddRow moves the counter on, so here it is the first free line; the stretch goes there and
    // keeps the rows above packed at the top.
    g->setRowStretch(row, 1);
    // The same two variables now serve the right column, so the counter has to start again from 0.
    g = new QGridLayout;
    columns->addLayout(g, 1);
    row = 0;
    edSupplementSeries = text("edSupplementSeries", "supplement_series", 20);
    AddRow(g, row, tsMain, QStringLiteral("Серия приложения"), edSupplementSeries);
    edSupplementNr = text("edSupplementNr", "supplement_nr", 20);
    AddRow(g, row, tsMain, QStringLiteral("Номер приложения"), edSupplementNr);
    edDepartSeries = text("edDepartSeries", "depart_series", 20);
    AddRow(g, row, tsMain, QStringLiteral("Серия вед. диплома"), edDepartSeries);
    edDepartNumber = text("edDepartNumber", "depart_number", 20);
    AddRow(g, row, tsMain, QStringLiteral("Номер вед. диплома"), edDepartNumber);
    edRepresentative = text("edRepresentative", "representative_fio", 100);
    AddRow(g, row, tsMain, QStringLiteral("Представитель (по доверенности)"), edRepresentative);
    cbDuplicate = new QCheckBox(QStringLiteral("Дубликат"), tsMain);
    cbDuplicate->setObjectName(QStringLiteral("cbDuplicate"));
    AddRow(g, row, tsMain, QString(), cbDuplicate);
    edGraduationCertificate = text("edGraduationCertificate", "graduationCertificate", 100);
    AddRow(g, row, tsMain, QStringLiteral("Предыдущий документ об образовании"), edGraduationCertificate);
    cbxTrainingDirect = combo("cbxTrainingDirect", "trainingDirect");
    AddRow(g, row, tsMain, QStringLiteral("Специальность"), cbxTrainingDirect);
    edTrainingQualif = text("edTrainingQualif", "trainingQualif", 150);
    AddRow(g, row, tsMain, QStringLiteral("Квалификация"), edTrainingQualif);
    {
        auto *w = new QWidget(tsMain);
        auto *h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        // Edit and Label are references to the form's members, so each call both creates a pair
        // and stores it where masteringBox and MasteringChange look for it.
        const auto box = [&](TcxDBTextEdit *&Edit, QLabel *&Label, const char *Name, const char *Field, const char *LabelName,
                             const QString &Unit) {
            Edit = DBText(w, DataSource, Name, Field, 2);
            Edit->setMaximumWidth(48);
            Label = new QLabel(Unit, w);
            Label->setObjectName(QString::fromLatin1(LabelName));
            h->addWidget(Edit);
            h->addWidget(Label);
        };
        box(cxDBSpinEdMasteringY, lblMasteringY, "cxDBSpinEdMasteringY", "p_mastering_y", "lblMasteringY", QStringLiteral("лет"));
        box(cxDBSpinEdMasteringM, lblMasteringM, "cxDBSpinEdMasteringM", "p_mastering_m", "lblMasteringM", QStringLiteral("месяцев"));
        box(cxDBSpinEdMasteringW, lblMasteringW, "cxDBSpinEdMasteringW", "p_mastering_w", "lblMasteringW", QStringLiteral("недель"));
        h->addStretch(1);
        AddRow(g, row, tsMain, QStringLiteral("Срок освоения"), w);
    }
    mAdditionalInf = DBMemo(tsMain, DataSource, "mAdditionalInf", "additionalInf");
    mAdditionalInf->setMaximumHeight(60);
    AddRow(g, row, tsMain, QStringLiteral("Дополнительные сведения"), mAdditionalInf);
    edBossFIO = text("edBossFIO", "bossFIO", 250);
    AddRow(g, row, tsMain, QStringLiteral("Руководитель образовательной организации"), edBossFIO);
    eCurriculum = readOnlyText("eCurriculum");
    AddRow(g, row, tsMain, QStringLiteral("Учебный план"), eCurriculum);
    eMilProf = readOnlyText("eMilProf");
    AddRow(g, row, tsMain, QStringLiteral("Военная специальность"), eMilProf);
    g->setRowStretch(row, 1);

    Files = new TxpFilesFrame(tsFiles);
    Files->setObjectName(QStringLiteral("Files"));
    (new QVBoxLayout(tsFiles))->addWidget(Files);

    connect(sbSelectPeople, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("sbSelectPeopleClick"), [this] { sbSelectPeopleClick(); }); });
    cbxOwnerKind->Properties()->setOnChange([this](QObject *) {
        Guard(QStringLiteral("cbxOwnerKindPropertiesChange"), [this] { cbxOwnerKindPropertiesChange(); });
    });
    connect(cbManualyOrders, &QCheckBox::toggled, this, [this] {
        Guard(QStringLiteral("cbManualyOrdersPropertiesChange"), [this] { cbManualyOrdersPropertiesChange(); });
    });
    cbxDocKinds->Properties()->setOnChange([this](QObject *) {
        Guard(QStringLiteral("cbxDocKindsPropertiesChange"), [this] { cbxDocKindsPropertiesChange(); });
    });
    // The letters y, m and w select the box, the label, the unit word and the field throughout the
    // class. The boxes have to exist by now, as masteringBox returns the members. textChanged also
    // fires when code sets the text, so the unit follows loaded data as well as typing, whereas
    // the value check waits for editingFinished and doesn't disturb a half-typed number.
    for (char which : {'y', 'm', 'w'}) {
        TcxDBTextEdit *e = masteringBox(which);
        connect(e, &QLineEdit::textChanged, this,
                [this, which] { Guard(QStringLiteral("cxDBSpinEdMasteringChange"), [this, which] { MasteringChange(which); }); });
        connect(e, &QLineEdit::editingFinished, this, [this, which] {
            Guard(QStringLiteral("cxDBSpinEdMasteringEditingDone"), [this, which] { MasteringEditingDone(which); });
        });
    }
    FinishCreate();
}

TxpDocsJournalEditForm::~TxpDocsJournalEditForm() = default;

int TxpDocsJournalEditForm::MatchRecordPath(const QString &Path)
{
    // The pattern is anchored at both ends and its one capture group is the document's number:
    // "People\15\Documents\204\" captures 204, and a path to a subfolder of it doesn't match.
    return ExtractID(QString::fromUtf8(R"(^People\\\d+\\Documents\\(\d+)\\$)"), Path);
}

QString TxpDocsJournalEditForm::GetAccessGroup() const
{
    return QStringLiteral("Режимы");
}

QString TxpDocsJournalEditForm::GetAccessSection() const
{
    return QStringLiteral("Документы об образовании. Книга регистрации выданных документов об образовании");
}

TcxDBTextEdit *TxpDocsJournalEditForm::masteringBox(char Which) const
{
    // Any letter other than y and m falls through to the weeks box.
    return Which == 'y' ? cxDBSpinEdMasteringY : Which == 'm' ? cxDBSpinEdMasteringM : cxDBSpinEdMasteringW;
}

// Gives the word that stands after the number in the form the number asks for. A text that isn't a
// whole number, an empty one included, gets the same fixed words the labels start with, so
// clearing the years box shows "лет" again.
QString TxpDocsJournalEditForm::PeriodUnit(char Which, const QString &Text)
{
    qint64 n = 0;
    if (!docsWholeNumber(Text, n))
        return Which == 'y' ? QStringLiteral("лет") : Which == 'm' ? QStringLiteral("месяцев") : QStringLiteral("недель");
    return Which == 'y' ? YearsWord(n) : Which == 'm' ? MonthsWord(n) : WeeksWord(n);
}

// Decides by the kind's name whether manual entry is offered. "диплом" may stand anywhere in it,
// so "приложение к диплому" passes, but "акад. справка" has to be the whole name. "Диплом" with a
// capital Cyrillic letter is not matched by the first test.
bool TxpDocsJournalEditForm::AllowsManualEntry(const QString &KindName)
{
    // Only Latin capitals fold; Cyrillic letters compare as stored.
    QString name = KindName;
    // In ASCII a small letter lies 32 above its capital: A is 65 and a is 97.
    for (QChar &c : name)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    return name.contains(QStringLiteral("диплом")) || name == QStringLiteral("акад. справка");
}

void TxpDocsJournalEditForm::FormCreate()
{
    TxpEditForm::FormCreate();
    // The lookups need their connection before Open, and they are opened once here for the life of
    // the form.
    for (TqdmQuery *q : {m_ownerKinds.get(), m_docKinds.get()}) {
        q->SetConnection(dataModule().qdmConnection());
        q->Open();
    }
    // Greyed out until cbxOwnerKindPropertiesChange finds a category in the row.
    eFIO->setEnabled(false);
    // The item text is the index, a space and the direction's name. sbSelectPeopleClick builds
    // trainingDirect from the same two columns in the same form, so a value it fills in reads like
    // an item of this list; a change to one format has to be made in both.
    docsFillItems(cbxTrainingDirect,
                  QStringLiteral("select training_direct_id, CONCAT(training_index, ' ', training_direct) from training_directions"));
}

void TxpDocsJournalEditForm::OnDoShow()
{
    TxpEditForm::OnDoShow();
    setWindowTitle(QStringLiteral("Документ об образовании"));
    CourseListSQL = QStringLiteral("SELECT mc.id,   mc.name AS \"Название\" FROM meta_course mc ");
    PageControl->setCurrentWidget(tsMain);
    // Called directly because toggled fires only when the tick changes: a box that stays unticked
    // through loading would never run the handler.
    cbManualyOrdersPropertiesChange();
    docsFillItems(cbxEducationLevel, QStringLiteral("select ps_id, name from preparation_structure"));
    // The items were just replaced, so the text shown is set again from the row. The level is
    // stored as its name and not as a key. Without an open table there is no field to read.
    if (Table->Active())
        cbxEducationLevel->SetComboText(Table->FieldByName(QStringLiteral("educationlevel"))->AsString());
}

void TxpDocsJournalEditForm::NewData()
{
    TxpEditForm::NewData();
    IsNewDocument = true;
    // The folder path is made of the owner and the document's key, and only LoadData adds that
    // folder, so a new document has nothing to show on this page.
    PageControl->setTabVisible(PageControl->indexOf(tsFiles), false);
    // The boxes are not bound to the row, so without this reset the ticks of a record shown before
    // would stay and be saved with the new one.
    cbPerfect->setChecked(false);
    cbDuplicate->setChecked(false);
    cbManualyOrders->setChecked(false);
    FillGradeLists();
    BuildPracticeGroups();
    // What follows writes defaults into the row's fields, which a read-only table must not get.
    if (Table->ReadOnly)
        return;
    // The head of the institution: the staff member in the position the
    // option names, as he signs ("И.О. Фамилия").
    QVariant boss;
    // The position comes from the option and the staff member with the lowest id in it is taken,
    // so the result is stable if several people hold it. An empty answer leaves bossFIO as it was.
    dataModule().GetValueFromSQL(boss, QStringLiteral("SELECT xp_f_get_mid_fio(mid, 21) FROM vw_staff WHERE positionid = "
                                                      "options_get_int_value('position', 0) ORDER BY id LIMIT 1"));
    if (!xp::varIsEmptyOrNull(boss))
        Table->FieldByName(QStringLiteral("bossFIO"))->SetAsVariant(boss);
    QVariant renaming;
    // NULLIF turns an option stored as an empty text into NULL, so the one test below covers both
    // an unset and a blank option.
    dataModule().GetValueFromSQL(renaming, QStringLiteral("SELECT NULLIF(options_get_string_value('Renaming_orge'), '') "));
    if (!xp::varIsEmptyOrNull(renaming))
        Table->FieldByName(QStringLiteral("additionalInf"))->SetAsVariant(renaming);
}

// Fills what the bound controls can't show by themselves: names found through other tables, ticks,
// lists and the file folder. IsNewDocument goes back to false here after a NewData.
void TxpDocsJournalEditForm::LoadData()
{
    TxpEditForm::LoadData();
    IsNewDocument = false;
    const qint32 djid = qint32(xp::varToInt64(ID));
    // Three empty texts to begin with, so a value the query doesn't give clears its box and
    // doesn't leave the previous record's name there.
    QStringList names{QString(), QString(), QString()};
    TxpMemParamManager params;
    // Values are taken by position, so the order fio, cname, mpname has to match the three setText
    // calls below. The LEFT JOINs keep the row when the document has no curriculum or speciality.
    params.LoadFromQueries(xp::format(QStringLiteral("SELECT xp_f_get_mid_fio(d.owner, 0) AS fio, c.cname, mp.name AS mpname "
                                                     "FROM docs_journal d LEFT JOIN curriculum c ON c.idcurriculum = "
                                                     "d.idcurriculum LEFT JOIN militaryprofession mp ON mp.mpid = d.mpid "
                                                     "WHERE d.djid = %0:d"),
                                      {djid}));
    for (int i = 0; i < params.Count() && i < 3; ++i)
        names[i] = xp::varToStr(params.Value(i));
    eFIO->setText(names[0]);
    eCurriculum->setText(names[1]);
    eMilProf->setText(names[2]);
    // A NULL counts as unticked, and any number other than 0 as ticked.
    const auto stored = [this](const char *Field) {
        TField *f = Table->FieldByName(QString::fromLatin1(Field));
        return !f->IsNull() && f->AsInteger() != 0;
    };
    cbPerfect->setChecked(stored("is_perfect"));
    cbDuplicate->setChecked(stored("is_duplicate"));
    cbManualyOrders->setChecked(stored("need_diplom_grades"));
    FillGradeLists();
    // Emptied first because the lookup below is skipped when the row has no level; otherwise the
    // previous document's title would remain.
    ProgramLevelTitle.clear();
    const QString level = Table->FieldByName(QStringLiteral("educationlevel"))->AsString();
    // The level is looked up by name, since the row stores the name. The inner SELECT inside
    // coalesce makes the query return exactly one row, with an empty text for a name that isn't in
    // preparation_structure.
    if (!level.isEmpty())
        ProgramLevelTitle = xp::sqlText(QStringLiteral("SELECT coalesce((SELECT pl.title FROM preparation_structure ps JOIN "
                                                       "preparation_level pl ON pl.idpreparationlevel = ps.preparation_level "
                                                       "WHERE ps.name = ")
                                        + SqlStringLiteral(level) + QStringLiteral(" LIMIT 1), '')"));
    BuildPracticeGroups();
    LoadLists(djid);
    // The frame is emptied before the folder is added, so files of a document loaded earlier don't
    // stay listed beside this one's.
    Files->Clear();
    Files->SetOptions(6);
    Files->SetConnection(dataModule().qdmConnection());
    Files->AddFolder(docsFolder(Table->FieldByName(QStringLiteral("owner"))->AsInteger(), djid), true, TColor(0x80000005), 7);
    Files->LoadData();
    // Switched on without looking at the table's mode; SetAccess switches it off again for a
    // read-only row, so SetAccess has to run after this.
    Files->SetEditable(true);
    PageControl->setTabVisible(PageControl->indexOf(tsFiles), true);
    // Sets whether manual entry is available for the kind just loaded, without waiting for the
    // user to change the kind.
    cbxDocKindsPropertiesChange();
}

void TxpDocsJournalEditForm::FormShow()
{
    // The owner is part of the document's folder path, so another recipient would make the Files
    // page look in a different folder from the one where the files were put.
    TxpEditForm::FormShow();
    // The recipient of a stored document stays.
    if (Table->Active() && Table->FieldByName(QStringLiteral("owner"))->AsInteger() != 0)
        sbSelectPeople->setEnabled(false);
}

// Only takes rights away and never gives any back, so it relies on the controls having been
// enabled before it.
void TxpDocsJournalEditForm::SetAccess()
{
    TxpEditForm::SetAccess();
    if (Table->ReadOnly) {
        Files->SetEditable(false);
        for (QWidget *p : {pnlDisciplineButtons, pnlPracticButtons, pnlCourseWorkButtons})
            p->setEnabled(false);
    }
}

// Lets the user pick one person of the given category and returns the key, or 0 when the picker
// was closed without accepting. The category, table and key field are set before Refresh so that
// the list is read with them. The add, edit and delete buttons are hidden, as the picker serves
// here for choosing only.
qint32 TxpDocsJournalEditForm::ShowGraduatesPicker(qint32 Category)
{
    auto picker = std::make_unique<TxpGraduatesLookupForm>(this);
    picker->Category = Category;
    picker->SetTableName(QStringLiteral("people"));
    picker->SetKeyField(QStringLiteral("mid"));
    for (TAdvGlowButton *b : {picker->AddButton, picker->EditButton, picker->DeleteButton})
        b->setVisible(false);
    picker->Refresh();
    picker->ShowModal();
    if (!picker->Accepted)
        return 0;
    // The key is read while the picker still exists; the unique_ptr destroys it on return.
    return picker->DataSource()->CurrentID();
}

void TxpDocsJournalEditForm::sbSelectPeopleClick()
{
    TField *category = Table->FieldByName(QStringLiteral("owner_kind"));
    // The picker needs a category to work with, so the user is asked for one first.
    if (category->IsNull()) {
        ShowInformation(QStringLiteral("Выберите категорию получателя"));
        return;
    }
    const qint32 mid = ShowGraduatesPicker(category->AsInteger());
    // 0 means nothing was picked, and the row is left before it enters edit mode.
    if (mid == 0)
        return;
    // Fields can be set only in an editing state. A row being inserted or edited is in one
    // already, so only browse needs the switch; the same test comes before the other direct field
    // writes.
    if (Table->State() == dsBrowse)
        Table->Edit();
    Table->FieldByName(QStringLiteral("owner"))->SetAsInteger(mid);
    // The person's latest group gives the speciality, its curriculum (when
    // linked to the group's school year) and the programme data.
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        xp::format(QStringLiteral(
                       "SELECT xp_f_get_mid_fio(p.mid, 0) AS fio, CASE WHEN s.id IS NOT NULL THEN c.cname END AS cname, mp.name AS "
                       "mpname, mp.mpid, CASE WHEN s.id IS NOT NULL THEN c.idcurriculum END AS idcurriculum, ps.name AS "
                       "educationlevel, nullif(concat_ws(' ', td.training_index, td.training_direct), '') AS \"trainingDirect\", "
                       "td.qualification AS \"trainingQualif\", ed.p_mastering_y, ed.p_mastering_m, ed.p_mastering_w, "
                       "nullif(concat_ws(', ', CASE WHEN coalesce(pf.\"GraduationCertificateNumber\", '') <> '' THEN '№ ' || "
                       "pf.\"GraduationCertificateNumber\" END, CASE WHEN pf.\"GraduationDate\" IS NOT NULL THEN "
                       "extract(year FROM pf.\"GraduationDate\")::integer || ' год' END), '') AS \"graduationCertificate\", "
                       "b.mid AS boss_mid, xp_f_get_mid_fio(b.mid, 21) AS \"bossFIO\" \r\n"
                       "FROM people p \r\n"
                       "LEFT JOIN LATERAL (SELECT t.group_to FROM groupuser_transfer t WHERE t.mid = p.mid AND t.group_to > 0 AND "
                       "coalesce(t.cid, -1) = -1 ORDER BY t.xp_key DESC LIMIT 1) lt ON true \r\n"
                       "LEFT JOIN groupname g ON g.gid = lt.group_to \r\n"
                       "LEFT JOIN militaryprofession mp ON mp.mpid = g.f_militaryprofession \r\n"
                       "LEFT JOIN qualif_demands q ON q.mpid = mp.mpid \r\n"
                       "LEFT JOIN curriculum c ON c.q_demand_id = q.q_demand_id \r\n"
                       "LEFT JOIN studyyears2curriculum s ON s.idcurriculum = c.idcurriculum AND s.syid = g.syid \r\n"
                       "LEFT JOIN edu_direction ed ON ed.edu_direct_id = mp.edu_direct_id \r\n"
                       "LEFT JOIN preparation_structure ps ON ps.ps_id = ed.program_level \r\n"
                       "LEFT JOIN training_directions td ON td.training_direct_id = ed.training_direct_id \r\n"
                       "LEFT JOIN LATERAL (SELECT x.\"GraduationCertificateNumber\", x.\"GraduationDate\" FROM xp_personal_file x "
                       "WHERE x.mid = p.mid ORDER BY x.xp_pf_id DESC LIMIT 1) pf ON true \r\n"
                       "LEFT JOIN LATERAL (SELECT v.mid FROM vw_staff v WHERE v.positionid = options_get_int_value('position', 0) "
                       "ORDER BY v.id LIMIT 1) b ON true \r\n"
                       "WHERE p.mid = %0:d \r\n"
                       "ORDER BY s.id NULLS LAST, c.idcurriculum LIMIT 1"),
                   {mid}));
    // The query gives one row at most. All joins from people are LEFT, so a person without a group
    // or speciality still gets a row, with NULLs. A speciality can have several curricula: the
    // sort puts one linked to the group's school year first, and if none is linked the CASE
    // expressions return NULL for its name and key. Certificate number 123 with a date in 2019
    // becomes "№ 123, 2019 год"; with only the date it is "2019 год", and with neither it is NULL.
    if (q->Eof())
        return;
    // The three names for the read-only texts, every further column into
    // the field of its name (a NULL stays NULL).
    eFIO->setText(q->Fields()[0]->AsString());
    eCurriculum->setText(q->Fields()[1]->AsString());
    eMilProf->setText(q->Fields()[2]->AsString());
    // From the fourth column on, the alias decides the target, so adding a column to the SELECT is
    // enough to fill a field of that name. The quoted aliases keep their capitals for this match.
    for (int i = 3; i < q->FieldCount(); ++i) {
        TField *source = q->Fields()[i];
        // FindField lets a column with no field of its name be skipped.
        if (TField *target = Table->FindField(source->FieldName())) {
            // Clearing matters on a second pick: if the first person had a curriculum and the next
            // has none, the first one's idcurriculum must not stay in the row.
            if (source->IsNull())
                target->Clear();
            else
                target->SetAsVariant(source->AsVariant());
        }
    }
    // The level was written to the field from code, so the combo's text is set to match it.
    cbxEducationLevel->SetComboText(Table->FieldByName(QStringLiteral("educationlevel"))->AsString());
}

void TxpDocsJournalEditForm::cbxOwnerKindPropertiesChange()
{
    TField *f = Table->Active() ? Table->FieldByName(QStringLiteral("owner_kind")) : nullptr;
    // The box is read-only, so enabling it doesn't allow typing; it shows that a category is set,
    // and ValidateData reads the same state to choose its message.
    eFIO->setEnabled(f && !f->IsNull() && f->AsInteger() != 0);
}

// Finds the kind's name by the key in the row. With no kind chosen, or a key missing from
// docs_kinds, the name is empty and AllowsManualEntry refuses it. Only the availability of the box
// changes here: its tick stays as it is, and SaveData stores it.
void TxpDocsJournalEditForm::cbxDocKindsPropertiesChange()
{
    TField *f = Table->Active() ? Table->FieldByName(QStringLiteral("doc_kind")) : nullptr;
    const QString name = f && !f->IsNull()
                             ? xp::sqlText(xp::format(QStringLiteral("SELECT coalesce((SELECT docname FROM docs_kinds WHERE did "
                                                                     "= %0:d), '')"),
                                                      {f->AsInteger()}))
                             : QString();
    cbManualyOrders->setEnabled(AllowsManualEntry(name));
}

void TxpDocsJournalEditForm::MasteringChange(char Which)
{
    QLabel *label = Which == 'y' ? lblMasteringY : Which == 'm' ? lblMasteringM : lblMasteringW;
    // Runs at each change of the text, so typing 12 asks for the word for 1 and then for 12.
    label->setText(PeriodUnit(Which, masteringBox(Which)->text()));
}

void TxpDocsJournalEditForm::MasteringEditingDone(char Which)
{
    TcxDBTextEdit *box = masteringBox(Which);
    const QString text = box->text().trimmed();
    qint64 n = 0;
    // An empty box is allowed, as the period may be unknown, and so are 0 and up. "-1" and "abc"
    // go on to the refusal.
    if (text.isEmpty() || (docsWholeNumber(text, n) && n >= 0))
        return;
    // Emptied before the warning appears: if the message takes the focus and editingFinished fires
    // again, the handler finds an empty text and returns without a second warning. The change also
    // resets the unit label.
    box->setText(QString());
    if (Table->Active() && !Table->ReadOnly) {
        if (Table->State() == dsBrowse)
            Table->Edit();
        // The field is cleared along with the box, so the row can't keep a value that is no longer
        // on screen.
        Table->FieldByName(QString::fromLatin1(Which == 'y' ? "p_mastering_y" : Which == 'm' ? "p_mastering_m" : "p_mastering_w"))
            ->Clear();
    }
    ShowWarning(QStringLiteral("Неверное значение \"Срок освоения\""));
    box->setFocus();
}

// Checks the row in a fixed order and stops at the first failure, so the user sees one message at
// a time. The base's checks go first, and the searches for duplicates run only after the fields
// they use are known to be filled.
bool TxpDocsJournalEditForm::ValidateData()
{
    if (!TxpEditForm::ValidateData())
        return false;
    const auto refuse = [this](QWidget *Focus, const QString &Text) {
        // The page is switched first, because a control on a hidden page can't take the focus. The
        // helper returns false so that a check can report and leave in one statement.
        PageControl->setCurrentWidget(tsMain);
        ShowInformation(Text);
        if (Focus)
            Focus->setFocus();
        return false;
    };
    const auto field = [this](const char *Name) { return Table->FieldByName(QString::fromLatin1(Name)); };
    const auto empty = [&](const char *Name) { return field(Name)->IsNull() || field(Name)->AsString().isEmpty(); };
    // A stored record leaves its own row out of the search: for document 204 the condition ends in
    // "djid <> 204", so saving it unchanged isn't a duplicate. A new record uses 0.
    const qint32 self = IsNewRecord() ? 0 : qint32(xp::varToInt64(ID));
    // The condition is joined with AND to the exclusion of the own row, so one that contains OR
    // would need brackets of its own. Text values are passed through SqlStringLiteral by the
    // callers.
    const auto others = [&](const QString &Condition) {
        return xp::sqlInt(QStringLiteral("SELECT count(djid) FROM docs_journal WHERE ") + Condition
                          + QStringLiteral(" AND djid <> ") + QString::number(self));
    };
    if (empty("registr_nr"))
        return refuse(edRegistrNr, QStringLiteral("Заполните поле \"Регистрационный номер\"."));
    if (others(QStringLiteral("registr_nr = ") + SqlStringLiteral(field("registr_nr")->AsString())) > 0)
        return refuse(edRegistrNr, QStringLiteral("В системе уже существует запись с таким же регистрационным номером!"));
    if (field("owner_kind")->IsNull())
        return refuse(nullptr, QStringLiteral("Укажите категорию получателя"));
    // The name shown is tested, not the owner field. A disabled box means no usable category, so
    // the message then asks for both and the focus goes to the category.
    if (eFIO->text().isEmpty())
        return eFIO->isEnabled() ? refuse(eFIO, QStringLiteral("Укажите ФИО."))
                                 : refuse(cbxOwnerKind, QStringLiteral("Укажите категорию получателя и ФИО."));
    if (field("doc_kind")->IsNull())
        return refuse(cbxDocKinds, QStringLiteral("Заполните поле \"Вид документа\"."));
    if (field("date_issued")->IsNull())
        return refuse(edDateIssued, QStringLiteral("Заполните поле \"Дата выдачи\"."));
    if (empty("series"))
        return refuse(edSeries, QStringLiteral("Заполните поле \"Серия\"."));
    if (empty("nr"))
        return refuse(edNr, QStringLiteral("Заполните поле \"Номер\"."));
    // The pair has to be unique, not each part: number 5 may exist in series "А" and in series
    // "Б", but not twice in "А".
    if (others(QStringLiteral("series = ") + SqlStringLiteral(field("series")->AsString()) + QStringLiteral(" AND nr = ")
               + SqlStringLiteral(field("nr")->AsString()))
        > 0)
        return refuse(edSeries, QStringLiteral("В системе уже существует запись с такими же серией и номером!"));
    // Tests the combo's own text, so a level of spaces only is refused too.
    if (cbxEducationLevel->currentText().trimmed().isEmpty())
        return refuse(cbxEducationLevel, QStringLiteral("Заполните поле \"Уровень программы\"."));
    return true;
}

void TxpDocsJournalEditForm::SaveData()
{
    // A read-only row gets none of these writes, though the base save below is still called.
    if (!Table->ReadOnly) {
        if (Table->State() == dsBrowse)
            Table->Edit();
        // A value of spaces only is stored as NULL, so an absent number has one form in the table;
        // " 12 " is stored as "12".
        for (const char *name : {"depart_series", "depart_number"}) {
            TField *f = Table->FieldByName(QString::fromLatin1(name));
            const QString value = f->AsString().trimmed();
            if (value.isEmpty())
                f->Clear();
            else
                f->SetAsString(value);
        }
        // The boxes aren't bound, so their ticks have to reach the row before the base saves it;
        // set later, they would miss this save.
        Table->FieldByName(QStringLiteral("is_perfect"))->SetAsInteger(cbPerfect->isChecked() ? 1 : 0);
        Table->FieldByName(QStringLiteral("need_diplom_grades"))->SetAsInteger(cbManualyOrders->isChecked() ? 1 : 0);
        Table->FieldByName(QStringLiteral("is_duplicate"))->SetAsInteger(cbDuplicate->isChecked() ? 1 : 0);
    }
    // The record and what its save writes after it: all or nothing.
    xp::record_form::SaveInOneTransaction(*this, [&] {
        // The row is saved first and ID is read after it, so the lists go under the key of the
        // saved row, for a new document too. If the lists fail, the shared transaction keeps the
        // row from being stored without them.
        TxpEditForm::SaveData();
        // The lists are kept whether or not manual entry is on.
        if (!Table->ReadOnly)
            SaveLists(qint32(xp::varToInt64(ID)));
    });
}

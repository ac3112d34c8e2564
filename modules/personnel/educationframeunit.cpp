/*
 * Shows a person's education records in a grid and writes them back as one SQL batch. Load fills
 * the grid from xp_teacher_edu_osn, the record form edits a copy of the focused row through
 * CopyRowToRecord and CopyRecordToRow, and Save replaces the person's stored rows with what the
 * grid holds. Between the two the grid nodes are the working copy, so a change made in the form or
 * a removed row reaches the table only on Save. The Modified flag decides whether Save and
 * ValidateDates do any work. The grid has to be built before the rest is used, because cells are
 * reached through column pointers that are filled at the end of that step.
 */
#include "educationframeunit.h"

#include "AdvGlowButton.h"
#include "DateFormat.h"
#include "Field.h"
#include "ModuleSql.h"
#include "cxTreeList.h"
#include "qdm_data_components.h"
#include "work_programmes/selectoksonewunit.h"
#include "xpDataModuleUnit.h"
#include "xpEduOsnEditFormUnit.h"
#include "xpLookupFormUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <memory>

TEducationFrame::TEducationFrame(QWidget *Owner) : TPersonalTableFrame(Owner)
{
    setObjectName(QStringLiteral("EducationFrame"));
    AddRow->setText(QStringLiteral("Добавить"));
    DeleteRow->setText(QStringLiteral("Удалить"));
    btnChange = new TAdvGlowButton(Panel2);
    btnChange->setObjectName(QStringLiteral("btnChange"));
    btnChange->setText(QStringLiteral("Изменить"));
    // The new button takes the position of DeleteRow and pushes it one place on: with AddRow at 0
    // and DeleteRow at 1, btnChange gets 1 and DeleteRow moves to 2. With another kind of layout
    // the button is simply appended.
    if (auto *row = qobject_cast<QHBoxLayout *>(Panel2->layout()))
        row->insertWidget(row->indexOf(DeleteRow), btnChange);
    else
        Panel2->layout()->addWidget(btnChange);
    bindButton(btnChange, QStringLiteral("btnChangeClick"), [this] { btnChangeClick(); });
    buildGrid();
}

TEducationFrame::~TEducationFrame() = default;

// The column names given here are the link to the member pointers. EduOsnGridLoaded looks them up
// by the same strings, so a column has to be renamed in both places.
void TEducationFrame::buildGrid()
{
    EduOsnGrid = new TxpTreeList(this);
    EduOsnGrid->setObjectName(QStringLiteral("EduOsnGrid"));
    EduOsnGrid->setOptionsData({});
    EduOsnGrid->setOptionsSelection(TcxTreeSelectionOptions{TcxTreeSelectionOption::CellSelect});
    EduOsnGrid->Styles()->setHeader(QStringLiteral("GrayHeader"));
    // Returns the column so that the calls below can wrap it in list() or button(), or hide it at
    // once.
    auto add = [this](const char *name, const QString &caption, const char *type, int width) {
        TcxTreeListColumn *c = EduOsnGrid->CreateColumn();
        c->setName(QString::fromLatin1(name));
        c->Caption()->setText(caption);
        c->Caption()->setAlignHorz(taCenter);
        c->DataBinding()->setValueType(QString::fromLatin1(type));
        c->setWidth(width);
        return c;
    };
    // A lookup cell holds an integer key; the text for it comes from the Items that Init or
    // FillLookups loads from SQL.
    auto list = [](TcxTreeListColumn *c) {
        c->Properties()->setColumnEditorClass(TColumnEditorClass::ceLookUp);
        return c;
    };
    // Only the editor kind is set here. What a click on the button does is attached later, in
    // EduOsnGridLoaded.
    auto button = [](TcxTreeListColumn *c) {
        c->Properties()->setColumnEditorClass(TColumnEditorClass::ceButtonEdit);
        return c;
    };
    list(add("EduOsnObrOKINColumn", QStringLiteral("Образование"), "Integer", 180));
    add("EduOsnNameColumn", QStringLiteral("Наименование ОУ"), "String", 220);
    add("EduOsnDocNameColumn", QStringLiteral("Название документа"), "String", 120);
    add("EduOsnDocSeriesColumn", QStringLiteral("Серия"), "String", 60);
    add("EduOsnDocNumColumn", QStringLiteral("Номер"), "String", 80);
    add("EduOsnDocIssueDateColumn", QStringLiteral("Дата выдачи"), "DateTime", 80);
    add("EduOsnStartDateColumn", QStringLiteral("Дата поступления"), "Date", 80);
    add("EduOsnEndDateColumn", QStringLiteral("Дата окончания"), "DateTime", 80);
    add("EduOsnSpecNumColumn", QStringLiteral("Код ОКСО специальности"), "String", 90);
    button(add("EduOsnSpecNameColumn", QStringLiteral("Наименование специальности"), "String", 200));
    add("EduOsnProfNumColumn", QStringLiteral("Код ОКПДР профессии"), "String", 90);
    add("EduOsnProfNameColumn", QStringLiteral("Название профессии"), "String", 160);
    list(add("EduOsnDegreeColumn", QStringLiteral("Ученая степень"), "Integer", 140));
    add("EduOsnDegreeDateColumn", QStringLiteral("Дата получения"), "DateTime", 80);
    button(add("EduScienceSpecCol", QStringLiteral("Научная  специализация"), "String", 180));
    // Hidden, but not spare: it carries the okso key that belongs to the visible speciality code
    // and name, and Save writes it.
    add("EduOsnOKSOColumn", QString(), "Integer", 40)->setVisible(false);
    add("EduOsnMilitaryColumn", QStringLiteral("Воен. обр."), "Boolean", 60);
    add("EduOsnHonorColumn", QStringLiteral("Диплом с отличием"), "Boolean", 70);
    add("EduOsnAverageColumn", QStringLiteral("Ср. балл"), "Float", 60);
    // Holds the key behind EduScienceSpecCol. Save writes this key and not the visible text, so
    // the two cells have to be changed together.
    add("EduScienceSpecIdCol", QString(), "Integer", 40)->setVisible(false);
    // Keeps the record's xp_key as text, which EditInForm needs to open the form on the right
    // record. It stays empty for a row that has not been stored.
    add("EduOsnXPKeyColumn", QString(), "String", 40)->setVisible(false);
    list(add("EduOsnCountryColumn", QStringLiteral("Страна"), "Integer", 100));
    list(add("EduOsnDocKindColumn", QStringLiteral("Тип документа"), "Integer", 120));
    EduOsnGrid->setOnLoaded([this](QObject *) {
        xp::runGuarded(this, QStringLiteral("EduOsnGridLoaded"), QStringLiteral("main"), [this] { EduOsnGridLoaded(); });
    });
    EduOsnGrid->setOnEdited([this](TcxCustomTreeList *, TcxTreeListColumn *) {
        xp::runGuarded(this, QStringLiteral("EduOsnGridEdited"), QStringLiteral("main"), [this] { EduOsnGridEdited(); });
    });
    EduOsnGrid->setOnEditValueChanged([this](TcxCustomTreeList *, TcxTreeListColumn *) {
        xp::runGuarded(this, QStringLiteral("EduOsnGridEditValueChanged"), QStringLiteral("main"),
                       [this] { EduOsnGridEditValueChanged(); });
    });
    // The handlers have to be attached before this call, because EduOsnGridLoaded is where the
    // column pointers get their values. Until then they are null.
    EduOsnGrid->loaded();
    auto *column = static_cast<QVBoxLayout *>(layout());
    // takeAt hands the layout item over to the caller, hence the delete. The grid then takes the
    // freed first place, and stretch 1 lets it use the spare height.
    delete column->takeAt(0);
    column->insertWidget(0, EduOsnGrid, 1);
}

// Turns the names set in buildGrid into member pointers, then attaches the button handlers, which
// need two of those pointers.
void TEducationFrame::EduOsnGridLoaded()
{
    auto find = [this](const char *name) { return EduOsnGrid->ColumnByName(QString::fromLatin1(name)); };
    EduOsnObrOKINColumn = find("EduOsnObrOKINColumn");
    EduOsnNameColumn = find("EduOsnNameColumn");
    EduOsnDocNameColumn = find("EduOsnDocNameColumn");
    EduOsnDocSeriesColumn = find("EduOsnDocSeriesColumn");
    EduOsnDocNumColumn = find("EduOsnDocNumColumn");
    EduOsnDocIssueDateColumn = find("EduOsnDocIssueDateColumn");
    EduOsnStartDateColumn = find("EduOsnStartDateColumn");
    EduOsnEndDateColumn = find("EduOsnEndDateColumn");
    EduOsnSpecNumColumn = find("EduOsnSpecNumColumn");
    EduOsnSpecNameColumn = find("EduOsnSpecNameColumn");
    EduOsnProfNumColumn = find("EduOsnProfNumColumn");
    EduOsnProfNameColumn = find("EduOsnProfNameColumn");
    EduOsnDegreeColumn = find("EduOsnDegreeColumn");
    EduOsnDegreeDateColumn = find("EduOsnDegreeDateColumn");
    EduScienceSpecCol = find("EduScienceSpecCol");
    EduOsnOKSOColumn = find("EduOsnOKSOColumn");
    EduOsnMilitaryColumn = find("EduOsnMilitaryColumn");
    EduOsnHonorColumn = find("EduOsnHonorColumn");
    EduOsnAverageColumn = find("EduOsnAverageColumn");
    EduScienceSpecIdCol = find("EduScienceSpecIdCol");
    EduOsnXPKeyColumn = find("EduOsnXPKeyColumn");
    EduOsnCountryColumn = find("EduOsnCountryColumn");
    EduOsnDocKindColumn = find("EduOsnDocKindColumn");
    EduOsnSpecNameColumn->Properties()->setOnButtonClick([this](QObject *) {
        xp::runGuarded(this, QStringLiteral("SpecCodeColumnPropertiesButtonClick"), QStringLiteral("main"),
                       [this] { SpecCodeColumnPropertiesButtonClick(); });
    });
    EduScienceSpecCol->Properties()->setOnButtonClick([this](QObject *) {
        xp::runGuarded(this, QStringLiteral("SpecializationColumnButtonClick"), QStringLiteral("main"),
                       [this] { SpecializationColumnButtonClick(); });
    });
}

void TEducationFrame::EduOsnGridEdited()
{
    SetModified();
}

void TEducationFrame::EduOsnGridEditValueChanged()
{
    SetModified();
}

void TEducationFrame::Init(qint32 PersonKey, bool ReadOnly, TqdmTable *People, TqdmTable *PersonalFile,
                           QWidget *Tab, TChangeEvent Change)
{
    // The base call comes first, so that its state is set before the lists are loaded. Change is
    // moved into it and must not be used further down.
    TPersonalTableFrame::Init(PersonKey, ReadOnly, People, PersonalFile, Tab, std::move(Change));
    TxpDataModule &dm = dataModule();
    // The condition on r.Code also drops kinds that have no section, in spite of the left join.
    // Sections 30 and 34 are the two that Save knows how to store, so a section added here needs a
    // column there too.
    dm.SetItemsFromSQL(&EduOsnObrOKINColumn->Properties()->Items(),
                       QStringLiteral("select o.idOkin, o.name::varchar(500) as name \r\nfrom okin o \r\nleft outer "
                                      "join okin_razdel r on o.idRazdel = r.idRazdel \r\nwhere r.Code IN ('30', "
                                      "'34') order by r.code,o.code; "),
                       false, false);
    dm.SetItemsFromSQL(&EduOsnDegreeColumn->Properties()->Items(),
                       QStringLiteral("select agid, name::varchar(200) as name \r\nfrom academicdegree a \r\norder "
                                      "by name "),
                       false, false);
    // Countries and document types are loaded only in Init; FillLookups does not cover them.
    dm.SetItemsFromSQL(&EduOsnCountryColumn->Properties()->Items(),
                       QStringLiteral("SELECT idcountry, name FROM xp_countries ORDER BY name"), false, false);
    dm.SetItemsFromSQL(&EduOsnDocKindColumn->Properties()->Items(),
                       QStringLiteral("SELECT dkid, title FROM docs_kinds_2 ORDER BY title "), false, false);
    // The kind and degree lists hold the same keys as FillLookups would give.
    LookupsFilled = true;
}

// Loads the kind and degree lists for callers that may come before Init has done so. The flag
// makes repeated calls cheap: Load and AppendRow both call this, and after the first success it
// returns at once.
void TEducationFrame::FillLookups()
{
    if (LookupsFilled)
        return;
    TxpDataModule &dm = dataModule();
    dm.SetItemsFromSQL(&EduOsnObrOKINColumn->Properties()->Items(),
                       QStringLiteral("select o.idOkin, o.name from okin o left outer join okin_razdel r on "
                                      "o.idRazdel = r.idRazdel where r.Code IN ('30','34') order by r.code,o.code;"),
                       false, false);
    dm.SetItemsFromSQL(&EduOsnDegreeColumn->Properties()->Items(),
                       QStringLiteral("select agid, name from academicdegree a order by name"), false, false);
    LookupsFilled = true;
}

// concat_ws leaves out null parts together with their space, so a row with code 'A1' and no name
// gives 'A1' without a trailing blank. An empty Key returns before a query is run.
QString TEducationFrame::ScienceSpecText(const QVariant &Key)
{
    if (xp::varIsEmptyOrNull(Key))
        return QString();
    return xp::varToStr(xp::sqlValue(QStringLiteral("SELECT concat_ws(' ',code,name) \r\nFROM science_specialization "
                                                    "WHERE sid = ")
                                     + QString::number(xp::varToInt64(Key))));
}

// Rebuilds the grid from the table, dropping whatever the rows held before. It can be called again
// at will, since the old nodes are cleared first.
void TEducationFrame::Load()
{
    FillLookups();
    EduOsnGrid->Clear();
    EduOsnGrid->BeginUpdate();
    try {
        // The kind is stored in one of two columns but shown in one cell. nullif turns 0 into null
        // and coalesce takes the first value left: obrokin 0 with aftervuzokin 7 gives 7, and two
        // zeros give an empty cell. Save splits the value again by section.
        const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
            QStringLiteral("SELECT e.*,coalesce(nullif(obrokin,0),nullif(aftervuzokin,0)) as okin, concat_ws(' ', "
                           "s.code,s.name) as specialization FROM xp_teacher_edu_osn e  LEFT JOIN "
                           "science_specialization s ON s.sid=e.science_spec WHERE e.mid = ")
            + QString::number(Mid) + QStringLiteral(" order by e.xp_key;"));
        auto F = [&q](const char *name) { return q->FieldByName(QString::fromLatin1(name)); };
        // These three helpers keep a null field as an empty QVariant, so that an unset average,
        // key or flag stays distinct from a stored 0 or false and goes back as unset.
        auto number = [](TField *f) { return f->IsNull() ? QVariant() : QVariant(f->AsFloat()); };
        auto integer = [](TField *f) { return f->IsNull() ? QVariant() : QVariant(f->AsInteger()); };
        auto flag = [](TField *f) { return f->IsNull() ? QVariant() : QVariant(f->AsBoolean()); };
        for (q->First(); !q->Eof(); q->Next()) {
            TcxTreeListNode *node = EduOsnGrid->Add();
            auto set = [node](TcxTreeListColumn *c, const QVariant &v) { node->setValue(c->ItemIndex(), v); };
            set(EduOsnObrOKINColumn, integer(F("okin")));
            set(EduOsnNameColumn, F("Name")->AsVariant());
            set(EduOsnDocNameColumn, F("DocName")->AsVariant());
            set(EduOsnDocSeriesColumn, F("DocSeries")->AsVariant());
            set(EduOsnDocNumColumn, F("DocNum")->AsVariant());
            set(EduOsnDocIssueDateColumn, F("DocIssueDate")->AsVariant());
            set(EduOsnStartDateColumn, F("startdate")->AsVariant());
            set(EduOsnEndDateColumn, F("EndDate")->AsVariant());
            set(EduOsnSpecNumColumn, F("SpecNum")->AsVariant());
            set(EduOsnSpecNameColumn, F("SpecName")->AsVariant());
            set(EduOsnProfNumColumn, F("ProfNum")->AsVariant());
            set(EduOsnProfNameColumn, F("ProfName")->AsVariant());
            set(EduOsnDegreeColumn, integer(F("AcademicDegree")));
            set(EduOsnDegreeDateColumn, F("AcademicDegreeDate")->AsVariant());
            set(EduScienceSpecIdCol, integer(F("science_spec")));
            set(EduScienceSpecCol, F("specialization")->AsVariant());
            set(EduOsnOKSOColumn, integer(F("okso")));
            set(EduOsnMilitaryColumn, flag(F("military")));
            set(EduOsnHonorColumn, flag(F("honor")));
            set(EduOsnAverageColumn, number(F("tabel_average")));
            set(EduOsnCountryColumn, integer(F("idcountry")));
            set(EduOsnDocKindColumn, integer(F("dkid")));
            set(EduOsnXPKeyColumn, F("xp_key")->AsString());
        }
    } catch (...) {
        // BeginUpdate needs its EndUpdate on the error path as well, or the grid would stay locked
        // for updates after a failed query.
        EduOsnGrid->EndUpdate();
        throw;
    }
    EduOsnGrid->EndUpdate();
    // Reset after the fill, so that freshly loaded rows count as unchanged and Save leaves the
    // table alone.
    Modified = false;
    RefreshView();
}

// Deletes the person's rows and inserts the grid's rows anew instead of updating them one by one.
// The rows are written under PersonKey, not under the Mid they were loaded with.
void TEducationFrame::Save(qint32 PersonKey)
{
    if (!Modified)
        return;
    // The delete has to stand first in the batch, or it would remove the rows just inserted. With
    // an empty grid it is the whole batch and clears the person's records.
    QString batch = QStringLiteral("DELETE FROM xp_teacher_edu_osn WHERE mid = ") + QString::number(PersonKey)
                    + QStringLiteral(";");
    // Gives the key if it belongs to the section, otherwise NULL. For key 12 in section 34 the
    // call with "30" yields NULL for ObrOKIN and the call with "34" yields 12 for AfterVUZOKIN, so
    // one of the two columns is filled. It costs one query per call, two per row.
    auto sectionKey = [](const char *Section, qint64 Key) {
        const QVariant v = xp::sqlValue(xp::format(
            QStringLiteral("select idokin from okin o join okin_razdel r on r.idrazdel=o.idrazdel where r.code='")
                + QString::fromLatin1(Section) + QStringLiteral("'  and o.idokin=%0:d "),
            {Key}));
        return xp::varIsEmptyOrNull(v) ? QStringLiteral("NULL") : VariantAsSQL(v);
    };
    // Works on the cell's text, so an empty cell or one that does not parse as a date is written
    // as NULL.
    auto dateSql = [](TcxTreeListNode *Node, TcxTreeListColumn *Column) {
        TDateTime d = 0;
        return xp::tryStrToDate(CellText(Node, Column), d) ? SqlDateLiteral(d) : QStringLiteral("NULL");
    };
    for (TcxTreeListNode *node = EduOsnGrid->GetFirstNode(); node; node = node->GetNext()) {
        const QVariant kind = node->getValue(EduOsnObrOKINColumn->ItemIndex());
        // The kind decides which column takes the key, so a row without one gets no INSERT.
        if (xp::varIsEmptyOrNull(kind))
            continue;
        auto v = [node](TcxTreeListColumn *c) { return VariantAsSQL(node->getValue(c->ItemIndex())); };
        const QVariant degree = node->getValue(EduOsnDegreeColumn->ItemIndex());
        const qint64 key = xp::varToInt64(kind);
        // The arguments follow the column list by position, from %0 for mid to %22 for dkid, so a
        // new column has to be added in the same place in all three lists. left() cuts text to the
        // given length: a document name of 130 characters is stored as its first 100. The degree
        // columns are quoted because PostgreSQL folds unquoted names to lower case.
        batch += xp::format(
            QStringLiteral("INSERT INTO xp_teacher_edu_osn (mid,  ObrOKIN, AfterVUZOKIN, Name, DocName, DocSeries, "
                           "DocNum, DocIssueDate, startdate,EndDate, SpecNum, SpecName, ProfNum, "
                           "ProfName,\"AcademicDegree\",\"AcademicDegreeDate\",science_spec,okso,military,honor,"
                           "tabel_average, idcountry, dkid) VALUES (%0:d, %1:s, %2:s, left(%3:s,500),left(%4:s,100),"
                           "left(%5:s,100),left(%6:s,100),%7:s,%8:s,%9:s,%10:s,left(%11:s,500),%12:s,%13:s,%14:s,"
                           "%15:s,%16:s,%17:s,%18:s,%19:s,%20:s,%21:s,%22:s); "),
            {PersonKey, sectionKey("30", key), sectionKey("34", key), v(EduOsnNameColumn), v(EduOsnDocNameColumn),
             v(EduOsnDocSeriesColumn), v(EduOsnDocNumColumn), dateSql(node, EduOsnDocIssueDateColumn),
             dateSql(node, EduOsnStartDateColumn), dateSql(node, EduOsnEndDateColumn), v(EduOsnSpecNumColumn),
             v(EduOsnSpecNameColumn), v(EduOsnProfNumColumn), v(EduOsnProfNameColumn),
             xp::varToStr(degree).isEmpty() ? QStringLiteral("NULL") : VariantAsSQL(degree),
             dateSql(node, EduOsnDegreeDateColumn), v(EduScienceSpecIdCol), v(EduOsnOKSOColumn),
             v(EduOsnMilitaryColumn), v(EduOsnHonorColumn), v(EduOsnAverageColumn), v(EduOsnCountryColumn),
             v(EduOsnDocKindColumn)});
    }
    // The delete and the inserts go out in one call, after the whole text has been built. An
    // exception while a row is being formatted therefore leaves the stored rows untouched.
    dataModule().ExecuteSQL(batch);
}

// Adds an empty row and focuses it before the form opens, because EditInForm and both copy methods
// work on the focused node.
bool TEducationFrame::AppendRow()
{
    FillLookups();
    TcxTreeListNode *node = EduOsnGrid->Add();
    EduOsnGrid->SetFocusedNode(node);
    if (EditInForm())
        return true;
    // The user cancelled, so the empty row added above, still the focused one, is taken out again.
    RemoveRow();
    return false;
}

// Takes the row out of the grid only. Its record goes from the table when Save deletes the
// person's rows and does not insert this one again.
bool TEducationFrame::RemoveRow()
{
    TcxTreeListNode *node = EduOsnGrid->GetFocusedNode();
    if (!node)
        return false;
    node->Delete();
    return true;
}

void TEducationFrame::RefreshView()
{
    EduOsnGrid->UpdateView();
}

// The result can be ignored: CopyRecordToRow has already updated the row and marked the frame when
// the form was accepted.
void TEducationFrame::btnChangeClick()
{
    EditInForm();
}

bool TEducationFrame::EditInForm()
{
    std::unique_ptr<TxpEduOsnEditForm> form = std::make_unique<TxpEduOsnEditForm>(nullptr);
    TcxTreeListNode *node = EduOsnGrid->GetFocusedNode();
    if (!node)
        return false;
    const QVariant key = node->getValue(EduOsnXPKeyColumn->ItemIndex());
    // A row without a key gives ID 0, which is how a row not yet stored is passed to the form.
    form->ID = QVariant(qint32(xp::varIsEmptyOrNull(key) ? 0 : xp::varToInt64(key)));
    // Set before ShowModal, so that the form can ask for the row's values while it loads. This is
    // what brings unsaved grid edits into the form.
    form->OnLoadRecord = [this](TxpEduOsnEditForm *f) { CopyRowToRecord(f); };
    form->ShowModal();
    const bool saved = form->Accepted;
    // Copied before the Cancel below, while the form's record still has the entered values.
    if (saved)
        CopyRecordToRow(form.get());
    TqdmTable *table = form->Table;
    // A record still being edited or inserted is dropped even after the user accepted. The values
    // now live in the grid row, and Save is what writes them.
    if (table->Active() && (table->State() == dsEdit || table->State() == dsInsert))
        table->Cancel();
    return saved;
}

// Lays the focused row over the form's record, so that the form shows the grid's state and not the
// stored one. Without a focused row or an open table it does nothing.
void TEducationFrame::CopyRowToRecord(TxpEduOsnEditForm *Form)
{
    TcxTreeListNode *node = EduOsnGrid->GetFocusedNode();
    TqdmTable *t = Form->Table;
    if (!node || !t->Active())
        return;
    // Fields can be assigned only while the dataset is in edit or insert state. A record already
    // in one of them is left there.
    if (t->State() != dsEdit && t->State() != dsInsert)
        t->Edit();
    auto put = [&](const char *field, TcxTreeListColumn *c, char kind) {
        const QVariant v = node->getValue(c->ItemIndex());
        // An empty cell is skipped, so the field keeps the value the record came with.
        if (xp::varIsEmptyOrNull(v))
            return;
        TField *f = t->FieldByName(QString::fromLatin1(field));
        switch (kind) {
        case 't':
            f->SetAsString(xp::varToStr(v));
            break;
        case 'b':
            f->SetAsBoolean(v.toBool());
            break;
        case 'n':
            f->SetAsFloat(xp::varToDouble(v));
            break;
        default:
            f->SetAsVariant(v);
        }
    };
    // The grid's single kind cell goes to obrokin whichever section it is from; the form does not
    // get the split that Save makes.
    put("obrokin", EduOsnObrOKINColumn, 'v');
    put("DocIssueDate", EduOsnDocIssueDateColumn, 'v');
    put("EndDate", EduOsnEndDateColumn, 'v');
    put("startdate", EduOsnStartDateColumn, 'v');
    put("AcademicDegree", EduOsnDegreeColumn, 'v');
    put("AcademicDegreeDate", EduOsnDegreeDateColumn, 'v');
    put("science_spec", EduScienceSpecIdCol, 'v');
    put("idcountry", EduOsnCountryColumn, 'v');
    put("dkid", EduOsnDocKindColumn, 'v');
    put("okso", EduOsnOKSOColumn, 'v');
    put("xp_key", EduOsnXPKeyColumn, 'v');
    put("Name", EduOsnNameColumn, 't');
    put("DocName", EduOsnDocNameColumn, 't');
    put("DocSeries", EduOsnDocSeriesColumn, 't');
    put("DocNum", EduOsnDocNumColumn, 't');
    put("SpecNum", EduOsnSpecNumColumn, 't');
    put("SpecName", EduOsnSpecNameColumn, 't');
    put("ProfNum", EduOsnProfNumColumn, 't');
    put("ProfName", EduOsnProfNameColumn, 't');
    put("military", EduOsnMilitaryColumn, 'b');
    put("honor", EduOsnHonorColumn, 'b');
    put("tabel_average", EduOsnAverageColumn, 'n');
}

// The reverse of CopyRowToRecord. Unlike there, empty values are copied too, so a field cleared in
// the form also clears its cell.
void TEducationFrame::CopyRecordToRow(TxpEduOsnEditForm *Form)
{
    TcxTreeListNode *node = EduOsnGrid->GetFocusedNode();
    if (!node)
        return;
    auto get = [Form](const char *field) { return Form->RecordValue(QString::fromLatin1(field)); };
    auto set = [node](TcxTreeListColumn *c, const QVariant &v) { node->setValue(c->ItemIndex(), v); };
    // These helpers bring the values to the same types that Load puts into the cells, and keep an
    // empty value empty instead of turning it into 0, false or an empty string.
    auto integer = [](const QVariant &v) { return xp::varIsEmptyOrNull(v) ? QVariant() : QVariant(qint32(xp::varToInt64(v))); };
    auto text = [](const QVariant &v) { return xp::varIsEmptyOrNull(v) ? QVariant() : QVariant(xp::varToStr(v)); };
    auto flag = [](const QVariant &v) { return xp::varIsEmptyOrNull(v) ? QVariant() : QVariant(v.toBool()); };
    auto number = [](const QVariant &v) { return xp::varIsEmptyOrNull(v) ? QVariant() : QVariant(xp::varToDouble(v)); };
    set(EduOsnObrOKINColumn, integer(get("obrokin")));
    set(EduOsnDocIssueDateColumn, get("DocIssueDate"));
    set(EduOsnEndDateColumn, get("EndDate"));
    set(EduOsnStartDateColumn, get("startdate"));
    set(EduOsnDegreeColumn, integer(get("AcademicDegree")));
    set(EduOsnDegreeDateColumn, get("AcademicDegreeDate"));
    // Kept in a variable because it is used twice: as the hidden key and, further down, to look up
    // the visible text, which the form's record is not asked for.
    const QVariant science = integer(get("science_spec"));
    set(EduScienceSpecIdCol, science);
    set(EduOsnOKSOColumn, integer(get("okso")));
    set(EduOsnDocKindColumn, integer(get("dkid")));
    set(EduOsnXPKeyColumn, text(get("xp_key")));
    set(EduOsnNameColumn, text(get("Name")));
    set(EduOsnDocNameColumn, text(get("DocName")));
    set(EduOsnDocSeriesColumn, text(get("DocSeries")));
    set(EduOsnDocNumColumn, text(get("DocNum")));
    set(EduOsnSpecNumColumn, text(get("SpecNum")));
    set(EduOsnSpecNameColumn, text(get("SpecName")));
    set(EduOsnProfNumColumn, text(get("ProfNum")));
    set(EduOsnProfNameColumn, text(get("ProfName")));
    set(EduScienceSpecCol, ScienceSpecText(science));
    set(EduOsnMilitaryColumn, flag(get("military")));
    set(EduOsnHonorColumn, flag(get("honor")));
    set(EduOsnAverageColumn, number(get("tabel_average")));
    set(EduOsnCountryColumn, integer(get("idcountry")));
    RefreshView();
    SetModified();
}

// Offers the row's present speciality to the picker and takes back the chosen one. If the user
// cancels, the row stays as it was.
void TEducationFrame::SpecCodeColumnPropertiesButtonClick()
{
    TcxTreeListNode *node = EduOsnGrid->GetFocusedNode();
    if (!node)
        return;
    QString code = xp::varToStr(node->getValue(EduOsnSpecNumColumn->ItemIndex()));
    QString title = xp::varToStr(node->getValue(EduOsnSpecNameColumn->ItemIndex()));
    // The picker's call takes these two as well, but the grid has no columns for them and their
    // values are dropped.
    QString qualification, group;
    const QVariant okso = node->getValue(EduOsnOKSOColumn->ItemIndex());
    int id = xp::varIsEmptyOrNull(okso) ? 0 : int(xp::varToInt64(okso));
    if (!SelectOKSOWithGroup(code, title, qualification, group, id))
        return;
    // Code, name and key describe one speciality and are replaced together, so that the hidden key
    // does not point to a different one than the text.
    node->setValue(EduOsnSpecNumColumn->ItemIndex(), code);
    node->setValue(EduOsnSpecNameColumn->ItemIndex(), title);
    node->setValue(EduOsnOKSOColumn->ItemIndex(), id);
    RefreshView();
}

void TEducationFrame::SpecializationColumnButtonClick()
{
    TcxTreeListNode *node = EduOsnGrid->GetFocusedNode();
    if (!node)
        return;
    const qint32 key = SelectFromTable(QStringLiteral("science_specialization"), QStringLiteral("sid"),
                                       QStringLiteral("concat_ws(' ',code,name) AS \"Название\""), QString(),
                                       QString(), false, QVariant(), QStringLiteral("code"), QString());
    // No positive key means that nothing was chosen, and the row keeps its specialization.
    if (key <= 0)
        return;
    node->setValue(EduScienceSpecIdCol->ItemIndex(), key);
    node->setValue(EduScienceSpecCol->ItemIndex(),
                   xp::varToStr(xp::sqlValue(QStringLiteral("SELECT concat_ws(' ',code,name) FROM "
                                                            "science_specialization WHERE sid = ")
                                             + QString::number(key))));
    RefreshView();
}

// Checks the rows from top to bottom and stops at the first broken rule, so the user sees one
// warning at a time. False tells the caller that a warning has been shown.
bool TEducationFrame::ValidateDates(TDateTime BirthDate)
{
    if (!Modified)
        return true;
    struct TRule
    {
        int First, Second; // indexes into the dates below; -1 the birth date
        const char *Message;
    };
    // The order counts: when a row breaks several rules, the message of the first one listed is
    // shown.
    static const TRule rules[] = {
        {-1, 0, "Дата выдачи документа меньшая, чем дата рождения"},
        {-1, 1, "Дата поступления меньшая, чем дата рождения"},
        {-1, 2, "Дата окончания меньшая, чем дата рождения"},
        {-1, 3, "Дата получения меньшая, чем дата рождения"},
        {1, 2, "Дата поступления должна быть меньшей, чем дата окончания"},
        {1, 0, "Дата поступления должна быть меньшей, чем дата выдачи документа"},
    };
    for (TcxTreeListNode *node = EduOsnGrid->GetFirstNode(); node; node = node->GetNext()) {
        // Issue, start, end, degree date; a cell that does not parse takes no part.
        TDateTime dates[4] = {0, 0, 0, 0};
        bool has[4] = {false, false, false, false};
        TcxTreeListColumn *columns[4] = {EduOsnDocIssueDateColumn, EduOsnStartDateColumn, EduOsnEndDateColumn,
                                         EduOsnDegreeDateColumn};
        // The order of the columns array gives the indexes used in the rules: 0 issue, 1 start, 2
        // end, 3 degree date.
        for (int i = 0; i < 4; ++i)
            has[i] = xp::tryStrToDate(CellText(node, columns[i]), dates[i]);
        for (const TRule &r : rules) {
            bool broken = false;
            // A rule is broken only when the first date is strictly later, so equal dates pass. As
            // day numbers, birth 30000 against issue 29000 fails and 30000 against 30000 does not.
            // A BirthDate of 0 cannot fail, since the other date has to be above 0.
            if (r.First < 0)
                broken = has[r.Second] && dates[r.Second] > 0 && BirthDate > dates[r.Second];
            else
                broken = has[r.First] && has[r.Second] && dates[r.First] > dates[r.Second];
            if (broken) {
                ShowWarning(QString::fromUtf8(r.Message));
                return false;
            }
        }
    }
    return true;
}

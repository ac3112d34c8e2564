/*
 * Shows a person's relatives in a grid, while adding and changing them is left to a separate
 * member form that stores its own records. After an accepted form the frame does not reload the
 * list: AppendRow and ChangeRow note the node and its key in EditedNode and EditedId, and
 * RefreshView reads that one row again. Removing a row deletes its record at once. Save therefore
 * has work only when the relatives are to be copied to another person.
 */
#include "familyframeunit.h"

#include "Field.h"
#include "ModuleSql.h"
#include "cxTreeList.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpEditFormUnit.h"
#include "xpFamilyEditFormUnit.h"

#include <QVBoxLayout>

#include <memory>

TFamilyFrame::TFamilyFrame(QWidget *Owner) : TPersonalEditFrame(Owner)
{
    setObjectName(QStringLiteral("FamilyFrame"));
    buildGrid();
}

TFamilyFrame::~TFamilyFrame() = default;

// Follows a fixed order: create the named columns, attach the handlers, then call loaded(), since
// PeopleGridLoaded finds the columns by name and fills the member pointers.
void TFamilyFrame::buildGrid()
{
    PeopleGrid = new TcxTreeList(this);
    PeopleGrid->setObjectName(QStringLiteral("PeopleGrid"));
    PeopleGrid->setOptionsData({});
    PeopleGrid->Styles()->setHeader(QStringLiteral("GrayHeader"));
    auto add = [this](const char *name, const QString &caption, const char *type, int width) {
        TcxTreeListColumn *c = PeopleGrid->CreateColumn();
        c->setName(QString::fromLatin1(name));
        c->Caption()->setText(caption);
        c->DataBinding()->setValueType(QString::fromLatin1(type));
        c->setWidth(width);
        return c;
    };
    // Hidden key of the member's record. ChangeRow and RemoveRow read it to know which record they
    // act on.
    add("IDPFFamilyColumn", QString(), "Integer", 40)->setVisible(false);
    add("FamilyNameColumn", QStringLiteral("Фамилия"), "String", 140);
    add("FirstNameColumn", QStringLiteral("Имя"), "String", 120);
    add("PatronymicColumn", QStringLiteral("Отчество"), "String", 140);
    add("BirthYearColumn", QStringLiteral("Год рождения"), "Integer", 80);
    add("RankColumn", QStringLiteral("Звание"), "String", 120);
    add("BranchColumn", QStringLiteral("Род войск"), "String", 160);
    add("RelationshipColumn", QStringLiteral("Тип родства"), "String", 120);
    PeopleGrid->setOnLoaded([this](QObject *) {
        xp::runGuarded(this, QStringLiteral("PeopleGridLoaded"), QStringLiteral("main"), [this] { PeopleGridLoaded(); });
    });
    PeopleGrid->setOnEdited([this](TcxCustomTreeList *, TcxTreeListColumn *) {
        xp::runGuarded(this, QStringLiteral("PeopleGridEdited"), QStringLiteral("main"), [this] { PeopleGridEdited(); });
    });
    PeopleGrid->loaded();
    auto *column = static_cast<QVBoxLayout *>(layout());
    // The item taken from the layout belongs to the caller and has to be deleted. The grid takes
    // its place as the first, stretching widget.
    delete column->takeAt(0);
    column->insertWidget(0, PeopleGrid, 1);
}

void TFamilyFrame::PeopleGridLoaded()
{
    auto find = [this](const char *name) { return PeopleGrid->ColumnByName(QString::fromLatin1(name)); };
    IDPFFamilyColumn = find("IDPFFamilyColumn");
    FamilyNameColumn = find("FamilyNameColumn");
    FirstNameColumn = find("FirstNameColumn");
    PatronymicColumn = find("PatronymicColumn");
    BirthYearColumn = find("BirthYearColumn");
    RankColumn = find("RankColumn");
    BranchColumn = find("BranchColumn");
    RelationshipColumn = find("RelationshipColumn");
}

void TFamilyFrame::PeopleGridEdited()
{
    SetModified();
}

void TFamilyFrame::Load()
{
    PeopleGrid->BeginUpdate();
    try {
        PeopleGrid->Clear();
        // The mid > 0 condition gives an empty list for a person without a key yet: with Mid 0 no
        // row can match. The aliases birthyear and rank are the field names read below, and
        // RefreshEditedRow uses the same ones.
        const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
            QStringLiteral("SELECT  xp_fm_id, firstname,  lastname,  patronymic,  relationship, extract(year from "
                           "birthday):: integer as birthyear,  xp.militaryrank as rank, xp.militarybranch FROM "
                           "xp_personal_file_family xp  WHERE xp.mid > 0 AND xp.mid = ")
            + QString::number(Mid) + QStringLiteral(" ORDER BY firstname"));
        for (q->First(); !q->Eof(); q->Next()) {
            TcxTreeListNode *node = PeopleGrid->Add();
            auto set = [node, &q](TcxTreeListColumn *c, const char *field) {
                node->setValue(c->ItemIndex(), q->FieldByName(QString::fromLatin1(field))->AsVariant());
            };
            set(IDPFFamilyColumn, "xp_fm_id");
            set(FirstNameColumn, "firstname");
            set(PatronymicColumn, "patronymic");
            set(FamilyNameColumn, "lastname");
            set(RelationshipColumn, "relationship");
            set(BirthYearColumn, "birthyear");
            set(RankColumn, "rank");
            set(BranchColumn, "militarybranch");
        }
    } catch (...) {
        // Ends the update on failure too, so that BeginUpdate stays paired, and passes the error
        // on.
        PeopleGrid->EndUpdate();
        throw;
    }
    PeopleGrid->EndUpdate();
    PeopleGrid->ApplyBestFit();
    PeopleGrid->UpdateView();
}

// Runs the member form for one record; Key 0 stands for a new member. Returns True only if the
// user accepted, and only then writes the record's key to SavedKey, which may be null when the
// caller already knows it.
bool TFamilyFrame::RunMemberForm(qint32 Key, qint32 *SavedKey)
{
    TxpEditFormRef ref = CreateEditForm(QStringLiteral("xp_personal_file_family"), QStringLiteral("xp_fm_id"), this,
                                        QString(), Key);
    // If the form created for this table is of another type, or there is none, the call ends as if
    // cancelled.
    auto *form = qobject_cast<TxpFamilyEditForm *>(ref.get());
    if (!form)
        return false;
    form->ID = QVariant(Key);
    // The owner's key has to be set before the form is shown, so that a new member is tied to this
    // person.
    form->Mid = Mid;
    form->ShowModal();
    const bool saved = form->Accepted;
    if (saved && SavedKey)
        *SavedKey = qint32(xp::varToInt64(form->ID));
    // form points into ref, so the result and the key are read before this line; afterwards the
    // pointer is no longer valid.
    ref.reset();
    return saved;
}

bool TFamilyFrame::AppendRow()
{
    // Cleared first, so that after a cancelled form RefreshView does not go on working with the
    // row edited before.
    EditedNode = nullptr;
    qint32 key = 0;
    if (!RunMemberForm(0, &key))
        return false;
    // The node is added empty. RefreshEditedRow fills it from the table: with key 57 it reads
    // record 57 and puts 57 into the hidden column.
    EditedNode = PeopleGrid->Add();
    EditedId = key;
    return true;
}

bool TFamilyFrame::ChangeRow()
{
    TcxTreeListNode *node = PeopleGrid->GetFocusedNode();
    if (!node)
        return false;
    // Noted before the form opens, so the row is read again on the next refresh even if the form
    // was cancelled.
    EditedNode = node;
    EditedId = qint32(xp::varToInt64(node->getValue(IDPFFamilyColumn->ItemIndex())));
    return RunMemberForm(EditedId, nullptr);
}

bool TFamilyFrame::RemoveRow()
{
    // The node about to be deleted may be the one noted, and RefreshEditedRow would then write to
    // a node that no longer exists.
    EditedNode = nullptr;
    TcxTreeListNode *node = PeopleGrid->GetFocusedNode();
    if (!node)
        return false;
    // The record goes first and the node second: if the statement throws, the row stays visible
    // and still matches the table.
    dataModule().ExecuteSQL(xp::format(
        QStringLiteral("DELETE FROM xp_personal_file_family WHERE xp_fm_id=%0:d AND mid=%1:d;"),
        {qint32(xp::varToInt64(node->getValue(IDPFFamilyColumn->ItemIndex()))), Mid}));
    node->Delete();
    return true;
}

void TFamilyFrame::RefreshView()
{
    RefreshEditedRow();
    PeopleGrid->UpdateView();
}

// Reads the noted member by its key and overwrites the visible cells. If no record is found they
// stay as they are.
void TFamilyFrame::RefreshEditedRow()
{
    if (!EditedNode)
        return;
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        QStringLiteral("select lastname,firstname,patronymic,relationship,extract(year from birthday):: integer as "
                       "birthyear, xp.militaryrank as rank, xp.militarybranch FROM xp_personal_file_family xp where "
                       "xp_fm_id=")
        + QString::number(EditedId) + QStringLiteral(" order by birthday"));
    q->First();
    if (!q->Eof()) {
        auto set = [this, &q](TcxTreeListColumn *c, const char *field) {
            EditedNode->setValue(c->ItemIndex(), q->FieldByName(QString::fromLatin1(field))->AsVariant());
        };
        set(FamilyNameColumn, "lastname");
        set(FirstNameColumn, "firstname");
        set(PatronymicColumn, "patronymic");
        set(RelationshipColumn, "relationship");
        set(BirthYearColumn, "birthyear");
        set(RankColumn, "rank");
        set(BranchColumn, "militarybranch");
    }
    // A node added by AppendRow has no key until this line, and without it the row could not be
    // changed or removed later.
    EditedNode->setValue(IDPFFamilyColumn->ItemIndex(), EditedId);
    PeopleGrid->UpdateView();
}

void TFamilyFrame::Save(qint32 PersonKey)
{
    // The members are stored by their own form: only a copy to another
    // person is left to do. Onto the same person it would double them.
    if (PersonKey == Mid)
        return;
    // Copies the rows from Mid to PersonKey inside the database: with Mid 12 and PersonKey 40, the
    // relatives of 12 are inserted again with mid 40. The insert and select lists match by
    // position and have to be extended together. xp_fm_id is left out, so the copies do not take
    // over the keys of the originals.
    dataModule().ExecuteSQL(xp::format(
        QStringLiteral("insert into xp_personal_file_family(mid,firstname,lastname,patronymic,maidenname,birthday, "
                       "isdead,isperish, ethnicity, relationship,socialstatus,idmarriage,nationality,burialplace,"
                       "health, workplace, education, speciality,uvolen,vysluga, militarydistrict,  militarybranch,  "
                       "militaryunitnumber,  militaryrank,militarydistrict2, cellular,  homephone,  workphone,  "
                       "emailforevents,subjectfederation,  comments ) select %d as mid, firstname,lastname,"
                       "patronymic,maidenname,birthday, isdead,isperish, ethnicity, relationship,socialstatus,"
                       "idmarriage,nationality,burialplace,health, workplace, education, speciality,uvolen,vysluga, "
                       "militarydistrict,  militarybranch,  militaryunitnumber,  militaryrank,militarydistrict2, "
                       "cellular,  homephone,  workphone,  emailforevents,subjectfederation,  comments from "
                       "xp_personal_file_family where mid=%d; "),
        {PersonKey, Mid}));
}
